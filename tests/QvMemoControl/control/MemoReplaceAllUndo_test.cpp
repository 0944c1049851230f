// The replace-all record on the editor control: every form done (as replace all or a text tool would), undone,
// redone and undone again gives back text, change marks and caret, also for texts holding separator characters.
#include "MemoEditSupport.h"

#include "QvMemoControl/undo/QvMemoUndoReplaceAll.h"

namespace {
// Makes replace-all changes by hand together with the undo record describing them, then steps
// through undo and redo and compares snapshots. A snapshot holds the lines, one history number and
// saved flag per line, and the caret. Each edit fills the record for one form (pieces of the whole
// text, single places, trailing blanks or a tool run), changes the text and adds the record to the
// control's undo list. A shared check then runs the edit, undo, redo and a second undo.
struct TRaState {
    QStringList lines;
    std::vector<std::pair<int, bool>> marks;
    TCaret caret;
    bool operator==(const TRaState&) const = default;
};
// GoogleTest finds this by argument type and uses it to show both sides of a failed comparison; an
// "s" after a history number means the line is marked as saved.
void PrintTo(const TRaState& s, std::ostream* os)
{
    PrintTo(s.lines, os);
    for (auto [h, saved] : s.marks) *os << ' ' << h << (saved ? "s" : "");
    *os << ' ';
    PrintTo(s.caret, os);
}
TRaState RaStateOf(TQvCustomMemo& m)
{
    TRaState s{MemoLines(m), {}, CaretOf(m)};
    // One entry for each line, so a wrong line count also shows up as a difference in the marks.
    for (int i = 0; i < m.LineCount(); ++i) {
        int h;
        bool saved;
        m.GetLineChangeMarks(i, h, saved);
        s.marks.emplace_back(h, saved);
    }
    return s;
}

// Whole-text replace all of a plain text, made as the find functions will make it: marks first, then the pieces
// and the changed text, then the record.
void WholeTextReplaceAll(TQvCustomMemo& m, const QString& find, const QString& repl)
{
    auto u = TUndo::Make<TReplaceAllUndo>(&m, 0, 0, 0, 0, 0, 0, QString(), false);
    u->SetChangedLineCount(m.LineCount());
    // Has to run before any text changes: the record needs the marks of the old lines, and the
    // steps below overwrite them.
    for (int i = 0; i < m.LineCount(); ++i) {
        int h;
        bool saved;
        m.GetLineChangeMarks(i, h, saved);
        u->SetChangedLine(i, saved, h);
    }
    const QString old = m.MemoTextLF();
    QString out;
    // r is the end of the old text already copied to the output; shift is how much longer the new
    // text is than the old one up to this point.
    qint64 r = 0, shift = 0;
    std::vector<int> changedLines, inserted;
    for (qsizetype p = old.indexOf(find); p >= 0; p = old.indexOf(find, p + find.size())) {
        // Both positions count from 1, the first in the old text and the second in the new.
        // Replacing "a" by "bb" in "a\na" gives 1 and 1 for the first piece, then 3 and 4 for the
        // second, as one character was gained before it.
        u->Pieces().push_back({find, repl, p + 1, p + 1 + shift});
        out += old.mid(r, p - r) + repl;
        r = p + find.size();
        shift += repl.size() - find.size();
        // The number of breaks before the match is its line in the old text; a line with several
        // matches is listed once for each.
        changedLines.push_back(int(old.left(p).count(u'\n')));
    }
    out += old.mid(r);
    const int newBreaks = int(repl.count(u'\n'));
    if (newBreaks > 0) {
        // The inserted lines, by their number in the new text.
        int added = 0;
        for (int l : changedLines)
            for (int k = 0; k < newBreaks; ++k) inserted.push_back(l + (++added));
        u->SetLineList(u'+', inserted);
        // Runs in ascending order, since every number already allows for the lines inserted before
        // it.
        for (size_t i = 0; i < inserted.size(); ++i) m.InsertLogicalLine(inserted[i]);
    }
    m.SetMemoTextLF(out);
    for (int l = 0; l < m.LineCount(); ++l)
        if (std::find(changedLines.begin(), changedLines.end(), l) != changedLines.end() ||
            std::find(inserted.begin(), inserted.end(), l) != inserted.end())
            m.ChangeLineHistory(l);
    // Hands the record over to the list; u is empty afterwards.
    m.InternalUndoList()->Add(std::move(u));
}

// Stand-in for the full editor's text tools.
class TToolMemo : public TRecordingMemo {
public:
    // Called by the test's edit and again by the record's redo, so both must produce the same
    // lines, marks and caret rules from the same tool number.
    bool RunTextTool(int tool, const QString& chars, const TReplaceAllToolOptions*) override
    {
        Runs << tool;
        const int vx = FromRealCursorPos(CurY(), CurX());   // a tool keeps the caret's visual column
        for (int i = 0; i < LineCount(); ++i) {
            QString s = LineText(i), t = s;
            // A tab becomes four spaces whatever its column, so "a\tb" turns into "a    b".
            if (tool == TReplaceAllUndo::rafTabsToSpaces) t.replace(u'\t', QStringLiteral("    "));
            if (tool == TReplaceAllUndo::rafRemoveZeroWidth) t.remove(QChar(0x200B));
            if (tool == TReplaceAllUndo::rafRemoveCharacters)
                for (QChar c : chars) t.remove(c);
            // Lines the tool leaves alone are not written, so their change marks stay as they
            // were.
            if (t != s) {
                SetLineText(i, t);
                ChangeLineHistory(i);
            }
        }
        // Converted back only after the lines have changed, since the same visual column may now
        // belong to a different character position.
        SetCurX(ToRealCursorPos(CurY(), vx, QString()));
        return true;
    }
    QList<int> Runs;
};

void CheckFourSteps(TQvCustomMemo& m, const TRaState& before, const std::function<void()>& edit)
{
    edit();
    const TRaState after = RaStateOf(m);
    // Guards against an edit that changes nothing, which would let all the following comparisons
    // pass without proving anything.
    ASSERT_NE(after.lines, before.lines);
    m.Undo();
    EXPECT_EQ(RaStateOf(m), before);
    m.Redo();
    // After the redo, lines and marks are compared but not the caret; the full snapshot with the
    // caret is required after each undo.
    EXPECT_EQ(RaStateOf(m).lines, after.lines);
    EXPECT_EQ(RaStateOf(m).marks, after.marks);
    // Shows that the record is still usable after its own redo.
    m.Undo();
    EXPECT_EQ(RaStateOf(m), before);
}
}  // namespace

TEST(MemoReplaceAllUndo, WholeTextFormKeepsMarksAndSeparatorCharacters)
{
    struct Case {
        const char* name;
        QStringList text;
        QString find, repl;
    } cases[] = {
        {"a to bb", {QStringLiteral("a"), QStringLiteral("a")}, QStringLiteral("a"), QStringLiteral("bb")},
        {"separators", {QStringLiteral("x\x01|y"), QStringLiteral("\x04;x"), QStringLiteral("none")}, QStringLiteral("x"),
         QStringLiteral("\x02#\x03|")},
        {"several per line, removed", {QStringLiteral("xax"), QString(), QStringLiteral("ax x")}, QStringLiteral("x"),
         QString()},
        {"grows at line ends and text end", {QStringLiteral("ab"), QStringLiteral("b"), QStringLiteral("cb")},
         QStringLiteral("b"), QStringLiteral("bbb")},
        {"line breaks inserted", {QStringLiteral("k x k"), QStringLiteral("plain"), QStringLiteral("x")},
         QStringLiteral("x"), QStringLiteral("1\n2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = EditMemo(c.text);
        // Added after the memo is set up, so the old state is not uniform and an undo that merely
        // cleared all marks would fail.
        m->InsertLine(1, QStringLiteral("marked"));   // a line with a change mark of its own
        m->SetTextCursor(2, 0, true);
        // The snapshot is an argument and so is taken before the check calls the edit.
        CheckFourSteps(*m, RaStateOf(*m), [&] { WholeTextReplaceAll(*m, c.find, c.repl); });
    }
}

// A piece placed past the text's end is a record out of step: refused before any row changes.
TEST(MemoReplaceAllUndo, WholeTextRecordOutOfStepChangesNoRow)
{
    auto m = EditMemo({QStringLiteral("ab"), QStringLiteral("cd")});
    auto u = TUndo::Make<TReplaceAllUndo>(m.get(), 0, 0, 0, 0, 0, 0, QString(), false);
    u->Pieces().push_back({QStringLiteral("a"), QStringLiteral("x"), 1, 1});
    // The text is 5 characters long with its break, so position 9 lies outside it.
    u->Pieces().push_back({QStringLiteral("b"), QStringLiteral("y"), 9, 9});
    // Called on the record itself, without passing through the undo list, so the exception reaches
    // the test directly.
    EXPECT_THROW(u->Undo(), Exception);
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("ab"), QStringLiteral("cd")}));
}

TEST(MemoReplaceAllUndo, MatchListRedoesPerPlaceTextsFromTheOldColumns)
{
    auto m = EditMemo({QStringLiteral("x x"), QStringLiteral("|x;")});
    auto edit = [&] {
        auto u = TUndo::Make<TReplaceAllUndo>(m.get(), 0, 0, 0, 0, 0, 0, QString(), false);
        u->SetForm(TReplaceAllUndo::rafMatchList);
        // A regular-expression replace all: each place its own text.
        u->Places() = {{0, 1, QStringLiteral("x"), QStringLiteral("abc")}, {0, 3, QStringLiteral("x"), QStringLiteral("\x01")},
                       {1, 2, QStringLiteral("x"), QStringLiteral(";|")}};
        m->ReplaceInLine(0, 0, 1, QStringLiteral("abc"));
        // Offset 4 is the second x in the line as it stands now: it was at column 3, offset 2, and
        // the first replacement made the line two characters longer. The record keeps the old
        // column 3, so a redo has to allow for that growth itself.
        m->ReplaceInLine(0, 4, 1, QStringLiteral("\x01"));
        m->ReplaceInLine(1, 1, 1, QStringLiteral(";|"));
        m->ChangeLineHistory(0);
        m->ChangeLineHistory(0);
        m->ChangeLineHistory(1);
        m->InternalUndoList()->Add(std::move(u));
        ASSERT_EQ(MemoLines(*m), (QStringList{QStringLiteral("abc \x01"), QStringLiteral("|;|;")}));
    };
    CheckFourSteps(*m, RaStateOf(*m), edit);
}

TEST(MemoReplaceAllUndo, TrailingBlanksComeBackExactly)
{
    auto m = EditMemo({QStringLiteral("a \t\u00A0"), QStringLiteral("b"), QStringLiteral("c  ")});
    auto edit = [&] {
        auto u = TUndo::Make<TReplaceAllUndo>(m.get(), 0, 0, 0, 0, 0, 0, QString(), false);
        u->SetForm(TReplaceAllUndo::rafTrailingBlanks);
        u->LineTexts() = {{0, QStringLiteral(" \t\u00A0")}, {2, QStringLiteral("  ")}};
        m->SetLineText(0, QStringLiteral("a"));
        m->SetLineText(2, QStringLiteral("c"));
        m->ChangeLineHistory(0);
        m->ChangeLineHistory(2);
        m->InternalUndoList()->Add(std::move(u));
    };
    CheckFourSteps(*m, RaStateOf(*m), edit);
}

TEST(MemoReplaceAllUndo, ToolFormsRestoreOldLinesAndRedoThroughTheEditor)
{
    struct Case {
        const char* name;
        TReplaceAllUndo::TForm form;
        QString chars;
        QStringList text;
    } cases[] = {
        {"tabs to spaces", TReplaceAllUndo::rafTabsToSpaces, {}, {QStringLiteral("\tx|y"), QStringLiteral("a\tb;")}},
        {"remove zero-width", TReplaceAllUndo::rafRemoveZeroWidth, {}, {QStringLiteral("a\u200Bb|"), QStringLiteral("c")}},
        {"remove characters", TReplaceAllUndo::rafRemoveCharacters, QStringLiteral("|;"), {QStringLiteral("a|b;"), QStringLiteral("c")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TToolMemo m;
        m.SetLinesText(c.text);
        m.SetTextCursor(2, 0, true);   // visual column 5 behind a tab: the caret keeps it through the tool
        // Leaves the record as the only thing to undo, not the loading of the text.
        m.ClearUndoList();
        const TRaState before = RaStateOf(m);
        auto edit = [&] {
            auto u = TUndo::Make<TReplaceAllUndo>(&m, 0, 0, 0, 0, 0, 0, QString(), false);
            u->SetForm(c.form);
            u->ToolCharacters() = c.chars;
            // Unlike the trailing-blanks form, this one stores whole old lines, including those
            // the tool will not change.
            for (int i = 0; i < m.LineCount(); ++i) u->LineTexts().push_back({i, m.LineText(i)});
            m.RunTextTool(c.form, c.chars, nullptr);
            m.InternalUndoList()->Add(std::move(u));
        };
        CheckFourSteps(m, before, edit);
        // One run comes from the edit and one from the redo; the two undos restore the stored
        // lines without calling the tool.
        EXPECT_EQ(m.Runs, (QList<int>{c.form, c.form})) << "the redo runs the same tool, not another";
    }
}

TEST(MemoReplaceAllUndo, EmptyRecordAndOutOfRangeMarksDoNothing)
{
    auto m = EditMemo({QStringLiteral("same")});
    auto u = TUndo::Make<TReplaceAllUndo>(m.get(), 0, 0, 0, 0, 0, 0, QString(), false);
    u->SetChangedLineCount(1);
    // With a count of 1 only index 0 is valid, so -1 and 1 fall just outside on either side and
    // are ignored; the array keeps its single 0.
    u->SetChangedLine(-1, true, 5);
    u->SetChangedLine(1, true, 5);
    EXPECT_EQ(u->ChangedLinesArray(), std::vector<int>{0});
    // Leaves a record with neither marks nor pieces, which must still pass through the list, an
    // undo and a redo without touching the text.
    u->SetChangedLineCount(0);
    m->InternalUndoList()->Add(std::move(u));
    m->Undo();
    m->Redo();
    EXPECT_EQ(MemoLines(*m), QStringList{QStringLiteral("same")});
}
