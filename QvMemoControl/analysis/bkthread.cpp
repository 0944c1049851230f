// Background analysis thread: life cycle, scheduling loop and hand-overs to the user-interface thread.
#include "bkthread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <chrono>
#include <deque>

namespace {

// Target of the hand-overs on the owner's thread. Workers queue functions under a standard mutex and post a bare
// event; the proxy runs what is queued. Nothing of ours travels inside Qt's event, so every hand-over of data goes
// through a lock that ThreadSanitizer sees.
class TBkProxy final : public QObject {
public:
    explicit TBkProxy(std::shared_ptr<TBkShared> shared) : FShared(std::move(shared)) {}
    // Only our bare events reach here (QObject::event hands every user event type to customEvent).
    void customEvent(QEvent*) override {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard<std::mutex> g(FShared->QueueMutex);
            batch.swap(FShared->Queue);
        }
        for (auto& fn : batch) fn();
    }

private:
    std::shared_ptr<TBkShared> FShared;
};

void Enqueue(QObject* proxy, TBkShared& shared, std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> g(shared.QueueMutex);
        shared.Queue.push_back(std::move(fn));
    }
    QCoreApplication::postEvent(proxy, new QEvent(QEvent::User));
}

}  // namespace

void TBkRealClock::Wait(TBkStopEvent& ev, int ms) {
    std::unique_lock<std::mutex> lock(ev.Mutex);
    ev.Cond.wait_for(lock, std::chrono::milliseconds(ms), [&] { return ev.Signalled; });
}

TBackgroundThread::TBackgroundThread(IQvBkThreadHost* host, std::shared_ptr<IBkClock> clock)
    : FHost(host), FState(&host->BkState()), FClock(clock ? std::move(clock) : std::make_shared<TBkRealClock>()),
      FShared(std::make_shared<TBkShared>()), FProxy(nullptr),
      FOwnerThread(QThread::currentThread()) {
    FShared->Host = host;
    FProxy = new TBkProxy(FShared);
    FNode.list_Item = ceNone;
}

TBackgroundThread::~TBackgroundThread() {
    StopAndJoin();
    // Hand-overs still queued find the token cleared and do nothing; the proxy goes with the event loop's next turn
    // so that a hand-over running right now is not deleted under itself.
    FShared->Alive = false;
    std::deque<std::function<void()>> dropped;   // they hold the shared state: drop them to break the cycle
    {
        std::lock_guard<std::mutex> g(FShared->QueueMutex);
        dropped.swap(FShared->Queue);
    }
    FProxy->deleteLater();
}

void TBackgroundThread::Start() {
    if (FStarted.exchange(true)) return;
    FThread = std::thread([this] { Execute(); });
}

void TBackgroundThread::Stop() {
    if (!FShared->Terminated.exchange(true)) FShared->StopEvent.Signal();
}

void TBackgroundThread::StopAndJoin() {
    FNotifyTerminate = false;   // the owner is waiting for it: no notice needed
    Stop();
    if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
}

bool TBackgroundThread::WaitStop(int ms) {
    if (Terminated()) return true;
    FClock->Wait(FShared->StopEvent, ms);
    return Terminated();
}

bool TBackgroundThread::IsMemoActive() {
    if (Terminated() || Halted()) return false;
    if (Closing()) {
        Stop();
        return false;
    }
    return St().MemoActive.load();
}

bool TBackgroundThread::MustStop() {
    if (Terminated() || Halted()) return true;
    if (Closing()) {
        Stop();
        return true;
    }
    return false;
}

void TBackgroundThread::Execute() {
    FRunning = false;
    if (!WaitStop(500)) {
        CodeCounter = 0; SpellCounter = 0; TodoCounter = 0; TagCounter = 0; FoldCounter = 0;
        BraceHighlightCounter = 0; WordHighlightCounter = 0; CheckTagCounter = 0;
        FoldHighlightCounter = 10;
        TagCounterMax = 10;
        if (St().IsQvMemo) St().InvalidateCounter = 0;
        FNew = true;
        FFinished = false;
        for (;;) {
            TPass r;
            try {
                r = Pass();
            } catch (...) {
                r = TPass::Next;
            }
            if (r == TPass::Exit) break;
        }
    }
    FRunning = false;
    FFinished = true;
    if (FNotifyTerminate) {
        auto shared = FShared;
        TBackgroundThread* self = this;
        Enqueue(FProxy, *shared, [shared, self] {
            if (shared->Alive) shared->Host->BkThreadTerminated(self);
        });
    }
}

TBackgroundThread::TPass TBackgroundThread::Pass() {
    if (Terminated()) return TPass::Exit;
    TBkEditorState& s = St();
    if (s.BinaryMode || s.HaltBkThread || s.KeyIsDown || s.TabUpdating) {
        FRunning = false;
        if (Terminated()) return TPass::Exit;
        if (WaitStop(100)) return TPass::Exit;
        ++CodeCounter;
        ++SpellCounter;
        return TPass::Next;
    }
    FRunning = true;
    if (WaitStop(20)) return TPass::Exit;
    if (Halted()) return TPass::Next;
    if (Closing()) {
        FRunning = false;
        Stop();
        return TPass::Exit;
    }
    if (!IsMemoActive()) {
        if (Terminated()) return TPass::Exit;
        if (WaitStop(500)) return TPass::Exit;
    } else {
        if (s.KeyIsDown) CheckTagCounter = 0;
        const TPass r = RunJob();
        if (r != TPass::Count) return r;
    }
    if (Terminated()) return TPass::Exit;
    ++CodeCounter; ++FoldCounter; ++SpellCounter; ++TodoCounter; ++TagCounter; ++FoldHighlightCounter;
    ++BraceHighlightCounter; ++WordHighlightCounter; ++s.InvalidateCounter; ++CheckTagCounter;
    return TPass::Next;
}

// One due job per pass, in order of precedence; Count means "go on to the counting step".
TBackgroundThread::TPass TBackgroundThread::RunJob() {
    TBkEditorState& s = St();
    const auto T = [this] { return Terminated(); };

    // 1: full rescan of line states and folds, then the first tag list.
    if (s.UpdateSyntax && s.UpdateFolding) {
        JobStarted(1);
        if (T()) return TPass::Exit;
        try {
            const TPass r = RescanSyntax(false);
            if (r != TPass::Count) return r;
            if (T()) return TPass::Exit;
            if (Halted()) {
                // The rescan has cleared the fold request with its own: the fold scan is still to come.
                FHost->SetUpdateFolding(true);
                return TPass::Next;
            }
            ScanFoldNodes(false);
        } catch (...) {
        }
        if (T()) return TPass::Exit;
        if (Halted()) return CodeExplorerUpdateDue();
        if (Closing()) { Stop(); return TPass::Exit; }
        try {
            if (TagCounterMax < 80 && s.IsJSON) {
                if (T()) return TPass::Exit;
                ScanJsonTags(true);
                TagCounterMax = 80;
            } else if (TagCounterMax < 82 && s.XML) {
                if (T()) return TPass::Exit;
                ScanXmlTags(true);
                TagCounterMax = 82;
            } else if (TagCounterMax < 84 && s.Html) {
                if (T()) return TPass::Exit;
                ScanHtmlTags(true);
                TagCounterMax = 84;
            }
        } catch (...) {
        }
        if (T()) return TPass::Exit;
        if (Halted()) return CodeExplorerUpdateDue();
        if (IsMemoActive() && s.HasOnCodeExplorerUpdate) {
            if (T()) return TPass::Exit;
            FFullScan = true;
            CodeExplorerUpdate(true);
        }
        return TPass::Count;
    }
    // 2: periodic fold scan.
    if (s.UpdateFolding && FoldCounter > 30) {
        JobStarted(2);
        if (WaitStop(50)) return TPass::Exit;
        try {
            ScanFoldNodes(true);
        } catch (...) {
        }
        if (T()) return TPass::Exit;
        if (Halted()) return CodeExplorerUpdateDue();
        if (Closing()) { Stop(); return TPass::Exit; }
        if (IsMemoActive() && s.HasOnCodeExplorerUpdate) {
            if (T()) return TPass::Exit;
            FFullScan = true;
            CodeExplorerUpdate(true);
        }
        FoldCounter = 0;
        return TPass::Count;
    }
    // 3: code-explorer update. Halted here ends the thread; the editor makes a new one when it lifts the halt.
    if (CodeCounter > 60) {
        JobStarted(3);
        if (T() || Halted()) return TPass::Exit;
        if (IsMemoActive() && s.HasOnCodeExplorerUpdate && s.UpdateCodeExplorer) {
            if (T()) return TPass::Exit;
            FHost->SetUpdateCodeExplorer(false);
            if (s.HasStyles) {
                FFullScan = true;
                CodeExplorerUpdate(true);
            }
        } else if (IsMemoActive() && s.HasOnCodeExplorerUpdate && s.HasFocus) {
            if (T()) return TPass::Exit;
            FFullScan = false;
            CodeExplorerUpdate(false);
        }
        CodeCounter = 0;
        return TPass::Count;
    }
    // 4: spelling of the visible lines.
    if (IsMemoActive() && SpellCounter > 50) {
        JobStarted(4);
        if (T()) return TPass::Exit;
        try {
            SpellCheckLines();
        } catch (...) {
        }
        FHost->SetUpdateSpelling(false);
        SpellCounter = 0;
        return TPass::Count;
    }
    // 5: bookmarks and to-do items.
    if (IsMemoActive() && TodoCounter > 55) {
        JobStarted(5);
        if (T()) return TPass::Exit;
        try {
            UpdateBookmarkList();
            ScanTodoItems();
        } catch (...) {
        }
        TodoCounter = 0;
        return TPass::Count;
    }
    // 6: periodic tag-list rebuild.
    if (IsMemoActive() && s.UpdateCodeExplorerTags && TagCounter > TagCounterMax) {
        JobStarted(6);
        if (T() || Halted()) return TPass::Exit;
        try {
            if (s.IsJSON) {
                ScanJsonTags(true);
                TagCounterMax = 82;
            } else if (s.XML) {
                ScanXmlTags(true);
                TagCounterMax = 84;
            } else if (s.Html) {
                ScanHtmlTags(true);
                TagCounterMax = 86;
            }
        } catch (...) {
        }
        TagCounter = 0;
        return TPass::Count;
    }
    // 7: matching-tag highlight.
    if (IsMemoActive() && s.UpdateCheckTagsToHighlight && CheckTagCounter > 20) {
        JobStarted(7);
        if (T()) return TPass::Exit;
        CheckTagsToHighlight();
        CheckTagCounter = 0;
        return TPass::Count;
    }
    // 8: current fold (and braces with it).
    if (IsMemoActive() && FoldHighlightCounter > 20) {
        JobStarted(8);
        if (T()) return TPass::Exit;
        CheckCurrentFold();
        if (s.HighlightCurrentNode) {
            CheckBraces();
            BraceHighlightCounter = 0;
        }
        FoldHighlightCounter = 0;
        return TPass::Count;
    }
    // 9: braces when the caret is inside them.
    if (IsMemoActive() && s.HighlightBraces && s.HighlightBracesWhenInside && BraceHighlightCounter > 30) {
        JobStarted(9);
        if (T()) return TPass::Exit;
        if (s.HighlightCurrentNode) {
            CheckCurrentFold();
            FoldHighlightCounter = 0;
        }
        CheckBraces();
        BraceHighlightCounter = 0;
        if (s.HighlightCurrentNode) {
            s.UpdateInvalidate = false;
            InvalidateMemo();
            s.InvalidateCounter = 0;
        }
        return TPass::Count;
    }
    // 10: matching word inside the method.
    if (IsMemoActive() && s.HighlightWordInsideMethod && WordHighlightCounter > 20) {
        JobStarted(10);
        if (T()) return TPass::Exit;
        CheckWordInMethod();
        WordHighlightCounter = 0;
        return TPass::Count;
    }
    // 11..14: repaint requests.
    if (IsMemoActive() && s.UpdateInvalidate && s.KeyScroll < 2 && s.InvalidateCounter > 20) {
        JobStarted(11);
        if (T()) return TPass::Exit;
        s.UpdateInvalidate = false;
        InvalidateMemo();
        s.InvalidateCounter = 0;
        return TPass::Count;
    }
    const auto mapRow = [&](int row) {
        JobStarted(row);
        if (T()) return TPass::Exit;
        InvalidateDocumentMap();
        if (s.UpdateAnnotationBar) InvalidateAnnotationBar();
        s.InvalidateCounter = 0;
        return TPass::Count;
    };
    if (IsMemoActive() && s.UpdateDocumentMapInvalidate && s.KeyScroll < 2 && s.InvalidateCounter > 20)
        return mapRow(12);
    if (IsMemoActive() && s.UpdateDocumentMap && s.InvalidateCounter > 20) return mapRow(13);
    if (IsMemoActive() && s.UpdateAnnotationBar && s.InvalidateCounter > 20) {
        JobStarted(14);
        if (T()) return TPass::Exit;
        InvalidateAnnotationBar();
        s.InvalidateCounter = 0;
        return TPass::Count;
    }
    return TPass::Count;
}

// ---- hand-overs ----

bool TBackgroundThread::MayPost() {
    if (Terminated() || Halted()) return false;
    if (Closing()) {
        Stop();
        return false;
    }
    return true;
}

void TBackgroundThread::Post(std::function<void(IQvBkThreadHost&)> fn, TArrival arrival) {
    auto shared = FShared;
    Enqueue(FProxy, *shared, [shared, fn = std::move(fn), arrival] {
        if (!shared->Alive) return;
        if (arrival == TArrival::Full) {
            TBkEditorState& s = shared->Host->BkState();
            if (shared->Terminated || s.HaltBkThread || s.Closing) return;
        }
        fn(*shared->Host);
    });
}

// A blocking hand-over: the worker waits until the function ran on the user-interface thread, or until Stop. The
// owner never waits for the worker without calling Stop first, so the two can never wait for each other.
bool TBackgroundThread::SyncCall(const std::function<void(IQvBkThreadHost&)>& fn) {
    if (Terminated()) return false;
    if (FOwnerThread == QThread::currentThread()) {
        fn(*FHost);
        return true;
    }
    struct TSlot {
        bool Done = false;
    };
    auto slot = std::make_shared<TSlot>();
    auto shared = FShared;
    Enqueue(FProxy, *shared, [shared, slot, fn] {
        if (shared->Alive && !shared->Terminated) fn(*shared->Host);
        { std::lock_guard<std::mutex> g(shared->StopEvent.Mutex); slot->Done = true; }
        shared->StopEvent.Cond.notify_all();
    });
    std::unique_lock<std::mutex> lock(FShared->StopEvent.Mutex);
    FShared->StopEvent.Cond.wait(lock, [&] { return slot->Done || FShared->StopEvent.Signalled; });
    return slot->Done && !Terminated();
}

void TBackgroundThread::SynchronizeMemo(const std::function<void()>& Method) {
    if (Terminated() || Halted()) return;
    if (Closing()) {
        Stop();
        return;
    }
    SyncCall([Method](IQvBkThreadHost&) { Method(); });
}

void TBackgroundThread::CheckTagsToHighlight() {
    if (Terminated() || Halted()) return;
    Post([](IQvBkThreadHost& h) { h.CheckTagsToHighlight(); }, TArrival::None);
}

// A pause that falls between a scan and its code-explorer update must not lose the update: the request flag makes
// the code-explorer job send it once the analysis runs again.
TBackgroundThread::TPass TBackgroundThread::CodeExplorerUpdateDue() {
    TBkEditorState& s = St();
    if (!Terminated() && !Closing() && s.MemoActive && s.HasOnCodeExplorerUpdate) FHost->SetUpdateCodeExplorer(true);
    return TPass::Next;
}

void TBackgroundThread::CodeExplorerUpdate(bool AFullScan) {
    if (!MayPost()) {
        if (AFullScan && Halted()) CodeExplorerUpdateDue();
        return;
    }
    auto shared = FShared;
    Post([shared, AFullScan](IQvBkThreadHost& h) {
        TBkEditorState& s = h.BkState();
        if (s.HasStyles && !shared->Terminated && !s.HaltBkThread && s.HasOnCodeExplorerUpdate)
            h.CodeExplorerUpdate(AFullScan);
        else if (AFullScan && s.HaltBkThread && !s.Closing && s.HasOnCodeExplorerUpdate)
            h.SetUpdateCodeExplorer(true);
    }, TArrival::None);
}

void TBackgroundThread::InvalidateAnnotationBar() {
    if (MayPost()) Post([](IQvBkThreadHost& h) { h.DoInvalidateAnnotationBar(); }, TArrival::Full);
}

void TBackgroundThread::InvalidateDocumentMap() {
    if (MayPost()) Post([](IQvBkThreadHost& h) { h.DoInvalidateDocumentMap(); }, TArrival::Full);
}

void TBackgroundThread::InvalidateMemo() {
    if (!MayPost()) return;
    Post([](IQvBkThreadHost& h) {
        TBkEditorState& s = h.BkState();
        h.ClearLineStylesFrom(s.CurY);
        if (!s.HaltBkThread && !s.Closing) h.Invalidate();
    }, TArrival::Full);
}

void TBackgroundThread::InvalidateMemoLine(int AMemoLine) {
    if (!MayPost()) return;
    Post([AMemoLine](IQvBkThreadHost& h) {
        if (AMemoLine >= 0) h.RedrawLine(AMemoLine);
    }, TArrival::Full);
}

void TBackgroundThread::RedrawAnnotationNodes() {
    Post([](IQvBkThreadHost& h) { h.InvalidateAnnotationNodes(); }, TArrival::Full);
}

void TBackgroundThread::RedrawNodes() {
    if (MayPost()) Post([](IQvBkThreadHost& h) { h.InvalidateNodes(false, -1, -1); }, TArrival::Full);
}

void TBackgroundThread::UpdateBookmarkList() {
    if (MayPost()) Post([](IQvBkThreadHost& h) { h.UpdateTodoList(true, {}); }, TArrival::Full);
}

void TBackgroundThread::UpdateDrawBraces(int ALeftX, int ALeftY, int ARightX, int ARightY) {
    if (!MayPost()) return;
    Post([=](IQvBkThreadHost& h) { h.UpdateBraceLines(ALeftX, ALeftY, ARightX, ARightY); }, TArrival::Full);
}

void TBackgroundThread::UpdateFoldData() {
    if (!MayPost()) {
        // Paused after the scan cleared its request: the marks are made again once the analysis runs.
        if (Halted() && !Terminated() && !Closing()) FHost->SetUpdateFolding(true);
        return;
    }
    auto shared = FShared;
    Post([shared](IQvBkThreadHost& h) {
        TBkEditorState& s = h.BkState();
        if (shared->Terminated || s.HaltBkThread) {
            // The marks are not taken while the analysis pauses (the text may change under them); the scan that
            // made them has cleared its request, so it is asked for again.
            if (!s.Closing) h.SetUpdateFolding(true);
            return;
        }
        h.UpdateFoldData(true);
        if (shared->Terminated || s.HaltBkThread || s.Closing) return;
        if (s.DoThreadInvalidate || s.ShowIndentLines) h.Invalidate();
        s.DoThreadInvalidate = false;
    }, TArrival::None);
}

void TBackgroundThread::UpdateMatchingWordInMethod(int ALeftY, int ARightY, const QString& AWord) {
    if (!MayPost()) return;
    Post([=](IQvBkThreadHost& h) { h.UpdateMatchingWordsInMethod(AWord, ALeftY, ARightY); }, TArrival::Full);
}

void TBackgroundThread::UpdateTags() {
    if (!MayPost()) return;
    const bool bNew = FNew;
    const QStringList tags = FList;
    auto ret = std::make_shared<bool>(false);
    if (SyncCall([bNew, tags, ret](IQvBkThreadHost& h) {
            bool r = false;
            h.UpdateCodeExplorerTagsList(bNew, tags, r);
            *ret = r;
        })) {
        FReturnValue = *ret;
        FNew = false;
    }
}

void TBackgroundThread::UpdateTodoList(const QList<TBkTodoItem>& items) {
    if (!MayPost()) return;
    Post([items](IQvBkThreadHost& h) { h.UpdateTodoList(false, items); }, TArrival::Full);
}
