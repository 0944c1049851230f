// Document tab colours: the seven keys of a theme with the defaults the tab colour page shows for absent ones
// (the settings applier reads the same, so opening the page and pressing OK never changes a tab), the colour
// texts the page trades with the picker, and the groups of [TabColors] that colour tabs by file extension or
// folder. No widgets here: the page, the group dialog and the main window's tab drawing all build on it.
#pragma once

#include "platform/Colors.h"

#include <QString>

#include <functional>
#include <vector>

class TMemIniFileW;

namespace Themes {

// "#RRGGBB" (with Hash) or "RRGGBB" of the colour as it paints now; -1 gives "#-1" or "-1".
QString ColorToHexText(TColor Color, bool Hash);
// "#-1..." gives -1; a leading "#" is dropped; a leading "-" gives no colour; then characters 1-2, 3-4, 5-6 are
// red, green, blue (more are ignored, a shorter text reads what is left as one number, blue first). A text that
// is no hexadecimal number gives no colour.
TColor HexTextToColor(const QString& Text);

// Where a window style's defaults come from: the desktop look ("Windows"), a loaded style's own palette, or the
// system colours standing in for a style that is not loaded.
enum class TTabStyleCase { Windows, Style, Fallback };
TTabStyleCase TabStyleCase(const QString& StyleName);

struct TThemeTabColors {
    TColor ActiveColor = 0, ActiveColorTo = 0, ActiveFontColor = 0, FontColor = 0;
    bool BoldActive = false;
    TColor CaptureColor = 0, CaptureColorTo = 0;
    TColor BarColor = clBtnFace;  // the tab bar behind the tabs (the page's samples)
};
// The seven keys of "Theme_" + Theme under the window style StyleName. FirstElementBackground gives the
// background of the element list's first row; it is asked only for "Charcoal Dark Slate" under its style.
TThemeTabColors ReadThemeTabColors(TMemIniFileW& Ini, const QString& Theme, const QString& StyleName,
                                   const std::function<TColor()>& FirstElementBackground);
// Writes them, in the order the themes dialog's apply step has them.
void WriteThemeTabColors(TMemIniFileW& Ini, const QString& Theme, const TThemeTabColors& C);

// ---- [TabColors]: groups of extensions, or one folder

struct TTabColorGroup {
    QString Text;  // ".htm;.html;" or "./srv/web;"
    TColor Top = clBlack, Bottom = clBlack;
    bool OverrideActive = false;
};
// A leading "." and a trailing ";" added, and "." after every inner ";" not followed by one: "htm; css" gives
// ".htm;. css;". Blanks stay.
QString NormalizeTabColorGroup(const QString& Text);
// A folder (the text starts with "/" once a leading "." is dropped) whose path holds ";": the group format
// cannot keep it apart from the next entry.
bool IsUnstorableFolderGroup(const QString& Text);
// The groups in key order, stopping at the first missing number and skipping empty texts.
std::vector<TTabColorGroup> ReadTabColorGroups(TMemIniFileW& Ini, bool* Enabled = nullptr);
// Erases [TabColors] and writes Enabled and the groups numbered from 0 (memory only).
void WriteTabColorGroups(TMemIniFileW& Ini, bool Enabled, const std::vector<TTabColorGroup>& Groups);

// The colours of a document tab: Inactive twice and no override unless Enabled and a group matches: the first
// group whose text holds the lower-cased extension + ";", or which is exactly the file's folder ("." + the
// lower-cased path up to its last "/", the root "/" kept). A file without an extension matches nothing; the
// lookup stops at the first missing or empty number.
void LookupTabColor(TMemIniFileW& Ini, bool Enabled, TColor Inactive, const QString& Ext, const QString& Path,
                    TColor& Top, TColor& Bottom, bool& Override);

}  // namespace Themes
