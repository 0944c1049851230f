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
