#include "RemoteFolderTransfer.h"
#include "RemoteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstdio>

namespace {

// A name from a listing that stays inside its folder.
bool PlainName(const QString& Name) {
    return !Name.isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..") && !Name.contains(u'/') &&
           !Name.contains(QChar(0));
}

QString Join(const QString& Folder, const QString& Name) {
    QString base = Folder;
    while (base.size() > 1 && base.endsWith(u'/')) base.chop(1);
    return base == QLatin1String("/") ? u'/' + Name : base + u'/' + Name;
}

}  // namespace

bool SourceIsNewer(const QDateTime& Source, const QDateTime& Target) {
    if (!Source.isValid() || !Target.isValid()) return false;
    return Target.msecsTo(Source) > 6912;
}

TFolderTransferThread::TFolderTransferThread(TRemoteConnection& Conn, std::atomic<bool>& Abort) : C(Conn), FAbort(Abort) {}

TFolderTransferThread::~TFolderTransferThread() {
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

void TFolderTransferThread::Launch(std::function<void()> Work, TAsk Ask, TProgress Progress, TDone Done) {
    if (FRunning.load()) return;
    if (FThread && FThread->joinable()) FThread->join();
    FAsk = std::move(Ask);
    FProgress = std::move(Progress);
    FDone = std::move(Done);
    FSftp = C.IsSftp();
    FStanding = owNone;
    FCount = FPos = 0;
    FArrived.clear();
    FErrors.clear();
    FStop = false;
    FRunning = true;
    C.WorkerBusy = true;
    FThread = std::make_unique<std::thread>([this, Work] {
        try {
            if (!FSftp) C.Ftp().SetBinary(true);
            Work();
        } catch (const Exception& e) {
            FErrors << e.Message();
        }
        Finish();
    });
}

void TFolderTransferThread::Finish() {
    const QStringList arrived = FArrived, errors = FErrors;
    FPost.Post([this, arrived, errors] {
        if (FThread && FThread->joinable()) FThread->join();
        C.WorkerBusy = false;
        FRunning = false;
        if (FDone) FDone(arrived, errors);
    });
}

void TFolderTransferThread::Report(const QString& File) {
    const int stop = FCount, pos = FPos;
    FPost.Post([this, File, stop, pos] {
        if (FProgress) FProgress(File, stop, pos);
    });
}

TOverwriteType TFolderTransferThread::AskWindow(const QString& Name) {
    auto q = std::make_shared<TQuestion>();
    {
        std::lock_guard<std::mutex> l(FQuestionLock);
        FQuestion = q;
    }
    FPost.Post([this, q, Name] {
        const TOverwriteType a = FAsk ? FAsk(Name) : owNone;
        std::lock_guard<std::mutex> l(q->Lock);
        q->Answer = a;
        q->Answered = true;
        q->Wake.notify_all();
    });
    TOverwriteType answer = owNone;
    {
        std::unique_lock<std::mutex> l(q->Lock);
        if (!FStop.load()) q->Wake.wait(l, [&] { return q->Answered || q->Closed; });
        if (q->Answered) answer = q->Answer;
    }
    std::lock_guard<std::mutex> l(FQuestionLock);
    FQuestion.reset();
    return answer;
}

bool TFolderTransferThread::MayReplace(const QString& Name, const QDateTime& Source, const QDateTime& Target) {
    switch (FStanding) {
    case owAll: return true;
    case owNever: return false;
    case owNewer: return SourceIsNewer(Source, Target);
    default: break;
    }
    switch (AskWindow(Name)) {
    case owYes: return true;  // this file only
    case owNo: return false;
    case owAll: FStanding = owAll; return true;
    case owNever: FStanding = owNever; return false;
    case owNewer: FStanding = owNewer; return SourceIsNewer(Source, Target);
    case owNone: break;
    }
    FStop = true;
    return false;
}

QList<TRemoteEntry> TFolderTransferThread::List(const QString& Remote) {
    QList<TRemoteEntry> r;
    for (const TRemoteEntry& e : FSftp ? C.Sftp().ReadDirectory(Remote) : C.Ftp().List(Remote))
        if (e.Name != QLatin1String(".") && e.Name != QLatin1String("..")) r << e;
    return r;
}

void TFolderTransferThread::CollectRemote(const QString& Remote, const QString& Local, QList<TJob>& Jobs) {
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
        if (e.Kind == TRemoteEntryKind::Dir && !e.IsLink) CollectRemote(Join(Remote, e.Name), Local + u'/' + e.Name, Jobs);
        else Jobs << TJob{Join(Remote, e.Name), Local + u'/' + e.Name, e.Modified, e.Size};
    }
}

void TFolderTransferThread::CollectLocal(const QString& Local, const QString& Remote, bool Exists, QList<TJob>& Jobs) {
    // A folder the parent's listing lacks is made (an FTP listing of a missing folder may just be empty); one
    // that cannot be made fails the files below it.
    QHash<QString, TRemoteEntry> there;
    try {
        if (Exists) {
            for (const TRemoteEntry& e : List(Remote)) there.insert(e.Name, e);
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
        if (fi.isDir() && !fi.isSymLink()) {
            const auto d = there.constFind(name);
            CollectLocal(fi.absoluteFilePath(), Join(Remote, name), d != there.constEnd() && d->Kind == TRemoteEntryKind::Dir, Jobs);
        } else if (fi.isFile()) {
            const auto it = there.constFind(name);
            TJob j{Join(Remote, name), fi.absoluteFilePath(), QDateTime(), -1};
            if (it != there.constEnd()) {
                j.RemoteTime = it->Modified;
                j.Size = it->Size;
            }
            Jobs << j;
        }
    }
}

void TFolderTransferThread::Download(const TJob& J, bool Move) {
    const QFileInfo target(J.Local);
    Report(J.Remote);
    if (target.exists() && !MayReplace(target.fileName(), J.RemoteTime, target.lastModified())) return;
    if (Aborted()) return;
    // Written beside the target and renamed over it only when whole: a cut never costs the old file.
    const QString part = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".qvpart");
    QFile::remove(part);
    try {
        if (FSftp) C.Sftp().DownloadFile(J.Remote, part, 0);
        else C.Ftp().Get(J.Remote, part, false);
    } catch (const Exception& e) {
        QFile::remove(part);
        FErrors << J.Remote + QStringLiteral(": ") + e.Message();
        return;
    }
    const qint64 got = QFileInfo(part).size();
    if (Aborted() || (J.Size >= 0 && got != J.Size)) {
        QFile::remove(part);
        if (!Aborted()) FErrors << J.Remote + QStringLiteral(": ") + QStringLiteral("%1 of %2 bytes").arg(got).arg(J.Size);
        return;
    }
    if (J.RemoteTime.isValid()) {
        QFile f(part);
        if (f.open(QIODevice::ReadWrite)) f.setFileTime(J.RemoteTime, QFileDevice::FileModificationTime);
    }
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(J.Local).constData()) != 0) {
        QFile::remove(part);
        FErrors << J.Local + QStringLiteral(": ") + QStringLiteral("could not be replaced");
        return;
    }
    ++FPos;
    FArrived << J.Local;
    if (!Move) return;
    try {
        if (FSftp) C.Sftp().RemoveFile(J.Remote);
        else C.Ftp().Delete(J.Remote);
    } catch (const Exception& e) {
        FErrors << J.Remote + QStringLiteral(": ") + e.Message();
    }
}

void TFolderTransferThread::Upload(const TJob& J) {
    const QFileInfo source(J.Local);
    Report(J.Local);
    if (J.Size >= 0 && !MayReplace(source.fileName(), source.lastModified(), J.RemoteTime)) return;
    if (Aborted()) return;
    try {
        qint64 size = -1;
        if (FSftp) {
            C.Sftp().UploadFile(J.Local, J.Remote, 0);
            size = C.Sftp().Stat(J.Remote).Size;
        } else {
            C.Ftp().Put(J.Local, J.Remote, false);
            size = C.Ftp().Size(J.Remote);
        }
        if (size >= 0 && size != source.size()) {
            FErrors << J.Remote + QStringLiteral(": ") + QStringLiteral("%1 of %2 bytes").arg(size).arg(source.size());
            return;
        }
    } catch (const Exception& e) {
        FErrors << J.Remote + QStringLiteral(": ") + e.Message();
        return;
    }
    ++FPos;
    FArrived << J.Remote;
}

void TFolderTransferThread::StartDownload(const QList<TTransferEntry>& Entries, const QString& RemoteFolder,
                                          const QString& LocalFolder, bool Move, TAsk Ask, TProgress Progress, TDone Done) {
    Launch(
        [this, Entries, RemoteFolder, LocalFolder, Move] {
            QList<TJob> jobs;
            QHash<QString, TRemoteEntry> top;
            for (const TRemoteEntry& e : List(RemoteFolder)) top.insert(e.Name, e);
            for (const TTransferEntry& t : Entries) {
                if (Aborted()) break;
                if (t.Name == QLatin1String("..") || t.Name == QLatin1String(".")) continue;
                if (!PlainName(t.Name)) {
                    FErrors << t.Name + QStringLiteral(": ") + QStringLiteral("refused name");
                    continue;
                }
                const QString remote = Join(RemoteFolder, t.Name), local = LocalFolder + u'/' + t.Name;
                if (t.Folder) CollectRemote(remote, local, jobs);
                else {
                    const TRemoteEntry e = top.value(t.Name);
                    jobs << TJob{remote, local, e.Modified, top.contains(t.Name) ? e.Size : -1};
                }
            }
            FCount = int(jobs.size());
            Report(QString());
            for (const TJob& j : jobs) {
                if (Aborted()) break;
                Download(j, Move);
            }
        },
        std::move(Ask), std::move(Progress), std::move(Done));
}

void TFolderTransferThread::StartUpload(const QStringList& LocalPaths, const QString& RemoteFolder, TAsk Ask,
                                        TProgress Progress, TDone Done) {
    Launch(
        [this, LocalPaths, RemoteFolder] {
            QList<TJob> jobs;
            QHash<QString, TRemoteEntry> top;
            for (const TRemoteEntry& e : List(RemoteFolder)) top.insert(e.Name, e);
            for (const QString& path : LocalPaths) {
                if (Aborted()) break;
                const QFileInfo fi(path);
                const QString name = fi.fileName();
                if (!PlainName(name)) continue;
                if (fi.isDir() && !fi.isSymLink())
                    CollectLocal(fi.absoluteFilePath(), Join(RemoteFolder, name),
                                 top.contains(name) && top.value(name).Kind == TRemoteEntryKind::Dir, jobs);
                else if (fi.isFile()) {
                    TJob j{Join(RemoteFolder, name), fi.absoluteFilePath(), QDateTime(), -1};
                    if (top.contains(name)) {
                        j.RemoteTime = top.value(name).Modified;
                        j.Size = top.value(name).Size;
                    }
                    jobs << j;
                }
            }
            FCount = int(jobs.size());
            Report(QString());
            for (const TJob& j : jobs) {
                if (Aborted()) break;
                Upload(j);
            }
        },
        std::move(Ask), std::move(Progress), std::move(Done));
}
