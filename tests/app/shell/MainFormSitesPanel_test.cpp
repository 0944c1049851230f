// The site panel in the main window: made once through the dock panel's maker, a site of the store opened from it
// names the dock, starts the site language-server timer, and closing the window closes the site.
#include "MainFormFixture.h"

#include "TimerPool.h"
#include "app/sites/engine/Sites.h"
#include "app/sites/forms/SitesForm.h"

#include <QDockWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

#include "lsp/XLSPClient.h"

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

// The site language-server timer item: a site without servers turns it off and starts nothing; a site with
// clangd starts it on the next tick, and the site's documents find it by extension.
TEST_F(TMainFormFixture, SiteLanguageServersStartWithTheSite) {
    if (QStandardPaths::findExecutable(QStringLiteral("clangd")).isEmpty()) GTEST_SKIP() << "no clangd";
    const QString local = Dir.path() + QStringLiteral("/site");
    PutTestFile(local + QStringLiteral("/main.cpp"), "int main() { return 0; }\n");
    {
        QDir().mkpath(Data + QStringLiteral("/Data"));
        auto ini = OpenSitesIni(Data);
        TSiteSettings plain;
        plain.Name = QStringLiteral("Plain");
        plain.LocalPath = local;
        ASSERT_EQ(WriteSite(*ini, plain), TSiteNameProblem::None);
        TSiteSettings coded;
        coded.Name = QStringLiteral("Coded");
        coded.LocalPath = local;
        auto o = std::make_unique<TLSPServerOptions>();
        o->LSPServerName = QStringLiteral("site-clangd");
        o->LSPServerPath = QStringLiteral("clangd");
        o->LSPCommandline = true;
        o->LSPExtensions = {QStringLiteral(".cpp=cpp")};
        coded.Servers.push_back(std::move(o));
        ASSERT_EQ(WriteSite(*ini, coded), TSiteNameProblem::None);
        ini->UpdateFile();
    }
    auto F = Create();
    F->Helper()->OnAskLSPTrust = [](const QString&, const QString&, const QString&) { return true; };
    F->Helper()->CreateSitesForm();
    auto* panel = dynamic_cast<TSitesForm*>(F->Helper()->SitesForm());
    ASSERT_NE(panel, nullptr);
    TTimerPool* pool = F->TimerPool();
    ASSERT_TRUE(pool);
    pool->SetEnabled(TTimerPool::LSPSites, false);
    panel->OpenSite(QStringLiteral("Plain"));
    ASSERT_TRUE(pool->Enabled(TTimerPool::LSPSites));
    F->Helper()->TimerLSPSitesTimer();
    EXPECT_FALSE(pool->Enabled(TTimerPool::LSPSites));
    EXPECT_EQ(F->Helper()->LSPGetServer(QStringLiteral("site-clangd")), nullptr);
    QvLsp::TLSPClient* client = nullptr;
    QString id;
    EXPECT_TRUE(F->Helper()->FindLSPFromExtension(QStringLiteral(".cpp"), client, id).isEmpty());

    panel->OpenSite(QStringLiteral("Coded"));
    ASSERT_TRUE(pool->Enabled(TTimerPool::LSPSites));
    EXPECT_EQ(F->Helper()->LSPGetServer(QStringLiteral("site-clangd")), nullptr);  // not before the tick
    F->Helper()->TimerLSPSitesTimer();
    EXPECT_FALSE(pool->Enabled(TTimerPool::LSPSites));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const auto* c = F->Helper()->LSPGetServer(QStringLiteral("site-clangd"));
        return c && c->IsRunning();
    }, 20000));
    EXPECT_EQ(F->Helper()->FindLSPFromExtension(QStringLiteral(".cpp"), client, id), QStringLiteral("site-clangd"));
    EXPECT_EQ(client, F->Helper()->LSPGetServer(QStringLiteral("site-clangd")));
    EXPECT_EQ(id, QStringLiteral("cpp"));
    ASSERT_NE(F->Helper()->GetLSPSiteSetting(QStringLiteral("site-clangd")), nullptr);
    // Closing the site closes its server.
    F->Helper()->CloseSite(false);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const auto* c = F->Helper()->LSPGetServer(QStringLiteral("site-clangd"));
        return !c || !c->IsRunning();
    }, 20000));
}
