// The replace tool window of the main window.
#include "MainForm.h"

#include "app/search/window/ReplaceToolForm.h"

// Opens the replace tool window on demand, creating it once the search dialog exists and reusing
// it until its close callback clears the pointer for a later call.
void TMainForm::ShowReplaceToolWindow()
{
    if (ClosingFlag || ProgramClosing())
        return;
    if (!FReplaceToolWindow) {
        if (!EnsureSearchDlg())
            return;
        FReplaceToolWindow = new TReplaceToolForm(*FSearchDlgHost, this);
        FReplaceToolWindow->OnCloseTool = [this] { CloseReplaceToolWindow(); };
    }
    FReplaceToolWindow->ShowTool();
}

void TMainForm::CloseReplaceToolWindow()
{
    FReplaceToolWindow = nullptr;
}
