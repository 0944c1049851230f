/*
 * Builds the editor for one connection profile, a dialog whose four pages (host, connection,
 * security, proxy) are switched by buttons on the left. The caller fills the public controls
 * before running it and reads them once it is accepted; the profile itself is neither checked nor
 * stored here. Certificates and SSH keys are different: importing, creating or deleting them
 * changes the stores in the data folder at once, and Cancel does not take that back. After such a
 * change FillCertificateList() reloads both boxes. Captions are kept in FTexts as functions, which
 * SetLanguage() evaluates.
 */
#include "app/remote/FtpEntry.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>

#include "app/dialogs/ContextHelpHint.h"
#include "app/dialogs/DialogEnvironment.h"
#include "app/dialogs/DigitsEdit.h"
#include "app/dialogs/Prompt.h"
#include "app/remote/CertificateDialogs.h"
#include "app/remote/CertificateWizard.h"
#include "app/remote/engine/Certificates.h"
#include "platform/Exception.h"
#include "platform/remote/SshClient.h"
#include "common/MemIni.h"

namespace {

// The private key choice reads the key store again each time it opens: keys made or imported meanwhile (by
// another profile's editor) are offered without reopening the dialog.
class TKeyChoice : public QComboBox {
public:
    // The callback is passed in because the box itself knows nothing of the key store; the editor
    // hands over cboPrivateKeyDropDown().
    TKeyChoice(QWidget* Parent, std::function<void()> OnDropDown) : QComboBox(Parent), FOnDropDown(std::move(OnDropDown)) {}
    void showPopup() override {
        // The refill must come before the base call, which lays out the popup from the items
        // present at that moment.
        if (FOnDropDown) FOnDropDown();
        QComboBox::showPopup();
    }

private:
    // May be empty; the box then opens with the items it has.
    std::function<void()> FOnDropDown;
};

}  // namespace

namespace {

// Section and Key are plain ASCII identifiers, while Default is read as UTF-8 so that it may hold
// other characters.
QString EntryText(const char* Section, const char* Key, const char* Default) {
    return DialogEnvironment().Text(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromUtf8(Default));
}

}  // namespace

// Creates the pages first, then the button bar, the connections and the first contents. The order
// matters at the end: the fill and select methods use controls of several pages, and SetLanguage()
// needs FTexts complete. The profile's values come later from the caller.
TFTPEntry::TFTPEntry(QWidget* Parent) : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()) {
    setObjectName(QStringLiteral("FTPEntry"));
    // The context-help button in the title bar and btnHelp both lead to the What's This mode;
    // event() passes the resulting help requests to FHelpHint.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowContextHelpButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(587, 445);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(body, 1);

    // Page buttons on the left.
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("PanelLeft"));
    left->setAutoFillBackground(true);
    QPalette lp = left->palette();
    lp.setColor(QPalette::Window, DialogEnvironment().CustomStyle() ? DialogEnvironment().StylePanelColor() : QColor(Qt::white));
    left->setPalette(lp);
    auto* leftCol = new QVBoxLayout(left);
    leftCol->setContentsMargins(8, 12, 8, 8);
    FPageButtons = new QButtonGroup(this);
    FPageButtons->setExclusive(true);
    // Page is the button's id and also the index in PageControl, so the pages below must be added
    // in the same order: 0 host, 1 connection, 2 security, 3 proxy. The click handler reads
    // PageControl when it runs, so the stack may be created after the buttons.
    auto pageButton = [&](const char* Name, int Page) {
        auto* b = new QToolButton(left);
        b->setObjectName(QString::fromLatin1(Name));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(34);
        FPageButtons->addButton(b, Page);
        leftCol->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, Page] { PageControl->setCurrentIndex(Page); });
        return b;
    };
    MenuBtnHostInfo = pageButton("MenuBtnHostInfo", 0);
    MenuBtnConnection = pageButton("MenuBtnConnection", 1);
    MenuBtnSecurity = pageButton("MenuBtnSecurity", 2);
    MenuBtnProxy = pageButton("MenuBtnProxy", 3);
    leftCol->addStretch(1);
    left->setFixedWidth(140);
    body->addWidget(left);

    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    body->addWidget(PageControl, 1);

    // Creates a label without a text and notes the function that supplies it. SetLanguage() at the
    // end of the constructor gives the label its first caption.
    auto label = [&](QWidget* Page, std::function<QString()> Text) {
        auto* l = new QLabel(Page);
        FTexts.append({l, std::move(Text)});
        return l;
    };
    // Attaches the help number to the control as a property. FormHelp() looks up the hint text
    // under such a number.
    auto help = [](QWidget* W, int Number) { W->setProperty("HelpContext", Number); };

    // Page 0: host.
    {
        auto* page = new QWidget;
        auto* g = new QVBoxLayout(page);
        g->setContentsMargins(16, 12, 16, 12);
        auto row = [&](const char* Name, const char* Key, const char* Default, int Help) {
            // Key and Default are captured as pointers and used long after this call. That holds
            // because the callers pass string literals; a temporary buffer would be gone by the
            // time SetLanguage() runs.
            g->addWidget(label(page, [Key, Default] { return EntryText("FTP", Key, Default); }));
            auto* e = new QLineEdit(page);
            e->setObjectName(QString::fromLatin1(Name));
            help(e, Help);
            g->addWidget(e);
            return e;
        };
        txtName = row("txtName", "008", "Entry Name", 30000);
        txtAddress = row("txtAddress", "009", "Address", 30001);
        txtUser = row("txtUser", "010", "User Name", 30002);
        txtPassword = row("txtPassword", "011", "Password (optional)", 30003);
        txtPassword->setEchoMode(QLineEdit::Password);
        txtRemote = row("txtRemote", "012", "Remote folder e.g. /home/news", 30004);
        g->addWidget(label(page, [] { return EntryText("FTP", "013", "Local folder"); }));
        auto* h = new QHBoxLayout;
        txtLocal = new QLineEdit(page);
        txtLocal->setObjectName(QStringLiteral("txtLocal"));
        help(txtLocal, 30005);
        btnOpenLocal = new QPushButton(page);
        btnOpenLocal->setObjectName(QStringLiteral("btnOpenLocal"));
        btnOpenLocal->setText(QStringLiteral("..."));
        btnOpenLocal->setAutoDefault(false);
        // The same number as the text field, so the field and its browse button share one hint.
        help(btnOpenLocal, 30005);
        h->addWidget(txtLocal, 1);
        h->addWidget(btnOpenLocal);
        g->addLayout(h);
        g->addStretch(1);
        PageControl->addWidget(page);
    }
    // Page 1: connection.
    {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        g->setContentsMargins(16, 12, 16, 12);
        g->addWidget(label(page, [] { return EntryText("FTP", "015", "Server Type"); }), 0, 0, 1, 2);
        cboServer = new QComboBox(page);
        cboServer->setObjectName(QStringLiteral("cboServer"));
        // The index is what a profile stores as Server: 0 FTP, 1 explicit, 2 implicit, 3 SFTP.
        // cboServerChange() and the connection request test these numbers, so an item put in
        // between would change the meaning of saved profiles.
        cboServer->addItems({QStringLiteral("FTP"), QStringLiteral("FTP SSL Explicit"),
                             QStringLiteral("FTP SSL Implicit (not recommended)"), QStringLiteral("SFTP (SSH FTP)")});
        help(cboServer, 30010);
        g->addWidget(cboServer, 1, 0, 1, 2);
        auto check = [&](const char* Name, const char* Key, const char* Default, int Row) {
            auto* c = new QCheckBox(page);
            c->setObjectName(QString::fromLatin1(Name));
            FTexts.append({c, [Key, Default] { return EntryText("FTP", Key, Default); }});
            g->addWidget(c, Row, 0, 1, 2);
            return c;
        };
        cbPassive = check("cbPassive", "016", "Use Passive Connection", 2);
        cbPassive->setChecked(true);
        cbListDateTime = check("cbListDateTime", "036", "List modified date/time in remote folder", 3);
        cbFastTrack = check("cbFastTrack", "028", "Use fast path", 4);
        cbIPv6 = check("cbIPv6", "029", "Use IPv6", 5);
        // Builds a label and a number field in one grid row. The start values (0, 30, 21, 0, 2)
        // are those a new profile gets, and ReadEditor falls back to the same numbers when a field
        // is emptied.
        auto num = [&](const char* Name, const char* Key, const char* Default, const char* Value, int Help, int Row) {
            g->addWidget(label(page, [Key, Default] { return EntryText("FTP", Key, Default); }), Row, 0);
            auto* e = new TDigitsEdit(page);
            e->setObjectName(QString::fromLatin1(Name));
            e->setText(QString::fromLatin1(Value));
            e->setMaximumWidth(90);
            help(e, Help);
            g->addWidget(e, Row, 1);
            return e;
        };
        txtRetries = num("txtRetries", "017", "Connection retries:", "0", 30014, 6);
        txtDelays = num("txtDelays", "018", "Connection retries delay (s):", "30", 30015, 7);
        txtPort = num("txtPort", "019", "Remote port (usually 21):", "21", 30016, 8);
        txtAlive = num("txtAlive", "020", "Keep alive (s):", "0", 30017, 9);
        txtResumes = num("txtResumes", "024", "Resumes:", "2", 30018, 10);
        g->setRowStretch(11, 1);
        g->setColumnStretch(0, 1);
        PageControl->addWidget(page);
    }
    // Page 2: security (the certificate and key operations come with the certificates; their buttons wait).
    {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        v->setContentsMargins(16, 12, 16, 12);
        SecurityTabs = new QTabWidget(page);
        SecurityTabs->setObjectName(QStringLiteral("SecurityTabs"));
        auto* ssl = new QWidget;
        auto* sv = new QVBoxLayout(ssl);
        sv->addWidget(label(ssl, [] { return EntryText("FTP", "027", "Client Certificate"); }));
        cboCertificate = new QComboBox(ssl);
        cboCertificate->setObjectName(QStringLiteral("cboCertificate"));
        help(cboCertificate, 30020);
        sv->addWidget(cboCertificate);
        auto* certButtons = new QHBoxLayout;
        // Makes the button disabled and registers its caption. The constructor enables the five
        // certificate and key buttons after their click handlers are connected.
        auto button = [&](QWidget* P, const char* Name, std::function<QString()> Text) {
            auto* b = new QPushButton(P);
            b->setObjectName(QString::fromLatin1(Name));
            b->setAutoDefault(false);
            b->setEnabled(false);
            FTexts.append({b, std::move(Text)});
            return b;
        };
        btnImportCertificate = button(ssl, "btnImportCertificate", [] { return EntryText("Options Syntax", "009", "Import"); });
        btnDeleteCertificate = button(ssl, "btnDeleteCertificate", [] { return EntryText("FTP", "007", "Delete"); });
        btnCreateCertificate = button(ssl, "btnCreateCertificate", [] { return EntryText("Buttons", "116", "Create"); });
        certButtons->addWidget(btnImportCertificate);
        certButtons->addWidget(btnDeleteCertificate);
        certButtons->addWidget(btnCreateCertificate);
        certButtons->addStretch(1);
        sv->addLayout(certButtons);
        sv->addWidget(label(ssl, [] { return EntryText("FTP", "023", "Create a new certificate."); }));
        cbDataChannel = new QCheckBox(ssl);
        cbDataChannel->setObjectName(QStringLiteral("cbDataChannel"));
        FTexts.append({cbDataChannel, [] { return EntryText("FTP", "021", "Use unencrypted data channel"); }});
        cbCommandChannel = new QCheckBox(ssl);
        cbCommandChannel->setObjectName(QStringLiteral("cbCommandChannel"));
        FTexts.append({cbCommandChannel, [] { return EntryText("FTP", "022", "Use unencrypted command channel after connection"); }});
        sv->addWidget(cbDataChannel);
        sv->addWidget(cbCommandChannel);
        sv->addStretch(1);
        SecurityTabs->addTab(ssl, QStringLiteral("SSL"));

        auto* ssh = new QWidget;
        auto* hv = new QVBoxLayout(ssh);
        auto* info = label(ssh, [] { return EntryText("FTP", "053", "The SSH key of a profile is kept in the key store of the data folder."); });
        info->setWordWrap(true);
        hv->addWidget(info);
        auto* group = new QGroupBox(ssh);
        group->setObjectName(QStringLiteral("GroupAuthorize"));
        FTexts.append({group, [] { return EntryText("FTP", "055", "Authorize"); }});
        auto* gv = new QVBoxLayout(group);
        // The group box is the common parent, so Qt lets one of these buttons at a time be
        // checked. The SSL and SSH pages share the FTexts mechanism but not this group.
        auto radio = [&](const char* Name, const char* Key, const char* Default, int Help) {
            auto* r = new QRadioButton(group);
            r->setObjectName(QString::fromLatin1(Name));
            FTexts.append({r, [Key, Default] { return EntryText("FTP", Key, Default); }});
            help(r, Help);
            gv->addWidget(r);
            return r;
        };
        rbPassword = radio("rbPassword", "033", "Password", 30031);
        rbPrivateKey = radio("rbPrivateKey", "056", "Private key", 30032);
        rbKeyboard = radio("rbKeyboard", "646", "Keyboard-Interactive", 30032);
        rbPassword->setChecked(true);
        cboPrivateKey = new TKeyChoice(group, [this] { cboPrivateKeyDropDown(); });
        cboPrivateKey->setObjectName(QStringLiteral("cboPrivateKey"));
        // Editable, so a profile can show and keep a key name that is not in the store at the
        // moment.
        cboPrivateKey->setEditable(true);
        help(cboPrivateKey, 30033);
        gv->addWidget(cboPrivateKey);
        hv->addWidget(group);
        auto* keyButtons = new QHBoxLayout;
        btnImportKey = button(ssh, "btnImportKey", [] { return EntryText("Options Syntax", "009", "Import"); });
        help(btnImportKey, 30034);
        btnSSHCreate = button(ssh, "btnSSHCreate", [] { return EntryText("Buttons", "116", "Create"); });
        keyButtons->addWidget(btnImportKey);
        keyButtons->addWidget(btnSSHCreate);
        keyButtons->addStretch(1);
        hv->addLayout(keyButtons);
        auto* gen = label(ssh, [] { return EntryText("FTP", "054", "Create a new SSH key pair."); });
        gen->setWordWrap(true);
        hv->addWidget(gen);
        hv->addStretch(1);
        SecurityTabs->addTab(ssh, QStringLiteral("SSH"));
        v->addWidget(SecurityTabs);
        PageControl->addWidget(page);
    }
    // Page 3: proxy.
    {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        g->setContentsMargins(16, 12, 16, 12);
        g->addWidget(label(page, [] { return EntryText("FTP", "031", "Proxy type"); }), 0, 0);
        cboProxyType = new QComboBox(page);
        cboProxyType->setObjectName(QStringLiteral("cboProxyType"));
        // The index is what a profile stores as ProxyType, 0 to 8, and FillEditor clamps to that
        // range. Items may be added at the end, together with the clamp; reordering them would
        // change saved profiles.
        cboProxyType->addItems({QStringLiteral("None"), QStringLiteral("UserSite"), QStringLiteral("Site"), QStringLiteral("Open"),
                                QStringLiteral("UserPass"), QStringLiteral("Transparent"), QStringLiteral("UserHostFireWallID"),
                                QStringLiteral("NovellBorder"), QStringLiteral("HttpProxyWithFTP")});
        help(cboProxyType, 30040);
        g->addWidget(cboProxyType, 0, 1);
        auto field = [&](const char* Name, const char* Key, const char* Default, int Help, int Row) {
            QLabel* l = label(page, [Key, Default] { return EntryText("FTP", Key, Default); });
            // Collected so that cboProxyTypeSelect() can grey the labels together with their
            // fields.
            ProxyLabels << l;
            g->addWidget(l, Row, 0);
            auto* e = new QLineEdit(page);
            e->setObjectName(QString::fromLatin1(Name));
            help(e, Help);
            g->addWidget(e, Row, 1);
            return e;
        };
        txtProxyHost = field("txtProxyHost", "032", "Address", 30041, 1);
        txtProxyUser = field("txtProxyUser", "010", "User Name", 30042, 2);
        txtProxyPass = field("txtProxyPass", "033", "Password", 30043, 3);
        txtProxyPass->setEchoMode(QLineEdit::Password);
        txtProxyPort = field("txtProxyPort", "034", "Port", 30044, 4);
        g->setRowStretch(5, 1);
        g->setColumnStretch(1, 1);
        PageControl->addWidget(page);
    }

    // The button bar.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PanelBottom"));
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(8, 8, 8, 8);
    btnHelp = new QPushButton(QStringLiteral("?"), bar);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    // Not auto-default, as for the other buttons here, so Enter presses btnOk.
    btnHelp->setAutoDefault(false);
    btnHelp->setFixedWidth(32);
    btnOk = new QPushButton(bar);
    btnOk->setObjectName(QStringLiteral("TntBitBtn1"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(bar);
    btnCancel->setObjectName(QStringLiteral("TntBitBtn2"));
    btnCancel->setAutoDefault(false);
    bl->addWidget(btnHelp);
    bl->addStretch(1);
    bl->addWidget(btnOk);
    bl->addWidget(btnCancel);
    outer->addWidget(bar);

    FHelpHint = new TContextHelpHint(this);
    // Accepts without looking at the values. The profile list checks the name afterwards and runs
    // this same dialog again when it is refused.
    connect(btnOk, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(btnHelp, &QPushButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
    // activated comes only from the user's choice, not from setCurrentIndex(). Code that sets the
    // server type, such as FillEditor, therefore calls cboServerChange() itself.
    connect(cboServer, &QComboBox::activated, this, [this] { cboServerChange(); });
    // clicked does not come from setChecked() either, so showEvent() applies the fast track state
    // after the caller has filled the controls.
    connect(cbFastTrack, &QCheckBox::clicked, this, [this] { cbFastTrackClick(); });
    connect(cboProxyType, &QComboBox::activated, this, [this] { cboProxyTypeSelect(); });
    connect(btnOpenLocal, &QPushButton::clicked, this, [this] { btnOpenLocalClick(); });
    connect(btnImportCertificate, &QPushButton::clicked, this, [this] { btnImportCertificateClick(); });
    connect(btnDeleteCertificate, &QPushButton::clicked, this, [this] { btnDeleteCertificateClick(); });
    connect(btnImportKey, &QPushButton::clicked, this, [this] { btnImportKeyClick(); });
    connect(btnSSHCreate, &QPushButton::clicked, this, [this] { btnSSHCreateClick(); });
    connect(btnCreateCertificate, &QPushButton::clicked, this, [this] { btnCreateCertificateClick(); });
    for (QPushButton* b : {btnImportCertificate, btnDeleteCertificate, btnCreateCertificate, btnImportKey, btnSSHCreate})
        b->setEnabled(true);

    MenuBtnHostInfo->setChecked(true);
    PageControl->setCurrentIndex(0);
    // Needs both cboCertificate and cboPrivateKey to exist. With a data folder set, it reads the
    // certificate list and the key store.
    FillCertificateList();
    cboProxyTypeSelect();
    SetLanguage();
    txtName->setFocus();
}

TFTPEntry::~TFTPEntry() = default;

// Sets the captions with a member of their own directly and those in FTexts through their
// functions. It can run again after a change of language, since the functions fetch the text anew
// and the values in the fields are not touched.
void TFTPEntry::SetLanguage() {
    const TDialogEnvironment& env = DialogEnvironment();
    setWindowTitle(env.Caption(env.Text(QStringLiteral("FTP"), QStringLiteral("001"), QStringLiteral("Connection profile"))));
    MenuBtnHostInfo->setText(EntryText("FTP", "050", "Host Info"));
    MenuBtnConnection->setText(EntryText("FTP", "051", "Connection"));
    MenuBtnProxy->setText(EntryText("FTP", "035", "Proxy"));
    MenuBtnSecurity->setText(EntryText("FTP", "052", "Security"));
    btnOk->setText(EntryText("Buttons", "100", "OK"));
    btnCancel->setText(EntryText("Buttons", "101", "Cancel"));
    // These widgets have no common way to set a caption, so the type decides. Check boxes, radio
    // buttons and push buttons all pass as QAbstractButton; a group box has a title instead.
    // Another widget type put into FTexts would need its own branch.
    for (const auto& [w, text] : FTexts) {
        if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text());
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text());
        else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text());
    }
}

// Reloads the certificate and key boxes from the data folder and puts the earlier choice back. The
// certificate is restored by index, not by name, so a caller that added or removed one selects the
// right item afterwards.
void TFTPEntry::FillCertificateList() {
    const int was = cboCertificate->currentIndex();
    // Taken before the refill, because clear() also empties the edit text.
    const QString key = cboPrivateKey->currentText();
    cboCertificate->clear();
    cboCertificate->addItem(QStringLiteral("NONE"));
    const QString data = DialogEnvironment().DataFolder;
    // Without a data folder the certificate box holds just NONE and the key box stays as it is.
    if (data.isEmpty()) return;
    // NONE is the fixed first item, so a stored certificate of that name, in any letter case, is
    // not listed a second time.
    for (const QString& name : TCertificateList(data).Names())
        if (name.compare(QLatin1String("NONE"), Qt::CaseInsensitive) != 0) cboCertificate->addItem(name);
    // An index of -1 is not restored: adding NONE to the empty box has already selected it. An
    // index beyond the shorter list is dropped in the same way.
    if (was >= 0 && was < cboCertificate->count()) cboCertificate->setCurrentIndex(was);
    cboPrivateKey->clear();
    TScFileStorage store;
    store.Path = data + QStringLiteral("/Data/Cert");
    cboPrivateKey->addItems(store.KeyNames());
    // Adding items to an empty box selects the first one, which would put a foreign key name into
    // the profile. The selection is removed, and then the earlier text is written back.
    cboPrivateKey->setCurrentIndex(-1);
    cboPrivateKey->setEditText(key);
}

// Refills the key list just before it opens. The typed name survives: if the store has it, its
// item is selected, otherwise the text is put back. With keys a and b, a typed "b" ends at index 1
// and a typed "c" stays as free text.
void TFTPEntry::cboPrivateKeyDropDown() {
    const QString key = cboPrivateKey->currentText();
    cboPrivateKey->clear();
    const QString data = DialogEnvironment().DataFolder;
    if (!data.isEmpty()) {
        TScFileStorage store;
        store.Path = data + QStringLiteral("/Data/Cert");
        cboPrivateKey->addItems(store.KeyNames());
    }
    const int at = cboPrivateKey->findText(key);
    // With -1 this clears the edit field, so the text has to be written back after it, not before.
    cboPrivateKey->setCurrentIndex(at);
    if (at < 0) cboPrivateKey->setEditText(key);
}

// Central place for messages and questions. The return value is the button's result, such as mrYes
// or mrOk; Type is a TPromptType passed as int. A set OnPrompt answers instead of the message box.
int TFTPEntry::Ask(const QString& Text, int Buttons, int Type) {
    if (OnPrompt) return OnPrompt(Text, Buttons, Type);
    return PromptBox::Show(this, QString(), Text, Buttons, TPromptType(Type));
}

void TFTPEntry::btnImportCertificateClick() {
    // Created outside the loop, so after a refused name the dialog opens again with its fields
    // still filled.
    TImportSSLDialog dlg(this);
    dlg.OnChooseFile = OnChooseFile;
    for (;;) {
        if (!(OnRunDialog ? OnRunDialog(dlg) : dlg.exec() == QDialog::Accepted)) return;
        const QString name = dlg.txtSSLName->text().trimmed();
        const QString problem = TCertificateList::NameProblem(name);
        if (problem.isEmpty()) break;
        Ask(problem, pbOK, int(TPromptType::Error));
        if (OnRunDialog) return;  // a test answers once
    }
    // Trimmed as in the check above, so the name that is stored is the one that passed.
    const QString name = dlg.txtSSLName->text().trimmed();
    try {
        TCertificateList(DialogEnvironment().DataFolder)
            .Add(name, {dlg.txtCertificateFile->text(), dlg.txtPrivateFile->text(), dlg.txtPassword->text()});
    } catch (const Exception& e) {
        Ask(e.Message(), pbOK, int(TPromptType::Error));
        return;
    }
    FillCertificateList();
    // Selects the new certificate by name, since the refill has restored only the old index.
    cboCertificate->setCurrentText(name);
}

// Runs the wizard, then enters its result in the certificate list. For a name "site" the files are
// site.cer and site.key in the wizard's folder; if one is absent or the name is blank, nothing is
// entered and no message appears.
void TFTPEntry::btnCreateCertificateClick() {
    const QString data = DialogEnvironment().DataFolder;
    TCertificateWizard wizard(data, this);
    // Sends the wizard's own messages through the same hook as those of this dialog; without the
    // hook the wizard's setting is left alone.
    if (OnPrompt) wizard.OnMessage = [this](const QString& Text) { OnPrompt(Text, pbOK, int(TPromptType::Error)); };
    if (!(OnRunDialog ? OnRunDialog(wizard) : wizard.exec() == QDialog::Accepted)) return;
    // Registered only when the key and the certificate were made.
    const QString name = wizard.Data.CertName.trimmed();
    const QString base = wizard.CertFolder() + u'/' + name;
    if (name.isEmpty() || !QFileInfo::exists(base + QStringLiteral(".cer")) || !QFileInfo::exists(base + QStringLiteral(".key")))
        return;
    try {
        TCertificateList(data).Add(name, {base + QStringLiteral(".cer"), base + QStringLiteral(".key"), wizard.Data.KeyPassword});
    } catch (const Exception& e) {
        Ask(e.Message(), pbOK, int(TPromptType::Error));
        return;
    }
    FillCertificateList();
    cboCertificate->setCurrentText(name);
}

void TFTPEntry::btnDeleteCertificateClick() {
    const QString name = cboCertificate->currentText();
    // Index 0 is the fixed NONE and -1 means no selection; neither is a certificate that could be
    // deleted.
    if (cboCertificate->currentIndex() <= 0 || name.isEmpty()) return;
    if (Ask(EntryText("FTP", "13045", "Do you really want to delete the certificate:") + u' ' + name, pbYes | pbNo,
            int(TPromptType::Confirmation)) != mrYes)
        return;
    try {
        TCertificateList(DialogEnvironment().DataFolder).Remove(name);
    } catch (const Exception& e) {
        Ask(e.Message(), pbOK, int(TPromptType::Error));
        return;
    }
    FillCertificateList();
    // The refill restores the old index, where another certificate may stand by now: after
    // deleting a from NONE, a, b, index 1 would be b. Going back to NONE keeps the profile from
    // picking that one up unnoticed.
    cboCertificate->setCurrentIndex(0);
}

namespace {

// The message after a key was made. The name is inserted into the first sentence before the rest
// is joined on, so the fingerprint and bit lines are not part of the replacement.
QString KeyDoneText(const QString& Name, const TScFileStorage::TKeyInfo& I) {
    return EntryText("FTP", "13054", "The key \"%1\" was stored.").arg(Name) + QStringLiteral("\n\n") +
           EntryText("FTP", "13055", "Fingerprint (MD5):") + u' ' + I.FingerprintMD5 + u'\n' +
           EntryText("FTP", "13056", "Bits:") + u' ' + QString::number(I.Bits);
}

}  // namespace

// Stores a key file under a name taken from the file. The key is read and its fingerprint
// confirmed first, then the name is checked and a replacement confirmed, so until ImportKey() is
// called a cancel or an error leaves the store as it was. The login choice (password, key,
// keyboard) is not changed.
void TFTPEntry::btnImportKeyClick() {
    const QString file = OnChooseFile ? OnChooseFile(TImportSSLDialog::SshKeyFilter())
                                      : ChooseRemoteFile(this, TImportSSLDialog::SshKeyFilter());
    if (file.isEmpty()) return;
    // A cancelled password box goes on without a password.
    QString password;
    if (OnKeyPassword) {
        if (!OnKeyPassword(password)) password.clear();
    } else {
        bool ok = false;
        password = QInputDialog::getText(this, DialogEnvironment().Caption(EntryText("FTP", "13052", "Password")),
                                         EntryText("FTP", "13053", "If the key is encrypted - please enter a password."),
                                         QLineEdit::Password, QString(), &ok);
        if (!ok) password.clear();
    }
    TScFileStorage::TKeyInfo info;
    try {
        // Reads the key with the password before anything is stored; a failure is shown and ends
        // the import here.
        info = TScFileStorage::KeyFileInfo(file, password);
    } catch (const Exception& e) {
        Ask(e.ClassName() + QStringLiteral(", ") + e.Message(), pbOK, int(TPromptType::Error));
        return;
    }
    if (Ask(EntryText("FTP", "13055", "Fingerprint (MD5):") + u' ' + info.FingerprintMD5 + u'\n' +
                EntryText("FTP", "13056", "Bits:") + u' ' + QString::number(info.Bits) + u'\n' +
                EntryText("FTP", "13061", "Import this key?"),
            pbOK | pbCancel, int(TPromptType::Confirmation)) != mrOk)
        return;
    // Everything up to the last dot becomes the name: work.key.pem gives work.key. The user is not
    // asked for it, so an unsuitable file name ends the import.
    const QString name = QFileInfo(file).completeBaseName().trimmed();
    if (!TScFileStorage::ValidKeyName(name)) {
        Ask(EntryText("FTP", "13059", "\"%1\" cannot be a key name.").arg(name), pbOK, int(TPromptType::Error));
        return;
    }
    TScFileStorage store;
    store.Path = DialogEnvironment().DataFolder + QStringLiteral("/Data/Cert");
    // An empty path means that no private key is stored under this name, and the question is
    // skipped.
    if (!store.PrivateKeyFile(name).isEmpty() &&
        Ask(EntryText("FTP", "13057", "A key named \"%1\" exists. Replace its private key?").arg(name), pbYes | pbNo,
            int(TPromptType::Confirmation)) != mrYes)
        return;
    try {
        store.ImportKey(name, file, password);
        FillCertificateList();
        // Reached only when the import succeeded, so after an error the field keeps its earlier
        // key name.
        cboPrivateKey->setEditText(name);
    } catch (const Exception& e) {
        Ask(e.ClassName() + QStringLiteral(", ") + e.Message(), pbOK, int(TPromptType::Error));
    }
}

// Makes a new key pair in the store and puts its name into the profile. The dialog starts with the
// name now in the key field, so creating a key under that name again is a replacement, which has
// to be confirmed.
void TFTPEntry::btnSSHCreateClick() {
    TSSHForm dlg(this);
    dlg.txtName->setText(cboPrivateKey->currentText());
    if (!(OnRunDialog ? OnRunDialog(dlg) : dlg.exec() == QDialog::Accepted)) return;
    const QString name = dlg.txtName->text().trimmed();
    if (!TScFileStorage::ValidKeyName(name)) {
        Ask(EntryText("FTP", "13059", "\"%1\" cannot be a key name.").arg(name), pbOK, int(TPromptType::Error));
        return;
    }
    TScFileStorage store;
    store.Path = DialogEnvironment().DataFolder + QStringLiteral("/Data/Cert");
    QString algorithm = dlg.Algorithm();
    int bits = dlg.Bits();
    if (!store.PrivateKeyFile(name).isEmpty()) {
        if (Ask(EntryText("FTP", "13057", "A key named \"%1\" exists. Replace its private key?").arg(name), pbYes | pbNo,
                int(TPromptType::Confirmation)) != mrYes)
            return;
        // The key made again keeps the kind and size of the one it replaces.
        try {
            const TScFileStorage::TKeyInfo old = store.KeyInfo(name);
            // Example: the old key is RSA with 2048 bits and the dialog says DSA with 1024; the
            // new key is RSA with 2048. If the old key cannot be read or is of another kind, the
            // dialog's choice stands.
            if (old.Algorithm == QLatin1String("RSA") || old.Algorithm == QLatin1String("DSA")) {
                algorithm = old.Algorithm;
                bits = old.Bits;
            }
        } catch (const Exception&) {
        }
    }
    // Key generation blocks the window. Both the success and the failure path restore the cursor
    // before a message is shown, so the wait cursor does not stay over the message box.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const TScFileStorage::TKeyInfo info = store.GenerateKey(name, algorithm, bits);
        QApplication::restoreOverrideCursor();
        FillCertificateList();
        cboPrivateKey->setEditText(name);
        Ask(KeyDoneText(name, info), pbOK, int(TPromptType::Information));
    } catch (const Exception& e) {
        QApplication::restoreOverrideCursor();
        Ask(EntryText("FTP", "13060", "Cannot generate key:") + u' ' + e.Message(), pbOK, int(TPromptType::Warning));
    }
}

// Adapts the connection page to the server type. The five options it disables do not apply to
// SFTP; they keep their values and ReadEditor still reads the four check boxes and the resumes.
void TFTPEntry::cboServerChange() {
    const int item = cboServer->currentIndex();
    const bool sftp = item == 3;
    for (QWidget* w : {static_cast<QWidget*>(cbFastTrack), static_cast<QWidget*>(cbIPv6), static_cast<QWidget*>(cbPassive),
                       static_cast<QWidget*>(cbListDateTime), static_cast<QWidget*>(txtResumes)})
        w->setEnabled(!sftp);
    // Passive mode is the default for the FTP kinds, so a switch to one of them checks it even if
    // the user had cleared it. FillEditor sets the profile's own value afterwards.
    if (!sftp) cbPassive->setChecked(true);
    // The kind's usual port, unless the user typed another one (a port of no kind is theirs to keep).
    const QString typed = txtPort->text().trimmed();
    // With 21 in the field, choosing SFTP gives 22 and then FTP SSL Implicit gives 990; a typed
    // 2121 stays through both. An empty field is filled as well.
    if (typed.isEmpty() || typed == u"21" || typed == u"22" || typed == u"990")
        txtPort->setText(item == 2 ? QStringLiteral("990") : sftp ? QStringLiteral("22") : QStringLiteral("21"));
    // Comes last because fast track overrules the passive box, which was just checked and enabled
    // above.
    if (!sftp) cbFastTrackClick();
}

// Fast track clears and locks the passive box; the connection request turns passive mode on for it
// anyway. Switching fast track off unlocks the box but leaves it unchecked.
void TFTPEntry::cbFastTrackClick() {
    if (cbFastTrack->isChecked()) {
        cbPassive->setChecked(false);
        cbPassive->setEnabled(false);
    } else {
        // showEvent() calls this for SFTP profiles too, where the box has to stay disabled.
        cbPassive->setEnabled(cboServer->currentIndex() != 3);
    }
}

// Index 0 is None, and -1 counts the same. The fields are greyed but not emptied, so switching the
// proxy off and on again keeps the typed host and login.
void TFTPEntry::cboProxyTypeSelect() {
    const bool on = cboProxyType->currentIndex() > 0;
    for (QLabel* l : ProxyLabels) l->setEnabled(on);
    for (QLineEdit* e : {txtProxyHost, txtProxyUser, txtProxyPass, txtProxyPort}) e->setEnabled(on);
}

void TFTPEntry::btnOpenLocalClick() {
    const QString dir = QFileDialog::getExistingDirectory(this, DialogEnvironment().Text(QStringLiteral("Misc"), QStringLiteral("411")),
                                                          txtLocal->text());
    // A cancelled choice returns an empty string, and the folder typed before is kept.
    if (!dir.isEmpty()) txtLocal->setText(dir);
}

// Shows the hint text for a help number at the given place. Numbers below 1 mean that the control
// has no help, and false tells the caller that nothing was shown.
bool TFTPEntry::FormHelp(int HelpContext, const QPoint& GlobalPos) {
    if (HelpContext < 1) return false;
    FHelpHint->Show(DialogEnvironment().Text(QStringLiteral("ContextHints"), QString::number(HelpContext)), GlobalPos);
    return true;
}

QLabel* TFTPEntry::HintWnd() const { return FHelpHint->HintWnd(); }

// Help requests are offered to FHelpHint before the base class sees them. It gets two functions:
// one tells whether a number has help, the other shows the hint through FormHelp(). What it does
// not handle takes the normal way.
bool TFTPEntry::event(QEvent* Event) {
    if (FHelpHint->HandleHelpEvent(
            Event, [](int Number) { return Number > 0; },
            [this](int Number, const QPoint& At) { return FormHelp(Number, At); }))
        return true;
    return QDialog::event(Event);
}

void TFTPEntry::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_F1 && Event->modifiers() == Qt::NoModifier) {
        QWidget* w = focusWidget();
        // Without a focused control the dialog itself is the starting point for the number. The
        // result is ignored, so F1 is consumed even where no hint exists.
        FormHelp(TContextHelpHint::HelpNumberAt(w ? w : this, this), QCursor::pos());
        Event->accept();
        return;
    }
    // The base class handles the remaining keys, among them Enter for the default button and
    // Escape for rejecting.
    QDialog::keyPressEvent(Event);
}

// Runs after the caller has filled the controls and brings the dependent states in line, since
// values set in code send no activated or clicked signal. It also runs when the dialog is shown
// again after a refused name, and so returns to the host page.
void TFTPEntry::showEvent(QShowEvent* Event) {
    if (ToolbarIcon) {
        const QIcon folder = ToolbarIcon(1);
        // Without a usable icon the button keeps its "..." text, so it is never blank.
        if (!folder.isNull()) {
            btnOpenLocal->setIcon(folder);
            btnOpenLocal->setText(QString());
        }
    }
    cboProxyTypeSelect();
    MenuBtnHostInfo->setChecked(true);
    PageControl->setCurrentIndex(0);
    cbFastTrackClick();
    QDialog::showEvent(Event);
}

// OK and Cancel both end here, so an open hint is hidden before the dialog closes, whatever the
// result.
void TFTPEntry::done(int Result) {
    FHelpHint->Hide();
    QDialog::done(Result);
}
