// With tracing on, each time the window thread's event loop is held longer than a bound, one trace line with the
// hold's length and what held it: the delivery under way, the receiver, and the last action the user fired. While a
// hold goes on, a thread of the watch samples the window thread: the time it slept (no processor, not waiting for
// one) is named after what it slept in, a TStallNote's name (a lock, a call into another thread) or else the
// system call and the kernel's wait channel ("Blocked=fdatasync in jbd2_log_wait_commit 290 ms").
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QEvent;
class QObject;

class TStallWatch {
public:
    // Starts watching the calling (window) thread's event loop; holds over BoundMs are written. Once per process;
    // a second call only sets the bound.
    static void Install(int BoundMs = 50);
    // Stops watching (for the tests).
    static void Remove();
    // The watch of the window thread when one is installed, nil otherwise.
    static TStallWatch* Active() { return gActive; }
    // What the last fired action was, named in the lines that follow.
    static void NoteAction(const QString& Name);

    // Around every delivery on any thread (only the window thread's count), as the application object does.
    static void Enter(QObject* Receiver, QEvent* Event) {
        if (gActive && tWindowThread) gActive->DoEnter(Receiver, Event);
    }
    static void Leave() {
        if (gActive && tWindowThread) gActive->DoLeave();
    }

    // Enter and Leave around one delivery, also when it throws.
    struct TDelivery {
        TDelivery(QObject* Receiver, QEvent* Event) { Enter(Receiver, Event); }
        ~TDelivery() { Leave(); }
        TDelivery(const TDelivery&) = delete;
        TDelivery& operator=(const TDelivery&) = delete;
    };

    // The number of holds written so far.
    int Holds() const { return FHolds; }

private:
    using TClock = std::chrono::steady_clock;
    // Copied at the delivery's start: a handler may delete its receiver (a deferred delete always does).
    struct TFrame {
        int Type = 0;
        const char* Class = nullptr;
        const char* ParentClass = nullptr;
        QString Name;
    };

    void DoEnter(QObject* Receiver, QEvent* Event);
    void DoLeave();
    void Point(TClock::time_point Now);
    void Blocked();
    void Awake();
    void Finish(TClock::time_point Now);
    void Started(TClock::time_point Now);
    void Sample();
    void NoteStolen(std::uint64_t Hold, const char* State, std::int64_t Now, const std::string& Task);
    // The sampled sleeps of the hold that ended ("fdatasync in jbd2_log_wait_commit 290 ms, ..."), longest first.
    QString SampledSleeps();

    QMetaObject::Connection FBlockedConnection, FAwakeConnection;
    static TStallWatch* gActive;
    static thread_local bool tWindowThread;
    std::int64_t FBoundNs = 50'000'000;
    bool FBlocked = true;
    TClock::time_point FStart{}, FLast{};
    // The thread's own CPU time and the times the system took the processor from it, at the hold's start: a
    // hold spent mostly without the processor is a wait (a lock, the X server, a loaded machine), not work.
    std::int64_t FStartCpuNs = 0;
    long FStartPreempted = 0;
    // The time the thread waited for a processor it was ready to run on, and the CPU time of the whole process,
    // at the hold's start: what of a hold the machine's other work took, and what the program's other threads did.
    std::int64_t FStartWaitNs = 0, FStartProcessCpuNs = 0;
    // The thread's time writing trace lines at the hold's start (tracing is the tests' instrument, not the program).
    std::int64_t FStartTraceNs = 0;
    std::int64_t FLongestGap = 0;
    TFrame FCulprit;  // the innermost delivery under way in the longest gap of the hold
    std::vector<TFrame> FStack;
    int FDepth = 0;  // may exceed the frames kept
    QString FAction;
    int FHolds = 0;
    // The sampling thread: the hold under way (its start in steady-clock nanoseconds, 0 between holds, and its
    // number), the window thread's id, and the sleeps sampled in the hold of FSampledHold. The lock is taken for
    // the map only, never around a read of the thread's state.
    long FTid = 0;
    std::atomic<std::int64_t> FHoldStartNs{0};
    std::atomic<std::uint64_t> FHold{0};
    std::atomic<bool> FStopSampling{false};
    std::mutex FSamplesLock;
    std::uint64_t FSampledHold = 0;
    std::map<std::string, std::int64_t> FSleptNs;
    // The processor's time taken by the hypervisor while the window thread was R on it, of hold FStolenHold; the
    // sampler's last reading (its processor, the processor's stolen ticks, the time and the thread's schedstat).
    std::atomic<std::int64_t> FStolenNs{0};
    std::atomic<std::uint64_t> FStolenHold{0};
    std::uint64_t FStealHold = 0;
    int FStealCpu = -1;
    std::int64_t FStealTicks = 0, FStealAtNs = 0;
    unsigned long long FStealOnCpuNs = 0, FStealQueuedNs = 0;
    std::thread FSampler;
};
