/*
 * Runs a two-sided file manager: a local list on the left, and on the right a stack showing either
 * a second local list (page 0) or a server's list with its folder tree (page 1). FileManagerView
 * records which list the commands act on. Most buttons, menu items and keys go through PageCheck
 * and Guard to a command method, which handles local files itself and calls the hooks in H for
 * remote work, questions and messages. Copies and archive runs let events run while they work, so
 * FTransDlg and disabled widgets hold back other commands until they end.
 */
#include "FMFormUnit.h"
#include "app/sites/ftp/RemoteListItems.h"
#include "FMOptUnit.h"
#include "FMFileOps.h"
#include "Attributes.h"
#include "CompressDlg.h"
#include "app/sites/QvSevenzip.h"

#include "app/remote/TransferDialogs.h"

#include "app/dialogs/EditFavorites.h"
#include "app/remote/engine/RemoteListing.h"
#include "common/QvIniFiles.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeDatabase>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using RemoteListItems::kImage;
using RemoteListItems::kOldName;
const QString kFC = QStringLiteral("FileCommander");

// Keys of the remote list and the path box.
class TRemoteKeys : public QObject {
public:
    // The form is the parent, so the filter is deleted with it and F stays valid for as long as
    // the filter exists.
    TRemoteKeys(TFMForm* Form) : QObject(Form), F(Form) {}
    // Returning true swallows the event, returning false hands it on to the widget. The same
    // filter sits on the remote list, its viewport and the folder tree, so each branch first asks
    // which of them the event is for.
    bool eventFilter(QObject* O, QEvent* E) override {
        // Mouse presses arrive at the viewport and not at the list. The press is passed on, so the
        // row under the mouse is still selected.
        if (E->type() == QEvent::MouseButtonPress && O == F->PublishListView->viewport()) {
            F->SetActiveFileMngPane(false);
            return false;
        }
        // Delete belongs to the list while it has the focus (the window's own Delete would edit the document).
        if (E->type() == QEvent::ShortcutOverride && O == F->PublishListView && QApplication::focusWidget() == F->PublishListView) {
            auto* k = static_cast<QKeyEvent*>(E);
            if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
                // An accepted override makes Qt deliver Delete as an ordinary key press, which the
                // code below then handles, instead of firing a shortcut of the window.
                E->accept();
                return true;
            }
        }
        if (E->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(E);
        // While a name is being edited the editor has the focus, so keys that travel up from it to
        // the list are not taken for commands.
        if (O == F->PublishListView && QApplication::focusWidget() == F->PublishListView) {
            if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
                // As the local lists do: the question first (the hook asks it).
                F->SetActiveFileMngPane(false);
                F->tbFMDeleteClick();
            } else if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) F->PublishListViewDblClick();
            else if (k->key() == Qt::Key_Backspace) F->tbPublishFTPUpClick();
            else if (k->key() == Qt::Key_Space && (k->modifiers() & Qt::ControlModifier)) F->SetActiveFileMngPane(false);
            else return false;
            return true;
        }
        // Return, Enter and Space do the same as a mouse click on the current node.
        if (O == F->TreeView1 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Space)) {
            F->TreeView1Click();
            return true;
        }
        return false;
    }
    TFMForm* F;
};

// The drags of the left list and the remote list and the drops on them.
class TFMDragDrop : public QObject {
public:
    // Item views get their mouse and drag events at the viewport, so the filter and the drop
    // permission both go there. The form owns this object.
    TFMDragDrop(TFMForm* Form) : QObject(Form), F(Form) {
        for (QWidget* v : Sources()) {
            v->installEventFilter(this);
            v->setAcceptDrops(true);
        }
    }
    bool eventFilter(QObject* O, QEvent* E) override {
        // Mouse and drag events only: the views also send events while they are being destroyed.
        switch (E->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            break;
        default:
            return false;
        }
        QObject* w = O;
        const bool remote = w == F->PublishListView->viewport();
        switch (E->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(E);
            // Any other button stores (-1, -1), which the test for a negative x in the move branch
            // turns down.
            FPress = m->button() == Qt::LeftButton ? m->position().toPoint() : QPoint(-1, -1);
            FPressOn = w;
            return false;
        }
        case QEvent::MouseButtonDblClick:
            FPressOn = nullptr;  // a double-click never becomes a drag
            return false;
        case QEvent::MouseButtonRelease:
            FPressOn = nullptr;
            return false;
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(E);
            // A drag begins only in the viewport where the left button went down and after at
            // least 5 pixels, counted as horizontal plus vertical distance: 3 to the right and 2
            // down is enough.
            if (FPressOn != w || !(m->buttons() & Qt::LeftButton) || FPress.x() < 0 ||
                (m->position().toPoint() - FPress).manhattanLength() < 5)
                return false;
            // Forgotten before the drag starts, so that later moves of the same press cannot start
            // a second one.
            FPressOn = nullptr;
            return StartDrag(remote);
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* d = static_cast<QDragMoveEvent*>(E);
            if (!F->CanDrop(remote, d->mimeData())) {
                d->ignore();
                // The event is swallowed even when refused, which keeps the view's own drop
                // handling out of it.
                return true;
            }
            // Without Ctrl a drop moves, with Ctrl it copies. The drop branch uses the same rule,
            // so the cursor shows what will happen.
            d->setDropAction((d->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction);
            d->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(E);
            // Tested again at the drop, because the connection may have ended since the drag
            // entered.
            if (!F->CanDrop(remote, d->mimeData())) return true;
            const bool ctrl = d->modifiers() & Qt::ControlModifier;
            d->setDropAction(ctrl ? Qt::CopyAction : Qt::MoveAction);
            d->accept();
            const QPoint at = d->position().toPoint();
            // Run once the drag has ended, not inside the platform's drag loop.
            QTimer::singleShot(0, F, [f = F, remote, at, ctrl] {
                if (remote) f->DropOnRemote(at, ctrl);
                else f->DropOnLeft(ctrl);
            });
            return true;
        }
        default:
            return false;
        }
    }

private:
    QList<QWidget*> Sources() const {
        return {F->LeftPane->DetailView->viewport(), F->LeftPane->IconView->viewport(), F->PublishListView->viewport()};
    }
    bool StartDrag(bool Remote) {
        if (F->RightFilePage->currentIndex() != 1) return false;  // only between the left list and the remote list
        QStringList paths;
        if (Remote) {
            const QString folder = F->FolderText();
            // The rows "." and ".." are navigation, not content; a selection of nothing else
            // leaves the list empty and starts no drag.
            for (const TRemoteRow& r : F->SelectedRows())
                if (r.Name != u".." && r.Name != u".") paths << JoinRemotePath(folder, r.Name);
        } else {
            paths = F->LeftPane->SelectedPaths();
        }
        if (paths.isEmpty()) return false;
        // The list being dragged from becomes the active one, so its selection is what the
        // commands refer to.
        F->SetActiveFileMngPane(!Remote);
        auto* drag = new QDrag(Remote ? static_cast<QObject*>(F->PublishListView) : F->LeftPane->List());
        drag->setMimeData(TFMForm::DragMimeData(Remote, paths));
        // exec returns only when the drag is over. Its result is not used, since DropOnRemote and
        // DropOnLeft start the transfer and tell it whether to move.
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        return true;
    }
    TFMForm* F;
    QPoint FPress{-1, -1};
    QObject* FPressOn = nullptr;
};

// Gives one entry per column in the form name=1 or name=0, as ColumnChanged stores them joined
// with "|". Without settings or with an empty value the list is empty.
QStringList ReadColumns(TCustomIniFile* S, const char* Key) {
    if (!S) return {};
    const QString v = S->ReadString(kFC, QLatin1String(Key), QString());
    return v.isEmpty() ? QStringList() : v.split(u'|', Qt::SkipEmptyParts);
}

}  // namespace

// The order of the steps matters: SetColors and SetLanguage touch the actions of all menus and
// bars, and ReadSettings ends in ResizePublishPage, which needs the panels, the command bar and
// the tree. So the widgets come first, then the connections, then the stored state. Settings may
// be null, which means defaults and no saving; the pointer is kept, so the object behind it must
// outlive the form.
TFMForm::TFMForm(TFMFormHooks Hooks, TCustomIniFile* Settings, QWidget* Parent)
    : QWidget(Parent), H(std::move(Hooks)), FSettings(Settings) {
    setObjectName(QStringLiteral("FMForm"));
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    // Left pane.
    TntPanel2 = new QWidget(this);
    TntPanel2->setObjectName(QStringLiteral("TntPanel2"));
    auto* ll = new QVBoxLayout(TntPanel2);
    ll->setContentsMargins(0, 0, 0, 0);
    LeftPane = new TFMLocalPane(true, TntPanel2);
    ll->addWidget(LeftPane);
    lay->addWidget(TntPanel2);

    // Command bar.
    FMCenterPanel = new QWidget(this);
    FMCenterPanel->setObjectName(QStringLiteral("FMCenterPanel"));
    auto* cl = new QVBoxLayout(FMCenterPanel);
    cl->setContentsMargins(3, 0, 3, 0);
    CenterToolBar = new QToolBar(FMCenterPanel);
    CenterToolBar->setObjectName(QStringLiteral("CenterToolBar"));
    CenterToolBar->setOrientation(Qt::Vertical);
    CenterToolBar->setIconSize(QSize(16, 16));
    cl->addWidget(CenterToolBar);
    cl->addStretch(1);
    lay->addWidget(FMCenterPanel);

    // Right side.
    RightFilePage = new QStackedWidget(this);
    RightFilePage->setObjectName(QStringLiteral("RightFilePage"));
    auto* sheet1 = new QWidget;
    sheet1->setObjectName(QStringLiteral("ElTabSheet1"));
    auto* s1l = new QVBoxLayout(sheet1);
    s1l->setContentsMargins(0, 0, 0, 0);
    RightPane = new TFMLocalPane(false, sheet1);
    s1l->addWidget(RightPane);
    // The position in the stack is the page number used throughout: this first page is 0, the
    // local list, and the one added after it is 1, the server.
    RightFilePage->addWidget(sheet1);

    auto* sheet2 = new QWidget;
    sheet2->setObjectName(QStringLiteral("ElTabSheet2"));
    auto* s2l = new QVBoxLayout(sheet2);
    s2l->setContentsMargins(0, 0, 0, 0);
    s2l->setSpacing(1);
    PublishPanelFTP = new QWidget(sheet2);
    PublishPanelFTP->setObjectName(QStringLiteral("PublishPanelFTP"));
    auto* hl = new QVBoxLayout(PublishPanelFTP);
    hl->setContentsMargins(2, 2, 2, 2);
    hl->setSpacing(2);
    auto* top = new QHBoxLayout;
    FTPSecurityImage = new QLabel(PublishPanelFTP);
    FTPSecurityImage->setObjectName(QStringLiteral("FTPSecurityImage"));
    FTPImage = new QLabel(PublishPanelFTP);
    FTPImage->setObjectName(QStringLiteral("FTPImage"));
    lblFMFTPServer = new QLabel(PublishPanelFTP);
    lblFMFTPServer->setObjectName(QStringLiteral("lblFMFTPServer"));
    FTPSecurityImage->hide();
    FTPImage->hide();
    top->addWidget(FTPSecurityImage);
    top->addWidget(FTPImage);
    top->addWidget(lblFMFTPServer, 1);
    RzToolbar3 = new QToolBar(PublishPanelFTP);
    RzToolbar3->setObjectName(QStringLiteral("RzToolbar3"));
    RzToolbar3->setIconSize(QSize(16, 16));
    tbPublishTree = RzToolbar3->addAction(QString());
    tbPublishTree->setObjectName(QStringLiteral("tbPublishTree"));
    tbPublishTree->setCheckable(true);
    ElFTPFavoritesMenu = new QMenu(this);
    FTPFavSeparator = MakeFavoritesMenu(ElFTPFavoritesMenu, mFavFTPAdd, mFavFTPConfigure);
    connect(mFavFTPAdd, &QAction::triggered, this, [this] { mFavFTPAddClick(); });
    connect(mFavFTPConfigure, &QAction::triggered, this, [this] { mFavFTPConfigureClick(); });
    tbPublishFTPUp = NewUpButton(PublishPanelFTP, "tbPublishFTPUp", ElFTPFavoritesMenu);
    RzToolbar3->addWidget(tbPublishFTPUp);
    top->addWidget(RzToolbar3);
    hl->addLayout(top);
    PublishPanel = new QLineEdit(QStringLiteral("/"), PublishPanelFTP);
    PublishPanel->setObjectName(QStringLiteral("PublishPanel"));
    hl->addWidget(PublishPanel);
    s2l->addWidget(PublishPanelFTP);

    auto* vsplit = new QSplitter(Qt::Vertical, sheet2);
    RemoteSplitter = new QSplitter(Qt::Horizontal, vsplit);
    RemoteSplitter->setObjectName(QStringLiteral("RemoteSplitter"));
    TreeView1 = new QTreeWidget(RemoteSplitter);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setExpandsOnDoubleClick(false);
    PublishListView = new QTreeWidget(RemoteSplitter);
    PublishListView->setObjectName(QStringLiteral("PublishListView"));
    BindList(PublishListView, PublishPanel);
    PublishListView->setColumnCount(5);
    PublishListView->setRootIsDecorated(false);
    PublishListView->setUniformRowHeights(true);
    PublishListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The edit key or a click on a selected row opens the name editor; the finished edit reaches
    // PublishListViewEdited through itemChanged.
    PublishListView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Qt's own sorting stays off, as clicks on the header go to PublishListViewColumnClick.
    PublishListView->setSortingEnabled(false);
    PublishListView->setContextMenuPolicy(Qt::CustomContextMenu);
    PublishListView->setTextElideMode(Qt::ElideRight);
    const int widths[5] = {150, 100, 150, 150, 100};
    for (int i = 0; i < 5; ++i) PublishListView->setColumnWidth(i, widths[i]);
    RemoteSplitter->setStretchFactor(1, 1);
    RemoteSplitter->setSizes({160, 400});
    MakeLogOutput(vsplit);
    vsplit->setStretchFactor(0, 1);
    vsplit->setSizes({400, 90});
    s2l->addWidget(vsplit, 1);
    InfoPanel3 = new QLabel(sheet2);
    InfoPanel3->setObjectName(QStringLiteral("InfoPanel3"));
    MakeProgressLabel(sheet2);
    auto* status = new QHBoxLayout;
    status->addWidget(InfoPanel3, 1);
    status->addWidget(lblFTPProgress);
    s2l->addLayout(status);
    RightFilePage->addWidget(sheet2);
    lay->addWidget(RightFilePage, 1);

    // The command bar's buttons and the command menu.
    auto tool = [this](const char* Name, const std::function<void()>& Run) {
        QAction* a = CenterToolBar->addAction(QString());
        a->setObjectName(QLatin1String(Name));
        connect(a, &QAction::triggered, this, [this, Run] { Run(); });
        return a;
    };
    ElContextMenu = new QMenu(this);
    ElContextMenu->setObjectName(QStringLiteral("ElContextMenu"));
    // The property marks a command that is not live. ElContextMenuPopup looks at it before
    // enabling anything, so a marked item stays grey even when a connection exists.
    auto later = [](QAction* A) {
        // Its operation comes with a later change.
        A->setEnabled(false);
        A->setProperty("Later", true);
    };
    fmtMenu = tool("fmtMenu", [this] {
        QWidget* b = CenterToolBar->widgetForAction(fmtMenu);
        // The item states are worked out first, because popup shows the menu at once. It opens
        // just right of the button, or at the mouse when the button has no widget.
        ElContextMenuPopup(false);
        ElContextMenu->popup(b ? b->mapToGlobal(QPoint(b->width() + 1, 0)) : QCursor::pos());
    });
    // The check comes first in the condition, so nothing runs while the page is hidden, and a hook
    // that was not supplied makes the command do nothing.
    fmtConnect = tool("fmtConnect", [this] { if (PageCheck() && H.Connect) Guard(H.Connect); });
    fmtDisconnect = tool("fmtDisconnect", [this] { if (PageCheck() && H.Disconnect) Guard(H.Disconnect); });
    fmtCopy = tool("fmtCopy", [this] { if (PageCheck()) Guard([this] { tbFMCopyClick(); }); });
    fmtMove = tool("fmtMove", [this] { if (PageCheck()) Guard([this] { tbFMMoveClick(); }); });
    fmtDownload = tool("fmtDownload", [this] { if (PageCheck() && H.Download) Guard([this] { H.Download(false); }); });
    fmtUpload = tool("fmtUpload", [this] { if (PageCheck() && H.Upload) Guard(H.Upload); });
    fmtDelete = tool("fmtDelete", [this] { if (PageCheck()) Guard([this] { tbFMDeleteClick(); }); });
    fmtCompress = tool("fmtCompress", [this] { if (PageCheck()) Guard([this] { tbFMZipClick(); }); });
    fmtUncompress = tool("fmtUncompress", [this] { if (PageCheck()) Guard([this] { tbFMUnZipClick(); }); });
    fmtSync = tool("fmtSync", [this] { cmSyncClick(); });
    fmtProfiles = tool("fmtProfiles", [this] { if (H.Profiles) Guard(H.Profiles); });
    fmtLog = tool("fmtLog", [this] { if (PageCheck() && H.ShowLog) H.ShowLog(); });
    fmtOptions = tool("fmtOptions", [this] { FMSettings(); });
    later(fmtSync);

    auto item = [this](const char* Name, const std::function<void()>& Run) {
        QAction* a = ElContextMenu->addAction(QString());
        a->setObjectName(QLatin1String(Name));
        connect(a, &QAction::triggered, this, [this, Run] { Run(); });
        return a;
    };
    cmAttributes = item("cmAttributes", [this] { if (PageCheck()) Guard([this] { cmAttributesClick(); }); });
    ElContextMenu->addSeparator();
    cmNew = item("cmNew", [this] { if (PageCheck()) Guard([this] { tbFMNewClick(); }); });
    cmEdit = item("cmEdit", [this] { if (PageCheck()) Guard([this] { tbFMEditClick(); }); });
    cmCopy = item("cmCopy", [this] { if (PageCheck()) Guard([this] { tbFMCopyClick(); }); });
    cmMove = item("cmMove", [this] { if (PageCheck()) Guard([this] { tbFMMoveClick(); }); });
    cmRefresh = item("cmRefresh", [this] {
        if (!PageCheck()) return;
        // The left list is refreshed only while it has the focus; with page 0 showing, the right
        // one is refreshed in any case. The remote list is read again by changing into the folder
        // it already shows.
        if (LeftPane->ListHasFocus()) LeftPane->Refresh();
        if (RightFilePage->currentIndex() == 0) RightPane->Refresh();
        else if (PublishListView->hasFocus() && H.ChangeDir) Guard([this] { H.ChangeDir(PublishPanel->text()); });
    });
    cmDelete = item("cmDelete", [this] { if (PageCheck()) Guard([this] { tbFMDeleteClick(); }); });
    ElContextMenu->addSeparator();
    cmDuplicate = item("cmDuplicate", [this] { if (PageCheck()) Guard([this] { cmDuplicateClick(); }); });
    ElContextMenu->addSeparator();
    cmZip = item("cmZip", [this] { if (PageCheck()) Guard([this] { tbFMZipClick(); }); });
    cmUnzip = item("cmUnzip", [this] { if (PageCheck()) Guard([this] { tbFMUnZipClick(); }); });
    ElContextMenu->addSeparator();
    cmConnect = item("cmConnect", [this] { if (PageCheck() && H.Connect) Guard(H.Connect); });
    cmDisconnect = item("cmDisconnect", [this] { if (PageCheck() && H.Disconnect) Guard(H.Disconnect); });
    cmSync = item("cmSync", [this] { cmSyncClick(); });
    cmLog = item("cmLog", [this] { if (PageCheck() && H.ShowLog) H.ShowLog(); });
    later(cmSync);
    connect(PublishListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& P) {
        // True stands for the remote list: its selection and the connection then decide which
        // items are enabled.
        ElContextMenuPopup(true);
        ElContextMenu->popup(PublishListView->viewport()->mapToGlobal(P));
    });
    for (TFMLocalPane* p : {LeftPane, RightPane}) {
        p->List()->setContextMenuPolicy(Qt::CustomContextMenu);
        // A pane has two views and either may be the one on screen, so both get the menu. The pane
        // becomes active before the menu opens, as the commands act on the active pane.
        for (QWidget* v : {static_cast<QWidget*>(p->DetailView), static_cast<QWidget*>(p->IconView)}) {
            v->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(v, &QWidget::customContextMenuRequested, this, [this, p, v](const QPoint& P) {
                SetActiveFileMngPane(p == LeftPane);
                ElContextMenuPopup(false);
                ElContextMenu->popup(v->mapToGlobal(P));
            });
        }
    }

    // View styles.
    ElViewsMenu = new QMenu(this);
    ElViewsMenu->setObjectName(QStringLiteral("ElViewsMenu"));
    // Style is the pane's own number, 0 for thumbnails to 4 for details. ElViewsMenuPopup lists
    // the actions in the same order to set the check mark.
    auto view = [this](const char* Name, int Style) {
        QAction* a = ElViewsMenu->addAction(QString());
        a->setObjectName(QLatin1String(Name));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, Style] { SetViewOfActive(Style); });
        return a;
    };
    fmvThumbNails = view("fmvThumbNails", 0);
    fmvIcons = view("fmvIcons", 1);
    fmvSmallIcons = view("fmvSmallIcons", 2);
    fmvList = view("fmvList", 3);
    fmvDetailed = view("fmvDetailed", 4);
    ElViewsMenu->addSeparator();
    fmvShowHidden = ElViewsMenu->addAction(QString());
    fmvShowHidden->setObjectName(QStringLiteral("fmvShowHidden"));
    fmvShowHidden->setCheckable(true);
    connect(fmvShowHidden, &QAction::triggered, this, [this] { ShowHiddenClick(); });
    // One menu serves both panes, so the check mark is set anew at each opening from the pane that
    // is active then.
    connect(ElViewsMenu, &QMenu::aboutToShow, this, [this] { ElViewsMenuPopup(); });

    // Local favourites.
    ElFavoritesMenu = new QMenu(this);
    ElFavoritesMenu->setObjectName(QStringLiteral("ElFavoritesMenu"));
    FavSeparator = ElFavoritesMenu->addSeparator();
    mFavAdd = ElFavoritesMenu->addAction(QString());
    mFavAdd->setObjectName(QStringLiteral("mFavAdd"));
    connect(mFavAdd, &QAction::triggered, this, [this] { mFavAddClick(); });
    mFavConfigure = ElFavoritesMenu->addAction(QString());
    mFavConfigure->setObjectName(QStringLiteral("mFavConfigure"));
    connect(mFavConfigure, &QAction::triggered, this, [this] { mFavConfigureClick(); });
    connect(ElFavoritesMenu, &QMenu::aboutToShow, this, [this] { FillFavoritesMenu(); });
    // Opening this menu makes the server list active, and its entries are read again each time,
    // because the favourites file depends on the profile.
    connect(ElFTPFavoritesMenu, &QMenu::aboutToShow, this, [this] {
        SetActiveFileMngPane(false);
        FillRemoteFavoritesMenu();
    });

    for (TFMLocalPane* p : {LeftPane, RightPane}) {
        const bool left = p == LeftPane;
        p->Text = [this](const char* S, const char* K, const char* D) { return Txt(S, K, D); };
        // Focus in a local pane sets the active side. On the right the page on show decides
        // between the local list and the server.
        p->OnActivated = [this, left] {
            if (left) FileManagerView = TFileManagerView::fmLeft;
            else FileManagerView = RightFilePage->currentIndex() == 1 ? TFileManagerView::fmFTP : TFileManagerView::fmRight;
        };
        // The path handed over is not needed: once the pane is active, tbFMEditClick takes the
        // file from its selection.
        p->OnOpenFile = [this, p](const QString&) {
            SetActiveFileMngPane(p == LeftPane);
            if (PageCheck()) tbFMEditClick();
        };
        p->OnSelectFile = [this](const QString& Path) { if (H.ActiveShellFile) H.ActiveShellFile(Path); };
        p->OnColumnChanged = [this, left](int C, bool Shown) { ColumnChanged(left, C, Shown); };
        p->OnError = [this](const QString& T) { if (H.ErrorBox) H.ErrorBox(T); };
        // An empty list tells FMLocalDelete to take the selection, and false makes it ask first.
        p->OnDeleteKey = [this, p] { if (PageCheck()) FMLocalDelete(p, {}, false); };
        p->RzToolButtonView->setMenu(ElViewsMenu);
        p->RzToolButtonView->setPopupMode(QToolButton::InstantPopup);
        p->RzToolButtonFavorites->setMenu(ElFavoritesMenu);
        p->RzToolButtonFavorites->setPopupMode(QToolButton::InstantPopup);
        // The view and favourites menus are shared by both panes, so the pane whose button is
        // pressed has to become the active one.
        connect(p->RzToolButtonView, &QToolButton::pressed, this, [this, left] { SetActiveFileMngPane(left); });
        connect(p->RzToolButtonFavorites, &QToolButton::pressed, this, [this, left] { SetActiveFileMngPane(left); });
        connect(p->ShellCombo, &QComboBox::activated, this, [this, left] { FileManagerView = left ? TFileManagerView::fmLeft : TFileManagerView::fmRight; });
    }

    // Remote page.
    connect(PublishListView->header(), &QHeaderView::sectionClicked, this, [this](int c) { PublishListViewColumnClick(c); });
    connect(PublishListView, &QTreeWidget::itemDoubleClicked, this, [this] { PublishListViewDblClick(); });
    // Rows filled in or put back by code raise itemChanged too. FFilling marks those changes, so
    // only an edit of the name column by the user is treated as a rename.
    connect(PublishListView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* i, int c) {
        if (c == 0 && !FFilling) PublishListViewEdited(i);
    });
    connect(PublishListView, &QTreeWidget::itemSelectionChanged, this, [this] { RemoteListChanged(); });
    connect(PublishPanel, &QLineEdit::returnPressed, this, [this] {
        Guard([this] { if (H.ChangeDir) H.ChangeDir(PublishPanel->text()); });
    });
    connect(tbPublishTree, &QAction::triggered, this, [this] { tbPublishTreeClick(); });
    connect(tbPublishFTPUp, &QToolButton::clicked, this, [this] { tbPublishFTPUpClick(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1Click(); });
    // The view does not expand on a double click by itself, as that was switched off above; this
    // does it without listing anything.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* I) {
        if (I) I->setExpanded(!I->isExpanded());
    });
    // One filter object serves all three widgets; it tells them apart by the object each event is
    // for.
    auto* keys = new TRemoteKeys(this);
    PublishListView->installEventFilter(keys);
    PublishListView->viewport()->installEventFilter(keys);
    TreeView1->installEventFilter(keys);
    new TFMDragDrop(this);

    // Creation: the sort states, hidden files, the column records, colours and texts.
    const bool hidden = FSettings ? FSettings->ReadBool(kFC, QStringLiteral("ShowHidden"), true) : true;
    fmvShowHidden->setChecked(hidden);
    LeftPane->SetShowHidden(hidden);
    RightPane->SetShowHidden(hidden);
    FColumnStrings = ReadColumns(FSettings, "ColumnsLeft");
    FColumnStringsRight = ReadColumns(FSettings, "ColumnsRight");
    LeftPane->ApplyColumns(FColumnStrings);
    RightPane->ApplyColumns(FColumnStringsRight);
    SetColors();
    SetLanguage();

    // Showing: page 0, the tree switch, the stored folders and view styles, the settings.
    RightFilePage->setCurrentIndex(0);
    SetToolbarButtons();
    const bool tree = FSettings ? FSettings->ReadBool(kFC, QStringLiteral("DirTree"), true) : true;
    tbPublishTree->setChecked(tree);
    TreeView1->setVisible(tree);
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The home folder steps in where the desktop folder does not exist.
    const QString start = QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
    for (auto [pane, key] : {std::pair{LeftPane, "ExplPathLeft"}, std::pair{RightPane, "ExplPathRight"}}) {
        const QString stored = FSettings ? FSettings->ReadString(QStringLiteral("Window"), QLatin1String(key), desktop) : desktop;
        // A stored path equal to the desktop is not tried itself but replaced by the start folder,
        // which is the home folder when the desktop is missing. Any other stored folder that can
        // no longer be opened ends there too.
        if (stored == desktop || !pane->SetFolder(stored)) pane->SetFolder(start);
    }
    SetViewStyleLeft(FSettings ? FSettings->ReadInteger(QStringLiteral("Customize"), QStringLiteral("FMLeftViewStyle"), 4) : 4);
    SetViewStyleRight(FSettings ? FSettings->ReadInteger(QStringLiteral("Customize"), QStringLiteral("FMRightViewStyle"), 4) : 4);
    ReadSettings();
    RemoteListChanged();
    // Synchronisation is live once the program hands its dialog over.
    if (H.Sync)
        for (QAction* a : {fmtSync, cmSync}) {
            // Takes back the mark set during the build-up. From then on ElContextMenuPopup enables
            // cmSync according to the connection.
            a->setProperty("Later", false);
            a->setEnabled(true);
        }
}

TFMForm::~TFMForm() = default;

// Section and key choose the translated text. Without a Text hook the English default is used, so
// the form also works on its own.
QString TFMForm::Txt(const char* Section, const char* Key, const char* Default) const {
    const QString d = QString::fromUtf8(Default);
    return H.Text ? H.Text(QLatin1String(Section), QLatin1String(Key), d) : d;
}

// An index the window's list cannot serve gives an empty icon, which is replaced by the style's
// standard one, so a button does not end up without a picture.
QIcon TFMForm::Img(int Index, int Fallback) const {
    QIcon i = H.Image ? H.Image(Index) : QIcon();
    return i.isNull() ? style()->standardIcon(QStyle::StandardPixmap(Fallback)) : i;
}

// Runs a command and turns an Exception into a message box; other exception types pass through.
// The command breaks off where it throws, so whatever must be undone belongs in a destructor, as
// TArchiveRun does it.
void TFMForm::Guard(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const Exception& e) {
        if (H.ErrorBox) H.ErrorBox(e.ClassName() + QStringLiteral(" : ") + e.Message());
    }
}

// Without a hook the page counts as shown.
bool TFMForm::PageCheck() const { return !H.PageShown || H.PageShown(); }

// Sets texts only and can be called at any time; ElContextMenuPopup calls it at each opening, so a
// changed language shows there without a restart. Actions that share a text copy it from each
// other, which makes the order of the lines matter: the source is set before its copies.
void TFMForm::SetLanguage() {
    tbPublishFTPUp->setToolTip(Txt("Hints", "029", "Parent folder"));
    tbPublishTree->setToolTip(Txt("Hints", "018", "Show folder tree"));
    tbPublishTree->setText(tbPublishTree->toolTip());
    PublishListView->setHeaderLabels({Txt("FTP", "623", "Name"), Txt("FTP", "624", "Size"), Txt("FTP", "625", "Type"),
                                      Txt("FTP", "626", "Date"), Txt("FTP", "627", "Permissions")});
    PublishListView->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    mFavAdd->setText(Txt("FTP", "620", "Add folder"));
    mFavFTPAdd->setText(mFavAdd->text());
    mFavConfigure->setText(Txt("FTP", "621", "Configure..."));
    mFavFTPConfigure->setText(mFavConfigure->text());
    fmtMenu->setToolTip(Txt("Hints", "073", "Menu"));
    cmAttributes->setText(Txt("FTP", "122", "Attributes and Permissions..."));
    cmDuplicate->setText(Txt("FTP", "123", "Duplicate file"));
    cmConnect->setText(Txt("FTP", "004", "Connect"));
    fmtConnect->setToolTip(cmConnect->text());
    cmDisconnect->setText(Txt("FTP", "221", "Disconnect"));
    fmtDisconnect->setToolTip(cmDisconnect->text());
    cmEdit->setText(Txt("FTP", "451", "Edit file"));
    cmNew->setText(Txt("FTP", "452", "New folder"));
    cmCopy->setText(Txt("FTP", "453", "Copy files"));
    fmtCopy->setToolTip(cmCopy->text());
    // Named by their direction (the remote list is on the right): each takes the selection of the list it names.
    fmtDownload->setToolTip(QStringLiteral("\u2190 ") + Txt("FTP", "241", "Download"));
    fmtUpload->setToolTip(Txt("FTP", "240", "Upload") + QStringLiteral(" \u2192"));
    cmMove->setText(Txt("FTP", "454", "Move files"));
    fmtMove->setToolTip(cmMove->text());
    cmRefresh->setText(Txt("FTP", "467", "Refresh"));
    cmDelete->setText(Txt("FTP", "455", "Delete"));
    fmtDelete->setToolTip(cmDelete->text());
    cmZip->setText(Txt("FTP", "456", "Zip"));
    fmtCompress->setToolTip(cmZip->text());
    cmUnzip->setText(Txt("FTP", "457", "Unzip"));
    fmtUncompress->setToolTip(cmUnzip->text());
    cmSync->setText(Txt("FTP", "458", "Syncronize"));
    fmtSync->setToolTip(cmSync->text());
    cmLog->setText(Txt("FTP", "459", "View log"));
    fmtLog->setToolTip(cmLog->text());
    fmtOptions->setToolTip(Txt("Options", "000", "Options"));
    fmtProfiles->setToolTip(Txt("FTP", "002", "FTP Profiles"));
    fmvSmallIcons->setText(Txt("FTP", "061", "Small icons"));
    fmvIcons->setText(Txt("FTP", "062", "Icons"));
    fmvList->setText(Txt("FTP", "065", "List"));
    fmvDetailed->setText(Txt("FTP", "066", "Detailed"));
    fmvThumbNails->setText(Txt("FTP", "068", "Thumbnails"));
    fmvShowHidden->setText(Txt("FTP", "644", "Show hidden"));
    // Takes the text of each button from its tool tip, so this has to stay after all tool tips of
    // the bar are set.
    for (QAction* a : CenterToolBar->actions()) a->setText(a->toolTip());
    for (TFMLocalPane* p : {LeftPane, RightPane}) {
        p->RzToolButtonUp->setToolTip(tbPublishFTPUp->toolTip());
        p->RzToolButtonView->setToolTip(Txt("FTP", "21006", "View"));
        p->RzToolButtonFavorites->setToolTip(Txt("FTP", "21007", "Favorites"));
    }
}

void TFMForm::SetColors() {
    // Toolbar images of the window's list; the style's own where the list has none.
    fmtMenu->setIcon(QIcon::fromTheme(QStringLiteral("open-menu"), style()->standardIcon(QStyle::SP_TitleBarUnshadeButton)));
    fmtConnect->setIcon(Img(95, QStyle::SP_DriveNetIcon));
    fmtDisconnect->setIcon(Img(96, QStyle::SP_DialogCloseButton));
    fmtCopy->setIcon(Img(12, QStyle::SP_FileDialogNewFolder));
    fmtMove->setIcon(Img(103, QStyle::SP_ArrowRight));
    // Arrows, whatever the image list holds: down into the left list, up to the server on the right.
    fmtDownload->setIcon(QIcon::fromTheme(QStringLiteral("go-previous"), style()->standardIcon(QStyle::SP_ArrowLeft)));
    fmtUpload->setIcon(QIcon::fromTheme(QStringLiteral("go-next"), style()->standardIcon(QStyle::SP_ArrowRight)));
    fmtDelete->setIcon(Img(14, QStyle::SP_TrashIcon));
    fmtCompress->setIcon(Img(105, QStyle::SP_DriveFDIcon));
    fmtUncompress->setIcon(Img(106, QStyle::SP_DriveCDIcon));
    fmtSync->setIcon(Img(73, QStyle::SP_BrowserReload));
    fmtProfiles->setIcon(Img(108, QStyle::SP_FileDialogDetailedView));
    fmtLog->setIcon(Img(21, QStyle::SP_FileDialogInfoView));
    fmtOptions->setIcon(Img(75, QStyle::SP_FileDialogListView));
    mFavAdd->setIcon(Img(112, QStyle::SP_FileDialogNewFolder));
    // Copied from the local action, which therefore gets its icon first.
    mFavFTPAdd->setIcon(mFavAdd->icon());
    mFavConfigure->setIcon(Img(75, QStyle::SP_FileDialogListView));
    mFavFTPConfigure->setIcon(mFavConfigure->icon());
    tbPublishTree->setIcon(Img(94, QStyle::SP_DirOpenIcon));
    tbPublishFTPUp->setIcon(Img(191, QStyle::SP_FileDialogToParent));
    for (TFMLocalPane* p : {LeftPane, RightPane}) {
        p->RzToolButtonUp->setIcon(Img(191, QStyle::SP_FileDialogToParent));
        p->RzToolButtonView->setIcon(Img(104, QStyle::SP_FileDialogListView));
        p->RzToolButtonFavorites->setIcon(Img(3, QStyle::SP_DirLinkIcon));
    }
    FTPSecurityImage->setPixmap(Img(110, QStyle::SP_VistaShield).pixmap(16, 16));
    FTPImage->setPixmap(Img(111, QStyle::SP_DriveNetIcon).pixmap(16, 16));
}

// Applies the stored settings to both local panes, the remote list and the tree, at creation and
// after the options dialog was accepted. The unnamed parameter has no effect. Each value is read
// with a default, so missing entries do no harm.
void TFMForm::ReadSettings(bool) {
    if (!FSettings) return;
    TCustomIniFile& s = *FSettings;
    // Column widths of both lists.
    for (auto [pane, prefix] : {std::pair{LeftPane, "LColW"}, std::pair{RightPane, "RColW"}})
        for (int c = 0; c < 4; ++c)
            pane->SetColumnWidth(c, s.ReadInteger(kFC, QLatin1String(prefix) + QString::number(c + 1), pane->ColumnWidth(c)));
    const QFont gui = H.GuiFont ? H.GuiFont() : QApplication::font();
    // While the Gui switch is on, the interface font is returned and the other four keys are not
    // read. A font sized in pixels reports a point size of -1, in which case 9 is the default
    // size.
    auto fontOf = [&](const char* Gui, const char* Name, const char* Size, const char* Bold, const char* Italic) {
        if (s.ReadBool(kFC, QLatin1String(Gui), true)) return gui;
        QFont f(s.ReadString(kFC, QLatin1String(Name), gui.family()),
                s.ReadInteger(kFC, QLatin1String(Size), gui.pointSize() > 0 ? gui.pointSize() : 9));
        f.setBold(s.ReadBool(kFC, QLatin1String(Bold), false));
        f.setItalic(s.ReadBool(kFC, QLatin1String(Italic), false));
        return f;
    };
    // The local lists' font: the interface font, the system's, or the chosen one.
    QFont list;
    // The first switch that is on wins: the interface font before the system font before the
    // chosen one. The call to fontOf can use the same GUIFont key, as that is known to be off by
    // then.
    if (s.ReadBool(kFC, QStringLiteral("GUIFont"), true)) list = gui;
    else if (s.ReadBool(kFC, QStringLiteral("SystemFont"), false)) list = QApplication::font();
    else list = fontOf("GUIFont", "FileListFont", "FileListFontSize", "FileListFontBold", "FileListFontItalic");
    LeftPane->SetListFont(list);
    RightPane->SetListFont(list);
    FShowFoldersFirst = s.ReadBool(kFC, QStringLiteral("AlwaysListFoldersFirst"), false);
    const bool auto_ = s.ReadBool(kFC, QStringLiteral("AutoRefreshList"), true);
    const bool hidden = s.ReadBool(kFC, QStringLiteral("ShowHidden"), true);
    const bool hints = s.ReadBool(kFC, QStringLiteral("ShowHints"), false);
    for (TFMLocalPane* p : {LeftPane, RightPane}) {
        // The pane settings are set for left and right alike; unlike the columns and view styles
        // they have no value of their own per side.
        p->SetFoldersFirst(FShowFoldersFirst);
        p->SetAutoRefresh(auto_);
        p->SetShowHidden(hidden);
        p->SetShowHints(hints);
    }
    fmvShowHidden->setChecked(hidden);
    PublishListView->setFont(fontOf("GUIFTPListFont", "FTPListFont", "FTPListFontSize", "FTPListFontBold", "FTPListFontItalic"));
    TreeView1->setFont(fontOf("GUIFTPTreeFont", "FTPTreeFont", "FTPTreeFontSize", "FTPTreeFontBold", "FTPTreeFontItalic"));
    // Works on a copy of the widget's palette and changes only background and text, so the
    // selection colours stay those of the style.
    auto paint = [&](QWidget* W, const char* Bk, const char* Tx) {
        QPalette p = W->palette();
        p.setColor(QPalette::Base, ColorToQColor(TColor(s.ReadInteger(kFC, QLatin1String(Bk), 16777215)), clWhite));
        p.setColor(QPalette::Text, ColorToQColor(TColor(s.ReadInteger(kFC, QLatin1String(Tx), 0)), clBlack));
        W->setPalette(p);
    };
    paint(PublishListView, "FTPListBkColor", "FTPListTextColor");
    paint(TreeView1, "TreeBkColor", "TreeTextColor");
    // Icons follow the setting at the next listing.
    PublishListView->setProperty("SysIcons", s.ReadBool(kFC, QStringLiteral("FTPSysIcons"), true));
    // The bar gets a fixed width before ResizePublishPage runs, which subtracts this width from
    // the space the two sides share.
    FMCenterPanel->setFixedWidth(CenterToolBar->sizeHint().width() + 6);
    ResizePublishPage();
}

// Stores what the user changes by handling the lists: view styles, folders and column widths.
// Switches such as hidden files, the tree and the visible columns are written where they are
// changed.
void TFMForm::SaveOptions() {
    if (!FSettings) return;
    TCustomIniFile& s = *FSettings;
    s.WriteInteger(QStringLiteral("Customize"), QStringLiteral("FMLeftViewStyle"), LeftPane->ViewStyle());
    s.WriteInteger(QStringLiteral("Customize"), QStringLiteral("FMRightViewStyle"), RightPane->ViewStyle());
    s.WriteString(QStringLiteral("Window"), QStringLiteral("ExplPathLeft"), LeftPane->Folder());
    s.WriteString(QStringLiteral("Window"), QStringLiteral("ExplPathRight"), RightPane->Folder());
    // Hidden columns are left out, so the width they had when last shown stays stored. The keys
    // count from 1 while the panes count from 0: column 0 on the left is LColW1.
    for (auto [pane, prefix] : {std::pair{LeftPane, "LColW"}, std::pair{RightPane, "RColW"}})
        for (int c = 0; c < 4; ++c)
            if (pane->ColumnShown(c))
                s.WriteInteger(kFC, QLatin1String(prefix) + QString::number(c + 1), pane->ColumnWidth(c));
}

void TFMForm::FMSettings() {
    if (!FSettings) return;
    // Saved before the dialog opens, because ReadSettings reads the column widths back afterwards;
    // widths dragged since the last save would otherwise jump back.
    SaveOptions();
    TFMSettingsDlg dlg(*FSettings, H.GuiFont ? H.GuiFont() : QApplication::font(), H.Text, window());
    const int r = H.RunDialog ? H.RunDialog(dlg) : dlg.exec();
    if (r == QDialog::Accepted) ReadSettings();
}

// Keeps the record of one pane in step with its columns and writes it at once. An entry for the
// column is replaced, otherwise a new one is added: hiding a column leaves its name with "=0" in
// the list. Column must be a valid index into kFMColumnNames.
void TFMForm::ColumnChanged(bool Left, int Column, bool Shown) {
    QStringList& rec = Left ? FColumnStrings : FColumnStringsRight;
    const QString name = QLatin1String(kFMColumnNames[Column]);
    bool found = false;
    for (QString& e : rec)
        if (e.section(u'=', 0, 0) == name) {
            e = name + u'=' + (Shown ? u'1' : u'0');
            found = true;
        }
    if (!found) rec << name + u'=' + (Shown ? u'1' : u'0');
    if (FSettings) FSettings->WriteString(kFC, Left ? QStringLiteral("ColumnsLeft") : QStringLiteral("ColumnsRight"), rec.join(u'|'));
}

int TFMForm::ViewStyleLeft() const { return LeftPane->ViewStyle(); }
int TFMForm::ViewStyleRight() const { return RightPane->ViewStyle(); }
void TFMForm::SetViewStyleLeft(int Style) { LeftPane->SetViewStyle(Style); }
void TFMForm::SetViewStyleRight(int Style) { RightPane->SetViewStyle(Style); }

// Anything but fmLeft gives the right pane, also fmFTP, when that pane is covered by the server
// page. Commands that have a remote form, such as tbFMEditClick and tbFMDeleteClick, therefore
// test for fmFTP before they come here.
TFMLocalPane* TFMForm::ActiveLocalPane() const {
    return FileManagerView == TFileManagerView::fmLeft ? LeftPane : RightPane;
}

void TFMForm::SetViewOfActive(int Style) {
    if (FileManagerView == TFileManagerView::fmLeft) SetViewStyleLeft(Style);
    else SetViewStyleRight(Style);
    // Written at once, not only when the form closes. This stores the folders and column widths as
    // well.
    SaveOptions();
}

void TFMForm::ElViewsMenuPopup() {
    const TFMLocalPane* p = FileManagerView == TFileManagerView::fmLeft ? LeftPane : RightPane;
    const int st = p->ViewStyle();
    const QList<QAction*> items{fmvThumbNails, fmvIcons, fmvSmallIcons, fmvList, fmvDetailed};
    // Exactly one item is checked. A style outside 0 to 3 is shown as Detailed: 2 checks the small
    // icons, 4 or 7 the last item.
    for (int i = 0; i < 5; ++i) items[i]->setChecked(st >= 0 && st <= 3 ? i == st : i == 4);
}

void TFMForm::ShowHiddenClick() {
    const bool on = fmvShowHidden->isChecked();
    LeftPane->SetShowHidden(on);
    RightPane->SetShowHidden(on);
    if (FSettings) FSettings->WriteBool(kFC, QStringLiteral("ShowHidden"), on);
}

// Makes one side the target of the commands and gives its list the focus. While the page is hidden
// it does nothing, so the focus is not pulled away from another page. The right side is the server
// list or the local list, depending on the page on show.
void TFMForm::SetActiveFileMngPane(bool bLeft) {
    if (!PageCheck()) return;
    if (bLeft) {
        FileManagerView = TFileManagerView::fmLeft;
        LeftPane->FocusList();
        // Exactly one of the two transfer buttons carries Active: upload for the left list,
        // download for the right side.
        fmtUpload->setProperty("Active", true);
        fmtDownload->setProperty("Active", false);
    } else {
        if (RightFilePage->currentIndex() == 1) {
            FileManagerView = TFileManagerView::fmFTP;
            PublishListView->setFocus(Qt::OtherFocusReason);
        } else {
            FileManagerView = TFileManagerView::fmRight;
            RightPane->FocusList();
        }
        fmtUpload->setProperty("Active", false);
        fmtDownload->setProperty("Active", true);
    }
}

// Upload, download and synchronisation need the server page; copying, moving and archives on the
// bar work between two local lists. One of the two groups is hidden at any time.
void TFMForm::SetToolbarButtons() {
    const bool remote = RightFilePage->currentIndex() == 1;
    for (QAction* a : {fmtUpload, fmtDownload, fmtSync}) a->setVisible(remote);
    for (QAction* a : {fmtCopy, fmtMove, fmtCompress, fmtUncompress}) a->setVisible(!remote);
}

void TFMForm::SetRightPage(int Page) {
    // Nothing needs updating when the page already shows, so repeated calls from the connection
    // cost nothing.
    if (RightFilePage->currentIndex() == Page) return;
    RightFilePage->setCurrentIndex(Page);
    ResizePublishPage();
    SetToolbarButtons();
    // An active right side follows the page change, so commands do not keep acting on the list
    // that was just covered. An active left side stays active.
    if (FileManagerView != TFileManagerView::fmLeft)
        FileManagerView = Page == 1 ? TFileManagerView::fmFTP : TFileManagerView::fmRight;
}
int TFMForm::RightPage() const { return RightFilePage->currentIndex(); }

// Gives the width of the left panel. Of 1000 free pixels it gets 500; with a tree 160 wide on the
// server page it gets 500 - 80 = 420, so the left list and the remote list come out about equal.
int TFMForm::SplitterTarget(int FreeWidth, bool TreeOnRemotePage, int TreeWidth) {
    const int w = FreeWidth / 2;
    return TreeOnRemotePage ? w - TreeWidth / 2 : w;
}

void TFMForm::ResizePublishPage() {
    // The parent's width is used where there is one, otherwise the form's own.
    const QWidget* host = parentWidget() ? parentWidget() : this;
    const int free = host->width() - FMCenterPanel->width();
    const bool tree = tbPublishTree->isChecked() && RightFilePage->currentIndex() == 1;
    const int target = SplitterTarget(free, tree, TreeView1->width());
    // A target of 50 pixels or less is ignored, so a window squeezed very small keeps the last
    // width. An unchanged width is not set again, which saves another round of layout.
    if (target > 50 && target != TntPanel2->width()) TntPanel2->setFixedWidth(target);
}

void TFMForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    ResizePublishPage();
}

// The path is not looked at: a report of an upload clears the whole selection of the left list.
void TFMForm::SetPathAsUploaded(const QString&) { LeftPane->ClearSelection(); }

// Sets the items just before the menu opens; Remote says whether it opens for the server list.
// While one of the local lists is disabled, most states stay as they were. The general rules come
// first and the remote ones overwrite them, so their order must be kept.
void TFMForm::ElContextMenuPopup(bool Remote) {
    const bool enabled = LeftPane->List()->isEnabled() && RightPane->List()->isEnabled();
    if (enabled) {
        cmRefresh->setEnabled(true);
        const bool local = LeftPane->HasSelection() || RightPane->HasSelection();
        const bool remote = !PublishListView->selectedItems().isEmpty();
        const bool sel = Remote ? remote : local;
        const bool connected = H.Connected && H.Connected();
        cmEdit->setEnabled(Remote ? remote && bool(H.LoadRemoteFile) : local);
        // A new folder needs no selection, the other commands do. Items marked Later are left as
        // they are.
        for (QAction* a : {cmCopy, cmMove, cmDelete, cmZip, cmUnzip, cmNew})
            if (!a->property("Later").toBool()) a->setEnabled(a == cmNew || sel);
        // Archives are local only, with both local panes shown (the other one is the destination).
        for (QAction* a : {cmZip, cmUnzip}) a->setEnabled(!Remote && local && RightFilePage->currentIndex() == 0);
        if (Remote) {
            // On the server list these commands also need the matching hook, and copying, moving
            // and new folders a live connection as well.
            for (QAction* a : {cmCopy, cmMove}) a->setEnabled(sel && connected && bool(H.Download));
            cmDelete->setEnabled(sel && bool(H.DeleteRemote));
            cmNew->setEnabled(connected && bool(H.NewRemoteFolder));
        }
        cmConnect->setEnabled(!connected);
        cmDisconnect->setEnabled(connected);
        cmLog->setEnabled(connected);
        if (!cmSync->property("Later").toBool()) cmSync->setEnabled(connected);
    }
    // Refreshes all captions, so the menu opens in the current language.
    SetLanguage();
    // Attributes and Duplicate act on the pane of the popup: each popup sets both for it.
    cmAttributes->setEnabled(Remote ? bool(H.RemoteAttributes) && !PublishListView->selectedItems().isEmpty()
                                    : LeftPane->HasSelection() || RightPane->HasSelection());
    if (!cmDuplicate->property("Later").toBool()) cmDuplicate->setEnabled(!Remote);
    // Leaves a note on the action of which list the menu was opened for.
    cmDuplicate->setProperty("ForRemote", Remote);
}

// ---- favourites

QList<QPair<QString, QString>> TFMForm::ReadFavorites(const QString& File) {
    // Each line holds name|folder. A byte order mark selects UTF-16 in either byte order or UTF-8;
    // without one the text is read as UTF-8. A file that cannot be opened gives an empty list, not
    // an error.
    QList<QPair<QString, QString>> r;
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly)) return r;
    const QByteArray data = f.readAll();
    QString text;
    if (data.startsWith("\xFF\xFE")) text = QStringDecoder(QStringDecoder::Utf16LE).decode(data.mid(2));
    else if (data.startsWith("\xFE\xFF")) text = QStringDecoder(QStringDecoder::Utf16BE).decode(data.mid(2));
    else if (data.startsWith("\xEF\xBB\xBF")) text = QString::fromUtf8(data.mid(3));
    else text = QString::fromUtf8(data);
    for (QString line : text.split(u'\n')) {
        line.remove(u'\r');
        const int bar = line.indexOf(u'|');
        // Skips lines without a bar and lines with an empty name, blank lines included.
        if (bar <= 0) continue;
        // Only the first bar separates: "Work|/data/a|b" gives the name "Work" and the folder
        // "/data/a|b".
        r << qMakePair(line.left(bar), line.mid(bar + 1));
    }
    return r;
}

bool TFMForm::AppendFavorite(const QString& File, const QString& Name, const QString& Folder) {
    // A bar in the name would move the split between name and folder, and a line break in either
    // part would start a second entry, so both are refused before the file is touched.
    if (Name.isEmpty() || Name.contains(u'|') || Name.contains(u'\n') || Folder.contains(u'\n')) return false;
    QByteArray old;
    {
        QFile f(File);
        // A file that cannot be opened counts as empty and is created below.
        if (f.open(QIODevice::ReadOnly)) old = f.readAll();
    }
    QDir().mkpath(QFileInfo(File).path());
    // Written whole beside the old file and renamed over it: a failed write leaves the old list.
    QSaveFile out(File);
    if (!out.open(QIODevice::WriteOnly)) return false;
    const bool utf16 = old.startsWith("\xFF\xFE");
    // A last line without a line end gets one first, or the new entry would be glued to it.
    if (!old.isEmpty() && !old.endsWith('\n')) old += utf16 ? QByteArray("\r\0\n\0", 4) : QByteArray("\r\n");
    QByteArray line;
    const QString text = Name + u'|' + Folder + QStringLiteral("\r\n");
    // The entry is written in the encoding of the old content, as one file cannot mix two. size()
    // counts 16-bit units, hence the doubling to bytes.
    if (utf16) line = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    else line = text.toUtf8();
    // A failed write needs no test here: commit returns false after a write error and leaves the
    // old file in place.
    out.write(old + line);
    return out.commit();
}

void TFMForm::FillFavoritesMenu() {
    // Runs at each opening and rebuilds the entries from the file, so additions show up at once.
    // The separator and the two commands below it are kept.
    for (QAction* a : ElFavoritesMenu->actions())
        if (a != FavSeparator && a != mFavAdd && a != mFavConfigure) {
            ElFavoritesMenu->removeAction(a);
            // Deleted later and not on the spot, since the action may still be in use by the event
            // being handled.
            a->deleteLater();
        }
    if (!H.DataFolder) return;
    for (const auto& [name, folder] : ReadFavorites(H.DataFolder() + QStringLiteral("/Data/ExpFavorites.txt"))) {
        auto* a = new QAction(name, ElFavoritesMenu);
        a->setToolTip(folder);
        a->setStatusTip(folder);
        const QString f = folder;
        // The pane is looked up when the entry is clicked, as the menu serves both. The folder is
        // copied into the lambda because the list read from the file is gone by then.
        connect(a, &QAction::triggered, this, [this, f] { ActiveLocalPane()->SetFolder(f); });
        // Inserting before the separator each time keeps the order of the file.
        ElFavoritesMenu->insertAction(FavSeparator, a);
    }
}

void TFMForm::mFavAddClick() {
    TFMLocalPane* p = ActiveLocalPane();
    if (!p || p->Folder().isEmpty() || !H.InputBox || !H.DataFolder) return;
    QString name = QFileInfo(p->Folder()).fileName();
    // The root folder has no file name, so "/" itself is proposed.
    if (name.isEmpty()) name = p->Folder();
    for (;;) {
        // The hook starts with the text in name and leaves the user's answer there; false means
        // cancelled. After a refused name the question returns with the text just typed.
        if (!H.InputBox(Txt("Misc", "001", "Add Item"), Txt("Misc", "21000", "Enter a name"), name)) return;
        if (!name.contains(u'|')) break;
        // A "|" would move the split between name and folder.
        if (H.ErrorBox) H.ErrorBox(Txt("Messages", "21000", "A name cannot hold \"|\"."));
    }
    // A name of blanks only ends the command quietly.
    if (name.trimmed().isEmpty()) return;
    if (!AppendFavorite(H.DataFolder() + QStringLiteral("/Data/ExpFavorites.txt"), name, p->Folder()) && H.ErrorBox)
        H.ErrorBox(Txt("Messages", "21001", "The favourites file could not be written."));
}

int TFMForm::RunDialog(QDialog& Dialog) { return H.RunDialog ? H.RunDialog(Dialog) : Dialog.exec(); }

void TFMForm::mFavConfigureClick() {
    if (!H.DataFolder) return;
    const QString file = H.DataFolder() + QStringLiteral("/Data/ExpFavorites.txt");
    QStringList lines;
    for (const auto& [name, folder] : ReadFavorites(file)) lines << name + u'|' + folder;
    // The dialog gets the lines themselves, and the same list is written to the file after OK. A
    // cancelled dialog writes nothing.
    TEditFavoritesForm dlg(window(), lines);
    if (RunDialog(dlg) != QDialog::Accepted) return;
    QDir().mkpath(QFileInfo(file).path());
    // Written whole beside the old list and renamed over it.
    QSaveFile out(file);
    // The byte order mark tells ReadFavorites that the file is UTF-8. A list that was UTF-16
    // before is turned into UTF-8 by this.
    QByteArray data("\xEF\xBB\xBF");
    for (const QString& l : lines) data += (l + QStringLiteral("\r\n")).toUtf8();
    // The steps are tried in turn and the first failure brings the message; only a successful
    // commit replaces the old list.
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
        if (H.ErrorBox) H.ErrorBox(Txt("Messages", "21001", "The favourites file could not be written."));
}

void TFMForm::mFavFTPAddClick() {
    const QString path = PublishPanel->text();
    if (path.isEmpty() || !H.DataFolder) return;
    TFavoriteEditForm dlg(window());
    dlg.FAddFavorite = true;
    // The last non-empty part of the path is proposed as the name: "/var/www/" gives "www". The
    // root has no such part, so the path itself is proposed.
    QString name = path.section(u'/', -1, -1, QString::SectionSkipEmpty);
    dlg.txtName->setText(name.isEmpty() ? path : name);
    dlg.txtFolder->setText(path);
    dlg.btnFile->hide();
    dlg.btnFolder->hide();
    if (RunDialog(dlg) != QDialog::Accepted) return;
    name = dlg.txtName->text();
    if (name.isEmpty() || name.contains(u'|')) {
        if (H.ErrorBox) H.ErrorBox(Txt("Messages", "21000", "A name cannot hold \"|\"."));
        return;
    }
    // Remote favourites are kept apart by profile; without a ProfileName hook the empty name is
    // used.
    const QString file = RemoteFavoritesFile(H.DataFolder(), H.ProfileName ? H.ProfileName() : QString());
    TRemoteFavorites fav;
    // The stored list is loaded before the new item is added, because Save writes fav as a whole.
    fav.Load(file);
    fav.Items << TRemoteFavorite{name, dlg.txtFolder->text()};
    QDir().mkpath(QFileInfo(file).path());
    if (!fav.Save(file) && H.ErrorBox) H.ErrorBox(Txt("Messages", "21001", "The favourites file could not be written."));
}

void TFMForm::mFavFTPConfigureClick() {
    if (!H.DataFolder) return;
    const QString file = RemoteFavoritesFile(H.DataFolder(), H.ProfileName ? H.ProfileName() : QString());
    TRemoteFavorites fav;
    fav.Load(file);
    QStringList lines;
    for (const TRemoteFavorite& f : fav.Items) lines << f.Name + u'|' + f.Folder;
    TEditFavoritesForm dlg(window(), lines);
    if (RunDialog(dlg) != QDialog::Accepted) return;
    // Built anew from the edited lines, so deleted, renamed and reordered entries all come out as
    // the dialog left them.
    fav.Items.clear();
    for (const QString& l : lines)
        if (l.indexOf(u'|') > 0) fav.Items << TRemoteFavorite{l.section(u'|', 0, 0), l.section(u'|', 1)};
    QDir().mkpath(QFileInfo(file).path());
    if (!fav.Save(file) && H.ErrorBox) H.ErrorBox(Txt("Messages", "21001", "The favourites file could not be written."));
}

void TFMForm::FillRemoteFavoritesMenu() {
    const QString file =
        H.DataFolder ? RemoteFavoritesFile(H.DataFolder(), H.ProfileName ? H.ProfileName() : QString()) : QString();
    // The menu is refilled from the profile's file. A chosen entry changes the server folder
    // inside Guard, so a folder that is gone brings a message.
    RefillFavoritesMenu(ElFTPFavoritesMenu, FTPFavSeparator, file, [this](const QString& Folder) {
        Guard([&] { if (H.ChangeDir) H.ChangeDir(Folder); });
    });
}

// ---- local commands

void TFMForm::tbFMEditClick() {
    if (FileManagerView == TFileManagerView::fmFTP) {
        // On the server each selected file is loaded; on the local side below only the first one
        // is opened.
        if (!H.LoadRemoteFile || PublishListView->selectedItems().isEmpty()) return;
        if (H.CheckConnection && !H.CheckConnection()) return;
        // Folders and links to folders are no documents; a listed name holding "/" is no name of this folder.
        for (const TRemoteRow& r : SelectedRows())
            if (r.Image != kRemoteImageFolder && r.Image != kRemoteImageFolderLink && r.Name != u".." && r.Name != u"." &&
                !r.Name.isEmpty() && !r.Name.contains(u'/'))
                H.LoadRemoteFile(r.Name);
        return;
    }
    TFMLocalPane* p = ActiveLocalPane();
    if (!p) return;
    const QStringList files = p->SelectedFiles();
    if (files.isEmpty() || !H.OpenLocalFile) return;
    // The file is announced as the current one before it is opened, as a selection does through
    // OnSelectFile.
    if (H.ActiveShellFile) H.ActiveShellFile(files.first());
    H.OpenLocalFile(files.first());
}

// Op 1 moves, 2 copies, 3 moves to the trash and 4 renames a single source to Dest. For 3 and 4
// the result tells whether it worked. Moving and copying show their errors here and return false
// in all cases, so their result says nothing about success.
bool TFMForm::FileOperation(const QStringList& Sources, const QString& Dest, int Op) {
    if (Op == 3) return MoveToTrash(Sources).isEmpty();
    // An existing Dest is refused, so a rename does not replace anything.
    if (Op == 4) return Sources.size() == 1 && !QFileInfo::exists(Dest) && QFile::rename(Sources.first(), Dest);
    if (Op != 1 && Op != 2) return false;
    // The setting is a code, not a size: the default 1 gives blocks of 32768 bytes.
    const int block = GetCopyBufferSize(FSettings ? FSettings->ReadInteger(kFC, QStringLiteral("CopyBufferSize"), 1) : 1);
    TTransferDialog dlg(window());
    dlg.lblMessage->setText(Op == 2 ? Txt("FTP", "231", "Copying...") : Txt("FTP", "229", "Moving..."));
    dlg.setWindowTitle(dlg.lblMessage->text());
    dlg.lblFile->clear();
    dlg.lblBytes->clear();
    dlg.ProgressBar1->setRange(0, 100);
    dlg.ProgressBar1->setValue(0);
    // Not modal, so exec is not needed and the pass can run in this method; disabling the widgets
    // below takes the place of the modal lock.
    dlg.setModal(false);
    dlg.show();
    // Points to a local object and is valid only until it is set back to null after the pass.
    // CanDrop takes a pointer that is not null as a sign that a pass is running.
    FTransDlg = &dlg;
    // Nothing of the panel runs again while the pass lets pending events run.
    CenterToolBar->setEnabled(false);
    LeftPane->setEnabled(false);
    RightFilePage->setEnabled(false);
    const QString of = Txt("FTP", "21012", "of"), bytes = Txt("FTP", "21013", "bytes");
    auto bytesText = [&](qint64 Done, qint64 Size) {
        return QString::number(Done) + u' ' + of + u' ' + QString::number(Size) + u' ' + bytes;
    };
    TCopyHooks hooks;
    hooks.FileStarted = [&](const QString& Name, qint64 Size) {
        dlg.lblFile->setText(Name);
        dlg.ProgressBar1->setValue(0);
        dlg.lblBytes->setText(bytesText(0, Size));
    };
    hooks.Progress = [&](const QString&, qint64 Done, qint64 Size) {
        // Lets the dialog repaint and take a click. An abort set here is seen by the Aborted hook
        // right after this block.
        QApplication::processEvents();
        // 50 of 200 bytes show as 25. An empty file counts as 100, which avoids the division by
        // zero.
        dlg.ProgressBar1->setValue(Size > 0 ? int(qRound64(double(Done) / double(Size) * 100.0)) : 100);
        dlg.lblBytes->setText(bytesText(Done, Size));
        if (OnCopyBlock) OnCopyBlock(Done, Size);
    };
    hooks.Aborted = [&] { return dlg.Abort; };
    QStringList errors;
    hooks.Error = [&](const QString& Text) { errors << Text; };
    hooks.Ask = [&](const QString& Name) {
        // The progress dialog is out of the way while the question is open and comes back before
        // the pass goes on. Without an Overwrite hook the answer is owNone, which ends the pass.
        dlg.hide();
        const TOverwriteType a = H.Overwrite ? H.Overwrite(Name) : owNone;
        dlg.show();
        QApplication::processEvents();
        return a;
    };
    // The hooks hold references to locals of this method, which is fine only because the whole
    // pass is finished when this call returns.
    const TCopyPassResult r = CopyFilesWithProgress(Sources, Dest, block, hooks, FOverwriteType);
    // Cleared before the dialog object goes away at the end of the method.
    FTransDlg = nullptr;
    dlg.close();
    CenterToolBar->setEnabled(true);
    LeftPane->setEnabled(true);
    RightFilePage->setEnabled(true);
    // A move deletes only the sources whose copy completed.
    QStringList failedDeletes;
    if (Op == 1)
        for (const QString& s : r.Copied) {
            // A folder is deleted with its content, while a link to a folder is removed as a link
            // and what it points to stays.
            const bool gone = QFileInfo(s).isDir() && !QFileInfo(s).isSymLink() ? QDir(s).removeRecursively() : QFile::remove(s);
            if (!gone) failedDeletes << s;
        }
    if ((!errors.isEmpty() || !failedDeletes.isEmpty()) && H.ErrorBox)
        H.ErrorBox((errors + failedDeletes).join(u'\n'));
    // Both sides are read again, as a move changes the source folder too, and either pane may show
    // the target.
    LeftPane->Refresh();
    RightPane->Refresh();
    return false;
}

// Op is 1 to move and 2 to copy, as in FileOperation. With the server page on show the active list
// sets the direction and the hooks do the work; otherwise the files go from the active local pane
// to the folder of the other one.
void TFMForm::FMTransfer(int Op) {
    if (RightFilePage->currentIndex() == 1) {
        // The remote list's selection comes down into the left folder; the left list's goes up.
        if (FileManagerView == TFileManagerView::fmFTP) {
            // True asks for a move, so the hook knows that the source is not to be kept.
            if (H.Download) H.Download(Op == 1);
        } else if (Op == 1 && H.UploadMove) {
            H.UploadMove();
        } else if (H.Upload) {
            H.Upload();
        }
        return;
    }
    TFMLocalPane* from = FileManagerView == TFileManagerView::fmLeft ? LeftPane : RightPane;
    TFMLocalPane* to = from == LeftPane ? RightPane : LeftPane;
    const QStringList sources = from->SelectedPaths();
    if (sources.isEmpty()) return;
    const QString target = to->Folder();
    const QString q = (Op == 2 ? Txt("FTP", "21010", "Copy the selected files and folders to:")
                               : Txt("FTP", "21011", "Move the selected files and folders to:")) +
                      u'\n' + target;
    // Without a Confirm hook the operation starts unasked.
    if (H.Confirm && !H.Confirm(QString(), q)) return;
    FileOperation(sources, target, Op);
}

// An empty Files means the selection of the pane; Silent leaves out the question. The files go to
// the trash and are not erased. The result is true only when every one of them was moved.
bool TFMForm::FMLocalDelete(TFMLocalPane* Pane, const QStringList& Files, bool Silent) {
    const QStringList files = Files.isEmpty() ? Pane->SelectedPaths() : Files;
    if (files.isEmpty()) return false;
    SetActiveFileMngPane(Pane == LeftPane);
    if (!Silent && H.Confirm &&
        !H.Confirm(Txt("Hints", "028", "Delete"), Txt("Messages", "167", "Delete the selected files and folders?")))
        return false;
    const QStringList failed = MoveToTrash(files);
    // Refreshed before the message, so the list behind the box already shows what is left.
    Pane->Refresh();
    if (!failed.isEmpty() && H.ErrorBox)
        H.ErrorBox(Txt("Messages", "21003", "These could not be moved to the trash:") + u'\n' + failed.join(u'\n'));
    return failed.isEmpty();
}

void TFMForm::tbFMDeleteClick() {
    if (FileManagerView == TFileManagerView::fmFTP) {
        if (H.DeleteRemote) H.DeleteRemote();
        return;
    }
    FMLocalDelete(ActiveLocalPane(), {}, false);
}

void TFMForm::FMLocalNew(TFMLocalPane* Pane) {
    // A pane without a folder or with a disabled list takes no new folder.
    if (!Pane || Pane->Folder().isEmpty() || !Pane->List()->isEnabled()) return;
    SetActiveFileMngPane(Pane == LeftPane);
    // Takes the first free name: "New", then "New (2)", then "New (3)".
    const QString path = NewFolderName(Pane->Folder(), Txt("FTP", "21014", "New"));
    if (!QDir().mkdir(path)) {
        if (H.ErrorBox) H.ErrorBox(path);
        return;
    }
    // The list must know the new folder before it can be selected, and it must be the current row
    // before its name can be edited.
    Pane->Refresh();
    Pane->SelectCaption(QFileInfo(path).fileName());
    // Edited once the menu that asked for it has closed and given the focus back.
    QTimer::singleShot(0, Pane, [Pane] { Pane->EditCurrent(); });
}

// ---- drag and drop

namespace {
// This private data format tells the two lists' own drags from those of other programs; its
// content names the list the drag came from.
const char* const kFMDragSource = "application/x-quillon-filemanager-source";
}  // namespace

// Returns a new object without an owner; the drag takes it over in setMimeData. Server paths get
// the scheme "remote", so a program that accepts the drag does not mistake them for local files.
QMimeData* TFMForm::DragMimeData(bool FromRemote, const QStringList& Paths) {
    auto* m = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : Paths) {
        if (FromRemote) {
            QUrl u;
            u.setScheme(QStringLiteral("remote"));
            u.setPath(p);
            urls << u;
        } else {
            urls << QUrl::fromLocalFile(p);
        }
    }
    m->setUrls(urls);
    m->setData(QLatin1String(kFMDragSource), FromRemote ? QByteArray("remote") : QByteArray("left"));
    return m;
}

// Gives 1 for the left list, 2 for the remote list and 0 for anything else, including null data
// and drags from other programs.
int TFMForm::DragSource(const QMimeData* Data) {
    if (!Data || !Data->hasFormat(QLatin1String(kFMDragSource))) return 0;
    const QByteArray s = Data->data(QLatin1String(kFMDragSource));
    return s == "left" ? 1 : s == "remote" ? 2 : 0;
}

bool TFMForm::CanDrop(bool OnRemote, const QMimeData* Data) const {
    // Only the other list's entries, only while the right side shows the server, never while a pass runs.
    if (RightFilePage->currentIndex() != 1 || FTransDlg || !CenterToolBar->isEnabled()) return false;
    if (!(H.Connected && H.Connected())) return false;
    // Each side accepts only the opposite source: the server list needs 1, the left list 2. A list
    // therefore refuses its own drags.
    return DragSource(Data) == (OnRemote ? 1 : 2);
}

void TFMForm::DropOnRemote(const QPoint& At, bool Ctrl) {
    // The paths in the drag data are not used; the transfer takes the selection of the left list,
    // so an empty one ends the drop here.
    if (LeftPane->SelectedPaths().isEmpty()) return;
    DragDropped = true;
    // A fixed x near the left edge makes only the height of the drop count: the row is found even
    // when the mouse is far to the right of the name.
    DragDroppedX = 5;
    DragDroppedY = At.y();
    // A drop on a folder row goes into that folder (FTP and SFTP alike): the list changes there first.
    if (QTreeWidgetItem* it = PublishListView->itemAt(QPoint(DragDroppedX, DragDroppedY))) {
        const TRemoteRow r = RowOf(it);
        if ((r.Image == kRemoteImageFolder || r.Image == kRemoteImageFolderLink) && r.Name != u".." && r.Name != u"." &&
            !r.Name.contains(u'/') && H.ChangeDir) {
            const QString folder = FolderText();
            // Guarded separately, so a server error while changing the folder is shown as a
            // message and does not leave this method as an exception.
            Guard([&] { H.ChangeDir(JoinRemotePath(folder, r.Name)); });
        }
    }
    // FMTransfer takes its direction from the active list, so this line is what makes the drop an
    // upload.
    FileManagerView = TFileManagerView::fmLeft;
    Guard([&] { FMTransfer(Ctrl ? 2 : 1); });
    DragDropped = false;
}

void TFMForm::DropOnLeft(bool Ctrl) {
    if (PublishListView->selectedItems().isEmpty()) return;
    DragDropped = true;
    // The remote list as the active one turns the transfer into a download into the left folder.
    FileManagerView = TFileManagerView::fmFTP;
    Guard([&] { FMTransfer(Ctrl ? 2 : 1); });
    DragDropped = false;
}

// ---- archives

int TFMForm::ArchiveProgressCallback(bool Total, qint64 Value) {
    // Widgets may be touched only in the form's own thread, and without a dialog there is nothing
    // to show. In both cases the archive simply goes on.
    if (QThread::currentThread() != thread() || !FTransDlg) return 0;
    if (FTransDlg->Abort) return 1;
    // The bar counts thousandths: archives above 2 GiB fit too.
    if (Total) {
        FArchiveTotal = Value;
        FTransDlg->ProgressBar1->setRange(0, 1000);
        FTransDlg->ProgressBar1->setValue(0);
    } else {
        // With a total of 4000 a value of 1000 gives 250 of 1000. The clamp holds the bar in its
        // range if more is reported than was announced, and a total of 0 keeps it at 0.
        FTransDlg->ProgressBar1->setValue(FArchiveTotal > 0 ? int(std::clamp<qint64>(Value * 1000 / FArchiveTotal, 0, 1000)) : 0);
    }
    QApplication::processEvents();
    // The dialog is looked up again, since the events that just ran may have changed it. An abort
    // clicked in them is answered at once.
    return FTransDlg && FTransDlg->Abort ? 1 : 0;
}

namespace {

// The transfer dialog of one archive command, reachable through FTransDlg while it runs; the panel's commands
// are held back meanwhile, since the progress lets pending events run.
class TArchiveRun {
public:
    // The constructor shows the dialog and locks the panel, the destructor undoes both. An object
    // of this class must therefore live exactly as long as the archive work.
    TArchiveRun(TFMForm& Form, QWidget* Window, const QString& Message, const QString& File) : F(Form), D(Window) {
        D.lblMessage->setText(Message);
        D.setWindowTitle(Message);
        D.lblFile->setText(File);
        D.lblBytes->clear();
        D.ProgressBar1->setRange(0, 1000);
        D.ProgressBar1->setValue(0);
        D.setModal(false);
        D.show();
        F.FTransDlg = &D;
        // Cleared so that progress is not measured against the size of an earlier archive.
        F.FArchiveTotal = 0;
        for (QWidget* w : Held()) w->setEnabled(false);
        QApplication::processEvents();
    }
    // Also runs when the archive code throws, so the panel does not stay disabled. The pointer is
    // cleared first, and ArchiveProgressCallback then no longer reaches the dialog.
    ~TArchiveRun() {
        F.FTransDlg = nullptr;
        D.close();
        for (QWidget* w : Held()) w->setEnabled(true);
    }

private:
    QList<QWidget*> Held() const { return {F.CenterToolBar, F.LeftPane, F.RightFilePage}; }
    TFMForm& F;
    TTransferDialog D;
};

}  // namespace

void TFMForm::tbFMZipClick() {
    // Gives the pane to pack from, or null when the server page shows or nothing is selected. It
    // is asked before and after the options dialog, because pane and selection may change while
    // that is open.
    auto source = [this]() -> TFMLocalPane* {
        if (RightFilePage->currentIndex() != 0 || FileManagerView == TFileManagerView::fmFTP) return nullptr;
        TFMLocalPane* p = ActiveLocalPane();
        return p && p->HasSelection() ? p : nullptr;
    };
    if (!source()) return;
    TCompressDialog dlg(window());
    if (RunDialog(dlg) != QDialog::Accepted) return;
    TFMLocalPane* from = source();
    if (!from) return;
    // The archive goes into the folder of the opposite pane, not beside its sources.
    TFMLocalPane* to = from == LeftPane ? RightPane : LeftPane;
    const QString name = dlg.txtName->text();
    // The name is a file name in the destination folder, nothing more.
    if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..") {
        if (H.ErrorBox) H.ErrorBox(Txt("Messages", "29008", "Not a valid archive name:") + u' ' + name);
        return;
    }
    const bool sevenZip = dlg.SevenZip();
    const QString password = dlg.txtPassword->text();
    if (sevenZip && !password.isEmpty()) {
        if (H.ErrorBox)
            H.ErrorBox(Txt("Messages", "29009", "7z archives cannot be written with a password here, and encrypted 7z "
                                                "archives cannot be opened. Choose Zip for an archive with a password."));
        return;
    }
    QString dest = to->Folder();
    while (dest.size() > 1 && dest.endsWith(u'/')) dest.chop(1);
    // Trailing slashes are gone by now, and the root is turned into an empty text: "/" with
    // "a.zip" gives "/a.zip" instead of "//a.zip".
    const QString archive = (dest == u"/" ? QString() : dest) + u'/' + name;
    auto out = MakeOutArchive(sevenZip ? T7zFormat::SevenZip : T7zFormat::Zip);
    {
        // The inner block ends the run before the list is refreshed, so the panes are enabled
        // again when the new archive is selected.
        TArchiveRun run(*this, window(), Txt("Compress", "107", "Compressing..."), archive);
        for (const QString& path : from->SelectedPaths()) {
            const QFileInfo info(path);
            // Entries are stored under their bare names, without the path of the source folder.
            // Folders are added with all their subfolders; a link to a folder is not added.
            if (info.isFile()) out->AddFileItem(path, info.fileName());
            else if (info.isDir() && !info.isSymLink()) out->AddFolderFiles(path, info.fileName(), QStringLiteral("*.*"), true);
        }
        // The same position stands for different methods in the two formats, so each format has
        // its own setter.
        if (sevenZip) Set7zMethod(*out, dlg.MethodIndex());
        else SetZipMethod(*out, dlg.MethodIndex());
        SetArchiveLevel(*out, dlg.Level());
        out->SetPasswordText(password);
        out->SetProgressHandler([this](bool Total, qint64 Value) { return ArchiveProgressCallback(Total, Value); });
        // The packing itself happens here; items, method, level, password and progress handler
        // have to be in place before.
        out->WriteToFile(archive);
    }
    to->Refresh();
    to->SelectCaption(name);
}

void TFMForm::tbFMUnZipClick() {
    if (RightFilePage->currentIndex() != 0 || FileManagerView == TFileManagerView::fmFTP) return;
    TFMLocalPane* from = ActiveLocalPane();
    if (!from || !from->HasSelection()) return;
    TFMLocalPane* to = from == LeftPane ? RightPane : LeftPane;
    const QStringList files = from->SelectedFiles();
    const QString current = from->CurrentPath();
    // The current file is taken if it belongs to the selection, otherwise the first selected one.
    // With only folders selected value(0) gives an empty text, and the next check ends the
    // command.
    const QString archive = files.contains(current) ? current : files.value(0);
    // The extension alone decides the format; the content is not looked at here.
    const QString ext = QFileInfo(archive).suffix().toLower();
    if (archive.isEmpty() || (ext != u"7z" && ext != u"zip")) return;
    const QString dest = to->Folder();
    auto in = MakeInArchive(ext == u"7z" ? T7zFormat::SevenZip : T7zFormat::Zip);
    try {
        // Declared inside the try, so the progress dialog is closed and the panel enabled again
        // before the handler below shows a message.
        TArchiveRun run(*this, window(), Txt("Compress", "108", "Extracting..."), archive);
        // The handler is set before the archive is opened, so it is there whenever a password is
        // asked for. Without an ArchivePassword hook it answers 1; otherwise the hook's answer is
        // passed on as it is.
        in->SetPasswordHandler([this](QString& Password) {
            if (!H.ArchivePassword) return 1;
            // The question goes over the progress dialog, which waits meanwhile.
            if (FTransDlg) FTransDlg->hide();
            const int r = H.ArchivePassword(Password);
            if (FTransDlg) FTransDlg->show();
            return r;
        });
        in->OpenArchiveFile(archive);
        in->SetProgressHandler([this](bool Total, qint64 Value) { return ArchiveProgressCallback(Total, Value); });
        in->ExtractToFolder(dest);
    } catch (const EArchiveError&) {
        // Refreshed on failure as well, since some entries may already be unpacked.
        to->Refresh();
        // Without a list of entries the error concerns the archive as a whole, so it goes on to
        // Guard, which knows how to show it.
        if (in->Failed.isEmpty() && in->Skipped.isEmpty()) throw;
        // What went wrong, by entry; the rest is unpacked.
        if (H.ErrorBox)
            H.ErrorBox(Txt("Messages", "29010", "These entries were not unpacked:") + u'\n' + (in->Failed + in->Skipped).join(u'\n'));
        return;
    }
    to->Refresh();
}

void TFMForm::cmAttributesClick() {
    if (FileManagerView == TFileManagerView::fmFTP) {
        if (H.RemoteAttributes && !PublishListView->selectedItems().isEmpty()) H.RemoteAttributes();
        return;
    }
    TFMLocalPane* p = ActiveLocalPane();
    if (!p || !p->HasSelection()) return;
    // The dialog handles one item, the current one, even when several are selected.
    const QString path = p->CurrentPath();
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    TAttributesForm dlg(window());
    dlg.Pathname = path;
    dlg.OnError = [this](const QString& Text) { if (H.ErrorBox) H.ErrorBox(Text); };
    RunDialog(dlg);
    // Refreshed also after Cancel, which does no harm.
    p->Refresh();
}

void TFMForm::tbFMNewClick() {
    if (FileManagerView == TFileManagerView::fmFTP) {
        if (H.NewRemoteFolder) H.NewRemoteFolder();
        return;
    }
    FMLocalNew(ActiveLocalPane());
}

// The focused list with a selected file wins, the left one first. When the focus is elsewhere, for
// example in the menu, the active local pane is used, but never while the server list is active.
void TFMForm::cmDuplicateClick() {
    TFMLocalPane* p = nullptr;
    for (TFMLocalPane* c : {LeftPane, RightPane})
        if (!p && c->ListHasFocus() && !c->SelectedFiles().isEmpty()) p = c;
    if (!p && FileManagerView != TFileManagerView::fmFTP && !ActiveLocalPane()->SelectedFiles().isEmpty()) p = ActiveLocalPane();
    if (!p) return;
    const QString src = p->CurrentPath();
    // Folders are not duplicated.
    if (!QFileInfo(src).isFile()) return;
    // The name is free when it is chosen, so the copy creates a new file beside the source.
    const QString dst = DuplicateName(src);
    TCopyHooks hooks;
    QStringList errors;
    // The other hooks stay empty: a single copy shows no progress and cannot be aborted.
    hooks.Error = [&](const QString& T) { errors << T; };
    if (CopyFileWithProgress(src, dst, 65536, hooks) != TCopyFileResult::Copied && H.ErrorBox) H.ErrorBox(errors.join(u'\n'));
    p->Refresh();
}

void TFMForm::ExploreFolder(const QString& Folder) {
    // An argument list: a folder name never reaches a shell.
    if (OnStartDetached) OnStartDetached(QStringLiteral("xdg-open"), {Folder});
    else QProcess::startDetached(QStringLiteral("xdg-open"), {Folder});
}

// Gives a local path that another program can open, or an empty text when there is none. For the
// local panes it is the current item. For the server the current file is first copied to the
// temporary folder, and the path of that copy is returned.
QString TFMForm::ShellVerbFile() {
    if (FileManagerView != TFileManagerView::fmFTP) {
        TFMLocalPane* p = ActiveLocalPane();
        if (!p || !p->HasSelection()) return QString();
        const QString path = p->CurrentPath();
        return QFileInfo::exists(path) ? path : QString();
    }
    if (RightFilePage->currentIndex() != 1 || !H.CheckConnection || !H.CheckConnection()) return QString();
    QTreeWidgetItem* i = PublishListView->currentItem();
    // The current row may be left over from an earlier click, so it counts only while it is
    // selected.
    if (!i || !i->isSelected()) return QString();
    const TRemoteRow row = RowOf(i);
    if (row.Image == kRemoteImageFolder || row.Image == kRemoteImageFolderLink) return QString();
    // The listing's name stays a plain name inside the temporary folder.
    const QString name = row.Name.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/') ||
        name.contains(QChar(0))) {
        if (H.ErrorBox) H.ErrorBox(name);
        return QString();
    }
    const QString temp = H.TempFolder ? H.TempFolder() : QString();
    if (temp.isEmpty() || !H.CopyRemoteTo || !QDir().mkpath(temp)) return QString();
    const QString dest = QDir(temp).filePath(name);
    // The hook's success alone is not enough: the file must really be there before its path is
    // handed out.
    if (!H.CopyRemoteTo(name, dest) || !QFileInfo::exists(dest)) return QString();
    return dest;
}

bool TFMForm::RunShellVerb(bool Explore) {
    const QString file = ShellVerbFile();
    if (file.isEmpty()) return false;
    const QFileInfo fi(file);
    // Explore opens the folder that holds a file: "/tmp/a.txt" gives "/tmp". A folder is opened
    // itself in both cases.
    const QString target = Explore && !fi.isDir() ? fi.absolutePath() : fi.absoluteFilePath();
    if (OnStartDetached) return OnStartDetached(QStringLiteral("xdg-open"), {target});
    return QProcess::startDetached(QStringLiteral("xdg-open"), {target});
}

// ---- remote pane

void TFMForm::ClearList() {
    PublishListView->clear();
    TreeView1->clear();
    // Clearing does not promise a selection signal, so the counts in the status line are brought
    // to zero here.
    RemoteListChanged();
}
void TFMForm::SetButtonsEnabled(bool On) {
    // Connected: the remote page; the connection's reset: the local one.
    tbPublishFTPUp->setEnabled(On);
    if (!On) {
        FConnectedShown = false;
        SetRightPage(0);
        FTPSecurityImage->hide();
        FTPImage->hide();
    }
}
void TFMForm::SetSecure(bool Secure) {
    // Exactly one of the two pictures shows while connected; SetButtonsEnabled hides both at the
    // end.
    FTPSecurityImage->setVisible(Secure);
    FTPImage->setVisible(!Secure);
}
void TFMForm::SetServerLabel(const QString& Text) { lblFMFTPServer->setText(Text); }
// Called once a connection stands: it shows the server page, opens the start folder and fills the
// tree. Without a connection object nothing changes.
void TFMForm::OpenStartFolder(const QString& Folder) {
    TRemoteConnection* c = H.Connection ? H.Connection() : nullptr;
    if (!c) return;
    FConnectedShown = true;
    SetRightPage(1);
    // A label that SetServerLabel has already set is kept.
    if (lblFMFTPServer->text().isEmpty()) lblFMFTPServer->setText(c->ProfileName());
    // The first panel with a list opens the start folder for every panel.
    for (IRemotePanel* p : c->Panels())
        if (p->HasList()) {
            // The loop stops at the first panel with a list, whoever that is. This panel changes
            // the folder only when it is that one, so several panels do not send the same command.
            if (p == this && H.ChangeDir) Guard([&] { H.ChangeDir(Folder); });
            break;
        }
    // The folder tree from the root.
    TreeView1->clear();
    if (tbPublishTree->isChecked()) {
        // SFTP starts at "/", FTP at the root the hook names. An empty root is listed as "/".
        const QString root = c->IsSftp() ? QStringLiteral("/") : (H.RootPath ? H.RootPath() : QStringLiteral("/"));
        FillRemoteFolderTree(root.isEmpty() ? QStringLiteral("/") : root, nullptr, root, nullptr);
    }
}
bool TFMForm::ListSysIcons() const { return PublishListView->property("SysIcons").toBool(); }

QString TFMForm::UpdateRemoteStatus() const {
    int files = 0, selFiles = 0, folders = 0, selFolders = 0;
    for (int i = 0; i < PublishListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = PublishListView->topLevelItem(i);
        const int img = it->data(0, kImage).toInt();
        // Links to folders count as folders, links to files as files.
        const bool folder = img == kRemoteImageFolder || img == kRemoteImageFolderLink;
        (folder ? folders : files)++;
        if (it->isSelected()) (folder ? selFolders : selFiles)++;
    }
    // Three files with one selected and two folders with none read "Files: 3 (1) ,   Folders: 2
    // (0)".
    return Txt("FTP", "639", "Files:") + u' ' + QString::number(files) + QStringLiteral(" (") + QString::number(selFiles) +
           QStringLiteral(") ,   ") + Txt("FTP", "640", "Folders:") + u' ' + QString::number(folders) + QStringLiteral(" (") +
           QString::number(selFolders) + u')';
}

void TFMForm::RemoteListChanged() { InfoPanel3->setText(UpdateRemoteStatus()); }

void TFMForm::PublishListViewEdited(QTreeWidgetItem* Item) {
    const QString old = Item->data(0, kOldName).toString(), now = Item->text(0);
    // The name stored with the row is compared, so an edit that changes nothing sends no command,
    // and the ".." row cannot be renamed.
    if (now == old || old == QLatin1String("..")) return;
    auto revert = [&] {
        // FFilling keeps the itemChanged raised by setText from coming back here as another
        // rename.
        FFilling = true;
        Item->setText(0, old);
        FFilling = false;
    };
    // A "/" would turn the rename into a move to another folder.
    if (now.isEmpty() || now.contains(u'/')) {
        revert();
        return;
    }
    TRemoteConnection* c = H.Connection ? H.Connection() : nullptr;
    if (!c || !H.CheckConnection || !H.CheckConnection()) {
        revert();
        return;
    }
    // Stays false when the server reports an error, which Guard shows, and when the user declines
    // to replace. In both cases the old name is put back below.
    bool done = false;
    Guard([&] {
        if (c->IsSftp()) {
            const QString dir = PublishPanel->text(), to = dir + u'/' + now;
            // An entry of that name is replaced only when the user says so.
            if (c->Sftp().Exists(to)) {
                const QString q = Txt("Messages", "21002", "\"%1\" exists. Replace it?").arg(now);
                // Leaves only the lambda, with done still false. Without a Confirm hook an
                // existing entry is not replaced.
                if (!H.Confirm || !H.Confirm(QString(), q)) return;
                c->Sftp().RenameFile(dir + u'/' + old, to, true);
            } else {
                c->Sftp().RenameFile(dir + u'/' + old, to, false);
            }
        } else {
            // FTP gets the two bare names, which count from the server's current folder, while
            // SFTP above gets full paths.
            c->Ftp().Rename(old, now);
        }
        done = true;
    });
    // setData raises itemChanged once more; the handler then finds both names equal and returns at
    // once.
    if (done) Item->setData(0, kOldName, now);
    else revert();
}

void TFMForm::PublishListViewDblClick() {
    QTreeWidgetItem* cur = PublishListView->currentItem();
    if (!PublishListView->topLevelItemCount() || !cur) return;
    // The hook can refuse, and then nothing is opened.
    if (H.StopMacro && !H.StopMacro()) return;
    if (!H.CheckConnection || !H.CheckConnection()) return;
    const QString type = cur->text(2), name = cur->text(0);
    const int img = cur->data(0, kImage).toInt();
    // Links to files are not opened. The picture number and the type text are both looked at, here
    // and for folders.
    if (img == kRemoteImageFileLink || type == QLatin1String("File link")) return;
    Guard([&] {
        // Folders are entered, and only a file leads to loading. The current row decides which of
        // the two happens.
        if (name == QLatin1String("..")) H.ChangeDir(QStringLiteral(".."));
        else if (img == kRemoteImageFolder || img == kRemoteImageFolderLink || type == QLatin1String("Folder") ||
                 type == QLatin1String("Folder link"))
            H.ChangeDir(PublishPanel->text() + u'/' + name);
        else if (H.LoadRemoteFile)
            for (QTreeWidgetItem* i : PublishListView->selectedItems()) {
                // All selected files are loaded, not just the one that was clicked; folders and
                // links in the selection are passed over.
                const int im = i->data(0, kImage).toInt();
                if (im == kRemoteImageFile) H.LoadRemoteFile(i->text(0));
            }
    });
}

void TFMForm::tbPublishFTPUpClick() {
    SetActiveFileMngPane(false);
    Guard([this] {
        // The connection is checked first; ".." leaves it to the server side to find the parent
        // folder.
        if (H.CheckConnection && H.CheckConnection() && H.ChangeDir) H.ChangeDir(QStringLiteral(".."));
    });
}

void TFMForm::tbPublishTreeClick() {
    const bool on = tbPublishTree->isChecked();
    TreeView1->setVisible(on);
    if (FSettings) FSettings->WriteBool(kFC, QStringLiteral("DirTree"), on);
    // The tree's width enters into the split of the two sides, so that is worked out again.
    ResizePublishPage();
    // Filled only when still empty, for example when the tree was hidden at connecting. An
    // existing tree is shown again as it was.
    if (on && TreeView1->topLevelItemCount() == 0) {
        const QString root = H.RootPath ? H.RootPath() : QStringLiteral("/");
        FillRemoteFolderTree(root.isEmpty() ? QStringLiteral("/") : root, nullptr, root, nullptr);
    }
}

QString TFMForm::RemoteNodePath(const QTreeWidgetItem* Node) {
    if (!Node) return QString();
    QStringList parts;
    // Collects the texts from the node up to the top. "www" below "var" gives "/var/www".
    for (const QTreeWidgetItem* n = Node; n; n = n->parent()) parts.prepend(n->text(0));
    // The root node is already the leading slash, so its text is dropped: the node "/" alone gives
    // "/".
    if (parts.first() == QLatin1String("/")) parts.removeFirst();
    return u'/' + parts.join(u'/');
}

// Adds folders below Parent, or at the top level when Parent is null. The names come from Names if
// given, otherwise from the server through H.SubFolders. The first level stands beside the "/"
// node, not below it, which RemoteNodePath relies on when it puts the leading slash before every
// path.
void TFMForm::FillRemoteFolderTree(const QString& Path, QTreeWidgetItem* Parent, const QString& Root, const QStringList* Names) {
    TreeView1->setUpdatesEnabled(false);
    // The destructor sorts the tree and turns updates on again on each way out, also when the
    // listing failed; without it the tree would stay frozen.
    struct TEnd {
        QTreeWidget* T;
        ~TEnd() {
            T->sortItems(0, Qt::AscendingOrder);
            T->setUpdatesEnabled(true);
        }
    } end{TreeView1};
    QStringList names;
    if (Names) {
        names = *Names;
    } else {
        // Caught here and not by the caller, so a failed listing gets its own message and a click
        // in the tree can still finish its work.
        try {
            if (!H.SubFolders) return;
            names = H.SubFolders(Path);
        } catch (const Exception& e) {
            if (H.ErrorBox) H.ErrorBox(Txt("Messages", "106", "Could not read the folder list.") + QStringLiteral("\n\n") + e.Message());
            return;
        }
    }
    names.sort(Qt::CaseInsensitive);
    auto add = [this](QTreeWidgetItem* Under, const QString& Text) {
        auto* n = Under ? new QTreeWidgetItem(Under, QStringList{Text}) : new QTreeWidgetItem(TreeView1, QStringList{Text});
        n->setIcon(0, QIcon::fromTheme(QStringLiteral("folder"), style()->standardIcon(QStyle::SP_DirIcon)));
        new QTreeWidgetItem(n, QStringList{QString()});  // shows as expandable until listed
        return n;
    };
    // The "/" node is made only when the top level is filled from the root or from one of its
    // spellings.
    if (!Parent && (Path == QLatin1String(".") || Path == QLatin1String("/") || Path == Root)) add(nullptr, QStringLiteral("/"));
    for (const QString& raw : names) {
        const QString n = raw.trimmed();
        // Names with a "/" are no single folder of this level and would give wrong paths in
        // RemoteNodePath.
        if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..") || n.contains(u'/')) continue;
        add(Parent, n);
    }
}

void TFMForm::TreeView1Click() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node) return;
    Guard([&] {
        // The server's current folder is the measure; the path box stands in when there is no hook
        // for it.
        const QString current = H.CurrentDir ? H.CurrentDir() : PublishPanel->text();
        QString path = RemoteNodePath(node);
        if (node->text(0) != QLatin1String("/")) {
            // A click on the folder already open switches its node between open and closed, a
            // click on another one opens it.
            if (path == current) node->setExpanded(!node->isExpanded());
            else node->setExpanded(true);
        }
        if (path != current && H.ChangeDir) {
            // The server may end up in a different folder than the one asked for, and then that
            // one is listed. An empty answer keeps the path of the node.
            const QString reached = H.ChangeDir(path);
            if (!reached.isEmpty()) path = reached;
        }
        // The root node only changes the folder; its own children are not listed, since the first
        // level stands beside it.
        if (node->text(0) == QLatin1String("/")) {
            SetActiveFileMngPane(false);
            return;
        }
        // The old children are always thrown away, so an opened node shows what the server holds
        // now.
        qDeleteAll(node->takeChildren());
        if (node->isExpanded()) {
            FillRemoteFolderTree(path, node, PublishPanel->text(), nullptr);
            node->setExpanded(true);
        } else {
            // A closed node gets the empty placeholder back, otherwise it could no longer be
            // opened.
            new QTreeWidgetItem(node, QStringList{QString()});
        }
    });
    // The focus goes to the remote list also after an error, as Guard has caught it by then.
    SetActiveFileMngPane(false);
}

void TFMForm::cmSyncClick() {
    // Only while the right side shows the remote page of the shown File Commander.
    if (!PageCheck() || RightFilePage->currentIndex() != 1 || !H.Sync) return;
    // The selection of the left list is handed over as it is, and it may be empty.
    Guard([this] { H.Sync(LeftPane->SelectedPaths()); });
}
