// Document tab colours of a theme and the tab colour groups of [TabColors].
#include "TabColors.h"

#include "common/MemIni.h"
#include "platform/ColorMath.h"
#include "platform/WindowStyle.h"

namespace Themes {

namespace {

const QString kCustomize = QStringLiteral("Customize");
const QString kTabColors = QStringLiteral("TabColors");
// All 32 bits set, which is -1 when stored as a signed integer; the hex text functions treat it
// separately.
constexpr TColor kMinusOne = TColor(0xFFFFFFFFu);
constexpr TColor kCaptureTop = 0xF0C8FF, kCaptureBottom = 0xB496CD;  // RGB 255,200,240 and 205,150,180

// The default passes through a signed 32-bit integer, so colours with the top bit set are held as
// negative numbers and come back unchanged.
TColor ReadColor(TMemIniFileW& Ini, const QString& Section, const char* Key, TColor Default) {
    return TColor(Ini.ReadInteger(Section, QLatin1String(Key), std::int32_t(Default)));
}

}  // namespace

// The text is in red, green, blue order while the number holds blue highest: 0xF0C8FF becomes
// "FFC8F0". Each part is padded to two digits, so a small value does not shift the others.
QString ColorToHexText(TColor Color, bool Hash) {
    if (Color == kMinusOne) return Hash ? QStringLiteral("#-1") : QStringLiteral("-1");
    const TColor c = ColorToRGB(Color);
    return (Hash ? QStringLiteral("#") : QString()) + QStringLiteral("%1%2%3")
                                                          .arg(Colors::RedOf(c), 2, 16, QLatin1Char('0'))
                                                          .arg(Colors::GreenOf(c), 2, 16, QLatin1Char('0'))
                                                          .arg(Colors::BlueOf(c), 2, 16, QLatin1Char('0'))
                                                          .toUpper();
}

TColor HexTextToColor(const QString& Text) {
    if (Text.startsWith(QLatin1String("#-1"))) return kMinusOne;
    QString t = Text;
    if (t.startsWith(u'#')) t.remove(0, 1);
    else if (t.startsWith(u'-')) return clNone;
    // Swaps the pairs back: "FFC8F0" becomes "F0C8FF" and so 0xF0C8FF. Characters after the sixth
    // are ignored.
    const QString bgr = t.mid(4, 2) + t.mid(2, 2) + t.mid(0, 2);
    bool ok = false;
    const uint v = bgr.toUInt(&ok, 16);
    // A text that is no number (typed by hand into the picker) gives no colour rather than a failure.
    return ok ? TColor(v) : clNone;
}

// An empty name counts as the desktop look. A name that WindowStyles does not know gives Fallback,
// so in the Style case Find has returned a style.
TTabStyleCase TabStyleCase(const QString& StyleName) {
    if (StyleName.isEmpty() || StyleName == WindowStyles::SystemStyleName) return TTabStyleCase::Windows;
    return WindowStyles::Find(StyleName) ? TTabStyleCase::Style : TTabStyleCase::Fallback;
}

// Works in two layers: d collects the defaults for the kind of window style, then the theme's own
// section overrides them key by key.
TThemeTabColors ReadThemeTabColors(TMemIniFileW& Ini, const QString& Theme, const QString& StyleName,
                                   const std::function<TColor()>& FirstElementBackground) {
    const QString section = QStringLiteral("Theme_") + Theme;
    // What an absent key shows; only the desktop look falls back to the [Customize] keys.
    TThemeTabColors d;
    // The bold flag takes its default from [Customize] whatever the window style.
    d.BoldActive = Ini.ReadBool(kCustomize, QStringLiteral("BoldFontActiveTab"), false);
    // The Style and Fallback cases leave these two as they are; the desktop case replaces them
    // below.
    d.CaptureColor = kCaptureTop;
    d.CaptureColorTo = kCaptureBottom;
    switch (TabStyleCase(StyleName)) {
    case TTabStyleCase::Windows:
        d.ActiveColor = ReadColor(Ini, kCustomize, "ActiveEditorTabColor", 0xCCFFCC);
        d.ActiveColorTo = ReadColor(Ini, kCustomize, "ActiveEditorTabColorTo", clWhite);
        d.ActiveFontColor = clBlack;
        d.FontColor = clGrayText;
        d.CaptureColor = ReadColor(Ini, kCustomize, "CaptureClipboardTabColor", kCaptureTop);
        d.CaptureColorTo = ReadColor(Ini, kCustomize, "CaptureClipboardTabColorTo", kCaptureBottom);
        d.BarColor = clBtnFace;
        break;
    case TTabStyleCase::Style: {
        // Find is not null here, because TabStyleCase chose this case by the same lookup.
        const QPalette& p = WindowStyles::Find(StyleName)->Palette;
        const TColor highlight = QColorToColor(p.color(QPalette::Highlight));
        if (Theme == QLatin1String("Charcoal Dark Slate")) {
            d.ActiveColor = 0x666666;
            // The callback is optional and called for this one theme; without it the lower colour
            // defaults to clNone.
            d.ActiveColorTo = FirstElementBackground ? FirstElementBackground() : clNone;
        } else {
            d.ActiveColor = LightenPercent(highlight, 40);
            d.ActiveColorTo = FadePercent(highlight, 20);
        }
        d.ActiveFontColor = QColorToColor(p.color(QPalette::HighlightedText));
        d.FontColor = QColorToColor(p.color(QPalette::Disabled, QPalette::Text));
        d.BarColor = QColorToColor(p.color(QPalette::Button));
        break;
    }
    case TTabStyleCase::Fallback:
        d.ActiveColor = FadePercent(clHighlight, 40);
        d.ActiveColorTo = FadePercent(clHighlight, 20);
        d.ActiveFontColor = clHighlightText;
        d.FontColor = clGrayText;
        d.BarColor = clBtnFace;
        break;
    }
    // Starts as a copy because BarColor has no key in the theme section and must carry over from
    // the defaults.
    TThemeTabColors c = d;
    c.ActiveColor = ReadColor(Ini, section, "ActiveEditorTabColor", d.ActiveColor);
    c.ActiveColorTo = ReadColor(Ini, section, "ActiveEditorTabColorTo", d.ActiveColorTo);
    c.ActiveFontColor = ReadColor(Ini, section, "ActiveEditorTabFontColor", d.ActiveFontColor);
    c.FontColor = ReadColor(Ini, section, "EditorTabFontColor", d.FontColor);
    c.BoldActive = Ini.ReadBool(section, QStringLiteral("BoldFontActiveTab"), d.BoldActive);
    c.CaptureColor = ReadColor(Ini, section, "CaptureClipboardTabColor", d.CaptureColor);
    c.CaptureColorTo = ReadColor(Ini, section, "CaptureClipboardTabColorTo", d.CaptureColorTo);
    return c;
}

// Writes the seven values even where they equal a default, so a later change of window style or of
// [Customize] no longer shows through for this theme. BarColor is left out, as reading derives it
// from the window style.
void WriteThemeTabColors(TMemIniFileW& Ini, const QString& Theme, const TThemeTabColors& C) {
    const QString section = QStringLiteral("Theme_") + Theme;
    Ini.WriteInteger(section, QStringLiteral("ActiveEditorTabColor"), std::int32_t(C.ActiveColor));
    Ini.WriteInteger(section, QStringLiteral("ActiveEditorTabColorTo"), std::int32_t(C.ActiveColorTo));
    Ini.WriteInteger(section, QStringLiteral("ActiveEditorTabFontColor"), std::int32_t(C.ActiveFontColor));
    Ini.WriteInteger(section, QStringLiteral("CaptureClipboardTabColor"), std::int32_t(C.CaptureColor));
    Ini.WriteInteger(section, QStringLiteral("CaptureClipboardTabColorTo"), std::int32_t(C.CaptureColorTo));
    Ini.WriteInteger(section, QStringLiteral("EditorTabFontColor"), std::int32_t(C.FontColor));
    Ini.WriteBool(section, QStringLiteral("BoldFontActiveTab"), C.BoldActive);
}

// Gives the form that LookupTabColor compares with: a dot before each entry and a semicolon after
// it. A folder is treated alike, so "/src" becomes "./src;". Text already in this form stays the
// same.
QString NormalizeTabColorGroup(const QString& Text) {
    QString t = Text;
    if (!t.startsWith(u'.')) t.prepend(u'.');
    if (!t.endsWith(u';')) t.append(u';');
    // The size is read again on each pass because inserting lengthens the text: ".txt;cpp;"
    // becomes ".txt;.cpp;". The loop stops before the last character, so the closing semicolon
    // gets no dot after it.
    for (int i = 0; i < t.size() - 1; ++i)
        if (t[i] == u';' && t[i + 1] != u'.') t.insert(i + 1, u'.');
    return t;
}

// A slash after the optional dot marks a folder. The closing semicolon is taken off first: "./a;"
// passes, "./a;b;" is refused, and ".txt;.cpp;" is no folder. Normalizing puts a dot after an
// inner semicolon, so such a path would no longer equal the real folder.
bool IsUnstorableFolderGroup(const QString& Text) {
    QString t = Text.startsWith(u'.') ? Text.mid(1) : Text;
    if (!t.startsWith(u'/')) return false;
    if (t.endsWith(u';')) t.chop(1);
    return t.contains(u';');
}

// Enabled may be null when the caller needs just the groups. Colours missing from the section read
// as 0.
std::vector<TTabColorGroup> ReadTabColorGroups(TMemIniFileW& Ini, bool* Enabled) {
    if (Enabled) *Enabled = Ini.ReadBool(kTabColors, QStringLiteral("Enabled"), false);
    std::vector<TTabColorGroup> groups;
    for (int i = 0;; ++i) {
        const QString n = QString::number(i);
        // The numbers must run without a gap: the first one missing ends the list.
        if (!Ini.ValueExists(kTabColors, n)) break;
        const QString text = Ini.ReadString(kTabColors, n, QString());
        // An entry that exists but is empty is skipped and the count goes on. The next write
        // numbers the remaining groups afresh from 0.
        if (text.isEmpty()) continue;
        TTabColorGroup g;
        g.Text = text;
        g.Top = TColor(Ini.ReadInteger(kTabColors, QStringLiteral("clTop") + n, 0));
        g.Bottom = TColor(Ini.ReadInteger(kTabColors, QStringLiteral("clBottom") + n, 0));
        g.OverrideActive = Ini.ReadBool(kTabColors, QStringLiteral("OverrideActive") + n, false);
        groups.push_back(g);
    }
    return groups;
}

void WriteTabColorGroups(TMemIniFileW& Ini, bool Enabled, const std::vector<TTabColorGroup>& Groups) {
    // Clearing first removes leftovers: going from five groups to three would otherwise leave
    // entries 3 and 4 to be read back.
    Ini.EraseSection(kTabColors);
    Ini.WriteBool(kTabColors, QStringLiteral("Enabled"), Enabled);
    for (int i = 0; i < int(Groups.size()); ++i) {
        const QString n = QString::number(i);
        Ini.WriteString(kTabColors, n, Groups[i].Text);
        Ini.WriteInteger(kTabColors, QStringLiteral("clTop") + n, std::int32_t(Groups[i].Top));
        Ini.WriteInteger(kTabColors, QStringLiteral("clBottom") + n, std::int32_t(Groups[i].Bottom));
        Ini.WriteBool(kTabColors, QStringLiteral("OverrideActive") + n, Groups[i].OverrideActive);
    }
}

// Sets the three outputs on every path, so the caller gets the inactive colour and no override
// when nothing matches. A document without an extension gets this result even if its folder has a
// group.
void LookupTabColor(TMemIniFileW& Ini, bool Enabled, TColor Inactive, const QString& Ext, const QString& Path,
                    TColor& Top, TColor& Bottom, bool& Override) {
    Override = false;
    Top = Bottom = Inactive;
    if (!Enabled || Ext.isEmpty() || Ext == QLatin1String(".")) return;
    // The semicolon ends the entry, so ".c;" is not found in ".cpp;".
    const QString extKey = Ext.toLower() + u';';
    // The folder as the group format holds it: paths use "/", and the root keeps its "/".
    const int slash = int(Path.lastIndexOf(u'/'));
    const QString folder = slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : Path.left(slash);
    // For "/home/a/x.txt" this gives "./home/a", which equals the stored "./home/a;" without its
    // last character. Both sides are lower-cased, so case does not matter.
    const QString folderKey = u'.' + folder.toLower();
    for (int i = 0;; ++i) {
        const QString n = QString::number(i);
        const QString text = Ini.ReadString(kTabColors, n, QString()).toLower();
        // Unlike ReadTabColorGroups, this stops at an empty entry as well as at a missing one.
        if (text.isEmpty()) return;
        // An extension may stand anywhere in the group, but a folder must match as a whole, so
        // subfolders are not covered. The slash test keeps a path without a folder, whose key is
        // just ".", from matching a group ".;".
        if (!text.contains(extKey) && (slash < 0 || text.left(text.size() - 1) != folderKey)) continue;
        // A colour key that is absent leaves the inactive colour in place. Returning after this
        // entry makes the first match win.
        Top = TColor(Ini.ReadInteger(kTabColors, QStringLiteral("clTop") + n, std::int32_t(Top)));
        Bottom = TColor(Ini.ReadInteger(kTabColors, QStringLiteral("clBottom") + n, std::int32_t(Bottom)));
        Override = Ini.ReadBool(kTabColors, QStringLiteral("OverrideActive") + n, false);
        return;
    }
}

}  // namespace Themes
