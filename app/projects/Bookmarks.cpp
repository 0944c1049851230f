// The bookmarks panel.
#include "Bookmarks.h"

#include "app/commands/BookmarkCommands.h"

#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/store/QvMemoAttributes.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include <QAction>
#include <QHeaderView>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Starting widths; FormResize later gives the text column whatever room the other two leave.
constexpr int kMarkWidth = 40, kTextWidth = 200, kLineWidth = 80;

}  // namespace

// Builds the toolbar and the list, then wires them up. The child widgets belong to the form
// through their Qt parent. SetCustomize and SetLanguage come last because they work on the actions
// and the list made before.
TBookmarksForm::TBookmarksForm(TBookmarksHost Host, QWidget* Parent) : QWidget(Parent), FHost(std::move(Host)) {
    setObjectName(QStringLiteral("BookmarksForm"));
    setWindowTitle(QStringLiteral("Bookmarks"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ElToolbar5 = new QToolBar(this);
    ElToolbar5->setObjectName(QStringLiteral("ElToolbar5"));
    // The bookmark picture of the main window's images for the two adding buttons; the desktop theme's
    // pictures (the style's as a fallback) for the others, whose toolbar images have no drawing of their own.
    auto button = [this](const char* Name, const QString& Hint, const char* Theme, QStyle::StandardPixmap Std) {
        QAction* a = ElToolbar5->addAction(Hint);
        a->setObjectName(QString::fromLatin1(Name));
        a->setToolTip(Hint);
        // Without a theme name the icon stays empty here; SetCustomize fills it from the host by
        // the QvImage property.
        a->setIcon(Theme ? QIcon::fromTheme(QString::fromLatin1(Theme), style()->standardIcon(Std)) : QIcon());
        return a;
    };
    bmAdd = button("bmAdd", QStringLiteral("Add"), nullptr, QStyle::SP_CustomBase);
    bmAdd->setProperty("QvImage", imgBookmarkRow);
    bmDelete = button("bmDelete", QStringLiteral("Delete"), "list-remove", QStyle::SP_DialogDiscardButton);
    // Stays off until a row is selected; ListViewClick keeps it in step.
    bmDelete->setEnabled(false);
    ElToolbar5->addSeparator();
    bmClear = button("bmClear", QStringLiteral("Clear"), "edit-clear", QStyle::SP_DialogResetButton);
    ElToolbar5->addSeparator();
    bmCutBookmarkedLines = button("bmCutBookmarkedLines", QStringLiteral("Cut bookmarked lines"), "edit-cut", QStyle::SP_DialogCancelButton);
    bmCopyBookmarkedLines = button("bmCopyBookmarkedLines", QStringLiteral("Copy bookmarked lines"), "edit-copy", QStyle::SP_FileDialogNewFolder);
    bmDeleteBookmarkedLines = button("bmDeleteBookmarkedLines", QStringLiteral("Delete bookmarked lines"), "edit-delete", QStyle::SP_TrashIcon);
    ElToolbar5->addSeparator();
    bmBookmarkDuplicateLines = button("bmBookmarkDuplicateLines", QStringLiteral("Bookmark duplicated lines"), nullptr, QStyle::SP_CustomBase);
    bmBookmarkDuplicateLines->setProperty("QvImage", imgBookmarkRow);
    layout->addWidget(ElToolbar5);

    ListView = new QTreeWidget(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setColumnCount(3);
    ListView->setRootIsDecorated(false);
    ListView->setUniformRowHeights(true);
    ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->header()->setSectionsClickable(false);
    // The last column must not stretch, since FormResize works out the text column from the real
    // widths of the others.
    ListView->header()->setStretchLastSection(false);
    ListView->setHeaderLabels({QString(), QStringLiteral("Text"), QStringLiteral("Line")});
    ListView->setColumnWidth(0, kMarkWidth);
    ListView->setColumnWidth(1, kTextWidth);
    ListView->setColumnWidth(2, kLineWidth);
    layout->addWidget(ListView);

    connect(bmAdd, &QAction::triggered, this, [this] { bmAddClick(); });
    connect(bmDelete, &QAction::triggered, this, [this] { bmDeleteClick(); });
    connect(bmClear, &QAction::triggered, this, [this] { bmClearClick(); });
    const auto run = [this](QAction* a, const char* Action) {
        // The lambda keeps the bare pointer, so the action name must outlive the form; the string
        // literals passed below do.
        connect(a, &QAction::triggered, this, [this, Action] {
            if (FHost.RunAction) FHost.RunAction(QString::fromLatin1(Action));
        });
    };
    run(bmCutBookmarkedLines, "CutBookmarkedLinesAction");
    run(bmCopyBookmarkedLines, "CopyBookmarkedLinesAction");
    run(bmDeleteBookmarkedLines, "DeleteBookmarkedLinesAction");
    run(bmBookmarkDuplicateLines, "BookmarkDuplicatedLinesAction");
    // The selection signal also covers changes made with the keyboard, which a click signal would
    // miss.
    connect(ListView, &QTreeWidget::itemSelectionChanged, this, [this] { ListViewClick(); });
    connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this] { ListViewDblClick(); });
    SetCustomize();
    SetLanguage();
}

void TBookmarksForm::UpdateList(TQvMemo* Memo) {
    if (!Memo) return;
    const TQvMemoStrings* lines = Memo->Lines();
    if (!lines) return;
    int pos = 0;
    const int n = int(lines->GetCount());
    // Rows that still show the same line and mark stay (and keep their selection); the rest are replaced.
    for (int i = 0; i < n; ++i) {
        // A line mark wins over a number: a line with both gets one row with an empty caption.
        // RemoveRowMark relies on that to tell which mark a row stands for.
        const bool linemark = lines->RowFlag(i, abLinemark);
        const int number = Memo->GetBookmark(i);
        if (!linemark && number < 0) continue;
        const QString line = QString::number(i + 1);
        const QString caption = linemark ? QString() : QString::number(number);
        QTreeWidgetItem* row = ListView->topLevelItem(pos);
        if (row && row->text(2) == line && row->text(0) == caption) {
            ++pos;
            continue;
        }
        auto* item = new QTreeWidgetItem({caption, lines->Get(i).trimmed(), line});
        if (FHost.Image) item->setIcon(0, FHost.Image(imgBookmarkRow));
        ListView->insertTopLevelItem(pos++, item);
    }
    while (ListView->topLevelItemCount() > pos) delete ListView->takeTopLevelItem(pos);
    // Rows may have taken their selection with them, so the Delete button is set again.
    ListViewClick();
}

void TBookmarksForm::Clear() {
    ListView->clear();
    ListViewClick();
}

void TBookmarksForm::RepaintGutter(TQvMemo& Memo) { Memo.InvalidateNodes(true, -1, -1); }

void TBookmarksForm::bmAddClick() {
    TQvMemo* memo = FHost.ActiveMemo ? FHost.ActiveMemo() : nullptr;
    TQvMemoStrings* lines = memo ? memo->Lines() : nullptr;
    if (!lines) return;
    // The mark belongs on the first row of a wrapped line: with IsLineWrapped true for rows 5 and
    // 6, a caret on 6 moves up to 4.
    int line = memo->CurY();
    while (line > 0 && line < int(lines->GetCount()) && lines->IsLineWrapped(line)) --line;
    // Ends quietly when the caret lies outside the stored lines or the line is already marked.
    if (line < 0 || line >= int(lines->GetCount()) || lines->RowFlag(line, abLinemark)) return;
    lines->SetRowFlag(line, abLinemark, true);
    RepaintGutter(*memo);
    // The rows follow when the editor's analysis reports its bookmark list.
}

// Takes away just the mark that a row shows and returns false when the line no longer matches the
// row. Line counts from 0, while the list's Line column counts from 1. An empty Caption means the
// line mark, anything else the bookmark number.
bool TBookmarksForm::RemoveRowMark(TQvMemo& Memo, int Line, const QString& Caption) {
    TQvMemoStrings* lines = Memo.Lines();
    if (!lines || Line < 0 || Line >= int(lines->GetCount())) return false;
    const bool linemark = lines->RowFlag(Line, abLinemark);
    if (Caption.isEmpty()) {
        if (!linemark) return false;
        // A number on the same line is left alone, so the next UpdateList shows the line again
        // with that number as its caption.
        lines->SetRowFlag(Line, abLinemark, false);
        return true;
    }
    // A numbered row acts only while its line still shows that number and nothing else.
    const int number = Memo.GetBookmark(Line);
    if (linemark || number < 0 || QString::number(number) != Caption) return false;
    // The number is recorded both in the editor's bookmark list and in the line's attribute, so
    // both have to be cleared together.
    Memo.SetBookmarkListValue(number, false);
    lines->ModifyLineAttribute(Line, [](TAttribute& a) {
        a.Bookmark = -1;
        a.BookmarkOffset = -1;
    });
    return true;
}

// Clears the line mark and the number in one go. It checks neither the line store nor the range,
// so the caller must pass an editor with lines and a valid index, as bmClearClick does.
void TBookmarksForm::RemoveAllMarks(TQvMemo& Memo, int Line) {
    TQvMemoStrings* lines = Memo.Lines();
    lines->SetRowFlag(Line, abLinemark, false);
    const int number = Memo.GetBookmark(Line);
    if (number < 0) return;
    Memo.SetBookmarkListValue(number, false);
    lines->ModifyLineAttribute(Line, [](TAttribute& a) {
        a.Bookmark = -1;
        a.BookmarkOffset = -1;
    });
}

void TBookmarksForm::bmDeleteClick() {
    TQvMemo* memo = FHost.ActiveMemo ? FHost.ActiveMemo() : nullptr;
    if (!memo || !memo->Lines() || ListView->selectedItems().isEmpty()) return;
    // The rows stay untouched during this loop and are refreshed only afterwards; an UpdateList
    // inside it would shift the indexes and drop the selection being read.
    for (int r = 0; r < ListView->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = ListView->topLevelItem(r);
        if (!row->isSelected()) continue;
        // A stale row is skipped; the refresh below shows the marks as they are.
        RemoveRowMark(*memo, row->text(2).toInt() - 1, row->text(0));
    }
    UpdateList(memo);
    RepaintGutter(*memo);
}

void TBookmarksForm::bmClearClick() {
    TQvMemo* memo = FHost.ActiveMemo ? FHost.ActiveMemo() : nullptr;
    if (!memo || !memo->Lines()) return;
    // Goes through all lines of the editor rather than the rows, so marks the list does not show
    // yet are cleared too.
    for (int i = 0, n = int(memo->Lines()->GetCount()); i < n; ++i) RemoveAllMarks(*memo, i);
    UpdateList(memo);
    RepaintGutter(*memo);
}

void TBookmarksForm::ListViewClick() { bmDelete->setEnabled(!ListView->selectedItems().isEmpty()); }

// Jumps to the line of the selected row, provided that line still exists and still has a mark; a
// row that has gone stale does nothing.
void TBookmarksForm::ListViewDblClick() {
    TQvMemo* memo = FHost.ActiveMemo ? FHost.ActiveMemo() : nullptr;
    const TQvMemoStrings* lines = memo ? memo->Lines() : nullptr;
    const QList<QTreeWidgetItem*> sel = ListView->selectedItems();
    if (!lines || sel.isEmpty()) return;
    // The first selected row in list order.
    QTreeWidgetItem* first = nullptr;
    // The list is flat, so with a non-empty selection this scan is sure to find a row, and first
    // can be used without a check.
    for (int r = 0; r < ListView->topLevelItemCount() && !first; ++r)
        if (ListView->topLevelItem(r)->isSelected()) first = ListView->topLevelItem(r);
    const int line = first->text(2).toInt() - 1;
    if (line < 0 || line >= int(lines->GetCount())) return;
    if (!lines->RowFlag(line, abLinemark) && memo->GetBookmark(line) < 0) return;
    // The scroll mode is on for this one caret move and switched off right after, so later moves
    // are not affected.
    memo->SetFindScroll(true);
    memo->SetTextCursor(0, line, false);
    memo->SetFindScroll(false);
    // Hands the keyboard to the editor, so typing goes on at the line just reached.
    memo->setFocus();
}

void TBookmarksForm::FormResize() {
    // A form 500 wide with columns of 40 and 80 leaves 370 for the text, after 10 kept free. On a
    // very narrow form the result would be negative and is held at 0.
    ListView->setColumnWidth(1, std::max(0, width() - ListView->columnWidth(0) - ListView->columnWidth(2) - 10));
}

void TBookmarksForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    FormResize();
}

// Toolbar size, pictures and language are read again at each showing, so changes made while the
// panel was hidden take effect.
void TBookmarksForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    SetCustomize();
    SetLanguage();
    FormResize();
}

void TBookmarksForm::SetCustomize() {
    // Without a host size, 24 gives icons of 20 and a bar 26 high.
    const int size = FHost.ToolbarSize ? FHost.ToolbarSize() : 24;
    ElToolbar5->setIconSize(QSize(size - 4, size - 4));
    ElToolbar5->setFixedHeight(size + 2);
    for (QAction* a : ElToolbar5->actions()) {
        // Only actions carrying QvImage take a host picture; the others keep the theme icon from
        // the constructor.
        if (a->isSeparator() || !FHost.Image || !a->property("QvImage").isValid()) continue;
        const QIcon icon = FHost.Image(a->property("QvImage").toInt());
        // An empty picture from the host does not replace the icon already set.
        if (!icon.isNull()) a->setIcon(icon);
    }
}

void TBookmarksForm::SetLanguage() {
    // Leaving early keeps the English texts in place. The section test is optional: it stops the
    // translation only when the host offers it and it reports no "Menu" section.
    if (!FHost.LanguageText) return;
    if (FHost.LanguageHasSection && !FHost.LanguageHasSection(QStringLiteral("Menu"))) return;
    const auto t = [this](const char* S, const char* K, const char* D) {
        return FHost.LanguageText(QString::fromLatin1(S), QString::fromLatin1(K), QString::fromLatin1(D));
    };
    ListView->setHeaderLabels({QString(), t("FindReplace", "195", "Text"), t("FindReplace", "196", "Line")});
    // Pairs each action with its section, key and English text; a new button needs a row here, or
    // it keeps its English text in every language.
    const struct {
        QAction* A;
        const char *S, *K, *D;
    } hints[] = {{bmAdd, "Misc", "396", "Add"},
                 {bmDelete, "Misc", "397", "Delete"},
                 {bmClear, "Misc", "398", "Clear"},
                 {bmCutBookmarkedLines, "Menu", "2056", "Cut bookmarked lines"},
                 {bmCopyBookmarkedLines, "Menu", "2057", "Copy bookmarked lines"},
                 {bmDeleteBookmarkedLines, "Menu", "2036", "Delete bookmarked lines"},
                 {bmBookmarkDuplicateLines, "Menu", "2055", "Bookmark duplicated lines"}};
    for (const auto& h : hints) {
        const QString s = t(h.S, h.K, h.D);
        h.A->setText(s);
        h.A->setToolTip(s);
    }
}
