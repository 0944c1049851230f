// Folding on big.cpp (1,000,000 lines) through the editor control with the shipped C++ definition, after the
// analysis thread's full pass over the text. The fold marks are those of the text's brace blocks, written the
// way the fold pass writes them (Temp marks through the thread's writer) and handed over by UpdateFoldData.
// Rows are read through copies (GetLineAttributeFromThread), which leave a row that has no attribute object
// without one, as the editor itself does. The store's memory before and after the full pass is reported too, and
// the code-explorer lists of the folded text and the word count of log100.txt (beside `wc -w`).
#include "bench/support/TypingLoop.h"
#include "tests/support/TestPaths.h"
#include "bench/support/WidgetBenchMain.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QImage>
#include <QProcess>
#include <QPainter>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const QString kFile = QStringLiteral("/tmp/qv-corpus/big.cpp");

// The store's own count (MemoryUsage) of the loaded text, after the full pass, after the brace folds' hand-over,
// and the rows that have an attribute object then.
struct TFoldBenchMemory {
    std::int64_t Plain = 0, Highlighted = 0, Folded = 0;
    int Objects = 0, FoldedObjects = 0;
} gMemory;

int RowsWithObjects(TQvCustomMemo& m)
{
    int k = 0;
    for (int i = 0; i < m.LineCount(); ++i) k += m.MemoLines()->HasAttributeObject(i);
    return k;
}

// The full editor, whose code-explorer lists are measured too.
class BenchMemo : public TQvMemo {
public:
    void UpdateFoldData(bool bRedraw) override
    {
        ++Passes;
        TQvMemo::UpdateFoldData(bRedraw);
    }
    int Passes = 0;
};

// Brace blocks of the text (a "{" that a later line closes), marked like the fold pass marks them.
int MarkBraceBlocks(BenchMemo& m)
{
    struct Open { int line, id, level; };
    std::vector<Open> stack;
    int folds = 0, nextId = 1;
    bool inBlockComment = false;
    const int n = m.LineCount();
    for (int i = 0; i < n; ++i) {
        const QString s = m.LineText(i);
        int opens = 0;
        for (int k = 0; k < s.size(); ++k) {
            const QChar c = s[k];
            if (inBlockComment) {
                if (c == u'*' && k + 1 < s.size() && s[k + 1] == u'/') inBlockComment = false, ++k;
                continue;
            }
            if (c == u'/' && k + 1 < s.size() && s[k + 1] == u'/') break;
            if (c == u'/' && k + 1 < s.size() && s[k + 1] == u'*') { inBlockComment = true; ++k; continue; }
            if (c == u'"' || c == u'\'') {
                const QChar q = c;
                for (++k; k < s.size() && s[k] != q; ++k)
                    if (s[k] == u'\\') ++k;
                continue;
            }
            if (c == u'{') ++opens;
            if (c == u'}') {
                if (opens > 0) { --opens; continue; }
                if (stack.empty()) continue;
                const Open o = stack.back();
                stack.pop_back();
                if (i <= o.line) continue;
                TAttribute h = m.MemoLines()->GetLineAttributeFromThread(o.line);
                h.SetValue(abTempNodeHead, true);
                h.SetValue(abTempNodeBegin, true);
                h.TempNodeTopIdNr = o.id;
                h.TempNodeLevel = std::int8_t(std::min(o.level, 120));
                m.SetTempNodeFromThread(o.line, h);
                // An end line names every node it closes in its list (it may head another one as well).
                TAttribute e = m.MemoLines()->GetLineAttributeFromThread(i);
                if (e.GetValue(abTempNodeEnd) && e.TempNodeTopIdNrList.isEmpty())
                    e.TempNodeTopIdNrList << e.TempNodeTopIdNr;   // a node the pass itself ended here
                e.SetValue(abTempNodeEnd, true);
                e.TempNodeTopIdNrList << o.id;
                if (!e.GetValue(abTempNodeHead)) e.TempNodeTopIdNr = o.id;
                m.SetTempNodeFromThread(i, e);
                ++folds;
            }
        }
        for (int k = 0; k < opens; ++k) stack.push_back({i, nextId++, int(stack.size()) + 1});
    }
    // Blocks still open at the end end on the last line, as the fold pass ends them.
    for (const Open& o : stack) {
        TAttribute h = m.MemoLines()->GetLineAttributeFromThread(o.line);
        h.SetValue(abTempNodeHead, true);
        h.SetValue(abTempNodeBegin, true);
        h.TempNodeTopIdNr = o.id;
        m.SetTempNodeFromThread(o.line, h);
        TAttribute e = m.MemoLines()->GetLineAttributeFromThread(n - 1);
        if (e.GetValue(abTempNodeEnd) && e.TempNodeTopIdNrList.isEmpty()) e.TempNodeTopIdNrList << e.TempNodeTopIdNr;
        e.SetValue(abTempNodeEnd, true);
        e.TempNodeTopIdNrList << o.id;
        m.SetTempNodeFromThread(n - 1, e);
        ++folds;
    }
    std::fprintf(stderr, "blocks open at the end: %zu\n", stack.size());
    return folds;
}

BenchMemo* Memo()
{
    static std::unique_ptr<BenchMemo> memo = [] {
        auto m = std::make_unique<BenchMemo>();
        m->resize(1000, 800);
        TQvSyntax().LoadStyleFromFile(&m->ActiveSyntax(),
                                      (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/cpp.syx")),
                                      QStringLiteral("C++"));
        m->SetAllowNodes(true);
        if (!QFile::exists(kFile)) return std::unique_ptr<BenchMemo>();
        m->MemoLines()->LoadFromFile(kFile, true, nullptr);
        m->SetHasLoaded(true);
        m->ClearUndoList();
        gMemory.Plain = m->MemoLines()->MemoryUsage();
        // The full pass of the analysis thread: every line's state cached, the fold pass handed over.
        QElapsedTimer t;
        t.start();
        m->CheckForNodes(0);
        m->SuspendThread(false);
        while (m->Passes == 0 && t.elapsed() < 600000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        m->SuspendThread(true);
        std::fprintf(stderr, "full pass: %lld ms\n", (long long)t.elapsed());
        gMemory.Highlighted = m->MemoLines()->MemoryUsage();
        gMemory.Objects = RowsWithObjects(*m);
        const int folds = MarkBraceBlocks(*m);
        m->UpdateFoldData(false);
        gMemory.Folded = m->MemoLines()->MemoryUsage();
        gMemory.FoldedObjects = RowsWithObjects(*m);
        std::fprintf(stderr, "brace folds: %d\n", folds);
        {
            QSet<int> endIds;
            int heads = 0, unmatched = 0, firstBad = -1;
            for (int i = 0; i < m->LineCount(); ++i) {
                const TAttribute a = m->MemoLines()->GetLineAttributeFromThread(i);
                if (a.GetValue(abNodeEnd)) {
                    if (a.NodeTopIdNrList.isEmpty()) endIds << a.NodeTopIdNr;
                    for (int id : a.NodeTopIdNrList) endIds << id;
                }
            }
            for (int i = 0; i < m->LineCount(); ++i) {
                const TAttribute a = m->MemoLines()->GetLineAttributeFromThread(i);
                if (!a.GetValue(abNodeHead)) continue;
                ++heads;
                if (!endIds.contains(a.NodeTopIdNr)) { ++unmatched; if (firstBad < 0) firstBad = i; }
            }
            std::fprintf(stderr, "heads %d without end %d first %d comment %d\n", heads, unmatched, firstBad,
                         firstBad >= 0 ? int(m->GetLineAttributesFromThread(firstBad).GetValue(abNodeComment)) : -1);
        }
        return m;
    }();
    return memo.get();
}

#define MEMO_OR_SKIP                                   \
    BenchMemo* m = Memo();                             \
    if (!m) {                                          \
        state.SkipWithError("corpus missing");         \
        return;                                        \
    }

void BM_FoldAll(benchmark::State& state)
{
    MEMO_OR_SKIP
    for (auto _ : state) {
        m->CloseAllNodes();
        state.PauseTiming();
        m->OpenAllNodes(false, false);
        state.ResumeTiming();
    }
    state.counters["visible_after"] = m->MemoLines()->VisibleCount();
}

void BM_UnfoldAll(benchmark::State& state)
{
    MEMO_OR_SKIP
    for (auto _ : state) {
        state.PauseTiming();
        m->CloseAllNodes();
        state.ResumeTiming();
        m->OpenAllNodes(false, false);
    }
}

// One fold of 100,000 lines: a selection fold over lines 400,000..500,000, collapsed and expanded.
void BM_ToggleFold100k(benchmark::State& state)
{
    MEMO_OR_SKIP
    static const bool made = [m] {
        m->SetSelFoldLines(QStringLiteral("400000:0:500000|"));
        m->UpdateFoldData(false);
        return true;
    }();
    (void)made;
    for (auto _ : state) {
        m->ToggleNode(400000, false, false);
        m->ToggleNode(400000, false, false);
    }
    state.counters["hidden_after"] = m->LineCount() - m->MemoLines()->VisibleCount();
}

// A fresh pass over the whole file handed over: the copy of the Temp marks to the live ones.
void BM_UpdateFoldData(benchmark::State& state)
{
    MEMO_OR_SKIP
    for (auto _ : state) m->UpdateFoldData(true);
}

// The fully folded file: the caret to the last line and back to the top, each with a repaint.
void BM_JumpToEndFolded(benchmark::State& state)
{
    MEMO_OR_SKIP
    m->CloseAllNodes();
    QImage img(m->size(), QImage::Format_RGB32);
    const int last = m->LineCount() - 1;
    bool end = true;
    for (auto _ : state) {
        m->SetTextCursor(0, end ? last : 0, true);
        QPainter p(&img);
        m->render(&p);
        end = !end;
    }
    m->OpenAllNodes(false, false);
}

void BM_Keystroke(benchmark::State& state)
{
    MEMO_OR_SKIP
    const int mid = m->LineCount() / 2 + 3;
    m->SetTextCursor(0, mid, true);
    TypeContiguously(state, *m);
}

void BM_KeystrokeAndUndo(benchmark::State& state)
{
    MEMO_OR_SKIP
    const int mid = m->LineCount() / 2 + 3;
    m->SetTextCursor(0, mid, true);
    for (auto _ : state) {
        m->InsertChar(u'x');
        m->Undo();
    }
}

// No timing: the store's memory of the text as loaded, highlighted by the full pass and folded.
void BM_HighlightedMemory(benchmark::State& state)
{
    MEMO_OR_SKIP
    for (auto _ : state) benchmark::DoNotOptimize(m->LineCount());
    state.counters["plain_MB"] = double(gMemory.Plain) / 1e6;
    state.counters["lit_MB"] = double(gMemory.Highlighted) / 1e6;
    state.counters["lit_ratio"] = double(gMemory.Highlighted) / double(gMemory.Plain);
    state.counters["lit_objects"] = gMemory.Objects;
    state.counters["folded_MB"] = double(gMemory.Folded) / 1e6;
    state.counters["folded_ratio"] = double(gMemory.Folded) / double(gMemory.Plain);
    state.counters["folded_objects"] = gMemory.FoldedObjects;
}

// The code-explorer lists of the folded text: the containers, the function list.
void BM_MainFoldList(benchmark::State& state)
{
    MEMO_OR_SKIP
    for (auto _ : state) m->GetMainFoldList(true, true, TQvMemo::CEKinds({ceClass, ceClassName, ceNS, ceStruct}));
    state.counters["entries"] = m->CEList1().Count();
}

void BM_FunctionList(benchmark::State& state)
{
    MEMO_OR_SKIP
    TFunctionList l;
    for (auto _ : state) m->GetFunctionList(l);
    state.counters["entries"] = double(l.size());
}

// The word count of log100.txt, against `wc -w` on the same file in the same run.
void BM_WordCountLog100(benchmark::State& state)
{
    const QString file = QStringLiteral("/tmp/qv-corpus/log100.txt");
    if (!QFile::exists(file)) {
        state.SkipWithError("corpus missing");
        return;
    }
    TQvMemo m;
    m.MemoLines()->LoadFromFile(file, true, nullptr);
    m.SetHasLoaded(true);
    TWordCountData d;
    for (auto _ : state) m.acnWordCount(d, nullptr, false);
    QElapsedTimer t;
    t.start();
    QProcess wc;
    wc.start(QStringLiteral("wc"), {QStringLiteral("-w"), file});
    wc.waitForFinished(120000);
    state.counters["wc_ms"] = double(t.elapsed());
    state.counters["words"] = d.nWords;
    state.counters["wc_words"] = QString::fromLatin1(wc.readAllStandardOutput()).split(u' ').value(0).toDouble();
}

BENCHMARK(BM_HighlightedMemory)->Iterations(1);
BENCHMARK(BM_MainFoldList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FunctionList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordCountLog100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpdateFoldData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FoldAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnfoldAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToggleFold100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JumpToEndFolded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeAndUndo)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
