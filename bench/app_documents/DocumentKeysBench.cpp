// A typed character and one undo step through the editor of a document tab, with real key events, on the corpus:
// the middle of log100.txt and big.cpp, and the middle and end of a 60- and a 1,000-character line of cjk.txt.
// The long-line case: the whole of log100.txt, big.cpp or cjk.txt loaded through the store, 10,000 keys in the middle
// of the middle line with the caret put back before each (10,000 records, the line growing to 10,000 characters
// more), then every record undone; the first and last 500 of each give the cost at the short and the long line.
// Two fonts: the control's default ("Courier New", which this benchmark makes missing by substituting a
// proportional family for it, so the figure does not depend on what is installed) and DejaVu Sans Mono.
#include "bench/support/WidgetBenchMain.h"
#include "app/documents/DocumentMemo.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

// QV_CORPUS names another copy of the corpus, as for the search benchmarks.
const QString kCorpus = (qEnvironmentVariableIsEmpty("QV_CORPUS") ? QStringLiteral("/tmp/qv-corpus") : qEnvironmentVariable("QV_CORPUS")) + u'/';

enum TFontArg { fDefault = 0, fDejaVuMono = 1 };
enum TDocArg { dLog = 0, dCpp = 1, dCjk60 = 2, dCjk1000 = 3 };

// The cjk.txt lines joined (without their breaks) up to n characters: one long line of the file's own text.
QString CjkLine(const QStringList& lines, int n)
{
    QString s;
    for (const QString& l : lines) {
        s += l;
        if (s.size() >= n) break;
    }
    return s.left(n);
}

struct TDoc {
    std::unique_ptr<TQvDocumentMemo> Memo;
    int X = 0, Y = 0;
};

TDoc MakeDoc(int doc, int font, bool atEnd)
{
    // "Courier New" missing, as on most Linux machines, and mapped to a proportional family.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans"));
        return true;
    }();
    (void)substituted;
    TDoc d;
    d.Memo = std::make_unique<TQvDocumentMemo>();
    TQvDocumentMemo& m = *d.Memo;
    m.resize(1000, 700);
    if (font == fDejaVuMono) {
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        f.setPointSize(10);
        m.SetFont(f);
    }
    if (doc == dLog || doc == dCpp) {
        m.MemoLines()->LoadFromFile(kCorpus + (doc == dLog ? QStringLiteral("log100.txt") : QStringLiteral("big.cpp")),
                                    true, nullptr);
    } else {
        QFile f(kCorpus + QStringLiteral("cjk.txt"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines;
        while (lines.size() < 4000 && !f.atEnd()) lines << QString::fromUtf8(f.readLine()).trimmed();
        lines[2000] = CjkLine(lines, doc == dCjk60 ? 60 : 1000);
        m.SetText(lines.join(QStringLiteral("\r\n")));
    }
    m.SetHasLoaded(true);
    m.ClearUndoList();
    m.SetModified(false);
    d.Y = doc >= dCjk60 ? 2000 : m.LineCount() / 2;
    d.X = atEnd ? m.LineLength(d.Y) : m.LineLength(d.Y) / 2;
    m.SetTextCursor(d.X, d.Y, true);
    return d;
}

bool Ready(benchmark::State& state, const TDoc& d)
{
    if (d.Memo && d.Memo->LineCount() >= 2) return true;
    state.SkipWithError("corpus missing");
    return false;
}

void SendKey(QWidget& w, char16_t c)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QString(QChar(c)));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QString(QChar(c)));
    QApplication::sendEvent(&w, &press);
    QApplication::sendEvent(&w, &release);
}

// Contiguous typing: each key extends one typing record; every 64 keys the run is undone untimed.
void BM_Key(benchmark::State& state, int doc, bool atEnd)
{
    TDoc d = MakeDoc(doc, int(state.range(0)), atEnd);
    if (!Ready(state, d)) return;
    int typed = 0;
    for (auto _ : state) {
        SendKey(*d.Memo, u'x');
        if (++typed == 64) {
            state.PauseTiming();
            d.Memo->Undo();
            d.Memo->SetTextCursor(d.X, d.Y, true);
            typed = 0;
            state.ResumeTiming();
        }
    }
    state.counters["line"] = d.Memo->LineLength(d.Y);
}

// One undo step with its caret placement: the caret is put back before each key, so each key is a record.
void BM_UndoStep(benchmark::State& state, int doc)
{
    TDoc d = MakeDoc(doc, int(state.range(0)), false);
    if (!Ready(state, d)) return;
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            for (int k = 0; k < 64; ++k) {
                d.Memo->SetTextCursor(d.X, d.Y, true);
                SendKey(*d.Memo, u'x');
            }
            left = 64;
            state.ResumeTiming();
        }
        d.Memo->Undo();
        --left;
    }
}

// A whole corpus file loaded through the store, the caret in the middle of its middle line.
TDoc LoadWhole(const QString& file, int font)
{
    TDoc d;
    d.Memo = std::make_unique<TQvDocumentMemo>();
    TQvDocumentMemo& m = *d.Memo;
    m.resize(800, 600);
    if (font == fDejaVuMono) {
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        f.setPointSize(10);
        m.SetFont(f);
    }
    m.MemoLines()->LoadFromFile(kCorpus + file, true, nullptr);
    m.SetHasLoaded(true);
    m.ClearUndoList();
    m.SetUndoSize(20000);   // every one of the records kept (the program's default keeps 100)
    m.SetModified(false);
    d.Y = m.LineCount() / 2;
    d.X = m.LineLength(d.Y) / 2;
    m.SetTextCursor(d.X, d.Y, true);
    return d;
}

// A corpus file opened as the document path opens it (the editor's store load, then the work it posts: the forced
// wrap of a line over ForcewrapLength), beside the QScintilla loader's "load" of the same file.
void BM_Load(benchmark::State& state, const char* file)
{
    // The median of the iterations beside their mean: on a loaded machine one load in a few waits for the kernel
    // (fresh pages, compaction) two to five times as long, and the mean then says more of the machine than of the code.
    std::vector<double> ms;
    for (auto _ : state) {
        TQvDocumentMemo m;
        m.resize(800, 600);
        if (state.range(0) == fDejaVuMono) {
            QFont f(QStringLiteral("DejaVu Sans Mono"));
            f.setPointSize(10);
            m.SetFont(f);
        }
        m.MemoLines()->SetCodePage(50001);   // detected, as the document path asks for it
        const auto t0 = std::chrono::steady_clock::now();
        m.MemoLines()->LoadFromFile(kCorpus + QString::fromLatin1(file), true, nullptr);
        m.SetHasLoaded(true);
        QCoreApplication::sendPostedEvents(&m);
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(t);
        ms.push_back(t * 1000.0);
        state.counters["rows"] = m.LineCount();
        state.counters["forced_wrap"] = m.ForceWrap();
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) state.counters["median_ms"] = ms[ms.size() / 2];
}
void BM_LoadOneLine(benchmark::State& s) { BM_Load(s, "oneline.json"); }
void BM_LoadCjk(benchmark::State& s) { BM_Load(s, "cjk.txt"); }
void BM_LoadCpp(benchmark::State& s) { BM_Load(s, "big.cpp"); }

// 10,000 separate records on one line, then all of them undone; per-key and per-step means, and the means of the
// first and the last 500 of each (the line at its start length and 10,000 characters longer).
void BM_Records(benchmark::State& state, const char* file)
{
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans"));
        return true;
    }();
    (void)substituted;
    TDoc d = LoadWhole(QString::fromLatin1(file), int(state.range(0)));
    if (!Ready(state, d)) return;
    constexpr int kKeys = 10000, kEdge = 500;
    using Clock = std::chrono::steady_clock;
    const int startLength = d.Memo->LineLength(d.Y);
    double keys = 0, keysFirst = 0, keysLast = 0, undo = 0, undoFirst = 0, undoLast = 0;
    bool same = true, wrapped = false;
    for (auto _ : state) {
        const QString before = d.Memo->MemoLines()->Get(d.Y);
        for (int k = 0; k < kKeys; ++k) {
            d.Memo->SetTextCursor(d.X, d.Y, true);
            const auto t0 = Clock::now();
            SendKey(*d.Memo, k % 2 ? u'x' : u'y');
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            keys += us;
            if (k < kEdge) keysFirst += us;
            if (k >= kKeys - kEdge) keysLast += us;
        }
        wrapped = d.Memo->ForceWrap();   // past ForcewrapLength the typed line has wrapped rows
        for (int k = 0; k < kKeys; ++k) {
            const auto t0 = Clock::now();
            d.Memo->Undo();
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            undo += us;
            if (k < kEdge) undoLast += us;
            if (k >= kKeys - kEdge) undoFirst += us;
        }
        {
            // What the steps left for the next turn of the event loop (the caret placed once) counts with them.
            const auto t0 = Clock::now();
            QCoreApplication::sendPostedEvents(d.Memo.get());
            undo += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        }
        same = same && d.Memo->MemoLines()->Get(d.Y) == before;
        state.SetIterationTime((keys + undo) / 1e6);
    }
    const double n = double(state.iterations());
    state.counters["start_len"] = startLength;
    state.counters["key_us"] = keys / (n * kKeys);
    state.counters["key_short_us"] = keysFirst / (n * kEdge);
    state.counters["key_long_us"] = keysLast / (n * kEdge);
    state.counters["undo_us"] = undo / (n * kKeys);
    state.counters["undo_short_us"] = undoFirst / (n * kEdge);
    state.counters["undo_long_us"] = undoLast / (n * kEdge);
    state.counters["lines"] = d.Memo->LineCount();
    state.counters["end_len"] = d.Memo->LineLength(d.Y);
    state.counters["forced_wrap"] = wrapped;
    if (!same) state.SkipWithError("undo did not restore the line");
}

// Typing forward: 10,000 keys in the middle of the middle line with the caret moving on after each, as a user
// types, so the line grows to 10,000 characters more and every key measures the caret at a new column. cjk.txt is
// typed with the ideographs and kana of its own line (one per key), log100.txt with Latin letters. Per-key mean, and
// the mean of the last 500 keys (the long line).
void BM_TypeForward(benchmark::State& state, const char* file, bool cjk)
{
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans"));
        return true;
    }();
    (void)substituted;
    constexpr int kKeys = 10000, kEdge = 500;
    using Clock = std::chrono::steady_clock;
    double keys = 0, keysLast = 0;
    bool same = true;
    int endLength = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TDoc d = LoadWhole(QString::fromLatin1(file), int(state.range(0)));
        if (!Ready(state, d)) return;
        const QString before = d.Memo->MemoLines()->Get(d.Y);
        QString typed;
        for (QChar c : before)
            if (cjk ? c.unicode() >= 0x3000 && !c.isSurrogate() : c.isLetter()) typed += c;
        if (typed.isEmpty()) typed = QStringLiteral("xy");
        state.ResumeTiming();
        double run = 0;
        for (int k = 0; k < kKeys; ++k) {
            const auto t0 = Clock::now();
            SendKey(*d.Memo, typed[k % typed.size()].unicode());
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            run += us;
            if (k >= kKeys - kEdge) keysLast += us;
        }
        keys += run;
        state.SetIterationTime(run / 1e6);
        state.PauseTiming();
        // The logical line and caret: past ForcewrapLength the typed line has wrapped rows.
        const QString after = d.Memo->GetUnwrappedLine(d.Y);
        endLength = int(after.size());
        int ux = d.Memo->CurX(), uy = d.Memo->CurY();
        d.Memo->GetUnwrappedPos(ux, uy);
        same = same && ux == d.X + kKeys && after.size() == before.size() + kKeys &&
               after.startsWith(before.left(d.X)) && after.endsWith(before.mid(d.X));
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["key_us"] = keys / (n * kKeys);
    state.counters["key_long_us"] = keysLast / (n * kEdge);
    state.counters["end_len"] = endLength;
    if (!same) state.SkipWithError("the caret or the line is not where the typing left them");
}

void BM_TypeForwardLog(benchmark::State& s) { BM_TypeForward(s, "log100.txt", false); }
void BM_TypeForwardCjk(benchmark::State& s) { BM_TypeForward(s, "cjk.txt", true); }

// The first key after a load, in the middle of the middle line: what the load left for the first edit to do.
// TypeFirstKey is its own function so that callgrind can count it alone (--toggle-collect='*TypeFirstKey*').
[[gnu::noinline]] void TypeFirstKey(TQvDocumentMemo& m) { SendKey(m, u'x'); }
// The key after it, beside it (--toggle-collect='*TypeSecondKey*'): what the first key does that later ones do not.
[[gnu::noinline]] void TypeSecondKey(TQvDocumentMemo& m) { SendKey(m, u'y'); }

// byKey: a key press and release through Qt's event delivery (first_key_us); otherwise the editor's insertion of
// one typed character at the caret, without the key event and its phases (first_insert_us): the operation that
// KTextEditor's insert_first times (one insertText call), at the same place and point after the load.
void BM_FirstEdit(benchmark::State& state, const char* file, bool byKey)
{
    using Clock = std::chrono::steady_clock;
    double us = 0, faults = 0, second = 0;
    for (auto _ : state) {
        TDoc d = LoadWhole(QString::fromLatin1(file), int(state.range(0)));
        if (!Ready(state, d)) return;
        // The logical line: oneline.json is force-wrapped, and the keys move the rest of its rows along.
        const QString before = d.Memo->GetUnwrappedLine(d.Y);
        int ux = d.X, uy = d.Y;
        d.Memo->GetUnwrappedPos(ux, uy);
        rusage r0{}, r1{};
        getrusage(RUSAGE_SELF, &r0);
        const auto t0 = Clock::now();
        if (byKey)
            TypeFirstKey(*d.Memo);
        else
            d.Memo->InsertChar(u'x');
        const double t = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        getrusage(RUSAGE_SELF, &r1);
        faults += double(r1.ru_minflt - r0.ru_minflt + r1.ru_majflt - r0.ru_majflt);
        us += t;
        state.SetIterationTime(t / 1e6);
        const auto t1 = Clock::now();
        if (byKey)
            TypeSecondKey(*d.Memo);
        else
            d.Memo->InsertChar(u'y');
        second += std::chrono::duration<double, std::micro>(Clock::now() - t1).count();
        if (d.Memo->GetUnwrappedLine(d.Y) != before.left(ux) + QStringLiteral("xy") + before.mid(ux)) {
            state.SkipWithError("the two characters are not where they were typed");
            return;
        }
    }
    const double n = double(state.iterations());
    state.counters[byKey ? "first_key_us" : "first_insert_us"] = us / n;
    state.counters[byKey ? "second_key_us" : "second_insert_us"] = second / n;
    state.counters["page_faults"] = faults / n;
}

void BM_FirstKey(benchmark::State& state, const char* file) { BM_FirstEdit(state, file, true); }
void BM_FirstInsert(benchmark::State& state, const char* file) { BM_FirstEdit(state, file, false); }

void BM_FirstKeyCpp(benchmark::State& s) { BM_FirstKey(s, "big.cpp"); }
void BM_FirstKeyOneLine(benchmark::State& s) { BM_FirstKey(s, "oneline.json"); }
void BM_FirstKeyLog(benchmark::State& s) { BM_FirstKey(s, "log100.txt"); }
void BM_FirstKeyCjk(benchmark::State& s) { BM_FirstKey(s, "cjk.txt"); }
void BM_FirstKeyHtml(benchmark::State& s) { BM_FirstKey(s, "page.html"); }
void BM_FirstInsertCpp(benchmark::State& s) { BM_FirstInsert(s, "big.cpp"); }
void BM_FirstInsertLog(benchmark::State& s) { BM_FirstInsert(s, "log100.txt"); }
void BM_FirstInsertCjk(benchmark::State& s) { BM_FirstInsert(s, "cjk.txt"); }
void BM_FirstInsertHtml(benchmark::State& s) { BM_FirstInsert(s, "page.html"); }

void BM_RecordsLog(benchmark::State& s) { BM_Records(s, "log100.txt"); }
void BM_RecordsCpp(benchmark::State& s) { BM_Records(s, "big.cpp"); }
void BM_RecordsCjk(benchmark::State& s) { BM_Records(s, "cjk.txt"); }
void BM_RecordsHtml(benchmark::State& s) { BM_Records(s, "page.html"); }

void BM_KeyLog(benchmark::State& s) { BM_Key(s, dLog, false); }
void BM_KeyCpp(benchmark::State& s) { BM_Key(s, dCpp, false); }
void BM_KeyCjk60Middle(benchmark::State& s) { BM_Key(s, dCjk60, false); }
void BM_KeyCjk60End(benchmark::State& s) { BM_Key(s, dCjk60, true); }
void BM_KeyCjk1000Middle(benchmark::State& s) { BM_Key(s, dCjk1000, false); }
void BM_KeyCjk1000End(benchmark::State& s) { BM_Key(s, dCjk1000, true); }
void BM_UndoStepLog(benchmark::State& s) { BM_UndoStep(s, dLog); }
void BM_UndoStepCpp(benchmark::State& s) { BM_UndoStep(s, dCpp); }
void BM_UndoStepCjk(benchmark::State& s) { BM_UndoStep(s, dCjk60); }

#define QV_FONTS ArgName("font")->Arg(fDefault)->Arg(fDejaVuMono)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_KeyLog)->QV_FONTS;
BENCHMARK(BM_KeyCpp)->QV_FONTS;
BENCHMARK(BM_KeyCjk60Middle)->QV_FONTS;
BENCHMARK(BM_KeyCjk60End)->QV_FONTS;
BENCHMARK(BM_KeyCjk1000Middle)->QV_FONTS;
BENCHMARK(BM_KeyCjk1000End)->QV_FONTS;
BENCHMARK(BM_UndoStepLog)->QV_FONTS;
BENCHMARK(BM_UndoStepCpp)->QV_FONTS;
BENCHMARK(BM_UndoStepCjk)->QV_FONTS;
BENCHMARK(BM_LoadOneLine)->QV_FONTS->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_LoadCjk)->QV_FONTS->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_LoadCpp)->QV_FONTS->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_FirstKeyCpp)->QV_FONTS->Iterations(3)->UseManualTime();
BENCHMARK(BM_FirstKeyOneLine)->QV_FONTS->Iterations(3)->UseManualTime();
BENCHMARK(BM_FirstKeyLog)->QV_FONTS->Iterations(3)->UseManualTime();
BENCHMARK(BM_FirstKeyCjk)->QV_FONTS->Iterations(3)->UseManualTime();
BENCHMARK(BM_FirstKeyHtml)->QV_FONTS->Iterations(3)->UseManualTime();
BENCHMARK(BM_FirstInsertCpp)->QV_FONTS->Iterations(3)->UseManualTime();
BENCHMARK(BM_FirstInsertLog)->QV_FONTS->Iterations(3)->UseManualTime();
BENCHMARK(BM_FirstInsertCjk)->QV_FONTS->Iterations(3)->UseManualTime();
BENCHMARK(BM_FirstInsertHtml)->QV_FONTS->Iterations(3)->UseManualTime();
BENCHMARK(BM_TypeForwardLog)->QV_FONTS->Iterations(1)->UseManualTime();
BENCHMARK(BM_TypeForwardCjk)->QV_FONTS->Iterations(1)->UseManualTime();
BENCHMARK(BM_RecordsLog)->QV_FONTS->Iterations(1)->UseManualTime();
BENCHMARK(BM_RecordsCpp)->QV_FONTS->Iterations(1)->UseManualTime();
BENCHMARK(BM_RecordsCjk)->QV_FONTS->Iterations(1)->UseManualTime();
BENCHMARK(BM_RecordsHtml)->QV_FONTS->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    if (!QFile::exists(kCorpus + QStringLiteral("cjk.txt"))) {
        std::printf("bench_document_keys: the corpus is missing in %s (run make-corpus.sh); skipped\n",
                    qPrintable(kCorpus));
        return 0;
    }
    return RunWidgetBenchmarks(argc, argv);
}
