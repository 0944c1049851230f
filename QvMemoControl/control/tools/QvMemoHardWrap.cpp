// Hard wrap: long lines split into real lines at a width, or the rows of word wrap turned into lines; one undo
// step either way.
#include "QvMemoControl/control/QvMemo.h"

#include "QvMemoControl/undo/QvMemoUndoLines.h"

namespace QvMemoHardWrap {

bool IsSplitBreak(QChar c) { return QStringView(u" \t,.:;=)}]>({[<").contains(c); }
bool IsOpening(QChar c) { return QStringView(u"({[<").contains(c); }

QString LeadingWhite(const QString& s)
{
    int i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
    return s.left(i);
}

}  // namespace QvMemoHardWrap

using namespace QvMemoHardWrap;

void TQvCustomMemo::SplitLines(bool bAll, int nRightMargin, bool bIndentWrap)
{
    int cols = nRightMargin >= 1 ? nRightMargin : VisiblePosCount() - 1;
    SplitLinesImpl(bAll, std::max(8, cols), true, bIndentWrap);
}

void TQvCustomMemo::SplitLinesAtColumn(bool bAll, int nColumn, bool bIndentWrap)
{
    SplitLinesImpl(bAll, std::max(1, nColumn), false, bIndentWrap);
}

void TQvCustomMemo::SplitLinesImpl(bool bAll, int width, bool bPixels, bool bIndentWrap)
{
    if (FReadOnly || FSyncEdit || LineCount() == 0) return;
    TEditGuard guard(this);
    const int n0 = LineCount();
    int first = 0, last = n0 - 1;
    if (!bAll) {
        first = CanCopy() ? std::min(FSelStartY, FSelEndY) : FCurY;
        last = CanCopy() ? std::max(FSelStartY, FSelEndY) : FCurY;
        first = std::clamp(first, 0, n0 - 1);
        last = std::clamp(last, first, n0 - 1);
    }
    first = GetWrapStartLine(first);
    while (last + 1 < n0 && RowIsWrapped(last + 1)) ++last;
    const bool severalLines = CanCopy() && FSelStartY != FSelEndY;
    int lcx = FCurX, lcy = FCurY;
    RowPosToLogical(lcx, lcy);
    auto u = std::make_unique<TSplitLinesUndo>();
    u->SetUndoData(this, 0, 0, FCurX, FCurY, FCurX, FCurY, QString(), false);
    int fx = 0, line = first;
    RowPosToLogical(fx, line);   // the logical line of the range's first row, counted on as rows go
    if (FWordWrap) {
        // Rows to lines: the rows already hold the pieces; only the flags (and an indent) change.
        const bool indentRows = FHardWrapAtRightMargin && FIndentWrappedLines;
        QString indent;
        bool madeLine = false;   // row j became a line of its own here
        for (int j = first; j < last; ++j) {
            if (j > first && !Store().IsLineWrapped(j)) ++line;
            if (!madeLine && !Store().IsLineWrapped(j)) indent = indentRows ? LeadingWhite(Store().Get(j)) : QString();
            madeLine = false;
            if (!Store().IsLineWrapped(j + 1)) continue;
            ChangeLineHistory(j);
            Store().SetRowFlag(j + 1, abWrapped, false);
            if (!indent.isEmpty()) Store().InsertAt(j + 1, indent, 1);
            ChangeLineHistory(j + 1);
            if (FLSPSyncronized) LSPMemoChangeInsert(j + 1, j + 1, false);
            u->AddPoint(line, LineLength(j) + 1);
            madeLine = true;
        }
        Store().ResetWrapCache();
    } else {
        // The split points first (the text as it will be: each second part again, with its indent), then one
        // pass over the store makes them, so a whole-file split stays linear.
        QList<std::pair<int, int>> points;
        const TWrapParams base = WrapBase();   // the break search's settings, the same for every piece
        QString owned;
        for (int j = first; j <= last && j < LineCount(); ++j, ++line) {
            const QString full = LineText(j);
            const QString indent = bIndentWrap ? LeadingWhite(full) : QString();
            // Without an indent each second part is a view into the line: no copy per piece.
            QStringView text = full;
            for (;;) {
                int w = std::min(width, int(text.size()));
                if (bPixels && text.contains(u'\t')) w = ToRealCursorPos(j, width, text.toString());
                if (w >= text.size()) break;
                const int c = BreakFromView(text, w, 15, base);
                int p = c;
                while (p >= 9 && p > c - 15 && !IsSplitBreak(text[p - 1])) --p;
                if (p >= 1 && IsOpening(text[p - 1])) --p;
                if (p >= 1 && p <= text.size() && (text[p - 1] == u' ' || text[p - 1] == u'\t')) ++p;
                if (p <= c - 15) p = c;
                p = std::clamp(p, 2, int(text.size()));
                points.append({line, p});
                u->AddPoint(line, p);
                ++line;
                if (indent.isEmpty()) {
                    const QStringView rest = text.mid(p - 1);
                    if (rest.size() >= text.size()) break;
                    text = rest;
                } else {
                    QString rest = indent + text.mid(p - 1).toString();
                    if (rest.size() >= text.size()) break;   // an indent as wide as the cut: no progress
                    owned = std::move(rest);
                    text = owned;
                }
            }
        }
        if (!points.isEmpty()) SplitLogicalLines(points, bIndentWrap);
        last = std::min(LineCount() - 1, last + int(points.size()));
    }
    if (FLSPSyncronized) FireMemoChange();
    u->SetUndoText(u->PointsText());
    u->SetHardWrap(FHardWrapAtRightMargin);
    u->SetHardWrapIndent(bIndentWrap || (FHardWrapAtRightMargin && FIndentWrappedLines));
    if (severalLines) {
        SetTextCursor(LineLength(last), last, true);
        SetSelectionFields(0, first, LineLength(last), last);
    } else {
        int cx = lcx, cy = lcy;
        LogicalPosToRow(cx, cy);
        SetTextCursor(std::min(cx, LineLength(cy)), cy, true);
    }
    FPrevSelX = FCurX;
    FPrevSelY = FCurY;
    u->SetUndoCurX(FCurX);
    u->SetUndoCurY(FCurY);
    int ax = FCurX, ay = FCurY;
    RowPosToLogical(ax, ay);
    u->SetUndoCurX(ax);
    u->SetUndoCurY(ay);
    AddUndo(std::move(u));
    FLetRefresh = true;
    ClearLineStylesFrom(first);
    LinesChanged(true, false, true);
}

// ---- splits and joins in one pass over the store ----

bool TQvCustomMemo::SplitLogicalLines(const QList<std::pair<int, int>>& points, bool bIndent)
{
    if (points.isEmpty()) return true;
    TQvMemoStrings& st = Store();
    const int n = LineCount();
    const bool wrap = FWordWrap || FForceWrap;
    // The row lengths of every non-empty logical line, in order (the cutter is not asked about empty lines).
    std::vector<int> flat, start;
    flat.reserve(size_t(n) + size_t(points.size()));
    start.reserve(size_t(n) + 1);
    int idx = 0, line = 0;
    for (int r = 0; r < n; ++line) {
        int e = r + 1;
        int len = st.GetLineLength(r);
        while (wrap && e < n && st.IsLineWrapped(e)) len += st.GetLineLength(e++);
        if (len > 0) {
            start.push_back(int(flat.size()));
            int indentLen = 0;
            if (bIndent && idx < points.size() && points[idx].first == line + idx) {
                const QString head = st.Get(r);
                while (indentLen < head.size() && (head[indentLen] == u' ' || head[indentLen] == u'\t')) ++indentLen;
            }
            int consumed = 0;
            bool firstPiece = true;
            while (idx < points.size() && points[idx].first == line + idx) {
                const int cut = std::clamp(points[idx].second - 1 - (firstPiece ? 0 : indentLen), 0, len - consumed);
                flat.push_back(cut);
                consumed += cut;
                firstPiece = false;
                ++idx;
            }
            flat.push_back(len - consumed);
        }
        r = e;
    }
    start.push_back(int(flat.size()));
    size_t k = 0;
    // Room for every new row at once (the pieces plus the empty lines): no copy of the rows while they grow.
    const std::int64_t rows = std::int64_t(flat.size()) + (line - std::int64_t(start.size()) + 1);
    const int factor = int(std::clamp<std::int64_t>((rows + n - 1) / std::max(1, n), 1, 64));
    st.RewrapAll([&](QStringView, QList<int>& lens) {
        if (k + 1 >= start.size()) return;
        for (int i = start[k]; i < start[k + 1]; ++i) lens.append(flat[size_t(i)]);
        ++k;
    }, factor);
    // The new rows become lines: each carries its head's indent when asked, and both are marked changed.
    QString indent;
    int head = 0;
    bool headMarked = false;
    for (int i = 0; i < LineCount(); ++i) {
        if (i == 0 || !st.IsLineWrapped(i)) {
            head = i;
            headMarked = false;
            if (bIndent) {
                const QString h = st.Get(i);
                int m = 0;
                while (m < h.size() && (h[m] == u' ' || h[m] == u'\t')) ++m;
                indent = h.left(m);
            }
            continue;
        }
        st.SetRowFlag(i, abWrapped, false);
        if (bIndent && !indent.isEmpty()) st.InsertAt(i, indent, 1);
        if (!headMarked) {
            ChangeLineHistory(head);
            headMarked = true;
        }
        ChangeLineHistory(i);
    }
    st.ResetWrapCache();
    FTopLine = std::clamp(FTopLine, 0, LineCount() - 1);
    FCurY = std::clamp(FCurY, 0, LineCount() - 1);
    if (FLSPSyncronized) LSPMemoChangeAll();
    NoteWrapRows(0, LineCount() - 1);
    return true;
}

bool TQvCustomMemo::JoinLogicalLines(const QList<std::pair<int, int>>& points, bool bIndent)
{
    if (points.isEmpty()) return true;
    TQvMemoStrings& st = Store();
    const int n = LineCount();
    // Every line that is a second part becomes a continuation of the line before; one pass then merges them.
    int idx = 0, line = 0;
    int indentLen = 0;
    for (int r = 0; r < n; ++r) {
        if (r > 0 && RowIsWrapped(r)) continue;
        if (r > 0) ++line;
        while (idx < points.size() && points[idx].first + 1 < line) ++idx;
        const bool second = idx < points.size() && points[idx].first + 1 == line;
        if (!second) {
            if (bIndent) {
                const QString h = st.Get(r);
                indentLen = 0;
                while (indentLen < h.size() && (h[indentLen] == u' ' || h[indentLen] == u'\t')) ++indentLen;
            }
            continue;
        }
        if (bIndent && indentLen > 0) st.DeleteAt(r, 1, std::min(indentLen, st.GetLineLength(r)));
        st.SetRowFlag(r, abWrapped, true);
    }
    st.RewrapAll([](QStringView text, QList<int>& lens) { lens.append(int(text.size())); });
    st.ResetWrapCache();
    int last = -1;
    for (int k = 0; k < points.size(); ++k) {
        const int h = points[k].first - k;
        if (h == last) continue;
        // A head split several times is marked once, as the split marked it.
        if (k > 0 && points[k].first == points[k - 1].first + 1 && h == last) continue;
        last = h;
        if (h >= 0 && h < LineCount()) ChangeLineHistory(h);
    }
    FTopLine = std::clamp(FTopLine, 0, LineCount() - 1);
    FCurY = std::clamp(FCurY, 0, LineCount() - 1);
    if (FLSPSyncronized) LSPMemoChangeAll();
    NoteWrapRows(0, LineCount() - 1);
    return true;
}
