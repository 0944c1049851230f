// The window's Go to page: a typed line and column, a marked line from a list, or an entry of the document's
// filtered outline.
#include "SearchModalForm.h"
#include "GotoLineEdit.h"

#include "app/search/GotoText.h"

#include "app/search/MainSearch.h"
#include "common/QvIniFiles.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/control/QvMemoFull.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>

#include <algorithm>

namespace SearchModalGoto_cpp {

// Item data role that keeps an entry's index in FFunctionList. Once a filter hides entries, row
// numbers no longer match those indexes, so the delegate reads this role instead of the row.
constexpr int EntryRole = Qt::UserRole + 1;

// The image of an outline kind in the toolbar image list.
int KindImage(TFunctionListEntry::TKind Kind)
{
    switch (Kind) {
    case TFunctionListEntry::ceStruct: return 121;
    case TFunctionListEntry::ceEnum: return 122;
    case TFunctionListEntry::ceClass: return 116;
    case TFunctionListEntry::ceNS: return 115;
    case TFunctionListEntry::ceMethod:
    case TFunctionListEntry::ceConstructor:
    case TFunctionListEntry::ceDestructor: return 118;
    case TFunctionListEntry::ceProperty:
    case TFunctionListEntry::ceLine: return 120;
    case TFunctionListEntry::ceTag: return 127;
    // Kinds without a case above still get an image, so paint() needs no test for them.
    default: return 123;
    }
}

// Percent is the weight of A and the rest goes to B, with integer division per channel: at 30,
// channels 100 and 200 give (3000 + 14000) / 100 = 170. Percent must stay within 0 to 100 to keep
// the channels valid.
QColor BlendColors(const QColor& A, const QColor& B, int Percent)
{
    const auto Mix = [Percent](int X, int Y) { return (X * Percent + Y * (100 - Percent)) / 100; };
    return QColor(Mix(A.red(), B.red()), Mix(A.green(), B.green()), Mix(A.blue(), B.blue()));
}

// Draws an outline row: the kind's image indented by its level, the name, and the grey parent part.
class TFunctionItemDelegate : public QStyledItemDelegate {
public:
    // Form and host are held by reference, so both must exist whenever a row is painted. The list
    // passed as Parent owns the delegate.
    TFunctionItemDelegate(const TSearchModalForm& Form, const ISearchWindowHost& Host, QObject* Parent)
        : QStyledItemDelegate(Parent), FForm(Form), FHost(Host)
    {
    }
    // Both sizes are in pixels and are only starting values; EnterGotoPage recomputes them from
    // the list's font.
    int ImageSize = 16;
    int ItemHeight = 18;

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), ItemHeight);
    }

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        const int I = Index.data(EntryRole).toInt();
        const QList<TFunctionListEntry>& List = FForm.FunctionEntries();
        // An index outside the current list paints nothing instead of reading past its end.
        if (I < 0 || I >= List.size())
            return;
        const TFunctionListEntry& E = List[I];
        const QPalette& Pal = Option.palette;
        const bool Selected = Option.state & QStyle::State_Selected;
        const QColor Back = Selected ? Pal.color(QPalette::Highlight) : Pal.color(QPalette::Base);
        const QColor Fore = Selected ? Pal.color(QPalette::HighlightedText) : Pal.color(QPalette::Text);
        QColor Grey = Pal.color(QPalette::Disabled, QPalette::Text);
        // The disabled-text grey is pulled towards the highlighted text colour on a selected row,
        // 30 parts grey to 70 parts text, so it follows the highlight.
        if (Selected)
            Grey = BlendColors(Grey, Fore, 30);
        const QRect R = Option.rect;
        // The view goes on painting other rows with this painter, so the pen and font set below
        // must be undone by restore().
        Painter->save();
        Painter->fillRect(R, Back);
        // Each level indents by one image width: level 2 with a 16 pixel image starts 32 pixels
        // in. Zero and negative levels are not indented.
        int Left = R.left() + (E.Level > 0 ? ImageSize * E.Level : 0);
        const QIcon Icon = FHost.ToolbarImage(KindImage(E.ListType));
        if (!Icon.isNull())
            Icon.paint(Painter, QRect(Left, std::max(R.top(), R.top() + (R.height() - ImageSize) / 2), ImageSize, ImageSize));
        // The image's width is skipped even when the icon is null, which keeps the names of one
        // level aligned.
        Left += ImageSize + 2;
        const QFontMetrics FM(Option.font);
        const int Top = std::max(R.top(), R.top() + (R.height() - FM.height()) / 2 - 1);
        // Deep indentation can push Left past the row's right edge; the width then stops at 0
        // instead of going negative.
        const QRect TextRect(Left, Top, std::max(0, R.right() - 2 - Left), FM.height());
        Painter->setFont(Option.font);
        Painter->setPen(Fore);
        Painter->drawText(TextRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, E.Name);
        const QString Suffix = FForm.FunctionSuffix(E);
        if (!Suffix.isEmpty()) {
            const int W = FM.horizontalAdvance(E.Name);
            Painter->setPen(Grey);
            Painter->drawText(TextRect.adjusted(W, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, Suffix);
        }
        Painter->restore();
    }

private:
    const TSearchModalForm& FForm;
    const ISearchWindowHost& FHost;
};

}  // namespace SearchModalGoto_cpp

using namespace SearchModalGoto_cpp;

// Call this once, before the page is first entered. A second call would connect the signals again,
// and one double click would then run btnGotoClick twice.
void TSearchModalForm::ConnectGotoPage()
{
    ListBoxFunctions->setItemDelegate(new TFunctionItemDelegate(*this, FHost, ListBoxFunctions));
    const std::pair<QRadioButton*, QWidget*> Modes[] = {{rbLine, txtGotoLine}, {rbBookmark, ListBoxBookmarks},
                                                        {rbFunctions, EditFind}};
    for (const auto& [Button, Target] : Modes)
        connect(Button, &QRadioButton::clicked, this, [this, Target = Target] {
            // The clicked signal comes from the user and not from setChecked(), so code that
            // switches the mode itself has to call EnableGotoControls.
            if (ActivePage() != 3)
                return;
            EnableGotoControls();
            Target->setFocus();
        });
    connect(txtGotoLine, &QLineEdit::textChanged, this, [this] { txtGotoLineChange(); });
    // Row is -1 when the filter leaves nothing selected. That disables the button only in outline
    // mode, since the other two modes do not depend on this list.
    connect(ListBoxFunctions, &QListWidget::currentRowChanged, this,
            [this](int Row) { btnGoto->setEnabled(Row >= 0 || !rbFunctions->isChecked()); });
    connect(ListBoxFunctions, &QListWidget::itemDoubleClicked, this, [this] { btnGotoClick(); });
    connect(ListBoxBookmarks, &QListWidget::itemDoubleClicked, this, [this] { btnGotoClick(); });
    connect(EditFind, &QLineEdit::textChanged, this, [this](const QString& T) { FilterFunctionList(T); });
    connect(btnGoto, &QPushButton::clicked, this, &TSearchModalForm::btnGotoClick);
}

// The lists are filled before the mode is chosen, because the fallback below counts the outline
// rows. Focus is set last, as a disabled widget cannot take it.
void TSearchModalForm::EnterGotoPage()
{
    SetGotoTexts(true);
    FillFunctionList();
    FillBookmarkList();
    // The unchecked cast relies on ConnectGotoPage having installed this delegate class.
    auto* Delegate = static_cast<TFunctionItemDelegate*>(ListBoxFunctions->itemDelegate());
    // The image grows with the font but never drops below 16 pixels. With a font height of 20 and
    // a text box of 17, the image becomes 20 and the row 22 pixels high.
    Delegate->ImageSize = std::max(16, QFontMetrics(ListBoxFunctions->font()).height());
    Delegate->ItemHeight = std::max(QFontMetrics(ListBoxFunctions->font()).boundingRect(QStringLiteral("Tq")).height(),
                                    Delegate->ImageSize) + 2;
    if (ListBoxFunctions->count() > 0) {
        // Filtering has normally selected row 0 already, and an unchanged row sends no signal, so
        // the button is enabled directly.
        ListBoxFunctions->setCurrentRow(0);
        btnGoto->setEnabled(true);
    }
    // A GotoSelectIndex of 0 or more overrides the saved mode. Mode 1 is the line box, 2 the
    // marked lines, and any other value the outline.
    int Mode = GotoSelectIndex >= 0 ? GotoSelectIndex : FHost.Settings().ReadInteger(QStringLiteral("Find"), QStringLiteral("GotoFocus"), 0);
    // A document without an outline has nothing to pick there: the last mode falls back to Line:Column.
    if (GotoSelectIndex < 0 && Mode != 1 && Mode != 2 && ListBoxFunctions->count() == 0)
        Mode = 1;
    QRadioButton* Button = Mode == 1 ? rbLine : Mode == 2 ? rbBookmark : rbFunctions;
    Button->setChecked(true);
    EnableGotoControls();
    (Mode == 1 ? static_cast<QWidget*>(txtGotoLine) : Mode == 2 ? static_cast<QWidget*>(ListBoxBookmarks) : EditFind)->setFocus();
}

// Disabling leaves texts, rows and check marks as they are, so switching back to a mode finds its
// input again.
void TSearchModalForm::EnableGotoControls()
{
    EditFind->setEnabled(rbFunctions->isChecked());
    ListBoxFunctions->setEnabled(rbFunctions->isChecked());
    txtGotoLine->setEnabled(rbLine->isChecked());
    cbExtendSelection->setEnabled(rbLine->isChecked());
    ListBoxBookmarks->setEnabled(rbBookmark->isChecked());
}

// Row 0 is a heading, so marked lines start at row 1. Without an active editor the heading is the
// only row.
void TSearchModalForm::FillBookmarkList()
{
    ListBoxBookmarks->clear();
    ListBoxBookmarks->addItem(WindowText("FindReplace", "140", "Marked lines:"));
    if (TQvMemo* Memo = FHost.ActiveEditor())
        ListBoxBookmarks->addItems(MarkedLineEntries(*Memo, WindowText("FindReplace", "135", "Line")));
    ListBoxBookmarks->setCurrentRow(0);
}

// Without an active editor the previous entries stay in place.
void TSearchModalForm::FillFunctionList()
{
    TQvMemo* Memo = FHost.ActiveEditor();
    if (!Memo)
        return;
    FFunctionList = FHost.FunctionList(Memo);
    // Case is ignored, and the stable sort keeps entries with equal text in the order the host
    // gave them.
    std::stable_sort(FFunctionList.begin(), FFunctionList.end(), [](const TFunctionListEntry& A, const TFunctionListEntry& B) {
        return A.Text.compare(B.Text, Qt::CaseInsensitive) < 0;
    });
    // FShownFunctions still holds indexes into the old list here, so the filter has to run again
    // before any row is used.
    FilterFunctionList(EditFind->text());
}

// Matches SubStr anywhere in the full Text, not just in the name, ignoring case. List rows and
// FShownFunctions are built in step: if only entries 1 and 4 match, FShownFunctions is {1, 4} and
// row 1 stands for entry 4.
void TSearchModalForm::FilterFunctionList(const QString& SubStr)
{
    ListBoxFunctions->setUpdatesEnabled(false);
    // Clearing resets the current row, which disables the button in outline mode; selecting row 0
    // below enables it again if anything matched.
    ListBoxFunctions->clear();
    FShownFunctions.clear();
    for (int I = 0; I < FFunctionList.size(); ++I) {
        if (!SubStr.isEmpty() && !FFunctionList[I].Text.contains(SubStr, Qt::CaseInsensitive))
            continue;
        auto* Item = new QListWidgetItem(FFunctionList[I].Text, ListBoxFunctions);
        Item->setData(EntryRole, I);
        FShownFunctions << I;
    }
    if (ListBoxFunctions->count() > 0)
        ListBoxFunctions->setCurrentRow(0);
    ListBoxFunctions->setUpdatesEnabled(true);
}

// Gives the parent part only while a filter is typed. For Text "TFoo : Bar" and Name "Bar" the
// name is found at 7, the 4 characters before the separator remain, and the result is "  (TFoo)".
QString TSearchModalForm::FunctionSuffix(const TFunctionListEntry& Entry) const
{
    if (EditFind->text().isEmpty())
        return QString();
    const qsizetype P = Entry.Text.indexOf(Entry.Name);
    // The path before the " : " that precedes the name.
    const QString Parent = P > 0 ? Entry.Text.left(std::max<qsizetype>(0, P - 3)) : QString();
    return Parent.isEmpty() ? QString() : QStringLiteral("  (") + Parent + u')';
}

// Resolves the row through FShownFunctions to the entry, so it holds for a filtered list too. No
// selected row means no jump.
void TSearchModalForm::GotoSelectedFunction()
{
    const int Row = ListBoxFunctions->currentRow();
    if (Row < 0 || Row >= FShownFunctions.size())
        return;
    // The entry's line counts from one lower than acnGotoLine expects: a stored 9 is passed as 10.
    if (TQvMemo* Memo = FHost.ActiveEditor())
        Memo->acnGotoLine(FFunctionList[FShownFunctions[Row]].Line + 1, 0, cbExtendSelection->isChecked());
}

void TSearchModalForm::btnGotoClick()
{
    // The modal window is hidden before the jump, so it does not cover the editor while the caret
    // moves.
    const bool WasModal = FModalForm && isVisible();
    if (WasModal)
        hide();
    if (rbFunctions->isChecked()) {
        GotoSelectedFunction();
    } else {
        TGotoRequest R;
        R.Bookmark = rbBookmark->isChecked();
        // The row is passed on with the heading counted, so the first marked line has index 1.
        R.BookmarkIndex = ListBoxBookmarks->currentRow();
        R.LineText = txtGotoLine->text();
        R.ExtendSelection = cbExtendSelection->isChecked();
        FHost.Search().GotoLine(FHost.ActiveEditor(), R);
    }
    SaveState();
    // Set before done(), so that code running while the dialog closes can already read it.
    FClosedByCommand = true;
    done(QDialog::Accepted);
}

void TSearchModalForm::txtGotoLineChange()
{
    btnGoto->setEnabled(!txtGotoLine->text().isEmpty());
}

// The member shares its name with a free function; the leading :: reaches that one, where a plain
// call would find the member. The second argument says whether a hex view is active.
bool TSearchModalForm::GotoLineAccepts(QChar C) const
{
    return ::GotoLineAccepts(C, FHexViewMode > 0);
}

// The cast is unchecked, so txtGotoLine must have been created as a TGotoLineEdit.
void TSearchModalForm::PasteIntoGotoLine(const QString& Clipboard)
{
    static_cast<TGotoLineEdit*>(txtGotoLine)->PasteFiltered(Clipboard);
}

// Returning true swallows the event, and false lets the watched widget handle it as usual.
bool TSearchModalForm::GotoEventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type T = Event->type();
    if (T != QEvent::KeyPress && T != QEvent::KeyRelease && T != QEvent::MouseButtonPress)
        return false;
    // A press in the filter box also selects outline mode. Returning false lets the same press go
    // on to the box.
    if (Watched == EditFind && T == QEvent::MouseButtonPress) {
        if (!rbFunctions->isChecked()) {
            rbFunctions->setChecked(true);
            EnableGotoControls();
        }
        return false;
    }
    if (T == QEvent::MouseButtonPress)
        return false;
    // Mouse presses have all returned by now, so the event can only be a key event and the cast
    // holds.
    auto* Key = static_cast<QKeyEvent*>(Event);
    const bool Enter = Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
    // The line box filters its own typing and pasting (TGotoLineEdit).
    if (Watched == EditFind) {
        if (T == QEvent::KeyPress) {
            const int Row = ListBoxFunctions->currentRow();
            switch (Key->key()) {
            // The arrows move the list's selection while typing stays in the filter box. They are
            // swallowed at either end of the list too.
            case Qt::Key_Down:
                if (Row < ListBoxFunctions->count() - 1)
                    ListBoxFunctions->setCurrentRow(Row + 1);
                return true;
            case Qt::Key_Up:
                if (Row > 0)
                    ListBoxFunctions->setCurrentRow(Row - 1);
                return true;
            case Qt::Key_Escape:
                // The first Escape clears the filter; with an empty box the key is passed on.
                if (EditFind->text().isEmpty())
                    return false;
                EditFind->clear();
                return true;
            default: return false;
            }
        }
        // Enter acts on release, since its press went through the default case above. A disabled
        // button, as with a filter that matches nothing, blocks it.
        if (Enter && btnGoto->isEnabled()) {
            btnGotoClick();
            return true;
        }
        return false;
    }
    if (Watched == ListBoxBookmarks && T == QEvent::KeyRelease && Enter) {
        btnGotoClick();
        return true;
    }
    return false;
}
