// Code pages for the dialogs, tools, web and mail code that pick an encoding by name: lookups by code page,
// display name and web charset name, the encoding list and conversion between 8-bit text and UTF-16.
//
// Markers: EncodeAnsi and DecodeAnsi take -1 for the default code page (20127); 0 is the ANSI code page.
// Code page 28591 is passed on unchanged. Every routine may be called from any thread.
#pragma once

#include "common/CharsetTable.h"

namespace unitCharsetMap {

// This unit's table (36 built-in rows, beginning with the two "US-ASCII" rows).
const TCharsetTable& Table();

// Web charset name of the first row with the code page; empty when none.
QString CodePageToCharset(int CodePage);
// Display name of the first row with the code page (0: the ANSI code page); "System Default" when none.
QString CodePageToName(int CodePage);
// S as 8-bit text of the code page; when nothing comes out, S in the ANSI code page.
QByteArray EncodeAnsi(QStringView S, int CodePage);
// Bytes of the code page as text into S; false when the conversion gave nothing (S then holds the bytes read
// in the ANSI code page) and false with S untouched for empty Bytes.
bool DecodeAnsi(QByteArrayView Bytes, QString& S, int CodePage);
// Fills List: ANSI, UTF-8, UTF-16, UTF-16 big-endian (each Unicode form also with " []" when
// WithBomVariants), then the rest; "Auto-Detect" at the top when WithAutoDetect and no variants.
void FillEncodingList(QStringList& List, bool WithBomVariants, bool WithAutoDetect);
void FillEncodingList(TElWideStrings& List, bool WithBomVariants, bool WithAutoDetect);
// "us-ascii" and unknown names give the default code page, "windows-N" gives N (1252 when N is no number).
int CharsetToCodePage(const QString& Charset);
// The code page of a display name (ignoring case), Default when none; exactly "Auto-Detect" gives 50001.
int NameToCodePage(const QString& Name, int Default);
// The UTF-8 bytes of S.
QByteArray EncodeUtf8(QStringView S);

} // namespace unitCharsetMap
