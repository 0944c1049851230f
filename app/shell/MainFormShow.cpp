// The main window's first show, the hand-over of second instances, the start-up timer and the close.
#include "MainForm.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/FirstPaintTrace.h"

#include "CrashArea.h"
#include "app/datafolder/InstanceSlot.h"
#include "platform/StallNote.h"
#include "DataFolder.h"
#include "TimerPool.h"
#include "Trace.h"

#include "common/MemIni.h"
#include "common/QvMRUList.h"
#include "common/cmpRunOnce.h"
#include "platform/AnsiCodePage.h"
#include "platform/IniText.h"
#include "platform/ScreenFit.h"
#include "platform/SessionChannel.h"

#include <QCloseEvent>
#include <QDir>
#include <QLockFile>
#include <QFileInfo>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <QGuiApplication>
#include <QInputMethod>

void TMainForm::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    if (!Event->spontaneous() && !FShowing) FormShow();
}

void TMainForm::ShowDocumentTabGroups(int Area1, int Area2, int Area3) {
    if (!FDocuments) return;
    // Synchronised scrolling needs both of its documents in view: it ends with a change of layout.
    if (TQvAction* sync = FindAction(QStringLiteral("SynchronizeScrollAction")); sync && sync->isChecked()) FActionList->Execute(sync);
    FDocuments->ShowDocumentTabGroups(Area1, Area2, Area3, false);
    TraceTabGroups();
}

int TMainForm::VisibleTabGroups() const { return FDocuments ? FDocuments->Panels()->VisibleTabGroups() : 1; }

void TMainForm::SetRecentAndSpellMenusLanguage() {
    if (!FHelper) return;
    const QString clear = FHelper->ReadText(QStringLiteral("Misc"), QStringLiteral("130"), QStringLiteral("Clear list"));
    for (TQvMRUList* list : {FMRU.get(), FMRUClosed.get(), FMRUScript.get(), FMRUProject.get()})
        if (list) list->SetClearMenuString(clear);
    FillDictionaryMenu();
}

void TMainForm::LoadRecentLists() {
    const QString data = GetUserDataFolder();
    const bool removeInvalid = SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("RemoveInvalidMRU"), false);
    struct Entry {
        TQvMRUList* List;
        QString File;
        bool Load;
    };
    const Entry lists[] = {{FMRU.get(), QvMRUFiles::Opened(), true},
                           {FMRUClosed.get(), QvMRUFiles::Closed(), true},
                           {FMRUScript.get(), QvMRUFiles::Scripts(), false},
                           {FMRUProject.get(), QvMRUFiles::Projects(), false}};
    for (const Entry& e : lists) {
        if (e.List == FMRUScript.get()) TraceStep(QStringLiteral("FormShow() - Load MRU info!"));
        try {
            e.List->SetClearMenuString(FHelper->ReadText(QStringLiteral("Misc"), QStringLiteral("130"),
                                                         QStringLiteral("Clear list")));
            if (e.Load) e.List->SetRemoveInvalid(removeInvalid);
            const QString path = data + e.File;
            const bool missing = !QFileInfo::exists(path);
            e.List->SetFilename(path);  // reads the file when there is one
            // A missing list is made on the writer thread: its flush would hold the window being shown.
            if (missing) e.List->QueueSaveList();
            e.List->RefreshList();
        } catch (...) {
        }
    }
}

void TMainForm::SaveRecentLists() {
    for (TQvMRUList* l : {FMRU.get(), FMRUClosed.get(), FMRUProject.get(), FMRUScript.get()}) {
        try {
            if (l && !l->Filename().isEmpty()) l->SaveList();
        } catch (...) {
        }
    }
}

void TMainForm::FormShow() {
    // 1.
    TraceStep(QStringLiteral(">FormShow()"), true);
    ActionTraceListAdd(QStringLiteral("FormShow()"), QString());
    DebugList().append(QStringLiteral("### FormShow()"));
    UpdateKeyboardCodePage();
    // 2. Elevation does not apply: the copy-data channel is private to the user.
    // 3. - 4. Register the window with the single-instance guard.
    const std::uint64_t handle = WindowHandle();
    if (RunOnce && !SessionEnding) {
        if (!RunOnce->UpdateHandle(handle, FWndHandle) && FWndHandle == 0) {
            RunOnce->AddHandle(handle);
            TraceStep(QStringLiteral("FormShow() - Add window handle FWndHandle=") + QString::number(FWndHandle));
        }
    }
    setAcceptDrops(true);
    FWndHandle = handle;
    // 5.
    if (FHelper && FHelper->FFormVisible) return;
    // The window is mapped and named before its first paint, which on a loaded machine comes well after this
    // show: a test that compares the window's pixels (the toolbar of one start with the next) waits for this line.
    // Watched from here, before anything below can let the events in.
    if (TraceMode > 0)
        new TFirstPaintTrace(this, [] { WriteDebugTrace(QStringLiteral("FormShow() - Painted!")); }, {ToolBar, menuBar()});
    const QString data = GetUserDataFolder();
    // 7. Crash markers.
    // Any of the six tab-group lists counts: documents kept only in groups 2 to 5 are offered as well. Each
    // instance on the data folder (a second one with /MULTI) holds a slot of its own and keeps its crash copies
    // in that slot's folder; a slot whose process is gone (killed, or the machine went down) is free, and what
    // its folder holds is restored: this instance's own slot, and every other slot no living process holds.
    if (!FInstanceSlot) {
        if (FInstanceSlotClaim.valid()) {
            TStallNote note("instance slot claim");
            FInstanceSlot = FInstanceSlotClaim.get();
        } else {
            FInstanceSlot = std::make_unique<TInstanceSlot>(data + QStringLiteral("/Data/running"));
            FInstanceSlot->Claim();
        }
        if (!FInstanceSlot->Held()) TraceStep(QStringLiteral("FormShow() - No instance slot on this data folder!"));
        else if (FInstanceSlot->Number() > 0)
            TraceStep(QStringLiteral("FormShow() - Another instance runs on this data folder! Slot=") +
                      QString::number(FInstanceSlot->Number()));
    }
    const bool crashed = FInstanceSlot->Held() &&
                         (CrashArea::HasRestoreFiles(CrashFolder()) || HasAbandonedCrashFiles());
    if (crashed) TraceStep(QStringLiteral("FormShow() - Crash files exists!"));
    // 8.
    FRunAsAdmin = IsRunAsAdmin();
    SetCaption(windowTitle());
    const bool silent = !FArguments.isEmpty() && BeginsWithSwitch(FArguments.first(), QStringLiteral("/SILENT"));
    FKeyboardCodePage = AnsiCodePage::SystemAnsiCodePage();
    // 9.
    if (ClosingFlag) return;
    if (!FHelper) FHelper = new TMainFormHelper(this);
    if (FHelper->FFormVisible) return;
    // 10. - 12.
    FMaximized = false;
    if (SettingsIni->ReadBool(QStringLiteral("Window"), QStringLiteral("Minimized"), false)) showMinimized();
    FHelper->FHeight = height();
    TraceStep(QStringLiteral("FormShow() - Set window state!"));
    // 14. Tab groups.
    if (SettingsIni->ReadBool(QStringLiteral("Window"), QStringLiteral("SaveTabLayout"), false)) {
        auto group = [](int n) { return SettingsIni->ReadBool(QStringLiteral("Window"), QStringLiteral("TabGroup%1").arg(n), false); };
        ShowDocumentTabGroups(group(3) ? 2 : 1, -1, -1);
        ShowDocumentTabGroups(-1, group(4) ? 2 : group(1) ? 1 : 0, -1);
        ShowDocumentTabGroups(-1, -1, group(5) ? 2 : group(2) ? 1 : 0);
    } else {
        ShowDocumentTabGroups(1, 0, 0);
    }
    // 15.
    FMarkdownExtensions = SettingsIni->ReadString(QStringLiteral("Customize"), QStringLiteral("MarkdownExt"),
                                                  QStringLiteral(".markdown;.mdown;.md;.mkdn;")) + u';';
    // 16. - 19.
    TraceStep(QStringLiteral("FormShow() - Docksite and misc options!"));
    FHelper->PMarginLeft = 100;
    FHelper->SetAlignEditorToolbar(SettingsIni->ReadInteger(QStringLiteral("Window"), QStringLiteral("LeftEditorToolbarAlign"), aleLeft));
    OpenDockSiteFile();
    // 20. - 21.
    LoadRecentLists();
    FHelper->FFormVisible = true;
    // 23.
    TraceStep(QStringLiteral("FormShow() - Customize UI, syntax menus, combos and toolbars!"));
    // 24. - 25. The dictionary menu and the dictionary chosen last (or the one of the user's language), once the
    // document is on screen.
    RestoreDictionaryWhenShown();
    // 26. - 27.
    QDir().mkpath(GetTempDir(data));
    TraceStep(QStringLiteral("FormShow() - Create script objects!"));
    DebugList().append(QStringLiteral("FormShow() - Create script objects!"));
    CreateScriptObjects();
    // 28.
    CloseSplashScreen();
    // 29. The find bar as it was left: 3 in files, 1 find only, 2 with replace, 0 closed.
    const int findBar = SettingsIni->ReadInteger(QStringLiteral("Customize"), QStringLiteral("FindReplaceBar"), 0);
    if (findBar > 2)
        OpenSearchForm(true, false, false, false, false);
    else if (findBar == 1 || findBar == 2)
        OpenSearchForm(false, findBar == 1, false, false, false);
    // 30.
    setGeometry(FWindata.Normal);
    KeepFrameInsideScreen(20);
    if (SettingsIni->ReadBool(QStringLiteral("Window"), QStringLiteral("Maximized"), false)) {
        showMaximized();
        FMaximized = true;
    }
    // 31.
    if (!silent) {
        if (!CheckNoReopenSwitch() &&
            SettingsIni->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("ReopenLastDoc"), false) && !crashed) {
            ReopenLastFiles();
            TraceStep(QStringLiteral("FormShow() - Open last opened files!"));
        }
        const TPageControl* active = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
        if (FArguments.isEmpty() && SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("BlankAtStartup"), false) &&
            active && active->PageCount() == 0) {
            ShowBlankStartDocuments(false);
            TraceStep(QStringLiteral("FormShow() - Display a blank document!"));
        }
    }
    if (!FSettingsNotice.Path.isEmpty()) QTimer::singleShot(0, this, [this] { SaySettingsNotice(); });
    // 32. The command line.
    TCommandLineResult pass;
    try {
        pass = ProcessCommandLine(FArguments, crashed, *this);
    } catch (...) {
    }
    FLine = pass.Line;
    if (!pass.Compare) PutCaretAndFocus();
    TraceStep(QStringLiteral("FormShow() - Parameters processed!"));
    if (FArguments.isEmpty() && crashed) {
        TraceStep(QStringLiteral("FormShow() - Previous instance crashed!"));
        RestoreCrashFiles(true);
    }
    // 34.
    TraceStep(QStringLiteral("FormShow() - Create panels!"));
    // 38. The settings backup of every start.
    BackupSettingsFile(data);
    // The input language's change sets the keyboard's code page again.
    if (QInputMethod* im = QGuiApplication::inputMethod())
        connect(im, &QInputMethod::localeChanged, this, &TMainForm::UpdateKeyboardCodePage, Qt::UniqueConnection);
    // The monitor's dots per inch follow the window from screen to screen.
    if (windowHandle()) {
        FScreen = windowHandle()->screen();
        connect(windowHandle(), &QWindow::screenChanged, this, &TMainForm::ScreenChanged, Qt::UniqueConnection);
    }
    // 42. The start-up timer.
    ElTimerPool1->SetEnabled(TTimerPool::Startup, true);
    // 43.
    if (pass.Compare) {
        CompareTwoFiles(pass.CompareLeft, pass.CompareRight);
        // Hand-overs that came before this show would wait for the next one, which may never come.
        if (!FParamStrings.isEmpty()) LoadStoredParamStrings(false);
    }
    // The script action "Run at startup" and the active extensions.
    RunScriptAction(1);
    RunExtensions();
    // 44.
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral("FormShow() - DONE! The program is now running"));
    DebugList().append(QStringLiteral("FormShow() - DONE! The program is now running!"));
    DebugList().append(QString());
}

void TMainForm::LoadStoredParamStrings(bool Lock) {
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral(">LoadStoredParamStrings()"), true);
    DebugList().append(QStringLiteral("### LoadStoredParamStrings()"));
    try {
        if (!isVisible() || isMinimized()) {
            if (!isMinimized()) {
                // A hidden window comes back without its first-show work; a minimized one stays minimized.
                TraceStep(QStringLiteral("LoadStoredParamStrings() - Form not visible or minimized!"));
                FShowing = true;
                show();
                FShowing = false;
            }
            // The tray icon comes with the window chrome.
        }
    } catch (...) {
        FShowing = false;
    }
    if (Lock) BeginUpdateAll();
    else FUpdateAllDocuments = true;
    TPageControl* pc = FDocuments ? FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView()) : nullptr;
    if (pc) pc->BeginUpdate();
    FLine = 0;
    const QString text = FParamStrings;
    FParamStrings.clear();
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral("LoadStoredParamStrings() - ") + text);
    ActionTraceListAdd(QStringLiteral("LoadStoredParamStrings()"), QString());
    DebugList().append(QStringLiteral("LoadStoredParamStrings() - ") + text);
    try {
        FLine = ProcessHandOverText(text, *this);
    } catch (...) {
    }
    if (Lock) {
        EndUpdateAll();
    } else {
        FUpdateAllDocuments = false;
    }
    if (pc) pc->EndUpdate();
    if (FDocuments && !Lock) FDocuments->PageControlChanged(nullptr, nullptr, false);
    FParamStrings.clear();
    PutCaretAndFocus();
    TraceBoth(QStringLiteral("LoadStoredParamStrings() - Done!"), QStringLiteral("LoadStoredParamStrings() - DONE!"));
    DebugList().append(QString());
}

void TMainForm::PutCaretAndFocus() {
    try {
        // The editor page is the only page of the main page control so far.
        TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
        if (memo && memo->isVisible()) {
            if (FLine > 0) memo->SetTextCursor(0, FLine - 1, true);
            memo->setFocus();
        }
    } catch (...) {
    }
}

bool TMainForm::CloseDocument(const QString& FileName) {
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(FileName));
    FOpenedFiles.removeAll(path);
    if (!FDocuments || !FDocCommands) return false;
    int page = -1, group = -1;
    TQvDocumentMemo* memo = FDocuments->FindDocMemo(path, page, group, true, false);
    TPageControl* pc = page >= 0 ? FDocuments->GetPageControlFromIndex(group) : nullptr;
    if (!pc || page >= pc->count()) return false;
    pc->setCurrentIndex(page);
    FDocuments->SetActiveDocumentView(group);
    return FDocCommands->ClosePage(nullptr, pc->widget(page), memo);
}

void TMainForm::SetDefaultSavePath(const QString& Folder) { FDefaultSavePath = Folder; }

void TMainForm::BeginUpdateAll() {
    FUpdateAllDocuments = true;
    if (FDocuments) FDocuments->FUpdateAllDocuments = true;
    setUpdatesEnabled(false);
}

void TMainForm::EndUpdateAll() {
    FUpdateAllDocuments = false;
    if (FDocuments) {
        FDocuments->FUpdateAllDocuments = false;
        // The refresh the bulk operation held back runs once now.
        FDocuments->PageControlChanged(nullptr, nullptr, false);
    }
    setUpdatesEnabled(true);
}

void TMainForm::CompareTwoFiles(const QString& Left, const QString& Right) {
    if (!QFileInfo::exists(Left) || !QFileInfo::exists(Right) || Left == Right || !FDocuments) return;
    // The first file into the active group, the second into the next one (shown when hidden), then compared. A
    // file open already is activated where it is: its tab moves over to the group it belongs to.
    const int active = FDocuments->ActiveDocumentView();
    auto openIn = [&](const QString& File, int Group) {
        FDocuments->SetActiveDocumentView(Group);
        ProcessParam(File, 50001, false, false, false, false, false);
        const int at = FDocuments->ActiveDocumentView();
        if (at != Group) FDocuments->MoveDocumentTabsTo(at, Group, true);
        FDocuments->SetActiveDocumentView(Group);
    };
    openIn(Left, active);
    const int next = FDocuments->GetNextPageControlFrom(active)->Tag();
    if (!FDocuments->IsDocumentViewVisible(next))
        ShowDocumentTabGroups(-1, next == 1 ? 1 : next == 4 ? 2 : -1, next == 2 ? 1 : next == 5 ? 2 : -1);
    openIn(Right, next);
    // Right moved out of the first group may have left another page active there.
    openIn(Left, active);
    FDocuments->PageControlChanged(nullptr, nullptr, false);
    CompareDocumentsActionExecute();
}

void TMainForm::ParamsTimerTimer() {
    ElTimerPool1->SetEnabled(TTimerPool::Params, false);
    ActionTraceListAdd(QStringLiteral("ParamsTimer()"), QString());
    LoadStoredParamStrings(true);
}

void TMainForm::KeepFrameInsideScreen(int Tries) {
    if (ProgramClosing() || !isVisible() || isMaximized() || isFullScreen() || isMinimized() || !windowHandle()) return;
    const QMargins margins = windowHandle()->frameMargins();
    if (margins.isNull()) {
        // No frame yet (or none at all, without a window manager): the restored rectangle is inside already.
        if (Tries > 0) QTimer::singleShot(50, this, [this, Tries] { KeepFrameInsideScreen(Tries - 1); });
        return;
    }
    const QRect frame = geometry().marginsAdded(margins);
    const QRect kept = ScreenFit::KeptInside(frame, ScreenFit::AvailableAt(frame.center()));
    if (kept != frame) setGeometry(kept.marginsRemoved(margins));
}

void TMainForm::SaySettingsNotice() {
    const TSettingsNotice n = std::exchange(FSettingsNotice, TSettingsNotice{});
    if (n.Path.isEmpty()) return;
    const QString path = QDir::toNativeSeparators(n.Path);
    ShowMessage(n.Aside.isEmpty()
                    ? LanguageText(QStringLiteral("Messages"), QStringLiteral("SettingsUnreadable"),
                                   QStringLiteral("The settings file \"%1\" cannot be read (%2). It is left as it is; this "
                                                  "run uses the defaults and does not save its settings."))
                          .arg(path, n.Problem)
                    : LanguageText(QStringLiteral("Messages"), QStringLiteral("SettingsMovedAside"),
                                   QStringLiteral("The settings file \"%1\" cannot be read (%2). It was moved aside as "
                                                  "\"%3\"; the program starts with the default settings."))
                          .arg(path, n.Problem, QDir::toNativeSeparators(n.Aside)));
}
