// Settings that reach every open editor (fonts and zoom, the view and abbreviation switches, spelling), the View
// menu's switches with their settings keys, zoom by command and by Ctrl+wheel, and the toolbar switches.
#include "MainForm.h"

#include "Trace.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/TabGroups.h"
#include "app/documents/Documents.h"
#include "app/scripting/ScriptEvents.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/control/hex/QvHexView.h"
#include "common/MemIni.h"

#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace MainFormView {

const QString kViewEditorMisc = QStringLiteral("EditorMisc");

// The check of a switch: what the handler applied last, kept apart from the check a trigger already flipped.
void SetViewCheck(QAction* A, bool On) {
    // A null action is accepted, so callers can pass the result of a lookup directly. A checkable
    // action flips its check before it reports the trigger, so the check may already be right; it
    // is then left alone and sends no second signal.
    if (!A) return;
    A->setProperty("ViewChecked", On);
    if (A->isChecked() != On) A->setChecked(On);
}

// The result has its dot: "Report.Final.TXT" gives ".txt", and "Makefile" gives an empty text. The
// folder is cut off first, or "/a.b/readme" would yield ".b/readme".
QString LowerFileSuffix(const TQvMemo* Memo) {
    const QString path = Memo->FilePath();
    const QString name = QFileInfo(path).fileName();
    const int dot = int(name.lastIndexOf(u'.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

}  // namespace MainFormView

using namespace MainFormView;

// The one walk over the editors on the tabs. Fn gets each editor once per sheet; with WithSplit
// its split partner too. Callers that handle the partner themselves pass false.
template <typename F>
void TMainForm::ForEveryMemo(bool WithSplit, F&& Fn) {
    if (!FDocuments) return;
    // The indices 0 to 5 are the possible page groups; one not in use gives null and is skipped.
    for (int g = 0; g < 6; ++g) {
        TPageControl* pc = FDocuments->GetPageControlFromIndex(g);
        if (!pc) continue;
        const int active = pc->currentIndex();
        for (int p = 0; p < pc->PageCount(); ++p) {
            TElTabSheet* sheet = pc->Page(p);
            if (!sheet) continue;
            // A split partner that sits on the sheet too is refreshed once.
            QList<TQvMemo*> done;
            // The list starts afresh on each sheet. If A and its partner B both sit on the sheet,
            // B comes first as A's partner and is skipped when its own turn comes.
            auto once = [&](TQvMemo* M) {
                if (!M || done.contains(M)) return;
                done << M;
                Fn(M);
            };
            for (QWidget* control : sheet->Controls()) {
                auto* memo = qobject_cast<TQvMemo*>(control);
                if (!memo) continue;
                once(memo);
                if (WithSplit) once(qobject_cast<TQvMemo*>(memo->SplitMemo()));
            }
        }
        // If Fn caused another tab to come forward, the one in front before is brought back. The
        // range is tested again, as the number of pages may have changed too.
        if (active >= 0 && active < pc->PageCount() && pc->currentIndex() != active) pc->setCurrentIndex(active);
    }
}

void TMainForm::UpdateAllMemoForFontChange(bool bSaveOldFontHeight) {
    // The editor in front is the model for the others. Without one nothing is updated; a zoom step
    // is still in the settings by then.
    auto* active = FDocuments ? qobject_cast<TQvMemo*>(FDocuments->GetMemoControl()) : nullptr;
    if (!active) return;
    // All the model's values are read before the walk, because the walk changes that editor too;
    // read inside it, they would depend on the order of the tabs.
    const QFont font = active->Font(), altFont = active->AltFont();
    const int height = active->FontHeight(), altHeight = active->AltFontHeight();
    const int oldHeight = active->OldFontHeight(), oldAltHeight = active->OldAltFontHeight();
    // Fonts and heights pass just between documents with the same suffix: with "main.cpp" in
    // front, "util.cpp" takes its font and "notes.txt" does not. The zoom below reaches both.
    const QString ext = LowerFileSuffix(active);
    const int increase = SettingsIni->ReadInteger(kViewEditorMisc, QStringLiteral("EditorFontIncrease"), 0);
    auto copyFonts = [&](TQvMemo* M) {
        QFont f = M->Font(), a = M->AltFont();
        // Family and size are copied into the editor's own font, so its other traits, such as
        // weight, stay as they were.
        f.setFamily(font.family());
        a.setFamily(altFont.family());
        // Qt reports -1 for a font sized in pixels; the editor then keeps its own size.
        if (font.pointSize() > 0) f.setPointSize(font.pointSize());
        if (altFont.pointSize() > 0) a.setPointSize(altFont.pointSize());
        // The font setters switch the alternative font on or off and measure the font they set; the editor keeps
        // its own choice, and the font in use is measured last (else a pane outside a settings bracket, the second
        // pane of a split view, went on drawing with the alternative font).
        const bool useAlt = M->UseAltFont();
        M->SetFont(f);
        M->SetAltFont(a);
        M->SetUseAltFont(useAlt);
        if (useAlt) M->AltFontChanged();
        else M->FontChanged();
    };
    // Handles one editor with its split partner. It is the reason the walk below runs with
    // WithSplit off: the partner would otherwise be treated a second time as an editor of its own.
    auto apply = [&](TQvMemo* M) {
        auto* split = qobject_cast<TQvMemo*>(M->SplitMemo());
        // An editor that names itself as its partner must not open a second settings bracket
        // inside its own.
        if (split == M) split = nullptr;
        // The bracket gathers the changes up to EndSettingsUpdate, and every path through here has
        // to reach that call.
        M->BeginSettingsUpdate();
        // Set for every editor whatever its suffix, as the zoom is one value for the whole
        // program.
        M->SetFontIncreaseValue(increase);
        if (split) split->SetFontIncreaseValue(increase);
        if (LowerFileSuffix(M) == ext) {
            // The model already has these fonts; its heights are set again all the same, followed
            // by the font announcements.
            if (M != active) copyFonts(M);
            M->SetFontHeight(height);
            M->SetAltFontHeight(altHeight);
            if (split) {
                split->BeginSettingsUpdate();
                copyFonts(split);
                split->EndSettingsUpdate();
            }
            // The font in use is announced last, so it is the one measured.
            if (M->UseAltFont()) {
                M->FontChanged();
                M->AltFontChanged();
            } else {
                M->AltFontChanged();
                M->FontChanged();
            }
        }
        if (bSaveOldFontHeight) {
            // These also ignore the suffix: each editor gets the old heights of the editor in
            // front.
            M->SetOldFontHeight(oldHeight);
            M->SetOldAltFontHeight(oldAltHeight);
        }
        M->EndSettingsUpdate();
    };
    // Editors that are not on the tabs, and so are not found by the walk. The guarded pointers
    // turn null when such an editor is gone.
    for (const QPointer<TQvMemo>& m : FExternalMemoList)
        if (m) apply(m);
    ForEveryMemo(false, apply);
}

// The settings are the source here, not the checks in the menu, so a command has to write its key
// before it calls this. The defaults must match those in the toggle commands: if one read a
// missing key as on and the other as off, the first click would seem to do nothing.
void TMainForm::UpdateAllMemoForMenuOptionChange() {
    TMemIniFileW& ini = *SettingsIni;
    const bool smart = ini.ReadBool(kViewEditorMisc, QStringLiteral("SmartHighlightEnable"), true);
    const bool indent = ini.ReadBool(kViewEditorMisc, QStringLiteral("IndentLines"), false);
    const bool tab = ini.ReadBool(kViewEditorMisc, QStringLiteral("ExpandAbbreviationWithTab"), true);
    const bool space = ini.ReadBool(kViewEditorMisc, QStringLiteral("ExpandAbbreviationWithSpace"), false);
    const bool cursorLine = ini.ReadBool(kViewEditorMisc, QStringLiteral("ShowCursorLine"), false);
    ForEveryMemo(true, [&](TQvMemo* M) {
        M->SetSmartHighlight(smart);
        M->SetShowIndentLines(indent);
        M->SetShowCursorLine(cursorLine);
        M->SetTabShouldExpandAbbreviations(tab);
        M->SetSpaceShouldExpandAbbreviations(space);
        // A hidden editor is not redrawn now; it has its new values and paints with them when its
        // tab is shown.
        if (M->isVisible()) M->Invalidate();
    });
}

void TMainForm::UpdateAllMemoForSpellChange() {
    ForEveryMemo(true, [](TQvMemo* M) {
        M->SetSpellLanguage(QString());
        // Colours and folding are marked for a fresh pass before the spelling call below, which
        // sets off the new check.
        M->SetUpdateSyntax(true);
        M->SetUpdateFolding(true);
        M->SetDoThreadInvalidate(true);
        // The editor takes the new permission and checks every line again (or drops its marks).
        M->UpdateSpellCheck();
        if (M->isVisible()) M->Invalidate();
    });
}

// ---- the View menu's switches

void TMainForm::ViewLineNumbersClick() {
    auto* memo = FDocuments ? qobject_cast<TQvMemo*>(FDocuments->GetMemoControl()) : nullptr;
    if (!memo) return;
    QString section = QStringLiteral("Default Gutter");
    const QString ext = LowerFileSuffix(memo);
    // A document with syntax styles uses the name of its syntax: type "C++" gives the section "C++
    // Gutter".
    if (memo->SyntaxStyles()) {
        const auto* doc = qobject_cast<TQvDocumentMemo*>(memo);
        section = (doc ? doc->SyntaxType() : QString()) + QStringLiteral(" Gutter");
    } else if (!memo->IsASCII() && ext != QLatin1String(".nfo") && ext != QLatin1String(".diz")) {
        // Plain text has two sections, and the theme-colour switch kept in "Text Gutter" picks
        // between them.
        section = SettingsIni->ReadBool(QStringLiteral("Text Gutter"), QStringLiteral("ThemeColorStyle"), false)
                      ? QStringLiteral("Text Gutter")
                      : QStringLiteral("ANSI Gutter");
    } else {
        // Reached by ASCII documents and by .nfo and .diz files, whose suffix alone is enough.
        section = QStringLiteral("Terminal Gutter");
    }
    // The check follows the document in front, so the switch turns that document's line numbers over.
    const bool on = !memo->LineNumbers();
    SetViewCheck(MenuItem(QStringLiteral("ViewLineNumbers")), on);
    memo->SetLineNumbers(on);
    SettingsIni->WriteBool(section, QStringLiteral("LineNumbers"), on);
}

void TMainForm::ViewRulerClick() {
    // The new state is the opposite of the stored one, not of the check, which the trigger may
    // have flipped already. The default is on, so with no key stored the first click hides the
    // ruler.
    const bool on = !SettingsIni->ReadBool(kViewEditorMisc, QStringLiteral("ShowRuler"), true);
    // The ruler has both a command and a menu entry; each keeps its own check, so both are set.
    SetViewCheck(FindAction(QStringLiteral("ShowRulerAction")), on);
    SetViewCheck(MenuItem(QStringLiteral("ViewRuler")), on);
    SettingsIni->WriteBool(kViewEditorMisc, QStringLiteral("ShowRuler"), on);
    // Split partners are included, or the second pane would keep its old ruler.
    ForEveryMemo(true, [on](TQvMemo* M) {
        M->SetShowRuler(on);
        M->Invalidate();
    });
}

void TMainForm::ViewSpecialSpacesClick() {
    // Follows the pattern of the ruler, but the default is off: with no key stored the first click
    // shows the marks. The helper applies the option and the key is written last.
    const bool on = !SettingsIni->ReadBool(kViewEditorMisc, QStringLiteral("ShowSpaces"), false);
    SetViewCheck(FindAction(QStringLiteral("ViewSpaceAndTabsAction")), on);
    FHelper->ViewOptions(voShowSpaces, on);
    SettingsIni->WriteBool(kViewEditorMisc, QStringLiteral("ShowSpaces"), on);
}

void TMainForm::ViewSpecialBreaksClick() {
    const bool on = !SettingsIni->ReadBool(kViewEditorMisc, QStringLiteral("ShowLineBreak"), false);
    SetViewCheck(FindAction(QStringLiteral("ViewLineBreaksAction")), on);
    FHelper->ViewOptions(voShowLineBreaks, on);
    SettingsIni->WriteBool(kViewEditorMisc, QStringLiteral("ShowLineBreak"), on);
}

void TMainForm::ViewHighlightCurrentLineClick() {
    // On by default, so the first click without a stored key turns the highlight off.
    const bool on = !SettingsIni->ReadBool(kViewEditorMisc, QStringLiteral("HighlightLine"), true);
    SetViewCheck(MenuItem(QStringLiteral("ViewHighlightCurrentLine")), on);
    FHelper->ViewOptions(voHighlightLine, on);
    SettingsIni->WriteBool(kViewEditorMisc, QStringLiteral("HighlightLine"), on);
}

void TMainForm::ViewHighlightBracesClick() {
    const bool on = !SettingsIni->ReadBool(kViewEditorMisc, QStringLiteral("HighlightBraces"), true);
    SetViewCheck(MenuItem(QStringLiteral("ViewHighlightBraces")), on);
    FHelper->ViewOptions(voHighlightBraces, on);
    SettingsIni->WriteBool(kViewEditorMisc, QStringLiteral("HighlightBraces"), on);
}

void TMainForm::ToggleIndentLinesActionExecute() {
    const bool on = !SettingsIni->ReadBool(kViewEditorMisc, QStringLiteral("IndentLines"), false);
    SetViewCheck(FindAction(QStringLiteral("ToggleIndentLinesAction")), on);
    // Has to be stored before the next call, which reads this key back from the settings and hands
    // it to the editors.
    SettingsIni->WriteBool(kViewEditorMisc, QStringLiteral("IndentLines"), on);
    UpdateAllMemoForMenuOptionChange();
}

// The active document in hex: with [EditorMisc] HexViewReopen (default on) a text document is read again from
// its own bytes as a binary document (8-bit cells, the hex menu's Bytes per column switches to 16-bit ones) and
// back to its text form with its code page, mark and wrap; otherwise the editor shows its text units in hex.
// The caret keeps its place both ways: its byte offset in the saved text (or its unit offset in the units' view).
void TMainForm::ToggleHexViewActionExecute() {
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    // A text comparison keeps its own view; the update method below disables the command for it as
    // well.
    if (!memo || memo->TextDiffMode()) return;
    const bool on = !memo->HexView();
    const bool reopen = SettingsIni && SettingsIni->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("HexViewReopen"), true);
    // The same store is used before and after the reopening, which loads new content into this
    // editor.
    TQvMemoStrings& store = *memo->Lines();
    if (reopen && on && !memo->BinaryMode()) {
        // Taken before the reopening, while the rows and columns of the text still exist. Bytes
        // are the one measure both forms share.
        const std::int64_t byte = store.SavedByteOffset(memo->CurY(), memo->CurX());
        memo->HexEditBegin();
        // Notes that this command made the document binary. On the way back only such a document
        // is read again as text; one that was opened as binary goes through the last branch and
        // merely changes its view.
        memo->setProperty("HexEditReopened", true);
        ReopenDocumentWithEncoding(0, false, -1, false);
        // The reopening may not have gone through, so the mode is tested again before the caret is
        // placed. The offset is held to the number of bytes there are.
        if (TQvHexView* hex = memo->BinaryMode() && memo->HexView() ? memo->HexViewer() : nullptr)
            hex->HexGotoAddress(std::min(byte, store.GetHexCount()), false);
    } else if (reopen && !on && memo->BinaryMode() && memo->property("HexEditReopened").toBool()) {
        const TQvHexView* hex = memo->HexViewer();
        // Row times row length plus column: row 3 at 16 bytes a row, column 5, is byte 53. It is
        // read before the hex editing ends, while the viewer still shows the caret; without a
        // viewer the caret goes to the start.
        const std::int64_t byte = hex ? std::int64_t(hex->AnsiCurY()) * hex->BytesPerRow() + hex->AnsiCurX() : 0;
        memo->HexEditEnd();
        memo->setProperty("HexEditReopened", false);
        // Encoding, mark and wrap are those the editor kept from its text form, so the text comes
        // back as it was shown before.
        ReopenDocumentWithEncoding(int(memo->TextModeEncoding()), memo->TextModeEncodingBOM(),
                                   memo->TextModeWordWrap() ? 1 : 0, false);
        // The caret is set only when the document really is text again.
        if (!memo->BinaryMode() && !memo->HexView()) {
            int x = 0, y = 0;
            store.PositionOfSavedByte(byte, x, y);
            memo->SetTextCursor(x, y, true);
        }
    } else {
        // The units' view takes the caret and selection over itself, and gives them back.
        memo->SetHexView(on);
    }
    // The trigger has flipped the check already. Reading it back from the editor corrects it when
    // the switch did not take place.
    if (TQvAction* a = FindAction(QStringLiteral("ToggleHexViewAction"))) ToggleHexViewActionUpdate(a);
}

void TMainForm::ToggleHexViewActionUpdate(QAction* Action) {
    if (!Action) return;
    // While the program closes no document is asked any more; the command then simply goes off.
    auto* memo = FDocuments && !::ProgramClosing ? qobject_cast<TQvMemo*>(FDocuments->GetMemoControl()) : nullptr;
    const bool enabled = memo && !memo->TextDiffMode();
    if (Action->isEnabled() != enabled) Action->setEnabled(enabled);
    const bool checked = enabled && memo->HexView();
    // Written only on a difference, since updates run often and each change would send a signal. A
    // disabled command shows no check.
    if (Action->isChecked() != checked) SetViewCheck(Action, checked);
}

void TMainForm::ToggleCursorLineActionExecute() {
    const bool on = !SettingsIni->ReadBool(kViewEditorMisc, QStringLiteral("ShowCursorLine"), false);
    SetViewCheck(FindAction(QStringLiteral("ToggleCursorLineAction")), on);
    SettingsIni->WriteBool(kViewEditorMisc, QStringLiteral("ShowCursorLine"), on);
    // Reads back the key written just above, so these two lines must keep their order.
    UpdateAllMemoForMenuOptionChange();
}

void TMainForm::ToggleAltFontActionExecute() {
    TQvAction* action = FindAction(QStringLiteral("ToggleAltFontAction"));
    auto* memo = FDocuments ? qobject_cast<TQvMemo*>(FDocuments->GetMemoControl()) : nullptr;
    // With an editor in front its own state decides. Without one the last applied value does,
    // because the action's check has already been flipped by the trigger and would give the wrong
    // answer.
    const bool on = memo ? !memo->UseAltFont() : !(action && action->property("ViewChecked").toBool());
    SetViewCheck(action, on);
    if (!memo) return;
    // The flag comes first and the editor's toggle handling after it, so that handling finds the
    // new choice.
    memo->SetUseAltFont(on);
    memo->acnToggleFont();
}

void TMainForm::ToggleAltFontActionUpdate(QObject* Sender) {
    // Sender may be empty or something other than an action; the command is then found by its
    // name.
    auto* action = qobject_cast<QAction*>(Sender);
    if (!action) action = FindAction(QStringLiteral("ToggleAltFontAction"));
    if (!action) return;
    auto* memo = FDocuments && !::ProgramClosing ? qobject_cast<TQvMemo*>(FDocuments->GetMemoControl()) : nullptr;
    if (action->isEnabled() != (memo != nullptr)) action->setEnabled(memo != nullptr);
    // The alternative font belongs to each editor, so the check has to follow whichever document
    // comes to the front.
    if (memo && memo->UseAltFont() != action->isChecked()) SetViewCheck(action, memo->UseAltFont());
}

void TMainForm::ToggleIndentLinesActionUpdate(QObject* Sender) {
    auto* action = qobject_cast<QAction*>(Sender);
    if (!action) action = FindAction(QStringLiteral("ToggleIndentLinesAction"));
    auto* memo = FDocuments && !::ProgramClosing ? qobject_cast<TQvMemo*>(FDocuments->GetMemoControl()) : nullptr;
    // Offered just for documents with syntax styles; the check is not touched here, as the setting
    // holds for all editors.
    const bool enabled = memo && memo->SyntaxStyles();
    if (action && action->isEnabled() != enabled) action->setEnabled(enabled);
}

void TMainForm::ToggleCursorLineActionUpdate(QObject* Sender) {
    auto* action = qobject_cast<QAction*>(Sender);
    if (!action) action = FindAction(QStringLiteral("ToggleCursorLineAction"));
    auto* memo = FDocuments && !::ProgramClosing ? qobject_cast<TQvMemo*>(FDocuments->GetMemoControl()) : nullptr;
    // Same condition as for the indent lines.
    const bool enabled = memo && memo->SyntaxStyles();
    if (action && action->isEnabled() != enabled) action->setEnabled(enabled);
}

// ---- zoom

void TMainForm::ZoomInActionExecute() {
    // The zoom is a single stored step count added to the normal font height, not a height itself:
    // from 0, two steps in and one out leave 1. The update reads the count back, so it is written
    // first.
    SettingsIni->WriteInteger(kViewEditorMisc, QStringLiteral("EditorFontIncrease"),
                              SettingsIni->ReadInteger(kViewEditorMisc, QStringLiteral("EditorFontIncrease"), 0) + 1);
    UpdateAllMemoForFontChange(true);
}

void TMainForm::ZoomOutActionExecute() {
    // The count may go below 0, which makes the text smaller than its normal size.
    SettingsIni->WriteInteger(kViewEditorMisc, QStringLiteral("EditorFontIncrease"),
                              SettingsIni->ReadInteger(kViewEditorMisc, QStringLiteral("EditorFontIncrease"), 0) - 1);
    UpdateAllMemoForFontChange(true);
}

void TMainForm::ZoomResetActionExecute() {
    // 0 means no increase, so every editor returns to its own normal height.
    SettingsIni->WriteInteger(kViewEditorMisc, QStringLiteral("EditorFontIncrease"), 0);
    UpdateAllMemoForFontChange(true);
}

void TMainForm::ZoomActionUpdate(QObject* Sender) {
    auto* action = qobject_cast<QAction*>(Sender);
    if (!action) return;
    bool any = false;
    // One page in any of the six groups is enough, and the loop stops at the first one found.
    // While the program closes it does not run, and the command goes off.
    for (int g = 0; g < 6 && FDocuments && !any && !::ProgramClosing; ++g)
        if (TPageControl* pc = FDocuments->GetPageControlFromIndex(g)) any = pc->PageCount() > 0;
    if (action->isEnabled() != any) action->setEnabled(any);
}

void TMainForm::MemoMouseWheelZoom(bool Up, Qt::KeyboardModifiers Shift, int Lines) {
    // Lines tells only that the wheel moved; its amount is not used, so a turn of three lines is
    // still one zoom step. Other modifiers held along with Ctrl do not matter.
    if (::ProgramClosing || ClosingFlag || Lines <= 0 || !(Shift & Qt::ControlModifier)) return;
    // The user can switch this off; the zoom commands do not look at this key and go on working.
    if (!SettingsIni->ReadBool(kViewEditorMisc, QStringLiteral("AllowWheelZoom"), true)) return;
    SettingsIni->WriteInteger(kViewEditorMisc, QStringLiteral("EditorFontIncrease"),
                              SettingsIni->ReadInteger(kViewEditorMisc, QStringLiteral("EditorFontIncrease"), 0) + (Up ? 1 : -1));
    UpdateAllMemoForFontChange(true);
}

// ---- toolbars

void TMainForm::ViewEdBarClick(int Align) {
    FHelper->SetAlignEditorToolbar(Align);
    SettingsIni->WriteInteger(QStringLiteral("Window"), QStringLiteral("LeftEditorToolbarAlign"), Align);
}

void TMainForm::ViewHelpToolbarClick() {
    QAction* item = MenuItem(QStringLiteral("ViewHelpToolbar"));
    const bool on = !SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("ShowHelpToolbar"), true);
    SetViewCheck(item, on);
    SettingsIni->WriteBool(QStringLiteral("Customize"), QStringLiteral("ShowHelpToolbar"), on);
    // The toolbar itself is shown or hidden by whoever set this handler; without one the check and
    // the setting still change.
    if (OnShowHelpToolbar) OnShowHelpToolbar(on);
}

void TMainForm::popCodeToolbarPopup() {
    if (!popCodeToolbar || !etPageControl) return;
    ApplyMenuFontToPopup(popCodeToolbar);
    const QList<QAction*> items = popCodeToolbar->actions();
    // The menu's entries stand in the order of the pages, so the page index picks the entry.
    // Setting the check from code sends no trigger and therefore does not come back through
    // cbmPageClick.
    const int page = etPageControl->currentIndex();
    if (page >= 0 && page < items.size()) items.at(page)->setChecked(true);
}

void TMainForm::tbScriptToolbarClick(QToolButton* Button) {
    if (!popCodeToolbar || !Button) return;
    // Called before the place is worked out, because it sets the menu's font and the width
    // measured below depends on that.
    popCodeToolbarPopup();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // One pixel below the button, at its leading edge. From right to left the menu ends at the
    // button's right edge: a button from 500 to 524 and a menu 120 wide put the menu's left side
    // at 404.
    QPoint at = Button->mapToGlobal(QPoint(rtl ? Button->width() : 0, Button->height() + 1));
    if (rtl) at.rx() -= popCodeToolbar->sizeHint().width();
    const QList<QAction*> items = popCodeToolbar->actions();
    popCodeToolbar->popup(at, items.isEmpty() ? nullptr : items.first());
    // The first entry is made active so the arrow keys and Enter work straight away.
    if (!items.isEmpty()) popCodeToolbar->setActiveAction(items.first());
}

void TMainForm::cbmPageClick(int Page) {
    // An index without a page is ignored and not stored.
    if (!etPageControl || Page < 0 || Page >= etPageControl->count()) return;
    etPageControl->setCurrentIndex(Page);
    // Stores the page that is really in front, not the one asked for.
    if (SettingsIni) SettingsIni->WriteInteger(QStringLiteral("Customize"), QStringLiteral("UserToolbarIndex"), etPageControl->currentIndex());
}

void TMainForm::etPageControlChange() {
    // The click on the tab took the focus; it goes back to the document before the scripts hear of
    // the change.
    if (FDocuments)
        if (TQvMemo* memo = FDocuments->GetMemoControl(); memo && memo->isVisible()) memo->setFocus();
    RaiseScriptEvent("OnQuickbarTabChange");
}

// ---- the commands, their menu entries and the editors' events

void TMainForm::SetupViewCommands() {
    // Meant for a single call at start-up, once the action list, settings and documents exist, as
    // these are used without a test. A second call would connect the menu entries again, and each
    // click would then switch twice and change nothing.
    const QString view = QStringLiteral("View");
    auto add = [&](const char* Name, const QString& Caption, const QKeySequence& Keys, std::function<void()> Execute,
                   bool Checkable) {
        // An action that exists already is taken over and keeps its own keys; the default keys go
        // just to one without any.
        TQvAction* a = FActionList->Find(QString::fromLatin1(Name));
        if (!a) a = FActionList->Add(QString::fromLatin1(Name), view, Caption, Keys, {});
        if (a->shortcut().isEmpty() && !Keys.isEmpty()) a->setShortcut(Keys);
        a->Category = view;
        a->OnExecute = std::move(Execute);
        a->setCheckable(Checkable);
        a->setEnabled(true);
        return a;
    };
    add("ShowRulerAction", QStringLiteral("Ruler"), {}, [this] { ViewRulerClick(); }, true);
    add("ViewSpaceAndTabsAction", QStringLiteral("Spaces and tabs"), {}, [this] { ViewSpecialSpacesClick(); }, true);
    add("ViewLineBreaksAction", QStringLiteral("Line breaks"), {}, [this] { ViewSpecialBreaksClick(); }, true);
    TQvAction* indent = add("ToggleIndentLinesAction", QStringLiteral("Indent lines"), {},
                            [this] { ToggleIndentLinesActionExecute(); }, true);
    indent->OnUpdate = [this, indent] { ToggleIndentLinesActionUpdate(indent); };
    TQvAction* hex = add("ToggleHexViewAction", QStringLiteral("Hex view"), {}, [this] { ToggleHexViewActionExecute(); },
                         true);
    hex->OnUpdate = [this, hex] { ToggleHexViewActionUpdate(hex); };
    TQvAction* cursor = add("ToggleCursorLineAction", QStringLiteral("Cursor line"), {},
                            [this] { ToggleCursorLineActionExecute(); }, true);
    cursor->OnUpdate = [this, cursor] { ToggleCursorLineActionUpdate(cursor); };
    TQvAction* alt = add("ToggleAltFontAction", QStringLiteral("Alternative font"), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                         [this] { ToggleAltFontActionExecute(); }, true);
    alt->OnUpdate = [this, alt] { ToggleAltFontActionUpdate(alt); };
    // The zoom commands differ in name, caption, keys and method alone, so one loop sets them up.
    // The keypad modifier ties the keys to the plus and minus of the number pad.
    const struct {
        const char* Name;
        const char* Caption;
        QKeySequence Keys;
        void (TMainForm::*Execute)();
    } zooms[] = {
        {"ZoomInAction", "Zoom in", QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)), &TMainForm::ZoomInActionExecute},
        {"ZoomOutAction", "Zoom out", QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)), &TMainForm::ZoomOutActionExecute},
        {"ZoomResetAction", "Zoom reset", QKeySequence(), &TMainForm::ZoomResetActionExecute},
    };
    for (const auto& z : zooms) {
        // The method pointer is copied into the handler, because the table is a local variable and
        // is gone when the command runs.
        TQvAction* a = add(z.Name, QString::fromLatin1(z.Caption), z.Keys, [this, fn = z.Execute] { (this->*fn)(); }, false);
        a->OnUpdate = [this, a] { ZoomActionUpdate(a); };
    }
    TQvAction* full = add("ToggleFullScreenAction", QStringLiteral("Full screen mode"),
                          QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return), [this] { ToggleFullScreenActionExecute(); }, true);
    // An update that does nothing leaves the command enabled, with the check it was last given.
    full->OnUpdate = [] {};
    TQvAction* menuBar = add("ShowFullscreenMenuAction", QStringLiteral("Show menu"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M),
                             [this] { ShowFullscreenMenuActionExecute(); }, false);
    menuBar->OnUpdate = [this, menuBar] { ShowFullscreenBarActionUpdate(menuBar); };
    // Undoes the enabling done by add: the two bar commands stay off until their update method
    // turns them on.
    menuBar->setEnabled(false);
    TQvAction* status = add("ShowFullscreenStatusbarAction", QStringLiteral("Show status bar"),
                            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), [this] { ShowFullscreenStatusbarActionExecute(); }, false);
    status->OnUpdate = [this, status] { ShowFullscreenBarActionUpdate(status); };
    status->setEnabled(false);
    // The full-screen actions work inside a full-screen window too: their keys belong to the window.
    for (QAction* a : {static_cast<QAction*>(full), static_cast<QAction*>(menuBar), static_cast<QAction*>(status)})
        if (!actions().contains(a)) addAction(a);

    // Menu entries of their own command.
    auto item = [this](const char* Parent, const char* Name, const QString& Caption, void (TMainForm::*Click)()) {
        QMenu* parent = Menu(QString::fromLatin1(Parent));
        // Without the parent menu the result is null, which SetViewCheck accepts and the code for
        // the line numbers tests for.
        if (!parent) return static_cast<QAction*>(nullptr);
        // Only direct children are searched, so an entry of the same name in a submenu is not
        // taken by mistake.
        QAction* a = parent->findChild<QAction*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly);
        if (!a) {
            a = new QAction(Caption, parent);
            a->setObjectName(QString::fromLatin1(Name));
            parent->addAction(a);
        }
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, Click] { (this->*Click)(); });
        return a;
    };
    QAction* lineNumbers = item("ViewMenu", "ViewLineNumbers", QStringLiteral("Line numbers"), &TMainForm::ViewLineNumbersClick);
    // Its check shows the line numbers of the document in front when the menu opens.
    if (QMenu* viewMenu = Menu(QStringLiteral("ViewMenu")); viewMenu && lineNumbers)
        connect(viewMenu, &QMenu::aboutToShow, this, [this] {
            auto* memo = FDocuments ? qobject_cast<TQvMemo*>(FDocuments->GetMemoControl()) : nullptr;
            // Without an editor the check stays as it was.
            if (memo) SetViewCheck(MenuItem(QStringLiteral("ViewLineNumbers")), memo->LineNumbers());
        });
    item("ViewHighlight", "ViewHighlightCurrentLine", QStringLiteral("Current line"), &TMainForm::ViewHighlightCurrentLineClick);
    item("ViewHighlight", "ViewHighlightBraces", QStringLiteral("Braces"), &TMainForm::ViewHighlightBracesClick);
    SetViewCheck(item("ViewBars", "ViewHelpToolbar", QStringLiteral("Help toolbar"), &TMainForm::ViewHelpToolbarClick),
             SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("ShowHelpToolbar"), true));
    // The editor toolbar's places store themselves.
    const char* const places[] = {"ViewEdBarTop", "ViewEdBarLeft", "ViewEdBarRight", "ViewEdBarBottom"};
    // The position in the list is the value stored: top 0, left 1, right 2 and bottom 3. The order
    // must therefore stay as it is, or settings already saved would mean another side.
    for (int i = 0; i < 4; ++i)
        if (QAction* a = MenuItem(QString::fromLatin1(places[i])))
            connect(a, &QAction::triggered, this, [this, i] {
                SettingsIni->WriteInteger(QStringLiteral("Window"), QStringLiteral("LeftEditorToolbarAlign"), i);
            });

    // The quick bar's page menu: Code and Script.
    popCodeToolbar = new QMenu(this);
    popCodeToolbar->setObjectName(QStringLiteral("popCodeToolbar"));
    // The group is exclusive, so checking the page in front clears the other one.
    auto* pages = new QActionGroup(popCodeToolbar);
    const char* const pageNames[] = {"cbmCode", "cbmScript"};
    const char* const pageCaptions[] = {"Code", "Script"};
    // The loop index is also the page index that cbmPageClick receives, so the order of the names
    // has to match the order of the pages.
    for (int i = 0; i < 2; ++i) {
        QAction* a = popCodeToolbar->addAction(QString::fromLatin1(pageCaptions[i]));
        a->setObjectName(QString::fromLatin1(pageNames[i]));
        a->setCheckable(true);
        pages->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { cbmPageClick(i); });
    }
    // Sets the check on any opening of the menu, not just on the one through the script button.
    connect(popCodeToolbar, &QMenu::aboutToShow, this, [this] { popCodeToolbarPopup(); });

    CreateImageLists();
    // Each document editor gets these handlers when its events are set. The two wheel events share
    // one method and differ in the direction alone; whether Ctrl is held is tested there.
    FDocuments->OnSetMemoEvents.Add([this](TQvDocumentMemo* Memo) {
        Memo->OnMouseWheelDown = [this](QObject*, Qt::KeyboardModifiers Shift, int Lines) { MemoMouseWheelZoom(false, Shift, Lines); };
        Memo->OnMouseWheelUp = [this](QObject*, Qt::KeyboardModifiers Shift, int Lines) { MemoMouseWheelZoom(true, Shift, Lines); };
        Memo->OnGetToolbarImages = [this](QObject* Sender, QObject*& Images) { OnMemoGetToolbarImages(Sender, Images); };
        Memo->OnGetAutoCompleteImages = [this](QObject* Sender, QObject*& Images) { OnMemoGetAutoCompleteImages(Sender, Images); };
    });
}
