// The site worker's time-stamp store: the profile's records of the remote area.
#include "SiteThread.h"

#include "app/remote/engine/SyncFile.h"

namespace {

// Adapts a TSyncFile of one profile to ISiteSyncStore, so that the worker depends on the interface
// and not on the record file's class.
class TRecordsStore : public ISiteSyncStore {
public:
    TRecordsStore(const QString& DataFolder, const QString& Profile) : F(DataFolder, Profile) {}
    bool GetSavedTimeStamps(const QString& Local, const QString& Remote, TDateTime& LocalTime, TDateTime& RemoteTime) override {
        return F.GetSavedTimeStamps(Local, Remote, LocalTime, RemoteTime);
    }
    bool ModifyFile(const QString& Local, const QString& Remote, TDateTime LocalTime, TDateTime RemoteTime) override {
        return F.ModifyFile(Local, Remote, LocalTime, RemoteTime);
    }
    void AddFile(const QString& Local, const QString& Remote, TDateTime LocalTime, TDateTime RemoteTime) override {
        F.AddFile(Local, Remote, LocalTime, RemoteTime);
    }

private:
    TSyncFile F;
};

}  // namespace

TSiteSyncStoreFactory SiteSyncStoreOfRecords() {
    // Captures nothing, so the factory can outlive its maker. TSiteThread::run calls it at the
    // start of a job and drops the store at the job's end, once the transfers are over.
    return [](const QString& DataFolder, const QString& Profile) -> std::unique_ptr<ISiteSyncStore> {
        return std::make_unique<TRecordsStore>(DataFolder, Profile);
    };
}
