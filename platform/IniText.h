// Byte/text conversion of INI and list files: UTF-16 unit by unit (lossless), other code pages via the converter.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace IniText {

// CodePage 0 or -1 is the system ANSI code page; 1200/1201 are UTF-16 LE/BE, 65001 UTF-8; other numbers are
// Windows code pages. No byte-order mark is read or written here.
QString Decode(int CodePage, const QByteArray& Bytes);
QByteArray Encode(int CodePage, const QString& Text);

// The code page of an existing file by its byte-order mark (65001, 1200, 1201); 0 (ANSI) for a file without one
// or one that cannot be read.
int FileCodePage(const QString& FileName);

// Text of a file with automatic detection: the UTF-8, UTF-16 LE or BE mark decides (and is skipped), otherwise ANSI.
QString DecodeDetect(const QByteArray& Bytes);

// S without the characters <= U+0020 at both ends.
QString TrimControls(QStringView S);

// Splits at CR LF, lone CR and lone LF; a break at the very end adds no empty line.
QStringList SplitLines(const QString& Text);

}  // namespace IniText
