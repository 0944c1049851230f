// The main window's language servers with the scripted fake server and real editors (offscreen): the slots,
// start, exit and restart rules, the trust question, and the document messages that keep the server's copy of
// a document equal to the editor's text.
#include "LSPServersFixture.h"
#include "MainFormFixture.h"

#include "app/documents/DocumentCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/MainFunctions.h"
#include "app/shell/MainFormHelper.h"
#include "app/shell/MessagePanel.h"
#include "app/shell/TimerPool.h"
#include "lsp/XLSPClient.h"
#include "lsp/XLSPExecute.h"
#include "lsp/XLSPEditResults.h"
#include "lsp/XLSPFraming.h"
#include "lsp/XLSPNavResults.h"
#include "lsp/gui/LSPHint.h"
#include "app/projects/ProjectForm.h"
#include "app/projects/QvCEFormUnit.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "tests/support/TestPaths.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDockWidget>
#include <QJsonArray>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>

#include <functional>

namespace {

TEST_F(LSPServers, TypingKeepsTheServersCopyEqualToTheEditor)
{
    Open({{"fake", Script("reply initialize {\"capabilities\":{\"textDocumentSync\":{\"openClose\":true,\"change\":2,"
                          "\"willSave\":true,\"save\":{\"includeText\":true}}}}\n")}});
    F->Helper()->TimerLSPProjectTimer();
    ASSERT_TRUE(Running("fake"));
    EXPECT_TRUE(Messages().contains("Initializing fake"));
    // Opened after the server runs: didOpen at once, version 0, the language id and the text.
    TQvDocumentMemo* m = OpenDoc(Proj + "/main.cpp");
    ASSERT_TRUE(m);
    ASSERT_TRUE(LspWait([&] { return Received("textDocument/didOpen").size() == 1; }, 5000));
    const QJsonObject doc = Received("textDocument/didOpen")[0].value("params").toObject().value("textDocument").toObject();
    EXPECT_EQ(doc.value("version").toInt(), 0);
    EXPECT_EQ(doc.value("languageId").toString(), "cpp");
    EXPECT_EQ(doc.value("uri").toString(), PathToFileUri(Proj + "/main.cpp"));
    ASSERT_TRUE(CopyIs(m));

    // Inserts, deletes, a line break, undo, redo, a multi-line replacement and a whole-text change.
    m->SetCursor(2, 1, true);
    QTest::keyClicks(m, "int x = 1;");
    ASSERT_TRUE(CopyIs(m)) << Copy().second.toStdString();
    QTest::keyClick(m, Qt::Key_Return);
    QTest::keyClicks(m, "y");
    QTest::keyClick(m, Qt::Key_Backspace);
    QTest::keyClick(m, Qt::Key_Backspace);
    QTest::keyClick(m, Qt::Key_Delete);
    ASSERT_TRUE(CopyIs(m)) << Copy().second.toStdString();
    m->Undo();
    m->Undo();
    ASSERT_TRUE(CopyIs(m)) << Copy().second.toStdString();
    m->Redo();
    ASSERT_TRUE(CopyIs(m)) << Copy().second.toStdString();
    m->SetSelection2(0, 0, 3, 1, false, false);
    m->SetSelectionText(QStringLiteral("// a\r\n// b\r\nint"));
    ASSERT_TRUE(CopyIs(m)) << Copy().second.toStdString();
    m->LSPMemoChangeAll();
    ASSERT_TRUE(CopyIs(m)) << Copy().second.toStdString();
    EXPECT_TRUE(m->MemoChanges().isEmpty());
    EXPECT_TRUE(LspWait([&] { return Copy().first == m->Version(); }, 5000));
    EXPECT_GT(m->Version(), 3);

    // Saving: willSave with reason 1, then didSave with the text the server asked for.
    ASSERT_TRUE(F->DocumentCommands()->SaveFile(m));
    ASSERT_TRUE(LspWait([&] { return Received("textDocument/didSave").size() == 1; }, 5000));
    ASSERT_EQ(Received("textDocument/willSave").size(), 1);
    EXPECT_EQ(Received("textDocument/willSave")[0].value("params").toObject().value("reason").toInt(), 1);
    EXPECT_EQ(Received("textDocument/didSave")[0].value("params").toObject().value("text").toString(),
              m->Lines()->GetTextWithLinefeeds());

    // Closing the tab: didClose.
    int page = -1, group = -1;
    ASSERT_TRUE(F->Documents()->IsFileOpen(Proj + "/main.cpp", page, group, true, false));
    F->DocumentCommands()->RemovePage(F->Documents()->GetPageControlFromIndex(group), page);
    ASSERT_TRUE(LspWait([&] { return Received("textDocument/didClose").size() == 1; }, 5000));
    F->Helper()->CloseLSPServer("fake", false);
    ASSERT_TRUE(LspWait([&] { return Messages().contains("fake: 0"); }, 5000)) << Messages().join('|').toStdString();
}

TEST_F(LSPServers, FullSyncOpenBeforeTheServerAndRestartVersions)
{
    Open({{"fake", Script("reply initialize {\"capabilities\":{\"textDocumentSync\":1,\"hoverProvider\":true}}\n")}});
    // Opened before its server runs: nothing yet, didOpen after "is running!".
    TQvDocumentMemo* m = OpenDoc(Proj + "/main.cpp");
    ASSERT_TRUE(m);
    F->Helper()->TimerLSPProjectTimer();
    ASSERT_TRUE(Running("fake"));
    ASSERT_TRUE(LspWait([&] { return Received("textDocument/didOpen").size() == 1; }, 5000));
    m->SetCursor(0, 0, true);
    QTest::keyClicks(m, "ab");
    ASSERT_TRUE(CopyIs(m));
    const QList<QJsonObject> changes = Received("textDocument/didChange");
    ASSERT_FALSE(changes.isEmpty());
    // Sync kind 1: each change is the whole text.
    for (const QJsonObject& c : changes)
        EXPECT_FALSE(c.value("params").toObject().value("contentChanges").toArray()[0].toObject().contains("range"));
    // A server without saving or completion support hears nothing of them; unsupported requests write nothing.
    const int before = Received().size();
    EXPECT_FALSE(F->Helper()->LSPSendCompletionRequest(m));
    EXPECT_FALSE(F->Helper()->LSPSendSignatureHelpRequest(m));
    F->Helper()->LSPSendWillSaveNotification(m);
    QTest::qWait(100);
    EXPECT_EQ(Received().size(), before);
    EXPECT_TRUE(F->Helper()->LSPSendHoverRequest(m));

    // A restart: didOpen version 0 again, the next change is the editor's counter plus one.
    m->SetVersion(7);
    F->Helper()->LSPRestartAllServers();
    ASSERT_TRUE(LspWait([&] { return !F->Helper()->LSPGetServer("fake"); }, 5000));
    F->Helper()->TimerLSPProjectTimer();
    ASSERT_TRUE(LspWait([&] { return Messages().count("fake is running!") == 2; }, 10000));
    ASSERT_TRUE(LspWait([&] { return Copy().first == 0; }, 5000));
    QTest::keyClicks(m, "c");
    ASSERT_TRUE(LspWait([&] { return Copy().first == 8; }, 5000));
    EXPECT_TRUE(CopyIs(m));
    F->Helper()->CloseLSPServer("fake", true);
}

// Restart-all with a server that ignores the exit notification: it is killed at the client's exit timeout, the
// same interval as the start timers; they start both servers again only once both runs are down.
TEST_F(LSPServers, RestartAllWaitsForEveryRunToEnd)
{
    Open({{"slow", Script("ignore-exit\n", "slow")}, {"quick", Script("", "quick"), "py=python|"}});
    TMainFormHelper& H = *F->Helper();
    H.TimerLSPProjectTimer();
    ASSERT_TRUE(Running("slow"));
    ASSERT_TRUE(Running("quick"));
    QvLsp::TLSPClient* slow = H.LSPGetServer("slow");
    H.LSPRestartAllServers();
    // While the slow server is still up, nothing is armed that would find its name taken.
    QTest::qWait(300);
    EXPECT_TRUE(slow->IsRunning());
    EXPECT_FALSE(F->TimerPool()->Enabled(TTimerPool::LSPProject));
    ASSERT_TRUE(LspWait([&] {
        return Messages().count("slow is running!") == 2 && Messages().count("quick is running!") == 2;
    }, 15000)) << Messages().join('|').toStdString();
    EXPECT_EQ(Asked.size(), 2);
    // Each run was asked to shut down before it was told to exit (the quick server's record).
    QStringList order;
    for (const QJsonObject& o : Received())
        if (o.value("method") == "shutdown" || o.value("method") == "exit") order << o.value("method").toString();
    EXPECT_EQ(order, QStringList({"shutdown", "exit"}));
    for (const char* n : {"slow", "quick"}) H.CloseLSPServer(n, true);
    ASSERT_TRUE(LspWait([&] { return !H.LSPGetServer("slow") && !H.LSPGetServer("quick"); }, 5000));
}

TEST_F(LSPServers, SlotsLookupsAndTheExitRule)
{
    QList<TServerSpec> specs;
    for (int i = 1; i <= 6; ++i)
        specs << TServerSpec{QStringLiteral("s%1").arg(i),
                             Script(i == 3 ? "exit-on textDocument/hover 3\n" : "", QStringLiteral("s%1").arg(i)),
                             QStringLiteral("x%1=lang%1|").arg(i)};
    specs[0].Extensions = "cpp;h=cpp|";
    specs[1].Extensions = "cpp=other|py=python|";
    Open(specs);
    TMainFormHelper& H = *F->Helper();
    H.TimerLSPProjectTimer();
    for (int i = 1; i <= 5; ++i) ASSERT_TRUE(Running(QStringLiteral("s%1").arg(i)));
    EXPECT_FALSE(H.LSPGetServer("s6"));  // a sixth starts nothing
    EXPECT_EQ(Asked.size(), 5);
    // A running name starts nothing.
    QvLsp::TLSPClient* s1 = H.LSPGetServer("s1");
    H.StartLSPServer("s1", QvFakeLspServerExe(), QString(), QString(), QString(), nullptr, QString(), 0,
                     false, false);
    EXPECT_EQ(H.LSPGetServer("s1"), s1);
    EXPECT_FALSE(H.LSPGetServer("S1"));
    QvLsp::TLSPClient* c = nullptr;
    QString id;
    EXPECT_EQ(H.FindLSPFromExtension(".CPP", c, id), "s1");  // the first of the list wins, in any case
    EXPECT_EQ(c, s1);
    EXPECT_EQ(id, "cpp");
    EXPECT_EQ(H.FindLSPFromExtension(".h", c, id), "s1");
    EXPECT_EQ(H.FindLSPFromExtension(".py", c, id), "s2");
    EXPECT_EQ(id, "python");
    EXPECT_EQ(H.FindLSPFromExtension(".txt", c, id), "");
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(H.FindLSPFromExtension("", c, id), "");

    // Ended with code 1 after 19 s in all: not restarted, the user is told; after 20 s: restarted in its slot.
    double runTime = 19.0;
    H.OnLSPRunTime = [&](QvLsp::TLSPClient*) { return runTime; };
    QStringList offered;
    H.OnOfferLSPRestart = [&](const QString& Name, const QString&, const QStringList&) { offered << Name; };
    QvLsp::TLSPClient* s3 = H.LSPGetServer("s3");
    s3->OnExit(s3, 1, false);
    EXPECT_TRUE(Messages().contains("s3 ended unexpectedly (exit code 1).")) << Messages().join('|').toStdString();
    EXPECT_EQ(offered, QStringList{"s3"}) << "Restart is offered";
    // An end that was asked for (code 0, no request waiting) is only noted.
    s3->OnExit(s3, 0, false);
    EXPECT_TRUE(Messages().contains("s3: 0"));
    EXPECT_EQ(offered.size(), 1);
    runTime = 20.0;
    // The server ends by itself with code 3: restarted in the same client once the ended run is down.
    s3->SendRequest(lspHover, QStringLiteral("{\"textDocument\":{\"uri\":\"file:///a.x3\"},"
                                             "\"position\":{\"line\":0,\"character\":0}}"),
                    QvLsp::TLSPResponseHandler());
    ASSERT_TRUE(LspWait([&] { return Messages().count("s3 is running!") == 2; }, 10000)) << Messages().join('|').toStdString();
    EXPECT_TRUE(Messages().contains("s3 ended unexpectedly (exit code 3) and was started again.")) << Messages().join('|').toStdString();
    EXPECT_EQ(H.LSPGetServer("s3"), s3);
    EXPECT_EQ(Asked.size(), 5);  // the answer is kept: not asked again
    for (int i = 1; i <= 5; ++i) H.CloseLSPServer(QStringLiteral("s%1").arg(i), true);
    ASSERT_TRUE(LspWait([&] { return !H.LSPGetServer("s1") && !H.LSPGetServer("s5"); }, 5000));
}

TEST_F(LSPServers, TheTrustQuestionIsAskedOncePerProgram)
{
    Open({{"a", Script("", "a")}, {"b", Script("", "b"), "py=python|"}});
    TMainFormHelper& H = *F->Helper();
    const QString program = QvFakeLspServerExe();
    // No for the first, Yes for the second.
    H.OnAskLSPTrust = [&](const QString&, const QString& Program, const QString& Args) {
        Asked << Program + " " + Args;
        return !Args.endsWith("/a");
    };
    H.TimerLSPProjectTimer();
    EXPECT_EQ(Asked.size(), 2);
    EXPECT_TRUE(Messages().contains("a was not started."));
    ASSERT_TRUE(H.LSPGetServer("a"));
    EXPECT_FALSE(H.LSPGetServer("a")->IsRunning());  // the slot keeps the name, no server runs
    ASSERT_TRUE(Running("b"));
    // The answers are kept per program and arguments: asked again, nothing is shown.
    EXPECT_FALSE(H.LSPServerTrusted(program, Dir.path() + "/a"));
    EXPECT_TRUE(H.LSPServerTrusted(program, Dir.path() + "/b"));
    EXPECT_EQ(Asked.size(), 2);
    // Another argument list is another question.
    EXPECT_TRUE(H.LSPServerTrusted(program, Dir.path() + "/c"));
    EXPECT_EQ(Asked.size(), 3);
    H.CloseLSPServer("b", true);
    ASSERT_TRUE(LspWait([&] { return !H.LSPGetServer("b"); }, 5000));
}

TEST(LSPServersPlaceholders, OnlyTheFirstPlaceholderFoundIsReplacedOnce)
{
    const QString app = GetSpecialFolder(0x001A), home = GetSpecialFolder(0x0028);
    const struct {
        QString in, out;
    } rows[] = {
        {"%appdata%/x/%appdata%", app + "/x/%appdata%"},
        {"%APPDATA%/x", "%APPDATA%/x"},
        {"%appdata%/%homepath%", app + "/%homepath%"},
        {"%homepath%/bin/s", home + "/bin/s"},
        {"%programfiles%/s", GetSpecialFolder(0x0026) + "/s"},
        {"/usr/bin/clangd", "/usr/bin/clangd"},
    };
    for (const auto& r : rows) EXPECT_EQ(TMainFormHelper::ExpandLSPFolder(r.in), r.out) << r.in.toStdString();
}

}  // namespace

// ---- the servers' answers in the editors ----


TEST_F(LSPAnswers, HoverFormsTextsLinksAndTheAskingEditor)
{
    Start();
    ASSERT_TRUE(Hint()) << "the server's popup is in the editor's slot";
    struct Row {
        const char* Name;
        std::function<void(TLSPHoverResult&)> Fill;
        QString Documentation;
    };
    const QList<Row> rows = {
        {"markup", [](TLSPHoverResult& v) { v.contents.kind = TLSPMarkupKind::markdown; v.contents.value = "**int** add"; },
         "**int** add"},
        {"marked with language", [](TLSPHoverResult& v) { v.contentsMarked = {"cpp", "int add(int, int)"}; },
         "```\nint add(int, int)\n```\n"},
        {"marked without language", [](TLSPHoverResult& v) { v.contentsMarked = {"", "plain words"}; }, "plain words"},
        {"array", [](TLSPHoverResult& v) { v.contentsMarkedArray = {{"cpp", "a"}, {"", "b"}}; }, "```\na\n```\nb"},
        {"server breaks", [](TLSPHoverResult& v) { v.contents.value = "```cpp\nprintf(\"a\\n\");\n```"; },
         "```cpp\nprintf(\"a\\n\");\n```"},
    };
    for (const Row& r : rows) {
        M->HideHint();
        TLSPHoverResult v;
        r.Fill(v);
        Hover(v);
        TLSPHoverHintForm* h = Hint();
        ASSERT_TRUE(h && h->isVisible()) << r.Name;
        EXPECT_EQ(h->Documentation(), r.Documentation) << r.Name;
        std::vector<QString> hrefs;
        for (const TLinkItemRec& l : h->Links()) hrefs.push_back(l.HRef);
        EXPECT_EQ(hrefs, (std::vector<QString>{"Definition", "Highlight", "References"})) << r.Name;
    }
    // printf("a\n") in a code block shows unchanged; entities reach CommonMark.
    EXPECT_TRUE(Plain(Hint()->Html()).contains("printf(\"a\\n\");")) << Hint()->Html().toStdString();
    TLSPHoverResult generic;
    generic.contents.value = "List&lt;T&gt; items";
    Hover(generic);
    EXPECT_TRUE(Plain(Hint()->Html()).contains("List<T> items")) << Hint()->Html().toStdString();
    EXPECT_EQ(Hint()->Links()[0].Caption, "Definition");

    // Empty: no popup, the editor's own hint instead.
    M->HideHint();
    ASSERT_FALSE(Hint()->isVisible());
    TLSPHoverResult empty;
    Hover(empty);
    EXPECT_FALSE(Hint()->isVisible());

    // A diagnostic under the mouse with an empty answer: the diagnostic alone, in its severity colour.
    auto d = std::make_unique<TDiagnosticItem>();
    d->Range = {{0, 0}, {0, 8}};
    d->Severity = 1;
    d->MessageStr = "expected ';'";
    M->LSPDiagnostics().push_back(std::move(d));
    const QPoint at = M->CharCellRect(2, 0).center();
    QMouseEvent move(QEvent::MouseMove, QPointF(at), M->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(M, &move);
    ASSERT_TRUE(M->IsMouseOnDiagnostics());
    Hover(empty);
    ASSERT_TRUE(Hint()->isVisible());
    EXPECT_TRUE(Hint()->Html().contains("expected ';'")) << Hint()->Html().toStdString();
    // On the error colour's light tint (a white popup), in dark text.
    EXPECT_TRUE(Hint()->Html().contains("color:#202020")) << Hint()->Html().toStdString();
    M->LSPDiagnostics().clear();

    // An answer for an editor that is no longer the active one does nothing.
    M->HideHint();
    PutTestFile(Proj + "/util.cpp", "int add(int a, int b) { return a + b; }\r\n");
    TQvDocumentMemo* other = OpenDoc(Proj + "/util.cpp");
    ASSERT_TRUE(other);
    ASSERT_EQ(F->Documents()->GetMemoControl(), other);
    TLSPHoverResult late;
    late.contents.value = "late";
    Hover(late, M);
    EXPECT_FALSE(Hint()->isVisible());
    EXPECT_FALSE(Hint(other) && Hint(other)->isVisible());
    F->Helper()->CloseLSPServer("fake", false);
}

TEST_F(LSPAnswers, CompletionSignaturesHighlightsAndLinksThroughTheServer)
{
    Start("reply textDocument/completion {\"isIncomplete\":false,\"items\":[{\"label\":\"  add \",\"kind\":3,"
          "\"detail\":\"int add(int, int)\",\"documentation\":\"adds two\",\"textEdit\":{\"newText\":\"add\","
          "\"range\":{\"start\":{\"line\":0,\"character\":0},\"end\":{\"line\":0,\"character\":0}}},\"data\":{\"n\":1}},"
          "{\"label\":\"addr\",\"documentation\":{\"kind\":\"markdown\",\"value\":\"*md*\"}}]}\n"
          "reply textDocument/signatureHelp {\"signatures\":[{\"label\":\"add(int a, int b)\"},{\"label\":\"add()\"}]}\n"
          "reply textDocument/hover {\"contents\":{\"kind\":\"markdown\",\"value\":\"`int add(int, int)`\"}}\n"
          "reply textDocument/definition null\n");
    M->SetCursor(2, 1, true);
    ASSERT_TRUE(F->Helper()->LSPSendCompletionRequest(M));
    ASSERT_TRUE(LspWait([&] { return M->AutoCompleteList().Count() == 2; }, 5000));
    EXPECT_EQ(M->AutoCompleteList().Caption(0), "add");
    const TQvBitmapPtr e = M->AutoCompleteList().Object(0);
    ASSERT_TRUE(e && e->IsCompletionItem);
    EXPECT_EQ(e->Item.detail, "int add(int, int)");
    EXPECT_EQ(e->Item.documentation, "adds two");
    EXPECT_EQ(e->Item.kind, 3);
    EXPECT_EQ(e->Item.textEdit.toObject().value("newText").toString(), "add");
    EXPECT_EQ(e->Item.data.toObject().value("n").toInt(), 1);
    EXPECT_EQ(M->AutoCompleteList().Object(1)->Item.documentationMarkup, "*md*");
    M->CloseAutoCompletion();
    // The closed list leaves no active window behind on this platform: the editor takes the focus again.
    F->activateWindow();
    M->setFocus();
    LspWait([&] { return QApplication::activeWindow() == F.get() && M->hasFocus(); }, 2000);

    // A real hover: the popup with the link bar; its Definition link sends the request.
    ASSERT_TRUE(F->Helper()->LSPSendHoverRequest(M));
    ASSERT_TRUE(LspWait([&] { return Hint() && Hint()->isVisible(); }, 5000)) << Received("textDocument/hover").size();
    EXPECT_TRUE(Hint()->Html().contains("href=\"Definition\"")) << Hint()->Html().toStdString();
    Hint()->LinkClick("Definition");
    EXPECT_TRUE(LspWait([&] { return Received("textDocument/definition").size() == 1; }, 5000));
    Hint()->LinkClick("/bin/sh");
    // Highlights replace the last ones.
    TLSPDocumentHighlightResult first, second;
    first.list = {{{{0, 0}, {0, 3}}, 1}, {{{1, 2}, {1, 8}}, 2}};
    second.list = {{{{2, 0}, {2, 1}}, 1}};
    F->Helper()->LSPNoteAsker(Client, 9001, M);
    Client->OnDocumentHighlight(Client, 9001, first);
    EXPECT_EQ(M->LSPHighlightList().size(), 2);
    F->Helper()->LSPNoteAsker(Client, 9002, M);
    Client->OnDocumentHighlight(Client, 9002, second);
    ASSERT_EQ(M->LSPHighlightList().size(), 1);
    EXPECT_EQ(M->LSPHighlightList()[0], (TLSPRange{{2, 0}, {2, 1}}));

    // Signature help: "n=label" lines (the hint needs the document's definition).
    TQvSyntax().LoadStyleFromFile(&M->ActiveSyntax(), QvTestSourceDir() + "/InstallData/Syntax/cpp.syx", "C++");
    ASSERT_TRUE(F->Helper()->LSPSendSignatureHelpRequest(M));
    ASSERT_TRUE(LspWait([&] { return M->ServerSignatures().size() == 2; }, 5000))
        << Received("textDocument/signatureHelp").size();
    EXPECT_EQ(M->ServerSignatures(), QStringList({"1=add(int a, int b)", "2=add()"}));

    F->Helper()->CloseLSPServer("fake", false);
}

TEST_F(LSPAnswers, DiagnosticsFiltersClosedFilesAndServerMessages)
{
    QList<QPair<int, QString>> boxes;
    Start("send-after initialize {\"jsonrpc\":\"2.0\",\"method\":\"window/logMessage\",\"params\":{\"type\":3,\"message\":\"indexed\"}}\n"
          "send-after initialize {\"jsonrpc\":\"2.0\",\"method\":\"window/logMessage\",\"params\":{\"type\":5,\"message\":\"odd\"}}\n");
    F->Helper()->OnLSPShowMessageBox = [&](int Type, const QString& Msg) { boxes << qMakePair(Type, Msg); };
    // All four filters off: only the severity-0 entry stays.
    TQvProject& p = F->FProjectForm->Project();
    p.FLSPShowErrors = p.FLSPShowWarnings = p.FLSPShowInformation = p.FLSPShowHints = false;
    std::vector<TLSPDiagnostic> list(5);
    for (int i = 0; i < 5; ++i) {
        list[size_t(i)].severity = i;
        list[size_t(i)].message = QStringLiteral("m%1").arg(i);
        list[size_t(i)].range = {{0, 0}, {0, 3}};
    }
    const QString uri = PathToFileUri(Proj + "/main.cpp");
    Client->OnPublishDiagnostics(Client, uri, 1, list);
    ASSERT_EQ(M->LSPDiagnostics().size(), 1u);
    EXPECT_EQ(M->LSPDiagnostics()[0]->MessageStr, "m0");
    p.FLSPShowErrors = p.FLSPShowWarnings = true;
    Client->OnPublishDiagnostics(Client, uri, 2, list);
    EXPECT_EQ(M->LSPDiagnostics().size(), 3u);
    // A file that is not open: dropped, the open editor keeps its own.
    std::vector<TLSPDiagnostic> other(1);
    other[0].severity = 1;
    Client->OnPublishDiagnostics(Client, PathToFileUri(Proj + "/closed.cpp"), 1, other);
    EXPECT_EQ(M->LSPDiagnostics().size(), 3u);
    // The messages the server sent after initialized (the test's replace of the box may come later: wait).
    ASSERT_TRUE(LspWait([&] { return Messages().contains("Info: indexed"); }, 5000)) << Messages().join('|').toStdString();
    const QStringList m = Messages();
    const int at = int(m.indexOf("Info: indexed"));
    ASSERT_LT(at + 1, m.size());
    EXPECT_EQ(m[at + 1], "");
    // A show-message goes to the box, by type.
    Client->OnShowMessage(Client, 2, "careful");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], qMakePair(2, QString("careful")));
    F->Helper()->CloseLSPServer("fake", false);
}

// The real servers of a small project (util.h, util.cpp, main.cpp with compile_commands.json; app.py).
TEST_F(LSPAnswers, RealClangdAndPylspAnswerInTheEditors)
{
    const QString clangd = QStandardPaths::findExecutable("clangd"), pylsp = QStandardPaths::findExecutable("pylsp");
    if (clangd.isEmpty() || pylsp.isEmpty()) GTEST_SKIP() << "clangd and pylsp are needed (scripts/install-deps.sh)";
    Open({{"clangd", "--log=error", "cpp;h=cpp|", clangd}, {"pylsp", "", "py=python|", pylsp}});
    PutTestFile(Proj + "/util.h", "int add(int, int);\n");
    PutTestFile(Proj + "/util.cpp", "#include \"util.h\"\nint add(int a, int b) { return a + b; }\n");
    PutTestFile(Proj + "/main.cpp", "#include \"util.h\"\nint main() {\n  int r = add(1, 2);\n  return ad\n}\n");
    PutTestFile(Proj + "/compile_commands.json",
                "[{\"directory\": \"" + Proj.toUtf8() + "\", \"file\": \"main.cpp\", \"command\": \"c++ -c main.cpp\"}]\n");
    PutTestFile(Proj + "/app.py", "import os\nprint(os.path.join('a', 'b'))\nundefined_name\nos.pa\n");
    // A real server answers as fast as the machine lets it: pylsp's first completion (jedi reading os and its
    // stubs) took 15 s of one core shared with five busy loops, and clangd's first parse is no quicker there. Each
    // wait on a server lasts while that server runs (minutes at most); one that ended is named at once.
    constexpr int kServerMs = 300000;
    const auto ended = [&](const QString& Name) {
        for (const QString& m : Messages())
            if (m.startsWith(Name + ": ") || m.startsWith(Name + " ended unexpectedly")) return true;
        return false;
    };
    const auto served = [&](const QString& Name, const std::function<bool()>& Done) {
        return LspWait([&] { return Done() || ended(Name); }, kServerMs) && Done();
    };
    F->Helper()->TimerLSPProjectTimer();
    ASSERT_TRUE(LspWait([&] {
        return (Messages().contains("clangd is running!") || ended("clangd")) && (Messages().contains("pylsp is running!") || ended("pylsp"));
    }, kServerMs)) << Messages().join('|').toStdString();
    ASSERT_TRUE(Messages().contains("clangd is running!") && Messages().contains("pylsp is running!")) << Messages().join('|').toStdString();
    // pylsp says nothing while it works on its first completion, longer than the client's silence deadline on a
    // loaded machine: the client's own deadline, as the user has it, must wait for a server that is working.
    for (const char* name : {"clangd", "pylsp"}) {
        QvLsp::TLSPClient* c = F->Helper()->LSPGetServer(QLatin1String(name));
        ASSERT_TRUE(c) << name;
        EXPECT_EQ(c->ResponseTimeout(), 15000) << name;
    }
    M = OpenDoc(Proj + "/main.cpp");
    ASSERT_TRUE(M);
    ASSERT_TRUE(served("clangd", [&] { return M->LSPSyncronized(); }));
    // clangd's diagnostics of "return ad" (undeclared, and the missing semicolon).
    ASSERT_TRUE(served("clangd", [&] { return !M->LSPDiagnostics().empty(); })) << Messages().join('|').toStdString();
    EXPECT_EQ(M->LSPDiagnostics()[0]->Severity, 1);
    // "ad" + completion lists add.
    M->SetCursor(11, 3, true);
    ASSERT_TRUE(F->Helper()->LSPSendCompletionRequest(M));
    auto listed = [&](TQvMemo* Memo, const QString& Label) {
        for (int i = 0; i < Memo->AutoCompleteList().Count(); ++i)
            if (Memo->AutoCompleteList().Caption(i).startsWith(Label)) return true;
        return false;
    };
    ASSERT_TRUE(served("clangd", [&] { return listed(M, "add"); })) << Messages().join('|').toStdString();
    M->CloseAutoCompletion();
    F->activateWindow();
    M->setFocus();
    LspWait([&] { return QApplication::activeWindow() == F.get() && M->hasFocus(); }, 2000);
    // The mouse resting on add: the popup with the declaration and the link bar.
    const QPoint at = M->CharCellRect(11, 2).center();
    QMouseEvent move(QEvent::MouseMove, QPointF(at), M->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(M, &move);
    ASSERT_TRUE(F->Helper()->LSPSendHoverRequest(M));
    ASSERT_TRUE(served("clangd", [&] { return Hint() && Hint()->isVisible(); })) << Messages().join('|').toStdString();
    EXPECT_TRUE(Hint()->Html().contains("add")) << Hint()->Html().toStdString();
    EXPECT_TRUE(Hint()->Html().contains("href=\"Definition\"")) << Hint()->Html().toStdString();
    M->HideHint();

    // pylsp: pyflakes' undefined name, and "os.pa" lists path.
    TQvDocumentMemo* py = OpenDoc(Proj + "/app.py");
    ASSERT_TRUE(py);
    ASSERT_TRUE(served("pylsp", [&] { return py->LSPSyncronized(); }));
    auto hasUndefined = [&] {
        for (const auto& d : py->LSPDiagnostics())
            if (d->MessageStr.contains("undefined name")) return true;
        return false;
    };
    ASSERT_TRUE(served("pylsp", hasUndefined)) << Messages().join('|').toStdString();
    py->SetCursor(5, 3, true);
    ASSERT_TRUE(F->Helper()->LSPSendCompletionRequest(py));
    ASSERT_TRUE(served("pylsp", [&] { return listed(py, "path"); })) << Messages().join('|').toStdString();
    py->CloseAutoCompletion();
    F->Helper()->CloseLSPServer("clangd", false);
    F->Helper()->CloseLSPServer("pylsp", false);
    // pylsp answers the shutdown only after the lint and completion work it has queued, and its interpreter's
    // teardown can then take longer than the client's one-second exit timeout on a busy machine (clangd's too, on
    // two loaded cores): ended by itself (0) or by that timeout (the transport's kill code), each must end, and the
    // client's own timeouts bound that.
    EXPECT_TRUE(LspWait([&] { return ended("clangd") && ended("pylsp"); }, kServerMs)) << Messages().join('|').toStdString();
    for (const char* name : {"clangd", "pylsp"}) {
        const QString n = QLatin1String(name);
        EXPECT_TRUE(Messages().contains(n + ": 0") ||
                    Messages().contains(QStringLiteral("%1: %2").arg(n).arg(QvLsp::TLSPExecuteServerThread::kKilledExitCode)))
            << Messages().join('|').toStdString();
    }
}

// clangd's diagnostics in the code explorer's diagnostics area: rows "(line:col) message" with the severity's image,
// the Errors toggle, a click selecting the range, the two area toggles mirrored, and the area's height and
// visibility kept over a restart.
TEST_F(LSPServers, RealClangdDiagnosticsInTheCodeExplorer)
{
    const QString clangd = QStandardPaths::findExecutable("clangd");
    if (clangd.isEmpty()) GTEST_SKIP() << "clangd is needed (scripts/install-deps.sh)";
    Open({{"clangd", "--log=error", "cpp;h=cpp|", clangd}});
    PutTestFile(Proj + "/main.cpp", "int main() {\n  int r = 1;\n  return undeclaredName + r;\n}\n");
    PutTestFile(Proj + "/compile_commands.json",
                "[{\"directory\": \"" + Proj.toUtf8() + "\", \"file\": \"main.cpp\", \"command\": \"c++ -c main.cpp\"}]\n");
    F->resize(1200, 800);
    F->show();
    F->Helper()->TimerLSPProjectTimer();
    ASSERT_TRUE(LspWait([&] { return Messages().contains("clangd is running!"); }, 30000)) << Messages().join('|').toStdString();
    F->MenuItem("ViewCodeExplorerPanel")->trigger();
    auto* ce = qobject_cast<TQvCodeExplorerForm*>(F->Helper()->CodeExplorerForm());
    ASSERT_TRUE(ce);
    TQvDocumentMemo* m = F->Documents()->OpenFile(Proj + "/main.cpp") ? F->Documents()->GetMemoControl(true) : nullptr;
    ASSERT_TRUE(m);
    auto rows = [ce] {
        QStringList r;
        for (int i = 0; i < ce->ListBoxDiagnostics->count(); ++i) r << ce->ListBoxDiagnostics->item(i)->text();
        return r;
    };
    auto row = [&](const QString& Part) {
        for (int i = 0; i < ce->ListBoxDiagnostics->count(); ++i)
            if (ce->ListBoxDiagnostics->item(i)->text().contains(Part)) return i;
        return -1;
    };
    ASSERT_TRUE(LspWait([&] { return row("undeclaredName") >= 0; }, 30000)) << rows().join('|').toStdString();
    const int at = row("undeclaredName");
    QListWidgetItem* item = ce->ListBoxDiagnostics->item(at);
    EXPECT_TRUE(item->text().startsWith("(3:10) ")) << item->text().toStdString();
    EXPECT_EQ(item->data(TCEItemDelegate::ImageRole).toInt(), 192) << "the error image";

    // Errors off: clangd reports only errors here, so the area empties; on again, the rows come back.
    QTest::mouseClick(ce->tbLSPErrors, Qt::LeftButton);
    EXPECT_TRUE(rows().isEmpty()) << rows().join('|').toStdString();
    QTest::mouseClick(ce->tbLSPErrors, Qt::LeftButton);
    ASSERT_GE(row("undeclaredName"), 0);

    // A click selects the diagnostic's range in the editor.
    const QRect r = ce->ListBoxDiagnostics->visualItemRect(ce->ListBoxDiagnostics->item(row("undeclaredName")));
    QTest::mouseClick(ce->ListBoxDiagnostics->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(m->Selection(), QStringLiteral("undeclaredName"));

    // Hiding the area from the Tags page raises the Code page's toggle too.
    ce->ElSplitter1->setSizes({ce->ElSplitter1->height() - 170, 170});
    QApplication::processEvents();
    const int height = ce->TodoListHeight();
    EXPECT_GT(height, 100);
    ce->ElPageControl1->setCurrentIndex(1);
    QTest::mouseClick(ce->tbDiagnostics2, Qt::LeftButton);
    EXPECT_FALSE(ce->Panel1->isVisible());
    EXPECT_FALSE(ce->tbDiagnostics->isChecked());
    EXPECT_EQ(ce->TodoListHeight(), height) << "the height it had";

    // A restart brings the area back hidden, and with its height once shown.
    F->Helper()->CloseLSPServer("clangd", false);
    EXPECT_TRUE(F->close());
    F.reset();
    SettingsIni.reset();
    F = Create({"/NOREOPEN"});
    F->resize(1200, 800);
    F->show();
    QApplication::processEvents();
    // The layout brings the panel's dock back as it was; shown once more only when it is not.
    if (!F->DockPanel("SidePanelCodeExplorer") || !F->DockPanel("SidePanelCodeExplorer")->isVisible())
        F->MenuItem("ViewCodeExplorerPanel")->trigger();
    ce = qobject_cast<TQvCodeExplorerForm*>(F->Helper()->CodeExplorerForm());
    ASSERT_TRUE(ce);
    QApplication::processEvents();
    EXPECT_TRUE(ce->Panel1->isHidden());
    EXPECT_FALSE(ce->tbDiagnostics->isChecked());
    EXPECT_FALSE(ce->tbDiagnostics2->isChecked());
    ASSERT_TRUE(LspWait([&] { return ce->isVisible(); }, 5000));
    QTest::mouseClick(ce->tbDiagnostics, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(ce->Panel1->isVisible());
    EXPECT_EQ(ce->Panel1->height(), height);
}
