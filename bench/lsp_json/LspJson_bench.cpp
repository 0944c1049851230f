// The JSON mapping of the language-server objects against QJsonDocument on the same bytes, in the same run:
// writing a text document item that holds all of big.cpp (the didOpen of a large file), and reading an array of
// 50,000 diagnostics (messages taken from big.cpp's lines, related information and data filled). Both sides
// start from and end in UTF-8 bytes, as the transport hands them over.
#include "lsp/XLSPTypes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

const QString& BigCpp() {
    static const QString text = [] {
        QFile f(QStringLiteral("/tmp/qv-corpus/big.cpp"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }();
    return text;
}

TLSPTextDocumentItem BigItem() {
    TLSPTextDocumentItem item;
    item.uri = QStringLiteral("file:///tmp/qv-corpus/big.cpp");
    item.languageId = QStringLiteral("cpp");
    item.version = 1;
    item.text = BigCpp();
    return item;
}

const QByteArray& DiagnosticsJson() {
    static const QByteArray bytes = [] {
        const QStringList lines = BigCpp().split(u'\n', Qt::SkipEmptyParts);
        std::vector<TLSPDiagnostic> list(50000);
        for (int i = 0; i < 50000; ++i) {
            TLSPDiagnostic& d = list[std::size_t(i)];
            d.range.start = {std::uint32_t(i), 4};
            d.range.end = {std::uint32_t(i), 17};
            d.severity = 1 + i % 4;
            d.code = (i % 2) ? TLSPVariant(i) : TLSPVariant(QStringLiteral("E%1").arg(i));
            d.source = QStringLiteral("clang");
            d.message = lines.isEmpty() ? QStringLiteral("message") : lines[i % lines.size()].trimmed();
            d.tags = {1};
            TLSPDiagnosticRelatedInformation r;
            r.location.uri = QStringLiteral("file:///tmp/qv-corpus/big.cpp");
            r.location.range = d.range;
            r.message = QStringLiteral("declared here");
            d.relatedInformation = {r};
            d.data = QStringLiteral("{\"fixes\":[{\"line\":%1,\"text\":\"x\"}]}").arg(i);
        }
        return TSerializer::AsJSON<std::vector<TLSPDiagnostic>>(list, TJsonFormatting::None).toUtf8();
    }();
    return bytes;
}

void BM_LspWriteTextItem(benchmark::State& state) {
    if (BigCpp().isEmpty()) return state.SkipWithError("run make-corpus.sh first");
    const TLSPTextDocumentItem item = BigItem();
    for (auto _ : state) {
        const QByteArray out = TSerializer::AsJSON<TLSPTextDocumentItem>(item, TJsonFormatting::None).toUtf8();
        benchmark::DoNotOptimize(out.size());
    }
    state.SetBytesProcessed(state.iterations() * BigCpp().size());
}

void BM_QJsonWriteTextItem(benchmark::State& state) {
    if (BigCpp().isEmpty()) return state.SkipWithError("run make-corpus.sh first");
    const TLSPTextDocumentItem item = BigItem();
    for (auto _ : state) {
        QJsonObject o;
        o.insert(QLatin1StringView("uri"), item.uri);
        o.insert(QLatin1StringView("languageId"), item.languageId);
        o.insert(QLatin1StringView("version"), item.version);
        o.insert(QLatin1StringView("text"), item.text);
        const QByteArray out = QJsonDocument(o).toJson(QJsonDocument::Compact);
        benchmark::DoNotOptimize(out.size());
    }
    state.SetBytesProcessed(state.iterations() * BigCpp().size());
}

void BM_LspReadDiagnostics(benchmark::State& state) {
    if (BigCpp().isEmpty()) return state.SkipWithError("run make-corpus.sh first");
    const QByteArray& bytes = DiagnosticsJson();
    for (auto _ : state) {
        const auto list = TSerializer::FromJSONText<std::vector<TLSPDiagnostic>>(QString::fromUtf8(bytes));
        if (list.size() != 50000) state.SkipWithError("wrong count");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_QJsonReadDiagnostics(benchmark::State& state) {
    if (BigCpp().isEmpty()) return state.SkipWithError("run make-corpus.sh first");
    const QByteArray& bytes = DiagnosticsJson();
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        if (doc.array().size() != 50000) state.SkipWithError("wrong count");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

}  // namespace

BENCHMARK(BM_LspWriteTextItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonWriteTextItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LspReadDiagnostics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonReadDiagnostics)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
