// The handshake types: tables, the capability builders, the initialize reader, registrations and the support
// query.
#include "lsp/XLSPCapabilities.h"

#include "lsp/XLSPFunctions.h"
#include "lsp/XLSPTables.h"

using QvLsp::TJsonReader;
using QvLsp::TJsonToken;
using QvLsp::TJsonWriter;

namespace {

// prepareSupportDefaultBehavior: the protocol's number (the object form with "Identifier" is no protocol form);
// an object without an identifier above 0 counts as absent.
struct TLSPDefaultBehaviorOps final : QvLsp::TLSPFieldOps {
    // Finds the one member this hook serves, starting from the untyped object pointer that
    // IsEmpty, Write and Read receive. It returns a reference to the unique_ptr itself, not to the
    // object behind it, so Read can create, replace or clear the value in place while the rename
    // capabilities object stays its owner. The reference is valid only as long as that object
    // lives. A null pointer inside the member is a normal state here, and each caller deals with
    // it before it touches Identifier.
    static std::unique_ptr<TLSPPrepareSupportDefaultBehavior>& Of(void* Obj) {
        // The target type is fixed, so Obj has to be a TLSPRenameClientCapabilities. That holds
        // because LspDefaultBehaviorOps is used in just one row, the Hook in that class's table.
        // Putting the same hook into another class's table would still compile, since the pointer
        // is a void*, but it would then reach into an object of the wrong type.
        return QvLsp::Cast<TLSPRenameClientCapabilities>(Obj)->prepareSupportDefaultBehavior;
    }
    // Tells whether the field holds nothing worth sending. Two states count as empty: no object at
    // all, and an object whose Identifier is 0. The second can arise from reading the number 0,
    // because Read makes the object for any number and does not look at its value. Write does not
    // ask this question itself, so leaving out an empty field is up to whoever calls the two.
    bool IsEmpty(const void* Obj) const override {
        // Of takes a plain void* because Read needs to change the member, so the const has to be
        // cast away to share it. Binding the result to a const reference puts the protection back
        // for the pointer: it can't be reset or reassigned through p here. The object it points to
        // isn't made const by this, so keeping Identifier untouched is a matter of discipline in
        // this method. The reference is also required, as a unique_ptr can't be copied.
        const auto& p = Of(const_cast<void*>(Obj));
        // The null test must come first, as the short circuit is what keeps the second half from
        // following a null pointer. A null member gives true, an Identifier of 0 gives true, and
        // an Identifier of 1 gives false.
        return !p || p->Identifier == 0;
    }
    // Writes the field in the protocol's form, a bare number, and never as an object. A value that
    // came in as {"Identifier": 1} therefore goes out as 1, and Read takes that number back to the
    // same Identifier. The shape can change over a round trip, but the value does not.
    void Write(const void* Obj, TJsonWriter& W) const override {
        // Same access as in IsEmpty: the cast only satisfies the signature of Of, and this method
        // changes nothing in the object it writes.
        const auto& p = Of(const_cast<void*>(Obj));
        // Exactly one JSON value is written on either path. The null is needed because a key that
        // is already out must be followed by some value, or the text would not be valid JSON. Only
        // a missing object gives null; an object with Identifier 0 is written as the number 0,
        // although IsEmpty calls both empty. Code that wants neither of them in the output has to
        // check IsEmpty before it calls this method.
        if (!p)
            W.Null();
        else
            W.UInt(p->Identifier);
    }
    // Accepts three shapes of the value and picks between them by the next token: null clears the
    // member, an object is read through the type's own field table, and everything else is treated
    // as a number. For example, null leaves no object, {"Identifier": 1} and 1 both end with
    // Identifier 1, and 0 ends with an object that IsEmpty still reports as empty. Each branch
    // consumes the value it was chosen for, so the reader can go on with what follows it.
    void Read(void* Obj, TJsonReader& R) const override {
        // A reference and not a copy, because the reset and the make_unique below have to act on
        // the member of the capabilities object. It starts out as whatever the member held before,
        // which may already be an object, and this is why the branches below test it before they
        // create one.
        auto& p = Of(Obj);
        // The token is only looked at here and not taken. The branch needs it still in place:
        // ReadNull, ReadFields and ReadIntegral each start from the beginning of the value. The
        // result is kept in a local so that both tests judge the same token.
        const TJsonToken t = R.Peek();
        // An explicit null needs a branch of its own, since otherwise it would fall through to the
        // number branch, which would create an object and then ask for an integer that is not
        // there.
        if (t == TJsonToken::Null) {
            // The null has to be consumed even though it carries no data. Without this call the
            // reader would still stand on it, and the next read would meet the null in place of
            // the following key or the end of the object.
            R.ReadNull();
            // Drops an object left from earlier, so an explicit null overrides a value the member
            // already had. Afterwards IsEmpty returns true and Write gives null. On a member that
            // is already null this does nothing.
            p.reset();
        } else if (t == TJsonToken::StartObject) {
            // An object that is already there is kept and filled again, so its address stays the
            // same and only a missing one is allocated. It must exist before the next line, which
            // calls TypeInfo on it and hands its address to the field reader. For an empty object,
            // {}, the result is still a non-null member, and it is then the Identifier test in
            // IsEmpty that decides whether the field counts as present.
            if (!p) p = std::make_unique<TLSPPrepareSupportDefaultBehavior>();
            // The object names its own table through TypeInfo, and that table has a single row,
            // the key "Identifier" with a capital I. A key is therefore added or renamed in the
            // table further down and not here. The explicit cast passes the address of the
            // TSerializer base, the type which that table names as its base. Through an untyped
            // pointer the compiler could not adjust the address later, and a base part need not
            // start where the whole object does.
            QvLsp::ReadFields(p->TypeInfo(), static_cast<TSerializer*>(p.get()), R);
        } else {
            // This branch is the catch for all remaining tokens, not just numbers: a string, a
            // boolean or an array also lands here and is left to ReadIntegral to judge. The object
            // is made before the number is read because the next line assigns into it. As in the
            // object branch, an existing one is reused, and its old Identifier is overwritten by
            // the new number.
            if (!p) p = std::make_unique<TLSPPrepareSupportDefaultBehavior>();
            // The value is read as an unsigned 32-bit integer, so the range it can carry is 0 to
            // 4294967295. The text argument names the kind of value that is expected at this
            // place. A 0 is stored like any other number and not turned into a null member, so
            // IsEmpty needs its second test to treat it as absent. With the input 1, Identifier
            // becomes 1, IsEmpty gives false and Write gives 1 again.
            p->Identifier = QvLsp::ReadIntegral<std::uint32_t>(R, "an unsigned integer");
        }
    }
};

// Makes the hook for the "prepareSupportDefaultBehavior" row in the table of
// TLSPRenameClientCapabilities. That row can't be a plain F row like its neighbours, because the
// member is an object in memory but a number in JSON. The function hides the concrete type behind
// the TLSPFieldOps interface, and it has to stand above the tables because the row calls it by
// name.
std::shared_ptr<const QvLsp::TLSPFieldOps> LspDefaultBehaviorOps() {
    // The hook has no data members, and its three operations are const and work only on the object
    // passed in. One instance can therefore serve any number of capability objects, and sharing it
    // as a pointer to const costs nothing. Each call makes a new instance, which lives as long as
    // some shared_ptr holds it. The conversion to the base type is implicit, and the shared_ptr
    // still destroys the object as the concrete type it was made with.
    return std::make_shared<TLSPDefaultBehaviorOps>();
}

}  // namespace

// From here on each table ties JSON keys to members. The key is a string of its own, so renaming a
// member leaves the wire format alone, while changing the string or its case changes it. Class
// tables name a base as second argument, and record tables have none. A class without rows, such
// as TLSPHoverOptions, adds no key to those of its base, here "workDoneProgress". Give the direct
// base, as with TLSPMonikerRegistrationOptions, which names TLSPMonikerOptions and through it
// TLSPWorkDoneProgressOptions. Rows other than F mark members that need different handling, such
// as Raw for "experimental".
QV_LSP_CLASS_TABLE(TLSPchangeAnnotationSupport, TSerializer,
    .F("groupsOnLabel", &TLSPchangeAnnotationSupport::groupsOnLabel))
QV_LSP_CLASS_TABLE(TLSPWorkspaceEditClientCapabilities, TSerializer,
    .F("documentChanges", &TLSPWorkspaceEditClientCapabilities::documentChanges)
    .F("resourceOperations", &TLSPWorkspaceEditClientCapabilities::resourceOperations)
    .F("failureHandling", &TLSPWorkspaceEditClientCapabilities::failureHandling)
    .F("normalizesLineEndings", &TLSPWorkspaceEditClientCapabilities::normalizesLineEndings)
    .F("changeAnnotationSupport", &TLSPWorkspaceEditClientCapabilities::changeAnnotationSupport))
QV_LSP_CLASS_TABLE(TLSPDidChangeConfigurationClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPDidChangeConfigurationClientCapabilities::dynamicRegistration))
QV_LSP_CLASS_TABLE(TLSPDidChangeWatchedFilesClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPDidChangeWatchedFilesClientCapabilities::dynamicRegistration)
    .F("relativePatternSupport", &TLSPDidChangeWatchedFilesClientCapabilities::relativePatternSupport))
QV_LSP_CLASS_TABLE(TLSPSymbolKindValues, TSerializer,
    .F("valueSet", &TLSPSymbolKindValues::valueSet))
QV_LSP_CLASS_TABLE(TLSPTagSupport, TSerializer,
    .F("valueSet", &TLSPTagSupport::valueSet))
QV_LSP_CLASS_TABLE(TLSPResolveSupport, TSerializer,
    .F("properties", &TLSPResolveSupport::properties))
QV_LSP_CLASS_TABLE(TLSPWorkspaceSymbolClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPWorkspaceSymbolClientCapabilities::dynamicRegistration)
    .F("symbolKind", &TLSPWorkspaceSymbolClientCapabilities::symbolKind)
    .F("tagSupport", &TLSPWorkspaceSymbolClientCapabilities::tagSupport)
    .F("resolveSupport", &TLSPWorkspaceSymbolClientCapabilities::resolveSupport))
QV_LSP_CLASS_TABLE(TLSPExecuteCommandClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPExecuteCommandClientCapabilities::dynamicRegistration))
QV_LSP_CLASS_TABLE(TLSPSemanticTokensWorkspaceClientCapabilities, TSerializer,
    .F("refreshSupport", &TLSPSemanticTokensWorkspaceClientCapabilities::refreshSupport))
QV_LSP_CLASS_TABLE(TLSPCodeLensWorkspaceClientCapabilities, TSerializer,
    .F("refreshSupport", &TLSPCodeLensWorkspaceClientCapabilities::refreshSupport))
QV_LSP_CLASS_TABLE(TLSPFileOperations, TSerializer,
    .F("dynamicRegistration", &TLSPFileOperations::dynamicRegistration)
    .F("didCreate", &TLSPFileOperations::didCreate)
    .F("willCreate", &TLSPFileOperations::willCreate)
    .F("didRename", &TLSPFileOperations::didRename)
    .F("willRename", &TLSPFileOperations::willRename)
    .F("didDelete", &TLSPFileOperations::didDelete)
    .F("willDelete", &TLSPFileOperations::willDelete))
QV_LSP_CLASS_TABLE(TLSPInlineValueWorkspaceClientCapabilities, TSerializer,
    .F("refreshSupport", &TLSPInlineValueWorkspaceClientCapabilities::refreshSupport))
QV_LSP_CLASS_TABLE(TLSPInlayHintWorkspaceClientCapabilities, TSerializer,
    .F("refreshSupport", &TLSPInlayHintWorkspaceClientCapabilities::refreshSupport))
QV_LSP_CLASS_TABLE(TLSPDiagnosticWorkspaceClientCapabilities, TSerializer,
    .F("refreshSupport", &TLSPDiagnosticWorkspaceClientCapabilities::refreshSupport))
QV_LSP_CLASS_TABLE(TLSPWorkspace, TSerializer,
    .F("applyEdit", &TLSPWorkspace::applyEdit)
    .F("workspaceEdit", &TLSPWorkspace::workspaceEdit)
    .F("didChangeConfiguration", &TLSPWorkspace::didChangeConfiguration)
    .F("didChangeWatchedFiles", &TLSPWorkspace::didChangeWatchedFiles)
    .F("symbol", &TLSPWorkspace::symbol)
    .F("executeCommand", &TLSPWorkspace::executeCommand)
    .F("workspaceFolders", &TLSPWorkspace::workspaceFolders)
    .F("configuration", &TLSPWorkspace::configuration)
    .F("semanticTokens", &TLSPWorkspace::semanticTokens)
    .F("codeLens", &TLSPWorkspace::codeLens)
    .F("fileOperations", &TLSPWorkspace::fileOperations)
    .F("inlineValue", &TLSPWorkspace::inlineValue)
    .F("inlayHint", &TLSPWorkspace::inlayHint)
    .F("diagnostics", &TLSPWorkspace::diagnostics))
QV_LSP_CLASS_TABLE(TLSPTextDocumentSyncClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPTextDocumentSyncClientCapabilities::dynamicRegistration)
    .F("willSave", &TLSPTextDocumentSyncClientCapabilities::willSave)
    .F("willSaveWaitUntil", &TLSPTextDocumentSyncClientCapabilities::willSaveWaitUntil)
    .F("didSave", &TLSPTextDocumentSyncClientCapabilities::didSave))
QV_LSP_CLASS_TABLE(TLSPInsertTextModeSupport, TSerializer,
    .F("valueSet", &TLSPInsertTextModeSupport::valueSet))
QV_LSP_CLASS_TABLE(TLSPClientCompletionItem, TSerializer,
    .F("snippetSupport", &TLSPClientCompletionItem::snippetSupport)
    .F("commitCharactersSupport", &TLSPClientCompletionItem::commitCharactersSupport)
    .F("documentationFormat", &TLSPClientCompletionItem::documentationFormat)
    .F("deprecatedSupport", &TLSPClientCompletionItem::deprecatedSupport)
    .F("preselectSupport", &TLSPClientCompletionItem::preselectSupport)
    .F("tagSupport", &TLSPClientCompletionItem::tagSupport)
    .F("insertReplaceSupport", &TLSPClientCompletionItem::insertReplaceSupport)
    .F("resolveSupport", &TLSPClientCompletionItem::resolveSupport)
    .F("insertTextModeSupport", &TLSPClientCompletionItem::insertTextModeSupport)
    .F("labelDetailsSupport", &TLSPClientCompletionItem::labelDetailsSupport))
QV_LSP_CLASS_TABLE(TLSPCompletionItemKindValues, TSerializer,
    .F("valueSet", &TLSPCompletionItemKindValues::valueSet))
QV_LSP_RECORD_TABLE(TLSPCompletionClientList,
    .F("itemDefaults", &TLSPCompletionClientList::itemDefaults))
QV_LSP_CLASS_TABLE(TLSPCompletionClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPCompletionClientCapabilities::dynamicRegistration)
    .F("completionItem", &TLSPCompletionClientCapabilities::completionItem)
    .F("completionItemKind", &TLSPCompletionClientCapabilities::completionItemKind)
    .F("contextSupport", &TLSPCompletionClientCapabilities::contextSupport)
    .F("insertTextMode", &TLSPCompletionClientCapabilities::insertTextMode)
    .F("completionList", &TLSPCompletionClientCapabilities::completionList))
QV_LSP_CLASS_TABLE(TLSPHoverClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPHoverClientCapabilities::dynamicRegistration)
    .F("contentFormat", &TLSPHoverClientCapabilities::contentFormat))
QV_LSP_CLASS_TABLE(TLSPClientParameterInformation, TSerializer,
    .F("labelOffsetSupport", &TLSPClientParameterInformation::labelOffsetSupport))
QV_LSP_CLASS_TABLE(TLSPClientSignatureInformation, TSerializer,
    .F("documentationFormat", &TLSPClientSignatureInformation::documentationFormat)
    .F("parameterInformation", &TLSPClientSignatureInformation::parameterInformation)
    .F("activeParameterSupport", &TLSPClientSignatureInformation::activeParameterSupport))
QV_LSP_CLASS_TABLE(TLSPSignatureHelpClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPSignatureHelpClientCapabilities::dynamicRegistration)
    .F("signatureInformation", &TLSPSignatureHelpClientCapabilities::signatureInformation)
    .F("contextSupport", &TLSPSignatureHelpClientCapabilities::contextSupport))
QV_LSP_CLASS_TABLE(TLSPDeclarationClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPDeclarationClientCapabilities::dynamicRegistration)
    .F("linkSupport", &TLSPDeclarationClientCapabilities::linkSupport))
QV_LSP_CLASS_TABLE(TLSPDefinitionClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPDefinitionClientCapabilities::dynamicRegistration)
    .F("linkSupport", &TLSPDefinitionClientCapabilities::linkSupport))
QV_LSP_CLASS_TABLE(TLSPTypeDefinitionClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPTypeDefinitionClientCapabilities::dynamicRegistration)
    .F("linkSupport", &TLSPTypeDefinitionClientCapabilities::linkSupport))
QV_LSP_CLASS_TABLE(TLSPImplementationClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPImplementationClientCapabilities::dynamicRegistration)
    .F("linkSupport", &TLSPImplementationClientCapabilities::linkSupport))
QV_LSP_CLASS_TABLE(TLSPReferenceClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPReferenceClientCapabilities::dynamicRegistration))
QV_LSP_CLASS_TABLE(TLSPDocumentHighlightClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPDocumentHighlightClientCapabilities::dynamicRegistration))
QV_LSP_CLASS_TABLE(TLSPCodeActionKindValues, TSerializer,
    .F("valueSet", &TLSPCodeActionKindValues::valueSet))
QV_LSP_CLASS_TABLE(TLSPCodeActionLiteralSupport, TSerializer,
    .F("codeActionKind", &TLSPCodeActionLiteralSupport::codeActionKind))
QV_LSP_CLASS_TABLE(TLSPCodeActionClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPCodeActionClientCapabilities::dynamicRegistration)
    .F("codeActionLiteralSupport", &TLSPCodeActionClientCapabilities::codeActionLiteralSupport)
    .F("isPreferredSupport", &TLSPCodeActionClientCapabilities::isPreferredSupport)
    .F("disabledSupport", &TLSPCodeActionClientCapabilities::disabledSupport)
    .F("dataSupport", &TLSPCodeActionClientCapabilities::dataSupport)
    .F("resolveSupport", &TLSPCodeActionClientCapabilities::resolveSupport)
    .F("honorsChangeAnnotations", &TLSPCodeActionClientCapabilities::honorsChangeAnnotations))
QV_LSP_CLASS_TABLE(TLSPDocumentSymbolClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPDocumentSymbolClientCapabilities::dynamicRegistration)
    .F("symbolKind", &TLSPDocumentSymbolClientCapabilities::symbolKind)
    .F("hierarchicalDocumentSymbolSupport", &TLSPDocumentSymbolClientCapabilities::hierarchicalDocumentSymbolSupport)
    .F("tagSupport", &TLSPDocumentSymbolClientCapabilities::tagSupport)
    .F("labelSupport", &TLSPDocumentSymbolClientCapabilities::labelSupport))
QV_LSP_CLASS_TABLE(TLSPCodeLensClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPCodeLensClientCapabilities::dynamicRegistration))
QV_LSP_CLASS_TABLE(TLSPDocumentLinkClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPDocumentLinkClientCapabilities::dynamicRegistration)
    .F("tooltipSupport", &TLSPDocumentLinkClientCapabilities::tooltipSupport))
QV_LSP_CLASS_TABLE(TLSPDocumentColorClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPDocumentColorClientCapabilities::dynamicRegistration))
QV_LSP_CLASS_TABLE(TLSPDocumentFormattingClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPDocumentFormattingClientCapabilities::dynamicRegistration))
QV_LSP_CLASS_TABLE(TLSPDocumentRangeFormattingClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPDocumentRangeFormattingClientCapabilities::dynamicRegistration))
QV_LSP_CLASS_TABLE(TLSPDocumentOnTypeFormattingClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPDocumentOnTypeFormattingClientCapabilities::dynamicRegistration))
QV_LSP_CLASS_TABLE(TLSPPrepareSupportDefaultBehavior, TSerializer,
    .F("Identifier", &TLSPPrepareSupportDefaultBehavior::Identifier))
QV_LSP_CLASS_TABLE(TLSPRenameClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPRenameClientCapabilities::dynamicRegistration)
    .F("prepareSupport", &TLSPRenameClientCapabilities::prepareSupport)
    .Hook("prepareSupportDefaultBehavior", LspDefaultBehaviorOps())
    .F("honorsChangeAnnotations", &TLSPRenameClientCapabilities::honorsChangeAnnotations))
QV_LSP_CLASS_TABLE(TLSPTagSupportValues, TSerializer,
    .F("valueSet", &TLSPTagSupportValues::valueSet))
QV_LSP_CLASS_TABLE(TLSPPublishDiagnosticsClientCapabilities, TSerializer,
    .F("relatedInformation", &TLSPPublishDiagnosticsClientCapabilities::relatedInformation)
    .F("tagSupport", &TLSPPublishDiagnosticsClientCapabilities::tagSupport)
    .F("versionSupport", &TLSPPublishDiagnosticsClientCapabilities::versionSupport)
    .F("codeDescriptionSupport", &TLSPPublishDiagnosticsClientCapabilities::codeDescriptionSupport)
    .F("dataSupport", &TLSPPublishDiagnosticsClientCapabilities::dataSupport))
QV_LSP_CLASS_TABLE(TLSPFoldingRangeKind, TSerializer,
    .F("valueSet", &TLSPFoldingRangeKind::valueSet))
QV_LSP_CLASS_TABLE(TLSPFoldingRanges, TSerializer,
    .F("collapsedText", &TLSPFoldingRanges::collapsedText))
QV_LSP_CLASS_TABLE(TLSPFoldingRangeClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPFoldingRangeClientCapabilities::dynamicRegistration)
    .F("rangeLimit", &TLSPFoldingRangeClientCapabilities::rangeLimit)
    .F("lineFoldingOnly", &TLSPFoldingRangeClientCapabilities::lineFoldingOnly)
    .F("foldingRangeKind", &TLSPFoldingRangeClientCapabilities::foldingRangeKind)
    .F("foldingRange", &TLSPFoldingRangeClientCapabilities::foldingRange))
QV_LSP_CLASS_TABLE(TLSPSelectionRangeClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPSelectionRangeClientCapabilities::dynamicRegistration))
QV_LSP_CLASS_TABLE(TLSPLinkedEditingRangeClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPLinkedEditingRangeClientCapabilities::dynamicRegistration))
QV_LSP_CLASS_TABLE(TLSPCallHierarchyClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPCallHierarchyClientCapabilities::dynamicRegistration))
QV_LSP_RECORD_TABLE(TLSPSemanticTokensRange,
    .F("range", &TLSPSemanticTokensRange::range)
    .Raw("full", &TLSPSemanticTokensRange::full)
    .Ignored("semanticTokensType"))
QV_LSP_CLASS_TABLE(TLSPSemanticTokensClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPSemanticTokensClientCapabilities::dynamicRegistration)
    .F("requests", &TLSPSemanticTokensClientCapabilities::requests)
    .F("tokenTypes", &TLSPSemanticTokensClientCapabilities::tokenTypes)
    .F("tokenModifiers", &TLSPSemanticTokensClientCapabilities::tokenModifiers)
    .F("formats", &TLSPSemanticTokensClientCapabilities::formats)
    .F("overlappingTokenSupport", &TLSPSemanticTokensClientCapabilities::overlappingTokenSupport)
    .F("multilineTokenSupport", &TLSPSemanticTokensClientCapabilities::multilineTokenSupport)
    .F("serverCancelSupport", &TLSPSemanticTokensClientCapabilities::serverCancelSupport)
    .F("augmentsSyntaxTokens", &TLSPSemanticTokensClientCapabilities::augmentsSyntaxTokens))
QV_LSP_CLASS_TABLE(TLSPMonikerClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPMonikerClientCapabilities::dynamicRegistration))
QV_LSP_CLASS_TABLE(TLSPTypeHierarchyClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPTypeHierarchyClientCapabilities::dynamicRegistration))
QV_LSP_CLASS_TABLE(TLSPInlineValueClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPInlineValueClientCapabilities::dynamicRegistration))
QV_LSP_CLASS_TABLE(TLSPInlayHintClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPInlayHintClientCapabilities::dynamicRegistration)
    .F("resolveSupport", &TLSPInlayHintClientCapabilities::resolveSupport))
QV_LSP_CLASS_TABLE(TLSPDiagnosticClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPDiagnosticClientCapabilities::dynamicRegistration)
    .F("relatedDocumentSupport", &TLSPDiagnosticClientCapabilities::relatedDocumentSupport))
QV_LSP_CLASS_TABLE(TLSPTextDocumentClientCapabilities, TSerializer,
    .F("synchronization", &TLSPTextDocumentClientCapabilities::synchronization)
    .F("completion", &TLSPTextDocumentClientCapabilities::completion)
    .F("hover", &TLSPTextDocumentClientCapabilities::hover)
    .F("signatureHelp", &TLSPTextDocumentClientCapabilities::signatureHelp)
    .F("declaration", &TLSPTextDocumentClientCapabilities::declaration)
    .F("definition", &TLSPTextDocumentClientCapabilities::definition)
    .F("typeDefinition", &TLSPTextDocumentClientCapabilities::typeDefinition)
    .F("implementation", &TLSPTextDocumentClientCapabilities::implementation)
    .F("references", &TLSPTextDocumentClientCapabilities::references)
    .F("documentHighlight", &TLSPTextDocumentClientCapabilities::documentHighlight)
    .F("documentSymbol", &TLSPTextDocumentClientCapabilities::documentSymbol)
    .F("codeAction", &TLSPTextDocumentClientCapabilities::codeAction)
    .F("codeLens", &TLSPTextDocumentClientCapabilities::codeLens)
    .F("documentLink", &TLSPTextDocumentClientCapabilities::documentLink)
    .F("colorProvider", &TLSPTextDocumentClientCapabilities::colorProvider)
    .F("formatting", &TLSPTextDocumentClientCapabilities::formatting)
    .F("rangeFormatting", &TLSPTextDocumentClientCapabilities::rangeFormatting)
    .F("onTypeFormatting", &TLSPTextDocumentClientCapabilities::onTypeFormatting)
    .F("rename", &TLSPTextDocumentClientCapabilities::rename)
    .F("publishDiagnostics", &TLSPTextDocumentClientCapabilities::publishDiagnostics)
    .F("foldingRange", &TLSPTextDocumentClientCapabilities::foldingRange)
    .F("selectionRange", &TLSPTextDocumentClientCapabilities::selectionRange)
    .F("linkedEditingRange", &TLSPTextDocumentClientCapabilities::linkedEditingRange)
    .F("callHierarchy", &TLSPTextDocumentClientCapabilities::callHierarchy)
    .F("semanticTokens", &TLSPTextDocumentClientCapabilities::semanticTokens)
    .F("moniker", &TLSPTextDocumentClientCapabilities::moniker)
    .F("typeHierarchy", &TLSPTextDocumentClientCapabilities::typeHierarchy)
    .F("inlineValue", &TLSPTextDocumentClientCapabilities::inlineValue)
    .F("inlayHint", &TLSPTextDocumentClientCapabilities::inlayHint)
    .F("diagnostic", &TLSPTextDocumentClientCapabilities::diagnostic))
QV_LSP_CLASS_TABLE(TLSPNotebookDocumentSyncClientCapabilities, TSerializer,
    .F("dynamicRegistration", &TLSPNotebookDocumentSyncClientCapabilities::dynamicRegistration)
    .F("executionSummarySupport", &TLSPNotebookDocumentSyncClientCapabilities::executionSummarySupport))
QV_LSP_CLASS_TABLE(TLSPNotebookDocumentClientCapabilities, TSerializer,
    .F("synchronization", &TLSPNotebookDocumentClientCapabilities::synchronization))
QV_LSP_CLASS_TABLE(TLSPMessageActionItem, TSerializer,
    .F("additionalPropertiesSupport", &TLSPMessageActionItem::additionalPropertiesSupport))
QV_LSP_CLASS_TABLE(TLSPShowMessageRequestClientCapabilities, TSerializer,
    .F("messageActionItem", &TLSPShowMessageRequestClientCapabilities::messageActionItem))
QV_LSP_CLASS_TABLE(TLSPShowDocumentClientCapabilities, TSerializer,
    .F("support", &TLSPShowDocumentClientCapabilities::support))
QV_LSP_CLASS_TABLE(TLSPWindow, TSerializer,
    .F("workDoneProgress", &TLSPWindow::workDoneProgress)
    .F("showMessage", &TLSPWindow::showMessage)
    .F("showDocument", &TLSPWindow::showDocument))
QV_LSP_CLASS_TABLE(TLSPRegularExpressionsClientCapabilities, TSerializer,
    .F("engine", &TLSPRegularExpressionsClientCapabilities::engine)
    .F("version", &TLSPRegularExpressionsClientCapabilities::version))
QV_LSP_CLASS_TABLE(TLSPMarkdownClientCapabilities, TSerializer,
    .F("parser", &TLSPMarkdownClientCapabilities::parser)
    .F("version", &TLSPMarkdownClientCapabilities::version)
    .F("allowedTags", &TLSPMarkdownClientCapabilities::allowedTags))
QV_LSP_CLASS_TABLE(TLSPStaleRequestSupportClientCapabilities, TSerializer,
    .F("cancel", &TLSPStaleRequestSupportClientCapabilities::cancel)
    .F("retryOnContentModified", &TLSPStaleRequestSupportClientCapabilities::retryOnContentModified))
QV_LSP_CLASS_TABLE(TLSPGeneralClientCapabilities, TSerializer,
    .F("regularExpressions", &TLSPGeneralClientCapabilities::regularExpressions)
    .F("markdown", &TLSPGeneralClientCapabilities::markdown)
    .F("staleRequestSupport", &TLSPGeneralClientCapabilities::staleRequestSupport)
    .F("positionEncodings", &TLSPGeneralClientCapabilities::positionEncodings))
QV_LSP_CLASS_TABLE(TLSPClientCapabilities, TSerializer,
    .F("workspace", &TLSPClientCapabilities::workspace)
    .F("textDocument", &TLSPClientCapabilities::textDocument)
    .F("notebookDocument", &TLSPClientCapabilities::notebookDocument)
    .F("window", &TLSPClientCapabilities::window)
    .F("general", &TLSPClientCapabilities::general)
    .Raw("experimental", &TLSPClientCapabilities::experimental))
QV_LSP_CLASS_TABLE(TLSPInitializeParams, TLSPBaseParams,
    .F("processId", &TLSPInitializeParams::processId)
    .F("clientInfo", &TLSPInitializeParams::clientInfo)
    .F("locale", &TLSPInitializeParams::locale)
    .F("rootPath", &TLSPInitializeParams::rootPath)
    .F("rootUri", &TLSPInitializeParams::rootUri)
    .Raw("initializationOptions", &TLSPInitializeParams::initializationOptions)
    .F("capabilities", &TLSPInitializeParams::capabilities)
    .F("trace", &TLSPInitializeParams::trace)
    .EmptyToNull("workspaceFolders", &TLSPInitializeParams::workspaceFolders))
QV_LSP_RECORD_TABLE(TLSPSaveOption,
    .F("value", &TLSPSaveOption::value)
    .F("includeText", &TLSPSaveOption::includeText))
QV_LSP_CLASS_TABLE(TLSPTextDocumentServerSyncOptions, TSerializer,
    .F("openClose", &TLSPTextDocumentServerSyncOptions::openClose)
    .F("change", &TLSPTextDocumentServerSyncOptions::change)
    .F("willSave", &TLSPTextDocumentServerSyncOptions::willSave)
    .F("willSaveWaitUntil", &TLSPTextDocumentServerSyncOptions::willSaveWaitUntil)
    .F("save", &TLSPTextDocumentServerSyncOptions::save))
QV_LSP_CLASS_TABLE(TLSPWorkDoneProgressOptions, TSerializer,
    .F("workDoneProgress", &TLSPWorkDoneProgressOptions::workDoneProgress))
QV_LSP_CLASS_TABLE(TLSPHoverOptions, TLSPWorkDoneProgressOptions,
    )
QV_LSP_CLASS_TABLE(TLSPDefinitionOptions, TLSPWorkDoneProgressOptions,
    )
QV_LSP_CLASS_TABLE(TLSPReferenceOptions, TLSPWorkDoneProgressOptions,
    )
QV_LSP_CLASS_TABLE(TLSPDocumentHighlightOptions, TLSPWorkDoneProgressOptions,
    )
QV_LSP_CLASS_TABLE(TLSPDocumentFormattingOptions, TLSPWorkDoneProgressOptions,
    )
QV_LSP_CLASS_TABLE(TLSPDocumentRangeFormattingOptions, TLSPWorkDoneProgressOptions,
    )
QV_LSP_CLASS_TABLE(TLSPSignatureHelpOptions, TLSPWorkDoneProgressOptions,
    .F("triggerCharacters", &TLSPSignatureHelpOptions::triggerCharacters)
    .F("retriggerCharacters", &TLSPSignatureHelpOptions::retriggerCharacters))
QV_LSP_CLASS_TABLE(TLSPDocumentSymbolOptions, TLSPWorkDoneProgressOptions,
    .F("label", &TLSPDocumentSymbolOptions::label))
QV_LSP_CLASS_TABLE(TLSPCodeActionOptions, TLSPWorkDoneProgressOptions,
    .F("codeActionKinds", &TLSPCodeActionOptions::codeActionKinds)
    .F("resolveProvider", &TLSPCodeActionOptions::resolveProvider))
QV_LSP_CLASS_TABLE(TLSPCodeLensOptions, TLSPWorkDoneProgressOptions,
    .F("resolveProvider", &TLSPCodeLensOptions::resolveProvider))
QV_LSP_CLASS_TABLE(TLSPDocumentLinkOptions, TLSPWorkDoneProgressOptions,
    .F("resolveProvider", &TLSPDocumentLinkOptions::resolveProvider))
QV_LSP_CLASS_TABLE(TLSPWorkspaceSymbolOptions, TLSPWorkDoneProgressOptions,
    .F("resolveProvider", &TLSPWorkspaceSymbolOptions::resolveProvider))
QV_LSP_CLASS_TABLE(TLSPRenameOptions, TLSPWorkDoneProgressOptions,
    .F("prepareProvider", &TLSPRenameOptions::prepareProvider))
QV_LSP_CLASS_TABLE(TLSPExecuteCommandOptions, TLSPWorkDoneProgressOptions,
    .F("commands", &TLSPExecuteCommandOptions::commands))
QV_LSP_CLASS_TABLE(TLSPMonikerOptions, TLSPWorkDoneProgressOptions,
    )
QV_LSP_RECORD_TABLE(TLSPDocumentFilter,
    .F("language", &TLSPDocumentFilter::language)
    .F("scheme", &TLSPDocumentFilter::scheme)
    .F("pattern", &TLSPDocumentFilter::pattern))
QV_LSP_CLASS_TABLE(TLSPMonikerRegistrationOptions, TLSPMonikerOptions,
    .F("documentSelector", &TLSPMonikerRegistrationOptions::documentSelector))
QV_LSP_RECORD_TABLE(TLSPCompletionOptionItem,
    .F("labelDetailsSupport", &TLSPCompletionOptionItem::labelDetailsSupport))
QV_LSP_CLASS_TABLE(TLSPCompletionOptions, TSerializer,
    .F("triggerCharacters", &TLSPCompletionOptions::triggerCharacters)
    .F("allCommitCharacters", &TLSPCompletionOptions::allCommitCharacters)
    .F("resolveProvider", &TLSPCompletionOptions::resolveProvider)
    .F("completionItem", &TLSPCompletionOptions::completionItem)
    .F("workDoneProgress", &TLSPCompletionOptions::workDoneProgress))
QV_LSP_CLASS_TABLE(TLSPDocumentOnTypeFormattingOptions, TSerializer,
    .F("firstTriggerCharacter", &TLSPDocumentOnTypeFormattingOptions::firstTriggerCharacter)
    .F("moreTriggerCharacter", &TLSPDocumentOnTypeFormattingOptions::moreTriggerCharacter))
QV_LSP_CLASS_TABLE(TLSPRegistrationOptions, TSerializer,
    )
QV_LSP_CLASS_TABLE(TLSPStaticRegistrationOptions, TLSPRegistrationOptions,
    .F("id", &TLSPStaticRegistrationOptions::id))
QV_LSP_CLASS_TABLE(TLSPTextDocumentRegistrationOptions, TLSPStaticRegistrationOptions,
    .F("documentSelector", &TLSPTextDocumentRegistrationOptions::documentSelector))
QV_LSP_CLASS_TABLE(TLSPDeclarationRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    )
QV_LSP_CLASS_TABLE(TLSPDefinitionRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    )
QV_LSP_CLASS_TABLE(TLSPTypeDefinitionRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    )
QV_LSP_CLASS_TABLE(TLSPImplementationRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    )
QV_LSP_CLASS_TABLE(TLSPCallHierarchyRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    )
QV_LSP_CLASS_TABLE(TLSPFoldingRangeRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    )
QV_LSP_CLASS_TABLE(TLSPSelectionRangeRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    )
QV_LSP_CLASS_TABLE(TLSPInlineValueRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    )
QV_LSP_CLASS_TABLE(TLSPDocumentColorRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    )
QV_LSP_CLASS_TABLE(TLSPLinkedEditingRangeRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    )
QV_LSP_CLASS_TABLE(TLSPTextDocumentChangeRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    .F("syncKind", &TLSPTextDocumentChangeRegistrationOptions::syncKind))
QV_LSP_CLASS_TABLE(TLSPTextDocumentSaveRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    .F("includeText", &TLSPTextDocumentSaveRegistrationOptions::includeText))
QV_LSP_CLASS_TABLE(TLSPTypeHierarchyRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    .F("workDoneProgress", &TLSPTypeHierarchyRegistrationOptions::workDoneProgress))
QV_LSP_CLASS_TABLE(TLSPDocumentLinkRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    .F("resolveProvider", &TLSPDocumentLinkRegistrationOptions::resolveProvider))
QV_LSP_CLASS_TABLE(TLSPCodeLensRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    .F("resolveProvider", &TLSPCodeLensRegistrationOptions::resolveProvider))
QV_LSP_CLASS_TABLE(TLSPInlayHintRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    .F("resolveProvider", &TLSPInlayHintRegistrationOptions::resolveProvider))
QV_LSP_CLASS_TABLE(TLSPDocumentSymbolRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    .F("label", &TLSPDocumentSymbolRegistrationOptions::label))
QV_LSP_RECORD_TABLE(TLSPSemanticTokensLegend,
    .F("tokenTypes", &TLSPSemanticTokensLegend::tokenTypes)
    .F("tokenModifiers", &TLSPSemanticTokensLegend::tokenModifiers))
QV_LSP_CLASS_TABLE(TLSPSemanticTokensRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    .F("legend", &TLSPSemanticTokensRegistrationOptions::legend)
    .F("range", &TLSPSemanticTokensRegistrationOptions::range)
    .Raw("full", &TLSPSemanticTokensRegistrationOptions::full)
    .Ignored("semanticTokensType"))
QV_LSP_CLASS_TABLE(TLSPCompletionRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    .F("triggerCharacters", &TLSPCompletionRegistrationOptions::triggerCharacters)
    .F("allCommitCharacters", &TLSPCompletionRegistrationOptions::allCommitCharacters)
    .F("resolveProvider", &TLSPCompletionRegistrationOptions::resolveProvider)
    .F("completionItem", &TLSPCompletionRegistrationOptions::completionItem))
QV_LSP_CLASS_TABLE(TLSPDiagnosticRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    .F("identifier", &TLSPDiagnosticRegistrationOptions::identifier)
    .F("interFileDependencies", &TLSPDiagnosticRegistrationOptions::interFileDependencies)
    .F("workspaceDiagnostics", &TLSPDiagnosticRegistrationOptions::workspaceDiagnostics))
QV_LSP_CLASS_TABLE(TLSPSignatureHelpRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    .F("triggerCharacters", &TLSPSignatureHelpRegistrationOptions::triggerCharacters)
    .F("retriggerCharacters", &TLSPSignatureHelpRegistrationOptions::retriggerCharacters))
QV_LSP_CLASS_TABLE(TLSPCodeActionRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    .F("codeActionKinds", &TLSPCodeActionRegistrationOptions::codeActionKinds)
    .F("resolveProvider", &TLSPCodeActionRegistrationOptions::resolveProvider))
QV_LSP_CLASS_TABLE(TLSPDocumentOnTypeFormattingRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    .F("firstTriggerCharacter", &TLSPDocumentOnTypeFormattingRegistrationOptions::firstTriggerCharacter)
    .F("moreTriggerCharacter", &TLSPDocumentOnTypeFormattingRegistrationOptions::moreTriggerCharacter))
QV_LSP_CLASS_TABLE(TLSPRenameRegistrationOptions, TLSPTextDocumentRegistrationOptions,
    .F("prepareProvider", &TLSPRenameRegistrationOptions::prepareProvider))
QV_LSP_RECORD_TABLE(TLSPFileSystemWatcher,
    .Raw("globPattern", &TLSPFileSystemWatcher::globPattern)
    .F("kind", &TLSPFileSystemWatcher::kind))
QV_LSP_CLASS_TABLE(TLSPDidChangeWatchedFilesRegistrationOptions, TLSPRegistrationOptions,
    .F("watchers", &TLSPDidChangeWatchedFilesRegistrationOptions::watchers))
QV_LSP_CLASS_TABLE(TLSPExecuteCommandRegistrationOptions, TLSPRegistrationOptions,
    .F("commands", &TLSPExecuteCommandRegistrationOptions::commands))
QV_LSP_RECORD_TABLE(TLSPNotebookDocumentFilter,
    .F("notebookType", &TLSPNotebookDocumentFilter::notebookType)
    .F("scheme", &TLSPNotebookDocumentFilter::scheme)
    .F("pattern", &TLSPNotebookDocumentFilter::pattern))
QV_LSP_RECORD_TABLE(TLSPNotebookLanguage,
    .F("language", &TLSPNotebookLanguage::language))
QV_LSP_RECORD_TABLE(TLSPNoteBookSelector,
    .Raw("notebook", &TLSPNoteBookSelector::notebook)
    .Ignored("notebookFilter")
    .F("cells", &TLSPNoteBookSelector::cells))
QV_LSP_CLASS_TABLE(TLSPNotebookDocumentSyncRegistrationOptions, TLSPStaticRegistrationOptions,
    .F("notebookSelector", &TLSPNotebookDocumentSyncRegistrationOptions::notebookSelector)
    .F("save", &TLSPNotebookDocumentSyncRegistrationOptions::save))
QV_LSP_RECORD_TABLE(TLSPWorkspaceFoldersServerCapabilities,
    .F("supported", &TLSPWorkspaceFoldersServerCapabilities::supported)
    .F("changeNotifications", &TLSPWorkspaceFoldersServerCapabilities::changeNotifications))
QV_LSP_RECORD_TABLE(TLSPFileOperationPatternOptions,
    .F("ignoreCase", &TLSPFileOperationPatternOptions::ignoreCase))
QV_LSP_RECORD_TABLE(TLSPFileOperationPattern,
    .F("glob", &TLSPFileOperationPattern::glob)
    .F("matches", &TLSPFileOperationPattern::matches)
    .F("options", &TLSPFileOperationPattern::options))
QV_LSP_RECORD_TABLE(TLSPFileOperationFilter,
    .F("scheme", &TLSPFileOperationFilter::scheme)
    .F("pattern", &TLSPFileOperationFilter::pattern))
QV_LSP_CLASS_TABLE(TLSPFileOperationRegistrationOptions, TSerializer,
    .F("filters", &TLSPFileOperationRegistrationOptions::filters))
QV_LSP_CLASS_TABLE(TLSPServerCapabilitiesFileOperations, TSerializer,
    .F("didCreate", &TLSPServerCapabilitiesFileOperations::didCreate)
    .F("willCreate", &TLSPServerCapabilitiesFileOperations::willCreate)
    .F("didRename", &TLSPServerCapabilitiesFileOperations::didRename)
    .F("willRename", &TLSPServerCapabilitiesFileOperations::willRename)
    .F("didDelete", &TLSPServerCapabilitiesFileOperations::didDelete)
    .F("willDelete", &TLSPServerCapabilitiesFileOperations::willDelete))
QV_LSP_CLASS_TABLE(TLSPWorkspaceServer, TSerializer,
    .F("workspaceFolders", &TLSPWorkspaceServer::workspaceFolders)
    .F("fileOperations", &TLSPWorkspaceServer::fileOperations))
QV_LSP_CLASS_TABLE(TLSPServerCapabilities, TSerializer,
    .F("positionEncoding", &TLSPServerCapabilities::positionEncoding)
    .F("textDocumentSync", &TLSPServerCapabilities::textDocumentSync)
    .F("notebookDocumentSync", &TLSPServerCapabilities::notebookDocumentSync)
    .F("completionProvider", &TLSPServerCapabilities::completionProvider)
    .F("hoverProvider", &TLSPServerCapabilities::hoverProvider)
    .F("signatureHelpProvider", &TLSPServerCapabilities::signatureHelpProvider)
    .F("declarationProvider", &TLSPServerCapabilities::declarationProvider)
    .F("definitionProvider", &TLSPServerCapabilities::definitionProvider)
    .F("typeDefinitionProvider", &TLSPServerCapabilities::typeDefinitionProvider)
    .F("implementationProvider", &TLSPServerCapabilities::implementationProvider)
    .F("referencesProvider", &TLSPServerCapabilities::referencesProvider)
    .F("documentHighlightProvider", &TLSPServerCapabilities::documentHighlightProvider)
    .F("documentSymbolProvider", &TLSPServerCapabilities::documentSymbolProvider)
    .F("codeActionProvider", &TLSPServerCapabilities::codeActionProvider)
    .F("codeLensProvider", &TLSPServerCapabilities::codeLensProvider)
    .F("documentLinkProvider", &TLSPServerCapabilities::documentLinkProvider)
    .F("colorProvider", &TLSPServerCapabilities::colorProvider)
    .F("documentFormattingProvider", &TLSPServerCapabilities::documentFormattingProvider)
    .F("documentRangeFormattingProvider", &TLSPServerCapabilities::documentRangeFormattingProvider)
    .F("documentOnTypeFormattingProvider", &TLSPServerCapabilities::documentOnTypeFormattingProvider)
    .F("renameProvider", &TLSPServerCapabilities::renameProvider)
    .F("foldingRangeProvider", &TLSPServerCapabilities::foldingRangeProvider)
    .F("executeCommandProvider", &TLSPServerCapabilities::executeCommandProvider)
    .F("selectionRangeProvider", &TLSPServerCapabilities::selectionRangeProvider)
    .F("workspaceSymbolProvider", &TLSPServerCapabilities::workspaceSymbolProvider)
    .F("linkedEditingRangeProvider", &TLSPServerCapabilities::linkedEditingRangeProvider)
    .F("callHierarchyProvider", &TLSPServerCapabilities::callHierarchyProvider)
    .F("semanticTokensProvider", &TLSPServerCapabilities::semanticTokensProvider)
    .F("monikerProvider", &TLSPServerCapabilities::monikerProvider)
    .F("typeHierarchyProvider", &TLSPServerCapabilities::typeHierarchyProvider)
    .F("inlineValueProvider", &TLSPServerCapabilities::inlineValueProvider)
    .F("inlayHintProvider", &TLSPServerCapabilities::inlayHintProvider)
    .F("diagnosticProvider", &TLSPServerCapabilities::diagnosticProvider)
    .F("workspace", &TLSPServerCapabilities::workspace)
    .Raw("experimental", &TLSPServerCapabilities::experimental))
QV_LSP_CLASS_TABLE(TLSPInitializeResult, TLSPBaseResult,
    .F("capabilities", &TLSPInitializeResult::capabilities)
    .F("serverInfo", &TLSPInitializeResult::serverInfo))
QV_LSP_RECORD_TABLE(TLSPUnregistration,
    .F("id", &TLSPUnregistration::id)
    .F("method", &TLSPUnregistration::method))
QV_LSP_RECORD_TABLE(TLSPRegistration,
    .F("id", &TLSPRegistration::id)
    .F("method", &TLSPRegistration::method)
    .Raw("registerOptions", &TLSPRegistration::registerOptions)
    .Ignored("RegistrationOptions"))
