// The window's replace commands: Replace (a pass kept across clicks in the modeless window, the confirmation pass
// in the modal one), Skip, Replace All and the in-files Replace.
#include "SearchModalForm.h"

#include "app/search/MainSearch.h"
#include "app/search/dialogs/ReplacePrmpt.h"
#include "app/search/fields/SearchHistory.h"
#include "app/search/fields/SearchTextForms.h"
#include "common/QvIniFiles.h"
#include "platform/Exception.h"
#include "QvMemoControl/control/QvMemo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QClipboard>
#include <QRadioButton>
#include <QToolButton>

#include <memory>

namespace SearchModalReplace_cpp {
// Settings section of the AllCurrentDocumentView and PromptWindow switches.
const QString SSearchSection = QStringLiteral("Search");
}  // namespace SearchModalReplace_cpp

using namespace SearchModalReplace_cpp;

// Falls back to Default when the host returns an empty text. Default is read as UTF-8 and may hold
// any character, while section and key are limited to Latin-1.
QString TSearchModalForm::WindowText(const char* Section, const char* Key, const char* Default) const
{
    const QString T = FHost.LanguageText(QString::fromLatin1(Section), QString::fromLatin1(Key));
    return T.isEmpty() ? QString::fromUtf8(Default) : T;
}

QString ISearchWindowHost::ClipboardText() const
{
    const QClipboard* C = QGuiApplication::clipboard();
    return C ? C->text() : QString();
}

// Does nothing for a modal or hidden window, so the commands can call it without checking first.
void TSearchModalForm::TakeFocusBack()
{
    if (!FModalForm && isVisible()) {
        raise();
        activateWindow();
    }
}

// Remembers the caret column and the selected match. The next click on Replace compares them to
// learn whether that match is still the one selected; a null Memo leaves the old values.
void TSearchModalForm::AfterReplaceStep(TQvMemo* Memo)
{
    if (!Memo)
        return;
    FOldCurX = Memo->CurX();
    FOldSelection = Memo->Selection();
}

// The record of Replace (first step and repeat).
void TSearchModalForm::FillRecordReplace()
{
    TMainSearch& S = FHost.Search();
    TAdvSearchOptions& o = S.AdvSearchOpt;
    // A hex search compares exactly: case is forced on, while whole word, expressions and the skip
    // options are forced off whatever their boxes say.
    const bool H = HexSearch();
    o.bCase = cbCaseR->isChecked() || H;
    o.bReplacePreserveCase = cbPreserveCaseR->isChecked();
    o.bMatchWord = cbWholeWordR->isChecked() && !H;
    o.bRegular = cbRegExR->isChecked() && !H;
    o.bSkipTags = cbSkipTagsR->isChecked() && !H;
    o.bSkipComments = cbSkipCommentsR->isChecked() && !H;
    o.bSkipStrings = cbSkipStringsR->isChecked() && !H;
    o.bUp = cbUpR->isChecked();
    o.bReplace = true;
    o.bCount = o.bPreviewRun = o.bPreview = false;
    o.bBackup = o.bBackToFile = o.bBackToFolder = false;
    // Scope rule of Replace.
    o.bCurrent = o.bFromSelection = o.bFromCursor = false;
    // Exactly one of the three flags ends up set. Procedure counts as a selection because
    // btnReplaceClick selects the method first; the open-documents scope sets bCurrent along with
    // bAllOpen.
    if (rbReplaceSelection->isChecked() || rbReplaceProcedure->isChecked())
        o.bFromSelection = true;
    else if (rbReplaceCursor->isChecked())
        o.bFromCursor = true;
    else
        o.bCurrent = true;
    o.bAllOpen = rbReplaceOpen->isChecked();
    o.bAllOpenCurrentView = FHost.Settings().ReadBool(SSearchSection, QStringLiteral("AllCurrentDocumentView"), false);
    o.bFolder = o.bProject = false;
    o.bProcedure = rbReplaceProcedure->isChecked();
    o.bSubFolders = false;
    o.sFileTypes.clear();
    // Copied from the search object, so SetSearchTexts must have run before this.
    o.sFind = S.FindText();
    o.sReplace.clear();
    o.sFolder.clear();
    o.bExtendedSearch = false;
}

// The record of Replace All; false when the Procedure scope finds no method around the caret.
bool TSearchModalForm::FillRecordReplaceAll()
{
    TMainSearch& S = FHost.Search();
    TAdvSearchOptions& o = S.AdvSearchOpt;
    o.bCase = cbCaseR->isChecked();
    o.bReplacePreserveCase = cbPreserveCaseR->isChecked();
    o.bMatchWord = cbWholeWordR->isChecked();
    o.bRegular = cbRegExR->isChecked();
    o.bSkipTags = cbSkipTagsR->isChecked();
    o.bSkipComments = cbSkipCommentsR->isChecked();
    o.bSkipStrings = cbSkipStringsR->isChecked();
    o.bUp = cbUpR->isChecked();
    o.bReplace = true;
    o.bCount = o.bPreviewRun = false;
    o.bPreview = cbPreview->isChecked();
    o.bBackup = o.bBackToFile = o.bBackToFolder = false;
    o.bAllOpenCurrentView = FHost.Settings().ReadBool(SSearchSection, QStringLiteral("AllCurrentDocumentView"), false);
    o.bFolder = o.bProject = false;
    o.bSubFolders = cbIncludeSubFoldersInFiles->isChecked();
    o.sFileTypes = InFilesTypes();
    // Both texts go through DisplayToText and bExtendedSearch is set, whereas the step-by-step
    // record takes the find text unchanged with that flag off.
    o.sFind = DisplayToText(S.FindText());
    o.sReplace = DisplayToText(S.ReplaceText());
    o.sFolder = cboFolderInFiles->currentText();
    o.bExtendedSearch = true;
    o.bListItemsFound = false;
    o.bListItemsReplaced = cbListItemsReplace->isChecked();
    o.bResultDialog = cbResultBoxReplace->isChecked();
    o.bHighlightItemsFound = false;
    // Scope rule of Replace All.
    o.bCurrent = rbReplaceGlobal->isChecked();
    o.bAllOpen = false;
    o.bFromSelection = rbReplaceSelection->isChecked() || rbReplaceProcedure->isChecked();
    o.bFromCursor = rbReplaceCursor->isChecked();
    // The chain overrides the plain values above: Selection and Cursor also set bCurrent, while
    // the open-documents scope leaves it false and sets bAllOpen.
    if (rbReplaceOpen->isChecked()) {
        o.bAllOpen = true;
    } else if (rbReplaceSelection->isChecked()) {
        o.bCurrent = o.bFromSelection = true;
    } else if (rbReplaceCursor->isChecked()) {
        o.bCurrent = o.bFromCursor = true;
    } else if (rbReplaceProcedure->isChecked()) {
        if (TQvMemo* Memo = FHost.ActiveEditor()) {
            // The user's selection is stored first, because selecting the method replaces it.
            o.SelStartX = Memo->SelStartX();
            o.SelStartY = Memo->SelStartY();
            o.SelEndX = Memo->SelEndX();
            o.SelEndY = Memo->SelEndY();
            // The record is only partly filled when this fails, so the caller must not start a
            // replace with it.
            if (!Memo->acnSelectCurrentProcedure())
                return false;
        }
        o.bCurrent = o.bFromSelection = o.bProcedure = true;
    }
    return true;
}

// SetSearchTextsInFiles has to run first, since both texts are read back from the search object.
void TSearchModalForm::FillRecordReplaceInFiles()
{
    TMainSearch& S = FHost.Search();
    TAdvSearchOptions& o = S.AdvSearchOpt;
    o.bCase = cbMatchCaseInFiles->isChecked();
    o.bReplacePreserveCase = cbPreserveCaseInFiles->isChecked();
    o.bMatchWord = cbMatchWordInFiles->isChecked();
    o.bRegular = cbRegExInFiles->isChecked();
    o.bSkipTags = cbSkipTagsInFiles->isChecked();
    o.bUp = false;
    o.bReplace = true;
    o.bCount = o.bPreviewRun = false;
    o.bPreview = cbPreviewReplaceInFiles->isChecked();
    // bBackup is the general switch, on if either backup box is checked; the next two flags tell
    // which kind was asked for.
    o.bBackup = cbBackupToSameFolder->isChecked() || cbBackupToFolder->isChecked();
    o.bBackToFile = cbBackupToSameFolder->isChecked();
    o.bBackToFolder = cbBackupToFolder->isChecked();
    // No scope flag is set in this method itself; that is left to this call.
    FillInFilesScope(o);
    o.sFind = DisplayToText(S.FindText());
    o.sReplace = DisplayToText(S.ReplaceText());
    o.bExtendedSearch = true;
    o.bListItemsFound = cbListItemsInFiles->isChecked();
    o.bResultDialog = cbResultBoxInFiles->isChecked();
    o.bHighlightItemsFound = false;
}

// The first click only finds and selects a match. In the modeless window, later clicks with the
// same find text replace that match and select the next. The modal window instead runs a
// confirmation pass or closes after the first find.
void TSearchModalForm::btnReplaceClick()
{
    TMainSearch& S = FHost.Search();
    // Repeat path: the user has seen the match the last step selected.
    if (!FModalForm && !FReplaceString.isEmpty() && cboFindR->currentText() == FReplaceString) {
        // Texts and options are read again on each repeat, because the user may have changed the
        // replacement or a check box since the last click.
        SetSearchTexts();
        FillRecordReplace();
        if (TQvMemo* Memo = FHost.ActiveEditor()) {
            // The replacement happens only if caret column and selection are as the last step left
            // them. If the match was at column 7 and the user has clicked at column 3, the
            // selection is dropped and the search just moves on.
            const bool SameCaret = Memo->CurX() == FOldCurX;
            if (SameCaret && !FOldSelection.isEmpty() && Memo->Selection() == FOldSelection)
                S.ReplaceInMemo();
            else if (SameCaret && FOldSelection.isEmpty() && S.AdvSearchOpt.bRegular)
                S.ReplaceInMemo();  // an empty expression match is replaced too
            else
                Memo->ClearSelection(true);
            S.FindNextInMemo(false, false, false, false, false);
            AfterReplaceStep(Memo);
        }
        TakeFocusBack();
        return;
    }

    // First step.
    MoveToTop(*cboFindR, FFavoritesCount, false);
    MoveToTop(*cboReplaceR, FFavoritesCount, true);
    if (FModalForm)
        hide();
    // While a macro records, the find steps and each replacement are its steps (ReplaceInMemo).
    TQvMemo* Memo = FHost.ActiveEditor();
    // The method is selected before the positions are read below, so they describe the method and
    // not the user's earlier selection.
    if (Memo && rbReplaceProcedure->isChecked())
        Memo->acnSelectCurrentProcedure();
    const bool SelectionScope = rbReplaceSelection->isChecked() || rbReplaceProcedure->isChecked();
    bool Column = false;
    int X = 0, Y = 0, SX = 0, SY = 0, EX = 0, EY = 0;
    // The scope is kept by value, as each match found becomes the new selection. Ordering makes
    // SX, SY the start even if the text was selected backwards.
    if (Memo && SelectionScope) {
        Column = Memo->ColumnMode();
        X = Memo->CurX();
        Y = Memo->CurY();
        SX = Memo->SelStartX();
        SY = Memo->SelStartY();
        EX = Memo->SelEndX();
        EY = Memo->SelEndY();
        TQvCustomMemo::OrderTextPositions(SX, SY, EX, EY, Column);
    }
    if (Memo && rbReplaceCursor->isChecked() && Memo->SelLength() > 0)
        Memo->SetTextCursor(std::min(Memo->SelStartX(), Memo->SelEndX()), std::min(Memo->SelStartY(), Memo->SelEndY()), true);
    try {
        SetSearchTexts();
    } catch (const Exception& E) {
        FHost.ShowMessage(E.Message());
        // The modal window was hidden above, so it is shown again for the user to correct the
        // text.
        if (FModalForm && !isVisible())
            show();
        return;
    }
    FillRecordReplace();
    S.SetSearchOptions(false);
    if (FModalForm && FHost.Settings().ReadBool(SSearchSection, QStringLiteral("PromptWindow"), false)) {
        bool EndedAtOnce = false;
        ConfirmationPass(Memo, SelectionScope, Column, X, Y, SX, SY, EX, EY, EndedAtOnce);
        // The pass has already closed the dialog in this case, so saving the state and the second
        // done() below are skipped.
        if (EndedAtOnce)
            return;
    } else {
        setResult(QDialog::Accepted);
        // The first step searches downwards whatever "Up" says.
        const int Found = S.FindNextInMemo(false, false, false, false, false);
        // The modal window is about to close, so after a hit the host is asked for its tool
        // window.
        if (Found > 0 && FModalForm)
            FHost.ShowReplaceToolWindow();
    }
    SaveState();
    // Storing the find text is what arms the repeat path; editing the find box makes the next
    // click a first step again.
    FReplaceString = cboFindR->currentText();
    AfterReplaceStep(Memo);
    if (FModalForm) {
        FClosedByCommand = true;
        done(QDialog::Accepted);
    } else {
        TakeFocusBack();
    }
}

// Finds a match, tests it against the kept scope, asks, and replaces or passes over it, until the
// matches run out or an answer ends the loop. X and Y are the caret and SX to EY the ordered
// selection from before the pass. EndedAtOnce tells the caller that the dialog is already closed;
// otherwise the caller closes it.
void TSearchModalForm::ConfirmationPass(TQvMemo* Memo, bool SelectionScope, bool Column, int X, int Y, int SX, int SY,
                                        int EX, int EY, bool& EndedAtOnce)
{
    TMainSearch& S = FHost.Search();
    // Answer carries over to the next round, where mrYesToAll changes both the find call and what
    // follows it; -1 means nothing has been asked yet.
    int Answer = -1, Count = 0;
    bool HavePos = false;
    QPoint Pos;
    TSearchDialogLook Look;
    Look.ReadWideString = [this](const QString& Section, const QString& Key, const QString& Default) {
        const QString T = FHost.LanguageText(Section, Key);
        return T.isEmpty() ? Default : T;
    };
    auto Prompt = std::make_unique<TReplacePrompt>(Look, FHost.MainWindow());
    // The prompt is destroyed before the dialog closes. The flag set here is the caller's own,
    // passed by reference.
    const auto EndAtOnce = [&] {
        EndedAtOnce = true;
        Prompt.reset();
        FClosedByCommand = true;
        done(QDialog::Accepted);
    };
    for (;;) {
        // 1.
        if (S.FindNextInMemo(cbUpR->isChecked(), false, false, Answer == TReplacePrompt::mrYesToAll, false) <= 0)
            break;
        // 2. The match may lie in another document.
        if (rbReplaceOpen->isChecked())
            if (TQvMemo* View = FHost.ActiveViewEditor())
                Memo = View;
        // 3. A match outside the kept selection ends the pass or is passed over.
        if (SelectionScope && Memo) {
            // The match is now the editor's selection, and its ends are ordered so that they
            // compare with the kept scope.
            int MSX = Memo->SelStartX(), MSY = Memo->SelStartY(), MEX = Memo->SelEndX(), MEY = Memo->SelEndY();
            TQvCustomMemo::OrderTextPositions(MSX, MSY, MEX, MEY);
            // In column mode the block's right edge matters as well. For columns 5 to 10 on rows 2
            // to 4, a match ending at column 12 ends the pass on row 4 but is passed over on row
            // 3, where later rows may still hold matches.
            if (Column && MEY == EY && MEX > EX)
                break;
            if (MEY > EY || (MEY == EY && MEX > EX)) {
                Memo->ClearSelection(true);
                break;
            }
            // A match before the start, which an upward search can reach, ends the pass too. It is
            // deselected first, so it is not left looking like a hit.
            if (MSY < SY || (MSY == SY && MSX < SX)) {
                Memo->ClearSelection(true);
                break;
            }
            // A match left of the block is passed over without a question, since the rest of the
            // block may still hold others.
            if (Column && MSX < SX)
                continue;
            if (Column && MEY < EY && MEX > EX)
                continue;
        }
        // 4. - 5.
        const QString Caption = Look.Text("FindReplace", "092", "Confirmation");
        const QString Title = Look.Text("FindReplace", "090", "Replace this Occurence?");
        const bool RegEx = cbRegExR->isChecked();
        // With expressions the prompt shows the texts held by the search object; otherwise it
        // shows what was typed in the boxes.
        const QString F = RegEx ? S.FindText() : cboFindR->currentText();
        const QString R = RegEx ? S.ReplaceText() : cboReplaceR->currentText();
        const QString Message = u'"' + TextToMarks(F) + QStringLiteral("\" -> \"") + TextToMarks(R) + u'"';
        // 6.
        if (Answer == TReplacePrompt::mrYesToAll) {
            // The match on which the user chose Yes to all was replaced in the previous round.
            // This round found another inside the scope, and ReplaceRest handles the rest without
            // asking; the count message below is not reached.
            ReplaceRest();
            EndAtOnce();
            return;
        }
        // 7.
        Prompt->setWindowTitle(Caption);
        Prompt->SetTitle(Title);
        Prompt->SetMessageString(Message);
        // The first prompt keeps its own position, and later ones open where the user left the
        // last.
        if (HavePos)
            Prompt->SetPosition(Pos);
        // A handler in OnReplacePrompt, if set, supplies the answer in place of the dialog.
        Answer = OnReplacePrompt ? OnReplacePrompt(*Prompt) : Prompt->exec();
        Pos = Prompt->Position();
        HavePos = true;
        // 8.
        if (Answer == TReplacePrompt::mrYes || Answer == TReplacePrompt::mrYesToAll || Answer == TReplacePrompt::mrOnce) {
            // A negative result stops the pass and closes the window without a count message.
            if (S.ReplaceInMemo() < 0) {
                EndAtOnce();
                return;
            }
            ++Count;
            if (Answer == TReplacePrompt::mrOnce)
                break;
        } else if (Answer == TReplacePrompt::mrCancel) {
            break;
        } else if (Memo) {
            // Any other answer passes over this match: the selection is dropped and the search
            // goes on.
            Memo->ClearSelection(true);
        }
    }
    // 10.
    if (Answer != TReplacePrompt::mrCancel) {
        // The count is reported even when it is 0, as when the first search finds nothing.
        QString Text = WindowText("FindReplace", "117", "%1 occurrence(s) replaced.");
        FHost.ShowReplaceResult(Text.replace(Text.indexOf(QStringLiteral("%1")), 2, QString::number(Count)));
    }
    // 11.
    if (SelectionScope && Memo && !rbReplaceProcedure->isChecked())
        Memo->InvalidateSearchDone(X, Y, SX, SY, EX, EY);
    // 12.
    setResult(QDialog::Accepted);
}

// Moves to the next match without replacing the current one. Recording it lets the next Replace
// click act on the new match.
void TSearchModalForm::btnSkipReplaceClick()
{
    TMainSearch& S = FHost.Search();
    TQvMemo* Memo = FHost.ActiveEditor();
    S.FindNextInMemo(false, false, false, false, false);
    AfterReplaceStep(Memo);
    TakeFocusBack();
}

void TSearchModalForm::btnReplaceAllClick()
{
    TMainSearch& S = FHost.Search();
    // 1.
    if (btnReplaceHexFind->isChecked() && FHexViewMode > 0) {
        // With hex find on in a hex view the command runs as a single Replace step, and nothing
        // below applies.
        btnReplaceClick();
        return;
    }
    // 2. - 3.
    MoveToTop(*cboFindR, FFavoritesCount, false);
    MoveToTop(*cboReplaceR, FFavoritesCount, true);
    // 5. The texts and the record first: a bad text or a Procedure scope without a method ends the command with
    // the window still shown.
    try {
        SetSearchTexts();
    } catch (const Exception& E) {
        FHost.ShowMessage(E.Message());
        return;
    }
    TQvMemo* Memo = FHost.ActiveEditor();
    if (!FillRecordReplaceAll())
        return;
    // A modal window stays on screen when a preview is asked for.
    if (FModalForm && !cbPreview->isChecked())
        hide();
    // 6.
    if (rbReplaceCursor->isChecked()) {
        // The cursor and selection scopes work on the editor directly and are tested before the
        // preview box. The other scopes go to one of two callbacks, which get no arguments, so the
        // record must be filled before either runs.
        S.ReplaceAllInMemo(false, false);
    } else if (rbReplaceSelection->isChecked()) {
        if (Memo)
            S.ReplaceAllInMemo(false, false);
    } else if (cbPreview->isChecked()) {
        if (S.OnReplacePreview)
            S.OnReplacePreview();
    } else if (S.OnAdvancedSearch) {
        S.OnAdvancedSearch();
    }
    // 7. - 8.
    SaveState();
    // With a preview the window stays open even when modal, so the user can return to it.
    if (!cbPreview->isChecked() && FModalForm) {
        FClosedByCommand = true;
        done(QDialog::Accepted);
    } else {
        TakeFocusBack();
    }
}

void TSearchModalForm::btnReplaceInFilesClick()
{
    TMainSearch& S = FHost.Search();
    // 1.
    QString Message;
    // The question names the scope. Folders separated by semicolons are listed one per line, and
    // since currentText() returns a copy, the box itself is not changed.
    if (rbFindInFolder->isChecked())
        Message = WindowText("FindReplace", "192", "Replace in all matching files of these folders?") +
                  QStringLiteral("\r\n\r\n") + cboFolderInFiles->currentText().replace(u';', QStringLiteral("\r\n"));
    else if (rbFindInProject->isChecked())
        Message = WindowText("FindReplace", "193", "Replace in all files of the project?");
    else
        Message = WindowText("FindReplace", "208", "Replace in all open documents?");
    // Asked before anything is touched, so declining leaves history, texts and record as they
    // were.
    if (!FHost.ConfirmYesCancel(WindowText("Hints", "309", "Replace in files"), Message))
        return;
    // 2. - 3.
    MoveToTop(*cboFindInFiles, FFavoritesCount, false);
    MoveToTop(*cboReplaceInFiles, FFavoritesCount, true);
    const bool Preview = cbPreviewReplaceInFiles->isChecked();
    if (!Preview)
        hide();
    // 4. - 5.
    SetSearchTextsInFiles();
    // Must follow the line above, because the record copies the texts that it sets.
    FillRecordReplaceInFiles();
    if (Preview) {
        // Both callbacks are optional; with none set nothing is replaced, but the state is still
        // saved.
        if (S.OnReplacePreview)
            S.OnReplacePreview();
    } else if (S.OnAdvancedSearch) {
        S.OnAdvancedSearch();
    }
    // 6. - 7.
    SaveState();
    if (!Preview) {
        // A modeless window stays hidden too, until it is opened again.
        FClosedByCommand = true;
        done(QDialog::Accepted);
    } else {
        TakeFocusBack();
    }
}
