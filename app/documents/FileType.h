// File type and encoding detection before a file reaches an editor: header marks, binary extensions, the UTF-16
// test, declared encodings of HTML and XML files, and the whole-file text helpers with mark detection.
#pragma once

#include "DocumentTypes.h"

#include <QByteArray>
#include <QString>

#include "common/BinaryExtensions.h"

#include <functional>

// The settings detection reads (section EditorMisc).
struct TFileTypeSettings {
    bool DetectUTF8 = true;
    bool DetectAll = false;
    bool AllowIllegalCtrlChars = true;
    QString OpenAsBinary;   // lower-case extensions, each followed by one blank
};

// The 28-byte header mark of a password-protected file with the given form byte (7, 6 or 5).
QByteArray CryptHeaderMark(char FormByte);

// Examines FileName (cleared when the file does not exist: the answer is then ftText). Sh gets the first bytes
// (at most 4096). A file that cannot be opened shows the platform's message through ShowError and answers
// ftError.
TFileType IsFileType(QString& FileName, TOpenAs& Oa, QByteArray& Sh, const TFileTypeSettings& Settings,
                     const std::function<void(const QString&)>& ShowError = {});

// The code page a meta tag / an XML declaration of HeaderText declares, or -1; ChosenCodePage is the code page
// chosen so far (kept for the default, 1200 and 1201, and whenever it is 1200 or 1201 itself).
int CharsetFromHtmlMeta(const QString& HeaderText, int ChosenCodePage);
int EncodingFromXmlDeclaration(const QString& HeaderText, int ChosenCodePage);
// 1 no mark (or empty), 2 EF BB BF anywhere, 4 FE FF anywhere, 3 FF FE anywhere (tested in this order).
int IsTextCoding(const QByteArray& Text);

// Encoding codes of the whole-file helpers.
enum TTextFileEncoding { tfeAnsi = 1, tfeUtf8 = 2, tfeUtf16LE = 3, tfeUtf16BE = 4 };
// Reads a whole text file with mark detection; never raises (an error leaves what was read so far).
QString ReadTextFileDetect(const QString& FileName, int& Encoding, bool& WithBOM);
// Writes a whole text file in the encoding; errors are swallowed (the answer says whether it was written).
bool WriteTextFileEncoded(const QString& FileName, const QString& Text, int Encoding, bool WriteBOM);
// The bytes WriteTextFileEncoded writes.
QByteArray EncodeTextFile(const QString& Text, int Encoding, bool WriteBOM);
