// Free helpers of the document commands: string and line helpers, the proxy lookup, colour arithmetic, path
// macros and number parsing. Positions count from 1 where a helper names one.
#pragma once

#include "platform/ColorMath.h"
#include "platform/Colors.h"

#include <QString>
#include <cstdint>

bool HasValidFileNameChars(const QString& Text);
QString RemoteFileName(const QString& RemotePath);
// A remote entry ("profile|/path") as messages show it: "/path (profile)"; anything else as it is.
QString RemoteEntryText(const QString& Entry);
QString RemoteParentPath(QString RemotePath);
// Swaps the two bytes of every unit up to the first zero unit (or the end).
void SwapWideByteOrder(QString& Text);
QString CollapseWhiteSpace(const QString& Text);
QString TrimLeftWhiteSpace(const QString& Text);
QString TrimRightKeepLineBreaks(const QString& Text);
// The n-th line (n from 1); lines end at CR, LF or CR LF.
QString GetNthLine(const QString& Text, int N);
// 0 CR LF or none, 1 LF, 2 CR.
int FirstLineBreakKind(const QString& Text);
QString NormalizeLineBreaks(const QString& Text);
// Size of the first file matching Path (wildcards in the name allowed), -1 when none matches.
std::int64_t GetFileSizeByName(const QString& Path);

// The desktop's proxy list in the "proto=host:port;..." form, built from the usual proxy environment variables
// (http_proxy, https_proxy, ftp_proxy, upper or lower case); empty when none is set.
QString QuerySystemProxyText();
// Parses ProxyText (QuerySystemProxyText() when null) for Protocol.
void GetSystemProxy(const QString& Protocol, QString& Host, int& Port, const QString& ProxyText = QString());

// "[EditorDir]" -> the program's folder, "[EditorDrive]" -> its drive (empty on POSIX), then %NAME% variables.
QString ExpandEditorPath(const QString& Text, const QString& ProgramFolder);
// The folder of a shell folder identifier (the CSIDL numbers of the desktop, documents, application data, ...);
// empty for an unknown one.
QString GetSpecialFolder(int Csidl);
bool IsChromeInstalled(const QString& ProgramFolder);
// Decimal, or hexadecimal with "$"; Default when the text is no number.
int ParseIntDefault(const QString& Text, int Default);

// The colour helpers (ColorToHSL, HSLToColor, DarkenColor, LightenColor, ParseColorText, BlendColorsPercent)
// live in platform/ColorMath.h, shared with the editor and the themes. The main window's blend by percent:
namespace MainFunctions {
inline TColor BlendColors(TColor A, TColor B, int Percent) { return BlendColorsPercent(A, B, Percent); }
}
