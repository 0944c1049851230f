// Results of the requests that help while typing and editing: completion, hover, signature help, code actions,
// code lenses, document links, colours, formatting, prepare rename and inlay hints.
#pragma once

#include "lsp/XLSPWorkspaceEdit.h"

struct TLSPCompletionItemLabelDetails {
    QString detail;
    QString description;
};
QV_LSP_RECORD(TLSPCompletionItemLabelDetails)

// One completion item. A new item reads as documentation "" (empty plain text), kind 1 (text), insert text format 1 and mode 1.
struct TLSPCompletionItem {
    // The documentation member as markup (a plain string or a MarkupContent object).
    TLSPMarkupContent DocumentationContent() const { return TLSPMarkupContent::FromJsonRaw(documentation); }
    QString documentation = QStringLiteral("\"\"");  // raw JSON
    bool resolved = false;
    QString label;
    TLSPCompletionItemLabelDetails labelDetails;
    int kind = 1;
    std::vector<int> tags;
    QString detail;
    bool deprecated = false;
    bool preselect = false;
    QString sortText;
    QString filterText;
    QString insertText;
    std::uint32_t insertTextFormat = 1;
    std::uint32_t insertTextMode = 1;
    TLSPInsertReplaceEdit textEdit;
    QString textEditText;
    std::vector<TLSPAnnotatedTextEdit> additionalTextEdits;
    std::vector<QString> commitCharacters;
    TLSPCommand command;
    QString data;  // raw JSON
};
QV_LSP_RECORD(TLSPCompletionItem)

struct TLSPCompletionItemDefaults {
    std::vector<QString> commitCharacters;
    TLSPInsertReplaceEdit editRange;
    std::uint32_t insertTextFormat = 0;
    std::uint32_t insertTextMode = 0;
    QString data;  // raw JSON
};
QV_LSP_RECORD(TLSPCompletionItemDefaults)

class TLSPCompletionList : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPCompletionList)
public:
    bool isIncomplete = false;
    TLSPCompletionItemDefaults itemDefaults;
    std::vector<TLSPCompletionItem> items;
};

class TLSPCompetionItemResolveResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPCompetionItemResolveResult)
public:
    TLSPCompletionItem completionItem;
};

// The three forms of a hover's contents: MarkupContent (or a bare string, as plain text), one MarkedString with a language, or an array of them.
class TLSPHoverResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPHoverResult)
public:
    TLSPMarkupContent contents;
    TLSPMarkedString contentsMarked;
    std::vector<TLSPMarkedString> contentsMarkedArray;
    TLSPRange range;
};

struct TLSPParameterInformation {
    QString documentation;  // raw JSON
    QString label;
};
QV_LSP_RECORD(TLSPParameterInformation)

struct TLSPSignatureInformation {
    QString documentation;  // raw JSON
    QString label;
    std::vector<TLSPParameterInformation> parameters;
    std::uint32_t activeParameter = 0;
};
QV_LSP_RECORD(TLSPSignatureInformation)

class TLSPSignatureHelpResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPSignatureHelpResult)
public:
    std::vector<TLSPSignatureInformation> signatures;
    std::uint32_t activeSignature = 0;
    std::uint32_t activeParameter = 0;
};

struct TLSPDisabled {
    QString reason;
};
QV_LSP_RECORD(TLSPDisabled)

// A copy of a code action copies its workspace edit.
struct TLSPCodeAction {
    QString title;
    QString kind;
    std::vector<TLSPDiagnostic> diagnostics;
    bool isPreferred = false;
    TLSPDisabled disabled;
    TLSPOwned<TLSPWorkspaceEdit> edit;
    TLSPCommand command;
    QString data;  // raw JSON
};
QV_LSP_RECORD(TLSPCodeAction)

class TLSPCodeActionResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPCodeActionResult)
public:
    TLSPCommand command;
    std::vector<TLSPCodeAction> codeActions;
};

class TLSPCodeActionResolveResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPCodeActionResolveResult)
public:
    TLSPCodeAction codeAction;
};

struct TLSPCodeLens {
    TLSPRange range;
    TLSPCommand command;
    QString data;  // raw JSON
};
QV_LSP_RECORD(TLSPCodeLens)

class TLSPCodeLensResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPCodeLensResult)
public:
    std::vector<TLSPCodeLens> codeLensArray;
};

class TLSPCodeLensResolveResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPCodeLensResolveResult)
public:
    TLSPCodeLens codeLens;
};

struct TLSPDocumentLink {
    TLSPRange range;
    QString target;
    QString tooltip;
    QString data;  // raw JSON
};
QV_LSP_RECORD(TLSPDocumentLink)

class TLSPDocumentLinkResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPDocumentLinkResult)
public:
    std::vector<TLSPDocumentLink> documentLinks;
};

class TLSPDocumentLinkResolveResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPDocumentLinkResolveResult)
public:
    TLSPDocumentLink documentLink;
};

struct TLSPColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
};
QV_LSP_RECORD(TLSPColor)

struct TLSPColorInformation {
    TLSPRange range;
    TLSPColor color;
};
QV_LSP_RECORD(TLSPColorInformation)

struct TLSPColorPresentation {
    QString label;
    TLSPAnnotatedTextEdit textEdit;
    std::vector<TLSPAnnotatedTextEdit> additionalTextEdits;
};
QV_LSP_RECORD(TLSPColorPresentation)

class TLSPColorInformationResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPColorInformationResult)
public:
    std::vector<TLSPColorInformation> colors;
};

class TLSPColorPresentationResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPColorPresentationResult)
public:
    std::vector<TLSPColorPresentation> colorPresentations;
};

class TLSPTextEditResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPTextEditResult)
public:
    std::vector<TLSPAnnotatedTextEdit> edits;
};

class TLSPPrepareRenameResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPPrepareRenameResult)
public:
    TLSPRange range;
    QString placeholder;
    bool defaultBehavior = false;
};

struct TLSPInlayHintLabelPart {
    QString tooltip;  // raw JSON
    QString value;
    TLSPLocation location;
    TLSPCommand command;
};
QV_LSP_RECORD(TLSPInlayHintLabelPart)

struct TLSPInlayHint {
    // The label when it is a JSON string; empty otherwise.
    QString GetLabelAsString() const;
    // The label parts when the label is a JSON array; empty otherwise.
    std::vector<TLSPInlayHintLabelPart> GetLabelAsArray() const;
    QString tooltip;  // raw JSON
    TLSPPosition position;
    QString label;  // raw JSON
    std::uint32_t kind = 0;
    std::vector<TLSPAnnotatedTextEdit> textEdits;
    bool paddingLeft = false;
    bool paddingRight = false;
    QString data;  // raw JSON
};
QV_LSP_RECORD(TLSPInlayHint)

class TLSPInlayHintResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPInlayHintResult)
public:
    std::vector<TLSPInlayHint> inlayHints;
};

class TLSPInlayHintResolveResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPInlayHintResolveResult)
public:
    TLSPInlayHint inlayHint;
};
