// The main window's timer items: their handlers, the drop-caret poll, the auto-save and the backup-error report.
#include "MainForm.h"

#include "AutoSave.h"
#include "TimerPool.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/TabGroups.h"
#include "common/MemIni.h"

#include <QApplication>
#include <QCursor>

// Gives the window's pooled timer items their handlers and holds the work behind several of them.
// Handlers go through one wrapper that drops a tick once the program is closing. Setup also hooks
// document events to the file-status countdown and backup failures to a delayed report, then
// applies the auto-save settings. From there the handlers steer their own items: the drag poll
// changes its rate, an auto-save pass can retime or stop its timer, and the backup report switches
// itself off before asking.
void TMainForm::SetupTimerPool() {
    auto on = [this](int Index, std::function<void()> Handler) {
        ElTimerPool1->SetHandler(Index, [Handler = std::move(Handler)] {
            // The closing flag is read at each tick, not at setup, so an item still enabled during
            // shutdown does nothing. The second test lets items with an empty handler fire
            // harmlessly.
            if (!ClosingFlag && Handler) Handler();
        });
    };
    // Items whose work comes with later commands keep an empty handler under their name.
    for (int i = 0; i < TTimerPool::kCount; ++i) on(i, {});
    on(TTimerPool::Params, [this] { ParamsTimerTimer(); });
    on(TTimerPool::Startup, [this] { StartupTimerTimer(); });
    on(TTimerPool::AutoSave, [this] { TimerAutoSaveTimer(); });
    on(TTimerPool::Timer1, [this] { Timer1Timer(); });
    on(TTimerPool::BackupError, [this] { BackupErrorTimerTimer(); });
    on(TTimerPool::EnterExplorerPanel, [this] { EnterExplorerPanelTimerTimer(); });
    SetupCrashArea();
    on(TTimerPool::FileStatus, [this] { FileStatusTimerTimer(); });
    on(TTimerPool::Update, [this] { UpdateTimerTimer(); });
    on(TTimerPool::ThemeApply, [this] { ThemeApplyTimerTimer(); });
    on(TTimerPool::ReplaceResultInStatusbar, [this] { ReplaceResultInStatusbarTimerTimer(); });
    on(TTimerPool::ExternalChange, [this] { TimerExternalChangeTimer(); });
    on(TTimerPool::FollowTail, [this] { FollowTailTimerTimer(); });
    // The helper is looked up when the timer fires, so a tick without one is simply skipped.
    on(TTimerPool::LSPProject, [this] { if (FHelper) FHelper->TimerLSPProjectTimer(); });
    on(TTimerPool::LSPSites, [this] { if (FHelper) FHelper->TimerLSPSitesTimer(); });
    SetupLanguageServers();
    if (FDocCommands) FDocCommands->SaveLastOpenFiles = [this] { SaveLastOpenFiles(); };
    if (FDocCommands)
        FDocCommands->OnRecordFileData = [this](TQvMemo* Memo) {
            if (FDocuments) FDocuments->FileQ().AddFiledata(Memo);
        };
    if (FDocuments) {
        // The file-status pass writes the reopen list 5 s after the set of open documents last changed.
        auto restartFileStatus = [this] {
            if (ProgramClosing()) return;
            // Off and on again starts the countdown anew, so a burst of loaded documents ends in
            // one pass after the last of them.
            ElTimerPool1->SetEnabled(TTimerPool::FileStatus, false);
            ElTimerPool1->SetEnabled(TTimerPool::FileStatus, true);
        };
        connect(FDocuments.get(), &TDocuments::DocumentLoaded, this, restartFileStatus);
        // currentChanged also comes from a plain tab switch, so that too postpones the pass.
        for (int g = 0; g < 6; ++g)
            connect(FDocuments->GetPageControlFromIndex(g), &QTabWidget::currentChanged, this, restartFileStatus);
    }
    if (FDocCommands) FDocCommands->OnBackupError = [this](const QString& Folder) { BackupError(Folder); };
    ApplyAutoSaveOptions();
}

void TMainForm::ApplyAutoSaveOptions() {
    if (!SettingsIni || !ElTimerPool1) return;
    // Switched off, the timer is left as it is (its own pass turns it off).
    if (!SettingsIni->ReadBool(QStringLiteral("AutoSave"), QStringLiteral("Enable"), false)) return;
    // The interval is set before the item is enabled, so the first countdown already uses the
    // configured value.
    ElTimerPool1->SetInterval(TTimerPool::AutoSave,
                              AutoSaveInterval(SettingsIni->ReadString(QStringLiteral("AutoSave"), QStringLiteral("Interval"),
                                                                       QStringLiteral("10"))));
    ElTimerPool1->SetEnabled(TTimerPool::AutoSave, true);
}

// Polls at 500 while idle and at 100 while an Alt drag with the left button is over an unfocused
// memo. FRightAltDown rules out the right Alt key.
void TMainForm::Timer1Timer() {
    // The button state is the program's own; the modifier query asks the display server, so it comes second.
    if ((QGuiApplication::mouseButtons() & Qt::LeftButton) &&
        (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) && !FRightAltDown) {
        TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
        if (!memo) return;
        if (memo->hasFocus()) {
            ElTimerPool1->SetInterval(TTimerPool::Timer1, 500);
            return;
        }
        const QRect r(memo->mapToGlobal(QPoint(0, 0)), memo->size());
        const QPoint cursor = QCursor::pos();
        // One pixel is added at the right and bottom: a memo at x 100 with width 200 covers 100 to
        // 299, and a cursor at 300 still counts as inside.
        if (r.adjusted(0, 0, 1, 1).contains(cursor)) {
            ElTimerPool1->SetInterval(TTimerPool::Timer1, 100);
            if (OnTrackMouse) OnTrackMouse(memo, memo->mapFromGlobal(cursor));
            return;
        }
    }
    ElTimerPool1->SetInterval(TTimerPool::Timer1, 500);
}

// The target is rebuilt on each tick, so a pass sees the current tabs, active memo and flags.
void TMainForm::TimerAutoSaveTimer() {
    TAutoSaveTarget t;
    t.Settings = SettingsIni.get();
    t.Closing = ClosingFlag;
    t.UpdateAllDocuments = FUpdateAllDocuments || (FDocuments && FDocuments->FUpdateAllDocuments);
    if (FDocuments) {
        for (int i = 0; i < 6; ++i) t.Groups[std::size_t(i)] = FDocuments->GetPageControlFromIndex(i);
        t.ActiveMemo = FDocuments->GetMemoControl();
    }
    // Without document commands this returns false, so the pass is told the save failed.
    t.SaveTextFile = [this](TQvMemo* Memo, bool Reset) { return FDocCommands && FDocCommands->SaveTextFile(Memo, Reset, true); };
    t.FileSaveAsClick = [this] { if (FDocCommands) FDocCommands->SaveFileAs(QString(), false, false); };
    t.SaveFileAs = [this](TQvMemo* Memo) { if (FDocCommands) FDocCommands->SaveFileAs(QString(), true, false, Memo); };
    t.Repaint = [this] { update(); };
    const TAutoSaveTick tick = RunAutoSave(t);
    // Disable wins over any interval. A negative interval means no change: with 500 set, -1 or 500
    // leaves the timer alone, while 800 retimes it.
    if (tick.Disable) ElTimerPool1->SetEnabled(TTimerPool::AutoSave, false);
    else if (tick.Interval >= 0 && tick.Interval != ElTimerPool1->Interval(TTimerPool::AutoSave))
        ElTimerPool1->SetInterval(TTimerPool::AutoSave, tick.Interval);
}

// Only notes the folder and restarts the timer, so the failing save isn't held up by a question.
// Several failures in a row give one report, naming the last folder.
void TMainForm::BackupError(const QString& Path) {
    FBackupErrorPath = Path;
    ElTimerPool1->SetEnabled(TTimerPool::BackupError, false);
    ElTimerPool1->SetEnabled(TTimerPool::BackupError, true);
}

void TMainForm::BackupErrorTimerTimer() {
    // Switched off first, which makes the item fire once: it can't ask again while the question is
    // open.
    ElTimerPool1->SetEnabled(TTimerPool::BackupError, false);
    if (!FDocCommands || !FDocCommands->Prompt) return;
    const QString caption = LanguageText(QStringLiteral("Messages"), QStringLiteral("158"), QStringLiteral("Backup"));
    const QString text = LanguageText(QStringLiteral("Messages"), QStringLiteral("159"),
                                      QStringLiteral("The backup copy could not be written. Check the backup folder:")) +
                         QStringLiteral("\n\n\"") + FBackupErrorPath + u'"';
    if (FDocCommands->Prompt(caption, text, pbOK | pbCancel) != mrOk) return;
    // The File page, where the backup folder is set.
    TFindInfo page;
    page.PageIndex = TOptionDialog::pgFile;
    // The page must be set before the options command below runs, as that call takes no page
    // itself.
    OptionDialog()->FSearchInfo = page;
    OptionsSettingsClick();
}

