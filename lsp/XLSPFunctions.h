// Helpers around every message: file URIs, one factory per message kind that turns a response's "result" (or a
// server message's "params") into its typed object, the text of outgoing parameters and of the answers to server
// requests, the reading of a response's error, and the kind lookups. No state: any thread may call them.
//
// Factories take the JSON text of one value (empty: no value) or a Qt JSON value. A value of a shape the factory
// does not take gives an empty result (never an exception); a value of the right shape whose members do not fit
// raises EJsonException.
#pragma once

#include "lsp/XLSPCapabilities.h"
#include "lsp/XLSPParams.h"

#include <QJsonObject>
#include <QJsonValue>

// ---- file URIs ----

// A local path as a file URI (RFC 8089, UTF-8 percent escapes); "" for "".
QString PathToFileUri(const QString& Path);
// A file URI as a local path: "%XX" decoded as UTF-8 ("%2B" is "+"), "+" stays "+". A URI that is not a local
// file URI, a malformed escape or bytes that are no UTF-8 raise XLSPException.
QString FileUriToPath(const QString& Uri);

// ---- kinds ----

// The method string between double quotes, ready to stand as a JSON string (kinds 0 to 88).
QString KindToMethodText(TLSPKind Kind);
// The kind a numeric request id carries in its low 8 bits.
inline int IdToKind(std::int64_t Id) { return int(Id & 0xFF); }

// ---- factories ----

struct TLSPConfigurationItem {
    QString scopeUri;  // the member's JSON text (a string keeps its quotes); empty when absent
    QString section;
};

void JsonToShowMessage(QStringView Json, int& Type, QString& Message);
std::unique_ptr<TLSPShowMessageRequestParams> JsonToShowMessageRequestParams(QStringView Json);
std::unique_ptr<TLSPShowDocumentParams> JsonToShowDocumentParams(QStringView Json);
QString JsonToProgressToken(QStringView Json);
std::vector<TLSPConfigurationItem> JsonToConfigurationItems(QStringView Json);
std::unique_ptr<TLSPWorkspaceSymbolInformationResult> JsonToWorkspaceSymbolInformationResult(QStringView Json);
QString JsonToText(QStringView Json);
std::unique_ptr<TLSPApplyWorkspaceEditParams> JsonToApplyWorkspaceEditParams(QStringView Json);
std::unique_ptr<TLSPWorkspaceEdit> JsonToWorkspaceEdit(QStringView Json);  // null for anything but an object
std::vector<TLSPAnnotatedTextEdit> JsonToWillSaveEdits(QStringView Json);
std::unique_ptr<TLSPCompletionList> JsonToCompletionList(QStringView Json);
std::unique_ptr<TLSPCompetionItemResolveResult> JsonToCompetionItemResolveResult(QStringView Json);
std::unique_ptr<TLSPHoverResult> JsonToHoverResult(QStringView Json);
std::unique_ptr<TLSPSignatureHelpResult> JsonToSignatureHelpResult(QStringView Json);
std::unique_ptr<TLSPGotoResult> JsonToGotoResult(QStringView Json);
std::unique_ptr<TLSPDocumentHighlightResult> JsonToDocumentHighlightResult(QStringView Json);
std::unique_ptr<TLSPDocumentSymbolsResult> JsonToDocumentSymbolsResult(QStringView Json);
std::unique_ptr<TLSPFindReferencesResult> JsonToFindReferencesResult(QStringView Json);
std::unique_ptr<TLSPCodeActionResult> JsonToCodeActionResult(QStringView Json);
std::unique_ptr<TLSPCodeActionResolveResult> JsonToCodeActionResolveResult(QStringView Json);
std::unique_ptr<TLSPCodeLensResult> JsonToCodeLensResult(QStringView Json);
std::unique_ptr<TLSPCodeLensResolveResult> JsonToCodeLensResolveResult(QStringView Json);
std::unique_ptr<TLSPDocumentLinkResult> JsonToDocumentLinkResult(QStringView Json);
std::unique_ptr<TLSPDocumentLinkResolveResult> JsonToDocumentLinkResolveResult(QStringView Json);
std::unique_ptr<TLSPColorInformationResult> JsonToColorInformationResult(QStringView Json);
std::unique_ptr<TLSPColorPresentationResult> JsonToColorPresentationResult(QStringView Json);
std::unique_ptr<TLSPTextEditResult> JsonToFormattingResult(QStringView Json);
std::unique_ptr<TLSPPrepareRenameResult> JsonToPrepareRenameResult(QStringView Json);  // null unless an object
std::unique_ptr<TLSPFoldingRangeResult> JsonToFoldingRangeResult(QStringView Json);
std::unique_ptr<TLSPSelectionRangeResult> JsonToSelectionRangeResult(QStringView Json);
std::unique_ptr<TLSPPrepareCallHierarchyResult> JsonToPrepareCallHierarchyResult(QStringView Json);
std::unique_ptr<TLSPCallHierarchyIncomingCallResult> JsonToCallHierarchyIncomingCallResult(QStringView Json);
std::unique_ptr<TLSPCallHierarchyOutgoingCallResult> JsonToCallHierarchyOutgoingCallResult(QStringView Json);
std::unique_ptr<TLSPPrepareTypeHierarchyResult> JsonToPrepareTypeHierarchyResult(QStringView Json);
std::unique_ptr<TLSPPrepareTypeHierarchyResult> JsonToTypeHierarchyResult(QStringView Json);
std::unique_ptr<TLSPSemanticTokensResult> JsonToSemanticTokensResult(QStringView Json);
std::unique_ptr<TLSPSemanticTokensDeltaResult> JsonToSemanticTokensDeltaResult(QStringView Json);
std::unique_ptr<TLSPLinkedEditingRangeResult> JsonToLinkedEditingRangeResult(QStringView Json);
std::unique_ptr<TLSPMonikerResult> JsonToMonikerResult(QStringView Json);
std::unique_ptr<TLSPInlayHintResult> JsonToInlayHintResult(QStringView Json);
std::unique_ptr<TLSPInlayHintResolveResult> JsonToInlayHintResolveResult(QStringView Json);
std::unique_ptr<TLSPInlineValueResult> JsonToInlineValueResult(QStringView Json);
std::unique_ptr<TLSPRelatedDocumentDiagnosticReport> JsonToRelatedDocumentDiagnosticReport(QStringView Json);
std::unique_ptr<TLSPWorkspaceDiagnosticReport> JsonToWorkspaceDiagnosticReport(QStringView Json);
std::unique_ptr<TLSPLogTraceParams> JsonToLogTraceParams(QStringView Json);

// The result object of a response of Kind from its "result" text: the factory of that kind (the kinds whose
// answer is an object of the protocol classes); null for the other kinds and for nil results of rename,
// will-files and prepare rename.
std::unique_ptr<TSerializer> JsonToResult(TLSPKind Kind, QStringView Json);
// A partial result (the "value" of a progress notification for a request's token), for the kinds that stream.
std::unique_ptr<TSerializer> JsonToPartialResult(TLSPKind Kind, QStringView Json);

// ---- outgoing text ----

// The "params" text of an outgoing message of Kind (initialize through InitializeParamsToJson; completion and
// didSave with empty members left out; the resolve kinds write their one record; the rest every member).
QString ParamsToJson(TLSPKind Kind, const TLSPBaseParams* Params);
// Sets the semantic-tokens "full" text from its type, then writes with empty members left out.
QString InitializeParamsToJson(TLSPInitializeParams& Params);

// The text of a JSON-RPC response to a server request. ResultForm: 0 the result object's JSON, 1 RawResult,
// 2 null, 3 []. Integer ids are JSON numbers, any other id an escaped JSON string (null when unassigned).
QString ResponseToJson(const TLSPVariant& Id, const TSerializer* Result, const TLSPResponseError* Error,
                       int ResultForm, const QString& RawResult);

// "Error", "Warning", "Info", "Log", "Debug" for the message types 1 to 5; "" for any other.
QString MessageTypeToText(int Type);

// Code and message of a response's "error" object; false (0 and "") when "error" is not an object.
bool ReadResponseError(const QJsonObject& Response, int& Code, QString& Message);
