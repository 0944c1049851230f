/*
 * Runs the folder tree as a popup over a file system model. ShowBelow selects the current folder,
 * sizes and places the frame and gives the tree the focus. From then on eventFilter sees the keys
 * and mouse releases first and turns them into OnFolderChosen or OnTyped, closing the popup before
 * either callback runs.
 */
#include "app/terminal/ShellListboxForm.h"

#include "app/dialogs/FileDialogColumns.h"

#include <QEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeView>
#include <QVBoxLayout>

TShellListboxForm::TShellListboxForm(QWidget* Parent) : QFrame(Parent, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("ShellListboxForm"));
    setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    FModel = new QFileSystemModel(this);
    // Types by name: the model takes in the files of each folder it lists, though only folders are shown.
    FModel->setIconProvider(FileDialogColumns::NameTypes());
    FModel->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
    FModel->setRootPath(QStringLiteral("/"));
    TreeView = new QTreeView(this);
    TreeView->setObjectName(QStringLiteral("ShellTreeView"));
    TreeView->setModel(FModel);
    // Column 0 holds the name; the model's other columns are hidden.
    for (int c = 1; c < FModel->columnCount(); ++c) TreeView->hideColumn(c);
    TreeView->header()->hide();
    TreeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Two filters are needed: mouse events of an item view arrive at its viewport, key events at
    // the view itself.
    TreeView->viewport()->installEventFilter(this);
    TreeView->installEventFilter(this);
    layout->addWidget(TreeView);
    hide();
}

QString TShellListboxForm::SelectedPathName() const {
    const QModelIndex i = TreeView->currentIndex();
    return i.isValid() ? FModel->filePath(i) : QString();
}

void TShellListboxForm::ShowBelow(QWidget* Anchor, int Width, int Height, const QString& Current) {
    // A path the model does not know gives an invalid index, and the previous selection then
    // stays.
    const QModelIndex i = FModel->index(Current);
    if (i.isValid()) {
        TreeView->setCurrentIndex(i);
        TreeView->scrollTo(i);
    }
    // Narrow anchors still get a usable tree: a width of 120 becomes 200, a height of 400 stays
    // 400.
    resize(std::max(Width, 200), std::max(Height, 150));
    move(Anchor->mapToGlobal(QPoint(0, Anchor->height())));
    show();
    TreeView->setFocus();
}

bool TShellListboxForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == TreeView && Event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(Event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const QString folder = SelectedPathName();
            hide();
            if (OnFolderChosen && !folder.isEmpty()) OnFolderChosen(folder);
            return true;
        }
        // A path typed while the tree is open belongs in the folder box.
        const QString text = k->text();
        // Ctrl and Alt combinations stay with the tree, as do keys without printable text such as
        // the arrows.
        if (!text.isEmpty() && text.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && OnTyped) {
            hide();
            OnTyped(text);
            return true;
        }
    }
    if (Watched == TreeView->viewport() && Event->type() == QEvent::MouseButtonRelease) {
        // The event's position is in viewport coordinates, which is what indexAt expects; a
        // release below the last row finds no index and passes on.
        const QModelIndex i = TreeView->indexAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
        if (i.isValid()) {
            const QString folder = FModel->filePath(i);
            hide();
            if (OnFolderChosen) OnFolderChosen(folder);
            return true;
        }
    }
    return QFrame::eventFilter(Watched, Event);
}
