// The regular-expression workbench's List: "$0" of \d+ over the first 1 MB of the corpus' log100.txt loaded as
// the sample (the whole command: find from the start offset, every replacement, the result shown and painted), beside
// pcre2grep -o with the same pattern on the same bytes in the same run. QV_CORPUS names the corpus folder
// (default /tmp/qv-corpus).
#include "bench/support/WidgetBenchMain.h"
#include "app/search/workbench/RegExWorkbench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

class THost : public IRegExWorkbenchHost {
public:
    QTemporaryDir Dir;
    TSearchDialogLook Look() const override { return {}; }
    QString DataFolder() const override { return Dir.path(); }
    QIcon Image(int) const override { return {}; }
    bool OpenFile(TFileChoice&) override { return false; }
    bool InputBox(const QString&, QString&) override { return false; }
    bool AskYesNo(const QString&) override { return false; }
    void ShowHelp() override {}
};

QByteArray FirstMegabyte()
{
    const QByteArray dir = qgetenv("QV_CORPUS");
    QFile f(QString::fromLocal8Bit(dir.isEmpty() ? QByteArray("/tmp/qv-corpus") : dir) + QStringLiteral("/log100.txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = f.read(1 << 20);
    // Whole lines only, so that both sides see the same numbers.
    bytes.truncate(bytes.lastIndexOf('\n') + 1);
    return bytes;
}

void BM_WorkbenchList(benchmark::State& state)
{
    const QByteArray bytes = FirstMegabyte();
    const QString grep = QStandardPaths::findExecutable(QStringLiteral("pcre2grep"));
    if (bytes.isEmpty() || grep.isEmpty()) return state.SkipWithError("corpus or pcre2grep missing");
    THost host;
    TRegExWorkbenchForm form(host, nullptr);
    form.MemoSubject->setPlainText(QString::fromUtf8(bytes));
    form.memoMatchPattern->setPlainText(QStringLiteral("\\d+"));
    form.memoFormatPattern->setPlainText(QStringLiteral("$0"));
    form.show();
    form.Pages->setCurrentIndex(2);
    QCoreApplication::processEvents();
    const QString file = host.Dir.path() + QStringLiteral("/sample.txt");
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) return state.SkipWithError("cannot write the sample");
        f.write(bytes);
    }
    qsizetype lines = 0;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            form.List();
            // The result laid out and painted.
            QCoreApplication::processEvents();
            lines = form.ListResult().count(QLatin1Char('\n'));
        } else {
            QProcess p;
            p.start(grep, {QStringLiteral("-o"), QStringLiteral("\\d+"), file});
            p.waitForFinished(-1);
            lines = p.readAllStandardOutput().count('\n');
        }
    }
    state.counters["lines"] = double(lines);
}

BENCHMARK(BM_WorkbenchList)->Arg(0)->Arg(1)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
