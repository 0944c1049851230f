// Replacing all in one text and in a column block, and the undo data the engine produces, over a fake host.
#include "FakeSearchHost.h"

#include "app/search/engine/AdvSearchEngine.h"

#include <gtest/gtest.h>

namespace {

// Replaces all matches with TAdvSearchEngine over a fake host and checks the new text, the listed
// items and the undo record. A test sets the options, calls OpenLines when the text should count
// as an open document, then Replace, and reads result and the host. For an open document the
// engine also updates the host's lines and hands over one record for the whole replace. BlockRun
// takes another path: no text is set, and the engine edits the host's lines inside a column block.
struct ReplaceRun {
    TAdvSearchOptions opt;
    FakeSearchHost host;
    std::unique_ptr<TAdvSearchEngine> engine;
    QString result;

    // Start and stop bound the part that may change, with 0 as no stop. Without a match the answer
    // is false and result holds the text as it was.
    bool Replace(const QString& text, qsizetype start = 0, qsizetype stop = 0, bool listed = false)
    {
        engine = std::make_unique<TAdvSearchEngine>(opt, host);
        engine->SetOutputModes(listed, false, listed, false);
        // The run counts as the one after a preview as soon as the host names an unchecked entry.
        engine->SetPreviewRun(!host.uncheckedPreview.empty());
        if (!engine->Prepare())
            return false;
        engine->SetText(text);
        return engine->ReplaceInText(QStringLiteral("doc.txt"), start, stop, result);
    }
    // Call it before Replace and with the same text, since the engine works on these lines along
    // with the text it is given. Every line starts with history 3, so the tests can recognise old
    // values in the record.
    void OpenLines(const QString& text)
    {
        host.openDocument = true;
        host.lines = text.split(u'\n');
        host.history.assign(host.lines.size(), 3);
    }
};

TEST(SearchReplace, BuildersTable)
{
    // The first two rows differ only in preserve: with it on, "HELLO" is found although matchCase
    // is set. For "a1b22" the first match gives 1, a, a, a hyphen and the whole "a1", the second
    // likewise 22bb-b22. In the row after, an escaped dollar stays a dollar and a doubled
    // backslash becomes one. "axxb" gets a hyphen before a, for "xx", before b and at the end.
    struct Case {
        const char* text;
        const char* find;
        const char* repl;
        bool matchCase, preserve, regex;
        const char* expected;
    } cases[] = {
        {"Hello HELLO hello", "hello", "world", true, true, false, "World WORLD world"},
        {"Hello hello", "hello", "world", true, false, false, "Hello world"},
        {"Hello hello", "hello", "world", false, false, false, "world world"},
        {"a1b22", "([a-z])(\\d+)", "$2${1}\\1-$0", false, false, true, "1aa-a122bb-b22"},
        {"ab", "(a)(b)", "\\$1\\\\$2", false, false, true, "$1\\b"},
        {"a,b", ",", "\\t", false, false, true, "a\tb"},
        {"axxb", "x*", "-", false, false, true, "-a--b-"},  // zero-length matches insert
        {"aaa", "a", "", false, false, false, ""},
        // Every script's letters and digits are word characters and digits.
        {"na\u00efve caf\u00e9 \u041f\u0440\u0438\u0432\u0435\u0442", "\\w+", "X", true, false, true, "X X X"},
        {"\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440", "\\b\u043c\u0438\u0440\\b", "world", true, false, true,
         "\u041f\u0440\u0438\u0432\u0435\u0442 world"},
        {"x\u0663y 12", "\\d", "#", true, false, true, "x#y ##"},
    };
    for (const Case& c : cases) {
        ReplaceRun r;
        r.opt.sFind = QString::fromUtf8(c.find);
        r.opt.sReplace = QString::fromUtf8(c.repl);
        r.opt.bCase = c.matchCase;
        r.opt.bReplacePreserveCase = c.preserve;
        r.opt.bRegular = c.regex;
        const bool made = r.Replace(QString::fromUtf8(c.text));
        EXPECT_EQ(r.result, QString::fromUtf8(c.expected)) << c.text << " / " << c.find;
        // The return value has to say whether the text changed.
        EXPECT_EQ(made, r.result != QString::fromUtf8(c.text));
    }
}

TEST(SearchReplace, EscapesStayAsWrittenForByteDocuments)
{
    ReplaceRun r;
    r.opt.sFind = QStringLiteral(",");
    r.opt.sReplace = QStringLiteral("\\t");
    r.opt.bRegular = true;
    r.host.byteDocument = true;
    r.Replace(QStringLiteral("a,b"));
    // The same expression gives a real tab in the table above; in a byte document the backslash
    // and the t are put in as they stand.
    EXPECT_EQ(r.result, QStringLiteral("a\\tb"));
}

TEST(SearchReplace, PreviewPairingSkipsUncheckedMatch)
{
    for (bool regex : {false, true}) {
        ReplaceRun r;
        r.opt.sFind = QStringLiteral("x");
        r.opt.sReplace = QStringLiteral("Y");
        r.opt.bRegular = regex;
        r.host.uncheckedPreview = {2};  // the second match's first child
        EXPECT_TRUE(r.Replace(QStringLiteral("x x x")));
        EXPECT_EQ(r.result, QStringLiteral("Y x Y")) << regex;
    }
}

TEST(SearchReplace, SelectionWindowIsNeverLeft)
{
    for (bool regex : {false, true}) {
        ReplaceRun r;
        r.opt.sFind = regex ? QStringLiteral("ab+") : QStringLiteral("abb");
        r.opt.sReplace = QStringLiteral("#");
        r.opt.bRegular = regex;
        // Window: offsets 4..9; the plain match at 8 runs past it, the expression's stops at its end.
        r.Replace(QStringLiteral("abb abb abb"), 4, 10);
        // The result is the whole text, not just the window: the first "abb " comes back
        // untouched. The expression matches the "ab" at 8 and 9, so the b at offset 10 remains
        // after the second #.
        EXPECT_EQ(r.result, regex ? QStringLiteral("abb # #b") : QStringLiteral("abb # abb")) << regex;
    }
}

TEST(SearchReplace, EditScriptEntriesAndCount)
{
    ReplaceRun r;
    r.opt.sFind = QStringLiteral("a");
    r.opt.sReplace = QStringLiteral("bb");
    r.OpenLines(QStringLiteral("a\na"));
    ASSERT_TRUE(r.Replace(QStringLiteral("a\na")));
    EXPECT_EQ(r.result, QStringLiteral("bb\nbb"));
    ASSERT_TRUE(r.host.undo);
    const auto& u = *r.host.undo;
    ASSERT_EQ(u.Edits.size(), 2u);
    EXPECT_EQ(u.Edits[1].OldPiece, QStringLiteral("a"));
    EXPECT_EQ(u.Edits[1].NewPiece, QStringLiteral("bb"));
    // Positions count from 1. The second a has offset 2 in the old text, so 3; in the new one the
    // first replacement has moved it on by one, so 4.
    EXPECT_EQ(u.Edits[1].OldPos, 3);
    EXPECT_EQ(u.Edits[1].NewPos, 4);
    // No break came or went, so the record has neither a sign nor a list of lines.
    EXPECT_TRUE(u.LineSign.isNull());
    EXPECT_TRUE(u.Lines.empty());
    // These are the values the lines had before the replace, which undo needs to put back.
    EXPECT_EQ(u.ChangeHistory, (std::vector<int>{3, 3}));
    EXPECT_EQ(r.host.changed, (std::vector<int>{0, 1}));
    EXPECT_EQ(r.host.count, 2);
}

TEST(SearchReplace, LineBreaksInsertAndDeleteEditorLines)
{
    ReplaceRun ins;
    ins.opt.sFind = QStringLiteral("x");
    ins.opt.sReplace = QStringLiteral("1\n2");
    ins.OpenLines(QStringLiteral("x\nx\nz"));
    ASSERT_TRUE(ins.Replace(QStringLiteral("x\nx\nz")));
    EXPECT_EQ(ins.result, QStringLiteral("1\n2\n1\n2\nz"));
    EXPECT_EQ(ins.host.lines.size(), 5);
    EXPECT_EQ(ins.host.undo->LineSign, u'+');
    EXPECT_EQ(ins.host.undo->Lines, (std::vector<int>{0, 2}));  // in the new text

    ReplaceRun del;
    del.opt.sFind = QStringLiteral("\\n");
    del.opt.sReplace = QString();
    del.opt.bRegular = true;
    del.OpenLines(QStringLiteral("a\nb\nc"));
    ASSERT_TRUE(del.Replace(QStringLiteral("a\nb\nc")));
    EXPECT_EQ(del.result, QStringLiteral("abc"));
    EXPECT_EQ(del.host.lines.size(), 1);
    EXPECT_EQ(del.host.undo->LineSign, u'-');
    // The sign tells which text the numbers belong to: with a minus they name the old lines whose
    // break was removed, here those of a and b.
    EXPECT_EQ(del.host.undo->Lines, (std::vector<int>{0, 1}));  // in the old text
}

TEST(SearchReplace, NoMatchGivesNoUndoRecord)
{
    ReplaceRun r;
    r.opt.sFind = QStringLiteral("q");
    r.opt.sReplace = QStringLiteral("w");
    r.OpenLines(QStringLiteral("abc"));
    EXPECT_FALSE(r.Replace(QStringLiteral("abc")));
    EXPECT_EQ(r.result, QStringLiteral("abc"));
    EXPECT_EQ(r.host.undoCount, 0);
}

TEST(SearchReplace, ListedItemCarriesNewLine)
{
    ReplaceRun r;
    r.opt.sFind = QStringLiteral("cat");
    r.opt.sReplace = QStringLiteral("lion");
    r.Replace(QStringLiteral("a cat\nmy cat sat"), 0, 0, true);
    // The document is not open here; items are listed all the same.
    ASSERT_EQ(r.host.items.size(), 2u);
    const auto& i = r.host.items[1];
    EXPECT_EQ(i.Line, 1);
    EXPECT_EQ(i.PosX, 3);
    EXPECT_EQ(i.LineText, QStringLiteral("my lion sat"));
    // Len measures the new text, "lion", and LenSource the found one, "cat".
    EXPECT_EQ(i.Len, 4);
    EXPECT_EQ(i.LenSource, 3);
    EXPECT_TRUE(i.Replace);
}

// Many replacements on one long line and on short lines around it, plain and by expression, replacements with a
// break among them: each listed item shows the new line around its replacement, at its column in the new line.
TEST(SearchReplace, ListedItemsOfALongLineShowTheirNewLine)
{
    // 1500 matches with gaps of varying width on one line of 6000 units, so items get excerpts and
    // their columns shift with every replacement before them.
    QString longLine;
    for (int i = 0; i < 1500; ++i)
        longLine += QStringLiteral("x#") + QString(i % 5, u'y');
    const QString text = QStringLiteral("#a\n") + longLine + QStringLiteral("\nb#\n#");
    const struct {
        const char* name;
        bool regex;
        const char* replacement;
    } cases[] = {{"plain", false, "[]"}, {"expression", true, "<$0>"}, {"a break", false, "(\n)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplaceRun r;
        r.opt.sFind = QStringLiteral("#");
        r.opt.sReplace = QString::fromLatin1(c.replacement);
        r.opt.bRegular = c.regex;
        ASSERT_TRUE(r.Replace(text, 0, 0, true));
        // What one replacement looks like in the new text: $0 stands for the match, so the
        // expression puts in "<#>". QString::replace then gives the expected text independently of
        // the engine.
        const QString put = c.regex ? QStringLiteral("<#>") : QString::fromLatin1(c.replacement);
        ASSERT_EQ(r.result, QString(text).replace(u'#', put));
        ASSERT_EQ(r.host.items.size(), 1u + 1500u + 2u);
        // Each item's place in the new text, in order: the line it starts on and the column there.
        const QStringList lines = r.result.split(u'\n');
        qsizetype from = 0;
        int line = 0;
        // An item shows one line only, so for a replacement with a break just the part before it,
        // "(", can be looked for.
        const QString first = put.left(put.indexOf(u'\n') < 0 ? put.size() : put.indexOf(u'\n'));
        for (const TSearchResultItem& item : r.host.items) {
            qsizetype col = -1;
            while ((col = lines[line].indexOf(first, from)) < 0) {
                ++line;
                from = 0;
            }
            from = col + first.size();
            ASSERT_EQ(item.Line, line);
            ASSERT_EQ(item.PosX, col);
            ASSERT_EQ(item.LineText.mid(item.PosX - item.TextOffset, first.size()), first) << line << "/" << col;
            if (put.contains(u'\n')) {
                ++line;  // the replacement's break: the next item stands on a later line
                from = 0;
            }
        }
    }
}

TEST(SearchReplace, LimitLeavesTextUnchangedAndNamesFile)
{
    ReplaceRun r;
    r.opt.sFind = QStringLiteral("^(a+)+$");
    r.opt.sReplace = QStringLiteral("x");
    r.opt.bRegular = true;
    r.OpenLines(QStringLiteral("aa"));
    const QString text = QStringLiteral("aa\n") + QString(40, u'a') + QStringLiteral("!");
    r.Replace(text);
    // The first line had already matched before the limit was met, yet nothing of it is kept.
    // Finding differs: there the earlier matches stay listed.
    EXPECT_EQ(r.result, text);
    EXPECT_EQ(r.host.undoCount, 0);
    EXPECT_TRUE(r.engine->ErrorMessage().contains(QStringLiteral("limit")));
    EXPECT_TRUE(r.engine->ErrorMessage().contains(QStringLiteral("doc.txt")));
}

TEST(SearchReplace, TextsWithSeparatorCharactersStayTyped)
{
    ReplaceRun r;
    r.opt.sFind = QStringLiteral("a|\u0001");
    r.opt.sReplace = QStringLiteral("\u0004|");
    r.OpenLines(QStringLiteral("xa|\u0001"));
    r.Replace(QStringLiteral("xa|\u0001"));
    ASSERT_TRUE(r.host.undo);
    // Found and inserted text are separate fields of the edit, so a | or a control character
    // inside them needs no escaping.
    EXPECT_EQ(r.host.undo->Edits[0].OldPiece, QStringLiteral("a|\u0001"));
    EXPECT_EQ(r.host.undo->Edits[0].NewPiece, QStringLiteral("\u0004|"));
}

struct BlockRun : ReplaceRun {
    // Fill host.lines first. The corners come as column, line, column, line, and the end column is
    // exclusive while the end line is included. The result is false when nothing in the block
    // matched.
    bool ReplaceBlock(int sx, int sy, int ex, int ey)
    {
        host.hasBlock = true;
        host.openDocument = true;
        host.blockSX = sx, host.blockSY = sy, host.blockEX = ex, host.blockEY = ey;
        engine = std::make_unique<TAdvSearchEngine>(opt, host);
        engine->SetOutputModes(false, false, false, false);
        engine->Prepare();
        return engine->ReplaceInColumnBlock(QStringLiteral("doc"), 0, true);
    }
};

TEST(SearchReplace, ColumnBlockShiftAndPlaces)
{
    BlockRun r;
    r.opt.sFind = QStringLiteral("ab");
    r.opt.sReplace = QStringLiteral("xyz");
    r.host.lines = {QStringLiteral("-ab-ab-ab"), QStringLiteral("ab")};
    // The block covers columns 1 to 6. The matches at 1 and 4 end by column 7, the third starts
    // there. In the second line "ab" starts at column 0, before the left edge, and stays.
    ASSERT_TRUE(r.ReplaceBlock(1, 0, 7, 1));
    EXPECT_EQ(r.host.lines[0], QStringLiteral("-xyz-xyz-ab"));  // the third ends past the block
    EXPECT_EQ(r.host.lines[1], QStringLiteral("ab"));
    ASSERT_TRUE(r.host.undo);
    ASSERT_EQ(r.host.undo->Places.size(), 2u);
    EXPECT_TRUE(r.host.undo->ColumnBlock);
    // Columns of places count in the new line: the second match stood at 4 and moved to 5, as
    // "xyz" is one longer than "ab".
    EXPECT_EQ(r.host.undo->Places[1].Column, 5);
    EXPECT_EQ(r.host.count, 2);
}

TEST(SearchReplace, ColumnBlockRegexKeepsEachExpansion)
{
    BlockRun r;
    r.opt.sFind = QStringLiteral("(\\d+)");
    r.opt.sReplace = QStringLiteral("<$1>");
    r.opt.bRegular = true;
    r.host.lines = {QStringLiteral("x1 22 333")};
    ASSERT_TRUE(r.ReplaceBlock(0, 0, 9, 0));
    EXPECT_EQ(r.host.lines[0], QStringLiteral("x<1> <22> <333>"));
    // Every place keeps its own found and inserted text, because the expansions differ from match
    // to match and no single pair could undo them all.
    const auto& p = r.host.undo->Places;
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].Inserted, QStringLiteral("<1>"));
    EXPECT_EQ(p[2].Inserted, QStringLiteral("<333>"));
    EXPECT_EQ(p[2].Found, QStringLiteral("333"));
}

TEST(SearchReplace, ColumnBlockWithoutMatchAddsNoRecord)
{
    BlockRun r;
    r.opt.sFind = QStringLiteral("zz");
    r.host.lines = {QStringLiteral("abc")};
    EXPECT_FALSE(r.ReplaceBlock(0, 0, 3, 0));
    EXPECT_EQ(r.host.undoCount, 0);
}

TEST(SearchExpander, EscapesOfTextDocuments)
{
    // A lone \n becomes CR LF, while \r\n gives one CR LF and not a second CR. \x41 becomes A. The
    // doubled backslash stays doubled and keeps the t after it from turning into a tab, and the
    // unknown \q stays as written.
    EXPECT_EQ(ExpandReplaceEscapes(QStringLiteral("a\\tb\\r\\nc\\nd\\x41\\\\t\\q")),
              QStringLiteral("a\tb\r\nc\r\ndA\\\\t\\q"));
}

}  // namespace

namespace {

TEST(SearchReplace, PreviewListsBothLinesAndMakesNoRecord)
{
    ReplaceRun r;
    r.opt.sFind = QStringLiteral("cat");
    r.opt.sReplace = QStringLiteral("dog");
    r.opt.bPreview = true;
    // The document is open, so a real replace would hand over a record; the count of 0 below is
    // due to the preview.
    r.OpenLines(QStringLiteral("a cat"));
    r.Replace(QStringLiteral("a cat"));
    ASSERT_EQ(r.host.items.size(), 1u);
    EXPECT_TRUE(r.host.itemPreview[0]);
    // The item carries the line as it is and the line as it would become, so both can be shown
    // before anything changes.
    EXPECT_EQ(r.host.items[0].LineTextSource, QStringLiteral("a cat"));
    EXPECT_EQ(r.host.items[0].LineText, QStringLiteral("a dog"));
    EXPECT_EQ(r.host.undoCount, 0);
    EXPECT_EQ(r.host.lines.size(), 1);
}

}  // namespace
