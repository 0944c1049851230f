// The fold-marker samples and the minus and plus marks of the themes dialog's element grid: one mark drawn
// antialiased into a square of a painter, scaled by the dots per inch. These are the shapes the dialog shows
// for the fold-marker styles 0 to 13 of a profile; the editor's gutter draws its own.
#pragma once

#include "platform/Colors.h"

#include <QColor>
#include <QRect>

class QPainter;

struct TFoldMarkerColors {
    TColor MarkColor = clNone;  // the mark's colour; no colour draws nothing
    QColor Font, Brush;         // the grid's text and background colours
    QColor Window, WindowText, ButtonText, ButtonFace;
};

constexpr int FoldStyleMax = 13;

// Draws style -1 (a bare sign) or 0..13 into Rect in State 1 (collapsed) or 2 (expanded); any other style
// draws nothing. Sets FoldIconMax to the highest style.
void DrawFoldMarker(QPainter& Painter, const QRect& Rect, int Style, int State, const TFoldMarkerColors& Colors,
                    double Dpi, int& FoldIconMax);
// The grey of the muted styles (1, 3, 5, 7, 9).
QColor FoldMarkerMutedColor(const TFoldMarkerColors& Colors, int State);
