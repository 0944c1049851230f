// The handshake: the initialize parameters with the client-capability tree and its builders, the server's
// capabilities with their reader, dynamic registrations, and the support query over the capabilities.
#pragma once

#include "lsp/XLSPTypes.h"

#include <QStringList>

// ---- client capabilities ----

class TLSPchangeAnnotationSupport : public TSerializer {
    // The macro argument is the enclosing class's own name, so a class that is copied or renamed
    // needs its argument changed with it.
    QV_LSP_OBJECT(TLSPchangeAnnotationSupport)
public:
    bool groupsOnLabel = false;
};

// The initializers already make promises: an object created and left alone announces
// documentChanges, three resource operations and transactional failure handling. Changing one
// alters what the client claims wherever the field is not set afterwards.
class TLSPWorkspaceEditClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPWorkspaceEditClientCapabilities)
public:
    bool documentChanges = true;
    // An empty list passed to AddWorkspaceEdit does not count as given, so these three operations
    // stay. To announce none, clear the vector after the builder has run.
    std::vector<QString> resourceOperations = {QStringLiteral("create"),QStringLiteral("rename"),QStringLiteral("delete")};
    // In the protocol this value promises that a workspace edit applies completely or not at all,
    // so the code applying edits must be able to back out of a half-done one.
    QString failureHandling = QStringLiteral("transactional");
    bool normalizesLineEndings = false;
    // Null means annotations are not announced. groupsOnLabel sits inside the nested object, so it
    // cannot be stated without creating that object.
    std::unique_ptr<TLSPchangeAnnotationSupport> changeAnnotationSupport;
};

class TLSPDidChangeConfigurationClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPDidChangeConfigurationClientCapabilities)
public:
    bool dynamicRegistration = false;
};

class TLSPDidChangeWatchedFilesClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPDidChangeWatchedFilesClientCapabilities)
public:
    bool dynamicRegistration = false;
    bool relativePatternSupport = false;
};

class TLSPSymbolKindValues : public TSerializer {
    QV_LSP_OBJECT(TLSPSymbolKindValues)
public:
    std::vector<int> valueSet;
};

// It has the same shape as TLSPSymbolKindValues and TLSPTagSupportValues, but the types are
// unrelated: a pointer to one cannot be stored in a field of another, and only the valueSet
// contents can be carried across.
class TLSPTagSupport : public TSerializer {
    QV_LSP_OBJECT(TLSPTagSupport)
public:
    std::vector<int> valueSet;
};

// The names listed are item properties the client is content to receive later through a resolve
// request. Workspace symbols, completion items, code actions and inlay hints share this class, so
// a change here reaches four capabilities.
class TLSPResolveSupport : public TSerializer {
    QV_LSP_OBJECT(TLSPResolveSupport)
public:
    std::vector<QString> properties;
};

class TLSPWorkspaceSymbolClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPWorkspaceSymbolClientCapabilities)
public:
    bool dynamicRegistration = false;
    std::unique_ptr<TLSPSymbolKindValues> symbolKind;
    std::unique_ptr<TLSPTagSupport> tagSupport;
    std::unique_ptr<TLSPResolveSupport> resolveSupport;
};

class TLSPExecuteCommandClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPExecuteCommandClientCapabilities)
public:
    bool dynamicRegistration = false;
};

// The workspace-level classes with refreshSupport concern the server asking the client to request
// its data again. They are separate from the text document classes with similar names, which
// describe the requests themselves, and one can be announced without the other.
class TLSPSemanticTokensWorkspaceClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPSemanticTokensWorkspaceClientCapabilities)
public:
    bool refreshSupport = false;
};

class TLSPCodeLensWorkspaceClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPCodeLensWorkspaceClientCapabilities)
public:
    bool refreshSupport = false;
};

// The did flags cover notifications sent after an operation, the will flags requests sent before
// it whose answer may carry an edit. Announcing a will flag therefore commits the client to asking
// before it touches the files.
class TLSPFileOperations : public TSerializer {
    QV_LSP_OBJECT(TLSPFileOperations)
public:
    bool dynamicRegistration = false;
    bool didCreate = false;
    bool willCreate = false;
    bool didRename = false;
    bool willRename = false;
    bool didDelete = false;
    bool willDelete = false;
};

class TLSPInlineValueWorkspaceClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPInlineValueWorkspaceClientCapabilities)
public:
    bool refreshSupport = false;
};

class TLSPInlayHintWorkspaceClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPInlayHintWorkspaceClientCapabilities)
public:
    bool refreshSupport = false;
};

class TLSPDiagnosticWorkspaceClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPDiagnosticWorkspaceClientCapabilities)
public:
    bool refreshSupport = false;
};

// The three bool members hold a definite value once the group exists, while a null pointer means
// that capability was not set. AddWorkspaceCapabilities fills the bools and the other workspace
// builders fill the pointers, so a later AddWorkspaceEdit leaves applyEdit alone.
class TLSPWorkspace : public TSerializer {
    QV_LSP_OBJECT(TLSPWorkspace)
public:
    bool applyEdit = false;
    std::unique_ptr<TLSPWorkspaceEditClientCapabilities> workspaceEdit;
    std::unique_ptr<TLSPDidChangeConfigurationClientCapabilities> didChangeConfiguration;
    std::unique_ptr<TLSPDidChangeWatchedFilesClientCapabilities> didChangeWatchedFiles;
    std::unique_ptr<TLSPWorkspaceSymbolClientCapabilities> symbol;
    std::unique_ptr<TLSPExecuteCommandClientCapabilities> executeCommand;
    bool workspaceFolders = false;
    bool configuration = false;
    std::unique_ptr<TLSPSemanticTokensWorkspaceClientCapabilities> semanticTokens;
    std::unique_ptr<TLSPCodeLensWorkspaceClientCapabilities> codeLens;
    std::unique_ptr<TLSPFileOperations> fileOperations;
    std::unique_ptr<TLSPInlineValueWorkspaceClientCapabilities> inlineValue;
    std::unique_ptr<TLSPInlayHintWorkspaceClientCapabilities> inlayHint;
    std::unique_ptr<TLSPDiagnosticWorkspaceClientCapabilities> diagnostics;
};

class TLSPTextDocumentSyncClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPTextDocumentSyncClientCapabilities)
public:
    bool dynamicRegistration = false;
    bool willSave = false;
    bool willSaveWaitUntil = false;
    // This is the one default here that is true, so an untouched object still announces save
    // notifications.
    bool didSave = true;
};

class TLSPInsertTextModeSupport : public TSerializer {
    QV_LSP_OBJECT(TLSPInsertTextModeSupport)
public:
    std::vector<std::uint32_t> valueSet;
};

// Several flags start as true, so creating this object announces snippets, commit characters,
// deprecated marks and preselection unless they are switched off. The nested pointers start null
// and announce nothing.
class TLSPClientCompletionItem : public TSerializer {
    QV_LSP_OBJECT(TLSPClientCompletionItem)
public:
    bool snippetSupport = true;
    bool commitCharactersSupport = true;
    // The formats are protocol strings here, whereas hover and signature help hold TLSPMarkupKind
    // values. The protocol reads such a list as an order of preference, so the position of an
    // entry matters.
    std::vector<QString> documentationFormat = {QStringLiteral("plaintext")};
    bool deprecatedSupport = true;
    bool preselectSupport = true;
    std::unique_ptr<TLSPTagSupport> tagSupport;
    bool insertReplaceSupport = false;
    std::unique_ptr<TLSPResolveSupport> resolveSupport;
    std::unique_ptr<TLSPInsertTextModeSupport> insertTextModeSupport;
    bool labelDetailsSupport = false;
};

class TLSPCompletionItemKindValues : public TSerializer {
    QV_LSP_OBJECT(TLSPCompletionItemKindValues)
public:
    std::vector<int> valueSet;
};

// This is held by value in the completion capabilities, so it has no absent state of its own; an
// empty itemDefaults is the only way to say that no list defaults are supported.
struct TLSPCompletionClientList {
    std::vector<QString> itemDefaults;
};
QV_LSP_RECORD(TLSPCompletionClientList)

class TLSPCompletionClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPCompletionClientCapabilities)
public:
    bool dynamicRegistration = false;
    std::unique_ptr<TLSPClientCompletionItem> completionItem;
    std::unique_ptr<TLSPCompletionItemKindValues> completionItemKind;
    bool contextSupport = true;
    // In the protocol 1 is the asIs mode: the inserted text is taken as it stands, with no
    // indentation added. AddCompletionSupport has no parameter for it, so another value has to be
    // set after that call.
    std::uint32_t insertTextMode = 1;
    TLSPCompletionClientList completionList;
};

class TLSPHoverClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPHoverClientCapabilities)
public:
    bool dynamicRegistration = false;
    std::vector<TLSPMarkupKind> contentFormat;
};

class TLSPClientParameterInformation : public TSerializer {
    QV_LSP_OBJECT(TLSPClientParameterInformation)
public:
    bool labelOffsetSupport = true;
};

class TLSPClientSignatureInformation : public TSerializer {
    QV_LSP_OBJECT(TLSPClientSignatureInformation)
public:
    std::vector<TLSPMarkupKind> documentationFormat = {TLSPMarkupKind::plaintext};
    std::unique_ptr<TLSPClientParameterInformation> parameterInformation;
    // AddSignatureHelpSupport has no parameter for this flag. Set it on the new
    // signatureInformation after the builder, since calling the builder again replaces the whole
    // object.
    bool activeParameterSupport = false;
};

class TLSPSignatureHelpClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPSignatureHelpClientCapabilities)
public:
    bool dynamicRegistration = false;
    std::unique_ptr<TLSPClientSignatureInformation> signatureInformation;
    bool contextSupport = false;
};

// linkSupport tells the server that it may answer with location links instead of plain locations,
// so the code reading the answer must accept both forms. The definition, type definition and
// implementation classes below follow the same pattern.
class TLSPDeclarationClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPDeclarationClientCapabilities)
public:
    bool dynamicRegistration = false;
    bool linkSupport = false;
};

class TLSPDefinitionClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPDefinitionClientCapabilities)
public:
    bool dynamicRegistration = false;
    bool linkSupport = false;
};

class TLSPTypeDefinitionClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPTypeDefinitionClientCapabilities)
public:
    bool dynamicRegistration = false;
    bool linkSupport = false;
};

class TLSPImplementationClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPImplementationClientCapabilities)
public:
    bool dynamicRegistration = false;
    bool linkSupport = false;
};

class TLSPReferenceClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPReferenceClientCapabilities)
public:
    bool dynamicRegistration = false;
};

class TLSPDocumentHighlightClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPDocumentHighlightClientCapabilities)
public:
    bool dynamicRegistration = false;
};

class TLSPCodeActionKindValues : public TSerializer {
    QV_LSP_OBJECT(TLSPCodeActionKindValues)
public:
    std::vector<QString> valueSet;
};

// This is the middle of a three-step path: codeActionLiteralSupport, then codeActionKind, then
// valueSet. Either pointer may be null, so code that walks down to the kinds has to test both.
class TLSPCodeActionLiteralSupport : public TSerializer {
    QV_LSP_OBJECT(TLSPCodeActionLiteralSupport)
public:
    std::unique_ptr<TLSPCodeActionKindValues> codeActionKind;
};

class TLSPCodeActionClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPCodeActionClientCapabilities)
public:
    bool dynamicRegistration = false;
    std::unique_ptr<TLSPCodeActionLiteralSupport> codeActionLiteralSupport;
    bool isPreferredSupport = false;
    bool disabledSupport = false;
    bool dataSupport = false;
    std::unique_ptr<TLSPResolveSupport> resolveSupport;
    bool honorsChangeAnnotations = false;
};

// hierarchicalDocumentSymbolSupport decides the shape of the answer: with it the server may send
// nested symbols, without it a flat list. Announce it only if the reader of the answer can handle
// the nested form.
class TLSPDocumentSymbolClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPDocumentSymbolClientCapabilities)
public:
    bool dynamicRegistration = false;
    std::unique_ptr<TLSPSymbolKindValues> symbolKind;
    bool hierarchicalDocumentSymbolSupport = false;
    std::unique_ptr<TLSPTagSupport> tagSupport;
    bool labelSupport = false;
};

class TLSPCodeLensClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPCodeLensClientCapabilities)
public:
    bool dynamicRegistration = false;
};

class TLSPDocumentLinkClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPDocumentLinkClientCapabilities)
public:
    bool dynamicRegistration = false;
    bool tooltipSupport = false;
};

class TLSPDocumentColorClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPDocumentColorClientCapabilities)
public:
    bool dynamicRegistration = false;
};

class TLSPDocumentFormattingClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPDocumentFormattingClientCapabilities)
public:
    bool dynamicRegistration = false;
};

class TLSPDocumentRangeFormattingClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPDocumentRangeFormattingClientCapabilities)
public:
    bool dynamicRegistration = false;
};

class TLSPDocumentOnTypeFormattingClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPDocumentOnTypeFormattingClientCapabilities)
public:
    bool dynamicRegistration = false;
};

// It wraps a single number so that the parent can hold it as an optional pointer: null means
// nothing is announced, which a plain integer starting at 0 could not express.
class TLSPPrepareSupportDefaultBehavior : public TSerializer {
    QV_LSP_OBJECT(TLSPPrepareSupportDefaultBehavior)
public:
    std::uint32_t Identifier = 0;
};

// prepareSupportDefaultBehavior goes out as the protocol's bare number.
class TLSPRenameClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPRenameClientCapabilities)
public:
    bool dynamicRegistration = false;
    bool prepareSupport = false;
    std::unique_ptr<TLSPPrepareSupportDefaultBehavior> prepareSupportDefaultBehavior;
    bool honorsChangeAnnotations = false;
};

class TLSPTagSupportValues : public TSerializer {
    QV_LSP_OBJECT(TLSPTagSupportValues)
public:
    std::vector<int> valueSet;
};

// These flags describe what the client can take in diagnostics pushed by the server. The pull
// model, where the client asks for diagnostics, has its own class,
// TLSPDiagnosticClientCapabilities.
class TLSPPublishDiagnosticsClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPPublishDiagnosticsClientCapabilities)
public:
    bool relatedInformation = false;
    std::unique_ptr<TLSPTagSupportValues> tagSupport;
    bool versionSupport = false;
    bool codeDescriptionSupport = false;
    bool dataSupport = false;
};

class TLSPFoldingRangeKind : public TSerializer {
    QV_LSP_OBJECT(TLSPFoldingRangeKind)
public:
    std::vector<QString> valueSet;
};

class TLSPFoldingRanges : public TSerializer {
    QV_LSP_OBJECT(TLSPFoldingRanges)
public:
    bool collapsedText = false;
};

// lineFoldingOnly starts as true, which tells the server that start and end characters within a
// line are ignored. The two nested pointers have no parameter in AddFoldingRangeSupport and stay
// null unless they are assigned after it.
class TLSPFoldingRangeClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPFoldingRangeClientCapabilities)
public:
    bool dynamicRegistration = false;
    int rangeLimit = 0;
    bool lineFoldingOnly = true;
    std::unique_ptr<TLSPFoldingRangeKind> foldingRangeKind;
    std::unique_ptr<TLSPFoldingRanges> foldingRange;
};

class TLSPSelectionRangeClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPSelectionRangeClientCapabilities)
public:
    bool dynamicRegistration = false;
};

class TLSPLinkedEditingRangeClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPLinkedEditingRangeClientCapabilities)
public:
    bool dynamicRegistration = false;
};

class TLSPCallHierarchyClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPCallHierarchyClientCapabilities)
public:
    bool dynamicRegistration = false;
};

// The same setting has two representations: full is JSON text, semanticTokensType the enumeration
// value that AddSemanticTokensSupport takes. Assigning one member does not update the other.
struct TLSPSemanticTokensRange {
    bool range = false;
    QString full;  // raw JSON
    TLSPSemanticTokenType semanticTokensType = TLSPSemanticTokenType::semtokenFullFalse;
};
QV_LSP_RECORD(TLSPSemanticTokensRange)

class TLSPSemanticTokensClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPSemanticTokensClientCapabilities)
public:
    bool dynamicRegistration = false;
    // Held by value, so the requests part exists as soon as the semantic tokens object does,
    // starting with range false and the type at semtokenFullFalse.
    TLSPSemanticTokensRange requests;
    std::vector<QString> tokenTypes;
    std::vector<QString> tokenModifiers;
    std::vector<QString> formats;
    bool overlappingTokenSupport = false;
    bool multilineTokenSupport = false;
    bool serverCancelSupport = false;
    bool augmentsSyntaxTokens = false;
};

class TLSPMonikerClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPMonikerClientCapabilities)
public:
    bool dynamicRegistration = false;
};

class TLSPTypeHierarchyClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPTypeHierarchyClientCapabilities)
public:
    bool dynamicRegistration = false;
};

class TLSPInlineValueClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPInlineValueClientCapabilities)
public:
    bool dynamicRegistration = false;
};

class TLSPInlayHintClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPInlayHintClientCapabilities)
public:
    bool dynamicRegistration = false;
    std::unique_ptr<TLSPResolveSupport> resolveSupport;
};

class TLSPDiagnosticClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPDiagnosticClientCapabilities)
public:
    bool dynamicRegistration = false;
    bool relatedDocumentSupport = false;
};

// A null member means that the feature was not announced, which differs from an object whose flags
// are all false: the latter still tells the server that the client knows the feature. Test the
// pointer before reading any flag.
class TLSPTextDocumentClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPTextDocumentClientCapabilities)
public:
    std::unique_ptr<TLSPTextDocumentSyncClientCapabilities> synchronization;
    std::unique_ptr<TLSPCompletionClientCapabilities> completion;
    std::unique_ptr<TLSPHoverClientCapabilities> hover;
    std::unique_ptr<TLSPSignatureHelpClientCapabilities> signatureHelp;
    std::unique_ptr<TLSPDeclarationClientCapabilities> declaration;
    std::unique_ptr<TLSPDefinitionClientCapabilities> definition;
    std::unique_ptr<TLSPTypeDefinitionClientCapabilities> typeDefinition;
    std::unique_ptr<TLSPImplementationClientCapabilities> implementation;
    std::unique_ptr<TLSPReferenceClientCapabilities> references;
    std::unique_ptr<TLSPDocumentHighlightClientCapabilities> documentHighlight;
    std::unique_ptr<TLSPDocumentSymbolClientCapabilities> documentSymbol;
    std::unique_ptr<TLSPCodeActionClientCapabilities> codeAction;
    std::unique_ptr<TLSPCodeLensClientCapabilities> codeLens;
    std::unique_ptr<TLSPDocumentLinkClientCapabilities> documentLink;
    std::unique_ptr<TLSPDocumentColorClientCapabilities> colorProvider;
    std::unique_ptr<TLSPDocumentFormattingClientCapabilities> formatting;
    std::unique_ptr<TLSPDocumentRangeFormattingClientCapabilities> rangeFormatting;
    std::unique_ptr<TLSPDocumentOnTypeFormattingClientCapabilities> onTypeFormatting;
    std::unique_ptr<TLSPRenameClientCapabilities> rename;
    std::unique_ptr<TLSPPublishDiagnosticsClientCapabilities> publishDiagnostics;
    std::unique_ptr<TLSPFoldingRangeClientCapabilities> foldingRange;
    std::unique_ptr<TLSPSelectionRangeClientCapabilities> selectionRange;
    std::unique_ptr<TLSPLinkedEditingRangeClientCapabilities> linkedEditingRange;
    std::unique_ptr<TLSPCallHierarchyClientCapabilities> callHierarchy;
    std::unique_ptr<TLSPSemanticTokensClientCapabilities> semanticTokens;
    std::unique_ptr<TLSPMonikerClientCapabilities> moniker;
    std::unique_ptr<TLSPTypeHierarchyClientCapabilities> typeHierarchy;
    std::unique_ptr<TLSPInlineValueClientCapabilities> inlineValue;
    std::unique_ptr<TLSPInlayHintClientCapabilities> inlayHint;
    std::unique_ptr<TLSPDiagnosticClientCapabilities> diagnostic;
};

class TLSPNotebookDocumentSyncClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPNotebookDocumentSyncClientCapabilities)
public:
    bool dynamicRegistration = false;
    bool executionSummarySupport = false;
};

// The notebook group needs two objects, this one and its synchronization object. It has no private
// accessor like the other four groups, so AddNotebookDocumentSupport is the builder to look at for
// both levels.
class TLSPNotebookDocumentClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPNotebookDocumentClientCapabilities)
public:
    std::unique_ptr<TLSPNotebookDocumentSyncClientCapabilities> synchronization;
};

class TLSPMessageActionItem : public TSerializer {
    QV_LSP_OBJECT(TLSPMessageActionItem)
public:
    bool additionalPropertiesSupport = false;
};

class TLSPShowMessageRequestClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPShowMessageRequestClientCapabilities)
public:
    std::unique_ptr<TLSPMessageActionItem> messageActionItem;
};

class TLSPShowDocumentClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPShowDocumentClientCapabilities)
public:
    bool support = false;
};

// workDoneProgress is a plain flag with its own builder, while showMessage and showDocument are
// optional objects. The three builders set different members, so they can be called in any order.
class TLSPWindow : public TSerializer {
    QV_LSP_OBJECT(TLSPWindow)
public:
    bool workDoneProgress = false;
    std::unique_ptr<TLSPShowMessageRequestClientCapabilities> showMessage;
    std::unique_ptr<TLSPShowDocumentClientCapabilities> showDocument;
};

class TLSPRegularExpressionsClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPRegularExpressionsClientCapabilities)
public:
    QString engine;
    QString version;
};

class TLSPMarkdownClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPMarkdownClientCapabilities)
public:
    QString parser;
    QString version;
    std::vector<QString> allowedTags;
};

// retryOnContentModified lists the request methods the client will send again when the server
// answers that the content was modified. A method belongs here only if the sending code really
// repeats it.
class TLSPStaleRequestSupportClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPStaleRequestSupportClientCapabilities)
public:
    bool cancel = false;
    std::vector<QString> retryOnContentModified;
};

class TLSPGeneralClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPGeneralClientCapabilities)
public:
    std::unique_ptr<TLSPRegularExpressionsClientCapabilities> regularExpressions;
    std::unique_ptr<TLSPMarkdownClientCapabilities> markdown;
    std::unique_ptr<TLSPStaleRequestSupportClientCapabilities> staleRequestSupport;
    std::vector<QString> positionEncodings;
};
// This is the root of the tree sent with initialize. It owns its groups through unique_ptr, so it
// can be moved but not copied, and a pointer into the tree dies when a builder replaces the object
// it points to.
class TLSPClientCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPClientCapabilities)
public:
    std::unique_ptr<TLSPWorkspace> workspace;
    std::unique_ptr<TLSPTextDocumentClientCapabilities> textDocument;
    std::unique_ptr<TLSPNotebookDocumentClientCapabilities> notebookDocument;
    std::unique_ptr<TLSPWindow> window;
    std::unique_ptr<TLSPGeneralClientCapabilities> general;
    // The text is JSON already, so a string value has to carry its own quotes and escapes; plain
    // words would not form a valid value.
    QString experimental;  // raw JSON

    // Builders: each creates its group when absent, then a new capability object (replacing an earlier one) with
    // its constructor defaults, and sets the fields named. Arrays count as given when not empty.
    void AddCallHierarchySupport(bool dynamicRegistration);
    // Since a second call starts from a fresh object, results do not add up:
    // AddCodeLensSupport(true) followed by AddCodeLensSupport(false) leaves dynamicRegistration
    // false. Values set by hand on the old object are lost as well.
    void AddCodeLensSupport(bool dynamicRegistration);
    void AddColorProvider(bool dynamicRegistration);
    void AddDocumentHighlightsSupport(bool dynamicRegistration);
    void AddFormattingSupport(bool dynamicRegistration);
    void AddRangeFormattingSupport(bool dynamicRegistration);
    void AddOnTypeFormattingSupport(bool dynamicRegistration);
    void AddReferencesSupport(bool dynamicRegistration);
    void AddSelectionRangeSupport(bool dynamicRegistration);
    void AddLinkedEditingRangeSupport(bool dynamicRegistration);
    void AddMonikerSupport(bool dynamicRegistration);
    void AddTypeHierarchySupport(bool dynamicRegistration);
    void AddInlineValueSupport(bool dynamicRegistration);
    // This builder and the next three take only the link flag. Having no parameter,
    // dynamicRegistration keeps its default of false; a client that wants it must set it on the
    // object after the call.
    void AddDeclarationSupport(bool bLinkSupport);
    void AddDefinitionSupport(bool bLinkSupport);
    void AddTypeDefinitionSupport(bool bLinkSupport);
    void AddImplementationSupport(bool bLinkSupport);
    void AddWorkspaceDidChangeConfiguration(bool dynamicRegistration);
    void AddWorkspaceDidChangeWatchedFiles(bool dynamicRegistration);
    void AddWorkspaceExecuteCommand(bool dynamicRegistration);
    // The argument from here to AddWorkspaceDiagnostics is refreshSupport, not dynamicRegistration
    // as in the three workspace builders above. Both are bool, so the compiler does not notice a
    // mix-up.
    void AddWorkspaceCodeLens(bool refreshSupport);
    void AddWorkspaceSemanticTokens(bool refreshSupport);
    void AddWorkspaceInlineValue(bool refreshSupport);
    void AddWorkspaceInlayHint(bool refreshSupport);
    void AddWorkspaceDiagnostics(bool refreshSupport);
    void AddWindowShowMessage(bool additionalPropertiesSupport);
    // This concerns a flag stored directly in the window group. No nested object is replaced, so
    // showMessage and showDocument, if already built, are kept.
    void AddWindowWorkDoneProgress(bool value);
    void AddWindowShowDocument();
    // The encodings offered here limit what the server may choose; its choice comes back in
    // TLSPServerCapabilities::positionEncoding. Offer only encodings that the code converting
    // columns can handle.
    void AddGeneralPositionEncodings(const std::vector<QString>& positionEncodings);

    // The parameter order differs from the field order: didSave comes first here and last in the
    // class. With four bool parameters a swapped pair still compiles, so check the call by
    // position.
    void AddSynchronizationSupport(bool didSave, bool willSave, bool willSaveWaitUntil, bool dynamicRegistration);
    // labelDetailsSupport, insertTextMode and completionList have no parameter and start from
    // their defaults. tagSupport is a borrowed const pointer of type TLSPTagSupportValues, while
    // the item stores a TLSPTagSupport it owns, so the numbers have to be copied and the caller
    // keeps its object.
    void AddCompletionSupport(bool dynamicRegistration, bool snippetSupport, bool commitCharactersSupport,
                              bool documentationFormatPlainText, bool documentationFormatMarkdown,
                              bool deprecatedSupport, bool preselectSupport, bool insertReplaceSupport,
                              bool contextSupport, const std::vector<int>& completionItemKindValues,
                              const std::vector<QString>& resolveProperties,
                              const std::vector<std::uint32_t>& insertTextModeSupportValues,
                              const TLSPTagSupportValues* tagSupport);
    // The two format flags stand for entries of contentFormat. With both false there is no format
    // to list, and the vector has no default entry to fall back on, unlike documentationFormat in
    // the signature help class.
    void AddHoverSupport(bool dynamicRegistration, bool contentFormatPlainText, bool contentFormatMarkdown);
    // The arguments land on three levels: contextSupport on the signature help object, the formats
    // on its signatureInformation, and labelOffsetSupport on the parameterInformation below that.
    void AddSignatureHelpSupport(bool dynamicRegistration, bool contentFormatPlainText, bool contentFormatMarkdown,
                                 bool contextSupport, bool labelOffsetSupport);
    // hierarchicalSymbolSupport comes before dynamicRegistration, unlike most builders that take
    // both kinds of flag. The symbol kinds are passed as a plain list, the tags as a borrowed
    // pointer that may be left null when no tags are announced.
    void AddDocumentSymbolSupport(bool hierarchicalSymbolSupport, bool dynamicRegistration, bool labelSupport,
                                  const std::vector<int>& values, const TLSPTagSupport* tagSupport);
    // codeActions feeds the nested list of kinds and resolveProperties the separate resolveSupport
    // object. An empty list counts as not given, so it cannot be used to announce an empty set.
    void AddCodeActionSupport(bool dynamicRegistration, bool isPreferredSupport, bool disabledSupport,
                              bool dataSupport, bool honorsChangeAnnotations, const std::vector<QString>& codeActions,
                              const std::vector<QString>& resolveProperties);
    void AddDocumentLinkSupport(bool dynamicRegistration, bool toolTipSupport);
    // codeDescriptionSupport precedes versionSupport here, while the class declares them the other
    // way round. The order matters at the call, as swapped bool arguments compile without a
    // warning.
    void AddPublishDiagnosticsSupport(bool relatedInformation, bool codeDescriptionSupport, bool versionSupport,
                                      bool dataSupport, const TLSPTagSupportValues* tagSupport);
    // The id is a signed int but is stored in a std::uint32_t field, so a negative argument has no
    // matching value there: converted plainly, -1 would become 4294967295.
    void AddRenameSupport(bool dynamicRegistration, bool prepareSupport, bool honorsChangeAnnotations,
                          int prepareSupportDefaultBehaviorId);
    void AddFoldingRangeSupport(bool dynamicRegistration, int rangeLimit, bool lineFoldingOnly);
    // range and semanticToken belong to the nested requests record, the remaining flags to the
    // capability itself. The two name lists matter for decoding too, because token data refers to
    // types and modifiers by number, not by name.
    void AddSemanticTokensSupport(bool dynamicRegistration, bool overlappingTokenSupport, bool multilineTokenSupport,
                                  bool range, TLSPSemanticTokenType semanticToken,
                                  const std::vector<QString>& tokenTypes, const std::vector<QString>& tokenModifiers,
                                  const std::vector<QString>& formats);
    // resolveSupport and properties work together: the flag asks for the resolve object and the
    // list names what may be resolved. The flag alone gives the server no property that it may
    // leave out.
    void AddInlayHintSupport(bool dynamicRegistration, bool resolveSupport, const std::vector<QString>& properties);
    void AddDiagnosticSupport(bool dynamicRegistration, bool relatedDocumentSupport);
    void AddNotebookDocumentSupport(bool dynamicRegistration, bool executionSummarySupport);
    void AddWorkspaceCapabilities(bool applyEdit, bool workspaceFolders, bool configuration);
    // changeAnnotationGroupsOnLabel only has a place to go when changeAnnotationSupport is true,
    // because the flag is a member of the nested annotation object.
    void AddWorkspaceEdit(bool documentChanges, bool normalizeLineEndings, const QString& failureHandling,
                          bool changeAnnotationSupport, bool changeAnnotationGroupsOnLabel,
                          const std::vector<QString>& resourceOperations);
    // The flags follow the field order, with did before will for create, rename and delete. Seven
    // bool parameters in a row give the compiler nothing to check, so compare a call with this
    // list.
    void AddWorkspaceFileOperations(bool dynamicRegistration, bool didCreate, bool willCreate, bool didRename,
                                    bool willRename, bool didDelete, bool willDelete);
    // Both lists are optional in effect, as an empty one counts as not given. Resolve support for
    // workspace symbols has no parameter and must be added to the symbol object after this call.
    void AddWorkspaceSymbol(bool dynamicRegistration, const std::vector<int>& symbolKindValues,
                            const std::vector<int>& tagSupportValues);
    void AddGeneralMarkdown(const QString& parser, const QString& version, const std::vector<QString>& allowedTags);
    void AddGeneralRegularExpressions(const QString& engine, const QString& version);
    void AddGeneralStaleRequestSupport(bool cancel, const std::vector<QString>& retryOnContentModified);

private:
    // These accessors return references, so the group has to exist by the time they return. A
    // reference stays usable only while the matching unique_ptr is not reset or replaced.
    TLSPTextDocumentClientCapabilities& TextDocument();
    TLSPWorkspace& Workspace();
    TLSPWindow& Window();
    TLSPGeneralClientCapabilities& General();
};

class TLSPInitializeParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPInitializeParams)
public:
    int processId = 0;
    TLSPClientInfo clientInfo;
    QString locale;
    QString rootPath;
    QString rootUri;
    QString initializationOptions;  // raw JSON
    // Created together with the parameters, so builders can be called at once without a null test.
    // That holds only until someone moves the pointer out or assigns null.
    std::unique_ptr<TLSPClientCapabilities> capabilities = std::make_unique<TLSPClientCapabilities>();
    QString trace = QStringLiteral("off");
    // The protocol distinguishes null, no folder open, from a list of folders. As the vector has
    // no null state, emptiness carries that meaning here.
    std::vector<TLSPWorkspaceFolder> workspaceFolders;  // an empty list is written as null

    // rootPath = the folder, rootUri = its file URI.
    void AddRoot(const QString& sz);
    // One folder per non-empty path: its file URI, named after its last component.
    void AddWorkspaceFolders(const std::vector<QString>& Paths);
    // A QStringList is not a std::vector, hence the second overload. A braced list of strings can
    // match both and be ambiguous, so pass a variable of one of the two types.
    void AddWorkspaceFolders(const QStringList& Paths);
};

// ---- server capabilities ----

struct TLSPSaveOption {
    // Two fields are needed because the protocol allows either a bare boolean or an object with
    // includeText. Both start as false, so a server silent about saving is read as not asking for
    // it.
    bool value = false;
    bool includeText = false;
};
QV_LSP_RECORD(TLSPSaveOption)

class TLSPTextDocumentServerSyncOptions : public TSerializer {
    QV_LSP_OBJECT(TLSPTextDocumentServerSyncOptions)
public:
    bool openClose = false;
    // The number is the protocol's sync kind: 0 for no change notifications, 1 for the full text,
    // 2 for incremental changes. The default of 0 means that a server which gives no kind is not
    // sent document changes.
    int change = 0;
    bool willSave = false;
    bool willSaveWaitUntil = false;
    TLSPSaveOption save;
};

// A shared base for provider options: derived classes with an empty body differ only in type. For
// those, the useful information is usually whether the pointer in TLSPServerCapabilities is set,
// not what the object contains.
class TLSPWorkDoneProgressOptions : public TSerializer {
    QV_LSP_OBJECT(TLSPWorkDoneProgressOptions)
public:
    bool workDoneProgress = false;
};

class TLSPHoverOptions : public TLSPWorkDoneProgressOptions {
    QV_LSP_OBJECT(TLSPHoverOptions)
public:
};

class TLSPDefinitionOptions : public TLSPWorkDoneProgressOptions {
    QV_LSP_OBJECT(TLSPDefinitionOptions)
public:
};

class TLSPReferenceOptions : public TLSPWorkDoneProgressOptions {
    QV_LSP_OBJECT(TLSPReferenceOptions)
public:
};

class TLSPDocumentHighlightOptions : public TLSPWorkDoneProgressOptions {
    QV_LSP_OBJECT(TLSPDocumentHighlightOptions)
public:
};

class TLSPDocumentFormattingOptions : public TLSPWorkDoneProgressOptions {
    QV_LSP_OBJECT(TLSPDocumentFormattingOptions)
public:
};

class TLSPDocumentRangeFormattingOptions : public TLSPWorkDoneProgressOptions {
    QV_LSP_OBJECT(TLSPDocumentRangeFormattingOptions)
public:
};

class TLSPSignatureHelpOptions : public TLSPWorkDoneProgressOptions {
    QV_LSP_OBJECT(TLSPSignatureHelpOptions)
public:
    std::vector<QString> triggerCharacters;
    std::vector<QString> retriggerCharacters;
};

class TLSPDocumentSymbolOptions : public TLSPWorkDoneProgressOptions {
    QV_LSP_OBJECT(TLSPDocumentSymbolOptions)
public:
    QString label;
};

// resolveProvider says that the server can complete a code action in a second request. If it is
// false, an action arriving without its edit cannot be filled in that way.
class TLSPCodeActionOptions : public TLSPWorkDoneProgressOptions {
    QV_LSP_OBJECT(TLSPCodeActionOptions)
public:
    std::vector<QString> codeActionKinds;
    bool resolveProvider = false;
};

class TLSPCodeLensOptions : public TLSPWorkDoneProgressOptions {
    QV_LSP_OBJECT(TLSPCodeLensOptions)
public:
    bool resolveProvider = false;
};

class TLSPDocumentLinkOptions : public TLSPWorkDoneProgressOptions {
    QV_LSP_OBJECT(TLSPDocumentLinkOptions)
public:
    bool resolveProvider = false;
};

class TLSPWorkspaceSymbolOptions : public TLSPWorkDoneProgressOptions {
    QV_LSP_OBJECT(TLSPWorkspaceSymbolOptions)
public:
    bool resolveProvider = false;
};

class TLSPRenameOptions : public TLSPWorkDoneProgressOptions {
    QV_LSP_OBJECT(TLSPRenameOptions)
public:
    bool prepareProvider = false;
};

class TLSPExecuteCommandOptions : public TLSPWorkDoneProgressOptions {
    QV_LSP_OBJECT(TLSPExecuteCommandOptions)
public:
    std::vector<QString> commands;
};

class TLSPMonikerOptions : public TLSPWorkDoneProgressOptions {
    QV_LSP_OBJECT(TLSPMonikerOptions)
public:
};

// The three parts narrow a match together, and an empty string is a part that was not given. For
// example, language cpp with an empty scheme and pattern places no limit on where the document
// lives.
struct TLSPDocumentFilter {
    QString language;
    QString scheme;
    QString pattern;
};
QV_LSP_RECORD(TLSPDocumentFilter)

class TLSPMonikerRegistrationOptions : public TLSPMonikerOptions {
    QV_LSP_OBJECT(TLSPMonikerRegistrationOptions)
public:
    std::vector<TLSPDocumentFilter> documentSelector;
};

// Held by value in both the completion options and the completion registration options, so
// labelDetailsSupport can be read there without a null test.
struct TLSPCompletionOptionItem {
    bool labelDetailsSupport = false;
};
QV_LSP_RECORD(TLSPCompletionOptionItem)

class TLSPCompletionOptions : public TSerializer {
    QV_LSP_OBJECT(TLSPCompletionOptions)
public:
    std::vector<QString> triggerCharacters;
    std::vector<QString> allCommitCharacters;
    bool resolveProvider = false;
    TLSPCompletionOptionItem completionItem;
    // This class derives from TSerializer directly, so it declares workDoneProgress itself. Code
    // that works on a TLSPWorkDoneProgressOptions pointer does not reach the completion options.
    bool workDoneProgress = false;
};

class TLSPDocumentOnTypeFormattingOptions : public TSerializer {
    QV_LSP_OBJECT(TLSPDocumentOnTypeFormattingOptions)
public:
    // The protocol requires one trigger character and makes further ones optional, hence a single
    // string next to a list. A check for a typed character has to look at both.
    QString firstTriggerCharacter;
    std::vector<QString> moreTriggerCharacter;
};

// The common base that lets TLSPRegistration hold the options of any method. Objects are deleted
// through a pointer to this type, so the hierarchy depends on a virtual destructor, and users must
// cast according to the method.
class TLSPRegistrationOptions : public TSerializer {
    QV_LSP_OBJECT(TLSPRegistrationOptions)
public:
};

class TLSPStaticRegistrationOptions : public TLSPRegistrationOptions {
    QV_LSP_OBJECT(TLSPStaticRegistrationOptions)
public:
    // This id is part of the options and names a registration given statically in the server's
    // capabilities. It is a different value from TLSPRegistration::id, which identifies a dynamic
    // registration.
    QString id;
};

class TLSPTextDocumentRegistrationOptions : public TLSPStaticRegistrationOptions {
    QV_LSP_OBJECT(TLSPTextDocumentRegistrationOptions)
public:
    // A vector cannot tell a null selector from an empty one. In the protocol null means that the
    // client's own selector applies, so an empty list should not be taken to mean that no document
    // matches.
    std::vector<TLSPDocumentFilter> documentSelector;
};

class TLSPDeclarationRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPDeclarationRegistrationOptions)
public:
};

class TLSPDefinitionRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPDefinitionRegistrationOptions)
public:
};

class TLSPTypeDefinitionRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPTypeDefinitionRegistrationOptions)
public:
};

class TLSPImplementationRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPImplementationRegistrationOptions)
public:
};

class TLSPCallHierarchyRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPCallHierarchyRegistrationOptions)
public:
};

class TLSPFoldingRangeRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPFoldingRangeRegistrationOptions)
public:
};

class TLSPSelectionRangeRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPSelectionRangeRegistrationOptions)
public:
};

class TLSPInlineValueRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPInlineValueRegistrationOptions)
public:
};

class TLSPDocumentColorRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPDocumentColorRegistrationOptions)
public:
};

class TLSPLinkedEditingRangeRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPLinkedEditingRangeRegistrationOptions)
public:
};

class TLSPTextDocumentChangeRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPTextDocumentChangeRegistrationOptions)
public:
    // It uses the same numbers as TLSPTextDocumentServerSyncOptions::change but arrives by dynamic
    // registration, so code choosing between full and incremental changes has two possible
    // sources.
    int syncKind = 0;
};

class TLSPTextDocumentSaveRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPTextDocumentSaveRegistrationOptions)
public:
    bool includeText = false;
};

class TLSPTypeHierarchyRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPTypeHierarchyRegistrationOptions)
public:
    bool workDoneProgress = false;
};

class TLSPDocumentLinkRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPDocumentLinkRegistrationOptions)
public:
    bool resolveProvider = false;
};

class TLSPCodeLensRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPCodeLensRegistrationOptions)
public:
    bool resolveProvider = false;
};

class TLSPInlayHintRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPInlayHintRegistrationOptions)
public:
    bool resolveProvider = false;
};

class TLSPDocumentSymbolRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPDocumentSymbolRegistrationOptions)
public:
    QString label;
};

// Position gives the entries their meaning: token data holds an index into tokenTypes and a bit
// set over tokenModifiers. With modifiers listed as static, readonly, a value of 2 means readonly.
// Sorting or filtering either list would break decoding.
struct TLSPSemanticTokensLegend {
    std::vector<QString> tokenTypes;
    std::vector<QString> tokenModifiers;
};
QV_LSP_RECORD(TLSPSemanticTokensLegend)

class TLSPSemanticTokensRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPSemanticTokensRegistrationOptions)
public:
    // semanticTokensType from full: true or an object gives full, an object with "delta" true delta.
    void ProcessFull();
    TLSPSemanticTokensLegend legend;
    bool range = false;
    // This holds input text for ProcessFull, which works out semanticTokensType. Text of
    // {"delta":true} gives delta, and {"delta":false} or true gives full. Changing the text later
    // has no effect until ProcessFull runs again.
    QString full;  // raw JSON
    // It starts as semtokenFullFalse, so a reader that looks before ProcessFull has run sees no
    // support for full requests even when the server announced it.
    TLSPSemanticTokenType semanticTokensType = TLSPSemanticTokenType::semtokenFullFalse;
};

class TLSPCompletionRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPCompletionRegistrationOptions)
public:
    std::vector<QString> triggerCharacters;
    std::vector<QString> allCommitCharacters;
    bool resolveProvider = false;
    TLSPCompletionOptionItem completionItem;
};

// interFileDependencies warns that an edit in one file can change the diagnostics of another, so
// refreshing only the edited document may leave old results in view. workspaceDiagnostics covers
// requests for the whole workspace.
class TLSPDiagnosticRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPDiagnosticRegistrationOptions)
public:
    QString identifier;
    bool interFileDependencies = false;
    bool workspaceDiagnostics = false;
};

class TLSPSignatureHelpRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPSignatureHelpRegistrationOptions)
public:
    std::vector<QString> triggerCharacters;
    std::vector<QString> retriggerCharacters;
};

class TLSPCodeActionRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPCodeActionRegistrationOptions)
public:
    std::vector<QString> codeActionKinds;
    bool resolveProvider = false;
};

class TLSPDocumentOnTypeFormattingRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPDocumentOnTypeFormattingRegistrationOptions)
public:
    QString firstTriggerCharacter;
    std::vector<QString> moreTriggerCharacter;
};

class TLSPRenameRegistrationOptions : public TLSPTextDocumentRegistrationOptions {
    QV_LSP_OBJECT(TLSPRenameRegistrationOptions)
public:
    bool prepareProvider = false;
};

struct TLSPFileSystemWatcher {
    QString globPattern;  // raw JSON
    // The protocol treats this as a sum of flags: 1 for create, 2 for change, 4 for delete, so 5
    // means create and delete. Test it with a bit mask, not by equality.
    int kind = 0;
};
QV_LSP_RECORD(TLSPFileSystemWatcher)

class TLSPDidChangeWatchedFilesRegistrationOptions : public TLSPRegistrationOptions {
    QV_LSP_OBJECT(TLSPDidChangeWatchedFilesRegistrationOptions)
public:
    std::vector<TLSPFileSystemWatcher> watchers;
};

// It derives straight from TLSPRegistrationOptions, like the watched files options, so it has
// neither an id nor a documentSelector: commands are not tied to documents.
class TLSPExecuteCommandRegistrationOptions : public TLSPRegistrationOptions {
    QV_LSP_OBJECT(TLSPExecuteCommandRegistrationOptions)
public:
    std::vector<QString> commands;
};

struct TLSPNotebookDocumentFilter {
    QString notebookType;
    QString scheme;
    QString pattern;
};
QV_LSP_RECORD(TLSPNotebookDocumentFilter)

struct TLSPNotebookLanguage {
    QString language;
};
QV_LSP_RECORD(TLSPNotebookLanguage)

struct TLSPNoteBookSelector {
    // notebook: an object is read into notebookFilter (notebook emptied), a quoted string loses its quotes.
    void ProcessNotebook();
    // Its meaning changes in ProcessNotebook: before, it is JSON text such as "jupyter-notebook"
    // with the quotes; afterwards it is the bare type name, or empty when notebookFilter took
    // over. Compare it with a notebook type only after that step.
    QString notebook;  // raw JSON
    TLSPNotebookDocumentFilter notebookFilter;
    // An empty list means that the selector names no cell languages; in that case the choice rests
    // on the notebook part alone.
    std::vector<TLSPNotebookLanguage> cells;
};
QV_LSP_RECORD(TLSPNoteBookSelector)

class TLSPNotebookDocumentSyncRegistrationOptions : public TLSPStaticRegistrationOptions {
    QV_LSP_OBJECT(TLSPNotebookDocumentSyncRegistrationOptions)
public:
    std::vector<TLSPNoteBookSelector> notebookSelector;
    bool save = false;
};

struct TLSPWorkspaceFoldersServerCapabilities {
    bool supported = false;
    // A variant because the protocol allows a boolean or a string here. The string is the id under
    // which the server registered for folder changes, so it also means that notifications are
    // wanted.
    TLSPVariant changeNotifications;
};
QV_LSP_RECORD(TLSPWorkspaceFoldersServerCapabilities)

struct TLSPFileOperationPatternOptions {
    bool ignoreCase = false;
};
QV_LSP_RECORD(TLSPFileOperationPatternOptions)

struct TLSPFileOperationPattern {
    QString glob;
    QString matches;
    TLSPFileOperationPatternOptions options;
};
QV_LSP_RECORD(TLSPFileOperationPattern)

struct TLSPFileOperationFilter {
    QString scheme;
    TLSPFileOperationPattern pattern;
};
QV_LSP_RECORD(TLSPFileOperationFilter)

class TLSPFileOperationRegistrationOptions : public TSerializer {
    QV_LSP_OBJECT(TLSPFileOperationRegistrationOptions)
public:
    std::vector<TLSPFileOperationFilter> filters;
};

// A null pointer means that the server is not interested in that operation. A set one is not a
// plain yes: its filters limit the files concerned, so a sender still has to match the path
// against them.
class TLSPServerCapabilitiesFileOperations : public TSerializer {
    QV_LSP_OBJECT(TLSPServerCapabilitiesFileOperations)
public:
    std::unique_ptr<TLSPFileOperationRegistrationOptions> didCreate;
    std::unique_ptr<TLSPFileOperationRegistrationOptions> willCreate;
    std::unique_ptr<TLSPFileOperationRegistrationOptions> didRename;
    std::unique_ptr<TLSPFileOperationRegistrationOptions> willRename;
    std::unique_ptr<TLSPFileOperationRegistrationOptions> didDelete;
    std::unique_ptr<TLSPFileOperationRegistrationOptions> willDelete;
};

class TLSPWorkspaceServer : public TSerializer {
    QV_LSP_OBJECT(TLSPWorkspaceServer)
public:
    // By value, so it can be read once workspace is known to be set, with supported false as the
    // starting state. fileOperations below is a pointer and needs its own test.
    TLSPWorkspaceFoldersServerCapabilities workspaceFolders;
    std::unique_ptr<TLSPServerCapabilitiesFileOperations> fileOperations;
};

// Presence is the main signal: a provider pointer left null is read as a feature the server does
// not offer. Reaching willRename takes three steps, workspace, fileOperations and willRename
// itself, and any of these pointers may be null.
class TLSPServerCapabilities : public TSerializer {
    QV_LSP_OBJECT(TLSPServerCapabilities)
public:
    // Empty when the server names no encoding, which the protocol defines as utf-16. Code that
    // converts columns has to treat the empty string that way and not as an error.
    QString positionEncoding;
    std::unique_ptr<TLSPTextDocumentServerSyncOptions> textDocumentSync;
    std::unique_ptr<TLSPNotebookDocumentSyncRegistrationOptions> notebookDocumentSync;
    std::unique_ptr<TLSPCompletionOptions> completionProvider;
    std::unique_ptr<TLSPHoverOptions> hoverProvider;
    std::unique_ptr<TLSPSignatureHelpOptions> signatureHelpProvider;
    std::unique_ptr<TLSPDeclarationRegistrationOptions> declarationProvider;
    std::unique_ptr<TLSPDefinitionOptions> definitionProvider;
    std::unique_ptr<TLSPTypeDefinitionRegistrationOptions> typeDefinitionProvider;
    std::unique_ptr<TLSPImplementationRegistrationOptions> implementationProvider;
    std::unique_ptr<TLSPReferenceOptions> referencesProvider;
    std::unique_ptr<TLSPDocumentHighlightOptions> documentHighlightProvider;
    std::unique_ptr<TLSPDocumentSymbolOptions> documentSymbolProvider;
    std::unique_ptr<TLSPCodeActionOptions> codeActionProvider;
    std::unique_ptr<TLSPCodeLensOptions> codeLensProvider;
    std::unique_ptr<TLSPDocumentLinkOptions> documentLinkProvider;
    std::unique_ptr<TLSPDocumentColorRegistrationOptions> colorProvider;
    std::unique_ptr<TLSPDocumentFormattingOptions> documentFormattingProvider;
    std::unique_ptr<TLSPDocumentRangeFormattingOptions> documentRangeFormattingProvider;
    std::unique_ptr<TLSPDocumentOnTypeFormattingOptions> documentOnTypeFormattingProvider;
    std::unique_ptr<TLSPRenameOptions> renameProvider;
    std::unique_ptr<TLSPFoldingRangeRegistrationOptions> foldingRangeProvider;
    std::unique_ptr<TLSPExecuteCommandOptions> executeCommandProvider;
    std::unique_ptr<TLSPSelectionRangeRegistrationOptions> selectionRangeProvider;
    std::unique_ptr<TLSPWorkspaceSymbolOptions> workspaceSymbolProvider;
    std::unique_ptr<TLSPLinkedEditingRangeRegistrationOptions> linkedEditingRangeProvider;
    std::unique_ptr<TLSPCallHierarchyRegistrationOptions> callHierarchyProvider;
    // This is the registration options class, so the static and the dynamic path share the legend
    // and the ProcessFull logic, and the type must be derived from full before it is consulted.
    std::unique_ptr<TLSPSemanticTokensRegistrationOptions> semanticTokensProvider;
    // The moniker options build on TLSPMonikerOptions and not on TLSPRegistrationOptions, so an
    // object of this class cannot be placed in TLSPRegistration::RegistrationOptions.
    std::unique_ptr<TLSPMonikerRegistrationOptions> monikerProvider;
    std::unique_ptr<TLSPTypeHierarchyRegistrationOptions> typeHierarchyProvider;
    std::unique_ptr<TLSPInlineValueRegistrationOptions> inlineValueProvider;
    std::unique_ptr<TLSPInlayHintRegistrationOptions> inlayHintProvider;
    std::unique_ptr<TLSPDiagnosticRegistrationOptions> diagnosticProvider;
    std::unique_ptr<TLSPWorkspaceServer> workspace;
    QString experimental;  // raw JSON
};

class TLSPInitializeResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPInitializeResult)
public:
    // Null until the answer has supplied a capabilities object. IsRequestSupported accepts a null
    // pointer and answers false, so capabilities.get() can be passed to it without a test.
    std::unique_ptr<TLSPServerCapabilities> capabilities;
    TLSPServerInfo serverInfo;
};

// id matches the id of an earlier TLSPRegistration and is what identifies the entry to remove. The
// method alone is not enough, since a server may register the same method several times with
// different options.
struct TLSPUnregistration {
    QString id;
    QString method;
};
QV_LSP_RECORD(TLSPUnregistration)


// A dynamic registration. RegistrationOptions is the options object made from registerOptions for the method
// (never written or read); the entry owns it, and a copy makes its own from the text.
struct TLSPRegistration {
    QString id;
    QString method;
    // The text is the source from which copies rebuild their options, so it must be kept even
    // after RegistrationOptions has been made. Clearing it would leave later copies without the
    // original settings.
    QString registerOptions;  // raw JSON
    // May be null, for instance when the method has no options class, so test it before casting.
    // Edits made directly to this object are not written back to registerOptions and are lost in a
    // copy.
    std::unique_ptr<TLSPRegistrationOptions> RegistrationOptions;

    // Declaring the other constructors suppresses the implicit default one, so it has to be
    // requested for code that creates an empty entry and then fills it.
    TLSPRegistration() = default;
    // Written by hand because the unique_ptr member rules out a generated copy. A member added to
    // the struct later must be added here and in the assignment below, or copies will silently
    // lack it.
    TLSPRegistration(const TLSPRegistration& O);
    // The target's previous options object is given up in favour of one made from the copied text,
    // so a raw pointer taken from RegistrationOptions before the assignment must not be used
    // afterwards.
    TLSPRegistration& operator=(const TLSPRegistration& O);
    // The hand-written copy operations suppress the implicit moves, so they are requested here.
    // noexcept lets a growing std::vector move its entries; otherwise it would copy them and parse
    // the options text again for each one.
    TLSPRegistration(TLSPRegistration&&) noexcept = default;
    TLSPRegistration& operator=(TLSPRegistration&&) noexcept = default;

    // A new options object of the class registered for Method, or null for a method without one.
    static std::unique_ptr<TLSPRegistrationOptions> OptionsClass(const QString& Method);
    // OptionsClass filled from registerOptions; null when there is no class or the text does not fit it.
    std::unique_ptr<TLSPRegistrationOptions> MakeOptions() const;
};

QV_LSP_RECORD(TLSPRegistration)

// ---- readers and the support query ----

// The initialize answer's "result": never null; no capabilities unless the value is an object. A member of an
// unexpected type reads as absent, so one odd member does not lose the other capabilities.
std::unique_ptr<TLSPInitializeResult> JsonToInitializeResult(QStringView Json);
// The params of client/registerCapability: entries without id or method dropped, options made per method.
std::vector<TLSPRegistration> JsonToRegistrations(QStringView Json);
// The params of client/unregisterCapability, from "unregisterations" (the protocol's spelling).
std::vector<TLSPUnregistration> JsonToUnregistrations(QStringView Json);

// Whether Caps support a request or notification of Kind (false without capabilities); never assumes that
// workspace or its file operations exist.
bool IsRequestSupported(const TLSPServerCapabilities* Caps, TLSPKind Kind);
