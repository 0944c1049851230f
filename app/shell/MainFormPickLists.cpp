// The main window's share of the print dialog (its margins button and icon) and the language-server windows:
// the formatting options and the result pick list, whose locations open like a search hit.
#include "MainForm.h"

#include "MainFormHelper.h"
#include "ToolbarImageLists.h"

#include "app/dialogs/PrintDialog.h"
#include "app/dialogs/SelectFileForm.h"
#include "app/documents/Documents.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/SyntaxChoice.h"
#include "app/settings/OptionDialog.h"

TFormattingOptionsForm* TMainFormHelper::LSPFormatOptions() {
    if (!FLSPFormatOptions) FLSPFormatOptions = new TFormattingOptionsForm(qobject_cast<QWidget*>(parent()));
    return FLSPFormatOptions;
}

void TMainForm::SetupPrintAndPickLists() {
    const QPointer<TMainForm> self(this);
    TPrintDialogHost& print = PrintDialogHost();
    print.WindowIcon = [self] {
        return self ? self->ToolbarImage(7) : QIcon();
    };
    // The margins button: the settings dialog on its printing page; after its OK the settings reach the
    // window, the editors, the New list and the syntax menu again, and the print dialog stays open.
    print.ConfigurePrinter = [self] {
        if (!self) return false;
        TOptionDialog* options = self->OptionDialog();
        options->FConfigurePrinter = true;
        if (self->ExecDialog(*options) != QDialog::Accepted) return false;
        if (self->FHelper) self->FHelper->SetCustomize(false, true, true, false);
        // The start page is refreshed here once it exists.
        self->PopulateNewList();
        if (self->FDocuments) self->FDocuments->Syntax().FillSyntaxMenu();
        return true;
    };
    if (!FHelper || FHelper->FSelectForm) return;
    auto* pick = new TSelectFileForm(this);
    pick->MainDpi = [self] { return self ? int(self->MonitorDPI()) : 96; };
    pick->ActiveMemo = [self]() -> TQvCustomMemo* {
        return self && self->FDocuments ? self->FDocuments->GetMemoControl() : nullptr;
    };
    pick->OpenLocation = [self](const QString& Path, const TLSPPosition& At) {
        if (!self || !self->FDocuments) return;
        if (!self->FDocuments->OpenFile(Path)) return;
        TQvDocumentMemo* memo = self->FDocuments->GetMemoControl(Path);
        if (!memo) return;
        // The selection call with its find flag scrolls the place into view as a found text is. It sets the
        // column before the line, so the line comes first: a short line at the old caret would cut the column.
        const int line = std::min(int(At.line), std::max(0, memo->LineCount() - 1));
        memo->SetCurY(line);
        memo->SetSelection2(int(At.character), line, int(At.character), line, true, true);
        memo->setFocus();
    };
    FHelper->FSelectForm = pick;
}
