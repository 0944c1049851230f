// Construction, parenting and destruction of the editor control, also with its analysis thread running.
#include "MemoTestSupport.h"

#include "QvMemoControl/analysis/bkthread.h"
#include "platform/AnsiCodePage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <memory>

// Builds editor controls, changes their parent, their enabled state and their analysis thread, and
// checks the starting values, when IsValid holds and what becomes of the thread. The thread tests
// lift the halt with SuspendThread(false), end a thread with Stop, wait for Finished within a time
// limit and then let Pump deliver queued events. That order matters: the control can learn of a
// thread's end from a posted notice, which needs the event loop, or from the next lift of the
// halt. After Pump the tests ask BkThread again, since the earlier pointer may no longer belong to
// the control.
TEST(MemoLifecycle, FreshControlHasOneEmptyLineAndBecomesValidWhenParented)
{
    auto memo = std::make_unique<TQvCustomMemo>();
    EXPECT_EQ(memo->LineCount(), 1);
    EXPECT_EQ(memo->LineText(0), QString());
    EXPECT_FALSE(memo->Modified());
    EXPECT_EQ(memo->CurX(), 0);
    EXPECT_EQ(memo->CurY(), 0);
    EXPECT_FALSE(memo->CanCopy());
    EXPECT_FALSE(memo->IsValid());

    QWidget parent;
    memo->setParent(&parent);
    EXPECT_TRUE(memo->IsValid());
    memo->setEnabled(false);
    EXPECT_FALSE(memo->IsValid());
    // Enabled again before the closing step, so that the false answer below comes from closing and
    // not from the disabled state.
    memo->setEnabled(true);
    memo->StopTimersAndThreads(false);
    EXPECT_FALSE(memo->IsValid()) << "a closing control is not valid";
    // The parent is declared after the memo and so dies first. Still parented, the memo would be
    // deleted as its child and then a second time by the unique_ptr.
    memo->setParent(nullptr);
}

TEST(MemoLifecycle, InitialValuesAndOwnedObjects)
{
    TQvCustomMemo memo;
    EXPECT_EQ(memo.TabSize(), 4);
    EXPECT_EQ(memo.RightMargin(), 80);
    EXPECT_EQ(memo.GutterWidth(), 32);
    EXPECT_EQ(memo.CaretWidth(), 1);
    EXPECT_EQ(memo.ForcewrapLength(), 4096);
    EXPECT_EQ(memo.LineNumberStart(), 1);
    EXPECT_EQ(memo.ActiveLine(), -1);
    EXPECT_EQ(memo.DefaultEncoding(), AnsiCodePage::SystemAnsiCodePage());
    EXPECT_TRUE(memo.WantTab());
    EXPECT_TRUE(memo.AutoIndent());
    EXPECT_TRUE(memo.PreserveTab());
    EXPECT_TRUE(memo.LetRefresh());
    EXPECT_FALSE(memo.WordWrap());
    EXPECT_EQ(memo.BkColor(), 0xFFFFFFu);
    EXPECT_EQ(memo.SelBkColor(), 0x800000u);
    // The 31 cached characters counted below leave out the blank and the tab, which are appended
    // for selecting.
    EXPECT_EQ(memo.SelectDelimiters(), memo.CachedDelimiters() + QStringLiteral(" \t"));
    EXPECT_EQ(memo.CachedDelimiters().size(), 31);
    EXPECT_EQ(memo.URLStyle()->TextColor, 0xFF0000u);
    EXPECT_EQ(memo.URLStyle()->Style, fsUnderline);
    // The cast selects the interface base of the control, whose address may differ from that of
    // the whole object.
    EXPECT_EQ(memo.UndoList()->MasterMemo(), static_cast<IQvMemoUndoHost*>(&memo));
    EXPECT_EQ(memo.MemoLines()->Memo(), static_cast<IQvMemoEditor*>(&memo));
    ASSERT_NE(memo.BkThread(), nullptr);
    EXPECT_TRUE(memo.HaltBkThread()) << "the thread waits until the owner resumes it";
    EXPECT_TRUE(memo.BkState().HaltBkThread.load());
    EXPECT_GT(memo.CellSizeRec().W, 0);
    EXPECT_GT(memo.CellSizeRec().H, 0);
}

TEST(MemoLifecycle, DataFolderIsSharedByEveryEditorAndTheLastCallWins)
{
    std::unique_ptr<TQvCustomMemo> a(TQvCustomMemo::CreateAndSetDataFolder(nullptr, QStringLiteral("/tmp/qv-a")));
    std::unique_ptr<TQvCustomMemo> b(TQvCustomMemo::CreateAndSetDataFolder(nullptr, QStringLiteral("/tmp/qv-b")));
    // Read through the class while both editors are alive: the first one's folder has been
    // replaced as well.
    EXPECT_EQ(TQvCustomMemo::GetMemoDataFolder(), QStringLiteral("/tmp/qv-b"));
}

namespace {
// Handles events for at least ms milliseconds and may overrun by one round. The short sleep leaves
// processor time to the analysis thread; with ms at 0 no event is handled.
void Pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}
}  // namespace

// Run under AddressSanitizer by scripts/sanitize.sh: the thread reads the store while the control goes away.
TEST(MemoLifecycle, DestructionWithARunningAnalysisThreadIsClean)
{
    for (int round = 0; round < 3; ++round) {
        auto memo = std::make_unique<TQvCustomMemo>();
        QStringList lines;
        for (int i = 0; i < 2000; ++i) lines << QStringLiteral("line %1 { /* text */ }").arg(i);
        memo->SetText(lines.join(QStringLiteral("\r\n")));
        memo->SetHasLoaded(true);
        memo->SuspendThread(false);
        memo->SetUpdateFolding(true);
        memo->SetUpdateCodeExplorer(true);
        // Waits of 30, 50 and 70 ms, so that the destruction meets the thread at different points
        // of its work.
        Pump(30 + round * 20);
        ASSERT_NE(memo->BkThread(), nullptr);
        // Without a live thread here, the reset below would not test what the name promises.
        EXPECT_FALSE(memo->BkThread()->Finished());
        memo.reset();
    }
}

TEST(MemoLifecycle, ThreadThatEndedOnItsOwnIsForgottenAndRemade)
{
    TQvCustomMemo memo;
    memo.SuspendThread(false);
    TBackgroundThread* first = memo.BkThread();
    first->Stop();
    QElapsedTimer t;
    // The wait ends after two seconds, so a thread that ignores Stop fails the assertion instead
    // of hanging the run.
    t.start();
    while (!first->Finished() && t.elapsed() < 2000) QThread::msleep(2);
    ASSERT_TRUE(first->Finished());
    Pump(20);   // a termination notice, when the thread posts one
    memo.SuspendThread(false);
    ASSERT_NE(memo.BkThread(), nullptr);
    EXPECT_FALSE(memo.BkThread()->Finished());
}

// A thread that leaves on a halt which is lifted before it has ended: the lift saw it still running, so the
// notice of its end makes the next one.
TEST(MemoLifecycle, ThreadEndingAfterTheHaltWasLiftedIsRemadeByItsNotice)
{
    TQvCustomMemo memo;
    memo.SuspendThread(false);
    TBackgroundThread* first = memo.BkThread();
    ASSERT_NE(first, nullptr);
    first->Stop();
    QElapsedTimer t;
    t.start();
    while (!first->Finished() && t.elapsed() < 2000) QThread::msleep(2);
    ASSERT_TRUE(first->Finished());
    // No SuspendThread call comes between the thread's end and the check, so the new thread must
    // come from events handled here.
    Pump(20);
    ASSERT_NE(memo.BkThread(), nullptr);
    EXPECT_FALSE(memo.BkThread()->Finished());

    // Halted when the notice comes: the lift makes it instead.
    memo.SuspendThread(true);
    TBackgroundThread* second = memo.BkThread();
    second->Stop();
    t.restart();
    while (!second->Finished() && t.elapsed() < 2000) QThread::msleep(2);
    Pump(20);
    // The ended thread is forgotten, but none replaces it while the halt is set.
    EXPECT_EQ(memo.BkThread(), nullptr);
    memo.SuspendThread(false);
    ASSERT_NE(memo.BkThread(), nullptr);
    EXPECT_FALSE(memo.BkThread()->Finished());
}

TEST(MemoLifecycle, SmallQueries)
{
    TQvCustomMemo memo;
    EXPECT_EQ(TQvCustomMemo::CountTextLines(QString()), 1);
    // A CR LF pair is one break, and the break at the end does not open a fourth line.
    EXPECT_EQ(TQvCustomMemo::CountTextLines(QStringLiteral("a\r\nb\nc\r\n")), 3);
    for (QChar c : QStringLiteral(" ()[]{},.:;\"<>=+-/\\?!\u00A4%&*\u00B4`^'\t")) EXPECT_TRUE(memo.IsDelimiterChar(c)) << int(c.unicode());
    EXPECT_FALSE(memo.IsDelimiterChar(QLatin1Char('a')));
    EXPECT_FALSE(memo.IsDelimiterChar(QLatin1Char('_')));
    for (char16_t c : {u'\t', u' ', u'\u00A0', u'\u00B7'}) EXPECT_TRUE(memo.IsSpaceChar(QChar(c)));
    EXPECT_FALSE(memo.IsSpaceChar(QLatin1Char('x')));
}
