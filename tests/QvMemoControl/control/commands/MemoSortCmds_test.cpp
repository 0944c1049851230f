// The full editor's sort commands on a real control: the quick sorts' ranges, their duplicate removal and undo,
// the per-caret sort, the column-range sort with its neighbour duplicates and its bad switch, the sort by up to four
// keys with its filters; marks travel with their lines and a wrapped document stays wrapped.
#include "tests/QvMemoControl/control/MemoTestSupport.h"
#include "tests/QvMemoControl/control/MemoWrapSupport.h"
#include "QvMemoControl/store/SuperSort.h"
#include "QvMemoControl/store/TypesNR.h"

namespace MemoSortCmds_test {

// Runs the sort commands on a live control and checks the logical lines, the undo records, the
// marks and the word wrap afterwards. The helpers translate between logical lines and display
// rows, so the same expectations hold with and without wrap. A test calls Wrap first if it wants
// wrapping, fills the memo with SetLinesText, selects or places carets, sorts, and then usually
// undoes and redoes. Caret builds one entry of the caret list and Key fills in the first key of
// the advanced sort; the tables change the options from there.
class TSortMemo : public TQvMemo {
public:
    TSortMemo()
    {
        SetFont(TestFont());
        resize(600, 400);
        SetHasLoaded(true);
        SetShowLineChanges(true);
        SetTabSize(4);
        SetKeepTrailing(true);
    }
    // Repaint requests end here; the tests look at text and state, not at pixels.
    void RequestRepaint(const QRect&) override {}
    void SetLinesText(const QStringList& lines)
    {
        SetText(lines.join(QStringLiteral("\r\n")));
        // Wrap is switched on only after there is text, and only once; a later text finds it
        // already on. Wrap() by itself just notes the wish, so it has to be called before this
        // method.
        if (FWrapWanted && !WordWrap()) SetWordWrap(true);
    }
    // Word wrap at 12 columns, switched on with the next text.
    void Wrap()
    {
        SetVisibleColumns(*this, 40);
        SetWrapAtColumn(true);
        SetWrapAtColumnValue(12);
        FWrapWanted = true;
    }
    bool FWrapWanted = false;
    void Select(int ax, int ay, int bx, int by)
    {
        // The arguments are logical positions. LogicalPosToRow changes its arguments in place,
        // which here are the method's own copies.
        LogicalPosToRow(ax, ay);
        LogicalPosToRow(bx, by);
        SetSelection2(ax, ay, bx, by, true, false);
    }
    // Hides the Lines() of the base class, which gives access to the line store; on a TSortMemo
    // the name yields a list of strings.
    QStringList Lines() const { return LogicalLines(*this); }
    int UndoCount() { return InternalUndoList()->Count(); }
    // The logical line each bookmark number stands on.
    int BookmarkLine(int number) const
    {
        // Looks through display rows, since bookmarks are read by row, and turns the row found
        // into its logical line. The result is -1 if no row has the number, which no expected line
        // can equal.
        for (int r = 0; r < LineCount(); ++r)
            if (GetBookmark(r) == number) {
                int x = 0, y = r;
                RowPosToLogical(x, y);
                return y;
            }
        return -1;
    }
    bool Wrapped() const
    {
        // Starts at row 1, because the first row has none above it to continue.
        for (int r = 1; r < LineCount(); ++r)
            if (GetWrapped(r)) return true;
        return false;
    }
    // Compares the two ends only, so an empty selection counts as none wherever it stands.
    bool HasSelection() const { return SelStartX() != SelEndX() || SelStartY() != SelEndY(); }
};

TMultiCursorPos Caret(int sx, int sy, int ex, int ey)
{
    TMultiCursorPos p;
    p.aSelStartX = sx;
    p.aSelStartY = sy;
    // The caret is put at the end of the selection. The coordinates are used as given, so on a
    // wrapped document the caller has to convert them to rows first.
    p.aSelEndX = p.aCurX = ex;
    p.aSelEndY = p.aCurY = ey;
    p.aSelectMode = true;
    return p;
}

TAdvancedSortOptions Key(int from, int to, bool ascending = true)
{
    TAdvancedSortOptions o;
    o.bUseKeyA = true;
    // Columns are passed as text, count from 1 and include the end: Key(1, 1) sorts by the first
    // character. The columns of the other keys stay as the defaults leave them.
    o.sColumnStartA = QString::number(from);
    o.sColumnEndA = QString::number(to);
    o.bAscendingA = ascending;
    return o;
}

}  // namespace MemoSortCmds_test

using namespace MemoSortCmds_test;

TEST(MemoSortCmds, QuickSortRangesAndUndo)
{
    struct TCase {
        const char* name;
        QStringList text;
        std::function<void(TSortMemo&)> prepare, run;
        QStringList expected;
        bool selectionAfter;
    };
    // The digit is the line's original place, so the result shows which lines have moved.
    const QStringList nine{"z0", "y1", "x2", "d3", "c4", "b5", "a6", "w7", "v8"};
    const QList<TCase> cases = {
        {"line 3 to the start of line 7", nine, [](TSortMemo& m) { m.Select(1, 3, 0, 7); },
         [](TSortMemo& m) { m.acnSortSelectedLines(false); },
         {"z0", "y1", "x2", "a6", "b5", "c4", "d3", "w7", "v8"}, true},
        {"a selection inside one line sorts everything", {"b", "c", "a"}, [](TSortMemo& m) { m.Select(0, 1, 1, 1); },
         [](TSortMemo& m) { m.acnSortSelectedLines(false); }, {"a", "b", "c"}, false},
        {"an empty last line stays last", {"b", "a", ""}, [](TSortMemo&) {},
         [](TSortMemo& m) { m.acnSortSelectedLines(false); }, {"a", "b", ""}, false},
        {"descending", {"b", "c", "a"}, [](TSortMemo&) {}, [](TSortMemo& m) { m.acnSortSelectedLinesDesc(false); },
         {"c", "b", "a"}, false},
        {"numeric", {"10", "9.5", "-3", "abc"}, [](TSortMemo&) {},
         [](TSortMemo& m) { m.acnSortSelectedLinesNumeric(); }, {"-3", "abc", "9.5", "10"}, false},
        {"numeric descending", {"2", "10", "1,5"}, [](TSortMemo&) {},
         [](TSortMemo& m) { m.acnSortSelectedLinesNumericDesc(); }, {"10", "2", "1,5"}, false},
        {"a column block inside one line sorts nothing", {"b", "a"},
         [](TSortMemo& m) {
             // With column mode on, a selection inside one line limits the sort to that line
             // instead of widening it to the whole text as in the second row.
             m.SetColumnModeField(true);
             m.Select(0, 0, 1, 0);
         },
         [](TSortMemo& m) { m.acnSortSelectedLines(false); }, {"b", "a"}, true},
    };
    for (const TCase& c : cases) {
        TSortMemo m;
        m.SetLinesText(c.text);
        c.prepare(m);
        // Read after prepare, so that only the records of the sort itself are counted.
        const int records = m.UndoCount();
        c.run(m);
        EXPECT_EQ(m.Lines(), c.expected) << c.name;
        EXPECT_EQ(m.HasSelection(), c.selectionAfter) << c.name;
        // When the text is expected to stay as it is, there must be no new record either, and
        // hence nothing for the undo and redo checks below to work on.
        if (c.expected == c.text) {
            EXPECT_EQ(m.UndoCount(), records) << c.name;
            continue;
        }
        m.Undo();
        EXPECT_EQ(m.Lines(), c.text) << c.name << ": undo";
        m.Redo();
        EXPECT_EQ(m.Lines(), c.expected) << c.name << ": redo";
    }
}

TEST(MemoSortCmds, UniqueSortIsOneUndoStep)
{
    TSortMemo m;
    m.SetLinesText({"b", "a", "b", "a"});
    m.acnSortSelectedLines(true);
    EXPECT_EQ(m.Lines(), QStringList({"a", "b"}));
    // One undo brings back the order and the removed lines together.
    m.Undo();
    EXPECT_EQ(m.Lines(), QStringList({"b", "a", "b", "a"}));
    m.Redo();
    EXPECT_EQ(m.Lines(), QStringList({"a", "b"}));
    // Nothing to remove: the sort is a step of its own, not chained to the next one.
    TSortMemo k;
    k.SetLinesText({"b", "c", "a"});
    k.acnSortSelectedLines(true);
    k.acnSortSelectedLinesDesc(false);
    k.Undo();
    k.Undo();
    EXPECT_EQ(k.Lines(), QStringList({"b", "c", "a"}));
    // The single redo tells the steps apart: had the two sorts been chained, it would run on to c,
    // b, a.
    k.Redo();
    EXPECT_EQ(k.Lines(), QStringList({"a", "b", "c"}));
    // Identical lines apart inside a run of equal keys are found too.
    TSortMemo i;
    // The sort ranks a and A as equal, so A may stay between the two a's, where comparing
    // neighbours alone would miss the second one. A itself stays, as it is not identical to a.
    i.SetLinesText({"a", "A", "a"});
    i.acnSortSelectedLines(true);
    EXPECT_EQ(i.Lines(), QStringList({"a", "A"}));
}

TEST(MemoSortCmds, EveryCaretSortsItsOwnSelectionInOneStep)
{
    TSortMemo m;
    const QStringList text{"c", "b", "a", "-", "f", "e", "d", "-", "i", "h", "g"};
    m.SetLinesText(text);
    // Each selection covers one block of three lines; the "-" lines between the blocks belong to
    // none and have to stay where they are.
    m.SetMultiCursorList({Caret(0, 0, 1, 2), Caret(0, 4, 1, 6), Caret(0, 8, 1, 10)});
    m.SetAllowMultiEditMode(true);
    m.SetMultiEditMode(true);
    m.acnSortSelectedLines(false);
    EXPECT_EQ(m.Lines(), QStringList({"a", "b", "c", "-", "d", "e", "f", "-", "g", "h", "i"}));
    EXPECT_TRUE(m.MultiEditMode());
    ASSERT_EQ(m.MultiCursorList().size(), 3);
    EXPECT_EQ(m.MultiCursorList()[1].aSelStartY, 4);
    EXPECT_EQ(m.MultiCursorList()[1].aSelEndY, 6);
    // A single undo takes back all three blocks.
    m.Undo();
    EXPECT_EQ(m.Lines(), text);
}

TEST(MemoSortCmds, MarksTravelWithTheirLines)
{
    TSortMemo m;
    m.SetLinesText({"c", "b", "a"});
    // Number 3 marks c and number 5 marks a; sorting swaps these two lines, so each number has to
    // turn up at the other end.
    m.SetBookmark(0, 3);
    m.SetBookmark(2, 5);
    m.acnSortSelectedLines(false);
    EXPECT_EQ(m.BookmarkLine(3), 2);
    EXPECT_EQ(m.BookmarkLine(5), 0);
    m.Undo();
    EXPECT_EQ(m.BookmarkLine(3), 0);
    // The column-range sort leaves the change marks as they were, on their lines.
    TSortMemo k;
    k.SetLinesText({"c", "b", "a"});
    k.ChangeLineHistory(0);
    ASSERT_TRUE(k.IsLineChanged(0));
    ASSERT_FALSE(k.IsLineChanged(2));
    k.acnSort(QStringLiteral("1"), QStringLiteral("1"), true, false, false, false);
    EXPECT_EQ(k.Lines(), QStringList({"a", "b", "c"}));
    EXPECT_TRUE(k.IsLineChanged(2));
    EXPECT_FALSE(k.IsLineChanged(0));
}

TEST(MemoSortCmds, ColumnRangeSort)
{
    {
        // Duplicates go only where they end up neighbours.
        TSortMemo m;
        const QStringList text{"b", "ax", "ay", "b", "ax"};
        m.SetLinesText(text);
        // Sorted by the first character alone, ax, ay and ax are equal and keep their order, so
        // the two ax are never neighbours and both stay. The two b end up next to each other and
        // become one.
        m.acnSort(QStringLiteral("1"), QStringLiteral("1"), true, false, false, true);
        EXPECT_EQ(m.Lines(), QStringList({"ax", "ay", "ax", "b"}));
        m.Undo();
        EXPECT_EQ(m.Lines(), text);
        m.Redo();
        EXPECT_EQ(m.Lines(), QStringList({"ax", "ay", "ax", "b"}));
    }
    {
        // Columns 3 to 5 of the tab-expanded lines, descending, ignoring case.
        TSortMemo m;
        m.SetLinesText({"..abc", "\tX", "..ZZZ", "..b"});
        // The tab fills columns 1 to 4, so this range holds two blanks and the X, and the line
        // ranks by its X. Ignoring case puts ZZZ above b; by plain character codes b would be the
        // higher one.
        m.acnSort(QStringLiteral("3"), QStringLiteral("5"), false, true, false, false);
        EXPECT_EQ(m.Lines(), QStringList({"..ZZZ", "\tX", "..b", "..abc"}));
        EXPECT_FALSE(m.HasSelection());
    }
    {
        // A bad end column: the error reaches the caller, the text and the undo list are as they were.
        TSortMemo m;
        m.SetLinesText({"b", "a"});
        const int records = m.UndoCount();
        try {
            m.acnSort(QStringLiteral("1"), QString(), true, false, false, false);
            // Reached only if acnSort returns normally; without this a missing exception would go
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const EAssertionFailed& e) {
            EXPECT_EQ(e.Message(), TSuperSort::kInvalidColumnSwitch);
        }
        EXPECT_EQ(m.Lines(), QStringList({"b", "a"}));
        EXPECT_EQ(m.UndoCount(), records);
    }
}

TEST(MemoSortCmds, WrappedDocumentComesBackWrapped)
{
    const QStringList text{"zzzz zzzz zzzz zzzz", "aaaa aaaa aaaa aaaa", "mmmm mmmm mmmm mmmm"};
    const QStringList sorted{"aaaa aaaa aaaa aaaa", "mmmm mmmm mmmm mmmm", "zzzz zzzz zzzz zzzz"};
    {
        TSortMemo m;
        m.Wrap();
        m.SetLinesText(text);
        // Makes sure that the document really starts wrapped, as the later checks would otherwise
        // say nothing about restoring it.
        ASSERT_TRUE(m.Wrapped());
        m.acnSortSelectedLines(false);
        EXPECT_EQ(m.Lines(), sorted);
        EXPECT_TRUE(m.Wrapped());
        m.Undo();
        EXPECT_EQ(m.Lines(), text);
        EXPECT_TRUE(m.Wrapped());
        m.acnSort(QStringLiteral("1"), QStringLiteral("4"), true, false, false, false);
        EXPECT_EQ(m.Lines(), sorted);
        EXPECT_TRUE(m.Wrapped());
    }
    {
        TSortMemo m;
        m.Wrap();
        m.SetLinesText(text);
        // The error must not leave the document unwrapped or its lines changed.
        EXPECT_THROW(m.acnSort(QStringLiteral("x"), QStringLiteral("4"), true, false, false, false), EAssertionFailed);
        EXPECT_EQ(m.Lines(), text);
        EXPECT_TRUE(m.Wrapped());
    }
    {
        // Two carets on a wrapped document: each block sorted, rows wrapped again.
        TSortMemo m;
        m.Wrap();
        m.SetLinesText(text + QStringList{"-"} + text);
        int ax = 0, ay = 0, bx = 1, by = 2, cx = 0, cy = 4, dx = 1, dy = 6;
        m.LogicalPosToRow(bx, by);
        m.LogicalPosToRow(cx, cy);
        m.LogicalPosToRow(dx, dy);
        m.SetMultiCursorList({Caret(ax, ay, bx, by), Caret(cx, cy, dx, dy)});
        m.SetAllowMultiEditMode(true);
        m.SetMultiEditMode(true);
        m.acnSortSelectedLines(false);
        EXPECT_EQ(m.Lines(), sorted + QStringList{"-"} + sorted);
        EXPECT_TRUE(m.Wrapped());
    }
}

TEST(MemoSortCmds, AdvancedSortCases)
{
    struct TCase {
        const char* name;
        QStringList text;
        std::function<void(TAdvancedSortOptions&)> set;
        QStringList expected;
    };
    // A later key decides only between lines that are equal in the keys before it. The empty last
    // line is sorted like any other here and comes first, whereas the quick sort leaves it at the
    // end.
    const QList<TCase> cases = {
        {"key A ascending, key B descending", {"a 1", "b 2", "a 3", "b 1"},
         [](TAdvancedSortOptions& o) {
             o = Key(1, 1);
             o.bUseKeyB = true;
             o.sColumnStartB = o.sColumnEndB = QStringLiteral("3");
             o.bAscendingB = false;
         },
         {"a 3", "a 1", "b 2", "b 1"}},
        {"three keys", {"a 2 y", "a 1 z", "a 2 x", "b 0 q"},
         [](TAdvancedSortOptions& o) {
             o = Key(1, 1);
             o.bUseKeyB = o.bUseKeyC = true;
             o.sColumnStartB = o.sColumnEndB = QStringLiteral("3");
             o.sColumnStartC = o.sColumnEndC = QStringLiteral("5");
         },
         {"a 1 z", "a 2 x", "a 2 y", "b 0 q"}},
        {"an empty last line takes part", {"b", "a", ""}, [](TAdvancedSortOptions& o) { o = Key(1, 8192); },
         {"", "a", "b"}},
        {"key duplicates: the last of each run stays", {"a1", "b1", "a2", "b2"},
         [](TAdvancedSortOptions& o) {
             o = Key(1, 1);
             o.bRemoveKeyDuplicatesA = true;
         },
         {"a2", "b2"}},
        {"only keep key duplicates", {"x", "y", "x"},
         [](TAdvancedSortOptions& o) {
             o = Key(1, 1);
             // A key that occurs once drops its line: y goes and both x stay.
             o.bOnlyKeepKeyDuplicatesA = true;
         },
         {"x", "x"}},
        {"key B's only-keep stays inside its run", {"a x", "b y", "a y", "b y"},
         [](TAdvancedSortOptions& o) {
             // The y in "a y" also occurs under b, but within the run of a it stands alone, so
             // both a lines go. Under b the y occurs twice and both lines stay.
             o = Key(1, 1);
             o.bUseKeyB = true;
             o.sColumnStartB = o.sColumnEndB = QStringLiteral("3");
             o.bOnlyKeepKeyDuplicatesB = true;
         },
         {"b y", "b y"}},
        {"key D's duplicates within a run of key C", {"a a 1 x", "a a 1 X", "a a 1 y"},
         [](TAdvancedSortOptions& o) {
             // All three lines agree in keys A, B and C, which makes them one run. Without regard
             // to case x and X are duplicates in key D, and the last of them, X, stays.
             o = Key(1, 1);
             o.bUseKeyB = o.bUseKeyC = o.bUseKeyD = true;
             o.sColumnStartB = o.sColumnEndB = QStringLiteral("3");
             o.sColumnStartC = o.sColumnEndC = QStringLiteral("5");
             o.sColumnStartD = o.sColumnEndD = QStringLiteral("7");
             o.bIgnoreCaseD = o.bRemoveKeyDuplicatesD = true;
         },
         {"a a 1 X", "a a 1 y"}},
        {"identical lines removed", {"a", "b", "a", "b"},
         [](TAdvancedSortOptions& o) {
             // The end column lies far beyond the text, so the whole line is the key.
             o = Key(1, 8192);
             o.bRemoveDuplicates = true;
         },
         {"a", "b"}},
        {"numeric key, descending", {"5 e", "10 t", "7 s"}, [](TAdvancedSortOptions& o) {
             // Columns 1 to 3 also take in a letter, as in "5 e"; the number at the start counts.
             // Compared as text, descending order would put 10 last.
             o = Key(1, 3, false);
             o.bNumericA = true;
         },
         {"10 t", "7 s", "5 e"}},
    };
    for (const TCase& c : cases) {
        TSortMemo m;
        m.SetLinesText(c.text);
        TAdvancedSortOptions o;
        c.set(o);
        const int records = m.UndoCount();
        m.acnAdvancedSort(o);
        EXPECT_EQ(m.Lines(), c.expected) << c.name;
        // Exactly one record, also for the rows that remove lines.
        EXPECT_EQ(m.UndoCount(), records + 1) << c.name;
        m.Undo();
        EXPECT_EQ(m.Lines(), c.text) << c.name << ": undo";
        m.Redo();
        EXPECT_EQ(m.Lines(), c.expected) << c.name << ": redo";
    }
}

TEST(MemoSortCmds, AdvancedSortRangeAndRefusals)
{
    {
        // The end line of the selection takes part.
        TSortMemo m;
        m.SetLinesText({"z", "y", "x", "d", "c", "b", "a", "w"});
        m.Select(0, 3, 0, 6);
        m.acnAdvancedSort(Key(1, 8192));
        EXPECT_EQ(m.Lines(), QStringList({"z", "y", "x", "a", "b", "c", "d", "w"}));
        EXPECT_TRUE(m.HasSelection());
    }
    {
        // A bad key B: nothing moves and nothing is recorded, though key A alone would sort.
        TSortMemo m;
        const QStringList text{"b 1", "a 2", "a 1"};
        m.SetLinesText(text);
        // Key B is switched on below without any columns, which is what makes it invalid.
        TAdvancedSortOptions o = Key(1, 1);
        o.bUseKeyB = true;
        const int records = m.UndoCount();
        try {
            m.acnAdvancedSort(o);
            ADD_FAILURE() << "no error";
        } catch (const EAssertionFailed& e) {
            EXPECT_EQ(e.Message(), TSuperSort::kInvalidColumnSwitch);
        }
        EXPECT_EQ(m.Lines(), text);
        EXPECT_EQ(m.UndoCount(), records);
        // Key A not used: nothing either.
        o.bUseKeyA = false;
        m.acnAdvancedSort(o);
        EXPECT_EQ(m.Lines(), text);
        EXPECT_EQ(m.UndoCount(), records);
    }
    {
        TSortMemo m;
        m.Wrap();
        const QStringList text{"zzzz zzzz zzzz zzzz", "aaaa aaaa aaaa aaaa"};
        m.SetLinesText(text);
        m.acnAdvancedSort(Key(1, 4));
        EXPECT_EQ(m.Lines(), QStringList({"aaaa aaaa aaaa aaaa", "zzzz zzzz zzzz zzzz"}));
        EXPECT_TRUE(m.Wrapped());
    }
}
