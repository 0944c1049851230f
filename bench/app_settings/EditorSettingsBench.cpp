// SetMemoMiscOptions, the applier every opened, new or renamed document runs: on an editor holding big.cpp
// (1,000,000 lines, no word wrap), the same with word wrap on, and once over 100 editors holding the first 100
// files of tree/. The settings file is the program's template, so every row reads a real key or its default.
#include "bench/support/WidgetBenchMain.h"
#include "tests/support/TestPaths.h"
#include "app/settings/EditorSettings.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/store/QvMemoStrings.h"
#include "common/MemIni.h"

#include <QDirIterator>
#include <QFile>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QString kCorpus = QStringLiteral("/tmp/qv-corpus/");

TMemIniFileW& Settings() {
    static TMemIniFileW ini((QvTestSourceDir() + QStringLiteral("/app/_Quillon.ini")), 1200);
    return ini;
}

EditorSettings::IHost& Host() {
    static EditorSettings::IHost host;
    return host;
}

std::unique_ptr<TQvMemo> Loaded(const QString& Path) {
    auto m = std::make_unique<TQvMemo>();
    m->resize(1000, 700);
    m->SetFilePath(Path);
    m->MemoLines()->LoadFromFile(Path, true, nullptr);
    m->LinesChanged(false, true, false);
    return m;
}

void BM_BigCpp(benchmark::State& state) {
    static std::unique_ptr<TQvMemo> m = Loaded(kCorpus + QStringLiteral("big.cpp"));
    m->SetWordWrap(state.range(0) != 0);
    for (auto _ : state) EditorSettings::SetMemoMiscOptions(m.get(), Settings(), Host());
    state.SetLabel(state.range(0) ? "word wrap" : "no wrap");
}

void BM_HundredEditors(benchmark::State& state) {
    static std::vector<std::unique_ptr<TQvMemo>> editors = [] {
        QStringList files;
        QDirIterator it(kCorpus + QStringLiteral("tree"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) files << it.next();
        files.sort();
        std::vector<std::unique_ptr<TQvMemo>> v;
        for (int i = 0; i < std::min<int>(100, int(files.size())); ++i) v.push_back(Loaded(files[i]));
        return v;
    }();
    for (auto _ : state)
        for (auto& m : editors) EditorSettings::SetMemoMiscOptions(m.get(), Settings(), Host());
    state.SetLabel(std::to_string(editors.size()) + " editors");
}

BENCHMARK(BM_BigCpp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredEditors)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!QFile::exists(kCorpus + QStringLiteral("big.cpp"))) {
        std::printf("bench_editor_settings: the corpus is missing in %s (run make-corpus.sh); skipped\n",
                    qPrintable(kCorpus));
        return 0;
    }
    return RunWidgetBenchmarks(argc, argv);
}
