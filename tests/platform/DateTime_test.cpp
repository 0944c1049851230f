// Day-count dates: the fixed points of the format and a round trip.
#include "platform/DateTime.h"
#include <gtest/gtest.h>

TEST(DateTime, FixedPointsAndRoundTrip) {
    // Days count from 30 December 1899. Before it the fraction still runs forward from midnight:
    // 29 December 6:00 is day -1 with a quarter day, written -1.25, not -0.75.
    struct { QDateTime dt; double value; } cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
        {QDateTime(QDate(2026, 12, 15), QTime(18, 0)), 46371.75},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(DateTimeUtil::FromQDateTime(c.dt), c.value) << c.dt.toString().toStdString();
        EXPECT_EQ(DateTimeUtil::ToQDateTime(c.value), c.dt) << c.value;
    }
}
