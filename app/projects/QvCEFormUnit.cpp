#include "QvCEFormUnit.h"

#include "QvCESettingsUnit.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "common/QvIniFiles.h"
#include "common/QvUniUtils.h"
#include "platform/ColorMath.h"
#include "platform/Colors.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QTabBar>
#include <QResizeEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kCodeExplorerSection = QStringLiteral("CodeExplorer");

// The entry list's icon of a kind (the class list draws its own kinds).
int EntryImage(TCEListItemType t) {
    switch (t) {
    case ceStruct: return 121;
    case ceEnum: return 122;
    case ceFunction: case ceMethod: case ceConstructor: case ceDestructor: return 118;
    case ceProperty: case ceLine: return 120;
    case ceBookmark: return 58;
    default: return 123;
    }
}

int ClassImage(TCEListItemType t) {
    switch (t) {
    case ceClass: return 116;
    case ceClassName: return 117;
    case ceNS: return 115;
    case ceModule: return 84;
    default: return 123;
    }
}

// Guards a flag for the length of a scope.
struct TFlagScope {
    bool& Flag;
    bool Old;
    explicit TFlagScope(bool& F) : Flag(F), Old(F) { Flag = true; }
    ~TFlagScope() { Flag = Old; }
};

}  // namespace

// ---- kind names

const std::array<const char*, TFilterTypes::Count - 1> TFilterTypes::Names = {
    "Module", "Namespace", "Package", "Class",   "Method",  "Function", "Property", "Enum",  "Interface", "Record", "Structure",
    "Selector", "Union", "Section", "Heading", "Object", "Array",   "Task",     "Tag",   "Define",    "Region"};

int TFilterTypes::IndexOf(const QString& Name) {
    for (int i = 0; i < int(Names.size()); ++i)
        if (Name == QLatin1String(Names[std::size_t(i)])) return i;
    return Count - 1;  // bOther
}

// ---- the class list's model

int TCEClassListModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : Count(); }

QString TQvCodeExplorerForm::ClassListCaption(const QString& Short) {
    if (Short.isEmpty()) return Short;
    const char16_t c = Short.at(0).unicode();
    const bool drop = c <= 0x2F || (c >= 0x3A && c <= 0x40) || (c >= 0x7F && c <= 0xBF) || (c >= 0x2012 && c <= 0x266F);
    return drop ? Short.mid(1) : Short;
}

QString TQvCodeExplorerForm::EntryListCaption(const QString& Short) {
    if (Short.isEmpty()) return Short;
    const char16_t c = Short.at(0).unicode();
    const bool drop = c <= 0x20 || c == 0x22 || (c >= 0x27 && c <= 0x29) || c == 0x2C || (c >= 0x3A && c <= 0x3F) ||
                      (c >= 0x7F && c <= 0xBF) || (c >= 0x2012 && c <= 0x266F);
    return drop ? Short.mid(1) : Short;
}

QVariant TCEClassListModel::data(const QModelIndex& Index, int Role) const {
    const TCEListObjectType* e = Entry(Index.row());
    if (!e) return {};
    if (Role == Qt::DisplayRole) return TQvCodeExplorerForm::ClassListCaption(e->sShort);
    if (Role == Qt::ToolTipRole) return e->sLong;
    if (Role == TCEItemDelegate::LevelRole) return e->nLevel;
    if (Role == TCEItemDelegate::KindRole) return int(e->itemType);
    if (Role == Qt::DecorationRole && Image) return Image(ClassImage(e->itemType));
    return {};
}

void TCEClassListModel::Assign(const TCEList& List) {
    beginResetModel();
    FItems.clear();
    FItems.reserve(std::size_t(List.Count()));
    for (int i = 0; i < List.Count(); ++i) {
        const TCEListObjectType* o = List.Objects(i);
        FItems.emplace_back(List.Strings(i), o ? *o : TCEListObjectType{});
    }
    endResetModel();
}

void TCEClassListModel::Clear() {
    beginResetModel();
    FItems.clear();
    endResetModel();
}

const TCEListObjectType* TCEClassListModel::Entry(int i) const {
    return i >= 0 && i < Count() ? &FItems[std::size_t(i)].second : nullptr;
}

// ---- the entry list's model

int TCEEntryListModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : Count(); }

int TCEEntryListModel::Count() const {
    // The editor gone, or its list rebuilt shorter behind the panel: never a row past what exists.
    if (!FMemo) return 0;
    if (FFiltered) return std::min(FCount, int(FFiltered->Items.size()));
    if (FList) return std::min(FCount, FList->Count());
    return 0;
}

TCEListObjectType* TCEEntryListModel::Entry(int i) const {
    if (i < 0 || i >= Count()) return nullptr;
    return FFiltered ? FFiltered->Items[std::size_t(i)].second : FList->Objects(i);
}

QString TCEEntryListModel::Text(int i) const {
    if (i < 0 || i >= Count()) return {};
    return FFiltered ? FFiltered->Items[std::size_t(i)].first : FList->Strings(i);
}

QVariant TCEEntryListModel::data(const QModelIndex& Index, int Role) const {
    const TCEListObjectType* e = Entry(Index.row());
    if (!e) return {};
    if ((e->itemType == ceNote || e->itemType == ceTodo) && (Role == Qt::DisplayRole || Role == Qt::DecorationRole)) {
        const QString s = Text(Index.row());
        if (Role == Qt::DecorationRole) return Image ? QVariant(Image(TQvCodeExplorerForm::TodoIcon(s))) : QVariant();
        return TQvCodeExplorerForm::TodoText(s, ShowKey);
    }
    if (Role == Qt::DisplayRole) return TQvCodeExplorerForm::EntryListCaption(e->sShort);
    if (Role == Qt::ToolTipRole) return e->sLong;
    if (Role == TCEItemDelegate::LevelRole) return e->nLevel;
    if (Role == TCEItemDelegate::KindRole) return int(e->itemType);
    if (Role == Qt::DecorationRole && Image) return Image(EntryImage(e->itemType));
    return {};
}

void TCEEntryListModel::SetList(TQvMemo* Memo, const TCEList* List) {
    beginResetModel();
    FMemo = Memo;
    FList = Memo ? List : nullptr;
    FFiltered = nullptr;
    FCount = FList ? FList->Count() : 0;
    endResetModel();
}

void TCEEntryListModel::SetFiltered(TQvMemo* Memo, const TCEFilteredList* List) {
    beginResetModel();
    FMemo = Memo;
    FList = nullptr;
    FFiltered = Memo ? List : nullptr;
    FCount = FFiltered ? int(FFiltered->Items.size()) : 0;
    endResetModel();
}

void TCEEntryListModel::SetNone() {
    beginResetModel();
    FMemo = nullptr;
    FList = nullptr;
    FFiltered = nullptr;
    FCount = 0;
    endResetModel();
}

// ---- drawing of the rows

int TCEItemDelegate::IconOffset(TKind Kind, int H, int K, int Level) {
    if (Kind == dkClass) return 2 + ((K == ceClass || K == ceClassName || K == ceNS) && Level > 0 ? H * Level : 0);
    if (Kind == dkEntry && Level != 0) {
        if (K == ceStruct || K == ceEnum || K == ceFunction || K == ceRegion) return std::max(0, H * Level - 5);
        if (K == ceMethod) return std::max(0, H - 5);  // one step, whatever the level
    }
    return Kind == dkPlain ? 2 : 0;
}

QSize TCEItemDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex&) const {
    const int h = ItemHeight > 0 ? ItemHeight : Option.fontMetrics.height() + 5;
    return {std::max(1, Option.rect.width()), h};
}

void TCEItemDelegate::paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
    const QRect r = Option.rect;
    const bool selected = Option.state & QStyle::State_Selected;
    const QPalette& pal = Option.palette;
    P->save();
    P->setClipRect(r);
    P->fillRect(r, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    const QVariant kindValue = Index.data(KindRole);
    if (FKind != dkPlain && !kindValue.isValid()) {  // a row without an entry: the background only
        P->restore();
        return;
    }
    const int k = kindValue.toInt(), level = Index.data(LevelRole).toInt(), H = ImageHeight;
    const int iconX = r.left() + IconOffset(FKind, H, k, level);
    if (FKind == dkClass && level > 0) {
        // Dotted guides, every second pixel: one line per outer level, the last one ending at the row's middle on
        // the last rows, and a short stroke towards the icon.
        P->setPen(GuideColor);
        const int mid = r.top() + r.height() / 2;
        auto vline = [&](int x, int y0, int y1) {
            for (int y = y0; y <= y1; ++y)
                if ((y & 1) == 0) P->drawPoint(x, y);
        };
        int x = r.left() + 8;
        for (int i = 0; i < level - 1; ++i, x += H) vline(x, r.top(), r.bottom());
        const int count = Index.model() ? Index.model()->rowCount() : 0;
        vline(x, r.top(), Index.row() < count - 2 ? r.bottom() : mid);
        for (int xx = x; xx < x + 8; ++xx)
            if ((xx & 1) == 0) P->drawPoint(xx, mid);
    }
    const QIcon icon = qvariant_cast<QIcon>(Index.data(Qt::DecorationRole));
    if (!icon.isNull()) icon.paint(P, QRect(iconX, std::max(r.top(), r.top() + (r.height() - H) / 2), H, H));
    const int textX = iconX + H + (FKind == dkClass ? 1 : 2);
    const QFontMetrics& fm = Option.fontMetrics;
    const int th = fm.boundingRect(QStringLiteral("Tq")).height();
    const int top = std::max(r.top(), r.top() + (r.height() - th) / 2 - 1);
    P->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    P->setFont(Option.font);
    P->drawText(QRect(textX, top, std::max(0, r.right() - 2 - textX), r.bottom() - top + 1),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Index.data(Qt::DisplayRole).toString());
    P->restore();
}

// ---- the panel

TQvCodeExplorerForm::TQvCodeExplorerForm(TCodeExplorerHost Host, QWidget* Parent)
    : QWidget(Parent), FHost(std::move(Host)) {
    setObjectName(QStringLiteral("CodeExplorerForm"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    ElSplitter1 = new QSplitter(Qt::Vertical, this);
    ElSplitter1->setObjectName(QStringLiteral("ElSplitter1"));
    ElSplitter1->setChildrenCollapsible(false);
    top->addWidget(ElSplitter1);
    ElPageControl1 = new QTabWidget(ElSplitter1);
    ElPageControl1->setObjectName(QStringLiteral("ElPageControl1"));
    ElPageControl1->setDocumentMode(true);
    ElSplitter1->addWidget(ElPageControl1);
    ElTabSheet1 = new QWidget;
    ElTabSheet1->setObjectName(QStringLiteral("ElTabSheet1"));
    ElTabSheet2 = new QWidget;
    ElTabSheet2->setObjectName(QStringLiteral("ElTabSheet2"));
    ElPageControl1->addTab(ElTabSheet1, QStringLiteral("Code"));
    ElPageControl1->addTab(ElTabSheet2, QStringLiteral("Tags"));
    ElPageControl1->setCurrentIndex(0);

    auto* sheet = new QVBoxLayout(ElTabSheet1);
    sheet->setContentsMargins(0, 0, 0, 0);
    Splitter2 = new QSplitter(Qt::Vertical, ElTabSheet1);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    sheet->addWidget(Splitter2);

    auto button = [this](QToolBar* Bar, const QString& Name, int Image, bool Checkable, bool Checked) {
        auto* b = new QToolButton(Bar);
        b->setObjectName(Name);
        b->setIcon(Icon(Image));
        b->setProperty("QvImage", Image);
        b->setCheckable(Checkable);
        b->setChecked(Checked);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        Bar->addWidget(b)->setObjectName(Name + QStringLiteral("Action"));
        return b;
    };

    Panel14 = new QWidget(Splitter2);
    Panel14->setObjectName(QStringLiteral("Panel14"));
    auto* p14 = new QVBoxLayout(Panel14);
    p14->setContentsMargins(0, 0, 0, 0);
    p14->setSpacing(0);
    ElToolbar4 = new QToolBar(Panel14);
    ElToolbar4->setObjectName(QStringLiteral("ElToolbar4"));
    tbRefresh = button(ElToolbar4, QStringLiteral("tbRefresh"), 78, false, false);
    tbOptions = button(ElToolbar4, QStringLiteral("tbOptions"), 75, false, false);
    ElToolbar4->addSeparator();
    tbExplorer = button(ElToolbar4, QStringLiteral("tbExplorer"), 116, true, true);
    tbFavorites = button(ElToolbar4, QStringLiteral("tbFavorites"), 3, true, false);
    tbTODO = button(ElToolbar4, QStringLiteral("tbTODO"), 132, true, false);
    tbBookmarks = button(ElToolbar4, QStringLiteral("tbBookmarks"), 58, true, false);
    auto* views = new QButtonGroup(this);
    views->setExclusive(true);
    for (QToolButton* b : {tbExplorer, tbFavorites, tbTODO, tbBookmarks}) views->addButton(b);
    p14->addWidget(ElToolbar4);
    ClassModel = new TCEClassListModel(this);
    ClassModel->Image = [this](int i) { return Icon(i); };
    ListBox1 = new QListView(Panel14);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setModel(ClassModel);
    ClassDelegate = new TCEItemDelegate(TCEItemDelegate::dkClass, ListBox1);
    ListBox1->setItemDelegate(ClassDelegate);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->installEventFilter(this);
    ListBox1->viewport()->installEventFilter(this);
    p14->addWidget(ListBox1);
    ListBox3 = new QListWidget(Panel14);
    ListBox3->setObjectName(QStringLiteral("ListBox3"));
    ListBox3->hide();
    p14->addWidget(ListBox3);
    connect(ListBox3, &QListWidget::itemClicked, this, [this] { ListBox3Click(); });
    connect(tbBookmarks, &QToolButton::clicked, this, [this] { tbBookmarksClick(nullptr); });
    connect(tbTODO, &QToolButton::clicked, this, [this] { tbTODOClick(nullptr); });
    connect(tbFavorites, &QToolButton::clicked, this, [this] { tbFavoritesClick(nullptr); });
    connect(tbExplorer, &QToolButton::clicked, this, [this] { tbExplorerClick(); });

    Panel6 = new QWidget(Splitter2);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    auto* p6 = new QVBoxLayout(Panel6);
    p6->setContentsMargins(0, 0, 0, 0);
    p6->setSpacing(0);
    ElToolbar5 = new QToolBar(Panel6);
    ElToolbar5->setObjectName(QStringLiteral("ElToolbar5"));
    tbStruct = button(ElToolbar5, QStringLiteral("tbStruct"), 121, true, true);
    tbStruct->setText(QStringLiteral("Struct"));
    tbMethod = button(ElToolbar5, QStringLiteral("tbMethod"), 118, true, true);
    tbProperty = button(ElToolbar5, QStringLiteral("tbProperty"), 120, true, true);
    tbEnum = button(ElToolbar5, QStringLiteral("tbEnum"), 122, true, true);
    tbUnknown = button(ElToolbar5, QStringLiteral("tbUnknown"), 123, true, true);
    FilterButtons = {tbStruct, tbMethod, tbProperty, tbEnum, tbUnknown};
    for (QToolButton* b : FilterButtons)
        connect(b, &QToolButton::clicked, this, [this, b] { FilterButtonClick(b); });
    tbDiagnostics = button(ElToolbar5, QStringLiteral("tbDiagnostics"), 192, true, true);
    tbFavoritesAddMethod = button(ElToolbar5, QStringLiteral("tbFavoritesAddMethod"), 176, false, false);
    connect(tbFavoritesAddMethod, &QToolButton::clicked, this, [this] { tbFavoritesAddMethodClick(); });
    p6->addWidget(ElToolbar5);
    txtFindMethod = new QLineEdit(Panel6);
    txtFindMethod->setObjectName(QStringLiteral("txtFindMethod"));
    txtFindMethod->addAction(Icon(15), QLineEdit::LeadingPosition);
    txtFindMethod->installEventFilter(this);
    connect(txtFindMethod, &QLineEdit::textChanged, this, [this] { txtFindMethodChange(); });
    p6->addWidget(txtFindMethod);
    EntryModel = new TCEEntryListModel(this);
    EntryModel->Image = [this](int i) { return Icon(i); };
    ListBox2 = new QListView(Panel6);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->setModel(EntryModel);
    EntryDelegate = new TCEItemDelegate(TCEItemDelegate::dkEntry, ListBox2);
    ListBox2->setItemDelegate(EntryDelegate);
    ListBox2->setUniformItemSizes(true);
    ListBox2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox2->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox2->setContextMenuPolicy(Qt::CustomContextMenu);
    ListBox2->installEventFilter(this);
    ListBox2->viewport()->installEventFilter(this);
    p6->addWidget(ListBox2);
    ElPopupMenu2 = new QMenu(this);
    ElPopupMenu2->setObjectName(QStringLiteral("ElPopupMenu2"));
    mShowParams = ElPopupMenu2->addAction(QStringLiteral("Params"));
    mShowParams->setObjectName(QStringLiteral("mShowParams"));
    mShowParams->setCheckable(true);
    mShowParams->setChecked(Ini() ? Ini()->ReadBool(kCodeExplorerSection, QStringLiteral("ShowParams"), true) : true);
    connect(mShowParams, &QAction::triggered, this, [this](bool On) {
        if (TCustomIniFile* ini = Ini()) ini->WriteBool(kCodeExplorerSection, QStringLiteral("ShowParams"), On);
        tbRefreshClick(nullptr);
    });
    // The entry list's menu: "Params" always, "Remove favorite" and "Clear" in the favourites view, "Show keyword"
    // in the to-do view.
    ElPopupMenu2->addSeparator();
    mRemoveFavorite = ElPopupMenu2->addAction(QStringLiteral("Remove favorite"));
    mFavoritesClear = ElPopupMenu2->addAction(QStringLiteral("Clear"));
    mShowKey = ElPopupMenu2->addAction(QStringLiteral("Show keyword"));
    mRemoveFavorite->setObjectName(QStringLiteral("mRemoveFavorite"));
    mFavoritesClear->setObjectName(QStringLiteral("mFavoritesClear"));
    mShowKey->setObjectName(QStringLiteral("mShowKey"));
    mShowKey->setCheckable(true);
    mShowKey->setChecked(true);
    connect(mRemoveFavorite, &QAction::triggered, this, [this] { RemoveFavorite(EntryIndex()); });
    connect(mFavoritesClear, &QAction::triggered, this, [this] { ClearFavorites(); });
    connect(mShowKey, &QAction::triggered, this, [this](bool On) {
        EntryModel->ShowKey = On;
        ListBox2->viewport()->update();
    });
    connect(ListBox2, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) { PopupEntryMenu(At); });

    connect(ListBox1, &QListView::clicked, this, [this] { ListBox1Click(ListBox1); });
    connect(ListBox1, &QListView::doubleClicked, this, [this] { ListBox1DblClick(); });
    connect(ListBox2, &QListView::clicked, this, [this] { if (!FEntryClickDetached) ListBox2Click(); });
    connect(tbRefresh, &QToolButton::clicked, this, [this] { tbRefreshClick(tbRefresh); });
    connect(tbOptions, &QToolButton::clicked, this, [this] { tbOptionsClick(); });
    connect(Splitter2, &QSplitter::splitterMoved, this, [this] { SaveShare(); });

    // The Tags page's toolbar (its tree comes with the tag page) and the diagnostics area.
    auto* tags = new QVBoxLayout(ElTabSheet2);
    tags->setContentsMargins(0, 0, 0, 0);
    auto* tagBar = new QToolBar(ElTabSheet2);
    tagBar->setObjectName(QStringLiteral("TntToolBar1"));
    tbRefresh2 = button(tagBar, QStringLiteral("tbRefresh2"), 78, false, false);
    tbOptions2 = button(tagBar, QStringLiteral("tbOptions2"), 75, false, false);
    tagBar->addSeparator();
    tbDiagnostics2 = button(tagBar, QStringLiteral("tbDiagnostics2"), 192, true, true);
    tagBar->addSeparator();
    tbFavoritesTag = button(tagBar, QStringLiteral("tbFavoritesTag"), 176, false, false);
    connect(tbFavoritesTag, &QToolButton::clicked, this, [this] { tbFavoritesTagClick(); });
    tags->addWidget(tagBar);
    ElTree1 = new QTreeWidget(ElTabSheet2);
    ElTree1->setObjectName(QStringLiteral("ElTree1"));
    ElTree1->setHeaderHidden(true);
    ElTree1->setColumnCount(1);
    ElTree1->setIndentation(17);
    ElTree1->setUniformRowHeights(true);
    tags->addWidget(ElTree1);
    connect(ElTree1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* I) { ElTree1ItemExpand(I); });
    connect(ElTree1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* I) { ElTree1Click(I); });
    connect(tbRefresh2, &QToolButton::clicked, this, [this] { tbRefresh2Click(); });
    connect(tbOptions2, &QToolButton::clicked, this, [this] { tbOptionsClick(); });
    // The page the user chooses is the document's page from now on.
    connect(ElPageControl1, &QTabWidget::currentChanged, this, [this] { ApplyTabColors(); });
    connect(ElPageControl1, &QTabWidget::currentChanged, this, [this](int Index) {
        if (FTagBusy || Closing()) return;
        if (TQvMemo* m = Memo()) m->SetCodeExplorerView(Index);
    });
    Panel1 = new QWidget(ElSplitter1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1 = new QVBoxLayout(Panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    p1->setSpacing(0);
    ToolBarLSPInsight = new QToolBar(Panel1);
    ToolBarLSPInsight->setObjectName(QStringLiteral("ToolBarLSPInsight"));
    tbLSPErrors = button(ToolBarLSPInsight, QStringLiteral("tbLSPErrors"), 192, true, true);
    tbLSPWarnings = button(ToolBarLSPInsight, QStringLiteral("tbLSPWarnings"), 193, true, true);
    tbLSPInformation = button(ToolBarLSPInsight, QStringLiteral("tbLSPInformation"), 194, true, true);
    tbLSPHints = button(ToolBarLSPInsight, QStringLiteral("tbLSPHints"), 195, true, true);
    for (QToolButton* b : {tbLSPErrors, tbLSPWarnings, tbLSPInformation, tbLSPHints})
        connect(b, &QToolButton::clicked, this, [this] { UpdateDiagnostics(); });
    auto* spacer = new QWidget(ToolBarLSPInsight);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBarLSPInsight->addWidget(spacer);
    SpeedButton1 = button(ToolBarLSPInsight, QStringLiteral("SpeedButton1"), 14, false, false);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    p1->addWidget(ToolBarLSPInsight);
    ListBoxDiagnostics = new QListWidget(Panel1);
    ListBoxDiagnostics->setObjectName(QStringLiteral("ListBoxDiagnostics"));
    ListBoxDiagnostics->setUniformItemSizes(true);
    DiagnosticsDelegate = new TCEItemDelegate(TCEItemDelegate::dkPlain, ListBoxDiagnostics);
    ListBoxDiagnostics->setItemDelegate(DiagnosticsDelegate);
    connect(ListBoxDiagnostics, &QListWidget::itemClicked, this, [this] { ListBoxDiagnosticsClick(); });
    p1->addWidget(ListBoxDiagnostics);
    ElSplitter1->addWidget(Panel1);
    ElSplitter1->setStretchFactor(0, 1);
    ElSplitter1->setStretchFactor(1, 0);
    connect(tbDiagnostics, &QToolButton::clicked, this, [this] { tbDiagnosticsClick(tbDiagnostics); });
    connect(tbDiagnostics2, &QToolButton::clicked, this, [this] { tbDiagnosticsClick(tbDiagnostics2); });

    ChangeMemoTimer = new QTimer(this);
    ChangeMemoTimer->setObjectName(QStringLiteral("ChangeMemoTimer"));
    ChangeMemoTimer->setInterval(100);
    ChangeMemoTimer->setSingleShot(true);
    connect(ChangeMemoTimer, &QTimer::timeout, this, [this] { ChangeMemoTimerTimer(); });

    if (TCustomIniFile* ini = Ini()) {
        FHeightShare = ini->ReadFloat(kCodeExplorerSection, QStringLiteral("Height"), 0.33);
        // Kept for the layout save; the diagnostics area and the keyword item come with their lists.
        setProperty("TodoListHeight", ini->ReadInteger(QStringLiteral("Window"), QStringLiteral("TodoListHeight"), 130));
        setProperty("ShowTodoList", ini->ReadBool(QStringLiteral("Window"), QStringLiteral("ShowTodoList"), true));
        setProperty("TodoLine", ini->ReadBool(QStringLiteral("Window"), QStringLiteral("TodoLine"), true));
    } else {
        setProperty("TodoListHeight", 130);
        setProperty("ShowTodoList", true);
        setProperty("TodoLine", true);
    }
    if (!(FHeightShare > 0.0 && FHeightShare < 1.0)) FHeightShare = 0.33;
    Panel1->resize(Panel1->width(), std::max(40, property("TodoListHeight").toInt()));
    ElSplitter1->setSizes({400, std::max(40, property("TodoListHeight").toInt())});
    if (!property("ShowTodoList").toBool()) SpeedButton1Click();
    SetLanguage();
}

TQvCodeExplorerForm::~TQvCodeExplorerForm() = default;

// ---- services

TQvMemo* TQvCodeExplorerForm::Memo(bool bMaster) const {
    return FHost.GetMemoControl ? FHost.GetMemoControl(bMaster) : nullptr;
}

bool TQvCodeExplorerForm::Closing() const { return FHost.ProgramClosing && FHost.ProgramClosing(); }

TCustomIniFile* TQvCodeExplorerForm::Ini() const { return FHost.Settings ? FHost.Settings() : nullptr; }

QString TQvCodeExplorerForm::Text(const QString& Section, const QString& Key, const QString& Default) const {
    const QString s = FHost.LanguageText ? FHost.LanguageText(Section, Key, Default) : Default;
    return s.isEmpty() ? Default : s;
}

QIcon TQvCodeExplorerForm::Icon(int Index) const { return FHost.Image ? FHost.Image(Index) : QIcon(); }

void TQvCodeExplorerForm::SynchronizeWithMemo(const std::function<void()>& Method) {
    if (TQvMemo* m = Memo()) m->Synchronize(Method);
}

bool TQvCodeExplorerForm::GetFilterType(const QString& Name) const {
    return FFilterTypes.Values[std::size_t(TFilterTypes::IndexOf(Name))];
}

void TQvCodeExplorerForm::SetFilterType(const QString& Name, bool Value) {
    FFilterTypes.Values[std::size_t(TFilterTypes::IndexOf(Name))] = Value;
}

int TQvCodeExplorerForm::ClassIndex() const {
    const QModelIndex i = ListBox1->selectionModel()->currentIndex();
    return i.isValid() && ListBox1->selectionModel()->isSelected(i) ? i.row() : -1;
}

void TQvCodeExplorerForm::SelectClass(int Index) {
    if (Index < 0 || Index >= ClassModel->Count()) {
        ListBox1->selectionModel()->clear();
        return;
    }
    const QModelIndex i = ClassModel->index(Index);
    ListBox1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    ListBox1->scrollTo(i);
}

int TQvCodeExplorerForm::EntryIndex() const {
    const QModelIndex i = ListBox2->selectionModel()->currentIndex();
    return i.isValid() && ListBox2->selectionModel()->isSelected(i) ? i.row() : -1;
}

void TQvCodeExplorerForm::SelectEntry(int Index) {
    if (Index < 0 || Index >= EntryModel->Count()) {
        ListBox2->selectionModel()->clear();
        return;
    }
    const QModelIndex i = EntryModel->index(Index);
    ListBox2->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    ListBox2->scrollTo(i);
}

void TQvCodeExplorerForm::ReleaseFiltered() { FFiltered.reset(); }

// ---- public operations

void TQvCodeExplorerForm::Clear() {
    ClearTagTree();
    ClassModel->Clear();
    EntryModel->SetNone();
    ReleaseFiltered();
    ListBoxDiagnostics->clear();
    FDiagnostics.clear();
    ++FEntryCountSets;
}

void TQvCodeExplorerForm::BuildMainList() {
    FListTypes = TQvMemo::CEKinds({ceClass, ceClassName, ceNS});
    if (TQvMemo* m = Memo()) m->GetMainFoldList(true, true, FListTypes);
}

void TQvCodeExplorerForm::AddFilterKinds() {
    if (tbStruct->isChecked()) FListTypes |= TQvMemo::CEKinds({ceStruct});
    if (tbMethod->isChecked()) FListTypes |= TQvMemo::CEKinds({ceFunction, ceMethod});
    if (tbProperty->isChecked()) FListTypes |= TQvMemo::CEKinds({ceProperty, ceLine});
    if (tbEnum->isChecked()) FListTypes |= TQvMemo::CEKinds({ceEnum});
    if (tbUnknown->isChecked()) FListTypes |= TQvMemo::CEKinds({ceUnknown, ceRegion});
}

void TQvCodeExplorerForm::BuildMethodList() {
    TQvMemo* m = Memo();
    const int index = ClassIndex();
    const TCEListObjectType* obj = ClassModel->Entry(index);
    if (!m || !obj) return;
    FListTypes = TQvMemo::CEKinds({ceConstructor, ceDestructor});
    AddFilterKinds();
    m->SetCEListIndex1(index);
    TCustomIniFile* ini = Ini();
    const bool sort = ini ? ini->ReadBool(kCodeExplorerSection, QStringLiteral("Sort"), true) : true;
    const bool methodsFirst = ini ? ini->ReadBool(kCodeExplorerSection, QStringLiteral("MethodsFirst"), true) : true;
    // The entry list shows the editor's list, which this rebuild frees: it points nowhere until ShowMethodList.
    EntryModel->SetNone();
    ReleaseFiltered();
    m->GetMethodFoldList(obj, sort, methodsFirst, FListTypes, FFind, mShowParams->isChecked());
}

void TQvCodeExplorerForm::ShowMethodList() {
    ReleaseFiltered();
    TQvMemo* m = Memo();
    if (m) EntryModel->SetList(m, &m->CEList2());
    else EntryModel->SetNone();
    ++FEntryCountSets;
}

void TQvCodeExplorerForm::SelectStoredClass() {
    if (FListRec.sLong.isEmpty() || ClassModel->Count() == 0) return;
    for (int i = 0; i < ClassModel->Count(); ++i) {
        const TCEListObjectType* o = ClassModel->Entry(i);
        if ((o->sLong == FListRec.sLong && o->sLongParent == FListRec.sLongParent && o->itemType == FListRec.liType) ||
            (FListRec.liType == ceClassName && o->sShort == FListRec.sLong && o->sLongParent == FListRec.sLongParent)) {
            SelectClass(i);
            FListItemIndex1 = i;
            return;
        }
    }
}

void TQvCodeExplorerForm::SelectStoredMethod() {
    if (FListRec.sLong.isEmpty()) return;
    for (int i = 0; i < EntryModel->Count(); ++i) {
        const TCEListObjectType* o = EntryModel->Entry(i);
        if (o && o->itemType == FListRec.liType && o->sLong == FListRec.sLong && o->sLongParent == FListRec.sLongParent) {
            SelectEntry(i);
            return;
        }
    }
}

void TQvCodeExplorerForm::UpdateCodeExplorer() {
    if (Closing()) return;
    ++FRefreshCount;
    TFlagScope running(FRefreshing);
    TCEListObjectRec a, b;
    bool haveA = false, haveB = false;
    // 1. - 3.
    SynchronizeWithMemo([this] { FListItemIndex1 = ClassIndex(); });
    if (FListItemIndex1 >= 0) {
        SynchronizeWithMemo([&] {
            const TCEListObjectType* o = ClassModel->Entry(FListItemIndex1);
            if (o && o->itemType <= ceUnknown) {
                a = {o->sLong, o->sLongParent, o->itemType};
                haveA = true;
            }
        });
    }
    SynchronizeWithMemo([&] {
        const TCEListObjectType* o = EntryModel->Entry(EntryIndex());
        if (o && o->itemType <= ceUnknown) {
            b = {o->sLong, o->sLongParent, o->itemType};
            haveB = true;
        }
    });
    // 4. - 5.
    BuildMainList();
    TQvMemo* m = Memo();
    SynchronizeWithMemo([this, m] {
        ClassModel->Assign(m->CEList1());
    });
    if (!m) return;
    auto pageChoice = [this, m] {
        // 8.
        if (!m->CodeExplorerTagsList().isEmpty() && m->CodeExplorerView() < 0) {
            m->SetCodeExplorerView(1);
            ElPageControl1->setCurrentIndex(1);
        } else if (m->CodeExplorerView() < 0) {
            m->SetCodeExplorerView(0);
            ElPageControl1->setCurrentIndex(0);
        }
    };
    try {
        // 6.
        SetupFilterButtons(m);
        TCEListObjectRec rec;
        if (!m->CEClassRec().sLong.isEmpty()) rec = m->CEClassRec();
        else if (haveA || haveB) rec = haveA ? a : TCEListObjectRec{};
        else rec = {QStringLiteral("Module"), QString(), ceModule};
        FListRec = rec;
        SynchronizeWithMemo([this] { SelectStoredClass(); });
        SynchronizeWithMemo([this] { FListItemIndex1 = ClassIndex(); });
        // 7.
        if (FListItemIndex1 >= 0) {
            BuildMethodList();
            SynchronizeWithMemo([this] { ShowMethodList(); });
            TCEListObjectRec r2;
            if (!m->CEMethodRec().sLong.isEmpty()) r2 = m->CEMethodRec();
            else if (haveB && !b.sLong.isEmpty()) r2 = b;
            if (!r2.sLong.isEmpty()) {
                FListRec = r2;
                SynchronizeWithMemo([this] { SelectStoredMethod(); });
            }
            if (FDisplay != dspModule && FDisplay != dspCode) FDisplay = dspCode;
            if (const TCEListObjectType* o = ClassModel->Entry(FListItemIndex1); o && o->itemType == ceModule)
                FDisplay = dspModule;
        }
    } catch (...) {
        pageChoice();
        throw;
    }
    pageChoice();
    // 9. The chosen view survives the refresh (the favourites view comes with its list).
    if (tbBookmarks->isChecked()) tbBookmarksClick(m);
    else if (tbTODO->isChecked()) tbTODOClick(m);
}

void TQvCodeExplorerForm::SelectFirst() {
    if (ClassModel->Count() == 0 || ClassIndex() >= 0) return;
    SelectClass(0);
    FFind = false;
    BuildMethodList();
    if (TQvMemo* m = Memo()) m->SetCEListIndex1(0);
    ShowMethodList();
}

void TQvCodeExplorerForm::SetupFilterButtons(TQvMemo* M) {
    if (!M || !M->SyntaxStyles()) return;
    // 1.
    FListTypes = TQvMemo::CEKinds({ceConstructor, ceDestructor});
    AddFilterKinds();
    // 2. - 3.
    for (QToolButton* b : FilterButtons) b->setToolTip(QString());
    for (const QString& line : M->SyntaxStyles()->CodeExplorerHintList) {
        const int eq = line.indexOf(u'=');
        if (eq < 0) continue;
        bool ok = false;
        const int n = line.left(eq).toInt(&ok);
        if (!ok || n < 0 || n > 4) continue;
        const QString name = line.mid(eq + 1);
        QToolButton* b = FilterButtons[std::size_t(n)];
        b->setText(name);
        QString hint = FHost.ReadString ? FHost.ReadString(QStringLiteral("Names"), name, name) : name;
        if (hint.isEmpty()) hint = name;
        b->setToolTip(hint);
        b->setChecked(GetFilterType(name));
    }
    // 4.
    for (QToolButton* b : FilterButtons)
        if (QAction* a = ElToolbar5->findChild<QAction*>(b->objectName() + QStringLiteral("Action")))
            a->setVisible(!b->toolTip().isEmpty());
    // 5. A refresh of this panel already running rebuilds the entry list with these kinds itself.
    if (FListTypes != M->CEListItemTypes() && !FRefreshing) tbRefreshClick(nullptr);
}

void TQvCodeExplorerForm::tbRefreshClick(QObject*) {
    if (FHost.AutoUpdateCodeExplorer && *FHost.AutoUpdateCodeExplorer) {
        if (TQvMemo* m = Memo()) m->SetUpdateCodeExplorer(true);
        return;
    }
    UpdateCodeExplorer();
}

void TQvCodeExplorerForm::tbOptionsClick() {
    const bool styled = FHost.VisualStyleActive && FHost.VisualStyleActive();
    // One dialog per click, gone when it closes.
    TCESettings dialog(Ini(), FHost.LanguageText, styled, this);
    if (dialog.exec() != QDialog::Accepted) return;
    if (TCustomIniFile* ini = Ini()) dialog.WriteSettings(*ini);
    auto set = [](bool* Field, bool Value) { if (Field) *Field = Value; };
    set(FHost.AutoUpdateCodeExplorer, dialog.cbAutoRefresh->isChecked());
    set(FHost.TrackMethodAtCursor, dialog.cbTrackMethod->isChecked());
    set(FHost.AutoUpdateCodeExplorerTags, dialog.cbAutoRefreshTags->isChecked());
    set(FHost.TrackTagsAtCursor, dialog.cbTrackTags->isChecked());
    set(FHost.TrackTagsAutoOpen, dialog.cbTrackTagsAutoOpen->isChecked());
    // The lists again at once in the new order: a rescan request would wait until the editor has the focus again
    // (its analysis pauses while the panel has it), and the order needs no rescan of the text.
    UpdateCodeExplorer();
    if (ClassIndex() >= 0) {
        FFind = false;
        BuildMethodList();
        ShowMethodList();
    } else {
        SelectFirst();
    }
}

void TQvCodeExplorerForm::ChangeMemo(QWidget* MemoWidget) {
    if (Closing()) return;
    FDisplay = dspCode;
    ListBox1->selectionModel()->clear();
    // The find box's list held the former editor's entries.
    {
        const QSignalBlocker quiet(txtFindMethod);
        txtFindMethod->clear();
    }
    ReleaseFiltered();
    if (EntryModel->IsList(&FBookmarksList) || EntryModel->IsList(&FTodoList)) EntryModel->SetNone();
    FBookmarksList.Clear();
    FTodoList.Clear();
    auto* m = qobject_cast<TQvMemo*>(MemoWidget);
    if (!m) {
        ClassModel->Clear();
        EntryModel->SetNone();
        return;
    }
    SetupFilterButtons(m);
    // The tag tree of the new document (its own expanded branches are not kept across documents).
    ClearTagTree();
    if (!m->CodeExplorerTagsList().isEmpty()) {
        bool taken = false;
        UpdateCodeExplorerTags(m->CodeExplorerTagsList(), false, taken);
    }
    if (m->CEList1().Count() == 0) {
        tbRefreshClick(nullptr);
    } else {
        ClassModel->Assign(m->CEList1());
        SelectClass(m->CEListIndex1());
        EntryModel->SetList(m, &m->CEList2());
        ++FEntryCountSets;
    }
    if (tbTODO->isChecked()) tbTODOClick(m);
    else if (tbBookmarks->isChecked()) tbBookmarksClick(m);
    FTimerMemo = m;
    ChangeMemoTimer->start();
    if (m->CodeExplorerView() == 1) ElPageControl1->setCurrentIndex(1);
    else if (m->CodeExplorerView() == 0) ElPageControl1->setCurrentIndex(0);
}

void TQvCodeExplorerForm::ChangeMemoTimerTimer() {
    ChangeMemoTimer->stop();
    // The editor the timer was started for may have closed or given way to another one since.
    TQvMemo* m = FTimerMemo;
    if (!m || m != Memo() || Closing()) return;
    if (tbTODO->isChecked()) {
        ListBox3Click();
        return;
    }
    const int index = ClassIndex();
    const TCEListObjectType* o = ClassModel->Entry(index);
    if (!o || tbBookmarks->isChecked() || tbFavorites->isChecked()) return;
    // The class-list click replayed for its lists only: the caret stays where the document left it.
    FFind = false;
    BuildMethodList();
    ShowMethodList();
    FDisplay = o->itemType == ceModule ? dspModule : dspCode;
}

void TQvCodeExplorerForm::SelectCurrentMethod() {
    if (Closing() || (FDisplay != dspModule && FDisplay != dspCode)) return;
    if (ListBox1->hasFocus() || ListBox2->hasFocus()) return;
    if (tbFavorites->isChecked() || tbTODO->isChecked() || tbBookmarks->isChecked()) return;
    TQvMemo* m = Memo();
    if (!m) return;
    try {
        int nClassId = 0, nMethodId = -1;
        m->GetCurrentClassAndMethodID(nClassId, nMethodId);
        auto take = [this, m, nMethodId](int i) {
            if (i != ClassIndex()) {
                SelectClass(i);
                FFind = false;
                BuildMethodList();
                m->SetCEListIndex1(i);
                ShowMethodList();
            } else if (nMethodId < 0) {
                ListBox2->selectionModel()->clear();
            }
            FOldMethodId = nMethodId;
        };
        if (nClassId > 0 && (FDisplay != dspModule || nMethodId != FOldMethodId)) {
            for (int i = 0; i < ClassModel->Count(); ++i) {
                const TCEListObjectType* o = ClassModel->Entry(i);
                if (!o) break;
                if (o->idNr == nClassId) {
                    take(i);
                    break;
                }
            }
        } else if (nClassId <= 0 && nMethodId > 0) {
            FOldMethodId = nMethodId;
            int i = -nClassId;
            if (nClassId == -100000) {
                i = -1;
                for (int k = 0; k < ClassModel->Count(); ++k)
                    if (ClassModel->Text(k) == u"Module") i = k;
            }
            if (i >= 0 && i < ClassModel->Count() && i != ClassIndex()) take(i);
        }
        if (nMethodId > 0) {
            for (int i = 0; i < EntryModel->Count(); ++i) {
                const TCEListObjectType* o = EntryModel->Entry(i);
                if (!o) break;
                if (o->idNr == nMethodId) {
                    SelectEntry(i);
                    break;
                }
            }
        }
    } catch (...) {
        // Tracking never disturbs typing.
    }
}

// ---- clicks

void TQvCodeExplorerForm::ListBox1Click(QObject* Sender) {
    const bool wasView = FDisplay == dspFavorites || FDisplay == dspTODO || FDisplay == dspBookmark;
    txtFindMethod->clear();
    FFind = true;
    BuildMethodList();
    FFind = false;
    FDisplay = dspCode;
    TQvMemo* m = Memo();
    const int index = ClassIndex();
    const TCEListObjectType* o = ClassModel->Entry(index);
    if (!m || !o) {
        ShowMethodList();
        return;
    }
    const TCEListItemType kind = tbFavorites->isChecked() ? ceFavorite : o->itemType;
    m->SetCEListIndex1(index);
    ShowMethodList();
    if (o->idNr == 0 && (kind == ceModule || kind == ceFavorite)) {
        if (kind == ceModule) {
            FDisplay = dspModule;
            if (Sender && EntryModel->Count() > 0) {
                SelectEntry(0);
                ListBox2Click();
            }
        } else {
            FDisplay = dspFavorites;  // the favourites view comes with its list
        }
        return;
    }
    if (!wasView) m->GotoIdItem(o->idNr, kind);
    if (kind == ceClassName && EntryModel->Count() > 0) {
        SelectEntry(0);
        ListBox2Click();
    } else {
        ListBox2->selectionModel()->clear();
    }
}

void TQvCodeExplorerForm::ListBox1DblClick() {
    const TCEListObjectType* o = ClassModel->Entry(ClassIndex());
    TQvMemo* m = Memo();
    if (!o || !m) return;
    m->GotoIdItem(o->idNr, o->itemType);
    ListBox2->selectionModel()->clear();
}

void TQvCodeExplorerForm::ListBox2Click() {
    const int index = EntryIndex();
    TCEListObjectType* obj2 = EntryModel->Entry(index);
    TQvMemo* m = Memo();
    if (!obj2 || !m) return;
    try {
        const TCEListObjectType* obj1 = ClassModel->Entry(ClassIndex());
        if (obj2->itemType == ceBookmark) {
            // The list is made anew first: the row's line is read from the fresh list and must still carry a mark.
            tbBookmarksClick(m);
            const QString row = EntryModel->Text(index);
            bool ok = false;
            const int line = row.left(row.indexOf(u'=')).toInt(&ok);
            if (ok && line >= 0 && line < m->LineCount()) {
                const TAttribute a = m->MemoLines()->GetLineAttributeFromThread(line);
                if (a.Linemark() || a.Bookmark >= 0) {
                    m->SetFindScroll(true);
                    m->SetTextCursor(0, line, true);
                    m->SetFindScroll(false);
                }
            }
            if (m->isVisible()) m->setFocus();
            return;
        }
        if (obj2->itemType == ceTag && FDisplay == dspFavorites) {
            // A tag favourite goes through the tag page's own search: its id, "<" and name, and which one of
            // equal siblings it is.
            m->FindTagFromId(obj2->idNr, obj2->sLong, obj2->nLevel);
        } else if (obj2->itemType == ceNote || obj2->itemType == ceTodo) {
            m->FindTodoItem(obj2->idNr);
        } else {
            m->SetCEListIndex2(index);
            m->FindMethodInFoldList(obj1, obj2);
        }
        if (!txtFindMethod->text().isEmpty()) {
            txtFindMethod->clear();
            // The clicked entry stays selected in the full list.
            for (int i = 0; i < EntryModel->Count(); ++i)
                if (EntryModel->Entry(i) == obj2) SelectEntry(i);
        }
        if (m->isVisible()) m->setFocus();
    } catch (...) {
    }
}

void TQvCodeExplorerForm::FilterButtonClick(QToolButton* Button) {
    SetFilterType(Button->text(), Button->isChecked());
    tbRefreshClick(Button);
}

void TQvCodeExplorerForm::txtFindMethodChange() {
    if (FDisplay != dspModule && FDisplay != dspCode) return;
    TQvMemo* m = Memo();
    const QString s = txtFindMethod->text();
    if (!s.isEmpty() && m) {
        if (!FFiltered) FFiltered = std::make_unique<TCEFilteredList>();
        else FFiltered->Items.clear();
        const TCEList& all = m->CEList2();
        FFiltered->Items.reserve(std::size_t(all.Count()));
        for (int i = 0; i < all.Count(); ++i) {
            TCEListObjectType* o = all.Objects(i);
            // The text the user sees: the list's own strings carry sort digits, line numbers and the class name.
            if (o && TQvUniUtils::WNCPosEx(s, o->sShort, 1) > 0) FFiltered->Items.emplace_back(all.Strings(i), o);
        }
        EntryModel->SetFiltered(m, FFiltered.get());
        ++FEntryCountSets;
        return;
    }
    EntryModel->SetNone();
    ReleaseFiltered();
    if (m) EntryModel->SetList(m, &m->CEList2());
    ++FEntryCountSets;
}

// ---- look, texts and layout

void TQvCodeExplorerForm::SetCustomize() {
    const int size = FHost.ToolbarSize ? FHost.ToolbarSize() : 24;
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        bar->setIconSize(QSize(size - 8, size - 8));
        bar->setFixedHeight(size + 2);
    }
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->property("QvImage").isValid()) b->setIcon(Icon(b->property("QvImage").toInt()));
    const int icon = std::max(16, size - 8);
    ListBox1->setIconSize(QSize(icon, icon));
    ListBox2->setIconSize(QSize(icon, icon));
    // Colours: the application palette, which the visual style sets (the system's colours without one).
    const QPalette app = QApplication::palette();
    FPanelColor = app.color(QPalette::Button);
    FTabText = app.color(QPalette::WindowText);
    for (QWidget* w : {Panel6, Panel14, Panel1}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, FPanelColor);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
    for (QWidget* w : {static_cast<QWidget*>(ListBox1), static_cast<QWidget*>(ListBox2), static_cast<QWidget*>(ListBox3),
                       static_cast<QWidget*>(ListBoxDiagnostics), static_cast<QWidget*>(ElTree1)}) {
        QPalette p = w->palette();
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text, QPalette::Highlight, QPalette::HighlightedText})
            p.setColor(role, app.color(role));
        w->setPalette(p);
    }
    ElTree1->setIndentation(17);
    // The class list in the application's font size; rows as high as "Tg" plus 4, at least the icon plus 4.
    QFont f = ListBox1->font();
    f.setPointSizeF(QApplication::font().pointSizeF() > 0 ? QApplication::font().pointSizeF() : f.pointSizeF());
    ListBox1->setFont(f);
    const int rowHeight = std::max(QFontMetrics(f).boundingRect(QStringLiteral("Tg")).height() + 4, icon + 4);
    for (TCEItemDelegate* d : {ClassDelegate, EntryDelegate, DiagnosticsDelegate}) {
        d->ImageHeight = icon;
        d->ItemHeight = rowHeight;
        d->GuideColor = QColor(0x80, 0x80, 0x80);
    }
    for (QListView* v : {ListBox1, ListBox2, static_cast<QListView*>(ListBoxDiagnostics)}) {
        v->doItemsLayout();
        v->viewport()->update();
    }
    if (FHost.MenuFont) ElPopupMenu2->setFont(FHost.MenuFont());
    ApplyTabColors();
}

void TQvCodeExplorerForm::ApplyTabColors() {
    if (!FTabText.isValid()) return;
    // The active tab in the text colour, the other one half way to the panel colour.
    const QColor dim = ColorToQColor(BlendColors(QColorToColor(FTabText), QColorToColor(FPanelColor), 127));
    QTabBar* bar = ElPageControl1->tabBar();
    for (int i = 0; i < bar->count(); ++i) bar->setTabTextColor(i, i == bar->currentIndex() ? FTabText : dim);
}

void TQvCodeExplorerForm::SetLanguage() {
    mRemoveFavorite->setText(Text(QStringLiteral("Misc"), QStringLiteral("25013"), QStringLiteral("Remove favorite")));
    mFavoritesClear->setText(Text(QStringLiteral("Misc"), QStringLiteral("25014"), QStringLiteral("Clear")));
    mShowKey->setText(Text(QStringLiteral("Misc"), QStringLiteral("25015"), QStringLiteral("Show keyword")));
    ElPageControl1->setTabText(0, Text(QStringLiteral("Misc"), QStringLiteral("8180"), QStringLiteral("Code")));
    ElPageControl1->setTabText(1, Text(QStringLiteral("Misc"), QStringLiteral("8181"), QStringLiteral("Tags")));
    tbRefresh->setToolTip(Text(QStringLiteral("Misc"), QStringLiteral("8182"), QStringLiteral("Refresh")));
    tbOptions->setToolTip(Text(QStringLiteral("Misc"), QStringLiteral("8183"), QStringLiteral("Options")));
    tbExplorer->setToolTip(Text(QStringLiteral("Misc"), QStringLiteral("8184"), QStringLiteral("Code explorer")));
    tbFavorites->setToolTip(Text(QStringLiteral("Misc"), QStringLiteral("8185"), QStringLiteral("Favorites")));
    tbTODO->setToolTip(Text(QStringLiteral("Misc"), QStringLiteral("8186"), QStringLiteral("TODO list")));
    tbBookmarks->setToolTip(Text(QStringLiteral("Misc"), QStringLiteral("8187"), QStringLiteral("Bookmarks")));
    tbDiagnostics->setToolTip(Text(QStringLiteral("Misc"), QStringLiteral("8188"), QStringLiteral("Diagnostics")));
    tbFavoritesAddMethod->setToolTip(Text(QStringLiteral("Misc"), QStringLiteral("8189"), QStringLiteral("Add to favorites")));
    txtFindMethod->setPlaceholderText(Text(QStringLiteral("Misc"), QStringLiteral("8190"), QStringLiteral("Find")));
    mShowParams->setText(Text(QStringLiteral("Misc"), QStringLiteral("8191"), QStringLiteral("Params")));
    tbDiagnostics2->setToolTip(tbDiagnostics->toolTip());
    tbLSPErrors->setToolTip(Text(QStringLiteral("Misc"), QStringLiteral("8192"), QStringLiteral("Errors")));
    tbLSPWarnings->setToolTip(Text(QStringLiteral("Misc"), QStringLiteral("8193"), QStringLiteral("Warnings")));
    tbLSPInformation->setToolTip(Text(QStringLiteral("Misc"), QStringLiteral("8194"), QStringLiteral("Information")));
    tbLSPHints->setToolTip(Text(QStringLiteral("Misc"), QStringLiteral("8195"), QStringLiteral("Hints")));
    SpeedButton1->setToolTip(Text(QStringLiteral("Misc"), QStringLiteral("8196"), QStringLiteral("Close")));
}

int TQvCodeExplorerForm::ClassListHeight() const { return Panel14->height(); }

void TQvCodeExplorerForm::ApplyShare() {
    const QList<int> sizes = Splitter2->sizes();
    if (sizes.size() != 2) return;
    const int total = sizes[0] + sizes[1];
    if (total <= 0) return;
    // Panel14 takes its share of the whole panel's height; the splitter gives the rest to the entry list.
    const int want = std::clamp(int(std::lround(FHeightShare * height())), 40, std::max(40, total - 60));
    Splitter2->setSizes({want, total - want});
}

void TQvCodeExplorerForm::SaveShare() {
    if (height() <= 0) return;
    FHeightShare = double(Panel14->height()) / double(height());
    if (TCustomIniFile* ini = Ini()) ini->WriteFloat(kCodeExplorerSection, QStringLiteral("Height"), FHeightShare);
}

void TQvCodeExplorerForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    if (Closing()) return;
    SetLanguage();
    SetCustomize();
    TQvMemo* m = Memo();
    if (m && EntryModel->IsNone()) {
        EntryModel->SetList(m, &m->CEList2());
        ++FEntryCountSets;
    }
    if (layout()) layout()->activate();
    ApplyShare();
    FShareApplied = true;
    ChangeMemo(m);
}

void TQvCodeExplorerForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    if (FShareApplied) ApplyShare();
}

bool TQvCodeExplorerForm::eventFilter(QObject* Watched, QEvent* Event) {
    // Events come while the controls are still being made.
    if (!ListBox1 || !ListBox2 || !txtFindMethod) return QWidget::eventFilter(Watched, Event);
    if (Watched == txtFindMethod) {
        if (Event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(Event);
            switch (k->key()) {
            case Qt::Key_Down:
            case Qt::Key_Up: {
                const int i = EntryIndex();
                const int n = EntryModel->Count();
                int to = i;
                if (k->key() == Qt::Key_Down) to = i < n - 1 ? i + 1 : i;
                else to = i > 0 ? i - 1 : i;
                if (to != i && to >= 0) {
                    // Moving through the list shows entries; the caret stays where it is.
                    FEntryClickDetached = true;
                    SelectEntry(to);
                    FEntryClickDetached = false;
                }
                return true;
            }
            case Qt::Key_Escape:
                if (!txtFindMethod->text().isEmpty()) txtFindMethod->clear();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                return true;
            default:
                break;
            }
        } else if (Event->type() == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(Event);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !k->isAutoRepeat()) {
                ListBox2Click();
                return true;
            }
        }
        return false;
    }
    if ((Watched == ListBox1 || Watched == ListBox2) && Event->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(Event);
        // The keyboard's moves in a list act as clicks, as the mouse's do.
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_Home || k->key() == Qt::Key_End ||
            k->key() == Qt::Key_PageUp || k->key() == Qt::Key_PageDown) {
            if (Watched == ListBox1) ListBox1Click(ListBox1);
            else ListBox2Click();
        }
    }
    if ((Watched == ListBox1->viewport() || Watched == ListBox2->viewport()) && Event->type() == QEvent::MouseButtonRelease) {
        // After the click handler: the editor takes the keys again.
        QTimer::singleShot(0, this, [this] {
            if (TQvMemo* m = Memo(); m && m->isVisible()) m->setFocus();
        });
    }
    return QWidget::eventFilter(Watched, Event);
}

// ---- the bookmark view

QString TQvCodeExplorerForm::BookmarkKey(int K) {
    return K >= 0 && K <= 9 ? QString::number(K) : QString(QChar(char16_t(K + 87)));
}

void TQvCodeExplorerForm::UpdateBookmarkList(QWidget* MemoWidget, bool bNumbered, bool bOrdinary) {
    const bool shown = EntryModel->IsList(&FBookmarksList);
    if (auto* m = qobject_cast<TQvMemo*>(MemoWidget)) {
        if (shown) EntryModel->SetNone();
        m->SetBookmarksModified(false);
        FBookmarksList.Clear();
        for (int i = 0; i < m->LineCount(); ++i) {
            const TAttribute a = m->MemoLines()->GetLineAttributeFromThread(i);
            const bool numbered = a.Bookmark >= 0;
            if (!((bOrdinary && a.Linemark()) || (bNumbered && numbered))) continue;
            const QString text = (numbered ? u'[' + BookmarkKey(a.Bookmark) + QStringLiteral("] ") : QString()) +
                                 m->LineText(i).trimmed();
            auto e = std::make_unique<TCEListObjectType>();
            e->sShort = e->sLong = text;
            e->itemType = ceBookmark;
            FBookmarksList.Add(QString::number(i) + u'=' + text, std::move(e));
        }
        if (shown) EntryModel->SetList(m, &FBookmarksList);
    } else if (shown) {
        EntryModel->SetNone();
    }
    if (shown) ++FEntryCountSets;
    ListBox2->viewport()->update();
}

// The bookmark and to-do views share the entry list: the class list gives way to their filter list.
void TQvCodeExplorerForm::ShowEntryFilters(const QStringList& Filters) {
    ListBox1->hide();
    ElToolbar5->setEnabled(false);
    {
        const QSignalBlocker quiet(txtFindMethod);
        txtFindMethod->clear();
    }
    ReleaseFiltered();
    ListBox3->clear();
    ListBox3->addItems(Filters);
    ListBox3->show();
    ListBox3->setCurrentRow(0);
    FDisplay = dspCode;
}

void TQvCodeExplorerForm::tbBookmarksClick(QWidget* Sender) {
    ShowEntryFilters({Text(QStringLiteral("Misc"), QStringLiteral("8557"), QStringLiteral("All bookmarks")),
                      Text(QStringLiteral("Misc"), QStringLiteral("8558"), QStringLiteral("Numbered bookmarks")),
                      Text(QStringLiteral("Misc"), QStringLiteral("8559"), QStringLiteral("Line marks"))});
    auto* m = qobject_cast<TQvMemo*>(Sender);
    if (!m) m = Memo();
    if (!m) {
        EntryModel->SetNone();
        return;
    }
    const int filter = m->ExplorerBookmarkIndex();
    FDisplay = dspBookmark;
    EntryModel->SetList(m, &FBookmarksList);
    UpdateBookmarkList(m, filter != 2, filter != 1);
    if (filter == 1 || filter == 2) ListBox3->setCurrentRow(filter);
    tbBookmarks->setChecked(true);
}

void TQvCodeExplorerForm::ListBox3Click() {
    TQvMemo* m = Memo();
    if (m && tbTODO->isChecked()) {
        m->SetExplorerTodoIndex(std::max(0, ListBox3->currentRow()));
        if (EntryModel->IsList(&FTodoList)) EntryModel->SetNone();
        FTodoList.Clear();
        EntryModel->SetList(m, &FTodoList);
        FTodoFilterChanged = true;
        m->UpdateTodoList(false);
        return;
    }
    if (!m || !tbBookmarks->isChecked()) return;
    const int row = ListBox3->currentRow();
    const int filter = row == 1 || row == 2 ? row : 0;
    m->SetExplorerBookmarkIndex(filter);
    UpdateBookmarkList(m, filter != 2, filter != 1);
}

void TQvCodeExplorerForm::PopupEntryMenu(const QPoint& At) {
    mRemoveFavorite->setVisible(FDisplay == dspFavorites);
    mFavoritesClear->setVisible(FDisplay == dspFavorites);
    mShowKey->setVisible(FDisplay == dspTODO);
    ElPopupMenu2->popup(ListBox2->viewport()->mapToGlobal(At));
}

TCEList* TQvCodeExplorerForm::Favorites(TQvMemo* M, bool Create) {
    if (!M) return nullptr;
    auto it = FFavorites.find(M);
    if (it != FFavorites.end()) return it->second.get();
    if (!Create) return nullptr;
    TCEList* l = FFavorites.emplace(M, std::make_unique<TCEList>()).first->second.get();
    // The favourites go with their document; the entry list lets go of them first.
    connect(M, &QObject::destroyed, this, [this, l](QObject* Gone) {
        if (EntryModel->IsList(l)) EntryModel->SetNone();
        FFavorites.erase(Gone);
    });
    return l;
}

void TQvCodeExplorerForm::tbFavoritesClick(QWidget* Sender) {
    ListBox3->hide();
    ListBox1->show();
    ElToolbar5->setEnabled(true);
    {
        const QSignalBlocker quiet(txtFindMethod);
        txtFindMethod->clear();
    }
    ReleaseFiltered();
    FDisplay = dspCode;
    auto* m = qobject_cast<TQvMemo*>(Sender);
    if (!m) m = Memo();
    tbFavorites->setChecked(true);
    if (!m) {
        EntryModel->SetNone();
        return;
    }
    FDisplay = dspFavorites;
    EntryModel->SetList(m, Favorites(m, true));
    ++FEntryCountSets;
}

void TQvCodeExplorerForm::tbFavoritesAddMethodClick() {
    const TCEListObjectType* e = EntryModel->Entry(EntryIndex());
    if (!e || FDisplay == dspFavorites) return;
    TCEListObjectType copy = *e;
    if (const TCEListObjectType* c = ClassModel->Entry(ClassIndex())) copy.sLongParent = c->sShort;
    AddFavorite(EntryModel->Text(EntryIndex()), copy);
}

bool TQvCodeExplorerForm::AddFavorite(const QString& Name, const TCEListObjectType& Entry) {
    TCEList* l = Favorites(Memo(true), true);
    if (!l) return false;
    for (int i = 0; i < l->Count(); ++i)
        if (const TCEListObjectType* f = l->Objects(i); f && f->idNr == Entry.idNr && f->sShort == Entry.sShort) return false;
    const int k = Entry.itemType;
    int at = l->Count();
    for (int i = 0; i < l->Count(); ++i) {
        const int fk = l->Objects(i) ? l->Objects(i)->itemType : 0;
        if ((k > ceFavorite && fk < ceFavorite) || (k == ceTodo && fk < ceTodo) || (k == ceNote && fk < ceNote) ||
            (k == ceBookmark && fk < ceBookmark)) {
            at = i;
            break;
        }
    }
    const bool shown = EntryModel->IsList(l);
    if (shown) EntryModel->SetNone();
    TCEList next;
    for (int i = 0; i <= l->Count(); ++i) {
        if (i == at) next.Add(Name, std::make_unique<TCEListObjectType>(Entry));
        if (i < l->Count()) next.Add(l->Strings(i), std::make_unique<TCEListObjectType>(*l->Objects(i)));
    }
    *l = std::move(next);
    if (shown) EntryModel->SetList(Memo(), l);
    return true;
}

void TQvCodeExplorerForm::RemoveFavorite(int Row) {
    TQvMemo* m = Memo(true);
    TCEList* l = Favorites(m, false);
    if (!l || Row < 0 || Row >= l->Count()) return;
    const bool shown = EntryModel->IsList(l);
    if (shown) EntryModel->SetNone();
    TCEList next;
    for (int i = 0; i < l->Count(); ++i)
        if (i != Row) next.Add(l->Strings(i), std::make_unique<TCEListObjectType>(*l->Objects(i)));
    *l = std::move(next);
    if (shown) EntryModel->SetList(m, l);
}

void TQvCodeExplorerForm::ClearFavorites() {
    TQvMemo* m = Memo(true);
    TCEList* l = Favorites(m, false);
    if (!l) return;
    const bool shown = EntryModel->IsList(l);
    if (shown) EntryModel->SetNone();
    l->Clear();
    if (shown) EntryModel->SetList(m, l);
}

void TQvCodeExplorerForm::tbExplorerClick() {
    // Back to the class list and its members.
    ListBox3->hide();
    ListBox1->show();
    ElToolbar5->setEnabled(true);
    tbExplorer->setChecked(true);
    FDisplay = dspCode;
    if (EntryModel->IsList(&FBookmarksList) || EntryModel->IsList(&FTodoList)) EntryModel->SetNone();
    if (ClassIndex() >= 0) {
        FFind = false;
        BuildMethodList();
        ShowMethodList();
        if (const TCEListObjectType* o = ClassModel->Entry(ClassIndex()); o && o->itemType == ceModule) FDisplay = dspModule;
    } else {
        ShowMethodList();
    }
}

// ---- the diagnostics area

void TQvCodeExplorerForm::UpdateDiagnostics() {
    ListBoxDiagnostics->setUpdatesEnabled(false);
    ListBoxDiagnostics->clear();
    FDiagnostics.clear();
    if (TQvMemo* m = Memo()) {
        for (const auto& d : m->LSPDiagnostics()) {
            if (!d) continue;
            const bool on = (d->Severity == 1 && tbLSPErrors->isChecked()) || (d->Severity == 2 && tbLSPWarnings->isChecked()) ||
                            (d->Severity == 3 && tbLSPInformation->isChecked()) || (d->Severity == 4 && tbLSPHints->isChecked());
            if (on) FDiagnostics.push_back(*d);
        }
        for (const TDiagnosticItem& d : FDiagnostics) {
            const QString at = QStringLiteral("(%1:%2) ").arg(d.Range.start.line + 1).arg(d.Range.start.character + 1);
            auto* item = new QListWidgetItem(Icon(191 + d.Severity), at + d.MessageStr, ListBoxDiagnostics);
            item->setData(TCEItemDelegate::ImageRole, 191 + d.Severity);
            item->setToolTip(d.MessageStr + QStringLiteral(" (%1:%2)").arg(d.Range.start.line + 1).arg(d.Range.start.character + 1));
        }
    }
    ListBoxDiagnostics->setUpdatesEnabled(true);
}

void TQvCodeExplorerForm::ListBoxDiagnosticsClick() {
    const int i = ListBoxDiagnostics->currentRow();
    TQvMemo* m = Memo();
    if (!m || i < 0 || i >= int(FDiagnostics.size()) || m->LineCount() == 0) return;
    const TLSPRange& r = FDiagnostics[std::size_t(i)].Range;
    // A range from before an edit may reach past the document's end: it is selected up to the end.
    auto clamp = [m](int& x, int& y) {
        const int last = m->LineCount() - 1;
        if (y > last) {
            y = last;
            x = int(m->LineText(last).size());
        }
        y = std::max(0, y);
        x = std::clamp(x, 0, int(m->LineText(y).size()));
    };
    int sx = r.start.character, sy = r.start.line, ex = r.end.character, ey = r.end.line;
    clamp(sx, sy);
    clamp(ex, ey);
    m->GetWrappedPos(sx, sy);
    m->GetWrappedPos(ex, ey);
    m->SetSelection2(sx, sy, ex, ey, true, true);
}

void TQvCodeExplorerForm::KeepAreaHeight() {
    // The height the area had goes into the layout save while it is hidden, and comes back when it shows.
    if (Panel1->isVisible() && Panel1->height() > 0) setProperty("TodoListHeight", Panel1->height());
}

void TQvCodeExplorerForm::tbDiagnosticsClick(QToolButton* Clicked) {
    QToolButton* other = Clicked == tbDiagnostics ? tbDiagnostics2 : tbDiagnostics;
    const bool on = Clicked->isChecked();
    if (!on) KeepAreaHeight();
    const bool wasHidden = Panel1->isHidden();
    Panel1->setVisible(on);
    if (on && wasHidden) {
        const QList<int> sizes = ElSplitter1->sizes();
        const int total = sizes.size() == 2 ? sizes[0] + sizes[1] : 0;
        const int h = std::max(40, property("TodoListHeight").toInt());
        if (total > h) ElSplitter1->setSizes({total - h, h});
    }
    other->setChecked(on);
}

void TQvCodeExplorerForm::SpeedButton1Click() {
    KeepAreaHeight();
    Panel1->hide();
    tbDiagnostics->setChecked(false);
    tbDiagnostics2->setChecked(false);
}

int TQvCodeExplorerForm::TodoListHeight() const {
    return Panel1->isVisibleTo(this) ? Panel1->height() : property("TodoListHeight").toInt();
}

bool TQvCodeExplorerForm::ShowTodoList() const { return !Panel1->isHidden(); }

// ---- the to-do view

int TQvCodeExplorerForm::TodoIcon(const QString& s) {
    // Counted from 1, as the rule is stated: p after the first blank, q the first priority digit before 12.
    const int n = int(s.size());
    auto at = [&s](int i1) { return s[i1 - 1]; };
    const int p = s.indexOf(u' ') + 2;
    const int base = p < n && (at(p) == u'T' || at(p) == u't') ? 129 : 132;
    int q = p;
    while (q < n && q < 12 && at(q) != u'1' && at(q) != u'2' && at(q) != u'3') ++q;
    if (q < n && at(q) == u'2') return base + 1;
    if (q < n && at(q) == u'3') return base + 2;
    return base;
}

QString TQvCodeExplorerForm::TodoText(const QString& s, bool ShowKey) {
    const int dot = s.indexOf(u'.');
    int start = dot < 0 ? 0 : dot + 2;
    if (start > s.size()) start = int(s.size());
    if (!ShowKey && start < s.size()) {
        for (int k = start; k < s.size() - 1; ++k)
            if (s[k] == u' ' || s[k] == u'\t') {
                start = k + 1;
                break;
            }
    }
    return s.mid(start);
}

void TQvCodeExplorerForm::UpdateCodeExplorerTodoList(const QStringList& ls) {
    TQvMemo* m = Memo();
    if (!m || Closing()) return;
    // The entries come from the editor that handed the list over; a foreign list is taken by its texts only.
    const TCEList& entries = m->TodoEntries();
    if (entries.Count() != ls.size()) return;
    bool changed = FTodoSource.size() != ls.size();
    for (int i = 0; !changed && i < ls.size(); ++i) changed = FTodoSource[i] != ls[i];
    if (!changed && !FTodoFilterChanged) return;
    FTodoSource = ls;
    FTodoFilterChanged = false;
    const int filter = ListBox3->isVisible() || tbTODO->isChecked() ? ListBox3->currentRow() : 0;
    const bool shown = EntryModel->IsList(&FTodoList);
    if (shown) EntryModel->SetNone();
    FTodoList.Clear();
    ++FTodoRebuilds;
    for (int i = 0; i < entries.Count(); ++i) {
        const QString& s = entries.Strings(i);
        const int blank = s.indexOf(u' ');
        const bool todo = blank >= 0 && blank + 1 < s.size() - 1 && (s[blank + 1] == u'T' || s[blank + 1] == u't');
        if (filter < 0 || (filter == 1 && !todo) || (filter == 2 && todo)) continue;
        // Copies: the editor replaces its entries at every scan.
        FTodoList.Add(s, std::make_unique<TCEListObjectType>(*entries.Objects(i)));
    }
    if (shown) {
        EntryModel->SetList(m, &FTodoList);
        ++FEntryCountSets;
    }
    ListBox2->viewport()->update();
}

void TQvCodeExplorerForm::tbTODOClick(QWidget* Sender) {
    ShowEntryFilters({Text(QStringLiteral("Misc"), QStringLiteral("8560"), QStringLiteral("All comments")),
                      Text(QStringLiteral("Misc"), QStringLiteral("8561"), QStringLiteral("TODO comments")),
                      Text(QStringLiteral("Misc"), QStringLiteral("8562"), QStringLiteral("Notes"))});
    auto* m = qobject_cast<TQvMemo*>(Sender);
    if (!m) m = Memo();
    tbTODO->setChecked(true);
    if (!m) {
        EntryModel->SetNone();
        return;
    }
    FDisplay = dspTODO;
    EntryModel->SetList(m, &FTodoList);
    const int filter = m->ExplorerTodoIndex();
    if (filter == 1 || filter == 2) ListBox3->setCurrentRow(filter);
    // The list is made from the editor's current comments with this filter.
    FTodoFilterChanged = true;
    m->UpdateTodoList(false);
    ++FEntryCountSets;
}

// ---- the tag tree

namespace {
constexpr int kTagRole = Qt::UserRole + 1;
constexpr int kPlaceholderTag = -100;
constexpr int kTagImage = 80;

bool TabAt(const QString& s, int Position) { return s.size() >= Position && s[Position - 1] == u'\t'; }
bool NoTabAt(const QString& s, int Position) { return s.size() >= Position && s[Position - 1] != u'\t'; }
}  // namespace

int TQvCodeExplorerForm::TagOf(const QTreeWidgetItem* Item) { return Item ? Item->data(0, kTagRole).toInt() : 0; }

QTreeWidgetItem* TQvCodeExplorerForm::NewTagItem(const QString& Caption, int Tag) {
    auto* item = new QTreeWidgetItem(QStringList{Caption});
    item->setData(0, kTagRole, Tag);
    item->setIcon(0, Icon(kTagImage));
    return item;
}

void TQvCodeExplorerForm::ClearTagTree() {
    const bool busy = FTagBusy;
    FTagBusy = true;
    ElTree1->clear();
    FTagBusy = busy;
}

void TQvCodeExplorerForm::BuildTagTree(const QStringList& ls) {
    ++FTagBuilds;
    QTreeWidgetItem* last = nullptr;
    QList<QTreeWidgetItem*> top;
    for (qsizetype i = 0; i < ls.size(); ++i) {
        const QString& s = ls[i];
        if (s.isEmpty()) continue;
        if (!s.startsWith(u'\t')) {
            // Captions are trimmed here as in the update, which compares trimmed ones: a line with blanks around
            // it would be replaced (and its branch collapsed) at every update.
            last = NewTagItem(s.trimmed(), int(i) + 1);
            top << last;
            continue;
        }
        QTreeWidgetItem* placeholder = NewTagItem(s, kPlaceholderTag);
        if (last) last->addChild(placeholder);
        else top << placeholder;
        while (i + 1 < ls.size() && ls[i + 1].startsWith(u'\t')) ++i;
    }
    ElTree1->addTopLevelItems(top);
}

void TQvCodeExplorerForm::SyncTagTree(QTreeWidgetItem* Parent, int& p, int L, const QStringList& ls) {
    const auto count = [&] { return Parent ? Parent->childCount() : ElTree1->topLevelItemCount(); };
    const auto at = [&](int i) { return Parent ? Parent->child(i) : ElTree1->topLevelItem(i); };
    const auto insert = [&](int i, QTreeWidgetItem* Item) {
        if (Parent) Parent->insertChild(i, Item);
        else ElTree1->insertTopLevelItem(i, Item);
    };
    const auto deleteFrom = [&](int i) {
        while (count() > i) delete (Parent ? Parent->takeChild(i) : ElTree1->takeTopLevelItem(i));
    };
    if (Parent && Parent->childCount() > 0 && TagOf(Parent->child(0)) < 0) delete Parent->takeChild(0);
    int cur = 0;
    while (p < ls.size()) {
        const QString& s = ls[p];
        const QString t = s.trimmed();
        if (L >= 2 && NoTabAt(s, L - 1)) {
            deleteFrom(cur);
            return;
        }
        if (NoTabAt(s, L)) {
            QTreeWidgetItem* node = cur < count() ? at(cur) : nullptr;
            if (node && node->text(0) != t) {
                node = NewTagItem(t, p + 1);
                insert(cur, node);
            } else if (!node) {
                node = NewTagItem(t, p + 1);
                insert(cur, node);
            }
            node->setIcon(0, Icon(kTagImage));
            node->setData(0, kTagRole, p + 1);
            if (node->isExpanded()) {
                ++p;
                SyncTagTree(node, p, L + 1, ls);
                ++cur;
                continue;
            }
        }
        ++p;
        if (p >= ls.size()) {
            ++cur;
            break;
        }
        if (TabAt(ls[p], L) && cur < count()) {
            QTreeWidgetItem* node = at(cur);
            qDeleteAll(node->takeChildren());
            node->addChild(NewTagItem(QStringLiteral("__#dummy#__"), kPlaceholderTag));
            while (p < ls.size() && TabAt(ls[p], L)) ++p;
        }
        ++cur;
    }
    deleteFrom(cur);
}

void TQvCodeExplorerForm::UpdateCodeExplorerTags(const QStringList& ls, bool bNew, bool& bReturn) {
    if (Closing()) return;
    bReturn = false;
    const bool busy = FTagBusy;
    FTagBusy = true;
    ElTree1->setUpdatesEnabled(false);
    try {
        if (bNew) {
            ElTree1->clear();
            BuildTagTree(ls);
        } else {
            int p = 0;
            SyncTagTree(nullptr, p, 1, ls);
        }
    } catch (...) {
        ElTree1->setUpdatesEnabled(true);
        FTagBusy = busy;
        throw;
    }
    ElTree1->setUpdatesEnabled(true);
    bReturn = true;
    // The first element list of a document shows the Tags page once; later the document's own choice stays.
    if (TQvMemo* m = Memo()) {
        if (!ls.isEmpty() && m->CodeExplorerView() < 0) {
            m->SetCodeExplorerView(1);
            ElPageControl1->setCurrentIndex(1);
        } else if (m->CodeExplorerView() < 0) {
            m->SetCodeExplorerView(0);
            ElPageControl1->setCurrentIndex(0);
        }
    }
    FTagBusy = busy;
}

QTreeWidgetItem* TQvCodeExplorerForm::FindTagNode(int t) {
    if (t < 1) return nullptr;
    QTreeWidgetItem* node = nullptr;
    for (QTreeWidgetItemIterator it(ElTree1); *it && !node; ++it)
        if (TagOf(*it) == t) node = *it;
    if (!node) return nullptr;
    const bool autoOpen = FHost.TrackTagsAutoOpen ? *FHost.TrackTagsAutoOpen : true;
    // Off: the nearest ancestor that shows. On: the collapsed ancestors open, the last one opened is the answer.
    QTreeWidgetItem* result = node;
    for (QTreeWidgetItem* parent = node->parent(); parent && !parent->isExpanded(); parent = parent->parent()) {
        if (autoOpen) parent->setExpanded(true);
        result = parent;
    }
    return result;
}

bool TQvCodeExplorerForm::FindTagAncestor(const QStringList& ls, int n, QTreeWidgetItem*& Node, int L) {
    if (ls.size() < n + 1) return false;
    for (int k = n; k >= 0; --k) {
        if (NoTabAt(ls[k], L)) {
            Node = FindTagNode(k + 1);
            return k == n;
        }
    }
    return false;
}

void TQvCodeExplorerForm::SelectCurrentTag() {
    if (Closing() || ElTree1->hasFocus()) return;
    TQvMemo* m = Memo();
    if (!m || !(m->XML() || m->IsHtml() || m->IsJSON())) return;
    const bool busy = FTagBusy;
    FTagBusy = true;  // the expand handler stays off while tracking opens nodes
    try {
        const int id = m->GetCurrentTagID();
        const QStringList ls = m->CodeExplorerTagsList();
        if (id < 1 || id > ls.size()) {
            FTagBusy = busy;
            return;
        }
        const bool autoOpen = FHost.TrackTagsAutoOpen ? *FHost.TrackTagsAutoOpen : true;
        QTreeWidgetItem* node = nullptr;
        for (int L = 1; L < 15;) {
            if (FindTagAncestor(ls, id - 1, node, L)) break;
            if (node && !node->isExpanded() && autoOpen) {
                node->setExpanded(true);
                bool done = false;
                UpdateCodeExplorerTags(ls, false, done);
                ++L;
            } else if (node && node->isExpanded()) {
                ++L;
            } else {
                break;
            }
        }
        if (node) {
            ElTree1->setCurrentItem(node);
            ElTree1->scrollToItem(node, QAbstractItemView::PositionAtBottom);
        } else {
            ElTree1->clearSelection();
        }
    } catch (...) {
        FTagBusy = busy;
        throw;
    }
    FTagBusy = busy;
}

void TQvCodeExplorerForm::ElTree1ItemExpand(QTreeWidgetItem* Item) {
    if (FTagBusy || !Item) return;
    TQvMemo* m = Memo();
    if (!m) return;
    // The editor hands its list over; the update fills the expanded node.
    bool taken = false;
    m->UpdateCodeExplorerTagsList(false, m->CodeExplorerTagsList(), taken);
}

void TQvCodeExplorerForm::ElTree1Click(QTreeWidgetItem* Item) {
    TQvMemo* m = Memo();
    if (!m || !Item || TagOf(Item) < 1) return;
    int n = 1;
    QTreeWidgetItem* parent = Item->parent();
    const int index = parent ? parent->indexOfChild(Item) : ElTree1->indexOfTopLevelItem(Item);
    for (int i = 0; i < index; ++i)
        if ((parent ? parent->child(i) : ElTree1->topLevelItem(i))->text(0) == Item->text(0)) ++n;
    if (FHost.EditorPageShown && !FHost.EditorPageShown()) return;
    m->FindTagFromId(TagOf(Item), QStringLiteral("<") + Item->text(0), n);
}

void TQvCodeExplorerForm::tbFavoritesTagClick() {
    QTreeWidgetItem* item = ElTree1->currentItem();
    if (!item || TagOf(item) < 1) return;
    int n = 1;
    QTreeWidgetItem* parent = item->parent();
    const int index = parent ? parent->indexOfChild(item) : ElTree1->indexOfTopLevelItem(item);
    for (int i = 0; i < index; ++i)
        if ((parent ? parent->child(i) : ElTree1->topLevelItem(i))->text(0) == item->text(0)) ++n;
    TCEListObjectType e;
    e.sShort = item->text(0);
    e.sLong = QStringLiteral("<") + item->text(0);
    e.idNr = TagOf(item);
    e.nLevel = n;
    e.itemType = ceTag;
    AddFavorite(e.sShort, e);
}

void TQvCodeExplorerForm::tbRefresh2Click() {
    TQvMemo* m = Memo();
    if (!m) return;
    const bool autoTags = FHost.AutoUpdateCodeExplorerTags ? *FHost.AutoUpdateCodeExplorerTags : true;
    if (autoTags) {
        m->SetUpdateCodeExplorerTags(true);
    } else {
        bool taken = false;
        UpdateCodeExplorerTags(m->CodeExplorerTagsList(), false, taken);
    }
    m->SetFocus();
}
