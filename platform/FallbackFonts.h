// The installed open fonts that stand in for the built-in font names of the settings, and the pickers behind
// them.
#pragma once

#include <QString>

#include <functional>

// The first installed font of the list, else the last-resort name (returned even when not installed).
// Installed answers whether a family exists (the font database when not given).
using TFontInstalledFunc = std::function<bool(const QString& Family)>;
QString PickUIFallbackFont(const TFontInstalledFunc& Installed = {});
QString PickMonospaceFallbackFont(const TFontInstalledFunc& Installed = {});

// The built-in fonts the settings fall back to. Every kind resolves to an installed open font: the fixed-pitch
// kinds (the editor's main font, the old fixed-pitch name of the hex view) through PickMonospaceFallbackFont, the
// proportional kinds (the alternative font, the list font) through PickUIFallbackFont.
enum class TBuiltInFont { FixedPitch, Proportional, HexFixedPitch, ListFont };
QString BuiltInFontName(TBuiltInFont Kind, const TFontInstalledFunc& Installed = {});
