// How Tessaly writes a definition back: a file's own form (encoding, mark, line break), read by the rules of the
// reader that reads it, and the file's lines patched with what the documents changed, so that a save touches only
// the lines the pages changed.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace SynFile {

// Whose rules decode a file: the definition reader's (a mark, else UTF-8 when valid, else the ANSI code page) or
// the INI reader's that reads the companion (a mark, else the ANSI code page).
enum class TReader { Definition, Companion };

struct TForm {
    enum TKind { Utf16LE, Utf16BE, Utf8Bom, Utf8, Ansi };
    TKind Kind = Utf16LE;
    TReader Reader = TReader::Definition;
    QString Break = QStringLiteral("\r\n");
    bool FinalBreak = true;
};

// The file's lines as its reader splits them (CR LF, CR, LF; a break at the end adds no line) and its form.
QStringList LinesOf(const QByteArray& Bytes, TReader Reader, TForm* Form = nullptr);
// Lines joined with the form's break (and one at the end when the file had one), encoded with its mark.
QByteArray BytesOf(const TForm& Form, const QStringList& Lines);

// File's lines with the changes from the document lines Before to After (both as TQvMemIniFile::GetStrings gives
// them) applied. A section is known by its name (ASCII case folded, as the documents look sections up) and by how
// many of that name stand before it. A section the pages did not change keeps every line, spelling and comment;
// in a changed one the lines the change left alone stay where they stood, a changed line takes its old place and
// a new one goes after the line before it; a section made by the pages goes at the end, one they dropped goes with
// its lines. HeaderBefore and HeaderAfter: the definition's ";{...}" first line, put in place when it changed
// (both empty for a companion).
QStringList Patched(const QStringList& File, const QStringList& Before, const QStringList& After,
                    const QString& HeaderBefore, const QString& HeaderAfter);

// Whether two documents' lines (as GetStrings gives them) hold the same sections with the same lines; the order of
// sections of different names does not count, since nothing reads by it.
bool SameDocument(const QStringList& A, const QStringList& B);

}  // namespace SynFile
