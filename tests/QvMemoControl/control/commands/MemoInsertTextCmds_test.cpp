// Markup and insertion commands of the full editor: tags stripped across lines, HTML line breaks, text and
// counting numbers inserted in lines with their replace-all record (undo and redo), and files of every encoding
// read and inserted with their exact text.
#include "tests/QvMemoControl/control/MemoEditSupport.h"
#include "tests/QvMemoControl/control/MemoWrapSupport.h"

#include "platform/AnsiCodePage.h"

#include <QFile>
#include <QTemporaryDir>

namespace MemoInsertTextCmds {

// Messages are collected in a list instead of being shown, so a failing command cannot stop the
// test with a dialog and its text can be checked.
class TInsertCmdMemo : public TQvMemo {
public:
    TInsertCmdMemo()
    {
        SetFont(TestFont());
        resize(400, 300);
    }
    void ShowMessage(const QString& text) override { Messages << text; }
    QStringList Messages;
};

std::unique_ptr<TInsertCmdMemo> InsertCmdMemo(const QStringList& lines)
{
    auto m = std::make_unique<TInsertCmdMemo>();
    m->SetTabSize(4);
    m->SetText(lines.join(QStringLiteral("\r\n")));
    m->SetTextCursor(0, 0, true);
    // Clearing comes after the text and caret are set, so the undo steps counted later belong to
    // the command under test.
    m->ClearUndoList();
    m->SetModified(false);
    return m;
}

void InsertSelect(TQvMemo& m, int sx, int sy, int ex, int ey)
{
    // The caret is placed before the selection fields are written, since a caret move may reset
    // the selection. The ends are passed on unsorted, so a start behind the end gives a backward
    // selection.
    m.SetTextCursor(ex, ey, true);
    m.SetSelectionFields(sx, sy, ex, ey);
}

// Done, undone, redone and undone again: one step each, the text exactly back.
void InsertFourSteps(TQvMemo& m, const std::function<void()>& command, const QStringList& expected)
{
    // The lines are compared as logical lines, so a soft-wrapped document is judged by its text
    // and not by its screen rows.
    const QStringList before = LogicalLines(m);
    command();
    EXPECT_EQ(LogicalLines(m), expected);
    EXPECT_EQ(UndoSteps(m), 1);
    m.Undo();
    EXPECT_EQ(LogicalLines(m), before);
    m.Redo();
    EXPECT_EQ(LogicalLines(m), expected);
    // The second undo shows that the redo left the record usable in both directions, which a
    // record altered while being applied would not be.
    m.Undo();
    EXPECT_EQ(LogicalLines(m), before);
}

}  // namespace MemoInsertTextCmds

using namespace MemoInsertTextCmds;

TEST(MemoInsertTextCmds, StripTagsAndHtmlLineBreaks)
{
    {
        SCOPED_TRACE("a tag over two lines, references kept");
        auto m = InsertCmdMemo({"keep <a", "href='x'>text &lt; more</a>", "last"});
        // The selection ends at column 27, the length of the second line. The tag begins on the
        // first line, so its two parts go while the break between them stays, and &lt; is not
        // turned into a character.
        InsertSelect(*m, 0, 0, 27, 1);
        InsertFourSteps(*m, [&] { m->acnStripTags(); }, {"keep ", "text &lt; more", "last"});
    }
    {
        SCOPED_TRACE("ending in column 0 keeps the line break");
        auto m = InsertCmdMemo({"<b>one</b>", "<i>two</i>", "three"});
        InsertSelect(*m, 0, 0, 0, 2);
        InsertFourSteps(*m, [&] { m->acnStripTags(); }, {"one", "two", "three"});
    }
    {
        SCOPED_TRACE("a selection made backwards from column 0 adds no break");
        auto m = InsertCmdMemo({"<b>one</b> x", "y"});
        // The first line is 12 characters long, so this selects it from its end back to column 0.
        // The column-0 rule must look at the later end, not at the end field as it was set.
        InsertSelect(*m, 12, 0, 0, 0);
        m->acnStripTags();
        EXPECT_EQ(MemoLines(*m), QStringList({"one x", "y"}));
    }
    {
        SCOPED_TRACE("nothing selected: the caret's line");
        auto m = InsertCmdMemo({"<b>one</b>", "<i>two</i>"});
        m->SetTextCursor(3, 1, true);
        InsertFourSteps(*m, [&] { m->acnStripTags(); }, {"<b>one</b>", "two"});
    }
    {
        SCOPED_TRACE("a line without tags is left alone");
        auto m = InsertCmdMemo({"plain"});
        m->acnStripTags();
        EXPECT_EQ(MemoLines(*m), QStringList({"plain"}));
        // Nothing was removed, so no undo step may appear that would seem to do nothing when used.
        EXPECT_EQ(UndoSteps(*m), 0);
    }
    {
        SCOPED_TRACE("three lines with breaks");
        auto m = InsertCmdMemo({"a", "b", "c", "d"});
        InsertSelect(*m, 0, 0, 1, 2);
        InsertFourSteps(*m, [&] { m->acnAddHtmlLineBreaks(); }, {"a<br />", "b<br />", "c<br />", "d"});
    }
    {
        SCOPED_TRACE("a selection ending in column 0 leaves that line alone");
        auto m = InsertCmdMemo({"a", "b", "c", "d"});
        InsertSelect(*m, 0, 0, 0, 3);
        m->acnAddHtmlLineBreaks();
        EXPECT_EQ(MemoLines(*m), QStringList({"a<br />", "b<br />", "c<br />", "d"}));
    }
}

// What a tag is: a ">" inside a quoted value ends none, a comment ends at "-->", and a script's or style sheet's
// contents are kept as they are up to the element's end tag.
TEST(MemoInsertTextCmds, StripTagsReadsTagsAsTheyAreWritten)
{
    // A quote opened with one sign ends with the same sign, so the apostrophe in "it's" is plain
    // content. End tags match in either case, as </STYLE> shows. A value running over two lines
    // keeps the tag open: the first line becomes empty, the ">" before "value" is skipped, and
    // just "text" remains.
    const struct {
        QStringList In, Out;
    } cases[] = {
        {{"<p title=\"a>b\">q</p>"}, {"q"}},
        {{"<a href='x>y' title=\"it's\">link</a> after"}, {"link after"}},
        {{"x<!-- a > b -->y"}, {"xy"}},
        {{"<script>var s = \"<b>\"; if (a > b) {}</script>!"}, {"var s = \"<b>\"; if (a > b) {}!"}},
        {{"<style type=\"text/css\">p > a { color: red }</STYLE>z"}, {"p > a { color: red }z"}},
        {{"<p class=\"multi", "line>value\">text</p>"}, {"", "text"}},
        {{"<script>", "if (a<b) x();", "</script>done"}, {"", "if (a<b) x();", "done"}},
        {{"<script>x</script><b>y</b>", "<style>p{}</style><i>z</i>"}, {"xy", "p{}z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.In.join(u'|').toStdString());
        auto m = InsertCmdMemo(c.In);
        const int last = int(c.In.size()) - 1;
        // The selection covers the whole input, up to the length of its last line, so the state of
        // an open tag or element has to carry over from line to line.
        InsertSelect(*m, 0, 0, int(c.In[last].size()), last);
        m->acnStripTags();
        EXPECT_EQ(MemoLines(*m), c.Out);
    }
}

TEST(MemoInsertTextCmds, InsertTextInLinesTable)
{
    struct TCase {
        const char* name;
        QStringList in;
        int sx, sy, ex, ey;
        // With a non-zero inc, start is a template whose number counts on: "n007." gives n7, n8
        // and n9, without the leading zeros. The end text is then not appended to the lines.
        QString start, end;
        // nonBlank puts the start text after the indentation; in a line of three blanks it goes
        // before the last one. The trim switches also remove no-break spaces. skipBlank leaves
        // empty lines as they are and keeps the count for the next filled line.
        bool nonBlank, trimStart, trimEnd, skipBlank;
        int inc;
        QStringList out;
    } cases[] = {
        {"start and end", {"a", "b"}, 0, 0, 1, 1, "> ", ";", false, false, false, false, 0, {"> a;", "> b;"}},
        {"after the indentation", {"\t  x", "   "}, 0, 0, 3, 1, "#", "", true, false, false, false, 0,
         {"\t  #x", "  # "}},
        {"trimmed", {"  a \u00A0", "\u00A0b  "}, 0, 0, 4, 1, "[", "]", false, true, true, false, 0, {"[a]", "[b]"}},
        {"numbered from 007", {"x", "y", "z"}, 0, 0, 1, 2, "n007.", "1", false, false, false, false, 1,
         {"n7.x", "n8.y", "n9.z"}},
        {"blank lines consume no number", {"a", "", "b"}, 0, 0, 1, 2, "1) ", "1", false, false, false, true, 1,
         {"1) a", "", "2) b"}},
        {"a template without digits starts at 0", {"a", "b"}, 0, 0, 1, 1, "#", "2", false, false, false, false, 2,
         {"#0a", "#2b"}},
        {"a selection ending in column 0 leaves its end row out", {"r0", "r1", "r2", "r3", "r4", "r5", "r6"}, 0, 3, 0,
         6, "-", "", false, false, false, false, 0, {"r0", "r1", "r2", "-r3", "-r4", "-r5", "r6"}},
        {"separator characters survive", {"a|b", "\x01:c"}, 0, 0, 3, 1, "|:", "\x0B|", false, false, false, false,
         0, {"|:a|b\x0B|", "|:\x01:c\x0B|"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = InsertCmdMemo(c.in);
        InsertSelect(*m, c.sx, c.sy, c.ex, c.ey);
        // Undo has to restore trimmed blanks and lines holding characters such as "|", ":" or
        // control codes exactly, so each row goes through the full undo and redo round.
        InsertFourSteps(
            *m,
            [&] { m->acnInsertText(c.start, c.end, c.nonBlank, c.trimStart, c.trimEnd, c.skipBlank, c.inc); },
            c.out);
    }
}

TEST(MemoInsertTextCmds, InsertTextOnAWrappedDocumentAndWhenNothingChanges)
{
    auto m = InsertCmdMemo({"alpha beta gamma delta epsilon", "short"});
    SetVisibleColumns(*m, 60);
    m->SetWrapAtColumn(true);
    m->SetWrapAtColumnValue(12);
    m->SetWordWrap(true);
    // This makes sure that the long line really is split over several rows, without which the case
    // would not test wrapping at all.
    ASSERT_GT(m->LineCount(), 2);
    m->SelectAll(true);
    // The prefix appears once per logical line. The continuation rows of the wrapped line get
    // none, and neither do they after undo and redo.
    InsertFourSteps(*m, [&] { m->acnInsertText(QStringLiteral("* "), QString(), false, false, false, false, 0); },
              {"* alpha beta gamma delta epsilon", "* short"});
    // The record is added also when no line changed: one undo step that changes nothing.
    auto n = InsertCmdMemo({"a"});
    n->SelectAll(true);
    n->acnInsertText(QString(), QString(), false, false, false, false, 0);
    EXPECT_EQ(UndoSteps(*n), 1);
    // On a read-only control the command leaves the text as it is.
    n->SetReadOnly(true);
    n->acnInsertText(QStringLiteral("x"), QString(), false, false, false, false, 0);
    EXPECT_EQ(MemoLines(*n), QStringList({"a"}));
}

TEST(MemoInsertTextCmds, FilesOfEveryEncodingInsertTheirExactText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file closes when the lambda returns, so its bytes are on disk before they are read. The
    // check is a non-fatal one because gtest's fatal checks need a function without a return
    // value.
    auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    // Builds the bytes by hand, a byte order mark and then the two halves of each unit in the
    // chosen order. The length 2 is passed explicitly with the mark.
    auto utf16 = [](const QString& s, bool big) {
        QByteArray b = big ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
        for (QChar c : s) {
            const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
            if (big) b.append(hi).append(lo); else b.append(lo).append(hi);
        }
        return b;
    };
    // The NUL in the middle would cut the text short wherever it is handled as a zero-terminated
    // string.
    const QString wide = QStringLiteral("Gr\u00FC\u00DFe \u20AC\u0000after NUL \u4E2D\r\nline 2");
    // The first 60000 characters are plain ASCII, so an encoding guessed from the beginning of the
    // file alone would get the end wrong.
    const QString late = QString(60000, u'a') + QStringLiteral("\u00E9\u4E2D end");
    const int ansiBefore = AnsiCodePage::SystemAnsiCodePage();
    // Files without a mark that are not valid UTF-8 are read in the system code page. It is fixed
    // to 1252 so that byte 0x80 gives the euro sign on any machine, and put back later because it
    // is process-wide.
    AnsiCodePage::SetSystemAnsiCodePage(1252);
    struct TCase {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"utf16be.txt", utf16(wide, true), wide},
        {"utf16le.txt", utf16(wide, false), wide},
        {"late-utf8.txt", late.toUtf8(), late},
        {"cp1252.txt", QByteArray("caf\xE9 \x80 \x93quoted\x94"), QStringLiteral("caf\u00E9 \u20AC \u201Cquoted\u201D")},
        {"late-cp1252.txt", QByteArray(60000, 'a') + QByteArray("\xE9"), QString(60000, u'a') + QChar(0xE9)},
        {"bom-utf8.txt", QByteArray("\xEF\xBB\xBF\xC3\xA4x"), QStringLiteral("\u00E4x")},
        {"empty.txt", QByteArray(), QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.name, c.bytes);
        EXPECT_EQ(TQvMemo::ReadTextFile(path), c.text);
        // For an empty file just the reading is checked, as there is no inserted text to compare
        // or undo.
        if (c.text.isEmpty()) continue;
        auto m = InsertCmdMemo({"[]"});
        // The caret stands between the two brackets, so missing or extra characters at either end
        // of the inserted text would show.
        m->SetTextCursor(1, 0, true);
        m->AcnInsertFile(path);
        QString expected = QStringLiteral("[") + c.text + QStringLiteral("]");
        // Both sides are brought to one form of line break, so the comparison is about the
        // characters and not about how breaks are stored.
        EXPECT_EQ(m->Text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                  expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        m->Undo();
        EXPECT_EQ(MemoLines(*m), QStringList({"[]"}));
    }
    AnsiCodePage::SetSystemAnsiCodePage(ansiBefore);
    // A missing file is reported and nothing is inserted.
    auto m = InsertCmdMemo({"x"});
    m->AcnInsertFile(dir.filePath(QStringLiteral("missing.txt")));
    EXPECT_EQ(MemoLines(*m), QStringList({"x"}));
    ASSERT_EQ(m->Messages.size(), 1);
    EXPECT_TRUE(m->Messages[0].contains(QStringLiteral("missing.txt")));

    // The two bytes of each unit are exchanged in place: 0x0061 becomes 0x6100 and 0x0062 becomes
    // 0x6200. The NUL between them stays 0 and must not end the loop early.
    QString s = QStringLiteral("a\u0000b");
    TQvMemo::StrSwapByteOrder(s);
    EXPECT_EQ(s, QString(QChar(0x6100)) + QChar(0) + QChar(0x6200));
}
