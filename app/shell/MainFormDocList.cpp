// The document list panel in the main window: its maker and what it reads of the tab groups.
#include "MainForm.h"
#include "MainFormHelper.h"

#include "app/documents/DocumentCommands.h"
#include "app/documents/Documents.h"
#include "app/documents/TabGroups.h"
#include "app/startpage/DocList.h"
#include "common/MemIni.h"

#include <QDockWidget>

void TMainForm::BindDocumentListPanel() {
    PanelCreators.insert(QStringLiteral("SidePanelDocuments"), [this](QDockWidget* Host) -> QWidget* {
        if (ProgramClosing() || DocumentListPanel) return nullptr;
        TDocListHost h;
        auto group = [this]() -> TPageControl* {
            return FDocuments ? FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView()) : nullptr;
        };
        h.Closing = [this] { return ProgramClosing(); };
        h.ActiveGroup = [this] { return FDocuments ? FDocuments->ActiveDocumentView() : 0; };
        h.Tabs = [group] {
            QList<TDocListTab> tabs;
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
            for (int p : Pages)
                if (TElTabSheet* s = from->Page(p)) sheets << s;
            for (TElTabSheet* s : sheets) {
                TDocuments::MoveSheet(from, to, s);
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
        h.Settings = SettingsIni.get();
        auto* form = new TDocumentListForm(std::move(h), Host);
        if (FHelper) FHelper->AddLanguageForm(form, [form] { form->SetLanguage(); });
        DocumentListPanel = form;
        return form;
    });
}
