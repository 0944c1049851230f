// The document symbols panel on a stand-in host: the kind filter in both answer forms, hidden parents, the
// ranges a click hands over, the pages per file and the requests they send, the grouped workspace results, the
// answer of a slow server landing on its own file's page, a deep outline, and the filter dialog.
#include "app/projects/DocumentSymbols.h"
#include "app/projects/SymbolsFilterDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

TLSPRange Range(int L1, int C1, int L2, int C2)
{
    TLSPRange r;
    r.start = {std::uint32_t(L1), std::uint32_t(C1)};
    r.end = {std::uint32_t(L2), std::uint32_t(C2)};
    return r;
}

// The whole range is made to differ from the selection range: a selection of (5,4) to (5,12) gives
// a range of (5,0) to (6,0). A click that handed over the wrong one of the two would show up. The
// kind is cast unchecked, so tests can pass values such as 0 and 27.
TLSPDocumentSymbol Sym(const QString& Name, int Kind, TLSPRange Sel = Range(0, 0, 0, 0), std::vector<TLSPDocumentSymbol> Children = {})
{
    TLSPDocumentSymbol s;
    s.name = Name;
    s.kind = TLSPSymbolKind(Kind);
    s.range = Range(Sel.start.line, 0, Sel.end.line + 1, 0);
    s.selectionRange = Sel;
    s.children = std::move(Children);
    return s;
}

TLSPSymbolInformation Info(const QString& Name, int Kind, const QString& Path, TLSPRange R = Range(3, 4, 5, 1))
{
    TLSPSymbolInformation s;
    s.name = Name;
    s.kind = TLSPSymbolKind(Kind);
    s.location.uri = QStringLiteral("file://") + Path;
    s.location.range = R;
    return s;
}

// Reads one level only: the children of Parent, or the top level when Parent is null. Hidden
// symbols are found by their absence from this list.
QStringList Names(QTreeWidget* T, QTreeWidgetItem* Parent = nullptr)
{
    QStringList out;
    const int n = Parent ? Parent->childCount() : T->topLevelItemCount();
    for (int i = 0; i < n; ++i) out << (Parent ? Parent->child(i) : T->topLevelItem(i))->text(0);
    return out;
}

// The form under test talks to this fixture alone: the host callbacks record requests, searches
// and jumps, and read and write the settings map. They capture this, so the recorders are declared
// before Form and outlive it, as members are destroyed in reverse order. No answer comes by
// itself; a test calls Answer with the id of the request it means.
struct SymbolsPanel : ::testing::Test {
    QMap<QString, int> Settings;
    QStringList Asked, Searched;
    QList<QPair<QString, std::optional<TLSPRange>>> Opened;
    // Incremented before it is returned, so the first request has id 1 and the ids in the tests
    // follow the order of requests. Make does not reset it.
    int NextId = 0;
    std::unique_ptr<TDocumentSymbolsForm> Form;
    const QString A = QStringLiteral("/p/a.cpp"), B = QStringLiteral("/p/b.cpp");

    void Make() {
        TDocumentSymbolsHost h;
        h.SendDocumentSymbols = [this](const QString& P) { Asked << P; return ++NextId; };
        h.SendWorkspaceSymbols = [this](const QString& Q, const QString& P) { Searched << Q + "@" + P; };
        // The range is copied during the call, so tests can compare it later. A null pointer is
        // stored as nullopt, which keeps it apart from an empty range.
        h.OpenAt = [this](const QString& P, const TLSPRange* R) {
            Opened.append({P, R ? std::optional<TLSPRange>(*R) : std::nullopt});
        };
        h.ReadInteger = [this](const QString& K, int D) { return Settings.value(K, D); };
        h.WriteInteger = [this](const QString& K, int V) { Settings[K] = V; };
        // A second Make replaces the form but keeps Settings, which is how a test starts a panel
        // with a stored filter. Tree pointers taken from the earlier form are invalid afterwards
        // and must be fetched again.
        Form = std::make_unique<TDocumentSymbolsForm>(std::move(h));
        Form->resize(300, 400);
        Form->show();
        // Handed over unsorted and with two files named a.cpp, so that sorting and the separation
        // of equal names both have something to act on.
        Form->AddFiles({B, A, QStringLiteral("/q/a.cpp")});
    }
    void SetUp() override { Make(); }
    void Choose(const QString& Path) { Form->ActivePage(Path); }
    // Plays the server's reply. A test fills either the nested list or the flat one; leaving both
    // empty is an answer without symbols.
    void Answer(int Id, std::vector<TLSPDocumentSymbol> S, std::vector<TLSPSymbolInformation> F = {}) {
        TLSPDocumentSymbolsResult r;
        r.symbols = std::move(S);
        r.symbolInformations = std::move(F);
        Form->AddSymbols(Id, r);
    }
    // TreeClick receives the tree but no item, so the item has to be made current first.
    void Click(QTreeWidget* T, QTreeWidgetItem* I, bool Double = false) {
        T->setCurrentItem(I);
        Form->TreeClick(T, Double);
    }
};

TEST_F(SymbolsPanel, FileBoxIsSortedAndKeepsSameNamesApart)
{
    QStringList texts, paths;
    for (int i = 0; i < Form->ComboBox1->count(); ++i) texts << Form->ComboBox1->itemText(i);
    EXPECT_EQ(texts, QStringList({"a.cpp", "a.cpp", "b.cpp"}));
    // Nothing is chosen yet: no page and no request.
    EXPECT_EQ(Form->ElPageControl1->count(), 0);
    EXPECT_TRUE(Asked.isEmpty());
}

// The list handed over again (each entry into the panel) keeps the chosen file while it is listed.
TEST_F(SymbolsPanel, HandingTheFilesAgainKeepsTheChosenOne)
{
    Form->ComboBox1->setCurrentIndex(2);
    // The item data is a string list with the path as its second entry. The caption could not
    // identify a file, since two entries may share it.
    const QString chosen = Form->ComboBox1->itemData(2).toStringList().value(1);
    Form->AddFiles({B, A, QStringLiteral("/q/a.cpp")});
    EXPECT_EQ(Form->ComboBox1->currentIndex(), 2);
    // The chosen file moves to another index in this shorter list, so the check goes by path and
    // not by index.
    Form->AddFiles({QStringLiteral("/q/a.cpp"), chosen});
    EXPECT_EQ(Form->ComboBox1->itemData(Form->ComboBox1->currentIndex()).toStringList().value(1), chosen);
    Form->AddFiles({QStringLiteral("/q/a.cpp")});
    EXPECT_EQ(Form->ComboBox1->currentIndex(), -1);
}

TEST_F(SymbolsPanel, DefaultFilterShowsKindsOneToTwentySixInEitherForm)
{
    std::vector<TLSPDocumentSymbol> tree;
    std::vector<TLSPSymbolInformation> flat;
    QStringList expected;
    // The loop runs one step past both ends: kinds 0 and 27 are in both answers but not in the
    // expected names.
    for (int k = 0; k <= 27; ++k) {
        tree.push_back(Sym(QStringLiteral("k%1").arg(k), k));
        flat.push_back(Info(QStringLiteral("k%1").arg(k), k, A));
        if (k >= 1 && k <= 26) expected << QStringLiteral("k%1").arg(k);
    }
    Choose(A);
    Answer(1, tree);
    EXPECT_EQ(Names(Form->PageTree(A)), expected);
    Form->tbRefreshClick();
    Answer(2, {}, flat);
    EXPECT_EQ(Names(Form->PageTree(A)), expected);
}

TEST_F(SymbolsPanel, KindTableAgreesWithFilterBits)
{
    const struct { int Kind; const char* Caption; int Image; } rows[] = {
        {1, "File", 28}, {5, "Class", 19}, {6, "Method", 15}, {8, "Field", 2}, {12, "Function", 15},
        {14, "Constant", 1}, {20, "Key", 0}, {21, "Null", 17}, {23, "Struct", 19}, {24, "Event", 3},
        {26, "TypeParameter", 16}, {0, "", 16}, {27, "", 16}};
    for (const auto& r : rows) {
        EXPECT_EQ(TDocumentSymbolsForm::KindCaption(r.Kind), QString::fromLatin1(r.Caption)) << r.Kind;
        EXPECT_EQ(TDocumentSymbolsForm::KindImage(r.Kind), r.Image) << r.Kind;
        const bool inRange = r.Kind >= 1 && r.Kind <= 26;
        // The full mask has a bit for 27 too (bit 26), so the mask alone would let that kind
        // through. The range check has to refuse 0 and 27 whatever the mask says.
        EXPECT_EQ(TDocumentSymbolsForm::KindVisible(r.Kind, 0xFFFFFFFFu), inRange) << r.Kind;
        if (inRange) {
            // Kind k belongs to bit k - 1: Class, kind 5, is shown by 0x10 and hidden by the
            // complement of 0x10.
            EXPECT_TRUE(TDocumentSymbolsForm::KindVisible(r.Kind, 1u << (r.Kind - 1)));
            EXPECT_FALSE(TDocumentSymbolsForm::KindVisible(r.Kind, ~(1u << (r.Kind - 1))));
        }
    }
}

TEST_F(SymbolsPanel, HiddenParentHidesItsChildren)
{
    const auto answer = [] {
        return std::vector<TLSPDocumentSymbol>{
            Sym("Shape", 5, Range(0, 6, 0, 11), {Sym("area", 6), Sym("width", 8)}),
            Sym("main", 12)};
    };
    // The setting is stored as a signed int, so this mask, 0xFFFFFFEF, is kept as -17. The kinds
    // of "area" and "width" stay allowed, yet neither may appear, not even moved up to the top
    // level.
    Settings["SymbolFilters"] = int(0xFFFFFFFFu & ~(1u << 4));  // no classes
    Make();
    Choose(A);
    Answer(1, answer());
    QTreeWidget* t = Form->PageTree(A);
    EXPECT_EQ(Names(t), QStringList({"main"}));
    // Classes shown, methods hidden: the class keeps its field only. The panel does not expand the outline.
    Settings["SymbolFilters"] = int(0xFFFFFFFFu & ~(1u << 5));
    Make();
    Choose(A);
    // The id counter ran on from the first panel, so this panel's request is 2 and not 1.
    Answer(NextId, answer());
    t = Form->PageTree(A);
    ASSERT_EQ(Names(t), QStringList({"Shape", "main"}));
    EXPECT_EQ(Names(t, t->topLevelItem(0)), QStringList({"width"}));
    EXPECT_FALSE(t->topLevelItem(0)->isExpanded());
}

TEST_F(SymbolsPanel, ClicksHandOverTheSelectionRangeOrTheStartOfAFlatRange)
{
    Choose(A);
    Answer(1, {Sym("caret", 12, Range(2, 4, 2, 4)), Sym("selected", 12, Range(5, 4, 5, 12))});
    QTreeWidget* t = Form->PageTree(A);
    Click(t, t->topLevelItem(0));
    Click(t, t->topLevelItem(1));
    ASSERT_EQ(Opened.size(), 2);
    EXPECT_EQ(Opened[0].first, A);
    EXPECT_EQ(*Opened[0].second, Range(2, 4, 2, 4));
    EXPECT_EQ(*Opened[1].second, Range(5, 4, 5, 12));

    // A flat answer: one level, and the jump is the empty range at the start of the symbol's range.
    Form->tbRefreshClick();
    Answer(2, {}, {Info("f", 12, A, Range(7, 2, 9, 1)), Info("g", 13, A, Range(10, 0, 10, 5))});
    // The tree pointer dates from before the refresh: a refresh refills the page's tree and does
    // not replace the widget.
    EXPECT_EQ(Names(t), QStringList({"f", "g"}));
    EXPECT_EQ(t->topLevelItem(0)->childCount(), 0);
    Click(t, t->topLevelItem(0));
    // The flat range (7,2) to (9,1) collapses to its start, (7,2) to (7,2).
    EXPECT_EQ(*Opened.last().second, Range(7, 2, 7, 2));

    // Single click off: only a double click jumps.
    Form->mSingleClick->trigger();
    EXPECT_EQ(Settings.value("SingleClick"), 0);
    const auto before = Opened.size();
    Click(t, t->topLevelItem(1));
    EXPECT_EQ(Opened.size(), before);
    Click(t, t->topLevelItem(1), true);
    EXPECT_EQ(Opened.size(), before + 1);
}

TEST_F(SymbolsPanel, EmptyAnswerLeavesThePageEmpty)
{
    Choose(A);
    Answer(1, {Sym("main", 12)});
    Form->tbRefreshClick();
    // The page held "main" before, so this shows that an empty answer clears the old outline, not
    // merely that nothing was added.
    Answer(2, {}, {});
    EXPECT_EQ(Form->PageTree(A)->topLevelItemCount(), 0);
}

TEST_F(SymbolsPanel, SecondChoiceSendsNothingRefreshDoes)
{
    Choose(A);
    Choose(B);
    // No answer has arrived for A yet. Having a page is enough to stop a second request, even
    // while that page is still empty.
    Choose(A);
    EXPECT_EQ(Asked, QStringList({A, B}));
    EXPECT_EQ(Form->ElPageControl1->count(), 2);
    EXPECT_EQ(Form->CurrentTree(), Form->PageTree(A));
    Form->tbRefreshClick();
    EXPECT_EQ(Asked, QStringList({A, B, A}));
}

TEST_F(SymbolsPanel, ActivePageComparesPathsExactly)
{
    // Differs from a listed file in case only, which on Linux is another file. It is treated like
    // an unlisted path: no page, no request, no choice.
    Choose(QStringLiteral("/P/A.cpp"));
    Choose(QStringLiteral("/p/unlisted.cpp"));
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_EQ(Form->ElPageControl1->count(), 0);
    EXPECT_EQ(Form->ComboBox1->currentIndex(), -1);
}

TEST_F(SymbolsPanel, SlowAnswerFillsThePageItWasAskedFor)
{
    Choose(A);  // request 1
    Choose(B);  // request 2, B's page on show
    Answer(2, {Sym("inB", 12)});
    // B's page is on show when A's answer arrives. The request id picks the page, so the visible
    // one must stay as it is.
    Answer(1, {Sym("inA", 12)});
    EXPECT_EQ(Names(Form->PageTree(A)), QStringList({"inA"}));
    EXPECT_EQ(Names(Form->PageTree(B)), QStringList({"inB"}));
    EXPECT_EQ(Form->CurrentTree(), Form->PageTree(B));
    // An answer whose page went with a project close is dropped.
    Form->tbRefreshClick();  // request 3 for B
    Form->Clear();
    Form->AddFiles({A, B});
    Choose(A);  // request 4
    // B is listed again but has no page, and id 3 belongs to a page that Clear removed. The answer
    // must neither create a page for B nor land on A, the page on show.
    Answer(3, {Sym("stale", 12)});
    EXPECT_EQ(Form->PageTree(B), nullptr);
    EXPECT_EQ(Form->PageTree(A)->topLevelItemCount(), 0);
}

TEST_F(SymbolsPanel, DeepOutlineIsCutOffWithoutOverflow)
{
    TLSPDocumentSymbol root = Sym("d0", 5);
    // Builds the chain from the inside out: each turn wraps the tree so far as the only child of a
    // new node, so "d2999" ends on top of 3000 levels. Moving avoids copying the whole nested tree
    // at each turn.
    for (int i = 1; i < 3000; ++i) {
        TLSPDocumentSymbol up = Sym(QStringLiteral("d%1").arg(i), 5);
        up.children.push_back(std::move(root));
        root = std::move(up);
    }
    Choose(A);
    std::vector<TLSPDocumentSymbol> all;
    all.push_back(std::move(root));
    Answer(1, std::move(all));
    int depth = 0;
    for (QTreeWidgetItem* i = Form->PageTree(A)->topLevelItem(0); i; i = i->childCount() ? i->child(0) : nullptr) ++depth;
    EXPECT_EQ(depth, TDocumentSymbolsForm::kMaxSymbolDepth);
}

TEST_F(SymbolsPanel, WorkspaceResultsGroupNeighboursAndEmptySearchRestoresTheOutline)
{
    // Without a chosen file the search asks without one (the window picks the server).
    Form->txtSearch->setText("x");
    EXPECT_EQ(Searched, QStringList({"x@"}));
    Form->txtSearch->clear();
    Searched.clear();
    Choose(A);
    Form->txtSearch->setText("a");
    Form->txtSearch->setText("ad");
    // Each change of the text sends its own search at once, with the chosen file's path after the
    // "@".
    EXPECT_EQ(Searched, QStringList({"a@" + A, "ad@" + A}));
    EXPECT_EQ(Form->ElMainPageControl->currentIndex(), 1);
    Form->AddWorkspaceSymbols({Info("add", 12, A), Info("sub", 12, A), Info("mul", 12, B), Info("div", 12, A, Range(8, 2, 8, 5))});
    QTreeWidget* r = Form->ElTreeSearch;
    // Only neighbouring results of one file share a group. The order a, a, b, a gives three
    // groups, so a.cpp appears twice and "div" sits in the second one.
    ASSERT_EQ(Names(r), QStringList({"a.cpp", "b.cpp", "a.cpp"}));
    EXPECT_EQ(Names(r, r->topLevelItem(0)), QStringList({"add", "sub"}));
    EXPECT_TRUE(r->topLevelItem(2)->isExpanded());
    // A result opens its file at its range; a file item at the start of the file.
    r->setCurrentItem(r->topLevelItem(2)->child(0));
    Form->ElTreeSearchClick();
    EXPECT_EQ(Opened.last().first, A);
    EXPECT_EQ(*Opened.last().second, Range(8, 2, 8, 5));
    r->setCurrentItem(r->topLevelItem(1));
    Form->ElTreeSearchClick();
    EXPECT_EQ(Opened.last().first, B);
    EXPECT_EQ(*Opened.last().second, Range(0, 0, 0, 0));

    Form->txtSearch->clear();
    EXPECT_EQ(Form->ElMainPageControl->currentIndex(), 0);
    EXPECT_EQ(r->topLevelItemCount(), 0);
    // Emptying the box sends no search: the count stays at the two typed ones.
    EXPECT_EQ(Searched.size(), 2);
}

TEST_F(SymbolsPanel, FilterDialogOkWritesAndRefreshesCancelChangesNothing)
{
    Choose(A);
    const auto run = [this](bool Ok) {
        // The dialog is modal, so the click handler does not return until it closes. The step is
        // queued beforehand and runs inside the dialog's event loop.
        QTimer::singleShot(0, [Ok] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            dlg->findChild<QCheckBox*>("CheckBox12")->setChecked(false);  // Function
            dlg->findChild<QPushButton*>(Ok ? "btnOk" : "btnCancel")->click();
        });
        Form->tbSymbolFilterClick();
    };
    run(false);
    EXPECT_FALSE(Settings.contains("SymbolFilters"));
    EXPECT_EQ(Form->SymbolSetting(), 0xFFFFFFFFu);
    EXPECT_EQ(Asked.size(), 1);
    run(true);
    // The dialog writes back only the 26 kind bits.
    EXPECT_EQ(Settings.value("SymbolFilters"), int(0x3FFFFFFu & ~(1u << 11)));
    EXPECT_EQ(Asked.size(), 2);
    Answer(2, {Sym("main", 12), Sym("Shape", 23)});
    EXPECT_EQ(Names(Form->PageTree(A)), QStringList({"Shape"}));
}

TEST_F(SymbolsPanel, AnOutlineThatANewerRequestReplacedIsDropped)
{
    Choose(A);               // request 1
    Form->tbRefreshClick();  // request 2 replaces it
    Answer(2, {Sym("newer", 12)});
    // Both ids belong to A's page, which still exists, so finding the page is not enough: only its
    // latest request may fill it.
    Answer(1, {Sym("older", 12)});  // the old answer comes last
    EXPECT_EQ(Names(Form->PageTree(A)), QStringList({"newer"}));
}

TEST_F(SymbolsPanel, AnEmptyOutlineIsAskedAgainWhenItsFileOpens)
{
    Choose(A);
    Answer(1, {});
    Choose(B);
    Answer(2, {Sym("inB", 12)});
    // Asks again because A has a page with an empty tree. B's page is on show meanwhile, so the
    // refreshed page need not be the current one.
    Form->RefreshEmptyPage(A);
    Form->RefreshEmptyPage(B);  // has its outline
    Form->RefreshEmptyPage(QStringLiteral("/p/unlisted.cpp"));
    EXPECT_EQ(Asked, QStringList({A, B, A}));
    Answer(3, {Sym("inA", 12)});
    EXPECT_EQ(Names(Form->PageTree(A)), QStringList({"inA"}));
}

}  // namespace
