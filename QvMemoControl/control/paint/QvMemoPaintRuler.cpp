// The column ruler: a tick per cell, taller ticks every five columns, numbers every ten, and the caret mark.
#include "QvMemoPaint.h"
#include "common/QvHotPath.h"

namespace {
using QvPaint::Q;
// A vertical line from y1 up to, not including, y2.
inline void VLine(QPainter& p, int x, int y1, int y2, const QColor& c)
{
    if (y2 > y1) p.fillRect(QRect(x, y1, 1, y2 - y1), c);
}
}  // namespace

void TQvRuler::Paint(QPainter& target, QRect clip)
{
    if (!Visible || !Memo || Memo->FClosing) return;
    TQvCustomMemo& m = *Memo;
    const TColor window = m.ResolvedColor(clWindow), text = m.ResolvedColor(clWindowText);
    const TColor gray = m.ResolvedColor(clGrayText), face = m.ResolvedColor(clBtnFace);
    if (bmp.height() != Height + Top || bmp.width() < Width)
        bmp = QImage(std::max({1, Width, bmp.width()}), std::max(1, Height + Top), QImage::Format_RGB32);
    const QRect full = FullRect();
    QRect area = clip.isEmpty() ? full : clip;
    if (area.top() > full.bottom()) return;
    area.setTop(full.top());
    area.setBottom(std::min(area.bottom(), full.bottom()));
    area.setLeft(std::max(area.left(), full.left()));
    area.setRight(std::min(area.right(), full.right()));
    if (area.width() <= 0 || area.height() <= 0) return;

    QPainter p(&bmp);
    QFont font = m.FMetrics.Font();
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setPointSize(8);
    FontName = font.family();
    p.setFont(font);
    p.fillRect(bmp.rect(), Q(window));
    // Without a border the column left of the strip belongs to no one: it takes the strip's background.
    const int edge = area.left() == full.left() ? 0 : area.left();
    DrawGradientBands(p, face, window, std::max(1, Height),
                      QRect(QPoint(edge, area.top()), QPoint(area.right(), Height - 7 - 1)), false);

    // Ticks: the tick of the first visible column falls one pixel right of the text's left edge; columns left of
    // column 0 (over the gutter) get none.
    const int gw = m.FGutterWidth, cw = std::max(1, m.FCellSize.W), b = Height;
    const int steps = (gw - area.left() + 5) / cw;
    int x = gw + m.FMargin - cw * steps + 1;
    int col = m.FLeftCol - steps;
    const QColor grayC = Q(gray);
    const QFontMetrics fm(font);
    p.setPen(grayC);
    for (; x <= area.right(); x += cw, ++col) {
        if (x < area.left() || col < 0) continue;
        if (col % 10 == 0) {
            VLine(p, x, b - 5, b - 1, grayC);
            const QString label = QString::number(col);
            p.drawText(QPoint(x - fm.horizontalAdvance(label) / 2, area.top() + 3 + fm.ascent()), label);
        } else if (col % 10 == 5)
            VLine(p, x, b - 7, b - 1, grayC);
        else
            VLine(p, x, b - 3, b - 1, grayC);
    }
    // The caret mark: a bar of five pixels with a two-pixel stem below it.
    const int cx = int(m.FCaretX);
    if (!m.CanCopy() && cx > gw + 5 && cx < 65535) {
        p.fillRect(QRect(cx - 2, area.top() + 1, 5, 1), Q(text));
        VLine(p, cx, area.top() + 2, area.top() + 4, Q(text));
    }
    p.end();
    target.drawImage(QPoint(edge, area.top()), bmp, QRect(QPoint(edge, area.top()), area.bottomRight()));
}

void TQvRuler::Repaint()
{
    if (Visible && Memo) Memo->RequestRepaint(QRect(0, 0, std::max(1, Width), Height + 1));
    FInvalidate = false;
}

void TQvCustomMemo::PaintRuler(QPainter* canvas)
{
    if (FClosing || !FRuler) return;
    ResizeRuler();
    if (!FRuler->Visible) return;
    if (canvas) {
        FRuler->Paint(*canvas, canvas->clipBoundingRect().toAlignedRect());
        // The edges the strip leaves: the rows above and below it, and the corner above the vertical bar.
        const QColor window = Q(ResolvedColor(clWindow));
        canvas->fillRect(QRect(0, 0, FRuler->Width, 1), window);
        canvas->fillRect(QRect(0, FRuler->Height, FRuler->Width, 1), window);
        if (FRuler->Width < width())
            canvas->fillRect(QRect(FRuler->Width, 0, width() - FRuler->Width, FRuler->Height + 1),
                             Q(ResolvedColor(clBtnFace)));
    } else
        FRuler->Repaint();
}

QV_TYPING_PATH void TQvCustomMemo::InvalidateRulerCaret(int oldX)
{
    if (!FRuler || !FRuler->Visible || CanCopy()) return;
    const int top = FRuler->Top, h = 5;
    // The caret's marks clipped to the ruler (0, 0, Width, Height + 1) by hand: QRect's intersection is a call
    // into the library.
    const int t = std::max(top, 0), b = std::min(top + h - 1, FRuler->Height);
    for (int x : {oldX, int(FCaretX)}) {
        const int l = std::max(x - 3, 0), r = std::min(x + 3, FRuler->Width - 1);
        if (l <= r && t <= b) RequestRepaint(QRect(QPoint(l, t), QPoint(r, b)));
    }
}
