// The caret, selection, deletion and scrolling commands of the full editor: the macro step each records (the
// one-step selections also in hex view), the read-only guard and the single undo step of the deletions, and
// what the unit selections (sentence, paragraph, brace pair, element, edit points) select on small texts.
#include "tests/QvMemoControl/control/MemoCommandSupport.h"

#include <functional>

namespace MemoCaretCommandsTest {

// The tests' editor: Put loads a text and its caret from one marked string list, a command runs,
// and All, Sel and Corners give back plain values that compare in one expression. Macro steps land
// in Recorder, which belongs to the same object, so steps of one test object never mix with those
// of another.
class TCaretMemo : public TQvMemo {
public:
    // With a null syntax no definition is loaded, and the commands then work on bare text. The
    // tests on braces and tags pass "cpp" or "html" where the result should come from a shipped
    // definition.
    explicit TCaretMemo(const char* syntax = nullptr)
    {
        // Font and size are fixed before any text is set, because the page commands depend on how
        // many rows fit into the view.
        SetFont(TestFont());
        resize(400, 300);
        SetHasLoaded(true);
        if (syntax) LoadShippedSyntax(*this, syntax);
        SetMacroHolder(&Recorder);
    }
    // A text with "|" at the caret.
    void Put(const QStringList& marked)
    {
        QStringList lines = marked;
        int cx = 0, cy = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const int p = int(lines[i].indexOf(u'|'));
            if (p >= 0) {
                cx = p;
                cy = i;
                // The marker's index is also the caret column once it is gone, since only units
                // behind it move. One marker is taken from each line; a second bar on the same
                // line stays as text.
                lines[i].remove(p, 1);
            }
        }
        // The lines are joined with CR LF, which is why expected selections over several lines
        // contain "\r\n". The text has to be in place before the caret is set, as the position
        // refers to its lines.
        SetText(lines.join(QStringLiteral("\r\n")));
        SetTextCursor(cx, cy, true);
    }
    // Reads the text back line by line, so that comparisons show the line structure and do not
    // depend on the line end characters.
    QStringList All() const
    {
        QStringList l;
        for (int i = 0; i < LineCount(); ++i) l << LineText(i);
        return l;
    }
    QString Sel() const { return Selection(); }
    // In the order start column, start line, end column, end line: {8, 0, 11, 0} is columns 8 to
    // 11 of the first line.
    QList<int> Corners() const { return {SelStartX(), SelStartY(), SelEndX(), SelEndY()}; }
    TStepRecorder Recorder;
};

}  // namespace MemoCaretCommandsTest

using namespace MemoCaretCommandsTest;

// The whole list of recorded codes is compared, so an extra step fails as much as a missing one.
// Commands built from two actions expect both codes in playing order, such as cmdSelectLineEnd and
// then cmdDeleteSelection. An empty list means that the command must record nothing.
TEST(MemoCaretCommands, EachCommandRecordsItsCode)
{
    struct Case {
        const char* name;
        std::function<void(TCaretMemo&)> run;
        std::vector<int> codes;
        // The count expected with the first recorded step. Just the block selections set it,
        // because they share one code per axis and tell the direction by the sign: right and down
        // are 1, left and up are -1.
        int count = 0;
    };
    const std::vector<Case> cases = {
        {"home", [](TCaretMemo& m) { m.acnHome(); }, {cmdGoHome}},
        {"end", [](TCaretMemo& m) { m.acnEnd(); }, {cmdGoEnd}},
        {"document start", [](TCaretMemo& m) { m.acnDocumentBeginning(); }, {cmdGoDocHome}},
        {"document end", [](TCaretMemo& m) { m.acnDocumentEnd(); }, {cmdGoDocEnd}},
        {"next word", [](TCaretMemo& m) { m.acnNextWord(false, false); }, {cmdGoWordNext}},
        {"previous word", [](TCaretMemo& m) { m.acnPreviousWord(false, false); }, {cmdGoWordPrevious}},
        {"go to line", [](TCaretMemo& m) { m.acnGotoLine(2, 0, false); }, {cmdGoLine}},
        {"select up", [](TCaretMemo& m) { m.acnSelectUp(); }, {cmdSelectUp}},
        {"select down", [](TCaretMemo& m) { m.acnSelectDown(); }, {cmdSelectDn}},
        {"select left", [](TCaretMemo& m) { m.acnSelectLeft(); }, {cmdSelectLeft}},
        {"select right", [](TCaretMemo& m) { m.acnSelectRight(); }, {cmdSelectRight}},
        {"select next word", [](TCaretMemo& m) { m.acnSelectNextWord(false, false); }, {cmdSelectWordRight}},
        {"select previous word", [](TCaretMemo& m) { m.acnSelectPreviousWord(false, false); }, {cmdSelectWordLeft}},
        {"select home", [](TCaretMemo& m) { m.acnSelectHome(); }, {cmdSelectHome}},
        {"select end", [](TCaretMemo& m) { m.acnSelectEnd(); }, {cmdSelectEnd}},
        {"select to line start", [](TCaretMemo& m) { m.acnSelectToBOL(); }, {cmdSelectLineHome}},
        {"select to line end", [](TCaretMemo& m) { m.acnSelectToEOL(); }, {cmdSelectLineEnd}},
        {"select to row start", [](TCaretMemo& m) { m.acnSelectToBeginOfScreenLine(); }, {cmdSelectScreenLineHome}},
        {"select to row end", [](TCaretMemo& m) { m.acnSelectToEndOfScreenLine(); }, {cmdSelectScreenLineEnd}},
        {"select page down", [](TCaretMemo& m) { m.acnSelectPageDown(); }, {cmdSelectPageDn}},
        {"select page up", [](TCaretMemo& m) { m.acnSelectPageUp(); }, {cmdSelectPageUp}},
        {"select all above", [](TCaretMemo& m) { m.acnSelectAllAboveCurrent(); }, {cmdGoHome, cmdSelectHome}},
        {"select all below", [](TCaretMemo& m) { m.acnSelectAllBelowCurrent(); }, {cmdGoEnd, cmdSelectEnd}},
        {"block select right", [](TCaretMemo& m) { m.acnBlockSelectRight(true); }, {cmdCaretMoveX}, 1},
        {"block select left", [](TCaretMemo& m) { m.acnBlockSelectLeft(true); }, {cmdCaretMoveX}, -1},
        {"block select down", [](TCaretMemo& m) { m.acnBlockSelectDown(true); }, {cmdCaretMoveY}, 1},
        {"block select up", [](TCaretMemo& m) { m.acnBlockSelectUp(true); }, {cmdCaretMoveY}, -1},
        {"select sentence", [](TCaretMemo& m) { m.acnSelectSentence(); }, {cmdSelectSentence}},
        {"select sentence end", [](TCaretMemo& m) { m.acnSelectSentenceEnd(); }, {cmdSelectSentenceEnd}},
        {"select sentence start", [](TCaretMemo& m) { m.acnSelectSentenceHome(); }, {cmdSelectSentenceHome}},
        {"select paragraph", [](TCaretMemo& m) { m.acnSelectParagraph(); }, {cmdSelectParagraph}},
        {"delete to line end", [](TCaretMemo& m) { m.acnDeleteToEndOfLine(); }, {cmdSelectLineEnd, cmdDeleteSelection}},
        {"delete sentence", [](TCaretMemo& m) { m.acnDeleteSentence(); }, {cmdSelectSentence, cmdDeleteSelection}},
        {"delete word", [](TCaretMemo& m) { m.acnDeleteWord(false, false); }, {cmdSelectWordRight, cmdDeleteSelection}},
        {"delete previous word", [](TCaretMemo& m) { m.acnDeletePreviousWord(false, false); },
         {cmdSelectWordLeft, cmdDeleteSelection}},
        {"top of page", [](TCaretMemo& m) { m.acnTopOfPage(); }, {}},
        {"select current word", [](TCaretMemo& m) { m.AcnSelectCurrentWord(); }, {}},
        {"scroll a line", [](TCaretMemo& m) { m.acnScrollLineDown(); }, {}},
    };
    // A new editor for each case keeps the caret, selection and steps of one command from
    // affecting the next.
    for (const Case& c : cases) {
        TCaretMemo m;
        // The caret stands at column 7 of the middle line, with text on both sides and a line
        // above and below, so each direction has somewhere to go.
        m.Put({QStringLiteral("First one. Second"), QStringLiteral("two thr|ee four"), QStringLiteral("last")});
        // Recording starts after Put, so the list holds what the command itself records and
        // nothing from placing the caret.
        m.SetRecordMacro(true);
        c.run(m);
        EXPECT_EQ(StepCodes(m.Recorder), c.codes) << c.name;
        if (!c.codes.empty()) EXPECT_EQ(m.Recorder.Steps.front().count, c.count) << c.name;
    }
}

// Eight commands run and the first four leave a code. The other four stand for the line moves, the
// longer selections and the jump to a line, which must leave neither a step nor a moved caret.
TEST(MemoCaretCommands, HexViewKeepsOnlyTheOneStepSelectionCodes)
{
    TCaretMemo m;
    m.Put({QStringLiteral("ab|c"), QStringLiteral("def")});
    m.SetHexViewField(true);
    m.SetRecordMacro(true);
    m.acnSelectUp();
    m.acnSelectDown();
    m.acnSelectLeft();
    m.acnSelectRight();
    m.acnHome();
    m.acnSelectHome();
    m.acnSelectSentence();
    m.acnGotoLine(2, 0, false);
    EXPECT_EQ(StepCodes(m.Recorder), (std::vector<int>{cmdSelectUp, cmdSelectDn, cmdSelectLeft, cmdSelectRight}));
    EXPECT_EQ(QPoint(m.CurX(), m.CurY()), QPoint(2, 0)) << "nothing moves in hex view";
}

// The opposite direction to recording: a code goes in and the matching command has to run. The
// steps share one editor, so each starts where the one before left the caret. The result tells
// whether the editor knows the code.
TEST(MemoCaretCommands, MacroStepsRunTheirCommands)
{
    TCaretMemo m;
    m.Put({QStringLiteral("one tw|o"), QStringLiteral("three")});
    EXPECT_TRUE(m.ExecuteMacroCommand(cmdSelectLineEnd, 0, QString()));
    EXPECT_EQ(m.Sel(), QStringLiteral("o"));
    EXPECT_TRUE(m.ExecuteMacroCommand(cmdGoDocEnd, 0, QString()));
    EXPECT_EQ(QPoint(m.CurX(), m.CurY()), QPoint(5, 1));
    // The step's number is the line counted from 1, so 1 leads to line index 0.
    EXPECT_TRUE(m.ExecuteMacroCommand(cmdGoLine, 1, QString()));
    EXPECT_EQ(m.CurY(), 0);
    EXPECT_FALSE(m.ExecuteMacroCommand(loop_x, 3, QString())) << "the player's own step";
}

// Each case runs twice: on a read-only editor, where the text must stay whole, and on a writable
// one, where the deletion must give the expected text and a single undo must restore it.
TEST(MemoCaretCommands, DeletionsHonourReadOnlyAndUndoInOneStep)
{
    struct Case {
        const char* name;
        std::function<void(TCaretMemo&)> run;
        QStringList after;
    };
    // The caret is at column 8, inside "beta". Deleting the word takes "ta" and leaves the full
    // stop; deleting the previous word takes "be" back to column 6; deleting the sentence takes
    // "Alpha beta." but not the blank behind it. The second line "x" shows that no deletion
    // reaches over the line break.
    const std::vector<Case> cases = {
        {"to line end", [](TCaretMemo& m) { m.acnDeleteToEndOfLine(); }, {QStringLiteral("Alpha be"), QStringLiteral("x")}},
        {"to line start", [](TCaretMemo& m) { m.acnDeleteToBeginOfLine(); },
         {QStringLiteral("ta. Gamma."), QStringLiteral("x")}},
        {"sentence", [](TCaretMemo& m) { m.acnDeleteSentence(); }, {QStringLiteral(" Gamma."), QStringLiteral("x")}},
        {"to sentence end", [](TCaretMemo& m) { m.acnDeleteToSentenceEnd(); },
         {QStringLiteral("Alpha be Gamma."), QStringLiteral("x")}},
        {"to sentence start", [](TCaretMemo& m) { m.acnDeleteToSentenceHome(); },
         {QStringLiteral("ta. Gamma."), QStringLiteral("x")}},
        {"word", [](TCaretMemo& m) { m.acnDeleteWord(false, false); }, {QStringLiteral("Alpha be. Gamma."), QStringLiteral("x")}},
        {"previous word", [](TCaretMemo& m) { m.acnDeletePreviousWord(false, false); },
         {QStringLiteral("Alpha ta. Gamma."), QStringLiteral("x")}},
    };
    for (const Case& c : cases) {
        const QStringList text = {QStringLiteral("Alpha be|ta. Gamma."), QStringLiteral("x")};
        TCaretMemo ro;
        ro.Put(text);
        ro.SetReadOnly(true);
        c.run(ro);
        EXPECT_EQ(ro.All(), (QStringList{QStringLiteral("Alpha beta. Gamma."), QStringLiteral("x")}))
            << c.name << ": read-only";

        TCaretMemo m;
        m.Put(text);
        // Emptied after the text is set, so that the deletion is the only thing left to undo.
        // Otherwise CanUndo could still be true after the Undo below for a reason unrelated to the
        // command.
        m.ClearUndoList();
        c.run(m);
        EXPECT_EQ(m.All(), c.after) << c.name;
        m.Undo();
        EXPECT_EQ(m.All(), (QStringList{QStringLiteral("Alpha beta. Gamma."), QStringLiteral("x")}))
            << c.name << ": one undo step";
        // Had the deletion been stored as several steps, the single Undo would leave some of them
        // here, even where the text already looks restored.
        EXPECT_FALSE(m.CanUndo()) << c.name;
    }
}

// Two changes have to count as one: the short line is filled with blanks up to the caret, and the
// next line is joined to it. Column 5 minus the length 2 gives three blanks; the line break and
// the two leading blanks of "  next word" are what gets deleted.
TEST(MemoCaretCommands, DeleteWordBeyondTheLineEndIsOneUndoStep)
{
    TCaretMemo m;
    m.SetText(QStringLiteral("ab\r\n  next word"));
    m.ClearUndoList();
    m.SetTextCursor(5, 0, true);   // three columns beyond the end of "ab"
    // A precondition: with the caret held back at column 2 there would be no padding, and the
    // checks below would test a plain join of two lines.
    ASSERT_EQ(m.CurX(), 5);
    m.acnDeleteWord(false, false);
    EXPECT_EQ(m.All(), QStringList{QStringLiteral("ab   next word")}) << "padded up to the caret and joined";
    m.Undo();
    EXPECT_EQ(m.All(), (QStringList{QStringLiteral("ab"), QStringLiteral("  next word")}))
        << "one undo step gives the line back without padding";
    EXPECT_FALSE(m.CanUndo());
}

TEST(MemoCaretCommands, GotoLine)
{
    TCaretMemo m;
    m.Put({QStringLiteral("|one"), QStringLiteral("two"), QStringLiteral("three")});
    EXPECT_TRUE(m.acnGotoLine(0, 0, false));
    EXPECT_EQ(QPoint(m.CurX(), m.CurY()), QPoint(0, 0)) << "line 0 is line 1";
    EXPECT_TRUE(m.acnGotoLine(99, 2, false));
    EXPECT_EQ(QPoint(m.CurX(), m.CurY()), QPoint(2, 2)) << "past the end: the last line";
    EXPECT_TRUE(m.acnGotoLine(2, 50, false));
    EXPECT_EQ(QPoint(m.CurX(), m.CurY()), QPoint(3, 1)) << "the column is clamped";
    // The caret is put back to the start because the selection extends from where it stands. From
    // (0, 0) to (1, 1) it covers "one", the line break and the "t" of "two".
    m.SetTextCursor(0, 0, true);
    EXPECT_TRUE(m.acnGotoLine(2, 1, true));
    EXPECT_EQ(m.Sel(), QStringLiteral("one\r\nt")) << "extending the selection";
}

// With no line below, the command takes the rest of the line instead: from column 1 of "two" that
// is "wo". The recorded code stays cmdSelectDn and does not turn into the code for selecting to
// the line end.
TEST(MemoCaretCommands, SelectDownOnTheLastLineSelectsToItsEnd)
{
    TCaretMemo m;
    m.Put({QStringLiteral("one"), QStringLiteral("t|wo")});
    m.SetRecordMacro(true);
    m.acnSelectDown();
    EXPECT_EQ(m.Sel(), QStringLiteral("wo"));
    EXPECT_EQ(StepCodes(m.Recorder), std::vector<int>{cmdSelectDn});
}

TEST(MemoCaretCommands, SentencesAndParagraphs)
{
    struct Case {
        const char* name;
        QStringList text;
        int which;   // 0 sentence, 1 sentence end, 2 sentence start, 3 paragraph
        QString want;
    };
    // A mark ends a sentence when a blank or the end of the text follows, so the dot in "a.b" does
    // not. An empty line ends one without a mark. Blanks before a sentence stay outside the
    // selection. A line of blanks bounds a paragraph just as an empty line does, and the break
    // behind the paragraph's last line is not selected.
    const std::vector<Case> cases = {
        {"the first sentence from the document start", {QStringLiteral("  One t|wo. Three.")}, 0,
         QStringLiteral("One two.")},
        {"a middle sentence", {QStringLiteral("One. Tw|o? Three.")}, 0, QStringLiteral("Two?")},
        {"a mark inside a word does not end it", {QStringLiteral("See a.b her|e. Next")}, 0,
         QStringLiteral("See a.b here.")},
        {"over lines, to the empty line", {QStringLiteral("Start. Over"), QStringLiteral("li|nes"), QString(),
                                           QStringLiteral("After.")},
         0, QStringLiteral("Over\r\nlines")},
        {"ideographic full stop", {QStringLiteral("One\u3002 Tw|o")}, 0, QStringLiteral("Two")},
        {"to the sentence end", {QStringLiteral("One tw|o. Three.")}, 1, QStringLiteral("o.")},
        {"to the sentence start", {QStringLiteral("One. Two th|ree.")}, 2, QStringLiteral("Two th")},
        {"a paragraph", {QStringLiteral("a"), QString(), QStringLiteral("b1"), QStringLiteral("b|2"),
                         QStringLiteral("  "), QStringLiteral("c")},
         3, QStringLiteral("b1\r\nb2")},
        {"no paragraph on a blank line", {QStringLiteral("a"), QStringLiteral(" | "), QStringLiteral("c")}, 3,
         QString()},
    };
    for (const Case& c : cases) {
        TCaretMemo m;
        m.Put(c.text);
        switch (c.which) {
        case 0: m.acnSelectSentence(); break;
        case 1: m.acnSelectSentenceEnd(); break;
        case 2: m.acnSelectSentenceHome(); break;
        default: m.acnSelectParagraph(); break;
        }
        // A null QString equals an empty one, so the blank line case passes when nothing is
        // selected.
        EXPECT_EQ(m.Sel(), c.want) << c.name;
    }
}

TEST(MemoCaretCommands, BracePairsTagsAndWords)
{
    struct Case {
        const char* name;
        const char* syntax;
        QStringList text;
        int which;   // 0 brace pair, 1 brace pair with braces, 2 element, 3 element with tags, 4 current word
        QString want;
    };
    // Pairs that are closed before the caret are passed over: in "{ g(x); y| }" the parentheses do
    // not count and the braces are taken. Same-named elements are matched by nesting, so the inner
    // div's closing tag does not end the outer one. Blanks at the edges are dropped from element
    // content but kept between braces.
    const std::vector<Case> cases = {
        {"arguments without the parentheses", "cpp", {QStringLiteral("f(a, b|c);")}, 0, QStringLiteral("a, bc")},
        {"arguments with the parentheses", "cpp", {QStringLiteral("f(a, b|c);")}, 1, QStringLiteral("(a, bc)")},
        {"the enclosing pair, not a closed one", "cpp", {QStringLiteral("{ g(x); y| }")}, 0,
         QStringLiteral(" g(x); y ")},
        {"over lines", "cpp", {QStringLiteral("if (a &&"), QStringLiteral("    |b)")}, 0,
         QStringLiteral("a &&\r\n    b")},
        {"a string", "cpp", {QStringLiteral("s = \"he|llo\";")}, 0, QStringLiteral("hello")},
        {"without a definition", nullptr, {QStringLiteral("x [a|b] y")}, 0, QStringLiteral("ab")},
        {"element content, trimmed", "html", {QStringLiteral("<p><b>  wo|rd </b></p>")}, 2, QStringLiteral("word")},
        {"element with its tags", "html", {QStringLiteral("<p><b>wo|rd</b></p>")}, 3, QStringLiteral("<b>word</b>")},
        {"nested same-named elements", "html", {QStringLiteral("<div><div>a</div> b|</div>")}, 2,
         QStringLiteral("<div>a</div> b")},
        {"content over lines", "html", {QStringLiteral("<ul>"), QStringLiteral("  <li>|x</li>"),
                                        QStringLiteral("</ul>")},
         2, QStringLiteral("x")},
        {"the current word", nullptr, {QStringLiteral("one tw|o.three")}, 4, QStringLiteral("two")},
    };
    for (const Case& c : cases) {
        TCaretMemo m(c.syntax);
        m.Put(c.text);
        switch (c.which) {
        case 0: m.AcnSelectBraceEnclosed(false); break;
        case 1: m.AcnSelectBraceEnclosed(true); break;
        case 2: m.AcnSelectTag(false); break;
        case 3: m.AcnSelectTag(true); break;
        default: m.AcnSelectCurrentWord(); break;
        }
        EXPECT_EQ(m.Sel(), c.want) << c.name;
        // After a selection the caret must stand at its end, also where the command searched
        // backwards from the caret to find the start.
        if (!c.want.isEmpty())
            EXPECT_EQ(QPoint(m.CurX(), m.CurY()), QPoint(m.SelEndX(), m.SelEndY())) << c.name;
    }
}

// Walks all stops forward and then back over the same places. The filled value of title is no
// stop, so the second step goes from column 9 straight to column 21. Each step must leave the
// current stop, otherwise the walk would stay where it is.
TEST(MemoCaretCommands, EditPoints)
{
    TCaretMemo m;
    m.Put({QStringLiteral("|<a href=\"\" title=\"x\"></a>"), QStringLiteral("  "), QStringLiteral("<p></p>")});
    m.acnEmmetNextEditPoint();
    EXPECT_EQ(QPoint(m.CurX(), m.CurY()), QPoint(9, 0)) << "between the quotes of the empty value";
    m.acnEmmetNextEditPoint();
    EXPECT_EQ(QPoint(m.CurX(), m.CurY()), QPoint(21, 0)) << "between > and < of the empty element";
    m.acnEmmetNextEditPoint();
    EXPECT_EQ(QPoint(m.CurX(), m.CurY()), QPoint(2, 1)) << "the blank line's end";
    m.acnEmmetNextEditPoint();
    EXPECT_EQ(QPoint(m.CurX(), m.CurY()), QPoint(3, 2));
    m.acnEmmetNextEditPoint();
    EXPECT_EQ(QPoint(m.CurX(), m.CurY()), QPoint(3, 2)) << "none further: the caret stays";
    m.acnEmmetPreviousEditPoint();
    EXPECT_EQ(QPoint(m.CurX(), m.CurY()), QPoint(2, 1));
    m.acnEmmetPreviousEditPoint();
    EXPECT_EQ(QPoint(m.CurX(), m.CurY()), QPoint(21, 0));
    m.acnEmmetPreviousEditPoint();
    EXPECT_EQ(QPoint(m.CurX(), m.CurY()), QPoint(9, 0));
}

TEST(MemoCaretCommands, OccurrencesAndMultiSelectionWords)
{
    TCaretMemo m;
    m.Put({QStringLiteral("foo bar f|oo"), QStringLiteral("foo")});
    // Goes in empty and is filled from the token around the caret. The second call gets it back as
    // "foo" and so searches for the same text.
    QString text;
    EXPECT_TRUE(m.acnNextOccurrence(text));
    EXPECT_EQ(text, QStringLiteral("foo")) << "the token at the caret";
    EXPECT_EQ(m.Corners(), (QList<int>{0, 1, 3, 1})) << "the next one after the caret";
    EXPECT_TRUE(m.acnPreviousOccurrence(text));
    EXPECT_EQ(m.Corners(), (QList<int>{8, 0, 11, 0}));
    QString none;
    m.SetText(QStringLiteral(" "));
    m.SetTextCursor(0, 0, true);
    EXPECT_FALSE(m.acnNextOccurrence(none)) << "no text: nothing to find";

    TCaretMemo w;
    w.SetAllowMultiEditMode(true);
    w.Put({QStringLiteral("ab x ab y ab")});
    // Selects the first "ab"; the others start at columns 5 and 10. The list counts this first
    // selection too, so adding one word gives two entries and adding another gives three.
    w.SetSelection2(0, 0, 2, 0, false, false);
    w.acnMultiSelectionAddWord();
    // Stops the test here on failure, because the later counts of 3 and 2 build on this one.
    ASSERT_EQ(w.MultiCursorList().size(), 2);
    EXPECT_EQ(w.HighlightSelectionWord(), QStringLiteral("ab"));
    w.acnMultiSelectionAddWord();
    EXPECT_EQ(w.MultiCursorList().size(), 3) << "the next occurrence joins the carets";
    w.acnMultiSelectionUndoAddWord();
    EXPECT_EQ(w.MultiCursorList().size(), 2) << "the last added one is taken back";
}

// The page size depends on the font and the view, so the checks ask for more than 10 lines rather
// than an exact number. What is exact is the relation between the top line and the caret, which
// has to move along when the view scrolls away from it.
TEST(MemoCaretCommands, ScrollingKeepsTheCaretInView)
{
    TCaretMemo m;
    m.SetText(Numbered(200).join(QStringLiteral("\r\n")));
    m.SetTextCursor(0, 0, true);
    m.acnScrollLineDown();
    EXPECT_EQ(m.TopLine(), 1);
    EXPECT_EQ(m.CurY(), 1) << "the caret moves onto the first visible line";
    m.acnScrollPageDown();
    EXPECT_GT(m.TopLine(), 10);
    EXPECT_EQ(m.CurY(), m.TopLine()) << "the caret keeps its row on the screen";
    m.acnScrollPageUp();
    m.acnScrollPageUp();
    EXPECT_EQ(m.TopLine(), 0);
    m.acnScrollPageUp();
    EXPECT_EQ(QPoint(m.CurX(), m.CurY()), QPoint(0, 0)) << "nothing to scroll: the first line";
    m.SetTextCursor(0, 50, true);
    m.SetTextCursor(0, 1, true);
    m.acnSelectPageDown();
    EXPECT_GT(m.CurY(), 10) << "a page, not a line";
    EXPECT_EQ(m.SelStartY(), 1);
}
