// Property writes of the editor control and their effects: clamps, derived flags and DPI scaling.
#include "MemoTestSupport.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/analysis/bkthread.h"
#include "platform/AnsiCodePage.h"
#include "platform/CodePages.h"

// Writes one property at a time and checks the value that comes back, which may be clamped,
// scaled, refused or derived from another property, along with the side effects. Tests on the
// recording control clear its repaint list right before the step of interest, so the count covers
// that step alone. Others look at the thread's state record or the thread's counters to see that a
// write was passed on. Several tests build on the state left by their earlier lines, so the order
// of the calls inside a test matters.
TEST(MemoProperties, DefaultEncodingMapsAutomaticDetectionToTheAnsiCodePage)
{
    TQvCustomMemo memo;
    // Plain text reads as UTF-8 on a UTF-8 desktop unless the user chose a code page of their own.
    struct Case { int in, out; bool utf8Desktop, plainUtf8; };
    // Read from the system, because the expected page differs between machines.
    const int ansi = AnsiCodePage::SystemAnsiCodePage();
    // The 65001 case shows that an explicit choice turns the plain-text rule off even when the
    // chosen page is UTF-8 itself. The last two cases show that without a UTF-8 desktop the answer
    // is false for a chosen page and for automatic detection.
    for (Case c : {Case{0, ansi, true, true}, {50001, ansi, true, true}, {65001, 65001, true, false},
                   {1251, 1251, true, false}, {0, ansi, false, false}, {1251, 1251, false, false}}) {
        SetUtf8LocaleOverride(c.utf8Desktop ? 1 : 0);
        memo.SetDefaultEncoding(c.in);
        EXPECT_EQ(memo.DefaultEncoding(), c.out) << c.in;
        EXPECT_EQ(memo.PlainTextIsUtf8(), c.plainUtf8) << c.in << " " << c.utf8Desktop;
    }
    // The override lives outside the memo, so leaving 0 or 1 in place would carry over into later
    // tests.
    SetUtf8LocaleOverride(-1);
}

TEST(MemoProperties, ClampsAndIgnoredValues)
{
    TRecordingMemo memo;
    memo.SetLineNumberStart(5);
    // The first write of 5 may repaint; clearing here leaves the list to the two writes that must
    // be ignored.
    memo.Repaints.clear();
    memo.SetLineNumberStart(-1);
    memo.SetLineNumberStart(5);
    EXPECT_EQ(memo.LineNumberStart(), 5);
    EXPECT_TRUE(memo.Repaints.isEmpty()) << "a negative or unchanged start repaints nothing";
    // Limits work in both directions: this one is an upper bound, while the undo size of 3 below
    // is raised to its minimum of 10.
    memo.SetForcewrapLength(20000);
    EXPECT_EQ(memo.ForcewrapLength(), 16384);
    memo.SetUndoSize(3);
    EXPECT_EQ(memo.UndoSize(), 10);
    // A new control has a single line, so 50 is pulled back to 0.
    memo.SetTopLine(50);
    EXPECT_EQ(memo.TopLine(), 0) << "the top line stays inside the text";
    // Space and tab are added to whatever set is given, an empty one included.
    memo.SetSelectDelimiters(QStringLiteral("abc"));
    EXPECT_EQ(memo.SelectDelimiters(), QStringLiteral("abc \t"));
    memo.SetSelectDelimitersAlt(QString());
    EXPECT_EQ(memo.SelectDelimitersAlt(), QStringLiteral(" \t"));
}

TEST(MemoProperties, CaretWidthAndCharacterSpacingScaleWithTheScreen)
{
    TQvCustomMemo memo;
    struct Case { int dpi, in, caret, space; };
    // Caret: value * round(15 * dpi / 96) / 15 rounded up; spacing: value * dpi / 96, halves to even.
    for (Case c : {Case{96, 2, 2, 2}, {144, 2, 3, 3}, {144, 3, 5, 4}, {120, 1, 2, 1}, {192, 5, 10, 10}}) {
        memo.SetCurrentDPI(c.dpi);
        memo.SetCaretWidth(c.in);
        memo.SetCharSpaceEx(c.in);
        EXPECT_EQ(memo.CaretWidth(), c.caret) << c.dpi << "/" << c.in;
        EXPECT_EQ(memo.CharSpaceEx(), c.space) << c.dpi << "/" << c.in;
        // The value as written is kept beside the scaled one.
        EXPECT_EQ(memo.CharSpaceExTemp(), c.in);
    }
    // The screen is still at 192 dpi from the last case, and the -1 is not scaled.
    memo.SetCaretWidth(0);
    EXPECT_EQ(memo.CaretWidth(), -1) << "0 asks for the default width";
}

TEST(MemoProperties, WrapSwitchesExcludeEachOther)
{
    TQvCustomMemo memo;
    // Neither margin is on yet, so the write is dropped and not remembered for later.
    memo.SetHardWrapAtRightMargin(true);
    EXPECT_FALSE(memo.HardWrapAtRightMargin()) << "needs one of the two wrap margins";
    memo.SetWrapAtColumn(true);
    memo.SetHardWrapAtRightMargin(true);
    EXPECT_TRUE(memo.HardWrapAtRightMargin());
    memo.SetWrapAtRightMargin(true);
    EXPECT_FALSE(memo.WrapAtColumn());
    memo.SetWrapAtColumn(true);
    EXPECT_FALSE(memo.WrapAtRightMargin());
    // The column margin is still on here, so binary mode is the only remaining ground for refusing
    // the hard wrap. The switch is turned off first, because an earlier true would otherwise hide
    // the refusal.
    memo.SetBinaryModeField(true);
    memo.SetHardWrapAtRightMargin(false);
    memo.SetHardWrapAtRightMargin(true);
    EXPECT_FALSE(memo.HardWrapAtRightMargin()) << "never in binary mode";
}

TEST(MemoProperties, DerivedHighlightFlags)
{
    TRecordingMemo memo;
    memo.SetSmartHighlight(true);
    memo.SetSyncEdit(true);
    EXPECT_FALSE(memo.SmartHighlight()) << "parked while synchronised editing runs";
    memo.SetSyncEdit(false);
    EXPECT_TRUE(memo.SmartHighlight());
    // The second round starts from false: ending synchronised editing must bring back the earlier
    // value and not simply switch highlighting on.
    memo.SetSmartHighlight(false);
    memo.SetSyncEdit(true);
    memo.SetSyncEdit(false);
    EXPECT_FALSE(memo.SmartHighlight());

    memo.Repaints.clear();
    // Allowing clicks turns on URL recognition as well, but quietly; writing the recognition flag
    // itself repaints once.
    memo.SetAllowURLClick(true);
    EXPECT_TRUE(memo.UrlAware());
    EXPECT_TRUE(memo.Repaints.isEmpty()) << "no repaint";
    memo.SetUrlAware(false);
    EXPECT_EQ(memo.Repaints.size(), 1);

    // Gives both braces real positions first, so the reset to -1 and length 0 can be seen.
    memo.UpdateBraceLines(1, 2, 3, 4);
    memo.SetHighlightBraces(false);
    EXPECT_EQ(memo.LeftBrace().x, -1);
    EXPECT_EQ(memo.RightBrace().Y, -1);
    EXPECT_EQ(memo.RightBrace().len, 0);

    memo.SetMultiEditMode(true);
    EXPECT_FALSE(memo.MultiEditMode()) << "only while allowed";
    bool changed = false;
    memo.OnSelectionChange = [&](QObject*, bool c) { changed = c; };
    memo.SetAllowMultiEditMode(true);
    memo.SetMultiEditMode(true);
    EXPECT_TRUE(memo.MultiEditMode());
    EXPECT_TRUE(changed);
    // The handler has to run again for this repeat, now with false: the variable still holds true
    // from the first switch and nothing else resets it.
    memo.SetMultiEditMode(true);
    EXPECT_FALSE(changed);

    memo.Repaints.clear();
    memo.SetBkColor(0x00FF00);
    memo.SetBkColor(0x00FF00);
    EXPECT_EQ(memo.BackgroundColor(), 0x00FF00u);
    EXPECT_EQ(memo.Repaints.size(), 1) << "only a changed background repaints";
}

TEST(MemoProperties, SyntaxDefinitionIsKeptWhileClosing)
{
    TQvCustomMemo memo;
    auto* json = new TQvCustomMemoStyles;   // the control owns what it is given
    // Held by a unique_ptr because the closing control must refuse it and so never becomes its
    // owner; if it were accepted, two owners would free it.
    auto other = std::make_unique<TQvCustomMemoStyles>();
    json->SyntaxName = QStringLiteral("JSON");
    memo.SetSyntaxStyles(json);
    EXPECT_TRUE(memo.IsJSON());
    EXPECT_TRUE(memo.BkState().IsJSON.load());
    EXPECT_EQ(memo.ActiveSyntax().SyntaxStyles(), json);
    // Puts the control into its closing state and ends the thread, which is why the thread pointer
    // is null below.
    memo.StopTimersAndThreads(true);
    memo.SetSyntaxStyles(other.get());
    EXPECT_EQ(memo.SyntaxStyles(), json);
    EXPECT_EQ(memo.ActiveSyntax().SyntaxStyles(), json);
    EXPECT_EQ(memo.BkThread(), nullptr);
}

TEST(MemoProperties, RegionNodesFollowsTheDefinition)
{
    TQvCustomMemo memo;
    auto* plain = new TQvCustomMemoStyles;
    memo.SetSyntaxStyles(plain);
    memo.SetRegionNodes(true);
    EXPECT_FALSE(memo.RegionNodes()) << "a definition without folds";
    // Changed directly on the definition, with no call on the control, so the getter must work the
    // answer out from the definition when read. The earlier request for true was kept even though
    // it read as false.
    plain->NodeOpt_FoldOnIndention = true;
    EXPECT_TRUE(memo.RegionNodes());
    EXPECT_TRUE(memo.BkState().RegionNodes.load());
}

TEST(MemoProperties, RequestFlagsResetTheThreadCounters)
{
    TQvCustomMemo memo;
    TBackgroundThread* t = memo.BkThread();
    // Stops the test here on a null thread, since the next lines write through the pointer.
    ASSERT_NE(t, nullptr);
    // Any value other than 0 would do; it makes the resets visible.
    t->FoldCounter = 7;
    t->CodeCounter = 7;
    t->TodoCounter = 7;
    t->TagCounter = 7;
    memo.SetUpdateFolding(true);
    memo.SetUpdateCodeExplorer(true);
    memo.SetUpdateCodeExplorerTags(true);
    EXPECT_EQ(t->FoldCounter.load(), 0);
    EXPECT_EQ(t->CodeCounter.load(), 0);
    EXPECT_EQ(t->TodoCounter.load(), 0);
    EXPECT_EQ(t->TagCounter.load(), 0);
    EXPECT_TRUE(memo.BkState().UpdateFolding.load());
}

TEST(MemoProperties, FontWritesRemeasureTheCells)
{
    TQvCustomMemo memo;
    QFont f = TestFont();
    memo.SetFont(f);
    // A copy, kept for comparing with the cells after the font has changed twice.
    const TCellSize small = memo.CellSizeRec();
    EXPECT_TRUE(memo.MonospacedFont());
    EXPECT_FALSE(memo.UseAltFont());
    QFont big = f;
    big.setPixelSize(26);
    memo.SetAltFont(big);
    EXPECT_TRUE(memo.UseAltFont());
    EXPECT_GT(memo.CellSizeRec().W, small.W);
    EXPECT_GT(memo.CellSizeRec().H, small.H);
    // Writing the main font is enough to return to the first measurement exactly; the test does
    // not switch the alternative font off itself.
    memo.SetFont(f);
    EXPECT_EQ(memo.CellSizeRec(), small);
}

TEST(MemoProperties, TextReplacesTheLinesAndKeepsOne)
{
    TQvCustomMemo memo;
    int changes = 0;
    memo.OnChange = [&](QObject*) { ++changes; };
    // Mixed breaks on purpose: both kinds split lines, and the two getters then join all of them
    // with their own single kind.
    memo.SetText(QStringLiteral("a\r\nb\nc"));
    EXPECT_EQ(memo.LineCount(), 3);
    EXPECT_EQ(memo.MemoText(), QStringLiteral("a\r\nb\r\nc"));
    EXPECT_EQ(memo.MemoTextLF(), QStringLiteral("a\nb\nc"));
    EXPECT_GE(changes, 1);
    // Empty text leaves one empty line, not zero, so code that reads the first line always finds
    // one.
    memo.SetMemoText(QString());
    EXPECT_EQ(memo.LineCount(), 1);
    EXPECT_TRUE(memo.HaltBkThread()) << "a halted thread stays halted";
    memo.SetFilePath(QStringLiteral("/tmp/x.txt"));
    EXPECT_EQ(memo.MemoLines()->FileName(), QStringLiteral("/tmp/x.txt"));
}
