// Typing with a language server attached, in the main window (offscreen): the scripted fake server serves ".cpp"
// with incremental sync and ".cxx" with full sync; the documents are the first 1,000 and the first 100,000 lines of
// the corpus's big.cpp. Each iteration types one letter in the middle line of the document (QTest key press and
// release into the editor); the change reaches the transport's write queue inside that key event, so the timed
// span ends with the didChange bytes queued. The letter is taken back with Backspace outside the timed span, and the
// server thread writes the queued bytes there too. "alloc_bytes": heap bytes requested (malloc, calloc, realloc) per
// keystroke inside the timed span; a copy of the whole text would show as at least its size.
#include "support/MainWindowBench.h"
#include "support/WidgetBenchMain.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/shell/MainFormHelper.h"
#include "common/MemIni.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "bench/lsp_transport/LspBenchServer.h"
#include "lsp/XLSPClient.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <cstdlib>

// ---- counting heap requests: the program's malloc family forwards to glibc's and adds what was asked for ----

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
}

namespace {
std::atomic<bool> gCounting{false};
std::atomic<unsigned long long> gAllocated{0};
inline void Count(size_t n) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocated.fetch_add(n, std::memory_order_relaxed);
}
}  // namespace

extern "C" void* malloc(size_t n) {
    Count(n);
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t a, size_t b) {
    Count(a * b);
    return __libc_calloc(a, b);
}
extern "C" void* realloc(void* p, size_t n) {
    Count(n);
    return __libc_realloc(p, n);
}

namespace {

QString CorpusFile() {
    const QByteArray c = qgetenv("CORPUS");
    return (c.isEmpty() ? QStringLiteral("/tmp/qv-corpus") : QString::fromLocal8Bit(c)) + QStringLiteral("/big.cpp");
}

template <typename F>
bool Until(F Done, int Ms) {
    QDeadlineTimer deadline(Ms);
    while (!Done()) {
        if (deadline.hasExpired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool WriteFile(const QString& Path, const QByteArray& Bytes) {
    QFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

struct TSyncWindow : TBenchMainWindow {
    QString Proj, Error;
    std::map<QString, TQvDocumentMemo*> Memos;  // "cpp1000", "cxx100000", ...
    TSyncWindow() {
        Show();
        QFile big(CorpusFile());
        if (!big.open(QIODevice::ReadOnly)) {
            Error = QStringLiteral("no corpus: ") + CorpusFile() + QStringLiteral(" (scripts/bench.sh makes it)");
            return;
        }
        const QByteArray all = big.readAll();
        Proj = Dir.path() + QStringLiteral("/proj");
        QDir().mkpath(Proj);
        TMemIniFileW ini(Proj + QStringLiteral("/p.qvpcfg"), 1200);
        ini.WriteInteger(QStringLiteral("LSP"), QStringLiteral("Count"), 2);
        const struct {
            const char* Name;
            const char* Ext;
            int Sync;
        } servers[] = {{"incremental", "cpp", 2}, {"full", "cxx", 1}};
        for (int i = 0; i < 2; ++i) {
            const QString script = Proj + QStringLiteral("/%1.script").arg(QLatin1String(servers[i].Name));
            WriteFile(script, "reply initialize {\"capabilities\":{\"textDocumentSync\":{\"openClose\":true,\"change\":" +
                                  QByteArray::number(servers[i].Sync) + "}}}\n");
            const QString sec = QStringLiteral("LSP%1").arg(i);
            ini.WriteString(sec, QStringLiteral("ServerName"), QLatin1String(servers[i].Name));
            ini.WriteString(sec, QStringLiteral("ServerPath"), QvBenchFakeLspServerExe());
            ini.WriteString(sec, QStringLiteral("Arguments"), script);
            ini.WriteString(sec, QStringLiteral("Extensions"), QLatin1String(servers[i].Ext) + QStringLiteral("=cpp|"));
            ini.WriteBool(sec, QStringLiteral("Commandline"), true);
            ini.WriteString(sec, QStringLiteral("PathList"), Proj);
        }
        ini.UpdateFile();
        WriteFile(Proj + QStringLiteral("/p.qvproj"), "[Settings]\r\n./p.qvpcfg\r\n");
        Form->Helper()->OnAskLSPTrust = [](const QString&, const QString&, const QString&) { return true; };
        if (!Form->LoadProjectFile(Proj + QStringLiteral("/p.qvproj"))) {
            Error = QStringLiteral("project not loaded");
            return;
        }
        Form->Helper()->TimerLSPProjectTimer();
        for (const char* ext : {"cpp", "cxx"})
            for (int lines : {1000, 100000}) {
                qsizetype end = 0;
                for (int i = 0; i < lines && end >= 0; ++i) end = all.indexOf('\n', end) + 1;
                const QString key = QLatin1String(ext) + QString::number(lines);
                const QString path = Proj + QStringLiteral("/") + key + u'.' + QLatin1String(ext);
                WriteFile(path, all.left(end));
                if (!Form->Documents()->OpenFile(path)) {
                    Error = QStringLiteral("not opened: ") + path;
                    return;
                }
                TQvDocumentMemo* m = Form->Documents()->GetMemoControl(path);
                if (!m || !Until([&] { return m->LSPSyncronized(); }, 60000)) {
                    Error = QStringLiteral("not synchronized: ") + path;
                    return;
                }
                Memos[key] = m;
            }
    }
};

TSyncWindow* gWindow = nullptr;

void TypeInTheMiddle(benchmark::State& state, const char* Ext) {
    if (!gWindow) gWindow = new TSyncWindow;
    if (!gWindow->Error.isEmpty()) {
        state.SkipWithError(qPrintable(gWindow->Error));
        return;
    }
    const int lines = int(state.range(0));
    TQvDocumentMemo* m = gWindow->Memos[QLatin1String(Ext) + QString::number(lines)];
    // Its tab active, the caret in the middle line.
    gWindow->Form->Documents()->OpenFile(m->FilePath());
    m->setFocus();
    m->SetCursor(0, lines / 2, true);
    QApplication::processEvents();
    const int before = m->Version();
    unsigned long long bytes = 0;
    for (auto _ : state) {
        gAllocated.store(0);
        gCounting.store(true);
        QTest::keyClick(m, Qt::Key_X);
        gCounting.store(false);
        state.PauseTiming();
        bytes += gAllocated.load();
        QTest::keyClick(m, Qt::Key_Backspace);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    // Every keystroke sent its change (two versions per iteration: the letter and its removal).
    state.counters["sent"] = double(m->Version() - before) / 2.0 / double(state.iterations());
    state.counters["alloc_bytes"] = double(bytes) / double(state.iterations());
    state.counters["text_bytes"] = double(QFile(m->FilePath()).size());
}

void BM_KeyToDidChangeIncremental(benchmark::State& state) { TypeInTheMiddle(state, "cpp"); }
void BM_KeyToDidChangeFull(benchmark::State& state) { TypeInTheMiddle(state, "cxx"); }

}  // namespace

BENCHMARK(BM_KeyToDidChangeIncremental)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_KeyToDidChangeFull)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Iterations(30);

int main(int argc, char** argv) {
    const int rc = RunWidgetBenchmarks(argc, argv);
    RemoveBenchWindowFolder(gWindow);
    return rc;
}
