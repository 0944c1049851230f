// Running a child and collecting its output.
#include "CaptureOutput.h"

#include "AnsiCodePage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

namespace {

void RepaintPending() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

QString RunCaptureOutput(const QString& CommandLine, const QString& WorkingFolder, std::uint32_t& ExitCode, bool Hide,
                         bool Wait, bool Utf8) {
    QStringList args = QProcess::splitCommand(CommandLine);
    if (args.isEmpty()) return QString();
    const QString program = args.takeFirst();
    return RunCaptureOutput(program, args, WorkingFolder, ExitCode, Hide, Wait, Utf8);
}

QString RunCaptureOutput(const QString& Program, const QStringList& Arguments, const QString& WorkingFolder,
                         std::uint32_t& ExitCode, bool Hide, bool Wait, bool Utf8) {
    Q_UNUSED(Hide);
    RepaintPending();
    if (Program.isEmpty()) return QString();
    QProcess p;
    p.setProgram(Program);
    p.setArguments(Arguments);
    if (!WorkingFolder.isEmpty()) p.setWorkingDirectory(WorkingFolder);
    // A child that reads its input sees its end at once instead of waiting for a terminal it never gets.
    p.setStandardInputFile(QProcess::nullDevice());
    if (!Wait) {
        // Nobody reads a detached child's output, so it goes nowhere rather than into a pipe without a reader.
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        if (p.startDetached()) ExitCode = kStillRunningExitCode;
        return QString();
    }
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(-1)) return QString();
    QByteArray out;
    // Short waits with repaints between them: the window does not look hung while the child runs.
    while (p.state() != QProcess::NotRunning) {
        p.waitForFinished(50);
        out += p.readAll();
        RepaintPending();
    }
    out += p.readAll();
    ExitCode = p.exitStatus() == QProcess::CrashExit ? 128u + std::uint32_t(p.exitCode()) : std::uint32_t(p.exitCode());
    out.removeIf([](char c) { return c == '\0'; });
    return Utf8 ? QString::fromUtf8(out) : AnsiCodePage::ToUnicode(out);
}
