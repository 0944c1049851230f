// Private-profile (INI file) functions: keyed reads and writes on INI files, with a per-file parse cache.
//
// Files keep their encoding: FF FE means UTF-16 LE, FE FF UTF-16 BE, EF BB BF UTF-8, anything else (and a new
// file) the ANSI code page. Lines the call does not change are written back byte for byte; every write replaces
// the file atomically (temporary file beside it, then rename). Section and key names compare case-insensitively.
// A null pointer stands for the API's NULL argument; lengths are in UTF-16 code units.
#pragma once

#include <QString>
#include <cstdint>

// Value of Key in Section, or the default (trailing blanks removed). Null Section: all section names; null Key: all
// key names of Section; both as zero-terminated names followed by one more zero. Answers the characters copied
// without the terminator: Size - 1 when a value was cut, Size - 2 when a name list was cut.
uint32_t GetPrivateProfileStringW(const char16_t* Section, const char16_t* Key, const char16_t* Default,
                                  char16_t* Buffer, uint32_t Size, const QString& FileName);

// Every line of Section except comments and blank lines, trimmed, as zero-terminated entries plus one more zero;
// Size - 2 when cut.
uint32_t GetPrivateProfileSectionW(const char16_t* Section, char16_t* Buffer, uint32_t Size, const QString& FileName);

// Sets Key in Section to Value; a null Value deletes the key, a null Key the section, all three null only drops the
// cached copy of the file (flush). Answers false when the file cannot be written, and when a name would not read
// back as itself from the line it makes (a key starting with "[" or ";" or holding "=", a section holding "]").
bool WritePrivateProfileStringW(const char16_t* Section, const char16_t* Key, const char16_t* Value,
                                const QString& FileName);

// A write batch on FileName: until the outermost End, WritePrivateProfileStringW changes only the cached copy of
// the file (reads see the changes) and End stores the file once. A flush inside a batch stores what it holds.
// End answers false when that store failed; the writes inside the batch answered true.
bool BeginPrivateProfileBatch(const QString& FileName);
bool EndPrivateProfileBatch(const QString& FileName);

// The text of a name or value the functions above answer: Size units (-1: up to the zero) as they are. Unlike
// QString::fromUtf16 it keeps a leading U+FEFF, which is text of the name here, not a byte-order mark.
QString ProfileUnits(const char16_t* Units, qsizetype Size = -1);
