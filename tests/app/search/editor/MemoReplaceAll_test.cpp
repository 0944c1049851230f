// Replace all through the engine on a real editor: the record it hands over undoes and redoes the text, the
// lines and the change marks exactly.
#include "app/search/editor/MemoSearchHost.h"

#include "QvMemoControl/control/QvMemo.h"

#include <gtest/gtest.h>

namespace {

// Runs replace all through TAdvSearchEngine on a real TQvCustomMemo and compares snapshots of the
// control taken before, after, after undo and after redo. A snapshot holds the lines and, at the
// same index, each line's change mark with its saved flag, so one == covers text and marks
// together. SearchMemo makes the control with an empty undo list, TMemoSearchHost joins it to the
// engine, and m->Undo() then meets the record of the replace.
struct SearchMemoState {
    QStringList lines;
    std::vector<std::pair<int, bool>> marks;
    bool operator==(const SearchMemoState&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Lines a and b with marks 1 unsaved and 0 saved print as "[a|b] 1 0s".
void PrintTo(const SearchMemoState& s, std::ostream* os)
{
    *os << '[' << s.lines.join(u'|').toStdString() << ']';
    for (auto [h, saved] : s.marks)
        *os << ' ' << h << (saved ? "s" : "");
}

SearchMemoState SearchStateOf(TQvCustomMemo& m)
{
    SearchMemoState s;
    for (int i = 0; i < m.LineCount(); ++i) {
        s.lines << m.LineText(i);
        int h;
        bool saved;
        m.GetLineChangeMarks(i, h, saved);
        s.marks.emplace_back(h, saved);
    }
    return s;
}

std::unique_ptr<TQvCustomMemo> SearchMemo(const QStringList& lines)
{
    auto m = std::make_unique<TQvCustomMemo>();
    m->resize(400, 300);
    m->SetMemoText(lines.join(u'\n'));
    // Has to follow SetMemoText: afterwards the undo list is empty and the modified flag clear, so
    // what the tests see there comes from their own steps.
    m->ClearUndoList();
    m->SetModified(false);
    return m;
}

struct MemoReplaceCase {
    const char* name;
    QStringList text;
    const char* find;
    const char* repl;
    bool regex;
    QStringList expected;
};

TEST(SearchMemoReplaceAll, WholeTextUndoRedoGiveTextAndMarksBack)
{
    // In the second row "k x k" breaks inside its line and three lines become five. In the third
    // the expression itself matches the comma and the break, so three lines become one. In string
    // literals a \x escape takes in every hex digit that follows, so the letter after \x01 must
    // not be one of a to f.
    const MemoReplaceCase cases[] = {
        {"a to bb", {"a", "a"}, "a", "bb", false, {"bb", "bb"}},
        {"line break inserted", {"k x k", "plain", "x"}, "x", "1\n2", false, {"k 1", "2 k", "plain", "1", "2"}},
        {"lines joined", {"a,", "b,", "c"}, ",\\n", "+", true, {"a+b+c"}},
        {"separators", {"x|\x01y", "\x04x"}, "x", "\x02|", false, {"\x02||\x01y", "\x04\x02|"}},
    };
    for (const MemoReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = SearchMemo(c.text);
        m->ChangeLineHistory(1);  // a line with a change mark of its own
        // Taken after the line got its mark, so undo has to bring that mark back too and not just
        // clear them all.
        const SearchMemoState before = SearchStateOf(*m);
        TAdvSearchOptions opt;
        opt.sFind = QString::fromUtf8(c.find);
        opt.sReplace = QString::fromUtf8(c.repl);
        opt.bRegular = c.regex;
        opt.bCase = true;
        TMemoSearchHost host(*m);
        TAdvSearchEngine engine(opt, host);
        ASSERT_TRUE(engine.Prepare());
        ASSERT_TRUE(ReplaceAllInMemo(engine, host, *m, QStringLiteral("doc")));
        const SearchMemoState after = SearchStateOf(*m);
        EXPECT_EQ(after.lines, c.expected);
        EXPECT_TRUE(m->Modified());
        m->Undo();
        EXPECT_EQ(SearchStateOf(*m), before);
        m->Redo();
        EXPECT_EQ(SearchStateOf(*m), after);
        // A second undo shows that redo leaves the record fit to be undone again.
        m->Undo();
        EXPECT_EQ(SearchStateOf(*m), before);
    }
}

TEST(SearchMemoReplaceAll, NoMatchAddsNoRecord)
{
    auto m = SearchMemo({"abc"});
    TAdvSearchOptions opt;
    opt.sFind = QStringLiteral("q");
    TMemoSearchHost host(*m);
    TAdvSearchEngine engine(opt, host);
    EXPECT_FALSE(ReplaceAllInMemo(engine, host, *m, QStringLiteral("doc")));
    EXPECT_FALSE(host.UndoHandedOver());
    EXPECT_FALSE(m->Modified());
}

TEST(SearchMemoReplaceAll, ColumnBlockRegexWithDifferingExpansions)
{
    auto m = SearchMemo({"x1 22 9", "y333 4|"});
    const SearchMemoState before = SearchStateOf(*m);
    m->SetColumnModeField(true);
    // The block runs from column 1 up to, not including, column 6 on both lines. In "x1 22 9" the
    // 9 stands at column 6 and stays; in "y333 4|" the 4 at column 5 ends exactly at the edge and
    // is replaced.
    m->SetSelStartX(1);
    m->SetSelStartY(0);
    m->SetSelEndX(6);
    m->SetSelEndY(1);
    TAdvSearchOptions opt;
    opt.sFind = QStringLiteral("(\\d+)");
    opt.sReplace = QStringLiteral("<$1|\x01>");
    opt.bRegular = true;
    TMemoSearchHost host(*m);
    TAdvSearchEngine engine(opt, host);
    ASSERT_TRUE(engine.Prepare());
    ASSERT_TRUE(engine.ReplaceInColumnBlock(QStringLiteral("doc"), 0, true));
    m->SetColumnModeField(false);
    const QStringList after{"x<1|\x01> <22|\x01> 9", "y<333|\x01> <4|\x01>|"};
    EXPECT_EQ(SearchStateOf(*m).lines, after);
    m->Undo();
    // Here just the lines are compared; the marks are covered by the whole-text test.
    EXPECT_EQ(SearchStateOf(*m).lines, before.lines);
    m->Redo();
    EXPECT_EQ(SearchStateOf(*m).lines, after);
}

}  // namespace
