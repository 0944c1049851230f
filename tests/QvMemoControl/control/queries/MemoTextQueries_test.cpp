// The word, token, delimiter, tag, syntax-context and pointer queries on a real control with the shipped HTML,
// C++, XML and plain-text definitions.
#include "tests/QvMemoControl/control/MemoTestSupport.h"
#include "tests/support/TestPaths.h"

#include "QvMemoControl/syntax/QvSyntax.h"


namespace MemoTextQueriesTest {

// Gives the tests a real control whose syntax definition, text, caret and internal fields they can
// set directly. A test constructs one, loads text through Caret or SetBody and then calls the
// queries on it. The small setters write straight to the fields, so a state such as a negative top
// line or a pointer position can be set up without scrolling or mouse events.
class TQueryMemo : public TQvMemo {
public:
    // "text", "cpp", "html" or "xml": the shipped definition, with the document kind the host would set.
    explicit TQueryMemo(const char* syntax = "text")
    {
        SetFont(TestFont());
        resize(400, 300);
        SetHasLoaded(true);
        const QString name = QString::fromLatin1(syntax);
        TQvSyntax reader;
        // The definition has to be in place before the queries run, because word, token and
        // context rules depend on its symbols and styles. The check below is non-fatal, so a
        // missing .syx file is reported with its syntax name and the test still carries on.
        reader.LoadStyleFromFile(&ActiveSyntax(), (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/")) + name +
                                                      QStringLiteral(".syx"),
                                 name);
        EXPECT_NE(SyntaxStyles(), nullptr) << syntax;
        // The document kind is set apart from the definition, since loading the style does not
        // stand in for these two flags. Both are false for "text" and "cpp".
        SetIsHtml(name == QLatin1String("html"));
        SetXML(name == QLatin1String("xml"));
    }
    // A line with "|" marking the caret; the marker is removed.
    void Caret(const QString& marked, int line = 0)
    {
        // Works on a copy, and Lines_ is not written back. A second Caret call therefore starts
        // again from the lines given to SetBody, or from nothing, and not from the text of the
        // previous call.
        QStringList lines = Lines_;
        // The marker must be present, because x is used unchecked. The first "|" counts, and its
        // index equals the caret column once it is removed: "f|oo" gives "foo" with the caret at
        // 1.
        const int x = int(marked.indexOf(u'|'));
        QString text = marked;
        text.remove(x, 1);
        while (lines.size() <= line) lines << QString();
        lines[line] = text;
        SetText(lines.join(QStringLiteral("\r\n")));
        // Has to follow SetText, because the column and line refer to the new text, without the
        // marker.
        SetTextCursor(x, line, true);
    }
    // Also remembers the lines, so that a later Caret call can replace one of them and keep the
    // rest.
    void SetBody(const QStringList& lines) { Lines_ = lines; SetText(lines.join(QStringLiteral("\r\n"))); }
    void ForceSyncEdit(bool v) { FSyncEdit = v; }
    void SetMouse(int x, int y) { FX = x; FY = y; }
    void ForceTopLine(int v) { FTopLine = v; }
    QStringList Lines_;
};

}  // namespace MemoTextQueriesTest

using namespace MemoTextQueriesTest;

// The caret forms around "|": word (blanks), full word (space, TAB; markup brackets in HTML), token (word
// delimiters), identifier and number.
TEST(MemoTextQueries, WordsAndTokensAroundTheCaret)
{
    struct Case { const char* syntax; const char* line; const char *word, *full, *token, *ident, *number; };
    // The columns differ in where they start and stop. The word forms also accept a caret right
    // after the word, while token, identifier and number need a matching character to the right of
    // it, so "foo| bar" gives "foo" twice and then three empty strings. In "my-var|2+$y" the token
    // stops at "-" and gives "var2", the identifier keeps "-" but stops at "+", and the number is
    // the single digit.
    const Case cases[] = {
        {"text", "foo| bar", "foo", "foo", "", "", ""},
        {"text", "|foo bar", "foo", "foo", "foo", "foo", ""},
        {"text", "foo bar|", "bar", "bar", "", "", ""},
        {"text", "|", "", "", "", "", ""},
        {"cpp", "f|oo(bar", "foo(bar", "foo(bar", "foo", "foo", ""},
        {"cpp", "x = my-var|2+$y", "my-var2+$y", "my-var2+$y", "var2", "my-var2", "2"},   // "-" is a C++ symbol
        {"cpp", "a.|b", "a.b", "a.b", "b", "b", ""},
        {"text", "<b>bo|ld</b>", "<b>bold</b>", "<b>bold</b>", "bold", "bold", ""},
        {"html", "<b>bo|ld</b>", "<b>bold</b>", "bold", "bold", "bold", ""},
        {"text", "abc 1|23", "123", "123", "123", "123", "123"},
        {"text", "abc 123|", "123", "123", "", "", ""},
        {"text", "tab\t|word", "word", "word", "word", "word", ""},
        {"text", "na\u00EFve|-x", "na\u00EFve-x", "na\u00EFve-x", "", "ve-x", ""},   // "-" but no other letters
    };
    for (const Case& c : cases) {
        // A new control for each row, as the definition and document kind are chosen in the
        // constructor.
        TQueryMemo memo(c.syntax);
        const QString line = QString::fromUtf8(c.line);
        memo.Caret(line);
        const QString where = QStringLiteral("%1 %2").arg(QString::fromLatin1(c.syntax), line);
        EXPECT_EQ(memo.WordAtCursor(false), QString::fromUtf8(c.word)) << qPrintable(where);
        EXPECT_EQ(memo.FullWordAtCursor(), QString::fromUtf8(c.full)) << qPrintable(where);
        EXPECT_EQ(memo.TokenAtCursor(), QString::fromUtf8(c.token)) << qPrintable(where);
        EXPECT_EQ(memo.IdentifierAtCursor(), QString::fromUtf8(c.ident)) << qPrintable(where);
        EXPECT_EQ(memo.NumberAtCursor(false), QString::fromUtf8(c.number)) << qPrintable(where);
    }
}

TEST(MemoTextQueries, SynchronisedEditingEndsWordsAtTheFixedDelimiters)
{
    TQueryMemo memo("cpp");
    memo.Caret(QStringLiteral("a|.b c"));
    EXPECT_EQ(memo.WordAtCursor(false), QStringLiteral("a.b"));
    // The same text and caret now give a shorter word: the dot ends it, where a plain word query
    // runs on to the blank.
    memo.ForceSyncEdit(true);
    EXPECT_EQ(memo.WordAtCursor(false), QStringLiteral("a"));
    memo.Caret(QStringLiteral("x(fo|o)=1"));
    // Set again after the text was replaced, so the check does not depend on the flag surviving a
    // new text.
    memo.ForceSyncEdit(true);
    EXPECT_EQ(memo.WordAtCursor(false), QStringLiteral("foo"));
    memo.ForceSyncEdit(false);
}

TEST(MemoTextQueries, WordAtCursorPosSelectsTheWord)
{
    TQueryMemo memo;
    memo.Caret(QStringLiteral("one tw|o three"));
    // Receives the start of the word counted from 1: "two" begins at index 4, so 5 is expected,
    // while the selection columns count from 0 and run from 4 to 7.
    int pos = 0;
    EXPECT_EQ(memo.WordAtCursorPos(pos, true), QStringLiteral("two"));
    EXPECT_EQ(pos, 5);
    // QRect serves here to compare start and end of the selection in one check, not as a screen
    // area.
    EXPECT_EQ(QRect(QPoint(memo.SelStartX(), memo.SelStartY()), QPoint(memo.SelEndX(), memo.SelEndY())),
              QRect(QPoint(4, 0), QPoint(7, 0)));
    // The caret moves from 6, inside the word, to the end of the selection, and OldCurX has to
    // follow it.
    EXPECT_EQ(memo.CurX(), 7);
    EXPECT_EQ(memo.OldCurX(), memo.TextLength(0, 7));
}

TEST(MemoTextQueries, TheCaretFormsMoveACaretBeyondTheTextOntoTheLastLine)
{
    TQueryMemo memo;
    memo.SetBody({QStringLiteral("alpha"), QStringLiteral("beta")});
    memo.SetaCurY(7);   // as a stale caret after the text shrank
    memo.SetaCurX(2);
    EXPECT_EQ(memo.WordAtCursor(false), QStringLiteral("beta"));
    EXPECT_EQ(memo.CurY(), 1);
    // Made stale again, because the previous query has already corrected the caret and this one
    // must do so by itself.
    memo.SetaCurY(9);
    EXPECT_EQ(memo.LettersBeforeCaret(), QStringLiteral("be"));
    EXPECT_EQ(memo.CurY(), 1);
    // The position forms answer nothing outside the text, and nothing beyond a line's end.
    EXPECT_EQ(memo.WordAtXY(0, 5), QString());
    EXPECT_EQ(memo.FullWordAtXY(0, -1), QString());
    EXPECT_EQ(memo.WordAtXY(9, 0), QString());
    EXPECT_EQ(memo.TokenAtXY(-1, 0, false), QString());
    // Column 5 is the end of "alpha" and still belongs to the word. Column 9 above lies past the
    // end and gives nothing.
    EXPECT_EQ(memo.WordAtXY(5, 0), QStringLiteral("alpha"));
}

TEST(MemoTextQueries, NumbersAndTheSelectionsDirection)
{
    TQueryMemo memo;
    memo.Caret(QStringLiteral("x = 0x|1F;"));
    EXPECT_EQ(memo.NumberAtCursor(true), QStringLiteral("1F")) << "the x stops the scan";
    // Without the hexadecimal flag the F ends the number, so "1" is left of "1F".
    EXPECT_EQ(memo.NumberAtCursor(false), QStringLiteral("1"));
    // Caret right after 42, a selection made rightwards (start column < end column): the scan starts on the 2.
    memo.Caret(QStringLiteral("n 42| m"));
    EXPECT_EQ(memo.NumberAtCursor(false), QString());
    // The selection covers columns 2 to 4, which is "42". Without it the character at the caret is
    // the blank, and the check above gets an empty result.
    memo.SetSelectionFields(2, 0, 4, 0);
    EXPECT_EQ(memo.NumberAtCursor(false), QStringLiteral("42"));
    memo.Caret(QStringLiteral("n |42 m"));
    // The scan begins on the 2 at index 3, so it also has to look to the left to find the 4.
    memo.SetSelectionFields(4, 0, 2, 0);   // leftwards: the scan starts one further right
    EXPECT_EQ(memo.NumberAtCursor(false), QStringLiteral("42"));
    memo.Caret(QStringLiteral("-|3.5"));
    EXPECT_EQ(memo.NumberAtCursor(false), QStringLiteral("3")) << "signs and points are not part of it";
}

TEST(MemoTextQueries, TokenLeftOfAPositionForCompletion)
{
    TQueryMemo memo("cpp");
    memo.SetBody({QStringLiteral("x = obj.meth"), QStringLiteral("<div cla")});
    struct Case { int x, y; bool left, complete; const char* allow; const char* want; };
    // In "x = obj.meth" the dot is at index 7 and the text ends at 12. From 12 the token reaches
    // back to the dot, or past it to the blank when the dot is in the allowed characters. From 8
    // the dot is met at once, which leaves nothing.
    const Case cases[] = {
        {12, 0, false, false, "", "meth"},
        {12, 0, false, false, ".", "obj.meth"},
        {8, 0, false, false, "", ""},          // right after the dot
        {7, 0, false, false, "", "obj"},
        {12, 0, false, true, "", "meth"},      // by the definition's symbols
        {13, 0, false, false, "", ""},         // beyond the line
        {3, 9, false, false, "", ""},          // outside the text
        {8, 1, false, false, "", "cla"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memo.TokenAtLeftOfXY(c.x, c.y, c.left, c.complete, QString::fromLatin1(c.allow)),
                  QString::fromLatin1(c.want))
            << c.x << "," << c.y << " allow " << c.allow;
    // The member completion's dot is the left limit.
    memo.SetDotPoint(QPoint(8, 0));
    EXPECT_EQ(memo.TokenAtLeftOfXY(12, 0, true, false, QStringLiteral(".")), QStringLiteral("meth"));
}

TEST(MemoTextQueries, PositionHelpers)
{
    TQueryMemo memo("cpp");
    memo.Caret(QStringLiteral("x = a.foo|"));
    // The result is an index from 0: the f of "foo" follows the dot at 5. The next check reaches
    // the line start without meeting a delimiter.
    EXPECT_EQ(memo.FindBeginOfToken(), 6);
    memo.Caret(QStringLiteral("foo|"));
    EXPECT_EQ(memo.FindBeginOfToken(), 0);

    struct Bracket { const char* line; int want; char bracket; };
    // The expected number is the index just behind the identifier, whether or not a bracket stands
    // there. A zero bracket stands for the null character, as with "ab cd", where a blank follows
    // at index 2.
    const Bracket brackets[] = {
        {"|foo(bar", 3, '('}, {"|a[1]", 1, '['}, {"|f{}", 1, '{'}, {"|ab cd", 2, 0},
        {"|to_end", 6, 0},    // the identifier runs to the line end
        {"abc|", 3, 0},       // nothing right of the caret
    };
    for (const Bracket& b : brackets) {
        memo.Caret(QString::fromLatin1(b.line));
        // Starts as a character that no row expects, so the check also shows that the call writes
        // the bracket when it finds none.
        QChar got = QLatin1Char('?');
        EXPECT_EQ(memo.FindOpenBracketAfterIdentifier(got), b.want) << b.line;
        EXPECT_EQ(got, QChar(char16_t(b.bracket))) << b.line;
    }

    // The position counts from 1, and 0 means not found. The last argument allows blanks before
    // the marker: "//" at index 3 gives 4 with it and 0 without it. A tab and a no-break space
    // both count as blanks.
    EXPECT_EQ(TQvCustomMemo::LeadingMarkerPos(QStringLiteral("//"), QStringLiteral("   // c"), true), 4);
    EXPECT_EQ(TQvCustomMemo::LeadingMarkerPos(QStringLiteral("//"), QStringLiteral("   // c"), false), 0);
    EXPECT_EQ(TQvCustomMemo::LeadingMarkerPos(QStringLiteral("#"), QStringLiteral("\t\u00A0#x"), true), 3);
    EXPECT_EQ(TQvCustomMemo::LeadingMarkerPos(QStringLiteral("//"), QString(), true), 0);
    EXPECT_EQ(TQvCustomMemo::LeadingMarkerPos(QStringLiteral("//"), QStringLiteral("//"), false), 1);

    // A leading quote makes the token run to the matching quote, blanks and both quotes included.
    // An unclosed quote keeps the rest of the text, and an unquoted token ends at the blank.
    EXPECT_EQ(TQvCustomMemo::ExtractLeadingToken(QStringLiteral("'a b' c")), QStringLiteral("'a b'"));
    EXPECT_EQ(TQvCustomMemo::ExtractLeadingToken(QStringLiteral("\"q\" r")), QStringLiteral("\"q\""));
    EXPECT_EQ(TQvCustomMemo::ExtractLeadingToken(QStringLiteral("abc def")), QStringLiteral("abc"));
    EXPECT_EQ(TQvCustomMemo::ExtractLeadingToken(QStringLiteral("'abc")), QStringLiteral("'abc"));
    EXPECT_EQ(TQvCustomMemo::ExtractLeadingToken(QString()), QString());
}

TEST(MemoTextQueries, LettersBeforeTheCaret)
{
    TQueryMemo memo;
    struct Case { const char* line; const char* want; };
    // Any Unicode letter counts, so accented and Cyrillic letters are kept, while a digit, a dot
    // or a blank ends the run. "a1b" therefore gives "b".
    const Case cases[] = {
        {"abc d\u00E9f|", "d\u00E9f"}, {"a1b|", "b"}, {"x.\u0416\u0436|", "\u0416\u0436"}, {"abc |", ""}, {"|abc", ""},
    };
    for (const Case& c : cases) {
        memo.Caret(QString::fromUtf8(c.line));
        EXPECT_EQ(memo.LettersBeforeCaret(), QString::fromUtf8(c.want)) << c.line;
    }
}

TEST(MemoTextQueries, DelimiterSets)
{
    // One control without symbols in its definition and one with them, because the symbols decide
    // how a boundary is found.
    TQueryMemo plain("text"), cpp("cpp");
    struct Case { char16_t c; bool wordPlain, wordCpp, boundaryCpp, delimiter; };
    const Case cases[] = {
        {u'.', true, true, true, true},        // cached delimiter and C++ symbol
        {u'#', true, true, false, false},      // cached, not a C++ symbol: no symbol boundary
        {u'\'', true, true, true, true},       // apostrophe: cached, and added with symbols
        {u'~', true, true, true, false},
        {0xA0, true, true, false, false},      // no-break space: not a symbol boundary with symbols
        {0xB7, true, true, true, false},
        {u'_', false, false, false, false},
        {u'a', false, false, false, false},
        {0xB4, false, false, false, true},     // acute accent: only the fixed set
    };
    // These checks have to run before the user delimiters are set below, as the table expects "_"
    // to be no delimiter.
    for (const Case& c : cases) {
        const QChar ch(c.c);
        EXPECT_EQ(plain.IsWordDelimiter(ch), c.wordPlain) << int(c.c);
        EXPECT_EQ(cpp.IsWordDelimiter(ch), c.wordCpp) << int(c.c);
        EXPECT_EQ(cpp.IsSymbolBoundary(ch), c.boundaryCpp) << int(c.c);
        EXPECT_EQ(cpp.IsDelimiter(ch), c.delimiter) << int(c.c);
    }
    plain.SetUserDelimiters(QStringLiteral("_"));
    EXPECT_TRUE(plain.IsWordDelimiter(QLatin1Char('_')));
    EXPECT_TRUE(plain.IsSymbolBoundary(QLatin1Char('_'))) << "user delimiters count without symbols";
    cpp.SetUserDelimiters(QStringLiteral("_"));
    EXPECT_FALSE(cpp.IsSymbolBoundary(QLatin1Char('_'))) << "but not with them";
    // Selecting with Alt has its own set: the semicolon and white space end it, the opening
    // parenthesis does not.
    EXPECT_TRUE(cpp.IsAltSelectDelimiter(QLatin1Char(';')));
    EXPECT_TRUE(cpp.IsAltSelectDelimiter(QChar(0x2003))) << "any white space";
    EXPECT_FALSE(cpp.IsAltSelectDelimiter(QLatin1Char('(')));
}

TEST(MemoTextQueries, TagNamesAndWholeWords)
{
    TQueryMemo memo("html");
    memo.SetBody({QStringLiteral("<div class"), QStringLiteral("plain words"), QStringLiteral("a </span>")});
    struct Case { int line, index; bool want; };
    // The index acts like a caret column, and the characters to its left are searched. In "<div
    // class" index 4 is right behind "<div" and reaches the "<". Index 6 meets the blank first,
    // and index 0 has nothing to its left.
    const Case cases[] = {
        {0, 2, true}, {0, 1, true}, {0, 4, true}, {0, 6, false}, {0, 0, false},
        {1, 3, false},   // no character of the set
        {2, 5, false},   // the "/" of a closing tag is met before its "<"
    };
    for (const Case& c : cases)
        EXPECT_EQ(memo.IsTagNameStart(c.line, c.index), c.want) << c.line << ":" << c.index;

    struct Whole { const char* text; int index, length; bool want; };
    // Here the index counts from 1, so 5 with length 3 is the "bar" of "foo bar". Both neighbours
    // must be a boundary or the end of the text. Brackets, tabs and the apostrophe are boundaries,
    // "#" is not: the b of "a#b" is no whole word.
    const Whole wholes[] = {
        {"foo bar", 5, 3, true}, {"foo bar", 1, 3, true}, {"foobar", 4, 3, false}, {"foobar", 1, 3, false},
        {"(x)", 2, 1, true}, {"a\tb", 3, 1, true}, {"a#b", 3, 1, false}, {"it's", 4, 1, true},
    };
    for (const Whole& w : wholes)
        EXPECT_EQ(TQvCustomMemo::IsWholeWordInText(QString::fromLatin1(w.text), w.index, w.length), w.want)
            << w.text << " " << w.index;
}

TEST(MemoTextQueries, TheEnclosingTag)
{
    struct Case { const char* syntax; QStringList lines; int x, y; const char* want; int wantX, wantY; };
    // With a name found, the position returned is the first character behind the "<", even when
    // that is on an earlier line. With an empty result it tells where the search stopped: in
    // "<p>text" the ">" is at index 2, so the search from 7 ends at 3. A leading "/" or "!--" is
    // part of the name.
    const Case cases[] = {
        {"html", {"<div class=a>"}, 10, 0, "div", 1, 0},
        {"html", {"<div class=a>"}, 13, 0, "", 13, 0},                 // after the >: stops there
        {"html", {"<!-- note -->"}, 9, 0, "!--", 1, 0},
        {"html", {"</p>"}, 2, 0, "/p", 1, 0},
        {"html", {"<a href=\"x\""}, 9, 0, "a", 1, 0},
        {"html", {"<table", "  border=1>"}, 9, 1, "table", 1, 0},      // across lines
        {"html", {"<?php x ?>"}, 6, 0, "", 0, 0},                       // <? is skipped
        {"html", {"<p>text"}, 7, 0, "", 3, 0},
        {"xml", {"<item a=\"1\">v"}, 13, 0, "", 12, 0},                 // XML: any > ends the search
        {"xml", {"<item a=\"1\""}, 11, 0, "item", 1, 0},
        {"cpp", {"int a<b; // c"}, 13, 0, "", 0, 0},                    // not marked as a tag: passed over
    };
    for (const Case& c : cases) {
        TQueryMemo memo(c.syntax);
        memo.SetBody(c.lines);
        // Copies, because the call takes the start position in these variables and overwrites them
        // with the result.
        int x = c.x, y = c.y;
        EXPECT_EQ(memo.TagFromCursor(x, y), QString::fromLatin1(c.want)) << c.syntax << " " << c.lines.join("|").toStdString();
        EXPECT_EQ(QPoint(x, y), QPoint(c.wantX, c.wantY)) << c.syntax << " " << c.lines.join("|").toStdString();
    }
}

TEST(MemoTextQueries, InsideATagAndInAStyleAttribute)
{
    TQueryMemo memo("html");
    memo.SetBody({QStringLiteral("<p style=\"color: red\">text</p>"), QStringLiteral("<a href=x>link</a>"),
                  QStringLiteral("<div"), QStringLiteral(" style=\"margin: 0;"), QStringLiteral(" padding: 1\">")});
    EXPECT_TRUE(memo.FindInlineStyleAttr(0, 15)) << "after color";
    EXPECT_TRUE(memo.FindInlineStyleAttr(0, 10)) << "right after the opening quote";
    EXPECT_FALSE(memo.FindInlineStyleAttr(0, 21)) << "after the closing quote";
    EXPECT_FALSE(memo.FindInlineStyleAttr(0, 25)) << "in the text";
    EXPECT_FALSE(memo.FindInlineStyleAttr(1, 5)) << "a tag without a style attribute";
    EXPECT_TRUE(memo.FindInlineStyleAttr(4, 5)) << "an attribute across lines";
    EXPECT_TRUE(memo.IsInsideTagAt(15, 0)) << "the style value counts as inside";

    struct Case { int x, y; bool html, inside; };
    const Case cases[] = {
        {1, 1, true, true},     // the <
        {5, 1, true, true},     // in the attributes
        {12, 1, false, false},  // in the text
        {16, 1, true, true},    // </ of the closing tag
        {40, 1, false, false},  // beyond the line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memo.IsHTMLTagAt(c.x, c.y), c.html) << c.x << "," << c.y;
        EXPECT_EQ(memo.IsInsideTagAt(c.x, c.y), c.inside) << c.x << "," << c.y;
    }
    // The same kind of tag text under the C++ definition, to show that the document kind decides
    // and not the characters.
    TQueryMemo cpp("cpp");
    cpp.SetBody({QStringLiteral("<a href=x>")});
    EXPECT_FALSE(cpp.IsHTMLTagAt(1, 0)) << "only in HTML documents";
    EXPECT_FALSE(cpp.IsInsideTagAt(5, 0));
}

TEST(MemoTextQueries, SyntaxContext)
{
    TQueryMemo memo("cpp");
    memo.SetBody({QStringLiteral("int a = 1; // note"), QStringLiteral("s = \"str\"; /* long"),
                  QStringLiteral("comment */ b")});
    struct Case { int line, column, want; };
    const Case cases[] = {
        {0, 2, 0}, {0, 15, 1}, {1, 6, 2}, {1, 10, 0}, {1, 16, 1}, {2, 3, 1}, {2, 12, 0}, {7, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memo.GetSyntaxContextAt(c.line, c.column), c.want) << c.line << ":" << c.column;
}

TEST(MemoTextQueries, ColumnTextAndWholeText)
{
    TQueryMemo memo;
    memo.SetBody({QStringLiteral("abcdefg"), QStringLiteral("ab"), QStringLiteral("\tx")});
    // The arguments are the first column counted from 1, the first and last line counted from 0,
    // and the width. Column 3 with width 4 takes "cdef" from "abcdefg", and every row adds one CR.
    EXPECT_EQ(memo.GetColLineText(3, 0, 1, 4), QStringLiteral("cdef\r\r")) << "a row ending before the column gives its CR alone";
    EXPECT_EQ(memo.GetColLineText(1, 1, 1, 4), QStringLiteral("ab\r")) << "short rows are not filled";
    memo.SetTabSize(4);
    // With a tab size of 4 the row "\tx" becomes four blanks and an x, so columns 4 and 5 are the
    // last blank and the x.
    EXPECT_EQ(memo.GetColLineText(4, 2, 2, 2), QStringLiteral(" x\r")) << "tabs expanded";

    memo.SetText(QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(memo.GetFileTypeText(), QStringLiteral("one\ntwo\nthree")) << "the document's own breaks";
    // MemoTextLF gives LF breaks whatever the document uses. This text cannot show the difference,
    // but the CRLF text at the end of the test does.
    EXPECT_EQ(memo.MemoTextLF(), QStringLiteral("one\ntwo\nthree"));
    memo.SetText(QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(memo.GetFileTypeText(), QStringLiteral("one\r\ntwo"));
    memo.SetColumnModeField(true);
    EXPECT_EQ(memo.GetFileTypeText(), QStringLiteral("one\r\ntwo")) << "column mode does not cut the whole text";
    EXPECT_TRUE(memo.ColumnMode());
    EXPECT_EQ(memo.MemoTextLF(), QStringLiteral("one\ntwo"));
}

TEST(MemoTextQueries, ThePositionUnderThePointer)
{
    TQueryMemo memo;
    memo.SetBody({QStringLiteral("alpha beta"), QStringLiteral("gamma")});
    // The pointer positions are built from the control's own area and cell size, so the test does
    // not depend on the metrics of the font.
    const QRect area = memo.EditorRect(true, -1);
    const int H = memo.CellSizeRec().H, W = memo.CellSize();
    memo.SetMouse(area.left() + 3 * W + 1, area.top() + H + 2);   // line 1, in the 4th cell
    EXPECT_EQ(memo.GetCaretXYAtCursor(), QPoint(3, 1));
    // Column 2 of "alpha beta" has the l to its left, which makes it a word position.
    memo.SetMouse(area.left() + 2 * W + 1, area.top() + 2);
    EXPECT_EQ(memo.GetCaretXYAtCursor(), QPoint(2, 0));
    EXPECT_TRUE(memo.IsWordAtMouseCursor());
    memo.SetMouse(area.left() + 6 * W + 1, area.top() + 2);   // the character left of column 6 is the blank
    EXPECT_FALSE(memo.IsWordAtMouseCursor());
    // The two queries differ here: the position falls back to (0, 0), while the word check uses
    // column 2 of "gamma".
    memo.SetMouse(area.left() + 2 * W + 1, area.top() + 9 * H);   // below the last line
    EXPECT_EQ(memo.GetCaretXYAtCursor(), QPoint(0, 0));
    EXPECT_TRUE(memo.IsWordAtMouseCursor()) << "taken as the last line";
    // Left of the text area the position is again (0, 0), so that value alone does not tell a hit
    // on the first character from a miss.
    memo.SetMouse(area.left() - 3, area.top() + 2);
    EXPECT_EQ(memo.GetCaretXYAtCursor(), QPoint(0, 0));
    EXPECT_FALSE(memo.IsWordAtMouseCursor());
}

TEST(MemoTextQueries, TopLineIsNeverNegative)
{
    TQueryMemo memo;
    // Written directly to the field, so the getter itself has to turn the negative value into 0.
    memo.ForceTopLine(-4);
    EXPECT_EQ(memo.TopLine(), 0);
    EXPECT_EQ(memo.TopLine(), 0) << "the reset is kept";
}
