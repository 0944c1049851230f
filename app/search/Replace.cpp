// The single replacement of the current match, and the records of replace-all and find-all in the current
// document that the advanced search then runs.
#include "MainSearch.h"
#include "app/documents/DocumentMemo.h"

#include "app/documents/Documents.h"
#include "common/QvUniUtils.h"

int TMainSearch::ReplaceInMemo()
{
    TDocuments* docs = FHost.Documents();
    TQvMemo* memo = docs ? docs->GetMemoControl() : nullptr;
    if (!memo || memo->ReadOnly()) return 0;
    QString text;
    if (FFindOptions & frRegExp) {
        // Without a match of the last find-next there is nothing to compute a replacement from; replacing the
        // selection with an empty text would only lose it.
        if (!PerlRegEx.Found()) return 0;
        QString replacement = FReplaceText;
        if (!memo->BinaryMode()) ProcessRegExReplace(replacement);
        PerlRegEx.SetReplacement(replacement);
        try {
            text = PerlRegEx.ComputeReplacement();
        } catch (const Exception& e) {
            ShowRegExError(e);
            return -1;
        }
        FReplaceRegExText = QString(text).replace(u'\t', QStringLiteral("\\t")).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
    } else {
        text = FReplaceText;
        if (AdvSearchOpt.bReplacePreserveCase) TQvUniUtils::MatchCase(memo->Selection(), text);
    }
    memo->SetSelectionText(text);
    memo->SetSelLength(0);
    // While a macro records, the replacement is its step (the find that selected the match records itself);
    // an expression's replacement plays as the text it made here.
    if (memo->RecordMacro() && memo->MacroHolder()) memo->MacroHolder()->AddItem(cmdReplaceWith, 0, text);
    ++ReplacementCount;
    return 0;
}

int TMainSearch::ReplaceAllInMemo(bool bSilent, bool bScript)
{
    TAdvSearchOptions& o = AdvSearchOpt;
    o.bReplace = true;
    o.bBackup = o.bBackToFile = o.bBackToFolder = false;
    o.bAllOpen = o.bFolder = o.bProject = o.bSubFolders = o.bCount = o.bExtendedSearch = false;
    o.MultiExpressionList = nullptr;
    o.bCurrent = true;
    // The record takes the expanded copy; the find text keeps what the user typed.
    o.sFind = FFindText;
    if (o.bRegular) ProcessRegExReplace(o.sFind);
    o.sReplace = FReplaceText;
    o.bSilent = bSilent;
    o.bScript = bScript;
    if (o.bPreview) {
        if (OnReplacePreview) OnReplacePreview();
    } else if (OnAdvancedSearch) {
        OnAdvancedSearch();
    }
    return 0;
}

void TMainSearch::FindAllInMemo(bool bFromCursor, bool bSelection, bool bCount)
{
    TAdvSearchOptions& o = AdvSearchOpt;
    o.bReplace = false;
    o.bBackup = o.bBackToFile = o.bBackToFolder = false;
    o.bFromCursor = bFromCursor;
    o.bFromSelection = bSelection;
    o.bCurrent = true;
    o.bAllOpen = o.bAllOpenCurrentView = o.bFolder = o.bProject = o.bSubFolders = false;
    o.sFind = FFindText;
    o.sReplace = FReplaceText;
    o.bSilent = false;
    o.bCount = bCount;
    o.bExtendedSearch = false;
    o.MultiExpressionList = nullptr;
    if (OnAdvancedSearch) OnAdvancedSearch();
}
