// View modes of the editor control and its analysis thread: binary, hex and compare mode, editor configuration.
#include "MemoWrapSupport.h"

#include "QvMemoControl/analysis/bkthread.h"

namespace {
// A missing thread and one that still exists but has finished both count as not alive, so the
// tests can call this before a start and after a stop.
bool ThreadAlive(const TQvCustomMemo& m) { return m.BkThread() && !m.BkThread()->Finished(); }
}

TEST(MemoViewModes, BinaryModeStopsTheThreadAndLeavingItLetsAnalysisResume)
{
    TRecordingMemo memo;
    memo.SuspendThread(false);
    ASSERT_TRUE(ThreadAlive(memo));
    memo.SetBinaryMode(true);
    EXPECT_EQ(memo.BkThread(), nullptr) << "stopped and joined, not left to end on its own";
    EXPECT_TRUE(memo.WordWrap());
    EXPECT_TRUE(memo.WrapAtRightMargin());
    EXPECT_EQ(memo.RightMargin(), 80);
    // The resume request is repeated while binary mode is on: it must be refused, leaving the halt
    // flag set and the thread pointer null.
    memo.SuspendThread(false);
    EXPECT_TRUE(memo.HaltBkThread()) << "binary rows are never analysed";
    EXPECT_EQ(memo.BkThread(), nullptr);
    memo.SetBinaryMode(false);
    memo.SuspendThread(false);
    EXPECT_TRUE(ThreadAlive(memo)) << "a new thread, started";
    EXPECT_FALSE(memo.HaltBkThread());
}

TEST(MemoViewModes, StoppingJoinsAndResumingMakesANewThread)
{
    TRecordingMemo memo;
    memo.SuspendThread(false);
    // With false the finished thread object stays, so it can still be asked for Finished(); the
    // call with true at the end also clears the pointer.
    memo.StopBackgroundThread(false);
    ASSERT_NE(memo.BkThread(), nullptr);
    EXPECT_TRUE(memo.BkThread()->Finished()) << "the thread has ended when the call returns";
    memo.SuspendThread(false);
    EXPECT_TRUE(ThreadAlive(memo));
    memo.StopBackgroundThread(true);
    EXPECT_EQ(memo.BkThread(), nullptr);
}

TEST(MemoViewModes, BinaryRowsAreEightyCharactersCutWithoutABreakSearch)
{
    TRecordingMemo memo;
    // The text has 200 characters with its only space at index 100. Row 0 could not show a break
    // search, as its 80 characters hold no space. Row 1 covers 80 to 159, where breaking after the
    // space would end the row at 21 characters instead of 80.
    memo.SetLinesText({QString(100, QLatin1Char('a')) + QStringLiteral(" ") + QString(99, QLatin1Char('b'))});
    memo.SetBinaryMode(true);
    EXPECT_EQ(memo.LineText(0).size(), 80);
    EXPECT_EQ(memo.LineText(1).size(), 80);
    // The rows hold 80, 80 and 40 characters, so nothing is lost or added at the cuts.
    EXPECT_EQ(LogicalLines(memo).join(QString()).size(), 200);
}

TEST(MemoViewModes, HexViewHaltsTheThreadWhileItIsOn)
{
    TRecordingMemo memo;
    memo.SetHasLoaded(true);
    memo.SuspendThread(false);
    QStringList lines;
    for (int i = 0; i < 100; ++i) lines << QStringLiteral("x");
    memo.SetLinesText(lines);
    memo.SetTopLine(20);
    memo.SetHexView(true);
    EXPECT_TRUE(memo.HaltBkThread());
    EXPECT_EQ(memo.TopLine(), 0);
    // Leaving hex view lets analysis run again but does not bring back the earlier top line of 20.
    memo.SetHexView(false);
    EXPECT_FALSE(memo.HaltBkThread());
    EXPECT_EQ(memo.TopLine(), 0);
    EXPECT_EQ(memo.OffsetScrollMode(), osmNotAllow);
}

TEST(MemoViewModes, CompareModeMakesOneAnnotationBarAndKeepsAnOwnOne)
{
    QWidget parent;
    auto* memo = new TRecordingMemo(&parent);
    memo->SetTextDiffMode(true);
    QWidget* bar = memo->AnnotationPanel();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->width(), 20);
    // The bar is a child of the memo's parent, so it sits beside the memo and not inside it.
    EXPECT_EQ(bar->parentWidget(), &parent);
    // This repeated switch matters for the next step: on, on, off keeps the bar, while the plain
    // on, off of the second control below removes it.
    memo->SetTextDiffMode(true);
    EXPECT_EQ(memo->AnnotationPanel(), bar) << "a second switch makes no second bar";
    memo->SetTextDiffMode(false);
    EXPECT_EQ(memo->AnnotationPanel(), bar) << "the bar existed when compare mode began the second time";
    // A control without a bar of its own loses the one compare mode made.
    auto* other = new TRecordingMemo(&parent);
    other->SetTextDiffMode(true);
    ASSERT_NE(other->AnnotationPanel(), nullptr);
    other->SetTextDiffMode(false);
    EXPECT_EQ(other->AnnotationPanel(), nullptr);
}

TEST(MemoViewModes, EditorConfigurationValuesOverrideTheUserOptions)
{
    TRecordingMemo memo;
    memo.SetEdCfg_IndentStyle(QStringLiteral("space"));
    memo.SetTabOptions(false, false);
    EXPECT_TRUE(memo.TabAsSpaces()) << "the configured indent style wins";
    // The new style takes effect without another SetTabOptions call, and PreserveTab becomes true
    // although false was passed above.
    memo.SetEdCfg_IndentStyle(QStringLiteral("tab"));
    EXPECT_FALSE(memo.TabAsSpaces());
    EXPECT_TRUE(memo.PreserveTab());

    // Here trim is the configured text, given is what the caller asks for, and result is what the
    // getter must then return. With "false" and true the configuration wins and gives false; with
    // "TRUE" and true the caller's true stands.
    struct Case {
        const char* trim;
        bool given, result;
    };
    // Only exactly "true" and "false" decide; any other value (upper case included) leaves it to the caller.
    for (Case c : {Case{"true", false, true}, {"false", true, false}, {"TRUE", true, true}, {"", true, true},
                   {"", false, false}}) {
        memo.SetEdCfg_TrimTrailingWhitespace(QString::fromLatin1(c.trim));
        memo.SetSaveWithoutTrailingSpaces(c.given);
        EXPECT_EQ(memo.SaveWithoutTrailingSpaces(), c.result) << c.trim << c.given;
    }
    memo.SetEdCfg_TrimTrailingWhitespace(QStringLiteral("TRUE"));
    EXPECT_FALSE(memo.SaveWithoutTrailingSpaces()) << "a value other than \"true\" sets it off";
    memo.SetEdCfg_InsertFinalNewline(QStringLiteral("true"));
    memo.SetInsertFinalNewline(false);
    EXPECT_TRUE(memo.InsertFinalNewline());

    // indent_size is the indentation step; a tab's width stays the settings' (or tab_width's, below).
    memo.SetEdCfg_IndentSize(2);
    memo.SetTabSize(8);
    EXPECT_EQ(memo.TabSize(), 8);
    EXPECT_EQ(memo.IndentStep(), 2);
    // Clearing sets the numbers to -1 and the style to empty, which mean not configured. The next
    // SetTabSize(8) then also decides the indentation step, which goes from 2 to 8.
    memo.ClearEditorConfigProperties();
    EXPECT_EQ(memo.EdCfg_IndentSize(), -1);
    EXPECT_EQ(memo.EdCfg_TabWidth(), -1);
    EXPECT_TRUE(memo.EdCfg_IndentStyle().isEmpty());
    memo.SetTabSize(8);
    EXPECT_EQ(memo.TabSize(), 8);
    EXPECT_EQ(memo.IndentStep(), 8);
    memo.SetEdCfg_TabWidth(3);
    EXPECT_EQ(memo.TabSize(), 3);
    memo.SetTabSize(8);
    EXPECT_EQ(memo.TabSize(), 3) << "tab_width stays over the settings' width";
}
