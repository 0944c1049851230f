#include "AdvSearchHandOver.h"

#include <QCoreApplication>
#include <QEvent>

// Target of the hand-overs on the user-interface thread. Functions travel in our own queue under a standard mutex
// (seen by ThreadSanitizer); Qt's event only says that something is queued.
// Each turn of the event loop serves the queue for a slice of time at most: a run that reports faster than the
// user-interface thread takes its reports would otherwise keep it in one turn, and no timer or repaint would come
// until the run ended. What is left waits for a continuation event, delivered in the next turn.
class TSearchHandOver::TProxy final : public QObject {
public:
    explicit TProxy(std::shared_ptr<TShared> shared) : FShared(std::move(shared)) {}
    void customEvent(QEvent* e) override
    {
        if (e->type() == kContinue)
            FYielded = false;
        else if (FYielded)
            return;  // its entry waits for the continuation
        ++Busy;
        const bool more = RunQueued(*FShared, std::chrono::steady_clock::now() + kSlice);
        --Busy;
        if (more) {
            FYielded = true;
            QCoreApplication::postEvent(this, new QEvent(kContinue));
        }
    }
    int Busy = 0;  // inside customEvent: a hand-over running now may be the one that frees us
    static constexpr QEvent::Type kContinue = QEvent::Type(QEvent::User + 1);
    static constexpr std::chrono::milliseconds kSlice{20};

private:
    std::shared_ptr<TShared> FShared;
    bool FYielded = false;
};

TSearchHandOver::TSearchHandOver()
    : FShared(std::make_shared<TShared>()), FProxy(new TProxy(FShared)), FLastFlush(std::chrono::steady_clock::now())
{
}

TSearchHandOver::~TSearchHandOver()
{
    Close();
    // A batch running right now may be the one that frees us: the proxy then goes with the event loop's next turn.
    if (FProxy->Busy)
        FProxy->deleteLater();
    else
        delete FProxy;
}

// One entry at a time, so that an owner freeing the run from inside an entry still serves the entries after it.
bool TSearchHandOver::RunQueued(TShared& shared, std::chrono::steady_clock::time_point until)
{
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> g(shared.Mutex);
            if (!shared.Alive || shared.Queue.empty())
                return false;
            if (std::chrono::steady_clock::now() >= until)
                return true;
            fn = std::move(shared.Queue.front());
            shared.Queue.pop_front();
        }
        fn();
    }
}

void TSearchHandOver::Enqueue(std::function<void()> fn)
{
    {
        std::lock_guard<std::mutex> g(FShared->Mutex);
        if (!FShared->Alive)
            return;
        FShared->Queue.push_back(std::move(fn));
    }
    FShared->Cond.notify_all();  // an owner serving in ServeUntilEnded
    QCoreApplication::postEvent(FProxy, new QEvent(QEvent::User));
}

void TSearchHandOver::Post(std::function<void()> fn, std::size_t weight)
{
    FPending.push_back(std::move(fn));
    FPendingWeight += weight;
    if (FPendingWeight >= kMaxBatch || std::chrono::steady_clock::now() - FLastFlush >= kBatchTime)
        Flush();
}

void TSearchHandOver::PostAlone(std::function<void()> fn)
{
    Flush();
    Enqueue(std::move(fn));
}

void TSearchHandOver::Flush()
{
    FLastFlush = std::chrono::steady_clock::now();
    FPendingWeight = 0;
    if (FPending.empty())
        return;
    auto batch = std::make_shared<std::vector<std::function<void()>>>(std::move(FPending));
    FPending.clear();
    auto shared = FShared;
    Enqueue([batch, shared] {
        for (auto& fn : *batch) {
            {
                std::lock_guard<std::mutex> g(shared->Mutex);
                if (!shared->Alive)
                    return;
            }
            fn();
        }
    });
}

bool TSearchHandOver::Call(const std::function<void()>& fn)
{
    Flush();
    if (Aborted())
        return false;
    enum { Queued, Running, Done, Dropped };
    auto state = std::make_shared<int>(Queued);
    auto shared = FShared;
    Enqueue([shared, state, &fn] {
        {
            std::lock_guard<std::mutex> g(shared->Mutex);
            if (*state != Queued)
                return;  // the run stopped waiting: fn and what it refers to may be gone
            *state = Running;
        }
        fn();
        {
            std::lock_guard<std::mutex> g(shared->Mutex);
            *state = Done;
        }
        shared->Cond.notify_all();
    });
    std::unique_lock<std::mutex> lock(FShared->Mutex);
    FShared->Cond.wait(lock, [&] {
        return *state == Done || (*state == Queued && (FShared->Aborted.load() || !FShared->Alive));
    });
    if (*state == Done)
        return true;
    *state = Dropped;
    return false;
}

void TSearchHandOver::Abort()
{
    {
        std::lock_guard<std::mutex> g(FShared->Mutex);
        FShared->Aborted = true;
    }
    FShared->Cond.notify_all();
}

void TSearchHandOver::Serve() { RunQueued(*FShared, std::chrono::steady_clock::time_point::max()); }

void TSearchHandOver::Close()
{
    std::deque<std::function<void()>> dropped;  // freed outside the lock
    {
        std::lock_guard<std::mutex> g(FShared->Mutex);
        FShared->Alive = false;
        dropped.swap(FShared->Queue);
    }
    FShared->Cond.notify_all();
}

void TSearchHandOver::MarkEnded()
{
    Flush();
    // Once Ended is set the owner may free the run and this hand-over with it (the run's thread is then left to
    // finish alone): what follows uses only this reference of its own.
    const std::shared_ptr<TShared> shared = FShared;
    {
        std::lock_guard<std::mutex> g(shared->Mutex);
        shared->Ended = true;
    }
    shared->Cond.notify_all();
}

bool TSearchHandOver::Ended() const
{
    std::lock_guard<std::mutex> g(FShared->Mutex);
    return FShared->Ended;
}

void TSearchHandOver::ServeUntilEnded()
{
    for (;;) {
        Serve();
        std::unique_lock<std::mutex> lock(FShared->Mutex);
        if (FShared->Ended || !FShared->Alive)
            break;
        FShared->Cond.wait_for(lock, std::chrono::milliseconds(5),
                               [&] { return FShared->Ended || !FShared->Queue.empty(); });
        if (FShared->Ended && FShared->Queue.empty())
            break;
    }
    Serve();
}
