// The console's sixteen text elements and their stored form in "CmdCfg.ini" [CmdPrompt]: n + "Color",
// n + "FontColor", n + "EnableBk", n + "Bold", n + "Italic", n + "Underline" (colours as 0x00BBGGRR integers,
// system colours as their negative constants).
#pragma once

#include "platform/Colors.h"

#include <QString>

#include <array>

class TCustomIniFile;

struct TElementData {
    TColor BkColor = 0;
    bool EnableBkColor = false;
    TColor TextColor = 0;
    bool Bold = false, Italic = false, Underline = false;
};

namespace TerminalColors {

constexpr int kElementCount = 16;
extern const QString kSection;  // "CmdPrompt"
// Element 0's defaults: a dark console (the other elements' default colours are light).
constexpr TColor kDefaultBack = 0x0C0C0C, kDefaultText = 0xCCCCCC;
// The default text colour of element n (n >= 1), and element 1's own default background.
TColor DefaultTextColor(int n);
constexpr TColor kPromptBack = 128;
// The sixteen elements as stored (defaults where keys are missing).
std::array<TElementData, kElementCount> ReadElements(TCustomIniFile& Ini);
// Writes them as the options dialog does: element 0's colours only when they differ from the defaults.
void WriteElements(TCustomIniFile& Ini, const std::array<TElementData, kElementCount>& Elements);
// The background element n shows: its own when enabled, else element 0's.
TColor EffectiveBack(const std::array<TElementData, kElementCount>& Elements, int n);

}  // namespace TerminalColors
