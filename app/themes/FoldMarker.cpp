/*
 * Turns a style number into a fold mark by looking up a table row that gives shape, pen factor,
 * fill, muting and inset. The drawing routine converts the resolution to a scale, picks the plain
 * mark colour or the muted blend, and strokes the shape into a square as wide as the given
 * rectangle. State 1 selects the collapsed form of a shape and any other value the expanded one.
 * The painter's settings are saved before the first change and restored at the end.
 */
#include "FoldMarker.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

// Integer division rounds down, so 0 and 255 average to 127; alpha is not carried over.
QColor Avg(const QColor& a, const QColor& b) {
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}
// A plain mean without weights: pure green (0, 255, 0) gives 85 and counts as dark.
bool Dark(const QColor& c) { return (c.red() + c.green() + c.blue()) / 3 < 128; }

enum TShape { Sign, SignBox, Chevron, Triangle };
struct TStyle {
    TShape Shape;
    int Pen;  // factor of the scale
    bool Filled;
    bool Muted;
    double Inset;  // extra inset of the style (factor of the scale)
};
// Style 0..13.
const TStyle kStyles[] = {
    {SignBox, 1, false, false, 0},  {SignBox, 1, false, true, 0},   {Chevron, 2, false, false, 2},
    {Chevron, 2, false, true, 2},   {Triangle, 1, false, false, 2}, {Triangle, 1, false, true, 2},
    {Triangle, 2, true, false, 2},  {Triangle, 2, true, true, 2},   {Triangle, 2, false, false, 2},
    {Triangle, 2, false, true, 2},  {Chevron, 2, false, false, 3},  {SignBox, 1, false, false, 2},
    {Triangle, 1, false, false, 3}, {Triangle, 2, true, false, 3},
};

QRectF Inset(const QRectF& r, double d) { return r.adjusted(d, d, -d, -d); }

}  // namespace

// State matters only when the button face is dark and the window is not. Otherwise the result is
// about three quarters button text: text 0 on face 240 gives q = 120 and then 60.
QColor FoldMarkerMutedColor(const TFoldMarkerColors& C, int State) {
    const QColor m = Avg(C.Font, C.Brush);
    const QColor p = State == 1 ? Avg(Avg(m, C.Window), m) : Avg(m, C.WindowText);
    const QColor q = Avg(C.ButtonText, C.ButtonFace);
    return Dark(C.ButtonFace) && !Dark(C.Window) ? p : Avg(C.ButtonText, q);
}

void DrawFoldMarker(QPainter& P, const QRect& Rect, int Style, int State, const TFoldMarkerColors& Colors,
                    double Dpi, int& FoldIconMax) {
    // Set before the early return, so the caller learns the highest style even when nothing is
    // drawn.
    FoldIconMax = FoldStyleMax;
    if (Style < -1 || Style > FoldStyleMax || Colors.MarkColor == clNone) return;
    const double k = Dpi > 0 ? Dpi / 96.0 : 1.0;
    // Style -1 has no table row. The check above keeps other indices within 0 to 13, so the table
    // must grow together with FoldStyleMax.
    const TStyle st = Style < 0 ? TStyle{Sign, 1, false, false, 0} : kStyles[Style];
    const QColor c = st.Muted ? FoldMarkerMutedColor(Colors, State) : ColorToQColor(Colors.MarkColor);
    // The width is cut to whole pixels: at 144 dpi (k = 1.5) factor 1 stays 1 and factor 2 becomes
    // 3.
    const int pw = std::max(1, int(st.Pen * k));
    // Centred vertically: 10 wide and 20 high starts 5 down. A rectangle wider than high gets a
    // square that reaches beyond its top and bottom.
    const QRectF square(Rect.left(), Rect.top() + (Rect.height() - Rect.width()) / 2, Rect.width(), Rect.width());

    P.save();
    P.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(c, pw);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    P.setPen(pen);
    P.setBrush(Qt::NoBrush);
    switch (st.Shape) {
    case Sign:
    case SignBox: {
        QRectF base = square;
        if (st.Shape == SignBox) {
            if (st.Inset > 0) base = Inset(base, st.Inset * k);
            // The frame's outer edge lies at the inset, so a one-pixel pen fills whole pixels.
            const double fw = std::max(1, int(k));
            P.setPen(QPen(c, fw));
            P.drawRect(Inset(base, k + fw / 2.0));
            P.setPen(pen);
        }
        const QRectF s = Inset(base, 4 * k);
        // An odd pen on the half pixel, so the sign's strokes fill whole pixels.
        auto snap = [pw](double v) { return pw % 2 ? std::floor(v) + 0.5 : std::round(v); };
        const double mx = snap(s.left() + s.width() / 2), my = snap(s.top() + s.height() / 2);
        P.drawLine(QPointF(s.left(), my), QPointF(s.right(), my));
        if (State == 1) P.drawLine(QPointF(mx, s.top()), QPointF(mx, s.bottom()));
        break;
    }
    case Chevron: {
        const QRectF s = Inset(square, st.Inset * k);
        const double x = s.left(), y = s.top(), w = s.width(), h = s.height();
        QPolygonF line;
        // Points right when collapsed and down when expanded.
        if (State == 1) line << QPointF(x + w / 4, y) << QPointF(x + 3 * w / 4, y + h / 2) << QPointF(x + w / 4, y + h);
        else line << QPointF(x, y + h / 4) << QPointF(x + w / 2, y + 3 * h / 4) << QPointF(x + w, y + h / 4);
        P.drawPolyline(line);
        break;
    }
    case Triangle: {
        const QRectF s = Inset(square, st.Inset * k);
        const double x = s.left(), y = s.top(), w = s.width(), h = s.height();
        QPolygonF t;
        // The base is moved in by one unscaled pixel; the tip touches the edge of the square.
        if (State == 1) t << QPointF(x + w, y + h / 2) << QPointF(x + 1, y) << QPointF(x + 1, y + h);
        else t << QPointF(x + w / 2, y + h) << QPointF(x, y + 1) << QPointF(x + w, y + 1);
        if (st.Filled) P.setBrush(c);
        P.drawPolygon(t);
        break;
    }
    }
    P.restore();
}
