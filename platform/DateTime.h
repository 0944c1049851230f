// TDateTime values (days since 1899-12-30 as a double, fraction = time of day) where stored formats need them.
#pragma once

#include <QDateTime>

using TDateTime = double;

namespace DateTimeUtil {
// Local time, as the stored formats keep it.
TDateTime FromQDateTime(const QDateTime& Value);
QDateTime ToQDateTime(TDateTime Value);
TDateTime Now();
}  // namespace DateTimeUtil

#include <QLocale>
#include <QString>

namespace DateTimeUtil {
// The date-time pattern language of stored formats and scripts: d dd (day), ddd dddd (day name), ddddd dddddd
// (short and long date), m mm (month, or minutes right after h/hh), mmm mmmm (month name), yy yyyy, h hh,
// n nn (minutes), s ss, z zzz (milliseconds), t tt (short and long time), am/pm and a/p (12-hour clock),
// "/" and ":" the locale's separators, text in double or single quotes copied; other characters as they stand.
// An empty pattern gives the short date and the long time ("c").
QString FormatDateTime(const QString& Pattern, const QDateTime& Value, const QLocale& Locale = QLocale());
}  // namespace DateTimeUtil
