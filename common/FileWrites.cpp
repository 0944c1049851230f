// One writer thread, started with the first write; its queue is a list of names and the newest bytes of each. The
// lock is held only to take or put an item, never while a file is written.
#include "FileWrites.h"

#include "QvIniFiles.h"
#include "platform/StallNote.h"

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace {

struct TWrite {
    QByteArray Data;
    int RetryMs = 0;
    std::function<void(const QString&)> OnFailed;
};

class TWriter {
public:
    ~TWriter() {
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

private:
    void Run() {
        std::unique_lock lock(FLock);
        for (;;) {
            FChanged.wait(lock, [this] { return FStop || !FOrder.empty(); });
            // The program's end writes what is queued before the thread goes.
            if (FOrder.empty()) return;
            const QString name = FOrder.front();
            FOrder.pop_front();
            TWrite w = std::move(FPending[name]);
            FPending.erase(name);
            FBusy = true;
            lock.unlock();
            Write(name, w);
            lock.lock();
            FBusy = false;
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
    bool FBusy = false, FStop = false;
    std::thread FThread;
};

TWriter& Writer() {
    static TWriter writer;
    return writer;
}

}  // namespace

namespace QvFileWrites {

void Queue(const QString& FileName, QByteArray Data, int RetryMs, std::function<void(const QString&)> OnFailed) {
    Writer().Queue(FileName, {std::move(Data), RetryMs, std::move(OnFailed)});
}

void Wait() { Writer().Wait(); }

}  // namespace QvFileWrites
