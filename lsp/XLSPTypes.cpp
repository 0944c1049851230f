// The kind table and the descriptor tables of the core protocol types.
#include "lsp/XLSPTypes.h"

#include "lsp/XLSPTables.h"

#include <QHash>

namespace {

// Indexed by TLSPKind from lspInitialize to lspSetTrace; lspUnknown has no entry.
constexpr const char* kLSPMethods[89] = {
    "initialize",
    "initialized",
    "shutdown",
    "exit",
    "window/showMessage",
    "window/showMessageRequest",
    "window/showDocument",
    "window/logMessage",
    "window/workDoneProgress/create",
    "window/workDoneProgress/cancel",
    "telemetry/event",
    "client/registerCapability",
    "client/unregisterCapability",
    "workspace/workspaceFolders",
    "workspace/didChangeWorkspaceFolders",
    "workspace/didChangeConfiguration",
    "workspace/configuration",
    "workspace/didChangeWatchedFiles",
    "workspace/symbol",
    "workspace/executeCommand",
    "workspace/applyEdit",
    "workspace/willCreateFiles",
    "workspace/didCreateFiles",
    "workspace/willRenameFiles",
    "workspace/didRenameFiles",
    "workspace/willDeleteFiles",
    "workspace/didDeleteFiles",
    "textDocument/didOpen",
    "textDocument/didChange",
    "textDocument/willSave",
    "textDocument/willSaveWaitUntil",
    "textDocument/didSave",
    "textDocument/didClose",
    "textDocument/publishDiagnostics",
    "textDocument/completion",
    "completionItem/resolve",
    "textDocument/hover",
    "textDocument/signatureHelp",
    "textDocument/declaration",
    "textDocument/definition",
    "textDocument/typeDefinition",
    "textDocument/implementation",
    "textDocument/documentHighlight",
    "textDocument/documentSymbol",
    "textDocument/references",
    "textDocument/codeAction",
    "codeAction/resolve",
    "textDocument/codeLens",
    "codeLens/resolve",
    "workspace/codeLens/refresh",
    "textDocument/documentLink",
    "documentLink/resolve",
    "textDocument/documentColor",
    "textDocument/colorPresentation",
    "textDocument/formatting",
    "textDocument/rangeFormatting",
    "textDocument/onTypeFormatting",
    "textDocument/rename",
    "textDocument/prepareRename",
    "textDocument/foldingRange",
    "textDocument/selectionRange",
    "textDocument/prepareCallHierarchy",
    "callHierarchy/incomingCalls",
    "callHierarchy/outgoingCalls",
    "textDocument/prepareTypeHierarchy",
    "typeHierarchy/supertypes",
    "typeHierarchy/subtypes",
    "textDocument/semanticTokens/full",
    "textDocument/semanticTokens/full/delta",
    "textDocument/semanticTokens/range",
    "workspace/semanticTokens/refresh",
    "textDocument/linkedEditingRange",
    "textDocument/moniker",
    "textDocument/inlayHint",
    "inlayHint/resolve",
    "workspace/inlayHint/refresh",
    "textDocument/inlineValue",
    "workspace/inlineValue/refresh",
    "textDocument/diagnostic",
    "workspace/diagnostic",
    "workspace/diagnostic/refresh",
    "notebookDocument/didOpen",
    "notebookDocument/didChange",
    "notebookDocument/didSave",
    "notebookDocument/didClose",
    "$/cancelRequest",
    "$/progress",
    "$/logTrace",
    "$/setTrace"
};

// Runs parallel to kLSPMethods: the same index names the same message, so lspHover and
// "textDocument/hover" both stand at 36. One entry more closes it, lspUnknown, which has no
// method. A new kind has to be inserted at the same place in the enumeration and in both tables.
// Too few entries here would still compile and leave null pointers at the end, while a misplaced
// one would shift every later name without any error.
constexpr const char* kLSPKindNames[kLSPKindCount] = {
    "lspInitialize",
    "lspInitialized",
    "lspShutdown",
    "lspExit",
    "lspShowMessage",
    "lspShowMessageRequest",
    "lspShowDocumentRequest",
    "lspLogMessage",
    "lspWorkDoneProgress",
    "lspWorkDoneProgressCancel",
    "lspTelemetryEvent",
    "lspClientRegisterCapabilities",
    "lspClientUnRegisterCapabilities",
    "lspWorkspaceFolders",
    "lspDidChangeWorkspaceFolders",
    "lspDidChangeConfiguration",
    "lspWorkspaceConfiguration",
    "lspDidChangeWatchedFiles",
    "lspWorkspaceSymbol",
    "lspWorkspaceExecuteCommand",
    "lspWorkspaceApplyEdit",
    "lspWorkspaceWillCreateFiles",
    "lspWorkspaceDidCreateFiles",
    "lspWorkspaceWillRenameFiles",
    "lspWorkspaceDidRenameFiles",
    "lspWorkspaceWillDeleteFiles",
    "lspWorkspaceDidDeleteFiles",
    "lspDidOpenTextDocument",
    "lspDidChangeTextDocument",
    "lspWillSaveTextDocument",
    "lspWillSaveWaitUntilTextDocument",
    "lspDidSaveTextDocument",
    "lspDidCloseTextDocument",
    "lspPublishDiagnostics",
    "lspCompletion",
    "lspCompletionItemResolve",
    "lspHover",
    "lspSignatureHelp",
    "lspGotoDeclaration",
    "lspGotoDefinition",
    "lspGotoTypeDefinition",
    "lspGotoImplementation",
    "lspDocumentHighlight",
    "lspDocumentSymbol",
    "lspReferences",
    "lspCodeAction",
    "lspCodeActionResolve",
    "lspCodeLens",
    "lspCodeLensResolve",
    "lspCodeLensRefresh",
    "lspDocumentLink",
    "lspDocumentLinkResolve",
    "lspDocumentColor",
    "lspColorPresentation",
    "lspDocumentFormatting",
    "lspDocumentRangeFormatting",
    "lspDocumentOnTypeFormatting",
    "lspRename",
    "lspPrepareRename",
    "lspFoldingRange",
    "lspSelectionRange",
    "lspPrepareCallHierarchy",
    "lspCallHierarchyIncommingCalls",
    "lspCallHierarchyOutgoingCalls",
    "lspPrepareTypeHierarchy",
    "lspTypeHierarchySupertypes",
    "lspTypeHierarchySubtypes",
    "lspSemanticTokensFull",
    "lspSemanticTokensFullDelta",
    "lspSemanticTokensRange",
    "lspSemanticTokensRefresh",
    "lspLinkedEditingRange",
    "lspMoniker",
    "lspInlayHint",
    "lspInlayHintResolve",
    "lspInlayHintRefresh",
    "lspInlineValue",
    "lspInlineValueRefresh",
    "lspDocumentDiagnostic",
    "lspWorkspaceDiagnostic",
    "lspWorkspaceDiagnosticRefresh",
    "lspDidOpenNotebookDocument",
    "lspDidChangeNotebookDocument",
    "lspDidSaveNotebookDocument",
    "lspDidCloseNotebookDocument",
    "lspCancelRequest",
    "lspProgress",
    "lspLogTrace",
    "lspSetTrace",
    "lspUnknown"
};

// The reverse of kLSPMethods, derived from it so that the two directions cannot disagree. It is
// filled on the first lookup, once even when several threads ask at the same time, and is only
// read afterwards.
const QHash<QString, int>& LSPMethodIndex() {
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        // The bound repeats the size of kLSPMethods and has to grow with it; a method beyond the
        // bound would still be written by KindToMethod but not be recognised by MethodToKind.
        for (int i = 0; i < 89; ++i) h.insert(QString::fromLatin1(kLSPMethods[i]), i);
        return h;
    }();
    return index;
}

}  // namespace

QString KindToMethod(TLSPKind Kind) {
    // Turns away lspUnknown, which has no entry in the method table, as well as numbers cast to
    // TLSPKind from outside the enumeration. The caller gets a null string and has to check for it
    // before using the result as a method name.
    if (Kind < 0 || Kind >= lspUnknown) return QString();
    return QString::fromLatin1(kLSPMethods[Kind]);
}

// Looks for the exact spelling, case included: "textDocument/hover" gives 36, "textdocument/hover"
// gives Default. Default comes back untouched and the result is an int, so a caller can pass a
// value outside TLSPKind, such as -1, to tell an unknown method from every real kind.
int MethodToKind(QStringView Method, int Default) {
    const auto& index = LSPMethodIndex();
    // The keys are QStrings, so the view is copied into one for the lookup.
    const auto it = index.constFind(Method.toString());
    return it == index.constEnd() ? Default : it.value();
}

QString KindName(TLSPKind Kind) {
    // The limit is one higher than in KindToMethod, since lspUnknown does have a name here. A
    // number outside the enumeration is given as digits, 120 as "120", so the result is never
    // empty and the odd value stays visible.
    if (Kind < 0 || Kind >= kLSPKindCount) return QString::number(int(Kind));
    return QString::fromLatin1(kLSPKindNames[Kind]);
}

// Positions and ranges keep every member in both modes: the protocol requires them, and line 0 or character 0
// is the empty value. Locations keep their URI and edits their new text (an empty one deletes).
QV_LSP_RECORD_TABLE(TLSPPosition, .Place("line", &TLSPPosition::line, true).Place("character", &TLSPPosition::character, true))
QV_LSP_RECORD_TABLE(TLSPRange, .F("start", &TLSPRange::start).F("end", &TLSPRange::end))
QV_LSP_RECORD_TABLE(TLSPLocation, .F("uri", &TLSPLocation::uri, true).F("range", &TLSPLocation::range))
QV_LSP_RECORD_TABLE(TLSPLocationLink, .F("originSelectionRange", &TLSPLocationLink::originSelectionRange)
                                          .F("targetUri", &TLSPLocationLink::targetUri, true)
                                          .F("targetRange", &TLSPLocationLink::targetRange)
                                          .F("targetSelectionRange", &TLSPLocationLink::targetSelectionRange))
QV_LSP_RECORD_TABLE(TLSPAnnotatedTextEdit, .F("range", &TLSPAnnotatedTextEdit::range)
                                               .F("newText", &TLSPAnnotatedTextEdit::newText, true)
                                               .F("annotationId", &TLSPAnnotatedTextEdit::annotationId))
QV_LSP_RECORD_TABLE(TLSPInsertReplaceEdit, .Ignored("insertReplaceEdit")
                                               .F("newText", &TLSPInsertReplaceEdit::newText, true)
                                               .F("insert", &TLSPInsertReplaceEdit::insert)
                                               .F("replace", &TLSPInsertReplaceEdit::replace)
                                               .F("range", &TLSPInsertReplaceEdit::range))
QV_LSP_RECORD_TABLE(TLSPCommand, .F("title", &TLSPCommand::title)
                                     .F("command", &TLSPCommand::command)
                                     .Raw("arguments", &TLSPCommand::arguments))
QV_LSP_RECORD_TABLE(TLSPMarkupContent, .EnumName("kind", &TLSPMarkupContent::kind, {"plaintext", "markdown"})
                                           .F("value", &TLSPMarkupContent::value))
QV_LSP_RECORD_TABLE(TLSPMarkedString, .F("language", &TLSPMarkedString::language).F("value", &TLSPMarkedString::value))
QV_LSP_RECORD_TABLE(TLSPCodeDescription, .F("href", &TLSPCodeDescription::href))
QV_LSP_RECORD_TABLE(TLSPDiagnosticRelatedInformation, .F("location", &TLSPDiagnosticRelatedInformation::location)
                                                          .F("message", &TLSPDiagnosticRelatedInformation::message))
QV_LSP_RECORD_TABLE(TLSPDiagnostic, .F("range", &TLSPDiagnostic::range)
                                        .F("severity", &TLSPDiagnostic::severity)
                                        .F("code", &TLSPDiagnostic::code)
                                        .F("codeDescription", &TLSPDiagnostic::codeDescription)
                                        .F("source", &TLSPDiagnostic::source)
                                        .F("message", &TLSPDiagnostic::message)
                                        .F("tags", &TLSPDiagnostic::tags)
                                        .F("relatedInformation", &TLSPDiagnostic::relatedInformation)
                                        .Raw("data", &TLSPDiagnostic::data))
QV_LSP_RECORD_TABLE(TLSPTextDocumentIdentifier, .F("uri", &TLSPTextDocumentIdentifier::uri, true))
QV_LSP_RECORD_TABLE(TLSPVersionedTextDocumentIdentifier, .F("uri", &TLSPVersionedTextDocumentIdentifier::uri, true)
                                                             .F("version", &TLSPVersionedTextDocumentIdentifier::version))
QV_LSP_RECORD_TABLE(TLSPOptionalVersionedTextDocumentIdentifier,
                    .F("uri", &TLSPOptionalVersionedTextDocumentIdentifier::uri, true)
                        .F("version", &TLSPOptionalVersionedTextDocumentIdentifier::version))
QV_LSP_RECORD_TABLE(TLSPTextDocumentItem, .F("uri", &TLSPTextDocumentItem::uri, true)
                                              .F("languageId", &TLSPTextDocumentItem::languageId)
                                              .F("version", &TLSPTextDocumentItem::version)
                                              .F("text", &TLSPTextDocumentItem::text))
QV_LSP_RECORD_TABLE(TLSPWorkspaceFolder, .F("uri", &TLSPWorkspaceFolder::uri).F("name", &TLSPWorkspaceFolder::name))
QV_LSP_RECORD_TABLE(TLSPClientInfo, .F("name", &TLSPClientInfo::name).F("version", &TLSPClientInfo::version))
QV_LSP_RECORD_TABLE(TLSPServerInfo, .F("name", &TLSPServerInfo::name).F("version", &TLSPServerInfo::version))
QV_LSP_RECORD_TABLE(TLSPWorkDoneProgressValue, .F("kind", &TLSPWorkDoneProgressValue::kind)
                                                   .F("title", &TLSPWorkDoneProgressValue::title)
                                                   .F("cancellable", &TLSPWorkDoneProgressValue::cancellable)
                                                   .F("message", &TLSPWorkDoneProgressValue::message)
                                                   .F("percentage", &TLSPWorkDoneProgressValue::percentage))

QV_LSP_CLASS_TABLE(TLSPBaseParams, TSerializer, )
QV_LSP_CLASS_TABLE(TLSPBaseResult, TSerializer, )
QV_LSP_CLASS_TABLE(TLSPWorkDoneProgressParams, TLSPBaseParams,
                   .F("workDoneToken", &TLSPWorkDoneProgressParams::workDoneToken))
QV_LSP_CLASS_TABLE(TLSPPartialResultParams, TLSPWorkDoneProgressParams,
                   .F("partialResultToken", &TLSPPartialResultParams::partialResultToken))
QV_LSP_CLASS_TABLE(TLSPCancelParams, TLSPBaseParams, .F("id", &TLSPCancelParams::id))
QV_LSP_CLASS_TABLE(TLSPProgressParams, TLSPBaseParams,
                   .F("token", &TLSPProgressParams::token).F("value", &TLSPProgressParams::value))
QV_LSP_CLASS_TABLE(TLSPWorkDoneProgressCancelParams, TLSPBaseParams,
                   .F("token", &TLSPWorkDoneProgressCancelParams::token))
QV_LSP_CLASS_TABLE(TLSPSetTraceParams, TLSPBaseParams, .F("value", &TLSPSetTraceParams::value))
QV_LSP_CLASS_TABLE(TLSPLogTraceParams, TLSPBaseParams,
                   .F("message", &TLSPLogTraceParams::message).F("verbose", &TLSPLogTraceParams::verbose))
QV_LSP_CLASS_TABLE(TLSPResponseError, TLSPBaseParams,
                   .F("code", &TLSPResponseError::code)
                       .F("message", &TLSPResponseError::message)
                       .Raw("data", &TLSPResponseError::data))

void QvLsp::TLSPCodec<TLSPMarkupKind>::Write(TLSPMarkupKind V, TJsonWriter& W) {
    // Any value other than markdown is written as "plaintext", so the output is always one of the
    // two names that Read accepts. The same two spellings stand in the kind entry of the
    // TLSPMarkupContent table; a new kind needs adding there, here and in Read.
    W.String(V == TLSPMarkupKind::markdown ? u"markdown" : u"plaintext");
}

// Counterpart of Write. V is assigned only when a name matches, so a name that is refused does not
// change it.
void QvLsp::TLSPCodec<TLSPMarkupKind>::Read(TLSPMarkupKind& V, TJsonReader& R) {
    // Looks at the token before consuming it, so a number, a null or an object is reported as the
    // wrong type instead of as an unknown name.
    if (R.Peek() != TJsonToken::String) R.Mismatch("a markup kind");
    const QString s = R.ReadString();
    // The comparison is exact: "Markdown" with a capital is refused like any other unknown name,
    // and the name goes into the message.
    if (s == QLatin1StringView("plaintext"))
        V = TLSPMarkupKind::plaintext;
    else if (s == QLatin1StringView("markdown"))
        V = TLSPMarkupKind::markdown;
    else
        R.Fail(QStringLiteral("Invalid enumeration name \"%1\"").arg(s));
}

// Accepts the two shapes in which documentation arrives: a bare JSON string, whose text becomes
// the value while kind keeps its default, and an object with kind and value, read through the
// record's table. Empty input, another token such as an array, a number or null, and malformed
// JSON all give a default-constructed content. The caller therefore cannot tell bad input from
// missing documentation, but needs no error handling for either.
TLSPMarkupContent TLSPMarkupContent::FromJsonRaw(const QString& RawJson) {
    TLSPMarkupContent m;
    // Missing documentation is an ordinary case and is answered before a reader is set up; an
    // empty text is not valid JSON.
    if (RawJson.isEmpty()) return m;
    try {
        QvLsp::TJsonReader r(RawJson);
        // Only the first token decides between the two shapes; Peek leaves it in place for the
        // read that follows.
        const QvLsp::TJsonToken t = r.Peek();
        if (t == QvLsp::TJsonToken::String) {
            QString s = r.ReadString();
            // Checks for leftover text before the value is taken over, so a valid string followed
            // by something else is not accepted as documentation.
            r.ExpectEnd();
            m.value = s;
        } else if (t == QvLsp::TJsonToken::StartObject) {
            // Reads into a separate object, which replaces m only once the whole input has been
            // accepted.
            TLSPMarkupContent o;
            QvLsp::TLSPCodec<TLSPMarkupContent>::Read(o, r);
            r.ExpectEnd();
            m = o;
        }
    } catch (const EJsonException&) {
        // Returns to the default state, so the caller never sees a mixture of read and unread
        // fields. Only JSON errors end here; any other exception goes on to the caller.
        m = TLSPMarkupContent();
    }
    return m;
}

// Goes through the same record table that FromJsonRaw uses for objects, so the output can be read
// back by it. The object form is used even if the content came from a bare string: after a round
// trip the text is the same, the JSON need not be.
QString TLSPMarkupContent::ToJsonRaw() const {
    // Content without text gives a null string instead of an object. The kind is lost with it:
    // markdown with an empty value comes back from FromJsonRaw as the default content.
    if (value.isEmpty()) return QString();
    QvLsp::TJsonWriter w(false, false);
    QvLsp::TLSPCodec<TLSPMarkupContent>::Write(*this, w);
    // Hands over the finished text as the last use of the writer, which ends with this function.
    return w.Take();
}
