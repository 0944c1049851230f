// System colour resolution through the Qt palette.
#include "Colors.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

namespace {

// Light-theme values used when there is no GUI application (tests, command-line tools).
TColor DefaultSystemColor(int index) {
    // Indexed by the low byte of a system colour, so the order must match the constants in
    // Colors.h; index 25 has no constant but keeps the later entries in place. Values are
    // 0x00BBGGRR: index 13, 0xD77800, is red 0, green 120, blue 215.
    static const TColor table[] = {
        0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
        0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
        0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
        0xE1FFFF, 0xB5B5B5, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0};
    if (index < 0 || index >= int(sizeof(table) / sizeof(table[0]))) return 0;
    return table[index];
}

// False, with out left untouched, means no GUI application or no matching palette role; ColorToRGB
// then uses the fixed table.
bool PaletteColor(int index, QColor& out) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 5: out = pal.color(QPalette::Base); return true;                 // window
    case 8: out = pal.color(QPalette::Text); return true;                 // window text
    case 13: out = pal.color(QPalette::Highlight); return true;
    case 14: out = pal.color(QPalette::HighlightedText); return true;
    case 15: case 4: case 30: out = pal.color(QPalette::Button); return true;  // face, menu, menu bar
    case 18: case 7: out = pal.color(QPalette::ButtonText); return true;
    case 16: out = pal.color(QPalette::Mid); return true;
    case 17: out = pal.color(QPalette::Disabled, QPalette::Text); return true;
    case 20: out = pal.color(QPalette::Light); return true;
    case 21: out = pal.color(QPalette::Shadow); return true;
    case 22: out = pal.color(QPalette::Midlight); return true;
    case 23: out = pal.color(QPalette::ToolTipText); return true;
    case 24: out = pal.color(QPalette::ToolTipBase); return true;
    case 26: out = pal.color(QPalette::Link); return true;
    case 29: out = pal.color(QPalette::Highlight); return true;
    default: return false;
    }
}

}  // namespace

TColor ColorToRGB(TColor Color, TColor Fallback) {
    // Tested first because neither value has the system flag: the mask at the end would turn
    // clNone into white and clDefault into black.
    if (Color == clNone || Color == clDefault) return Fallback;
    if (Colors::IsSystemColor(Color)) {
        const int index = int(Color & 0xFF);
        QColor c;
        if (PaletteColor(index, c)) return QColorToColor(c);
        return DefaultSystemColor(index);
    }
    return Color & 0x00FFFFFF;
}

QColor ColorToQColor(TColor Color, TColor Fallback) {
    // Fallback is returned unresolved by ColorToRGB, so it should be a plain RGB value and not a
    // system colour.
    const TColor rgb = ColorToRGB(Color, Fallback);
    return QColor(Colors::RedOf(rgb), Colors::GreenOf(rgb), Colors::BlueOf(rgb));
}

TColor QColorToColor(const QColor& Color) {
    // The alpha channel is dropped, as TColor has no place for it.
    return Colors::Rgb(Color.red(), Color.green(), Color.blue());
}
