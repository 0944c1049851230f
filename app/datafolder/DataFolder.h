// The data folder (installed or portable), the settings file's place, backup and template, the temporary
// folder and the installation of the shipped user files.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Build number of the shipped user files, compared with [Update] Version of the data folder's Version.ini.
inline constexpr int BuildNumber = 100;
// The release's version text (trace header, about box).
inline const char* const QuillonVersionText = "Version 0.1.0";

// Installed when a folder "InstallData" lies beside the program or in "../share/quillon/" from it. Decided once
// per process; later calls do nothing.
void DetectInstalledMode(const QString& ProgramFolder = QString());
bool InstalledMode();
// The program's folder (absolute, no trailing "/"): the executable's folder unless a test set another.
QString ProgramFolder();
void SetProgramFolderForTests(const QString& Folder);
// Forgets the installed mode, the cached data folder and the program folder override (tests).
void ResetDataFolderForTests();

// The data folder by the rule, without a cache: installed: $XDG_DATA_HOME (default ~/.local/share) +
// "/Qv Quillon"; portable: the parent of the program's folder.
QString ComputeDataFolder(const QString& ProgramFolder, bool Installed);
// The data folder, computed on the first call and cached; never created here, never ending in "/".
QString FindUserDataFolder();
QString GetUserDataFolder();

// The folder the first run copies the user files from: the installed InstallData folder, or, for a portable
// copy, the folder named by [Portable] InstallData of "Quillon.portable" beside the program (relative names
// count from the program's folder). Empty when there is none: such a copy never asks and never copies.
QString FindInstallSource(const QString& ProgramFolder);
// Name of the marker file of a portable copy that carries a source for its user files.
inline QString PortableMarkerName() { return QStringLiteral("Quillon.portable"); }

// The settings file: the second argument when the first begins with "/SETTINGS" and two or more are given,
// else data folder + "/Quillon.ini".
QString SettingsFileName(const QStringList& Arguments, const QString& DataFolder);
// When data folder + "/Quillon.ini" is missing: its ".bak" copy, else the program folder's "_Quillon.ini"
// template; neither copy overwrites, failures are silent.
void EnsureSettingsFile(const QString& DataFolder, const QString& ProgramFolder);
// Whether the settings file at Path is there but cannot be used: it may not be read, or it holds bytes that are no
// settings (not one "[section]" line in its text). Reason names why. Such a file is never written over: a program
// says so and starts from its defaults, leaving the file as it is.
bool SettingsFileUnreadable(const QString& Path, QString* Reason = nullptr);
// What a companion program says about such a file when it starts: [Messages] SettingsUnreadable of the data
// folder's English language file (the settings, which name the language, are what cannot be read), else the same
// text built in.
QString UnreadableSettingsText(const QString& DataFolder, const QString& Path, const QString& Reason);
// Copies "/Quillon.ini" over "/Quillon.ini.bak" when it exists; a failure is silent.
void BackupSettingsFile(const QString& DataFolder);

// The shipped manual's folder for a program in ProgramFolder: its "Help" (the build tree, a portable copy), else an
// installation's "../share/quillon/Help"; empty when neither holds the manual's index page.
QString ManualFolderOf(const QString& ProgramFolder);

// Data folder + "/temp" (created when missing); ClearTempFolder deletes its files and keeps its subfolders.
QString GetTempDir(const QString& DataFolder);
void ClearTempFolder(const QString& DataFolder);

// Copies the user files from Source into DataFolder: program files always, the user's own files only when missing.
void InstallUserFiles(const QString& Source, const QString& DataFolder);

// The installation check. A first run (FirstRun: the data folder, for a portable copy its "Data" folder, is
// missing) asks Confirm with the first-run question; No answers false and nothing is created. Otherwise an older
// [Update] Version in Version.ini asks the upgrade question; either answer records BuildNumber. True to go on.
// Copy errors raise. Question: the first-run question's text (empty: FirstRunQuestion(), the English one).
using TConfirmFunc = std::function<bool(const QString& Text)>;
bool CheckInstallation(const QString& Source, const QString& DataFolder, bool FirstRun, const TConfirmFunc& Confirm,
                       const QString& Question = QString());
QString FirstRunQuestion();
QString UpgradeQuestion();
