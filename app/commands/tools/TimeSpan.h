// The time-span calculator's arithmetic and texts: the span between two date-times as the page's HTML (complete
// calendar months, then the whole days, hours, minutes and seconds left, then six totals), and the end of a span
// added to a start in one of six units. Date-times are wall-clock values without a zone (Qt::UTC is used for
// them, so that no daylight-saving change bends the arithmetic).
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

struct TTimeSpanTexts {
    QString TimeSpan = QStringLiteral("Time span"), Total = QStringLiteral("Total"), EndDate = QStringLiteral("End date");
    // years, months, days, hours, minutes, seconds
    QStringList Units = {QStringLiteral("years"), QStringLiteral("months"), QStringLiteral("days"),
                         QStringLiteral("hours"), QStringLiteral("minutes"), QStringLiteral("seconds")};
};

// The span from P to Q; lines carry "-" when Q lies before P; totals at 8 digits with the locale's separator.
QString TimeSpanHtml(const QDateTime& P, const QDateTime& Q, const TTimeSpanTexts& Texts, const QLocale& Locale);

// Start plus N units (0 years, 1 months, 2 days, 3 hours, 4 minutes, 5 seconds; another: the start); months
// end on the target month's last day at most. Invalid when the end lies outside what a date-time holds.
QDateTime AddTimeSpan(const QDateTime& Start, qint64 N, int Unit);

// The regional texts of the date buttons: the short date (four-digit year) and the long time, the time left out at
// midnight; and back (invalid when the text is no such date-time).
QString DateTimeButtonText(const QDateTime& Value, const QLocale& Locale);
QDateTime DateTimeFromButtonText(const QString& Text, const QLocale& Locale);
// The locale's formats as the page uses them: two-digit years widened to four, no time zone.
QString SpanShortDateFormat(const QLocale& Locale);
QString SpanLongTimeFormat(const QLocale& Locale);
