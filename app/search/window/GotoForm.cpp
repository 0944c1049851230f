/*
 * Lets the user jump to an outline entry, a typed line or a marked line, one page for each, with
 * the checked radio button as the sole record of the page in use. The first show fills both lists
 * from FMemo and restores the stored page; ChoosePage then enables that page's controls, and
 * UpdateGoButton decides whether there is a target. Every way of confirming ends in btnGotoClick,
 * which reads the controls, closes the dialog and then moves the editor. Keys pass through
 * eventFilter before the controls get them.
 */
#include "GotoForm.h"

#include "FunctionFilterModel.h"
#include "GotoLineEdit.h"

#include "app/search/GotoText.h"
#include "app/search/MainSearch.h"
#include "common/QvIniFiles.h"
#include "QvMemoControl/control/QvMemoFull.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace GotoForm_cpp {
const QString kSearch = QStringLiteral("Search");
const QString kGotoType = QStringLiteral("GotoType");
}  // namespace GotoForm_cpp

using namespace GotoForm_cpp;

TGotoForm::TGotoForm(ISearchWindowHost& Host, QWidget* Parent) : QDialog(Parent), FHost(Host)
{
    setObjectName(QStringLiteral("GotoForm"));
    auto* G = new QGridLayout(this);
    rbFunctions = new QRadioButton(this);
    rbFunctions->setObjectName(QStringLiteral("rbFunctions"));
    EditFind = new QLineEdit(this);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    EditFind->setPlaceholderText(QStringLiteral("<Find>"));
    EditFind->setClearButtonEnabled(false);
    FunctionModel = new TFunctionFilterModel(this);
    ListBoxFunctions = new QListView(this);
    ListBoxFunctions->setObjectName(QStringLiteral("ListBoxFunctions"));
    ListBoxFunctions->setModel(FunctionModel);
    ListBoxFunctions->setUniformItemSizes(true);
    ListBoxFunctions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBoxFunctions->setSelectionMode(QAbstractItemView::SingleSelection);
    rbLine = new QRadioButton(this);
    rbLine->setObjectName(QStringLiteral("rbLine"));
    txtGotoLine = new TGotoLineEdit(this);
    txtGotoLine->setObjectName(QStringLiteral("txtGotoLine"));
    // The mode is read on each call, so a change of FHexViewMode after construction still reaches
    // the field.
    txtGotoLine->HexMode = [this] { return FHexViewMode > 0; };
    txtGotoLine->Clipboard = [this] { return FHost.ClipboardText(); };
    cbExtendSelection = new QCheckBox(this);
    cbExtendSelection->setObjectName(QStringLiteral("cbExtendSelection"));
    rbBookmark = new QRadioButton(this);
    rbBookmark->setObjectName(QStringLiteral("rbBookmark"));
    ListBoxBookmarks = new QListWidget(this);
    ListBoxBookmarks->setObjectName(QStringLiteral("ListBoxBookmarks"));
    btnGoto = new QPushButton(this);
    btnGoto->setObjectName(QStringLiteral("btnGoto"));
    btnGoto->setDefault(true);

    G->addWidget(rbFunctions, 0, 0, 1, 2);
    G->addWidget(EditFind, 1, 0, 1, 2);
    G->addWidget(ListBoxFunctions, 2, 0, 1, 2);
    G->addWidget(rbLine, 3, 0, 1, 2);
    G->addWidget(txtGotoLine, 4, 0);
    G->addWidget(cbExtendSelection, 4, 1);
    G->addWidget(rbBookmark, 5, 0, 1, 2);
    G->addWidget(ListBoxBookmarks, 6, 0, 1, 2);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(btnGoto);
    G->addLayout(Buttons, 7, 0, 1, 2);
    G->setRowStretch(2, 3);
    G->setRowStretch(6, 1);
    resize(420, 460);

    const std::pair<QRadioButton*, int> Pages[] = {{rbFunctions, 0}, {rbLine, 1}, {rbBookmark, 2}};
    // The clicked signal comes from the user's action and not from setChecked, so ChoosePage can
    // check the button without calling itself again.
    for (const auto& [Button, Page] : Pages)
        connect(Button, &QRadioButton::clicked, this, [this, Page = Page] { ChoosePage(Page); });
    connect(EditFind, &QLineEdit::textChanged, this, [this](const QString& T) { Filter(T); });
    connect(txtGotoLine, &QLineEdit::textChanged, this, [this] { UpdateGoButton(); });
    connect(ListBoxBookmarks, &QListWidget::currentRowChanged, this, [this] { UpdateGoButton(); });
    connect(ListBoxFunctions, &QListView::doubleClicked, this, [this] { btnGotoClick(); });
    connect(ListBoxBookmarks, &QListWidget::itemDoubleClicked, this, [this] { btnGotoClick(); });
    connect(btnGoto, &QPushButton::clicked, this, [this] { btnGotoClick(); });
    // The dialog sees the keys before its controls (Esc from any of them closes it).
    for (QWidget* W : findChildren<QWidget*>())
        W->installEventFilter(this);
}

TGotoForm::~TGotoForm() = default;

const QList<TFunctionListEntry>& TGotoForm::FunctionList() const
{
    return FunctionModel->Entries();
}

QString TGotoForm::Lang(const char* Section, const char* Key, const char* Default) const
{
    // An empty translation counts as a missing one and gives way to Default.
    const QString T = FHost.LanguageText(QString::fromLatin1(Section), QString::fromLatin1(Key));
    return T.isEmpty() ? QString::fromUtf8(Default) : T;
}

void TGotoForm::showEvent(QShowEvent* Event)
{
    // The lists are filled on the first show alone; showing the same dialog again keeps its rows,
    // filter and page.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
    QDialog::showEvent(Event);
}

void TGotoForm::FormShow()
{
    // 1. The outline, sorted ignoring case, through the filter.
    QList<TFunctionListEntry> List = FMemo ? FHost.FunctionList(FMemo) : QList<TFunctionListEntry>();
    // The stable sort leaves entries whose texts differ at most in letter case in the order the
    // host gave them.
    std::stable_sort(List.begin(), List.end(), [](const TFunctionListEntry& A, const TFunctionListEntry& B) {
        return A.Text.compare(B.Text, Qt::CaseInsensitive) < 0;
    });
    // The filter goes in before the entries, so the new outline is matched once, against the right
    // text.
    FunctionModel->SetFilter(EditFind->text());
    FunctionModel->SetEntries(std::move(List));
    // The model reset has cleared the view's current index, so the first row is picked again; with
    // no rows this leaves none current.
    SetFunctionRow(0);
    // 2. The marked lines under their header.
    ListBoxBookmarks->clear();
    // The header takes row 0, so marked lines start at row 1. UpdateGoButton relies on this, and
    // btnGotoClick passes the row on with the header counted.
    ListBoxBookmarks->addItem(Lang("FindReplace", "140"));
    if (FMemo)
        ListBoxBookmarks->addItems(MarkedLineEntries(*FMemo, Lang("FindReplace", "135")));
    ListBoxBookmarks->setCurrentRow(0);
    // 3. The page used last.
    int Type = FHost.Settings().ReadInteger(kSearch, kGotoType, 0);
    // A document without an outline has nothing to pick on the Functions page: it opens on the Line page, as the
    // find/replace window's go-to page does.
    if (Type != 1 && Type != 2 && FunctionModel->Entries().isEmpty())
        Type = 1;
    // Any stored value other than 1 or 2 means page 0: a stored 7 opens Functions, or Line when
    // the outline is empty.
    ChoosePage(Type == 1 || Type == 2 ? Type : 0);
    // 4.
    SetLanguage();
}

void TGotoForm::SetLanguage()
{
    // The caption and the sample text follow the mode at the time of this call, so FHexViewMode
    // has to be set before the first show to be reflected there.
    const bool Hex = FHexViewMode > 0;
    setWindowTitle(Lang("FindReplace", "177"));
    rbLine->setText(Hex ? Lang("FindReplace", "197") : Lang("FindReplace", "174"));
    txtGotoLine->setPlaceholderText(Hex ? QStringLiteral("65280 (0xFF00)") : QStringLiteral("200 (200:10)"));
    rbBookmark->setText(Lang("FindReplace", "175"));
    rbFunctions->setText(Lang("FindReplace", "203", "Functions"));
    cbExtendSelection->setText(Lang("FindReplace", "176"));
    btnGoto->setText(Lang("Buttons", "143"));
}

int TGotoForm::Page() const
{
    // With no button checked yet, as during the first part of FormShow, this reads as page 0.
    return rbLine->isChecked() ? 1 : rbBookmark->isChecked() ? 2 : 0;
}

void TGotoForm::ChoosePage(int Page)
{
    QRadioButton* Button = Page == 1 ? rbLine : Page == 2 ? rbBookmark : rbFunctions;
    // Checked first, because UpdateGoButton asks Page() for the page. The controls are likewise
    // enabled before the focus is set, since a disabled widget cannot take it.
    Button->setChecked(true);
    EditFind->setEnabled(Page == 0);
    ListBoxFunctions->setEnabled(Page == 0);
    txtGotoLine->setEnabled(Page == 1);
    cbExtendSelection->setEnabled(Page == 1);
    ListBoxBookmarks->setEnabled(Page == 2);
    UpdateGoButton();
    (Page == 1 ? static_cast<QWidget*>(txtGotoLine) : Page == 2 ? static_cast<QWidget*>(ListBoxBookmarks) : EditFind)->setFocus();
}

void TGotoForm::UpdateGoButton()
{
    switch (Page()) {
    case 1: btnGoto->setEnabled(!txtGotoLine->text().isEmpty()); break;
    // Row 0 is the header and -1 is no row; neither is a target.
    case 2: btnGoto->setEnabled(ListBoxBookmarks->currentRow() > 0); break;
    default: btnGoto->setEnabled(FunctionRow() >= 0); break;
    }
}

int TGotoForm::FunctionRow() const
{
    const QModelIndex I = ListBoxFunctions->currentIndex();
    return I.isValid() ? I.row() : -1;
}

void TGotoForm::SetFunctionRow(int Row)
{
    // A row outside the model, such as -1, clears the current index, and FunctionRow then returns
    // -1.
    if (Row >= 0 && Row < FunctionModel->rowCount())
        ListBoxFunctions->setCurrentIndex(FunctionModel->index(Row));
    else
        ListBoxFunctions->setCurrentIndex(QModelIndex());
    if (Page() == 0)
        UpdateGoButton();
}

void TGotoForm::Filter(const QString& Text)
{
    FunctionModel->SetFilter(Text);
    // Setting the filter can reset the model and lose the current row, so the first match becomes
    // current and Enter can go to it at once. Without a match the button is disabled.
    SetFunctionRow(FunctionModel->rowCount() > 0 ? 0 : -1);
}

void TGotoForm::btnGotoClick()
{
    const int P = Page();
    const int FunctionAt = FunctionRow();
    const TFunctionListEntry* Entry = FunctionModel->EntryAt(FunctionAt);
    // The line is copied out here, ahead of closing, and -1 stands for no entry.
    const int Line = Entry ? Entry->Line : -1;
    TGotoRequest R;
    R.Bookmark = P == 2;
    R.BookmarkIndex = ListBoxBookmarks->currentRow();
    R.LineText = txtGotoLine->text();
    R.ExtendSelection = cbExtendSelection->isChecked();
    // The dialog closes first, so that a message about the line stands over the editor's window.
    done(QDialog::Accepted);
    if (!FMemo)
        return;
    if (P == 0) {
        if (Line >= 0)
            FMemo->acnGotoLine(Line + 1, 0, R.ExtendSelection);
        return;
    }
    FHost.Search().GotoLine(FMemo, R);
}

void TGotoForm::done(int Result)
{
    // QDialog's accept and reject both end in done, so the page is remembered after Esc as well as
    // after a jump.
    FHost.Settings().WriteInteger(kSearch, kGotoType, Page());
    QDialog::done(Result);
}

bool TGotoForm::eventFilter(QObject* Watched, QEvent* Event)
{
    // Returning true keeps the key from the watched control, and false lets it through.
    if (Event->type() != QEvent::KeyPress)
        return false;
    auto* Key = static_cast<QKeyEvent*>(Event);
    const bool Enter = Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
    // While the focus stays in the filter field, Up and Down move the current row of the list. At
    // either end the key is swallowed and the row stays: with three rows, Down on row 2 does
    // nothing, and with no rows -1 is not below -1.
    if (Watched == EditFind) {
        const int Row = FunctionRow();
        switch (Key->key()) {
        case Qt::Key_Down:
            if (Row < FunctionModel->rowCount() - 1)
                SetFunctionRow(Row + 1);
            return true;
        case Qt::Key_Up:
            if (Row > 0)
                SetFunctionRow(Row - 1);
            return true;
        case Qt::Key_Escape:
            // A filter is emptied first; Esc in an empty one closes the dialog as everywhere.
            if (EditFind->text().isEmpty())
                break;
            // Clearing emits textChanged, which runs Filter with an empty text, so the whole
            // outline is back with its first row current.
            EditFind->clear();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            btnGotoClick();
            return true;
        default: return false;
        }
    }
    // Esc from an already empty filter field also arrives here, through the break above.
    if (Key->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    // Enter in the bookmark list confirms directly; in the controls not handled here it is passed
    // on.
    if (Enter && Watched == ListBoxBookmarks) {
        btnGotoClick();
        return true;
    }
    return false;
}
