// The clip panel on a generated library of 20,000 clips (200 folders of 100): the library files' load alone (the
// peer), the panel's show (load, model, first paint offscreen), and a search that matches 2,000 of them.
#include "bench/support/WidgetBenchMain.h"

#include "app/clips/ClipLibrary.h"
#include "app/clips/forms/ClipForm.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

// Generates a clip library in a temporary folder and times three uses of it. Data() makes it once
// and all the benchmarks share it. The load benchmark opens the Clips folder directly, while the
// two panel benchmarks give the form the temporary folder above it.
struct TData {
    QTemporaryDir Dir;
    // Its initialiser uses Dir, so it must stay declared after it.
    QString Clips = Dir.path() + QStringLiteral("/Data/Clips");
    TData() {
        QDir().mkpath(Clips);
        TClipLibrary lib(Clips);
        lib.Load();
        for (int f = 0; f < 200; ++f) {
            TClipNode* folder = lib.Root.AddChild(QStringLiteral("Folder %1").arg(f), Clips::ckFolder);
            // Ten names in each folder begin with "match", 2,000 in all; clip 20 of folder 3
            // becomes "match 320".
            for (int c = 0; c < 100; ++c) {
                // Every tenth clip carries the searched word.
                const QString name = c % 10 == 0 ? QStringLiteral("match %1").arg(f * 100 + c) : QStringLiteral("clip %1").arg(f * 100 + c);
                folder->AddChild(name, Clips::ckClip)->Data.FValueA = QStringLiteral("Text of the clip\u00A0\u00BB\u00A0line two");
            }
        }
        lib.Save();
    }
};

TData& Data() {
    // Lives until the program exits, when QTemporaryDir removes the folder.
    static TData d;
    return d;
}

void BM_LibraryLoad(benchmark::State& state) {
    for (auto _ : state) {
        TClipLibrary lib(Data().Clips);
        lib.Load();
        benchmark::DoNotOptimize(lib.Root.Children.size());
    }
}
BENCHMARK(BM_LibraryLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PanelShow(benchmark::State& state) {
    for (auto _ : state) {
        // A new form for each iteration, so its construction and destruction are timed as well.
        TQvClipForm form(Data().Dir.path(), nullptr, TClipText());
        form.resize(300, 800);
        form.LoadClips();
        QImage img(form.size(), QImage::Format_ARGB32);
        // render paints into the image, so the form need not be shown on a screen.
        form.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_PanelShow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Search2000(benchmark::State& state) {
    TQvClipForm form(Data().Dir.path(), nullptr, TClipText());
    form.LoadClips();
    qsizetype n = 0;
    // The form was loaded before the loop, so only the search is timed; n keeps the last result's
    // size for the counter.
    for (auto _ : state) n = form.SearchClips(QStringLiteral("match")).size();
    state.counters["found"] = double(n);
}
BENCHMARK(BM_Search2000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
