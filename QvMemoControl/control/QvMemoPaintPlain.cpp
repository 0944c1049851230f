// A plain painter of the editor control: background, the visible rows' text and the gutter strip.
#include "QvMemo.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
// TColor keeps red in the lowest byte: 0xFF8000 becomes red 0, green 128, blue 255.
QColor ToQColor(TColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
}  // namespace

TColor TQvCustomMemo::ResolvedColor(TColor c) const
{
    // A top byte of 0xFF marks a system colour whose index is the low byte, so 0xFF000005 takes
    // the palette's Base; other values just lose their top byte.
    if ((c & 0xFF000000u) != 0xFF000000u) return c & 0xFFFFFFu;
    // System colours: the window palette's nearest roles.
    const QPalette& pal = palette();
    QColor q;
    switch (c & 0xFF) {
    case 5: q = pal.color(QPalette::Base); break;         // clWindow
    case 8: q = pal.color(QPalette::Text); break;         // clWindowText
    case 13: q = pal.color(QPalette::Highlight); break;   // clHighlight
    case 14: q = pal.color(QPalette::HighlightedText); break;
    default: q = pal.color(QPalette::Button); break;      // clBtnFace and the rest
    }
    return TColor(q.red()) | (TColor(q.green()) << 8) | (TColor(q.blue()) << 16);
}

void TQvCustomMemo::paintEvent(QPaintEvent* e)
{
    if (FClosing) return;
    QPainter p(this);
    p.fillRect(e->rect(), ToQColor(ResolvedColor(FBkColor)));
    p.fillRect(QRect(0, 0, FGutterWidth, height()), ToQColor(ResolvedColor(FGutter->Color)));
    const QRect area = EditorRect(true, -1);
    // With a zero height y would never advance, and the bottom test could not end the row loop.
    if (FCellSize.H <= 0) return;
    p.setClipRect(area);
    p.setPen(Qt::black);
    const int n = LineCount();
    // Scrolled 3 columns with 8-pixel cells, text starts 24 pixels left of the area; the clip
    // keeps it off the gutter.
    const int x = area.left() - FLeftCol * FCellSize.W;
    for (int row = 0;; ++row) {
        const int y = area.top() + row * FCellSize.H;
        if (y > area.bottom()) break;
        const int line = GetLineFromRow(row, false);
        if (line < 0 || line >= n) break;
        // Skipping before DisplayText spares rebuilding the single kept display row.
        if (y + FCellSize.H < e->rect().top() || y > e->rect().bottom()) continue;
        FMetrics.Draw(p, x, y, DisplayText(line));
    }
    FOffsetScrollMode = osmNone;
}
