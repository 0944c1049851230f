// The quick sorts of whole lines: ascending and descending by text (optionally dropping duplicates) and by the
// number each line begins with. One undo step each (a duplicate removal follows as the step it chains to).
#include "QvMemoControl/control/QvMemo.h"

#include "QvMemoControl/undo/QvMemoUndoLineCmds.h"
#include "common/QvUniUtils.h"

#include <QApplication>
#include <QCursor>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <vector>

namespace QvMemoCmdSort {

struct TSortBusyCursor {
    TSortBusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~TSortBusyCursor() { QApplication::restoreOverrideCursor(); }
    TSortBusyCursor(const TSortBusyCursor&) = delete;
    TSortBusyCursor& operator=(const TSortBusyCursor&) = delete;
};

QString SortTrimmed(const QString& S)
{
    qsizetype b = 0, e = S.size();
    while (b < e && S.at(b).unicode() <= 32) ++b;
    while (e > b && S.at(e - 1).unicode() <= 32) --e;
    return S.mid(b, e - b);
}

// Not case-sensitive; runs of digits compare by their value, so "file9" comes before "file10".
int SortLogicalCompare(const QString& A, const QString& B)
{
    qsizetype i = 0, j = 0;
    while (i < A.size() && j < B.size()) {
        const QChar a = A.at(i), b = B.at(j);
        if (a.isDigit() && b.isDigit()) {
            qsizetype ie = i, je = j;
            while (ie < A.size() && A.at(ie).isDigit()) ++ie;
            while (je < B.size() && B.at(je).isDigit()) ++je;
            qsizetype is = i, js = j;
            while (is + 1 < ie && A.at(is) == u'0') ++is;
            while (js + 1 < je && B.at(js) == u'0') ++js;
            if (ie - is != je - js) return ie - is < je - js ? -1 : 1;
            for (qsizetype k = 0; k < ie - is; ++k)
                if (A.at(is + k) != B.at(js + k)) return A.at(is + k) < B.at(js + k) ? -1 : 1;
            i = ie;
            j = je;
            continue;
        }
        const QChar fa = a.toCaseFolded(), fb = b.toCaseFolded();
        if (fa != fb) return fa < fb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < A.size()) return 1;
    if (j < B.size()) return -1;
    return 0;
}

// The number a line begins with: the run of blanks, tabs, signs, separators and digits, its rightmost "." or ","
// read as the decimal separator and the others dropped, cut before a later sign or blank; 0 without a number.
double SortNumericKey(const QString& Line)
{
    qsizetype n = 0;
    while (n < Line.size()) {
        const QChar c = Line.at(n);
        if (!(c == u'\t' || c == u' ' || c == u'+' || c == u',' || c == u'-' || c == u'.' || c.isDigit())) break;
        ++n;
    }
    QString s = SortTrimmed(Line.left(n));
    if (s.isEmpty()) return 0;
    bool separatorSeen = false;
    for (qsizetype j = s.size(); j >= 1; --j) {
        if (j > s.size()) continue;
        const QChar c = s.at(j - 1);
        if (c == u',' || c == u'.') {
            if (separatorSeen) {
                s.remove(j - 1, 1);
                continue;
            }
            separatorSeen = true;
            s[j - 1] = u'.';
        }
        if (j > 1 && j <= s.size()) {
            const QChar now = s.at(j - 1);
            if (now == u'-' || now == u'+' || now == u'\t' || now == u' ') s.truncate(j - 1);
        }
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(s, &ok);
    return ok ? v : 0;
}

}  // namespace QvMemoCmdSort

using namespace QvMemoCmdSort;

void TQvMemo::acnSortSelectedLines(bool bUnique)
{
    if (QuickSortLines(false, false, bUnique)) RecordStep(bUnique ? cmdSortUniqueAsc : cmdSortAsc);
}

void TQvMemo::acnSortSelectedLinesDesc(bool bUnique)
{
    if (QuickSortLines(true, false, bUnique)) RecordStep(bUnique ? cmdSortUniqueDesc : cmdSortDesc);
}

void TQvMemo::acnSortSelectedLinesNumeric()
{
    if (QuickSortLines(false, true, false)) RecordStep(cmdSortNumericAsc);
}

void TQvMemo::acnSortSelectedLinesNumericDesc()
{
    if (QuickSortLines(true, true, false)) RecordStep(cmdSortNumericDesc);
}

bool TQvMemo::QuickSortLines(bool bDescending, bool bNumeric, bool bUnique)
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex)) return false;
    LeaveMultiCaret();
    if (LineCount() == 0) return false;
    int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    OrderTextPositions(sx, sy, ex, ey, FColumnMode);
    // A column block inside one line sorts nothing.
    if (FColumnMode && sy == ey) return false;
    // Sorting works on logical lines: a wrapped document is unwrapped for the sort and wrapped again afterwards.
    const bool wrapped = FWordWrap;
    RowPosToLogical(sx, sy);
    RowPosToLogical(ex, ey);
    if (wrapped) UnWrap(false);
    const int last = LineCount() - 1;
    const bool whole = sy == ey;
    if (whole) {
        sy = 0;
        ey = last;
        ex = LineLength(last);
    }
    if (!FColumnMode) {
        sx = 0;
        // A selection that ends at the start of a line leaves that line out (and an empty last line stays last).
        if (ex == 0 && ey > sy) --ey;
        ex = LineLength(ey);
    }
    sy = std::clamp(sy, 0, last);
    ey = std::clamp(ey, sy, last);
    const int n = ey - sy + 1;
    bool done = false;
    if (n >= 2) {
        TSortBusyCursor busy;
        TEditGuard guard(this);
        TQvMemoStrings& st = Store();
        // Keys once per line; a stable order keeps equal lines as they were.
        std::vector<int> from(static_cast<std::size_t>(n));
        std::iota(from.begin(), from.end(), 0);
        const int tab = std::max(1, TabSize());
        if (bNumeric) {
            std::vector<double> keys(from.size());
            for (int k = 0; k < n; ++k) {
                bool changed = false;
                keys[size_t(k)] = SortNumericKey(ExpandTabs(st.Get(sy + k), tab, changed));
            }
            std::stable_sort(from.begin(), from.end(), [&](int a, int b) {
                return bDescending ? keys[size_t(b)] < keys[size_t(a)] : keys[size_t(a)] < keys[size_t(b)];
            });
        } else {
            std::vector<QString> keys(from.size());
            for (int k = 0; k < n; ++k) {
                bool changed = false;
                keys[size_t(k)] = SortTrimmed(ExpandTabs(st.Get(sy + k), tab, changed));
            }
            std::stable_sort(from.begin(), from.end(), [&](int a, int b) {
                const int c = SortLogicalCompare(keys[size_t(a)], keys[size_t(b)]);
                return bDescending ? c > 0 : c < 0;
            });
        }
        auto u = std::make_unique<TSortUndo>();
        u->SetUndoData(this, 0, 0, FCurX, FCurY, FCurX, FCurY, QString(), false);
        u->SetSelection(this, sx, sy, ex, ey);
        u->SetUnique(bUnique);
        u->SetOrder(QList<int>(from.begin(), from.end()));
        // The lines travel with their attributes: a walk of exchanges puts each in its place.
        std::vector<int> at(from.size()), where(from.size());
        std::iota(at.begin(), at.end(), 0);
        std::iota(where.begin(), where.end(), 0);
        for (int k = 0; k < n; ++k) {
            const int want = from[size_t(k)];
            const int cur = where[size_t(want)];
            if (cur == k) continue;
            SwapRows(sy + k, sy + cur);
            const int displaced = at[size_t(k)];
            at[size_t(k)] = want;
            at[size_t(cur)] = displaced;
            where[size_t(want)] = k;
            where[size_t(displaced)] = cur;
        }
        for (int r = sy; r <= ey; ++r) ChangeLineHistory(r);
        AddLineCommandUndo(std::move(u), false);
        done = true;
    }
    if (done && bUnique) {
        DeleteDuplicateLines(sy, ey, true);
    } else if (done) {
        ClearLineStylesFrom(sy);
        LinesChanged(true, false, true);
    }
    // Where the selection ends, taken while rows are still lines.
    const int endLine = std::min(ey, LineCount() - 1);
    const int endColumn = FColumnMode ? ex : LineLength(endLine);
    if (wrapped) WrapAll(true);
    if (whole) {
        ClearSelection(true);
    } else if (done) {
        // The selection stays on the range (whole lines outside column mode), in rows again when wrapped.
        int y0 = sy, y1 = endLine;
        int x0 = sx, x1 = endColumn;
        if (wrapped) {
            LogicalPosToRow(x0, y0);
            LogicalPosToRow(x1, y1);
        }
        SetSelectionFields(x0, y0, x1, y1);
        Invalidate();
    }
    return done;
}
