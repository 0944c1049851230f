// The protocol types the editor speaks to a language server in: the message kinds with their method strings, the
// other enumerations, the small value records, the root classes of every parameter and result object, and the
// protocol exception. Every class and record is a descriptor table over TSerializer's engine (XLSPUtils.h).
//
// Ownership: a protocol object owns what it reaches through its members (std::unique_ptr fields, arrays of
// them, objects inside its records) and frees each once; builders and readers copy, never share.
#pragma once

#include "lsp/XLSPUtils.h"
// The editor's change log fills positions, ranges and content changes; one definition serves both.
#include "QvMemoControl/control/QvMemoLSPTypes.h"

#include <QString>
#include <cstdint>
#include <vector>

// Every protocol message. The ordinal travels in the low 8 bits of each request id.
enum TLSPKind : int {
    lspInitialize = 0,
    lspInitialized = 1,
    lspShutdown = 2,
    lspExit = 3,
    lspShowMessage = 4,
    lspShowMessageRequest = 5,
    lspShowDocumentRequest = 6,
    lspLogMessage = 7,
    lspWorkDoneProgress = 8,
    lspWorkDoneProgressCancel = 9,
    lspTelemetryEvent = 10,
    lspClientRegisterCapabilities = 11,
    lspClientUnRegisterCapabilities = 12,
    lspWorkspaceFolders = 13,
    lspDidChangeWorkspaceFolders = 14,
    lspDidChangeConfiguration = 15,
    lspWorkspaceConfiguration = 16,
    lspDidChangeWatchedFiles = 17,
    lspWorkspaceSymbol = 18,
    lspWorkspaceExecuteCommand = 19,
    lspWorkspaceApplyEdit = 20,
    lspWorkspaceWillCreateFiles = 21,
    lspWorkspaceDidCreateFiles = 22,
    lspWorkspaceWillRenameFiles = 23,
    lspWorkspaceDidRenameFiles = 24,
    lspWorkspaceWillDeleteFiles = 25,
    lspWorkspaceDidDeleteFiles = 26,
    lspDidOpenTextDocument = 27,
    lspDidChangeTextDocument = 28,
    lspWillSaveTextDocument = 29,
    lspWillSaveWaitUntilTextDocument = 30,
    lspDidSaveTextDocument = 31,
    lspDidCloseTextDocument = 32,
    lspPublishDiagnostics = 33,
    lspCompletion = 34,
    lspCompletionItemResolve = 35,
    lspHover = 36,
    lspSignatureHelp = 37,
    lspGotoDeclaration = 38,
    lspGotoDefinition = 39,
    lspGotoTypeDefinition = 40,
    lspGotoImplementation = 41,
    lspDocumentHighlight = 42,
    lspDocumentSymbol = 43,
    lspReferences = 44,
    lspCodeAction = 45,
    lspCodeActionResolve = 46,
    lspCodeLens = 47,
    lspCodeLensResolve = 48,
    lspCodeLensRefresh = 49,
    lspDocumentLink = 50,
    lspDocumentLinkResolve = 51,
    lspDocumentColor = 52,
    lspColorPresentation = 53,
    lspDocumentFormatting = 54,
    lspDocumentRangeFormatting = 55,
    lspDocumentOnTypeFormatting = 56,
    lspRename = 57,
    lspPrepareRename = 58,
    lspFoldingRange = 59,
    lspSelectionRange = 60,
    lspPrepareCallHierarchy = 61,
    lspCallHierarchyIncommingCalls = 62,
    lspCallHierarchyOutgoingCalls = 63,
    lspPrepareTypeHierarchy = 64,
    lspTypeHierarchySupertypes = 65,
    lspTypeHierarchySubtypes = 66,
    lspSemanticTokensFull = 67,
    lspSemanticTokensFullDelta = 68,
    lspSemanticTokensRange = 69,
    lspSemanticTokensRefresh = 70,
    lspLinkedEditingRange = 71,
    lspMoniker = 72,
    lspInlayHint = 73,
    lspInlayHintResolve = 74,
    lspInlayHintRefresh = 75,
    lspInlineValue = 76,
    lspInlineValueRefresh = 77,
    lspDocumentDiagnostic = 78,
    lspWorkspaceDiagnostic = 79,
    lspWorkspaceDiagnosticRefresh = 80,
    lspDidOpenNotebookDocument = 81,
    lspDidChangeNotebookDocument = 82,
    lspDidSaveNotebookDocument = 83,
    lspDidCloseNotebookDocument = 84,
    lspCancelRequest = 85,
    lspProgress = 86,
    lspLogTrace = 87,
    lspSetTrace = 88,
    lspUnknown = 89
};
constexpr int kLSPKindCount = 90;

// The method string of a kind (lspUnknown has none: an empty string).
QString KindToMethod(TLSPKind Kind);
// The kind whose method string equals Method case-sensitively, or Default.
int MethodToKind(QStringView Method, int Default);
// The kind's name as the source spells it ("lspHover").
QString KindName(TLSPKind Kind);

enum class TLSPMarkupKind : int { plaintext, markdown };

// A markup kind goes over the wire by name ("plaintext", "markdown"), also inside arrays.
template <>
struct QvLsp::TLSPCodec<TLSPMarkupKind> {
    static constexpr TLSPFieldKind Kind = TLSPFieldKind::EnumName;
    static bool IsEmpty(TLSPMarkupKind V) { return V == TLSPMarkupKind::plaintext; }
    static void Write(TLSPMarkupKind V, TJsonWriter& W);
    static void Read(TLSPMarkupKind& V, TJsonReader& R);
};

enum TLSPSymbolKind : int {
    symUnknown, symFile, symModule, symNamespace, symPackage, symClass, symMethod, symProperty, symField,
    symConstructor, symEnum, symInterface, symFunction, symVariable, symConstant, symString, symNumber,
    symBoolean, symArray, symObject, symKey, symNull, symEnumMember, symStruct, symEvent, symOperator,
    symTypeParameter
};

enum class TLSPSemanticTokenType : int { semtokenFullFalse, semtokenFull, semtokenDelta };

// ---- general records ----

struct TLSPLocation {
    QString uri;
    TLSPRange range;
};

struct TLSPLocationLink {
    TLSPRange originSelectionRange;
    QString targetUri;
    TLSPRange targetRange;
    TLSPRange targetSelectionRange;
};

// A text edit or an annotated text edit.
struct TLSPAnnotatedTextEdit {
    TLSPRange range;
    QString newText;
    QString annotationId;
};

// A completion item's text edit or insert-replace edit; insertReplaceEdit is never read or written.
struct TLSPInsertReplaceEdit {
    bool insertReplaceEdit = false;
    QString newText;
    TLSPRange insert;
    TLSPRange replace;
    TLSPRange range;
};

struct TLSPCommand {
    QString title;
    QString command;
    QString arguments;  // raw JSON
};

struct TLSPMarkupContent {
    TLSPMarkupKind kind = TLSPMarkupKind::plaintext;
    QString value;
    // A member that may hold a plain string or a MarkupContent object; anything else is empty plain text.
    static TLSPMarkupContent FromJsonRaw(const QString& RawJson);
    // Compact JSON with both members, or "" when value is empty.
    QString ToJsonRaw() const;
};

struct TLSPMarkedString {
    QString language;
    QString value;
};

struct TLSPCodeDescription {
    QString href;
};

struct TLSPDiagnosticRelatedInformation {
    TLSPLocation location;
    QString message;
};

struct TLSPDiagnostic {
    TLSPRange range;
    int severity = 0;
    TLSPVariant code;  // a number or a string
    TLSPCodeDescription codeDescription;
    QString source;
    QString message;
    std::vector<int> tags;
    std::vector<TLSPDiagnosticRelatedInformation> relatedInformation;
    QString data;  // raw JSON
};

struct TLSPTextDocumentIdentifier {
    QString uri;
};

struct TLSPVersionedTextDocumentIdentifier {
    QString uri;
    int version = 0;
};

struct TLSPOptionalVersionedTextDocumentIdentifier {
    QString uri;
    TLSPVariant version;  // a number or null
};

struct TLSPTextDocumentItem {
    QString uri;
    QString languageId;
    int version = 0;
    QString text;
};

struct TLSPWorkspaceFolder {
    QString uri;
    QString name;
};

struct TLSPClientInfo {
    QString name;
    QString version;
};

struct TLSPServerInfo {
    QString name;
    QString version;
};

// The begin, report and end values of work-done progress in one record.
struct TLSPWorkDoneProgressValue {
    QString kind;
    QString title;
    bool cancellable = false;
    QString message;
    std::uint32_t percentage = 0;
};

QV_LSP_RECORD(TLSPPosition)
QV_LSP_RECORD(TLSPRange)
QV_LSP_RECORD(TLSPLocation)
QV_LSP_RECORD(TLSPLocationLink)
QV_LSP_RECORD(TLSPAnnotatedTextEdit)
QV_LSP_RECORD(TLSPInsertReplaceEdit)
QV_LSP_RECORD(TLSPCommand)
QV_LSP_RECORD(TLSPMarkupContent)
QV_LSP_RECORD(TLSPMarkedString)
QV_LSP_RECORD(TLSPCodeDescription)
QV_LSP_RECORD(TLSPDiagnosticRelatedInformation)
QV_LSP_RECORD(TLSPDiagnostic)
QV_LSP_RECORD(TLSPTextDocumentIdentifier)
QV_LSP_RECORD(TLSPVersionedTextDocumentIdentifier)
QV_LSP_RECORD(TLSPOptionalVersionedTextDocumentIdentifier)
QV_LSP_RECORD(TLSPTextDocumentItem)
QV_LSP_RECORD(TLSPWorkspaceFolder)
QV_LSP_RECORD(TLSPClientInfo)
QV_LSP_RECORD(TLSPServerInfo)
QV_LSP_RECORD(TLSPWorkDoneProgressValue)

// ---- root and base classes ----

// The root of every parameter, notification and response-payload object.
class TLSPBaseParams : public TSerializer {
    QV_LSP_OBJECT(TLSPBaseParams)
};

// The root of every result object.
class TLSPBaseResult : public TSerializer {
    QV_LSP_OBJECT(TLSPBaseResult)
};

class TLSPWorkDoneProgressParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPWorkDoneProgressParams)
public:
    TLSPVariant workDoneToken;  // a number or a string
};

class TLSPPartialResultParams : public TLSPWorkDoneProgressParams {
    QV_LSP_OBJECT(TLSPPartialResultParams)
public:
    TLSPVariant partialResultToken;  // a number or a string
};

class TLSPCancelParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPCancelParams)
public:
    int id = 0;
};

class TLSPProgressParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPProgressParams)
public:
    QString token;
    TLSPWorkDoneProgressValue value;
};

class TLSPWorkDoneProgressCancelParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPWorkDoneProgressCancelParams)
public:
    QString token;
};

class TLSPSetTraceParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPSetTraceParams)
public:
    QString value;  // "off", "messages" or "verbose"
};

class TLSPLogTraceParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPLogTraceParams)
public:
    QString message;
    QString verbose;
};

class TLSPResponseError : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPResponseError)
public:
    int code = 0;
    QString message;
    QString data;  // raw JSON
};

// The protocol errors of the client.
class XLSPException : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("XLSPException"); }

    static QString InvalidResponseIdText() { return QStringLiteral("Invalid response id"); }
    static QString InitializeFailedText() { return QStringLiteral("Failed to process response to initialize request"); }
    static QString NotANotificationText(const QString& Method) {
        return QStringLiteral("\"%1\" is not a notification").arg(Method);
    }
    static QString NotARequestText(const QString& Method) { return QStringLiteral("\"%1\" is not a request").arg(Method); }
    static QString EmptyMethodText() { return QStringLiteral("\"lspUnknown\" with empty method string"); }
};

// The error texts of server requests the client cannot take, with their JSON-RPC codes.
inline constexpr int kLSPInvalidMethodCode = -32600;
inline constexpr int kLSPUnknownMethodCode = -32601;
inline QString LSPInvalidMethodText() { return QStringLiteral("Invalid method"); }
inline QString LSPUnknownMethodText() { return QStringLiteral("Unknown method"); }
