// The full editor's whole-line commands (join, move, duplicate, delete blank and duplicate lines, compress, trailing
// blank lines) on a real control: each command, its undo and its redo give back text, caret, selection, change
// marks and bookmarks, with and without word wrap; a copy of the record made with Assign undoes the same; the
// language-server records replayed onto a plain copy give the control's text. Then the records whose commands
// live elsewhere (sort, align, bookmarked lines) on hand-made data.
#include "tests/QvMemoControl/control/MemoTestSupport.h"
#include "tests/QvMemoControl/control/MemoWrapSupport.h"
#include "QvMemoControl/undo/QvMemoUndoLineCmds.h"

#include <QApplication>

namespace MemoLineCmds_test {

// Drives a memo control through whole-line commands and hand-made undo records, and compares
// snapshots taken around each step. TLineCmdMemo speaks in logical lines, so the same expectations
// hold whether the text is wrapped or not; it converts to display rows just before calling the
// control. The table from Cases() feeds two tests: one checks undo and redo, the other replays
// recorded changes onto a TLspCopy. RoundTrip does the same for records built by hand, starting
// from the text as it stands after the command. Wrap() has to come before SetLinesText(), and
// bookmarks, caret and selection after it.
class TLineCmdMemo : public TQvMemo {
public:
    TLineCmdMemo()
    {
        SetFont(TestFont());
        resize(600, 400);
        SetHasLoaded(true);
        SetShowLineChanges(true);
        SetTabSize(4);
        SetKeepTrailing(true);   // trailing blanks are part of what the commands are tested on
    }
    // Repaint requests are dropped, since the tests read the control's state and not its painting.
    void RequestRepaint(const QRect&) override {}
    void SetLinesText(const QStringList& lines)
    {
        // There is no break after the last entry, so a trailing empty string becomes a trailing
        // blank line: {"x", "", ""} is sent as x followed by two breaks, which makes three lines.
        SetText(lines.join(QStringLiteral("\r\n")));
        // Wrapping starts only once the text is in place, and the second condition keeps a later
        // call from switching it on again.
        if (FWrapWanted && !WordWrap()) SetWordWrap(true);
    }
    // Word wrap at a fixed 12 columns, switched on with the next text.
    void Wrap(bool on)
    {
        // Passing false leaves the settings as they are; it does not turn off a wrap requested
        // earlier.
        if (!on) return;
        SetVisibleColumns(*this, 40);
        SetWrapAtColumn(true);
        SetWrapAtColumnValue(12);
        FWrapWanted = true;
    }
    bool FWrapWanted = false;
    // The rows a fresh wrap makes of the logical lines.
    QStringList FreshRows() const
    {
        // Builds the rows from the text alone, independent of the rows the control holds, so that
        // a command which leaves stale row breaks behind can be caught. Lengths {8, 7} cut a line
        // of 15 characters into mid(0, 8) and mid(8, 7).
        QStringList rows;
        for (const QString& line : LogicalLines(*this)) {
            const QList<int> lens = WrapRowLengths(line);
            int at = 0;
            for (int len : lens) {
                rows << line.mid(at, len);
                at += len;
            }
            // A line for which no lengths are given still takes one row; without this it would
            // vanish from the list and shift every row after it.
            if (lens.isEmpty()) rows << line;
        }
        return rows;
    }
    // Selects from (ax, line ay) to (bx, line by), logical positions.
    void Select(int ax, int ay, int bx, int by)
    {
        LogicalPosToRow(ax, ay);
        LogicalPosToRow(bx, by);
        SetSelection2(ax, ay, bx, by, true, false);
    }
    // The caret on logical line `line`, column x.
    void CaretAt(int x, int line)
    {
        LogicalPosToRow(x, line);
        SetTextCursor(x, line, true);
    }
    // The defaulted comparison covers all four fields, so a wrong bookmark or change mark fails a
    // test even when the text is right. The two lists hold one entry per logical line, not per
    // row.
    struct TSnap {
        QStringList lines;
        QList<bool> changed;
        QList<int> bookmarks;
        QPoint caret;
        bool operator==(const TSnap&) const = default;
    };
    TSnap Snap() const
    {
        TSnap s{LogicalLines(*this), {}, {}, {}};
        for (int r = 0; r < LineCount(); ++r) {
            // Continuation rows are skipped, so marks are read from the first row of each logical
            // line. Row 0 always counts as the start of a line.
            if (r > 0 && GetWrapped(r)) continue;
            s.changed << IsLineChanged(r);
            s.bookmarks << GetBookmark(r);
        }
        // The caret is held in rows; converting it makes snapshots comparable even if the line
        // breaks into rows differently.
        int x = CurX(), y = CurY();
        RowPosToLogical(x, y);
        s.caret = {x, y};
        return s;
    }
    int UndoCount() { return InternalUndoList()->Count(); }
};

// GoogleTest finds this printer by argument-dependent lookup, so it must stay in the namespace of
// TLineCmdMemo. A failure then shows the lines, the caret, C or - for each line's change mark, and
// the bookmark numbers.
void PrintTo(const TLineCmdMemo::TSnap& s, std::ostream* os)
{
    *os << s.lines.join(QStringLiteral("|")).toStdString() << " caret (" << s.caret.x() << "," << s.caret.y() << ")";
    for (bool c : s.changed) *os << (c ? " C" : " -");
    for (int b : s.bookmarks) *os << " " << b;
}

// A plain copy of the document as a language server holds it.
struct TLspCopy {
    QString text;
    // Walks over p.line breaks and then adds the character. CR, LF and CR LF each count as one
    // break. In "a\r\nbc", position (1, 1) finds the CR at 1, moves to offset 3 and returns 4.
    qsizetype Offset(TLSPPosition p) const
    {
        qsizetype off = 0;
        for (std::uint32_t l = 0; l < p.line; ++l) {
            qsizetype b = -1;
            for (qsizetype i = off; i < text.size(); ++i) {
                if (text[i] == u'\r') {
                    b = (i + 1 < text.size() && text[i + 1] == u'\n') ? i + 2 : i + 1;
                    break;
                }
                if (text[i] == u'\n') {
                    b = i + 1;
                    break;
                }
            }
            // A line beyond the last one maps to the end of the text, which is what an append
            // needs.
            if (b < 0) return text.size();
            off = b;
        }
        // The character is clamped to the end of its line, so a position too far right never
        // reaches into the break or the next line.
        qsizetype end = off;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
        return std::min<qsizetype>(off + p.character, end);
    }
    void Apply(const TLSPTextDocumentContentChangeEvent& e)
    {
        // A rangeLength of 1 is treated here as a replacement of the whole document: the range is
        // ignored and the text taken over entirely.
        if (e.rangeLength == 1) {
            text = e.text;
            return;
        }
        // Both offsets are worked out on the text before it changes. If the end comes before the
        // start, the length becomes 0 and the text is inserted at the start.
        const qsizetype a = Offset(e.range.start), b = Offset(e.range.end);
        text.replace(a, std::max<qsizetype>(0, b - a), e.text);
    }
};

// Placing the caret or selection is kept apart from running the command, because the tests take
// their snapshot or start recording between the two.
struct TCmdCase {
    const char* name;
    QStringList text;
    std::function<void(TLineCmdMemo&)> prepare, run;
    QStringList expected;   // the lines after the command (empty: not checked)
    int bookmark = -1;      // a logical line that carries bookmark 3
};

// Separators of stored forms and control characters must pass through unharmed.
const QString kOdd = QStringLiteral("p|q=") + QChar(1) + QChar(2) + QChar(8) + QChar(11) + QStringLiteral("|");
const QString kNbsp = QString(QChar(0xA0));

// Texts are given as logical lines. Several exceed the 12 wrap columns, such as the 20 letters b,
// so that the wrapped run has to handle lines of more than one row. A case without a last number
// gets no bookmark.
QList<TCmdCase> Cases()
{
    using M = TLineCmdMemo;
    // Some expectations hinge on details. Joining "a", tab and a no-break space with "b" strips
    // the no-break space, keeps the tab and adds a space. Three duplicates mean three lines
    // besides the original, four in all. Duplicates are compared exactly, so "x", "X" and "x " all
    // stay, and empty lines are not treated as repeats. Compressing with false drops a single
    // blank line and shrinks a run of three to one; with true each run keeps one.
    return {
        {"join no options", {"a  ", "   b", "c"}, [](M& m) { m.CaretAt(0, 0); },
         [](M& m) { m.JoinLines(false, false, false, false, false); }, {"a      b", "c"}},
        {"join removing leading spaces", {"a  ", "   b", "c"}, [](M& m) { m.CaretAt(1, 0); },
         [](M& m) { m.acnJoinLines(false); }, {"a b", "c"}},
        {"join without space", {"a  ", " \t b", "c"}, [](M& m) { m.CaretAt(0, 0); },
         [](M& m) { m.JoinLines(false, true, false, true, false); }, {"ab", "c"}},
        {"join keeps tabs before the separator", {"a\t " + kNbsp, "b"}, [](M& m) { m.CaretAt(0, 0); },
         [](M& m) { m.JoinLines(false, false, false, true, false); }, {"a\t b"}},
        {"join paragraphs skipping blank lines", {"a", "b", "", "c", kOdd}, [](M&) {},
         [](M& m) { m.JoinAllLines(true); }, {"a b", "", "c " + kOdd}},
        {"join selected lines", {"one", "two", "three", "four"}, [](M& m) { m.Select(1, 1, 2, 2); },
         [](M& m) { m.JoinLines(false, false, false, false, false); }, {"one", "two three", "four"}},
        {"join on the last line appends a space", {"x", "y"}, [](M& m) { m.CaretAt(1, 1); },
         [](M& m) { m.JoinLines(false, false, false, false, false); }, {"x", "y "}},
        {"join on the last line strips trailing spaces", {"x", "y  "}, [](M& m) { m.CaretAt(1, 1); },
         [](M& m) { m.JoinLines(false, false, false, true, false); }, {"x", "y"}},
        {"move down", {"one", "two two two two", kOdd}, [](M& m) { m.CaretAt(2, 0); },
         [](M& m) { m.acnMoveLinesDown(); }, {"two two two two", "one", kOdd}, 0},
        {"move up a block", {"a", "bbbbbbbbbbbbbbbbbbbb", "c", "d"}, [](M& m) { m.Select(0, 1, 1, 2); },
         [](M& m) { m.acnMoveLinesUp(); }, {"bbbbbbbbbbbbbbbbbbbb", "c", "a", "d"}, 1},
        {"move a long line down past a long line", {"first long line here", "second long line here", "z"},
         [](M& m) { m.CaretAt(3, 0); }, [](M& m) { m.MoveLinesDown(); },
         {"second long line here", "first long line here", "z"}, 1},
        {"duplicate three times", {"a", "dup me please, I am long", "c"}, [](M& m) { m.CaretAt(4, 1); },
         [](M& m) { m.acnDuplicateLineTimes(3); },
         {"a", "dup me please, I am long", "dup me please, I am long", "dup me please, I am long",
          "dup me please, I am long", "c"}, 2},
        {"delete blank lines", {"a", " \t", "b", QString(QChar(0x3000)), "", kOdd, kNbsp}, [](M&) {},
         [](M& m) { m.acnDeleteBlankLines(); }, {"a", "b", kOdd}, 2},
        {"delete blank lines of the selection", {"", "a", "", "", "b", ""}, [](M& m) { m.Select(0, 1, 1, 4); },
         [](M& m) { m.acnDeleteBlankLines(); }, {"", "a", "b", ""}},
        {"delete duplicates", {"x", "X", "x ", "x", "", "", "y", "x", kOdd, kOdd}, [](M&) {},
         [](M& m) { m.acnDeleteDuplicateLines(); }, {"x", "X", "x ", "", "", "y", kOdd}, 6},
        {"compress single blank lines away", {"A", "", "B", "", "", "", "C"}, [](M&) {},
         [](M& m) { m.acnCompressLines(false); }, {"A", "B", "", "C"}},
        {"compress keeping one blank line", {"A", "", "", "", "B", "", "C"}, [](M&) {},
         [](M& m) { m.acnCompressLines(true); }, {"A", "", "B", "", "C"}},
        {"remove trailing blank lines", {"x", "", ""}, [](M&) {}, [](M& m) { m.acnRemoveTrailingBlankLines(); },
         {"x"}},
    };
}

void SetBookmarks(TLineCmdMemo& m, int line)
{
    if (line < 0) return;
    // These are in-out arguments: y enters as the logical line and leaves as the row that
    // SetBookmark expects.
    int x = 0, y = line;
    m.LogicalPosToRow(x, y);
    m.SetBookmark(y, 3);
}

}  // namespace MemoLineCmds_test

using namespace MemoLineCmds_test;

TEST(MemoLineCmds, EachCommandUndoesAndRedoesWithAndWithoutWrap)
{
    for (const bool wrap : {false, true}) {
        for (const TCmdCase& c : Cases()) {
            SCOPED_TRACE(std::string(c.name) + (wrap ? " (wrapped)" : ""));
            TLineCmdMemo m;
            // Only notes the wish to wrap; SetLinesText below acts on it, so the order matters.
            m.Wrap(wrap);
            m.SetLinesText(c.text);
            SetBookmarks(m, c.bookmark);
            c.prepare(m);
            const auto before = m.Snap();
            // Comparing against this count leaves out anything recorded while the case was being
            // set up.
            const int records = m.UndoCount();
            c.run(m);
            const auto after = m.Snap();
            if (!c.expected.isEmpty()) {
                EXPECT_EQ(after.lines, c.expected);
            }
            EXPECT_EQ(m.UndoCount(), records + 1) << "one undo step";
            auto rowsFresh = [&](const char* when) {
                // Compares real rows, because logical lines put together again from wrongly split
                // rows could still look right.
                if (wrap) {
                    EXPECT_EQ(Rows(m), m.FreshRows()) << "rows are a fresh wrap of the text " << when;
                }
            };
            rowsFresh("after the command");
            m.Undo();
            EXPECT_EQ(m.Snap(), before) << "undo";
            rowsFresh("after undo");
            m.Redo();
            EXPECT_EQ(m.Snap(), after) << "redo";
            rowsFresh("after redo");
            // The second undo runs on the record as redo left it, which catches a record that used
            // up or altered its data the first time.
            m.Undo();
            EXPECT_EQ(m.Snap(), before) << "undo again";

            // A copy of the record in another editor holding the text after the command undoes the same.
            m.Redo();
            // The copy is taken after a redo, so the record is in its done state. Only lines are
            // compared later, since this editor never had the first one's caret, bookmark or
            // change marks.
            TLineCmdMemo other;
            other.Wrap(wrap);
            other.SetLinesText(after.lines);
            TUndo* source = m.InternalUndoList()->Get(0);
            // Has to stop the test, as the next line dereferences the pointer. The list keeps
            // ownership of the source; only the copy is handed over.
            ASSERT_NE(source, nullptr);
            std::unique_ptr<TUndo> copy = source->NewInstance();
            copy->Assign(*source, &other);
            copy->SetMasterMemo(&other);
            other.InternalUndoList()->Add(std::move(copy));
            other.Undo();
            EXPECT_EQ(other.Snap().lines, before.lines) << "the copy";
        }
    }
}

TEST(MemoLineCmds, LanguageServerRecordsReplayToTheControlsText)
{
    for (const TCmdCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        TLineCmdMemo m;
        m.SetLinesText(c.text);
        c.prepare(m);
        int events = 0;
        m.OnMemoChange = [&events](QObject*) { ++events; };
        // Switched on after the text and caret are set, so that recording starts with the command
        // and the copy below starts from identical text.
        m.SetLSPSyncronized(true);
        TLspCopy server{m.GetText()};
        auto step = [&](const char* what, const std::function<void()>& f) {
            // Emptied before each step so that no earlier change is replayed twice. The copy
            // itself is carried through all four steps, so one wrong replay also shows in later
            // ones.
            m.MemoChanges().clear();
            events = 0;
            f();
            // Order matters: each range refers to the text left by the changes before it.
            for (const auto& e : m.MemoChanges()) server.Apply(e);
            EXPECT_EQ(server.text, m.GetText()) << what;
        };
        step("command", [&] { c.run(m); });
        // Must stand before the next step, which resets the counter. The number of events is not
        // checked for undo and redo.
        EXPECT_EQ(events, 1) << "one OnMemoChange per command";
        step("undo", [&] { m.Undo(); });
        step("redo", [&] { m.Redo(); });
        step("undo again", [&] { m.Undo(); });
    }
}

TEST(MemoLineCmds, EdgesThatChangeNothingOrNeedCare)
{
    TLineCmdMemo m;
    m.SetLinesText({"top", "mid", "end"});
    m.CaretAt(1, 0);
    m.acnMoveLinesUp();
    m.CaretAt(1, 2);
    m.acnMoveLinesDown();
    EXPECT_EQ(m.Snap().lines, QStringList({"top", "mid", "end"}));
    EXPECT_EQ(m.UndoCount(), 0) << "moves at the edges add no record";

    // Duplicate counts below 1 insert nothing, keep the column and still add their record.
    m.CaretAt(2, 1);
    // The counts are cumulative: this call brings the list to one record, and the call with -2 to
    // two.
    m.acnDuplicateLineTimes(0);
    EXPECT_EQ(m.Snap().lines, QStringList({"top", "mid", "end"}));
    EXPECT_EQ(m.Snap().caret, QPoint(2, 1));
    EXPECT_EQ(m.UndoCount(), 1);
    m.acnDuplicateLineTimes(-2);
    EXPECT_EQ(m.UndoCount(), 2);

    // One-row documents are left alone; compare mode and read-only block the commands.
    TLineCmdMemo one;
    one.SetLinesText({"x"});
    one.acnDeleteBlankLines();
    one.acnDeleteDuplicateLines();
    EXPECT_EQ(one.UndoCount(), 0);
    TLineCmdMemo ro;
    // The text gives every command below something to do: a blank line, a repeated "a" and a
    // following line to join.
    ro.SetLinesText({"a", "", "a"});
    ro.SetReadOnly(true);
    ro.acnDeleteBlankLines();
    ro.acnDeleteDuplicateLines();
    ro.acnJoinLines(false);
    EXPECT_EQ(ro.Snap().lines, QStringList({"a", "", "a"}));

    // A document of blank lines keeps one line.
    TLineCmdMemo blank;
    blank.SetLinesText({" ", "", "\t"});
    blank.acnDeleteBlankLines();
    // All three lines qualify for deletion, yet a document cannot drop to zero lines here. Undo
    // must bring back the exact blanks, not just three empty lines.
    EXPECT_EQ(blank.LineCount(), 1);
    blank.Undo();
    EXPECT_EQ(blank.Snap().lines, QStringList({" ", "", "\t"}));
}

TEST(MemoLineCmds, TrailingBlankLinesAtSave)
{
    struct TCase {
        QStringList text;
        bool atSave, allow;
        QStringList expected;
    };
    // The allow flag is exercised with atSave: of two trailing blank lines one stays when it is
    // set and none when it is not. A line holding a space is not trailing blank here, and a
    // document of two empty lines keeps one.
    const QList<TCase> cases = {
        {{"x", "", ""}, false, false, {"x"}},
        {{"x", "", ""}, true, true, {"x", ""}},
        {{"x", "", ""}, true, false, {"x"}},
        {{"x", " "}, false, false, {"x", " "}},
        {{"", ""}, false, false, {""}},
    };
    for (const TCase& c : cases) {
        TLineCmdMemo m;
        m.SetLinesText(c.text);
        m.SetAllowTrailingBlankLineAtSave(c.allow);
        m.DeleteTrailingBlankLines(c.atSave);
        EXPECT_EQ(m.Snap().lines, c.expected) << c.text.join(u'|').toStdString();
    }
}

TEST(MemoLineCmds, MoveAtEveryCaretIsOneStep)
{
    TLineCmdMemo m;
    m.SetLinesText({"a", "b", "c", "d", "e"});
    TMultiCursorPos p0, p1;
    p0.aCurY = 0;
    p1.aCurY = 3;
    // Start and end coincide, so each caret has an empty selection and moves just its own line.
    p0.aSelStartY = p0.aSelEndY = 0;
    p1.aSelStartY = p1.aSelEndY = 3;
    p0.aSelStartX = p0.aSelEndX = p1.aSelStartX = p1.aSelEndX = 0;
    m.SetMultiCursorList({p0, p1});
    m.SetAllowMultiEditMode(true);
    m.SetMultiEditMode(true);
    m.acnMoveLinesDown();
    EXPECT_EQ(m.Snap().lines, QStringList({"b", "a", "c", "e", "d"}));
    m.Undo();
    EXPECT_EQ(m.Snap().lines, QStringList({"a", "b", "c", "d", "e"}));
}

TEST(MemoLineCmds, MovesWorkInCompareModeWhereJoinDoesNot)
{
    TLineCmdMemo m;
    m.SetLinesText({"a", "b", "c"});
    m.SetTextDiffModeField(true);
    m.CaretAt(0, 0);
    m.acnJoinLines(false);
    m.acnDuplicateLineTimes(2);
    m.acnDeleteBlankLines();
    EXPECT_EQ(m.Snap().lines, QStringList({"a", "b", "c"}));
    m.acnMoveLinesDown();
    EXPECT_EQ(m.Snap().lines, QStringList({"b", "a", "c"}));
    m.SetTextDiffModeField(false);
}

// ---- records whose commands live elsewhere, on hand-made data ----

namespace MemoLineCmds_test {

// Aligns by putting the "after" texts in place: the stand-in of the column-alignment command.
class TAlignMemo : public TLineCmdMemo {
public:
    QStringList AfterLines;
    bool RunLineCommand(TLineCommand cmd, const TLineCommandArgs& args) override
    {
        // Only the align command is intercepted; the rest go to the control. AfterLines must be
        // filled beforehand, because with an empty list this changes nothing and still reports
        // success.
        if (cmd != TLineCommand::ColumnAlignText) return TLineCmdMemo::RunLineCommand(cmd, args);
        for (int i = 0; i < AfterLines.size(); ++i) SetLogicalLineText(i, AfterLines[i]);
        return true;
    }
};

// Runs do / undo / redo / undo of a hand-made record whose "do" is setting the after text, and checks a copy.
template <class Memo>
void RoundTrip(Memo& m, const QStringList& before, const QStringList& after, std::unique_ptr<TUndo> u,
               const char* name)
{
    // Begins in the done state, as if the command had just run, so the record's first use is an
    // undo.
    m.SetLinesText(after);
    const auto doneSnap = m.Snap();
    // Copied before the record is moved into the list and undone, so it holds the original data.
    // It is tied to no editor until SetMasterMemo further down.
    std::unique_ptr<TUndo> copy = u->NewInstance();
    copy->Assign(*u, nullptr);
    m.InternalUndoList()->Add(std::move(u));
    m.Undo();
    EXPECT_EQ(m.Snap().lines, before) << name << ": undo";
    m.Redo();
    EXPECT_EQ(m.Snap().lines, doneSnap.lines) << name << ": redo";
    m.Undo();
    EXPECT_EQ(m.Snap().lines, before) << name << ": undo again";

    Memo other;
    // Needs to be decided at compile time, because plain TLineCmdMemo has no AfterLines member and
    // an ordinary if would not compile.
    if constexpr (std::is_same_v<Memo, TAlignMemo>) other.AfterLines = m.AfterLines;
    other.SetLinesText(after);
    copy->SetMasterMemo(&other);
    other.InternalUndoList()->Add(std::move(copy));
    other.Undo();
    EXPECT_EQ(other.Snap().lines, before) << name << ": the copy";
}

}  // namespace MemoLineCmds_test

TEST(MemoLineCmds, RecordsOfOtherCommandsRoundTrip)
{
    {
        const QStringList before{"c", "a", "b", "a", "z"}, after{"a", "b", "c", "z"};
        TLineCmdMemo m;
        auto u = std::make_unique<TSortUndo>();
        u->SetUndoData(&m, 0, 0, 0, 0, 0, 0, QString(), false);
        u->SetSelection(nullptr, 0, 0, 1, 3);
        // Sorted lines 0..2 came from 1, 2, 0 of the range (after the dropped duplicate at 3 went).
        u->SetOrder({1, 2, 0});
        // The index counts in the range before sorting: entry 3 of c, a, b, a. The order then
        // takes entries 1, 2 and 0 of it, giving a, b, c, and "z" lies outside the range.
        u->AddDropped(3, "a");
        RoundTrip(m, before, after, std::move(u), "sort");
    }
    {
        const QStringList before{"a", "x", "b", "x", "y"}, after{"a", "b", "y"};
        TLineCmdMemo m;
        auto u = std::make_unique<TDelBookmarkedLinesUndo>();
        u->SetUndoData(&m, 0, 0, 0, 0, 0, 0, QString(), false);
        u->AddDeleted(1, "x");
        // Indexes are those at the moment of deletion. The second "x" was at 3, but at 2 once the
        // first had gone. Undo therefore has to work backwards: inserting at 2 gives a, b, x, y,
        // then at 1 gives a, x, b, x, y.
        u->AddDeleted(2, "x");
        RoundTrip(m, before, after, std::move(u), "bookmarked lines");
    }
    {
        const QStringList before{"a=1", "bb=22", "c"}, after{"a  = 1", "bb = 22", "c"};
        TAlignMemo m;
        m.AfterLines = after;
        auto u = std::make_unique<TAlignColumnsUndo>();
        u->SetUndoData(&m, 0, 0, 0, 0, 0, 1, QString(), false);
        u->SetSelection(nullptr, 0, 0, 5, 1);
        u->SetSeparatorString("=");
        // The original text is stored per line, as the spaces added by aligning could not be told
        // from spaces that were there before.
        u->AddLine(0, "a=1");
        u->AddLine(1, "bb=22");
        RoundTrip(m, before, after, std::move(u), "align");
    }
    {
        const QStringList before{"x", "", ""}, after{"x"};
        TLineCmdMemo m;
        auto u = std::make_unique<TDeleteTrailingBlankLinesUndo>();
        u->SetUndoData(&m, 0, 0, 0, 0, 0, 0, QString(), false);
        // A count is enough, since the removed lines were empty: two of them after "x" rebuild the
        // text.
        u->SetCount(2);
        RoundTrip(m, before, after, std::move(u), "trailing blank lines");
    }
}

TEST(MemoLineCmds, SortWithDuplicateRemovalIsOneUndoStep)
{
    TLineCmdMemo m;
    const QStringList before{"b", "a", "b", "c"};
    m.SetLinesText({"a", "b", "c"});   // sorted, then the second "b" removed
    auto sort = std::make_unique<TSortUndo>();
    sort->SetUndoData(&m, 0, 0, 0, 0, 0, 0, QString(), false);
    sort->SetSelection(nullptr, 0, 0, 1, 3);
    // Each entry names the old index of the line now at that place, so undo puts "a" back at 1 and
    // the first "b" at 0.
    sort->SetOrder({1, 0, 2, 3});   // sorted: a(1) b(0) b(2) c(3)
    sort->SetUnique(true);
    auto del = std::make_unique<TDeleteLinesUndo>();
    del->SetUndoData(&m, 0, 0, 0, 0, 0, 0, QString(), false);
    del->SetUnique(true);
    // Index 2 refers to the sorted text a, b, b, c, not to the text before sorting.
    del->AddDeleted(2, "b");
    m.InternalUndoList()->Add(std::move(sort));
    // Added after the sort record so that it is undone first: "b" returns at 2, giving a, b, b, c,
    // and only then does the sort order fit its four lines again. A single Undo must do both.
    m.InternalUndoList()->Add(std::move(del));
    m.Undo();
    EXPECT_EQ(m.Snap().lines, before);
    m.Redo();
    EXPECT_EQ(m.Snap().lines, QStringList({"a", "b", "c"}));
}
