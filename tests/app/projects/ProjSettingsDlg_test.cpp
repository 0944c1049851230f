// The project settings dialog on a working copy: what OK hands back untouched, the page switches that store the
// shown command, the include list, the server list with the server dialog (rename of a running server, a bad
// port) and the start and stop status, and the context help over a control.
#include "app/projects/ProjSettingsDlg.h"

#include "app/dialogs/ContextHelpHint.h"
#include "app/dialogs/DialogEnvironment.h"
#include "app/dialogs/LSPDlg.h"
#include "common/MemIni.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace proj_settings_test {

// Fields left unset matter too: the debug build command and FBuildDebugFiles stay empty, and the
// page switch and include list tests rely on that.
void FillProject(TQvProject& P) {
    P.FName = "/work/p/p.qvproj";
    P.FFileList = {"/work/p/a.c", "/work/p/b.c", "/work/p/sub/c.h"};
    P.FCompilerDebug = "gcc";
    P.FCompilerDebugArgs = "-g -c";
    P.FCompileDebugFiles = {"/work/p/a.c"};
    P.FBuild = "make";
    P.FBuildArgs = "all";
    P.FCommand2 = "lint";
    P.FViewer = "./app";
    P.FViewerArgs = "--x";
    P.FViewerAsDos = true;
    P.FOutputParseString = "%F:%L:%C";
    P.FAddOpenToProject = true;
    P.FDefaultRootDir = "/work/p";
    P.FLSPShowHints = false;
    P.FWarnIfEncodingDiffer = true;
    P.FNewlineIndex = 2;
    P.FBOM = true;
    P.FMarkProjectFiles = true;
    P.FMarkProjectFilesColor = 0x123456;
}

// Every field the dialog edits, as one comparable text.
QString Fields(const TQvProject& P) {
    // The text serves comparison only: the separators are not escaped, so it cannot be split back
    // into fields.
    QStringList s{P.FCompilerDebug, P.FCompilerDebugArgs, P.FCompileDebugFiles.join(','), P.FCompiler, P.FBuild,
                  P.FBuildArgs, P.FBuildFiles.join(','), P.FCommand2, P.FViewer, P.FViewerArgs, P.FOutputParseString,
                  P.FDefaultRootDir, P.FDefaultPath};
    for (bool b : {P.FViewerAsDos, P.FAddNewToProject, P.FAddOpenToProject, P.FRemoveClosedFromProject, P.FLSPShowErrors,
                   P.FLSPShowWarnings, P.FLSPShowInformation, P.FLSPShowHints, P.FWarnIfEncodingDiffer, P.FBOM,
                   P.FSaveAllFilesBeforeBuild, P.FMarkProjectFiles})
        s << QString::number(b);
    s << QString::number(P.FCodePage) << QString::number(P.FNewlineIndex) << QString::number(P.FMarkProjectFilesColor);
    // Servers are held through pointers, so their values are written out. A copied list then
    // compares equal although its objects are different ones, and an added or lost server changes
    // the text by four entries.
    for (const auto& o : P.FLSPServerList)
        s << o->LSPServerName << o->LSPServerPath << QString::number(o->LSPPort) << o->LSPHost;
    return s.join('|');
}

// Project is the original, and each dialog edits its own copy, FProject; tests compare the two to
// see what was changed and where. Running stands for the server processes: the host callbacks
// answer from it and change it, while Started and Closed record the calls. Servers must be added
// to Project before the dialog is built.
class ProjectSettings : public ::testing::Test {
protected:
    void SetUp() override { FillProject(Project); }
    // Both hooks outlive a single test. The port test stores a lambda that refers to its local
    // error list, so a hook left in place would reach into a destroyed object in a later test.
    void TearDown() override {
        TLSPForm::ShowError = nullptr;
        DialogEnvironment().ReadText = nullptr;
    }
    TProjectSettingsHost Host() {
        TProjectSettingsHost h;
        h.ServerRunning = [this](const QString& N) { return Running.contains(N); };
        // Only records the call and leaves Running alone. The test itself decides when the server
        // comes up, so the time between start and running can be checked.
        h.StartServer = [this](const TLSPServerOptions& O) { Started << O.LSPServerName; };
        h.CloseServer = [this](const QString& N) {
            Closed << N;
            Running.removeAll(N);
        };
        // The new name counts as running afterwards, whether or not the old one was.
        h.RenameServer = [this](const QString& O, const QString& N) {
            Running.removeAll(O);
            Running << N;
        };
        return h;
    }
    // Runs Step on the server dialog once it is up (modal).
    static void OnServerDialog(std::function<void(TLSPForm&)> Step) {
        // Has to be queued before the call that opens the dialog, since that call returns only
        // after the dialog closes. Step must therefore end by closing it, or the test would never
        // go on. A failed ASSERT leaves just this lambda, not the test.
        QTimer::singleShot(0, [Step] {
            auto* f = dynamic_cast<TLSPForm*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            Step(*f);
        });
    }
    // Makes a socket server with fixed path and host. The list takes over the object, so later
    // changes go through Project.FLSPServerList.
    void AddServer(const QString& Name, int Port) {
        auto o = std::make_unique<TLSPServerOptions>();
        o->LSPServerName = Name;
        o->LSPServerPath = "srv";
        o->LSPSocketServer = true;
        o->LSPHost = "127.0.0.1";
        o->LSPPort = Port;
        Project.FLSPServerList.push_back(std::move(o));
    }
    TQvProject Project;
    QStringList Running, Started, Closed;
};

TEST_F(ProjectSettings, OkAtOnceLeavesEverySettingAsItWas) {
    // The servers add up over the turns, so the last dialog opens with four. 12345 comes last on
    // purpose: the check after the loop needs a code page that the box does not list.
    for (int codePage : {0, 1252, 65001, 12345}) {
        Project.FCodePage = codePage;
        AddServer("s" + QString::number(codePage), 4000);
        TProjectSettings d(Project, Host());
        d.show();
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // OK without any edit has to carry each compared field through the controls and back
        // unchanged, including the code page that the box has no entry for.
        EXPECT_EQ(Fields(d.FProject), Fields(Project)) << codePage;
        EXPECT_FALSE(d.FRestartServers);
    }
    // A code page the list lacks is shown by its number; another choice stores that choice.
    TProjectSettings d(Project, Host());
    EXPECT_EQ(d.cboEncodingsFrom->currentText(), "12345");
    d.cboEncodingsFrom->setCurrentIndex(1);  // UTF-8 follows the ANSI code page
    d.btnOkClick();
    EXPECT_EQ(d.FProject.FCodePage, 65001);
}

TEST_F(ProjectSettings, PageSwitchesStoreTheShownCommand) {
    TProjectSettings d(Project, Host());
    d.show();
    EXPECT_TRUE(d.MenuBtnOptions->isChecked());
    QTest::mouseClick(d.MenuBtnCompile, Qt::LeftButton);
    EXPECT_EQ(d.FActivePage, TActiveType::aCompileD);
    EXPECT_EQ(d.txtCompiler->text(), "gcc");
    // One text box serves all the command pages, so the typed text must be stored when the page is
    // left. Otherwise loading the next command would overwrite it.
    d.txtCompiler->setText("clang");
    QTest::mouseClick(d.MenuBtnBuild, Qt::LeftButton);
    EXPECT_EQ(d.txtCompiler->text(), "") << "Build opens on Debug";
    // Tab 0 is the debug command, which is empty here; tab 1 is the release one, "make".
    d.CmdTabChange(1);
    EXPECT_EQ(d.FActivePage, TActiveType::aBuild);
    EXPECT_EQ(d.txtCompiler->text(), "make");
    d.txtBuildArgs->setText("install");
    QTest::mouseClick(d.MenuBtnCompile, Qt::LeftButton);
    // Coming back shows the typed text and not the original "gcc", so the switch stored it in the
    // working copy and reloaded it from there.
    EXPECT_EQ(d.txtCompiler->text(), "clang");
    QTest::mouseClick(d.MenuBtnUser, Qt::LeftButton);
    EXPECT_EQ(d.CmdTabControl->tabText(1), "Command 2");
    d.CmdTabChange(1);
    EXPECT_EQ(d.txtCompiler->text(), "lint");
    QTest::mouseClick(d.MenuBtnRun, Qt::LeftButton);
    EXPECT_EQ(d.FActivePage, TActiveType::aNone);
    // The Run page has no command behind the shared box. A tab change here must neither load nor
    // store, or the leftover text would end up in some command.
    d.CmdTabChange(2);  // no command button pressed: nothing
    EXPECT_EQ(d.FActivePage, TActiveType::aNone);
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_EQ(d.FProject.FCompilerDebug, "clang");
    EXPECT_EQ(d.FProject.FBuild, "make");
    // The arguments were stored by the switch away from Build, although the command beside them
    // was not edited.
    EXPECT_EQ(d.FProject.FBuildArgs, "install");
}

TEST_F(ProjectSettings, IncludeListMovesAndStoresAtOnce) {
    TProjectSettings d(Project, Host());
    d.show();
    QTest::mouseClick(d.MenuBtnBuild, Qt::LeftButton);
    ASSERT_EQ(d.TntListBox2->count(), 3);
    // The list shows bare names, while the full path "/work/p/sub/c.h" is what gets stored.
    EXPECT_EQ(d.TntListBox2->item(2)->text(), "c.h");
    d.btnLeftClick();  // nothing selected
    EXPECT_EQ(d.TntListBox1->count(), 0);
    d.TntListBox2->setCurrentRow(1);
    d.btnLeftClick();
    // The same row is added once more: the include list accepts duplicates, and the selection on
    // the right survives the first move.
    d.btnLeftClick();
    EXPECT_EQ(d.FProject.FBuildDebugFiles, (QStringList{"/work/p/b.c", "/work/p/b.c"})) << "twice, stored at once";
    d.TntListBox1->setCurrentRow(0);
    // Deletes by row and not by path, so of the two equal entries one stays.
    d.btnDelClick();
    EXPECT_EQ(d.FProject.FBuildDebugFiles, (QStringList{"/work/p/b.c"}));
    // Replaces the list instead of adding to it: one entry was left, and the result is exactly the
    // project's three files in their own order.
    d.btnLeftAllClick();
    EXPECT_EQ(d.FProject.FBuildDebugFiles, Project.FFileList);
    EXPECT_EQ(Project.FBuildDebugFiles, QStringList()) << "the project itself is untouched";
}

TEST_F(ProjectSettings, AProjectWithoutServersDisablesTheServerControls) {
    TProjectSettings d(Project, Host());
    d.show();
    QTest::mouseClick(d.MenuBtnLSP, Qt::LeftButton);
    EXPECT_EQ(d.cboLSP->count(), 0);
    for (QWidget* w : std::initializer_list<QWidget*>{d.btnEditLSP, d.btnLSPStart, d.btnLSPClose, d.cbLSPLogFile,
                                                     d.txtLSPLogFile, d.btnLSPLogFile, d.cbLSPComLog, d.cbLSPServerLog})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(d.btnNewLSP->isEnabled());
    // Called directly, the handlers run even though their buttons are disabled, so they must cope
    // with an empty server list themselves. Edit must not open its modal dialog either, as no step
    // is queued to close it.
    d.btnLSPStartClick();
    d.btnEditLSPClick();
    EXPECT_TRUE(Started.isEmpty());
}

TEST_F(ProjectSettings, NewServerStartsAndStopsWithItsStatus) {
    TProjectSettings d(Project, Host());
    d.show();
    QTest::mouseClick(d.MenuBtnLSP, Qt::LeftButton);
    // A new server has nothing to delete yet, so the button is hidden here; the dialog for an
    // existing server shows it.
    OnServerDialog([](TLSPForm& f) {
        EXPECT_FALSE(f.btnDelete->isVisible());
        f.cboServerName->setEditText("clangd");
        f.EditCommand->setText("clangd");
        f.ListBoxExtensions->addItem(".cpp=cpp");
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    });
    d.btnNewLSPClick();
    ASSERT_EQ(d.FProject.FLSPServerList.size(), 1u);
    // The step never chose a connection mode, so command line is what a new server starts with.
    EXPECT_TRUE(d.FProject.FLSPServerList[0]->LSPCommandline);
    EXPECT_TRUE(d.FRestartServers);
    EXPECT_EQ(d.cboLSP->currentText(), "clangd");
    EXPECT_TRUE(d.btnLSPStart->isEnabled());
    EXPECT_EQ(d.LabelServerStatus->text(), "Server is not running");
    QTest::mouseClick(d.btnLSPStart, Qt::LeftButton);
    EXPECT_EQ(Started, QStringList{"clangd"});
    // Until this line the start was only recorded. The dialog finds out by asking the host again,
    // not from the start call.
    Running << "clangd";  // the server came up
    // The status follows a timer, so the event loop has to run; the wait ends as soon as the text
    // changes, after ten seconds at the latest. The timer must have stopped once the server is up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.LabelServerStatus->text() == "Server is running"; }, 10000));
    EXPECT_FALSE(d.LSPStartTimer.isActive());
    EXPECT_TRUE(d.btnLSPClose->isEnabled());
    QTest::mouseClick(d.btnLSPClose, Qt::LeftButton);
    EXPECT_EQ(Closed, QStringList{"clangd"});
    // The host dropped the name from Running at once, but the label follows only with a later
    // poll, hence the second wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.LabelServerStatus->text() == "Server is not running"; }, 10000));
    EXPECT_TRUE(d.btnLSPStart->isEnabled());
}

TEST_F(ProjectSettings, RenamingARunningServerKeepsCloseWorking) {
    AddServer("old", 4000);
    Running << "old";
    TProjectSettings d(Project, Host());
    d.show();
    QTest::mouseClick(d.MenuBtnLSP, Qt::LeftButton);
    EXPECT_TRUE(d.btnLSPClose->isEnabled());
    OnServerDialog([](TLSPForm& f) {
        EXPECT_TRUE(f.btnDelete->isVisible());
        EXPECT_TRUE(f.rbSocketAsServer->isChecked());
        f.cboServerName->setEditText("new");
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    });
    d.btnEditLSPClick();
    EXPECT_EQ(d.cboLSP->itemText(0), "new");
    EXPECT_EQ(Running, QStringList{"new"});
    // Close asks the host by the name now in the list. Had the rename not reached the host, "new"
    // would not be running and the button would be disabled.
    EXPECT_TRUE(d.btnLSPClose->isEnabled());
    d.btnLSPCloseClick();
    EXPECT_EQ(Closed, QStringList{"new"});
    // The host knows the new name at once, while the project keeps the old one, as the dialog
    // works on a copy.
    EXPECT_EQ(Project.FLSPServerList[0]->LSPServerName, "old") << "only the copy changes";
}

TEST_F(ProjectSettings, ABadPortIsRefusedWithNothingChangedAndDeleteRemoves) {
    AddServer("s", 4000);
    QStringList errors;
    TLSPForm::ShowError = [&](const QString& T) { errors << T; };
    TProjectSettings d(Project, Host());
    d.show();
    QTest::mouseClick(d.MenuBtnLSP, Qt::LeftButton);
    OnServerDialog([](TLSPForm& f) {
        // The command is changed along with the bad port to prove that a refusal stores nothing:
        // the path must still be "srv" afterwards, not half of the edit.
        f.EditCommand->setText("changed");
        f.txtPort->clear();
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible()) << "refused";
        // After the refusal the dialog is still open, so the step has to cancel it for the edit
        // call to return.
        QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    });
    d.btnEditLSPClick();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(d.FProject.FLSPServerList[0]->LSPServerPath, "srv");
    EXPECT_FALSE(d.FRestartServers);
    // Delete closes the dialog by itself, so no further click is needed. With the only server
    // gone, the selection falls to -1 and Edit is disabled again.
    OnServerDialog([](TLSPForm& f) { QTest::mouseClick(f.btnDelete, Qt::LeftButton); });
    d.btnEditLSPClick();
    EXPECT_TRUE(d.FProject.FLSPServerList.empty());
    EXPECT_EQ(d.cboLSP->currentIndex(), -1);
    EXPECT_FALSE(d.btnEditLSP->isEnabled());
    EXPECT_TRUE(d.FRestartServers);
}

TEST_F(ProjectSettings, LogControlsFollowTheSelectedServer) {
    AddServer("a", 1);
    // Set before the dialog is built, because the dialog takes its copy of the project then.
    Project.FLSPServerList[0]->LSPEnableLogFile = false;
    TProjectSettings d(Project, Host());
    d.show();
    QTest::mouseClick(d.MenuBtnLSP, Qt::LeftButton);
    EXPECT_TRUE(d.cbLSPLogFile->isEnabled());
    // The server's messages go to the log file, so this box is usable only while the file log is
    // switched on.
    EXPECT_FALSE(d.cbLSPServerLog->isEnabled());
    d.cbLSPLogFile->click();
    // Ticking the box stores the choice in the selected server of the working copy at once,
    // without waiting for OK.
    EXPECT_TRUE(d.FProject.FLSPServerList[0]->LSPEnableLogFile);
    EXPECT_TRUE(d.cbLSPServerLog->isEnabled());
    d.cbLSPServerLog->click();
    EXPECT_TRUE(d.FProject.FLSPServerList[0]->LSPLogserverMessages);
}

TEST_F(ProjectSettings, HelpShowsTheControlsContextHint) {
    // Answers for the hint section only and returns the default for other sections. The hint text
    // contains the key, so the check below also proves which number was looked up.
    DialogEnvironment().ReadText = [](const QString& S, const QString& K, const QString& D) {
        return S == "ContextHints" ? "hint " + K : D;
    };
    TProjectSettings d(Project, Host());
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(TContextHelpHint::HelpNumberAt(d.txtRoot, &d), 20004);
    // A control without a help number gives -1.
    EXPECT_EQ(TContextHelpHint::HelpNumberAt(d.cbSaveAllBeforeBuild, &d), -1);
    EXPECT_TRUE(d.FormHelp(20004, d.txtRoot->mapToGlobal(QPoint(2, 2))));
    ASSERT_NE(d.HintWnd(), nullptr);
    EXPECT_EQ(d.HintWnd()->text(), "hint 20004");
    EXPECT_TRUE(d.HintWnd()->isVisible());
}

}  // namespace proj_settings_test

#include "app/projects/ProjectForm.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

namespace proj_settings_test {

// Expects a file that starts with a two-byte byte order mark; the mark is skipped without being
// checked, and the rest is read as 16-bit units in the machine's byte order. A file that cannot be
// opened gives an empty text.
QString Utf16FileText(const QString& Path) {
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
}

// The panel's settings button: Cancel leaves the settings file as it was; OK with a changed compile command writes
// exactly that change.
TEST(ProjectSettingsFromThePanel, CancelKeepsTheFileAndOkWritesTheChangedCommand) {
    QTemporaryDir dir;
    const QString cfg = dir.path() + "/p.qvpcfg";
    // The project file names its settings file, which is looked up in the same folder.
    PutTestFile(dir.path() + "/p.qvproj", "[Settings]\r\np.qvpcfg\r\n");
    PutTestFile(cfg, QByteArray("\xFF\xFE") + Utf16(QStringLiteral("[Project]\r\nVersion=6\r\n[CompilerDebug]\r\nCompiler=gcc\r\n"), false));
    IProjectFormHost host;
    TProjectForm form(host);
    ASSERT_TRUE(form.LoadFile(dir.path() + "/p.qvproj"));
    // Saving once first brings the settings file into the form the panel writes. Compared with the
    // short text above, OK would otherwise seem to change far more than the command.
    form.SaveProject();
    const QString saved = Utf16FileText(cfg);
    ASSERT_TRUE(saved.contains("[CompilerDebug]\r\nCompiler=gcc\r\n")) << saved.toStdString();

    // Called with the dialog before its event loop runs, so the clicks are queued. The dialog is
    // the timer's context object, so the step is dropped if the dialog goes away first.
    form.OnSettingsShown = [](TProjectSettings& D) {
        QTimer::singleShot(0, &D, [&D] {
            QTest::mouseClick(D.MenuBtnCompile, Qt::LeftButton);
            D.txtCompiler->setText("clang");
            QTest::mouseClick(D.btnCancel, Qt::LeftButton);
        });
    };
    EXPECT_FALSE(form.tbProjSettingsClick());
    // The command was edited before Cancel, and the whole file is compared, so a write of any
    // changed setting would show.
    EXPECT_EQ(Utf16FileText(cfg), saved);
    EXPECT_EQ(form.Project().FCompilerDebug, "gcc");

    form.OnSettingsShown = [](TProjectSettings& D) {
        QTimer::singleShot(0, &D, [&D] {
            QTest::mouseClick(D.MenuBtnCompile, Qt::LeftButton);
            D.txtCompiler->setText("clang");
            QTest::mouseClick(D.btnOk, Qt::LeftButton);
        });
    };
    EXPECT_TRUE(form.tbProjSettingsClick());
    // The expected text is the saved one with a single replacement, so OK may change nothing else.
    // The replacement finds its place because the earlier ASSERT made sure the section is there.
    QString expected = saved;
    expected.replace("[CompilerDebug]\r\nCompiler=gcc\r\n", "[CompilerDebug]\r\nCompiler=clang\r\n");
    EXPECT_EQ(Utf16FileText(cfg), expected);
}

// The log file path typed into the box is the server's, as one chosen with the button; the dialog's title is the
// project settings' own in the shipped texts.
TEST_F(ProjectSettings, ATypedLogFilePathIsKeptAndTheTitleSaysProjectSettings) {
    // The lambda holds a share of the ini file, which keeps it loaded for as long as the hook is
    // set; TearDown clears the hook and so releases it.
    auto eng = std::make_shared<TMemIniFileW>(QvTestSourceDir() + "/InstallData/Language/eng.ini", 65001);
    DialogEnvironment().ReadText = [eng](const QString& S, const QString& K, const QString& D) { return eng->ReadString(S, K, D); };
    AddServer("clangd", 0);
    TProjectSettings d(Project, Host());
    d.show();
    EXPECT_EQ(d.windowTitle().toStdString(), "Project Settings");
    QTest::mouseClick(d.MenuBtnLSP, Qt::LeftButton);
    ASSERT_EQ(d.cboLSP->currentText(), "clangd");
    // Switching the file log on is what enables the path box, and the typing below needs an
    // enabled box.
    d.cbLSPLogFile->click();
    ASSERT_TRUE(d.txtLSPLogFile->isEnabled());
    d.txtLSPLogFile->setFocus();
    // Types key by key, as a user would, instead of setting the text from code. The path must
    // reach the server's options through these edits alone: neither OK nor a change of page
    // follows.
    QTest::keyClicks(d.txtLSPLogFile, "/tmp/clangd.log");
    ASSERT_EQ(d.FProject.FLSPServerList.size(), 1u);
    EXPECT_TRUE(d.FProject.FLSPServerList[0]->LSPEnableLogFile);
    EXPECT_EQ(d.FProject.FLSPServerList[0]->LSPLogFile.toStdString(), "/tmp/clangd.log");
}

}  // namespace proj_settings_test
