// Bracket, quote and tag matching driven by key events and clicks, with the shipped definitions; the closing tag
// typed after ">", and the highlight lists.
#include "tests/QvMemoControl/control/MemoTestSupport.h"
#include "tests/support/TestPaths.h"
#include "tests/QvMemoControl/control/MemoWrapSupport.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <QTest>

namespace {
// A control with a shipped definition and the real line scanner, recording its repaints.
class TMatchMemo : public TQvCustomMemo {
public:
    using TQvCustomMemo::FX;
    using TQvCustomMemo::FY;
    explicit TMatchMemo(const char* syx, const char* name, bool multi = false)
    {
        SetFont(TestFont());
        resize(520, 24 * CellSizeRec().H);
        SetHasLoaded(true);
        SetProcessShortcuts(true);   // Home, End and Ctrl+Home reach the control
        TQvSyntax reader;
        ActiveSyntax().SetHtmlMultiSyntax(multi);
        reader.LoadStyleFromFile(&ActiveSyntax(),
                                 (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/")) + QLatin1String(syx),
                                 QString::fromLatin1(name));
        ActiveSyntax().SetHtmlMultiSyntax(multi);
        SetIsHtml(multi);
        // The expected pairs below take a bracket into account only when it touches the caret, so
        // matching from inside a pair is switched off.
        SetHighlightBracesWhenInside(false);
        SetHighlightBraces(true);
    }
    // Keeps the rectangle and does not pass the request on. A null rectangle is recorded as the
    // whole control, so a test that looks for a row also finds it in a full repaint.
    void RequestRepaint(const QRect& r) override { Repaints << (r.isNull() ? rect() : r); }
    // Sets the text and caches every line's state with a full pass, as the analysis thread leaves them.
    void Load(const QStringList& lines)
    {
        SetText(lines.join(QStringLiteral("\r\n")));
        TStyle s;
        // Asking for the state at the last line makes the scanner go through the lines before it;
        // the style it returns is not needed.
        GetUpStyle(s, LineCount() - 1, false);
        SetTextCursor(0, 0, true);
        FTagPosData = TTagPosData();   // a new document starts without a tag highlight
        // Cleared last, because setting the text and moving the caret may have recorded repaints
        // of their own.
        Repaints.clear();
    }
    void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(this, k, m); }
    // Reaches (x, y) the way a user does: Ctrl+Home, then Down and Right.
    void KeyTo(int x, int y)
    {
        // Starting from the top makes the result independent of where the caret was. The moves
        // down come first, at column 0, so shorter lines on the way cannot change the column.
        Key(Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < y; ++i) Key(Qt::Key_Down);
        for (int i = 0; i < x; ++i) Key(Qt::Key_Right);
        // A failed ASSERT leaves only this helper, not the test that called it, so a wrong
        // position is reported here and the caller's checks still run.
        ASSERT_EQ(QPoint(CurX(), CurY()), QPoint(x, y));
    }
    // The cell of a 0-based column and display row, counted from the visible top left; it takes no
    // account of scrolling.
    QRect Cell(int col, int row) const
    {
        const QRect a = EditorRect(true, -1);
        return QRect(a.left() + col * CellSizeRec().W, a.top() + row * CellSizeRec().H, CellSizeRec().W,
                     CellSizeRec().H);
    }
    // The pair as 1-based columns and lines: {left x, left line, right x, right line}.
    std::array<int, 4> Pair() const { return {LeftBrace().x, LeftBrace().Y, RightBrace().x, RightBrace().Y}; }
    // Grows with each request until Load or the test clears it. Tests clear it right before the
    // key whose repaints they want to see.
    QList<QRect> Repaints;
};

// The caret is given from 0, but the expected columns count from 1 and the lines from 0. In
// "f(a)(b)" with the caret at 4, the brackets at indexes 1 and 3 are therefore {2, 0, 4, 0}.
struct TBraceCase {
    const char* what;
    QStringList text;
    int x, y;
    std::array<int, 4> pair;
};

// Each case's text loaded, the caret brought to it with keys, the pair compared.
template <size_t N> void ExpectBracePairs(TMatchMemo& memo, const TBraceCase (&cases)[N])
{
    for (const TBraceCase& c : cases) {
        // One editor serves the whole table; loading sets the caret back to the start, and the key
        // moves after it are what bring the matching about.
        memo.Load(c.text);
        memo.KeyTo(c.x, c.y);
        EXPECT_EQ(memo.Pair(), c.pair) << c.what;
    }
}

TEST(MemoBraces, PartnersInCpp)
{
    TMatchMemo memo("cpp.syx", "C++");
    // When brackets stand on both sides of the caret, the one before it is taken. A bracket
    // without a partner keeps its own place and gets -1 for the other side, whereas a bracket in a
    // comment gives -1 throughout. For quotes the backslashes in front decide: after one the quote
    // is part of the string, after two it ends it, so the pair in the last but one case closes at
    // column 9.
    const TBraceCase cases[] = {
        {"closing before the caret wins over opening after it", {"f(a)(b)"}, 4, 0, {2, 0, 4, 0}},
        {"two opening brackets: the one before the caret", {"((a))"}, 1, 0, {1, 0, 5, 0}},
        {"opening after the caret", {"x(a[1])"}, 1, 0, {2, 0, 7, 0}},
        {"a closing bracket before the caret goes first", {"x(a[1])"}, 6, 0, {4, 0, 6, 0}},
        {"closing after the caret", {"x(a[1]) "}, 7, 0, {2, 0, 7, 0}},
        {"brackets in a comment and a string are passed over",
         {"g(a /* ) */, \")\", // )", "  b)"},
         2,
         0,
         {2, 0, 4, 1}},
        {"across lines with nested pairs",
         {"void f() {", "  if (a) { b(); }", "  { }", "}"},
         10,
         0,
         {10, 0, 1, 3}},
        {"backward across lines", {"{", "  (", "  )", "}"}, 1, 3, {1, 0, 1, 3}},
        {"no partner", {"g(a", "b"}, 2, 0, {2, 0, -1, -1}},
        {"a bracket inside a comment at the caret is not matched", {"// (a)"}, 4, 0, {-1, -1, -1, -1}},
        {"an escaped quote is skipped forward", {R"(s = "a\"b";)"}, 4, 0, {5, 0, 10, 0}},
        {"two backslashes end the string", {R"(s = "a\\"; t = "";)"}, 4, 0, {5, 0, 9, 0}},
        {"an escaped quote is skipped backward", {R"(s = "a\"b";)"}, 10, 0, {5, 0, 10, 0}},
    };
    ExpectBracePairs(memo, cases);
}

TEST(MemoBraces, ScriptsInsideHtml)
{
    // The last argument turns on several languages in one document, without which the script and
    // PHP sections would not be told apart from the markup.
    TMatchMemo memo("html.syx", "HTML", true);
    // The same characters count or not depending on the section: "(a)" in a paragraph has no pair,
    // while the "{" at column 8 of the script line finds the "}" at column 18 and passes over the
    // one in the string. A quote pairs only with its own kind, so the double quote inside the PHP
    // string is skipped.
    const TBraceCase cases[] = {
        {"outside a script section brackets are text", {"<p>(a)</p>"}, 4, 0, {-1, -1, -1, -1}},
        {"JavaScript", {"<script>", "if (a) { b(\"}\"); }", "</script>"}, 8, 1, {8, 1, 18, 1}},
        {"PHP with a brace in a string", {"<?php if ($a) {", "  echo \"}\";", "} ?>"}, 15, 0, {15, 0, 1, 2}},
        {"JavaScript string from its opening quote", {"<script>", "s = \"a(b\";", "</script>"}, 4, 1, {5, 1, 9, 1}},
        {"JavaScript string from its closing quote", {"<script>", "s = \"a(b\";", "</script>"}, 9, 1, {5, 1, 9, 1}},
        {"PHP string with the other quote inside", {"<?php $a = 'x\"y'; ?>"}, 11, 0, {12, 0, 16, 0}},
    };
    ExpectBracePairs(memo, cases);
}

TEST(MemoBraces, ClickMatchesAndMovesRepaintOnlyListedLines)
{
    TMatchMemo memo("cpp.syx", "C++");
    memo.Load({"if (a) {", "  plain words here", "}"});
    memo.show();
    // A click right of "{" pairs it with the "}" two lines below.
    const QRect cell = memo.Cell(8, 0);
    // The line has 8 characters, so cell 8 lies just behind the "{". One pixel into it keeps the
    // click on the left half, and the caret goes to column 8.
    QTest::mouseClick(&memo, Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + 1, cell.center().y()));
    ASSERT_EQ(memo.Pair(), (std::array<int, 4>{8, 0, 1, 2}));

    // Leaving the bracket on the same line repaints the old partner's line.
    memo.Repaints.clear();
    // Home takes the caret to column 0, next to no bracket, so both ends of the pair have to be
    // cleared and repainted, the far one on row 2 included.
    memo.Key(Qt::Key_Home);
    EXPECT_EQ(memo.Pair(), (std::array<int, 4>{-1, -1, -1, -1}));
    const QRect row2 = memo.Cell(0, 2);
    EXPECT_TRUE(std::any_of(memo.Repaints.begin(), memo.Repaints.end(),
                            [&](const QRect& r) { return r.contains(row2.center()); }))
        << "the old partner's line is repainted";

    // Moving inside a line without a bracket repaints nothing but the caret's row.
    memo.KeyTo(3, 1);
    // Getting to the line causes repaints of its own; only those of the two Right keys are wanted.
    memo.Repaints.clear();
    memo.Key(Qt::Key_Right);
    memo.Key(Qt::Key_Right);
    // Without this check an empty list would let the loop below succeed without looking at
    // anything.
    ASSERT_FALSE(memo.Repaints.isEmpty());
    const QRect row1 = memo.Cell(0, 1);
    // One pixel of slack above and below the row is accepted.
    for (const QRect& r : memo.Repaints)
        EXPECT_TRUE(r.top() >= row1.top() - 1 && r.bottom() <= row1.bottom() + 1)
            << "repaint outside the caret row: " << r.y() << "+" << r.height();
}

TEST(MemoBraces, BothBracketsPaintInTheBraceColours)
{
    TMatchMemo memo("cpp.syx", "C++");
    TQvCustomMemoStyles* d = memo.SyntaxStyles();
    ASSERT_NE(d, nullptr);
    // What a colour scheme gives the definition: black on white, symbols in a colour of their own (the painter
    // highlights brackets only then).
    d->BkColor = d->TextColorBK = d->LineHighlightColor = 0xFFFFFF;
    d->TextColor = 0;
    d->SymbolsStyle = {0, 0x808000, clNone, 0};
    d->NumberStyle = {0, 0x000000, clNone, 0};
    for (auto& g : d->KeyWords) {
        g->Color = 0x800000;
        g->ColorBk = clNone;
    }
    // The value is in BGR order, so the pixel compared below is qRgb(255, 255, 0).
    d->BraceHighlightColor = 0x00FFFF;   // yellow (BGR)
    d->BraceHighlightTextColor = 0xFF0000;
    memo.Load({"int main() {", "  return (1 + 2);", "}"});
    memo.show();
    // The caret stands before the "(" at index 9. Its partner is the ")" at index 15, and the pair
    // reports them as columns 10 and 16.
    memo.KeyTo(9, 1);
    ASSERT_EQ(memo.Pair(), (std::array<int, 4>{10, 1, 16, 1}));
    const QImage img = memo.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Saves the picture for a look by eye when the variable names a directory; the checks do not
    // depend on it.
    if (const char* dir = getenv("QV_SHOT_DIR")) img.save(QString::fromLocal8Bit(dir) + "/braces.png");
    const QRgb yellow = qRgb(255, 255, 0);
    // Back to 0-based columns, one less than those in the pair.
    for (int col : {9, 15}) {
        const QRect c = memo.Cell(col, 1);
        // A pixel near the upper left corner of the cell is taken, where the background shows and
        // not the strokes of the bracket.
        EXPECT_EQ(img.pixel(c.left() + 1, c.top() + 2), yellow) << "bracket at column " << col;
    }
    const QRect plain = memo.Cell(12, 1);   // "+"
    EXPECT_NE(img.pixel(plain.left() + 1, plain.top() + 2), yellow) << "other characters keep their background";
}

// ---- tags ----

class MemoTags : public ::testing::Test {
protected:
    MemoTags() : memo("html.syx", "HTML", true) { memo.SetHighlightHtml(true); }
    // Brings the caret to the tag with keys, then asks for the match explicitly, so the result
    // does not rest on the key moves alone having started a search.
    const TTagPosData& Find(int x, int y)
    {
        memo.KeyTo(x, y);
        memo.FindMatchingTag(-1, -1, false);
        return memo.TagPosData();
    }
    TMatchMemo memo;
};

TEST_F(MemoTags, DivWithNestedDivsFindsItsPartnerAHundredLinesBelow)
{
    QStringList text{QStringLiteral("<div class=\"outer\">")};
    for (int i = 1; i < 100; ++i)
        text << (i % 10 == 0 ? QStringLiteral("  <div><p>x</p></div>") : QStringLiteral("  <div>"));
    for (int i = 1; i < 100; ++i)
        if (i % 10 != 0) text[i] += QStringLiteral("</div>");
    text << QStringLiteral("</div>");
    memo.Load(text);
    const TTagPosData& t = Find(2, 0);
    EXPECT_EQ((std::array<int, 9>{t.StartY, t.StartX, t.StartLen, t.StartEndY, t.StartEndX, t.StartEndLen, t.EndY,
                                  t.EndX, t.EndLen}),
              (std::array<int, 9>{0, 1, 3, 0, 19, 1, 100, 1, 6}));
    // From the closing tag, back to the same opening one.
    const TTagPosData& back = Find(3, 100);
    EXPECT_EQ((std::array<int, 3>{back.StartY, back.StartX, back.EndY}), (std::array<int, 3>{0, 1, 100}));
}

TEST_F(MemoTags, SelfEndingVoidCommentedAndSectionTags)
{
    struct Case {
        const char* what;
        QStringList text;
        int x, y;
        std::array<int, 6> want;   // StartY, StartX, StartEndX, StartEndLen, EndY, EndX (EndLen follows)
        int endLen;
    };
    const Case cases[] = {
        {"br is its own partner", {"<p>a<br>b</p>"}, 5, 0, {0, 5, 8, 1, 0, 8}, 1},
        {"a tag ending with />", {"<img src=\"a.png\"/>"}, 2, 0, {0, 1, 17, 2, 0, 17}, 2},
        {"a closing tag in a comment is ignored", {"<div>", "<!-- </div> -->", "</div>"}, 2, 0, {0, 1, 5, 1, 2, 1}, 6},
        {"a PHP section's delimiters", {"<?php", "echo 1;", "?>"}, 1, 0, {0, 1, -1, 0, 2, 1}, 2},
    };
    for (const Case& c : cases) {
        memo.Load(c.text);
        const TTagPosData& t = Find(c.x, c.y);
        EXPECT_EQ((std::array<int, 6>{t.StartY, t.StartX, t.StartEndX, t.StartEndLen, t.EndY, t.EndX}), c.want)
            << c.what;
        EXPECT_EQ(t.EndLen, c.endLen) << c.what;
    }
}

TEST_F(MemoTags, TypingInsideTheOpeningTagKeepsTheHighlightOnItsCharacters)
{
    memo.Load({"<div id=\"a\">text</div>"});
    // Held as a copy, since the typing below changes the positions the editor keeps.
    const TTagPosData before = Find(5, 0);
    ASSERT_EQ(before.StartEndX, 12);
    ASSERT_EQ(before.EndX, 17);
    // The two characters go in at column 5, before both the ">" at 12 and the closing tag at 17,
    // so both move by two. StartX lies before the caret and has to stay at 1. No new search is
    // asked for in between.
    QTest::keyClicks(&memo, QStringLiteral("xy"));
    ASSERT_EQ(memo.LineText(0), QStringLiteral("<div xyid=\"a\">text</div>"));
    EXPECT_EQ(memo.TagPosData().StartEndX, 14) << "still on the \">\"";
    EXPECT_EQ(memo.TagPosData().EndX, 19) << "still on the \"</div>\"";
    EXPECT_EQ(memo.TagPosData().StartX, 1);
    memo.Key(Qt::Key_Backspace);
    // Backspace takes the "y" and Delete the "i" behind the caret. Two characters are gone, one on
    // each side, and the positions are back at 12 and 17.
    memo.Key(Qt::Key_Delete);
    ASSERT_EQ(memo.LineText(0), QStringLiteral("<div xd=\"a\">text</div>"));
    EXPECT_EQ(memo.TagPosData().StartEndX, 12) << "deleting moves it back";
    EXPECT_EQ(memo.TagPosData().EndX, 17);
}

TEST_F(MemoTags, TypedGreaterThanClosesTheTagAsOneUndoStep)
{
    memo.SetEndTagsAtCompletion(true);
    struct Case {
        QString typed, result;
    };
    // Only the first tag is left open by its ">" and gets an end tag. One that ends in "/>" and
    // one that is itself an end tag must stay as typed.
    const Case cases[] = {
        {QStringLiteral("<div class=\"a\""), QStringLiteral("<div class=\"a\"></div>")},
        {QStringLiteral("<br/"), QStringLiteral("<br/>")},
        {QStringLiteral("</div"), QStringLiteral("</div>")},
    };
    for (const Case& c : cases) {
        memo.Load({QString()});
        QTest::keyClicks(&memo, c.typed);
        memo.Key(Qt::Key_Greater, Qt::ShiftModifier);
        EXPECT_EQ(memo.LineText(0), c.result) << c.typed.toStdString();
        // One more than the typed text, for the ">" itself; further typing then goes between the
        // two tags.
        EXPECT_EQ(memo.CurX(), int(c.typed.size()) + 1) << "the caret stays before the inserted tag";
    }
    memo.Key(Qt::Key_Z, Qt::ControlModifier);
    memo.Load({QString()});
    QTest::keyClicks(&memo, QStringLiteral("<div class=\"a\">"));
    ASSERT_EQ(memo.LineText(0), QStringLiteral("<div class=\"a\"></div>"));
    // The ">" stays, so the inserted end tag is a step apart from the typed character that caused
    // it.
    memo.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.LineText(0), QStringLiteral("<div class=\"a\">")) << "one undo takes the closing tag away";
}

// Each typed end tag takes the place of the one put in for it, at any depth, so nested markup typed out in full
// is what was typed.
TEST_F(MemoTags, TypedEndTagsOfNestedElementsReplaceTheOnesPutIn)
{
    memo.SetEndTagsAtCompletion(true);
    for (const char* typed : {"<ul><li>one</li></ul>", "<div><p>x</p></div>",
                              "<table><tr><td>1</td><td>2</td></tr></table>", "<p><b><i>x</i></b> y</p>"}) {
        memo.Load({QString()});
        // After "<ul><li>" the line already reads "<ul><li></li></ul>" with the caret in the
        // middle. Typing "one</li>" must end up behind the "</li>" that was put in, not add a
        // second one.
        QTest::keyClicks(&memo, QString::fromLatin1(typed));
        EXPECT_EQ(memo.LineText(0), QString::fromLatin1(typed));
        EXPECT_EQ(memo.CurX(), int(strlen(typed)));
    }
    // An end tag typed away from the one put in leaves it alone.
    memo.Load({QString()});
    QTest::keyClicks(&memo, QStringLiteral("<ul>"));
    // Moves the caret from column 4 behind the inserted "</ul>", so what is typed next no longer
    // meets it and is kept as additional text.
    memo.Key(Qt::Key_End);
    QTest::keyClicks(&memo, QStringLiteral("</ul>"));
    EXPECT_EQ(memo.LineText(0), QStringLiteral("<ul></ul></ul>"));
}

// ---- highlight lists ----

TEST(MemoHighlightLists, DuplicatesGreedyAndInstantRemoval)
{
    TQvCustomMemo memo;
    // The character 127 at the end marks a word as an instant entry; it is part of the stored
    // string and shows up in the list.
    const QString instant = QStringLiteral("live") + QChar(127);
    memo.AddHighlightWordToList(QStringLiteral("alpha"));
    memo.AddHighlightWordToList(QStringLiteral("alpha"));
    memo.AddHighlightWordToList(instant);
    memo.AddHighlightWordToList(QStringLiteral("beta"));
    EXPECT_EQ(memo.HighlightWords(), QStringList({"alpha", instant, "beta"})) << "no duplicate";

    // The last argument limits the removal to instant entries, and then no word needs to be given.
    // The middle one is the greedy flag, tested below.
    memo.RemoveHighlightWordsFromList(QString(), false, true);
    EXPECT_EQ(memo.HighlightWords(), QStringList({"alpha", "beta"})) << "instant entries only";
    memo.RemoveHighlightWordsFromList(QStringLiteral("gamma"), false, false);
    EXPECT_EQ(memo.HighlightWords().size(), 2) << "an unknown word without greed changes nothing";
    memo.RemoveHighlightWordsFromList(QStringLiteral("alpha"), true, false);
    EXPECT_EQ(memo.HighlightWords(), QStringList({"beta"})) << "a known word goes alone even when greedy";
    memo.RemoveHighlightWordsFromList(QStringLiteral("gamma"), true, false);
    EXPECT_TRUE(memo.HighlightWords().isEmpty()) << "an unknown word with greed empties the list";

    memo.AddHighlightSelectionToList(QStringLiteral("sel"));
    memo.RemoveHighlightSelectionFromList(QString(), true, false);
    EXPECT_TRUE(memo.HighlightSelections().isEmpty());

    // Unlike the words, the same expression may be listed twice, each entry with its own options
    // and colours.
    memo.AddHighlightExpression(QStringLiteral("x+"), true, false, true, 0x0000FF, 0xFFFFFF);
    memo.AddHighlightExpression(QStringLiteral("x+"), false, true, false, 0x00FF00, 0);
    memo.RemoveHighlightExpression(QStringLiteral("x+"));
    ASSERT_EQ(memo.HighlightExpressions().size(), 1) << "one entry at a time";
    // The pointer is checked before it is used in the next line.
    ASSERT_NE(memo.HighlightExpressionOption(0), nullptr);
    // The background is the first of the two colours passed, so 0x00FF00 shows that the older
    // entry was the one removed.
    EXPECT_EQ(memo.HighlightExpressionOption(0)->BackgroundColor, TColor(0x00FF00)) << "the second entry stays";
}

TEST(MemoHighlightLists, FindMarksAreClearedOnlyWithAList)
{
    TQvCustomMemo memo;
    memo.SetText(QStringLiteral("a\r\nb"));
    // A mark set by hand while no search text is listed, to tell whether removal goes through the
    // lines at all.
    memo.GetLineAttributes(1)->FindId = 3;
    memo.RemoveHighlightFindsFromList();
    EXPECT_EQ(memo.GetLineAttributes(1)->FindId, 3) << "an empty list leaves the marks";
    // The three flags are read back below as case sensitive, not whole words and skipping tags.
    // The text has one line break, so it counts as two rows.
    memo.AddHighlightFindToList(QStringLiteral("a\r\nb"), true, false, true);
    EXPECT_EQ(memo.GetHighlightFindRows(), 2);
    EXPECT_TRUE(memo.FindAllOptions().bCase && memo.FindAllOptions().bSkipTags && !memo.FindAllOptions().bWord);
    memo.GetLineAttributes(1)->FindWrapLen = 2;
    memo.RemoveHighlightFindsFromList();
    EXPECT_EQ(memo.GetLineAttributes(1)->FindId, 0);
    EXPECT_EQ(memo.GetLineAttributes(1)->FindWrapLen, 0);
    EXPECT_EQ(memo.GetHighlightFindRows(), 0);
}

TEST(MemoHighlightLists, LanguageServerRangeIsHitOnTheWrappedRowOfItsStart)
{
    TMatchMemo memo("cpp.syx", "C++");
    // Twenty columns are too few for the 34 characters, so the line must wrap. The two assertions
    // after the load make sure it did, as the rest would otherwise test nothing.
    SetVisibleColumns(memo, 20);
    memo.SetWordWrap(true);
    memo.Load({QStringLiteral("aaaa bbbb cccc dddd eeee ffff gggg")});
    ASSERT_GT(memo.LineCount(), 1);
    ASSERT_TRUE(memo.GetWrapped(1));
    const int startCol = 25;   // "ffff", on the second display row
    // The range is given in columns of the whole line, not of a display row, and covers the four
    // characters from 25 up to but not including 29.
    memo.LSPHighlightList().append(TLSPRange{{0, std::uint32_t(startCol)}, {0, std::uint32_t(startCol + 4)}});
    int cx = startCol + 1, cy = 0;
    // Changes both arguments in place, from the 1-based column 26 of the unwrapped line to a
    // column and row on the display.
    memo.GetWrappedPos(cx, cy);
    ASSERT_EQ(cy, 1);
    // Subtracting one returns to 0-based cells, and adding one moves to the second letter of the
    // word, clear of the edge of the range.
    const QRect hit = memo.Cell(cx - 1 + 1, 1);
    memo.FX = hit.left() + 1;
    memo.FY = hit.center().y();
    EXPECT_TRUE(memo.IsTokenHighlighted());
    const QRect above = memo.Cell(cx - 1 + 1, 0);
    // Only the height changes, so a test of the column alone would wrongly report a hit here.
    memo.FY = above.center().y();
    EXPECT_FALSE(memo.IsTokenHighlighted()) << "the same column on the first row is another text";
}
}  // namespace
