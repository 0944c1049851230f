// The line sorter (SuperSort.h).
#include "QvMemoControl/store/SuperSort.h"

#include "QvMemoControl/store/QvMemoStrings.h"
#include "common/QvUniUtils.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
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

QString Expanded(const QString& line, int tab)
{
    if (!line.contains(u'\t')) return line;
    bool changed = false;
    return ExpandTabs(line, std::max(1, tab), changed);
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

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

QString TSuperSort::TextKey(const QString& Line) const
{
    QString s = SuperSortImpl::Expanded(Line, FTabSize);
    if (FIsPositional) {
        const int start = std::max(1, FStartPos);
        if (start > s.size() || FEndPos < start)
            s.clear();
        else
            s = s.mid(start - 1, FEndPos - start + 1);
    } else if (FIsDelimited) {
        const int field = std::max(0, FFieldNum);
        qsizetype at = 0;
        for (int n = 0; n < field && at >= 0; ++n) {
            at = s.indexOf(FDelimiter, at);
            if (at >= 0) ++at;
        }
        if (at < 0) {
            s.clear();
        } else {
            qsizetype end = s.indexOf(FDelimiter, at);
            if (end < 0) end = s.size();
            s = s.mid(at, std::min<qsizetype>(end - at, 4096));
        }
    }
    if (FIgnoreBlank) {
        const QStringView t = SuperSortImpl::Trimmed(s);
        if (t.size() != s.size()) s = t.toString();
    }
    if (FIgnoreCase) {
        // The letters a to z only, as the key's definition says; other characters stay as they are.
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t c = s.at(i).unicode();
            if (c >= u'a' && c <= u'z') s[i] = QChar(c - 32);
        }
    }
    return s;
}

double TSuperSort::NumericKey(const QString& Line) const
{
    const QString line = SuperSortImpl::Expanded(Line, FTabSize);
    const qsizetype from = FIsPositional ? std::max(1, FStartPos) - 1 : 0;
    qsizetype n = from;
    while (n < line.size()) {
        const char16_t c = line.at(n).unicode();
        if (!(c == u'\t' || c == u' ' || c == u'+' || c == u',' || c == u'-' || c == u'.' || SuperSortImpl::IsDigit(c))) break;
        ++n;
    }
    if (n <= from) return 0;
    QString s = SuperSortImpl::Trimmed(QStringView(line).mid(from, n - from)).toString();
    // From the right: the rightmost "," or "." is the decimal point, every other one goes; a sign or blank after
    // the first character ends the number there.
    bool pointSeen = false;
    for (qsizetype j = s.size(); j >= 1; --j) {
        if (j <= s.size()) {
            const QChar c = s.at(j - 1);
            if (c == u',' || c == u'.') {
                if (pointSeen) {
                    s.remove(j - 1, 1);
                } else {
                    pointSeen = true;
                    s[j - 1] = u'.';
                }
            }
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
                for (int k = 0; k < n; ++k) keys[size_t(k)] = {NumericKey(StringList.Get(first + k)), k};
                if (FDescending)
                    std::stable_sort(keys.begin(), keys.end(), [](const auto& x, const auto& y) { return y.first < x.first; });
                else
                    std::stable_sort(keys.begin(), keys.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
                for (int k = 0; k < n; ++k) FOrder[size_t(k)] = keys[size_t(k)].second;
            } else {
                // The keys stay put; the sort moves views of them, so a comparison reads the characters directly.
                std::vector<QString> keys(static_cast<size_t>(n));
                struct TRef {
                    QStringView key;
                    int index;
                };
                std::vector<TRef> refs(static_cast<size_t>(n));
                for (int k = 0; k < n; ++k) {
                    keys[size_t(k)] = TextKey(StringList.Get(first + k));
                    refs[size_t(k)] = {keys[size_t(k)], k};
                }
                if (FDescending)
                    std::stable_sort(refs.begin(), refs.end(),
                                     [](const TRef& x, const TRef& y) { return LogicalCompare(x.key, y.key) > 0; });
                else
                    std::stable_sort(refs.begin(), refs.end(),
                                     [](const TRef& x, const TRef& y) { return LogicalCompare(x.key, y.key) < 0; });
                for (int k = 0; k < n; ++k) FOrder[size_t(k)] = refs[size_t(k)].index;
            }
            PutInOrder(StringList, first, FOrder);
        }
    }
    FSortTime = SuperSortImpl::NowDays() - started;
}
