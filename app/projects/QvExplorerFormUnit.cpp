// The file explorer panel. The folder tree and the path box's completion run over one QFileSystemModel of folders;
// the file list is our own model (ExplorerListModel), read off the window thread, shown by a QListView in the
// four icon and list views and by a QTreeView in the details view.
#include "QvExplorerFormUnit.h"

#include "ExplorerListModel.h"
#include "ExplorerOpts.h"

#include "app/dialogs/EditFavorites.h"
#include "app/dialogs/InputBox.h"
#include "app/documents/FileType.h"
#include "common/QvIniFiles.h"
#include "platform/ColorMath.h"
#include "platform/Colors.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// The sort state common to every explorer panel of the run; creating a panel resets it.
int gSortColumn = 0;
// ListView1ColumnClick stores column and direction together, and ListView1Populated compares both
// with the header, so a panel takes over another panel's sorting at its next load.
Qt::SortOrder gSortOrder = Qt::AscendingOrder;

// The section for the options common to all panels. Two things are kept elsewhere: the view style
// under the panel's own dock name, and the filter list under section Window.
const QString kExplorer = QStringLiteral("Explorer");

// Names of the details columns as the "Columns" key stores them.
const char* const kColumnNames[ecCount] = {"System.ItemNameDisplay", "System.Size", "System.ItemTypeText",
                                            "System.DateModified", "Unix.Permissions", "System.FileOwner"};

// The desktop folder counts only when it exists as a folder; otherwise the home folder is the
// start.
QString DefaultFolder() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir()) return desktop;
    return QDir::homePath();
}

// Gives every folder one spelling, so that paths can be compared as texts: "/home/u/../x/" becomes
// "/home/x". An empty path must stay empty, since QDir would turn it into the program's working
// folder. Symbolic links are not resolved.
QString CleanFolder(const QString& Path) {
    if (Path.isEmpty()) return Path;
    return QDir::cleanPath(QDir(Path).absolutePath());
}

// The folder tree's icons and type names without the MIME database. The model reads every entry of a folder, the
// files too, before it leaves them out, and it asks for their icons and types on the window thread: looked up by
// content, a folder of thousands of files (the temporary folder) held the whole window for seconds. The tree shows
// folders by name and icon only; its type column is hidden.
class TFolderIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    // Overriding this overload hides the base's overload by icon kind, which the calls below need;
    // the using line above brings it back.
    QIcon icon(const QFileInfo& Info) const override {
        if (Info.isRoot()) return icon(Drive);
        return icon(Info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo&) const override { return QString(); }
};

// Bold, and tinted unless selected, for files open in a document tab.
class TExplorerItemDelegate : public QStyledItemDelegate {
public:
    // The form is not owned. The delegate belongs to a view inside the form and therefore goes
    // before the form's memory does.
    TExplorerItemDelegate(TQvExplorerForm* Form, QObject* Parent) : QStyledItemDelegate(Parent), FForm(Form) {}

protected:
    // The base call must come first, because it fills the option that is changed afterwards. The
    // open state is asked at paint time and stored nowhere, so a repaint is enough to show a
    // change.
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
        QStyledItemDelegate::initStyleOption(Option, Index);
        if (!FForm->HighlightOpen() || !FForm->Model()->IsOpen) return;
        // Rows that answer true under this role keep the plain look, whatever IsOpen would say of
        // them.
        if (Index.data(Qt::UserRole + 1).toBool()) return;
        if (!FForm->Model()->IsOpen(Index.data(Qt::UserRole).toString())) return;
        Option->font.setBold(true);
        // A selected row turns bold but keeps the palette's colours, so the text still fits the
        // selection's background.
        if (!(Option->state & QStyle::State_Selected)) {
            const QColor c = TQvExplorerForm::OpenFileColor(Option->palette.color(QPalette::Text));
            Option->palette.setColor(QPalette::Text, c);
            Option->palette.setColor(QPalette::WindowText, c);
        }
    }

private:
    TQvExplorerForm* FForm;
};

}  // namespace

// Blends a fixed pink with the given text colour at 50 percent, so the tint follows light and dark
// palettes. Black text gives about 127, 60, 110.
QColor TQvExplorerForm::OpenFileColor(const QColor& Text) {
    return ColorToQColor(BlendColorsPercent(Colors::Rgb(255, 120, 220), QColorToColor(Text), 50));
}

// An index outside 0 to ecCount - 1 answers an empty name instead of reading past the table.
QString TQvExplorerForm::ColumnName(int Column) {
    return Column >= 0 && Column < ecCount ? QString::fromLatin1(kColumnNames[Column]) : QString();
}

// Works in a fixed order: widgets and models, then the signal connections, then the stored
// options, and last the first folder. The later calls use the models, the watcher and the boxes
// made before them, so a new part must be created before the block that starts with the sort
// state.
TQvExplorerForm::TQvExplorerForm(TExplorerHost Host, const QString& Name, const QString& DockName, QWidget* Parent)
    : QWidget(Parent), FHost(std::move(Host)), FName(Name), FDockName(DockName) {
    setObjectName(Name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // ---- top: toolbar and path box
    ElPanel1 = new QWidget(this);
    ElPanel1->setObjectName(QStringLiteral("ElPanel1"));
    auto* top = new QVBoxLayout(ElPanel1);
    top->setContentsMargins(0, 0, 0, 1);
    top->setSpacing(2);
    TntToolBar1 = new QToolBar(ElPanel1);
    TntToolBar1->setObjectName(QStringLiteral("TntToolBar1"));
    QStyle* st = style();
    auto action = [this](const char* ObjName, const QIcon& Icon, const QString& Caption) {
        QAction* a = TntToolBar1->addAction(Icon, Caption);
        a->setObjectName(QString::fromLatin1(ObjName));
        return a;
    };
    ElMoreMenu = new QMenu(this);
    ElViewsMenu = new QMenu(this);
    ElFavoritesMenu = new QMenu(this);
    ElMoreMenu->setObjectName(QStringLiteral("ElMoreMenu"));
    ElViewsMenu->setObjectName(QStringLiteral("ElViewsMenu"));
    ElFavoritesMenu->setObjectName(QStringLiteral("ElFavoritesMenu"));
    exMore = action("exMore", QIcon::fromTheme(QStringLiteral("view-more-symbolic"), st->standardIcon(QStyle::SP_TitleBarUnshadeButton)), QStringLiteral("More"));
    exDocFolder = action("exDocFolder", st->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Current document folder"));
    TntToolBar1->addSeparator();
    exNavigatePrevious = action("exNavigatePrevious", st->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Back"));
    exNavigateForward = action("exNavigateForward", st->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Forward"));
    exViews = action("exViews", st->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Views"));
    TntToolBar1->addSeparator();
    exBack = action("exBack", st->standardIcon(QStyle::SP_FileDialogToParent), QStringLiteral("Up"));
    exFavorites = action("exFavorites", st->standardIcon(QStyle::SP_DirLinkIcon), QStringLiteral("Favorites"));
    top->addWidget(TntToolBar1);
    Combobox1 = new QComboBox(ElPanel1);
    Combobox1->setObjectName(QStringLiteral("Combobox1"));
    Combobox1->setEditable(true);
    // Typed text does not become an entry: the list holds the current folder and its parents,
    // refilled by ListView1PathChanged at each change of folder.
    Combobox1->setInsertPolicy(QComboBox::NoInsert);
    Combobox1->hide();
    top->addWidget(Combobox1);
    layout->addWidget(ElPanel1);

    // ---- menus
    mFavCurrent = new QAction(QStringLiteral("Current document folder"), this);
    mFavAdd = new QAction(QStringLiteral("Add folder"), this);
    mFavConfigure = new QAction(QStringLiteral("Configure..."), this);
    mFavCurrent->setObjectName(QStringLiteral("mFavCurrent"));
    mFavAdd->setObjectName(QStringLiteral("mFavAdd"));
    mFavConfigure->setObjectName(QStringLiteral("mFavConfigure"));
    // This separator must stay the first fixed action of the menu. FillFavoritesMenu inserts the
    // favourites before the first action it finds, which puts them above everything added here.
    ElFavoritesMenu->addSeparator();
    ElFavoritesMenu->addAction(mFavCurrent);
    ElFavoritesMenu->addSeparator();
    ElFavoritesMenu->addAction(mFavAdd);
    ElFavoritesMenu->addAction(mFavConfigure);

    // The group is exclusive, so ticking one view unticks the former one. The item for hidden
    // files is added to the menu but not to the group, and toggles on its own.
    auto* views = new QActionGroup(this);
    auto viewItem = [this, views](const char* ObjName, const char* Caption) {
        QAction* a = ElViewsMenu->addAction(QString::fromLatin1(Caption));
        a->setObjectName(QString::fromLatin1(ObjName));
        a->setCheckable(true);
        views->addAction(a);
        return a;
    };
    fmvThumbnails = viewItem("fmvThumbnails", "Thumbnails");
    fmvIcons = viewItem("fmvIcons", "Icons");
    fmvSmallIcons = viewItem("fmvSmallIcons", "Small icons");
    fmvList = viewItem("fmvList", "List");
    fmvDetailed = viewItem("fmvDetailed", "Detailed");
    ElViewsMenu->addSeparator();
    fmvShowHidden = ElViewsMenu->addAction(QStringLiteral("Show hidden files and folders"));
    fmvShowHidden->setObjectName(QStringLiteral("fmvShowHidden"));
    fmvShowHidden->setCheckable(true);

    mxExplorer = ElMoreMenu->addAction(QStringLiteral("Explorer"));
    mxRefresh = ElMoreMenu->addAction(QStringLiteral("Refresh"));
    ElMoreMenu->addSeparator();
    mxOptions = ElMoreMenu->addAction(QStringLiteral("Options"));
    ElMoreMenu->addSeparator();
    mxComboBox = ElMoreMenu->addAction(QStringLiteral("Combobox"));
    mxTree = ElMoreMenu->addAction(QStringLiteral("Tree"));
    mxExplorer->setObjectName(QStringLiteral("mxExplorer"));
    mxRefresh->setObjectName(QStringLiteral("mxRefresh"));
    mxOptions->setObjectName(QStringLiteral("mxOptions"));
    mxComboBox->setObjectName(QStringLiteral("mxComboBox"));
    mxTree->setObjectName(QStringLiteral("mxTree"));
    mxComboBox->setCheckable(true);
    mxTree->setCheckable(true);
    mxTree->setChecked(true);

    // ---- middle: tree and list
    ElSplitter1 = new QSplitter(Qt::Vertical, this);
    ElSplitter1->setObjectName(QStringLiteral("ElSplitter1"));
    ElSplitter1->setChildrenCollapsible(false);
    FFolderModel = new QFileSystemModel(this);
    // The model's reading thread is stopped by the model's own destructor, before its destroyed signal.
    auto* icons = new TFolderIconProvider;
    FFolderModel->setIconProvider(icons);
    // The model does not take ownership of its icon provider, so it is deleted here. Deleting it
    // earlier would leave the reading thread with a dangling pointer.
    connect(FFolderModel, &QObject::destroyed, [icons] { delete icons; });
    // A first filter only; SetHiddenOption replaces it further down, once the stored option is
    // known.
    FFolderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives | QDir::Hidden);
    FFolderModel->setRootPath(QStringLiteral("/"));
    TreeView1 = new QTreeView(ElSplitter1);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setModel(FFolderModel);
    // Column 0, the name, is the only one the tree shows.
    for (int c = 1; c < FFolderModel->columnCount(); ++c) TreeView1->hideColumn(c);
    TreeView1->setHeaderHidden(true);
    TreeView1->setFrameShape(QFrame::NoFrame);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeView1->setUniformRowHeights(true);
    TreeView1->setAnimated(false);
    Combobox1->setCompleter(new QCompleter(FFolderModel, Combobox1));
    // The model reads folders in the background: once the current folder's parents are there, it comes into view.
    connect(FFolderModel, &QFileSystemModel::directoryLoaded, this, [this](const QString& Folder) {
        // A quick test by text: when "/home" has been read it may matter for "/home/u/src", while
        // "/var" does not. The scroll then happens only if the tree still stands on the current
        // folder, so a position the user chose since is left alone.
        if (!FCurrentPath.startsWith(Folder)) return;
        const QModelIndex i = FFolderModel->index(FCurrentPath);
        if (i.isValid() && TreeView1->currentIndex() == i) TreeView1->scrollTo(i);
    });

    FModel = new TExplorerListModel(this);
    // Titles are asked for when the header needs them, not stored. After a change of language
    // SetLanguage therefore only has to announce that the header data changed.
    FModel->ColumnTitle = [this](int Column) {
        switch (Column) {
        case ecName: return Text("Misc", "25002", "Name");
        case ecSize: return Text("Misc", "25003", "Size");
        case ecType: return Text("Misc", "25004", "Type");
        case ecModified: return Text("Misc", "25005", "Modified");
        case ecPermissions: return Text("Misc", "25006", "Permissions");
        case ecOwner: return Text("Misc", "25007", "Owner");
        default: return QString();
        }
    };
    FModel->FolderTypeText = [this] { return Text("Misc", "25008", "Folder"); };
    // May be an empty function; the delegate tests for that before it calls.
    FModel->IsOpen = FHost.IsFileOpen;
    auto* stack = new QStackedWidget(ElSplitter1);
    stack->setObjectName(QStringLiteral("ListStack"));
    ListView1 = new QListView(stack);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ReportView1 = new QTreeView(stack);
    ReportView1->setObjectName(QStringLiteral("ReportView1"));
    // Both views share one model, but each has its own selection and current row. Code that wants
    // the selection must go through FileList, which picks the view on show. SetViewStyle reaches
    // the stack as the parent of these views, so they have to remain its direct pages.
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(ListView1), static_cast<QAbstractItemView*>(ReportView1)}) {
        v->setModel(FModel);
        v->setFrameShape(QFrame::NoFrame);
        v->setSelectionMode(QAbstractItemView::ExtendedSelection);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setItemDelegate(new TExplorerItemDelegate(this, v));
        v->installEventFilter(this);
        // Mouse events arrive at the viewport and key events at the view itself, so eventFilter is
        // installed on both.
        v->viewport()->installEventFilter(this);
        connect(v, &QAbstractItemView::doubleClicked, this, [this] { ListView1DblClick(); });
        stack->addWidget(v);
    }
    // The tree needs the filter only for the back and forward buttons of the mouse; its keys stay
    // its own.
    TreeView1->viewport()->installEventFilter(this);
    ReportView1->setRootIsDecorated(false);
    ReportView1->setUniformRowHeights(true);
    ReportView1->setAllColumnsShowFocus(true);
    ReportView1->setSortingEnabled(true);
    ReportView1->header()->setSortIndicator(0, Qt::AscendingOrder);
    // With fixed sections the position of a column and its number stay the same.
    ReportView1->header()->setSectionsMovable(false);
    ReportView1->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    ReportView1->header()->resizeSection(ecName, 170);
    ReportView1->header()->resizeSection(ecSize, 80);
    connect(ReportView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView1ColumnClick(c); });
    connect(ReportView1->header(), &QHeaderView::customContextMenuRequested, this, [this](const QPoint& At) {
        QMenu m(this);
        m.setObjectName(QStringLiteral("ElColumnsMenu"));
        // Starts at 1, because the name column cannot be hidden.
        for (int c = 1; c < ecCount; ++c) {
            QAction* a = m.addAction(FModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
            a->setObjectName(QLatin1String(kColumnNames[c]));
            a->setCheckable(true);
            a->setChecked(!ReportView1->header()->isSectionHidden(c));
            // Connected after setChecked, so that building the menu does not call SetColumnShown.
            connect(a, &QAction::toggled, this, [this, c](bool On) { SetColumnShown(c, On); });
        }
        m.exec(ReportView1->header()->mapToGlobal(At));
    });
    // Widths are stored while the user drags. FCreatingColumns keeps out the resizes that the
    // program makes itself while it loads widths or hides columns; without it loading would write
    // the settings again.
    connect(ReportView1->header(), &QHeaderView::sectionResized, this, [this] {
        if (!FCreatingColumns && FViewStyle == 4) SaveColumnWidths();
    });
    ElSplitter1->addWidget(TreeView1);
    ElSplitter1->addWidget(stack);
    // Spare height goes to the file list; the tree keeps its height when the panel grows.
    ElSplitter1->setStretchFactor(1, 1);
    ElSplitter1->setSizes({200, 300});
    layout->addWidget(ElSplitter1, 1);

    // ---- bottom: filter
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("ElPanel4"));
    auto* b = new QHBoxLayout(bottom);
    b->setContentsMargins(1, 2, 1, 2);
    b->setSpacing(2);
    FilterComboBox = new QComboBox(bottom);
    FilterComboBox->setObjectName(QStringLiteral("FilterComboBox"));
    FilterComboBox->setEditable(true);
    FilterComboBox->setInsertPolicy(QComboBox::NoInsert);
    FilterComboBox->setMaxVisibleItems(5);
    // These entries last only until LoadFilters below replaces them; the edit text "*.*" survives
    // that and is the first filter.
    FilterComboBox->addItems({QStringLiteral("*.*"), QStringLiteral("*.aspx;*.cs;*.vb"), QStringLiteral("*.cpp;*.h;*.hpp"),
                              QStringLiteral("*.html;*.htm"), QStringLiteral("*.html;*.htm;*.js;*.css"),
                              QStringLiteral("*.html;*.htm;*.js;*.css;*.asp;*.php")});
    FilterComboBox->setEditText(QStringLiteral("*.*"));
    tbFilterAdd = new QToolButton(bottom);
    tbFilterDelete = new QToolButton(bottom);
    tbFilterAdd->setObjectName(QStringLiteral("tbFilterAdd"));
    tbFilterDelete->setObjectName(QStringLiteral("tbFilterDelete"));
    tbFilterAdd->setText(QStringLiteral("+"));
    tbFilterDelete->setText(QStringLiteral("-"));
    b->addWidget(FilterComboBox, 1);
    b->addWidget(tbFilterAdd);
    b->addWidget(tbFilterDelete);
    layout->addWidget(bottom);

    // ---- handlers
    connect(exMore, &QAction::triggered, this, [this] { PopupAt(ElMoreMenu, exMore); });
    connect(exViews, &QAction::triggered, this, [this] { PopupAt(ElViewsMenu, exViews); });
    connect(exFavorites, &QAction::triggered, this, [this] { PopupAt(ElFavoritesMenu, exFavorites); });
    connect(exDocFolder, &QAction::triggered, this, [this] { mFavCurrentClick(); });
    connect(exNavigatePrevious, &QAction::triggered, this, [this] { NavigatePrevious(); });
    connect(exNavigateForward, &QAction::triggered, this, [this] { NavigateForward(); });
    connect(exBack, &QAction::triggered, this, [this] { exBackClick(); });
    connect(mFavCurrent, &QAction::triggered, this, [this] { mFavCurrentClick(); });
    connect(mFavAdd, &QAction::triggered, this, [this] { mFavAddClick(); });
    connect(mFavConfigure, &QAction::triggered, this, [this] { mFavConfigureClick(); });
    connect(ElViewsMenu, &QMenu::aboutToShow, this, [this] { ElViewsMenuPopup(); });
    connect(ElMoreMenu, &QMenu::aboutToShow, this, [this] { ElViewsMenuPopup(); });
    // The menu actions are connected by triggered, not toggled. Code may therefore tick an item
    // with setChecked without running its handler, which SetViewStyle, ShowCombo and ShowTree rely
    // on.
    connect(fmvThumbnails, &QAction::triggered, this, [this] { SetViewStyle(0); });
    connect(fmvIcons, &QAction::triggered, this, [this] { SetViewStyle(1); });
    connect(fmvSmallIcons, &QAction::triggered, this, [this] { SetViewStyle(2); });
    connect(fmvList, &QAction::triggered, this, [this] { SetViewStyle(3); });
    connect(fmvDetailed, &QAction::triggered, this, [this] { SetViewStyle(4); });
    connect(fmvShowHidden, &QAction::triggered, this, [this] { fmvShowHiddenClick(); });
    connect(mxExplorer, &QAction::triggered, this, [this] { exExplorerClick(); });
    connect(mxRefresh, &QAction::triggered, this, [this] { exRefreshClick(); });
    connect(mxOptions, &QAction::triggered, this, [this] { exOptionsClick(); });
    connect(mxComboBox, &QAction::triggered, this, [this] { exComboBoxClick(); });
    connect(mxTree, &QAction::triggered, this, [this] { exTreeClick(); });
    connect(tbFilterAdd, &QToolButton::clicked, this, [this] { tbFilterAddClick(); });
    connect(tbFilterDelete, &QToolButton::clicked, this, [this] { tbFilterDeleteClick(); });
    // Fires for each typed character as well as for a chosen entry, so the list is filtered while
    // the user types. Code that refills the box has to block its signals.
    connect(FilterComboBox, &QComboBox::currentTextChanged, this, [this] { FilterComboBoxChange(); });
    // FGoBack is also the sign that the program moves the tree's selection itself; without this
    // test showing a folder would start showing it again. Comparing with the current folder spares
    // a reload and a second history entry.
    connect(TreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& I) {
        if (FGoBack || !I.isValid()) return;
        const QString path = FFolderModel->filePath(I);
        if (CleanFolder(path) != FCurrentPath) ShowFolder(path, false);
    });
    // The text is cleaned before SetCurrentPath compares it with the current folder. A text that
    // names no folder is replaced by the current path, with no message.
    connect(Combobox1->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        const QString path = Combobox1->currentText().trimmed();
        if (QFileInfo(path).isDir()) SetCurrentPath(CleanFolder(path));
        else Combobox1->setEditText(FCurrentPath);
    });
    connect(Combobox1, &QComboBox::activated, this, [this](int I) {
        // Taken as a copy, since SetCurrentPath clears and refills this box.
        const QString path = Combobox1->itemText(I);
        if (QFileInfo(path).isDir()) SetCurrentPath(path);
    });
    connect(FModel, &TExplorerListModel::Populated, this, [this] { ListView1Populated(); });
    connect(FModel, &TExplorerListModel::Failed, this, [this](const QString& F, const QString& R) { ListView1Failed(F, R); });
    FWatcher = new QFileSystemWatcher(this);
    FRefreshTimer = new QTimer(this);
    // Each change starts the timer again, so a burst of changes causes one reload 300 ms after the
    // last of them: changes at 0, 100 and 250 ms reload once at 550 ms.
    FRefreshTimer->setSingleShot(true);
    FRefreshTimer->setInterval(300);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (FAutoRefresh) FRefreshTimer->start();
    });
    connect(FRefreshTimer, &QTimer::timeout, this, [this] { exRefreshClick(); });

    // ---- creation
    gSortColumn = 0;
    gSortOrder = Qt::AscendingOrder;
    // No history yet. The first folder shown is appended and moves the index to 0.
    FLastFolderIndex = -1;
    TCustomIniFile* ini = Ini();
    // Read before the first folder is shown, because ListView1PathChanged watches a folder only
    // when this is set.
    FAutoRefresh = ini ? ini->ReadBool(kExplorer, QStringLiteral("AutoRefreshList"), true) : true;
    if (ini)
        for (const QString& s : ini->ReadString(kExplorer, QStringLiteral("Columns"), QString()).split(u'|', Qt::SkipEmptyParts))
            FColumnStrings << s;
    fmvShowHidden->setChecked(ini ? ini->ReadBool(kExplorer, QStringLiteral("ShowHidden"), true) : true);
    // setChecked does not emit triggered, so the option has to be passed on by hand.
    SetHiddenOption(fmvShowHidden->isChecked());
    LoadFilters();
    // LoadFilters works with blocked signals; the masks therefore reach the model through this
    // call.
    UpdateFilters();
    ListView1CreateColumns();
    // -1 stands for no former view. SetViewStyle then saves nothing, which keeps the stored view
    // until showEvent reads it.
    FViewStyle = -1;
    SetViewStyle(4);
    SetCurrentPath(DefaultFolder());
}

TQvExplorerForm::~TQvExplorerForm() = default;

// Falls back to the English default when the host has no lookup function, and also when the lookup
// gives an empty text.
QString TQvExplorerForm::Text(const char* Section, const char* Key, const char* Default) const {
    const QString d = QString::fromUtf8(Default);
    if (!FHost.LanguageText) return d;
    const QString s = FHost.LanguageText(QString::fromLatin1(Section), QString::fromLatin1(Key), d);
    return s.isEmpty() ? d : s;
}

// Asked anew at each use and not kept. Null is a normal answer, and each caller then works with
// defaults or writes nothing.
TCustomIniFile* TQvExplorerForm::Ini() const { return FHost.Settings ? FHost.Settings() : nullptr; }

// The view on show: style 4 is the details view, all others share ListView1.
QAbstractItemView* TQvExplorerForm::FileList() const {
    return FViewStyle == 4 ? static_cast<QAbstractItemView*>(ReportView1) : static_cast<QAbstractItemView*>(ListView1);
}

// Empty when the host names no data folder. Reading then gives no lines and writing does nothing.
QString TQvExplorerForm::FavoritesFile() const {
    const QString data = FHost.DataFolder ? FHost.DataFolder() : QString();
    return data.isEmpty() ? QString() : data + QStringLiteral("/Data/ExpFavorites.txt");
}

// ---- folders and history

void TQvExplorerForm::SetCurrentPath(const QString& Value) {
    // Skips a folder that does not exist without a message, while ShowFolder reports it. The
    // current folder is skipped too, so it does not enter the history twice in a row.
    if (Value.isEmpty() || Value == FCurrentPath || !QFileInfo(Value).isDir()) return;
    ShowFolder(Value, false);
}

// Changes of folder all pass through here. FromHistory leaves the history as it is, for steps back
// and forward. The answer is false when the folder cannot be shown, and then FCurrentPath, the
// history and the list are unchanged.
bool TQvExplorerForm::ShowFolder(const QString& Path, bool FromHistory) {
    const QString folder = CleanFolder(Path);
    if (folder.isEmpty()) return false;
    const QByteArray local = QFile::encodeName(folder);
    // A folder needs both rights: reading to list the names in it, and execution to reach the
    // entries behind them.
    if (!QFileInfo(folder).isDir() || access(local.constData(), R_OK | X_OK) != 0) {
        // The folder and the reason in words; the panel stays where it was.
        const QString reason = QFileInfo(folder).isDir() ? QString::fromLocal8Bit(std::strerror(errno))
                                                         : Text("Misc", "25010", "The folder does not exist.");
        FolderError(folder, reason);
        // A click in the tree has moved its selection already; this puts it back on the folder
        // still shown.
        SelectInTree(FCurrentPath);
        return false;
    }
    FCurrentPath = folder;
    // Holds only during the call below, which is synchronous; the list is read later and does not
    // need it.
    FGoBack = FromHistory;
    ListView1PathChanged();
    FGoBack = false;
    return true;
}

void TQvExplorerForm::ListView1PathChanged() {
    // A new folder cuts off the steps that lay ahead. With the history A, B, C and the index at 1
    // (B), going to D drops C, leaves A, B, D and sets the index to 2.
    if (!FGoBack) {
        while (FLastFolderStack.size() > FLastFolderIndex + 1) FLastFolderStack.removeLast();
        FLastFolderStack << FCurrentPath;
        ++FLastFolderIndex;
    }
    // ShowTree disables the tree when it hides it, and selects the folder itself when the tree
    // comes back.
    if (TreeView1->isEnabled()) {
        const bool was = FGoBack;
        FGoBack = true;
        SelectInTree(FCurrentPath);
        FGoBack = was;
    }
    // Clearing and filling the box would otherwise send change signals for states in between.
    Combobox1->blockSignals(true);
    Combobox1->clear();
    QString p = FCurrentPath;
    QStringList chain;
    // Collects the folder and its parents, nearest first: "/home/u/src", "/home/u", "/home", "/".
    // The root is its own parent, which ends the loop.
    while (!p.isEmpty()) {
        chain << p;
        const QString up = QFileInfo(p).absolutePath();
        if (up == p) break;
        p = up;
    }
    Combobox1->addItems(chain);
    Combobox1->setCurrentIndex(0);
    Combobox1->blockSignals(false);
    // One folder is watched at a time, so the former one goes first. The test avoids handing the
    // watcher an empty list.
    if (!FWatcher->directories().isEmpty()) FWatcher->removePaths(FWatcher->directories());
    if (FAutoRefresh) FWatcher->addPath(FCurrentPath);
    // Only starts the reading. The rows are there when Populated arrives, or else Failed reports
    // the reason, so nothing after this call may count on them.
    FModel->Load(FCurrentPath);
}

// Moves the tree without navigating: FGoBack silences the handler of the tree's current row. The
// former value is put back instead of false, because callers may have set it themselves. If the
// model has not read the parents yet, the directoryLoaded handler scrolls again later.
void TQvExplorerForm::SelectInTree(const QString& Path) {
    if (Path.isEmpty()) return;
    const QModelIndex i = FFolderModel->index(Path);
    if (!i.isValid()) return;
    const bool was = FGoBack;
    FGoBack = true;
    TreeView1->setCurrentIndex(i);
    TreeView1->scrollTo(i);
    FGoBack = was;
}

// The index moves first and goes back when the folder cannot be shown, so a deleted folder does
// not shift the position. At index 0 there is nothing before.
void TQvExplorerForm::NavigatePrevious() {
    if (FLastFolderIndex <= 0) return;
    --FLastFolderIndex;
    if (!ShowFolder(FLastFolderStack[FLastFolderIndex], true)) ++FLastFolderIndex;
}

void TQvExplorerForm::NavigateForward() {
    // The last entry has nothing ahead. An empty history, with index -1 and size 0, stops here
    // too.
    if (FLastFolderIndex >= FLastFolderStack.size() - 1) return;
    ++FLastFolderIndex;
    if (!ShowFolder(FLastFolderStack[FLastFolderIndex], true)) --FLastFolderIndex;
}

// Going up is a new step in the history, so Back returns to the folder just left. The root has no
// parent to go to.
void TQvExplorerForm::exBackClick() {
    if (FCurrentPath.isEmpty() || FCurrentPath == u"/") return;
    ShowFolder(QFileInfo(FCurrentPath).absolutePath(), false);
}

// Reads the same folder again and leaves history, tree and path box untouched.
void TQvExplorerForm::exRefreshClick() {
    if (!FCurrentPath.isEmpty()) FModel->Load(FCurrentPath);
}

void TQvExplorerForm::ListView1Populated() {
    QAbstractItemView* v = FileList();
    // The sort state may have been changed in another panel. Setting the indicator makes the view
    // sort by it, and is done only when something differs, to spare a second sort.
    if (FViewStyle == 4 && gSortColumn < ecCount) {
        QHeaderView* h = ReportView1->header();
        if (h->sortIndicatorSection() != gSortColumn || h->sortIndicatorOrder() != gSortOrder)
            h->setSortIndicator(gSortColumn, gSortOrder);
        LoadColumnWidths();
    }
    // The first row becomes current but not selected. The keyboard then has a place to start from,
    // while SelectedPaths still answers nothing.
    if (FModel->rowCount() > 0 && !v->currentIndex().isValid())
        v->selectionModel()->setCurrentIndex(FModel->index(0, 0), QItemSelectionModel::NoUpdate);
    Q_EMIT ListPopulated();
}

// The reading failed after ShowFolder had accepted the folder, so the panel stays on the new
// folder and its history entry.
void TQvExplorerForm::ListView1Failed(const QString& Folder, const QString& Reason) { FolderError(Folder, Reason); }

void TQvExplorerForm::FolderError(const QString& Folder, const QString& Reason) {
    // The language text holds two places, the first for the folder and the second for the reason.
    // They are filled one by one, and a translation that lacks a place just shows less.
    QString text = Text("Misc", "25009", "The folder \"%s\" cannot be shown: %s");
    const int first = text.indexOf(QStringLiteral("%s"));
    if (first >= 0) text.replace(first, 2, Folder);
    // The search goes on behind the inserted folder name, so a folder that is itself called "a%s"
    // is not taken for the place of the reason.
    const int second = text.indexOf(QStringLiteral("%s"), first >= 0 ? first + int(Folder.size()) : 0);
    if (second >= 0) text.replace(second, 2, Reason);
    if (FHost.ShowMessage) FHost.ShowMessage(text);
    else QMessageBox::warning(this, QString(), text);
}

// ---- views, columns and sorting

void TQvExplorerForm::SetViewStyle(int Value) {
    // Styles are 0 thumbnails, 1 icons, 2 small icons, 3 list and 4 details. Any other number,
    // such as a 9 from the settings, ends in the details view. The former style is kept here
    // because FViewStyle changes before the end, where both are compared.
    const int old = FViewStyle;
    if (Value >= 0 && Value <= 3) {
        // Must run before FViewStyle changes, since it stores the view being left together with
        // the column widths.
        if (old >= 0) SaveOptions();
        QAction* items[] = {fmvThumbnails, fmvIcons, fmvSmallIcons, fmvList};
        items[Value]->setChecked(true);
        FViewStyle = Value;
        FModel->SetDetails(false);
        FModel->SetThumbnails(Value == 0, 96);
        switch (Value) {
        case 0:
        case 1:
            ListView1->setViewMode(QListView::IconMode);
            ListView1->setIconSize(Value == 0 ? QSize(96, 96) : QSize(48, 48));
            // The cells are larger than the icons to leave room for the name: 136 high for a 96
            // pixel icon leaves 40 for wrapped text.
            ListView1->setGridSize(Value == 0 ? QSize(128, 136) : QSize(96, 84));
            ListView1->setWordWrap(true);
            break;
        // Fixed cells filled row by row from the left.
        case 2:
            ListView1->setViewMode(QListView::ListMode);
            ListView1->setFlow(QListView::LeftToRight);
            ListView1->setIconSize(QSize(16, 16));
            ListView1->setGridSize(QSize(180, 22));
            ListView1->setWordWrap(false);
            break;
        // Filled column by column from the top. The empty size switches the grid off, which the
        // other views may have set.
        default:
            ListView1->setViewMode(QListView::ListMode);
            ListView1->setFlow(QListView::TopToBottom);
            ListView1->setIconSize(QSize(16, 16));
            ListView1->setGridSize(QSize());
            ListView1->setWordWrap(false);
            break;
        }
        // Common to the four views: items wrap into further rows or columns, are laid out again
        // when the panel changes its size, and cannot be dragged about. Uniform sizes let the view
        // measure one item for all, which matters in large folders.
        ListView1->setWrapping(true);
        ListView1->setResizeMode(QListView::Adjust);
        ListView1->setMovement(QListView::Static);
        ListView1->setUniformItemSizes(true);
        static_cast<QStackedWidget*>(ListView1->parentWidget())->setCurrentWidget(ListView1);
    } else {
        fmvDetailed->setChecked(true);
        FViewStyle = 4;
        FModel->SetThumbnails(false, 96);
        // The model is sorted by the header's indicator, so that arrow and rows agree when the
        // view appears.
        FModel->sort(ReportView1->header()->sortIndicatorSection(), ReportView1->header()->sortIndicatorOrder());
        FModel->SetDetails(true);
        static_cast<QStackedWidget*>(ReportView1->parentWidget())->setCurrentWidget(ReportView1);
        LoadColumnWidths();
    }
    // The key always holds the view on show, so that a panel hidden before the program closes keeps it.
    if (old >= 0 && old != FViewStyle && Ini() && isVisible())
        Ini()->WriteInteger(FDockName, QStringLiteral("ExplorerViewStyle"), FViewStyle);
    ApplyListColors();
}

void TQvExplorerForm::ElViewsMenuPopup() {
    QAction* items[] = {fmvThumbnails, fmvIcons, fmvSmallIcons, fmvList, fmvDetailed};
    // Both menus call this before they open. A style outside 0 to 4 ticks the details item.
    items[FViewStyle >= 0 && FViewStyle <= 4 ? FViewStyle : 4]->setChecked(true);
}

// A hidden panel writes nothing. The view style belongs to this panel's dock name, while the
// column widths are one set for all panels.
void TQvExplorerForm::SaveOptions() {
    if (!isVisible() || !Ini()) return;
    Ini()->WriteInteger(FDockName, QStringLiteral("ExplorerViewStyle"), FViewStyle);
    SaveColumnWidths();
}

void TQvExplorerForm::LoadColumnWidths() {
    TCustomIniFile* ini = Ini();
    if (!ini) return;
    // Without this flag each resize below would come back through sectionResized and write the
    // settings while they are being read.
    FCreatingColumns = true;
    QHeaderView* h = ReportView1->header();
    for (int n = 0; n < std::min(7, int(ecCount)); ++n) {
        // The keys count from 1: column 0 is LColW1. A column without a stored width keeps its
        // present one.
        const int w = ini->ReadInteger(kExplorer, QStringLiteral("LColW") + QString::number(n + 1), h->sectionSize(n));
        if (w > 0 && !h->isSectionHidden(n)) h->resizeSection(n, w);
    }
    FCreatingColumns = false;
}

// Hidden columns are left out, as their size reads 0; their last stored width stays for the time
// they are shown again.
void TQvExplorerForm::SaveColumnWidths() {
    TCustomIniFile* ini = Ini();
    if (!ini) return;
    QHeaderView* h = ReportView1->header();
    for (int n = 0; n < std::min(7, int(ecCount)); ++n)
        if (!h->isSectionHidden(n) && h->sectionSize(n) > 0)
            ini->WriteInteger(kExplorer, QStringLiteral("LColW") + QString::number(n + 1), h->sectionSize(n));
}

// Applies entries such as "System.Size=0", which hides column 1; any value other than 0 shows the
// column. Entries with an unknown name change nothing but stay in FColumnStrings and are written
// back with the rest.
void TQvExplorerForm::ListView1CreateColumns() {
    FCreatingColumns = true;
    for (const QString& s : FColumnStrings) {
        const int eq = s.indexOf(u'=');
        if (eq <= 0) continue;
        const QString name = s.left(eq);
        for (int c = 1; c < ecCount; ++c)
            if (ColumnName(c) == name) ReportView1->header()->setSectionHidden(c, s.mid(eq + 1) == u"0");
    }
    FCreatingColumns = false;
}

void TQvExplorerForm::SetColumnShown(int Column, bool Shown) {
    if (Column <= 0 || Column >= ecCount) return;
    // No change means no write to the settings.
    if (ReportView1->header()->isSectionHidden(Column) == !Shown) return;
    ReportView1->header()->setSectionHidden(Column, !Shown);
    // A column that comes back narrower than 20 pixels could hardly be seen or grabbed, so it gets
    // 100.
    if (Shown && ReportView1->header()->sectionSize(Column) < 20) ReportView1->header()->resizeSection(Column, 100);
    ListView1AfterShellColumnChanged(Column, Shown);
}

// Keeps one entry per column: an existing one is replaced in its place, a new one is appended. The
// stored value ends with a bar, as in "System.Size=1|System.FileOwner=0|", and the constructor
// skips the empty part that leaves when it splits.
void TQvExplorerForm::ListView1AfterShellColumnChanged(int Column, bool Shown) {
    const QString entry = ColumnName(Column) + u'=' + (Shown ? u'1' : u'0');
    bool found = false;
    for (QString& s : FColumnStrings)
        if (s.section(u'=', 0, 0) == ColumnName(Column)) {
            s = entry;
            found = true;
        }
    if (!found) FColumnStrings << entry;
    if (TCustomIniFile* ini = Ini()) {
        QString v;
        for (const QString& s : FColumnStrings) v += s + u'|';
        ini->WriteString(kExplorer, QStringLiteral("Columns"), v);
    }
}

// The header has turned its indicator before this signal, and the view sorts by itself. Here the
// choice is only remembered, for the next load and for the other panels.
void TQvExplorerForm::ListView1ColumnClick(int Column) {
    gSortColumn = Column;
    gSortOrder = ReportView1->header()->sortIndicatorOrder();
}

// ---- opening

QString TQvExplorerForm::FocusedCaption() const {
    // Goes by the current row, which need not be selected. The row for the parent folder answers "
    // .. " instead of its name.
    const QModelIndex i = FileList()->currentIndex();
    const TExplorerEntry* e = i.isValid() ? FModel->Entry(i.row()) : nullptr;
    return e ? (e->Parent ? QStringLiteral(" .. ") : e->Name) : QString();
}

QString TQvExplorerForm::FocusedPath() const {
    const QModelIndex i = FileList()->currentIndex();
    return i.isValid() ? FModel->PathOf(i.row()) : QString();
}

QStringList TQvExplorerForm::SelectedPaths() const {
    QStringList r;
    QList<int> rows;
    // In the details view a selected row brings one index per column, so each row is taken once.
    for (const QModelIndex& i : FileList()->selectionModel()->selectedIndexes())
        if (!rows.contains(i.row())) rows << i.row();
    // The selection's order depends on how it was made; sorted rows give the order on screen. The
    // row for the parent folder is left out, so it cannot be opened along with files.
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        if (const TExplorerEntry* e = FModel->Entry(row); e && !e->Parent) r << FModel->PathOf(row);
    return r;
}

// True means that the double click is dealt with. False leaves it to the caller, which then enters
// a folder or goes up.
bool TQvExplorerForm::HandleDoubleClick() {
    QAbstractItemView* v = FileList();
    if (!v->isEnabled() || !v->selectionModel()->hasSelection() || !v->currentIndex().isValid()) return false;
    const QString caption = FocusedCaption();
    const QString ext = QFileInfo(caption).suffix().toLower();
    // Archives go to the desktop's program and not into the editor. The suffix is compared in
    // lower case, so "A.ZIP" counts too.
    if (ext == u"zip" || ext == u"rar") {
        const QString path = FocusedPath();
        if (QFileInfo(path).isFile()) OpenWithShell(path);
        return true;
    }
    const QStringList selected = SelectedPaths();
    // With one row selected the focused row decides. A folder or the parent row is no file and
    // ends in false.
    if (selected.size() < 2) {
        const QString path = FocusedPath();
        if (!QFileInfo(path).isFile()) return false;
        if (FHost.OpenFiles) FHost.OpenFiles({path});
        return true;
    }
    // With two or more rows the files among them are opened, and folders in the selection are
    // passed over.
    ElOpenFilesClick();
    return true;
}

void TQvExplorerForm::ElOpenFilesClick() {
    QStringList files;
    for (const QString& p : SelectedPaths())
        if (QFileInfo(p).isFile()) files << p;
    // The host gets all files in one call, and no call at all when the selection held folders
    // only.
    if (!files.isEmpty() && FHost.OpenFiles) FHost.OpenFiles(files);
}

void TQvExplorerForm::OpenWithShell(const QString& Path) {
    if (FHost.OpenWithDesktop) FHost.OpenWithDesktop(Path);
}

void TQvExplorerForm::ListView1DblClick() {
    // Reached with false for folders and for the parent row. The row is looked up again because
    // the current index may be invalid, as in an empty list.
    if (HandleDoubleClick()) return;
    const QModelIndex i = FileList()->currentIndex();
    const TExplorerEntry* e = i.isValid() ? FModel->Entry(i.row()) : nullptr;
    if (!e) return;
    if (e->Parent) exBackClick();
    else if (e->Dir) ShowFolder(FModel->PathOf(i.row()), false);
}

// For changes the model knows nothing of, such as a document opened or closed: the delegate asks
// again while it paints. Both views are updated, whichever is on show.
void TQvExplorerForm::RepaintList() {
    ListView1->viewport()->update();
    ReportView1->viewport()->update();
}

bool TQvExplorerForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick) {
        auto* m = static_cast<QMouseEvent*>(Event);
        if (m->button() == Qt::BackButton || m->button() == Qt::ForwardButton) {
            // Navigation happens on the press. The double click event of these buttons is
            // swallowed as well, so the views do not take it for opening an item.
            if (Event->type() == QEvent::MouseButtonPress) {
                if (m->button() == Qt::BackButton) NavigatePrevious();
                else NavigateForward();
            }
            return true;
        }
    }
    // Limited to the two views themselves; key events of other watched objects go on to the base
    // class.
    if ((Watched == ListView1 || Watched == ReportView1) &&
        (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease || Event->type() == QEvent::ShortcutOverride)) {
        auto* k = static_cast<QKeyEvent*>(Event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Accepting the override makes Qt deliver Return as a plain key press to the list,
            // even when a shortcut in the window uses the key.
            if (Event->type() == QEvent::ShortcutOverride) {
                Event->accept();
                return true;
            }
            if (Event->type() == QEvent::KeyPress) {
                FHandled = HandleDoubleClick();
                if (!FHandled) {
                    // A folder is entered, " .. " goes up, as a double click does.
                    ListView1DblClick();
                }
                // Stops the view's own handling of Return, which would otherwise follow the
                // opening done here.
                return true;
            }
            // The release belongs to the press handled above.
            FHandled = false;
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// ---- filters

void TQvExplorerForm::LoadFilters() {
    TCustomIniFile* ini = Ini();
    const QString def = QStringLiteral(
        "*.*|*.cpp;*.h;*.hpp|*.html;*.htm|*.html;*.htm;*.js;*.css|*.html;*.htm;*.js;*.css;*.asp;*.php");
    const QString value = ini ? ini->ReadString(QStringLiteral("Window"), QStringLiteral("ExpFilters"), def) : def;
    // Kept over the refill, because the typed filter need not be one of the entries.
    const QString text = FilterComboBox->currentText();
    QStringList items;
    // Empty parts and repeats are dropped: "*.*|*.cpp|*.*|" gives two entries. The comparison is
    // exact, so entries that differ only in case both stay.
    for (const QString& s : value.split(u'|'))
        if (!s.isEmpty() && !items.contains(s)) items << s;
    items.sort(Qt::CaseInsensitive);
    // Clearing the box would otherwise report an empty text and reload the list without the
    // filter.
    FilterComboBox->blockSignals(true);
    FilterComboBox->clear();
    FilterComboBox->addItems(items);
    FilterComboBox->setEditText(text);
    FilterComboBox->blockSignals(false);
}

void TQvExplorerForm::SaveFilters() {
    QString v;
    // Each entry ends with a bar, so the text has an empty last part, which LoadFilters skips.
    for (int i = 0; i < FilterComboBox->count(); ++i) v += FilterComboBox->itemText(i) + u'|';
    if (TCustomIniFile* ini = Ini()) ini->WriteString(QStringLiteral("Window"), QStringLiteral("ExpFilters"), v);
}

void TQvExplorerForm::tbFilterAddClick() {
    const QString text = FilterComboBox->currentText();
    // An empty mask is no filter: it never becomes an entry.
    if (text.trimmed().isEmpty() || FilterComboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return;
    // The box is refilled as a whole to keep its entries sorted. The filter in use does not
    // change, so the list needs no reload.
    QStringList items;
    for (int i = 0; i < FilterComboBox->count(); ++i) items << FilterComboBox->itemText(i);
    items << text;
    items.sort(Qt::CaseInsensitive);
    FilterComboBox->blockSignals(true);
    FilterComboBox->clear();
    FilterComboBox->addItems(items);
    FilterComboBox->setEditText(text);
    FilterComboBox->blockSignals(false);
    SaveFilters();
}

void TQvExplorerForm::tbFilterDeleteClick() {
    const QString text = FilterComboBox->currentText();
    // An exact match including case: a text that is merely similar to an entry deletes nothing.
    const int i = FilterComboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) return;
    FilterComboBox->blockSignals(true);
    FilterComboBox->removeItem(i);
    // Removing an entry may change the edit text. Putting it back keeps the box equal to the masks
    // still in use.
    FilterComboBox->setEditText(text);
    FilterComboBox->blockSignals(false);
    SaveFilters();
}

// Splits the text at semicolons and trims the parts: "*.cpp; *.h;" gives "*.cpp" and "*.h". If
// nothing is left, "*.*" stands in, so the model does not get an empty list.
void TQvExplorerForm::UpdateFilters() {
    FFilters.clear();
    for (const QString& s : FilterComboBox->currentText().split(u';'))
        if (!s.trimmed().isEmpty()) FFilters << s.trimmed();
    if (FFilters.isEmpty()) FFilters << QStringLiteral("*.*");
    FModel->SetMasks(FFilters);
}

void TQvExplorerForm::FilterComboBoxChange() {
    // The masks go first, so that the reload already works with them.
    UpdateFilters();
    exRefreshClick();
}

// ---- favourites

void TQvExplorerForm::ReadFavoriteLines(QStringList& Lines, int& Encoding, bool& Bom, QString& Break) const {
    // These values hold for a missing file: UTF-8, no byte order mark, line feed. Encoding, mark
    // and line break are handed back so that WriteFavoriteLines can keep the file as it was.
    Lines.clear();
    Encoding = tfeUtf8;
    Bom = false;
    Break = QStringLiteral("\n");
    const QString file = FavoritesFile();
    if (file.isEmpty() || !QFileInfo::exists(file)) return;
    const QString text = ReadTextFileDetect(file, Encoding, Bom);
    // A single Windows line break is enough to have the whole file written with them.
    if (text.contains(QStringLiteral("\r\n"))) Break = QStringLiteral("\r\n");
    // The pair stands first in the pattern, otherwise each Windows break would count as two and
    // leave blank lines. Empty lines at the end are then removed, because writing ends every line
    // with a break and the file would grow each time.
    Lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    while (!Lines.isEmpty() && Lines.last().isEmpty()) Lines.removeLast();
}

void TQvExplorerForm::WriteFavoriteLines(const QStringList& Lines, int Encoding, bool Bom, const QString& Break) {
    const QString file = FavoritesFile();
    if (file.isEmpty()) return;
    // The folder may not exist before the first favourite is saved.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QString text;
    for (const QString& l : Lines) text += l + Break;
    WriteTextFileEncoded(file, text, Encoding, Bom);
}

void TQvExplorerForm::FillFavoritesMenu() {
    // Only the actions made here are removed; the fixed ones stay. They are deleted later and not
    // at once, since this can run from an action of the same menu.
    for (QAction* a : FFavoriteItems) {
        ElFavoritesMenu->removeAction(a);
        a->deleteLater();
    }
    FFavoriteItems.clear();
    QStringList lines;
    int enc = 0;
    bool bom = false;
    QString brk;
    ReadFavoriteLines(lines, enc, bom, brk);
    // With the old favourites gone this is the separator set up in the constructor. Inserting each
    // line before it keeps the order of the file.
    QAction* before = ElFavoritesMenu->actions().value(0);
    for (const QString& l : lines) {
        // A line reads name, bar, folder: "Work|/home/u/work" shows Work. The first bar divides,
        // so the folder part may contain more of them. Lines without a bar do not appear in the
        // menu.
        const int bar = l.indexOf(u'|');
        if (bar < 0) continue;
        const QString path = l.mid(bar + 1);
        // A line without a name shows its folder, so that the entry is not a blank row.
        const QString caption = bar == 0 ? path : l.left(bar);
        auto* a = new QAction(caption, ElFavoritesMenu);
        a->setToolTip(path);
        a->setData(path);
        connect(a, &QAction::triggered, this, [this, path] { FavoriteClick(path); });
        ElFavoritesMenu->insertAction(before, a);
        FFavoriteItems << a;
    }
}

void TQvExplorerForm::FavoriteClick(const QString& Path) { SetCurrentPath(Path); }

void TQvExplorerForm::mFavAddClick() {
    const QString folder = FCurrentPath;
    QString name = QFileInfo(folder).fileName();
    // The root folder has no name of its own, so "/" itself is offered.
    if (name.isEmpty()) name = folder;
    if (ShowInputBox(Text("Misc", "001", "Add Item"), Text("Misc", "25001", "Enter a name"), name, false, false, this)) {
        QStringList lines;
        int enc = 0;
        bool bom = false;
        QString brk;
        // The file is read afresh before the new line is added, which keeps changes made to it
        // since the menu was filled.
        ReadFavoriteLines(lines, enc, bom, brk);
        // A new file starts with a byte order mark; an existing one keeps what it had.
        if (!QFileInfo::exists(FavoritesFile())) bom = true;
        lines << name + u'|' + folder;
        WriteFavoriteLines(lines, enc, bom, brk);
    }
    FillFavoritesMenu();
}

void TQvExplorerForm::mFavConfigureClick() {
    QStringList lines;
    int enc = 0;
    bool bom = false;
    QString brk;
    ReadFavoriteLines(lines, enc, bom, brk);
    if (!QFileInfo::exists(FavoritesFile())) bom = true;
    TEditFavoritesForm dlg(this, lines, false);
    // Leaving the dialog in another way than by accepting it writes nothing, so the file and the
    // menu stay as they are.
    if (dlg.exec() != QDialog::Accepted) return;
    WriteFavoriteLines(lines, enc, bom, brk);
    FillFavoritesMenu();
}

void TQvExplorerForm::mFavCurrentClick() {
    // Without an active document or a path for it the panel stays where it is.
    const QString file = FHost.ActiveDocumentPath ? FHost.ActiveDocumentPath() : QString();
    if (!file.isEmpty()) SetCurrentPath(QFileInfo(file).absolutePath());
}

void TQvExplorerForm::exExplorerClick() {
    if (!FHost.ShowInFileManager) return;
    const QStringList sel = SelectedPaths();
    // With nothing selected the current folder itself is passed, with false; otherwise the first
    // selected item in list order, with true.
    if (sel.isEmpty()) FHost.ShowInFileManager(FCurrentPath, false);
    else if (!sel.first().isEmpty()) FHost.ShowInFileManager(sel.first(), true);
}

// ---- hidden items, path box, tree

void TQvExplorerForm::SetHiddenOption(bool Value) {
    // Builds the same filter as in the constructor, with or without hidden folders, and passes the
    // option to the file list's model as well, so tree and list agree.
    QDir::Filters f = QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives;
    if (Value) f |= QDir::Hidden;
    FFolderModel->setFilter(f);
    FModel->SetShowHidden(Value);
}

void TQvExplorerForm::fmvShowHiddenClick() {
    SetHiddenOption(fmvShowHidden->isChecked());
    if (TCustomIniFile* ini = Ini()) ini->WriteBool(kExplorer, QStringLiteral("ShowHidden"), fmvShowHidden->isChecked());
    // The setting is passed to the model first; this reads the folder again under it.
    exRefreshClick();
}

// The action has changed its tick before this runs, so its state is already the wanted one.
void TQvExplorerForm::exComboBoxClick() { ShowCombo(mxComboBox->isChecked()); }
void TQvExplorerForm::exTreeClick() { ShowTree(mxTree->isChecked()); }

void TQvExplorerForm::ShowCombo(bool Value) {
    // For callers other than the menu, whose tick must follow too; when it is right already this
    // does nothing.
    mxComboBox->setChecked(Value);
    Combobox1->setVisible(Value);
    UpdateTopHeight();
    SelectInTree(FCurrentPath);
}

void TQvExplorerForm::ShowTree(bool Value) {
    mxTree->setChecked(Value);
    TreeView1->setVisible(Value);
    // The enabled state matters beyond the look: ListView1PathChanged leaves a disabled tree
    // alone. The folder may have changed meanwhile, so a tree that comes back selects it anew.
    TreeView1->setEnabled(Value);
    if (Value) SelectInTree(FCurrentPath);
}

int TQvExplorerForm::TreeHeight() const {
    const QList<int> s = ElSplitter1->sizes();
    // A hidden tree takes no space in the splitter, so the height last set is answered in its
    // place.
    return TreeView1->isVisible() && !s.isEmpty() ? s.first() : FTreeHeight;
}

void TQvExplorerForm::SetTreeHeight(int Value) {
    FTreeHeight = std::max(20, Value);
    // Leaves the list at least 100 pixels in the request. For a value of 300 in a splitter 350
    // high the total becomes 400 and the sizes 300 and 100, which the splitter then fits to its
    // real height.
    const int total = std::max(ElSplitter1->height(), FTreeHeight + 100);
    ElSplitter1->setSizes({FTreeHeight, total - FTreeHeight});
}

void TQvExplorerForm::UpdateTopHeight() {
    const int size = FHost.ToolbarSize ? FHost.ToolbarSize() : 22;
    // Icons are 6 pixels smaller than the toolbar size, and 16 when that would leave 8 or less: 22
    // gives 16, 30 gives 24, and 14 gives 16 again.
    TntToolBar1->setIconSize(QSize(size - 6 > 8 ? size - 6 : 16, size - 6 > 8 ? size - 6 : 16));
    TntToolBar1->setFixedHeight(size + 2);
    // The tick is asked as well as the visibility, because a box inside a panel not yet shown
    // counts as invisible. At toolbar size 22 the height is 25 without the box, or 24 plus the
    // box's height and 4 with it.
    ElPanel1->setFixedHeight(size + 2 + (Combobox1->isVisible() || mxComboBox->isChecked() ? Combobox1->sizeHint().height() + 4 : 1));
}

void TQvExplorerForm::PopupAt(QMenu* Menu, QAction* Button) {
    QWidget* w = TntToolBar1->widgetForAction(Button);
    // Opens just below the button; if the toolbar has no widget for the action, the mouse position
    // is used.
    const QPoint at = w ? w->mapToGlobal(QPoint(0, w->height() + 1)) : QCursor::pos();
    Menu->popup(at);
}

// ---- options, look, texts

void TQvExplorerForm::ApplyOptions() {
    TCustomIniFile* ini = Ini();
    if (!ini) return;
    const bool hidden = ini->ReadBool(kExplorer, QStringLiteral("ShowHidden"), true);
    // Compared first, so that showing the panel does not read the folder a second time for
    // nothing.
    if (hidden != FModel->ShowHidden()) {
        FModel->SetShowHidden(hidden);
        exRefreshClick();
    }
    FModel->Hints = ini->ReadBool(kExplorer, QStringLiteral("ShowHints"), false);
    FHighlightOpen = ini->ReadBool(kExplorer, QStringLiteral("HighlightOpen"), true);
    FShowFoldersFirst = ini->ReadBool(kExplorer, QStringLiteral("AlwaysListFoldersFirst"), false);
    FModel->SetFoldersFirst(FShowFoldersFirst);
    const bool auto_ = ini->ReadBool(kExplorer, QStringLiteral("AutoRefreshList"), true);
    // The watcher is set up again only when the option changed. Switching it off removes the
    // watched folder, and switching it on adds the current one without waiting for a change of
    // folder.
    if (auto_ != FAutoRefresh) {
        FAutoRefresh = auto_;
        if (!FWatcher->directories().isEmpty()) FWatcher->removePaths(FWatcher->directories());
        if (FAutoRefresh && !FCurrentPath.isEmpty()) FWatcher->addPath(FCurrentPath);
    }
    LoadColumnWidths();
    RepaintList();
}

void TQvExplorerForm::exOptionsClick() {
    TCustomIniFile* ini = Ini();
    if (!ini) return;
    TExplorerOptions dlg(FHost.LanguageText, FHost.VisualStyleActive && FHost.VisualStyleActive(), this);
    dlg.cbAutoRefresh->setChecked(ini->ReadBool(kExplorer, QStringLiteral("AutoRefreshList"), true));
    dlg.cbHighlightOpen->setChecked(ini->ReadBool(kExplorer, QStringLiteral("HighlightOpen"), true));
    dlg.rbGUIFont->setChecked(ini->ReadBool(kExplorer, QStringLiteral("GUIFont"), true));
    // Set after the other font choice so that it wins when both keys are true, as it does in
    // SetCustomize.
    if (ini->ReadBool(kExplorer, QStringLiteral("SystemFont"), false)) dlg.rbSystemFont->setChecked(true);
    dlg.cbShowHidden->setChecked(ini->ReadBool(kExplorer, QStringLiteral("ShowHidden"), true));
    dlg.cbShowHints->setChecked(ini->ReadBool(kExplorer, QStringLiteral("ShowHints"), false));
    dlg.ListFontName = ini->ReadString(kExplorer, QStringLiteral("FileListFont"), font().family());
    // A font set in pixels reports no point size (-1); 10 is used then.
    dlg.ListFontSize = ini->ReadInteger(kExplorer, QStringLiteral("FileListFontSize"), font().pointSize() > 0 ? font().pointSize() : 10);
    dlg.ListFontBold = ini->ReadBool(kExplorer, QStringLiteral("FileListFontBold"), false);
    dlg.ListFontItalic = ini->ReadBool(kExplorer, QStringLiteral("FileListFontItalic"), false);
    dlg.cbFoldersFirst->setChecked(ini->ReadBool(kExplorer, QStringLiteral("AlwaysListFoldersFirst"), false));
    bool ok;
    // When OptionsShown is set it stands in for the modal loop: the dialog is shown, the function
    // works on it and its answer counts as OK or Cancel.
    if (OptionsShown) {
        dlg.show();
        ok = OptionsShown(dlg);
        dlg.hide();
    } else {
        ok = dlg.exec() == QDialog::Accepted;
    }
    if (!ok) return;
    ini->WriteBool(kExplorer, QStringLiteral("AutoRefreshList"), dlg.cbAutoRefresh->isChecked());
    ini->WriteBool(kExplorer, QStringLiteral("HighlightOpen"), dlg.cbHighlightOpen->isChecked());
    ini->WriteBool(kExplorer, QStringLiteral("GUIFont"), dlg.rbGUIFont->isChecked());
    ini->WriteBool(kExplorer, QStringLiteral("SystemFont"), dlg.rbSystemFont->isChecked());
    ini->WriteBool(kExplorer, QStringLiteral("ShowHidden"), dlg.cbShowHidden->isChecked());
    ini->WriteBool(kExplorer, QStringLiteral("ShowHints"), dlg.cbShowHints->isChecked());
    ini->WriteBool(kExplorer, QStringLiteral("AlwaysListFoldersFirst"), dlg.cbFoldersFirst->isChecked());
    ini->WriteString(kExplorer, QStringLiteral("FileListFont"), dlg.ListFontName);
    ini->WriteInteger(kExplorer, QStringLiteral("FileListFontSize"), dlg.ListFontSize);
    ini->WriteBool(kExplorer, QStringLiteral("FileListFontBold"), dlg.ListFontBold);
    ini->WriteBool(kExplorer, QStringLiteral("FileListFontItalic"), dlg.ListFontItalic);
    // ApplyOptions and SetCustomize read their values from the settings, so both must follow the
    // writes above.
    ApplyOptions();
    SetCustomize(false, false);
}

void TQvExplorerForm::ApplyListColors() {
    // The views follow the application palette, which the visual style sets.
    const QPalette p = QApplication::palette();
    for (QWidget* w : {static_cast<QWidget*>(ListView1), static_cast<QWidget*>(ReportView1)}) w->setPalette(p);
}

void TQvExplorerForm::SetCustomize(bool bUpdateTheme, bool ADPIChange) {
    Q_UNUSED(ADPIChange);
    ApplyListColors();
    // With bUpdateTheme set only the colours are renewed; fonts and toolbar sizes stay.
    if (!bUpdateTheme) {
        TCustomIniFile* ini = Ini();
        QFont f;
        // The order decides when several keys are set: the system font first, then the panel's own
        // font, and the chosen list font when both are off. Without settings the panel's own font
        // is used.
        if (ini && ini->ReadBool(kExplorer, QStringLiteral("SystemFont"), false)) {
            f = QApplication::font();
        } else if (!ini || ini->ReadBool(kExplorer, QStringLiteral("GUIFont"), true)) {
            // Built from family and size alone, so bold or italic of the panel's font is not taken
            // over.
            f = QFont(font().family(), font().pointSize() > 0 ? font().pointSize() : 10);
        } else {
            f = QFont(ini->ReadString(kExplorer, QStringLiteral("FileListFont"), font().family()),
                      ini->ReadInteger(kExplorer, QStringLiteral("FileListFontSize"), font().pointSize() > 0 ? font().pointSize() : 10));
            f.setBold(ini->ReadBool(kExplorer, QStringLiteral("FileListFontBold"), false));
            f.setItalic(ini->ReadBool(kExplorer, QStringLiteral("FileListFontItalic"), false));
        }
        for (QWidget* w : {static_cast<QWidget*>(TreeView1), static_cast<QWidget*>(ListView1),
                           static_cast<QWidget*>(ReportView1), static_cast<QWidget*>(Combobox1)})
            w->setFont(f);
        if (FHost.MenuFont) {
            const QFont m = FHost.MenuFont();
            ElFavoritesMenu->setFont(m);
            ElViewsMenu->setFont(m);
            ElMoreMenu->setFont(m);
        }
        // Last, because the height of the path box depends on the font just set.
        UpdateTopHeight();
    }
}

void TQvExplorerForm::SetLanguage() {
    // Without a Menu section in the language the present texts stay. A host that gives no such
    // test counts as having the section.
    if (FHost.LanguageHasSection && !FHost.LanguageHasSection(QStringLiteral("Menu"))) return;
    mFavAdd->setText(Text("FTP", "620", "Add folder"));
    mFavConfigure->setText(Text("FTP", "621", "Configure..."));
    mFavCurrent->setText(Text("FTP", "622", "Current document folder"));
    exDocFolder->setToolTip(Text("FTP", "622", "Current document folder"));
    mxExplorer->setText(Text("Hints", "019", "Explorer"));
    mxOptions->setText(Text("Hints", "013", "Settings"));
    mxTree->setText(Text("Hints", "018", "Tree"));
    mxComboBox->setText(Text("Hints", "415", "Combobox"));
    mxRefresh->setText(Text("Hints", "204", "Refresh"));
    exBack->setToolTip(Text("Hints", "029", "Up one level"));
    exViews->setToolTip(Text("Hints", "072", "Views"));
    exNavigatePrevious->setToolTip(Text("Hints", "346", "Back"));
    exNavigateForward->setToolTip(Text("Hints", "347", "Forward"));
    exMore->setToolTip(Text("Hints", "073", "More"));
    exFavorites->setToolTip(Text("Misc", "074", "Favorites"));
    fmvSmallIcons->setText(Text("FTP", "061", "Small icons"));
    fmvIcons->setText(Text("FTP", "062", "Icons"));
    fmvList->setText(Text("FTP", "065", "List"));
    fmvDetailed->setText(Text("FTP", "066", "Detailed"));
    fmvThumbnails->setText(Text("FTP", "068", "Thumbnails"));
    fmvShowHidden->setText(Text("FTP", "644", "Show hidden files and folders"));
    // The toolbar actions received only a tooltip above; it becomes their text as well. Separators
    // have none and are skipped.
    for (QAction* a : TntToolBar1->actions())
        if (a->toolTip().isEmpty() == false) a->setText(a->toolTip());
    tbFilterAdd->setToolTip(Text("Misc", "25011", "Add this filter"));
    tbFilterDelete->setToolTip(Text("Misc", "25012", "Delete this filter"));
    // Makes the header ask for its titles again, which go through ColumnTitle and so come in the
    // new language.
    Q_EMIT FModel->headerDataChanged(Qt::Horizontal, 0, ecCount - 1);
}

void TQvExplorerForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // While a theme is changing, the panel is shown without reloading its options, texts and
    // favourites, and the event is not counted.
    if (FHost.ThemeChanging && FHost.ThemeChanging()) return;
    SetCustomize(false, false);
    ApplyOptions();
    SetLanguage();
    FillFavoritesMenu();
    // The constructor always ends in the details view; the stored view comes into force here, at
    // the first showing. Later showings change the view only if the stored number differs from the
    // one on show.
    const int v = Ini() ? Ini()->ReadInteger(FDockName, QStringLiteral("ExplorerViewStyle"), 4) : 4;
    if (v != FViewStyle) SetViewStyle(v);
    ++FShownCount;
}
