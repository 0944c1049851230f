/*
 * Builds the small dialogs of a remote connection (login, reconnect, progress, host key, server
 * prompts, log) and turns certificate data into the text of a question. Each constructor lays out
 * its widgets and ties the buttons to the dialog's result; once the dialog has run, methods such
 * as Choice and Answer translate its state for the caller. AskHostKeyAccepted and AskPromptAnswers
 * do this whole round themselves and hand back plain values. CertificateQuestionText opens no
 * window: it returns the text, with CertificateNameLines formatting the issuer and the subject.
 */
#include "app/remote/ConnectDialogs.h"

#include "app/dialogs/DialogEnvironment.h"
#include "common/MemIni.h"
#include "platform/AnsiCodePage.h"

#include <QButtonGroup>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

QString T(const char* Section, const char* Key, const char* Default = "") {
    return DialogEnvironment().Text(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromUtf8(Default));
}

// Falls back to the main window when the caller names no parent, so that the dialog stays above
// it. TfmPrompt does not go through here and takes its Parent as it is.
QWidget* Owner(QWidget* Parent) { return Parent ? Parent : DialogEnvironment().MainWindow.data(); }

QPushButton* Button(QWidget* Parent, const char* Name, const QString& Text) {
    auto* b = new QPushButton(Text, Parent);
    b->setObjectName(QString::fromLatin1(Name));
    // Buttons in a dialog otherwise become the default while they have the focus. With this off,
    // Enter goes to the button chosen with setDefault.
    b->setAutoDefault(false);
    return b;
}

// OK (the default) and Cancel at the bottom right, accepting and rejecting the dialog.
void AddOkCancel(QDialog* D, QVBoxLayout* L, QPushButton*& Ok, QPushButton*& Cancel) {
    // The stretch takes the free height and pushes the buttons down, so this function has to be
    // called after the other widgets are in L.
    L->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    Ok = Button(D, "btnOk", T("Buttons", "100", "OK"));
    Ok->setDefault(true);
    Cancel = Button(D, "btnCancel", T("Buttons", "101", "Cancel"));
    row->addWidget(Ok);
    row->addWidget(Cancel);
    L->addLayout(row);
    QObject::connect(Ok, &QPushButton::clicked, D, &QDialog::accept);
    QObject::connect(Cancel, &QPushButton::clicked, D, &QDialog::reject);
}

// A dialog's client size at 96 dots per inch, scaled to the screen.
void SizeAt96(QDialog* D, int W, int H) {
    // At 120 dots per inch the scale is 1.25, so 339 x 189 becomes 423 x 236, with fractions cut
    // off. A reported value of 0 or less falls back to a scale of 1, as the size would otherwise
    // collapse.
    const double scale = D->logicalDpiX() > 0 ? D->logicalDpiX() / 96.0 : 1.0;
    D->resize(int(W * scale), int(H * scale));
}

}  // namespace

TLoginForm::TLoginForm(QWidget* Parent) : QDialog(Owner(Parent)) {
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(DialogEnvironment().Caption(T("FTP", "209", "Enter a password")));
    auto* l = new QVBoxLayout(this);
    auto* l1 = new QLabel(T("FTP", "010", "User name"), this);
    l1->setObjectName(QStringLiteral("TntLabel1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto* l2 = new QLabel(T("FTP", "210", "Password"), this);
    l2->setObjectName(QStringLiteral("TntLabel2"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEchoMode(QLineEdit::Password);
    l1->setBuddy(Edit1);
    l2->setBuddy(Edit2);
    for (QWidget* w : {static_cast<QWidget*>(l1), static_cast<QWidget*>(Edit1), static_cast<QWidget*>(l2), static_cast<QWidget*>(Edit2)})
        l->addWidget(w);
    AddOkCancel(this, l, btnOk, btnCancel);
    SizeAt96(this, 339, 189);
    // Works before the dialog is shown: Qt remembers the widget and gives it the focus once the
    // window is active. Typing therefore starts in the password field, not in the user name above
    // it.
    Edit2->setFocus();
}

TReconnectDlg::TReconnectDlg(QWidget* Parent) : QDialog(Owner(Parent)) {
    setObjectName(QStringLiteral("ReconnectDlg"));
    setWindowTitle(DialogEnvironment().Caption(T("FTP", "550", "Connection")));
    auto* l = new QVBoxLayout(this);
    Label1 = new QLabel(T("FTP", "551", "A connection is open or being made. What do you want to do?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    l->addWidget(Label1);
    rb1 = new QRadioButton(T("FTP", "552", "Connect to another FTP site."), this);
    rb2 = new QRadioButton(T("FTP", "553", "Reconnect and reload folder."), this);
    rb3 = new QRadioButton(T("FTP", "554", "Disconnect from site."), this);
    int n = 1;
    for (QRadioButton* r : {rb1, rb2, rb3}) {
        r->setObjectName(QStringLiteral("rb%1").arg(n++));
        l->addWidget(r);
    }
    // One button is checked from the start, so Choice has a definite answer even when the user
    // just presses OK.
    rb1->setChecked(true);
    AddOkCancel(this, l, btnOk, btnCancel);
    SizeAt96(this, 453, 214);
}

// Numbers the buttons 0, 1 and 2 from top to bottom. The last is found by exclusion, which holds
// because buttons with the same parent exclude each other and one is always checked. The dialog's
// result is not looked at, so the caller must rule out Cancel first.
int TReconnectDlg::Choice() const { return rb1->isChecked() ? 0 : rb2->isChecked() ? 1 : 2; }

TConnectForm::TConnectForm(QWidget* Parent) : QDialog(Owner(Parent)) {
    setObjectName(QStringLiteral("ConnectForm"));
    setWindowTitle(DialogEnvironment().Caption(T("FTP", "201", "Connecting...")));
    auto* l = new QVBoxLayout(this);
    lblInfo = new QLabel(T("FTP", "200", "Connecting to the server. Abort stops at once."), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblServer = new QLabel(this);
    lblServer->setObjectName(QStringLiteral("lblServer"));
    l->addWidget(lblInfo);
    l->addWidget(lblServer);
    l->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    TntBitBtn1 = Button(this, "TntBitBtn1", T("Buttons", "107", "Abort"));
    TntBitBtn1->setDefault(true);
    row->addWidget(TntBitBtn1);
    l->addLayout(row);
    // Abort is the default and the cancel button.
    connect(TntBitBtn1, &QPushButton::clicked, this, [this] { done(kAbort); });
    SizeAt96(this, 329, 138);
}

// Changed tells a replaced key from a first contact. It decides three things that belong together:
// the heading, the choice checked at the start and whether OK is enabled at once.
TValidateKeyForm::TValidateKeyForm(const TRemoteHostKey& Key, bool Changed, QWidget* Parent) : QDialog(Owner(Parent)) {
    setObjectName(QStringLiteral("ValidateKeyForm"));
    setWindowTitle(DialogEnvironment().Caption(T("FTP", "346", "Untrusted key")));
    auto* l = new QVBoxLayout(this);
    TntLabel1 = new QLabel(Changed ? T("FTP", "357", "CHANGED KEY: the server presents another key than the one stored. "
                                                     "Someone may be intercepting the connection.")
                                   : T("FTP", "346", "Untrusted key"),
                           this);
    TntLabel1->setObjectName(QStringLiteral("TntLabel1"));
    TntLabel1->setWordWrap(true);
    QFont bold = TntLabel1->font();
    bold.setBold(true);
    TntLabel1->setFont(bold);
    TntLabel2 = new QLabel(T("FTP", "347", "The server presented a host key that is not stored for this profile."), this);
    TntLabel2->setObjectName(QStringLiteral("TntLabel2"));
    TntLabel2->setWordWrap(true);
    l->addWidget(TntLabel1);
    l->addWidget(TntLabel2);
    auto* box = new QFrame(this);
    box->setFrameShape(QFrame::StyledPanel);
    auto* form = new QFormLayout(box);
    // The values can be selected with the mouse, so a fingerprint can be copied and compared with
    // one from another source.
    auto value = [&](const QString& Text) {
        auto* v = new QLabel(Text, box);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        v->setWordWrap(true);
        return v;
    };
    form->addRow(T("FTP", "348", "Algorithm:"), value(Key.Algorithm));
    form->addRow(T("FTP", "349", "Key length (bits):"), value(QString::number(Key.Bits)));
    form->addRow(T("FTP", "350", "MD5 fingerprint:"), value(Key.Md5));
    form->addRow(T("FTP", "351", "SHA-1 fingerprint:"), value(Key.Sha1));
    form->addRow(T("FTP", "358", "SHA-256 fingerprint:"), value(Key.Sha256));
    l->addWidget(box);
    TntRadioButton1 = new QRadioButton(T("FTP", "352", "Accept the key for this connection only"), this);
    TntRadioButton2 = new QRadioButton(T("FTP", "353", "Accept and store the key"), this);
    TntRadioButton3 = new QRadioButton(T("FTP", "354", "Refuse the key"), this);
    int n = 1;
    for (QRadioButton* r : {TntRadioButton1, TntRadioButton2, TntRadioButton3}) {
        r->setObjectName(QStringLiteral("TntRadioButton%1").arg(n++));
        l->addWidget(r);
    }
    // A changed key starts on "refuse"; a first contact on nothing, so that Enter accepts nothing.
    if (Changed) TntRadioButton3->setChecked(true);
    l->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnOk = Button(this, "btnOk", T("Buttons", "100", "OK"));
    btnOk->setDefault(true);
    // On a first contact the disabled button is what keeps Enter from closing the dialog. For a
    // changed key the refusal was checked above, before the toggled signals are connected, so no
    // handler enables the button and it has to be done here.
    btnOk->setEnabled(Changed);
    row->addWidget(btnOk);
    l->addLayout(row);
    for (QRadioButton* r : {TntRadioButton1, TntRadioButton2, TntRadioButton3})
        connect(r, &QRadioButton::toggled, this, [this] { btnOk->setEnabled(true); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    SizeAt96(this, 421, 390);
}

// Each path that is not a clear acceptance ends in Refuse: Escape or the close box leaves a result
// other than Accepted, and so does asking before the dialog has run.
THostKeyAnswer TValidateKeyForm::Answer() const {
    if (result() != QDialog::Accepted) return THostKeyAnswer::Refuse;
    if (TntRadioButton1->isChecked()) return THostKeyAnswer::AcceptOnce;
    if (TntRadioButton2->isChecked()) return THostKeyAnswer::AcceptAndStore;
    return THostKeyAnswer::Refuse;
}

// Makes only the fixed parts. The prompt rows, the positions that depend on them and the window
// size come from InitForm, which has to run before the dialog is shown.
TfmPrompt::TfmPrompt(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("fmPrompt"));
    setWindowTitle(QStringLiteral("Keyboard-interactive authentication"));
    MainPanel = new QWidget(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    lbName = new QLabel(MainPanel);
    lbName->setObjectName(QStringLiteral("lbName"));
    lbName->move(16, 8);
    lbInstr = new QLabel(MainPanel);
    lbInstr->setObjectName(QStringLiteral("lbInstr"));
    lbInstr->move(16, 28);
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfmPrompt::InitForm(const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts) {
    // Removes the rows of an earlier call, so the form can be filled again. FRows holds labels and
    // fields, and Edits points at the same fields, so both lists are cleared together; otherwise
    // Edits would keep pointers to deleted widgets.
    qDeleteAll(FRows);
    FRows.clear();
    Edits.clear();
    lbName->setText(Name);
    lbName->setVisible(!Name.isEmpty());
    lbInstr->setText(Instruction);
    lbInstr->setVisible(!Instruction.isEmpty());
    lbName->adjustSize();
    lbInstr->adjustSize();
    // panel is the height at which the next row starts, form the height of the window, always 70
    // more to leave a strip for the button. With a heading and two prompts, panel goes 56, 104,
    // 152 and form ends at 222; without a heading the rows start at 8.
    int panel = Name.isEmpty() && Instruction.isEmpty() ? 8 : 56;
    int form = panel + 70;
    for (const TRemotePrompt& p : Prompts) {
        auto* label = new QLabel(p.Text, MainPanel);
        label->move(16, panel);
        label->adjustSize();
        auto* edit = new QLineEdit(MainPanel);
        edit->setGeometry(16, panel + 18, 200, 24);
        edit->setEchoMode(QLineEdit::Password);
        label->setBuddy(edit);
        // A widget added to a parent that is already visible stays hidden until it is shown, which
        // matters when the form is refilled while open.
        label->show();
        edit->show();
        FRows << label << edit;
        Edits << edit;
        panel += 48;
        form += 48;
    }
    const int width = 300;
    MainPanel->setGeometry(0, 0, width, panel);
    btOK->adjustSize();
    // Keeps 16 pixels to the right border and centres the button in the strip: at a height of 24,
    // (70 - 24) / 2 leaves 23 pixels above and below.
    btOK->move(width - btOK->width() - 16, panel + (70 - btOK->height()) / 2);
    setFixedSize(width, form);
    if (!Edits.isEmpty()) Edits[0]->setFocus();
}

// The caller sets the number of answers beforehand, since only existing entries are filled;
// surplus entries or fields are left out. The texts are read before the rows are deleted, so this
// works once for each InitForm, and a second call changes nothing.
void TfmPrompt::GetResponse(QStringList& Responses) {
    for (int i = 0; i < Responses.size() && i < Edits.size(); ++i) Responses[i] = Edits[i]->text();
    qDeleteAll(FRows);
    FRows.clear();
    Edits.clear();
}

TFTPLogDialog::TFTPLogDialog(QWidget* Parent) : QDialog(Owner(Parent)) {
    setObjectName(QStringLiteral("FTPLogDialog"));
    auto* l = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    l->addWidget(Memo1, 1);
    auto* row = new QHBoxLayout;
    btnSave = Button(this, "btnSave", T("Buttons", "134", "Save log"));
    TntBitBtn1 = Button(this, "TntBitBtn1", T("Buttons", "108", "Close"));
    TntBitBtn1->setDefault(true);
    row->addWidget(btnSave);
    row->addStretch(1);
    row->addWidget(TntBitBtn1);
    l->addLayout(row);
    connect(TntBitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnSave, &QPushButton::clicked, this, [this] {
        QString file;
        // AskFileName, when set, takes the place of the file dialog. An empty name from either way
        // means that nothing is written.
        if (AskFileName) file = AskFileName(QStringLiteral("FTPlog.txt"));
        else {
            QFileDialog dlg(this, QString(), QStringLiteral("FTPlog.txt"), QStringLiteral("All (*.*)"));
            dlg.setAcceptMode(QFileDialog::AcceptSave);
            dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
            dlg.setSizeGripEnabled(true);
            if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) file = dlg.selectedFiles().first();
        }
        if (!file.isEmpty()) SaveTo(file);
    });
    SizeAt96(this, 456, 307);
}

void TFTPLogDialog::SetLines(const QStringList& Lines) { Memo1->setPlainText(Lines.join(u'\n')); }

void TFTPLogDialog::SaveTo(const QString& FileName) const {
    QFile f(FileName);
    QString text = Memo1->toPlainText();
    // Done before the final line end is added, because that one already holds a "\n" and would be
    // changed a second time. The lines "a" and "b" become "a\r\nb\r\n", and an empty log gives an
    // empty file.
    text.replace(u'\n', QStringLiteral("\r\n"));
    if (!text.isEmpty()) text += QStringLiteral("\r\n");
    const QByteArray bytes = AnsiCodePage::FromUnicode(text);
    // The text was converted first, so the count compared here is in bytes, not characters. A
    // write that falls short is reported by the same exception as a file that cannot be opened.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, f.errorString()));
}

bool AskHostKeyAccepted(const TRemoteHostKey& Key, bool Changed, bool& Store, QWidget* Parent) {
    TValidateKeyForm dlg(Key, Changed, Parent);
    dlg.exec();
    // The return value of exec is not needed, as Answer reads the dialog's result itself.
    // Accepting once and accepting with storage both return true; only Store tells them apart, and
    // it is set on refusal too, to false.
    const THostKeyAnswer a = dlg.Answer();
    Store = a == THostKeyAnswer::AcceptAndStore;
    return a != THostKeyAnswer::Refuse;
}

bool AskPromptAnswers(const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts,
                      QStringList& Answers, QWidget* Parent) {
    TfmPrompt dlg(Parent);
    dlg.InitForm(Name, Instruction, Prompts);
    const bool ok = dlg.exec() == QDialog::Accepted;
    // Gives Answers one empty entry for each prompt, whatever it held before, because GetResponse
    // fills entries but adds none. The typed texts are copied after a cancel as well, so the
    // caller has to go by the return value.
    Answers = QStringList();
    for (int i = 0; i < Prompts.size(); ++i) Answers << QString();
    dlg.GetResponse(Answers);
    return ok;
}

// Takes a name in the form "/C=DE/ST=Hessen/L=Kassel/O=Example/CN=host" and returns the lines
// "Example", "host" and "Kassel, Hessen, DE". The order of the lines and of the place parts is
// fixed here and does not depend on the order in the input.
QStringList CertificateNameLines(const QString& OneLine) {
    QMap<QString, QString> items;
    static const QRegularExpression item(QStringLiteral("/([A-Za-z]+)=([^/]*)"));
    for (auto it = item.globalMatch(OneLine); it.hasNext();) {
        const auto m = it.next();
        // The first value of a repeated field wins: "/CN=a/CN=b" gives "a".
        if (!items.contains(m.captured(1))) items[m.captured(1)] = m.captured(2);
    }
    // Fields the certificate leaves out leave no "()" and no ", ," behind; a line with nothing goes.
    QString name = items.value(QStringLiteral("CN"));
    const QString mail = items.value(QStringLiteral("emailAddress"));
    // A mail address without a common name stands alone; with one it follows in brackets.
    if (!mail.isEmpty()) name = name.isEmpty() ? mail : name + QStringLiteral(" (") + mail + u')';
    QStringList place;
    for (const char* k : {"L", "ST", "C"})
        if (const QString v = items.value(QLatin1String(k)).trimmed(); !v.isEmpty()) place << v;
    QStringList lines;
    for (const QString& l : {items.value(QStringLiteral("O")), name, place.join(QStringLiteral(", "))})
        if (!l.trimmed().isEmpty()) lines << l;
    return lines;
}

QString CertificateQuestionText(const TRemoteCertInfo& Info, const QString& ErrorStringsFile) {
    // Stays in use when the file is missing, and is also passed as the default of the lookup, for
    // a number that has no entry.
    QString error = QStringLiteral("Unknown error.");
    if (QFile::exists(ErrorStringsFile)) {
        TMemIniFile ini(ErrorStringsFile, 0);
        error = ini.ReadString(QStringLiteral("ValidateErrors"), QString::number(Info.ErrorNumber), error);
    }
    const QLocale loc = QLocale::system();
    QStringList lines;
    // Appending a list adds its entries one by one, so a name takes up to three lines, or none
    // when all its fields are empty. The empty string after each block becomes a blank line.
    lines << T("FTP", "650", "Issued by:") << CertificateNameLines(Info.IssuerOneLine) << QString();
    lines << T("FTP", "651", "Issued to:") << CertificateNameLines(Info.SubjectOneLine) << QString();
    lines << T("FTP", "652", "Valid:")
          << loc.toString(Info.NotBefore.toLocalTime(), QLocale::ShortFormat) + QStringLiteral(" - ") +
                 loc.toString(Info.NotAfter.toLocalTime(), QLocale::ShortFormat)
          << QString();
    lines << T("FTP", "653", "Fingerprint (SHA-256):") << Info.Sha256Fingerprint << QString();
    while (error.endsWith(u'.')) error.chop(1);
    // Final dots were cut off just above, so exactly one ends the sentence whether or not the
    // stored text had its own: "Unknown error." comes out unchanged.
    lines << T("FTP", "654", "Problem:") << error + u'.'
          << T("FTP", "655", "Position in the certificate chain: %x").replace(QStringLiteral("%x"), QString::number(Info.Depth)) + u'.'
          << QString();
    lines << T("FTP", "656", "Do you trust this certificate?");
    // The separator is a carriage return, not "\n", so code that splits or shows this text has to
    // expect that character.
    return lines.join(u'\r');
}
