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

// The matches of the middle parts a[0..n), b[0..m): lines without an equal on the other side are set aside first.
void LineDiffMiddle(const std::uint32_t* a, int n, const std::uint32_t* b, int m, std::int64_t budget,
                    std::vector<TMatch>& out, bool& coarse)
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
        const auto [dx, dy] = LineDiffRun(r, budget, part, complete);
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
                                   std::int64_t workLimit)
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
    LineDiffMiddle(left.data() + pre, n - pre - suf, right.data() + pre, m - pre - suf, workLimit, mid, res.Coarse);
    for (const auto& [i, j] : mid) matches.emplace_back(i + pre, j + pre);
    for (int s = suf; s > 0; --s) matches.emplace_back(n - s, m - s);

    res.Kinds.reserve(size_t(std::max(n, m)) + 16);
    int prevI = -1, prevJ = -1;
    auto gap = [&res](int dels, int adds) {
        const int common = std::min(dels, adds);
        res.Kinds.insert(res.Kinds.end(), size_t(common), TChangeKind::ckModify);
        if (dels > common) res.Kinds.insert(res.Kinds.end(), size_t(dels - common), TChangeKind::ckDelete);
        if (adds > common) res.Kinds.insert(res.Kinds.end(), size_t(adds - common), TChangeKind::ckAdd);
    };
    for (const auto& [i, j] : matches) {
        gap(i - prevI - 1, j - prevJ - 1);
        res.Kinds.push_back(TChangeKind::ckNone);
        prevI = i;
        prevJ = j;
    }
    gap(n - prevI - 1, m - prevJ - 1);
    return res;
}
