// The regular-expression workbench of the main window: one window at most, opened by Search > RegEx Creator...,
// the find bar's and the find/replace window's openers, and closed by the same commands.
#include "MainForm.h"
#include "platform/ThemeIcons.h"

#include "app/dialogs/InputBox.h"
#include "app/dialogs/OpenSaveDialog.h"
#include "app/search/workbench/RegExWorkbench.h"
#include "app/settings/GuiSettings.h"
#include "common/MemIni.h"
#include "platform/Colors.h"

#include <QApplication>

namespace {

class TRegExHost : public IRegExWorkbenchHost {
public:
    explicit TRegExHost(TMainForm& Form) : FForm(Form) {}

    TSearchDialogLook Look() const override { return FForm.SearchDialogLook(); }
    QString DataFolder() const override { return FForm.DataFolder(); }
    // The workbench names images 0, 4, 5 and 8 for a new and a saved expression, loading a text and copying a
    // pattern, where the toolbar list keeps its numbered bookmarks.
    QIcon Image(int Index) const override
    {
        switch (Index) {
        case 0: return ThemeIcons::Named(QStringLiteral("document-new"));
        case 4: return ThemeIcons::Named(QStringLiteral("document-save"));
        case 5: return ThemeIcons::Named(QStringLiteral("document-open"));
        case 8: return ThemeIcons::Named(QStringLiteral("edit-copy"));
        default: return FForm.ToolbarImage(Index);
        }
    }
    bool OpenFile(TFileChoice& Choice) override
    {
        TOpenSaveDialog& dlg = OpenSaveDialog();
        dlg.Init();
        dlg.InitialDir = Choice.InitialDir;
        dlg.FileName = Choice.FileName;
        dlg.SetDefaultExt(Choice.DefaultExt);
        dlg.Filter = Choice.Filter;
        dlg.EncodingIndex = Choice.EncodingIndex;
        if (!dlg.ExecuteOpen(Window(), false, false, false)) return false;
        Choice.FileName = dlg.FileName;
        return !Choice.FileName.isEmpty();
    }
    bool InputBox(const QString& Prompt, QString& Value) override
    {
        if (FForm.OnInputBox) return FForm.OnInputBox(Prompt, Value);
        return ::ShowInputBox(QString(), Prompt, Value, false, false, Window());
    }
    bool AskYesNo(const QString& Text) override { return FForm.AskYesNo(Text); }
    void ShowHelp() override { FForm.HelpRegExClick(); }
    void Closed() override
    {
        // The main window comes to the front again.
        FForm.FRegExForm = nullptr;
        FForm.raise();
        FForm.activateWindow();
    }

private:
    QWidget* Window() const { return FForm.FRegExForm ? static_cast<QWidget*>(FForm.FRegExForm.data()) : &FForm; }
    TMainForm& FForm;
};

}  // namespace

void TMainForm::RegExCreatorActionExecute()
{
    if (FRegExForm) {
        FRegExForm->close();
        return;
    }
    if (ProgramClosing() || !FHelper) return;
    if (!FRegExHost) FRegExHost = std::make_shared<TRegExHost>(*this);
    // Opened from a modal window, the workbench belongs to that window so that it takes input while the modal
    // window runs; otherwise to the main window.
    QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    FRegExForm = new TRegExWorkbenchForm(*FRegExHost, owner);
    FRegExForm->show();
    FRegExForm->raise();
    FRegExForm->activateWindow();
}
