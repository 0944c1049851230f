// What the window thread is about to wait for, by name: a lock a worker may hold, a call into another thread, a
// flush. The hold watch (app/shell/StallWatch) samples the window thread while a hold goes on; where the thread has
// no processor, its line names the note under way, or else the system call the thread sleeps in.
#pragma once

#include <atomic>

class TStallNote {
public:
    // What must outlive the note (a literal).
    explicit TStallNote(const char* What) {
        if (!tWatched) return;
        FPrevious = gNote.exchange(What, std::memory_order_relaxed);
        FSet = true;
    }
    ~TStallNote() {
        if (FSet) gNote.store(FPrevious, std::memory_order_relaxed);
    }
    TStallNote(const TStallNote&) = delete;
    TStallNote& operator=(const TStallNote&) = delete;

    // The calling thread is the watched one (the hold watch's start).
    static void WatchThisThread() { tWatched = true; }
    // The watched thread's note now, nil when none (read from the sampling thread).
    static const char* Now() { return gNote.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<const char*> gNote{nullptr};
    static inline thread_local bool tWatched = false;
    const char* FPrevious = nullptr;
    bool FSet = false;
};

#include <mutex>

// A recursive mutex whose contended lock is noted by Name: the window thread waiting for a worker that holds it is
// named in the hold's line.
template <const char* Name>
class TNotedRecursiveMutex : public std::recursive_mutex {
public:
    void lock() {
        if (std::recursive_mutex::try_lock()) return;
        const TStallNote note(Name);
        std::recursive_mutex::lock();
    }
};
