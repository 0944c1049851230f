// The main window's messages: the copy-data channel, the system menu's commands with the tray and the
// close-to-minimized variants, the end of a move, and the start-up, update and theme-apply timers.
#include "MainForm.h"

#include "DataFolder.h"
#include "ShellUtils.h"
#include "TimerPool.h"
#include "Trace.h"

#include "app/documents/DocumentMemo.h"
#include "app/settings/KeyboardMap.h"
#include "common/MemIni.h"
#include "common/NewDocumentDefaults.h"
#include "common/cmpRunOnce.h"
#include "platform/IniText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMoveEvent>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>

namespace MainFormMessages_cpp {

// Without a settings store the answer is false, whatever Default says: the && ends before ReadBool
// is reached. Default counts only when the store exists and is asked for the key.
bool Setting(const char* Section, const char* Key, bool Default) {
    return SettingsIni && SettingsIni->ReadBool(QLatin1String(Section), QLatin1String(Key), Default);
}

constexpr std::uint64_t kPasteCode = 1009, kZenCode = 1010;
// Both CopyDataReceived and HandOver return this value, so the sender gets the same answer
// whichever code it sent, an unknown one included.
constexpr std::int64_t kReply = 2001;

}  // namespace MainFormMessages_cpp

using namespace MainFormMessages_cpp;

// Dispatches on Code after decoding the bytes once. An unknown code falls through the chain,
// changes nothing but the trace and still gets kReply. The decoded text is used by the hand-over,
// paste and number branches; the toggle ignores it.
std::int64_t TMainForm::CopyDataReceived(std::uint64_t Code, const QByteArray& Data) {
    TraceStep(QStringLiteral(">WMCopyData()"), true);
    ActionTraceListAdd(QStringLiteral("WMCopyData()"), QString::number(Code));
    DebugList().append(QStringLiteral("### WMCopyData() - ") + QString::number(Code));
    // UTF-16 of exactly half the byte count: an odd last byte is dropped.
    const QString text = IniText::Decode(1200, Data.left(Data.size() & ~qsizetype(1)));
    if (Code == TRunOnce::kCopyDataCode) {
        HandOver(text);
    } else if (Code == 33296) {
        // The tab preview's toggle, asked for by another program.
        ToggleBrowserViewActionExecute(nullptr);
    } else if (Code == kPasteCode) {
        SmartPasteHandOver(text);
    } else if (Code == kZenCode) {
        bool ok = false;
        // Base 10 and the whole text must fit: "1234" stores 1234, while "12ab" or an empty text
        // leaves ok false and the old value in place. The trace takes at most 40 characters of
        // such a text, so a long one cannot flood it.
        const qlonglong value = text.toLongLong(&ok);
        // A text from another program that is no number changes nothing.
        if (ok) FZenHWnd = value;
        else TraceStep(QStringLiteral("WMCopyData() - Not a number: ") + text.left(40));
    }
    TraceStep(QStringLiteral("WMCopyData() - Done!"));
    DebugList().append(QStringLiteral("WMCopyData() - DONE!"));
    DebugList().append(QString());
    return kReply;
}

// Texts pile up in FParamStrings with no separator added here, so several hand-overs in quick
// succession are served by one pass. A sender's text must therefore carry its own delimiters.
std::int64_t TMainForm::HandOver(const QString& Text) {
    FParamStrings += Text;
    // The pass runs 300 ms after the last hand-over while the window can show it (also from the tray); text that
    // arrives before the first show is opened by the first show itself.
    if (isVisible() || isMinimized() || (TrayIcon1 && TrayIcon1->isVisible())) {
        // Off and on again restarts the countdown, so each new hand-over pushes the pass back
        // instead of letting it run halfway through a burst.
        ElTimerPool1->SetEnabled(TTimerPool::Params, false);
        ElTimerPool1->SetEnabled(TTimerPool::Params, true);
    }
    return kReply;
}

void TMainForm::SmartPasteHandOver(const QString& Text) {
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (!memo) return;
    int sx = 0, sy = 0, ex = 0, ey = 0;
    // The two ends come in the order the selection was made, so a selection drawn backwards has
    // its start behind its end.
    memo->GetSelection(sx, sy, ex, ey);
    if (memo->CanCopy()) {
        // Lines are compared first, columns only on the same line. From (4, 7) to (2, 3), as
        // column and line, sy 7 is greater than ey 3, so both pairs are swapped and the start
        // becomes (2, 3). Swapping only one pair would name a position that was never an end of
        // the selection.
        if (sy > ey || (sy == ey && sx > ex)) {
            std::swap(sx, ex);
            std::swap(sy, ey);
        }
        // The caret goes to the selection's start; the selection stays and the paste replaces it.
        memo->SetTextCursorValues(sx, sy);
    }
    memo->SmartPasteText(Text, false, true, -1, false);
}

// A set OnTrayAvailable hook replaces the desktop's own answer entirely. The minimize and close
// commands both ask here before they hide the window.
bool TMainForm::TrayAvailable() const {
    return OnTrayAvailable ? OnTrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

// Builds the icon with its menu and connections on the first call; later calls return at once, so
// no signal is connected twice. The icon is not shown here: the caller does that.
void TMainForm::EnsureTrayIcon() {
    if (TrayIcon1) return;
    TrayIcon1 = new QSystemTrayIcon(this);
    QIcon icon = windowIcon();
    // A tray icon needs a picture to be seen, so a window without one borrows the style's file
    // icon.
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_FileIcon);
    TrayIcon1->setIcon(icon);
    TrayIcon1->setToolTip(QStringLiteral("Quillon"));
    // The tray icon does not take ownership of its context menu, so the window is made the parent
    // and deletes it.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("popTrayMenu"));
    menu->addAction(LanguageText(QStringLiteral("Misc"), QStringLiteral("TrayOpen"), QStringLiteral("Open")), this,
                    [this] { TrayIcon1Click(); });
    menu->addAction(LanguageText(QStringLiteral("Misc"), QStringLiteral("TrayExit"), QStringLiteral("Exit")), this,
                    [this] { FileExitClick(); });
    TrayIcon1->setContextMenu(menu);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason Reason) {
        if (Reason == QSystemTrayIcon::Trigger || Reason == QSystemTrayIcon::DoubleClick) TrayIcon1Click();
    });
    // Belongs to the fallback in ShowNotification: a click on a balloon shown by the tray icon
    // opens the update form, as NotificationActionInvoked does for a desktop notification.
    connect(TrayIcon1, &QSystemTrayIcon::messageClicked, this, [this] { if (OnShowUpdateForm) OnShowUpdateForm(); });
}

// Carries out the window commands and keeps the flags that later ones depend on: FMaximized lets a
// restore return to the maximized state, FCloseAndHide tells it that documents were closed on the
// way out and have to come back.
void TMainForm::WMSysCommand(int Command) {
    TraceStep(QStringLiteral(">WM_SysCommand()"), true);
    // The icon is shown even if hiding or deactivating the editors throws: it is the user's way
    // back to the window, so nothing before it may prevent it.
    auto hideToTray = [this] {
        try {
            hide();
            ActivateMemoControls(false);
        } catch (...) {
        }
        EnsureTrayIcon();
        TrayIcon1->show();
    };
    switch (Command) {
    case SC_MINIMIZE:
        TraceStep(QStringLiteral("WM_SysCommand() - Minimize!"));
        ActionTraceListAdd(QStringLiteral("WMSysCommand()"), QStringLiteral("Minimize"));
        DebugList().append(QStringLiteral("### WMSysCommand() - Minimize!"));
        FMinimized = true;
        // Without a tray on the desktop the window minimizes: it never vanishes without a way back.
        if (Setting("Customize", "MinimizeToTray", false) && TrayAvailable()) {
            ActionTraceListAdd(QStringLiteral("WMSysCommand()"), QStringLiteral("Minimize to tray"));
            hideToTray();
        } else if (!isMinimized()) {
            showMinimized();
        }
        break;
    case SC_MAXIMIZE:
        TraceStep(QStringLiteral("WM_SysCommand() - Maximize!"));
        ActionTraceListAdd(QStringLiteral("WMSysCommand()"), QStringLiteral("Maximize"));
        DebugList().append(QStringLiteral("### WMSysCommand() - Maximize!"));
        FMinimized = false;
        FCloseAndHide = false;
        if (!isMaximized()) showMaximized();
        FMaximized = true;
        break;
    case SC_CLOSE: {
        TraceStep(QStringLiteral("WM_SysCommand() - Close!"));
        ActionTraceListAdd(QStringLiteral("WMSysCommand()"), QStringLiteral("Close"));
        DebugList().append(QStringLiteral("### WMSysCommand() - Close!"));
        FMinimized = false;
        ElTimerPool1->SetEnabled(TTimerPool::BottomPreview, false);
        ElTimerPool1->SetEnabled(TTimerPool::FileStatus, false);
        const bool toTray = Setting("Customize", "CloseToTray", false);
        if (!toTray && !Setting("Customize", "CloseToMinimized", false)) {
            // The flag is true only while close() runs. close() delivers the close event before it
            // returns, so code reached from that event can tell this path from other calls to
            // close().
            FSysClosing = true;
            close();
            FSysClosing = false;
            break;
        }
        TraceStep(toTray ? QStringLiteral("WM_SysCommand() - CloseToTray!") : QStringLiteral("WM_SysCommand() - CloseToMinimize!"));
        ActionTraceListAdd(QStringLiteral("WMSysCommand()"), toTray ? QStringLiteral("Close to tray") : QStringLiteral("Close to minimize"));
        DebugList().append(toTray ? QStringLiteral("WMSysCommand() - Close to tray!") : QStringLiteral("WMSysCommand() - Close to minimize!"));
        // Set before the documents close, so code running during SessionCloseForHide already sees
        // it. It stays set after a successful hide and is what makes SC_RESTORE call
        // RestoreClosedDocuments.
        FCloseAndHide = true;
        // With the session option the documents go to the crash area first and close without questions.
        if (!FDocCommands || !SessionCloseForHide()) {
            // A document kept open (its question cancelled): the window stays as it is and nothing comes back.
            FCloseAndHide = false;
            break;
        }
        // CloseToTray on a desktop without a tray ends in the same place as CloseToMinimized: the
        // documents are closed and the window is minimized.
        if (toTray && TrayAvailable()) {
            ActionTraceListAdd(QStringLiteral("WMSysCommand()"), QStringLiteral("Closed to tray"));
            // Events queued by the closing of the documents are handled while the window is still
            // shown, before it is hidden.
            QCoreApplication::processEvents();
            hideToTray();
        } else {
            showMinimized();
        }
        break;
    }
    case SC_RESTORE:
        TraceStep(QStringLiteral("WM_SysCommand() - Restore!"));
        ActionTraceListAdd(QStringLiteral("WMSysCommand()"), QStringLiteral("Restore"));
        DebugList().append(QStringLiteral("### WMSysCommand() - Restore!"));
        if (isFullScreen()) {
            FMinimized = false;
            // Full screen is left through its own action, so whatever that action keeps up to date
            // follows. Only when the action cannot be found is the window state changed directly.
            if (TQvAction* a = FindAction(QStringLiteral("ToggleFullScreenAction"))) FActionList->Execute(a);
            else showNormal();
            return;
        }
        if (isVisible()) {
            if (isMinimized() && FMaximized) {
                DebugList().append(QStringLiteral("WMSysCommand() - Previously maximized!"));
                FMinimized = false;
                showMaximized();
                return;
            }
            DebugList().append(QStringLiteral("WMSysCommand() - Inherited!"));
            showNormal();
            // A plain restore ends the maximized state, so the next minimize and restore come back
            // to the normal size.
            FMaximized = false;
        } else {
            DebugList().append(QStringLiteral("WMSysCommand() - Not visible!"));
            try {
                // FShowing marks the show() made by a restore from hiding. Both the normal path
                // and the catch reset it, so an exception cannot leave it set.
                FShowing = true;
                // A window hidden while minimized keeps that state, and show() would bring it back
                // as minimized. Removing this one bit leaves a maximized state intact.
                setWindowState(windowState() & ~Qt::WindowMinimized);
                show();
                FShowing = false;
                // Reverses the ActivateMemoControls(false) that hideToTray made.
                ActivateMemoControls(true);
            } catch (...) {
                FShowing = false;
            }
            // The icon goes only after the window has been shown, so there is no moment with
            // neither of them.
            if (TrayIcon1) TrayIcon1->hide();
            raise();
            activateWindow();
        }
        FMinimized = false;
        if (FCloseAndHide) RestoreClosedDocuments();
        break;
    default:
        break;
    }
}

// Tries three sources in order: the session saved on hiding, then the last files if ReopenLastDoc
// is on, and a blank document only if every tab is still closed and the program was started
// without arguments.
void TMainForm::RestoreClosedDocuments() {
    DebugList().append(QStringLiteral("WMSysCommand() - Close and hide was used!"));
    // Cleared before events are processed, so a second restore command arriving among them does
    // not bring the documents back twice.
    FCloseAndHide = false;
    QCoreApplication::processEvents();
    if (!RestoreSessionAfterHide() && Setting("EditorMisc", "ReopenLastDoc", false)) {
        ReopenLastFiles();
    }
    if (FArguments.isEmpty() && Setting("Customize", "BlankAtStartup", false) && FDocuments && FDocuments->IsAllTabsClosed()) {
        DebugList().append(QStringLiteral("WMSysCommand() - Blank document at startup!"));
        ShowBlankStartDocuments(true);
    }
}

// With AllGroups each visible view from 5 down to 1 gets a blank document, and view 0 comes last
// so that it ends up active. If only view 2 is visible, view 2 gets one and then view 0. Without
// AllGroups the single document goes to whichever view is active.
void TMainForm::ShowBlankStartDocuments(bool AllGroups) {
    if (!FDocCommands || !FDocuments) return;
    const int cp = NewDocumentDefaults::CodePage(SettingsIni.get());
    const bool bom = NewDocumentDefaults::UseBOM(SettingsIni.get());
    const QString name = LanguageText(QStringLiteral("Misc"), QStringLiteral("248"), QStringLiteral("New")) +
                         FDocuments->FDefaultTextExtension;
    if (AllGroups) {
        for (int g = 5; g >= 1; --g) {
            if (!FDocuments->IsDocumentViewVisible(g)) continue;
            FDocuments->SetActiveDocumentView(g);
            FDocCommands->NewTextFile(name, cp, bom, false, false, QString(), false, nullptr, -1, false);
        }
        FDocuments->SetActiveDocumentView(0);
    }
    // Only this one is the blank start document: the first file opened takes its tab over.
    TQvMemo* memo = FDocCommands->NewTextFile(name, cp, bom, true, false, QString(), false, nullptr, -1, false);
    // NewTextFile can return null, in which case there is no document to mark.
    if (memo) memo->SetNewAtStartup(true);
}

void TMainForm::moveEvent(QMoveEvent* Event) {
    QMainWindow::moveEvent(Event);
    if (!isVisible() || ProgramClosing()) return;
    // Hidden editors are skipped; each visible one is told at every move, not just at the end as
    // the stored position is.
    for (TQvMemo* memo : findChildren<TQvMemo*>())
        if (memo->isVisible()) memo->FormMove();
    // The position is stored once the move has ended: a short quiet time after the last move.
    if (!FMoveTimer) {
        // Created on the first move and kept, so the timeout is connected once.
        FMoveTimer = new QTimer(this);
        FMoveTimer->setSingleShot(true);
        connect(FMoveTimer, &QTimer::timeout, this, &TMainForm::WindowMoveEnded);
    }
    // Starting a running timer begins its wait anew, so during a drag the settings are not written
    // until the moves pause for FMoveEndMs.
    FMoveTimer->start(FMoveEndMs);
}

void TMainForm::WindowMoveEnded() {
    // The state is checked again because the window may have been minimized, hidden or begun
    // closing during the wait.
    if (ProgramClosing() || !SettingsIni || isMinimized() || !isVisible()) return;
    // For a maximized or full-screen window the position it will return to is stored. If it stood
    // at 200, 150 before being maximized, 200 and 150 are written, not the corner of the screen.
    const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    SettingsIni->WriteInteger(QStringLiteral("Window"), QStringLiteral("Left"), normal.left());
    SettingsIni->WriteInteger(QStringLiteral("Window"), QStringLiteral("Top"), normal.top());
}

// Runs once: the timer is switched off first, before any step that could take longer than its
// interval. The update timer is started last, when the menus and panels are in place.
void TMainForm::StartupTimerTimer() {
    ElTimerPool1->SetEnabled(TTimerPool::Startup, false);
    TraceStep(QStringLiteral("StartupTimer() - Set keymap, clip shortcuts and load panels!"));
    ActionTraceListAdd(QStringLiteral("StartupTimer()"), QString());
    DebugList().append(QStringLiteral("### StartupTimer()"));
    if (ProgramClosing()) return;
    // The right-to-left layout once more, now that the window is complete.
    if (FHelper && FHelper->FRightToLeft) {
        FHelper->SetBidiMode(QString(), false);
        FHelper->SetBidiMode(QString(), true);
    }
    EnsureCustomKeyboard();
    FKeyboardMap = GetUserDataFolder() + QStringLiteral("/Data/Quillon.kbd");
    try {
        // A first run writes the design-time shortcuts as the map, on the writer thread: its flush to the disk
        // would hold the window the user already works in.
        if (!QFileInfo::exists(FKeyboardMap)) StartKeyboardMap(FKeyboardMap, *FActionList);
        else LoadKeyboardMap(FKeyboardMap, *FActionList);
    } catch (const Exception& e) {
        // A keyboard map that fails with an Exception is traced and the start goes on; the
        // remaining steps do not depend on it.
        TraceStep(QStringLiteral("StartupTimer() - ") + e.Message());
    }
    FActionList->InvalidateIdleList();
    LoadClipShortcuts();
    // Right-to-left, the macros, browser and script menus, the visible panels' contents and the drop targets
    // come with their owners.
    CreateVisiblePanelForms();
    if (OnStartupSteps) OnStartupSteps();
    TrimWorkingSet();
    // With an update message waiting, the first tick comes after 5000 ms; otherwise the timer
    // keeps the interval it already has.
    if (FUpdateMessage > 0) ElTimerPool1->SetInterval(TTimerPool::Update, 5000);
    ElTimerPool1->SetEnabled(TTimerPool::Update, true);
    TraceStep(QStringLiteral("StartupTimer() - Done!"));
    DebugList().append(QStringLiteral("StartupTimer() - DONE!"));
    DebugList().append(QString());
}

// Tries the OnNotify hook, then the desktop's notification service over D-Bus, then the tray icon.
// True means the message was handed over, not that it was seen: the D-Bus call is asynchronous and
// a later error is dropped.
bool TMainForm::ShowNotification(const QString& Title, const QString& Body) {
    if (OnNotify) return OnNotify(Title, Body);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusInterface notifications(QStringLiteral("org.freedesktop.Notifications"),
                                     QStringLiteral("/org/freedesktop/Notifications"),
                                     QStringLiteral("org.freedesktop.Notifications"), bus);
        if (notifications.isValid()) {
            // The 0 asks for a new notification instead of replacing one, and -1 leaves the
            // display time to the service. The action list holds pairs of key and label; "default"
            // is the key usually sent for a click on the message itself.
            const QDBusPendingCall call = notifications.asyncCall(
                QStringLiteral("Notify"), QStringLiteral("Qv Quillon - Message"), 0u, QString(), Title, Body,
                QStringList{QStringLiteral("default"), QStringLiteral("Open")}, QVariantMap(), -1);
            auto* watcher = new QDBusPendingCallWatcher(call, this);
            connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<uint> reply = *w;
                w->deleteLater();
                if (reply.isError()) return;
                // The id is known only once the reply arrives, and the click handler compares
                // against it. A newer notification overwrites it, so clicks on an older one are
                // then ignored.
                FNotificationId = reply.value();
            });
            // The result of connect is kept: after a success the signal is not connected again,
            // which would call the slot twice per click, and after a failure the next notification
            // tries once more. The slot is found by its text signature, so its name and parameter
            // types must match.
            if (!FNotificationHooked) {
                FNotificationHooked = bus.connect(QStringLiteral("org.freedesktop.Notifications"),
                                                  QStringLiteral("/org/freedesktop/Notifications"),
                                                  QStringLiteral("org.freedesktop.Notifications"),
                                                  QStringLiteral("ActionInvoked"), this,
                                                  SLOT(NotificationActionInvoked(uint, QString)));
            }
            return true;
        }
    }
    if (TrayIcon1 && TrayIcon1->isVisible() && QSystemTrayIcon::supportsMessages()) {
        TrayIcon1->showMessage(Title, Body);
        return true;
    }
    return false;
}

// The service announces clicks on other programs' notifications too, so the id has to match. The
// action's key is ignored.
void TMainForm::NotificationActionInvoked(uint Id, const QString&) {
    // The user clicked the update message.
    if (Id == FNotificationId && OnShowUpdateForm) OnShowUpdateForm();
}

// Does two jobs in one tick: it first shows a pending update message, then runs the check for
// updates and switches the timer off, so there is one check per start of the timer.
void TMainForm::UpdateTimerTimer() {
    if (FUpdateMessage > 0) {
        ElTimerPool1->SetEnabled(TTimerPool::Update, false);
        FUpdateCheck = false;
        // A value of 1 picks texts 147 and 148; any other positive value picks 149 and 150.
        const bool installed = FUpdateMessage == 1;
        const QString title = LanguageText(QStringLiteral("Messages"), installed ? QStringLiteral("147") : QStringLiteral("149"), QString());
        const QString body = LanguageText(QStringLiteral("Messages"), installed ? QStringLiteral("148") : QStringLiteral("150"), QString());
        ShowNotification(title, body);
        // Back to 0, so a later tick does not show the message or empty the folder again.
        FUpdateMessage = 0;
        // The crash area held the documents of the update; they are back, so it is emptied.
        const QDir temp(CrashFolder());
        // Takes hidden files as well, but not subfolders or what is in them.
        for (const QString& f : temp.entryList(QDir::Files | QDir::Hidden)) QFile::remove(temp.filePath(f));
        ElTimerPool1->SetInterval(TTimerPool::Update, 5000);
    }
    if (!FUpdateCheck) {
        // Guards against a tick that arrives while the check is still running, for instance if the
        // hook processes events. An exception from the hook is swallowed, so the timer is still
        // switched off and the guard released.
        FUpdateCheck = true;
        try {
            if (OnCheckForUpdates) OnCheckForUpdates();
        } catch (...) {
        }
        ElTimerPool1->SetEnabled(TTimerPool::Update, false);
        FUpdateCheck = false;
    }
}

void TMainForm::btnUpdateClick() {
    if (OnShowUpdateForm) OnShowUpdateForm();
    // Looked up by name, so a window without the notice button simply skips this.
    if (QWidget* b = findChild<QWidget*>(QStringLiteral("btnUpdateNotice"))) b->hide();
}

void TMainForm::ThemeApplyTimerTimer() {
    // Switched off before the item is triggered: a dialog that runs its own event loop would
    // otherwise let the timer fire again and trigger the item a second time.
    ElTimerPool1->SetEnabled(TTimerPool::ThemeApply, false);
    // The themes dialog runs again through its menu item, which comes with the themes menu.
    if (QAction* item = MenuItem(QStringLiteral("mEnvironmentThemes"))) item->trigger();
}
