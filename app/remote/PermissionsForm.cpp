/*
 * A dialog that edits the nine read, write and execute bits of one remote entry, as check boxes
 * and as a three-digit number that follow each other. The listing's permission text is parsed once
 * into the number, and the number's change handler then sets the boxes. After that an edit on
 * either side updates the other, with FChanging and a signal blocker stopping the echo. OK takes
 * the mode from the boxes, sends it over SFTP or FTP only if it differs from the mode shown at the
 * start, and then asks for a relisting.
 */
#include "app/remote/PermissionsForm.h"

#include "app/dialogs/DialogEnvironment.h"
#include "app/remote/engine/RemoteConnection.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QString FtpText(const char* Key, const char* Default) {
    return DialogEnvironment().Text(QStringLiteral("FTP"), QString::fromLatin1(Key), QString::fromUtf8(Default));
}

// The boxes in the order of the text's nine characters, with their decimal values and octal bits.
struct TBox {
    int Value, Bit;
};
// Value is the octal digit written as a decimal number, so plain decimal arithmetic edits the
// displayed text: 644 plus 100 shows 744. Bit is the real mode bit, here 0100, and the two must
// not be mixed.
constexpr TBox kBoxes[9] = {{400, 0400}, {200, 0200}, {100, 0100}, {40, 040}, {20, 020},
                            {10, 010},   {4, 04},     {2, 02},     {1, 01}};

}  // namespace

// Reads the last nine characters, whatever precedes them: "-rwsr-x--x" gives mode 0751 and special
// 04000. A text shorter than ten characters gives 0 for both.
int PermissionTextMode(const QString& Text, int* Special) {
    int mode = 0, special = 0;
    if (Text.size() >= 10) {
        const QString p = Text.right(9);
        for (int i = 0; i < 9; ++i) {
            const QChar c = p[i];
            const int place = i % 3;  // read, write, execute
            // A lowercase s or t stands for a special bit together with execute, so it counts as
            // execute too. The capital forms mean the special bit without execute and leave this
            // bit clear.
            if ((place == 0 && c == u'r') || (place == 1 && c == u'w') ||
                (place == 2 && (c == u'x' || c == u's' || c == u't')))
                mode |= kBoxes[i].Bit;
            // The same letter means set-user-ID in the owner's triple (index 2) and set-group-ID
            // in the group's (index 5); in the last triple an s adds nothing.
            if (place == 2 && (c == u's' || c == u'S')) special |= i == 2 ? 04000 : i == 5 ? 02000 : 0;
            if (i == 8 && (c == u't' || c == u'T')) special |= 01000;
        }
    }
    if (Special) *Special = special;
    return mode;
}

// Builds the controls first and fills in the mode last, because the change handlers reach all nine
// boxes and the number field. Without a Parent the main window owns the dialog. The connection is
// not used until OK.
TPermissionsForm::TPermissionsForm(TRemoteConnection* Connection, const TFTPFileData& Data,
                                   std::function<void(const QString&)> Relist, std::function<void(const QString&)> Error,
                                   QWidget* Parent)
    : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()), FConnection(Connection), FData(Data),
      FRelist(std::move(Relist)), FError(std::move(Error)) {
    setObjectName(QStringLiteral("PermissionsForm"));
    setWindowTitle(DialogEnvironment().Caption(FtpText("130", "Attributes and Permissions") + QStringLiteral("...")));
    auto* l = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto value = [this](const char* Name, const QString& Text) {
        auto* v = new QLabel(Text, this);
        v->setObjectName(QLatin1String(Name));
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return v;
    };
    lblName = value("lblName", Data.Name);
    lblSite = value("lblSite", Data.Site);
    lblLocation = value("lblLocation", Data.Location);
    lblType = value("lblType", Data.Type);
    lblSize = value("lblSize", Data.Size);
    lblDate = value("lblDate", Data.Date);
    form->addRow(FtpText("131", "Name:"), lblName);
    form->addRow(FtpText("132", "Server:"), lblSite);
    form->addRow(FtpText("133", "Folder:"), lblLocation);
    form->addRow(FtpText("134", "Type:"), lblType);
    form->addRow(FtpText("135", "Size:"), lblSize);
    form->addRow(FtpText("13006", "Modified:"), lblDate);
    l->addLayout(form);

    auto* groups = new QHBoxLayout;
    // Addresses of the members, so one loop can create the boxes and store them. The order has to
    // match kBoxes, since the same index picks the value and the bit.
    QCheckBox** boxes[9] = {&cbOwnerRead, &cbOwnerWrite, &cbOwnerExecute, &cbGroupRead, &cbGroupWrite,
                            &cbGroupExecute, &cbWorldRead, &cbWorldWrite, &cbWorldExecute};
    const char* names[9] = {"cbOwnerRead", "cbOwnerWrite", "cbOwnerExecute", "cbGroupRead", "cbGroupWrite",
                            "cbGroupExecute", "cbWorldRead", "cbWorldWrite", "cbWorldExecute"};
    QGroupBox** gb[3] = {&gbOwner, &gbGroup, &gbWorld};
    const QString titles[3] = {FtpText("137", "Owner"), FtpText("138", "Group"), FtpText("139", "World")};
    const QString places[3] = {FtpText("140", "Read"), FtpText("141", "Write"), FtpText("142", "Execute")};
    for (int g = 0; g < 3; ++g) {
        *gb[g] = new QGroupBox(titles[g], this);
        auto* gl = new QVBoxLayout(*gb[g]);
        for (int p = 0; p < 3; ++p) {
            // Group 1 with place 2 gives index 5, the group's execute box, whose value is 10.
            const int i = g * 3 + p;
            auto* cb = new QCheckBox(places[p], *gb[g]);
            cb->setObjectName(QLatin1String(names[i]));
            gl->addWidget(cb);
            *boxes[i] = cb;
            const int v = kBoxes[i].Value;
            connect(cb, &QCheckBox::toggled, this, [this, v](bool On) { UpdateNumeric(v, On); });
        }
        groups->addWidget(*gb[g]);
    }
    l->addLayout(groups);
    auto* num = new QHBoxLayout;
    lblNumeric = new QLabel(FtpText("136", "Numeric value:"), this);
    lblNumeric->setObjectName(QStringLiteral("lblNumeric"));
    txtNumeric = new QLineEdit(this);
    txtNumeric->setObjectName(QStringLiteral("txtNumeric"));
    // Octal digits only; the special bits of the entry are kept apart.
    txtNumeric->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-7]{0,3}")), txtNumeric));
    lblNumeric->setBuddy(txtNumeric);
    num->addWidget(lblNumeric);
    num->addWidget(txtNumeric);
    num->addStretch(1);
    l->addLayout(num);
    connect(txtNumeric, &QLineEdit::textChanged, this, [this] { txtNumericChange(); });

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnOk = new QPushButton(DialogEnvironment().Text(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("OK")), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(DialogEnvironment().Text(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    row->addWidget(btnOk);
    row->addWidget(btnCancel);
    l->addLayout(row);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The listing's text sets the boxes; the number follows them.
    FShownMode = PermissionTextMode(Data.Permissions, &FSpecial);
    // Written in octal and padded to three digits, so mode 0044 shows as 044.
    txtNumeric->setText(QStringLiteral("%1").arg(FShownMode, 3, 8, QLatin1Char('0')));
    txtNumericChange();
    // The number is what a user types first: it starts with the focus, selected.
    txtNumeric->selectAll();
    txtNumeric->setFocus(Qt::OtherFocusReason);
}

// Builds the mode from the boxes, not from the text, so a short number such as 75 has already been
// spread out as 075.
int TPermissionsForm::CheckedMode() const {
    const QCheckBox* boxes[9] = {cbOwnerRead, cbOwnerWrite, cbOwnerExecute, cbGroupRead, cbGroupWrite,
                                 cbGroupExecute, cbWorldRead, cbWorldWrite, cbWorldExecute};
    int m = 0;
    for (int i = 0; i < 9; ++i)
        if (boxes[i]->isChecked()) m |= kBoxes[i].Bit;
    return m;
}

// Applies one box's change to the number by adding or subtracting its decimal value. This works
// without carries because a box's value is added only when its bit was clear and subtracted only
// when it was set.
void TPermissionsForm::UpdateNumeric(int Value, bool Checked) {
    // While the number is setting the boxes, their toggled signals arrive here too; acting on them
    // would rewrite the text under the user's typing.
    if (FChanging) return;
    // The number is read as a decimal integer (an empty one as 0) and written back without setting the boxes.
    const int n = txtNumeric->text().toInt() + (Checked ? Value : -Value);
    const QSignalBlocker block(txtNumeric);
    txtNumeric->setText(QStringLiteral("%1").arg(std::max(0, n), 3, 10, QLatin1Char('0')));
}

// Sets the boxes from the number, aligned at the right: "75" gives the digits 0, 7 and 5, and an
// empty text clears all the boxes.
void TPermissionsForm::txtNumericChange() {
    // The last digit is the world's, the one before the group's, the one before that the owner's.
    const QString t = txtNumeric->text();
    int digits[3] = {0, 0, 0};
    for (int g = 0; g < 3; ++g) {
        const int at = t.size() - 3 + g;
        digits[g] = at >= 0 ? t[at].digitValue() : 0;
        // digitValue gives -1 for a character that is no digit; that and 8 or 9 count as 0.
        if (digits[g] < 0 || digits[g] > 7) digits[g] = 0;
    }
    QCheckBox* boxes[9] = {cbOwnerRead, cbOwnerWrite, cbOwnerExecute, cbGroupRead, cbGroupWrite,
                           cbGroupExecute, cbWorldRead, cbWorldWrite, cbWorldExecute};
    // Has to be set before the first setChecked, which emits toggled at once.
    FChanging = true;
    for (int g = 0; g < 3; ++g) {
        boxes[g * 3]->setChecked(digits[g] & 4);
        boxes[g * 3 + 1]->setChecked(digits[g] & 2);
        boxes[g * 3 + 2]->setChecked(digits[g] & 1);
    }
    FChanging = false;
}

void TPermissionsForm::btnOkClick() {
    const QString name = FData.Name;
    // An empty number means no change, not mode 000. The parent folder entry and a missing
    // connection also just close the dialog.
    if (txtNumeric->text().isEmpty() || name.isEmpty() || name == QLatin1String("..") || !FConnection) {
        accept();
        return;
    }
    const int mode = CheckedMode();
    try {
        if (FConnection->IsSftp()) {
            // The server is asked for the current special bits, because setting the mode replaces
            // them along with the rest. This query runs even when the mode is unchanged, so it can
            // fail too.
            const QString path = FData.Location + u'/' + name;
            // The entry's own special bits stay as they are.
            const int special = int(FConnection->Sftp().Stat(path).Mode) & 07000;
            if (mode != FShownMode) FConnection->Sftp().SetPermissions(path, special | mode);
        } else if (mode != FShownMode) {
            // Here the special bits come from the listing's text: a shown rwsr-xr-x changed to 700
            // is sent as 04700.
            FConnection->Ftp().Chmod(name, FSpecial | mode);
        }
    } catch (const Exception& e) {
        // The entry keeps its mode; the server's message says why.
        if (FError) FError(e.Message());
        accept();
        return;
    }
    // The dialog closes before the relisting, which also runs when the mode was unchanged; the
    // error path above skips it.
    accept();
    if (FRelist) FRelist(FData.Location);
}
