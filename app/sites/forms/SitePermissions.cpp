/*
 * Translates between ticked boxes and a number of three octal digits, in both directions. A click
 * on a box sums the weights of the ticked boxes into PermissionsNr and writes the field; a change
 * of the field parses its text and sets the boxes. FSetPermissions keeps one direction from
 * setting off the other. The caller's number and caption are read in showEvent, so they have to be
 * set before the dialog is shown.
 */
#include "SitePermissions.h"

#include "app/dialogs/DialogEnvironment.h"
#include "app/dialogs/Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TPermissionsEdit::TPermissionsEdit(QWidget* Parent) : QLineEdit(Parent) {
    setMaxLength(3);
    // 8 and 9 would reach the server as a mode it reads otherwise.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-7]{0,3}")), this));
}

// Tests the clipboard before QLineEdit sees it, since the validator alone would drop bad text
// without a word. An empty clipboard and text such as "644 " with its blank are refused with the
// message; "888" passes this test and is then turned down by the validator.
void TPermissionsEdit::PasteChecked() {
    const QString text = QApplication::clipboard()->text();
    bool number = !text.isEmpty();
    for (QChar c : text) number = number && c.isDigit();
    if (!number) {
        const QString msg = DialogEnvironment()
                                .Text(QStringLiteral("Messages"), QStringLiteral("15009"), QStringLiteral("\"%1\" is not a valid number."))
                                .arg(text);
        if (ShowMessage) ShowMessage(msg);
        else PromptBox::Show(this, QString(), msg, pbOK, TPromptType::Error);
        return;
    }
    paste();  // the validator keeps out what is no permission digit
}

void TPermissionsEdit::keyPressEvent(QKeyEvent* Event) {
    // Both paste shortcuts are caught here because QLineEdit's own key handling would call paste()
    // directly and skip the message.
    if (Event == QKeySequence::Paste || (Event->key() == Qt::Key_Insert && Event->modifiers() == Qt::ShiftModifier)) {
        PasteChecked();
        Event->accept();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TPermissionsEdit::contextMenuEvent(QContextMenuEvent* Event) {
    QMenu* menu = createStandardContextMenu();
    for (QAction* a : menu->actions()) {
        if (a->objectName() == QLatin1String("edit-paste")) {
            // Cuts the action's links to this edit before the new one is made; in the reverse
            // order the disconnect would take the new connection away as well.
            disconnect(a, nullptr, this, nullptr);
            connect(a, &QAction::triggered, this, [this] { PasteChecked(); });
        }
    }
    // exec() returns when the menu has closed; the menu belongs to the caller, hence the delete.
    menu->exec(Event->globalPos());
    delete menu;
}

TSitePermissionsForm::TSitePermissionsForm(QWidget* Parent)
    : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()) {
    setObjectName(QStringLiteral("SitePermissionsForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QVBoxLayout* outer = nullptr;
    Shape1 = AddContentArea(this, outer);
    auto* content = new QVBoxLayout(Shape1);
    content->setContentsMargins(16, 12, 16, 12);
    auto* row = new QHBoxLayout;
    lblNumeric = new QLabel(QStringLiteral("Numeric:"), Shape1);
    lblNumeric->setObjectName(QStringLiteral("lblNumeric"));
    txtNumeric = new TPermissionsEdit(Shape1);
    txtNumeric->setObjectName(QStringLiteral("txtNumeric"));
    txtNumeric->setText(QStringLiteral("0"));
    txtNumeric->setFixedWidth(60);
    lblNumeric->setBuddy(txtNumeric);
    row->addWidget(lblNumeric);
    row->addWidget(txtNumeric);
    row->addStretch(1);
    content->addLayout(row);
    auto* groups = new QHBoxLayout;
    auto group = [&](const char* Name, const char* Title, QCheckBox*& R, QCheckBox*& W, QCheckBox*& X, const char* Prefix) {
        auto* g = new QGroupBox(QLatin1String(Title), Shape1);
        g->setObjectName(QLatin1String(Name));
        auto* v = new QVBoxLayout(g);
        auto box = [&](const char* Suffix, const char* Caption) {
            auto* c = new QCheckBox(QLatin1String(Caption), g);
            c->setObjectName(QLatin1String(Prefix) + QLatin1String(Suffix));
            v->addWidget(c);
            // The signal is clicked and not toggled: setChecked() in SetBoxes does not emit it, so
            // boxes set by the program do not write the field.
            connect(c, &QCheckBox::clicked, this, [this] { BoxClick(); });
            return c;
        };
        R = box("Read", "Read");
        W = box("Write", "Write");
        X = box("Execute", "Execute");
        groups->addWidget(g);
        return g;
    };
    gbOwner = group("gbOwner", "Owner", cbOwnerRead, cbOwnerWrite, cbOwnerExecute, "cbOwner");
    gbGroup = group("gbGroup", "Group", cbGroupRead, cbGroupWrite, cbGroupExecute, "cbGroup");
    gbPublic = group("gbPublic", "Public", cbWorldRead, cbWorldWrite, cbWorldExecute, "cbWorld");
    content->addLayout(groups);
    scGPPanel2 = new QWidget(this);
    scGPPanel2->setObjectName(QStringLiteral("scGPPanel2"));
    scGPPanel2->setFixedHeight(41);
    auto* bar = new QHBoxLayout(scGPPanel2);
    bar->setContentsMargins(12, 6, 12, 6);
    bar->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("OK"), scGPPanel2);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), scGPPanel2);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Keeps Enter on the OK button even while Cancel has the focus.
    btnCancel->setAutoDefault(false);
    bar->addWidget(btnOk);
    bar->addWidget(btnCancel);
    outer->addWidget(scGPPanel2);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the field got its first "0", so building the form does not run
    // txtNumericChange.
    connect(txtNumeric, &QLineEdit::textChanged, this, [this](const QString& T) { txtNumericChange(T); });
    PaintDialogAreas(Shape1, scGPPanel2);
    setFixedSize(sizeHint().expandedTo(QSize(380, 200)));
}

// The weights are decimal numbers whose digits read as octal permissions: read and write for the
// owner, read for group and public give 400 + 200 + 40 + 4 = 644.
int TSitePermissionsForm::BoxesNumber() const {
    int n = 0;
    const QCheckBox* boxes[9] = {cbOwnerRead, cbOwnerWrite, cbOwnerExecute, cbGroupRead, cbGroupWrite,
                                 cbGroupExecute, cbWorldRead, cbWorldWrite, cbWorldExecute};
    const int values[9] = {400, 200, 100, 40, 20, 10, 4, 2, 1};
    for (int i = 0; i < 9; ++i)
        if (boxes[i]->isChecked()) n += values[i];
    return n;
}

// Spreads the last three decimal digits over the rows, one bit per box; 1755 sets the same boxes
// as 755. The call does nothing while BoxClick writes the field, as the boxes are then the source.
void TSitePermissionsForm::SetBoxes(int Number) {
    if (FSetPermissions) return;
    FSetPermissions = true;
    const QString t = QString::number(Number);
    // A missing digit or a minus sign counts as 0: for 75 the public row gets 5 (read, execute),
    // the group row 7 and the owner row 0.
    auto digit = [&](int FromRight) {
        const qsizetype i = t.size() - 1 - FromRight;
        return i >= 0 && t[i].isDigit() ? t[i].unicode() - u'0' : 0;
    };
    QCheckBox* const rows[3][3] = {{cbWorldRead, cbWorldWrite, cbWorldExecute},
                                   {cbGroupRead, cbGroupWrite, cbGroupExecute},
                                   {cbOwnerRead, cbOwnerWrite, cbOwnerExecute}};
    for (int r = 0; r < 3; ++r) {
        const int d = digit(r);
        rows[r][0]->setChecked(d & 4);
        rows[r][1]->setChecked(d & 2);
        rows[r][2]->setChecked(d & 1);
    }
    FSetPermissions = false;
}

void TSitePermissionsForm::BoxClick() {
    if (FSetPermissions) return;
    PermissionsNr = BoxesNumber();
    FSetPermissions = true;
    // Leading zeros fall away: group read alone shows as "40". The change still reaches
    // txtNumericChange, which stores the same number again.
    txtNumeric->setText(QString::number(PermissionsNr));
    FSetPermissions = false;
}

// Runs at each keystroke, so typing 755 passes through 7 (public only) and 75 (group and public).
// An emptied field counts as 0 and stays empty.
void TSitePermissionsForm::txtNumericChange(const QString& Text) {
    PermissionsNr = Text.isEmpty() ? 0 : Text.toInt();
    SetBoxes(PermissionsNr);
}

void TSitePermissionsForm::showEvent(QShowEvent* Event) {
    const TDialogEnvironment& env = DialogEnvironment();
    const QString ftp = QStringLiteral("FTP");
    const QString title = env.Text(ftp, QStringLiteral("15000"), QStringLiteral("Permissions"));
    setWindowTitle(env.Caption(CallerCaption.isEmpty() ? title : title + QStringLiteral(" - ") + CallerCaption));
    lblNumeric->setText(env.Text(ftp, QStringLiteral("15001"), QStringLiteral("Numeric:")));
    gbOwner->setTitle(env.Text(ftp, QStringLiteral("15002"), QStringLiteral("Owner")));
    gbGroup->setTitle(env.Text(ftp, QStringLiteral("15003"), QStringLiteral("Group")));
    gbPublic->setTitle(env.Text(ftp, QStringLiteral("15004"), QStringLiteral("Public")));
    for (QCheckBox* c : {cbOwnerRead, cbGroupRead, cbWorldRead}) c->setText(env.Text(ftp, QStringLiteral("15005"), QStringLiteral("Read")));
    for (QCheckBox* c : {cbOwnerWrite, cbGroupWrite, cbWorldWrite}) c->setText(env.Text(ftp, QStringLiteral("15006"), QStringLiteral("Write")));
    for (QCheckBox* c : {cbOwnerExecute, cbGroupExecute, cbWorldExecute})
        c->setText(env.Text(ftp, QStringLiteral("15007"), QStringLiteral("Execute")));
    btnOk->setText(env.Text(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("OK")));
    btnCancel->setText(env.Text(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")));
    // Called directly because setText emits no signal when the text stays the same, as with "0".
    SetBoxes(PermissionsNr);
    // A number outside the field's digits (the caller's, say 8) still sets the boxes but not the field.
    const QString t = QString::number(PermissionsNr);
    int pos = 0;
    // validate() may alter the text it is given, so it works on a copy.
    QString probe = t;
    if (txtNumeric->validator()->validate(probe, pos) == QValidator::Acceptable) txtNumeric->setText(t);
    CentreOnMainWindow(this);
    QDialog::showEvent(Event);
}
