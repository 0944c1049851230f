// Tessaly's word groups: the largest group of the shipped definitions and a generated 100,000-word group, refilled
// into the keyword page's item list and written back (the page), cut and joined by the model's forms alone, and
// the peer: QString::split and join of the same value.
#include "support/WidgetBenchMain.h"

#include "tests/support/TestPaths.h"
#include "tools/syntax-editor/SynForm.h"
#include "tools/syntax-editor/SynListPages.h"

#include "common/QvIniFiles.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

namespace {

// Each benchmark takes one word group, a name with its words in a single string separated by '|',
// and times turning that string into a list and back. The group comes from group(), which builds
// both candidates once and hands out references, so scanning files and generating words stay
// outside the timed loops. The page benchmark also needs a Window, which writes the group to a
// temporary definition and opens it in a real form.
struct Group {
    QString Name, Value, From;
};

Group largestShipped() {
    Group best;
    const QDir dir(QvTestSourceDir() + QStringLiteral("/InstallData/Syntax"));
    for (const QString& f : dir.entryList({QStringLiteral("*.syx")}, QDir::Files)) {
        TQvMemIniFile ini(dir.filePath(f));
        for (const QString& section : {QStringLiteral("Keywords"), QStringLiteral("Tags")}) {
            TElWideStringList names;
            ini.ReadSection(section, names);
            for (std::int64_t i = 0; i < names.Count(); ++i) {
                const QString v = ini.ReadString(section, names.Get(i), QString());
                // Size is the value's length in characters, not its word count. The strict
                // comparison keeps the first of equally long groups, and with no match the
                // returned group stays empty.
                if (v.size() > best.Value.size() && !SynLists::IsExpressionGroup(names.Get(i)))
                    best = {names.Get(i), v, f};
            }
        }
    }
    return best;
}

Group generated() {
    QString v;
    // Every word ends with '|', the last one too: "word0|word1|...word99999|", 988,890 characters
    // in all.
    for (int i = 0; i < 100000; ++i) v += QStringLiteral("word%1|").arg(i);
    return {QStringLiteral("big"), v, QStringLiteral("generated")};
}

const Group& group(int which) {
    // Both groups are built on the first call, whichever is asked for.
    static const Group shipped = largestShipped(), big = generated();
    return which == 0 ? shipped : big;
}

// A window with the group loaded on the keyword page, the group selected.
struct Window {
    // Declared before the form, so the form is destroyed before the folder is removed.
    QTemporaryDir dir;
    TSynEnvironment env;
    std::unique_ptr<TSynForm> form;
    TSynListPage* page = nullptr;
    explicit Window(const Group& g) {
        QDir().mkpath(dir.path() + QStringLiteral("/Syntax"));
        QFile syx(dir.path() + QStringLiteral("/Syntax/b.syx"));
        syx.open(QIODevice::WriteOnly);
        // The UTF-16 little-endian byte order mark; the text follows as raw 16-bit units in the
        // host's byte order, hence two bytes per unit.
        syx.write(QByteArray("\xFF\xFE", 2));
        const QString text = QStringLiteral(";{}\r\n[Keywords]\r\n") + g.Name + u'=' + g.Value + QStringLiteral("\r\n");
        syx.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        syx.close();
        QFile ini(dir.path() + QStringLiteral("/Syntax/b.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Comment]\r\n1=a\r\n2=b\r\n");
        ini.close();
        env = TSynEnvironment::Open(dir.path(), dir.path() + QStringLiteral("/app"));
        form = std::make_unique<TSynForm>(env);
        form->OpenFile(syx.fileName());
        form->ShowPage(1);
        page = form->ListPages[1];
        page->SelectGroup(g.Name);
    }
};

void BM_PageRefillAndWrite(benchmark::State& state) {
    const Group& g = group(int(state.range(0)));
    Window w(g);
    for (auto _ : state) {
        w.page->RefreshItemList(g.Name);
        w.page->WriteItemList();
    }
    // Compared with the value split and joined by the model, not with g.Value itself, so a change
    // made by that round trip does not count as a difference.
    if (w.form->Definition().FSynSyx->ReadString(QStringLiteral("Keywords"), g.Name, QString()) !=
        SynLists::JoinWords(g.Name, SynLists::SplitWords(g.Name, g.Value)))
        state.SkipWithError("the written value differs");
    state.SetLabel(g.From.toStdString() + " " + g.Name.toStdString() + ", " +
                   std::to_string(w.page->ItemList->count()) + " words");
}
BENCHMARK(BM_PageRefillAndWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ModelSplitAndJoin(benchmark::State& state) {
    const Group& g = group(int(state.range(0)));
    for (auto _ : state) {
        const QStringList items = SynLists::SplitWords(g.Name, g.Value);
        benchmark::DoNotOptimize(SynLists::JoinWords(g.Name, items));
    }
}
BENCHMARK(BM_ModelSplitAndJoin)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PeerSplitAndJoin(benchmark::State& state) {
    const Group& g = group(int(state.range(0)));
    for (auto _ : state) {
        QStringList items = g.Value.split(u'|');
        // The closing '|' leaves an empty last item: "a|b|" splits into a, b and "". It is dropped
        // here and the join adds the '|' back.
        if (!items.isEmpty() && items.back().isEmpty()) items.removeLast();
        benchmark::DoNotOptimize(items.join(u'|') + u'|');
    }
}
BENCHMARK(BM_PeerSplitAndJoin)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
