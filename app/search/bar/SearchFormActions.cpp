// The find bar's actions: handing the texts and options to the search share, find and replace steps, find all,
// count, replace all and preview, the enabling rules, scope changes, the option toggles and the folder row.
#include "SearchForm.h"
#include "app/documents/DocumentMemo.h"

#include "app/search/fields/SearchTextForms.h"

#include "app/documents/Documents.h"
#include "common/MemIni.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace SearchFormActions {

// The hex digits of a box's text, blanks removed and made even with a "0".
QString EvenHexDigits(QString Text)
{
    // A half-typed last code is filled up on its right, so the digit typed counts as the high one:
    // "41 4" becomes "414" and then "4140".
    Text.remove(u' ');
    if (Text.size() % 2) Text += u'0';
    return Text;
}

}  // namespace SearchFormActions

using namespace SearchFormActions;

// ---------------------------------------------------------------------------------------------- texts

QString TSearchForm::DecodedText(const QString& BoxText, bool /*bFallback*/) const
{
    // Text that cannot be decoded is searched as it stands.
    const QString text = DisplayToText(BoxText);
    // With the hex toggle up, the display form of the box is still turned into text; only the hex
    // step is skipped.
    if (!HexToggleDown()) return text;
    const QString digits = EvenHexDigits(text);
    if (!IsHexText(digits)) return text;
    // FHexViewMode is 1 or 2 in hex mode, which gives HexToText() two or four digits per
    // character: in mode 1 "4142" is read as two characters, in mode 2 as one.
    const QString decoded = HexToText(digits, 2 * FHexViewMode);
    return decoded.isEmpty() ? text : decoded;
}

// DoFind() calls this only when the search is new, while RunFindAll() calls it on each run. The
// search share keeps the decoded text, not what the box shows.
void TSearchForm::SetFindText() { FHost.Search().SetFindText(DecodedText(FindBoxText(), true)); }

void TSearchForm::SetReplaceText() { FHost.Search().SetReplaceText(DecodedText(ReplaceBoxText(), false)); }

// Hands over both texts at once for RunReplaceAll(), which reads them back from the share into the
// run's options and so must call this first.
void TSearchForm::SetSearchTexts()
{
    FHost.Search().SetFindText(DecodedText(FindBoxText(), false));
    FHost.Search().SetReplaceText(DecodedText(ReplaceBoxText(), false));
}

// ---------------------------------------------------------------------------------------------- find step

void TSearchForm::SetFindOptions(bool bUp, bool bCount)
{
    // The reference is to the record all searches share, so each flag left by an earlier find all
    // or replace all has to be overwritten here before the step runs.
    TAdvSearchOptions& o = FHost.Search().AdvSearchOpt;
    o.bUp = bUp;
    o.bReplace = false;
    o.bCount = bCount;
    o.bPreview = o.bPreviewRun = false;
    o.bCase = cbCase->isChecked();
    o.bMatchWord = cbWholeWord->isChecked();
    o.bRegular = cbRegEx->isChecked();
    o.bSkipTags = cbSkipTags->isChecked();
    o.bSkipStrings = cbSkipStrings->isChecked();
    o.bSkipComments = cbSkipComments->isChecked();
    o.bBackup = o.bBackToFile = o.bBackToFolder = false;
    o.bAllOpen = Scope() == scDocuments;
    o.bAllOpenCurrentView = ReadBool("AllCurrentDocumentView", false);
    o.bProject = false;
    o.bFolder = FFindInFiles;
    o.bCurrent = o.bFromSelection = o.bFromCursor = o.bProcedure = false;
    // ReplaceAndFindNext() raises this flag around a single DoFind() call. It overrules the scope,
    // so a step in the whole document starts at the caret instead.
    if (FFindFromCaret) {
        o.bFromCursor = true;
    } else if (!FFindInFiles && !FFindInProject) {
        // Selection, cursor and procedure scope set their own flags; the whole-document and
        // open-documents scopes both take the default. Procedure scope is handled as a selection
        // in the current document, hence its three flags.
        switch (Scope()) {
        case scSelection: o.bFromSelection = true; break;
        case scCursor: o.bFromCursor = true; break;
        case scProcedure: o.bFromSelection = o.bCurrent = o.bProcedure = true; break;
        default: o.bCurrent = true; break;
        }
    }
    o.bSubFolders = false;
    o.sFileTypes.clear();
    // Read back from the share and not from the box, so a new search must have gone through
    // SetFindText() before this. On a continued search the text of its first step stays in force.
    o.sFind = FHost.Search().FindText();
    o.sReplace.clear();
    o.sFolder.clear();
    // Marks a single step; RunFindAll() and RunReplaceAll() set this to true for their runs.
    o.bExtendedSearch = false;
    o.bListItemsFound = o.bListItemsReplaced = o.bResultDialog = false;
    o.bHighlightItemsFound = true;
}

void TSearchForm::RememberFound(int Result, bool /*bRegEx*/)
{
    // Cleared before anything else: after a failed step, or one without an editor, no older match
    // may pass for the current one and be replaced.
    FLastFound = TFoundRange();
    TQvMemo* m = Result > 0 ? Memo() : nullptr;
    if (!m) return;
    FLastFound.Memo = m;
    int sx = m->SelStartX(), sy = m->SelStartY(), ex = m->SelEndX(), ey = m->SelEndY();
    // The caret can stand at either end of a selection. Ordering the two ends here and in
    // SelectionIsLastFound() makes the same range compare equal whichever way it was selected.
    TQvCustomMemo::OrderTextPositions(sx, sy, ex, ey);
    FLastFound.StartX = sx, FLastFound.StartY = sy, FLastFound.EndX = ex, FLastFound.EndY = ey;
    // The text is kept beside the positions so that an edit which leaves the range in place, such
    // as "cat" turned into "car", no longer counts as the found match.
    FLastFound.Text = m->Selection();
}

bool TSearchForm::SelectionIsLastFound(TQvMemo* M) const
{
    // FLastFound.Memo is a QPointer and turns null when its editor is destroyed. The test of M
    // comes first, so that two nulls don't count as a match.
    if (!M || FLastFound.Memo != M) return false;
    int sx = M->SelStartX(), sy = M->SelStartY(), ex = M->SelEndX(), ey = M->SelEndY();
    TQvCustomMemo::OrderTextPositions(sx, sy, ex, ey);
    // An empty match counts only where the step left the caret.
    if (sx == ex && sy == ey && (M->CurX() != sx || M->CurY() != sy)) return false;
    return sx == FLastFound.StartX && sy == FLastFound.StartY && ex == FLastFound.EndX && ey == FLastFound.EndY &&
           M->Selection() == FLastFound.Text;
}

int TSearchForm::DoFind(bool bUp)
{
    TMainSearch& s = FHost.Search();
    // Reset before each step, so that FindNext() can't restore the bounds of a procedure selected
    // by an earlier one.
    FProcedureSelected = false;
    // 1.
    SaveMRU(false, false);
    SaveOptions();
    // 2.
    TQvFindOptions options = 0;
    // With the hex toggle down the mask stays 0 and none of these toggles enters it.
    if (!HexToggleDown()) {
        if (cbWholeWord->isChecked()) options |= frWord;
        if (cbCase->isChecked()) options |= frCase;
        if (cbSkipTags->isChecked()) options |= frSkipTags;
        if (cbSkipStrings->isChecked()) options |= frSkipStrings;
        if (cbSkipComments->isChecked()) options |= frSkipComments;
        if (cbRegEx->isChecked()) options |= frRegExp;
    }
    // This is the share's own SetFindOptions(), which takes the bit mask; the bar's method of that
    // name, called further down, fills the AdvSearchOpt record. A step needs both.
    s.SetFindOptions(options);
    // 3.
    if (s.FindNew()) SetFindText();
    // 4.
    TQvMemo* m = Memo();
    // A new search drops the old selection, except in the two scopes where the selection is the
    // range to be searched. Continued steps keep it, as it is the match they go on from.
    if (s.FindNew() && Scope() != scSelection && Scope() != scProcedure && m) {
        m->ClearSelection(true);
    } else if (Scope() == scProcedure && m) {
        // Runs on each step in procedure scope, not just on the first, because the match found
        // last has replaced the procedure as the selection.
        FProcedureSelected = m->acnSelectCurrentProcedure();
        // The bounds are noted for FindNext(), which selects the procedure again after a failure.
        // The text stays empty because nobody compares it.
        if (FProcedureSelected) FProcedure = {m, m->SelStartX(), m->SelStartY(), m->SelEndX(), m->SelEndY(), QString()};
    }
    // 5.
    SetFindOptions(bUp, false);
    // 6.
    int result = 0;
    // Without an active editor the result stays 0, which the callers treat like a search that
    // found nothing. Above 0 means found, and ReplaceAndFindNext() gives up on a value below 0.
    if (m) result = s.FindNextInMemo(bUp, false, true, false, Scope() == scProcedure);
    RememberFound(result, cbRegEx->isChecked());
    return result;
}

// Takes down the selection first, because DoFind() may clear it or select a procedure. If nothing
// is found, the editor gets it back and the user's place isn't lost.
bool TSearchForm::FindNext()
{
    TQvMemo* m = Memo();
    int sx = 0, sy = 0, ex = 0, ey = 0;
    if (m) sx = m->SelStartX(), sy = m->SelStartY(), ex = m->SelEndX(), ey = m->SelEndY();
    if (FTinted) Tint(false);
    if (DoFind(false) > 0) return true;
    FHost.Beep();
    Tint(true);
    // The active editor is asked for again, since the step may have changed it; m is used only if
    // it is still the active one.
    if (m && Memo() == m && Scope() != scProcedure) {
        m->SetSelectionSilent(sx, sy, ex, ey);
        m->Invalidate();
    } else if (m && Memo() == m && FProcedureSelected && FProcedure.Memo == m) {
        // The editor's failed search inside the procedure drops the selection: the procedure stays selected.
        m->SetSelectionSilent(FProcedure.StartX, FProcedure.StartY, FProcedure.EndX, FProcedure.EndY);
        m->Invalidate();
    }
    return false;
}

void TSearchForm::btnFindNextClick()
{
    // The method can also be called without a mouse click, so a disabled bar or button has to be
    // checked here.
    if (!isEnabled() || !btnFindNext->isEnabled()) return;
    MoveToTop(cboFind, false);
    FindNext();
}

void TSearchForm::btnFindUpClick()
{
    // Unlike FindNext(), a failed upward step puts back the earlier selection in procedure scope
    // too, not the procedure.
    TQvMemo* m = Memo();
    int sx = 0, sy = 0, ex = 0, ey = 0;
    if (m) sx = m->SelStartX(), sy = m->SelStartY(), ex = m->SelEndX(), ey = m->SelEndY();
    if (FTinted) Tint(false);
    if (DoFind(true) > 0) return;
    FHost.Beep();
    Tint(true);
    if (m && Memo() == m) {
        m->SetSelectionSilent(sx, sy, ex, ey);
        m->Invalidate();
    }
}

// ---------------------------------------------------------------------------------------------- find all, count

void TSearchForm::FillRunOptions(TAdvSearchOptions& o) const
{
    // A hex search matches the codes exactly, with none of the text options.
    const bool hex = HexToggleDown();
    // Hex codes stand for exact characters: 41 must find "A" and not "a", so case is forced on
    // whatever the toggle says.
    o.bCase = cbCase->isChecked() || hex;
    o.bMatchWord = cbWholeWord->isChecked() && !hex;
    o.bRegular = cbRegEx->isChecked() && !hex;
    o.bSkipTags = cbSkipTags->isChecked() && !hex;
    o.bSkipStrings = cbSkipStrings->isChecked() && !hex;
    o.bSkipComments = cbSkipComments->isChecked() && !hex;
    // All scope flags are cleared here, so the callers must set theirs after this call and not
    // before it.
    o.bCurrent = o.bAllOpen = false;
    o.bAllOpenCurrentView = ReadBool("AllCurrentDocumentView", false);
    o.bProject = o.bFolder = o.bFromSelection = o.bFromCursor = o.bProcedure = false;
    // -1 stands for no stored bounds; SelectProcedure() replaces it with real positions in
    // procedure scope.
    o.SelStartX = o.SelStartY = o.SelEndX = o.SelEndY = -1;
    o.bSubFolders = cbIncludeSubFoldersInFiles->isChecked();
    o.sFileTypes = cboTypesInFiles->currentText().toLower();
    // An empty type box means all files, not none.
    if (o.sFileTypes.isEmpty()) o.sFileTypes = QStringLiteral("*.*");
}

bool TSearchForm::SelectProcedure(TQvMemo* M, bool bCopyBounds)
{
    TAdvSearchOptions& o = FHost.Search().AdvSearchOpt;
    // Must come before the procedure is selected: what is stored is the user's own selection,
    // which the next call replaces.
    if (bCopyBounds) {
        o.SelStartX = M->SelStartX(), o.SelStartY = M->SelStartY();
        o.SelEndX = M->SelEndX(), o.SelEndY = M->SelEndY();
    }
    return M->acnSelectCurrentProcedure();
}

void TSearchForm::btnFindAllClick()
{
    if (!isEnabled() || !btnFindAll->isEnabled()) return;
    MoveToTop(cboFind, false);
    // The histories and options are saved before the run.
    SaveMRU(false, false);
    SaveOptions();
    RunFindAll(false);
}

// Goes straight to the run, without the button check or the saving that btnFindAllClick() does.
void TSearchForm::btnCountClick() { RunFindAll(true); }

void TSearchForm::RunFindAll(bool bCount)
{
    TMainSearch& s = FHost.Search();
    // 1.
    MoveToTop(cboFind, false);
    SetFindText();
    // 2.
    if (!cbFindAllList->isChecked() && !cbFindAllHighlight->isChecked()) cbFindAllList->setChecked(true);
    // 3.
    TAdvSearchOptions& o = s.AdvSearchOpt;
    o.bUp = o.bReplace = false;
    o.bCount = bCount;
    o.bPreview = o.bPreviewRun = false;
    FillRunOptions(o);
    o.bBackup = o.bBackToFile = o.bBackToFolder = false;
    // 4.
    TQvMemo* m = Memo();
    // Adds the scope to the flags FillRunOptions() has just cleared.
    switch (Scope()) {
    case scFolder: o.bFolder = true; break;
    case scDocuments: o.bAllOpen = true; break;
    case scProject: o.bProject = true; break;
    case scSelection: o.bCurrent = o.bFromSelection = true; break;
    case scCursor: o.bCurrent = true; break;
    case scProcedure:
        // If the caret is in no procedure there is nothing to search and the run ends here.
        // Without an editor the code goes on, and the check for m further down keeps it from
        // searching.
        if (m && !SelectProcedure(m, true)) return;
        o.bCurrent = o.bFromSelection = o.bProcedure = true;
        break;
    default: o.bCurrent = true; break;
    }
    // 6.
    o.sFind = s.FindText();
    // The expression is converted in the copy held by the options; the share's find text stays as
    // typed. For the current document this needs an editor that isn't in binary mode.
    if (cbRegEx->isChecked() && (o.bProject || o.bFolder || (o.bCurrent && m && !m->BinaryMode())))
        TMainSearch::ProcessRegExReplace(o.sFind);
    o.sReplace.clear();
    o.sFolder = cboFolderInFiles->currentText();
    o.bExtendedSearch = true;
    // 7.
    o.bListItemsFound = (cbFindAllList->isChecked() && !bCount) || o.bProject || o.bFolder;
    o.bListItemsReplaced = o.bResultDialog = false;
    // Highlighting needs text in an editor, so project and folder runs always list instead, even
    // when only counting: Count in folder scope gives list on, highlight off. Count in the current
    // document gives neither.
    o.bHighlightItemsFound = cbFindAllHighlight->isChecked() && !bCount && !o.bProject && !o.bFolder;
    // 8.
    if (Scope() == scSelection || Scope() == scProcedure) {
        if (m) s.FindAllInMemo(false, true, bCount);
    } else if (s.OnAdvancedSearch) {
        // The remaining scopes are run by whoever has set this callback, which reads the choices
        // from AdvSearchOpt. All options must therefore be complete by now.
        s.OnAdvancedSearch();
    }
}

// ---------------------------------------------------------------------------------------------- replace

void TSearchForm::btnReplaceClick()
{
    if (!isEnabled() || !btnReplace->isEnabled()) return;
    MoveToTop(cboFind, false);
    MoveToTop(cboReplace, true);
    ReplaceAndFindNext(false);
}

void TSearchForm::btnReplaceUpClick() { ReplaceAndFindNext(true); }

bool TSearchForm::ReplaceAndFindNext(bool bUp)
{
    // Replaces the match the last step selected and moves on to the next. If the selection isn't
    // that match, the call only searches, so the first click shows what the second will replace.
    TMainSearch& s = FHost.Search();
    // A replacement records as the find step and the replace step of a macro.
    SaveMRU(false, false);
    SaveOptions();
    SetReplaceText();
    // The bar's SetFindOptions() doesn't touch this flag, so the value set here survives the
    // DoFind() calls below.
    s.AdvSearchOpt.bReplacePreserveCase = cbPreserveCase->isChecked();
    // 3.
    TQvMemo* m = Memo();
    auto hasSelection = [](TQvMemo* M) { return M->SelStartX() != M->SelEndX() || M->SelStartY() != M->SelEndY(); };
    // A new search with a selection, for example after the find text was changed, must first find
    // out whether the selection matches the new text. So the caret goes back to its edge and the
    // search is repeated from there.
    if (s.FindNew() && m && hasSelection(m)) {
        // With columns 4 to 7 of one line selected, a downward search restarts at 4 and meets the
        // same match again; an upward one restarts at 8, just behind it.
        const int minX = std::min(m->SelStartX(), m->SelEndX()), maxX = std::max(m->SelStartX(), m->SelEndX());
        const int minY = std::min(m->SelStartY(), m->SelEndY()), maxY = std::max(m->SelStartY(), m->SelEndY());
        if (bUp)
            m->SetTextCursor(maxX + 1, maxY, false);
        else
            m->SetTextCursor(minX, minY, false);
        // The re-find starts where the caret was put, not at the top of the document as a new search in the
        // whole document would, so that the selected match itself is found and replaced.
        FFindFromCaret = Scope() == scGlobal || Scope() == scDocuments;
        const int found = DoFind(bUp);
        FFindFromCaret = false;
        // Only a negative result ends the call. After 0 the remembered match is empty, so the next
        // step replaces nothing and just searches again.
        if (found < 0) return false;
    }
    // 4. Only the match the bar's last find step selected is replaced; anything else is searched first.
    m = Memo();
    // An expression may match an empty place, such as a line start, and leaves no selection;
    // bRegular lets such a match through to the comparison.
    if (m && (hasSelection(m) || s.AdvSearchOpt.bRegular) && SelectionIsLastFound(m)) {
        // If the replacement fails, the search doesn't move on and the match stays where it is.
        if (s.ReplaceInMemo() < 0) return false;
    }
    // 5.
    return DoFind(bUp) > 0;
}

void TSearchForm::btnReplaceAllClick()
{
    if (!isEnabled() || !btnReplaceAll->isEnabled()) return;
    MoveToTop(cboFind, false);
    MoveToTop(cboReplace, true);
    SaveMRU(false, false);
    SaveOptions();
    // Stays empty for the scopes within one document, which run without a question. For folders
    // the list is shown one to a line: "C:\a;D:\b" becomes two lines.
    QString text;
    if (Scope() == scFolder)
        text = T("FindReplace", "192") + QStringLiteral("\n\n") + QString(cboFolderInFiles->currentText()).replace(u';', u'\n');
    else if (Scope() == scProject)
        text = T("FindReplace", "193");
    else if (Scope() == scDocuments)
        text = T("FindReplace", "208");
    if (Scope() == scFolder || Scope() == scProject || Scope() == scDocuments) {
        // Asked before RunReplaceAll() touches the shared options, so cancelling leaves them as
        // they were.
        if (FHost.Prompt(T("Hints", "309"), text, pbYes | pbCancel, TPromptType::Confirmation) == mrCancel) return;
    }
    RunReplaceAll(false);
}

// A preview skips the question that btnReplaceAllClick() asks for runs over several files.
void TSearchForm::btnPreviewClick() { RunReplaceAll(true); }

void TSearchForm::RunReplaceAll(bool bPreview)
{
    TMainSearch& s = FHost.Search();
    // 1.
    SetSearchTexts();
    // 2.
    TAdvSearchOptions& o = s.AdvSearchOpt;
    o.bUp = false;
    o.bReplace = true;
    o.bCount = false;
    o.bPreview = bPreview;
    o.bPreviewRun = false;
    // Leaves the backup and preserve-case flags alone, so these are set separately below.
    FillRunOptions(o);
    o.bReplacePreserveCase = cbPreserveCase->isChecked();
    o.bBackToFile = cbBackupToSameFolder->isChecked();
    o.bBackToFolder = cbBackupToFolder->isChecked();
    // Derived from the two backup toggles, so it can't disagree with them.
    o.bBackup = o.bBackToFile || o.bBackToFolder;
    // 3.
    TQvMemo* m = Memo();
    switch (Scope()) {
    case scFolder: o.bFolder = true; break;
    case scDocuments: o.bAllOpen = true; break;
    case scProcedure:
        // Without a procedure at the caret nothing may be replaced; going on would run over
        // whatever is selected.
        if (m && !SelectProcedure(m, true)) return;
        o.bCurrent = o.bFromSelection = o.bProcedure = true;
        break;
    case scSelection: o.bCurrent = o.bFromSelection = true; break;
    case scCursor: o.bCurrent = o.bFromCursor = true; break;
    case scProject: o.bProject = true; break;
    default: o.bCurrent = true; break;
    }
    // 5.
    o.sFind = s.FindText();
    o.sReplace = s.ReplaceText();
    // 6.
    o.sFolder = cboFolderInFiles->currentText();
    o.bExtendedSearch = true;
    o.bListItemsFound = false;
    o.bListItemsReplaced = cbReplaceAllList->isChecked();
    o.bResultDialog = cbReplaceAllDialog->isChecked();
    o.bHighlightItemsFound = false;
    // 7.
    if (Scope() == scCursor) {
        // In cursor, selection and procedure scope a preview also takes this path and differs only
        // by o.bPreview; OnReplacePreview is for the other scopes.
        s.ReplaceAllInMemo(false, false);
    } else if (Scope() == scSelection || Scope() == scProcedure) {
        if (m) s.ReplaceAllInMemo(false, false);
    } else if (bPreview) {
        if (s.OnReplacePreview) s.OnReplacePreview();
    } else if (s.OnAdvancedSearch) {
        s.OnAdvancedSearch();
    }
}

// ---------------------------------------------------------------------------------------------- enabling

void TSearchForm::FindChange(bool bNew)
{
    // 1.
    if (FTinted) Tint(false);
    // Recomputes all eight action buttons from the find text, the scope and the open documents.
    // Pass bNew as true when the change affects what or where is searched, as the next step must
    // then start a new search.
    const bool findEmpty = FindBoxText().isEmpty();
    auto set = [](std::initializer_list<QToolButton*> Buttons, bool On) {
        for (QToolButton* b : Buttons) b->setEnabled(On);
    };
    const int scope = Scope();
    // Relies on the order of TScope: the values up to scDocuments work on open editors, and
    // scFolder and scProject work on files. A new scope has to be placed on the right side of
    // scDocuments.
    if (scope <= scDocuments) {
        // 2.
        if (findEmpty || !AnyDocument()) {
            set({btnFindNext, btnFindAll, btnReplace, btnReplaceUp, btnReplaceAll, btnPreview, btnFindUp, btnCount}, false);
        } else {
            set({btnFindNext, btnFindUp, btnReplace, btnReplaceUp}, true);
            set({btnFindAll, btnReplaceAll, btnPreview, btnCount}, Memo() != nullptr);
            // Hex mode overrides the states just set: finding needs a find text only, while
            // replacing also needs a replace text. In text form an empty replacement is allowed
            // and deletes the match.
            if (FHexMode) {
                set({btnFindNext, btnFindAll, btnCount}, !findEmpty);
                const bool both = !findEmpty && !ReplaceBoxText().isEmpty();
                set({btnReplace, btnReplaceUp, btnReplaceAll}, both);
                btnPreview->setEnabled(btnReplaceAll->isEnabled());
            }
        }
    } else if (scope == scFolder) {
        // 3.
        set({btnFindNext, btnReplace, btnReplaceUp, btnFindUp}, false);
        set({btnFindAll, btnCount, btnReplaceAll, btnPreview}, !findEmpty && !cboFolderInFiles->currentText().isEmpty());
    } else {
        // 4.
        set({btnFindNext, btnReplace, btnReplaceUp, btnFindUp}, false);
        set({btnFindAll, btnReplaceAll, btnPreview, btnCount}, FHost.ProjectExists() && !findEmpty);
    }
    // 5.
    if (bNew) FHost.Search().SetFindNew(true);
    // 6.
    btnFindDetails->setToolTip(FHexMode ? T("Hints", "419") : T("FindReplace", "223"));
}

void TSearchForm::EnableSearchFormButtons(bool bEnable)
{
    // The old button states aren't stored; they are worked out afresh, as documents may have been
    // opened or closed during the run. Passing false keeps the current search going.
    if (bEnable) {
        FindChange(false);
        return;
    }
    for (QToolButton* b : {btnFindUp, btnCount, btnFindNext, btnFindAll, btnReplace, btnReplaceAll, btnReplaceUp})
        b->setEnabled(false);
}

void TSearchForm::cboFindChange()
{
    FindChange(true);
    // Typing something that isn't hex, such as "xyz", releases the toggle, so the box is searched
    // as plain text from then on.
    if (FHexViewMode > 0 && HexToggleDown() && !IsHexText(FindBoxText()))
        btnFindDetails->setChecked(false);
}

// A new replace text doesn't change what is found, so the search goes on from the current match.
// ReplaceAndFindNext() hands the text over on every call anyway.
void TSearchForm::cboReplaceChange() { FindChange(false); }

void TSearchForm::btnCloseClick()
{
    FHost.CloseSearchForm();
    if (TMemIniFileW* ini = FHost.Settings()) ini->WriteInteger(QStringLiteral("Customize"), QStringLiteral("FindReplaceBar"), 0);
}

// ---------------------------------------------------------------------------------------------- scope

void TSearchForm::cboScopeChange()
{
    const int scope = Scope();
    // Selection scope isn't stored as the setting, and nothing is stored while the bar works on
    // files or a project.
    if (!FFindInFiles && !FFindInProject && scope != scSelection) {
        if (TMemIniFileW* ini = FHost.Settings()) ini->WriteInteger(QStringLiteral("Search"), QStringLiteral("Scope"), scope);
        TAdvSearchOptions& o = FHost.Search().AdvSearchOpt;
        // The scopes exclude each other here, so all flags go down before one goes up. The
        // searches set the full combination themselves when they start.
        o.bCurrent = o.bAllOpen = o.bProject = o.bFolder = o.bFromSelection = o.bFromCursor = o.bProcedure = false;
        switch (scope) {
        case scGlobal: o.bCurrent = true; break;
        case scCursor: o.bFromCursor = true; break;
        case scProcedure: o.bProcedure = true; break;
        case scDocuments: o.bAllOpen = true; break;
        case scProject: o.bProject = true; break;
        case scFolder: o.bFolder = true; break;
        default: break;
        }
    }
    FindChange(true);
}

void TSearchForm::cboScopeCloseUp()
{
    // The folder row follows the chosen scope: picking the folder scope opens it, and any other
    // choice closes it if it is showing. If neither applies, the layout is left alone.
    if (cboScope->isVisible() && Scope() == scFolder) {
        FFindOnly = false;
        FFindInFiles = true;
    } else if (ToolbarFolder->isVisible()) {
        FFindInFiles = false;
    } else {
        return;
    }
    // The flags must be set before this, since the layout is built from them.
    SetHeight(true, true);
}

// ---------------------------------------------------------------------------------------------- toggles

void TSearchForm::cbRegExClick()
{
    const bool on = cbRegEx->isChecked();
    // An expression states such conditions itself, so these toggles are locked while it is on.
    for (QToolButton* b : {cbPreserveCase, cbWholeWord, cbSkipTags, cbSkipStrings, cbSkipComments}) b->setEnabled(!on);
    // The case toggle depends on preserve case, not on the expression toggle, and stays locked
    // while that one is down.
    cbCase->setEnabled(!cbPreserveCase->isChecked());
    TMainSearch& s = FHost.Search();
    s.SetFindNew(true);
    // Changes the expression bit alone and keeps the rest of the mask; DoFind() rebuilds it in
    // full on the next step.
    s.SetFindOptions(on ? TQvFindOptions(s.FindOptions() | frRegExp) : TQvFindOptions(s.FindOptions() & ~frRegExp));
    // Set at once because ReplaceAndFindNext() may read it before its next DoFind() refreshes the
    // options.
    s.AdvSearchOpt.bRegular = on;
    for (QComboBox* b : {cboFind, cboReplace})
        b->setEditText(on ? MarksToEscapes(b->currentText()) : EscapesToMarks(b->currentText()));
}

void TSearchForm::cbPreserveCaseClick() { cbCase->setEnabled(!cbPreserveCase->isChecked()); }

// The case toggle restarts the search like the others: a changed case must not go on from the old match.
void TSearchForm::cbOptionClick() { FHost.Search().SetFindNew(true); }

// ---------------------------------------------------------------------------------------------- folder row

void TSearchForm::cboFolderInFilesChange() { FindChange(true); }

void TSearchForm::cboFolderInFilesCloseUp()
{
    // Kept in a variable because removing the entry can change the text of the box.
    const QString text = cboFolderInFiles->currentText();
    // MatchFixedString ignores case, so "c:\src" finds the entry "C:\Src", which then moves to the
    // top in the spelling of the box.
    const int i = cboFolderInFiles->findText(text, Qt::MatchFixedString);
    if (i >= 0) {
        cboFolderInFiles->removeItem(i);
        cboFolderInFiles->insertItem(0, text);
        cboFolderInFiles->setCurrentIndex(0);
    }
    SaveFolderMRU();
}

void TSearchForm::cboTypesInFilesChange() { cboTypesInFiles->setToolTip(cboTypesInFiles->currentText()); }

void TSearchForm::cboTypesInFilesSelect()
{
    cboTypesInFilesChange();
    SaveFileTypesMRU();
}

void TSearchForm::mOpenClick()
{
    QString folder = cboFolderInFiles->currentText();
    // Cancelling the folder dialog leaves box, history and search as they were.
    if (!FHost.SelectFolder(folder)) return;
    cboFolderInFiles->setEditText(folder);
    SaveFolderMRU();
    FindChange(true);
}

void TSearchForm::mDocClick()
{
    TQvMemo* m = Memo();
    // A new document that has no file yet gives no folder, and the box then keeps its text.
    const QString folder = m && !m->FilePath().isEmpty() ? QFileInfo(m->FilePath()).absolutePath() : QString();
    if (folder.isEmpty()) return;
    cboFolderInFiles->setEditText(folder);
    SaveFolderMRU();
    FindChange(true);
}

void TSearchForm::mDeleteFolderClick()
{
    const int i = cboFolderInFiles->findText(cboFolderInFiles->currentText(), Qt::MatchFixedString);
    // A folder that was typed but isn't in the list is just cleared from the box.
    if (i >= 0) cboFolderInFiles->removeItem(i);
    cboFolderInFiles->setEditText(QString());
    // With the box empty, this disables the run buttons in folder scope.
    FindChange(true);
}

void TSearchForm::mAddFolderClick()
{
    QString folder = cboFolderInFiles->currentText();
    if (!FHost.SelectFolder(folder)) return;
    // The box is read again because the dialog has overwritten the local variable. "C:\a" with
    // "D:\b" picked gives "C:\a;D:\b", the list form that the replace question splits again.
    cboFolderInFiles->setEditText(cboFolderInFiles->currentText() + u';' + folder);
    SaveFolderMRU();
    FindChange(true);
}

void TSearchForm::mEditFoldersClick()
{
    QString folders = cboFolderInFiles->currentText();
    FHost.EditFolders(folders);
    // Written back in every case, as the editing dialog's outcome isn't checked.
    cboFolderInFiles->setEditText(folders);
    SaveFolderMRU();
    FindChange(true);
}
