// The "Text Cursor" category: caret moves, scrolling, selection growth, column-block moves, the right-to-left
// edit, the clip-insert command and the separate document window's activation.
#include "EditorOps.h"
#include "CommandKeys.h"
#include "MainCommands.h"
#include "NavigationHistory.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"

#include <QAction>
#include <QWidget>

namespace {

using QvCommandKeys::kAlt;
using QvCommandKeys::kCtrl;
using QvCommandKeys::kShift;
using QvCommandKeys::F;

// A word step of the editing core, for the word commands whose own operation is not in the editor yet.
TMemoOp WordStep(int Dx, TShiftState Shift) {
    // Dx and Shift are captured by value because the operation outlives the call that builds it.
    // Dx is the direction, -1 for back and 1 for forward. The Select commands add ssShift to
    // ssCtrl, so the same step also extends the selection. The two word options come from the
    // arguments and so may differ at each execution.
    return [Dx, Shift](TQvMemo& m, const TCommandArgs& a) {
        m.MoveCursor(Dx, 0, Shift, a.SkipSymbols, a.OnlyBeginningOfWord, false);
    };
}

// Arguments for the "no symbols" commands, which set both word options themselves instead of
// taking them from WordArgs(). Count and Text keep their defaults.
TCommandArgs Fixed(bool Skip, bool Begin) {
    TCommandArgs a;
    a.SkipSymbols = Skip;
    a.OnlyBeginningOfWord = Begin;
    return a;
}

}  // namespace

void TMainCommands::BuildCursorCommands() {
    const QString cursor = QStringLiteral("Text Cursor");
    auto focus = [this] { return HasMemoFocus(false); };
    // Used for the larger selection moves, which are not offered while several carets are being
    // edited.
    auto focusNotMulti = [this] { return HasMemoFocus(false) && !IsMemoInMultiEditMode(); };
    auto focusNotCompare = [this] { return HasMemoFocus(false) && !IsMemoInCompareMode(); };
    // Tests EditorPage() first, so the focus is not looked at when no editor page is there.
    auto editorPageFocus = [this] { return EditorPage() && HasMemoFocus(false); };
    // Passed as a callable, not as a value, so the word options are read when the command runs and
    // not when it is registered.
    auto words = [this] { return WordArgs(); };
    // Registers one command of this category after wrapping its operation for the navigation
    // history. The wrapper captures a copy of the old Op before Op is overwritten, so it calls the
    // real operation and not itself. An empty Op stays empty: wrapping it would yield a callable
    // that looks usable and throws std::bad_function_call when run.
    auto add = [&](const char* Name, const char* Caption, std::uint16_t ShortCut, TMemoOp Op, std::function<bool()> Rule,
                   std::function<TCommandArgs()> Args = {}) {
        // A caret moved by the user's key may be a jump the navigation history records.
        if (Op) Op = [Op](TQvMemo& m, const TCommandArgs& a) { RunNavigatingCommand(m, [&] { Op(m, a); }); };
        // Op, Rule and Args are the lambda's own parameters, so moving them out leaves nothing
        // behind that a later call of add could see.
        AddMemoCommand(QString::fromLatin1(Name), cursor, QString::fromLatin1(Caption), ShortCut, std::move(Op),
                       std::move(Rule), std::move(Args));
    };

    // Caret and scroll commands.
    add("HomeAction", "Home", VK::HOME, Either(MemoOp(QV_MEMO_OP(m.acnHome())), KeyOp(VK::HOME, 0)), focus);
    add("EndAction", "End", VK::END, Either(MemoOp(QV_MEMO_OP(m.acnEnd())), KeyOp(VK::END, 0)), focus);
    // The editor method gets both word options as parameters, while WordStep reads them from the
    // same argument structure, so the settings apply whichever of the two runs.
    add("PreviousWordAction", "Previous Word", kCtrl | VK::LEFT,
        Either(MemoOp(QV_MEMO_OP(m.acnPreviousWord(a.SkipSymbols, a.OnlyBeginningOfWord))), WordStep(-1, ssCtrl)), focus, words);
    add("NextWordAction", "Next Word", kCtrl | VK::RIGHT,
        Either(MemoOp(QV_MEMO_OP(m.acnNextWord(a.SkipSymbols, a.OnlyBeginningOfWord))), WordStep(1, ssCtrl)), focus, words);
    // Same operation as Previous Word, but with SkipSymbols always true and OnlyBeginningOfWord
    // always false, whatever the settings say. A shortcut of 0 means no default key.
    add("PreviousWordNoSymbolsAction", "Previous word (no symbols)", 0,
        Either(MemoOp(QV_MEMO_OP(m.acnPreviousWord(a.SkipSymbols, a.OnlyBeginningOfWord))), WordStep(-1, ssCtrl)), focus,
        [] { return Fixed(true, false); });
    add("NextWordNoSymbolsAction", "Next word (no symbols)", 0,
        Either(MemoOp(QV_MEMO_OP(m.acnNextWord(a.SkipSymbols, a.OnlyBeginningOfWord))), WordStep(1, ssCtrl)), focus,
        [] { return Fixed(true, false); });
    // The page-edge moves have no second operation: no editor key is named here to stand in for
    // them.
    add("TopOfPageAction", "Go to top of page", kCtrl | VK::PRIOR, MemoOp(QV_MEMO_OP(m.acnTopOfPage())), focus);
    add("BottomOfPageAction", "Go to bottom of page", kCtrl | VK::NEXT, MemoOp(QV_MEMO_OP(m.acnBottomOfPage())), focus);
    // The key operation repeats the command's own default shortcut, Ctrl+Up. The shortcut is
    // written with kCtrl and the replayed key with ssCtrl, two separate sets of flags that must
    // not be mixed.
    add("ScrollLineUpAction", "Scroll line up", kCtrl | VK::UP,
        Either(MemoOp(QV_MEMO_OP(m.acnScrollLineUp())), KeyOp(VK::UP, ssCtrl)), focus);
    add("ScrollLineDownAction", "Scroll line down", kCtrl | VK::DOWN,
        Either(MemoOp(QV_MEMO_OP(m.acnScrollLineDown())), KeyOp(VK::DOWN, ssCtrl)), focus);
    add("ScrollPageUpAction", "Scroll page up", VK::PRIOR,
        Either(MemoOp(QV_MEMO_OP(m.acnScrollPageUp())), KeyOp(VK::PRIOR, 0)), focus);
    add("ScrollPageDownAction", "Scroll page down", VK::NEXT,
        Either(MemoOp(QV_MEMO_OP(m.acnScrollPageDown())), KeyOp(VK::NEXT, 0)), focus);
    add("DocumentBeginningAction", "Beginning of file", kCtrl | VK::HOME,
        Either(MemoOp(QV_MEMO_OP(m.acnDocumentBeginning())), KeyOp(VK::HOME, ssCtrl)), focus);
    add("DocumentEndAction", "End of file", kCtrl | VK::END,
        Either(MemoOp(QV_MEMO_OP(m.acnDocumentEnd())), KeyOp(VK::END, ssCtrl)), focus);

    // Selection commands.
    add("SelectLeftAction", "Select left", kShift | VK::LEFT,
        Either(MemoOp(QV_MEMO_OP(m.acnSelectLeft())), KeyOp(VK::LEFT, ssShift)), focus);
    add("SelectRightAction", "Select right", kShift | VK::RIGHT,
        Either(MemoOp(QV_MEMO_OP(m.acnSelectRight())), KeyOp(VK::RIGHT, ssShift)), focus);
    add("SelectUpAction", "Select Up", kShift | VK::UP, Either(MemoOp(QV_MEMO_OP(m.acnSelectUp())), KeyOp(VK::UP, ssShift)),
        focus);
    add("SelectDownAction", "Select Down", kShift | VK::DOWN,
        Either(MemoOp(QV_MEMO_OP(m.acnSelectDown())), KeyOp(VK::DOWN, ssShift)), focus);
    add("SelectPreviousWordAction", "Select Previous Word", kCtrl | kShift | VK::LEFT,
        Either(MemoOp(QV_MEMO_OP(m.acnSelectPreviousWord(a.SkipSymbols, a.OnlyBeginningOfWord))), WordStep(-1, ssCtrl | ssShift)),
        focus, words);
    add("SelectNextWordAction", "Select Next Word", kCtrl | kShift | VK::RIGHT,
        Either(MemoOp(QV_MEMO_OP(m.acnSelectNextWord(a.SkipSymbols, a.OnlyBeginningOfWord, false))),
               WordStep(1, ssCtrl | ssShift)),
        focus, words);
    // This one fixes both word options to true, whereas the forward command below leaves
    // OnlyBeginningOfWord false.
    add("SelectPreviousWordNoSymbolsAction", "Select previous word (no symbols)", 0,
        Either(MemoOp(QV_MEMO_OP(m.acnSelectPreviousWord(a.SkipSymbols, a.OnlyBeginningOfWord))), WordStep(-1, ssCtrl | ssShift)),
        focus, [] { return Fixed(true, true); });
    add("SelectNextWordNoSymbolsAction", "Select next word (no symbols)", 0,
        Either(MemoOp(QV_MEMO_OP(m.acnSelectNextWord(a.SkipSymbols, a.OnlyBeginningOfWord, false))),
               WordStep(1, ssCtrl | ssShift)),
        focus, [] { return Fixed(true, false); });
    add("SelectToBOLAction", "Select to begin of line", kShift | VK::HOME,
        Either(MemoOp(QV_MEMO_OP(m.acnSelectToBOL())), KeyOp(VK::HOME, ssShift)), focus);
    add("SelectToEOLAction", "Select to end of line", kShift | VK::END,
        Either(MemoOp(QV_MEMO_OP(m.acnSelectToEOL())), KeyOp(VK::END, ssShift)), focus);
    // From here to the page-edge and document-edge selections the rule is focusNotMulti, while the
    // shorter selections above stay available with several carets.
    add("SelectPageUpAction", "Select Page Up", kShift | VK::PRIOR,
        Either(MemoOp(QV_MEMO_OP(m.acnSelectPageUp())), KeyOp(VK::PRIOR, ssShift)), focusNotMulti);
    add("SelectPageDownAction", "Select Page Down", kShift | VK::NEXT,
        Either(MemoOp(QV_MEMO_OP(m.acnSelectPageDown())), KeyOp(VK::NEXT, ssShift)), focusNotMulti);
    add("SelectHomeAction", "Select to home", kCtrl | kShift | VK::HOME,
        Either(MemoOp(QV_MEMO_OP(m.acnSelectHome())), KeyOp(VK::HOME, ssCtrl | ssShift)), focusNotMulti);
    add("SelectEndAction", "Select to end", kCtrl | kShift | VK::END,
        Either(MemoOp(QV_MEMO_OP(m.acnSelectEnd())), KeyOp(VK::END, ssCtrl | ssShift)), focusNotMulti);
    add("SelectToTopOfPageAction", "Select to top of page", kCtrl | kShift | VK::PRIOR,
        MemoOp(QV_MEMO_OP(m.acnSelectToTopOfPage())), focusNotMulti);
    add("SelectToBottomOfPageAction", "Select to bottom of page", kCtrl | kShift | VK::NEXT,
        MemoOp(QV_MEMO_OP(m.acnSelectToBottomOfPage())), focusNotMulti);
    add("SelectAllAboveCurrentAction", "Select all above current line", kShift | kAlt | VK::HOME,
        MemoOp(QV_MEMO_OP(m.acnSelectAllAboveCurrent())), focusNotMulti);
    add("SelectAllBelowCurrentAction", "Select all below current line", kShift | kAlt | VK::END,
        MemoOp(QV_MEMO_OP(m.acnSelectAllBelowCurrent())), focusNotMulti);
    // For letter keys the virtual-key code equals the upper-case character, so 'L' can be combined
    // with the modifier bits directly. A lower-case letter would name a different key.
    add("SelectLineAction", "Select line", kShift | kAlt | 'L', MemoOp(QV_MEMO_OP(m.AcnSelectCurrentLine())), focus);
    add("SelectWordAction", "Select word", kShift | kAlt | 'W',
        Either(MemoOp(QV_MEMO_OP(m.AcnSelectCurrentWord())), MemoOp(QV_MEMO_OP(m.WordAtCursor(true)))), focus);
    // The flag passed to AcnSelectBraceEnclosed tells the two brace commands apart: false leaves
    // the braces out, true takes them in.
    add("SelectBraceEnclosedAction", "Select brace enclosed", kShift | kAlt | 'B',
        MemoOp(QV_MEMO_OP(m.AcnSelectBraceEnclosed(false))), focus);
    add("SelectBraceEnclosedWithBracesAction", "Select brace enclosed with braces", kShift | kAlt | 'X',
        MemoOp(QV_MEMO_OP(m.AcnSelectBraceEnclosed(true))), focus);
    // This rule asks the editor itself, not HasMemoFocus: the text must be HTML or XML, and
    // multi-caret editing must be off. The test for a null editor has to come first.
    add("SelectTagAction", "Select tag", kShift | kAlt | 'T', MemoOp(QV_MEMO_OP(m.AcnSelectTag(true))), [this] {
        TQvMemo* memo = GetMemoControl();
        return memo && (memo->IsHtml() || memo->XML()) && !memo->MultiEditMode();
    });
    // F(7) gives VK::F1 + 6, the code of F7, to which the Shift and Alt bits are added.
    add("SelectSentenceHomeAction", "Select to sentence start", kShift | kAlt | F(7),
        MemoOp(QV_MEMO_OP(m.acnSelectSentenceHome())), focusNotMulti);
    add("SelectSentenceEndAction", "Select to sentence end", kShift | kAlt | F(8),
        MemoOp(QV_MEMO_OP(m.acnSelectSentenceEnd())), focusNotMulti);
    add("SelectSentenceAction", "Select sentence", kShift | kAlt | F(9), MemoOp(QV_MEMO_OP(m.acnSelectSentence())),
        focusNotMulti);
    add("SelectParagraphAction", "Select paragraph", 0, MemoOp(QV_MEMO_OP(m.acnSelectParagraph())), focusNotMulti);

    // Column-block moves (no category); the editor's own Shift+Alt arrows stand in until its commands exist.
    auto block = [&](const char* Name, const char* Caption, Word Key, TMemoOp Op) {
        // Calls AddMemoCommand directly and not through add, so the category is empty and the
        // operation is not wrapped for the navigation history. Key serves twice, in the default
        // shortcut and in the replayed Shift+Alt key, which keeps the two in step.
        AddMemoCommand(QString::fromLatin1(Name), QString(), QString::fromLatin1(Caption), kShift | kAlt | Key,
                       Either(std::move(Op), KeyOp(Key, ssShift | ssAlt)), editorPageFocus);
    };
    block("BlockSelectUpAction", "Block select up", VK::UP, MemoOp(QV_MEMO_OP(m.acnBlockSelectUp(true))));
    block("BlockSelectDownAction", "Block select down", VK::DOWN, MemoOp(QV_MEMO_OP(m.acnBlockSelectDown(true))));
    block("BlockSelectLeftAction", "Block select left", VK::LEFT, MemoOp(QV_MEMO_OP(m.acnBlockSelectLeft(true))));
    block("BlockSelectRightAction", "Block select right", VK::RIGHT, MemoOp(QV_MEMO_OP(m.acnBlockSelectRight(true))));

    // Compare mode rules this command out, while multi-caret editing does not.
    add("RTLAction", "Right to left", kCtrl | kShift | VK::INSERT, MemoOp(QV_MEMO_OP(m.acnShowRTL())), focusNotCompare);
    // The clip library panel inserts its selected clip; without the panel there is nothing to insert.
    Add(QStringLiteral("InsertAction"), QStringLiteral("SideBar"), QStringLiteral("Insert"), 0, {},
        [](QAction* a) { a->setEnabled(false); });
}

// Makes the editor inside a separate document window the active external one. A null Form is
// ignored, and a window without a document editor changes nothing.
void TMainCommands::ExternalMemoFormActivate(QWidget* Form) {
    if (!Form) return;
    TDocuments* docs = FHost.Documents();
    // children() lists direct children only, so the editor must be parented to the form itself;
    // one nested in a panel would not be found.
    for (QObject* child : Form->children()) {
        auto* memo = qobject_cast<TQvDocumentMemo*>(child);
        if (!memo) continue;
        // Without a documents object the editor is not recorded, but it still gets its own key
        // handling below.
        if (docs) docs->FActiveExternalMemo = memo;
        // The separate window has no window commands of its own: its editor answers its keys itself.
        memo->SetProcessShortcuts(true);
        // The first document editor found settles it; further ones in the same window are left
        // alone.
        return;
    }
}
