// Running a child and collecting its output.
#include "CaptureOutput.h"

#include "AnsiCodePage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStringDecoder>

namespace {

void RepaintPending() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// How many bytes at the end of Bytes open a UTF-8 sequence that lacks continuation bytes (0: none).
qsizetype OpenSequenceBytes(QByteArrayView Bytes) {
    for (qsizetype i = Bytes.size() - 1; i >= 0 && i >= Bytes.size() - 3; --i) {
        const auto c = static_cast<unsigned char>(Bytes[i]);
        if ((c & 0xC0) == 0x80) continue;
        const qsizetype need = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 1;
        return Bytes.size() - i < need ? Bytes.size() - i : 0;
    }
    return 0;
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
    // UTF-8 is decoded as it arrives, while the child still runs (a sequence split between reads is kept for the
    // next one); the ANSI code page is decoded once at the end. Zero bytes never belong to a UTF-8 sequence.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text;
    QByteArray out;
    QByteArray last;
    const auto take = [&] {
        QByteArray chunk = p.readAll();
        if (chunk.contains('\0')) chunk.removeIf([](char c) { return c == '\0'; });
        if (chunk.isEmpty()) return;
        last = chunk.size() >= 3 ? chunk.right(3) : (last + chunk).right(3);
        if (!Utf8) {
            out += chunk;
            return;
        }
        const qsizetype at = text.size();
        text.resize(at + utf8.requiredSpace(chunk.size()));
        const QChar* end = utf8.appendToBuffer(text.data() + at, chunk);
        text.truncate(end - text.constData());
    };
    // Short waits with repaints between them: the window does not look hung while the child runs.
    while (p.state() != QProcess::NotRunning) {
        if (!p.waitForReadyRead(50)) p.waitForFinished(0);
        take();
        RepaintPending();
    }
    take();
    ExitCode = p.exitStatus() == QProcess::CrashExit ? 128u + std::uint32_t(p.exitCode()) : std::uint32_t(p.exitCode());
    if (!Utf8) return AnsiCodePage::ToUnicode(out);
    // A sequence the output leaves open is held by the decoder; a whole-text decode gives each of its bytes a
    // replacement character.
    text += QString(OpenSequenceBytes(last), QChar(QChar::ReplacementCharacter));
    return text;
}
