// A keystroke in the go-to dialog's outline filter over a generated outline of 100,000 entries, as the dialog
// shows it: the filter model rebuilt, the first row selected, and the list view laid out and painted (offscreen).
// Three keystrokes: the first letter (a pass over every entry), one more letter (a pass over the rows shown) and
// Backspace back to one letter (a pass over every entry again).
#include "bench/support/WidgetBenchMain.h"
#include "app/search/window/FunctionFilterModel.h"

#include <QListView>

namespace {

struct TSetup {
    TFunctionFilterModel Model;
    QListView View;
    TSetup()
    {
        QList<TFunctionListEntry> Entries;
        Entries.reserve(100000);
        const char* Verbs[] = {"Get", "Set", "Load", "Save", "Update", "Draw", "Parse", "Find", "Make", "Close"};
        for (int I = 0; I < 100000; ++I) {
            const QString Name = QString::fromLatin1(Verbs[I % 10]) + QStringLiteral("Item%1").arg(I);
            Entries.append({QStringLiteral("Module%1 : TClass%2 : ").arg(I / 5000).arg(I / 50) + Name, Name, I,
                            TFunctionListEntry::ceMethod, 2});
        }
        std::stable_sort(Entries.begin(), Entries.end(), [](const TFunctionListEntry& A, const TFunctionListEntry& B) {
            return A.Text.compare(B.Text, Qt::CaseInsensitive) < 0;
        });
        Model.SetEntries(std::move(Entries));
        View.setUniformItemSizes(true);
        View.setModel(&Model);
        View.resize(400, 300);
        View.show();
        QApplication::processEvents();
    }
    void Key(const QString& Filter)
    {
        Model.SetFilter(Filter);
        if (Model.rowCount() > 0)
            View.setCurrentIndex(Model.index(0));
        View.doItemsLayout();
        View.viewport()->repaint();
    }
};

TSetup& Setup()
{
    static TSetup S;
    return S;
}

void BM_FilterFirstLetter(benchmark::State& State)
{
    TSetup& S = Setup();
    for (auto _ : State) {
        State.PauseTiming();
        S.Key(QString());
        State.ResumeTiming();
        S.Key(QStringLiteral("d"));
    }
    State.counters["shown"] = S.Model.rowCount();
}

void BM_FilterOneMoreLetter(benchmark::State& State)
{
    TSetup& S = Setup();
    for (auto _ : State) {
        State.PauseTiming();
        S.Key(QStringLiteral("dr"));
        State.ResumeTiming();
        S.Key(QStringLiteral("dra"));
    }
    State.counters["shown"] = S.Model.rowCount();
}

void BM_FilterBackspace(benchmark::State& State)
{
    TSetup& S = Setup();
    for (auto _ : State) {
        State.PauseTiming();
        S.Key(QStringLiteral("item12"));
        State.ResumeTiming();
        S.Key(QStringLiteral("item1"));
    }
    State.counters["shown"] = S.Model.rowCount();
}

BENCHMARK(BM_FilterFirstLetter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterOneMoreLetter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterBackspace)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
