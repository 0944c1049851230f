// Where the servers' answers land, with the scripted fake server and real editors (offscreen; clangd where the
// machine has it): a workspace edit changes every file it names or none, an answer that a newer request replaced
// is dropped, a jump into a closed file wins over its remembered place, an outline of a closed file, and
// diagnostics that follow the edits until the server publishes again.
#include "LSPServersFixture.h"

#include "app/projects/DocumentSymbols.h"
#include "lsp/XLSPWorkspaceEdit.h"

#include <QProcess>

#include <sys/stat.h>

namespace {

// Shared by the tests below: reading editor text, preparing the project's server entries, building
// a workspace edit and counting messages. The scripted server and its editor come from the base,
// through Start.
struct LSPLanding : LSPAnswers {
    // Line breaks are folded to \n so that one expected string fits both CRLF and LF editors.
    QString Text(TQvMemo* Memo) { return Memo->Lines()->GetTextWithLinefeeds().replace("\r\n", "\n"); }
    // The shipped templates leave the server's Paths empty: the project's folder is what counts.
    void NoServerPaths() {
        // This changes the entries the project already holds, so the tests call it after Start or
        // Open has set the servers up.
        for (const auto& o : F->FProjectForm->Project().FLSPServerList) o->LSPPathList.clear();
    }
    // Builds the "changes" form of an edit. A key with a colon, such as "untitled:1", is taken as
    // a finished URI; anything else is a path and is converted. The map holds a path once, so an
    // edit that names a file twice has to use documentChanges instead.
    TLSPWorkspaceEdit Changes(const std::map<QString, std::vector<TLSPAnnotatedTextEdit>>& Files) {
        TLSPWorkspaceEdit e;
        e.changes = std::make_unique<TLSPTextEditDict>();
        for (const auto& [path, edits] : Files) (*e.changes)[path.contains(':') ? path : PathToFileUri(path)] = edits;
        return e;
    }
    // Counts over the whole message log, not only the newest entries; a message that contains Part
    // twice still counts once.
    int Count(const QString& Part) {
        int n = 0;
        for (const QString& m : Messages()) n += m.contains(Part);
        return n;
    }
};

}  // namespace

// Each row mixes one file that must not change with three that could. If the files were written
// one by one without checking all of them first, some of the three would already differ when the
// blocker is reached.
TEST_F(LSPLanding, AWorkspaceEditChangesEveryFileOrNoneAndNamesTheOneThatCannotBeChanged)
{
    Start();
    NoServerPaths();
    const QString h = Proj + "/util.h", u = Proj + "/src/util.cpp";
    const QByteArray hBefore = "int add(int, int);\n", uBefore = "int add(int a, int b) { return a + b; }\n";
    PutTestFile(h, hBefore);
    PutTestFile(u, uBefore);
    const QString mBefore = Text(M);
    // A second temporary directory, so that foreign.h lies outside Proj although it is an ordinary
    // writable file.
    QTemporaryDir outside;
    const QString foreign = outside.path() + "/foreign.h";
    PutTestFile(foreign, hBefore);
    const QString locked = Proj + "/locked.h";
    // Written before its mode is set, because an ordinary user could not fill a file that is
    // already 0444.
    PutTestFile(locked, hBefore);
    // The owner's write bit is the read-only mark, also for root (who could write the file anyway).
    ::chmod(QFile::encodeName(locked).constData(), 0444);
    // x.h itself stays writable here, so the refusal has to come from the folder's mode. The
    // folder gets its write bit back at the end of the test; without it an ordinary user could not
    // empty the directory during cleanup.
    const QString lockedDir = Proj + "/ro", inLockedDir = lockedDir + "/x.h";
    PutTestFile(inLockedDir, hBefore);
    ::chmod(QFile::encodeName(lockedDir).constData(), 0555);
    // Blocker is used twice: as the key given to Changes and as the name expected in the message,
    // which is why "untitled:1" must appear there unconverted.
    struct Row {
        QString Blocker, Reason;
    };
    const QList<Row> rows = {{locked, "the file is read-only"},
                             {inLockedDir, "its folder is read-only"},
                             {foreign, "outside the project's folders"},
                             {"untitled:1", "not a file on disk"},
                             {Proj + "/missing.h", "it cannot be read"}};
    for (const Row& r : rows) {
        // The log keeps growing over the rows, so only what comes after this position belongs to
        // the current one.
        const int before = Messages().size();
        TLSPWorkspaceEdit e = Changes({{Proj + "/main.cpp", {Edit(0, 4, 0, 8, "start")}},
                                       {h, {Edit(0, 4, 0, 7, "sum")}},
                                       {u, {Edit(0, 4, 0, 7, "sum")}},
                                       {r.Blocker, {Edit(0, 4, 0, 7, "sum")}}});
        // The edits for main.cpp, util.h and util.cpp are valid by themselves; only the blocker
        // can make the call fail.
        EXPECT_FALSE(F->Helper()->LSPApplyChanges(e)) << r.Blocker.toStdString();
        EXPECT_EQ(Text(M), mBefore) << r.Blocker.toStdString();
        EXPECT_EQ(ReadBytes(h), hBefore) << r.Blocker.toStdString();
        EXPECT_EQ(ReadBytes(u), uBefore) << r.Blocker.toStdString();
        const QStringList added = Messages().mid(before);
        // Exactly one message per refused edit. It is an ASSERT because the next check reads
        // added[0], which an empty list does not have.
        ASSERT_EQ(added.size(), 1) << added.join('|').toStdString();
        EXPECT_EQ(added[0].toStdString(), ("Edit refused: " + r.Blocker + " (" + r.Reason + "). No file was changed.").toStdString());
    }
    EXPECT_EQ(ReadBytes(locked), hBefore);
    EXPECT_EQ(ReadBytes(inLockedDir), hBefore);
    // A read-only editor blocks too; the server's applyEdit hears the reason.
    M->SetReadOnly(true);
    // util.h is closed and writable, so it would change if the read-only state of the open editor
    // were noticed too late.
    TLSPWorkspaceEdit ro = Changes({{h, {Edit(0, 4, 0, 7, "sum")}}, {Proj + "/main.cpp", {Edit(0, 4, 0, 8, "start")}}});
    EXPECT_FALSE(F->Helper()->LSPApplyChanges(ro));
    EXPECT_EQ(ReadBytes(h), hBefore);
    // The stored reason is the bare "file: reason", without the "Edit refused:" wording of the
    // user's message.
    EXPECT_EQ(F->Helper()->FLSPEditFailure, Proj + "/main.cpp: the document is read-only");
    // Lifted again because the successful edit below goes into this same editor.
    M->SetReadOnly(false);

    // Nothing in the way: the closed files inside the project's folder change (with no server Paths), the open
    // one in one undo step even when the edit names it twice.
    TLSPWorkspaceEdit ok;
    // Makes one documentChanges entry. Calling it twice with the same path gives two separate
    // entries for one file, which the "changes" form cannot express.
    auto doc = [&](const QString& Path, std::vector<TLSPAnnotatedTextEdit> Edits) {
        auto d = std::make_unique<TLSPTextDocumentEdit>();
        d->textDocument.uri = PathToFileUri(Path);
        d->edits = std::move(Edits);
        return d;
    };
    ok.documentChanges.push_back(doc(Proj + "/main.cpp", {Edit(1, 2, 1, 8, "yield")}));
    ok.documentChanges.push_back(doc(h, {Edit(0, 4, 0, 7, "sum")}));
    ok.documentChanges.push_back(doc(u, {Edit(0, 4, 0, 7, "sum")}));
    ok.documentChanges.push_back(doc(Proj + "/main.cpp", {Edit(0, 4, 0, 8, "start")}));
    ASSERT_TRUE(F->Helper()->LSPApplyChanges(ok)) << Messages().join('|').toStdString();
    EXPECT_EQ(Text(M), "int start() {\n  yield 0;\n}\n");
    EXPECT_EQ(ReadBytes(h), "int sum(int, int);\n");
    EXPECT_EQ(ReadBytes(u), "int sum(int a, int b) { return a + b; }\n");
    // A single Undo must take back both "yield" and "start"; with one undo step per entry, one of
    // them would remain.
    M->Undo();
    EXPECT_EQ(Text(M), mBefore);
    ::chmod(QFile::encodeName(lockedDir).constData(), 0755);
    ::chmod(QFile::encodeName(locked).constData(), 0644);
    F->Helper()->CloseLSPServer("fake", false);
}

// The build at the end is the proof: the declaration, the definition and the calls are in three
// files, and a name left behind in one of them breaks compiling or linking.
TEST_F(LSPLanding, RenameWithClangdChangesTheClosedFilesAndTheProjectBuilds)
{
    const QString clangd = QStandardPaths::findExecutable("clangd"), gxx = QStandardPaths::findExecutable("g++");
    if (clangd.isEmpty() || gxx.isEmpty()) GTEST_SKIP() << "clangd and g++ are needed (scripts/install-deps.sh)";
    Open({{"clangd", "--log=error", "cpp;h=cpp|", clangd}});
    NoServerPaths();
    // One declaration here, one definition in util.cpp and three calls in main.cpp; the three
    // calls are the count checked after the rename.
    PutTestFile(Proj + "/util.h", "#pragma once\nint computeTotal(int a, int b);\n");
    PutTestFile(Proj + "/util.cpp", "#include \"util.h\"\nint computeTotal(int a, int b) { return a + b; }\n");
    PutTestFile(Proj + "/main.cpp", "#include \"util.h\"\nint main() {\n  int t = computeTotal(1, 2);\n"
                                    "  t += computeTotal(t, 3);\n  return computeTotal(t, -9) == 0 ? 0 : 1;\n}\n");
    // Lists util.cpp as well, so clangd learns of a source file that no editor opens. Every %1 is
    // replaced by the project folder in the one arg() call.
    PutTestFile(Proj + "/compile_commands.json",
                QStringLiteral("[{\"directory\":\"%1\",\"file\":\"%1/main.cpp\",\"command\":\"c++ -c main.cpp\"},"
                               "{\"directory\":\"%1\",\"file\":\"%1/util.cpp\",\"command\":\"c++ -c util.cpp\"}]")
                    .arg(Proj).toUtf8());
    F->Helper()->TimerLSPProjectTimer();
    ASSERT_TRUE(LspWait([&] { return Messages().contains("clangd is running!"); }, 30000)) << Messages().join('|').toStdString();
    Client = F->Helper()->LSPGetServer("clangd");
    M = OpenDoc(Proj + "/main.cpp");
    ASSERT_TRUE(M);
    // The project is indexed once a workspace search finds the definition in the closed util.cpp.
    bool indexed = false;
    // indexed stays true once set, so a later answer without the definition cannot reset it.
    F->Helper()->OnLSPWorkspaceSymbolsAnswer = [&](QvLsp::TLSPClient*, std::vector<TLSPSymbolInformation>& V) {
        for (const auto& s : V) indexed = indexed || FileUriToPath(s.location.uri).endsWith("/util.cpp");
    };
    // An answer given before the index is ready may lack the symbol, and waiting longer would not
    // change it. So each turn of the outer wait sends a new request and gives it up to a second.
    ASSERT_TRUE(LspWait([&] {
        F->Helper()->LSPSendWorkspaceSymbolsRequest("computeTotal", Proj + "/main.cpp");
        return LspWait([&] { return indexed; }, 1000);
    }, 60000));
    // Ends on either outcome: an applied rename changes the text, a refused one adds a message.
    // False therefore means that neither came in time, and the caller has to check which of the
    // two it got.
    auto rename = [&](const QString& Name) {
        F->Helper()->FLSPMenuMemo = M;
        F->Helper()->FLSPMenuPos = QPoint(12, 2);
        const int before = Messages().size();
        const QString was = Text(M);
        F->Helper()->LSPSendRenameRequest(M, Name);
        return LspWait([&] { return Text(M) != was || Messages().size() > before; }, 20000);
    };
    // util.cpp read-only: nothing changes, and the message names it.
    ::chmod(QFile::encodeName(Proj + "/util.cpp").constData(), 0444);
    const QString mainBefore = Text(M);
    // True here because of the refusal message; the next check shows that the text did not move.
    ASSERT_TRUE(rename("sumAll"));
    EXPECT_EQ(Text(M), mainBefore);
    // util.h is writable and still must keep the old name.
    EXPECT_FALSE(ReadBytes(Proj + "/util.h").contains("sumAll"));
    EXPECT_EQ(Count("Edit refused: " + Proj + "/util.cpp (the file is read-only). No file was changed."), 1)
        << Messages().join('|').toStdString();
    ::chmod(QFile::encodeName(Proj + "/util.cpp").constData(), 0644);

    // The same new name can be asked for again, since the refused attempt left no trace of it.
    ASSERT_TRUE(rename("sumAll"));
    EXPECT_EQ(Text(M).count("sumAll"), 3) << Text(M).toStdString();
    EXPECT_TRUE(ReadBytes(Proj + "/util.h").contains("int sumAll(int a, int b);"));
    EXPECT_TRUE(ReadBytes(Proj + "/util.cpp").contains("int sumAll(int a, int b) {"));
    // The open main.cpp was changed in its editor only, while the closed files were changed on
    // disk. g++ reads the disk, so without this save it would compile the old calls.
    ASSERT_TRUE(F->DocumentCommands()->SaveFile(M));
    QProcess gcc;
    gcc.setWorkingDirectory(Proj);
    // Puts the compiler's error output into readAll, so a failed build explains itself in the
    // test's message.
    gcc.setProcessChannelMode(QProcess::MergedChannels);
    gcc.start(gxx, {"main.cpp", "util.cpp", "-o", "app"});
    ASSERT_TRUE(gcc.waitForFinished(60000));
    EXPECT_EQ(gcc.exitCode(), 0) << gcc.readAll().toStdString();
    F->Helper()->CloseLSPServer("clangd", false);
}

// Runs the same race for three kinds of request. The older answer arrives last, so code that
// simply shows whatever comes in would end with the wrong one.
TEST_F(LSPLanding, AnAnswerThatANewerRequestReplacedIsDropped)
{
    // The server keeps both answers back and writes the newer one first: the older one comes last.
    auto item = [](const char* Label) { return QByteArray("{\"label\":\"") + Label + "\"}"; };
    auto symbol = [&](const char* Name) {
        return "[{\"name\":\"" + QByteArray(Name) + "\",\"kind\":12,\"location\":{\"uri\":\"" +
               PathToFileUri(Proj + "/main.cpp").toUtf8() +
               "\",\"range\":{\"start\":{\"line\":0,\"character\":0},\"end\":{\"line\":0,\"character\":1}}}}]";
    };
    struct Row {
        const char* Method;
        QByteArray Older, Newer;
    };
    // symbol() puts Proj into its URI while the rows are being built, which is before the first
    // Start.
    Proj = Dir.path() + "/proj";
    // "arc4random" fits the first query "ar" but not the second, "area", so seeing it at the end
    // can only mean that the older answer was shown.
    const QList<Row> rows = {{"workspace/symbol", symbol("arc4random"), symbol("area")},
                             {"textDocument/completion", "[" + item("older") + "]", "[" + item("newer") + "]"},
                             {"textDocument/hover", "{\"contents\":\"older\"}", "{\"contents\":\"newer\"}"}};
    for (const Row& r : rows) {
        const QByteArray m = r.Method;
        if (!Record.isEmpty()) QFile::remove(Record);  // the record of the run before
        Start("reply initialize {\"capabilities\":{\"textDocumentSync\":2,\"hoverProvider\":true,\"completionProvider\":{},"
              "\"workspaceSymbolProvider\":true}}\n"
              "gather " + m + " 2\ngather-reversed\nreply-nth " + m + " 1 " + r.Older + "\nreply-nth " + m + " 2 " + r.Newer + "\n");
        F->activateWindow();
        M->setFocus();
        // Counts answers that reached the client, dropped or not; shown holds what the user would
        // see.
        int answers = 0;
        QStringList shown;
        if (m == "workspace/symbol") {
            // The existing handler is copied and still called, so the application's own code
            // decides whether to drop the answer. The wrapper only counts.
            auto handler = Client->OnWorkspaceSymbol;
            Client->OnWorkspaceSymbol = [&, handler](QvLsp::TLSPClient* C, int Id, std::vector<TLSPSymbolInformation>& V) {
                ++answers;
                handler(C, Id, V);
            };
            // Refilled on each call: if the older answer got through, it would replace "area" with
            // "arc4random".
            F->Helper()->OnLSPWorkspaceSymbolsAnswer = [&](QvLsp::TLSPClient*, std::vector<TLSPSymbolInformation>& V) {
                shown.clear();
                for (const auto& s : V) shown << s.name;
            };
            F->Helper()->LSPSendWorkspaceSymbolsRequest("ar", Proj + "/main.cpp");
            F->Helper()->LSPSendWorkspaceSymbolsRequest("area", Proj + "/main.cpp");
        } else if (m == "textDocument/completion") {
            auto handler = Client->OnCompletion;
            Client->OnCompletion = [&, handler](QvLsp::TLSPClient* C, int Id, TLSPCompletionList& V) {
                ++answers;
                handler(C, Id, V);
                shown.clear();
                // Read from the editor's list after the handler has run, so after a dropped answer
                // it still gives the newer entries.
                for (int i = 0; i < M->AutoCompleteList().Count(); ++i) shown << M->AutoCompleteList().Caption(i);
            };
            // Both requests go out before the event loop can deliver an answer, so the first is
            // still pending when the second replaces it.
            ASSERT_TRUE(F->Helper()->LSPSendCompletionRequest(M));
            ASSERT_TRUE(F->Helper()->LSPSendCompletionRequest(M));
        } else {
            auto handler = Client->OnHover;
            Client->OnHover = [&, handler](QvLsp::TLSPClient* C, int Id, TLSPHoverResult& V) {
                ++answers;
                handler(C, Id, V);
                if (Hint() && Hint()->isVisible()) shown = QStringList{Plain(Hint()->Html())};
            };
            ASSERT_TRUE(F->Helper()->LSPSendHoverRequest(M));
            ASSERT_TRUE(F->Helper()->LSPSendHoverRequest(M));
        }
        // Waiting for the first answer alone would prove nothing, as the stale one is the second
        // to arrive.
        ASSERT_TRUE(LspWait([&] { return answers == 2; }, 10000)) << r.Method;
        EXPECT_TRUE(shown.join('|').contains(m == "workspace/symbol" ? "area" : "newer")) << r.Method << ": " << shown.join('|').toStdString();
        EXPECT_FALSE(shown.join('|').contains(m == "workspace/symbol" ? "arc4random" : "older")) << r.Method;
        F->Helper()->CloseLSPServer("fake", false);
        // The handlers refer to this round's answers and shown, so the server is stopped and F
        // released inside the loop body, while both still exist.
        LspWait([&] { return !Client->IsRunning(); }, 5000);
        F.reset();
        // A failed ASSERT inside a called helper returns only from that helper; this ends the loop
        // as well.
        if (HasFatalFailure()) return;
    }
}

TEST_F(LSPLanding, AJumpIntoAClosedFileWinsOverItsRememberedPlace)
{
    // With a definition the remembered state comes with the first fold pass, after the file has opened.
    ShipHtmlAndCss();
    Start();
    QString text = "<html>\n<body>\n";
    for (int i = 0; i < 40; ++i) text += QStringLiteral("<div>\n  <p>value %1</p>\n</div>\n").arg(i);
    text += "</body>\n</html>\n";
    const QString path = Proj + "/values.html";
    PutTestFile(path, text.toUtf8());
    // The file's remembered state: the caret and a selection far down, kept when it closes.
    TQvDocumentMemo* v = OpenDoc(path);
    ASSERT_TRUE(v);
    v->SetSelection2(0, 90, 8, 91, true, true);
    // Filled in by FindDocMemo; ClosePage needs the tab found through them as well as the editor.
    int page = -1, group = -1;
    ASSERT_EQ(F->Documents()->FindDocMemo(path, page, group, true, false), v);
    ASSERT_TRUE(F->DocumentCommands()->ClosePage(nullptr, F->Documents()->GetPageControlFromIndex(group)->widget(page), v));
    // If the file were still open, the jump would only move the caret and no remembered state
    // would be restored.
    ASSERT_FALSE(F->Documents()->GetMemoControl(path));
    F->Helper()->LSPJumpTo(path, {5, 4});
    // The earlier pointer belonged to the closed editor, so the new one has to be looked up.
    v = F->Documents()->GetMemoControl(path);
    ASSERT_TRUE(v);
    // The remembered place would come with the first fold pass.
    LspWait([&] { return v->CurY() != 5 || v->CanCopy(); }, 3000);
    EXPECT_EQ(v->CurY(), 5);
    EXPECT_EQ(v->CurX(), 4);
    // Nothing to copy means no selection, so the remembered one did not come back either.
    EXPECT_FALSE(v->CanCopy());
    F->Helper()->CloseLSPServer("fake", false);
}

TEST_F(LSPLanding, AClosedFilesOutlineOpensItToTheServerForTheRequest)
{
    Start("reply initialize {\"capabilities\":{\"textDocumentSync\":2,\"documentSymbolProvider\":true}}\n"
          "reply textDocument/documentSymbol []\n");
    const QString util = Proj + "/util.cpp";
    PutTestFile(util, "int add(int a, int b) { return a + b; }\n");
    // The panel asks for the outline of the closed project file.
    F->Helper()->CreateDocumentSymbolForm();
    TDocumentSymbolsForm* panel = F->DocumentSymbolsForm();
    ASSERT_TRUE(panel);
    panel->AddFiles({Proj + "/main.cpp", util});
    panel->ActivePage(util);
    // Lists, in order of arrival, the methods that named util.cpp; traffic for main.cpp, which is
    // open too, is left out.
    auto methods = [&] {
        QStringList l;
        for (const QJsonObject& o : Received()) {
            const QString uri = o.value("params").toObject().value("textDocument").toObject().value("uri").toString();
            if (uri == PathToFileUri(util)) l << o.value("method").toString();
        }
        return l;
    };
    ASSERT_TRUE(LspWait([&] { return methods().size() == 3; }, 5000)) << methods().join('|').toStdString();
    // The order matters: the server must have the text before it is asked, and must be told to let
    // go of it afterwards.
    EXPECT_EQ(methods(), QStringList({"textDocument/didOpen", "textDocument/documentSymbol", "textDocument/didClose"}));
    // Start has already opened main.cpp, so the last didOpen is the one for util.cpp. Its text
    // must be the content on disk, as no editor holds the file.
    const QJsonObject open = Received("textDocument/didOpen").last().value("params").toObject().value("textDocument").toObject();
    EXPECT_EQ(open.value("text").toString(), "int add(int a, int b) { return a + b; }\n");
    EXPECT_EQ(open.value("languageId").toString(), "cpp");
    // Opened by the user afterwards: one open of its own, and the empty outline is asked again (opening nothing
    // more: the editor holds the file).
    ASSERT_TRUE(OpenDoc(util));
    // Three earlier messages plus two new ones; a didClose for the file that is now open would
    // make it six.
    ASSERT_TRUE(LspWait([&] { return methods().size() == 5; }, 5000)) << methods().join('|').toStdString();
    EXPECT_EQ(methods().mid(3), QStringList({"textDocument/didOpen", "textDocument/documentSymbol"}));
    F->Helper()->CloseLSPServer("fake", false);
}

TEST_F(LSPLanding, DiagnosticsFollowTheEditsUntilTheServerPublishesAgain)
{
    Start();
    M->SelectAll(true);
    M->SetSelectionText("int a;\r\nint b;\r\nint c;\r\nint d = x;\r\nint e;\r\n");
    std::vector<TLSPDiagnostic> d(1);
    d[0].range = {{3, 8}, {3, 9}};
    d[0].severity = 1;
    d[0].message = "use of undeclared identifier 'x'";
    // Calls the client's handler directly, as if the server had published, so the test controls
    // exactly when a list arrives.
    Client->OnPublishDiagnostics(Client, PathToFileUri(Proj + "/main.cpp"), 0, d);
    ASSERT_EQ(M->LSPDiagnostics().size(), 1u);
    // Reads the marker from the editor anew on each call, so it shows the moved position and not
    // the one that was published.
    auto range = [&] {
        const TLSPRange& r = M->LSPDiagnostics()[0]->Range;
        return QStringLiteral("%1:%2-%3:%4").arg(r.start.line).arg(r.start.character).arg(r.end.line).arg(r.end.character);
    };
    // Two lines above it go: the marker moves up with its line at once.
    M->SetSelection2(0, 0, 0, 2, false, false);
    M->SetSelectionText(QString());
    EXPECT_EQ(range(), "1:8-1:9");
    // A line typed in above it moves it down; typing in its own line keeps it there.
    M->SetCursor(0, 0, true);
    QTest::keyClicks(M, "int z;");
    QTest::keyClick(M, Qt::Key_Return);
    EXPECT_EQ(range(), "2:8-2:9");
    M->SetCursor(0, 2, true);
    // The caret is in the marker's own line now. Only the line is checked, not where the columns
    // end up.
    QTest::keyClicks(M, "  ");
    EXPECT_EQ(M->LSPDiagnostics()[0]->Range.start.line, 2u);
    // The server's next list replaces the moved one.
    d[0].range = {{0, 0}, {0, 1}};
    Client->OnPublishDiagnostics(Client, PathToFileUri(Proj + "/main.cpp"), 0, d);
    // The new position is taken as published; the shifts made by the earlier edits must not be
    // added to it.
    EXPECT_EQ(range(), "0:0-0:1");
    F->Helper()->CloseLSPServer("fake", false);
}
