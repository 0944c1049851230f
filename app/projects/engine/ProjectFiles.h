// The three project files: the project file (.qvproj, blocks of lines), the tree file (<base>.XML) and the
// settings file (.qvpcfg, UTF-16 LE INI). Readers make every path absolute against the project file's folder.
#pragma once

#include "ProjectTree.h"
#include "ProjectTypes.h"

#include "platform/Exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TMemIniFileW;

// A project file that cannot be read or written; the message names the file and the cause.
QV_DECLARE_EXCEPTION(EProjectFileError, Exception)

namespace ProjectFiles {

// ---- project file ----
struct TProjectFileBlocks {
    QString Settings;       // absolute; empty when the file names none
    QStringList Files;      // the legacy "[Files]" block, absolute
    QStringList OpenFiles;  // absolute
    QString TreeState;
    bool HasTreeState = false;
};
// The file's text: a byte-order mark (UTF-8, UTF-16 LE or BE) is honoured, else the ANSI code page.
QString DecodeProjectFile(const QByteArray& Bytes);
TProjectFileBlocks ParseProjectFile(const QString& Text, const QString& Folder);
// Reads and parses; raises EProjectFileError when the file cannot be read.
TProjectFileBlocks ReadProjectFile(const QString& FileName);
// The whole file: "[Settings]", the settings path, "", "[OpenFiles]", the open files, "", "[TreeState]" and the
// state, each line ending in CR LF (paths as given).
QString ProjectFileText(const QString& SettingsPath, const QStringList& OpenFiles, const QString& TreeState);
// In the ANSI code page when every character fits, else UTF-8 with its byte-order mark.
QByteArray EncodeProjectFile(const QString& Text);
// Writes through a temporary file renamed over the old one; raises EProjectFileError.
void WriteFileAtomic(const QString& FileName, const QByteArray& Bytes);

// ---- tree file ----
// Fills Tree (emptied first) from the XML; files go to FileList, remote paths to RemoteList. Raises
// EProjectFileError for a document that is not well-formed XML. A document without root children gives an empty
// tree.
void ParseTreeFile(const QByteArray& Xml, const QString& Folder, TProjectTree& Tree, QStringList& FileList,
                   QStringList& RemoteList);
// "tree2xml" with "app" = AppName, one nested "item" per node (text, file, server, selIndex, imageIndex);
// synchronised folders and their content are left out.
QByteArray TreeFileXml(const TProjectTree& Tree, const QString& AppName, const QString& Folder, bool Relative);
// The tree file of a project file: its base name with ".XML".
QString TreeFileName(const QString& ProjectFile);

// ---- settings file ----
struct TSettingsExtras {
    int FolderLevel = 1;
    QString LastActive;  // absolute; empty when none
    int Profile = 0;
};
// Opens the settings INI (UTF-16 LE); raises EProjectFileError when the file exists but cannot be read.
std::unique_ptr<TMemIniFileW> OpenSettings(const QString& FileName);
void ReadSettings(TMemIniFileW& Ini, TQvProject& Project, TSettingsExtras& Extras);
// Every key of a save, in the file's order of writing, over the existing content.
void WriteSettings(TMemIniFileW& Ini, const TQvProject& Project, bool Relative);
// The keys a close writes: LastActive (relative) and the five conversion presets.
void WriteClosingKeys(TMemIniFileW& Ini, const TQvProject& Project, const QString& LastActive, bool Relative);
// The list value form: every entry followed by "|"; reading skips empty pieces.
QString ListValue(const QStringList& List);
QStringList SplitList(const QString& Value);

}  // namespace ProjectFiles
