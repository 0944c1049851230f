// The definition reader of Tessaly: value forms, entry walks, defaults, the format sniff and conversion, the
// version texts.
#include "SynTestSupport.h"

namespace {

// A definition over its own data folder. load() may be called again on the same object, and result
// then holds the answer of the last call.
struct Loaded {
    SynDataFolder data;
    TSynDefinition def;
    TSynDefinition::TLoadResult result;
    Loaded() { def.SetDataFolder(data.root()); }
    // Writes name.syx (8-bit, with the header) and name.ini into folder and loads them.
    void load(const QByteArray& syx, const QByteArray& ini = QByteArray(), const QString& name = "t",
              QString folder = QString()) {
        if (folder.isEmpty()) folder = data.syntax();
        const QString path = writeBytes(folder + "/" + name + ".syx", syx);
        // A null array means no companion file at all, while an array that is given but empty is
        // still written as an empty file.
        if (!ini.isNull()) writeBytes(folder + "/" + name + ".ini", ini);
        result = def.LoadDefinition(path, QString());
    }
};

}  // namespace

TEST(SynValues, ListsSplitAtBarsAndBlanksAndQuoteWhatTheyMustKeep)
{
    struct Row {
        const char* stored;
        QStringList items;
    } rows[] = {
        {"htm|html", {"htm", "html"}},
        {"htm html", {"htm", "html"}},
        {"a||b|", {"a", "b"}},
        {"\"a b\"|c", {"a b", "c"}},
        {"\"x|y\"", {"x|y"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stored);
        // Empty parts are dropped, so "a||b|" gives two items, unlike the word lists of the list
        // pages, which keep them. Quotes hold blanks and bars together, and a doubled quote inside
        // them stands for one.
        EXPECT_EQ(SynValues::SplitList(QString::fromUtf8(r.stored)), r.items);
    }
    EXPECT_EQ(SynValues::JoinList({"htm", "html"}), "htm|html");
    const QStringList awkward{"a b", "x|y", "say \"hi\"", "tab\there", "plain"};
    // An item is quoted when it holds a blank, a tab, a bar or a quote; "plain" is written bare.
    EXPECT_EQ(SynValues::JoinList(awkward), "\"a b\"|\"x|y\"|\"say \"\"hi\"\"\"|\"tab\there\"|plain");
    EXPECT_EQ(SynValues::SplitList(SynValues::JoinList(awkward)), awkward);
}

TEST(SynReader, BlockWalkBridgesOneGapAndFillsDefaults)
{
    struct Row {
        const char* numbers;
        int expected;
    } rows[] = {{"1245", 4}, {"125", 2}, {"", 0}, {"2", 1}, {"3", 0}};
    // One missing number is stepped over and two in a row end the walk. "1245" lacks only 3 and
    // gives 4 blocks, "125" lacks 3 and 4 and stops after 2, "2" gives 1, and "3" gives none
    // because 1 and 2 are both missing.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.numbers);
        QByteArray syx = ";{}\n[Block]\n";
        for (const char* c = r.numbers; *c; ++c) syx += QByteArray(1, *c) + "_Name=B" + QByteArray(1, *c) + "\n";
        Loaded t;
        t.load(syx);
        EXPECT_EQ(int(t.def.BlockNames.size()), r.expected);
    }
    Loaded t;
    // Covers both ways a flag can be stored, as a word and as a number, and leaves other keys out
    // so that their defaults show.
    t.load(";{}\n[Block]\n1_Name=Str\n1_Start=\"\n1_AsString=True\n1_HighlightKeywords=0\n1_HighlightNumbers=false\n");
    ASSERT_EQ(t.def.BlockNames.size(), 1u);
    const TBlockObject& b = t.def.BlockNames[0];
    EXPECT_EQ(b.BlockName, "Str");
    // A lone quote is a valid start text and must not be stripped as if it quoted the value.
    EXPECT_EQ(b.BlockStart, "\"");
    EXPECT_FALSE(b.BlockOnLine);  // no _OnLine
    EXPECT_TRUE(b.HighlightStrings);  // no _HighlightStrings
    EXPECT_TRUE(b.BlockAsString);  // the main program reads the word True too
    EXPECT_FALSE(b.HighlightKeywords);
    EXPECT_FALSE(b.HighlightNumbers);
}

TEST(SynReader, FoldsOptionsAndFoldOptions)
{
    Loaded t;
    t.load(";{}\n[Options]\nCase=1\nCaseTags=0\nLineCommentA=//\nHighlightUrl=x\n"
           "[FoldOptions]\nFoldOnIndention=0\nList_Exclude=if|else\n"
           "[Fold]\n1_Id=brace\n1_Begin={\n1_End=}\n1_Level=nltFirst\n3_Id=skip-two\n");
    const auto& o = t.def.SyntaxOptionTree;
    // The grid has its full set of rows although the file names only a few keys, so the tests can
    // address rows by a fixed index.
    ASSERT_EQ(o.size(), 43u);
    EXPECT_EQ(o[21].Label, "CaseSensitive");
    EXPECT_EQ(o[21].Value, "Yes");
    // CaseTags=0 is a stored number, so this "No" comes from the file and not from a default.
    EXPECT_EQ(o[22].Value, "No");
    EXPECT_EQ(o[23].Value, "No");  // no number: the default
    EXPECT_EQ(o[0].Value, "//");
    const auto& f = t.def.FoldOptionTree;
    EXPECT_EQ(f[4].Value, "Yes");  // no FoldLineComments
    EXPECT_EQ(f[5].Value, "No");
    EXPECT_EQ(f[1].Value, "No");
    EXPECT_EQ(t.def.listExcludeMemo, (QStringList{"if", "else"}));
    ASSERT_EQ(t.def.FoldNames.size(), 2u);  // 1 and 3: one gap bridged
    EXPECT_EQ(t.def.FoldNames[0].ItemText(), "brace { ... }");
    EXPECT_EQ(t.def.FoldNames[0].Fold_Level, "nltFirst");
    EXPECT_EQ(t.def.FoldNames[1].Fold_Id, "skip-two");

    Loaded zero;
    zero.load(";{}\n[FoldOptions]\nFoldLineComments=0\n");
    // The same row is "Yes" when the key is absent, so a stored 0 has to win over that default.
    EXPECT_EQ(zero.def.FoldOptionTree[4].Value, "No");
}

TEST(SynReader, LegacyFirstCharKeyFillsItsRowWhenTheNewKeyIsAbsent)
{
    Loaded legacy;
    legacy.load(";{}\n[Options]\nOnlyLineCommentIfFirstChar=1\n");
    EXPECT_EQ(legacy.def.SyntaxOptionTree[9].Value, "1");
    Loaded both;
    both.load(";{}\n[Options]\nOnlyLineCommentIfFirstChar=1\nOnlyLineCommentIfFirstCharA=2\n");
    // The new key wins although the old one stands first in the file.
    EXPECT_EQ(both.def.SyntaxOptionTree[9].Value, "2");
}

TEST(SynReader, CommentHintsAndSample)
{
    struct Row {
        const char* ini;
        int infoLines;
        int hintType;
    } rows[] = {
        {"[Comment]\n1=only\n", 6, 1},
        {"[Comment]\n1=one\n2=two\n", 2, 1},
        {"[Hints]\n1=a\n", 6, 0},
        {"[Hints]\n2=a\n1=b\n", 6, 1},
        {"[Hints]\n3=a\n", 6, 2},
        {"[Hints]\n7=a\n", 6, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ini);
        Loaded t;
        t.load(";{}\n[Options]\n", r.ini);
        // A [Comment] section with fewer than two lines is replaced by a template of six; two
        // lines are kept as they are.
        EXPECT_EQ(t.def.InfoMemo.size(), r.infoLines);
        // The type comes from the key of the first hint, as a box index: 1 gives 0, 2 gives 1 and
        // 3 gives 2. Key 7 gives 2 as well, and without hints the index is 1.
        EXPECT_EQ(t.def.cboHintType, r.hintType);
    }
    Loaded t;
    // Both sample lines carry the key 1 and must both be kept, in order. The hint literal is cut
    // after its broken bar because the d and e of "desc" would be read as part of the hex escape.
    t.load(";{}\n", "[Comment]\n1=only\n[Sample]\n1=first\n1=  second = 2\n[Hints]\n2=f(x)\xC2\xA6" "desc\n");
    EXPECT_EQ(t.def.InfoMemo.first(), "<b>Syntax:</b> ");
    EXPECT_EQ(t.def.InfoMemo.last(), "<b>Recommended colors:</b>");
    // Only the first "=" splits a sample line, and the blanks after it belong to the text.
    EXPECT_EQ(t.def.SampleMemo, (QStringList{"first", "  second = 2"}));
    ASSERT_EQ(t.def.HintsList.size(), 1);
    EXPECT_TRUE(t.def.HintsList[0].startsWith("2=f(x)"));
}

TEST(SynReader, FormatSniffDecidesOnConversion)
{
    // The old format closes its sections with [end], puts its values in quotes and lists keywords
    // one per line.
    const QByteArray old = "{$Html;html.syx}\n{An old definition}\n[options]\ncasesensitive = \"Y\"\n"
                           "blockname = \"Tags\"\nblockstart = \"<\"\n[end]\n[keywords]\nif\nthen\n[end]\n";
    {
        Loaded t;  // an ANSI old-format file: converted, announced, modified
        t.load(old);
        EXPECT_TRUE(t.result.Converted);
        EXPECT_TRUE(t.def.FModified);
        EXPECT_EQ(t.def.SyntaxOptionTree[21].Value, "Yes");
        ASSERT_EQ(t.def.BlockNames.size(), 1u);
        EXPECT_EQ(t.def.BlockNames[0].BlockName, "Tags");
        // This comes from the first line of the old file, where the name stands before the
        // semicolon.
        EXPECT_EQ(t.def.MultiHighlightTree[0].Value, "Html");
        // The separate keyword lines become one value with bars, under the number 1.
        EXPECT_EQ(t.def.FSynSyx->ReadString("Keywords", "1", ""), "if|then|");
    }
    {
        Loaded t;  // UTF-16 without the header line: current format
        t.load(utf16("[Options]\r\nCase=1\r\n"));
        EXPECT_FALSE(t.result.Converted);
        EXPECT_FALSE(t.def.FModified);
        EXPECT_EQ(t.def.SyntaxOptionTree[21].Value, "Yes");
    }
    {
        Loaded t;  // UTF-8 with its mark: current format, and not modified, as a save keeps that form
        t.load("\xEF\xBB\xBF[Options]\nCase=1\n");
        EXPECT_FALSE(t.result.Converted);
        EXPECT_FALSE(t.def.FModified);
    }
    {
        Loaded t;  // ";{}" on an 8-bit file
        t.load(";{}\n[Options]\nCase=1\n");
        EXPECT_FALSE(t.result.Converted);
        EXPECT_FALSE(t.def.FModified);
        EXPECT_EQ(t.def.SyntaxOptionTree[21].Value, "Yes");
    }
    {
        Loaded t;  // 8-bit without the header but plainly current: [StandardExtensions] and no [end]
        // Neither an encoding mark nor the header line is there, so the content has to decide.
        t.load("; a comment\n[StandardExtensions]\ndefault=x|y\n[Options]\nCase=1\n");
        EXPECT_FALSE(t.result.Converted);
        EXPECT_EQ(t.def.lbFileExtensions, (QStringList{"x", "y"}));
        EXPECT_EQ(t.def.SyntaxOptionTree[21].Value, "Yes");
    }
    {
        Loaded t;  // an empty file: an empty definition without the notice
        t.load("");
        EXPECT_FALSE(t.result.Converted);
        EXPECT_FALSE(t.def.FModified);
        // An empty file still counts as an open definition; after ClearDefinition there is none.
        EXPECT_TRUE(t.def.HasDefinition());
        EXPECT_TRUE(t.def.BlockNames.empty());
    }
    {
        Loaded t;  // a missing file: the conversion's file error reaches the caller
        // Called directly, as load() would first write the file that has to be missing.
        EXPECT_THROW(t.def.LoadDefinition(t.data.syntax() + "/missing.syx", QString()), EFOpenError);
    }
}

TEST(SynReader, VersionTextsComeFromTheListOfTheFolder)
{
    Loaded t;
    // A section of the list is named after the definition file without its extension.
    writeBytes(t.data.syntax() + "/_list.ver", utf16("[mine]\r\nAuthor=Main\r\nVersionString=2020-02-02\r\nVersion=7\r\n"));
    writeBytes(t.data.user() + "/_list.ver", utf16("[other]\r\nAuthor=User\r\n"));
    // Set again because the constructor named the folder before these two lists were written.
    t.def.SetDataFolder(t.data.root());
    // The main list does have an entry for this name, but a file in the user folder is looked up
    // in the user list alone, so the defaults appear.
    t.load(";{}\n", QByteArray(), "mine", t.data.user());  // no entry in the user list
    EXPECT_EQ(t.def.txtAuthor, "<Name>");
    EXPECT_EQ(t.def.txtDate, "2010-01-01");
    EXPECT_EQ(t.def.txtVersion, "1000");
    // The same file name in the main folder now finds its entry, and the texts of the load before
    // must not remain.
    t.load(";{}\n", QByteArray(), "mine");
    EXPECT_EQ(t.def.txtAuthor, "Main");
    EXPECT_EQ(t.def.txtDate, "2020-02-02");
    EXPECT_EQ(t.def.txtVersion, "7");
    EXPECT_EQ(t.def.CurrentPath, t.data.syntax() + "/mine.syx");

    // A crash copy takes back its real path, and the version texts are those of that path.
    const QString crash = writeBytes(t.data.root() + "/temp/SynEditCrashData.syx", utf16("[Options]\r\nCase=1\r\n"));
    // The second argument is the path the crash copy stands for; the other loads here pass it
    // empty.
    const auto r = t.def.LoadDefinition(crash, t.data.syntax() + "/mine.syx");
    EXPECT_EQ(r.FileName, t.data.syntax() + "/mine.syx");
    EXPECT_EQ(t.def.CurrentPath, t.data.syntax() + "/mine.syx");
    EXPECT_EQ(t.def.txtAuthor, "Main");
    // The status text names the real file and not the crash copy that was read.
    EXPECT_EQ(t.def.StatusPane1, "mine.syx");
}

TEST(SynReader, ClearAndActiveMenu)
{
    Loaded t;
    t.load(";{}\n[Options]\nCase=1\n[Block]\n1_Name=b\n", "[Comment]\n1=a\n2=b\n");
    t.def.ClearDefinition();
    EXPECT_FALSE(t.def.HasDefinition());
    EXPECT_TRUE(t.def.BlockNames.empty());
    EXPECT_TRUE(t.def.InfoMemo.isEmpty());
    // Clearing empties the values but keeps the grid's rows, so the index is still valid.
    EXPECT_EQ(t.def.SyntaxOptionTree[21].Value, "");
    // This is not the date shown for a file without a list entry; a cleared definition has a text
    // of its own.
    EXPECT_EQ(t.def.txtDate, "2009-01-01");
    EXPECT_EQ(t.def.StatusPane1, "Press \"New\" or \"Open\" a file to edit!");
    const char* menus[] = {"", "Keywords", "Tags", "UserMenu", "AutoComplete", "TagComplete", "", "", ""};
    for (int page = 0; page < 9; ++page) {
        // The menu name follows ActivePage even with no definition open. Pages 0 and 6 to 8 answer
        // with an empty text.
        t.def.ActivePage = page;
        EXPECT_EQ(t.def.GetActiveMenu(), QLatin1String(menus[page])) << page;
    }
}
