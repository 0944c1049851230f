// Scheduling loop of the background analysis thread: start delay, thresholds and order of the jobs, quiet states,
// stopping and the hand-overs' liveness checks.
#include "tests/support/BkTestHost.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <mutex>
#include <vector>

namespace {

// One job start: the virtual time in milliseconds and the job's row number in the scheduler's
// table.
struct TJob {
    long long at;
    int row;
    bool operator==(const TJob&) const = default;
};

// What a run leaves behind: the job starts in order, and for each wait the virtual time at which
// it began with its length in milliseconds.
struct TRun {
    std::vector<TJob> jobs;
    std::vector<std::pair<long long, int>> waits;
};

// Runs the host's thread on a virtual clock until `until` ms; `at` runs on the worker before every wait.
TRun RunVirtual(TBkTestHost& h, long long until, const std::function<void(long long)>& at = {},
                const std::function<void(int)>& onJob = {}) {
    auto clock = std::make_shared<TBkVirtualClock>();
    TRun r;
    h.DestroyThread();
    h.Thread = std::make_unique<TBackgroundThread>(&h, clock);
    TBackgroundThread* t = h.Thread.get();
    // Runs on the worker, which is the sole writer of r until the thread has finished, so r needs
    // no lock. Stop is requested from within a wait, so a run ends at the first wait at or after
    // `until`.
    clock->OnWait = [&, t](long long now, int ms) {
        r.waits.push_back({now, ms});
        if (at) at(now);
        if (now >= until) t->Stop();
    };
    t->OnJobStarted = [&, c = clock.get()](int row) {
        r.jobs.push_back({c->Now.load(), row});
        if (onJob) onJob(row);
    };
    t->Start();
    // Pumping events while waiting is essential: a job may block in a hand-over that this thread
    // has to serve, and the worker would not get to its end otherwise.
    EXPECT_TRUE(PumpUntil([t] { return t->Finished(); }));
    // Both hooks refer to locals of this function, so the thread must be gone before it returns.
    h.DestroyThread();
    return r;
}

// Virtual time of a pass when nothing lengthens the waits: the 500 ms start delay plus 20 ms per
// pass, so pass 12 falls at 740 ms.
long long PassTime(int pass) { return 500 + 20LL * pass; }

// Start time of the row's first run, or -1 if it did not run, which matches no pass time.
int FirstAt(const TRun& r, int row) {
    for (const TJob& j : r.jobs)
        if (j.row == row) return int(j.at);
    return -1;
}

const QStringList kXml = {QStringLiteral("<a>"), QStringLiteral("  <b/>"), QStringLiteral("</a>")};

}  // namespace

// Pass 12 is at 740 ms and pass 13 at 760 ms. Two jobs due together therefore show up as two
// starts 20 ms apart, because a pass starts at most one job.
TEST(BkThreadSchedule, QuietForHalfASecondThenTagsAndFoldHighlightOnTheTwelfthPass) {
    TBkTestHost h(kXml);
    h.State.XML = true;
    h.State.UpdateCodeExplorerTags = true;
    const TRun r = RunVirtual(h, 1000);
    ASSERT_FALSE(r.waits.empty());
    EXPECT_EQ(r.waits[0], std::make_pair(0LL, 500));
    ASSERT_GE(r.jobs.size(), 2u);
    // Both are due on pass 12; the tag list comes first in the table, the fold highlight one pass later.
    EXPECT_EQ(r.jobs[0], (TJob{PassTime(12), 6}));
    EXPECT_EQ(r.jobs[1], (TJob{PassTime(13), 8}));
    EXPECT_EQ(h.TagHandOvers, 1);
    EXPECT_FALSE(h.State.UpdateCodeExplorerTags);
}

// Each case gets its own host and sets just the state its job depends on. Other jobs, such as the
// fold highlight, may start in the same run; FirstAt looks at the one row and ignores them.
TEST(BkThreadSchedule, EachJobIsFirstDueAfterItsThreshold) {
    struct TCase {
        const char* name;
        std::function<void(TBkEditorState&)> setup;
        int row;
        int pass;
    };
    const std::vector<TCase> cases = {
        {"fold highlight", [](TBkEditorState&) {}, 8, 12},
        {"fold scan", [](TBkEditorState& s) { s.UpdateFolding = true; }, 2, 32},
        {"code explorer", [](TBkEditorState&) {}, 3, 62},
        {"spelling", [](TBkEditorState&) {}, 4, 52},
        {"to-do", [](TBkEditorState&) {}, 5, 57},
        {"tag highlight", [](TBkEditorState& s) { s.UpdateCheckTagsToHighlight = true; }, 7, 22},
        {"braces", [](TBkEditorState& s) { s.HighlightBraces = true; s.HighlightBracesWhenInside = true; }, 9, 32},
        {"word in method", [](TBkEditorState& s) { s.HighlightWordInsideMethod = true; }, 10, 22},
        {"invalidate", [](TBkEditorState& s) { s.UpdateInvalidate = true; }, 11, 22},
        {"document map", [](TBkEditorState& s) { s.UpdateDocumentMap = true; }, 13, 22},
        {"annotation bar", [](TBkEditorState& s) { s.UpdateAnnotationBar = true; }, 14, 22},
    };
    for (const TCase& c : cases) {
        TBkTestHost h(kXml);
        c.setup(h.State);
        // Pass 70 lies past the highest threshold in the table, 62, so a job that comes late is
        // still caught and reported with its real time instead of -1.
        const TRun r = RunVirtual(h, PassTime(70));
        EXPECT_EQ(FirstAt(r, c.row), PassTime(c.pass)) << c.name;
    }
}

TEST(BkThreadSchedule, JobsDueTogetherRunOnePerPassInTableOrder) {
    TBkTestHost h(kXml);
    h.State.UpdateCheckTagsToHighlight = true;
    h.State.HighlightWordInsideMethod = true;
    h.State.UpdateInvalidate = true;
    const TRun r = RunVirtual(h, PassTime(26));
    // Rows 7, 10 and 11 all fall due on pass 22 (940 ms) and are spread over 940, 960 and 980 ms.
    // Comparing the whole list also shows that row 8 does not start again by the end of the run.
    const std::vector<TJob> expected = {{PassTime(12), 8}, {PassTime(22), 7}, {PassTime(23), 10}, {PassTime(24), 11}};
    EXPECT_EQ(r.jobs, expected);
}

TEST(BkThreadSchedule, HeldKeyBlocksEveryJobWhileCodeAndSpellCountersKeepCounting) {
    TBkTestHost h(kXml);
    h.State.KeyIsDown = true;
    h.State.UpdateInvalidate = true;
    constexpr long long release = 7000;
    // The key is released from the worker's own wait hook, so the change takes effect at a known
    // virtual time rather than depending on how the two threads interleave.
    const TRun r = RunVirtual(h, release + 200, [&](long long now) {
        if (now >= release) h.State.KeyIsDown = false;
    });
    // The wait at time 0 is the start delay of 500 ms and is left out. From 500 to 7000 ms the
    // waits of 100 ms make the 65 ticks that the counters gather, above the thresholds of 62 and
    // 52.
    for (const auto& [at, ms] : r.waits)
        if (at > 0 && at < release) {
            EXPECT_EQ(ms, 100) << "wait at " << at;
        }
    ASSERT_GE(r.jobs.size(), 2u);
    EXPECT_GE(r.jobs[0].at, release);
    // 65 quiet ticks: the code-explorer and spelling jobs are due at once, one per pass.
    EXPECT_EQ(r.jobs[0].row, 3);
    EXPECT_EQ(r.jobs[1].row, 4);
    EXPECT_EQ(r.jobs[1].at, r.jobs[0].at + 20);
}

TEST(BkThreadSchedule, InactiveTabRunsNothingThenCatchesUpInTableOrder) {
    TBkTestHost h(kXml);
    h.State.MemoActive = false;
    h.State.XML = true;
    h.State.UpdateCodeExplorerTags = true;
    // Long enough for the counters to pass every threshold while inactive: a cycle of 20 and 500
    // ms takes 520 ms, so about 75 cycles fit between 500 and 40000 ms, against a highest
    // threshold of 62.
    constexpr long long activate = 40000;
    const TRun r = RunVirtual(h, activate + 200, [&](long long now) {
        if (now >= activate) h.State.MemoActive = true;
    });
    ASSERT_GE(r.jobs.size(), 5u);
    EXPECT_GE(r.jobs[0].at, activate);
    std::vector<int> rows;
    for (size_t i = 0; i < 5; ++i) rows.push_back(r.jobs[i].row);
    // The order is that of the table, not of the thresholds: row 3 has the highest threshold, 62,
    // and still goes first, while row 8 with 12 goes last.
    EXPECT_EQ(rows, (std::vector<int>{3, 4, 5, 6, 8}));
    // The inactive passes wait 20 ms and then 500 ms.
    EXPECT_EQ(r.waits[2].second, 500);
}

TEST(BkThreadSchedule, JsonTagLimitRisesFrom80To82AndALaterFullRescanKeepsIt) {
    TBkTestHost h({QStringLiteral("{"), QStringLiteral("  \"a\": 1"), QStringLiteral("}")});
    h.State.IsJSON = true;
    h.State.UpdateSyntax = true;
    h.State.UpdateFolding = true;
    int afterFirst = 0, afterPeriodic = 0;
    TBackgroundThread* t = nullptr;
    const TRun r = RunVirtual(h, 6000, [&](long long now) {
        // The thread is created inside RunVirtual, so its pointer can be fetched no earlier than
        // in the hook.
        t = h.Thread.get();
        // The exact comparisons work because passes are 20 ms apart: pass 5 is at 600 ms and pass
        // 225 at 5000 ms. If a wait of another length shifted the grid, the hook would miss these
        // moments and the limits would stay 0.
        if (now == PassTime(5)) {
            afterFirst = t->TagCounterMax;
            h.State.UpdateCodeExplorerTags = true;
        }
        if (now == 5000) {
            afterPeriodic = t->TagCounterMax;
            h.State.UpdateSyntax = true;
            h.State.UpdateFolding = true;
        }
    });
    EXPECT_EQ(FirstAt(r, 1), PassTime(1));
    EXPECT_EQ(afterFirst, 80);
    EXPECT_EQ(afterPeriodic, 82);
    EXPECT_EQ(std::count_if(r.jobs.begin(), r.jobs.end(), [](const TJob& j) { return j.row == 1; }), 2);
    // One list from the first full rescan, one from the periodic rebuild, none from the second rescan.
    EXPECT_EQ(h.TagHandOvers, 2);
    EXPECT_EQ(h.Tags, (QStringList{QStringLiteral("{}"), QStringLiteral("\t\"a\": 1")}));
}

TEST(BkThreadSchedule, HaltWhileTagRebuildIsDueEndsTheThreadAndReportsIt) {
    TBkTestHost h(kXml);
    h.State.XML = true;
    h.State.UpdateCodeExplorerTags = true;
    // The time limit is practically out of reach, so the run can end only if the thread quits by
    // itself. The halt is raised as row 6 starts, before its tag list is handed over, hence one
    // job and no hand-over.
    const TRun r = RunVirtual(h, 1LL << 40, {}, [&](int row) {
        if (row == 6) h.State.HaltBkThread = true;
    });
    ASSERT_EQ(r.jobs.size(), 1u);
    EXPECT_EQ(h.TagHandOvers, 0);
}

// A pause (the editor losing the focus) at any point of the first fold scan: once the analysis runs again the
// folds are made and the code explorer hears of them; neither is lost with the pause.
TEST(BkThreadSchedule, APauseInTheFirstFoldScanLeavesTheFoldsAndTheExplorerUpdateDue) {
    // Raises the halt at a chosen point inside the worker's own calls, which places the pause
    // exactly where a timed halt from outside could not.
    struct THaltingHost : TBkTestHost {
        using TBkTestHost::TBkTestHost;
        const char* HaltAt = "";
        int Nth = 1;
        void Reached(const char* Point) {
            // Nth is counted down only when the point matches, so it numbers the visits to that
            // point. It passes zero once, so the halt is not raised again after the hook below
            // lifts it.
            if (qstrcmp(Point, HaltAt) == 0 && --Nth == 0) State.HaltBkThread = true;
        }
        void SetUpdateFolding(bool v) override {
            // The base call comes first, so the halt falls after the request is already cleared,
            // the moment at which a pause could lose the work.
            TBkTestHost::SetUpdateFolding(v);
            if (!v) Reached("request cleared");
        }
        std::shared_ptr<const TBkSyntax> GetSyntaxAtLineFromThread(int i, const TStyle& st) override {
            if (i == 1) Reached("fold scan");
            return TBkTestHost::GetSyntaxAtLineFromThread(i, st);
        }
    };
    struct TCase {
        const char* name;
        const char* point;
        int nth;
    };
    const std::vector<TCase> cases = {
        {"between the rescan and the fold scan", "request cleared", 1},
        {"inside the fold scan", "fold scan", 1},
        {"before the marks are handed over", "request cleared", 2},
    };
    constexpr long long resume = 3000;
    for (const TCase& c : cases) {
        THaltingHost h({QStringLiteral("function f() {"), QStringLiteral("  x;"), QStringLiteral("}"), QStringLiteral("y;")});
        auto syntax = TBkTestHost::CppSyntax();
        syntax->Nodes = {TBkFoldNode{QStringLiteral("function"), QStringLiteral("{"), QStringLiteral("}"),
                                     QStringLiteral("Function"), ceFunction, nltNestedRegion}};
        h.Syntax = syntax;
        h.HaltAt = c.point;
        h.Nth = c.nth;
        h.State.HasStyles = true;
        h.State.HasOnCodeExplorerUpdate = true;
        h.State.UpdateSyntax = true;
        h.State.UpdateFolding = true;
        std::atomic<bool> pausedInTime{false};
        // Virtual time, slowed so that the hand-overs are served as it goes: a stopped thread's arrive to nothing.
        auto clock = std::make_shared<TBkVirtualClock>();
        clock->OnWait = [&](long long now, int) {
            // This hook runs on the worker, so the thread has to keep waiting through the pause
            // for the halt to be lifted at all. pausedInTime records that the halt really
            // happened; without it a case that missed its point would pass unnoticed.
            if (now >= resume && h.State.HaltBkThread) {
                pausedInTime = true;
                h.State.HaltBkThread = false;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        };
        h.StartThread(clock);
        const auto updated = [&] {
            // The last explorer update must come after the last fold marks, since an update sent
            // earlier would describe the old folds. With neither call recorded both indexes are -1
            // and the condition stays false.
            const qsizetype marks = h.Calls.lastIndexOf(QStringLiteral("UpdateFoldData"));
            return marks >= 0 && h.Calls.lastIndexOf(QStringLiteral("CodeExplorerUpdate(1)")) > marks;
        };
        EXPECT_TRUE(PumpUntil(updated)) << c.name << ": "
                                        << h.Calls.filter(QRegularExpression(QStringLiteral("Fold|Explorer"))).join(u',').toStdString();
        h.DestroyThread();
        EXPECT_TRUE(pausedInTime) << c.name;
        // Four rows: the header on the function line, nothing on its body, the end on the closing
        // brace, nothing on y;.
        EXPECT_EQ(h.FoldMarks(), QStringLiteral("H - E -")) << c.name;
        EXPECT_FALSE(h.State.UpdateFolding) << c.name;
    }
}

TEST(BkThreadSchedule, EndingOnItsOwnPostsTheTerminateNoticeOnce) {
    TBkTestHost h(kXml);
    auto clock = std::make_shared<TBkVirtualClock>();
    // The host drops the thread when the notice arrives, so the null pointer checked below shows
    // that the notice was delivered and acted on.
    h.DestroyThreadOnTerminate = true;
    h.Thread = std::make_unique<TBackgroundThread>(&h, clock);
    clock->OnWait = [&](long long now, int) {
        if (now >= 1000) h.State.Closing = true;
    };
    h.Thread->Start();
    EXPECT_TRUE(PumpUntil([&] { return h.Terminations == 1; }));
    EXPECT_EQ(h.Thread, nullptr);
}

TEST(BkThreadSchedule, StopCutsTheStartWaitShort) {
    TBkTestHost h(kXml);
    h.StartThread();
    QElapsedTimer timer;
    timer.start();
    // The start delay is 500 ms of real time, so a join in under 400 ms is possible only if the
    // stop wakes the wait.
    h.Thread->StopAndJoin();
    EXPECT_LT(timer.elapsed(), 400);
    EXPECT_TRUE(h.Thread->Finished());
    // Delivers whatever was posted; without this a wrongly sent notice would stay in the queue and
    // the count would be 0 regardless.
    PumpEvents();
    EXPECT_EQ(h.Terminations, 0) << "the owner stopped it: no notice";
}

TEST(BkThreadSchedule, RealClockRunsNothingInTheFirstHalfSecond) {
    TBkTestHost h(kXml);
    h.State.UpdateCheckTagsToHighlight = true;
    std::atomic<long long> firstJob{-1};
    QElapsedTimer timer;
    h.Thread = std::make_unique<TBackgroundThread>(&h);
    h.Thread->OnJobStarted = [&](int) {
        // A failed exchange overwrites e, so it is set afresh for each job; this way firstJob
        // keeps the time of the first one.
        long long e = -1;
        firstJob.compare_exchange_strong(e, timer.elapsed());
    };
    timer.start();
    h.Thread->Start();
    EXPECT_TRUE(PumpUntil([&] { return firstJob >= 0; }, 5000));
    EXPECT_GE(firstJob.load(), 500);
}

TEST(BkThreadHandOver, BlockingHandOverIsCutShortByStop) {
    TBkTestHost h(kXml);
    h.State.XML = true;
    h.State.UpdateCodeExplorerTags = true;
    auto clock = std::make_shared<TBkVirtualClock>();
    std::atomic<bool> inTags{false};
    h.Thread = std::make_unique<TBackgroundThread>(&h, clock);
    h.Thread->OnJobStarted = [&](int row) {
        if (row == 6) inTags = true;
    };
    h.Thread->Start();
    // The user-interface thread does not serve events here, so the worker waits inside the tag hand-over.
    while (!inTags) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // OnJobStarted fires before the scan, so the worker gets a moment to move on into the
    // hand-over itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The join returns only if the stop releases the blocked worker, as no events are served here.
    // The pump afterwards delivers the request left in the queue.
    h.Thread->StopAndJoin();
    PumpEvents();
    EXPECT_EQ(h.TagHandOvers, 0) << "a hand-over arriving after the stop does nothing";
}

TEST(BkThreadHandOver, QueuedCallsCheckTheEditorOnArrival) {
    struct TCase {
        const char* name;
        std::function<void(TBkTestHost&)> after;
        bool runs;
    };
    const std::vector<TCase> cases = {
        {"live", [](TBkTestHost&) {}, true},
        {"halted", [](TBkTestHost& h) { h.State.HaltBkThread = true; }, false},
        {"closing", [](TBkTestHost& h) { h.State.Closing = true; }, false},
        {"stopped", [](TBkTestHost& h) { h.Thread->Stop(); }, false},
        {"thread gone", [](TBkTestHost& h) { h.DestroyThread(); }, false},
    };
    // The thread is not started: the call is queued from the test itself, so `after` is certain to
    // act between queuing and arrival. The queued call shows up in the host's log as
    // UpdateTodoList(1).
    for (const TCase& c : cases) {
        TBkTestHost h(kXml);
        h.Thread = std::make_unique<TBackgroundThread>(&h);
        h.Thread->UpdateBookmarkList();   // queued, not yet run
        c.after(h);
        PumpEvents();
        EXPECT_EQ(h.Calls.contains(QStringLiteral("UpdateTodoList(1)")), c.runs) << c.name;
    }
}

// The fold marks and the code explorer's update that arrive while the editor pauses are dropped, and asked for
// again so that the analysis sends them once it runs; a closing editor asks for nothing.
TEST(BkThreadHandOver, MarksAndExplorerUpdateDroppedByAPauseAreAskedForAgain) {
    for (const bool closing : {false, true}) {
        TBkTestHost h({QStringLiteral("class A {"), QStringLiteral("}"), QStringLiteral("x;")});
        h.State.HasStyles = true;
        h.State.HasOnCodeExplorerUpdate = true;
        h.Thread = std::make_unique<TBackgroundThread>(&h);
        TBkThreadTestAccess::ScanFoldNodes(*h.Thread, true);
        TBkThreadTestAccess::CodeExplorerUpdate(*h.Thread, true);
        // The scan has cleared the request by now, so finding it set after the pump means the
        // dropped arrival set it again.
        ASSERT_FALSE(h.State.UpdateFolding);
        h.State.HaltBkThread = true;
        // With closing set the editor is both halted and closing, and closing wins: the arrivals
        // are dropped and no request is raised.
        h.State.Closing = closing;
        PumpEvents();
        EXPECT_TRUE(h.Calls.isEmpty()) << h.Calls.join(u',').toStdString();
        EXPECT_EQ(h.State.UpdateFolding.load(), !closing) << "closing " << closing;
        EXPECT_EQ(h.State.UpdateCodeExplorer.load(), !closing) << "closing " << closing;
    }
}

TEST(BkThreadHandOver, NothingIsPostedWhileHaltedAndClosingStopsTheThread) {
    TBkTestHost h(kXml);
    h.Thread = std::make_unique<TBackgroundThread>(&h);
    h.State.HaltBkThread = true;
    h.Thread->UpdateBookmarkList();
    h.Thread->CheckTagsToHighlight();
    h.State.HaltBkThread = false;
    h.State.Closing = true;
    h.Thread->UpdateBookmarkList();
    EXPECT_TRUE(h.Thread->Terminated());
    // The halt and the closing state are both lifted before the events are served, so a call
    // queued by mistake would run and appear in Calls instead of being dropped on arrival.
    h.State.Closing = false;
    PumpEvents();
    EXPECT_TRUE(h.Calls.isEmpty()) << h.Calls.join(u',').toStdString();
}
