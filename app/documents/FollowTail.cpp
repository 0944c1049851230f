/*
 * Keeps the keywords that are highlighted while a log file is followed, each with its colours,
 * font styles and search options, in an INI file with one section per keyword. ReadTailKeywords
 * serves both the editor, through MemoGetFollowTailOptions, and the dialog that edits the list.
 * The dialog works on its own copy, FKeywords, whose order must match the rows of ListBox1, since
 * a row number is used as the index into it. Selecting a row loads its options into the controls,
 * and a change to a control is copied back to the selected keyword at once. The file is written
 * only when OK is pressed.
 */
#include "FollowTail.h"

#include "common/MemIni.h"
#include "common/QvUnicodeStrings.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A TColor holds red in its lowest byte, then green, then blue. The default background 8388608 is
// 0x800000, so red and green are 0 and blue is 128, which Qt names #000080.
QColor TailQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
TColor TailTColor(const QColor& c) { return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16); }

// A key absent from the section takes the default given here, so a section with no keys at all
// still yields a usable option: white on dark blue, case ignored.
TMonitorLogFileOption TailOptionOf(TMemIniFileW& Ini, const QString& Section) {
    TMonitorLogFileOption o;
    o.ColorText = TColor(Ini.ReadInteger(Section, QStringLiteral("ColorText"), 16777215));
    o.ColorBk = TColor(Ini.ReadInteger(Section, QStringLiteral("ColorBk"), 8388608));
    o.Bold = Ini.ReadBool(Section, QStringLiteral("Bold"), false);
    o.Italic = Ini.ReadBool(Section, QStringLiteral("Italic"), false);
    o.Underline = Ini.ReadBool(Section, QStringLiteral("Underline"), false);
    o.Transparent = Ini.ReadBool(Section, QStringLiteral("Transparent"), false);
    o.IgnoreCase = Ini.ReadBool(Section, QStringLiteral("IgnoreCase"), true);
    o.RegEx = Ini.ReadBool(Section, QStringLiteral("RegEx"), false);
    // FontStyles has no key in the file. It is derived from the three flags and has to be rebuilt
    // whenever one of them changes, as CopyToSelected does.
    o.FontStyles = (o.Bold ? fsBold : 0) | (o.Italic ? fsItalic : 0) | (o.Underline ? fsUnderline : 0);
    return o;
}

}  // namespace

QString TailKeywordsPath(const QString& DataFolder) {
    return QDir(DataFolder).filePath(QStringLiteral("Data/TailKeywords.ini"));
}

std::vector<TTailKeyword> ReadTailKeywords(const QString& Path) {
    std::vector<TTailKeyword> out;
    if (!QFileInfo::exists(Path)) return out;
    // 1200 is the UTF-16 code page. WriteTailKeywords opens the file with the same value, and the
    // two must stay equal for the keywords to be read back as written.
    TMemIniFileW ini(Path, 1200);
    TElWideStringList sections;
    ini.ReadSections(sections);
    for (std::int64_t i = 0; i < sections.Count(); ++i) {
        const QString name = sections.Get(i);
        if (name.isEmpty()) continue;
        out.push_back({name, TailOptionOf(ini, name)});
    }
    return out;
}

bool WriteTailKeywords(const QString& Path, const std::vector<TTailKeyword>& Keywords) {
    QDir().mkpath(QFileInfo(Path).absolutePath());
    try {
        TMemIniFileW ini(Path, 1200);
        // The constructor has loaded the sections of an existing file. Without Clear, the sections
        // of keywords deleted in the dialog would be written out again.
        ini.Clear();
        for (const TTailKeyword& k : Keywords) {
            // The keyword is the section name, so an empty one cannot be stored; ReadTailKeywords
            // skips empty names likewise.
            if (k.Keyword.isEmpty()) continue;
            const TMonitorLogFileOption& o = k.Option;
            ini.WriteInteger(k.Keyword, QStringLiteral("ColorText"), std::int32_t(o.ColorText));
            ini.WriteInteger(k.Keyword, QStringLiteral("ColorBk"), std::int32_t(o.ColorBk));
            ini.WriteBool(k.Keyword, QStringLiteral("Bold"), o.Bold);
            ini.WriteBool(k.Keyword, QStringLiteral("Italic"), o.Italic);
            ini.WriteBool(k.Keyword, QStringLiteral("Underline"), o.Underline);
            ini.WriteBool(k.Keyword, QStringLiteral("Transparent"), o.Transparent);
            ini.WriteBool(k.Keyword, QStringLiteral("IgnoreCase"), o.IgnoreCase);
            ini.WriteBool(k.Keyword, QStringLiteral("RegEx"), o.RegEx);
        }
        ini.UpdateFile();
    } catch (const std::exception&) {
        return false;
    }
    return QFileInfo::exists(Path);
}

void MemoGetFollowTailOptions(const QString& Path, TMonitorLogFileOptionList& Options) {
    // Options is emptied before reading, so an absent file leaves no keywords rather than those of
    // an earlier call.
    Options.Clear();
    for (const TTailKeyword& k : ReadTailKeywords(Path)) Options.Add(k.Keyword, k.Option);
}

// ---- the dialog

TMonitorLogFileOptions::TMonitorLogFileOptions(const QString& IniPath, TColor EditorBackground,
                                               std::function<QString(const char*, const char*, const QString&)> Text,
                                               QWidget* Parent)
    : QDialog(Parent), FPath(IniPath), FEditorBk(EditorBackground) {
    // Looks a caption up by section and key, with D as the default text; without a Text function D
    // itself is used. The lambda holds Text by reference, so it must not be kept in a connection
    // that outlives the constructor.
    auto tr = [&Text](const char* S, const char* K, const char* D) {
        return Text ? Text(S, K, QString::fromUtf8(D)) : QString::fromUtf8(D);
    };
    setObjectName(QStringLiteral("MonitorLogFileOptions"));
    setWindowTitle(tr("Misc", "432", "Options"));
    auto* top = new QVBoxLayout(this);
    auto* editRow = new QHBoxLayout;
    editRow->addWidget(new QLabel(QStringLiteral("Keyword"), this));
    RzEdit1 = new QLineEdit(this);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    editRow->addWidget(RzEdit1, 1);
    btnAdd = new QPushButton(QStringLiteral("Add"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setEnabled(false);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them. That is why it is switched off for the buttons that add, delete, clear and
    // close.
    btnAdd->setAutoDefault(false);
    editRow->addWidget(btnAdd);
    top->addLayout(editRow);

    auto* body = new QHBoxLayout;
    auto* listCol = new QVBoxLayout;
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    listCol->addWidget(ListBox1, 1);
    auto* listButtons = new QHBoxLayout;
    btnDelete = new QPushButton(QStringLiteral("Delete"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnDelete->setEnabled(false);
    btnClear = new QPushButton(tr("Glyphora", "012", "Clear"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    for (QPushButton* b : {btnDelete, btnClear}) {
        b->setAutoDefault(false);
        listButtons->addWidget(b);
    }
    listCol->addLayout(listButtons);
    body->addLayout(listCol, 1);

    auto* right = new QVBoxLayout;
    auto* textBox = new QGroupBox(tr("Options Plain", "006", "Text"), this);
    auto* tl = new QVBoxLayout(textBox);
    ColorText = new QPushButton(textBox);
    ColorText->setObjectName(QStringLiteral("ColorText"));
    cbBold = new QCheckBox(QStringLiteral("Bold"), textBox);
    cbItalic = new QCheckBox(QStringLiteral("Italic"), textBox);
    cbUnderline = new QCheckBox(QStringLiteral("Underline"), textBox);
    tl->addWidget(ColorText);
    for (QCheckBox* c : {cbBold, cbItalic, cbUnderline}) tl->addWidget(c);
    right->addWidget(textBox);
    auto* bkBox = new QGroupBox(tr("Options Plain", "012", "Background"), this);
    auto* bl = new QVBoxLayout(bkBox);
    ColorBk = new QPushButton(bkBox);
    ColorBk->setObjectName(QStringLiteral("ColorBk"));
    cbTransparent = new QCheckBox(tr("Misc", "433", "Transparent"), bkBox);
    bl->addWidget(ColorBk);
    bl->addWidget(cbTransparent);
    right->addWidget(bkBox);
    cbIgnoreCase = new QCheckBox(tr("Menu", "10066", "Ignore case"), this);
    cbIgnoreCase->setChecked(true);
    cbRegEx = new QCheckBox(tr("Hints", "294", "Regular expression"), this);
    right->addWidget(cbIgnoreCase);
    right->addWidget(cbRegEx);
    right->addWidget(new QLabel(tr("Tabs", "002", "Preview"), this));
    RzPanel1 = new QLabel(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setAlignment(Qt::AlignCenter);
    RzPanel1->setMinimumSize(160, 36);
    RzPanel1->setAutoFillBackground(true);
    right->addWidget(RzPanel1);
    right->addStretch(1);
    body->addLayout(right);
    top->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk = new QPushButton(tr("Buttons", "100", "OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(tr("Buttons", "101", "Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOk->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    top->addLayout(buttons);
    cbBold->setObjectName(QStringLiteral("cbBold"));
    cbItalic->setObjectName(QStringLiteral("cbItalic"));
    cbUnderline->setObjectName(QStringLiteral("cbUnderline"));
    cbTransparent->setObjectName(QStringLiteral("cbTransparent"));
    cbIgnoreCase->setObjectName(QStringLiteral("cbIgnoreCase"));
    cbRegEx->setObjectName(QStringLiteral("cbRegEx"));

    connect(RzEdit1, &QLineEdit::textChanged, this, [this](const QString& t) { btnAdd->setEnabled(!t.isEmpty()); });
    // The filter sees Enter before the line edit and the dialog do.
    RzEdit1->installEventFilter(this);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    // The signal also comes when the code moves the current row, so ListBox1Click runs after an
    // addition and on the first show, not just on a mouse click.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Click(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    auto pick = [this](bool Text) {
        TColor c = Text ? FText : FBk;
        bool ok = false;
        // OnPickColor, when set, takes the place of the colour dialog. It works on c, which starts
        // as the current colour, and an answer of false leaves everything unchanged.
        if (OnPickColor) ok = OnPickColor(c);
        else {
            const QColor q = QColorDialog::getColor(TailQColor(c), this);
            // A cancelled colour dialog returns an invalid colour.
            ok = q.isValid();
            if (ok) c = TailTColor(q);
        }
        if (!ok) return;
        if (Text) SetTextColor(c);
        else SetBackColor(c);
    };
    connect(ColorText, &QPushButton::clicked, this, [pick] { pick(true); });
    connect(ColorBk, &QPushButton::clicked, this, [pick] { pick(false); });
    for (QCheckBox* c : {cbBold, cbItalic, cbUnderline, cbTransparent, cbIgnoreCase, cbRegEx})
        connect(c, &QCheckBox::toggled, this, [this] { CopyToSelected(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    FKeywords = ReadTailKeywords(FPath);
    for (const TTailKeyword& k : FKeywords) ListBox1->addItem(k.Keyword);
    // No row is current yet, so these two calls colour the buttons and the preview without
    // changing a loaded keyword.
    SetTextColor(FText);
    SetBackColor(FBk);
}

void TMonitorLogFileOptions::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // The first row is selected on the first show only; a dialog shown again keeps the row it had.
    if (!FShowing) {
        FShowing = true;
        if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
    }
    RzEdit1->setFocus();
}

bool TMonitorLogFileOptions::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == RzEdit1 && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!RzEdit1->text().isEmpty()) btnAddClick();
            return true;   // Enter never closes the dialog from here
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

// The pointer goes into the vector, so it must not be held across an addition or a deletion in
// FKeywords. It is null when no row is current or the row has no entry.
TTailKeyword* TMonitorLogFileOptions::Selected() {
    const int row = ListBox1->currentRow();
    return row >= 0 && row < int(FKeywords.size()) ? &FKeywords[std::size_t(row)] : nullptr;
}

void TMonitorLogFileOptions::SetTextColor(TColor Color) {
    // FText must be set before CopyToSelected, which takes the colour from it and not from the
    // button.
    FText = Color;
    ColorText->setStyleSheet(QStringLiteral("background-color: %1").arg(TailQColor(Color).name()));
    CopyToSelected();
}

void TMonitorLogFileOptions::SetBackColor(TColor Color) {
    FBk = Color;
    ColorBk->setStyleSheet(QStringLiteral("background-color: %1").arg(TailQColor(Color).name()));
    CopyToSelected();
}

void TMonitorLogFileOptions::btnAddClick() {
    TTailKeyword k;
    k.Keyword = RzEdit1->text();
    if (k.Keyword.isEmpty()) return;
    k.Option.ColorText = FText;
    k.Option.ColorBk = FBk;
    k.Option.Bold = cbBold->isChecked();
    k.Option.Italic = cbItalic->isChecked();
    k.Option.Underline = cbUnderline->isChecked();
    k.Option.Transparent = cbTransparent->isChecked();
    k.Option.IgnoreCase = cbIgnoreCase->isChecked();
    k.Option.RegEx = cbRegEx->isChecked();
    // The entry has to be in FKeywords before its row becomes current. With 3 keywords the new row
    // is 3, and setCurrentRow makes ListBox1Click look up FKeywords[3] at once; were it not there
    // yet, Selected would answer null and Delete would be disabled.
    FKeywords.push_back(k);
    ListBox1->addItem(k.Keyword);
    ListBox1->setCurrentRow(ListBox1->count() - 1);
    // Clearing the text raises textChanged, which disables Add again.
    RzEdit1->clear();
    ShowPreview();
}

void TMonitorLogFileOptions::ListBox1Click() {
    TTailKeyword* k = Selected();
    btnDelete->setEnabled(k != nullptr);
    if (!k) return;
    const TMonitorLogFileOption o = k->Option;   // the controls below copy back while being set
    FText = o.ColorText;
    FBk = o.ColorBk;
    // SetTextColor and SetBackColor are avoided here: they call CopyToSelected while the check
    // boxes still show the previous keyword, and would write its flags into the newly selected
    // one.
    ColorText->setStyleSheet(QStringLiteral("background-color: %1").arg(TailQColor(FText).name()));
    ColorBk->setStyleSheet(QStringLiteral("background-color: %1").arg(TailQColor(FBk).name()));
    // With signals on, the first box that changes would run CopyToSelected and store a mix of new
    // and old flags. The blockers also suppress the preview update, hence the explicit call at the
    // end.
    const QSignalBlocker b1(cbBold), b2(cbItalic), b3(cbUnderline), b4(cbTransparent), b5(cbIgnoreCase), b6(cbRegEx);
    cbBold->setChecked(o.Bold);
    cbItalic->setChecked(o.Italic);
    cbUnderline->setChecked(o.Underline);
    cbTransparent->setChecked(o.Transparent);
    cbIgnoreCase->setChecked(o.IgnoreCase);
    cbRegEx->setChecked(o.RegEx);
    ShowPreview();
}

void TMonitorLogFileOptions::btnDeleteClick() {
    const int row = ListBox1->currentRow();
    if (row < 0 || row >= int(FKeywords.size())) return;
    FKeywords.erase(FKeywords.begin() + row);
    // takeItem only detaches the item from the list; freeing it is left to the caller.
    delete ListBox1->takeItem(row);
    btnDelete->setEnabled(ListBox1->currentRow() >= 0);
}

void TMonitorLogFileOptions::btnClearClick() {
    // The keywords go first, so a row change reported while the list box empties finds no entry in
    // Selected and copies nothing.
    FKeywords.clear();
    ListBox1->clear();
    btnDelete->setEnabled(false);
    RzEdit1->clear();
    btnAdd->setEnabled(false);
    RzEdit1->setFocus();
}

// With no row selected nothing is stored, but FText, FBk and the boxes keep their values, and
// btnAddClick gives them to the next keyword.
void TMonitorLogFileOptions::CopyToSelected() {
    if (!cbBold) return;   // still being built
    if (TTailKeyword* k = Selected()) {
        TMonitorLogFileOption& o = k->Option;
        o.ColorText = FText;
        o.ColorBk = FBk;
        o.Bold = cbBold->isChecked();
        o.Italic = cbItalic->isChecked();
        o.Underline = cbUnderline->isChecked();
        o.Transparent = cbTransparent->isChecked();
        o.IgnoreCase = cbIgnoreCase->isChecked();
        o.RegEx = cbRegEx->isChecked();
        o.FontStyles = (o.Bold ? fsBold : 0) | (o.Italic ? fsItalic : 0) | (o.Underline ? fsUnderline : 0);
    }
    ShowPreview();
}

// Only the text comes from the keyword; colours and styles are taken from FText, FBk and the
// boxes. Callers must therefore have set those first, as ListBox1Click does. Without a selection
// the panel shows its colours with no text.
void TMonitorLogFileOptions::ShowPreview() {
    if (!RzPanel1) return;
    const TTailKeyword* k = Selected();
    RzPanel1->setText(k ? k->Keyword : QString());
    QFont f = RzPanel1->font();
    f.setBold(cbBold->isChecked());
    f.setItalic(cbItalic->isChecked());
    f.setUnderline(cbUnderline->isChecked());
    RzPanel1->setFont(f);
    // A transparent keyword has no background of its own, so the preview shows the editor's. FBk
    // is kept and returns when the box is unticked.
    const TColor bk = cbTransparent->isChecked() ? FEditorBk : FBk;
    RzPanel1->setStyleSheet(QStringLiteral("color: %1; background-color: %2")
                                .arg(TailQColor(FText).name(), TailQColor(bk).name()));
}

// Nothing has to be gathered from the controls, because CopyToSelected has already stored each
// change. A keyword typed but not added is not saved.
void TMonitorLogFileOptions::btnOkClick() {
    WriteTailKeywords(FPath, FKeywords);
    accept();
}
