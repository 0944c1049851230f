// The main window's session commands: Save Session with its enabled state, the manager's Open and a sessions
// file that fills tab groups 0 and 4.
#include "MainFormFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/startpage/Sessions.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace MainFormSessionTest {

// Drives the session commands of a real main window and checks both the sessions file and the tabs
// that come back from it. Dialogs are answered through OnExecDialog, which receives the dialog,
// fills it in and returns its result code in place of a user. Paths are shared through Docs and
// SessionsFile, and a sessions file is either written by the save command or put there by the test
// before a session is opened.
struct TSessionCommandsFixture : TMainFormFixture {
    QString Docs() const { return Dir.path() + "/docs"; }
    QString SessionsFile() const { return Data + "/Data/Sessions.ini"; }
};

}  // namespace MainFormSessionTest

using namespace MainFormSessionTest;

TEST_F(TSessionCommandsFixture, SaveThenManagerOpenBringsTheDocumentsBack) {
    PutTestFile(Docs() + "/a.txt", "a\r\n");
    PutTestFile(Docs() + "/b.txt", "b\r\n");
    auto form = Create();
    form->show();
    TQvAction* save = form->FindAction("SaveSessionAction");
    ASSERT_TRUE(save);
    // The enabled state is refreshed by hand before each check: off with no document open, on once
    // there are two.
    form->SaveSessionActionUpdate();
    EXPECT_FALSE(save->isEnabled());
    form->Documents()->OpenFile(Docs() + "/a.txt");
    form->Documents()->OpenFile(Docs() + "/b.txt");
    form->SaveSessionActionUpdate();
    EXPECT_TRUE(save->isEnabled());

    form->OnExecDialog = [](QDialog& D) {
        auto* s = dynamic_cast<TSaveSession*>(&D);
        // Any dialog other than the expected one is rejected, so an unexpected question cannot
        // pass for a confirmed save.
        if (!s) return int(QDialog::Rejected);
        s->cboSessions->setEditText("Mine");
        return int(QDialog::Accepted);
    };
    form->SaveSessionActionExecute();
    auto ini = Sessions::OpenSessionsFile(SessionsFile());
    // A group's files are stored as one string of paths in tab order, separated by tab characters.
    EXPECT_EQ(Sessions::ReadSession(*ini, "Mine").Lists[0], Docs() + "/a.txt\t" + Docs() + "/b.txt");

    // With every tab closed first, the two pages found later can only come from the session.
    form->DocumentCommands()->CloseAllDocumentTabs(false, false, false);
    ASSERT_TRUE(form->Documents()->IsAllTabsClosed());
    form->OnExecDialog = [](QDialog& D) {
        auto* m = dynamic_cast<TSessionManager*>(&D);
        if (!m || m->Listbox1->count() != 1) return int(QDialog::Rejected);
        m->Listbox1->item(0)->setSelected(true);
        return int(QDialog::Accepted);
    };
    form->OpenSessionManagerActionExecute();
    TPageControl* pc = form->Documents()->GetPageControlFromIndex(0);
    ASSERT_EQ(pc->PageCount(), 2);
    // The arguments are page, then tab group: the second page of group 0 must be b.txt, so the
    // order survived too.
    EXPECT_EQ(form->Documents()->GetMemoControl(1, 0)->FilePath(), Docs() + "/b.txt");
}

TEST_F(TSessionCommandsFixture, SessionOfGroupsZeroAndFourShowsBothPanesOfTheSecondColumn) {
    PutTestFile(Docs() + "/a.txt", "a\r\n");
    PutTestFile(Docs() + "/d.txt", "d\r\n");
    auto form = Create();
    form->show();
    // Written after the window exists, so OpenSession has to read the file at the time of the
    // call.
    PutTestFile(SessionsFile(), "\xFF\xFE" + Utf16("[Two]\r\nRemoteFileSupport=1\r\nLeftFiles=" + Docs() +
                                                   "/a.txt\t\r\nTG4Files=" + Docs() + "/d.txt\t\r\nTabGroups1=1\r\n"
                                                   "TabGroups2=2\r\nTabGroups3=0\r\n", false));
    form->OpenSession("Two", nullptr);
    TDocuments* d = form->Documents();
    EXPECT_TRUE(d->IsDocumentViewVisible(1));
    EXPECT_TRUE(d->IsDocumentViewVisible(4));
    EXPECT_FALSE(d->IsDocumentViewVisible(2));
    EXPECT_EQ(d->GetPageControlFromIndex(0)->PageCount(), 1);
    // Group 1 has no files, yet its pane is visible, because group 4 below it in the second column
    // has one.
    EXPECT_EQ(d->GetPageControlFromIndex(1)->PageCount(), 0);
    ASSERT_EQ(d->GetPageControlFromIndex(4)->PageCount(), 1);
    EXPECT_EQ(d->GetMemoControl(0, 4)->FilePath(), Docs() + "/d.txt");
}

// A new name typed and confirmed with Enter keeps the description the dialog filled in, and that is what is saved.
TEST_F(TSessionCommandsFixture, TypedNameKeepsThePrefilledDescription) {
    PutTestFile(Docs() + "/a.txt", "a\r\n");
    auto form = Create();
    form->show();
    form->Documents()->OpenFile(Docs() + "/a.txt");
    QString shown;
    form->OnExecDialog = [&](QDialog& D) {
        auto* s = dynamic_cast<TSaveSession*>(&D);
        if (!s) return int(QDialog::Rejected);
        D.show();
        // Read before typing, so that the final comparison shows whether entering a new name
        // disturbed the description.
        shown = s->txtDesc->text();
        s->cboSessions->setFocus();
        QTest::keyClicks(s->cboSessions, "Mine");
        QTest::keyClick(s->cboSessions, Qt::Key_Return);
        return int(QDialog::Accepted);
    };
    form->SaveSessionActionExecute();
    // An empty text would make the last check meaningless, since ReadString also returns "" when
    // Desc is absent.
    ASSERT_FALSE(shown.isEmpty());
    auto ini = Sessions::OpenSessionsFile(SessionsFile());
    EXPECT_EQ(Sessions::SessionNames(*ini), QStringList({"Mine"}));
    EXPECT_EQ(ini->ReadString("Mine", "Desc", ""), shown);
}
