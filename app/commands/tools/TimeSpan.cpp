/*
 * Works out the span between two date-times as HTML, the end of a span counted from a start, and
 * the regional texts a date-time is written as and read back from. Both calculations pass their
 * input through SpanNaive first, so they run on plain days of 86400 seconds. Writing and reading
 * take their formats from the same two functions, which is what lets a written text be parsed
 * again.
 */
#include "TimeSpan.h"

#include "UnitConversions.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Keeps the clock reading and changes only its label: 14:30 in a local zone becomes 14:30 UTC,
// with no conversion.
QDateTime SpanNaive(const QDateTime& V) { return QDateTime(V.date(), V.time(), Qt::UTC); }

}  // namespace

QString SpanShortDateFormat(const QLocale& Locale) {
    QString f = Locale.dateFormat(QLocale::ShortFormat);
    // A two-digit year would read back in the wrong century.
    if (!f.contains(QStringLiteral("yyyy"))) f.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return f;
}

QString SpanLongTimeFormat(const QLocale& Locale) {
    QString f = Locale.timeFormat(QLocale::LongFormat);
    // The zone name cannot be read back and means nothing for a wall-clock value.
    f.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return f.trimmed();
}

QString DateTimeButtonText(const QDateTime& Value, const QLocale& Locale) {
    const QString date = Locale.toString(Value.date(), SpanShortDateFormat(Locale));
    if (Value.time() == QTime(0, 0)) return date;
    return date + QLatin1Char(' ') + Locale.toString(Value.time(), SpanLongTimeFormat(Locale));
}

// The full format is tried first; a date alone then counts as midnight, the case in which
// DateTimeButtonText leaves the time out.
QDateTime DateTimeFromButtonText(const QString& Text, const QLocale& Locale) {
    const QString t = Text.trimmed();
    const QString df = SpanShortDateFormat(Locale), tf = SpanLongTimeFormat(Locale);
    QDateTime v = Locale.toDateTime(t, df + QLatin1Char(' ') + tf);
    if (!v.isValid()) {
        const QDate d = Locale.toDate(t, df);
        if (d.isValid()) v = QDateTime(d, QTime(0, 0));
    }
    return v.isValid() ? SpanNaive(v) : QDateTime();
}

QDateTime AddTimeSpan(const QDateTime& Start, qint64 N, int Unit) {
    const QDateTime s = SpanNaive(Start);
    // Beyond these the count cannot name a date-time at all.
    auto fits = [](qint64 n, qint64 limit) { return n >= -limit && n <= limit; };
    switch (Unit) {
    // The limit keeps N * 12 within int: 100000000 years are 1200000000 months. From days down,
    // each limit comes to 8.64E15 seconds, which still fits 64 bits when counted in milliseconds.
    case 0: return fits(N, 100000000) ? s.addMonths(int(N * 12)) : QDateTime();
    case 1: return fits(N, 1200000000) ? s.addMonths(int(N)) : QDateTime();
    case 2: return fits(N, 100000000000LL) ? s.addSecs(N * 86400) : QDateTime();
    case 3: return fits(N, 2400000000000LL) ? s.addSecs(N * 3600) : QDateTime();
    case 4: return fits(N, 144000000000000LL) ? s.addSecs(N * 60) : QDateTime();
    case 5: return fits(N, 8640000000000000LL) ? s.addSecs(N) : QDateTime();
    default: return s;
    }
}

QString TimeSpanHtml(const QDateTime& From, const QDateTime& To, const TTimeSpanTexts& Texts, const QLocale& Locale) {
    QDateTime p = SpanNaive(From), q = SpanNaive(To);
    const bool forward = q > p;
    if (!forward) std::swap(p, q);
    const QDate pd = p.date(), qd = q.date();
    const QTime pt = p.time(), qt = q.time();
    qint64 months = (qint64(qd.year()) * 12 + qd.month()) - (qint64(pd.year()) * 12 + pd.month());
    // Day and clock time as one number decide whether the last month is complete. From 31 January
    // 10:00 to 1 March 09:00 the months differ by 2, but day 31 lies after day 1, so one remains;
    // in a common year it ends on 28 February 10:00 and leaves 23 hours.
    const qint64 pSec = qint64(pd.day()) * 86400 + pt.hour() * 3600 + pt.minute() * 60 + pt.second();
    const qint64 qSec = qint64(qd.day()) * 86400 + qt.hour() * 3600 + qt.minute() * 60 + qt.second();
    if (pSec > qSec) --months;
    if (months < 0) months = 0;
    // What is left after the complete months, so that the lines add up to the span.
    QDateTime afterMonths = p.addMonths(int(months));
    if (afterMonths > q) afterMonths = p;  // cannot happen with the test above; kept safe
    const qint64 restMs = afterMonths.msecsTo(q);
    const qint64 restSec = restMs / 1000;
    const qint64 parts[6] = {months / 12, months % 12, restSec / 86400, (restSec / 3600) % 24, (restSec / 60) % 60,
                             restSec % 60};
    const QString lineStart = forward ? QStringLiteral("<br>") : QStringLiteral("<br>-");
    QString html = QStringLiteral("<b>") + Texts.TimeSpan + QStringLiteral("</b>");
    for (int i = 0; i < 6; ++i) {
        const bool show = i < 2 ? parts[i] != 0 : parts[i] >= 1;
        if (show) html += lineStart + QString::number(parts[i]) + QLatin1Char(' ') + Texts.Units.value(i);
    }
    html += QStringLiteral("<br><br><b>") + Texts.Total + QStringLiteral("</b>");
    const double days = double(p.msecsTo(q)) / 86400000.0;
    // Average lengths, unlike the calendar months above: 1 January to 1 February is 1 month in the
    // list but 31 / 30.4375, about 1.018, in the totals.
    const double totals[6] = {days / 365.25, days / 30.4375, days, days * 24, days * 1440, days * 86400};
    for (int i = 0; i < 6; ++i) {
        // Equal date-times count as not forward, so their zero is negated to -0.0; the test below
        // puts a plain 0.0 in its place.
        const double v = forward ? totals[i] : -totals[i];
        html += QStringLiteral("<br>") + FormatUnitValue(v == 0 ? 0.0 : v, Locale) + QLatin1Char(' ') + Texts.Units.value(i);
    }
    return html;
}
