// The window thread's hold watch: a slow handler is one line naming it; short deliveries, many of them, and a
// nested loop that waits are none.
#include "app/shell/StallWatch.h"
#include "app/shell/Trace.h"
#include "platform/StallNote.h"
#include "tests/support/StallLines.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include <time.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

struct TStallWatchFixture : ::testing::Test {
    QTemporaryDir Dir;
    QWidget Panel;
    void SetUp() override {
        SetTraceFileName(Dir.path() + QStringLiteral("/trace.txt"));
        TraceMode = 1;
        TStallWatch::Install(50);
        TStallWatch::NoteAction(QStringLiteral("FindInFilesAction"));
        Panel.setObjectName(QStringLiteral("SlowPanel"));
        // Whatever the loop had pending is done before the case.
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        TStallWatch::Remove();
        TraceMode = 0;
        SetTraceFileName(QString());
    }
    QStringList Stalls() const {
        QFile f(TraceFileName());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines;
        for (const QString& l : QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            if (l.startsWith(QLatin1String("Stall "))) lines << l;
        return lines;
    }
    // A timer's firing delivered as the program's application object delivers it.
    static void Fire(QTimer& Timer) {
        QTimerEvent e(Timer.timerId());
        const TStallWatch::TDelivery watched(&Timer, &e);
        QCoreApplication::sendEvent(&Timer, &e);
    }
    // The one hold line of a timer's firing that runs Handler.
    QString HoldOf(const std::function<void()>& Handler) {
        QTimer timer(&Panel);
        QObject::connect(&timer, &QTimer::timeout, Handler);
        timer.start(1000);
        Fire(timer);
        const QStringList lines = Stalls();
        EXPECT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        return lines.value(0);
    }
    static int Figure(const QString& Line, const char* Name) { return HoldFigure(Line, QLatin1String(Name)); }
    static void Busy(int Ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < Ms) {
        }
    }
};

}  // namespace

TEST_F(TStallWatchFixture, ASlowHandlerIsOneLineNamingItsTimerOwnerAndTheAction) {
    QTimer timer(&Panel);
    timer.setObjectName(QStringLiteral("RefreshTimer"));
    QObject::connect(&timer, &QTimer::timeout, [] { QThread::msleep(120); });
    timer.start(1000);
    Fire(timer);
    const QStringList lines = Stalls();
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    const QString l = lines[0];
    EXPECT_TRUE(l.contains(QLatin1String("| Event=Timer | Receiver=QTimer RefreshTimer | Parent=QWidget"))) << l.toStdString();
    EXPECT_TRUE(l.contains(QLatin1String("| Action=FindInFilesAction"))) << l.toStdString();
    const int ms = l.section(u' ', 1, 1).toInt();
    EXPECT_GE(ms, 120);
    // The handler slept: a wait, not work, which the line tells apart.
    const int cpu = Figure(l, "Cpu");
    ASSERT_GE(cpu, 0) << l.toStdString();
    EXPECT_LT(cpu, 60) << l.toStdString();
    EXPECT_TRUE(l.contains(QLatin1String(" ms | Preempted="))) << l.toStdString();
    // A sleep is not a wait for the processor, nor the processor taken by the hypervisor.
    const int waited = Figure(l, "Waited");
    EXPECT_TRUE(waited >= 0 && waited < 60) << l.toStdString();
    const int stolen = Figure(l, "Stolen");
    EXPECT_TRUE(stolen >= 0 && stolen < 60) << l.toStdString();
}

// The writing of the trace itself (the tests' instrument) is told apart from the program's own work.
TEST_F(TStallWatchFixture, AHoldTellsTheTimeSpentWritingTheTrace) {
    const QString l = HoldOf([] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 80) WriteDebugTrace(QStringLiteral("a line of the run"));
    });
    EXPECT_GE(Figure(l, "Trace"), 60) << l.toStdString();
}

// The program's other threads' work during a hold is told apart from the machine's: a hold's wait for the
// processor counts against the program only as far as its own threads ran meanwhile.
TEST_F(TStallWatchFixture, AHoldTellsTheWorkOfTheProgramsOtherThreads) {
    const QString l = HoldOf([] {
        // (100 ms of the worker's own CPU time, however long a loaded machine takes to give it)
        std::thread worker([] {
            timespec t{};
            do clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            while (t.tv_sec == 0 && t.tv_nsec < 100'000'000);
        });
        worker.join();
    });
    EXPECT_GE(Figure(l, "Others"), 95) << l.toStdString();
}

TEST_F(TStallWatchFixture, NestedDeliveriesInOneSlowHandlerAreOneHoldNamedByTheInnermost) {
    // The handler's work is spread over many short nested deliveries, the last of which is the slow one.
    QTimer inner(&Panel), outer(&Panel);
    inner.setObjectName(QStringLiteral("InnerTimer"));
    int count = 0;
    QObject::connect(&inner, &QTimer::timeout, [&count] { Busy(++count == 40 ? 60 : 2); });
    QObject::connect(&outer, &QTimer::timeout, [&inner] {
        for (int i = 0; i < 40; ++i) Fire(inner);
    });
    inner.start(1000);
    outer.start(1000);
    Fire(outer);
    const QStringList lines = Stalls();
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_GE(lines[0].section(u' ', 1, 1).toInt(), 130);
    EXPECT_TRUE(lines[0].contains(QLatin1String("| Receiver=QTimer InnerTimer | Parent=QWidget"))) << lines[0].toStdString();
}

TEST_F(TStallWatchFixture, ABurstOfShortDeliveriesAndAWaitingNestedLoopAreNoHold) {
    // 400 short firings, 100 ms and more in all, each returning to the loop.
    QTimer timer(&Panel);
    QObject::connect(&timer, &QTimer::timeout, [] { Busy(1); });
    timer.start(1000);
    QElapsedTimer all;
    all.start();
    for (int i = 0; i < 400; ++i) {
        Fire(timer);
        QCoreApplication::processEvents();
    }
    EXPECT_GE(all.elapsed(), 100);
    // A hold the machine made (the thread off its processor: on a run queue, its pages read back, two test runs
    // on every core) carries next to no processor time of the thread's; the burst taken as one hold would carry the
    // firings' 100 ms and more.
    QStringList worked;
    for (const QString& l : Stalls())
        if (Figure(l, "Cpu") >= 40) worked << l;
    EXPECT_TRUE(worked.isEmpty()) << Stalls().join(u'\n').toStdString();
    const qsizetype before = Stalls().size();
    // A handler that runs a loop of its own (a modal dialog) for 150 ms, waiting inside it.
    QTimer modal(&Panel);
    QObject::connect(&modal, &QTimer::timeout, [] {
        QEventLoop loop;
        QTimer::singleShot(150, &loop, &QEventLoop::quit);
        loop.exec();
    });
    modal.start(1000);
    Fire(modal);
    // The outer hold ends where the nested loop waits: no hold as long as the wait inside it.
    for (const QString& l : Stalls().mid(before)) EXPECT_LT(l.section(u' ', 1, 1).toInt(), 150) << l.toStdString();
    EXPECT_GE(all.elapsed(), 250);
}

// A hold the window thread slept through names what it slept in: the lock its note names while a worker holds it,
// else the system call.
TEST_F(TStallWatchFixture, AHoldNamesWhatTheWindowThreadSleptIn) {
    std::mutex lock;
    std::atomic<bool> held{false};
    std::thread worker([&] {
        std::lock_guard guard(lock);
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    });
    while (!held) std::this_thread::yield();
    const QString locked = HoldOf([&] {
        const TStallNote note("the test's index lock");
        std::lock_guard guard(lock);
    });
    worker.join();
    EXPECT_TRUE(locked.contains(QLatin1String("| Blocked=the test's index lock "))) << locked.toStdString();
    const qsizetype at = locked.indexOf(QLatin1String("the test's index lock"));
    const QString what = locked.mid(at).section(QLatin1String(" ms"), 0, 0);
    EXPECT_GE(what.section(u' ', -1).toInt(), 50) << locked.toStdString();
    QFile::remove(TraceFileName());
    // No note: the call, and the kernel's place of the wait after it.
    const QString slept = HoldOf([] { QThread::msleep(150); });
    // (nanosleep or clock_nanosleep, as the C library makes the call)
    EXPECT_TRUE(slept.section(QLatin1String("| Blocked="), 1).section(u' ', 0, 0).endsWith(QLatin1String("nanosleep"))) << slept.toStdString();
}
