// The marking commands of the full editor on a real control: going to a numbered bookmark restores the line's
// screen row, an unused one moves nothing and still records, a bad index raises; next and previous mark wrap once;
// a line mark replaces a numbered bookmark; duplicated lines are marked; the highlight lists' add and remove rules;
// selection folds added only where none is and removed only from inside; the fold-marker strip's repaint areas.
#include "tests/QvMemoControl/control/MemoCommandSupport.h"

#include "platform/Exception.h"

namespace MemoMarkCmds_test {

class TMarkMemo : public TQvMemo {
public:
    TMarkMemo()
    {
        SetFont(TestFont());
        resize(400, 300);
        SetHasLoaded(true);
        SetMacroHolder(&Recorder);
        SetRecordMacro(true);
    }
    void RequestRepaint(const QRect& r) override { Repaints << (r.isNull() ? rect() : r); }
    void Put(const QStringList& lines) { SetText(lines.join(QStringLiteral("\r\n"))); }
    bool Linemark(int row) const { return Lines()->RowFlag(row, abLinemark); }
    QList<int> MarkedRows() const
    {
        QList<int> r;
        for (int i = 0; i < LineCount(); ++i)
            if (Linemark(i) || GetBookmark(i) >= 0) r << i;
        return r;
    }
    bool Flag(int row, int bit) const { return Lines()->RowFlag(row, bit); }
    int RowHeight() const { return FCellSize.H; }
    int SelId(int row) const { return Lines()->RowFoldFields(row).SelNodeTopIdNr; }
    const TQvMemoStrings* Lines() const { return MemoLines(); }
    TStepRecorder Recorder;
    QList<QRect> Repaints;
};

}  // namespace MemoMarkCmds_test

using namespace MemoMarkCmds_test;

TEST(MemoMarkCmds, GotoBookmarkRestoresTheScreenRowAndRecordsEvenWhenUnused)
{
    TMarkMemo m;
    m.Put(Numbered(200));
    ASSERT_GT(m.VisibleRowMax(), 6);
    m.SetTopLine(5);
    m.SetBookmark(10, 3);   // line 10 shown on screen row 5
    m.SetTopLine(120);
    m.SetTextCursor(2, 130, true);
    m.GotoBookmark(3);
    EXPECT_EQ(m.TopLine(), 5);
    EXPECT_EQ(m.CurY(), 10);
    EXPECT_EQ(m.CurX(), 0);

    m.SetTextCursor(3, 12, true);
    m.Recorder.Steps.clear();
    m.GotoBookmark(4);   // not in use
    EXPECT_EQ(m.TopLine(), 5);
    EXPECT_EQ(m.CurY(), 12);
    EXPECT_EQ(m.CurX(), 3);
    ASSERT_EQ(m.Recorder.Steps.size(), 1u);
    EXPECT_EQ(m.Recorder.Steps[0].cmd, cmdGotoNumberedBookmark);
    EXPECT_EQ(m.Recorder.Steps[0].count, 4);

    for (int bad : {-1, 10}) {
        try {
            m.GotoBookmark(bad);
            ADD_FAILURE() << "no error for index " << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Invalid bookmark index");
        }
    }
}

TEST(MemoMarkCmds, GotoBookmarkOpensTheClosedFoldHoldingIt)
{
    TMarkMemo m;
    m.Put(Numbered(20));
    m.SetBookmark(6, 1);
    m.SelNodesAdd(4, 9);
    m.ToggleNode(4, false, false);
    ASSERT_TRUE(m.IsLineHidden(6));
    m.GotoBookmark(1);
    EXPECT_FALSE(m.IsLineHidden(6));
    EXPECT_EQ(m.CurY(), 6);
}

TEST(MemoMarkCmds, NextAndPreviousMarkWrapOnce)
{
    TMarkMemo m;
    m.Put(Numbered(12));
    m.SetBookmark(3, 1);
    m.SetTextCursor(0, 8, true);
    m.SetLinemark();   // line 8
    struct Case {
        int from;
        bool down;
        int to;
    };
    for (const Case& c : {Case{0, true, 3}, Case{3, true, 8}, Case{8, true, 3}, Case{11, true, 3},
                          Case{8, false, 3}, Case{3, false, 8}, Case{0, false, 8}, Case{5, false, 3}}) {
        m.SetTextCursor(1, c.from, true);
        m.Recorder.Steps.clear();
        c.down ? m.NextBookmark() : m.PreviousBookmark();
        EXPECT_EQ(m.CurY(), c.to) << "from " << c.from << (c.down ? " down" : " up");
        EXPECT_EQ(m.CurX(), 0);
        ASSERT_EQ(m.Recorder.Steps.size(), 1u);
        EXPECT_EQ(m.Recorder.Steps[0].cmd, c.down ? cmdGotoNextBookmark : cmdGotoPrevBookmark);
    }
    // Nothing marked: the caret stays, the step is recorded.
    m.acnClearBookmarks();
    EXPECT_TRUE(m.MarkedRows().isEmpty());
    EXPECT_FALSE(m.GetBookmarkListValue(1));
    m.SetTextCursor(2, 5, true);
    m.Recorder.Steps.clear();
    m.NextBookmark();
    EXPECT_EQ(m.CurY(), 5);
    EXPECT_EQ(m.CurX(), 2);
    EXPECT_EQ(m.Recorder.Steps.size(), 1u);
}

TEST(MemoMarkCmds, LinemarkReplacesANumberedBookmarkAndTogglesOff)
{
    TMarkMemo m;
    m.Put(Numbered(5));
    m.SetBookmark(2, 2);
    m.SetTextCursor(3, 2, true);
    m.SetLinemark();
    EXPECT_EQ(m.GetBookmark(2), -1);
    EXPECT_FALSE(m.GetBookmarkListValue(2));
    EXPECT_TRUE(m.Linemark(2));
    m.SetLinemark();
    EXPECT_FALSE(m.Linemark(2));
    EXPECT_TRUE(m.MarkedRows().isEmpty());
}

TEST(MemoMarkCmds, DuplicatedLinesAreMarked)
{
    struct Case {
        QStringList lines;
        int selFrom, selTo;   // -1: no selection
        QList<int> marked;
    };
    const std::vector<Case> cases = {
        {{"a", "b", "a", "c", "b"}, -1, -1, {0, 1, 2, 4}},
        {{"", "x", "", "x ", "x"}, -1, -1, {1, 4}},   // empty lines never repeat, the text must be exact
        {{"a", "b", "a", "c", "b", "c"}, 2, 5, {3, 5}},   // only the selected lines
        {{"a", "b", "a"}, 1, 1, {0, 2}},   // a selection on one line: the whole document
    };
    for (const Case& c : cases) {
        TMarkMemo m;
        m.Put(c.lines);
        if (c.selFrom >= 0) m.SetSelection2(0, c.selFrom, c.selFrom == c.selTo ? 1 : 0, c.selTo, true, false);
        m.acnBookmarkDuplicatedLines();
        EXPECT_EQ(m.MarkedRows(), c.marked) << c.lines.join(u',').toStdString();
    }
    TMarkMemo ro;
    ro.Put({"a", "a"});
    ro.SetReadOnly(true);
    ro.acnBookmarkDuplicatedLines();
    EXPECT_TRUE(ro.MarkedRows().isEmpty()) << "a read-only document is not marked";
}

TEST(MemoMarkCmds, HighlightListsAddAndRemove)
{
    TMarkMemo m;
    m.Put({"foo bar baz", "next line"});
    // A word highlight widens a part of a word to the whole word and selects it.
    m.SetSelection2(1, 0, 2, 0, true, false);
    m.acnHighlightText(false);
    EXPECT_EQ(m.HighlightWords(), QStringList{"foo"});
    EXPECT_TRUE(m.HighlightWholeWords());
    EXPECT_EQ(m.Selection(), "foo");
    EXPECT_EQ(m.CurX(), 3);
    // Instant entries are not widened and end with 127; the token at the caret without a selection.
    m.SetSelection2(5, 0, 6, 0, true, false);
    m.acnHighlightText(true);
    m.SetTextCursor(9, 0, true);
    m.acnHighlightText(false);
    EXPECT_EQ(m.HighlightWords(), (QStringList{"foo", QStringLiteral("a") + QChar(127), "baz"}));
    // Removing a listed word takes it alone; a word not in the list clears the list.
    m.SetTextCursor(1, 0, true);
    m.acnUnHighlightText();
    EXPECT_EQ(m.HighlightWords().size(), 2);
    m.SetTextCursor(1, 1, true);
    m.acnUnHighlightText();
    EXPECT_TRUE(m.HighlightWords().isEmpty());

    m.SetSelection2(2, 0, 5, 0, true, false);
    m.acnHighlightSelection(false);
    m.acnHighlightSelection(true);
    m.acnHighlightSelection(false);   // listed once
    EXPECT_EQ(m.HighlightSelections(), (QStringList{"o b", QStringLiteral("o b") + QChar(127)}));
    m.acnUnHighlightSelection();
    EXPECT_EQ(m.HighlightSelections(), (QStringList{QStringLiteral("o b") + QChar(127)}));
    m.SetSelection2(0, 0, 3, 1, true, false);   // over two lines: no text, the list is cleared
    m.acnUnHighlightSelection();
    EXPECT_TRUE(m.HighlightSelections().isEmpty());

    m.acnHighlightSelection(false);
    m.SetSelection2(0, 1, 4, 1, true, false);
    m.acnHighlightText(false);
    m.AddHighlightFindToList("line", false, false, false);
    m.acnUnhighlightAll();
    EXPECT_TRUE(m.HighlightWords().isEmpty());
    EXPECT_TRUE(m.HighlightSelections().isEmpty());
    EXPECT_TRUE(m.HighlightFinds().isEmpty());
}

TEST(MemoMarkCmds, SelectionFoldsAddedWhereNoneIsAndRemovedFromInside)
{
    TMarkMemo m;
    m.Put(Numbered(12));
    m.SetSelection2(2, 2, 1, 5, true, false);
    m.acnAddSelectionFold();
    EXPECT_TRUE(m.Flag(2, abSelNodeHead));
    EXPECT_TRUE(m.Flag(5, abSelNodeEnd));
    EXPECT_GT(m.SelId(2), 0);
    EXPECT_EQ(m.SelId(2), m.SelId(5));
    EXPECT_TRUE(m.HaveSelNodes());
    EXPECT_TRUE(m.Flag(2, abSelNodeClosed)) << "the new fold is closed";
    EXPECT_TRUE(m.IsLineHidden(4));
    EXPECT_EQ(m.CurY(), 2);
    EXPECT_EQ(m.CurX(), 0);

    // Over lines that hold one already: nothing new, but the caret moves and the fold at the first line toggles.
    m.SetSelection2(0, 2, 3, 7, true, false);
    m.acnAddSelectionFold();
    EXPECT_FALSE(m.Flag(7, abSelNodeEnd));
    EXPECT_FALSE(m.Flag(2, abSelNodeClosed));
    EXPECT_FALSE(m.IsLineHidden(4));
    EXPECT_EQ(m.CurY(), 2);

    const int id = m.SelId(2);
    m.SetTextCursor(0, 7, true);   // below the fold
    m.acnRemoveSelectionFold();
    EXPECT_TRUE(m.Flag(2, abSelNodeHead));
    EXPECT_EQ(m.SelId(5), id);
    m.SetTextCursor(0, 4, true);
    m.acnRemoveSelectionFold();
    EXPECT_FALSE(m.Flag(2, abSelNodeHead));
    EXPECT_FALSE(m.Flag(5, abSelNodeEnd));
    EXPECT_EQ(m.SelId(2), -1);
    EXPECT_EQ(m.SelId(5), -1);

    // A second fold draws its own id.
    m.SelNodesAdd(1, 3);
    m.SelNodesAdd(6, 9);
    EXPECT_NE(m.SelId(1), m.SelId(6));
    m.SelNodesAdd(8, 8);
    EXPECT_FALSE(m.Flag(8, abSelNodeHead)) << "a fold needs two lines";
}

TEST(MemoMarkCmds, FoldStartsFoundDownAndUp)
{
    TMarkMemo m;
    m.Put(Numbered(12));
    m.SuspendThread(true);   // the marks are set by hand, no fold pass may replace them
    m.SelNodesAdd(1, 2);   // selection folds are no fold starts for these commands
    TQvMemoStrings& st = *m.MemoLines();
    st.SetRowFlag(3, abNodeHead, true);
    st.SetRowFlag(5, abNodeHead, true);
    st.SetRowFlag(5, abNodeEnd, true);   // opens and closes on one line
    st.SetRowFlag(7, abRgn_Begin, true);
    st.SetRowFlag(9, abNodeEnd, true);
    struct Case {
        int from;
        bool down;
        int to;
    };
    for (const Case& c : {Case{0, true, 3}, Case{3, true, 7}, Case{7, true, 7}, Case{11, false, 7},
                          Case{7, false, 3}, Case{3, false, 3}}) {
        m.SetTextCursor(0, c.from, true);
        c.down ? m.acnFindNextNode() : m.acnFindPreviousNode();
        EXPECT_EQ(m.CurY(), c.to) << "from " << c.from << (c.down ? " down" : " up");
    }
}

TEST(MemoMarkCmds, FoldMarkerStripRepaintAreas)
{
    TMarkMemo m;
    m.Put(Numbered(100));
    m.SetTopLine(10);
    const QRect area = m.EditorRect(true, -1);
    const int h = m.RowHeight(), right = area.left();
    struct Case {
        const char* name;
        bool full;
        int ay, by;
        QRect want;
    };
    const int button = h >= 18 ? h - 3 : 15;
    const std::vector<Case> cases = {
        {"whole strip", true, -1, -1, QRect(QPoint(1, area.top()), QPoint(right - 1, area.bottom()))},
        {"fold buttons", false, -1, -1, QRect(right - button, area.top(), button, area.height())},
        {"lines, in either order, clipped to the top line", false, 14, 8,
         QRect(QPoint(1, area.top() + 1), QPoint(right - 1, area.top() + 5 * h + 1))},
    };
    for (const Case& c : cases) {
        m.Repaints.clear();
        m.InvalidateNodes(c.full, c.ay, c.by);
        ASSERT_EQ(m.Repaints.size(), 1) << c.name;
        EXPECT_EQ(m.Repaints[0], c.want) << c.name;
    }
    m.Repaints.clear();
    m.InvalidateNodes(false, 0, 5);
    EXPECT_TRUE(m.Repaints.isEmpty()) << "lines above the top line";
    m.SetShowIndentLines(true);
    m.InvalidateNodes(false, 12, 13);
    ASSERT_EQ(m.Repaints.size(), 1);
    EXPECT_EQ(m.Repaints[0], m.rect()) << "indent guides: everything";
}
