// The search results panel of the main window: made on first use in the bottom dock area, its view command and
// toggle action, its close box, and the replace message in the status bar's simple panel.
#include "MainForm.h"
#include "app/documents/DocumentMemo.h"
#include "MainFormHelper.h"

#include "DataFolder.h"
#include "TimerPool.h"
#include "Trace.h"

#include "app/external/ExternalMemoForm.h"
#include "app/documents/StatusPanels.h"
#include "app/search/AdvancedSearch.h"
#include "app/search/SearchResultsPanel.h"
#include "app/search/results/SearchResultsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

void TMainForm::SetupSearchPanel() {
    if (QAction* item = MenuItem(QStringLiteral("ViewSearchPanel"))) {
        connect(item, &QAction::triggered, this, [this] { ViewSearchPanelClick(); });
    }
    // The toggle runs the view item's click.
    if (QAction* toggle = FActionList->Find(QStringLiteral("ToggleSearchResultAction")))
        connect(toggle, &QAction::triggered, this, [this] { ViewSearchPanelClick(); });
    // Search > Search results: the results panel's own options, the same settings and the same run state.
    const struct {
        const char* Item;
        const char* Key;
        bool TAdvancedSearch::*Option;
    } options[] = {{"SearchOptionKeepOld", "SearchKeepOld", &TAdvancedSearch::SearchKeepOld},
                   {"SearchOptionReopen", "SearchReopen", &TAdvancedSearch::SearchReopen},
                   {"SearchOptionOpenAllNodes", "SearchOptionOpenNodes", &TAdvancedSearch::SearchOpenAllNodes}};
    for (const auto& o : options)
        if (QAction* item = MenuItem(QString::fromLatin1(o.Item))) {
            item->setCheckable(true);
            item->setEnabled(true);
            item->setProperty("OwnHandler", true);
            const auto option = o.Option;
            const QString key = QString::fromLatin1(o.Key);
            connect(item, &QAction::triggered, this, [this, item, option, key](bool Checked) {
                if (!FHelper) return;
                FHelper->AdvSearch().*option = Checked;
                if (SettingsIni) SettingsIni->WriteBool(QStringLiteral("Customize"), key, Checked);
                // The panel's own entries show the same state.
                if (BottomPanelSearch)
                    for (QAction* own : {BottomPanelSearch->SearchOptionKeepOld, BottomPanelSearch->SearchOptionReopen,
                                         BottomPanelSearch->SearchOptionOpenAllNodes})
                        if (own->objectName() == item->objectName()) own->setChecked(Checked);
            });
        }
    if (QMenu* results = Menu(QStringLiteral("SearchResultsMenu"))) {
        results->menuAction()->setEnabled(true);
        connect(results, &QMenu::aboutToShow, this, [this, options] {
            if (!FHelper) return;
            for (const auto& o : options)
                if (QAction* item = MenuItem(QString::fromLatin1(o.Item))) item->setChecked(FHelper->AdvSearch().*(o.Option));
        });
    }
}

void TMainForm::ReplaceResultInStatusbarTimerTimer() {
    if (FStatusBar) {
        FStatusBar->SetSimplePanel(false);
        FStatusBar->SetSimpleText(QString());
    }
    ElTimerPool1->SetEnabled(TTimerPool::ReplaceResultInStatusbar, false);
}

TSearchResultsPanel* TMainForm::SearchPanel() {
    if (!BottomPanelSearch && !ProgramClosing()) {
        auto* panel = new TSearchResultsPanel(FHelper->AdvSearch(), FHelper->Search(), FHelper->SearchHost(), this);
        panel->OnClose = [this] { BottomPanelSearchClose(); };
        panel->OnPopup = OnPopup;
        connect(panel, &QDockWidget::visibilityChanged, this, [this, panel](bool Visible) {
            if (TraceMode > 0)
                WriteDebugTrace(QStringLiteral("Dock %1 | Visible=%2").arg(panel->objectName()).arg(Visible ? 1 : 0));
            QueueSyncPanelItems();
        });
        addDockWidget(Qt::BottomDockWidgetArea, panel);
        // Hidden at every start until a search or the view command shows it; its place is the layout's.
        panel->hide();
        if (LMDDockManager1) LMDDockManager1->Register(panel, Qt::BottomDockWidgetArea, true, true);
        BottomPanelSearch = panel;
        // A switch of language retitles it while it shows.
        if (FHelper) FHelper->AddLanguageForm(panel, [panel] { panel->SetTexts(); });
        HookTextMenus();
    }
    return BottomPanelSearch;
}

void TMainForm::ShowSearchPanel() {
    TSearchResultsPanel* panel = SearchPanel();
    if (!panel) return;
    if (panel->isVisible())
        panel->raise();
    else
        ViewSearchPanelClick();
}

void TMainForm::ViewSearchPanelClick() {
    TSearchResultsPanel* panel = SearchPanel();
    if (!panel) return;
    // The panel decides, not the check: a menu click has flipped the check already.
    if (panel->isHidden()) {
        panel->show();
        panel->raise();
    } else {
        panel->hide();
        if (TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr) memo->setFocus();
    }
    SyncPanelItems();
}

QWidget* TMainForm::CommandWindow() const {
    // The separate window of the active document, when the command came from there.
    if (FDocuments && FDocuments->FActiveExternalMemo && FDocuments->GetMemoControl() == FDocuments->FActiveExternalMemo)
        if (auto* form = dynamic_cast<TExternalMemoForm*>(FDocuments->FActiveExternalMemo->window()); form && form->isVisible())
            return form;
    return const_cast<TMainForm*>(this);
}

void TMainForm::ShowReplaceResultInStatusbar(const QString& Text) {
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral("ReplaceResult | ") + Text);
    // A separate window's command reports in that window's status bar, for five seconds too.
    if (auto* form = dynamic_cast<TExternalMemoForm*>(CommandWindow()); form && form->StatusBar) {
        form->ShowReport(Text);
        return;
    }
    if (FStatusBar) {
        FStatusBar->SetSimpleText(Text);
        FStatusBar->SetSimplePanel(true);
    }
    // Disabled and enabled again: the five seconds count from this message.
    ElTimerPool1->SetEnabled(TTimerPool::ReplaceResultInStatusbar, false);
    ElTimerPool1->SetInterval(TTimerPool::ReplaceResultInStatusbar, 5000);
    ElTimerPool1->SetEnabled(TTimerPool::ReplaceResultInStatusbar, true);
}

QString TMainForm::SearchResultsFileName() const { return GetUserDataFolder() + QStringLiteral("/Data/_SearchResult.xml"); }

void TMainForm::StoreSearchResults() {
    if (!FHelper) return;
    QString error;
    const QString file = SearchResultsFileName();
    QDir().mkpath(QFileInfo(file).path());
    if (!SearchResultsFile::SaveSearchResultsXml(FHelper->AdvSearch().Results(), file, error))
        FHelper->SearchHost().ShowErrorBox(file + QStringLiteral("\r\n\r\n") + error);
}

void TMainForm::RestoreSearchResults() {
    if (!FHelper) return;
    const QString file = SearchResultsFileName();
    if (!QFileInfo(file).isFile()) return;
    QString error;
    if (SearchResultsFile::LoadSearchResultsXml(FHelper->AdvSearch().Results(), file, error)) return;
    // The window is still being made: the box comes once it runs.
    QTimer::singleShot(0, this, [this, text = file + QStringLiteral("\r\n\r\n") + error] {
        if (FHelper) FHelper->SearchHost().ShowErrorBox(text);
    });
}
