/*
 * Keeps an ordered list of find and replace pairs, each with option letters and a tick, and the
 * scope to run them in. The tree items are the only copy of the rows: SetItem writes them and
 * RowOf reads them back, so what a column shows is what is saved. A line break is one form feed in
 * rows and files, and becomes a real break only in the editing boxes and in the items made by
 * ExpressionItem. The constructor loads the rows from the expression file and the recent folders
 * and types from the settings; Save writes both, and done calls it when no button has.
 */
#include "MultiExpressionsSearch.h"

#include "common/MemIni.h"
#include "common/QvUnicodeStrings.h"
#include "platform/Exception.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace MultiExpressions {

// The form feed stands for a line break inside Find and Replace, so that a text of several lines
// fits into one INI value. It also separates the entries of the recent lists.
const QChar kBreak(0x000C);
// The option letter for preserving case. TSearchExpressionForm::SetRow tests for the same code
// point written out, so both have to change together.
const QChar kPreserve(0x00A8);

QString StoredBreaks(const QString& Text)
{
    QString s = Text;
    // The pair goes first. If the single characters were replaced before it, "a\r\nb" would end up
    // with two form feeds and so gain an empty line.
    s.replace(QStringLiteral("\r\n"), QString(kBreak));
    s.replace(u'\n', kBreak);
    s.replace(u'\r', kBreak);
    return s;
}

// Each stored break comes out as "\r\n", whichever kind was typed or pasted.
QString RunBreaks(const QString& Stored)
{
    QString s = Stored;
    return s.replace(kBreak, QStringLiteral("\r\n"));
}

// The boxes work with plain "\n". StoredBreaks turns it back into a form feed when the row is read
// from them.
QString BoxBreaks(const QString& Stored)
{
    QString s = Stored;
    return s.replace(kBreak, u'\n');
}

// Case sensitive with a regular expression gives "^$", and no option gives an empty string. The
// order is fixed here, but the readers only ask whether a letter is present.
QString OptionLetters(bool CaseSensitive, bool WholeWords, bool RegEx, bool PreserveCase, bool SkipTags)
{
    QString s;
    if (CaseSensitive) s += u'^';
    if (WholeWords) s += u'W';
    if (RegEx) s += u'$';
    if (PreserveCase) s += kPreserve;
    if (SkipTags) s += u'<';
    return s;
}

// Options "^$" sets bCaseSensitive and bRegEx and leaves the rest false; letters not listed here
// are ignored. The tick is not carried over, so a caller that wants only ticked rows has to look
// at Row.Checked itself.
TExpressionListItem ExpressionItem(const TExpressionRow& Row)
{
    TExpressionListItem item;
    item.sFind = RunBreaks(Row.Find);
    item.sReplace = RunBreaks(Row.Replace);
    item.bCaseSensitive = Row.Options.contains(u'^');
    item.bWholeWords = Row.Options.contains(u'W');
    item.bRegEx = Row.Options.contains(u'$');
    item.bPreserveCase = Row.Options.contains(kPreserve);
    item.bSkipTags = Row.Options.contains(u'<');
    return item;
}

// Rows come in the order in which the reader lists the sections; the number after "Exp" is not
// looked at. The prefix test passes over the Folder and FileTypes sections that Save keeps in the
// same file. A section with missing keys still gives a row, with empty texts.
QList<TExpressionRow> ReadRows(TCustomIniFile& Ini)
{
    TElWideStringList sections;
    Ini.ReadSections(sections);
    QList<TExpressionRow> rows;
    for (std::int64_t i = 0; i < sections.Count(); ++i) {
        const QString name = sections.Get(i);
        if (!name.startsWith(QStringLiteral("Exp"), Qt::CaseSensitive)) continue;
        TExpressionRow r;
        r.Find = Ini.ReadString(name, QStringLiteral("Find"), QString());
        r.Replace = Ini.ReadString(name, QStringLiteral("Replace"), QString());
        r.Options = Ini.ReadString(name, QStringLiteral("Options"), QString());
        // Read as text, so that anything other than "1", such as "true" or a missing value, simply
        // means not ticked.
        r.Checked = Ini.ReadString(name, QStringLiteral("Checked"), QString()).trimmed() == QStringLiteral("1");
        rows << r;
    }
    return rows;
}

// Sections are numbered by position from Exp0. Existing ones beyond the last row are not removed:
// five rows written over eight would leave Exp5 to Exp7 to come back at the next read. Both
// callers therefore clear the file first.
void WriteRows(TCustomIniFile& Ini, const QList<TExpressionRow>& Rows)
{
    for (int i = 0; i < Rows.size(); ++i) {
        const QString name = QStringLiteral("Exp%1").arg(i);
        Ini.WriteString(name, QStringLiteral("Find"), Rows[i].Find);
        Ini.WriteString(name, QStringLiteral("Replace"), Rows[i].Replace);
        Ini.WriteString(name, QStringLiteral("Options"), Rows[i].Options);
        Ini.WriteString(name, QStringLiteral("Checked"), Rows[i].Checked ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

// Skipping empty parts removes the blank entry that the separator after the last text would
// otherwise give.
QStringList SplitRecent(const QString& Value)
{
    return Value.split(kBreak, Qt::SkipEmptyParts);
}

// Puts a separator after each entry, the last included. An empty entry leaves only its separator
// and is gone after SplitRecent.
QString JoinRecent(const QStringList& Entries)
{
    QString s;
    for (const QString& e : Entries) s += e + kBreak;
    return s;
}

// The dialog's own file and the imported and exported ones all open here, so they share the same
// settings and can be exchanged for one another. The caller owns the object.
std::unique_ptr<TMemIniFile> OpenExpressionFile(const QString& Path)
{
    return std::make_unique<TMemIniFile>(Path, 65001, TMemIniFile::rmKeepValues);
}

}  // namespace MultiExpressions

using namespace MultiExpressions;

namespace {

// For captions where "&" would show as a character or set a shortcut letter. The parameter is a
// copy, so the caller's text stays whole.
QString NoAmp(QString S)
{
    return S.remove(u'&');
}

// These section names are used in two places with different keys. The expression file holds the
// last folder and file types, under Path and String, while the settings hold the recent lists and
// the subfolder option.
const QString kFolder = QStringLiteral("Folder");
const QString kFileTypes = QStringLiteral("FileTypes");
const QString kFilter = QStringLiteral("Expressions|*.ini|All|*.*");

}  // namespace

// ---- TSearchExpressionForm

TSearchExpressionForm::TSearchExpressionForm(const TSearchDialogLook& Look, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SearchExpressionForm"));
    resize(520, 380);
    auto* body = new TSearchDialogBody(this, Look);
    auto* v = new QVBoxLayout(body->Body());
    auto* lFind = new QLabel(Look.Text("FindReplace", "003", "Find"), body->Body());
    MemoFind = new QPlainTextEdit(body->Body());
    MemoFind->setObjectName(QStringLiteral("MemoFind"));
    // Tab moves on to the next control, so the key cannot type a tab character into the
    // expression.
    MemoFind->setTabChangesFocus(true);
    lFind->setBuddy(MemoFind);
    auto* lReplace = new QLabel(Look.Text("FindReplace", "004", "Replace"), body->Body());
    MemoReplace = new QPlainTextEdit(body->Body());
    MemoReplace->setObjectName(QStringLiteral("MemoReplace"));
    MemoReplace->setTabChangesFocus(true);
    lReplace->setBuddy(MemoReplace);
    v->addWidget(lFind);
    v->addWidget(MemoFind, 1);
    v->addWidget(lReplace);
    v->addWidget(MemoReplace, 1);
    auto* group = new QGroupBox(NoAmp(Look.Text("FindReplace", "142")), body->Body());
    auto* g = new QGridLayout(group);
    cbCase = new QCheckBox(NoAmp(Look.Text("FindReplace", "006")), group);
    cbWholeWords = new QCheckBox(NoAmp(Look.Text("FindReplace", "005")), group);
    cbRegEx = new QCheckBox(NoAmp(Look.Text("FindReplace", "015")), group);
    cbPreserveCase = new QCheckBox(NoAmp(Look.Text("FindReplace", "209")), group);
    cbSkipTags = new QCheckBox(NoAmp(Look.Text("FindReplace", "016")), group);
    g->addWidget(cbCase, 0, 0);
    g->addWidget(cbWholeWords, 1, 0);
    g->addWidget(cbRegEx, 2, 0);
    g->addWidget(cbPreserveCase, 0, 1);
    g->addWidget(cbSkipTags, 1, 1);
    v->addWidget(group);
    auto* h = new QHBoxLayout(body->ButtonPanel());
    h->addStretch(1);
    btnOK = new QPushButton(Look.Text("Buttons", "100", "OK"), body->ButtonPanel());
    btnCancel = new QPushButton(Look.Text("Buttons", "101", "Cancel"), body->ButtonPanel());
    // While a text box has the focus, Enter starts a new line in it and does not reach this
    // default button.
    btnOK->setDefault(true);
    h->addWidget(btnOK);
    h->addWidget(btnCancel);
    setWindowTitle(Look.Text("FindReplace", "226", "Expression"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    MemoFind->setFocus();
}

// Row.Checked has no control here; the tick belongs to the list.
void TSearchExpressionForm::SetRow(const TExpressionRow& Row)
{
    MemoFind->setPlainText(BoxBreaks(Row.Find));
    MemoReplace->setPlainText(BoxBreaks(Row.Replace));
    cbCase->setChecked(Row.Options.contains(u'^'));
    cbWholeWords->setChecked(Row.Options.contains(u'W'));
    cbRegEx->setChecked(Row.Options.contains(u'$'));
    cbPreserveCase->setChecked(Row.Options.contains(QChar(0x00A8)));
    cbSkipTags->setChecked(Row.Options.contains(u'<'));
}

// Leaves Row.Checked untouched, which is how an edited row keeps its tick. Option letters outside
// the five known ones are dropped, because the string is built anew from the boxes.
void TSearchExpressionForm::GetRow(TExpressionRow& Row) const
{
    Row.Find = StoredBreaks(MemoFind->toPlainText());
    Row.Replace = StoredBreaks(MemoReplace->toPlainText());
    Row.Options = OptionLetters(cbCase->isChecked(), cbWholeWords->isChecked(), cbRegEx->isChecked(),
                                cbPreserveCase->isChecked(), cbSkipTags->isChecked());
}

// ---- TMultiExpressionsSearchForm

TMultiExpressionsSearchForm::TMultiExpressionsSearchForm(IExpressionDialogsHost& Host, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FHost(Host), FLook(Host.Look())
{
    setObjectName(QStringLiteral("MultiExpressionsSearchForm"));
    resize(720, 470);
    setMinimumSize(560, 400);
    auto* body = new TSearchDialogBody(this, FLook);
    auto* outer = new QVBoxLayout(body->Body());
    auto* top = new QHBoxLayout;
    outer->addLayout(top, 1);
    ListView = new QTreeWidget(body->Body());
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setColumnCount(3);
    ListView->setRootIsDecorated(false);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView->header()->setStretchLastSection(true);
    ListView->setColumnWidth(0, 220);
    ListView->setColumnWidth(1, 220);
    top->addWidget(ListView, 1);
    auto* side = new QVBoxLayout;
    top->addLayout(side);
    // Auto-default is off for all buttons made here, so that focusing one does not take Enter from
    // btnReplace, which is made the default further down. Owner is separate from the layout
    // because the buttons sit on two different panels.
    const auto button = [&](QWidget* Owner, QBoxLayout* L) {
        auto* b = new QPushButton(Owner);
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
        L->addWidget(b);
        return b;
    };
    btnNew = button(body->Body(), side);
    btnEdit = button(body->Body(), side);
    btnDelete = button(body->Body(), side);
    side->addSpacing(8);
    btnUp = button(body->Body(), side);
    btnDown = button(body->Body(), side);
    side->addSpacing(8);
    btnImport = button(body->Body(), side);
    btnExport = button(body->Body(), side);
    side->addStretch(1);

    auto* scope = new QGroupBox(body->Body());
    scope->setObjectName(QStringLiteral("grpScope"));
    auto* sg = new QGridLayout(scope);
    rbCurrent = new QRadioButton(scope);
    rbAllOpen = new QRadioButton(scope);
    rbProject = new QRadioButton(scope);
    rbFolder = new QRadioButton(scope);
    sg->addWidget(rbCurrent, 0, 0);
    sg->addWidget(rbAllOpen, 0, 1);
    sg->addWidget(rbProject, 0, 2);
    sg->addWidget(rbFolder, 0, 3);
    lblFolder = new QLabel(scope);
    cboFolder = new QComboBox(scope);
    cboFolder->setObjectName(QStringLiteral("cboFolder"));
    cboFolder->setEditable(true);
    // Pressing Enter in the field must not add its text to the list. New entries come in through
    // PutOnTop alone.
    cboFolder->setInsertPolicy(QComboBox::NoInsert);
    cboFolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lblFolder->setBuddy(cboFolder);
    btnBrowse = new QPushButton(QStringLiteral("..."), scope);
    btnBrowse->setAutoDefault(false);
    btnBrowse->setFixedWidth(32);
    lblTypes = new QLabel(scope);
    cboTypes = new QComboBox(scope);
    cboTypes->setObjectName(QStringLiteral("cboTypes"));
    cboTypes->setEditable(true);
    cboTypes->setInsertPolicy(QComboBox::NoInsert);
    lblTypes->setBuddy(cboTypes);
    cbIncludeSubFolders = new QCheckBox(scope);
    sg->addWidget(lblFolder, 1, 0);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(cboFolder, 1);
    folderRow->addWidget(btnBrowse);
    sg->addLayout(folderRow, 1, 1, 1, 3);
    sg->addWidget(lblTypes, 2, 0);
    sg->addWidget(cboTypes, 2, 1);
    sg->addWidget(cbIncludeSubFolders, 2, 2, 1, 2);
    outer->addWidget(scope);

    auto* h = new QHBoxLayout(body->ButtonPanel());
    h->addStretch(1);
    btnReplace = button(body->ButtonPanel(), h);
    btnCancel = button(body->ButtonPanel(), h);
    btnReplace->setDefault(true);

    // The actions start without texts, like the buttons, and SetLanguage fills in both.
    PopupMenu = new QMenu(this);
    mNew = PopupMenu->addAction(QString(), this, [this] { btnNewClick(); });
    mEdit = PopupMenu->addAction(QString(), this, [this] { btnEditClick(); });
    mDelete = PopupMenu->addAction(QString(), this, [this] { btnDeleteClick(); });
    PopupMenu->addSeparator();
    mSelectAll = PopupMenu->addAction(QString(), this, [this] { SelectAll(true); });
    mDeselectAll = PopupMenu->addAction(QString(), this, [this] { SelectAll(false); });
    PopupMenu->addSeparator();
    mImport = PopupMenu->addAction(QString(), this, [this] { btnImportClick(); });
    mExport = PopupMenu->addAction(QString(), this, [this] { btnExportClick(); });
    // UpdateButtons looks after the buttons only, so the two menu entries that need a selected row
    // are set each time the menu opens.
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] {
        QTreeWidgetItem* cur = ListView->currentItem();
        const bool sel = cur && cur->isSelected();
        mEdit->setEnabled(sel);
        mDelete->setEnabled(sel);
    });
    connect(ListView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& P) { PopupMenu->popup(ListView->viewport()->mapToGlobal(P)); });

    connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { btnUpClick(); });
    connect(btnDown, &QPushButton::clicked, this, [this] { btnDownClick(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnReplace, &QPushButton::clicked, this, [this] { btnReplaceClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        // The picker starts from what the field shows. The choice goes into the edit field only
        // and joins the recent list when PutOnTop runs.
        QString dir = cboFolder->currentText();
        if (FHost.SelectFolder(dir)) cboFolder->setEditText(dir);
    });
    connect(ListView, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { btnEditClick(); });
    // A change of scope raises toggled twice, for the button switched off and the one switched on.
    // UpdateScope only reads the current state, so the second run does no harm.
    for (QRadioButton* rb : {rbCurrent, rbAllOpen, rbProject, rbFolder})
        connect(rb, &QRadioButton::toggled, this, [this] { UpdateScope(); });

    // Has to follow the creation of all controls and menu actions, since it sets their texts
    // without checking that they exist.
    SetLanguage();
    // The file and the settings.
    FExpIni = OpenExpressionFile(FHost.DataFolder() + QStringLiteral("/Data/SearchExpressions.ini"));
    // FExpIni stays open for the life of the dialog, and Save writes through the same object.
    SetRows(ReadRows(*FExpIni));
    TCustomIniFile& s = FHost.Settings();
    cboFolder->addItems(SplitRecent(s.ReadString(kFolder, QStringLiteral("MRU"), QString())));
    // Comes after addItems, because filling an empty combo box selects its first entry and shows
    // that in the edit field.
    cboFolder->setEditText(FExpIni->ReadString(kFolder, QStringLiteral("Path"), QString()));
    cbIncludeSubFolders->setChecked(s.ReadBool(kFolder, QStringLiteral("IncludeSub"), false));
    cboTypes->addItems(SplitRecent(s.ReadString(kFileTypes, QStringLiteral("MRU"), QString())));
    QString types = FExpIni->ReadString(kFileTypes, QStringLiteral("String"), QString());
    // With nothing stored, the field starts with the mask for all files and not blank.
    cboTypes->setEditText(types.isEmpty() ? QStringLiteral("*.*") : types);
    // The scope is not remembered: the dialog starts with this choice each time, although the
    // folder and file types come back.
    rbCurrent->setChecked(true);
    UpdateScope();
    UpdateButtons();
}

// MemIni.h makes TMemIniFile a complete type here, which destroying FExpIni calls for.
TMultiExpressionsSearchForm::~TMultiExpressionsSearchForm() = default;

void TMultiExpressionsSearchForm::SetLanguage()
{
    const TSearchDialogLook& L = FLook;
    setWindowTitle(L.Text("FindReplace", "225", "Replace"));
    ListView->setHeaderLabels({NoAmp(L.Text("FindReplace", "001")), NoAmp(L.Text("FindReplace", "004")),
                               L.Text("FindReplace", "012")});
    // Texts used by both a button and a menu action are fetched once, so the two cannot differ.
    const QString tNew = L.Text("Buttons", "161"), tEdit = L.Text("FindReplace", "202"),
                  tDelete = L.Text("Buttons", "146"), tImport = L.Text("Misc", "184") + QStringLiteral("..."),
                  tExport = L.Text("Misc", "185") + QStringLiteral("...");
    btnNew->setText(tNew);
    mNew->setText(tNew);
    btnEdit->setText(tEdit);
    mEdit->setText(tEdit);
    btnDelete->setText(tDelete);
    mDelete->setText(tDelete);
    btnUp->setText(L.Text("Options Source", "007"));
    btnDown->setText(L.Text("Options Source", "008"));
    btnImport->setText(tImport);
    mImport->setText(tImport);
    btnExport->setText(tExport);
    mExport->setText(tExport);
    btnReplace->setText(L.Text("Buttons", "190"));
    btnCancel->setText(L.Text("Buttons", "101"));
    mSelectAll->setText(L.Text("FindReplace", "227", "Select All"));
    mDeselectAll->setText(L.Text("FindReplace", "228", "Unselect All"));
    // The group box is not kept as a field and is reached as the parent of rbCurrent. The cast is
    // unchecked, so that radio button has to stay a direct child of the box.
    static_cast<QGroupBox*>(rbCurrent->parentWidget())->setTitle(L.Text("FindReplace", "030"));
    rbCurrent->setText(L.Text("FindReplace", "020"));
    rbAllOpen->setText(L.Text("FindReplace", "021"));
    rbProject->setText(L.Text("FindReplace", "150"));
    rbFolder->setText(L.Text("FindReplace", "036"));
    lblFolder->setText(L.Text("FindReplace", "151"));
    lblTypes->setText(L.Text("FindReplace", "014"));
    cbIncludeSubFolders->setText(L.Text("FindReplace", "023"));
}

// The columns hold the stored form, with form feeds and option letters. Making them prettier for
// display would change what RowOf reads and Save writes. The tick sits on column 0.
void TMultiExpressionsSearchForm::SetItem(QTreeWidgetItem* Item, const TExpressionRow& Row)
{
    Item->setText(0, Row.Find);
    Item->setText(1, Row.Replace);
    Item->setText(2, Row.Options);
    Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
    Item->setCheckState(0, Row.Checked ? Qt::Checked : Qt::Unchecked);
}

TExpressionRow TMultiExpressionsSearchForm::RowOf(const QTreeWidgetItem* Item) const
{
    return {Item->text(0), Item->text(1), Item->text(2), Item->checkState(0) == Qt::Checked};
}

void TMultiExpressionsSearchForm::AddRow(const TExpressionRow& Row)
{
    // Giving the tree as parent appends the item at the end and makes the tree its owner.
    auto* item = new QTreeWidgetItem(ListView);
    SetItem(item, Row);
}

// Replaces the whole list. Clearing drops the selection too, so the buttons that need one are set
// again afterwards.
void TMultiExpressionsSearchForm::SetRows(const QList<TExpressionRow>& Rows)
{
    ListView->clear();
    for (const TExpressionRow& r : Rows) AddRow(r);
    UpdateButtons();
}

// Gives ticked and unticked rows alike, in the order shown, which is also the order in which
// WriteRows numbers them.
QList<TExpressionRow> TMultiExpressionsSearchForm::Rows() const
{
    QList<TExpressionRow> rows;
    for (int i = 0; i < ListView->topLevelItemCount(); ++i) rows << RowOf(ListView->topLevelItem(i));
    return rows;
}

// These answers are read from the controls, so the opener can still ask after the dialog has
// closed, as long as the object exists.
bool TMultiExpressionsSearchForm::Current() const { return rbCurrent->isChecked(); }
bool TMultiExpressionsSearchForm::AllOpen() const { return rbAllOpen->isChecked(); }
bool TMultiExpressionsSearchForm::Project() const { return rbProject->isChecked(); }
bool TMultiExpressionsSearchForm::Folder() const { return rbFolder->isChecked(); }
bool TMultiExpressionsSearchForm::IncludeSubFolders() const { return cbIncludeSubFolders->isChecked(); }
QString TMultiExpressionsSearchForm::FolderText() const { return cboFolder->currentText(); }
QString TMultiExpressionsSearchForm::FileTypesText() const { return cboTypes->currentText(); }

// A current item that is not selected counts as no row. Of three rows, row 0 cannot go up and row
// 2 cannot go down; a single row can do neither.
void TMultiExpressionsSearchForm::UpdateButtons()
{
    QTreeWidgetItem* cur = ListView->currentItem();
    const bool sel = cur && cur->isSelected();
    const int row = sel ? ListView->indexOfTopLevelItem(cur) : -1;
    btnEdit->setEnabled(sel);
    btnDelete->setEnabled(sel);
    btnUp->setEnabled(sel && row > 0);
    btnDown->setEnabled(sel && row < ListView->topLevelItemCount() - 1);
}

// Disabled fields keep their contents, and Save stores them whatever scope is chosen.
void TMultiExpressionsSearchForm::UpdateScope()
{
    const bool folder = rbFolder->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{cboFolder, btnBrowse, cboTypes, cbIncludeSubFolders, lblFolder, lblTypes})
        w->setEnabled(folder);
}

// Row changes only after OK, because GetRow is not called otherwise. The editor runs through the
// host, so tests can answer it.
bool TMultiExpressionsSearchForm::EditRow(TExpressionRow& Row)
{
    TSearchExpressionForm editor(FLook, this);
    editor.SetRow(Row);
    if (FHost.ExecDialog(editor) != QDialog::Accepted) return false;
    editor.GetRow(Row);
    return true;
}

void TMultiExpressionsSearchForm::btnNewClick()
{
    TExpressionRow row;
    if (!EditRow(row)) return;
    // A new row starts unticked whatever the record's own default is, so the user has to tick it.
    row.Checked = false;
    AddRow(row);
    UpdateButtons();
}

void TMultiExpressionsSearchForm::btnEditClick()
{
    QTreeWidgetItem* cur = ListView->currentItem();
    if (!cur || !cur->isSelected()) return;
    TExpressionRow row = RowOf(cur);
    if (!EditRow(row)) return;
    // Changes the item in place, so its position and selection stay.
    SetItem(cur, row);
}

void TMultiExpressionsSearchForm::btnDeleteClick()
{
    QTreeWidgetItem* cur = ListView->currentItem();
    if (!cur || !cur->isSelected()) return;
    // Deleting the item also takes it out of the tree. The current row may move with that, so the
    // buttons are set afresh.
    delete cur;
    UpdateButtons();
}

void TMultiExpressionsSearchForm::Move(int Delta)
{
    QTreeWidgetItem* cur = ListView->currentItem();
    if (!cur || !cur->isSelected()) return;
    // The target is worked out before the row is taken out and still fits afterwards. With A, B, C
    // and row 0 moving by 1, the removal leaves B, C, and inserting at 1 gives B, A, C.
    const int row = ListView->indexOfTopLevelItem(cur), to = row + Delta;
    if (to < 0 || to >= ListView->topLevelItemCount()) return;
    // The contents are copied first, because the old item is deleted on the next line and a new
    // one takes its place.
    const TExpressionRow copy = RowOf(cur);
    delete ListView->takeTopLevelItem(row);
    auto* item = new QTreeWidgetItem;
    SetItem(item, copy);
    ListView->insertTopLevelItem(to, item);
    // The new item is made both current and selected, as the handlers ask for both. This lets
    // repeated clicks carry the same row on.
    ListView->setCurrentItem(item);
    item->setSelected(true);
    UpdateButtons();
}

void TMultiExpressionsSearchForm::btnUpClick() { Move(-1); }
void TMultiExpressionsSearchForm::btnDownClick() { Move(1); }

// Sets the ticks and leaves the selected row alone.
void TMultiExpressionsSearchForm::SelectAll(bool Checked)
{
    for (int i = 0; i < ListView->topLevelItemCount(); ++i)
        ListView->topLevelItem(i)->setCheckState(0, Checked ? Qt::Checked : Qt::Unchecked);
}

void TMultiExpressionsSearchForm::btnImportClick()
{
    TFileChoice c;
    c.InitialDir = FHost.DataFolder() + QStringLiteral("/Data");
    c.DefaultExt = QStringLiteral(".ini");
    c.Filter = kFilter;
    if (!FHost.OpenFile(c) || c.FileName.isEmpty()) return;
    // Keeps the part after the last slash as the name the next export offers: "C:/x/list.ini"
    // gives "list.ini". Without a slash lastIndexOf gives -1, and the whole name is taken.
    FExportName = c.FileName.mid(c.FileName.lastIndexOf(u'/') + 1);
    // Outside input: whatever the file holds goes through the INI reader; only "Exp" sections become rows.
    std::unique_ptr<TMemIniFile> ini = OpenExpressionFile(c.FileName);
    // The imported rows replace the list and are not added to it; a file without "Exp" sections
    // leaves it empty. The dialog's own file changes only at the next Save.
    SetRows(ReadRows(*ini));
}

void TMultiExpressionsSearchForm::btnExportClick()
{
    TFileChoice c;
    c.InitialDir = FHost.DataFolder() + QStringLiteral("/Data/");
    // Offers the name last imported or exported in this dialog.
    c.FileName = FExportName;
    c.DefaultExt = QStringLiteral(".ini");
    c.Filter = kFilter;
    if (!FHost.SaveFile(c) || c.FileName.isEmpty()) return;
    FExportName = c.FileName.mid(c.FileName.lastIndexOf(u'/') + 1);
    std::unique_ptr<TMemIniFile> ini = OpenExpressionFile(c.FileName);
    // Opening an existing file loads its contents. They are cleared so that none of its old rows
    // survive beyond the exported ones.
    ini->Clear();
    // Exports all rows with their ticks. Unlike Save, it writes no folder or file types.
    WriteRows(*ini, Rows());
    try {
        ini->UpdateFile();
    } catch (const std::exception&) {
        FHost.ShowMessage(FLook.Text("FindReplace", "901", "The file could not be written:") + QStringLiteral("\n") +
                          c.FileName);
    }
}

// A text already in the list, ignoring letter case, leaves the list as it is and does not move up:
// with "*.txt" present, "*.TXT" is not added. Any other text goes in front.
void TMultiExpressionsSearchForm::PutOnTop(QComboBox* Box)
{
    const QString text = Box->currentText();
    for (int i = 0; i < Box->count(); ++i)
        if (Box->itemText(i).compare(text, Qt::CaseInsensitive) == 0) return;
    Box->insertItem(0, text);
    // Sets the field again, so that it shows the same text whatever the insertion did to the
    // current entry.
    Box->setEditText(text);
}

bool TMultiExpressionsSearchForm::Save()
{
    // Clearing removes the stored Path and String along with the old rows, so both are written
    // again below from the fields.
    FExpIni->Clear();
    WriteRows(*FExpIni, Rows());
    FExpIni->WriteString(kFolder, QStringLiteral("Path"), cboFolder->currentText());
    FExpIni->WriteString(kFileTypes, QStringLiteral("String"), cboTypes->currentText());
    // The recent lists and the subfolder option go to the settings before the expression file is
    // written, so a failure there does not hold them back.
    TCustomIniFile& s = FHost.Settings();
    QStringList folders, types;
    for (int i = 0; i < cboFolder->count(); ++i) folders << cboFolder->itemText(i);
    for (int i = 0; i < cboTypes->count(); ++i) types << cboTypes->itemText(i);
    s.WriteString(kFolder, QStringLiteral("MRU"), JoinRecent(folders));
    s.WriteBool(kFolder, QStringLiteral("IncludeSub"), cbIncludeSubFolders->isChecked());
    s.WriteString(kFileTypes, QStringLiteral("MRU"), JoinRecent(types));
    try {
        FExpIni->UpdateFile();
    } catch (const std::exception&) {
        FHost.ShowMessage(FLook.Text("FindReplace", "901", "The file could not be written:") + QStringLiteral("\n") +
                          FExpIni->FileName());
        return false;
    }
    return true;
}

void TMultiExpressionsSearchForm::btnReplaceClick()
{
    // Must come before Save, which stores the recent lists from the entries of the combo boxes.
    PutOnTop(cboFolder);
    PutOnTop(cboTypes);
    // The expressions run only from a list that was kept: a failed write leaves the dialog open.
    if (!Save()) return;
    // Set before accept, because accept ends in done, which would otherwise save a second time.
    FSaved = true;
    accept();
}

// Cancel gives up the run but not the edits: the rows, the fields and the recent lists are saved
// as for Replace. The result of Save is ignored, so a failed write shows its message and the
// dialog still closes. FSaved is set even then, which keeps done from trying again and showing the
// message twice.
void TMultiExpressionsSearchForm::btnCancelClick()
{
    PutOnTop(cboFolder);
    PutOnTop(cboTypes);
    Save();
    FSaved = true;
    reject();
}

void TMultiExpressionsSearchForm::closeEvent(QCloseEvent* Event)
{
    // The base class answers a close with reject, which leads to done, so the saving is left to
    // that method.
    QDialog::closeEvent(Event);
}

// In Qt both accept and reject end here, which makes it the one place that catches closing without
// a button.
void TMultiExpressionsSearchForm::done(int Result)
{
    // The close box and Esc save too, without adding to the recent lists.
    if (!FSaved) Save();
    FSaved = true;
    QDialog::done(Result);
}
