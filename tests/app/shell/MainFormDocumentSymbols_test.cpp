// The document symbols panel in the main window against the scripted fake server and a real clangd: the
// project's files in the box, outlines and workspace results from the server's answers, and clicks that put the
// caret on a symbol or select it in the opened editor.
#include "MainFormFixture.h"

#include "app/documents/DocumentCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/projects/DocumentSymbols.h"
#include "tests/support/TestPaths.h"
#include "app/projects/ProjectForm.h"
#include "app/shell/MainFormHelper.h"
#include "lsp/XLSPFraming.h"
#include "lsp/XLSPFunctions.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

namespace {

template <typename F>
bool Wait(F Done, int Ms)
{
    QDeadlineTimer deadline(Ms);
    while (!Done()) {
        if (deadline.hasExpired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

struct DocumentSymbolsPanel : TMainFormFixture {
    std::unique_ptr<TMainForm> F;
    QString Proj, Record;

    // A project of main.cpp and util.cpp whose C++ server is Program with Args.
    void Open(const QString& Name, const QString& Program, const QString& Args) {
        F = Create();
        F->OnShowMessage = [](const QString&) {};
        F->Helper()->OnAskLSPTrust = [](const QString&, const QString&, const QString&) { return true; };
        F->Helper()->OnPrompt = [](const QString&, const QString&, int, TPromptType) { return int(mrNo); };
        Proj = Dir.path() + "/proj";
        PutTestFile(Proj + "/main.cpp", "struct Point {\n  int x;\n  int y;\n};\n\nint add(int a, int b);\n\n"
                                        "int main() {\n  Point p{1, 2};\n  return add(p.x, p.y);\n}\n");
        PutTestFile(Proj + "/util.cpp", "int add(int a, int b) {\n  return a + b;\n}\n");
        PutTestFile(Proj + "/compile_commands.json",
                    QStringLiteral("[{\"directory\":\"%1\",\"file\":\"%1/main.cpp\",\"command\":\"c++ -c main.cpp\"},"
                                   "{\"directory\":\"%1\",\"file\":\"%1/util.cpp\",\"command\":\"c++ -c util.cpp\"}]")
                        .arg(Proj)
                        .toUtf8());
        PutTestFile(Proj + "/p.qvproj", "[Settings]\r\n./p.qvpcfg\r\n");
        TMemIniFileW ini(Proj + "/p.qvpcfg", 1200);
        ini.WriteInteger("LSP", "Count", 1);
        ini.WriteString("LSP0", "ServerName", Name);
        ini.WriteString("LSP0", "ServerPath", Program);
        ini.WriteString("LSP0", "Arguments", Args);
        ini.WriteString("LSP0", "Extensions", "cpp;h=cpp|");
        ini.WriteBool("LSP0", "Commandline", true);
        ini.WriteString("LSP0", "PathList", Proj);
        ini.WriteString("LSP0", "InitDir", Proj);
        ini.UpdateFile();
        ASSERT_TRUE(F->LoadProjectFile(Proj + "/p.qvproj"));
        F->FProjectForm->AddFiles({Proj + "/main.cpp", Proj + "/util.cpp"});
        F->Helper()->TimerLSPProjectTimer();
        ASSERT_TRUE(Wait([&] { return Messages().contains(Name + " is running!"); }, 20000)) << Messages().join("\n").toStdString();
        F->Helper()->CreateDocumentSymbolForm();
        ASSERT_NE(Panel(), nullptr);
    }
    TDocumentSymbolsForm* Panel() const { return F->DocumentSymbolsForm(); }
    QStringList Messages() const {
        QStringList l;
        for (int i = 0; i < F->MessageListBox->count(); ++i) l << F->MessageListBox->ItemText(i);
        return l;
    }
    int Sent(const QString& Method) {
        QFile f(Record);
        if (!f.open(QIODevice::ReadOnly)) return 0;
        int n = 0;
        QvLsp::TLSPFrameParser p;
        p.OnMessage = [&](const QByteArray& B) { n += QJsonDocument::fromJson(B).object().value("method").toString() == Method; };
        p.Feed(f.readAll());
        return n;
    }
    QTreeWidgetItem* Find(QTreeWidget* T, const QString& Name) {
        const auto l = T->findItems(Name, Qt::MatchExactly | Qt::MatchRecursive);
        return l.isEmpty() ? nullptr : l.first();
    }
    void Click(QTreeWidget* T, QTreeWidgetItem* I) {
        T->setCurrentItem(I);
        if (T == Panel()->ElTreeSearch) Panel()->ElTreeSearchClick();
        else Panel()->TreeClick(T, false);
    }
    TQvDocumentMemo* Memo(const QString& File) { return F->Documents()->GetMemoControl(Proj + "/" + File); }
    void TearDown() override {
        F.reset();
        TMainFormFixture::TearDown();
    }
};

TEST_F(DocumentSymbolsPanel, FakeServerOutlineWorkspaceResultsAndJumps)
{
    Record = Dir.path() + "/record";
    const QString util = PathToFileUri(Dir.path() + "/proj/util.cpp");
    const QByteArray script =
        "record " + Record.toUtf8() + "\n"
        "reply initialize {\"capabilities\":{\"documentSymbolProvider\":true,\"workspaceSymbolProvider\":true}}\n"
        "reply textDocument/documentSymbol [{\"name\":\"Point\",\"kind\":23,"
        "\"range\":{\"start\":{\"line\":0,\"character\":0},\"end\":{\"line\":3,\"character\":1}},"
        "\"selectionRange\":{\"start\":{\"line\":0,\"character\":7},\"end\":{\"line\":0,\"character\":12}},"
        "\"children\":[{\"name\":\"x\",\"kind\":8,\"range\":{\"start\":{\"line\":1,\"character\":2},\"end\":{\"line\":1,\"character\":7}},"
        "\"selectionRange\":{\"start\":{\"line\":1,\"character\":6},\"end\":{\"line\":1,\"character\":6}}}]},"
        "{\"name\":\"nothing\",\"kind\":0,\"range\":{\"start\":{\"line\":0,\"character\":0},\"end\":{\"line\":0,\"character\":0}},"
        "\"selectionRange\":{\"start\":{\"line\":0,\"character\":0},\"end\":{\"line\":0,\"character\":0}}}]\n"
        "reply workspace/symbol [{\"name\":\"add\",\"kind\":12,\"location\":{\"uri\":\"" + util.toUtf8() + "\","
        "\"range\":{\"start\":{\"line\":0,\"character\":4},\"end\":{\"line\":0,\"character\":7}}}}]\n";
    const QString path = Dir.path() + "/script";
    PutTestFile(path, script);
    Open("fake", QvFakeLspServerExe(), path);
    TDocumentSymbolsForm* p = Panel();
    ASSERT_EQ(p->ComboBox1->count(), 2);
    EXPECT_EQ(p->ComboBox1->itemText(0), "main.cpp");

    p->ActivePage(Proj + "/main.cpp");
    QTreeWidget* t = p->PageTree(Proj + "/main.cpp");
    ASSERT_TRUE(t);
    ASSERT_TRUE(Wait([&] { return t->topLevelItemCount() > 0; }, 10000));
    // Kind 0 never shows; the struct holds its member.
    ASSERT_EQ(t->topLevelItemCount(), 1);
    EXPECT_EQ(t->topLevelItem(0)->text(0), "Point");
    EXPECT_EQ(t->topLevelItem(0)->child(0)->text(0), "x");

    // The caret goes to the start of the name, nothing selected (the next key must not overwrite the name).
    Click(t, t->topLevelItem(0));
    TQvDocumentMemo* m = Memo("main.cpp");
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->CanCopy());
    EXPECT_EQ(m->CurY(), 0);
    EXPECT_EQ(m->CurX(), 7);
    Click(t, t->topLevelItem(0)->child(0));
    EXPECT_FALSE(m->CanCopy());
    EXPECT_EQ(m->CurY(), 1);
    EXPECT_EQ(m->CurX(), 6);

    // Choosing the file again asks nothing; Refresh does.
    p->ActivePage(Proj + "/util.cpp");
    p->ActivePage(Proj + "/main.cpp");
    ASSERT_TRUE(Wait([&] { return Sent("textDocument/documentSymbol") == 2; }, 5000));
    p->tbRefreshClick();
    ASSERT_TRUE(Wait([&] { return Sent("textDocument/documentSymbol") == 3; }, 5000));

    // The search asks the server of the chosen file; a result opens its file at the symbol.
    p->txtSearch->setText("add");
    ASSERT_TRUE(Wait([&] { return p->ElTreeSearch->topLevelItemCount() == 1; }, 10000));
    EXPECT_EQ(p->ElTreeSearch->topLevelItem(0)->text(0), "util.cpp");
    Click(p->ElTreeSearch, Find(p->ElTreeSearch, "add"));
    TQvDocumentMemo* u = Memo("util.cpp");
    ASSERT_TRUE(u);
    EXPECT_FALSE(u->CanCopy());
    EXPECT_EQ(u->CurX(), 4);
    EXPECT_EQ(F->Documents()->GetMemoControl(), u);

    // Following the active editor: focusing main.cpp's editor brings its page up.
    p->ActivePage(Proj + "/util.cpp");
    p->txtSearch->clear();
    m->setFocus();
    QApplication::setActiveWindow(F.get());
    F->Documents()->OpenFile(Proj + "/main.cpp");
    ASSERT_TRUE(Wait([&] { return p->CurrentTree() == t; }, 5000));

    // With no file to choose from (an empty list) the search still asks: the active document's server.
    ASSERT_EQ(Sent("workspace/symbol"), 1);
    p->ComboBox1->clear();
    p->txtSearch->setText("ad");
    ASSERT_TRUE(Wait([&] { return Sent("workspace/symbol") == 2; }, 5000));
    EXPECT_TRUE(Wait([&] { return p->ElTreeSearch->topLevelItemCount() == 1; }, 10000));
    p->txtSearch->clear();

    // Closing the project with its files closed empties the panel (open documents stay listed).
    for (const char* file : {"/main.cpp", "/util.cpp"}) {
        int page = -1, group = -1;
        ASSERT_TRUE(F->Documents()->IsFileOpen(Proj + file, page, group, true, false));
        F->DocumentCommands()->RemovePage(F->Documents()->GetPageControlFromIndex(group), page);
    }
    F->ProjectCloseClick();
    EXPECT_EQ(p->ComboBox1->count(), 0);
    EXPECT_EQ(p->PageTree(Proj + "/main.cpp"), nullptr);
}

// The panel shows the active document's current outline: it opens on it, asks again once edits pause and when a
// tab whose text changed comes up, and after the project is closed and another opened it shows none of the closed
// project's files.
TEST_F(DocumentSymbolsPanel, TheOutlineFollowsTheActiveDocumentsText)
{
    Record = Dir.path() + "/record";
    const QString path = Dir.path() + "/script";
    PutTestFile(path, "record " + Record.toUtf8() + "\n"
                      "reply initialize {\"capabilities\":{\"textDocumentSync\":2,\"documentSymbolProvider\":true}}\n"
                      "reply textDocument/documentSymbol []\n");
    F = Create();
    F->OnShowMessage = [](const QString&) {};
    F->Helper()->OnAskLSPTrust = [](const QString&, const QString&, const QString&) { return true; };
    F->Helper()->OnPrompt = [](const QString&, const QString&, int, TPromptType) { return int(mrNo); };
    auto project = [&](const QString& Folder, const QStringList& Files) {
        for (const QString& f : Files) PutTestFile(Folder + "/" + f, "int " + f.left(1).toUtf8() + "() { return 0; }\n");
        PutTestFile(Folder + "/p.qvproj", "[Settings]\r\n./p.qvpcfg\r\n");
        TMemIniFileW ini(Folder + "/p.qvpcfg", 1200);
        ini.WriteInteger("LSP", "Count", 1);
        ini.WriteString("LSP0", "ServerName", "fake");
        ini.WriteString("LSP0", "ServerPath", QvFakeLspServerExe());
        ini.WriteString("LSP0", "Arguments", path);
        ini.WriteString("LSP0", "Extensions", "cpp;h=cpp|");
        ini.WriteBool("LSP0", "Commandline", true);
        ini.WriteString("LSP0", "PathList", Folder);
        ini.UpdateFile();
        ASSERT_TRUE(F->LoadProjectFile(Folder + "/p.qvproj"));
        QStringList full;
        for (const QString& f : Files) full << Folder + "/" + f;
        F->FProjectForm->AddFiles(full);
    };
    Proj = Dir.path() + "/proj";
    project(Proj, {"a.cpp", "b.cpp"});
    F->Helper()->TimerLSPProjectTimer();
    ASSERT_TRUE(Wait([&] { return Messages().contains("fake is running!"); }, 20000));
    ASSERT_TRUE(F->Documents()->OpenFile(Proj + "/b.cpp"));
    ASSERT_TRUE(F->Documents()->OpenFile(Proj + "/a.cpp"));
    TQvDocumentMemo* a = Memo("a.cpp");
    ASSERT_TRUE(a);

    // Opened while a.cpp is active: a.cpp is chosen and its outline asked.
    F->Helper()->CreateDocumentSymbolForm();
    TDocumentSymbolsForm* p = Panel();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->ComboBox1->currentText(), "a.cpp");
    ASSERT_TRUE(p->PageTree(Proj + "/a.cpp"));
    EXPECT_EQ(p->CurrentTree(), p->PageTree(Proj + "/a.cpp"));
    ASSERT_TRUE(Wait([&] { return Sent("textDocument/documentSymbol") == 1; }, 5000));

    // An edit: asked again once the typing pauses.
    a->SetCursor(0, 0, true);
    QTest::keyClicks(a, "int z;");
    ASSERT_TRUE(Wait([&] { return Sent("textDocument/documentSymbol") == 2; }, 5000));
    // b.cpp's outline, then back to a.cpp edited meanwhile by an undo: asked again; unchanged: not.
    p->ActivePage(Proj + "/b.cpp");
    ASSERT_TRUE(Wait([&] { return Sent("textDocument/documentSymbol") == 3; }, 5000));
    a->Undo();
    p->ActivePage(Proj + "/a.cpp");
    ASSERT_TRUE(Wait([&] { return Sent("textDocument/documentSymbol") == 4; }, 5000));
    p->ActivePage(Proj + "/b.cpp");
    p->ActivePage(Proj + "/b.cpp");
    // (Refresh's request comes next: none went before it)
    p->tbRefreshClick();
    ASSERT_TRUE(Wait([&] { return Sent("textDocument/documentSymbol") >= 5; }, 5000));
    EXPECT_EQ(Sent("textDocument/documentSymbol"), 5);

    // Another project after this one's files were closed: none of them is listed or shown.
    for (const char* file : {"/a.cpp", "/b.cpp"}) {
        int page = -1, group = -1;
        ASSERT_TRUE(F->Documents()->IsFileOpen(Proj + file, page, group, true, false));
        F->DocumentCommands()->RemovePage(F->Documents()->GetPageControlFromIndex(group), page);
    }
    F->ProjectCloseClick();
    const QString other = Dir.path() + "/other";
    project(other, {"c.cpp"});
    F->Helper()->CreateDocumentSymbolForm();
    EXPECT_EQ(p->ComboBox1->count(), 1);
    EXPECT_EQ(p->ComboBox1->itemText(0), "c.cpp");
    EXPECT_EQ(p->PageTree(Proj + "/a.cpp"), nullptr);
    EXPECT_EQ(p->PageTree(Proj + "/b.cpp"), nullptr);
}

TEST_F(DocumentSymbolsPanel, RealClangdOutlineAndWorkspaceSearch)
{
    const QString clangd = QStandardPaths::findExecutable("clangd");
    if (clangd.isEmpty()) GTEST_SKIP() << "clangd is not installed";
    Open("clangd", clangd, "--background-index");
    TDocumentSymbolsForm* p = Panel();
    // clangd answers the outline of a file it has open.
    ASSERT_TRUE(F->Documents()->OpenFile(Proj + "/main.cpp"));
    p->ActivePage(Proj + "/main.cpp");
    QTreeWidget* t = p->PageTree(Proj + "/main.cpp");
    ASSERT_TRUE(t);
    ASSERT_TRUE(Wait([&] {
        if (Find(t, "main")) return true;
        // An answer before the file was parsed can come back empty: ask again.
        static int n = 0;
        if (++n % 100 == 0) p->tbRefreshClick();
        return false;
    }, 30000));
    QTreeWidgetItem* point = Find(t, "Point");
    ASSERT_TRUE(point);
    ASSERT_GE(point->childCount(), 2);
    EXPECT_EQ(point->child(0)->text(0), "x");
    Click(t, Find(t, "main"));
    TQvDocumentMemo* m = Memo("main.cpp");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->CurY(), 7);

    // The workspace search finds add in util.cpp (background index).
    QTreeWidgetItem* add = nullptr;
    ASSERT_TRUE(Wait([&] {
        static int n = 0;
        if (n++ % 100 == 0) {
            p->txtSearch->clear();
            p->txtSearch->setText("add");
        }
        for (int i = 0; i < p->ElTreeSearch->topLevelItemCount(); ++i)
            if (p->ElTreeSearch->topLevelItem(i)->text(0) == "util.cpp") add = p->ElTreeSearch->topLevelItem(i)->child(0);
        return add != nullptr;
    }, 60000));
    Click(p->ElTreeSearch, add);
    TQvDocumentMemo* u = Memo("util.cpp");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->CurY(), 0);
    // The opened file's outline, asked while its editor was still being opened, comes without an error (clangd
    // answered "trying to get AST for non-added document").
    QTreeWidget* ut = nullptr;
    ASSERT_TRUE(Wait([&] { return (ut = p->PageTree(Proj + "/util.cpp")) && Find(ut, "add"); }, 30000));
    for (const QString& l : Messages()) EXPECT_FALSE(l.contains("-32602")) << l.toStdString();
}

}  // namespace
