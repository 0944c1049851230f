// Column commands of the full editor: fields aligned after delimiters (monospaced and proportional, with tabs or
// blanks, delimiters removed, wrapped documents) with their undo and redo; a column block filled, cleared and
// prefixed; the statistics of a selection; numbers down a column block and at every caret.
#include "tests/QvMemoControl/control/MemoEditSupport.h"
#include "tests/QvMemoControl/control/MemoWrapSupport.h"

#include <QFontDatabase>
#include <QLocale>

namespace MemoColumnCmds {

// Runs the column commands on a real memo and compares the lines they leave, the undo steps they
// record and, for inserted numbers, the block that stays selected. Each test gets its memo from
// ColumnCmdMemo, which empties the undo list after loading the text, so a later step count covers
// the command alone. ColumnBlockSel then switches to column mode and sets the block by its
// corners. Most cases sit in tables that run a command, compare, undo and compare with the input
// again. The default locale changed by the statistics test is state of the whole process and is
// put back at its end.
class TColumnCmdMemo : public TQvMemo {
public:
    explicit TColumnCmdMemo(const QFont& f = TestFont())
    {
        SetFont(f);
        resize(600, 300);
    }
    // Keeps the text in Messages and does not call the base class, so a command that reports
    // something runs on without the base class's handling.
    void ShowMessage(const QString& text) override { Messages << text; }
    QStringList Messages;
};

// Order matters here: loading the text and placing the caret come first, then the undo list and
// the modified flag are reset, so Undo in a test can only take back what the test itself did. The
// tab size of 4 is what the tab cases count on.
std::unique_ptr<TColumnCmdMemo> ColumnCmdMemo(const QStringList& lines, const QFont& f = TestFont())
{
    auto m = std::make_unique<TColumnCmdMemo>(f);
    m->SetTabSize(4);
    m->SetText(lines.join(QStringLiteral("\r\n")));
    m->SetTextCursor(0, 0, true);
    m->ClearUndoList();
    m->SetModified(false);
    return m;
}

QFont ColumnProportionalFont()
{
    // The flag is static, so the font file is registered once per process however many memos ask
    // for the font.
    static bool loaded = false;
    if (!loaded) {
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        loaded = true;
    }
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    return f;
}

// The corners are stored as given, not sorted: (sx, sy) may lie below or to the right of (ex, ey),
// which is how a block drawn upwards is set up. The caret goes to the end corner, as it would
// after a real selection. Column mode stays on afterwards.
void ColumnBlockSel(TQvMemo& m, int sx, int sy, int ex, int ey)
{
    m.SetColumnMode(true);
    m.SetSelectionFields(sx, sy, ex, ey);
    m.SetTextCursorValues(ex, ey);
}

}  // namespace MemoColumnCmds

using namespace MemoColumnCmds;

TEST(MemoColumnCmds, AlignColumnsTable)
{
    // With a step of 4, a field moves to the first stop strictly past the widest start in its
    // column. "a," ends at 2 and "aaaa," at 5, so both fields go to offset 8. Run again, they
    // already start at 8 and move on to 12. A later column is measured after the earlier one has
    // moved: in "a,b,c" the second field goes to 4, "bbbbb," then ends at 10, and the third goes
    // to 12.
    struct TCase {
        const char* name;
        QStringList in;
        QString del;
        bool tabs, remove;
        QStringList out;
    } cases[] = {
        {"comma to column 9", {"a,b", "aaaa,b"}, ",", false, false, {"a,      b", "aaaa,   b"}},
        {"again to the next stop", {"a,      b", "aaaa,   b"}, ",", false, false, {"a,          b", "aaaa,       b"}},
        {"tabs as pads", {"a,b", "aaaa,b"}, ",", true, false, {"a,\t\tb", "aaaa,\tb"}},
        {"blank run, trailing blanks start nothing", {"a   b", "aaaaaa b  "}, " ", false, false,
         {"a       b", "aaaaaa  b  "}},
        {"delimiter in column 1 is none", {",a", "b,c"}, ",", false, false, {",a", "b,  c"}},
        {"second column too", {"a,b,c", "aa,bbbbb,c"}, ",", false, false, {"a,  b,      c", "aa, bbbbb,  c"}},
        {"the first line's indentation", {"  a,b", "\tbb,c", "x,y"}, ",", false, false,
         {"  a,    b", "  bb,   c", "x,      y"}},
        {"multi-character delimiter", {"a::b", "aaaaa::b"}, "::", false, false, {"a::     b", "aaaaa:: b"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = ColumnCmdMemo(c.in);
        m->acnColumnAlignText(c.del, c.tabs, c.remove, 4);
        EXPECT_EQ(MemoLines(*m), c.out);
        EXPECT_FALSE(m->CanCopy());
        if (c.out != c.in) {
            m->Undo();
            EXPECT_EQ(MemoLines(*m), c.in);
        }
    }
}

TEST(MemoColumnCmds, AlignRemovingDelimitersUndoRedoAndSelection)
{
    // The pads are worked out with the delimiter still counted: "longer key," is 11 wide, so the
    // stop is 12, and taking out the comma leaves the fields at offset 11. The names before the
    // commas hold none of the letters searched for, so indexOf finds the field itself.
    auto m = ColumnCmdMemo({"key,a", "longer key,b", "k,c", "untouched"});
    m->SetSelectionFields(0, 0, 0, 2);   // ends at the start of line 2: that line still counts
    m->acnColumnAlignText(QStringLiteral(","), false, true, 4);
    const QStringList after = MemoLines(*m);
    ASSERT_EQ(after.size(), 4);
    EXPECT_EQ(after[3], "untouched");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(after[i].contains(u',')) << after[i].toStdString();
    EXPECT_EQ(after[0].indexOf(u'a'), after[1].indexOf(u'b'));
    EXPECT_EQ(after[1].indexOf(u'b'), after[2].indexOf(u'c'));
    EXPECT_EQ(after[0].indexOf(u'a'), 11);
    // Padding and removing delimiters on three lines must be a single step, or one Undo would
    // leave the text half changed.
    EXPECT_EQ(UndoSteps(*m), 1);
    m->Undo();
    EXPECT_EQ(MemoLines(*m), QStringList({"key,a", "longer key,b", "k,c", "untouched"}));
    // Redo runs the command again on the stored range.
    m->Redo();
    EXPECT_EQ(MemoLines(*m), after);
    m->Undo();
    EXPECT_EQ(MemoLines(*m), QStringList({"key,a", "longer key,b", "k,c", "untouched"}));
}

TEST(MemoColumnCmds, AlignKeepsColumnModeAndWorksOnLogicalLinesOfAWrappedDocument)
{
    // The longest first field with its comma is 28 wide. That is itself a multiple of 4, and the
    // target still lies strictly past it, hence 32 in all three lines.
    const QStringList in{"alpha beta gamma delta,one", "x,two", "epsilon zeta eta theta iota,three"};
    auto m = ColumnCmdMemo(in);
    SetVisibleColumns(*m, 60);
    m->SetWrapAtColumn(true);
    m->SetWrapAtColumnValue(12);
    m->SetWordWrap(true);
    // Makes sure the text really is wrapped into more rows than its three lines; otherwise the
    // test would not tell logical lines from display rows.
    ASSERT_GT(m->LineCount(), 3);
    m->acnColumnAlignText(QStringLiteral(","), false, false, 4);
    const QStringList out = LogicalLines(*m);
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[0].indexOf(QStringLiteral("one")), 32);
    EXPECT_EQ(out[1].indexOf(QStringLiteral("two")), 32);
    EXPECT_EQ(out[2].indexOf(QStringLiteral("three")), 32);
    EXPECT_TRUE(m->WordWrap());
    EXPECT_GT(m->LineCount(), 3);
    m->Undo();
    EXPECT_EQ(LogicalLines(*m), in);

    // Column mode without a block: the whole text is aligned as usual, and the mode must still be
    // on afterwards.
    auto c = ColumnCmdMemo({"a,b", "aaaa,b"});
    c->SetColumnMode(true);
    c->acnColumnAlignText(QStringLiteral(","), false, false, 4);
    EXPECT_EQ(MemoLines(*c), QStringList({"a,      b", "aaaa,   b"}));
    EXPECT_TRUE(c->ColumnMode());
}

TEST(MemoColumnCmds, AlignInAProportionalFontPutsFieldsAtOnePixel)
{
    for (bool tabs : {true, false}) {
        SCOPED_TRACE(tabs ? "tabs" : "blanks");
        auto m = ColumnCmdMemo({"i,x", "WWWW,x", "mm,x", "lll,x"}, ColumnProportionalFont());
        // The pixel checks below mean something only if glyph widths differ, so the test stops
        // here when the font in use is a fixed-pitch one.
        ASSERT_FALSE(m->TextMetrics().FixedPitch());
        m->acnColumnAlignText(QStringLiteral(","), tabs, false, 1);
        QList<int> starts;
        // The pixel offset of a field is the width of all that precedes its "x"; no first field
        // contains that letter.
        for (const QString& l : MemoLines(*m)) starts << m->TextMetrics().Width(QStringView(l).left(l.indexOf(u'x')));
        const int widest = m->TextMetrics().Width(u"WWWW,");
        // No field may start left of the end of the widest first field, or the columns would
        // overlap.
        for (int s : starts) EXPECT_GE(s, widest) << MemoLines(*m).join(u'|').toStdString();
        if (tabs) {
            // Tab stops lie at fixed pixels: every field starts at the same one.
            for (int s : starts) EXPECT_EQ(s, starts.first());
        } else {
            // Blanks reach the target or pass it by less than one blank.
            const int lo = *std::min_element(starts.begin(), starts.end());
            const int hi = *std::max_element(starts.begin(), starts.end());
            EXPECT_LT(hi - lo, m->TextMetrics().Width(u" ")) << lo << " " << hi;
        }
    }
}

// The block covers columns 1 to 3 of all rows. Fill replaces its two characters with the one
// given, so rows get shorter ("abcde" to "axde"); clear puts blanks in their place and keeps the
// length; insert before leaves the block's text and writes at its left edge.
TEST(MemoColumnCmds, FillClearAndInsertBeforeAColumnBlock)
{
    const QStringList in{"abcde", "fghij", "klmno"};
    struct TCase {
        const char* name;
        std::function<void(TQvMemo&)> run;
        QStringList out;
    } cases[] = {
        {"fill", [](TQvMemo& m) { m.acnColumnFill(QStringLiteral("x")); }, {"axde", "fxij", "kxno"}},
        {"clear", [](TQvMemo& m) { m.acnColumnClear(); }, {"a  de", "f  ij", "k  no"}},
        {"insert before", [](TQvMemo& m) { m.acnColumnInsertBefore(QStringLiteral("--")); },
         {"a--bcde", "f--ghij", "k--lmno"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = ColumnCmdMemo(in);
        ColumnBlockSel(*m, 3, 2, 1, 0);   // drawn upwards
        c.run(*m);
        EXPECT_EQ(MemoLines(*m), c.out);
        EXPECT_EQ(UndoSteps(*m), 1);
        m->Undo();
        EXPECT_EQ(MemoLines(*m), in);
    }
    // Fill and clear need column mode; clear needs a width.
    auto m = ColumnCmdMemo(in);
    m->SetSelectionFields(1, 0, 3, 2);
    m->acnColumnFill(QStringLiteral("x"));
    m->acnColumnClear();
    EXPECT_EQ(MemoLines(*m), in);
    // A block of width 0 at column 2: clear has nothing to blank out, while fill acts as an
    // insertion there, giving "abxcde".
    ColumnBlockSel(*m, 2, 0, 2, 2);
    m->acnColumnClear();
    EXPECT_EQ(MemoLines(*m), in);
    m->acnColumnFill(QStringLiteral("x"));
    EXPECT_EQ(MemoLines(*m), QStringList({"abxcde", "fgxhij", "klxmno"}));
    m->SetReadOnly(true);
    ColumnBlockSel(*m, 1, 0, 2, 2);
    m->acnColumnFill(QStringLiteral("y"));
    EXPECT_EQ(MemoLines(*m), QStringList({"abxcde", "fgxhij", "klxmno"}));
}

TEST(MemoColumnCmds, StatisticsKeepTheSignAndSkipThousandsSeparators)
{
    // A default-constructed QLocale holds the current default, kept for the restore at the end.
    // The checks in between are EXPECTs, which do not leave the test early, so the restore is
    // reached when one fails.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Even in the US locale a single comma counts as the decimal mark: "3,5" and "1,234" read as
    // 3.5 and 1.234, sum 4.734, while entries with a second separator are left out. A number may
    // stand inside other text, as the -1 in "x-1y".
    struct TCase {
        const char* name;
        QStringList lines;
        int nr;
        double sum, min, max, avg;
    } cases[] = {
        {"signed", {"10", "2.5", "abc", "-4"}, 3, 8.5, -4, 10, 8.5 / 3},
        {"separators", {"3,5", "1,234", "1,234.5", "1,234,567"}, 2, 4.734, 1.234, 3.5, 4.734 / 2},
        {"sum below zero still averages", {" -3 apples", "x-1y"}, 2, -4, -3, -1, -2},
        {"no number", {"abc", "", "-"}, 0, 0, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = ColumnCmdMemo(c.lines);
        m->SelectAll(true);
        TColumnStat s;
        // A leftover sum shows that the command resets the record; the case without numbers
        // expects 0, not 99.
        s.nSum = 99;
        m->acnColumnStatistics(s);
        EXPECT_EQ(s.nNr, c.nr);
        EXPECT_DOUBLE_EQ(s.nSum, c.sum);
        EXPECT_DOUBLE_EQ(s.nMin, c.min);
        EXPECT_DOUBLE_EQ(s.nMax, c.max);
        EXPECT_DOUBLE_EQ(s.nAverage, c.avg);
    }
    // A column block reads only its rows' part.
    auto m = ColumnCmdMemo({"a 10 b", "c 20 d", "e xx f"});
    ColumnBlockSel(*m, 2, 0, 4, 2);
    TColumnStat s;
    m->acnColumnStatistics(s);
    EXPECT_EQ(s.nNr, 2);
    EXPECT_DOUBLE_EQ(s.nSum, 30);
    // Without a selection nothing is counted; the command does not fall back to the whole text as
    // aligning does.
    m->ClearSelection(true);
    m->acnColumnStatistics(s);
    EXPECT_EQ(s.nNr, 0);
    QLocale::setDefault(before);
}

TEST(MemoColumnCmds, NumbersDownAColumnBlock)
{
    auto rows = [](int n) { return QStringList(qsizetype(n), QString()); };
    auto list = [](std::initializer_list<const char*> l) {
        QStringList out;
        for (const char* s : l) out << QString::fromLatin1(s);
        return out;
    };
    // All entries are padded to the widest one, sign included, so 10 down to -5 gives width 2.
    // Leading zeros apply only when right-aligned. Letters run on after Z: 26 is "z", 27 "aa", 702
    // "ZZ", 703 "AAA"; from 1 downwards they still advance, so 1, 0, -1 give A, B, C. Zero has no
    // Roman numeral and leaves blanks.
    struct TCase {
        const char* name;
        int rows, start, step;
        bool right, roman, alpha, lower, zeros;
        QStringList out;
    } cases[] = {
        {"right-aligned", 12, 1, 1, true, false, false, false, false,
         list({" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10", "11", "12"})},
        {"leading zeros", 12, 1, 1, true, false, false, false, true,
         list({"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"})},
        {"left-aligned", 10, 1, 1, false, false, false, false, true,
         list({"1 ", "2 ", "3 ", "4 ", "5 ", "6 ", "7 ", "8 ", "9 ", "10"})},
        {"Roman", 4, 1, 1, false, true, false, false, false, list({"I  ", "II ", "III", "IV "})},
        {"Roman lower, right", 3, 1999, 1, true, true, false, true, false, list({"mcmxcix", "     mm", "    mmi"})},
        {"Roman from 0", 3, 0, 1, false, true, false, false, false, list({"  ", "I ", "II"})},
        {"letters from 25", 4, 25, 1, false, false, true, true, false, list({"y ", "z ", "aa", "ab"})},
        {"letters right", 4, 25, 1, true, false, true, true, false, list({" y", " z", "aa", "ab"})},
        {"letters of 0 and below", 3, 1, -1, false, false, true, false, false, list({"A", "B", "C"})},
        {"letters far on", 3, 702, 1, false, false, true, false, false, list({"ZZ ", "AAA", "AAB"})},
        {"down by 5 with zeros", 4, 10, -5, true, false, false, false, true, list({"10", "05", "00", "-5"})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = ColumnCmdMemo(rows(c.rows));
        ColumnBlockSel(*m, 0, 0, 0, c.rows - 1);
        m->acnColumnInsertNumbers(c.start, c.step, c.right, c.roman, c.alpha, c.lower, c.zeros);
        const QStringList got = MemoLines(*m);
        EXPECT_EQ(got, c.out);
        EXPECT_EQ(UndoSteps(*m), 1);
        // A block of width 0 after the numbers, over their rows.
        EXPECT_EQ(m->SelStartX(), m->SelEndX());
        // The smaller and larger row are taken because either end of the block may be the upper
        // one.
        EXPECT_EQ(std::min(m->SelStartY(), m->SelEndY()), 0);
        EXPECT_EQ(std::max(m->SelStartY(), m->SelEndY()), c.rows - 1);
        m->Undo();
        EXPECT_EQ(MemoLines(*m), rows(c.rows));
    }
    // Roman numerals end at 100,000 (one "M" per thousand); the numbers after it are decimal.
    {
        auto m = ColumnCmdMemo(rows(2));
        ColumnBlockSel(*m, 0, 0, 0, 1);
        m->acnColumnInsertNumbers(100000, 1, false, true, false, false, false);
        // The hundred letters of the first row set the width, so the six digits of 100001 are
        // followed by 94 blanks.
        EXPECT_EQ(MemoLines(*m), QStringList({QString(100, u'M'), QStringLiteral("100001") + QString(94, u' ')}));
    }
    // Into a block with width: the block's text goes; outside column mode nothing happens.
    auto m = ColumnCmdMemo({"a--b", "c--d", "e--f"});
    ColumnBlockSel(*m, 1, 0, 3, 2);
    m->acnColumnInsertNumbers(8, 1, true, false, false, false, false);
    EXPECT_EQ(MemoLines(*m), QStringList({"a 8b", "c 9d", "e10f"}));
    m->SetColumnMode(false);
    m->SetSelectionFields(0, 0, 0, 2);
    m->acnColumnInsertNumbers(1, 1, false, false, false, false, false);
    EXPECT_EQ(MemoLines(*m), QStringList({"a 8b", "c 9d", "e10f"}));
    // Still the one step of the first insertion: the refused call must not leave an empty step
    // behind.
    EXPECT_EQ(UndoSteps(*m), 1);
}

TEST(MemoColumnCmds, NumbersAtThreeCaretsAreOneUndoStep)
{
    auto m = ColumnCmdMemo({"a", "b", "c"});
    m->SetAllowMultiEditMode(true);
    // Puts a caret behind the letter of each row and adds it to the set; the numbers then follow
    // the carets from top to bottom, 5, 15, 25, with "5" padded to the common width of 2.
    for (int i = 0; i < 3; ++i) {
        m->SetTextCursor(1, i, true);
        m->AddSelectionAsMultiSelection(false);
    }
    ASSERT_TRUE(m->MultiEditMode());
    m->acnColumnInsertNumbers(5, 10, false, false, false, false, false);
    EXPECT_EQ(MemoLines(*m), QStringList({"a5 ", "b15", "c25"}));
    m->Undo();
    EXPECT_EQ(MemoLines(*m), QStringList({"a", "b", "c"}));
}
