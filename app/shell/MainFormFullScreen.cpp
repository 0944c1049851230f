// Full screen: the main window without frame over its whole monitor, set by geometry so that it holds with or
// without a window manager; the bars shown by the user's last choice in full screen; the floating exit button.
#include "MainForm.h"

#include "FullScreenForm.h"
#include "ToolbarImageLists.h"
#include "Trace.h"

#include "common/MemIni.h"
#include "platform/ToolbarImages.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

namespace MainFormFullScreen {
const QString kFullScreenSection = QStringLiteral("Window");
}
using namespace MainFormFullScreen;

void TMainForm::ToggleFullScreenActionExecute() {
    TQvAction* action = FindAction(QStringLiteral("ToggleFullScreenAction"));
    QWidget* menu = menuWidget();
    QStatusBar* status = statusBar();
    // Hiding the window takes the focus from its control; the control gets it back once the window shows again.
    const QPointer<QWidget> focused = QApplication::focusWidget() && QApplication::focusWidget()->window() == this
                                          ? QApplication::focusWidget()
                                          : nullptr;
    auto refocus = [this, focused] {
        raise();
        activateWindow();
        // Once the window is mapped again: without a window manager nothing else makes it the active one.
        QTimer::singleShot(50, this, [this, focused] {
            if (!isVisible()) return;
            activateWindow();
            if (!QApplication::activeWindow()) QApplication::setActiveWindow(this);
            if (focused && focused->isVisible()) focused->setFocus(Qt::OtherFocusReason);
        });
    };
    if (!InFullScreen()) {
        // 1.
        FFormLeft = x();
        FFormTop = y();
        FFormWidth = width();
        FFormHeight = height();
        FWinState = windowState();
        const bool maximized = FWinState & Qt::WindowMaximized;
        // The monitor the window is on, before the window changes.
        QScreen* monitor = screen();
        // 2. Frameless and over the whole monitor.
        hide();
        setWindowFlag(Qt::FramelessWindowHint, true);
        if (maximized) setWindowState(windowState() & ~Qt::WindowMaximized);
        if (monitor) setGeometry(monitor->geometry());
        // 3.
        if (menu) menu->setVisible(SettingsIni->ReadBool(kFullScreenSection, QStringLiteral("FullScreenMenu"), false));
        if (ToolBar) ToolBar->setVisible(SettingsIni->ReadBool(kFullScreenSection, QStringLiteral("FullScreenToolbar"), false));
        if (status) status->setVisible(SettingsIni->ReadBool(kFullScreenSection, QStringLiteral("FullScreenStatusbar"), true));
        // 4.
        FEditorToolbarVisible = ElPanel1 && ElPanel1->isVisibleTo(FEditorPage);
        const bool editorBar = SettingsIni->ReadBool(kFullScreenSection, QStringLiteral("FullScreenEditorbar"), true);
        if (ElPanel1 && editorBar != FEditorToolbarVisible) ViewLeftEditorBarClick();
        // 5.
        show();
        if (monitor && geometry() != monitor->geometry()) setGeometry(monitor->geometry());
        refocus();
        if (action) action->setChecked(true);
        // 6. The exit button near the top right corner.
        auto* button = new TFullScreenForm(MonitorDPI());
        // The active language file's text only: no English stand-in for the hint.
        QString hint = FHelper ? FHelper->ReadActiveText(QStringLiteral("Menu"), QStringLiteral("3034")) : QString();
        hint.remove(u'&');
        button->SpeedButton1->setToolTip(hint);
        button->SpeedButton1->setIcon(ToolbarImage(ToolbarImages::FullScreen));
        button->OnButtonUp = [this] { ToggleFullScreenActionExecute(); };
        connect(this, &QObject::destroyed, button, &QObject::deleteLater);
        // The window is frameless now: its outer corner is its client corner.
        const QRect bounds = geometry();
        button->move(bounds.x() + bounds.width() - 70, bounds.y() + 40);
        button->show();
        FFullScreenButton = button;
        return;
    }
    // Leaving. 1. What the user had on in full screen is what the next one starts with.
    SettingsIni->WriteBool(kFullScreenSection, QStringLiteral("FullScreenMenu"), menu && menu->isVisibleTo(this));
    SettingsIni->WriteBool(kFullScreenSection, QStringLiteral("FullScreenToolbar"), ToolBar && ToolBar->isVisibleTo(this));
    SettingsIni->WriteBool(kFullScreenSection, QStringLiteral("FullScreenEditorbar"), ElPanel1 && ElPanel1->isVisibleTo(FEditorPage));
    SettingsIni->WriteBool(kFullScreenSection, QStringLiteral("FullScreenStatusbar"), status && status->isVisibleTo(this));
    // 2.
    if (FFullScreenButton) {
        FFullScreenButton->hide();
        FFullScreenButton->deleteLater();
    }
    FFullScreenButton = nullptr;
    // 3. With the frame again, in the remembered state.
    hide();
    setWindowFlag(Qt::FramelessWindowHint, false);
    // 4.
    if (ToolBar) ToolBar->show();
    if (menu) menu->show();
    if (status) status->show();
    // 5.
    if (ElPanel1 && ElPanel1->isVisibleTo(FEditorPage) != FEditorToolbarVisible) ViewLeftEditorBarClick();
    // 6. The bounds back unless the window goes back to maximized.
    if (FWinState & Qt::WindowMaximized) {
        showMaximized();
    } else {
        resize(FFormWidth, FFormHeight);
        move(FFormLeft, FFormTop);
        if (FWinState & Qt::WindowMinimized) showMinimized();
        else showNormal();
        if (pos() != QPoint(FFormLeft, FFormTop)) move(FFormLeft, FFormTop);
        if (size() != QSize(FFormWidth, FFormHeight)) resize(FFormWidth, FFormHeight);
    }
    refocus();
    // 7.
    if (action) action->setChecked(false);
}

void TMainForm::ShowFullscreenMenuActionExecute() {
    if (QWidget* menu = menuWidget()) menu->setVisible(!menu->isVisibleTo(this));
}

void TMainForm::ShowFullscreenStatusbarActionExecute() {
    if (QStatusBar* status = statusBar()) status->setVisible(!status->isVisibleTo(this));
}

void TMainForm::ShowFullscreenBarActionUpdate(QObject* Sender) {
    auto* action = qobject_cast<QAction*>(Sender);
    const bool enabled = InFullScreen() && !::ProgramClosing;
    if (action && action->isEnabled() != enabled) action->setEnabled(enabled);
}
