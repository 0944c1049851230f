// Local server mappings: the lines "From=To" ("+" after To for a file-name-only entry) read from the settings,
// the rule that turns a file path or address into an address of the local web server, the file-URL helpers and
// the preview kind of a document.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class TCustomIniFile;

namespace LocalMappings {

// The mapping lines of [Customize] LocalhostPath<n>Name/From/To/NameOnly, in number order; entries without a
// name are skipped. Empty when [Customize] Mappings is off.
QStringList ReadMappings(TCustomIniFile& Settings);

// The first line whose From occurs in Subject (without case) maps it: To followed by what comes after the found
// From; a name-only entry cuts that rest before the last "." of its file name part. With SeparatorChange every
// "\" of the result becomes "/". A Subject that already starts with a line's To text is taken as mapped
// (a To holding its From would otherwise be rewritten at every navigation): no result then.
bool Apply(const QString& Subject, const QStringList& Lines, bool SeparatorChange, QString& Result);

// "file:///" with more after it (without case) names the file from its third "/" on; anything else is the file
// name itself.
QString UrlFileName(const QString& S);
bool WideUrlFileExists(const QString& S);
bool DeleteUrlFile(const QString& S);

// What a tab preview shows of a document.
enum TPreviewKind { pkBlank, pkMarkdown, pkPage };
// Path's extension in lower case against the Markdown list and the converter list (each ".ext;") and the fixed
// web page list (a plain substring test, so ".c" counts). A file without extension is no page.
TPreviewKind PreviewKind(const QString& Path, const QString& MarkdownExtensions, const QString& PreviewExtensions);

// The temporary copy of FileName (its first "*" dropped) in Folder: "_qvtemp_" + the name, or "_qvtemp_<n>_" + the
// name from 2 on while the name is held by a file not in Written (one the program did not write).
QString PreviewCopyName(const QString& Folder, const QString& FileName, const QSet<QString>& Written);

// The address an engine loads for a path or an address: local paths as file URLs.
QString EngineAddress(const QString& S);

}  // namespace LocalMappings
