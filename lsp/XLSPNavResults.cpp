// Results of the navigation requests: tables, the selection-range chain and the related documents of a report.
#include "lsp/XLSPNavResults.h"

#include "lsp/XLSPTables.h"

namespace {

using QvLsp::TJsonReader;
using QvLsp::TJsonToken;
using QvLsp::TJsonWriter;

// relatedDocuments: written as the protocol's object keyed by URI; read from that object or from an array of
// {uri, documentDiagnosticReport} objects.
struct TLSPRelatedDocumentsOps final : QvLsp::TLSPFieldOps {
    // Every method goes through this accessor, because the hook interface hands over an untyped
    // pointer. It returns a reference to the vector inside the report, not a copy, so what Read
    // changes is the report itself. Obj has to point to a TLSPRelatedDocumentDiagnosticReport,
    // which is the class whose table installs this hook.
    static std::vector<TLSPRelatedDocument>& Of(void* Obj) {
        return QvLsp::Cast<TLSPRelatedDocumentDiagnosticReport>(Obj)->relatedDocuments;
    }
    // Looks at the length of the list alone: one entry makes the field non-empty, even if its URI
    // is blank. The const_cast is there because Of takes a mutable pointer; nothing is modified.
    bool IsEmpty(const void* Obj) const override { return Of(const_cast<void*>(Obj)).empty(); }
    // Writes one member per entry, in list order: entries a and b give {"a":<report a>,"b":<report
    // b>}, and an empty list gives {}. Nothing merges entries, so two with the same URI produce
    // two members with the same key.
    void Write(const void* Obj, TJsonWriter& W) const override {
        W.Put(u'{');
        bool first = true;
        for (const TLSPRelatedDocument& d : Of(const_cast<void*>(Obj))) {
            // The comma goes before each entry except the first, so none is left dangling before
            // the closing brace, which JSON does not allow.
            if (!first) W.Put(u',');
            first = false;
            // The URI becomes the member name here, so the record's own field table plays no part
            // in writing.
            W.String(d.uri);
            W.Put(u':');
            // The value is the report alone, not a {uri, documentDiagnosticReport} pair.
            QvLsp::TLSPCodec<TLSPOwned<TLSPDocumentDiagnosticReport>>::Write(d.documentDiagnosticReport, W);
        }
        W.Put(u'}');
    }
    void Read(void* Obj, TJsonReader& R) const override {
        auto& list = Of(Obj);
        // Clearing comes before the token is examined, so reading into a report that was already
        // filled replaces the old entries instead of adding to them, and a null leaves the list
        // empty.
        list.clear();
        // Peek only tells which form follows; the branch taken still has to consume the value.
        switch (R.Peek()) {
        case TJsonToken::Null: R.ReadNull(); return;
        // The array form is left to the generic vector codec, which handles each element as a
        // record. This is where the uri and documentDiagnosticReport names in the
        // TLSPRelatedDocument table matter.
        case TJsonToken::StartArray: QvLsp::TLSPCodec<std::vector<TLSPRelatedDocument>>::Read(list, R); return;
        case TJsonToken::StartObject: break;
        // No return follows, so the code counts on Mismatch not coming back; otherwise control
        // would drop into BeginObject with some other token at hand.
        default: R.Mismatch("an object");
        }
        R.BeginObject();
        // This flag is state for NextMember across the passes, so it has to start as true and live
        // outside the loop.
        bool first = true;
        QStringView name;
        while (R.NextMember(first, name)) {
            // A new record for each member, so nothing from the previous document can carry over
            // into this one.
            TLSPRelatedDocument d;
            // A QStringView does not own its characters, so the key is copied into a QString
            // before the reader goes on to the value.
            d.uri = name.toString();
            QvLsp::TLSPCodec<TLSPOwned<TLSPDocumentDiagnosticReport>>::Read(d.documentDiagnosticReport, R);
            // Moved rather than copied, since the record holds an owned report. A key that occurs
            // twice in the input yields two entries, in input order.
            list.push_back(std::move(d));
        }
    }
};

// Hands the ops to the field table through their base interface. The struct adds no data members,
// so one shared instance can serve any number of reports.
std::shared_ptr<const QvLsp::TLSPFieldOps> LspRelatedDocumentsOps() {
    return std::make_shared<TLSPRelatedDocumentsOps>();
}

}  // namespace

// For a chain A, B, C, destroying A first moves B into p, which leaves A's parent null. Each pass
// then takes the next link out of p before the old one is deleted: C moves into p, and B dies with
// a null parent, so its own destructor finds nothing to walk. The stack depth therefore stays the
// same for any chain length. Without a parent the loop does not run.
TLSPSelectionRange::~TLSPSelectionRange() {
    // Unlink the chain one link at a time: the default destructor would recurse once per level.
    std::unique_ptr<TLSPSelectionRange> p = std::move(parent);
    while (p) p = std::move(p->parent);
}

// Each table ties JSON member names to fields, so changing a string changes the JSON while
// renaming a field does not. A class table also names its base and lists just the fields the class
// adds: TLSPWorkspaceDocumentDiagnosticReport lists uri and version, while kind, resultId and
// items stand in its base's table. Nested marks fields that contain their own type, Raw marks
// those kept as JSON text, and Hook passes the field to custom ops.
QV_LSP_CLASS_TABLE(TLSPGotoResult, TLSPBaseResult,
    .F("location", &TLSPGotoResult::location)
    .F("locations", &TLSPGotoResult::locations)
    .F("locationLinks", &TLSPGotoResult::locationLinks))
QV_LSP_CLASS_TABLE(TLSPFindReferencesResult, TLSPBaseResult,
    .F("locations", &TLSPFindReferencesResult::locations))
QV_LSP_RECORD_TABLE(TLSPDocumentHighlight,
    .F("range", &TLSPDocumentHighlight::range)
    .F("kind", &TLSPDocumentHighlight::kind))
QV_LSP_CLASS_TABLE(TLSPDocumentHighlightResult, TLSPBaseResult,
    .F("list", &TLSPDocumentHighlightResult::list))
QV_LSP_RECORD_TABLE(TLSPDocumentSymbol,
    .F("name", &TLSPDocumentSymbol::name)
    .F("detail", &TLSPDocumentSymbol::detail)
    .F("kind", &TLSPDocumentSymbol::kind)
    .F("tags", &TLSPDocumentSymbol::tags)
    .F("deprecated", &TLSPDocumentSymbol::deprecated)
    .F("range", &TLSPDocumentSymbol::range)
    .F("selectionRange", &TLSPDocumentSymbol::selectionRange)
    .Nested("children", &TLSPDocumentSymbol::children))
QV_LSP_RECORD_TABLE(TLSPSymbolInformation,
    .F("name", &TLSPSymbolInformation::name)
    .F("kind", &TLSPSymbolInformation::kind)
    .F("tags", &TLSPSymbolInformation::tags)
    .F("deprecated", &TLSPSymbolInformation::deprecated)
    .F("location", &TLSPSymbolInformation::location)
    .F("containerName", &TLSPSymbolInformation::containerName)
    .Raw("data", &TLSPSymbolInformation::data))
QV_LSP_CLASS_TABLE(TLSPDocumentSymbolsResult, TLSPBaseResult,
    .F("symbols", &TLSPDocumentSymbolsResult::symbols)
    .F("symbolInformations", &TLSPDocumentSymbolsResult::symbolInformations))
QV_LSP_CLASS_TABLE(TLSPWorkspaceSymbolInformationResult, TLSPBaseResult,
    .F("values", &TLSPWorkspaceSymbolInformationResult::values))
QV_LSP_RECORD_TABLE(TLSPFoldingRange,
    .F("startLine", &TLSPFoldingRange::startLine)
    .F("startCharacter", &TLSPFoldingRange::startCharacter)
    .F("endLine", &TLSPFoldingRange::endLine)
    .F("endCharacter", &TLSPFoldingRange::endCharacter)
    .F("kind", &TLSPFoldingRange::kind)
    .F("collapsedText", &TLSPFoldingRange::collapsedText))
QV_LSP_CLASS_TABLE(TLSPFoldingRangeResult, TLSPBaseResult,
    .F("foldingRanges", &TLSPFoldingRangeResult::foldingRanges))
QV_LSP_CLASS_TABLE(TLSPSelectionRange, TLSPBaseParams,
    .F("range", &TLSPSelectionRange::range)
    .Nested("parent", &TLSPSelectionRange::parent))
QV_LSP_CLASS_TABLE(TLSPSelectionRangeResult, TLSPBaseResult,
    .F("selRanges", &TLSPSelectionRangeResult::selRanges))
QV_LSP_RECORD_TABLE(TLSPCallHierarchyItem,
    .F("name", &TLSPCallHierarchyItem::name)
    .F("kind", &TLSPCallHierarchyItem::kind)
    .F("tags", &TLSPCallHierarchyItem::tags)
    .F("detail", &TLSPCallHierarchyItem::detail)
    .F("uri", &TLSPCallHierarchyItem::uri)
    .F("range", &TLSPCallHierarchyItem::range)
    .F("selectionRange", &TLSPCallHierarchyItem::selectionRange)
    .Raw("data", &TLSPCallHierarchyItem::data))
QV_LSP_RECORD_TABLE(TLSPCallHierarchyIncomingCall,
    .F("from", &TLSPCallHierarchyIncomingCall::from)
    .F("fromRanges", &TLSPCallHierarchyIncomingCall::fromRanges))
QV_LSP_RECORD_TABLE(TLSPCallHierarchyOutgoingCall,
    .F("to", &TLSPCallHierarchyOutgoingCall::to)
    .F("fromRanges", &TLSPCallHierarchyOutgoingCall::fromRanges))
QV_LSP_CLASS_TABLE(TLSPPrepareCallHierarchyResult, TLSPBaseResult,
    .F("items", &TLSPPrepareCallHierarchyResult::items))
QV_LSP_CLASS_TABLE(TLSPCallHierarchyIncomingCallResult, TLSPBaseResult,
    .F("items", &TLSPCallHierarchyIncomingCallResult::items))
QV_LSP_CLASS_TABLE(TLSPCallHierarchyOutgoingCallResult, TLSPBaseResult,
    .F("items", &TLSPCallHierarchyOutgoingCallResult::items))
QV_LSP_RECORD_TABLE(TLSPTypeHierarchyItem,
    .F("name", &TLSPTypeHierarchyItem::name)
    .F("kind", &TLSPTypeHierarchyItem::kind)
    .F("tags", &TLSPTypeHierarchyItem::tags)
    .F("detail", &TLSPTypeHierarchyItem::detail)
    .F("uri", &TLSPTypeHierarchyItem::uri)
    .F("range", &TLSPTypeHierarchyItem::range)
    .F("selectionRange", &TLSPTypeHierarchyItem::selectionRange)
    .Raw("data", &TLSPTypeHierarchyItem::data))
QV_LSP_CLASS_TABLE(TLSPPrepareTypeHierarchyResult, TLSPBaseResult,
    .F("items", &TLSPPrepareTypeHierarchyResult::items))
QV_LSP_CLASS_TABLE(TLSPSemanticTokensResult, TLSPBaseResult,
    .F("resultId", &TLSPSemanticTokensResult::resultId)
    .F("data", &TLSPSemanticTokensResult::data))
QV_LSP_RECORD_TABLE(TLSPSemanticTokensEdit,
    .F("start", &TLSPSemanticTokensEdit::start)
    .F("deleteCount", &TLSPSemanticTokensEdit::deleteCount)
    .F("data", &TLSPSemanticTokensEdit::data))
QV_LSP_CLASS_TABLE(TLSPSemanticTokensDeltaResult, TLSPBaseResult,
    .F("resultId", &TLSPSemanticTokensDeltaResult::resultId)
    .F("edits", &TLSPSemanticTokensDeltaResult::edits))
QV_LSP_CLASS_TABLE(TLSPLinkedEditingRangeResult, TLSPBaseResult,
    .F("ranges", &TLSPLinkedEditingRangeResult::ranges)
    .F("wordPattern", &TLSPLinkedEditingRangeResult::wordPattern))
QV_LSP_RECORD_TABLE(TLSPMoniker,
    .F("scheme", &TLSPMoniker::scheme)
    .F("identifier", &TLSPMoniker::identifier)
    .F("unique", &TLSPMoniker::unique)
    .F("kind", &TLSPMoniker::kind))
QV_LSP_CLASS_TABLE(TLSPMonikerResult, TLSPBaseResult,
    .F("monikers", &TLSPMonikerResult::monikers))
QV_LSP_CLASS_TABLE(TLSPInlineValue, TSerializer,
    .F("range", &TLSPInlineValue::range)
    .F("text", &TLSPInlineValue::text)
    .F("variableName", &TLSPInlineValue::variableName)
    .F("caseSensitiveLookup", &TLSPInlineValue::caseSensitiveLookup)
    .F("expression", &TLSPInlineValue::expression))
QV_LSP_CLASS_TABLE(TLSPInlineValueResult, TLSPBaseResult,
    .F("inlineValues", &TLSPInlineValueResult::inlineValues))
QV_LSP_CLASS_TABLE(TLSPDocumentDiagnosticReport, TLSPBaseResult,
    .F("kind", &TLSPDocumentDiagnosticReport::kind)
    .F("resultId", &TLSPDocumentDiagnosticReport::resultId)
    .F("items", &TLSPDocumentDiagnosticReport::items))
QV_LSP_RECORD_TABLE(TLSPRelatedDocument,
    .F("uri", &TLSPRelatedDocument::uri)
    .F("documentDiagnosticReport", &TLSPRelatedDocument::documentDiagnosticReport))
QV_LSP_CLASS_TABLE(TLSPRelatedDocumentDiagnosticReport, TLSPDocumentDiagnosticReport,
    .Hook("relatedDocuments", LspRelatedDocumentsOps()))
QV_LSP_CLASS_TABLE(TLSPWorkspaceDocumentDiagnosticReport, TLSPDocumentDiagnosticReport,
    .F("uri", &TLSPWorkspaceDocumentDiagnosticReport::uri)
    .F("version", &TLSPWorkspaceDocumentDiagnosticReport::version))
QV_LSP_CLASS_TABLE(TLSPWorkspaceDiagnosticReport, TLSPBaseResult,
    .F("items", &TLSPWorkspaceDiagnosticReport::items))
