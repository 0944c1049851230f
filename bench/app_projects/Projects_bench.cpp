// A project of 20,000 files in 400 folders (its three files made once in a temporary folder): opening it through
// the project operations against reading the three files' bytes plus one bare XML pass over the tree file, and
// saving it against writing the same bytes; filling the project panel with it against the bare open, and one
// find-box query ("mai") against one pass of the two scoring routines over the same paths.
#include "app/projects/ProjectForm.h"
#include "app/projects/engine/ProjectManager.h"
#include "app/projects/engine/ProjectPaths.h"

#include <QApplication>
#include "common/QvUniUtils.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>

namespace {

struct BenchHost : IProjectHost {};

struct Corpus {
    QTemporaryDir Dir;
    QString Project;
    QStringList Files;  // the three files
    Corpus() {
        // Below "/tmp" and "trial" every path holds the letters of the query "mai" in order, whatever the
        // temporary folder's random part: each path is scored, as in a project whose files all answer.
        const QString top = Dir.path() + QStringLiteral("/trial");
        QDir().mkpath(top);
        Project = top + QStringLiteral("/big.qvproj");
        BenchHost host;
        TProjectManager m(host);
        m.Project().FName = Project;
        m.Project().FVersion = 6;
        TProjectNode* root = m.Tree().AddTopLevel(QStringLiteral("big.qvproj"), ProjectNodeKind::Root);
        root->Expanded = true;
        for (int d = 0; d < 400; ++d) {
            TProjectNode* folder = root->AddChild(QStringLiteral("folder%1").arg(d), ProjectNodeKind::Folder);
            folder->Data = std::make_unique<TTreeData>();
            folder->Expanded = d % 2 == 0;
            for (int f = 0; f < 50; ++f) {
                const QString name = f == 0 ? QStringLiteral("main.cpp") : QStringLiteral("file%1.cpp").arg(f);
                const QString path = top + QStringLiteral("/src/folder%1/").arg(d) + name;
                TProjectNode* n = folder->AddChild(name, ProjectNodeKind::File);
                n->Data = std::make_unique<TTreeData>(path);
                m.Project().FFileList << path;
            }
        }
        m.SaveProject();
        Files = {Project, ChangeFileExt(Project, QStringLiteral(".XML")),
                 ChangeFileExt(Project, QStringLiteral(".qvpcfg"))};
    }
};

Corpus& TheCorpus() {
    static Corpus c;
    return c;
}

QByteArray ReadBytes(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_OpenProject(benchmark::State& state) {
    Corpus& c = TheCorpus();
    BenchHost host;
    for (auto _ : state) {
        auto m = std::make_unique<TProjectManager>(host);
        if (!m->LoadFile(c.Project) || m->Project().FFileList.size() != 20000) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(m->Tree().Root());
        // Freeing the tree is no part of opening.
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
}

void BM_ReadBytesAndXmlPass(benchmark::State& state) {
    Corpus& c = TheCorpus();
    for (auto _ : state) {
        qsizetype total = 0;
        for (const QString& f : c.Files) total += ReadBytes(f).size();
        QXmlStreamReader r(ReadBytes(c.Files[1]));
        int items = 0;
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement) ++items;
        benchmark::DoNotOptimize(total + items);
    }
}

void BM_SaveProject(benchmark::State& state) {
    Corpus& c = TheCorpus();
    BenchHost host;
    TProjectManager m(host);
    m.LoadFile(c.Project);
    for (auto _ : state) {
        if (!m.SaveProject()) state.SkipWithError("save failed");
    }
}

void BM_WriteSameBytes(benchmark::State& state) {
    Corpus& c = TheCorpus();
    QList<QByteArray> bytes;
    for (const QString& f : c.Files) bytes << ReadBytes(f);
    for (auto _ : state) {
        for (int i = 0; i < c.Files.size(); ++i) ProjectFiles::WriteFileAtomic(c.Files[i] + QStringLiteral(".copy"), bytes[i]);
    }
}

// The parts of a save: the tree file's text alone.
void BM_TreeFileXml(benchmark::State& state) {
    Corpus& c = TheCorpus();
    BenchHost host;
    TProjectManager m(host);
    m.LoadFile(c.Project);
    for (auto _ : state)
        benchmark::DoNotOptimize(ProjectFiles::TreeFileXml(m.Tree(), QStringLiteral("Quillon"), m.Project().Folder(), true));
}

struct BenchFormHost : IProjectFormHost {};

// The panel filled: the project opened through the panel, its tree's 20,400 entries made (half the folders
// expanded).
void BM_FillPanel(benchmark::State& state) {
    Corpus& c = TheCorpus();
    BenchFormHost host;
    for (auto _ : state) {
        auto f = std::make_unique<TProjectForm>(host);
        if (!f->LoadFile(c.Project) || f->ProjectTree->topLevelItemCount() != 1) state.SkipWithError("fill failed");
        benchmark::DoNotOptimize(f->ProjectTree->topLevelItem(0));
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
}

void BM_FindBoxQuery(benchmark::State& state) {
    Corpus& c = TheCorpus();
    BenchFormHost host;
    TProjectForm f(host);
    f.LoadFile(c.Project);
    for (auto _ : state) {
        const QStringList found = f.FindList(QStringLiteral("mai"));
        if (found.size() != 20000 || !found[0].endsWith(QStringLiteral("/main.cpp"))) state.SkipWithError("query failed");
        benchmark::DoNotOptimize(found.size());
    }
}

// One pass of the fuzzy match and the edit distance of each file name over the same paths.
void BM_FuzzyAndDistancePass(benchmark::State& state) {
    Corpus& c = TheCorpus();
    BenchHost host;
    TProjectManager m(host);
    m.LoadFile(c.Project);
    const QStringList paths = m.Project().FFileList;
    const QString q = QStringLiteral("mai");
    for (auto _ : state) {
        int sum = 0;
        for (const QString& p : paths) {
            int g = 0;
            if (TQvUniUtils::WNCFuzzyFind(q, p, g))
                sum += g + TQvUniUtils::LevenshteinDistance(q, p.mid(p.lastIndexOf(u'/') + 1));
        }
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_FillPanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindBoxQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FuzzyAndDistancePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeFileXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBytesAndXmlPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
