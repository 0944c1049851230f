// Find inside the editor on real controls with the shipped definitions: the row search in both directions with
// its options, soft wraps, line breaks in the search text, ranges and folds; the selection of a match found
// elsewhere; and the find bar driven by real key events.
#include "tests/QvMemoControl/control/MemoCommandSupport.h"
#include "tests/QvMemoControl/control/MemoWrapSupport.h"
#include "QvMemoControl/control/find/QFind.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace MemoFindTest {

// Editor with a fixed font, a fixed size and the loaded flag set before any text goes in, so that
// the tests start from the same state. Tests make their own instance; the syntax matters only for
// the options that skip tags, strings or comments and for folds.
class TFindMemo : public TQvMemo {
public:
    explicit TFindMemo(const char* syntax = "text", QWidget* parent = nullptr) : TQvMemo(parent)
    {
        SetFont(TestFont());
        resize(400, 300);
        SetHasLoaded(true);
        LoadShippedSyntax(*this, syntax);
    }
    // Joins with CR LF and adds no break at the end, so N entries give N lines. The two characters
    // of a break count in the offsets and lengths checked further down.
    void Lines(const QStringList& l) { SetText(l.join(QStringLiteral("\r\n"))); }
    // Start x, start y, end x, end y: the same order as start, range and want in TFindCase, so the
    // lists compare directly.
    QList<int> Sel() const { return {SelStartX(), SelStartY(), SelEndX(), SelEndY()}; }
    // A fold over head..end as the analysis thread hands it over.
    void MarkFold(int head, int end)
    {
        // Old temporary marks go first. Head and end are then changed as local copies, which reach
        // the editor only through SetTempNodeFromThread. Both rows carry the same id, 1000 + head,
        // so a fold over 0..2 has the id 1000 on row 0 and on row 2.
        ClearTempLineAttributes(0, -1);
        TAttribute h = MemoLines()->GetLineAttributeFromThread(head);
        h.SetValue(abTempNodeHead, true);
        h.SetValue(abTempNodeBegin, true);
        h.TempNodeTopIdNr = 1000 + head;
        h.TempNodeLevel = 1;
        SetTempNodeFromThread(head, h);
        TAttribute e = MemoLines()->GetLineAttributeFromThread(end);
        e.SetValue(abTempNodeEnd, true);
        e.TempNodeTopIdNr = 1000 + head;
        SetTempNodeFromThread(end, e);
        // Runs last, when both ends are in place, to turn the temporary marks into fold data.
        UpdateFoldData(true);
    }
};

// One row of the search table. The runner indexes start and range without checking, so start needs
// two or four numbers and range none or four. An empty want stands for a search that must return
// false.
struct TFindCase {
    const char* name;
    const char* syntax;
    QStringList lines;
    QList<int> start;   // caret x, y, or a selection sx, sy, ex, ey (caret at its end)
    QString pattern;
    TQvFindOptions options;
    QList<int> range;   // none, or sx, sy, ex, ey
    bool column;
    QList<int> want;    // the selected match; empty: not found
};

QString S(const char* s) { return QString::fromUtf8(s); }

}  // namespace MemoFindTest

using namespace MemoFindTest;

TEST(MemoFind, FindTextCases)
{
    // Columns and rows count from 0 and the end column lies just past the match: in "a foo b foo"
    // the first foo is 2..5 and the second 8..11. A search down goes on from the end of a
    // selection, one up from its start, which is why a selected 2..5 leads to 8..11 and back.
    const TFindCase cases[] = {
        {"forward from the caret", "text", {S("a foo b foo")}, {0, 0}, S("foo"), frDownward, {}, false, {2, 0, 5, 0}},
        {"forward from a match", "text", {S("a foo b foo")}, {2, 0, 5, 0}, S("foo"), frDownward, {}, false,
         {8, 0, 11, 0}},
        {"a match at the caret", "text", {S("x"), S("ab foo")}, {3, 1}, S("foo"), frDownward, {}, false,
         {3, 1, 6, 1}},
        {"forward over rows", "text", {S("foo x"), S("none"), S("y foo")}, {0, 0, 3, 0}, S("foo"), frDownward, {},
         false, {2, 2, 5, 2}},
        {"backward before the selection", "text", {S("a foo b foo")}, {8, 0, 11, 0}, S("foo"), frUpward, {}, false,
         {2, 0, 5, 0}},
        {"backward never overlaps the start", "text", {S("aaaa")}, {2, 0, 4, 0}, S("aa"), frUpward, {}, false,
         {0, 0, 2, 0}},
        {"backward at column 0 goes up", "text", {S("foo"), S("foo")}, {0, 1}, S("foo"), frUpward, {}, false,
         {0, 0, 3, 0}},
        {"nothing left backward", "text", {S("a foo")}, {2, 0, 5, 0}, S("foo"), frUpward, {}, false, {}},
        {"case-insensitive", "text", {S("FOO foo")}, {0, 0}, S("foo"), frDownward, {}, false, {0, 0, 3, 0}},
        {"case-sensitive", "text", {S("FOO foo")}, {0, 0}, S("foo"), frDownward | frCase, {}, false, {4, 0, 7, 0}},
        {"whole word not inside a word", "text", {S("foobar (foo)")}, {0, 0}, S("foo"), frDownward | frWord, {},
         false, {8, 0, 11, 0}},
        {"whole word not after an underscore", "text", {S("a_foo foo")}, {0, 0}, S("foo"), frDownward | frWord, {},
         false, {6, 0, 9, 0}},
        {"skip tags: a tag name", "html", {S("<div class=x>div</div>")}, {0, 0}, S("div"),
         frDownward | frSkipTags, {}, false, {13, 0, 16, 0}},
        {"skip tags: an attribute name", "html", {S("<a href=x>")}, {0, 0}, S("href"), frDownward | frSkipTags, {},
         false, {3, 0, 7, 0}},
        {"skip strings", "cpp", {S("s = \"word\"; word")}, {0, 0}, S("word"), frDownward | frSkipStrings, {}, false,
         {12, 0, 16, 0}},
        {"skip comments", "cpp", {S("// word"), S("word")}, {0, 0}, S("word"), frDownward | frSkipComments, {},
         false, {0, 1, 4, 1}},
        {"CR LF finds a line break", "text", {S("ab"), S("cd")}, {0, 0}, S("\r\n"), frDownward, {}, false,
         {2, 0, 0, 1}},
        {"a lone line feed finds nothing", "text", {S("ab"), S("cd")}, {0, 0}, S("\n"), frDownward, {}, false, {}},
        {"a final break binds to the row end", "text", {S("ab b"), S("c")}, {0, 0}, S("b\r\n"), frDownward, {},
         false, {3, 0, 0, 1}},
        {"a multi-row pattern", "text", {S("ab cd"), S("EF"), S("gh ij")}, {0, 0}, S("cd\r\nef\r\ngh"), frDownward,
         {}, false, {3, 0, 2, 2}},
        {"a multi-row pattern with case", "text", {S("ab cd"), S("EF"), S("gh ij")}, {0, 0}, S("cd\r\nef\r\ngh"),
         frDownward | frCase, {}, false, {}},
        {"a multi-row pattern past the text", "text", {S("ab cd")}, {0, 0}, S("cd\r\nef"), frDownward, {}, false,
         {}},
        {"inside a range", "text", {S("foo"), S("x foo"), S("foo")}, {0, 1}, S("foo"), frDownward, {0, 1, 5, 1},
         false, {2, 1, 5, 1}},
        {"below the range's last row", "text", {S("foo"), S("x"), S("foo")}, {0, 1}, S("foo"), frDownward,
         {0, 1, 1, 1}, false, {}},
        {"a column block", "text", {S("foo foo foo"), S("foo foo foo")}, {4, 0, 7, 0}, S("foo"), frDownward,
         {4, 0, 7, 1}, true, {4, 1, 7, 1}},
    };
    // A new editor for each row of the table, so no selection, delimiter or column mode carries
    // over to the next.
    for (const TFindCase& c : cases) {
        TFindMemo m(c.syntax);
        m.Lines(c.lines);
        // With an underscore among the delimiters, the foo in a_foo would be a whole word and
        // match at column 2 instead of 6. The case is picked by its name, so the string here must
        // change together with the one in the table.
        if (QLatin1String(c.name) == QLatin1String("whole word not after an underscore")) m.SetUserDelimiters(QString());
        if (c.start.size() == 2)
            m.SetTextCursor(c.start[0], c.start[1], true);
        else
            m.SetSelection2(c.start[0], c.start[1], c.start[2], c.start[3], false, false);
        // In the column case the block covers columns 4..7 of rows 0 and 1. From the selected foo
        // at 4..7 in row 0 the next one in the text is at 8, outside the block, so the match has
        // to be 4..7 in row 1.
        m.SetColumnModeField(c.column);
        // Read after the start position is set, because a failed search must leave the caret
        // exactly here.
        const QPoint before(m.CurX(), m.CurY());
        // An empty range takes the overload without limits; otherwise the four numbers bound the
        // search.
        const bool found = c.range.isEmpty()
                               ? m.FindText(c.pattern, c.options)
                               : m.FindText(c.pattern, c.options, c.range[0], c.range[1], c.range[2], c.range[3]);
        EXPECT_EQ(found, !c.want.isEmpty()) << c.name;
        if (found) {
            EXPECT_EQ(m.Sel(), c.want) << c.name;
            EXPECT_EQ(QPoint(m.CurX(), m.CurY()), QPoint(c.want[2], c.want[3])) << c.name << ": caret at the end";
        } else {
            EXPECT_EQ(QPoint(m.CurX(), m.CurY()), before) << c.name << ": the caret stays";
            EXPECT_EQ(m.SelStartX(), m.SelEndX()) << c.name << ": the selection is dropped";
        }
        // Holds for found and not found alike: the flag must be down again once the call has
        // returned.
        EXPECT_FALSE(m.FindScroll()) << c.name;
    }
}

TEST(MemoFind, UserDelimitersAndEmptyText)
{
    TFindMemo m;
    m.Lines({S("a_foo foo")});
    // The opposite of the table's underscore case on the same text: there the match is the foo at
    // column 6, here the one at 2.
    m.SetUserDelimiters(QStringLiteral("_"));
    ASSERT_TRUE(m.FindText(S("foo"), frDownward | frWord));
    EXPECT_EQ(m.Sel(), (QList<int>{2, 0, 5, 0})) << "an underscore among the user delimiters ends a word";

    // A real selection is needed to see the difference: a failed search for a text drops the
    // selection, while an empty text returns false and leaves it alone.
    m.SetSelection2(1, 0, 3, 0, false, false);
    EXPECT_FALSE(m.FindText(QString(), frDownward));
    EXPECT_EQ(m.Sel(), (QList<int>{1, 0, 3, 0})) << "an empty text changes nothing";
    EXPECT_EQ(m.FindTextPos(QString(), frDownward), -1);
}

TEST(MemoFind, AMatchAcrossASoftWrap)
{
    TFindMemo m;
    // Twenty columns are too few for the 45 characters of the line, so word wrap must split it.
    SetVisibleColumns(m, 20);
    m.Lines({S("alpha beta gamma delta epsilon zeta eta theta")});
    m.SetWordWrap(true);
    ASSERT_GE(m.LineCount(), 2);
    // Row 1 has to be a continuation of row 0, not a line of its own; otherwise the search would
    // meet a real line break.
    ASSERT_TRUE(m.GetWrapped(1));
    // The rows are read back from the editor, so the test does not depend on the exact column
    // where the wrap falls.
    const QString r0 = m.LineText(0), r1 = m.LineText(1);
    // Three characters from the end of row 0 and two from the start of row 1, with no break
    // between them. The match therefore starts at the size of row 0 minus 3 and ends at column 2
    // of row 1.
    const QString across = r0.right(3) + r1.left(2);
    m.SetTextCursor(0, 0, true);
    ASSERT_TRUE(m.FindText(across, frDownward));
    EXPECT_EQ(m.Sel(), (QList<int>{int(r0.size()) - 3, 0, 2, 1})) << "from the first row into the continuation";
    // A match that starts in the continuation row is found in that row.
    m.SetTextCursor(0, 1, true);
    ASSERT_TRUE(m.FindText(r1.mid(1, 4), frDownward));
    EXPECT_EQ(m.Sel(), (QList<int>{1, 1, 5, 1}));
}

TEST(MemoFind, AMatchInACollapsedFoldOpensIt)
{
    TFindMemo m("cpp");
    m.SetAllowNodes(true);
    m.Lines({S("int main() {"), S("    hidden();"), S("}"), S("x")});
    // The marks belong to rows, so the text must be set before them. Row 0 is the head and row 2
    // the end, which puts the searched word in row 1, inside the fold.
    m.MarkFold(0, 2);
    m.SetNodeCollapsed(0, false, true, true);
    // Without this check the test could pass on a fold that was open all along.
    ASSERT_TRUE(m.IsLineHidden(1)) << "the fold is collapsed";
    m.SetTextCursor(0, 0, true);
    ASSERT_TRUE(m.FindText(S("hidden"), frDownward));
    // Four spaces of indent and six letters give 4..10.
    EXPECT_EQ(m.Sel(), (QList<int>{4, 1, 10, 1}));
    EXPECT_FALSE(m.IsLineHidden(1)) << "the match's fold is open";
}

TEST(MemoFind, FindTextPosAndShowFindSelection)
{
    TFindMemo m;
    m.Lines({S("one two"), S("two three  "), S("four")});
    m.SetTextCursor(0, 0, true);
    // The result is an offset from the start of the whole text, not a column, and nothing gets
    // selected.
    EXPECT_EQ(m.FindTextPos(S("two"), frDownward), 4);
    // 7 characters of "one two", 2 for the break and 4 for "two " make 13.
    EXPECT_EQ(m.FindTextPos(S("three"), frDownward | frWord), 13) << "after the break of row 0 (two characters)";
    // The letters occur only at the start of "three", so the whole-word option refuses them and
    // the result is -1.
    EXPECT_EQ(m.FindTextPos(S("thr"), frDownward | frWord), -1);
    EXPECT_EQ(QPoint(m.CurX(), m.CurY()), QPoint(0, 0)) << "the caret stays";

    // Two arguments are offset and length, the same offset that FindTextPos returned for "two"
    // above.
    m.ShowFindSelection(4, 3);
    EXPECT_EQ(m.Sel(), (QList<int>{4, 0, 7, 0}));
    EXPECT_EQ(QPoint(m.CurX(), m.CurY()), QPoint(7, 0));

    // By line: a length over a line break (two characters) ends on the next line.
    m.ShowFindSelection(0, 4, 6);
    EXPECT_EQ(m.Sel(), (QList<int>{4, 0, 1, 1}));
    // A length past the end of the text ends at the end of the text.
    m.ShowFindSelection(1, 2, 500);
    EXPECT_EQ(m.Sel(), (QList<int>{2, 1, 4, 2}));
    EXPECT_EQ(QPoint(m.CurX(), m.CurY()), QPoint(4, 2));
    EXPECT_FALSE(m.FindScroll());
}

// The find bar as the editor's command makes it, on a real window, driven by key events.
class MemoFindBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        Host.resize(600, 300);
        // The window owns the editor as its child, so the fixture has no delete for it.
        Memo = new TFindMemo("text", &Host);
        Memo->setGeometry(0, 0, 600, 300);
        Memo->Lines({S("one word here"), S("two"), S("the word again")});
        // Counts the beeps in place of sounding them, so the tests can compare numbers.
        Memo->FindBeep = [this] { ++Beeps; };
        Host.show();
        Host.activateWindow();
        // Qt gives the keyboard focus only inside an active window, so the wait comes before
        // setFocus and the focus checks of the tests.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Host));
        Memo->setFocus();
        // The command makes the bar, so FindForm is read only after it. The empty text leaves the
        // box blank for the typing in the tests.
        Memo->acnIncrementalSearch(QString());
        Bar = qobject_cast<TQFindForm*>(Memo->FindForm());
        ASSERT_NE(Bar, nullptr);
        ASSERT_TRUE(Bar->isVisible());
    }
    // The tint for "nothing found" is the base colour of the edit box, so this is what the tests
    // compare with 255, 220, 200.
    QColor BoxColor() const { return Bar->txtFind->palette().color(QPalette::Base); }
    QWidget Host;
    TFindMemo* Memo = nullptr;
    TQFindForm* Bar = nullptr;
    int Beeps = 0;
};

TEST_F(MemoFindBar, TypingEnterContinueAndEscape)
{
    EXPECT_EQ(QApplication::focusWidget(), Bar->txtFind) << "the bar takes the focus";
    // The prefixes w, wo and wor first occur at the same place as the full word, so the selection
    // grows from column 4 of row 0 without moving on.
    QTest::keyClicks(Bar->txtFind, QStringLiteral("word"));
    EXPECT_EQ(Memo->Sel(), (QList<int>{4, 0, 8, 0})) << "typing selects the first place";
    QTest::keyClick(Bar->txtFind, Qt::Key_Return);
    EXPECT_EQ(Memo->Sel(), (QList<int>{4, 2, 8, 2})) << "Enter, the second";
    EXPECT_EQ(Beeps, 0);

    // The selected match in row 2 is the last one, so with continuing off the next Enter has
    // nowhere to go.
    Memo->SetSearchContinue(false);
    QTest::keyClick(Bar->txtFind, Qt::Key_Return);
    EXPECT_EQ(Beeps, 1) << "no more matches and no continuing: a beep";
    EXPECT_EQ(BoxColor(), QColor(255, 220, 200));
    EXPECT_EQ(Memo->Sel(), (QList<int>{4, 2, 8, 2})) << "the last match stays selected";
    EXPECT_FALSE(Bar->FoundText());

    Memo->SetSearchContinue(true);
    // An empty message means no question: the search wraps to the top straight away.
    Memo->SetSearchContinueMessage(QString());
    QTest::keyClick(Bar->txtFind, Qt::Key_Return);
    EXPECT_EQ(Memo->Sel(), (QList<int>{4, 0, 8, 0})) << "continuing without a question starts at the top";
    EXPECT_NE(BoxColor(), QColor(255, 220, 200));
    EXPECT_TRUE(Bar->FoundText());

    // A question, answered no, keeps the last match.
    QTest::keyClick(Bar->txtFind, Qt::Key_Return);
    Memo->SetSearchContinueMessage(QStringLiteral("Continue?"));
    QStringList asked;
    // Answers no and keeps the text of the question. The comparison below then proves both the
    // wording and that it was asked just once.
    Memo->SearchContinueQuestion = [&](const QString& q) {
        asked << q;
        return false;
    };
    QTest::keyClick(Bar->txtFind, Qt::Key_Return);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Continue?")});
    EXPECT_EQ(Memo->Sel(), (QList<int>{4, 2, 8, 2}));

    QTest::keyClick(Bar->txtFind, Qt::Key_Escape);
    EXPECT_FALSE(Bar->isVisible()) << "Escape closes the bar";
    EXPECT_EQ(QApplication::focusWidget(), Memo) << "and gives the focus back";
    // The selection must survive the closing of the bar, or the X would be inserted beside the
    // word instead of replacing it.
    QTest::keyClicks(Memo, QStringLiteral("X"));
    EXPECT_EQ(Memo->LineText(2), QStringLiteral("the X again")) << "a typed X replaces the selected place";
}

TEST_F(MemoFindBar, NoMatchTintsTheBoxAndTheCommandRefocuses)
{
    // Both z and zz miss, which makes the two beeps.
    QTest::keyClicks(Bar->txtFind, QStringLiteral("zz"));
    EXPECT_EQ(BoxColor(), QColor(255, 220, 200));
    EXPECT_EQ(Beeps, 2) << "one beep per keystroke that finds nothing";
    QTest::keyClick(Bar->txtFind, Qt::Key_Backspace);
    QTest::keyClick(Bar->txtFind, Qt::Key_Backspace);
    EXPECT_NE(BoxColor(), QColor(255, 220, 200)) << "an empty text clears the tint";

    // The command on a visible bar sets the text and refocuses the box; the same bar stays.
    Memo->setFocus();
    Memo->acnIncrementalSearch(QStringLiteral("two"));
    EXPECT_EQ(Memo->FindForm(), Bar);
    EXPECT_EQ(Bar->txtFind->text(), QStringLiteral("two"));
    EXPECT_EQ(Memo->Sel(), (QList<int>{0, 1, 3, 1}));
    EXPECT_EQ(QApplication::focusWidget(), Bar->txtFind);
}
