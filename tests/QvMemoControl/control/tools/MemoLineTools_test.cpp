// Line and block tools, comments and typing aids driven by real key events, with the shipped definitions; each
// change is one undo step that gives back text, selection and caret.
#include "tests/QvMemoControl/control/MemoKeyTestSupport.h"
#include "tests/support/TestPaths.h"
#include "tests/QvMemoControl/control/MemoWrapSupport.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

namespace MemoLineTools_test {

// A key-driven control with a shipped definition (or none), the real line scanner and the built-in keys on.
class TToolMemo : public TKeyMemo {
public:
    // Without arguments no definition is loaded, and name counts only together with syx. The
    // expected texts and caret columns rest on the tab width of 4 and on tabs being written as
    // spaces; a test that needs real tabs switches that off itself.
    explicit TToolMemo(const char* syx = nullptr, const char* name = nullptr)
    {
        resize(600, 300);
        SetProcessShortcuts(true);
        SetTabSize(4);
        SetTabAsSpaces(true);
        if (syx)
            TQvSyntax().LoadStyleFromFile(&ActiveSyntax(),
                                          (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/")) + QLatin1String(syx),
                                          QString::fromLatin1(name));
    }
    // The real line scanner, not the recording stand-in: closing rules read the highlighter state.
    void GetUpLineStyle(int line, int start, int stop, TStyle& s, bool folding) override
    {
        TQvCustomMemo::GetUpLineStyle(line, start, stop, s, folding);
    }
    void Load(const QStringList& lines)
    {
        SetLinesText(lines);
        TStyle s;
        // Brings the highlighter state up to the last line before the first key arrives; the rule
        // that closes nothing inside a comment depends on it.
        GetUpStyle(s, LineCount() - 1, false);
        SetTextCursor(0, 0, true);
    }
    // Shift+Down from the caret n times: the way a user selects lines.
    void SelectDown(int n)
    {
        for (int i = 0; i < n; ++i) Key(Qt::Key_Down, Qt::ShiftModifier);
    }
    // A snapshot of everything an undo has to restore. The QRect is only a holder for four ints:
    // since width and height are an end column and an end line, its geometry functions such as
    // right() or contains() give nothing useful here.
    struct TState {
        QStringList lines;
        QPoint caret;
        QRect sel;   // x, y = start; width, height = end column and line
        // The defaulted comparison lets one EXPECT_EQ check text, caret and selection together.
        bool operator==(const TState&) const = default;
    };
    TState State() const { return {AllLines(), Caret(), QRect(SelStartX(), SelStartY(), SelEndX(), SelEndY())}; }
    void Type(const QString& s)
    {
        // Each character is a key event of its own, so the closing rules run after every one. Only
        // Latin-1 characters get through; toLatin1 turns others into 0. Enter and Backspace are
        // sent with Key instead.
        for (QChar c : s) QTest::keyClick(this, c.toLatin1());
    }
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of TState; outside it a failed comparison would not print readable states.
void PrintTo(const TToolMemo::TState& s, std::ostream* os)
{
    *os << s.lines.join(QStringLiteral("|")).toStdString() << " caret (" << s.caret.x() << "," << s.caret.y()
        << ") sel " << s.sel.x() << "," << s.sel.y() << "-" << s.sel.width() << "," << s.sel.height();
}

// Undo gives back the state before (text, selection, caret), redo the text after, a second undo the state before.
void ExpectOneUndoStep(TToolMemo& m, const TToolMemo::TState& before, const TToolMemo::TState& after)
{
    // Call this with the edit as the newest undo step. The memo is left in the state before the
    // edit, so a test that goes on afterwards starts from there.
    m.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m.State(), before) << "undo";
    m.Key(Qt::Key_Y, Qt::ControlModifier);
    // After the redo only the text is compared; the caret and selection in the after state are not
    // looked at.
    EXPECT_EQ(m.AllLines(), after.lines) << "redo";
    // The second undo shows that redo put the step back whole, with its selection and caret.
    m.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m.State(), before) << "second undo";
}

}  // namespace MemoLineTools_test

using namespace MemoLineTools_test;

TEST(MemoLineToolsKeys, TabIndentsSelectedLinesToTheNextStop)
{
    struct Case {
        int firstIndent, gained;
    };
    // The first selected line decides the gain, up to the next multiple of 4: 6 goes to 8 and
    // gains 2, 8 goes to 12 and gains 4, 3 goes to 4 and gains 1. The other lines get the same
    // number of blanks whatever their own indent, and the empty line gets none.
    for (const Case c : {Case{6, 2}, Case{8, 4}, Case{0, 4}, Case{3, 1}}) {
        TToolMemo m;
        const QString lead(c.firstIndent, u' ');
        m.Load({lead + "a", "b", "", "  c", "d"});
        m.SetTextCursor(1, 0, true);
        m.SelectDown(3);   // ends at column 1 of line 3: lines 0..3
        const auto before = m.State();
        m.Key(Qt::Key_Tab);
        const QString g(c.gained, u' ');
        EXPECT_EQ(m.AllLines(), QStringList({g + lead + "a", g + "b", "", g + "  c", "d"})) << c.firstIndent;
        // The caret moves along with its text: with a first indent of 6 it goes from column 1 to
        // 3.
        EXPECT_EQ(m.Caret(), QPoint(1 + c.gained, 3));
        EXPECT_EQ(m.SelStartY(), 0);
        EXPECT_EQ(m.SelStartX(), 0) << "Tab selects whole lines";
        ExpectOneUndoStep(m, before, m.State());
    }
}

TEST(MemoLineToolsKeys, SelectionEndingAtColumnZeroLeavesThatLine)
{
    TToolMemo m;
    m.Load({"one", "two", "three", "four"});
    m.SetTextCursor(2, 0, true);
    m.Select(2, 0, 0, 2);
    m.Key(Qt::Key_Tab);
    EXPECT_EQ(m.AllLines(), QStringList({"    one", "    two", "three", "four"}));
    EXPECT_EQ(m.Caret(), QPoint(0, 2));
    m.Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(m.AllLines(), QStringList({"one", "two", "three", "four"}));
}

TEST(MemoLineToolsKeys, ShiftTabUnindentsBackToThePreviousStop)
{
    TToolMemo m;
    m.Load({"      a", "\tb", "", "  c", "x"});
    m.Select(0, 0, 1, 3);
    const auto before = m.State();
    m.Key(Qt::Key_Backtab, Qt::ShiftModifier);
    // 6 blanks go back to 4: 2 from every line, a leading tab goes whole, an empty line stays.
    EXPECT_EQ(m.AllLines(), QStringList({"    a", "b", "", "c", "x"}));
    ExpectOneUndoStep(m, before, m.State());
}

TEST(MemoLineToolsKeys, ThreeLinesTabTabShiftTabKeepOneStep)
{
    TToolMemo m;
    m.Load({"alpha", "beta", "gamma", "rest"});
    m.SelectDown(3);
    // The three keys follow each other without selecting again, so each has to leave the three
    // lines selected. The indent goes 0, 4, 8 and back to 4.
    m.Key(Qt::Key_Tab);
    m.Key(Qt::Key_Tab);
    m.Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(m.AllLines(), QStringList({"    alpha", "    beta", "    gamma", "rest"}));
}

TEST(MemoLineToolsKeys, ShiftTabLeftOfTheCaretTakesOneTabWidth)
{
    TToolMemo m;
    m.Load({"x      y"});
    // The caret stands before "y", with six blanks on its left. One tab width goes, so two blanks
    // remain and the caret moves from 7 to 3.
    m.SetTextCursor(7, 0, true);
    m.Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(m.AllLines(), QStringList({"x  y"}));
    EXPECT_EQ(m.Caret(), QPoint(3, 0));
    m.SetTextCursor(0, 0, true);
    m.Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(m.AllLines(), QStringList({"x  y"})) << "column 0: only the caret";
}

TEST(MemoLineToolsKeys, CtrlLDuplicatesAndCtrlShiftLDeletes)
{
    TToolMemo m;
    m.Load({"first", "second"});
    // Without a selection Ctrl+L works on the caret's line, whatever the column.
    m.SetTextCursor(2, 0, true);
    auto before = m.State();
    m.Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(m.AllLines(), QStringList({"first", "first", "second"}));
    ExpectOneUndoStep(m, before, m.State());

    // A selection ending at column 0 copies the whole lines above and selects the copy.
    m.Load({"a", "b", "c"});
    m.Select(0, 0, 0, 2);
    m.Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(m.AllLines(), QStringList({"a", "b", "a", "b", "c"}));
    EXPECT_EQ(QRect(m.SelStartX(), m.SelStartY(), m.SelEndX(), m.SelEndY()), QRect(0, 2, 0, 4));

    // With a single line there is no neighbour to move up: the line is emptied, one empty line
    // remains and the caret goes to column 0.
    TToolMemo only;
    only.Load({"the only line"});
    only.SetTextCursor(4, 0, true);
    before = only.State();
    only.Key(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(only.AllLines(), QStringList({""}));
    EXPECT_EQ(only.Caret(), QPoint(0, 0));
    only.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(only.AllLines(), before.lines);
}

TEST(MemoLineToolsKeys, LineToolsRefuseOnACollapsedHead)
{
    TToolMemo m("cpp.syx", "C++");
    m.SetAllowNodes(true);
    m.SetText(QStringLiteral("void f() {\r\n  a;\r\n  b;\r\n}\r\nx"));
    m.CheckForNodes(0);
    m.SuspendThread(false);
    QElapsedTimer t;
    t.start();
    while (!m.HasFoldMarks(0, 0) && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    // Suspended again before the node is closed, so that the thread does not work on the lines
    // while the keys are tested.
    m.SuspendThread(true);
    ASSERT_TRUE(m.HasFoldMarks(0, 0));
    m.ToggleNode(0, false, false);
    ASSERT_TRUE(m.IsClosedNode(0));
    m.SetTextCursor(0, 0, true);
    const QStringList text = m.AllLines();
    // The closed head stands for the lines folded beneath it, so neither duplicating nor deleting
    // may touch it alone. The direct call below reports the refusal as false.
    m.Key(Qt::Key_L, Qt::ControlModifier);
    m.Key(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m.AllLines(), text);
    EXPECT_FALSE(m.DeleteCurrentLineResult());
}

TEST(MemoLineToolsTrailing, LeavingAChangedLineStripsItsBlanksButNotTabs)
{
    TToolMemo m;
    m.Load({"kept  ", "x", "tab\t  "});
    m.SetTextCursor(1, 1, true);
    m.Type(QStringLiteral("y  "));
    // Moving off the line triggers the strip: "xy  " becomes "xy".
    m.Key(Qt::Key_Up);
    EXPECT_EQ(m.AllLines(), QStringList({"kept  ", "xy", "tab\t  "})) << "an unchanged line keeps its blanks";
    m.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m.AllLines(), QStringList({"kept  ", "xy  ", "tab\t  "})) << "the strip is its own undo step";
    // Column 6 is the end of the line, counted in characters: three letters, one tab and two
    // blanks. The blank typed there marks the line as changed, so on leaving it three blanks go
    // and the strip stops at the tab.
    m.SetTextCursor(6, 2, true);
    m.Type(QStringLiteral(" "));
    m.Key(Qt::Key_Up);
    EXPECT_EQ(m.LineText(2), QStringLiteral("tab\t")) << "a trailing tab stays";
    m.SetKeepTrailing(true);
    m.SetTextCursor(0, 0, true);
    m.Type(QStringLiteral("k "));
    m.SetTextCursor(0, 1, true);
    EXPECT_EQ(m.LineText(0), QStringLiteral("k kept  "));
}

TEST(MemoTypingAids, BracesAndQuotesClose)
{
    TToolMemo m("cpp.syx", "C++");
    m.SetAutoCloseBraces(true);
    m.Load({"f"});
    m.SetTextCursor(1, 0, true);
    auto before = m.State();
    m.Type(QStringLiteral("("));
    EXPECT_EQ(m.AllLines(), QStringList({"f()"}));
    EXPECT_EQ(m.Caret(), QPoint(2, 0));
    const auto after = m.State();
    m.Type(QStringLiteral(")"));
    EXPECT_EQ(m.AllLines(), QStringList({"f()"})) << "the closer is stepped over";
    EXPECT_EQ(m.Caret(), QPoint(3, 0));
    // Stepping over ")" changed no text and left no undo step of its own, so a single Ctrl+Z takes
    // back the opener together with its closer and returns to "f" with the caret at 1.
    m.SetTextCursor(2, 0, true);
    ExpectOneUndoStep(m, before, after);

    m.Load({"don"});
    m.SetTextCursor(3, 0, true);
    m.Type(QStringLiteral("'"));
    EXPECT_EQ(m.AllLines(), QStringList({"don'"})) << "an apostrophe after a letter gets no closer";
    m.Load({"x"});
    // Load left the caret at column 0, so the opener is typed directly before "x".
    m.Type(QStringLiteral("("));
    EXPECT_EQ(m.AllLines(), QStringList({"(x"})) << "before text nothing is closed";
    m.Load({"// c d"});
    m.SetTextCursor(4, 0, true);
    m.Type(QStringLiteral("("));
    EXPECT_EQ(m.AllLines(), QStringList({"// c( d"})) << "inside a comment nothing is closed";
}

// Typing a closer right before the one the pairing put in steps over it, however much was typed between, so that
// text typed in full comes out as typed.
TEST(MemoTypingAids, TypedClosersStepOverTheInsertedOnes)
{
    struct TCase { const char* Syx; const char* Name; const char* Typed; };
    for (const TCase& c : {TCase{"html.syx", "HTML", "<b id=\"k\">"}, TCase{"html.syx", "HTML", "<a href=\"x\" title=\"y\">"},
                           TCase{"javascript.syx", "JavaScript", "f(\"a\")"}, TCase{"javascript.syx", "JavaScript", "a[b]"},
                           TCase{"javascript.syx", "JavaScript", "g(a[b], {x})"}, TCase{"cpp.syx", "C++", "f(\"a\")"},
                           TCase{"cpp.syx", "C++", "a[b]"}, TCase{"cpp.syx", "C++", "{x}"}}) {
        TToolMemo m(c.Syx, c.Name);
        m.SetAutoCloseBraces(true);
        m.Load({""});
        const QString typed = QString::fromLatin1(c.Typed);
        // Up to the first opener: its closer was put in, so the rest of the typing meets it.
        const qsizetype open = typed.indexOf(QRegularExpression(QStringLiteral("[\"(\\[{]")));
        m.Type(typed.left(open + 1));
        // The text up to and including the opener has open + 1 characters and the inserted closer
        // makes one more. In f("a") the opener is at 1, so the line is "f()" and its size 3.
        EXPECT_EQ(m.LineText(0).size(), open + 2) << c.Name << ": " << c.Typed;
        // Every further closer has to meet an inserted one; a single one typed in addition would
        // leave a surplus character in the line.
        m.Type(typed.mid(open + 1));
        EXPECT_EQ(m.AllLines(), QStringList({typed})) << c.Name << ": " << c.Typed;
    }
    // A closer the pairing did not put in is typed as any character.
    TToolMemo m("cpp.syx", "C++");
    m.SetAutoCloseBraces(true);
    m.Load({"f(a)"});
    // The caret is between "a" and ")". That closer came with the loaded text, so it is not
    // remembered as an inserted one and the typed one is added before it.
    m.SetTextCursor(3, 0, true);
    m.Type(QStringLiteral(")"));
    EXPECT_EQ(m.AllLines(), QStringList({"f(a))"}));
    // One put in on another row is not stepped over from here.
    m.Load({"", "(a)"});
    m.Type(QStringLiteral("("));
    // The remembered closer is on row 0, while the caret now stands before a loaded ")" on row 1
    // that merely looks the same.
    m.SetTextCursor(2, 1, true);
    m.Type(QStringLiteral(")"));
    EXPECT_EQ(m.AllLines(), QStringList({"()", "(a))"}));
}

// Enter right between an opener and the closer the pairing put in gives the closer a line of its own, with the
// opener line's indentation; a closer typed later with only blanks and breaks before the inserted one steps over it
// (a line with nothing left of the caret goes with them), so that text typed in full comes out as typed.
TEST(MemoTypingAids, EnterPartsAnInsertedPairAndTheTypedCloserStepsOverItsLine)
{
    struct TCase { const char* Name; QStringList Load; QString Typed; QStringList Want; QPoint Caret; };
    // The first case, step by step: after "x {" an inserted closer follows the caret. Enter moves
    // it to row 2 and puts the caret on row 1 at column 4. "y;" and Enter leave a blank row in
    // front of the closer. The typed "}" reaches across that row to the inserted one and the row
    // disappears, which leaves three lines and the caret at column 1 of row 2.
    const TCase cases[] = {
        // (The line between the two is indented one level deeper, a tab's width of spaces here.)
        {"a block", {""}, "x {\ry;\r}", {"x {", "    y;", "}"}, {1, 2}},
        {"indented", {"  z"}, "x {\ry;\r}", {"  zx {", "    y;", "  }"}, {3, 2}},
        {"nested", {""}, "f() {\rif (a) {\rb;\r}\r}", {"f() {", "    if (a) {", "        b;", "    }", "}"}, {1, 4}},
        {"a call over lines", {""}, "g(a,\rb)", {"g(a,", "b)"}, {2, 1}},
        {"a line typed after the block", {""}, "x {\ry;\r}\rz", {"x {", "    y;", "}", "z"}, {1, 3}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TToolMemo m("cpp.syx", "C++");
        m.SetAutoCloseBraces(true);
        m.SetAutoIndent(true);
        m.Load(c.Load);
        // Typing goes on at the end of the last loaded line, which is why "  z" turns into "  zx
        // {".
        m.SetTextCursor(int(c.Load.last().size()), int(c.Load.size()) - 1, true);
        // A carriage return in Typed stands for the Enter key.
        for (const QChar k : c.Typed) {
            if (k == u'\r')
                m.Key(Qt::Key_Return);
            else
                m.Type(QString(k));
        }
        EXPECT_EQ(m.AllLines(), c.Want);
        EXPECT_EQ(m.Caret(), c.Caret);
    }
    // Right after Enter the pair stands on three lines, the caret on the middle one.
    TToolMemo m("cpp.syx", "C++");
    m.SetAutoCloseBraces(true);
    m.Load({"  "});
    m.SetTextCursor(2, 0, true);
    m.Type(QStringLiteral("{"));
    m.Key(Qt::Key_Return);
    // The middle line gets the opener's two blanks plus one level of four, the closer only the
    // opener's two.
    EXPECT_EQ(m.AllLines(), QStringList({"  {", "    ", "  }"}));
    EXPECT_EQ(m.Caret(), QPoint(4, 1));
    // A closer with other text before it is not reached from above.
    m.Type(QStringLiteral("k"));
    // Column 1 lies within the blanks, so "k" is between the caret and the inserted closer. The
    // typed "}" is therefore put in where the caret stands.
    m.SetTextCursor(1, 1, true);
    m.Type(QStringLiteral("}"));
    EXPECT_EQ(m.AllLines(), QStringList({"  {", " }   k", "  }"}));
}

// Backspace right after an opener whose closer was put in takes both; a pair the user typed in full stays a pair.
TEST(MemoTypingAids, BackspaceTakesTheInsertedPair)
{
    struct TCase { const char* Syx; const char* Name; const char* Typed; const char* Left; };
    for (const TCase& c : {TCase{"html.syx", "HTML", "<p title=\"", "<p title="}, TCase{"html.syx", "HTML", "<a href=\"", "<a href="},
                           TCase{"cpp.syx", "C++", "f(", "f"}, TCase{"javascript.syx", "JavaScript", "a[", "a"}}) {
        TToolMemo m(c.Syx, c.Name);
        m.SetAutoCloseBraces(true);
        m.Load({""});
        m.Type(QString::fromLatin1(c.Typed));
        // Checked before the Backspace, because without an inserted closer "f(" would also shrink
        // to "f" and the test would pass without proving anything.
        ASSERT_EQ(m.LineText(0).size(), qsizetype(strlen(c.Typed)) + 1) << c.Typed;
        m.Key(Qt::Key_Backspace);
        EXPECT_EQ(m.AllLines(), QStringList({QString::fromLatin1(c.Left)})) << c.Typed;
        EXPECT_EQ(m.Caret(), QPoint(int(strlen(c.Left)), 0)) << c.Typed;
    }
    TToolMemo m("cpp.syx", "C++");
    m.SetAutoCloseBraces(true);
    m.Load({"f()"});
    // The caret is right after the opener as in the cases above; only the origin of the closer
    // differs.
    m.SetTextCursor(2, 0, true);
    m.Key(Qt::Key_Backspace);
    EXPECT_EQ(m.AllLines(), QStringList({"f)"})) << "a closer the pairing did not put in stays";
}

// "Close HTML tags": elements without content get no end tag, and an end tag typed before the one put in takes
// its place.
TEST(MemoTypingAids, EndTagsForElementsWithContentOnly)
{
    struct TCase { const char* Typed; const char* Want; int Caret; };
    // Caret is the column after the last key. "<p>" gets "</p>" behind the caret, so it stays at
    // 3. In "<a>link</a>" the typed end tag replaces the inserted one and the caret ends at 11.
    // "</i>" does not match the open "<b>", so the inserted "</b>" stays behind it and the caret
    // is at 8.
    for (const TCase& c : {TCase{"<img src=\"a.png\">", "<img src=\"a.png\">", 17}, TCase{"<br>", "<br>", 4},
                           TCase{"<hr>x", "<hr>x", 5}, TCase{"<INPUT type=\"text\">", "<INPUT type=\"text\">", 19},
                           TCase{"<p>", "<p></p>", 3}, TCase{"<a>link</a>", "<a>link</a>", 11},
                           TCase{"<b>x</b> y", "<b>x</b> y", 10}, TCase{"<b>x</i>", "<b>x</i></b>", 8}}) {
        TToolMemo m("html.syx", "HTML");
        m.SetAutoCloseBraces(true);
        m.SetIsHtml(true);
        m.SetEndTagsAtCompletion(true);
        m.Load({""});
        m.Type(QString::fromLatin1(c.Typed));
        EXPECT_EQ(m.AllLines(), QStringList({QString::fromLatin1(c.Want)})) << c.Typed;
        EXPECT_EQ(m.Caret(), QPoint(c.Caret, 0)) << c.Typed;
    }
}

TEST(MemoTypingAids, BuiltInPairsWithoutADefinition)
{
    TToolMemo m;
    // No definition is loaded, and the switch used is SetAutoCloseBracesText, not the
    // SetAutoCloseBraces of the tests above.
    m.SetAutoCloseBracesText(true);
    m.Load({""});
    m.Type(QStringLiteral("["));
    EXPECT_EQ(m.AllLines(), QStringList({"[]"}));
    m.Type(QStringLiteral("]"));
    EXPECT_EQ(m.AllLines(), QStringList({"[]"}));
    EXPECT_EQ(m.Caret(), QPoint(2, 0));
}

TEST(MemoTypingAids, BraceAfterABlankOpensABlock)
{
    TToolMemo m("cpp.syx", "C++");
    m.SetAutoCloseBlocks(true);
    // With real tabs the new middle line is the opener's two blanks plus one tab. The caret column
    // counts characters, so it is 3 and not a screen column.
    m.SetTabAsSpaces(false);
    m.Load({"  if (a) "});
    m.SetTextCursor(9, 0, true);
    const auto before = m.State();
    m.Type(QStringLiteral("{"));
    EXPECT_EQ(m.AllLines(), QStringList({"  if (a) {", "  \t", "  }"}));
    EXPECT_EQ(m.Caret(), QPoint(3, 1));
    // One key made three lines, and one undo has to take all of them back.
    ExpectOneUndoStep(m, before, m.State());

    // In this mode the closer stays on the opener's line and the caret stands between the two, at
    // column 3.
    m.SetAutoBlockOnLine(true);
    m.Load({"x "});
    m.SetTextCursor(2, 0, true);
    m.Type(QStringLiteral("{"));
    EXPECT_EQ(m.AllLines(), QStringList({"x {}"}));
    EXPECT_EQ(m.Caret(), QPoint(3, 0));
    m.Load({"x"});
    m.SetTextCursor(1, 0, true);
    m.Type(QStringLiteral("{"));
    EXPECT_EQ(m.AllLines(), QStringList({"x{"})) << "after a letter the word is not the opener";
}

TEST(MemoTypingAids, TextLeftOfTheCaret)
{
    TToolMemo m;
    m.Load({"a </b"});
    // Left of the caret is "a </". "</" ends exactly there, but "<" does not, as the nearest
    // character is "/". The last text has seven characters and only four are available, so the
    // comparison must not reach past the start of the line.
    m.SetTextCursor(4, 0, true);
    EXPECT_TRUE(m.IsTextLeftOfCursor(QStringLiteral("</")));
    EXPECT_FALSE(m.IsTextLeftOfCursor(QStringLiteral("<")));
    EXPECT_FALSE(m.IsTextLeftOfCursor(QString()));
    EXPECT_FALSE(m.IsTextLeftOfCursor(QStringLiteral("xx a </")));
}

TEST(MemoComments, LineCommentTogglesAtColumnZero)
{
    TToolMemo m("cpp.syx", "C++");
    m.Load({"    int a;", "b;"});
    // The caret is in the middle of the text, yet the marker goes in at column 0, before the
    // indentation.
    m.SetTextCursor(6, 0, true);
    m.ToggleCommentBlock();
    EXPECT_EQ(m.AllLines(), QStringList({"//    int a;", "b;"}));
    EXPECT_EQ(m.CurY(), 1) << "the caret goes down a line";
    m.SetTextCursor(6, 0, true);
    m.ToggleCommentBlock();
    EXPECT_EQ(m.AllLines(), QStringList({"    int a;", "b;"}));
}

TEST(MemoComments, ThreeLinesUpToColumnZeroOfTheFourth)
{
    TToolMemo m("cpp.syx", "C++");
    m.Load({"a", "", "c", "d"});
    m.Select(0, 0, 0, 3);
    const auto before = m.State();
    m.ToggleCommentBlock();
    EXPECT_EQ(m.AllLines(), QStringList({"//a", "//", "//c", "d"}));
    const auto after = m.State();
    ExpectOneUndoStep(m, before, after);
    // The undo check left the text without comments, so this toggle puts the markers in again and
    // the next one takes them out. The selection is set anew before each, so that both work on the
    // same three lines.
    m.Select(0, 0, 0, 3);
    m.ToggleCommentBlock();
    m.Select(0, 0, 0, 3);
    m.ToggleCommentBlock();
    EXPECT_EQ(m.AllLines(), QStringList({"a", "", "c", "d"})) << "toggled back";
}

TEST(MemoComments, CssBlockMarkersAroundAOneLineSelection)
{
    TToolMemo m("css.syx", "CSS");
    m.Load({"a { color: red; }"});
    // Columns 4 to 15 hold the eleven characters of "color: red;". Two markers of two characters
    // each move the end, and with it the caret, to 15 + 4 = 19.
    m.Select(4, 0, 15, 0);
    const auto before = m.State();
    m.ToggleCommentBlock();
    EXPECT_EQ(m.AllLines(), QStringList({"a { /*color: red;*/ }"}));
    EXPECT_EQ(m.Caret(), QPoint(19, 0)) << "after the end marker";
    m.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m.State(), before) << "one undo removes exactly the markers";
    m.Key(Qt::Key_Y, Qt::ControlModifier);
    // Toggling off needs the markers inside the selection: 4 to 19 covers both of them and the
    // text between.
    m.Select(4, 0, 19, 0);
    m.ToggleCommentBlock();
    EXPECT_EQ(m.AllLines(), before.lines) << "toggled off";
}

TEST(MemoComments, HtmlBlockFromTheFirstNonBlankToTheEnd)
{
    TToolMemo m("html.syx", "HTML");
    m.Load({"  <p>one", "two</p>", "x"});
    // The selection starts inside "<p>" and ends inside "two", but the markers go before the first
    // non-blank of the first line and after the end of the last. A selection over several lines is
    // widened this way, while the one-line selection in the CSS test is kept to the column.
    m.Select(3, 0, 2, 1);
    m.CommentBlock(QString(), QString());
    EXPECT_EQ(m.AllLines(), QStringList({"  <!--<p>one", "two</p>-->", "x"}));
    m.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m.AllLines(), QStringList({"  <p>one", "two</p>", "x"}));
    m.Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(m.AllLines(), QStringList({"  <!--<p>one", "two</p>-->", "x"}));
}

TEST(MemoComments, RedoUsesTheMarkersItRecorded)
{
    TToolMemo m("css.syx", "CSS");
    m.Load({"a b"});
    m.Select(0, 0, 3, 0);
    m.ToggleCommentBlock();
    ASSERT_EQ(m.AllLines(), QStringList({"/*a b*/"}));
    m.Key(Qt::Key_Z, Qt::ControlModifier);
    // The definition changes between undo and redo. A redo that read the markers again would write
    // "(*a b*)", and an undo that did so would look for markers that are not in the text.
    m.SyntaxStyles()->CommentStartA = QStringLiteral("(*");
    m.SyntaxStyles()->CommentEndA = QStringLiteral("*)");
    m.Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(m.AllLines(), QStringList({"/*a b*/"}));
    m.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m.AllLines(), QStringList({"a b"}));
}

TEST(MemoComments, UncommentWithoutTheMarkerChangesNothing)
{
    TToolMemo m("css.syx", "CSS");
    m.Load({"a b", "c"});
    m.Select(0, 0, 1, 1);
    m.UnCommentBlock(QString(), QString());
    EXPECT_EQ(m.AllLines(), QStringList({"a b", "c"}));
    // An attempt that changes nothing must not leave an empty undo step.
    EXPECT_FALSE(m.CanUndo());
}

TEST(MemoComments, EveryCaretGetsOneMarker)
{
    TToolMemo m("cpp.syx", "C++");
    m.Load({"a", "b", "c"});
    m.SetAllowMultiEditMode(true);
    m.AddMultiCursorPos(-1, -1, -1, -1, 0, 0);
    m.AddMultiCursorPos(-1, -1, -1, -1, 0, 2);
    m.SetMultiEditMode(true);
    m.MultiEditToggleComment();
    EXPECT_EQ(m.AllLines(), QStringList({"//a", "b", "//c"}));
}

TEST(MemoHardWrap, SplitAtAColumn)
{
    struct Case {
        QString line;
        int column;
        QStringList expected;
    };
    const QString hundred(100, u'a');
    // A line without a place to break is cut at a fixed length: 100 letters at column 40 give 38,
    // 38 and 24. Otherwise a blank stays at the end of the upper line, while a comma goes down to
    // the next one. A line shorter than the column is left alone.
    for (const Case& c : {Case{hundred, 40, {QString(38, u'a'), QString(38, u'a'), QString(24, u'a')}},
                          Case{"aaaaaaaaaa bbbbbbbbbb", 15, {"aaaaaaaaaa ", "bbbbbbbbbb"}},
                          Case{"aaaaaaaaaa,bbbbbbbbbb", 15, {"aaaaaaaaaa", ",bbbbbbbbbb"}},
                          Case{"short", 15, {"short"}}}) {
        TToolMemo m;
        m.Load({c.line, "tail"});
        m.SplitLinesAtColumn(true, c.column, false);
        // The line after the split one must stay separate and not be joined to the last piece.
        EXPECT_EQ(m.AllLines(), c.expected + QStringList{"tail"}) << c.line.toStdString();
        m.Undo();
        EXPECT_EQ(m.AllLines(), QStringList({c.line, "tail"})) << "undo rejoins";
        m.Redo();
        EXPECT_EQ(m.AllLines(), c.expected + QStringList{"tail"}) << "redo";
    }
}

TEST(MemoHardWrap, IndentFollowsTheSplitLine)
{
    TToolMemo m;
    m.Load({"  " + QString(30, u'x')});
    // The last argument turns on the indentation, which is false in the other splitting tests. The
    // undo has to remove the added blanks as well as the breaks to get the original line back.
    m.SplitLinesAtColumn(true, 20, true);
    // With fewer than two lines the loop below would check nothing and the test would pass.
    ASSERT_GE(m.LineCount(), 2);
    for (int i = 1; i < m.LineCount(); ++i) EXPECT_TRUE(m.LineText(i).startsWith("  ")) << i;
    m.Undo();
    EXPECT_EQ(m.AllLines(), QStringList({"  " + QString(30, u'x')}));
}

TEST(MemoHardWrap, RowsBecomeLinesUnderWordWrap)
{
    TToolMemo m;
    SetVisibleColumns(m, 20);
    m.Load({"one two three four five six seven eight", "x"});
    m.SetWordWrap(true);
    // The rows are noted before the split, because the new line breaks have to fall exactly where
    // the word wrap had broken the text.
    const QStringList rows = Rows(m);
    ASSERT_GT(rows.size(), 2);
    m.SplitLines(true, 0, false);
    EXPECT_EQ(LogicalLines(m), rows) << "every row is a line, no character changed";
    m.Undo();
    EXPECT_EQ(LogicalLines(m), QStringList({"one two three four five six seven eight", "x"}));
}

// Undo gives back the caret and the closers the pairing remembered as they were before the undone edit, so a closer
// typed after Ctrl+Z steps over the one put in, as it did before ("}" after the undo of a pair's Backspace is "{}").
TEST(MemoTypingAids, UndoGivesBackTheCaretAndTheRememberedCloser)
{
    // Keys: '\r' Enter, 'B' Backspace, 'z' Ctrl+Z; the rest typed.
    struct TCase { const char* Name; const char* Keys; QStringList Want; QPoint Caret; };
    // In the first case "{" makes "{}", Backspace takes both, and Ctrl+Z brings both back with the
    // caret between them. The typed "}" then steps over the closer and ends at column 2; had the
    // undo not restored the memory of it, the text would be "{}}".
    const TCase cases[] = {
        {"the pair's Backspace undone", "{Bz}", {"{}"}, {2, 0}},
        {"a character typed in the pair undone", "{xz}", {"{}"}, {2, 0}},
        {"Enter between the pair undone", "{\rz}", {"{}"}, {2, 0}},
        {"the closer brought up from its line undone", "{\r}z}", {"{", "}"}, {1, 1}},
        {"typing after the pair's Backspace and its undo", "f(Bzx)", {"f(x)"}, {4, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TToolMemo m("cpp.syx", "C++");
        m.SetAutoCloseBraces(true);
        m.SetAutoCloseBlocks(true);
        m.SetAutoIndent(true);
        m.Load({""});
        // "B" and "z" are reserved for keys, so a case cannot type these two letters as text.
        for (const char k : std::string(c.Keys)) {
            if (k == '\r')
                m.Key(Qt::Key_Return);
            else if (k == 'z')
                m.Key(Qt::Key_Z, Qt::ControlModifier);
            else if (k == 'B')
                m.Key(Qt::Key_Backspace);
            else
                m.Type(QString(QChar(k)));
        }
        EXPECT_EQ(m.AllLines(), c.Want);
        EXPECT_EQ(m.Caret(), c.Caret);
        EXPECT_FALSE(m.CanCopy()) << "no selection is left by the undo";
    }
}
