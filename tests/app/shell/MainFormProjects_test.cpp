// The Project menu's commands in the main window: their enabling without and with a project, opening a project
// file (again, or missing), the recent projects, a cancelled close and run last.
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/search/AdvancedSearch.h"
#include "app/projects/ProjectForm.h"
#include "app/shell/ActionList.h"
#include "common/QvMRUList.h"

#include <QMenu>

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
