#include "FileDialogColumns.h"

#include "platform/FileTypeName.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

namespace FileDialogColumns {

namespace {

// Qt's provider names a file's type by the MIME database's default match, which opens and reads the head of every
// file whose name is not enough, on the window thread, for each entry the dialog's model takes in: the shown folder
// and every folder the name field's completion lists as a path is typed ("/tmp/..." lists the temporary folder).
// There it held the dialog for seconds. This one names the type from the name; the icons stay Qt's (the style's,
// from the icon theme, by kind of entry: they read nothing).
class TNameTypeProvider : public QFileIconProvider {
public:
    QString type(const QFileInfo& Info) const override {
        if (!Info.isFile()) return QFileIconProvider::type(Info);
        // The model's entries come with their stat taken on its reading thread; the permissions are cached.
        return FileTypeName(Info.fileName(), Info.isExecutable());
    }
};

// Qt sizes these columns once, from sample texts ("128.88 GB", "mp3Folder"), so "158 bytes", "HTML document"
// and a date with seconds are cut to "158...tes", "HT…nt" and "31 Dec…:23:17".
void FitColumns(QTreeView* Tree) {
    QHeaderView* header = Tree->header();
    for (int c = 1; c < header->count(); ++c)
        if (!header->isSectionHidden(c)) Tree->resizeColumnToContents(c);
}

// The room a name needs beside the other columns: about twenty characters.
int NameRoom(const QTreeView* Tree) { return Tree->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 20; }

void Widen(QFileDialog* Dialog, QTreeView* Tree) {
    QHeaderView* header = Tree->header();
    int others = 0;
    for (int c = 1; c < header->count(); ++c)
        if (!header->isSectionHidden(c)) others += header->sectionSize(c);
    const int missing = others + NameRoom(Tree) - Tree->viewport()->width();
    if (missing <= 0) return;
    const QScreen* screen = Dialog->screen() ? Dialog->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    const int frame = Dialog->frameGeometry().width() - Dialog->width();
    const int width = std::min(Dialog->width() + missing, room.width() - std::max(frame, 0));
    if (width <= Dialog->width()) return;
    Dialog->resize(width, Dialog->height());
    // Moved back inside the screen when the wider dialog would leave it.
    QRect g = Dialog->frameGeometry();
    if (g.right() > room.right()) g.moveRight(room.right());
    if (g.left() < room.left()) g.moveLeft(room.left());
    if (g.topLeft() != Dialog->frameGeometry().topLeft()) Dialog->move(g.topLeft());
}

class TDialogFit : public QObject {
public:
    TDialogFit(QFileDialog* Dialog, QTreeView* Tree) : QObject(Dialog), FDialog(Dialog), FTree(Tree) {
        QHeaderView* header = Tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        if (auto* model = qobject_cast<QFileSystemModel*>(Tree->model()))
            connect(model, &QFileSystemModel::directoryLoaded, this, [this] {
                // After the view has taken the new rows in.
                QTimer::singleShot(0, this, [this] { FitColumns(FTree); });
            });
        Dialog->installEventFilter(this);
        FitColumns(Tree);
        if (Dialog->isVisible()) Widen(Dialog, Tree);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched == FDialog && Event->type() == QEvent::Show) {
            FitColumns(FTree);
            // Once laid out at its size.
            QTimer::singleShot(0, this, [this] {
                FitColumns(FTree);
                Widen(FDialog, FTree);
            });
        }
        return false;
    }

private:
    QFileDialog* FDialog;
    QTreeView* FTree;
};

class TAllDialogs : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(Watched)) Fit(dialog);
        return false;
    }
};

}  // namespace

QAbstractFileIconProvider* NameTypes() {
    // Dialogs and models do not own their provider; this one lives as long as the program.
    static auto* provider = new TNameTypeProvider;
    return provider;
}

void Fit(QFileDialog* Dialog) {
    static const char* const kFitted = "qvColumnsFitted";
    if (!Dialog || Dialog->property(kFitted).toBool()) return;
    auto* tree = Dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree) return;
    Dialog->setProperty(kFitted, true);
    Dialog->setIconProvider(NameTypes());
    new TDialogFit(Dialog, tree);
}

QObject* InstallForAllDialogs(QObject* Parent) {
    auto* filter = new TAllDialogs(Parent);
    qApp->installEventFilter(filter);
    return filter;
}

}  // namespace FileDialogColumns
