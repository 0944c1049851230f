/*
 * Builds five small dialogs of the settings, and the HTML text about a syntax file. Four of the
 * dialogs follow one course: the constructor lays out the fields, buttons call the Click methods,
 * and OK ends in accept. TSetHLForm and TOpenAsBinaryForm write their values to an ini object on
 * OK, while TAddBrowserForm and TMapForm leave them in their edit fields. The file and folder
 * pickers are the callbacks OpenFileName and SelectFolder; while one is not set, its browse button
 * does nothing. SplitDelimited and JoinDelimited turn the stored extension list into entries and
 * back.
 */
#include "SettingsSmallForms.h"

#include "app/dialogs/DialogEnvironment.h"
#include "common/BinaryExtensions.h"
#include "common/MemIni.h"

#include <QCheckBox>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QString T(const TSettingsText& Text, const char* Section, const char* Key, const QString& Default = QString()) {
    return Text ? Text(QString::fromLatin1(Section), QString::fromLatin1(Key), Default) : Default;
}

// The button bar under the content area: OK and Cancel on the right.
QWidget* ButtonBar(QDialog* Dialog, QVBoxLayout* Outer, QPushButton*& Ok, QPushButton*& Cancel, const TSettingsText& Text) {
    auto* bar = new QWidget(Dialog);
    bar->setObjectName(QStringLiteral("scGPPanel2"));
    bar->setFixedHeight(43);
    auto* l = new QHBoxLayout(bar);
    l->setContentsMargins(8, 8, 8, 8);
    l->addStretch(1);
    Ok = new QPushButton(T(Text, "Buttons", "100", QStringLiteral("OK")), bar);
    Ok->setObjectName(QStringLiteral("BitBtn1"));
    Ok->setDefault(true);
    Cancel = new QPushButton(T(Text, "Buttons", "101", QStringLiteral("Cancel")), bar);
    Cancel->setObjectName(QStringLiteral("BitBtn2"));
    Cancel->setAutoDefault(false);
    l->addWidget(Ok);
    l->addWidget(Cancel);
    Outer->addWidget(bar);
    QObject::connect(Ok, &QPushButton::clicked, Dialog, &QDialog::accept);
    QObject::connect(Cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
    return bar;
}

QLabel* FieldLabel(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* l = new QLabel(Caption, Parent);
    l->setObjectName(QString::fromLatin1(Name));
    l->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    return l;
}

// setWindowFlags replaces the whole set of flags and hides a visible window, so this belongs in
// the constructor, before the form is shown.
void DialogLook(QDialog* D) {
    D->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

// A view of generated text that fetches nothing: no images, style sheets or links from anywhere.
class TLocalTextBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // QTextBrowser asks here for the images and style sheets a page refers to, and for pages to
    // open. An invalid QVariant means there is nothing to load; text given through setHtml is
    // shown all the same.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

}  // namespace

// ---- TSetHLForm ----

namespace {
// Picks the code page for reading the ini by the byte order mark: 1200 for UTF-16 little endian,
// 1201 for big endian, 65001 for UTF-8. A file that can't be opened, a missing one included, gets
// 65001, and 0 stands for a readable file with none of these marks.
int IniCodePage(const QString& FileName) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) return 65001;
    switch (DetectBOM(f)) {
    case 1: return 1200;
    case 2: return 1201;
    case 3: return 65001;
    default: return 0;
    }
}
}  // namespace

// IniCodePage runs before the ini object is made, because its constructor takes the code page. The
// edits are filled from FHtmlIni once, and their texts go back to it on OK, so Cancel leaves it
// unchanged.
TSetHLForm::TSetHLForm(const QString& HtmlFile, const QString& SyntaxFolder, const TSettingsText& Text, QWidget* Parent)
    : QDialog(Parent), FHtmlIni(new TMemIniFileW(HtmlFile, IniCodePage(HtmlFile))), FSyntaxFolder(SyntaxFolder) {
    setObjectName(QStringLiteral("SetHLForm"));
    DialogLook(this);
    QVBoxLayout* outer = nullptr;
    Shape1 = AddContentArea(this, outer);
    auto* g = new QGridLayout(Shape1);
    g->setContentsMargins(16, 12, 16, 12);
    // The order is that of the keys in [Highlighters]: the label at i belongs to key i + 1, so
    // "CSS" at 4 shows and writes key "5". Reordering the labels would put them beside other
    // entries' values.
    static const char* const kLabels[8] = {"ASP", "PHP", "Javascript", "VBScript", "CSS", "CFScript", "SVG", "Hyperscript"};
    for (int i = 0; i < 8; ++i) {
        const QString n = QString::number(i + 1);
        QLabel* l = FieldLabel(Shape1, QStringLiteral("Label%1").arg(n).toLatin1().constData(), QString::fromLatin1(kLabels[i]));
        Edit[i] = new QLineEdit(Shape1);
        Edit[i]->setObjectName(QStringLiteral("Edit") + n);
        Edit[i]->setText(FHtmlIni->ReadString(QStringLiteral("Highlighters"), n, QString()));
        Button[i] = new QPushButton(QStringLiteral("..."), Shape1);
        Button[i]->setObjectName(QStringLiteral("Button") + n);
        Button[i]->setAutoDefault(false);
        Button[i]->setFixedWidth(32);
        l->setBuddy(Edit[i]);
        g->addWidget(l, i, 0);
        g->addWidget(Edit[i], i, 1);
        g->addWidget(Button[i], i, 2);
        connect(Button[i], &QPushButton::clicked, this, [this, i] { ButtonClick(i + 1); });
    }
    g->setColumnStretch(1, 1);
    g->setRowStretch(8, 1);
    Panel = ButtonBar(this, outer, TntBitBtn1, TntBitBtn2, Text);
    TntBitBtn1->setObjectName(QStringLiteral("TntBitBtn1"));
    TntBitBtn2->setObjectName(QStringLiteral("TntBitBtn2"));
    // OK has to save before it closes. With the direct connection left in place, the dialog would
    // close as accepted even when the write fails.
    disconnect(TntBitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(TntBitBtn1, &QPushButton::clicked, this, [this] { TntBitBtn1Click(); });
    setWindowTitle(DialogEnvironment().Caption(T(Text, "Misc", "047", QStringLiteral("Set html highlighters"))));
    resize(400, 330);
    PaintDialogAreas(Shape1, Panel);
}

// FHtmlIni has no Qt parent, so the form has to delete it itself; the widgets go with their
// parents.
TSetHLForm::~TSetHLForm() { delete FHtmlIni; }

// Nr runs from 1 to 8, the array from 0 to 7. Just the file name is kept: "/x/syntax/php.syx"
// becomes "php.syx". An empty result of the picker leaves the edit as it is.
void TSetHLForm::ButtonClick(int Nr) {
    if (Nr < 1 || Nr > 8 || !OpenFileName) return;
    const QString file = OpenFileName(QStringLiteral("Syntax files|*.syx"), FSyntaxFolder);
    if (!file.isEmpty()) Edit[Nr - 1]->setText(QFileInfo(file).fileName());
}

void TSetHLForm::TntBitBtn1Click() {
    for (int i = 0; i < 8; ++i) FHtmlIni->WriteString(QStringLiteral("Highlighters"), QString::number(i + 1), Edit[i]->text());
    try {
        FHtmlIni->UpdateFile();
    } catch (const std::exception&) {
        // The picker has no message of its own: the entries stay for another try.
        return;
    }
    accept();
}

// ---- TAddBrowserForm ----

TAddBrowserForm::TAddBrowserForm(const TSettingsText& Text, QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("AddBrowserForm"));
    DialogLook(this);
    QVBoxLayout* outer = nullptr;
    Shape1 = AddContentArea(this, outer);
    auto* g = new QGridLayout(Shape1);
    g->setContentsMargins(16, 12, 16, 12);
    lblName = FieldLabel(Shape1, "lblName", T(Text, "Misc", "007", QStringLiteral("Name:")));
    txtName = new QLineEdit(Shape1);
    txtName->setObjectName(QStringLiteral("txtName"));
    lblBrowser = FieldLabel(Shape1, "lblBrowser", T(Text, "Misc", "181", QStringLiteral("Browser:")));
    txtBrowser = new QLineEdit(Shape1);
    txtBrowser->setObjectName(QStringLiteral("txtBrowser"));
    btnBrowser = new QPushButton(QStringLiteral("..."), Shape1);
    btnBrowser->setObjectName(QStringLiteral("btnBrowser"));
    btnBrowser->setAutoDefault(false);
    btnBrowser->setFixedWidth(32);
    g->addWidget(lblName, 0, 0);
    g->addWidget(txtName, 1, 0, 1, 2);
    g->addWidget(lblBrowser, 2, 0);
    g->addWidget(txtBrowser, 3, 0);
    g->addWidget(btnBrowser, 3, 1);
    g->setRowStretch(4, 1);
    lblName->setBuddy(txtName);
    lblBrowser->setBuddy(txtBrowser);
    Panel = ButtonBar(this, outer, BitBtn1, BitBtn2, Text);
    setWindowTitle(DialogEnvironment().Caption(T(Text, "Misc", "180", QStringLiteral("Browser"))));
    connect(btnBrowser, &QPushButton::clicked, this, [this] { btnBrowserClick(); });
    resize(420, 190);
    PaintDialogAreas(Shape1, Panel);
}

void TAddBrowserForm::btnBrowserClick() {
    if (!OpenFileName) return;
    // Programs here have no extension of their own: any file may be one.
    const QString file = OpenFileName(QStringLiteral("All files|*"), txtBrowser->text());
    if (file.isEmpty()) return;
    txtBrowser->setText(file);
    // A name already typed is kept. For an empty one the whole file name is taken, extension
    // included: "/opt/web/viewer.sh" gives "viewer.sh".
    if (txtName->text().isEmpty()) txtName->setText(QFileInfo(file).fileName());
}

// ---- TMapForm ----

TMapForm::TMapForm(const TSettingsText& Text, const QString& MapTo, QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("MapForm"));
    DialogLook(this);
    QVBoxLayout* outer = nullptr;
    Shape1 = AddContentArea(this, outer);
    auto* g = new QGridLayout(Shape1);
    g->setContentsMargins(16, 12, 16, 12);
    lblName = FieldLabel(Shape1, "lblName", T(Text, "Misc", "007", QStringLiteral("Name:")));
    txtName = new QLineEdit(Shape1);
    txtName->setObjectName(QStringLiteral("txtName"));
    lblFrom = FieldLabel(Shape1, "lblFrom", T(Text, "Misc", "193", QStringLiteral("Map from:")));
    txtFrom = new QLineEdit(Shape1);
    txtFrom->setObjectName(QStringLiteral("txtFrom"));
    btnFrom = new QPushButton(QStringLiteral("..."), Shape1);
    btnFrom->setObjectName(QStringLiteral("btnFrom"));
    btnFrom->setAutoDefault(false);
    btnFrom->setFixedWidth(32);
    lblTo = FieldLabel(Shape1, "lblTo", T(Text, "Misc", "194", QStringLiteral("Map to:")));
    txtTo = new QLineEdit(MapTo, Shape1);
    txtTo->setObjectName(QStringLiteral("txtTo"));
    cbFilenameOnly = new QCheckBox(T(Text, "Misc", "322", QStringLiteral("File name only")), Shape1);
    cbFilenameOnly->setObjectName(QStringLiteral("cbFilenameOnly"));
    // r counts the grid rows. It is not raised after txtFrom, so that edit and its button share
    // row 3; the label of txtTo follows in row 4, the check box lands in row 6 and the stretch in
    // row 7.
    int r = 0;
    g->addWidget(lblName, r++, 0);
    g->addWidget(txtName, r++, 0, 1, 2);
    g->addWidget(lblFrom, r++, 0);
    g->addWidget(txtFrom, r, 0);
    g->addWidget(btnFrom, r++, 1);
    g->addWidget(lblTo, r++, 0);
    g->addWidget(txtTo, r++, 0, 1, 2);
    g->addWidget(cbFilenameOnly, r++, 0, 1, 2);
    g->setRowStretch(r, 1);
    lblName->setBuddy(txtName);
    lblFrom->setBuddy(txtFrom);
    lblTo->setBuddy(txtTo);
    Panel = ButtonBar(this, outer, BitBtn1, BitBtn2, Text);
    setWindowTitle(DialogEnvironment().Caption(T(Text, "Misc", "192", QStringLiteral("Localhost mapping"))));
    connect(btnFrom, &QPushButton::clicked, this, [this] { btnFromClick(); });
    resize(440, 270);
    PaintDialogAreas(Shape1, Panel);
}

// Runs at each show, so a form opened a second time starts at the name too.
void TMapForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    txtName->setFocus();
}

void TMapForm::btnFromClick() {
    QString folder = txtFrom->text();
    // folder goes in as the starting value and comes back as the choice. The edit changes only
    // when SelectFolder returns true.
    if (SelectFolder && SelectFolder(folder)) txtFrom->setText(folder);
}

// ---- the binary list ----

QStringList SplitDelimited(const QString& Text) {
    // Entries are parted by runs of characters up to U+0020, so tabs and line breaks part them as
    // spaces do. The text .exe "a b" "x""y" gives the three entries .exe, a b and x"y, and ""
    // gives an empty entry. A quote inside an unquoted entry is an ordinary character, and a
    // missing closing quote lets the entry run to the end of the text.
    QStringList out;
    const qsizetype n = Text.size();
    qsizetype i = 0;
    auto blank = [&](qsizetype At) { return Text.at(At).unicode() <= u' '; };
    while (i < n) {
        while (i < n && blank(i)) ++i;
        if (i >= n) break;
        QString entry;
        if (Text.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (Text.at(i) == u'"') {
                    if (i + 1 < n && Text.at(i + 1) == u'"') {
                        entry += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += Text.at(i++);
            }
            // Text glued to a closing quote belongs to the same entry.
            while (i < n && !blank(i)) entry += Text.at(i++);
        } else {
            while (i < n && !blank(i)) entry += Text.at(i++);
        }
        out << entry;
    }
    return out;
}

// The inverse of SplitDelimited: what needs quotes there gets them here, so splitting the result
// gives the same entries again. An empty entry has to become "", or it would vanish between two
// spaces; a"b becomes "a""b".
QString JoinDelimited(const QStringList& Entries) {
    QStringList parts;
    for (const QString& e : Entries) {
        bool quote = e.isEmpty() || e.contains(u'"');
        for (QChar c : e) quote = quote || c.unicode() <= u' ';
        parts << (quote ? u'"' + QString(e).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"' : e);
    }
    return parts.join(u' ');
}

TOpenAsBinaryForm::TOpenAsBinaryForm(TMemIniFileW& Settings, const TSettingsText& Text, QWidget* Parent)
    : QDialog(Parent), FSettings(Settings) {
    setObjectName(QStringLiteral("OpenAsBinaryForm"));
    DialogLook(this);
    setWindowTitle(DialogEnvironment().Caption(T(Text, "Options EditMisc", "159", QStringLiteral("Open as binary files"))));
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(T(Text, "Misc", "422", QStringLiteral("Files with these extensions open as binary files.")), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    v->addWidget(Label1);
    auto* row = new QHBoxLayout;
    v->addLayout(row, 1);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    row->addWidget(ListBox1, 1);
    auto* side = new QVBoxLayout;
    row->addLayout(side);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setPlaceholderText(T(Text, "Misc", "423", QStringLiteral("<Extension>")));
    side->addWidget(Edit1);
    btnAdd = new QPushButton(T(Text, "Macro", "004", QStringLiteral("Add")), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnDelete = new QPushButton(T(Text, "Macro", "006", QStringLiteral("Delete")), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    for (QPushButton* b : {btnAdd, btnDelete}) {
        b->setAutoDefault(false);
        side->addWidget(b);
    }
    side->addStretch(1);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    btnOK = new QPushButton(T(Text, "Buttons", "100", QStringLiteral("OK")), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(T(Text, "Buttons", "101", QStringLiteral("Cancel")), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {btnOK, btnCancel}) {
        // With no default button among the four, Enter in Edit1 adds the entry and does not press
        // OK as well.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    v->addLayout(bar);
    // Enter in the edit box adds, as the Add button does.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { btnAddClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    QStringList entries = SplitDelimited(
        Settings.ReadString(QStringLiteral("EditorMisc"), QStringLiteral("OpenAsBinary"), DefaultBinaryExtensions()));
    // btnAddClick finds its place by a scan that relies on this order, so both compare without
    // regard to case. The stable sort keeps entries that differ in case alone in their stored
    // order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    ListBox1->addItems(entries);
    resize(360, 380);
}

QStringList TOpenAsBinaryForm::Entries() const {
    QStringList out;
    for (int i = 0; i < ListBox1->count(); ++i) out << ListBox1->item(i)->text();
    return out;
}

void TOpenAsBinaryForm::btnAddClick() {
    QString text = Edit1->text();
    if (text.isEmpty()) return;
    if (!text.startsWith(u'.')) text.prepend(u'.');
    // Sorted, after the entries equal to it.
    int at = 0;
    while (at < ListBox1->count() && ListBox1->item(at)->text().compare(text, Qt::CaseInsensitive) <= 0) ++at;
    // With .bin, .exe and .zip in the list, .EXE passes the first two and goes in at 2. A text
    // that sorts after the whole list gets at equal to count, which appends it.
    ListBox1->insertItem(at, text);
    Edit1->clear();
    ListBox1->setCurrentRow(at);
}

void TOpenAsBinaryForm::btnDeleteClick() {
    const int row = ListBox1->currentRow();
    // currentRow is -1 when there is no current item. takeItem gives up the list's ownership, so
    // the item has to be deleted here.
    if (row >= 0) delete ListBox1->takeItem(row);
}

// The one place where the list reaches the settings, so Cancel drops the edits. The value goes
// into the ini object; unlike TSetHLForm, this form does not call UpdateFile.
void TOpenAsBinaryForm::btnOKClick() {
    FSettings.WriteString(QStringLiteral("EditorMisc"), QStringLiteral("OpenAsBinary"), JoinDelimited(Entries()));
    accept();
}

// ---- TSyntaxInfo ----

TSyntaxInfo::TSyntaxInfo(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("SyntaxInfo"));
    // The form deletes itself when closed, so it must be created with new, and a pointer to it is
    // dead after that. It is not modal, so other windows stay usable while it is open.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    txtInfo = new TLocalTextBrowser(this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setOpenLinks(false);
    txtInfo->setOpenExternalLinks(false);
    v->addWidget(txtInfo);
    resize(480, 300);
}

// Builds the text from up to three sources in the file's folder: the list _list.ver, the given
// file itself and the .syx of the same base name. With none of them there the result is an empty
// string.
QString SyntaxInfoHtml(const QString& SyntaxFile, const TSettingsText& Text) {
    const QFileInfo fi(SyntaxFile);
    const QString folder = fi.absolutePath();
    const QString list = folder + QStringLiteral("/_list.ver");
    const QString name = fi.completeBaseName();
    if (!QFileInfo(list).isFile() && !fi.isFile() && !QFileInfo(folder + u'/' + name + QStringLiteral(".syx")).isFile())
        return QString();
    // The definition list names author and version of downloaded definitions; the shipped ones have none, and
    // their files tell the date.
    TMemIniFileW ini(QFileInfo(list).isFile() ? list : QString(), 1200);
    const QString date = ini.ReadString(name, QStringLiteral("VersionString"), QString());
    const QString sep = QStringLiteral("<br>----------------------------------------<br>");
    // Names, paths and comment lines may hold angle brackets or ampersands; escaped, they show as
    // text instead of turning into markup.
    auto esc = [](const QString& S) { return S.toHtmlEscaped(); };
    QString html = esc(T(Text, "Options Syntax", "030", QStringLiteral("Files"))) + sep;
    html += esc(folder + u'/' + name + QStringLiteral(".ini")) + QStringLiteral("<br>");
    html += esc(folder + u'/' + name + QStringLiteral(".syx")) + QStringLiteral("<br><br>");
    html += esc(T(Text, "Options Syntax", "031", QStringLiteral("Version"))) + sep;
    html += esc(T(Text, "FTP", "623", QStringLiteral("Name"))) + QStringLiteral(": ") +
            esc(ini.ReadString(name, QStringLiteral("Author"), QString())) + QStringLiteral("<br>");
    // The list's date has precedence; the given file's modification date stands in when the list
    // has none and the file exists. With neither, the date stays empty.
    html += esc(T(Text, "FTP", "626", QStringLiteral("Date"))) + QStringLiteral(": ") +
            esc(date.isEmpty() && fi.isFile() ? fi.lastModified().toString(QStringLiteral("yyyy-MM-dd")) : date) +
            QStringLiteral("<br><br>");
    html += esc(T(Text, "Options Syntax", "032", QStringLiteral("Syntax file info"))) + sep;
    // What the definition says of itself: the comment lines at its top (";{}" marks the file, it says nothing).
    QFile syx(folder + u'/' + name + QStringLiteral(".syx"));
    if (syx.open(QIODevice::ReadOnly)) {
        // Reads the comment block at the top, at most 40 lines. The first line without a semicolon
        // at its start ends it, a blank one included, so comments further down are left out.
        for (int n = 0; n < 40 && !syx.atEnd(); ++n) {
            const QString line = QString::fromUtf8(syx.readLine()).trimmed();
            if (!line.startsWith(u';')) break;
            const QString said = line.mid(1).trimmed();
            if (!said.isEmpty() && said != QLatin1String("{}")) html += esc(said) + QStringLiteral("<br>");
        }
    }
    return html;
}
