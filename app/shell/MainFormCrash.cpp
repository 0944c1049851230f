// The crash area of the main window: the crash save before an end that must not lose work, the safety copies
// of the modified documents (every 15 minutes and after each pause of the user), and the restore at the next
// start or on the way back from the tray.
#include "MainForm.h"
#include "app/documents/DocumentMemo.h"

#include "CommandLine.h"
#include "CrashArea.h"
#include "DataFolder.h"
#include "TimerPool.h"
#include "app/datafolder/InstanceSlot.h"
#include "Trace.h"

#include "app/documents/PasswordDocument.h"
#include "common/MemIni.h"
#include "common/QvMRUList.h"
#include "platform/DateTime.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSessionManager>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <thread>

#include <unistd.h>

namespace MainFormCrash {

// After the last input, the pause that counts as idle, and a little more so that the test sees it as passed.
constexpr int kIdlePassDelayMs = 10500;
constexpr int kActiveRetryMs = 20000;
constexpr int kPassIntervalMs = 900000;
// Differences of the file time beyond this (days, about 6.9 s) ask whether to take the disk version.
constexpr double kTimeTolerance = 8e-5;
// How long the end after SIGTERM or SIGHUP may take once the crash copies are written.
// A desktop logout gives a program about a second after SIGTERM: the process is gone by then, counted from the
// signal (the crash copies are never cut short).
constexpr int kSignalEndLimitMs = 800;

QByteArray MarkerBytes(const QString& Line) { return QByteArray("\xEF\xBB\xBF", 3) + (Line + QStringLiteral("\r\n")).toUtf8(); }

TQvDocumentMemo* SheetMemo(TElTabSheet* Sheet) {
    if (!Sheet) return nullptr;
    for (QWidget* w : Sheet->Controls())
        if (auto* m = qobject_cast<TQvDocumentMemo*>(w)) return m;
    for (auto* m : Sheet->findChildren<TQvDocumentMemo*>())
        return m;
    return nullptr;
}

// What is cheap to know of a copy's content: edits come with user input (marked apart), these catch the rest
// (encoding, breaks, key, place, the number of lines and undo steps).
QByteArray CopyFingerprint(TQvDocumentMemo* Memo) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    const TQvUndoList* undo = Memo->UndoList();
    h.addData(QStringLiteral("|%1|%2|%3|%4|%5|%6|")
                  .arg(Memo->Lines()->CodePage())
                  .arg(Memo->UseBOM())
                  .arg(int(Memo->Lines()->SysTextType()))
                  .arg(Memo->Lines()->Count())
                  .arg(undo ? undo->Count() : -1)
                  .arg(undo ? undo->Pos() : -1)
                  .toLatin1());
    h.addData((Memo->FilePath() + u'|' + Memo->ServerPath() + u'|').toUtf8());
    h.addData(QCryptographicHash::hash(PasswordDocument::DocumentKey(Memo).toUtf8(), QCryptographicHash::Sha256));
    return h.result();
}

// The file's last write time as the editors keep it (UTC wall time as days); 0 when it cannot be read.
double FileTimeDays(const QString& Path) {
    const QDateTime t = QFileInfo(Path).lastModified().toUTC();
    if (!t.isValid()) return 0;
    return DateTimeUtil::FromQDateTime(QDateTime(t.date(), t.time()));
}

// An unedited document whose file still holds what was loaded needs no copy: the restore opens the file, as it
// does for the documents a safety pass left out. A full pass at a logout then writes only what the disk lacks
// (copying every large file held the end for seconds). A file from a server, a new one and a password
// document keep their copies.
constexpr double kSameFileTime = 1.2e-5;  // days, about a second
bool SameAsOnDisk(TQvDocumentMemo* Memo, const TCrashEntry& E) {
    if (E.Modified || !E.Remote.isEmpty() || E.Path.isEmpty() || Memo->NewDocument() ||
        !PasswordDocument::DocumentKey(Memo).isEmpty() || !QFileInfo(E.Path).isFile() || E.DateTime == 0)
        return false;
    return std::fabs(FileTimeDays(E.Path) - E.DateTime) < kSameFileTime;
}

struct TStoreSwitches {
    bool Values[7];
};

TStoreSwitches ReadSwitches(const TFileQue& Q) {
    return {{Q.StoreBookmarks, Q.StoreCursor, Q.StoreEncoding, Q.StoreFoldState, Q.StoreReadOnly, Q.StoreRightMargin,
             Q.StoreWordwrap}};
}

void WriteSwitches(TFileQue& Q, const TStoreSwitches& S) {
    Q.StoreBookmarks = S.Values[0];
    Q.StoreCursor = S.Values[1];
    Q.StoreEncoding = S.Values[2];
    Q.StoreFoldState = S.Values[3];
    Q.StoreReadOnly = S.Values[4];
    Q.StoreRightMargin = S.Values[5];
    Q.StoreWordwrap = S.Values[6];
}

const TStoreSwitches kAllOn{{true, true, true, true, true, true, true}};

}  // namespace MainFormCrash

using namespace MainFormCrash;

QString TMainForm::CrashFolderOf(int Slot) const {
    const QString temp = GetTempDir(GetUserDataFolder());
    return Slot <= 0 ? temp : temp + QStringLiteral("/Instance%1").arg(Slot);
}

QString TMainForm::CrashFolder() const { return CrashFolderOf(FInstanceSlot ? FInstanceSlot->Number() : 0); }

void TMainForm::ClearCrashFolder() const {
    if (!FInstanceSlot || FInstanceSlot->Number() <= 0) {
        ClearTempFolder(GetUserDataFolder());
        return;
    }
    QDir(CrashFolder()).removeRecursively();
}

bool TMainForm::HasAbandonedCrashFiles() const {
    if (!FInstanceSlot || !FInstanceSlot->Held()) return false;
    bool found = false;
    FInstanceSlot->ForEachAbandoned(
        [&](int Slot) {
            const QString folder = CrashFolderOf(Slot);
            return !found && (CrashArea::HasRestoreFiles(folder) || QFileInfo::exists(folder + u'/' + CrashArea::SessionFileName()));
        },
        [&](int) { found = true; });
    return found;
}

void TMainForm::SetupCrashArea() {
    FIdleClock = new TIdleClock(this);
    FIdlePassTimer = new QTimer(this);
    FIdlePassTimer->setSingleShot(true);
    FIdlePassTimer->setInterval(kIdlePassDelayMs);
    connect(FIdlePassTimer, &QTimer::timeout, this, [this] { IdlePassTimerTimer(); });
    FIdleClock->OnInput = [this] {
        if (!ClosingFlag) FIdlePassTimer->start();
    };
    FIdleClock->OnEditInput = [this](QWidget* Target) {
        for (QWidget* w = Target; w; w = w->parentWidget()) {
            if (auto* m = qobject_cast<TQvDocumentMemo*>(w)) {
                FCrashDirty.insert(m);
                return;
            }
        }
        // A command outside the editors may change any document.
        FCrashDirtyAll = true;
    };
    ElTimerPool1->SetHandler(TTimerPool::TempSave, [this] {
        if (!ClosingFlag) TempSaveTimerTimer();
    });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { QueryEndSession(); });
}

bool TMainForm::CrashPassAllowed() const {
    const bool updating = FUpdateAllDocuments || (FDocuments && FDocuments->FUpdateAllDocuments);
    // A hidden window is in the tray: its documents were closed or are kept by the crash save.
    return !updating && !isMinimized() && isVisible();
}

bool TMainForm::WriteCrashArea(bool All, bool StopOnInput) {
    if (!FDocuments || !FDocCommands) return true;
    const QString folder = CrashFolder();
    QDir().mkpath(folder);
    QSet<QString> used, keep;
    // What the area held before: the lists and the copies they name, and what this run wrote.
    QSet<QString> old(FCrashCopies.keyBegin(), FCrashCopies.keyEnd());
    for (int g = 0; g < 6; ++g) {
        const QString list = CrashArea::ListFileName(g);
        if (!QFileInfo::exists(folder + u'/' + list)) continue;
        old.insert(list);
        for (const TCrashEntry& e : CrashArea::ReadList(folder + u'/' + list)) old.insert(e.Name);
    }
    for (int g = 0; g < 6; ++g) {
        TPageControl* pc = FDocuments->GetPageControlFromIndex(g);
        QList<TCrashEntry> entries;
        QSet<QString> groupCopies;
        for (int n = 0; pc && n < pc->PageCount(); ++n) {
            if (StopOnInput && !FIdleClock->UserIdle()) {
                // The group's earlier list and copies stay as they are until a pass completes.
                ElTimerPool1->SetInterval(TTimerPool::TempSave, kActiveRetryMs);
                return false;
            }
            TElTabSheet* sheet = pc->Page(n);
            TCrashEntry e;
            if (TQvDocumentMemo* memo = SheetMemo(sheet)) {
                e.Path = memo->FilePath();
                e.Remote = memo->ServerPath();
                e.Modified = memo->Modified();
                e.DateTime = memo->Lines()->FileDateTime();
                e.Name = CrashArea::CopyName(e.Path, e.Remote, used);
                if (All) {
                    memo->SetCanSaveFileInfo(true);
                    FDocuments->FileQ().AddFiledata(memo);
                }
                if ((All && !SameAsOnDisk(memo, e)) || e.Modified) {
                    const QString copy = folder + u'/' + e.Name;
                    const QByteArray fp = CopyFingerprint(memo);
                    const bool edited = FCrashDirtyAll || FCrashDirty.contains(memo);
                    if (All || edited || FCrashCopies.value(e.Name) != fp || !QFileInfo::exists(copy)) {
                        // A failing copy is silent; its entry is still written.
                        const bool ok = CrashArea::WriteReplacing(copy, [&](const QString& Temp) {
                            return FDocCommands->MemoSaveToFile(memo, Temp, false, false, true, true, QString(), false);
                        });
                        if (ok) FCrashCopies.insert(e.Name, fp);
                        else FCrashCopies.remove(e.Name);
                        if (ok) FCrashDirty.remove(memo);
                    }
                    // An emptied or new document's copy has nothing to detect its form from.
                    e.CodePage = int(memo->Lines()->CodePage());
                    e.BOM = memo->UseBOM();
                    e.LineBreaks = int(memo->Lines()->SysTextType());
                    groupCopies.insert(e.Name);
                }
            } else if (sheet) {
                e.Path = sheet->LoadOptions.FilePath;
                e.Remote = sheet->LoadOptions.ServerPath;
                e.Name = CrashArea::CopyName(e.Path, e.Remote, used);
            }
            entries << e;
        }
        keep += groupCopies;
        if (entries.isEmpty()) continue;
        const QString name = CrashArea::ListFileName(g);
        const QByteArray bytes = CrashArea::ListBytes(entries);
        if (All || FCrashLists.value(name) != bytes || !QFileInfo::exists(folder + u'/' + name)) {
            if (CrashArea::WriteBytesReplacing(folder + u'/' + name, bytes)) FCrashLists.insert(name, bytes);
            else FCrashLists.remove(name);
        }
        keep.insert(name);
    }
    WriteProjectCrashMarker(folder);
    // The new set is complete: only now do copies and lists of documents no longer open go.
    CrashArea::RemoveStale(folder, old - keep);
    FCrashDirtyAll = false;
    FCrashDirty.clear();
    for (auto it = FCrashCopies.begin(); it != FCrashCopies.end();)
        it = keep.contains(it.key()) ? std::next(it) : FCrashCopies.erase(it);
    for (auto it = FCrashLists.begin(); it != FCrashLists.end();)
        it = keep.contains(it.key()) ? std::next(it) : FCrashLists.erase(it);
    return true;
}

void TMainForm::CrashSave(bool bUpdatingProgram, bool bOnlyModified, bool bSaveSession, bool bDebugOut,
                          bool bQueryEndSession) {
    Q_UNUSED(bOnlyModified);  // every caller saves all documents
    // 1. The crash area outlives this run.
    ClearTempOnExit = false;
    if (FDocuments) WriteSwitches(FDocuments->FileQ(), kAllOn);
    if (bUpdatingProgram) {
        if (TraceMode > 0) WriteDebugTrace(QStringLiteral(">CrashSave() - Updating the program!"), true);
    } else if (bDebugOut && !bQueryEndSession) {
        if (TraceMode > 0) {
            WriteDebugTrace(QStringLiteral(">CrashSave()"), true);
            // The call stack comes with the exception tracking; the trace keeps its heading.
            WriteDebugTrace(QStringLiteral(">Trace stack"));
        }
    } else if (bQueryEndSession) {
        if (TraceMode > 0) WriteDebugTrace(QStringLiteral(">CrashSave() - WM_QUERYENDSESSION"), true);
    }
    DebugList().append(bUpdatingProgram ? QStringLiteral("### CrashSave() - Updating the program!")
                                        : QStringLiteral("### CrashSave()"));
    struct TDone {
        bool Trace;
        ~TDone() {
            if (Trace && TraceMode > 0) WriteDebugTrace(QStringLiteral("CrashSave() - DONE!"));
            DebugList().append(QStringLiteral("CrashSave() - DONE!"));
            DebugList().append(QString());
        }
    } done{bUpdatingProgram || bDebugOut};
    const QString folder = CrashFolder();
    QDir().mkpath(folder);
    if (bUpdatingProgram) {
        CrashArea::WriteBytesReplacing(folder + u'/' + CrashArea::UpdatedFileName(), MarkerBytes(QString::number(BuildNumber)));
    } else if (bSaveSession) {
        CrashArea::WriteBytesReplacing(folder + u'/' + CrashArea::SessionFileName(),
                                       MarkerBytes(CrashArea::DateTimeText(DateTimeUtil::Now())));
    } else if (SettingsIni) {
        SettingsIni->WriteBool(QStringLiteral("Window"), QStringLiteral("Maximized"), false);
        SettingsIni->WriteBool(QStringLiteral("Window"), QStringLiteral("Minimized"), false);
    }
    WriteCrashArea(true, false);
    if (FDocuments) FDocuments->FileQ().SaveFile();
    if (bQueryEndSession)
        CrashArea::WriteBytesReplacing(folder + u'/' + CrashArea::QueryEndSessionFileName(), MarkerBytes(QStringLiteral("1")));
}

void TMainForm::TempSaveTimerTimer() {
    if (!FIdleClock->UserIdle()) {
        ElTimerPool1->SetInterval(TTimerPool::TempSave, kActiveRetryMs);
        return;
    }
    if (ProgramClosing()) return;
    if (CrashPassAllowed()) {
        FTempSavingFiles = true;
        if (!WriteCrashArea(false, true)) return;
        FTempSavingFiles = false;
    }
    ElTimerPool1->SetInterval(TTimerPool::TempSave, kPassIntervalMs);
}

void TMainForm::IdlePassTimerTimer() {
    if (ProgramClosing() || !FIdleClock) return;
    const qint64 idle = FIdleClock->IdleMs();
    if (idle < kIdlePassDelayMs - 500) {
        FIdlePassTimer->start(int(kIdlePassDelayMs - idle));
        return;
    }
    if (!CrashPassAllowed()) return;
    FTempSavingFiles = true;
    if (WriteCrashArea(false, true)) FTempSavingFiles = false;
}

bool TMainForm::SessionCloseForHide() {
    if (!FExitSaveSession && SettingsIni)
        FExitSaveSession = SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("CloseAndSaveSession"), false);
    if (FExitSaveSession) CrashSave(false, false, true, true, false);
    if (!FDocCommands) return true;
    // Documents kept in the crash area close without their save questions.
    const bool oldNoQuestions = FDocCommands->ExitSaveSession;
    FDocCommands->ExitSaveSession = FExitSaveSession;
    const bool closed = FDocCommands->CloseAllDocumentTabs(false, false, true);
    FDocCommands->ExitSaveSession = oldNoQuestions;
    return closed;
}

bool TMainForm::RestoreSessionAfterHide() {
    if (!FExitSaveSession) return false;
    RestoreCrashFiles(true);
    FExitSaveSession = false;
    return true;
}

void TMainForm::QueryEndSession(bool Close) {
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral(">WM_QueryEndSession()"), true);
    DebugList().append(QStringLiteral("### WM_QueryEndSession()"));
    ::SessionEnding = true;
    FSessionEnded = true;
    ExitPrepared = false;
    TraceBoth(QStringLiteral("WM_QueryEndSession() - CrashSave_ and close!"),
              QStringLiteral("WM_QueryEndSession() - CrashSave and close!"));
    const bool session =
        SettingsIni && SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("CloseAndSaveSession"), false);
    try {
        ClearCrashFolder();
    } catch (...) {
    }
    FCrashCopies.clear();
    FCrashLists.clear();
    CrashSave(false, false, session, true, true);
    if (FDocCommands) FDocCommands->SessionEnding = true;
    TraceBoth(QStringLiteral("WM_QueryEndSession() - Done!"), QStringLiteral("WM_QueryEndSession() - DONE!"));
    DebugList().append(QString());
    if (Close) close();
}

void TMainForm::EndOnTerminateSignal() {
    if (FEndingOnSignal) return;
    FEndingOnSignal = true;
    TraceBoth(QStringLiteral("EndOnTerminateSignal() - Crash save and end!"),
              QStringLiteral("EndOnTerminateSignal() - Crash save and end!"));
    // A question, dialog or menu may be waiting in an event loop of its own (the close's save question among
    // them): a close from inside it would take the documents away under the code that waits. The copies are
    // written, and every event loop ends instead; a question returns unanswered, which saves nothing.
    const bool nested = ClosingFlag || QThread::currentThread()->loopLevel() > 1;
    const auto signalled = std::chrono::steady_clock::now();
    QueryEndSession(false);
    // The recent lists go in with the copies: the close writes them late, after the toolbars and the layout, and on
    // a loaded machine it runs past the limit below, so that the documents opened since the last write of the
    // lists were missing from them. (After a restart or an import the files on disk are the new ones.)
    if (!FRestartApplication && !::RestartInProgress && !(FHelper && FHelper->FSettingsImported))
        for (TQvMRUList* l : {FMRU.get(), FMRUClosed.get(), FMRUProject.get(), FMRUScript.get()}) {
            try {
                if (l && l->Unsaved()) l->SaveList();
            } catch (...) {
            }
        }
    // From here on nothing is lost by cutting the end short (the copies went in by write and rename): whatever
    // the end still meets, the process is gone soon after, so that a logout or shutdown never waits on it. The
    // entry ends the process as soon as the close is done (no teardown of the objects after it).
    std::thread([signalled] {
        std::this_thread::sleep_until(signalled + std::chrono::milliseconds(kSignalEndLimitMs));
        ::_exit(0);
    }).detach();
    if (nested) QCoreApplication::exit(0);
    else close();
}

void TMainForm::ShowCrashGroup(int Group) {
    if (!FDocuments || FDocuments->IsDocumentViewVisible(Group)) return;
    // Documents restored into a hidden group would be out of the user's sight.
    switch (Group) {
    case 1: ShowDocumentTabGroups(-1, FDocuments->IsDocumentViewVisible(4) ? 2 : 1, -1); break;
    case 2: ShowDocumentTabGroups(-1, -1, FDocuments->IsDocumentViewVisible(5) ? 2 : 1); break;
    case 3: ShowDocumentTabGroups(2, -1, -1); break;
    case 4: ShowDocumentTabGroups(-1, 2, -1); break;
    case 5: ShowDocumentTabGroups(-1, -1, 2); break;
    default: break;
    }
}

int TMainForm::CrashPrompt(const QString& Text, int Buttons) {
    if (FDocCommands && FDocCommands->Prompt) return FDocCommands->Prompt(QString(), Text, Buttons);
    return Confirm(Text) ? mrYes : mrNo;
}

void TMainForm::KeepCrashDocumentsRecent(const QString& Folder) {
    // A killed program wrote its recent lists last at an earlier close: the documents of the crash area go into
    // the list of opened files whatever the restore's answers, as if they were opened again in their tab order.
    if (!FMRU) return;
    QStringList added;
    for (int g = 0; g < 6; ++g) {
        const QString list = Folder + u'/' + CrashArea::ListFileName(g);
        if (!QFileInfo::exists(list)) continue;
        for (const TCrashEntry& e : CrashArea::ReadList(list)) {
            const QString entry = !e.Path.isEmpty() && QFileInfo(e.Path).isFile() ? e.Path : e.Remote;
            if (!entry.isEmpty()) added << entry;
        }
    }
    if (added.isEmpty()) return;
    FMRU->Strings();  // read the list file first, if it was not yet
    for (const QString& entry : added) FMRU->AddFile(entry);
    FMRU->SaveList();
}

void TMainForm::RestoreCrashFiles(bool Ask) {
    int answer = 0;
    RestoreCrashFolder(CrashFolder(), Ask, answer);
    // The crash folders of instances that ended without closing (two windows killed together, a /MULTI window
    // among them): each one's documents come back here, each folder locked while it is read, so that two
    // starts never restore the same one; a folder whose instance still runs is never touched.
    if (!FInstanceSlot || !FInstanceSlot->Held() || !FDocuments) return;
    FInstanceSlot->ForEachAbandoned(
        [this](int Slot) {
            const QString folder = CrashFolderOf(Slot);
            return CrashArea::HasRestoreFiles(folder) || QFileInfo::exists(folder + u'/' + CrashArea::SessionFileName());
        },
        [&](int Slot) {
            TraceStep(QStringLiteral("RestoreCrashFiles() - Ended instance! Slot=") + QString::number(Slot));
            const QString folder = CrashFolderOf(Slot);
            RestoreCrashFolder(folder, Ask, answer);
            // Slot 0's folder is the data folder's temporary folder, which stays.
            if (Slot > 0) QDir(folder).removeRecursively();
        });
}

void TMainForm::RestoreCrashFolder(const QString& folder, bool Ask, int& Answer) {
    auto exists = [&](const QString& Name) { return QFileInfo::exists(folder + u'/' + Name); };
    if (!FDocuments || (!CrashArea::HasRestoreFiles(folder) && !exists(CrashArea::SessionFileName()))) return;
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral(">RestoreCrashFiles()"), true);
    DebugList().append(QStringLiteral("### RestoreCrashFiles()"));
    // Until the restore ends the open documents are not the complete set: the file-status pass writes no list.
    struct TRestoringMark {
        bool& Flag;
        const bool Was;
        explicit TRestoringMark(bool& F) : Flag(F), Was(F) { Flag = true; }
        ~TRestoringMark() { Flag = Was; }
    } restoring(FRestoringCrashFiles);
    auto openPages = [this] {
        int n = 0;
        for (int g = 0; g < 6; ++g) n += FDocuments->GetPageControlFromIndex(g)->PageCount();
        return n;
    };
    const int pagesBefore = openPages();
    KeepCrashDocumentsRecent(folder);
    TFileQue& q = FDocuments->FileQ();
    const TStoreSwitches before = ReadSwitches(q);
    WriteSwitches(q, kAllOn);
    FDocuments->FCrashOpen = true;
    auto finish = [&] {
        FDocuments->FCrashOpen = false;
        // A pass armed while the documents came back would write a partial set, or an empty one when none came
        // back; it runs again only for restored documents.
        if (ElTimerPool1 && !restoring.Was) {
            ElTimerPool1->SetEnabled(TTimerPool::FileStatus, false);
            if (openPages() > pagesBefore) ElTimerPool1->SetEnabled(TTimerPool::FileStatus, true);
        }
        WriteSwitches(q, before);
        try {
            if (folder == CrashFolder()) ClearCrashFolder();
            else if (folder == CrashFolderOf(0)) ClearTempFolder(GetUserDataFolder());
            else QDir(folder).removeRecursively();
        } catch (...) {
        }
        FCrashCopies.clear();
        FCrashLists.clear();
        TraceBoth(QStringLiteral("RestoreCrashFiles() - Done!"), QStringLiteral("RestoreCrashFiles() - DONE!"));
        DebugList().append(QString());
    };
    const bool updated = exists(CrashArea::UpdatedFileName());
    const bool session = !updated && exists(CrashArea::SessionFileName());
    const bool endSession = exists(CrashArea::QueryEndSessionFileName());
    bool older = false;
    if (updated) {
        QFile f(folder + u'/' + CrashArea::UpdatedFileName());
        QByteArray line = f.open(QIODevice::ReadOnly) ? f.readLine() : QByteArray();
        if (line.startsWith("\xEF\xBB\xBF")) line.remove(0, 3);
        older = line.trimmed().toInt() < BuildNumber;
        Ask = true;
    } else if (session) {
        Ask = true;
    } else if (Ask && !endSession && !exists(CrashArea::ElevatedFileName()) && SettingsIni &&
               SettingsIni->ReadBool(QStringLiteral("Window"), QStringLiteral("ShowCrashOpenDialog"), true)) {
        // One question for all the folders of a start (two windows that went down together).
        const int answer = Answer ? Answer
                                  : CrashPrompt(LanguageText(QStringLiteral("Messages"), QStringLiteral("134"),
                                                             QStringLiteral("The program was not closed properly the last "
                                                                            "time. Do you want to open the documents that "
                                                                            "were open then?")),
                                                pbYes | pbNo | pbYesToAll);
        Answer = answer;
        if (answer == mrYesToAll) {
            SettingsIni->WriteBool(QStringLiteral("Window"), QStringLiteral("ShowCrashOpenDialog"), false);
        } else if (answer != mrYes) {
            finish();
            return;
        }
    }
    // /NOREOPEN: the last documents stay closed; only those with unsaved edits come back, so that no edit is lost.
    const bool editedOnly = HasNoReopenSwitch(FArguments);
    for (int g = 0; g < 6; ++g) {
        const QString list = folder + u'/' + CrashArea::ListFileName(g);
        if (!QFileInfo::exists(list)) continue;
        ShowCrashGroup(g);
        FDocuments->SetActiveDocumentView(g);
        TPageControl* pc = FDocuments->GetPageControlFromIndex(g);
        if (Ask) {
            FDocuments->FUpdateAllDocuments = true;
            pc->BeginUpdate();
        }
        for (TCrashEntry e : CrashArea::ReadList(list)) {
            if (editedOnly && !e.Modified) continue;
            // A copy name never leaves the crash area.
            if (e.Name.contains(u'/') || e.Name == QLatin1String("..")) e.Name.clear();
            const QString copy = folder + u'/' + e.Name;
            const bool delay = FDocuments->FDelayTabLoad;
            FDocuments->FDelayTabLoad = false;
            auto load = [&](const QString& File, const QString& NewPath, int CodePage = 50001) {
                const int count = pc->PageCount();
                FDocuments->LoadFile(File, CodePage, false, false, true, -1, -1, false, false, false, QString(), true, true,
                                     NewPath, nullptr, false);
                return pc->PageCount() > count ? SheetMemo(pc->ActivePage()) : nullptr;
            };
            if (!e.Name.isEmpty() && QFileInfo(copy).isFile()) {
                bool useDisk = false;
                if (!e.Path.isEmpty() && QFileInfo::exists(e.Path)) {
                    const double fileTime = FileTimeDays(e.Path);
                    if (e.DateTime == 0) e.DateTime = fileTime;
                    if (std::fabs(e.DateTime - fileTime) > kTimeTolerance) {
                        const QString text = QFileInfo(e.Path).fileName() + QStringLiteral("\r\n\r\n") +
                                             LanguageText(QStringLiteral("Messages"), QStringLiteral("151"),
                                                          QStringLiteral("The file was changed on disk after its safety "
                                                                         "copy was made. Open the file from the disk?"));
                        if (CrashPrompt(text, pbYes | pbNo) == mrYes) useDisk = true;
                        else e.DateTime = fileTime;
                    }
                }
                if (useDisk) {
                    if (TQvDocumentMemo* m = load(e.Path, QString())) m->SetServerPath(e.Remote);
                } else if (TQvDocumentMemo* m = load(copy, e.Path, e.CodePage > 0 ? e.CodePage : 50001)) {
                    if (e.CodePage > 0) {
                        // The copy was written in the document's form; the list says which (an empty copy cannot).
                        m->Lines()->SetCodePage(std::uint32_t(e.CodePage));
                        m->SetUseBOM(e.BOM);
                        m->Lines()->SetSysTextTypeValue(TSysTextType(e.LineBreaks));
                    }
                    if (!e.Path.isEmpty() || !e.Remote.isEmpty()) {
                        const bool onDisk = QFileInfo::exists(e.Path);
                        if (!onDisk && !e.Remote.isEmpty()) m->SetLoadedFromServer(true);
                        m->SetFilePath(e.Path);
                        m->SetServerPath(e.Remote);
                        // A new document keeps asking for its name when saved.
                        if (!onDisk && e.Remote.isEmpty() && !e.Path.contains(u'/')) m->SetNewDocument(true);
                        m->Lines()->SetFileDateTime(e.DateTime);
                        if (e.Modified) m->ClearAndSetModified(false, false);
                        // The document's own name; the copy's name may carry the digest that sets it apart.
                        const int at = pc->indexOf(TDocuments::SheetOf(m));
                        const QString caption = QFileInfo(e.Path.isEmpty() ? e.Remote.section(u'|', -1) : e.Path).fileName();
                        if (at >= 0 && !caption.isEmpty()) pc->setTabText(at, QString(caption).replace(u'&', QStringLiteral("&&")));
                    }
                }
            } else if (!e.Path.isEmpty() && QFileInfo::exists(e.Path)) {
                if (TQvDocumentMemo* m = load(e.Path, QString())) {
                    m->SetFilePath(e.Path);
                    m->SetServerPath(e.Remote);
                }
            }
            FDocuments->FDelayTabLoad = delay;
        }
        if (Ask) {
            FDocuments->FUpdateAllDocuments = false;
            pc->EndUpdate();
            FDocuments->PageControlChanged(nullptr, nullptr, false);
        }
    }
    if (exists(CrashArea::ProjectFileName()) && !QCoreApplication::arguments().join(u' ').contains(QStringLiteral(".qvproj"))) {
        QFile f(folder + u'/' + CrashArea::ProjectFileName());
        QByteArray line = f.open(QIODevice::ReadOnly) ? f.readLine() : QByteArray();
        if (line.startsWith("\xEF\xBB\xBF")) line.remove(0, 3);
        const QString project = QString::fromUtf8(line).trimmed();
        if (!project.isEmpty() && QFileInfo::exists(project)) LoadProjectFile(project);
    }
    if (updated) FUpdateMessage = older ? 1 : 2;
    finish();
}
