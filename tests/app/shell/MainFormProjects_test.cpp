// The Project menu's commands in the main window: their enabling without and with a project, opening a project
// file (again, or missing), the recent projects, a cancelled close and run last; the to-do panel's rescans.
#include "tests/support/PrivateHome.h"
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/search/AdvancedSearch.h"
#include "app/projects/ProjectForm.h"
#include "app/projects/ProjectTodo.h"
#include "app/documents/DocumentCommands.h"
#include "app/shell/ActionList.h"
#include "app/shell/MessagePanel.h"
#include "app/terminal/CmdForm.h"
#include "common/QvMRUList.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

namespace {

struct MainFormProjects : TMainFormFixture {
    std::unique_ptr<TMainForm> F;
    QStringList Messages;
    int PromptAnswer = 7;
    void Open() {
        F = Create();
        F->OnShowMessage = [this](const QString& T) { Messages << T; };
        F->Helper()->OnPrompt = [this](const QString&, const QString&, int, TPromptType) { return PromptAnswer; };
    }
    QString MakeProject(const QString& Name) {
        const QString dir = Dir.path() + "/proj";
        PutTestFile(dir + "/src/main.cpp", "int main() {}\n");
        PutTestFile(dir + "/" + Name, "[Settings]\r\n./p.qvpcfg\r\n");
        return dir + "/" + Name;
    }
    bool Enabled(const char* Action) {
        F->ActionList()->UpdateAll();
        TQvAction* a = F->FindAction(QString::fromLatin1(Action));
        return a && a->isEnabled();
    }
    bool InRecent(const QString& Path) { return F->RecentProjects()->Strings().IndexOf(Path) >= 0; }
};

const char* const kNeedAProject[] = {"CloseProjectAction", "OpenAllFilesAction", "AddActiveToProjectAction",
                                     "AddFilesToProjectAction", "AddAllOpenFilesAction", "AddFolderToProjectAction",
                                     "AddSyncFolderToProjectAction", "ConvertProjectFilesAction"};

}  // namespace

TEST_F(MainFormProjects, CommandsFollowTheOpenProject) {
    Open();
    for (const char* a : kNeedAProject) EXPECT_FALSE(Enabled(a)) << a;
    EXPECT_TRUE(Enabled("NewProjectAction"));
    EXPECT_TRUE(Enabled("OpenProjectAction"));
    // The update handlers never make the panel.
    EXPECT_EQ(F->FProjectForm, nullptr);

    const QString project = MakeProject("p.qvproj");
    ASSERT_TRUE(F->LoadProjectFile(project));
    ASSERT_NE(F->FProjectForm, nullptr);
    for (const char* a : kNeedAProject) EXPECT_TRUE(Enabled(a)) << a;
    EXPECT_TRUE(InRecent(project));
    // Again: the "already open" text, nothing reopened.
    EXPECT_FALSE(F->LoadProjectFile(project));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("already open")) << Messages[0].toStdString();
    // A missing project file.
    EXPECT_FALSE(F->LoadProjectFile(Dir.path() + "/none.qvproj"));
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_TRUE(Messages[1].startsWith(F->LanguageText("Messages", "011", QString())));

    // Cancel at the close prompt (a document is open) leaves the project and the menu as they were.
    F->FProjectForm->AddFiles({Dir.path() + "/proj/src/main.cpp"});
    ASSERT_TRUE(F->Documents()->OpenFile(Dir.path() + "/proj/src/main.cpp"));
    PromptAnswer = 2;
    F->ProjectCloseClick();
    EXPECT_TRUE(F->ProjectExists());
    EXPECT_TRUE(Enabled("CloseProjectAction"));
    EXPECT_TRUE(F->MenuItem("ProjectAddFiles")->isEnabled());
    PromptAnswer = 7;
    F->ProjectCloseClick();
    EXPECT_FALSE(F->ProjectExists());
    for (const char* a : kNeedAProject) EXPECT_FALSE(Enabled(a)) << a;
    // The close wrote the open project document into the project file.
    EXPECT_TRUE(ReadTestFile(project).contains("[OpenFiles]\r\n./src/main.cpp\r\n"));
}

TEST_F(MainFormProjects, OnlyQvprojFilesJoinTheRecentProjects) {
    Open();
    const QString project = MakeProject("X.QVPROJ");
    ASSERT_TRUE(F->LoadProjectFile(project));
    F->ProjectCloseClick();
    EXPECT_FALSE(InRecent(project));
}

TEST_F(MainFormProjects, RunLastNeedsAnActionRunFromAMenu) {
    Open();
    EXPECT_FALSE(Enabled("RunLastAction"));
    F->FLastAction = F->FindAction("NewProjectAction");
    EXPECT_TRUE(Enabled("RunLastAction"));
    F->FLastAction = F->FindAction("CloseProjectAction");
    EXPECT_FALSE(Enabled("RunLastAction"));
}

// The editor menu's "Find in project": offered for a document of the project only; it searches the project's
// files for the word at the caret, whole words only.
TEST_F(MainFormProjects, TheEditorMenuFindsTheWordAtTheCaretInTheProject) {
    Open();
    const QString project = MakeProject("p.qvproj");
    const QString dir = Dir.path() + "/proj";
    PutTestFile(dir + "/src/util.cpp", "int helper();\n");
    PutTestFile(dir + "/src/other.cpp", "int helpers;\n");
    PutTestFile(dir + "/outside.cpp", "int helper;\n");
    ASSERT_TRUE(F->LoadProjectFile(project));
    F->FProjectForm->AddFiles({dir + "/src/main.cpp", dir + "/src/util.cpp", dir + "/src/other.cpp"});
    QMenu* menu = F->findChild<QMenu*>(QStringLiteral("PopupMenu"));
    ASSERT_NE(menu, nullptr);
    auto item = [&](const char* Name) {
        for (QAction* a : menu->findChildren<QAction*>())
            if (a->objectName() == QLatin1String(Name)) return a;
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_NE(item("popFindInProject"), nullptr);

    ASSERT_TRUE(F->Documents()->OpenFile(dir + "/outside.cpp"));
    Q_EMIT menu->aboutToShow();
    EXPECT_FALSE(item("popFind")->isVisible());
    EXPECT_FALSE(item("popFindInProject")->isEnabled());

    ASSERT_TRUE(F->Documents()->OpenFile(dir + "/src/util.cpp"));
    TQvDocumentMemo* m = F->Documents()->FActiveMemo.data();
    ASSERT_NE(m, nullptr);
    m->SetTextCursor(6, 0, true);  // in "helper"
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(item("popFind")->isVisible());
    ASSERT_TRUE(item("popFindInProject")->isEnabled());
    item("popFindInProject")->trigger();
    TSearchResultModel& r = F->Helper()->AdvSearch().Results();
    ASSERT_GT(r.TopCount(), 0);
    QStringList files;
    for (int i = 0; i < r.Top(0)->Count(); ++i) files << r.Top(0)->Child(i)->ExFile;
    EXPECT_EQ(files, QStringList{dir + "/src/util.cpp"});
}

// The to-do panel on the real main window: a saved file of the project is scanned again, another saved file is
// not; a panel that freed itself (as its close does) is made anew on the next use and scans, and a save after it
// reaches only the new one.
TEST_F(MainFormProjects, TheTodoPanelRescansSavedProjectFilesAndIsMadeAgainOnceGone) {
    Open();
    const QString project = MakeProject("p.qvproj");
    const QString dir = Dir.path() + "/proj";
    PutTestFile(dir + "/src/main.cpp", "int x;\n// TODO a\n");
    PutTestFile(dir + "/outside.cpp", "int y;\n");
    ASSERT_TRUE(F->LoadProjectFile(project));
    F->FProjectForm->AddFiles({dir + "/src/main.cpp"});
    auto panel = [&] { return dynamic_cast<TProjectTodoForm*>(F->Helper()->ProjectTodoForm()); };
    auto rows = [](TProjectTodoForm* P) {
        QStringList out;
        for (const TTodoItem& t : P->TodoList()) out << t.Text;
        return out;
    };
    auto waitRows = [&](TProjectTodoForm* P, const QStringList& Want) {
        QElapsedTimer t;
        t.start();
        while (rows(P) != Want && t.elapsed() < 10000) QTest::qWait(10);
        return rows(P) == Want;
    };
    TProjectTodoForm* todo = panel();
    ASSERT_NE(todo, nullptr);
    todo->ScanAll();
    ASSERT_TRUE(waitRows(todo, {"TODO a"}));

    auto editAndSave = [&](const QString& Path, const QString& Text) {
        if (!F->Documents()->OpenFile(Path)) return false;
        TQvDocumentMemo* m = F->Documents()->FActiveMemo.data();
        if (!m) return false;
        m->SetSelection2(0, 0, 0, 0, false, false);
        m->SetSelectionText(Text);
        return F->DocumentCommands()->SaveFile(m);
    };
    // Outside the project: no scan starts.
    const int scans = todo->ScansStarted();
    ASSERT_TRUE(editAndSave(dir + "/outside.cpp", "// TODO outside\n"));
    EXPECT_EQ(todo->ScansStarted(), scans);
    ASSERT_TRUE(editAndSave(dir + "/src/main.cpp", "// NOTE b\n"));
    EXPECT_TRUE(waitRows(todo, {"NOTE b", "TODO a"})) << rows(todo).join(" / ").toStdString();

    // Gone, then made again on the next use.
    delete todo;
    ASSERT_TRUE(QTest::qWaitFor([&] { return F->Helper()->Form(QStringLiteral("panelProjectTodo")) == nullptr; }, 1000));
    TProjectTodoForm* again = panel();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(editAndSave(dir + "/src/main.cpp", "// TODO c\n"));
    EXPECT_TRUE(waitRows(again, {"TODO c", "NOTE b", "TODO a"})) << rows(again).join(" / ").toStdString();
}

// Run without build of a program marked to run in the console: a new command tab of the terminal panel changes
// into the working folder and starts it there, each argument one word whatever blanks or quotes it holds.
TEST_F(MainFormProjects, RunInTheConsoleGoesToANewTerminalTab) {
    if (QStandardPaths::findExecutable("bash").isEmpty()) GTEST_SKIP() << "bash is not installed";
    const TPrivateHome home;
    Open();
    F->show();
    const QString dir = Dir.path() + "/proj";
    const QString project = MakeProject("p.qvproj");
    PutTestFile(dir + "/p.qvpcfg", QByteArray("\xFF\xFE") + [] {
        const QString t = "[Project]\r\nVersion=6\r\n[Viewer]\r\nViewer=sh\r\nViewerArgs=-c \"echo it\\'s $1 > 'out file.txt'\" x \"a b\"\r\nViewerAsDos=1\r\n";
        return QByteArray(reinterpret_cast<const char*>(t.utf16()), t.size() * 2);
    }());
    ASSERT_TRUE(F->LoadProjectFile(project));
    ASSERT_NE(F->TerminalPanel, nullptr);
    const int tabs = F->TerminalPanel->ElPageControlTerminalLeft->count();
    F->FProjectForm->mrRunNoBuildClick();
    EXPECT_GE(F->TerminalPanel->ElPageControlTerminalLeft->count(), tabs + 1) << tabs;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ReadTestFile(dir + "/out file.txt") == "it's a b\n"; }, 20000))
        << ReadTestFile(dir + "/out file.txt").constData();
    // It ran in the tab in front, which is now in the project's folder.
    QTabWidget* left = F->TerminalPanel->ElPageControlTerminalLeft;
    auto* cmd = dynamic_cast<TCmdForm*>(TTerminalPanel::TerminalOf(left, left->currentIndex()));
    ASSERT_NE(cmd, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cmd->FShellPrompt == dir + "> "; }, 5000)) << [&] {
        std::string o;
        for (int i = 0; i < left->count(); ++i)
            if (auto* c = dynamic_cast<TCmdForm*>(TTerminalPanel::TerminalOf(left, i)))
                o += std::to_string(i) + ":" + c->FShellPrompt.toStdString() + "|" + c->FCurrentPath.toStdString() + "|" + c->LastLine().toStdString() + "\n";
        return o + "current " + std::to_string(left->currentIndex());
    }();
}
