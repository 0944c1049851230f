// Load progress on the launcher entry: the signals a private session bus carries for a load, and no bus at all.
#include "platform/TaskbarProgress.h"
#include "tests/support/SessionBus.h"

#include <gtest/gtest.h>

TEST(TaskbarProgress, ALoadSendsRisingValuesUpToHalfItsSizeAndEndsHidden) {
    TPrivateSessionBus bus;
    if (!bus.Ok()) GTEST_SKIP() << "dbus-daemon is not installed";
    ASSERT_TRUE(bus.Listen());
    TTaskbarProgress p(QStringLiteral("application://quillon.desktop"), bus.Address);
    p.LoadProgress(0, 1000);
    EXPECT_EQ(p.ProgressMaxValue(), 500);
    EXPECT_EQ(p.ProgressState(), TTaskbarProgress::tbpsNormal);
    for (int i : {100, 100, 250, 500, 750}) p.LoadProgress(i, 1000);
    EXPECT_EQ(p.ProgressValue(), 500) << "a value past the maximum is not taken";
    p.LoadProgress(-1, 0);
    EXPECT_EQ(p.ProgressState(), TTaskbarProgress::tbpsNone);
    // Start, 0.2, 0.5, 1.0 (the repeated value and the one past the maximum send nothing), then hidden.
    const auto u = bus.Updates(5);
    ASSERT_EQ(u.size(), 5u);
    const std::vector<std::pair<double, bool>> want{{0.0, true}, {0.2, true}, {0.5, true}, {1.0, true}, {0.0, false}};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(u[i].first, want[i].first, 1e-9) << i;
        EXPECT_EQ(u[i].second, want[i].second) << i;
    }
}

TEST(TaskbarProgress, WithoutABusNothingHappens) {
    TTaskbarProgress p(QStringLiteral("application://quillon.desktop"),
                       QStringLiteral("unix:path=/nonexistent/quillon-test-bus"));
    p.LoadProgress(0, 1000);
    p.LoadProgress(400, 1000);
    p.LoadProgress(-1, 0);
    EXPECT_FALSE(p.Connected());
    EXPECT_EQ(p.SentCount(), 0);
    EXPECT_EQ(p.ProgressState(), TTaskbarProgress::tbpsNone);
}
