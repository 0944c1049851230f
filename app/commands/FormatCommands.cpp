// The Format category: case, indentation, comments, block alignment and reformatting, tabs and spaces, trailing
// blanks, line sorting, Remove line breaks (unwrap) and Word Wrap. Operations the editor does not have yet leave
// their commands listed and disabled.
#include "EditorOps.h"
#include "CommandKeys.h"
#include "MainCommands.h"

#include "common/MemIni.h"

#include <QAction>
#include <QApplication>
#include <QCursor>

#include <vector>

namespace {

using QvCommandKeys::kCtrl;
using QvCommandKeys::kShift;

// Word wrap switched on wraps where the settings say; switched off with no right-margin wrap, a margin too
// narrow to read is widened for the next wrap at the margin.
void FormatSetTempMarginWrap(TQvMemo& Memo, bool Value) {
    // With Value true nothing is touched, so the margin is only corrected when wrap at the margin
    // is off. A margin of 12 becomes 80, while 20 and above stay as they are.
    if (Value) return;
    Memo.SetWrapAtRightMargin(false);
    if (Memo.RightMargin() < 20) Memo.SetRightMargin(80);
}

// The hourglass for the length of a command, also when it fails.
struct TFormatWaitCursor {
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore. The
    // destructor gives it on early returns and exceptions too; a copy would restore a second time,
    // which is why copying is deleted.
    TFormatWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~TFormatWaitCursor() { QApplication::restoreOverrideCursor(); }
    TFormatWaitCursor(const TFormatWaitCursor&) = delete;
    TFormatWaitCursor& operator=(const TFormatWaitCursor&) = delete;
};

}  // namespace

// Registers the commands with, for each, what it runs and a rule that says when it is enabled. The
// small lambdas first give the member checks one common signature so that they can be combined.
// They hold this and are called long after this method has returned, so whatever they keep has to
// be captured by value.
void TMainCommands::BuildFormatCommands() {
    const QString format = QStringLiteral("Format");
    auto doc = [this] { return Doc(); };
    auto docActive = [this] { return DocActive(); };
    auto focus = [this] { return HasMemoFocus(false); };
    auto focusNoSync = [this] { return HasMemoFocus(true); };
    auto focusNoSyncSel = [this] { return HasTextMemoFocus(true, true, false); };
    auto notBinary = [this] { return !IsMemoInBinaryMode(true); };
    auto notCompare = [this] { return !IsMemoInCompareMode(); };
    // Looks only at the editor's BinaryMode, unlike notBinary, and is false when there is no
    // editor.
    auto memoNotBinaryFile = [this] {
        TQvMemo* m = GetMemoControl();
        return m && !m->BinaryMode();
    };
    // Joins rules into one that holds when all of them hold. They are asked in the order given and
    // the first false ends it, so cheap or protecting checks belong in front.
    auto all = [](std::initializer_list<std::function<bool()>> Rules) {
        // Copied into a vector because the array behind an initializer_list is gone once the
        // calling expression ends, while the returned rule lives on.
        std::vector<std::function<bool()>> rules(Rules);
        return [rules] {
            for (const auto& r : rules)
                if (!r()) return false;
            return true;
        };
    };
    // A command that cannot be recorded: while a macro records it runs only once the recording is stopped.
    auto addGuarded = [this, &format](const QString& Name, const QString& Caption, std::uint16_t ShortCut, TMemoOp Op,
                                      std::function<bool()> Rule) {
        // An empty operation means that TQvMemo lacks the member. This is settled once here and
        // keeps the command disabled whatever its rule says.
        const bool available = bool(Op);
        Add(
            Name, format, Caption, ShortCut,
            [this, Op](QAction*) {
                // The operation is tested first, so a command without one does not end a running
                // recording. If the recording is not stopped, the command gives up before it
                // touches the editor.
                if (!Op || !StopMacroRecording()) return;
                if (TQvMemo* memo = Hooked(GetMemoControl())) Op(*memo, {});
            },
            [available, Rule](QAction* Sender) {
                if (Sender) Sender->setEnabled(available && Rule());
            });
    };

    // ---- case
    AddMemoCommand(QStringLiteral("CapitalizeAction"), format, QStringLiteral("Capitalize"), 0,
                   MemoOp(QV_MEMO_OP(m.acnCapitalize())), all({doc, focusNoSync}));
    // The expression may use only m, a and constants: the macro's lambda captures nothing, and
    // MemoOp creates a fresh one for each run. A misspelt member does not fail the build but
    // leaves the command without an operation.
    AddMemoCommand(QStringLiteral("UppercaseAction"), format, QStringLiteral("UpperCase"), 0,
                   MemoOp(QV_MEMO_OP(m.acnUpperCase())), all({docActive, focusNoSync}));
    AddMemoCommand(QStringLiteral("LowercaseAction"), format, QStringLiteral("LowerCase"), 0,
                   MemoOp(QV_MEMO_OP(m.acnLowerCase())), all({docActive, focusNoSync}));
    AddMemoCommand(QStringLiteral("InvertCaseAction"), format, QStringLiteral("Invert"), 0,
                   MemoOp(QV_MEMO_OP(m.acnInvertCase())), all({docActive, focusNoSync}));

    // ---- indentation and comments
    addGuarded(QStringLiteral("IndentAction"), QStringLiteral("Indent"), kCtrl | kShift | 'I',
               MemoOp(QV_MEMO_OP(m.acnIndent())), all({docActive, notBinary, focusNoSync}));
    addGuarded(QStringLiteral("UnIndentAction"), QStringLiteral("UnIndent"), kCtrl | kShift | 'U',
               MemoOp(QV_MEMO_OP(m.acnUnIndent())), all({docActive, notBinary, focusNoSync}));
    // Written out by hand because the choice between two editor calls is made at run time. Both
    // are called directly, so unlike the QV_MEMO_OP commands this one does not compile without
    // them.
    Add(QStringLiteral("CommentAction"), format, QStringLiteral("Add/Remove Comment"), kCtrl | VK::OEM_2,
        [this](QAction*) {
            if (!StopMacroRecording()) return;
            TQvMemo* memo = Hooked(GetMemoControl());
            if (!memo) return;
            if (memo->MultiEditMode())
                memo->MultiEditToggleComment();
            else
                memo->ToggleCommentBlock();
        },
        [this](QAction* Sender) {
            TQvMemo* memo = GetMemoControl();
            // The null test has to stay in front, since the later conditions use the editor.
            Sender->setEnabled(memo && !FHost.ProgramClosing() && FocusOnMemoOrSearch(memo) && memo->CanUseBlockComment());
        });

    // ---- block alignment and reformatting, at the editor's right margin
    const auto alignRule = all({docActive, notBinary, notCompare, focusNoSync});
    // The right margin is read when the command runs, not here, so a margin changed later takes
    // effect without registering the command again. Commas in the expression are fine for the
    // macro as long as they stand inside the call's parentheses.
    AddMemoCommand(QStringLiteral("LeftAlignBlockAction"), format, QStringLiteral("Left Align"), 0,
                   MemoOp(QV_MEMO_OP(m.acnBlockAlignLeft(0, m.RightMargin()))), alignRule);
    AddMemoCommand(QStringLiteral("RightAlignBlockAction"), format, QStringLiteral("Right Align"), 0,
                   MemoOp(QV_MEMO_OP(m.acnBlockAlignRight(0, m.RightMargin()))),
                   all({docActive, notBinary, notCompare, focus}));
    AddMemoCommand(QStringLiteral("CenterAlignBlockAction"), format, QStringLiteral("Center Align"), 0,
                   MemoOp(QV_MEMO_OP(m.acnBlockAlignCenter(0, m.RightMargin()))),
                   all({doc, notBinary, notCompare, focusNoSync}));
    const auto paragraphRule = all({docActive, notBinary, notCompare, focus});
    // The three paragraph commands share one call and differ only in its last two flags: neither
    // set here, the first for IndentFirst and the second for IndentFollowing.
    AddMemoCommand(QStringLiteral("ReformatParagraphAction"), format, QStringLiteral("Reformat Paragraph"), 0,
                   MemoOp(QV_MEMO_OP(m.acnReformatParagraph(0, m.RightMargin(), false, false))), paragraphRule);
    AddMemoCommand(QStringLiteral("ReformatParagraphIndentFirstAction"), format,
                   QStringLiteral("ReformatParagraphIndentFirstAction"), 0,
                   MemoOp(QV_MEMO_OP(m.acnReformatParagraph(0, m.RightMargin(), true, false))), paragraphRule);
    AddMemoCommand(QStringLiteral("ReformatParagraphIndentFollowingAction"), format,
                   QStringLiteral("ReformatParagraphSuccessiveIndentAction"), 0,
                   MemoOp(QV_MEMO_OP(m.acnReformatParagraph(0, m.RightMargin(), false, true))), paragraphRule);
    // Unlike the paragraph rule, this one uses the stricter focus check from focusNoSyncSel.
    const auto blockRule = all({docActive, notBinary, notCompare, focusNoSyncSel});
    AddMemoCommand(QStringLiteral("ReformatBlockAction"), format, QStringLiteral("Reformat Block"), 0,
                   MemoOp(QV_MEMO_OP(m.acnReformatBlock(0, m.RightMargin(), false))), blockRule);
    AddMemoCommand(QStringLiteral("ReformatBlockIndentAction"), format, QStringLiteral("Reformat Block (with indent)"), 0,
                   MemoOp(QV_MEMO_OP(m.acnReformatBlock(0, m.RightMargin(), true))), blockRule);

    // ---- tabs, spaces and trailing blanks: also in the hex view of a text document
    const auto spacesRule = all({docActive, memoNotBinaryFile});
    AddMemoCommand(QStringLiteral("RemoveTrailingSpacesAction"), format, QStringLiteral("TrailingSpaces"), 0,
                   MemoOp(QV_MEMO_OP(m.acnRemoveTrailingWhiteSpaces(false))), spacesRule);
    // Unlike the trailing-space command, the conversions go through addGuarded, so a macro
    // recording has to be stopped before they run. Their rule has no focus test, so the focus may
    // be elsewhere.
    addGuarded(QStringLiteral("ConvertTabsToSpacesAction"), QStringLiteral("TabsToSpaces"), 0,
               MemoOp(QV_MEMO_OP(m.acnConvertTabsToSpaces(false))), spacesRule);
    addGuarded(QStringLiteral("ConvertSpacesToTabsAction"), QStringLiteral("ConvertSpacesToTabsAction"), 0,
               MemoOp(QV_MEMO_OP(m.acnConvertSpacesToTabs(false))), spacesRule);
    // The same call as for ConvertSpacesToTabsAction; only the flag, true here, limits it to
    // leading spaces.
    addGuarded(QStringLiteral("LeadingSpacesToTabsAction"), QStringLiteral("LeadingSpacesToTabsAction"), 0,
               MemoOp(QV_MEMO_OP(m.acnConvertSpacesToTabs(true))), spacesRule);
    addGuarded(QStringLiteral("IndentByFoldAction"), QString(), 0, MemoOp(QV_MEMO_OP(m.acnIndentByFold())),
               all({docActive, memoNotBinaryFile, [this] {
                        TQvMemo* m = GetMemoControl();
                        // Tests for null again because each rule fetches the editor for itself.
                        return m && !m->TextDiffMode();
                    }}));

    // ---- sorting lines
    const auto sortRule = all({notBinary, notCompare, focus});
    AddMemoCommand(QStringLiteral("SortLinesAction"), format, QStringLiteral("Asc sort"), 0,
                   MemoOp(QV_MEMO_OP(m.acnSortSelectedLines(false))), sortRule);
    AddMemoCommand(QStringLiteral("SortLinesDescAction"), format, QStringLiteral("Desc sort"), 0,
                   MemoOp(QV_MEMO_OP(m.acnSortSelectedLinesDesc(false))), sortRule);
    // The flag is what separates the unique variants from the plain ones: true here, false in
    // SortLinesAction.
    AddMemoCommand(QStringLiteral("SortLinesUniqueAction"), format, QStringLiteral("SortLinesUniqueAction"), 0,
                   MemoOp(QV_MEMO_OP(m.acnSortSelectedLines(true))), sortRule);
    AddMemoCommand(QStringLiteral("SortLinesDescUniqueAction"), format, QStringLiteral("SortLinesDescUniqueAction"), 0,
                   MemoOp(QV_MEMO_OP(m.acnSortSelectedLinesDesc(true))), sortRule);
    AddMemoCommand(QStringLiteral("SortLinesNumericAction"), format, QStringLiteral("Sort Num"), 0,
                   MemoOp(QV_MEMO_OP(m.acnSortSelectedLinesNumeric())), sortRule);
    AddMemoCommand(QStringLiteral("SortLinesNumericDescAction"), format, QStringLiteral("Sort Num Desc"), 0,
                   MemoOp(QV_MEMO_OP(m.acnSortSelectedLinesNumericDesc())), sortRule);

    // ---- unwrap and word wrap
    Add(QStringLiteral("DelLineBreaksAction"), format, QStringLiteral("Remove line breaks..."), 0,
        [this](QAction*) { UnwrapExecute(); },
        [this](QAction* Sender) {
            TQvMemo* memo = GetMemoControl();
            Sender->setEnabled(memo && !memo->BinaryMode() && !IsMemoInMultiEditMode() && !memo->TextDiffMode());
        });
    Add(QStringLiteral("WrapAction"), format, QStringLiteral("Word Wrap"), 0, [this](QAction*) { WordWrapExecute(); },
        [this](QAction* Sender) {
            // Without an active document the editor counts as missing, so the command is both
            // disabled and unchecked. The arguments match those in WordWrapExecute, so the rule
            // and the command ask for the editor in the same way.
            TQvMemo* memo = DocActive() ? GetMemoControl(true, false) : nullptr;
            Sender->setEnabled(memo && !memo->BinaryMode() && !memo->TextDiffMode() && !memo->SyncEdit());
            // Taken from the editor, not from the last click, so the mark is right after a change
            // of document or a run that gave up. The popup's mpopWrap copies it in
            // UpdateEditorPopupItems.
            Sender->setChecked(memo && memo->WordWrap());
        })
        .Checkable = true;
}

// Asks first and joins only on agreement. CanCopy stands in for the question whether there is a
// selection: when it is false, the first argument of JoinLines becomes true and the whole document
// is taken.
void TMainCommands::UnwrapExecute() {
    const QString caption = FHost.LanguageText(QStringLiteral("Messages"), QStringLiteral("031"), QStringLiteral("Unwrap lines"));
    const QString text = FHost.LanguageText(QStringLiteral("Messages"), QStringLiteral("032"),
                                            QStringLiteral("This action will unwrap lines and keep paragraphs."));
    const QString unwrap = FHost.LanguageText(QStringLiteral("Buttons"), QStringLiteral("219"), QStringLiteral("UnWrap"));
    const QString cancel = FHost.LanguageText(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel"));
    if (!FHost.AskTwoButtons(caption, text, unwrap, cancel)) return;
    // Fetched after the answer, so the join works on the editor that is current then and not on
    // one remembered from before the dialog.
    TQvMemo* memo = Hooked(GetMemoControl());
    // A read-only document keeps its text: joining is an edit like any other.
    if (!memo || memo->ReadOnly()) return;
    // Blank lines are kept and part the paragraphs; without a selection the whole document is joined.
    memo->JoinLines(!memo->CanCopy(), false, true, false, false);
}

// Turns word wrap over in a fixed order: the margin setting first, then the wrap itself, then
// column mode, and the status bar last, once the new state is complete.
void TMainCommands::WordWrapExecute() {
    if (!StopMacroRecording()) return;
    // Created only after the recording check, so giving up there does not touch the cursor. Every
    // later way out restores it.
    TFormatWaitCursor wait;
    TQvMemo* memo = Hooked(GetMemoControl(true, false));
    if (!memo || memo->BinaryMode() || memo->SyncEdit()) return;
    // The action's check mark follows the editor's word wrap; the editor's own state is the one to turn over.
    const bool on = !memo->WordWrap();
    // Has to precede the next call, which reads WrapAtRightMargin back. The setting is read on
    // every run, so a changed preference applies at the next toggle.
    memo->SetWrapAtRightMargin(
        FHost.Settings().ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("WrapAtRightMargin"), false));
    // The margin is looked at in one case only: wrap going off while the setting is false. Going
    // on, or going off with the setting true, passes true and changes nothing.
    FormatSetTempMarginWrap(*memo, on || memo->WrapAtRightMargin());
    memo->SetWordWrap(on);
    if (on) {
        memo->SetColumnMode(false);
    } else {
        // Column mode comes back when it was chosen before word wrap took it away.
        const QAction* block = FHost.CommandMenuItem(QStringLiteral("EditBlockSelect"));
        // The main-menu item remembers the user's choice, because the line that clears column mode
        // above changes the editor and not that check. If it was checked before wrapping, column
        // mode returns; without such an item it stays off.
        memo->SetColumnMode(block && block->isChecked());
    }
    FHost.RefreshStatusBar();
}
