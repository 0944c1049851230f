// The open project, the node data of the project tree and the node kinds: the model the projects panel keeps
// and the three project files hold.
#pragma once

#include "LSPServerOptions.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Node kinds of the project tree: each is the node's image index in the main window's image list, and the
// project tree file stores these numbers.
namespace ProjectNodeKind {
constexpr int Root = 83;
constexpr int Folder = 84;
constexpr int FolderSelected = 85;  // the selected image of folders, and an expanded folder
constexpr int File = 109;
constexpr int SyncFolder = 73;      // never written to the tree file
constexpr int SyncFile = 82;        // a file inside a synchronised folder, never written
}  // namespace ProjectNodeKind

enum class TBuildProfileType { bpDebug = 0, bpRelease = 1, bpUser = 2 };

// One per project tree node, owned by its node.
struct TTreeData {
    TTreeData() = default;
    explicit TTreeData(const QString& Path) : FPath(Path) {}
    QString FPath;        // file, synchronised folder, or the project file for a root built from paths
    QString FServerPath;  // remote path of a remote file node
    QString FExtensions;  // the mask list of a synchronised folder
};

// The colour project tabs are marked with unless the settings say otherwise (0x00BBGGRR: blue).
constexpr quint32 kDefaultMarkProjectFilesColor = 16711680;

class TQvProject {
public:
    TQvProject() = default;
    TQvProject(const TQvProject&) = delete;
    TQvProject& operator=(const TQvProject&) = delete;

    // Empties the name, paths, commands, flags, lists and servers; the encoding warning, conversion presets,
    // marking, diagnostic flags and SaveAllFilesBeforeBuild stay.
    void Clear();
    // A copy for the settings dialog (servers copied too).
    void Assign(const TQvProject& Other);

    bool FAddNewToProject = false;
    bool FAddOpenToProject = false;
    bool FBOM = false;
    QString FBuild, FBuildArgs;
    QString FBuildDebug, FBuildDebugArgs;
    QStringList FBuildDebugFiles;
    QString FBuildDebugInitDir;
    QStringList FBuildFiles;
    QString FBuildInitDir;
    int FCodePage = 0;
    QString FCommand1, FCommand1Args;
    QStringList FCommand1Files;
    QString FCommand1InitDir;
    QString FCommand2, FCommand2Args;
    QStringList FCommand2Files;
    QString FCommand2InitDir;
    QString FCommand3, FCommand3Args;
    QStringList FCommand3Files;
    QString FCommand3InitDir;
    QStringList FCompileDebugFiles, FCompileFiles;
    QString FCompiler, FCompilerArgs, FCompilerInitDir;
    QString FViewer, FViewerArgs, FViewerInitDir;
    QString FCompilerDebug, FCompilerDebugArgs, FCompilerDebugInitDir;
    bool FConvertBackup = false;
    bool FConvertEncodeBOM = false;
    int FConvertFromEncodeIndex = 0;
    int FConvertNewlineIndex = 0;
    int FConvertToEncodeIndex = 0;
    QString FDefaultPath;     // tree base folder
    QString FDefaultRootDir;  // the project's root folder
    QStringList FFileList;    // absolute paths of the local files
    bool FLSPShowErrors = true;
    bool FLSPShowHints = true;
    bool FLSPShowInformation = true;
    bool FLSPShowWarnings = true;
    bool FMarkProjectFiles = false;
    quint32 FMarkProjectFilesColor = kDefaultMarkProjectFilesColor;
    QString FName;  // full path of the project file; empty when no project is open
    int FNewlineIndex = 0;
    QString FOutputParseString;
    QStringList FRemoteList;
    bool FRemoveClosedFromProject = false;
    bool FSaveAllFilesBeforeBuild = false;
    QString FSettings;  // full path of the project settings file
    QStringList FSyncFolderList;  // "folder=masks"
    QString FUser1, FUser1Args;
    QStringList FUser1Files;
    QString FUser1InitDir;
    QString FUser2, FUser2Args;
    QStringList FUser2Files;
    QString FUser2InitDir;
    int FVersion = 0;
    bool FViewerAsDos = false;
    bool FWarnIfEncodingDiffer = false;
    std::vector<std::unique_ptr<TLSPServerOptions>> FLSPServerList;

    // The project file's folder, without a final "/".
    QString Folder() const;
};
