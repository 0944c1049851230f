// The sort by up to four column keys: the range by key A, every run of equal key A by key B, and so on down to key
// D, with each key's duplicate filters and the removal of identical lines at the end; one undo step with every
// removed line.
#include "QvMemoControl/control/QvMemo.h"

#include "QvMemoControl/control/commands/QvMemoSortSupport.h"
#include "QvMemoControl/store/TypesNR.h"

#include <QSet>

namespace QvMemoCmdAdvancedSort {

struct TSortKey {
    bool used, ascending, numeric, ignoreCase, removeKeyDuplicates, onlyKeepKeyDuplicates;
    QString start, end;
    int from = 1, to = 0;   // the columns as numbers, once the sorter has accepted them

    QStringList Switches() const { return {QStringLiteral("-k") + start + u',' + end}; }
    TSuperSortOptionSet Options() const
    {
        TSuperSortOptionSet o = SortOption(srtIgnoreBlank);
        if (ignoreCase) o |= SortOption(srtIgnoreCase);
        if (!ascending) o |= SortOption(srtDescending);
        if (numeric) o |= SortOption(srtEvalNumeric);
        return o;
    }
    // The key's columns of a line as stored (tabs not expanded), fewer where the line ends earlier.
    QString Text(const QString& line) const
    {
        const int a = std::max(1, from);
        if (a > line.size() || to < a) return QString();
        return line.mid(a - 1, to - a + 1);
    }
    bool Equal(const QString& x, const QString& y) const
    {
        return x == y || (ignoreCase && x.toLower() == y.toLower());
    }
};

// One command's walk over its range.
class TAdvancedSortWalk {
public:
    TAdvancedSortWalk(TQvMemoStrings& st, TSortRange& range, const TSortKey (&keys)[4])
        : FStore(st), FRange(range), FKeys(keys) {}

    QString KeyText(int k, int line) const { return FKeys[k].Text(FStore.Get(line)); }

    // Removes, among lines a..b, those whose key-k text equals neither neighbour's (as the lines stand when the
    // filter starts); the number removed.
    int OnlyKeep(int k, int a, int b)
    {
        if (b < a) return 0;
        std::vector<QString> t;
        t.reserve(size_t(b - a + 1));
        for (int i = a; i <= b; ++i) t.push_back(KeyText(k, i));
        std::vector<int> gone;
        for (int i = a; i <= b; ++i) {
            const QString& me = t[size_t(i - a)];
            const bool before = i > a && FKeys[k].Equal(me, t[size_t(i - a - 1)]);
            const bool after = i < b && FKeys[k].Equal(me, t[size_t(i - a + 1)]);
            if (!before && !after) gone.push_back(i);
        }
        FRange.Remove(gone);
        return int(gone.size());
    }

    // Lines a..b sorted by key k (the range the sorter works on is set anew for each sort).
    void SortBy(int k, int a, int b) { FRange.Sort(a, b, FKeys[k].Switches(), FKeys[k].Options()); }

    // The level walk with key x over first..last (last moves up as lines go); the number of lines removed.
    int Walk(int x, int first, int& last)
    {
        const TSortKey& X = FKeys[x];
        const bool nextUsed = x < 3 && FKeys[x + 1].used;
        const int lastBefore = last;
        if (!nextUsed && !X.removeKeyDuplicates) return 0;
        int i = first;
        while (i < last) {
            const QString a = KeyText(x, i);
            if (X.removeKeyDuplicates && a == KeyText(x, i + 1)) {
                // Of identical key texts the last stays.
                int k = i + 1;
                while (k < last && KeyText(x, k + 1) == a) ++k;
                std::vector<int> gone(size_t(k - i));
                std::iota(gone.begin(), gone.end(), i);
                FRange.Remove(gone);
                last -= int(gone.size());
                continue;
            }
            if (nextUsed && X.Equal(a, KeyText(x, i + 1))) {
                int j = i + 1;
                while (j < last && X.Equal(a, KeyText(x, j + 1))) ++j;
                const int y = x + 1;
                SortBy(y, i, j);
                if (FKeys[y].onlyKeepKeyDuplicates) {
                    const int n = OnlyKeep(y, i, j);
                    j -= n;
                    last -= n;
                }
                if (y == 3) {
                    if (FKeys[3].removeKeyDuplicates) {
                        std::vector<int> gone;
                        for (int p = i; p < j; ++p)
                            if (FKeys[3].Equal(KeyText(3, p), KeyText(3, p + 1))) gone.push_back(p);
                        FRange.Remove(gone);
                        j -= int(gone.size());
                        last -= int(gone.size());
                    }
                } else {
                    last -= Walk(y, i, j);
                }
                // The run is done; its tail sorted again would come out the same.
                i = j + 1;
                continue;
            }
            ++i;
        }
        return lastBefore - last;
    }

private:
    TQvMemoStrings& FStore;
    TSortRange& FRange;
    const TSortKey (&FKeys)[4];
};

}  // namespace QvMemoCmdAdvancedSort

void TQvMemo::acnAdvancedSort(const TAdvancedSortOptions& SortOpt)
{
    using QvMemoCmdAdvancedSort::TSortKey;
    if (CommandBlocked(cgReadOnly | cgCompare)) return;
    LeaveMultiCaret();
    if (CommandBlocked(cgHex)) return;
    if (LineCount() == 0) return;
    const TSortKey keys[4] = {
        {SortOpt.bUseKeyA, SortOpt.bAscendingA, SortOpt.bNumericA, SortOpt.bIgnoreCaseA,
         SortOpt.bRemoveKeyDuplicatesA, SortOpt.bOnlyKeepKeyDuplicatesA, SortOpt.sColumnStartA, SortOpt.sColumnEndA},
        {SortOpt.bUseKeyB, SortOpt.bAscendingB, SortOpt.bNumericB, SortOpt.bIgnoreCaseB,
         SortOpt.bRemoveKeyDuplicatesB, SortOpt.bOnlyKeepKeyDuplicatesB, SortOpt.sColumnStartB, SortOpt.sColumnEndB},
        {SortOpt.bUseKeyC, SortOpt.bAscendingC, SortOpt.bNumericC, SortOpt.bIgnoreCaseC,
         SortOpt.bRemoveKeyDuplicatesC, SortOpt.bOnlyKeepKeyDuplicatesC, SortOpt.sColumnStartC, SortOpt.sColumnEndC},
        {SortOpt.bUseKeyD, SortOpt.bAscendingD, SortOpt.bNumericD, SortOpt.bIgnoreCaseD,
         SortOpt.bRemoveKeyDuplicatesD, SortOpt.bOnlyKeepKeyDuplicatesD, SortOpt.sColumnStartD, SortOpt.sColumnEndD},
    };
    TSortKey checked[4] = {keys[0], keys[1], keys[2], keys[3]};
    // Every key that takes part is checked before a line moves: a bad key B leaves the text as it was.
    if (keys[0].used) {
        TSuperSort probe;
        for (int k = 0; k < 4; ++k) {
            if (!keys[k].used) continue;
            probe.ParseSwitches(keys[k].Switches());
            checked[k].from = QStringView(keys[k].start).trimmed().toInt();
            checked[k].to = QStringView(keys[k].end).trimmed().toInt();
        }
    }
    const bool wrapped = FWordWrap;
    {
        int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
        RowPosToLogical(sx, sy);
        RowPosToLogical(ex, ey);
        if (!keys[0].used) {
            // Nothing to sort by: the text stays, and no record is added.
            if (sy == ey) ClearSelection(true);
            return;
        }
    }
    // Unwrapping and wrapping again carry the caret and the selection across as logical positions.
    if (wrapped) UnWrap(false);
    int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    OrderTextPositions(sx, sy, ex, ey, FColumnMode);
    const bool whole = sy == ey;
    const int last = LineCount() - 1;
    if (whole) {
        sy = 0;
        ey = last;
    }
    sx = 0;
    sy = std::clamp(sy, 0, last);
    ey = std::clamp(ey, sy, last);
    ex = LineLength(ey);
    {
        TEditGuard guard(this);
        TSortBusyCursor busy;
        TQvMemoStrings& st = Store();
        TSortRange range(st, sy, ey, TabSize());
        auto u = std::make_unique<TSortUndo>();
        u->SetUndoData(this, 0, 0, FCurX, FCurY, FCurX, FCurY, QString(), false);
        u->SetSelection(this, sx, sy, ex, ey);
        for (int r = sy; r <= ey; ++r) ChangeLineHistory(r);
        QvMemoCmdAdvancedSort::TAdvancedSortWalk walk(st, range, checked);
        walk.SortBy(0, range.First, range.Last);
        if (checked[0].onlyKeepKeyDuplicates) walk.OnlyKeep(0, range.First, range.Last);
        int end = range.Last;
        walk.Walk(0, range.First, end);
        if (SortOpt.bRemoveDuplicates) {
            // The first of identical lines stays, wherever the others are.
            QSet<QString> seen;
            std::vector<int> gone;
            for (int i = range.First; i <= range.Last; ++i)
                if (const QString t = st.Get(i); seen.contains(t))
                    gone.push_back(i);
                else
                    seen.insert(t);
            range.Remove(gone);
        }
        range.Fill(*u);
        if (FLSPSyncronized) {
            if (range.Removed() > 0) LSPMemoChangeDelete(range.Last + 1, range.Last + range.Removed(), false);
            if (range.Last >= range.First) LSPMemoChangeSet(range.First, range.Last, false);
            FireMemoChange();
        }
        AddLineCommandUndo(std::move(u), false);
        ClearLineStylesFrom(sy);
        ey = std::clamp(range.Last, 0, std::max(0, LineCount() - 1));
        ex = LineLength(ey);
    }
    if (whole) {
        FCurY = std::min(FCurY, LineCount() - 1);
        FCurX = std::min(FCurX, LineLength(FCurY));
        ClearSelection(false);
    } else {
        // The selection ends on the range's last remaining line.
        FCurX = ex;
        FCurY = ey;
        SetSelectionFields(sx, sy, ex, ey);
    }
    if (wrapped)
        WrapAll(true);
    else
        LinesChanged(true, false, true);
    Invalidate();
}
