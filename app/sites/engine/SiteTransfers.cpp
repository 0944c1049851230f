// The transfer jobs of the site worker: uploads and downloads with the time-stamp comparison and the overwrite
// question, the *To jobs, opening and saving remote files, and copying and duplicating through the temporary
// folder. Remote paths are absolute ("/"-separated; the VMS form only at the server).
#include "SiteThread.h"

#include "common/QvUniUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <cstdio>
#include <exception>
#include <utility>

namespace {

constexpr int kMaxDepth = 32;  // folder links could nest without end

// Avoids a doubled slash at the root: "/" and "a" give "/a", "/www" and "a" give "/www/a".
QString JoinPath(const QString& Dir, const QString& Name) { return Dir.endsWith(u'/') ? Dir + Name : Dir + u'/' + Name; }

// The folder marker has to go before the split, else the blank would stay in the name:
// "/home/u/img " gives "img".
QString LastName(const QString& LocalName) { return SiteLocalPath(LocalName).section(u'/', -1); }

// Replaces Target by Temp in one step, so a failed download never costs the local copy.
bool ReplaceFile(const QString& Temp, const QString& Target) {
    // On POSIX, rename replaces an existing target atomically but fails across file systems, so
    // Temp must lie on the same one as Target.
    return std::rename(QFile::encodeName(Temp).constData(), QFile::encodeName(Target).constData()) == 0;
}

// Counts the nested folder walks of the current thread. DownloadFolder and UploadFolder share it,
// and each worker thread has its own.
thread_local int tDepth = 0;
// Held as a local of each walk, so the count also falls on an early return or an exception. The
// top folder is depth 1, so 32 levels are walked and the 33rd is refused.
struct TDepth {
    TDepth() { ++tDepth; }
    ~TDepth() { --tDepth; }
    bool TooDeep() const { return tDepth > kMaxDepth; }
};

}  // namespace

int SiteCompareTimes(bool LocalExists, TDateTime Local, TDateTime Remote, bool HasSaved, TDateTime SavedLocal,
                     TDateTime SavedRemote) {
    // In days: sides 5 seconds apart (about 0.000058) count as equal, 10 seconds apart (about
    // 0.000116) do not.
    const double e = kSiteTimeEpsilon;
    if (!LocalExists) return -1;
    // A remote time of 0 stands for unknown or not there, as RemoteTime and Compare pass it.
    if (Remote == 0) return 1;
    // With a record, each side is measured against its own earlier time, so a constant offset
    // between the two clocks does no harm. Local 100.5 saved as 100.5 and remote 200.7 saved as
    // 200.2 give dl 0 and dr 0.5, hence -1. A time that went back is no change: dl -1 with dr 0
    // gives 0.
    if (HasSaved) {
        const double dl = Local - SavedLocal, dr = Remote - SavedRemote;
        if (dl > e && dr < e) return 1;
        if (dr > e && dl < e) return -1;
        // Both sides changed since the last transfer, so only the direct comparison is left to
        // decide: local 10.5 against remote 10.4 gives 1.
        if (dl > e && dr > e) return Local - Remote > e ? 1 : Local - Remote < -e ? -1 : 0;
        return 0;
    }
    return Local - Remote > e ? 1 : Local - Remote < -e ? -1 : 0;
}

QString SiteCopyName(const QString& Name) {
    // Only the last dot counts, and a dot in first place starts no extension: "a.tar.gz" becomes
    // "a.tar - copy.gz", ".htaccess" becomes ".htaccess - copy".
    const qsizetype dot = Name.lastIndexOf(u'.');
    const QString ext = dot > 0 ? Name.mid(dot) : QString();
    return Name.left(Name.size() - ext.size()) + QStringLiteral(" - copy") + ext;
}

// Collects an entry for the report at the job's end and lets the job go on, for instance "/www/a
// (too deep)".
void TSiteThread::Failed(const QString& Path, const QString& Why) {
    FFailed << (Why.isEmpty() ? Path : Path + QStringLiteral(" (") + Why + u')');
}

// Returns 0 when the server gives no time. A failed SFTP Stat is swallowed here and ends the same
// way, so for an existing local file both read as "local side newer" in SiteCompareTimes.
TDateTime TSiteThread::RemoteTime(const QString& Remote, bool Sftp) {
    QDateTime t;
    if (Sftp) {
        try {
            t = Set->Sftp.Stat(Remote).Modified;
        } catch (const ESSHError&) {
        }
    } else {
        t = Set->Ftp.FileDate(Vms(Remote));  // UTC, invalid when unknown
    }
    // An instant in local time, as the local side's.
    return t.isValid() ? DateTimeUtil::FromQDateTime(t) : 0;
}

int TSiteThread::Compare(const QString& Local, const QString& Remote, bool Sftp, const std::optional<QDateTime>& Known) {
    const QFileInfo fi(Local);
    // A folder or other non-file at the local path counts as missing too, and the server is then
    // not asked.
    if (!fi.isFile()) return -1;
    const TDateTime tl = DateTimeUtil::FromQDateTime(fi.lastModified());
    // Three cases: Known unset costs a request to the server, Known invalid means the file is not
    // there and gives 0, and a valid Known is used as it is.
    const TDateTime tr = !Known ? RemoteTime(Remote, Sftp) : Known->isValid() ? DateTimeUtil::FromQDateTime(*Known) : 0;
    TDateTime sl = 0, sr = 0;
    // The record's key is the local path with the server's form of the remote path. Record must
    // build it the same way, or the pair would read as never transferred.
    const bool saved = FSyncFile && FSyncFile->GetSavedTimeStamps(Local, Vms(Remote), sl, sr);
    return SiteCompareTimes(true, tl, tr, saved, sl, sr);
}

bool TSiteThread::Ask(const QString& Path) {
    ISiteThreadHost* host = &FHost;
    const bool upload = TransferType == siteUpload;
    // The lambda runs on the user-interface thread, so it takes copies of what it needs and reads
    // no member of the worker there. kSiteNo is the fallback answer, which keeps the existing
    // file.
    const int r = HandOver<int>([host, upload, Path] {
        const QString caption = host->Text(QStringLiteral("Messages"), QStringLiteral("15005"), QStringLiteral("Overwrite"));
        const QString text = upload ? host->Text(QStringLiteral("Messages"), QStringLiteral("15006"),
                                                 QStringLiteral("The file on the server is newer than the local one. Upload and overwrite it?"))
                                    : host->Text(QStringLiteral("Messages"), QStringLiteral("15007"),
                                                 QStringLiteral("The file to be overwritten is newer. Overwrite it?"));
        // The question names the file it is about (a job of many files asks more than once).
        return host->AskOverwrite(caption, Path.isEmpty() ? text : text + QStringLiteral("\n\n") + Path);
    }, kSiteNo);
    // Kept in the member because the two "to all" answers hold for the rest of the job. Any result
    // outside the four known ones is stored as No.
    FOverwriteRes = (r == kSiteYes || r == kSiteNoToAll || r == kSiteYesToAll) ? r : kSiteNo;
    return FOverwriteRes == kSiteYes || FOverwriteRes == kSiteYesToAll;
}

bool TSiteThread::DecideDownload(const QString& Local, const QString& Remote, bool Sftp, qint64 Size) {
    const int c = Compare(Local, Remote, Sftp);
    // A plain Yes or No left from an earlier file does not suppress the question, so it is
    // replaced by the new answer before the next line reads it. After No to all the file is
    // skipped silently, after Yes to all it is fetched silently.
    if (c == 1 && FOverwriteRes != kSiteNoToAll && FOverwriteRes != kSiteYesToAll) Ask(Local);
    if (c == -1 || (c == 1 && (FOverwriteRes == kSiteYes || FOverwriteRes == kSiteYesToAll)))
        DownloadFile(Remote, Local, Sftp);
    // Arrived: the local file is there with the server's size.
    const QFileInfo fi(Local);
    // A negative Size means the size is not known, and then the file's presence is enough. The
    // result feeds the "complete" flag that a move checks before it deletes on the server.
    return fi.isFile() && (Size < 0 || fi.size() == Size);
}

bool TSiteThread::DecideUpload(const QString& Local, const QString& Remote, bool Sftp, const std::optional<QDateTime>& Known) {
    const int c = Compare(Local, Remote, Sftp, Known);
    // The mirror of DecideDownload: here -1, the server's file being newer, is the case that needs
    // consent, and the question names the remote path.
    if (c == -1 && FOverwriteRes != kSiteNoToAll && FOverwriteRes != kSiteYesToAll) Ask(Remote);
    // False is left for a declined overwrite, so UploadFolder reports the folder as incomplete and
    // UploadTo keeps the local original. A failed upload throws instead.
    if (c == 1 || (c == -1 && (FOverwriteRes == kSiteYes || FOverwriteRes == kSiteYesToAll))) {
        UploadFile(Local, Remote, Sftp);
        return true;
    }
    return c == 0;  // the same file is on the server already
}

// Stores both times as they stand after a transfer. The next Compare then finds no change on
// either side and returns 0, even when the server stamped the file with its own time of arrival.
void TSiteThread::Record(const QString& Local, const QString& Remote, bool Sftp) {
    const QFileInfo fi(Local);
    if (!FSyncFile || !fi.isFile()) return;
    const TDateTime tl = DateTimeUtil::FromQDateTime(fi.lastModified());
    const TDateTime tr = RemoteTime(Remote, Sftp);
    // ModifyFile returning false means there was no record to update, so the pair is added.
    if (!FSyncFile->ModifyFile(Local, Vms(Remote), tl, tr)) FSyncFile->AddFile(Local, Vms(Remote), tl, tr);
}

void TSiteThread::DownloadFile(const QString& Remote, const QString& Local, bool Sftp, bool Rec) {
    QDir().mkpath(QFileInfo(Local).path());
    // The part file lies beside the target, so the final rename stays within one file system.
    // Until then an existing local file is untouched.
    const QString part = Local + QStringLiteral(".qvpart~");
    FBytes.Start(Remote);
    auto get = [&] {
        if (Sftp) {
            if (!Set->Ssh.Connected()) throw ESSHError(QStringLiteral("The SSH connection is closed."));
            Set->Sftp.DownloadFile(Remote, part);
        } else {
            // Only a VMS server gets text mode, and only for files whose extension is not known as
            // binary.
            Set->Ftp.SetBinary(!FVms || IsBinaryFileExt(Remote, true));
            Set->Ftp.Get(Vms(Remote), part, false);
        }
    };
    try {
        get();
        // Verified by size where the transfer is binary; once more after a pause when it differs.
        const bool binary = Sftp || !FVms || IsBinaryFileExt(Remote, true);
        // A text transfer may convert line ends, so its sizes need not agree and are not compared.
        if (binary) {
            const qint64 size = Sftp ? Set->Sftp.Stat(Remote).Size : Set->Ftp.Size(Vms(Remote));
            // A negative size means the server did not tell it, and the download is accepted as it
            // came.
            if (size >= 0 && QFileInfo(part).size() != size) {
                QThread::msleep(500);
                get();
                if (QFileInfo(part).size() != size)
                    throw ERemoteError(QStringLiteral("The download is incomplete: ") + Remote);
            }
        }
    } catch (...) {
        // Runs for an abort as well, so no partial file stays behind on any failure.
        QFile::remove(part);
        throw;
    }
    if (!ReplaceFile(part, Local)) {
        QFile::remove(part);
        throw EFCreateError(QStringLiteral("Cannot write ") + Local);
    }
    // Has to come after the rename, since Record reads the time of the file under its final name.
    if (Rec) Record(Local, Remote, Sftp);
}

// Makes the folders leading to Remote, top down, and leaves out its last part, the file or folder
// itself. With RemoteDir "/www" and Remote "/www/a/b/x.html", "/www" is skipped, then "/www/a" and
// "/www/a/b" are made.
void TSiteThread::MakeRemoteParents(const QString& Remote, bool Sftp) {
    const QStringList parts = Remote.split(u'/', Qt::SkipEmptyParts);
    QString path;
    const QString root = RemoteDir.endsWith(u'/') ? RemoteDir.chopped(1) : RemoteDir;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        path += u'/' + parts[i];
        if (path.size() <= root.size() && root.startsWith(path)) continue;  // the root and above it exist
        if (Sftp) {
            if (!Set->Sftp.Exists(path)) Set->Sftp.MakeDirectory(path);
        } else {
            // FTP makes each folder without asking first, so a refusal is the normal answer for
            // one that exists and must not end the loop.
            try {
                Set->Ftp.MakeDir(Vms(path));
            } catch (const EFTPReplyError&) {
                // there already (or not allowed: the put says so)
            }
        }
    }
}

void TSiteThread::UploadFile(const QString& Local, const QString& Remote, bool Sftp, bool Rec) {
    const qint64 size = QFileInfo(Local).size();
    FBytes.Start(Remote);
    if (Sftp) {
        try {
            Set->Sftp.UploadFile(Local, Remote);
        } catch (const ERemoteAborted&) {
            // An abort goes straight out, so neither folder creation nor a second attempt follows
            // the user's stop.
            throw;
        } catch (const ESSHError&) {
            // The way to the file may be missing: made below the root, then once more after a pause. Where that
            // fails too (a cut connection fails every request), the upload's own error tells what happened.
            const std::exception_ptr first = std::current_exception();
            // True when the remote file turns out to exist, so a missing folder was not the cause.
            // Only then is the 500 ms pause made. Otherwise the second attempt starts at once.
            bool there = false;
            try {
                MakeRemoteParents(Remote, true);
                there = Set->Sftp.Exists(Remote);
            } catch (const ESSHError&) {
                std::rethrow_exception(first);
            }
            QThread::msleep(there ? 500 : 0);
            Set->Sftp.UploadFile(Local, Remote);
        }
    } else {
        TFtpClient& ftp = Set->Ftp;
        const bool binary = !FVms || IsBinaryFileExt(Remote, true);
        auto put = [&] {
            ftp.SetBinary(binary);
            ftp.Put(Local, Vms(Remote), false);
            // Verified by the bytes that went (a binary transfer moves the file as it is).
            if (binary && ftp.LastTransferBytes() != size) {
                QThread::msleep(500);
                ftp.Put(Local, Vms(Remote), false);
            }
        };
        try {
            put();
        } catch (const ERemoteAborted&) {
            throw;
        } catch (const EFTPReplyError&) {
            // The folder may be missing: create the way to it, then put once more.
            MakeRemoteParents(Remote, false);
            put();
        }
    }
    // With FDeferRecords set, only the pair is noted, and FlushRecords asks for the server's times
    // later. Rec is false for files whose local side is just a temporary copy to edit, which get
    // no record.
    if (Rec && FDeferRecords) FPendingRecords.append({Local, Remote});
    else if (Rec) Record(Local, Remote, Sftp);
}

void TSiteThread::FlushRecords(bool Sftp) {
    // Empties the member before the first record is taken, so an exception in Record leaves no old
    // pairs for a later flush.
    const auto pending = std::exchange(FPendingRecords, {});
    for (const auto& [l, r] : pending) Record(l, r, Sftp);
}

QList<TRemoteEntry> TSiteThread::ListRemote(const QString& Folder, bool Sftp) {
    return Sftp ? Set->Sftp.ReadDirectory(Folder) : Set->Ftp.List(Vms(Folder));
}

// Returns true only when everything below Remote arrived. Failures are collected and the walk goes
// on with the next entry, but an abort passes through. DownloadTo relies on the result before it
// deletes the server's tree.
bool TSiteThread::DownloadFolder(const QString& Local, const QString& Remote, bool Sftp) {
    TDepth depth;
    if (Local.isEmpty() || Remote.isEmpty()) return false;
    if (depth.TooDeep()) {
        Failed(Remote, QStringLiteral("too deep"));
        return false;
    }
    QDir().mkpath(Local);
    QList<TRemoteEntry> items;
    try {
        items = ListRemote(Remote, Sftp);
    } catch (const ERemoteAborted&) {
        throw;
    } catch (const Exception& x) {
        Failed(Remote, x.Message());
        return false;
    }
    bool complete = true;
    for (const TRemoteEntry& it : items) {
        // A stopped walk counts as incomplete, so a move never deletes a folder that was fetched
        // in part.
        if (Terminated()) return false;
        const QString r = JoinPath(Remote, it.Name);
        // The name comes from the server and is about to become part of a local path. One such as
        // ".." would lead out of the target folder.
        if (!SiteListedNameSafe(it.Name)) {
            Failed(r, QStringLiteral("unsafe name"));
            complete = false;
            continue;
        }
        const QString l = Local + u'/' + it.Name;
        if (it.Kind == TRemoteEntryKind::Dir || it.Kind == TRemoteEntryKind::DirLink) {
            if (!DownloadFolder(l, r, Sftp)) complete = false;
            continue;
        }
        try {
            // Only a plain file's listed size is used for the check; other kinds pass -1, which
            // leaves the size out.
            if (!DecideDownload(l, r, Sftp, it.Kind == TRemoteEntryKind::File ? it.Size : -1)) complete = false;
        } catch (const ERemoteAborted&) {
            throw;
        } catch (const Exception& x) {
            Failed(r, x.Message());
            complete = false;
        }
    }
    return complete;
}

bool TSiteThread::UploadFolder(const QString& Local, const QString& Remote, bool Sftp) {
    TDepth depth;
    if (Local.isEmpty() || Remote.isEmpty()) return false;
    if (depth.TooDeep()) {
        Failed(Local, QStringLiteral("too deep"));
        return false;
    }
    // The folder must be there and usable, else it is skipped with everything in it (its files never land in
    // whatever folder the client stands in).
    // The folder's listing tells which files are there (and, over SFTP, their times) without a question per file.
    QHash<QString, TRemoteEntry> there;
    try {
        QList<TRemoteEntry> listed;
        if (Sftp) {
            if (!Set->Sftp.Exists(Remote)) Set->Sftp.MakeDirectory(Remote);
            else listed = Set->Sftp.ReadDirectory(Remote);
        } else {
            bool fresh = false;
            // Changing into the folder is the test for its existence, and it also makes it the
            // current folder that the List call without a path reads below.
            try {
                Set->Ftp.ChangeDir(Vms(Remote));
            } catch (const EFTPReplyError&) {
                // Made here (its parent is there when the walk came down to it, else the way is made first).
                try {
                    Set->Ftp.MakeDir(Vms(Remote));
                } catch (const EFTPReplyError&) {
                    MakeRemoteParents(Remote, false);
                    Set->Ftp.MakeDir(Vms(Remote));
                }
                Set->Ftp.ChangeDir(Vms(Remote));
                fresh = true;
            }
            if (!fresh) listed = Set->Ftp.List();  // a folder just made holds nothing
        }
        // Keyed by name for the loop below, where a name that is not found means the server lacks
        // the file.
        for (const TRemoteEntry& e : listed) there.insert(e.Name, e);
    } catch (const ERemoteAborted&) {
        throw;
    } catch (const Exception& x) {
        Failed(Remote, x.Message());
        return false;
    }
    bool complete = true;
    const QFileInfoList entries =
        QDir(Local).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // Only the outermost walk finds the flag unset, so it alone flushes. Nested calls add their
    // pairs to the same list.
    const bool outer = !FDeferRecords;
    FDeferRecords = true;
    // Flushes on every way out of the function, including a stop or an exception, so files already
    // sent still get their records. The destructor swallows Exception because one that leaves it
    // during unwinding would end the program.
    struct TFlush {
        TSiteThread* T;
        bool Outer, Sftp;
        ~TFlush() {
            if (!Outer) return;
            T->FDeferRecords = false;
            try {
                T->FlushRecords(Sftp);
            } catch (const Exception&) {
                // a record that cannot be taken leaves the pair unrecorded
            }
        }
    } flush{this, outer, Sftp};
    for (const QFileInfo& e : entries) {
        if (Terminated()) return false;
        const QString r = JoinPath(Remote, e.fileName());
        if (e.isDir()) {
            if (!UploadFolder(e.filePath(), r, Sftp)) complete = false;
            continue;
        }
        // Missing: nothing to ask. Over FTP a listed file's time is asked (listings round it to the minute).
        std::optional<QDateTime> known;
        const auto it = there.constFind(e.fileName());
        // An invalid time makes Compare take the remote time as 0, so a regular file is uploaded
        // without a question or a request. If known stays unset, as for FTP or an SFTP link,
        // Compare asks the server.
        if (it == there.constEnd()) known = QDateTime();
        else if (Sftp && it->Kind == TRemoteEntryKind::File) known = it->Modified;
        try {
            if (!DecideUpload(e.filePath(), r, Sftp, known)) complete = false;
        } catch (const ERemoteAborted&) {
            throw;
        } catch (const Exception& x) {
            Failed(e.filePath(), x.Message());
            complete = false;
        }
    }
    return complete;
}

void TSiteThread::UploadEntries(bool Sftp) {
    if (!Sftp) Set->Ftp.SetBinary(true);
    // A copy of the list, so the loop does not depend on the member staying unchanged.
    const TSiteJobList list = RemoteList;
    for (const TSiteListEntry& e : list) {
        if (Terminated()) break;
        if (e.Name.isEmpty() || e.Value.isEmpty()) continue;
        if (SiteIsFolderEntry(e.Name)) {
            UploadFolder(SiteLocalPath(e.Name), e.Value, Sftp);
            continue;
        }
        try {
            DecideUpload(e.Name, e.Value, Sftp);
        } catch (const ERemoteAborted&) {
            throw;
        } catch (const Exception& x) {
            // A failed file is reported at the end and the remaining entries still go, unlike in
            // DownloadEntries.
            Failed(e.Name, x.Message());
        }
    }
}

void TSiteThread::DownloadEntries(bool Sftp) {
    if (!Sftp) Set->Ftp.SetBinary(true);
    const TSiteJobList list = RemoteList;
    for (const TSiteListEntry& e : list) {
        if (Terminated()) break;
        if (e.Name.isEmpty() || e.Value.isEmpty()) continue;
        if (SiteIsFolderEntry(e.Name)) DownloadFolder(SiteLocalPath(e.Name), e.Value, Sftp);
        else DecideDownload(e.Name, e.Value, Sftp);  // a failed file ends the job
    }
}

// The target comes from RemoteDir and the entry's last name, and the entry's Value is not read:
// "/home/u/img " with RemoteDir "/www" goes to "/www/img". Single files replace the server's
// without a comparison, while folders go through DecideUpload file by file.
void TSiteThread::UploadTo(bool Sftp, bool Move) {
    if (!Sftp) Set->Ftp.SetBinary(true);
    const TSiteJobList list = RemoteList;
    QStringList done;
    bool cancelled = false;
    for (const TSiteListEntry& e : list) {
        if (Terminated()) {
            cancelled = true;
            break;
        }
        if (e.Name.isEmpty()) continue;
        const QString local = SiteLocalPath(e.Name);
        const QString target = JoinPath(RemoteDir, LastName(e.Name));
        bool ok = false;
        if (SiteIsFolderEntry(e.Name)) {
            ok = UploadFolder(local, target, Sftp);
        } else {
            try {
                UploadFile(local, target, Sftp);
                ok = true;
            } catch (const ERemoteAborted&) {
                throw;
            } catch (const Exception& x) {
                Failed(local, x.Message());
            }
        }
        if (ok) done << local;
    }
    // Only what went entirely leaves the local side.
    if (Move && !cancelled && !Terminated()) {
        // On Linux the home trash lies under this folder, so it is made first in case it is
        // missing.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
        for (const QString& l : done) QFile::moveToTrash(l);
    }
}

// Fetches each entry's Value into LocalDir under the last name of its Name. Single files replace
// local ones without a question, folders follow DecideDownload.
void TSiteThread::DownloadTo(bool Sftp, bool Move) {
    if (!Sftp) Set->Ftp.SetBinary(true);
    const TSiteJobList list = RemoteList;
    for (const TSiteListEntry& e : list) {
        if (Terminated()) break;
        if (e.Name.isEmpty() || e.Value.isEmpty()) continue;
        const QString target = LocalDir + u'/' + LastName(e.Name);
        bool complete;
        if (SiteIsFolderEntry(e.Name)) {
            complete = DownloadFolder(target, e.Value, Sftp);
        } else {
            DownloadFile(e.Value, target, Sftp);  // a failed file ends the job
            // Asked anew after the download, since this size decides whether a move may delete the
            // server's file. A negative one leaves only the presence check.
            const qint64 size = Sftp ? Set->Sftp.Stat(e.Value).Size : Set->Ftp.Size(Vms(e.Value));
            complete = QFileInfo(target).isFile() && (size < 0 || QFileInfo(target).size() == size);
        }
        if (!Move) continue;
        // The server's side goes only when all of it arrived.
        if (!complete) {
            Failed(e.Value, QStringLiteral("kept on the server"));
            continue;
        }
        if (SiteIsFolderEntry(e.Name)) {
            if (!(Sftp ? SftpDeleteTree(e.Value) : FtpDeleteTree(e.Value))) Failed(e.Value, QStringLiteral("not deleted"));
        } else if (Sftp) {
            Set->Sftp.RemoveFile(e.Value);
        } else {
            Set->Ftp.Delete(Vms(e.Value));
        }
    }
}

void TSiteThread::OpenRemoteFiles(bool Sftp) {
    const TSiteJobList list = RemoteList;
    for (const TSiteListEntry& e : list) {
        if (Terminated()) break;
        try {
            // In this job Name is the remote path and Value the local one. An error does not stop
            // the loop, so after several failures ErrorMessage holds the last.
            DownloadFile(e.Name, e.Value, Sftp, false);
        } catch (const ERemoteAborted&) {
            throw;
        } catch (const Exception& x) {
            ErrorMessage = x.ClassName() + QStringLiteral(" : ") + x.Message();
        }
    }
}

void TSiteThread::SaveRemoteFiles(bool Sftp) {
    const TSiteJobList list = RemoteList;
    for (const TSiteListEntry& e : list) {
        if (Terminated()) break;
        try {
            // Here Name is the local file and Value the remote path, the reverse of
            // OpenRemoteFiles. The save goes without a time comparison or an overwrite question.
            UploadFile(e.Name, e.Value, Sftp, false);
        } catch (const ERemoteAborted&) {
            throw;
        } catch (const Exception& x) {
            ErrorMessage = x.ClassName() + QStringLiteral(" : ") + x.Message();
        }
    }
}

// One fixed folder under the data folder. The jobs that copy through it empty it first, else files
// left by an earlier job would meet the time comparison in DownloadFolder and could be kept in
// place of the server's.
QString TSiteThread::TempFolder(bool Empty) {
    const QString t = FDataFolder + QStringLiteral("/temp/t");
    if (Empty) QDir(t).removeRecursively();
    QDir().mkpath(t);
    return t;
}

// Copies on the server by way of the local disk: LocalDir is pointed at the temporary folder for
// DownloadTo, then the list is rewritten to the local copies for UploadTo, which sends them to
// RemoteDir.
void TSiteThread::CopyRemoteTo(bool Sftp) {
    const TSiteJobList kept = RemoteList;
    LocalDir = TempFolder(true);
    DownloadTo(Sftp, false);
    if (Terminated()) return;
    TSiteJobList moved;
    // The folder marker is put back after the last name, since UploadTo tells folders from files
    // by it: "/home/u/img " becomes the temporary folder's path plus "/img ".
    for (const TSiteListEntry& e : kept)
        moved.append({LocalDir + u'/' + LastName(e.Name) + (SiteIsFolderEntry(e.Name) ? QStringLiteral(" ") : QString()), e.Value, 0});
    RemoteList = moved;
    if (!Terminated()) UploadTo(Sftp, false);
}

// Downloads the entries, copies each locally under its SiteCopyName, and uploads the copies beside
// their originals: "/www/index.html" comes back as "/www/index - copy.html".
void TSiteThread::DuplicateRemote(bool Sftp) {
    const TSiteJobList kept = RemoteList;
    LocalDir = TempFolder(true);
    DownloadTo(Sftp, false);
    TSiteJobList copies;
    for (const TSiteListEntry& e : kept) {
        if (Terminated()) return;
        if (e.Name.isEmpty() || e.Value.isEmpty()) continue;
        const QString n = LastName(e.Name), k = SiteCopyName(n);
        const QString from = LocalDir + u'/' + n, to = LocalDir + u'/' + k;
        if (SiteIsFolderEntry(e.Name)) {
            QDir(to).removeRecursively();
            SiteCopyTree(from, to);
        } else {
            // QFile::copy does not overwrite, it fails when the target exists.
            QFile::remove(to);
            QFile::copy(from, to);
        }
        // The copy's folder is the original's, cut from the remote path. "/a.txt" has its slash at
        // 0, so the folder part is empty and the result is "/a - copy.txt".
        const qsizetype slash = e.Value.lastIndexOf(u'/');
        copies.append({to + (SiteIsFolderEntry(e.Name) ? QStringLiteral(" ") : QString()),
                       (slash < 0 ? QString() : e.Value.left(slash)) + u'/' + k, 0});
    }
    RemoteList = copies;
    // UploadEntries takes the full remote path from each Value and applies the usual comparison,
    // so a file already bearing the copy's name is weighed by its time before it is replaced.
    UploadEntries(Sftp);
}

// The three jobs that share UploadEntries differ only in how their lists were filled and in the
// question's wording. A job not named here does nothing in this function.
void TSiteThread::RunTransfer(bool Sftp) {
    switch (TransferType) {
    case siteUpload:
    case siteCreateRemoteFile:
    case siteAutoUpload: UploadEntries(Sftp); break;
    case siteDownload: DownloadEntries(Sftp); break;
    case siteUploadTo: UploadTo(Sftp, false); break;
    case siteUploadMoveTo: UploadTo(Sftp, true); break;
    case siteDownloadTo: DownloadTo(Sftp, false); break;
    case siteDownloadMoveTo: DownloadTo(Sftp, true); break;
    case siteOpenRemoteFiles: OpenRemoteFiles(Sftp); break;
    case siteSaveRemoteFiles: SaveRemoteFiles(Sftp); break;
    case siteCopyRemoteTo: CopyRemoteTo(Sftp); break;
    case siteDuplicateRemote: DuplicateRemote(Sftp); break;
    default: break;
    }
}
