// Colour mixing, colour tables, small canvas routines and text helpers shared by the painter, the exports and
// the tokenizer. String positions count from 1.
#pragma once

#include "platform/ColorMath.h"
#include "platform/Colors.h"
#include "platform/FontStyles.h"

#include <QRect>
#include <QString>
#include <cstdint>

class QPainter;

// BlendColors and BlendColorsPercent live in platform/ColorMath.h.
// The colour of a nesting level (levels -3..9; other levels blue).
TColor NodeLevelColor(int level);
// "#RRGGBB" in upper-case hexadecimal.
QString ColorToHtml(TColor c);
// class="bold italic underline" followed by one space; empty for an empty set.
QString FontStyleToHtmlClass(TFontStyles styles);
// Every character as \uc1\u<signed 16-bit number>?.
QString RtfUnicodeEscape(const QString& text);
// First 1-based index at or after index that is no space, no-break space or tab; length + 1 when none.
int SkipBlanks(const QString& text, int index);
// Whether token stands at the 1-based index of text within limit characters; exact or ignoring case.
bool MatchTextAt(const QString& token, const QString& text, int index, int limit, bool exact);
QString TrimLeadingBlanks(const QString& text, bool withTabs);
QString TrimTrailingBlanks(const QString& text);   // tabs stay
// The file's size in bytes; -1 when it cannot be read.
std::int64_t GetFileSize64(const QString& path);
// A 3-D frame: 0 raised, 1 sunken, 2 raised thin, 3 flat.
void DrawBevelFrame(QPainter& p, const QRect& r, int style);
// Fills r with bands from c1 towards c2 (horizontal bands side by side when horizontal is set).
void DrawGradientBands(QPainter& p, TColor c1, TColor c2, int bands, const QRect& r, bool horizontal);
