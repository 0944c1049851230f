// A small editor stand-in for the background-thread tests: a locked line store, a C-like line scanner, recorded
// user-interface calls, and clocks that run the thread's waits in virtual or scaled time.
#pragma once

#include "QvMemoControl/analysis/bkthread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

// Runs the thread's waits in virtual time: each wait returns at once and advances Now; OnWait runs first, on the
// worker, so a test can change the editor's flags at exact points of the schedule.
class TBkVirtualClock final : public IBkClock {
public:
    // Virtual milliseconds since the test began. Atomic because the worker adds to it while a test
    // may read it from another thread.
    std::atomic<long long> Now{0};
    std::function<void(long long now, int ms)> OnWait;
    // OnWait sees the time before the wait: with Now at 100 and ms 50 it gets (100, 50), and Now
    // is 150 afterwards. The stop event is not looked at, since nothing blocks here.
    void Wait(TBkStopEvent&, int ms) override {
        if (OnWait) OnWait(Now.load(), ms);
        Now += ms;
    }
};

// Real waits divided by Divisor, still cut short by Stop.
class TBkScaledClock final : public IBkClock {
public:
    explicit TBkScaledClock(int divisor) : Divisor(divisor) {}
    int Divisor;
    void Wait(TBkStopEvent& ev, int ms) override {
        std::unique_lock<std::mutex> lock(ev.Mutex);
        // Multiplying first keeps fractions of a millisecond: 5 ms at Divisor 100 waits 50
        // microseconds. The predicate ends the wait at once when the stop was signalled before it
        // began, and ignores spurious wake-ups.
        ev.Cond.wait_for(lock, std::chrono::microseconds(ms * 1000 / Divisor), [&] { return ev.Signalled; });
    }
};

// Runs a single analysis pass on the calling thread, so a test can check its result without the
// worker's loop and schedule.
struct TBkThreadTestAccess {
    static void ScanFoldNodes(TBackgroundThread& t, bool full) { t.ScanFoldNodes(full); }
    static void CodeExplorerUpdate(TBackgroundThread& t, bool full) { t.CodeExplorerUpdate(full); }
    static void RescanSyntax(TBackgroundThread& t) { t.RescanSyntax(false); }
    static void CheckCurrentFold(TBackgroundThread& t) { t.CheckCurrentFold(); }
    static void CheckBraces(TBackgroundThread& t) { t.CheckBraces(); }
    static void CheckWordInMethod(TBackgroundThread& t) { t.CheckWordInMethod(); }
    static void SpellCheckLines(TBackgroundThread& t) { t.SpellCheckLines(); }
    static void ScanTodoItems(TBackgroundThread& t) { t.ScanTodoItems(); }
    static bool ScanJsonTags(TBackgroundThread& t) { return t.ScanJsonTags(true); }
    static bool ScanXmlTags(TBackgroundThread& t) { return t.ScanXmlTags(true); }
    static bool ScanHtmlTags(TBackgroundThread& t) { return t.ScanHtmlTags(true); }
};

// Waits for a result of the worker while still delivering the events it posts to this thread; a
// plain sleep would leave them undelivered. The condition is tested before the time limit in each
// round, so one already true returns at once and one met in the last round still counts.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

inline void PumpEvents() {
    QCoreApplication::processEvents();
    // processEvents does not carry out a deleteLater requested outside a running event loop, so
    // those deletions are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class TBkTestHost : public IQvBkThreadHost {
public:
    explicit TBkTestHost(const QStringList& lines = {}) { SetLines(lines); }
    // The worker calls back into this object, so it is joined here, while the line lists and the
    // overrides still exist. Closing is set first so that late style and tag updates are dropped.
    ~TBkTestHost() override {
        State.Closing = true;
        State.HaltBkThread = true;
        DestroyThread();
    }
    // The worker reads Thread in the counter-resetting setters, so the pointer changes only after the join.
    void DestroyThread() {
        if (!Thread) return;
        Thread->StopAndJoin();
        Thread.reset();
    }

    TBkEditorState State;
    std::unique_ptr<TBackgroundThread> Thread;
    std::shared_ptr<const TBkSyntax> Syntax = CppSyntax();
    // The worker reads this under Lock; change it through SetIdentifier while the thread runs.
    QString Identifier;
    // The answer UpdateCodeExplorerTagsList gives the thread through bReturn.
    bool TakeTags = true;
    // When set, the thread object is destroyed from within its own termination callback.
    bool DestroyThreadOnTerminate = false;

    // Records of the user-interface calls (user-interface thread only).
    QStringList Calls;
    QList<TBkTodoItem> Todo;
    QStringList Tags;
    // Counts each hand-over, also those answered with TakeTags false; Tags keeps just the latest
    // list.
    int TagHandOvers = 0;
    int Terminations = 0;

    // Returned non-const so that a test can alter it before assigning it to Syntax. The scanner
    // below has its comment marks written in, so changing them here does not change the line
    // styles.
    static std::shared_ptr<TBkSyntax> CppSyntax() {
        auto s = std::make_shared<TBkSyntax>();
        s->LineCommentA = QStringLiteral("//");
        s->CommentStartA = QStringLiteral("/*");
        s->CommentEndA = QStringLiteral("*/");
        s->NodeOpt_DefaultBegin = QStringLiteral("{");
        s->NodeOpt_DefaultEnd = QStringLiteral("}");
        s->SyntaxName = QStringLiteral("C++");
        return s;
    }

    // An earlier thread is joined first, so two workers never share this host. Thread is assigned
    // before Start because the worker reaches its counters through that pointer as soon as it
    // runs.
    void StartThread(std::shared_ptr<IBkClock> clock = nullptr) {
        DestroyThread();
        Thread = std::make_unique<TBackgroundThread>(this, std::move(clock));
        Thread->Start();
    }

    // Replaces the document. Attrs, Styles and SpellScans are rebuilt to the length of Lines, as
    // index i must mean the same line in all four; fold marks, cached styles and scan counts are
    // lost.
    void SetLines(const QStringList& lines) {
        std::lock_guard<std::recursive_mutex> g(Lock);
        Lines = lines;
        Attrs = QList<TAttribute>(lines.size());
        Styles = QList<TStyle>(lines.size());
        SpellScans = QList<int>(lines.size(), 0);
        for (int i = 0; i < lines.size(); ++i) Attrs[i].Indent = IndentOf(lines[i]);
    }
    void InsertLine(int at, const QString& text) {
        std::lock_guard<std::recursive_mutex> g(Lock);
        // Out-of-range positions are moved to the nearest end: in a document of 3 lines, -1
        // inserts at 0 and 9 appends at 3.
        at = std::clamp<int>(at, 0, int(Lines.size()));
        Lines.insert(at, text);
        TAttribute a;
        a.Indent = IndentOf(text);
        Attrs.insert(at, a);
        // Only the new line starts without a cached style; the styles of the lines below move down
        // unchanged.
        Styles.insert(at, TStyle{});
        SpellScans.insert(at, 0);
    }
    void DeleteLine(int at) {
        std::lock_guard<std::recursive_mutex> g(Lock);
        if (at < 0 || at >= Lines.size()) return;
        Lines.removeAt(at);
        Attrs.removeAt(at);
        Styles.removeAt(at);
        SpellScans.removeAt(at);
    }
    TAttribute Attr(int i) { return GetLineAttributesFromThread(i); }
    // Replaces the whole record, Indent and shown marks included, so start from a copy got with
    // Attr. The index must be valid.
    void SetAttr(int i, const TAttribute& a) {
        std::lock_guard<std::recursive_mutex> g(Lock);
        Attrs[i] = a;
    }
    int SpellScanCount(int i) {
        std::lock_guard<std::recursive_mutex> g(Lock);
        return SpellScans.value(i);
    }

    // The fold marks as the editor shows them, one string per line: H head, E end, C comment, - none.
    QString FoldMarks() {
        // A head, a plain line and an end give "H - E"; a line that is both head and end gives
        // "HE". Temporary marks do not show until UpdateFoldData has copied them.
        std::lock_guard<std::recursive_mutex> g(Lock);
        QString r;
        for (const TAttribute& a : Attrs) {
            QString m;
            if (a.GetValue(abNodeHead)) m += u'H';
            if (a.GetValue(abNodeEnd)) m += u'E';
            if (a.GetValue(6)) m += u'C';
            r += (m.isEmpty() ? QStringLiteral("-") : m) + u' ';
        }
        return r.trimmed();
    }

    // ---- IQvBkThreadHost ----
    TBkEditorState& BkState() override { return State; }
    // The counter goes back to 0 for either value of the flag, and likewise in the setters that
    // follow.
    void SetUpdateFolding(bool v) override {
        State.UpdateFolding = v;
        if (Thread) Thread->FoldCounter = 0;
    }
    void SetUpdateSpelling(bool v) override {
        State.UpdateSpelling = v;
        if (Thread) Thread->SpellCounter = 0;
    }
    void SetUpdateCodeExplorer(bool v) override {
        State.UpdateCodeExplorer = v;
        if (Thread) {
            Thread->CodeCounter = 0;
            Thread->TodoCounter = 0;
        }
    }
    void SetUpdateCodeExplorerTags(bool v) override {
        // Once closing, neither the flag nor the counter changes any more.
        if (State.Closing) return;
        State.UpdateCodeExplorerTags = v;
        if (Thread) Thread->TagCounter = 0;
    }
    // Each call takes the lock by itself, so the count may be out of date by the next call. That
    // is why the accessors below check their index again instead of relying on it.
    int LineCountFromThread() override {
        std::lock_guard<std::recursive_mutex> g(Lock);
        return int(Lines.size());
    }
    QString GetLineStringFromThread(int i) override {
        std::lock_guard<std::recursive_mutex> g(Lock);
        return Lines.value(i);
    }
    QString GetUnwrappedLineFromThread(int i, int& rows) override {
        std::lock_guard<std::recursive_mutex> g(Lock);
        QString s = Lines.value(i);
        rows = 1;
        while (i + rows < Lines.size() && Attrs[i + rows].GetValue(abWrapped)) s += Lines[i + rows++];
        return s;
    }
    TAttribute GetLineAttributesFromThread(int i) override {
        std::lock_guard<std::recursive_mutex> g(Lock);
        return i >= 0 && i < Attrs.size() ? Attrs[i] : TAttribute{};
    }
    // Takes over just the temporary fields. The worker's record may be an older copy, and writing
    // it back whole would undo changes made to the line's shown marks or indent meanwhile.
    void SetTempNodeFromThread(int i, const TAttribute& a) override {
        std::lock_guard<std::recursive_mutex> g(Lock);
        if (i < 0 || i >= Attrs.size()) return;
        TAttribute& d = Attrs[i];
        // Bits in the mask come from a, the others stay. Were the mask 1100, a line with 1010 and
        // a record with 0101 would give 0110.
        d.FBooleanArray = (d.FBooleanArray & ~kBkTempBitsMask) | (a.FBooleanArray & kBkTempBitsMask);
        // This flag is in the second set of bits, which the mask does not cover.
        d.SetValue2(ab2TempNodeEndBefore, a.GetValue2(ab2TempNodeEndBefore));
        d.TempNodeLevel = a.TempNodeLevel;
        d.TempNodeTopIdNr = a.TempNodeTopIdNr;
        d.TempNodeTopIdNrList = a.TempNodeTopIdNrList;
        d.ceTempListItem = a.ceTempListItem;
    }
    void SetNodeTopIdNrFromThread(int i, int id) override {
        std::lock_guard<std::recursive_mutex> g(Lock);
        if (i >= 0 && i < Attrs.size()) Attrs[i].NodeTopIdNr = id;
    }
    void SetLineFlagFromThread(int i, int bit, bool v) override {
        std::lock_guard<std::recursive_mutex> g(Lock);
        if (i >= 0 && i < Attrs.size()) Attrs[i].SetValue(bit, v);
    }
    void ClearSpellListFromThread(int) override {}
    void SetTagIdFromThread(int i, int id) override {
        std::lock_guard<std::recursive_mutex> g(Lock);
        if (i >= 0 && i < Attrs.size()) Attrs[i].TagId = id;
    }
    void ClearTempLineAttributes(int a, int b) override {
        std::lock_guard<std::recursive_mutex> g(Lock);
        if (a < 0) a = 0;
        // A negative or too large end means the last line: of 5 lines, (2, -1) clears 2 to 4. In
        // an empty document b becomes -1 and the loop does not run.
        if (b < 0 || b >= Attrs.size()) b = int(Attrs.size()) - 1;
        for (int i = a; i <= b; ++i) {
            TAttribute& d = Attrs[i];
            d.FBooleanArray &= ~kBkTempBitsMask;
            d.SetValue2(ab2TempNodeEndBefore, false);
            d.TempNodeLevel = -1;
            d.TempNodeTopIdNr = 0;
            d.TempNodeTopIdNrList.clear();
            d.ceTempListItem = ceNone;
        }
    }

    // Scanner: "//" sets property flag 7 to the line end, "/*" ... "*/" flag 2 across lines, "..." strings set
    // BracketId to 1 until the closing quote or the line end.
    bool GetUpLineStyleFromThread(int LineNo, int Start, int Stop, TStyle& st, bool, bool bCheckSpelling, bool,
                                  bool) override {
        // Works on a copy of the text, so the lock is not held during the scan.
        const QString s = GetLineStringFromThread(LineNo);
        // A new line ends a line comment and an unclosed string, but flag 2 is left alone: st must
        // come in as the previous line left it, or an open block comment is lost. A Start above 0
        // resumes in the middle of a line with everything kept.
        if (Start == 0) {
            st.Properties.SetValue(7, false);
            st.Properties.BracketId = -1;
        }
        const int end = Stop < 0 ? int(s.size()) : std::min<int>(Stop, int(s.size()));
        for (int i = Start; i < end; ++i) {
            TStyleProperties& p = st.Properties;
            if (p.GetValue(7)) break;
            if (p.GetValue(2)) {
                if (s.mid(i, 2) == u"*/") {
                    p.SetValue(2, false);
                    ++i;
                }
            } else if (p.BracketId == 1) {
                if (s[i] == u'"') p.BracketId = -1;
            } else if (s.mid(i, 2) == u"//") {
                p.SetValue(7, true);
                break;
            } else if (s.mid(i, 2) == u"/*") {
                p.SetValue(2, true);
                ++i;
            } else if (s[i] == u'"') {
                p.BracketId = 1;
            }
        }
        // Lets a test see through SpellScanCount which lines were scanned for spelling. The line
        // may have been deleted since its text was read, hence the check.
        if (bCheckSpelling) {
            std::lock_guard<std::recursive_mutex> g(Lock);
            if (LineNo >= 0 && LineNo < SpellScans.size()) ++SpellScans[LineNo];
        }
        return true;
    }
    TStyle GetLineStyle(int index, bool& cached) override {
        {
            // Flag 0 marks a stored style as valid. The lock is released before the scan below,
            // which may go through the whole document.
            std::lock_guard<std::recursive_mutex> g(Lock);
            if (index >= 0 && index < Styles.size() && Styles[index].GetValue(0)) {
                cached = true;
                return Styles[index];
            }
        }
        cached = false;
        TStyle st;
        for (int i = 0; i <= index; ++i) GetUpLineStyleFromThread(i, 0, -1, st, false, false, true, false);
        return st;
    }
    void SetLineStyleFromThread(int i, const TStyle& st) override {
        std::lock_guard<std::recursive_mutex> g(Lock);
        if (!State.Closing && i >= 0 && i < Styles.size()) Styles[i] = st;
    }
    void ClearStyle(TStyle& st, bool bFolding) override { ClearStyleRecord(st, bFolding); }
    std::shared_ptr<const TBkSyntax> GetSyntaxAtLineFromThread(int, const TStyle&) override {
        std::lock_guard<std::recursive_mutex> g(Lock);
        return Syntax;
    }
    QString IdentifierAtCursorFromThread() override {
        std::lock_guard<std::recursive_mutex> g(Lock);
        return Identifier;
    }
    void SetIdentifier(const QString& w) {
        std::lock_guard<std::recursive_mutex> g(Lock);
        Identifier = w;
    }

    void CheckTagsToHighlight() override { Calls << QStringLiteral("CheckTagsToHighlight"); }
    // The flag is recorded as a number: true gives "CodeExplorerUpdate(1)".
    void CodeExplorerUpdate(bool full) override { Calls << QStringLiteral("CodeExplorerUpdate(%1)").arg(full); }
    void DoInvalidateAnnotationBar() override { Calls << QStringLiteral("InvalidateAnnotationBar"); }
    void DoInvalidateDocumentMap() override { Calls << QStringLiteral("InvalidateDocumentMap"); }
    void ClearLineStylesFrom(int i) override { Calls << QStringLiteral("ClearLineStylesFrom(%1)").arg(i); }
    void Invalidate() override { Calls << QStringLiteral("Invalidate"); }
    void RedrawLine(int l) override { Calls << QStringLiteral("RedrawLine(%1)").arg(l); }
    void InvalidateAnnotationNodes() override { Calls << QStringLiteral("InvalidateAnnotationNodes"); }
    void InvalidateNodes(bool, int, int) override { Calls << QStringLiteral("InvalidateNodes"); }
    void UpdateTodoList(bool bBookmarks, const QList<TBkTodoItem>& items) override {
        Calls << QStringLiteral("UpdateTodoList(%1)").arg(bBookmarks);
        // Bookmark updates are recorded in Calls but leave the last to-do list in place.
        if (!bBookmarks) Todo = items;
    }
    void UpdateBraceLines(int a, int b, int c, int d) override {
        Calls << QStringLiteral("UpdateBraceLines(%1,%2,%3,%4)").arg(a).arg(b).arg(c).arg(d);
    }
    // Turns the thread's temporary fold marks into the shown ones, as the editor does.
    void UpdateFoldData(bool) override {
        Calls << QStringLiteral("UpdateFoldData");
        // One lock for all lines, so FoldMarks cannot see a half-updated document. The temporary
        // marks are copied, not cleared, and a temporary mark that is off also turns the shown one
        // off.
        std::lock_guard<std::recursive_mutex> g(Lock);
        for (TAttribute& a : Attrs) {
            a.SetValue(abNodeHead, a.GetValue(abTempNodeHead));
            a.SetValue(abNodeEnd, a.GetValue(abTempNodeEnd));
            a.SetValue(6, a.GetValue(abTempNodeComment));
            a.NodeTopIdNr = a.TempNodeTopIdNr;
            a.NodeTopIdNrList = a.TempNodeTopIdNrList;
            a.NodeLevel = a.TempNodeLevel;
            a.ceListItem = a.ceTempListItem;
        }
    }
    void UpdateMatchingWordsInMethod(const QString& w, int a, int b) override {
        Calls << QStringLiteral("UpdateMatchingWordsInMethod(%1,%2,%3)").arg(w).arg(a).arg(b);
    }
    void UpdateCodeExplorerTagsList(bool, const QStringList& tags, bool& bReturn) override {
        Tags = tags;
        ++TagHandOvers;
        bReturn = TakeTags;
    }
    void BkThreadTerminated(TBackgroundThread* t) override {
        ++Terminations;
        // The pointer is compared so that a notice from a thread already replaced does not destroy
        // its successor.
        if (DestroyThreadOnTerminate && Thread.get() == t) DestroyThread();
    }

private:
    // A tab adds a flat 4 rather than going to the next tab stop: a tab and two spaces give 6, a
    // space and a tab 5. Blank lines give -1 to tell them from unindented text, which gives 0.
    static int IndentOf(const QString& s) {
        int n = 0;
        for (QChar c : s) {
            if (c == u' ') ++n;
            else if (c == u'\t') n += 4;
            else return n;
        }
        return -1;   // blank line
    }
    // Guards the four lists below, which are used from both threads. Calls and the other records
    // are not under it.
    std::recursive_mutex Lock;
    QStringList Lines;
    QList<TAttribute> Attrs;
    QList<TStyle> Styles;
    QList<int> SpellScans;
};
