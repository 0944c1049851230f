// Painting of the hex view into the editor's off-screen picture: the column header, the rows (address gutter,
// hex column, text column, selection in both), the scroll shortcut that moves the previous picture for a small
// vertical scroll, the painted caret and the mirror frame.
#include "QvHexView.h"

#include "QvMemoControl/control/paint/QvMemoPaint.h"
#include "platform/ColorMath.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QRawFont>
#include <QScrollBar>
#include <array>
#include <cstring>
#include <vector>

// The off-screen picture's pixels while the hex view paints into it: pre-drawn cells are copied there.
struct TQvHexPixels {
    uchar* Bits = nullptr;
    qsizetype Bpl = 0;
    QRect Bounds;
    QRect Band;   // the painter's clip of this paint
};

namespace {
using QvPaint::Q;

// Each of red, green and blue 20 per cent of the way to white.
TColor HexLighter(TColor c)
{
    auto ch = [](int v) { return int(std::lround(v + (255 - v) * 20 / 100.0)); };
    return TColor(ch(int(c & 0xFF))) | (TColor(ch(int((c >> 8) & 0xFF))) << 8) | (TColor(ch(int((c >> 16) & 0xFF))) << 16);
}

// The glyphs of the Latin-1 characters in the painter's font, looked up once per font: rows are drawn as glyph
// runs at their cells, without shaping each string again.
struct THexGlyphCache {
    QFont Font;
    QRawFont Raw;
    std::array<quint32, 256> Index{};
    bool Ok = false;
};

THexGlyphCache& HexGlyphs(const QFont& font)
{
    static THexGlyphCache c;
    if (!c.Raw.isValid() || !(c.Font == font)) {
        c.Font = font;
        c.Raw = QRawFont::fromFont(font);
        c.Ok = c.Raw.isValid();
        if (c.Ok) {
            QString all;
            for (int i = 0; i < 256; ++i) all += QChar(char16_t(i < 32 ? 32 : i));
            const QList<quint32> g = c.Raw.glyphIndexesForString(all);
            for (int i = 0; i < 256 && i < g.size(); ++i) c.Index[size_t(i)] = g[i];
            // A glyph the font lacks would need a fallback font: such characters go the slow way.
            for (int i = 32; i < 256; ++i)
                if (c.Index[size_t(i)] == 0 && i != 32) c.Index[size_t(i)] = 0xFFFFFFFFu;
        }
    }
    return c;
}

// Pre-drawn cells: a Latin-1 glyph drawn once for a pair of text and background colour, by the painter, onto a
// cell of that background; a row then copies its cells' pixel rows into the picture instead of blending every
// glyph again (the blending was most of a repaint). The copy is the painter's own result wherever the glyph's
// ink stays inside its cell; a glyph that reaches outside goes on being drawn by the painter.
struct THexCellSheet {
    QRgb Fg = 0, Bg = 0;
    QImage Cells;                            // 256 cells side by side
    std::array<std::uint8_t, 256> State{};   // 0 not drawn yet, 1 copied from Cells, 2 drawn by the painter
};

struct THexCellCache {
    QRawFont Raw;
    int Cw = 0, Ch = 0, Ascent = 0;
    std::vector<THexCellSheet> Sheets;
};

THexCellSheet& HexCellSheet(const THexGlyphCache& g, int cw, int ch, int ascent, QRgb fg, QRgb bg)
{
    static THexCellCache c;
    if (!(c.Raw == g.Raw) || c.Cw != cw || c.Ch != ch || c.Ascent != ascent) {
        c.Sheets.clear();
        c.Raw = g.Raw;
        c.Cw = cw;
        c.Ch = ch;
        c.Ascent = ascent;
    }
    for (THexCellSheet& s : c.Sheets)
        if (s.Fg == fg && s.Bg == bg) return s;
    // A handful of pairs in practice (text, gutter, caret row, selection); a theme change starts anew.
    if (c.Sheets.size() >= 24) c.Sheets.clear();
    THexCellSheet& s = c.Sheets.emplace_back();
    s.Fg = fg;
    s.Bg = bg;
    s.Cells = QImage(256 * cw, ch, QImage::Format_RGB32);
    return s;
}

// Draws glyph u on a cell of the sheet's background (with a cell of margin all round) and keeps the cell when
// no ink fell outside it.
bool HexCellReady(THexCellSheet& s, const THexGlyphCache& g, char16_t u, int cw, int ch, int ascent)
{
    if (s.State[u] == 0) {
        QImage scratch(3 * cw, 3 * ch, QImage::Format_RGB32);
        scratch.fill(QColor::fromRgb(s.Bg));
        {
            QPainter q(&scratch);
            q.setPen(QColor::fromRgb(s.Fg));
            QGlyphRun run;
            run.setRawFont(g.Raw);
            run.setGlyphIndexes({g.Index[u]});
            run.setPositions({QPointF(0, 0)});
            q.drawGlyphRun(QPointF(cw, ch + ascent), run);
        }
        const QRgb bgPixel = scratch.pixel(0, 0);
        bool inside = true;
        for (int y = 0; y < 3 * ch && inside; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
            const bool middle = y >= ch && y < 2 * ch;
            for (int x = 0; x < 3 * cw; ++x) {
                if (middle && x >= cw && x < 2 * cw) continue;
                if (line[x] != bgPixel) {
                    inside = false;
                    break;
                }
            }
        }
        if (inside)
            for (int y = 0; y < ch; ++y)
                std::memcpy(s.Cells.scanLine(y) + std::size_t(u) * cw * 4, scratch.constScanLine(ch + y) + std::size_t(cw) * 4,
                            std::size_t(cw) * 4);
        s.State[u] = inside ? 1 : 2;
    }
    return s.State[u] == 1;
}

// Copies `rows` pixel rows of a cell N pixels wide: a copy of known length is a few moves, not a call.
template <int N>
void HexCopyCellRows(uchar* to, qsizetype toBpl, const uchar* from, qsizetype fromBpl, int rows)
{
    for (int y = 0; y < rows; ++y, to += toBpl, from += fromBpl)
        std::memcpy(to, from, std::size_t(N) * 4);
}

void HexCopyCell(uchar* to, qsizetype toBpl, const uchar* from, qsizetype fromBpl, int rows, int w)
{
    switch (w) {
    case 6: HexCopyCellRows<6>(to, toBpl, from, fromBpl, rows); return;
    case 7: HexCopyCellRows<7>(to, toBpl, from, fromBpl, rows); return;
    case 8: HexCopyCellRows<8>(to, toBpl, from, fromBpl, rows); return;
    case 9: HexCopyCellRows<9>(to, toBpl, from, fromBpl, rows); return;
    case 10: HexCopyCellRows<10>(to, toBpl, from, fromBpl, rows); return;
    case 11: HexCopyCellRows<11>(to, toBpl, from, fromBpl, rows); return;
    case 12: HexCopyCellRows<12>(to, toBpl, from, fromBpl, rows); return;
    default:
        for (int y = 0; y < rows; ++y, to += toBpl, from += fromBpl)
            std::memcpy(to, from, std::size_t(w) * 4);
    }
}

// Draws s from cell x on, one character per cell: Latin-1 characters of the font as copied cells where px is
// given (the cells' background `bg` under them, clipped to `clip`), else as one glyph run; anything else through
// the text layout in its own cell, so a fallback glyph of another width never shifts its neighbours. The cells
// are `ch` high from `top`, the baseline inside them at `baseline`.
void HexDrawCells(QPainter& p, const TQvHexPixels* px, const QRect& clip, const QColor& bg, int x, int top,
                  int baseline, int cw, int ch, QStringView s)
{
    THexGlyphCache& g = HexGlyphs(p.font());
    THexCellSheet* sheet = nullptr;
    int ax0 = 0, ax1 = -1, ay0 = 0, ay1 = -1;   // the area cells are copied into, both ends inside
    qsizetype sheetBpl = 0;
    if (px && g.Ok && ch > 0) {
        sheet = &HexCellSheet(g, cw, ch, baseline - top, p.pen().color().rgb(), bg.rgb());
        sheetBpl = sheet->Cells.bytesPerLine();
        const QRect area = clip & px->Bounds & px->Band;
        ax0 = area.left();
        ax1 = area.right();
        ay0 = std::max(area.top(), top);
        ay1 = std::min(area.bottom(), top + ch - 1);
    }
    QList<quint32> glyphs;
    QList<QPointF> positions;
    const int n = int(s.size());
    for (int i = 0; i < n; ++i) {
        const char16_t u = s[i].unicode();
        if (u == u' ') continue;
        if (g.Ok && u < 0x100 && u >= 32 && g.Index[u] != 0xFFFFFFFFu) {
            if (sheet && (sheet->State[u] == 1 || HexCellReady(*sheet, g, u, cw, ch, baseline - top))) {
                const int cx = x + i * cw;
                const int x0 = std::max(cx, ax0), x1 = std::min(cx + cw - 1, ax1);
                if (x0 > x1 || ay0 > ay1) continue;
                const int w = x1 - x0 + 1;
                const uchar* from = sheet->Cells.constBits() + std::size_t(ay0 - top) * sheetBpl + (std::size_t(u) * cw + (x0 - cx)) * 4;
                uchar* to = px->Bits + std::size_t(ay0) * px->Bpl + std::size_t(x0) * 4;
                HexCopyCell(to, px->Bpl, from, sheetBpl, ay1 - ay0 + 1, w);
                continue;
            }
            glyphs << g.Index[u];
            positions << QPointF(i * cw, 0);
        } else {
            p.drawText(QPointF(x + i * cw, baseline), QString(s[i]));
        }
    }
    if (glyphs.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(g.Raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p.drawGlyphRun(QPointF(x, baseline), run);
}
}  // namespace

void TQvHexView::DrawRuler(QPainter& p)
{
    const int cw = FCharWidth, left = FCore->FLeftCol;
    p.fillRect(QRect(QPoint(FRect.left(), 0), QPoint(FRect.right(), FRulerHeight - 1)),
               Q(FCore->ResolvedColor(FCore->FHexGutterColor)));
    const QColor gutter = Q(FCore->ResolvedColor(FCore->FHexGutterColor));
    p.setPen(Q(FCore->ResolvedColor(FCore->FHexGutterTextColor)));
    const int base = 3 + QFontMetrics(p.font()).ascent();
    p.drawText(QPointF(0, base), FHexChars == 4 ? QStringLiteral(" 16bit") : QStringLiteral(" 8bit"));
    p.save();
    const QRect clip(QPoint(FHexRect.left(), 0), QPoint(FRect.right(), FRulerHeight - 1));
    p.setClipRect(clip);
    // The header is drawn whatever the band: its cells are clipped to the header alone.
    TQvHexPixels whole;
    if (FPixels) {
        whole = *FPixels;
        whole.Band = whole.Bounds;
    }
    HexDrawCells(p, FPixels ? &whole : nullptr, clip, gutter, FHexRect.left(), 3, base, cw, FCharHeight,
                 QStringView(FRulerString).mid(std::min<qsizetype>(left, FRulerString.size())));
    p.drawText(QPointF(FAnsiRect.left() - left * cw, base), FTextAsAscii ? QStringLiteral("ASCII") : QStringLiteral("ANSI"));
    p.restore();
}

bool TQvHexView::DrawRows(QPainter* canvas, std::int64_t firstUnit, int row, const QRect& R, QPoint& hint, bool bDraw)
{
    QString& buf = bDraw ? FBuffer : FScratch;
    int textEnd = 0;
    const int got = FCore->Store().GetHexBuffer(buf, firstUnit, FBytesPerRow, textEnd, hint, FHexChars, FTextAsAscii);
    if (!bDraw || !canvas) return got == FBytesPerRow;
    if (row == FAnsiCurY) FCurrentTextString = buf.mid(textEnd + 1, got);
    const int cw = FCharWidth, left = FCore->FLeftCol;
    // The visible part of the row text starts at the first hex character still shown.
    const int f0 = left + 10;
    if (textEnd - f0 <= 0) return got == FBytesPerRow;
    QPainter& p = *canvas;
    const int baseline = R.top() + QFontMetrics(p.font()).ascent();
    const int W = FHexRect.width() / cw;   // hex column width in characters
    const QStringView hexText = QStringView(buf).mid(10, W + 1);
    const QStringView ansiText = QStringView(buf).mid(10 + W + 2, FBytesPerRow);
    const int hexX = R.left() + 10 * cw - left * cw;
    const int ansiX = FAnsiRect.left() - left * cw;
    const QColor hexColor = Q(FCore->ResolvedColor(FCore->FHexTextColor));
    const QColor ansiColor = Q(FCore->ResolvedColor(FCore->FHexAnsiColor));
    const QColor bk = Q(FCore->ResolvedColor(FCore->FBkColor));
    const int ch = R.height();
    p.save();
    const QRect columns(QPoint(10 * cw, R.top()), QPoint(R.right(), R.bottom()));
    p.setClipRect(columns, Qt::IntersectClip);
    const TQvHexPixels* px = FPixels;
    auto cells = [&](const QColor& under, int at, QStringView text) {
        HexDrawCells(p, px, columns, under, at, R.top(), baseline, cw, ch, text);
    };
    // The selection's units on this row, ends in document order.
    std::int64_t s = std::int64_t(FSelStartY) * FBytesPerRow + FSelStartX;
    std::int64_t e = std::int64_t(FSelEndY) * FBytesPerRow + FSelEndX;
    if (e < s) std::swap(s, e);
    const std::int64_t rowStart = std::int64_t(row) * FBytesPerRow;
    int c0 = 0, c1 = 0;
    if (s != e && e > rowStart && s < rowStart + FBytesPerRow) {
        c0 = int(std::max(s, rowStart) - rowStart);
        c1 = int(std::min(e, rowStart + FBytesPerRow) - rowStart);
    }
    const TColor selBk = FCore->ResolvedColor(FCore->FSelBkColor);
    const QColor selText = Q(FCore->ResolvedColor(FCore->FSelColor));
    if (c1 > c0) {
        const QColor active = Q(selBk), other = Q(HexLighter(selBk));
        const QColor hexSel = FAnsiActive ? other : active, ansiSel = FAnsiActive ? active : other;
        const int h0 = HexColumnOfUnit(c0), h1 = std::min(HexColumnOfUnit(c1), W + 1);
        p.fillRect(QRect(hexX + h0 * cw, R.top(), (h1 - h0) * cw, R.height()), hexSel);
        p.fillRect(QRect(ansiX + c0 * cw, R.top(), (c1 - c0) * cw, R.height()), ansiSel);
        p.setPen(hexColor);
        cells(bk, hexX, hexText.left(h0));
        cells(bk, hexX + h1 * cw, hexText.mid(h1));
        p.setPen(selText);
        cells(hexSel, hexX + h0 * cw, hexText.mid(h0, h1 - h0));
        p.setPen(ansiColor);
        cells(bk, ansiX, ansiText.left(c0));
        cells(bk, ansiX + c1 * cw, ansiText.mid(c1));
        p.setPen(selText);
        cells(ansiSel, ansiX + c0 * cw, ansiText.mid(c0, c1 - c0));
    } else {
        p.setPen(hexColor);
        cells(bk, hexX, hexText);
        p.setPen(ansiColor);
        cells(bk, ansiX, ansiText);
    }
    p.restore();
    // The address gutter stays in place while the columns scroll.
    QColor gutter = Q(FCore->ResolvedColor(FCore->FHexGutterColor));
    if (row == FAnsiCurY) {
        gutter = Q(FCore->ResolvedColor(FCore->FHexGutterCurrentLineColor));
        p.fillRect(QRect(QPoint(R.left(), R.top()), QPoint(R.left() + 9 * cw + cw / 2 - 1, R.bottom())), gutter);
    }
    p.setPen(Q(FCore->ResolvedColor(FCore->FHexGutterTextColor)));
    HexDrawCells(p, px, R, gutter, R.left(), R.top(), baseline, cw, ch, QStringView(buf).left(10));
    return got == FBytesPerRow;
}

void TQvHexView::HexPaint(QPainter& target)
{
    EnsureInitialised();
    FPainting = true;
    struct TEnd {
        TQvHexView* V;
        ~TEnd() { V->FPainting = false; }
    } end{this};
    // 1. The hex font and metrics.
    SetHexFont(FPaintFont, true);
    Measure(FPaintFont);
    // 2. Caret and selection taken over from the text view.
    if (FUpdateSelection) {
        FCore->Store().GetHexCount();
        FCore->ResizeScrollBars(false, 0);
        SetSelection();
    }
    // 3. The picture grows to the control's size.
    TQvCustomMemo::TPainterState& ps = FCore->PaintState();
    const QColor bk = Q(FCore->ResolvedColor(FCore->FBkColor));
    const QSize need(std::max(ps.BmpOut.width(), FCore->width()), std::max(ps.BmpOut.height(), FCore->height()));
    bool fresh = false;
    if (ps.BmpOut.size() != need || ps.BmpOut.isNull()) {
        QImage grown(need, QImage::Format_RGB32);
        grown.fill(bk);
        ps.BmpOut = grown;
        ps.BmpOutTemp = QImage(need, QImage::Format_RGB32);
        fresh = true;
    }
    // The text painter's picture is of the text area; the hex view's is of the whole client.
    ps.PictureValid = false;
    Layout();
    const int cw = FCharWidth, ch = FCharHeight;
    // Another picture than the last hex one (size, row width, groups) is drawn whole.
    if (fresh || FPaintedBpr != FBytesPerRow || FPaintedHexChars != FHexChars) FLetInvalidate = true;
    // 4. The band to draw: everything, or after a small vertical scroll only the rows it uncovered.
    QRect band = FRect;
    const int top = FCore->TopLine();
    const int d = top - FCore->FPrevTopLine;
    if (!FLetInvalidate && VertBarVisible() && d != 0 && FCore->FLastLeftCol == FCore->FLeftCol &&
        std::abs(d) < VisibleRows() - 1) {
        const int shift = d * ch, bpl = int(ps.BmpOut.bytesPerLine());
        const int rows = FRect.height() - std::abs(shift);
        uchar* bits = ps.BmpOut.bits() + std::size_t(FRect.top()) * bpl;
        if (rows > 0) {
            if (shift > 0) std::memmove(bits, bits + std::size_t(shift) * bpl, std::size_t(rows) * bpl);
            else std::memmove(bits + std::size_t(-shift) * bpl, bits, std::size_t(rows) * bpl);
        }
        if (d <= 0)
            band.setBottom(std::min(FRect.bottom(), FRect.top() + (1 - d) * ch - 1));
        else
            band.setTop(std::max(FRect.top(), (FRect.bottom() + 1 - FRect.height() % ch) - (d + 2) * ch));
    }
    FCore->FLastLeftCol = FCore->FLeftCol;
    FCore->FUpdateDraw = false;
    FLastDrawnRows = 0;
    FLastFirstDrawnRow = -1;
    // The picture's pixels for the copied cells, taken before the painter starts on it.
    TQvHexPixels pixels;
    // Cells are copied in device pixels: only into a picture whose pixels are the painter's.
    if (ps.BmpOut.format() == QImage::Format_RGB32 && ps.BmpOut.devicePixelRatio() == 1.0 && FCopyCells) {
        pixels.Bits = ps.BmpOut.bits();
        pixels.Bpl = ps.BmpOut.bytesPerLine();
        pixels.Bounds = ps.BmpOut.rect();
        pixels.Band = band;
        FPixels = &pixels;
    }
    struct TPixelsEnd {
        TQvHexView* V;
        ~TPixelsEnd() { V->FPixels = nullptr; }
    } pixelsEnd{this};
    {
        QPainter p(&ps.BmpOut);
        p.setFont(FPaintFont);
        p.setClipRect(band);
        // 5. Background right of the gutter, the gutter in its colour.
        const int gutterRight = 9 * cw + cw / 2;
        p.fillRect(QRect(QPoint(gutterRight, band.top()), QPoint(band.right(), band.bottom())), bk);
        p.fillRect(QRect(QPoint(band.left(), band.top()), QPoint(gutterRight - 1, band.bottom())),
                   Q(FCore->ResolvedColor(FCore->FHexGutterColor)));
        // 7. The rows: drawn where they meet the band, only read elsewhere; the store hint goes along.
        QRect R(QPoint(FRect.left(), FRect.top()), QPoint(FAnsiRect.right(), FRect.top() + ch - 1));
        std::int64_t unit = std::int64_t(top) * FBytesPerRow + 1;
        QPoint hint(-1, -1);
        const int n = FRect.height() / ch;
        for (int i = 0; i <= n; ++i) {
            const bool draw = R.intersects(band);
            if (draw) {
                ++FLastDrawnRows;
                if (FLastFirstDrawnRow < 0) FLastFirstDrawnRow = top + i;
            }
            const bool full = DrawRows(&p, unit, top + i, R, hint, draw);
            unit += FBytesPerRow;
            R.translate(0, ch);
            if (!full) break;
        }
        // 8. The column header.
        p.setClipping(false);
        DrawRuler(p);
    }
    FPaintedBpr = FBytesPerRow;
    FPaintedHexChars = FHexChars;
    // 9. The picture onto the window.
    target.drawImage(QPoint(0, 0), ps.BmpOut, QRect(QPoint(0, 0), FCore->size()));
    FCore->FPrevTopLine = FCore->TopLine();
    // 10. A view just switched on shows the caret row.
    if (FUpdateSelection) {
        MakeCaret();
        const int r = FAnsiCurY - FCore->TopLine();
        const int page = FCore->FSbVert ? FCore->FSbVert->pageStep() : VisibleRows();
        if ((r > page) || (r < 0 && -r > page)) ScrollRows(r - page / 2);
        NotifySelection();
    }
    // 11.
    FUpdateSelection = false;
    FLetInvalidate = false;
    FCore->FPrevTopLine = FCore->TopLine();
    PlaceCaret(FCore->FHasCaret);
    // The mirror frame and the painted caret over the picture.
    if (FFocusRect.left() >= 0 && GetSelectionLength() == 0) {
        const QRect fr = FFocusRect.translated(-FCore->FLeftCol * cw, 0);
        if (fr.left() >= FFGutterWidth && fr.right() <= FRect.right() && fr.top() >= FRect.top() && fr.top() <= FRect.bottom()) {
            target.setPen(Q(FCore->ResolvedColor(FCore->FHexGutterTextColor)));
            target.setBrush(Qt::NoBrush);
            target.drawRect(fr.adjusted(0, 0, -1, -1));
        }
    }
    if (FCore->FCaretVisible && !FCaretCell.isNull())
        target.fillRect(FCaretCell, Q(~FCore->ResolvedColor(FCore->FBkColor) & 0xFFFFFFu));
}

// ---- printing ----

namespace {
// The hex column's width in characters for a row of `bytes` units (as the view lays it out).
int PrintHexColumnChars(bool text, int hexChars, int bytes)
{
    if (text) return 5 * bytes - 1;
    if (hexChars == 2) return 3 * bytes - 1;
    return (bytes / 2) * hexChars + (bytes - 1) / 2;
}
}  // namespace

QString TQvHexView::PrintSample()
{
    QPoint hint(-1, -1);
    int textEnd = 0;
    QString buf;
    const int got = FCore->Store().GetHexBuffer(buf, 1, FBytesPerRow, textEnd, hint, FHexChars, FTextAsAscii);
    const int W = PrintHexColumnChars(IsText(), FHexChars, FBytesPerRow);
    // A full row's width even when the first row is short: address, hex column, two blanks, text column.
    QString row = buf.left(10 + W + 1).leftJustified(10 + W + 2, u' ');
    row += buf.mid(10 + W + 2, got).leftJustified(FBytesPerRow, u'0');
    return row;
}

void TQvHexView::PrintRow(QPainter& p, int row, const QRect& R, QPoint& hint, bool bDraw)
{
    // The screen's drawing copies pre-drawn cells of the screen font; a page gets the row as text in its own
    // font, one cell per character, so the columns stay aligned at any fitted size.
    int textEnd = 0;   // where the hex column's text ends; the columns themselves have fixed places
    const int got = FCore->Store().GetHexBuffer(FScratch, std::int64_t(row) * FBytesPerRow + 1, FBytesPerRow, textEnd,
                                                hint, FHexChars, FTextAsAscii);
    if (!bDraw || got <= 0) return;
    const QFontMetricsF fm(p.font(), p.device());
    const qreal cw = fm.horizontalAdvance(QLatin1Char('F'));
    const qreal baseline = R.top() + fm.ascent();
    const int W = PrintHexColumnChars(IsText(), FHexChars, FBytesPerRow);
    auto cells = [&](qreal x, QStringView s) {
        for (qsizetype i = 0; i < s.size(); ++i)
            if (!s[i].isSpace()) p.drawText(QPointF(x + qreal(i) * cw, baseline), QString(s[i]));
    };
    p.save();
    p.setClipRect(R, Qt::IntersectClip);
    p.setPen(Q(FCore->ResolvedColor(FCore->FHexGutterTextColor)));
    cells(R.left(), QStringView(FScratch).left(10));
    p.setPen(Q(FCore->ResolvedColor(FCore->FHexTextColor)));
    cells(R.left() + 10 * cw, QStringView(FScratch).mid(10, W + 1));
    p.setPen(Q(FCore->ResolvedColor(FCore->FHexAnsiColor)));
    cells(R.left() + (10 + W + 2) * cw, QStringView(FScratch).mid(10 + W + 2, got));
    p.restore();
}
