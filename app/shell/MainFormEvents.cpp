// The main window between the platform's input and the commands: the action list's hooks, the action trace,
// activation, idle work, the key hook with the AltGr guard, focus tracing, hints and the resize rule.
#include "MainForm.h"
#include "StallWatch.h"
#include "app/scripting/ScriptEvents.h"
#include "QvMemoControl/control/QvMemo.h"
#include "app/search/SearchResultsPanel.h"

#include "TimerPool.h"
#include "Trace.h"
#include "app/scripting/ScriptRunningForm.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QWindow>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTime>
#include <QPointer>
#include <QTimer>
#include "common/MemIni.h"
#include <QToolButton>
#include <QToolTip>

namespace {

// X11 key symbols of the right Alt key: Alt_R, and ISO_Level3_Shift where the layout makes it AltGr.
constexpr quint32 kXkAltR = 0xffea;
constexpr quint32 kXkLevel3Shift = 0xfe03;

bool IsAltGrKey(const QKeyEvent* Key) {
    return Key->key() == Qt::Key_AltGr || Key->nativeVirtualKey() == kXkLevel3Shift;
}

bool IsRightAltKey(const QKeyEvent* Key) {
    return IsAltGrKey(Key) || (Key->key() == Qt::Key_Alt && Key->nativeVirtualKey() == kXkAltR);
}

bool LeftButtonDown() { return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0; }

}  // namespace

void TMainForm::SetupActionList() {
    FActionList = new TActionList(this);
    FActionList->OnExecute = [this](TQvAction* Action, bool& Handled) {
        // The window's own execute hook: trace, last menu command, the incremental find keys, the held close key.
        const QString name = Action->objectName();
        if (TraceMode >= 1) WriteDebugTrace(QStringLiteral("ActionListExecute() - ") + name);
        ActionTraceListAdd(QStringLiteral("ActionListExecute()"), name);
        if (name == QLatin1String("IncrementalSearchAction")) return;
        static const QStringList notRepeated{QStringLiteral("RunLastAction"), QStringLiteral("CheckMenusAction"),
                                             QStringLiteral("UndoAction"), QStringLiteral("RedoAction")};
        if (!notRepeated.contains(name) && qobject_cast<QMenu*>(Action->FiredBy)) FLastAction = Action;
        if (name == QLatin1String("FindNextAction") || name == QLatin1String("FindPreviousAction")) {
            if (OnIncrementalFindKey && OnIncrementalFindKey(name == QLatin1String("FindNextAction"))) Handled = true;
        } else if (name == QLatin1String("CloseAction")) {
            if (CloseKeyClosesGroup(FCloseActionKeyDown, FCloseActionKeyCount) && FDocCommands) {
                FDocCommands->CloseAllDocumentTabsIn(FDocCommands->ActiveGroup(), ctoNone, false, false);
                Handled = true;
            }
        }
    };
    FActionList->OnUpdate = [this](TQvAction*, bool& Handled) {
        // No update handler runs while another window of the program (or another program) is active.
        if (!FMainformActive) Handled = true;
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    FActionList->AttachMenu(file);
    const QString category = QStringLiteral("File");
    file->addAction(FActionList->Add(QStringLiteral("OpenFileAction"), category, QStringLiteral("&Open..."),
                                     QKeySequence(Qt::CTRL | Qt::Key_O), [this] { FileOpenClick(); }));
    file->addAction(FActionList->Add(QStringLiteral("ExitAction"), category, QStringLiteral("E&xit"),
                                     QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); }));
    for (TQvAction* a : FActionList->Actions()) addAction(a);
}

void TMainForm::SetupApplicationEvents() {
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState State) {
        if (State == Qt::ApplicationActive) ApplicationEvents1Activate();
        else ApplicationEvents1Deactivate();
    });
    connect(qApp, &QApplication::focusChanged, this, [this] { ActiveControlChanged(); });
    // Qt has no idle event: one pass each time the loop is about to wait.
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) {
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            static bool running = false;
            if (running) return;
            running = true;
            bool done = false;
            ApplicationEvents1Idle(done);
            if (!ClosingFlag) {
                // One pass per batch of events; menus update their own actions when they open.
                FActionList->UpdateIdle();
                UpdateExternalForms();
                StatusbarChanged();
                if (tbSyntax && FDocuments && !FDocuments->Syntax().SyntaxButtonCaption.isEmpty())
                    SetCaptionButtonText(tbSyntax, FDocuments->Syntax().SyntaxButtonCaption);
            }
            running = false;
        });
    }
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) ApplicationEvents1Activate();
}

void TMainForm::ActionTraceListAdd(const QString& S, const QString& Value) {
    FActionTraceList.prepend(QTime::currentTime().toString() + QStringLiteral(" | ") + S + u'=' + Value);
    TStallWatch::NoteAction(Value.isEmpty() ? S : Value);
    if (FActionTraceList.size() > 30) FActionTraceList.removeLast();
}

void TMainForm::ActionTraceAdd(const QString& Name, const QString& Value) { ActionTraceListAdd(Name, Value); }

void TMainForm::ApplicationEvents1Activate() {
    if (ClosingFlag) return;
    FMainformActive = true;
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral("Activate() - Main window has focus!"));
    ActionTraceListAdd(QStringLiteral("WindowActivate()"), QString());
    ElTimerPool1->SetInterval(TTimerPool::Timer1, 500);
    ElTimerPool1->SetEnabled(TTimerPool::Timer1, true);
    ElTimerPool1->SetInterval(TTimerPool::ExternalChange, 400);
    ElTimerPool1->SetEnabled(TTimerPool::ExternalChange, true);
    RunScriptAction(8);
    RaiseScriptEvent("OnApplicationActivate");
}

void TMainForm::ApplicationEvents1Deactivate() {
    if (ClosingFlag || !FMainformActive || FMinimized) return;
    FMainformActive = false;
    // A key released while another program has the focus never reports its release here.
    FRightAltDown = false;
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral("Deactivate() - Main window has lost focus!"));
    ActionTraceListAdd(QStringLiteral("WindowDeactivate()"), QString());
    NoteDefinitionStamps();
    RaiseScriptEvent("OnApplicationDeactivate");
    try {
        ElTimerPool1->SetInterval(TTimerPool::Timer1, 500);
        ElTimerPool1->SetEnabled(TTimerPool::Timer1, true);
        ElTimerPool1->SetEnabled(TTimerPool::ExternalChange, false);
    } catch (...) {
    }
}

void TMainForm::ApplicationEvents1Idle(bool& Done) {
    if (ClosingFlag) {
        Done = true;
        return;
    }
    // The Ctrl+Tab switcher commits on the release of Ctrl.
    CommitTabDocList();
    if (FRightAltDown && !LeftButtonDown()) {
        if (FActionList->State() != asSuspended && TraceMode > 0)
            WriteDebugTrace(QStringLiteral("Idle() - ActionList suspended!"));
        FActionList->SetState(asSuspended);
        return;
    }
    if (FActionList->State() != asNormal) {
        if (TraceMode > 0) WriteDebugTrace(QStringLiteral("Idle() - ActionList active!"));
        FActionList->SetState(asNormal);
        // Their update handlers put back the real state in the next update pass; an action without one keeps
        // its state, or it would stay inverted.
        for (const char* n : {"SaveAction", "SaveAllAction", "UndoAction", "RedoAction"})
            if (TQvAction* a = FActionList->Find(QLatin1String(n)); a && a->OnUpdate) a->setEnabled(!a->isEnabled());
        return;
    }
    UpdateScriptCommands();
    // Without the main toolbar nothing else refreshes the save command; the toolbar comes with the window chrome.
    if (++FUpdateActionsCounter >= 40) {
        FActionList->Update(FActionList->Find(QStringLiteral("SaveAction")));
        FUpdateActionsCounter = 0;
    }
}

bool TMainForm::ApplicationEvents1ShortCut(QKeyEvent* Key) {
    if (ClosingFlag) return false;
    // Shift+Esc halts a running script, Esc closes a non-modal find window: both come with their owners.
    QWidget* active = QApplication::activeWindow();
    if (active != this) {
        // Tab in the completion pop-ups of a pop-up form comes with code completion.
        return false;
    }
    QWidget* focus = QApplication::focusWidget();
    if (Key->key() == Qt::Key_Tab && focus &&
        (focus->objectName() == QLatin1String("cboFind") || focus->objectName() == QLatin1String("cboReplace"))) {
        QWidget* form = focus->window();
        auto* find = form->findChild<QComboBox*>(QStringLiteral("cboFind"));
        auto* replace = form->findChild<QComboBox*>(QStringLiteral("cboReplace"));
        if (focus->objectName() == QLatin1String("cboFind") && replace && replace->isEnabled() && replace->isVisible()) {
            if (replace->currentText().isEmpty() && find) replace->setEditText(find->currentText());
            replace->setFocus();
        } else if (find && find->isEnabled() && find->isVisible()) {
            find->setFocus();
        }
        return true;
    }
    const bool leftAlt = (Key->modifiers() & Qt::AltModifier) && !FRightAltDown;
    if (leftAlt && LeftButtonDown()) return false;
    if (FRightAltDown) FActionList->SetState(LeftButtonDown() ? asNormal : asSuspended);
    // Tab between the panes of the file manager page comes with that page.
    return false;
}

bool TMainForm::ClaimShortCut(QObject* Watched, QKeyEvent* Key) {
    FClaimedShortCut = 0;
    FClaimedAction = nullptr;
    if (!FActionList || ClosingFlag || !IsShortCut()) return false;
    QWidget* focus = QApplication::focusWidget();
    if (focus ? Watched != focus : Watched != this) return false;
    const Word s = VirtualKeys::ShortCutFromQt(Key->keyCombination());
    if (s == 0) return false;
    TQvAction* a = FActionList->FindShortCut(s);
    if (!a) {
        // Qt's map would try a keypad key again as its main-keyboard twin: the key goes to the control instead.
        if (!(Key->modifiers() & Qt::KeypadModifier)) return false;
        const Word twin = VirtualKeys::ShortCutFromQt(
            QKeyCombination(Key->modifiers() & ~Qt::KeypadModifier, Qt::Key(Key->key())));
        if (!twin || !FActionList->FindShortCut(twin)) return false;
        Key->accept();
        return true;
    }
    // The focused control keeps the keys it claims for itself (an editor's own keys, a line edit's Ctrl+A).
    FAskingControlFirst = true;
    Key->ignore();
    QCoreApplication::sendEvent(Watched, Key);
    FAskingControlFirst = false;
    if (Key->isAccepted()) return true;
    // The first enabled holder runs; with none, the key reaches the control, as with Qt's map (and no twin runs
    // in their place).
    Key->accept();
    for (TQvAction* holder : FActionList->Actions()) {
        if (!holder->HoldsShortCut(s)) continue;
        if (holder->OnUpdate) FActionList->Update(holder);
        if (holder->isEnabled() && holder->isVisible()) {
            FClaimedShortCut = s;
            FClaimedAction = holder;
            break;
        }
    }
    return true;
}

bool TMainForm::RunClaimedShortCut(QKeyEvent* Key) {
    const Word claimed = FClaimedShortCut;
    TQvAction* a = FClaimedAction;
    FClaimedShortCut = 0;
    FClaimedAction = nullptr;
    if (!claimed || !a || VirtualKeys::ShortCutFromQt(Key->keyCombination()) != claimed) return false;
    if (a->isEnabled()) a->activate(QAction::Trigger);
    return true;
}

void TMainForm::ReclaimActivation() {
    if (ClosingFlag || !isVisible() || QApplication::activeWindow() || QApplication::activeModalWidget()) return;
    // Another window of the program on screen (a find window, a separate editor) may be the one the user is in:
    // it is left to Qt and the window system to hand the focus back there.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == this || !top->isVisible() || !top->isWindow()) continue;
        const Qt::WindowType type = top->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop) continue;
        if (top->testAttribute(Qt::WA_ShowWithoutActivating) || top->windowFlags() & Qt::WindowDoesNotAcceptFocus) continue;
        return;
    }
    activateWindow();
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // At once, for the key being dispatched now; the window system's answer follows.
    QApplication::setActiveWindow(this);
#endif
}

bool TMainForm::IsShortCut() const {
    // Actions carry the window context: Qt matches them only while this window is the active one.
    return QApplication::activeWindow() == this;
}

void TMainForm::ActiveControlChanged() {
    QWidget* c = QApplication::focusWidget();
    if (!c || c->objectName().isEmpty()) return;
    QWidget* form = c->parentWidget();
    while (form && !form->isWindow()) form = form->parentWidget();
    if (form && !c->isWindow())
        ActionTraceListAdd(QStringLiteral("ActiveControl()"), c->objectName() + QStringLiteral(" (") + form->objectName() + u')');
    else
        ActionTraceListAdd(QStringLiteral("ActiveControl()"), c->objectName());
}

void TMainForm::FormResize() {
    if (ClosingFlag || FIsDPIChanging || FMinimized) return;
    // The code explorer's lower panel keeps its place; the panel comes with the code explorer.
}

void TMainForm::resizeEvent(QResizeEvent* Event) {
    QMainWindow::resizeEvent(Event);
    FormResize();
    // Qt reports no sizing loop: each editor hears of every resize and ends its sizing after a quiet time.
    if (!ClosingFlag && !FMinimized && isVisible())
        for (TQvMemo* memo : findChildren<TQvMemo*>())
            if (memo->isVisible()) memo->NoteHostSizing();
}

void TMainForm::changeEvent(QEvent* Event) {
    QMainWindow::changeEvent(Event);
    if (Event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(Event)->oldState();
        FMinimized = isMinimized();
        if (isMinimized() && !(old & Qt::WindowMinimized)) {
            // Minimized by the window manager: to the tray when that is the user's choice (after this event).
            if (SettingsIni && SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("MinimizeToTray"), false))
                QTimer::singleShot(0, this, [this] { if (isMinimized()) WMSysCommand(SC_MINIMIZE); });
        } else if (isMaximized() && !(old & Qt::WindowMaximized)) {
            FCloseAndHide = false;
            FMaximized = true;
        }
    } else if (Event->type() == QEvent::KeyboardLayoutChange) {
        UpdateKeyboardCodePage();
    }
}

bool TMainForm::HoldMacroInput(QObject* Watched, QEvent* Event) {
    const QEvent::Type type = Event->type();
    // Only the main window's input waits: a box a run opens (a message) is answered as usual.
    auto* widget = qobject_cast<QWidget*>(Watched);
    auto* window = qobject_cast<QWindow*>(Watched);
    if (widget ? widget->window() != this : !window || window != windowHandle()) return false;
    // The shortcut question of a key is asked again when the key is given back.
    if (type == QEvent::ShortcutOverride) {
        Event->accept();
        return true;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Escape) {
            if (type == QEvent::KeyPress) FMacroEscape = true;
            return true;
        }
    }
    // Held where it arrived first: the window system's input at its window, which hands it on as usual.
    FMacroHeldInput.emplace_back(QPointer<QObject>(Watched), std::unique_ptr<QEvent>(Event->clone()));
    return true;
}

void TMainForm::ReplayMacroInput() {
    auto held = std::move(FMacroHeldInput);
    FMacroHeldInput.clear();
    for (auto& [receiver, event] : held) {
        if (!receiver || ClosingFlag) continue;
        // A key press first asks for a shortcut, as the window system's keys do: the program's own commands
        // (Ctrl+S) are claimed there.
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<const QKeyEvent*>(event.get());
            if (QWidget* focus = QApplication::focusWidget()) {
                QKeyEvent ask(QEvent::ShortcutOverride, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                              ushort(key->count()));
                ask.ignore();
                QCoreApplication::sendEvent(focus, &ask);
            }
        }
        if (receiver) QCoreApplication::sendEvent(receiver, event.get());
    }
}

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
    const QEvent::Type type = Event->type();
    if (ScriptInputFilter(Watched, Event)) return true;
    if (type == QEvent::Show && FScriptStartTime != 0) {
        // A script's dialog: the time it waits there is no running time.
        auto* w = qobject_cast<QWidget*>(Watched);
        if (w && w->isWindow() && w->isModal() && w != FScriptRunningForm) FScriptDialogSeen = true;
    }
    if (type == QEvent::Hide) {
        // A modal box closed by the mouse leaves no window active where no window manager hands the focus back
        // (keys still reach the editor, shortcuts and the menu keys did not): the main window takes it again.
        // Once Qt's own hand-back has had its turn.
        auto* w = qobject_cast<QWidget*>(Watched);
        if (w && w != this && w->isWindow() && w->isModal() && !ClosingFlag) {
            QTimer::singleShot(50, this, [this] { ReclaimActivation(); });
        }
    }
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(Watched);
        if (w && w->window() == this && !QApplication::activeWindow()) ReclaimActivation();
    }
    if (type == QEvent::ShortcutOverride) {
        // While the AltGr guard holds the list, the key goes to the focused control as a character.
        if (FActionList && FActionList->State() == asSuspended && !ClosingFlag) {
            Event->accept();
            return true;
        }
        // The focused control's own answer, asked for by the key dispatch below.
        if (FAskingControlFirst) return false;
        auto* key = static_cast<QKeyEvent*>(Event);
        // A key that runs a shortcut never arrives as a key press: the Insert key is seen here.
        if (FCommands) FCommands->KeyEvent(key->key(), true, key->isAutoRepeat());
        // The actions of this key get their state from now, not from the last idle pass: a key typed in the same
        // batch as the change before it finds its command enabled or disabled as it should be.
        if (FActionList && Watched == QApplication::focusWidget() && key->key() != 0 &&
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier) || key->text().isEmpty()))
            FActionList->UpdateForKey(key->keyCombination());
        return ClaimShortCut(Watched, key);
    }
    if (type == QEvent::ToolTip) {
        // No hints while the window is hidden. A control without a hint text shows its own: views and tab bars
        // make theirs when asked.
        auto* w = qobject_cast<QWidget*>(Watched);
        if (!w || w->window() != this) return false;
        if (!isVisible()) return true;
        const QString hint = GetHintString(w);
        if (hint.isEmpty()) return false;
        QToolTip::showText(static_cast<QHelpEvent*>(Event)->globalPos(), hint, w);
        return true;
    }
    // While a macro repeats, the input waits: Escape stops the repetition, other keys and clicks come afterwards.
    if (FMacroRepeating && HoldMacroInput(Watched, Event)) return true;
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    // A key event travels from the window to the focused control and up its parents: act on it once.
    auto* w = qobject_cast<QWidget*>(Watched);
    QWidget* focus = QApplication::focusWidget();
    if (!w || (focus ? w != focus : !w->isWindow())) return false;
    auto* key = static_cast<QKeyEvent*>(Event);
    // The key press of a claimed shortcut runs its action; its key-down was seen at the override.
    if (type == QEvent::KeyPress && RunClaimedShortCut(key)) return true;
    if (type == QEvent::KeyPress && MacroKeyWhileRecording(key)) return true;
    if (type == QEvent::KeyPress && key->key() == Qt::Key_Escape && BottomPanelSearch && BottomPanelSearch->isVisible()) {
        FormKeyDown(key);
        if (!BottomPanelSearch->isVisible()) return true;
    }
    if (FCommands) FCommands->KeyEvent(key->key(), type == QEvent::KeyPress, key->isAutoRepeat());
    if (type == QEvent::KeyRelease) {
        if (key->isAutoRepeat()) return false;
        if (IsRightAltKey(key)) FRightAltDown = false;
        FCloseActionKeyDown = false;
        return false;
    }
    if (IsAltGrKey(key) || (IsRightAltKey(key) && (key->modifiers() & Qt::ControlModifier)))
        FRightAltDown = true;
    return ApplicationEvents1ShortCut(key);
}
