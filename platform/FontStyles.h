// Font style sets in their stored form: bold, italic, underline and strike-out as bits 0 to 3.
#pragma once

#include <cstdint>

using TFontStyles = std::uint8_t;
constexpr TFontStyles fsBold = 1u << 0;
constexpr TFontStyles fsItalic = 1u << 1;
constexpr TFontStyles fsUnderline = 1u << 2;
constexpr TFontStyles fsStrikeOut = 1u << 3;
