// Sharing the clip and abbreviation libraries between installations through a common folder: each installation
// uploads its library files there, takes newer copies into staging files of its own clip folder and merges them
// into its tree under add, edit and delete permissions.
#pragma once

#include "ClipLibrary.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace Clips {

// The settings of synchronisation ([Customize] "ClipSync..." keys); times are TDateTime values in local time.
struct TClipSyncOptions {
    bool FEnabled = false, FManualAdd = true, FManualDelete = false, FManualEdit = true, FManualSave = false,
         FAllowAdd = true, FAllowDelete = false, FAllowEdit = true, FAllowSave = false, FSyncAbreviations = true,
         FSyncClips = true;
    int FCheckSyncFolderTime = 30;
    QString FSyncFolder;
    double FClipsDateTime = 0, FAbbreviationsDateTime = 0;
};

enum class TSyncLibrary { Abbreviations, Clips };

struct TSyncPermissions {
    bool Add = true, Edit = true, Delete = false;
};

// A shared file counts as newer when it was written more than this many days after the stored time.
inline constexpr double kSyncNewerDays = 8e-5;

// The sync folder is usable only when it is set and exists; an empty path would make every copy act on the
// root folder.
bool SyncFolderUsable(const QString& Folder);

class TClipSync {
public:
    TClipSync(TClipLibrary& Library, TClipSyncOptions& Options);

    // Writes a stored time to the settings file ("ClipSyncClipsDateTime" / "ClipSyncAbbreviationsDateTime").
    std::function<void(const QString& Key, double Value)> OnStoreTime;
    // Called before a local node is deleted by a merge (a clip's shortcut is released first).
    std::function<void(TClipNode* Node)> OnDeleteNode;

    static QString SyncFileName(TSyncLibrary Which);   // in the sync folder and as the staging copy
    static QString LocalFileName(TSyncLibrary Which);  // the library file itself
    QString SyncFilePath(TSyncLibrary Which) const;
    QString StagingFilePath(TSyncLibrary Which) const;

    // Copies a library into an empty sync folder (only with saving allowed).
    void Seed(QStringList* Errors);
    // Takes a newer shared file into its staging copy; the stored time follows in memory only. A copy that fails
    // or a file that does not parse is not taken, is reported in Errors and leaves the stored time as it was.
    bool Fetch(TSyncLibrary Which, QStringList* Errors);
    // 1 clips taken, 2 abbreviations, 3 both.
    int Check(QStringList* Errors);
    // Merges a staging copy into the tree; false with an error when it is missing or does not parse.
    bool Merge(TSyncLibrary Which, const TSyncPermissions& Permissions, QStringList* Errors);
    // Timer step after seeding: takes and merges with the automatic permissions; true when the tree changed.
    bool AutoSync(QStringList* Errors);
    // Copies a library into the sync folder through a temporary name, so no reader sees half a file.
    bool Put(TSyncLibrary Which, QStringList* Errors);
    // Upload after a save that is not part of a manual sync.
    void PutFiles(QStringList* Errors);
    // Manual sync of one scope (0 abbreviations, 1 clips, other all) with the manual permissions; Save writes the
    // tree between merging and uploading.
    void Manual(int Scope, const std::function<void()>& Save, QStringList* Errors);

    bool Active() const { return Options.FEnabled && SyncFolderUsable(Options.FSyncFolder); }

private:
    TClipLibrary& Library;
    TClipSyncOptions& Options;
    double& StoredTime(TSyncLibrary Which);
    void StoreTime(TSyncLibrary Which, double Value);
};

// Merges the items under Shared into the children of Local: items match local nodes by caption (the k-th item of
// a caption the k-th node of it); a local node is deleted (with Delete) only when no item among Shared's children
// carries its caption. Merging the same items again changes nothing.
bool MergeSyncChildren(TClipNode& Local, const TClipNode& Shared, const TSyncPermissions& Permissions,
                       const std::function<void(TClipNode*)>& OnDelete);

}  // namespace Clips
