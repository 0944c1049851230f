// Every change of a document a server has open reaches the server, whatever made it, and an edit the server
// answers with is applied only to the text version it was computed for. The scripted fake server keeps its
// copy of the document from the notifications it reads; after each command the copy must equal the editor.
#include "LSPServersFixture.h"

#include "app/shell/MainForm.h"
#include "app/shell/MainFormHelper.h"

#include <QClipboard>

#include <functional>

namespace {

const QByteArray kIncremental =
    "reply initialize {\"capabilities\":{\"textDocumentSync\":{\"openClose\":true,\"change\":2},"
    "\"renameProvider\":true,\"documentFormattingProvider\":true,\"hoverProvider\":true}}\n";

struct LSPEveryEdit : LSPServers {
    TQvDocumentMemo* M = nullptr;

    void Start(const QByteArray& More = {}) {
        Open({{"fake", Script(kIncremental + More)}});
        F->Helper()->TimerLSPProjectTimer();
        ASSERT_TRUE(Running("fake"));
        M = OpenDoc(Proj + "/main.cpp");
        ASSERT_TRUE(M);
        ASSERT_TRUE(LspWait([&] { return Received("textDocument/didOpen").size() == 1; }, 5000));
        ASSERT_TRUE(CopyIs(M));
    }
    void Trigger(const char* Action) {
        TQvAction* a = F->FindAction(QString::fromLatin1(Action));
        ASSERT_TRUE(a) << Action;
        a->trigger();
    }
    void RunScript(const QString& Code) {
        const QString path = Dir.path() + "/scripts/s.js";
        PutTestFile(path, Code.toUtf8());
        F->ScriptRun(path);
    }
    QString Text() const { return M->Lines()->GetTextWithLinefeeds(); }
    // The real servers keep no copy file: the editor's text equals the file's until edited.
    ::testing::AssertionResult CopyIsText(TQvMemo* Memo, const char* File) {
        QFile f(Proj + "/" + File);
        if (!f.open(QIODevice::ReadOnly)) return ::testing::AssertionFailure() << File;
        const QString disk = QString::fromUtf8(f.readAll());
        if (Memo->Lines()->GetTextWithLinefeeds().replace("\r\n", "\n") == disk) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << File << " opened with other text";
    }
    // The server's copy after the event loop had its turn: no other edit or request has to push it out.
    ::testing::AssertionResult Level(const QString& What) {
        if (CopyIs(M)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << What.toStdString() << ": the server holds\n"
                                             << Copy().second.toStdString() << "\nthe editor\n" << Text().toStdString();
    }
};

// Each command, its undo and its redo; after every one the server's copy is the editor's text, without a
// further key or request to carry the change.
TEST_F(LSPEveryEdit, EveryCommandThatChangesTextReachesTheServer)
{
    Start();
    QStringList shown;
    F->OnShowMessage = [&](const QString& S) { shown << S; };
    struct TStep {
        const char* Name;
        std::function<void()> Do;
    };
    const std::vector<TStep> steps = {
        {"typing a line", [&] {
             M->SetCursor(11, 0, true);
             QTest::keyClick(M, Qt::Key_Return);
             QTest::keyClicks(M, "  int cnt = 1, 1;");
         }},
        {"typing a word", [&] { QTest::keyClicks(M, " word"); }},
        {"Backspace", [&] { QTest::keyClick(M, Qt::Key_Backspace); }},
        {"Delete", [&] {
             M->SetCursor(0, 0, true);
             QTest::keyClick(M, Qt::Key_Delete);
         }},
        {"paste", [&] {
             QApplication::clipboard()->setText("a\nb");
             M->SetCursor(0, 1, true);
             Trigger("PasteAction");
         }},
        {"duplicate line", [&] { Trigger("DupLineAction"); }},
        {"delete line", [&] { Trigger("DelLineAction"); }},
        {"move lines up", [&] { Trigger("MoveLinesUpAction"); }},
        {"indent", [&] {
             M->SetSelection2(0, 0, 0, 2, false, false);
             Trigger("IndentAction");
         }},
        {"comment", [&] { Trigger("CommentAction"); }},
        {"upper case", [&] {
             Trigger("SelectAllAction");
             Trigger("UppercaseAction");
         }},
        {"column insert", [&] {
             M->SetCursor(0, 0, true);
             M->SetColumnMode(true);
             M->SetSelection2(1, 0, 1, 2, false, false);
             QTest::keyClicks(M, "x");
             M->SetColumnMode(false);
         }},
        {"Replace All from a script", [&] { RunScript("Document.ReplaceAll('INT', 'long', false, false, false, true);"); }},
        {"a macro", [&] {
             M->SetCursor(0, 0, true);
             F->tbMacroSpeedRecClick();
             QTest::keyClicks(M, "m");
             QTest::keyClick(M, Qt::Key_Return);
             F->tbMacroStopClick();
             F->tbMacroPlayClick();
         }},
    };
    for (const TStep& s : steps) {
        s.Do();
        ASSERT_TRUE(Level(s.Name));
        M->Undo();
        ASSERT_TRUE(Level(QString("the undo of ") + s.Name));
        M->Redo();
        ASSERT_TRUE(Level(QString("the redo of ") + s.Name));
    }
    // A change of the line breaks (no undo step of its own).
    M->Lines()->SetNewlineType(sttUnix);
    ASSERT_TRUE(Level("line breaks"));
    // The undo of typed text by the menu's command, one character at a time and the whole burst.
    QTest::keyClicks(M, "zz");
    Trigger("UndoAction");
    ASSERT_TRUE(Level("Edit > Undo of typed text"));
    Trigger("RedoAction");
    ASSERT_TRUE(Level("Edit > Redo of typed text"));
    // A reload from disk gives the file's text.
    PutTestFile(Proj + "/main.cpp", "int reloaded() {\r\n  return 2;\r\n}\r\n");
    // (the edits are not saved first)
    F->Helper()->OnPrompt = [](const QString&, const QString&, int, TPromptType) { return int(mrNo); };
    RunScript("Document.Reload(true);");
    ASSERT_TRUE(LspWait([&] { return Text().startsWith("int reloaded"); }, 5000));
    ASSERT_TRUE(Level("a reload from disk"));
    // Reopened with another code page: the text the same bytes give there.
    PutTestFile(Proj + "/main.cpp", "int x; // \xC0\xC1\r\n");
    RunScript("Document.Reload(true);");
    // (bytes that are not UTF-8 are kept in the editor as they are, which no server's UTF-8 can carry)
    ASSERT_TRUE(LspWait([&] { return Text().startsWith("int x;"); }, 5000));
    QAction* cyrillic = F->MenuItem("feCyrillic");
    ASSERT_TRUE(cyrillic);
    cyrillic->trigger();
    ASSERT_TRUE(LspWait([&] { return Text().contains(QString::fromUtf8("\xD0\x90\xD0\x91")); }, 5000)) << Text().toStdString();
    ASSERT_TRUE(Level("reopened with the Cyrillic code page"));
    // Versions only grow, one per change the server heard of.
    EXPECT_TRUE(LspWait([&] { return Copy().first == M->Version(); }, 5000));
    F->Helper()->CloseLSPServer("fake", false);
}

// A rename and a format answer that come after the editor's text moved on are refused with a message and change
// nothing; the same answers for the current version apply.
TEST_F(LSPEveryEdit, AnswersForAnOlderVersionAreRefused)
{
    const QByteArray uri = PathToFileUri(Dir.path() + "/proj/main.cpp").toUtf8();
    const QByteArray edit = "{\"range\":{\"start\":{\"line\":0,\"character\":4},\"end\":{\"line\":0,\"character\":8}},\"newText\":\"start\"}";
    Start("idle textDocument/rename 400\nidle textDocument/formatting 400\n"
          "reply textDocument/rename {\"changes\":{\"" + uri + "\":[" + edit + "]}}\n"
          "reply textDocument/formatting [" + edit + "]\n"
          "reply textDocument/hover {\"contents\":\"x\"}\n"
          "send-after textDocument/hover {\"jsonrpc\":\"2.0\",\"id\":78,\"method\":\"workspace/applyEdit\",\"params\":"
          "{\"edit\":{\"documentChanges\":[{\"textDocument\":{\"uri\":\"" + uri + "\",\"version\":999},\"edits\":[" + edit + "]}]}}}\n");
    F->Helper()->OnRunFormattingOptions = [](TFormattingOptionsForm&) { return true; };
    const auto refused = [&] {
        int n = 0;
        for (const QString& s : Messages()) n += s.startsWith("Edit refused:") && s.contains("the server computed it for version");
        return n;
    };
    struct TAsk {
        const char* Name;
        const char* Method;
        std::function<void()> Send;
    };
    const std::vector<TAsk> asks = {
        {"rename", "textDocument/rename", [&] { F->Helper()->LSPSendRenameRequest(M, "start"); }},
        {"format", "textDocument/formatting", [&] { F->Helper()->LSPSendFormatDocumentRequest(M); }},
    };
    int expected = 0;
    for (const TAsk& a : asks) {
        // Typed after the request went: the answer is for the text before the key.
        M->SetCursor(0, 2, true);
        const int before = int(Received(a.Method).size());
        a.Send();
        ASSERT_TRUE(LspWait([&] { return int(Received(a.Method).size()) == before + 1; }, 5000)) << a.Name;
        QTest::keyClicks(M, "q");
        const QString typed = Text();
        ASSERT_TRUE(LspWait([&] { return refused() == expected + 1; }, 5000)) << a.Name << Messages().join('\n').toStdString();
        ++expected;
        EXPECT_EQ(Text(), typed) << a.Name;
        // Undone, the text is the one asked about, but its version is newer still: refused too.
        M->Undo();
        ASSERT_TRUE(Level(QString("the undo after ") + a.Name));
        // Asked again with nothing typed: applied.
        a.Send();
        ASSERT_TRUE(LspWait([&] { return M->LineText(0).startsWith("int start"); }, 5000)) << a.Name;
        EXPECT_EQ(refused(), expected) << a.Name;
        ASSERT_TRUE(Level(QString("the applied ") + a.Name));
        M->Undo();
        ASSERT_TRUE(Level(QString("the undo of the applied ") + a.Name));
    }
    // The server's own edit names a version the editor never had.
    const QString text = Text();
    ASSERT_TRUE(F->Helper()->LSPSendHoverRequest(M));
    auto answer = [&] { return ClientResult(78); };
    ASSERT_TRUE(LspWait([&] { return !answer().isEmpty(); }, 5000));
    EXPECT_FALSE(answer().value("applied").toBool());
    EXPECT_EQ(Text(), text);
    EXPECT_EQ(refused(), expected + 1);
    F->Helper()->CloseLSPServer("fake", false);
}

// The recipe with the real servers: type a line, Ctrl+Z, Rename. The rename must change the code as it stands,
// not the undone line the server would otherwise still hold.
TEST_F(LSPEveryEdit, TypeALineUndoAndRenameWithClangdAndPylsp)
{
    const QString clangd = QStandardPaths::findExecutable("clangd"), pylsp = QStandardPaths::findExecutable("pylsp");
    if (clangd.isEmpty() || pylsp.isEmpty()) GTEST_SKIP() << "clangd and pylsp are needed (scripts/install-deps.sh)";
    ShipEnglish();
    Open({{"clangd", "--log=error", "cpp;h=cpp|", clangd}, {"pylsp", "", "py=python|", pylsp}});
    PutTestFile(Proj + "/count.cpp", "int count() {\n  int cnt = 0;\n\n  return cnt;\n}\n");
    PutTestFile(Proj + "/compile_commands.json",
                "[{\"directory\": \"" + Proj.toUtf8() + "\", \"file\": \"count.cpp\", \"command\": \"c++ -c count.cpp\"}]\n");
    PutTestFile(Proj + "/calc.py", "def calc(a, b):\n    return a + b\n\n\nprint(calc(2, 3))\n");
    F->Helper()->TimerLSPProjectTimer();
    ASSERT_TRUE(LspWait([&] { return Messages().contains("clangd is running!") && Messages().contains("pylsp is running!"); },
                        30000)) << Messages().join('|').toStdString();
    struct TCase {
        const char* File;
        const char* Typed;
        QPoint TypeAt, Symbol;
        const char* NewName;
        const char* After;
    };
    const TCase cases[] = {
        {"count.cpp", "  cnt = cnt + 1, 1;", {0, 2}, {6, 1}, "total", "int count() {\n  int total = 0;\n\n  return total;\n}\n"},
        {"calc.py", "    b = 1, 1", {0, 1}, {4, 0}, "add", "def add(a, b):\n    return a + b\n\n\nprint(add(2, 3))\n"},
    };
    for (const TCase& c : cases) {
        TQvDocumentMemo* m = OpenDoc(Proj + "/" + c.File);
        ASSERT_TRUE(m) << c.File;
        M = m;
        ASSERT_TRUE(CopyIsText(m, c.File));
        m->SetCursor(c.TypeAt.x(), c.TypeAt.y(), true);
        QTest::keyClicks(m, c.Typed);
        QTest::keyClick(m, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_FALSE(m->Lines()->GetTextWithLinefeeds().contains("1, 1")) << c.File;
        // The server's answer is for the text it holds: it must hold the editor's.
        m->SetCursor(c.Symbol.x(), c.Symbol.y(), true);
        F->Helper()->PinLSPMenuPlace(nullptr);
        const QPoint at = m->CharCellRect(c.Symbol.x(), c.Symbol.y()).center();
        QMouseEvent move(QEvent::MouseMove, QPointF(at), m->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m, &move);
        const auto text = [&] { return m->Lines()->GetTextWithLinefeeds().replace("\r\n", "\n"); };
        int n = 0;
        ASSERT_TRUE(LspWait([&] {
            if (text() == c.After) return true;
            // A server still reading the file answers with nothing: asked again.
            if (n++ % 200 == 0) F->Helper()->LSPSendRenameRequest(m, c.NewName);
            return false;
        }, 30000)) << c.File << ": " << text().toStdString();
        // What follows is right too: nothing else arrives.
        EXPECT_EQ(text(), QString::fromUtf8(c.After)) << c.File;
    }
    F->Helper()->CloseLSPServer("clangd", false);
    F->Helper()->CloseLSPServer("pylsp", false);
}

}  // namespace
