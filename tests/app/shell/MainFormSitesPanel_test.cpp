// The site panel in the main window: made once through the dock panel's maker, a site of the store opened from it
// names the dock, starts the site language-server timer, and closing the window closes the site.
#include "MainFormFixture.h"

#include "TimerPool.h"
#include "app/sites/engine/Sites.h"
#include "app/sites/forms/SitesForm.h"

#include <QDockWidget>
#include <QTreeWidget>

TEST_F(TMainFormFixture, SitesPanelOpensASiteNamesTheDockAndClosesWithTheWindow) {
    const QString local = Dir.path() + QStringLiteral("/site");
    PutTestFile(local + QStringLiteral("/index.html"), "<p>");
    {
        QDir().mkpath(Data + QStringLiteral("/Data"));
        auto ini = OpenSitesIni(Data);
        TSiteSettings s;
        s.Name = QStringLiteral("Home page");
        s.LocalPath = local;
        ASSERT_EQ(WriteSite(*ini, s), TSiteNameProblem::None);
        ini->UpdateFile();
    }
    auto F = Create();
    F->Helper()->CreateSitesForm();
    auto* panel = dynamic_cast<TSitesForm*>(F->Helper()->SitesForm());
    ASSERT_NE(panel, nullptr);
    F->Helper()->CreateSitesForm();  // once
    EXPECT_EQ(F->Helper()->SitesForm(), panel);
    QDockWidget* dock = F->DockPanel(QStringLiteral("SidePanelSites"));
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Sites"));
    ASSERT_TRUE(F->TimerPool());
    F->TimerPool()->SetEnabled(TTimerPool::LSPSites, false);

    panel->OpenSite(QStringLiteral("Home page"));
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Sites - Home page"));
    EXPECT_TRUE(F->TimerPool()->Enabled(TTimerPool::LSPSites));
    ASSERT_EQ(panel->LocalTreeView->topLevelItemCount(), 1);
    EXPECT_EQ(panel->LocalTreeView->topLevelItem(0)->childCount(), 1);

    F->Helper()->CloseSite(false);
    EXPECT_TRUE(panel->SiteName().isEmpty());
    panel->OpenSite(QStringLiteral("Home page"));
    ASSERT_EQ(panel->SiteName(), QStringLiteral("Home page"));
    // The window's close closes the open site.
    QPointer<TSitesForm> guard(panel);
    EXPECT_TRUE(F->close());
    if (guard) EXPECT_TRUE(guard->SiteName().isEmpty());
}
