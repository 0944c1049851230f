// The site worker's store writes the profile's record file that the remote area's runs read.
#include "app/remote/engine/SyncFile.h"
#include "app/sites/engine/SiteThread.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Adds a pair of time stamps through the store, changes it, and reads it back with a separate
// TSyncFile once the store is destroyed.
TEST(SiteSyncStore, RecordsReachTheProfilesFile) {
    QTemporaryDir d;
    {
        std::unique_ptr<ISiteSyncStore> s = SiteSyncStoreOfRecords()(d.path(), "Site A");
        s->AddFile("/l/a.txt", "/r/a.txt", 45000.25, 45000.5);
        EXPECT_TRUE(s->ModifyFile("/l/a.txt", "/r/a.txt", 45001.25, 45001.5));
        TDateTime l = 0, r = 0;
        EXPECT_TRUE(s->GetSavedTimeStamps("/l/a.txt", "/r/a.txt", l, r));
    }
    TSyncFile f(d.path(), "Site A");
    TDateTime l = 0, r = 0;
    ASSERT_TRUE(f.GetSavedTimeStamps("/l/a.txt", "/r/a.txt", l, r));
    // The changed stamps must come back, not the added ones; 1e-6 of a day is about 0.09 seconds.
    EXPECT_NEAR(l, 45001.25, 1e-6);
    EXPECT_NEAR(r, 45001.5, 1e-6);
}
