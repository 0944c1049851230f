// The suites' watch before ctest's time limit: it prints every thread of the suite's process, a thread asleep on a
// lock among them, and with gdb on the machine the stacks, the sleeping thread's function in them.
#include "tests/support/TimeLimitStacks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <sys/syscall.h>

namespace {

void SleeperWaitingForTheLimit(std::mutex& Lock, std::condition_variable& Done, bool& Stop, std::atomic<bool>& Asleep) {
    std::unique_lock lock(Lock);
    Asleep = true;
    Done.wait(lock, [&] { return Stop; });
}

}  // namespace

TEST(TimeLimitStacks, EveryThreadOfTheSuiteIsPrintedWithItsStack) {
    std::mutex lock;
    std::condition_variable done;
    bool stop = false;
    std::atomic<bool> asleep{false};
    std::thread sleeper([&] {
        pthread_setname_np(pthread_self(), "qv-sleeper");
        SleeperWaitingForTheLimit(lock, done, stop, asleep);
    });
    while (!asleep) std::this_thread::yield();
    testing::internal::CaptureStderr();
    time_limit_stacks::PrintAll();
    const std::string out = testing::internal::GetCapturedStderr();
    {
        std::lock_guard guard(lock);
        stop = true;
    }
    done.notify_all();
    sleeper.join();
    EXPECT_NE(out.find("the suite is near its time limit"), std::string::npos) << out;
    // From /proc: the thread by its name, asleep in a futex.
    EXPECT_NE(out.find("qv-sleeper state S syscall " + std::to_string(SYS_futex) + " "), std::string::npos) << out;
    if (!QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty())
        EXPECT_NE(out.find("SleeperWaitingForTheLimit"), std::string::npos) << out;
}
