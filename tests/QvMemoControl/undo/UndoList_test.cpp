// The undo list: order, limit, redo branch, the saved-state count, groups, display texts and failed steps.
#include "UndoTestHost.h"

#include "QvMemoControl/undo/QvMemoUndoMarkers.h"
#include "QvMemoControl/undo/QvMemoUndoTyping.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

// A record that logs its steps; it can be told to fail.
class LogUndo : public TUndo {
public:
    QV_UNDO_CLASS(LogUndo)
    static inline QStringList Log;
    // Raised after the record is in the list, so one step can succeed before a later one fails.
    bool Fail = false;

protected:
    // Throws before it logs, so a failed step leaves no entry in Log.
    void PerformUndo() override {
        if (Fail)
            throw Exception(QStringLiteral("broken record"));
        Log << "undo " + FUndoText;
    }
    void PerformRedo() override {
        if (Fail)
            throw Exception(QStringLiteral("broken record"));
        Log << "redo " + FUndoText;
    }
};

// The positions are all zero because LogUndo does not touch the text; the records are told apart
// by name alone.
std::unique_ptr<LogUndo> Step(UndoTestHost& h, const QString& name) {
    return TUndo::Make<LogUndo>(&h, 0, 0, 0, 0, 0, 0, name, false);
}

class UndoList : public ::testing::Test {
protected:
    // Log is static and outlives each test, so entries left by an earlier test would break the
    // exact comparisons.
    void SetUp() override { LogUndo::Log.clear(); }
    void Add(const QString& name) { h.List.Add(Step(h, name)); }
    UndoTestHost h;
};

TEST_F(UndoList, KeepsNewestFirstAndDropsTheOldestAtTheLimit) {
    EXPECT_EQ(h.List.Limit(), TQvUndoList::kDefaultLimit);
    h.List.SetLimit(100);
    // One record more than the limit: "1" is pushed out, which leaves "101" at index 0 and "2" at
    // index 99.
    for (int i = 1; i <= 101; ++i)
        Add(QString::number(i));
    EXPECT_EQ(h.List.Count(), 100);
    EXPECT_EQ(h.List.Items(0)->UndoText(), "101");
    EXPECT_EQ(h.List.Items(99)->UndoText(), "2");
}

TEST_F(UndoList, LimitWriterClampsAndClearsOnlyOnChange) {
    // Each case starts with limit 100 and three records. Writing 100 again keeps the records, 5 is
    // raised to 10, and both real changes empty the list.
    struct Case {
        int value, limit, count;
    } cases[] = {{100, 100, 3}, {5, 10, 0}, {250, 250, 0}};
    for (const Case& c : cases) {
        h.List.Clear();
        // Undoes the limit the previous case left behind, before any record is added, since a
        // changed limit clears the list.
        h.List.SetLimit(100);
        Add("a"), Add("b"), Add("c");
        h.List.SetLimit(c.value);
        EXPECT_EQ(h.List.Limit(), c.limit) << c.value;
        EXPECT_EQ(h.List.Count(), c.count) << c.value;
    }
}

TEST_F(UndoList, NewRecordAfterUndoDiscardsTheRedoBranch) {
    Add("a"), Add("b"), Add("c");
    h.Undo();
    h.Undo();
    // Pos counts the undone records at the front of the list: c and b are undone, a is still done.
    EXPECT_EQ(h.List.Pos(), 2);
    // Adding d drops c and b, so the list holds d and a, and the redo below finds nothing to run.
    Add("d");
    EXPECT_EQ(h.List.Count(), 2);
    EXPECT_EQ(h.List.Pos(), 0);
    h.Redo();
    EXPECT_EQ(LogUndo::Log, QStringList({"undo c", "undo b"}));
    h.Undo();
    h.Undo();
    EXPECT_EQ(LogUndo::Log.last(), "undo a");
}

TEST_F(UndoList, EndsOfTheListAndABusyListChangeNothing) {
    h.Undo();
    h.Redo();
    Add("a");
    h.Redo();
    h.Undo();
    h.Undo();
    // Of the five calls only one had a record to work on; the others met an empty list, no undone
    // record, or the end of the list.
    EXPECT_EQ(LogUndo::Log, QStringList({"undo a"}));
    EXPECT_EQ(h.List.Pos(), 1);

    h.List.SetIsPerforming(true);
    // A busy list refuses the record with -1. As "a" is undone at this point, the count of 1 below
    // also shows that a refused record does not discard the redo branch.
    EXPECT_EQ(h.List.Add(Step(h, "x")), -1);
    h.List.SetIsPerforming(false);
    EXPECT_EQ(h.List.Count(), 1);
}

TEST_F(UndoList, SavedStateCountThroughUndoAndRedo) {
    Add("a");
    h.Save();
    Add("b");
    // The count is 0 at the save, 1 after adding b, and 0 again once b is undone. Undoing a as
    // well goes behind the save and gives -1000, from which a redo returns to 0. Adding c there
    // instead discards a, and with it the way back to the saved text, so the count drops to -10000
    // and later steps no longer reach 0. The last redo has nothing to run and leaves the count
    // alone.
    struct Move {
        char step;  // u undo, r redo, a add
        int savePosIndex;
    } moves[] = {{'u', 0}, {'u', -1000}, {'r', 0}, {'r', 1}, {'u', 0}, {'u', -1000},
                 {'a', -10000}, {'u', -10001}, {'r', -10000}, {'r', -10000}};
    for (const Move& m : moves) {
        if (m.step == 'u')
            h.Undo();
        else if (m.step == 'r')
            h.Redo();
        else
            Add("c");
        EXPECT_EQ(h.List.SavePosIndex(), m.savePosIndex) << m.step;
        EXPECT_EQ(h.Modified(), m.savePosIndex != 0) << m.step;
    }
}

TEST_F(UndoList, DisplayTextPrefersTheFullTextThenThePairThenTheName) {
    // A start text without an end text is shown alone, without the dots.
    struct Case {
        QString unicode, start, end, undo, shown;
    } cases[] = {
        {"full", "s", "e", "u", "full"},
        {"", "s", "e", "u", "s ... e"},
        {"", "script", "", "u", "script"},
        {"", "", "", "typed", "typed"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        auto r = Step(h, c.undo);
        r->SetUnicodeText(c.unicode);
        r->SetStartString(c.start);
        r->SetEndString(c.end);
        h.List.Add(std::move(r));
        EXPECT_EQ(h.List.Items(0)->ActionText(), c.shown);
    }
}

TEST(UndoActionText, ShortensAndMarksLineBreaks) {
    // The limit is 16 characters of the raw text, and the marker is put in after the cut. In the
    // fourth case 8 digits, CR, LF and 6 more digits make 16, although the shown text is longer. A
    // lone CR gets the same marker, other control characters stay as they are.
    const std::pair<QString, QString> cases[] = {
        {"abc", "abc"},
        {"0123456789abcdef", "0123456789abcdef"},
        {"0123456789abcdefg", "0123456789abcdef..."},
        {"01234567\r\n890123456789", "01234567[CRLF]890123..."},
        {"a\rb", "a[CRLF]b"},
        {"a\x01|\x0b", "a\x01|\x0b"},
    };
    LogUndo r;
    for (const auto& [value, shown] : cases) {
        r.SetActionText(value);
        EXPECT_EQ(r.ActionText(), shown) << value.toStdString();
    }
}

TEST_F(UndoList, ScriptRunIsOneEntryUndoneNewestFirstAndRedoneOldestFirst) {
    Add("before");
    auto start = std::make_unique<TScriptStartUndo>();
    start->SetStartString("tidy.js");
    h.List.Add(std::move(start));
    Add("1"), Add("2"), Add("3");
    // The end marker folds the start marker and the three records into one entry at index 0, next
    // to "before".
    EXPECT_EQ(h.List.Add(std::make_unique<TScriptEndUndo>()), 0);
    ASSERT_EQ(h.List.Count(), 2);
    EXPECT_EQ(h.List.Items(0)->ActionText(), "tidy.js");
    EXPECT_FALSE(h.List.ScriptUndo());
    // The whole script run counts as one step, not three.
    EXPECT_EQ(h.List.SavePosIndex(), 2);

    h.Undo();
    EXPECT_EQ(LogUndo::Log, QStringList({"undo 3", "undo 2", "undo 1"}));
    EXPECT_EQ(h.List.Pos(), 1);
    LogUndo::Log.clear();
    h.Redo();
    EXPECT_EQ(LogUndo::Log, QStringList({"redo 1", "redo 2", "redo 3"}));
    EXPECT_EQ(h.List.SavePosIndex(), 2);
}

TEST_F(UndoList, MacroRunUndoesAndRedoesAsOneStep) {
    h.SetText("x");
    h.SetTextCursor(1, 0, true);
    h.List.Add(std::make_unique<TMacroStartUndo>());
    h.Type("ab");
    // Moving the caret keeps "c" from merging into the "ab" run, so the macro holds two records
    // between its markers.
    h.SetTextCursor(0, 0, true);
    h.Type("c");
    h.List.Add(std::make_unique<TMacroEndUndo>());
    // Unlike a script run, a macro keeps its markers and records as separate entries, and undo
    // walks through all four.
    ASSERT_EQ(h.List.Count(), 4);
    ASSERT_EQ(h.Text(), "cxab");

    h.Undo();
    EXPECT_EQ(h.Text(), "x");
    EXPECT_EQ(h.List.Pos(), 4);
    EXPECT_FALSE(h.Modified());
    h.Redo();
    EXPECT_EQ(h.Text(), "cxab");
    EXPECT_EQ(h.List.Pos(), 0);
    // The three typed keys and the two markers count one each, which makes 5.
    EXPECT_EQ(h.List.SavePosIndex(), 5);
}

TEST_F(UndoList, MacroGroupWhoseStartWasPushedOutUndoesToTheOldestRecord) {
    h.List.SetLimit(10);
    Add("old");
    h.List.Add(std::make_unique<TMacroStartUndo>());
    for (int i = 0; i < 10; ++i)
        Add(QString::number(i));
    h.List.Add(std::make_unique<TMacroEndUndo>());
    // Thirteen records were added. The newest ten are the end marker and "9" down to "1"; "old",
    // the start marker and "0" are gone, so the undo stops only at the end of the list.
    ASSERT_EQ(h.List.Count(), 10);
    h.Undo();
    EXPECT_EQ(h.List.Pos(), 10);
    EXPECT_EQ(LogUndo::Log.size(), 9);
    EXPECT_EQ(LogUndo::Log.last(), "undo 1");
}

TEST_F(UndoList, MultiCaretEditRestoresTheCaretsOfEachSide) {
    const QList<TMultiCursorPos> before{{0, 1, 1, -1, -1, -1, -1, false}, {2, 1, 1, -1, -1, -1, -1, false}};
    const QList<TMultiCursorPos> after{{0, 2, 2, -1, -1, -1, -1, false}, {2, 2, 2, -1, -1, -1, -1, false}};
    h.SetText("ab\ncd\nef");
    auto start = std::make_unique<TMultiEditStartUndo>();
    start->SetCursorList(before);
    h.List.Add(std::move(start));
    h.SetTextCursor(1, 0, true);
    h.Type("X");
    h.SetTextCursor(1, 2, true);
    h.Type("X");
    auto end = std::make_unique<TMultiEditEndUndo>();
    end->SetCursorList(after);
    h.List.Add(std::move(end));

    h.Undo();
    EXPECT_EQ(h.Text(), "ab\ncd\nef");
    EXPECT_TRUE(h.FMultiEditMode);
    EXPECT_EQ(h.FCarets, before);
    // The single caret follows the last entry of the restored list, here row 2, column 1.
    EXPECT_EQ(h.CurY(), 2);
    EXPECT_EQ(h.CurX(), 1);
    h.Redo();
    EXPECT_EQ(h.Text(), "aXb\ncd\neXf");
    EXPECT_EQ(h.FCarets, after);
    EXPECT_EQ(h.CurX(), 2);
}

TEST_F(UndoList, DebugLogNamesEachPlainStep) {
    QStringList log;
    h.DebugLog = &log;
    h.SetText("ab");
    h.SetTextCursor(2, 0, true);
    h.Type("cd");
    h.Undo();
    h.Redo();
    // The merged run gives one line per direction, with the position where the run began, not the
    // caret after it.
    EXPECT_EQ(log, QStringList({">TUndo.Undo 008 {x=2, y=0} : cd", ">TUndo.Redo 008 {x=2, y=0} : cd"}));
}

TEST_F(UndoList, FailedStepClearsTheListMarksModifiedAndRecordsAgain) {
    // A failed undo of a single record shows the list's own message or its translation; a failed
    // group or redo shows the exception's text.
    struct Case {
        const char* name;
        bool redo, group, translated;
        QString message;
    } cases[] = {
        {"undo", false, false, false, TQvUndoList::UndoErrorMessage},
        {"undo, translated", false, false, true, "Fehler"},
        {"undo of a group", false, true, false, "broken record"},
        {"redo", true, false, false, "broken record"},
    };
    for (const Case& c : cases) {
        UndoTestHost e("x");
        e.Translation172 = c.translated ? c.message : QString();
        e.FAutoIndent = true;
        if (c.group)
            e.List.Add(std::make_unique<TMacroStartUndo>());
        auto r = Step(e, "r");
        // The list owns the record and destroys it when it clears itself, so this pointer must not
        // be used after the failing step.
        LogUndo* raw = r.get();
        e.List.Add(std::move(r));
        if (c.group)
            e.List.Add(std::make_unique<TMacroEndUndo>());
        // Brings the count to 0, so in the undo cases the modified state checked below comes from
        // the failed step.
        e.Save();
        if (c.redo)
            e.Undo();
        raw->Fail = true;
        if (c.redo)
            e.Redo();
        else
            e.Undo();
        EXPECT_EQ(e.Messages, QStringList({c.message})) << c.name;
        EXPECT_EQ(e.List.Count(), 0) << c.name;
        EXPECT_TRUE(e.Modified()) << c.name;
        EXPECT_FALSE(e.List.IsPerforming()) << c.name;
        EXPECT_TRUE(e.FAutoIndent) << c.name;
        EXPECT_TRUE(e.Attached) << c.name;
        // A list still marked as busy would refuse this record.
        e.Type("y");
        EXPECT_EQ(e.List.Count(), 1) << c.name;
    }
}

// An editor operation that fails inside a record's step travels to the list like any record error.
TEST_F(UndoList, EditorErrorDuringUndoIsReported) {
    h.Type("abc");
    // Set only after the typing, which would otherwise throw too.
    h.BeforeEdit = [] { throw Exception(QStringLiteral("store refused")); };
    h.Undo();
    h.BeforeEdit = nullptr;
    EXPECT_EQ(h.Messages, QStringList({TQvUndoList::UndoErrorMessage}));
    EXPECT_EQ(h.List.Count(), 0);
    EXPECT_TRUE(h.Modified());
}

} // namespace
