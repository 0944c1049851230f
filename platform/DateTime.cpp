// Conversion between QDateTime and day-count date values.
#include "DateTime.h"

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
