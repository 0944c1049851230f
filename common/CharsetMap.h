// Code pages for loading, saving, detection and display: lookups, the encoding list, detection and
// conversion between 8-bit text and UTF-16, plus the editor's converters CodePageToWide / WideToCodePage.
//
// Markers: DecodeAnsi takes 0 for the default code page (20127), EncodeAnsi and DecodeBufferToString take
// -1; elsewhere 0 is the ANSI code page. Code page 28591 is converted as 1252. Every routine may be called
// from any thread.
#pragma once

#include "common/CharsetTable.h"

namespace CharsetMap {

// This unit's table (37 built-in rows, beginning with "Auto Detect").
const TCharsetTable& Table();

// Web charset name of the first row with the code page; empty when none.
QString CodePageToCharset(int CodePage);
// Display name of the first row with the code page; "Auto-Detect" when none.
QString CodePageToName(int CodePage);
// S as 8-bit text of the code page; when nothing comes out, S in the ANSI code page.
QByteArray EncodeAnsi(QStringView S, int CodePage);
// Bytes of the code page as text into S; false (S then holds the bytes read in the ANSI code page) when the
// conversion gave nothing, and false with S untouched for empty Bytes.
bool DecodeAnsi(QByteArrayView Bytes, QString& S, int CodePage);
// Fills List with the encoding names: without variants the auto-detect entry, ANSI, UTF-8, UTF-16,
// UTF-16 big-endian, then the rest; with variants ANSI first and each Unicode form also with " []".
void FillEncodingList(QStringList& List, bool WithBomVariants);
void FillEncodingList(TElWideStrings& List, bool WithBomVariants);
// The likely code page of Text (up to 64 KB: the loader hands over a sample spread over the file); List
// receives "name|percent#confidence" for each candidate, best first, followed by the encoding list without
// the candidates' plain names. Nothing detected: DefaultCodePage (0 = ANSI) is returned and List is left alone.
int DetectCodePages(QByteArrayView Text, QStringList& List, int DefaultCodePage);
int DetectCodePages(QByteArrayView Text, TElWideStrings& List, int DefaultCodePage);
// Decodes Count bytes into Dest and returns the characters written. DestCapacity -1 means the caller
// has room for 4 * Count characters; output beyond DestCapacity is cut.
qsizetype DecodeBuffer(int CodePage, const char* Bytes, qsizetype Count, QChar* Dest, qsizetype DestCapacity = -1);
// Encodes Count characters into Dest and returns the bytes written (DestCapacity -1: 4 * Count). When
// nothing comes out, the characters in the ANSI code page fill exactly Count bytes.
qsizetype EncodeBuffer(int CodePage, const QChar* Chars, qsizetype Count, char* Dest, qsizetype DestCapacity = -1);
// DecodeAnsi for a byte pointer; a null pointer gives false with S untouched; the fallback text ends at the
// first zero byte.
bool DecodeBufferToString(const char* Bytes, qsizetype Count, QString& S, int CodePage);

} // namespace CharsetMap

// The editor's converters. WideToCodePage: empty text gives no bytes, otherwise CharsetMap::EncodeAnsi with
// the code page taken as a 16-bit value. CodePageToWide: empty input gives false and keeps Out, otherwise
// the result of CharsetMap::DecodeAnsi.
QByteArray WideToCodePage(QStringView Text, int CodePage);
bool CodePageToWide(QByteArrayView Bytes, QString& Out, int CodePage);
