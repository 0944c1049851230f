// The readable macro script of the macro editor: one script line per stored line of a ".mcr" file (the code's
// name, a tab and the count when it is not 0, a tab and the quoted text when there is one; "[CRLF]" between
// the quoted parts of a text with line breaks), indented one tab per loop or condition level. Qt Core only.
#pragma once

#include "app/macros/MacroFiles.h"

#include <QString>
#include <QStringList>

// One script line split: the code (-1 for a name that is no code), the count as typed ("0" when empty) and the
// text with its "[CRLF]" markers and quotes still in it.
struct TMacroScriptLine {
    int Code = -1;
    QString Name, CountText, Text;
};

// The stored lines as script text, each line ended by CR LF. False with BadLine (from 0) set for the first
// stored line that does not parse; Script is then empty.
bool StoredToScript(const QStringList& Stored, QString& Script, int* BadLine = nullptr);
// A stored step as code, count and text (line breaks as CR LF); false for empty, comment and bad lines.
bool ParseStoredMacroLine(const QString& Line, TMacroCmd& Cmd, int& Count, QString& Text, bool* Bad = nullptr);
TMacroScriptLine ParseScriptLine(const QString& Line);
// The script as stored lines: empty lines and "//" comments unchanged, one trailing empty line dropped. False
// with BadLine (from 0) set for the first line with an unknown name, a count that is no number, a lone "/"
// start, or a step the player would refuse; Stored is then empty.
bool ScriptToStored(const QString& Script, QStringList& Stored, int* BadLine = nullptr);
