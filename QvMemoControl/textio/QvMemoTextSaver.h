// Writes rows to a stream or file (encoding, byte-order mark, line breaks, filler rows) and re-encodes rows
// between code pages. Files are replaced safely: temporary file in the same folder, flushed, renamed over.
#pragma once

#include "QvMemoTextRows.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

class QIODevice;

struct TQvSaveSettings {
    int CodePage = 0;            // 8-bit page when no Unicode flag is set; 0 or -1: system ANSI
    bool SaveUnicode = false;    // UTF-16 little-endian
    bool SaveBigUnicode = false; // UTF-16 big-endian
    bool SaveUTF = false;        // UTF-8
    bool UseBOM = false;
    bool BinaryMode = false;     // each row alone, one byte per character, no breaks
    bool IsASCII = false;        // characters 0..255 written as single bytes
    int SysTextType = QvText::Windows;

    // The flags a file save sets from the code page: 1200, 1201 and 65001; any other page is 8-bit text.
    void SetFlagsFromCodePage(int cp);
};

class TQvTextSaver {
public:
    // The break written after row `row` (empty after the last document row and before a continuation row).
    static QStringView BreakAfter(const TQvRowAccess& rows, int row, int sysTextType);

    // Writes mark and rows; EWriteError when the device refuses bytes.
    static void SaveTextToDevice(QIODevice& device, const TQvRowAccess& rows, const TQvSaveSettings& settings);

    // The characters a save with these settings would write as something else ("?" for a character the code
    // page cannot hold, a lone surrogate in UTF-8 or UTF-32, a character above U+00FF as one byte); nothing
    // is written.
    static qint64 CountUnencodable(const TQvRowAccess& rows, const TQvSaveSettings& settings);

    // Replaces the file by the text without ever leaving a partly written file in its place: the text goes to a
    // temporary file in the same folder, which is flushed to disk and renamed over the target, keeping the
    // target's permission bits (and owner, where allowed). A symbolic link is followed and its target replaced.
    // On failure the target is untouched, the temporary file removed, and false returned with the reason.
    static bool SaveToFile(const QString& fileName, const TQvRowAccess& rows, const TQvSaveSettings& settings,
                           QString* errorMessage = nullptr);

    // The byte-level part of SaveToFile: writer fills the temporary file (throwing Exception on a failure), then
    // it is flushed, given the target's mode and owner, and renamed over the target. followLink false refuses a
    // target that is a symbolic link instead of replacing what it points to.
    static bool ReplaceFileSafely(const QString& fileName, const std::function<void(QIODevice&)>& writer,
                                  QString* errorMessage = nullptr, bool followLink = true);
    static bool WriteBytesSafely(const QString& fileName, QByteArrayView bytes, QString* errorMessage = nullptr,
                                 bool followLink = true);
};

// Each character becomes one byte, its low byte.
QByteArray StringToBinary(QStringView s);
// Exchanges the two bytes of each of count UTF-16 units in place; count < 1: up to the terminating zero.
void SwapByteOrder(char16_t* buffer, qsizetype count);

// Row re-encoders: the text of one row through code pages.
namespace QvTextConvert {
// Bytes of the row in fromCp read again as toCp (repairs text read with the wrong 8-bit page).
QString AnsiToAnsi(const QString& row, int fromCp, int toCp);
// Through cp and back: characters cp cannot hold become its replacement.
QString StringToAnsi(const QString& row, int cp);
// Every character replaced by the character whose code is its byte in cp.
QString StringToAscii(const QString& row, int cp);
// Byte characters 32..255 read as text of cp, 0..31 shown as symbols, characters above 255 kept.
QString AsciiToString(const QString& row, int cp);
} // namespace QvTextConvert
