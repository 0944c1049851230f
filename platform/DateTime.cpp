// Conversion between QDateTime and day-count date values.
#include "DateTime.h"

#include <algorithm>
#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
}  // namespace

namespace DateTimeUtil {

TDateTime FromQDateTime(const QDateTime& Value) {
    const QDateTime local = Value.toLocalTime();
    const double days = double(kEpoch.daysTo(local.date()));
    const double frac = double(local.time().msecsSinceStartOfDay()) / kMsPerDay;
    // Before the epoch the fraction still counts forward from midnight, so it is subtracted.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime ToQDateTime(TDateTime Value) {
    const double whole = std::trunc(Value);
    double frac = std::fabs(Value - whole);
    qint64 ms = qint64(std::llround(frac * kMsPerDay));
    qint64 days = qint64(whole);
    if (ms >= qint64(kMsPerDay)) {  // rounding reached the next midnight
        ms -= qint64(kMsPerDay);
        days += Value >= 0 ? 1 : -1;
    }
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

TDateTime Now() { return FromQDateTime(QDateTime::currentDateTime()); }

}  // namespace DateTimeUtil

namespace DateTimeUtil {

namespace {
QString Pad(int v, int width) { return QString::number(v).rightJustified(width, u'0'); }

// The locale's date separator: the first non-digit of a formatted sample date.
QString DateSeparator(const QLocale& L) {
    const QString s = L.toString(QDate(2001, 2, 3), QLocale::ShortFormat);
    for (QChar c : s)
        if (!c.isDigit() && !c.isLetter()) return c.isSpace() ? QStringLiteral("/") : QString(c);
    return QStringLiteral("/");
}
QString TimeSeparator(const QLocale& L) {
    const QString s = L.toString(QTime(13, 14, 15), QLocale::LongFormat);
    for (QChar c : s)
        if (!c.isDigit() && !c.isLetter() && !c.isSpace()) return QString(c);
    return QStringLiteral(":");
}
}  // namespace

QString FormatDateTime(const QString& Pattern, const QDateTime& Value, const QLocale& L) {
    if (Pattern.isEmpty())
        return L.toString(Value.date(), QLocale::ShortFormat) + u' ' + L.toString(Value.time(), QLocale::LongFormat);
    const QDate d = Value.date();
    const QTime t = Value.time();
    // A 12-hour clock when the pattern holds an am/pm or a/p marker anywhere.
    const bool twelve = Pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                        Pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    const int n = int(Pattern.size());
    QString out;
    bool lastWasHour = false;
    int i = 0;
    auto run = [&](QChar c) {
        int k = i;
        while (k < n && Pattern[k].toLower() == c) ++k;
        return k - i;
    };
    while (i < n) {
        const QChar ch = Pattern[i];
        const QChar c = ch.toLower();
        if (ch == u'"' || ch == u'\'') {
            const int end = int(Pattern.indexOf(ch, i + 1));
            const int stop = end < 0 ? n : end;
            out += Pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == u'a' && Pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            const QString m = t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            out += Pattern[i].isUpper() ? m.toUpper() : m;
            i += 5;
            continue;
        }
        if (c == u'a' && Pattern.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            const QChar m = t.hour() < 12 ? u'a' : u'p';
            out += Pattern[i].isUpper() ? m.toUpper() : m;
            i += 3;
            continue;
        }
        const int len = run(c);
        bool hour = false;
        switch (c.unicode()) {
        case 'd':
            if (len == 1) out += QString::number(d.day());
            else if (len == 2) out += Pad(d.day(), 2);
            else if (len == 3) out += L.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else if (len == 4) out += L.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (len == 5) out += L.toString(d, QLocale::ShortFormat);
            else out += L.toString(d, QLocale::LongFormat);
            i += len;
            break;
        case 'm':
            if (lastWasHour && len <= 2) out += len == 1 ? QString::number(t.minute()) : Pad(t.minute(), 2);
            else if (len == 1) out += QString::number(d.month());
            else if (len == 2) out += Pad(d.month(), 2);
            else if (len == 3) out += L.monthName(d.month(), QLocale::ShortFormat);
            else out += L.monthName(d.month(), QLocale::LongFormat);
            i += len;
            break;
        case 'y':
            out += len <= 2 ? Pad(d.year() % 100, 2) : Pad(d.year(), 4);
            i += len;
            break;
        case 'h': {
            int h = t.hour();
            if (twelve) h = h % 12 == 0 ? 12 : h % 12;
            out += len == 1 ? QString::number(h) : Pad(h, 2);
            i += std::min(len, 2);
            hour = true;
            break;
        }
        case 'n':
            out += len == 1 ? QString::number(t.minute()) : Pad(t.minute(), 2);
            i += std::min(len, 2);
            break;
        case 's':
            out += len == 1 ? QString::number(t.second()) : Pad(t.second(), 2);
            i += std::min(len, 2);
            break;
        case 'z':
            out += len < 3 ? QString::number(t.msec()) : Pad(t.msec(), 3);
            i += std::min(len, 3);
            break;
        case 't':
            out += len == 1 ? L.toString(t, QLocale::ShortFormat) : L.toString(t, QLocale::LongFormat);
            i += std::min(len, 2);
            break;
        case '/':
            out += DateSeparator(L);
            ++i;
            break;
        case ':':
            out += TimeSeparator(L);
            ++i;
            break;
        default:
            out += ch;
            ++i;
            // Blanks and other characters between the hour and "m" keep the minute reading.
            if (lastWasHour && (ch == u' ' || ch == u'.')) hour = true;
            break;
        }
        lastWasHour = hour || (lastWasHour && c == u':');
    }
    return out;
}

}  // namespace DateTimeUtil
