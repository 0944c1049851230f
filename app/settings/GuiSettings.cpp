// The worked-out values of the main window's settings applier.
#include "GuiSettings.h"

#include "app/themes/TabColors.h"
#include "common/MemIni.h"
#include "platform/ColorMath.h"
#include "platform/FallbackFonts.h"

#include <QFontDatabase>

#include <cmath>

namespace GuiSettings {

namespace {

// Section name for the toolbar, menu and interface font keys read further down.
const QString kCustomize = QStringLiteral("Customize");

TColor MapChannels(TColor Color, const std::function<int(int)>& F) {
    const TColor c = ColorToRGB(Color, clBlack);
    return Colors::Rgb(F(Colors::RedOf(c)), F(Colors::GreenOf(c)), F(Colors::BlueOf(c)));
}

TColor ReadColor(TMemIniFileW& Ini, const QString& Section, const char* Key, TColor Default) {
    return TColor(Ini.ReadInteger(Section, QLatin1String(Key), std::int32_t(Default)));
}

}  // namespace

TColor Lighten(TColor Color, int Percent) { return LightenPercent(Color, Percent); }

TColor Fade(TColor Color, int Percent) { return FadePercent(Color, Percent); }

// A missing key reads as "Windows" and an emptied one is taken the same way, so both count as
// unstyled. The comparison ignores case: "windows" is unstyled too, and any other non-empty name
// is a style.
bool VisualStyleActive(TMemIniFileW& Ini) {
    const QString style = Ini.ReadString(QStringLiteral("VisualThemes"), QStringLiteral("ActiveVCLStyle"), QStringLiteral("Windows"));
    return !style.isEmpty() && style.compare(QLatin1String("Windows"), Qt::CaseInsensitive) != 0;
}

// The presence of the [Search] key decides, not its value: with [Search] ModalWindow=0 and
// [Customize] ModalWindow=1 the answer is false. The older key is consulted only while the newer
// one is absent.
bool SearchWindowModal(TMemIniFileW& Ini) {
    const QString key = QStringLiteral("ModalWindow");
    if (Ini.ValueExists(QStringLiteral("Search"), key)) return Ini.ReadBool(QStringLiteral("Search"), key, false);
    return Ini.ReadBool(QStringLiteral("Customize"), key, false);
}

void SetSearchWindowModal(TMemIniFileW& Ini, bool Modal) {
    Ini.WriteBool(QStringLiteral("Search"), QStringLiteral("ModalWindow"), Modal);
    if (Ini.ValueExists(QStringLiteral("Customize"), QStringLiteral("ModalWindow")))
        Ini.DeleteKey(QStringLiteral("Customize"), QStringLiteral("ModalWindow"));
}

QString ActiveTheme(TMemIniFileW& Ini) {
    return Ini.ReadString(QStringLiteral("VisualThemes"), QStringLiteral("ActiveTheme"), QStringLiteral("Windows"));
}

// Resolves the system colours into plain values at the moment of the call. A palette already
// computed does not follow a later change of the application's colours and has to be computed
// again.
TPalette ComputePalette(bool Styled) {
    // The window style stands on the application's palette, so both sources are the same colours; only the
    // unstyled dark shadow is a fixed grey.
    TPalette p;
    p.Window = ColorToRGB(clWindow);
    p.WindowText = ColorToRGB(clWindowText);
    p.Highlight = ColorToRGB(clHighlight);
    p.HighlightText = ColorToRGB(clHighlightText);
    p.BtnFace = ColorToRGB(clBtnFace);
    p.BtnHighlight = ColorToRGB(clBtnHighlight);
    p.BtnShadow = ColorToRGB(clBtnShadow);
    p.DarkShadow = Styled ? ColorToRGB(cl3DDkShadow) : Colors::Rgb(200, 200, 200);
    p.InfoBk = ColorToRGB(clInfoBk);
    p.Light = ColorToRGB(cl3DLight);
    p.GrayText = ColorToRGB(clGrayText);
    return p;
}

// P has to come from ComputePalette for the same state, since the keys store resolved colours.
// Only the splash panel depends on Styled: button face under a style, window colour without one.
void WriteDerivedColors(TMemIniFileW& Ini, const TPalette& P, bool Styled) {
    const QString window = QStringLiteral("Window"), colors = QStringLiteral("Colors");
    Ini.WriteInteger(window, QStringLiteral("Splash_PanelColor"), std::int32_t(Styled ? P.BtnFace : P.Window));
    Ini.WriteInteger(window, QStringLiteral("Splash_FontColor"), std::int32_t(P.Highlight));
    Ini.WriteInteger(window, QStringLiteral("Splash_FontColor2"), std::int32_t(P.WindowText));
    Ini.WriteInteger(colors, QStringLiteral("Preset0"), std::int32_t(P.BtnFace));
    Ini.WriteInteger(colors, QStringLiteral("Preset1"), std::int32_t(P.BtnFace));
    Ini.WriteInteger(colors, QStringLiteral("Preset2"), std::int32_t(P.BtnShadow));
}

// Two sources meet here: Face and BorderColor come from the palette, everything else from the
// active theme. P should be computed with the same Styled value, because its DarkShadow, used for
// the border, differs between the two cases.
TDocumentTabColors ReadDocumentTabColors(TMemIniFileW& Ini, const TPalette& P, bool Styled,
                                         const std::function<TColor()>& FirstElementBackground) {
    TDocumentTabColors c;
    c.Face = P.BtnFace;
    c.BorderColor = P.DarkShadow;
    // The tab colour page's defaults, so that opening it and pressing OK leaves the tabs as they are.
    const QString style = Styled ? Ini.ReadString(QStringLiteral("VisualThemes"), QStringLiteral("ActiveVCLStyle"), QString())
                                 : QStringLiteral("Windows");
    // Without a style the name passed is "Windows" whatever ActiveVCLStyle holds, so the Styled
    // argument decides and not the key. Under a style a missing key passes an empty name.
    const Themes::TThemeTabColors t = Themes::ReadThemeTabColors(Ini, ActiveTheme(Ini), style, FirstElementBackground);
    c.ActiveColor = t.ActiveColor;
    c.ActiveColorTo = t.ActiveColorTo;
    c.ActiveFontColor = t.ActiveFontColor;
    c.FontColor = t.FontColor;
    c.BoldActive = t.BoldActive;
    c.CaptureColor = t.CaptureColor;
    c.CaptureColorTo = t.CaptureColorTo;
    return c;
}

// A plain colour has a zero top byte; a system colour may carry nothing in its two middle bytes,
// only an index in the lowest. So 0x00FF8000 passes, while -1, which is 0xFFFFFFFF, fails both
// tests because its top and middle bytes are set.
bool IsPaintableColor(TColor Color) {
    if (Color == clNone || Color == clDefault) return false;
    return (Color & 0xFF000000u) == 0 || (Colors::IsSystemColor(Color) && (Color & 0x00FFFF00u) == 0);
}

int ScaleToDpi(int Size, int Dpi) { return int(std::nearbyint(double(Size) * Dpi / 96.0)); }

namespace {
// Padding around an image at 96 dpi. Settings other than 0 and 1, negative ones included, give the
// largest value.
int ToolbarPixels(int Setting) { return Setting == 0 ? 10 : Setting == 1 ? 12 : 14; }
// The panel scale starts one step lower than the main toolbar's, so the same setting means less
// padding here: 1 is 10 pixels, against 12 above.
int PanelPixels(int Setting) { return Setting == 0 ? 8 : Setting == 1 ? 10 : Setting == 2 ? 12 : 14; }
}  // namespace

double ImageScaling(TMemIniFileW& Ini) {
    bool ok = false;
    const double v = Ini.ReadString(kCustomize, QStringLiteral("ImageScaling"), QString()).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 100.0;
}

// The paddings scale with Dpi alone; ImageScaling enters only through Effective, which picks the
// file type icons. At 96 dpi with ImageScaling 150, Effective is 144 and the icons are 24 pixels,
// while TB stays 12.
TImageListSizes ComputeImageListSizes(TMemIniFileW& Ini, int Dpi, int ImageHeight) {
    TImageListSizes s;
    s.Dpi = Dpi;
    s.TB = ScaleToDpi(ToolbarPixels(Ini.ReadInteger(kCustomize, QStringLiteral("ToolbarSize"), 1)), Dpi);
    s.PT = ScaleToDpi(PanelPixels(Ini.ReadInteger(kCustomize, QStringLiteral("PanelToolbarSize"), 1)), Dpi);
    s.ET = ScaleToDpi(PanelPixels(Ini.ReadInteger(kCustomize, QStringLiteral("EditorToolbarSize"), 2)), Dpi);
    s.Effective = int(std::nearbyint(Dpi * ImageScaling(Ini) / 100.0));
    const int scaled = int(std::nearbyint(s.Effective / 96.0 * 16));
    // The tests run from the highest limit down, so their order matters. The fixed lists cover the
    // ranges next to their own size: 199 still gives 32, 200 gives 33 (from 33.3); 119 gives 16,
    // 120 gives 20.
    if (s.Effective >= 200) {
        s.FileTypeList = TFileTypeList::Scalable;
        s.FileTypeIconSize = scaled;
    } else if (s.Effective >= 192) {
        s.FileTypeList = TFileTypeList::Fixed32;
        s.FileTypeIconSize = 32;
    } else if (s.Effective >= 120) {
        s.FileTypeList = TFileTypeList::Scalable;
        s.FileTypeIconSize = scaled;
    } else {
        s.FileTypeList = TFileTypeList::Fixed16;
        s.FileTypeIconSize = 16;
    }
    // ImageHeight is added as it comes, so it must already suit the resolution. With 16 at 96 dpi
    // and default settings the results are 28, 26, 26 and 28. ToolbarSize takes the panel padding
    // PT; only MainButton uses TB.
    s.MainButton = ImageHeight + s.TB;
    s.PanelToolbarSize = ImageHeight + s.PT;
    s.ToolbarSize = ImageHeight + s.PT;
    s.EditorToolbarSize = ImageHeight + s.ET;
    return s;
}

// The last size that fits wins, so kSets must stay in ascending order. 168 dpi wants 28 and gets
// 24; 72 dpi wants 12, which is below the whole set, and gets 16. The small tolerance keeps an
// exact match from being lost to floating-point error.
int ToolbarImageSizeFor(int EffectiveDpi) {
    static const int kSets[] = {16, 20, 24, 32, 40, 48, 64};
    const double want = 16.0 * EffectiveDpi / 96.0;
    int best = kSets[0];
    for (int s : kSets)
        if (s <= want + 1e-9) best = s;
    return best;
}

std::array<int, 8> StatusPanelWidths(const std::array<int, 8>& Current, const std::array<QString, 8>& Texts,
                                     const std::function<int(const QString&)>& TextWidth, int Dpi) {
    std::array<int, 8> w = Current;
    // TextWidth is called for non-empty texts only. Panels 0 and 1 keep the widths copied from
    // Current.
    for (std::size_t i = 2; i <= 5; ++i) w[i] = Texts[i].isEmpty() ? 40 : TextWidth(Texts[i]) + 20;
    w[6] = w[7] = int(std::nearbyint(250.0 * Dpi / 96.0));
    return w;
}

int MenuStyle(TMemIniFileW& Ini) {
    // The system counts as version 10: the normal style is the default, and 1 stands for it.
    const int ms = Ini.ReadInteger(kCustomize, QStringLiteral("MenuStyle"), 6);
    return ms == 1 ? 6 : ms;
}

QFont::StyleStrategy FontQualityStrategy(int Quality) {
    if (Quality == 3) return QFont::NoAntialias;
    if (Quality >= 4 && Quality <= 6) return QFont::PreferAntialias;
    return QFont::PreferDefault;
}

// Surrounding blanks are allowed, but the rest must be a decimal number that fits an int: " 12 "
// gives 12, while "12px", an empty text and an overflowing number give Default.
int StrictInt(const QString& Text, int Default) {
    bool ok = false;
    const int v = Text.trimmed().toInt(&ok);
    return ok ? v : Default;
}

namespace {
double FontSizeOf(TMemIniFileW& Ini, const QString& Key, double Default) {
    bool ok = false;
    const double v = Ini.ReadString(kCustomize, Key, QString()).trimmed().toDouble(&ok);
    return ok && v > 0 && v < 1000 ? v : Default;
}
}  // namespace

TInterfaceFont ReadInterfaceFont(TMemIniFileW& Ini, const QString& Prefix, bool SystemFont, int MonitorDpi, int ScreenDpi) {
    TInterfaceFont f;
    // The factor stays 1 when either resolution is unknown (zero or less), which also avoids a
    // division by zero. A 144 dpi monitor on a 96 dpi screen gives 1.5.
    const double scale = ScreenDpi > 0 && MonitorDpi > 0 && MonitorDpi != ScreenDpi ? double(MonitorDpi) / ScreenDpi : 1.0;
    if (SystemFont) {
        const QFont sys = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        f.Name = sys.family();
        // pointSizeF is -1 for a font defined in pixels, so 9 points stand in. The scaled size
        // keeps its fraction here, 9 becoming 13.5, while the branch below rounds the same value
        // to 14.
        f.Size = (sys.pointSizeF() > 0 ? sys.pointSizeF() : 9.0) * scale;
        f.Quality = 0;
    } else {
        // The built-in name stands for an installed open font.
        f.Name = Ini.ReadString(kCustomize, Prefix + QStringLiteral("Font"), BuiltInFontName(TBuiltInFont::Proportional));
        f.Size = std::round(FontSizeOf(Ini, Prefix + QStringLiteral("FontSize"), 9.0) * scale);
        f.Quality = Ini.ReadInteger(kCustomize, Prefix + QStringLiteral("FontQuality"), 0);
    }
    // A Font key that is present but empty arrives here, since the default only covers a missing
    // key. The size and quality read with it are dropped too: 8 points, so 12 at a factor of 1.5.
    if (f.Name.isEmpty()) {
        f.Name = BuiltInFontName(TBuiltInFont::Proportional);
        f.Size = std::round(8 * scale);
        f.Quality = 0;
    }
    return f;
}

QFont ToQFont(const TInterfaceFont& F) {
    QFont font(F.Name);
    font.setPointSizeF(F.Size);
    font.setStyleStrategy(FontQualityStrategy(F.Quality));
    return font;
}

bool FillEmptyEditorFonts(TMemIniFileW& Ini) {
    bool wrote = false;
    const QString key = QStringLiteral("Font");
    const struct {
        const char* Section;
        TBuiltInFont Kind;
    } rows[] = {{"Syntax General", TBuiltInFont::FixedPitch}, {"Text", TBuiltInFont::FixedPitch},
                {"Terminal", TBuiltInFont::FixedPitch}};
    for (const auto& r : rows) {
        const QString section = QLatin1String(r.Section);
        // A missing key and an empty value read alike, so both are filled; a font already named is
        // left alone. Only the name is written, never a size.
        if (!Ini.ReadString(section, key, QString()).isEmpty()) continue;
        Ini.WriteString(section, key, BuiltInFontName(r.Kind));
        wrote = true;
    }
    return wrote;
}

}  // namespace GuiSettings
