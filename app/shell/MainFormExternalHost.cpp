// The main window's side of the separate document windows: what they ask of it, and their image lists.
#include "MainForm.h"
#include "MainFormHelper.h"

#include "StatusBar.h"
#include "ToolbarImageLists.h"
#include "Trace.h"

#include "app/commands/MainCommands.h"
#include "app/documents/DocumentCommands.h"
#include "app/external/ExternalMemoForm.h"
#include "app/external/ExternalMemoHost.h"
#include "app/search/MainSearch.h"
#include "common/MemIni.h"

#include <QApplication>
#include <QMenuBar>

namespace MainFormExternalHost {

class TExternalHost : public IExternalMemoHost {
public:
    explicit TExternalHost(TMainForm* Form) : FForm(Form) {}
    ISearchWindowHost* SearchWindowHost() override
    {
        return FForm->EnsureSearchDlg() ? FForm->FSearchDlgHost.get() : nullptr;
    }
    QList<QKeySequence> MainShortcuts(const QString& Name) const override
    {
        if (const TQvAction* A = FForm->FindAction(Name))
            return A->shortcuts();
        // One counterpart is a menu item, which carries the keys of its action.
        if (const QAction* M = FForm->MenuItem(Name))
            return M->shortcuts();
        return {};
    }
    QKeySequence MainDefaultShortcut(const QString& Name) const override
    {
        const TQvAction* A = FForm->FindAction(Name);
        return A ? ShortCutToKeys(A->ShortCut) : QKeySequence();
    }
    void RunMainAction(const QString& Name) override
    {
        if (TQvAction* A = FForm->FindAction(Name)) {
            FForm->ActionList()->Update(A);
            if (A->isEnabled())
                FForm->ActionList()->Execute(A);
        }
    }
    QString FindText() const override { return FForm->Helper() ? FForm->Helper()->Search().FindText() : QString(); }
    TMemIniFileW* Settings() const override { return &FForm->Settings(); }
    QString LanguageText(const QString& Section, const QString& Key, const QString& Default) const override
    {
        return FForm->Helper() ? FForm->Helper()->ReadText(Section, Key, Default) : Default;
    }
    void ShowHelp(const QString& Topic, int Context) override { FForm->ShowHelp(Topic, Context); }
    QObject* ImageList(const TImageChoice& Choice, QObject* Owner) override { return FForm->ExternalImageList(Choice, Owner); }
    int MainWindowDpi() const override { return FForm->MonitorDPI(); }
    QFont MenuFont() const override { return FForm->menuBar() ? FForm->menuBar()->font() : QApplication::font(); }
    QWidget* MainWindow() const override { return FForm; }
    QAction* MainAction(const QString& Name) const override { return FForm->FindAction(Name); }
    void UpdateMainAction(const QString& Name) override
    {
        if (TQvAction* A = FForm->FindAction(Name))
            FForm->ActionList()->Update(A);
    }
    QString MainStatusText(int Panel) const override
    {
        return FForm->StatusBarPanels() ? FForm->StatusBarPanels()->Text(Panel) : QString();
    }
    bool DisplaySelectionInStatus() const override { return FForm->FDisplaySelectionInStatus; }
    QString ReplaceResultString() const override { return FForm->FReplaceResultString; }
    bool UserClipboardInUse() const override
    {
        const QAction* Clip0 = FForm->MenuItem(QStringLiteral("EditClip0"));
        return Clip0 && !Clip0->isChecked();
    }
    QString CharDescription(const QString& Hex) const override { return FForm->GetUnicodeCharDescription(Hex); }
    void UpdateAllMemoForMenuOptionChange() override { FForm->UpdateAllMemoForMenuOptionChange(); }
    void ShowAbout() override { FForm->HelpAboutClick(); }
    bool Tracing() const override { return TraceMode > 0; }
    void Trace(const QString& Text) override { FForm->Trace(Text, false); }
    void SaveDocument(TQvMemo* Memo, bool As) override
    {
        if (!FForm->DocumentCommands() || !Memo)
            return;
        if (As)
            FForm->DocumentCommands()->SaveFileAs(QString(), false, false, Memo);
        else
            FForm->DocumentCommands()->FileSaveCurrent(Memo);
    }

private:
    TMainForm* FForm;
};

}  // namespace MainFormExternalHost

IExternalMemoHost* TMainForm::ExternalMemoHost()
{
    if (!FExternalMemoHost)
        FExternalMemoHost = std::make_shared<MainFormExternalHost::TExternalHost>(this);
    return FExternalMemoHost.get();
}

QObject* TMainForm::ExternalImageList(const TImageChoice& Choice, QObject* Owner)
{
    CreateImageLists();
    // A scaled list of the window's own, made once: the toolbar images from the list in force, the completion
    // images from the 32-pixel list.
    const auto Scaled = [Owner](const char* Name, TToolbarImages* Source, int Size) -> QObject* {
        TToolbarImages* L = nullptr;
        for (QObject* C : Owner ? Owner->children() : QObjectList())
            if (C->objectName() == QLatin1String(Name))
                L = static_cast<TToolbarImages*>(C);
        if (!L) {
            L = new TToolbarImages(Owner);
            L->setObjectName(QString::fromLatin1(Name));
            L->SetName(QString::fromLatin1(Name));
        }
        L->Source = Source;
        L->VirtualSize = Size;
        return L;
    };
    switch (Choice.List) {
    case TImageChoice::ilMainToolbar: return FToolbarImageList.Images;
    case TImageChoice::ilScaledToolbar: return Scaled("scGPImageList", FToolbarImageList.Images, Choice.Size);
    case TImageChoice::ilAuto16: return ImageListMemoAuto16x16;
    case TImageChoice::ilAuto24: return ImageListMemoAuto24x24;
    case TImageChoice::ilAuto32: return ImageListMemoAuto32x32;
    case TImageChoice::ilScaledAuto: return Scaled("scGPImageListAuto", ImageListMemoAuto32x32, Choice.Size);
    }
    return nullptr;
}

void TMainForm::UpdateExternalForms()
{
    // The update pass of the main window serves the separate window the user works in.
    for (const QPointer<TExternalMemoForm>& F : FExternalForms)
        if (F && F->isActiveWindow())
            F->UpdateActions();
}
