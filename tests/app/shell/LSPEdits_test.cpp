// The servers' edits and lists in the main window, with the scripted fake server and real editors (offscreen):
// workspace edits on open editors (one undo step) and on closed files (bytes kept), the refusals, formatting
// edits in either order, locations, references, the diagnostics list, the code-action sub-menu, the action
// updates and the references progress text.
#include "LSPServersFixture.h"

#include "app/dialogs/SelectFileForm.h"
#include "lsp/XLSPWorkspaceEdit.h"

#include <QLabel>
#include <QMenu>
#include <QTreeWidget>

namespace {

void WriteBytes(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).path());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Bytes);
}

QByteArray Utf16LE(const QString& S)
{
    QByteArray b("\xFF\xFE", 2);
    for (QChar c : S) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

struct LSPEdits : LSPAnswers {
    TQvDocumentMemo* U = nullptr;
    QStringList Locations;
    int Picks = 0;
    void StartEdits(const QByteArray& Extra = {}) {
        ShipEnglish();
        Start(Extra);
        PutTestFile(Proj + "/util.cpp", "int add(int a, int b)\r\n{\r\n  return a + b;\r\n}\r\n");
        U = OpenDoc(Proj + "/util.cpp");
        ASSERT_TRUE(U);
        F->Helper()->OnLSPLocationMessage = [this](const QString& Text) { Locations << Text; };
    }
    TLSPWorkspaceEdit Changes(const std::map<QString, std::vector<TLSPAnnotatedTextEdit>>& Files) {
        TLSPWorkspaceEdit e;
        e.changes = std::make_unique<TLSPTextEditDict>();
        for (const auto& [path, edits] : Files) (*e.changes)[PathToFileUri(path)] = edits;
        return e;
    }
    QString Text(TQvMemo* Memo) { return Memo->Lines()->GetTextWithLinefeeds().replace("\r\n", "\n"); }
};

}  // namespace

TEST_F(LSPEdits, AWorkspaceEditChangesOpenEditorsInOneUndoStepAndClosedFilesByteForByte)
{
    StartEdits();
    M->SetWordWrap(true);
    U->SetColumnMode(true);
    const QString mainBefore = Text(M), utilBefore = Text(U);
    // A closed header with LF breaks; two edits on the open main.cpp, given top-down.
    WriteBytes(Proj + "/util.h", "int add(int, int);\nint twice(int);\n");
    TLSPWorkspaceEdit e = Changes({{Proj + "/main.cpp", {Edit(0, 4, 0, 8, "start"), Edit(1, 2, 1, 8, "yield")}},
                                   {Proj + "/util.cpp", {Edit(0, 4, 0, 7, "sum")}},
                                   {Proj + "/util.h", {Edit(0, 4, 0, 7, "sum"), Edit(1, 0, 1, 3, "long")}}});
    ASSERT_TRUE(F->Helper()->LSPApplyChanges(e));
    EXPECT_EQ(Text(M), "int start() {\n  yield 0;\n}\n");
    EXPECT_TRUE(M->WordWrap()) << "word wrap comes back on";
    EXPECT_TRUE(U->ColumnMode()) << "the column mode too";
    EXPECT_EQ(Text(U), "int sum(int a, int b)\n{\n  return a + b;\n}\n");
    EXPECT_EQ(ReadBytes(Proj + "/util.h"), "int sum(int, int);\nlong twice(int);\n");
    // One Ctrl+Z in each editor takes its part back.
    M->Undo();
    U->Undo();
    EXPECT_EQ(Text(M), mainBefore);
    EXPECT_EQ(Text(U), utilBefore);
    F->Helper()->CloseLSPServer("fake", false);
}

TEST_F(LSPEdits, ClosedFilesKeepEncodingBreaksAndTheMissingFinalBreak)
{
    StartEdits();
    struct Row {
        const char* Name;
        QByteArray Before, After;
    };
    const QList<Row> rows = {
        {"utf-16 le with mark, CR LF", Utf16LE("int add(int);\r\n\x0436 x;\r\n"), Utf16LE("int sum(int);\r\n\x0436 x;\r\n")},
        {"windows-1251", "int add(int); // \xEF\xF0\xE8\xE2\xE5\xF2\r\nint y;\r\n",
         "int sum(int); // \xEF\xF0\xE8\xE2\xE5\xF2\r\nint y;\r\n"},
        {"utf-8 without final break", "int add(int); // \xC3\xA9t\xC3\xA9\nint y;", "int sum(int); // \xC3\xA9t\xC3\xA9\nint y;"},
        {"CR breaks", "int add(int);\rint y;\r", "int sum(int);\rint y;\r"},
    };
    for (const Row& r : rows) {
        const QString path = Proj + "/closed.h";
        WriteBytes(path, r.Before);
        TLSPWorkspaceEdit e = Changes({{path, {Edit(0, 4, 0, 7, "sum")}}});
        EXPECT_TRUE(F->Helper()->LSPApplyChanges(e)) << r.Name;
        EXPECT_EQ(ReadBytes(path), r.After) << r.Name;
    }
    // A range over two lines joins them around the new text.
    WriteBytes(Proj + "/closed.h", "int a;\nint b;\nint c;\n");
    TLSPWorkspaceEdit join = Changes({{Proj + "/closed.h", {Edit(0, 5, 1, 5, " = 1, b")}}});
    EXPECT_TRUE(F->Helper()->LSPApplyChanges(join));
    EXPECT_EQ(ReadBytes(Proj + "/closed.h"), "int a = 1, b;\nint c;\n");
    F->Helper()->CloseLSPServer("fake", false);
}

TEST_F(LSPEdits, RefusedFilesStayUntouchedAndTheServersApplyEditHearsFalse)
{
    // The server asks, after its start, for an edit of a file outside its folders.
    QTemporaryDir outside;
    const QString foreign = outside.path() + "/foreign.h";
    WriteBytes(foreign, "int add(int);\n");
    const QByteArray request =
        "send-after initialize {\"jsonrpc\":\"2.0\",\"id\":77,\"method\":\"workspace/applyEdit\",\"params\":{\"edit\":"
        "{\"changes\":{\"" + PathToFileUri(foreign).toUtf8() + "\":[{\"range\":{\"start\":{\"line\":0,\"character\":4},"
        "\"end\":{\"line\":0,\"character\":7}},\"newText\":\"sum\"}]}}}}\n";
    StartEdits(request);
    auto answer = [&] {
        for (const QJsonObject& o : Received())
            if (o.value("id").toInt() == 77 && o.contains("result")) return o.value("result").toObject();
        return QJsonObject();
    };
    ASSERT_TRUE(LspWait([&] { return !answer().isEmpty(); }, 5000));
    EXPECT_FALSE(answer().value("applied").toBool());
    EXPECT_EQ(ReadBytes(foreign), "int add(int);\n");
    EXPECT_TRUE(Messages().join('\n').contains("Edit refused: " + foreign)) << Messages().join('|').toStdString();

    // Unreadable, outside, another scheme: refused, and so the readable file of the same edit stays as it was
    // (all or none), with one message.
    const QString locked = Proj + "/locked.h", fine = Proj + "/fine.h";
    WriteBytes(locked, "int add(int);\n");
    WriteBytes(fine, "int add(int);\n");
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    const bool rootReads = QFile(locked).open(QIODevice::ReadOnly);
    TLSPWorkspaceEdit e = Changes({{locked, {Edit(0, 4, 0, 7, "sum")}}, {foreign, {Edit(0, 4, 0, 7, "sum")}},
                                   {fine, {Edit(0, 4, 0, 7, "sum")}}});
    (*e.changes)["untitled:x"] = {Edit(0, 0, 0, 0, "x")};
    const int shownBefore = int(Messages().size());
    EXPECT_FALSE(F->Helper()->LSPApplyChanges(e));
    EXPECT_EQ(Messages().mid(shownBefore).filter("Edit refused: ").size(), 1) << Messages().join('|').toStdString();
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!rootReads) EXPECT_EQ(ReadBytes(locked), "int add(int);\n");
    EXPECT_EQ(ReadBytes(foreign), "int add(int);\n");
    EXPECT_EQ(ReadBytes(fine), "int add(int);\n");
    TLSPWorkspaceEdit other = Changes({{fine, {Edit(0, 4, 0, 7, "sum")}}});
    (*other.changes)["untitled:x"] = {Edit(0, 0, 0, 0, "x")};
    EXPECT_FALSE(F->Helper()->LSPApplyChanges(other));
    EXPECT_TRUE(Messages().join('\n').contains("Edit refused: untitled:x")) << Messages().join('|').toStdString();
    EXPECT_EQ(ReadBytes(fine), "int add(int);\n");
    // A read-only open document is not changed either.
    U->SetReadOnly(true);
    const QString before = U->Lines()->GetTextWithLinefeeds();
    TLSPWorkspaceEdit ro = Changes({{Proj + "/util.cpp", {Edit(0, 4, 0, 7, "sum")}}});
    EXPECT_FALSE(F->Helper()->LSPApplyChanges(ro));
    EXPECT_EQ(U->Lines()->GetTextWithLinefeeds(), before);
    F->Helper()->CloseLSPServer("fake", false);
}

TEST_F(LSPEdits, DocumentChangesGoLastToFirstAndSkipFileOperations)
{
    StartEdits();
    TLSPWorkspaceEdit e;
    auto edit = [&](const QString& Path, std::vector<TLSPAnnotatedTextEdit> Edits) {
        auto d = std::make_unique<TLSPTextDocumentEdit>();
        d->textDocument.uri = PathToFileUri(Path);
        d->edits = std::move(Edits);
        return d;
    };
    e.documentChanges.push_back(edit(Proj + "/util.cpp", {Edit(0, 0, 0, 0, "A")}));
    auto create = std::make_unique<TLSPCreateFile>();
    create->uri = PathToFileUri(Proj + "/made.h");
    e.documentChanges.push_back(std::move(create));
    e.documentChanges.push_back(edit(Proj + "/util.cpp", {Edit(0, 0, 0, 0, "B")}));
    auto del = std::make_unique<TLSPDeleteFile>();
    del->uri = PathToFileUri(Proj + "/main.cpp");
    e.documentChanges.push_back(std::move(del));
    // The changes dictionary is not used when documentChanges has entries.
    e.changes = std::make_unique<TLSPTextEditDict>();
    (*e.changes)[PathToFileUri(Proj + "/util.cpp")] = {Edit(0, 0, 0, 0, "C")};
    ASSERT_TRUE(F->Helper()->LSPApplyChanges(e));
    EXPECT_TRUE(Text(U).startsWith("ABint add")) << Text(U).toStdString();
    EXPECT_FALSE(QFileInfo::exists(Proj + "/made.h"));
    EXPECT_TRUE(QFileInfo::exists(Proj + "/main.cpp"));

    // Formatting edits listed top-down or bottom-up give the same text.
    const QString before = Text(U);
    const std::vector<TLSPAnnotatedTextEdit> down = {Edit(0, 2, 0, 5, "long"), Edit(0, 23, 1, 0, " "), Edit(2, 0, 2, 2, "    "), Edit(3, 0, 3, 1, "};\n")};
    F->Helper()->LSPApplyFormatEdits(U, down);
    const QString topDown = Text(U);
    U->Undo();
    ASSERT_EQ(Text(U), before);
    F->Helper()->LSPApplyFormatEdits(U, {down.rbegin(), down.rend()});
    EXPECT_EQ(Text(U), topDown);
    EXPECT_EQ(topDown, "ABlong add(int a, int b) {\n    return a + b;\n};\n\n") << topDown.toStdString();
    F->Helper()->CloseLSPServer("fake", false);
}

TEST_F(LSPEdits, LocationsReferencesAndDiagnosticsLists)
{
    StartEdits();
    int picked = 0;
    F->Helper()->OnRunLocationPick = [&](TSelectFileForm& Pick) {
        picked = int(Pick.Rows().size());
        EXPECT_TRUE(Pick.Rows()[1].Text.endsWith(": 3: " + Proj + "/util.cpp")) << Pick.Rows()[1].Text.toStdString();
        return false;
    };
    // None: the message with 0; three: the pick list; one: the jump into the closed file, caret on the place.
    TLSPGotoResult none;
    Client->OnGotoDefinition(Client, 1, none);
    EXPECT_EQ(Locations, QStringList({"0 occurrence(s) found."}));
    TLSPGotoResult three;
    three.locations = {{PathToFileUri(Proj + "/util.cpp"), {{0, 4}, {0, 7}}},
                       {PathToFileUri(Proj + "/util.cpp"), {{2, 9}, {2, 10}}},
                       {PathToFileUri(Proj + "/main.cpp"), {{0, 4}, {0, 8}}}};
    Client->OnGotoDefinition(Client, 2, three);
    EXPECT_EQ(picked, 3);
    WriteBytes(Proj + "/util.h", "// util\nint add(int, int);\n");
    TLSPGotoResult one;
    one.locationLinks = {{{}, PathToFileUri(Proj + "/util.h"), {{1, 4}, {1, 7}}, {{1, 4}, {1, 7}}}};
    Client->OnGotoDeclaration(Client, 3, one);
    TQvDocumentMemo* header = F->Documents()->GetMemoControl(Proj + "/util.h");
    ASSERT_TRUE(header);
    EXPECT_EQ(F->Documents()->GetMemoControl(), header);
    EXPECT_EQ(header->CurX(), 4);
    EXPECT_EQ(header->CurY(), 1);

    // References in a, b and a again: three file nodes. The open file is word-wrapped: its whole logical
    // line, trimmed; the closed one as written.
    WriteBytes(Proj + "/closed.cpp", "  int r = add(1, 2);  \n");
    U->SetWordWrap(true);
    QTreeWidget* refs = F->findChild<QTreeWidget*>("LSPReferencesTree");
    ASSERT_TRUE(refs);
    TLSPFindReferencesResult found;
    found.locations = {{PathToFileUri(Proj + "/util.cpp"), {{0, 4}, {0, 7}}},
                       {PathToFileUri(Proj + "/closed.cpp"), {{0, 10}, {0, 13}}},
                       {PathToFileUri(Proj + "/util.cpp"), {{2, 9}, {2, 10}}}};
    Client->OnFindReferences(Client, 4, found);
    ASSERT_EQ(refs->topLevelItemCount(), 3);
    EXPECT_EQ(refs->topLevelItem(0)->text(0), Proj + "/util.cpp");
    EXPECT_EQ(refs->topLevelItem(1)->text(0), Proj + "/closed.cpp");
    EXPECT_EQ(refs->topLevelItem(0)->child(0)->text(0), "Line: 1: int add(int a, int b)");
    EXPECT_EQ(refs->topLevelItem(1)->child(0)->text(0), "Line: 1:   int r = add(1, 2);  ");
    // A double-click on a place opens it and selects the range.
    F->Helper()->LSPTreeNodeJump(refs->topLevelItem(1)->child(0));
    TQvDocumentMemo* closed = F->Documents()->GetMemoControl(Proj + "/closed.cpp");
    ASSERT_TRUE(closed);
    int sx, sy, ex, ey;
    closed->GetSelection(sx, sy, ex, ey);
    EXPECT_EQ(QList<int>({sx, sy, ex, ey}), QList<int>({10, 0, 13, 0}));

    // Diagnostics: the list shows while its panel does; an editor without diagnostics loses its node.
    F->show();
    F->Helper()->OnLSPShowPanel("PanelDiagnostics", true);
    ASSERT_TRUE(LspWait([&] { return F->Helper()->OnLSPPanelShowing("PanelDiagnostics"); }, 5000));
    QTreeWidget* diag = F->findChild<QTreeWidget*>("LSPDiagnosticsTree");
    ASSERT_TRUE(diag);
    std::vector<TLSPDiagnostic> list(2);
    list[0].range = {{2, 2}, {2, 8}};
    list[0].severity = 1;
    list[0].message = "expected ';'";
    list[1].range = {{0, 0}, {0, 3}};
    list[1].severity = 2;
    list[1].message = "unused";
    Client->OnPublishDiagnostics(Client, PathToFileUri(Proj + "/util.cpp"), 1, list);
    ASSERT_EQ(diag->topLevelItemCount(), 1);
    ASSERT_EQ(diag->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(diag->topLevelItem(0)->child(0)->text(0), "Line 3: expected ';'");
    std::vector<TLSPDiagnostic> empty;
    Client->OnPublishDiagnostics(Client, PathToFileUri(Proj + "/util.cpp"), 2, empty);
    EXPECT_EQ(diag->topLevelItemCount(), 0);
    // Cleared while the panel is hidden: the file is not listed when it shows again.
    Client->OnPublishDiagnostics(Client, PathToFileUri(Proj + "/util.cpp"), 3, list);
    ASSERT_EQ(diag->topLevelItemCount(), 1);
    F->Helper()->OnLSPShowPanel("PanelDiagnostics", false);
    ASSERT_TRUE(LspWait([&] { return !F->Helper()->OnLSPPanelShowing("PanelDiagnostics"); }, 5000));
    Client->OnPublishDiagnostics(Client, PathToFileUri(Proj + "/util.cpp"), 4, empty);
    EXPECT_EQ(diag->topLevelItemCount(), 0);
    F->Helper()->CloseLSPServer("fake", false);
}

TEST_F(LSPEdits, CodeActionsMenuActionUpdatesAndReferencesProgress)
{
    StartEdits("reply textDocument/codeAction [{\"title\":\"insert ';'\",\"kind\":\"quickfix\",\"edit\":{\"changes\":{\"" +
               PathToFileUri(Dir.path() + "/proj/main.cpp").toUtf8() +
               "\":[{\"range\":{\"start\":{\"line\":1,\"character\":11},\"end\":{\"line\":1,\"character\":11}},"
               "\"newText\":\"!\"}]}}},{\"command\":\"fix.all\",\"title\":\"Fix all\"}]\n"
               "reply initialize {\"capabilities\":{\"textDocumentSync\":2,\"codeActionProvider\":true,"
               "\"declarationProvider\":true,\"hoverProvider\":true,\"executeCommandProvider\":{\"commands\":[\"fix.all\"]}}}\n");
    // The sub-menu opens with "(None)" until the answer replaces it.
    QMenu* actions = F->findChild<QMenu*>("popCodeActions");
    ASSERT_TRUE(actions);
    M = OpenDoc(Proj + "/main.cpp");
    F->popLSPClientSubMenuPopup();
    ASSERT_EQ(actions->actions().size(), 1);
    EXPECT_EQ(actions->actions()[0]->text(), "(None)");
    ASSERT_TRUE(LspWait([&] { return actions->actions().size() == 2; }, 5000))
        << Received("textDocument/codeAction").size() << Messages().join('|').toStdString();
    EXPECT_EQ(actions->actions()[0]->text(), "insert ';'");
    EXPECT_EQ(actions->actions()[1]->text(), "Fix all") << "a bare command shows its title";
    actions->actions()[0]->trigger();
    EXPECT_EQ(Text(M), "int main() {\n  return 0;!\n}\n");
    actions->actions()[1]->trigger();
    EXPECT_TRUE(LspWait([&] { return Received("workspace/executeCommand").size() == 1; }, 5000));

    // Declaration: a project file with a server that can answer; without a project it is disabled.
    TQvAction* decl = F->FindAction("FindDeclarationAction");
    ASSERT_TRUE(decl && decl->OnUpdate);
    decl->OnUpdate();
    EXPECT_FALSE(decl->isEnabled()) << "main.cpp is not a file of the project yet";
    F->FProjectForm->Project().FFileList << Proj + "/main.cpp";
    decl->OnUpdate();
    EXPECT_TRUE(decl->isEnabled());
    TQvAction* impl = F->FindAction("FindImplementationAction");
    impl->OnUpdate();
    EXPECT_FALSE(impl->isEnabled()) << "the server has no implementation provider";

    // References progress: only the last request's token; markup shown as text; nothing after the end.
    QLabel* panel = F->findChild<QLabel*>("LSPReferencesPanel");
    ASSERT_TRUE(panel);
    F->Helper()->FFindReferencesGUID = "{tok}";
    auto progress = [&](const QString& Token, const QString& Kind, const QString& Title, const QString& Message) {
        TLSPProgressParams p;
        p.token = Token;
        p.value.kind = Kind;
        p.value.title = Title;
        p.value.message = Message;
        Client->OnProgress(Client, lspProgress, Token, &p);
    };
    progress("backgroundIndex", "begin", "indexing", "");
    EXPECT_FALSE(panel->isVisibleTo(panel->parentWidget()));
    progress("{tok}", "begin", "<b>x</b>", "a & b");
    EXPECT_TRUE(panel->isVisibleTo(panel->parentWidget()));
    EXPECT_TRUE(panel->text().contains("&lt;b&gt;x&lt;/b&gt;")) << panel->text().toStdString();
    EXPECT_TRUE(panel->text().contains("a &amp; b"));
    progress("{tok}", "report", "", "half");
    EXPECT_TRUE(panel->text().contains("half"));
    progress("{tok}", "end", "", "");
    EXPECT_FALSE(panel->isVisibleTo(panel->parentWidget()));
    progress("{tok}", "report", "", "late");
    EXPECT_FALSE(panel->isVisibleTo(panel->parentWidget()));
    EXPECT_FALSE(panel->text().contains("late"));
    F->Helper()->CloseLSPServer("fake", false);
}

// Without a project the declaration action is disabled whatever runs.
TEST_F(LSPServers, DeclarationActionsNeedAProjectOrASite)
{
    F = Create();
    PutTestFile(Dir.path() + "/a.cpp", "int a;\n");
    ASSERT_TRUE(F->Documents()->OpenFile(Dir.path() + "/a.cpp"));
    for (const char* name : {"FindDeclarationAction", "FindImplementationAction"}) {
        TQvAction* a = F->FindAction(name);
        ASSERT_TRUE(a && a->OnUpdate) << name;
        a->setEnabled(true);
        a->OnUpdate();
        EXPECT_FALSE(a->isEnabled()) << name;
    }
    EXPECT_EQ(F->FProjectForm, nullptr) << "an update makes no projects panel";
}

// The commands with the real servers of a small project: clangd's code action, diagnostics list, declaration
// jump, rename over two open editors and a closed header, and formatting; pylsp's autopep8 formatting and its
// go-to definition into another module.
TEST_F(LSPEdits, RealClangdAndPylspCommands)
{
    const QString clangd = QStandardPaths::findExecutable("clangd"), pylsp = QStandardPaths::findExecutable("pylsp");
    if (clangd.isEmpty() || pylsp.isEmpty()) GTEST_SKIP() << "clangd and pylsp are needed (scripts/install-deps.sh)";
    ShipEnglish();
    Open({{"clangd", "--log=error", "cpp;h=cpp|", clangd}, {"pylsp", "", "py=python|", pylsp}});
    F->Helper()->OnLSPLocationMessage = [this](const QString& Text) { Locations << Text; };
    F->Helper()->OnRunFormattingOptions = [](TFormattingOptionsForm&) { return true; };
    PutTestFile(Proj + "/util.h", "int add(int, int);\n");
    PutTestFile(Proj + "/util.cpp", "#include \"util.h\"\nint add(int a, int b) { return a + b; }\n");
    PutTestFile(Proj + "/main.cpp", "#include \"util.h\"\nint main() {\n  int r = add(1, 2);\n  return r\n}\n");
    PutTestFile(Proj + "/fmt.cpp", "int  main( ){return 0;}\n");
    QByteArray commands = "[";
    for (const char* f : {"main.cpp", "util.cpp", "fmt.cpp"})
        commands += "{\"directory\": \"" + Proj.toUtf8() + "\", \"file\": \"" + f + "\", \"command\": \"c++ -c " + f + "\"},";
    commands.chop(1);
    PutTestFile(Proj + "/compile_commands.json", commands + "]\n");
    PutTestFile(Proj + "/lib.py", "def helper(v):\n    return v\n");
    PutTestFile(Proj + "/app.py", "from lib import helper\nx=1\nprint(helper(x))\n");
    F->Helper()->TimerLSPProjectTimer();
    ASSERT_TRUE(LspWait([&] { return Messages().contains("clangd is running!") && Messages().contains("pylsp is running!"); },
                        30000)) << Messages().join('|').toStdString();
    U = OpenDoc(Proj + "/util.cpp");
    M = OpenDoc(Proj + "/main.cpp");
    ASSERT_TRUE(U && M);
    F->FProjectForm->Project().FFileList << Proj + "/main.cpp" << Proj + "/util.cpp";
    auto mouseAt = [](TQvMemo* Memo, int X, int Y) {
        const QPoint at = Memo->CharCellRect(X, Y).center();
        QMouseEvent move(QEvent::MouseMove, QPointF(at), Memo->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Memo, &move);
    };
    // The missing semicolon: a diagnostic in the list; a double-click selects its range.
    ASSERT_TRUE(LspWait([&] { return !M->LSPDiagnostics().empty(); }, 30000));
    F->show();
    F->Helper()->OnLSPShowPanel("PanelDiagnostics", true);
    ASSERT_TRUE(LspWait([&] { return F->Helper()->OnLSPPanelShowing("PanelDiagnostics"); }, 5000));
    F->Helper()->UpdateDiagnostics(M);
    QTreeWidget* diag = F->findChild<QTreeWidget*>("LSPDiagnosticsTree");
    ASSERT_TRUE(diag && diag->topLevelItemCount() == 1 && diag->topLevelItem(0)->childCount() >= 1);
    EXPECT_TRUE(diag->topLevelItem(0)->child(0)->text(0).startsWith("Line 5: Expected ';'"))
        << diag->topLevelItem(0)->child(0)->text(0).toStdString();
    F->Helper()->LSPTreeNodeJump(diag->topLevelItem(0)->child(0));
    int sx, sy, ex, ey;
    M->GetSelection(sx, sy, ex, ey);
    EXPECT_EQ(sy, 4) << "clangd marks the token after the missing semicolon";
    // Show code actions with the mouse on it: clangd's fix inserts the ";".
    mouseAt(M, 0, 4);
    F->popLSPClientSubMenuPopup();
    QMenu* actions = F->findChild<QMenu*>("popCodeActions");
    ASSERT_TRUE(actions);
    auto fix = [&]() -> QAction* {
        for (QAction* a : actions->actions())
            if (a->text().contains("insert ';'")) return a;
        return nullptr;
    };
    ASSERT_TRUE(LspWait([&] { return fix() != nullptr; }, 20000));
    fix()->trigger();
    EXPECT_EQ(Text(M), "#include \"util.h\"\nint main() {\n  int r = add(1, 2);\n  return r;\n}\n");

    // Find references on add: the panel's list gets a node for each file with the places' lines.
    // util.h is not open: clangd knows its places once its background index has reached it, which a loaded
    // machine takes a while for; the request is sent again until then (the rename below needs that index too).
    QTreeWidget* refs = nullptr;
    QStringList files;
    auto refFiles = [&] {
        files.clear();
        for (int i = 0; refs && i < refs->topLevelItemCount(); ++i) files << QFileInfo(refs->topLevelItem(i)->text(0)).fileName();
        return files.contains("main.cpp") && files.contains("util.h");
    };
    for (int i = 0; i < 10 && !refFiles(); ++i) {
        mouseAt(M, 11, 2);
        F->Helper()->LSPSendFindReferencesRequest(M);
        refs = F->findChild<QTreeWidget*>("LSPReferencesTree");
        ASSERT_TRUE(refs);
        LspWait(refFiles, 6000);
    }
    EXPECT_TRUE(refFiles()) << files.join(',').toStdString();
    EXPECT_EQ(refs->topLevelItem(int(files.indexOf("main.cpp")))->child(0)->text(0), "Line: 3: int r = add(1, 2);");

    // Rename add to sum: both editors and util.h on disk; one undo in each editor takes its part back.
    const QString mainBefore = Text(M), utilBefore = Text(U);
    mouseAt(M, 11, 2);
    F->OnInputBox = [](const QString&, QString& Value) {
        Value = "sum";
        return true;
    };
    F->popRenameSymbolClick();
    ASSERT_TRUE(LspWait([&] { return Text(M).contains("sum(1, 2)") && Text(U).contains("int sum("); }, 20000))
        << Text(M).toStdString() << Messages().join('|').toStdString();
    EXPECT_TRUE(LspWait([&] { return ReadBytes(Proj + "/util.h") == "int sum(int, int);\n"; }, 5000)) << ReadBytes(Proj + "/util.h").toStdString();

    // The undo takes the editors back; util.h on disk is put back by hand: main.cpp's add then has its
    // declaration whichever util.h clangd read last (with util.h left at sum, what it answered depended on whether
    // it had read the file again). clang reuses a preamble while each header in it keeps its size and the second of
    // its modification time: written back at its old size within the rename's second, util.h stayed at sum for
    // clangd (seen once on a loaded two-core machine). A line more gives it a size of its own.
    PutTestFile(Proj + "/util.h", "int add(int, int);\n\n");
    M->Undo();
    U->Undo();
    EXPECT_EQ(Text(M), mainBefore);
    EXPECT_EQ(Text(U), utilBefore);

    // Go to declaration on add: util.h opens with the caret on it. Asked again until clangd, rebuilding what
    // main.cpp includes, answers.
    auto header = [&] { return F->Documents()->GetMemoControl(Proj + "/util.h"); };
    for (int i = 0; i < 5 && !header(); ++i) {
        mouseAt(M, 11, 2);
        F->Helper()->LSPSendGotoDeclarationRequest(M);
        LspWait([&] { return header() != nullptr; }, 6000);
    }
    ASSERT_TRUE(header());
    EXPECT_EQ(QPoint(header()->CurX(), header()->CurY()), QPoint(4, 0));

    // Format...: clangd's layout.
    TQvDocumentMemo* fmt = OpenDoc(Proj + "/fmt.cpp");
    ASSERT_TRUE(fmt && LspWait([&] { return fmt->LSPSyncronized(); }, 5000));
    F->popFormatDocumentClick();
    EXPECT_TRUE(LspWait([&] { return Text(fmt) == "int main() { return 0; }\n"; }, 20000)) << Text(fmt).toStdString();

    // pylsp: autopep8 spaces the assignment; definition of helper opens lib.py.
    TQvDocumentMemo* py = OpenDoc(Proj + "/app.py");
    ASSERT_TRUE(py && LspWait([&] { return py->LSPSyncronized(); }, 5000));
    F->popFormatDocumentClick();
    EXPECT_TRUE(LspWait([&] { return Text(py).contains("\nx = 1\n"); }, 30000)) << Text(py).toStdString();
    mouseAt(py, 8, 2);
    F->Helper()->LSPSendGotoDefinitionRequest(py);
    EXPECT_TRUE(LspWait([&] { return F->Documents()->GetMemoControl(Proj + "/lib.py") != nullptr; }, 30000));
    // clangd's own indexing progress never showed the references panel's progress text.
    QLabel* progress = F->findChild<QLabel*>("LSPReferencesPanel");
    ASSERT_TRUE(progress);
    EXPECT_FALSE(progress->isVisibleTo(progress->parentWidget()));
    F->Helper()->CloseLSPServer("clangd", false);
    F->Helper()->CloseLSPServer("pylsp", false);
    LspWait([&] { return Messages().contains("clangd: 0"); }, 5000);
}

// The server's own apply-edit request on the open document: made as one undo step, answered applied.
TEST_F(LSPEdits, TheServersApplyEditChangesTheOpenDocument)
{
    const QByteArray uri = PathToFileUri(Dir.path() + "/proj/main.cpp").toUtf8();
    StartEdits("reply textDocument/hover {\"contents\":\"x\"}\n"
               "send-after textDocument/hover {\"jsonrpc\":\"2.0\",\"id\":78,\"method\":\"workspace/applyEdit\",\"params\":"
               "{\"edit\":{\"changes\":{\"" + uri + "\":[{\"range\":{\"start\":{\"line\":0,\"character\":4},\"end\":"
               "{\"line\":0,\"character\":8}},\"newText\":\"start\"},{\"range\":{\"start\":{\"line\":1,\"character\":9},"
               "\"end\":{\"line\":1,\"character\":10}},\"newText\":\"1\"}]}}}}\n");
    M = OpenDoc(Proj + "/main.cpp");
    const QString before = Text(M);
    ASSERT_TRUE(F->Helper()->LSPSendHoverRequest(M));
    auto answer = [&] { return ClientResult(78); };
    ASSERT_TRUE(LspWait([&] { return !answer().isEmpty(); }, 5000));
    EXPECT_TRUE(answer().value("applied").toBool());
    EXPECT_EQ(Text(M), "int start() {\n  return 1;\n}\n");
    M->Undo();
    EXPECT_EQ(Text(M), before);
    F->Helper()->CloseLSPServer("fake", false);
}

// The hover popup's Highlight, Clear highlight and Rename links run the commands.
TEST_F(LSPEdits, HoverLinksRunHighlightClearAndRename)
{
    StartEdits("reply initialize {\"capabilities\":{\"textDocumentSync\":2,\"hoverProvider\":true,"
               "\"documentHighlightProvider\":true,\"renameProvider\":true}}\n");
    M = OpenDoc(Proj + "/main.cpp");
    F->Helper()->LSPHoverLinkAction("Highlight");
    EXPECT_TRUE(LspWait([&] { return Received("textDocument/documentHighlight").size() == 1; }, 5000));
    M->LSPHighlightList().append(TLSPRange{{0, 0}, {0, 3}});
    F->Helper()->LSPHoverLinkAction("ClearHL");
    EXPECT_TRUE(M->LSPHighlightList().isEmpty());
    QStringList asked;
    F->OnInputBox = [&](const QString& Prompt, QString& Value) {
        asked << Prompt;
        Value = "begin";
        return true;
    };
    F->Helper()->LSPHoverLinkAction("Rename");
    EXPECT_EQ(asked, QStringList({"New name:"}));
    ASSERT_TRUE(LspWait([&] { return Received("textDocument/rename").size() == 1; }, 5000));
    EXPECT_EQ(Received("textDocument/rename")[0].value("params").toObject().value("newName").toString(), "begin");
    F->Helper()->CloseLSPServer("fake", false);
}

// A command chosen from the editor menu acts on the character the menu was opened on: the mouse has moved to the
// menu by then, and the rename box's own loop runs the menu's closing.
TEST_F(LSPEdits, TheEditorMenusCommandsActWhereTheMenuOpened)
{
    StartEdits("reply initialize {\"capabilities\":{\"textDocumentSync\":2,\"hoverProvider\":true,\"renameProvider\":true}}\n");
    QMenu* menu = F->Commands()->CreateEditorPopupMenu(F.get());
    ASSERT_TRUE(menu);
    auto mouseAt = [this](int X, int Y) {
        const QPoint at = U->CharCellRect(X, Y).center();
        QMouseEvent move(QEvent::MouseMove, QPointF(at), U->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(U, &move);
    };
    mouseAt(5, 0);
    Q_EMIT menu->aboutToShow();
    mouseAt(1, 2);
    Q_EMIT menu->aboutToHide();
    F->OnInputBox = [](const QString&, QString& Value) {
        QApplication::processEvents();
        Value = "sum";
        return true;
    };
    F->popRenameSymbolClick();
    ASSERT_TRUE(LspWait([&] { return Received("textDocument/rename").size() == 1; }, 5000));
    const QJsonObject pos = Received("textDocument/rename")[0].value("params").toObject().value("position").toObject();
    EXPECT_EQ(pos.value("line").toInt(), 0);
    EXPECT_EQ(pos.value("character").toInt(), 5);
    // Forgotten once the menu has closed: a later request asks about the mouse's place.
    EXPECT_EQ(F->Helper()->LSPMousePos(U), QPoint(1, 2));
    F->Helper()->CloseLSPServer("fake", false);
}
