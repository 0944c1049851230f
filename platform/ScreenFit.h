// Window sizes kept in the settings and windows brought back from them. A stored size is in device pixels at 96
// dots per inch, the unit every start reads whatever its scale factor (QT_SCALE_FACTOR, a high-density screen):
// a window saved at 2x comes back at the same size on the screen at 1x, not at half of it. A restored window is
// kept inside the available area of the screen it opens on.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;

namespace ScreenFit {

// A logical length (what the widget reports) as stored, and back: Dpi the screen's logical dots per inch,
// Ratio its device pixel ratio (non-positive values count as 96 and 1).
int StoredLength(int Logical, int Dpi, double Ratio);
int RestoredLength(int Stored, int Dpi, double Ratio);

// R inside Available: larger sides cut to Available's, then moved the least that puts it inside. An empty
// Available leaves R as it is.
QRect KeptInside(const QRect& R, const QRect& Available);

// The available geometry (without panels and docks) of the screen holding At, else of the primary screen;
// empty without screens.
QRect AvailableAt(const QPoint& At);
// The device pixel ratio of the screen holding At, else of the primary screen; 1 without screens.
double RatioAt(const QPoint& At);

// A dialog's size with Scale its dots per inch over 96, on Screen (null: the primary screen): the stored size as
// this start shows it, no larger than the screen's available area; and the size to store.
QSize RestoredSize(const QSize& Stored, double Scale, const QScreen* Screen);
QSize StoredSize(const QSize& Logical, double Scale, const QScreen* Screen);

}  // namespace ScreenFit
