// Runs a program as a child process and collects what it writes to standard output and standard error.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The exit code reported for a child that was started without waiting and may still be running.
inline constexpr std::uint32_t kStillRunningExitCode = 259;

// Runs CommandLine (a program and its arguments, split by QProcess::splitCommand: no shell is involved) in
// WorkingFolder (empty: this process's folder) and returns everything it wrote to standard output and error,
// decoded once at the end as UTF-8 (Utf8) or from the ANSI code page; zero bytes are dropped. The child gets an
// empty, closed standard input. With Wait the call blocks until the child ends, repainting meanwhile (no user
// input is processed), and ExitCode receives the child's exit code (128 + the signal for one killed by a
// signal). Without Wait the child is started on its own, its output discarded, the result is empty and ExitCode
// becomes kStillRunningExitCode. A child that cannot be started gives an empty result and leaves ExitCode as it
// was; nothing is thrown. Hide has no effect: a child process has no window of its own to hide here.
QString RunCaptureOutput(const QString& CommandLine, const QString& WorkingFolder, std::uint32_t& ExitCode, bool Hide,
                         bool Wait, bool Utf8);
// The same with the program and its arguments as they are, for callers that build arguments from file names.
QString RunCaptureOutput(const QString& Program, const QStringList& Arguments, const QString& WorkingFolder,
                         std::uint32_t& ExitCode, bool Hide, bool Wait, bool Utf8);
