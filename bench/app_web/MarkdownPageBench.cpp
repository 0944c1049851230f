// The Markdown page of the previews on a 5 MB document (headings, lists, code blocks, tables; 100,000 lines):
// MarkdownPage::Write (render and page written) against the cmark-gfm command (with the same extensions) on the same file in the same run,
// and the cost the page's engine then pays for colouring its fenced code blocks: Debian's highlight.js (the
// preview's own) in a bare QJSEngine over every block of the page (what the page did) and over the blocks the
// page now colours at its first showing (those near the view).
#include "app/web/MarkdownPage.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <QFile>
#include <QJSEngine>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

struct TCorpus {
    QTemporaryDir Dir;
    QString File;
    QString Text;
    TCorpus()
    {
        File = Dir.path() + QStringLiteral("/big.md");
        QString t;
        t.reserve(5 * 1024 * 1024 + 4096);
        for (int block = 0; t.size() < 5 * 1024 * 1024; ++block) {
            t += QStringLiteral("## Section %1\n\nSome *emphasis*, `code` and a [link](http://example.com/%1).\n\n").arg(block);
            t += QStringLiteral("- item one\n- item two with **strong** text\n- item three\n\n");
            t += QStringLiteral("```cpp\nint f%1(int a) {\n    return a * %1;\n}\n```\n\n").arg(block);
            t += QStringLiteral("| a | b |\n|---|---|\n| %1 | %2 |\n\n").arg(block).arg(block * 2);
        }
        Text = t;
        QFile f(File);
        if (f.open(QIODevice::WriteOnly)) f.write(t.toUtf8());
    }
};

TCorpus& Corpus()
{
    static TCorpus c;
    return c;
}

void BM_MarkdownPageWrite(benchmark::State& State)
{
    TCorpus& c = Corpus();
    QSet<QString> written;
    qint64 bytes = 0;
    for (auto _ : State) {
        const QString page = MarkdownPage::Write(c.Text, c.File, c.Dir.path(), QStringLiteral("xcode"), written);
        bytes = QFile(page).size();
    }
    State.counters["page_bytes"] = double(bytes);
    State.counters["lines"] = double(c.Text.count(u'\n'));
}

void BM_CmarkCommand(benchmark::State& State)
{
    TCorpus& c = Corpus();
    const QString cmark = QStandardPaths::findExecutable(QStringLiteral("cmark-gfm"));
    if (cmark.isEmpty()) {
        State.SkipWithError("the cmark-gfm command is not installed");
        return;
    }
    qint64 bytes = 0;
    for (auto _ : State) {
        QProcess p;
        p.setStandardOutputFile(c.Dir.path() + QStringLiteral("/cmark.html"));
        p.start(cmark, {QStringLiteral("-e"), QStringLiteral("table"), QStringLiteral("-e"), QStringLiteral("strikethrough"),
                        QStringLiteral("-e"), QStringLiteral("autolink"), QStringLiteral("-e"), QStringLiteral("tasklist"),
                        QStringLiteral("-e"), QStringLiteral("tagfilter"), c.File});
        p.waitForFinished(-1);
        bytes = QFile(c.Dir.path() + QStringLiteral("/cmark.html")).size();
    }
    State.counters["page_bytes"] = double(bytes);
}

// The fenced blocks of the corpus, as the page holds them.
const QStringList& CodeBlocks()
{
    static const QStringList blocks = [] {
        QStringList l;
        static const QRegularExpression fence(QStringLiteral("```cpp\n(.*?)```"), QRegularExpression::DotMatchesEverythingOption);
        for (auto it = fence.globalMatch(Corpus().Text); it.hasNext();) l << it.next().captured(1);
        return l;
    }();
    return blocks;
}

// State.range(0) blocks of the page coloured (0: all of them).
void BM_FencedCodeColouring(benchmark::State& State)
{
    QFile script(QStringLiteral("/usr/share/javascript/highlight.js/highlight.min.js"));
    if (!script.open(QIODevice::ReadOnly)) {
        State.SkipWithError("libjs-highlight.js is not installed");
        return;
    }
    QJSEngine engine;
    // The library looks for a window to register itself on.
    engine.evaluate(QStringLiteral("var window = this, self = this;"));
    const QJSValue loaded = engine.evaluate(QString::fromUtf8(script.readAll()));
    QJSValue highlight = engine.evaluate(QStringLiteral("(function (code) { return hljs.highlight('cpp', code).value.length; })"));
    if (loaded.isError() || !highlight.isCallable()) {
        State.SkipWithError(qPrintable(QStringLiteral("highlight.js did not load: ") + loaded.toString()));
        return;
    }
    const QStringList& blocks = CodeBlocks();
    const qsizetype count = State.range(0) > 0 ? std::min<qsizetype>(State.range(0), blocks.size()) : blocks.size();
    qint64 out = 0;
    for (auto _ : State)
        for (qsizetype i = 0; i < count; ++i) out += highlight.call({blocks[i]}).toInt();
    State.counters["blocks"] = double(count);
    State.counters["coloured_chars"] = double(out) / double(State.iterations());
}

}  // namespace

BENCHMARK(BM_FencedCodeColouring)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FencedCodeColouring)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MarkdownPageWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CmarkCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
