// Case, indentation and white-space commands of the full editor: every pass and case command done, undone, redone
// and undone again gives back the text exactly (with and without word wrap, with separator characters in the
// lines) and the caret at its visual column; indent by fold, the zero-width report and the character removal.
#include "tests/QvMemoControl/control/MemoEditSupport.h"
#include "tests/QvMemoControl/control/MemoWrapSupport.h"

#include "QvMemoControl/undo/QvMemoUndoIndentByFold.h"

namespace MemoWhiteSpaceCmds {

// Runs the case, indentation and white-space commands and checks that undo and redo give back the
// exact text. CmdMemo supplies a memo with tab size 4, the caret at the start and an empty undo
// list, wrapped on request. FourSteps takes a snapshot of the logical lines and the caret, runs
// one command and compares the state after undo, redo and a second undo. Messages are collected in
// a list instead of being shown, so a test can count the complaints about bad input. The fold
// tests set the marks on the rows themselves before they indent.
class TWhiteSpaceCmdMemo : public TQvMemo {
public:
    TWhiteSpaceCmdMemo()
    {
        SetFont(TestFont());
        resize(400, 300);
    }
    void ShowMessage(const QString& text) override { Messages << text; }
    QStringList Messages;
};

std::unique_ptr<TWhiteSpaceCmdMemo> CmdMemo(const QStringList& lines, bool bWrap = false)
{
    auto m = std::make_unique<TWhiteSpaceCmdMemo>();
    m->SetTabSize(4);
    m->SetText(lines.join(QStringLiteral("\r\n")));
    if (bWrap) {
        SetVisibleColumns(*m, 40);
        m->SetWrapAtColumn(true);
        m->SetWrapAtColumnValue(12);
        // Wrap comes after the text and its column settings, and the undo list is cleared later
        // still, so none of this preparation counts as a step.
        m->SetWordWrap(true);
    }
    m->SetTextCursor(0, 0, true);
    m->ClearUndoList();
    // PassesThatChangeNothingAddNoRecord relies on this when it checks that Modified is still
    // false.
    m->SetModified(false);
    return m;
}

// The characters 1 to 8 and 11 around "|": the separators of the stored list forms (10 and 13 break lines; the
// tabs of the cases stand for 9).
QString Separators() { return QStringLiteral("|\x01\x02\x03\x04\x05\x06\x07\x08\x0B|"); }

// The defaulted comparison covers both the lines and the caret.
struct TWsState {
    QStringList lines;
    TCaret caret;
    bool operator==(const TWsState&) const = default;
};
// GoogleTest finds this through the namespace of TWsState and uses it to print both parts when a
// comparison fails.
void PrintTo(const TWsState& s, std::ostream* os)
{
    PrintTo(s.lines, os);
    PrintTo(s.caret, os);
}
// Selects between two logical positions, the caret at the end.
void SelectLogical(TQvMemo& m, int sx, int sy, int ex, int ey)
{
    // GetWrappedPos turns a logical position into a row position in place. The selection is
    // written after the caret has moved, so the move cannot disturb it.
    m.GetWrappedPos(sx, sy);
    m.GetWrappedPos(ex, ey);
    m.SetTextCursor(ex, ey, true);
    m.SetSelectionFields(sx, sy, ex, ey);
}

TWsState WsStateOf(const TQvMemo& m) { return {LogicalLines(m), CaretOf(m)}; }

// Do, undo, redo, undo: one undo step each, the text back exactly, the caret back where it stood (a command on a
// selection leaves the caret to the replacement's undo).
void FourSteps(TQvMemo& m, const std::function<void()>& command, const QStringList* expected, bool bCaret = true)
{
    const TWsState before = WsStateOf(m);
    command();
    const TWsState after = WsStateOf(m);
    // A null pointer means that the caller does not know the exact result; the undo and redo
    // checks still run against the snapshots.
    if (expected) {
        EXPECT_EQ(after.lines, *expected);
    }
    // If the command changed nothing, every check below would pass without proving anything.
    // ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(after.lines, before.lines);
    EXPECT_EQ(UndoSteps(m), 1);
    m.Undo();
    EXPECT_EQ(WsStateOf(m).lines, before.lines);
    m.Redo();
    EXPECT_EQ(WsStateOf(m).lines, after.lines);
    // The second undo shows that the redo has left the record usable.
    m.Undo();
    EXPECT_EQ(WsStateOf(m).lines, before.lines);
    if (bCaret) {
        EXPECT_EQ(CaretOf(m), before.caret);
    }
}

}  // namespace MemoWhiteSpaceCmds

using namespace MemoWhiteSpaceCmds;

TEST(MemoWhiteSpaceCmds, EveryPassAndCaseCommandUndoesAndRedoesExactly)
{
    const QString sep = Separators();
    // The tab in "x\t" starts at column 1 and therefore becomes three spaces, up to the next stop
    // at 4. Of the spaces to tabs, the leading form turns eight blanks into two tabs and leaves
    // the four inside the line alone. The code 124 is the "|" in decimal, so both bars around the
    // separators go as well.
    struct Case {
        const char* name;
        QStringList text;
        std::function<void(TQvMemo&, int)> command;   // int: the lines above the case's text
        QStringList expected;   // empty: not compared
        std::function<void(TQvMemo&, int)> prepare = nullptr;   // the selection the command works on
    } const cases[] = {
        {"tabs to spaces", {QStringLiteral("\tab") + sep, QStringLiteral("no tab"), QStringLiteral("x\t") + sep},
         [](TQvMemo& m, int) { m.acnConvertTabsToSpaces(false); },
         {QStringLiteral("    ab") + sep, QStringLiteral("no tab"), QStringLiteral("x   ") + sep}},
        {"leading spaces to tabs", {QStringLiteral("        a    b") + sep, QStringLiteral("x")},
         [](TQvMemo& m, int) { m.acnConvertSpacesToTabs(true); },
         {QStringLiteral("\t\ta    b") + sep, QStringLiteral("x")}},
        {"all spaces to tabs", {QStringLiteral("    a") + sep + QStringLiteral("        b"), QStringLiteral("y")},
         [](TQvMemo& m, int) { m.acnConvertSpacesToTabs(false); }, {}},
        {"trailing white space", {QStringLiteral("a \t\u00A0"), sep + QStringLiteral("\u2003 "), QStringLiteral("kept")},
         [](TQvMemo& m, int) { m.acnRemoveTrailingWhiteSpaces(false); },
         {QStringLiteral("a"), sep, QStringLiteral("kept")}},
        {"zero-width", {QStringLiteral("a\u200Bb\uFEFF") + sep, QStringLiteral("\u200C\u200Dc")},
         [](TQvMemo& m, int) { m.acnRemoveZeroWidthSpaces(); }, {QStringLiteral("ab") + sep, QStringLiteral("c")}},
        {"one character", {QStringLiteral("a|b") + sep, QStringLiteral("none")},
         [](TQvMemo& m, int) { m.acnRemoveCharacterFromText(QStringLiteral("124")); },
         {QStringLiteral("ab\x01\x02\x03\x04\x05\x06\x07\x08\x0B"), QStringLiteral("none")}},
        {"upper case of a selection", {QStringLiteral("abc") + sep, QStringLiteral("def")},
         [](TQvMemo& m, int) { m.acnUpperCase(); }, {QStringLiteral("aBC") + sep, QStringLiteral("DEf")},
         [](TQvMemo& m, int off) { SelectLogical(m, 1, off, 2, off + 1); }},
        {"capitalize", {QStringLiteral("hello wORLD") + sep}, [](TQvMemo& m, int) { m.acnCapitalize(); },
         {QStringLiteral("Hello World") + sep}, [](TQvMemo& m, int off) { SelectLogical(m, 0, off, 11, off); }},
        {"invert case at the caret", {QStringLiteral("aB")}, [](TQvMemo& m, int) { m.acnInvertCase(); },
         {QStringLiteral("AB")}, [](TQvMemo&, int) {}},
    };
    for (const bool wrap : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (wrap ? " (wrapped)" : ""));
            // Wrapped: a long first line over several rows, and a line below it.
            QStringList text = c.text;
            // The extra line moves the case's text down by one, which is the offset handed to
            // prepare and command.
            if (wrap) text.prepend(QStringLiteral("wrapped line of text over rows"));
            auto m = CmdMemo(text, wrap);
            if (wrap) {
                // More rows than lines: the long line really is wrapped.
                ASSERT_GT(m->LineCount(), text.size());
            }
            int x = 0, y = wrap ? 1 : 0;
            // Converts the logical line into its row, so that the caret stands in the case's text
            // and not in a later row of the wrapped line above it.
            m->GetWrappedPos(x, y);
            m->SetTextCursor(x, y, true);
            if (c.prepare) c.prepare(*m, wrap ? 1 : 0);
            QStringList expected = c.expected;
            // An empty list means that the result is not compared, so it has to stay empty and
            // gets no first line.
            if (wrap && !expected.isEmpty()) expected.prepend(text.first());
            // Any prepare function switches the caret check off, even the empty one in the row for
            // inverting the case.
            FourSteps(*m, [&] { c.command(*m, wrap ? 1 : 0); }, expected.isEmpty() ? nullptr : &expected, !c.prepare);
        }
    }
}

TEST(MemoWhiteSpaceCmds, CaretKeepsItsVisualColumnThroughTabsToSpacesAndBack)
{
    auto m = CmdMemo({QStringLiteral("\t\tx")});
    // Two tabs of width 4 lie before the caret. Once they are eight spaces, the same place is
    // column 8, and undo has to bring back column 2.
    m->SetTextCursor(2, 0, true);   // visual column 8
    m->acnConvertTabsToSpaces(false);
    EXPECT_EQ(m->LineText(0), QStringLiteral("        x"));
    EXPECT_EQ(CaretOf(*m), (TCaret{8, 0}));
    m->Undo();
    EXPECT_EQ(CaretOf(*m), (TCaret{2, 0}));
    // The undo has restored the tabs, so there are no leading spaces left for this command.
    m->acnConvertSpacesToTabs(true);
    EXPECT_EQ(UndoSteps(*m), 0) << "nothing to convert: no record";
}

TEST(MemoWhiteSpaceCmds, PassesThatChangeNothingAddNoRecord)
{
    auto m = CmdMemo({QStringLiteral("plain"), QStringLiteral("text")});
    m->acnConvertTabsToSpaces(false);
    m->acnRemoveTrailingWhiteSpaces(false);
    m->acnRemoveZeroWidthSpaces();
    m->acnRemoveCharacterFromText(QStringLiteral("160"));
    EXPECT_EQ(UndoSteps(*m), 0);
    EXPECT_FALSE(m->Modified());
}

TEST(MemoWhiteSpaceCmds, FillerRowsAndGuards)
{
    auto m = CmdMemo({QStringLiteral("\ta"), QStringLiteral("\tfiller"), QStringLiteral("    b ")});
    // A disabled row stands for a filler: its tab stays, while the row above it is converted.
    m->SetLineEnabled(1, false);
    m->acnConvertTabsToSpaces(false);
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("    a"), QStringLiteral("\tfiller"), QStringLiteral("    b ")}));
    // The four leading blanks of the last row would become a tab if compare mode did not stop the
    // command.
    m->SetTextDiffModeField(true);
    m->acnConvertSpacesToTabs(true);
    EXPECT_EQ(m->LineText(2), QStringLiteral("    b ")) << "spaces to tabs does nothing in compare mode";
    // Switched off again, so that read-only alone is what stops the next command.
    m->SetTextDiffModeField(false);
    m->SetReadOnly(true);
    m->acnRemoveTrailingWhiteSpaces(false);
    EXPECT_EQ(m->LineText(2), QStringLiteral("    b "));
}

TEST(MemoWhiteSpaceCmds, RemovingCharactersByCodeReportsCodesThatAreNoNumbers)
{
    auto m = CmdMemo({QStringLiteral("a\u00A0b\u200Bc")});
    // Three pieces: 160 is the no-break space, 8203 the zero-width space, and the one between them
    // is empty. The empty piece gives a message and does not keep the next code from being
    // handled.
    m->acnRemoveCharactersFromText(QStringLiteral("160;;8203"));
    EXPECT_EQ(m->LineText(0), QStringLiteral("abc"));
    EXPECT_EQ(UndoSteps(*m), 2) << "one record per code";
    ASSERT_EQ(m->Messages.size(), 1) << "the empty piece";
    m->acnRemoveCharacterFromText(QStringLiteral("x"));
    EXPECT_EQ(m->Messages.size(), 2);
    // The refused code adds a message but no step.
    EXPECT_EQ(UndoSteps(*m), 2);
    m->Undo();
    m->Undo();
    EXPECT_EQ(m->LineText(0), QStringLiteral("a\u00A0b\u200Bc"));
}

TEST(MemoWhiteSpaceCmds, ZeroWidthReport)
{
    auto m = CmdMemo({QStringLiteral("a\u200Bb\u200B"), QStringLiteral("\uFEFFc")});
    QString report;
    EXPECT_TRUE(m->CheckForZeroWidthSpaces(report));
    // One line for each kind of character found, with its count and its decimal code: U+200B is
    // 8203 and U+FEFF is 65279.
    EXPECT_EQ(report, QStringLiteral("2 * [#8203]\r\n1 * [#65279]\r\n"));
    auto plain = CmdMemo({QStringLiteral("plain")});
    // The report still holds the text from the first call, so the check below shows that it is
    // emptied when nothing is found.
    EXPECT_FALSE(plain->CheckForZeroWidthSpaces(report));
    EXPECT_TRUE(report.isEmpty());
}

TEST(MemoWhiteSpaceCmds, TrailingPassTrimsOnlyTheLastRowOfAWrappedLine)
{
    // Rows of 12 columns: "aaaa bbbb " ends a row with a blank inside the line.
    auto m = CmdMemo({QStringLiteral("aaaa bbbb cccc dddd \u00A0 "), QStringLiteral("x ")}, true);
    ASSERT_GT(m->LineCount(), 2);
    m->acnRemoveTrailingWhiteSpaces(false);
    // Trimming each row would run the words together at the wraps, as in "bbbbcccc". Only the
    // blanks at the end of the logical line go, the no-break space among them.
    EXPECT_EQ(LogicalLines(*m), (QStringList{QStringLiteral("aaaa bbbb cccc dddd"), QStringLiteral("x")}));
    m->Undo();
    EXPECT_EQ(LogicalLines(*m), (QStringList{QStringLiteral("aaaa bbbb cccc dddd \u00A0 "), QStringLiteral("x ")}));
}

namespace MemoWhiteSpaceCmds {
// The fold marks the scanner would give a C-like text.
void MarkFolds(TQvMemo& m, const std::vector<std::pair<int, int>>& marks)
{
    for (auto [row, bit] : marks) m.Lines()->SetRowFlag(row, bit, true);
}
}  // namespace MemoWhiteSpaceCmds

TEST(MemoWhiteSpaceCmds, IndentByFoldFollowsTheFoldMarksAndUndoesExactly)
{
    const QStringList text{QStringLiteral("void f()"), QStringLiteral("   {"), QStringLiteral("x;"),
                           QStringLiteral(" \t "), QStringLiteral("\u00A0if (a)"), QStringLiteral("{"),
                           QStringLiteral("\ty;|\x01"), QStringLiteral("}"), QStringLiteral("}")};
    auto m = CmdMemo(text);
    m->SetTabAsSpaces(true);
    m->SetTabSize(2);
    // Row 0 opens the outer level: its brace stays at level 0 and x; gets level 1, two spaces. Row
    // 4 opens the inner one, which puts y; at level 2, four spaces. Each closing row already
    // stands at the level of its head. Old indentation is replaced whatever it consists of, and
    // the row of blanks becomes empty.
    MarkFolds(*m, {{0, abNodeHead}, {1, abNodeBegin}, {4, abNodeHead}, {5, abNodeBegin}, {7, abNodeEnd}, {8, abNodeEnd}});
    m->SetTextCursor(1, 2, true);
    const QStringList expected{QStringLiteral("void f()"), QStringLiteral("{"), QStringLiteral("  x;"), QString(),
                               QStringLiteral("  if (a)"), QStringLiteral("  {"), QStringLiteral("    y;|\x01"),
                               QStringLiteral("  }"), QStringLiteral("}")};
    FourSteps(*m, [&] { m->acnIndentByFold(); }, &expected);

    // A selection starts at level 0 on its first row, also inside nested folds.
    m->SetSelectionFields(0, 5, 2, 6);
    m->acnIndentByFold();
    EXPECT_EQ(m->LineText(5), QStringLiteral("{"));
    EXPECT_EQ(m->LineText(6), QStringLiteral("y;|\x01"));
    EXPECT_EQ(m->LineText(2), QStringLiteral("x;")) << "rows outside the selection stay";
    m->Undo();
    EXPECT_EQ(MemoLines(*m), text);
}

TEST(MemoWhiteSpaceCmds, IndentByFoldRecordListAndCopy)
{
    auto m = CmdMemo({QStringLiteral("a"), QStringLiteral(" \t"), QStringLiteral("\tb")});
    // Tabs are kept, so one level is a single tab in the list below.
    m->SetTabAsSpaces(false);
    m->Lines()->SetRowFlag(0, abNodeHead, true);
    m->acnIndentByFold();
    auto* u = dynamic_cast<TIndentByFoldUndo*>(m->InternalUndoList()->Get(0));
    // The cast gives null for any other kind of record; stopping here keeps the lines below from
    // using it.
    ASSERT_TRUE(u);
    EXPECT_EQ(u->UndoText(), QStringLiteral("&"));
    // One entry for each row. The row of blanks gets no indentation, and b, below the head on row
    // 0, gets one level.
    EXPECT_EQ(u->IndentListText(), (QStringList{QStringLiteral("0="), QStringLiteral("0="), QStringLiteral("1=\t")}));
    TIndentByFoldUndo copy;
    copy.Assign(*u, m.get());
    EXPECT_EQ(copy.IndentList(), u->IndentList());
}

TEST(MemoWhiteSpaceCmds, IndentAndUnIndentAtEveryCaret)
{
    auto m = CmdMemo({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    m->SetTabAsSpaces(true);
    m->SetAllowMultiEditMode(true);
    m->AddMultiCursorPos(0, 0, 0, 0, 0, 0);
    m->AddMultiCursorPos(1, 0, 1, 0, 1, 0);   // a second caret on the same line indents it once
    m->AddMultiCursorPos(0, 2, 0, 2, 0, 2);
    m->SetMultiEditMode(true);
    // All three carets are in the list, so it is the command that indents the shared line only
    // once.
    ASSERT_EQ(m->MultiCursorList().size(), 3);
    m->acnIndent();
    // Line b has no caret and stays as it is; the others get four spaces, the tab size set by
    // CmdMemo.
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("    a"), QStringLiteral("b"), QStringLiteral("    c")}));
    m->Undo();
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // Brings the indentation back, so that the next command has something to remove at the carets.
    m->Redo();
    m->acnUnIndent();
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}
