// A real clangd serves the first 100,000 lines of the corpus's big.cpp. Each iteration asks for the document's
// outline: "clangd_ms" is the span from the request written to the whole answer read; the timed span is the
// panel's own part, from the answer's text to the filled outline tree (reading the answer into symbols and
// AddSymbols). The counter "symbols" is the number of tree items.
#include "support/WidgetBenchMain.h"

#include "app/projects/DocumentSymbols.h"
#include "lsp/XLSPFraming.h"
#include "lsp/XLSPFunctions.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

struct TClangd {
    QProcess P;
    QvLsp::TLSPFrameParser Parser;
    QList<QJsonObject> Got;
    int NextId = 0;
    bool Start() {
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("clangd"));
        if (exe.isEmpty()) return false;
        Parser.OnMessage = [this](const QByteArray& B) { Got << QJsonDocument::fromJson(B).object(); };
        P.setProcessChannelMode(QProcess::SeparateChannels);
        P.start(exe, {QStringLiteral("--log=error")});
        return P.waitForStarted(10000);
    }
    void Send(const QJsonObject& O) { P.write(QvLsp::TLSPFrameParser::Frame(QJsonDocument(O).toJson(QJsonDocument::Compact))); }
    int Request(const QString& Method, const QJsonObject& Params) {
        Send({{"jsonrpc", "2.0"}, {"id", ++NextId}, {"method", Method}, {"params", Params}});
        return NextId;
    }
    QJsonObject Wait(int Id) {
        QDeadlineTimer d(600000);
        while (!d.hasExpired()) {
            for (int i = 0; i < Got.size(); ++i)
                if (Got[i].value("id").toInt(-1) == Id) return Got.takeAt(i);
            P.waitForReadyRead(50);
            Parser.Feed(P.readAllStandardOutput());
        }
        return {};
    }
};

void BM_Outline100k(benchmark::State& State)
{
    const QByteArray corpus = qgetenv("CORPUS");
    QFile big((corpus.isEmpty() ? QStringLiteral("/tmp/qv-corpus") : QString::fromLocal8Bit(corpus)) + QStringLiteral("/big.cpp"));
    if (!big.open(QIODevice::ReadOnly)) {
        State.SkipWithError("big.cpp missing: run make-corpus.sh");
        return;
    }
    QByteArray text;
    for (int i = 0; i < 100000 && !big.atEnd(); ++i) text += big.readLine();
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/big.cpp");
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(text);
    out.close();
    TClangd c;
    if (!c.Start()) {
        State.SkipWithError("clangd not installed");
        return;
    }
    c.Wait(c.Request("initialize", {{"processId", QJsonValue::Null}, {"rootUri", PathToFileUri(dir.path())},
                                     {"capabilities", QJsonObject{{"textDocument", QJsonObject{{"documentSymbol",
                                          QJsonObject{{"hierarchicalDocumentSymbolSupport", true}}}}}}}}));
    c.Send({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", QJsonObject{}}});
    const QJsonObject doc{{"uri", PathToFileUri(path)}};
    c.Send({{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
            {"params", QJsonObject{{"textDocument", QJsonObject{{"uri", PathToFileUri(path)}, {"languageId", "cpp"},
                                                               {"version", 0}, {"text", QString::fromUtf8(text)}}}}}});
    // The first answer waits for the parse; the figures are of answers from the parsed file.
    c.Wait(c.Request("textDocument/documentSymbol", {{"textDocument", doc}}));

    TDocumentSymbolsHost h;
    h.SendDocumentSymbols = [](const QString&) { return 1; };
    TDocumentSymbolsForm form(std::move(h));
    form.AddFiles({path});
    form.ActivePage(path);
    double clangdMs = 0, items = 0;
    for (auto _ : State) {
        State.PauseTiming();
        QElapsedTimer t;
        t.start();
        const QJsonObject answer = c.Wait(c.Request("textDocument/documentSymbol", {{"textDocument", doc}}));
        clangdMs += t.nsecsElapsed() / 1e6;
        const QString result = QString::fromUtf8(QJsonDocument(answer.value("result").toArray()).toJson(QJsonDocument::Compact));
        form.ActivePage(path);  // an answer of an unknown request fills the page on show
        State.ResumeTiming();
        const auto symbols = JsonToDocumentSymbolsResult(result);
        form.AddSymbols(-1, *symbols);
        benchmark::DoNotOptimize(form.CurrentTree()->topLevelItemCount());
        State.PauseTiming();
        items = 0;
        for (QTreeWidgetItemIterator it(form.CurrentTree()); *it; ++it) ++items;
        State.ResumeTiming();
    }
    State.counters["clangd_ms"] = benchmark::Counter(clangdMs / double(State.iterations()));
    State.counters["symbols"] = items;
    c.Send({{"jsonrpc", "2.0"}, {"id", ++c.NextId}, {"method", "shutdown"}});
    c.Send({{"jsonrpc", "2.0"}, {"method", "exit"}});
    c.P.waitForFinished(5000);
}
BENCHMARK(BM_Outline100k)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
