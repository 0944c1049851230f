/*
 * Edits the Tidy options of three output languages through one shared set of three grids. On show,
 * the option lines of every language are read into memory and the chosen language's lines are laid
 * over the grid rows. Choosing another language first stores the grids under the language they
 * belonged to, then shows the new one; files and settings are written only by SaveSettings.
 * FLangIndex names the language whose values stand in the grids, and it must be updated only after
 * they are stored.
 */
#include "app/web/HtmlTidyDlg.h"

#include "common/QvIniFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kCustomize = QStringLiteral("Customize");

// A value cell with a pick list opens a drop-down of the values the row's option takes (still editable, as a
// value of another Tidy build may stand there).
class TPickListDelegate : public QStyledItemDelegate {
public:
    // Grid is the grid's index (0 HTML/XML, 1 diagnostic, 2 pretty print), which PickList needs
    // along with the option name.
    TPickListDelegate(int Grid, QObject* Parent) : QStyledItemDelegate(Parent), FGrid(Grid) {}

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        // The option name lies in column 0 of the same row, so the pick list follows the row and
        // not the cell being edited.
        const QStringList picks = TidyRun::PickList(FGrid, Index.sibling(Index.row(), 0).data().toString());
        if (picks.isEmpty()) return QStyledItemDelegate::createEditor(Parent, Option, Index);
        auto* box = new QComboBox(Parent);
        box->setEditable(true);
        box->addItems(picks);
        return box;
    }
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override
    {
        // The editor's type tells which kind createEditor made: a combo box for an option with
        // picks, otherwise Qt's default editor. As the box is editable, setCurrentText also shows
        // a value that is not in its list.
        if (auto* box = qobject_cast<QComboBox*>(Editor)) {
            box->setCurrentText(Index.data().toString());
            return;
        }
        QStyledItemDelegate::setEditorData(Editor, Index);
    }
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(Editor)) {
            // Stores the text and not the index, so a typed value is kept as well as a picked one.
            Model->setData(Index, box->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(Editor, Model, Index);
    }

private:
    int FGrid;
};

// Builds an empty two-column grid, names left and values right; rows come later from SetGrids.
// Index must match the position Grid() gives this table, or the delegate would look up the picks
// of another grid.
QTableWidget* MakeGrid(int Index, QWidget* Parent, const char* Name)
{
    auto* t = new QTableWidget(0, 2, Parent);
    t->setObjectName(QLatin1String(Name));
    t->horizontalHeader()->setVisible(false);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on any trigger, even a mere change of the current cell; the name column stays
    // closed because SetGrids gives its items no editable flag.
    t->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // A view does not take ownership of its delegate, so the table is made its parent and deletes
    // it.
    t->setItemDelegateForColumn(1, new TPickListDelegate(Index, t));
    return t;
}

}  // namespace

// Builds the controls with English texts and default rows; stored values and translated texts
// arrive in FormShow. Settings may be null: reading then gives true for each new-document choice,
// and saving skips them.
THtmlTidyOptions::THtmlTidyOptions(TCustomIniFile* Settings, const QString& DataFolder)
    : FSettings(Settings), FDataFolder(DataFolder)
{
    setObjectName(QStringLiteral("HtmlTidyOptions"));
    setWindowTitle(QStringLiteral("Format Options"));
    auto* top = new QHBoxLayout;
    lblOutput = new QLabel(QStringLiteral("Source"), Shape1);
    lblOutput->setObjectName(QStringLiteral("lblOutput"));
    cboOutput = new QComboBox(Shape1);
    cboOutput->setObjectName(QStringLiteral("cboOutput"));
    cboOutput->addItems({QStringLiteral("html"), QStringLiteral("xhtml"), QStringLiteral("xml")});
    cboOutput->setCurrentIndex(0);
    lblOutput->setBuddy(cboOutput);
    cbNewDoc = new QCheckBox(QStringLiteral("Output to new document"), Shape1);
    cbNewDoc->setObjectName(QStringLiteral("cbNewDoc"));
    cbNewDoc->setChecked(true);
    top->addWidget(lblOutput);
    top->addWidget(cboOutput);
    top->addSpacing(20);
    top->addWidget(cbNewDoc);
    top->addStretch(1);
    ContentLayout->addLayout(top);

    auto* grids = new QGridLayout;
    TntLabel3 = new QLabel(QStringLiteral("HTML/XML options"), Shape1);
    TntLabel3->setObjectName(QStringLiteral("TntLabel3"));
    TntLabel1 = new QLabel(QStringLiteral("Diagnostic options"), Shape1);
    TntLabel1->setObjectName(QStringLiteral("TntLabel1"));
    TntLabel2 = new QLabel(QStringLiteral("Pretty print options"), Shape1);
    TntLabel2->setObjectName(QStringLiteral("TntLabel2"));
    ValueListEditorHTML = MakeGrid(0, Shape1, "ValueListEditorHTML");
    ValueListEditorDiagnostics = MakeGrid(1, Shape1, "ValueListEditorDiagnostics");
    ValueListEditorPretty = MakeGrid(2, Shape1, "ValueListEditorPretty");
    grids->addWidget(TntLabel3, 0, 0);
    // The HTML grid spans layout rows 1 to 3 on the left, beside the diagnostic grid (row 1), the
    // pretty print label (row 2) and its grid (row 3).
    grids->addWidget(ValueListEditorHTML, 1, 0, 3, 1);
    grids->addWidget(TntLabel1, 0, 1);
    grids->addWidget(ValueListEditorDiagnostics, 1, 1);
    grids->addWidget(TntLabel2, 2, 1);
    grids->addWidget(ValueListEditorPretty, 3, 1);
    grids->setRowStretch(1, 1);
    grids->setRowStretch(3, 4);
    ContentLayout->addLayout(grids, 1);

    btnHelp = new QPushButton(QStringLiteral("Help"), Panel1);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    // Keeps Enter from pressing Help when the button has the focus.
    btnHelp->setAutoDefault(false);
    if (auto* bar = qobject_cast<QHBoxLayout*>(Panel1->layout())) bar->insertWidget(0, btnHelp);
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        // Tested at the click, so OnHelp may be set after construction; unset, the button does
        // nothing.
        if (OnHelp) OnHelp();
    });
    // The activated signal comes only from a user's choice, so setting the index in code does not
    // store or reload anything.
    connect(cboOutput, &QComboBox::activated, this, [this] { cboOutputSelect(); });
    // Needs the three tables made above, as Grid() hands them out by index. The default rows also
    // give later option lines something to be applied to.
    SetGrids(TidyRun::DefaultGrids());
    ApplyLook();
    FLangIndex = 0;
    resize(760, 560);
}

THtmlTidyOptions::~THtmlTidyOptions() = default;

QString THtmlTidyOptions::Tr(const char* Section, const char* Key, const char* Default) const
{
    const QString s = QLatin1String(Section), k = QLatin1String(Key), d = QString::fromUtf8(Default);
    return TextSource ? TextSource(s, k, d) : Text(s, k, d);
}

// Any index other than 0 or 1 gives the pretty print grid, so the result is never null once the
// constructor has made the tables.
QTableWidget* THtmlTidyOptions::Grid(int Index) const
{
    switch (Index) {
    case 0: return ValueListEditorHTML;
    case 1: return ValueListEditorDiagnostics;
    default: return ValueListEditorPretty;
    }
}

QString THtmlTidyOptions::OptionFile(int Lang) const
{
    return TidyRun::OptionFilePath(FDataFolder, Lang);
}

// Copies the cells as they stand, in row order. A cell without an item counts as empty text, so a
// row is kept even when its value is missing.
TidyRun::TOptionGrids THtmlTidyOptions::Grids() const
{
    TidyRun::TOptionGrids g;
    for (int i = 0; i < 3; ++i) {
        QTableWidget* t = Grid(i);
        for (int r = 0; r < t->rowCount(); ++r)
            g.Grid[i] << TidyRun::TOptionRow{t->item(r, 0) ? t->item(r, 0)->text() : QString(),
                                             t->item(r, 1) ? t->item(r, 1)->text() : QString()};
    }
    return g;
}

void THtmlTidyOptions::SetGrids(const TidyRun::TOptionGrids& Grids)
{
    for (int i = 0; i < 3; ++i) {
        QTableWidget* t = Grid(i);
        const TidyRun::TOptionGrid& rows = Grids.Grid[i];
        // Set before the items, since setItem ignores rows outside the table. The table owns the
        // items and deletes those they replace.
        t->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            auto* name = new QTableWidgetItem(rows.at(r).Name);
            // Names are fixed: no row is renamed, added or deleted.
            name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            t->setItem(r, 0, name);
            t->setItem(r, 1, new QTableWidgetItem(rows.at(r).Value));
        }
    }
}

// The order matters: the lines must be loaded before they are shown, and the rows must be in place
// before the diagnostic grid's height is computed from their count.
void THtmlTidyOptions::FormShow()
{
    const int h = QFontMetrics(font()).height() + 2;
    for (int i = 0; i < 3; ++i) Grid(i)->verticalHeader()->setDefaultSectionSize(std::max(h, Grid(i)->fontMetrics().height() + 6));
    SetLanguage();
    LoadSettings();
    ShowLanguageOptions();
    // The diagnostic grid shows its four rows whole; the others scroll.
    QTableWidget* diag = ValueListEditorDiagnostics;
    // Rows times row height, plus the frame on both sides and 2 spare pixels. With 4 rows of 21
    // and a frame of 1 this gives 84 + 2 + 2 = 88.
    diag->setFixedHeight(diag->rowCount() * diag->verticalHeader()->defaultSectionSize() + 2 * diag->frameWidth() + 2);
    for (int i = 0; i < 3; ++i) Grid(i)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumSize(std::max(minimumWidth(), 780), std::max(minimumHeight(), 620));
    cboOutput->setFocus();
}

void THtmlTidyOptions::SetLanguage()
{
    SetCaptionText(Tr("Html", "631", "Tidy Options"));
    lblOutput->setText(Tr("Html", "632", "Source"));
    cbNewDoc->setText(Tr("Html", "630", "Open result in new document"));
    TntLabel1->setText(Tr("Html", "717", "Diagnostic options"));
    TntLabel3->setText(Tr("Html", "718", "HTML/XML options"));
    TntLabel2->setText(Tr("Html", "719", "Pretty print options"));
    btnOK->setText(Tr("Buttons", "100", "OK"));
    btnCancel->setText(Tr("Buttons", "101", "Cancel"));
    btnHelp->setText(Tr("Buttons", "102", "Help"));
}

// Reads all three languages at once, so switching between them later needs no file access and
// unsaved edits survive it.
void THtmlTidyOptions::LoadSettings()
{
    for (int l = 0; l < 3; ++l) {
        NewDoc(l) = FSettings ? FSettings->ReadBool(kCustomize, TidyRun::NewDocSetting(l), true) : true;
        // Emptied first, so lines from an earlier showing do not carry over.
        List(l).clear();
        TidyRun::ReadOptionFile(OptionFile(l), List(l), &FBom[l]);
    }
    cbNewDoc->setChecked(NewDoc(0));
}

// Fills the check box and grids from memory for the language in the combo box. It does not touch
// FLangIndex, so StoreLanguageOptions must have run before when the language changed.
void THtmlTidyOptions::ShowLanguageOptions()
{
    const int l = cboOutput->currentIndex();
    cbNewDoc->setChecked(NewDoc(l));
    ApplyOptionLines(List(l));
}

void THtmlTidyOptions::ApplyOptionLines(const QStringList& Lines)
{
    // Without lines the grids keep the rows they already show.
    if (Lines.isEmpty()) return;
    // Starts from the current grids, so the lines are applied to existing rows and not to an empty
    // set.
    TidyRun::TOptionGrids g = Grids();
    TidyRun::ApplyOptionLines(Lines, g);
    SetGrids(g);
}

// By the time this runs after a choice, the combo box already holds the new language while the
// grids still hold the old one. Going from html to xml, the grids are stored under 0 and only then
// does FLangIndex become 2.
void THtmlTidyOptions::StoreLanguageOptions()
{
    List(FLangIndex) = TidyRun::OptionLines(Grids(), FLangIndex);
    NewDoc(FLangIndex) = cbNewDoc->isChecked();
    FLangIndex = cboOutput->currentIndex();
}

bool THtmlTidyOptions::SaveSettings()
{
    StoreLanguageOptions();
    bool ok = true;
    for (int l = 0; l < 3; ++l) {
        if (FSettings) FSettings->WriteBool(kCustomize, TidyRun::NewDocSetting(l), NewDoc(l));
        // A language without lines gets no file, and a file it may have is left alone.
        if (List(l).isEmpty()) continue;
        QDir().mkpath(QFileInfo(OptionFile(l)).absolutePath());
        // The write stands before "&& ok", so a failure for one language does not keep the next
        // from being written.
        ok = TidyRun::WriteOptionFile(OptionFile(l), List(l), FBom[l]) && ok;
    }
    return ok;
}

// Storing must come first, because showing overwrites the grids and the check box.
void THtmlTidyOptions::cboOutputSelect()
{
    StoreLanguageOptions();
    ShowLanguageOptions();
}
