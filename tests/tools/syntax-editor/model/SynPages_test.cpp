// The hints page's lines, conversions, sort and paste turns; the block and fold cell rules; the grids' choices;
// the default-extension rule.
#include "SynTestSupport.h"

#include "tools/syntax-editor/model/SynPages.h"

using namespace SynPages;

namespace {
// Lets the rows below write the separator of a hint line as a plain bar.
QString bb(const char* s) { return QString::fromUtf8(s).replace(u'|', QChar(BrokenBar)); }
}  // namespace

TEST(SynHints, LinesSplitAndBuild)
{
    struct Row {
        const char* line;  // "|" stands for the broken bar
        // Counted from 0 as in the type box, one below the key in the line.
        int type;
        const char* edit;
        const char* memo;
    } rows[] = {
        {"1=Foo(a, b)|foo", 0, "foo", "Foo(a, b)"},
        {"2=print(s)|Writes s", 1, "print(s)", "Writes s"},
        {"7=whole|value", 1, "whole", "value"},
        {"3=abc", 2, "abc", ""},
        {"1=Head", 0, "", "Head"},
        {"2=a|b|c", 1, "a", "b|c"},
    };
    for (const Row& r : rows) {
        // Key 7 is read as type 2. A line without a bar fills the half that its type stores first:
        // the memo for type 1, the edit text for types 2 and 3. Only the first bar splits, so
        // "a|b|c" leaves "b|c" in the memo.
        const THintParts p = SplitHintLine(bb(r.line));
        EXPECT_EQ(p.Type, r.type) << r.line;
        EXPECT_EQ(p.Edit, bb(r.edit)) << r.line;
        EXPECT_EQ(p.Memo, bb(r.memo)) << r.line;
    }
    // Typing x at the end of the edit line.
    const THintParts foo = SplitHintLine(bb("1=Foo(a, b)|foo"));
    // HintMemoText turns the stored backslash and n into real line breaks for the editor, and
    // BuildHintLine turns them back, from either kind of break.
    EXPECT_EQ(BuildHintLine(foo.Type, foo.Edit + "x", HintMemoText(foo.Memo)), bb("1=Foo(a, b)|foox"));
    EXPECT_EQ(BuildHintLine(1, "print(s)", "a\r\nb"), bb("2=print(s)|a\\nb"));
    EXPECT_EQ(BuildHintLine(1, "print(s)", "a\nb"), bb("2=print(s)|a\\nb"));
    EXPECT_EQ(HintMemoText("a\\nb"), "a\nb");
    // The bar is written even when the memo is empty, so "3=abc" gains one as soon as it is
    // rebuilt.
    EXPECT_EQ(BuildHintLine(2, "abc", ""), bb("3=abc|"));
    EXPECT_EQ(BuildHintLine(1, "abc", ""), bb("2=abc|"));
    // The type box 2 -> 1 keeps what the editors show.
    const THintParts f = SplitHintLine(bb("2=f(x)|desc"));
    // Type 1 stores the memo first, so the halves swap places in the line while the editors show
    // the same texts.
    EXPECT_EQ(BuildHintLine(0, f.Edit, f.Memo), bb("1=desc|f(x)"));
    EXPECT_EQ(HintDrawnName("7=x"), "2");
    EXPECT_EQ(HintDrawnName("3=x"), "3");
}

TEST(SynHints, ConversionsSortAndPasteTurns)
{
    // From type 2 to type 3 the halves change places; from type 1 to type 3 they stay.
    EXPECT_EQ(ConvertHintLine(bb("2=f(x)|desc"), 2), bb("3=desc|f(x)"));
    EXPECT_EQ(ConvertHintLine(bb("1=Head|id"), 2), bb("3=Head|id"));
    // Only the number changes here. The type box, given the same line, swaps the halves instead,
    // so the two ways to type 1 give different lines.
    EXPECT_EQ(ConvertHintLine(bb("2=f(x)|desc"), 0), bb("1=f(x)|desc"));
    EXPECT_EQ(ConvertHintLine(bb("3=x|y"), 2), bb("3=x|y"));
    QStringList lines{"2=b", "1=b", "2=A"};
    SortHints(lines);
    EXPECT_EQ(lines, QStringList({"1=b", "2=A", "2=b"}));
    EXPECT_EQ(TurnPrototype("int foo(int a);"), "foo(int a): int");
    // All words before the name go behind the colon, and the blank before the bracket is dropped.
    EXPECT_EQ(TurnPrototype("static int bar (void)"), "bar(void): static int");
    EXPECT_EQ(TurnPrototype("void run();"), "run(): void");
    EXPECT_EQ(TurnPrototype("run()"), "run()");
    EXPECT_EQ(TurnPrototype("void run;"), "void run;");
    EXPECT_EQ(CapitalizeFirst("foo"), "Foo");
    // Works on letters beyond ASCII too, unlike AsciiCapitalize of the list pages, which leaves
    // such a letter alone.
    EXPECT_EQ(CapitalizeFirst(QString::fromUtf8("ébc")), QString::fromUtf8("Ébc"));
    EXPECT_EQ(CapitalizeFirst("1a"), "1a");
    EXPECT_EQ(CapitalizeFirst(""), "");
}

TEST(SynBlocksAndFolds, CellRules)
{
    TBlockObject b = NewBlock("php");
    EXPECT_EQ(BlockCells(b), QStringList({"php", "No", "No", "", "", "No", "", "Yes", "Yes", "Yes", "Yes", "Yes", "Yes"}));
    // The comparison is exact: "Yes" is true and a small "yes" is not.
    SetBlockCell(b, 1, "yes");
    EXPECT_FALSE(b.BlockOnLine);
    SetBlockCell(b, 1, "Yes");
    EXPECT_TRUE(b.BlockOnLine);
    SetBlockCell(b, 7, "No");
    EXPECT_FALSE(b.HighlightKeywords);
    SetBlockCell(b, 0, "js");
    SetBlockCell(b, 3, "<?");
    EXPECT_EQ(b.BlockName, "js");
    EXPECT_EQ(b.BlockStart, "<?");
    TFoldObject f;
    f.Fold_Begin = "{";
    f.Fold_End = "}";
    // True tells the caller to rewrite the fold's text in the list. The id row answers true and
    // the begin row false.
    EXPECT_TRUE(SetFoldCell(f, 0, "brace"));
    EXPECT_EQ(f.ItemText(), "brace { ... }");
    EXPECT_FALSE(SetFoldCell(f, 1, "("));
    EXPECT_EQ(FoldCells(f), QStringList({"brace", "(", "}", "", "", ""}));
}

TEST(SynBlocksAndFolds, GridChoicesByRow)
{
    const QStringList yesNo{"Yes", "No"};
    EXPECT_EQ(SyntaxOptionChoices("TagsCaseSensitive"), yesNo);
    EXPECT_EQ(SyntaxOptionChoices("CaseSensitive"), yesNo);
    EXPECT_EQ(SyntaxOptionChoices("OnlyLineCommentIfFirstCharA"), QStringList({"0", "1", "2"}));
    EXPECT_TRUE(SyntaxOptionChoices("Symbols").isEmpty());
    // Labels are matched with their exact capitals; an unknown label gives no choices, and so a
    // free-text cell.
    EXPECT_TRUE(SyntaxOptionChoices("casesensitive").isEmpty());
    EXPECT_EQ(FoldOptionChoices("FoldOnIndention"), yesNo);
    EXPECT_TRUE(FoldOptionChoices("DefaultBegin").isEmpty());
    EXPECT_EQ(BlockChoices("HighlightChars"), yesNo);
    EXPECT_TRUE(BlockChoices("BlockStart").isEmpty());
    EXPECT_EQ(FoldChoices("Fold_Level").size(), 8);
    EXPECT_EQ(FoldChoices("Fold_Level").first(), "nltNone");
    EXPECT_EQ(FoldChoices("Fold_Name").size(), 22);
    EXPECT_EQ(FoldChoices("Fold_Name").last(), "Region");
    EXPECT_EQ(FoldChoices("Fold_List_Item").size(), 20);
    EXPECT_TRUE(FoldChoices("Fold_Id").isEmpty());
}

TEST(SynExtensions, TheAddRule)
{
    struct Row {
        const char* typed;
        const char* added;
        // The number of the text to show from [Messages], or 0 for no warning.
        int warning;
    } rows[] = {{"txt", "", 177}, {"TXT", "", 177}, {".Txt", "", 177}, {"nfo", "", 178}, {".DIZ", "", 178},
                {"PHP", ".PHP", 0},  {"c", "", 0},     {".c", ".c", 0},   {"", "", 0},      {"h ", ".h ", 0}};
    for (const Row& r : rows) {
        // Capitals and a leading dot do not get past the warnings. A single character without a
        // dot adds nothing, but "h " counts two characters, so it gets its dot and keeps its
        // blank.
        const TExtensionCheck c = CheckExtension(QString::fromLatin1(r.typed));
        EXPECT_EQ(c.Add, QString::fromLatin1(r.added)) << r.typed;
        EXPECT_EQ(c.Warning, r.warning) << r.typed;
    }
}
