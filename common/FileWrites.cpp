// One writer thread, started with the first write; its queue is a list of names and the newest bytes of each. The
// lock is held only to take or put an item, never while a file is written.
#include "FileWrites.h"

#include "QvIniFiles.h"
#include "platform/StallNote.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace {

// Set once the writer is made and while it lives: a wait for one file needs no writer when none was ever made,
// and a save from a static's destructor may come after the writer's own.
std::atomic<bool> gWriterAlive{false};

struct TWrite {
    QByteArray Data;
    int RetryMs = 0;
    std::function<void(const QString&)> OnFailed;
};

class TWriter {
public:
    ~TWriter() {
        gWriterAlive = false;
        {
            std::lock_guard lock(FLock);
            FStop = true;
        }
        FChanged.notify_all();
        if (FThread.joinable()) FThread.join();
    }

    void Queue(const QString& FileName, TWrite Write) {
        {
            TStallNote note("file write queue");
            std::lock_guard lock(FLock);
            if (FPending.find(FileName) == FPending.end()) FOrder.push_back(FileName);
            FPending[FileName] = std::move(Write);
            if (!FThread.joinable()) {
                FThread = std::thread([this] { Run(); });
                // The application's end waits for the queue, before the statics the writer uses go.
                if (QCoreApplication::instance()) qAddPostRoutine(QvFileWrites::Wait);
            }
        }
        FChanged.notify_all();
    }

    void Wait() {
        TStallNote note("file writes (wait for the writer)");
        std::unique_lock lock(FLock);
        FChanged.wait(lock, [this] { return FOrder.empty() && !FBusy; });
    }

    void WaitFor(const QString& FileName) {
        if (std::this_thread::get_id() == FWriterId) return;
        std::unique_lock lock(FLock);
        const auto idle = [&] { return FPending.find(FileName) == FPending.end() && !(FBusy && FBusyName == FileName); };
        if (idle()) return;
        TStallNote note("file writes (wait for the writer)");
        FChanged.wait(lock, idle);
    }

private:
    void Run() {
        std::unique_lock lock(FLock);
        FWriterId = std::this_thread::get_id();
        for (;;) {
            FChanged.wait(lock, [this] { return FStop || !FOrder.empty(); });
            // The program's end writes what is queued before the thread goes.
            if (FOrder.empty()) return;
            const QString name = FOrder.front();
            FOrder.pop_front();
            TWrite w = std::move(FPending[name]);
            FPending.erase(name);
            FBusy = true;
            FBusyName = name;
            lock.unlock();
            Write(name, w);
            lock.lock();
            FBusy = false;
            FBusyName.clear();
            FChanged.notify_all();
        }
    }

    static void Write(const QString& Name, const TWrite& W) {
        for (int attempt = 0;; ++attempt) {
            try {
                QvIniDetail::SaveFileAtomic(Name, W.Data);
                return;
            } catch (const Exception& e) {
                if (attempt == 0 && W.RetryMs > 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(W.RetryMs));
                    continue;
                }
                if (W.OnFailed) W.OnFailed(e.Message());
                return;
            }
        }
    }

    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<QString> FOrder;
    std::map<QString, TWrite> FPending;
    QString FBusyName;
    bool FBusy = false, FStop = false;
    std::atomic<std::thread::id> FWriterId{};
    std::thread FThread;
};

TWriter& Writer() {
    static TWriter writer;
    gWriterAlive = true;
    return writer;
}

}  // namespace

namespace QvFileWrites {

void Queue(const QString& FileName, QByteArray Data, int RetryMs, std::function<void(const QString&)> OnFailed) {
    Writer().Queue(FileName, {std::move(Data), RetryMs, std::move(OnFailed)});
}

void Wait() { Writer().Wait(); }

void WaitFor(const QString& FileName) {
    if (gWriterAlive) Writer().WaitFor(FileName);
}

}  // namespace QvFileWrites
