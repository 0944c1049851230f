// The encoding chooser behind the three "More..." places and Format > Convert files.
#include "MainForm.h"
#include "app/documents/DocumentMemo.h"

#include "Trace.h"

#include "app/commands/MainCommands.h"
#include "app/commands/tools/ConvertFilesForm.h"
#include "app/commands/tools/ConvertForm.h"
#include "MainFormHelper.h"
#include "app/commands/tools/EncodingsForm.h"
#include "app/dialogs/OpenSaveDialog.h"
#include "QvMemoControl/undo/QvMemoUndoLines.h"
#include <QDockWidget>
#include "app/language/MessageBox.h"

#include <QMenu>

namespace {

// Matches UTF-16 little endian, UTF-16 big endian and UTF-8 by their Windows code page numbers;
// 1252, for example, gives false and takes the single-argument conversion in ConvertMoreClick.
bool ConvertIsUnicodePage(int CodePage) { return CodePage == 1200 || CodePage == 1201 || CodePage == 65001; }

}  // namespace

// Returns null while the program closes or once ConvertForm is set, so callers must accept a null
// panel and a second one is not built beside the first.
QWidget* TMainForm::CreateConvertForm(QDockWidget* Host) {
    if (ProgramClosing() || ConvertForm) return nullptr;
    const TToolText text = [this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); };
    auto* form = new TConvertForm(text, Host);
    // The memo is looked up at each call rather than stored, so the panel gets whichever one is
    // current then, or null without FCommands.
    form->OnGetMemo = [this]() -> TQvMemo* { return FCommands ? FCommands->GetMemoControl() : nullptr; };
    // The panel's texts follow the window's language like the other panels'.
    if (FHelper) FHelper->AddLanguageForm(form, [form, text] { form->SetLanguage(text); });
    ConvertForm = form;
    return form;
}

void TMainForm::BindConvertCommands() {
    PanelCreators.insert(QStringLiteral("SidePanelConvert"), [this](QDockWidget* Host) { return CreateConvertForm(Host); });
    auto text = [this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); };
    // The three reference arguments are written only after the dialog is accepted; on cancel the
    // caller's values stay as they were. Only the BOM choice is handed to the dialog beforehand.
    OnChooseEncoding = [this, text](int& CodePage, bool& UseBOM, QString& Name) {
        TEncodingsForm form(text, this);
        form.SetUseBOM(UseBOM);
        const bool ok = ExecDialog(form) == QDialog::Accepted;
        if (!ok) return false;
        CodePage = form.CodePage();
        UseBOM = form.UseBOM();
        Name = form.EncodingName();
        return true;
    };
    if (QAction* more = MenuItem(QStringLiteral("ConvertMore"))) {
        more->setProperty("OwnHandler", true);
        more->setEnabled(true);
        connect(more, &QAction::triggered, this, [this] { ConvertMoreClick(); });
        // A disabled submenu cannot be opened, so its parent entry must be enabled too or the item
        // inside would be out of reach.
        if (QMenu* sub = Menu(QStringLiteral("ViewCodePage"))) sub->menuAction()->setEnabled(true);
    }
    TQvAction* convert = FindAction(QStringLiteral("ConvertFilesAction"));
    if (convert) {
        // Always enabled: it works on files, not on the active document.
        convert->Category = QStringLiteral("Format");
        convert->OnExecute = [this] { ConvertFilesActionExecute(); };
        // With no update handler left on the action, none can overrule the enabled state set next.
        convert->OnUpdate = nullptr;
        convert->setEnabled(true);
    }
    if (QAction* item = MenuItem(QStringLiteral("mConvertFiles"))) {
        item->setProperty("OwnHandler", true);
        item->setEnabled(true);
        // The action pointer is captured by value because the local is gone when the click
        // arrives; if the lookup found no action, the click runs the same method directly.
        connect(item, &QAction::triggered, this, [this, convert] {
            if (convert) convert->trigger();
            else ConvertFilesActionExecute();
        });
    }
}

void TMainForm::ConvertMoreClick() {
    if (!FDocuments) return;
    TEncodingsForm form([this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); },
                        this);
    if (ExecDialog(form) != QDialog::Accepted) return;
    const int cp = form.CodePage();
    const bool bom = form.UseBOM();
    // Code pages outside the Unicode set leave here, and the dialog's BOM choice is not used for
    // them.
    if (!ConvertIsUnicodePage(cp)) {
        ConvertToCodePage(cp);
        return;
    }
    TQvDocumentMemo* memo = FDocuments->GetMemoControl(true, false);
    if (!memo) return;
    // Recording has to end before the document changes; if stopping it is refused, the text,
    // encoding and mark all stay untouched.
    if (FMacroRecording && !StopMacroRecording()) return;
    // A document held in a Unicode form loses nothing in another one: only its encoding and mark change (one
    // record). Passing its rows through the row converter of a UTF-16 page would turn every character outside
    // Latin-1 into "?".
    if (ConvertIsUnicodePage(int(memo->Lines()->CodePage())) && !memo->IsASCII()) {
        // For example, a non-ASCII document held as 1200 with 65001 chosen ends here, its rows not
        // converted.
        FDocuments->SetMemoEncoding(cp, bom);
        SetStatusBarEnCoding(nullptr);
        return;
    }
    // The text conversion and the new mark are one undo step: the conversion's record also carries the mark.
    TQvUndoList* undo = memo->InternalUndoList();
    // Remembers the record at index 0 so that the same slot, read again after the conversion,
    // shows whether a new one was added.
    TUndo* before = undo && undo->Count() > 0 ? undo->Get(0) : nullptr;
    if (!FDocuments->ConvertToCodePage(cp)) {
        SetStatusBarEnCoding(nullptr);
        return;
    }
    TUndo* made = undo && undo->Count() > 0 ? undo->Get(0) : nullptr;
    // If the slot is unchanged, the record stays null; otherwise an earlier conversion's record
    // could be given this mark, and undoing or redoing it would go wrong.
    auto* record = made != before ? dynamic_cast<TConvertCodepageUndo*>(made) : nullptr;
    if (record) {
        // The mark goes into both the record and the memo, as setting it through SetMemoEncoding
        // is left to the branch without a conversion record.
        record->SetbomTo(bom);
        memo->SetUseBOM(bom);
    } else {
        FDocuments->SetMemoEncoding(cp, bom);
    }
    SetStatusBarEnCoding(nullptr);
}

void TMainForm::ConvertFilesActionExecute() {
    TConvertFilesForm form([this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); });
    // Capturing the local form by reference works because the handler is held by that form and so
    // does not outlive it.
    form.OnChooseFiles = [&form] {
        // The program's open dialog, reset for any files.
        TOpenSaveDialog& dlg = OpenSaveDialog();
        // The dialog object is shared, so values left by an earlier use are cleared before it
        // opens, and the filter is cleared again afterwards.
        dlg.InitialDir.clear();
        dlg.Title.clear();
        dlg.FileName.clear();
        dlg.SetDefaultExt(QString());
        dlg.Filter = QStringLiteral("All Files|*.*");
        dlg.EncodingIndex = 0;
        const bool ok = dlg.ExecuteOpen(&form, false, true, false);
        dlg.Filter.clear();
        return ok ? dlg.Files : QStringList();
    };
    form.OnHelp = [this] { ShowHelp(QStringLiteral("?convertfileencodings.html"), 40); };
    form.OnMessage = [&form](const QString& Text) {
        // The replacement works on a copy, since it edits in place and the message box still needs
        // the line breaks: "a", newline, "b" is traced as "a | b".
        if (TraceMode > 0) WriteDebugTrace(QStringLiteral("ConvertFiles() - Message: ") + QString(Text).replace(u'\n', QLatin1String(" | ")));
        Language::ShowMessageBox(&form, Language::TBoxKind::Information, QStringLiteral("Quillon"), Text, QMessageBox::Ok);
    };
    ExecDialog(form);
}
