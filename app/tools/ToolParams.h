// Placeholders of user tools: a tool's parameter text is split into arguments first, then each placeholder is
// expanded inside its own argument, so a file name, selection or typed answer never becomes more than one
// argument and never reaches a shell.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace Tools {

// The facts of the moment that placeholders stand for; the window fills them.
struct TParamSources {
    bool HasEditor = false;  // a document editor is active
    QString DocPath;         // its file path (empty for a new document)
    QString Word;            // the selection, else the token at the caret
    int Line = 0;            // caret line counted from 1
    QString Highlighter;     // lower-case syntax name at the caret
    QString Document;        // the whole text
    QString ProjectRoot, ProjectTree;
    bool FileManager = false;  // the file manager panel exists
    QString FCFileLeft, FCFileRight;  // the selected entry of each list, empty when none
    // Asks for one [Prompt]; empty when cancelled.
    std::function<QString()> Prompt;
};

// ELF (PJW) hash over the UTF-16 code units.
quint32 ElfHash(const QString& Text);

// The folder of Path: "/" for a file at the root, without a final "/" otherwise.
QString FileDirOf(const QString& Path);

// Expands the placeholders in one text (prompts, file manager and the table, in that order).
QString ExpandPlaceholders(const QString& Text, const TParamSources& Src);

// The parameter text as arguments: split like a command line as stored, each argument expanded on its own.
// Dir is expanded in place ([CurrentFileDir]); when it held that placeholder, an argument holding the document's
// path is shortened to the file name. DocPath becomes the document's path when an editor is active.
QStringList ExtractParamArgs(const QString& Param, QString& Dir, QString& DocPath, const TParamSources& Src);

// The same as one text for previews (arguments joined, each quoted when it needs it).
QString ExtractParamString(const QString& Param, QString& Dir, QString& DocPath, const TParamSources& Src);

// The parameter text as arguments, as stored: split at blanks outside quotes. "..." groups as it always did (three
// quotes stand for one), '...' groups literally as a shell reads it ('' is an empty argument); a lone ' is a
// character of its argument.
QStringList SplitParameters(const QString& Param);

// Quotes one argument so that SplitParameters reads it back as it is: as it stands when it needs nothing,
// else in single quotes, in double quotes when it holds a single quote.
QString QuoteArgument(const QString& Arg);

// The arguments as the preview shows them: each quoted as above, the blanks inside one argument unbreakable, so
// a wrapped line breaks only where an argument ends and the blanks that split are the only plain ones.
QString ShowArguments(const QStringList& Arguments);

}  // namespace Tools
