// The macro recorder and its files: one ".mcr" file per macro (one stored step a line) and the macro list
// "_macrolist.txt" (name "|" shortcut), both in the macro folder of the data folder. Qt Core only, so the fuzz
// target and the tests link the file half without windows.
#pragma once

#include "QvMemoControl/control/QvMemoKeyTypes.h"

#include <QString>
#include <QStringList>

// How a macro file or list was stored, so that it is written back the same way.
enum class TMacroFileEncoding { None, Ansi, Utf8Bom, Utf16LE, Utf16BE };

// Reads a text file with byte-order-mark detection (else the ANSI code page) into lines split at CR LF, LF or
// CR. False when the file cannot be read.
bool ReadMacroTextFile(const QString& Path, QStringList& Lines, TMacroFileEncoding& Encoding);
// The same on bytes already read (the fuzz target and the tests).
QStringList DecodeMacroText(const QByteArray& Bytes, TMacroFileEncoding& Encoding);
// The bytes of the lines, each ended by CR LF. None and Ansi become UTF-8 with a byte-order mark when a
// character does not fit the ANSI code page, so typed text is never turned into "?".
QByteArray EncodeMacroText(const QStringList& Lines, TMacroFileEncoding Encoding);
// Writes through a temporary file and a rename; false with Error set when that fails (the old file stays).
bool WriteMacroTextFile(const QString& Path, const QStringList& Lines, TMacroFileEncoding Encoding, QString* Error);

// A macro name becomes a file name of the macro folder only when it holds no "/", "\", "|" or control character,
// is not empty and is not "." or "..".
bool IsValidMacroName(const QString& Name);

// The stored line of a step: ordinal, blank, count, blank, text with CR LF (and a lone LF or CR) as U+0008.
QString MacroStoredLine(TMacroCmd Cmd, int Count, const QString& Text);
// Reads a stored line as the player does. False for an empty or comment ("//") line and for a line that does
// not parse (Bad set then): a command that is no number, outside 0..133 or one of the reserved 13, 15, 16, or a
// count that is no number. Count keeps the caller's value when the line carries none.
bool ParseMacroStoredLine(const QString& Line, TMacroCmd& Cmd, int& Count, QString& Text, bool* Bad = nullptr);
// The index of the first stored line that does not parse, -1 when all do.
int FindBadMacroLine(const QStringList& Lines);

// The value name of a step code ("cmdInsertChar"); empty outside 0..133.
QString MacroCmdName(int Index);
// The code of a value name, compared without regard to case; -1 when no code has it.
int MacroCmdFromName(const QString& Name);

// Sorts the list lines with the locale-aware comparison that ignores case, applied to whole lines.
void SortMacroList(QStringList& List);
// One list line split at its first "|": name and shortcut (0 without "|" or for a shortcut that is no number).
void SplitMacroListLine(const QString& Line, QString& Name, int& ShortCut, bool* HasShortCut = nullptr);

// What LoadMacro found.
enum class TMacroLoad { Loaded, Missing, BadName, BadLine, Unreadable };

// The recorder of one document editor (a split view's second pane records into the first pane's).
class TMacroRecorder : public TMacroHolder {
public:
    // SavePath: the macro folder; a "/" is appended when missing and the folder is made when it does not exist.
    explicit TMacroRecorder(const QString& SavePath);

    void AddItem(TMacroCmd Cmd, int Count, const QString& Text) override;
    // Step Index as the player reads it: false outside the list and for empty, comment and bad lines.
    bool ReadItem(int Index, TMacroCmd& Cmd, int& Count, QString& Text) const;
    void Clear();

    // Empties the list, then reads Name + ".mcr". Only a file whose every line parses is taken; otherwise the
    // list stays empty, the holder is not loaded and BadLineNumber (from 1) names the first bad line.
    TMacroLoad LoadMacro(const QString& Name);
    // Writes the list as Name + ".mcr" (temporary file and rename) and makes it the loaded macro. False with
    // LastError set when the name is refused or the write fails; the steps stay in the holder.
    bool SaveMacro(const QString& Name);
    bool NewMacro(const QString& Name) { return SaveMacro(Name); }

    // The sorted macro list (empty without the file), remembering the list file's encoding for SetMacroList.
    QStringList GetMacroList();
    // Sorts List and writes it as the list file; false with LastError set when the write fails.
    bool SetMacroList(QStringList& List);
    // Deletes Name's file and its list line (the list is written back also when no line had the name).
    bool DeleteMacro(const QString& Name);
    void DeleteCurrentMacro();

    static QString GetMacroCmdName(int Index) { return MacroCmdName(Index); }

    int ItemCount() const { return int(FItems.size()); }
    bool Loaded() const { return !FMacroName.isEmpty(); }
    QString MacroName() const { return FMacroName; }
    QString SavePath() const { return FSavePath; }
    const QStringList& Items() const { return FItems; }
    void SetItems(const QStringList& Items) { FItems = Items; }
    int BadLineNumber() const { return FBadLine; }
    QString LastError() const { return FLastError; }
    TMacroFileEncoding Encoding() const { return FEncoding; }
    QString MacroFilePath(const QString& Name) const { return FSavePath + Name + QStringLiteral(".mcr"); }
    QString ListFilePath() const { return FSavePath + QStringLiteral("_macrolist.txt"); }

private:
    QStringList FItems;
    QString FMacroName, FSavePath, FLastError;
    TMacroFileEncoding FEncoding = TMacroFileEncoding::None, FListEncoding = TMacroFileEncoding::None;
    int FBadLine = 0;
};
