// Opening a corpus file as File > Open does (TDocuments::OpenFile: the tab, the highlighter the extension names,
// the encoding detected, the store's load, the per-file state), then the work the load posts for the next turn of
// the event loop; beside the QScintilla loader's "load" of the same file (../shared/peers, same run). Offscreen
// platform, the shipped definitions, a settings file in a temporary data folder; each iteration opens the file
// in a fresh set of documents, which is closed untimed.
#include "bench/support/DocumentsDataFolder.h"
#include "bench/support/WidgetBenchMain.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "common/MemIni.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

const QString kCorpus = (qEnvironmentVariableIsEmpty("QV_CORPUS") ? QStringLiteral("/tmp/qv-corpus") : qEnvironmentVariable("QV_CORPUS")) + u'/';

// The shipped definitions, and a settings file naming the syntaxes of the corpus's kinds.
struct TData : TBenchDataFolder {
    void Prepare(TMemIniFileW& s) const {
        NameSyntaxes(s, {{".cpp", "C++"}, {".h", "C++"}, {".html", "HTML"}, {".json", "JSON"}, {".txt", "PlainText"}},
                     {{"C++", "cpp.syx"}, {"HTML", "html.syx"}, {"JSON", "json.syx"}});
    }
};

void BM_Open(benchmark::State& state, const char* file)
{
    const QString path = kCorpus + QString::fromLatin1(file);
    if (!QFileInfo::exists(path)) {
        state.SkipWithError("corpus missing");
        return;
    }
    TData data;
    int rows = 0;
    bool wrapped = false, styled = false;
    std::vector<double> ms;   // the median beside the mean, as for BM_Load (bench_document_keys)
    for (auto _ : state) {
        TBenchDocumentsHost host(data.Path);
        data.Prepare(host.Settings());
        QWidget window;   // outlives the documents, whose panes it holds
        auto docs = std::make_unique<TDocuments>(host);
        docs->ApplySettings();
        docs->Syntax().FillSyntaxMenu();
        docs->Panels()->setParent(&window);
        const auto t0 = std::chrono::steady_clock::now();
        const bool opened = docs->OpenFile(path);
        TQvDocumentMemo* memo = opened ? docs->GetMemoControl(path) : nullptr;
        if (memo) QCoreApplication::sendPostedEvents(memo);
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(t);
        ms.push_back(t * 1000.0);
        if (!memo) {
            state.SkipWithError("the file did not open");
            return;
        }
        rows = memo->LineCount();
        wrapped = memo->ForceWrap();
        styled = memo->SyntaxStyles() != nullptr;
        docs.reset();
    }
    state.counters["rows"] = rows;
    state.counters["forced_wrap"] = wrapped;
    state.counters["highlighted"] = styled;   // the extension's definition was applied
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) state.counters["median_ms"] = ms[ms.size() / 2];
}

void BM_OpenCpp(benchmark::State& s) { BM_Open(s, "big.cpp"); }
void BM_OpenOneLine(benchmark::State& s) { BM_Open(s, "oneline.json"); }
void BM_OpenCjk(benchmark::State& s) { BM_Open(s, "cjk.txt"); }
void BM_OpenHtml(benchmark::State& s) { BM_Open(s, "page.html"); }

BENCHMARK(BM_OpenCpp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_OpenOneLine)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_OpenCjk)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_OpenHtml)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
