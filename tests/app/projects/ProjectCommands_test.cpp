// The projects panel's commands on a stand-in host: how a command is put together (arguments split, one argument
// per file, a bare program found on PATH, the working folder), the captured run into the message list, the run
// command after an empty build, the profile table and the profile switch with its settings file.
#include "app/projects/ProjectForm.h"

#include "TestFiles.h"

#include "common/MemIni.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

// GoogleTest finds PrintTo through the argument's own namespace, so these overloads have to sit in
// Qt's, which this macro opens when Qt was built with one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']'; }
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

struct TCommandHost : IProjectFormHost {
    QString Output;
    QString ParseString = QStringLiteral("unset");
    int Begun = 0, Saved = 0;
    QList<int> Profiles;
    void SaveOpenProjectFiles() override { ++Saved; }
    QString Folder;
    // Clears Output like a fresh message list: Output holds the text of the last run, while Begun
    // goes on counting the runs.
    void BeginCommandOutput(const QString& P, const QString& F) override {
        ++Begun;
        ParseString = P;
        Folder = F;
        Output.clear();
    }
    void CommandOutput(const QString& Text) override { Output += Text; }
    void SetProjectProfile(int P) override { Profiles << P; }
};

// The member order matters: Form is declared last and so destroyed first, while the host it was
// given and the folder with its files still exist.
class ProjectCommands : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    TCommandHost Host;
    std::unique_ptr<TProjectForm> Form;
    QString P(const QString& Rel) const { return Dir.path() + u'/' + Rel; }

    // Writes the project but does not load it, so a test can go without a project or change the
    // settings file before it calls Load(). The settings file is UTF-16 behind the mark FF FE.
    void SetUp() override {
        PutTestFile(P(QStringLiteral("proj/p.qvproj")), "[Settings]\r\np.qvpcfg\r\n");
        PutTestFile(P(QStringLiteral("proj/p.qvpcfg")),
                    QByteArray("\xFF\xFE") + Utf16(QStringLiteral("[Project]\r\nVersion=6\r\n"), false));
        // The fake program: its arguments one a line, into the file named by its first argument.
        PutTestFile(P(QStringLiteral("proj/argv.sh")), "#!/bin/sh\nout=$1\nshift\nfor a in \"$@\"; do echo \"$a\"; done > \"$out\"\n"
                                                       "echo \"main.c:3:5: error: x\"\necho warn >&2\n");
        QFile::setPermissions(P(QStringLiteral("proj/argv.sh")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Form = std::make_unique<TProjectForm>(Host);
        Form->show();
    }
    bool Load() { return Form->LoadFile(P(QStringLiteral("proj/p.qvproj"))); }
    QStringList Lines(const QString& Rel) const {
        QFile f(P(Rel));
        if (!f.open(QIODevice::ReadOnly)) return {"<none>"};
        QStringList l = QString::fromUtf8(f.readAll()).split(u'\n');
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
    // Clicks the widget the toolbar made for the action; widgetForAction gives null when the
    // action is not on this toolbar. The ASSERT then leaves this helper, not the calling test,
    // which goes on to its own checks.
    void Click(QAction* A) {
        QWidget* w = Form->ElToolbar6->widgetForAction(A);
        ASSERT_TRUE(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
    }
};

TEST(ProjectCommandLine, ArgumentsThenOneArgumentPerFileAndTheFolder) {
    // The blanks around and between the arguments vanish, the quoted "out file" stays one argument
    // without its quotes, the empty file name is skipped, and "a b.c" is passed whole because file
    // names are not split.
    TProjectCommand c = ProjectCommandOf(QStringLiteral("/usr/bin/cc"), QStringLiteral(" -c  -o \"out file\" "),
                                         {QStringLiteral("a b.c"), QString(), QStringLiteral("d.c")}, QString(),
                                         QStringLiteral("/p"));
    EXPECT_EQ(c.Program, "/usr/bin/cc");
    EXPECT_EQ(c.Arguments, (QStringList{"-c", "-o", "out file", "a b.c", "d.c"}));
    EXPECT_EQ(c.WorkingFolder, "/p") << "no initial folder: the project file's folder";
    c = ProjectCommandOf(QStringLiteral("sh"), QString(), {}, QStringLiteral("/tmp"), QStringLiteral("/p"));
    EXPECT_EQ(c.Program, QStandardPaths::findExecutable("sh")) << "a bare name is found on PATH";
    // Guards the check above: had neither side found sh, two empty strings would have compared
    // equal.
    EXPECT_FALSE(c.Program.isEmpty());
    EXPECT_TRUE(c.Arguments.isEmpty());
    EXPECT_EQ(c.WorkingFolder, "/tmp");
    // The slash makes this a path and not a name to look up on PATH, so it is joined to the
    // working folder, here "/p" because no initial folder is given.
    c = ProjectCommandOf(QStringLiteral("tools/make.sh"), QString(), {}, QString(), QStringLiteral("/p"));
    EXPECT_EQ(c.Program, "/p/tools/make.sh") << "a relative path is the working folder's";
    EXPECT_TRUE(ProjectCommandOf(QStringLiteral("  "), QStringLiteral("-c"), {QStringLiteral("x")}, QString(), "/p")
                    .Program.isEmpty());
}

TEST_F(ProjectCommands, WithoutAProjectNothingRuns) {
    Form->tbProjCompileClick();
    Form->tbProjBuildClick();
    Form->tbProjRunClick();
    Form->mrRunNoBuildClick();
    for (int n = 1; n <= 3; ++n) Form->mCommandClick(n);
    EXPECT_EQ(Host.Begun, 0);
    EXPECT_FALSE(Form->tbProjBuild->isEnabled());
}

// Files "a b.c" and "d.c" with the arguments: the program sees them as they are; its output and errors are the
// message lines; the parse string goes along; modified files are saved first when the project says so.
TEST_F(ProjectCommands, BuildRunsTheProfilesCommandWithItsFilesIntoTheMessageList) {
    ASSERT_TRUE(Load());
    TQvProject& p = Form->Project();
    p.FBuildDebug = P(QStringLiteral("proj/argv.sh"));
    // The script takes its first argument as the file to write and shifts it away, so debug.txt
    // ends up with "-c" and the two file names, "a b.c" still on one line.
    p.FBuildDebugArgs = P(QStringLiteral("proj/debug.txt")) + QStringLiteral(" -c");
    p.FBuildDebugFiles = {QStringLiteral("a b.c"), QStringLiteral("d.c")};
    p.FBuild = P(QStringLiteral("proj/argv.sh"));
    p.FBuildArgs = P(QStringLiteral("proj/release.txt"));
    p.FOutputParseString = QStringLiteral("%F:%L:%C");
    p.FSaveAllFilesBeforeBuild = true;
    ASSERT_TRUE(Form->tbProjBuild->isEnabled());
    // The checks follow without a wait, so the click has to return after the program has ended and
    // its output has been handed over.
    Click(Form->tbProjBuild);
    EXPECT_EQ(Lines(QStringLiteral("proj/debug.txt")), (QStringList{"-c", "a b.c", "d.c"}));
    EXPECT_EQ(Host.Output, "main.c:3:5: error: x\nwarn\n");
    EXPECT_EQ(Host.ParseString, "%F:%L:%C");
    EXPECT_EQ(Host.Folder, P(QStringLiteral("proj"))) << "file names in the lines are the project folder's";
    EXPECT_EQ(Host.Saved, 1);
    // Release: its own section.
    Form->cboProfile->setCurrentIndex(1);
    Click(Form->tbProjBuild);
    EXPECT_EQ(Lines(QStringLiteral("proj/release.txt")), QStringList{});
    EXPECT_EQ(Host.Begun, 2);
}

TEST_F(ProjectCommands, TheUserProfileCompilesWithUser1AndBuildsWithUser2) {
    ASSERT_TRUE(Load());
    TQvProject& p = Form->Project();
    p.FUser1 = QStringLiteral("one");
    p.FUser2 = QStringLiteral("two");
    p.FCompilerDebug = QStringLiteral("dc");
    p.FBuildDebug = QStringLiteral("db");
    p.FCommand2 = QStringLiteral("c2");
    EXPECT_EQ(Form->CompileCommand(false).Program, "dc");
    EXPECT_EQ(Form->CompileCommand(true).Program, "db");
    Form->mpProfileClick(2);
    EXPECT_EQ(Form->CompileCommand(false).Program, "one");
    EXPECT_EQ(Form->CompileCommand(true).Program, "two");
    EXPECT_EQ(Form->UserCommand(2).Program, "c2") << "the profile plays no part in the user commands";
    EXPECT_TRUE(Form->UserCommand(1).Program.isEmpty());
    Form->mCommandClick(1);
    EXPECT_EQ(Host.Begun, 0) << "an empty definition runs nothing and leaves the list alone";
}

TEST_F(ProjectCommands, AnEmptyBuildCommandStillRunsTheRunCommand) {
    ASSERT_TRUE(Load());
    TQvProject& p = Form->Project();
    p.FViewer = P(QStringLiteral("proj/argv.sh"));
    p.FViewerArgs = P(QStringLiteral("proj/run.txt")) + QStringLiteral(" hello");
    Click(Form->tbProjRun);
    EXPECT_EQ(Host.Begun, 1) << "no build ran: only the run's own output list was begun";
    // The program may still be running when the click returns, so the test polls for its file for
    // up to five seconds while events go on.
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(P(QStringLiteral("proj/run.txt"))) && t.elapsed() < 5000) QTest::qWait(20);
    // The shell creates run.txt when it opens the redirection, before echo has written to it; the
    // pause gives "hello" time to arrive.
    QTest::qWait(50);
    EXPECT_EQ(Lines(QStringLiteral("proj/run.txt")), (QStringList{"hello"}));
}

// The switch stores the profile in the settings file and checks the main window's entry; without the file the
// profile changes in memory only.
TEST_F(ProjectCommands, TheProfileSwitchWritesTheSettingsFileOnlyWhenItExists) {
    ASSERT_TRUE(Load());
    Form->cboProfile->setCurrentIndex(1);
    EXPECT_EQ(Host.Profiles.last(), 1);
    EXPECT_EQ(TMemIniFileW(P(QStringLiteral("proj/p.qvpcfg")), 1200).ReadInteger("Misc", "Profile", -1), 1);
    EXPECT_EQ(int(Form->Manager().Profile()), 1);
    QFile::remove(P(QStringLiteral("proj/p.qvpcfg")));
    const int calls = int(Host.Profiles.size());
    // Goes through the menu's handler and not the box. Without the settings file the manager still
    // takes profile 2, but the box keeps index 1 and the host hears nothing.
    Form->mpProfileClick(2);
    EXPECT_EQ(int(Form->Manager().Profile()), 2);
    EXPECT_EQ(Form->cboProfile->currentIndex(), 1) << "the box stays";
    EXPECT_EQ(Host.Profiles.size(), calls);
    EXPECT_FALSE(QFile::exists(P(QStringLiteral("proj/p.qvpcfg"))));
}

TEST_F(ProjectCommands, ALoadedProjectRestoresItsProfile) {
    // Replaces the settings file from SetUp before Load(), because the profile is read while the
    // project loads.
    PutTestFile(P(QStringLiteral("proj/p.qvpcfg")),
                QByteArray("\xFF\xFE") + Utf16(QStringLiteral("[Project]\r\nVersion=6\r\n[Misc]\r\nProfile=2\r\n"), false));
    ASSERT_TRUE(Load());
    EXPECT_EQ(Form->cboProfile->currentIndex(), 2);
    EXPECT_EQ(int(Form->Manager().Profile()), 2);
    ASSERT_FALSE(Host.Profiles.isEmpty());
    EXPECT_EQ(Host.Profiles.last(), 2);
}

}  // namespace
