/*
 * Shows the saved connection profiles in a list, lets the user add, edit, copy and delete them,
 * and turns the chosen one into a connection request. The first show fills Entrys; from then on
 * list row i stands for Entrys[i], so a change has to reach both. Edits pass through a TFTPEntry:
 * FillEditor puts a profile into its controls, EditUntilNamed runs it and ReadEditor takes the
 * values back. Connecting fills the public fields and Request before the dialog closes, for the
 * caller to read afterwards. done() writes the window size and the whole list, for an accepted and
 * a rejected result alike.
 */
#include "app/remote/FtpConnect.h"
#include "platform/ScreenFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/dialogs/DialogEnvironment.h"
#include "app/dialogs/DigitsEdit.h"
#include "app/dialogs/Prompt.h"
#include "app/remote/FtpEntry.h"
#include "common/MemIni.h"

namespace {

QString ConnectText(const char* Section, const char* Key, const char* Default = "") {
    return DialogEnvironment().Text(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromUtf8(Default));
}

// The text must be a number as a whole: "2121" gives 2121, while "", "21a" or a value too large
// for int give Default. ReadEditor relies on this for emptied fields.
int ConnectNumber(const QString& Text, int Default) {
    bool ok = false;
    const int n = Text.toInt(&ok);
    return ok ? n : Default;
}

// Factor from the 96 dpi sizes in the settings to this screen: 120 dpi gives 1.25. Without a
// screen sizes stay unscaled.
double ConnectDpiScale(const QWidget* W) {
    const QScreen* s = W->screen();
    return s ? s->logicalDotsPerInch() / 96.0 : 1.0;
}

}  // namespace

// The profiles are not read here but at the first show, so a caller can still set ToolbarIcon,
// FStartEntry and FSelectEntry after construction. Without a parent the main window is used.
TFTPConnect::TFTPConnect(QWidget* Parent) : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()) {
    setObjectName(QStringLiteral("FTPConnect"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setMinimumSize(420, 340);
    auto* outer = new QVBoxLayout(this);
    TntLabel1 = new QLabel(this);
    TntLabel1->setObjectName(QStringLiteral("TntLabel1"));
    outer->addWidget(TntLabel1);
    auto* middle = new QHBoxLayout;
    ListBoxProfiles = new QListWidget(this);
    ListBoxProfiles->setObjectName(QStringLiteral("ListBoxProfiles"));
    ListBoxProfiles->setIconSize(QSize(16, 16));
    middle->addWidget(ListBoxProfiles, 1);
    auto* buttons = new QVBoxLayout;
    auto button = [&](const char* Name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(Name));
        // A focused auto-default button would take the Enter key in a dialog. With this off, Enter
        // stays with btnConnect, the default button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnConnect = button("btnConnect");
    btnConnect->setDefault(true);
    btnNew = button("btnNew");
    btnEdit = button("btnEdit");
    btnCopy = button("btnCopy");
    btnDelete = button("btnDelete");
    buttons->addStretch(1);
    btnCancel = button("btnCancel");
    middle->addLayout(buttons);
    outer->addLayout(middle, 1);
    scButton1 = new QToolButton(this);
    scButton1->setObjectName(QStringLiteral("scButton1"));
    scButton1->setAutoRaise(true);
    scButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    scButton1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    outer->addWidget(scButton1);
    Timer1 = new QTimer(this);
    // One shot: showEvent() starts it for FStartEntry, and the half second lets the list appear
    // before the connect closes it.
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);

    connect(btnConnect, &QPushButton::clicked, this, [this] { btnConnectClick(); });
    connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnCopy, &QPushButton::clicked, this, [this] { btnCopyClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // This signal follows the keyboard as well as the mouse, but comes only when the row changes.
    // The methods below therefore also call ListBoxProfilesClick() themselves after altering what
    // a row holds.
    connect(ListBoxProfiles, &QListWidget::currentRowChanged, this, [this] { ListBoxProfilesClick(); });
    connect(ListBoxProfiles, &QListWidget::itemDoubleClicked, this, [this] {
        btnConnect->setEnabled(true);
        btnEdit->setEnabled(true);
        btnDelete->setEnabled(true);
        btnConnectClick();
    });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    // The size at 96 dots per inch in the settings.
    int h = 450, w = 480;
    // The settings hook may be unset or return null; 480 wide and 450 high then stand.
    if (TMemIniFileW* ini = DialogEnvironment().Settings ? DialogEnvironment().Settings() : nullptr) {
        h = ini->ReadInteger(QStringLiteral("Window"), QStringLiteral("FTPAddressHeight"), 450);
        w = ini->ReadInteger(QStringLiteral("Window"), QStringLiteral("FTPAddressWidth"), 480);
    }
    const double scale = ConnectDpiScale(this);
    // Each side is raised to the minimum on its own after the fit to the screen: 300 by 400
    // becomes 420 by 400.
    resize(ScreenFit::RestoredSize(QSize(w, h), scale, screen()).expandedTo(QSize(420, 340)));
    SetLanguage();
    ListBoxProfiles->setFocus();
}

TFTPConnect::~TFTPConnect() = default;

QString TFTPConnect::DataFolder() const { return DialogEnvironment().DataFolder; }

void TFTPConnect::SetLanguage() {
    setWindowTitle(DialogEnvironment().Caption(ConnectText("FTP", "002", "FTP Profiles")));
    TntLabel1->setText(ConnectText("FTP", "014", "Profiles"));
    btnConnect->setText(ConnectText("FTP", "004", "Connect"));
    btnNew->setText(ConnectText("FTP", "005", "New Entry"));
    btnEdit->setText(ConnectText("FTP", "006", "Edit Entry"));
    btnCopy->setText(ConnectText("FTP", "641", "Copy Entry"));
    btnDelete->setText(ConnectText("FTP", "007", "Delete"));
    btnCancel->setText(ConnectText("Buttons", "108", "Close"));
}

// Adds the row of a profile: name above address, the bare name in UserRole. A negative Row
// appends, another one inserts there; the caller keeps the entry at the same index in Entrys. The
// list owns the item until takeItem() hands it back, and then the caller must delete it.
void TFTPConnect::AddItem(const TEntry& Entry, int Row) {
    auto* item = new QListWidgetItem(Entry.Name + QStringLiteral("\n") + Entry.Address);
    item->setData(Qt::UserRole, Entry.Name);
    if (ToolbarIcon) item->setIcon(ToolbarIcon(ProfileIcon(Entry)));
    if (Row < 0) ListBoxProfiles->addItem(item);
    else ListBoxProfiles->insertItem(Row, item);
}

// Loads the profiles at the first show. FLoaded keeps a later show from discarding changes in
// Entrys and tells SaveList() that there is a list to write.
void TFTPConnect::showEvent(QShowEvent* Event) {
    if (ToolbarIcon) setWindowIcon(ToolbarIcon(108));
    if (!FLoaded) {
        FLoaded = true;
        const QString file = ProfilesFilePath(DataFolder());
        // An existing profile file wins, even one without profiles. The address book is imported
        // only while there is no such file, so a successful save at closing ends the import.
        if (QFileInfo(file).isFile()) Entrys = LoadProfiles(file);
        else Entrys = ImportAddressBook(AddressBookPath(DataFolder()));
        ListBoxProfiles->clear();
        for (const TEntry& e : Entrys) AddItem(e);
        if (Entrys.isEmpty()) {
            btnConnect->setEnabled(false);
            btnEdit->setEnabled(false);
            btnDelete->setEnabled(false);
        } else {
            // The search for a start profile begins at -1, so an unknown name leaves no row
            // selected. Without a start profile row 0 is the fallback: with entries a, b, c and
            // FSelectEntry b the row becomes 1, with an unknown FSelectEntry it stays 0.
            int row = FStartEntry.isEmpty() ? 0 : -1;
            for (int i = 0; i < Entrys.size() && row < 0; ++i)
                if (Entrys[i].Name == FStartEntry) row = i;
            if (FStartEntry.isEmpty() && !FSelectEntry.isEmpty())
                for (int i = 0; i < Entrys.size(); ++i)
                    if (Entrys[i].Name == FSelectEntry) row = i;
            ListBoxProfiles->setCurrentRow(row);
            ListBoxProfilesClick();
        }
        // Also started when the name is unknown or the list is empty; Timer1Timer() then finds no
        // match and does nothing.
        if (!FStartEntry.isEmpty()) Timer1->start();
    }
    QDialog::showEvent(Event);
}

// Brings the summary line in step with the current row. Without a valid row the text and icon are
// cleared but the three buttons keep their state, which is why showEvent() and btnDeleteClick()
// disable them for an empty list.
void TFTPConnect::ListBoxProfilesClick() {
    const int row = ListBoxProfiles->currentRow();
    if (row >= 0 && row < Entrys.size()) {
        btnConnect->setEnabled(true);
        btnEdit->setEnabled(true);
        btnDelete->setEnabled(true);
        scButton1->setText(ProfileSummary(Entrys[row]));
        if (ToolbarIcon) scButton1->setIcon(ToolbarIcon(ProfileIcon(Entrys[row])));
    } else {
        scButton1->setText(QString());
        scButton1->setIcon(QIcon());
    }
}

// Runs the same editor object again after a refused name, so the other fields keep what the user
// typed. On false the callers leave Entrys as it was. Only the name is checked here; unusable
// numbers are replaced in ReadEditor.
bool TFTPConnect::EditUntilNamed(TFTPEntry& Editor) {
    Editor.ToolbarIcon = ToolbarIcon;
    for (;;) {
        const int result = RunEditor ? RunEditor(Editor) : Editor.exec();
        if (result != QDialog::Accepted) return false;
        if (ProfileNameAllowed(Editor.txtName->text())) return true;
        const QString msg = ConnectText("FTP", "660",
                                        "A profile name must not be empty, \"Profiles\", \".\" or \"..\", and must not contain "
                                        "| [ ] / \\ or control characters.");
        if (ShowMessage) ShowMessage(msg);
        else PromptBox::Show(this, QString(), msg, pbOK, TPromptType::Warning);
        // setChecked() sends no clicked signal, so the page has to be switched along with its
        // button.
        Editor.MenuBtnHostInfo->setChecked(true);
        Editor.PageControl->setCurrentIndex(0);
        Editor.txtName->setFocus();
    }
}

void TFTPConnect::btnNewClick() {
    TFTPEntry editor(this);
    if (!EditUntilNamed(editor)) return;
    TEntry e;
    ReadEditor(editor, e);
    Entrys.append(e);
    AddItem(e);
    // Selecting the new last row shows its summary and enables the buttons again if the list was
    // empty before.
    ListBoxProfiles->setCurrentRow(int(Entrys.size()) - 1);
    ListBoxProfilesClick();
}

void TFTPConnect::btnEditClick() {
    const int row = ListBoxProfiles->currentRow();
    if (row < 0 || row >= Entrys.size()) return;
    TFTPEntry editor(this);
    editor.txtName->setText(Entrys[row].Name);
    FillEditor(editor, row);
    if (EditUntilNamed(editor)) {
        // Starting from the stored profile keeps the fields that have no control in the editor,
        // such as UseSystemProxySettings.
        TEntry e = Entrys[row];
        ReadEditor(editor, e);
        Entrys[row] = e;
        // Taking the item out can move the current row and run ListBoxProfilesClick() while the
        // list is one row short, so the row is selected again once the new item is in place.
        delete ListBoxProfiles->takeItem(row);
        AddItem(e, row);
        ListBoxProfiles->setCurrentRow(row);
    }
    ListBoxProfilesClick();
}

// The copy is appended under the name typed over the placeholder, while the source profile stays
// selected. Like an edit, it carries over the fields without a control.
void TFTPConnect::btnCopyClick() {
    const int row = ListBoxProfiles->currentRow();
    if (row < 0 || row >= Entrys.size()) return;
    TFTPEntry editor(this);
    editor.txtName->setText(u'<' + ConnectText("FTP", "642", "Enter a new name") + u'>');
    FillEditor(editor, row);
    if (EditUntilNamed(editor)) {
        TEntry e = Entrys[row];
        ReadEditor(editor, e);
        Entrys.append(e);
        AddItem(e);
    }
    ListBoxProfilesClick();
}

void TFTPConnect::btnDeleteClick() {
    const int row = ListBoxProfiles->currentRow();
    if (row < 0 || row >= Entrys.size()) return;
    const QString text = ConnectText("Messages", "040", "Do you really want to remove the profile:") + u' ' + Entrys[row].Name +
                         QStringLiteral(" ? ");
    if (PromptBox::Show(this, QString(), text, pbYes | pbNo, TPromptType::Confirmation) != mrYes) return;
    // Needs the name, so it must run before removeAt() drops the entry.
    DeleteProfileCompanion(DataFolder(), Entrys[row].Name);
    Entrys.removeAt(row);
    // takeItem() may report a new current row on the way; ListBoxProfilesClick() checks it against
    // the shortened Entrys. In the end row 0 is selected, or none when the last profile went.
    delete ListBoxProfiles->takeItem(row);
    ListBoxProfiles->setCurrentRow(Entrys.isEmpty() ? -1 : 0);
    scButton1->setText(QString());
    scButton1->setIcon(QIcon());
    ListBoxProfilesClick();
    if (Entrys.isEmpty()) {
        btnConnect->setEnabled(false);
        btnEdit->setEnabled(false);
        btnDelete->setEnabled(false);
    }
}

// Also reached from the timer and from a double click, so it checks the row itself instead of
// relying on the button's state.
void TFTPConnect::btnConnectClick() {
    const int row = ListBoxProfiles->currentRow();
    // An unknown start profile (or none selected) connects nothing.
    if (row < 0 || row >= Entrys.size()) return;
    const TEntry& e = Entrys[row];
    FTPProfile = e.Name;
    FTPAddress = e.Address;
    FTPUser = e.UserName;
    FTPPassword = e.Password;
    FTPRemote = e.remote;
    FTPLocal = e.local;
    FRetries = e.Retries;
    FDelay = e.RetryDelay;
    FPort = e.Port;
    FResumes = e.Resumes;
    FAlive = e.Alive;
    FDataChannel = e.DataChannel;
    FCmdChannel = e.CmdChannel;
    FServer = e.Server;
    FPassive = e.Passive;
    FListDateTime = e.ListDateTime;
    FFastTrack = e.FastTrack;
    FIPv6 = e.IPv6;
    FSSHCertFile = e.CertSSH;
    FSSHPassword = e.PasswordSSH;
    ProxyType = e.ProxyType;
    UseSystemProxySettings = e.UseSystemProxySettings;
    // The system's answer replaces the profile's own host and port. Both are cleared first, so
    // they stay empty and 0 when no SystemProxy hook is set. The proxy type and login still come
    // from the profile.
    if (e.UseSystemProxySettings) {
        ProxyHost.clear();
        ProxyPort = 0;
        if (SystemProxy) SystemProxy(QStringLiteral("ftp"), ProxyHost, ProxyPort);
    } else {
        ProxyHost = e.ProxyHost;
        ProxyPort = ConnectNumber(e.ProxyPort, 0);
    }
    ProxyUser = e.ProxyUser;
    ProxyPass = e.ProxyPass;
    // Cleared first, so nothing of an earlier certificate is left when the profile names none or
    // the list file does not exist. CertSSL is the section name in that file.
    FSSLCertFile.clear();
    FSSLKeyFile.clear();
    FSSLPassword.clear();
    const QString certs = DataFolder() + QStringLiteral("/Data/ssl_certificates.ini");
    if (!e.CertSSL.isEmpty() && QFileInfo(certs).isFile()) {
        TMemIniFile ini(certs, 0);
        FSSLCertFile = ini.ReadString(e.CertSSL, QStringLiteral("CER"), QString());
        FSSLKeyFile = ini.ReadString(e.CertSSL, QStringLiteral("KEY"), QString());
        const QString pw = ini.ReadString(e.CertSSL, QStringLiteral("Password"), QString());
        FSSLPassword = pw.isEmpty() ? QString() : DecipherPassword(pw);
    }
    // The clients' form of the same request.
    Request = TRemoteRequest();
    // The numbers follow the order of the editor's server list; 0 and unknown values mean plain
    // FTP.
    Request.Kind = FServer == 1 ? TRemoteKind::FtpsExplicit : FServer == 2 ? TRemoteKind::FtpsImplicit
                   : FServer == 3 ? TRemoteKind::Sftp : TRemoteKind::Ftp;
    Request.Host = FTPAddress;
    Request.Port = FPort;
    Request.User = FTPUser;
    Request.Password = FTPPassword;
    // The editor unchecks passive mode while fast track is on, so fast track has to bring it back
    // here: with FFastTrack alone set, Passive, ExtendedPassive and IPv6 are all true. FIPv6 alone
    // sets the last two and leaves Passive as the profile has it.
    Request.Passive = FPassive || FFastTrack;
    Request.ExtendedPassive = FFastTrack || FIPv6;
    Request.IPv6 = FIPv6 || FFastTrack;
    Request.ClearDataChannel = FDataChannel;
    Request.ClearCommandChannel = FCmdChannel;
    Request.ClientCertFile = FSSLCertFile;
    Request.ClientKeyFile = FSSLKeyFile;
    Request.ClientKeyPassword = FSSLPassword;
    Request.ProxyKind = ProxyType;
    Request.ProxyHost = ProxyHost;
    Request.ProxyPort = ProxyPort;
    Request.ProxyUser = ProxyUser;
    Request.ProxyPassword = ProxyPass;
    Request.SshLogin = FSSHPassword;
    Request.SshKeepAliveSeconds = FServer == 3 ? FAlive : 0;
    // Must stay last: done() saves the list and ends the dialog, and the request has to be
    // complete by then.
    done(QDialog::Accepted);
}

// The user may pick another row during the half second, so the name is compared again; a different
// selection drops the automatic connect.
void TFTPConnect::Timer1Timer() {
    Timer1->stop();
    if (FStartEntry.isEmpty()) return;
    // Only the named profile is connected; an unknown name connects nothing.
    const int row = ListBoxProfiles->currentRow();
    if (row < 0 || row >= Entrys.size() || Entrys[row].Name != FStartEntry) return;
    btnConnect->setEnabled(true);
    btnConnectClick();
}

// Index must be valid. The name is left to the caller, since an edit shows the real one and a copy
// shows a placeholder.
void TFTPConnect::FillEditor(TFTPEntry& Editor, int Index) {
    const TEntry& e = Entrys[Index];
    Editor.txtAddress->setText(StripFtpScheme(e.Address));
    Editor.txtUser->setText(e.UserName);
    Editor.txtPassword->setText(e.Password);
    Editor.txtRemote->setText(e.remote);
    Editor.txtLocal->setText(e.local);
    // A name that is not in the box gives -1, no selection, which ReadEditor stores as an empty
    // CertSSL.
    Editor.cboCertificate->setCurrentIndex(Editor.cboCertificate->findText(e.CertSSL));
    Editor.cboServer->setCurrentIndex(std::clamp(e.Server, 0, 3));
    // Must come before the port and the passive box are set: it can replace the port by the kind's
    // usual one and checks passive mode. Setting the index in code does not trigger it.
    Editor.cboServerChange();
    Editor.txtRetries->setText(QString::number(e.Retries));
    Editor.txtDelays->setText(QString::number(e.RetryDelay));
    Editor.txtPort->setText(QString::number(e.Port));
    Editor.txtResumes->setText(QString::number(e.Resumes));
    Editor.cbDataChannel->setChecked(e.DataChannel);
    Editor.cbCommandChannel->setChecked(e.CmdChannel);
    Editor.txtAlive->setText(QString::number(e.Alive));
    Editor.cbPassive->setChecked(e.Passive);
    Editor.cbListDateTime->setChecked(e.ListDateTime);
    Editor.cbFastTrack->setChecked(e.FastTrack);
    Editor.cbIPv6->setChecked(e.IPv6);
    Editor.cboPrivateKey->setEditText(e.CertSSH);
    // 0 is the private key, 1 the password, 2 keyboard-interactive. The checked button of an
    // exclusive set ignores setChecked(false); the mark moves when another one is set to true.
    Editor.rbPassword->setChecked(e.PasswordSSH == 1);
    Editor.rbPrivateKey->setChecked(e.PasswordSSH == 0);
    Editor.rbKeyboard->setChecked(e.PasswordSSH == 2);
    Editor.cboProxyType->setCurrentIndex(std::clamp(e.ProxyType, 0, 8));
    Editor.txtProxyHost->setText(e.ProxyHost);
    Editor.txtProxyPort->setText(e.ProxyPort);
    Editor.txtProxyUser->setText(e.ProxyUser);
    Editor.txtProxyPass->setText(e.ProxyPass);
}

// Overwrites the fields that have a control and leaves the others as the caller passed them.
// FillEditor is the counterpart, so a new field belongs in both.
void TFTPConnect::ReadEditor(TFTPEntry& Editor, TEntry& Entry) {
    Entry.Name = Editor.txtName->text();
    Entry.Address = StripFtpScheme(Editor.txtAddress->text());
    Entry.UserName = Editor.txtUser->text();
    Entry.Password = Editor.txtPassword->text();
    Entry.remote = Editor.txtRemote->text();
    Entry.local = Editor.txtLocal->text();
    Entry.Server = std::max(0, Editor.cboServer->currentIndex());
    Entry.Passive = Editor.cbPassive->isChecked();
    Entry.ListDateTime = Editor.cbListDateTime->isChecked();
    Entry.FastTrack = Editor.cbFastTrack->isChecked();
    Entry.IPv6 = Editor.cbIPv6->isChecked();
    Entry.Retries = ConnectNumber(Editor.txtRetries->text(), 0);
    Entry.RetryDelay = ConnectNumber(Editor.txtDelays->text(), 30);
    Entry.Port = ConnectNumber(Editor.txtPort->text(), 21);
    Entry.Resumes = ConnectNumber(Editor.txtResumes->text(), 2);
    Entry.Alive = ConnectNumber(Editor.txtAlive->text(), 0);
    Entry.DataChannel = Editor.cbDataChannel->isChecked();
    Entry.CmdChannel = Editor.cbCommandChannel->isChecked();
    Entry.PasswordSSH = Editor.rbKeyboard->isChecked() ? 2 : Editor.rbPassword->isChecked() ? 1 : 0;
    Entry.CertSSH = Editor.cboPrivateKey->currentText();
    // The system-proxy flag has no control: it stays as the profile had it (a new profile: off).
    Entry.ProxyType = std::max(0, Editor.cboProxyType->currentIndex());
    Entry.ProxyHost = Editor.txtProxyHost->text();
    Entry.ProxyPort = Editor.txtProxyPort->text();
    Entry.ProxyUser = Editor.txtProxyUser->text();
    Entry.ProxyPass = Editor.txtProxyPass->text();
    Entry.CertSSL = Editor.cboCertificate->currentIndex() >= 0 ? Editor.cboCertificate->currentText() : QString();
}

bool TFTPConnect::SaveList() {
    FSaveFailed = false;
    if (!FLoaded) return true;  // never shown: nothing was loaded, so nothing may replace the file
    try {
        // Without a keyring a password the user gave goes to the file: said once per save, naming the profiles.
        QStringList inFile;
        for (const TEntry& e : Entrys)
            if (PasswordInFileForm(e)) inFile << e.Name;
        SaveProfiles(ProfilesFilePath(DataFolder()), Entrys);
        // Reached only once the file is written, as a failing save jumps to the catch. Profiles a
        // and b appear in the message as "a", "b".
        if (!inFile.isEmpty()) {
            const QString msg = ConnectText("FTP", "43004",
                                            "No desktop keyring answers: the password of %1 is kept in the profile file, "
                                            "only obscured, not in the keyring.")
                                    .arg(QStringLiteral("\"") + inFile.join(QStringLiteral("\", \"")) + u'"');
            if (ShowMessage) ShowMessage(msg);
            else PromptBox::Show(this, QString(), msg, pbOK, TPromptType::Information);
        }
        return true;
    } catch (const Exception& e) {
        // done() ignores the return value and closes anyway, so the failure is kept for a caller
        // that asks SaveFailed() afterwards.
        FSaveFailed = true;
        const QString msg = ConnectText("FTP", "661", "The connection profiles could not be saved.") + QStringLiteral("\n\n") + e.Message();
        if (ShowMessage) ShowMessage(msg);
        else PromptBox::Show(this, QString(), msg, pbOK, TPromptType::Error);
        return false;
    }
}

// Runs for both results, so closing with Cancel does not undo changes to the list. The size is
// converted back to its 96 dpi form, which the constructor reads. SaveList() comes before
// QDialog::done() so that its message appears while the dialog is still open.
void TFTPConnect::done(int Result) {
    if (TMemIniFileW* ini = DialogEnvironment().Settings ? DialogEnvironment().Settings() : nullptr) {
        const double scale = ConnectDpiScale(this);
        const QSize stored = ScreenFit::StoredSize(size(), scale, screen());
        ini->WriteInteger(QStringLiteral("Window"), QStringLiteral("FTPAddressHeight"), stored.height());
        ini->WriteInteger(QStringLiteral("Window"), QStringLiteral("FTPAddressWidth"), stored.width());
    }
    SaveList();
    QDialog::done(Result);
}

void TFTPConnect::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape) {
        Event->accept();
        done(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(Event);
}
