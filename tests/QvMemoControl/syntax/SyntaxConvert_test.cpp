// Tests of the conversion of old-format definition files into a new definition and its companion file.
#include "SyntaxTestHost.h"

#include "platform/Exception.h"
#include "platform/IniText.h"

#include <gtest/gtest.h>

namespace {

// The two output objects of one conversion of the given old file text.
struct ConvResult {
    // Declared first so that the folder is removed last, after the two objects whose file names
    // point into it.
    QTemporaryDir dir;
    std::unique_ptr<TQvMemIniFile> syx, ini;

    QString Syx(const char* section, const char* key) { return syx->ReadString(section, key, "<none>"); }
    QString Ini(const char* section, const char* key) { return ini->ReadString(section, key, "<none>"); }
    QStringList SyxKeys(const char* section)
    {
        TElWideStringList names;
        syx->ReadSection(section, names);
        QStringList out;
        for (std::int64_t i = 0; i < names.Count(); ++i)
            out << names.Get(i);
        return out;
    }
    int Sections(TQvMemIniFile& f)
    {
        TElWideStringList names;
        f.ReadSections(names);
        return int(names.Count());
    }
};

// Runs one conversion into empty objects named after files in the same folder. ConvertToNew fills
// only the objects; new.ini comes into being when a test saves it, and the folder lives as long as
// the result does.
std::unique_ptr<ConvResult> convertOld(const QByteArray& oldFile)
{
    auto r = std::make_unique<ConvResult>();
    const QString path = writeFixture(r->dir, "old.syx", oldFile);
    r->syx = std::make_unique<TQvMemIniFile>(r->dir.filePath("new.syx"));
    r->ini = std::make_unique<TQvMemIniFile>(r->dir.filePath("new.ini"));
    TQvSyntax::ConvertToNew(path, *r->syx, *r->ini);
    return r;
}

}  // namespace

TEST(SyntaxConvert, OptionLinesAndTheKeysTheyWrite)
{
    // Each row is a conversion of its own, so the same input appears in several rows when several
    // of its keys are checked.
    struct OptionCase {
        const char* lines;  // inside [options] .. [end]
        const char* section;
        const char* key;
        const char* value;  // "<none>": not written
    };
    // Values lose their quotes and escapes: \; gives ; and both a doubled and a lone backslash
    // give one. A yes is stored as 1, while casesensitive = "no" writes nothing. Numbered rules
    // start at blockname or fold_id and later lines go to the latest rule, so after names a and b
    // BlockOnLine sets 2_OnLine and leaves 1_OnLine at 0. A blockstart or fold_end without a
    // preceding name is dropped.
    const OptionCase cases[] = {
        {"LineCommentA = \"//\"", "Options", "LineCommentA", "//"},
        {"linecommentb = \"#\" ; a comment", "Options", "LineCommentB", "#"},
        {"CommentStartA = \"(*\"", "Options", "CommentStartA", "(*"},
        {"commentendb=\"*/\"", "Options", "CommentEndB", "*/"},
        {"Escape = \"\\\\\"", "Options", "Escape", "\\"},
        {"Escape = \"\\\"", "Options", "Escape", "\\"},
        {"Symbols = \"\\;:,.\"", "Options", "Symbols", ";:,."},
        {"String = \"\"\"", "Options", "String", "\""},
        {"casesensitive = \"Y\"", "Options", "Case", "1"},
        {"CaseSensitive = yes", "Options", "Case", "1"},
        {"casesensitive = \"no\"", "Options", "Case", "<none>"},
        {"TagsCaseSensitive = y", "Options", "CaseTags", "1"},
        {"StringOnLine = Yes", "Options", "StringOnLine", "1"},
        {"HighlightUrl = Y", "Options", "HighlightUrl", "1"},
        {"AutoCompleteTags = y", "Options", "AutoCompleteTags", "1"},
        {"CommentDocA = \"///\"", "Options", "CommentDocA", "<none>"},
        {"SymbolWordsA = \"and or\"", "Options", "SymbolWordsA", "<none>"},
        {"Fold_List_AsClass = \"class\"", "FoldOptions", "List_AsClass", "class"},
        {"Fold_List_ClassSeparator = \"::\"", "FoldOptions", "List_ClassSeparator", "::"},
        {"Fold_Opt_AsBegin = \"then\"", "FoldOptions", "AsBegin", "then"},
        {"Fold_Opt_Case = y", "FoldOptions", "Case", "1"},
        {"Rgn_Start = \"#region\"", "Region", "Start", "#region"},
        {"Rgn_CommentStart = \"//\"", "Region", "CommentStart", "//"},
        {"blockname = \"Tags\"\nblockstart = \"<\"", "Block", "1_Start", "<"},
        {"blockname = \"Tags\"\nblockstart = \"<\"", "Block", "1_End", ""},
        {"blockname = \"Tags\"\nblockstart = \"<\"", "Block", "1_OnLine", "0"},
        {"blockname = \"Tags\"\nblockstart = \"<\"", "Block", "1_AsString", "0"},
        {"blockname = \"Tags\"\nblockstart = \"<\"", "Block", "1_Name", "Tags"},
        {"blockname = a\nblockname = b\nBlockOnLine = y", "Block", "2_OnLine", "1"},
        {"blockname = a\nblockname = b\nBlockOnLine = y", "Block", "1_OnLine", "0"},
        {"blockstart = \"<\"", "Block", "1_Start", "<none>"},
        {"fold_id = \"fn\"\nfold_begin = \"begin\"\nFold_NoParentOfId = y", "Fold", "1_Begin", "begin"},
        {"fold_id = \"fn\"\nfold_begin = \"begin\"\nFold_NoParentOfId = y", "Fold", "1_NoParentOfId", "1"},
        {"fold_id = \"fn\"", "Fold", "1_NoParentOfId", "0"},
        {"fold_id = \"fn\"", "Fold", "1_ListItem", ""},
        {"fold_end = \"end\"", "Fold", "1_End", "<none>"},
        {"unknownkey = \"x\"", "Options", "unknownkey", "<none>"},
    };
    for (const OptionCase& c : cases) {
        auto r = convertOld(QByteArray("[options]\r\n") + c.lines + "\r\n[end]\r\n");
        EXPECT_EQ(r->Syx(c.section, c.key), QString::fromUtf8(c.value)) << c.lines << " -> " << c.section << "/" << c.key;
    }
    // A block rule gets exactly its five keys; the fold rule its six.
    auto r = convertOld("[Options]\nBlockName = \"Tags\"\nfold_id = x\n[end]\n");
    // Comparing the whole list also fixes the key order, and shows that the flags and empty
    // strings are written as defaults once the rule has a name.
    EXPECT_EQ(r->SyxKeys("Block"), (QStringList{"1_Name", "1_OnLine", "1_AsString", "1_Start", "1_End"}));
    EXPECT_EQ(r->SyxKeys("Fold").size(), 6);
}

TEST(SyntaxConvert, HeaderCommentsGroupsAndCompletion)
{
    // The first line splits at the semicolon into Syntax and File; the brace lines after it become
    // numbered comments, with or without a closing brace. The "orphan" entry stands before any key
    // line and so reaches no list. [keywords] occurs twice in different case, and both groups land
    // in one output section.
    auto r = convertOld("{$Html;html.ini}\r\n"
                     "{About this definition}\r\n"
                     "{second line\r\n"
                     "[Tags]\r\n"
                     ">HTML tags\r\n"
                     "a\r\n"
                     "\"b\"\r\n"
                     "\"\\<c\\\\\"\r\n"
                     "[end]\r\n"
                     "[tags]\r\n"
                     "; nothing here\r\n"
                     "[end]\r\n"
                     "[keywords]\r\n"
                     "begin\r\n"
                     "end ; cut\r\n"
                     "[end]\r\n"
                     "[KEYWORDS]\r\n"
                     ">Types\r\n"
                     "int\r\n"
                     "[end]\r\n"
                     "[autohint]\r\n"
                     "\"Document.Lines(Index: Integer)\"\r\n"
                     "\r\n"
                     "\"foo(x; y)\"\r\n"
                     "[end]\r\n"
                     "[autocomplete]\r\n"
                     "->\"orphan\"|\"x\"+m\r\n"
                     "document.\r\n"
                     "->\"Lines\"|\"Lines[]\"+p\r\n"
                     "->\"Save\"|\"Save()\"\r\n"
                     "\"obj.\"\r\n"
                     "->\"One\"|\"first#12second\"+m\r\n"
                     "[end]\r\n"
                     "[tagcomplete]\r\n"
                     "div\r\n"
                     "->\"class\"|\"class=\\\"\\\"\"+a\r\n"
                     "[end]\r\n"
                     "[usermenu]\r\n"
                     "->\"Bold\"|\"<b></b>\"\r\n"
                     "->Plain|text+2\r\n"
                     "->\"Caption only\"\r\n"
                     "->\"Para\"|\"<p>#12</p>\"+t\r\n"
                     "[end]\r\n");
    EXPECT_EQ(r->Ini("MultiHighlight", "Syntax"), u"Html");
    EXPECT_EQ(r->Ini("MultiHighlight", "File"), u"html.ini");
    EXPECT_EQ(r->Ini("Comment", "1"), u"About this definition");
    EXPECT_EQ(r->Ini("Comment", "2"), u"second line");
    EXPECT_EQ(r->Ini("Comment", "3"), u"<none>") << "the first line is no comment";

    // A line starting with > names the group, and each item ends with a bar, the last one
    // included. The third item loses one level of escapes, so its doubled backslash becomes a
    // single one.
    EXPECT_EQ(r->Syx("Tags", "HTML tags"), u"a|b|<c\\|");
    EXPECT_EQ(r->SyxKeys("Tags"), QStringList{"HTML tags"}) << "a section without content counts no group";
    // A group without a title line is stored under its number, here 1; the titled group after it
    // uses its title as the key.
    EXPECT_EQ(r->Syx("Keywords", "1"), u"begin|end|");
    EXPECT_EQ(r->Syx("Keywords", "Types"), u"int|");

    EXPECT_EQ(r->Ini("Hints", "1"), u"Document.Lines(Index: Integer)");
    EXPECT_EQ(r->Ini("Hints", "2"), u"foo(x; y)") << "a comment sign inside quotes stays";
    EXPECT_EQ(r->Ini("Hints", "3"), u"<none>");

    // An entry without a kind gets p, as Save shows. Keys may be bare, as here, or quoted like
    // "obj.".
    EXPECT_EQ(r->Ini("AutoComplete", "document."), u"Lines|Lines[]+p##Save|Save()+p##");
    // #12 becomes the single character with code 12, a form feed, so a line break fits into a
    // one-line value.
    EXPECT_EQ(r->Ini("AutoComplete", "obj."), QString("One|first\fsecond+m##"));
    EXPECT_EQ(r->Ini("TagComplete", "div"), u"class|class=\"\"+a##");

    EXPECT_EQ(r->Ini("UserMenu", "1"), u"Bold|<b></b>+p");
    EXPECT_EQ(r->Ini("UserMenu", "2"), u"Plain|text+2");
    // With no text given, the caption serves as the text too, and the kind again falls back to p.
    EXPECT_EQ(r->Ini("UserMenu", "3"), u"Caption only|Caption only+p");
    EXPECT_EQ(r->Ini("UserMenu", "4"), QString("Para|<p>\f</p>+t"));
}

TEST(SyntaxConvert, CommentCutOutsideQuotesOnly)
{
    struct CutCase {
        const char* line;
        const char* value;
    };
    // A semicolon or // starts a comment only outside quotes, and the blanks before it are
    // trimmed. In the last row the quoted x;y and the bare z after it join to x;yz.
    const CutCase cases[] = {
        {"LineCommentA = \";\"", ";"},
        {"LineCommentA = \";\" ; the comment", ";"},
        {"LineCommentA = \"//\" // the comment", "//"},
        {"LineCommentA = ab ; cd", "ab"},
        {"LineCommentA = ab // cd", "ab"},
        {"LineCommentA = \"x;y\"z", "x;yz"},
    };
    for (const CutCase& c : cases) {
        auto r = convertOld(QByteArray("[options]\n") + c.line + "\n[end]\n");
        EXPECT_EQ(r->Syx("Options", "LineCommentA"), QString::fromUtf8(c.value)) << c.line;
    }
}

TEST(SyntaxConvert, SampleAndUnclosedSections)
{
    // Inside a sample, indentation, semicolons and even [end] are plain text; [EndSample] closes
    // it. The blank line counts as a line, so key 3 holds an empty value while key 4 is not
    // written.
    auto r = convertOld("[BeginSample]\n  indented ; kept\n[end]\n\n[EndSample]\n"
                     "[keywords]\nlost\n"
                     "[autocomplete]\nkey.\n->\"a\"|\"b\"+m\n");
    EXPECT_EQ(r->Ini("Sample", "1"), u"  indented ; kept");
    EXPECT_EQ(r->Ini("Sample", "2"), u"[end]");
    EXPECT_EQ(r->Ini("Sample", "3"), u"");
    EXPECT_EQ(r->Ini("Sample", "4"), u"<none>");
    EXPECT_EQ(r->Sections(*r->syx), 0) << "an unclosed keyword group is lost";
    EXPECT_EQ(r->Ini("AutoComplete", "key."), u"<none>") << "an unclosed list is lost";
}

TEST(SyntaxConvert, EmptyAndMissingFiles)
{
    auto r = convertOld("");
    // An empty file is valid input that produces no sections, unlike a missing one, which throws.
    EXPECT_EQ(r->Sections(*r->syx), 0);
    EXPECT_EQ(r->Sections(*r->ini), 0);
    // The braces matter: with parentheses C++ would read these as function declarations.
    TQvMemIniFile syx{QString()}, ini{QString()};
    QTemporaryDir dir;
    EXPECT_THROW(TQvSyntax::ConvertToNew(dir.filePath("missing.syx"), syx, ini), EFOpenError);
}

// Keys already in the objects stay; written keys replace theirs.
TEST(SyntaxConvert, WritesIntoFilledObjectsWithoutDroppingKeys)
{
    QTemporaryDir dir;
    const QString path = writeFixture(dir, "old.syx", "[usermenu]\n->\"New\"|\"n\"+m\n[end]\n");
    TQvMemIniFile syx{QString()}, ini{QString()};
    // Key 1 collides with the converted entry and is overwritten, since numbering starts at 1
    // whatever the object already holds. Key 7 and section Other have no counterpart in the old
    // file and must stay.
    ini.WriteString("UserMenu", "1", "Old|o+m");
    ini.WriteString("UserMenu", "7", "Kept|k+m");
    ini.WriteString("Other", "x", "y");
    TQvSyntax::ConvertToNew(path, syx, ini);
    EXPECT_EQ(ini.ReadString("UserMenu", "1", ""), u"New|n+m");
    EXPECT_EQ(ini.ReadString("UserMenu", "7", ""), u"Kept|k+m");
    EXPECT_EQ(ini.ReadString("Other", "x", ""), u"y");
}

// Files from users: no "[end]", binary bytes, a 10 MB line and many lines convert as far as their lines go, and
// nothing reaches the disk.
TEST(SyntaxConvert, DamagedAndLargeFilesConvertWithoutWriting)
{
    // Escape stands before the noise and [options] has no [end], so the check shows that option
    // lines take effect without it, while keyword groups need theirs.
    QByteArray binary("[options]\nescape = \"\\\"\n");
    // 37 is odd, so the products modulo 256 run through all byte values, line ends and NUL
    // included, sixteen times in 4096 steps.
    for (int i = 0; i < 4096; ++i)
        binary += char(i * 37 % 256);
    binary += "\n[keywords]\n\x01\x02\xFF\n";
    auto r = convertOld(binary);
    EXPECT_EQ(r->Syx("Options", "Escape"), u"\\");

    QByteArray huge("[options]\nSymbols = \"");
    huge += QByteArray(10 * 1024 * 1024, 'x');
    huge += "\" ; tail\n[BeginSample]\n";
    for (int i = 0; i < 200000; ++i)
        huge += "line " + QByteArray::number(i) + "\n";
    auto big = convertOld(huge);
    EXPECT_EQ(big->Syx("Options", "Symbols").size(), 10 * 1024 * 1024);
    EXPECT_EQ(big->Ini("Sample", "200000"), u"line 199999");

    const QStringList files = QDir(big->dir.path()).entryList(QDir::Files);
    EXPECT_EQ(files, QStringList{"old.syx"}) << "the converter saves nothing";
}

// A "#12" line break survives saving the companion file and reading it back; the loaders give CR LF.
TEST(SyntaxConvert, LineBreakSurvivesTheSavedCompanionFile)
{
    auto r = convertOld("[autocomplete]\nobj.\n->\"Two\"|\"one#12two\"+m\n[end]\n"
                     "[usermenu]\n->\"Block\"|\"begin#12end\"+m\n->\"After\"|\"x\"+m\n[end]\n");
    r->ini->UpdateFile();  // the caller saves; the definition reads the file like any companion file
    // new.syx itself was not saved; its path serves to find new.ini beside it.
    TQvCustomMemoStyles styles(nullptr, r->dir.filePath("new.syx"));
    TQvCompletionList list, menu;
    styles.LoadKeyList("AutoComplete", "obj.", list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Object(0)->sValue, u"one\r\ntwo");
    styles.LoadUserMenu(menu, false, false, false);
    ASSERT_EQ(menu.Count(), 2);
    EXPECT_EQ(menu.Object(0)->sValue, u"begin\r\nend");
    EXPECT_EQ(menu.Caption(1), u"After");

    QFile saved(r->dir.filePath("new.ini"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // A form feed must not count as a line end here, or the obj. entry would fall into two lines.
    // Blank lines are dropped next, so the spacing between sections does not affect the
    // comparison.
    QStringList lines = IniText::SplitLines(IniText::DecodeDetect(bytes));
    lines.removeAll(QString());
    EXPECT_EQ(lines, (QStringList{"[AutoComplete]", QString("obj.=Two|one\ftwo+m##"), "[UserMenu]",
                                  QString("1=Block|begin\fend+m"), "2=After|x+m"}));
}
