// Parameters of the requests and notifications the client sends, of the messages the server sends, and the
// payloads of the client's answers.
#pragma once

#include "lsp/XLSPEditResults.h"
#include "lsp/XLSPNavResults.h"

#include <variant>

// One content change of textDocument/didChange: the whole text ({text}) or a range replaced ({range, text});
// rangeLength is never written.
using TLSPContentChange = std::variant<TLSPBaseTextDocumentContentChangeEvent, TLSPTextDocumentContentChangeEvent>;
// Both alternatives are records of their own with their own field tables; the variant over them
// has none, which is why the codec below is specialised by hand.
QV_LSP_RECORD(TLSPBaseTextDocumentContentChangeEvent)
QV_LSP_RECORD(TLSPTextDocumentContentChangeEvent)

template <>
struct QvLsp::TLSPCodec<TLSPContentChange> {
    static constexpr TLSPFieldKind Kind = TLSPFieldKind::Record;
    // A change with empty text still has a meaning: it deletes a range or empties the document. So
    // no change counts as empty.
    static bool IsEmpty(const TLSPContentChange&) { return false; }
    static void Write(const TLSPContentChange& V, TJsonWriter& W);
    static void Read(TLSPContentChange& V, TJsonReader& R);
};

// The name of a message type for log lines: 1 "Error" ... 5 "Debug", otherwise empty.
QString MessageTypeName(int Type);

// Common base of the requests that ask about one place in one document. By the protocol, line and
// character both count from zero, so the first character of a file is 0, 0.
class TLSPTextDocumentPositionParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPTextDocumentPositionParams)
public:
    TLSPTextDocumentIdentifier textDocument;
    TLSPPosition position;
};

// 1 invoked, 2 trigger character, 3 re-trigger of an incomplete list.
struct TLSPCompletionContext {
    // The initial 0 is none of the protocol's kinds; it marks a context whose kind has not been
    // chosen yet.
    std::uint32_t triggerKind = 0;
    // Has a meaning only with kind 2; with the other kinds it stays empty.
    QString triggerCharacter;
};
QV_LSP_RECORD(TLSPCompletionContext)

class TLSPCompletionParams : public TLSPTextDocumentPositionParams {
    QV_LSP_OBJECT(TLSPCompletionParams)
public:
    // Serves as the default constructor too. TLSPCompletionParams(2) sets context.triggerKind to 2
    // but leaves triggerCharacter empty, so the caller still has to fill that in. Being explicit,
    // it keeps a plain number from turning into a parameter object.
    explicit TLSPCompletionParams(std::uint32_t TriggerKind = 0) { context.triggerKind = TriggerKind; }
    // Declared here because the position base does not derive from TLSPWorkDoneProgressParams; the
    // other position requests repeat their tokens for the same reason.
    TLSPVariant workDoneToken;
    TLSPCompletionContext context;
    // By the protocol, a server given this token may deliver the list in portions through
    // $/progress, and the final response then carries no further items.
    TLSPVariant partialResultToken;
};

class TLSPHoverParams : public TLSPTextDocumentPositionParams {
    QV_LSP_OBJECT(TLSPHoverParams)
public:
    TLSPVariant workDoneToken;
};

// The last signature help shown, when re-triggering; owned (a copy copies it).
struct TLSPSignatureHelpContext {
    // By the protocol: 1 invoked by the user, 2 trigger character, 3 cursor move or content
    // change. The kinds differ from those of completion, where 3 means an incomplete list.
    std::uint32_t triggerKind = 0;
    QString triggerCharacter;
    // True when signature help was already on screen as the request arose; activeSignatureHelp
    // then tells the server which signature was selected.
    bool isRetrigger = false;
    TLSPOwned<TLSPSignatureHelpResult> activeSignatureHelp;
};
QV_LSP_RECORD(TLSPSignatureHelpContext)

class TLSPSignatureHelpParams : public TLSPTextDocumentPositionParams {
    QV_LSP_OBJECT(TLSPSignatureHelpParams)
public:
    TLSPSignatureHelpContext context;
    TLSPVariant workDoneToken;
};

class TLSPDeclarationParams : public TLSPTextDocumentPositionParams {
    QV_LSP_OBJECT(TLSPDeclarationParams)
public:
    TLSPVariant partialResultToken;
    TLSPVariant workDoneToken;
};

class TLSPDefinitionParams : public TLSPTextDocumentPositionParams {
    QV_LSP_OBJECT(TLSPDefinitionParams)
public:
    TLSPVariant partialResultToken;
    TLSPVariant workDoneToken;
};

class TLSPTypeDefinitionParams : public TLSPTextDocumentPositionParams {
    QV_LSP_OBJECT(TLSPTypeDefinitionParams)
public:
    TLSPVariant partialResultToken;
    TLSPVariant workDoneToken;
};

class TLSPImplmentationParams : public TLSPTextDocumentPositionParams {
    QV_LSP_OBJECT(TLSPImplmentationParams)
public:
    TLSPVariant partialResultToken;
    TLSPVariant workDoneToken;
};

class TLSPDocumentHighlightParams : public TLSPTextDocumentPositionParams {
    QV_LSP_OBJECT(TLSPDocumentHighlightParams)
public:
    TLSPVariant partialResultToken;
    TLSPVariant workDoneToken;
};

struct TLSPReferenceContext {
    // When false, the server is asked for the uses alone, without the declaration of the symbol.
    bool includeDeclaration = false;
};
QV_LSP_RECORD(TLSPReferenceContext)

class TLSPReferencesParams : public TLSPTextDocumentPositionParams {
    QV_LSP_OBJECT(TLSPReferencesParams)
public:
    TLSPReferenceContext context;
    TLSPVariant partialResultToken;
    TLSPVariant workDoneToken;
};

class TLSPRenameParams : public TLSPTextDocumentPositionParams {
    QV_LSP_OBJECT(TLSPRenameParams)
public:
    // The server judges whether the name is acceptable; by the protocol it answers an invalid one
    // with an error instead of an edit.
    QString newName;
    TLSPVariant workDoneToken;
};

// First of two steps: the items in the answer are what callHierarchy/incomingCalls and
// callHierarchy/outgoingCalls are then asked about.
class TLSPCallHierarchyPrepareParams : public TLSPTextDocumentPositionParams {
    QV_LSP_OBJECT(TLSPCallHierarchyPrepareParams)
public:
    TLSPVariant workDoneToken;
};

// Both progress tokens are inherited: partialResultToken from the direct base and workDoneToken
// from the base above it.
class TLSPWorkspaceSymbolParams : public TLSPPartialResultParams {
    QV_LSP_OBJECT(TLSPWorkspaceSymbolParams)
public:
    // An empty query is valid in the protocol and asks for all symbols.
    QString query;
};

class TLSPDocumentSymbolParams : public TLSPPartialResultParams {
    QV_LSP_OBJECT(TLSPDocumentSymbolParams)
public:
    TLSPTextDocumentIdentifier textDocument;
};

struct TLSPCodeActionContext {
    // The diagnostics known for the requested range, handed back so the server can offer fixes for
    // them.
    std::vector<TLSPDiagnostic> diagnostics;
    // Kinds of action wanted; an empty list sets no filter.
    std::vector<QString> only;
    // By the protocol 1 is an explicit request by the user and 2 an automatic one; 0 is neither.
    int triggerKind = 0;
};
QV_LSP_RECORD(TLSPCodeActionContext)

class TLSPCodeActionParams : public TLSPPartialResultParams {
    QV_LSP_OBJECT(TLSPCodeActionParams)
public:
    TLSPTextDocumentIdentifier textDocument;
    TLSPRange range;
    TLSPCodeActionContext context;
};

class TLSPCodeLensParams : public TLSPPartialResultParams {
    QV_LSP_OBJECT(TLSPCodeLensParams)
public:
    TLSPTextDocumentIdentifier textDocument;
};

// Derives from the work-done base, not the partial-result one: a command may report progress, but
// its result comes whole.
class TLSPExecuteCommandParams : public TLSPWorkDoneProgressParams {
    QV_LSP_OBJECT(TLSPExecuteCommandParams)
public:
    QString command;
    // The protocol expects an array, so even a single argument stands in brackets, as in [42].
    QString arguments;  // raw JSON
};

struct TLSPFormattingOptions {
    // Width of a tab in columns. The initial 0 is no usable width, so the caller sets it before
    // sending.
    std::uint32_t tabSize = 0;
    bool insertSpaces = false;
    bool trimTrailingWhitespace = false;
    bool insertFinalNewline = false;
    bool trimFinalNewlines = false;
};
QV_LSP_RECORD(TLSPFormattingOptions)

class TLSPDocumentFormattingParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPDocumentFormattingParams)
public:
    TLSPTextDocumentIdentifier textDocument;
    TLSPFormattingOptions options;
    TLSPVariant workDoneToken;
};

// Adds only the range; document, options and token come from the whole-document request, so a new
// formatting option reaches both.
class TLSPDocumentRangeFormattingParams : public TLSPDocumentFormattingParams {
    QV_LSP_OBJECT(TLSPDocumentRangeFormattingParams)
public:
    TLSPRange range;
};

// Carries the complete item back to the server, which fills in the details it left out of the
// list. By the protocol the item's data must come back unchanged, since the server may use it to
// recognise the item.
class TLSPCompletionItemResolveParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPCompletionItemResolveParams)
public:
    TLSPCompletionItem completionItem;
};

class TLSPCodeActionResolveParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPCodeActionResolveParams)
public:
    TLSPCodeAction codeAction;
};

class TLSPCodeLensResolveParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPCodeLensResolveParams)
public:
    TLSPCodeLens codeLens;
};

class TLSPDocumentLinkResolveParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPDocumentLinkResolveParams)
public:
    TLSPDocumentLink documentLink;
};

class TLSPInlayHintResolveParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPInlayHintResolveParams)
public:
    TLSPInlayHint inlayHint;
};

class TLSPDidOpenTextDocumentParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPDidOpenTextDocumentParams)
public:
    TLSPTextDocumentItem textDocument;
};

class TLSPDidChangeTextDocumentParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPDidChangeTextDocumentParams)
public:
    // The version the document has after all of contentChanges are applied, not before.
    TLSPVersionedTextDocumentIdentifier textDocument;
    // Order matters: each change is expressed against the text left by the one before. In "abc",
    // once character 0 is removed, the "c" is the range 1 to 2, no longer 2 to 3.
    std::vector<TLSPContentChange> contentChanges;
};

// 1 manual, 2 after delay, 3 focus out.
class TLSPWillSaveTextDocumentParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPWillSaveTextDocumentParams)
public:
    TLSPTextDocumentIdentifier textDocument;
    std::uint32_t reason = 0;
};

class TLSPDidSaveTextDocumentParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPDidSaveTextDocumentParams)
public:
    TLSPTextDocumentIdentifier textDocument;
    // By the protocol the saved text is sent only if the server asked for it when it registered
    // for save notifications.
    QString text;
};

class TLSPDidCloseTextDocumentParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPDidCloseTextDocumentParams)
public:
    TLSPTextDocumentIdentifier textDocument;
};

// Each message replaces the whole earlier set for its uri; an empty diagnostics list therefore
// clears the document's marks.
class TLSPPublishDiagnosticsParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPPublishDiagnosticsParams)
public:
    QString uri;
    // The protocol makes the version optional. It starts at 0, so 0 also stands for a message that
    // carried none.
    std::uint32_t version = 0;
    std::vector<TLSPDiagnostic> diagnostics;
};

struct TLSPShowMessageActionItem {
    // Both the button's label and the answer: the chosen title is what goes back in
    // TLSPShowMessageRequestResponse.
    QString title;
};
QV_LSP_RECORD(TLSPShowMessageActionItem)

class TLSPShowMessageRequestParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPShowMessageRequestParams)
public:
    int type = 0;
    QString message;
    std::vector<TLSPShowMessageActionItem> actions;
};

class TLSPShowMessageRequestResponse : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPShowMessageRequestResponse)
public:
    QString title;
};

class TLSPShowDocumentParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPShowDocumentParams)
public:
    QString uri;
    bool external = false;
    bool takeFocus = false;
    TLSPRange selection;
};

class TLSPShowDocumentResult : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPShowDocumentResult)
public:
    // Starts as false, so an answer reports failure until the handler has really shown the
    // document.
    bool success = false;
};
