/*
 * Builds the options form for creating an archive and turns its combo box rows into the numbers
 * the archive code takes. The constructor creates the widgets and then runs cboFormatSelect, which
 * fills the level and method lists and fits the name's extension to the format; a format chosen
 * later runs it again. SevenZip, Level and MethodIndex read the boxes when asked, so they can
 * still be called after the dialog has closed. MethodIndex relies on the order in which
 * cboFormatSelect adds the methods, so the two must change together.
 */
#include "CompressDlg.h"

#include "app/dialogs/DialogEnvironment.h"
#include "app/sites/QvSevenzip.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

QString CompressTr(const char* Section, const char* Key, const char* Default) {
    return DialogEnvironment().Text(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromUtf8(Default));
}

// Methods the library cannot write stay listed and greyed.
void EnableMethodRow(QComboBox* Box, int Row, bool On) {
    // Greying a row needs the standard item model that a QComboBox has by default; with another
    // model the cast gives null and the row stays selectable.
    if (auto* m = qobject_cast<QStandardItemModel*>(Box->model()))
        if (QStandardItem* i = m->item(Row)) i->setEnabled(On);
}

}  // namespace

TCompressDialog::TCompressDialog(QWidget* Parent) : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()) {
    setObjectName(QStringLiteral("CompressDialog"));
    QString caption = CompressTr("Compress", "001", "Create archive");
    if (DialogEnvironment().CustomStyle()) caption.prepend(u' ');
    setWindowTitle(caption);
    cboFormat = new QComboBox(this);
    cboFormat->setObjectName(QStringLiteral("cboFormat"));
    cboFormat->addItems({QStringLiteral("7z"), QStringLiteral("Zip")});
    // The name starts as a bare extension, and showEvent puts the cursor before it: typing
    // "backup" gives "backup.7z".
    txtName = new QLineEdit(QStringLiteral(".7z"), this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    cboLevel = new QComboBox(this);
    cboLevel->setObjectName(QStringLiteral("cboLevel"));
    cboMethod = new QComboBox(this);
    cboMethod->setObjectName(QStringLiteral("cboMethod"));
    TntLabel1 = new QLabel(CompressTr("Compress", "005", "Archive format:"), this);
    TntLabel2 = new QLabel(CompressTr("Compress", "002", "Archive name"), this);
    TntLabel3 = new QLabel(CompressTr("Compress", "003", "Password (empty = no password)"), this);
    TntLabel4 = new QLabel(CompressTr("Compress", "004", "Compression level:"), this);
    TntLabel5 = new QLabel(CompressTr("Compress", "006", "Compression method:"), this);
    auto* form = new QFormLayout;
    form->addRow(TntLabel1, cboFormat);
    form->addRow(TntLabel2, txtName);
    form->addRow(TntLabel3, txtPassword);
    form->addRow(TntLabel4, cboLevel);
    form->addRow(TntLabel5, cboMethod);
    auto* buttons = new QDialogButtonBox(this);
    TntBitBtn1 = buttons->addButton(CompressTr("Buttons", "100", "OK"), QDialogButtonBox::AcceptRole);
    TntBitBtn1->setObjectName(QStringLiteral("TntBitBtn1"));
    TntBitBtn1->setDefault(true);
    TntBitBtn2 = buttons->addButton(CompressTr("Buttons", "101", "Cancel"), QDialogButtonBox::RejectRole);
    TntBitBtn2->setObjectName(QStringLiteral("TntBitBtn2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addStretch(1);
    l->addWidget(buttons);
    txtName->setMinimumWidth(260);
    // activated comes only from the user's choice, not from setCurrentIndex, so code that changes
    // the format has to call cboFormatSelect itself.
    connect(cboFormat, &QComboBox::activated, this, [this] { cboFormatSelect(); });
    cboFormatSelect();
}

// A box without a selection, index -1, counts as 7z.
bool TCompressDialog::SevenZip() const { return cboFormat->currentIndex() <= 0; }

int TCompressDialog::Level() const {
    static const int kLevels[6] = {0, 1, 3, 5, 7, 9};
    const int i = cboLevel->currentIndex();
    // Row 3, Normal, gives 5, and a missing selection gives the same 5.
    return i >= 0 && i < 6 ? kLevels[i] : 5;
}

int TCompressDialog::MethodIndex() const {
    const int i = cboMethod->currentIndex();
    // The rows are not in the order of the returned numbers. For 7z the rows LZMA, PPMd, BZip2
    // give 1, 3, 2; for zip the rows Deflate, Deflate64, BZip2 give 1, 2, 3.
    if (SevenZip()) return i == 1 ? 3 : i == 2 ? 2 : 1;
    return i == 1 ? 2 : i == 2 ? 3 : 1;
}

void TCompressDialog::cboFormatSelect() {
    cboLevel->clear();
    cboMethod->clear();
    const bool zip = !SevenZip();
    // Only the extension of the typed name changes.
    QString name = txtName->text();
    const QString suffix = QFileInfo(name).suffix();
    const int dot = name.lastIndexOf(u'.');
    // Only these two extensions are cut off: with 7z chosen "a.ZIP" becomes "a.7z", while
    // "notes.txt" becomes "notes.txt.7z".
    if (dot >= 0 && (suffix.compare(u"7z", Qt::CaseInsensitive) == 0 || suffix.compare(u"zip", Qt::CaseInsensitive) == 0))
        name.truncate(dot);
    txtName->setText(name + (zip ? QStringLiteral(".zip") : QStringLiteral(".7z")));
    cboLevel->addItems({CompressTr("Compress", "29000", "Copy"), CompressTr("Compress", "29001", "Fastest"), CompressTr("Compress", "29002", "Fast"),
                        CompressTr("Compress", "29003", "Normal"), CompressTr("Compress", "29004", "Maximum"), CompressTr("Compress", "29005", "Ultra")});
    // Both lists were emptied above, so a change of format also puts the level back to Normal and
    // the method to the first row.
    cboLevel->setCurrentIndex(3);
    if (zip) {
        cboMethod->addItems({QStringLiteral("Deflate"), QStringLiteral("Deflate64"), QStringLiteral("BZip2")});
        // 2 and 3 are the numbers MethodIndex returns for zip rows 1 and 2.
        EnableMethodRow(cboMethod, 1, ZipMethodWritable(2));
        EnableMethodRow(cboMethod, 2, ZipMethodWritable(3));
    } else {
        cboMethod->addItems({QStringLiteral("LZMA"), QStringLiteral("PPMd"), QStringLiteral("BZip2")});
    }
    cboMethod->setCurrentIndex(0);
}

void TCompressDialog::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    txtName->setFocus();
    // A selected text would be replaced by the first key typed, and the extension with it.
    txtName->deselect();
    txtName->setCursorPosition(0);
}
