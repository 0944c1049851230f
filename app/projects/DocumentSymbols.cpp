/*
 * Shows the symbol outline of the file chosen in a combo box, one stacked page per file, with
 * workspace search results as a second view. Choosing a file runs ComboBox1Select, which either
 * adds a page and calls AskSymbols, or shows the existing page and asks again if its text stamp
 * has moved. Answers return through AddSymbols, which finds the page by request id in FAsked and
 * lets FillTree build the items under the kind filter. FCurrentTree, FAsked and FAskedStamp must
 * agree with the pages, so code that deletes a page updates them too. Clicks and keys in either
 * tree end in the host's OpenAt.
 */
#include "DocumentSymbols.h"

#include "SymbolsFilterDlg.h"
#include "lsp/XLSPFunctions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtDebug>

#include <cmath>
#include <vector>

namespace {

// Caption and image index of one symbol kind. Rows are found by kind minus 1, so their order in
// kKinds must not change.
struct TKindRow {
    const char* Caption;
    int Image;
};
// Kinds 1 to 26 in order.
constexpr TKindRow kKinds[26] = {
    {"File", 28},      {"Module", 16},   {"Namespace", 16}, {"Package", 16},    {"Class", 19},
    {"Method", 15},    {"Property", 14}, {"Field", 2},      {"Constructor", 15}, {"Enum", 16},
    {"Interface", 19}, {"Function", 15}, {"Variable", 2},   {"Constant", 1},    {"String", 12},
    {"Number", 16},    {"Boolean", 16},  {"Array", 16},     {"Object", 16},     {"Key", 0},
    {"Null", 17},      {"EnumMember", 16}, {"Struct", 19},  {"Event", 3},       {"Operator", 16},
    {"TypeParameter", 16}};

const QString kSection = QStringLiteral("DocumentSymbols");

// Zero-length range at P. Used as a selection range, it makes OpenAt place the caret instead of
// selecting text.
TLSPRange EmptyAt(const TLSPPosition& P) { return TLSPRange{P, P}; }

}  // namespace

// The range test comes first because it keeps the shift within 0 to 25. Kind 5, for example, tests
// bit 4 (value 16).
bool TDocumentSymbolsForm::KindVisible(int Kind, std::uint32_t Filter)
{
    return Kind >= 1 && Kind <= 26 && (Filter & (1u << (Kind - 1))) != 0;
}

// Kinds outside 1 to 26 fall back to image 16, so an unexpected kind still gets a picture index.
// Kind 12 reads row 11 and gives 15.
int TDocumentSymbolsForm::KindImage(int Kind) { return Kind >= 1 && Kind <= 26 ? kKinds[Kind - 1].Image : 16; }

QString TDocumentSymbolsForm::KindCaption(int Kind)
{
    return Kind >= 1 && Kind <= 26 ? QString::fromLatin1(kKinds[Kind - 1].Caption) : QString();
}

// Builds the widgets, connects them, and then loads the settings. The menu actions are connected
// through triggered, which setChecked does not emit, so restoring the stored values does not write
// them back.
TDocumentSymbolsForm::TDocumentSymbolsForm(TDocumentSymbolsHost Host, QWidget* Parent) : QWidget(Parent), H(std::move(Host))
{
    setObjectName(QStringLiteral("DocumentSymbolsForm"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    tbRefresh = Toolbar1->addAction(QString());
    tbRefresh->setObjectName(QStringLiteral("tbRefresh"));
    Toolbar1->addSeparator();
    tbSymbolFilter = Toolbar1->addAction(QString());
    tbSymbolFilter->setObjectName(QStringLiteral("tbSymbolFilter"));
    tbSettings = Toolbar1->addAction(QString());
    tbSettings->setObjectName(QStringLiteral("tbSettings"));
    PopOptionsMenu = new QMenu(this);
    mSingleClick = PopOptionsMenu->addAction(QString());
    mSingleClick->setObjectName(QStringLiteral("mSingleClick"));
    mSingleClick->setCheckable(true);
    PopOptionsMenu->addSeparator();
    mFollowActive = PopOptionsMenu->addAction(QString());
    mFollowActive->setObjectName(QStringLiteral("mFollowActive"));
    mFollowActive->setCheckable(true);
    lay->addWidget(Toolbar1);

    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setClearButtonEnabled(true);
    // Arrow, Enter and Escape keys of the box are handled in eventFilter.
    txtSearch->installEventFilter(this);
    lay->addWidget(txtSearch);

    ElMainPageControl = new QStackedWidget(this);
    auto* page0 = new QWidget(ElMainPageControl);
    auto* lay0 = new QVBoxLayout(page0);
    lay0->setContentsMargins(0, 0, 0, 0);
    ComboBox1 = new QComboBox(page0);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMaxVisibleItems(14);
    lay0->addWidget(ComboBox1);
    ElPageControl1 = new QStackedWidget(page0);
    lay0->addWidget(ElPageControl1, 1);
    ElMainPageControl->addWidget(page0);
    ElTreeSearch = new QTreeWidget(ElMainPageControl);
    ElTreeSearch->setObjectName(QStringLiteral("ElTreeSearch"));
    ElTreeSearch->setHeaderHidden(true);
    ElTreeSearch->installEventFilter(this);
    StyleTree(ElTreeSearch);
    ElMainPageControl->addWidget(ElTreeSearch);
    lay->addWidget(ElMainPageControl, 1);

    // The activated signal comes from user choices alone. Code that calls setCurrentIndex has to
    // call ComboBox1Select itself, as ActivePage does.
    connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this](int) { ComboBox1Select(); });
    // Keeps FCurrentTree in step with the page on show. When the last page goes there is no
    // current widget and the pointer is left as it was, so code that deletes pages must reset it.
    connect(ElPageControl1, &QStackedWidget::currentChanged, this, [this](int) {
        if (QWidget* p = ElPageControl1->currentWidget()) FCurrentTree = p->findChild<QTreeWidget*>();
    });
    connect(tbRefresh, &QAction::triggered, this, [this] { tbRefreshClick(); });
    connect(tbSymbolFilter, &QAction::triggered, this, [this] { tbSymbolFilterClick(); });
    connect(tbSettings, &QAction::triggered, this, [this] {
        QWidget* b = Toolbar1->widgetForAction(tbSettings);
        PopOptionsMenu->popup(b ? b->mapToGlobal(QPoint(0, b->height() + 1)) : QCursor::pos());
    });
    connect(mSingleClick, &QAction::triggered, this, [this](bool On) {
        // Stored at once. The mouse tracking of the other pages' trees catches up when their file
        // is chosen, through ComboBox1Select.
        if (H.WriteInteger) H.WriteInteger(QStringLiteral("SingleClick"), On ? 1 : 0);
        UpdateTracking(FCurrentTree);
    });
    connect(mFollowActive, &QAction::triggered, this, [this](bool On) {
        if (H.WriteInteger) H.WriteInteger(QStringLiteral("FollowActiveDocument"), On ? 1 : 0);
    });
    connect(txtSearch, &QLineEdit::textChanged, this, [this] { txtSearchChange(); });
    connect(ElTreeSearch, &QTreeWidget::itemClicked, this, [this] { ElTreeSearchClick(); });

    // Without a ReadInteger callback the defaults apply: single click on, follow on, all kinds
    // shown.
    auto read = [this](const char* Key, int Default) { return H.ReadInteger ? H.ReadInteger(QString::fromLatin1(Key), Default) : Default; };
    mSingleClick->setChecked(read("SingleClick", 1) != 0);
    mFollowActive->setChecked(read("FollowActiveDocument", 1) != 0);
    // The default -1 turns into 0xFFFFFFFF, which has the bits of all 26 kinds set.
    FSymbolSetting = std::uint32_t(read("SymbolFilters", -1));
    SetLanguage();
    SetCustomize();
}

TDocumentSymbolsForm::~TDocumentSymbolsForm() = default;

// Falls back to the built-in English text when the host supplies no LanguageText.
QString TDocumentSymbolsForm::Text(const char* Section, const char* Key, const char* Default) const
{
    const QString d = QString::fromUtf8(Default);
    return H.LanguageText ? H.LanguageText(QString::fromLatin1(Section), QString::fromLatin1(Key), d) : d;
}

void TDocumentSymbolsForm::SetLanguage()
{
    mSingleClick->setText(Text("Misc", "517", "Single click to select"));
    mFollowActive->setText(Text("Misc", "518", "Follow active document"));
    txtSearch->setPlaceholderText(Text("Misc", "24100", "<Search>"));
    tbRefresh->setToolTip(Text("Hints", "204", "Refresh"));
    tbSymbolFilter->setToolTip(Text("Misc", "503", "Symbols"));
    tbSettings->setToolTip(Text("Misc", "24101", "Settings..."));
    // The tooltips double as button texts, which become visible on buttons that SetCustomize
    // switches to text for want of an icon.
    tbRefresh->setText(tbRefresh->toolTip());
    tbSymbolFilter->setText(tbSymbolFilter->toolTip());
    tbSettings->setText(tbSettings->toolTip());
}

// Can be called again after an image change: a null icon from the host leaves the action's earlier
// icon in place.
void TDocumentSymbolsForm::SetCustomize()
{
    if (!H.ToolbarImage) return;
    // Refresh, filter and settings pictures of the toolbar image list.
    const struct { QAction* A; int I; } pics[] = {{tbRefresh, 119}, {tbSymbolFilter, 47}, {tbSettings, 75}};
    for (const auto& p : pics) {
        const QIcon i = H.ToolbarImage(p.I);
        if (!i.isNull()) p.A->setIcon(i);
    }
    // The toolbar-wide style goes first, since a change of it is passed on to the buttons and
    // would undo the text-only style set on single buttons below.
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const auto& p : pics)
        if (p.A->icon().isNull())
            if (auto* b = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(p.A))) b->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TDocumentSymbolsForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // The view is reset on the first show alone; later shows keep whichever view the user left.
    if (FShown) return;
    FShown = true;
    if (txtSearch->text().isEmpty()) ElMainPageControl->setCurrentIndex(0);
}

static QString EntryPath(const QComboBox* Box, int I);

// Rebuilds the file box and then drops the pages whose path is no longer listed. It asks for no
// outlines; that happens when a file is chosen.
void TDocumentSymbolsForm::AddFiles(const QStringList& Paths)
{
    const QSignalBlocker block(ComboBox1);
    // The list is handed over again each time the panel is entered: the chosen file stays chosen while listed
    // (else a click into the search box lost it, and the search had no server to ask).
    const QString chosen = EntryPath(ComboBox1, ComboBox1->currentIndex());
    // The chosen path has to be read before this, as clearing the box loses the current index.
    ComboBox1->clear();
    QList<TDocumentInfo> infos;
    for (const QString& p : Paths) infos.append({QFileInfo(p).fileName(), p});
    // The stable sort leaves files of equal name, such as two main.cpp in different folders, in
    // the order they were passed.
    std::stable_sort(infos.begin(), infos.end(), [](const TDocumentInfo& A, const TDocumentInfo& B) {
        return QString::localeAwareCompare(A.name, B.name) < 0;
    });
    int keep = -1;
    QStringList listed;
    for (const TDocumentInfo& i : infos) {
        // A path passed twice gets one entry. Paths are compared as exact strings, so two
        // spellings of one file count as two.
        if (listed.contains(i.path)) continue;
        listed << i.path;
        if (!chosen.isEmpty() && i.path == chosen) keep = ComboBox1->count();
        // The item data holds name, then path; EntryPath relies on the path being at index 1.
        ComboBox1->addItem(i.name, QStringList{i.name, i.path});
    }
    // Needed even when keep is -1: adding the first item to an empty box makes it current, which
    // would choose a file nobody picked.
    ComboBox1->setCurrentIndex(keep);
    // A page of a file that left the list (a closed project's, a closed document's) shows nothing current.
    for (int i = ElPageControl1->count() - 1; i >= 0; --i) {
        // Counting down keeps the indexes still to be visited valid while pages are removed.
        QWidget* w = ElPageControl1->widget(i);
        const QString path = w->toolTip();
        if (listed.contains(path)) continue;
        // Forgets open requests for the file, so AddSymbols drops an answer that arrives after its
        // page is gone.
        for (auto it = FAsked.begin(); it != FAsked.end();) it = it->second == path ? FAsked.erase(it) : std::next(it);
        FAskedStamp.erase(path);
        // Cleared before the page is deleted, since the tree dies with it. Removing the widget may
        // then set the pointer to the next page's tree through currentChanged.
        if (FCurrentTree && FCurrentTree->parentWidget() == w) FCurrentTree = nullptr;
        ElPageControl1->removeWidget(w);
        // The stack's removeWidget only takes the page out without destroying it, so the delete is
        // needed; it takes the tree along.
        delete w;
    }
    if (!FCurrentTree)
        if (QWidget* p = ElPageControl1->currentWidget()) FCurrentTree = p->findChild<QTreeWidget*>();
}

// A page is identified by its tooltip, which AddPage sets to the file path. Changing that tooltip
// would detach the page from its file. Returns -1 when no page matches.
int TDocumentSymbolsForm::FindPage(const QString& Path) const
{
    for (int i = 0; i < ElPageControl1->count(); ++i)
        if (ElPageControl1->widget(i)->toolTip() == Path) return i;
    return -1;
}

QTreeWidget* TDocumentSymbolsForm::PageTree(const QString& Path) const
{
    const int i = FindPage(Path);
    return i < 0 ? nullptr : ElPageControl1->widget(i)->findChild<QTreeWidget*>();
}

static QString EntryPath(const QComboBox* Box, int I)
{
    return I >= 0 && I < Box->count() ? Box->itemData(I).toStringList().value(1) : QString();
}

void TDocumentSymbolsForm::ComboBox1Select()
{
    const int sel = ComboBox1->currentIndex();
    if (sel < 0) return;
    const QString path = EntryPath(ComboBox1, sel);
    const int page = FindPage(path);
    if (page < 0) {
        // The page is made before the request because AddSymbols looks it up by path and discards
        // an answer that has no page.
        AddPage(path);
        AskSymbols(path);
    } else {
        ElPageControl1->setCurrentIndex(page);
        // Edited since its outline was asked: the outline of the text as it is now.
        RefreshStalePage(path);
    }
    // Also covers a page just added, as AddPage does not set mouse tracking itself.
    UpdateTracking(FCurrentTree);
}

bool TDocumentSymbolsForm::Lists(const QString& Path) const
{
    for (int i = 0; i < ComboBox1->count(); ++i)
        if (EntryPath(ComboBox1, i) == Path) return true;
    return false;
}

void TDocumentSymbolsForm::ActivePage(const QString& Path)
{
    for (int i = 0; i < ComboBox1->count(); ++i)
        if (EntryPath(ComboBox1, i) == Path) {
            ComboBox1->setCurrentIndex(i);
            // Called by hand because setCurrentIndex does not emit activated.
            ComboBox1Select();
            return;
        }
}

void TDocumentSymbolsForm::AddPage(const QString& Path)
{
    auto* sheet = new QWidget(ElPageControl1);
    // The tooltip is the page's key for FindPage and for the clean-up in AddFiles.
    sheet->setToolTip(Path);
    auto* lay = new QVBoxLayout(sheet);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* tree = new QTreeWidget(sheet);
    tree->setHeaderHidden(true);
    tree->setObjectName(QStringLiteral("SymbolTree"));
    // The tree must be inside the sheet before the sheet joins the stack: adding the first page
    // fires currentChanged, whose handler searches the sheet for its tree.
    lay->addWidget(tree);
    connect(tree, &QTreeWidget::itemClicked, this, [this, tree] { TreeClick(tree, false); });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this, tree] { TreeClick(tree, true); });
    tree->installEventFilter(this);
    StyleTree(tree);
    ElPageControl1->addWidget(sheet);
    ElPageControl1->setCurrentWidget(sheet);
    FCurrentTree = tree;
}

void TDocumentSymbolsForm::StyleTree(QTreeWidget* Tree)
{
    if (!Tree) return;
    const qreal dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    const int icon = int(std::lround(16 * dpi / 96.0));
    Tree->setIconSize(QSize(icon, icon));
    const int line = std::max(QFontMetrics(font()).height(), int(std::lround(17 * dpi / 96.0)));
    Tree->setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; }").arg(line));
}

void TDocumentSymbolsForm::UpdateTracking(QTreeWidget* Tree)
{
    if (Tree) Tree->setMouseTracking(mSingleClick->isChecked());
}

void TDocumentSymbolsForm::SaveSymbolFilter()
{
    // A filter with all bits set is stored as -1, the same value used as the default when reading.
    if (H.WriteInteger) H.WriteInteger(QStringLiteral("SymbolFilters"), int(FSymbolSetting));
}

// Rebuilds Tree from whichever form the answer has: nested symbols if there are some, else the
// flat list. The filter is applied here, and a hidden symbol takes its whole subtree with it
// because its children are never visited.
void TDocumentSymbolsForm::FillTree(QTreeWidget* Tree, const TLSPDocumentSymbolsResult& Value)
{
    Tree->setUpdatesEnabled(false);
    Tree->clear();
    auto icon = [this](int Kind) { return H.KindImage ? H.KindImage(KindImage(Kind)) : QIcon(); };
    // Copies what the clicks need into the item, so the tree does not depend on Value after this
    // call.
    auto make = [&](const QString& Name, const QString& Details, TLSPSymbolKind Kind, const TLSPRange& R, const TLSPRange& Sel) {
        auto* item = new TElTreeItemSymbol;
        item->setText(0, Name);
        item->name = Name;
        item->details = Details;
        item->kind = Kind;
        item->range = R;
        item->selectionRange = Sel;
        item->setIcon(0, icon(Kind));
        return item;
    };
    if (!Value.symbols.empty()) {
        // Walked with a stack of our own: a deep answer must not exhaust the call stack.
        struct TStep {
            // Points into Value, which must stay unchanged until the walk ends.
            const TLSPDocumentSymbol* S;
            TElTreeItemSymbol* Parent;
            int Depth;
        };
        std::vector<TStep> todo;
        // Pushed in reverse so that symbols pop in their given order. With A and B, B goes in
        // first; A pops, its children land above B, and A's subtree is finished before B starts.
        for (auto it = Value.symbols.rbegin(); it != Value.symbols.rend(); ++it)
            if (KindVisible(it->kind, FSymbolSetting)) todo.push_back({&*it, nullptr, 1});
        bool cut = false;
        QList<QTreeWidgetItem*> top;
        while (!todo.empty()) {
            const TStep s = todo.back();
            todo.pop_back();
            TElTreeItemSymbol* item = make(s.S->name, s.S->detail, s.S->kind, s.S->range, s.S->selectionRange);
            if (s.Parent) s.Parent->addChild(item);
            else top.append(item);
            if (s.S->children.empty()) continue;
            // Top-level symbols have depth 1, so an item at depth 550 is still added but its
            // children are not.
            if (s.Depth >= kMaxSymbolDepth) {
                cut = true;
                continue;
            }
            for (auto it = s.S->children.rbegin(); it != s.S->children.rend(); ++it)
                if (KindVisible(it->kind, FSymbolSetting)) todo.push_back({&*it, item, s.Depth + 1});
        }
        // Top-level items are collected and inserted in one go, with their children already
        // attached.
        Tree->addTopLevelItems(top);
        if (cut) qWarning().noquote() << QStringLiteral("Document symbols: outline cut off below %1 levels").arg(kMaxSymbolDepth);
    } else {
        // Flat entries carry no separate selection range, so a click places the caret at the
        // symbol's start.
        QList<QTreeWidgetItem*> top;
        for (const TLSPSymbolInformation& s : Value.symbolInformations)
            if (KindVisible(s.kind, FSymbolSetting))
                top.append(make(s.name, QString(), s.kind, s.location.range, EmptyAt(s.location.range.start)));
        Tree->addTopLevelItems(top);
    }
    Tree->setUpdatesEnabled(true);
}

void TDocumentSymbolsForm::AddSymbols(int Id, const TLSPDocumentSymbolsResult& Value)
{
    QTreeWidget* tree = nullptr;
    const auto asked = FAsked.find(Id);
    if (asked != FAsked.end()) {
        const QString path = asked->second;
        // Removed before the page lookup, so an id is answered once whether or not its page still
        // exists.
        FAsked.erase(asked);
        tree = PageTree(path);
        if (!tree) return;  // the page is gone
    } else if (Id >= 0) {
        return;  // asked before a Clear, or answered already
    } else {
        if (!FCurrentTree) return;
        const QString path = EntryPath(ComboBox1, ComboBox1->currentIndex());
        // Brings the chosen file's page to the front; currentChanged then updates FCurrentTree,
        // which is why the tree is read after this line.
        if (const int page = FindPage(path); page >= 0) ElPageControl1->setCurrentIndex(page);
        tree = FCurrentTree;
    }
    FillTree(tree, Value);
}

// Replaces the search results with file rows that hold their symbols as children.
void TDocumentSymbolsForm::AddWorkspaceSymbols(const std::vector<TLSPSymbolInformation>& Values)
{
    ElTreeSearch->setUpdatesEnabled(false);
    ElTreeSearch->clear();
    TElTreeItemSymbol* file = nullptr;
    auto icon = [this](int Kind) { return H.KindImage ? H.KindImage(KindImage(Kind)) : QIcon(); };
    for (const TLSPSymbolInformation& s : Values) {
        const QString path = FileUriToPath(s.location.uri);
        // Compares with the previous symbol's file only. Results from files a, a, b, a give three
        // file rows: a, b and a again.
        if (!file || file->details != path) {
            file = new TElTreeItemSymbol;
            file->name = QFileInfo(path).fileName();
            file->setText(0, file->name);
            file->details = path;
            file->setToolTip(0, path);
            file->kind = symFile;
            file->setIcon(0, icon(symFile));
            ElTreeSearch->addTopLevelItem(file);
        }
        auto* item = new TElTreeItemSymbol;
        item->name = s.name;
        item->setText(0, s.name);
        // Symbol rows hold the file path in details, just as file rows do, because
        // ElTreeSearchClick opens whatever path it finds there.
        item->details = path;
        item->setToolTip(0, s.containerName);
        item->kind = s.kind;
        item->range = s.location.range;
        item->selectionRange = EmptyAt(s.location.range.start);
        item->setIcon(0, icon(s.kind));
        file->addChild(item);
    }
    ElTreeSearch->expandAll();
    ElTreeSearch->setUpdatesEnabled(true);
}

// Empties the box, the results and the pages, and forgets the requests, so late answers with an id
// of 0 or more are dropped. The search text and the settings stay.
void TDocumentSymbolsForm::Clear()
{
    ComboBox1->clear();
    ElTreeSearch->clear();
    while (ElPageControl1->count() > 0) {
        QWidget* w = ElPageControl1->widget(0);
        ElPageControl1->removeWidget(w);
        delete w;
    }
    FAsked.clear();
    FAskedStamp.clear();
    // Must follow the loop: removing a page can point FCurrentTree at the next one, which the loop
    // then deletes.
    FCurrentTree = nullptr;
}

// Asks again for the chosen file whatever its text stamp says, unlike RefreshStalePage.
void TDocumentSymbolsForm::tbRefreshClick()
{
    const int sel = ComboBox1->currentIndex();
    if (sel < 0 || sel >= ComboBox1->count() || !H.SendDocumentSymbols) return;
    AskSymbols(EntryPath(ComboBox1, sel));
}

void TDocumentSymbolsForm::RefreshEmptyPage(const QString& Path)
{
    if (QTreeWidget* t = PageTree(Path); t && t->topLevelItemCount() == 0) AskSymbols(Path);
}

void TDocumentSymbolsForm::RefreshStalePage(const QString& Path)
{
    if (FindPage(Path) < 0) return;
    const auto it = FAskedStamp.find(Path);
    // A missing stamp counts as stale, so a page whose first request never went out is tried
    // again. A page asked at stamp 4 is asked again at 5. Without a TextStamp callback both sides
    // are -1, and one sent request is enough.
    if (it == FAskedStamp.end() || it->second != StampOf(Path)) AskSymbols(Path);
}

void TDocumentSymbolsForm::AskSymbols(const QString& Path)
{
    const int id = H.SendDocumentSymbols ? H.SendDocumentSymbols(Path) : -1;
    // When nothing was sent, no stamp is recorded and earlier requests for the file stay valid.
    if (id < 0) return;
    // (after the request: it sent the editor's pending changes first)
    FAskedStamp[Path] = StampOf(Path);
    // An answer to an earlier request for the file, should it come after this one's, is dropped.
    for (auto it = FAsked.begin(); it != FAsked.end();) it = it->second == Path ? FAsked.erase(it) : std::next(it);
    // If request 7 for a file is followed by 9, only 9 is still listed here, and the answer to 7
    // ends in the early return of AddSymbols.
    FAsked[id] = Path;
}

void TDocumentSymbolsForm::tbSymbolFilterClick()
{
    // Starts from the stored value, not the one in memory, when the host can read settings.
    int filter = H.ReadInteger ? H.ReadInteger(QStringLiteral("SymbolFilters"), -1) : int(FSymbolSetting);
    bool ok;
    if (H.RunFilterDialog) {
        ok = H.RunFilterDialog(filter);
    } else {
        TSymbolsFilterForm dlg(window());
        dlg.SetLanguage(H.LanguageText);
        dlg.FSymbolsSetting = std::uint32_t(filter);
        ok = dlg.exec() == QDialog::Accepted;
        filter = int(dlg.FSymbolsSetting);
    }
    // Cancelling leaves both the filter in use and the stored one untouched.
    if (!ok) return;
    FSymbolSetting = std::uint32_t(filter);
    SaveSymbolFilter();
    // Hidden symbols were never put into the tree, so a changed filter needs a new answer to build
    // from.
    tbRefreshClick();
}

// Runs on each text change, including clear() from the Escape key. Text shows the results view and
// sends a query; an empty box returns to the outline and discards the results.
void TDocumentSymbolsForm::txtSearchChange()
{
    const QString s = txtSearch->text();
    if (!s.isEmpty()) {
        ElMainPageControl->setCurrentIndex(1);
        // The file picks the server; with none chosen (an empty list) the window picks one.
        const int sel = ComboBox1->currentIndex();
        if (H.SendWorkspaceSymbols)
            H.SendWorkspaceSymbols(s, ComboBox1->count() > 0 && sel >= 0 ? EntryPath(ComboBox1, sel) : QString());
    } else {
        ElMainPageControl->setCurrentIndex(0);
        ElTreeSearch->clear();
    }
}

void TDocumentSymbolsForm::ElTreeSearchClick()
{
    auto* item = dynamic_cast<TElTreeItemSymbol*>(ElTreeSearch->currentItem());
    if (!item || !H.OpenAt) return;
    // Passes the symbol's full range, whereas the outline's TreeClick passes the selection range.
    // The pointer refers to the item's own field, so it is good only while the item exists.
    H.OpenAt(item->details, &item->range);
}

void TDocumentSymbolsForm::TreeClick(QTreeWidget* Tree, bool Double)
{
    // Double clicks and the Enter key act in both modes; plain clicks need the single-click
    // setting.
    if (!Double && !mSingleClick->isChecked()) return;
    const int sel = ComboBox1->currentIndex();
    if (sel < 0 || !H.OpenAt) return;
    // Null when the tree has no current item, for instance while the outline is still empty.
    auto* item = dynamic_cast<TElTreeItemSymbol*>(Tree->currentItem());
    // The file opens even without a symbol; the caret then stays where it was.
    H.OpenAt(EntryPath(ComboBox1, sel), item ? &item->selectionRange : nullptr);
}

// Keyboard handling for the search box, the results tree and the outline trees. Returning true
// consumes the key, and keys not handled go on to the widget.
bool TDocumentSymbolsForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() != QEvent::KeyPress) return QWidget::eventFilter(Watched, Event);
    auto* k = static_cast<QKeyEvent*>(Event);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (Watched == txtSearch) {
        if (k->key() == Qt::Key_Down) {
            if (ElTreeSearch->topLevelItemCount() > 0) {
                ElTreeSearch->setFocus();
                ElTreeSearch->setCurrentItem(ElTreeSearch->topLevelItem(0));
            }
            // Down is consumed even when there are no results to move to.
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            txtSearch->clear();
            return true;
        }
        if (enter) {
            // Opens the current result; with no current row nothing happens, and the key is still
            // consumed.
            ElTreeSearchClick();
            return true;
        }
    } else if (Watched == ElTreeSearch) {
        if (k->key() == Qt::Key_Escape) {
            // Clearing the text also empties this tree and brings back the outline, through
            // txtSearchChange.
            txtSearch->clear();
            if (H.FocusEditor) H.FocusEditor();
            return true;
        }
        if (enter) {
            ElTreeSearchClick();
            return true;
        }
        if (k->key() == Qt::Key_Space) {
            ElTreeSearchClick();
            // Takes the focus back after opening, so the user can go on browsing the results from
            // the keyboard.
            ElTreeSearch->setFocus();
            return true;
        }
        // Up on the first row leads back to the search box, the reverse of Down there. On other
        // rows the tree moves as usual.
        if (k->key() == Qt::Key_Up && ElTreeSearch->currentItem() == ElTreeSearch->topLevelItem(0)) {
            txtSearch->setFocus();
            return true;
        }
    } else if (auto* tree = qobject_cast<QTreeWidget*>(Watched); tree && enter) {
        // Passing true makes Enter open the symbol even when single-click mode is off.
        TreeClick(tree, true);
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}
