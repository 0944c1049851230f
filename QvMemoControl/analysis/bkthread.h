// The background analysis thread of an editor: its scheduling loop, its jobs and its hand-overs to the
// user-interface thread.
#pragma once

#include "bkthreadHost.h"

#include <QList>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;
class QThread;

// Manual-reset event that every wait of the thread waits on; Stop signals it so that waits return at once.
struct TBkStopEvent {
    std::mutex Mutex;
    std::condition_variable Cond;
    bool Signalled = false;
    void Signal() {
        { std::lock_guard<std::mutex> g(Mutex); Signalled = true; }
        Cond.notify_all();
    }
};

// Supplies the thread's timed waits; tests put a virtual clock in its place.
class IBkClock {
public:
    virtual ~IBkClock() = default;
    // Waits up to ms milliseconds or until ev is signalled.
    virtual void Wait(TBkStopEvent& ev, int ms) = 0;
};

class TBkRealClock final : public IBkClock {
public:
    void Wait(TBkStopEvent& ev, int ms) override;
};

// Record used by the fold scan for the enclosing namespace, class and method.
struct TNodeLevelInfo {
    int StartLine = -1;
    int EndLine = -1;
    std::int8_t Level = 0;
};

// State shared with queued hand-overs, so that a call arriving after the thread or its editor is gone finds out.
struct TBkShared {
    TBkStopEvent StopEvent;
    std::mutex QueueMutex;
    std::deque<std::function<void()>> Queue;   // hand-overs waiting for the owner's thread
    std::atomic<bool> Terminated{false};
    std::atomic<bool> Alive{true};   // cleared on the owner's thread when the thread object goes
    IQvBkThreadHost* Host = nullptr;
};

class TBackgroundThread {
public:
    // Created suspended: the owner calls Start. The host (the editor) must outlive this object; the owner destroys
    // it on the user-interface thread, which stops and joins the worker.
    explicit TBackgroundThread(IQvBkThreadHost* host, std::shared_ptr<IBkClock> clock = nullptr);
    ~TBackgroundThread();
    TBackgroundThread(const TBackgroundThread&) = delete;
    TBackgroundThread& operator=(const TBackgroundThread&) = delete;

    void Start();
    // Sets Terminated and wakes every wait; safe from either thread, never blocks.
    void Stop();
    // Stops and waits for the worker to end (owner's thread only); posts no terminate notice.
    void StopAndJoin();
    bool Terminated() const noexcept { return FShared->Terminated.load(); }
    bool Finished() const noexcept { return FFinished.load(); }
    bool Running() const noexcept { return FRunning.load(); }
    // Cleared by the owner before it stops the thread itself, so no terminate notice is posted.
    void SetNotifyTerminate(bool value) noexcept { FNotifyTerminate = value; }

    // Runs Method on the user-interface thread while the worker waits (cut short by Stop).
    void SynchronizeMemo(const std::function<void()>& Method);
    void CheckTagsToHighlight();
    void UpdateBookmarkList();

    // Pass counters; the editor's setters reset them too (a lost update only shifts a job by one pass).
    std::atomic<int> CodeCounter{0}, FoldCounter{0}, FoldHighlightCounter{0}, SpellCounter{0};
    std::atomic<int> TagCounter{0}, TagCounterMax{10}, TodoCounter{0}, CheckTagCounter{0};
    std::atomic<int> BraceHighlightCounter{0}, WordHighlightCounter{0};

    // Called on the worker when a job row starts (row number 1..14); for diagnostics and tests.
    std::function<void(int row)> OnJobStarted;

private:
    friend struct TBkThreadTestAccess;
    enum class TPass { Count, Next, Exit };

    void Execute();
    TPass Pass();
    TPass RunJob();
    bool WaitStop(int ms);   // true when terminated
    bool IsMemoActive();
    bool Halted() { return St().HaltBkThread.load(); }
    bool Closing() { return St().Closing.load(); }
    // The common stop test of the jobs: true when the job must stop (calls Stop when the editor is closing).
    bool MustStop();
    // Taken once at construction: the thread never calls through the host's table of virtual methods while the
    // owner may still be constructing a derived editor over it.
    TBkEditorState& St() { return *FState; }
    void JobStarted(int row) { if (OnJobStarted) OnJobStarted(row); }

    // Hand-overs. Post checks before posting, the queued function re-checks on arrival.
    enum class TArrival { None, Full };
    bool MayPost();
    void Post(std::function<void(IQvBkThreadHost&)> fn, TArrival arrival);
    bool SyncCall(const std::function<void(IQvBkThreadHost&)>& fn);
    void CodeExplorerUpdate(bool AFullScan);
    // Keeps a full code-explorer update that a pause cut off due (the request flag); Next.
    TPass CodeExplorerUpdateDue();
    void InvalidateAnnotationBar();
    void InvalidateDocumentMap();
    void InvalidateMemo();
    void InvalidateMemoLine(int AMemoLine);
    void RedrawAnnotationNodes();
    void RedrawNodes();
    void UpdateDrawBraces(int ALeftX, int ALeftY, int ARightX, int ARightY);
    void UpdateFoldData();
    void UpdateMatchingWordInMethod(int ALeftY, int ARightY, const QString& AWord);
    void UpdateTags();
    void UpdateTodoList(const QList<TBkTodoItem>& items);

    // Jobs.
    void ScanStyleToPosition();
    bool IsCodeAt(int line, int index, bool forBraces);
    TPass RescanSyntax(bool bFold);
    void ScanFoldNodes(bool bFull);
    void CheckCurrentFold();
    void CheckBraces();
    void CheckWordInMethod();
    void SpellCheckLines();
    void ScanTodoItems();
    bool ScanJsonTags(bool bFull);
    bool ScanXmlTags(bool bFull);
    bool ScanHtmlTags(bool bFull);
    bool FinishTags(bool bFull, int startCount);
    int FindFoldEnd(int head, int id);

    IQvBkThreadHost* FHost;
    TBkEditorState* FState;
    std::shared_ptr<IBkClock> FClock;
    std::shared_ptr<TBkShared> FShared;
    QObject* FProxy;            // lives on the owner's thread; target of the queued hand-overs, freed after join
    QThread* FOwnerThread;
    std::thread FThread;
    std::atomic<bool> FStarted{false}, FFinished{false}, FRunning{false}, FNotifyTerminate{true};

    // Worker-only state.
    bool FFullScan = false;
    bool FNew = true;
    bool FReturnValue = false;
    bool FSpellCheck = false;
    int FLeftX = -1, FLeftY = -1, FRightX = -1, FRightY = -1;
    int FLine = 0;
    int FStop = -1;
    int FMemoLine = -1;
    TStyle FStyle;
    std::shared_ptr<const TBkSyntax> FSyntax;
    TBkFoldNode FNode;
    QString FWordUnderCursor;
    QStringList FList;   // the tag list being built; handed over as a copy
};
