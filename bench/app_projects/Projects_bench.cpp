// A project of 20,000 files in 400 folders (its three files made once in a temporary folder): opening it through
// the project operations against reading the three files' bytes plus one bare XML pass over the tree file, and
// saving it against writing the same bytes.
#include "app/projects/engine/ProjectManager.h"
#include "app/projects/engine/ProjectPaths.h"

#include <QCoreApplication>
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
        Project = Dir.path() + QStringLiteral("/big.qvproj");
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
                const QString path = Dir.path() + QStringLiteral("/src/folder%1/file%2.cpp").arg(d).arg(f);
                TProjectNode* n = folder->AddChild(QStringLiteral("file%1.cpp").arg(f), ProjectNodeKind::File);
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

BENCHMARK(BM_TreeFileXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBytesAndXmlPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
