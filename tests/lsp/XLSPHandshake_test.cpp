// The handshake: initialize parameters and their builders (a golden request), the capability reader, the support
// table, registrations, file URIs and response texts; the real clangd and pylsp answer the golden request.
#include "lsp/XLSPFunctions.h"

#include "tests/support/TestFiles.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// The initialize handler's calls, in its order, with the folders, options and ids of the golden request.
std::unique_ptr<TLSPInitializeParams> HsGoldenParams() {
    auto p = std::make_unique<TLSPInitializeParams>();
    p->processId = 4242;
    p->clientInfo = {QStringLiteral("qv_quillon"), QStringLiteral("1.0")};
    p->initializationOptions = QStringLiteral("{\"a\":1}");
    p->AddRoot(QStringLiteral("/home/u/p"));
    p->AddWorkspaceFolders(QStringList{QStringLiteral("/home/u/p"), QStringLiteral("/home/u/q")});
    p->processId = 4242;
    // The reference stays valid through all the Add calls because they fill the object that
    // capabilities already points to. Fresh parameters must therefore come with a capabilities
    // object of their own.
    TLSPClientCapabilities& c = *p->capabilities;
    c.AddSynchronizationSupport(true, true, false, false);
    c.AddDeclarationSupport(true);
    c.AddImplementationSupport(true);
    c.AddDefinitionSupport(true);
    c.AddTypeDefinitionSupport(true);
    c.AddReferencesSupport(false);
    c.AddDocumentSymbolSupport(true, false, false, {}, nullptr);
    c.AddDocumentLinkSupport(false, true);
    c.AddFormattingSupport(false);
    c.AddRangeFormattingSupport(false);
    c.AddPublishDiagnosticsSupport(true, false, false, false, nullptr);
    c.AddCompletionSupport(false, true, false, true, true, false, false, false, false, {}, {}, {}, nullptr);
    c.AddHoverSupport(false, true, true);
    c.AddSignatureHelpSupport(false, true, true, false, false);
    c.AddCodeActionSupport(false, true, false, true, true,
                           {QStringLiteral("quickfix"), QStringLiteral("refactor"), QStringLiteral("refactor.extract"),
                            QStringLiteral("refactor.inline"), QStringLiteral("refactor.rewrite"),
                            QStringLiteral("source"), QStringLiteral("source.organizeImports")},
                           {QStringLiteral("edit")});
    // The last 0 is the default prepare behavior, and with 0 the member is left out of the text.
    // BuilderRules checks both 0 and 1.
    c.AddRenameSupport(false, false, false, 0);
    c.AddWorkspaceCapabilities(true, true, false);
    // The empty last list does not mean no operations: BuilderRules shows that the builder fills
    // it with create, rename and delete.
    c.AddWorkspaceEdit(true, false, QStringLiteral("transactional"), false, false, {});
    c.AddWorkspaceSymbol(false, {}, {});
    c.AddWindowShowMessage(false);
    return p;
}

// Trimming drops a line break at the end of the golden file, so an editor that adds one does not
// break the exact text comparison. HsAskServer puts the same text into its request, so the servers
// are asked with exactly what the builder is compared to.
QString HsGoldenText() {
    const QByteArray g = ReadTestFile(QvTestSourceDir() + QStringLiteral("/tests/lsp/golden/initialize.json"));
    return QString::fromUtf8(g).trimmed();
}

// Content-Length counts UTF-8 bytes, not QString characters: an "ä" in the body is one character
// but two bytes. The result is a QString again, so the caller must send it as UTF-8 or the length
// no longer fits. Only the header goes through arg(); the body is appended afterwards, so a "%20"
// in it cannot be taken for a placeholder.
QString HsFrame(const QString& Body) {
    const QByteArray b = Body.toUtf8();
    return QStringLiteral("Content-Length: %1\r\n\r\n").arg(b.size()) + Body;
}

// The initialize answer of a real server: the golden request on its standard input, the first framed message out.
QString HsAskServer(const QString& Program, const QStringList& Args, QString* Why) {
    // An empty return value means failure, and Why then says which step failed. Looking the
    // program up first tells a server that is not installed from one that is there but does not
    // start.
    if (QStandardPaths::findExecutable(Program).isEmpty()) {
        *Why = Program + QStringLiteral(" is not installed (scripts/install-deps.sh installs it)");
        return QString();
    }
    QProcess p;
    p.start(Program, Args);
    if (!p.waitForStarted(10000)) {
        *Why = Program + QStringLiteral(" did not start");
        return QString();
    }
    const QString request =
        QStringLiteral("{\"jsonrpc\":\"2.0\",\"id\":256,\"method\":\"initialize\",\"params\":%1}").arg(HsGoldenText());
    p.write(HsFrame(request).toUtf8());
    QByteArray out;
    QString body;
    // Waits at most 200 times 100 ms, about 20 seconds, and stops as soon as body is filled. A
    // message may arrive in pieces, so out collects everything read so far and the header is
    // parsed anew in each round.
    for (int i = 0; i < 200 && body.isEmpty(); ++i) {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
        const qsizetype head = out.indexOf("\r\n\r\n");
        if (head < 0) continue;
        // 15 is the length of "Content-Length:". For "Content-Length: 42" at offset 0 the line
        // ends at 18, so mid(15, 3) gives " 42", which is trimmed and read as 42. Searching for
        // the name and for the end of its own line lets other header lines stand before or after
        // it.
        const qsizetype at = out.indexOf("Content-Length:");
        const qsizetype eol = out.indexOf("\r\n", at);
        const int len = out.mid(at + 15, eol - at - 15).trimmed().toInt();
        // The 4 skips the blank line's "\r\n\r\n". The body is taken only when all of its len
        // bytes are there, and it is cut out as bytes before decoding, so a character of several
        // bytes is not split. Bytes after the first message are ignored.
        if (out.size() >= head + 4 + len) body = QString::fromUtf8(out.mid(head + 4, len));
    }
    // The protocol wants shutdown before exit. The first is a request and has an id; the second is
    // a notification and has none. Both are sent even when no answer came, so that the server gets
    // the chance to end by itself.
    p.write(HsFrame(QStringLiteral("{\"jsonrpc\":\"2.0\",\"id\":514,\"method\":\"shutdown\"}")).toUtf8());
    p.write(HsFrame(QStringLiteral("{\"jsonrpc\":\"2.0\",\"method\":\"exit\"}")).toUtf8());
    // Closing the channel gives the server an end of file on its standard input once the pending
    // bytes are written, so a server that still reads there does not wait for more.
    p.closeWriteChannel();
    // The comma keeps both calls under the if: a server still running after 5 seconds is killed,
    // and the second wait lets the process object see the end before it is destroyed.
    if (!p.waitForFinished(5000)) p.kill(), p.waitForFinished(2000);
    // Read after the process has ended, so that what the server wrote while stopping is included;
    // the text is cut to the first 400 bytes.
    if (body.isEmpty()) *Why = Program + QStringLiteral(" gave no answer: ") + QString::fromUtf8(p.readAllStandardError().left(400));
    return body;
}

}  // namespace

// ---- initialize parameters ----

TEST(LspHandshake, GoldenInitializeRequest) {
    auto p = HsGoldenParams();
    const QString actual = ParamsToJson(lspInitialize, p.get());
    // The actual text is written out only on a mismatch, so it can be compared with the golden
    // file as a whole. The comparison is by text, not by JSON value: the order of members and the
    // spacing count too.
    if (actual != HsGoldenText()) PutTestFile(QvTestBuildDir() + QStringLiteral("/lsp-golden-actual.json"), actual.toUtf8());
    EXPECT_EQ(actual.toStdString(), HsGoldenText().toStdString()) << "written to build/lsp-golden-actual.json";
    // The same through the root class.
    EXPECT_EQ(InitializeParamsToJson(*p), HsGoldenText());
    // Checks the golden file itself: two equal texts could both be broken JSON.
    EXPECT_TRUE(QJsonDocument::fromJson(HsGoldenText().toUtf8()).isObject());
}

TEST(LspHandshake, FreshParamsAndFolders) {
    TLSPInitializeParams p;
    // With true, members without a value are left out; with false they are written, as the null
    // workspaceFolders on the next line shows. The trace value "off" appears in both forms.
    EXPECT_EQ(p.AsJSON(true), "{\"clientInfo\":{},\"capabilities\":{},\"trace\":\"off\"}");
    EXPECT_TRUE(p.AsJSON(false).endsWith(QLatin1StringView("\"trace\":\"off\",\"workspaceFolders\":null}")));
    // The empty path in the middle is skipped, so three entries give two folders. Each name is the
    // last part of its path: "/a/x" becomes "x".
    p.AddWorkspaceFolders(std::vector<QString>{QStringLiteral("/a/x"), QString(), QStringLiteral("/b/y")});
    ASSERT_EQ(p.workspaceFolders.size(), 2u);
    EXPECT_EQ(p.workspaceFolders[0].name, "x");
    EXPECT_EQ(p.workspaceFolders[1].name, "y");
    EXPECT_EQ(p.workspaceFolders[1].uri, "file:///b/y");
    // A second call replaces the list instead of adding to it, so the size goes from 2 to 1. The
    // name is what follows the last slash, which is nothing for "/a/x/".
    p.AddWorkspaceFolders(std::vector<QString>{QStringLiteral("/a/x/")});
    ASSERT_EQ(p.workspaceFolders.size(), 1u);
    EXPECT_EQ(p.workspaceFolders[0].name, "");
}

TEST(LspHandshake, BuilderRules) {
    TLSPClientCapabilities c;
    // The default behavior is written only when it is not 0, so the same call with 1 makes the
    // member appear.
    c.AddRenameSupport(false, true, false, 0);
    EXPECT_FALSE(c.AsJSON(true).contains(QLatin1StringView("prepareSupportDefaultBehavior")));
    c.AddRenameSupport(false, true, false, 1);
    EXPECT_TRUE(c.AsJSON(true).contains(QLatin1StringView("\"prepareSupportDefaultBehavior\":1")));
    c.AddWorkspaceEdit(true, false, QStringLiteral("abort"), false, false, {});
    EXPECT_EQ(c.workspace->workspaceEdit->resourceOperations,
              (std::vector<QString>{QStringLiteral("create"), QStringLiteral("rename"), QStringLiteral("delete")}));
    // A list that is given is taken as it is; the three default operations are used only for an
    // empty one. The annotation support object is read through its pointer here, so it must exist
    // after this call.
    c.AddWorkspaceEdit(true, false, QStringLiteral("abort"), true, true, {QStringLiteral("create")});
    EXPECT_EQ(c.workspace->workspaceEdit->resourceOperations.size(), 1u);
    EXPECT_TRUE(c.workspace->workspaceEdit->changeAnnotationSupport->groupsOnLabel);
    // A second call replaces (and frees) the first object.
    c.AddHoverSupport(false, false, true);
    EXPECT_EQ(c.textDocument->hover->contentFormat, (std::vector<TLSPMarkupKind>{TLSPMarkupKind::markdown}));
    c.AddHoverSupport(true, true, false);
    EXPECT_EQ(c.textDocument->hover->contentFormat, (std::vector<TLSPMarkupKind>{TLSPMarkupKind::plaintext}));
    EXPECT_TRUE(c.textDocument->hover->dynamicRegistration);
    // The formats do not follow the rule for hover: there the leading flags false, false, true
    // gave markdown alone, here they give both kinds, plaintext first.
    c.AddSignatureHelpSupport(false, false, true, false, true);
    EXPECT_EQ(c.textDocument->signatureHelp->signatureInformation->documentationFormat,
              (std::vector<TLSPMarkupKind>{TLSPMarkupKind::plaintext, TLSPMarkupKind::markdown}));
    EXPECT_TRUE(c.textDocument->signatureHelp->signatureInformation->parameterInformation);
    // Both kind lists are empty here, yet the item kinds come out with 25 entries, so an empty
    // list stands for the full default set. The two insert text modes are taken as given. The
    // documentation formats are strings here, not enum values as for hover and signature help.
    c.AddCompletionSupport(false, false, false, false, true, false, false, false, true, {}, {}, {1, 2}, nullptr);
    EXPECT_EQ(c.textDocument->completion->completionItem->documentationFormat,
              (std::vector<QString>{QStringLiteral("markdown")}));
    EXPECT_EQ(c.textDocument->completion->completionItemKind->valueSet.size(), 25u);
    EXPECT_EQ(c.textDocument->completion->completionItem->insertTextModeSupport->valueSet.size(), 2u);
    // The empty symbol kind list is filled with a default set whose last entry is 26.
    c.AddWorkspaceSymbol(false, {}, {2});
    EXPECT_EQ(c.workspace->symbol->symbolKind->valueSet.back(), 26);
    c.AddSemanticTokensSupport(false, false, false, true, TLSPSemanticTokenType::semtokenDelta,
                               {QStringLiteral("type")}, {}, {QStringLiteral("relative")});
    TLSPInitializeParams p;
    // The second call below replaces the first, so its "requests" no longer has "range". The texts
    // are matched as written, including the blank after "delta\":", so a change of spacing in the
    // writer fails here.
    p.capabilities->AddSemanticTokensSupport(false, false, false, true, TLSPSemanticTokenType::semtokenDelta, {}, {}, {});
    EXPECT_TRUE(InitializeParamsToJson(p).contains(QLatin1StringView("\"requests\":{\"range\":true,\"full\":{\"delta\": true}}")));
    p.capabilities->AddSemanticTokensSupport(false, false, false, false, TLSPSemanticTokenType::semtokenFull, {}, {}, {});
    EXPECT_TRUE(InitializeParamsToJson(p).contains(QLatin1StringView("\"requests\":{\"full\":true}")));
}

// ---- server capabilities ----

TEST(LspHandshake, CapabilityReader) {
    // Wraps a bare capabilities text into a whole initialize result, so the cases below show only
    // the part they test. The pointer is moved out because the result object is destroyed when the
    // lambda returns. EXPECT is used since ASSERT needs a function that returns void.
    auto caps = [](const char* Json) {
        auto r = JsonToInitializeResult(QString::fromUtf8("{\"capabilities\":%1}").arg(QString::fromUtf8(Json)));
        EXPECT_TRUE(r->capabilities);
        return std::move(r->capabilities);
    };
    // A provider may be a boolean or an object of options. False leaves the pointer empty, just as
    // if the member were absent; true creates the options with their default values.
    EXPECT_FALSE(caps("{\"hoverProvider\":false}")->hoverProvider);
    EXPECT_TRUE(caps("{\"hoverProvider\":true}")->hoverProvider);
    EXPECT_FALSE(caps("{\"hoverProvider\":true}")->hoverProvider->workDoneProgress);
    EXPECT_TRUE(caps("{\"hoverProvider\":{\"workDoneProgress\":true}}")->hoverProvider->workDoneProgress);
    // The sync member may be a bare number. A number other than 0, here 2, also turns on
    // openClose, while 0 turns it off. In the object form below each member stands for itself, and
    // a missing change reads as 0.
    auto s2 = caps("{\"textDocumentSync\":2}");
    EXPECT_EQ(s2->textDocumentSync->change, 2);
    EXPECT_TRUE(s2->textDocumentSync->openClose);
    EXPECT_FALSE(caps("{\"textDocumentSync\":0}")->textDocumentSync->openClose);
    auto oc = caps("{\"textDocumentSync\":{\"openClose\":true}}");
    EXPECT_EQ(oc->textDocumentSync->change, 0);
    EXPECT_TRUE(oc->textDocumentSync->openClose);
    struct SaveCase {
        const char* save;
        bool value, includeText;
    };
    // For an object it is the presence of includeText that turns save on, whatever its value:
    // {"includeText":false} gives value true, while {} gives value false.
    for (const SaveCase& c : {SaveCase{"true", true, false}, SaveCase{"{\"includeText\":false}", true, false},
                              SaveCase{"{\"includeText\":true}", true, true}, SaveCase{"{}", false, false}}) {
        // The byte array behind constData() lives until the end of this full expression, which is
        // long enough because caps copies the text into a QString.
        auto s = caps(QStringLiteral("{\"textDocumentSync\":{\"save\":%1}}").arg(QLatin1StringView(c.save)).toUtf8().constData());
        EXPECT_EQ(s->textDocumentSync->save.value, c.value) << c.save;
        EXPECT_EQ(s->textDocumentSync->save.includeText, c.includeText) << c.save;
    }
    struct SemCase {
        const char* provider;
        TLSPSemanticTokenType type;
    };
    // An object for "full" without "delta" counts as full. A provider that does not mention
    // "full", or is just true, still exists but has the type semtokenFullFalse.
    for (const SemCase& c : {SemCase{"{\"full\":{\"delta\":true}}", TLSPSemanticTokenType::semtokenDelta},
                             SemCase{"{\"full\":true}", TLSPSemanticTokenType::semtokenFull},
                             SemCase{"{\"full\":{}}", TLSPSemanticTokenType::semtokenFull},
                             SemCase{"{\"range\":true}", TLSPSemanticTokenType::semtokenFullFalse},
                             SemCase{"true", TLSPSemanticTokenType::semtokenFullFalse}}) {
        auto s = caps(QStringLiteral("{\"semanticTokensProvider\":%1}").arg(QLatin1StringView(c.provider)).toUtf8().constData());
        ASSERT_TRUE(s->semanticTokensProvider) << c.provider;
        EXPECT_EQ(s->semanticTokensProvider->semanticTokensType, c.type) << c.provider;
    }
    EXPECT_EQ(caps("{\"colorProvider\":{\"id\":\"c1\"}}")->colorProvider->id, "c1");
    // changeNotifications holds either a boolean or a registration id, so the reader must keep
    // which of the two came. The support table relies on this for lspDidChangeWorkspaceFolders.
    EXPECT_TRUE(caps("{\"workspace\":{\"workspaceFolders\":{\"changeNotifications\":true}}}")
                    ->workspace->workspaceFolders.changeNotifications.AsBoolean());
    EXPECT_EQ(caps("{\"workspace\":{\"workspaceFolders\":{\"changeNotifications\":\"id-1\"}}}")
                  ->workspace->workspaceFolders.changeNotifications.AsString(),
              "id-1");
    // One member of an unexpected type reads as absent; the others are kept.
    auto odd = caps("{\"hoverProvider\":true,\"completionProvider\":\"yes\",\"renameProvider\":{\"prepareProvider\":7},"
                    "\"textDocumentSync\":{\"change\":\"full\"},\"definitionProvider\":true,\"experimental\":{\"x\":[\"\xc3\xa4\"]}}");
    EXPECT_TRUE(odd->hoverProvider && odd->definitionProvider);
    EXPECT_FALSE(odd->completionProvider);
    // The wrong type sits one level down, in prepareProvider, but the whole rename provider is
    // dropped, not just that member. The same holds for textDocumentSync with its textual change.
    EXPECT_FALSE(odd->renameProvider);
    EXPECT_FALSE(odd->textDocumentSync);
    EXPECT_EQ(odd->experimental, "{\"x\":[\"\\u00e4\"]}");
    // A root that is not an object leaves capabilities null, while an object without the member
    // gives an empty capabilities object. Callers must therefore be ready for a null pointer.
    EXPECT_FALSE(JsonToInitializeResult(u"[1]")->capabilities);
    auto bare = JsonToInitializeResult(u"{\"serverInfo\":{\"name\":\"s\",\"version\":\"2\"}}");
    ASSERT_TRUE(bare->capabilities);
    EXPECT_EQ(bare->serverInfo.name, "s");
    EXPECT_EQ(bare->capabilities->AsJSON(true), "{}");
}

TEST(LspHandshake, Registrations) {
    auto regs = JsonToRegistrations(
        u"{\"registrations\":[{\"method\":\"textDocument/didChange\",\"registerOptions\":{\"syncKind\":1}},"
        u"{\"id\":\"r2\",\"method\":\"textDocument/typeDefinition\",\"registerOptions\":{\"documentSelector\":[]}},"
        u"{\"id\":\"r3\",\"method\":\"workspace/didChangeWatchedFiles\",\"registerOptions\":{\"watchers\":"
        u"[{\"globPattern\":\"**/*.c\",\"kind\":7}]}},{\"id\":\"r4\",\"method\":\"textDocument/didChange\","
        u"\"registerOptions\":{\"syncKind\":\"x\"}},5]}");
    // Five entries give three registrations: the first has no id and the last is a number, so both
    // are dropped. The order of the others is kept, which makes r2, r3 and r4 the indexes 0, 1 and
    // 2.
    ASSERT_EQ(regs.size(), 3u);
    EXPECT_EQ(regs[0].id, "r2");
    EXPECT_EQ(regs[0].registerOptions, "{\"documentSelector\":[]}");
    EXPECT_EQ(regs[0].RegistrationOptions, nullptr);  // no options class for type definitions
    // The options are held through a base class pointer; the method name decides which class is
    // created, and the cast checks that choice.
    auto* w = dynamic_cast<TLSPDidChangeWatchedFilesRegistrationOptions*>(regs[1].RegistrationOptions.get());
    ASSERT_NE(w, nullptr);
    // The pattern is kept as JSON text, so the quotes belong to the value.
    EXPECT_EQ(w->watchers.at(0).globPattern, "\"**/*.c\"");
    EXPECT_EQ(regs[2].RegistrationOptions, nullptr);  // options that do not fit: kept without them
    // Copying a registration clones its options: the copy has its own object at another address,
    // but of the same derived class. A copy that kept only the base part would fail the cast
    // below.
    TLSPRegistration copy = regs[1];
    EXPECT_NE(copy.RegistrationOptions.get(), regs[1].RegistrationOptions.get());
    EXPECT_NE(dynamic_cast<TLSPDidChangeWatchedFilesRegistrationOptions*>(copy.RegistrationOptions.get()), nullptr);
    EXPECT_TRUE(JsonToRegistrations(u"{\"registration\":[]}").empty());
    // "unregisterations" is the spelling the protocol itself uses. The regular spelling is not
    // accepted and gives an empty list, as the last check shows.
    auto un = JsonToUnregistrations(u"{\"unregisterations\":[{\"id\":\"r2\",\"method\":\"m\"}]}");
    ASSERT_EQ(un.size(), 1u);
    EXPECT_EQ(un[0].method, "m");
    EXPECT_TRUE(JsonToUnregistrations(u"{\"unregistrations\":[{\"id\":\"r2\",\"method\":\"m\"}]}").empty());
}

// The support table, row by row: the kind, the capabilities that make it supported (none: never).
TEST(LspHandshake, SupportTable) {
    struct Row {
        TLSPKind kind;
        const char* caps;  // null: no capabilities make it supported
    };
    const Row rows[] = {
        {lspDidChangeWorkspaceFolders, "{\"workspace\":{\"workspaceFolders\":{\"changeNotifications\":\"id-1\"}}}"},
        {lspWorkspaceSymbol, "{\"workspaceSymbolProvider\":true}"},
        {lspWorkspaceExecuteCommand, "{\"executeCommandProvider\":{\"commands\":[]}}"},
        {lspWorkspaceWillCreateFiles, "{\"workspace\":{\"fileOperations\":{\"willCreate\":{\"filters\":[]}}}}"},
        {lspWorkspaceWillRenameFiles, "{\"workspace\":{\"fileOperations\":{\"willRename\":{\"filters\":[]}}}}"},
        {lspWorkspaceWillDeleteFiles, "{\"workspace\":{\"fileOperations\":{\"willDelete\":{\"filters\":[]}}}}"},
        {lspDidOpenTextDocument, "{\"textDocumentSync\":{\"openClose\":true}}"},
        {lspDidCloseTextDocument, "{\"textDocumentSync\":{\"openClose\":true}}"},
        {lspDidChangeTextDocument, "{\"textDocumentSync\":{\"change\":1}}"},
        {lspWillSaveTextDocument, "{\"textDocumentSync\":{\"willSave\":true}}"},
        {lspWillSaveWaitUntilTextDocument, "{\"textDocumentSync\":{\"willSaveWaitUntil\":true}}"},
        {lspDidSaveTextDocument, "{\"textDocumentSync\":{\"save\":true}}"},
        {lspCompletion, "{\"completionProvider\":{}}"},
        {lspCompletionItemResolve, "{\"completionProvider\":{\"resolveProvider\":true}}"},
        {lspHover, "{\"hoverProvider\":true}"},
        {lspSignatureHelp, "{\"signatureHelpProvider\":{}}"},
        {lspGotoDeclaration, "{\"declarationProvider\":true}"},
        {lspGotoDefinition, "{\"definitionProvider\":true}"},
        {lspGotoTypeDefinition, "{\"typeDefinitionProvider\":true}"},
        {lspGotoImplementation, "{\"implementationProvider\":true}"},
        {lspDocumentHighlight, "{\"documentHighlightProvider\":true}"},
        {lspDocumentSymbol, "{\"documentSymbolProvider\":true}"},
        {lspReferences, "{\"referencesProvider\":true}"},
        {lspCodeAction, "{\"codeActionProvider\":true}"},
        {lspCodeActionResolve, "{\"codeActionProvider\":{\"resolveProvider\":true}}"},
        {lspCodeLens, "{\"codeLensProvider\":{}}"},
        {lspCodeLensResolve, "{\"codeLensProvider\":{\"resolveProvider\":true}}"},
        {lspDocumentLink, "{\"documentLinkProvider\":{}}"},
        {lspDocumentLinkResolve, "{\"documentLinkProvider\":{\"resolveProvider\":true}}"},
        {lspDocumentColor, "{\"colorProvider\":true}"},
        {lspColorPresentation, nullptr},
        {lspDocumentFormatting, "{\"documentFormattingProvider\":true}"},
        {lspDocumentRangeFormatting, "{\"documentRangeFormattingProvider\":true}"},
        {lspDocumentOnTypeFormatting, "{\"documentOnTypeFormattingProvider\":{\"firstTriggerCharacter\":\"}\"}}"},
        {lspRename, "{\"renameProvider\":true}"},
        {lspPrepareRename, "{\"renameProvider\":{\"prepareProvider\":true}}"},
        {lspFoldingRange, "{\"foldingRangeProvider\":true}"},
        {lspSelectionRange, "{\"selectionRangeProvider\":true}"},
        {lspPrepareCallHierarchy, "{\"callHierarchyProvider\":true}"},
        {lspCallHierarchyIncommingCalls, "{\"callHierarchyProvider\":true}"},
        {lspCallHierarchyOutgoingCalls, "{\"callHierarchyProvider\":true}"},
        {lspPrepareTypeHierarchy, "{\"typeHierarchyProvider\":true}"},
        {lspTypeHierarchySupertypes, "{\"typeHierarchyProvider\":true}"},
        {lspTypeHierarchySubtypes, "{\"typeHierarchyProvider\":true}"},
        {lspSemanticTokensFull, "{\"semanticTokensProvider\":{\"full\":true}}"},
        {lspSemanticTokensFullDelta, "{\"semanticTokensProvider\":{\"full\":{\"delta\":true}}}"},
        {lspSemanticTokensRange, "{\"semanticTokensProvider\":true}"},
        {lspSemanticTokensRefresh, "{\"semanticTokensProvider\":true}"},
        {lspLinkedEditingRange, "{\"linkedEditingRangeProvider\":true}"},
        {lspMoniker, "{\"monikerProvider\":true}"},
        {lspInlayHint, "{\"inlayHintProvider\":true}"},
        {lspInlayHintRefresh, "{\"inlayHintProvider\":true}"},
        {lspInlayHintResolve, "{\"inlayHintProvider\":{\"resolveProvider\":true}}"},
        {lspInlineValue, "{\"inlineValueProvider\":true}"},
        {lspDocumentDiagnostic, "{\"diagnosticProvider\":{}}"},
        {lspWorkspaceDiagnostic, "{\"diagnosticProvider\":{\"workspaceDiagnostics\":true}}"},
        {lspDidOpenNotebookDocument, "{\"notebookDocumentSync\":{\"notebookSelector\":[{\"notebook\":\"jupyter\"}]}}"},
        {lspDidChangeNotebookDocument, "{\"notebookDocumentSync\":{}}"},
        {lspDidSaveNotebookDocument, "{\"notebookDocumentSync\":{}}"},
        {lspDidCloseNotebookDocument, "{\"notebookDocumentSync\":{}}"},
        {lspWorkspaceDidCreateFiles, nullptr},
        {lspWorkspaceDidRenameFiles, nullptr},
        {lspWorkspaceDidDeleteFiles, nullptr},
    };
    const auto none = JsonToInitializeResult(u"{\"capabilities\":{}}");
    // Collects the kinds that have a row, so that the later loop can test all the others. A new
    // row thus moves its kind out of the "never supported" check by itself.
    std::set<int> listed;
    for (const Row& r : rows) {
        listed.insert(r.kind);
        SCOPED_TRACE(KindName(r.kind).toStdString());
        // Both a null pointer and an empty capabilities object must give false. The second check
        // also proves that it is the row's own text, and nothing set by default, that makes the
        // kind supported below.
        EXPECT_FALSE(IsRequestSupported(nullptr, r.kind));
        EXPECT_FALSE(IsRequestSupported(none->capabilities.get(), r.kind));
        if (r.caps) {
            const auto res = JsonToInitializeResult(QStringLiteral("{\"capabilities\":%1}").arg(QString::fromUtf8(r.caps)));
            EXPECT_TRUE(IsRequestSupported(res->capabilities.get(), r.kind));
        }
    }
    // Kinds the tables do not list are never supported, whatever the server offers.
    const auto all = JsonToInitializeResult(QStringLiteral(
        "{\"capabilities\":{\"hoverProvider\":true,\"colorProvider\":true,\"textDocumentSync\":2,"
        "\"workspace\":{\"fileOperations\":{\"didCreate\":{},\"didRename\":{},\"didDelete\":{}}}}}"));
    // Runs over every kind value below kLSPKindCount and skips those with a row. A kind that gains
    // support without getting a row in the table above fails here if one of these capabilities
    // turns it on.
    for (int k = 0; k < kLSPKindCount; ++k)
        if (!listed.count(k)) {
            EXPECT_FALSE(IsRequestSupported(all->capabilities.get(), TLSPKind(k))) << k;
        }
    // The rows with null capabilities are tested again with the matching offers present: a
    // colorProvider does not enable color presentation, and a didCreate filter does not enable the
    // notification.
    EXPECT_FALSE(IsRequestSupported(all->capabilities.get(), lspColorPresentation));
    EXPECT_FALSE(IsRequestSupported(all->capabilities.get(), lspWorkspaceDidCreateFiles));
    // The one row where the two tables differ: a registration id as changeNotifications counts (and false not).
    const auto f = JsonToInitializeResult(u"{\"capabilities\":{\"workspace\":{\"workspaceFolders\":{\"changeNotifications\":false}}}}");
    EXPECT_FALSE(IsRequestSupported(f->capabilities.get(), lspDidChangeWorkspaceFolders));
    // Sync 2: open, close, change, not save; no workspace member: no will-files.
    const auto s2 = JsonToInitializeResult(u"{\"capabilities\":{\"textDocumentSync\":2}}");
    EXPECT_TRUE(IsRequestSupported(s2->capabilities.get(), lspDidOpenTextDocument));
    EXPECT_TRUE(IsRequestSupported(s2->capabilities.get(), lspDidChangeTextDocument));
    // The number form of the sync member says nothing about saving, so didSave needs the object
    // form with "save".
    EXPECT_FALSE(IsRequestSupported(s2->capabilities.get(), lspDidSaveTextDocument));
    EXPECT_FALSE(IsRequestSupported(s2->capabilities.get(), lspWorkspaceWillRenameFiles));
}

TEST(LspHandshake, RealServersAnswerTheGoldenRequest) {
    const QString dir = QvTestBuildDir() + QStringLiteral("/lsp-handshake");
    QDir().mkpath(dir);
    struct Server {
        QString program;
        QStringList args;
    };
    for (const Server& s : {Server{QStringLiteral("clangd"), {QStringLiteral("--log=error")}},
                            Server{QStringLiteral("pylsp"), {}}}) {
        SCOPED_TRACE(s.program.toStdString());
        QString why;
        const QString answer = HsAskServer(s.program, s.args, &why);
        // A server that is missing or silent fails the test with the reason from HsAskServer; it
        // is not skipped. ASSERT leaves the whole test, so after a failure with clangd pylsp is
        // not asked.
        ASSERT_FALSE(answer.isEmpty()) << why.toStdString();
        // The slice is a view into answer and must not outlive it. An answer that carries an error
        // instead of a result gives a null view, and its beginning is then printed.
        const QStringView result = QvLsp::FindMemberSlice(answer, u"result");
        ASSERT_FALSE(result.isNull()) << answer.left(300).toStdString();
        std::unique_ptr<TLSPInitializeResult> r;
        // The result is declared outside because the macro puts the assignment into a block of its
        // own.
        ASSERT_NO_THROW(r = JsonToInitializeResult(result));
        ASSERT_TRUE(r->capabilities);
        // Only features that both servers have to offer are listed, since the loop body is the
        // same for each of them.
        for (TLSPKind k : {lspHover, lspGotoDefinition, lspCompletion, lspRename, lspDocumentFormatting})
            EXPECT_TRUE(IsRequestSupported(r->capabilities.get(), k)) << KindName(k).toStdString();
        EXPECT_TRUE(IsRequestSupported(r->capabilities.get(), lspDidOpenTextDocument));
    }
}

// ---- URIs and texts ----

TEST(LspHandshake, FileUris) {
    const QString path = QString::fromUtf8("/x/a b/\xc3\xa4#%.txt");
    const QString uri = PathToFileUri(path);
    // Each UTF-8 byte outside the plain set is encoded by itself: "ä" gives %C3%A4, "#" gives %23
    // and "%" gives %25. The slashes stay. Without encoding "#" and "%" the way back would read
    // them as a fragment or an escape.
    EXPECT_EQ(uri, "file:///x/a%20b/%C3%A4%23%25.txt");
    EXPECT_EQ(FileUriToPath(uri), path);
    EXPECT_EQ(PathToFileUri(QString()), "");
    // A plus sign is an ordinary character in a path, not a blank as in form data; only %20 gives
    // a blank.
    EXPECT_EQ(FileUriToPath(QStringLiteral("file:///d/a+b.txt")), "/d/a+b.txt");
    EXPECT_EQ(FileUriToPath(QStringLiteral("file:///d/a%2Bb.txt")), "/d/a+b.txt");
    EXPECT_EQ(FileUriToPath(QStringLiteral("file:///d/a%20b.txt")), "/d/a b.txt");
    // The host "localhost" counts as no host. Any other host, such as "server" in the list below,
    // is refused.
    EXPECT_EQ(FileUriToPath(QStringLiteral("file://localhost/d/x")), "/d/x");
    const QString longPath = u'/' + QString(400, u'n');
    EXPECT_EQ(FileUriToPath(PathToFileUri(longPath)), longPath);  // no 260-character limit
    // In order: another scheme, a foreign host, an escape cut short, one without hex digits, an
    // encoded NUL, a byte that is not valid UTF-8, and two texts without an absolute file URI.
    // Each must throw instead of giving a path that is nearly right.
    for (const char* bad : {"http://x/a", "file://server/share/a", "file:///a%2", "file:///a%zz", "file:///a%00b",
                            "file:///a%ff", "relative/a", "file:relative"})
        EXPECT_THROW(FileUriToPath(QString::fromLatin1(bad)), XLSPException) << bad;
}

TEST(LspHandshake, ResponseTextsAndErrors) {
    // Without a result and an error object the number decides what is written: 1 and 2 give null,
    // 3 gives an empty array. A numeric id is written bare and a text id in quotes, because the
    // other side matches the answer by the id it sent.
    EXPECT_EQ(ResponseToJson(TLSPVariant(7), nullptr, nullptr, 2, QString()), "{\"jsonrpc\": \"2.0\",\"id\": 7,\"result\": null}");
    EXPECT_EQ(ResponseToJson(TLSPVariant(QStringLiteral("abc")), nullptr, nullptr, 3, QString()),
              "{\"jsonrpc\": \"2.0\",\"id\": \"abc\",\"result\": []}");
    EXPECT_EQ(ResponseToJson(TLSPVariant(7), nullptr, nullptr, 1, QString()), "{\"jsonrpc\": \"2.0\",\"id\": 7,\"result\": null}");
    // The quote inside the id must be escaped. Parsing the text back proves both that it is valid
    // JSON and that the id is unchanged.
    const QString quoted = ResponseToJson(TLSPVariant(QStringLiteral("a\"b")), nullptr, nullptr, 2, QString());
    EXPECT_TRUE(QJsonDocument::fromJson(quoted.toUtf8()).isObject()) << quoted.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(quoted.toUtf8()).object().value(QLatin1StringView("id")).toString(), "a\"b");
    // 1 << 40 does not fit into 32 bits, so this fails if the id is narrowed or written with an
    // exponent.
    EXPECT_EQ(ResponseToJson(TLSPVariant(std::int64_t(1) << 40), nullptr, nullptr, 2, QString()),
              "{\"jsonrpc\": \"2.0\",\"id\": 1099511627776,\"result\": null}");
    TLSPShowDocumentResult ok;
    ok.success = true;
    EXPECT_EQ(ResponseToJson(TLSPVariant(3), &ok, nullptr, 0, QString()), "{\"jsonrpc\": \"2.0\",\"id\": 3,\"result\": {\"success\":true}}");
    TLSPResponseError err;
    err.code = -32601;
    err.message = QStringLiteral("Unknown method");
    // With an error object the answer has "error" and no "result" member, and the unset data is
    // written as null.
    EXPECT_EQ(ResponseToJson(TLSPVariant(3), nullptr, &err, 0, QString()),
              "{\"jsonrpc\": \"2.0\",\"id\": 3,\"error\": {\"code\":-32601,\"message\":\"Unknown method\",\"data\":null}}");
    // Both start with other values to show that the reader resets them even when it returns false,
    // as it does here because "error" is not an object.
    int code = 1;
    QString message = QStringLiteral("x");
    EXPECT_FALSE(ReadResponseError(QJsonDocument::fromJson("{\"error\":\"bad\"}").object(), code, message));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(ReadResponseError(QJsonDocument::fromJson("{\"error\":{\"code\":-32802,\"message\":\"m\"}}").object(), code, message));
    EXPECT_EQ(code, -32802);
    EXPECT_EQ(message, "m");
    EXPECT_EQ(KindToMethodText(lspHover), "\"textDocument/hover\"");
    // The kind sits in the low 8 bits of an id and a running number above them, so (5 << 8) |
    // lspRename gives lspRename back. This works only while every kind is below 256.
    EXPECT_EQ(IdToKind((5 << 8) | lspRename), int(lspRename));
}

TEST(LspHandshake, FactoryShapes) {
    // The shape of "contents" decides which member is filled: an array goes to
    // contentsMarkedArray, a string or an object with "kind" to contents, and an object with
    // "language" to contentsMarked. A bare string inside the array becomes an entry with an empty
    // language.
    auto h = JsonToHoverResult(u"{\"contents\":[\"text\",{\"language\":\"c\",\"value\":\"x\"}]}");
    ASSERT_EQ(h->contentsMarkedArray.size(), 2u);
    EXPECT_EQ(h->contentsMarkedArray[0].language, "");
    EXPECT_EQ(h->contentsMarkedArray[0].value, "text");
    EXPECT_EQ(h->contentsMarkedArray[1].language, "c");
    h = JsonToHoverResult(u"{\"contents\":\"plain\"}");
    EXPECT_EQ(h->contents.value, "plain");
    EXPECT_EQ(h->contents.kind, TLSPMarkupKind::plaintext);
    // The range has no end here and is still read.
    h = JsonToHoverResult(u"{\"contents\":{\"kind\":\"markdown\",\"value\":\"**m**\"},\"range\":{\"start\":{\"line\":2,\"character\":1}}}");
    EXPECT_EQ(h->contents.kind, TLSPMarkupKind::markdown);
    EXPECT_EQ(h->range.start.line, 2u);
    h = JsonToHoverResult(u"{\"contents\":{\"language\":\"cpp\",\"value\":\"int\"}}");
    EXPECT_EQ(h->contentsMarked.language, "cpp");
    // The number 5 is not an object and is skipped. A section is kept as JSON text, so "mylang"
    // keeps its quotes and 7 becomes the text 7, whereas a missing scopeUri is simply empty.
    auto items = JsonToConfigurationItems(u"{\"items\":[{\"section\":\"mylang\"},5,{\"scopeUri\":\"file:///a\",\"section\":7}]}");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].section, "\"mylang\"");
    EXPECT_EQ(items[0].scopeUri, "");
    EXPECT_EQ(items[1].section, "7");
    // The answer may be a bare range or an object with defaultBehavior; both end up in the same
    // result class.
    auto pr = JsonToPrepareRenameResult(u"{\"start\":{\"line\":1,\"character\":2},\"end\":{\"line\":1,\"character\":5}}");
    ASSERT_TRUE(pr);
    EXPECT_EQ(pr->range.end.character, 5u);
    pr = JsonToPrepareRenameResult(u"{\"defaultBehavior\":true}");
    EXPECT_TRUE(pr->defaultBehavior);
    int type = 9;
    QString msg;
    JsonToShowMessage(u"{\"type\":3,\"message\":\"hi\"}", type, msg);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(msg, "hi");
    EXPECT_EQ(JsonToProgressToken(u"{\"token\":42}"), "42");
    // The text is written anew in compact form: the blanks around the colon go and the non-ASCII
    // character becomes an escape.
    EXPECT_EQ(JsonToText(u"{\"a\" : \"\xe4\"}"), "{\"a\":\"\\u00e4\"}");
    // Valid JSON that is not an object, null included, must not throw; the list readers answer it
    // with an empty list.
    for (const char16_t* v : {u"5", u"\"s\"", u"null"}) {
        EXPECT_NO_THROW(JsonToInitializeResult(v));
        EXPECT_TRUE(JsonToRegistrations(v).empty());
        EXPECT_TRUE(JsonToUnregistrations(v).empty());
        EXPECT_TRUE(JsonToConfigurationItems(v).empty());
        EXPECT_TRUE(JsonToWillSaveEdits(v).empty());
    }
}
