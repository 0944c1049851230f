// Results of the requests that find and describe code: goto, references, highlights, symbols, folding and
// selection ranges, call and type hierarchies, semantic tokens, linked editing, monikers, inline values and
// pulled diagnostics.
#pragma once

#include "lsp/XLSPTypes.h"

// The protocol allows three answers to a goto request: one location, a list of locations or a list
// of links. Each has its own field here, and no field tells which one was filled, so a reader has
// to look at the contents.
class TLSPGotoResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPGotoResult)
public:
    TLSPLocation location;
    std::vector<TLSPLocation> locations;
    std::vector<TLSPLocationLink> locationLinks;
};

class TLSPFindReferencesResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPFindReferencesResult)
public:
    std::vector<TLSPLocation> locations;
};

struct TLSPDocumentHighlight {
    TLSPRange range;
    // The protocol's kinds start at 1, so 0 stands for a highlight without a kind.
    std::uint32_t kind = 0;
};
QV_LSP_RECORD(TLSPDocumentHighlight)

class TLSPDocumentHighlightResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPDocumentHighlightResult)
public:
    std::vector<TLSPDocumentHighlight> list;
};

// A tree node that holds its children by value, so copying a symbol copies the whole subtree below
// it.
struct TLSPDocumentSymbol {
    QString name;
    QString detail;
    TLSPSymbolKind kind = symUnknown;
    std::vector<int> tags;
    bool deprecated = false;
    TLSPRange range;
    // The part to select, such as the name; the protocol requires it to lie inside range, which
    // spans the whole symbol.
    TLSPRange selectionRange;
    std::vector<TLSPDocumentSymbol> children;
};
QV_LSP_RECORD(TLSPDocumentSymbol)

struct TLSPSymbolInformation {
    QString name;
    TLSPSymbolKind kind = symUnknown;
    std::vector<int> tags;
    bool deprecated = false;
    TLSPLocation location;
    QString containerName;
    QString data;  // raw JSON
};
QV_LSP_RECORD(TLSPSymbolInformation)

class TLSPDocumentSymbolsResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPDocumentSymbolsResult)
public:
    // The protocol lets a server answer with either the tree form or the flat form, hence two
    // lists; the flat one expresses nesting by containerName alone.
    std::vector<TLSPDocumentSymbol> symbols;
    std::vector<TLSPSymbolInformation> symbolInformations;
};

class TLSPWorkspaceSymbolInformationResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPWorkspaceSymbolInformationResult)
public:
    std::vector<TLSPSymbolInformation> values;
};

struct TLSPFoldingRange {
    std::uint32_t startLine = 0;
    int startCharacter = 0;
    std::uint32_t endLine = 0;
    int endCharacter = 0;
    // Text rather than an enum: the protocol predefines comment, imports and region but lets
    // servers send others.
    QString kind;
    QString collapsedText;
};
QV_LSP_RECORD(TLSPFoldingRange)

class TLSPFoldingRangeResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPFoldingRangeResult)
public:
    std::vector<TLSPFoldingRange> foldingRanges;
};

// Owns its parent chain; freeing a long chain walks it instead of recursing.
class TLSPSelectionRange : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPSelectionRange)
public:
    TLSPSelectionRange() = default;
    // Declaring the destructor suppresses the implicit move operations, and the unique_ptr member
    // rules out copying, so nodes are passed around by pointer.
    ~TLSPSelectionRange() override;
    TLSPRange range;
    // The next wider range, which by the protocol must contain this one; null ends the chain.
    std::unique_ptr<TLSPSelectionRange> parent;
};

class TLSPSelectionRangeResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPSelectionRangeResult)
public:
    // One chain per requested position, in the order of the request, so the index links a result
    // to its position.
    std::vector<std::unique_ptr<TLSPSelectionRange>> selRanges;
};

// The protocol has the client send an item back to ask for its incoming or outgoing calls, and
// data must survive that round trip, which is why it is kept as JSON text.
struct TLSPCallHierarchyItem {
    QString name;
    TLSPSymbolKind kind = symUnknown;
    std::vector<int> tags;
    QString detail;
    QString uri;
    TLSPRange range;
    TLSPRange selectionRange;
    QString data;  // raw JSON
};
QV_LSP_RECORD(TLSPCallHierarchyItem)

struct TLSPCallHierarchyIncomingCall {
    TLSPCallHierarchyItem from;
    // Positions of the calls inside the caller, which is the item in from.
    std::vector<TLSPRange> fromRanges;
};
QV_LSP_RECORD(TLSPCallHierarchyIncomingCall)

struct TLSPCallHierarchyOutgoingCall {
    TLSPCallHierarchyItem to;
    // These too lie in the caller, the item the request was made for, and not in the document of
    // to.
    std::vector<TLSPRange> fromRanges;
};
QV_LSP_RECORD(TLSPCallHierarchyOutgoingCall)

class TLSPPrepareCallHierarchyResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPPrepareCallHierarchyResult)
public:
    std::vector<TLSPCallHierarchyItem> items;
};

class TLSPCallHierarchyIncomingCallResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPCallHierarchyIncomingCallResult)
public:
    std::vector<TLSPCallHierarchyIncomingCall> items;
};

class TLSPCallHierarchyOutgoingCallResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPCallHierarchyOutgoingCallResult)
public:
    std::vector<TLSPCallHierarchyOutgoingCall> items;
};

struct TLSPTypeHierarchyItem {
    QString name;
    TLSPSymbolKind kind = symUnknown;
    std::vector<int> tags;
    QString detail;
    QString uri;
    TLSPRange range;
    TLSPRange selectionRange;
    QString data;  // raw JSON
};
QV_LSP_RECORD(TLSPTypeHierarchyItem)

class TLSPPrepareTypeHierarchyResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPPrepareTypeHierarchyResult)
public:
    std::vector<TLSPTypeHierarchyItem> items;
};

class TLSPSemanticTokensResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPSemanticTokensResult)
public:
    // Sent back by the client when it asks for a delta against this result.
    QString resultId;
    std::vector<std::uint32_t> data;
};

// Both numbers count integers of the earlier data array, not tokens: start 5 with deleteCount 5
// replaces the second token. Empty data makes the edit a pure deletion.
struct TLSPSemanticTokensEdit {
    std::uint32_t start = 0;
    std::uint32_t deleteCount = 0;
    std::vector<std::uint32_t> data;
};
QV_LSP_RECORD(TLSPSemanticTokensEdit)

class TLSPSemanticTokensDeltaResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPSemanticTokensDeltaResult)
public:
    QString resultId;
    std::vector<TLSPSemanticTokensEdit> edits;
};

class TLSPLinkedEditingRangeResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPLinkedEditingRangeResult)
public:
    std::vector<TLSPRange> ranges;
    QString wordPattern;
};

struct TLSPMoniker {
    QString scheme;
    QString identifier;
    // Names the scope in which the identifier is unique, such as document or project; it is not a
    // flag.
    QString unique;
    QString kind;
};
QV_LSP_RECORD(TLSPMoniker)

class TLSPMonikerResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPMonikerResult)
public:
    std::vector<TLSPMoniker> monikers;
};

// One of the three inline value forms (text, variable lookup, evaluatable expression).
class TLSPInlineValue : public TSerializer {
    QV_LSP_OBJECT(TLSPInlineValue)
public:
    TLSPRange range;
    QString text;
    QString variableName;
    // Has a meaning just for the variable lookup form, together with variableName.
    bool caseSensitiveLookup = false;
    QString expression;
};

class TLSPInlineValueResult : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPInlineValueResult)
public:
    std::vector<std::unique_ptr<TLSPInlineValue>> inlineValues;
};

// By the protocol, kind is full or unchanged. An unchanged report carries a resultId and no items,
// so an empty list alone does not mean that the document has no diagnostics.
class TLSPDocumentDiagnosticReport : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPDocumentDiagnosticReport)
public:
    QString kind;
    QString resultId;
    std::vector<TLSPDiagnostic> items;
};

struct TLSPRelatedDocument {
    QString uri;
    TLSPOwned<TLSPDocumentDiagnosticReport> documentDiagnosticReport;
};
QV_LSP_RECORD(TLSPRelatedDocument)

// relatedDocuments: the protocol's object keyed by URI; an array of {uri, documentDiagnosticReport} is read too.
class TLSPRelatedDocumentDiagnosticReport : public TLSPDocumentDiagnosticReport {
    QV_LSP_OBJECT(TLSPRelatedDocumentDiagnosticReport)
public:
    std::vector<TLSPRelatedDocument> relatedDocuments;
};

class TLSPWorkspaceDocumentDiagnosticReport : public TLSPDocumentDiagnosticReport {
    QV_LSP_OBJECT(TLSPWorkspaceDocumentDiagnosticReport)
public:
    QString uri;
    int version = 0;
};

class TLSPWorkspaceDiagnosticReport : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPWorkspaceDiagnosticReport)
public:
    // Held by pointer, so growing the list moves pointers and leaves the reports where they are.
    std::vector<std::unique_ptr<TLSPWorkspaceDocumentDiagnosticReport>> items;
};
