// Format... through a real clangd in the main window (offscreen): the first 10,000 lines of the corpus's big.cpp
// (../shared/make-corpus.sh, in /tmp/qv-corpus), indentation removed; each iteration runs the command and waits
// for the formatted text in the editor, then one undo brings the unformatted text back (not measured).
// BM_RawClangd: a second clangd on the same text answers the same request written raw on its standard input,
// from the write to the answer read. Skipped when clangd or the corpus is missing.
#include "support/MainWindowBench.h"
#include "support/WidgetBenchMain.h"

#include "app/dialogs/SelectFileForm.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/projects/ProjectForm.h"
#include "app/shell/MainFormHelper.h"
#include "common/MemIni.h"
#include "QvMemoControl/control/QvMemoFull.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <cstdio>

namespace {

QString Clangd() { return QStandardPaths::findExecutable(QStringLiteral("clangd")); }

// The first 10,000 lines of big.cpp without their leading blanks; empty when the corpus is missing.
QByteArray Source()
{
    // Kept after the first successful read, so the window and the raw server get the same bytes. A
    // missing file leaves it empty, and the next call tries again.
    static QByteArray text;
    if (!text.isEmpty()) return text;
    QFile f(QStringLiteral("/tmp/qv-corpus/big.cpp"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // trimmed() also removes trailing blanks and the line end, so "    return 0;  \r\n" becomes
    // "return 0;\n" and a blank line becomes a bare "\n".
    for (int i = 0; i < 10000 && !f.atEnd(); ++i) text += f.readLine().trimmed() + "\n";
    return text;
}

bool WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

// Keeps the event loop running while it waits, because the server's answer reaches the editor
// through it. Done is asked again after each round of events, so it should be cheap when the wait
// is measured.
template <typename F>
bool Until(F Done, int Ms)
{
    QDeadlineTimer deadline(Ms);
    while (!Done()) {
        if (deadline.hasExpired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The constructor opens the text in the editor, formats it once to find a line that changes, and
// undoes that. Ok is true only if all of this worked; Format and Undo rely on the M, Probe and
// Before it sets.
struct TFormatWindow : TBenchMainWindow {
    QString Proj, Big, Before;
    // A line the formatting changes, and its text before: a cheap sign that the answer is in the editor.
    int Probe = -1;
    QString ProbeBefore;
    TQvDocumentMemo* M = nullptr;
    bool Ok = false;
    TFormatWindow() {
        Show();
        Proj = Dir.path() + QStringLiteral("/proj");
        QDir().mkpath(Proj);
        Big = Proj + QStringLiteral("/big.cpp");
        WriteFile(Big, Source());
        WriteFile(Proj + QStringLiteral("/p.qvproj"), "[Settings]\r\n./p.qvpcfg\r\n");
        {
            // The settings must be on disk before LoadProjectFile reads the project, so they are
            // written and the object is gone by the end of this block.
            TMemIniFileW ini(Proj + QStringLiteral("/p.qvpcfg"), 1200);
            ini.WriteInteger(QStringLiteral("LSP"), QStringLiteral("Count"), 1);
            ini.WriteString(QStringLiteral("LSP0"), QStringLiteral("ServerName"), QStringLiteral("clangd"));
            ini.WriteString(QStringLiteral("LSP0"), QStringLiteral("ServerPath"), Clangd());
            ini.WriteString(QStringLiteral("LSP0"), QStringLiteral("Arguments"), QStringLiteral("--log=error"));
            ini.WriteString(QStringLiteral("LSP0"), QStringLiteral("Extensions"), QStringLiteral("cpp;h=cpp|"));
            ini.WriteBool(QStringLiteral("LSP0"), QStringLiteral("Commandline"), true);
            ini.WriteString(QStringLiteral("LSP0"), QStringLiteral("PathList"), Proj);
            ini.UpdateFile();
        }
        Form->Helper()->OnAskLSPTrust = [](const QString&, const QString&, const QString&) { return true; };
        // Accepts the formatting options as the form offers them, with no user present. Like the
        // handler above it is set before the first command that could need it.
        Form->Helper()->OnRunFormattingOptions = [](TFormattingOptionsForm&) { return true; };
        if (!Form->LoadProjectFile(Proj + QStringLiteral("/p.qvproj"))) return;
        Form->Helper()->TimerLSPProjectTimer();
        if (!Form->Documents()->OpenFile(Big)) return;
        M = Form->Documents()->GetMemoControl(Big);
        if (!M) return;
        M->setFocus();
        // The command is given only when the server has the editor's text, as the edits it returns
        // are positions in that text.
        if (!Until([&] { return M->LSPSyncronized(); }, 30000)) {
            std::fprintf(stderr, "not synchronized\n");
            return;
        }
        // Taken before the first formatting. Undo compares against it, so it must be the exact
        // text, line ends included.
        Before = M->Lines()->GetTextWithLinefeeds();
        QStringList lines;
        for (int i = 0; i < M->LineCount(); ++i) lines << M->LineText(i);
        // The first answer waits for clangd's start: not measured.
        Form->popFormatDocumentClick();
        // Compares the whole text on each round. That is slow, but this wait is not measured, and
        // no probe line is known yet.
        if (!Until([&] { return M->Lines()->GetTextWithLinefeeds() != Before; }, 120000)) {
            std::fprintf(stderr, "no formatting arrived\n");
            return;
        }
        for (int i = 0; i < M->LineCount() && Probe < 0; ++i)
            if (i >= lines.size() || M->LineText(i) != lines[i]) Probe = i;
        ProbeBefore = Probe < lines.size() ? lines[Probe] : QString();
        // A formatting that one undo does not take back exactly would give the next iteration
        // another text, so the window is then not used.
        Ok = Undo();
    }
    bool Format(int Ms) {
        Form->popFormatDocumentClick();
        // The line count is tested first, so that LineText is not asked for a line past the end if
        // formatting has joined lines.
        const bool done = Until([&] { return M->LineCount() <= Probe || M->LineText(Probe) != ProbeBefore; }, Ms);
        if (!done) std::fprintf(stderr, "no formatting arrived\n");
        return done;
    }
    // Relies on the editor taking back all edits of one formatting in a single step; the
    // comparison with the full text shows if it did not.
    bool Undo() {
        M->Undo();
        QApplication::processEvents();
        return M->Lines()->GetTextWithLinefeeds() == Before;
    }
};

// Shared by repetitions of the benchmark, as starting the window and the server takes long. Null
// until the first run that finds both clangd and the corpus.
TFormatWindow* gWindow = nullptr;

void BM_FormatToEditor(benchmark::State& state)
{
    // The check also loads the corpus text into its cache before anything is timed.
    if (Clangd().isEmpty() || Source().isEmpty()) {
        state.SkipWithError("clangd or /tmp/qv-corpus/big.cpp is missing");
        return;
    }
    if (!gWindow) gWindow = new TFormatWindow;
    TFormatWindow& w = *gWindow;
    if (!w.Ok) {
        state.SkipWithError("the window's clangd formatted nothing");
        return;
    }
    // Counts formattings that timed out and undos that did not restore the text, so one iteration
    // can add 2. The times are only comparable when it is 0.
    int failed = 0;
    for (auto _ : state) {
        if (!w.Format(30000)) ++failed;
        // Undo and the pause after it prepare the next iteration and are kept out of the time.
        state.PauseTiming();
        if (!w.Undo()) ++failed;
        // The condition is never true, so the event loop runs for the full 3 seconds. Without it
        // the next request could wait behind the parse that the undo started and measure that as
        // well.
        Until([] { return false; }, 3000);   // the undo reaches the server and its new parse ends
        state.ResumeTiming();
    }
    state.counters["failed"] = failed;
}

// A clangd on standard input and output, framed by hand.
struct TRawClangd {
    QProcess P;
    // Holds what was read beyond the last complete frame; the answer to a large formatting comes
    // in many pieces.
    QByteArray In;
    int Id = 0;
    bool Ok = false;
    // The body is serialized first, because the header must give its length in bytes.
    void Send(const QJsonObject& O) {
        const QByteArray body = QJsonDocument(O).toJson(QJsonDocument::Compact);
        P.write("Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
    // Reads frames until the answer to Want; false after Ms.
    bool Answer(int Want, int Ms) {
        // One deadline for the whole wait, however many other messages come before the answer. It
        // is checked only after the complete frames in the buffer have been looked at, so an
        // answer already received is not lost.
        QDeadlineTimer deadline(Ms);
        for (;;) {
            for (;;) {
                const qsizetype h = In.indexOf("\r\n\r\n");
                if (h < 0) break;
                const qsizetype l = In.indexOf("Content-Length: ");
                const int len = In.mid(l + 16, h - l - 16).trimmed().toInt();
                // The body starts 4 bytes after h, behind the blank line. With h = 20 and len =
                // 5000 the frame needs 5024 bytes; until then nothing is removed and more is read.
                if (In.size() < h + 4 + len) break;
                const QJsonObject o = QJsonDocument::fromJson(In.mid(h + 4, len)).object();
                In.remove(0, h + 4 + len);
                // A request from the server can carry the same number as Want, but it has a
                // "method" and is therefore passed over.
                if (o.contains(QStringLiteral("id")) && o.value(QStringLiteral("id")).toInt() == Want &&
                    !o.contains(QStringLiteral("method")))
                    return true;
            }
            if (deadline.hasExpired()) return false;
            // Never less than 1 ms, even if the deadline passes just before the call. The wait
            // also sends what Send has queued, since no event loop runs in this benchmark.
            P.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
            In += P.readAllStandardOutput();
        }
    }
    // Each call takes a new id and returns it, so Answer can tell this request's reply from
    // others.
    int Request(const QString& Method, const QJsonObject& Params) {
        Send({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("id"), ++Id},
              {QStringLiteral("method"), Method}, {QStringLiteral("params"), Params}});
        return Id;
    }
    // No position or range: the request is for the whole document.
    QJsonObject FormatParams(const QString& Uri) const {
        return {{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), Uri}}},
                {QStringLiteral("options"), QJsonObject{{QStringLiteral("tabSize"), 4}, {QStringLiteral("insertSpaces"), true}}}};
    }
    // The handshake must come in this order: the answer to initialize before initialized, and
    // didOpen before the first request that names the document. Uri is set only at the end, so it
    // is empty after an early return.
    explicit TRawClangd(const QString& Folder) {
        const QString main = Folder + QStringLiteral("/big.cpp");
        WriteFile(main, Source());
        P.setProgram(Clangd());
        P.setArguments({QStringLiteral("--log=error")});
        P.setWorkingDirectory(Folder);
        P.start();
        if (!P.waitForStarted(10000)) return;
        const QString root = QUrl::fromLocalFile(Folder).toString(), uri = QUrl::fromLocalFile(main).toString();
        const int init = Request(QStringLiteral("initialize"),
                                 {{QStringLiteral("processId"), int(QCoreApplication::applicationPid())},
                                  {QStringLiteral("rootUri"), root},
                                  {QStringLiteral("capabilities"), QJsonObject{}}});
        if (!Answer(init, 30000)) return;
        Send({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("method"), QStringLiteral("initialized")},
              {QStringLiteral("params"), QJsonObject{}}});
        Send({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("method"), QStringLiteral("textDocument/didOpen")},
              {QStringLiteral("params"), QJsonObject{{QStringLiteral("textDocument"),
                                                      QJsonObject{{QStringLiteral("uri"), uri}, {QStringLiteral("languageId"), QStringLiteral("cpp")},
                                                                  {QStringLiteral("version"), 0}, {QStringLiteral("text"), QString::fromUtf8(Source())}}}}}});
        // A first formatting outside the loop, with a longer limit, so that the server's start-up
        // is not measured.
        Ok = Answer(Request(QStringLiteral("textDocument/formatting"), FormatParams(uri)), 60000);
        Uri = uri;
    }
    QString Uri;
    ~TRawClangd() {
        P.kill();
        // Waits for the killed process to end, so the QProcess is not destroyed while it runs.
        P.waitForFinished(3000);
    }
};

void BM_RawClangd(benchmark::State& state)
{
    if (Clangd().isEmpty() || Source().isEmpty()) {
        state.SkipWithError("clangd or /tmp/qv-corpus/big.cpp is missing");
        return;
    }
    // Outlives raw, as locals are destroyed in reverse order, so the server has stopped before its
    // folder is removed.
    QTemporaryDir dir;
    TRawClangd raw(dir.path());
    if (!raw.Ok) {
        state.SkipWithError("the raw clangd formatted nothing");
        return;
    }
    int failed = 0;
    // The returned edits are not applied and no change is sent, so the server's document stays
    // unformatted and each request does the same work.
    for (auto _ : state)
        if (!raw.Answer(raw.Request(QStringLiteral("textDocument/formatting"), raw.FormatParams(raw.Uri)), 30000)) ++failed;
    state.counters["failed"] = failed;
}

}  // namespace

// Wall-clock time, since the formatting itself is done in the clangd process. The pauses after the
// undos add 10 times 3 seconds to the run but not to the result.
BENCHMARK(BM_FormatToEditor)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_RawClangd)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

int main(int argc, char** argv)
{
    const int rc = RunWidgetBenchmarks(argc, argv);
    // Done last, when no benchmark uses the window's files any more; the result code of the run is
    // kept and returned.
    RemoveBenchWindowFolder(gWindow);
    return rc;
}
