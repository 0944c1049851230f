// Machine and process facts from QSysInfo, the password database and /proc.
#include "SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>

namespace {

// A file under /proc gives no useful size in advance, so the text is read to its end in one go. A
// file that cannot be opened gives the same empty text as an empty one, and the callers turn that
// into their own "unknown".
QString ReadProcText(const QString& Path) {
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLocal8Bit(f.readAll());
}

// "Key:   value kB" lines of /proc/meminfo and /proc/self/status; the value in bytes when given in kB.
quint64 ProcValue(const QString& Text, const QString& Key) {
    for (const QString& line : Text.split(u'\n')) {
        // The colon belongs to the match, so a longer key that merely begins with Key is passed
        // over.
        if (!line.startsWith(Key + u':')) continue;
        const QStringList parts = line.mid(Key.size() + 1).simplified().split(u' ');
        if (parts.isEmpty()) return 0;
        const quint64 v = parts[0].toULongLong();
        // "VmRSS:   2048 kB" splits into "2048" and "kB" and gives 2097152; a value without the
        // unit comes back as it stands. A missing key and a value of zero both give 0.
        return parts.size() > 1 && parts[1] == u"kB" ? v * 1024 : v;
    }
    return 0;
}

}  // namespace

namespace SystemInfo {

QString RegisteredOwner() {
    if (const passwd* pw = getpwuid(getuid())) {
        const QString full = QString::fromLocal8Bit(pw->pw_gecos ? pw->pw_gecos : "").section(u',', 0, 0).trimmed();
        if (!full.isEmpty()) return full;
        return QString::fromLocal8Bit(pw->pw_name);
    }
    return QString();
}

QString ProductName() { return QSysInfo::prettyProductName(); }

QString BuildNumber() { return QSysInfo::kernelVersion(); }

QString UpTimeTextFor(qint64 Seconds) {
    // A negative count would give negative parts, so it counts as zero. 90061 seconds reads "1
    // days 1 hours 1 minutes 1 seconds".
    if (Seconds < 0) Seconds = 0;
    return QStringLiteral("%1 days %2 hours %3 minutes %4 seconds")
        .arg(Seconds / 86400)
        .arg(Seconds / 3600 % 24)
        .arg(Seconds / 60 % 60)
        .arg(Seconds % 60);
}

QString UpTimeText() {
    const QString text = ReadProcText(QStringLiteral("/proc/uptime"));
    bool ok = false;
    const double seconds = text.section(u' ', 0, 0).toDouble(&ok);
    // The first number of the file has decimals; the cast drops them. Unreadable text fails the
    // conversion and gives an empty answer, not an up time of zero.
    return ok ? UpTimeTextFor(qint64(seconds)) : QString();
}

QString CpuName() {
    // The file repeats this line for each processor; the first one answers for the machine.
    for (const QString& line : ReadProcText(QStringLiteral("/proc/cpuinfo")).split(u'\n'))
        if (line.startsWith(QLatin1String("model name"))) return line.section(u':', 1).trimmed();
    return QString();
}

bool MemoryStatus(quint64& Total, quint64& Available) {
    const QString text = ReadProcText(QStringLiteral("/proc/meminfo"));
    Total = ProcValue(text, QStringLiteral("MemTotal"));
    Available = ProcValue(text, QStringLiteral("MemAvailable"));
    // Total alone decides the result: Available can be 0 although the answer is true.
    return Total != 0;
}

quint64 ResidentSetBytes() { return ProcValue(ReadProcText(QStringLiteral("/proc/self/status")), QStringLiteral("VmRSS")); }

QDateTime ProcessStartTime() {
    // Field 22 of /proc/self/stat: clock ticks after boot; the command name (field 2) may hold blanks.
    const QString stat = ReadProcText(QStringLiteral("/proc/self/stat"));
    // The name stands in parentheses and may itself hold ")", so the last one in the text ends it.
    const int close = stat.lastIndexOf(u')');
    if (close < 0) return QDateTime();
    // Skipping ") " makes fields[0] the file's field 3, so field 22 is fields[19] and at least 20
    // entries are needed.
    const QStringList fields = stat.mid(close + 2).split(u' ');
    if (fields.size() < 20) return QDateTime();
    const double ticks = fields[19].toDouble();
    // /proc/stat writes "btime 1000" without a colon; the replacement makes it "btime: 1000", the
    // form ProcValue looks for.
    const quint64 boot = ProcValue(ReadProcText(QStringLiteral("/proc/stat")).replace(u' ', QStringLiteral(": ")), QStringLiteral("btime"));
    const long hz = sysconf(_SC_CLK_TCK);
    if (boot == 0 || hz <= 0) return QDateTime();
    // Boot time 1000 with 250 ticks at 100 per second gives 1002.5 s, passed on as 1002500 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64((double(boot) + ticks / double(hz)) * 1000.0));
}

QString SystemLanguageName() {
    const QLocale l = QLocale::system();
    return QLocale::languageToString(l.language()) + QStringLiteral(" (") + QLocale::territoryToString(l.territory()) + u')';
}

QList<TModuleEntry> ParseMaps(const QString& Maps) {
    QList<TModuleEntry> modules;
    // The lowest mapping of a file is its base; only files with an executable mapping are modules.
    QHash<QString, quint64> base;
    QSet<QString> executable;
    QStringList order;
    for (const QString& line : Maps.split(u'\n')) {
        const QStringList f = line.simplified().split(u' ');
        // Anonymous mappings have no sixth field, and entries such as "[heap]" do not start with
        // "/"; neither is a file.
        if (f.size() < 6 || !f[5].startsWith(u'/')) continue;
        // No field before the path holds a "/".
        const QString path = line.mid(line.indexOf(u'/')).trimmed();
        const quint64 start = f[0].section(u'-', 0, 0).toULongLong(nullptr, 16);
        if (!base.contains(path)) {
            base.insert(path, start);
            order << path;
        } else if (start < base[path]) {
            base[path] = start;
        }
        // Any one executable mapping qualifies the file, while its base may come from another:
        // mapped "r--p" at 1000 and "r-xp" at 3000, it is listed with Handle 1000.
        if (f[1].contains(u'x')) executable.insert(path);
    }
    for (const QString& path : order)
        if (executable.contains(path)) modules.append({base[path], QFileInfo(path).fileName(), path});
    std::sort(modules.begin(), modules.end(), [](const TModuleEntry& a, const TModuleEntry& b) { return a.Handle < b.Handle; });
    return modules;
}

QList<TModuleEntry> LoadedModules() { return ParseMaps(ReadProcText(QStringLiteral("/proc/self/maps"))); }

QList<TProcessEntry> Processes() {
    QList<TProcessEntry> list;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& n : names) {
        bool ok = false;
        const qint64 pid = n.toLongLong(&ok);
        if (!ok) continue;
        const QString comm = ReadProcText(QStringLiteral("/proc/") + n + QStringLiteral("/comm")).trimmed();
        // A process may end between the folder listing and this read; its name is then empty and
        // it is left out.
        if (!comm.isEmpty()) list.append({pid, comm});
    }
    // Folder names sort as text, "10" before "9", hence the sort by number. The idle entry is
    // added afterwards and so stays first.
    std::sort(list.begin(), list.end(), [](const TProcessEntry& a, const TProcessEntry& b) { return a.Pid < b.Pid; });
    list.prepend({0, QStringLiteral("[idle]")});
    return list;
}

}  // namespace SystemInfo
