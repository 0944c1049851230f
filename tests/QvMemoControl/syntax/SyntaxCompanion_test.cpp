// Tests of the definition's defaults and of the companion-file loaders (hints, user menu,
// completion lists).
#include "SyntaxTestHost.h"

#include <gtest/gtest.h>

namespace {

// Keeps a definition together with the folder that holds its files. Members are destroyed in
// reverse order, so styles is gone before dir removes the folder from disk; dir has to stay first.
struct Companion {
    QTemporaryDir dir;
    std::unique_ptr<TQvCustomMemoStyles> styles;
    QString ini;
};

// Writes lang.syx and lang.ini side by side before it constructs the definition, which gets the
// .syx path alone and derives the companion's path from it. SyntaxName is set afterwards and lets
// a test switch on name-dependent rules such as those for css.
std::unique_ptr<Companion> withCompanion(const QByteArray& ini, const QString& syntaxName = "Test")
{
    auto c = std::make_unique<Companion>();
    const QString syx = writeFixture(c->dir, "lang.syx", "[Keywords]\nA=b\n");
    c->ini = writeFixture(c->dir, "lang.ini", ini);
    c->styles = std::make_unique<TQvCustomMemoStyles>(nullptr, syx);
    c->styles->SyntaxName = syntaxName;
    return c;
}

QStringList captions(const TQvCompletionList& list)
{
    QStringList out;
    for (const auto& item : list.Items())
        out << item.caption;
    return out;
}

}  // namespace

TEST(SyntaxStyles, ConstructionDefaults)
{
    TQvCustomMemoStyles empty;
    EXPECT_EQ(empty.NumericChars, u"0123456789");
    EXPECT_EQ(empty.AutoCompleteSort, 0);
    EXPECT_EQ(empty.NumberStyle.TextColor, 0x00FF00FFu);
    EXPECT_EQ(empty.NumberStyle.BkColor, 0x00FFFFFFu);
    EXPECT_EQ(empty.NumberStyle.Style, fsBold);
    EXPECT_EQ(empty.FoldMarkStyle.BkColor, 0x000000FFu);
    EXPECT_EQ(empty.CommentStyle.TextColor, 0x00C0C0C0u);
    EXPECT_EQ(empty.HintParameter.BkColor, clInfoBk);
    EXPECT_EQ(empty.HintParameter.HintCharDelimiter, QLatin1Char(';'));
    EXPECT_EQ(empty.ScriptType, scNone);
    EXPECT_EQ(empty.SynIni, nullptr);
    EXPECT_EQ(empty.Hint1Color, 0u);

    QTemporaryDir dir;
    // Neither none.syx nor none.ini exists. The companion object is still created, with only the
    // extension changed in its path, and the loaders must return with the list empty instead of
    // failing.
    TQvCustomMemoStyles fromFile(nullptr, dir.filePath("none.syx"));
    ASSERT_NE(fromFile.SynIni, nullptr);
    EXPECT_EQ(fromFile.SynIni->FileName(), dir.filePath("none.ini"));
    EXPECT_EQ(fromFile.Hint3ColorBk, clNone);
    EXPECT_EQ(fromFile.LineHighlightBorderColor, clNone);
    TQvCompletionList items;
    fromFile.LoadKeyList("AutoComplete", "x", items);
    fromFile.LoadUserMenu(items, false, false, false);
    EXPECT_TRUE(items.IsEmpty());

    // An editor without a node-image handler hands over no image list.
    SyntaxTestHost host;
    TQvCustomMemoStyles owned(&host);
    EXPECT_EQ(owned.ImageList, nullptr);
}

TEST(SyntaxStyles, CreateBitmapImageIndexes)
{
    // Digits give 10 plus their value, so '0' gives 10 and '9' gives 19. Case matters: 'm' gives 4
    // but 'M' gives -1, and a character outside the known set still yields an object.
    struct Case {
        char ch;
        int nr;
    } cases[] = {{'0', 10}, {'9', 19}, {'l', 0}, {'c', 9}, {'m', 4}, {'x', 20}, {'w', 27}, {'h', 24},
                 {'M', -1}, {'z', -1}, {'+', -1}};
    for (const Case& c : cases) {
        TQvBitmapPtr b = TQvCustomMemoStyles::CreateBitmap(QLatin1Char(c.ch));
        ASSERT_TRUE(b) << c.ch;
        EXPECT_EQ(b->nr, c.nr) << c.ch;
        EXPECT_EQ(b->ch, QLatin1Char(c.ch));
    }
    // Here there is no object at all, unlike 'z' or '+' above, so callers must test the pointer
    // before using it.
    EXPECT_FALSE(TQvCustomMemoStyles::CreateBitmap(QLatin1Char('-')));
    EXPECT_FALSE(TQvCustomMemoStyles::CreateBitmap(QChar()));
}

TEST(SyntaxCompanion, KeyListEntriesAndIncludes)
{
    // An entry reads caption|text+kind and ends at "##". "plain" has no bar, so it becomes text
    // with an empty caption and kind '0'. "@colors|" is replaced by the entries of the @colors
    // key, hence the captions a, b, c, empty and red.
    auto c = withCompanion("[AutoComplete]\n"
                           "obj=a|aa+m##b|bb+v##c|cc+-##plain##@colors|##\n"
                           "@colors=red|red+9##\n"
                           "*foo()=f|f()+f##\n"
                           "*.member=m|m+p##\n"
                           "*x[]=idx|idx+v##\n");
    TQvCompletionList items;
    c->styles->LoadKeyList("AutoComplete", "obj", items);
    ASSERT_EQ(captions(items), (QStringList{"a", "b", "c", "", "red"}));
    EXPECT_EQ(items.Object(0)->sValue, u"aa");
    EXPECT_EQ(items.Object(0)->nr, 4);
    EXPECT_EQ(items.Object(1)->nr, 1);
    EXPECT_FALSE(items.Object(2));  // kind "-": caption alone
    EXPECT_EQ(items.Object(3)->sValue, u"plain");
    EXPECT_EQ(items.Object(3)->ch, QLatin1Char('0'));
    EXPECT_EQ(items.Object(4)->sValue, u"red");

    // Keys with a leading "*" serve as patterns: foo(bar) finds *foo() with its argument left out,
    // obj.member finds *.member by the part after the dot, and x[1] finds *x[]. A null expected
    // value means the list must stay empty.
    struct Lookup {
        const char* key;
        const char* expected;
    } lookups[] = {{"foo(bar)", "f"}, {"obj.member", "m"}, {"x[1]", "idx"}, {"unknown", nullptr}};
    for (const Lookup& l : lookups) {
        TQvCompletionList found;
        c->styles->LoadKeyList("AutoComplete", l.key, found);
        if (l.expected)
            EXPECT_EQ(captions(found), QStringList{l.expected}) << l.key;
        else
            EXPECT_TRUE(found.IsEmpty()) << l.key;
    }
}

TEST(SyntaxCompanion, CssListsShowTheirTextAsDetail)
{
    // The name css changes the meaning of the same format: the caption is inserted and the text
    // becomes the detail, whereas "a|aa" under the name Test inserts aa.
    auto c = withCompanion("[AutoComplete]\n@colors=red|the colour red+9##\n", "css");
    TQvCompletionList items;
    c->styles->LoadKeyList("AutoComplete", "@colors", items);
    ASSERT_EQ(items.Count(), 1);
    EXPECT_EQ(items.Object(0)->sValue, u"red");
    EXPECT_EQ(items.Object(0)->sDetails, u"the colour red");
}

TEST(SyntaxCompanion, TagCompleteFallsBackAndSortsOrdinally)
{
    // There is no key "div", so the lookup ends at "div+". The file order is zeta, Alpha, beta,
    // which the loader has to rearrange.
    auto c = withCompanion("[TagComplete]\ndiv+=zeta|z+h##Alpha|a+h##beta|b+h##\n");
    TQvCompletionList items;
    c->styles->LoadKeyList("TagComplete", "div", items);
    EXPECT_EQ(captions(items), (QStringList{"Alpha", "beta", "zeta"}));
}

TEST(SyntaxCompanion, UserMenuEntriesHintsAndCache)
{
    // The file starts with a UTF-8 byte order mark, which must not hide the first section header.
    // The last literal is split after \xBB because the c that follows is a hex digit and would
    // otherwise join the escape.
    auto c = withCompanion("\xEF\xBB\xBF[UserMenu]\n"
                           "1=Document|Document+3\n"
                           "2=&nbsp;|&nbsp;+n\n"
                           "3=!-- x|<!-- ? -->+7\n"
                           "4=C++|cpp\n"
                           "5=end|text+\n"
                           "6=\xC2\xBB" "color|color+o\n");
    TQvCompletionList items;
    // This entry must be gone after the load, because LoadUserMenu replaces the list's contents.
    items.Add("stale");
    c->styles->LoadUserMenu(items, false, false, false);
    ASSERT_EQ(captions(items), (QStringList{"Document", "&nbsp;", "!-- x", "C++", "end", QStringLiteral("\u00BBcolor")}));
    EXPECT_EQ(items.Object(0)->sValue, u"Document");
    EXPECT_EQ(items.Object(0)->nr, 13);
    EXPECT_EQ(items.Object(1)->sDetails,
              u"Entity names or entity numbers can be used to display reserved HTML characters.\\n\\n"
              u"Non-breaking space = &nbsp;");
    EXPECT_TRUE(items.Object(2)->sDetails.startsWith(u"The comment tag"));
    EXPECT_EQ(items.Object(3)->sValue, u"cpp");  // the "+" of the caption is no kind mark
    EXPECT_EQ(items.Object(4)->ch, QLatin1Char('+'));
    EXPECT_EQ(items.Object(5)->sDetails, u"Open a color dialog to select a color value.");

    // The menu is read once per definition.
    writeFixture(c->dir, "lang.ini", "[UserMenu]\n1=Other|Other+3\n");
    c->styles->LoadUserMenu(items, false, false, false);
    EXPECT_EQ(items.Caption(0), u"Document");

    // Another mode is still served from the first read: the text is a shortened Document, not the
    // Other that is now in the file.
    TQvCompletionList tagMenu;
    c->styles->LoadUserMenu(tagMenu, true, false, false);
    EXPECT_EQ(tagMenu.Object(0)->sValue, u"ocument");  // text from the second character after "|"
}

TEST(SyntaxCompanion, HintListAndSectionKeys)
{
    auto c = withCompanion("[Hints]\n1=Document.Lines(Index: Integer)\n2=Other()\n\n"
                           "[AutoComplete]\nDocument.=x|x+1##\nWindow.=y|y+1##\n");
    c->styles->LoadHintList();
    EXPECT_EQ(c->styles->HintParameter.Parameters,
              (QStringList{"1=Document.Lines(Index: Integer)", "2=Other()"}));
    // LoadSection appends: the entry already present stays in front and the key names follow in
    // file order, without their values.
    QStringList keys{"kept"};
    c->styles->LoadSection("AutoComplete", keys);
    EXPECT_EQ(keys, (QStringList{"kept", "Document.", "Window."}));
}
