// The New document... dialog.
#include "CreateNewDocumentForm.h"

#include "DialogEnvironment.h"

#include "common/unitCharsetMap.h"
#include "platform/AnsiCodePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Lets the struct travel in a QVariant, which is how each row of the encoding list carries its
// data.
Q_DECLARE_METATYPE(TExEncodingType)

namespace {

struct TFixedEntry {
    const char* Key;  // Convert/<Key>, no built-in text; empty: the code page's own name
    int CodePage;
    bool Ascii;
};

// The order here is the order of the list. The last row has to stay last: SetDefaults and
// ComboBox1Select know the chooser's entry by its position, not by its key or code page.
const TFixedEntry kEntries[] = {
    {"", 0, false},  // the system ANSI code page
    {"", 65001, false},
    {"", 1200, false},
    {"", 1201, false},
    {"101", 1256, false},
    {"103", 1257, false},
    {"105", 1250, false},
    {"108", 936, false},
    {"109", 950, false},
    {"113", 1251, false},
    {"115", 1253, false},
    {"116", 1255, false},
    {"118", 932, false},
    {"120", 874, false},
    {"121", 1254, false},
    {"122", 1258, false},
    {"124", 1252, false},
    {"200", 437, true},
    {"201", 737, true},
    {"202", 775, true},
    {"203", 850, true},
    {"204", 852, true},
    {"205", 855, true},
    {"206", 857, true},
    {"207", 860, true},
    {"208", 861, true},
    {"209", 862, true},
    {"210", 863, true},
    {"211", 720, true},
    {"212", 865, true},
    {"213", 866, true},
    {"214", 869, true},
    {"007", 0, false},
};

}  // namespace

TCreateNewDocumentForm::TCreateNewDocumentForm(const TReadText& ReadText, QWidget* Parent) : QDialog(Parent) {
    // Without a ReadText callback each text is its built-in default.
    auto text = [&](const char* Section, const char* Key, const char* Default) {
        const QString d = QString::fromUtf8(Default);
        return ReadText ? ReadText(QString::fromLatin1(Section), QString::fromLatin1(Key), d) : d;
    };
    setObjectName(QStringLiteral("CreateNewDocumentForm"));
    setWindowTitle(DialogEnvironment().Caption(text("Misc", "385", "New document")));
    QVBoxLayout* outer = nullptr;
    // AddContentArea also sets outer, the layout that takes the button bar further down.
    Shape1 = AddContentArea(this, outer);
    auto* grid = new QGridLayout(Shape1);
    grid->setContentsMargins(16, 12, 16, 12);
    auto* label1 = new QLabel(text("Misc", "386", "Name"), Shape1);
    label1->setObjectName(QStringLiteral("Label1"));
    grid->addWidget(label1, 0, 0, 1, 2);
    EditName = new QLineEdit(Shape1);
    EditName->setObjectName(QStringLiteral("EditName"));
    grid->addWidget(EditName, 1, 0, 1, 2);
    ComboBox1 = new QComboBox(Shape1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMaxVisibleItems(12);
    for (const TFixedEntry& e : kEntries) {
        TExEncodingType t;
        t.FCodePage = e.CodePage;
        t.FASCII = e.Ascii;
        QString name;
        if (!*e.Key) {
            // The 0 of the first row is replaced by the real ANSI code page, so a search by code
            // page can find that row.
            if (t.FCodePage == 0) t.FCodePage = AnsiCodePage::SystemAnsiCodePage();
            name = unitCharsetMap::CodePageToName(t.FCodePage);
        } else {
            name = text("Convert", e.Key, "");
        }
        ComboBox1->addItem(name, QVariant::fromValue(t));
    }
    grid->addWidget(ComboBox1, 2, 0, 1, 2);
    CheckBoxBOM = new QCheckBox(text("Options EditMisc", "072", "BOM"), Shape1);
    CheckBoxBOM->setObjectName(QStringLiteral("CheckBoxBOM"));
    CheckBoxBinary = new QCheckBox(text("Templates", "0005", "Binary"), Shape1);
    CheckBoxBinary->setObjectName(QStringLiteral("CheckBoxBinary"));
    grid->addWidget(CheckBoxBOM, 3, 0);
    grid->addWidget(CheckBoxBinary, 3, 1);
    GroupBox1 = new QGroupBox(text("Options EditMisc", "095", "Type"), Shape1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* radios = new QHBoxLayout(GroupBox1);
    RadioButton1 = new QRadioButton(text("Options EditMisc", "089", "Windows"), GroupBox1);
    RadioButton2 = new QRadioButton(text("Options EditMisc", "090", "Unix"), GroupBox1);
    RadioButton3 = new QRadioButton(text("Options EditMisc", "091", "Mac"), GroupBox1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    // The three buttons share GroupBox1 as parent, which makes them exclude each other; checking
    // one here means a line-break type is set from the start.
    RadioButton1->setChecked(true);
    radios->addWidget(RadioButton1);
    radios->addWidget(RadioButton2);
    radios->addWidget(RadioButton3);
    grid->addWidget(GroupBox1, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    scGPPanel2 = new QWidget(this);
    scGPPanel2->setObjectName(QStringLiteral("scGPPanel2"));
    scGPPanel2->setFixedHeight(44);
    auto* bar = new QHBoxLayout(scGPPanel2);
    bar->setContentsMargins(8, 8, 8, 8);
    bar->addStretch(1);
    auto* buttons = new QDialogButtonBox(scGPPanel2);
    bar->addWidget(buttons);
    btnOk = buttons->addButton(text("Buttons", "100", "OK"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(text("Buttons", "101", "Cancel"), QDialogButtonBox::RejectRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOk->setDefault(true);
    // The name starts empty, so OK is off until the textChanged handler below sees some text, and
    // goes off again when the name is cleared.
    btnOk->setEnabled(false);
    outer->addWidget(scGPPanel2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(EditName, &QLineEdit::textChanged, this, [this](const QString& T) { btnOk->setEnabled(!T.isEmpty()); });
    // A binary document has no encoding: the two controls are greyed but keep their values, and
    // Result leaves them out.
    connect(CheckBoxBinary, &QCheckBox::toggled, this, [this](bool On) {
        ComboBox1->setEnabled(!On);
        CheckBoxBOM->setEnabled(!On);
    });
    // The activated signal comes only from the user's choice, not from setCurrentIndex. The index
    // changes made in this class therefore never open the chooser, and picking its entry again
    // while it is already current opens it once more.
    connect(ComboBox1, QOverload<int>::of(&QComboBox::activated), this, [this](int I) { ComboBox1Select(I); });
    resize(396, 293);
}

void TCreateNewDocumentForm::showEvent(QShowEvent* Event) {
    PaintDialogAreas(Shape1, scGPPanel2);
    CentreOnMainWindow(this);
    QDialog::showEvent(Event);
    // Each show goes back to the default entry, whatever was selected before; an index beyond the
    // list falls back to the first row.
    ComboBox1->setCurrentIndex(FDefaultIndex < ComboBox1->count() ? FDefaultIndex : 0);
    EditName->setFocus();
}

void TCreateNewDocumentForm::SetDefaults(int CodePage, bool Bom, int FileType) {
    if (CodePage <= 8) CodePage = AnsiCodePage::SystemAnsiCodePage();
    FDefaultIndex = -1;
    // The last entry opens the chooser; it stands for no code page.
    for (int i = 0; i + 1 < ComboBox1->count() && FDefaultIndex < 0; ++i)
        if (Entry(i).FCodePage == CodePage) FDefaultIndex = i;
    // A code page outside the list gets a row of its own at the front, which moves the others down
    // by one and keeps the chooser's entry last. One without a name adds nothing, and the first
    // row is chosen instead.
    if (FDefaultIndex < 0) {
        const QString name = unitCharsetMap::CodePageToName(CodePage);
        FDefaultIndex = 0;
        if (!name.isEmpty()) {
            TExEncodingType t;
            t.FCodePage = CodePage;
            t.FBOM = Bom;
            ComboBox1->insertItem(0, name, QVariant::fromValue(t));
        }
    }
    ComboBox1->setCurrentIndex(FDefaultIndex);
    CheckBoxBOM->setChecked(Bom);
    (FileType == 1 ? RadioButton2 : FileType == 2 ? RadioButton3 : RadioButton1)->setChecked(true);
}

void TCreateNewDocumentForm::ComboBox1Select(int Index) {
    // Ordinary entries need no work here, since Result reads the current row itself.
    if (Index != ComboBox1->count() - 1 || !OnChooseEncoding) return;
    int cp = 0;
    // The chooser is handed the present state of the box as its starting value.
    bool bom = CheckBoxBOM->isChecked();
    QString name;
    if (!OnChooseEncoding(cp, bom, name)) return;
    CheckBoxBOM->setChecked(bom);
    TExEncodingType t;
    t.FCodePage = cp;
    t.FBOM = bom;
    // Inserted at the front so that the chooser's entry remains the last one, which the test at
    // the top relies on. Each confirmed choice adds a row, even for a code page already listed.
    ComboBox1->insertItem(0, name, QVariant::fromValue(t));
    ComboBox1->setCurrentIndex(0);
}

TExEncodingType TCreateNewDocumentForm::Entry(int Index) const {
    // An index outside the list yields a default entry with code page 0, as an invalid QVariant
    // converts to a default-constructed value.
    return ComboBox1->itemData(Index).value<TExEncodingType>();
}

TCreateNewDocumentForm::TResult TCreateNewDocumentForm::Result() const {
    TResult r;
    r.FileName = EditName->text();
    // Any dot counts as an extension: "notes" becomes "notes.txt", while "notes.md" and "notes."
    // stay as typed.
    if (!r.FileName.contains(u'.')) r.FileName += QStringLiteral(".txt");
    r.Binary = CheckBoxBinary->isChecked();
    // For a binary document the code page stays 0 and both flags stay false, whatever the greyed
    // controls show.
    if (!r.Binary) {
        const TExEncodingType t = Entry(ComboBox1->currentIndex());
        r.CodePage = t.FCodePage;
        r.Ascii = t.FASCII;
        // The box decides, not the entry's FBOM, so a change made after picking the encoding
        // counts.
        r.Bom = CheckBoxBOM->isChecked();
    }
    // The numbers have to match those SetDefaults takes: RadioButton2 is 1, RadioButton3 is 2 and
    // RadioButton1 is 0.
    r.FileType = RadioButton2->isChecked() ? 1 : RadioButton3->isChecked() ? 2 : 0;
    return r;
}
