// Hands closures from worker threads to the thread that owns a receiver, in the order they were posted.
// The closures cross under a lock of our own, so race checkers see the hand-over (Qt's posted-event queue locks
// with futexes they cannot see); the posted event that wakes the receiver carries nothing.
#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

class TThreadPost : public QObject {
public:
    explicit TThreadPost(QObject* Owner = nullptr) : QObject(Owner) {}
    // Any thread. A closure still queued when the object goes is dropped unrun.
    void Post(std::function<void()> F);
    // How long one wake-up of the receiver's loop runs closures before it lets the loop go on.
    static constexpr int kSliceMs = 20;

protected:
    bool event(QEvent* Event) override;

private:
    std::mutex FLock;
    std::deque<std::function<void()>> FQueue;
};
