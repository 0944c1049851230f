/*
 * Moves the selected files and folder trees over FTP or SFTP on one worker thread. A start method
 * gives Launch a closure that first walks the selection into a flat list of jobs and then passes
 * them one by one to Download or Upload, so the total is known before the first file goes. The
 * worker owns the run's counters, lists and records; it reaches the window by posting closures and
 * waits for it in AskWindow. Failures of single files or folders join an error list and the run
 * goes on, while an abort is polled between steps. The closure posted by Finish joins the worker,
 * after which a new run can start.
 */
#include "RemoteFolderTransfer.h"
#include "RemoteConnection.h"
#include "SyncFile.h"
#include "common/QvUniUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <cstdio>
#include <thread>

namespace {

// A name from a listing that stays inside its folder.
bool PlainName(const QString& Name) {
    // The name is joined to a folder path, so a slash or a bare dot name would point elsewhere,
    // and a zero character would cut the path short as a C string. Names such as "a..b" pass.
    return !Name.isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..") && !Name.contains(u'/') &&
           !Name.contains(QChar(0));
}

}  // namespace

// With 25 files the indexes 0, 2, 4 up to 24 pass; with 40 files 0, 3, 6, 9, 10, 12 and so on,
// since multiples of ten pass too; with 100 files 0, 1, 2, 10, 20 up to 90, and 99.
bool ShouldReportProgress(int Index, int Count) {
    if (Count < 10 || Index == Count || Index == Count - 1 || Index % 10 == 0) return true;
    if (Count < 30) return Index % 2 == 0;
    if (Count < 50) return Index % 3 == 0;
    return Index <= 2;
}

namespace {
TDateTime Stamp(const QDateTime& T) { return T.isValid() ? DateTimeUtil::FromQDateTime(T) : 0; }
}  // namespace

bool SourceIsNewer(const QDateTime& Source, const QDateTime& Target) {
    if (!Source.isValid() || !Target.isValid()) return false;
    // msecsTo is positive when Source is the later one. A source 6 seconds later gives 6000 and is
    // not newer, one 7 seconds later gives 7000 and is; exactly 6912 is not.
    return Target.msecsTo(Source) > 6912;
}

TFolderTransferThread::TFolderTransferThread(TRemoteConnection& Conn, std::atomic<bool>& Abort) : C(Conn), FAbort(Abort) {}

TFolderTransferThread::~TFolderTransferThread() {
    // The flag is raised before the question is looked for: a worker that has not published its
    // question yet sees FStop in AskWindow and skips the wait, and one already waiting is woken
    // through Closed. Otherwise the join below could wait for an answer that does not come.
    FStop = true;
    {
        std::lock_guard<std::mutex> l(FQuestionLock);
        if (FQuestion) {
            std::lock_guard<std::mutex> q(FQuestion->Lock);
            FQuestion->Closed = true;
            FQuestion->Wake.notify_all();
        }
    }
    if (FThread && FThread->joinable()) FThread->join();
}

void TFolderTransferThread::SetRecords(const QString& DataFolder, const QString& Profile) {
    // The worker reads both strings without a lock, so they stay fixed during a run.
    if (FRunning.load()) return;
    FDataFolder = DataFolder;
    FProfile = Profile;
}

void TFolderTransferThread::Post(const std::function<void(const QString&)>& F, const QString& Path) {
    if (F) FPost.Post([F, Path] { F(Path); });
}

// On servers other than VMS this is false for every file, so transfers stay binary and sizes can
// be compared.
bool TFolderTransferThread::TextMode(const QString& Local) const { return FVms && !IsBinaryFileExt(Local, true); }

// The transfer type is a state of the shared connection, not of one transfer, so callers set it
// back to binary after the file.
QString TFolderTransferThread::FtpName(const QString& Remote, const QString& Local) {
    // A VMS server takes its own path form, and text mode for files that are not known binary types.
    C.Ftp().SetBinary(!TextMode(Local));
    return FVms ? UnixPathToVms(Remote) : Remote;
}

QDateTime TFolderTransferThread::RemoteTime(const TJob& J) {
    if (FSftp) return J.RemoteTime;
    // The listing of many servers has minutes only: the records take the server's exact time where it gives one.
    try {
        const QDateTime t = C.Ftp().FileDate(FVms ? UnixPathToVms(J.Remote) : J.Remote);
        if (t.isValid()) return t;
    } catch (const Exception&) {
    }
    return J.RemoteTime;
}

void TFolderTransferThread::Record(const QString& Local, const QString& Remote, const QDateTime& Time) {
    // The local stamp is read from the disk here, so a download must already have its final name
    // and time. An unknown remote time is recorded as 0.
    if (FRecords) UpdateSyncTimeStamps(*FRecords, Local, Remote, LocalFileStamp(Local), Stamp(Time));
    Post(OnFileDone, Local);
}

void TFolderTransferThread::Launch(std::function<void()> Work, TAsk Ask, TProgress Progress, TDone Done) {
    // A start during a run is dropped, and its Done is not called.
    if (FRunning.load()) return;
    // Destroying a std::thread that is still joinable would end the program, so the old one is
    // joined before it is replaced.
    if (FThread && FThread->joinable()) FThread->join();
    FAsk = std::move(Ask);
    FProgress = std::move(Progress);
    FDone = std::move(Done);
    FSftp = C.IsSftp();
    FVms = !FSftp && IsVmsSystem(C.Ftp().SystemDescription());
    FStanding = owNone;
    FCount = FPos = 0;
    FArrived.clear();
    FArrivedSources.clear();
    FErrors.clear();
    FStop = false;
    FRunning = true;
    C.WorkerBusy = true;
    // The state above is set before the thread exists, so the worker can read it without a lock.
    FThread = std::make_unique<std::thread>([this, Work] {
        try {
            if (!FProfile.isEmpty()) {
                FRecords = std::make_unique<TSyncFile>(FDataFolder, FProfile);
                // Records that could not be read are reported, but the transfer goes on.
                if (!FRecords->LoadError().isEmpty()) FErrors << FRecords->LoadError();
            }
            if (!FSftp) C.Ftp().SetBinary(true);
            const TRemoteProgressHook bytes = [this](qint64 Done, qint64 Total) { Bytes(Done, Total); };
            if (FSftp) C.Sftp().OnProgress = bytes;
            else C.Ftp().OnProgress = bytes;
            // An exception that leaves the walk or a transfer ends the run here; what arrived
            // before it still reaches Done.
            Work();
        } catch (const Exception& e) {
            FErrors << e.Message();
        }
        // The hook holds a pointer to this object, while the client stays with the connection, so
        // it is taken off after success and failure alike.
        if (FSftp) C.Sftp().OnProgress = nullptr;
        else C.Ftp().OnProgress = nullptr;
        // Freeing the records writes them.
        FRecords.reset();
        Finish();
    });
}

void TFolderTransferThread::Finish() {
    const QStringList arrived = FArrived, errors = FErrors;
    FPost.Post([this, arrived, errors] {
        // The order matters: the worker is joined first, so its lists can be read without a lock,
        // and FRunning is cleared before Done, because ArrivedSources gives an empty list during a
        // run.
        if (FThread && FThread->joinable()) FThread->join();
        C.WorkerBusy = false;
        FRunning = false;
        if (FDone) FDone(arrived, errors);
    });
}

void TFolderTransferThread::Report(const QString& File, int Index) {
    // The default index of -1 passes every time; the first report uses it, with an empty name, to
    // tell the total.
    if (Index >= 0 && !ShouldReportProgress(Index, FCount)) return;
    // Copied on the worker, which may change FPos before the closure runs.
    const int stop = FCount, pos = FPos;
    FPost.Post([this, File, stop, pos] {
        if (FProgress) FProgress(File, stop, pos);
    });
}

void TFolderTransferThread::Bytes(qint64 Done, qint64 Total) {
    // Abort ends the file under way, not only the files after it.
    if (Aborted()) {
        // This runs inside the client's own transfer call, which does not look at FAbort or FStop,
        // so the stop has to be passed on.
        if (FSftp) C.Sftp().Abort();
        else C.Ftp().Abort();
    }
    qint64 rate = 0;
    if (!OnBytes || !FBytes.Take(Done, Total, rate)) return;
    FPost.Post([this, file = FBytes.File(), Done, Total, rate] {
        if (OnBytes) OnBytes(file, Done, Total, rate);
    });
}

TOverwriteType TFolderTransferThread::AskWindow(const QString& Name) {
    // Shared by the worker and the posted closure, so neither depends on how long the other keeps
    // it.
    auto q = std::make_shared<TQuestion>();
    {
        std::lock_guard<std::mutex> l(FQuestionLock);
        FQuestion = q;
    }
    FPost.Post([this, q, Name] {
        // The answer is fetched before the lock is taken: a dialog may stay open for long, and the
        // destructor needs this lock to close the question.
        const TOverwriteType a = FAsk ? FAsk(Name) : owNone;
        std::lock_guard<std::mutex> l(q->Lock);
        q->Answer = a;
        q->Answered = true;
        q->Wake.notify_all();
    });
    TOverwriteType answer = owNone;
    {
        std::unique_lock<std::mutex> l(q->Lock);
        // The condition is tested before the wait and after each wake-up, so an answer given
        // before the worker gets here is not missed. A question closed without an answer leaves
        // owNone, which MayReplace takes as a cancel.
        if (!FStop.load()) q->Wake.wait(l, [&] { return q->Answered || q->Closed; });
        if (q->Answered) answer = q->Answer;
    }
    std::lock_guard<std::mutex> l(FQuestionLock);
    FQuestion.reset();
    return answer;
}

bool TFolderTransferThread::MayReplace(const QString& Name, const std::function<bool()>& SourceNewer) {
    // An earlier answer for the whole run settles it unasked. Say three targets exist and the
    // answers are yes, then never: the first file is replaced, the second skipped, and the third
    // skipped with no question.
    switch (FStanding) {
    case owAll: return true;
    case owNever: return false;
    case owNewer: return SourceNewer();
    default: break;
    }
    switch (AskWindow(Name)) {
    case owYes: return true;  // this file only
    case owNo: return false;
    case owAll: FStanding = owAll; return true;
    case owNever: FStanding = owNever; return false;
    case owNewer: FStanding = owNewer; return SourceNewer();
    case owNone: break;
    }
    // A cancel ends the whole run, as FStop makes Aborted true for the loops; files already moved
    // stay.
    FStop = true;
    return false;
}

// The result points into Listing and is valid as long as that list is. Over SFTP "README.TXT"
// finds "Readme.txt"; the first match in listing order wins, and null means no such name.
const TRemoteEntry* TFolderTransferThread::Existing(const QList<TRemoteEntry>& Listing, const QString& Name) const {
    // FTP names are exact; over SFTP a name differing only in case counts as there (and asks).
    for (const TRemoteEntry& e : Listing)
        if (e.Name.compare(Name, FSftp ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0) return &e;
    return nullptr;
}

void TFolderTransferThread::Pause(int Ms) {
    // Sleeps in slices of 20 ms so that an abort cuts the wait short; 200 ms are ten slices.
    for (int waited = 0; waited < Ms && !Aborted(); waited += 20) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Exceptions of the client pass through: the walks turn them into an error line, while for the top
// folder they end the run.
QList<TRemoteEntry> TFolderTransferThread::List(const QString& Remote) {
    QList<TRemoteEntry> r;
    for (const TRemoteEntry& e : FSftp ? C.Sftp().ReadDirectory(Remote) : C.Ftp().List(Remote))
        if (e.Name != QLatin1String(".") && e.Name != QLatin1String("..")) r << e;
    return r;
}

void TFolderTransferThread::CollectRemote(const QString& Remote, const QString& Local, QList<TJob>& Jobs) {
    // Made before the listing is read, so an empty remote folder arrives as well.
    if (!QDir().mkpath(Local)) {
        FErrors << Local + QStringLiteral(": ") + QStringLiteral("the folder could not be made");
        return;
    }
    QList<TRemoteEntry> list;
    try {
        list = List(Remote);
    } catch (const Exception& e) {
        FErrors << Remote + QStringLiteral(": ") + e.Message();
        return;
    }
    for (const TRemoteEntry& e : list) {
        if (Aborted()) return;
        if (!PlainName(e.Name)) {
            FErrors << Remote + u'/' + e.Name + QStringLiteral(": ") + QStringLiteral("refused name");
            continue;
        }
        // Links become file jobs, so a link back to a parent folder cannot make the walk endless.
        if (e.Kind == TRemoteEntryKind::Dir && !e.IsLink) CollectRemote(JoinRemotePath(Remote, e.Name), Local + u'/' + e.Name, Jobs);
        else Jobs << TJob{JoinRemotePath(Remote, e.Name), Local + u'/' + e.Name, e.Modified, e.Size};
    }
}

void TFolderTransferThread::CollectLocal(const QString& Local, const QString& Remote, bool Exists, QList<TJob>& Jobs) {
    // A folder the parent's listing lacks is made (an FTP listing of a missing folder may just be empty); one
    // that cannot be made fails the files below it.
    QList<TRemoteEntry> there;
    try {
        // When the folder is new the list stays empty, so the entries below it count as new and
        // Upload asks nothing about them.
        if (Exists) {
            there = List(Remote);
        } else if (FSftp) {
            C.Sftp().MakeDirectory(Remote);
        } else {
            C.Ftp().MakeDir(Remote);
        }
    } catch (const Exception& e) {
        FErrors << Remote + QStringLiteral(": ") + e.Message();
        return;
    }
    const QFileInfoList entries =
        QDir(Local).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& fi : entries) {
        if (Aborted()) return;
        const QString name = fi.fileName();
        const TRemoteEntry* it = Existing(there, name);
        // A link to a folder meets neither test and is skipped, while a link to a file is sent as
        // the file it points to.
        if (fi.isDir() && !fi.isSymLink()) {
            CollectLocal(fi.absoluteFilePath(), JoinRemotePath(Remote, name), it && it->Kind == TRemoteEntryKind::Dir, Jobs);
        } else if (fi.isFile()) {
            // A size of -1 marks a file the listing lacks; Upload asks about replacing when the
            // size is 0 or more.
            TJob j{JoinRemotePath(Remote, name), fi.absoluteFilePath(), QDateTime(), -1};
            if (it) {
                j.RemoteTime = it->Modified;
                j.Size = it->Size;
            }
            Jobs << j;
        }
    }
}

void TFolderTransferThread::Download(const TJob& J, bool Move, int Index) {
    const QFileInfo target(J.Local);
    QDateTime remoteTime = J.RemoteTime;
    bool exact = false;
    // "Newer": the remote side changed since the pair's record (without one, by the two times).
    auto remoteNewer = [&] {
        // The server's time is kept together with the exact flag, so the finished file need not
        // ask for it again.
        remoteTime = RemoteTime(J);
        exact = true;
        if (!FRecords) return SourceIsNewer(remoteTime, target.lastModified());
        return CompareSyncTimeStamps(*FRecords, J.Local, J.Remote, LocalFileStamp(J.Local), Stamp(remoteTime)) == -1;
    };
    if (target.exists() && !MayReplace(target.fileName(), remoteNewer)) return;
    // An abort may have come while the question stood open.
    if (Aborted()) return;
    // Shown once it is decided that the file goes.
    Report(J.Remote, Index);
    FBytes.Start(J.Remote);
    // Written beside the target and renamed over it only when whole: a cut never costs the old file.
    const QString part = LocalPartFile(J.Local);
    // A leftover part file could belong to an older state of the remote file.
    QFile::remove(part);
    if (FSftp) {
        try {
            if (OnAttempt && !OnAttempt(1)) throw ERemoteError(QStringLiteral("attempt refused"));
            C.Sftp().DownloadFile(J.Remote, part, 0);
        } catch (const Exception& e) {
            QFile::remove(part);
            // The user's stop is no failure to report.
            if (!Aborted()) FErrors << J.Remote + QStringLiteral(": ") + e.Message();
            return;
        }
    } else {
        // FTP: further attempts resume the part file while the control connection lives, up to the profile's
        // resume limit.
        const QString name = FtpName(J.Remote, J.Local);
        const int resumes = C.ResumeMax();
        QString error;
        // attempt counts from 0, so a limit of 2 allows three tries. When the loop ends on an
        // abort, the limit or a lost connection, error still holds the last message; a success
        // clears it.
        for (int attempt = 0;; ++attempt) {
            try {
                if (OnAttempt && !OnAttempt(attempt + 1)) throw ERemoteError(QStringLiteral("attempt refused"));
                // The first try writes from the start; a later one resumes if the part file
                // exists.
                C.Ftp().Get(name, part, attempt > 0 && QFileInfo::exists(part));
                error.clear();
                break;
            } catch (const Exception& e) {
                error = e.Message();
            }
            if (Aborted() || attempt >= resumes || !C.Ftp().Connected()) break;
        }
        // Set back on success and failure alike, before anything else uses the connection.
        C.Ftp().SetBinary(true);
        if (!error.isEmpty()) {
            QFile::remove(part);
            if (!Aborted()) FErrors << J.Remote + QStringLiteral(": ") + error;
            return;
        }
    }
    // A transfer can end without an exception and still be short. With a listed size of 5000 and
    // 4096 bytes on disk the part is dropped and reported as "4096 of 5000 bytes"; a size of -1
    // leaves nothing to compare.
    const qint64 got = QFileInfo(part).size();
    // (a text-mode transfer of a VMS server changes the line ends, and so the size)
    if (Aborted() || (J.Size >= 0 && got != J.Size && !TextMode(J.Local))) {
        QFile::remove(part);
        if (!Aborted()) FErrors << J.Remote + QStringLiteral(": ") + QStringLiteral("%1 of %2 bytes").arg(got).arg(J.Size);
        return;
    }
    // The records need the exact time unless remoteNewer has fetched it; without records the
    // listed time is enough and saves a request.
    if (FRecords && !exact) remoteTime = RemoteTime(J);
    // Set on the part file, whose handle closes with this block, so the target appears with its
    // time already in place.
    if (remoteTime.isValid()) {
        QFile f(part);
        if (f.open(QIODevice::ReadWrite)) f.setFileTime(remoteTime, QFileDevice::FileModificationTime);
    }
    // On POSIX std::rename replaces an existing target in one step, where QFile::rename would
    // refuse it.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(J.Local).constData()) != 0) {
        QFile::remove(part);
        FErrors << J.Local + QStringLiteral(": ") + QStringLiteral("could not be replaced");
        return;
    }
    ++FPos;
    FArrived << J.Local;
    Record(J.Local, J.Remote, remoteTime);
    // The remote file goes last, once its copy has its final name. If the delete fails, the
    // download still counts as arrived and the error is added beside it.
    if (!Move) return;
    try {
        if (FSftp) C.Sftp().RemoveFile(J.Remote);
        else C.Ftp().Delete(FVms ? UnixPathToVms(J.Remote) : J.Remote);
    } catch (const Exception& e) {
        FErrors << J.Remote + QStringLiteral(": ") + e.Message();
    }
}

void TFolderTransferThread::Upload(const TJob& J, int Index) {
    const QFileInfo source(J.Local);
    // "Newer": the local side changed since the pair's record (without one, by the two times).
    auto localNewer = [&] {
        const QDateTime remoteTime = RemoteTime(J);
        if (!FRecords) return SourceIsNewer(source.lastModified(), remoteTime);
        return CompareSyncTimeStamps(*FRecords, J.Local, J.Remote, LocalFileStamp(J.Local), Stamp(remoteTime)) == 1;
    };
    // Unchanged since the pair's record (both times as recorded, the sizes equal): nothing to send or to ask.
    if (J.Size >= 0 && FRecords && J.Size == source.size()) {
        TDateTime savedLocal = 0, savedRemote = 0;
        // RemoteTime may cost a request to the server, so it stands last in the chain and is
        // reached when the local side already matches.
        if (FRecords->GetSavedTimeStamps(J.Local, J.Remote, savedLocal, savedRemote) &&
            std::abs(LocalFileStamp(J.Local) - savedLocal) < kSyncTolerance &&
            std::abs(Stamp(RemoteTime(J)) - savedRemote) < kSyncTolerance) {
            ++FPos;
            FArrivedSources << J.Local;  // the server holds this very file: a move may let it go
            return;
        }
    }
    if (J.Size >= 0 && !MayReplace(source.fileName(), localNewer)) return;
    if (Aborted()) return;
    Report(J.Local, Index);
    FBytes.Start(J.Local);
    QDateTime remoteTime;
    try {
        qint64 size = -1;
        if (FSftp) {
            C.Sftp().UploadFile(J.Local, J.Remote, 0);
            // The server is asked after the upload, for the size to check and for the time it gave
            // the new file.
            const TRemoteEntry e = C.Sftp().Stat(J.Remote);
            size = e.Size;
            remoteTime = e.Modified;
        } else {
            const QString name = FtpName(J.Remote, J.Local);
            C.Ftp().Put(J.Local, name, false);
            // Binary comes back before Size, because servers count a file's size by the transfer
            // type in force.
            C.Ftp().SetBinary(true);
            size = C.Ftp().Size(name);
            // This job carries no listed time, since the one in J belongs to the file before the
            // upload; if the server gives none, the time stays unknown.
            if (FRecords) remoteTime = RemoteTime(TJob{J.Remote, J.Local, QDateTime(), -1});
        }
        // A size below 0 is unknown and passes. On a mismatch the file joins neither arrived list,
        // so a caller that deletes by ArrivedSources keeps it.
        if (size >= 0 && size != source.size() && !TextMode(J.Local)) {
            FErrors << J.Remote + QStringLiteral(": ") + QStringLiteral("%1 of %2 bytes").arg(size).arg(source.size());
            return;
        }
    } catch (const Exception& e) {
        if (!Aborted()) FErrors << J.Remote + QStringLiteral(": ") + e.Message();
        return;
    }
    ++FPos;
    FArrived << J.Remote;
    FArrivedSources << J.Local;
    Record(J.Local, J.Remote, remoteTime);
}

void TFolderTransferThread::StartDownload(const QList<TTransferEntry>& Entries, const QString& RemoteFolder,
                                          const QString& LocalFolder, bool Move, TAsk Ask, TProgress Progress, TDone Done) {
    Launch(
        [this, Entries, RemoteFolder, LocalFolder, Move] {
            QList<TJob> jobs;
            QHash<QString, TRemoteEntry> top;
            // The selection has no times or sizes, so a fresh listing supplies them. A name no
            // longer listed gets -1 and goes without the size check.
            for (const TRemoteEntry& e : List(RemoteFolder)) top.insert(e.Name, e);
            for (const TTransferEntry& t : Entries) {
                if (Aborted()) break;
                if (t.Name == QLatin1String("..") || t.Name == QLatin1String(".")) continue;
                if (!PlainName(t.Name)) {
                    FErrors << t.Name + QStringLiteral(": ") + QStringLiteral("refused name");
                    continue;
                }
                const QString remote = JoinRemotePath(RemoteFolder, t.Name), local = LocalFolder + u'/' + t.Name;
                if (t.Folder) CollectRemote(remote, local, jobs);
                else {
                    const TRemoteEntry e = top.value(t.Name);
                    jobs << TJob{remote, local, e.Modified, top.contains(t.Name) ? e.Size : -1};
                }
            }
            FCount = int(jobs.size());
            Report(QString());
            for (int i = 0; i < jobs.size(); ++i) {
                if (Aborted()) break;
                Download(jobs[i], Move, i);
            }
        },
        std::move(Ask), std::move(Progress), std::move(Done));
}

void TFolderTransferThread::StartUpload(const QStringList& LocalPaths, const QString& RemoteFolder, TAsk Ask,
                                        TProgress Progress, TDone Done) {
    Launch(
        [this, LocalPaths, RemoteFolder] {
            // The jobs of each selected path, so that the path is handed back once its own jobs are done.
            QList<std::pair<QString, QList<TJob>>> groups;
            const QList<TRemoteEntry> top = List(RemoteFolder);
            for (const QString& path : LocalPaths) {
                if (Aborted()) break;
                const QFileInfo fi(path);
                const QString name = fi.fileName();
                QList<TJob> jobs;
                if (!PlainName(name)) continue;
                const TRemoteEntry* there = Existing(top, name);
                if (fi.isDir() && !fi.isSymLink())
                    CollectLocal(fi.absoluteFilePath(), JoinRemotePath(RemoteFolder, name), there && there->Kind == TRemoteEntryKind::Dir, jobs);
                else if (fi.isFile()) {
                    TJob j{JoinRemotePath(RemoteFolder, name), fi.absoluteFilePath(), QDateTime(), -1};
                    if (there) {
                        j.RemoteTime = there->Modified;
                        j.Size = there->Size;
                    }
                    jobs << j;
                }
                // A path that is neither file nor folder, such as one deleted since it was
                // selected, gets an empty group and is still handed back.
                groups.push_back({path, jobs});
            }
            FCount = 0;
            for (const auto& g : groups) FCount += int(g.second.size());
            Report(QString());
            // The index runs on across the groups, as FCount is their sum: after a first path of
            // 30 jobs the second starts at 30.
            int i = 0;
            for (const auto& [path, jobs] : groups) {
                for (const TJob& j : jobs) {
                    if (Aborted()) break;
                    // FTP servers are given a breath before every fiftieth file.
                    if (!FSftp && i % 50 == 0) Pause(200);
                    Upload(j, i++);
                }
                Post(OnPathUploaded, path);
                if (Aborted()) break;
            }
        },
        std::move(Ask), std::move(Progress), std::move(Done));
}
