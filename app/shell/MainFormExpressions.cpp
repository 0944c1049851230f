// The multi-expression search and the highlighted expressions of the main window and its separate document
// windows: the host the two dialogs reach the program through, and the hand-overs before and after them.
#include "MainForm.h"
#include "app/documents/DocumentMemo.h"

#include "app/external/ExternalMemoForm.h"
#include "app/dialogs/OpenSaveDialog.h"
#include "app/documents/FileQ.h"
#include "app/search/AdvancedSearch.h"
#include "app/search/dialogs/HighlightExpressionOptions.h"
#include "app/search/dialogs/MultiExpressionsSearch.h"
#include "app/settings/GuiSettings.h"
#include "common/MemIni.h"
#include "platform/Colors.h"

#include <QAction>
#include <QApplication>

// Runs the multi-expression search and the highlighted expressions for the main window and its
// separate document windows. Both dialogs work through the same TExpressionDialogsHost, made on
// first use by ExpressionHost(), which passes their requests for settings, folders, file names and
// messages on to the main window. A search turns the ticked rows into list items and gives them to
// AdvSearch(); highlighting takes its store from the documents' FileQ() and acts on the memo it is
// given. Where OnExecDialog is set, it takes the place of the modal call.
TSearchDialogLook TMainForm::SearchDialogLook() const
{
    TSearchDialogLook look;
    const TMainForm* form = this;
    // The callback points back into this window, so a look must not be used after the window is
    // gone.
    look.ReadWideString = [form](const QString& S, const QString& K, const QString& D) {
        return form->Helper()->ReadText(S, K, D);
    };
    // Without settings, VisualStyle and StyleBorder keep the values a new TSearchDialogLook has.
    if (SettingsIni) {
        look.VisualStyle = GuiSettings::VisualStyleActive(*SettingsIni);
        look.StyleBorder = SettingsIni->ReadBool(QStringLiteral("VisualThemes"), QStringLiteral("StyleBorder"), true);
    }
    look.PanelColor = ColorToQColor(Helper()->FPalette.BtnFace);
    return look;
}

namespace MainFormExpressions {

// The form is held by reference and must outlive the host.
class TExpressionDialogsHost : public IExpressionDialogsHost {
public:
    explicit TExpressionDialogsHost(TMainForm& Form) : FForm(Form) {}

    TSearchDialogLook Look() const override { return FForm.SearchDialogLook(); }
    TCustomIniFile& Settings() override { return FForm.Settings(); }
    QString DataFolder() const override { return FForm.DataFolder(); }
    bool SelectFolder(QString& Folder) override { return FForm.Helper()->SelectFolder(Folder); }
    bool OpenFile(TFileChoice& Choice) override { return Run(Choice, false); }
    bool SaveFile(TFileChoice& Choice) override { return Run(Choice, true); }
    bool InputBox(const QString& Caption, const QString& Prompt, QString& Value) override
    {
        return FForm.ShowInputBox(Caption, Prompt, Value, false);
    }
    void ShowMessage(const QString& Text) override
    {
        if (FForm.OnShowMessage)
            FForm.OnShowMessage(Text);
        else
            FForm.ShowMessage(Text);
    }
    int ExecDialog(QDialog& Dialog) override { return FForm.OnExecDialog ? FForm.OnExecDialog(Dialog) : Dialog.exec(); }

private:
    // True means that the dialog was accepted and the name is not empty. A cancelled dialog leaves
    // Choice untouched.
    bool Run(TFileChoice& Choice, bool Save)
    {
        TOpenSaveDialog& dlg = OpenSaveDialog();
        // The dialog is lent by reference, not made here, so Init() comes before the fields of
        // this choice are filled in.
        dlg.Init();
        dlg.InitialDir = Choice.InitialDir;
        dlg.FileName = Choice.FileName;
        dlg.SetDefaultExt(Choice.DefaultExt);
        dlg.Filter = Choice.Filter;
        dlg.EncodingIndex = Choice.EncodingIndex;
        // The request usually comes from a dialog that is itself modal. That dialog becomes the
        // parent, so the file dialog opens above it and not behind it; the main window serves when
        // none is active.
        QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &FForm;
        if (!(Save ? dlg.ExecuteSave(parent, false) : dlg.ExecuteOpen(parent, false, false, false))) return false;
        Choice.FileName = dlg.FileName;
        return !Choice.FileName.isEmpty();
    }

    TMainForm& FForm;
};

}  // namespace MainFormExpressions

namespace {

IExpressionDialogsHost& ExpressionHost(TMainForm& Form, std::shared_ptr<IExpressionDialogsHost>& Host)
{
    if (!Host) Host = std::make_shared<MainFormExpressions::TExpressionDialogsHost>(Form);
    return *Host;
}

}  // namespace

void TMainForm::MultiExpressionsSearchActionExecute()
{
    if (ProgramClosing() || !FHelper) return;
    // 1. The list of the last run goes; the new one lives until the next.
    FExpressionList.clear();
    // The list holds plain pointers to these items, so it was emptied before they are released.
    // Both are cleared before the dialog opens, so cancelling leaves them empty.
    FExpressionItems.clear();
    TMultiExpressionsSearchForm dialog(ExpressionHost(*this, FExpressionDialogsHost), this);
    const int result = OnExecDialog ? OnExecDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return;
    // 2. One item per ticked row, in list order.
    for (const TExpressionRow& row : dialog.Rows()) {
        if (!row.Checked) continue;
        FExpressionItems.push_back(std::make_shared<TExpressionListItem>(MultiExpressions::ExpressionItem(row)));
        // FExpressionItems owns the item and the list borrows its address, which stays the same
        // when the container grows. Three rows of which the first and third are ticked give two
        // entries in each.
        FExpressionList << FExpressionItems.back().get();
    }
    // 3.
    if (FExpressionList.isEmpty()) return;
    FHelper->AdvSearch().MultiExpressionReplace(&FExpressionList, dialog.Current(), dialog.AllOpen(), dialog.Project(),
                                                dialog.Folder(), dialog.IncludeSubFolders(), dialog.FolderText(),
                                                dialog.FileTypesText());
}

// Both callers may pass a null memo, which ends the call here. A missing expression store ends it
// just as quietly, before the dialog host is needed.
void TMainForm::HighlightExpressionsFor(TQvMemo* Memo, QWidget* Parent)
{
    if (!Memo || !FDocuments || ProgramClosing()) return;
    TMemIniFileW* store = FDocuments->FileQ().IniExp();
    if (!store) return;
    RunHighlightExpressions(ExpressionHost(*this, FExpressionDialogsHost), *store, *Memo, Parent);
}

void TMainForm::HighlightExpressionsActionExecute()
{
    HighlightExpressionsFor(FDocuments ? FDocuments->GetMemoControl() : nullptr, this);
}

// The keys are copied at the time of this call, so a later change to the main action's shortcuts
// does not reach Form by itself. Without the action list or the action, Form keeps the keys it
// has.
void TMainForm::SetupExternalHighlightAction(TExternalMemoForm* Form)
{
    // Until the separate window has its own command set, its one command takes the main action's keys.
    if (TQvAction* main = FActionList ? FActionList->Find(QStringLiteral("HighlightExpressionsAction")) : nullptr)
        Form->HighlightExpressionAction->setShortcuts(main->shortcuts());
    Form->OnHighlightExpression = [this](TExternalMemoForm* W) {
        // If Editor() is not a TQvMemo, the first one found among the window's children is used.
        // The window is also passed as the parent, so the dialog belongs to it and not to the main
        // window.
        auto* memo = dynamic_cast<TQvMemo*>(W->Editor());
        HighlightExpressionsFor(memo ? memo : W->findChild<TQvMemo*>(), W);
    };
}
