// The main window's language servers with the scripted fake server and real editors (offscreen): the slots,
// start, exit and restart rules, the trust question, and the document messages that keep the server's copy of
// a document equal to the editor's text.
#include "MainFormFixture.h"

#include "app/documents/DocumentCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/MainFunctions.h"
#include "app/shell/MainFormHelper.h"
#include "app/shell/MessagePanel.h"
#include "lsp/XLSPClient.h"
#include "lsp/XLSPFraming.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

template <typename F>
bool LspWait(F Done, int Ms)
{
    QDeadlineTimer deadline(Ms);
    while (!Done()) {
        if (deadline.hasExpired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

struct TServerSpec {
    QString Name, Script, Extensions = QStringLiteral("cpp;h=cpp|");
};

struct LSPServers : TMainFormFixture {
    std::unique_ptr<TMainForm> F;
    QString Proj, Record, DocCopy;
    QStringList Asked;
    bool TrustAnswer = true;

    void Open(const QList<TServerSpec>& Servers) {
        F = Create();
        F->OnShowMessage = [](const QString&) {};
        F->Helper()->OnAskLSPTrust = [this](const QString&, const QString& Program, const QString& Args) {
            Asked << Program + " " + Args;
            return TrustAnswer;
        };
        Proj = Dir.path() + "/proj";
        PutTestFile(Proj + "/main.cpp", "int main() {\r\n  return 0;\r\n}\r\n");
        PutTestFile(Proj + "/p.qvproj", "[Settings]\r\n./p.qvpcfg\r\n");
        TMemIniFileW ini(Proj + "/p.qvpcfg", 1200);
        ini.WriteInteger("LSP", "Count", int(Servers.size()));
        for (int i = 0; i < Servers.size(); ++i) {
            const QString sec = QStringLiteral("LSP%1").arg(i);
            ini.WriteString(sec, "ServerName", Servers[i].Name);
            ini.WriteString(sec, "ServerPath", QStringLiteral(QV_FAKE_LSP_SERVER));
            ini.WriteString(sec, "Arguments", Servers[i].Script);
            ini.WriteString(sec, "Extensions", Servers[i].Extensions);
            ini.WriteBool(sec, "Commandline", true);
            ini.WriteString(sec, "PathList", Proj);
        }
        ini.UpdateFile();
        ASSERT_TRUE(F->LoadProjectFile(Proj + "/p.qvproj"));
    }
    // A script file for the fake server: it records what it reads and keeps a copy of the document.
    QString Script(const QByteArray& Text, const QString& Name = QStringLiteral("script")) {
        Record = Dir.path() + "/" + Name + ".record";
        DocCopy = Dir.path() + "/" + Name + ".doc";
        const QString path = Dir.path() + "/" + Name;
        PutTestFile(path, "record " + Record.toUtf8() + "\ndoc " + DocCopy.toUtf8() + "\n" + Text);
        return path;
    }
    QStringList Messages() const {
        QStringList l;
        for (int i = 0; i < F->MessageListBox->count(); ++i) l << F->MessageListBox->item(i)->text();
        return l;
    }
    bool Running(const QString& Name) {
        return LspWait([&] { return Messages().contains(Name + " is running!"); }, 10000);
    }
    QList<QJsonObject> Received() {
        QFile f(Record);
        QList<QJsonObject> out;
        if (!f.open(QIODevice::ReadOnly)) return out;
        QvLsp::TLSPFrameParser p;
        p.OnMessage = [&](const QByteArray& B) { out << QJsonDocument::fromJson(B).object(); };
        p.Feed(f.readAll());
        return out;
    }
    QList<QJsonObject> Received(const QString& Method) {
        QList<QJsonObject> out;
        for (const QJsonObject& o : Received())
            if (o.value("method").toString() == Method) out << o;
        return out;
    }
    // The server's copy: version and text.
    QPair<int, QString> Copy() {
        QFile f(DocCopy);
        if (!f.open(QIODevice::ReadOnly)) return {-1, QString()};
        const QByteArray all = f.readAll();
        const qsizetype nl = all.indexOf('\n');
        return {all.left(nl).toInt(), QString::fromUtf8(all.mid(nl + 1))};
    }
    bool CopyIs(TQvMemo* M) {
        return LspWait([&] { return Copy().second == M->Lines()->GetTextWithLinefeeds(); }, 5000);
    }
    TQvDocumentMemo* OpenDoc(const QString& Path) {
        EXPECT_TRUE(F->Documents()->OpenFile(Path));
        TQvDocumentMemo* m = F->Documents()->GetMemoControl(Path);
        if (m) {
            m->setFocus();
            QApplication::processEvents();
        }
        return m;
    }
    void TearDown() override {
        F.reset();
        TMainFormFixture::TearDown();
    }
};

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
    H.StartLSPServer("s1", QStringLiteral(QV_FAKE_LSP_SERVER), QString(), QString(), QString(), nullptr, QString(), 0,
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
    QvLsp::TLSPClient* s3 = H.LSPGetServer("s3");
    s3->OnExit(s3, 1, false);
    EXPECT_TRUE(Messages().contains("s3: 1"));
    runTime = 20.0;
    // The server ends by itself with code 3: restarted in the same client once the ended run is down.
    s3->SendRequest(lspHover, QStringLiteral("{\"textDocument\":{\"uri\":\"file:///a.x3\"},"
                                             "\"position\":{\"line\":0,\"character\":0}}"),
                    QvLsp::TLSPResponseHandler());
    ASSERT_TRUE(LspWait([&] { return Messages().count("s3 is running!") == 2; }, 10000)) << Messages().join('|').toStdString();
    EXPECT_EQ(H.LSPGetServer("s3"), s3);
    EXPECT_EQ(Asked.size(), 5);  // the answer is kept: not asked again
    for (int i = 1; i <= 5; ++i) H.CloseLSPServer(QStringLiteral("s%1").arg(i), true);
    ASSERT_TRUE(LspWait([&] { return !H.LSPGetServer("s1") && !H.LSPGetServer("s5"); }, 5000));
}

TEST_F(LSPServers, TheTrustQuestionIsAskedOncePerProgram)
{
    Open({{"a", Script("", "a")}, {"b", Script("", "b"), "py=python|"}});
    TMainFormHelper& H = *F->Helper();
    const QString program = QStringLiteral(QV_FAKE_LSP_SERVER);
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
