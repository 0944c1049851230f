// What the start page's lists and the recent-files window draw alike: the item role of a check mark, the colour
// steps of their rows, the anti-aliased check box and the text with the filter's characters in bold.
#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>
#include <Qt>

class QFont;
class QPainter;
class QString;
class QWidget;

namespace RecentItemPaint {

// The item data role holding an entry's check mark.
constexpr int MarkRole = Qt::UserRole + 1;

// Each channel moved Part of its distance towards 255.
QColor Lighter(const QColor& C, double Part);
// Each channel lowered by Part of its distance to 255, not below 0.
QColor Darker(const QColor& C, double Part);
// PartA of A and the rest of B, per channel.
QColor Blend(const QColor& A, const QColor& B, double PartA);
// The side of the check box: 16 pixels at 96 DPI, scaled by the screen of W.
int CheckSide(const QWidget* W);
// The check box: the base colour framed in the text colour taken towards it, a two-stroke mark in the text colour when Checked.
void DrawCheckBox(QPainter& P, const QRect& Box, const QPalette& Pal, bool Checked);
// S from the left of Area (runs clipped at its right edge, each vertically centred in its height) in Font and
// Color; the characters that occur in Filter in bold and, unless Selected, in Highlight. Flags add to
// Qt::AlignLeft | Qt::AlignVCenter.
void DrawFilterRuns(QPainter& P, const QRect& Area, const QString& S, const QString& Filter, const QFont& Font,
                    const QColor& Color, const QColor& Highlight, bool Selected, int Flags = 0);

}  // namespace RecentItemPaint
