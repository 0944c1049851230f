// The document list panel in the main window: its maker and what it reads of the tab groups.
#include "MainForm.h"
#include "MainFormHelper.h"

#include "app/documents/DocumentCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/TabGroups.h"
#include "app/startpage/DocList.h"
#include "common/MemIni.h"

#include <QDockWidget>
#include <QMenu>
#include <QTabBar>

// Registers a maker that builds the document list panel for a dock on demand. The panel reaches
// the tab groups through a set of callbacks, which look up the active group whenever they are
// called, so it follows the user from group to group. Tabs are passed as page indexes, valid only
// until the group changes.
void TMainForm::BindDocumentListPanel() {
    PanelCreators.insert(QStringLiteral("SidePanelDocuments"), [this](QDockWidget* Host) -> QWidget* {
        // One panel at a time: while one exists, or during closing, the maker returns null.
        if (ProgramClosing() || DocumentListPanel) return nullptr;
        TDocListHost h;
        // Copied into the callbacks below, as this variable ends with the maker. Each user must
        // handle null.
        auto group = [this]() -> TPageControl* {
            return FDocuments ? FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView()) : nullptr;
        };
        h.Closing = [this] { return ProgramClosing(); };
        h.ActiveGroup = [this] { return FDocuments ? FDocuments->ActiveDocumentView() : 0; };
        h.Tabs = [group] {
            QList<TDocListTab> tabs;
            // A snapshot in tab order, so a position in the list is also the page index the other
            // callbacks expect. No group gives an empty list.
            if (TPageControl* pc = group())
                for (int i = 0; i < pc->PageCount(); ++i)
                    tabs << TDocListTab{pc->tabText(i), pc->Page(i) ? pc->Page(i)->Hint : QString(), pc->tabIcon(i)};
            return tabs;
        };
        h.ActivePage = [group] {
            TPageControl* pc = group();
            return pc ? pc->ActivePageIndex() : -1;
        };
        h.ActivateTab = [group](int Page) {
            // The index comes from the panel's list, which may be older than the group, so it is
            // checked against the current count.
            if (TPageControl* pc = group(); pc && Page >= 0 && Page < pc->PageCount()) pc->setCurrentIndex(Page);
        };
        h.CloseTabs = [this](const QList<int>& Pages) {
            if (FDocCommands && FDocuments) FDocCommands->CloseDocumentTabsIn(FDocuments->ActiveDocumentView(), Pages);
        };
        h.MoveTabs = [this, group](int Target, const QList<int>& Pages) {
            TPageControl* from = group();
            TPageControl* to = FDocuments ? FDocuments->GetPageControlFromIndex(Target) : nullptr;
            if (!from || !to) return;
            QList<TElTabSheet*> sheets;
            // Indexes are turned into sheets before anything moves. With A, B, C and pages 1 and
            // 2, moving B shifts C to 1, and index 2 would no longer find it.
            for (int p : Pages)
                if (TElTabSheet* s = from->Page(p)) sheets << s;
            for (TElTabSheet* s : sheets) {
                TDocuments::MoveSheet(from, to, s);
                // Repeated for each sheet, so the last one moved ends up active.
                to->SetActivePage(s);
            }
        };
        h.GroupVisible = [this](int Group) { return FDocuments && FDocuments->IsDocumentViewVisible(Group); };
        h.NewDocument = [this] { if (FDocCommands) FDocCommands->FileNewClick(); };
        h.OpenDocument = [this] { FileOpenClick(); };
        h.CloseAll = [this] {
            if (FDocCommands && FDocuments) FDocCommands->CloseAllDocumentTabsIn(FDocuments->ActiveDocumentView(), ctoNone, false, false);
        };
        h.Text = [this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); };
        // A plain pointer; the main window keeps ownership.
        h.Settings = SettingsIni.get();
        h.TabCommand = [this](const QString& Command) {
            if (!FDocuments || !FDocCommands) return;
            if (Command == u"tabCloseAllNotThis") {
                FDocCommands->CloseAllDocumentTabsIn(FDocuments->ActiveDocumentView(), ctoAllButActive, false, false);
                return;
            }
            // Only this command checks the file first, and a refusal ends it.
            if (Command == u"tabOpenInNew" && !FDocCommands->CheckFileStatus(FDocuments->GetMemoControl())) return;
            // The tab menu's own command, on the active document (no tab under a pointer).
            FDocuments->FTab = nullptr;
            if (QAction* a = EditorTabPopup ? EditorTabPopup->findChild<QAction*>(Command) : nullptr) {
                EditorTabPopupPopup();  // the menu's own rules enable its actions for the active document
                if (a->isEnabled()) a->trigger();
            }
        };
        h.ActiveReadOnly = [this] {
            TQvDocumentMemo* m = FDocuments ? FDocuments->GetMemoControl() : nullptr;
            return m && m->ReadOnly();
        };
        h.ProjectOpen = [this] { return ProjectExists(); };
        h.ReorderTab = [group](int From, int To) {
            TPageControl* pc = group();
            if (!pc || From < 0 || To < 0 || From >= pc->PageCount() || To >= pc->PageCount()) return;
            // The sheet is taken before the move, because the index means another page afterwards:
            // moving 0 to 2 turns A, B, C into B, C, A, where page 0 is B.
            TElTabSheet* sheet = pc->Page(From);
            pc->tabBar()->moveTab(From, To);
            pc->SetActivePage(sheet);
        };
        // The callbacks are moved into the form, so h must not be used after this.
        auto* form = new TDocumentListForm(std::move(h), Host);
        if (FHelper) FHelper->AddLanguageForm(form, [form] { form->SetLanguage(); });
        // Remembering the form is what makes the check at the top refuse a second one.
        DocumentListPanel = form;
        return form;
    });
}
