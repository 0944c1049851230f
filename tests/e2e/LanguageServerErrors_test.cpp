// Language servers that fail while the user types, in the real program under Xvfb with the scripted fake server:
// one killed (after 20 s of run, so it is started again), one that writes a truncated frame and exits, one whose
// frames claim a wrong Content-Length. Each leaves a line in the message panel (read from the trace); the typed
// text and the modified mark stay (closing asks to save and saving writes the text), and the restarted server is
// sent the document again with its current text.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>

using namespace e2e;

namespace language_server_errors_e2e {

// The fake server started with Script: found by its command line, which holds the script's unique path.
qint64 ServerPid(const QString& Script) {
    for (const QString& d : QDir("/proc").entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = d.toLongLong(&ok);
        if (!ok) continue;
        const QByteArray cmd = ReadAll("/proc/" + d + "/cmdline");
        if (cmd.contains(QByteArray("fake_lsp_server")) && cmd.contains(Script.toUtf8() + '\0')) return pid;
    }
    return 0;
}

// The fake server's copy of the document: "version\ntext".
QPair<int, QByteArray> Copy(const QString& Path) {
    const QByteArray all = ReadAll(Path);
    const qsizetype nl = all.indexOf('\n');
    if (nl < 0) return {-1, QByteArray()};
    return {all.left(nl).toInt(), all.mid(nl + 1)};
}

}  // namespace language_server_errors_e2e

TEST(LanguageServerErrorsXvfb, KilledTruncatedAndWrongLengthServersKeepTheTypedText) {
    using namespace language_server_errors_e2e;
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n[EditorMisc]\r\nDocSwitchEnable=0\r\n")));
    const QString proj = copy.Root() + "/proj";
    const QByteArray sync = "reply initialize {\"capabilities\":{\"textDocumentSync\":{\"openClose\":true,\"change\":2}}}\n";
    struct TServer {
        QString Name, Ext, Script, Doc, File;
        QByteArray Lines;
    } servers[] = {
        {"killed", "cpp", {}, {}, {}, ""},
        {"trunc", "py", {}, {}, {}, "raw-after textDocument/didChange Content-Length: 300\\r\\n\\r\\n{\"jsonrpc\":\"2.0\",\"method\"\n"
                                   "exit-on textDocument/didChange 3\n"},
        {"wrong", "js", {}, {}, {}, "raw-after textDocument/didChange Content-Length: 12\\r\\n\\r\\n{\"jsonrpc\":\"2.0\",\"method\":"
                                   "\"window/logMessage\",\"params\":{\"type\":3,\"message\":\"after\"}}\n"},
    };
    QString cfg = "[Project]\r\nVersion=6\r\n[LSP]\r\nCount=3\r\n";
    QStringList args{proj + "/p.qvproj"};
    for (int i = 0; i < 3; ++i) {
        TServer& s = servers[i];
        s.Script = proj + "/" + s.Name + ".script";
        s.Doc = proj + "/" + s.Name + ".doc";
        s.File = proj + "/" + s.Name + "." + s.Ext;
        PutTestFile(s.Script, "doc " + s.Doc.toUtf8() + "\nrecord " + s.Doc.toUtf8() + ".record\n" + sync + s.Lines);
        PutTestFile(s.File, "first line\nsecond line\n");
        args << s.File;
        cfg += QStringLiteral("[LSP%1]\r\nServerName=%2\r\nServerPath=%3\r\nArguments=%4\r\nExtensions=%5|\r\n"
                              "Commandline=1\r\nPathList=%6\r\n")
                   .arg(i).arg(s.Name, QvFakeLspServerExe(), s.Script, s.Ext, proj);
    }
    PutTestFile(proj + "/p.qvproj", ("[Settings]\r\n" + proj + "/p.qvpcfg\r\n\r\n[OpenFiles]\r\n\r\n").toUtf8());
    PutTestFile(proj + "/p.qvpcfg", Utf16WithMark(cfg));

    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, args, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    // Each server's first start asks whether it may run: yes, three times.
    ASSERT_TRUE(WaitFor([&] {
        AnswerShown(x.Display, "^Confirm");
        const QString t = trace();
        return t.contains("LSP - killed is running!") && t.contains("LSP - trunc is running!") &&
               t.contains("LSP - wrong is running!");
    }, 60000)) << trace().right(2000).toStdString();
    QElapsedTimer sinceStart;
    sinceStart.start();
    for (const TServer& s : servers)
        ASSERT_TRUE(WaitFor([&] { return Copy(s.Doc).first == 0; }, 20000)) << s.Name.toStdString();

    // Typing into the document of each server (it is made the active tab first).
    auto typeInto = [&](const TServer& s, const QStringList& keys) {
        for (int tab = 0; tab < 4 && !WindowCaption(x.Display, window).endsWith(s.File); ++tab) {
            Keys(x.Display, window, {"ctrl+Tab"});
            WaitFor([&] { return WindowCaption(x.Display, window).endsWith(s.File); }, 1000);
        }
        EXPECT_TRUE(WindowCaption(x.Display, window).endsWith(s.File)) << WindowCaption(x.Display, window).toStdString();
        Keys(x.Display, window, keys);
    };

    // A truncated frame and then the end of the run: the panel tells the exit code.
    int from = int(trace().size());
    typeInto(servers[1], {"ctrl+Home", "End", "x"});
    EXPECT_TRUE(WaitFor([&] { return trace().mid(from).contains("LSP - trunc ended unexpectedly (exit code 3)."); }, 10000))
        << trace().right(2000).toStdString();
    typeInto(servers[1], {"y"});
    // A wrong Content-Length: the broken frame gives an error line; the server lives on.
    from = int(trace().size());
    typeInto(servers[2], {"ctrl+Home", "End", "x", "y"});
    EXPECT_TRUE(WaitFor([&] { return trace().mid(from).contains("LSP - wrong: a broken message from the server was dropped."); }, 10000))
        << trace().right(2000).toStdString();
    EXPECT_TRUE(WaitFor([&] { return Copy(servers[2].Doc).second.startsWith("first linexy\n"); }, 10000))
        << Copy(servers[2].Doc).second.constData();

    // Killed while the user types, after 20 s of run: started again, and given the document with its text now.
    const qint64 pid = ServerPid(servers[0].Script);
    ASSERT_GT(pid, 0);
    const qint64 wait = 21000 - sinceStart.elapsed();
    if (wait > 0) QThread::msleep(ulong(wait));
    from = int(trace().size());
    typeInto(servers[0], {"ctrl+Home", "End", "a", "b"});
    ASSERT_TRUE(WaitFor([&] { return Copy(servers[0].Doc).second.contains("first lineab"); }, 10000));
    ::kill(pid_t(pid), SIGKILL);
    Keys(x.Display, window, {"c", "d", "Return", "e"});
    ASSERT_TRUE(WaitFor([&] { return trace().mid(from).contains("LSP - killed is running!"); }, 20000))
        << trace().right(2000).toStdString();
    EXPECT_TRUE(trace().mid(from).contains("LSP - Initializing killed"));
    // The restart after 20 s of run is told, with the signal that ended the server.
    EXPECT_TRUE(trace().mid(from).contains("LSP - killed ended unexpectedly (signal 9 (SIGKILL)) and was started again."))
        << trace().mid(from).toStdString();
    EXPECT_NE(ServerPid(servers[0].Script), pid);
    // The new run hears didOpen of the document (the record keeps both runs); its copy follows the editor.
    EXPECT_TRUE(WaitFor([&] { return ReadAll(servers[0].Doc + ".record").count("\"textDocument/didOpen\"") == 2; }, 10000));
    ASSERT_TRUE(WaitFor([&] { return Copy(servers[0].Doc).second.startsWith("first lineabcd\ne\n"); }, 10000))
        << Copy(servers[0].Doc).second.constData();

    // The modified marks stayed: closing asks for each document, and Yes writes what was typed.
    int asked = 0;
    for (int i = 0; i < 20 && q->state() == QProcess::Running; ++i) {
        if (i % 5 == 0) Keys(x.Display, window, {"ctrl+q"});
        QThread::msleep(300);
        asked += AnswerShown(x.Display, "^Qv Quillon Message", "y");
        q->waitForFinished(300);
    }
    EXPECT_EQ(q->state(), QProcess::NotRunning);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(ReadAll(servers[0].File).startsWith("first lineabcd\ne\nsecond line")) << ReadAll(servers[0].File).constData();
    EXPECT_TRUE(ReadAll(servers[1].File).startsWith("first linexy\n")) << ReadAll(servers[1].File).constData();
    EXPECT_TRUE(ReadAll(servers[2].File).startsWith("first linexy\n")) << ReadAll(servers[2].File).constData();
    // The restarted server's copy is the saved text.
    EXPECT_EQ(Copy(servers[0].Doc).second, ReadAll(servers[0].File));
}

// A server that dies a few seconds after its start: the message panel comes forward with a line naming it, how it
// ended and the end of its error output, and a box offers Restart; Restart starts it again, the document intact.
TEST(LanguageServerErrorsXvfb, AnEarlyCrashIsToldAndRestartStartsTheServerAgain) {
    using namespace language_server_errors_e2e;
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    // The message panel starts hidden: the crash has to bring it forward.
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n[EditorMisc]\r\nDocSwitchEnable=0\r\n")));
    const QString proj = copy.Root() + "/proj";
    const QString script = proj + "/fake.script", doc = proj + "/fake.doc", file = proj + "/main.cpp";
    PutTestFile(script, "doc " + doc.toUtf8() + "\nrecord " + doc.toUtf8() + ".record\n"
                        "reply initialize {\"capabilities\":{\"textDocumentSync\":{\"openClose\":true,\"change\":2}}}\n"
                        "stderr fake: loading the index\\nfake: index is broken\\n\n");
    const QByteArray text = "int main() {\n    return 0;\n}\n";
    PutTestFile(file, text);
    const QString cfg = QStringLiteral("[Project]\r\nVersion=6\r\n[LSP]\r\nCount=1\r\n[LSP0]\r\nServerName=fake\r\nServerPath=%1\r\n"
                                       "Arguments=%2\r\nExtensions=cpp|\r\nCommandline=1\r\nPathList=%3\r\n")
                            .arg(QvFakeLspServerExe(), script, proj);
    PutTestFile(proj + "/p.qvproj", ("[Settings]\r\n" + proj + "/p.qvpcfg\r\n\r\n[OpenFiles]\r\n\r\n").toUtf8());
    PutTestFile(proj + "/p.qvpcfg", Utf16WithMark(cfg));

    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {proj + "/p.qvproj", file}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    ASSERT_TRUE(WaitFor([&] {
        AnswerShown(x.Display, "^Confirm");
        return trace().contains("LSP - fake is running!");
    }, 60000)) << trace().right(2000).toStdString();
    ASSERT_TRUE(WaitFor([&] { return Copy(doc).first == 0; }, 20000));
    const qint64 pid = ServerPid(script);
    ASSERT_GT(pid, 0);
    QThread::msleep(3000);  // some seconds of run, well under the 20 s after which it would be restarted
    const int from = int(trace().size());
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(WaitFor([&] {
        const QString t = trace().mid(from);
        return t.contains("LSP - fake ended unexpectedly (signal 9 (SIGKILL)).") && t.contains("LSP -     fake: index is broken");
    }, 20000)) << trace().mid(from).toStdString();
    // The panel came forward showing the line.
    EXPECT_TRUE(WaitFor([&] {
        const QStringList lines = trace().mid(from).split(u'\n');
        for (const QString& l : lines)
            if (l.startsWith("MessageListBox | Visible=1") && l.contains("fake ended unexpectedly")) return true;
        return false;
    }, 10000)) << trace().mid(from).toStdString();
    EXPECT_FALSE(trace().mid(from).contains("LSP - Initializing fake")) << "an early end is not restarted on its own";
    // Restart in the box that names the server.
    const qulonglong box = WindowByName(x.Display, "^Quillon$");
    ASSERT_NE(box, 0u) << trace().mid(from).toStdString();
    ASSERT_TRUE(PressDialogControl(x.Display, box, copy.TraceFile(), "btnRestart")) << trace().mid(from).toStdString();
    ASSERT_TRUE(WaitFor([&] { return trace().mid(from).contains("LSP - fake is running!"); }, 30000)) << trace().mid(from).toStdString();
    EXPECT_NE(ServerPid(script), pid);
    // The new run is given the document, unchanged, and the file on disk is as it was.
    EXPECT_TRUE(WaitFor([&] { return ReadAll(doc + ".record").count("\"textDocument/didOpen\"") == 2; }, 10000));
    EXPECT_TRUE(WaitFor([&] { return Copy(doc).second == text; }, 10000)) << Copy(doc).second.constData();
    EXPECT_EQ(ReadAll(file), text);
    QuitByKeys(x.Display, window, q);
    EXPECT_EQ(q->state(), QProcess::NotRunning) << "nothing was changed, so closing asks nothing";
}
