/*
 * Measures the processor time of processes, builds and reads environment blocks, expands variable
 * references and compiles regular expressions. The tick functions share ReadStat, which parses
 * /proc, and keep nothing between calls, so a caller gets usage over time by comparing two
 * results. On the environment side, a list of entries is merged and sorted into one NUL-separated
 * string, which can then be split again and turned into a QProcessEnvironment for a child.
 * EntryName is the one place that decides where a name ends, so merging and reading back agree.
 */
#include "XLSPProcessIO.h"

#include "platform/Exception.h"

#include <QCollator>
#include <QDir>
#include <QHash>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

// POSIX leaves it to the program to declare this; it points to an array of strings closed by a
// null pointer.
extern char** environ;

namespace QvLsp {

namespace {

// Parent and processor ticks of one process from /proc/<pid>/stat; false when it is gone. The command name (field
// 2) may hold blanks and ")", so the fields are counted from the last ")".
bool ReadStat(qint64 Pid, qint64& Parent, quint64& Ticks)
{
    // Large enough for any process id: 6 characters of "/proc/", at most 20 for a 64-bit number, 5
    // of "/stat" and the NUL make 32.
    char path[40];
    std::snprintf(path, sizeof path, "/proc/%lld/stat", static_cast<long long>(Pid));
    // O_CLOEXEC keeps the descriptor from leaking into a child that another thread starts
    // meanwhile.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[1024];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    // The process can end between open and read; that is treated like one that was never there.
    if (n <= 0)
        return false;
    const QByteArray stat(buf, n);
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return false;
    // state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime
    const QList<QByteArray> f = stat.mid(close + 2).split(' ');
    // The text after ") " starts at the state, so f[0] is the state, f[1] the parent, and f[11]
    // and f[12] the user and system ticks. Index 12 is the highest used, hence 13 fields. The
    // outputs are written only past this check.
    if (f.size() < 13)
        return false;
    Parent = f[1].toLongLong();
    Ticks = f[11].toULongLong() + f[12].toULongLong();
    return true;
}

}  // namespace

QHash<qint64, quint64> ProcessTicks(const QList<qint64>& Pids)
{
    QHash<qint64, quint64> ticks;
    for (qint64 pid : Pids) {
        qint64 parent = 0;
        quint64 t = 0;
        // Ids of 0 or below are skipped without a look at /proc; an id listed twice still has one
        // entry.
        if (pid > 0 && ReadStat(pid, parent, t))
            ticks.insert(pid, t);
    }
    return ticks;
}

QHash<qint64, quint64> ProcessTreeTicks(qint64 Root)
{
    QHash<qint64, quint64> ticks;
    qint64 parent = 0;
    quint64 t = 0;
    // Without a living root the result is empty and the scan of /proc is spared.
    if (Root <= 0 || !ReadStat(Root, parent, t))
        return ticks;
    ticks.insert(Root, t);
    // The first pass records every process under its parent, because /proc lists them in no useful
    // order for a descent; the second pass walks down from Root.
    QMultiHash<qint64, qint64> children;
    QHash<qint64, quint64> all;
    for (const QString& e : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = e.toLongLong(&ok);
        // Drops entries that are no process, such as "sys", the root already counted, and
        // processes that ended during the scan.
        if (!ok || pid == Root || !ReadStat(pid, parent, t))
            continue;
        children.insert(parent, pid);
        all.insert(pid, t);
    }
    // With root 10, process 11 under 10 and 12 under 11: 10 is taken and adds 11, then 11 is taken
    // and adds 12, which has no children, and the list runs empty.
    QList<qint64> pending{Root};
    while (!pending.isEmpty()) {
        const qint64 p = pending.takeLast();
        // Equal keys lie next to each other in a QMultiHash, so the loop ends at the first
        // different key.
        for (auto it = children.constFind(p); it != children.cend() && it.key() == p; ++it) {
            // The entries are read one after another while processes come and go, so the parent
            // links need not form a clean tree. This check lets each process in once and
            // guarantees that the loop ends.
            if (ticks.contains(it.value()))
                continue;
            ticks.insert(it.value(), all.value(it.value()));
            pending.append(it.value());
        }
    }
    return ticks;
}

int GetCurrentEnvironment(QStringList* List)
{
    if (List)
        List->clear();
    if (!environ || !*environ)
        return 0;
    int length = 0;
    for (char** e = environ; *e; ++e) {
        const QString entry = QString::fromLocal8Bit(*e);
        // Counts UTF-16 units after decoding, not bytes. "A=1" and "BC=2" give 4 + 5, and the
        // closing NUL makes 10.
        length += int(entry.size()) + 1;
        if (List)
            List->append(entry);
    }
    return length + 1;
}

namespace {

// "PATH=/bin" gives "PATH" and "=C:=C:/x" gives "=C:". An entry without a separator is its own
// name.
QString EntryName(const QString& Entry)
{
    // A name may itself begin with "=" (as some systems keep per-drive folders); the separator is the first "="
    // after the first character.
    const qsizetype eq = Entry.indexOf(QLatin1Char('='), 1);
    return eq < 0 ? Entry : Entry.left(eq);
}

}  // namespace

int BuildEnvironmentBlock(const QStringList* Extra, bool IncludeCurrent, QString& Block)
{
    QStringList entries;
    if (IncludeCurrent)
        GetCurrentEnvironment(&entries);
    if (Extra && !Extra->isEmpty()) {
        QHash<QString, qsizetype> byName;
        for (qsizetype i = 0; i < entries.size(); ++i)
            byName.insert(EntryName(entries[i]), i);
        // Entries are marked first and filtered afterwards, so the positions stored in byName stay
        // valid throughout.
        std::vector<bool> dropped(size_t(entries.size()), false);
        for (const QString& e : *Extra) {
            auto it = byName.constFind(EntryName(e));
            if (it != byName.constEnd())
                dropped[size_t(*it)] = true;
        }
        QStringList kept;
        kept.reserve(entries.size() + Extra->size());
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (!dropped[size_t(i)])
                kept.append(entries[i]);
        kept.append(*Extra);
        entries = std::move(kept);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Compares whole entries, value included; those that differ only in case keep their earlier
    // order.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    Block.clear();
    // Starts at 1 for the closing NUL: "A=1" and "B=2" make 1 + 4 + 4 = 9, and no entries make 1.
    qsizetype total = 1;
    for (const QString& e : entries)
        total += e.size() + 1;
    Block.reserve(total);
    for (const QString& e : entries) {
        Block += e;
        Block += QChar(0);
    }
    Block += QChar(0);
    return int(Block.size());
}

QStringList EnvironmentBlockEntries(const QString& Block)
{
    QStringList out;
    qsizetype start = 0;
    while (start < Block.size()) {
        const qsizetype nul = Block.indexOf(QChar(0), start);
        const qsizetype end = nul < 0 ? Block.size() : nul;
        // An empty entry is the closing NUL. A block that lacks it is still read to its end.
        if (end == start)
            break;
        out.append(Block.mid(start, end - start));
        start = end + 1;
    }
    return out;
}

QProcessEnvironment EnvironmentFromBlock(const QString& Block)
{
    QProcessEnvironment env;
    for (const QString& e : EnvironmentBlockEntries(Block)) {
        const QString name = EntryName(e);
        // An entry without "=" is as long as its name and gets a null value; "A=" gets an empty
        // one.
        env.insert(name, e.size() > name.size() ? e.mid(name.size() + 1) : QString());
    }
    return env;
}

QString ExpandEnvVars(const QString& Text)
{
    if (!Text.contains(QLatin1Char('%')))
        return Text;
    QString out;
    out.reserve(Text.size());
    qsizetype i = 0;
    while (i < Text.size()) {
        const QChar c = Text[i];
        if (c != QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        const qsizetype close = Text.indexOf(QLatin1Char('%'), i + 1);
        if (close < 0) {
            out += Text.mid(i);
            break;
        }
        const QString name = Text.mid(i + 1, close - i - 1);
        const QByteArray local = name.toLocal8Bit();
        // A variable that is set but empty counts as set, so its reference disappears from the
        // text.
        if (!name.isEmpty() && !name.contains(QLatin1Char('=')) && qEnvironmentVariableIsSet(local.constData())) {
            out += qEnvironmentVariable(local.constData());
            // Continues behind the reference, so a "%" inside the inserted value is not expanded
            // again.
            i = close + 1;
        } else {
            // Not a variable: the first "%" stays, the second may open the next reference.
            out += Text.mid(i, close - i);
            // Stays on the second "%". In "50% of %HOME%" the first pair encloses " of ", which is
            // not set; "% of " is copied and the next round reads %HOME% as a reference.
            i = close;
        }
    }
    return out;
}

std::unique_ptr<QvPcre> CreateStudiedRegex(const QString& Pattern, uint32_t Options, bool UnicodeProperties)
{
    if (UnicodeProperties)
        Options |= QvPcre::UnicodeProperties;
    auto re = std::make_unique<QvPcre>();
    // On failure the exception leaves before anything is returned, and the unique_ptr frees the
    // half-made object.
    if (!re->Compile(Pattern, Options))
        throw Exception(QStringLiteral("%1 at offset %2").arg(re->ErrorMessage()).arg(re->ErrorOffset()));
    return re;
}

}  // namespace QvLsp
