// What the sort commands share (QvMemoCmdSort.cpp, QvMemoCmdAdvancedSort.cpp): the wait cursor, and the
// bookkeeping of one sort over a range of lines, which the undo record is filled from.
#pragma once

#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/store/SuperSort.h"
#include "QvMemoControl/undo/QvMemoUndoLineCmds.h"

#include <QApplication>
#include <QCursor>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <vector>

struct TSortBusyCursor {
    TSortBusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~TSortBusyCursor() { QApplication::restoreOverrideCursor(); }
    TSortBusyCursor(const TSortBusyCursor&) = delete;
    TSortBusyCursor& operator=(const TSortBusyCursor&) = delete;
};

// One sort command's range (First..Last, logical lines, Last moving up as lines go), where each of its lines stood
// before the command, and the lines it removed. The origins stand in for numbering the lines' attribute objects:
// the lines of a large document need no object made for it.
class TSortRange {
public:
    TSortRange(TQvMemoStrings& st, int first, int last, int tab) : First(first), Last(last), FStore(st)
    {
        FOrigin.resize(size_t(std::max(0, last - first + 1)));
        std::iota(FOrigin.begin(), FOrigin.end(), 0);
        FCount = int(FOrigin.size());
        FSorter.SetTabSize(std::max(1, tab));
    }
    int First, Last;

    // Sorts lines a..b of the range by the switches and options (raises for a malformed switch, nothing moved).
    void Sort(int a, int b, const QStringList& switches, TSuperSortOptionSet options)
    {
        if (b <= a) return;
        FSorter.SetStartAtLine(a);
        FSorter.SetEndAtLine(b);
        FSorter.SortStrings(FStore, switches, options);
        const std::vector<int>& order = FSorter.Order();
        std::vector<int> was(FOrigin.begin() + (a - First), FOrigin.begin() + (a - First) + order.size());
        for (size_t k = 0; k < order.size(); ++k) FOrigin[size_t(a - First) + k] = was[size_t(order[k])];
    }
    // Removes the lines given (ascending, inside the range) in one pass; their texts go into the record.
    void Remove(const std::vector<int>& lines)
    {
        if (lines.empty()) return;
        for (int line : lines) FDropped.append({First + FOrigin[size_t(line - First)], FStore.Get(line)});
        FStore.DeleteRowsSilent(lines);
        size_t w = 0, r = 0, d = 0;
        for (; r < FOrigin.size(); ++r) {
            if (d < lines.size() && int(r) + First == lines[d]) {
                ++d;
                continue;
            }
            FOrigin[w++] = FOrigin[r];
        }
        FOrigin.resize(w);
        Last -= int(lines.size());
    }
    int Removed() const noexcept { return int(FDropped.size()); }
    // Whether lines a..b of the last sort (a..b the range it sorted) hold two identical lines: looked for only
    // inside the runs of equal keys, where identical lines must stand.
    bool HasIdenticalLines(int a) const
    {
        const std::vector<bool>& same = FSorter.SameKeyAsPrevious();
        for (size_t k = 1; k < same.size();) {
            if (!same[k]) {
                ++k;
                continue;
            }
            size_t e = k;
            while (e + 1 < same.size() && same[e + 1]) ++e;
            QSet<QString> seen;
            for (size_t i = k - 1; i <= e; ++i) {
                QString t = FStore.Get(a + int(i));
                if (seen.contains(t)) return true;
                seen.insert(std::move(t));
            }
            k = e + 1;
        }
        return false;
    }
    // Entry k of the order: the place of line First + k among the lines that stayed, as they stood before.
    void Fill(TSortUndo& u)
    {
        std::vector<int> rank(size_t(FCount), 0);
        for (int o : FOrigin) rank[size_t(o)] = 1;
        int n = 0;
        for (int& r : rank) {
            const int stays = r;
            r = n;
            n += stays;
        }
        QList<int> order;
        order.reserve(qsizetype(FOrigin.size()));
        for (int o : FOrigin) order.append(rank[size_t(o)]);
        u.SetOrder(std::move(order));
        std::sort(FDropped.begin(), FDropped.end(),
                  [](const TDeletedLine& x, const TDeletedLine& y) { return x.Line < y.Line; });
        for (const TDeletedLine& d : FDropped) u.AddDropped(d.Line, d.Text);
    }
    TSuperSort& Sorter() noexcept { return FSorter; }

private:
    TQvMemoStrings& FStore;
    std::vector<int> FOrigin;
    QList<TDeletedLine> FDropped;
    int FCount = 0;
    TSuperSort FSorter;
};
