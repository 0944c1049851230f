// Tests of the .syx reader: sections, value forms, groups, blocks, fold rules and errors.
#include "SyntaxTestHost.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

// Runs short .syx texts through TQvSyntax and checks both places where results arrive: the name
// lists kept in the reader, and the definition and switches handed to the host. Most tests go
// through load, which writes the text to a temporary file, reads it and returns this bundle, so
// that the folder, host, reader and definition live equally long. Tests of failing loads, of loads
// without an editor and of the form with sample lines build these parts themselves, because they
// need a host prepared beforehand, none at all, or other arguments.
struct Loaded {
    // Members are destroyed in reverse order, so the folder is removed only after the reader and
    // the host are gone.
    QTemporaryDir dir;
    SyntaxTestHost host;
    TQvSyntax reader;
    // Borrowed from host.active and null if the load left no definition; it must not be deleted
    // here.
    TQvCustomMemoStyles* styles = nullptr;
};

// Returns the bundle on the heap, so the host keeps the address that the reader was given. An
// exception from the load passes through to the test and frees the bundle.
std::unique_ptr<Loaded> load(const QByteArray& text, const QString& name = QStringLiteral("test.syx"))
{
    auto l = std::make_unique<Loaded>();
    const QString path = writeFixture(l->dir, name, text);
    l->reader.LoadStyleFromFile(&l->host, path, QStringLiteral("Test"));
    l->styles = l->host.active;
    return l;
}

// Keeps the list's own order, so comparing the result also checks the sorting.
QStringList words(const THashedStringList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.Strings(i);
    return out;
}

}  // namespace

TEST(SyntaxReader, OptionValuesAndTheEditorSwitches)
{
    auto l = load("[Options]\n"
                  "LineCommentA=//\n"
                  "CommentStartA=/*\n"
                  "CommentEndA=*/ -line\n"
                  "CommentEndB=end\n"
                  "String=\"x\n"
                  "Char=\n"
                  "OnlyLineCommentIfFirstCharA=2\n"
                  "OnlyLineCommentIfFirstCharB=7\n"
                  "SymbolWordsA=  and or not \n"
                  "Symbols=+-0123456789\n"
                  "Numbers=0123456789\n"
                  "Case=1\n"
                  "CaseTags=1 \n"
                  "HighlightUrl=1\n"
                  "AutoCompleteTags=1\n"
                  "AutoCompleteSort=x\n"
                  "HintCharStart=[\n"
                  "Unknown=1\n"
                  "escape=\\\n");
    ASSERT_NE(l->styles, nullptr);
    const TQvCustomMemoStyles& s = *l->styles;
    EXPECT_EQ(s.LineCommentA, u"//");
    EXPECT_EQ(s.CommentEndA, u"*/");
    // The ending " -line" is cut from the value and becomes this flag; CommentEndB has no such
    // ending, so its flag stays false.
    EXPECT_TRUE(s.CommentEndA_Line);
    EXPECT_EQ(s.CommentEndB, u"end");
    EXPECT_FALSE(s.CommentEndB_Line);
    // Only the first character of the value counts: the x after the quote is dropped, and the
    // empty Char value gives a null character.
    EXPECT_EQ(s.StringSymbol, QLatin1Char('"'));
    EXPECT_TRUE(s.CharSymbol.isNull());
    EXPECT_EQ(s.OnlyLineCommentIfFirstChar, 2);
    // The 2 given for the first option is accepted, but 7 is not and leaves 0.
    EXPECT_EQ(s.OnlyLineCommentIfFirstCharB, 0);
    // Two leading blanks become one and the trailing one stays, so each word, the first and last
    // included, has a blank on both sides.
    EXPECT_EQ(s.SymbolWordsA, u" and or not ");
    // True because Symbols contains the whole Numbers text, not just some digits.
    EXPECT_TRUE(s.NumbersAsSymbols);
    EXPECT_TRUE(s.KeywordCase);
    EXPECT_FALSE(s.TagCase);  // "1 " is not "1"
    EXPECT_TRUE(s.AutoCompleteTags);
    // A value that is not a number gives 1, the same as a missing key.
    EXPECT_EQ(s.AutoCompleteSort, 1);
    EXPECT_EQ(s.HintParameter.HintCharStart, QLatin1Char('['));
    EXPECT_TRUE(s.Escape.isEmpty());  // keys are case-sensitive
    EXPECT_TRUE(l->host.caseSensitive);
    EXPECT_FALSE(l->host.tagsCaseSensitive);
    EXPECT_TRUE(l->host.urlAware);
    EXPECT_TRUE(l->host.xml);
    EXPECT_EQ(l->host.thread, l->styles);
    EXPECT_EQ(s.FileName, l->dir.filePath("test.syx"));
    EXPECT_EQ(s.SyntaxName, u"Test");
}

TEST(SyntaxReader, AutoCompleteSortAndNumbersAsSymbolsCases)
{
    // A missing AutoCompleteSort gives 1 if [Options] exists and 0 if the section is absent. For
    // the other column, "()0" holds only one of the ten digits, so the Numbers text is not found
    // in it.
    struct Case {
        const char* text;
        int sort;
        bool numbersAsSymbols;
    } cases[] = {
        {"[Options]\nAutoCompleteSort=0\n", 0, false},
        {"[Options]\nAutoCompleteSort=2\n", 2, false},
        {"[Options]\nCase=1\n", 1, false},
        {"[Keywords]\nA=b\n", 0, false},  // no [Options] at all
        {"[Options]\nNumbers=0123456789\nSymbols=()0\n", 1, false},
        {"[Options]\nSymbols=0123456789\n", 1, false},  // no "Numbers" key: empty never matches
    };
    for (const Case& c : cases) {
        auto l = load(c.text);
        ASSERT_NE(l->styles, nullptr) << c.text;
        EXPECT_EQ(l->styles->AutoCompleteSort, c.sort) << c.text;
        EXPECT_EQ(l->styles->NumbersAsSymbols, c.numbersAsSymbols) << c.text;
    }
}

TEST(SyntaxReader, SectionsEndAtTheFirstEmptyLine)
{
    // No empty line before [Keywords]: its header and lines belong to [Options].
    auto joined = load("[Options]\nCase=1\n[Keywords]\nWords=a|b\n\n[Tags]\nT=x\n");
    EXPECT_TRUE(joined->styles->KeyWords.empty());
    EXPECT_TRUE(joined->reader.KeyWords.isEmpty());
    EXPECT_EQ(joined->reader.Tags, QStringList{"T"});

    // A header in lower case is no header; a repeated section is read again.
    auto other = load("[keywords]\nA=x\n\n[Keywords]\nB=y\n\n; comment\n[Keywords]\nC=z\n");
    EXPECT_EQ(other->reader.KeyWords, (QStringList{"B", "C"}));
    // The number in Info starts again at 0 with each section, so groups from a repeated section
    // can share an Info text; here C is the second group and still gets Keywords0.
    EXPECT_EQ(other->styles->KeyWords[1]->Info, u"Keywords0");

    // The header is the last line, with no line end after it, so the reader must cope with a
    // section that has no lines.
    auto lastLine = load("[Keywords]\nA=x\n\n[StandardExtensions]");
    EXPECT_TRUE(lastLine->reader.StandardFileExtensions().isEmpty());
    // Only the key "default" supplies the extensions; "other" is ignored.
    auto ext = load("[StandardExtensions]\ndefault=c|h\nother=x\n");
    EXPECT_EQ(ext->reader.StandardFileExtensions(), u"c|h");
}

TEST(SyntaxReader, LineEndingsAndByteOrderMarks)
{
    // FF FE marks little-endian UTF-16. The text is appended in the machine's own byte order, so
    // the test data fits the mark on little-endian machines.
    QByteArray utf16("\xFF\xFE", 2);
    const QString text = QStringLiteral("[Keywords]\r\nW=\u00E9t\u00E9|b\r\n");
    // size() counts 16-bit units, so the byte count is twice that.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    auto l = load(utf16);
    ASSERT_EQ(l->styles->KeyWords.size(), 1u);
    EXPECT_EQ(words(*l->styles->KeyWords[0]->KeyWords), (QStringList{"b", QStringLiteral("\u00E9t\u00E9")}));
    // A lone carriage return ends a line too, so two in a row make the empty line that closes
    // [Keywords].
    auto cr = load("[Keywords]\rA=x\r\r[Tags]\rT=y\r");
    EXPECT_EQ(cr->reader.KeyWords, QStringList{"A"});
    EXPECT_EQ(cr->reader.Tags, QStringList{"T"});
}

TEST(SyntaxReader, KeywordAndTagGroupsAreSortedWordLists)
{
    auto l = load("[Keywords]\n"
                  "Types=int|char||long|\n"
                  "no equals sign\n"
                  "#Numbers=\\b[0-9]+\\b\n"
                  "\n"
                  "[Tags]\n"
                  "Html=div|A|a|DIV|b\n");
    const auto& groups = l->styles->KeyWords;
    ASSERT_EQ(groups.size(), 2u);
    // The double bar and the trailing bar both stand for empty words; the list keeps a single ""
    // and sorts it first.
    EXPECT_EQ(words(*groups[0]->KeyWords), (QStringList{"", "char", "int", "long"}));
    EXPECT_EQ(groups[0]->Info, u"Keywords0");
    EXPECT_FALSE(groups[0]->RegEx);
    EXPECT_EQ(groups[0]->Color, 0x00FF0000u);

    // The line without an equals sign creates no group, so the third line of the section is the
    // second group.
    const TKeyWord& re = *groups[1];
    EXPECT_EQ(re.Name, u"#Numbers");
    EXPECT_EQ(re.Info, u"Keywords2");  // the line without "=" counts
    EXPECT_TRUE(re.RegEx);
    EXPECT_EQ(re.sRegEx, u"\\b[0-9]+\\b");
    // The text of a "#" group goes to sRegEx as a pattern and is not split into words.
    EXPECT_EQ(re.KeyWords->Count(), 0);
    EXPECT_TRUE(re.Compiled.Enabled());
    // In "ab 42" the digits begin at index 3, after two letters and a blank.
    EXPECT_EQ(re.Compiled.Match(u"ab 42").start(), 3);
    EXPECT_TRUE(l->styles->HasRegExKeywords);

    ASSERT_EQ(l->styles->Tags.size(), 1u);
    const TKeyWord& tags = *l->styles->Tags[0];
    EXPECT_EQ(tags.Info, u"Tags0");
    // Five words go in; a and DIV repeat A and div, which leaves div, A and b.
    EXPECT_EQ(tags.KeyWords->Count(), 3);  // case-insensitive duplicates dropped
    EXPECT_GE(tags.KeyWords->IndexOf("Div"), 0);
    // A [Tags] section alone switches the host to HTML, whatever the file is called, and puts the
    // definition into its own "Html" slot.
    EXPECT_TRUE(l->host.isHtml);
    EXPECT_TRUE(l->host.showImages);
    EXPECT_EQ(l->host.slot("Html"), l->styles);
}

TEST(SyntaxReader, EmptyTagsSectionMakesAnHtmlEditor)
{
    auto l = load("[Tags]\n\n[Keywords]\nA=b\n");
    // The header is enough, since no tag group follows it.
    EXPECT_TRUE(l->host.isHtml);
    EXPECT_TRUE(l->styles->Tags.empty());
}

TEST(SyntaxReader, BlocksAndBooleanValues)
{
    auto l = load("[Block]\n"
                  "0_Start=ignored before the first name\n"
                  "1_Name=Pre\n"
                  "1_Start=#\n"
                  "1_End=\n"
                  "1_OnLine=1\n"
                  "1_AsString=TRUE\n"
                  "1_HighlightKeywords=false\n"
                  "1_HighlightNumbers=0\n"
                  "Block2_Name=#Heredoc\n"
                  "Block2_Start=<<([A-Z]+)\n"
                  "Block2_FirstOnLine=-2\n"
                  "NoUnderscore=1\n");
    const auto& blocks = l->styles->Blocks;
    // A _Name line opens a block and later lines apply to the block opened last. So 0_Start has
    // nothing to apply to, and the prefixes "1" and "Block2" serve equally well.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(l->reader.Blocks, (QStringList{"Pre", "#Heredoc"}));
    const TBlock& pre = *blocks[0];
    EXPECT_EQ(pre.Start, u"#");
    // An empty end text is accepted and kept as it is.
    EXPECT_TRUE(pre.Stop.isEmpty());
    EXPECT_TRUE(pre.LineBlock);
    EXPECT_TRUE(pre.ForceColor);
    EXPECT_FALSE(pre.HighlightKeywords);
    EXPECT_FALSE(pre.HighlightNumbers);
    EXPECT_TRUE(pre.HighlightStrings);  // a new block highlights everything
    const TBlock& doc = *blocks[1];
    // The value -2 counts as true, so numbers other than 1 are valid Booleans as well.
    EXPECT_TRUE(doc.FirstOnLine);
    // The "#" at the start of the block's name makes its Start text a pattern; the mark stays part
    // of the name.
    EXPECT_TRUE(doc.StartRegEx.Enabled());
    // No keyword group exists here, so a pattern in a block is enough to set this flag.
    EXPECT_TRUE(l->styles->HasRegExKeywords);
}

TEST(SyntaxReader, BadBooleanFailsTheLoadWithTheConversionError)
{
    QTemporaryDir dir;
    const QString path = writeFixture(dir, "bad.syx", "[Keywords]\nA=b\n\n[Block]\nB1_Name=x\nB1_OnLine=yes\n");
    SyntaxTestHost host;
    // The host takes over this object; the load has to release it before it reads the new file.
    host.active = new TQvCustomMemoStyles();  // the previous definition
    TQvSyntax reader;
    try {
        reader.LoadStyleFromFile(&host, path, "Bad");
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'yes' is not a valid boolean value");
    }
    // The valid [Keywords] section before the error does not leave a half-read definition behind,
    // and the old one does not come back.
    EXPECT_EQ(host.active, nullptr);
    EXPECT_EQ(host.thread, nullptr);
    EXPECT_EQ(host.frees, 1);
}

TEST(SyntaxReader, FoldRulesFeedTheNodeIdList)
{
    auto l = load("[Fold]\n"
                  "F0_Name=before any id\n"
                  "F1_Id=~begin\n"
                  "F1_Begin=@begin|case\n"
                  "F1_End=end|END\n"
                  "F1_Level=NLTNESTEDONLY\n"
                  "F1_ListItem=ceFunction\n"
                  "F1_Name=Functions\n"
                  "F2_Id=class\n"
                  "F2_ListItem=ceMethod\n"
                  "F2_Name=Methods\n"
                  "F3_Id=rec\n"
                  "F3_ListItem=ceStruct\n"
                  "F3_Level=nltUnknown\n"
                  "F3_Name=Records\n"
                  "F4_Id=x\n"
                  "F4_ListItem=ceLocalMethod\n"
                  "\n"
                  "[Region]\n"
                  "Start=#region||\n"
                  "End=#endregion\n"
                  "CommentStart=//\n");
    const auto& nodes = l->styles->Nodes;
    // An _Id line opens a node, so F0_Name, which comes before the first one, makes none and also
    // adds no hint below.
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0]->wId, u"~begin");
    EXPECT_EQ(nodes[0]->wStart, u"@begin|case");
    // Level names are matched without regard to case; an unknown one, as in F3, gives nltNone and
    // no error.
    EXPECT_EQ(nodes[0]->level, nltNestedOnly);
    EXPECT_EQ(nodes[0]->list_Item, ceFunction);
    EXPECT_EQ(nodes[2]->level, nltNone);
    EXPECT_EQ(nodes[3]->list_Item, ceNone);  // cannot be named in a file
    // Sorted, case-insensitive, duplicates dropped; "" comes from the empty region piece.
    QStringList ids = words(l->styles->NodeIdList);
    // Sorted again by plain QString order, so the expected list does not depend on the order used
    // inside NodeIdList.
    ids.sort();
    // The leading marks are removed: "~begin" and "@begin|case" together add only begin and case,
    // and END is dropped as a repeat of end.
    EXPECT_EQ(ids, (QStringList{"", "#endregion", "#region", "//", "begin", "case", "class", "end", "rec", "x"}));
    // In "#region||" the last bar closes the empty piece and does not start another, so there are
    // two pieces and not three.
    EXPECT_EQ(l->styles->Rgn_Start, (QStringList{"#region", ""}));
    // Functions and Records get a hint entry, while Methods, given for a ceMethod node, gets none.
    EXPECT_EQ(l->styles->CodeExplorerHintList, (QStringList{"1=Functions", "0=Records"}));
}

TEST(SyntaxReader, FoldOptionsDefaults)
{
    auto none = load("[Keywords]\nA=b\n");
    EXPECT_FALSE(none->styles->NodeOpt_FoldLineComments);
    EXPECT_FALSE(none->styles->NodeOpt_FoldOnIndention);
    auto some = load("[FoldOptions]\nFoldOnIndention=0\nCase=1\nList_Exclude=if|for\n");
    // Folding of line comments is on once [FoldOptions] exists, even without a key for it, and off
    // if the section is absent.
    EXPECT_TRUE(some->styles->NodeOpt_FoldLineComments);
    EXPECT_FALSE(some->styles->NodeOpt_FoldOnIndention);
    EXPECT_TRUE(some->styles->NodeOpt_Case);
    EXPECT_EQ(some->styles->FoldListExclude, (QStringList{"if", "for"}));
    // With no list of its own in the section, the automatic-id exclusion takes the words of
    // List_Exclude.
    EXPECT_EQ(some->styles->NodeOpt_AutoIdExcludes, some->styles->FoldListExclude);
}

TEST(SyntaxReader, WithoutAnEditorOnlyNamesAndExtensionsAreRead)
{
    QTemporaryDir dir;
    const QString path = writeFixture(dir, "x.syx",
                                      "[StandardExtensions]\ndefault=x\n\n[Options]\n[Keywords]\nK=a\n\n"
                                      "[Block]\n1_Name=B\n\n[Tags]\nT=t\n");
    TQvSyntax reader;
    // A null host means that no definition is built; the results are found in the reader alone.
    reader.LoadStyleFromFile(nullptr, path, "X");
    EXPECT_EQ(reader.StandardFileExtensions(), u"x");
    // [Options] is not a section without an editor, so the [Keywords] header right under it counts.
    EXPECT_EQ(reader.KeyWords, QStringList{"K"});
    EXPECT_EQ(reader.Blocks, QStringList{"B"});
    EXPECT_EQ(reader.Tags, QStringList{"T"});
    // Without an editor a missing file throws; with one the load returns quietly and leaves no
    // definition.
    EXPECT_THROW(reader.LoadStyleFromFile(nullptr, dir.filePath("missing.syx"), "X"), EFOpenError);
}

TEST(SyntaxReader, MissingFileLeavesTheEditorWithoutDefinition)
{
    SyntaxTestHost host;
    host.active = new TQvCustomMemoStyles();
    host.htmlMulti = true;
    TQvSyntax reader;
    QTemporaryDir dir;
    reader.LoadStyleFromFile(&host, dir.filePath("nothing.syx"), "X");
    // The old definition is dropped before the file turns out to be missing, so the host ends with
    // none.
    EXPECT_EQ(host.active, nullptr);
    EXPECT_EQ(host.thread, nullptr);
    EXPECT_TRUE(host.htmlMulti);  // untouched: the load stopped before
}

TEST(SyntaxReader, DialogFormReadsCommentAndSampleLines)
{
    QTemporaryDir dir;
    const QString path = writeFixture(dir, "d.syx", "[Keywords]\nA=b\n");
    writeFixture(dir, "d.ini", "[Comment]\n1=first\n2=second\n4=after a gap\n\n[Sample]\n1=code\n");
    SyntaxTestHost host;
    TQvSyntax reader;
    QStringList sample{"old"}, info{"old"};
    reader.LoadStyleFromFile(&host, path, "D", sample, info);
    // Lines are read from key 1 upward until a number is missing, so key 4 is never reached. The
    // old content is replaced, not extended.
    EXPECT_EQ(info, (QStringList{"first", "second"}));
    EXPECT_EQ(sample, QStringList{"code"});
    ASSERT_NE(host.active, nullptr);
    reader.LoadStyleFromFile(&host, dir.filePath("none.syx"), "D", sample, info);
    EXPECT_EQ(sample, QStringList{"code"});  // a missing file changes nothing
}
