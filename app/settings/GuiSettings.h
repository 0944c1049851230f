// The values the main window's settings applier works out before it touches a widget: the interface palette
// and the document tab colours, the toolbar and icon sizes for a resolution, the status-bar widths, the menu
// style and the interface fonts. Kept apart from the window so that each rule is tested on its own.
#pragma once

#include "platform/Colors.h"

#include <QFont>
#include <QString>

#include <array>
#include <functional>

class TMemIniFileW;

namespace GuiSettings {

// ---- colour arithmetic (system colours resolved first, each channel on its own)

// channel + (255 - channel) * Percent / 100, the quotient rounded half away from zero.
TColor Lighten(TColor Color, int Percent);
// channel - round((255 - channel) * f) with f = Percent / 100 as a single-precision number, rounded half to
// even; below 0 gives 0.
TColor Fade(TColor Color, int Percent);

// ---- the palette

// A window style other than the built-in "Windows" is active ([VisualThemes] ActiveVCLStyle).
bool VisualStyleActive(TMemIniFileW& Ini);
// Whether the find/replace window runs modally: [Search] ModalWindow, or [Customize] ModalWindow where only that
// older key stands (default off). Setting it writes the [Search] key and removes the older one.
bool SearchWindowModal(TMemIniFileW& Ini);
void SetSearchWindowModal(TMemIniFileW& Ini, bool Modal);
// The active theme's name ([VisualThemes] ActiveTheme, "Windows").
QString ActiveTheme(TMemIniFileW& Ini);

struct TPalette {
    TColor Window = clWhite, WindowText = clBlack, Highlight = 0, HighlightText = clWhite, BtnFace = 0,
           BtnHighlight = clWhite, BtnShadow = 0, DarkShadow = 0, InfoBk = 0, Light = 0, GrayText = 0;
};
// The palette of the application's colours; without a style the dark shadow is RGB 200,200,200.
TPalette ComputePalette(bool Styled);

// Splash colours ([Window]) and the colour dialog's presets ([Colors]), rewritten on every application.
void WriteDerivedColors(TMemIniFileW& Ini, const TPalette& P, bool Styled);

// The colours the six tab groups paint their document tabs with.
struct TDocumentTabColors {
    TColor Face = 0;             // inactive tabs and the bar's background
    TColor ActiveColor = 0;      // the active tab, fading from here ...
    TColor ActiveColorTo = 0;    // ... to here (a value that is no colour paints the tab in one colour)
    TColor ActiveFontColor = 0;  // the active tab's caption
    TColor FontColor = 0;        // the other captions
    TColor BorderColor = 0;      // the flat border of the last group
    bool BoldActive = false;
    TColor CaptureColor = 0, CaptureColorTo = 0;  // the tab of the document that captures the clipboard
};
// The active theme's seven tab keys with the tab colour page's defaults for the active window style (the
// [Customize] keys only under "Windows"). FirstElementBackground: the element list's first background, which
// "Charcoal Dark Slate" fades its active tab to under its style.
TDocumentTabColors ReadDocumentTabColors(TMemIniFileW& Ini, const TPalette& P, bool Styled,
                                         const std::function<TColor()>& FirstElementBackground = {});
// A stored colour that paints: a plain RGB value or a system colour (not -1, clNone or clDefault).
bool IsPaintableColor(TColor Color);

// ---- toolbar and icon sizes (the three size settings, for one resolution)

// round(Size * Dpi / 96), halves to even.
int ScaleToDpi(int Size, int Dpi);

enum class TFileTypeList { Fixed16, Fixed32, Scalable };
struct TImageListSizes {
    int Dpi = 96;
    int TB = 12, PT = 10, ET = 12;     // the three sizes scaled
    int Effective = 96;                // the resolution with ImageScaling applied
    TFileTypeList FileTypeList = TFileTypeList::Fixed16;
    int FileTypeIconSize = 16;         // square
    int MainButton = 28;               // B: main toolbar buttons, the bar B + 1 high
    int PanelToolbarSize = 26, ToolbarSize = 26, EditorToolbarSize = 28;
};
TImageListSizes ComputeImageListSizes(TMemIniFileW& Ini, int Dpi, int ImageHeight);
// The toolbar images' side for a resolution: the largest set size not above 16 * Effective / 96.
int ToolbarImageSizeFor(int EffectiveDpi);
// [Customize] ImageScaling as a number, 100 when absent or not a number.
double ImageScaling(TMemIniFileW& Ini);

// Panels 2 to 5: text width + 20, or 40 without text; panels 6 and 7: round(250 * Dpi / 96). Others unchanged.
std::array<int, 8> StatusPanelWidths(const std::array<int, 8>& Current, const std::array<QString, 8>& Texts,
                                     const std::function<int(const QString&)>& TextWidth, int Dpi);

// ---- menus, fonts, numbers

// [Customize] MenuStyle (6 on this system, whose version counts as 10); 1 stands for that default.
int MenuStyle(TMemIniFileW& Ini);

// Font quality 0-6 as Qt's strategy: 3 without antialiasing, 4 to 6 antialiased, the others the default.
QFont::StyleStrategy FontQualityStrategy(int Quality);

// The interface font of the menus and the tab groups: a family, a point size and a quality.
struct TInterfaceFont {
    QString Name;
    double Size = 9;
    int Quality = 0;
};
// SystemFont on: the system's general font, its size scaled by MonitorDpi / ScreenDpi; off: the Font,
// FontSize and FontQuality keys (Prefix "" or "GUI") with the open-font fallback for the built-in name.
TInterfaceFont ReadInterfaceFont(TMemIniFileW& Ini, const QString& Prefix, bool SystemFont, int MonitorDpi, int ScreenDpi);
QFont ToQFont(const TInterfaceFont& F);

// A whole number, or Default for any other text (the conversion error of a hand-edited key does not stop the
// applier).
int StrictInt(const QString& Text, int Default);

// The editor fonts written once when empty: [Syntax General], [Text] and [Terminal] a fixed-pitch open font, so
// that plain text too lines up with the ruler and its columns. Answers whether anything was written.
bool FillEmptyEditorFonts(TMemIniFileW& Ini);

}  // namespace GuiSettings
