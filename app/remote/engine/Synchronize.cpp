/*
 * Brings a local and a remote folder tree into agreement on a worker thread. Execute connects,
 * loads the time-stamp records, lets the scans fill a copy and a delete list, hands both to the
 * host as one report and waits for Run or a stop; ExecuteActions then works through the list the
 * host gives back. The base class holds this flow, and two derived classes supply the FTP and SFTP
 * calls over the window's shared connection or one of their own. The stop, go and waiting flags
 * sit in FS under one mutex.
 */
#include "Synchronize.h"

#include "HandOver.h"
#include "RemoteConnection.h"
#include "RemoteProfiles.h"
#include "RemoteTransfer.h"
#include "SyncFile.h"
#include "common/MemIni.h"
#include "platform/IniText.h"
#include "platform/remote/FtpClient.h"
#include "platform/remote/SshClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstdio>

// ---- rules

QStringList SyncExcludeList(const QString& ExcludeValue) {
    // SaveSyncSettings ends the value with a bar, so "*.o|tmp|" splits into "*.o", "tmp" and an
    // empty piece. That piece must go: SyncIsExcluded answers false at an empty pattern and would
    // not reach the one added below.
    QStringList out = ExcludeValue.split(u'|');
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    out << QStringLiteral("_qvsync");
    return out;
}

// The first matching pattern decides. Each is compared as typed with the end of the whole path,
// then, by the place of its star, with the file name alone: "*.o" matches "main.o", "tmp*" matches
// "tmp1", "*cache*" matches "mycache2".
bool SyncIsExcluded(const QString& Path, const QStringList& Patterns) {
    for (const QString& raw : Patterns) {
        const QString p = raw.trimmed();
        if (p.isEmpty()) return false;
        if (Path.endsWith(p)) return true;
        const QString name = Path.mid(Path.lastIndexOf(u'/') + 1);
        if (name.isEmpty()) return false;
        if (p.startsWith(u'*') && p.endsWith(u'*')) {
            // A lone "*" both starts and ends with the star; the size test keeps the length from
            // going negative, and an empty middle matches nothing.
            const QString mid = p.size() >= 2 ? p.mid(1, p.size() - 2) : QString();
            if (!mid.isEmpty() && name.contains(mid)) return true;
        } else if (p.startsWith(u'*')) {
            if (name.endsWith(p.mid(1))) return true;
        } else if (p.endsWith(u'*')) {
            if (name.startsWith(p.chopped(1))) return true;
        }
    }
    return false;
}

// An entry takes in the paths that begin with it, so "/w/doc" covers "/w/doc/a.txt". Empty entries
// are passed over, since every path begins with an empty text.
bool SyncIsFileInList(const QString& Path, const QStringList& List) {
    for (const QString& e : List)
        if (!e.isEmpty() && Path.startsWith(e)) return true;
    return false;
}

// Both directions count. With "/w/a/b.txt" listed, the folder "/w/a" must answer true or the walk
// would not get down to the file; with "/w/a" listed, "/w/a/sub" lies below it.
bool SyncIsFolderInList(const QString& Path, const QStringList& List) {
    for (const QString& e : List)
        if (!e.isEmpty() && (e.startsWith(Path) || Path.startsWith(e))) return true;
    return false;
}

bool SyncOwnFile(const QString& Name) {
    return Name.startsWith(QLatin1String("_qvtemp")) ||
           (Name.startsWith(u'.') && (Name.endsWith(QLatin1String(".qvpart")) || Name.endsWith(QLatin1String(".qvold"))));
}

// The scans and the deletion plans put each name through this test. Names from a server listing
// get joined to local paths, so one with a slash, a NUL or ".." is refused before it can point out
// of the folder.
bool SyncTakesPart(const QString& Name, bool IncludeHidden) {
    if (Name.isEmpty() || Name == QLatin1String(".") || Name == QLatin1String("..") || Name.contains(u'/') ||
        Name.contains(QChar(0)))
        return false;
    if (SyncOwnFile(Name)) return false;
    return IncludeHidden || !(Name.size() > 1 && Name.startsWith(u'.'));
}

// One replace pass can leave a pair behind: "a////b" becomes "a//b" and then "a/b", hence the
// loop.
QString SyncSingleSlashes(QString Path) {
    while (Path.contains(QLatin1String("//"))) Path.replace(QLatin1String("//"), QLatin1String("/"));
    return Path;
}

// Path must begin with Root; the code compares just the lengths. The slash after the root stays:
// "/srv//a/b" with root "/srv" gives "/a/b", and the root itself gives an empty text.
QString SyncRelativePath(const QString& Path, const QString& Root) {
    return Path.size() > Root.size() ? SyncSingleSlashes(Path.mid(Root.size())) : QString();
}

// ---- settings

namespace {

bool SyncIniBool(const QString& V, bool Default) {
    bool ok = false;
    const int n = V.toInt(&ok);
    return ok ? n != 0 : Default;
}

}  // namespace

// Each value has a fallback, so a missing file or key still gives usable settings. A direction
// other than 0, 1 or 2 becomes 2, and "a||b|" gives the exclusions a and b.
TSyncSettings LoadSyncSettings(const QString& ProfilesFile, const QString& Profile) {
    TSyncSettings s;
    if (!QFileInfo(ProfilesFile).isFile()) return s;
    TMemIniFile ini(ProfilesFile, IniText::FileCodePage(ProfilesFile));
    const QStringList ex = ini.ReadString(Profile, QStringLiteral("Exclude"), QString()).split(u'|');
    for (const QString& e : ex)
        if (!e.isEmpty()) s.Exclude << e;
    bool ok = false;
    const int d = ini.ReadString(Profile, QStringLiteral("Directions"), QStringLiteral("2")).toInt(&ok);
    s.Directions = ok && d >= 0 && d <= 2 ? d : 2;
    s.Selected = SyncIniBool(ini.ReadString(Profile, QStringLiteral("Selected"), QString()), false);
    s.IncludeSub = SyncIniBool(ini.ReadString(Profile, QStringLiteral("IncludeSub"), QString()), true);
    s.Delete = SyncIniBool(ini.ReadString(Profile, QStringLiteral("Delete"), QString()), true);
    return s;
}

// Writes just for a profile that the Names list holds, so saving for a deleted one does not bring
// its section back. True means that the write was queued, not that it has reached the disk.
bool SaveSyncSettings(const QString& ProfilesFile, const QString& Profile, const TSyncSettings& S) {
    if (Profile.isEmpty() || !QFileInfo(ProfilesFile).isFile()) return false;
    TMemIniFile ini(ProfilesFile, IniText::FileCodePage(ProfilesFile));
    if (!ini.ReadString(QStringLiteral("Profiles"), QStringLiteral("Names"), QString()).split(u'|').contains(Profile))
        return false;
    QString ex;
    // Each pattern gets a bar behind it, the last one too: a and b become "a|b|". The readers drop
    // the empty piece this leaves.
    for (const QString& e : S.Exclude) ex += e + u'|';
    auto flag = [](bool B) { return B ? QStringLiteral("1") : QStringLiteral("0"); };
    ini.WriteString(Profile, QStringLiteral("Exclude"), ex);
    ini.WriteString(Profile, QStringLiteral("Directions"), QString::number(S.Directions));
    ini.WriteString(Profile, QStringLiteral("Selected"), flag(S.Selected));
    ini.WriteString(Profile, QStringLiteral("IncludeSub"), flag(S.IncludeSub));
    ini.WriteString(Profile, QStringLiteral("Delete"), flag(S.Delete));
    // The dialog saves at each Scan and each change of its options, on the window thread: the writer thread writes
    // the file (its flush waited a third of a second for a busy disk); the profile readers wait for that write. The
    // owner-only rights set first are kept by the atomic save.
    QFile::setPermissions(ProfilesFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ini.QueueUpdateFile();
    return true;
}

QString GetSyncExcludes(const QString& ProfilesFile, const QString& Profile) {
    if (!QFileInfo(ProfilesFile).isFile()) return QString();
    TMemIniFile ini(ProfilesFile, IniText::FileCodePage(ProfilesFile));
    return ini.ReadString(Profile, QStringLiteral("Exclude"), QString()).left(2047);
}

// ---- the worker

namespace {

// A lone "/" stays: "/a//" becomes "/a" and "//" becomes "/".
QString SyncStripSlash(const QString& Path) {
    QString p = Path;
    while (p.size() > 1 && p.endsWith(u'/')) p.chop(1);
    return p;
}

// A link to a folder counts as no folder, so neither the scans nor RemoveRemoteFolder descend
// through it into a tree that lies elsewhere or loops back.
bool SyncIsFolderEntry(const TRemoteEntry& E) { return E.Kind == TRemoteEntryKind::Dir && !E.IsLink; }

// Local entries of a folder that take part; symbolic links to folders are not walked (taken as files).
QFileInfoList SyncLocalEntries(const QString& Folder) {
    // Hidden and System are asked for so that dot files and broken links appear too; SyncTakesPart
    // decides later which hidden names count.
    return QDir(Folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool SyncLocalIsFolder(const QFileInfo& Fi) { return Fi.isDir() && !Fi.isSymLink(); }

// A local folder whose entries can be read: one that cannot lists as empty, which must not plan the deletion of
// everything the other side holds.
bool SyncLocalReadable(const QString& Folder) {
    const QDir d(Folder);
    return d.exists() && d.isReadable();
}

void SyncSleep(int Ms) { QThread::msleep(Ms); }

}  // namespace

// The roots lose their end slashes once, because paths are built as root, "/" and name, and
// SyncDeleteLocal tests for that prefix. FS is a shared pointer since posted closures carry it and
// may outlive this object.
TSynchronizeThread::TSynchronizeThread(ISyncHost& Host, std::atomic<bool>& Abort, TRemoteConnection* Shared,
                                       const TSyncOrder& Order)
    : FHost(Host), FAbort(Abort), FShared(Shared), FOrder(Order), FS(std::make_shared<TShared>()) {
    FOrder.LocalRoot = SyncStripSlash(FOrder.LocalRoot);
    FOrder.RemoteRoot = FOrder.RemoteRoot.isEmpty() ? QStringLiteral("/") : SyncStripSlash(FOrder.RemoteRoot);
}

// BreakOff is virtual and the derived part is gone by now, so a derived class must call
// StopAndJoin in its own destructor, while its clients still exist.
TSynchronizeThread::~TSynchronizeThread() { Join(); }

// Once Terminate is set, the closing closure of Execute is dropped, so WorkerBusy is cleared here
// in its place. Start does not reset Terminate: a joined object scans and copies nothing more.
void TSynchronizeThread::Join() {
    {
        std::lock_guard l(FS->M);
        FS->Terminate = true;
        FS->Cv.notify_all();
    }
    if (FThread && FThread->joinable()) {
        FThread->join();
        if (FShared) FShared->WorkerBusy = false;
    }
}

// Terminate must be set before BreakOff. ConnectFromProfile publishes its new client and then
// looks at Stopped, so a BreakOff that came too early to find the client has already left the flag
// for it.
void TSynchronizeThread::StopAndJoin() {
    {
        std::lock_guard l(FS->M);
        FS->Terminate = true;
        FS->Cv.notify_all();
    }
    BreakOff();
    Join();
}

// The closure reads the flag through its own copy of FS, so it touches nothing of this object when
// it runs late. The mutex is let go before F, which may lead back to Stop or Join, and they lock
// it. Nothing covers the gap between test and call, so Join belongs on the thread that runs these
// closures.
void TSynchronizeThread::PostUnlessStopped(std::function<void()> F) {
    FPost.Post([S = FS, F = std::move(F)] {
        {
            std::lock_guard l(S->M);
            if (S->Terminate) return;
        }
        F();
    });
}

// On a POSIX system rename replaces an existing target in one step, provided both names are on the
// same file system. When it fails, the part goes and the old target stays.
bool TSynchronizeThread::TakePart(const QString& Part, const QString& Local) {
    if (std::rename(QFile::encodeName(Part).constData(), QFile::encodeName(Local).constData()) != 0) {
        QFile::remove(Part);
        return false;
    }
    FileDone(Local);
    return true;
}

void TSynchronizeThread::FileDone(const QString& Local) {
    PostUnlessStopped([this, Local] { FHost.SyncFileDone(Local); });
}

bool TSynchronizeThread::Stopped() const {
    std::lock_guard l(FS->M);
    return FS->Terminate;
}

bool TSynchronizeThread::Waiting() const {
    std::lock_guard l(FS->M);
    return FS->Waiting;
}

// Runs Ask on the host's side and brings the answer to the worker. The callers choose a Fallback
// that commits to nothing: no password, a host key not accepted, an attempt refused, an empty
// action list.
template <typename T>
T TSynchronizeThread::HandOver(std::function<T()> Ask, T Fallback) {
    return RemoteHandOver::Ask<T>(FPost, FS, std::move(Ask), std::move(Fallback));
}

QString TSynchronizeThread::Txt(const char* Section, const char* Key, const char* Default) {
    const QString s = QString::fromLatin1(Section), k = QString::fromLatin1(Key), d = QString::fromUtf8(Default);
    return HandOver<QString>([this, s, k, d] { return FHost.Text(s, k, d); }, d);
}

void TSynchronizeThread::Start(TDone Done) {
    if (FRunning.load()) return;
    if (FThread && FThread->joinable()) FThread->join();
    FDone = std::move(Done);
    // The flag is the caller's, so a stop asked for before this point is forgotten. It and
    // FRunning must be set before the thread is made, because the worker relies on them at once.
    FAbort = false;
    FRunning = true;
    {
        std::lock_guard l(FBreakLock);
        FWorkOver = false;
    }
    // The shared connection's keep-alive stays quiet while the run uses it.
    if (FShared) FShared->WorkerBusy = true;
    FThread = std::make_unique<std::thread>([this] { Execute(); });
}

// Go stays set when the worker is not waiting yet, so a call that comes between the report and the
// wait is not lost.
void TSynchronizeThread::Run() {
    std::lock_guard l(FS->M);
    FS->Go = true;
    FS->Cv.notify_all();
}

// Unlike Join, this leaves Terminate alone, so the closing closure still comes through and FDone
// gets an outcome marked as aborted.
void TSynchronizeThread::Stop() {
    FAbort = true;
    {
        // The waiting worker tests FAbort under this mutex. Taking it here keeps the notify from
        // falling between that test and the start of the wait, where it would wake nobody.
        std::lock_guard l(FS->M);
        FS->Cv.notify_all();
    }
    // The transfer in hand ends too (its part file removed, the target left as it was), not only the items after it.
    std::lock_guard l(FBreakLock);
    // Past FWorkOver the worker may be logging the shared connection in again in EndRun, and an
    // abort would break that. Execute sets the flag under the same lock, so test and abort are one
    // step to it.
    if (Running() && !FWorkOver) BreakOff();
}

// Asked before a transfer try, with N counting from 1; without a hook the try goes ahead. On false
// the transfer methods throw, so a refusal is handled like a failed transfer.
bool TSynchronizeThread::Attempt(bool Upload, int N) {
    if (!OnAttempt) return true;
    return HandOver<bool>([this, Upload, N] { return OnAttempt(Upload, N); }, false);
}

void TSynchronizeThread::ShowFile(int What, const QString& File) {
    PostUnlessStopped([this, What, File] { FHost.SyncProgress(What, File); });
}

// An exception that left a std::thread would end the program, so the work is wrapped and its
// failure becomes FOut.Error. What follows the first block runs after a failure as well: the
// records are saved, an own connection is dropped and, unless the object was stopped, FDone is
// told.
void TSynchronizeThread::Execute() {
    FOut = TSyncOutcome();
    try {
        if (!FShared) {
            if (!ConnectFromProfile()) {
                FAbort = true;
                if (!FConnectError.isEmpty()) FOut.Error = FConnectError;
            }
        }
        if (!FAbort.load() && !Connected()) FAbort = true;
        if (!FAbort.load() && !Stopped()) {
            FSyncFromFileList = !FOrder.FileList.isEmpty();
            FSyncFile = std::make_unique<TSyncFile>(FOrder.DataFolder, FOrder.Profile);
            // A record file that could not be read was set aside; the run says so instead of going on
            // without the records.
            if (!FSyncFile->LoadError().isEmpty()) throw ERemoteError(FSyncFile->LoadError());
            // A missing local root is made for a download; an upload from it would plan the deletion of everything
            // on the server.
            if (!QFileInfo::exists(FOrder.LocalRoot) && FOrder.Direction != 0) QDir().mkpath(FOrder.LocalRoot);
            if (!SyncLocalReadable(FOrder.LocalRoot))
                throw ERemoteError(QStringLiteral("The local folder \"%1\" cannot be read.").arg(FOrder.LocalRoot));
            const QString profiles = ProfilesFilePath(FOrder.DataFolder);
            FExcludeList = SyncExcludeList(GetSyncExcludes(profiles, FOrder.Profile));
            FCopyList.clear();
            FDeleteList.clear();
            // 0 uploads, 1 downloads, 2 does both. For 2 the upload scan takes files the server
            // lacks and pairs where Newer gives 1, the download scan files missing here and pairs
            // with -1.
            if (FOrder.Direction == 0 || FOrder.Direction == 2) ScanUpload();
            if (FOrder.Direction == 1 || (FOrder.Direction == 2 && !Aborted())) ScanDownload();
            if (!Aborted()) {
                // Copies come before deletions, and this order fixes the indexes: Results and
                // Reasons have one place per action, and ExecuteActions matches them by position
                // with the list the host gives back.
                const QList<TSyncAction> report = FCopyList + FDeleteList;
                FOut.Results = QStringList();
                const QStringList errors = FOut.ScanErrors;
                {
                    std::lock_guard l(FS->M);
                    // Go is cleared before the report goes out. Cleared afterwards, a Run that the
                    // host calls from within SyncReport would be wiped out and the wait below
                    // would go on.
                    FS->Go = false;
                }
                HandOver<bool>([this, report, errors] {
                    FHost.SyncReport(report, errors);
                    return true;
                }, false);
                if (report.isEmpty()) {
                    // With nothing to do there is no wait for Run; the outcome then says Aborted,
                    // with Reported not set.
                    FAbort = true;
                } else {
                    FOut.Reported = true;
                    for (qsizetype i = 0; i < report.size(); ++i) FOut.Results << QStringLiteral("0");
                    FOut.Reasons = QStringList(FOut.Results.size());
                    std::unique_lock l(FS->M);
                    FS->Waiting = true;
                    FS->Cv.wait(l, [&] { return FS->Go || FS->Terminate || FAbort.load(); });
                    FS->Waiting = false;
                }
                if (!Aborted()) ExecuteActions();
            }
        }
    } catch (const Exception& e) {
        FOut.Error = e.Message();
    } catch (const std::exception& e) {
        FOut.Error = QString::fromLocal8Bit(e.what());
    }
    // The records are written whatever the phase reached.
    try {
        // The store's destructor saves the file. This has to come after ExecuteActions, which
        // still corrects the records, and before the closing post, or a run started after FDone
        // could load the old ones.
        FSyncFile.reset();
    } catch (...) {
    }
    {
        std::lock_guard l(FBreakLock);
        FWorkOver = true;
    }
    try {
        // Left out once the object is stopped: EndRun may log in or change folders on the server,
        // and Join would have to wait for it.
        if (!Stopped()) EndRun();
    } catch (...) {
    }
    // The run's own connection, made at its start or after a cut of the shared one (none: nothing happens).
    DropOwnConnection();
    FOut.Aborted = FAbort.load();
    PostUnlessStopped([this, out = FOut] {
        // Posting this closure is the thread's last act, so the join is short. FRunning and
        // WorkerBusy are reset before FDone, so the callback finds the run over.
        if (FThread && FThread->joinable()) FThread->join();
        FRunning = false;
        if (FShared) FShared->WorkerBusy = false;
        if (FDone) FDone(out);
    });
}

// True with an empty Out means an empty folder; on false the callers return before they plan a
// deletion. ERemoteAborted is caught first because the general handler would note a stop as a scan
// error.
bool TSynchronizeThread::ListFolder(const QString& Folder, QList<TRemoteEntry>& Out) {
    Out.clear();
    try {
        for (const TRemoteEntry& e : List(Folder))
            if (e.Name != QLatin1String(".") && e.Name != QLatin1String("..")) Out << e;
        return true;
    } catch (const ERemoteAborted&) {
        throw;
    } catch (const Exception& e) {
        // Nothing below a folder that could not be listed is planned: its content is unknown, not empty.
        FOut.ScanErrors << Folder + QStringLiteral(": ") + e.Message();
        return false;
    }
}

const TRemoteEntry* TSynchronizeThread::FindInList(const QString& Name, const QList<TRemoteEntry>& Listing) const {
    const Qt::CaseSensitivity cs = NamesIgnoreCase() ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const TRemoteEntry& e : Listing)
        if (e.Name.compare(Name, cs) == 0) return &e;
    return nullptr;
}

// Gives the name an entry of the server has, or would get, in the local folder. An exact match
// wins; otherwise "Readme.TXT" there finds "readme.txt" here, and without a match the server's
// spelling stands.
QString TSynchronizeThread::LocalName(const QString& Folder, const QString& Name) const {
    // A server whose names ignore case matches a local name that differs only in case.
    if (!NamesIgnoreCase() || QFileInfo::exists(Folder + u'/' + Name)) return Name;
    for (const QString& n : QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (n.compare(Name, Qt::CaseInsensitive) == 0) return n;
    return Name;
}

// More than a test: a pair met for the first time gets its record here, before anything is copied.
// TForgetUndone in ExecuteActions takes that back for copies that do not happen.
int TSynchronizeThread::Newer(const QString& Local, const QString& Remote, const TRemoteEntry& Listed) {
    const TDateTime remote = RemoteStamp(Remote, &Listed);
    if (remote <= 0) return 0;  // the server gave no time: nothing is decided or recorded
    return CompareSyncTimeStamps(*FSyncFile, Local, Remote, LocalFileStamp(Local), remote);
}

// Works from the local side: each name under the root is looked up in the server's listing, and a
// file is planned when it is missing there or newer here. If the remote root cannot be listed,
// nothing is planned.
void TSynchronizeThread::ScanUpload() {
    QList<TRemoteEntry> top;
    if (!ListFolder(FOrder.RemoteRoot, top)) return;
    const QString F = FOrder.LocalRoot;
    for (const QFileInfo& fi : SyncLocalEntries(F)) {
        if (Aborted()) return;
        const QString N = fi.fileName();
        if (!SyncTakesPart(N, FOrder.IncludeHidden)) continue;
        const QString P = F + u'/' + N;
        if (IsExcluded(P)) continue;
        const QString R = JoinRemotePath(FOrder.RemoteRoot, N);
        const TRemoteEntry* there = FindInList(N, top);
        if (SyncLocalIsFolder(fi)) {
            if (!IsFolderInList(P)) continue;
            if (FOrder.IncludeSub) ScanUploadFolder(P, there ? JoinRemotePath(FOrder.RemoteRoot, there->Name) : R,
                                                    there && SyncIsFolderEntry(*there));
        } else if (fi.isFile()) {
            if (!IsFileInList(P)) continue;
            ShowFile(spChecking, N);
            // The server's spelling is used where it has the file, so the upload replaces that
            // file. With names that ignore case, local "A.txt" and remote "a.txt" are one pair and
            // the target is "a.txt".
            const QString remote = there ? JoinRemotePath(FOrder.RemoteRoot, there->Name) : R;
            if (!there || Newer(P, remote, *there) == 1) FCopyList << TSyncAction{TSyncKind::Copy, TSyncSide::Local, P, remote};
        }
    }
    // In two-way mode a file that exists on one side counts as new there and is copied, so no
    // deletion may be planned.
    if (FOrder.Direction == 2 || !FOrder.DeleteExtra) return;
    PlanRemoteDeletions(F, FOrder.RemoteRoot, top);
}

// Handles one folder and calls itself for those below it. With RemoteExists false no listing is
// asked for, and the empty one leaves nothing to delete. Files alone become actions, so an empty
// folder is not carried over.
void TSynchronizeThread::ScanUploadFolder(const QString& Local, const QString& Remote, bool RemoteExists) {
    // A remote folder that is missing is not made for the scan: everything below it is planned for copying and
    // the upload makes the folders.
    if (!SyncLocalReadable(Local)) {
        FOut.ScanErrors << Local + QStringLiteral(": the folder cannot be read");
        return;
    }
    QList<TRemoteEntry> there;
    if (RemoteExists && !ListFolder(Remote, there)) return;
    for (const QFileInfo& fi : SyncLocalEntries(Local)) {
        if (Aborted()) return;
        const QString N = fi.fileName();
        if (!SyncTakesPart(N, FOrder.IncludeHidden)) continue;
        const QString P = Local + u'/' + N;
        if (IsExcluded(P)) continue;
        const TRemoteEntry* e = FindInList(N, there);
        const QString R = e ? JoinRemotePath(Remote, e->Name) : JoinRemotePath(Remote, N);
        if (SyncLocalIsFolder(fi)) {
            if (IsFolderInList(P)) ScanUploadFolder(P, R, e && SyncIsFolderEntry(*e));
        } else if (fi.isFile()) {
            if (!IsFileInList(P)) continue;
            ShowFile(spChecking, P);
            if (e && Newer(P, R, *e) != 1) continue;
            FCopyList << TSyncAction{TSyncKind::Copy, TSyncSide::Local, P, R};
        }
    }
    if (Aborted() || FOrder.Direction == 2 || !FOrder.DeleteExtra) return;
    PlanRemoteDeletions(Local, Remote, there);
}

// Each name passes the same filters as in the scan. Without them, entries the scan left out, such
// as hidden or excluded ones, would be taken for files missing here and deleted.
void TSynchronizeThread::PlanRemoteDeletions(const QString& Local, const QString& Remote, const QList<TRemoteEntry>& Listing) {
    for (const TRemoteEntry& e : Listing) {
        if (Aborted()) return;
        if (!SyncTakesPart(e.Name, FOrder.IncludeHidden)) continue;
        const QString P = Local + u'/' + LocalName(Local, e.Name);
        if (IsExcluded(P)) continue;
        const bool folder = SyncIsFolderEntry(e);
        if (!(folder ? IsFolderInList(P) : IsFileInList(P))) continue;
        const QFileInfo local(P);
        // A remote folder stays when a folder of that name is here, but not when a file has its
        // place. A remote file stays when either a file or a folder has its name.
        if (folder ? local.isDir() : (local.isFile() || local.isDir())) continue;
        FDeleteList << TSyncAction{TSyncKind::Delete, TSyncSide::Remote, JoinRemotePath(Remote, e.Name), QString(), folder};
    }
}

void TSynchronizeThread::ScanDownload() {
    QList<TRemoteEntry> top;
    if (!ListFolder(FOrder.RemoteRoot, top)) return;
    const QString F = FOrder.LocalRoot;
    for (const TRemoteEntry& e : top) {
        if (Aborted()) return;
        if (!SyncTakesPart(e.Name, FOrder.IncludeHidden)) continue;
        const QString P = F + u'/' + LocalName(F, e.Name), R = JoinRemotePath(FOrder.RemoteRoot, e.Name);
        if (SyncIsFolderEntry(e)) {
            if (!IsFolderInList(P)) continue;
            if (FOrder.IncludeSub && !IsExcluded(P)) ScanDownloadFolder(R, P);
        } else if (e.Kind != TRemoteEntryKind::DirLink && e.Kind != TRemoteEntryKind::Other) {
            if (!IsFileInList(P) || IsExcluded(P)) continue;
            ShowFile(spChecking, R);
            // A missing local file needs its own test: the stamp comparison answers 0 for it, and
            // it would not be fetched. Standing first, the test also saves asking the server for a
            // time.
            if (!QFileInfo(P).isFile() || Newer(P, R, e) == -1)
                FCopyList << TSyncAction{TSyncKind::Copy, TSyncSide::Remote, R, P};
        }
    }
    if (FOrder.Direction == 2 || !FOrder.DeleteExtra) return;
    PlanLocalDeletions(F, top);
}

// No local folder is made during the scan. The download makes the parents of each file it writes,
// so a server folder without files leaves no trace here.
void TSynchronizeThread::ScanDownloadFolder(const QString& Remote, const QString& Local) {
    QList<TRemoteEntry> there;
    if (!ListFolder(Remote, there)) return;
    for (const TRemoteEntry& e : there) {
        if (Aborted()) return;
        if (!SyncTakesPart(e.Name, FOrder.IncludeHidden)) continue;
        const QString P = Local + u'/' + LocalName(Local, e.Name), R = JoinRemotePath(Remote, e.Name);
        if (IsExcluded(P)) continue;
        if (SyncIsFolderEntry(e)) {
            if (IsFolderInList(P)) ScanDownloadFolder(R, P);
        } else if (e.Kind != TRemoteEntryKind::DirLink && e.Kind != TRemoteEntryKind::Other) {
            if (!IsFileInList(P)) continue;
            ShowFile(spChecking, R);
            if (QFileInfo(P).isFile() && Newer(P, R, e) != -1) continue;
            FCopyList << TSyncAction{TSyncKind::Copy, TSyncSide::Remote, R, P};
        }
    }
    if (Aborted() || FOrder.Direction == 2 || !FOrder.DeleteExtra) return;
    PlanLocalDeletions(Local, there);
}

// An entry stays when the server lists anything under its name, whatever the kind. So a name that
// is a folder link on the server is not deleted here, although ScanDownload passes the link over.
void TSynchronizeThread::PlanLocalDeletions(const QString& Local, const QList<TRemoteEntry>& Listing) {
    for (const QFileInfo& fi : SyncLocalEntries(Local)) {
        if (Aborted()) return;
        const QString N = fi.fileName();
        if (!SyncTakesPart(N, FOrder.IncludeHidden)) continue;
        const QString P = Local + u'/' + N;
        if (IsExcluded(P) || FindInList(N, Listing)) continue;
        if (!(SyncLocalIsFolder(fi) ? IsFolderInList(P) : IsFileInList(P))) continue;
        FDeleteList << TSyncAction{TSyncKind::Delete, TSyncSide::Local, P, QString(), SyncLocalIsFolder(fi)};
    }
}

// Called after a completed copy, local path first in both directions. The server is asked afresh,
// since an upload has changed the file's time. If it gives none, the copy still counts as done and
// the record stays as it was.
void TSynchronizeThread::Record(const QString& Local, const QString& Remote) {
    TDateTime remote = 0;
    try {
        remote = RemoteStamp(Remote, nullptr);
    } catch (const Exception&) {
    }
    if (remote > 0) UpdateSyncTimeStamps(*FSyncFile, Local, Remote, LocalFileStamp(Local), remote);
}

void TSynchronizeThread::Bytes(qint64 Done, qint64 Total) {
    // A stop that came while the client began a call of its own (which clears its flag) ends the call here.
    if (Aborted()) BreakOff();
    qint64 rate = 0;
    if (!FBytes.Take(Done, Total, rate)) return;
    PostUnlessStopped([this, file = FBytes.File(), Done, Total, rate] { FHost.SyncBytes(file, Done, Total, rate); });
}

// A failed item is noted in Reasons and the rest go on. After a cut the run connects again once;
// after a second cut the remaining checked items fail one by one. The two guard objects below do
// their work on each way out, by return or by exception.
void TSynchronizeThread::ExecuteActions() {
    if (!Connected()) {
        FAbort = true;
        return;
    }
    // The shared client keeps no hook of the run after it.
    struct THook {
        TSynchronizeThread* T;
        ~THook() { T->SetProgressHook(nullptr); }
    } hook{this};
    SetProgressHook([this](qint64 Done, qint64 Total) { Bytes(Done, Total); });
    const QList<TSyncAction> items = HandOver<QList<TSyncAction>>([this] { return FHost.SyncActions(); }, {});
    // Results has one place per reported action; the smaller size keeps the index inside both
    // lists if the host gives back another number.
    const qsizetype n = std::min(items.size(), FOut.Results.size());
    // A copy that did not complete leaves no record saying the pair agrees (the scan records a pair it meets
    // for the first time as it is), however the run ends: failed, skipped for want of a connection, after an
    // abort, or not checked. The next run plans it again.
    struct TForgetUndone {
        TSynchronizeThread* T;
        // Refers to the list made above, so the guard must be declared after it to be destroyed
        // before it.
        const QList<TSyncAction>& Items;
        qsizetype N;
        ~TForgetUndone() {
            if (!T->FSyncFile) return;
            for (qsizetype k = 0; k < N; ++k) {
                const TSyncAction& a = Items[k];
                if (a.Kind != TSyncKind::Copy || T->FOut.Results[k] == QLatin1String("1")) continue;
                const QString local = a.Side == TSyncSide::Remote ? a.Dest : a.Source;
                const QString remote = a.Side == TSyncSide::Remote ? a.Source : a.Dest;
                TDateTime l = 0, r = 0;
                // Zero means no stamp, so the pair no longer counts as agreed. A pair without a
                // record is passed over.
                if (T->FSyncFile->GetSavedTimeStamps(local, remote, l, r)) T->FSyncFile->SetSavedTimeStamps(local, remote, 0, 0);
            }
        }
    } forgetUndone{this, items, n};
    bool reconnected = false, cut = false;
    QString leftPart;  // the temporary file of an upload a cut broke off, removed once connected again
    const int count = int(std::count_if(items.begin(), items.begin() + n, [](const TSyncAction& a) { return a.Checked; }));
    int number = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const TSyncAction& a = items[i];
        if (a.Checked) {
            ++number;
            PostUnlessStopped([this, number, count] { FHost.SyncStep(number, count); });
            // A cut connection is made again once for the items after it. The shared one is the window's to
            // make again: the run goes on over an own connection then.
            if ((cut || !Connected()) && !reconnected && !Aborted()) {
                reconnected = true;
                // The cut client (the window's shared one, after all) keeps no hook of this run: the hook goes to
                // the new connection, and the shared client called the ended run's hook on its next transfer.
                SetProgressHook(nullptr);
                DropOwnConnection();
                if (!ConnectFromProfile()) {
                    for (qsizetype k = i; k < n; ++k)
                        if (items[k].Checked) {
                            FOut.Reasons[k] = FConnectError;
                            ++FOut.Failed;
                        }
                    return;
                }
                cut = false;
                SetProgressHook([this](qint64 Done, qint64 Total) { Bytes(Done, Total); });
                if (!leftPart.isEmpty()) {
                    try {
                        DeleteRemoteFile(leftPart);
                    } catch (const ERemoteAborted&) {
                        throw;
                    } catch (const Exception&) {
                        // (gone already: the client removed it itself)
                    }
                    leftPart.clear();
                }
            }
            if (cut || !Connected()) {
                FOut.Reasons[i] = QStringLiteral("Not connected.");
                ++FOut.Failed;
                continue;
            }
            bool done = false;
            FLastError.clear();
            try {
                if (a.Kind == TSyncKind::Copy) {
                    ShowFile(spCopying, a.Source);
                    FBytes.Start(a.Source);
                    if (a.Side == TSyncSide::Remote) {
                        done = SyncDownloadFile(a.Source, a.Dest);
                        // Recorded after success, not before: an early record would call the pair
                        // equal and hide the missing copy from the next scan.
                        if (done) Record(a.Dest, a.Source);
                    } else {
                        done = SyncUploadFile(a.Source, a.Dest);
                        if (done) Record(a.Source, a.Dest);
                    }
                } else {
                    ShowFile(spDeleting, a.Source);
                    done = a.Side == TSyncSide::Remote ? SyncDeleteRemote(a.Source, a.Folder) : SyncDeleteLocal(a.Source);
                }
                if (done) {
                    FOut.Results[i] = QStringLiteral("1");
                    ++(a.Kind == TSyncKind::Copy ? FOut.Copied : FOut.Deleted);
                } else {
                    FOut.Reasons[i] = FLastError;
                    ++FOut.Failed;
                }
            } catch (const ERemoteAborted& e) {
                FOut.Reasons[i] = e.Message();
                // A broken-off item is not counted as failed. When the run was aborted without
                // Terminate, the test at the end of the loop ends it.
                if (Stopped()) return;
            } catch (const Exception& e) {
                FOut.Reasons[i] = e.Message();
                ++FOut.Failed;
            }
            // A failed item on a connection that no longer answers: a cut. The rest goes on reconnected.
            if (!done && !Aborted() && !LinkAlive()) {
                // Tested after a failure, because a failed item alone does not mean a lost
                // connection, and for SFTP the test costs a server request.
                cut = true;
                // The broken connection cannot delete this file, so the name is kept until a later
                // checked item brings about the reconnection above.
                if (a.Kind == TSyncKind::Copy && a.Side == TSyncSide::Local) leftPart = RemoteUploadTempName(a.Dest);
            }
        }
        if (Aborted()) return;
    }
}

// The slash belongs to the prefix: with root "/w", "/w/a" passes, while "/wx/a" and "/w" itself do
// not.
bool TSynchronizeThread::SyncDeleteLocal(const QString& Path) {
    // Only below the local root: the scan built the path from plain names.
    if (!Path.startsWith(FOrder.LocalRoot + u'/')) return false;
    const QFileInfo fi(Path);
    // exists() looks through a link, so a broken one reads as missing; the second test lets it be
    // deleted.
    if (!fi.exists() && !fi.isSymLink()) return false;
    // A link to a folder does not count as a folder and goes to QFile::remove, which takes the
    // link and leaves its target.
    if (SyncLocalIsFolder(fi)) return QDir(Path).removeRecursively();
    return QFile::remove(Path);
}

bool TSynchronizeThread::SyncDeleteRemote(const QString& Path, bool Folder) {
    if (Path.isEmpty()) return false;
    if (Folder) return RemoveRemoteFolder(Path);
    try {
        DeleteRemoteFile(Path);
    } catch (const ERemoteAborted&) {
        throw;
    } catch (const Exception&) {
        return false;
    }
    return true;
}

// Empties the folder depth first, then removes it. An entry that cannot be deleted does not stop
// the others, but the folders above it stay, and the result is false although part of the content
// is gone.
bool TSynchronizeThread::RemoveRemoteFolder(const QString& Path) {
    QList<TRemoteEntry> entries;
    try {
        entries = List(Path);
    } catch (const ERemoteAborted&) {
        throw;
    } catch (const Exception&) {
        return false;
    }
    bool ok = true;
    // Every entry is tried; links go as links, never through them.
    for (const TRemoteEntry& e : entries) {
        if (e.Name == QLatin1String(".") || e.Name == QLatin1String("..")) continue;
        if (e.Name.isEmpty() || e.Name.contains(u'/')) {
            ok = false;
            continue;
        }
        const QString p = JoinRemotePath(Path, e.Name);
        if (SyncIsFolderEntry(e)) {
            if (!RemoveRemoteFolder(p)) ok = false;
            continue;
        }
        try {
            DeleteRemoteFile(p);
        } catch (const ERemoteAborted&) {
            throw;
        } catch (const Exception&) {
            ok = false;
        }
    }
    if (!ok) return false;
    try {
        RemoveRemoteFolderOnly(Path);
    } catch (const ERemoteAborted&) {
        throw;
    } catch (const Exception&) {
        return false;
    }
    return true;
}

// With root "/srv", the path "/srv/a/b/c.txt" makes "/srv/a" and then "/srv/a/b"; the last part is
// the file. A root of "/" becomes an empty text so that paths do not begin with two slashes. The
// root itself is not made.
void TSynchronizeThread::MakeRemoteParents(const QString& Remote) {
    const QString root = FOrder.RemoteRoot == QLatin1String("/") ? QString() : FOrder.RemoteRoot;
    if (!Remote.startsWith(root + u'/')) return;
    const QStringList parts = Remote.mid(root.size() + 1).split(u'/');
    QString folder = root;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        folder += u'/' + parts[i];
        try {
            MakeRemoteFolder(folder);
        } catch (const ERemoteAborted&) {
            throw;
        } catch (const Exception&) {
            // It may exist already; a folder that truly cannot be made fails the transfer.
        }
    }
}

// A password is looked for in the profile, then in the shared connection, and asked for last. SFTP
// with SshLogin 0 logs in with a key file and skips the question. A cancelled question returns
// false without setting FConnectError, so that run ends with no error text of its own.
bool TSynchronizeThread::ProfileRequest(TRemoteRequest& Request, QString& SshKey) {
    const QString profiles = ProfilesFilePath(FOrder.DataFolder);
    TEntry e;
    if (!QFileInfo::exists(profiles) || !LoadProfile(profiles, FOrder.Profile, e)) {
        FConnectError = QStringLiteral("The connection profile \"%1\" does not exist.").arg(FOrder.Profile);
        return false;
    }
    Request = RequestFromProfile(e, FOrder.DataFolder);
    SshKey = e.CertSSH;
    if (Request.Password.isEmpty() && FShared) Request.Password = SharedPassword();
    if (Request.Password.isEmpty() && (Request.Kind != TRemoteKind::Sftp || Request.SshLogin != 0)) {
        const QString title = Txt("FTP", "209", "Enter a password"), prompt = Txt("FTP", "210", "Password");
        struct TAnswer {
            bool Ok = false;
            QString Value;
        };
        const TAnswer a = HandOver<TAnswer>([this, title, prompt] {
            TAnswer t;
            t.Ok = FHost.AskPassword(title, prompt, t.Value);
            return t;
        }, TAnswer{});
        // A cancelled question ends the run instead of trying an empty password.
        if (!a.Ok) return false;
        Request.Password = a.Value;
    }
    return true;
}

// Called while the own SSH client connects, so the worker waits here for the user. A standing of 1
// passes without a question, a negative one is shown as a changed key, and any other is asked
// about with that flag off.
bool TSynchronizeThread::CheckHostKey(const TRemoteHostKey& Key, const QString& Host, int Port) {
    TScFileStorage keys;
    keys.Path = FOrder.DataFolder + QStringLiteral("/Data/Cert");
    const QString keyName = TScFileStorage::HostKeyName(Host, FOrder.Profile);
    const int standing = TRemoteConnection::HostKeyStanding(keys, keyName, Host, Port, Key);
    if (standing == 1) return true;
    const bool changed = standing < 0;
    struct TA {
        bool Ok = false, Store = false;
    };
    const TA a = HandOver<TA>([this, Key, changed] {
        TA o;
        o.Ok = FHost.AcceptHostKey(Key, changed, o.Store);
        return o;
    }, TA{});
    if (a.Ok && a.Store) keys.StoreHostKey(keyName, Key);
    return a.Ok;
}

bool TSynchronizeThread::AnswerPrompts(const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& P,
                                       QStringList& A, const QString& Password) {
    if (TRemoteConnection::AnswersWithoutAsking(P, Password, A)) return true;
    struct TO {
        bool Ok = false;
        QStringList A;
    };
    const TO o = HandOver<TO>([this, Name, Instruction, P] {
        TO t;
        t.Ok = FHost.AskPrompts(Name, Instruction, P, t.A);
        return t;
    }, TO{});
    A = o.A;
    return o.Ok;
}

// ---- FTP and FTPS

class TSynchronizeThreadFTP : public TSynchronizeThread {
public:
    using TSynchronizeThread::TSynchronizeThread;
    // The worker uses this class's overrides and clients, so it must have ended before they are
    // destroyed; the join in the base destructor would come too late.
    ~TSynchronizeThreadFTP() override { StopAndJoin(); }

protected:
    TFtpClient& C() { return FOwn ? *FOwn : FShared->Ftp(); }
    bool Connected() override { return (FOwn || FShared) && C().Connected(); }
    QString SharedPassword() override { return FShared ? FShared->Ftp().Request().Password : QString(); }
    bool NamesIgnoreCase() const override { return false; }

    bool ConnectFromProfile() override {
        TRemoteRequest r;
        QString key;
        if (!ProfileRequest(r, key)) return false;
        auto ftp = std::make_unique<TFtpClient>();
        const QString profile = FOrder.Profile;
        const QString trusted = HandOver<QString>([this, profile] { return FHost.TrustedFingerprint(profile); }, QString());
        ftp->OnVerifyCertificate = [trusted](const TRemoteCertInfo& Info) {
            // An empty fingerprint is refused outright, as it would otherwise equal an answer that
            // holds none.
            return !Info.Sha256Fingerprint.isEmpty() && Info.Sha256Fingerprint == trusted;
        };
        {
            std::lock_guard l(FS2);
            FOwn = std::move(ftp);
        }
        if (Stopped()) return false;
        try {
            // The request carries the client layer's time-outs, so a silent server cannot hang the run.
            FOwn->Connect(r);
            FOwn->ChangeDir(FOrder.RemoteRoot);
        } catch (const Exception& e) {
            FConnectError = e.Message();
            return false;
        }
        return true;
    }

    void DropOwnConnection() override {
        std::unique_ptr<TFtpClient> c;
        {
            std::lock_guard l(FS2);
            // Moved out under the lock and disconnected outside it, so a BreakOff from another
            // thread does not have to wait for the server.
            c = std::move(FOwn);
        }
        if (c) c->Disconnect();
    }

    // Called by the stopping thread, or by Bytes on the worker. The lock keeps the own client from
    // being dropped while Abort is called on it.
    void BreakOff() override {
        std::lock_guard l(FS2);
        if (FOwn) {
            FOwn->Abort();
        } else if (FShared && Running()) {
            // Tells EndRun that the shared client was broken off and needs a new login.
            FBrokeShared = true;
            FShared->Ftp().Abort();
        }
    }

    QList<TRemoteEntry> List(const QString& Folder) override {
        // Entered first: a server that cannot open a folder may list the folder's own entry or nothing with a
        // success reply, and a folder that cannot be entered must be an error, not an empty folder.
        if (!FStartSet) {
            FStart = C().CurrentDir();
            FStartSet = true;
        }
        C().ChangeDir(Folder);
        return C().List(QString());
    }

    void EndRun() override {
        // A stop broke off the shared client's call: the window's connection is logged in again here, beside the
        // window, instead of by the window's next look at it.
        if (FBrokeShared.exchange(false) && FShared && !FOwn && !FShared->Ftp().Request().Host.isEmpty()) {
            try {
                FShared->Ftp().Reconnect();
            } catch (const Exception&) {
            }
        }
        // The shared client goes back to the folder its panel shows.
        if (FStartSet && !FStart.isEmpty() && C().Connected() && C().CurrentDir() != FStart) {
            try {
                C().ChangeDir(FStart);
            } catch (const Exception&) {
            }
        }
        FStartSet = false;
    }

    TDateTime RemoteStamp(const QString& Path, const TRemoteEntry*) override {
        // MDTM gives seconds, a LIST line often only minutes; a server that does not answer decides nothing.
        QDateTime t;
        try {
            t = C().FileDate(Path);
        } catch (const ERemoteAborted&) {
            throw;
        } catch (const Exception&) {
            return 0;
        }
        return t.isValid() ? DateTimeUtil::FromQDateTime(t) : 0;
    }

    bool SyncDownloadFile(const QString& Remote, const QString& Local) override {
        C().SetBinary(true);
        // Stays -1 when the server does not tell the size; a transfer that ends without an error
        // then counts as whole.
        qint64 size = -1;
        try {
            size = C().Size(Remote);
        } catch (const ERemoteAborted&) {
            throw;
        } catch (const Exception&) {
        }
        const QFileInfo target(Local);
        if (!QDir().mkpath(target.absolutePath())) return false;
        // Written beside the target and renamed over it only when whole: a failure never costs the old copy.
        const QString part = LocalPartFile(Local);
        QFile::remove(part);
        bool ok = false;
        // A ResumeMax of 3 allows four tries; 0 or less allows one.
        for (int attempt = 1; attempt <= 1 + std::max(0, FOrder.ResumeMax) && !ok; ++attempt) {
            if (attempt > 1 && FAbort.load()) break;
            try {
                if (!Attempt(false, attempt)) throw EFTPError(QStringLiteral("The attempt failed."));
                // The part file is kept between tries and the last argument turns true from the
                // second on, so a retry goes on from what has arrived. The first try starts with
                // none.
                C().Get(Remote, part, attempt > 1);
                ok = size < 0 || QFileInfo(part).size() == size;
                if (!ok && FLastError.isEmpty())
                    FLastError = QStringLiteral("%1 of %2 bytes arrived; the local file is unchanged.").arg(QFileInfo(part).size()).arg(size);
            } catch (const ERemoteAborted&) {
                QFile::remove(part);
                throw;
            } catch (const Exception& e) {
                // The first failure is the one to tell (a retry on a cut connection only says it is gone).
                if (FLastError.isEmpty()) FLastError = e.Message();
                ok = false;
            }
        }
        if (!ok) {
            QFile::remove(part);
            return false;
        }
        return TakePart(part, Local);
    }

    bool SyncUploadFile(const QString& Local, const QString& Remote) override {
        C().SetBinary(true);
        const qint64 size = QFileInfo(Local).size();
        for (int attempt = 1; attempt <= 2; ++attempt) {
            if (attempt > 1 && FAbort.load()) break;
            try {
                if (!Attempt(true, attempt)) throw EFTPError(QStringLiteral("The attempt failed."));
                try {
                    // Stored first, with folders made just after a failure: a file whose folder
                    // exists costs no extra requests.
                    C().Put(Local, Remote, false);
                } catch (const ERemoteAborted&) {
                    throw;
                } catch (const Exception&) {
                    // The folder may be missing: make the folders below the root and store once more (a cut
                    // connection tells its own failure).
                    if (!C().Connected()) throw;
                    MakeRemoteParents(Remote);
                    C().Put(Local, Remote, false);
                }
                // The store returned: the whole file holds its final name on the server. A stop that comes
                // now leaves it copied (the check of its size is then not asked).
                qint64 there = -1;
                try {
                    // A failure here, a stop included, leaves -1, and the upload counts as done.
                    there = C().Size(Remote);
                } catch (const Exception&) {
                }
                if (there < 0 || there == size) {
                    FileDone(Local);
                    return true;
                }
                if (FLastError.isEmpty()) FLastError = QStringLiteral("The server holds %1 of %2 bytes.").arg(there).arg(size);
            } catch (const ERemoteAborted&) {
                throw;
            } catch (const Exception& e) {
                if (FLastError.isEmpty()) FLastError = e.Message();
                if (!C().Connected()) break;
            }
        }
        return false;
    }

    void SetProgressHook(const TRemoteProgressHook& Hook) override {
        // After DropOwnConnection there may be no client at all, and C() would then follow a null
        // pointer.
        if (FOwn || FShared) C().OnProgress = Hook;
    }
    void DeleteRemoteFile(const QString& Path) override { C().Delete(Path); }
    void MakeRemoteFolder(const QString& Path) override { C().MakeDir(Path); }
    void RemoveRemoteFolderOnly(const QString& Path) override { C().RemoveDir(Path); }

private:
    // Guards the pointer FOwn, which the worker sets and clears while another thread may be in
    // BreakOff. The worker reads it without the lock, since no other thread changes it during a
    // run.
    std::mutex FS2;
    std::unique_ptr<TFtpClient> FOwn;
    std::atomic<bool> FBrokeShared{false};
    QString FStart;
    bool FStartSet = false;
};

// ---- SFTP

class TSynchronizeThreadSFTP : public TSynchronizeThread {
public:
    using TSynchronizeThread::TSynchronizeThread;
    ~TSynchronizeThreadSFTP() override { StopAndJoin(); }

protected:
    TScSFTPClient& C() { return FOwnSftp ? *FOwnSftp : FShared->Sftp(); }
    TScSSHClient& Ssh() { return FOwnSsh ? *FOwnSsh : FShared->Ssh(); }
    bool Connected() override { return (FOwnSsh || FShared) && Ssh().Connected(); }
    QString SharedPassword() override { return FShared ? FShared->Ssh().Password : QString(); }
    // A cut SSH connection is seen only at the next request (until then libssh answers "Failure"): one is made.
    bool LinkAlive() override {
        if (!Connected()) return false;
        try {
            C().Stat(FOrder.RemoteRoot);
            return true;
        } catch (const Exception&) {
            return false;
        }
    }
    bool NamesIgnoreCase() const override { return true; }

    bool ConnectFromProfile() override {
        TRemoteRequest r;
        QString keyName;
        if (!ProfileRequest(r, keyName)) return false;
        TScFileStorage keys;
        keys.Path = FOrder.DataFolder + QStringLiteral("/Data/Cert");
        try {
            if (r.SshLogin == 0) {
                const QString key = keys.PrivateKeyFile(keyName);
                if (key.isEmpty()) throw ESSHError(QStringLiteral("Private key can not be empty"));
                r.SshPrivateKeyFile = key;
            }
            auto ssh = std::make_unique<TScSSHClient>();
            auto sftp = std::make_unique<TScSFTPClient>();
            ssh->Apply(r);
            const QString host = r.Host, pw = r.Password;
            const int port = r.Port;
            ssh->OnServerKeyValidate = [this, host, port](const TRemoteHostKey& Key) { return CheckHostKey(Key, host, port); };
            ssh->OnAuthenticationPrompt = [this, pw](const QString& N, const QString& I, const QList<TRemotePrompt>& P,
                                                     QStringList& A) { return AnswerPrompts(N, I, P, A, pw); };
            // A plain pointer, so the SSH client must outlive the SFTP one. Moving the unique_ptr
            // below does not move the object, and the pointer stays good.
            sftp->SSHClient = ssh.get();
            {
                std::lock_guard l(FS2);
                FOwnSsh = std::move(ssh);
                FOwnSftp = std::move(sftp);
            }
            if (Stopped()) return false;
            FOwnSsh->Connect();
            if (!FOwnSsh->Connected()) return false;
            FOwnSftp->Initialize();
        } catch (const Exception& e) {
            FConnectError = e.Message();
            return false;
        }
        return true;
    }

    void DropOwnConnection() override {
        std::unique_ptr<TScSSHClient> ssh;
        std::unique_ptr<TScSFTPClient> sftp;
        {
            std::lock_guard l(FS2);
            ssh = std::move(FOwnSsh);
            sftp = std::move(FOwnSftp);
        }
        if (sftp) sftp->Disconnect();
        if (ssh) ssh->Disconnect();
    }

    void BreakOff() override {
        std::lock_guard l(FS2);
        if (FOwnSsh) {
            FOwnSsh->Abort();
            if (FOwnSftp) FOwnSftp->Abort();
        } else if (FShared && Running()) {
            FShared->Sftp().Abort();
        }
    }

    QList<TRemoteEntry> List(const QString& Folder) override { return C().ReadDirectory(Folder); }

    TDateTime RemoteStamp(const QString& Path, const TRemoteEntry* Listed) override {
        // The listing's time saves a request per file in the scan. Record passes no entry and so
        // gets the present time from Stat.
        const QDateTime t = Listed && Listed->Modified.isValid() ? Listed->Modified : C().Stat(Path).Modified;
        return t.isValid() ? DateTimeUtil::FromQDateTime(t) : 0;
    }

    bool SyncDownloadFile(const QString& Remote, const QString& Local) override {
        if (!Ssh().Connected()) {
            FAbort = true;
            return false;
        }
        const QFileInfo target(Local);
        if (!QDir().mkpath(target.absolutePath())) return false;
        const QString part = LocalPartFile(Local);
        QFile::remove(part);
        try {
            if (!Attempt(false, 1)) throw ESFTPError(QStringLiteral("The attempt failed."));
            C().DownloadFile(Remote, part, 0);
            // The size is asked for after the transfer and compared with what arrived: 900 bytes
            // here against 1000 there throws.
            const TRemoteEntry st = C().Stat(Remote);
            if (QFileInfo(part).size() != st.Size) throw ESFTPError(QStringLiteral("The copy is incomplete."));
        } catch (...) {
            // Whatever the failure, the part goes and the exception travels on to ExecuteActions,
            // which takes the reason from it. Unlike the FTP download, this one makes a single
            // try.
            QFile::remove(part);
            throw;
        }
        return TakePart(part, Local);
    }

    bool SyncUploadFile(const QString& Local, const QString& Remote) override {
        MakeRemoteParents(Remote);
        const qint64 size = QFileInfo(Local).size();
        for (int attempt = 1; attempt <= 2; ++attempt) {
            if (attempt > 1) {
                if (FAbort.load()) break;
                SyncSleep(500);
            }
            try {
                if (!Attempt(true, attempt)) throw ESFTPError(QStringLiteral("The attempt failed."));
                C().UploadFile(Local, Remote, 0);
                // (the upload returned whole under its final name: a stop during the check leaves it copied)
                qint64 there = size;
                try {
                    // A stop during this request leaves the preset size, so the copy counts as
                    // done. Another failure goes to the outer handler and, on a live connection,
                    // leads to the second try.
                    there = C().Stat(Remote).Size;
                } catch (const ERemoteAborted&) {
                }
                if (there == size) {
                    FileDone(Local);
                    return true;
                }
                if (FLastError.isEmpty()) FLastError = QStringLiteral("The server's copy has another size.");
            } catch (const ERemoteAborted&) {
                throw;
            } catch (const Exception& e) {
                if (FLastError.isEmpty()) FLastError = e.Message();
                if (!Ssh().Connected()) break;
            }
        }
        return false;
    }

    void SetProgressHook(const TRemoteProgressHook& Hook) override {
        if (FOwnSftp || FShared) C().OnProgress = Hook;
    }
    void DeleteRemoteFile(const QString& Path) override { C().RemoveFile(Path); }
    void MakeRemoteFolder(const QString& Path) override {
        if (!C().Exists(Path)) C().MakeDirectory(Path);
    }
    void RemoveRemoteFolderOnly(const QString& Path) override { C().RemoveDirectory(Path); }

private:
    std::mutex FS2;
    // The order of these two matters: members are destroyed in reverse, so the SFTP client goes
    // before the SSH client it points to.
    std::unique_ptr<TScSSHClient> FOwnSsh;
    std::unique_ptr<TScSFTPClient> FOwnSftp;
};

// A shared connection decides the protocol by its own kind. Without one the profile does, where a
// Server value of 3 picks SFTP; Order.Sftp counts when the profile cannot be loaded.
std::unique_ptr<TSynchronizeThread> MakeSynchronizeThread(ISyncHost& Host, std::atomic<bool>& Abort,
                                                          TRemoteConnection* Shared, const TSyncOrder& Order) {
    bool sftp = Shared ? Shared->IsSftp() : Order.Sftp;
    if (!Shared) {
        TEntry e;
        if (LoadProfile(ProfilesFilePath(Order.DataFolder), Order.Profile, e)) sftp = e.Server == 3;
    }
    if (sftp) return std::make_unique<TSynchronizeThreadSFTP>(Host, Abort, Shared, Order);
    return std::make_unique<TSynchronizeThreadFTP>(Host, Abort, Shared, Order);
}
