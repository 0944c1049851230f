// The Search menu of the main window and its openers: the find/replace window on its pages, the find bar with its
// text seeded from the editor, find next and previous, the occurrence searches, highlights, braces, nodes,
// changed lines and the go-to window.
#include "MainForm.h"
#include "app/documents/DocumentMemo.h"
#include "MenuTable.h"

#include "app/commands/MainCommands.h"
#include "app/search/AdvancedSearch.h"
#include "app/search/MainSearch.h"
#include "app/search/window/SearchModalForm.h"
#include "app/settings/GuiSettings.h"
#include "common/MemIni.h"
#include "QvMemoControl/control/find/QFind.h"
#include "QvMemoControl/control/QvMemoFull.h"

#include <QApplication>
#include <QCheckBox>
#include <QToolButton>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>

namespace MainFormSearchMenu {

const QString kSearch = QStringLiteral("Search");
const QString kCustomizeSection = QStringLiteral("Customize");

bool ReadBool(const QString& Section, const char* Key, bool Default)
{
    // Without a settings file the caller's default applies, so the commands still work with their
    // usual behaviour.
    return SettingsIni ? SettingsIni->ReadBool(Section, QString::fromLatin1(Key), Default) : Default;
}

// A selection seeds the find text when it lies on one line, or on any number of lines with multi-line seeding.
bool SelectionSeeds(const TQvMemo& Memo, bool MultiLine)
{
    return Memo.SelLength() > 0 && (MultiLine || Memo.SelStartY() == Memo.SelEndY());
}

// Tab and CR LF as the expression escapes or as the one-line marks.
QString SeedText(const QString& Text, bool Escapes)
{
    if (!Escapes) return MarkTabsAndBreaks(Text);
    QString s = Text;
    s.replace(u'\t', QStringLiteral("\\t"));
    // Only the CR LF pair is replaced; a lone CR or LF passes through as it is. For example, a,
    // Tab, b, CR LF becomes the text a\tb\r\n.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
    return s;
}

void SetSeed(QComboBox* Box, const QString& Text)
{
    // Clearing first makes the next call a real change even when the box already holds Text, since
    // a Qt line edit signals only a differing text. Selecting everything at the end lets typing
    // replace the seed.
    Box->setEditText(QString());
    Box->setEditText(Text);
    if (Box->lineEdit()) Box->lineEdit()->selectAll();
}

}  // namespace MainFormSearchMenu

using namespace MainFormSearchMenu;

QString TMainForm::StringToHex(const QString& Text)
{
    QString s;
    // Two digits is a minimum, not a fixed width: a line feed gives 0A and the letter A gives 41,
    // but a character above 255 gives more, such as 20AC for the euro sign.
    for (QChar c : Text) s += QStringLiteral("%1").arg(c.unicode(), 2, 16, QChar(u'0')).toUpper();
    return s;
}

void TMainForm::SetHexSearchMode(TSearchMode ASearchMode)
{
    TSearchForm* bar = EnsureSearchForm();
    if (!bar) return;
    // The value-search flag matters only in the two hex modes; normal mode passes false whatever
    // FHexValueSearch holds. The bar is made here if it does not exist yet.
    switch (ASearchMode) {
    case schmNormal: bar->SetHexMode(0, false); break;
    case schmBinary: bar->SetHexMode(1, FHexValueSearch); break;
    case schmTextHex: bar->SetHexMode(2, FHexValueSearch); break;
    }
}

TSearchForm* TMainForm::SearchForm() { return ClosingFlag ? nullptr : EnsureSearchForm(); }

TSearchProgress* TMainForm::SearchProgress() { return ClosingFlag || !FHelper ? nullptr : FHelper->AdvSearch().SearchProgress(); }

// EnsureSearchDlg on its own would still return an existing window during closing; the test here
// makes the answer null from then on.
TSearchModalForm* TMainForm::SearchDialog() { return ClosingFlag ? nullptr : EnsureSearchDlg(); }

// Step 5 of opening the find bar: the find text from the editor. False in synchronised editing (the opener ends).
bool TMainForm::SeedSearchForm(TSearchForm* Bar, bool bResize)
{
    // Without an editor there is nothing to seed from, yet the result is true, so the opener
    // carries on with the text the bar already has.
    TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (!memo) return true;
    if (memo->SyncEdit()) return false;
    const bool seed = ReadBool(kSearch, "SelectionAsSearchString", true);
    // Multi-line seeding depends on seeding as a whole: with SelectionAsSearchString off,
    // IncludeMultiLineSelection is not even read.
    const bool multi = seed && ReadBool(kSearch, "IncludeMultiLineSelection", false);
    auto* incremental = qobject_cast<TQFindForm*>(memo->FindForm());
    // The sources are tried in order and the first match wins. Text in the incremental find field
    // goes before the selection, but only while that field is visible and has the focus.
    if (incremental && incremental->isVisible() && incremental->txtFind->hasFocus()) {
        SetSeed(Bar->cboFind, incremental->txtFind->text());
    } else if (seed && SelectionSeeds(*memo, multi)) {
        QString text = memo->Selection();
        if (memo->BinaryMode())
            text = StringToHex(text);
        else
            text = SeedText(text, Bar->cbRegEx->isChecked());
        SetSeed(Bar->cboFind, text);
    } else if (memo->SelLength() > 0) {
        Bar->cboScope->setCurrentIndex(TSearchForm::scSelection);
    } else if (!bResize && ReadBool(kSearch, "Word", true)) {
        // The word at the cursor is taken only when nothing is selected and the call is not for a
        // resize. An empty word leaves the earlier find text in place.
        const QString word = memo->TokenAtCursor();
        if (!word.isEmpty()) SetSeed(Bar->cboFind, memo->BinaryMode() ? StringToHex(word) : word);
    }
    // Runs once after whichever branch was taken, also when no text was seeded, so the bar is
    // brought up to date on every path that returns true from here.
    Bar->cboFindChange();
    return true;
}

void TMainForm::HideSearchDlg()
{
    // The window is hidden, not destroyed, so its fields are there at the next opening. The result
    // is set before hiding because hiding a QDialog that runs modally ends its event loop, and the
    // waiting call then returns this value.
    if (SearchDlg && SearchDlg->isVisible()) {
        SearchDlg->setResult(QDialog::Rejected);
        SearchDlg->hide();
    }
}

// Seeds the find fields of the find/replace window; false in synchronised editing (nothing is shown).
bool TMainForm::SeedSearchDlg(TSearchModalForm* Dlg, bool ReplacePage)
{
    TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    // No editor still gives true: the window opens with the fields as they were last left, and the
    // update calls at the end are skipped.
    if (!memo) return true;
    if (memo->SyncEdit()) return false;
    const bool seed = ReadBool(kSearch, "SelectionAsSearchString", true);
    const bool multi = seed && ReadBool(kSearch, "IncludeMultiLineSelection", false);
    if (seed && SelectionSeeds(*memo, multi)) {
        const QString text = memo->Selection();
        // The Replace page's opener writes escapes where a page's expression box is checked; the Find opener
        // always writes the marks.
        SetSeed(Dlg->cboFindF, SeedText(text, ReplacePage && Dlg->cbRegExF->isChecked()));
        // Each page follows its own expression box, so one selection can arrive as escapes on one
        // page and as marks on the other.
        SetSeed(Dlg->cboFindR, SeedText(text, ReplacePage && Dlg->cbRegExR->isChecked()));
        // The files field takes the selection only from the Find opener; from the Replace opener
        // it keeps its text. The word branch below fills all three fields either way.
        if (!ReplacePage) SetSeed(Dlg->cboFindInFiles, SeedText(text, false));
    } else if (memo->SelLength() == 0 && ReadBool(kSearch, "Word", true)) {
        // A selection that was refused as a seed also rules out the word at the cursor, because
        // this branch asks for an empty selection. The fields then stay unchanged.
        const QString word = memo->TokenAtCursor();
        if (!word.isEmpty())
            for (QComboBox* box : {Dlg->cboFindF, Dlg->cboFindR, Dlg->cboFindInFiles}) SetSeed(box, word);
    }
    Dlg->UpdateButtonsR();
    Dlg->cboFindFChange();
    if (!ReplacePage) Dlg->cboFindInFilesChange();
    return true;
}

void TMainForm::ShowReplaceWindow(bool InFolder)
{
    TSearchModalForm* dlg = EnsureSearchDlg();
    if (!dlg) return;
    // The window is shared with GotoCommand, which leaves GotoOnly and GotoSelectIndex set for the
    // Go to page. Each opener therefore resets all mode fields before showing; one left out would
    // carry over from the previous use.
    dlg->GotoSelectIndex = -1;
    dlg->GotoOnly = false;
    dlg->FindInFolder = InFolder;
    dlg->ReplaceInFolder = InFolder;
    dlg->FindInProject = false;
    dlg->SetPos(FSearchFormLeft, FSearchFormTop);
    dlg->SetActivePage(InFolder ? 2 : 1);
    // In synchronised editing this returns with the mode fields, position and page already set but
    // without showing the window. The next opener sets them again, so nothing of that state is
    // relied on.
    if (!SeedSearchDlg(dlg, true)) return;
    dlg->SetModalForm(SettingsIni && GuiSettings::SearchWindowModal(*SettingsIni));
    dlg->ShowSearch(InFolder ? 2 : 1);
}

void TMainForm::OpenModalFindForm(bool bFindInFolder, bool bFindInProject)
{
    // A window still on screen is hidden first, so the new mode, page and modality take effect in
    // a fresh showing.
    HideSearchDlg();
    TSearchModalForm* dlg = EnsureSearchDlg();
    if (!dlg) return;
    dlg->GotoSelectIndex = -1;
    dlg->GotoOnly = false;
    dlg->FindInFolder = bFindInFolder;
    dlg->FindInProject = bFindInProject;
    dlg->ReplaceInFolder = false;
    dlg->SetPos(FSearchFormLeft, FSearchFormTop);
    // Folder and project searches share page 2 and differ only in the two flags set above; a
    // search in the text uses page 0. The same page number is passed to ShowSearch once the fields
    // are seeded.
    dlg->SetActivePage(bFindInFolder || bFindInProject ? 2 : 0);
    if (!SeedSearchDlg(dlg, false)) return;
    dlg->SetModalForm(SettingsIni && GuiSettings::SearchWindowModal(*SettingsIni));
    dlg->ShowSearch(bFindInFolder || bFindInProject ? 2 : 0);
}

// ---- the Search menu's commands

void TMainForm::SearchFindClick()
{
    // Focus in an external memo forces the window even when the setting asks for the find bar.
    if (ReadBool(kCustomizeSection, "SearchInWindow", true) || (FCommands && FCommands->ExternalMemoFocused())) {
        HideSearchDlg();
        OpenModalFindForm(false, false);
    } else {
        OpenSearchForm(false, true, false, false, true);
    }
}

void TMainForm::ReplaceClick()
{
    if (ReadBool(kCustomizeSection, "SearchInWindow", true))
        ShowReplaceWindow(false);
    else
        OpenSearchForm(false, false, false, false, true);
}

void TMainForm::FindInFilesActionExecute()
{
    HideSearchDlg();
    if (!ReadBool(kCustomizeSection, "SearchInWindow", true))
        OpenSearchForm(true, true, false, false, true);
    else
        OpenModalFindForm(true, false);
}

void TMainForm::ReplaceInFilesActionExecute()
{
    if (ReadBool(kCustomizeSection, "SearchInWindow", true)) {
        HideSearchDlg();
        ShowReplaceWindow(true);
    } else {
        OpenSearchForm(true, false, false, false, true);
    }
}

void TMainForm::FindNextPrevious(bool bUp)
{
    TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    // 1. The find routine records the step itself (with its options and text); a second step here would
    // replay as two finds.
    Q_UNUSED(memo);
    // 2.
    if (TSearchForm* bar = EnsureSearchForm(); bar && FindBarVisible()) {
        QWidget* focus = QApplication::focusWidget();
        // The focus can sit on the combo box itself or on a child such as its line edit, so both
        // count as being in the box. Then the step goes through the bar's own button handlers;
        // with the focus elsewhere it goes to the search in the memo.
        const auto inBox = [focus](QComboBox* box) { return focus && (focus == box || box->isAncestorOf(focus)); };
        if (inBox(bar->cboFind) || inBox(bar->cboReplace)) {
            if (bUp)
                bar->btnFindUpClick();
            else
                bar->btnFindNextClick();
            return;
        }
    }
    // 3.
    FHelper->Search().FindNextInMemo(bUp, true, true, false, false);
}

void TMainForm::IncrementalSearchActionExecute()
{
    TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (!memo) return;
    // Reads FSearchForm directly, so this command does not create a bar just to look at it. With
    // the focus in the find box its text starts the search; otherwise the selection does, or an
    // empty string when nothing is selected.
    if (FSearchForm && FindBarVisible() && FSearchForm->cboFind->hasFocus())
        memo->acnIncrementalSearch(FSearchForm->cboFind->currentText());
    else
        memo->acnIncrementalSearch(memo->SelLength() > 0 ? memo->Selection() : QString());
}

void TMainForm::OccurrenceSearch(bool Forward, bool Clipboard, TQvMemo* Memo)
{
    // An editor passed by the caller goes before the active one; with neither, the command does
    // nothing.
    TQvMemo* memo = Memo ? Memo : FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (!memo) return;
    // The clipboard is read once, so both passes look for the same text even if the clipboard
    // changes while the question is open. Without the Clipboard option the text passed on is
    // empty.
    const QString clip = Clipboard && QApplication::clipboard() ? QApplication::clipboard()->text() : QString();
    QString w = clip;
    if (Forward ? memo->acnNextOccurrence(w) : memo->acnPreviousOccurrence(w)) return;
    // Two settings govern the wrap: with Continue off a miss ends the command, and with
    // ContinueMessage off the search wraps without asking.
    if (!ReadBool(kSearch, "Continue", true)) return;
    if (ReadBool(kSearch, "ContinueMessage", true)) {
        const QString text = FHelper->ReadText(QStringLiteral("Messages"), QStringLiteral("088"),
                                               SearchDefaultText(QStringLiteral("Messages"), QStringLiteral("088")));
        if (FHelper->SearchHost().Prompt(QString(), text, pbYes | pbNo, TPromptType::Confirmation) != mrYes) return;
    }
    if (Forward) {
        memo->SetTextCursor(0, 0, true);
    } else {
        const int last = std::max(0, memo->LineCount() - 1);
        memo->SetTextCursor(memo->LineLength(last), last, true);
    }
    // Filled again so that the second pass starts from the original text, whatever the first call
    // did with w. The result of this pass is not tested, so a command wraps at most once.
    w = clip;
    Forward ? memo->acnNextOccurrence(w) : memo->acnPreviousOccurrence(w);
}

void TMainForm::GotoCommand(int SelectIndex)
{
    TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (!memo) return;
    // A modeless window still open is shown again, modally, so that its showing fills the Go to page.
    HideSearchDlg();
    TSearchModalForm* dlg = EnsureSearchDlg();
    if (!dlg) return;
    // 2.
    if (memo->BinaryMode())
        dlg->SetHexViewMode(1);
    else if (memo->HexView())
        dlg->SetHexViewMode(2);
    // 3. A selection over several lines presets nothing.
    const bool last = SelectIndex < 0;
    // A negative SelectIndex is the plain Go to command, and only then does EditFind receive the
    // text as well. With an index of 0 to 2 the selection or word reaches the two find boxes
    // alone.
    if (memo->SelLength() > 0 && memo->SelStartY() == memo->SelEndY()) {
        const QString text = memo->Selection();
        dlg->cboFindR->setEditText(text);
        dlg->cboFindF->setEditText(text);
        if (last) dlg->EditFind->setText(text);
    } else if (memo->SelLength() == 0 && ReadBool(kSearch, "Word", true)) {
        // An empty word is written too, so here it clears the boxes, whereas SeedSearchDlg keeps
        // their old text.
        const QString word = memo->TokenAtCursor();
        dlg->cboFindF->setEditText(word);
        dlg->cboFindR->setEditText(word);
        if (last) dlg->EditFind->setText(word);
    }
    // 4.
    dlg->GotoSelectIndex = SelectIndex;
    dlg->GotoOnly = true;
    // 5.
    dlg->UpdateButtonsR();
    dlg->cboFindFChange();
    dlg->SetPos(FSearchFormLeft, FSearchFormTop);
    // Modal regardless of the SearchWindowModal setting that the other openers follow. The mode
    // fields, texts and position must all be in place before ShowSearch.
    dlg->SetModalForm(true);
    dlg->ShowSearch(3);
}

void TMainForm::SetupSearchMenu()
{
    struct TDef {
        const char* Name;
        const char* Keys;
        std::function<void()> Execute;
        std::function<bool()> Enabled;  // empty: always
    };
    // The pointer is copied into the conditions below, so FCommands has to be set before this
    // method runs and must live as long as the actions. A null taken here keeps the commands that
    // depend on it disabled.
    TMainCommands* c = FCommands.get();
    // The editor is looked up at each call, not captured, so an action follows the active
    // document.
    const auto memo = [this]() -> TQvMemo* { return FDocuments ? FDocuments->GetMemoControl() : nullptr; };
    const std::function<bool()> doc = [c] { return c && c->Doc(); };
    const std::function<bool()> focus = [c] { return c && c->HasMemoFocus(false); };
    const std::function<bool()> focusNoSync = [c] { return c && c->HasMemoFocus(true); };
    const std::function<bool()> isMemo = [memo] { return memo() != nullptr; };
    const std::function<bool()> braces = [c] { return c && !c->IsMemoInBinaryMode(true) && c->HasMemoFocus(false); };
    // Wraps an editor method as a command that does nothing when there is no editor, since an
    // action may run after its last enabled check.
    const auto onMemo = [memo](void (TQvMemo::*Op)()) {
        return [memo, Op] {
            if (TQvMemo* m = memo()) (m->*Op)();
        };
    };
    const auto onMemoBool = [memo](void (TQvMemo::*Op)(bool), bool Value) {
        return [memo, Op, Value] {
            if (TQvMemo* m = memo()) (m->*Op)(Value);
        };
    };
    // Direction and IncludeSaved give four commands from one helper; the two Alt entries in the
    // table are those that pass false for IncludeSaved.
    const auto changed = [memo](bool Forward, bool IncludeSaved) {
        return [memo, Forward, IncludeSaved] {
            if (TQvMemo* m = memo())
                Forward ? m->acnFindNextChangedLine(IncludeSaved) : m->acnFindPreviousChangedLine(IncludeSaved);
        };
    };
    // A new command needs one row: name, keys, handler and condition. Empty keys mean no shortcut,
    // and an empty condition leaves the command permanently enabled.
    const TDef defs[] = {
        {"FindInTextAction", "Ctrl+F", [this] { SearchFindClick(); }, {}},
        {"ReplaceInTextAction", "Ctrl+R", [this] { ReplaceClick(); }, {}},
        {"FindInFilesAction", "Ctrl+Shift+F", [this] { FindInFilesActionExecute(); }, {}},
        {"ReplaceInFilesAction", "", [this] { ReplaceInFilesActionExecute(); }, {}},
        {"FindNextAction", "F3", [this] { FindNextPrevious(false); }, doc},
        {"FindPreviousAction", "Shift+F3", [this] { FindNextPrevious(true); }, doc},
        {"IncrementalSearchAction", "Ctrl+E", [this] { IncrementalSearchActionExecute(); }, isMemo},
        {"NextOccurrenceAction", "Ctrl+Shift+Down", [this] { OccurrenceSearch(true, false); }, focus},
        {"PreviousOccurrenceAction", "Ctrl+Shift+Up", [this] { OccurrenceSearch(false, false); }, focus},
        {"FindNextClipboardContentAction", "", [this] { OccurrenceSearch(true, true); }, focus},
        {"FindPreviousClipboardContentAction", "", [this] { OccurrenceSearch(false, true); }, focus},
        {"HighlightWordsAction", "", onMemoBool(&TQvMemo::acnHighlightText, false), focus},
        {"HighlightSelectionAction", "", onMemoBool(&TQvMemo::acnHighlightSelection, false), focus},
        {"UnHighlightWordsAction", "", onMemo(&TQvMemo::acnUnHighlightText), focus},
        {"UnHighlightSelectionAction", "", onMemo(&TQvMemo::acnUnHighlightSelection), focus},
        {"UnHighlightFindAction", "", onMemo(&TQvMemo::acnUnHighlightFoundText), focus},
        {"UnhighlightAllAction", "", onMemo(&TQvMemo::acnUnhighlightAll), focus},
        {"MatchingBraceAction", "Ctrl+.", onMemo(&TQvMemo::acnMatchingBrace), braces},
        {"NextNodeAction", "Alt+Down", onMemo(&TQvMemo::acnFindNextNode), focus},
        {"PreviousNodeAction", "Alt+Up", onMemo(&TQvMemo::acnFindPreviousNode), focus},
        {"NextChangedLineAction", "Alt+F3", changed(true, true), focus},
        {"PreviousChangedLineAction", "Shift+Alt+F3", changed(false, true), focus},
        {"NextChangedLineAltAction", "", changed(true, false), focus},
        {"PreviousChangedLineAltAction", "", changed(false, false), focus},
        {"GotoAction", "Ctrl+G", [this] { GotoCommand(-1); }, focusNoSync},
        {"GotoSelectFunctionAction", "", [this] { GotoCommand(0); }, focusNoSync},
        {"GotoSelectLineAction", "", [this] { GotoCommand(1); }, focusNoSync},
        {"GotoSelectBookmarkAction", "", [this] { GotoCommand(2); }, focusNoSync},
        // A folder run needs no document.
        {"MultiExpressionsSearchAction", "", [this] { MultiExpressionsSearchActionExecute(); }, {}},
        {"HighlightExpressionsAction", "", [this] { HighlightExpressionsActionExecute(); }, isMemo},
        {"RegExCreatorAction", "", [this] { RegExCreatorActionExecute(); }, {}},
    };
    for (const TDef& d : defs) {
        const QString name = QString::fromLatin1(d.Name);
        TQvAction* a = FActionList->Find(name);
        // An action that already exists under the name is reused and bound again, so other holders
        // of it keep a valid pointer and a repeated run adds no duplicates.
        if (!a) a = FActionList->Add(name, QString(), CommandWords(name), QKeySequence(), {});
        a->Category = kSearch;
        // An empty text gives an empty key sequence, which also removes a shortcut the action had
        // before.
        const QKeySequence keys(QString::fromLatin1(d.Keys));
        a->ShortCut = KeysToShortCut(keys);
        a->setShortcut(keys);
        a->OnExecute = d.Execute;
        // The condition is copied into the handler because the table is local and gone once this
        // method returns.
        if (d.Enabled)
            a->OnUpdate = [a, on = d.Enabled] {
                const bool e = on();
                if (a->isEnabled() != e) a->setEnabled(e);
            };
        else
            a->OnUpdate = {};
        // The first state is worked out at once, so an action does not appear enabled while
        // waiting for its first update.
        a->setEnabled(!d.Enabled || d.Enabled());
        // Qt fires an action's shortcut only through a widget the action belongs to, so adding it
        // to the window makes the keys work without a menu entry.
        if (!actions().contains(a)) addAction(a);
    }
    // Called once after the loop, when all handlers and conditions have been replaced.
    FActionList->InvalidateIdleList();
}
