/*
 * Paints a small set of icons with QPainter and offers them as an image list. Standard hands the
 * size, the number of icons and the Draw callback to ImageListFile::Drawn; Draw then selects a
 * shape by index. Each drawing sets its own pen and brush and nothing is kept between calls, so
 * the icons do not depend on the order in which they are drawn.
 */
#include "CompletionImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace CompletionImages {

namespace {

// Each drawing on a 16 x 16 grid.
void Draw(QPainter& P, int Index) {
    // Sets both the fill and a darker outline of the same hue, so it has to come before the shape;
    // details in other colours change the pen or brush afterwards.
    auto fill = [&P](QColor C) {
        P.setPen(QPen(C.darker(140), 1));
        P.setBrush(C);
    };
    switch (Index) {
    case Key:
        fill(QColor(0x6A, 0x84, 0xA8));
        P.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(14, 8), QPointF(8, 14), QPointF(2, 8)}));
        break;
    case Constant:
        fill(QColor(0x9A, 0x6A, 0x3C));
        P.drawRect(QRectF(3, 3, 10, 10));
        break;
    case Variable:
        fill(QColor(0x2E, 0x8B, 0xC0));
        P.drawEllipse(QRectF(3, 3, 10, 10));
        break;
    case Event:
        fill(QColor(0xE8, 0x9A, 0x1E));
        P.drawPolygon(QPolygonF({QPointF(9, 1), QPointF(3, 9), QPointF(8, 9), QPointF(6, 15), QPointF(13, 6), QPointF(8, 6)}));
        break;
    case String:
        fill(QColor(0x3C, 0xA0, 0x4A));
        P.drawRoundedRect(QRectF(2, 4, 12, 8), 3, 3);
        break;
    case Property:
        fill(QColor(0x8A, 0x5C, 0xC8));
        P.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(14, 8), QPointF(8, 14), QPointF(2, 8)}));
        // Only the brush changes, so the white centre keeps the purple outline.
        P.setBrush(Qt::white);
        P.drawEllipse(QRectF(6, 6, 4, 4));
        break;
    case Function:
        fill(QColor(0xB0, 0x3C, 0xA8));
        P.drawRoundedRect(QRectF(2, 2, 12, 12), 3, 3);
        P.setPen(QPen(Qt::white, 1.5));
        P.drawLine(QPointF(5, 8), QPointF(11, 8));
        break;
    case Null:
        // Bypasses fill so that the circle stays hollow.
        P.setPen(QPen(QColor(0x80, 0x80, 0x80), 1.5));
        P.setBrush(Qt::NoBrush);
        P.drawEllipse(QRectF(3, 3, 10, 10));
        P.drawLine(QPointF(4, 12), QPointF(12, 4));
        break;
    case Class:
        fill(QColor(0xD8, 0xA8, 0x20));
        P.drawRoundedRect(QRectF(2, 2, 12, 12), 2, 2);
        P.setPen(QPen(QColor(0x60, 0x48, 0x00), 1));
        P.drawLine(QPointF(2, 6), QPointF(14, 6));
        break;
    case File: {
        fill(QColor(0xF4, 0xF4, 0xF4));
        QPainterPath page;
        page.moveTo(3, 1);
        page.lineTo(10, 1);
        page.lineTo(13, 4);
        page.lineTo(13, 15);
        page.lineTo(3, 15);
        page.closeSubpath();
        // Replaces the outline that fill derived, while its brush still paints the page. The fold
        // lines come after the path, whose fill would otherwise cover them.
        P.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
        P.drawPath(page);
        P.drawLine(QPointF(10, 1), QPointF(10, 4));
        P.drawLine(QPointF(10, 4), QPointF(13, 4));
        break;
    }
    default:
        fill(QColor(0x90, 0x98, 0xA0));
        P.drawEllipse(QRectF(4, 4, 8, 8));
        break;
    }
}

}  // namespace

// Relies on File being the highest index, counted from 0; an icon numbered after it would be left
// out.
int Count() { return File + 1; }

TImageList Standard(int Size) { return ImageListFile::Drawn(Size, Count(), Draw); }

}  // namespace CompletionImages
