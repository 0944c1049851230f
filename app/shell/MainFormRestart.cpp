// Restarting the program after a settings import, and the refused elevation of a failed save.
#include "MainForm.h"
#include "MainFormHelper.h"

#include "DataFolder.h"
#include "Trace.h"

#include "app/documents/DocumentCommands.h"
#include "common/FileWrites.h"
#include "common/cmpRunOnce.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

bool RestartInProgress = false;

void TMainFormHelper::RestartApplication() {
    auto* form = qobject_cast<TMainForm*>(parent());
    // 1.
    if (!form || ::ProgramClosing || ClosingFlag) return;
    TraceBoth(QStringLiteral(">RestartApplication()"), QStringLiteral("### RestartApplication()"));
    // 2. The guard's place is given up only for good: a refused close takes it back.
    const std::uint64_t handle = form->WindowHandle();
    const bool inGuard = RunOnce != nullptr;
    if (RunOnce) RunOnce->RemoveHandle(handle);
    // 3.
    form->CrashSave(false, false, false, true, false);
    // 4.
    RestartInProgress = true;
    form->FRestartApplication = true;
    // 5. A refusal leaves the instance as it was, except that it writes nothing over imported files at exit.
    const bool closed = !form->FDocCommands || form->FDocCommands->CloseAllDocumentTabs(true, true, true);
    if (!closed) {
        RestartInProgress = false;
        form->FRestartApplication = false;
        if (inGuard && RunOnce) RunOnce->AddHandle(handle);
        if (FSettingsImported)
            form->ShowMessage(ReadText(QStringLiteral("Messages"), QStringLiteral("ImportNextStart"),
                                       QStringLiteral("The imported settings take effect the next time the program starts.")));
        TraceStep(QStringLiteral("RestartApplication() - Closing the documents was refused!"));
        return;
    }
    // 6. The new instance reads the same settings file; "/MULTI" keeps the guard from handing the command line
    // back to this one.
    const QString program = QCoreApplication::applicationFilePath();
    QStringList arguments;
    if (form->FArguments.size() >= 2 && form->FArguments.first().startsWith(QStringLiteral("/SETTINGS"), Qt::CaseInsensitive))
        arguments << QStringLiteral("/SETTINGS") << form->FArguments.at(1);
    arguments << QStringLiteral("/MULTI");
    if (QFileInfo(program).isFile() || OnStartInstance) {
        // The settings and lists still queued for the writer thread are on the disk before it reads them.
        QvFileWrites::Wait();
        const bool started = OnStartInstance ? OnStartInstance(program, arguments) : QProcess::startDetached(program, arguments);
        TraceStep(started ? QStringLiteral("RestartApplication() - New instance started!")
                          : QStringLiteral("RestartApplication() - ERROR! The new instance could not be started!"));
        form->close();
    }
}

bool TMainFormHelper::ElevateProgram() {
    auto* form = qobject_cast<TMainForm*>(parent());
    // 1.
    if (!form || form->FRunAsAdmin || form->FDoNotRunAsAdmin || ::ProgramClosing || ClosingFlag ||
        QApplication::activeModalWidget())
        return false;
    TraceBoth(QStringLiteral(">ElevateProgram()"), QStringLiteral("### ElevateProgram()"));
    // No part of the program runs with administrator rights: said once per run, then Save As follows.
    if (!FElevateToldOnce) {
        FElevateToldOnce = true;
        form->ShowMessage(ReadText(QStringLiteral("Messages"), QStringLiteral("NoAdminRestart"),
                                   QStringLiteral("Quillon cannot restart with administrator rights. The file can be saved in another place.")));
    }
    return false;
}
