// The code explorer's side of the main window: its maker, the editor events the command component answers for
// it, and the document hooks that keep it on the active document.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "app/documents/DocumentMemo.h"

#include "app/projects/Bookmarks.h"
#include "app/projects/QvCEFormUnit.h"
#include "app/settings/GuiSettings.h"
#include "common/MemIni.h"

#include <QApplication>
#include <QDockWidget>

namespace {

bool CodeExplorerClosing() { return ::ProgramClosing || ClosingFlag; }

}  // namespace

TQvCodeExplorerForm* TMainFormHelper::CodeExplorer() const {
    return qobject_cast<TQvCodeExplorerForm*>(Form(QStringLiteral("SidePanelCodeExplorer")));
}

QWidget* TMainForm::CreateCodeExplorerPanel(QDockWidget* Host) {
    if (ProgramClosing() || !FHelper) return nullptr;
    TCodeExplorerHost h;
    h.GetMemoControl = [this](bool bMaster) -> TQvMemo* {
        return FDocuments && !ProgramClosing() ? FDocuments->GetMemoControl(bMaster) : nullptr;
    };
    h.ProgramClosing = [this] { return ProgramClosing(); };
    h.LanguageText = [this](const QString& S, const QString& K, const QString& D) { return FHelper->ReadText(S, K, D); };
    h.ReadString = [this](const QString& S, const QString& K, const QString& D) { return FHelper->ReadString(S, K, D); };
    h.Image = [this](int Index) {
        const QIcon i = FToolbarImageList.Images ? FToolbarImageList.Images->Icon(Index) : QIcon();
        return i.isNull() ? ToolbarImage(Index) : i;
    };
    h.ToolbarSize = [this] { return FPanelToolbarSize; };
    h.Settings = []() -> TCustomIniFile* { return SettingsIni.get(); };
    h.VisualStyleActive = [] { return SettingsIni && GuiSettings::VisualStyleActive(*SettingsIni); };
    h.AutoUpdateCodeExplorer = &FHelper->AutoUpdateCodeExplorer;
    h.TrackMethodAtCursor = &FHelper->TrackMethodAtCursor;
    h.AutoUpdateCodeExplorerTags = &FHelper->AutoUpdateCodeExplorerTags;
    h.TrackTagsAtCursor = &FHelper->TrackTagsAtCursor;
    h.TrackTagsAutoOpen = &FHelper->TrackTagsAutoOpen;
    h.EditorPageShown = [this] { return !ElMainPageControl || ElMainPageControl->currentWidget() == FEditorPage; };
    auto* form = new TQvCodeExplorerForm(std::move(h), Host);
    FHelper->CodeExplorerInitialScan = true;
    FHelper->AddLanguageForm(form, [form] { form->SetLanguage(); });
    return form;
}

void TMainForm::SetupCodeExplorer() {
    PanelCreators.insert(QStringLiteral("SidePanelCodeExplorer"),
                         [this](QDockWidget* Host) { return CreateCodeExplorerPanel(Host); });
    // Hiding the dock keeps the panel (the command component holds it for the run); it goes with the window.
    FDocuments->OnDocumentListsReset.Add([this](TQvDocumentMemo*) {
        if (TQvCodeExplorerForm* ce = FHelper ? FHelper->CodeExplorer() : nullptr) ce->Clear();
    });
    FDocuments->OnActiveDocumentChanged.Add([this](TQvDocumentMemo* Memo) {
        TQvCodeExplorerForm* ce = FHelper ? FHelper->CodeExplorer() : nullptr;
        if (!ce || ProgramClosing()) return;
        ce->Clear();
        if (FDocuments->FIsCreatingNewDocument) return;
        ce->ChangeMemo(Memo);
        ce->UpdateDiagnostics();
    });
}

bool TMainFormHelper::CodeExplorerDockActive() const {
    const auto* form = qobject_cast<const TMainForm*>(parent());
    QDockWidget* p = form ? form->DockPanel(QStringLiteral("SidePanelCodeExplorer")) : nullptr;
    QWidget* f = QApplication::focusWidget();
    return p && f && p->isAncestorOf(f);
}

void TMainFormHelper::CodeExplorerUpdate(QObject*, bool bFullScan) {
    // 1.
    if (CodeExplorerClosing()) return;
    auto* form = qobject_cast<TMainForm*>(parent());
    TDocuments* docs = form ? form->Documents() : nullptr;
    // 2. The to-do view window is a panel of its own area; it follows its documents there.
    TQvDocumentMemo* memo = docs ? docs->GetMemoControl() : nullptr;
    // 3.
    TQvCodeExplorerForm* ce = CodeExplorer();
    if (!ce || (memo && !memo->OnCodeExplorerUpdate())) return;
    // 4.
    if ((AutoUpdateCodeExplorer || AutoUpdateCodeExplorerTags) && CodeExplorerDockActive() && !CodeExplorerInitialScan) {
        if (!memo || memo->Closing()) return;
        if (AutoUpdateCodeExplorer) memo->SetUpdateCodeExplorer(true);
        if (AutoUpdateCodeExplorerTags) memo->SetUpdateCodeExplorerTags(true);
        return;
    }
    // 5.
    if (docs && docs->FUpdateAllDocuments) return;
    // 6.
    if ((bFullScan && AutoUpdateCodeExplorer) || CodeExplorerInitialScan) {
        try {
            ce->UpdateCodeExplorer();
            ce->SelectFirst();
        } catch (...) {
            ce->Clear();
            CodeExplorerInitialScan = false;
            return;
        }
        if (CodeExplorerInitialScan && !bFullScan && memo && !memo->Closing()) memo->SetUpdateCodeExplorerTags(true);
        CodeExplorerInitialScan = false;
        return;
    }
    // 7.
    if (TrackMethodAtCursor) ce->SelectCurrentMethod();
    if (TrackTagsAtCursor) ce->SelectCurrentTag();
}

void TMainFormHelper::CodeExplorerUpdateTagsList(QObject*, const QStringList& ls, bool bNew, bool& bReturn) {
    if (TQvCodeExplorerForm* ce = CodeExplorer(); ce && AutoUpdateCodeExplorerTags) ce->UpdateCodeExplorerTags(ls, bNew, bReturn);
}

void TMainFormHelper::UpdateTodoList(QObject*, const QStringList* ls) {
    // 1.
    auto* form = qobject_cast<TMainForm*>(parent());
    TDocuments* docs = form ? form->Documents() : nullptr;
    if (CodeExplorerClosing() || (docs && docs->FUpdateAllDocuments)) return;
    // 2. The bookmarks panel follows the active editor.
    if (auto* bm = qobject_cast<TBookmarksForm*>(BookmarkForm()))
        if (TQvDocumentMemo* memo = docs ? docs->GetMemoControl() : nullptr) bm->UpdateList(memo);
    // 3. The bottom preview follows its documents in its own area.
    // 4.
    if (TQvCodeExplorerForm* ce = CodeExplorer()) {
        TQvDocumentMemo* memo = docs ? docs->GetMemoControl() : nullptr;
        // The document's own bookmark filter, so that the list keeps showing what its filter entry says.
        if (memo && memo->BookmarksModified()) {
            const int filter = memo->ExplorerBookmarkIndex();
            ce->UpdateBookmarkList(memo, filter != 2, filter != 1);
        }
        if (ls) ce->UpdateCodeExplorerTodoList(*ls);
    }
}

void TMainForm::SaveCodeExplorerLayout(TMemIniFileW& Ini) {
    TQvCodeExplorerForm* ce = FHelper ? FHelper->CodeExplorer() : nullptr;
    if (!ce) return;
    const QString w = QStringLiteral("Window");
    Ini.WriteInteger(w, QStringLiteral("CodeExplorerHeight"), ce->ClassListHeight());
    Ini.WriteInteger(w, QStringLiteral("TodoListHeight"), ce->TodoListHeight());
    Ini.WriteBool(w, QStringLiteral("ShowTodoList"), ce->ShowTodoList());
    Ini.WriteBool(w, QStringLiteral("TodoLine"), ce->property("TodoLine").toBool());
}
