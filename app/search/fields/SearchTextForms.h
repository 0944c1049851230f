// The three forms of a search text. Text form holds real tabs and CR LF; display form shows each tab as the tab
// mark U+001F U+00BB and each CR LF as the line-break mark U+001F U+00A6, so a one-line field can hold it; stored
// form (settings values) writes them as U+200B and U+200C. While "Regular expressions" is checked a field shows
// the escapes "\t" and "\r\n" instead of the marks.
#pragma once

#include <QString>

#include <cstdint>

namespace SearchText {
inline constexpr QChar MarkLead = QChar(0x1F);
inline const QString TabMark = QStringLiteral("\x1F\u00BB");
inline const QString BreakMark = QStringLiteral("\x1F\u00A6");
inline const QString TabEscape = QStringLiteral("\\t");
inline const QString BreakEscape = QStringLiteral("\\r\\n");
}  // namespace SearchText

// Tab first, then CR LF; a lone CR or LF stays.
QString TextToDisplay(const QString& Text);
QString DisplayToText(const QString& Text);
QString DisplayToStored(const QString& Text);
QString StoredToDisplay(const QString& Text);
// The conversions when a "Regular expressions" box is checked (marks to escapes) or unchecked (back).
QString MarksToEscapes(const QString& Text);
QString EscapesToMarks(const QString& Text);
// The text that copy and cut put on the clipboard: escapes (when RegEx) or marks become real tabs and CR LF.
QString FieldTextToClipboard(const QString& Text, bool RegEx);
// A pasted text that spans lines: every line break (CR LF, LF or CR) becomes CR LF, then the marks are shown.
// Answers false (Display untouched) for a text on one line, which the field pastes as it is.
bool MultiLinePasteToDisplay(const QString& Clip, QString& Display);

// True when every character is a blank, 0-9, A-F or a-f; the empty text too.
bool IsHexText(const QString& Text);
// Each complete group of N characters, read as a hexadecimal number, becomes one UTF-16 code unit; a shorter tail
// is dropped. Ok (when given) turns false on a group that is no hexadecimal number, and the result is empty.
QString HexToText(const QString& Text, int N, bool* Ok = nullptr);
// Whether a typed character passes the hex key filter (Backspace, blank, 0-9, A-F, a-f).
bool IsHexKeyChar(QChar C);

// Mixes two colours (0x00BBGGRR, already resolved to RGB) per channel: Percent 0 gives Color2.
std::uint32_t BlendSearchColors(std::uint32_t Color1, std::uint32_t Color2, int Percent);

// The clipboard's text, and setting it as Unicode text. Qt's clipboard is always open, so no retries are needed.
QString ReadClipboardText();
void WriteClipboardText(const QString& Text);
