// Property effects of the editor control beyond the core accessors: published thread flags, shared fields,
// embedded-language definitions, the completion tint and the initial values other work relies on.
#include "MemoTestSupport.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"

// Each test builds fresh controls, writes a property and checks what else the write reached. In
// the single-control tests that is the state record the background thread reads, a field shared by
// two accessors, the syntax definition slots or the completion colour. The split view tests link
// two controls as master and slave and check which reads and writes the slave sends to the
// master's store, and which settings travel in one direction or both. The last test checks how the
// control chooses between its own undo list and a compare list.
TEST(MemoProperties2, InitialValuesOfThePlainFields)
{
    TQvCustomMemo memo;
    struct Case { const char* name; TColor got, want; };
    // Colours hold red in the lowest byte and blue in the highest, the reverse of the RGB order in
    // the side notes: RGB(0, 200, 255) is written 0xFFC800.
    const Case colours[] = {
        {"NodeColor", memo.NodeColor(), 0xF0A080},
        {"RgnColor", memo.RgnColor(), 0x808080},
        {"TagHighlightColor", memo.TagHighlightColor(), 0xFFC800},        // RGB(0, 200, 255)
        {"ErrorLineColor", memo.ErrorLineColor(), 0x7850DC},              // RGB(220, 80, 120)
        {"WarningLineColor", memo.WarningLineColor(), 0x50B4FA},          // RGB(250, 180, 80)
        {"HighlightFindColor", memo.HighlightFindColor(), 0x0078FF},      // RGB(255, 120, 0)
        {"HighlightWordsColorText", memo.HighlightWordsColorText(), 0x00FFFF},
        {"SyncEditBkColor", memo.SyncEditBkColor(), 0xFFFCE0},
        {"HexGutterTextColor", memo.HexGutterTextColor(), 0x800000},
        {"LineHighlightBorderColor", memo.LineHighlightBorderColor(), 0x1FFFFFFF},   // clNone
    };
    for (const Case& c : colours) EXPECT_EQ(c.got, c.want) << c.name;
    EXPECT_EQ(memo.IgnoreSmallFoldsNr(), 5);
    EXPECT_EQ(memo.HighlightCurrentNodeMin(), 3);
    EXPECT_EQ(memo.ListFontName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(memo.ListFontSize(), 10);
    EXPECT_TRUE(memo.AllowTextDiffEvent());
    EXPECT_TRUE(memo.ShowIndentLinesDotted());
    EXPECT_EQ(memo.CurrentNavigateY(), -1000);
    EXPECT_EQ(memo.SplitMemo(), nullptr);
    EXPECT_EQ(memo.SplitPartner(), nullptr);
    EXPECT_EQ(memo.TextDiffMemo(), nullptr);
}

TEST(MemoProperties2, ThreadFlagsArePublishedOnWrite)
{
    TQvCustomMemo memo;
    // The reference is taken once, so the later expectations read the same record the thread sees,
    // and a setter that changed only the control's own field would fail here.
    TBkEditorState& s = memo.BkState();
    EXPECT_FALSE(s.FoldComments) << "the thread starts with the control's values";
    EXPECT_EQ(s.IgnoreSmallFoldsNr, 5);
    memo.SetKeyIsDown(true);
    memo.SetKeyScroll(3);
    memo.SetIgnoreSmallFolds(true);
    memo.SetIgnoreSmallFoldsNr(9);
    memo.SetOnlyDisplayNamedFolds(true);
    memo.SetFoldComments(true);
    memo.SetShowIndentLines(true);
    memo.SetHighlightCurrentNode(true);
    memo.SetUpdateSyntax(true);
    memo.SetUpdateCheckTagsToHighlight(true);
    // The one flag in this group written as false, so publishing a constant true would not pass.
    memo.SetHasCursorMoved(false);
    EXPECT_TRUE(s.KeyIsDown);
    EXPECT_EQ(s.KeyScroll, 3);
    EXPECT_TRUE(s.IgnoreSmallFolds);
    EXPECT_EQ(s.IgnoreSmallFoldsNr, 9);
    EXPECT_TRUE(s.OnlyDisplayNamedFolds);
    EXPECT_TRUE(s.FoldComments);
    EXPECT_TRUE(s.ShowIndentLines);
    EXPECT_TRUE(s.HighlightCurrentNode);
    EXPECT_TRUE(s.UpdateSyntax);
    EXPECT_TRUE(s.UpdateCheckTagsToHighlight);
    EXPECT_FALSE(s.HasCursorMoved);

    EXPECT_FALSE(s.HasOnCodeExplorerUpdate);
    // Only whether a handler is assigned gets published; the empty body shows that the handler
    // need not do anything. Assigning null has to withdraw the flag again.
    memo.SetOnCodeExplorerUpdate([](QObject*, bool) {});
    EXPECT_TRUE(s.HasOnCodeExplorerUpdate) << "the thread only queues the update for an assigned handler";
    memo.SetOnCodeExplorerUpdate(nullptr);
    EXPECT_FALSE(s.HasOnCodeExplorerUpdate);
}

TEST(MemoProperties2, SharedFieldsAndRawViews)
{
    TQvCustomMemo memo;
    memo.SetForceWordWrap(true);
    EXPECT_TRUE(memo.ForceWrap()) << "ForceWordWrap and ForceWrap are one field";
    // The second round writes through the other name and with the other value, so the sharing is
    // shown in both directions.
    memo.SetForceWrap(false);
    EXPECT_FALSE(memo.ForceWordWrap());

    memo.SetText(QStringLiteral("abc\r\ndef"));
    int cursorEvents = 0;
    // Attached after the text is loaded, so caret events from the load itself cannot be counted.
    memo.OnCursorChange = [&](QObject*) { ++cursorEvents; };
    memo.SetaCurX(2);
    memo.SetaCurY(1);
    EXPECT_EQ(memo.CurX(), 2);
    EXPECT_EQ(memo.CurY(), 1);
    EXPECT_EQ(cursorEvents, 0) << "the raw views bypass the caret accessors";
}

TEST(MemoProperties2, IsHtmlTakesTheInTagColoursOfTheDefinition)
{
    TQvCustomMemo memo;
    memo.SetIsHtml(true);
    EXPECT_EQ(memo.InTagHighlightColor(), 0u) << "no definition: nothing to copy";
    // Not deleted here, because the control owns the definition it is given.
    auto* html = new TQvCustomMemoStyles;
    html->HTMLTagHighlightColor1 = 0x010203;
    html->HTMLTagHighlightColor2 = 0x040506;
    html->HTMLTagHighlightColor3 = 0x070809;
    memo.SetSyntaxStyles(html);
    // Written again although the flag is already true: the first write came before there was a
    // definition to take colours from.
    memo.SetIsHtml(true);
    EXPECT_TRUE(memo.ActiveSyntax().IsHtml()) << "the scanner's switching sees the HTML flag";
    EXPECT_EQ(memo.InTagHighlightColor(), 0x010203u);
    EXPECT_EQ(memo.InTagHighlightColor2(), 0x040506u);
    EXPECT_EQ(memo.InTagHighlightColor3(), 0x070809u);
}

TEST(MemoProperties2, EmbeddedDefinitionsReachTheSlots)
{
    TQvCustomMemo memo;
    auto* html = new TQvCustomMemoStyles;
    auto* php = new TQvCustomMemoStyles;
    auto* css = new TQvCustomMemoStyles;
    // The same object serves as main definition and as the HTML slot, which is why the style at
    // the caret can be compared with html further down.
    memo.SetSyntaxStyles(html);
    memo.SetHtmlStyle(html);
    memo.SetHtmlStylePHP(php);
    memo.SetHtmlStyleCSS(css);
    memo.SetIsHtml(true);
    memo.SetHtmlMultiSyntax(true);
    EXPECT_EQ(memo.HtmlStyle(), html);
    EXPECT_EQ(memo.HtmlStyleOf(scPHP), php);
    EXPECT_EQ(memo.HtmlStyleOf(scCSS), css);
    // A slot that was never filled reads as null and does not fall back to the HTML definition.
    EXPECT_EQ(memo.HtmlStyleOf(scJS), nullptr);
    EXPECT_TRUE(memo.HtmlMultiSyntax());
    EXPECT_EQ(memo.StyleAtCursor(), html) << "plain text of the document: the HTML definition";
}

TEST(MemoProperties2, FuzzySearchTintsTheCompletionList)
{
    TQvCustomMemo memo;
    memo.SetBkColor(0xFFFFFF);
    EXPECT_EQ(memo.CompletionListColor(), 0xFFFFFFu);
    memo.SetFuzzyAutoCompleteSearch(true);
    // White toward RGB(40, 160, 40) by 20/256: 255 - 215 * 20 / 256 = 239, 255 - 95 * 20 / 256 = 248.
    EXPECT_EQ(memo.CompletionListColor(), TColor(239 | 248 << 8 | 239 << 16));
    memo.SetBkColor(0);
    // From black the same step gives 40 * 20 / 256 = 3 and 160 * 20 / 256 = 12 in integer
    // division. The tint follows a background changed after the switch was turned on.
    EXPECT_EQ(memo.CompletionListColor(), TColor(3 | 12 << 8 | 3 << 16));
}

// A split view: the slave works on its master's store and undo list; the master passes settings down.
struct SplitPair {
    // Members are destroyed in reverse order, so the slave goes first while the master it borrows
    // from still exists. The test of a freed master builds its pair by hand to get the opposite
    // order.
    TQvCustomMemo master, slave;
    SplitPair()
    {
        master.SetSplitMemo(&slave);
        slave.SetSplitMemo(&master);
        // Both panes know each other as partners, but this flag alone decides which of them
        // borrows store and undo list; the master is left without it.
        slave.SetSplitSlave(true);
    }
};

TEST(MemoSplitView, TheSlaveWorksOnTheMastersStoreAndUndoList)
{
    SplitPair p;
    EXPECT_TRUE(p.slave.IsSplitSlave());
    EXPECT_EQ(p.slave.SplitPartner(), &p.master);
    // Lines resolves to the store in use, which for a slave is the master's; each control still
    // has a store of its own behind MemoLines.
    EXPECT_EQ(p.slave.Lines(), p.master.Lines());
    EXPECT_NE(p.slave.MemoLines(), p.master.MemoLines()) << "MemoLines is the raw field";
    EXPECT_EQ(p.slave.InternalUndoList(), p.master.InternalUndoList());

    // Written through the slave and read through the master: the two lines must land in the
    // master's store.
    p.slave.SetText(QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(p.master.LineCount(), 2);
    EXPECT_EQ(p.master.LineText(1), QStringLiteral("two"));

    TQvMemoStrings other(nullptr);
    other.Add(QStringLiteral("copied"));
    // Assigning lines follows the same redirection, so the text turns up in the master's raw
    // store.
    p.slave.SetInternalLines(&other);
    EXPECT_EQ(p.master.MemoLines()->GetLineString(0), QStringLiteral("copied"));
    // Two writes went through the slave by now, yet its own store still holds just the one empty
    // line a new control starts with.
    EXPECT_EQ(p.slave.MemoLines()->GetCount(), 1) << "the slave's own store stays as it was";
    EXPECT_TRUE(p.slave.MemoLines()->GetLineString(0).isEmpty());
}

TEST(MemoSplitView, SettingsPassedBetweenThePanes)
{
    SplitPair p;
    p.slave.SetFilePath(QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(p.master.FilePath(), QStringLiteral("/tmp/a.txt")) << "either pane updates the other's path";
    // A different path for the way back, so the slave cannot pass by still holding the one it set
    // itself.
    p.master.SetFilePath(QStringLiteral("/tmp/b.txt"));
    EXPECT_EQ(p.slave.FilePath(), QStringLiteral("/tmp/b.txt"));

    p.master.SetUseBOM(true);
    EXPECT_TRUE(p.slave.UseBOM());
    // The slave already received true from the master; its own false must stay local, which the
    // unchanged master shows.
    p.slave.SetUseBOM(false);
    EXPECT_TRUE(p.master.UseBOM()) << "only the master passes the BOM on";

    p.master.SetColumnMode(true);
    EXPECT_TRUE(p.slave.ColumnMode());
    // Column mode follows the BOM pattern: master to slave, not back.
    p.slave.SetColumnMode(false);
    EXPECT_TRUE(p.master.ColumnMode());
}

TEST(MemoSplitView, AFreedMasterIsForgotten)
{
    // Declared outside the inner block so that it outlives the master, whose destructor runs at
    // the closing brace and has to detach the slave.
    TQvCustomMemo slave;
    {
        TQvCustomMemo master;
        slave.SetSplitMemo(&master);
        master.SetSplitMemo(&slave);
        slave.SetSplitSlave(true);
        // Lets the slave's thread go on, so the master is destroyed with a reader that has to be
        // stopped first.
        slave.SuspendThread(false);   // its thread reads the master's store
        master.SetText(QStringLiteral("x\r\ny\r\nz"));
        EXPECT_EQ(slave.LineCount(), 3);
    }
    EXPECT_EQ(slave.BkThread(), nullptr) << "stopped before the master's store went";
    EXPECT_EQ(slave.SplitMemo(), nullptr);
    // With the link gone the slave falls back to its own store, which has one line and not the
    // master's three.
    EXPECT_EQ(slave.Lines(), slave.MemoLines());
    EXPECT_EQ(slave.LineCount(), 1);
}

TEST(MemoCompareMode, TheCompareUndoListServesWhileCompareModeIsOn)
{
    TQvCustomMemo memo, other;
    // Destroyed before the memo, as the later local; the null assignment at the end detaches it
    // while both still exist.
    TQvUndoList diffList;
    memo.SetTextDiffMemo(&other);
    EXPECT_EQ(memo.TextDiffMemo(), &other);
    memo.SetDiffModeUndoList(&diffList);
    EXPECT_EQ(memo.InternalUndoList(), memo.UndoList()) << "compare mode is off";
    // The list was already assigned but unused until now: the compare list serves only with both
    // the mode on and a list present, and the next steps remove the list while the mode stays on.
    memo.SetTextDiffModeField(true);
    EXPECT_EQ(memo.InternalUndoList(), &diffList);
    memo.SetDiffModeUndoList(nullptr);
    EXPECT_EQ(memo.InternalUndoList(), memo.UndoList()) << "no compare list: the own list";
}
