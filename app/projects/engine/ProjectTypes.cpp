/*
 * Resets and copies the data of the open project and derives its folder. Clear and Assign name the
 * members they touch one by one, so a field added to the class is passed over by both until it is
 * listed there. They cover different sets: Clear leaves a number of options standing, while Assign
 * carries those over too and makes its own copies of the server options.
 */
#include "ProjectTypes.h"

#include "ProjectPaths.h"

// FBOM, FCodePage and FNewlineIndex also keep their values here, so a project loaded into the same
// object starts with the previous ones until something sets them.
void TQvProject::Clear() {
    FName.clear();
    FSettings.clear();
    for (QString* s : {&FCompiler, &FCompilerArgs, &FCompilerInitDir, &FCompilerDebug, &FCompilerDebugArgs,
                       &FCompilerDebugInitDir, &FBuild, &FBuildArgs, &FBuildInitDir, &FBuildDebug, &FBuildDebugArgs,
                       &FBuildDebugInitDir, &FUser1, &FUser1Args, &FUser1InitDir, &FUser2, &FUser2Args,
                       &FUser2InitDir, &FCommand1, &FCommand1Args, &FCommand1InitDir, &FCommand2, &FCommand2Args,
                       &FCommand2InitDir, &FCommand3, &FCommand3Args, &FCommand3InitDir, &FViewer, &FViewerArgs,
                       &FViewerInitDir, &FDefaultRootDir, &FDefaultPath, &FOutputParseString})
        s->clear();
    FAddNewToProject = FAddOpenToProject = FRemoveClosedFromProject = FViewerAsDos = false;
    FVersion = 0;
    // The list owns its entries, so this destroys them; a raw pointer taken from it earlier is
    // invalid afterwards.
    FLSPServerList.clear();
    for (QStringList* l : {&FBuildDebugFiles, &FBuildFiles, &FCommand1Files, &FCommand2Files, &FCommand3Files,
                           &FCompileDebugFiles, &FCompileFiles, &FFileList, &FRemoteList, &FSyncFolderList,
                           &FUser1Files, &FUser2Files})
        l->clear();
}

void TQvProject::Assign(const TQvProject& O) {
    // The copies are made before any member changes: if an allocation throws, this object is still
    // as it was, and assigning an object to itself works because its list is read before it is
    // replaced. Each entry is dereferenced, so the list must hold no null pointers.
    std::vector<std::unique_ptr<TLSPServerOptions>> servers;
    for (const auto& s : O.FLSPServerList) servers.push_back(std::make_unique<TLSPServerOptions>(*s));
    // Every plain field first, then the owned servers.
#define QV_COPY(f) f = O.f;
    QV_COPY(FAddNewToProject) QV_COPY(FAddOpenToProject) QV_COPY(FBOM) QV_COPY(FBuild) QV_COPY(FBuildArgs)
    QV_COPY(FBuildDebug) QV_COPY(FBuildDebugArgs) QV_COPY(FBuildDebugFiles) QV_COPY(FBuildDebugInitDir)
    QV_COPY(FBuildFiles) QV_COPY(FBuildInitDir) QV_COPY(FCodePage) QV_COPY(FCommand1) QV_COPY(FCommand1Args)
    QV_COPY(FCommand1Files) QV_COPY(FCommand1InitDir) QV_COPY(FCommand2) QV_COPY(FCommand2Args)
    QV_COPY(FCommand2Files) QV_COPY(FCommand2InitDir) QV_COPY(FCommand3) QV_COPY(FCommand3Args)
    QV_COPY(FCommand3Files) QV_COPY(FCommand3InitDir) QV_COPY(FCompileDebugFiles) QV_COPY(FCompileFiles)
    QV_COPY(FCompiler) QV_COPY(FCompilerArgs) QV_COPY(FCompilerInitDir) QV_COPY(FViewer) QV_COPY(FViewerArgs)
    QV_COPY(FViewerInitDir) QV_COPY(FCompilerDebug) QV_COPY(FCompilerDebugArgs) QV_COPY(FCompilerDebugInitDir)
    QV_COPY(FConvertBackup) QV_COPY(FConvertEncodeBOM) QV_COPY(FConvertFromEncodeIndex)
    QV_COPY(FConvertNewlineIndex) QV_COPY(FConvertToEncodeIndex) QV_COPY(FDefaultPath) QV_COPY(FDefaultRootDir)
    QV_COPY(FFileList) QV_COPY(FLSPShowErrors) QV_COPY(FLSPShowHints) QV_COPY(FLSPShowInformation)
    QV_COPY(FLSPShowWarnings) QV_COPY(FMarkProjectFiles) QV_COPY(FMarkProjectFilesColor) QV_COPY(FName)
    QV_COPY(FNewlineIndex) QV_COPY(FOutputParseString) QV_COPY(FRemoteList) QV_COPY(FRemoveClosedFromProject)
    QV_COPY(FSaveAllFilesBeforeBuild) QV_COPY(FSettings) QV_COPY(FSyncFolderList) QV_COPY(FUser1)
    QV_COPY(FUser1Args) QV_COPY(FUser1Files) QV_COPY(FUser1InitDir) QV_COPY(FUser2) QV_COPY(FUser2Args)
    QV_COPY(FUser2Files) QV_COPY(FUser2InitDir) QV_COPY(FVersion) QV_COPY(FViewerAsDos)
    QV_COPY(FWarnIfEncodingDiffer)
#undef QV_COPY
    FLSPServerList = std::move(servers);
}

// Worked out from FName at each call, so it follows a change of the name at once.
QString TQvProject::Folder() const { return ExtractFileDir(FName); }
