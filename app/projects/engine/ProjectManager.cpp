/*
 * Keeps one project in memory, as project data (FProject) and a tree of nodes (FTree), and moves
 * both between memory and three files on disk. Opening, creating or choosing a project first runs
 * CloseProject, which stores the old one and empties both; a false answer there stops the new
 * operation. Loading reads the project file, then the settings, then either the tree file or a
 * tree rebuilt from the listed paths. Saving checks the settings file first, then writes tree,
 * project file and settings. Prompts, dialogs and documents go through FHost, while the optional
 * On... callbacks report changes and are tested before each call.
 */
#include "ProjectManager.h"

#include "ProjectPaths.h"

#include "common/MemIni.h"

#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {
constexpr int kYes = 6, kCancel = 2;
// Yes (1), No (2) and the Cancel bit (8) make 11. These are button bits for the question; kYes and
// kCancel above are the answers that come back, numbered differently.
constexpr int kButtonsYesNoCancel = 1 | 2 | 8;
constexpr int kConfirmation = 3, kError = 1;
const QString kProjectFilter = QStringLiteral("Project file|*.qvproj");
}  // namespace

TProjectManager::TProjectManager(IProjectHost& Host) : FHost(Host) {
    // Any value but "0" counts as on, so a setting that was never stored gives relative paths
    // through the default "1".
    FSaveUsingRelativePaths =
        FHost.ReadSetting(QStringLiteral("Customize"), QStringLiteral("SaveProjectUsingRelativePaths"),
                          QStringLiteral("1")) != u"0";
}

void TProjectManager::SetSaveUsingRelativePaths(bool On) {
    FSaveUsingRelativePaths = On;
    FHost.WriteSetting(QStringLiteral("Customize"), QStringLiteral("SaveProjectUsingRelativePaths"),
                       On ? QStringLiteral("1") : QStringLiteral("0"));
}

// Paths are counted from the project's current folder, so FName must already hold its final value
// when a save calls this.
QString TProjectManager::Rel(const QString& Path) const {
    return MakeRelativePath(Path, FProject.Folder(), FSaveUsingRelativePaths);
}

void TProjectManager::Message(const QString& Text) { FHost.ShowMessage(Text); }

// The comparison is exact and case-sensitive: a path spelled differently from its entry in the
// list does not count as a project file.
bool TProjectManager::IsProjectFile(const QString& Path) const {
    return !FProject.FFileList.isEmpty() && FProject.FFileList.contains(Path);
}

// Every path is followed by "|", the last one too, so two files give "a|b|" and a project without
// files an empty string. Synchronised files are picked from the tree nodes by their kind;
// returning true from the callback keeps the walk going.
QString TProjectManager::GetProjectFiles() const {
    QString s;
    for (const QString& f : FProject.FFileList) s += f + u'|';
    FTree.ForEach([&](TProjectNode& n) {
        if (n.ImageIndex == ProjectNodeKind::SyncFile && n.Data) s += n.Data->FPath + u'|';
        return true;
    });
    return s;
}

QStringList TProjectManager::MissingProjectFiles() const {
    QStringList out;
    for (const QString& f : FProject.FFileList)
        if (!QFileInfo(f).isFile()) out << f;
    return out;
}

// ---- tree ----

void TProjectManager::SaveProjectTree() {
    // While the program closes, the tree file on disk stays as the last save left it. The same
    // question is asked again once the XML is built, just before writing.
    if (FProject.FName.isEmpty() || FHost.IsClosing()) return;
    const QByteArray xml = ProjectFiles::TreeFileXml(FTree, ExtractFileName(FHost.ProgramFileName()),
                                                     FProject.Folder(), FSaveUsingRelativePaths);
    if (FHost.IsClosing()) return;
    try {
        // A failure is shown but not returned, so SaveProject and CloseProject go on to the
        // project file.
        ProjectFiles::WriteFileAtomic(ProjectFiles::TreeFileName(FProject.FName), xml);
    } catch (const Exception& e) {
        Message(e.Message());
    }
}

// Returns false only when a tree file exists but cannot be read or parsed. The message has been
// shown by then, and clearing the half-filled project is left to the caller.
bool TProjectManager::FillProjectManager() {
    FTree.Clear();
    const QString treeFile = ProjectFiles::TreeFileName(FProject.FName);
    // Without its tree file, the project's tree is made from the files the project file lists: emptying that
    // list first left such a project without files, and its next save wrote it so.
    if (!QFileInfo::exists(treeFile)) {
        FProject.FRemoteList.clear();
        FillProjectTree();
        return true;
    }
    // From here the tree file alone decides what belongs to the project; paths taken from the
    // project file's own block are dropped in favour of those ParseTreeFile collects.
    FProject.FFileList.clear();
    FProject.FRemoteList.clear();
    try {
        QFile f(treeFile);
        if (!f.open(QIODevice::ReadOnly))
            throw EProjectFileError(
                QStringLiteral("Cannot read the project tree file \"%1\": %2").arg(treeFile, f.errorString()));
        ProjectFiles::ParseTreeFile(f.readAll(), FProject.Folder(), FTree, FProject.FFileList,
                                    FProject.FRemoteList);
    } catch (const Exception& e) {
        Message(e.Message());
        return false;
    }
    for (const auto& n : FTree.TopLevel) TProjectTree::SortSubtree(*n);
    if (OnTreeRebuilt) OnTreeRebuilt();
    return true;
}

// Builds the tree from FFileList alone: a root named after the project file, and below it each
// file under a path shortened according to FLevel. The shown path is only a label; the full path
// is kept in the node's data.
void TProjectManager::FillProjectTree() {
    FTree.Clear();
    const QString rootName = ExtractFileName(FProject.FName);
    TProjectNode* root = FTree.AddPath(rootName, u'/', ProjectNodeKind::Folder,
                                       std::make_unique<TTreeData>(FProject.FName));
    if (!root) root = FTree.FindTopLevel(rootName);
    // AddPath was given Folder as the kind, so the root's real kind is set afterwards, as is each
    // file's in the loop below.
    root->ImageIndex = ProjectNodeKind::Root;
    const QString folder = FProject.Folder();
    QSet<QString> used;
    for (const QString& file : FProject.FFileList) {
        // Always relative here, whatever FSaveUsingRelativePaths says, so the shape of the tree
        // does not depend on that setting.
        QString rel = MakeRelativePath(file, folder, true);
        if (rel.startsWith(QStringLiteral("./"))) rel.remove(0, 2);
        // Files outside the project folder lose their upward steps and appear below the root:
        // "../lib/b.cpp" is shown as "lib/b.cpp". Such a path can then equal that of a file inside
        // the folder, which the attempts below sort out.
        rel.remove(QStringLiteral("../"));
        const QStringList all = rel.split(u'/', Qt::SkipEmptyParts);
        if (all.isEmpty()) continue;
        QStringList parts = all;
        // FLevel is the number of folders kept above the file name. For "src/ui/a.cpp", level 0
        // gives "a.cpp", level 1 gives "ui/a.cpp", and level 2 keeps all three parts. Values
        // outside 0 to 3 leave the path whole.
        if (FLevel == 0)
            parts = QStringList{parts.last()};
        else if (FLevel >= 1 && FLevel <= 3 && parts.size() > FLevel + 1)
            parts = parts.mid(parts.size() - (FLevel + 1));
        // Two files whose shortened paths meet keep their longer paths: the tree holds the file list, so a file
        // without a node would be gone at the next save.
        TProjectNode* n = nullptr;
        const QStringList whole = file.split(u'/', Qt::SkipEmptyParts);
        // Tried from shortest to longest. At level 0, "a/x.cpp" takes "x.cpp"; "b/x.cpp" then
        // finds that taken and is shown as "b/x.cpp".
        for (const QStringList& p : {parts, all, whole}) {
            const QString shown = rootName + u'/' + p.join(u'/');
            if (p.isEmpty() || used.contains(shown)) continue;
            used.insert(shown);
            n = FTree.AddPath(shown, u'/', ProjectNodeKind::Folder, std::make_unique<TTreeData>(file));
            if (n) break;
        }
        // Still taken (".../x/it/a" outside the folder and "it/a" below "<" inside it shorten alike): the whole
        // path with a number, so that every file keeps a node.
        for (int k = 2; !n && !whole.isEmpty() && k < 1000; ++k) {
            // Numbers start at 2, so the first clash gets " (2)" after the file name, and the
            // search ends at 999.
            const QString shown = rootName + u'/' + whole.join(u'/') + QStringLiteral(" (%1)").arg(k);
            if (used.contains(shown)) continue;
            used.insert(shown);
            n = FTree.AddPath(shown, u'/', ProjectNodeKind::Folder, std::make_unique<TTreeData>(file));
        }
        if (n) n->ImageIndex = ProjectNodeKind::File;
    }
    FTree.EnsureNodeData();
    TProjectTree::SortSubtree(*root);
    root->Expanded = true;
    if (OnTreeRebuilt) OnTreeRebuilt();
}

// ---- project file ----

QString TProjectManager::ProjectFileTextFor(const QStringList& OpenFiles) const {
    // Only open documents that belong to FFileList are stored, in the order given. The tree state
    // comes from the live tree, so this must run before FTree is cleared.
    QStringList open;
    for (const QString& f : OpenFiles)
        if (FProject.FFileList.contains(f)) open << Rel(f);
    return ProjectFiles::ProjectFileText(Rel(FProject.FSettings), open, FTree.TreeState());
}

// With Retry, as on closing, a failed write is repeated once after half a second, and a second
// failure is shown as an error prompt unless the program is closing. Without it the first failure
// is shown at once. False means that the text was not written.
bool TProjectManager::WriteProjectFile(const QString& FileName, const QString& Text, bool Retry) {
    const QByteArray bytes = ProjectFiles::EncodeProjectFile(Text);
    try {
        ProjectFiles::WriteFileAtomic(FileName, bytes);
        return true;
    } catch (const Exception& e) {
        if (Retry) {
            QThread::msleep(500);
            try {
                ProjectFiles::WriteFileAtomic(FileName, bytes);
                return true;
            } catch (const Exception& e2) {
                if (!FHost.IsClosing()) FHost.Prompt(QString(), e2.Message(), 4, kError);
                return false;
            }
        }
        Message(e.Message());
        return false;
    }
}

// Changes are laid over the existing settings content, so with ClosingKeysOnly the other keys stay
// as they are. LastActive matters only in that mode. Retry covers the writing, not the opening: a
// file that cannot be opened ends the call at once.
bool TProjectManager::WriteSettingsFile(bool Retry, const QString& LastActive, bool ClosingKeysOnly) {
    std::unique_ptr<TMemIniFileW> ini;
    try {
        ini = ProjectFiles::OpenSettings(FProject.FSettings);
    } catch (const Exception& e) {
        if (Retry) {
            if (!FHost.IsClosing()) FHost.Prompt(QString(), e.Message(), 4, kError);
        } else {
            Message(e.Message());
        }
        return false;
    }
    if (ClosingKeysOnly)
        ProjectFiles::WriteClosingKeys(*ini, FProject, LastActive, FSaveUsingRelativePaths);
    else
        ProjectFiles::WriteSettings(*ini, FProject, FSaveUsingRelativePaths);
    // At most two rounds: with Retry the first failure waits and continues, and the second falls
    // through to the report and returns false.
    for (int attempt = 0;; ++attempt) {
        try {
            ini->UpdateFile();
            return true;
        } catch (const Exception& e) {
            if (Retry && attempt == 0) {
                QThread::msleep(500);
                continue;
            }
            if (!Retry)
                Message(e.Message());
            else if (!FHost.IsClosing())
                FHost.Prompt(QString(), e.Message(), 4, kError);
            return false;
        }
    }
}

bool TProjectManager::SaveProject() {
    if (FProject.FName.isEmpty()) return false;
    // A settings path that is empty or a bare file name is replaced by one beside the project
    // file: "/p/Demo.qvproj" gets "/p/Demo.qvpcfg".
    if (FProject.FSettings.isEmpty() || ExtractFileDir(FProject.FSettings).isEmpty())
        FProject.FSettings = ChangeFileExt(FProject.FName, QStringLiteral(".qvpcfg"));
    {
        // The settings file must be readable before anything is written over it.
        try {
            // The opened object is dropped at once; only the exception counts. A settings file
            // that does not exist yet raises nothing, so a first save passes.
            ProjectFiles::OpenSettings(FProject.FSettings);
        } catch (const Exception& e) {
            Message(e.Message());
            return false;
        }
    }
    SaveProjectTree();
    if (!WriteProjectFile(FProject.FName, ProjectFileTextFor(FHost.GetAllOpenFiles()), false)) return false;
    return WriteSettingsFile(false, QString(), false);
}

bool TProjectManager::SaveProjectAs() {
    if (FProject.FName.isEmpty()) return false;
    QString name = FProject.FName;
    if (!FHost.ExecuteSaveDialog(name, kProjectFilter, QStringLiteral(".qvproj"))) return false;
    // Both names change before the save, so all three files are written under the new name and
    // relative paths are counted from the new folder. The files under the old name stay on disk.
    FProject.FSettings = ChangeFileExt(name, QStringLiteral(".qvpcfg"));
    FProject.FName = name;
    if (OnCaption) OnCaption(ExtractFileName(name));
    return SaveProject();
}

// ---- open and close ----

bool TProjectManager::LoadFile(const QString& FileName) {
    // False means that the user cancelled or the old project could not be stored; it then stays
    // loaded. Past this line the project data is empty and is filled afresh.
    if (!CloseProject(false)) return false;
    FLoading = true;
    FHost.LockDocuments(true);
    // Every early exit after this point has to release the document lock, reset FLoading and empty
    // tree and project, or the program would be left locked with half a project.
    auto fail = [&](const QString& Text) {
        FHost.LockDocuments(false);
        FLoading = false;
        FTree.Clear();
        FProject.Clear();
        if (OnTreeRebuilt) OnTreeRebuilt();
        Message(Text);
        return false;
    };
    ProjectFiles::TProjectFileBlocks blocks;
    try {
        blocks = ProjectFiles::ReadProjectFile(FileName);
    } catch (const Exception& e) {
        return fail(e.Message());
    }
    FProject.FName = QFileInfo(FileName).absoluteFilePath();
    FProject.FSettings = blocks.Settings;
    FProject.FFileList = blocks.Files;
    // A settings path from the file must name a settings file: a save writes there, and a project file from
    // elsewhere must not turn that into a write over any other file.
    if (FProject.FSettings.isEmpty() || !QFileInfo(FProject.FSettings).isFile() ||
        !FProject.FSettings.endsWith(QStringLiteral(".qvpcfg"), Qt::CaseInsensitive))
        FProject.FSettings = ChangeFileExt(FProject.FName, QStringLiteral(".qvpcfg"));

    ProjectFiles::TSettingsExtras extras;
    bool haveSettings = false;
    if (QFileInfo::exists(FProject.FSettings)) {
        try {
            auto ini = ProjectFiles::OpenSettings(FProject.FSettings);
            ProjectFiles::ReadSettings(*ini, FProject, extras);
            haveSettings = true;
        } catch (const Exception& e) {
            return fail(e.Message());
        }
        // Must be set before the tree is built, because FillProjectTree shortens paths by FLevel.
        FLevel = extras.FolderLevel;
    }

    // Only the project's own legacy data file, beside the project file.
    const QString legacy = ChangeFileExt(FProject.FName, QStringLiteral(".data"));
    bool rebuilt = false;
    // Versions up to 4 get their tree from the paths listed in the project file; from 5 on the
    // tree file is read. Anything below 6 is raised to 6 in memory, so the next save stores it.
    if (FProject.FVersion <= 4) {
        if (FProject.FVersion <= 3 && QFileInfo(legacy).isFile()) QFile::remove(legacy);
        FProject.FVersion = 6;
        FillProjectTree();
        rebuilt = true;
    } else {
        if (FProject.FVersion == 5) {
            if (QFileInfo(legacy).isFile()) QFile::remove(legacy);
            FProject.FVersion = 6;
        }
        if (!FillProjectManager()) {
            // The same clean-up as in fail, but without a message, since FillProjectManager has
            // already shown one.
            FHost.LockDocuments(false);
            FLoading = false;
            FTree.Clear();
            FProject.Clear();
            if (OnTreeRebuilt) OnTreeRebuilt();
            return false;
        }
        // The tree file leaves synchronised folders out, so they are filled in here, before the
        // stored tree state is applied to the nodes.
        if (OnFillSyncFolders) OnFillSyncFolders();
    }
    if (OnControlsEnabled) OnControlsEnabled(true);
    if (blocks.HasTreeState)
        FTree.RestoreTreeState(blocks.TreeState);
    else if (TProjectNode* root = FTree.Root())
        root->Expanded = true;  // a project without a stored state shows its first level
    if (OnTreeRebuilt) OnTreeRebuilt();

    for (const QString& doc : blocks.OpenFiles) {
        if (FHost.IsFileOpen(doc)) continue;
        try {
            // A document that cannot be opened is reported and passed over; the remaining ones and
            // the project itself still load.
            FHost.LoadFile(doc);
        } catch (const Exception& e) {
            Message(e.ClassName() + QStringLiteral(", ") + e.Message());
        }
    }
    FHost.LockDocuments(false);
    if (haveSettings) {
        // Comes after the loop above because only a document that is open by now can be activated.
        if (!extras.LastActive.isEmpty() && FHost.IsFileOpen(extras.LastActive))
            FHost.ActivateDocument(extras.LastActive);
        // Stored numbers are forced into 0 to 2 before the cast: 7 becomes 2 and -1 becomes 0.
        FProfile = TBuildProfileType(std::clamp(extras.Profile, 0, 2));
        if (OnProfileRead) OnProfileRead(FProfile);
    }
    if (OnCaption) OnCaption(ExtractFileName(FProject.FName));
    if (OnStartTodoScan) OnStartTodoScan();
    FLoading = false;
    // A project rebuilt from paths is stored in the current form at once.
    if (rebuilt) SaveProject();
    return true;
}

bool TProjectManager::CloseProject(bool bExit) {
    // Without an open project only the clearing and the notifications at the end run, and the
    // result is true, so callers need not check first.
    FHost.Trace(QStringLiteral(">CloseProject()"));
    if (!FProject.FName.isEmpty()) {
        // Ask first: a cancelled close must leave the project and its servers running.
        bool closeDocs = false;
        if (!FHost.IsClosing() && FHost.AnyDocumentOpen()) {
            const int r = FHost.Prompt(QString(),
                                       FHost.LanguageText(QStringLiteral("Messages"), QStringLiteral("100"),
                                                          QStringLiteral("Close the documents of the project too?")),
                                       kButtonsYesNoCancel, kConfirmation);
            if (r == kCancel) return false;
            // Answering No closes the project and leaves its documents open. So does Yes followed
            // by cancelling the offer to save: the close goes on, only the tabs stay.
            if (r == kYes && FHost.CheckProjectFilesSaved()) closeDocs = true;
        }
        for (const auto& s : FProject.FLSPServerList) FHost.CloseLSPServer(s->LSPServerName, bExit);
        FHost.ScriptEvent(TProjectScriptEvent::RunWhenClosed);
        FHost.ScriptEvent(TProjectScriptEvent::OnBeforeProjectClose);
        if (OnStopMonitors) OnStopMonitors();
        // The open files and the active document are noted before any tab is removed. Asked later,
        // the list would lack the project's own documents, and the next load could not reopen
        // them.
        const QStringList open = FHost.GetAllOpenFiles();
        const QString active = FHost.ActiveDocumentFile();
        FHost.LockDocuments(true);
        SaveProjectTree();
        const QString text = ProjectFileTextFor(open);
        if (closeDocs) {
            // Documents that do not belong to the project keep their tabs. Remote files are in a
            // list of their own and need the second loop.
            for (const QString& f : open)
                if (FProject.FFileList.contains(f)) FHost.RemoveDocumentTab(f);
            for (const QString& r : FProject.FRemoteList)
                if (open.contains(r)) FHost.RemoveDocumentTab(r);
        }
        // A failed write keeps the project loaded and returns false, which also stops LoadFile,
        // ProjectNew and ProjectOpenChoose. While the program closes, the failure is passed over
        // so that shutdown is not held up.
        if (!WriteProjectFile(FProject.FName, text, true) && !FHost.IsClosing()) {
            FHost.LockDocuments(false);
            return false;
        }
        // A close only updates an existing settings file and never creates one.
        if (QFileInfo::exists(FProject.FSettings) && !WriteSettingsFile(true, active, true) && !FHost.IsClosing()) {
            FHost.LockDocuments(false);
            return false;
        }
        FHost.LockDocuments(false);
    }
    FTree.Clear();
    FProject.Clear();
    if (OnControlsEnabled) OnControlsEnabled(false);
    FProfile = TBuildProfileType::bpDebug;
    if (OnTreeRebuilt) OnTreeRebuilt();
    if (!FHost.IsClosing()) {
        if (OnProfileRead) OnProfileRead(FProfile);
        if (OnCaption)
            OnCaption(FHost.LanguageText(QStringLiteral("Project"), QStringLiteral("001"), QStringLiteral("Project")));
        FHost.ScriptEvent(TProjectScriptEvent::OnProjectClose);
    }
    FHost.Trace(QStringLiteral("CloseProject() - DONE!"));
    return true;
}

// The current project is closed before the dialog appears, so cancelling the dialog leaves no
// project open, and the result is still true. False comes only from a close that did not go
// through.
bool TProjectManager::ProjectNew() {
    if (!CloseProject(false)) return false;
    FProject.Clear();
    QString name = QStringLiteral("New.qvproj");
    if (FHost.ExecuteSaveDialog(name, kProjectFilter, QStringLiteral(".qvproj"))) {
        FProject.FName = QFileInfo(name).absoluteFilePath();
        FProfile = TBuildProfileType::bpDebug;
        if (OnProfileRead) OnProfileRead(FProfile);
        // The current version number makes the next load read the tree file instead of rebuilding
        // the tree from paths.
        FProject.FVersion = 6;
        FProject.FConvertBackup = false;
        FProject.FConvertEncodeBOM = false;
        FProject.FConvertFromEncodeIndex = 4;
        FProject.FConvertToEncodeIndex = 1;
        FProject.FConvertNewlineIndex = 0;
        // The root first, so that the first tree file already holds it.
        TProjectNode* root = FTree.AddTopLevel(ExtractFileName(FProject.FName), ProjectNodeKind::Root);
        root->Data = std::make_unique<TTreeData>(FProject.FName);
        // No settings path is set here; SaveProject derives it from FName.
        SaveProject();
        if (OnTreeRebuilt) OnTreeRebuilt();
        if (OnControlsEnabled) OnControlsEnabled(true);
        if (OnCaption) OnCaption(ExtractFileName(FProject.FName));
    } else {
        FProject.Clear();
    }
    return true;
}

// An empty result can mean a refused close, a cancelled dialog or a name that is not an existing
// file. Closed tells the first case from the others; it may be null.
QString TProjectManager::ProjectOpenChoose(bool* Closed) {
    const bool closed = CloseProject(false);
    if (Closed) *Closed = closed;
    if (!closed) return QString();
    QString name;
    if (!FHost.ExecuteOpenDialog(name, QStringLiteral("Project file|*.qvproj|All Files|*.*"), QStringLiteral("qvproj")))
        return QString();
    return QFileInfo(name).isFile() ? name : QString();
}

bool TProjectManager::RenameProject() {
    if (FProject.FName.isEmpty()) return false;
    QString name = ExtractFileName(FProject.FName);
    // Cuts the seven characters of ".qvproj", so the input box offers "Demo" for "Demo.qvproj".
    if (name.size() > 7) name.chop(7);
    if (!FHost.InputBox(FHost.LanguageText(QStringLiteral("Project"), QStringLiteral("120"), QStringLiteral("Rename project")),
                        FHost.LanguageText(QStringLiteral("Project"), QStringLiteral("121"), QStringLiteral("New project name:")),
                        name))
        return false;
    // A base name, not a path: the files stay in the project folder.
    if (name.isEmpty() || name.contains(u'/')) return false;
    const QString folder = FProject.Folder();
    // Taken before FName changes, as the old file names are built from it: renaming "Demo" to
    // "Next" in "/p" moves "/p/Demo.XML" to "/p/Next.XML", and likewise for the other extensions.
    const QString oldBase = ChangeFileExt(FProject.FName, QString());
    const QString newBase = folder + u'/' + name;
    FProject.FName = newBase + QStringLiteral(".qvproj");
    FProject.FSettings = newBase + QStringLiteral(".qvpcfg");
    for (const char* ext : {".qvproj", ".qvpcfg", ".XML", ".data"})
        QFile::rename(oldBase + QLatin1String(ext), newBase + QLatin1String(ext));
    if (TProjectNode* root = FTree.Root()) {
        // The root node carries the project's name and path, so it has to follow before
        // SaveProject writes the tree.
        root->Text = ExtractFileName(FProject.FName);
        if (root->Data) root->Data->FPath = FProject.FName;
    }
    if (OnTreeRebuilt) OnTreeRebuilt();
    if (OnCaption) OnCaption(ExtractFileName(FProject.FName));
    SaveProject();
    return true;
}

// Changes the first file node with exactly this path, in memory only; nothing is written here. An
// unknown path changes nothing. Returning false from the callback ends the walk at the match.
void TProjectManager::RenameProjFile(const QString& OldPath, const QString& NewPath) {
    TProjectNode* found = nullptr;
    FTree.ForEach([&](TProjectNode& n) {
        if (n.ImageIndex == ProjectNodeKind::File && n.Data && n.Data->FPath == OldPath) {
            found = &n;
            return false;
        }
        return true;
    });
    if (!found) return;
    const qsizetype i = FProject.FFileList.indexOf(OldPath);
    if (i >= 0) {
        // The new path goes to the end of the list, not to the old position.
        FProject.FFileList.removeAt(i);
        FProject.FFileList << NewPath;
    }
    found->Data->FPath = NewPath;
    found->Text = ExtractFileName(NewPath);
    if (OnTreeRebuilt) OnTreeRebuilt();
}

void TProjectManager::RenameProjectFile(const QString& OldPath, const QString& NewPath) {
    // The two paths are only tested for being empty. The save stores whatever the tree and the
    // list hold at this moment, so RenameProjFile has to run first for a new path to reach the
    // files.
    if (!FProject.FName.isEmpty() && !OldPath.isEmpty() && !NewPath.isEmpty()) SaveProject();
}
