// The update dialog's place in the main window: made once at start-up, the automatic check of
// the update timer, Help > Check for updates, the status bar's notice button and the hand-over of a verified
// installer.
#include "MainForm.h"
#include "MainFormHelper.h"

#include "DataFolder.h"
#include "Trace.h"

#include "app/documents/DocumentCommands.h"
#include "common/MemIni.h"
#include "common/cmpRunOnce.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QResizeEvent>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>

void TMainForm::SetupUpdateForm() {
    if (FUpdateForm) return;
    TUpdateHost host;
    host.Text = [this](const QString& Section, const QString& Key) { return LanguageText(Section, Key, QString()); };
    host.Settings = SettingsIni.get();
    host.SaveSettings = [] {
        if (!SettingsIni) return;
        try {
            SettingsIni->UpdateFile();
        } catch (...) {
        }
    };
    host.ProgramClosing = [this] { return ProgramClosing(); };
    host.InstallUpdate = [this](const QString& Notice, const QString& Label) { InstallUpdate(Notice, Label); };
    host.RunInstallAndExit = [this] { RunInstallAndExit(); };
    host.Trace = [this](const QString& Line) { Trace(Line, false); };
    host.MainWindow = this;
    host.DataFolder = GetUserDataFolder();
    host.Installed = InstalledMode();
    host.Build = BuildNumber;
    FUpdateForm = std::make_unique<TUpdateForm>(std::move(host));
    // Once per run: the update timer may fire again before it is switched off.
    OnCheckForUpdates = [this, done = false]() mutable {
        if (done) return;
        done = true;
        FUpdateForm->CheckAndDisplayUpdate();
    };
    OnShowUpdateForm = [this] { FUpdateForm->ShowForm(); };
    if (QAction* item = MenuItem(QStringLiteral("mHelpCheckUpdate"))) {
        item->setProperty("OwnHandler", true);
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this] { mHelpCheckUpdateClick(); });
    }
    // The notice button, hidden until an automatic check finds something, at the status bar's right end: the
    // menu bar keeps all its room for the menus.
    if (!findChild<QPushButton*>(QStringLiteral("btnUpdateNotice"))) {
        auto* button = new QPushButton(statusBar());
        button->setObjectName(QStringLiteral("btnUpdateNotice"));
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("QPushButton { font-weight: bold; padding: 0 6px; }"));
        button->hide();
        statusBar()->addPermanentWidget(button);
        connect(button, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    }
}

void TMainForm::LayoutMenuBarCorner() {
    // The menu bar places its corner widget only when it lays itself out (on a resize): the corner grows by the
    // notice button or shrinks without it, the menu-search box staying at the right.
    QWidget* corner = menuBar()->cornerWidget(Qt::TopRightCorner);
    if (!corner) return;
    corner->adjustSize();
    QResizeEvent resize(menuBar()->size(), menuBar()->size());
    QApplication::sendEvent(menuBar(), &resize);
    menuBar()->update();
}

void TMainForm::mHelpCheckUpdateClick() {
    if (!FUpdateForm) return;
    FUpdateCheck = true;
    FUpdateForm->CheckForUpdate();
    InstallUpdate();
    FUpdateCheck = false;
}

void TMainForm::InstallUpdate(const QString& Notice, const QString& Label) {
    if (!FUpdateForm) return;
    if (FUpdateForm->isVisible()) FUpdateForm->close();
    const bool notify = SettingsIni && SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("AutoUpdateNotification"), true);
    auto* button = findChild<QPushButton*>(QStringLiteral("btnUpdateNotice"));
    if (!Label.isEmpty() && notify && button) {
        // Shortened to a third of the window at most; the whole notice is the button's hint.
        QFont bold = button->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        const int most = std::max(120, width() / 3);
        const QString shown = metrics.elidedText(Notice, Qt::ElideRight, most);
        button->setText(shown);
        button->setToolTip(Notice);
        button->setFixedWidth(metrics.horizontalAdvance(shown) + 20);
        button->show();
        return;
    }
    FUpdateForm->ShowForm();
}

void TMainForm::RunInstallAndExit() {
    if (!FUpdateForm || ::ProgramClosing || ClosingFlag) return;
    const QString file = FUpdateForm->DownloadedFile();
    if (file.isEmpty() || !QFileInfo::exists(file)) return;
    TraceBoth(QStringLiteral(">RunInstallAndExit()"), QStringLiteral("### RunInstallAndExit()"));
    // The single-instance table is left for good only when the documents close.
    const std::uint64_t handle = WindowHandle();
    const bool inGuard = RunOnce != nullptr;
    if (RunOnce) RunOnce->RemoveHandle(handle);
    const bool closed = !FDocCommands || FDocCommands->CloseAllDocumentTabs(true, true, true);
    if (!closed) {
        if (inGuard && RunOnce) RunOnce->AddHandle(handle);
        return;
    }
    if (SettingsIni) {
        try {
            SettingsIni->UpdateFile();
        } catch (...) {
        }
    }
    FUpdateForm->close();
    // Checked again right before the start: the file may have changed while the documents closed.
    if (FUpdateForm->VerifyDownloadedFile() != UpdateCheck::TVerify::Ok) {
        QFile::remove(file);
        TraceStep(QStringLiteral("RunInstallAndExit() - the installer failed the verification!"));
        if (inGuard && RunOnce) RunOnce->AddHandle(handle);
        return;
    }
    // A portable copy tells the installer where it lives (one argument, no quotes needed in a list).
    QStringList arguments;
    if (!InstalledMode()) arguments << QStringLiteral("/DIR=") + GetUserDataFolder();
    const bool started = FHelper && FHelper->OnStartInstance ? FHelper->OnStartInstance(file, arguments)
                                                             : QProcess::startDetached(file, arguments);
    if (!started) {
        TraceStep(QStringLiteral("RunInstallAndExit() - ERROR! The installer could not be started!"));
        if (inGuard && RunOnce) RunOnce->AddHandle(handle);
        return;
    }
    TraceStep(QStringLiteral("RunInstallAndExit() - the installer started!"));
    close();
}
