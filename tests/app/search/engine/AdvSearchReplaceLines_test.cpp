// Replace all in an open document read in chunks of whole lines against the same replace over the whole text: the
// edits of the undo record, the marked lines, the listed items and the counts must agree for every chunk size.
#include "FakeSearchHost.h"

#include "app/search/engine/AdvSearchEngine.h"

#include <gtest/gtest.h>

namespace AdvSearchReplaceLines_test {

// Runs the same replace all twice over a fake open document, through ReplaceInText with the whole
// text and through ReplaceInLines with chunks pulled from a callback, and expects equal outcomes.
// TOutcome copies what the host received, so two runs can be compared after their hosts and
// engines are gone. The second test pins down which options let CanReplaceInLines allow the way by
// lines at all.
struct TOutcome {
    bool made = false;
    std::vector<TReplaceAllRecordData::TEdit> edits;
    std::vector<int> changed, history;
    std::vector<TSearchResultItem> items;
    std::int64_t count = 0;
    int files = 0, undoCount = 0;
};

// A chunkLines of 0 takes the whole text, any other value the way by lines. Each call makes its
// own host, since a replace changes the host's lines and leaves its record there.
TOutcome ReplaceAll(const TAdvSearchOptions& opt, const QString& text, int chunkLines, bool listed)
{
    FakeSearchHost host;
    host.openDocument = true;
    host.lines = text.split(u'\n');
    host.history.assign(host.lines.size(), 2);
    TAdvSearchEngine e(opt, host);
    e.SetOutputModes(listed, false, listed, false);
    EXPECT_TRUE(e.Prepare());
    TOutcome o;
    if (chunkLines == 0) {
        e.SetText(text);
        QString out;
        o.made = e.ReplaceInText(QStringLiteral("doc.txt"), 0, 0, out);
    } else {
        EXPECT_TRUE(e.CanReplaceInLines());
        qsizetype next = 0;
        // The callback reads from this copy, so it keeps handing out the old lines whatever the
        // replace does to host.lines.
        const QStringList lines = host.lines;
        o.made = e.ReplaceInLines(QStringLiteral("doc.txt"), [&](QString& chunk) {
            // The end is told by the return value, not by an empty chunk: with one line per chunk
            // the blank second line arrives as an empty string and still counts as a line. Chunks
            // carry no break at their end. Seven lines in chunks of 3 give 3, 3 and 1, then false.
            if (next >= lines.size())
                return false;
            chunk = lines.mid(next, chunkLines).join(u'\n');
            next += chunkLines;
            return true;
        });
    }
    // Without a replacement there is no record, and edits and history stay empty, as in the "zz"
    // row.
    if (host.undo)
        o.edits = host.undo->Edits, o.history = host.undo->ChangeHistory;
    o.changed = host.changed;
    o.items = host.items;
    o.count = host.count;
    o.files = host.files;
    o.undoCount = host.undoCount;
    return o;
}

TEST(SearchReplaceLines, ChunksOfLinesAgreeWithTheWholeText)
{
    struct Case {
        const char* find;
        const char* repl;
        bool matchCase, word, preserve;
    } cases[] = {
        {"ab", "xyz", true, false, false},   // longer, several per line, at line starts and ends
        {"ab", "", true, false, false},      // removed
        {"AB", "q", false, false, false},    // case ignored
        {"ab", "cd", false, false, true},    // case kept
        {"ab", "W", true, true, false},      // whole words: the line's ends count as delimiters
        {"zz", "y", true, false, false},     // nowhere
    };
    // Matches stand at line starts, at line ends and next to letters, and one line is blank. For
    // whole words, "xab abx ab" counts just its last "ab".
    const QString text = QStringLiteral("ab ab\n\nxab abx ab\nAB\nab\nnothing here\nAb ab");
    for (const Case& c : cases) {
        TAdvSearchOptions opt;
        opt.bReplace = true;
        opt.sFind = QString::fromLatin1(c.find);
        opt.sReplace = QString::fromLatin1(c.repl);
        opt.bCase = c.matchCase;
        opt.bMatchWord = c.word;
        opt.bReplacePreserveCase = c.preserve;
        for (bool listed : {false, true}) {
            const TOutcome whole = ReplaceAll(opt, text, 0, listed);
            // 100 is more than the text has lines, so everything arrives in a single chunk.
            for (int chunk : {1, 2, 3, 100}) {
                SCOPED_TRACE(testing::Message() << c.find << " -> " << c.repl << " chunk " << chunk << " listed " << listed);
                const TOutcome lines = ReplaceAll(opt, text, chunk, listed);
                EXPECT_EQ(lines.made, whole.made);
                // ASSERT, because the loop below indexes both lists by the same number.
                ASSERT_EQ(lines.edits.size(), whole.edits.size());
                for (std::size_t i = 0; i < whole.edits.size(); ++i) {
                    EXPECT_EQ(lines.edits[i].OldPiece, whole.edits[i].OldPiece);
                    EXPECT_EQ(lines.edits[i].NewPiece, whole.edits[i].NewPiece);
                    // Positions count from 1 through the whole text, not through the chunk. For
                    // "ab" to "xyz" the third match, in "xab", has OldPos 9 and NewPos 11, as two
                    // replacements before it each added one unit. With one line per chunk, the
                    // engine has to carry both sums over from the chunks before.
                    EXPECT_EQ(lines.edits[i].OldPos, whole.edits[i].OldPos) << i;
                    EXPECT_EQ(lines.edits[i].NewPos, whole.edits[i].NewPos) << i;
                }
                EXPECT_EQ(lines.history, whole.history);
                EXPECT_EQ(lines.changed, whole.changed);
                EXPECT_EQ(lines.count, whole.count);
                EXPECT_EQ(lines.files, whole.files);
                EXPECT_EQ(lines.undoCount, whole.undoCount);
                ASSERT_EQ(lines.items.size(), whole.items.size());
                for (std::size_t i = 0; i < whole.items.size(); ++i) {
                    EXPECT_EQ(lines.items[i].Line, whole.items[i].Line);
                    EXPECT_EQ(lines.items[i].PosX, whole.items[i].PosX);
                    EXPECT_EQ(lines.items[i].LineText, whole.items[i].LineText);
                    EXPECT_EQ(lines.items[i].Len, whole.items[i].Len);
                }
            }
        }
    }
}

TEST(SearchReplaceLines, OnlyWhenNoMatchCanLeaveItsLine)
{
    struct Case {
        const char* find;
        const char* repl;
        bool regex, skipTags, preview;
        bool inLines;
    } cases[] = {
        {"ab", "cd", false, false, false, true},
        {"a\nb", "c", false, false, false, false},  // a break in the find text
        {"ab", "c\nd", false, false, false, false}, // or in the replacement
        {"ab", "c\r", false, false, false, false},
        {"a.", "c", true, false, false, false},     // expressions may reach past the line
        {"ab", "c", false, true, false, false},     // the tag test looks back over lines
        {"ab", "c", false, false, true, false},     // a preview lists, it does not replace
        {"", "c", false, false, false, false},
    };
    for (const Case& c : cases) {
        TAdvSearchOptions opt;
        opt.bReplace = true;
        opt.sFind = QString::fromLatin1(c.find);
        opt.sReplace = QString::fromLatin1(c.repl);
        opt.bRegular = c.regex;
        opt.bSkipTags = c.skipTags;
        opt.bPreview = c.preview;
        FakeSearchHost host;
        // The document is open in every row, so the options alone decide the answer.
        host.openDocument = true;
        TAdvSearchEngine e(opt, host);
        e.Prepare();
        // ReplaceInLines may be used only where this is true, which the helper ReplaceAll above
        // also checks before it hands over chunks.
        EXPECT_EQ(e.CanReplaceInLines(), c.inLines) << c.find << " / " << c.repl;
    }
}

}  // namespace AdvSearchReplaceLines_test
