// The projects panel's commands: compile, build, run and the three user commands, and the build profile switch.
#include "ProjectForm.h"

#include "engine/ProjectFiles.h"
#include "engine/ProjectPaths.h"

#include "common/MemIni.h"
#include "platform/CaptureOutput.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>

TProjectCommand ProjectCommandOf(const QString& Program, const QString& Args, const QStringList& Files,
                                 const QString& InitDir, const QString& ProjectFolder) {
    TProjectCommand c;
    const QString program = Program.trimmed();
    if (program.isEmpty()) return c;
    c.WorkingFolder = InitDir.trimmed().isEmpty() ? ProjectFolder : InitDir.trimmed();
    if (!program.contains(u'/')) {
        // A bare name is a program on PATH; one that is not there stays as it is and fails to start.
        const QString found = QStandardPaths::findExecutable(program);
        c.Program = found.isEmpty() ? program : found;
    } else {
        c.Program = QDir(c.WorkingFolder).absoluteFilePath(program);
    }
    c.Arguments = QProcess::splitCommand(Args.trimmed());
    for (const QString& f : Files)
        if (!f.isEmpty()) c.Arguments << f;
    return c;
}

TProjectCommand TProjectForm::CompileCommand(bool Build) const {
    const TQvProject& p = FManager.Project();
    const QString folder = p.FName.isEmpty() ? QString() : p.Folder();
    switch (FManager.Profile()) {
    case TBuildProfileType::bpDebug:
        return Build ? ProjectCommandOf(p.FBuildDebug, p.FBuildDebugArgs, p.FBuildDebugFiles, p.FBuildDebugInitDir, folder)
                     : ProjectCommandOf(p.FCompilerDebug, p.FCompilerDebugArgs, p.FCompileDebugFiles,
                                        p.FCompilerDebugInitDir, folder);
    case TBuildProfileType::bpRelease:
        return Build ? ProjectCommandOf(p.FBuild, p.FBuildArgs, p.FBuildFiles, p.FBuildInitDir, folder)
                     : ProjectCommandOf(p.FCompiler, p.FCompilerArgs, p.FCompileFiles, p.FCompilerInitDir, folder);
    case TBuildProfileType::bpUser:
        return Build ? ProjectCommandOf(p.FUser2, p.FUser2Args, p.FUser2Files, p.FUser2InitDir, folder)
                     : ProjectCommandOf(p.FUser1, p.FUser1Args, p.FUser1Files, p.FUser1InitDir, folder);
    }
    return {};
}

TProjectCommand TProjectForm::UserCommand(int N) const {
    const TQvProject& p = FManager.Project();
    const QString folder = p.FName.isEmpty() ? QString() : p.Folder();
    switch (N) {
    case 1: return ProjectCommandOf(p.FCommand1, p.FCommand1Args, p.FCommand1Files, p.FCommand1InitDir, folder);
    case 2: return ProjectCommandOf(p.FCommand2, p.FCommand2Args, p.FCommand2Files, p.FCommand2InitDir, folder);
    case 3: return ProjectCommandOf(p.FCommand3, p.FCommand3Args, p.FCommand3Files, p.FCommand3InitDir, folder);
    default: return {};
    }
}

bool TProjectForm::RunCaptured(const TProjectCommand& Command) {
    if (Command.Program.isEmpty()) return false;
    FHost.BeginCommandOutput(FManager.Project().FOutputParseString, Command.WorkingFolder);
    // A child that cannot be started leaves the code as it was.
    constexpr std::uint32_t kNotStarted = 0xFFFFFFFFu;
    std::uint32_t code = kNotStarted;
    FHost.CommandOutput(RunCaptureOutput(Command.Program, Command.Arguments, Command.WorkingFolder, code, false, true, true));
    const bool started = code != kNotStarted;
    FHost.CommandEnded(Command.Program, started ? code : 127u, started,
                       started ? QString() : QStringLiteral("No such program or no right to run it."));
    return true;
}

void TProjectForm::tbProjCompileClick() {
    if (!IsOpen()) return;
    if (FManager.Project().FSaveAllFilesBeforeBuild) FHost.SaveOpenProjectFiles();
    RunCaptured(CompileCommand(false));
}

void TProjectForm::tbProjBuildClick() {
    if (!IsOpen()) return;
    if (FManager.Project().FSaveAllFilesBeforeBuild) FHost.SaveOpenProjectFiles();
    RunCaptured(CompileCommand(true));
}

void TProjectForm::mCommandClick(int N) {
    if (!IsOpen()) return;
    if (FManager.Project().FSaveAllFilesBeforeBuild) FHost.SaveOpenProjectFiles();
    RunCaptured(UserCommand(N));
}

void TProjectForm::tbProjRunClick() {
    if (!IsOpen()) return;
    // The build ends before the run starts; its errors do not stop the run.
    if (FManager.Project().FSaveAllFilesBeforeBuild) FHost.SaveOpenProjectFiles();
    const bool built = RunCaptured(CompileCommand(true));
    RunProgram(built);
}

void TProjectForm::mrRunNoBuildClick() { RunProgram(false); }

void TProjectForm::RunProgram(bool AfterBuild) {
    if (!IsOpen()) return;
    const TQvProject& p = FManager.Project();
    TProjectCommand c = ProjectCommandOf(p.FViewer, p.FViewerArgs, {}, p.FViewerInitDir, p.Folder());
    if (c.Program.isEmpty()) return;
    if (OnRunStarted) OnRunStarted(c);
    if (p.FViewerAsDos && FHost.RunInTerminal(c.Program, c.Arguments, c.WorkingFolder)) return;
    if (!AfterBuild) FHost.BeginCommandOutput(p.FOutputParseString, c.WorkingFolder);
    if (FHost.RunWithOutput(c)) return;
    QProcess::startDetached(c.Program, c.Arguments, c.WorkingFolder);
}

void TProjectForm::mpProfileClick(int N) {
    N = std::clamp(N, 0, 2);
    FManager.SetProfile(TBuildProfileType(N));
    if (!IsOpen()) return;
    TQvProject& p = FManager.Project();
    if (p.FSettings.isEmpty()) p.FSettings = ChangeFileExt(p.FName, QStringLiteral(".qvpcfg"));
    if (!QFileInfo::exists(p.FSettings)) return;
    {
        const QSignalBlocker b(cboProfile);
        cboProfile->setCurrentIndex(N);
    }
    FHost.SetProjectProfile(N);
    try {
        std::unique_ptr<TMemIniFileW> ini = ProjectFiles::OpenSettings(p.FSettings);
        ini->WriteInteger(QStringLiteral("Misc"), QStringLiteral("Profile"), N);
        ini->UpdateFile();
    } catch (...) {
        // A settings file that cannot be written keeps its profile.
    }
}

void TProjectForm::tbProjectCommandClick() {
    QWidget* button = ElToolbar6->widgetForAction(tbProjectCommand);
    if (!button || !popCommands) return;
    popCommands->setActiveAction(mCommand1);
    popCommands->popup(button->mapToGlobal(QPoint(0, button->height() + 1)), mCommand1);
}
