// Jobs of the background analysis thread on small fixtures: folds, current fold, braces, word in method,
// spelling of the visible lines and to-do entries.
#include "tests/support/BkTestHost.h"

#include <gtest/gtest.h>

namespace {

using A = TBkThreadTestAccess;

// A host with a thread object that is never started: the test thread runs the jobs and serves the hand-overs.
struct TJobHost : TBkTestHost {
    explicit TJobHost(const QStringList& lines) : TBkTestHost(lines) {
        Thread = std::make_unique<TBackgroundThread>(this);
    }
    TBackgroundThread& T() { return *Thread; }
    void Folds() {
        A::ScanFoldNodes(T(), true);
        PumpEvents();
    }
};

std::shared_ptr<TBkSyntax> FunctionSyntax() {
    auto s = TBkTestHost::CppSyntax();
    s->Nodes = {TBkFoldNode{QStringLiteral("function"), QStringLiteral("{"), QStringLiteral("}"),
                            QStringLiteral("Function"), ceFunction, nltNestedRegion}};
    return s;
}

const QStringList kFunction = {
    QStringLiteral("function f() {"),
    QStringLiteral("  // } not code"),
    QStringLiteral("  if (x) {"),
    QStringLiteral("  }"),
    QStringLiteral("}"),
    QStringLiteral("x;"),
};

}  // namespace

TEST(BkFoldScan, CommentBlocksFoldFromFiveLines) {
    struct TCase {
        QStringList lines;
        QString marks;
    };
    const std::vector<TCase> cases = {
        {{"/*", " a", " b", "*/", "x;", "y;"}, "- - - - - -"},
        {{"/*", " a", " b", " c", "*/", "x;"}, "HC - - - EC -"},
        {{"x; /* one line */", "y;"}, "- -"},
    };
    for (const TCase& c : cases) {
        TJobHost h(c.lines);
        h.Folds();
        EXPECT_EQ(h.FoldMarks(), c.marks) << c.lines.join(u'|').toStdString();
        EXPECT_TRUE(h.Calls.contains(QStringLiteral("UpdateFoldData")));
        EXPECT_FALSE(h.State.UpdateFolding);
    }
}

TEST(BkFoldScan, LineCommentBlocksNeedBothSwitches) {
    const QStringList lines = {"// a", "// b", "// c", "// d", "// e", "x;", "y;"};
    for (bool on : {false, true}) {
        TJobHost h(lines);
        auto s = TBkTestHost::CppSyntax();
        s->NodeOpt_FoldLineComments = true;
        h.Syntax = s;
        h.State.FoldComments = on;
        h.Folds();
        EXPECT_EQ(h.FoldMarks(), on ? QStringLiteral("HC - - - EC - -") : QStringLiteral("- - - - - - -"));
    }
}

TEST(BkFoldScan, TokenCountingSkipsBracesOutsideCode) {
    TJobHost h(kFunction);
    h.Syntax = FunctionSyntax();
    h.Folds();
    EXPECT_EQ(h.FoldMarks(), QStringLiteral("H - - - E -"));
    const TAttribute head = h.Attr(0), end = h.Attr(4);
    EXPECT_EQ(head.ceListItem, ceFunction);
    EXPECT_EQ(head.NodeTopIdNr, end.NodeTopIdNr);
    EXPECT_TRUE(end.NodeTopIdNrList.contains(head.NodeTopIdNr));
    EXPECT_EQ(h.Attr(2).TempNodeLevel, 2) << "lines inside get the node's level";
}

TEST(BkFoldScan, RuleMarkersAndAlternatives) {
    auto s = TBkTestHost::CppSyntax();
    s->Nodes = {TBkFoldNode{QStringLiteral("^begin"), {}, QStringLiteral("end|END"), {}, ceFunction, nltRegion}};
    struct TCase {
        QStringList lines;
        QString marks;
    };
    const std::vector<TCase> cases = {
        {{"begin", " x", "END", "y"}, "H - E -"},
        {{"  begin", " x", "end", "y"}, "H - E -"},
        {{"x begin", " x", "END", "y"}, "- - - -"},   // ^: only as the first text of the line
    };
    for (const TCase& c : cases) {
        TJobHost h(c.lines);
        h.Syntax = s;
        h.Folds();
        EXPECT_EQ(h.FoldMarks(), c.marks) << c.lines.join(u'|').toStdString();
    }
}

TEST(BkFoldScan, IndentationFoldsEndBeforeTheDedent) {
    auto s = std::make_shared<TBkSyntax>();
    s->LineCommentA = QStringLiteral("#");
    s->NodeOpt_FoldOnIndention = true;
    TJobHost h({"def f():", "    a = 1", "", "    b = 2", "c = 3", "d"});
    h.Syntax = s;
    h.Folds();
    EXPECT_EQ(h.FoldMarks(), QStringLiteral("H - - E - -"));
}

TEST(BkFoldScan, BraceBlockOnItsOwnLineFoldsFromTheLineAbove) {
    auto s = TBkTestHost::CppSyntax();
    s->NodeOpt_FoldOnIndention = true;
    TJobHost h({"int f()", "{", "  x;", "}", "y;"});
    h.Syntax = s;
    h.Folds();
    EXPECT_EQ(h.FoldMarks(), QStringLiteral("H - - E -"));
}

namespace {

struct TFoldCase {
    QStringList lines;
    QString marks;
};

void ExpectFolds(const std::shared_ptr<TBkSyntax>& syn, const std::vector<TFoldCase>& cases) {
    for (const TFoldCase& c : cases) {
        TJobHost h(c.lines);
        h.Syntax = syn;
        h.Folds();
        EXPECT_EQ(h.FoldMarks(), c.marks) << c.lines.join(u'|').toStdString();
    }
}

}  // namespace

TEST(BkFoldScan, SeveralTokensOnOneLine) {
    auto s = TBkTestHost::CppSyntax();
    s->Nodes = {TBkFoldNode{QStringLiteral("begin"), {}, QStringLiteral("end"), {}, ceFunction, nltRegion}};
    ExpectFolds(s, {
        // an end before the head's own token reopens: the node still closes at the next end
        {{"end else begin", " x", "end", "y"}, "H - E -"},
        // a line that closes the node and opens the next block ends the node
        {{"begin", " x", "end else begin", " y", "end", "z"}, "H - E - - -"},
        // further occurrences on a line count while the node is open
        {{"begin begin end", " x", "end", "y"}, "H - E -"},
        {{"begin x end", "y"}, "HE -"},
        // only code positions count
        {{"begin // end", "end", "y"}, "H E -"},
        {{"begin /* end */ x", " y", "end", "z"}, "H - E -"},
    });
}

TEST(BkFoldScan, EndTokenAtDepthZero) {
    // a nested region that meets its end before any opening makes no fold
    ExpectFolds(FunctionSyntax(), {
        {{"function f()", "}", "x;"}, "- - -"},
        {{"function f()", "{", "}", "x;"}, "H - E -"},
    });
    // a last-occurrence end before the line's last start does not close the node
    auto s = TBkTestHost::CppSyntax();
    s->Nodes = {TBkFoldNode{QStringLiteral("if"), {}, QStringLiteral("\u00A8end"), {}, ceFunction, nltRegionIndent}};
    ExpectFolds(s, {
        {{"if a end if b", " x", "end", "y"}, "H - E -"},
        {{"if a end", " x", "end", "y"}, "HE - - -"},
    });
}

TEST(BkFoldScan, SignatureRuleNeedsItsBlockWithinTheNextLines) {
    auto s = TBkTestHost::CppSyntax();
    s->Nodes = {TBkFoldNode{{}, QStringLiteral("{"), QStringLiteral("}"), {}, ceFunction, nltRegion}};
    ExpectFolds(s, {
        {{"int f()", "{", "  x;", "}", "y;"}, "H - - E -"},
        {{"int f(int a,", "int b)", "{", "  x;", "}", "z;"}, "H - - - E -"},
        // a prototype: the blank line ends the search, the next function folds on its own
        {{"int g();", "", "int h() {", "  x;", "}", "y;"}, "- - H - E -"},
        // the brace at another indent does not open the block
        {{"int f()", "  {", "  }", "y;"}, "- - - -"},
        // more than ten lines away
        {{"int f()", "  x;", "  x;", "  x;", "  x;", "  x;", "  x;", "  x;", "  x;", "  x;", "  x;", "{", "}", "y;"},
         "- - - - - - - - - - - - - -"},
    });
}

TEST(BkFoldScan, NamedIndentationFoldStartsAtItsStartToken) {
    auto s = std::make_shared<TBkSyntax>();
    s->LineCommentA = QStringLiteral("#");
    s->CommentStartA = QStringLiteral("/*");
    s->CommentEndA = QStringLiteral("*/");
    s->NodeOpt_FoldOnIndention = true;
    s->Nodes = {TBkFoldNode{QStringLiteral("@"), QStringLiteral("def"), {}, {}, ceMethod, nltFirst}};
    ExpectFolds(s, {
        {{"@decorator", "def f():", "    a = 1", "    b = 2", "c = 3", "d"}, "- H - E - -"},
        // a comment block on the way is stepped over, even when it holds the token
        {{"@decorator", "/* def", "   def */", "def f():", "    a = 1", "    b = 2", "c", "d"},
         "- - - H - E - -"},
        // the token at another indent does not move the start
        {{"@decorator", "  def f():", "    a = 1", "c", "d"}, "H H E - -"},
    });
}

TEST(BkFoldScan, ClosedFoldIsSteppedOverToTheNextShownLine) {
    const QStringList lines = {"function a() {", " function b() {", " }", "}", "function c() {", " x;", "}", "y;"};
    for (bool closed : {false, true}) {
        TJobHost h(lines);
        h.Syntax = FunctionSyntax();
        if (closed) {
            TAttribute a = h.Attr(0);
            a.SetValue(abNodeClosed, true);
            h.SetAttr(0, a);
            for (int k = 1; k <= 3; ++k) {
                TAttribute b = h.Attr(k);
                b.Enabled = false;
                h.SetAttr(k, b);
            }
        }
        h.Folds();
        EXPECT_EQ(h.FoldMarks().mid(2), closed ? QStringLiteral("- - - H - E -") : QStringLiteral("H E E H - E -"))
            << closed;
    }
}

TEST(BkCurrentFold, FindsTheFoldAroundTheCaretAndReportsOnlyChanges) {
    TJobHost h(kFunction);
    h.Syntax = FunctionSyntax();
    h.Folds();
    h.State.HighlightFoldBlock = true;
    h.Calls.clear();
    h.State.CurY = 2;
    A::CheckCurrentFold(h.T());
    PumpEvents();
    EXPECT_EQ(h.State.CurFoldStart, 0);
    EXPECT_EQ(h.State.CurFoldEnd, 4);
    EXPECT_TRUE(h.Calls.contains(QStringLiteral("InvalidateNodes")));
    EXPECT_TRUE(h.Calls.contains(QStringLiteral("InvalidateAnnotationNodes")));
    EXPECT_TRUE(h.Calls.contains(QStringLiteral("Invalidate")));

    h.Calls.clear();
    h.State.CurY = 3;   // same fold: nothing to repaint
    A::CheckCurrentFold(h.T());
    PumpEvents();
    EXPECT_TRUE(h.Calls.isEmpty());

    h.State.CurY = 5;
    A::CheckCurrentFold(h.T());
    PumpEvents();
    EXPECT_EQ(h.State.CurFoldStart, -1);
    EXPECT_EQ(h.State.CurFoldEnd, -1);
    EXPECT_TRUE(h.Calls.contains(QStringLiteral("InvalidateNodes")));
}

TEST(BkBraces, MatchesAroundTheCaretIgnoringBracketsInStringsAndComments) {
    const QStringList lines = {"f(a, [b]) {", "  x = \")\"; /* } */", "}"};
    struct TCase {
        int x, y;
        QString call;   // empty: no hand-over
    };
    const std::vector<TCase> cases = {
        {1, 0, "UpdateBraceLines(1,0,8,0)"},    // on the opening bracket
        {8, 0, "UpdateBraceLines(1,0,8,0)"},    // on the closing bracket
        {9, 0, "UpdateBraceLines(1,0,8,0)"},    // right after it
        {6, 0, "UpdateBraceLines(5,0,7,0)"},    // inside [b]
        {2, 1, "UpdateBraceLines(10,0,0,2)"},   // across lines, skipping ")" in a string and "}" in a comment
        {0, 0, ""},                             // no pair: nothing changed from the start state
    };
    for (const TCase& c : cases) {
        TJobHost h(lines);
        h.State.CurX = c.x;
        h.State.CurY = c.y;
        h.State.HasCursorMoved = true;
        A::CheckBraces(h.T());
        PumpEvents();
        EXPECT_EQ(h.Calls.join(u','), c.call) << c.x << "," << c.y;
        EXPECT_FALSE(h.State.HasCursorMoved);
    }
}

TEST(BkBraces, RunsOnlyAfterTheCaretMoved) {
    TJobHost h({"(x)"});
    h.State.CurX = 0;
    A::CheckBraces(h.T());
    PumpEvents();
    EXPECT_TRUE(h.Calls.isEmpty());
}

TEST(BkWordInMethod, HighlightsInsideTheMethodAndClearsOnSelection) {
    TJobHost h(kFunction);
    h.Syntax = FunctionSyntax();
    h.State.HasStyles = true;
    h.Folds();
    h.Calls.clear();
    h.State.CurY = 2;
    h.SetIdentifier(QStringLiteral("x"));
    A::CheckWordInMethod(h.T());
    A::CheckWordInMethod(h.T());   // same word: nothing new
    h.State.CanCopy = true;
    A::CheckWordInMethod(h.T());
    PumpEvents();
    EXPECT_EQ(h.Calls, (QStringList{"UpdateMatchingWordsInMethod(x,0,4)", "UpdateMatchingWordsInMethod(,-1,-1)"}));
}

TEST(BkSpelling, ScansOnlyMarkedVisibleLinesAndSkipsHiddenOnes) {
    TJobHost h({"a", "b", "c", "d", "e"});
    h.State.AllowSpellCheck = true;
    h.State.TopLine = 1;
    h.State.LastVisibleLine = 3;
    for (int i : {0, 1, 2, 3}) {
        TAttribute a = h.Attr(i);
        a.SetValue(abSpellCheck, true);
        a.SetValue(abHidden, i == 2);
        h.SetAttr(i, a);
    }
    A::SpellCheckLines(h.T());
    PumpEvents();
    EXPECT_EQ(h.SpellScanCount(0), 0);
    EXPECT_EQ(h.SpellScanCount(1), 1);
    EXPECT_EQ(h.SpellScanCount(2), 0);
    EXPECT_EQ(h.SpellScanCount(3), 1);
    EXPECT_FALSE(h.Attr(1).GetValue(abSpellCheck));
    EXPECT_FALSE(h.Attr(2).GetValue(abSpellCheck)) << "hidden: cleared, not scanned";
    EXPECT_TRUE(h.Attr(0).GetValue(abSpellCheck)) << "above the window";
    EXPECT_TRUE(h.Calls.contains(QStringLiteral("Invalidate")));

    TJobHost one({"a", "b"});
    one.State.AllowSpellCheck = true;
    one.State.LastVisibleLine = 5;
    TAttribute a = one.Attr(1);
    a.SetValue(abSpellCheck, true);
    one.SetAttr(1, a);
    A::SpellCheckLines(one.T());
    PumpEvents();
    EXPECT_EQ(one.Calls, QStringList{"RedrawLine(1)"});
}

TEST(BkTodo, EntriesFromCommentsOnly) {
    QStringList lines(12, QStringLiteral("x;"));
    lines[9] = QStringLiteral("x; // TODO fix this later");
    lines[2] = QStringLiteral("/* NOTE a TODO b */ y;");
    lines[3] = QStringLiteral("// ends with TODO");
    lines[4] = QStringLiteral("s = \"TODO in a string\";");
    lines[5] = QStringLiteral("/* TODO open block");
    TJobHost h(lines);
    h.State.HasStylesThread = true;
    for (int i : {2, 3, 4, 5, 9}) {
        TAttribute a = h.Attr(i);
        a.SetValue(abTodoItem, true);
        a.TodoId = 100 + i;
        h.SetAttr(i, a);
    }
    A::ScanTodoItems(h.T());
    PumpEvents();
    ASSERT_EQ(h.Todo.size(), 3);
    EXPECT_EQ(h.Todo[0].sShort, QStringLiteral("3. NOTE a TODO b "));
    EXPECT_EQ(h.Todo[0].itemType, ceNote);
    EXPECT_EQ(h.Todo[0].idNr, 102);
    EXPECT_EQ(h.Todo[1].sShort, QStringLiteral("6. TODO open block"));
    EXPECT_EQ(h.Todo[2].sShort, QStringLiteral("10. TODO fix this later"));
    EXPECT_EQ(h.Todo[2].sLong, lines[9]);
    EXPECT_EQ(h.Todo[2].itemType, ceTodo);
    EXPECT_FALSE(h.Attr(3).GetValue(abTodoItem)) << "keyword at the line end";
    EXPECT_TRUE(h.Attr(4).GetValue(abTodoItem)) << "not a comment: kept";
}

TEST(BkRescan, StoresEveryLineStateAndRestartsWhenLinesChange) {
    TJobHost h({"/* a", "b */", "c"});
    h.State.UpdateSyntax = true;
    h.State.UpdateFolding = true;
    A::RescanSyntax(h.T());
    bool cached = false;
    EXPECT_TRUE(h.GetLineStyle(0, cached).Properties.GetValue(2));
    EXPECT_TRUE(cached);
    EXPECT_FALSE(h.GetLineStyle(1, cached).Properties.GetValue(2));
    EXPECT_FALSE(h.State.UpdateSyntax);
    EXPECT_FALSE(h.State.UpdateFolding);

    // A line inserted while the rescan runs asks for another rescan.
    struct TGrowing : TJobHost {
        using TJobHost::TJobHost;
        void SetLineStyleFromThread(int i, const TStyle& st) override {
            TJobHost::SetLineStyleFromThread(i, st);
            if (i == 0) InsertLine(0, QStringLiteral("new"));
        }
    } g({"a", "b"});
    A::RescanSyntax(g.T());
    EXPECT_TRUE(g.State.UpdateSyntax);
    EXPECT_TRUE(g.State.UpdateFolding);
}
