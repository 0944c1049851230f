/*
 * Draws three mouse-driven colour controls: a hue and saturation disc, a vertical value bar and a
 * grid of palette cells. Mouse positions are turned into colour numbers or a cell index, and the
 * new state is stored before a repaint is requested and the change callback runs. The disc and the
 * bar each hold their own hue, saturation and value, and nothing here links them, so their owner
 * has to carry changes across. The painting code inverts the hit-testing formulas, so the two must
 * be changed together.
 */
#include "app/themes/ColorPickerControls.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

using namespace ColorFormats;

static QColor ToQ(TColor c) { return ColorToQColor(c, clBlack); }

// ---- THSVColorPicker

THSVColorPicker::THSVColorPicker(QWidget* Parent) : QWidget(Parent)
{
    // Without tracking, Qt sends move events only while a button is held, and OnHover would stay
    // silent during plain movement.
    setMouseTracking(true);
    resize(204, 204);
}

// OnChange runs even when the clamped colour equals the old one, so a handler that calls back into
// a setter here must break the loop itself.
void THSVColorPicker::Set(THsv Hsv)
{
    Hsv.H = std::clamp(Hsv.H, 0, 360);
    Hsv.S = std::clamp(Hsv.S, 0, 255);
    Hsv.V = std::clamp(Hsv.V, 0, 255);
    FHsv = Hsv;
    update();
    if (OnChange) OnChange();
}

void THSVColorPicker::SetHue(int H) { Set({H, FHsv.S, FHsv.V}); }
void THSVColorPicker::SetSaturation(int S) { Set({FHsv.H, S, FHsv.V}); }
void THSVColorPicker::SetValue(int V) { Set({FHsv.H, FHsv.S, V}); }
TColor THSVColorPicker::SelectedColor() const { return HSVToColor(FHsv.H, FHsv.S, FHsv.V); }
void THSVColorPicker::SetSelectedColor(TColor Color) { Set(ColorToHSV(Color)); }

// Hue is the angle counterclockwise from the right edge, saturation the distance from the centre.
// At 204 by 204 the radius is 101, so point (102, 1) gives hue 90 and saturation 255. Outside the
// disc, without Clamp, H and S stay untouched.
bool THSVColorPicker::HueSatAt(const QPoint& Pos, int& H, int& S, bool Clamp) const
{
    const double r = (std::min(width(), height()) - 2) / 2.0;
    const double dx = Pos.x() - width() / 2.0, dy = height() / 2.0 - Pos.y();
    const double d = std::hypot(dx, dy);
    if (d > r && !Clamp) return false;
    double deg = std::atan2(dy, dx) * 180.0 / M_PI;
    if (deg < 0) deg += 360.0;
    // Rounding can reach 360, for example from 359.7; the remainder wraps it to 0.
    H = RoundHalfEven(deg) % 360;
    S = std::clamp(RoundHalfEven(std::min(d, r) / r * 255.0), 0, 255);
    return true;
}

TColor THSVColorPicker::ColorAt(const QPoint& Pos) const
{
    int h = 0, s = 0;
    if (!HueSatAt(Pos, h, s, false)) return clNone;
    return HSVToColor(h, s, FHsv.V);
}

void THSVColorPicker::Pick(const QPoint& Pos)
{
    int h = 0, s = 0;
    // With Clamp the call cannot fail: a drag beyond the rim keeps its angle and pins saturation
    // at 255.
    HueSatAt(Pos, h, s, true);
    Set({h, s, FHsv.V});
}

void THSVColorPicker::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    int h = 0, s = 0;
    if (!HueSatAt(e->position().toPoint(), h, s, false)) return;
    // Runs before the pick, so the handler still sees the previous colour.
    if (OnMouseDown) OnMouseDown();
    Pick(e->position().toPoint());
}

void THSVColorPicker::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton) Pick(e->position().toPoint());
    if (OnHover) {
        const TColor c = ColorAt(e->position().toPoint());
        if (c != clNone) OnHover(c);
    }
}

void THSVColorPicker::paintEvent(QPaintEvent*)
{
    // The disc image depends only on value and size. Hue and saturation merely move the marker, so
    // the per-pixel loop is skipped for them.
    if (FCacheValue != FHsv.V || FCache.size() != size()) {
        FCache = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        FCache.fill(Qt::transparent);
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) {
                const TColor c = ColorAt(QPoint(x, y));
                if (c != clNone) FCache.setPixel(x, y, ToQ(c).rgba());
            }
        FCacheValue = FHsv.V;
    }
    QPainter p(this);
    p.drawImage(0, 0, FCache);
    // The marker: a small ring at the chosen hue and saturation.
    const double r = (std::min(width(), height()) - 2) / 2.0;
    // Inverse of HueSatAt; the vertical offset is subtracted because widget rows grow downwards.
    const double a = FHsv.H * M_PI / 180.0, d = FHsv.S / 255.0 * r;
    const QPointF at(width() / 2.0 + d * std::cos(a), height() / 2.0 - d * std::sin(a));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(UseDarkText(SelectedColor()) ? Qt::black : Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(at, 4.0, 4.0);
}

// ---- TVColorPicker

TVColorPicker::TVColorPicker(QWidget* Parent) : QWidget(Parent) { resize(24, 204); }

// An unchanged value ends here without a callback, which stops echoes between controls that update
// each other. Setting 300 while at 255 does nothing.
void TVColorPicker::SetValue(int V)
{
    V = std::clamp(V, 0, 255);
    if (V == FValue) return;
    FValue = V;
    update();
    if (OnChange) OnChange();
}

// Changes only the tint of the bar, so OnChange is not called.
void TVColorPicker::SetHueSaturation(int H, int S)
{
    FHue = H;
    FSat = S;
    update();
}

// At height 204 the span is 197: row 3 gives 255, row 100 gives 129 and row 200 gives 0. Drags
// past the ends are clamped.
int TVColorPicker::ValueAt(int Y) const
{
    const int span = std::max(1, height() - 7);
    return std::clamp(RoundHalfEven(255.0 - (Y - 3) * 255.0 / span), 0, 255);
}

void TVColorPicker::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) SetValue(ValueAt(int(e->position().y())));
}

void TVColorPicker::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton) SetValue(ValueAt(int(e->position().y())));
}

void TVColorPicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect bar(4, 3, width() - 8, height() - 6);
    QLinearGradient g(bar.topLeft(), bar.bottomLeft());
    g.setColorAt(0, ToQ(HSVToColor(FHue, FSat, 255)));
    g.setColorAt(1, Qt::black);
    p.fillRect(bar, g);
    const int span = std::max(1, height() - 7);
    // Inverse of ValueAt: at height 204, value 129 lands on row 100 again. The marker reaches
    // three rows either way, which the bar's margins leave room for.
    const int y = 3 + RoundHalfEven((255 - FValue) * span / 255.0);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(1, y - 3, width() - 3, 6);
    p.setPen(Qt::white);
    p.drawRect(2, y - 2, width() - 5, 4);
}

// ---- TColorPalette

TColorPalette::TColorPalette(QWidget* Parent) : QWidget(Parent) { setMouseTracking(true); }

// FColors and FEntries must stay the same length, as one index addresses both. Replacing them
// drops the selection without calling OnSelColorChange.
void TColorPalette::SetColors(const QList<TColor>& Colors)
{
    FColors = Colors;
    FEntries.clear();
    for (TColor c : Colors) FEntries << (c == clNone ? QStringLiteral("clNone") : ColorToPaletteEntry(c));
    FSelected = -1;
    update();
}

void TColorPalette::SetEntries(const QStringList& Entries)
{
    FEntries = Entries;
    FColors.clear();
    for (const QString& e : Entries) FColors << PaletteEntryToColor(e);
    FSelected = -1;
    update();
}

void TColorPalette::SetEntry(int Index, const QString& Entry)
{
    if (Index < 0 || Index >= FEntries.size()) return;
    FEntries[Index] = Entry;
    FColors[Index] = PaletteEntryToColor(Entry);
    update();
}

void TColorPalette::SetCellSize(int Size)
{
    FCellSize = std::max(4, Size);
    update();
}

// Twelve cells of size 20 in a 100 by 40 area need three rows, 60 pixels; the first size that fits
// is 16, with six columns and two rows.
int TColorPalette::CellSize() const
{
    // Cells shrink when the palette holds more than its area shows at the chosen size (an imported file).
    for (int s = FCellSize; s > 4; --s) {
        const int cols = std::max(1, width() / s);
        if ((Count() + cols - 1) / cols * s <= height()) return s;
    }
    // The lower limit is returned unchecked, so rows of a very large palette can run below the
    // widget.
    return 4;
}

int TColorPalette::ColumnCount() const { return std::max(1, width() / CellSize()); }

QRect TColorPalette::CellRect(int Index) const
{
    const int cols = ColumnCount(), s = CellSize();
    return QRect((Index % cols) * s, (Index / cols) * s, s, s);
}

int TColorPalette::CellAt(const QPoint& Pos) const
{
    // Integer division truncates towards zero, so a slightly negative position would otherwise hit
    // the first row or column.
    if (Pos.x() < 0 || Pos.y() < 0) return -1;
    const int s = CellSize();
    const int col = Pos.x() / s, row = Pos.y() / s;
    // The leftover strip right of the last column would otherwise count as the start of the next
    // row.
    if (col >= ColumnCount()) return -1;
    const int i = row * ColumnCount() + col;
    return i < Count() ? i : -1;
}

void TColorPalette::SetSelectedIndex(int Index)
{
    FSelected = Index >= 0 && Index < Count() ? Index : -1;
    update();
}

void TColorPalette::SelectColor(TColor Color)
{
    // A colour that is not in the palette gives -1, which clears the selection; among duplicates
    // the first wins.
    SetSelectedIndex(int(FColors.indexOf(Color & 0xFFFFFF)));
}

void TColorPalette::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    if (OnMouseDown) OnMouseDown();
    const int i = CellAt(e->position().toPoint());
    // Empty space and the already selected cell trigger OnMouseDown but no selection change.
    if (i < 0 || i == FSelected) return;
    FSelected = i;
    update();
    if (OnSelColorChange) OnSelColorChange();
}

void TColorPalette::mouseMoveEvent(QMouseEvent* e)
{
    const int i = CellAt(e->position().toPoint());
    if (i >= 0 && OnHover && FColors[i] != clNone) OnHover(FColors[i]);
}

bool TColorPalette::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        const int i = CellAt(h->pos());
        if (i >= 0 && FColors[i] != clNone) {
            const TColor c = FColors[i];
            QToolTip::showText(h->globalPos(), QStringLiteral("RGB(%1, %2, %3)\nHex: %4")
                                                   .arg(Colors::RedOf(c))
                                                   .arg(Colors::GreenOf(c))
                                                   .arg(Colors::BlueOf(c))
                                                   .arg(HexDigits(c)),
                               this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(e);
}

void TColorPalette::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int i = 0; i < Count(); ++i) {
        const QRect r = CellRect(i).adjusted(1, 1, -1, -1);
        const TColor c = FColors[i];
        if (c == clNone) {
            p.fillRect(r, Qt::white);
            p.setPen(QColor(160, 160, 160));
            p.drawLine(r.topLeft(), r.bottomRight());
        } else {
            p.fillRect(r, ToQ(c));
        }
        p.setPen(QColor(128, 128, 128));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    // Drawn after all cells because the white inner ring covers the selected cell's grey frame.
    if (FSelected >= 0) {
        const QRect r = CellRect(FSelected);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
}
