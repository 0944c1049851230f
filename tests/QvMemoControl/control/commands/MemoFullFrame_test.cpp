// The full editor control: its construction state, and the command frame seen through probe commands written
// on it the way every command is built (guards, the two macro forms, RevertTo, update batching).
#include "tests/QvMemoControl/control/MemoKeyTestSupport.h"

#include "QvMemoControl/analysis/bkthread.h"

#include <QApplication>
#include <QScrollBar>
#include <QVariant>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <stdexcept>
#include <thread>

namespace MemoFullFrameTest {

// Commands written on the frame as the editor's own commands are; repaints are counted, not scheduled.
class TProbeMemo : public TQvMemo {
public:
    TProbeMemo()
    {
        SetFont(TestFont());
        resize(400, 300);
        SetHasLoaded(true);
    }
    // The base method is not called, so a request just raises the counter. This makes the number
    // of repaints exact, independent of how the event loop would merge them.
    void RequestRepaint(const QRect&) override { ++Repaints; }
    // Changes the text: read-only and hex guards.
    void acnProbeInsert(const QString& text)
    {
        // The guard comes before anything else, so a blocked command neither leaves multi-caret
        // mode nor touches text, undo list or macro.
        if (CommandBlocked(cgHex | cgReadOnly)) return;
        LeaveMultiCaret();
        InsertText(text, false);
        // The step is recorded after the insertion and carries the inserted text, which is what
        // the macro tests compare.
        RecordStep(cmdInsertString, 0, text);
    }
    // Own step only: the inner command's step leaves no record; the work may fail.
    void acnProbeOwn(bool bThrow)
    {
        if (CommandBlocked(cgReadOnly)) return;
        // Recording is switched off while the work runs, then put back, and cmdUpperCase is
        // recorded if the work succeeded. An exception passes through to the caller: the switch is
        // still restored, but no step is added.
        OwnStepOnly(cmdUpperCase, [&] {
            acnProbeInsert(QStringLiteral("ab"));
            // The throw comes after the inner insertion, at a point where that insertion would
            // already have left its step if recording were still on.
            if (bThrow) throw std::runtime_error("work failed");
        });
    }
    // Inner steps only: the inner commands record theirs, the command itself nothing.
    void acnProbeInner()
    {
        // This is the counterpart of OwnStepOnly: recording stays on for the inner commands, so
        // the macro holds two insertions and nothing for the command around them.
        InnerStepsOnly([&] {
            acnProbeInsert(QStringLiteral("c"));
            acnProbeInsert(QStringLiteral("d"));
        });
    }
    // Two steps under the refresh bracket: the first runs with refreshes off.
    void acnProbeTwoSteps(bool& refreshDuringFirst)
    {
        // The bracket turns refreshing off for its lifetime and its destructor restores it, so an
        // early exit cannot leave the control frozen.
        TRefreshBracket bracket(*this);
        refreshDuringFirst = LetRefresh();
        acnProbeInsert(QStringLiteral("1"));
        // LastStep belongs before the final step and not after it, so that the step which
        // completes the command runs with refreshing on again.
        bracket.LastStep();
        acnProbeInsert(QStringLiteral("2"));
    }
    void RunThrowingBracket()
    {
        // No LastStep is reached here. The destructor, run while the exception unwinds the stack,
        // is the one thing that can turn refreshing back on.
        TRefreshBracket bracket(*this);
        throw std::runtime_error("step failed");
    }
    QStringList AllLines() const
    {
        QStringList l;
        for (int i = 0; i < LineCount(); ++i) l << LineText(i);
        return l;
    }
    int Repaints = 0;
};

// Reduces the recorded steps to their command codes, in order, so that a test can compare a whole
// macro with a short vector.
std::vector<int> Codes(const TStepRecorder& r)
{
    std::vector<int> v;
    for (const TRecordedStep& s : r.Steps) v.push_back(s.cmd);
    return v;
}

}  // namespace MemoFullFrameTest

using namespace MemoFullFrameTest;

TEST(MemoFullFrame, AFreshControlHasItsConstructionState)
{
    // The plain control is used and not the probe class, whose constructor would already have
    // changed the font, the size and the loaded flag.
    TQvMemo memo;
    const QFont f = memo.Font();
    // QVariant lets one table hold numbers, strings and switches. The colours and styles are cast
    // to uint or int so that both sides of a row hold the same simple type.
    struct Row { const char* what; QVariant got, want; };
    const Row rows[] = {
        {"width", memo.width(), 350},
        {"height", memo.height(), 250},
        {"font name", f.family(), QStringLiteral("COURIER NEW")},
        {"font pixels", f.pixelSize(), 13},
        {"font style", int(memo.FontStyles()), 0},
        {"font colour", uint(memo.FontColor()), 0u},
        {"background", uint(memo.BkColor()), 0xFFFFFFu},
        {"bookmark colour", uint(memo.BookmarkColor()), 0xFFDCC8u},
        {"changed-line colour", uint(memo.LineChangedColor()), 0x00FFFFu},
        {"changed-saved colour", uint(memo.LineChangedSavedColor()), 0x00FF00u},
        {"MaxBackupFiles", memo.MaxBackupFiles(), 3},
        {"follow tail", memo.MonitorLogFileFollowTail(), true},
        {"Tab expands", memo.TabShouldExpandAbbreviations(), true},
        {"Space expands", memo.SpaceShouldExpandAbbreviations(), false},
        {"CodeExplorerView", memo.CodeExplorerView(), -1},
        {"LocalRemoteID", memo.LocalRemoteID(), 0},
        {"ClipStartLine", memo.ClipStartLine(), -1},
        {"ClipEndLine", memo.ClipEndLine(), -1},
        {"ClipTabIndex", memo.ClipTabIndex(), -1},
        {"ClipTabs", memo.ClipTabs(), 0},
        {"AddToMRU", memo.AddToMRU(), true},
        {"ShowLineChanges", memo.ShowLineChanges(), true},
        {"NumEveryLine", memo.NumEveryLine(), false},
        {"DelErase", memo.DelErase(), true},
        {"CaseSensitive", memo.CaseSensitive(), false},
        {"ReadOnly", memo.ReadOnly(), false},
        {"HomeEnd ignore soft breaks", memo.HomeEndKeysIgnoreSoftBreaks(), false},
        {"capture start flag", memo.InitClipboardCapture(), false},
        {"annotation bar repaint", memo.UpdateAnnotationBar(), false},
        {"close nested folds", memo.AllwaysCloseNestedNodes(), false},
        {"tab counters", memo.TabCharsReplaced() + memo.TabCharsChangedLines(), 0},
    };
    for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
    EXPECT_TRUE(memo.CEList1().Count() == 0 && memo.CEList2().Count() == 0 && memo.CEFavoriteList().isEmpty());
    // The timer exists from the start but must be idle. It is single-shot with 100 ms, so a start
    // fires once and has to be renewed for another round.
    ASSERT_NE(memo.ClipboardCaptureTimer(), nullptr);
    EXPECT_FALSE(memo.ClipboardCaptureTimer()->isActive());
    EXPECT_EQ(memo.ClipboardCaptureTimer()->interval(), 100);
    EXPECT_TRUE(memo.ClipboardCaptureTimer()->isSingleShot());
    ASSERT_NE(memo.AbbreviationHint(), nullptr);
    EXPECT_FALSE(memo.AbbreviationHint()->IsShowing());
    // As a child of the control, the balloon is deleted by Qt together with it.
    EXPECT_EQ(memo.AbbreviationHint()->parent(), &memo) << "owned by the control";
}

TEST(MemoFullFrame, ItsOwnHandlersMoveTheCaretAndRepaint)
{
    TProbeMemo memo;
    memo.SetText(QStringLiteral("a\r\nb\r\nc"));
    // The test assigns no handler itself, so a callable one here must have been installed by the
    // control's own construction.
    ASSERT_TRUE(bool(memo.OnGutterClick));
    // The handler is called directly with a line number counted from 0, so 2 puts the caret on the
    // last of the three lines.
    memo.OnGutterClick(&memo, 2);
    EXPECT_EQ(memo.CurY(), 2);
    // Setting the text and moving the caret may already have asked for repaints. Clearing the
    // counter leaves just those caused by OnChange.
    memo.Repaints = 0;
    ASSERT_TRUE(bool(memo.OnChange));
    memo.OnChange(&memo);
    EXPECT_GT(memo.Repaints, 0);
}

TEST(MemoFullFrame, TheAbbreviationBalloonShowsWithoutTakingTheFocus)
{
    TProbeMemo memo;
    memo.show();
    memo.setFocus();
    TQvHintBalloon* b = memo.AbbreviationHint();
    // The balloon takes the abbreviation, its expansion and a position in screen coordinates,
    // hence mapToGlobal. Text() gives back the expansion, not the abbreviation.
    b->ShowHint(QStringLiteral("for"), QStringLiteral("for (;;) {}"), memo.mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(b->IsShowing());
    EXPECT_EQ(b->Text(), QStringLiteral("for (;;) {}"));
    // The attribute keeps showing the window from activating it, and the window flag refuses the
    // focus later on. Both matter because the user goes on typing in the editor while the balloon
    // is up.
    EXPECT_TRUE(b->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(b->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_NE(QApplication::focusWidget(), b);
    b->HideHint();
    EXPECT_FALSE(b->IsShowing());
}

// A guarded command changes nothing and records nothing, in log-file mode too.
TEST(MemoFullFrame, AGuardedCommandOnAReadOnlyControlLeavesEverything)
{
    for (const bool logFile : {false, true}) {
        TProbeMemo memo;
        TStepRecorder rec;
        memo.SetMacroHolder(&rec);
        // The text is set before the control becomes read-only, so the later comparison has known
        // content to work with.
        memo.SetText(QStringLiteral("abc"));
        if (logFile) {
            memo.Lines()->SetMonitorLogFile(true);
            memo.SetReadOnly(false);   // log-file mode keeps it read-only
        } else {
            memo.SetReadOnly(true);
        }
        ASSERT_TRUE(memo.ReadOnly()) << logFile;
        // Recording is on, so an empty recorder proves that the guards stopped the steps and not
        // that nobody was recording.
        memo.SetRecordMacro(true);
        // The count is taken after the setup and compared later, so it does not matter whether
        // setting the text left an entry.
        const int undoCount = memo.UndoList()->Count();
        memo.acnProbeInsert(QStringLiteral("X"));
        // The outer guard is needed in addition to the inner one: without it the insertion would
        // be blocked, yet the upper-case step would still be recorded for work that never
        // happened.
        memo.acnProbeOwn(false);
        EXPECT_EQ(memo.AllLines(), QStringList{QStringLiteral("abc")}) << logFile;
        EXPECT_EQ(memo.UndoList()->Count(), undoCount) << logFile;
        EXPECT_TRUE(rec.Steps.empty()) << logFile;
    }
}

TEST(MemoFullFrame, TheTwoMacroForms)
{
    TProbeMemo memo;
    TStepRecorder rec;
    memo.SetMacroHolder(&rec);
    // The text is cleared before recording starts, so the recorder sees nothing but the probe
    // commands.
    memo.SetText(QString());
    memo.SetRecordMacro(true);

    memo.acnProbeOwn(false);
    EXPECT_EQ(Codes(rec), std::vector<int>{cmdUpperCase}) << "exactly its own step, not the inner insert";
    EXPECT_EQ(memo.AllLines(), QStringList{QStringLiteral("ab")});
    EXPECT_TRUE(memo.RecordMacro());

    rec.Steps.clear();
    EXPECT_THROW(memo.acnProbeOwn(true), std::runtime_error);
    EXPECT_TRUE(rec.Steps.empty()) << "the inner step left no record and the failed work none of its own";
    EXPECT_TRUE(memo.RecordMacro()) << "restored when the exception passed";
    // An ordinary command after the failure shows that the restored switch really records and does
    // not just read as on.
    memo.acnProbeInsert(QStringLiteral("z"));
    EXPECT_EQ(Codes(rec), std::vector<int>{cmdInsertString}) << "recording goes on after the failure";

    rec.Steps.clear();
    memo.acnProbeInner();
    // The size is a fatal check because the two lines after it index into the vector.
    ASSERT_EQ(rec.Steps.size(), 2u) << "the inner steps record theirs, the command nothing";
    EXPECT_EQ(rec.Steps[0], (TRecordedStep{cmdInsertString, 0, QStringLiteral("c")}));
    EXPECT_EQ(rec.Steps[1], (TRecordedStep{cmdInsertString, 0, QStringLiteral("d")}));

    // Not recording: the own-step form records nothing and leaves the switch off.
    rec.Steps.clear();
    memo.SetRecordMacro(false);
    memo.acnProbeOwn(false);
    EXPECT_TRUE(rec.Steps.empty());
    EXPECT_FALSE(memo.RecordMacro());
}

TEST(MemoFullFrame, TheRefreshBracketHoldsRefreshesUntilTheLastStep)
{
    TProbeMemo memo;
    memo.SetText(QString());
    // It starts as true, so the expected false can only come from the probe reading the switch
    // during its first step.
    bool during = true;
    memo.acnProbeTwoSteps(during);
    EXPECT_FALSE(during);
    EXPECT_TRUE(memo.LetRefresh());
    EXPECT_EQ(memo.AllLines(), QStringList{QStringLiteral("12")});
    // Restored also when a step throws.
    EXPECT_THROW(memo.RunThrowingBracket(), std::runtime_error);
    EXPECT_TRUE(memo.LetRefresh());
}

TEST(MemoFullFrame, RevertToWalksTheUndoListToAStep)
{
    TProbeMemo memo;
    memo.SetText(QString());
    // Four insertions give four undo steps. Position 0 is the newest state, and the position grows
    // by one with each step undone.
    for (const char* s : {"a", "b", "c", "d"}) memo.acnProbeInsert(QString::fromLatin1(s));
    ASSERT_EQ(memo.AllLines(), QStringList{QStringLiteral("abcd")});
    TQvUndoList* u = memo.UndoList();
    ASSERT_EQ(u->Pos(), 0);

    memo.RevertTo(u->Pos());
    EXPECT_EQ(memo.AllLines(), QStringList{QStringLiteral("abcd")}) << "the current position does nothing";
    // From position 0 to 2 the walk undoes "d" and then "c", which leaves "ab". The same call with
    // a lower number walks the other way by redoing.
    memo.RevertTo(2);
    EXPECT_EQ(memo.AllLines(), QStringList{QStringLiteral("ab")}) << "two steps back undoes exactly two";
    EXPECT_EQ(u->Pos(), 2);
    memo.RevertTo(0);
    EXPECT_EQ(memo.AllLines(), QStringList{QStringLiteral("abcd")}) << "forward again redoes them";
    // The walk holds back painting while the steps run, so it has to be released by the time
    // RevertTo returns.
    EXPECT_TRUE(memo.updatesEnabled()) << "painting released";
    // A target beyond the list is allowed. The walk stops when nothing is left to undo, here at
    // the empty text, and does not loop on towards 99.
    memo.RevertTo(99);
    EXPECT_EQ(memo.AllLines(), QStringList{QString()}) << "past the oldest step the walk ends";
}

TEST(MemoFullFrame, TenThousandEditsInOneUpdateBracketRepaintOnce)
{
    TProbeMemo memo;
    memo.SetText(QStringLiteral("start"));
    memo.show();
    // The counter is cleared after the bracket opens, so repaints from showing the control are not
    // charged to the edits.
    memo.BeginUpdate();
    memo.Repaints = 0;
    for (int i = 0; i < 10000; ++i) {
        memo.SetTextCursor(i % 5, 0, true);
        memo.InsertText(i % 100 == 99 ? QStringLiteral("\r\n") : QStringLiteral("x"), false);
    }
    EXPECT_EQ(memo.Repaints, 0) << "nothing is repainted inside the bracket";
    memo.EndUpdate();
    EXPECT_EQ(memo.Repaints, 1);
    // One turn in a hundred inserts a line break, so 10000 turns add 100 breaks to the single
    // starting line.
    EXPECT_EQ(memo.LineCount(), 101);
    EXPECT_TRUE(memo.LetRefresh());
    EXPECT_FALSE(memo.NoUpdate());
}

TEST(MemoFullFrame, ClearingTheHistoryLeavesNoUndoNoMarksAndModified)
{
    TProbeMemo memo;
    memo.SetText(QStringLiteral("a\r\nb"));
    memo.SetTextCursor(0, 1, true);
    memo.acnProbeInsert(QStringLiteral("x"));
    ASSERT_TRUE(memo.IsLineChanged(1));
    memo.ClearUndoRedoAndLineHistory();
    EXPECT_EQ(memo.UndoList()->Count(), 0);
    EXPECT_FALSE(memo.IsLineChanged(1));
    EXPECT_EQ(memo.GetLineAttributes(1)->ChangeHistory, 0);
    // Dropping the history does not make the text a saved one, so the modified flag must remain
    // set although nothing can be undone.
    EXPECT_TRUE(memo.Modified());
}

TEST(MemoFullFrame, OrderSelectionPutsTheStartFirstAndTheCaretAtTheEnd)
{
    TProbeMemo memo;
    memo.SetText(QStringLiteral("hello\r\nworld"));
    memo.SetSelectionFields(3, 1, 1, 0);
    memo.OrderSelection();
    // The rectangle is just a holder for two points, so that start and end are compared in one
    // check.
    EXPECT_EQ(QRect(QPoint(memo.SelStartX(), memo.SelStartY()), QPoint(memo.SelEndX(), memo.SelEndY())),
              QRect(QPoint(1, 0), QPoint(3, 1)));
    EXPECT_EQ(QPoint(memo.CurX(), memo.CurY()), QPoint(3, 1));
}

// A worker's caret move runs on the user-interface thread while the worker waits; once the analysis thread
// stops, the hand-over returns without running.
TEST(MemoFullFrame, SynchronizeRunsThroughTheAnalysisThreadsHandOver)
{
    TProbeMemo memo;
    memo.SetText(QStringLiteral("zero\r\none\r\ntwo\r\nthree"));
    memo.SuspendThread(false);
    // The hand-over works only while the analysis thread is running, and that thread starts
    // asynchronously, so the test waits up to 5 seconds for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo.BkThread() && memo.BkThread()->Running(); }, 5000));
    // Both flags are shared between threads, so they are atomic.
    std::atomic<bool> done{false};
    std::atomic<bool> ranOnUi{false};
    QThread* ui = QThread::currentThread();
    std::thread worker([&] {
        memo.QueueThreadCaretMove(2, 3);
        // The call blocks the worker until the function has run on the user-interface thread. That
        // makes setting done afterwards proof that the hand-over completed.
        memo.Synchronize([&] { ranOnUi = QThread::currentThread() == ui; });
        done = true;
    });
    // Waiting must process events, because the worker is itself waiting for this thread to run its
    // function. A join at this point would leave the two waiting for each other.
    const bool finished = QTest::qWaitFor([&] { return done.load(); }, 5000);
    // The join comes before the fatal check: leaving the test with a thread still joinable would
    // end the whole program.
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(ranOnUi.load());
    EXPECT_EQ(QPoint(memo.CurX(), memo.CurY()), QPoint(2, 3));
    EXPECT_EQ(memo.SelLength(), 0);
    EXPECT_FALSE(memo.FindScroll()) << "the find-scroll flag is cleared again";

    // With the thread stopped, a function handed over is dropped and not run late, and the caller
    // does not hang.
    memo.StopBackgroundThread(true);
    bool ran = false;
    memo.Synchronize([&] { ran = true; });
    EXPECT_FALSE(ran);
}

TEST(MemoFullFrame, TheCursorLineBarFollowsTheCaret)
{
    TProbeMemo memo;
    memo.SetText(QStringLiteral("abcdef"));
    memo.show();
    memo.MakeCaret();
    memo.SetShowCursorLine(true);
    memo.SetTextCursor(3, 0, true);
    QWidget* bar = memo.CursorLineBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->width(), 1);
    // The bar stands one pixel to the right of the caret's left edge, so its position is compared
    // with the caret rectangle and not with a column width that depends on the font.
    EXPECT_EQ(bar->x(), memo.CaretRect().x() + 1);
    EXPECT_EQ(bar->y(), 1) << "no ruler";
    // QRect's bottom is the last row inside the rectangle. With a height of 300 the bar ends at
    // row 297 and rows 298 and 299 stay free.
    EXPECT_EQ(bar->geometry().bottom(), memo.height() - 3) << "two pixels above the bottom edge";
    const int x3 = bar->x();
    memo.SetTextCursor(5, 0, true);
    EXPECT_GT(bar->x(), x3);
    memo.SetShowRuler(true);
    memo.SetTextCursor(4, 0, true);
    // With a ruler the bar starts one pixel below it. The check follows another caret move, after
    // which the bar must have its new top.
    EXPECT_EQ(bar->y(), memo.RulerHeight() + 1);
    memo.SetShowCursorLine(false);
    EXPECT_FALSE(bar->isVisible());
}

TEST(MemoFullFrame, TheAnnotationStripFollowsTheBarsGeometry)
{
    TProbeMemo memo;
    QWidget bar;
    // The size fixes the numbers of the expected strip: x runs from 0 to 19 and y from 0 to 419.
    bar.resize(20, 420);
    memo.SetAnnotationPanel(&bar);
    QStringList lines;
    for (int i = 0; i < 100; ++i) lines << QString::number(i);
    memo.SetText(lines.join(QStringLiteral("\r\n")));
    // The expected rows come from whole-number division: 418 * 10 / 100 is 41, and 418 * 21 / 100
    // is 87.
    memo.VertScrollBar()->hide();
    // Bar client 0..419, the document over 1..419 (height 418), n = 100: lines 10..20 give 1 + 41 down to the
    // change strokes of line 20, which reach 2 pixels past the start of line 21 (1 + 87 + 2).
    EXPECT_EQ(memo.AnnotationStrip(10, 20), QRect(QPoint(0, 42), QPoint(19, 90)));
    // Without a bar the strip is a null rectangle. This also detaches the local bar widget, which
    // is destroyed before the control because it was declared after it.
    memo.SetAnnotationPanel(nullptr);
    EXPECT_TRUE(memo.AnnotationStrip(10, 20).isNull());
}
