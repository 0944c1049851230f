// Capability builders, the initialize parameters, the initialize reader, registrations and the support query.
#include "lsp/XLSPFunctions.h"

using QvLsp::TJsonReader;
using QvLsp::TJsonToken;

namespace {

// Gives P a fresh object and returns a reference into it. A second call on the same pointer frees
// the first object, so a reference kept from the earlier call dangles and everything set through
// it is lost. The builders below therefore start from the constructed defaults whenever they are
// called again.
template <class T>
T& HsMake(std::unique_ptr<T>& P) {
    P = std::make_unique<T>();  // replaces (and frees) an earlier object
    return *P;
}

// Unlike HsMake this keeps an object that is already there. The capability groups need that:
// AddCodeLensSupport followed by AddHoverSupport must end up in the same textDocument object, and
// HsMake would throw away the code lens part.
template <class T>
T& HsGroup(std::unique_ptr<T>& P) {
    if (!P) P = std::make_unique<T>();
    return *P;
}

// Both ends are included: HsRange(1, 3) gives {1, 2, 3}. From greater than To gives an empty list.
std::vector<int> HsRange(int From, int To) {
    std::vector<int> v;
    for (int i = From; i <= To; ++i) v.push_back(i);
    return v;
}

}  // namespace

// The four group accessors create their group on first use and return the same object afterwards,
// so the builders can be called in any order. Calling one just to look creates the group as a side
// effect; test the pointer member instead when nothing is to be added.
TLSPTextDocumentClientCapabilities& TLSPClientCapabilities::TextDocument() { return HsGroup(textDocument); }
TLSPWorkspace& TLSPClientCapabilities::Workspace() { return HsGroup(workspace); }
TLSPWindow& TLSPClientCapabilities::Window() { return HsGroup(window); }
TLSPGeneralClientCapabilities& TLSPClientCapabilities::General() { return HsGroup(general); }

// Defines a builder that sets one flag in a fresh member object of a group.
// AddCodeLensSupport(true) becomes HsMake(TextDocument().codeLens).dynamicRegistration = true. V
// decides the flag only: with false the member object is created all the same, so a feature that
// is not to be announced needs its builder left uncalled.
#define QV_LSP_FLAG_BUILDER(Builder, Group, Member, Field)                 \
    void TLSPClientCapabilities::Builder(bool V) { HsMake(Group().Member).Field = V; }

// The bool does not mean the same thing throughout this list. It is dynamicRegistration for the
// document features and for three of the workspace ones, linkSupport for the four goto features,
// and refreshSupport for the other workspace ones. codeLens, inlineValue and inlayHint exist in
// both groups, so the group column matters as much as the member name.
QV_LSP_FLAG_BUILDER(AddCallHierarchySupport, TextDocument, callHierarchy, dynamicRegistration)
QV_LSP_FLAG_BUILDER(AddCodeLensSupport, TextDocument, codeLens, dynamicRegistration)
QV_LSP_FLAG_BUILDER(AddColorProvider, TextDocument, colorProvider, dynamicRegistration)
QV_LSP_FLAG_BUILDER(AddDocumentHighlightsSupport, TextDocument, documentHighlight, dynamicRegistration)
QV_LSP_FLAG_BUILDER(AddFormattingSupport, TextDocument, formatting, dynamicRegistration)
QV_LSP_FLAG_BUILDER(AddRangeFormattingSupport, TextDocument, rangeFormatting, dynamicRegistration)
QV_LSP_FLAG_BUILDER(AddOnTypeFormattingSupport, TextDocument, onTypeFormatting, dynamicRegistration)
QV_LSP_FLAG_BUILDER(AddReferencesSupport, TextDocument, references, dynamicRegistration)
QV_LSP_FLAG_BUILDER(AddSelectionRangeSupport, TextDocument, selectionRange, dynamicRegistration)
QV_LSP_FLAG_BUILDER(AddLinkedEditingRangeSupport, TextDocument, linkedEditingRange, dynamicRegistration)
QV_LSP_FLAG_BUILDER(AddMonikerSupport, TextDocument, moniker, dynamicRegistration)
QV_LSP_FLAG_BUILDER(AddTypeHierarchySupport, TextDocument, typeHierarchy, dynamicRegistration)
QV_LSP_FLAG_BUILDER(AddInlineValueSupport, TextDocument, inlineValue, dynamicRegistration)
QV_LSP_FLAG_BUILDER(AddDeclarationSupport, TextDocument, declaration, linkSupport)
QV_LSP_FLAG_BUILDER(AddDefinitionSupport, TextDocument, definition, linkSupport)
QV_LSP_FLAG_BUILDER(AddTypeDefinitionSupport, TextDocument, typeDefinition, linkSupport)
QV_LSP_FLAG_BUILDER(AddImplementationSupport, TextDocument, implementation, linkSupport)
QV_LSP_FLAG_BUILDER(AddWorkspaceDidChangeConfiguration, Workspace, didChangeConfiguration, dynamicRegistration)
QV_LSP_FLAG_BUILDER(AddWorkspaceDidChangeWatchedFiles, Workspace, didChangeWatchedFiles, dynamicRegistration)
QV_LSP_FLAG_BUILDER(AddWorkspaceExecuteCommand, Workspace, executeCommand, dynamicRegistration)
QV_LSP_FLAG_BUILDER(AddWorkspaceCodeLens, Workspace, codeLens, refreshSupport)
QV_LSP_FLAG_BUILDER(AddWorkspaceSemanticTokens, Workspace, semanticTokens, refreshSupport)
QV_LSP_FLAG_BUILDER(AddWorkspaceInlineValue, Workspace, inlineValue, refreshSupport)
QV_LSP_FLAG_BUILDER(AddWorkspaceInlayHint, Workspace, inlayHint, refreshSupport)
QV_LSP_FLAG_BUILDER(AddWorkspaceDiagnostics, Workspace, diagnostics, refreshSupport)

void TLSPClientCapabilities::AddWindowShowMessage(bool additionalPropertiesSupport) {
    // The inner HsMake runs first and yields the showMessage object that owns messageActionItem,
    // so both levels are new after the call.
    HsMake(HsMake(Window().showMessage).messageActionItem).additionalPropertiesSupport = additionalPropertiesSupport;
}
// workDoneProgress is a plain flag of the window group, not an object of its own, so showMessage
// and showDocument stay as they are.
void TLSPClientCapabilities::AddWindowWorkDoneProgress(bool value) { Window().workDoneProgress = value; }
// There is no parameter for "unsupported": without this call the showDocument member is left as it
// was.
void TLSPClientCapabilities::AddWindowShowDocument() { HsMake(Window().showDocument).support = true; }
// Replaces the whole list, also with an empty one; calls do not add up.
void TLSPClientCapabilities::AddGeneralPositionEncodings(const std::vector<QString>& positionEncodings) {
    General().positionEncodings = positionEncodings;
}

// A second call starts over from a new object, so the four flags have to be given together and
// cannot be collected over several calls.
void TLSPClientCapabilities::AddSynchronizationSupport(bool didSave, bool willSave, bool willSaveWaitUntil,
                                                       bool dynamicRegistration) {
    auto& s = HsMake(TextDocument().synchronization);
    s.didSave = didSave;
    s.willSave = willSave;
    s.willSaveWaitUntil = willSaveWaitUntil;
    s.dynamicRegistration = dynamicRegistration;
}

// Optional parts follow one pattern: an empty list or a null tagSupport leaves the matching
// sub-object uncreated, which says "not supported" rather than "supported with no values". The
// exception is completionItemKindValues, where empty selects a default range. The tag values are
// copied, so the caller keeps ownership of tagSupport and may free it after the call.
void TLSPClientCapabilities::AddCompletionSupport(
    bool dynamicRegistration, bool snippetSupport, bool commitCharactersSupport, bool documentationFormatPlainText,
    bool documentationFormatMarkdown, bool deprecatedSupport, bool preselectSupport, bool insertReplaceSupport,
    bool contextSupport, const std::vector<int>& completionItemKindValues,
    const std::vector<QString>& resolveProperties, const std::vector<std::uint32_t>& insertTextModeSupportValues,
    const TLSPTagSupportValues* tagSupport) {
    auto& c = HsMake(TextDocument().completion);
    // completionItem belongs to the completion object made on the line before, so the order of
    // these two lines is fixed. Replacing c later would leave item dangling.
    auto& item = HsMake(c.completionItem);
    c.dynamicRegistration = dynamicRegistration;
    item.snippetSupport = snippetSupport;
    item.commitCharactersSupport = commitCharactersSupport;
    item.deprecatedSupport = deprecatedSupport;
    item.preselectSupport = preselectSupport;
    item.insertReplaceSupport = insertReplaceSupport;
    // In the protocol the order of the formats states the client's preference, so plaintext ranks
    // first when both are asked for. With neither flag the list keeps its constructed value.
    if (documentationFormatPlainText && documentationFormatMarkdown)
        item.documentationFormat = {QStringLiteral("plaintext"), QStringLiteral("markdown")};
    else if (documentationFormatPlainText)
        item.documentationFormat = {QStringLiteral("plaintext")};
    else if (documentationFormatMarkdown)
        item.documentationFormat = {QStringLiteral("markdown")};
    // Creating resolveSupport with an empty list would announce lazy resolving of no property at
    // all, hence the test before HsMake.
    if (!resolveProperties.empty()) HsMake(item.resolveSupport).properties = resolveProperties;
    if (!insertTextModeSupportValues.empty()) HsMake(item.insertTextModeSupport).valueSet = insertTextModeSupportValues;
    if (tagSupport) HsMake(item.tagSupport).valueSet = tagSupport->valueSet;
    // The kind list is written in any case: an empty argument becomes 1, 2, ... 25, the completion
    // item kinds the protocol defines, while a list such as {1, 3} is taken over unchanged and
    // unchecked.
    HsMake(c.completionItemKind).valueSet = completionItemKindValues.empty() ? HsRange(1, 25) : completionItemKindValues;
    c.contextSupport = contextSupport;
}

void TLSPClientCapabilities::AddHoverSupport(bool dynamicRegistration, bool contentFormatPlainText,
                                             bool contentFormatMarkdown) {
    auto& h = HsMake(TextDocument().hover);
    h.dynamicRegistration = dynamicRegistration;
    // The assignment sets the list to plaintext alone and the next line appends, so both flags
    // give plaintext before markdown, which is the order of preference. Swapping the two lines
    // would lose markdown.
    if (contentFormatPlainText) h.contentFormat = {TLSPMarkupKind::plaintext};
    if (contentFormatMarkdown) h.contentFormat.push_back(TLSPMarkupKind::markdown);
}

void TLSPClientCapabilities::AddSignatureHelpSupport(bool dynamicRegistration, bool contentFormatPlainText,
                                                     bool contentFormatMarkdown, bool contextSupport,
                                                     bool labelOffsetSupport) {
    auto& s = HsMake(TextDocument().signatureHelp);
    s.dynamicRegistration = dynamicRegistration;
    s.contextSupport = contextSupport;
    auto& info = HsMake(s.signatureInformation);
    if (contentFormatPlainText) info.documentationFormat = {TLSPMarkupKind::plaintext};
    if (contentFormatMarkdown) info.documentationFormat.push_back(TLSPMarkupKind::markdown);  // after plaintext
    // parameterInformation exists to carry this one flag, so false leaves the object out instead
    // of writing a false inside it.
    if (labelOffsetSupport) HsMake(info.parameterInformation).labelOffsetSupport = true;
}

void TLSPClientCapabilities::AddDocumentSymbolSupport(bool hierarchicalSymbolSupport, bool dynamicRegistration,
                                                      bool labelSupport, const std::vector<int>& values,
                                                      const TLSPTagSupport* tagSupport) {
    auto& d = HsMake(TextDocument().documentSymbol);
    d.dynamicRegistration = dynamicRegistration;
    d.labelSupport = labelSupport;
    d.hierarchicalDocumentSymbolSupport = hierarchicalSymbolSupport;
    // An empty argument stands for the full range 1 to 26, the symbol kinds of the protocol, not
    // for "no kinds". AddWorkspaceSymbol applies the same default.
    HsMake(d.symbolKind).valueSet = values.empty() ? HsRange(1, 26) : values;
    // A null tagSupport leaves the member out. Otherwise its values are copied and the caller
    // keeps its object.
    if (tagSupport) HsMake(d.tagSupport).valueSet = tagSupport->valueSet;
}

void TLSPClientCapabilities::AddCodeActionSupport(bool dynamicRegistration, bool isPreferredSupport,
                                                  bool disabledSupport, bool dataSupport, bool honorsChangeAnnotations,
                                                  const std::vector<QString>& codeActions,
                                                  const std::vector<QString>& resolveProperties) {
    auto& c = HsMake(TextDocument().codeAction);
    c.dynamicRegistration = dynamicRegistration;
    c.isPreferredSupport = isPreferredSupport;
    c.disabledSupport = disabledSupport;
    c.dataSupport = dataSupport;
    c.honorsChangeAnnotations = honorsChangeAnnotations;
    // The value set sits two levels down, and both levels are created only when there are kinds to
    // list. The presence of codeActionLiteralSupport is itself the announcement that the client
    // understands code action objects and not just commands, so an empty one would claim too much.
    if (!codeActions.empty()) HsMake(HsMake(c.codeActionLiteralSupport).codeActionKind).valueSet = codeActions;
    if (!resolveProperties.empty()) HsMake(c.resolveSupport).properties = resolveProperties;
}

void TLSPClientCapabilities::AddDocumentLinkSupport(bool dynamicRegistration, bool toolTipSupport) {
    auto& l = HsMake(TextDocument().documentLink);
    l.dynamicRegistration = dynamicRegistration;
    l.tooltipSupport = toolTipSupport;
}

void TLSPClientCapabilities::AddPublishDiagnosticsSupport(bool relatedInformation, bool codeDescriptionSupport,
                                                          bool versionSupport, bool dataSupport,
                                                          const TLSPTagSupportValues* tagSupport) {
    auto& p = HsMake(TextDocument().publishDiagnostics);
    p.relatedInformation = relatedInformation;
    p.codeDescriptionSupport = codeDescriptionSupport;
    p.versionSupport = versionSupport;
    p.dataSupport = dataSupport;
    // Same rule as for completion: null means that no tag support is announced, and the values are
    // copied.
    if (tagSupport) HsMake(p.tagSupport).valueSet = tagSupport->valueSet;
}

void TLSPClientCapabilities::AddRenameSupport(bool dynamicRegistration, bool prepareSupport,
                                              bool honorsChangeAnnotations, int prepareSupportDefaultBehaviorId) {
    auto& r = HsMake(TextDocument().rename);
    r.dynamicRegistration = dynamicRegistration;
    r.prepareSupport = prepareSupport;
    r.honorsChangeAnnotations = honorsChangeAnnotations;
    // Zero and negative numbers mean "no default behaviour" and leave the object out. The test
    // also guards the cast, which would turn -1 into 4294967295.
    if (prepareSupportDefaultBehaviorId > 0)
        HsMake(r.prepareSupportDefaultBehavior).Identifier = std::uint32_t(prepareSupportDefaultBehaviorId);
}

void TLSPClientCapabilities::AddFoldingRangeSupport(bool dynamicRegistration, int rangeLimit, bool lineFoldingOnly) {
    auto& f = HsMake(TextDocument().foldingRange);
    f.dynamicRegistration = dynamicRegistration;
    // The limit is stored as given, without a range check.
    f.rangeLimit = rangeLimit;
    f.lineFoldingOnly = lineFoldingOnly;
}

// Describes semantic token support in a fresh object. An empty tokenTypes, tokenModifiers or
// formats list leaves the constructed value of that member in place, so passing an empty list does
// not clear it.
void TLSPClientCapabilities::AddSemanticTokensSupport(bool dynamicRegistration, bool overlappingTokenSupport,
                                                      bool multilineTokenSupport, bool range,
                                                      TLSPSemanticTokenType semanticToken,
                                                      const std::vector<QString>& tokenTypes,
                                                      const std::vector<QString>& tokenModifiers,
                                                      const std::vector<QString>& formats) {
    auto& s = HsMake(TextDocument().semanticTokens);
    s.dynamicRegistration = dynamicRegistration;
    s.overlappingTokenSupport = overlappingTokenSupport;
    s.multilineTokenSupport = multilineTokenSupport;
    // requests is held by value, so it needs no HsMake.
    s.requests.range = range;
    // Only the type is recorded here. The JSON text of "full" is derived from it by
    // InitializeParamsToJson right before writing, so a text put into that member by hand does not
    // last.
    s.requests.semanticTokensType = semanticToken;
    if (!tokenTypes.empty()) s.tokenTypes = tokenTypes;
    if (!tokenModifiers.empty()) s.tokenModifiers = tokenModifiers;
    if (!formats.empty()) s.formats = formats;
}

void TLSPClientCapabilities::AddInlayHintSupport(bool dynamicRegistration, bool resolveSupport,
                                                 const std::vector<QString>& properties) {
    auto& h = HsMake(TextDocument().inlayHint);
    h.dynamicRegistration = dynamicRegistration;
    // The flag alone decides here: true with an empty property list still creates resolveSupport,
    // unlike in AddCompletionSupport and AddCodeActionSupport, where the list decides.
    if (resolveSupport) HsMake(h.resolveSupport).properties = properties;
}

void TLSPClientCapabilities::AddDiagnosticSupport(bool dynamicRegistration, bool relatedDocumentSupport) {
    auto& d = HsMake(TextDocument().diagnostic);
    d.dynamicRegistration = dynamicRegistration;
    d.relatedDocumentSupport = relatedDocumentSupport;
}

void TLSPClientCapabilities::AddNotebookDocumentSupport(bool dynamicRegistration, bool executionSummarySupport) {
    // notebookDocument is a group of its own without an accessor, so HsGroup is called directly.
    // The group is kept and only its synchronization object is replaced.
    auto& s = HsMake(HsGroup(notebookDocument).synchronization);
    s.dynamicRegistration = dynamicRegistration;
    s.executionSummarySupport = executionSummarySupport;
}

void TLSPClientCapabilities::AddWorkspaceCapabilities(bool applyEdit, bool workspaceFolders, bool configuration) {
    // These flags lie directly in the shared workspace group. It must be fetched and not remade,
    // since a new object would drop what AddWorkspaceEdit, AddWorkspaceSymbol and the other
    // workspace builders have stored there.
    auto& w = Workspace();
    w.applyEdit = applyEdit;
    w.workspaceFolders = workspaceFolders;
    w.configuration = configuration;
}

void TLSPClientCapabilities::AddWorkspaceEdit(bool documentChanges, bool normalizeLineEndings,
                                              const QString& failureHandling, bool changeAnnotationSupport,
                                              bool changeAnnotationGroupsOnLabel,
                                              const std::vector<QString>& resourceOperations) {
    auto& e = HsMake(Workspace().workspaceEdit);
    e.documentChanges = documentChanges;
    e.failureHandling = failureHandling;
    e.normalizesLineEndings = normalizeLineEndings;
    // An empty list keeps the constructed value of resourceOperations.
    if (!resourceOperations.empty()) e.resourceOperations = resourceOperations;
    // groupsOnLabel has a place only inside changeAnnotationSupport, so
    // changeAnnotationGroupsOnLabel is ignored when changeAnnotationSupport is false.
    if (changeAnnotationSupport) HsMake(e.changeAnnotationSupport).groupsOnLabel = changeAnnotationGroupsOnLabel;
}

void TLSPClientCapabilities::AddWorkspaceFileOperations(bool dynamicRegistration, bool didCreate, bool willCreate,
                                                        bool didRename, bool willRename, bool didDelete,
                                                        bool willDelete) {
    auto& f = HsMake(Workspace().fileOperations);
    f.dynamicRegistration = dynamicRegistration;
    f.didCreate = didCreate;
    f.willCreate = willCreate;
    f.didRename = didRename;
    f.willRename = willRename;
    f.didDelete = didDelete;
    f.willDelete = willDelete;
}

void TLSPClientCapabilities::AddWorkspaceSymbol(bool dynamicRegistration, const std::vector<int>& symbolKindValues,
                                                const std::vector<int>& tagSupportValues) {
    auto& s = HsMake(Workspace().symbol);
    s.dynamicRegistration = dynamicRegistration;
    HsMake(s.symbolKind).valueSet = symbolKindValues.empty() ? HsRange(1, 26) : symbolKindValues;
    // Here the tag values come as a plain list, so an empty list plays the part that a null
    // pointer plays in AddDocumentSymbolSupport: no tagSupport member.
    if (!tagSupportValues.empty()) HsMake(s.tagSupport).valueSet = tagSupportValues;
}

void TLSPClientCapabilities::AddGeneralMarkdown(const QString& parser, const QString& version,
                                                const std::vector<QString>& allowedTags) {
    auto& m = HsMake(General().markdown);
    m.parser = parser;
    m.version = version;
    // Assigned without a test for empty, unlike the optional lists of the text document builders.
    m.allowedTags = allowedTags;
}

void TLSPClientCapabilities::AddGeneralRegularExpressions(const QString& engine, const QString& version) {
    auto& r = HsMake(General().regularExpressions);
    r.engine = engine;
    r.version = version;
}

void TLSPClientCapabilities::AddGeneralStaleRequestSupport(bool cancel,
                                                           const std::vector<QString>& retryOnContentModified) {
    auto& s = HsMake(General().staleRequestSupport);
    s.cancel = cancel;
    s.retryOnContentModified = retryOnContentModified;
}

// Sets the older rootPath and the newer rootUri from one path, so that servers reading either see
// the same folder. An empty path makes both empty, because PathToFileUri returns "" for "".
void TLSPInitializeParams::AddRoot(const QString& sz) {
    rootPath = sz;
    rootUri = PathToFileUri(sz);
}

// Replaces the folder list with one entry per non-empty path, in the given order. Duplicates are
// kept.
void TLSPInitializeParams::AddWorkspaceFolders(const std::vector<QString>& Paths) {
    workspaceFolders.clear();
    for (const QString& p : Paths) {
        // An empty path would yield a folder with an empty URI.
        if (p.isEmpty()) continue;
        TLSPWorkspaceFolder f;
        f.uri = PathToFileUri(p);
        // The name is what follows the last '/': "/home/u/proj" gives "proj". Without any '/'
        // lastIndexOf returns -1, the start becomes 0 and the whole path is the name.
        f.name = p.mid(p.lastIndexOf(u'/') + 1);  // empty after a trailing separator
        workspaceFolders.push_back(f);
    }
}

void TLSPInitializeParams::AddWorkspaceFolders(const QStringList& Paths) {
    // The explicit vector selects the other overload; passing Paths itself would call this
    // function again without end.
    AddWorkspaceFolders(std::vector<QString>(Paths.begin(), Paths.end()));
}

// ---- server capabilities ----

namespace {

// The kind of a JSON value judged by its first token, with End for an empty or null slice. That
// makes it usable directly on the result of a member lookup that found nothing. It does not vouch
// for the rest of the text: a value can start as an object and still fail to parse.
TJsonToken HsShape(QStringView Json) {
    if (Json.isEmpty()) return TJsonToken::End;
    TJsonReader r(Json);
    return r.Peek();
}

// An exact comparison with the bare literal. The string "true" in its quotes, a text with blanks
// around it and an empty slice all count as not true.
bool HsIsTrue(QStringView Json) { return Json == u"true"; }

// Reads the members of one JSON object into Obj, following the field table the object itself
// supplies. On an exception Obj may be filled in part, so callers pass an object they can throw
// away.
void HsFill(TSerializer& Obj, QStringView Json) {
    TJsonReader r(Json);
    QvLsp::ReadFields(Obj.TypeInfo(), &Obj, r);
    // Text left over after the object is an error, not something to ignore.
    r.ExpectEnd();
}

// An object member filled member by member; one that does not fit its class reads as absent.
template <class T>
void HsObject(std::unique_ptr<T>& Dst, QStringView V) {
    // Covers false, null, a missing member and scalars alike: Dst is left untouched.
    if (HsShape(V) != TJsonToken::StartObject) return;
    auto o = std::make_unique<T>();
    try {
        HsFill(*o, V);
    } catch (const EJsonException&) {
        return;
    }
    // Handed over only after the complete object was read, so Dst does not see a half-filled one.
    Dst = std::move(o);
}

// For providers a server may announce as a bare true or as an options object. true gives an object
// with constructed defaults, so a non-null pointer means "supported" in both forms; false and null
// leave Dst as it is.
template <class T>
void HsObjectOrTrue(std::unique_ptr<T>& Dst, QStringView V) {
    if (HsIsTrue(V))
        Dst = std::make_unique<T>();
    else
        HsObject(Dst, V);
}

// A provider whose options are only workDoneProgress: the flag read by path.
template <class T>
void HsWorkDone(std::unique_ptr<T>& Dst, QStringView V) {
    // Same pointer rule as in HsObjectOrTrue, but the object form is not read field by field.
    // Further members of the options, whatever their type, therefore cannot make the provider read
    // as absent.
    if (HsIsTrue(V)) {
        Dst = std::make_unique<T>();
    } else if (HsShape(V) == TJsonToken::StartObject) {
        Dst = std::make_unique<T>();
        // A missing member gives an empty slice and so false; a value other than the literal true
        // does too.
        Dst->workDoneProgress = HsIsTrue(QvLsp::FindMemberSlice(V, u"workDoneProgress"));
    }
}

// Reads both protocol forms of textDocumentSync: a bare number for the sync kind, or an options
// object. Dst is assigned only at a successful end, so each early return leaves the server without
// sync options, and IsRequestSupported then answers false for the document notifications.
void HsSync(std::unique_ptr<TLSPTextDocumentServerSyncOptions>& Dst, QStringView V) {
    const TJsonToken t = HsShape(V);
    if (t == TJsonToken::Integer) {
        TJsonReader r(V);
        const auto n = r.ReadNumber();
        // A number beyond int would change its value in the cast below, so the whole member is
        // ignored.
        if (n.Int < INT_MIN || n.Int > INT_MAX) return;
        auto s = std::make_unique<TLSPTextDocumentServerSyncOptions>();
        s->change = int(n.Int);
        // The number form has no separate open/close flag, so it follows from the kind: 2 gives
        // change 2 with openClose true, 0 gives change 0 with openClose false.
        s->openClose = n.Int > 0;
        Dst = std::move(s);
        return;
    }
    if (t != TJsonToken::StartObject) return;
    auto s = std::make_unique<TLSPTextDocumentServerSyncOptions>();
    const QStringView change = QvLsp::FindMemberSlice(V, u"change");
    // A missing or null change is allowed and keeps the constructed kind; only a value that is
    // present and unreadable rejects the object.
    if (!change.isNull() && change != u"null") {
        try {
            TJsonReader r(change);
            s->change = QvLsp::ReadIntegral<int>(r, "an integer");
            // Makes sure that the number is the whole value.
            r.ExpectEnd();
        } catch (const EJsonException&) {
            return;  // a sync kind that is no number: no sync options rather than a guessed kind
        }
    }
    // The three flags count as set only for a literal true. Absent or wrongly typed flags read as
    // false and do not reject the object.
    s->openClose = HsIsTrue(QvLsp::FindMemberSlice(V, u"openClose"));
    s->willSave = HsIsTrue(QvLsp::FindMemberSlice(V, u"willSave"));
    s->willSaveWaitUntil = HsIsTrue(QvLsp::FindMemberSlice(V, u"willSaveWaitUntil"));
    const QStringView save = QvLsp::FindMemberSlice(V, u"save");
    // save is either a plain flag or an options object; any other type leaves the constructed
    // value.
    if (save == u"true" || save == u"false") {
        s->save.value = HsIsTrue(save);
    } else if (HsShape(save) == TJsonToken::StartObject) {
        const QStringView inc = QvLsp::FindMemberSlice(save, u"includeText");
        if (inc == u"true" || inc == u"false") {
            s->save.includeText = HsIsTrue(inc);
            // The value of includeText does not decide whether save notifications are wanted.
            // {"includeText":false} asks for them without the text, so value becomes true in that
            // case too.
            s->save.value = true;
        }
    }
    Dst = std::move(s);
}

// Walks the members of "capabilities" once and hands each value to the reader that fits the forms
// the protocol allows for it. A provider left null here is what IsRequestSupported later reports
// as unsupported. Names without a branch are passed over, so servers may send newer or private
// capabilities.
void HsReadCapabilities(TLSPServerCapabilities& C, QStringView Json) {
    TJsonReader r(Json);
    r.BeginObject();
    bool first = true;
    QStringView nameView;
    while (r.NextMember(first, nameView)) {
        // Copied before the reader moves on, so the comparisons below do not depend on how long
        // the view stays valid.
        const QString name = nameView.toString();
        // Takes the complete value out of the stream before it is interpreted. The outer reader
        // then stands at the next member whatever the value holds, which lets one unusable
        // provider be skipped while the rest are still read.
        const QStringView v = r.ReadRawSlice();
        if (name == u"positionEncoding") {
            // A value of another type is ignored and the constructed encoding stays.
            if (HsShape(v) == TJsonToken::String) C.positionEncoding = TJsonReader(v).ReadString();
        } else if (name == u"textDocumentSync") {
            HsSync(C.textDocumentSync, v);
        } else if (name == u"notebookDocumentSync") {
            // This member and the next three have no bare true form here: HsObject takes an object
            // and nothing else.
            HsObject(C.notebookDocumentSync, v);
        } else if (name == u"completionProvider") {
            HsObject(C.completionProvider, v);
        } else if (name == u"diagnosticProvider") {
            HsObject(C.diagnosticProvider, v);
        } else if (name == u"workspace") {
            HsObject(C.workspace, v);
        } else if (name == u"hoverProvider") {
            // The six providers from here on go through HsWorkDone, because workDoneProgress is
            // the one option read for them.
            HsWorkDone(C.hoverProvider, v);
        } else if (name == u"definitionProvider") {
            HsWorkDone(C.definitionProvider, v);
        } else if (name == u"referencesProvider") {
            HsWorkDone(C.referencesProvider, v);
        } else if (name == u"documentHighlightProvider") {
            HsWorkDone(C.documentHighlightProvider, v);
        } else if (name == u"documentFormattingProvider") {
            HsWorkDone(C.documentFormattingProvider, v);
        } else if (name == u"documentRangeFormattingProvider") {
            HsWorkDone(C.documentRangeFormattingProvider, v);
        } else if (name == u"signatureHelpProvider") {
            // From here on the options class has members of interest, or the object form must at
            // least be accepted beside true, so the value is read field by field. An options
            // object that does not fit leaves the provider unset.
            HsObjectOrTrue(C.signatureHelpProvider, v);
        } else if (name == u"declarationProvider") {
            HsObjectOrTrue(C.declarationProvider, v);
        } else if (name == u"typeDefinitionProvider") {
            HsObjectOrTrue(C.typeDefinitionProvider, v);
        } else if (name == u"implementationProvider") {
            HsObjectOrTrue(C.implementationProvider, v);
        } else if (name == u"documentSymbolProvider") {
            HsObjectOrTrue(C.documentSymbolProvider, v);
        } else if (name == u"codeActionProvider") {
            HsObjectOrTrue(C.codeActionProvider, v);
        } else if (name == u"codeLensProvider") {
            HsObjectOrTrue(C.codeLensProvider, v);
        } else if (name == u"documentLinkProvider") {
            HsObjectOrTrue(C.documentLinkProvider, v);
        } else if (name == u"colorProvider") {
            HsObjectOrTrue(C.colorProvider, v);
        } else if (name == u"documentOnTypeFormattingProvider") {
            HsObjectOrTrue(C.documentOnTypeFormattingProvider, v);
        } else if (name == u"renameProvider") {
            HsObjectOrTrue(C.renameProvider, v);
        } else if (name == u"foldingRangeProvider") {
            HsObjectOrTrue(C.foldingRangeProvider, v);
        } else if (name == u"executeCommandProvider") {
            HsObjectOrTrue(C.executeCommandProvider, v);
        } else if (name == u"selectionRangeProvider") {
            HsObjectOrTrue(C.selectionRangeProvider, v);
        } else if (name == u"workspaceSymbolProvider") {
            HsObjectOrTrue(C.workspaceSymbolProvider, v);
        } else if (name == u"linkedEditingRangeProvider") {
            HsObjectOrTrue(C.linkedEditingRangeProvider, v);
        } else if (name == u"callHierarchyProvider") {
            HsObjectOrTrue(C.callHierarchyProvider, v);
        } else if (name == u"monikerProvider") {
            HsObjectOrTrue(C.monikerProvider, v);
        } else if (name == u"typeHierarchyProvider") {
            HsObjectOrTrue(C.typeHierarchyProvider, v);
        } else if (name == u"inlineValueProvider") {
            HsObjectOrTrue(C.inlineValueProvider, v);
        } else if (name == u"inlayHintProvider") {
            HsObjectOrTrue(C.inlayHintProvider, v);
        } else if (name == u"semanticTokensProvider") {
            HsObjectOrTrue(C.semanticTokensProvider, v);
            // The "full" member arrives as raw text and has to be turned into semanticTokensType,
            // on which the full and delta checks rely. The pointer is tested because an object
            // that did not fit leaves it null, and the shape because a bare true carries no "full"
            // text.
            if (C.semanticTokensProvider && HsShape(v) == TJsonToken::StartObject) C.semanticTokensProvider->ProcessFull();
        } else if (name == u"experimental") {
            // Free-form by definition, so it is kept as JSON text instead of an object.
            C.experimental = QvLsp::Reformat(v, true, 0);
        }
    }
}

}  // namespace

// Derives semanticTokensType from the raw text in full. Empty text, false and malformed text give
// semtokenFullFalse; true, {} and {"delta":false} give semtokenFull; {"delta":true} gives
// semtokenDelta.
void TLSPSemanticTokensRegistrationOptions::ProcessFull() {
    // Set first so that every path without a match ends with "no full support", even when an
    // earlier call had stored something else.
    semanticTokensType = TLSPSemanticTokenType::semtokenFullFalse;
    if (full.isEmpty()) return;
    const TJsonToken t = HsShape(full);
    // Trimmed because the text may carry blanks around the literal, which an exact comparison
    // would reject.
    if (full.trimmed() == u"true") {
        semanticTokensType = TLSPSemanticTokenType::semtokenFull;
    } else if (t == TJsonToken::StartObject && QvLsp::IsValidJson(full)) {
        // Reached only for well-formed text: HsShape looked at the opening token alone, so the
        // condition above also checks the whole value before a member is looked up in it.
        semanticTokensType = HsIsTrue(QvLsp::FindMemberSlice(full, u"delta")) ? TLSPSemanticTokenType::semtokenDelta
                                                                             : TLSPSemanticTokenType::semtokenFull;
    }
}

// Sorts out the two forms of the raw notebook text: an object is moved to notebookFilter and a
// quoted string loses its quotes, so "\"abc\"" becomes abc. Text of any other form stays
// unchanged.
void TLSPNoteBookSelector::ProcessNotebook() {
    if (notebook.startsWith(u'{')) {
        try {
            notebookFilter = TSerializer::FromJSONText<TLSPNotebookDocumentFilter>(notebook);
        } catch (const EJsonException&) {
            // A filter that does not fit is reset, so that no values from an earlier call remain.
            notebookFilter = TLSPNotebookDocumentFilter();
        }
        // The text has served its purpose in either case. With notebook empty, a further call
        // matches neither branch and keeps the filter.
        notebook.clear();
    } else if (notebook.size() >= 2 && notebook.startsWith(u'"') && notebook.endsWith(u'"')) {
        // The size test above matters for a text of one single quote, which both starts and ends
        // with a quote and would give mid a negative length.
        notebook = notebook.mid(1, notebook.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
}

// The returned pointer is not null, but its capabilities can be: they stay unset when Json is no
// object, and are present, perhaps with nothing in them, when it is one. Malformed text inside the
// capabilities can still raise EJsonException.
std::unique_ptr<TLSPInitializeResult> JsonToInitializeResult(QStringView Json) {
    auto res = std::make_unique<TLSPInitializeResult>();
    if (HsShape(Json) != TJsonToken::StartObject) return res;
    const QStringView info = QvLsp::FindMemberSlice(Json, u"serverInfo");
    if (HsShape(info) == TJsonToken::StartObject) {
        try {
            res->serverInfo = TSerializer::FromJSONText<TLSPServerInfo>(info);
        } catch (const EJsonException&) {
            // The server's name and version are informational, so a misfit there must not cost the
            // capabilities read below.
            res->serverInfo = TLSPServerInfo();
        }
    }
    // Created before the lookup, so an object without "capabilities" yields a server that supports
    // nothing instead of a null pointer.
    res->capabilities = std::make_unique<TLSPServerCapabilities>();
    const QStringView caps = QvLsp::FindMemberSlice(Json, u"capabilities");
    if (HsShape(caps) == TJsonToken::StartObject) HsReadCapabilities(*res->capabilities, caps);
    return res;
}

// ---- registrations ----

std::unique_ptr<TLSPRegistrationOptions> TLSPRegistration::OptionsClass(const QString& Method) {
    // Picks the options class by message kind. A method without a case, textDocument/hover for
    // one, gives null, and MakeOptions then leaves the options unset.
    switch (MethodToKind(Method, -1)) {
    case lspDidChangeWatchedFiles: return std::make_unique<TLSPDidChangeWatchedFilesRegistrationOptions>();
    case lspWorkspaceExecuteCommand: return std::make_unique<TLSPExecuteCommandRegistrationOptions>();
    case lspDidChangeTextDocument: return std::make_unique<TLSPTextDocumentChangeRegistrationOptions>();
    case lspDidSaveTextDocument: return std::make_unique<TLSPTextDocumentSaveRegistrationOptions>();
    case lspCompletion: return std::make_unique<TLSPCompletionRegistrationOptions>();
    case lspSignatureHelp: return std::make_unique<TLSPSignatureHelpRegistrationOptions>();
    case lspGotoDeclaration: return std::make_unique<TLSPDeclarationRegistrationOptions>();
    case lspGotoDefinition: return std::make_unique<TLSPDefinitionRegistrationOptions>();
    case lspDocumentSymbol: return std::make_unique<TLSPDocumentSymbolRegistrationOptions>();
    case lspCodeAction: return std::make_unique<TLSPCodeActionRegistrationOptions>();
    case lspCodeLens: return std::make_unique<TLSPCodeLensRegistrationOptions>();
    case lspDocumentLink: return std::make_unique<TLSPDocumentLinkRegistrationOptions>();
    case lspDocumentOnTypeFormatting: return std::make_unique<TLSPDocumentOnTypeFormattingRegistrationOptions>();
    case lspRename: return std::make_unique<TLSPRenameRegistrationOptions>();
    // The four semantic token methods share one options class, as the two diagnostic methods below
    // do.
    case lspSemanticTokensFull:
    case lspSemanticTokensFullDelta:
    case lspSemanticTokensRange:
    case lspSemanticTokensRefresh: return std::make_unique<TLSPSemanticTokensRegistrationOptions>();
    case lspInlayHint: return std::make_unique<TLSPInlayHintRegistrationOptions>();
    case lspDocumentDiagnostic:
    case lspWorkspaceDiagnostic: return std::make_unique<TLSPDiagnosticRegistrationOptions>();
    default: return nullptr;
    }
}

// Builds a new typed object from the raw registerOptions text on each call. Null covers three
// cases: no text, a method without an options class, and text that does not fit the class. The raw
// text stays available in all of them.
std::unique_ptr<TLSPRegistrationOptions> TLSPRegistration::MakeOptions() const {
    if (registerOptions.isEmpty()) return nullptr;
    auto o = OptionsClass(method);
    if (!o) return nullptr;
    try {
        // The base class pointer is enough, because HsFill takes the field table from the object
        // itself.
        HsFill(*o, registerOptions);
    } catch (const EJsonException&) {
        return nullptr;
    }
    return o;
}

// RegistrationOptions is a uniquely owned pointer and cannot be copied, so the copy parses its own
// object from the text. Changes made to the source's options object after parsing do not carry
// over. MakeOptions is called on O, so the result does not depend on the order in which this
// object's members are initialised.
TLSPRegistration::TLSPRegistration(const TLSPRegistration& O)
    : id(O.id), method(O.method), registerOptions(O.registerOptions), RegistrationOptions(O.MakeOptions()) {}

TLSPRegistration& TLSPRegistration::operator=(const TLSPRegistration& O) {
    // Assigning an object to itself would otherwise replace its options with freshly parsed ones
    // and drop changes made to them.
    if (this != &O) {
        id = O.id;
        method = O.method;
        registerOptions = O.registerOptions;
        // Frees the options held so far; they have to match the method and text just taken over.
        RegistrationOptions = O.MakeOptions();
    }
    return *this;
}

// Reads the entries one by one, so a bad one is skipped and the others are kept in order. A value
// that is no object, or a "registrations" member that is missing or no array, gives an empty list.
std::vector<TLSPRegistration> JsonToRegistrations(QStringView Json) {
    std::vector<TLSPRegistration> out;
    if (HsShape(Json) != TJsonToken::StartObject) return out;
    const QStringView list = QvLsp::FindMemberSlice(Json, u"registrations");
    if (HsShape(list) != TJsonToken::StartArray) return out;
    TJsonReader r(list);
    r.BeginArray();
    bool first = true;
    while (r.NextElement(first)) {
        // Consumes the entry before it is parsed, so that a failure below leaves the reader at the
        // next element and continue is enough to go on.
        const QStringView e = r.ReadRawSlice();
        TLSPRegistration reg;
        try {
            reg = TSerializer::FromJSONText<TLSPRegistration>(e);
        } catch (const EJsonException&) {
            continue;  // an entry that is no registration is dropped like one without id
        }
        // Without an id the registration could not be withdrawn later, and without a method there
        // is nothing it applies to.
        if (reg.id.isEmpty() || reg.method.isEmpty()) continue;
        // Done after the text and the method are in place, since both are needed. Null options do
        // not drop the entry: many methods have none.
        reg.RegistrationOptions = reg.MakeOptions();
        out.push_back(std::move(reg));
    }
    return out;
}

std::vector<TLSPUnregistration> JsonToUnregistrations(QStringView Json) {
    if (HsShape(Json) != TJsonToken::StartObject) return {};
    // The protocol itself spells this member "unregisterations"; the regular spelling would find
    // nothing.
    const QStringView list = QvLsp::FindMemberSlice(Json, u"unregisterations");
    if (HsShape(list) != TJsonToken::StartArray) return {};
    try {
        // The list is read as a whole, so here one entry that does not fit empties the result, in
        // contrast to JsonToRegistrations.
        return TSerializer::FromJSONText<std::vector<TLSPUnregistration>>(list);
    } catch (const EJsonException&) {
        return {};
    }
}

// ---- support ----

bool IsRequestSupported(const TLSPServerCapabilities* Caps, TLSPKind Kind) {
    // Lets callers ask before a server has answered, when there are no capabilities yet. The
    // answer rests on Caps alone: features a server registers later are not looked at here.
    if (!Caps) return false;
    const TLSPServerCapabilities& c = *Caps;
    const TLSPTextDocumentServerSyncOptions* sync = c.textDocumentSync.get();
    // Like sync, a borrowed pointer that is null when any level above it is missing, which is why
    // the cases below test it first.
    const TLSPServerCapabilitiesFileOperations* files = c.workspace ? c.workspace->fileOperations.get() : nullptr;
    switch (Kind) {
    case lspDidChangeWorkspaceFolders: {
        if (!c.workspace) return false;
        // changeNotifications may be a boolean or a string: true gives true, false gives false, a
        // non-empty string gives true, and an empty string or an unassigned value gives false.
        const TLSPVariant& n = c.workspace->workspaceFolders.changeNotifications;
        if (n.Type() == TLSPVariant::TType::Boolean) return n.AsBoolean();
        return n.IsString() && !n.AsString().isEmpty();  // a registration id
    }
    case lspWorkspaceSymbol: return bool(c.workspaceSymbolProvider);
    case lspWorkspaceExecuteCommand: return bool(c.executeCommandProvider);
    case lspWorkspaceWillCreateFiles: return files && files->willCreate;
    case lspWorkspaceWillRenameFiles: return files && files->willRename;
    case lspWorkspaceWillDeleteFiles: return files && files->willDelete;
    case lspDidOpenTextDocument:
    // Opening and closing share one flag in the protocol. For a server that sent a bare sync
    // number, HsSync has derived it from the kind.
    case lspDidCloseTextDocument: return sync && sync->openClose;
    // Kind 0 means that the server wants no change notifications, so the presence of sync options
    // is not enough.
    case lspDidChangeTextDocument: return sync && sync->change > 0;
    case lspWillSaveTextDocument: return sync && sync->willSave;
    case lspWillSaveWaitUntilTextDocument: return sync && sync->willSaveWaitUntil;
    case lspDidSaveTextDocument: return sync && sync->save.value;
    case lspCompletion: return bool(c.completionProvider);
    // Resolve requests need both the provider and its resolveProvider flag; the same pattern
    // returns for code actions, code lenses, document links and inlay hints, and with
    // prepareProvider for renaming.
    case lspCompletionItemResolve: return c.completionProvider && c.completionProvider->resolveProvider;
    case lspHover: return bool(c.hoverProvider);
    case lspSignatureHelp: return bool(c.signatureHelpProvider);
    case lspGotoDeclaration: return bool(c.declarationProvider);
    case lspGotoDefinition: return bool(c.definitionProvider);
    case lspGotoTypeDefinition: return bool(c.typeDefinitionProvider);
    case lspGotoImplementation: return bool(c.implementationProvider);
    case lspDocumentHighlight: return bool(c.documentHighlightProvider);
    case lspDocumentSymbol: return bool(c.documentSymbolProvider);
    case lspReferences: return bool(c.referencesProvider);
    case lspCodeAction: return bool(c.codeActionProvider);
    case lspCodeActionResolve: return c.codeActionProvider && c.codeActionProvider->resolveProvider;
    case lspCodeLens: return bool(c.codeLensProvider);
    case lspCodeLensResolve: return c.codeLensProvider && c.codeLensProvider->resolveProvider;
    case lspDocumentLink: return bool(c.documentLinkProvider);
    case lspDocumentLinkResolve: return c.documentLinkProvider && c.documentLinkProvider->resolveProvider;
    case lspDocumentColor: return bool(c.colorProvider);
    case lspDocumentFormatting: return bool(c.documentFormattingProvider);
    case lspDocumentRangeFormatting: return bool(c.documentRangeFormattingProvider);
    case lspDocumentOnTypeFormatting: return bool(c.documentOnTypeFormattingProvider);
    case lspRename: return bool(c.renameProvider);
    case lspPrepareRename: return c.renameProvider && c.renameProvider->prepareProvider;
    case lspFoldingRange: return bool(c.foldingRangeProvider);
    case lspSelectionRange: return bool(c.selectionRangeProvider);
    case lspPrepareCallHierarchy:
    case lspCallHierarchyIncommingCalls:
    // One provider covers the prepare step and both follow-up requests, as it does for the type
    // hierarchy below.
    case lspCallHierarchyOutgoingCalls: return bool(c.callHierarchyProvider);
    case lspPrepareTypeHierarchy:
    case lspTypeHierarchySupertypes:
    case lspTypeHierarchySubtypes: return bool(c.typeHierarchyProvider);
    case lspSemanticTokensFull:
        // A server that offers deltas also serves the full request, so semtokenFull and
        // semtokenDelta both pass here, while the delta request below accepts semtokenDelta alone.
        return c.semanticTokensProvider &&
               c.semanticTokensProvider->semanticTokensType != TLSPSemanticTokenType::semtokenFullFalse;
    case lspSemanticTokensFullDelta:
        return c.semanticTokensProvider &&
               c.semanticTokensProvider->semanticTokensType == TLSPSemanticTokenType::semtokenDelta;
    case lspSemanticTokensRange:
    case lspSemanticTokensRefresh: return bool(c.semanticTokensProvider);
    case lspLinkedEditingRange: return bool(c.linkedEditingRangeProvider);
    case lspMoniker: return bool(c.monikerProvider);
    case lspInlayHint:
    case lspInlayHintRefresh: return bool(c.inlayHintProvider);
    case lspInlayHintResolve: return c.inlayHintProvider && c.inlayHintProvider->resolveProvider;
    case lspInlineValue: return bool(c.inlineValueProvider);
    case lspDocumentDiagnostic: return bool(c.diagnosticProvider);
    // Document diagnostics need just the provider; the workspace-wide request has its own flag in
    // the options.
    case lspWorkspaceDiagnostic: return c.diagnosticProvider && c.diagnosticProvider->workspaceDiagnostics;
    case lspDidOpenNotebookDocument:
    case lspDidChangeNotebookDocument:
    case lspDidSaveNotebookDocument:
    case lspDidCloseNotebookDocument: {
        if (!c.notebookDocumentSync) return false;
        const auto& sel = c.notebookDocumentSync->notebookSelector;
        // An empty selector list counts as support. It is tested first because front() must not be
        // called on an empty vector.
        return sel.empty() || !sel.front().notebook.isEmpty();
    }
    default: return false;  // colour presentation and the did-files notifications included
    }
}
