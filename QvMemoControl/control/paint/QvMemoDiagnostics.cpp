// The language server's diagnostics on screen: the zigzag under each range, the gutter mark's colour, the text of
// a line's diagnostics and the diagnostic under the mouse. Nothing is kept: each call reads LSPDiagnostics.
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/control/QvMemoTextMetrics.h"
#include "platform/ColorMath.h"

#include <QPainter>
#include <QPolygon>

namespace {

// The wrapped row and the columns (from 0) of a position pair on one unwrapped line; false when the line or the
// start lies outside the text (a stale range after edits).
bool WrappedSpan(const TQvCustomMemo& m, int line, int c1, int c2, int& row, int& x1, int& x2)
{
    if (line < 0 || c1 < 0 || c2 < 0) return false;
    int a = c1 + 1, b = c2 + 1, y = line;
    m.GetWrappedPos(a, b, y);
    if (y < 0 || y >= m.LineCount() || a - 1 > m.LineLength(y)) return false;
    row = y;
    x1 = a - 1;
    x2 = b - 1;
    return true;
}

}  // namespace

TColor TQvCustomMemo::DiagnosticColor(int severity) const
{
    switch (severity) {
    case 1: return FErrorLineColor;
    case 2: return FWarningLineColor;
    case 3: return FInformationLineColor;
    case 4: return FHintLineColor;
    default: return clNone;
    }
}

TColor TQvCustomMemo::DiagnosticInkColor(int severity) const
{
    const TColor c = DiagnosticColor(severity);
    if (c == clNone) return clNone;
    // A theme's pale tint would vanish on the page: the same hue, as far from the background as a user sees.
    return WithContrast(ResolvedColor(c), ResolvedColor(FBkColor), kDiagnosticContrast);
}

void TQvCustomMemo::DrawDiagnosticErrors(QPainter* p, int line, const QRect& lineRect)
{
    if (FClosing || !p || FLSPDiagnostics.empty() || line < 0 || line >= LineCount()) return;
    const int W = std::max(1, FCellSize.W);
    QString t;   // the row as measured and painted, read once and only when a diagnostic starts on it
    bool haveText = false;
    auto xOf = [&](int col) {
        const int n = int(t.size());
        if (n == 0 || col <= 0) return col * W;
        if (col < n) return FMetrics.LeadingX(t, col);
        return FMetrics.Width(t) + (col - n) * W;
    };
    bool saved = false;
    for (const auto& d : FLSPDiagnostics) {
        if (!d) continue;
        int row = 0, c1 = 0, c2 = 0;
        const TLSPRange& r = d->Range;
        // A line's first row is never above the line's index (wrapped and filler rows only add rows): the many
        // diagnostics further down cost one comparison per painted row.
        if (int(r.start.line) > line) continue;
        if (!WrappedSpan(*this, int(r.start.line), int(r.start.character), int(r.end.character), row, c1, c2))
            continue;
        if (row != line) continue;
        if (!haveText) {
            t = OverlayText(line, LineLength(line));
            haveText = true;
        }
        const int L = int(t.size());
        // A range running on to a later line is underlined to the end of this row; no range reads past it.
        if (r.end.line > r.start.line) c2 = std::max(c1, L);
        c2 = std::min(c2, std::max(L, c1));
        int x1 = c1, x2 = c2;
        if (!(c1 <= 0 && c2 <= 0)) {
            x1 = xOf(c1);
            x2 = xOf(c2);
        }
        int left = lineRect.left() + x1 - FLeftCol * W, right = lineRect.left() + x2 - FLeftCol * W;
        if (right < left) std::swap(left, right);
        if (right < lineRect.left()) continue;
        if (left > lineRect.right()) break;
        left = std::max(left, lineRect.left());
        if (left >= right) continue;
        if (!saved) {
            p->save();
            p->setRenderHint(QPainter::Antialiasing, false);
            saved = true;
        }
        const TColor c = DiagnosticInkColor(d->Severity);
        QPen pen = p->pen();
        if (c != clNone) pen.setColor(ColorToQColor(c));
        pen.setStyle(Qt::SolidLine);
        pen.setWidth(std::max(1, FSpellLineWidth));
        p->setPen(pen);
        static constexpr int kWave[6] = {0, -1, -1, 0, 1, 1};
        const int y = lineRect.bottom() + 1 - 2;
        QPolygon wave;
        wave.reserve(right - left + 1);
        for (int x = left; x <= right; ++x) wave << QPoint(x, y + kWave[(x - left) % 6]);
        p->drawPolyline(wave);
        // Drawn twice, a pixel apart, inside the row: a one-pixel zigzag reads as a faint dotted line.
        wave.translate(0, -1);
        p->drawPolyline(wave);
    }
    if (saved) p->restore();
}

TColor TQvCustomMemo::GetLSPDiagnosticColorAt(int row, int x) const
{
    // The whole row (x 0) shows its most severe diagnostic.
    int best = 0;
    for (const auto& d : FLSPDiagnostics) {
        if (!d) continue;
        int r = 0, c1 = 0, c2 = 0;
        if (int(d->Range.start.line) > row) continue;
        if (!WrappedSpan(*this, int(d->Range.start.line), int(d->Range.start.character), int(d->Range.end.character),
                         r, c1, c2) || r != row)
            continue;
        if (x != 0 && !(c1 <= x && x <= c2)) continue;
        if (x != 0) return DiagnosticInkColor(d->Severity);
        if (d->Severity >= 1 && d->Severity <= 4 && (best == 0 || d->Severity < best)) best = d->Severity;
    }
    return best == 0 ? clNone : DiagnosticInkColor(best);
}

QString TQvCustomMemo::GetDiagnosticErrorAtLine(int line) const
{
    QStringList out;
    for (const auto& d : FLSPDiagnostics) {
        if (!d) continue;
        int r = 0, c1 = 0, c2 = 0;
        if (!WrappedSpan(*this, int(d->Range.start.line), int(d->Range.start.character), int(d->Range.end.character),
                         r, c1, c2) || r != line)
            continue;
        static const char* const kinds[] = {") Error: ", ") Warning: ", ") Information: ", ") Hint: "};
        if (d->Severity >= 1 && d->Severity <= 4)
            out << QStringLiteral("(%1,%2").arg(d->Range.start.line + 1).arg(d->Range.start.character + 1) +
                       QLatin1String(kinds[d->Severity - 1]) + d->MessageStr;
        else
            out << d->MessageStr;
    }
    return out.join(QStringLiteral("\r\n"));
}

QString TQvCustomMemo::GetLSPDiagnosticMessageAt(int line, int cx) const
{
    QString out;
    for (const auto& d : FLSPDiagnostics) {
        if (!d || int(d->Range.start.line) != line) continue;
        if (cx == 0) {
            out += d->MessageStr + QStringLiteral("\r\n");
        } else if (int(d->Range.start.character) <= cx && cx <= int(d->Range.end.character)) {
            return d->MessageStr;
        }
    }
    return out;
}

std::unique_ptr<TDiagnosticItem> TQvCustomMemo::IsMouseOnDiagnostics() const
{
    if (FLSPDiagnostics.empty() || FCellSize.H <= 0 || FCellSize.W <= 0 || LineCount() == 0) return nullptr;
    const QRect area = EditorRect(true, -1);
    const int row = std::min((FY - area.top()) / FCellSize.H, VisibleRowMax());
    const int line = GetLineFromRow(std::max(0, row), true);
    const int column = (FLeftCol * FCellSize.W + FX - area.left()) / FCellSize.W;
    const TDiagnosticItem* hit = nullptr;
    for (const auto& d : FLSPDiagnostics) {
        if (!d) continue;
        int r1 = 0, r2 = 0, a = 0, b = 0, e1 = 0, e2 = 0;
        if (!WrappedSpan(*this, int(d->Range.start.line), int(d->Range.start.character),
                         int(d->Range.start.character), r1, a, e1))
            continue;
        if (!WrappedSpan(*this, int(d->Range.end.line), int(d->Range.end.character), int(d->Range.end.character), r2,
                         b, e2))
            r2 = r1, b = a;
        if (r1 <= line && line <= r2 && a <= column && column <= b) hit = d.get();
    }
    return hit ? std::make_unique<TDiagnosticItem>(*hit) : nullptr;
}
