// Undo records of typing, deletion, lines and pasting: do, undo, redo and undo again over the stand-in editor.
#include "UndoTestHost.h"

#include "QvMemoControl/undo/QvMemoUndoMarkers.h"
#include "QvMemoControl/undo/QvMemoUndoTyping.h"

#include <gtest/gtest.h>

namespace {

// Everything an undo or redo has to bring back, compared as one value.
struct State {
    QString text;
    int curX, curY;
    bool selected;
    int selStartX, selStartY, selEndX, selEndY;
    bool modified;
    bool operator==(const State&) const = default;
};

// Lets a failed comparison print both states in readable form.
std::ostream& operator<<(std::ostream& os, const State& s) {
    os << '"' << s.text.toStdString() << "\" caret (" << s.curX << ',' << s.curY << ')';
    if (s.selected)
        os << " sel (" << s.selStartX << ',' << s.selStartY << ")-(" << s.selEndX << ',' << s.selEndY << ')';
    return os << (s.modified ? " modified" : " saved");
}

// Without a selection the four coordinates are set to 0, so that leftover field values do not make
// two equal states differ.
State Snapshot(const UndoTestHost& h) {
    const bool sel = h.HasSelection();
    return State{h.Text(), h.CurX(), h.CurY(), sel, sel ? h.SelStartX() : 0, sel ? h.SelStartY() : 0,
                 sel ? h.SelEndX() : 0, sel ? h.SelEndY() : 0, h.Modified()};
}

// One row of the table test: the start state, one edit, and what it must leave behind. Rows are
// filled in by position, so the order of the fields matters.
struct RecordCase {
    const char* name;
    QString text;
    int x, y;                  // caret
    int sx, sy, ex, ey;        // selection when sy >= 0 (the caret goes to its end)
    std::function<void(UndoTestHost&)> edit;
    QString expected;          // text after the edit
    const char* action;        // code of the newest record
    int undoX = -1, undoY = -1;  // caret after undo when it is not the caret before (selection not kept)
};

// GoogleTest finds this overload by argument lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

// Has no CR or LF, so it stays within one line wherever it is inserted.
const QString kControls = QStringLiteral("a|b\x01\x02\x03\x04\x05\x06\x07\x08\t\x0b|z");

std::vector<RecordCase> RecordCases() {
    // Builds a row without a selection: sy is -1, so the test skips Select, and undoX and undoY
    // keep their -1. The name comes last here but first in RecordCase.
    auto none = [](int x, int y, QString t, std::function<void(UndoTestHost&)> f, QString expected,
                   const char* action, const char* name) {
        return RecordCase{name, t, x, y, -1, -1, -1, -1, std::move(f), std::move(expected), action};
    };
    // Some rows show more than their names say. Typing at column 5 of "ab" adds three blanks
    // before the x, and undo must remove them too. The column block from 1 to 3 takes only the j
    // from the short line "ij". Typing over a selection is recorded as a replacement, 028, not as
    // typing, 008. In "delete selected last lines" the selection ends at (1,2), but undo puts the
    // caret at (1,1), hence the two extra numbers.
    std::vector<RecordCase> v = {
        none(2, 0, "abcd", [](UndoTestHost& h) { h.Type("XYZ"); }, "abXYZcd", "008", "typed run"),
        none(7, 0, "    foo", [](UndoTestHost& h) { h.FAutoIndent = true; h.Type("\rbar\rbaz"); },
             "    foo\n    bar\n    baz", "008", "typed run across auto-indented breaks"),
        none(5, 0, "ab", [](UndoTestHost& h) { h.Type("x"); }, "ab   x", "008", "typed beyond the line end"),
        none(0, 0, "", [](UndoTestHost& h) { h.Type(kControls); }, kControls, "008", "typed control characters"),
        none(1, 0, "abc", [](UndoTestHost& h) { h.OverwriteChar(u'X'); }, "aXc", "014", "overwrite"),
        none(5, 0, "hello", [](UndoTestHost& h) { h.Backspace(); h.Backspace(); h.Backspace(); }, "he", "005",
             "backspace run"),
        none(0, 0, "hello", [](UndoTestHost& h) { h.DeleteChar(-1, -1); h.DeleteChar(-1, -1); }, "llo", "005",
             "delete run"),
        none(0, 1, "ab\ncd", [](UndoTestHost& h) { h.Backspace(); }, "abcd", "005", "backspace joins lines"),
        none(2, 0, "ab\ncd", [](UndoTestHost& h) { h.DeleteChar(-1, -1); h.DeleteChar(-1, -1); }, "abd", "005",
             "delete across the break"),
        none(8, 0, "        x", [](UndoTestHost& h) { h.FSmartBackspace = true; h.Backspace(); h.Backspace(); },
             "x", "005", "smart backspace, several blanks per key"),
        none(1, 0, "a\tb", [](UndoTestHost& h) { h.FTabsToSpaces = true; h.DeleteChar(-1, -1); }, "ab", "005",
             "deleted tab"),
        none(1, 1, "one\ntwo\nthree", [](UndoTestHost& h) { h.DeleteLine(-1); }, "one\nthree", "006",
             "delete middle line"),
        none(2, 0, "only", [](UndoTestHost& h) { h.DeleteLine(-1); }, "", "006", "delete the only line"),
        none(0, 0, "abc\n", [](UndoTestHost& h) { h.DeleteLine(-1); }, "", "006",
             "delete first of two lines, the second empty"),
        {"delete selected last lines", "a\nb\nc", 0, 1, 0, 1, 1, 2, [](UndoTestHost& h) { h.DeleteLine(-1); }, "a",
         "006", 1, 1},
        {"delete all lines", "a\nb", 0, 0, 0, 0, 1, 1, [](UndoTestHost& h) { h.DeleteLine(-1); }, "", "006", 1, 0},
        none(2, 0, "one\ntwo", [](UndoTestHost& h) { h.InsertLine(1, kControls); }, "one\n" + kControls + "\ntwo",
             "009", "insert line"),
        {"delete selection", "abc\ndef\nghi", 0, 0, 1, 0, 2, 2,
         [](UndoTestHost& h) { h.DeleteSelection(true, true, false, false); }, "ai", "023"},
        {"delete column block", "abcd\nefgh\nij", 0, 0, 1, 0, 3, 2,
         [](UndoTestHost& h) { h.DeleteColSelection(true, true, false, false); }, "ad\neh\ni", "023"},
        none(1, 0, "ab", [](UndoTestHost& h) { h.InsertText("X\r\nY|\x01\r\nZ", false); }, "aX\nY|\x01\nZb", "015",
             "paste lines"),
        none(2, 1, "ab\ncd", [](UndoTestHost& h) { h.InsertText("new\r\n", true); }, "ab\nnew\ncd", "015",
             "paste at line start"),
        none(4, 0, "ab", [](UndoTestHost& h) { h.InsertText("X", false); }, "ab  X", "015",
             "paste beyond the line end"),
        none(3, 0, "abc   ", [](UndoTestHost& h) { h.InsertText("X", false); }, "abcX   ", "015",
             "paste into a line with trailing blanks"),
        {"replace selection", "one two three", 0, 0, 4, 0, 7, 0,
         [](UndoTestHost& h) { h.InsertText("2\r\n" + kControls, false); }, "one 2\n" + kControls + " three",
         "028"},
        {"replace lines by nothing", "ab\ncd", 0, 0, 1, 0, 1, 1, [](UndoTestHost& h) { h.InsertText("", false); },
         "ad", "028"},
        {"type over a selection", "abc", 0, 0, 0, 0, 2, 0, [](UndoTestHost& h) { h.Type("Z"); }, "Zc", "028"},
    };
    return v;
}

class UndoRecordTable : public ::testing::TestWithParam<RecordCase> {};

TEST_P(UndoRecordTable, UndoRedoUndoRestoresTextCaretSelectionAndModified) {
    const RecordCase& c = GetParam();
    UndoTestHost h(c.text);
    h.SetTextCursor(c.x, c.y, true);
    // Select moves the caret to the end of the selection, so for these rows the position set above
    // does not last.
    if (c.sy >= 0)
        h.Select(c.sx, c.sy, c.ex, c.ey);
    // Must come before the snapshot, so that the state to return to counts as unmodified.
    h.Save();
    State before = Snapshot(h);
    if (c.undoY >= 0) {
        // Deleting selected lines brings the caret back to the first of them.
        before.curX = c.undoX;
        before.curY = c.undoY;
        // Matches what Snapshot returns without a selection: false and four zeros.
        before.selected = false;
        before.selStartX = before.selStartY = before.selEndX = before.selEndY = 0;
    }

    c.edit(h);
    // Undo and redo run with the settings of the edit switched off, because a record must bring
    // back the same text without them. The auto-indented run, for example, must be redone with its
    // four blanks per line although nothing indents any more. FTabsToSpaces stays on, so the
    // deleted tab has to return as a tab.
    h.FAutoIndent = false;
    h.FSmartBackspace = false;
    ASSERT_EQ(h.Text(), c.expected);
    // Fatal on failure, since the next line reads the newest record.
    ASSERT_EQ(h.List.Count(), 1) << "one edit, one undo step";
    EXPECT_EQ(h.List.Items(0)->Action(), QString::fromLatin1(c.action));
    const State after = Snapshot(h);
    EXPECT_TRUE(after.modified);

    h.Undo();
    EXPECT_EQ(Snapshot(h), before) << "undo";
    h.Redo();
    EXPECT_EQ(Snapshot(h), after) << "redo";
    // The second round works with what the first one left in the record, so a record that changes
    // its stored text on each step is checked in both directions again.
    h.Undo();
    EXPECT_EQ(Snapshot(h), before) << "second undo";
    h.Redo();
    EXPECT_EQ(Snapshot(h), after) << "second redo";
    EXPECT_EQ(h.List.Count(), 1) << "the editor operations the records ran left no records";
    EXPECT_TRUE(h.Attached);
    EXPECT_FALSE(h.List.IsPerforming());
}

INSTANTIATE_TEST_SUITE_P(Records, UndoRecordTable, ::testing::ValuesIn(RecordCases()),
                         [](const ::testing::TestParamInfo<RecordCase>& info) {
                             std::string n;
                             // GoogleTest allows only letters, digits and underscores in test
                             // names, so "typed run" becomes "typed_run". Names must still differ
                             // after this. The cast matters because isalnum is undefined for
                             // negative values.
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

TEST(UndoRecords, DeletedTabComesBackLiteralWhenTypedTabsBecomeSpaces) {
    UndoTestHost h("a\tb");
    // Still on during the undo: putting the tab back as if it were typed would give four blanks.
    h.FTabsToSpaces = true;
    h.SetTextCursor(2, 0, true);
    h.Backspace();
    h.Undo();
    EXPECT_EQ(h.Text(), "a\tb");
}

TEST(UndoRecords, MergingFollowsTheCaretAndTheKey) {
    // A key joins the newest record only if it is of the same kind and continues at the caret.
    struct Case {
        const char* name;
        std::function<void(UndoTestHost&)> keys;
        int records;
        QString text;  // of the newest record
    } cases[] = {
        {"typing run", [](UndoTestHost& h) { h.Type("abc"); }, 1, "abc"},
        {"caret moved", [](UndoTestHost& h) { h.Type("ab"); h.SetTextCursor(0, 0, true); h.Type("c"); }, 2, "c"},
        {"backspaces, newest in front",
         [](UndoTestHost& h) { h.Type("xyz"); h.SetTextCursor(3, 0, true);
                               // Clearing the list drops the typing record, so only the deletions
                               // are counted. They remove z, y and x in turn, and each goes in
                               // front of the text so far, giving "xyz".
                               h.List.Clear(); h.Backspace(); h.Backspace(); h.Backspace(); }, 1, "xyz"},
        {"deletes, newest behind",
         [](UndoTestHost& h) { h.Type("xyz"); h.SetTextCursor(0, 0, true);
                               // Here the caret stays at 0 and x, y and z are removed in turn, so
                               // each is added at the end.
                               h.List.Clear(); h.DeleteChar(-1, -1); h.DeleteChar(-1, -1); h.DeleteChar(-1, -1); },
         1, "xyz"},
        {"backspace then delete",
         [](UndoTestHost& h) { h.Type("xyz"); h.SetTextCursor(2, 0, true);
                               // Backspace at column 2 removes y and the delete key then removes
                               // z. The directions differ, so the newest record holds z alone.
                               h.List.Clear(); h.Backspace(); h.DeleteChar(-1, -1); }, 2, "z"},
        {"overwrites never merge", [](UndoTestHost& h) { h.Type("abc"); h.SetTextCursor(0, 0, true);
                                                        // The record's text is the character that was
                                                        // replaced, so the second one holds "b", not "y".
                                                        h.List.Clear(); h.OverwriteChar(u'x'); h.OverwriteChar(u'y'); },
         2, "b"},
    };
    for (const Case& c : cases) {
        UndoTestHost h;
        c.keys(h);
        EXPECT_EQ(h.List.Count(), c.records) << c.name;
        EXPECT_EQ(h.List.Items(0)->UndoText(), c.text) << c.name;
    }
}

TEST(UndoRecords, MergedRunFromTheSavedStateUndoesToUnmodified) {
    UndoTestHost h("x");
    h.SetTextCursor(1, 0, true);
    h.Type("abc");
    // Three keys merged into one record still count 3. Undo must take all 3 off again, or the text
    // would be back to "x" but still count as modified.
    EXPECT_EQ(h.List.SavePosIndex(), 3);
    h.Undo();
    EXPECT_EQ(h.Text(), "x");
    EXPECT_EQ(h.List.SavePosIndex(), 0);
    EXPECT_FALSE(h.Modified());
    h.Redo();
    EXPECT_EQ(h.Text(), "xabc");
    EXPECT_EQ(h.List.SavePosIndex(), 3);
}

// One smart backspace removes four blanks but is one keystroke: the count follows keys, not characters.
TEST(UndoRecords, SavePointCountsKeystrokesNotCharacters) {
    UndoTestHost h("        x");
    h.SetTextCursor(8, 0, true);
    h.FSmartBackspace = true;
    h.Backspace();
    h.Backspace();
    ASSERT_EQ(h.List.Count(), 1);
    // Two keys removed eight blanks; counting characters would give 8 here.
    EXPECT_EQ(h.List.SavePosIndex(), 2);
    h.Undo();
    EXPECT_FALSE(h.Modified());
    h.Redo();
    EXPECT_EQ(h.List.SavePosIndex(), 2);
    EXPECT_EQ(h.Text(), "x");
}

TEST(UndoRecords, SaveInsideARunKeepsTheDocumentModifiedAfterUndo) {
    UndoTestHost h;
    h.Type("ab");
    h.Save();
    h.Type("cd");  // merges into the saved run
    ASSERT_EQ(h.List.Count(), 1);
    h.Undo();
    EXPECT_EQ(h.Text(), "");
    // The run is undone and redone as a whole, from "abcd" to "" and back. Neither text is the
    // saved one, so the count must not be 0 at either end.
    EXPECT_TRUE(h.Modified());
    h.Redo();
    EXPECT_TRUE(h.Modified()) << "the saved text was \"ab\"";
}

TEST(UndoRecords, OverwriteUndoRedoAlternatesTheColumn) {
    UndoTestHost h("abc");
    h.SetTextCursor(1, 0, true);
    h.OverwriteChar(u'X');
    // Even rounds undo and odd rounds redo.
    const QString seen[] = {"abc", "aXc", "abc", "aXc"};
    for (int i = 0; i < 4; ++i) {
        if (i % 2 == 0)
            h.Undo();
        else
            h.Redo();
        EXPECT_EQ(h.Text(), seen[i]) << i;
    }
    // After the last redo the record again holds the character needed for the next undo.
    EXPECT_EQ(h.List.Items(0)->UndoText(), "b");
}

TEST(UndoRecords, ReplaceInOverwriteModeOnlyPlacesTheCaret) {
    UndoTestHost h("one two");
    h.Select(4, 0, 7, 0);
    h.InsertText("2", false);
    // The cast is valid because inserting over a selection records a TReplaceUndo.
    static_cast<TReplaceUndo*>(h.List.Items(0))->SetOverwriteReplace(true);
    h.Undo();
    EXPECT_EQ(h.Text(), "one two");
    EXPECT_FALSE(h.HasSelection());
    // Column 4 is the start of the replaced text; without the flag the undo would select "two"
    // again, as the table test expects.
    EXPECT_EQ(h.CurX(), 4);
}

// The swap text lives in ZipText once the replaced text is empty.
TEST(UndoRecords, ReplacementOfAnEmptyTextUndoesAndRedoesRepeatedly) {
    // The text starts as it is after the replacement: XY stands at columns 1 to 3, and the
    // selection it replaced was empty at column 1.
    UndoTestHost h("aXYb");
    h.SetTextCursor(3, 0, true);
    auto r = TUndo::Make<TReplaceUndo>(&h, 0, 0, 1, 0, 3, 0, "#", false);
    r->SetSelection(&h, 1, 0, 1, 0);
    h.List.Add(std::move(r));
    // The record is never given "XY", so each undo has to take it from the text for the redo that
    // follows.
    for (int i = 0; i < 3; ++i) {
        h.Undo();
        EXPECT_EQ(h.Text(), "ab") << i;
        h.Redo();
        EXPECT_EQ(h.Text(), "aXYb") << i;
    }
}

TEST(UndoRecords, UndoneDeletionPutsCompareFillerRowsBack) {
    UndoTestHost h("ab\ncd");
    h.FTextDiffMode = true;
    h.AddFillerRow(1, 2);
    // The second filler row goes in above the first, so kind 3 is at row 1 and kind 2 at row 2,
    // the order expected after the undo.
    h.AddFillerRow(1, 3);
    h.SetTextCursor(2, 0, true);
    // Deleting at the end of "ab" joins it with the next real line and takes both filler rows
    // along.
    h.DeleteChar(-1, -1);
    ASSERT_EQ(h.Text(), "abcd");
    h.Undo();
    ASSERT_EQ(h.LineCount(), 4);
    EXPECT_EQ(h.Text(), "ab\n\n\ncd");
    EXPECT_FALSE(h.LineEnabled(1));
    EXPECT_FALSE(h.LineEnabled(2));
    EXPECT_EQ(h.LineDiffKind(1), 3);
    EXPECT_EQ(h.LineDiffKind(2), 2);
    EXPECT_TRUE(h.LineEnabled(3));
}

TEST(UndoRecords, UndoOnAFoldedLineOpensItOrLeavesTheCaretOnTheLineAbove) {
    UndoTestHost h("one\ntwo\nthree");
    h.SetTextCursor(3, 1, true);
    h.Type("x");
    // Hidden only after the typing, so the undo is the first step to meet the fold.
    h.Hidden = {1};
    h.Undo();
    EXPECT_EQ(h.Text(), "one\ntwo\nthree");
    EXPECT_EQ(h.Opened, QList<int>({1}));

    // A typed line break does not open the fold; the caret goes to the end of the nearest visible line.
    UndoTestHost e("one\ntwo\nthree");
    e.SetTextCursor(3, 1, true);
    e.Type("\r");
    e.Hidden = {1};
    e.Undo();
    EXPECT_EQ(e.Text(), "one\ntwo\nthree");
    EXPECT_TRUE(e.Opened.isEmpty());
    EXPECT_EQ(e.CurY(), 0);
    EXPECT_EQ(e.CurX(), 3);
}

TEST(UndoRecords, UndoneTypingGivesAFillerLineItsCompareStateBackOnBothSides) {
    UndoTestHost left("ab\n"), right("ab\n");
    left.FTextDiffMode = true;
    left.FDiffPartner = &right;
    // The partner starts with kind 1, so finding 3 there later proves that the undo wrote it.
    right.SetLineEnabled(1, true);
    right.SetLineDiffKind(1, 1);
    left.SetTextCursor(0, 1, true);
    left.Type("x");  // the typing turned the filler line into a real line
    // The compare state for both sides is put into the record by hand. Undo runs only on the left
    // editor and reaches the right one through FDiffPartner.
    TUndo* r = left.List.Items(0);
    r->SetDiffEnabledLocal(false);
    r->SetDiffKindLocal(2);
    r->SetDiffEnabledRemote(true);
    r->SetDiffKindRemote(3);
    left.Undo();
    EXPECT_FALSE(left.LineEnabled(1));
    EXPECT_EQ(left.LineDiffKind(1), 2);
    EXPECT_TRUE(right.LineEnabled(1));
    EXPECT_EQ(right.LineDiffKind(1), 3);
}

TEST(UndoRecords, DragMoveUndoesAndRedoesAsOneCommand) {
    UndoTestHost h("abc def");
    h.Select(0, 0, 4, 0);
    h.DeleteSelection(true, true, false, false);
    // Each record is marked right after its edit, while it is still at index 0.
    static_cast<TDeleteBufUndo*>(h.List.Items(0))->SetDragDrop(true);
    h.SetTextCursor(3, 0, true);
    h.InsertText("abc ", false);
    static_cast<TPasteUndo*>(h.List.Items(0))->SetDragDrop(true);
    ASSERT_EQ(h.Text(), "defabc ");
    // Both records carry the mark, so one undo runs the insertion and the deletion, and Pos goes
    // to 2.
    h.Undo();
    EXPECT_EQ(h.Text(), "abc def");
    EXPECT_EQ(h.List.Pos(), 2);
    h.Redo();
    EXPECT_EQ(h.Text(), "defabc ");
    EXPECT_EQ(h.List.Pos(), 0);
}

TEST(UndoRecords, CopiedHistoryUndoesInAnotherEditor) {
    UndoTestHost a("x");
    a.SetTextCursor(1, 0, true);
    a.Type("yz");
    a.Backspace();
    a.Select(0, 0, 2, 0);
    a.InsertText(kControls, false);

    UndoTestHost b(a.Text());
    // Goes from oldest to newest, because Add puts each record at the front; the other direction
    // would reverse the history.
    for (int i = a.List.Count() - 1; i >= 0; --i) {
        std::unique_ptr<TUndo> copy = a.List.Items(i)->NewInstance();
        // Binds the copy to b, so its steps change b's text and not a's.
        copy->Assign(*a.List.Items(i), &b);
        b.List.Add(std::move(copy));
    }
    b.SetTextCursor(a.CurX(), a.CurY(), true);
    ASSERT_EQ(b.List.Count(), a.List.Count());
    // Index 1 is the deletion between the typing and the replacement; its key direction must be
    // copied as well.
    EXPECT_EQ(static_cast<TDeleteCharUndo*>(b.List.Items(1))->IsBackspace(), true);
    b.Undo();
    b.Undo();
    b.Undo();
    EXPECT_EQ(b.Text(), "x");
    a.Undo();
    EXPECT_EQ(a.Text(), "xy") << "the source records are untouched";
}

TEST(UndoRecords, ActionCodes) {
    // A plain array, because the records are held by unique_ptr and cannot be copied out of an
    // initializer list. The two multi-caret markers have an empty code.
    const std::pair<std::unique_ptr<TUndo>, const char*> table[] = {
        {std::make_unique<TDeleteCharUndo>(), "005"},  {std::make_unique<TDeleteLineUndo>(), "006"},
        {std::make_unique<TInsertCharUndo>(), "008"},  {std::make_unique<TInsertLineUndo>(), "009"},
        {std::make_unique<TOverwriteCharUndo>(), "014"}, {std::make_unique<TPasteUndo>(), "015"},
        {std::make_unique<TDeleteBufUndo>(), "023"},   {std::make_unique<TReplaceUndo>(), "028"},
        {std::make_unique<TMacroStartUndo>(), "032"},  {std::make_unique<TMacroEndUndo>(), "033"},
        {std::make_unique<TScriptStartUndo>(), "035"}, {std::make_unique<TScriptEndUndo>(), "036"},
        {std::make_unique<TMultiEditStartUndo>(), ""}, {std::make_unique<TMultiEditEndUndo>(), ""},
    };
    for (const auto& [record, code] : table)
        EXPECT_EQ(record->Action(), QString::fromLatin1(code));
}

} // namespace
