// The start page, the recent-files window and the add-on manager on the real main window: Home lists the recent
// files and opens a marked one into the editor, the Open button's arrow shows the window under the button, the
// favourites button adds the active document, Environment > Addons opens the manager on its first page and the
// highlighter menu's request on the second.
#include "MainFormFixture.h"

#include "app/documents/Documents.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/SyntaxChoice.h"
#include "app/startpage/AddonsU.h"
#include "app/startpage/FavoriteFiles.h"
#include "app/startpage/QvWebFormUnit.h"
#include "app/startpage/RecentDlg.h"
#include "app/startpage/Sessions.h"
#include "common/QvMRUList.h"

#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace MainFormStartPageTest {

// Gives each test a fresh, visible main window and drives the start page, the recent-files window,
// session saving and the add-on manager through it. File puts a small document on disk, which a
// test then hands to the recent list or loads into an editor. Dialogs are answered by
// OnExecDialog, which has to be set before the click or command that raises them. Results are read
// from the widgets and from the favourites and sessions files found through Data.
struct TStartPageFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    void SetUp() override {
        TMainFormFixture::SetUp();
        Form = Create({"/NOREOPEN"});
        Form->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // Form belongs to this derived fixture and would otherwise live until its destructor,
        // after the base class's TearDown; the window has to go first.
        Form.reset();
        TMainFormFixture::TearDown();
    }
    QString File(const char* Name) {
        const QString p = Dir.path() + u'/' + QLatin1String(Name);
        PutTestFile(p, "text");
        return p;
    }
};

TEST_F(TStartPageFixture, HomeListsTheRecentFilesAndOpensTheMarkedOne) {
    const QString a = File("alpha.txt"), b = File("beta.txt");
    Form->RecentFiles()->AddFile(a);
    Form->RecentFiles()->AddFile(b);
    auto* pages = Form->findChild<QTabWidget*>("ElMainPageControl");
    ASSERT_TRUE(pages);
    // Home is brought to the front before StartPage is asked for, and its events are handled so
    // that the lists are filled.
    pages->setCurrentIndex(0);
    QApplication::processEvents();
    TQvWebForm* home = Form->StartPage();
    ASSERT_TRUE(home);
    QStringList rows;
    for (int i = 0; i < home->lbRecentFile->count(); ++i) rows << home->lbRecentFile->item(i)->text();
    // The file added last comes first: a, then b, gives b, a.
    EXPECT_EQ(rows, (QStringList{b, a}));
    // No row is clicked: "alp" fits only alpha.txt, so the search text alone decides which file
    // OpenMarkedFiles opens, although beta.txt is on top.
    home->txtFileSearch->setText("alp");
    home->OpenMarkedFiles();
    QApplication::processEvents();
    ASSERT_TRUE(Form->Documents()->GetMemoControl());
    EXPECT_EQ(Form->Documents()->GetMemoControl()->FilePath(), a);
    EXPECT_EQ(pages->currentIndex(), 1);
}

TEST_F(TStartPageFixture, RecentWindowUnderTheOpenButtonAndFavorites) {
    const QString a = File("alpha.txt");
    Form->RecentFiles()->AddFile(a);
    Form->ShowRecentFilesWindow(int(TRecentFilesForm::TMode::Recent), Form->findChild<QToolButton*>("TBOpen"));
    TRecentFilesForm* w = Form->RecentFilesForm();
    ASSERT_TRUE(w && w->isVisible());
    QToolButton* open = Form->findChild<QToolButton*>("TBOpen");
    // The window's corner lies one pixel below the button's left edge: a button 30 high puts it at
    // y 31 in the button's own coordinates.
    EXPECT_EQ(w->pos(), open->mapToGlobal(QPoint(0, open->height() + 1)));
    EXPECT_TRUE(w->Rows().contains(a));
    w->CloseWindow();

    // The add button takes the active document, so the file has to be open; being in the recent
    // list is not enough.
    ASSERT_TRUE(Form->Documents()->LoadFile(a, 50001, false, false, true, -1, -1, false, false, false, QString(), false, true,
                                            QString(), nullptr, false));
    QToolButton* fav = Form->findChild<QToolButton*>("tbFavoriteFiles");
    ASSERT_TRUE(fav);
    Form->ShowRecentFilesWindow(int(TRecentFilesForm::TMode::Favorites), fav);
    w->btnAddToFavorites->click();
    EXPECT_EQ(FavoriteFiles::Read(FavoriteFiles::FileName(Data)), QStringList{a});
}

TEST_F(TStartPageFixture, SaveSessionFromTheWindowWithOneGroupShown) {
    const QString a = File("alpha.txt");
    ASSERT_TRUE(Form->Documents()->LoadFile(a, 50001, false, false, true, -1, -1, false, false, false, QString(), false, true,
                                            QString(), nullptr, false));
    // Stands in for running the dialog: the session name is typed and accepted, and any other
    // dialog is rejected.
    Form->OnExecDialog = [](QDialog& D) {
        if (auto* s = dynamic_cast<TSaveSession*>(&D)) {
            s->cboSessions->setEditText("Only one");
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    QToolButton* sessions = Form->findChild<QToolButton*>("tbSessions");
    ASSERT_TRUE(sessions);
    Form->ShowRecentFilesWindow(int(TRecentFilesForm::TMode::Sessions), sessions);
    TRecentFilesForm* w = Form->RecentFilesForm();
    w->btnSaveSession->click();
    EXPECT_TRUE(w->Rows().contains("Only one"));
    EXPECT_TRUE(w->isVisible()) << "the window stays while its dialog is up";
    auto ini = Sessions::OpenSessionsFile(Sessions::SessionsFileName(Data));
    // The default -1 tells a key that was never written from a written 0, so the groups not shown
    // must be stored as 0 explicitly.
    EXPECT_EQ(ini->ReadInteger("Only one", "TabGroups1", -1), 1);
    EXPECT_EQ(ini->ReadInteger("Only one", "TabGroups2", -1), 0);
    EXPECT_EQ(ini->ReadInteger("Only one", "TabGroups3", -1), 0);
    EXPECT_TRUE(ini->ReadString("Only one", "LeftFiles", "").contains(a));
    EXPECT_EQ(ini->ReadString("Only one", "RightFiles", ""), "");
    // The start page, once made, lists it too.
    Form->findChild<QTabWidget*>("ElMainPageControl")->setCurrentIndex(0);
    QApplication::processEvents();
    ASSERT_TRUE(Form->StartPage());
    // The sessions list is read after its own page of the pager is in front.
    Form->StartPage()->scToolPager1->setCurrentIndex(2);
    QStringList rows;
    for (int i = 0; i < Form->StartPage()->lbRecentSessions->count(); ++i) rows << Form->StartPage()->lbRecentSessions->item(i)->text();
    EXPECT_EQ(rows, QStringList{"Only one"});
}

TEST_F(TStartPageFixture, AddonsCommandOpensTheManagerOnItsPage) {
    QList<int> pages;
    // The form is shown, asked for its page and closed again without a modal loop, so the test
    // does not block. Each request adds one number to pages.
    Form->OnExecDialog = [&pages](QDialog& D) {
        if (auto* f = dynamic_cast<TAddonForm*>(&D)) {
            f->show();
            pages << f->Page();
            f->close();
        }
        return int(QDialog::Accepted);
    };
    TQvAction* action = Form->FindAction("OpenAddonsAction");
    ASSERT_TRUE(action);
    EXPECT_TRUE(action->isEnabled());
    EXPECT_TRUE(bool(action->OnExecute));
    QAction* item = Form->MenuItem("ElMenuItem207");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    // The hook is checked before the call, since an empty one could not be called.
    ASSERT_TRUE(Form->Documents()->Syntax().OnAddonsRequested);
    Form->Documents()->Syntax().OnAddonsRequested();
    // The order matters: the menu item gave page 0 and the highlighter request page 1.
    EXPECT_EQ(pages, (QList<int>{0, 1}));
}

// A start page set from outside replaces the one held: the old one is gone and Home shows only the new one.
TEST_F(TStartPageFixture, SetWebFormLeavesOneStartPage) {
    TMainFormHelper* h = Form->Helper();
    // A QPointer turns null when its widget is deleted, so it can show that SetWebForm destroyed
    // the old page and did not merely hide it.
    QPointer<QWidget> first = h->WebForm();
    ASSERT_TRUE(first);
    QWidget* home = Form->findChild<QWidget*>(QStringLiteral("ElTabHome"));
    ASSERT_TRUE(home);
    auto* page = new QWidget;
    h->SetWebForm(page);
    EXPECT_FALSE(first) << "the replaced start page is left behind";
    EXPECT_EQ(h->WebForm(), page);
    EXPECT_EQ(page->parentWidget(), home);
    h->SetWebForm(page);  // the same page again changes nothing
    // Null is ignored and the held page stays, so this call cannot be used to remove the start
    // page.
    h->SetWebForm(nullptr);
    EXPECT_EQ(h->WebForm(), page);
    int shown = 0;
    // Only direct children count, as a page's own widgets lie deeper. isVisibleTo asks whether a
    // child would show if home did, so the result holds even when Home is not the page in front.
    for (QWidget* w : home->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) shown += w->isVisibleTo(home) ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

}  // namespace MainFormStartPageTest
