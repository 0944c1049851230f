// The JSON mapping of the language-server objects against QJsonDocument on the same bytes, in the same run:
// writing a text document item that holds all of big.cpp (the didOpen of a large file), reading an array of
// 50,000 diagnostics (messages taken from big.cpp's lines, related information and data filled), a completion
// list of 20,000 items (labels from big.cpp, documentation and text edits filled) and a workspace edit of 10,000
// text edits over 50 URIs. Both sides start from and end in UTF-8 bytes, as the transport hands them over.
#include "lsp/XLSPFunctions.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// A corpus that can't be opened leaves an empty string, which the benchmarks that need it test for
// before they start. The static is filled once, so a file created after the first call isn't seen
// in the same run.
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
    // QString shares its buffer until one side is changed, so this assignment doesn't copy the
    // corpus.
    item.text = BigCpp();
    return item;
}

const QByteArray& DiagnosticsJson() {
    // The first caller builds the bytes before its timed loop starts. They are then kept, so both
    // diagnostics benchmarks, however often the library calls them, read identical input.
    static const QByteArray bytes = [] {
        const QStringList lines = BigCpp().split(u'\n', Qt::SkipEmptyParts);
        std::vector<TLSPDiagnostic> list(50000);
        for (int i = 0; i < 50000; ++i) {
            TLSPDiagnostic& d = list[std::size_t(i)];
            d.range.start = {std::uint32_t(i), 4};
            d.range.end = {std::uint32_t(i), 17};
            // Cycles through 1 to 4, the severities the protocol defines: i = 3 gives 4, i = 4
            // gives 1 again.
            d.severity = 1 + i % 4;
            // The protocol lets a code be a number or a string, so the two alternate: i = 6 gives
            // "E6", i = 7 gives the integer 7.
            d.code = (i % 2) ? TLSPVariant(i) : TLSPVariant(QStringLiteral("E%1").arg(i));
            d.source = QStringLiteral("clang");
            // The remainder starts again at the first line when the corpus has fewer than 50,000
            // non-empty lines. The empty test must come first, as the remainder would otherwise
            // divide by zero.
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

// Identifiers of big.cpp, for completion labels.
QStringList BigWords(int Count) {
    // Two inner scans take turns: the first skips to a letter or underscore, the second runs to
    // the end of the word. A digit can't start a word, so "0x1F" yields "x1F".
    QStringList words;
    const QString& t = BigCpp();
    qsizetype i = 0;
    // Stops at Count words or at the end of the text, whichever comes first; a short corpus is
    // made up for after the loop.
    while (words.size() < Count && i < t.size()) {
        while (i < t.size() && !(t[i].isLetter() || t[i] == u'_')) ++i;
        const qsizetype s = i;
        while (i < t.size() && (t[i].isLetterOrNumber() || t[i] == u'_')) ++i;
        // Runs of one or two characters are dropped. Repeated words stay, so labels aren't unique.
        if (i - s >= 3) words.append(t.mid(s, i - s));
    }
    while (!words.isEmpty() && words.size() < Count) words.append(words.first());
    // The list now has exactly Count entries, filled up with copies of the first word if needed.
    // If no word was found it stays empty, because there is no first word to copy.
    return words;
}

const QByteArray& CompletionJson() {
    static const QByteArray bytes = [] {
        const QStringList words = BigWords(20000);
        TLSPCompletionList list;
        list.isIncomplete = true;
        for (int i = 0; i < words.size(); ++i) {
            TLSPCompletionItem item;
            item.label = words[i];
            // Stays within 1 to 25, the protocol's range of item kinds: i = 24 gives 25, i = 25
            // gives 1.
            item.kind = 1 + i % 25;
            item.detail = QStringLiteral("int %1(int a, const char* b)").arg(words[i]);
            // Chaining the two arg() calls works because a word holds just letters, digits and
            // underscores, so it can't bring in a "%2" of its own.
            item.documentation = TLSPMarkupContent{TLSPMarkupKind::markdown,
                                                   QStringLiteral("**%1** from big.cpp, line %2").arg(words[i]).arg(i)}
                                     .ToJsonRaw();
            // Zero-padded to six digits so that string order matches numeric order: 42 becomes
            // "000042" and sorts before "000100".
            item.sortText = QStringLiteral("%1").arg(i, 6, 10, QChar(u'0'));
            item.filterText = words[i];
            item.insertText = words[i];
            item.textEdit.newText = words[i];
            // The insert range has to start where the replace range starts and lie inside it:
            // columns 4 to 9 against 4 to 12 on the same line.
            item.textEdit.insert = {{std::uint32_t(i), 4}, {std::uint32_t(i), 9}};
            item.textEdit.replace = {{std::uint32_t(i), 4}, {std::uint32_t(i), 12}};
            item.data = QStringLiteral("{\"id\":%1}").arg(i);
            list.items.push_back(item);
        }
        return list.AsJSON(true).toUtf8();
    }();
    return bytes;
}

const QByteArray& WorkspaceEditJson() {
    static const QByteArray bytes = [] {
        TLSPWorkspaceEdit edit;
        // The dictionary is held by pointer and must exist before the loop dereferences it.
        edit.changes = std::make_unique<TLSPTextEditDict>();
        for (int i = 0; i < 10000; ++i) {
            TLSPAnnotatedTextEdit e;
            e.range = {{std::uint32_t(i), 2}, {std::uint32_t(i), 10}};
            e.newText = QStringLiteral("renamedIdentifier%1").arg(i % 7);
            (*edit.changes)[QStringLiteral("file:///tmp/project/src/file%1.cpp").arg(i % 50)].push_back(e);
        }
        return edit.AsJSON(false).toUtf8();
    }();
    return bytes;
}

void BM_LspReadCompletionList(benchmark::State& state) {
    // Tested before CompletionJson() is called: without words the list would have no items and the
    // count check below would fail.
    if (BigCpp().isEmpty()) return state.SkipWithError("run make-corpus.sh first");
    const QByteArray& bytes = CompletionJson();
    for (auto _ : state) {
        // The conversion from UTF-8 is inside the loop on purpose, since the mapping reads a
        // QString while the transport delivers bytes.
        const auto list = JsonToCompletionList(QString::fromUtf8(bytes));
        if (list->items.size() != 20000) state.SkipWithError("wrong count");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_QJsonReadCompletionList(benchmark::State& state) {
    if (BigCpp().isEmpty()) return state.SkipWithError("run make-corpus.sh first");
    const QByteArray& bytes = CompletionJson();
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        // Just the top-level array is looked up and counted. The fields of the items aren't copied
        // into typed objects, so this side measures the parse and little else.
        if (doc.object().value(QLatin1StringView("items")).toArray().size() != 20000) state.SkipWithError("wrong count");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_LspReadWorkspaceEdit(benchmark::State& state) {
    // No corpus test is needed here, as the edits are made from numbers alone.
    const QByteArray& bytes = WorkspaceEditJson();
    for (auto _ : state) {
        const auto edit = JsonToWorkspaceEdit(QString::fromUtf8(bytes));
        // The pointers are tested before the size, so a failed read is reported as a wrong count.
        // The 50 is the number of distinct URIs, not of edits.
        if (!edit || !edit->changes || edit->changes->size() != 50) state.SkipWithError("wrong count");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_QJsonReadWorkspaceEdit(benchmark::State& state) {
    const QByteArray& bytes = WorkspaceEditJson();
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        if (doc.object().value(QLatin1StringView("changes")).toObject().size() != 50) state.SkipWithError("wrong count");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_LspWriteTextItem(benchmark::State& state) {
    if (BigCpp().isEmpty()) return state.SkipWithError("run make-corpus.sh first");
    const TLSPTextDocumentItem item = BigItem();
    for (auto _ : state) {
        const QByteArray out = TSerializer::AsJSON<TLSPTextDocumentItem>(item, TJsonFormatting::None).toUtf8();
        benchmark::DoNotOptimize(out.size());
    }
    // Both writers use this same length, counted in QString code units, so their rates can be
    // compared directly.
    state.SetBytesProcessed(state.iterations() * BigCpp().size());
}

void BM_QJsonWriteTextItem(benchmark::State& state) {
    if (BigCpp().isEmpty()) return state.SkipWithError("run make-corpus.sh first");
    const TLSPTextDocumentItem item = BigItem();
    for (auto _ : state) {
        // The object is built anew in each iteration because filling it is this side's counterpart
        // of the mapping's work.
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
        // A document that fails to parse has an empty array, so the size test catches that too.
        if (doc.array().size() != 50000) state.SkipWithError("wrong count");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

}  // namespace

// Each mapping benchmark is registered directly before its QJsonDocument counterpart, so the two
// figures stand together in the report.
BENCHMARK(BM_LspWriteTextItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonWriteTextItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LspReadDiagnostics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonReadDiagnostics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LspReadCompletionList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonReadCompletionList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LspReadWorkspaceEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonReadWorkspaceEdit)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
