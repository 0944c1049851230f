// The text tool commands: advanced sort, insert numbers and text, word count, column statistics, align columns,
// wrap and join lines, and the undo history. Each shows its dialog over the active editor and hands the choice
// to one editor operation.
#include "MainCommands.h"

#include "app/commands/tools/EvalForm.h"
#include "app/commands/tools/HashForm.h"
#include "app/commands/tools/InsertForms.h"
#include "app/commands/tools/LoremIpsumForm.h"
#include "app/commands/tools/LineForms.h"
#include "app/commands/tools/SortForm.h"
#include "app/commands/tools/UndoHistoryForm.h"
#include "app/commands/tools/WordCountForm.h"
#include "common/MemIni.h"
#include "platform/Exception.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/control/QvMemoTextMetrics.h"
#include "QvMemoControl/undo/QvMemoUndo.h"
#include "QvMemoControl/undo/QvMemoUndoLines.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <vector>

// Each entry pairs a handler with an enable rule. The rules are lambdas that ask for the current
// editor whenever they run, so a command follows the user from tab to tab with no second
// registration. Handlers still test the editor themselves, because some rules, such as those of
// the evaluator and the hash generator, let a command start with no editor at all.
void TMainCommands::BuildToolCommands() {
    auto memo = [this] { return GetMemoControl() != nullptr; };
    auto focus = [this] { return HasMemoFocus(false); };
    auto notBinary = [this] { return !IsMemoInBinaryMode(true); };
    auto notCompare = [this] { return !IsMemoInCompareMode(); };
    auto notMulti = [this] { return !IsMemoInMultiEditMode(); };
    auto memoPlain = [this] {
        TQvMemo* m = GetMemoControl();
        return m && !m->BinaryMode() && !m->TextDiffMode();
    };
    // The rules are copied into a vector that the returned lambda owns, because the array behind
    // an initializer_list ends with the call, long before an action asks for its state. An empty
    // list would leave the action enabled.
    auto all = [](std::initializer_list<std::function<bool()>> Rules) {
        std::vector<std::function<bool()>> rules(Rules);
        return [rules](QAction* Sender) {
            if (!Sender) return;
            bool on = true;
            // Order matters for cost only: the first rule that answers false ends the loop. With
            // {notBinary, notCompare, focus} in compare mode, notCompare gives false, focus is not
            // asked and the action is disabled.
            for (const auto& r : rules)
                if (!(on = r())) break;
            Sender->setEnabled(on);
        };
    };
    const QString edit = QStringLiteral("Edit"), format = QStringLiteral("Format");
    Add(QStringLiteral("ShowSortAction"), format, QStringLiteral("Sort..."), 0,
        [this](QAction*) { ShowSortActionExecute(); }, all({notBinary, notCompare, focus}));
    Add(QStringLiteral("ColumnInsertNumbersAction"), edit, QStringLiteral("Insert numbers..."), 0,
        [this](QAction*) { ColumnInsertNumbersActionExecute(); },
        all({memoPlain, [this] {
                 TQvMemo* m = GetMemoControl();
                 return m && (m->ColumnMode() || m->MultiEditMode());
             }}));
    Add(QStringLiteral("InsertTextInLinesAction"), edit, QStringLiteral("Insert text in lines..."), 0,
        [this](QAction*) { InsertTextInLinesActionExecute(); },
        all({[this] { return DocActive(); }, memoPlain, notMulti, [this] {
                 TQvMemo* m = GetMemoControl();
                 return m && !m->MultiEditMode() && m->CanCopy();
             }}));
    Add(QStringLiteral("WordCountAction"), QStringLiteral("Search"), QStringLiteral("Word count..."), 0,
        [this](QAction*) { WordCountActionExecute(); },
        all({[this] {
                 TQvMemo* m = GetMemoControl();
                 return m && !m->BinaryMode();
             },
             focus}));
    Add(QStringLiteral("ColumnStatAction"), edit, QStringLiteral("Column statistics..."), 0,
        [this](QAction*) { ColumnStatActionExecute(); }, all({notBinary, focus, notCompare}));
    Add(QStringLiteral("CreateAlignedColumnsAction"), format, QStringLiteral("Align columns..."), 0,
        [this](QAction*) { CreateAlignedColumnsActionExecute(); }, all({memoPlain}));
    Add(QStringLiteral("InsLineBreaksAction"), format, QStringLiteral("Insert line breaks..."), 0,
        [this](QAction*) { InsLineBreaksActionExecute(); }, all({memoPlain}));
    Add(QStringLiteral("JoinLinesAdvancedAction"), edit, QStringLiteral("Join lines..."), 0,
        [this](QAction*) { JoinLinesAdvancedActionExecute(); }, all({notBinary, notMulti, notCompare, focus}));
    Add(QStringLiteral("ShowUndoHistoryAction"), edit, QStringLiteral("Show undo history..."), 0,
        [this](QAction*) { ShowUndoHistoryActionExecute(); },
        all({[this] { return DocActive(); }, [this] {
                 TQvMemo* m = GetMemoControl();
                 return m && (m->CanUndo() || m->CanRedo()) && !m->SyncEdit();
             }}));
    // The evaluate, hash and placeholder commands.
    const QString tools = QStringLiteral("Tools");
    // Paste and replace share this one rule, since both run EvaluateSelection on the active
    // editor. Evaluating through the dialog has a rule of its own that stays on, as an expression
    // can also be typed there without a document.
    auto evaluateRule = all({[this] { return Doc(); }, [this] { return HasMemoFocus(true); }, notCompare});
    Add(QStringLiteral("EvaluateExpressionAction"), tools, QStringLiteral("Evaluate expression..."), 0,
        [this](QAction*) { EvaluateExpressionActionExecute(); }, [](QAction* a) {
            if (a) a->setEnabled(true);
        });
    Add(QStringLiteral("PasteEvaluateExpressionResultAction"), tools, QStringLiteral("Paste result"), 0,
        [this](QAction*) { EvaluateSelection(false); }, evaluateRule);
    Add(QStringLiteral("ReplaceEvaluateExressionAction"), tools, QStringLiteral("Replace with result"), 0,
        [this](QAction*) { EvaluateSelection(true); }, evaluateRule);
    Add(QStringLiteral("HashGeneratorAction"), tools, QStringLiteral("Hash generator..."), 0,
        [this](QAction*) { HashGeneratorActionExecute(); }, [](QAction* a) {
            if (a) a->setEnabled(true);
        });
    // Two action names lead to the same handler. The loop variable is used only while registering
    // and is not captured, so the handler cannot tell which of the two was chosen.
    for (const char* name : {"OpenLoremIpsumAction", "HtmlLoremAction"})
        Add(QString::fromLatin1(name), QStringLiteral("Html"), QStringLiteral("Lorem ipsum..."), 0,
            [this](QAction*) { OpenLoremIpsumActionExecute(); }, all({focus, notCompare}));
    (void)memo;
}

namespace {

// The host is captured by reference, so it must outlive every form given this function. That
// counts most for the sort dialog, which stays open after the command that created it has
// returned.
TToolText ToolTextOf(ICommandsHost& Host) {
    return [&Host](const QString& S, const QString& K, const QString& D) { return Host.LanguageText(S, K, D); };
}

void ToolCopy(const QString& Text) {
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(Text);
}

}  // namespace

// ---- advanced sort

void TMainCommands::ShowSortActionExecute() {
    if (!GetMemoControl()) return;
    // One dialog: a second command brings the open one to the front.
    if (FSortForm) {
        FSortForm->show();
        FSortForm->raise();
        FSortForm->activateWindow();
        return;
    }
    const TToolText text = ToolTextOf(FHost);
    // Created on the heap because the dialog is modeless and outlives this method; the other tool
    // dialogs here are locals run through ExecDialog. The callbacks must therefore capture only
    // what lasts: this, the form itself, and the text function by value.
    auto* form = new TSortForm(text, FHost.DataFolder() + QStringLiteral("/Data/AdvancedSort.ini"), FHost.ToolDialogOwner());
    form->setModal(false);
    form->OnSort = [this, form] { AdvancedSort(form); };
    form->OnHelp = [this] { FHost.ShowHelp(QStringLiteral("?advancedsort.html"), 41); };
    form->OnAskName = [this](QString& Name) {
        return FHost.ShowInputBox(QString(), FHost.LanguageText(QStringLiteral("Misc"), QStringLiteral("002"), QString()),
                                  Name, false);
    };
    form->OnMessage = [this](const QString& Text) { FHost.ShowMessage(Text); };
    // Start and End carry the present range in and the chosen one out; cancelling returns false
    // and leaves both as they were. The sample line comes from the editor active at that moment,
    // which may differ from the one active when the sort dialog opened.
    form->OnGetColumns = [this, form, text](QString& Start, QString& End) {
        TGetColumnsForm picker(text, SortSampleLine(GetMemoControl()), Start, End, form);
        if (FHost.ExecDialog(picker) != QDialog::Accepted) return false;
        Start = picker.FStartX;
        End = picker.FEndX;
        return true;
    };
    // The position goes into the two fields on every close, and SetPos receives them the next time
    // the dialog is created. The settings get it only when SaveDlgPos is on, which is read here so
    // that a change made while the dialog was open counts.
    form->OnClosed = [this](int Left, int Top) {
        FSortFormLeft = Left;
        FSortFormTop = Top;
        TMemIniFileW& ini = FHost.Settings();
        if (ini.ReadBool(QStringLiteral("Customize"), QStringLiteral("SaveDlgPos"), false)) {
            ini.WriteInteger(QStringLiteral("Window"), QStringLiteral("SortPosTop"), Top);
            ini.WriteInteger(QStringLiteral("Window"), QStringLiteral("SortPosLeft"), Left);
        }
    };
    FSortForm = form;
    form->SetPos(FSortFormLeft, FSortFormTop, FHost.Settings());
    form->show();
    form->raise();
    form->activateWindow();
}

void TMainCommands::AdvancedSort(TSortForm* Form) {
    // The editor is looked up at each sort, not when the dialog opens: the dialog is modeless, so
    // the user may have switched or closed documents in between. A null result ends the sort
    // quietly.
    TQvMemo* memo = Hooked(GetMemoControl());
    if (!memo || !Form) return;
    TAdvancedSortOptions options;
    Form->FillOptions(options);
    try {
        memo->acnAdvancedSort(options);
    } catch (const Exception& e) {
        FHost.ShowMessage(e.Message());
    }
}

// ---- insert numbers and text

void TMainCommands::ColumnInsertNumbersActionExecute() {
    TInsertNumbersForm form(ToolTextOf(FHost), FHost.ToolDialogOwner());
    form.OnMessage = [this](const QString& Text) { FHost.ShowMessage(Text); };
    if (FHost.ExecDialog(form) != QDialog::Accepted) return;
    // Looked up after the dialog closes, so no editor pointer has to survive the dialog's own
    // event loop. The form is still in scope, and its values are read straight from its controls.
    TQvMemo* memo = Hooked(GetMemoControl());
    if (!memo) return;
    memo->acnColumnInsertNumbers(form.StartValue(), form.IncValue(), form.cbRightAlign->isChecked(),
                                 form.cbRoman->isChecked(), form.cbAlpha->isChecked(), form.cbLowerCase->isChecked(),
                                 form.cbLeadingZeros->isChecked());
}

void TMainCommands::InsertTextInLinesActionExecute() {
    TInsertTextForm form(ToolTextOf(FHost), FHost.Settings(), FHost.ToolDialogOwner());
    form.OnMessage = [this](const QString& Text) { FHost.ShowMessage(Text); };
    if (FHost.ExecDialog(form) != QDialog::Accepted) return;
    TQvMemo* memo = Hooked(GetMemoControl());
    if (!memo) return;
    memo->acnInsertText(form.StartText(), form.EndText(), form.cbStartAtTextStart->isChecked(),
                        form.cbTrimStart->isChecked(), form.cbTrimEnd->isChecked(),
                        form.cbSkipBlankLines->isChecked(), form.Increment());
}

// ---- word count and column statistics

void TMainCommands::WordCountActionExecute() {
    TWordCountForm form(ToolTextOf(FHost), FHost.Settings(), GetMemoControl(), FHost.ToolDialogOwner());
    form.OnCopy = ToolCopy;
    FHost.ExecDialog(form);
}

void TMainCommands::ColumnStatActionExecute() {
    TQvMemo* memo = GetMemoControl();
    if (!memo) return;
    TColumnStat stat;
    // The figures are gathered before the dialog is built, and the editor is not touched
    // afterwards, so the dialog shows the state at the time of the command.
    memo->acnColumnStatistics(stat);
    TColumnStatForm form(ToolTextOf(FHost), stat, FHost.ToolDialogOwner());
    form.OnCopy = ToolCopy;
    FHost.ExecDialog(form);
}

// ---- align, wrap and join

void TMainCommands::CreateAlignedColumnsActionExecute() {
    TQvMemo* memo = Hooked(GetMemoControl());
    if (!memo) return;
    TAlignColumnsForm form(ToolTextOf(FHost), FHost.Settings(), memo->MonospacedFont(), FHost.ToolDialogOwner());
    if (FHost.ExecDialog(form) != QDialog::Accepted || !memo) return;
    memo->acnColumnAlignText(form.txtDel->text(), !form.cbSpaces->isChecked(), form.cbRemove->isChecked(),
                             form.scSpinEdit1->value());
}

void TMainCommands::InsLineBreaksActionExecute() {
    // QPointer becomes null if the editor is destroyed while the dialog runs, which is why memo is
    // tested again after ExecDialog.
    QPointer<TQvMemo> memo = Hooked(GetMemoControl());
    if (!memo) return;
    TWrapLinesForm form(ToolTextOf(FHost), FHost.Settings(), memo->WordWrap(), memo->IndentWrappedLines(),
                        FHost.ToolDialogOwner());
    if (FHost.ExecDialog(form) != QDialog::Accepted || !memo) return;
    // A read-only document stays as it is, as alignment leaves it.
    if (memo->ReadOnly()) return;
    const QString columnText = form.txtColumn->text();
    bool ok = false;
    // Empty text gives 0, "72" gives 72, and text that is no int, such as "abc" or a number too
    // large, gives 80. A column of 0 or less fails the test of the column branch below and is
    // handled by the last branch instead.
    int column = columnText.isEmpty() ? 0 : columnText.toInt(&ok);
    if (!columnText.isEmpty() && !ok) column = 80;
    // These settings are read before any splitting and written back after it, so the user's margin
    // options survive whichever branch runs. Word wrap is the exception: it ends switched off,
    // since the breaks are now real lines.
    const int margin = memo->RightMargin();
    const bool wrapAtMargin = memo->WrapAtRightMargin(), hardWrap = memo->HardWrapAtRightMargin(),
               indentWrapped = memo->IndentWrappedLines();
    const bool indent = form.cbIndentWrapped->isChecked();
    // Start and end at the same point mean an empty selection, and then the whole document is
    // wrapped.
    const bool allLines = memo->SelStartX() == memo->SelEndX() && memo->SelStartY() == memo->SelEndY();
    TQvUndoList* undo = memo->UndoList();
    // Taken before the split so that a step added by it can be told from older ones; without an
    // undo list the count is 0.
    const int records = undo ? undo->Count() : 0;
    const bool wasModified = memo->Modified();
    // This branch needs word wrap still on, so it alone does not switch it off first. If the
    // choice is made with word wrap off, the last branch runs with the typed column as its width.
    if (form.rbWrapAsDisplayed->isChecked() && memo->WordWrap()) {
        memo->SplitAllLinesAtMargin(0, false);
    } else if (form.rbWrapAtColumn->isChecked() && column > 0) {
        memo->SetWordWrap(false);
        memo->SplitLinesAtColumn(allLines, column, indent);
    } else {
        memo->SetWordWrap(false);
        int width = column;
        if (form.rbWrapAtRightMargin->isChecked()) {
            width = margin;
        } else if (form.rbWrapAtWindowEdge->isChecked()) {
            // At least 1, so the division below cannot be by zero. With a width of 840, a gutter
            // of 40 and cells of 10, the result is (840 - 40 - 20) / 10 = 78 columns; a very
            // narrow window gives 0, not a negative width.
            const int cell = std::max(1, memo->TextMetrics().CellWidth());
            width = std::max(0, (memo->width() - memo->GutterWidth() - 20) / cell);
        }
        memo->SplitLines(allLines, width, indent);
    }
    memo->SetWordWrap(false);
    memo->SetRightMargin(margin);
    memo->SetWrapAtRightMargin(wrapAtMargin);
    memo->SetHardWrapAtRightMargin(hardWrap);
    memo->SetIndentWrappedLines(indentWrapped);
    // A wrap that split nothing leaves no step behind and the document as modified as it was.
    auto* made = undo && undo->Count() > records && undo->Pos() == 0 ? dynamic_cast<TSplitLinesUndo*>(undo->Get(0)) : nullptr;
    // Say the list held 4 steps and now holds 5, with a split step without points at index 0: it
    // is deleted, leaving 4, and the modified flag returns to its earlier value. Deleting comes
    // first, so the flag is compared after the list has settled.
    if (made && made->Points().isEmpty()) {
        undo->Delete(0);
        if (memo->Modified() != wasModified) memo->SetModified(wasModified);
    } else {
        // Also reached when there is no undo list or the step at index 0 is of another kind; the
        // document then counts as changed.
        memo->SetModified(true);
    }
    memo->update();
}

void TMainCommands::JoinLinesAdvancedActionExecute() {
    QPointer<TQvMemo> memo = Hooked(GetMemoControl());
    if (!memo) return;
    TJoinLinesPromptForm form(ToolTextOf(FHost), FHost.ToolDialogOwner());
    // The editor may have gone or be read-only by the time the dialog is accepted, so both are
    // tested here and not before it opens.
    if (FHost.ExecDialog(form) != QDialog::Accepted || !memo || memo->ReadOnly()) return;
    memo->JoinLines(false, form.scGPCheckBox1->isChecked(), form.scGPCheckBox2->isChecked(), true,
                    form.scGPCheckBox3->isChecked());
}

// ---- undo history

void TMainCommands::ShowUndoHistoryActionExecute() {
    TUndoHistoryForm form(ToolTextOf(FHost), GetMemoControl(), FHost.ToolDialogOwner());
    FHost.ExecDialog(form);
}

// ---- the expression evaluator

namespace {

// Names that are no named value go to the window's prompt, functions to the evaluator's table.
void HookEvaluatorPrompt(TssExpressionEvaluator& E, ICommandsHost& Host) {
    E.OnGetValue = [&Host](TssExpressionEvaluator*, const QString& Name, double& Value, bool& Undefined) {
        // Built-in names return with Value and Undefined untouched, leaving them to the evaluator.
        // Any other name is asked of the host, and an error there marks it as undefined.
        if (TssExpressionEvaluator::IsBuiltIn(Name)) return;
        bool error = false;
        Host.ExpressionEvaluatorGetValue(Name, Value, error);
        Undefined = error;
    };
}

}  // namespace

void TMainCommands::EvaluateExpressionActionExecute() {
    TQvMemo* memo = GetMemoControl();
    TEvalForm form(ToolTextOf(FHost), memo, FHost.ToolDialogOwner());
    HookEvaluatorPrompt(form.ExpressionEvaluator1, FHost);
    TMemIniFileW& ini = FHost.Settings();
    form.cbPasteAfter->setChecked(ini.ReadBool(QStringLiteral("Window"), QStringLiteral("ExpressionPasteAfter"), false));
    if (FHost.ExecDialog(form) != QDialog::Accepted) return;
    ini.WriteBool(QStringLiteral("Window"), QStringLiteral("ExpressionPasteAfter"), form.cbPasteAfter->isChecked());
    // The result goes to the form's own target, not to the memo read at the start, and only if
    // Hooked accepts it. The check box is saved on acceptance alone; cancelling keeps the old
    // setting.
    if (Hooked(form.Target())) form.PasteIntoTarget();
}

void TMainCommands::EvaluateSelection(bool Replace) {
    TQvMemo* memo = Hooked(GetMemoControl());
    if (!memo) return;
    TssExpressionEvaluator evaluator;
    SetupToolEvaluator(evaluator, {});
    HookEvaluatorPrompt(evaluator, FHost);
    memo->OrderSelection();
    evaluator.SetExpression(PrepareExpressionText(memo->Selection()));
    QString result;
    // The result is worked out in full before the editor is changed, so an expression that fails
    // to evaluate shows its message and leaves the selected text as it was.
    try {
        result = FormatGeneralNumber(evaluator.Value(), 15);
    } catch (const Exception& e) {
        FHost.ShowMessage(e.Message());
        return;
    }
    if (Replace) {
        memo->SetSelectionText(result);
    } else {
        memo->ClearSelection(true);
        memo->InsertText(result, false);
    }
}

// ---- hash generator

void TMainCommands::HashGeneratorActionExecute() {
    // May be null: the dialog then opens without source text and the result is not written
    // anywhere. Otherwise the result replaces the selection in the editor that was active at the
    // start, provided it still exists.
    QPointer<TQvMemo> memo = GetMemoControl();
    THashForm form(ToolTextOf(FHost), FHost.ToolDialogOwner());
    form.OnMessage = [this](const QString& Text) { FHost.ShowMessage(Text); };
    form.OnCopy = ToolCopy;
    if (memo) form.SetSourceText(memo->GetMixedCRLFText(true));
    if (FHost.ExecDialog(form) != QDialog::Accepted) return;
    if (memo && Hooked(memo)) memo->SetSelectionText(form.ResultText());
}

// ---- placeholder text

void TMainCommands::OpenLoremIpsumActionExecute() {
    TLoremIpsumForm form(ToolTextOf(FHost), FHost.DataFolder() + QStringLiteral("/Data/Lorem.txt"), FHost.ToolDialogOwner());
    if (FHost.ExecDialog(form) != QDialog::Accepted) return;
    TQvMemo* memo = Hooked(GetMemoControl());
    const QString text = form.ResultText();
    if (memo && !text.isEmpty()) memo->InsertText(text, false);
}

// ---- symbol picker

void TMainCommands::InsertSymbol(const QString& Character) {
    TQvMemo* memo = GetMemoControl();
    if (!memo || Character.isEmpty()) return;
    // The character is recorded only while a macro is being recorded and a holder exists, and
    // before it is inserted. An empty character has already returned, so it leaves no macro item.
    if (memo->RecordMacro() && memo->MacroHolder()) memo->MacroHolder()->AddItem(cmdInsertChar, 0, Character);
    memo->InsertText(Character, false);
    // Focus goes back to the editor so that typing continues in the document after a symbol is
    // picked.
    memo->setFocus();
}
