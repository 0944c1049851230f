// The site dialog offscreen with real events: choosing, naming (checked by the store's rule), creating,
// deleting and moving sites on the panel's store object; OK writes Data/Sites.ini, Cancel and the window's frame
// leave it byte-exact; the remote browser's choice, Remove, and the site's language servers through the server
// dialog with the run state polled by the timers.
#include "app/dialogs/LSPDlg.h"
#include "app/sites/engine/Sites.h"
#include "app/sites/forms/NewSiteForm.h"
#include "app/sites/forms/SitesForm.h"
#include "common/QvIniFiles.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace newsite_test {

QByteArray Bytes(const QString& F) {
    QFile f(F);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class NewSiteForm : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FData.isValid());
        QDir().mkpath(FData.path() + QStringLiteral("/Data"));
        auto ini = OpenSitesIni(FData.path());
        for (const char* n : {"Alpha", "Beta", "Gamma"}) {
            TSiteSettings s;
            s.Name = QLatin1String(n);
            s.LocalPath = QStringLiteral("/srv/") + QLatin1String(n);
            if (s.Name == QLatin1String("Beta")) {
                s.TestProfile = QStringLiteral("TestBox");
                s.TestRemoteRootPath = QStringLiteral("/test/");
                s.Profile = QStringLiteral("Box");
                s.RemoteRootPath = QStringLiteral("/www/");
                s.WebPath = QStringLiteral("http://beta.example");
            }
            if (s.Name == QLatin1String("Gamma")) {
                auto o = std::make_unique<TLSPServerOptions>();
                o->LSPServerName = QStringLiteral("clangd");
                o->LSPServerPath = QStringLiteral("clangd");
                o->LSPCommandline = true;
                o->LSPExtensions = {QStringLiteral(".cpp=cpp")};
                s.Servers.push_back(std::move(o));
            }
            ASSERT_EQ(WriteSite(*ini, s), TSiteNameProblem::None);
        }
        ini->UpdateFile();
        Store = OpenSitesIni(FData.path());
        Before = Bytes(File());
    }
    QString File() const { return SitesIniPath(FData.path()); }
    TNewSiteHooks Hooks() {
        TNewSiteHooks h;
        h.Message = [this](const QString& T) { Messages << T; };
        h.LSPRunning = [this](const QString& N) { return Running.contains(N); };
        h.StartLSPServer = [this](const TLSPServerOptions& O) { Started << O.LSPServerName; };
        h.CloseLSPServer = [this](const QString& N) { Closed << N; };
        h.RenameLSPServer = [this](const QString& O, const QString& N) {
            Renamed << O + u'>' + N;
            Running.replaceInStrings(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(O) + QStringLiteral("$")), N);
        };
        h.LSPRestartAllServers = [this] { ++Restarts; };
        return h;
    }
    // Opens the in-place editor of Item, types Text and presses Enter (Esc when Cancel).
    static void Rename(TNewSiteForm& F, QTreeWidgetItem* Item, const QString& Text, bool Cancel = false) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QLineEdit* e = Editor(F);
        if (!e) F.ElTree1->editItem(Item);
        QApplication::processEvents();
        e = Editor(F);
        ASSERT_NE(e, nullptr);
        e->selectAll();
        QTest::keyClicks(e, Text);
        QTest::keyClick(e, Cancel ? Qt::Key_Escape : Qt::Key_Return);
        QApplication::processEvents();
    }
    // The open in-place editor (an editor closed before is gone first).
    static QLineEdit* Editor(TNewSiteForm& F) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QLineEdit* e : F.ElTree1->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    QStringList Items(const TNewSiteForm& F) const {
        QStringList r;
        for (int i = 0; i < F.ElTree1->topLevelItemCount(); ++i) r << F.ElTree1->topLevelItem(i)->text(0);
        return r;
    }

    QTemporaryDir FData;
    std::unique_ptr<TQvMemIniFile> Store;
    QByteArray Before;
    QStringList Messages, Running, Started, Closed, Renamed;
    int Restarts = 0;
};

TEST_F(NewSiteForm, EditModeChoosesRenamesAndHandsBackTheOpenSite) {
    {
        TNewSiteForm f(Store, Hooks());
        f.SetSiteName(QStringLiteral("Gamma"));
        f.CurrentSiteName = QStringLiteral("Gamma");
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        EXPECT_EQ(f.ElTree1->currentItem()->text(0), QStringLiteral("Gamma"));
        EXPECT_EQ(f.txtLocalPath->text(), QStringLiteral("/srv/Gamma"));
        EXPECT_EQ(f.cboLSP->currentText(), QStringLiteral("clangd"));
        EXPECT_FALSE(f.btnOk->isEnabled());
        // A refused name: the reason told, the editor open again on the typed text, nothing renamed.
        for (const char* bad : {"alpha", "]x"}) {
            Messages.clear();
            Rename(f, f.ElTree1->currentItem(), QLatin1String(bad));
            ASSERT_EQ(Messages.size(), 1) << bad;
            QApplication::processEvents();
            QLineEdit* e = Editor(f);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->text(), QLatin1String(bad));
            QTest::keyClick(e, Qt::Key_Escape);
            QApplication::processEvents();
            EXPECT_EQ(f.ElTree1->currentItem()->text(0), QStringLiteral("Gamma"));
        }
        Rename(f, f.ElTree1->currentItem(), QStringLiteral("Delta"));
        EXPECT_TRUE(Messages.size() == 1);
        EXPECT_TRUE(f.btnOk->isEnabled());
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(f.CurrentSiteName, QStringLiteral("Delta"));
    }
    auto reread = OpenSitesIni(FData.path());
    EXPECT_EQ(SiteNames(*reread), (QStringList{"Alpha", "Beta", "Delta"}));
    EXPECT_EQ(ReadSite(*reread, QStringLiteral("Delta")).LocalPath, QStringLiteral("/srv/Gamma"));
    EXPECT_EQ(ReadSiteServers(*reread, QStringLiteral("Delta")).size(), 1u);
    // An unknown name chooses the first site.
    TNewSiteForm g(Store, Hooks());
    g.SetSiteName(QStringLiteral("Nowhere"));
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    EXPECT_EQ(g.ElTree1->currentItem()->text(0), QStringLiteral("Alpha"));
    EXPECT_EQ(g.txtLocalPath->text(), QStringLiteral("/srv/Alpha"));
    QTest::mouseClick(g.btnCancel, Qt::LeftButton);
}

TEST_F(NewSiteForm, NewSiteModeWritesOneSectionWithEveryKey) {
    TNewSiteForm f(Store, Hooks());
    f.NewSiteMode = true;
    f.SetSiteName(QStringLiteral("*"));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(Items(f), (QStringList{"Alpha", "Beta", "Gamma", "New site"}));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.ElTree1->topLevelItem(i)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(f.btnNewSite->isEnabled());
    EXPECT_FALSE(f.btnDeleteSite->isEnabled());
    // OK before a name: nothing written, the name asked for.
    QTest::mouseClick(f.btnOk, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    Rename(f, f.ElTree1->topLevelItem(3), QStringLiteral("Fresh"));
    EXPECT_EQ(f.SiteName(), QStringLiteral("Fresh"));
    f.txtLocalPath->setText(QStringLiteral("/srv/fresh"));
    // Clicking a disabled site changes nothing.
    QTest::mouseClick(f.ElTree1->viewport(), Qt::LeftButton, {}, f.ElTree1->visualItemRect(f.ElTree1->topLevelItem(0)).center());
    EXPECT_EQ(f.SiteName(), QStringLiteral("Fresh"));
    QTest::mouseClick(f.btnOk, Qt::LeftButton);
    ASSERT_EQ(f.result(), QDialog::Accepted);
    auto reread = OpenSitesIni(FData.path());
    EXPECT_EQ(SiteNames(*reread), (QStringList{"Alpha", "Beta", "Gamma", "Fresh"}));
    TElWideStringList keys;
    reread->ReadSection(QStringLiteral("Fresh"), keys);
    EXPECT_EQ(keys.Count(), 15);
    EXPECT_EQ(reread->ReadString(QStringLiteral("Fresh"), QStringLiteral("LSPCount"), QStringLiteral("?")), QStringLiteral("0"));
    EXPECT_EQ(reread->ReadString(QStringLiteral("Fresh"), QStringLiteral("LocalPath"), QString()), QStringLiteral("/srv/fresh"));
}

// Cancel and the window's frame both leave the file byte-exact and the store as the file has it; only an upload
// box changed enables OK; Delete and New after a site with a test server; Remove; the browser's choice.
TEST_F(NewSiteForm, CancelFrameDeleteNewRemoveAndBrowse) {
    for (int way = 0; way < 2; ++way) {
        TNewSiteForm f(Store, Hooks());
        f.SetSiteName(QStringLiteral("Beta"));
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        QTest::mouseClick(f.cpAutoUploadToRemote, Qt::LeftButton);
        EXPECT_TRUE(f.btnOk->isEnabled());
        QTest::mouseClick(f.btnDeleteSite, Qt::LeftButton);
        EXPECT_EQ(Items(f), (QStringList{"Alpha", "Gamma"}));
        EXPECT_FALSE(Store->SectionExists(QStringLiteral("Beta")));
        if (way == 0) QTest::mouseClick(f.btnCancel, Qt::LeftButton);
        else f.close();
        EXPECT_EQ(Bytes(File()), Before) << way;
        EXPECT_EQ(SiteNames(*Store), (QStringList{"Alpha", "Beta", "Gamma"})) << way;
        EXPECT_FALSE(ReadSite(*Store, QStringLiteral("Beta")).AutoUploadToRemote);
    }
    TNewSiteHooks h = Hooks();
    int browsed = 0;
    h.BrowseRemote = [&](QString& Profile, QString& Folder, QString& Address) {
        ++browsed;
        Profile = QStringLiteral("Ssh");
        Folder = QStringLiteral("/www/");
        Address = QStringLiteral("127.0.0.1");
        return true;
    };
    TNewSiteForm f(Store, h);
    f.SetSiteName(QStringLiteral("Beta"));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.lblTestProfile->text(), QStringLiteral("TestBox"));
    EXPECT_TRUE(f.btnRemoveTest->isEnabled());
    // New after a site with a test server: the new site has none.
    QTest::mouseClick(f.btnNewSite, Qt::LeftButton);
    Rename(f, f.ElTree1->currentItem(), QStringLiteral("Other"));
    EXPECT_TRUE(f.TestProfileName().isEmpty());
    EXPECT_EQ(f.lblTestProfile->text(), QStringLiteral("None"));
    // The browser sets the root and, with an empty web path, the address; a web path typed stays.
    QTest::mouseClick(f.btnRemotePath, Qt::LeftButton);
    EXPECT_EQ(f.txtRemotePath->text(), QStringLiteral("/www/"));
    EXPECT_EQ(f.txtWebPath->text(), QStringLiteral("http://127.0.0.1"));
    EXPECT_EQ(f.lblRemoteProfile->text(), QStringLiteral("Ssh"));
    f.txtTestWebPath->setText(QStringLiteral("http://kept"));
    QTest::mouseClick(f.btnTestRemotePath, Qt::LeftButton);
    EXPECT_EQ(f.txtTestWebPath->text(), QStringLiteral("http://kept"));
    EXPECT_EQ(browsed, 2);
    // Remove empties the tab.
    QTest::mouseClick(f.btnRemoveRemote, Qt::LeftButton);
    EXPECT_TRUE(f.txtRemotePath->text().isEmpty());
    EXPECT_TRUE(f.txtWebPath->text().isEmpty());
    EXPECT_TRUE(f.ProfileName().isEmpty());
    EXPECT_FALSE(f.btnRemoveRemote->isEnabled());
    // Moved up twice: first in the list and in the file.
    QTest::mouseClick(f.btnMoveSiteUp, Qt::LeftButton);
    QTest::mouseClick(f.btnMoveSiteUp, Qt::LeftButton);
    QTest::mouseClick(f.btnMoveSiteUp, Qt::LeftButton);
    EXPECT_EQ(Items(f).value(0), QStringLiteral("Other"));
    QTest::mouseClick(f.btnOk, Qt::LeftButton);
    auto reread = OpenSitesIni(FData.path());
    EXPECT_EQ(SiteNames(*reread), (QStringList{"Other", "Alpha", "Beta", "Gamma"}));
    const TSiteSettings o = ReadSite(*reread, QStringLiteral("Other"));
    EXPECT_EQ(o.TestProfile, QStringLiteral("Ssh"));
    EXPECT_EQ(o.TestWebPath, QStringLiteral("http://kept"));
    EXPECT_EQ(o.TestRemoteRootPath, QStringLiteral("/www/"));
}

// New, Edit and Delete of servers through the server dialog; Start and Close with the run state polled once a
// second; a rename of a running server renames its client, of one not running the list only; OK restarts.
TEST_F(NewSiteForm, LanguageServersOfTheSite) {
    TNewSiteHooks h = Hooks();
    int answer = QDialog::Accepted;
    QString name = QStringLiteral("pylsp");
    h.RunLSPForm = [&](TLSPForm& D) {
        D.cboServerName->setEditText(name);
        D.EditCommand->setText(QStringLiteral("pylsp"));
        D.rbCommandline->setChecked(true);
        return answer;
    };
    TNewSiteForm f(Store, h);
    f.SetSiteName(QStringLiteral("Gamma"));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QTest::mouseClick(f.btnNewLSP, Qt::LeftButton);
    ASSERT_EQ(f.cboLSP->count(), 2);
    EXPECT_EQ(f.cboLSP->currentText(), QStringLiteral("pylsp"));
    EXPECT_EQ(f.LabelServerStatus->text(), QStringLiteral("Server is not running"));
    QTest::mouseClick(f.btnLSPStart, Qt::LeftButton);
    EXPECT_EQ(Started, QStringList{"pylsp"});
    EXPECT_TRUE(f.LSPStartTimer.isActive());
    Running << QStringLiteral("pylsp");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.LSPStartTimer.isActive(); }, 5000));
    EXPECT_EQ(f.LabelServerStatus->text(), QStringLiteral("Server is running"));
    EXPECT_FALSE(f.btnLSPStart->isEnabled());
    // Renamed while running: the client follows.
    name = QStringLiteral("pylsp2");
    QTest::mouseClick(f.btnEditLSP, Qt::LeftButton);
    EXPECT_EQ(Renamed, QStringList{"pylsp>pylsp2"});
    EXPECT_EQ(f.cboLSP->currentText(), QStringLiteral("pylsp2"));
    EXPECT_EQ(Running, QStringList{"pylsp2"});
    QTest::mouseClick(f.btnLSPClose, Qt::LeftButton);
    EXPECT_EQ(Closed, QStringList{"pylsp2"});
    Running.clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.LSPCloseTimer.isActive(); }, 5000));
    EXPECT_EQ(f.LabelServerStatus->text(), QStringLiteral("Server is not running"));
    // Not running: the list only.
    f.cboLSP->setCurrentIndex(0);
    name = QStringLiteral("clangd-new");
    QTest::mouseClick(f.btnEditLSP, Qt::LeftButton);
    EXPECT_EQ(Renamed.size(), 1);
    EXPECT_EQ(f.cboLSP->itemText(0), QStringLiteral("clangd-new"));
    // Delete.
    answer = TLSPForm::mrDelete;
    QTest::mouseClick(f.btnEditLSP, Qt::LeftButton);
    ASSERT_EQ(f.cboLSP->count(), 1);
    QTest::mouseClick(f.btnOk, Qt::LeftButton);
    EXPECT_EQ(Restarts, 1);
    EXPECT_FALSE(f.RestartServers());
    auto reread = OpenSitesIni(FData.path());
    const auto servers = ReadSiteServers(*reread, QStringLiteral("Gamma"));
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0]->LSPServerName, QStringLiteral("pylsp2"));
}

// The program quitting with the dialog open while a server starts: the dialog goes with its timers, and nothing
// of it runs afterwards.
TEST_F(NewSiteForm, GoneWhileAServerStarts) {
    TNewSiteHooks h = Hooks();
    h.RunLSPForm = [&](TLSPForm& D) {
        D.cboServerName->setEditText(QStringLiteral("pylsp"));
        D.EditCommand->setText(QStringLiteral("pylsp"));
        D.rbCommandline->setChecked(true);
        return int(QDialog::Accepted);
    };
    auto f = std::make_unique<TNewSiteForm>(Store, h);
    f->SetSiteName(QStringLiteral("Gamma"));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    QTest::mouseClick(f->btnNewLSP, Qt::LeftButton);
    QTest::mouseClick(f->btnLSPStart, Qt::LeftButton);
    ASSERT_TRUE(f->LSPStartTimer.isActive());
    f.reset();
    Running << QStringLiteral("pylsp");
    QTest::qWait(300);
    EXPECT_EQ(Started, QStringList{"pylsp"});
    EXPECT_TRUE(Closed.isEmpty());
}

// The panel's menu opens the dialog: a new site is opened afterwards, and a rename of the open site reopens it
// under the new name.
TEST_F(NewSiteForm, PanelMenuOpensTheDialogAndTheSiteAfterwards) {
    TSitesFormHooks k;
    k.Text = [](const QString&, const QString&, const QString& D) { return D; };
    k.DataFolder = [this] { return FData.path(); };
    k.SiteDialog = [this] { return Hooks(); };
    QString step;
    k.RunSiteDialog = [&](TNewSiteForm& D) {
        D.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&D));
        Rename(D, D.ElTree1->currentItem(), step);
        QTest::mouseClick(D.btnOk, Qt::LeftButton);
        return D.result() == QDialog::Accepted;
    };
    TSitesForm panel(std::move(k));
    EXPECT_TRUE(panel.msNew->isEnabled());
    EXPECT_TRUE(panel.msEdit->isEnabled());
    step = QStringLiteral("Made");
    panel.msNew->trigger();
    EXPECT_EQ(panel.SiteName(), QStringLiteral("Made"));
    step = QStringLiteral("Renamed");
    panel.msEdit->trigger();
    EXPECT_EQ(panel.SiteName(), QStringLiteral("Renamed"));
    QStringList menu;
    for (QAction* a : panel.popMenuSites->actions())
        if (a->data().isValid()) menu << a->text();
    EXPECT_EQ(menu, (QStringList{"Alpha", "Beta", "Gamma", "Renamed"}));
}

}  // namespace newsite_test
