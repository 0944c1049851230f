// The sync-info message of a site file pair: which verdict it picks from the two file times and the times of
// the last synchronisation, which times it marks, and its layout.
#include "app/sites/forms/SitesForm.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace site_sync_info_test {

// Four entries as the sync-info job leaves them: date text / day number, "0" / "0" for none.
TSiteJobList Entries(std::initializer_list<double> Days) {
    TSiteJobList out;
    int i = 0;
    for (double d : Days) {
        if (d == 0) out.append({"0", "0", 0});
        else out.append({QString("T%1").arg(i), QLocale().toString(d, 'g', 15), 0});
        ++i;
    }
    return out;
}

QString Info(std::initializer_list<double> Days, bool Test = false) {
    return SiteSyncInfoText(Entries(Days), Test, [](const char* K, const char* D) {
        Q_UNUSED(K);
        return QString::fromUtf8(D);
    });
}

TEST(SiteSyncInfo, VerdictsAndMarks) {
    const double t = 46000.5, s = 1.0 / 86400;
    const struct {
        std::initializer_list<double> Days;
        bool Test;
        const char* Verdict;
        const char* Marked;  // "L", "S", "LS" or ""
    } cases[] = {
        {{t + 10 * s, t, 0, 0}, false, "The local file is newer.", "L"},
        {{t + 5 * s, t, 0, 0}, false, "The local file and the remote server file are in agreement.", ""},
        {{t, t + 10 * s, 0, 0}, true, "The test server file is newer.", "S"},
        {{0, t, 0, 0}, false, "The local file does not exist.", "S"},
        {{t, 0, 0, 0}, false, "The remote server file does not exist.", "L"},
        // Records: only one side changed since the last synchronisation.
        {{t + 100 * s, t, t, t}, false, "Only the local file has changed since the last synchronization.", "L"},
        {{t, t + 100 * s, t, t}, false, "Only the remote server file has changed since the last synchronization.", "S"},
        // Both changed, the server newer: "%3" the server, "%2" the local side.
        {{t + 100 * s, t + 200 * s, t, t}, false,
         "Both files have changed since the last synchronization.\nThe remote server file is newer than the local file.", "LS"},
        // Both changed at the same moment: the agreement text stays.
        {{t + 100 * s, t + 100 * s, t, t}, false, "The local file and the remote server file are in agreement.", ""},
    };
    for (const auto& c : cases) {
        const QString text = Info(c.Days, c.Test);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.Verdict) + "\n\n")) << text.toStdString();
        const QString marks = c.Marked;
        EXPECT_EQ(text.contains("T0 **"), marks.contains('L')) << c.Verdict;
        EXPECT_EQ(text.contains("T1 **"), marks.contains('S')) << c.Verdict;
    }
}

TEST(SiteSyncInfo, Layout) {
    const double t = 46000.5;
    const QString text = Info({t, t, t, t}, true);
    EXPECT_EQ(text, "The local file and the test server file are in agreement.\n\nLocal file\n\n"
                    "\tModified:\n\tT0\n\n\tAt the last synchronization:\n\tT2\n\n"
                    "File on the test server\n\n\tModified:\n\tT1\n\n\tAt the last synchronization:\n\tT3");
}

}  // namespace site_sync_info_test
