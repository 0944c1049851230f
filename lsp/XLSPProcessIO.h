// Helpers of the language-server transport: the child's environment, references to environment variables in a
// configured command line or folder, and compiled expressions. QProcess's channels stand in for the pipe handles.
#pragma once

#include "common/QvPcre.h"

#include <QHash>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

namespace QvLsp {

// Clears List (when given) and fills it with this process's NAME=value entries in the system's order; returns the
// length in characters of the block they form (each entry closed by a NUL, one more NUL at the end), 0 when the
// process has no environment.
int GetCurrentEnvironment(QStringList* List);

// An environment block: the current environment when IncludeCurrent, then Extra; an Extra entry replaces an
// inherited one of exactly the same name. The entries are sorted without regard to case, each closed by a NUL,
// with one more NUL at the end (a block without entries is one NUL). Returns its length in characters.
int BuildEnvironmentBlock(const QStringList* Extra, bool IncludeCurrent, QString& Block);
// The entries of a block in its order (the reverse of BuildEnvironmentBlock).
QStringList EnvironmentBlockEntries(const QString& Block);
// What a child process is given: the entries of a block.
QProcessEnvironment EnvironmentFromBlock(const QString& Block);

// The processor time (user plus system, in clock ticks) each of Pids has used, by process id; a process that is
// gone is left out. ProcessTreeTicks reads Root and every process below it (one pass over /proc), for a server that
// a wrapper or a shell started or that does its work in children of its own.
QHash<qint64, quint64> ProcessTicks(const QList<qint64>& Pids);
QHash<qint64, quint64> ProcessTreeTicks(qint64 Root);

// Every %NAME% replaced by the variable's value; a name that is not set stays as written, "%%" is kept.
QString ExpandEnvVars(const QString& Text);

// Compiles Pattern with Options; UnicodeProperties makes \d, \w, \s and \b follow Unicode properties. Matching
// uses the just-in-time compiler. An invalid pattern raises Exception with the compiler's message.
std::unique_ptr<QvPcre> CreateStudiedRegex(const QString& Pattern, uint32_t Options, bool UnicodeProperties);

}  // namespace QvLsp
