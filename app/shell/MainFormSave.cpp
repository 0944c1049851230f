// The main window's side of saving, new documents and closing: the document commands bound to the tab
// groups, settings, recent lists and dialogs, and the File menu entries New, Save, Save As, Save All, Close.
#include "MainForm.h"
#include "app/scripting/ScriptEvents.h"
#include "app/documents/DocumentMemo.h"

#include "DataFolder.h"
#include "Trace.h"

#include "app/dialogs/InputBox.h"
#include "app/dialogs/OpenSaveDialog.h"
#include "app/documents/PasswordDocument.h"
#include "app/documents/Documents.h"
#include "app/documents/SyntaxChoice.h"
#include "common/MemIni.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include "app/language/MessageBox.h"

#include <QMessageBox>
#include <QTimer>

void TMainForm::SetupDocumentCommands() {
    FDocCommands = std::make_unique<TDocumentCommands>();
    TDocumentCommands& c = *FDocCommands;
    for (int i = 0; i < 6; ++i) c.PageControls[std::size_t(i)] = FDocuments->GetPageControlFromIndex(i);
    c.ActiveGroupIndex = [this] { return FDocuments->ActiveDocumentView(); };
    c.Settings = SettingsIni.get();
    c.MRU = FMRU.get();
    c.MRUClosed = FMRUClosed.get();
    c.DataFolder = GetUserDataFolder();
    c.DefaultSavePath = FDefaultSavePath;
    c.Prompt = [this](const QString& Caption, const QString& Text, int Buttons) {
        return FHelper->Prompt(Caption, Text, Buttons, TPromptType::Confirmation);
    };
    // The save dialogs with their encoding list (the one program-wide dialog).
    c.ExecuteSave = [this](TSaveDialogState& D, bool Template) {
        TOpenSaveDialog& dlg = OpenSaveDialog();
        dlg.FileName = D.FileName;
        dlg.InitialDir = D.InitialDir;
        dlg.SetDefaultExt(D.DefaultExt);
        dlg.Title = D.Title;
        dlg.SetCodePage(D.CodePage);
        dlg.UnicodeBOM = D.UnicodeBOM;
        const bool ok = Template ? dlg.ExecuteSaveTemplate(this) : dlg.ExecuteSave(this, D.Text);
        if (!ok) return false;
        D.FileName = dlg.FileName;
        D.InitialDir.clear();
        D.CodePage = dlg.CodePage();
        D.UnicodeBOM = dlg.UnicodeBOM;
        return true;
    };
    c.InputBox = [this](const QString& Caption, const QString& Text, QString& Value, bool Password) {
        return ::ShowInputBox(Caption, Text, Value, Password, false, this);
    };
    c.ShowMessage = [this](const QString& Text) { ShowMessage(Text); };
    // With the trace on, each file saved once its time has been read back: a change another program makes from
    // then on is one the document did not make (the end-to-end runs wait for this line before they make one).
    if (TraceMode > 0)
        c.OnFilesSaved = [](const QStringList& Files) {
            for (const QString& f : Files) WriteDebugTrace(QStringLiteral("SaveFile() - Saved: ") + f + QStringLiteral(" |"));
        };
    c.SetWindowCaption = [this](const QString& Text) { SetCaption(Text); };
    c.SetStatusText = [this](int Panel, const QString& Text) { SetStatusText(Panel, Text); };
    c.ReadText = [this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); };
    c.PageLoadPath = [](QWidget* Page) {
        const auto* sheet = qobject_cast<TElTabSheet*>(Page);
        if (!sheet) return QString();
        return sheet->LoadOptions.ServerPath.isEmpty() ? sheet->LoadOptions.FilePath : sheet->LoadOptions.ServerPath;
    };
    c.CreateDocumentTab = [this](QTabWidget*, const QString& Caption) -> TQvMemo* {
        return FDocuments->NewTextFile(Caption, 0, false);
    };
    c.OpenAsNew = [this](const QString& File, int CodePage) -> TQvMemo* {
        FDocuments->LoadFile(File, CodePage, true, false, true, -1, -1, false, false, false, QString(), false, true,
                             QString(), nullptr, false);
        return FDocuments->GetMemoControl();
    };
    c.PageControlChanged = [this] { FDocuments->PageControlChanged(nullptr, nullptr, true); };
    c.RemoveSplitView = [this](TQvMemo*& Memo) {
        auto* m = qobject_cast<TQvDocumentMemo*>(Memo);
        const bool gone = FDocuments->RemoveSplitView(m);
        if (m) Memo = m;
        return gone;
    };
    // A document whose name got another extension takes that name's highlighter, as opening it would.
    c.SetSyntaxStyle = [this](TQvMemo* Memo) {
        auto* memo = qobject_cast<TQvDocumentMemo*>(Memo);
        if (!memo || !FDocuments) return;
        const QString suffix = QFileInfo(memo->FilePath()).suffix().toLower();
        QString status;
        // The markup state of the old kind goes with it (a markup definition sets it again): a page saved as
        // Markdown or text is no markup document any more.
        if (!memo->ManualHighlighter()) memo->SetIsHtml(false);
        const bool active = memo == FDocuments->GetMemoControl(true);
        FDocuments->Syntax().SetSyntaxStyle(suffix.isEmpty() ? QString() : u'.' + suffix, memo, status, active);
        // The lines are scanned again with the new definition, and the preview shows the new kind, at once.
        memo->CheckForNodes(0);
        memo->LinesChanged(true, false, false);
        memo->Invalidate();
        memo->SetUpdatePreviewFile(true);
        if (active) QMetaObject::invokeMethod(this, [this] { BottomPreviewUpdateFile(); }, Qt::QueuedConnection);
    };
    c.SetMemoMiscOptions = [this](TQvMemo* Memo) {
        if (FHelper) FHelper->SetMemoMiscOptions(Memo);
    };
    c.CloseProgram = [this] { QTimer::singleShot(0, this, [this] { close(); }); };
    c.MinimizeProgram = [this] { showMinimized(); };
    FDocuments->OnLoadCryptFile = [](TQvDocumentMemo* Memo, TFileType Kind, const QString& Password, const QString& Path) {
        try {
            if (Kind == ftCrypt10) {
                PasswordDocument::LoadCrypt10File(Path, Password, Memo);
            } else {
                const bool exact = PasswordDocument::LoadCryptFile(Path, Password, Memo, Kind == ftCrypt512);
                PasswordDocument::SetDocumentKey(Memo, Password);
                PasswordDocument::SetKeyVerified(Memo, exact);
            }
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };

    // File menu: the document commands of the action list, next to Open, before Exit.
    QMenu* file = menuBar()->actions().isEmpty() ? nullptr : menuBar()->actions().first()->menu();
    if (!file) return;
    QAction* exit = FActionList->Find(QStringLiteral("ExitAction"));
    const QString category = QStringLiteral("File");
    auto add = [&](const char* Name, const QString& Caption, const QKeySequence& Keys, std::function<void()> Run,
                   std::function<void()> Update = {}) {
        TQvAction* a = FActionList->Add(QString::fromLatin1(Name), category, Caption, Keys, std::move(Run), std::move(Update));
        file->insertAction(exit, a);
        return a;
    };
    QAction* open = FActionList->Find(QStringLiteral("OpenFileAction"));
    QAction* newAction = FActionList->Add(QStringLiteral("NewFileAction"), category, QStringLiteral("&New"),
                                          QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
                                              if (FMacroRecording && !StopMacroRecording()) return;
                                              FDocCommands->FileNewClick();
                                          });
    file->insertAction(open, newAction);
    // Save stays enabled: on a read-only or unmodified document it turns into Save As.
    add("SaveAction", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { FDocCommands->FileSaveCurrent(); });
    // The commands that save a document are there only with one: Save As, the encrypted copy and the copy with the
    // active document, Save All with any document of any group.
    const auto activeDocument = [this] {
        if (!FDocuments || ProgramClosing()) return false;
        const TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
        return (pc && pc->PageCount() > 0) || FDocuments->FActiveExternalMemo;
    };
    const auto anyDocument = [this] {
        if (!FDocuments || ProgramClosing()) return false;
        for (int g = 0; g < 6; ++g)
            if (const TPageControl* pc = FDocuments->GetPageControlFromIndex(g); pc && pc->PageCount() > 0) return true;
        return bool(FDocuments->FActiveExternalMemo);
    };
    const auto withDocument = [&](TQvAction* a, std::function<bool()> Enabled) {
        a->OnUpdate = [a, Enabled = std::move(Enabled)] { a->setEnabled(Enabled()); };
    };
    withDocument(add("SaveAsAction", QStringLiteral("Save &As..."), QKeySequence(),
                     [this] { FDocCommands->SaveFileAs(QString(), false, false); }),
                 activeDocument);
    withDocument(add("SaveEncryptedAction", QStringLiteral("As &Encrypted..."), QKeySequence(),
                     [this] { FDocCommands->SaveFileAsEncrypted(); }),
                 activeDocument);
    withDocument(add("SaveCopyAsAction", QStringLiteral("Save Cop&y As..."), QKeySequence(),
                     [this] { FDocCommands->SaveFileCopy(); }),
                 activeDocument);
    withDocument(add("SaveAllAction", QStringLiteral("Save A&ll"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] {
        RaiseScriptEvent("OnBeforeSaveAll");
        FDocCommands->SaveAllFiles();
        RaiseScriptEvent("OnSaveAll");
    }), anyDocument);
    TQvAction* close = add("CloseAction", QStringLiteral("&Close"), QKeySequence(Qt::CTRL | Qt::Key_F4), [this] {
        FDocCommands->ClosePage(nullptr, nullptr, nullptr);
        FCloseActionKeyDown = false;
    });
    close->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_W)});
    add("CloseAllAction", QStringLiteral("Close A&ll"), QKeySequence(),
        [this] { FDocCommands->CloseAllDocumentTabs(false, false, true); });
    file->insertSeparator(exit);
}
