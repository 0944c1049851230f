// The settings export and import without their dialog: the twelve items with their files, the staging folder
// temp/_QvTemp of the data folder, the check-state file _cbStates.txt, the copies both ways and the ZIP archive
// (app/sites' archive binding). Paths of an archive never leave the staging folder (the binding refuses such an
// archive whole), and an imported tools file is asked about before its event scripts could run.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace SettingsArchive {

constexpr int kItems = 12;
// The item of stored server passwords and private keys.
constexpr int kSecretsItem = 4;

struct TItem {
    const char* Key;      // [Options Customize] caption key
    const char* Caption;  // English caption
    QStringList Files;    // below the data folder (item 0's settings file apart)
    QStringList Folders;
};
const TItem& Item(int Index);

// Data folder + "/temp/_QvTemp".
QString StagingFolder(const QString& DataFolder);
// Removes the staging folder and makes it anew (owner-only) with its Data folder.
bool ResetStaging(const QString& DataFolder, QString& Error);
bool RemoveStaging(const QString& DataFolder);

// "qv_2025-03-03 14.05.09.7.zip": the milliseconds as a plain number.
QString ProposedName(const QDateTime& When);
// ".zip" appended unless the name holds ".zip" anywhere.
QString WithZipExtension(const QString& Name);

// Copies item Index's files and folders from the data folder into the staging folder (export) or back (import),
// folders merged into existing ones, files replaced. Missing sources are skipped. SettingsFile is item 0's
// settings file (root "Quillon.ini" in the staging folder). False with Error naming the file that failed.
bool ExportItem(int Index, const QString& DataFolder, const QString& SettingsFile, QString& Error);
bool ImportItem(int Index, const QString& DataFolder, const QString& SettingsFile, QString& Error);

// _cbStates.txt: "-1" or "0" per item, CR LF.
bool WriteStates(const QString& DataFolder, const QList<bool>& Checked, QString& Error);
// False (with Error) when the file is missing or has fewer than twelve lines.
bool ReadStates(const QString& DataFolder, QList<bool>& Checked, QString& Error);

// Zips the staging folder into Archive (owner-only when Private) / unpacks Archive into an emptied staging
// folder. An unsafe entry refuses the whole archive.
bool Pack(const QString& DataFolder, const QString& Archive, bool Private, QString& Error);
bool Unpack(const QString& DataFolder, const QString& Archive, QString& Error);

// The scripts an imported tools file would run on program events: every path of [ScriptActions] and of the
// tool rows with an event slot.
QStringList EventScripts(const QString& ItemsIni);
// The same file with every tool's event slot set to none and [ScriptActions] rebuilt from the rows.
bool DisableEventScripts(const QString& ItemsIni, QString& Error);
// The staged tools file of item 0.
QString StagedItemsFile(const QString& DataFolder);

}  // namespace SettingsArchive
