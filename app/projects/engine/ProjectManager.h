// The open project and its tree with the operations that create, open, save, close and rename it. The projects
// panel owns one and shows its tree; everything that needs the program goes through IProjectHost.
#pragma once

#include "ProjectFiles.h"
#include "ProjectHost.h"
#include "ProjectTree.h"
#include "ProjectTypes.h"

#include <functional>

class TProjectManager {
public:
    explicit TProjectManager(IProjectHost& Host);

    TQvProject& Project() { return FProject; }
    const TQvProject& Project() const { return FProject; }
    TProjectTree& Tree() { return FTree; }
    const TProjectTree& Tree() const { return FTree; }
    bool IsOpen() const { return !FProject.FName.isEmpty(); }

    bool SaveUsingRelativePaths() const { return FSaveUsingRelativePaths; }
    // Also stored as Customize/SaveProjectUsingRelativePaths.
    void SetSaveUsingRelativePaths(bool On);
    int FolderLevel() const { return FLevel; }
    TBuildProfileType Profile() const { return FProfile; }
    void SetProfile(TBuildProfileType Profile) { FProfile = Profile; }

    // Opens a project, closing the open one first; false when that close was cancelled or a file of the project
    // cannot be read (a message says which; nothing is written then).
    bool LoadFile(const QString& FileName);
    // Writes the tree file, the whole project file and the settings file; false (with a message) on failure.
    bool SaveProject();
    bool SaveProjectAs();
    bool CloseProject(bool bExit);
    bool ProjectNew();
    // Runs the open dialog; answers the chosen existing file (empty when none) after closing the project.
    QString ProjectOpenChoose(bool* Closed = nullptr);
    bool RenameProject();
    void RenameProjFile(const QString& OldPath, const QString& NewPath);
    void RenameProjectFile(const QString& OldPath, const QString& NewPath);
    bool IsProjectFile(const QString& Path) const;
    QString GetProjectFiles() const;
    // The files of the list that do not exist.
    QStringList MissingProjectFiles() const;

    void SaveProjectTree();
    // Tree from the tree file; false with a message when it cannot be read.
    bool FillProjectManager();
    void FillProjectTree();

    // The project file's text as a save or close writes it (open files are those of OpenFiles in the file list).
    QString ProjectFileTextFor(const QStringList& OpenFiles) const;

    // Panel hooks: after the tree was rebuilt or emptied; the enabling of the find box and the Delete, Compile,
    // Build and Run buttons; the dock panel caption; the stored profile after reading; the synchronised folders
    // (the panel adds them after the tree); the monitors to stop before a close; the to-do scan.
    std::function<void()> OnTreeRebuilt;
    std::function<void(bool)> OnControlsEnabled;
    std::function<void(const QString&)> OnCaption;
    std::function<void(TBuildProfileType)> OnProfileRead;
    std::function<void()> OnFillSyncFolders;
    std::function<void()> OnStopMonitors;
    std::function<void()> OnStartTodoScan;

private:
    QString Rel(const QString& Path) const;
    bool WriteProjectFile(const QString& FileName, const QString& Text, bool Retry);
    bool WriteSettingsFile(bool Retry, const QString& LastActive, bool ClosingKeysOnly);
    void Message(const QString& Text);

    IProjectHost& FHost;
    TQvProject FProject;
    TProjectTree FTree;
    bool FSaveUsingRelativePaths = true;
    int FLevel = 1;
    TBuildProfileType FProfile = TBuildProfileType::bpDebug;
    bool FLoading = false;
};
