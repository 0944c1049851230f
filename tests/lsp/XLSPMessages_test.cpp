// Workspace edits, request and notification parameters, and the editing and navigation results.
#include "lsp/XLSPFunctions.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every scalar of an object's full form made non-empty: 0 -> 3, false -> true, "" -> "x".
QString MsgFilled(const QString& Full) {
    QString s = Full;
    // The character after the zero must be a comma, brace or bracket and is put back through \1,
    // so "line":0, becomes "line":3, while 0.5 or 10 stays as it is. Zeros that are array elements
    // have no colon before them and stay too.
    s.replace(QRegularExpression(QStringLiteral(":0([,}\\]])")), QStringLiteral(":3\\1"));
    s.replace(QLatin1StringView(":false"), QLatin1StringView(":true"));
    // Nulls and empty arrays are not touched by any of the three replacements, so members without
    // a value keep that state through the round trip.
    s.replace(QLatin1StringView(":\"\""), QLatin1StringView(":\"x\""));
    return s;
}

using MsgMaker = std::function<std::unique_ptr<TSerializer>()>;

// Hides the class behind TSerializer so that one table can hold makers of unrelated classes. T
// needs a default constructor and must derive from TSerializer; each call gives a new object owned
// by the caller.
template <class T>
MsgMaker MsgMake() {
    return [] { return std::unique_ptr<TSerializer>(new T()); };
}

// Write, read back, compare, in both exclusion modes, with every scalar set.
void MsgRoundTrip(const char* Name, const MsgMaker& Make) {
    // The tables run many classes through this one function, so the trace is what tells which
    // class a failed comparison belongs to.
    SCOPED_TRACE(Name);
    // The sample comes from the class's own full form, so a member added to a class is covered
    // here without a change to the test, as long as the class writes it.
    const QString filled = MsgFilled(Make()->AsJSON(false));
    auto a = Make();
    a->FromJSON(filled);
    // Comparing the text finds a member that is written but not read back: it would still have its
    // default, such as 0 where the sample has 3.
    EXPECT_EQ(a->AsJSON(false), filled);
    // The second pass goes through the short form, which leaves out empty members. A new object is
    // used so that nothing from the first read can stand in for a value lost on the way, and the
    // full forms are compared because they also show the members that were left out.
    auto b = Make();
    b->FromJSON(a->AsJSON(true));
    EXPECT_EQ(b->AsJSON(false), filled);
}

}  // namespace

// ---- workspace edits ----

TEST(LspWorkspaceEdit, DocumentChangesByKind) {
    TLSPWorkspaceEdit e;
    e.FromJSON(QStringLiteral(
        "{\"documentChanges\":[{\"textDocument\":{\"uri\":\"file:///a\",\"version\":null},\"edits\":[]},"
        "{\"kind\":\"create\",\"uri\":\"file:///b\"},{\"kind\":\"shred\",\"uri\":\"file:///x\"},"
        "{\"kind\":\"rename\",\"oldUri\":\"file:///c\",\"newUri\":\"file:///d\",\"options\":{\"overwrite\":true}},"
        "{\"kind\":\"delete\",\"uri\":\"file:///e\",\"options\":{\"recursive\":true}},{\"kind\":3,\"edits\":[]}]}"));
    // Six elements go in and five come out: the unknown kind "shred" is skipped without an error.
    // The later indexes therefore move down by one, and the rename, fourth in the text, is
    // documentChanges[2].
    ASSERT_EQ(e.documentChanges.size(), 5u);
    // The list holds base class pointers, so the cast checks which class the reader chose. An
    // element without a kind is taken as a text document edit.
    auto* edit = dynamic_cast<TLSPTextDocumentEdit*>(e.documentChanges[0].get());
    ASSERT_NE(edit, nullptr);
    // A version of null must stay distinguishable from a number, as the protocol uses it for a
    // document without a known version.
    EXPECT_TRUE(edit->textDocument.version.IsNull());
    auto* create = dynamic_cast<TLSPCreateFile*>(e.documentChanges[1].get());
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->kind, "create");
    EXPECT_EQ(create->uri, "file:///b");
    auto* rename = dynamic_cast<TLSPRenameFile*>(e.documentChanges[2].get());
    ASSERT_NE(rename, nullptr);
    EXPECT_TRUE(rename->options.overwrite);
    // An option that the server did not send keeps its default of false, although the options
    // object itself was there.
    EXPECT_FALSE(rename->options.ignoreIfExists);
    auto* del = dynamic_cast<TLSPDeleteFile*>(e.documentChanges[3].get());
    ASSERT_NE(del, nullptr);
    EXPECT_TRUE(del->options.recursive);
    EXPECT_NE(dynamic_cast<TLSPTextDocumentEdit*>(e.documentChanges[4].get()), nullptr);  // kind not a string
    // A missing "changes" leaves a null pointer, not an empty dictionary, so code that applies an
    // edit has to test it before use.
    EXPECT_EQ(e.changes, nullptr);

    // Written back as an array of its objects, each by its own class; the copy is deep.
    const QString json = e.AsJSON(false);
    EXPECT_TRUE(json.contains(QLatin1StringView("{\"kind\":\"create\",\"uri\":\"file:///b\",\"options\":")));
    // Equal text together with a different address for the first element shows that the copy has
    // its own objects, so either edit can be freed first.
    auto copy = LspClone(e);
    EXPECT_EQ(copy->AsJSON(false), json);
    EXPECT_NE(copy->documentChanges[0].get(), e.documentChanges[0].get());
    // The converter serves reading; the edit was written above without it. Calling its writer is
    // an error that must be reported, not ignored.
    EXPECT_THROW(TJsonDocumentChangesConverter::WriteJson(), EJsonWriterException);
    // The call is repeated because EXPECT_THROW checks the exception's type but gives no access to
    // its message.
    try {
        TJsonDocumentChangesConverter::WriteJson();
    } catch (const EJsonWriterException& x) {
        EXPECT_EQ(x.Message(), "TJsonDocumentChangesConverter does not support writing");
    }
}

// Unlike an unknown kind, which is skipped, an element of the wrong JSON type rejects the whole
// edit: applying part of a refactoring would leave the documents inconsistent.
TEST(LspWorkspaceEdit, MalformedElementMakesTheEditUnreadable) {
    TLSPWorkspaceEdit e;
    try {
        e.FromJSON(QStringLiteral("{\"documentChanges\":[{\"kind\":\"create\",\"uri\":\"file:///a\"},5,"
                                  "{\"kind\":\"delete\",\"uri\":\"file:///b\"}]}"));
        FAIL() << "a number among the changes was accepted";
    } catch (const EJsonException& x) {
        // The message counts from one: the number 5 is at index 1 and is reported as change 2.
        EXPECT_TRUE(x.Message().contains(QLatin1StringView("Document change 2"))) << x.Message().toStdString();
    }
    EXPECT_TRUE(e.documentChanges.empty());  // nothing half-read is kept for applying
    // A member of the wrong type inside a known kind is refused in the same way, here a number
    // where oldUri needs a string.
    EXPECT_THROW(e.FromJSON(QStringLiteral("{\"documentChanges\":[{\"kind\":\"rename\",\"oldUri\":7}]}")),
                 EJsonException);
    // A top level that is not an object gives a null result and no exception, so callers of this
    // function have to check the pointer.
    EXPECT_EQ(JsonToWorkspaceEdit(u"[]"), nullptr);
    // The same object is read once more after two failed reads: a failure must not leave it
    // unusable, and an empty list is a valid edit.
    e.FromJSON(QStringLiteral("{\"documentChanges\":[]}"));
    EXPECT_TRUE(e.documentChanges.empty());
}

TEST(LspWorkspaceEdit, Dictionaries) {
    // The text has three keys but two different URIs. The repeated URI replaces its first array
    // instead of adding to it, so the edit with "x" is dropped and the dictionary ends with two
    // entries.
    auto e = JsonToWorkspaceEdit(
        u"{\"changes\":{\"file:///A b\":[{\"range\":{\"start\":{\"line\":1,\"character\":0},\"end\":{\"line\":1,"
        u"\"character\":2}},\"newText\":\"x\"}],\"file:///A b\":[],\"file:///c\":[{\"newText\":\"y\"}]},"
        u"\"changeAnnotations\":{\"a1\":{\"label\":\"L\",\"needsConfirmation\":true}}}");
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->changes, nullptr);
    ASSERT_EQ(e->changes->size(), 2u);
    EXPECT_TRUE(e->changes->at(QStringLiteral("file:///A b")).empty());  // the second array under that URI
    // This edit came without a range and is still read; its newText is kept.
    EXPECT_EQ(e->changes->at(QStringLiteral("file:///c")).at(0).newText, "y");
    ASSERT_NE(e->changeAnnotations, nullptr);
    EXPECT_TRUE(e->changeAnnotations->at(QStringLiteral("a1")).needsConfirmation);
    TLSPWorkspaceEdit back;
    back.FromJSON(e->AsJSON(false));
    EXPECT_EQ(back.AsJSON(false), e->AsJSON(false));
    // An explicit null is treated like a missing member: the edit itself exists, its dictionary
    // pointer is null, and the short form writes nothing for it.
    auto none = JsonToWorkspaceEdit(u"{\"changes\":null}");
    EXPECT_EQ(none->changes, nullptr);
    EXPECT_EQ(none->AsJSON(true), "{}");
}

// ---- parameters ----

TEST(LspParams, RoundTripEveryClass) {
    // A class is covered by having a row here; nothing finds new parameter classes by itself. The
    // name is the text shown when its round trip fails.
    const std::pair<const char*, MsgMaker> classes[] = {
        {"TLSPApplyWorkspaceEditParams", MsgMake<TLSPApplyWorkspaceEditParams>()},
        {"TLSPApplyWorkspaceEditResponse", MsgMake<TLSPApplyWorkspaceEditResponse>()},
        {"TLSPTextDocumentEdit", MsgMake<TLSPTextDocumentEdit>()},
        {"TLSPCreateFile", MsgMake<TLSPCreateFile>()},
        {"TLSPRenameFile", MsgMake<TLSPRenameFile>()},
        {"TLSPDeleteFile", MsgMake<TLSPDeleteFile>()},
        {"TLSPCompletionParams", MsgMake<TLSPCompletionParams>()},
        {"TLSPHoverParams", MsgMake<TLSPHoverParams>()},
        {"TLSPSignatureHelpParams", MsgMake<TLSPSignatureHelpParams>()},
        {"TLSPDeclarationParams", MsgMake<TLSPDeclarationParams>()},
        {"TLSPDefinitionParams", MsgMake<TLSPDefinitionParams>()},
        {"TLSPTypeDefinitionParams", MsgMake<TLSPTypeDefinitionParams>()},
        {"TLSPImplmentationParams", MsgMake<TLSPImplmentationParams>()},
        {"TLSPDocumentHighlightParams", MsgMake<TLSPDocumentHighlightParams>()},
        {"TLSPReferencesParams", MsgMake<TLSPReferencesParams>()},
        {"TLSPRenameParams", MsgMake<TLSPRenameParams>()},
        {"TLSPCallHierarchyPrepareParams", MsgMake<TLSPCallHierarchyPrepareParams>()},
        {"TLSPWorkspaceSymbolParams", MsgMake<TLSPWorkspaceSymbolParams>()},
        {"TLSPDocumentSymbolParams", MsgMake<TLSPDocumentSymbolParams>()},
        {"TLSPCodeActionParams", MsgMake<TLSPCodeActionParams>()},
        {"TLSPCodeLensParams", MsgMake<TLSPCodeLensParams>()},
        {"TLSPExecuteCommandParams", MsgMake<TLSPExecuteCommandParams>()},
        {"TLSPDocumentFormattingParams", MsgMake<TLSPDocumentFormattingParams>()},
        {"TLSPDocumentRangeFormattingParams", MsgMake<TLSPDocumentRangeFormattingParams>()},
        {"TLSPCompletionItemResolveParams", MsgMake<TLSPCompletionItemResolveParams>()},
        {"TLSPCodeActionResolveParams", MsgMake<TLSPCodeActionResolveParams>()},
        {"TLSPCodeLensResolveParams", MsgMake<TLSPCodeLensResolveParams>()},
        {"TLSPDidOpenTextDocumentParams", MsgMake<TLSPDidOpenTextDocumentParams>()},
        {"TLSPDidChangeTextDocumentParams", MsgMake<TLSPDidChangeTextDocumentParams>()},
        {"TLSPWillSaveTextDocumentParams", MsgMake<TLSPWillSaveTextDocumentParams>()},
        {"TLSPDidSaveTextDocumentParams", MsgMake<TLSPDidSaveTextDocumentParams>()},
        {"TLSPDidCloseTextDocumentParams", MsgMake<TLSPDidCloseTextDocumentParams>()},
        {"TLSPPublishDiagnosticsParams", MsgMake<TLSPPublishDiagnosticsParams>()},
        {"TLSPShowMessageRequestParams", MsgMake<TLSPShowMessageRequestParams>()},
        {"TLSPShowMessageRequestResponse", MsgMake<TLSPShowMessageRequestResponse>()},
        {"TLSPShowDocumentParams", MsgMake<TLSPShowDocumentParams>()},
        {"TLSPShowDocumentResult", MsgMake<TLSPShowDocumentResult>()},
        {"TLSPCancelParams", MsgMake<TLSPCancelParams>()},
        {"TLSPProgressParams", MsgMake<TLSPProgressParams>()},
        {"TLSPSetTraceParams", MsgMake<TLSPSetTraceParams>()},
        {"TLSPLogTraceParams", MsgMake<TLSPLogTraceParams>()},
    };
    for (const auto& [name, make] : classes) MsgRoundTrip(name, make);
}

TEST(LspParams, CompletionContextAndChanges) {
    // The constructor's argument becomes context.triggerKind: 2 is a completion triggered by a
    // character, 1 one invoked by the user or by typing.
    TLSPCompletionParams c(2);
    c.textDocument.uri = QStringLiteral("file:///a.cpp");
    c.context.triggerCharacter = QStringLiteral(".");
    // The position is written even in the short form although both of its members are zero. Zero
    // is a real value there, the first line and the first character, and a server needs it.
    EXPECT_EQ(c.AsJSON(true),
              "{\"textDocument\":{\"uri\":\"file:///a.cpp\"},\"position\":{\"line\":0,\"character\":0},"
              "\"context\":{\"triggerKind\":2,\"triggerCharacter\":\".\"}}");
    // Without a trigger character the member is left out entirely; an empty string is not sent.
    TLSPCompletionParams invoked(1);
    EXPECT_TRUE(invoked.AsJSON(true).endsWith(QLatin1StringView("\"context\":{\"triggerKind\":1}}")));

    TLSPDidChangeTextDocumentParams d;
    d.textDocument = {QStringLiteral("file:///a"), 4};
    // The list of changes holds two alternatives: one replaces the whole document and has text
    // alone, the other replaces a range.
    TLSPBaseTextDocumentContentChangeEvent whole;
    whole.text = QStringLiteral("all");
    TLSPTextDocumentContentChangeEvent ranged;
    ranged.range = {{1, 2}, {1, 3}};
    // The length is set here but does not appear in the expected text below: the range already
    // says what is replaced.
    ranged.rangeLength = 1;
    ranged.text = QStringLiteral("x");
    d.contentChanges = {whole, ranged};
    const QString json = d.AsJSON(false);
    // The first change must be written without a "range" member, since a server tells a full
    // replacement from a partial one by its absence.
    EXPECT_EQ(json,
              "{\"textDocument\":{\"uri\":\"file:///a\",\"version\":4},\"contentChanges\":[{\"text\":\"all\"},"
              "{\"range\":{\"start\":{\"line\":1,\"character\":2},\"end\":{\"line\":1,\"character\":3}},\"text\":\"x\"}]}");
    TLSPDidChangeTextDocumentParams back;
    back.FromJSON(json);
    ASSERT_EQ(back.contentChanges.size(), 2u);
    // Reading makes the same distinction by shape: the element without a range comes back as the
    // base alternative. The std::get below would throw if the second one had been read as the
    // wrong type.
    EXPECT_TRUE(std::holds_alternative<TLSPBaseTextDocumentContentChangeEvent>(back.contentChanges[0]));
    EXPECT_EQ(std::get<TLSPTextDocumentContentChangeEvent>(back.contentChanges[1]).range.start.character, 2u);

    TLSPExecuteCommandParams x;
    x.command = QStringLiteral("apply");
    // The arguments are held as raw JSON text and inserted unquoted, so the member must contain
    // valid JSON; as an ordinary string it would arrive at the server in quotes.
    x.arguments = QStringLiteral("[1,\"a\"]");
    EXPECT_EQ(x.AsJSON(false), "{\"workDoneToken\":null,\"command\":\"apply\",\"arguments\":[1,\"a\"]}");
    EXPECT_EQ(MessageTypeName(3), "Info");
    EXPECT_EQ(MessageTypeName(1), "Error");
    EXPECT_EQ(MessageTypeName(5), "Debug");
    // Values just outside the range 1 to 5 give an empty name on both sides, so a server's unknown
    // message type needs no check before the call.
    EXPECT_EQ(MessageTypeName(6), "");
    EXPECT_EQ(MessageTypeName(0), "");
}

// The context holds its active help through an owning pointer. Copying the context has to create a
// second help object, because a shared one would be freed twice.
TEST(LspParams, OwnedObjectsCopyDeep) {
    TLSPSignatureHelpParams p;
    p.context.activeSignatureHelp = std::make_unique<TLSPSignatureHelpResult>();
    p.context.activeSignatureHelp->activeSignature = 2;
    TLSPSignatureHelpContext copy = p.context;
    ASSERT_TRUE(copy.activeSignatureHelp);
    EXPECT_NE(copy.activeSignatureHelp.get(), p.context.activeSignatureHelp.get());
    EXPECT_EQ(copy.activeSignatureHelp->activeSignature, 2u);
}

// ---- editing results ----

TEST(LspEditResults, RoundTripEveryClass) {
    // The same round trip for results. The filled samples start from empty lists, so records
    // inside lists are not reached by it; the completion list after the loop covers that.
    const std::pair<const char*, MsgMaker> classes[] = {
        {"TLSPCompletionList", MsgMake<TLSPCompletionList>()},
        {"TLSPCompetionItemResolveResult", MsgMake<TLSPCompetionItemResolveResult>()},
        {"TLSPHoverResult", MsgMake<TLSPHoverResult>()},
        {"TLSPSignatureHelpResult", MsgMake<TLSPSignatureHelpResult>()},
        {"TLSPCodeActionResult", MsgMake<TLSPCodeActionResult>()},
        {"TLSPCodeActionResolveResult", MsgMake<TLSPCodeActionResolveResult>()},
        {"TLSPCodeLensResult", MsgMake<TLSPCodeLensResult>()},
        {"TLSPCodeLensResolveResult", MsgMake<TLSPCodeLensResolveResult>()},
        {"TLSPDocumentLinkResult", MsgMake<TLSPDocumentLinkResult>()},
        {"TLSPDocumentLinkResolveResult", MsgMake<TLSPDocumentLinkResolveResult>()},
        {"TLSPColorInformationResult", MsgMake<TLSPColorInformationResult>()},
        {"TLSPColorPresentationResult", MsgMake<TLSPColorPresentationResult>()},
        {"TLSPTextEditResult", MsgMake<TLSPTextEditResult>()},
        {"TLSPPrepareRenameResult", MsgMake<TLSPPrepareRenameResult>()},
        {"TLSPInlayHintResult", MsgMake<TLSPInlayHintResult>()},
        {"TLSPInlayHintResolveResult", MsgMake<TLSPInlayHintResolveResult>()},
    };
    for (const auto& [name, make] : classes) MsgRoundTrip(name, make);
    // Records inside arrays, with their own members filled.
    TLSPCompletionList l;
    l.FromJSON(QStringLiteral("{\"items\":[{\"label\":\"a\",\"textEdit\":{\"newText\":\"a\",\"insert\":{\"start\":"
                              "{\"line\":1,\"character\":1},\"end\":{\"line\":1,\"character\":2}}},\"documentation\":"
                              "{\"kind\":\"markdown\",\"value\":\"**d**\"},\"data\":{\"id\":7}}]}"));
    ASSERT_EQ(l.items.size(), 1u);
    // The item's edit gives "insert" in place of "range", the form a server uses when it offers
    // separate ranges for inserting and replacing.
    EXPECT_EQ(l.items[0].textEdit.insert.end.character, 2u);
    // The documentation may be a plain string or an object with a kind. The accessor turns the
    // stored JSON into one form with a kind and a value.
    EXPECT_EQ(l.items[0].DocumentationContent().kind, TLSPMarkupKind::markdown);
    // The server's data stays as raw text because its shape is the server's own and it has to go
    // back unchanged when the item is resolved.
    EXPECT_EQ(l.items[0].data, "{\"id\":7}");
    TLSPCompletionList back;
    back.FromJSON(l.AsJSON(false));
    EXPECT_EQ(back.AsJSON(false), l.AsJSON(false));
}

TEST(LspEditResults, BareCompletionArray) {
    // A server may answer with the array alone instead of a list object. There is no place for
    // isIncomplete then, and it must read as false.
    auto l = JsonToCompletionList(u"[{\"label\":\"one\"},{\"label\":\"two\",\"kind\":3}]");
    ASSERT_EQ(l->items.size(), 2u);
    EXPECT_FALSE(l->isIncomplete);
    const TLSPCompletionItem& i = l->items[0];
    // Members missing from an item get usable defaults, not zeros: 1 is plain text for the kind
    // and the insert format, and inserting as is for the insert mode.
    EXPECT_EQ(i.kind, 1);
    EXPECT_EQ(i.insertTextFormat, 1u);
    EXPECT_EQ(i.insertTextMode, 1u);
    // The stored default is the JSON text of an empty string, two quote characters, and not an
    // empty QString. The accessor below reads it as empty plain text.
    EXPECT_EQ(i.documentation, "\"\"");
    EXPECT_EQ(i.DocumentationContent().kind, TLSPMarkupKind::plaintext);
    EXPECT_TRUE(i.DocumentationContent().value.isEmpty());
    EXPECT_EQ(l->items[1].kind, 3);
    auto whole = JsonToCompletionList(u"{\"isIncomplete\":true,\"items\":[{\"label\":\"x\"}]}");
    EXPECT_TRUE(whole->isIncomplete);
    EXPECT_EQ(whole->items.size(), 1u);
}

// A hint's label is stored as raw JSON, since the protocol allows a string or an array of parts.
// Each of the two accessors returns an empty value when the label has the other shape, so a caller
// can try both.
TEST(LspEditResults, InlayLabelsAndCodeActions) {
    TLSPInlayHint h;
    h.label = QStringLiteral("\"a\\\"b\"");
    // The accessor decodes the JSON string: the outer quotes go and the escaped quote becomes a
    // plain one, leaving a"b.
    EXPECT_EQ(h.GetLabelAsString(), "a\"b");
    EXPECT_TRUE(h.GetLabelAsArray().empty());
    h.label = QStringLiteral("[{\"value\":\"x\"},{\"value\":\"y\",\"tooltip\":\"t\"}]");
    EXPECT_TRUE(h.GetLabelAsString().isEmpty());
    const auto parts = h.GetLabelAsArray();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].value, "y");
    // A part's tooltip is still raw JSON, so the one-letter text keeps its quotes and is three
    // characters long.
    EXPECT_EQ(parts[1].tooltip, "\"t\"");
    // Broken JSON in a label gives no parts and throws nothing.
    h.label = QStringLiteral("[oops");
    EXPECT_TRUE(h.GetLabelAsArray().empty());

    // A single command object, not wrapped in an array, fills the result's command and leaves the
    // list of actions empty.
    auto single = JsonToCodeActionResult(u"{\"title\":\"Fix\",\"command\":\"fix.it\",\"arguments\":[1]}");
    EXPECT_EQ(single->command.command, "fix.it");
    EXPECT_TRUE(single->codeActions.empty());
    const QString edit = QStringLiteral("{\"changes\":{\"file:///a\":[{\"newText\":\"z\"}]}}");
    // QString::arg replaces both places marked %1, so the two actions carry equal edits that are
    // read into separate objects.
    auto list = JsonToCodeActionResult(QStringLiteral("[{\"title\":\"A\",\"edit\":%1},{\"title\":\"B\",\"edit\":%1}]").arg(edit));
    ASSERT_EQ(list->codeActions.size(), 2u);
    ASSERT_TRUE(list->codeActions[1].edit);
    EXPECT_EQ(list->codeActions[1].edit->changes->at(QStringLiteral("file:///a")).at(0).newText, "z");
    // A copied record owns a copy of its edit; both free theirs.
    TLSPCodeAction copy = list->codeActions[0];
    EXPECT_NE(copy.edit.get(), list->codeActions[0].edit.get());
    // The action is now assigned, not constructed as a copy, and the edit has to survive that too:
    // the request for resolving it must contain the nested newText.
    TLSPCodeActionResolveParams resolve;
    resolve.codeAction = copy;
    EXPECT_TRUE(resolve.AsJSON(false).contains(QLatin1StringView("\"newText\":\"z\"")));
    // An empty array gives a result object with an empty list, not a null pointer.
    EXPECT_TRUE(JsonToColorPresentationResult(u"[]")->colorPresentations.empty());
}

// ---- navigation results ----

TEST(LspNavResults, RoundTripEveryClass) {
    const std::pair<const char*, MsgMaker> classes[] = {
        {"TLSPGotoResult", MsgMake<TLSPGotoResult>()},
        {"TLSPFindReferencesResult", MsgMake<TLSPFindReferencesResult>()},
        {"TLSPDocumentHighlightResult", MsgMake<TLSPDocumentHighlightResult>()},
        {"TLSPDocumentSymbolsResult", MsgMake<TLSPDocumentSymbolsResult>()},
        {"TLSPWorkspaceSymbolInformationResult", MsgMake<TLSPWorkspaceSymbolInformationResult>()},
        {"TLSPFoldingRangeResult", MsgMake<TLSPFoldingRangeResult>()},
        {"TLSPSelectionRange", MsgMake<TLSPSelectionRange>()},
        {"TLSPSelectionRangeResult", MsgMake<TLSPSelectionRangeResult>()},
        {"TLSPPrepareCallHierarchyResult", MsgMake<TLSPPrepareCallHierarchyResult>()},
        {"TLSPCallHierarchyIncomingCallResult", MsgMake<TLSPCallHierarchyIncomingCallResult>()},
        {"TLSPCallHierarchyOutgoingCallResult", MsgMake<TLSPCallHierarchyOutgoingCallResult>()},
        {"TLSPPrepareTypeHierarchyResult", MsgMake<TLSPPrepareTypeHierarchyResult>()},
        {"TLSPSemanticTokensResult", MsgMake<TLSPSemanticTokensResult>()},
        {"TLSPSemanticTokensDeltaResult", MsgMake<TLSPSemanticTokensDeltaResult>()},
        {"TLSPLinkedEditingRangeResult", MsgMake<TLSPLinkedEditingRangeResult>()},
        {"TLSPMonikerResult", MsgMake<TLSPMonikerResult>()},
        {"TLSPInlineValue", MsgMake<TLSPInlineValue>()},
        {"TLSPInlineValueResult", MsgMake<TLSPInlineValueResult>()},
        {"TLSPDocumentDiagnosticReport", MsgMake<TLSPDocumentDiagnosticReport>()},
        {"TLSPRelatedDocumentDiagnosticReport", MsgMake<TLSPRelatedDocumentDiagnosticReport>()},
        {"TLSPWorkspaceDocumentDiagnosticReport", MsgMake<TLSPWorkspaceDocumentDiagnosticReport>()},
        {"TLSPWorkspaceDiagnosticReport", MsgMake<TLSPWorkspaceDiagnosticReport>()},
    };
    for (const auto& [name, make] : classes) MsgRoundTrip(name, make);
}

TEST(LspNavResults, GotoAndSymbolsByShape) {
    const QString loc = QStringLiteral(
        "{\"uri\":\"file:///a\",\"range\":{\"start\":{\"line\":3,\"character\":1},\"end\":{\"line\":3,\"character\":4}}}");
    const QString link = QStringLiteral(
        "{\"targetUri\":\"file:///b\",\"targetRange\":{\"start\":{\"line\":1,\"character\":0},\"end\":{\"line\":2,"
        "\"character\":0}},\"targetSelectionRange\":{\"start\":{\"line\":1,\"character\":0},\"end\":{\"line\":1,"
        "\"character\":1}}}");
    // The shape of the elements decides which list is filled: those with a targetUri go to
    // locationLinks, those with a uri to locations, and the other list stays empty.
    auto g = JsonToGotoResult(QStringLiteral("[%1,%1]").arg(link));
    EXPECT_EQ(g->locationLinks.size(), 2u);
    EXPECT_TRUE(g->locations.empty());
    g = JsonToGotoResult(QStringLiteral("[%1]").arg(loc));
    EXPECT_EQ(g->locations.size(), 1u);
    EXPECT_TRUE(g->locationLinks.empty());
    // A single location outside an array goes to the separate member "location", so code that
    // looks for a target has to consider three places.
    g = JsonToGotoResult(loc);
    EXPECT_EQ(g->location.range.start.line, 3u);
    g = JsonToGotoResult(u"[]");
    EXPECT_TRUE(g->locations.empty() && g->locationLinks.empty());

    // The first element has no location, and the whole array is read as symbols, including the
    // second one, which does have a location. One answer never fills both lists here.
    auto s = JsonToDocumentSymbolsResult(QStringLiteral(
        "[{\"name\":\"f\",\"kind\":12,\"range\":{\"start\":{\"line\":0,\"character\":0},\"end\":{\"line\":5,"
        "\"character\":0}},\"children\":[{\"name\":\"g\",\"kind\":13,\"children\":[{\"name\":\"h\"}]}]},"
        "{\"name\":\"other\",\"location\":%1}]").arg(loc));
    ASSERT_EQ(s->symbols.size(), 2u);
    EXPECT_TRUE(s->symbolInformations.empty());
    EXPECT_EQ(s->symbols[0].kind, symFunction);
    // Children are read recursively: h is two levels below f, and its missing kind and range do no
    // harm.
    EXPECT_EQ(s->symbols[0].children.at(0).children.at(0).name, "h");
    s = JsonToDocumentSymbolsResult(QStringLiteral("[{\"name\":\"v\",\"kind\":13,\"location\":%1}]").arg(loc));
    ASSERT_EQ(s->symbolInformations.size(), 1u);
    EXPECT_EQ(s->symbolInformations[0].location.uri, "file:///a");
    s = JsonToDocumentSymbolsResult(u"[]");
    EXPECT_TRUE(s->symbols.empty() && s->symbolInformations.empty());

    // 4294967295 is the largest 32-bit unsigned value. It would come back as something else if the
    // numbers passed through a signed 32-bit integer on the way.
    auto t = JsonToSemanticTokensResult(u"{\"resultId\":\"r\",\"data\":[4294967295,0,7]}");
    EXPECT_EQ(t->data, (std::vector<std::uint32_t>{4294967295u, 0u, 7u}));
}

TEST(LspNavResults, RelatedDocumentsAsObjectOrArray) {
    // The protocol sends the related documents as an object keyed by URI. Each key becomes the uri
    // of a record and its value that record's report.
    auto r = JsonToRelatedDocumentDiagnosticReport(
        u"{\"kind\":\"full\",\"items\":[],\"relatedDocuments\":{\"file:///h.h\":{\"kind\":\"full\",\"items\":"
        u"[{\"message\":\"m\"}]},\"file:///i.h\":{\"kind\":\"unchanged\",\"resultId\":\"7\"}}}");
    EXPECT_EQ(r->kind, "full");
    ASSERT_EQ(r->relatedDocuments.size(), 2u);
    EXPECT_EQ(r->relatedDocuments[0].uri, "file:///h.h");
    EXPECT_EQ(r->relatedDocuments[0].documentDiagnosticReport->items.at(0).message, "m");
    EXPECT_EQ(r->relatedDocuments[1].documentDiagnosticReport->resultId, "7");
    // The array form, with the URI as a member of each element, gives the same records. The
    // report's missing kind at the top is accepted.
    auto a = JsonToRelatedDocumentDiagnosticReport(
        u"{\"relatedDocuments\":[{\"uri\":\"file:///x\",\"documentDiagnosticReport\":{\"kind\":\"full\"}}]}");
    ASSERT_EQ(a->relatedDocuments.size(), 1u);
    EXPECT_EQ(a->relatedDocuments[0].uri, "file:///x");
    auto back = JsonToRelatedDocumentDiagnosticReport(r->AsJSON(false));
    EXPECT_EQ(back->AsJSON(false), r->AsJSON(false));
}

TEST(LspNavResults, SelectionChains) {
    // The middle link has no range and the outer ranges are incomplete, yet the chain keeps its
    // length; a missing part does not end it.
    auto r = JsonToSelectionRangeResult(
        u"[{\"range\":{\"start\":{\"line\":0,\"character\":1}},\"parent\":{\"parent\":{\"range\":{\"end\":{\"line\":9}}}}}]");
    ASSERT_EQ(r->selRanges.size(), 1u);
    ASSERT_TRUE(r->selRanges[0]->parent && r->selRanges[0]->parent->parent);
    EXPECT_EQ(r->selRanges[0]->parent->parent->range.end.line, 9u);
    r.reset();

    // A server's chain of 100,000 parents is refused, not followed down the stack.
    QString deep;
    // The text is built by a loop and not by the serializer, so the input's depth depends on
    // nothing that is under test.
    for (int i = 0; i < 100000; ++i) deep += QLatin1StringView("{\"parent\":");
    deep += QLatin1StringView("null");
    for (int i = 0; i < 100000; ++i) deep += u'}';
    EXPECT_THROW(JsonToSelectionRangeResult(u'[' + deep + u']'), EJsonException);
    // 512 levels are read.
    QString ok;
    // 511 wrapping objects and the innermost {} make exactly 512 levels, the deepest chain that is
    // accepted.
    for (int i = 0; i < 511; ++i) ok += QLatin1StringView("{\"parent\":");
    ok += QLatin1StringView("{}");
    for (int i = 0; i < 511; ++i) ok += u'}';
    EXPECT_EQ(JsonToSelectionRangeResult(u'[' + ok + u']')->selRanges.size(), 1u);
    // Children deeper than 512 levels are refused too.
    QString kids;
    // Each round opens an object and its children array, so 530 rounds give 530 nested symbols, 18
    // more than the limit.
    for (int i = 0; i < 530; ++i) kids += QLatin1StringView("{\"range\":{},\"children\":[");
    for (int i = 0; i < 530; ++i) kids += QLatin1StringView("]}");
    EXPECT_THROW(JsonToDocumentSymbolsResult(u'[' + kids + u']'), EJsonException);

    // Freeing a long chain made in code does not recurse.
    auto head = std::make_unique<TLSPSelectionRange>();
    // The head owns the entire chain through the parent pointers; tail merely points at the last
    // link so that the next one can be attached.
    TLSPSelectionRange* tail = head.get();
    for (int i = 0; i < 100000; ++i) {
        tail->parent = std::make_unique<TLSPSelectionRange>();
        tail = tail->parent.get();
    }
    // With plain nested unique_ptr members this would put one destructor call inside another for
    // each of the 100,000 links and could exhaust the stack.
    head.reset();
}

TEST(LspNavResults, FactoriesTakeAnyShape) {
    // None of these is an object or an array: a number, a string, null, no text at all and a
    // boolean. A server's odd answer must reach the caller as an empty or null result, not as an
    // exception.
    for (const char16_t* v : {u"5", u"\"s\"", u"null", u"", u"true"}) {
        const QStringView j(v);
        // The loop relies on the kinds being numbered from 0 without gaps and on lspUnknown coming
        // last; a kind added before it is tested without further work.
        for (int k = 0; k < lspUnknown; ++k) {
            EXPECT_NO_THROW(JsonToResult(TLSPKind(k), j)) << k;
            EXPECT_NO_THROW(JsonToPartialResult(TLSPKind(k), j)) << k;
        }
        // The two conventions differ: these two functions return null for an unusable answer,
        // while the goto and completion functions return an object with empty lists that can be
        // used without a check.
        EXPECT_EQ(JsonToPrepareRenameResult(j), nullptr);
        EXPECT_EQ(JsonToWorkspaceEdit(j), nullptr);
        EXPECT_TRUE(JsonToGotoResult(j)->locations.empty());
        EXPECT_TRUE(JsonToCompletionList(j)->items.empty());
    }
}
