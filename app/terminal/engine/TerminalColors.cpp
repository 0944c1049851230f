#include "app/terminal/engine/TerminalColors.h"

#include "common/QvIniFiles.h"

namespace TerminalColors {

const QString kSection = QStringLiteral("CmdPrompt");

TColor DefaultTextColor(int n) {
    static constexpr TColor table[kElementCount] = {kDefaultText, 16777215, 36095,    17919,    16711935, 12632256,
                                                    65407,        10156544, 16760576, 16436871, 13882323, 13422920,
                                                    4163021,      13499135, 11200750, 9419919};
    return n >= 0 && n < kElementCount ? table[n] : kDefaultText;
}

std::array<TElementData, kElementCount> ReadElements(TCustomIniFile& Ini) {
    std::array<TElementData, kElementCount> e;
    auto key = [](int n, const char* Name) { return QString::number(n) + QLatin1String(Name); };
    e[0].BkColor = TColor(Ini.ReadInteger(kSection, key(0, "Color"), std::int32_t(kDefaultBack)));
    e[0].TextColor = TColor(Ini.ReadInteger(kSection, key(0, "FontColor"), std::int32_t(kDefaultText)));
    e[0].EnableBkColor = true;
    e[0].Bold = Ini.ReadBool(kSection, key(0, "Bold"), false);
    e[0].Italic = Ini.ReadBool(kSection, key(0, "Italic"), false);
    e[0].Underline = Ini.ReadBool(kSection, key(0, "Underline"), false);
    for (int n = 1; n < kElementCount; ++n) {
        const TColor back = n == 1 ? kPromptBack : e[0].BkColor;
        e[n].BkColor = TColor(Ini.ReadInteger(kSection, key(n, "Color"), std::int32_t(back)));
        e[n].TextColor = TColor(Ini.ReadInteger(kSection, key(n, "FontColor"), std::int32_t(DefaultTextColor(n))));
        e[n].EnableBkColor = Ini.ReadBool(kSection, key(n, "EnableBk"), false);
        e[n].Bold = Ini.ReadBool(kSection, key(n, "Bold"), false);
        e[n].Italic = Ini.ReadBool(kSection, key(n, "Italic"), false);
        e[n].Underline = Ini.ReadBool(kSection, key(n, "Underline"), false);
    }
    return e;
}

void WriteElements(TCustomIniFile& Ini, const std::array<TElementData, kElementCount>& E) {
    auto key = [](int n, const char* Name) { return QString::number(n) + QLatin1String(Name); };
    if (E[0].BkColor != kDefaultBack) Ini.WriteInteger(kSection, key(0, "Color"), std::int32_t(E[0].BkColor));
    if (E[0].TextColor != kDefaultText) Ini.WriteInteger(kSection, key(0, "FontColor"), std::int32_t(E[0].TextColor));
    for (int n = 0; n < kElementCount; ++n) {
        if (n > 0) {
            Ini.WriteInteger(kSection, key(n, "Color"), std::int32_t(E[n].BkColor));
            Ini.WriteInteger(kSection, key(n, "FontColor"), std::int32_t(E[n].TextColor));
        }
        Ini.WriteBool(kSection, key(n, "EnableBk"), n == 0 ? true : E[n].EnableBkColor);
        Ini.WriteBool(kSection, key(n, "Bold"), E[n].Bold);
        Ini.WriteBool(kSection, key(n, "Italic"), E[n].Italic);
        Ini.WriteBool(kSection, key(n, "Underline"), E[n].Underline);
    }
}

TColor EffectiveBack(const std::array<TElementData, kElementCount>& E, int n) {
    if (n <= 0 || n >= kElementCount) return E[0].BkColor;
    return E[n].EnableBkColor ? E[n].BkColor : E[0].BkColor;
}

}  // namespace TerminalColors
