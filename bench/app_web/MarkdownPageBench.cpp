// The Markdown page of the previews on a 5 MB document (headings, lists, code blocks, tables; 100,000 lines):
// MarkdownPage::Write (render and page written) against the cmark-gfm command (with the same extensions) on the same file in the same run.
#include "app/web/MarkdownPage.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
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

}  // namespace

BENCHMARK(BM_MarkdownPageWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CmarkCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
