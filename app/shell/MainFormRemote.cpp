// The remote area's entries of the main window: the profile list behind File > FTP > Settings... and the
// upload menu's Settings..., the shared connection's window side (its questions and dialogs) and the connect,
// abort and log commands.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "DataFolder.h"
#include "TimerPool.h"
#include "Trace.h"
#include "Toolbars.h"

#include "app/dialogs/Prompt.h"
#include "app/documents/DocumentCommands.h"
#include "app/documents/MainFunctions.h"
#include "app/remote/ConnectDialogs.h"
#include "app/remote/FtpConnect.h"
#include "app/remote/engine/RemoteConnection.h"
#include "app/remote/RemoteDir.h"
#include "app/remote/PermissionsForm.h"
#include "app/documents/TabGroups.h"
#include "app/sites/ftp/FTPForm.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "common/MemIni.h"

#include <QApplication>
#include <QPushButton>
#include <QDir>
#include <QTimer>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QMimeData>
#include <QTreeWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// The window side of the shared connection: every question as the dialogs of the remote area.
class TShellRemoteHost : public IRemoteHost {
public:
    explicit TShellRemoteHost(TMainFormHelper* Helper) : FHelper(Helper) {}
    // Looked up on each call through the helper's parent. It gives null when the parent is not the
    // main window; the status texts are then skipped and the dialogs open without a parent.
    TMainForm* Form() const { return qobject_cast<TMainForm*>(FHelper->parent()); }
    void RemoteStatus(const QString& Text) override {
        if (TMainForm* f = Form()) f->ShowReplaceResultInStatusbar(Text);
        if (FConnectForm) FConnectForm->lblServer->setToolTip(Text);
    }
    void RemoteMessage(const QString& Text) override { FHelper->Prompt(QString(), Text, pbOK, TPromptType::Information); }
    void RemoteError(const QString& Text) override { FHelper->Prompt(QString(), Text, pbOK, TPromptType::Error); }
    // User comes in as the preset and goes out as the answer. Both values are written after
    // acceptance alone, so a cancelled dialog leaves the caller's strings as they were.
    bool AskLogin(QString& User, QString& Password) override {
        TLoginForm dlg(Form());
        dlg.Edit1->setText(User);
        if (dlg.exec() != QDialog::Accepted) return false;
        User = dlg.Edit1->text();
        Password = dlg.Edit2->text();
        return true;
    }
    bool AskCertificate(const TRemoteCertInfo& Info) override {
        const QString text = CertificateQuestionText(Info, GetUserDataFolder() + QStringLiteral("/Data/ssl_error_strings.ini"));
        // The question separates its lines with carriage returns. The trace needs a single line,
        // so "A\rB" is logged as "A | B", while the box below gets line feeds.
        if (TraceMode > 0) TraceStep(QStringLiteral("Prompt() - ") + QString(text).replace(u'\r', QStringLiteral(" | ")));
        QMessageBox box(Form());
        box.setObjectName(QStringLiteral("CertificateQuestion"));
        PromptBox::Build(box, QString(), QString(text).replace(u'\r', u'\n'), pbYes | pbNo, TPromptType::Confirmation);
        // No is the default: Enter never trusts a certificate by accident.
        for (QAbstractButton* b : box.buttons())
            if (box.buttonRole(b) == QMessageBox::NoRole) {
                // The buttons were made by PromptBox::Build, so No is found by its role. Making it
                // the escape button as well gives Esc and the close box the same meaning as No.
                box.setDefaultButton(qobject_cast<QPushButton*>(b));
                box.setEscapeButton(b);
            }
        box.exec();
        // A box that ended without a clicked button counts as No; acceptance needs a button whose
        // PromptResult is mrYes.
        return box.clickedButton() && box.clickedButton()->property("PromptResult").toInt() == mrYes;
    }
    THostKeyAnswer AskHostKey(const TRemoteHostKey& Key, bool Changed) override {
        TValidateKeyForm dlg(Key, Changed, Form());
        dlg.exec();
        return dlg.Answer();
    }
    bool AskPrompts(const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts,
                    QStringList& Answers) override {
        TfmPrompt dlg(Form());
        dlg.InitForm(Name, Instruction, Prompts);
        dlg.exec();
        Answers = QStringList();
        // GetResponse receives a list that already holds one empty string per prompt: two prompts
        // give two entries, so answers can be matched to prompts by index.
        for (int i = 0; i < Prompts.size(); ++i) Answers << QString();
        dlg.GetResponse(Answers);
        return true;
    }
    int AskReconnect() override {
        TReconnectDlg dlg(Form());
        // -1 stands for a cancelled dialog and is kept apart from the dialog's own choices.
        return dlg.exec() == QDialog::Accepted ? dlg.Choice() : -1;
    }
    // Blocks in the dialog's event loop until the attempt ends or the user gives up, and returns
    // true in the second case. While it runs, FConnectForm points to the dialog on the stack,
    // which is how the status, countdown and close calls reach it.
    bool RunConnecting(const QString& Target) override {
        TConnectForm dlg(Form());
        dlg.lblServer->setText(Target);
        FConnectForm = &dlg;
        const int r = dlg.exec();
        // Cleared before the dialog leaves scope, so later status and countdown calls find no
        // window and go to the status bar alone.
        FConnectForm = nullptr;
        // Abort, Esc or the close box: only CloseConnecting accepts the dialog.
        return r != QDialog::Accepted;
    }
    void CloseConnecting() override {
        // Ends the event loop in RunConnecting with Accepted, which that method reports as "not
        // aborted". When no dialog is showing, the call does nothing.
        if (FConnectForm && FConnectForm->isVisible()) FConnectForm->done(QDialog::Accepted);
    }
    void ShowCountdown(const QString& Text) override {
        if (FConnectForm) FConnectForm->lblInfo->setText(Text);
        if (TMainForm* f = Form()) f->ShowReplaceResultInStatusbar(Text);
    }
    void ShowFailedLog(const QString& Title, const QStringList& Lines) override {
        TFTPLogDialog dlg(Form());
        dlg.setWindowTitle(Title);
        dlg.SetLines(Lines);
        dlg.exec();
    }
    QString TrustedFingerprint(const QString& Profile) override {
        // An empty result means that no trust is stored. The flag decides first: a fingerprint
        // left in the profile does not count while TrustCertificate is off.
        if (!SettingsIni || !SettingsIni->ReadBool(Profile, QStringLiteral("TrustCertificate"), false)) return QString();
        return SettingsIni->ReadString(Profile, QStringLiteral("CertificateFingerprint"), QString());
    }
    void StoreTrust(const QString& Profile, const QString& Fingerprint) override {
        if (!SettingsIni) return;
        // Flag and fingerprint belong together, as TrustedFingerprint reads the second only when
        // the first is set. An Exception from UpdateFile ends here and does not reach the
        // connection that asked.
        SettingsIni->WriteBool(Profile, QStringLiteral("TrustCertificate"), true);
        SettingsIni->WriteString(Profile, QStringLiteral("CertificateFingerprint"), Fingerprint);
        try {
            SettingsIni->UpdateFile();
        } catch (const Exception&) {
        }
    }
    QString Text(const QString& Section, const QString& Key, const QString& Default) override {
        return FHelper->ReadString(Section, Key, Default);
    }

private:
    TMainFormHelper* FHelper;
    QPointer<TConnectForm> FConnectForm;
};

// Until the remote panels exist, the protocol lines go to the window's log list.
class TShellRemoteLog : public IRemotePanel {
public:
    // The list is borrowed from the main window and may be null when there is none, hence the test
    // before each use. The log dialog reads the same list, so the lines outlast this object and
    // the connection.
    explicit TShellRemoteLog(QStringList* Lines) : FLines(Lines) {}
    QStringList* List() const { return FLines; }
    void SetFolder(const QString&) override {}
    void ClearList() override {}
    void ClearLog() override {
        if (QStringList* l = List()) l->clear();
    }
    void AddLog(const QString& Line) override {
        if (QStringList* l = List()) *l << Line;
    }
    QStringList LogLines() const override { return List() ? *List() : QStringList(); }
    void SetButtonsEnabled(bool) override {}
    void SetSecure(bool) override {}
    void SetServerLabel(const QString&) override {}
    void OpenStartFolder(const QString&) override {}

private:
    QStringList* FLines;
};

// With tracing on: where the remote files panel's buttons, path box and rows sit in the window, for the tests
// that click them; written once the panel has settled after a change.
class TFTPPanelTrace : public TSettledTrace {
public:
    // An item view paints its rows and takes its clicks on the viewport, a child widget with its
    // own events, so watching the form alone would miss changes there.
    explicit TFTPPanelTrace(TFTPForm* Form) : TSettledTrace(Form, 300, true), FForm(Form) {
        Watch(Form);
        Watch(Form->FTPListView->viewport());
    }

private:
    // Gathers the whole picture first and compares it with the last one written. If nothing moved
    // or changed its text, the log gets no new lines; otherwise the full set is written again.
    void Write() override {
        if (TraceMode <= 0 || !FForm->isVisible()) return;
        QStringList lines;
        // A button is listed under its default action's name, else under its own object name; a
        // button with neither is left out.
        for (QToolButton* b : FForm->TntToolBar1->findChildren<QToolButton*>())
            if (b->isVisible() && (b->defaultAction() || !b->objectName().isEmpty()))
                lines << QStringLiteral("FTPPanel button ") + (b->defaultAction() ? b->defaultAction()->objectName() : b->objectName()) +
                             TraceRect(b, b->rect());
        lines << QStringLiteral("FTPPanel path ") + FForm->FTPEdit->text() + TraceRect(FForm->FTPEdit, FForm->FTPEdit->rect());
        lines << QStringLiteral("FTPPanel list") + TraceRect(FForm->FTPListView->viewport(), FForm->FTPListView->viewport()->rect());
        // The rows in sight only (those a click can reach): a folder of thousands would take the window's
        // thread for as long as it takes to trace them all.
        QTreeWidget* list = FForm->FTPListView;
        const QRect shown = list->viewport()->rect();
        // Starts at the row under the viewport's top left corner and walks down. With a viewport
        // bottom of 99 and rows 20 high, the row starting at 80 is still traced and the one at 100
        // ends the loop. In an empty list itemAt gives null and the loop does not start.
        for (QTreeWidgetItem* it = list->itemAt(QPoint(1, 1)); it; it = list->itemBelow(it)) {
            const QRect r = list->visualItemRect(it);
            if (r.top() > shown.bottom()) break;
            if (r.isValid()) lines << QStringLiteral("FTPPanel row ") + it->text(0) + QStringLiteral(" | Size=") + it->text(1) +
                                          TraceRect(list->viewport(), r);
        }
        // A caption edited in place, and whether its editor takes the keys yet.
        for (const QLineEdit* e : FForm->FTPListView->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) {
                lines << QStringLiteral("FTPPanel editing | Focus=%1").arg(QApplication::focusWidget() == e ? 1 : 0);
                break;
            }
        const QString text = lines.join(u'\n');
        if (text == FLast) return;
        FLast = text;
        for (const QString& l : lines) WriteDebugTrace(l);
    }
    TFTPForm* FForm;
    QString FLast;
};

// Copies the dialog's choices into a plain value that can outlive the dialog, which FTPConnect
// relies on when it keeps an order for a later callback.
TRemoteConnectOrder OrderOf(const TFTPConnect& D) {
    TRemoteConnectOrder o;
    o.ProfileName = D.FTPProfile;
    o.Request = D.Request;
    o.Retries = D.FRetries;
    o.Delay = D.FDelay;
    o.Alive = D.FAlive;
    o.Resumes = D.FResumes;
    o.ListDateTime = D.FListDateTime;
    o.RemotePath = D.FTPRemote;
    o.LocalPath = D.FTPLocal;
    o.SshKeyName = D.FSSHCertFile;
    return o;
}

}  // namespace

// Builds the connection on the first call and returns the same one until FreeRemote. Host and log
// come first because the connection is handed references to them. Code that merely asks about the
// state should test FRemote or HasRemote() instead, since calling this creates a connection
// object.
TRemoteConnection& TMainFormHelper::Remote() {
    if (!FRemote) {
        auto* form = qobject_cast<TMainForm*>(parent());
        FRemoteHost = std::make_unique<TShellRemoteHost>(this);
        FRemoteLog = std::make_unique<TShellRemoteLog>(form ? &form->FFTPLogList : nullptr);
        TRemoteClients c;
        // The window keeps ownership of the four client objects; the connection gets plain
        // pointers, so it must be released before they are.
        if (form) c = {form->IdFTP1.get(), form->ScSSHClient.get(), form->ScSFTPClient.get(), form->ScFileStorage.get()};
        // Without a window or its timer pool, keep is null and no keep-alive handler is set below.
        QTimer* keep = form && form->ElTimerPool1 ? form->ElTimerPool1->Timer(TTimerPool::KeepFTPAlive) : nullptr;
        FRemote = std::make_unique<TRemoteConnection>(*FRemoteHost, c, keep);
        FRemote->AddPanel(FRemoteLog.get());
        if (TraceMode > 0)
            FRemote->OnDatesShown = [](int Count, bool Last) {
                WriteDebugTrace(QStringLiteral("Remote dates | Count=%1 | Last=%2").arg(Count).arg(int(Last)));
            };
        if (form && form->ElTimerPool1)
            form->ElTimerPool1->SetHandler(TTimerPool::KeepFTPAlive, [this] { FRemote->KeepFTPAliveTimerTimer(); });
    }
    return *FRemote;
}

// Transfers use the connection, so they stop first. The connection goes before the log and the
// host it refers to, the reverse of the order in Remote(). A later call of Remote() builds a new
// set.
void TMainFormHelper::FreeRemote() {
    StopTransfers();
    FRemote.reset();
    FRemoteLog.reset();
    FRemoteHost.reset();
}

// Shows the profile list with Select as the preselected entry. True means that a profile was
// chosen and handed to FTPConnect, not that the connection succeeded.
bool TMainFormHelper::FTPAddressDlg(const QString& Select) {
    auto* form = qobject_cast<TMainForm*>(parent());
    // The passphrase is set before the dialog is created, so it is in place by the time the dialog
    // works with the profiles.
    if (SettingsIni) SetProfilePassPhrase(SettingsIni->ReadString(QStringLiteral("Remote"), QStringLiteral("ProfilePassPhrase"), QString()));
    TFTPConnect dlg(form);
    dlg.FSelectEntry = Select;
    if (form)
        dlg.ToolbarIcon = [form](int Index) {
            return form->ToolbarImage(Index);
        };
    dlg.SystemProxy = [](const QString& Protocol, QString& Host, int& Port) { GetSystemProxy(Protocol, Host, Port); };
    // When OnRunProfileList is set, it runs in place of the modal dialog, and its return value is
    // taken as the dialog's result.
    const int result = OnRunProfileList ? OnRunProfileList(dlg) : dlg.exec();
    // Accepting without a profile name counts as cancelling.
    if (result != QDialog::Accepted || dlg.FTPProfile.isEmpty()) return false;
    // Remembered before connecting, so that a later FTPConnect without a profile name can open the
    // list on this entry.
    FLastConnectProfile = dlg.FTPProfile;
    FLastConnectRequest = dlg.Request;
    // The dialog still lives on this stack frame; FTPConnect takes what it needs out of it through
    // OrderOf before it returns.
    FTPConnect(&dlg);
    return true;
}

// Three ways in when idle: a filled Dialog connects directly, a ProfileName opens the list started
// on that entry, and neither opens the plain list. While a connection exists or is being made,
// each of them goes through the connection's reconnect question first, with its own follow-up as
// the callback.
void TMainFormHelper::FTPConnect(TFTPConnect* Dialog, const QString& ProfileName) {
    TRemoteConnection& r = Remote();
    // Connecting or connected: the reconnect question ("another site" shows the list again).
    if (r.Connecting() || r.Connected()) {
        // "Another site": the site the user has just chosen in the profile list connects; without one, the list
        // comes (with the profile named, or the one connected last, selected). Shown again after a choice in it,
        // the list came twice for one connection.
        if (Dialog) {
            // The order passed first is empty; the user's choice travels in the callback. It is
            // copied here, while the dialog exists, because the callback may run after the dialog
            // is gone.
            r.FTPConnect(TRemoteConnectOrder(), [this, order = OrderOf(*Dialog)] { Remote().FTPConnect(order); });
            return;
        }
        // A name given by the caller wins over the remembered one: with ProfileName empty and
        // "Site A" connected last, the list opens on "Site A".
        const QString chosen = !ProfileName.isEmpty() ? ProfileName : FLastConnectProfile;
        r.FTPConnect(TRemoteConnectOrder(), [this, chosen] { FTPAddressDlg(chosen); });
        return;
    }
    if (!Dialog) {
        if (!ProfileName.isEmpty()) {
            auto* form = qobject_cast<TMainForm*>(parent());
            TFTPConnect dlg(form);
            // This branch runs its own dialog and connects from its result. FLastConnectProfile is
            // not changed, so it still names the last profile chosen through FTPAddressDlg.
            dlg.FStartEntry = ProfileName;
            dlg.SystemProxy = [](const QString& Protocol, QString& Host, int& Port) { GetSystemProxy(Protocol, Host, Port); };
            const int result = OnRunProfileList ? OnRunProfileList(dlg) : dlg.exec();
            if (result == QDialog::Accepted && !dlg.FTPProfile.isEmpty()) r.FTPConnect(OrderOf(dlg));
            return;
        }
        FTPAddressDlg();
        return;
    }
    r.FTPConnect(OrderOf(*Dialog));
}

// Answers without creating a connection, whereas the next two go through Remote() and build one if
// there is none yet.
bool TMainFormHelper::FTPConnected() { return FRemote && FRemote->FTPConnected(); }
bool TMainFormHelper::CheckFTPConnection() { return Remote().CheckFTPConnection(); }
bool TMainFormHelper::FTPReconnect() { return Remote().FTPReconnect(); }

void TMainFormHelper::FTPDisconnect() {
    if (FRemote) FRemote->FTPDisconnect();
}

// The command behind the connect entries. An Exception is shown here as an error box, since Qt
// does not support exceptions that leave a signal handler and pass through its event loop.
void TMainFormHelper::btnPublishConnectClick() {
    try {
        FTPConnect();
    } catch (const Exception& e) {
        Prompt(QString(), e.ClassName() + QStringLiteral(" : ") + e.Message(), pbOK, TPromptType::Error);
    }
}

void TMainFormHelper::btnPublishAbortClick() {
    try {
        // Abort receives the connect command as a callback, so a fresh attempt can follow from
        // inside the connection.
        Remote().Abort([this] { btnPublishConnectClick(); });
    } catch (const Exception& e) {
        Prompt(QString(), e.ClassName() + QStringLiteral(" : ") + e.Message(), pbOK, TPromptType::Error);
    }
}

// Reads the window's list directly and does not call Remote(), so the log can be opened before a
// connection was ever made and after it was freed.
void TMainFormHelper::tbPublishLogClick() {
    auto* form = qobject_cast<TMainForm*>(parent());
    TFTPLogDialog dlg(form);
    dlg.setWindowTitle(ReadString(QStringLiteral("FTP"), QStringLiteral("040"), QStringLiteral("Log")));
    if (form) dlg.SetLines(form->FFTPLogList);
    dlg.exec();
}

void TMainForm::ShowFTPPanelForConnection() {
    // A connection made from the menu with the FTP panel hidden would show nothing of itself; the File
    // Commander's own page shows the connection already.
    if (ElMainPageControl && ElMainPageControl->currentWidget() &&
        ElMainPageControl->currentWidget()->objectName() == QLatin1String("ElTabFTP"))
        return;
    QDockWidget* p = DockPanel(QStringLiteral("SidePanelFTP"));
    // A panel already in sight needs nothing, and its menu entry is left alone; the check mark
    // below is set when the panel is shown from here.
    if (!p || !LMDDockManager1 || LMDDockManager1->PanelVisible(p)) return;
    LMDDockManager1->ShowPanel(p);
    if (QAction* item = MenuItem(QStringLiteral("ViewFTPPanel"))) item->setChecked(true);
}

// Gives the remote commands their handlers once the FTP panel and file manager are set up. Actions
// from the list and menu entries are bound separately, and a name that is not found is passed
// over. BindLateMenuEntries comes last because it needs actions that already have a handler.
void TMainForm::BindRemoteMenus() {
    SetupFTPPanel();
    SetupFileManager();
    for (const char* name : {"FileFTPSettings", "umSettings", "umConnect"})
        if (QAction* a = MenuItem(QLatin1String(name))) {
            a->setEnabled(true);
            a->setProperty("OwnHandler", true);
            // The submenu holding the entry opens now that it has an enabled entry.
            for (QObject* o : a->associatedObjects())
                if (auto* m = qobject_cast<QMenu*>(o)) m->menuAction()->setEnabled(true);
            // umConnect runs the connect command, which asks about an existing connection first.
            // The two settings entries open the profile list instead.
            if (QLatin1String(name) == QLatin1String("umConnect"))
                connect(a, &QAction::triggered, this, [this] { FHelper->btnPublishConnectClick(); });
            else
                connect(a, &QAction::triggered, this, [this] {
                    // The panel is revealed only after a profile was chosen; a cancelled list
                    // leaves the window as it was.
                    if (FHelper->FTPAddressDlg()) ShowFTPPanelForConnection();
                });
        }
    if (TQvAction* a = FActionList ? FActionList->Find(QStringLiteral("FTPConnectAction")) : nullptr) {
        a->OnExecute = [this] { FHelper->btnPublishConnectClick(); };
        a->setEnabled(true);
    }
    // Save (Remote), Upload and, through the remote folder browser, Save As (Remote), Upload As and Open from
    // server.
    const std::pair<const char*, std::function<void()>> remoteSaves[] = {
        {"FTPSaveAction", [this] { FHelper->FTPSaveActionExecute(); }},
        {"FTPUploadAction", [this] { FHelper->FTPUploadActionExecute(); }},
        {"FTPSaveAllAction", [this] { FHelper->SaveAllFilesRemote(); }},
        {"FTPSaveAsAction", [this] { FHelper->FTPSaveAsActionExecute(false); }},
        {"FTPUploadAsAction", [this] { FHelper->FTPSaveAsActionExecute(true); }},
        {"SBUploadAction", [this] { FHelper->FTPUploadActionExecute(); }},
        {"OpenFromServerAction", [this] { FHelper->OpenFromServerActionExecute(); }}};
    // One table serves actions that differ by an argument: false runs Save As and true Upload As.
    // FTPUploadAction and SBUploadAction share one handler.
    for (const auto& [name, run] : remoteSaves)
        if (TQvAction* a = FActionList ? FActionList->Find(QLatin1String(name)) : nullptr) {
            a->OnExecute = run;
            a->setEnabled(true);
        }
    for (const auto& [item, run] : {std::pair<const char*, std::function<void()>>{"FileFTPSave", [this] { FHelper->FTPSaveActionExecute(); }},
                                    {"FileFTPUpload", [this] { FHelper->FTPUploadActionExecute(); }},
                                    {"FileFTPSaveAll", [this] { FHelper->SaveAllFilesRemote(); }},
                                    {"FileFTPSaveAs", [this] { FHelper->FTPSaveAsActionExecute(false); }},
                                    {"FileFTPUploadAs", [this] { FHelper->FTPSaveAsActionExecute(true); }},
                                    {"umSaveRemote", [this] { FHelper->FTPSaveActionExecute(); }},
                                    {"umSaveAsRemote", [this] { FHelper->FTPSaveAsActionExecute(false); }}})
        if (QAction* a = MenuItem(QLatin1String(item))) {
            a->setEnabled(true);
            a->setProperty("OwnHandler", true);
            for (QObject* o : a->associatedObjects())
                if (auto* m = qobject_cast<QMenu*>(o)) m->menuAction()->setEnabled(true);
            // The connection stores its own copy of run, so the handler stays valid after the
            // temporary table is gone. With the window as context object, it is dropped when the
            // window is destroyed.
            connect(a, &QAction::triggered, this, run);
        }
    // The main toolbar's Save As (Remote) button: after Save As, hidden until the user shows it.
    if (ToolBar && !ToolBar->findChild<QToolButton*>(QStringLiteral("tbRemoteSave")))
        if (TQvAction* a = FActionList ? FActionList->Find(QStringLiteral("FTPSaveAsAction")) : nullptr) {
            // Ends up as the action that follows Save As: for Save, Save As, Print it is Print,
            // and the new button goes in front of it. If Save As is last, value(i + 1) gives null
            // and the button is appended, as it is when Save As is not found.
            QAction* after = nullptr;
            const QList<QAction*> items = ToolBar->actions();
            for (int i = 0; i < items.size(); ++i)
                if (QWidget* w = ToolBar->widgetForAction(items[i]); w && w->objectName() == QLatin1String("tbSaveAs"))
                    after = items.value(i + 1);
            auto* b = new QToolButton(ToolBar);
            b->setObjectName(QStringLiteral("tbRemoteSave"));
            b->setAutoRaise(true);
            b->setProperty("IconName", QStringLiteral("document-send"));
            b->setProperty("ActionName", QStringLiteral("FTPSaveAsAction"));
            BindToolbarButton(b, a);
            QAction* placed = after ? ToolBar->insertWidget(after, b) : ToolBar->addWidget(b);
            // A widget in a QToolBar is shown and hidden through the action that the toolbar
            // returns for it, so the visibility is set there and not on the button.
            placed->setVisible(false);
        }
    // File > Save and Save All of remote documents.
    if (FDocCommands) {
        FDocCommands->OnSaveRemote = [this](TQvMemo* Memo, bool QueueOnly, bool& Result) {
            return FHelper->SaveRemoteDocument(Memo, QueueOnly, Result);
        };
        FDocCommands->OnRemoteSavesQueued = [this] { FHelper->FlushQueuedRemoteSaves(); };
    }
    // Remote entries of the recent lists, the last run, the command line and the navigation history.
    OnOpenRemoteFiles = [this](const QStringList& Lines) { FHelper->OpenRemoteFiles(Lines); };
    // File > Open from server names its command: the entry takes it now that it runs.
    BindLateMenuEntries();
}

// Without a connection the result is empty and none is created. The size unit falls back to 1 when
// there are no settings or the key is missing. The leading :: is needed because this method's name
// hides the free function.
QString TMainFormHelper::ChangeFTPDir(const QString& Folder, bool Verbose) {
    if (!FRemote) return QString();
    const int unit = SettingsIni ? SettingsIni->ReadInteger(QStringLiteral("FileCommander"), QStringLiteral("FTPFileSizeUnit"), 1) : 1;
    return ::ChangeFTPDir(*FRemote, Folder, Verbose, unit);
}

// The check before an upload: true when the connection is usable, perhaps after a reconnect.
// Otherwise the user has been told why, and the caller just returns.
bool TMainFormHelper::UploadConnectionStands(const QString& Name) {
    if (!FRemote) return false;
    TRemoteConnection& r = *FRemote;
    // These values, and the server text below, are taken before CheckFTPConnection, which may
    // change the connection's state. Afterwards a lost connection could no longer be told from one
    // that never existed.
    const bool sftp = r.IsSftp(), was = r.Connected() && !r.Request().Host.isEmpty();
    const QString server = r.Request().Host + u':' + QString::number(r.Request().Port);
    if (r.CheckFTPConnection()) return true;
    // The SFTP connection gives its own reason; FTP's reconnect fails silently.
    if (sftp) return false;
    // A connection that stood before names its server, such as "host:21" for port 21; otherwise
    // the text is "Not connected!". A file name, if given, follows after a blank line.
    QString text = was ? ReadString(QStringLiteral("Messages"), QStringLiteral("13027"),
                                    QStringLiteral("The file was not uploaded: the FTP server %1 could not be reached. "
                                                   "Connect again, then retry.")).arg(server)
                       : ReadString(QStringLiteral("Messages"), QStringLiteral("32001"), QStringLiteral("Not connected!"));
    if (!Name.isEmpty()) text += QStringLiteral("\n\n") + Name;
    Prompt(QString(), text, pbOK, TPromptType::Error);
    return false;
}

void TMainFormHelper::UploadActiveDocument(bool NewDocument) {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || !FRemote || FTransferLoop) return;
    if (NewDocument) {
        // Checked before the new document is made, so that a failed connection does not leave an
        // unwanted tab behind. LTBUploadClick checks again for the document it sends.
        if (!UploadConnectionStands(QString())) return;
        form->CreateNewDocumentActionExecute();
    }
    LTBUploadClick(form->Documents() ? form->Documents()->GetMemoControl() : nullptr);
}

// Sends one document: check the connection, find the remote folder, derive a file name, write a
// temporary copy and start its upload. A null memo, a missing connection or a transfer already
// running ends it at once.
void TMainFormHelper::LTBUploadClick(TQvDocumentMemo* memo) {
    if (!memo || !FRemote || FTransferLoop) return;
    if (!UploadConnectionStands(memo->FilePath().isEmpty() ? QString() : QFileInfo(memo->FilePath()).fileName())) return;
    // The folder of the first remote list (the file manager's remote pane, else the panel).
    QString folder;
    GetRemotePath(folder);
    // Without a remote folder there is no target, so nothing is written or sent.
    if (folder.isEmpty()) return;
    // Only the name part: a name of the editor's path never leads outside the temporary folder.
    QString name = QFileInfo(memo->FilePath()).fileName().section(u':', -1);
    // Takes out the first asterisk: "index*.html" becomes "index.html". Without one the count is 0
    // and the name stays as it is. The line before has already cut off what precedes the last
    // colon, so "Site:a.html" gives "a.html".
    name.remove(name.indexOf(u'*'), name.contains(u'*') ? 1 : 0);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'\\')) return;
    // Profile and path are joined by a bar: profile "Site", folder "/www/" and name "a.html" give
    // "Site|/www/a.html".
    const QString remoteEntry = FRemote->ProfileName() + u'|' + folder + name;
    QDir().mkpath(GetTempDir());
    const QString temp = GetTempDir() + u'/' + name;
    // The temporary copy is written as the editor saves, without marking the document saved.
    if (!memo->SaveToFile(temp, false, false, true, true) || !QFileInfo::exists(temp)) {
        // Reached when the save reports failure or the file is not there afterwards. The editor's
        // own reason is shown if it has one, else the path that could not be written.
        Prompt(QString(), ReadString(QStringLiteral("Messages"), QStringLiteral("8501"), QStringLiteral("Error saving!")) +
                              u'\n' + (memo->LastSaveError().isEmpty() ? temp : memo->LastSaveError()), pbOK, TPromptType::Error);
        return;
    }
    // The document takes the entry only once the upload arrived (the end handler): a failed one leaves it as it
    // was, still modified, its server path unchanged.
    FSentMemo = memo;
    // All four fields are set before the upload starts, so the end handler finds them ready
    // however soon the transfer ends.
    FSentEntry = remoteEntry;
    FSentCopy = temp;
    FUploadOnly = false;
    UploadSingleFile(temp, remoteEntry);
}

// Finds the editor that belongs to the tab and uploads it. A sender that is not a tab sheet is
// ignored, and a tab without an editor gives a null memo, which LTBUploadClick turns away.
void TMainFormHelper::FTPSendTab(QWidget* Sender) {
    auto* form = qobject_cast<TMainForm*>(parent());
    auto* sheet = qobject_cast<TElTabSheet*>(Sender);
    if (!form || !sheet || !form->Documents()) return;
    LTBUploadClick(form->Documents()->GetMemoControlFromTab(sheet));
}

void TMainFormHelper::FTPListViewEndDrag() {
    // Ending the drag does the same as a double click in the panel's list. The cast gives null
    // when the form is missing or of another type, and nothing happens.
    if (auto* panel = dynamic_cast<TFTPForm*>(FTPTabForm())) panel->FTPListViewDblClick();
}

// Asks for a name, creates the folder on the server and lists the parent folder again. The input
// box comes after the connection check, so nobody types a name for a server that cannot be
// reached.
void TMainFormHelper::FMFTPNew() {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || !FRemote || !CheckFTPConnection()) return;
    // The file manager's remote pane comes first once it exists; until then the remote files panel's folder.
    QString folder;
    if (auto* fm = dynamic_cast<IRemotePanel*>(Form(QStringLiteral("ElTabFTP")))) folder = fm->FolderText();
    else
        for (IRemotePanel* p : FRemote->Panels())
            if (p->HasList()) {
                // The first panel that has a list decides; the others are not asked.
                folder = p->FolderText();
                break;
            }
    QString name;
    if (!form->ShowInputBox(ReadString(QStringLiteral("FTP"), QStringLiteral("8500"), QStringLiteral("Create new folder")),
                            ReadString(QStringLiteral("FTP"), QStringLiteral("8501"), QStringLiteral("Folder Name")), name, false) ||
        name.isEmpty())
        return;
    try {
        // SFTP is given the full path. The FTP client gets the bare name, which the server
        // resolves against the session's current directory.
        if (FRemote->IsSftp()) FRemote->Sftp().MakeDirectory(folder + u'/' + name);
        else FRemote->Ftp().MakeDir(name);
    } catch (const Exception& e) {
        Prompt(QString(), e.Message(), pbOK, TPromptType::Error);
        return;
    }
    // Lists the folder again so that the new entry appears; after an error the method has already
    // returned.
    ChangeFTPDir(folder);
}

bool TMainFormHelper::GetFTPFileData(TFTPFileData& Data) { return FRemote && ::GetFTPFileData(*FRemote, Data); }

void TMainFormHelper::GetFTPLocalPath(QString& Path) {
    // Without the hook Path keeps the caller's value.
    if (OnFileManagerLocalPath) Path = OnFileManagerLocalPath();
}

// Works on the selection of the given panel or, with null, on the one the member GetFTPFileData
// finds. If that lookup fails, no dialog appears.
void TMainFormHelper::ShowRemotePermissions(IRemotePanel* Panel) {
    auto* form = qobject_cast<TMainForm*>(parent());
    TFTPFileData data;
    if (!form || !FRemote || !(Panel ? ::GetFTPFileData(*FRemote, data, Panel) : GetFTPFileData(data))) return;
    QWidget* owner = FTPTabForm();
    // The dialog gets callbacks for refreshing a folder and showing errors. Its parent is the
    // window the FTP form sits in, so it belongs to a floating panel's own window when there is
    // one, and to the main window otherwise.
    TPermissionsForm dlg(FRemote.get(), data, [this](const QString& Folder) { ChangeFTPDir(Folder); },
                         [this](const QString& Text) { Prompt(QString(), Text, pbOK, TPromptType::Error); },
                         owner ? owner->window() : form);
    if (OnRunPermissions) OnRunPermissions(dlg);
    else dlg.exec();
}

void TMainForm::SetupFTPPanel() {
    // Registers a function and builds nothing yet; the panel is made when the function is called
    // with its dock. During shutdown it gives null, so no panel is created then.
    PanelCreators.insert(QStringLiteral("SidePanelFTP"), [this](QDockWidget* Host) -> QWidget* {
        if (ProgramClosing()) return nullptr;
        TMainFormHelper* h = FHelper;
        TFTPFormHooks k;
        // With a null dialog and a profile name, FTPConnect takes the branch that starts the list
        // on that profile.
        k.Connect = [h](const QString& Profile) { h->FTPConnect(nullptr, Profile); };
        k.Disconnect = [h] { h->FTPDisconnect(); };
        k.Options = [h] { h->FTPAddressDlg(); };
        k.ShowLog = [h] { h->tbPublishLogClick(); };
        k.ChangeDir = [h](const QString& Folder) { return h->ChangeFTPDir(Folder); };
        // HasRemote() is tested first here and in the other hooks that only ask, because Remote()
        // would build a new connection just to answer the question.
        k.CheckConnection = [h] { return h->HasRemote() && h->CheckFTPConnection(); };
        k.Connection = [h]() -> TRemoteConnection* { return h->HasRemote() ? &h->Remote() : nullptr; };
        k.Upload = [h](bool New) { h->UploadActiveDocument(New); };
        k.AskFolderName = [this](QString& Value) {
            return ShowInputBox(FHelper->ReadString(QStringLiteral("FTP"), QStringLiteral("8500"), QStringLiteral("Create new folder")),
                                FHelper->ReadString(QStringLiteral("FTP"), QStringLiteral("8501"), QStringLiteral("Folder Name")), Value, false);
        };
        k.Text = [h](const QString& S, const QString& K, const QString& D) { return h->ReadString(S, K, D); };
        k.Image = [this](int i) { return ToolbarImage(i); };
        k.ErrorBox = [h](const QString& Text) { h->Prompt(QString(), Text, pbOK, TPromptType::Error); };
        k.DataFolder = [] { return GetUserDataFolder(); };
        k.ProfileName = [h] { return h->HasRemote() ? h->Remote().ProfileName() : QString(); };
        k.NewFolderFM = [h] { h->FMFTPNew(); };
        k.LoadFile = [h](const QString& Name) { h->FTPLoadFile(Name); };
        k.Attributes = [h] { h->ShowRemotePermissions(); };
        k.Delete = [h] { h->FTPDeleteSelected(false); };
        // A document tab dragged from a tab group: its document is uploaded.
        k.AcceptsDrop = [](const QMimeData* Data) { return Data && Data->hasFormat(QLatin1String(TPageControl::kTabDragMime)); };
        k.Dropped = [this, h](const QMimeData* Data) {
            bool ok = false;
            // The tab group's index travels as text: "2" selects group 2. Data that is not a
            // number leaves ok false, so no page is found and nothing is uploaded.
            const int group = Data->data(QLatin1String(TPageControl::kTabDragMime)).toInt(&ok);
            TPageControl* pc = ok && Documents() ? Documents()->GetPageControlFromIndex(group) : nullptr;
            // The upload waits behind the transfer dialog: it starts once the drop has returned.
            if (pc && pc->ActivePage())
                QTimer::singleShot(0, h, [h, page = QPointer<QWidget>(pc->ActivePage())] {
                    // The page is held by a QPointer because its tab may be closed before the
                    // timer fires; it is null then and the upload is skipped.
                    if (page) h->FTPSendTab(page);
                });
        };
        // The dock is the form's parent and deletes it. The hooks are moved into the form, so k
        // must not be used after this line.
        auto* form = new TFTPForm(std::move(k), Host);
        new TFTPPanelTrace(form);
        TRemoteConnection& r = h->Remote();
        // Registered before the folder is listed below, so this panel is among those the
        // connection knows when the listing arrives.
        r.AddPanel(form);
        // QObject emits destroyed from its own destructor, when the TFTPForm part is already gone,
        // so the interface pointer is computed here in advance. HasRemote() keeps the removal from
        // building a new connection after FreeRemote.
        connect(form, &QObject::destroyed, h, [h, p = static_cast<IRemotePanel*>(form)] {
            if (h->HasRemote()) h->Remote().RemovePanel(p);
        });
        // A connection made before the panel existed: its folder is listed now.
        if (r.Connected()) {
            // The panel was not there when the connection was made, so its buttons are switched on
            // by hand.
            form->SetButtonsEnabled(true);
            // The folder another panel listed last; none listed yet (this panel shown for the connection just
            // made): the folder the connection opened at, not the login's own.
            if (!r.FOldPublishPath.isEmpty()) form->SetFolder(r.FOldPublishPath);
            else if (!r.StartFolder().isEmpty()) form->SetFolder(r.StartFolder());
            // Lists the folder the panel now shows, whether it came from one of the two branches
            // above or is the form's own initial text.
            h->ChangeFTPDir(form->FolderText());
        }
        return form;
    });
}
