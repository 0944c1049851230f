// The bookmark and note quick list.
#include "FindBookmarkNote.h"

#include "app/commands/BookmarkCommands.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

TFindBookmarkNoteForm::TFindBookmarkNoteForm(TImageProvider Images, QWidget* Parent)
    : QDialog(Parent, Qt::Popup | Qt::FramelessWindowHint), FImages(std::move(Images)) {
    setObjectName(QStringLiteral("FindBookmarkNoteForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    ListView = new QTreeWidget(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setColumnCount(3);
    ListView->setRootIsDecorated(false);
    // Spares the tree from measuring each row; every row must then have the same height.
    ListView->setUniformRowHeights(true);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->header()->setSectionsClickable(false);
    ListView->header()->setStretchLastSection(false);
    ListView->setStyleSheet(QStringLiteral("QTreeWidget { background: white; color: black; }"));
    SetColumnTitles(QStringLiteral("Text"), QStringLiteral("Line"));
    ListView->setColumnWidth(0, 40);
    ListView->setColumnWidth(1, 400);
    ListView->setColumnWidth(2, 100);
    // The list holds the focus and would receive keys before the form does, so the form filters
    // them.
    ListView->installEventFilter(this);
    layout->addWidget(ListView);
    connect(ListView, &QTreeWidget::itemClicked, this, [this] { accept(); });
    // The three columns plus 24, 564 in all; keep it in step with the widths above.
    resize(40 + 400 + 100 + 24, 300);
}

void TFindBookmarkNoteForm::SetColumnTitles(const QString& Text, const QString& Line) {
    ListView->setHeaderLabels({QString(), Text, Line});
}

// Constructing the item with the list as parent appends it, so rows keep the order of the calls.
// The image number is also stored under UserRole, where it can be read back without an image
// provider.
void TFindBookmarkNoteForm::AddRow(const QString& Caption, const QString& Text, const QString& Line, int Image) {
    auto* item = new QTreeWidgetItem(ListView, {Caption, Text, Line});
    if (FImages) item->setIcon(0, FImages(Image));
    item->setData(0, Qt::UserRole, Image);
}

int TFindBookmarkNoteForm::RowCount() const { return ListView->topLevelItemCount(); }

int TFindBookmarkNoteForm::SelectedRow() const {
    const QList<QTreeWidgetItem*> items = ListView->selectedItems();
    return items.isEmpty() ? -1 : ListView->indexOfTopLevelItem(items.first());
}

void TFindBookmarkNoteForm::SelectRow(int Row) {
    // A row out of range gives a null item and leaves the selection alone.
    if (QTreeWidgetItem* item = ListView->topLevelItem(Row)) {
        ListView->setCurrentItem(item);
        item->setSelected(true);
    }
}

void TFindBookmarkNoteForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // Picks the first row only if there is no current one, so a SelectRow made before showing is
    // kept. An empty list stays without a selection.
    if (RowCount() > 0 && !ListView->currentItem()) ListView->setCurrentItem(ListView->topLevelItem(0));
    ListView->setFocus();
}

// Escape and Enter are handled before the quick keys. Enter accepts even with nothing selected, so
// the caller must expect SelectedRow() to be -1.
bool TFindBookmarkNoteForm::FormKeyPress(QKeyEvent* Key) {
    if (Key->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) {
        accept();
        return true;
    }
    const QString text = Key->text();
    // Keys without a single character, such as the arrows, and Ctrl or Alt combinations are left
    // to the list. Shift is allowed.
    if (text.size() != 1 || (Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    const int row = NoteQuickKeyRow(text.at(0));
    // A key for a row that does not exist goes on to the list.
    if (row < 0 || row >= RowCount()) return false;
    // Selected before accepting, because the caller reads the choice from the selection.
    SelectRow(row);
    accept();
    return true;
}

bool TFindBookmarkNoteForm::eventFilter(QObject* Watched, QEvent* Event) {
    // Returning true keeps a handled key from also reaching the list, whose own key handling would
    // act on it.
    if (Watched == ListView && Event->type() == QEvent::KeyPress && FormKeyPress(static_cast<QKeyEvent*>(Event)))
        return true;
    return QDialog::eventFilter(Watched, Event);
}

// Covers keys that arrive at the form itself, for instance when the list does not have the focus.
void TFindBookmarkNoteForm::keyPressEvent(QKeyEvent* Event) {
    if (!FormKeyPress(Event)) QDialog::keyPressEvent(Event);
}
