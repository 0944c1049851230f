// Completion through a real clangd in the main window (offscreen): a C++ file the benchmark writes holds a struct
// of 300 members and a use of it; each iteration types "." after the object's name (completion delay 0) and waits
// until the popup shows the server's entries. BM_RawClangd: a second clangd on the same file answers the same
// request written raw on its standard input (Content-Length frames through a QProcess), from the write to the
// answer read. Skipped when clangd is not installed.
#include "support/MainWindowBench.h"
#include "support/WidgetBenchMain.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/shell/MainFormHelper.h"
#include "common/MemIni.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/control/completion/QvAutoCompletion.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "tests/support/TestPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <cstdio>

namespace {

// Also the number of entries the popup must reach before a completion counts as arrived. clangd
// limits its results by default, so both servers are started with --limit-results=0.
constexpr int kMembers = 300;

QString Clangd() { return QStandardPaths::findExecutable(QStringLiteral("clangd")); }

// The struct, then main with the object name on the last line before the brace ("  s" at line kUseLine).
QByteArray Source(bool Dot)
{
    // With Dot the text already holds "s.", for the raw server, which is asked about a fixed text.
    // Without it the line ends after "s" and the dot is typed in the editor.
    QByteArray s = "struct Big {\n";
    for (int i = 0; i < kMembers; ++i) s += "  int member" + QByteArray::number(i) + ";\n";
    s += "};\nint main() {\n  Big s;\n  s" + QByteArray(Dot ? "." : "") + "\n  return 0;\n}\n";
    return s;
}
constexpr int kUseLine = kMembers + 4;

bool WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

// Waits by running the event loop, because the server's output, the timers and the popup all need
// it. processEvents returns when nothing is pending, so this polls without sleeping and sees the
// change soon after it happens. Done is tested before the deadline, so a condition met at the last
// moment still counts.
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

// The constructor does the whole set-up: files, project, server, document, first completion. It
// returns early at a step that fails and leaves Ok false, so M may be used only after Ok has been
// checked.
struct TCompletionWindow : TBenchMainWindow {
    QString Proj, Main;
    TQvDocumentMemo* M = nullptr;
    bool Ok = false;
    TCompletionWindow() {
        Show();
        Proj = Dir.path() + QStringLiteral("/proj");
        QDir().mkpath(Proj);
        Main = Proj + QStringLiteral("/main.cpp");
        WriteFile(Main, Source(false));
        WriteFile(Proj + QStringLiteral("/compile_commands.json"),
                  "[{\"directory\": \"" + Proj.toUtf8() + "\", \"file\": \"main.cpp\", \"command\": \"c++ -c main.cpp\"}]\n");
        WriteFile(Proj + QStringLiteral("/p.qvproj"), "[Settings]\r\n./p.qvpcfg\r\n");
        {
            // The scope ends the INI object before the project is loaded; UpdateFile has written
            // the settings to disk by then.
            TMemIniFileW ini(Proj + QStringLiteral("/p.qvpcfg"), 1200);
            ini.WriteInteger(QStringLiteral("LSP"), QStringLiteral("Count"), 1);
            ini.WriteString(QStringLiteral("LSP0"), QStringLiteral("ServerName"), QStringLiteral("clangd"));
            ini.WriteString(QStringLiteral("LSP0"), QStringLiteral("ServerPath"), Clangd());
            ini.WriteString(QStringLiteral("LSP0"), QStringLiteral("Arguments"), QStringLiteral("--log=error --limit-results=0"));
            ini.WriteString(QStringLiteral("LSP0"), QStringLiteral("Extensions"), QStringLiteral("cpp;h=cpp|"));
            ini.WriteBool(QStringLiteral("LSP0"), QStringLiteral("Commandline"), true);
            ini.WriteString(QStringLiteral("LSP0"), QStringLiteral("PathList"), Proj);
            ini.UpdateFile();
        }
        // Answers the question in place of a user, as nobody can click a dialog offscreen. Set
        // before the project is loaded, so it is there whenever the question comes.
        Form->Helper()->OnAskLSPTrust = [](const QString&, const QString&, const QString&) { return true; };
        if (!Form->LoadProjectFile(Proj + QStringLiteral("/p.qvproj"))) return;
        Form->Helper()->TimerLSPProjectTimer();
        if (!Form->Documents()->OpenFile(Main)) return;
        M = Form->Documents()->GetMemoControl(Main);
        if (!M) return;
        // The shipped C++ definition and completion on, as a new user's settings have them.
        TQvSyntax().LoadStyleFromFile(&M->ActiveSyntax(), QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/cpp.syx"),
                                      QStringLiteral("C++"));
        M->AutoCompletion()->SetActive(true);
        // Any delay here would be added in full to each measured time.
        M->SetAutoCompletionDelay(0);
        M->setFocus();
        // Typing before the editor and the server agree on the text would ask about a document the
        // server does not have yet.
        if (!Until([&] { return M->LSPSyncronized(); }, 30000)) {
            std::fprintf(stderr, "not synchronized\n");
            return;
        }
        // The first answer waits for clangd's parse: not measured.
        for (int i = 0; i < 3 && !Ok; ++i) Ok = Type(30000);
    }
    // "." after the name; true when the popup shows the server's entries.
    bool Type(int Ms) {
        // Column 3 is right behind the "s" of "  s", so the typed dot makes "  s.".
        M->SetCursor(3, kUseLine, true);
        QTest::keyClick(M, '.');
        // A visible popup alone is not enough, since it could hold fewer entries than the server
        // sends. The test is "at least", because the server may offer more than the 300 data
        // members.
        const bool shown = Until([&] { return M->CompletionShowing() && M->AutoCompleteList().Count() >= kMembers; }, Ms);
        if (!shown)
            std::fprintf(stderr, "no popup: showing %d, entries %d, line '%s'\n", int(M->CompletionShowing()),
                         M->AutoCompleteList().Count(), qPrintable(M->LineText(kUseLine)));
        // Closed first, so that Backspace goes to the text and takes the dot out. This runs after
        // a timeout as well, so the next try starts from the same line.
        M->CloseAutoCompletion();
        QTest::keyClick(M, Qt::Key_Backspace);
        QApplication::processEvents();
        return shown;
    }
};

// Made on first use and kept for later repetitions, since the set-up is slow. A window whose
// set-up failed is kept too and is not tried again. It stays null when the benchmark is filtered
// out or clangd is not installed.
TCompletionWindow* gWindow = nullptr;

void BM_DotToPopup(benchmark::State& state)
{
    if (Clangd().isEmpty()) {
        state.SkipWithError("clangd is not installed");
        return;
    }
    if (!gWindow) gWindow = new TCompletionWindow;
    TCompletionWindow& w = *gWindow;
    if (!w.Ok) {
        state.SkipWithError("the window's clangd gave no completion");
        return;
    }
    // A timeout does not stop the run, but its 10 seconds are part of the measured time. The times
    // mean something only when this counter is 0.
    int failed = 0;
    for (auto _ : state) {
        // Placing the cursor and handling the events it causes are not part of the measurement;
        // the clock starts just before the key press.
        state.PauseTiming();
        w.M->SetCursor(3, kUseLine, true);
        QApplication::processEvents();
        state.ResumeTiming();
        QTest::keyClick(w.M, '.');
        if (!Until([&] { return w.M->CompletionShowing() && w.M->AutoCompleteList().Count() >= kMembers; }, 10000)) ++failed;
        state.PauseTiming();
        w.M->CloseAutoCompletion();
        QTest::keyClick(w.M, Qt::Key_Backspace);
        // The condition is never true, so this spends the full 50 ms running the event loop. A
        // plain sleep would hold up the very events that send the change.
        Until([] { return false; }, 50);   // the change reaches the server
        state.ResumeTiming();
    }
    state.counters["failed"] = failed;
}

// A clangd on standard input and output, framed by hand.
struct TRawClangd {
    QProcess P;
    // Bytes received but not yet used. It can end in the middle of a frame, and that part must
    // survive until the next read completes it.
    QByteArray In;
    int Id = 0;
    bool Ok = false;
    // The length in the header counts bytes of the UTF-8 body, not characters, so the body is
    // built first and measured afterwards.
    void Send(const QJsonObject& O) {
        const QByteArray body = QJsonDocument(O).toJson(QJsonDocument::Compact);
        P.write("Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
    // Reads frames until the answer to Want; false after Ms.
    bool Answer(int Want, int Ms) {
        // The inner loop uses up all complete frames in the buffer, the outer one reads more.
        // Notifications and other messages that come before the wanted answer are dropped.
        QDeadlineTimer deadline(Ms);
        for (;;) {
            for (;;) {
                const qsizetype h = In.indexOf("\r\n\r\n");
                if (h < 0) break;
                const qsizetype l = In.indexOf("Content-Length: ");
                // For "Content-Length: 52" at the start of the buffer l is 0 and h is 18, so the
                // digits are the 2 characters from 16. The body starts at 22, and the frame is
                // complete once the buffer holds 74 bytes.
                const int len = In.mid(l + 16, h - l - 16).trimmed().toInt();
                if (In.size() < h + 4 + len) break;
                const QJsonObject o = QJsonDocument::fromJson(In.mid(h + 4, len)).object();
                In.remove(0, h + 4 + len);
                // The server numbers its own requests to the client, and such an id may equal
                // Want. Those messages carry a "method", which an answer does not.
                if (o.contains(QStringLiteral("id")) && o.value(QStringLiteral("id")).toInt() == Want &&
                    !o.contains(QStringLiteral("method")))
                    return true;
            }
            if (deadline.hasExpired()) return false;
            // At least 1 ms, in case the time runs out between the check above and this call. No
            // event loop runs here: the bytes that Send has queued in the QProcess go out during
            // this wait.
            P.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
            In += P.readAllStandardOutput();
        }
    }
    // Returns the id just used, to be passed to Answer; the first one is 1.
    int Request(const QString& Method, const QJsonObject& Params) {
        Send({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("id"), ++Id},
              {QStringLiteral("method"), Method}, {QStringLiteral("params"), Params}});
        return Id;
    }
    // The protocol counts from 0: character 4 is right behind the dot of "  s.". Trigger kind 2
    // means that a trigger character was typed.
    QJsonObject CompletionParams(const QString& Uri) const {
        return {{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), Uri}}},
                {QStringLiteral("position"), QJsonObject{{QStringLiteral("line"), kUseLine}, {QStringLiteral("character"), 4}}},
                {QStringLiteral("context"), QJsonObject{{QStringLiteral("triggerKind"), 2}, {QStringLiteral("triggerCharacter"), QStringLiteral(".")}}}};
    }
    // Follows the order the protocol demands: initialize, its answer, the initialized
    // notification, didOpen, and only then requests about the document. A step that fails leaves
    // Ok false.
    explicit TRawClangd(const QString& Folder) {
        const QString main = Folder + QStringLiteral("/main.cpp");
        WriteFile(main, Source(true));
        WriteFile(Folder + QStringLiteral("/compile_commands.json"),
                  "[{\"directory\": \"" + Folder.toUtf8() + "\", \"file\": \"main.cpp\", \"command\": \"c++ -c main.cpp\"}]\n");
        P.setProgram(Clangd());
        P.setArguments({QStringLiteral("--log=error"), QStringLiteral("--limit-results=0")});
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
                                                                  {QStringLiteral("version"), 0}, {QStringLiteral("text"), QString::fromUtf8(Source(true))}}}}}});
        // The first completion waits for the parse of the file, so it is done here, outside the
        // measured loop.
        Ok = Answer(Request(QStringLiteral("textDocument/completion"), CompletionParams(uri)), 30000);
        Uri = uri;
    }
    QString Uri;
    ~TRawClangd() {
        // Ends the process without the protocol's shutdown exchange, then waits, so that the
        // QProcess is not destroyed while its program still runs.
        P.kill();
        P.waitForFinished(3000);
    }
};

void BM_RawClangd(benchmark::State& state)
{
    if (Clangd().isEmpty()) {
        state.SkipWithError("clangd is not installed");
        return;
    }
    // Declared before raw and so destroyed after it: clangd, which works in this folder, is
    // stopped before the folder is removed.
    QTemporaryDir dir;
    TRawClangd raw(dir.path());
    if (!raw.Ok) {
        state.SkipWithError("the raw clangd gave no completion");
        return;
    }
    int failed = 0;
    // The document never changes between requests, so each iteration asks the same question about
    // the same text.
    for (auto _ : state)
        if (!raw.Answer(raw.Request(QStringLiteral("textDocument/completion"), raw.CompletionParams(raw.Uri)), 10000)) ++failed;
    state.counters["failed"] = failed;
}

}  // namespace

// The work happens largely in another process, whose CPU time does not show up here, so wall-clock
// time is used. The fixed count keeps a run short.
BENCHMARK(BM_DotToPopup)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();
BENCHMARK(BM_RawClangd)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

int main(int argc, char** argv)
{
    const int rc = RunWidgetBenchmarks(argc, argv);
    // After the last benchmark, as the window and its server use the folder until then.
    RemoveBenchWindowFolder(gWindow);
    return rc;
}
