// The macro player on an offscreen editor: loops, conditions, the variable, key steps, find results, the
// search-and-replace split and the single undo group of a run.
#include "app/macros/MacroFiles.h"
#include "app/macros/MacroPlayer.h"
#include "tests/QvMemoControl/control/MemoTestSupport.h"

#include "QvMemoControl/control/QvMemoFull.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Plays short macros on a real memo and checks the resulting text, caret and host calls. Steps
// turns readable script lines into stored lines, puts them into the recorder and saves them;
// Player.Play then reaches the memo and the recorder through this host. Finds, searches and
// clipboard writes are not carried out: the host logs them in Calls and answers finds from
// FindResults. Text and Steps have to be called before Play. One player serves a whole test, so
// its variable lives on from one run to the next.
class TPlayHost : public IMacroPlayerHost {
public:
    TQvMemo* Memo = nullptr;
    TMacroRecorder* Recorder = nullptr;
    QList<bool> FindResults;  // answered in turn; false when used up
    // One entry for each logged call, in call order. A find without text still ends in a blank, as
    // in "find 47 1 ".
    QStringList Calls;
    TQvMemo* MacroMemo() override { return Memo; }
    TMacroRecorder* MacroRecorderOf(TQvMemo*) override { return Recorder; }
    bool MacroLoadCurrent(TMacroRecorder*) override { return false; }
    bool MacroFind(TMacroCmd Cmd, int Bits, const QString& Text) override
    {
        Calls << QStringLiteral("find %1 %2 %3").arg(int(Cmd)).arg(Bits).arg(Text);
        // takeFirst needs a list that isn't empty, so that is tested first.
        return FindResults.isEmpty() ? false : FindResults.takeFirst();
    }
    void MacroAdvancedSearch(bool bReplace, int Bits, const QString& Find, const QString& Replace) override
    {
        // Both texts go into one arg call, so a percent sign with a digit in Find can't be taken
        // for the place of Replace.
        Calls << QStringLiteral("search %1 %2 [%3] [%4]").arg(bReplace).arg(Bits).arg(Find, Replace);
    }
    void MacroSetClipboard(const QString& Text) override { Calls << QStringLiteral("clip ") + Text; }
    void MacroRunCommand(TMacroCmd Cmd, int, const QString&, QObject*) override { Calls << QStringLiteral("run %1").arg(int(Cmd)); }
    void MacroWordSettings(bool& a, bool& b) override { a = b = false; }
};

class MacroPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Memo.SetFont(TestFont());
        Memo.resize(400, 300);
        Memo.SetHasLoaded(true);
        Memo.SetMacroHolder(&Recorder);
        Host.Memo = &Memo;
        Host.Recorder = &Recorder;
    }
    // Steps as stored lines; "name count text" with the code's value name.
    void Steps(const QStringList& Script)
    {
        QStringList lines;
        // The first two words are the name and the count, and the rest is joined again, so a text
        // may hold blanks. A missing count reads as 0 and a missing text as empty. The split is at
        // plain blanks only, which keeps U+00A0 inside the text.
        for (const QString& s : Script) {
            const QStringList p = s.split(u' ');
            const int code = MacroCmdFromName(p[0]);
            EXPECT_GE(code, 0) << p[0].toStdString();
            lines << MacroStoredLine(TMacroCmd(code), p.value(1).toInt(), p.mid(2).join(u' '));
        }
        Recorder.SetItems(lines);
        // Played as a loaded macro.
        ASSERT_TRUE(Recorder.SaveMacro(QStringLiteral("t")));
    }
    void Text(const QString& T, int X = 0, int Y = 0)
    {
        Memo.SetText(T);
        Memo.SetTextCursor(X, Y, true);
    }
    QString All() const { return Memo.MemoText(); }

    // The order of these members matters. Recorder is built from Tmp's path and Player from Host;
    // on the way out Memo goes before the Recorder it points to, and the folder goes last.
    QTemporaryDir Tmp;
    TMacroRecorder Recorder{Tmp.path()};
    TQvMemo Memo;
    TPlayHost Host;
    TMacroPlayer Player{Host};
};

}  // namespace

TEST_F(MacroPlayerTest, LoopsRunTheirBody)
{
    struct Case {
        QStringList steps;
        QString text;
    };
    // A count of 0 still runs the body once, and an end_loop without a loop is passed over. In the
    // last case pass one writes "ab"; in pass two the variable reaches 2 after the "a", the jump
    // skips "b", and "c" follows: "abac".
    const Case cases[] = {
        {{"loop_x 3", "cmdInsertString 0 ab", "end_loop"}, "ababab"},
        {{"loop_x 0", "cmdInsertString 0 ab", "end_loop"}, "ab"},
        {{"end_loop", "cmdInsertString 0 x"}, "x"},
        // _exitLoop in the first pass finishes that pass and ends the loop at end_loop.
        {{"loop_x 3", "cmdInsertString 0 a", "_exitLoop", "cmdInsertString 0 b", "end_loop", "cmdInsertString 0 c"}, "abc"},
        // In a later pass it jumps behind end_loop at once.
        {{"var_int 0", "loop_x 3", "varIncrement 1", "cmdInsertString 0 a", "if_var_equal_to 2", "_exitLoop", "end_if",
          "cmdInsertString 0 b", "end_loop", "cmdInsertString 0 c"},
         "abac"},
    };
    // The player is shared by the cases, which is why the script that counts sets the variable to
    // 0 itself.
    for (const Case& c : cases) {
        Text(QString());
        Steps(c.steps);
        EXPECT_TRUE(Player.Play());
        EXPECT_EQ(All(), c.text) << c.steps.join(u',').toStdString();
    }
}

TEST_F(MacroPlayerTest, ConditionsJump)
{
    struct Case {
        QString doc;
        QStringList steps;
        QString text;
    };
    // The conditions look at the character at the caret, which starts at the beginning. Inserted
    // text goes before that character and the caret moves along, so after "G" the second test of
    // the last case still sees "b". An operand of two characters, "xy", doesn't match "x".
    const Case cases[] = {
        {"x", {"if_char_equal_to 0 x", "cmdInsertString 0 T", "else_do", "cmdInsertString 0 F", "end_if", "cmdInsertString 0 !"}, "T!x"},
        {"y", {"if_char_equal_to 0 x", "cmdInsertString 0 T", "else_do", "cmdInsertString 0 F", "end_if", "cmdInsertString 0 !"}, "F!y"},
        {"x", {"if_char_equal_to 0 xy", "cmdInsertString 0 T", "end_if", "cmdInsertString 0 !"}, "!x"},
        // A false condition without else_do or end_if ends the run.
        {"y", {"if_char_equal_to 0 x", "cmdInsertString 0 T"}, "y"},
        {"5", {"if_char_is_number", "cmdInsertString 0 N", "end_if"}, "N5"},
        {"", {"if_end_of_file", "cmdInsertString 0 E", "end_if"}, "E"},
        {"b", {"if_char_greater_than 0 a", "cmdInsertString 0 G", "end_if", "if_char_lesser_than 0 a", "cmdInsertString 0 L", "end_if"}, "Gb"},
    };
    for (const Case& c : cases) {
        Text(c.doc);
        Steps(c.steps);
        Player.Play();
        EXPECT_EQ(All(), c.text) << c.steps.join(u',').toStdString();
    }
}

TEST_F(MacroPlayerTest, VariableKeptAcrossRuns)
{
    Text(QString());
    // A count of 0 lowers the variable by one: 5 becomes 4.
    Steps({"var_int 5", "varDecrement 0"});
    Player.Play();
    EXPECT_EQ(Player.MacroInt(), 4);
    // New steps replace the script but not the variable, so this run starts from 4 and ends at 2.
    Steps({"varDecrement 2", "varIntToClipboard"});
    Player.Play();
    EXPECT_EQ(Player.MacroInt(), 2);
    EXPECT_EQ(Host.Calls.last(), QStringLiteral("clip 2"));
}

TEST_F(MacroPlayerTest, KeyStepsCountZeroAsOne)
{
    // Starting at column 3, a count of 0 moves one step to 4, and -2 then moves back to 2. The
    // caret is not reset between the runs.
    Text(QStringLiteral("abcdef"), 3, 0);
    Steps({"keyRight 0"});
    Player.Play();
    EXPECT_EQ(Memo.CurX(), 4);
    Steps({"keyRight -2"});
    Player.Play();
    EXPECT_EQ(Memo.CurX(), 2);
    Steps({"cmdCaretMoveX 0"});
    Player.Play();
    EXPECT_EQ(Memo.CurX(), 2) << "the caret step takes its count as it stands";
}

TEST_F(MacroPlayerTest, FindResultsAndSearchSteps)
{
    Text(QStringLiteral("abc"));
    // The first find succeeds and the second fails; the result of Play follows the last one.
    Host.FindResults = {true, false};
    Steps({"cmdFindNext 65 abc", "cmdFindNext 1"});
    EXPECT_FALSE(Player.Play()) << "the last find found nothing";
    EXPECT_EQ(Host.Calls, QStringList({QStringLiteral("find 47 65 abc"), QStringLiteral("find 47 1 ")}))
        << "find-next searches the text it recorded; a step without one the current text";
    Host.Calls.clear();
    // FindResults is used up, so both finds fail, yet the second step is still carried out: a
    // failed find doesn't stop the run.
    Steps({"cmdFindString 1 q", "cmdFindPrevious 0"});
    Player.Play();
    EXPECT_EQ(Host.Calls.value(1), QStringLiteral("find 48 0 q")) << "a bare step searches the run's own text";

    Host.Calls.clear();
    Host.FindResults = {true};
    // The single true answer lets the first test through. That test clears the flag, so the second
    // one skips to its end_if and "Z" is not written.
    Steps({"cmdFindString 1 q", "if_found_string", "cmdInsertString 0 Y", "end_if", "if_found_string", "cmdInsertString 0 Z", "end_if"});
    EXPECT_TRUE(Player.Play());
    EXPECT_EQ(Host.Calls.value(0), QStringLiteral("find 128 1 q"));
    EXPECT_EQ(All(), QStringLiteral("Yabc")) << "the found flag is cleared by its test";

    Host.Calls.clear();
    // For a replace step U+00A0 parts the search text from the replacement; without it the
    // replacement is empty. A find-all step has no replacement and keeps the character as part of
    // its text.
    Steps({"cmdReplaceAll 1 old\u00A0new", "cmdReplaceAll 0 whole", "cmdFindAll 16 x\u00A0y"});
    Player.Play();
    EXPECT_EQ(Host.Calls, QStringList({QStringLiteral("search 1 1 [old] [new]"), QStringLiteral("search 1 0 [whole] []"),
                                       QStringLiteral("search 0 16 [x\u00A0y] []")}));
}

TEST_F(MacroPlayerTest, OneUndoTakesBackTheRun)
{
    Text(QStringLiteral("base"), 4, 0);
    QStringList steps;
    // The count is 0 and the text is the digit, so ten separate inserts have to end up in one undo
    // group.
    for (int i = 0; i < 10; ++i) steps << QStringLiteral("cmdInsertChar 0 %1").arg(i);
    Steps(steps);
    Player.Play();
    EXPECT_EQ(All(), QStringLiteral("base0123456789"));
    EXPECT_TRUE(Player.LastRunMoved());
    Memo.Undo();
    EXPECT_EQ(All(), QStringLiteral("base"));
}

TEST_F(MacroPlayerTest, ThrowingStepStillEndsTheGroup)
{
    Text(QStringLiteral("base"), 4, 0);
    // The first step has already changed the text when the second throws, so the undo group must
    // be closed on the way out of Play as well.
    Steps({"cmdInsertChar 0 x", "cmdGotoNumberedBookmark 42"});
    EXPECT_ANY_THROW(Player.Play());
    EXPECT_EQ(All(), QStringLiteral("basex"));
    Memo.Undo();
    EXPECT_EQ(All(), QStringLiteral("base")) << "the run's end record is there";
}

TEST_F(MacroPlayerTest, CaretNeutralRunIsSeen)
{
    Text(QStringLiteral("abc"));
    // Setting the variable touches neither text nor caret, unlike the run of inserts above, which
    // reports a move.
    Steps({"var_int 1"});
    Player.Play();
    EXPECT_FALSE(Player.LastRunMoved());
}
