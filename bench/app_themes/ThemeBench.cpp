// Colour loads: one HTML editor with its embedded-language slots (LoadStylerOptions), and re-colouring 100 open
// documents of the corpus tree (C++, HTML, Python and plain text mixed) after a profile change, as the appearance
// applier does it (the per-file flags, every editor's syntax again, the syntax button). Offscreen platform, the
// shipped definitions and Windows.xml, a settings file in a temporary data folder.
#include "bench/support/DocumentsDataFolder.h"
#include "bench/support/WidgetBenchMain.h"
#include "tests/support/TestPaths.h"

#include "app/documents/Documents.h"
#include "app/themes/ColorLoaders.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "common/MemIni.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// The shipped definitions and colour theme file, and a settings file naming the syntaxes.
struct TData : TBenchDataFolder {
    void Prepare(TMemIniFileW& s) const {
        NameSyntaxes(s,
                     {{".h", "C++"}, {".hpp", "C++"}, {".html", "HTML"}, {".py", "Python"}, {".txt", "PlainText"},
                      {".php", "PHP"}, {".js", "JavaScript"}, {".css", "CSS"}},
                     {{"C++", "cpp.syx"}, {"HTML", "html.syx"}, {"Python", "python.syx"}, {"PHP", "php.syx"},
                      {"JavaScript", "javascript.syx"}, {"CSS", "css.syx"}});
    }
};

void BM_LoadHtmlEditorColours(benchmark::State& state) {
    TData data;
    TMemIniFileW ini(data.Path + "/Quillon.ini", 1200);
    data.Prepare(ini);
    ini.WriteInteger("HTML", "Tags", 2);
    TQvMemo memo;
    memo.ActiveSyntax().SetHtmlMultiSyntax(true);
    TQvSyntax reader;
    reader.LoadStyleFromFile(&memo.ActiveSyntax(), data.Path + "/Syntax/html.syx", "HTML");
    memo.ActiveSyntax().SetHtmlMultiSyntax(true);
    memo.SetLetRefresh(false);
    Themes::LoadStylerOptions(ini, data.Path, "HTML", "HTML", &memo);  // imports Windows.xml once
    int slots = 0;
    for (TScriptType t : {scASP, scPHP, scJS, scHyperscript, scVB, scCSS, scCF, scSVG}) slots += memo.HtmlStyleOf(t) != nullptr;
    state.counters["slots"] = slots;
    for (auto _ : state) Themes::LoadStylerOptions(ini, data.Path, "HTML", "HTML", &memo);
}
BENCHMARK(BM_LoadHtmlEditorColours)->Unit(benchmark::kMicrosecond);

using THost = TBenchDocumentsHost;

// 100 files of the corpus tree: 25 each of C++ headers, HTML, Python (repeated when fewer) and plain text.
QStringList CorpusFiles() {
    QStringList byKind[4];
    const QStringList kinds[4] = {{"*.h", "*.hpp"}, {"*.html"}, {"*.py"}, {"*.txt"}};
    for (int k = 0; k < 4; ++k) {
        QDirIterator it(QStringLiteral("/tmp/qv-corpus/tree"), kinds[k], QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext() && byKind[k].size() < 25) {
            const QString f = it.next();
            if (QFileInfo(f).size() < 200 * 1024) byKind[k] << f;
        }
    }
    QStringList out;
    for (int i = 0; i < 25; ++i)
        for (const QStringList& l : byKind)
            if (!l.isEmpty()) out << l.at(i % l.size());
    return out;
}

void BM_RecolourHundredDocuments(benchmark::State& state) {
    TData data;
    THost host(data.Path);
    data.Prepare(host.Settings());
    host.Settings().WriteString("Theme_Windows #1", "CommentColor", "255");
    QWidget window;  // outlives the documents, whose panes it holds
    TDocuments docs(host);
    docs.ApplySettings();
    docs.Syntax().FillSyntaxMenu();
    docs.Panels()->setParent(&window);
    const QStringList files = CorpusFiles();
    if (files.size() < 100) {
        state.SkipWithError("the corpus tree is missing: run /work/shared/make-corpus.sh");
        return;
    }
    // Copies, so that the same file may stand for two documents.
    int n = 0;
    for (const QString& f : files) {
        const QString copy = data.Path + QStringLiteral("/doc%1.").arg(n++) + QFileInfo(f).suffix();
        QFile::copy(f, copy);
        docs.OpenFile(copy);
    }
    int profile = 0;
    for (auto _ : state) {
        host.Settings().WriteInteger("VisualThemes", "ActiveColorScheme", profile ^= 1);
        docs.ApplySettings();
        docs.ReassignSyntaxOfAllEditors(true, true);
        docs.UpdateSyntaxButton();
    }
    state.counters["documents"] = docs.GetPageCount(docs.GetPageControlFromIndex(0));
}
BENCHMARK(BM_RecolourHundredDocuments)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
