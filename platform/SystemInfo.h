// Facts about the machine and the process for the exception report, read from QSysInfo, the password database
// and /proc. Every reader answers an empty or zero value when its source cannot be read.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace SystemInfo {

// The user's full name from the password database (the part of the comment field before the first ","), else
// the login name.
QString RegisteredOwner();
QString ProductName();
// The kernel version.
QString BuildNumber();
// "%d days %d hours %d minutes %d seconds" since the machine started.
QString UpTimeText();
// The same text for a count of seconds.
QString UpTimeTextFor(qint64 Seconds);
QString CpuName();
// Total and available physical memory in bytes; false when unknown.
bool MemoryStatus(quint64& Total, quint64& Available);
// The process's resident size in bytes (0 unknown).
quint64 ResidentSetBytes();
// When this process started (local time); invalid when unknown.
QDateTime ProcessStartTime();
// The system's default language, as "English (United States)".
QString SystemLanguageName();

struct TModuleEntry {
    quint64 Handle = 0;  // the address the module is mapped at
    QString Name, Path;
};
// The files mapped executable into this process, in address order; from /proc/self/maps.
QList<TModuleEntry> LoadedModules();
// Reads the module list from the text of a maps file.
QList<TModuleEntry> ParseMaps(const QString& Maps);

struct TProcessEntry {
    qint64 Pid = 0;
    QString Name;
};
// Every process of the machine by process id. The list starts with the idle pseudo-entry 0, as a process
// snapshot of the desktop systems does, so that readers skipping that entry list every real process.
QList<TProcessEntry> Processes();

}  // namespace SystemInfo
