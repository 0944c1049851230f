/*
 * Builds the remote files panel and ties its buttons, menus, keys and drops to the hooks the
 * window passes in; the panel itself holds no connection. A user action goes from a widget to a
 * handler here, which usually checks the connection, works out a path from the path box and calls
 * a hook or the SFTP or FTP session. Many handlers run inside Guard, which turns an Exception into
 * an error box. A hook may be empty, and the constructor already reads some of them to decide
 * which menu entries are enabled, so they have to be complete before the panel is made.
 */
#include "FTPForm.h"

#include "app/sites/ftp/RemoteListItems.h"
#include "app/remote/engine/RemoteListing.h"
#include "app/remote/engine/RemoteProfiles.h"

#include <algorithm>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMimeDatabase>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using RemoteListItems::kImage;
using RemoteListItems::kOldName;

// Enter, Backspace and Delete of the list (not while a caption is edited).
class TListKeys : public QObject {
public:
    // The form is the parent, so the filter lives exactly as long as the widgets it watches.
    TListKeys(TFTPForm* Form) : QObject(Form), F(Form) {}
    bool eventFilter(QObject* O, QEvent* E) override {
        // While a caption is edited the keys go to the editor, not to the list.
        if (E->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(E);
        // A key the caption editor passed on (its Enter) arrives here too: only keys of the list itself count.
        if (O == F->FTPListView && QApplication::focusWidget() == F->FTPListView) {
            // Delete goes through the toolbar action, not the hook: trigger() does nothing while
            // the action is disabled, so the key obeys SetButtonsEnabled as the button does. Any
            // other key returns false and reaches the list, which keeps its arrow keys and
            // type-ahead search.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) F->FTPListViewDblClick();
            else if (k->key() == Qt::Key_Backspace) F->tbFTPBackClick();
            else if (k->key() == Qt::Key_Delete) F->tbFTPDelete->trigger();
            else return false;
            return true;
        }
        if (O == F->FTPEdit && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            F->FTPEditEnter();
            return true;
        }
        return false;
    }
    TFTPForm* F;
};

// The remote list: its rows leave as names of our own kind (an editor or a tab group opens them); a document
// tab dropped on it goes to the form's drop hook.
class TFTPListView : public QTreeWidget {
public:
    TFTPListView(TFTPForm* Form, QWidget* Parent) : QTreeWidget(Parent), F(Form) {
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDropIndicatorShown(false);
    }

protected:
    QStringList mimeTypes() const override { return {QLatin1String(TFTPForm::kRowsMime)}; }
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& Items) const override {
        // Qt hands the items over in no fixed order; the names leave in the list's own order (each row looked up
        // once: the lookup walks the list).
        QList<std::pair<int, QTreeWidgetItem*>> ordered;
        ordered.reserve(Items.size());
        for (QTreeWidgetItem* i : Items) ordered.append({indexOfTopLevelItem(i), i});
        std::sort(ordered.begin(), ordered.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
        QStringList names;
        for (const auto& [row, item] : ordered) names << item->text(0);
        auto* d = new QMimeData;
        // Only the captions travel, one per line in UTF-8, without their folder: two selected rows
        // give "a.txt", a newline, "b.txt". A receiver has to take the folder from the panel.
        d->setData(QLatin1String(TFTPForm::kRowsMime), names.join(u'\n').toUtf8());
        return d;
    }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    void dragEnterEvent(QDragEnterEvent* E) override { Take(E); }
    void dragMoveEvent(QDragMoveEvent* E) override { Take(E); }
    // The base class is not called on either path, so the tree never inserts or moves rows by
    // itself; the effect of a drop is whatever the Dropped hook does.
    void dropEvent(QDropEvent* E) override {
        // Rows dropped back on their own list do nothing; never an internal move of rows.
        if (E->source() != this && F->ListAcceptsDrop(E->mimeData())) {
            E->setDropAction(E->proposedAction() & Qt::MoveAction ? Qt::MoveAction : E->proposedAction());
            E->accept();
            F->ListDropped(E->mimeData());
            return;
        }
        E->ignore();
    }

private:
    // Enter and move share one answer because QDragEnterEvent derives from QDragMoveEvent. Both
    // have to accept: a widget that ignores the enter event gets no move events and no drop.
    void Take(QDragMoveEvent* E) {
        if (E->source() != this && F->ListAcceptsDrop(E->mimeData())) {
            // A tab is dragged as a move only.
            E->setDropAction(E->possibleActions() & Qt::MoveAction ? Qt::MoveAction : E->proposedAction());
            E->accept();
        } else {
            E->ignore();
        }
    }
    TFTPForm* F;
};

}  // namespace

const char* const TFTPForm::kRowsMime = "application/x-quillon-remote-rows";

TFTPForm::TFTPForm(TFTPFormHooks Hooks, QWidget* Parent) : QWidget(Parent), H(std::move(Hooks)) {
    setObjectName(QStringLiteral("FTPForm"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(1);

    TntToolBar1 = new QToolBar(this);
    TntToolBar1->setObjectName(QStringLiteral("TntToolBar1"));
    TntToolBar1->setIconSize(QSize(16, 16));
    pmFTPConnect = new QMenu(this);
    pmFTPConnect->setObjectName(QStringLiteral("pmFTPConnect"));
    tbFTPConnect = new QToolButton(this);
    tbFTPConnect->setObjectName(QStringLiteral("tbFTPConnect"));
    // Two ways to connect in one button: a click on its face calls Connect with an empty profile
    // name, while the arrow opens the profile menu, whose entries pass their own name.
    tbFTPConnect->setPopupMode(QToolButton::MenuButtonPopup);
    tbFTPConnect->setMenu(pmFTPConnect);
    // Profiles made since the panel opened show the next time the menu opens.
    connect(pmFTPConnect, &QMenu::aboutToShow, this, [this] { FillProfileMenu(); });
    TntToolBar1->addWidget(tbFTPConnect);
    connect(tbFTPConnect, &QToolButton::clicked, this, [this] { Guard([this] { if (H.Connect) H.Connect(QString()); }); });
    // Actions are made without text, since SetLanguage names them all at the end of the
    // constructor. The object name is the fixed handle that does not change with the language.
    auto act = [this](const char* Name, const std::function<void()>& Run) {
        QAction* a = TntToolBar1->addAction(QString());
        a->setObjectName(QLatin1String(Name));
        connect(a, &QAction::triggered, this, Run);
        return a;
    };
    tbFTPDisconnect = act("tbFTPDisconnect", [this] { Guard([this] { if (H.Disconnect) H.Disconnect(); }); });
    TntToolBar1->addSeparator();
    // Has its own try block instead of Guard because the message is put together differently, with
    // a comma between class name and text.
    tbFTPOptions = act("tbFTPOptions", [this] {
        try {
            if (H.Options) H.Options();
        } catch (const Exception& e) {
            if (H.ErrorBox) H.ErrorBox(e.ClassName() + QStringLiteral(", ") + e.Message());
        }
    });
    tbFTPLog = act("tbFTPLog", [this] { if (H.ShowLog) H.ShowLog(); });
    TntToolBar1->addSeparator();
    tbFTPNew = act("tbFTPNew", [this] { tbFTPNewClick(); });
    tbFTPDelete = act("tbFTPDelete", [this] { if (H.Delete) H.Delete(); });
    tbFTPRoot = act("tbFTPRoot", [this] { tbFTPRootClick(); });
    ElFTPFavoritesMenu = new QMenu(this);
    // Also sets the two favourites actions used just below, so it has to run before them. The
    // separator it returns is kept for FillRemoteFavoritesMenu, which passes it on at each refill.
    FavSeparator = MakeFavoritesMenu(ElFTPFavoritesMenu, mFavFTPAdd, mFavFTPConfigure);
    // The favourites editors come with their own change.
    mFavFTPAdd->setEnabled(false);
    mFavFTPConfigure->setEnabled(false);
    connect(ElFTPFavoritesMenu, &QMenu::aboutToShow, this, [this] { FillRemoteFavoritesMenu(); });
    tbFTPBack = NewUpButton(this, "tbFTPBack", ElFTPFavoritesMenu);
    TntToolBar1->addWidget(tbFTPBack);
    connect(tbFTPBack, &QToolButton::clicked, this, [this] { tbFTPBackClick(); });
    lay->addWidget(TntToolBar1);

    FTPEdit = new QLineEdit(QStringLiteral("/"), this);
    FTPEdit->setObjectName(QStringLiteral("FTPEdit"));
    lay->addWidget(FTPEdit);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("Splitter1"));
    FTPListView = new TFTPListView(this, split);
    FTPListView->setObjectName(QStringLiteral("FTPListView"));
    // The list and the path box must both exist by now, which is why the path box is created
    // before the splitter.
    BindList(FTPListView, FTPEdit);
    FTPListView->setColumnCount(5);
    FTPListView->setRootIsDecorated(false);
    FTPListView->setUniformRowHeights(true);
    FTPListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only the platform's edit key (F2 on many systems) starts a caption edit from the view.
    // Double click has to stay out of the triggers because it opens the row.
    FTPListView->setEditTriggers(QAbstractItemView::EditKeyPressed);
    FTPListView->setDragEnabled(true);
    // Qt's own sorting stays off; a click on a header section goes to ListColumnClick instead.
    // With it on, Qt would reorder rows by their displayed text, so that size "100" came before
    // "20".
    FTPListView->setSortingEnabled(false);
    FTPListView->setContextMenuPolicy(Qt::CustomContextMenu);
    const int widths[5] = {120, 100, 150, 100, 100};
    for (int i = 0; i < 5; ++i) FTPListView->setColumnWidth(i, widths[i]);
    FTPListView->header()->setSectionsClickable(true);
    FTPListView->header()->setSortIndicatorShown(false);
    connect(FTPListView->header(), &QHeaderView::sectionClicked, this, [this](int c) { FTPListViewColumnClick(c); });
    connect(FTPListView, &QTreeWidget::itemDoubleClicked, this, [this] { FTPListViewDblClick(); });
    // itemChanged is raised for any data of an item, including an icon or a value set by code.
    // Only column 0 with FFilling off is taken as a possible rename, and FTPListViewEdited then
    // compares the names.
    connect(FTPListView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* i, int c) {
        if (c == 0 && !FFilling) FTPListViewEdited(i);
    });
    MakeLogOutput(split);
    // Extra height goes to the list, while the log below it keeps its size when the panel grows.
    split->setStretchFactor(0, 1);
    split->setSizes({400, 97});
    lay->addWidget(split, 1);

    MakeProgressLabel(this);
    lay->addWidget(lblFTPProgress);

    ElContextMenu = new QMenu(this);
    ElContextMenu->setObjectName(QStringLiteral("ElContextMenu"));
    auto item = [this](const char* Name, const std::function<void()>& Run) {
        QAction* a = ElContextMenu->addAction(QString());
        a->setObjectName(QLatin1String(Name));
        connect(a, &QAction::triggered, this, Run);
        return a;
    };
    cmAttributes = item("cmAttributes", [this] { if (H.Attributes) H.Attributes(); });
    ElContextMenu->addSeparator();
    cmNewFile = item("cmNewFile", [this] { if (H.Upload) H.Upload(true); });
    cmNew = item("cmNew", [this] { if (H.NewFolderFM) H.NewFolderFM(); });
    cmEdit = item("cmEdit", [this] {
        for (QTreeWidgetItem* i : FTPListView->selectedItems())
            if (H.LoadFile) H.LoadFile(i->text(0));
    });
    cmUploadCurrent = item("cmUploadCurrent", [this] { if (H.Upload) H.Upload(false); });
    ElContextMenu->addSeparator();
    cmRefresh = item("cmRefresh", [this] { cmRefreshClick(); });
    ElContextMenu->addSeparator();
    cmRename = item("cmRename", [this] { cmRenameClick(); });
    cmDelete = item("cmDelete", [this] { if (H.Delete) H.Delete(); });
    // Opening files (Edit) and deleting come with their own changes: present and disabled until then.
    cmEdit->setEnabled(bool(H.LoadFile));
    // The toolbar's Delete is switched off again by SetButtonsEnabled(false) further down; the
    // context menu entry is not touched there and depends on the hook alone.
    for (QAction* a : {cmDelete, tbFTPDelete}) a->setEnabled(bool(H.Delete));
    cmAttributes->setEnabled(bool(H.Attributes));
    cmNew->setEnabled(bool(H.NewFolderFM));
    connect(FTPListView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& P) { ElContextMenu->popup(FTPListView->viewport()->mapToGlobal(P)); });

    // One filter object serves both widgets and tells them apart by the watched object it is
    // given.
    auto* keys = new TListKeys(this);
    FTPListView->installEventFilter(keys);
    FTPEdit->installEventFilter(keys);

    // These calls come last because they use the buttons, actions and header without null checks,
    // so every widget has to exist first.
    SetButtonsEnabled(false);
    FillProfileMenu();
    SetLanguage();
    SetCustomize();
}

// The window unregisters the panel (its hooks may outlive what they point to while the window is torn down).
TFTPForm::~TFTPForm() = default;

// Default is read as UTF-8 and serves two purposes: it is the text when there is no Text hook, and
// it is handed to the hook as its third argument.
QString TFTPForm::Txt(const char* Section, const char* Key, const char* Default) const {
    const QString d = QString::fromUtf8(Default);
    return H.Text ? H.Text(QLatin1String(Section), QLatin1String(Key), d) : d;
}

// Catches Exception and nothing else; other types, such as those of the standard library, pass
// through. The message reads "ClassName : text", and without an ErrorBox hook the error is dropped
// silently. A return inside Action leaves only the lambda, not the calling method.
void TFTPForm::Guard(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const Exception& e) {
        if (H.ErrorBox) H.ErrorBox(e.ClassName() + QStringLiteral(" : ") + e.Message());
    }
}

void TFTPForm::SetLanguage() {
    tbFTPConnect->setToolTip(Txt("FTP", "004", "Connect"));
    tbFTPDisconnect->setToolTip(Txt("FTP", "8506", "Disconnect"));
    tbFTPRoot->setToolTip(Txt("Hints", "8500", "Root"));
    tbFTPBack->setToolTip(Txt("Hints", "8501", "Back"));
    tbFTPNew->setToolTip(Txt("Hints", "8502", "New Folder"));
    tbFTPDelete->setToolTip(Txt("Hints", "028", "Delete"));
    tbFTPOptions->setToolTip(Txt("FTP", "002", "FTP Profiles"));
    tbFTPLog->setToolTip(Txt("FTP", "8507", "Log"));
    // The toolbar actions take their text from the tooltip, so this has to follow the tooltip
    // lines above.
    for (QAction* a : {tbFTPDisconnect, tbFTPOptions, tbFTPLog, tbFTPNew, tbFTPDelete, tbFTPRoot}) a->setText(a->toolTip());
    cmAttributes->setText(Txt("FTP", "8508", "Attributes and Permissions") + QStringLiteral("..."));
    cmEdit->setText(Txt("FTP", "8509", "Edit file"));
    cmNewFile->setText(Txt("FTP", "8515", "New file") + QStringLiteral("..."));
    cmNew->setText(Txt("FTP", "8510", "New folder") + QStringLiteral("..."));
    cmRefresh->setText(Txt("FTP", "8511", "Refresh"));
    cmDelete->setText(Txt("FTP", "8512", "Delete"));
    cmRename->setText(Txt("FTP", "603", "Rename"));
    cmUploadCurrent->setText(Txt("Actions", "013", "Upload current"));
    mFavFTPAdd->setText(Txt("FTP", "8513", "Add folder"));
    mFavFTPConfigure->setText(Txt("FTP", "8514", "Configure..."));
    // The labels follow the column order that ItemOf fills: name, size, type, date, permissions.
    // Only the headings are translated; the values in the type column are compared with fixed
    // English words in FTPListViewDblClick.
    FTPListView->setHeaderLabels({Txt("FTP", "623", "Name"), Txt("FTP", "8502", "Size"), Txt("FTP", "8503", "Type"),
                                  Txt("FTP", "8504", "Date"), Txt("FTP", "8505", "Permissions")});
    FTPListView->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
}

void TFTPForm::SetCustomize() {
    if (!H.Image) return;
    auto icon = [this](int i, QStyle::StandardPixmap Fallback) {
        QIcon ic = H.Image(i);
        return ic.isNull() ? style()->standardIcon(Fallback) : ic;
    };
    // Toolbar images of the window's list; the style's own where the list has none.
    tbFTPConnect->setIcon(icon(86, QStyle::SP_DriveNetIcon));
    tbFTPDisconnect->setIcon(icon(87, QStyle::SP_DialogCloseButton));
    tbFTPOptions->setIcon(icon(88, QStyle::SP_FileDialogDetailedView));
    tbFTPLog->setIcon(icon(89, QStyle::SP_FileDialogInfoView));
    tbFTPNew->setIcon(icon(90, QStyle::SP_FileDialogNewFolder));
    tbFTPDelete->setIcon(icon(91, QStyle::SP_TrashIcon));
    tbFTPRoot->setIcon(icon(92, QStyle::SP_DirHomeIcon));
    tbFTPBack->setIcon(icon(93, QStyle::SP_FileDialogToParent));
}

// Runs at each opening of the menu, so it starts from an empty one. No data folder, no profile
// file or a reader that throws all leave the menu empty and report nothing.
void TFTPForm::FillProfileMenu() {
    pmFTPConnect->clear();
    if (!H.DataFolder) return;
    // The profile store's own reader (its encodings and its list); the names in its order.
    const QString file = ProfilesFilePath(H.DataFolder());
    if (!QFileInfo::exists(file)) return;
    QStringList list;
    try {
        for (const TEntry& e : LoadProfiles(file)) list << e.Name;
    } catch (const Exception&) {
    }
    auto* group = new QActionGroup(pmFTPConnect);
    for (const QString& n : list) {
        QAction* a = pmFTPConnect->addAction(n);
        a->setCheckable(true);
        group->addAction(a);
        // The name is captured by value because the local list is gone by the time the entry is
        // clicked.
        connect(a, &QAction::triggered, this, [this, n] { Guard([this, n] { if (H.Connect) H.Connect(n); }); });
    }
}

// The folder is created first so that it exists for the favourites file. Without a DataFolder hook
// the file name stays empty and is passed on like that.
void TFTPForm::FillRemoteFavoritesMenu() {
    QString file;
    if (H.DataFolder) {
        QDir().mkpath(H.DataFolder() + QStringLiteral("/Data/Remote"));
        file = RemoteFavoritesFile(H.DataFolder(), H.ProfileName ? H.ProfileName() : QString());
    }
    RefillFavoritesMenu(ElFTPFavoritesMenu, FavSeparator, file, [this](const QString& Folder) {
        if (H.ChangeDir) H.ChangeDir(Folder);
    });
}

// IRemotePanel
void TFTPForm::SetButtonsEnabled(bool On) {
    tbFTPNew->setEnabled(On);
    // Needs both a connected state and a Delete hook, so connecting cannot enable a button that
    // would do nothing.
    tbFTPDelete->setEnabled(On && H.Delete);
    tbFTPRoot->setEnabled(On);
    tbFTPBack->setEnabled(On);
}
void TFTPForm::SetSecure(bool Secure) { tbFTPConnect->setProperty("Secure", Secure); }
void TFTPForm::SetServerLabel(const QString& Text) { tbFTPConnect->setProperty("Server", Text); }
void TFTPForm::OpenStartFolder(const QString& Folder) {
    // The first panel with a list opens the start folder for every panel.
    if (!H.Connection || !H.ChangeDir) return;
    TRemoteConnection* c = H.Connection();
    if (!c) return;
    // Every panel can receive this call, yet one change of folder is enough. With panels A (no
    // list), B and C, B opens the folder; C meets B first in the loop and returns without acting.
    for (IRemotePanel* p : c->Panels())
        if (p->HasList()) {
            if (p == this) Guard([&] { H.ChangeDir(Folder); });
            return;
        }
}

void TFTPForm::FTPEditEnter() {
    Guard([this] { if (H.ChangeDir) H.ChangeDir(FTPEdit->text()); });
}

void TFTPForm::tbFTPRootClick() {
    Guard([this] {
        if (H.CheckConnection && H.CheckConnection() && H.ChangeDir) H.ChangeDir(QStringLiteral("/"));
    });
}

// Backspace in the list calls this directly, even while the button is disabled, so the connection
// check here is what stops it when there is no connection.
void TFTPForm::tbFTPBackClick() {
    Guard([this] {
        if (H.CheckConnection && H.CheckConnection() && H.ChangeDir) H.ChangeDir(QStringLiteral(".."));
    });
}

// A refresh is a change to the folder named in the path box, so text typed there but not yet
// entered is used as well.
void TFTPForm::cmRefreshClick() {
    if (H.ChangeDir) H.ChangeDir(FTPEdit->text());
}

void TFTPForm::FTPListViewDblClick() {
    QTreeWidgetItem* cur = FTPListView->currentItem();
    if (!FTPListView->topLevelItemCount() || !cur) return;
    if (!H.CheckConnection || !H.CheckConnection()) return;
    // Both texts are copied out, so the row itself is not read once ChangeDir runs. With "/www" in
    // the path box, the row "img" of type "Folder" leads to "/www/img".
    const QString type = cur->text(2), name = cur->text(0);
    if (type == QLatin1String("Folder") || type == QLatin1String("Folder link")) {
        Guard([&] { H.ChangeDir(FTPEdit->text() + u'/' + name); });
    } else if (name == QLatin1String("..")) {
        Guard([&] { H.ChangeDir(QStringLiteral("..")); });
    } else if (H.LoadFile) {
        // Opens the whole selection, not just the row that was double-clicked or had the focus.
        for (QTreeWidgetItem* i : FTPListView->selectedItems()) H.LoadFile(i->text(0));
    }
}

// The caption holds the new name and kOldName the one before the edit. An edit that ends with the
// same text sends nothing to the server.
void TFTPForm::FTPListViewEdited(QTreeWidgetItem* Item) {
    const QString old = Item->data(0, kOldName).toString(), now = Item->text(0);
    if (now == old || old == QLatin1String("..")) return;
    // This write raises itemChanged again and re-enters this method; the names are equal by then,
    // so the nested call returns at the first test. Moving it after the server call would leave
    // the old name in place during that call.
    Item->setData(0, kOldName, now);
    if (!H.CheckConnection || !H.CheckConnection() || !H.Connection) return;
    TRemoteConnection* c = H.Connection();
    Guard([&] {
        // SFTP gets full paths, FTP bare names relative to the session's current folder. Renaming
        // a.txt to b.txt in "/www" sends "/www/a.txt" and "/www/b.txt" over SFTP, but just "a.txt"
        // and "b.txt" over FTP.
        if (c->IsSftp()) {
            const QString dir = FTPEdit->text();
            c->Sftp().RenameFile(dir + u'/' + old, dir + u'/' + now, false);
        } else {
            c->Ftp().Rename(old, now);
        }
    });
}

void TFTPForm::tbFTPNewClick() {
    Guard([this] {
        if (!H.CheckConnection || !H.CheckConnection() || !H.Connection) return;
        QString name;
        // A false answer or an empty name ends the action before anything is sent.
        if (!H.AskFolderName || !H.AskFolderName(name) || name.isEmpty()) return;
        TRemoteConnection* c = H.Connection();
        if (c->IsSftp()) c->Sftp().MakeDirectory(FTPEdit->text() + u'/' + name);
        else c->Ftp().MakeDir(name);
        // Reached only when the folder was made: an Exception from either call above jumps to
        // Guard and skips the reload.
        if (H.ChangeDir) H.ChangeDir(FTPEdit->text());
    });
}
