// The quick-insert trees' first showing: the window's load (file read, parse, items into the tree view inside
// one update lock) of each shipped tree file, and of the HTML tree grown to 5,000 items.
#include "app/web/QuickTree.h"
#include "app/web/QuickTreeForm.h"
#include "support/WidgetBenchMain.h"
#include "tests/support/TestPaths.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Times how long TQuickTreeForm::LoadTree takes to fill the tree of a form, for five tree kinds
// from the shipped folder and for one enlarged tree. Kind and folder pass through to
// CreateQuickTreeForm, so the enlarged tree is loaded by the same path, from a temporary folder.
// Making and destroying the form is left out of the timing.
QString ShippedFolder() { return QvTestSourceDir() + QStringLiteral("/InstallData/Data"); }

void LoadTree(benchmark::State& State, TQuickTreeKind Kind, const QString& Folder)
{
    int items = 0;
    for (auto _ : State) {
        State.PauseTiming();
        std::unique_ptr<TQuickTreeForm> f(CreateQuickTreeForm(Kind, Folder, nullptr));
        State.ResumeTiming();
        f->LoadTree();
        items = f->TreeView1->topLevelItemCount();
        State.PauseTiming();
        // Without this reset the form would be destroyed at the end of the loop body, after timing
        // has resumed, and freeing its items would be counted.
        f.reset();
        State.ResumeTiming();
    }
    State.counters["top_items"] = items;
}

void BM_LoadCSSTree(benchmark::State& S) { LoadTree(S, qtCSS, ShippedFolder()); }
void BM_LoadHTMLTree(benchmark::State& S) { LoadTree(S, qtHTML, ShippedFolder()); }
void BM_LoadPHPTree(benchmark::State& S) { LoadTree(S, qtPHP, ShippedFolder()); }
void BM_LoadScriptTree(benchmark::State& S) { LoadTree(S, qtScript, ShippedFolder()); }
void BM_LoadXSLTTree(benchmark::State& S) { LoadTree(S, qtXSLT, ShippedFolder()); }

// The shipped HTML tree with its top-level items repeated until the file holds 5,000 items.
void BM_LoadHTMLTree5000(benchmark::State& S)
{
    // Static, since the library may call this function repeatedly while the file is built once.
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        QFile in(ShippedFolder() + QStringLiteral("/HTMLTree.XML"));
        in.open(QIODevice::ReadOnly);
        TQuickTreeFile f;
        ReadQuickTree(in.readAll(), f);
        const std::vector<TQuickTreeNode> base = f.Items;
        // base is a separate copy because f.Items grows here while i % base.size() cycles over the
        // original items: with 3 of them the order is 0, 1, 2, 0, 1.
        for (std::size_t i = 0; QuickTreeCount(f.Items) < 5000; ++i) f.Items.push_back(base[i % base.size()]);
        while (QuickTreeCount(f.Items) > 5000 && !f.Items.back().Children.empty()) f.Items.back().Children.pop_back();
        // out is flushed and closed when this block ends, before LoadTree reads the file.
        QFile out(dir.path() + QStringLiteral("/HTMLTree.XML"));
        out.open(QIODevice::WriteOnly);
        out.write(WriteQuickTree(f));
        made = true;
        S.counters["items"] = QuickTreeCount(f.Items);
    }
    LoadTree(S, qtHTML, dir.path());
}

}  // namespace

BENCHMARK(BM_LoadCSSTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHTMLTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPHPTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScriptTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadXSLTTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHTMLTree5000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
