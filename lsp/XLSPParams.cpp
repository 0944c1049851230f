// Parameters of requests, notifications and answers: tables, content changes and message type names.
#include "lsp/XLSPParams.h"

#include "lsp/XLSPTables.h"

// The two records are the two forms of a content change: text alone replaces the whole document,
// while range with text replaces that part of it. The rangeLength member is listed without a
// field, so its value is not kept; the protocol has deprecated it, since range already tells what
// is replaced.
QV_LSP_RECORD_TABLE(TLSPBaseTextDocumentContentChangeEvent, .F("text", &TLSPBaseTextDocumentContentChangeEvent::text))
QV_LSP_RECORD_TABLE(TLSPTextDocumentContentChangeEvent,
                    .F("range", &TLSPTextDocumentContentChangeEvent::range)
                        .Ignored("rangeLength")
                        .F("text", &TLSPTextDocumentContentChangeEvent::text))

void QvLsp::TLSPCodec<TLSPContentChange>::Write(const TLSPContentChange& V, TJsonWriter& W) {
    // get_if gives null when the variant holds the other form, so this line both tests and
    // fetches. The else branch uses std::get, which throws std::bad_variant_access if the variant
    // does not hold the plain form, so a further alternative added to TLSPContentChange would need
    // its own branch here.
    if (const auto* ranged = std::get_if<TLSPTextDocumentContentChangeEvent>(&V))
        TLSPCodec<TLSPTextDocumentContentChangeEvent>::Write(*ranged, W);
    else
        TLSPCodec<TLSPBaseTextDocumentContentChangeEvent>::Write(std::get<TLSPBaseTextDocumentContentChangeEvent>(V), W);
}

// The JSON has no tag for the form, and range may come after text, so the form can't be told from
// the first member. The element is therefore cut out whole, searched for range and then parsed by
// a second reader. For example, {"text":"abc"} becomes a replacement of the whole document, while
// {"text":"abc","range":{...}} becomes a ranged edit.
void QvLsp::TLSPCodec<TLSPContentChange>::Read(TLSPContentChange& V, TJsonReader& R) {
    // Tested before the slice is taken, so that a string, number or null in place of a change is
    // refused here, rather than being searched for members.
    if (R.Peek() != TJsonToken::StartObject) R.Mismatch("an object");
    // Taking the slice moves R past the whole element, so the caller's reader is in the right
    // place for the next one whichever branch runs below. The slice is a view and owns no
    // characters: it is usable just as long as the text it points into.
    const QStringView element = R.ReadRawSlice();
    // The branches must read from r and not from R, which already stands behind this element.
    TJsonReader r(element);
    // A null view means that the member was not found. The test is for presence alone; the
    // contents of range are left to the record codec. Telling the forms apart matters because a
    // ranged edit taken for a plain one would replace the whole document with the inserted text.
    if (!FindMemberSlice(element, u"range").isNull()) {
        // Filled as a local first, so V keeps its old value until the record has been read to the
        // end.
        TLSPTextDocumentContentChangeEvent e;
        TLSPCodec<TLSPTextDocumentContentChangeEvent>::Read(e, r);
        // The assignment also switches the variant to the ranged form, whatever it held before.
        V = e;
    } else {
        // An object without range lands here even if it has no text either, since range is the one
        // member looked for.
        TLSPBaseTextDocumentContentChangeEvent e;
        TLSPCodec<TLSPBaseTextDocumentContentChangeEvent>::Read(e, r);
        V = e;
    }
}

// Turns the protocol's message type number into a fixed English name; the text is not passed
// through translation.
QString MessageTypeName(int Type) {
    switch (Type) {
    case 1: return QStringLiteral("Error");
    case 2: return QStringLiteral("Warning");
    case 3: return QStringLiteral("Info");
    case 4: return QStringLiteral("Log");
    case 5: return QStringLiteral("Debug");
    // Any other number, such as 0, 6 or a negative one, gives a null QString, so a caller can
    // detect an unknown type with isEmpty.
    default: return QString();
    }
}

// A class table lists what its class adds to the base named as second argument.
// TLSPCompletionParams, for instance, lists its context and two tokens, while textDocument and
// position stand in the table of TLSPTextDocumentPositionParams. That base has no tokens, so the
// classes built on it list their own; those built on TLSPPartialResultParams list none. The
// arguments of TLSPExecuteCommandParams are Raw because each command defines its own argument
// types, so they stay JSON text. A new field needs a line in its table as well as a member in its
// class.
QV_LSP_CLASS_TABLE(TLSPTextDocumentPositionParams, TLSPBaseParams,
    .F("textDocument", &TLSPTextDocumentPositionParams::textDocument)
    .F("position", &TLSPTextDocumentPositionParams::position))
QV_LSP_RECORD_TABLE(TLSPCompletionContext,
    .F("triggerKind", &TLSPCompletionContext::triggerKind)
    .F("triggerCharacter", &TLSPCompletionContext::triggerCharacter))
QV_LSP_CLASS_TABLE(TLSPCompletionParams, TLSPTextDocumentPositionParams,
    .F("workDoneToken", &TLSPCompletionParams::workDoneToken)
    .F("context", &TLSPCompletionParams::context)
    .F("partialResultToken", &TLSPCompletionParams::partialResultToken))
QV_LSP_CLASS_TABLE(TLSPHoverParams, TLSPTextDocumentPositionParams,
    .F("workDoneToken", &TLSPHoverParams::workDoneToken))
QV_LSP_RECORD_TABLE(TLSPSignatureHelpContext,
    .F("triggerKind", &TLSPSignatureHelpContext::triggerKind)
    .F("triggerCharacter", &TLSPSignatureHelpContext::triggerCharacter)
    .F("isRetrigger", &TLSPSignatureHelpContext::isRetrigger)
    .F("activeSignatureHelp", &TLSPSignatureHelpContext::activeSignatureHelp))
QV_LSP_CLASS_TABLE(TLSPSignatureHelpParams, TLSPTextDocumentPositionParams,
    .F("context", &TLSPSignatureHelpParams::context)
    .F("workDoneToken", &TLSPSignatureHelpParams::workDoneToken))
QV_LSP_CLASS_TABLE(TLSPDeclarationParams, TLSPTextDocumentPositionParams,
    .F("partialResultToken", &TLSPDeclarationParams::partialResultToken)
    .F("workDoneToken", &TLSPDeclarationParams::workDoneToken))
QV_LSP_CLASS_TABLE(TLSPDefinitionParams, TLSPTextDocumentPositionParams,
    .F("partialResultToken", &TLSPDefinitionParams::partialResultToken)
    .F("workDoneToken", &TLSPDefinitionParams::workDoneToken))
QV_LSP_CLASS_TABLE(TLSPTypeDefinitionParams, TLSPTextDocumentPositionParams,
    .F("partialResultToken", &TLSPTypeDefinitionParams::partialResultToken)
    .F("workDoneToken", &TLSPTypeDefinitionParams::workDoneToken))
QV_LSP_CLASS_TABLE(TLSPImplmentationParams, TLSPTextDocumentPositionParams,
    .F("partialResultToken", &TLSPImplmentationParams::partialResultToken)
    .F("workDoneToken", &TLSPImplmentationParams::workDoneToken))
QV_LSP_CLASS_TABLE(TLSPDocumentHighlightParams, TLSPTextDocumentPositionParams,
    .F("partialResultToken", &TLSPDocumentHighlightParams::partialResultToken)
    .F("workDoneToken", &TLSPDocumentHighlightParams::workDoneToken))
QV_LSP_RECORD_TABLE(TLSPReferenceContext,
    .F("includeDeclaration", &TLSPReferenceContext::includeDeclaration))
QV_LSP_CLASS_TABLE(TLSPReferencesParams, TLSPTextDocumentPositionParams,
    .F("context", &TLSPReferencesParams::context)
    .F("partialResultToken", &TLSPReferencesParams::partialResultToken)
    .F("workDoneToken", &TLSPReferencesParams::workDoneToken))
QV_LSP_CLASS_TABLE(TLSPRenameParams, TLSPTextDocumentPositionParams,
    .F("newName", &TLSPRenameParams::newName)
    .F("workDoneToken", &TLSPRenameParams::workDoneToken))
QV_LSP_CLASS_TABLE(TLSPCallHierarchyPrepareParams, TLSPTextDocumentPositionParams,
    .F("workDoneToken", &TLSPCallHierarchyPrepareParams::workDoneToken))
QV_LSP_CLASS_TABLE(TLSPWorkspaceSymbolParams, TLSPPartialResultParams,
    .F("query", &TLSPWorkspaceSymbolParams::query))
QV_LSP_CLASS_TABLE(TLSPDocumentSymbolParams, TLSPPartialResultParams,
    .F("textDocument", &TLSPDocumentSymbolParams::textDocument))
QV_LSP_RECORD_TABLE(TLSPCodeActionContext,
    .F("diagnostics", &TLSPCodeActionContext::diagnostics)
    .F("only", &TLSPCodeActionContext::only)
    .F("triggerKind", &TLSPCodeActionContext::triggerKind))
QV_LSP_CLASS_TABLE(TLSPCodeActionParams, TLSPPartialResultParams,
    .F("textDocument", &TLSPCodeActionParams::textDocument)
    .F("range", &TLSPCodeActionParams::range)
    .F("context", &TLSPCodeActionParams::context))
QV_LSP_CLASS_TABLE(TLSPCodeLensParams, TLSPPartialResultParams,
    .F("textDocument", &TLSPCodeLensParams::textDocument))
QV_LSP_CLASS_TABLE(TLSPExecuteCommandParams, TLSPWorkDoneProgressParams,
    .F("command", &TLSPExecuteCommandParams::command)
    .Raw("arguments", &TLSPExecuteCommandParams::arguments))
QV_LSP_RECORD_TABLE(TLSPFormattingOptions,
    .F("tabSize", &TLSPFormattingOptions::tabSize)
    .F("insertSpaces", &TLSPFormattingOptions::insertSpaces)
    .F("trimTrailingWhitespace", &TLSPFormattingOptions::trimTrailingWhitespace)
    .F("insertFinalNewline", &TLSPFormattingOptions::insertFinalNewline)
    .F("trimFinalNewlines", &TLSPFormattingOptions::trimFinalNewlines))
QV_LSP_CLASS_TABLE(TLSPDocumentFormattingParams, TLSPBaseParams,
    .F("textDocument", &TLSPDocumentFormattingParams::textDocument)
    .F("options", &TLSPDocumentFormattingParams::options)
    .F("workDoneToken", &TLSPDocumentFormattingParams::workDoneToken))
QV_LSP_CLASS_TABLE(TLSPDocumentRangeFormattingParams, TLSPDocumentFormattingParams,
    .F("range", &TLSPDocumentRangeFormattingParams::range))
QV_LSP_CLASS_TABLE(TLSPCompletionItemResolveParams, TLSPBaseParams,
    .F("completionItem", &TLSPCompletionItemResolveParams::completionItem))
QV_LSP_CLASS_TABLE(TLSPCodeActionResolveParams, TLSPBaseParams,
    .F("codeAction", &TLSPCodeActionResolveParams::codeAction))
QV_LSP_CLASS_TABLE(TLSPCodeLensResolveParams, TLSPBaseParams,
    .F("codeLens", &TLSPCodeLensResolveParams::codeLens))
QV_LSP_CLASS_TABLE(TLSPDocumentLinkResolveParams, TLSPBaseParams,
    .F("documentLink", &TLSPDocumentLinkResolveParams::documentLink))
QV_LSP_CLASS_TABLE(TLSPInlayHintResolveParams, TLSPBaseParams,
    .F("inlayHint", &TLSPInlayHintResolveParams::inlayHint))
QV_LSP_CLASS_TABLE(TLSPDidOpenTextDocumentParams, TLSPBaseParams,
    .F("textDocument", &TLSPDidOpenTextDocumentParams::textDocument))
QV_LSP_CLASS_TABLE(TLSPDidChangeTextDocumentParams, TLSPBaseParams,
    .F("textDocument", &TLSPDidChangeTextDocumentParams::textDocument)
    .F("contentChanges", &TLSPDidChangeTextDocumentParams::contentChanges))
QV_LSP_CLASS_TABLE(TLSPWillSaveTextDocumentParams, TLSPBaseParams,
    .F("textDocument", &TLSPWillSaveTextDocumentParams::textDocument)
    .F("reason", &TLSPWillSaveTextDocumentParams::reason))
QV_LSP_CLASS_TABLE(TLSPDidSaveTextDocumentParams, TLSPBaseParams,
    .F("textDocument", &TLSPDidSaveTextDocumentParams::textDocument)
    .F("text", &TLSPDidSaveTextDocumentParams::text))
QV_LSP_CLASS_TABLE(TLSPDidCloseTextDocumentParams, TLSPBaseParams,
    .F("textDocument", &TLSPDidCloseTextDocumentParams::textDocument))
QV_LSP_CLASS_TABLE(TLSPPublishDiagnosticsParams, TLSPBaseParams,
    .F("uri", &TLSPPublishDiagnosticsParams::uri)
    .F("version", &TLSPPublishDiagnosticsParams::version)
    .F("diagnostics", &TLSPPublishDiagnosticsParams::diagnostics))
QV_LSP_RECORD_TABLE(TLSPShowMessageActionItem,
    .F("title", &TLSPShowMessageActionItem::title))
QV_LSP_CLASS_TABLE(TLSPShowMessageRequestParams, TLSPBaseParams,
    .F("type", &TLSPShowMessageRequestParams::type)
    .F("message", &TLSPShowMessageRequestParams::message)
    .F("actions", &TLSPShowMessageRequestParams::actions))
QV_LSP_CLASS_TABLE(TLSPShowMessageRequestResponse, TLSPBaseParams,
    .F("title", &TLSPShowMessageRequestResponse::title))
QV_LSP_CLASS_TABLE(TLSPShowDocumentParams, TLSPBaseParams,
    .F("uri", &TLSPShowDocumentParams::uri)
    .F("external", &TLSPShowDocumentParams::external)
    .F("takeFocus", &TLSPShowDocumentParams::takeFocus)
    .F("selection", &TLSPShowDocumentParams::selection))
QV_LSP_CLASS_TABLE(TLSPShowDocumentResult, TLSPBaseParams,
    .F("success", &TLSPShowDocumentResult::success))
