/*
 * Deletes a list of remote entries on a worker thread through the shared connection's FTP or SFTP
 * client. Run first counts the files for the progress total, then deletes entry by entry and
 * gathers failures as text instead of stopping at them. The connection's WorkerBusy is set from
 * Start until the end step that Run posts, which joins the worker and calls the done handler.
 */
#include "RemoteDelete.h"
#include "RemoteConnection.h"

// Thins the reports out as the total grows. With 40 files, indexes 0, 3, 6, 9, 10 and 12 are due;
// with 200, only 0, 1, 2 and then every tenth.
bool DeleteReportDue(int Index, int Stop) {
    if (Stop < 10) return true;
    if (Index == Stop || Index % 10 == 0) return true;
    if (Stop < 30) return Index % 2 == 0;
    if (Stop < 50) return Index % 3 == 0;
    return Index <= 2;
}

TRemoteDeleteThread::TRemoteDeleteThread(TRemoteConnection& Conn, std::atomic<bool>& Abort) : C(Conn), FAbort(Abort) {}

TRemoteDeleteThread::~TRemoteDeleteThread() {
    if (FThread && FThread->joinable()) {
        FAbort = true;
        FThread->join();
    }
}

void TRemoteDeleteThread::Start(const QList<TDeleteEntry>& Entries, const QString& Folder, TProgress Progress, TDone Done) {
    // A call during a run is dropped without calling Done; the run counts as going on until its
    // posted end step has run.
    if (FRunning.load()) return;
    if (FThread && FThread->joinable()) FThread->join();
    FProgress = std::move(Progress);
    FDone = std::move(Done);
    FSftp = C.IsSftp();
    FStop = FPos = 0;
    FErrors.clear();
    FRunning = true;
    C.WorkerBusy = true;
    QList<TDeleteEntry> list;
    // A name with a slash would lead out of the listed folder.
    for (const TDeleteEntry& e : Entries)
        if (e.Name != QLatin1String("..") && e.Name != QLatin1String(".") && !e.Name.isEmpty() && !e.Name.contains(u'/')) list << e;
    FThread = std::make_unique<std::thread>([this, list, Folder] { Run(list, Folder); });
}

void TRemoteDeleteThread::Report(const QString& File, int Index) {
    if (!DeleteReportDue(Index, FStop)) return;
    // Copied here, as the worker may have moved FPos on by the time the window's thread runs the
    // step.
    const int stop = FStop, pos = FPos;
    FPost.Post([this, File, stop, pos] {
        if (FProgress) FProgress(File, 0, stop, pos);
    });
}

// Counts files and links below Path, not the folders: three files and an empty sub-folder give 3.
// A listing that fails throws through to Run, which then deletes nothing.
int TRemoteDeleteThread::CountFtp(const QString& Path) {
    int n = 0;
    for (const TRemoteEntry& e : C.Ftp().List(Path)) {
        if (e.Name == QLatin1String(".") || e.Name == QLatin1String("..")) continue;
        if (e.Kind == TRemoteEntryKind::Dir && !e.IsLink) n += CountFtp(Path + u'/' + e.Name);
        else ++n;
    }
    return n;
}

int TRemoteDeleteThread::CountSftp(const QString& Path) {
    int n = 0;
    for (const TRemoteEntry& e : C.Sftp().ReadDirectory(Path)) {
        if (e.Kind == TRemoteEntryKind::Dir && !e.IsLink) n += CountSftp(Path + u'/' + e.Name);
        else ++n;
    }
    return n;
}

// A failure is noted and not thrown, so the other files still get their turn; FPos counts only the
// files that went.
void TRemoteDeleteThread::DeleteFile(const QString& Path, int Index) {
    Report(Path, Index);
    try {
        if (FSftp) C.Sftp().RemoveFile(Path);
        else C.Ftp().Delete(Path);
        ++FPos;
    } catch (const Exception& e) {
        FErrors << Path + QStringLiteral(": ") + e.Message();
    }
}

void TRemoteDeleteThread::DeleteFtpTree(const QString& Path) {
    // The folder is emptied and removed; a folder that will not go is emptied and tried twice more.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QList<TRemoteEntry> list;
        try {
            list = C.Ftp().List(Path);
        } catch (const Exception& e) {
            FErrors << Path + QStringLiteral(": ") + e.Message();
            return;
        }
        int i = 0;
        for (const TRemoteEntry& e : list) {
            if (e.Name == QLatin1String(".") || e.Name == QLatin1String("..") || e.Name.contains(u'/')) continue;
            const QString p = Path + u'/' + e.Name;
            if (e.Kind == TRemoteEntryKind::Dir && !e.IsLink) DeleteFtpTree(p);
            else DeleteFile(p, i);
            ++i;
            if (Aborted()) return;
        }
        try {
            C.Ftp().RemoveDir(Path);
            return;
        } catch (const Exception& e) {
            // The first two refusals lead to a fresh listing and another pass; only the third is
            // noted.
            if (attempt == 2) FErrors << Path + QStringLiteral(": ") + e.Message();
        }
    }
}

void TRemoteDeleteThread::DeleteSftpTree(const QString& Path) {
    QList<TRemoteEntry> list;
    try {
        list = C.Sftp().ReadDirectory(Path);
    } catch (const Exception& e) {
        FErrors << Path + QStringLiteral(": ") + e.Message();
        return;
    }
    // All sub-folders first, then the folder's own files.
    for (const TRemoteEntry& e : list)
        if (e.Kind == TRemoteEntryKind::Dir && !e.IsLink && !e.Name.contains(u'/')) {
            DeleteSftpTree(Path + u'/' + e.Name);
            if (Aborted()) return;
        }
    int i = 0;
    for (const TRemoteEntry& e : list) {
        if ((e.Kind == TRemoteEntryKind::Dir && !e.IsLink) || e.Name.contains(u'/')) continue;
        DeleteFile(Path + u'/' + e.Name, i++);
        if (Aborted()) return;
    }
    try {
        C.Sftp().RemoveDirectory(Path);
    } catch (const Exception& e) {
        FErrors << Path + QStringLiteral(": ") + e.Message();
    }
}

void TRemoteDeleteThread::Run(QList<TDeleteEntry> Entries, QString Folder) {
    auto full = [&](const QString& Name) { return JoinRemotePath(Folder, Name); };
    try {
        if (!FSftp) C.Ftp().SetBinary(true);
        int stop = 0;
        // Two files, a link to a folder and a folder of five files make 8.
        for (const TDeleteEntry& e : Entries) stop += e.Folder && !e.Link ? (FSftp ? CountSftp(full(e.Name)) : CountFtp(full(e.Name))) : 1;
        FStop = stop;
        // Index 0 is due for any total, so the window learns the total before the first deletion.
        Report(QString(), 0);
        int i = 0;
        for (const TDeleteEntry& e : Entries) {
            if (Aborted()) break;
            // A link to a folder goes as a link: its target keeps its files.
            if (e.Folder && !e.Link) {
                if (FSftp) DeleteSftpTree(full(e.Name));
                else DeleteFtpTree(full(e.Name));
            } else {
                DeleteFile(full(e.Name), i);
            }
            ++i;
        }
    } catch (const Exception& e) {
        // A folder that could not be counted: nothing of the run was deleted.
        FErrors << e.Message();
    }
    const QStringList errors = FErrors;
    FPost.Post([this, errors] {
        // The worker may still be returning from Run, so it is joined first; the flags are cleared
        // before FDone, so its handler finds the connection free.
        if (FThread && FThread->joinable()) FThread->join();
        C.WorkerBusy = false;
        FRunning = false;
        if (FDone) FDone(errors);
    });
}
