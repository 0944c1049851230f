// The find/replace window of the main window: made on first use, kept, and reaching the main window through its
// host.
#include "MainForm.h"
#include "app/documents/DocumentMemo.h"

#include "DataFolder.h"
#include "MainFormHelper.h"

#include "app/documents/TabGroups.h"
#include "app/search/window/SearchModalForm.h"
#include "common/MemIni.h"

#include "app/language/MessageBox.h"

#include <QMessageBox>

namespace MainFormSearchDlg {

// Each override forwards to the main form or its helper at the moment of the call, so the window
// sees the current settings, editor and texts without keeping copies. FForm is a plain pointer
// that the host does not own, so the form has to outlive the host.
class TSearchDlgHost : public ISearchWindowHost {
public:
    explicit TSearchDlgHost(TMainForm* Form) : FForm(Form) {}

    TMainSearch& Search() override { return FForm->Helper()->Search(); }
    TCustomIniFile& Settings() override { return FForm->Settings(); }
    QString LanguageText(const QString& Section, const QString& Key) const override
    {
        return FForm->Helper()->ReadText(Section, Key, QString());
    }
    // Only the stand-in texts are loaded so far: they are the active language file.
    QString ActiveLanguageText(const QString& Section, const QString& Key) const override
    {
        return FForm->Helper()->ReadActiveText(Section, Key);
    }
    QWidget* MainWindow() const override { return FForm; }
    void ToggleRegExCreator() override { FForm->RegExCreatorActionExecute(); }
    // Null while the form has no documents object, so callers must be ready for a missing editor.
    TQvMemo* ActiveEditor() const override
    {
        TDocuments* Docs = FForm->Documents();
        return Docs ? Docs->GetMemoControl() : nullptr;
    }
    bool IsDocumentOpen() const override
    {
        TDocuments* Docs = FForm->Documents();
        if (!Docs)
            return false;
        // One page in one of the six page controls, indexes 0 to 5, is enough. With no pages at
        // all, a document can still count through FActiveMemo below.
        for (int I = 0; I < 6; ++I)
            if (Docs->GetPageCount(Docs->GetPageControlFromIndex(I)) > 0)
                return true;
        return Docs->FActiveMemo != nullptr;
    }
    bool SelectFolder(QString& Folder, const QString& Title) override
    {
        return FForm->Helper()->SelectFolder(Folder, Title);
    }
    bool Confirm(const QString& Text) override
    {
        // Only an explicit Yes confirms; whatever else Prompt returns counts as a refusal.
        return FForm->Helper()->Prompt(QString(), Text, pbYes | pbNo, TPromptType::Confirmation) == mrYes;
    }
    void ShowMessage(const QString& Text) override
    {
        // A handler set on the form takes the message instead of the form's own display, so the
        // text is never shown through both.
        if (FForm->OnShowMessage)
            FForm->OnShowMessage(Text);
        else
            FForm->ShowMessage(Text);
    }
    QString DataFolder() const override { return FForm->DataFolder(); }
    // The openers of the window pass these two values back through SetPos before each showing,
    // which is how a position survives from one showing to the next.
    void SetSearchFormPos(int Left, int Top) override
    {
        FForm->FSearchFormLeft = Left;
        FForm->FSearchFormTop = Top;
    }
    bool ConfirmYesCancel(const QString& Caption, const QString& Text) override
    {
        return FForm->Helper()->Prompt(Caption, Text, pbYes | pbCancel, TPromptType::Confirmation) == mrYes;
    }
    void ShowReplaceResult(const QString& Text) override { FForm->ShowReplaceResultInStatusbar(Text); }
    void ShowReplaceToolWindow() override { FForm->ShowReplaceToolWindow(); }
    // Unlike ActiveEditor, this goes by the current tab of the active view. Although const, it has
    // a side effect: an editor found there becomes FActiveMemo. With no editor on the tab,
    // FActiveMemo keeps its value and the result is null.
    TQvMemo* ActiveViewEditor() const override
    {
        TDocuments* Docs = FForm->Documents();
        if (!Docs)
            return nullptr;
        TPageControl* PC = Docs->GetPageControlFromIndex(Docs->ActiveDocumentView());
        TQvDocumentMemo* M = PC ? Docs->GetMemoControlFromTab(PC->currentWidget()) : nullptr;
        if (M)
            Docs->FActiveMemo = M;
        return M;
    }
    QList<TFunctionListEntry> FunctionList(TQvMemo* Memo) const override
    {
        // A handler replaces the whole built-in path, including the null test below, so it has to
        // cope with a null Memo itself.
        if (FForm->OnGetFunctionList)
            return FForm->OnGetFunctionList(Memo);
        QList<TFunctionListEntry> Result;
        if (!Memo)
            return Result;
        TFunctionList List;
        Memo->GetFunctionList(List);
        for (const auto& [Text, Obj] : List)
            Result.append({Text, Obj.Name, Obj.Line, EntryKind(Obj.ListType), Obj.Level});
        return Result;
    }

    // The window's own icon kinds for the editor's entry kinds.
    static TFunctionListEntry::TKind EntryKind(TCEListItemType K)
    {
        // Several editor kinds share one window kind: a function, a method and a local method all
        // become ceMethod, and the five tag kinds become ceTag. A kind without a case of its own
        // falls to ceOther.
        switch (K) {
        case ceStruct: return TFunctionListEntry::ceStruct;
        case ceEnum: return TFunctionListEntry::ceEnum;
        case ceClass: case ceClassName: return TFunctionListEntry::ceClass;
        case ceNS: return TFunctionListEntry::ceNS;
        case ceFunction: case ceMethod: case ceLocalMethod: return TFunctionListEntry::ceMethod;
        case ceConstructor: return TFunctionListEntry::ceConstructor;
        case ceDestructor: return TFunctionListEntry::ceDestructor;
        case ceProperty: return TFunctionListEntry::ceProperty;
        case ceLine: return TFunctionListEntry::ceLine;
        case ceTag: case ceTagStyle: case ceTagScript: case ceTagHead: case ceTagBody: return TFunctionListEntry::ceTag;
        default: return TFunctionListEntry::ceOther;
        }
    }

private:
    TMainForm* FForm;
};

}  // namespace MainFormSearchDlg

TSearchModalForm* TMainForm::EnsureSearchDlg()
{
    if (!SearchDlg && !ClosingFlag) {
        // The host comes first because the window is constructed with a reference to it, and the
        // form holds on to it for as long as the window may call back. Once ClosingFlag is set
        // nothing new is made, so the result can be null and callers test it.
        FSearchDlgHost = std::make_shared<MainFormSearchDlg::TSearchDlgHost>(this);
        SearchDlg = new TSearchModalForm(*FSearchDlgHost, this);
    }
    return SearchDlg;
}
