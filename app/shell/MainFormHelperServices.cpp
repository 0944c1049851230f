// The command component's search share and its life cycle's small services: the host the search share reaches
// the main window through, freeing the owned objects, the folder picker, the dictionary switch, the colour
// theme note, and the editor events it binds to every editor.
#include "app/remote/engine/RemoteConnection.h"
#include "MainFormHelper.h"

#include "app/tools/ToolItems.h"
#include "app/dialogs/Prompt.h"
#include "app/documents/DocumentMemo.h"

#include "DataFolder.h"
#include "MainForm.h"
#include "StandIns.h"

#include "TimerPool.h"
#include "Trace.h"

#include "app/search/AdvancedSearch.h"
#include "app/search/window/SearchModalForm.h"
#include "common/MemIni.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QToolButton>
#include <QFileDialog>
#include "app/language/MessageBox.h"
#include "app/projects/ProjectForm.h"

#include <QMessageBox>

namespace MainFormHelperServices {

class TSearchHost : public IAdvancedSearchHost
{
public:
    TSearchHost(TMainFormHelper& Helper, TMainForm* Form) : FHelper(Helper), FForm(Form) {}

    TDocuments* Documents() const override { return FForm ? FForm->Documents() : nullptr; }
    TMemIniFileW* Settings() const override { return SettingsIni.get(); }
    QString LanguageText(const QString& Section, const QString& Key, const QString& Default) const override
    {
        return FHelper.ReadText(Section, Key, Default);
    }
    bool ProgramClosing() const override { return ::ProgramClosing || ClosingFlag; }
    int Prompt(const QString& Caption, const QString& Text, int Buttons, TPromptType Type) override
    {
        return FHelper.Prompt(Caption, Text, Buttons, Type);
    }
    void ShowMessage(const QString& Text) override
    {
        if (FForm && FForm->OnShowMessage)
            FForm->OnShowMessage(Text);
        else if (FForm)
            FForm->ShowMessage(Text);
    }
    void InformationBeep() override { QApplication::beep(); }
    void SetStatusLineColData(TQvMemo* Memo) override
    {
        if (FForm) FForm->SetStatusLineColData(Memo);
    }
    bool FindBarExists() const override { return FForm && FForm->FSearchForm; }
    // The bar's find buttons are off while a run lists and back by its rules when it ends.
    void EnableSearchFormButtons(bool bEnable) override
    {
        if (FForm && FForm->FSearchForm) FForm->FSearchForm->EnableSearchFormButtons(bEnable);
    }
    QStringList FindBarItems(bool Replace) const override
    {
        if (!FindBarExists()) return {};
        TSearchForm* bar = FForm->FSearchForm;
        return bar->Items(Replace ? bar->cboReplace : bar->cboFind);
    }
    bool FindBarToggled() const override
    {
        return FindBarExists() && (FForm->FSearchForm->HexToggleDown() || FForm->FSearchForm->cbRegEx->isChecked());
    }
    void SetFindBarText(const QString& Text) override
    {
        if (TSearchForm* bar = FForm ? FForm->EnsureSearchForm() : nullptr) bar->cboFind->setEditText(Text);
    }
    bool SpellCheckerReady() const override
    {
        const TNHunspell* spell = FForm ? FForm->SpellChecker() : nullptr;
        return spell && spell->Loaded();
    }

    // IAdvancedSearchHost
    QWidget* MainWindow() const override { return FForm ? FForm->CommandWindow() : nullptr; }
    QString ProjectFileName() const override
    {
        return FForm && FForm->ProjectExists() ? FForm->FProjectForm->Project().FName : QString();
    }
    QStringList ProjectFiles() const override { return FForm ? FForm->ProjectSearchFiles() : QStringList(); }
    void CheckMemoTimeStamp() override
    {
        if (FForm) FForm->CheckMemoTimeStamp();
    }
    void ShowSearchPanel() override
    {
        if (FForm) FForm->ShowSearchPanel();
    }
    int ExecDialog(QDialog& Dialog) override
    {
        if (FForm && FForm->OnExecDialog) return FForm->OnExecDialog(Dialog);
        return Dialog.exec();
    }
    void ShowReplaceResult(const QString& Text) override
    {
        if (FForm) FForm->ShowReplaceResultInStatusbar(Text);
    }
    void RepaintTabGroups() override
    {
        if (FForm) FForm->RepaintTabGroups();
    }
    void AcceptSearchWindow() override
    {
        QDialog* dlg = FForm ? FForm->SearchDlg.data() : nullptr;
        if (!dlg) return;
        if (dlg->isModal() && dlg->isVisible())
            dlg->done(QDialog::Accepted);
        else
            dlg->setResult(QDialog::Accepted);
    }
    void ShowErrorBox(const QString& Text) override
    {
        if (FForm && FForm->OnShowMessage)
            FForm->OnShowMessage(Text);
        else if (FForm)
            FForm->ShowError(Text);
    }

private:
    TMainFormHelper& FHelper;
    TMainForm* FForm;
};

}  // namespace MainFormHelperServices

TMainSearch& TMainFormHelper::Search()
{
    if (!FSearch) {
        FSearchHost = std::make_unique<MainFormHelperServices::TSearchHost>(*this, qobject_cast<TMainForm*>(parent()));
        FSearch = std::make_unique<TMainSearch>(*FSearchHost);
        // Find all, count and replace all of the search share run through the driver.
        FSearch->OnAdvancedSearch = [this] { AdvSearch().AdvancedSearch(); };
        FSearch->OnReplacePreview = [this] { AdvSearch().AdvancedSearchPreview(); };
    }
    return *FSearch;
}

TAdvancedSearch& TMainFormHelper::AdvSearch()
{
    if (!FAdvSearch) {
        TMainSearch& search = Search();
        FAdvSearch = std::make_unique<TAdvancedSearch>(search, SearchHost());
        // The end-to-end runs wait on the end of a search run.
        if (TraceMode > 0)
            FAdvSearch->OnRunEnded = [](int Files, int Hits) {
                WriteDebugTrace(QStringLiteral("Search run ended | Files=%1 | Hits=%2").arg(Files).arg(Hits));
            };
    }
    return *FAdvSearch;
}

TMainFormHelper::~TMainFormHelper()
{
    // The driver uses the search share and its host: it goes first.
    FAdvSearch.reset();
    // Transfer threads hold the connection's abort flag: they end before it.
    StopTransfers();
}

void TMainFormHelper::FreeAdvancedSearch() { FAdvSearch.reset(); }

IAdvancedSearchHost& TMainFormHelper::SearchHost()
{
    Search();
    return static_cast<MainFormHelperServices::TSearchHost&>(*FSearchHost);
}

TMemIniFileW* TMainFormHelper::ToolsIni()
{
    if (!FToolsIni) {
        const QString file = Tools::ItemsFilePath(GetUserDataFolder());
        QDir().mkpath(QFileInfo(file).absolutePath());
        FToolsIni = Tools::OpenItemsFile(file);
    }
    return FToolsIni.get();
}

void TMainFormHelper::FreeObjects()
{
    FRemoteFileList.clear();
    FSyncErrorList.clear();
    FToolList.clear();
    FToolsIni.reset();
}

bool TMainFormHelper::SelectFolder(QString& Folder, const QString& Title)
{
    const QString title = Title.isEmpty() ? ReadText(QStringLiteral("Misc"), QStringLiteral("411"), SearchDefaultText(QStringLiteral("Misc"), QStringLiteral("411"))) : Title;
    const QString ok = ReadText(QStringLiteral("FTP"), QStringLiteral("251"), SearchDefaultText(QStringLiteral("FTP"), QStringLiteral("251")));
    if (OnSelectFolder) return OnSelectFolder(Folder, title, ok);
    QFileDialog dialog(qobject_cast<QWidget*>(parent()), title, Folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, ok);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    Folder = dialog.selectedFiles().first();
    return true;
}

int TMainFormHelper::Prompt(const QString& ACaption, const QString& APrompt, int AButtons, TPromptType AType, int, int)
{
    // The trace keeps what the user was asked (one line), as it keeps what the user was told.
    if (TraceMode > 0) TraceStep(QStringLiteral("Prompt() - ") + QString(APrompt).replace(u'\n', QStringLiteral(" | ")));
    auto* form = qobject_cast<TMainForm*>(parent());
    auto ask = [&] {
        if (OnPrompt) return OnPrompt(ACaption, APrompt, AButtons, AType);
        // Over the window the command came from: a separate window's question keeps that window in front.
        return PromptBox::Show(form ? form->CommandWindow() : qobject_cast<QWidget*>(parent()), ACaption, APrompt,
                               AButtons, AType);
    };
    // A repeated macro play asks each of its questions once (a thousand plays were a thousand questions).
    if (form && form->FMacroRepeating) return form->AskOncePerRepetition(ACaption, APrompt, AButtons, ask);
    return ask();
}

void TMainFormHelper::SaveLastColorThemeInfo(const QString& Author, const QString& Desc)
{
    if (!SettingsIni) return;
    SettingsIni->WriteString(QStringLiteral("LastColorTheme"), QStringLiteral("Author"), Author);
    SettingsIni->WriteString(QStringLiteral("LastColorTheme"), QStringLiteral("Desc"), Desc);
    SettingsIni->UpdateFile();
}

void TMainFormHelper::InitDictionary(bool bLoad, const QString& Name)
{
    auto* form = qobject_cast<TMainForm*>(parent());
    TNHunspell* spell = form ? form->SpellChecker() : nullptr;
    if (spell) {
        if (bLoad)
            spell->LoadDictionary(GetUserDataFolder() + QStringLiteral("/Spell/") + Name);
        else
            spell->Unload();
    }
    SpellLanguage = Name;
}

void TMainFormHelper::OnSpellCheck(QObject*, const QString& Word, QStringList* Suggestions, bool& bMissSpelled)
{
    auto* form = qobject_cast<TMainForm*>(parent());
    SpellCheckWord(form ? form->SpellChecker() : nullptr, ::ProgramClosing || ClosingFlag, Word, Suggestions, bMissSpelled);
}

void TMainFormHelper::SpellCheckWord(TNHunspell* Spell, bool Closing, const QString& Word, QStringList* Suggestions,
                                     bool& bMissSpelled)
{
    bMissSpelled = false;
    if (Closing || !Spell) return;
    bMissSpelled = Spell->Misspelled(Word, Suggestions);
}

void TMainFormHelper::WriteBooleanSetting(QObject*, const QString& Section, const QString& Key, bool Value)
{
    if (SettingsIni) SettingsIni->WriteBool(Section, Key, Value);
}

void TMainFormHelper::SetMemoEvents(TQvDocumentMemo* Memo)
{
    if (!Memo) return;
    Search().SetMemoEvents(Memo);
    SetLSPMemoEvents(Memo);
    Memo->OnUpdateCodeExplorerTagsList = [this](QObject* Sender, const QStringList& ls, bool bNew, bool& bReturn) {
        CodeExplorerUpdateTagsList(Sender, ls, bNew, bReturn);
    };
    Memo->OnUpdateTodoList = [this](QObject* Sender, const QStringList* ls) { UpdateTodoList(Sender, ls); };
    // A full scan's hand-over comes after the one of its folds: from then on the document's outline (the go-to
    // window's function list, the code explorer) is there to read, which the trace tells the end-to-end tests.
    Memo->SetOnCodeExplorerUpdate([this, Memo](QObject* Sender, bool bFullScan) {
        if (bFullScan && TraceMode > 0) WriteDebugTrace(QStringLiteral("CodeExplorerUpdate() - Full scan: ") + Memo->FilePath());
        CodeExplorerUpdate(Sender, bFullScan);
    });
    // The editors' analysis threads call this: it holds its own share of the engine, whose lock serialises every
    // call against the dictionary loading and unloading of the user-interface thread, and reads nothing else (the
    // program's closing flag belongs to that thread: a closing editor stops its own scan).
    auto* form = qobject_cast<TMainForm*>(parent());
    Memo->SetOnSpellCheck([spell = form ? form->SharedSpellChecker() : nullptr](QObject*, const QString& Word,
                                                                                QStringList* Suggestions, bool& bMissSpelled) {
        SpellCheckWord(spell.get(), false, Word, Suggestions, bMissSpelled);
    });
    Memo->OnMemoWriteBooleanSetting = [this](QObject* Sender, const QString& Section, const QString& Key, bool Value) {
        WriteBooleanSetting(Sender, Section, Key, Value);
    };
    if (TQvMemoStrings* lines = Memo->Lines()) {
        // The choice among the code pages detected for a file being read: the documents' question.
        lines->OnDetectCP = [this](TObject*, std::uint32_t& Cp, QStringList& Candidates, const QString& FileName) {
            auto* f = qobject_cast<TMainForm*>(parent());
            if (f && f->Documents()) f->Documents()->MemoDetectCP(Cp, Candidates, FileName);
        };
        // Reading a large file shows its progress on the program's launcher entry.
        lines->OnProgress = [this](int i, int len) {
            auto* f = qobject_cast<TMainForm*>(parent());
            if (f && !::ProgramClosing && f->TaskbarProgress()) f->TaskbarProgress()->LoadProgress(i, len);
        };
    }
    // Colour names in style sheets and markup are boxed in their colour from the keyword table.
    Memo->OnGetHTMLColor = [this](QObject* Sender, const QString& colorName, QString& Value) {
        MemoGetHTMLColor(Sender, colorName, Value);
    };
    // "»" entries open their value pickers.
    Memo->OnAutoMacroExecute = [this](QObject* Sender, const QString& sMacro, QString& sResult, bool bOutput) {
        MemoAutoMacroExecute(Sender, sMacro, sResult, bOutput);
    };
}

void TMainFormHelper::InsertTag(const QString& Text, int ClosingLength, int CaretOffset, TMacroCmd MacroCmd)
{
    auto* form = qobject_cast<TMainForm*>(parent());
    TQvDocumentMemo* memo = form && form->Documents() ? form->Documents()->FActiveMemo.data() : nullptr;
    if (!memo || Text.isEmpty()) return;
    const int d = std::min(int(std::abs(ClosingLength)), int(Text.size()));
    const QString s = memo->CanCopy() ? memo->Selection() : QString();
    QString w = Text;
    if (!s.isEmpty()) w = Text.left(Text.size() - d) + s + Text.right(d);
    if (CaretOffset < 0) CaretOffset = int(w.size()) - d;
    memo->InsertTagShortcut(w, CaretOffset, MacroCmd);
}

TQvMemo* TMainFormHelper::GetFocusedMemoControl() const
{
    auto* m = qobject_cast<TQvDocumentMemo*>(QApplication::focusWidget());
    return m && !m->TerminalMode() ? m : nullptr;
}

void TMainFormHelper::InsertTagOnEachLine(const QString& Text, int ClosingLength, int CaretOffset, TMacroCmd MacroCmd)
{
    auto* form = qobject_cast<TMainForm*>(parent());
    if (form && form->FMacroRecording) return;
    TQvDocumentMemo* memo = form && form->Documents() ? form->Documents()->FActiveMemo.data() : nullptr;
    if (!memo || Text.isEmpty()) return;
    if (!memo->CanCopy()) {
        InsertTag(Text, ClosingLength, CaretOffset, cmdInsertTag);
        return;
    }
    const int first = std::min(memo->SelStartY(), memo->SelEndY()), last = std::max(memo->SelStartY(), memo->SelEndY());
    memo->ClearSelection(true);
    const int d = std::min(int(std::abs(ClosingLength)), int(Text.size()));
    for (int y = first; y <= last && y < memo->LineCount(); ++y) {
        const QString line = memo->LineText(y);
        memo->SetSelection2(0, y, int(line.size()), y, false, false);
        memo->SetTextCursor(0, y, false);
        const QString w = line.isEmpty() ? Text : Text.left(Text.size() - d) + line + Text.right(d);
        const int dx = CaretOffset < 0 ? int(w.size()) - d : CaretOffset;
        if (line.isEmpty()) memo->ClearSelection(false);
        memo->InsertTagShortcut(w, dx, MacroCmd);
    }
}
