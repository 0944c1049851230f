// The abbreviation services behind the editors: expanding the abbreviation left of the caret (the editor's Tab,
// Enter and Space through OnExpandAbbreviationAtCursor) and the preview that the completion list, the hint timer
// and the Show abbreviation hint command ask for (OnExpandAbbreviation). The user's own list is tried first, the
// engine second; both sit behind IAbbreviationEngine, which the program does not provide yet.
#include "AbbreviationEngine.h"
#include "MainForm.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "app/documents/DocumentMemo.h"

void TMainForm::SetAbbreviationEngine(std::shared_ptr<IAbbreviationEngine> Engine)
{
    FAbbreviationEngine = std::move(Engine);
    for (TQvDocumentMemo* memo : findChildren<TQvDocumentMemo*>()) SetAbbreviationEvents(memo);
}

void TMainForm::SetAbbreviationEvents(TQvDocumentMemo* Memo)
{
    if (!Memo) return;
    // Unbound without services: an assigned event would make the editor's Tab and the completion's abbreviation
    // entries wait for an expansion that never comes (an empty answer would even replace the selection).
    if (!FAbbreviationEngine) {
        Memo->OnExpandAbbreviationAtCursor = nullptr;
        Memo->OnExpandAbbreviation = nullptr;
        return;
    }
    QPointer<TQvDocumentMemo> editor = Memo;
    Memo->OnExpandAbbreviationAtCursor = [this, editor](QObject*, bool& bExpanded) {
        bExpanded = editor && ExpandAbbreviationAtCursor(editor);
    };
    Memo->OnExpandAbbreviation = [this, editor](QObject*, const QString& Abbrev, QString& Value, QString& Title,
                                                bool bEmmetSnippet, bool& bMultiCursorTabs) {
        bMultiCursorTabs = false;
        const bool withSelection = Value == u"1";
        Value = editor ? AbbreviationPreviewFor(editor, Abbrev, withSelection, Title, bEmmetSnippet, bMultiCursorTabs)
                       : QString();
    };
}

namespace {
// The syntax name of the definition at the caret, "Text File" without one.
QString AbbreviationSyntaxAtCaret(TQvMemo* Memo)
{
    const TQvCustomMemoStyles* d = Memo->StyleAtCursor();
    return d && !d->SyntaxName.isEmpty() ? d->SyntaxName : QStringLiteral("Text File");
}
}  // namespace

bool TMainForm::ExpandAbbreviationAtCursor(TQvMemo* Memo)
{
    if (!Memo || !FAbbreviationEngine || ProgramClosing()) return false;
    // Selected, so that the insertion replaces it.
    const QString abbrev = Memo->ExtractAbbreviationAtCursor(true);
    if (abbrev.isEmpty()) return false;
    int tabs = 0;
    const QString own = FAbbreviationEngine->OwnAbbreviation(AbbreviationSyntaxAtCaret(Memo), abbrev, tabs);
    if (!own.isEmpty()) {
        Memo->ExpandClip(abbrev, own, tabs);
        Memo->setFocus();
        return true;
    }
    QString profile;
    bool multi = false;
    const QString text = FAbbreviationEngine->Expand(Memo, abbrev, QString(), profile, multi);
    return !text.isEmpty() && Memo->InsertExpandedAbbreviation(text, multi);
}

QString TMainForm::AbbreviationPreview(const QString& Abbrev, bool IncludeSelection, QString& Title,
                                       bool EmmetSnippet, bool& MultiCursorTabs)
{
    TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    return memo ? AbbreviationPreviewFor(memo, Abbrev, IncludeSelection, Title, EmmetSnippet, MultiCursorTabs)
                : QString();
}

QString TMainForm::AbbreviationPreviewFor(TQvMemo* Memo, const QString& Abbrev, bool IncludeSelection,
                                          QString& Title, bool EmmetSnippet, bool& MultiCursorTabs)
{
    if (!Memo || !FAbbreviationEngine || Abbrev.isEmpty()) return QString();
    const bool countWanted = Title == u"#";
    QString text, titleText, profile;
    int tabs = 0;
    text = FAbbreviationEngine->OwnAbbreviation(AbbreviationSyntaxAtCaret(Memo), Abbrev, tabs);
    if (!text.isEmpty()) {
        profile = AbbreviationSyntaxAtCaret(Memo);
        if (countWanted) Title = QString::number(tabs);
        else titleText = LanguageText(QStringLiteral("Misc"), QStringLiteral("465"), QStringLiteral("Abbreviation"));
    } else {
        text = FAbbreviationEngine->Expand(Memo, Abbrev, IncludeSelection ? Memo->Selection() : QString(), profile,
                                           MultiCursorTabs);
        if (countWanted) Title.clear();
        else if (EmmetSnippet) titleText = LanguageText(QStringLiteral("Misc"), QStringLiteral("467"), QStringLiteral("Snippet"));
        else titleText = LanguageText(QStringLiteral("Misc"), QStringLiteral("466"), QStringLiteral("Expansion"));
    }
    if (text.isEmpty()) return QString();
    if (!titleText.isEmpty()) Title = titleText + QStringLiteral(" (") + profile + u')';
    return text.replace(u'\t', QString(std::max(1, Memo->TabSize()), u' '));
}
