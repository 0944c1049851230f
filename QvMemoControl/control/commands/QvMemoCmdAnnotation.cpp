// The annotation bar: a narrow strip beside the editor that shows the whole document at a glance. In compare
// mode it shows the kind of difference of every line; otherwise the selection, the change history, the caret
// line, bookmarks, find matches, the current fold block, the matched braces and the highlighted tag lines. A
// click moves the caret to the line the click height stands for.
//
// The bar is only marked for a repaint while the user types; the analysis thread repaints it after a quiet spell
// (the flag plus its round counter), so keystrokes never repaint the whole strip.
#include "QvMemoControl/control/QvMemo.h"
#include "common/QvHotPath.h"

#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace QvMemoCmdAnnotation {

// One pixel each way: the strokes of the first and the last line stay inside the bar.
constexpr int kTopMargin = 1;
constexpr int kBottomMargin = 1;

}  // namespace QvMemoCmdAnnotation

using namespace QvMemoCmdAnnotation;

// ---- geometry ----

int TQvMemo::TAnnotationGeometry::Y(int line) const
{
    if (Rows <= 0) return Top;
    return Top + int(std::floor(double(line) * Height / Rows));
}

int TQvMemo::TAnnotationGeometry::Line(int y) const
{
    if (Height <= 0) return 0;
    return std::max(0, int(std::floor(double(y - Top) * Rows / Height)));
}

TQvMemo::TAnnotationGeometry TQvMemo::AnnotationGeometry(const QWidget* bar) const
{
    // The whole document onto the whole bar: line L of N stands at L / N of its height, and a click at a height
    // goes to the line that stands there, whatever the page size or the scrolling mode.
    TAnnotationGeometry g;
    if (!bar) return g;
    g.Top = kTopMargin;
    g.Rows = std::max(1, LineCount());
    g.Height = std::max(0, bar->height() - kTopMargin - kBottomMargin);
    return g;
}

// ---- painting ----

namespace QvMemoCmdAnnotation {

// Pixel strokes: a horizontal one ends one pixel before x2, a vertical one one pixel before y2.
// The diff kind is kept only by rows that have their attribute object; read without copying it.
int DiffKindOf(TQvMemoStrings& st, int row)
{
    return st.HasAttributeObject(row) ? st.GetLineAttribute(row)->TextDiffKind : 0;
}

void HLine(QPainter& p, int x1, int x2, int y, const QColor& c)
{
    if (x2 > x1) p.fillRect(x1, y, x2 - x1, 1, c);
}

void VLine(QPainter& p, int x, int y1, int y2, const QColor& c)
{
    if (y2 > y1) p.fillRect(x, y1, 1, y2 - y1, c);
}

void Mark3(QPainter& p, int x1, int x2, int y, const QColor& c)
{
    for (int i = 0; i < 3; ++i) HLine(p, x1, x2, y + i, c);
}

}  // namespace QvMemoCmdAnnotation

void TQvMemo::AnnotationBarPaint(QWidget* Sender)
{
    QWidget* bar = Sender ? Sender : AnnotationPanel();
    if (!bar || Closing()) return;
    QPainter p(bar);
    auto color = [this](TColor c) {
        const TColor r = ResolvedColor(c);
        return QColor(int(r & 0xFF), int((r >> 8) & 0xFF), int((r >> 16) & 0xFF));
    };
    const TAnnotationGeometry g = AnnotationGeometry(bar);
    // The part to paint: the system clip is in the device's coordinates (the window's backing store when the
    // bar is painted on screen), so it is mapped back into the bar's.
    QRect clip = bar->rect();
    if (const QPaintEngine* engine = p.paintEngine(); engine && !engine->systemClip().isEmpty()) {
        bool invertible = false;
        const QTransform back = p.deviceTransform().inverted(&invertible);
        const QRect mapped = back.mapRect(engine->systemClip().boundingRect()).intersected(bar->rect());
        if (invertible && !mapped.isEmpty()) clip = mapped;
    }
    // The background the text rows show: the definition's, or the control's own without one.
    const TQvCustomMemoStyles* styles = SyntaxStyles();
    const QColor background =
        color(styles && styles->BkColor != TColor(0x1FFFFFFF) ? styles->BkColor : BkColor());
    p.fillRect(bar->rect().intersected(clip), background);
    const int n = LineCount();
    if (n <= 0 || g.Height <= 0) return;
    const int clipTop = std::max(clip.top(), g.Top), clipBottom = std::min(clip.bottom() + 1, g.Top + g.Height);
    if (clipBottom <= clipTop) return;
    const int first = std::max(0, g.Line(clipTop));
    const int last = std::min(n - 1, g.Line(clipBottom));
    const int W = bar->width(), gx = W / 3, lx = gx + W / 3;
    TQvMemoStrings& st = Store();

    if (TextDiffMode()) {
        static const QColor kinds[] = {QColor(170, 170, 255), QColor(255, 170, 170), QColor(170, 255, 170)};
        for (int L = first; L <= last; ++L) {
            const int k = DiffKindOf(st, L);
            if (k >= 1 && k <= 3) HLine(p, 1, W - 1, g.Y(L), kinds[k - 1]);
        }
        return;
    }

    // The selections: extra carets' first, then the main one.
    const QColor selBk = color(SelBkColor());
    auto selection = [&](int sy, int ey) {
        if (sy > ey) std::swap(sy, ey);
        sy = std::max(sy, first);
        ey = std::min(ey, last);
        if (sy > ey) return;
        for (int x = gx; x <= lx; ++x) VLine(p, x, g.Y(sy), g.Y(ey + 1), selBk);
    };
    for (const TMultiCursorPos& c : FMultiCursorList)
        if (c.aSelStartY >= 0 && c.aSelEndY >= 0 && (c.aSelStartY != c.aSelEndY || c.aSelStartX != c.aSelEndX))
            selection(c.aSelStartY, c.aSelEndY);
    // The corners decide: a selection of only line breaks shows as well, and no length needs counting.
    if (SelStartY() >= 0 && (SelStartX() != SelEndX() || SelStartY() != SelEndY())) selection(SelStartY(), SelEndY());

    // Change history, left of the selection strokes: runs of saved and of unsaved changes.
    if (gx > 1) {
        const QColor unsaved = color(LineChangedColor()), saved = color(LineChangedSavedColor());
        // Where a line stands for more than an editor row (a short document), each changed line is a stroke of
        // three pixels at its place, as a bookmark is, not the band down to the next line (two changed lines
        // filled the whole bar).
        const bool strokes = g.Height > std::max(3, CellSizeRec().H) * g.Rows;
        int runKind = 0, runStart = -1;
        auto close = [&](int end) {
            if (runKind == 0) return;
            const QColor& c = runKind == 1 ? saved : unsaved;
            if (strokes) {
                for (int L = runStart; L < end; ++L) Mark3(p, 1, gx, g.Y(L), c);
                return;
            }
            for (int x = 1; x < gx; ++x) VLine(p, x, g.Y(runStart), g.Y(end) + 2, c);
        };
        for (int L = first; L <= last; ++L) {
            const int kind = st.RowFlag(L, abChangeSaved) ? 1 : st.RowFlag(L, abChanged) ? 2 : 0;
            if (kind == runKind) continue;
            close(L);
            runKind = kind;
            runStart = L;
        }
        close(last + 1);
    }

    const QColor search = color(SearchHighlightColor()), bookmark = color(BookmarkColor());
    const QColor brace = styles ? color(styles->BraceHighlightTextColor) : QColor();
    const int foldLines[2] = {FFoldHighlightCurrent, FFoldHighlightMatching};
    for (int L = first; L <= last; ++L) {
        const int y = g.Y(L);
        if (L == CurY()) {
            HLine(p, 0, W, y, search);
            HLine(p, 0, W, y + 1, search);
        }
        if (st.RowFlag(L, abLinemark) || GetBookmark(L) >= 0) Mark3(p, lx + 1, W - 1, y, bookmark);
        if (st.HasAttributeObject(L) && st.GetLineAttribute(L)->FindId > 0) Mark3(p, gx, lx, y, search);
        for (int f : foldLines)
            if (f == L && (st.RowFlag(L, abNodeHead) || st.RowFlag(L, abSelNodeHead) || st.RowFlag(L, abNodeEnd) ||
                           st.RowFlag(L, abSelNodeEnd))) {
                Mark3(p, gx, lx, y, selBk);
                break;
            }
        if (styles) {
            if (FLeftBrace.Y == L) Mark3(p, gx - 1, gx + W / 6, y, brace);
            if (FRightBrace.Y == L) Mark3(p, gx + W / 6 + 2, lx + 1, y, brace);
        }
    }
    for (int line : FTaglines)
        if (line >= 0 && line < n) Mark3(p, gx, lx, g.Y(line), selBk);
}

// ---- click ----

void TQvMemo::AnnotationPanelBarClick(QWidget* Sender, QPoint pos)
{
    QWidget* bar = Sender ? Sender : AnnotationPanel();
    if (!bar || LineCount() <= 0) return;
    const int line = std::min(LineCount() - 1, AnnotationGeometry(bar).Line(pos.y()));
    SetFindScroll(true);
    SetTextCursor(0, line, true);
    SetFindScroll(false);
    setFocus();
    if (TextDiffMode() && TextDiffMemo() && OnAnnotationClickEvent) OnAnnotationClickEvent(this, line);
}

// ---- repaint scheduling ----

QV_TYPING_PATH void TQvMemo::DrawAnnotationLine(int)
{
    if (AnnotationPanel()) FUpdateAnnotationBar = true;
}

void TQvMemo::DoInvalidateAnnotationBar()
{
    FUpdateAnnotationBar = false;
    if (QWidget* bar = AnnotationPanel()) bar->update();
}

void TQvCustomMemo::InvalidateAnnotationNodes()
{
    FFoldHighlightCurrent = FCurFoldStart;
    FFoldHighlightMatching = FCurFoldEnd;
    DrawAnnotationLine(FFoldHighlightCurrent);
    DrawAnnotationLine(FFoldHighlightMatching);
}
