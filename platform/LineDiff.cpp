#include "platform/LineDiff.h"

#include <algorithm>
#include <utility>

namespace {

using TMatch = std::pair<int, int>;   // equal lines: (left index, right index)

// The deepest search of one greedy run; its trace costs about D * D integers.
constexpr int kLineDiffMaxD = 4096;

struct TDiffRun {
    const std::uint32_t* a;
    int n;
    const std::uint32_t* b;
    int m;
};

// Walks the trace back from (x, y), reached at step d, and appends the matches of that path in descending order.
void LineDiffBacktrack(const TDiffRun& r, const std::vector<std::vector<int>>& trace, int d, int x, int y,
                       std::vector<TMatch>& out)
{
    for (int dd = d; dd > 0; --dd) {
        const std::vector<int>& prev = trace[size_t(dd - 1)];
        const int off = dd - 1;
        const int k = x - y;
        const bool down = k == -dd || (k != dd && prev[size_t(k - 1 + off)] < prev[size_t(k + 1 + off)]);
        const int prevK = down ? k + 1 : k - 1;
        const int prevX = prev[size_t(prevK + off)];
        const int prevY = prevX - prevK;
        const int midX = down ? prevX : prevX + 1;
        const int midY = midX - k;
        while (x > midX && y > midY) {
            --x;
            --y;
            out.emplace_back(x, y);
        }
        x = prevX;
        y = prevY;
    }
    while (x > 0 && y > 0) {
        --x;
        --y;
        out.emplace_back(x, y);
    }
}

// One greedy run from the start of r. Appends the matches (ascending) of the whole path when it reached the end,
// else of the furthest path found; returns the point reached, and spends work from the budget.
std::pair<int, int> LineDiffRun(const TDiffRun& r, std::int64_t& budget, std::vector<TMatch>& out, bool& complete)
{
    complete = false;
    const int maxD = std::min(kLineDiffMaxD, r.n + r.m);
    std::vector<int> v(size_t(2 * maxD + 3), 0);
    const int off = maxD + 1;
    std::vector<std::vector<int>> trace;
    std::vector<TMatch> path;
    for (int d = 0; d <= maxD; ++d) {
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[size_t(k - 1 + off)] < v[size_t(k + 1 + off)]))
                        ? v[size_t(k + 1 + off)]
                        : v[size_t(k - 1 + off)] + 1;
            int y = x - k;
            const int xs = x;
            while (x < r.n && y < r.m && r.a[x] == r.b[y]) {
                ++x;
                ++y;
            }
            budget -= 1 + (x - xs);   // the visit and its snake
            v[size_t(k + off)] = x;
            if (x >= r.n && y >= r.m) {
                complete = true;
                LineDiffBacktrack(r, trace, d, r.n, r.m, path);
                out.insert(out.end(), path.rbegin(), path.rend());
                return {r.n, r.m};
            }
        }
        trace.emplace_back(v.begin() + (off - d), v.begin() + (off + d + 1));
        if (budget <= 0 || d == maxD) {
            // Cut short: follow the path that got furthest inside both lists.
            int bestK = 0, bestSum = -1;
            for (int k = -d; k <= d; k += 2) {
                const int x = v[size_t(k + off)], y = x - k;
                if (x <= r.n && y >= 0 && y <= r.m && x + y > bestSum) {
                    bestSum = x + y;
                    bestK = k;
                }
            }
            if (bestSum < 0) return {0, 0};
            const int x = v[size_t(bestK + off)], y = x - bestK;
            LineDiffBacktrack(r, trace, d, x, y, path);
            out.insert(out.end(), path.rbegin(), path.rend());
            return {x, y};
        }
    }
    return {0, 0};
}

// The O(NP) search (Wu, Manber, Myers, Miller) over a[0..n), b[0..m) with n <= m. fp[k] is the furthest row y
// reached on diagonal k = y - x; each visit notes its snake, so the path is read back from the last one. Ends
// like the greedy run: the whole path when it reached the end, else the furthest path found once the budget or
// the node cap is spent.
constexpr std::size_t kLineDiffMaxNodes = 4'000'000;

std::pair<int, int> LineDiffRunNPOrdered(const std::uint32_t* a, int n, const std::uint32_t* b, int m,
                                         std::int64_t& budget, std::vector<TMatch>& out, bool& complete)
{
    complete = false;
    struct TNode {
        int x, y, len, prev;
    };
    const int delta = m - n, off = n + 1;
    std::vector<int> fp(size_t(n + m + 3), -1), node(size_t(n + m + 3), -1);
    std::vector<TNode> nodes;
    auto inGrid = [n, m](int y, int k) { return y >= 0 && y <= m && y - k >= 0 && y - k <= n; };
    auto visit = [&](int k) {
        const int y1 = fp[size_t(k - 1 + off)] + 1, y2 = fp[size_t(k + 1 + off)];
        const bool ok1 = inGrid(y1, k), ok2 = inGrid(y2, k);
        if (!ok1 && !ok2) {
            fp[size_t(k + off)] = -2;   // nothing inside the grid reaches this diagonal yet
            node[size_t(k + off)] = -1;
            return;
        }
        const bool fromBelow = ok1 && (!ok2 || y1 > y2);
        int y = fromBelow ? y1 : y2;
        const int prev = fromBelow ? node[size_t(k - 1 + off)] : node[size_t(k + 1 + off)];
        int x = y - k;
        const int sx = x, sy = y;
        while (x < n && y < m && a[x] == b[y]) {
            ++x;
            ++y;
        }
        budget -= 1 + (x - sx);
        fp[size_t(k + off)] = y;
        nodes.push_back({sx, sy, x - sx, prev});
        node[size_t(k + off)] = int(nodes.size()) - 1;
    };
    auto backtrack = [&](int i) {
        std::vector<TMatch> rev;
        for (; i >= 0; i = nodes[size_t(i)].prev) {
            const TNode& nd = nodes[size_t(i)];
            for (int t = nd.len - 1; t >= 0; --t) rev.emplace_back(nd.x + t, nd.y + t);
        }
        out.insert(out.end(), rev.rbegin(), rev.rend());
    };
    for (int p = 0; p <= n; ++p) {
        for (int k = -p; k < delta; ++k) visit(k);
        for (int k = delta + p; k > delta; --k) visit(k);
        visit(delta);
        if (fp[size_t(delta + off)] == m) {
            complete = true;
            backtrack(node[size_t(delta + off)]);
            return {n, m};
        }
        if (budget <= 0 || nodes.size() >= kLineDiffMaxNodes) {
            int bestK = 0, bestSum = -1;
            for (int k = -p; k <= delta + p; ++k) {
                const int y = fp[size_t(k + off)];
                if (y >= 0 && inGrid(y, k) && node[size_t(k + off)] >= 0 && 2 * y - k > bestSum) {
                    bestSum = 2 * y - k;
                    bestK = k;
                }
            }
            if (bestSum < 0) return {0, 0};
            backtrack(node[size_t(bestK + off)]);
            const int y = fp[size_t(bestK + off)];
            return {y - bestK, y};
        }
    }
    return {0, 0};
}

std::pair<int, int> LineDiffRunNP(const TDiffRun& r, std::int64_t& budget, std::vector<TMatch>& out, bool& complete)
{
    if (r.n <= r.m) return LineDiffRunNPOrdered(r.a, r.n, r.b, r.m, budget, out, complete);
    std::vector<TMatch> swapped;
    const auto [y, x] = LineDiffRunNPOrdered(r.b, r.m, r.a, r.n, budget, swapped, complete);
    for (const auto& [j, i] : swapped) out.emplace_back(i, j);
    return {x, y};
}

// The matches of the middle parts a[0..n), b[0..m): lines without an equal on the other side are set aside first.
void LineDiffMiddle(const std::uint32_t* a, int n, const std::uint32_t* b, int m, std::int64_t budget,
                    TDiffAlgorithm algorithm, std::vector<TMatch>& out, bool& coarse)
{
    if (n == 0 || m == 0) return;
    std::vector<std::uint32_t> setA(a, a + n), setB(b, b + m);
    std::sort(setA.begin(), setA.end());
    std::sort(setB.begin(), setB.end());
    std::vector<std::uint32_t> ra, rb;   // the kept lines
    std::vector<int> ia, ib;             // their indexes
    for (int i = 0; i < n; ++i)
        if (std::binary_search(setB.begin(), setB.end(), a[i])) {
            ra.push_back(a[i]);
            ia.push_back(i);
        }
    for (int j = 0; j < m; ++j)
        if (std::binary_search(setA.begin(), setA.end(), b[j])) {
            rb.push_back(b[j]);
            ib.push_back(j);
        }
    int x0 = 0, y0 = 0;
    std::vector<TMatch> found;
    while (x0 < int(ra.size()) && y0 < int(rb.size())) {
        // Equal lines at the start of what is left cost nothing.
        while (x0 < int(ra.size()) && y0 < int(rb.size()) && ra[size_t(x0)] == rb[size_t(y0)]) {
            found.emplace_back(x0, y0);
            ++x0;
            ++y0;
        }
        if (x0 >= int(ra.size()) || y0 >= int(rb.size())) break;
        if (budget <= 0) {
            coarse = true;
            break;
        }
        const TDiffRun r{ra.data() + x0, int(ra.size()) - x0, rb.data() + y0, int(rb.size()) - y0};
        std::vector<TMatch> part;
        bool complete = false;
        const auto [dx, dy] = algorithm == TDiffAlgorithm::algNP ? LineDiffRunNP(r, budget, part, complete)
                                                                 : LineDiffRun(r, budget, part, complete);
        for (const auto& [i, j] : part) found.emplace_back(i + x0, j + y0);
        if (complete) break;
        if (dx == 0 && dy == 0) {
            coarse = true;
            break;
        }
        x0 += dx;
        y0 += dy;
        if (budget <= 0) {
            coarse = true;
            break;
        }
    }
    for (const auto& [i, j] : found) out.emplace_back(ia[size_t(i)], ib[size_t(j)]);
}

}  // namespace

TLineDiffResult TLineDiff::Execute(const std::vector<std::uint32_t>& left, const std::vector<std::uint32_t>& right,
                                   std::int64_t workLimit, TDiffAlgorithm algorithm, std::vector<TCompareRec>* records)
{
    TLineDiffResult res;
    const int n = int(left.size()), m = int(right.size());
    int pre = 0;
    while (pre < n && pre < m && left[size_t(pre)] == right[size_t(pre)]) ++pre;
    int suf = 0;
    while (suf < n - pre && suf < m - pre && left[size_t(n - 1 - suf)] == right[size_t(m - 1 - suf)]) ++suf;

    std::vector<TMatch> matches;
    matches.reserve(size_t(pre + suf));
    for (int i = 0; i < pre; ++i) matches.emplace_back(i, i);
    std::vector<TMatch> mid;
    LineDiffMiddle(left.data() + pre, n - pre - suf, right.data() + pre, m - pre - suf, workLimit, algorithm, mid,
                   res.Coarse);
    for (const auto& [i, j] : mid) matches.emplace_back(i + pre, j + pre);
    for (int s = suf; s > 0; --s) matches.emplace_back(n - s, m - s);

    res.Kinds.reserve(size_t(std::max(n, m)) + 16);
    if (records) {
        records->clear();
        records->reserve(size_t(std::max(n, m)) + 16);
    }
    auto rec = [&](TChangeKind kind, int i, int j) {
        res.Kinds.push_back(kind);
        if (!records) return;
        TCompareRec r;
        r.Kind = kind;
        r.oldIndex1 = i;
        r.oldIndex2 = j;
        if (i >= 0) r.int1 = left[size_t(i)];
        if (j >= 0) r.int2 = right[size_t(j)];
        records->push_back(r);
    };
    int prevI = -1, prevJ = -1;
    // The lines between two matches: the first ones pair as modifications, the rest are deletions or additions.
    auto gap = [&](int dels, int adds) {
        const int common = std::min(dels, adds);
        if (!records) {
            res.Kinds.insert(res.Kinds.end(), size_t(common), TChangeKind::ckModify);
            if (dels > common) res.Kinds.insert(res.Kinds.end(), size_t(dels - common), TChangeKind::ckDelete);
            if (adds > common) res.Kinds.insert(res.Kinds.end(), size_t(adds - common), TChangeKind::ckAdd);
            return;
        }
        for (int t = 0; t < common; ++t) rec(TChangeKind::ckModify, prevI + 1 + t, prevJ + 1 + t);
        for (int t = common; t < dels; ++t) rec(TChangeKind::ckDelete, prevI + 1 + t, -1);
        for (int t = common; t < adds; ++t) rec(TChangeKind::ckAdd, -1, prevJ + 1 + t);
    };
    for (const auto& [i, j] : matches) {
        gap(i - prevI - 1, j - prevJ - 1);
        rec(TChangeKind::ckNone, i, j);
        prevI = i;
        prevJ = j;
    }
    gap(n - prevI - 1, m - prevJ - 1);
    return res;
}

bool TDiff::Execute(const std::vector<std::uint32_t>& list1, const std::vector<std::uint32_t>& list2,
                    TDiffAlgorithm algorithm)
{
    if (FExecuting) return false;
    FExecuting = true;
    try {
        FResult = TLineDiff::Execute(list1, list2, WorkLimit, algorithm, &FCompares);
    } catch (...) {
        FExecuting = false;
        throw;
    }
    Finish();
    FExecuting = false;
    return true;
}

bool TDiff::Execute(const QString& s1, const QString& s2, TDiffAlgorithm algorithm, bool IgnoreCase)
{
    if (FExecuting) return false;
    auto units = [IgnoreCase](const QString& s) {
        std::vector<std::uint32_t> v(size_t(s.size()));
        for (qsizetype i = 0; i < s.size(); ++i) v[size_t(i)] = IgnoreCase ? s[i].toCaseFolded().unicode() : s[i].unicode();
        return v;
    };
    if (!Execute(units(s1), units(s2), algorithm)) return false;
    // The records keep the characters as written.
    for (TCompareRec& r : FCompares) {
        r.int1 = r.oldIndex1 >= 0 ? s1[r.oldIndex1].unicode() : 0;
        r.int2 = r.oldIndex2 >= 0 ? s2[r.oldIndex2].unicode() : 0;
    }
    return true;
}

void TDiff::Clear()
{
    if (FExecuting) return;
    FResult = TLineDiffResult();
    FCompares.clear();
    FStats = TDiffStats();
}

void TDiff::Finish()
{
    FStats = TDiffStats();
    for (const TCompareRec& r : FCompares) switch (r.Kind) {
        case TChangeKind::ckNone: ++FStats.matches; break;
        case TChangeKind::ckAdd: ++FStats.adds; break;
        case TChangeKind::ckDelete: ++FStats.deletes; break;
        case TChangeKind::ckModify: ++FStats.modifies; break;
        }
}
