// Folding in the editor control with the shipped definitions, after the analysis thread's fold pass: toggles,
// fold all and unfold all, the nested and nearest forms, selection folds, the restore of saved folds, the
// collapsed-head steps of typing and deleting, the local rescan's verdicts and the fold preview.
#include "MemoTestSupport.h"
#include "tests/support/TestPaths.h"

#include "QvMemoControl/syntax/QvSyntax.h"
#include "QvMemoControl/control/windows/QvFoldHintWindow.h"
#include "tests/support/FoldPassMemo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QMouseEvent>
#include <QTest>
#include <QThread>

#include <utility>
#include <vector>

namespace {

class FoldMemo : public TFoldPassMemo<TQvCustomMemo> {
public:
    explicit FoldMemo(const char* syx = nullptr, const char* name = nullptr)
    {
        SetFont(TestFont());
        resize(420, 300);
        if (syx)
            TQvSyntax().LoadStyleFromFile(&ActiveSyntax(),
                                          (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/")) + QLatin1String(syx),
                                          QString::fromLatin1(name));
        SetAllowNodes(true);
        SetFoldComments(true);
        SetHasLoaded(true);
    }
    // Loads the text and lets the analysis thread run its fold pass.
    bool Load(const QStringList& lines)
    {
        SetText(lines.join(QStringLiteral("\r\n")));
        return Pass();
    }
    // The marks a fold pass leaves, as the analysis thread writes them (Temp marks through its writer), then
    // handed over like the thread's queued call. Each fold: head, end, level.
    struct Fold { int head, end, level; bool region = false; };
    void Mark(const QList<Fold>& folds)
    {
        ClearTempLineAttributes(0, -1);
        for (const Fold& f : folds) {
            const int id = 1000 + f.head;
            // Copies, so that rows without an attribute object stay so, as after the thread's own pass.
            TAttribute h = MemoLines()->GetLineAttributeFromThread(f.head);
            h.SetValue(f.region ? abTempRgn_Begin : abTempNodeHead, true);
            if (!f.region) h.SetValue(abTempNodeBegin, true);
            h.TempNodeTopIdNr = id;
            h.TempNodeLevel = std::int8_t(f.level);
            SetTempNodeFromThread(f.head, h);
            TAttribute e = MemoLines()->GetLineAttributeFromThread(f.end);
            e.SetValue(f.region ? abTempRgn_End : abTempNodeEnd, true);
            e.TempNodeTopIdNr = id;
            SetTempNodeFromThread(f.end, e);
        }
        UpdateFoldData(true);
    }
    using TQvCustomMemo::ScaleByDPI;
    bool Flag(int line, int bit) const { return Store().RowFlag(line, bit); }
    QList<int> HiddenLines() const
    {
        QList<int> l;
        for (int i = 0; i < LineCount(); ++i)
            if (IsLineHidden(i)) l << i;
        return l;
    }
};

const QList<FoldMemo::Fold> kCppFolds = {{0, 7, 1}, {1, 3, 2}, {4, 6, 2}, {8, 10, 1}};

// The C++ text with its folds made live, after a real pass of the analysis thread over it.
void LoadCpp(FoldMemo& m, const QStringList& lines);

const QStringList kCpp = {
    QStringLiteral("int main() {"),         // 0 head of 0..7
    QStringLiteral("    if (a) {"),         // 1 head of 1..3
    QStringLiteral("        b();"),         // 2
    QStringLiteral("    }"),                // 3
    QStringLiteral("    while (c) {"),      // 4 head of 4..6
    QStringLiteral("        d();"),         // 5
    QStringLiteral("    }"),                // 6
    QStringLiteral("}"),                    // 7
    QStringLiteral("void f() {"),           // 8 head of 8..10
    QStringLiteral("    g(\"{\"); // {"),    // 9 braces in a string and a comment open nothing
    QStringLiteral("}"),                    // 10
    QStringLiteral("int x = 1;"),           // 11
};

void LoadCpp(FoldMemo& m, const QStringList& lines)
{
    ASSERT_TRUE(m.Load(lines));
    m.Mark(kCppFolds);
}

QList<int> Range(int a, int b)
{
    QList<int> l;
    for (int i = a; i <= b; ++i) l << i;
    return l;
}

}  // namespace

TEST(MemoFold, ThePassFindsNestedNodesAndTheirEnds)
{
    FoldMemo m("cpp.syx", "C++");
    LoadCpp(m, kCpp);
    struct Case { int head, end; };
    for (const Case c : {Case{0, 7}, Case{1, 3}, Case{4, 6}, Case{8, 10}}) {
        EXPECT_TRUE(m.Flag(c.head, abNodeHead)) << c.head;
        EXPECT_EQ(m.GetNodeEndFromTopLine(c.head, true), c.end) << c.head;
        EXPECT_EQ(m.GetNodeTopFromEndLine(c.end), c.head) << c.end;
    }
    for (int line : {2, 9, 11}) EXPECT_EQ(m.GetNodeEndFromTopLine(line, true), line) << "no fold at " << line;
    EXPECT_TRUE(m.HasFoldMarks(0, 3));
    EXPECT_FALSE(m.HasFoldMarks(11, 11));
    EXPECT_FALSE(m.HasFoldMarks(3, 2)) << "an empty range";
    EXPECT_FALSE(m.HasFoldMarks(0, 99)) << "a range past the end";
}

TEST(MemoFold, InnerFoldStaysCollapsedAcrossTheOuterToggle)
{
    FoldMemo m("cpp.syx", "C++");
    LoadCpp(m, kCpp);
    m.ToggleNode(1, false, false);
    EXPECT_TRUE(m.IsClosedNode(1));
    EXPECT_EQ(m.HiddenLines(), Range(2, 3));
    m.ToggleNode(0, false, false);
    EXPECT_EQ(m.HiddenLines(), Range(1, 7));
    EXPECT_EQ(m.GetVisibleLineCount(), 12 - 7);
    m.ToggleNode(0, false, false);
    EXPECT_FALSE(m.IsClosedNode(0));
    EXPECT_TRUE(m.IsClosedNode(1)) << "the inner fold keeps its state";
    EXPECT_EQ(m.HiddenLines(), Range(2, 3));
    // The visible-line walk steps over the hidden body both ways.
    EXPECT_EQ(m.GetNextVisibleLine(1, 2), 4);
    EXPECT_EQ(m.GetPrevVisibleLine(4, 3), 1);
    EXPECT_EQ(m.GetNextVisibleLine(11, 40), 11) << "never past the last line";
    EXPECT_EQ(m.GetPrevVisibleLine(1, -5), 0) << "never above line 0";
    // Expanding with bOpenAll opens every nested fold too.
    m.ToggleNode(0, false, false);
    m.ToggleNode(0, false, true);
    EXPECT_TRUE(m.HiddenLines().isEmpty());
    EXPECT_FALSE(m.IsClosedNode(1));
}

TEST(MemoFold, FoldAllUnfoldAllNestedAndNearest)
{
    FoldMemo m("cpp.syx", "C++");
    LoadCpp(m, kCpp);
    m.CloseAllNodes();
    EXPECT_TRUE(m.IsClosedNode(0));
    EXPECT_TRUE(m.IsClosedNode(8));
    EXPECT_FALSE(m.IsClosedNode(1)) << "fold all walks past a collapsed body";
    EXPECT_EQ(m.HiddenLines(), Range(1, 7) + Range(9, 10));
    EXPECT_EQ(m.CurY(), 0);

    m.OpenAllNodes(false, false);
    EXPECT_TRUE(m.HiddenLines().isEmpty()) << "expanding all shows every line";
    EXPECT_EQ(m.GetVisibleLineCount(), 12);
    EXPECT_TRUE(m.Flag(0, abNodeHead)) << "the marks stay";

    m.CloseAllNestedNodes();
    EXPECT_FALSE(m.IsClosedNode(0));
    EXPECT_TRUE(m.IsClosedNode(1));
    EXPECT_TRUE(m.IsClosedNode(4));
    EXPECT_EQ(m.HiddenLines(), QList<int>({2, 3, 5, 6}));

    m.OpenAllNodes(true, true);
    EXPECT_TRUE(m.HiddenLines().isEmpty());
    EXPECT_FALSE(m.Flag(0, abNodeHead)) << "the marks are forgotten";
    EXPECT_TRUE(m.UpdateFolding()) << "and a rescan is asked for";
    m.Mark(kCppFolds);
    EXPECT_TRUE(m.Flag(0, abNodeHead));

    // The nearest fold at or above the caret: line 5 lies in 4..6.
    m.SetTextCursor(2, 5, true);
    m.CloseNearestNode();
    EXPECT_TRUE(m.IsClosedNode(4));
    EXPECT_EQ(m.CurY(), 4) << "the caret goes to the head, keeping its column";
    EXPECT_EQ(m.CurX(), 2);
    m.OpenNearestNode(5, false);
    EXPECT_FALSE(m.IsClosedNode(4));
    // A line below a fold that already ended still counts the start above it.
    m.SetTextCursor(0, 11, true);
    m.CloseNearestNode();
    EXPECT_TRUE(m.IsClosedNode(8));
    // Expanding what hides a range, and the nested collapse inside one fold.
    m.OpenNodesInRange(9, 9);
    EXPECT_FALSE(m.IsLineHidden(9));
    m.CloseNestedNodes(0);
    EXPECT_TRUE(m.IsClosedNode(1));
    EXPECT_TRUE(m.IsClosedNode(4));
    EXPECT_FALSE(m.IsClosedNode(0));
    EXPECT_EQ(m.FindEnclosingNodeTop(11, 0), 8);
    EXPECT_EQ(m.FindEnclosingNodeTop(0, 1), -1) << "no region";
}

// Regions of a C++ text ("#pragma region" ... "#pragma endregion", nested "//region"): toggled, collapsed and opened as the nearest region, their nested regions collapsed
// inside, and collapsed by fold all with the nodes.
TEST(MemoFold, RegionsToggleNearestNestedAndFoldAll)
{
    FoldMemo m("cpp.syx", "C++");
    ASSERT_TRUE(m.Load({QStringLiteral("#pragma region Outer"),   // 0 region 0..6
                        QStringLiteral("int a;"),                 // 1
                        QStringLiteral("//region inner"),         // 2 region 2..4
                        QStringLiteral("int b;"),                 // 3
                        QStringLiteral("//endregion"),            // 4
                        QStringLiteral("int c;"),                 // 5
                        QStringLiteral("#pragma endregion"),      // 6
                        QStringLiteral("int d;")}));              // 7
    // Our line scanner leaves the region lists of the line states empty: the region marks are written the way
    // the pass writes them.
    m.Mark({{0, 6, 1, true}, {2, 4, 2, true}});
    ASSERT_TRUE(m.Flag(0, abRgn_Begin));
    ASSERT_TRUE(m.Flag(2, abRgn_Begin));
    EXPECT_TRUE(m.Flag(6, abRgn_End));
    EXPECT_EQ(m.GetNodeEndFromTopLine(0, true), 6);
    EXPECT_EQ(m.GetNodeEndFromTopLine(2, true), 4);
    m.ToggleRegion(2, false, false);
    EXPECT_TRUE(m.IsClosedRegion(2));
    EXPECT_EQ(m.HiddenLines(), Range(3, 4));
    m.ToggleRegion(0, false, false);
    EXPECT_EQ(m.HiddenLines(), Range(1, 6));
    m.ToggleRegion(0, false, false);
    EXPECT_TRUE(m.IsClosedRegion(2)) << "the inner region keeps its state";
    EXPECT_EQ(m.HiddenLines(), Range(3, 4));
    m.ToggleRegion(2, false, false);
    // The nearest region around the caret, and the nested regions inside one.
    m.SetTextCursor(0, 3, true);
    m.CloseNearestRegion();
    EXPECT_TRUE(m.IsClosedRegion(2));
    m.OpenNearestRegion(3, false);
    EXPECT_FALSE(m.IsClosedRegion(2));
    m.CloseNestedRegions(0);
    EXPECT_TRUE(m.IsClosedRegion(0)) << "the walk starts at the region itself";
    m.OpenAllNodes(false, false);
    m.CloseAllNodes();
    EXPECT_TRUE(m.IsClosedRegion(0));
    EXPECT_EQ(m.HiddenLines(), Range(1, 6));
    m.OpenAllNodes(false, false);
    EXPECT_TRUE(m.HiddenLines().isEmpty());
    EXPECT_FALSE(m.IsClosedRegion(2));
}

// Counts and walks over long ranges take whole blocks of rows from a table the fold operations keep in step; after
// every kind of change they give what a walk over every row gives.
TEST(MemoFold, VisibleCountsOverLongFoldsMatchARowByRowWalk)
{
    QStringList lines;
    QList<FoldMemo::Fold> folds;
    for (int k = 0; k < 500; ++k) {
        folds.append({10 * k, 10 * k + 9, 1});
        lines << QStringLiteral("void f%1() {").arg(k);
        for (int j = 0; j < 8; ++j) lines << QStringLiteral("    g(%1);").arg(j);
        lines << QStringLiteral("}");
    }
    FoldMemo m("cpp.syx", "C++");
    m.SetText(lines.join(QStringLiteral("\r\n")));
    m.Mark(folds);
    m.SetSelFoldLines(QStringLiteral("1005:0:3502|"));   // crosses several blocks, starts and ends inside folds
    m.UpdateFoldData(false);
    auto check = [&m](const char* step) {
        const int n = m.LineCount();
        QList<int> shownBefore(n + 1, 0);
        for (int i = 0; i < n; ++i) shownBefore[i + 1] = shownBefore[i] + (m.IsLineHidden(i) ? 0 : 1);
        EXPECT_EQ(m.GetVisibleLineCount(), shownBefore[n]) << step;
        for (const auto& [a, b] : std::vector<std::pair<int, int>>{{0, n}, {0, 4097}, {3, n - 1}, {1024, 3072}, {999, 3600}, {n - 1, 0}, {2500, 2510}})
            EXPECT_EQ(m.GetVisibleLines(a, b), shownBefore[b] - shownBefore[a])
                << step << " " << a << ".." << b;
        for (int line : {0, 1, 1004, 1005, 1006, 2047, 2048, 3000, 3502, 3503, n - 2}) {
            int next = line + 1;
            while (next < n && m.IsLineHidden(next)) ++next;
            EXPECT_EQ(m.GetNextVisibleLine(line, line + 1), std::min(next, n - 1)) << step << " after " << line;
            int prev = line - 1;
            while (prev > 0 && m.IsLineHidden(prev)) --prev;
            if (line > 0) {
                EXPECT_EQ(m.GetPrevVisibleLine(line, line - 1), std::max(prev, 0)) << step << " before " << line;
            }
        }
    };
    check("marked");
    m.ToggleNode(1005, false, false);   // the long selection fold
    check("selection fold collapsed");
    m.CloseAllNodes();
    check("fold all");
    m.SetTopLine(0);
    m.SetTextCursor(0, m.LineCount() - 1, true);
    EXPECT_FALSE(m.IsLineHidden(m.TopLine())) << "the top line after the jump is a shown one";
    check("jumped to the end");
    m.ToggleNode(1005, false, false);
    check("selection fold opened, its inner folds stay collapsed");
    m.SetTextCursor(0, 3000, true);
    m.InsertText(QStringLiteral("int a;\r\nint b;\r\n"), false);
    check("lines added");
    m.OpenAllNodes(false, false);
    check("unfold all");
    m.ToggleNode(2000, false, false);
    m.SetLineHidden(10, true);
    check("one line hidden by hand");
}

TEST(MemoFold, AHeadWithoutEndIsNoFold)
{
    FoldMemo m("cpp.syx", "C++");
    m.SetText(QStringLiteral("void f() {\r\n  g();\r\n  h();"));
    m.Mark({});
    TAttribute h = m.GetLineAttributesFromThread(0);
    h.SetValue(abTempNodeHead, true);
    h.TempNodeTopIdNr = 7;
    m.SetTempNodeFromThread(0, h);
    m.UpdateFoldData(true);
    ASSERT_TRUE(m.Flag(0, abNodeHead));
    m.ToggleNode(0, false, false);
    EXPECT_FALSE(m.IsClosedNode(0));
    EXPECT_TRUE(m.HiddenLines().isEmpty());
    m.CloseAllNodes();
    EXPECT_TRUE(m.HiddenLines().isEmpty());
}

TEST(MemoFold, PythonFoldsOnIndentation)
{
    FoldMemo m("python.syx", "Python");
    ASSERT_TRUE(m.Load({QStringLiteral("def f(a):"), QStringLiteral("    if a:"), QStringLiteral("        return 1"),
                        QStringLiteral("    return 2"), QStringLiteral(""), QStringLiteral("x = f(1)")}));
    EXPECT_TRUE(m.RegionNodes()) << "the definition folds on indentation";
    // The analysis thread's own pass: the if block is a fold.
    ASSERT_TRUE(m.Flag(1, abNodeHead));
    EXPECT_EQ(m.GetNodeEndFromTopLine(1, true), 2);
    m.ToggleNode(1, false, false);
    EXPECT_EQ(m.HiddenLines(), QList<int>{2});
    m.SetRegionNodes(true);
    EXPECT_TRUE(m.RegionNodes()) << "a write stores False, the next read gives True again";
    // A fold collapsed before an edit elsewhere stays collapsed after the next real pass.
    m.SetTextCursor(0, 5, true);
    m.InsertText(QStringLiteral("y = 2\r\n"), false);
    ASSERT_TRUE(m.Pass());
    EXPECT_TRUE(m.IsClosedNode(1));
    EXPECT_EQ(m.HiddenLines(), QList<int>{2});
    m.ToggleNode(1, false, false);
    EXPECT_TRUE(m.HiddenLines().isEmpty());
}

// The analysis thread's own pass over C++ with the shipped definition: brace blocks of functions, a nested block
// and a class get head and end marks, a function whose brace stands on the next line folds from its head line, a
// brace in a string or a comment opens nothing, and closing every fold hides the bodies.
TEST(MemoFold, ThePassFoldsCppBraceBlocks)
{
    FoldMemo m("cpp.syx", "C++");
    ASSERT_TRUE(m.Load({QStringLiteral("class Shape {"),                 // 0 head of 0..9
                        QStringLiteral("public:"),                       // 1
                        QStringLiteral("    int area() const {"),        // 2 head of 2..7
                        QStringLiteral("        if (w > 0) {"),          // 3 head of 3..5
                        QStringLiteral("            return w * h;"),     // 4
                        QStringLiteral("        }"),                     // 5
                        QStringLiteral("        return 0;"),             // 6
                        QStringLiteral("    }"),                         // 7
                        QStringLiteral("    int w = 0, h = 0;"),         // 8
                        QStringLiteral("};"),                            // 9
                        QStringLiteral("int twice(int v)"),              // 10 head of 10..14
                        QStringLiteral("{"),                             // 11
                        QStringLiteral("    puts(\"{\"); // {"),          // 12
                        QStringLiteral("    return 2 * v;"),             // 13
                        QStringLiteral("}"),                             // 14
                        QStringLiteral("int x = 1;"),                    // 15
                        QStringLiteral("z\tw"),                          // 16 no brace follows: no block
                        QString()}));
    struct Case { int head, end; };
    for (const Case c : {Case{0, 9}, Case{2, 7}, Case{3, 5}, Case{10, 14}}) {
        EXPECT_TRUE(m.Flag(c.head, abNodeHead)) << c.head;
        EXPECT_TRUE(m.Flag(c.end, abNodeEnd)) << c.end;
        EXPECT_EQ(m.GetNodeEndFromTopLine(c.head, true), c.end) << c.head;
        EXPECT_EQ(m.GetNodeTopFromEndLine(c.end), c.head) << c.end;
    }
    for (int line : {1, 4, 6, 8, 11, 12, 13, 15, 16}) EXPECT_FALSE(m.Flag(line, abNodeHead)) << "no fold at " << line;
    m.CloseAllNodes();
    QList<int> hidden = Range(1, 9);
    hidden << Range(11, 14);
    EXPECT_EQ(m.HiddenLines(), hidden);
    EXPECT_TRUE(m.IsClosedNode(0));
    EXPECT_TRUE(m.IsClosedNode(10));
    // Highlighting, bracket strings and folding leave heads, bodies and ends without an attribute object (an end
    // that closes only its own fold keeps that list in its compact record); the levels read through the store.
    for (int line = 0; line <= 15; ++line) EXPECT_FALSE(m.MemoLines()->HasAttributeObject(line)) << line;
    for (const Case c : {Case{0, 9}, Case{2, 7}, Case{3, 5}, Case{10, 14}}) {
        EXPECT_EQ(m.MemoLines()->GetRowFoldIdCount(c.end), 1) << c.end;
        EXPECT_EQ(m.MemoLines()->GetLineAttributeFromThread(c.end).NodeTopIdNrList,
                  QList<int>{m.MemoLines()->RowFoldFields(c.head).NodeTopIdNr}) << c.end;
    }
    EXPECT_EQ(m.MemoLines()->GetRowBraces(12, 1), QStringLiteral("()"));
    EXPECT_EQ(m.MemoLines()->RowFoldFields(3).NodeLevel, m.MemoLines()->RowFoldFields(3).TempNodeLevel);
    EXPECT_GT(m.MemoLines()->RowFoldFields(3).NodeLevel, m.MemoLines()->RowFoldFields(0).NodeLevel);
    m.OpenAllNodes(false, false);
    EXPECT_TRUE(m.HiddenLines().isEmpty());
}

// "} else {" closes the if block on its own line and heads no fold of its own: a head there would take the end
// mark off the line, and the if block would lose its end. The block after it folds with its enclosing function.
TEST(MemoFold, AnElseLineEndsTheIfBlockAndHeadsNoFold)
{
    FoldMemo m("cpp.syx", "C++");
    ASSERT_TRUE(m.Load({QStringLiteral("int f(int a) {"),   // 0 head of 0..6
                        QStringLiteral("    if (a) {"),      // 1 head of 1..3
                        QStringLiteral("        g();"),      // 2
                        QStringLiteral("    } else {"),      // 3 end of 1..3
                        QStringLiteral("        h();"),      // 4
                        QStringLiteral("    }"),             // 5
                        QStringLiteral("}"),                 // 6
                        QStringLiteral("int x;")}));
    EXPECT_EQ(m.GetNodeEndFromTopLine(0, true), 6);
    EXPECT_EQ(m.GetNodeEndFromTopLine(1, true), 3);
    EXPECT_TRUE(m.Flag(3, abNodeEnd));
    EXPECT_FALSE(m.Flag(3, abNodeHead));
    m.ToggleNode(1, false, false);
    EXPECT_EQ(m.HiddenLines(), Range(2, 3)) << "the else line folds away with the if block";
}

// The editor documents use: a fold pass that brings new folds repaints the gutter strip, where their markers are
// drawn (without it the markers showed only after some other repaint).
class FoldRepaintMemo : public TQvMemo {
public:
    void RequestRepaint(const QRect& r) override
    {
        Rects << r;
        TQvMemo::RequestRepaint(r);
    }
    QList<QRect> Rects;
};

TEST(MemoFold, AFoldPassRepaintsTheGutterMarkers)
{
    FoldRepaintMemo m;
    m.SuspendThread(true);
    m.SetFont(TestFont());
    m.resize(420, 300);
    TQvSyntax().LoadStyleFromFile(&m.ActiveSyntax(), (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/cpp.syx")),
                                  QStringLiteral("C++"));
    m.SetShowIndentLines(false);   // with indent guides the whole editor is repainted anyway
    m.SetText(QStringLiteral("int f() {\r\n    return 1;\r\n}"));
    TAttribute h = *m.GetLineAttributes(0);
    h.SetValue(abTempNodeHead, true);
    h.TempNodeTopIdNr = 7;
    h.TempNodeLevel = 1;
    m.SetTempNodeFromThread(0, h);
    TAttribute e = *m.GetLineAttributes(2);
    e.SetValue(abTempNodeEnd, true);
    e.TempNodeTopIdNr = 7;
    m.SetTempNodeFromThread(2, e);
    m.Rects.clear();
    m.UpdateFoldData(true);
    ASSERT_TRUE(m.MemoLines()->RowFlag(0, abNodeHead));
    const int textLeft = m.EditorRect(true, -1).left();
    ASSERT_GT(textLeft, 1);
    EXPECT_TRUE(std::any_of(m.Rects.begin(), m.Rects.end(), [&](const QRect& r) {
        return r.left() <= 1 && r.right() >= textLeft - 2 && r.height() > 0;
    })) << "the gutter's fold column is repainted";
}

// The other shipped brace languages fold their blocks through the same pass: head and end of the outer and the
// inner block.
TEST(MemoFold, ThePassFoldsBraceBlocksOfTheShippedDefinitions)
{
    struct Case { const char* syx; const char* name; QStringList text; int outerHead, outerEnd, innerHead, innerEnd; };
    const QList<Case> cases = {
        {"javascript.syx", "JavaScript", {"function f(a) {", "  if (a) {", "    g('{');", "  }", "}", "f(1);"}, 0, 4, 1, 3},
        {"php.syx", "PHP", {"<?php", "function f($a) {", "  if ($a) {", "    g('{');", "  }", "}"}, 1, 5, 2, 4},
        {"css.syx", "CSS", {"@media print {", "  a {", "    color: red;", "  }", "}", "b { color: blue; }"}, 0, 4, 1, 3},
        {"json.syx", "JSON", {"{", "  \"a\": [", "    \"{\",", "    1", "  ]", "}"}, 0, 5, 1, 4},
        {"shell.syx", "Shell", {"f() {", "  {", "    echo '{'", "  }", "}", "f"}, 0, 4, 1, 3},
    };
    for (const Case& c : cases) {
        FoldMemo m(c.syx, c.name);
        ASSERT_TRUE(m.Load(c.text)) << c.name;
        EXPECT_EQ(m.GetNodeEndFromTopLine(c.outerHead, true), c.outerEnd) << c.name;
        EXPECT_EQ(m.GetNodeEndFromTopLine(c.innerHead, true), c.innerEnd) << c.name;
        EXPECT_EQ(m.GetNodeEndFromTopLine(c.innerHead + 1, true), c.innerHead + 1) << c.name << ": no fold in the body";
    }
}

// Indentation languages fold their definitions and blocks, markup its elements (the HTML ones through to the
// closing tag, with style sheets and scripts read by their own definitions inside); every other line heads nothing.
TEST(MemoFold, ThePassFoldsDefinitionsAndElementsOfTheShippedDefinitions)
{
    struct Case { const char* syx; const char* name; QStringList text; QList<std::pair<int, int>> folds; };
    const QList<Case> cases = {
        {"python.syx", "python",
         {"class Point:",              // 0 head of 0..4
          "    def norm(self):",       // 1 head of 1..4
          "        if self.x:",        // 2 head of 2..3
          "            return 1",
          "        return 0",
          "",
          "async def f(a):",           // 6 head of 6..7
          "    return a",
          "defaults = [1]",
          "x = 1"},
         {{0, 4}, {1, 4}, {2, 3}, {6, 7}}},
        {"html.syx", "Html",
         {"<!DOCTYPE html>",
          "<html lang=\"en\">",        // 1 head of 1..16
          "<head>",                    // 2 head of 2..7
          "<title>T</title>",
          "<style>",                   // 4 head of 4..6
          "p { color: red; }",
          "</style>",
          "</head>",
          "<body>",                    // 8 head of 8..15
          "<div class=\"a\">",         // 9 head of 9..11
          "<p title=\"</div>\">x <!-- </div> --></p>",
          "</div>",
          "<script>",                  // 12 head of 12..14
          "f('<div>');",
          "</script>",
          "</body>",
          "</html>"},
         {{1, 16}, {2, 7}, {4, 6}, {8, 15}, {9, 11}, {12, 14}}},
        {"xml.syx", "XML",
         {"<?xml version=\"1.0\"?>",
          "<config>",                  // 1 head of 1..4 (the closing tag stays in view)
          "  <item id=\"1\">",         // 2 head of 2..3
          "    <name>a</name>",
          "  </item>",
          "</config>"},
         {{1, 4}, {2, 3}}},
        {"html.syx", "Html",
         {"<p>Hello</p>",
          "<div class=\"a\">",          // 1 head of 1..7
          "<?php",
          "function f($a) {",          // 3 head of 3..5
          "    return $a;",
          "}",
          "?>",
          "</div>"},
         {{1, 7}, {3, 5}}},
        {"ini.syx", "INI",
         {"; settings",
          "[a]",                       // 1 head of 1..3
          "x=[1]",
          "y=2",
          "",
          "[b]",                       // 5 head of 5..6: the last section ends on the last line
          "z=3"},
         {{1, 3}, {5, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FoldMemo m(c.syx, c.name);
        m.SetHtmlMultiSyntax(true);   // as the program sets it: languages inside HTML scanned by their definitions
        ASSERT_TRUE(m.Load(c.text));
        QList<std::pair<int, int>> found;
        for (int line = 0; line < c.text.size(); ++line)
            if (const int end = m.GetNodeEndFromTopLine(line, true); end > line) found.append({line, end});
        EXPECT_EQ(found, c.folds);
    }
}

TEST(MemoFold, AFoldCollapsedBeforeAnEditElsewhereSurvivesTheNextPass)
{
    FoldMemo m("cpp.syx", "C++");
    LoadCpp(m, kCpp);
    m.ToggleNode(8, false, false);
    m.SetTextCursor(0, 0, true);
    m.InsertText(QStringLiteral("// top\r\n"), false);   // every fold moves one line down
    // The next pass finds the folds one line lower and, at the collapsed head, nothing at all.
    m.Mark({{1, 8, 1}, {2, 4, 2}, {5, 7, 2}});
    EXPECT_TRUE(m.IsClosedNode(9));
    EXPECT_EQ(m.HiddenLines(), Range(10, 11));
    EXPECT_TRUE(m.Flag(9, abNodeHead)) << "a collapsed head keeps its marks";
    EXPECT_TRUE(m.Flag(1, abNodeHead)) << "the open folds took the fresh marks";
    EXPECT_FALSE(m.Flag(0, abNodeHead));
    EXPECT_EQ(m.GetNodeEndFromTopLine(1, true), 8);
    m.ToggleNode(9, false, false);
    EXPECT_TRUE(m.HiddenLines().isEmpty());
}

TEST(MemoFold, SelectionFoldsAndTheRestoreAfterOpening)
{
    // Saved state of a C++ file: two collapsed nodes, a selection fold, a bookmark (one without offset, one
    // with a number that does not convert), a line mark and the caret.
    FoldMemo m("cpp.syx", "C++");
    ASSERT_TRUE(m.Load(kCpp));
    m.SetFoldLines(QStringLiteral("1|8|"));
    m.SetSelFoldLines(QStringLiteral("11:1:11|4:0:6|9:1:5|x:1:3|"));
    m.SetBookmarkLines(QStringLiteral("2=3:4|5=1|zz=2:1|7=q:1|"));
    m.SetLinemarkLines(QStringLiteral("6|"));
    m.SetOpenCurX(3);
    m.SetOpenCurY(11);
    m.Mark(kCppFolds);   // the first hand-over with fold marks applies the saved state
    EXPECT_TRUE(m.IsClosedNode(1));
    EXPECT_TRUE(m.IsClosedNode(8));
    EXPECT_TRUE(m.Flag(4, abSelNodeHead)) << "4:0:6 makes an open selection fold";
    EXPECT_FALSE(m.Flag(4, abSelNodeClosed));
    EXPECT_FALSE(m.Flag(9, abSelNodeHead)) << "9:1:5 ends above its head";
    EXPECT_EQ(m.HiddenLines(), Range(2, 3) + Range(9, 10));
    EXPECT_EQ(m.MemoLines()->GetLineAttribute(2)->Bookmark, 3);
    EXPECT_EQ(m.MemoLines()->GetLineAttribute(2)->BookmarkOffset, 4);
    EXPECT_EQ(m.MemoLines()->GetLineAttribute(5)->Bookmark, 1);
    EXPECT_EQ(m.MemoLines()->GetLineAttribute(5)->BookmarkOffset, -1) << "no offset: -1";
    EXPECT_TRUE(m.Flag(6, abLinemark));
    EXPECT_EQ(m.CurY(), 11) << "a bad entry does not end the restore half way";
    EXPECT_EQ(m.CurX(), 3);
    EXPECT_TRUE(m.CanSaveFileInfo());
    EXPECT_TRUE(m.FoldLines().isEmpty());

    m.ToggleNode(4, false, false);   // the selection fold toggles like a node
    EXPECT_TRUE(m.IsClosedNode(4));
    EXPECT_TRUE(m.IsLineHidden(5));
    EXPECT_TRUE(m.IsLineHidden(6));

    // A selection fold needs no definition.
    FoldMemo plain;
    plain.SetText(Numbered(12).join(QStringLiteral("\r\n")));
    plain.SetSelFoldLines(QStringLiteral("5:1:9|"));
    plain.SetFoldLines(QStringLiteral("1|"));
    plain.UpdateFoldData(false);
    EXPECT_TRUE(plain.HaveSelNodes());
    EXPECT_TRUE(plain.IsClosedNode(5));
    EXPECT_EQ(plain.HiddenLines(), Range(6, 9));

    // A saved caret beyond the text is dropped.
    FoldMemo shorter;
    shorter.SetText(Numbered(5).join(QStringLiteral("\r\n")));
    shorter.SetOpenCurY(7);
    shorter.UpdateFoldData(false);
    EXPECT_EQ(shorter.CurY(), 0);
    EXPECT_EQ(shorter.OpenCurY(), 0);
}

TEST(MemoFold, PendingFoldAllRunsOnce)
{
    FoldMemo m("cpp.syx", "C++");
    ASSERT_TRUE(m.Load(kCpp));
    m.SetOpenAndFoldAll(true);
    m.Mark(kCppFolds);
    EXPECT_TRUE(m.IsClosedNode(0));
    EXPECT_TRUE(m.IsClosedNode(8));
    EXPECT_FALSE(m.OpenAndFoldAll());
    m.OpenAllNodes(false, false);
    m.Mark(kCppFolds);
    EXPECT_TRUE(m.HiddenLines().isEmpty()) << "consumed by the first pass";
}

TEST(MemoFold, TypingIntoACollapsedHeadOpensIt)
{
    FoldMemo m("cpp.syx", "C++");
    LoadCpp(m, kCpp);
    m.ToggleNode(0, false, false);
    m.SetTextCursor(3, 0, true);
    QTest::keyClick(&m, Qt::Key_X);
    EXPECT_EQ(m.LineText(0), QStringLiteral("intx main() {"));
    EXPECT_FALSE(m.IsClosedNode(0));
    EXPECT_TRUE(m.HiddenLines().isEmpty());

    // Enter at the end of a collapsed head lands after its hidden lines.
    m.ToggleNode(8, false, false);
    m.SetTextCursor(m.LineLength(8), 8, true);
    m.InsertSelection(QStringLiteral("\r\n"), true, false, false, false, false);
    EXPECT_EQ(m.LineText(10), QStringLiteral("}"));
    EXPECT_EQ(m.LineText(11), QString());
    EXPECT_TRUE(m.IsClosedNode(8)) << "the block stays folded";
    EXPECT_EQ(m.CurY(), 11);
}

TEST(MemoFold, UndoOfAnEditFoldedAwayMeanwhileOpensTheFold)
{
    FoldMemo m("cpp.syx", "C++");
    LoadCpp(m, kCpp);
    m.SetTextCursor(8, 2, true);
    m.InsertChar(u'z');
    m.ToggleNode(0, false, false);
    ASSERT_TRUE(m.IsLineHidden(2));
    m.Undo();
    EXPECT_EQ(m.LineText(2), QStringLiteral("        b();"));
    EXPECT_FALSE(m.IsLineHidden(2));
    EXPECT_FALSE(m.IsClosedNode(0));
}

TEST(MemoFold, DeletingAtCollapsedHeads)
{
    FoldMemo m("cpp.syx", "C++");
    LoadCpp(m, kCpp);
    // A selection from the end of a collapsed head keeps the block and deletes from the line after it.
    m.ToggleNode(8, false, false);
    m.SetSelection2(m.LineLength(8), 8, 3, 11, false, false);
    m.DeleteSelection(true, true, false, false);
    EXPECT_EQ(m.LineText(10), QStringLiteral("}"));
    EXPECT_EQ(m.LineText(11), QStringLiteral(" x = 1;"));
    EXPECT_TRUE(m.IsClosedNode(8));
    // Backspace at the start of a line below a collapsed block opens it before joining.
    m.ToggleNode(4, false, false);
    m.SetTextCursor(0, 7, true);
    m.Backspace();
    EXPECT_FALSE(m.IsClosedNode(4));
    EXPECT_EQ(m.LineText(6), QStringLiteral("    }}"));
    // The Delete key at the end of a collapsed head never joins its hidden body into the head.
    m.ToggleNode(1, false, false);
    m.SetTextCursor(m.LineLength(1), 1, true);
    m.DeleteChar(-1, -1);
    EXPECT_EQ(m.LineText(1), QStringLiteral("    if (a) {        b();"));
    EXPECT_FALSE(m.IsLineHidden(2));
}

TEST(MemoFold, LocalRescanVerdicts)
{
    // The scanner stands in with node and region lists on chosen lines.
    struct Memo : FoldMemo {
        QMap<int, TStyle> States;
        void GetUpLineStyle(int line, int, int, TStyle& s, bool) override
        {
            if (States.contains(line)) s = States[line];
            else { s.NodeStyles.clear(); s.RegionStyles.clear(); }
        }
    };
    auto node = [](int id, int start, int stop) {
        TStyle s;
        TNodeStyle n;
        n.Id = id;
        n.Start = start;
        n.Stop = stop;
        s.NodeStyles << n;
        return s;
    };
    auto region = [](int b, int e) {
        TStyle s;
        s.RegionStyles << TRegionStyle{b, e};
        return s;
    };
    struct Case {
        const char* what;
        int line;
        bool force;
        std::function<void(Memo&)> setup;
        int verdict;
    };
    const Case cases[] = {
        {"forced", 2, true, [](Memo&) {}, 1},
        {"negative line", -1, false, [](Memo&) {}, 1},
        {"plain line", 2, false, [](Memo&) {}, 0},
        {"the scan finds a head the line lacks", 2, false, [&](Memo& m) { m.States[2] = node(2, 2, -1); }, 1},
        {"a head the scan agrees with", 2, false,
         [&](Memo& m) {
             m.States[2] = node(2, 2, -1);
             m.MemoLines()->SetRowFlag(2, abNodeHead, true);
             m.MemoLines()->SetRowFlag(2, abNodeBegin, true);
         },
         3},
        {"the next line heads a node the line lacks", 2, false, [&](Memo& m) { m.States[3] = node(2, 0, 0); }, 1},
        {"a region mark the scan lacks", 2, false, [](Memo& m) { m.MemoLines()->SetRowFlag(2, abRgn_Begin, true); }, 3},
        {"a region the scan agrees with", 2, false,
         [&](Memo& m) {
             m.States[2] = region(2, -1);
             m.MemoLines()->SetRowFlag(2, abRgn_Begin, true);
         },
         0},
        {"an end mark the scan did not find", 2, false, [](Memo& m) { m.MemoLines()->SetRowFlag(2, abNodeEnd, true); }, 3},
        {"the line above lost its end", 2, false, [](Memo& m) { m.MemoLines()->SetRowFlag(1, abNodeEnd, true); }, 2},
    };
    for (const Case& c : cases) {
        Memo m;
        m.SetText(Numbered(5).join(QStringLiteral("\r\n")));
        m.SetSelFoldLines(QStringLiteral("0:0:4|"));   // folding on without a definition
        m.UpdateFoldData(false);
        c.setup(m);
        EXPECT_EQ(m.RegionVerdict(c.line, c.force), c.verdict) << c.what;
    }
}

TEST(MemoFold, FoldHighlightFollowsTheCaret)
{
    FoldMemo m("cpp.syx", "C++");
    LoadCpp(m, kCpp);
    m.SetHighlightFoldBlock(true);
    m.SetTextCursor(0, 5, true);
    m.SetOldFoldLine(-1);
    EXPECT_TRUE(m.CheckFoldHighlight());
    EXPECT_EQ(m.CurFoldStart(), 4);
    EXPECT_EQ(m.CurFoldEnd(), 6);
    EXPECT_FALSE(m.CheckFoldHighlight()) << "same caret line";
    m.SetTextCursor(0, 11, true);
    EXPECT_TRUE(m.CheckFoldHighlight()) << "leaving every fold";
    EXPECT_EQ(m.CurFoldStart(), -1);
    m.SetTextCursor(2, 11, true);
    m.SetOldFoldLine(-1);
    EXPECT_FALSE(m.CheckFoldHighlight()) << "still outside";
}

TEST(MemoFold, PreviewShowsNineLinesAndAnEllipsisUnclippedWithoutTakingTheFocus)
{
    QStringList lines{QStringLiteral("void f() {")};
    for (int i = 0; i < 30; ++i) lines << QStringLiteral("\tg(%1);").arg(i);
    lines << QStringLiteral("}");
    FoldMemo m("cpp.syx", "C++");
    m.show();
    m.setFocus();
    ASSERT_TRUE(m.Load(lines));
    m.Mark({{0, 31, 1}});
    m.ToggleNode(0, false, false);
    ASSERT_TRUE(m.IsClosedNode(0));
    m.ShowFoldHint(0, QString());
    TQvFoldHintWindow* w = m.FoldHintForm();
    ASSERT_TRUE(w->isVisible());
    ASSERT_EQ(w->list.size(), 10);
    EXPECT_EQ(w->list.at(0), QStringLiteral("    g(0);").prepend(QString(m.TabSize() - 4, u' '))) << "tabs expanded";
    EXPECT_EQ(w->list.at(9), QStringLiteral(" ..."));
    EXPECT_GE(w->height(), 3 + 10 * w->LineStep()) << "the last line is not clipped";
    EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_NE(QApplication::focusWidget(), w);
    // The painted preview shows text on its last entry's row.
    const QImage img = w->grab().toImage();
    img.save(QStringLiteral("/tmp/i27/preview.png"));
    bool ink = false;
    for (int y = 3 + 9 * w->LineStep(); y < 3 + 10 * w->LineStep() && !ink; ++y)
        for (int x = 3; x < 40 && !ink; ++x) ink = img.pixelColor(x, y) != img.pixelColor(w->width() - 6, y);
    EXPECT_TRUE(ink) << "the \" ...\" line is painted inside the window";
    m.HideFoldHint();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->list.isEmpty());
    // A short block previews exactly its hidden lines.
    m.ToggleNode(0, false, false);
    m.SetText(QStringLiteral("void f() {\r\n a();\r\n b();\r\n c();\r\n}"));
    m.Mark({{0, 4, 1}});
    m.ToggleNode(0, false, false);
    m.ShowFoldHint(0, QString());
    EXPECT_EQ(w->list.size(), 4);
}

// The "{...}" marker 20 pixels after the text of a collapsed head: boxed in the definition's fold-mark colours, or
// framed in its text colour when the style has no background; gone once the fold opens. A double click on it
// opens the fold and selects no word.
TEST(MemoFold, CollapsedHeadShowsAMarkerThatOpensIt)
{
    struct Form { const char* name; bool boxed; };
    for (const Form form : {Form{"boxed", true}, Form{"framed", false}}) {
        FoldMemo m("cpp.syx", "C++");
        TCharStyle& style = m.SyntaxStyles()->FoldMarkStyle;
        style.TextColor = 0x00FFFF;   // yellow
        style.BkColor = form.boxed ? TColor(0x0000FF) : TColor(clNone);   // red
        style.Style = 0;
        m.show();
        LoadCpp(m, kCpp);
        m.SetTopLine(0);
        m.ToggleNode(0, false, false);
        ASSERT_TRUE(m.IsClosedNode(0)) << form.name;
        const QRect area = m.EditorRect(true, 0);
        const int H = m.CellSizeRec().H, left = area.left() + m.FoldMarkerOffset(0);
        const int textEnd = area.left() + m.TextLength(0, m.LineLength(0));
        EXPECT_EQ(left - textEnd, 20) << form.name << ": 20 pixels after the text";
        const int width = QFontMetrics(m.TextMetrics().Font()).horizontalAdvance(QStringLiteral("{...}"));
        // Text is smoothed: its pixels are near the colour, not the colour itself.
        auto near = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 90;
        };
        auto count = [&](const QImage& img, const QColor& c) {
            int k = 0;
            for (int y = area.top(); y < area.top() + H; ++y)
                for (int x = left; x < left + width; ++x) k += near(img.pixelColor(x, y), c);
            return k;
        };
        const QColor red(255, 0, 0), yellow(255, 255, 0);
        QImage shot = m.grab().toImage();
        shot.save(QStringLiteral("/tmp/i27/marker-%1.png").arg(QLatin1String(form.name)));
        if (form.boxed) {
            EXPECT_GT(count(shot, red), width * H / 3) << "the box in the style's background";
            int ink = 0;   // "{...}" smoothed onto the box: red with green in it
            for (int y = area.top(); y < area.top() + H; ++y)
                for (int x = left; x < left + width; ++x) ink += shot.pixelColor(x, y).green() > 100;
            EXPECT_GT(ink, 3) << "\"{...}\" in the style's text colour";
        } else {
            EXPECT_EQ(count(shot, red), 0) << "no box without a background";
            EXPECT_GT(count(shot, yellow), 2 * H) << "the frame and the dots in the text colour";
        }
        int below = 0;
        for (int y = area.top() + H; y < area.top() + 2 * H; ++y)
            for (int x = left; x < left + width; ++x) below += near(shot.pixelColor(x, y), red) || near(shot.pixelColor(x, y), yellow);
        EXPECT_EQ(below, 0) << form.name << ": the row below has no marker";
        // A double click on the marker opens the fold and selects nothing.
        QTest::mouseDClick(&m, Qt::LeftButton, Qt::NoModifier, QPoint(left + width / 2, area.top() + H / 2));
        EXPECT_FALSE(m.IsClosedNode(0)) << form.name;
        EXPECT_FALSE(m.CanCopy()) << form.name << ": no word selected";
        shot = m.grab().toImage();
        EXPECT_EQ(count(shot, yellow) + count(shot, red), 0) << form.name << ": no marker on an open head";
    }
}

// A definition without a colour scheme (both fold-mark colours 0) gets the marker of an editor without definition,
// dark grey "..." framed on green, never black on black.
TEST(MemoFold, AMarkerWithoutAColourSchemeIsGreen)
{
    FoldMemo m("cpp.syx", "C++");
    m.SyntaxStyles()->FoldMarkStyle = TCharStyle{};
    m.show();
    LoadCpp(m, kCpp);
    m.SetTopLine(0);
    m.ToggleNode(0, false, false);
    const QRect area = m.EditorRect(true, 0);
    const int H = m.CellSizeRec().H, left = area.left() + m.FoldMarkerOffset(0);
    const QImage shot = m.grab().toImage();
    int green = 0;
    for (int y = area.top(); y < area.top() + H; ++y)
        for (int x = left; x < left + 20; ++x) green += shot.pixelColor(x, y) == QColor(0x66, 0xCC, 0x66);
    EXPECT_GT(green, H);
}

// Resting the pointer on the fold box of a collapsed head shows the preview of its block; the pointer moving on
// into the text hides it. The editor keeps the focus throughout.
TEST(MemoFold, HoveringTheFoldBoxShowsThePreview)
{
    QStringList lines{QStringLiteral("void f() {")};
    for (int i = 0; i < 30; ++i) lines << QStringLiteral("    g(%1);").arg(i);
    lines << QStringLiteral("}") << QStringLiteral("int y;");
    FoldMemo m("cpp.syx", "C++");
    m.show();
    QApplication::setActiveWindow(&m);
    m.setFocus();
    ASSERT_TRUE(m.Load(lines));
    m.Mark({{0, 31, 1}});
    m.SetTopLine(0);
    m.ToggleNode(0, false, false);
    ASSERT_TRUE(m.IsClosedNode(0));
    m.Gutter()->CalcSetGutterWidth();
    const QRect area = m.EditorRect(true, -1);
    ASSERT_GT(area.left(), m.ScaleByDPI(15)) << "a fold column";
    const int H = m.CellSizeRec().H, box = m.ScaleByDPI(15);
    auto move = [&m](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, m.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&m, &e);
    };
    TQvFoldHintWindow* w = m.FoldHintForm();
    move(QPoint(area.left() - m.Margin() - box / 2, area.top() + H / 2));
    ASSERT_TRUE(w->isVisible()) << "the fold box of the collapsed head";
    EXPECT_EQ(w->list.size(), 10);
    EXPECT_EQ(w->list.last(), QStringLiteral(" ..."));
    EXPECT_EQ(QApplication::focusWidget(), &m);
    EXPECT_GE(w->height(), 3 + 10 * w->LineStep()) << "no line clipped";
    move(QPoint(area.left() + 40, area.top() + H / 2));
    EXPECT_FALSE(w->isVisible()) << "the pointer left the box";
    move(QPoint(area.left() - m.Margin() - box / 2, area.top() + H + H / 2));
    EXPECT_FALSE(w->isVisible()) << "the line below heads nothing";
    EXPECT_EQ(QApplication::focusWidget(), &m);
}

TEST(MemoFold, StructureQueries)
{
    FoldMemo m("cpp.syx", "C++");
    ASSERT_TRUE(m.Load({QStringLiteral("class Shape {"), QStringLiteral("  // area here"),
                        QStringLiteral("  s = \"area\";"), QStringLiteral("  int areas();"),
                        QStringLiteral("  int area();"), QStringLiteral("};"), QStringLiteral("int area();")}));
    struct Find { const char* cls; const char* method; int start; bool found; int line; };
    for (const Find f : {Find{"", "area", 0, true, 4}, Find{"shape", "area", 0, true, 4},
                         Find{"Shape", "", 0, true, 0}, Find{"", "area", 5, true, 6},
                         Find{"", "nothing", 0, false, -1}, Find{"", "", 0, false, -1}}) {
        m.SetTextCursor(0, 0, true);
        EXPECT_EQ(m.FindClassMethod(QString::fromLatin1(f.cls), QString::fromLatin1(f.method), f.start), f.found)
            << f.cls << "/" << f.method;
        if (f.found) EXPECT_EQ(m.CurY(), f.line) << f.cls << "/" << f.method;
    }
    struct Name { const char* text; const char* want; };
    for (const Name n : {Name{"TFoo = class(TObject)", "TFoo"}, Name{"public class Bar extends Baz", "Bar"},
                         Name{"  class Qux", "Qux"}, Name{"struct S", "struct S"}})
        EXPECT_EQ(TQvCustomMemo::ExtractClassName(QString::fromLatin1(n.text)), QString::fromLatin1(n.want)) << n.text;
    m.SetText(QStringLiteral("x\r\nvoid TFoo.Bar(int a)\r\nint Baz::Run()\r\nplain()"));
    EXPECT_EQ(m.FindMethodClass(1), QStringLiteral("TFoo"));
    EXPECT_EQ(m.FindMethodClass(2), QStringLiteral("Baz"));
    EXPECT_EQ(m.FindMethodClass(3), QString()) << "no class line above";
    m.MemoLines()->ModifyLineAttribute(0, [](TAttribute& a) { a.ceListItem = ceClass; });
    m.SetLineText(0, QStringLiteral("class Owner"));
    EXPECT_EQ(m.FindMethodClass(3), QStringLiteral("Owner"));
    EXPECT_EQ(m.FindMethodStartLine(3), 0);
    EXPECT_EQ(m.FindMethodStartLine(0), 0);
    m.MemoLines()->ModifyLineAttribute(0, [](TAttribute& a) { a.ceListItem = ceNone; });
    EXPECT_EQ(m.FindMethodStartLine(3), -1);

    // The first row of a logical line under word wrap: line 0 takes rows 0 and 1.
    m.SetText(QStringLiteral("aaaa\r\nbbbb\r\ncccc"));
    EXPECT_EQ(m.FindRealLine(1, 0, 0), 1) << "without wrap the line itself";
    m.SetWordWrapField(true);
    m.MemoLines()->InsertWrappedRow(1, QStringLiteral("aa"));
    EXPECT_EQ(m.FindRealLine(1, 0, 0), 2);
    EXPECT_EQ(m.FindRealLine(2, 0, 0), 3);

    m.SetText(QStringLiteral("abc\r\ndef"));
    m.SetSelection2(1, 0, 2, 0, false, false);
    EXPECT_TRUE(m.IsPosInSelection(2, 0)) << "the end column of a one-line selection";
    EXPECT_FALSE(m.IsPosInSelection(0, 0));
    EXPECT_FALSE(m.IsPosInSelection(1, 1));
    m.UpdateMatchingWordsInMethod(QStringLiteral("abc"), 0, 1);
    EXPECT_EQ(m.HighlightMatchingWord(), QStringLiteral("abc"));
    EXPECT_EQ(m.HighlightMatchingWordEnd(), 1);
}

TEST(MemoFold, ScreenshotShowsTheLineAfterACollapsedBlockUnderItsHead)
{
    FoldMemo m("cpp.syx", "C++");
    m.show();
    LoadCpp(m, kCpp);
    m.ToggleNode(0, false, false);
    ASSERT_TRUE(m.IsClosedNode(0));
    m.SetTopLine(0);
    EXPECT_EQ(m.GetRowFromLine(8), 1) << "the line after the block shows right under its head";
    const QImage shot = m.grab().toImage();
    shot.save(QStringLiteral("/tmp/i27/fold-offscreen.png"));
    EXPECT_FALSE(shot.isNull());
}

// Folding while the analysis thread runs its passes: the fold operations and the local rescan write live marks
// and clear Temp marks on this thread while the thread writes Temp marks. A plain control (no subclass: the
// thread starts in the control's constructor, so a subclass's construction would race with it), built for the
// ThreadSanitizer run.
TEST(MemoFoldThreads, FoldingWhileTheAnalysisThreadRuns)
{
    TQvCustomMemo m;
    m.SetFont(TestFont());
    m.resize(420, 300);
    TQvSyntax().LoadStyleFromFile(&m.ActiveSyntax(), (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/python.syx")),
                                  QStringLiteral("Python"));
    m.SetAllowNodes(true);
    m.SetHasLoaded(true);
    QStringList lines;
    for (int k = 0; k < 40; ++k)
        lines << QStringLiteral("def f%1(a):").arg(k) << QStringLiteral("    if a:") << QStringLiteral("        return 1")
              << QStringLiteral("    return 2");
    m.SetText(lines.join(QStringLiteral("\r\n")));
    m.CheckForNodes(0);
    m.SuspendThread(false);
    auto pump = [](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(2);
        }
    };
    QElapsedTimer t;
    t.start();
    while (!m.MemoLines()->RowFlag(1, abNodeHead) && t.elapsed() < 20000) pump(10);
    ASSERT_TRUE(m.MemoLines()->RowFlag(1, abNodeHead)) << "the thread's pass marked the if block";
    ASSERT_TRUE(m.MemoLines()->RowFlag(0, abNodeHead)) << "and the function around it";
    for (int round = 0; round < 5; ++round) {
        m.CloseAllNodes();
        m.SetUpdateFolding(true);   // the thread runs another pass meanwhile
        pump(20);
        EXPECT_TRUE(m.IsClosedNode(4 * round)) << "fold all closed the function";
        m.OpenAllNodes(false, false);
        m.ToggleNode(4 * round + 1, false, false);
        m.SetTextCursor(0, 4 * round + 3, true);
        m.InsertChar(u'x');   // the local rescan clears Temp marks under the store's lock
        m.CheckFoldHighlight();
        pump(20);
    }
    m.SuspendThread(true);
    EXPECT_TRUE(m.IsClosedNode(17)) << "a fold collapsed before later passes stays collapsed";
}
