// The find bar in the main window's dock panel PanelFindBar: the host the bar reaches the window through, the
// bar's creation, and its layouts shown and hidden.
#include "MainForm.h"
#include "app/documents/DocumentMemo.h"

#include "DataFolder.h"
#include "Toolbars.h"
#include "Trace.h"

#include "app/search/dialogs/ManageFoldersUnit.h"
#include "app/dialogs/MemoForm.h"
#include "app/search/fields/SearchHistory.h"
#include "common/MemIni.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include "app/language/MessageBox.h"

#include <QMessageBox>

namespace MainFormFindBar {

// Lets the find bar work with the main window through the ISearchBarHost interface alone, each
// call passed on to the window, its helper or its documents. EnsureSearchForm builds this host,
// the dock panel and the bar once, in that order, and leaves the panel hidden. OpenSearchForm sets
// mode and scope, shows the panel, then seeds the find text and places the focus. CloseSearchForm
// hides the panel and disables the bar, while HideSearchPanel only hides it. Between openings the
// replaced scope lives in the settings under Search/Scope.
class TSearchBarHost : public ISearchBarHost
{
public:
    explicit TSearchBarHost(TMainForm& Form) : FForm(Form) {}
    TMainSearch& Search() override { return FForm.Helper()->Search(); }
    TDocuments* Documents() const override { return FForm.Documents(); }
    // A borrowed pointer that can be null; callers test it before reading or writing a setting.
    TMemIniFileW* Settings() const override { return SettingsIni.get(); }
    QString LanguageText(const QString& Section, const QString& Key) const override
    {
        return FForm.Helper()->ReadText(Section, Key, QString());
    }
    bool LanguageHasSection(const QString& Section) const override { return FForm.Helper()->LanguageHasSection(Section); }
    int Prompt(const QString& Caption, const QString& Text, int Buttons, TPromptType Type) override
    {
        return FForm.Helper()->Prompt(Caption, Text, Buttons, Type);
    }
    void ShowMessage(const QString& Text) override
    {
        if (FForm.OnShowMessage)
            FForm.OnShowMessage(Text);
        else
            FForm.ShowMessage(Text);
    }
    void Beep() override { QApplication::beep(); }
    void RegExCreator() override { FForm.RegExCreatorActionExecute(); }
    bool ProjectExists() const override { return FForm.OnProjectExists && FForm.OnProjectExists(); }
    bool SelectFolder(QString& Folder) override { return FForm.Helper()->SelectFolder(Folder); }
    // Folders goes in as the starting list and comes back as the dialog's list however the dialog
    // was closed, since the result code is not looked at.
    void EditFolders(QString& Folders) override
    {
        TSearchDialogLook look;
        look.ReadWideString = [this](const QString& S, const QString& K, const QString& D) {
            return FForm.Helper()->ReadText(S, K, D);
        };
        TManageFoldersForm dialog(look, &FForm);
        dialog.SetFolders(Folders);
        dialog.OnSelectFolder = [this](QString& Dir) { return FForm.Helper()->SelectFolder(Dir); };
        if (FForm.OnExecDialog)
            FForm.OnExecDialog(dialog);
        else
            dialog.exec();
        Folders = dialog.Folders();
    }
    QString DataFolder() const override { return GetUserDataFolder(); }
    void OpenSearchForm(bool bFindInFolder, bool bFindOnly, bool bResize, bool bFindInProject, bool bFocusFind) override
    {
        FForm.OpenSearchForm(bFindInFolder, bFindOnly, bResize, bFindInProject, bFocusFind);
    }
    void CloseSearchForm() override { FForm.CloseSearchForm(); }
    void HideSearchPanel() override
    {
        if (FForm.PanelFindBar) FForm.PanelFindBar->hide();
        if (TQvMemo* m = Documents() ? Documents()->GetMemoControl() : nullptr) m->SetFocus();
        if (TraceMode > 0) WriteDebugTrace(QStringLiteral("Find bar | Hidden"));
    }
    bool Docked() const override { return FForm.PanelFindBar && !FForm.PanelFindBar->isFloating(); }
    bool IsThemeChanging() const override { return FForm.FIsThemeChanging; }
    int ToolbarSize() const override { return FForm.FToolbarSize; }
    QIcon ToolbarImage(int Index) const override
    {
        return FForm.ToolbarListImage(Index);
    }
    // Text changes only when the dialog ends with Accepted; after any other result the caller
    // keeps its text and gets false.
    bool EditMultiLine(QString& Text) override
    {
        TMemoForm dialog(&FForm);
        dialog.SetText(Text);
        const int result = FForm.OnExecDialog ? FForm.OnExecDialog(dialog) : dialog.exec();
        if (result != QDialog::Accepted) return false;
        Text = dialog.Text();
        return true;
    }

private:
    // Not owned: the window holds this host in FSearchBarHost, so the reference must not be used
    // past the window's life.
    TMainForm& FForm;
};

}  // namespace MainFormFindBar

// Callers must test the result: once ClosingFlag is set nothing new is built, so a bar that was
// never opened stays null, while an existing one is still returned.
TSearchForm* TMainForm::EnsureSearchForm()
{
    if (FSearchForm || ClosingFlag) return FSearchForm;
    FSearchBarHost = std::make_unique<MainFormFindBar::TSearchBarHost>(*this);
    // The provider outlives this window: it asks the window only while it exists.
    SetSearchEntryIconProvider([form = QPointer<TMainForm>(this)](int Index) {
        return form && form->FSearchBarHost ? form->FSearchBarHost->ToolbarImage(Index) : QIcon();
    });
    PanelFindBar = new QDockWidget(this);
    PanelFindBar->setObjectName(QStringLiteral("PanelFindBar"));
    // An empty widget takes the place of the standard title bar; with no dock features set either,
    // the user cannot close, move or float the panel.
    PanelFindBar->setTitleBarWidget(new QWidget(PanelFindBar));
    PanelFindBar->setFeatures(QDockWidget::NoDockWidgetFeatures);
    PanelFindBar->setAllowedAreas(Qt::BottomDockWidgetArea);
    // The bar takes the host by reference, so the host has to exist before this line and outlive
    // the bar.
    FSearchForm = new TSearchForm(*FSearchBarHost, PanelFindBar);
    PanelFindBar->setWidget(FSearchForm);
    addDockWidget(Qt::BottomDockWidgetArea, PanelFindBar);
    if (LMDDockManager1) {
        LMDDockManager1->Register(PanelFindBar, Qt::BottomDockWidgetArea, false);
        LMDDockManager1->DockAtBottom(PanelFindBar);
    }
    PanelFindBar->hide();
    return FSearchForm;
}

// isHidden tells whether the panel itself was hidden, so the answer stays true while the whole
// main window is out of sight; isVisible would turn false then.
bool TMainForm::FindBarVisible() const { return PanelFindBar && !PanelFindBar->isHidden(); }

void TMainForm::OpenSearchForm(bool bFindInFolder, bool bFindOnly, bool bResize, bool bFindInProject, bool bFocusFind)
{
    TSearchForm* bar = EnsureSearchForm();
    if (!bar) return;
    // 1.
    bar->setEnabled(true);
    bar->SetFindInFiles(bFindInFolder);
    bar->SetFindInProject(bFindInProject);
    // 3. A folder or project search keeps the scope it replaces for the next plain search.
    if (SettingsIni) {
        if (bFindInFolder || bFindInProject) {
            const int target = bFindInFolder ? TSearchForm::scFolder : TSearchForm::scProject;
            // Nothing is written when the bar already stands on the target. With scope 0, a first
            // folder search stores 0; a second one finds the folder scope selected and leaves that
            // 0 in place.
            if (bar->cboScope->currentIndex() != target)
                SettingsIni->WriteInteger(QStringLiteral("Search"), QStringLiteral("Scope"), bar->cboScope->currentIndex());
        } else {
            // A stored value outside the range is pulled to its nearest end, so -1 selects entry 0
            // and a number above scFolder selects scFolder.
            bar->cboScope->setCurrentIndex(std::clamp(SettingsIni->ReadInteger(QStringLiteral("Search"), QStringLiteral("Scope"), 0), 0,
                                     int(TSearchForm::scFolder)));
        }
    }
    // 4.
    bar->SetFindOnly(bFindOnly && !bFindInFolder);
    bar->ApplyLayout();
    PanelFindBar->show();
    // With tracing on: whether keys typed now reach the find box (the end-to-end runs type only once it has it).
    struct TTraceShown {
        // The trace is written by a destructor so that it runs on every way out, the early return
        // below included, and reports the focus after the last step has had its chance to move it.
        TSearchForm* Bar;
        ~TTraceShown() {
            if (TraceMode <= 0) return;
            const QWidget* f = QApplication::focusWidget();
            // In an editable combo box the inner line edit can be the focus widget, hence the
            // ancestor test.
            const bool inFind = f && (f == Bar->cboFind || Bar->cboFind->isAncestorOf(f));
            WriteDebugTrace(QStringLiteral("Find bar | Shown | Focus=%1").arg(inFind ? 1 : 0));
        }
    } traceShown{bar};
    // 5. The find text from the editor; nothing further in synchronised editing.
    if (!SeedSearchForm(bar, bResize)) return;
    // 6.
    bar->SetFindOnly(bFindOnly && !bFindInFolder);
    // 7.
    if (SettingsIni && SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("ReplaceFieldBlank"), false))
        bar->cboReplace->setEditText(QString());
    // 8.
    if (bFindInFolder || bFindInProject) {
        // The folder wins when both flags are set. The change handler is called outright because a
        // combo box signals an index change only when the index really differs.
        bar->cboScope->setCurrentIndex(bFindInFolder ? TSearchForm::scFolder : TSearchForm::scProject);
        bar->cboScopeChange();
    }
    // 9.
    Helper()->Search().SetFindNew(true);
    // Stores 3 for a folder search, 1 for find only and 2 otherwise; a project search with the
    // replace part showing therefore stores 2.
    if (SettingsIni)
        SettingsIni->WriteInteger(QStringLiteral("Customize"), QStringLiteral("FindReplaceBar"),
                                  bFindInFolder ? 3 : bar->FindOnly() ? 1 : 2);
    // 10.
    if (bFocusFind && isVisible()) {
        // Selecting the whole text lets the first typed key replace what was seeded.
        bar->cboFind->setFocus();
        bar->cboFind->lineEdit()->selectAll();
    }
}

// Works before the bar was ever built, as each pointer is tested. The bar stays disabled until
// OpenSearchForm enables it again.
void TMainForm::CloseSearchForm()
{
    if (PanelFindBar) PanelFindBar->hide();
    if (FSearchForm) FSearchForm->setEnabled(false);
    if (TQvMemo* m = FDocuments ? FDocuments->GetMemoControl() : nullptr) m->SetFocus();
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral("Find bar | Hidden"));
}
