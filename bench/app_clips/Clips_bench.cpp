// A clip library of 20,000 clips in 200 folders (about 5 MB, made once in a temporary folder): loading it through
// the library against one bare QXmlStreamReader pass over the same file that reads every attribute, and saving
// it against one bare QXmlStreamWriter pass writing the same elements to a file.
#include "app/clips/ClipLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <benchmark/benchmark.h>

namespace {

// Sets the library's load and save beside plain Qt XML streaming of the same data. The corpus is
// generated and saved once, and TheCorpus hands it to all four benchmarks. Both read benchmarks
// work on the saved file; the save benchmark writes the library back over it with the same
// content, and the bare writer walks a loaded tree and writes to a file of its own.
struct Corpus {
    QTemporaryDir Dir;
    QString Folder, File;
    Corpus() {
        Folder = Dir.path() + QStringLiteral("/Clips");
        TClipLibrary lib(Folder);
        lib.Load();
        const QString body = Clips::EscapeClipText(
            QStringLiteral("<div class=\"box\">\r\n\t%sel%\r\n</div>\r\n<!-- a clip of about two hundred characters, "
                           "with markup, a tab and line breaks, as clips usually are: \u00e4\u00f6\u00fc -->"));
        for (int d = 0; d < 200; ++d) {
            TClipNode* folder = lib.Root.AddChild(QStringLiteral("Folder %1").arg(d), Clips::ckFolder);
            for (int i = 0; i < 100; ++i) {
                TClipNode* c = folder->AddChild(QStringLiteral("Clip %1.%2").arg(d).arg(i), Clips::ckClip);
                // The number at the end makes the hundred texts of a folder differ; each folder
                // has the same hundred.
                c->Data.FValueA = body + QString::number(i);
                // Clips 0, 10 and so on to 90 get a shortcut, clip 30 for example Ctrl+Alt+3. The
                // same ten return in every folder, so 2,000 clips carry one.
                if (i % 10 == 0) c->Data.FShortcut = QStringLiteral("Ctrl+Alt+%1").arg(i / 10);
            }
        }
        lib.Save();
        // Must name the file that Save writes: the bare reader opens it, and both read benchmarks
        // take their byte count from its size.
        File = Folder + QStringLiteral("/Clips.XML");
    }
};

Corpus& TheCorpus() {
    static Corpus c;
    return c;
}

void BM_LoadLibrary(benchmark::State& state) {
    Corpus& c = TheCorpus();
    for (auto _ : state) {
        TClipLibrary lib(c.Folder);
        benchmark::DoNotOptimize(lib.Load());
    }
    // Both read benchmarks use this formula, so their bytes per second can be compared directly.
    state.SetBytesProcessed(state.iterations() * QFile(c.File).size());
}
BENCHMARK(BM_LoadLibrary)->Unit(benchmark::kMillisecond);

void BM_BareXmlRead(benchmark::State& state) {
    Corpus& c = TheCorpus();
    for (auto _ : state) {
        QFile f(c.File);
        f.open(QIODevice::ReadOnly);
        const QByteArray data = f.readAll();
        QXmlStreamReader x(data);
        qsizetype n = 0;
        // atEnd also turns true on a parse error, so a damaged file ends the loop. toString copies
        // each value, so the pass pays for making the strings, and the sum in n keeps that work
        // from being dropped.
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement)
                for (const QXmlStreamAttribute& a : x.attributes()) n += a.value().toString().size();
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(state.iterations() * QFile(c.File).size());
}
BENCHMARK(BM_BareXmlRead)->Unit(benchmark::kMillisecond);

void BM_SaveLibrary(benchmark::State& state) {
    Corpus& c = TheCorpus();
    TClipLibrary lib(c.Folder);
    lib.Load();
    lib.Save();  // the session's backups, once
    for (auto _ : state) lib.Save();
}
BENCHMARK(BM_SaveLibrary)->Unit(benchmark::kMillisecond);

void BM_BareXmlWrite(benchmark::State& state) {
    Corpus& c = TheCorpus();
    TClipLibrary lib(c.Folder);
    lib.Load();
    // Lies beside the Clips folder, so the library's own file stays as it is for the other
    // benchmarks.
    const QString out = c.Dir.path() + QStringLiteral("/bare.xml");
    for (auto _ : state) {
        QByteArray buf;
        // Builds the whole document in memory first; the file then gets it in a single write.
        QXmlStreamWriter w(&buf);
        w.setAutoFormatting(true);
        w.writeStartDocument();
        w.writeStartElement(QStringLiteral("clips2xml"));
        // A std::function, because the lambda calls itself by name. The attributes must come
        // before the children: the stream writer accepts them only directly after the start of
        // their element. A folder's clips end up nested inside its item.
        std::function<void(const TClipNode&)> walk = [&](const TClipNode& n) {
            w.writeStartElement(QStringLiteral("item"));
            w.writeAttribute(QStringLiteral("text"), n.Caption);
            w.writeAttribute(QStringLiteral("valueA"), n.Data.FValueA);
            w.writeAttribute(QStringLiteral("valueB"), n.Data.FValueB);
            w.writeAttribute(QStringLiteral("shortcut"), n.Data.FShortcut);
            w.writeAttribute(QStringLiteral("imageIndex"), QString::number(n.Kind));
            w.writeAttribute(QStringLiteral("id"), QStringLiteral("-1"));
            for (const auto& ch : n.Children) walk(*ch);
            w.writeEndElement();
        };
        // Starts at the root's children, as the root itself has no item; clips2xml stands in its
        // place.
        for (const auto& top : lib.Root.Children) walk(*top);
        w.writeEndElement();
        w.writeEndDocument();
        QFile f(out);
        f.open(QIODevice::WriteOnly);
        f.write(buf);
    }
}
BENCHMARK(BM_BareXmlWrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
