// The line sorter (SuperSort.h).
#include "QvMemoControl/store/SuperSort.h"

#include "QvMemoControl/store/QvMemoStrings.h"
#include "common/QvUniUtils.h"

#include <QDateTime>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdint>
#include <numeric>

const QString TSuperSort::kInvalidFieldSwitch = QStringLiteral("Invalid -f Switch");
const QString TSuperSort::kInvalidColumnSwitch =
    QStringLiteral("Invalid -k Switch: Make sure the keys have both start and end column values.");

namespace SuperSortImpl {

QStringView Trimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32) ++b;
    while (e > b && s.at(e - 1).unicode() <= 32) --e;
    return s.mid(b, e - b);
}

bool ReadInt(QStringView s, int& v)
{
    bool ok = false;
    v = s.toInt(&ok, 10);
    return ok;
}

inline bool IsDigit(char16_t c) { return unsigned(c) - u'0' < 10u; }

// A stable merge sort that looks at the order first: runs of 32 by insertion, then merges bottom-up, where two
// neighbouring runs already in order are left as they are. A nearly sorted range (a log in time order with a few
// lines out of place) then costs little more than one comparison per line.
template <class T, class Less>
void AdaptiveStableSort(std::vector<T>& v, Less less)
{
    const size_t n = v.size();
    if (n < 2) return;
    constexpr size_t kRun = 32;
    for (size_t a = 0; a < n; a += kRun) {
        const size_t b = std::min(n, a + kRun);
        for (size_t i = a + 1; i < b; ++i) {
            if (!less(v[i], v[i - 1])) continue;
            T x = std::move(v[i]);
            size_t j = i;
            do {
                v[j] = std::move(v[j - 1]);
                --j;
            } while (j > a && less(x, v[j - 1]));
            v[j] = std::move(x);
        }
    }
    std::vector<T> buf;
    for (size_t width = kRun; width < n; width *= 2) {
        for (size_t a = 0; a + width < n; a += 2 * width) {
            const size_t m = a + width, b = std::min(n, a + 2 * width);
            if (!less(v[m], v[m - 1])) continue;   // already in order
            // Only what lies out of place moves: the left run from the first element greater than v[m] on.
            const size_t from = size_t(std::upper_bound(v.begin() + a, v.begin() + m, v[m], less) - v.begin());
            buf.assign(std::make_move_iterator(v.begin() + from), std::make_move_iterator(v.begin() + m));
            size_t i = 0, j = m, k = from;
            while (i < buf.size() && j < b) v[k++] = less(v[j], buf[i]) ? std::move(v[j++]) : std::move(buf[i++]);
            while (i < buf.size()) v[k++] = std::move(buf[i++]);
        }
    }
}

// Plain code-unit order of two runs of units, four units at a time: what the sort's comparisons spend their time
// on, so it is kept inline.
inline int CompareUnits(const char16_t* a, size_t la, const char16_t* b, size_t lb)
{
    const size_t n = std::min(la, lb);
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            const size_t at = i + size_t(__builtin_ctzll(x ^ y)) / 16;
            return a[at] < b[at] ? -1 : 1;
        }
    }
    for (; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

// Days since a fixed point, as the sort time is kept.
double NowDays() { return double(QDateTime::currentMSecsSinceEpoch()) / 86400000.0; }

struct TUpdateBracket {
    TQvMemoStrings& s;
    explicit TUpdateBracket(TQvMemoStrings& st) : s(st) { s.BeginUpdate(); }
    ~TUpdateBracket() { s.EndUpdate(); }
};

}  // namespace SuperSortImpl



void TSuperSort::SetOptions(TSuperSortOptionSet Options) noexcept
{
    FDescending = Options & SortOption(srtDescending);
    FIgnoreCase = Options & SortOption(srtIgnoreCase);
    FIgnoreBlank = Options & SortOption(srtIgnoreBlank);
    FEvalNumeric = Options & SortOption(srtEvalNumeric);
}

void TSuperSort::ParseSwitches(const QStringList& Switches)
{
    int startPos = -1, endPos = -1, fieldNum = -1;
    QChar delimiter = u' ';
    bool positional = false, delimited = false;
    for (const QString& raw : Switches) {
        const QStringView sw = SuperSortImpl::Trimmed(raw);
        const QString name = sw.left(2).toString().toUpper();
        const QStringView arg = SuperSortImpl::Trimmed(sw.mid(2, 1024));
        if (name == QLatin1String("-D")) {
            if (!arg.isEmpty()) delimiter = arg.at(0);
        } else if (name == QLatin1String("-F")) {
            delimited = true;
            if (!SuperSortImpl::ReadInt(arg, fieldNum) || fieldNum == -1) throw EAssertionFailed(kInvalidFieldSwitch);
        } else if (name == QLatin1String("-K")) {
            positional = true;
            const qsizetype comma = arg.indexOf(u',');
            if (comma < 0 || !SuperSortImpl::ReadInt(SuperSortImpl::Trimmed(arg.left(comma)), startPos) ||
                !SuperSortImpl::ReadInt(SuperSortImpl::Trimmed(arg.mid(comma + 1, 1024)), endPos) || startPos == -1 || endPos == -1)
                throw EAssertionFailed(kInvalidColumnSwitch);
        }
    }
    // All switches are good: only now do the fields change.
    FStartPos = startPos;
    FEndPos = endPos;
    FFieldNum = fieldNum;
    FDelimiter = delimiter;
    FIsPositional = positional;
    FIsDelimited = delimited;
}

QStringView TSuperSort::KeyView(QStringView Line, QString& Expanded, QString& Scratch) const
{
    QStringView s = Line;
    if (s.contains(u'\t')) {
        bool changed = false;
        Expanded = ExpandTabs(s.toString(), std::max(1, FTabSize), changed);
        s = Expanded;
    }
    if (FIsPositional) {
        const int start = std::max(1, FStartPos);
        if (start > s.size() || FEndPos < start)
            s = QStringView();
        else
            s = s.mid(start - 1, std::min<qsizetype>(qsizetype(FEndPos) - start + 1, s.size() - (start - 1)));
    } else if (FIsDelimited) {
        const int field = std::max(0, FFieldNum);
        qsizetype at = 0;
        for (int n = 0; n < field && at >= 0; ++n) {
            at = s.indexOf(FDelimiter, at);
            if (at >= 0) ++at;
        }
        if (at < 0) {
            s = QStringView();
        } else {
            qsizetype end = s.indexOf(FDelimiter, at);
            if (end < 0) end = s.size();
            s = s.mid(at, std::min<qsizetype>(end - at, 4096));
        }
    }
    if (FIgnoreBlank) s = SuperSortImpl::Trimmed(s);
    if (FIgnoreCase) {
        // The letters a to z only, as the key's definition says; other characters stay as they are.
        qsizetype i = 0;
        while (i < s.size() && !(s.at(i) >= u'a' && s.at(i) <= u'z')) ++i;
        if (i < s.size()) {
            Scratch = s.toString();
            for (; i < Scratch.size(); ++i) {
                const char16_t c = Scratch.at(i).unicode();
                if (c >= u'a' && c <= u'z') Scratch[i] = QChar(c - 32);
            }
            s = Scratch;
        }
    }
    return s;
}

QString TSuperSort::TextKey(const QString& Line) const
{
    QString expanded, scratch;
    return KeyView(Line, expanded, scratch).toString();
}

void TSuperSort::AppendOrderForm(QStringView Key, std::vector<char16_t>& Out, size_t Limit)
{
    const char16_t* k = Key.utf16();
    const qsizetype n = Key.size();
    // A run of digits grows by two units at most, and runs are at least one apart: room for 2n + 2.
    const size_t was = Out.size();
    Out.resize(was + size_t(2 * n + 2));
    char16_t* o = Out.data() + was;
    const char16_t* stop = o + std::min<size_t>(Limit, size_t(2 * n + 2));
    for (qsizetype i = 0; i < n && o < stop;) {
        const char16_t c = k[i];
        if (SuperSortImpl::IsDigit(c)) {
            qsizetype e = i + 1;
            while (e < n && SuperSortImpl::IsDigit(k[e])) ++e;
            qsizetype s = i;
            while (s + 1 < e && k[s] == u'0') ++s;
            // The marker lies among the digits, so a run orders against any other character as its first digit
            // would; the length then decides before the digits do.
            *o++ = u'0';
            *o++ = char16_t(std::min<qsizetype>(e - s, 0xFFFF));
            o = std::copy(k + s, k + e, o);
            i = e;
            continue;
        }
        *o++ = c < 0x80 ? (unsigned(c - u'A') < 26u ? char16_t(c + 32) : c) : QChar(c).toCaseFolded().unicode();
        ++i;
    }
    Out.resize(size_t(o - Out.data()));
}

double TSuperSort::NumericKey(const QString& Line) const
{
    return NumericKeyOf(Line);
}

double TSuperSort::NumericKeyOf(QStringView Line) const
{
    // Columns are counted on the tab-expanded line; a line without tabs is its own expansion.
    QString expanded;
    QStringView line = Line;
    if (line.contains(u'\t')) {
        bool changed = false;
        expanded = ExpandTabs(line.toString(), std::max(1, FTabSize), changed);
        line = expanded;
    }
    const qsizetype from = FIsPositional ? std::max(1, FStartPos) - 1 : 0;
    qsizetype n = from;
    while (n < line.size()) {
        const char16_t c = line.at(n).unicode();
        if (!(c == u'\t' || c == u' ' || c == u'+' || c == u',' || c == u'-' || c == u'.' || SuperSortImpl::IsDigit(c)))
            break;
        ++n;
    }
    if (n <= from) return 0;
    const QStringView run = SuperSortImpl::Trimmed(line.mid(from, n - from));
    // Only ASCII is left: the run works on as bytes.
    QVarLengthArray<char, 64> s(run.size());
    for (qsizetype i = 0; i < run.size(); ++i) s[i] = char(run.at(i).unicode());
    // From the right: the rightmost "," or "." is the decimal point, every other one goes; a sign or blank after
    // the first character ends the number there.
    bool pointSeen = false;
    for (qsizetype j = s.size(); j >= 1; --j) {
        if (j <= s.size()) {
            const char c = s[j - 1];
            if (c == ',' || c == '.') {
                if (pointSeen) {
                    s.remove(j - 1);
                } else {
                    pointSeen = true;
                    s[j - 1] = '.';
                }
            }
        }
        if (j > 1 && j <= s.size()) {
            const char now = s[j - 1];
            if (now == '-' || now == '+' || now == '\t' || now == ' ') s.resize(j - 1);
        }
    }
    const char* b = s.constData();
    const char* e = b + s.size();
    if (b != e && *b == '+') ++b;   // a plus sign is allowed, as the C locale reads numbers
    double v = 0;
    const auto [end, error] = std::from_chars(b, e, v);
    return error == std::errc() && end == e && b != e ? v : 0;
}

int TSuperSort::LogicalCompare(QStringView A, QStringView B)
{
    // The common prefix decides nothing; the comparison starts at the first difference, or at the start of the
    // digit run it falls into.
    const auto* a = A.utf16();
    const auto* b = B.utf16();
    const qsizetype common = std::min(A.size(), B.size());
    qsizetype i = std::mismatch(a, a + common, b).first - a;
    while (i > 0 && SuperSortImpl::IsDigit(a[i - 1])) --i;
    qsizetype j = i;
    while (i < A.size() && j < B.size()) {
        const char16_t ca = a[i], cb = b[j];
        if (SuperSortImpl::IsDigit(ca) && SuperSortImpl::IsDigit(cb)) {
            qsizetype ie = i, je = j;
            while (ie < A.size() && SuperSortImpl::IsDigit(a[ie])) ++ie;
            while (je < B.size() && SuperSortImpl::IsDigit(b[je])) ++je;
            qsizetype is = i, js = j;
            while (is + 1 < ie && a[is] == u'0') ++is;
            while (js + 1 < je && b[js] == u'0') ++js;
            if (ie - is != je - js) return ie - is < je - js ? -1 : 1;
            for (qsizetype k = 0; k < ie - is; ++k)
                if (a[is + k] != b[js + k]) return a[is + k] < b[js + k] ? -1 : 1;
            i = ie;
            j = je;
            continue;
        }
        if (ca != cb) {
            const char16_t fa = QChar(ca).toCaseFolded().unicode(), fb = QChar(cb).toCaseFolded().unicode();
            if (fa != fb) return fa < fb ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < A.size()) return 1;
    if (j < B.size()) return -1;
    return 0;
}

void TSuperSort::PutInOrder(TQvMemoStrings& StringList, int start, const std::vector<int>& from)
{
    // A walk of exchanges: at[slot] = the original line now there, where[] its inverse.
    const int n = int(from.size());
    std::vector<int> at(from.size()), where(from.size());
    std::iota(at.begin(), at.end(), 0);
    std::iota(where.begin(), where.end(), 0);
    for (int k = 0; k < n; ++k) {
        const int want = from[size_t(k)];
        if (want < 0 || want >= n) continue;
        const int cur = where[size_t(want)];
        if (cur == k) continue;
        StringList.SwapLines(start + k, start + cur, false);
        const int displaced = at[size_t(k)];
        at[size_t(k)] = want;
        at[size_t(cur)] = displaced;
        where[size_t(want)] = k;
        where[size_t(displaced)] = cur;
    }
}

void TSuperSort::SortStrings(TQvMemoStrings& StringList, const QStringList& Switches, TSuperSortOptionSet Options)
{
    const double started = SuperSortImpl::NowDays();
    SetOptions(Options);
    ParseSwitches(Switches);
    FOrder.clear();
    FSameKey.clear();
    const int count = int(StringList.GetCount());
    if (count > 0) {
        SuperSortImpl::TUpdateBracket bracket(StringList);
        const int first = std::max(0, FStartAtLine);
        const int last = std::min(FEndAtLine, count - 1);
        const int n = last - first + 1;
        if (n > 0) {
            FOrder.resize(size_t(n));
            std::iota(FOrder.begin(), FOrder.end(), 0);
            if (FEvalNumeric) {
                std::vector<std::pair<double, int>> keys(static_cast<size_t>(n));
                QString line;
                for (int k = 0; k < n; ++k) {
                    const int len = StringList.GetBuffer(first + k, line);
                    keys[size_t(k)] = {NumericKeyOf(QStringView(line).left(len)), k};
                }
                auto before = [desc = FDescending](const std::pair<double, int>& x, const std::pair<double, int>& y) {
                    return desc ? y.first < x.first : x.first < y.first;
                };
                SuperSortImpl::AdaptiveStableSort(keys, before);
                FSameKey.assign(size_t(n), false);
                for (int k = 0; k < n; ++k) {
                    FOrder[size_t(k)] = keys[size_t(k)].second;
                    if (k > 0) FSameKey[size_t(k)] = keys[size_t(k)].first == keys[size_t(k - 1)].first;
                }
            } else {
                // Three tiers, so that nearly every comparison reads only the element it sorts: the first 32
                // units of each key's order form packed as bytes into the element itself (keys whose first units
                // are all between 1 and 254; others are flagged and go on to the next tier); the first kPrefix
                // units side by side in one buffer; and the whole forms, made again from the lines (which stay in
                // place while the order is sorted) for keys that agree that far and run on.
                constexpr size_t kPrefix = 32;
                std::vector<char16_t> prefix(static_cast<size_t>(n) * kPrefix);
                std::vector<std::uint8_t> prefixLen(static_cast<size_t>(n));   // kPrefix + 1: the form runs on
                struct TElem {
                    std::uint64_t w[4];
                    int index;
                    std::uint8_t len;   // form length, capped at 33
                    bool wide;          // a unit outside 1..254 among the first 32
                };
                std::vector<TElem> elems(static_cast<size_t>(n));
                std::vector<char16_t> form;
                QString line, expanded, scratch;
                auto wholeForm = [&](int k, std::vector<char16_t>& out) {
                    out.clear();
                    const int len = StringList.GetBuffer(first + k, line);
                    AppendOrderForm(KeyView(QStringView(line).left(len), expanded, scratch), out);
                };
                for (int k = 0; k < n; ++k) {
                    form.clear();
                    const int len = StringList.GetBuffer(first + k, line);
                    AppendOrderForm(KeyView(QStringView(line).left(len), expanded, scratch), form, kPrefix + 1);
                    const size_t m = std::min(form.size(), kPrefix);
                    std::copy_n(form.data(), m, prefix.data() + size_t(k) * kPrefix);
                    prefixLen[size_t(k)] = std::uint8_t(std::min(form.size(), kPrefix + 1));
                    TElem& e = elems[size_t(k)];
                    e = {{0, 0, 0, 0}, k, std::uint8_t(std::min<size_t>(form.size(), 33)), false};
                    for (size_t i = 0; i < m; ++i) {
                        const char16_t u = form[i];
                        if (u == 0 || u >= 255) e.wide = true;
                        e.w[i / 8] |= std::uint64_t(std::min<char16_t>(u, 255)) << (56 - 8 * (i % 8));
                    }
                }
                std::vector<char16_t> fx, fy;
                auto compareTiers = [&](int x, int y) {
                    const size_t lx = prefixLen[size_t(x)], ly = prefixLen[size_t(y)];
                    const int c = SuperSortImpl::CompareUnits(prefix.data() + size_t(x) * kPrefix,
                                                              std::min(lx, kPrefix),
                                                              prefix.data() + size_t(y) * kPrefix,
                                                              std::min(ly, kPrefix));
                    if (c != 0) return c;
                    if (lx <= kPrefix || ly <= kPrefix) return lx < ly ? -1 : (lx > ly ? 1 : 0);
                    wholeForm(x, fx);
                    wholeForm(y, fy);
                    return SuperSortImpl::CompareUnits(fx.data(), fx.size(), fy.data(), fy.size());
                };
                auto compare = [&](const TElem& x, const TElem& y) {
                    if (!x.wide && !y.wide) {
                        for (int i = 0; i < 4; ++i)
                            if (x.w[i] != y.w[i]) return x.w[i] < y.w[i] ? -1 : 1;
                        if (x.len <= 32 || y.len <= 32) return x.len < y.len ? -1 : (x.len > y.len ? 1 : 0);
                    }
                    return compareTiers(x.index, y.index);
                };
                const int sign = FDescending ? -1 : 1;
                SuperSortImpl::AdaptiveStableSort(elems,
                                                  [&](const TElem& x, const TElem& y) { return sign * compare(x, y) < 0; });
                FSameKey.assign(size_t(n), false);
                for (int k = 0; k < n; ++k) {
                    FOrder[size_t(k)] = elems[size_t(k)].index;
                    if (k > 0) FSameKey[size_t(k)] = compare(elems[size_t(k - 1)], elems[size_t(k)]) == 0;
                }
            }
            PutInOrder(StringList, first, FOrder);
        }
    }
    FSortTime = SuperSortImpl::NowDays() - started;
}
