// The end-of-line state cache: rescans start at the nearest valid state and edits drop the states below them.
#include "ScannerTestHost.h"

#include <gtest/gtest.h>

namespace {

QStringList CppLines(int n)
{
    QStringList l;
    for (int k = 0; k < n; ++k) l << QStringLiteral("int v%1 = %1; /* c").arg(k) << QStringLiteral("*/");
    return l.mid(0, n);
}

TEST(ScannerCache, StartOfDocumentAndFirstLine)
{
    ScannerFixture f;
    f.Load("cpp.syx", "C++");
    f.SetText({"/* open", "x"});
    TStyle st;
    // Both fields hold junk first, so the checks prove that asking for line -1, the place before
    // the document, resets the style without a scan.
    st.Properties.BracketId = 3;
    st.Properties.Brace1Level = 7;
    f.sc.GetUpStyle(st, -1, true);
    EXPECT_EQ(st.Properties.BracketId, -1);
    EXPECT_EQ(st.Properties.Brace1Level, 0);
    EXPECT_TRUE(f.scanned.empty());
    f.sc.GetUpStyle(st, 0, true);
    EXPECT_TRUE(st.Properties.GetValue(spInComment));
    EXPECT_EQ(f.scanned, std::vector<int>{0});
    bool cached = false;
    EXPECT_TRUE(f.sc.GetLineStyle(0, cached).Properties.GetValue(spInComment));
    EXPECT_TRUE(cached);
}

TEST(ScannerCache, RescansOnlyFromTheNearestValidState)
{
    ScannerFixture f;
    f.Load("cpp.syx", "C++");
    f.SetText(CppLines(20));
    TStyle st;
    f.sc.GetUpStyle(st, 10, true);
    f.scanned.clear();
    f.sc.GetUpStyle(st, 15, true);
    EXPECT_EQ(f.scanned, (std::vector<int>{11, 12, 13, 14, 15}));
    for (int k = 11; k <= 15; ++k) {
        bool cached = false;
        f.sc.GetLineStyle(k, cached);
        EXPECT_TRUE(cached) << k;
    }
    f.scanned.clear();
    f.sc.GetUpStyle(st, 15, true);  // everything valid: no scan at all
    EXPECT_TRUE(f.scanned.empty());

    f.sc.ClearLineStylesFrom(12);
    f.scanned.clear();
    TStyle again;
    f.sc.GetUpStyle(again, 15, true);
    EXPECT_EQ(f.scanned, (std::vector<int>{12, 13, 14, 15}));
    EXPECT_EQ(again, st);
}

TEST(ScannerCache, ClearLineStylesFromBounds)
{
    ScannerFixture f;
    f.Load("cpp.syx", "C++");
    f.SetText(CppLines(6));
    TStyle st;
    f.sc.GetUpStyle(st, 5, true);
    auto cachedCount = [&] {
        int c = 0;
        for (int k = 0; k < 6; ++k) {
            bool cached = false;
            f.sc.GetLineStyle(k, cached);
            c += cached;
        }
        return c;
    };
    f.sc.ClearLineStylesFrom(6);
    EXPECT_EQ(cachedCount(), 6);
    f.sc.ClearLineStylesFrom(4);
    EXPECT_EQ(cachedCount(), 4);
    f.sc.ClearLineStylesFrom(-3);
    EXPECT_EQ(cachedCount(), 0);
}

TEST(ScannerCache, LongUncachedStretchStartsAtABlankLine)
{
    ScannerFixture f;
    f.Load("cpp.syx", "C++");
    QStringList text;
    for (int k = 0; k < 300; ++k) text << (k == 150 || k == 60 ? QString() : QStringLiteral("int a%1;").arg(k));
    f.SetText(text);
    TStyle st;
    f.sc.GetUpStyle(st, 299, true);
    ASSERT_FALSE(f.scanned.empty());
    EXPECT_EQ(f.scanned.front(), 150);  // the first blank line met after more than 100 steps up
    EXPECT_EQ(f.scanned.back(), 299);
}

TEST(ScannerCache, UpdateFlagStoresOverValidStates)
{
    ScannerFixture f;
    f.Load("cpp.syx", "C++");
    f.SetText({"int a;", "int b;"});
    TStyle st;
    f.sc.GetUpStyle(st, 1, true);
    TStyle marked = f.sc.GetLineStyle(0, *std::make_unique<bool>().get());
    marked.Properties.Brace3Level = 42;
    f.sc.SetLineStyle(0, marked);
    f.sc.ClearLineStylesFrom(1);
    f.host.FUpdate = true;
    f.sc.GetUpStyle(st, 1, true);
    EXPECT_EQ(st.Properties.Brace3Level, 42);  // line 1 started from line 0's stored state
}

TEST(ScannerCache, ScanStyleAtReportsTheEmbeddedLanguage)
{
    ScannerFixture f;
    f.Load("html.syx", "HTML", true);
    f.SetText({"<p>text</p>", "<div style=\"color:red\"><?php echo 1; ?></div>"});
    TStyle st;
    // ScanStyleAt takes line then column, GetStyleAt column then line. Column 30 lies in "echo",
    // since the PHP tag starts at column 23.
    EXPECT_EQ(f.sc.ScanStyleAt(1, 30, st), scPHP);
    EXPECT_EQ(f.sc.GetStyleAt(30, 1, st), f.syn.Slot(scPHP));
    EXPECT_EQ(f.sc.ScanStyleAt(0, 5, st), scHtml);
    EXPECT_EQ(f.sc.GetStyleAt(5, 0, st), f.syn.HtmlStyle());
    f.host.FindInlineStyleAttr = [](int x, int y) { return y == 1 && x > 12 && x < 22; };
    EXPECT_EQ(f.sc.ScanStyleAt(1, 15, st), scCSS);
}

TEST(ScannerCache, TemporaryFoldMarksPromoteWithoutTouchingCollapse)
{
    ScannerFixture f;
    f.Load("cpp.syx", "C++");
    f.SetText({"a {", "}"});
    TAttribute* a = f.lines.GetLineAttribute(0);
    a->SetNodeClosed(true);
    a->SetTempNodeHead(true);
    a->SetTempNodeBegin(true);
    a->TempNodeLevel = 2;
    a->TempNodeTopIdNrList = {4, 5};
    f.sc.CopyTempToLineAttribute(0);
    // The attribute is fetched again after each scanner call, so the checks read what the store
    // holds at that point.
    a = f.lines.GetLineAttribute(0);
    EXPECT_TRUE(a->NodeHead());
    EXPECT_TRUE(a->NodeBegin());
    EXPECT_TRUE(a->NodeClosed());
    EXPECT_EQ(a->NodeLevel, 2);
    EXPECT_EQ(a->NodeTopIdNrList, (QList<int>{4, 5}));
    f.sc.ClearTempLineAttributes(-1, -1);
    a = f.lines.GetLineAttribute(0);
    EXPECT_FALSE(a->TempNodeHead());
    EXPECT_EQ(a->TempNodeLevel, -1);
    EXPECT_TRUE(a->TempNodeTopIdNrList.isEmpty());
    int expanded = -1;
    // Starting from -1, the variable shows both that clearing a collapsed line calls the hook and
    // which line it passes.
    f.host.SetNodeCollapsed = [&](int line) { expanded = line; };
    f.sc.ClearLineAttribute(0, true);
    EXPECT_EQ(expanded, 0);
    a = f.lines.GetLineAttribute(0);
    EXPECT_FALSE(a->NodeHead());
    EXPECT_FALSE(a->NodeClosed());
    EXPECT_EQ(a->NodeLevel, -1);
}

}  // namespace
