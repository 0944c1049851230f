// How a search run reaches the user-interface thread. Calls that need an answer run there while the run waits
// (Call); reports without an answer are gathered and travel in ordered batches (Post, Flush). Both go through one
// queue, so a report never overtakes an earlier call or the other way round. Abort wakes a waiting run: a call not
// started yet is dropped, one already running is waited for (it cannot wait for the run in turn).
#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TSearchHandOver {
public:
    // Made on the user-interface thread: the hand-overs run on the thread it was made on.
    TSearchHandOver();
    ~TSearchHandOver();
    TSearchHandOver(const TSearchHandOver&) = delete;
    TSearchHandOver& operator=(const TSearchHandOver&) = delete;

    // Worker: runs fn on the user-interface thread and waits for it; false when the run was aborted before fn
    // started (fn is then never run). Pending reports are sent first.
    bool Call(const std::function<void()>& fn);
    // Worker: a report, delivered in order with the next batch. weight: the reports it stands for (a report of
    // many hits), so that a batch never holds more than about kMaxBatch of them.
    void Post(std::function<void()> fn, std::size_t weight = 1);
    // Worker: a report of its own in the queue, after the gathered ones: it is served even when the owner frees the
    // run from inside an earlier report (editors are given back this way).
    void PostAlone(std::function<void()> fn);
    // Worker: sends the gathered reports now (also done by Call and every kMaxBatch reports or kBatchTime).
    void Flush();

    // Any thread.
    void Abort();
    bool Aborted() const { return FShared->Aborted.load(std::memory_order_relaxed); }
    const std::atomic<bool>& AbortFlag() const { return FShared->Aborted; }

    // User-interface thread: runs what is queued now (the wait of an owner that frees a running run).
    void Serve();
    // User-interface thread: no queued function runs any more (the owner is gone).
    void Close();

    // Worker: the run has ended (its last report is queued); wakes WaitEnded.
    void MarkEnded();
    // User-interface thread: serves hand-overs until MarkEnded, so a run waiting in Call always gets on.
    void ServeUntilEnded();
    bool Ended() const;

    static constexpr std::size_t kMaxBatch = 512;
    static constexpr std::chrono::milliseconds kBatchTime{25};

private:
    struct TShared {
        std::mutex Mutex;
        std::condition_variable Cond;
        std::deque<std::function<void()>> Queue;
        std::atomic<bool> Aborted{false};
        bool Alive = true;
        bool Ended = false;
    };
    class TProxy;
    void Enqueue(std::function<void()> fn);
    // Runs queued entries until the queue is empty (false) or the time is reached with entries left (true).
    static bool RunQueued(TShared& shared, std::chrono::steady_clock::time_point until);

    std::shared_ptr<TShared> FShared;
    TProxy* FProxy = nullptr;
    std::vector<std::function<void()>> FPending;  // worker only
    std::size_t FPendingWeight = 0;
    std::chrono::steady_clock::time_point FLastFlush;
};
