// The list pages' stored forms: word lists, completion values, user-menu lines, pictures, the picture sort,
// clipboard forms, the declaration turn, the case changes and the checks of texts the forms cannot hold.
#include "SynTestSupport.h"

#include "tools/syntax-editor/model/SynLists.h"

using namespace SynLists;

TEST(SynLists, PagesNameTheirSections)
{
    // The index is the page number. Pages 0 and 6 to 8 keep no list of this kind and give an empty
    // name.
    const char* sections[] = {"", "Keywords", "Tags", "UserMenu", "AutoComplete", "TagComplete", "", "", ""};
    for (int p = 0; p < 9; ++p) EXPECT_EQ(PageSection(p), QString::fromLatin1(sections[p])) << p;
    EXPECT_TRUE(IsWordPage(1) && IsWordPage(2) && !IsWordPage(3));
    EXPECT_TRUE(IsCompletionPage(4) && IsCompletionPage(5) && !IsCompletionPage(3));
}

TEST(SynLists, WordValuesSplitAndJoin)
{
    struct Row {
        const char* group;
        const char* stored;
        QStringList items;
        // The same text as stored in each row: a value that is split and joined without an edit
        // must come back unchanged, with or without its closing bar.
        const char* written;
    } rows[] = {
        {"abc", "if|then|else|", {"if", "then", "else"}, "if|then|else|"},
        {"abc", "a||b|", {"a", "", "b"}, "a||b|"},
        {"abc", "a|b", {"a", "b"}, "a|b"},  // the value's own end stays
        {"abc", "", {}, ""},
        {"#num", "[0-9]+", {"[0-9]+"}, "[0-9]+"},
        {"#num", "a|b", {"a|b"}, "a|b"},
        {"#num", "", {}, ""},
        {"", "x|", {"x"}, "x|"},
    };
    for (const Row& r : rows) {
        // A group whose name starts with "#" holds one expression, so "a|b" stays a single item
        // there. In a plain group the bar separates words, and an empty word between two bars is
        // kept.
        EXPECT_EQ(SplitWords(r.group, r.stored), r.items) << r.stored;
        EXPECT_EQ(JoinWords(r.group, r.items, QString::fromLatin1(r.stored)), QString::fromLatin1(r.written)) << r.stored;
    }
    // Up on "then".
    QStringList items = SplitWords("abc", "if|then|else|");
    items.swapItemsAt(0, 1);
    EXPECT_EQ(JoinWords("abc", items), "then|if|else|");
    // A list stored without its last "|" keeps that end, unless its last word is empty; a new one gets the "|".
    EXPECT_EQ(JoinWords("abc", {"b", "a"}, "a|b"), "b|a");
    // Without a closing bar this would be written "a|", which reads back as the one word a. The
    // added bar gives "a||", which still holds the empty second word.
    EXPECT_EQ(JoinWords("abc", {"a", ""}, "a|b"), "a||");
    EXPECT_EQ(JoinWords("abc", {"a"}, ""), "a|");
    // An empty group name has no first character to look at and counts as a plain word group.
    EXPECT_FALSE(IsExpressionGroup(""));
}

TEST(SynLists, AppendingPutsInAMissingSeparatorFirst)
{
    EXPECT_EQ(AppendWords("a|b", {"c"}), "a|b|c");  // the value's end stays as it was
    EXPECT_EQ(AppendWords("a|", {"c", "d"}), "a|c|d|");
    EXPECT_EQ(AppendWords("", {"c"}), "c|");
    // With nothing to add, no separator is put in either.
    EXPECT_EQ(AppendWords("a", {}), "a");
    const TItem red = CreateItem("Red", u'c', "the red colour");
    EXPECT_EQ(AppendCompletion("", red), "Red|the red colour+c##");
    EXPECT_EQ(AppendCompletion("x|y+v##", red), "x|y+v##Red|the red colour+c##");
    EXPECT_EQ(AppendCompletion("x|y+v", red), "x|y+v##Red|the red colour+c##");
    // A half-written end is completed, not doubled: one "#" gets one more, while a value without
    // any end gets both.
    EXPECT_EQ(AppendCompletion("x|y+v#", red), "x|y+v##Red|the red colour+c##");
}

TEST(SynLists, CompletionValuesSplitAndJoin)
{
    const QString v = QStringLiteral("@colors##Red|the red colour+c##");
    const QList<TItem> items = SplitCompletion(v);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].Name, "@colors");
    // An entry starting with "@" has no description or picture of its own. It gets picture 21,
    // whose character is "@".
    EXPECT_EQ(items[0].Nr, 21);
    EXPECT_EQ(items[0].Value, "");
    EXPECT_EQ(items[1].Name, "Red");
    EXPECT_EQ(items[1].Nr, 9);
    EXPECT_EQ(items[1].Value, "the red colour");
    // The "@" entry is written back as its bare name, without a bar or a picture part.
    EXPECT_EQ(JoinCompletion(items), v);

    struct Row {
        const char* stored;
        const char* name;
        const char* desc;
        int nr;
    } rows[] = {
        {"a|b+f##", "a", "b", 5},
        {"a|b##", "a", "b", 11},         // no "+": picture "1"
        {"a|b+ ##", "a", "b", 11},       // blank picture part
        {"a|b+xv##", "a", "b", 1},       // the last character counts
        {"nobar+c##", "", "nobar", 9},   // no "|": empty name, description from the start
        {"@ref|ignored##", "@ref", "", 21},
        {"a|x\x0c" "y+t", "a", "x\x0cy", 7},  // no closing "##"
    };
    for (const Row& r : rows) {
        const QList<TItem> got = SplitCompletion(QString::fromLatin1(r.stored));
        // Fatal, since the lines below read got[0].
        ASSERT_EQ(got.size(), 1) << r.stored;
        EXPECT_EQ(got[0].Name, QString::fromLatin1(r.name)) << r.stored;
        EXPECT_EQ(got[0].Value, QString::fromLatin1(r.desc)) << r.stored;
        EXPECT_EQ(got[0].Nr, r.nr) << r.stored;
    }
    EXPECT_TRUE(SplitCompletion("").isEmpty());
    EXPECT_EQ(SplitCompletion("a|b+c##d|e+f#").size(), 2);  // a last "#" ends the value
    // An item without a picture writes its name as description and the character before it.
    TItem bare{"n", false, -1, ""};
    // Alone the item gets "-", and behind an item with picture f it gets f, so what is written for
    // it depends on its place in the list.
    EXPECT_EQ(JoinCompletion({bare}), "n|n+-##");
    EXPECT_EQ(JoinCompletion({CreateItem("a", u'f', "d"), bare}), "a|d+f##n|n+f##");
}

TEST(SynLists, UserMenuLinesSplitAtTheLastPlus)
{
    // The key before the first "=" is dropped. The name ends at the bar, and the picture follows
    // the last plus.
    TItem alert = SplitUserMenuLine("1=alert|alert('');+f");
    EXPECT_EQ(alert.Name, "alert");
    EXPECT_EQ(alert.Value, "alert('');");
    EXPECT_EQ(alert.Nr, 5);
    EXPECT_EQ(UserMenuLine(alert), "alert|alert('');+f");
    TItem b = SplitUserMenuLine("1=b");
    EXPECT_EQ(b.Name, "b");
    EXPECT_EQ(b.Value, "");
    EXPECT_EQ(b.Nr, 11);
    // A line read without a bar or picture is written with both, so "b" becomes "b|+1".
    EXPECT_EQ(UserMenuLine(b), "b|+1");
    // The code holds a plus and a form feed, and both must survive. The literal is cut in two
    // because a c right after \x0c would be read as part of the hex escape.
    const QString code = QStringLiteral("a+b\x0c" "c");
    TItem two = SplitUserMenuLine("1=n|" + code + "+v");
    EXPECT_EQ(two.Value, code);
    EXPECT_EQ(two.Nr, 1);
    // Only the first "=" ends the key, so the name may hold another one.
    EXPECT_EQ(SplitUserMenuLine("zz=x=y|c+ t ").Name, "x=y");
    // Blanks around the picture character are ignored: " t " gives t, which is picture 7.
    EXPECT_EQ(SplitUserMenuLine("zz=x=y|c+ t ").Nr, 7);
}

TEST(SynLists, PictureCharactersMapBothWays)
{
    // The position in this string is the picture number: l is 0, c is 9, the digit 1 is 11 and w
    // is 28. It must hold ImageCount characters.
    const char* chars = "lvpemfotnc0123456789x@abghiuw";
    for (int i = 0; i < ImageCount; ++i) {
        EXPECT_EQ(ImageIndexToChar(i), QChar(chars[i])) << i;
        EXPECT_EQ(CharToImageIndex(QChar(chars[i])), i) << i;
    }
    // An unknown character falls back to picture 0, just as a number out of range falls back to
    // its character "l".
    EXPECT_EQ(CharToImageIndex(u'Z'), 0);
    EXPECT_EQ(ImageIndexToChar(-1), QChar(u'l'));
    EXPECT_EQ(ImageIndexToChar(40), QChar(u'l'));
    EXPECT_EQ(ImageCaption(23), "Evenet");
    EXPECT_EQ(ImageCaption(21), "var");
}

TEST(SynLists, SortByImageOrdersByPictureThenName)
{
    auto names = [](const QList<TItem>& l) {
        QStringList out;
        for (const TItem& i : l) out << i.Name;
        return out;
    };
    QList<TItem> a{{"x", true, 12, ""}, {"b", true, 3, ""}, {"a", true, 3, ""}};
    SortListByImage(a);
    // Equal pictures are ordered by name, so a comes before b. Pictures compare as numbers; as
    // text, 12 would come before 3.
    EXPECT_EQ(names(a), QStringList({"a", "b", "x"}));
    QList<TItem> b{{"z", true, 1, ""}, {"a", true, 12, ""}, {"m", true, 1, ""}};
    SortListByImage(b);
    EXPECT_EQ(names(b), QStringList({"m", "z", "a"}));
    QStringList words{"b", "A", "c"};
    SortByName(words);
    EXPECT_EQ(words, QStringList({"A", "b", "c"}));
}

TEST(SynLists, CaseChangesTouchAsciiLettersOnly)
{
    EXPECT_EQ(AsciiCapitalize("hELLO"), "Hello");
    // The first letter is not ASCII and stays small; the capital is not passed on to the next
    // letter, and the rest is lowered.
    EXPECT_EQ(AsciiCapitalize(QString::fromUtf8("éCOLE")), QString::fromUtf8("école"));
    EXPECT_EQ(AsciiUpper(QString::fromUtf8("école")), QString::fromUtf8("éCOLE"));
    EXPECT_EQ(AsciiLower(QString::fromUtf8("ÉA")), QString::fromUtf8("Éa"));
    EXPECT_EQ(AsciiCapitalize(""), "");
}

TEST(SynLists, ClipboardForms)
{
    EXPECT_EQ(WordsToClipboard({"if", "else"}), "if\r\nelse\r\n");
    // The break after the last word closes that line and does not start an empty one.
    EXPECT_EQ(ClipboardLines("if\r\nelse\r\n"), QStringList({"if", "else"}));
    EXPECT_EQ(ClipboardLines("a\rb\nc"), QStringList({"a", "b", "c"}));
    // An empty line between two others is kept as an item.
    EXPECT_EQ(ClipboardLines("a\r\n\r\nb"), QStringList({"a", "", "b"}));
    EXPECT_EQ(WordsToClipboard({}), "");

    const TItem red = CreateItem("Red", u'c', "the red colour");
    // An item takes three lines: the name, the picture number and the value.
    EXPECT_EQ(ItemsToClipboard({red}), "Red\r\n9\r\nthe red colour\r\n");
    TPasteResult r = ItemsFromClipboard("Red\r\n9\r\nthe red colour\r\n");
    ASSERT_EQ(r.Items.size(), 1);
    EXPECT_EQ(r.Items[0], red);
    EXPECT_FALSE(r.ErrorLine);
    // An empty code stays a line of its own.
    EXPECT_EQ(ItemsFromClipboard(ItemsToClipboard({CreateItem("b", u'1', "")})).Items.size(), 1);
    // Five lines: the first triple; two lines: nothing.
    EXPECT_EQ(ItemsFromClipboard("a\r\n1\r\nx\r\nb\r\n2\r\n").Items.size(), 1);
    EXPECT_TRUE(ItemsFromClipboard("a\r\n1\r\n").Items.isEmpty());
    // A number line that is no number ends the paste with its text; what came before stays.
    r = ItemsFromClipboard("a\r\n1\r\nx\r\nRed\r\nx\r\ny\r\nc\r\n2\r\nz\r\n");
    EXPECT_EQ(r.Items.size(), 1);
    // ErrorLine is optional, so it must be known to be set before it is read.
    ASSERT_TRUE(r.ErrorLine);
    EXPECT_EQ(*r.ErrorLine, "x");
    // Outside 0 to 28: picture 0 ("l").
    r = ItemsFromClipboard("a\r\n40\r\nx\r\n");
    ASSERT_EQ(r.Items.size(), 1);
    EXPECT_EQ(r.Items[0].Nr, 0);
    EXPECT_EQ(ImageIndexToChar(r.Items[0].Nr), QChar(u'l'));
}

TEST(SynLists, DeclarationsTurnWithTheNameFirst)
{
    struct Row {
        const char* typed;
        const char* turned;
    } rows[] = {
        {"function Foo(x: Integer): string;", "Foo(x: Integer): string: function"},
        {"void foo (int a)", "foo(int a): void"},
        {"foo(int a)", "foo(int a)"},
        {"void run;", "void run;"},
        {"(x) y", "(x) y"},
        {"foo (a)", "foo (a)"},
        {"public static int f(a, b);", "f(a, b): public static int"},
    };
    // The word before the bracket is the name, and all words before it move behind a colon:
    // "public static int f(a, b);" gives "f(a, b): public static int". Without a bracket, a name
    // or a word before the name, the text stays as typed, even its semicolon.
    for (const Row& r : rows) EXPECT_EQ(TurnDeclaration(r.typed), QString::fromLatin1(r.turned)) << r.typed;
}

TEST(SynLists, TextsTheStoredFormsCannotHoldAreNamed)
{
    EXPECT_EQ(BadGroupNameChar("a=b"), QChar(u'='));
    EXPECT_EQ(BadGroupNameChar(";x"), QChar(u';'));
    EXPECT_EQ(BadGroupNameChar("[x"), QChar(u'['));
    // ";" and "[" are refused only at the start of a group name, while "=" is refused inside it as
    // well.
    EXPECT_TRUE(BadGroupNameChar("x;[").isNull());
    EXPECT_EQ(BadWordChar("g", "a|b"), QChar(u'|'));
    // An expression group is not split at bars, so its text may hold one.
    EXPECT_TRUE(BadWordChar("#g", "a|b").isNull());
    EXPECT_EQ(BadItemNameChar("a|b", false), QChar(u'|'));
    EXPECT_TRUE(BadItemNameChar("a#b", false).isNull());
    // The flag decides about "#": with false the same name passes.
    EXPECT_EQ(BadItemNameChar("a#b", true), QChar(u'#'));
    // In a stored completion the plus introduces the picture and "##" ends the item, so neither
    // character can stand in a description.
    EXPECT_EQ(BadDescriptionChar("a+b"), QChar(u'+'));
    EXPECT_EQ(BadDescriptionChar("a#b"), QChar(u'#'));
    EXPECT_TRUE(BadDescriptionChar("a|b").isNull());
    EXPECT_EQ(BadUserMenuNameChar(";x"), QChar(u';'));
    EXPECT_TRUE(BadUserMenuNameChar("x;").isNull());
}
