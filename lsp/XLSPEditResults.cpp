// Results of the editing requests: tables and the label accessors of inlay hints.
#include "lsp/XLSPEditResults.h"

#include "lsp/XLSPTables.h"

QV_LSP_RECORD_TABLE(TLSPCompletionItemLabelDetails,
    .F("detail", &TLSPCompletionItemLabelDetails::detail)
    .F("description", &TLSPCompletionItemLabelDetails::description))
QV_LSP_RECORD_TABLE(TLSPCompletionItem,
    .Raw("documentation", &TLSPCompletionItem::documentation)
    .Ignored("resolved")
    .F("label", &TLSPCompletionItem::label)
    .F("labelDetails", &TLSPCompletionItem::labelDetails)
    .F("kind", &TLSPCompletionItem::kind)
    .F("tags", &TLSPCompletionItem::tags)
    .F("detail", &TLSPCompletionItem::detail)
    .F("deprecated", &TLSPCompletionItem::deprecated)
    .F("preselect", &TLSPCompletionItem::preselect)
    .F("sortText", &TLSPCompletionItem::sortText)
    .F("filterText", &TLSPCompletionItem::filterText)
    .F("insertText", &TLSPCompletionItem::insertText)
    .F("insertTextFormat", &TLSPCompletionItem::insertTextFormat)
    .F("insertTextMode", &TLSPCompletionItem::insertTextMode)
    .F("textEdit", &TLSPCompletionItem::textEdit)
    .F("textEditText", &TLSPCompletionItem::textEditText)
    .F("additionalTextEdits", &TLSPCompletionItem::additionalTextEdits)
    .F("commitCharacters", &TLSPCompletionItem::commitCharacters)
    .F("command", &TLSPCompletionItem::command)
    .Raw("data", &TLSPCompletionItem::data))
QV_LSP_RECORD_TABLE(TLSPCompletionItemDefaults,
    .F("commitCharacters", &TLSPCompletionItemDefaults::commitCharacters)
    .F("editRange", &TLSPCompletionItemDefaults::editRange)
    .F("insertTextFormat", &TLSPCompletionItemDefaults::insertTextFormat)
    .F("insertTextMode", &TLSPCompletionItemDefaults::insertTextMode)
    .Raw("data", &TLSPCompletionItemDefaults::data))
QV_LSP_CLASS_TABLE(TLSPCompletionList, TLSPBaseResult,
    .F("isIncomplete", &TLSPCompletionList::isIncomplete)
    .F("itemDefaults", &TLSPCompletionList::itemDefaults)
    .F("items", &TLSPCompletionList::items))
QV_LSP_CLASS_TABLE(TLSPCompetionItemResolveResult, TLSPBaseResult,
    .F("completionItem", &TLSPCompetionItemResolveResult::completionItem))
QV_LSP_CLASS_TABLE(TLSPHoverResult, TLSPBaseResult,
    .F("contents", &TLSPHoverResult::contents)
    .F("contentsMarked", &TLSPHoverResult::contentsMarked)
    .F("contentsMarkedArray", &TLSPHoverResult::contentsMarkedArray)
    .F("range", &TLSPHoverResult::range))
QV_LSP_RECORD_TABLE(TLSPParameterInformation,
    .Raw("documentation", &TLSPParameterInformation::documentation)
    .F("label", &TLSPParameterInformation::label))
QV_LSP_RECORD_TABLE(TLSPSignatureInformation,
    .Raw("documentation", &TLSPSignatureInformation::documentation)
    .F("label", &TLSPSignatureInformation::label)
    .F("parameters", &TLSPSignatureInformation::parameters)
    .F("activeParameter", &TLSPSignatureInformation::activeParameter))
QV_LSP_CLASS_TABLE(TLSPSignatureHelpResult, TLSPBaseResult,
    .F("signatures", &TLSPSignatureHelpResult::signatures)
    .F("activeSignature", &TLSPSignatureHelpResult::activeSignature)
    .F("activeParameter", &TLSPSignatureHelpResult::activeParameter))
QV_LSP_RECORD_TABLE(TLSPDisabled,
    .F("reason", &TLSPDisabled::reason))
QV_LSP_RECORD_TABLE(TLSPCodeAction,
    .F("title", &TLSPCodeAction::title)
    .F("kind", &TLSPCodeAction::kind)
    .F("diagnostics", &TLSPCodeAction::diagnostics)
    .F("isPreferred", &TLSPCodeAction::isPreferred)
    .F("disabled", &TLSPCodeAction::disabled)
    .F("edit", &TLSPCodeAction::edit)
    .F("command", &TLSPCodeAction::command)
    .Raw("data", &TLSPCodeAction::data))
QV_LSP_CLASS_TABLE(TLSPCodeActionResult, TLSPBaseResult,
    .F("command", &TLSPCodeActionResult::command)
    .F("codeActions", &TLSPCodeActionResult::codeActions))
QV_LSP_CLASS_TABLE(TLSPCodeActionResolveResult, TLSPBaseResult,
    .F("codeAction", &TLSPCodeActionResolveResult::codeAction))
QV_LSP_RECORD_TABLE(TLSPCodeLens,
    .F("range", &TLSPCodeLens::range)
    .F("command", &TLSPCodeLens::command)
    .Raw("data", &TLSPCodeLens::data))
QV_LSP_CLASS_TABLE(TLSPCodeLensResult, TLSPBaseResult,
    .F("codeLensArray", &TLSPCodeLensResult::codeLensArray))
QV_LSP_CLASS_TABLE(TLSPCodeLensResolveResult, TLSPBaseResult,
    .F("codeLens", &TLSPCodeLensResolveResult::codeLens))
QV_LSP_RECORD_TABLE(TLSPDocumentLink,
    .F("range", &TLSPDocumentLink::range)
    .F("target", &TLSPDocumentLink::target)
    .F("tooltip", &TLSPDocumentLink::tooltip)
    .Raw("data", &TLSPDocumentLink::data))
QV_LSP_CLASS_TABLE(TLSPDocumentLinkResult, TLSPBaseResult,
    .F("documentLinks", &TLSPDocumentLinkResult::documentLinks))
QV_LSP_CLASS_TABLE(TLSPDocumentLinkResolveResult, TLSPBaseResult,
    .F("documentLink", &TLSPDocumentLinkResolveResult::documentLink))
QV_LSP_RECORD_TABLE(TLSPColor,
    .F("red", &TLSPColor::red)
    .F("green", &TLSPColor::green)
    .F("blue", &TLSPColor::blue)
    .F("alpha", &TLSPColor::alpha))
QV_LSP_RECORD_TABLE(TLSPColorInformation,
    .F("range", &TLSPColorInformation::range)
    .F("color", &TLSPColorInformation::color))
QV_LSP_RECORD_TABLE(TLSPColorPresentation,
    .F("label", &TLSPColorPresentation::label)
    .F("textEdit", &TLSPColorPresentation::textEdit)
    .F("additionalTextEdits", &TLSPColorPresentation::additionalTextEdits))
QV_LSP_CLASS_TABLE(TLSPColorInformationResult, TLSPBaseResult,
    .F("colors", &TLSPColorInformationResult::colors))
QV_LSP_CLASS_TABLE(TLSPColorPresentationResult, TLSPBaseResult,
    .F("colorPresentations", &TLSPColorPresentationResult::colorPresentations))
QV_LSP_CLASS_TABLE(TLSPTextEditResult, TLSPBaseResult,
    .F("edits", &TLSPTextEditResult::edits))
QV_LSP_CLASS_TABLE(TLSPPrepareRenameResult, TLSPBaseResult,
    .F("range", &TLSPPrepareRenameResult::range)
    .F("placeholder", &TLSPPrepareRenameResult::placeholder)
    .F("defaultBehavior", &TLSPPrepareRenameResult::defaultBehavior))
QV_LSP_RECORD_TABLE(TLSPInlayHintLabelPart,
    .Raw("tooltip", &TLSPInlayHintLabelPart::tooltip)
    .F("value", &TLSPInlayHintLabelPart::value)
    .F("location", &TLSPInlayHintLabelPart::location)
    .F("command", &TLSPInlayHintLabelPart::command))
QV_LSP_RECORD_TABLE(TLSPInlayHint,
    .Raw("tooltip", &TLSPInlayHint::tooltip)
    .F("position", &TLSPInlayHint::position)
    .Raw("label", &TLSPInlayHint::label)
    .F("kind", &TLSPInlayHint::kind)
    .F("textEdits", &TLSPInlayHint::textEdits)
    .F("paddingLeft", &TLSPInlayHint::paddingLeft)
    .F("paddingRight", &TLSPInlayHint::paddingRight)
    .Raw("data", &TLSPInlayHint::data))
QV_LSP_CLASS_TABLE(TLSPInlayHintResult, TLSPBaseResult,
    .F("inlayHints", &TLSPInlayHintResult::inlayHints))
QV_LSP_CLASS_TABLE(TLSPInlayHintResolveResult, TLSPBaseResult,
    .F("inlayHint", &TLSPInlayHintResolveResult::inlayHint))

QString TLSPInlayHint::GetLabelAsString() const {
    if (!label.startsWith(u'"')) return QString();
    try {
        QvLsp::TJsonReader r(label);
        QString s = r.ReadString();
        r.ExpectEnd();
        return s;
    } catch (const EJsonException&) {
        return QString();
    }
}

std::vector<TLSPInlayHintLabelPart> TLSPInlayHint::GetLabelAsArray() const {
    if (!label.startsWith(u'[')) return {};
    try {
        return TSerializer::FromJSONText<std::vector<TLSPInlayHintLabelPart>>(label);
    } catch (const EJsonException&) {
        return {};
    }
}
