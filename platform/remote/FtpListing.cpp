/*
 * Turns the raw bytes of an FTP folder listing into TRemoteEntry records. ParseFtpListing cuts the
 * data into lines and hands each to ParseMlsdLine or, for LIST output, to ParseFtpListLine, which
 * tries the DOS, Unix and VMS layouts in turn. The parsers share small helpers for tokens, digits,
 * months and control characters and keep no state between lines, so the current time must be
 * passed in for Unix dates without a year. A parser that returns false leaves nothing usable in
 * its entry; the line is then dropped, in most cases with a report to the caller's hook.
 */
#include "platform/remote/FtpListing.h"

#include <QTimeZone>

namespace {

// Gives 1 to 12, and 0 for no month, so the result also serves as a yes/no test. Case is ignored
// because Unix listings write "Jan" and VMS listings "JAN".
int ListMonth(QStringView s) {
    static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    if (s.size() != 3) return 0;
    for (int i = 0; i < 12; ++i)
        if (s.compare(QLatin1String(kMonths[i]), Qt::CaseInsensitive) == 0) return i + 1;
    return 0;
}

// Accepts ASCII digits only and refuses empty text, signs and blanks, so a number conversion after
// it can fail only by overflow. The length is not limited here; callers bound it where the value
// could grow too large.
bool AllDigits(QStringView s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Splits off blank-separated tokens with their start positions.
struct TListToken {
    QStringView Text;
    qsizetype Start;
};
// Stops after Max tokens, since a file name with blanks need not be split. The tokens are views
// into Line, which must outlive them; Start lets a caller go back to the line and take the name
// with its blanks intact.
QList<TListToken> ListTokens(const QString& Line, int Max) {
    QList<TListToken> out;
    qsizetype i = 0;
    const qsizetype n = Line.size();
    while (i < n && out.size() < Max) {
        while (i < n && (Line[i] == u' ' || Line[i] == u'\t')) ++i;
        if (i >= n) break;
        const qsizetype b = i;
        while (i < n && Line[i] != u' ' && Line[i] != u'\t') ++i;
        out.append({QStringView(Line).mid(b, i - b), b});
    }
    return out;
}

// Names go back to the server inside commands, where a CR, LF or NUL would end or split the
// command, so entries with such names are refused by all the parsers.
bool HasControl(QStringView s) {
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
    return false;
}

}  // namespace

// Walks the nine permission bits from the owner's read bit (0400) down to the others' execute bit
// (0001): 0640 gives "rw-r-----". Higher bits such as set-id are ignored.
QString ModeToRwx(quint32 Mode) {
    QString s(9, u'-');
    const char* const letters = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i)
        if (Mode & (0400u >> i)) s[i] = QLatin1Char(letters[i]);
    return s;
}

// The reverse of ModeToRwx for the nine letters without the type letter; -1 marks text that is no
// permission field. A small s or t counts as execute, a capital one as a mark without execute, so
// "rwsr-xr-x" gives 0755 and "rwSr--r--" gives 0644. The marks themselves are not kept in the
// result.
int RwxToMode(const QString& Text) {
    if (Text.size() != 9) return -1;
    int mode = 0;
    const char* const letters = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i) {
        const QChar c = Text[i];
        if (c == u'-') continue;
        const bool exec = (i % 3) == 2;
        // The execute place may hold the set-id and sticky marks.
        if (c == QLatin1Char(letters[i]) || (exec && (c == u's' || c == u't'))) mode |= 0400 >> i;
        else if (exec && (c == u'S' || c == u'T')) continue;
        else return -1;
    }
    return mode;
}

// Reads an "ls -l" style line by finding the date first and working outwards from it, because the
// number of columns before the date differs between servers. Entry is written only once the whole
// line has been accepted.
bool ParseUnixListLine(const QString& Line, TRemoteEntry& Entry, const QDateTime& Now) {
    if (Line.size() < 11 || Line.size() > kFtpMaxListLine) return false;
    const QChar type = Line[0];
    if (!QStringLiteral("-dlcbps").contains(type)) return false;
    const QList<TListToken> t = ListTokens(Line, 12);
    if (t.size() < 6) return false;
    const QString perm = t[0].Text.toString();
    // "drwxr-xr-x", optionally followed by an ACL or attribute mark ("+", "@", ".").
    if (perm.size() < 10 || perm.size() > 11) return false;
    const int mode = RwxToMode(perm.mid(1, 9));
    if (mode < 0) return false;
    // The date: a month name followed by a day and a year or a time; the size is the token before it.
    int m = -1;
    // In "-rw-r--r-- 1 bob staff 1234 Jan 5 14:30 a.txt" this stops at token 5. The digits test
    // after the month keeps an owner called "may" from being taken for one in most lines. The loop
    // bounds guarantee that the tokens m - 1 to m + 2 used below exist.
    for (int i = 2; i + 2 < t.size(); ++i)
        if (ListMonth(t[i].Text) && AllDigits(t[i + 1].Text) && t[i + 1].Text.size() <= 2) {
            m = i;
            break;
        }
    if (m < 0) return false;
    const int month = ListMonth(t[m].Text);
    const int day = t[m + 1].Text.toInt();
    // Holds a four-digit year or a time such as "14:30" or "9:05". The colon is looked for third
    // from the end, so the hour may have one or two digits; the length test must come before that
    // index.
    const QStringView yt = t[m + 2].Text;
    int year = 0, hour = 0, minute = 0;
    bool hasYear = false;
    if (AllDigits(yt) && yt.size() == 4) {
        year = yt.toInt();
        hasYear = true;
    } else if (yt.size() >= 4 && yt.size() <= 5 && yt[yt.size() - 3] == u':' &&
               AllDigits(yt.left(yt.size() - 3)) && AllDigits(yt.right(2))) {
        hour = yt.left(yt.size() - 3).toInt();
        minute = yt.right(2).toInt();
        if (hour > 23 || minute > 59) return false;
    } else {
        return false;
    }
    if (day < 1 || day > 31) return false;
    // Size: the token before the month; a device shows "major, minor" there instead.
    const QStringView sizeText = t[m - 1].Text;
    qint64 size = 0;
    if (type == u'c' || type == u'b') {
        size = 0;
    } else {
        // Eighteen digits always fit a qint64, so the conversion cannot overflow.
        if (!AllDigits(sizeText) || sizeText.size() > 18) return false;
        size = sizeText.toLongLong();
    }
    // The name is everything after one blank behind the year or time, blanks included.
    qsizetype nameStart = t[m + 2].Start + yt.size();
    // Just one blank is skipped, so a name that itself begins with blanks keeps them.
    if (nameStart >= Line.size() || Line[nameStart] != u' ') return false;
    ++nameStart;
    QString name = Line.mid(nameStart);
    QString target;
    if (type == u'l') {
        // The link is split before the name is checked, because a target may well contain "/"
        // while a name may not.
        const qsizetype arrow = name.indexOf(QLatin1String(" -> "));
        if (arrow >= 0) {
            target = name.mid(arrow + 4);
            name = name.left(arrow);
        }
    }
    if (name.isEmpty() || HasControl(name) || name.contains(u'/')) return false;
    if (!hasYear) {
        year = Now.date().year();
        const QDate d(year, month, day);
        if (!d.isValid()) return false;
        // A line with a time but no year means a recent date. With Now at 10 January 2024, "Dec 31
        // 23:50" would lie ahead and becomes 2023. The day of slack leaves room for a server whose
        // clock or zone runs ahead.
        if (QDateTime(d, QTime(hour, minute), Now.timeZone()) > Now.addDays(1)) --year;
    }
    // Checked again because the year may have changed: 29 February need not exist in the year
    // before.
    const QDate date(year, month, day);
    if (!date.isValid()) return false;
    Entry = TRemoteEntry();
    Entry.Name = name;
    Entry.LinkTarget = target;
    Entry.Size = size;
    Entry.Mode = quint32(mode);
    Entry.Permissions = perm.left(10);
    // The line names no zone, so its digits are taken as UTC unshifted; a line with a year gets
    // midnight.
    Entry.Modified = QDateTime(date, QTime(hour, minute), Qt::UTC);
    Entry.IsLink = type == u'l';
    if (type == u'd') Entry.Kind = TRemoteEntryKind::Dir;
    else if (type == u'l') Entry.Kind = target.endsWith(u'/') ? TRemoteEntryKind::DirLink : TRemoteEntryKind::FileLink;
    else if (type == u'-') Entry.Kind = TRemoteEntryKind::File;
    else Entry.Kind = TRemoteEntryKind::Other;
    return true;
}

bool ParseDosListLine(const QString& Line, TRemoteEntry& Entry) {
    // "01-02-24  03:04PM       <DIR>          name" or "01-02-2024  15:04  1234 name"
    if (Line.size() > kFtpMaxListLine) return false;
    const QList<TListToken> t = ListTokens(Line, 3);
    if (t.size() < 3) return false;
    const QStringView d = t[0].Text;
    // Using the first and the last dash leaves any extra dash inside the day part, where the
    // digits test refuses it.
    const qsizetype s1 = d.indexOf(u'-'), s2 = d.lastIndexOf(u'-');
    if (s1 <= 0 || s2 <= s1) return false;
    const QStringView mm = d.left(s1), dd = d.mid(s1 + 1, s2 - s1 - 1), yy = d.mid(s2 + 1);
    if (!AllDigits(mm) || !AllDigits(dd) || !AllDigits(yy) || (yy.size() != 2 && yy.size() != 4)) return false;
    int year = yy.toInt();
    // Two-digit years turn at 70: 69 becomes 2069 and 70 becomes 1970.
    if (yy.size() == 2) year += year < 70 ? 2000 : 1900;
    const QDate date(year, mm.toInt(), dd.toInt());
    if (!date.isValid()) return false;
    QStringView tm = t[1].Text;
    bool pm = false, am = false;
    if (tm.endsWith(QLatin1String("PM"), Qt::CaseInsensitive)) pm = true;
    else if (tm.endsWith(QLatin1String("AM"), Qt::CaseInsensitive)) am = true;
    if (pm || am) tm.chop(2);
    const qsizetype colon = tm.indexOf(u':');
    if (colon <= 0 || !AllDigits(tm.left(colon)) || !AllDigits(tm.mid(colon + 1)) || tm.size() - colon - 1 != 2)
        return false;
    int hour = tm.left(colon).toInt();
    const int minute = tm.mid(colon + 1).toInt();
    if (am || pm) {
        if (hour < 1 || hour > 12) return false;
        // The remainder maps 12 to 0 before the afternoon is added: 12 AM gives 0, 12 PM gives 12
        // and 03 PM gives 15.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    if (hour > 23 || minute > 59) return false;
    // Size or <DIR>, then one or more blanks and the name.
    qsizetype i = t[1].Start + t[1].Text.size();
    while (i < Line.size() && Line[i] == u' ') ++i;
    const qsizetype sb = i;
    while (i < Line.size() && Line[i] != u' ') ++i;
    const QStringView sz = QStringView(Line).mid(sb, i - sb);
    // The line ended with the size column, so there is no name.
    if (i >= Line.size()) return false;
    while (i < Line.size() && Line[i] == u' ') ++i;
    const QString name = Line.mid(i);
    if (name.isEmpty() || HasControl(name) || name.contains(u'/')) return false;
    Entry = TRemoteEntry();
    if (sz.compare(QLatin1String("<DIR>"), Qt::CaseInsensitive) == 0) {
        Entry.Kind = TRemoteEntryKind::Dir;
    } else {
        QString digits = sz.toString();
        // Sizes may be grouped with commas: "1,234" is read as 1234.
        digits.remove(u',');
        if (!AllDigits(digits) || digits.size() > 18) return false;
        Entry.Size = digits.toLongLong();
    }
    Entry.Name = name;
    Entry.Modified = QDateTime(date, QTime(hour, minute), Qt::UTC);
    return true;
}

bool ParseVmsListLine(const QString& Line, TRemoteEntry& Entry) {
    // "NAME.TXT;1        1/3      1-JAN-2024 12:00:00  [GROUP,OWNER]  (RWED,RWED,RE,)"
    if (Line.size() > kFtpMaxListLine) return false;
    const QList<TListToken> t = ListTokens(Line, 4);
    if (t.size() < 4) return false;
    QString name = t[0].Text.toString();
    const qsizetype semi = name.indexOf(u';');
    // The version number behind ";" is required, which sets this layout apart from others; it is
    // then cut off, so "NAME.TXT;1" is listed as "NAME.TXT".
    if (semi <= 0 || !AllDigits(QStringView(name).mid(semi + 1))) return false;
    name.truncate(semi);
    const QStringView blocks = t[1].Text;
    const qsizetype slash = blocks.indexOf(u'/');
    // Of "1/3" only the part before the slash, the blocks used, counts.
    const QStringView used = slash >= 0 ? blocks.left(slash) : blocks;
    if (!AllDigits(used) || used.size() > 15) return false;
    const QList<QStringView> dp = t[2].Text.split(u'-');
    if (dp.size() != 3 || !AllDigits(dp[0]) || !ListMonth(dp[1]) || !AllDigits(dp[2]) || dp[2].size() != 4) return false;
    const QDate date(dp[2].toInt(), ListMonth(dp[1]), dp[0].toInt());
    // Only the first eight characters are read, so "12:00:00.00" passes; a time without seconds is
    // tried next.
    QTime time = QTime::fromString(t[3].Text.left(8).toString(), QStringLiteral("HH:mm:ss"));
    if (!time.isValid()) time = QTime::fromString(t[3].Text.left(5).toString(), QStringLiteral("HH:mm"));
    if (!date.isValid() || !time.isValid() || HasControl(name) || name.contains(u'/')) return false;
    Entry = TRemoteEntry();
    // A folder appears as a file ending in ".DIR": "SUB.DIR;1" becomes the folder "SUB".
    if (name.endsWith(QLatin1String(".DIR"), Qt::CaseInsensitive)) {
        Entry.Kind = TRemoteEntryKind::Dir;
        name.chop(4);
    }
    if (name.isEmpty()) return false;
    Entry.Name = name;
    // Blocks of 512 bytes, so the size is rounded up to whole blocks. The limit of 15 digits keeps
    // the product within a qint64.
    Entry.Size = used.toLongLong() * 512;
    Entry.Modified = QDateTime(date, time, Qt::UTC);
    return true;
}

bool ParseFtpListLine(const QString& Line, TRemoteEntry& Entry, const QDateTime& Now) {
    if (Line.isEmpty()) return false;
    const QChar c = Line[0];
    // A leading digit only suggests the DOS layout, as a VMS name may start with one too, so a
    // failure falls through to the others. Each parser resets Entry before filling it, so nothing
    // is left over from a failed attempt.
    if (c.isDigit() && ParseDosListLine(Line, Entry)) return true;
    if (ParseUnixListLine(Line, Entry, Now)) return true;
    return ParseVmsListLine(Line, Entry);
}

bool ParseMlsdLine(const QString& Line, TRemoteEntry& Entry) {
    if (Line.size() > kFtpMaxListLine) return false;
    // The first blank ends the facts; everything behind it is the name, further blanks and
    // semicolons included.
    const qsizetype sp = Line.indexOf(u' ');
    if (sp < 0) return false;
    const QString name = Line.mid(sp + 1);
    if (name.isEmpty() || HasControl(name) || name.contains(u'/')) return false;
    // Filled on the side and copied out at the end, so a line refused halfway leaves the caller's
    // entry alone.
    TRemoteEntry e;
    e.Name = name;
    bool typed = false;
    for (QStringView fact : QStringView(Line).left(sp).split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = fact.indexOf(u'=');
        if (eq <= 0) return false;
        const QString key = fact.left(eq).toString().toLower();
        const QString value = fact.mid(eq + 1).toString();
        if (key == QLatin1String("type")) {
            const QString v = value.toLower();
            typed = true;
            if (v == QLatin1String("file")) e.Kind = TRemoteEntryKind::File;
            else if (v == QLatin1String("dir") || v == QLatin1String("cdir") || v == QLatin1String("pdir")) {
                e.Kind = TRemoteEntryKind::Dir;
                // The listed folder and its parent get the names "." and "..", by which
                // ParseFtpListing drops them.
                if (v != QLatin1String("dir")) e.Name = v == QLatin1String("cdir") ? QStringLiteral(".") : QStringLiteral("..");
            } else if (v.startsWith(QLatin1String("os.unix=slink")) || v == QLatin1String("os.unix=symlink")) {
                e.Kind = TRemoteEntryKind::FileLink;
                e.IsLink = true;
                const qsizetype colon = value.indexOf(u':');
                // Taken from value, not from the lower-cased v, so the target keeps its case:
                // "OS.unix=slink:/Data" gives "/Data".
                if (colon >= 0) e.LinkTarget = value.mid(colon + 1);
            } else e.Kind = TRemoteEntryKind::Other;
        } else if (key == QLatin1String("size") || key == QLatin1String("sizd")) {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            if (!ok || n < 0) return false;
            // A "sizd" value must be a valid number too, but is not stored as the entry's size.
            if (key == QLatin1String("size")) e.Size = n;
        } else if (key == QLatin1String("modify")) {
            // The first fourteen digits go down to the second; a fraction behind them is dropped.
            QDateTime dt = QDateTime::fromString(value.left(14), QStringLiteral("yyyyMMddHHmmss"));
            if (!dt.isValid()) return false;
            // Keeps the digits and changes only the zone; a conversion would shift the time.
            dt.setTimeSpec(Qt::UTC);
            e.Modified = dt;
        } else if (key == QLatin1String("unix.mode")) {
            bool ok = false;
            const uint mode = value.toUInt(&ok, 8);
            if (!ok || mode > 07777) return false;
            e.Mode = mode & 0777;
            // Replaces a "perm" value read earlier, and the test below ignores one that comes
            // later, so unix.mode wins in either order.
            e.Permissions = ModeToRwx(e.Mode);
        } else if (key == QLatin1String("perm") && e.Permissions.isEmpty()) {
            e.Permissions = value;
        }
    }
    if (!typed) return false;
    // The type letter is added after the loop because the facts may come in any order and the type
    // may follow the mode. A file with mode 0644 ends up as "-rw-r--r--".
    if (e.Kind == TRemoteEntryKind::Dir && e.Mode) e.Permissions = u'd' + ModeToRwx(e.Mode);
    else if (e.Mode && e.Permissions.size() == 9) e.Permissions = (e.IsLink ? u'l' : u'-') + e.Permissions;
    Entry = e;
    return true;
}

QList<TRemoteEntry> ParseFtpListing(const QByteArray& Data, bool Mlsd, const QDateTime& Now,
                                    const std::function<void(const QString&)>& Skipped) {
    QList<TRemoteEntry> out;
    qsizetype pos = 0;
    while (pos < Data.size()) {
        qsizetype end = Data.indexOf('\n', pos);
        // The last line may lack its line end.
        if (end < 0) end = Data.size();
        QByteArray raw = Data.mid(pos, end - pos);
        pos = end + 1;
        if (raw.endsWith('\r')) raw.chop(1);
        if (raw.isEmpty()) continue;
        // Measured in bytes before decoding; only the length is reported, not the text.
        if (raw.size() > kFtpMaxListLine) {
            if (Skipped) Skipped(QStringLiteral("(a listing line of %1 bytes)").arg(raw.size()));
            continue;
        }
        const QString line = QString::fromUtf8(raw);
        TRemoteEntry e;
        const bool ok = Mlsd ? ParseMlsdLine(line, e) : ParseFtpListLine(line, e, Now);
        if (!ok) {
            // The "total 12" heading of a Unix listing is normal and is passed over without a
            // report.
            if (!Mlsd && line.startsWith(QLatin1String("total "))) continue;
            if (Skipped) Skipped(line.left(200));
            continue;
        }
        if (e.Name == QLatin1String(".") || e.Name == QLatin1String("..")) continue;
        out.append(e);
    }
    return out;
}
