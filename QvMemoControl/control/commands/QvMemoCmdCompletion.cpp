// The completion commands of the full editor: each sets the flags of its kind of list and opens the popup.
#include "QvMemoControl/control/completion/QvAutoCompletion.h"
#include "QvMemoControl/control/QvMemoFull.h"

// FSpaceComplete is raised only while the popup opens and lowered right after, so it does not
// colour a later popup.
void TQvMemo::acnAutoComplete()
{
    FLetShowAutoCompletion = false;
    FAutoCompleteDot = false;
    FSpaceComplete = true;
    AutoCompletion()->SetUserMenu(true);
    ShowCompletionPopup(false);
    FSpaceComplete = false;
}

// Follows the same order as acnAutoComplete, but asks the list for abbreviations in place of the
// user menu.
void TQvMemo::acnAutoCompleteEmmet()
{
    FLetShowAutoCompletion = false;
    FAutoCompleteDot = false;
    FSpaceComplete = true;
    AutoCompletion()->SetAbbreviations(true);
    ShowCompletionPopup(false);
    FSpaceComplete = false;
}

// Here the caller chooses FSpaceComplete for this one opening, and the popup gets true where the
// acn commands pass false.
void TQvMemo::ShowCompletion(bool bSpace)
{
    FLetShowAutoCompletion = false;
    FAutoCompleteDot = false;
    FSpaceComplete = bSpace;
    AutoCompletion()->SetUserMenu(true);
    ShowCompletionPopup(true);
    FSpaceComplete = false;
}

// Forces word completion for a single popup. The list object and the control each hold their own
// flag, so both are saved, set and put back.
void TQvMemo::acnShowWordComplete()
{
    FLetShowAutoCompletion = false;
    FAutoCompleteDot = false;
    TAutoCompletion* ac = AutoCompletion();
    const bool was = ac->WordComplete(), wasReq = FWordComplete;
    ac->SetWordComplete(true);
    FWordComplete = true;
    // Both flags come back even when opening fails.
    struct TRestore {
        TAutoCompletion* ac;
        bool was, wasReq;
        // A reference, so that the destructor writes the control's own field and not a copy.
        bool& req;
        ~TRestore()
        {
            ac->SetWordComplete(was);
            req = wasReq;
        }
    } restore{ac, was, wasReq, FWordComplete};
    ShowCompletionPopup(false);
}

void TQvMemo::HideAbbreviationHint()
{
    if (FAbbreviationHint) FAbbreviationHint->HideHint();
}
