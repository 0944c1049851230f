// The Project menu's commands in the main window: their enabling without and with a project, opening a project
// file (again, or missing), the recent projects, a cancelled close and run last.
#include "MainFormFixture.h"

#include "app/documents/Documents.h"
#include "app/projects/ProjectForm.h"
#include "app/shell/ActionList.h"
#include "common/QvMRUList.h"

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
