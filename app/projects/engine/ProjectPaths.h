// Project paths: stored with "/" and "./", "../" relative forms relative to the project file's folder; readers
// also take "\" and ".\", "..\" so that projects made on another system open. Compared case-sensitively.
#pragma once

#include <QString>

namespace ProjectPaths {

// Path with every "\" turned into "/".
QString Slashed(const QString& Path);
// True for "/x", a drive path "C:/x" or "C:\x", and a UNC path "\\host\x" or "//host/x".
bool IsAbsolute(const QString& Path);
bool IsUnc(const QString& Path);
// Parts without empty, "." or ".." parts (no leading or trailing "/"): joined to a clean folder it is clean.
bool PlainParts(QStringView Parts);

}  // namespace ProjectPaths

// Path relative to the folder Base ("./a.c", "../x/a.c") when Enabled and Path is a local absolute path; else
// Path unchanged.
QString MakeRelativePath(const QString& Path, const QString& Base, bool Enabled);
// An absolute or UNC path unchanged (separators made "/"); otherwise Base, "/" and Path, canonicalised. An empty
// Path gives Base followed by "/" (the folder itself).
QString MakeAbsolutePath(const QString& Path, const QString& Base);
// The folder part of a path, without its final "/".
QString ExtractFileDir(const QString& Path);
// Path with its extension (from the last "." of the file name) replaced by Ext (".qvpcfg").
QString ChangeFileExt(const QString& Path, const QString& Ext);
QString ExtractFileName(const QString& Path);
