// The file manager's own copy of local files: one buffer per file, a progress report per block, the overwrite
// question with its standing answer, and a target that is never destroyed before its new copy is whole (the
// copy goes to a temporary file beside it and replaces it only when complete). Qt Core only.
#pragma once
#include "app/remote/engine/RemoteTransfer.h"

#include <QString>
#include <QStringList>
#include <functional>

// What a copy pass reports to and asks of its window.
struct TCopyHooks {
    // After each block written: the file, bytes written, its size.
    std::function<void(const QString& Name, qint64 Done, qint64 Size)> Progress;
    // Before each file: its name, size 0 shown.
    std::function<void(const QString& Name, qint64 Size)> FileStarted;
    std::function<TOverwriteType(const QString& Name)> Ask;
    std::function<bool()> Aborted;
    std::function<void(const QString& Text)> Error;
};

// [FileCommander] CopyBufferSize: 0 16384, 2 65536, 3 131072, otherwise 32768.
int GetCopyBufferSize(int Setting);
// 1 when A is newer than B by more than 8.64 s, -1 when older by more, 0 when closer, when B is missing; 0 when
// A is missing.
int CompareFileAges(const QString& A, const QString& B);

enum class TCopyFileResult { Copied, Failed, Aborted };
// Copies Source onto Target through "<target>.qvcopy" beside it, renamed over the target when complete.
TCopyFileResult CopyFileWithProgress(const QString& Source, const QString& Target, int Block, const TCopyHooks& Hooks);

// A copy job: source path and target path.
struct TCopyJob {
    QString Source, Target;
};
// The files below Folder as jobs into Target/Name, sub-folders walked; names that would leave the target are
// skipped. Stops early when Hooks.Aborted says so.
void CollectFolderFiles(const QString& Folder, const QString& Target, const QString& Name, QList<TCopyJob>& Jobs,
                        const TCopyHooks& Hooks);

struct TCopyPassResult {
    QStringList Copied;   // sources whose copy completed
    bool Aborted = false; // Abort or a cancelled question ended the pass
};
// Copies files and folders (Sources: full paths) into the folder Target. Standing holds the standing answer
// during the pass and is owNone afterwards. A folder's source counts as copied when all its files were.
TCopyPassResult CopyFilesWithProgress(const QStringList& Sources, const QString& Target, int Block, const TCopyHooks& Hooks,
                                      TOverwriteType& Standing);

// The first free name in Path's folder of the form base + "_00" + counter + extension (counter from 1).
QString DuplicateName(const QString& Path);
// A free name "New", "New (2)", ... in Folder.
QString NewFolderName(const QString& Folder, const QString& Base);
// Moves each path to the freedesktop trash; the paths that could not be moved.
QStringList MoveToTrash(const QStringList& Paths);
