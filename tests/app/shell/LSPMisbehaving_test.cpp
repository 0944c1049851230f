// Servers that do not behave, in the main window with the scripted fake server and real editors (offscreen):
// one killed and started again (its answers still count), one that fails at every start (given up after a few
// tries, and stopped from the project dialog while it waits), a slow completion answer (dropped once the caret
// left the word), files a workspace edit writes (opened to the server until it has read them) and a server set
// up without folders (given the project's folder).
#include "LSPServersFixture.h"

#include "app/projects/ProjSettingsDlg.h"

#include <QTest>
#include <QTreeWidget>

#include <csignal>

namespace {

void KillServer(QvLsp::TLSPClient* Client)
{
    ASSERT_TRUE(Client && Client->ServerThread());
    const qint64 pid = Client->ServerThread()->ProcessId();
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), SIGKILL);
}

}  // namespace

// Killed after a long run: started again at once, and the new run's answers reach the editor although its
// request ids start again from the beginning (the old run had sent more).
TEST_F(LSPAnswers, AfterARestartTheNewRunsCompletionIsShown)
{
    Start("reply textDocument/completion {\"isIncomplete\":false,\"items\":[{\"label\":\"add\"},{\"label\":\"addr\"}]}\n");
    TMainFormHelper& H = *F->Helper();
    H.OnLSPRunTime = [](QvLsp::TLSPClient*) { return 30.0; };
    int answers = 0;
    Client->OnResponse = [&](QvLsp::TLSPClient*, const QJsonObject&) { ++answers; };
    M->SetCursor(2, 1, true);
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(H.LSPSendCompletionRequest(M));
        ASSERT_TRUE(LspWait([&] { return answers == i; }, 5000));
        EXPECT_TRUE(M->CompletionShowing());
        M->CloseAutoCompletion();
    }
    KillServer(Client);
    ASSERT_TRUE(LspWait([&] { return Messages().count("fake is running!") == 2 && M->LSPSyncronized(); }, 20000))
        << Messages().join('|').toStdString();
    EXPECT_TRUE(Messages().contains("fake ended unexpectedly (signal 9 (SIGKILL)) and was started again."));
    ASSERT_EQ(H.LSPGetServer("fake"), Client);
    answers = 0;
    Client->OnResponse = [&](QvLsp::TLSPClient*, const QJsonObject&) { ++answers; };
    M->AutoCompleteList().Clear();
    ASSERT_TRUE(H.LSPSendCompletionRequest(M));
    ASSERT_TRUE(LspWait([&] { return answers == 1; }, 5000));
    EXPECT_TRUE(M->CompletionShowing()) << "the first completion after the restart";
    EXPECT_EQ(M->AutoCompleteList().Count(), 2);
    M->CloseAutoCompletion();
    H.CloseLSPServer("fake", true);
}

// The answer comes after the user typed on (the window takes it only after the keys): its list opens only
// while the caret is still in the word it was asked for.
TEST_F(LSPAnswers, ALateCompletionOpensOnlyWhileTheCaretIsInItsWord)
{
    Start("reply textDocument/completion {\"isIncomplete\":false,\"items\":[{\"label\":\"cerr\"},"
          "{\"label\":\"system_category\"}]}\n");
    TMainFormHelper& H = *F->Helper();
    int answers = 0;
    Client->OnResponse = [&](QvLsp::TLSPClient*, const QJsonObject&) { ++answers; };
    const struct {
        const char* Name;
        std::function<void()> After;
        bool Opens;
    } rows[] = {
        {"nothing typed", [] {}, true},
        {"the word typed on", [&] { QTest::keyClicks(M, "err"); }, true},
        {"typed past the word", [&] { QTest::keyClicks(M, "err << 8;"); }, false},
        {"the caret on another line", [&] { QTest::keyClick(M, Qt::Key_Up); }, false},
        {"the word's start deleted", [&] {
             QTest::keyClick(M, Qt::Key_Backspace);
             QTest::keyClick(M, Qt::Key_Backspace);
         }, false},
    };
    int sent = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Name);
        QTest::keyClick(M, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(M, Qt::Key_Return);
        QTest::keyClicks(M, "std::c");
        const int before = answers;
        ASSERT_TRUE(H.LSPSendCompletionRequest(M));
        ++sent;
        // No event is handled between the request and the keys: the answer comes after them.
        r.After();
        ASSERT_TRUE(LspWait([&] { return answers == before + 1; }, 5000));
        EXPECT_EQ(M->CompletionShowing(), r.Opens);
        M->CloseAutoCompletion();
    }
    EXPECT_EQ(int(Received("textDocument/completion").size()), sent) << "the keys asked nothing themselves";
    EXPECT_TRUE(M->Lines()->GetTextWithLinefeeds().contains("std::cerr << 8;"));
    H.CloseLSPServer("fake", true);
}

// After a long run it is killed, and from then on its command fails at once (a line to standard error, exit code
// 1): started again after 1 s and 2 s, then given up with one line naming the command and that error line, and
// the box that offers Restart. Nothing waits to start it again.
TEST_F(LSPServers, AServerThatFailsAtEveryStartIsGivenUpAfterAFewTries)
{
    const QString script = Script("reply initialize {\"capabilities\":{\"textDocumentSync\":2}}\n");
    Open({{"fake", script}});
    TMainFormHelper& H = *F->Helper();
    QStringList offered;
    H.OnOfferLSPRestart = [&](const QString&, const QString& Line, const QStringList&) { offered << Line; };
    H.OnLSPRunTime = [](QvLsp::TLSPClient*) { return 30.0; };
    H.TimerLSPProjectTimer();
    ASSERT_TRUE(Running("fake"));
    QvLsp::TLSPClient* c = H.LSPGetServer("fake");
    PutTestFile(script, "stderr fake: unknown option --frobnicate\\n\nexit-at-start 1\n");
    KillServer(c);
    ASSERT_TRUE(LspWait([&] { return !offered.isEmpty(); }, 30000)) << Messages().join('|').toStdString();
    const QStringList m = Messages();
    EXPECT_TRUE(m.contains("fake ended unexpectedly (signal 9 (SIGKILL)) and was started again.")) << m.join('|').toStdString();
    EXPECT_TRUE(m.contains("fake ended unexpectedly (exit code 1) and is started again in 1 s.")) << m.join('|').toStdString();
    EXPECT_TRUE(m.contains("fake ended unexpectedly (exit code 1) and is started again in 2 s.")) << m.join('|').toStdString();
    const QString gaveUp = "fake is not started again: it ended 3 times soon after its start (exit code 1). Command: " +
                           QvFakeLspServerExe() + " " + script + " Its last error output: fake: unknown option --frobnicate";
    EXPECT_EQ(offered, QStringList{gaveUp});
    EXPECT_EQ(m.count(gaveUp), 1) << m.join('|').toStdString();
    EXPECT_FALSE(H.LSPGetServer("fake"));
    EXPECT_FALSE(H.LSPRestartPending("fake")) << "nothing waits to start it again";
}

// While a restart waits for its time the project dialog shows the server as running, and its Stop calls the
// restart off.
TEST_F(LSPServers, TheProjectDialogStopsAServerWaitingForItsRestart)
{
    const QString script = Script("reply initialize {\"capabilities\":{\"textDocumentSync\":2}}\n");
    Open({{"fake", script}});
    TMainFormHelper& H = *F->Helper();
    H.OnOfferLSPRestart = [](const QString&, const QString&, const QStringList&) {};
    H.OnLSPRunTime = [](QvLsp::TLSPClient*) { return 30.0; };
    H.LSPRestartBackoffMs = 600000;
    H.TimerLSPProjectTimer();
    ASSERT_TRUE(Running("fake"));
    PutTestFile(script, "exit-at-start 1\n");
    KillServer(H.LSPGetServer("fake"));
    ASSERT_TRUE(LspWait([&] { return Messages().contains("fake ended unexpectedly (exit code 1) and is started again in 600 s."); },
                        20000)) << Messages().join('|').toStdString();
    ASSERT_TRUE(F->FProjectForm && F->FProjectForm->SettingsHost);
    const TProjectSettingsHost host = F->FProjectForm->SettingsHost();
    EXPECT_FALSE(H.LSPGetServer("fake"));
    EXPECT_TRUE(host.ServerRunning("fake")) << "Stop is enabled";
    host.CloseServer("fake");
    EXPECT_FALSE(host.ServerRunning("fake"));
    EXPECT_FALSE(H.LSPRestartPending("fake"));
}

// A file a workspace edit wrote on disk is opened to the server with its new text (before the open editors'
// changes reach it) and announced as changed; it is closed again once the server published diagnostics for it.
TEST_F(LSPAnswers, FilesAnEditWritesAreOpenedToTheServerUntilItHasReadThem)
{
    PutTestFile(Dir.path() + "/proj/util.h", "int add(int, int);\r\n");
    const QString header = PathToFileUri(Dir.path() + "/proj/util.h");
    Start("send-after textDocument/didOpen {\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\","
          "\"params\":{\"uri\":\"" + header.toUtf8() + "\",\"diagnostics\":[]}}\n");
    TMainFormHelper& H = *F->Helper();
    TLSPWorkspaceEdit e;
    e.changes = std::make_unique<TLSPTextEditDict>();
    (*e.changes)[header] = {Edit(0, 4, 0, 7, "sum")};
    (*e.changes)[PathToFileUri(Proj + "/main.cpp")] = {Edit(1, 9, 1, 10, "1")};
    ASSERT_TRUE(H.LSPApplyChanges(e));
    EXPECT_EQ(ReadBytes(Proj + "/util.h"), "int sum(int, int);\r\n");
    ASSERT_TRUE(LspWait([&] { return !Received("textDocument/didClose").isEmpty(); }, 10000));
    const QList<QJsonObject> all = Received();
    qsizetype opened = -1, watched = -1, closed = -1, changed = -1;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString method = all[i].value("method").toString();
        const QJsonObject p = all[i].value("params").toObject();
        if (method == "textDocument/didOpen" && p.value("textDocument").toObject().value("uri").toString() == header) {
            opened = i;
            EXPECT_EQ(p.value("textDocument").toObject().value("text").toString(), "int sum(int, int);\r\n");
        }
        if (method == "workspace/didChangeWatchedFiles") {
            watched = i;
            EXPECT_EQ(p.value("changes").toArray(), QJsonArray({QJsonObject{{"uri", header}, {"type", 2}}}));
        }
        if (method == "textDocument/didClose") closed = i;
        if (method == "textDocument/didChange" && changed < 0) changed = i;
    }
    EXPECT_GE(opened, 0);
    EXPECT_GT(watched, opened);
    EXPECT_GT(closed, opened);
    EXPECT_EQ(Received("textDocument/didClose")[0].value("params").toObject().value("textDocument").toObject().value("uri"), header);
    if (changed >= 0) EXPECT_GT(changed, opened) << "the server knew the header before the editor's change";
    EXPECT_TRUE(H.FLSPWrittenOpen.empty());
    EXPECT_TRUE(H.FLSPLentFiles.empty());
    H.CloseLSPServer("fake", true);
}

// A server set up without folders in the project dialog (no file has been read that would give it the
// project's folder): its first initialize names the project's folder as root and workspace folder, whether it is
// started by the dialog's Start before OK or by the project after OK.
TEST_F(LSPServers, ANewServerWithoutFoldersIsGivenTheProjectsFolder)
{
    Open({});
    TMainFormHelper& H = *F->Helper();
    for (const bool viaDialog : {true, false}) {
        SCOPED_TRACE(viaDialog ? "the dialog's Start" : "after OK");
        auto o = std::make_unique<TLSPServerOptions>();
        o->LSPServerName = viaDialog ? "dialog" : "project";
        o->LSPServerPath = QvFakeLspServerExe();
        o->LSPArguments = Script("", o->LSPServerName);
        o->LSPExtensions = {"cpp=cpp"};
        if (viaDialog) {
            ASSERT_TRUE(F->FProjectForm && F->FProjectForm->SettingsHost);
            F->FProjectForm->SettingsHost().StartServer(*o);
        } else {
            F->FProjectForm->Project().FLSPServerList.push_back(std::move(o));
            H.TimerLSPProjectTimer();
        }
        const QString name = viaDialog ? "dialog" : "project";
        ASSERT_TRUE(Running(name)) << Messages().join('|').toStdString();
        ASSERT_FALSE(Received("initialize").isEmpty());
        const QJsonObject p = Received("initialize")[0].value("params").toObject();
        EXPECT_EQ(p.value("rootUri").toString(), PathToFileUri(Proj));
        EXPECT_EQ(p.value("rootPath").toString(), Proj);
        EXPECT_EQ(p.value("workspaceFolders").toArray(),
                  QJsonArray({QJsonObject{{"uri", PathToFileUri(Proj)}, {"name", "proj"}}}));
        H.CloseLSPServer(name, true);
        ASSERT_TRUE(LspWait([&] { return !H.LSPGetServer(name); }, 5000));
    }
}

namespace {

void MouseAt(TQvMemo* Memo, int X, int Y)
{
    const QPoint at = Memo->CharCellRect(X, Y).center();
    QMouseEvent move(QEvent::MouseMove, QPointF(at), Memo->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Memo, &move);
}

}  // namespace

// clangd on three files, util.cpp and util.h closed: killed after a long run (as a crash would end it), the first
// completion after its restart shows its list; then two renames one after the other each change all three files.
TEST_F(LSPAnswers, RealClangdAfterAKillAndTwoRenamesInARow)
{
    const QString clangd = QStandardPaths::findExecutable("clangd");
    if (clangd.isEmpty()) GTEST_SKIP() << "clangd is needed (scripts/install-deps.sh)";
    Open({{"clangd", "--log=error", "cpp;h=cpp|", clangd}});
    TMainFormHelper& H = *F->Helper();
    H.OnLSPRunTime = [](QvLsp::TLSPClient*) { return 30.0; };
    PutTestFile(Proj + "/util.h", "int foo(int a);\n");
    PutTestFile(Proj + "/util.cpp", "#include \"util.h\"\nint foo(int a) { return a + 1; }\n");
    PutTestFile(Proj + "/main.cpp", "#include \"util.h\"\nint main() {\n  int r = foo(1);\n  return r;\n}\n");
    QByteArray commands = "[";
    for (const char* f : {"main.cpp", "util.cpp"})
        commands += "{\"directory\": \"" + Proj.toUtf8() + "\", \"file\": \"" + f + "\", \"command\": \"c++ -c " + f + "\"},";
    commands.chop(1);
    PutTestFile(Proj + "/compile_commands.json", commands + "]\n");
    // Written an hour ago: clang takes a header for unchanged while its size and the second of its change stay,
    // and the renames keep the size (a user's rename does not come within a second of the file's last change).
    for (const char* f : {"util.h", "util.cpp", "main.cpp"}) {
        QFile file(Proj + "/" + f);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    H.TimerLSPProjectTimer();
    ASSERT_TRUE(Running("clangd")) << Messages().join('|').toStdString();
    M = OpenDoc(Proj + "/main.cpp");
    ASSERT_TRUE(M && LspWait([&] { return M->LSPSyncronized(); }, 10000));
    Client = H.LSPGetServer("clangd");
    auto completes = [&] {
        M->CloseAutoCompletion();
        M->SetCursor(12, 2, true);  // after "fo" of foo
        return H.LSPSendCompletionRequest(M) && LspWait([&] { return M->CompletionShowing(); }, 30000);
    };
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(completes()) << i;
    M->CloseAutoCompletion();
    KillServer(Client);
    ASSERT_TRUE(LspWait([&] { return Messages().count("clangd is running!") == 2; }, 30000)) << Messages().join('|').toStdString();
    EXPECT_TRUE(completes()) << "the first completion after the restart";
    M->CloseAutoCompletion();

    // Renames once clangd's index has reached the closed files (references listed there).
    QTreeWidget* refs = nullptr;
    auto indexed = [&] {
        QStringList files;
        for (int i = 0; refs && i < refs->topLevelItemCount(); ++i) files << QFileInfo(refs->topLevelItem(i)->text(0)).fileName();
        return files.contains("util.h") && files.contains("util.cpp");
    };
    for (int i = 0; i < 10 && !indexed(); ++i) {
        MouseAt(M, 11, 2);
        H.LSPSendFindReferencesRequest(M);
        refs = F->findChild<QTreeWidget*>("LSPReferencesTree");
        ASSERT_TRUE(refs);
        LspWait(indexed, 6000);
    }
    ASSERT_TRUE(indexed());
    auto text = [&] { return M->Lines()->GetTextWithLinefeeds().replace("\r\n", "\n"); };
    const struct {
        const char* From;
        const char* To;
    } renames[] = {{"foo", "bar"}, {"bar", "baz"}};
    for (const auto& r : renames) {
        SCOPED_TRACE(r.To);
        F->OnInputBox = [&](const QString&, QString& Value) {
            Value = QString::fromLatin1(r.To);
            return true;
        };
        // Asked again while clangd, rebuilding main.cpp on the changed header, finds no symbol there yet.
        for (int i = 0; i < 10 && !text().contains(QLatin1String(r.To)); ++i) {
            MouseAt(M, 11, 2);
            F->popRenameSymbolClick();
            LspWait([&] { return text().contains(QLatin1String(r.To)); }, 6000);
        }
        ASSERT_TRUE(text().contains(QString("int r = %1(1);").arg(r.To))) << text().toStdString() << Messages().join('|').toStdString();
        EXPECT_EQ(ReadBytes(Proj + "/util.h"), QString("int %1(int a);\n").arg(r.To).toUtf8());
        EXPECT_EQ(ReadBytes(Proj + "/util.cpp"), QString("#include \"util.h\"\nint %1(int a) { return a + 1; }\n").arg(r.To).toUtf8());
        // The written files are closed to clangd again once it has read them.
        EXPECT_TRUE(LspWait([&] { return H.FLSPWrittenOpen.empty() && H.FLSPLentFiles.empty(); }, 30000));
    }
    H.CloseLSPServer("clangd", false);
    LspWait([&] { return Messages().contains("clangd: 0"); }, 5000);
}

// pylsp set up without folders in a new project's dialog and started there, while the program's own folder (which
// a server without a root takes for its workspace) holds a copy of the package: the rename changes the project's
// files, not the copy's.
TEST_F(LSPAnswers, RealPylspWithoutFoldersRenamesInTheProject)
{
    const QString pylsp = QStandardPaths::findExecutable("pylsp");
    if (pylsp.isEmpty()) GTEST_SKIP() << "pylsp is needed (scripts/install-deps.sh)";
    ShipEnglish();
    Open({});
    TMainFormHelper& H = *F->Helper();
    const QString copy = Dir.path() + "/start";
    for (const QString& root : {Proj, copy}) {
        PutTestFile(root + "/pkg/__init__.py", "");
        PutTestFile(root + "/pkg/a.py", "def helper(v):\n    return v\n");
        PutTestFile(root + "/pkg/b.py", "from pkg.a import helper\nprint(helper(1))\n");
    }
    const QString before = QDir::currentPath();
    QDir::setCurrent(copy);
    TLSPServerOptions o;
    o.LSPServerName = "pylsp";
    o.LSPServerPath = pylsp;
    o.LSPExtensions = {"py=python"};
    F->FProjectForm->SettingsHost().StartServer(o);
    QDir::setCurrent(before);
    // (The dialog's OK puts it into the project: then it serves the project's Python files.)
    F->FProjectForm->Project().FLSPServerList.push_back(std::make_unique<TLSPServerOptions>(o));
    ASSERT_TRUE(LspWait([&] { return Messages().contains("pylsp is running!"); }, 30000)) << Messages().join('|').toStdString();
    M = OpenDoc(Proj + "/pkg/b.py");
    ASSERT_TRUE(M && LspWait([&] { return M->LSPSyncronized(); }, 10000));
    F->OnInputBox = [](const QString&, QString& Value) {
        Value = "assist";
        return true;
    };
    auto text = [&] { return M->Lines()->GetTextWithLinefeeds().replace("\r\n", "\n"); };
    for (int i = 0; i < 5 && !text().contains("assist"); ++i) {
        MouseAt(M, 8, 1);
        F->popRenameSymbolClick();
        LspWait([&] { return text().contains("assist") || Messages().join('|').contains("Edit refused"); }, 30000);
    }
    EXPECT_EQ(text(), "from pkg.a import assist\nprint(assist(1))\n") << Messages().join('|').toStdString();
    EXPECT_EQ(ReadBytes(Proj + "/pkg/a.py"), "def assist(v):\n    return v\n");
    EXPECT_EQ(ReadBytes(copy + "/pkg/a.py"), "def helper(v):\n    return v\n");
    for (const QString& l : Messages()) EXPECT_FALSE(l.startsWith("Edit refused")) << l.toStdString();
    H.CloseLSPServer("pylsp", false);
    LspWait([&] { return Messages().contains("pylsp: 0"); }, 5000);
}
