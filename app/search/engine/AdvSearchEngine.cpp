#include "AdvSearchEngine.h"

#include "TextCommonness.h"
#include "common/QvUniUtils.h"
#include "platform/WideChars.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <tuple>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif



namespace {

constexpr qsizetype kWholeLine = 257;  // longest line shown whole in a result
constexpr qsizetype kLeadIn = 80;      // characters shown before a match far into a long line
constexpr uint32_t kRunMatchLimit = TAdvSearchEngine::RunMatchLimit;
constexpr uint32_t kRunDepthLimit = TAdvSearchEngine::RunDepthLimit;

// Line breaks are counted between every two matches of a run over a whole file: eight units at a time, since the
// plain count did not vectorise and was an eighth of an expression's run.
qsizetype CountLF(QStringView s)
{
    const auto* p = reinterpret_cast<const char16_t*>(s.utf16());
    const qsizetype n = s.size();
    qsizetype i = 0, count = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi16(short(u'\n'));
    const __m128i ones = _mm_set1_epi16(1);
    while (i + 8 <= n) {
        // Lanes count up to 32767 before they are summed.
        __m128i acc = _mm_setzero_si128();
        const qsizetype stop = std::min<qsizetype>(n - 7, i + 8 * 32767);
        for (; i < stop; i += 8)
            acc = _mm_sub_epi16(acc, _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), lf));
        const __m128i sums = _mm_madd_epi16(acc, ones);
        alignas(16) std::int32_t four[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(four), sums);
        count += qsizetype(four[0]) + four[1] + four[2] + four[3];
    }
#endif
    for (; i < n; ++i)
        count += p[i] == u'\n';
    return count;
}

// Where the lines of a text end: at LF alone (an editor's text, a file without a CR), or, as the loader splits a
// file, at CR, LF and CR LF. A break counts at its last unit, so a CR LF pair counts once however the text is cut
// into stretches, and a place on the LF of a pair is on the line the pair ends.
inline bool IsBreakUnit(char16_t c, bool cr) { return c == u'\n' || (cr && c == u'\r'); }

qsizetype CountBreaks(QStringView text, qsizetype from, qsizetype to, bool cr)
{
    if (!cr)
        return CountLF(text.sliced(from, to - from));
    const auto* p = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qsizetype i = from, count = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi16(short(u'\n')), crs = _mm_set1_epi16(short(u'\r'));
    const __m128i ones = _mm_set1_epi16(1);
    // The unit after each of the eight is loaded too, so the last block must leave one unit of the text after it.
    while (i + 8 <= to && i + 9 <= n) {
        __m128i acc = _mm_setzero_si128();
        const qsizetype stop = std::min({to - 7, n - 8, i + 8 * 32767});
        for (; i < stop; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
            const __m128i ends = _mm_or_si128(_mm_cmpeq_epi16(v, lf),
                                              _mm_andnot_si128(_mm_cmpeq_epi16(next, lf), _mm_cmpeq_epi16(v, crs)));
            acc = _mm_sub_epi16(acc, ends);
        }
        const __m128i sums = _mm_madd_epi16(acc, ones);
        alignas(16) std::int32_t four[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(four), sums);
        count += qsizetype(four[0]) + four[1] + four[2] + four[3];
    }
#endif
    for (; i < to; ++i)
        count += p[i] == u'\n' || (p[i] == u'\r' && (i + 1 >= n || p[i + 1] != u'\n'));
    return count;
}

// The breaks of what was just appended to a text being built (from on to its end), CR, LF and CR LF: each counts at
// its first unit, as what follows is not there yet, so a CR LF pair whose CR ended the text before was counted then.
qsizetype BuiltBreaks(QStringView built, qsizetype from)
{
    const qsizetype n = built.size();
    qsizetype count = CountBreaks(built, from, n, true);
    if (from > 0 && from < n && built[from - 1] == u'\r' && built[from] == u'\n')
        --count;
    return count;
}

// The start of the line that holds the place at (after a break before at, or 0).
qsizetype LineStartAt(QStringView text, qsizetype at, bool cr)
{
    if (!cr)
        return text.first(at).lastIndexOf(u'\n') + 1;
    const auto* p = reinterpret_cast<const char16_t*>(text.utf16());
    qsizetype i = at;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi16(short(u'\n')), crs = _mm_set1_epi16(short(u'\r'));
    for (; i >= 8; i -= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 8));
        const unsigned m = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, lf), _mm_cmpeq_epi16(v, crs))));
        if (m)
            return i - 8 + (31 - __builtin_clz(m)) / 2 + 1;
    }
#endif
    for (; i > 0; --i)
        if (IsBreakUnit(p[i - 1], true))
            return i;
    return 0;
}

// The end of the line that holds the place at: its first break unit from at on, or the end of the text.
qsizetype LineEndFrom(QStringView text, qsizetype at, bool cr)
{
    const qsizetype n = text.size();
    if (!cr) {
        const qsizetype lf = text.indexOf(u'\n', at);
        return lf < 0 ? n : lf;
    }
    const auto* p = reinterpret_cast<const char16_t*>(text.utf16());
    qsizetype i = at;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi16(short(u'\n')), crs = _mm_set1_epi16(short(u'\r'));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const unsigned m = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, lf), _mm_cmpeq_epi16(v, crs))));
        if (m)
            return i + __builtin_ctz(m) / 2;
    }
#endif
    for (; i < n; ++i)
        if (IsBreakUnit(p[i], true))
            return i;
    return n;
}

// The line of a result, given as pieces that follow each other (the text before a replacement, the replacement and
// the rest of the line): whole when short, else an excerpt around the column. Only the excerpt is copied, so a
// result on a very long line costs as little as one on a short line.
void ExcerptPieces(std::initializer_list<QStringView> pieces, qsizetype posX, QString& out, std::int32_t& textOffset)
{
    qsizetype total = 0;
    for (QStringView p : pieces)
        total += p.size();
    textOffset = 0;
    out.clear();
    qsizetype from = 0, count = total;
    bool more = false;
    if (total > kWholeLine) {
        if (posX >= kLeadIn + 1) {
            from = posX - kLeadIn;
            out = QStringLiteral("...");
            textOffset = std::int32_t(posX - 83);
        }
        more = total - from > kWholeLine;
        count = more ? kWholeLine : total - from;
    }
    qsizetype at = 0;  // where the piece starts in the line
    for (QStringView p : pieces) {
        const qsizetype a = std::max(from, at), b = std::min(from + count, at + p.size());
        if (a < b)
            out += p.mid(a - at, b - a);
        at += p.size();
    }
    if (more)
        out += QStringLiteral("...");
}

void ExcerptLine(QStringView line, qsizetype posX, QString& out, std::int32_t& textOffset)
{
    ExcerptPieces({line}, posX, out, textOffset);
}

QString Cat(QStringView a, QStringView b, QStringView c = {})
{
    QString s;
    s.reserve(a.size() + b.size() + c.size());
    s.append(a);
    s.append(b);
    s.append(c);
    return s;
}

QString NoTabs(QString s)
{
    s.replace(u'\t', u' ');
    return s;
}

// Caseless candidate search with the per-unit case tables: a source unit matches when it equals the lower or
// the upper form of the find unit at the same index.
struct CaselessFinder {
    QString lower, upper;
    explicit CaselessFinder(const QString& find) : lower(WideChars::LowerCopy(find)), upper(WideChars::UpperCopy(find)) {}
    qsizetype Find(QStringView text, qsizetype from, qsizetype end) const
    {
        const qsizetype f = lower.size();
        if (f == 0)
            return -1;
        const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
        const char16_t* lo = reinterpret_cast<const char16_t*>(lower.utf16());
        const char16_t* up = reinterpret_cast<const char16_t*>(upper.utf16());
        const char16_t l0 = lo[0], u0 = up[0];
        for (qsizetype i = from, last = end - f; i <= last; ++i) {
            const char16_t c = s[i];
            if (c != l0 && c != u0)
                continue;
            qsizetype k = 1;
            while (k < f && (s[i + k] == lo[k] || s[i + k] == up[k]))
                ++k;
            if (k == f)
                return i;
        }
        return -1;
    }
};

// Exact search of one find text over a long text: its two rarest units (of different values where it has them)
// tested at their distance sixteen places at a time, each place where both stand compared whole. One rare unit
// alone stopped at too many places ("b" of "__attribute__" in C code), each a call of its own.
struct ExactFinder {
    QString find;
    qsizetype at = 0, at2 = 0;
    explicit ExactFinder(const QString& f) : find(f)
    {
        const auto cost = [&](qsizetype k) { return SearchText::Commonness(find[k].unicode()); };
        for (qsizetype k = 1; k < find.size(); ++k)
            if (cost(k) < cost(at))
                at = k;
        at2 = at;
        for (qsizetype k = 0; k < find.size(); ++k) {
            if (k == at)
                continue;
            const bool other = find[k] != find[at], otherNow = find[at2] != find[at];
            if (at2 == at || (other && !otherNow) || (other == otherNow && cost(k) < cost(at2)))
                at2 = k;
        }
    }
    qsizetype Find(QStringView text, qsizetype from, qsizetype end) const
    {
        const qsizetype f = find.size();
        if (f == 0)
            return -1;
        const char16_t* s = text.utf16();
        const char16_t* n = reinterpret_cast<const char16_t*>(find.utf16());
        const char16_t u1 = n[at], u2 = n[at2];
        const qsizetype last = end - f;  // the last place a match may start
        qsizetype i = std::max<qsizetype>(from, 0);
#if defined(__SSE2__) && defined(__GNUC__)
        // Sixteen places a step while all of them may start a match: both units' loads stay before end.
        const __m128i k1 = _mm_set1_epi16(short(u1)), k2 = _mm_set1_epi16(short(u2));
        for (; i + 15 <= last; i += 16) {
            const auto* p1 = reinterpret_cast<const __m128i*>(s + i + at);
            const auto* p2 = reinterpret_cast<const __m128i*>(s + i + at2);
            const __m128i lo = _mm_and_si128(_mm_cmpeq_epi16(_mm_loadu_si128(p1), k1),
                                             _mm_cmpeq_epi16(_mm_loadu_si128(p2), k2));
            const __m128i hi = _mm_and_si128(_mm_cmpeq_epi16(_mm_loadu_si128(p1 + 1), k1),
                                             _mm_cmpeq_epi16(_mm_loadu_si128(p2 + 1), k2));
            for (unsigned m = unsigned(_mm_movemask_epi8(_mm_packs_epi16(lo, hi))); m; m &= m - 1) {
                const qsizetype c = i + __builtin_ctz(m);
                if (std::memcmp(s + c, n, std::size_t(f) * sizeof(char16_t)) == 0)
                    return c;
            }
        }
#endif
        for (; i <= last; ++i)
            if (s[i + at] == u1 && s[i + at2] == u2 && std::memcmp(s + i, n, std::size_t(f) * sizeof(char16_t)) == 0)
                return i;
        return -1;
    }
};

}  // namespace

TAdvSearchEngine::TAdvSearchEngine(const TAdvSearchOptions& options, ISearchEngineHost& host)
    : m_opt(options), m_host(host)
{
}

TAdvSearchEngine::~TAdvSearchEngine() = default;

void TAdvSearchEngine::SetOutputModes(bool showOutput, bool showFindAllHighlight, bool showFindAllOutput,
                                      bool contextHint)
{
    m_showOutput = showOutput;
    m_showFindAllHighlight = showFindAllHighlight;
    m_showFindAllOutput = showFindAllOutput;
    m_contextHint = contextHint;
}

bool TAdvSearchEngine::Prepare()
{
    m_regexFailed = false;
    m_matcher.reset();
    if (!m_opt.bRegular)
        return true;
    // \w, \d and \b take every script's letters and digits, as a Unicode editor's search does.
    uint32_t flags = QvPcre::MultiLine | QvPcre::NewlineAnyCrlf | QvPcre::UnicodeProperties;
    if (!m_opt.bCase)
        flags |= QvPcre::CaseLess;
    m_pattern = &m_regex;
    if (!m_regex.Compile(m_opt.sFind, flags)) {
        m_regexFailed = true;
        m_errorMessage = QStringLiteral("%1 at offset %2").arg(m_regex.ErrorMessage()).arg(m_regex.ErrorOffset());
        return false;
    }
    m_regex.SetLimits(kRunMatchLimit, kRunDepthLimit);
    return UsePattern();
}

bool TAdvSearchEngine::Prepare(const TAdvSearchEngine& compiled)
{
    m_regexFailed = false;
    m_matcher.reset();
    if (!m_opt.bRegular)
        return true;
    m_pattern = compiled.m_pattern;
    if (!m_pattern->IsValid()) {
        m_regexFailed = true;
        m_errorMessage = compiled.m_errorMessage;
        return false;
    }
    return UsePattern();
}

bool TAdvSearchEngine::UsePattern()
{
    m_matcher = std::make_unique<QvPcreMatcher>(*m_pattern);
    auto hook = m_expandText.AfterExpand;
    m_expandText = TReplaceExpander(ExpandReplaceEscapes(m_opt.sReplace), m_pattern->CaptureCount());
    m_expandBytes = TReplaceExpander(m_opt.sReplace, m_pattern->CaptureCount());
    m_expandText.AfterExpand = hook;
    m_expandBytes.AfterExpand = hook;
    return true;
}

void TAdvSearchEngine::SetAfterExpand(std::function<void(QString&)> hook)
{
    m_expandText.AfterExpand = hook;
    m_expandBytes.AfterExpand = hook;
}

void TAdvSearchEngine::SetLimitError(const QString& what, const QString& fileName)
{
    m_errorMessage = QStringLiteral("The regular expression reached its %1 in %2").arg(what, fileName);
}

bool TAdvSearchEngine::Listing() const { return m_opt.bPreview || (m_showOutput && !m_opt.bSilent); }

void TAdvSearchEngine::PrepareFind(QString& find, QString* replace) const
{
    const bool hasCR = find.contains(u'\r') || (replace && replace->contains(u'\r'));
    if (hasCR && !m_text.contains(QStringLiteral("\r\n"))) {
        // The texts' CR LF breaks become the text's own: LF, or CR in a file whose lines end in CR alone.
        const QString own = m_crBreaks && !m_text.contains(u'\n') ? QStringLiteral("\r") : QStringLiteral("\n");
        find.replace(QStringLiteral("\r\n"), own);
        if (replace)
            replace->replace(QStringLiteral("\r\n"), own);
    }
}

// ---- acceptance tests ----

bool TAdvSearchEngine::IsWholeWord(qsizetype pos, qsizetype len) const
{
    const qsizetype p0 = pos - 1;
    const qsizetype end = p0 + len;
    if (p0 > 0 && !SearchDelimiters::IsWordDelimiter(m_text[p0 - 1].unicode()))
        return false;
    return end >= m_text.size() || SearchDelimiters::IsWordDelimiter(m_text[end].unicode());
}

bool TAdvSearchEngine::IsInTag(qsizetype pos) const
{
    for (qsizetype i = pos - 1; i >= 0; --i) {
        const char16_t c = m_text[i].unicode();
        if (SearchDelimiters::IsTagScanDelimiter(c))
            return c == u'<';
    }
    return false;
}

int TAdvSearchEngine::MatchTokenKind(qsizetype pos)
{
    if (!m_host.IsOpenDocument())
        return 0;
    const qsizetype p0 = pos - 1;
    if (m_host.IsByteDocument())
        return m_host.TokenKind(0, int(p0 + 1));
    QStringView before = QStringView(m_text).first(p0);
    const int line = BreaksIn(0, p0);
    const qsizetype lineStart = LineStartAt(before, p0, m_crBreaks);
    return m_host.TokenKind(line, int(p0 - lineStart));
}

// The tests on a subject that is the current text (line numbering known) or an editor line.
bool TAdvSearchEngine::Accept(QStringView subject, qsizetype p0, qsizetype len, int line, int column)
{
    if ((m_opt.bSkipComments || m_opt.bSkipStrings) && m_host.IsOpenDocument()) {
        if (column < 0)  // not known yet: from the last line break before the candidate
            column = int(p0 - LineStartAt(subject, p0, m_crBreaks));
        const int kind = m_host.TokenKind(line, column);
        if ((kind == 1 && m_opt.bSkipComments) || (kind == 2 && m_opt.bSkipStrings))
            return false;
    }
    if (m_opt.bSkipTags) {
        for (qsizetype i = p0; i >= 0; --i) {
            const char16_t c = subject[i].unicode();
            if (SearchDelimiters::IsTagScanDelimiter(c)) {
                if (c == u'<')
                    return false;
                break;
            }
        }
    }
    if (m_opt.bMatchWord) {
        const qsizetype end = p0 + len;
        if (p0 > 0 && !SearchDelimiters::IsWordDelimiter(subject[p0 - 1].unicode()))
            return false;
        if (end < subject.size() && !SearchDelimiters::IsWordDelimiter(subject[end].unicode()))
            return false;
    }
    return true;
}

// ---- result items ----

void TAdvSearchEngine::CountLineBreaks(qsizetype pos, qsizetype len)
{
    const qsizetype from = std::clamp<qsizetype>(pos - 1, 0, m_text.size());
    m_item.Line += std::int32_t(BreaksIn(from, std::min<qsizetype>(from + std::max<qsizetype>(0, len), m_text.size())));
}

int TAdvSearchEngine::BreaksIn(qsizetype from, qsizetype to) const
{
    return int(CountBreaks(m_text, from, to, m_crBreaks));
}

int TAdvSearchEngine::BreaksOf(QStringView s) const
{
    return int(CountBreaks(s, 0, s.size(), m_crBreaks));
}

QString TAdvSearchEngine::ContextHint(QStringView before, qsizetype beforePos, QStringView after,
                                      qsizetype afterPos) const
{
    // Back to the start of the second line above, on to the end of the second line below; a CR LF pair is
    // one break.
    qsizetype i = beforePos - 1;
    int breaks = 0;
    for (; i >= 0; --i) {
        const QChar c = before[i];
        if (c == u'\n' || c == u'\r') {
            if (++breaks == 3)
                break;
            if (c == u'\n' && i > 0 && before[i - 1] == u'\r')
                --i;
        }
    }
    const qsizetype from = i + 1;
    qsizetype j = afterPos;
    breaks = 0;
    for (; j < after.size(); ++j) {
        const QChar c = after[j];
        if (c == u'\n' || c == u'\r') {
            if (++breaks == 3)
                break;
            if (c == u'\r' && j + 1 < after.size() && after[j + 1] == u'\n')
                ++j;
        }
    }
    QString hint = Cat(before.mid(from, beforePos - from), after.mid(afterPos, j - afterPos));
    hint.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    return hint;
}

void TAdvSearchEngine::BuildContextLine(qsizetype pos, int line, qsizetype from)
{
    m_item.TextOffset = 0;
    m_item.Line = line;
    m_item.PosX = 0;
    m_item.LineText.clear();
    const qsizetype n = m_text.size();
    if (pos > n || from > n)
        return;
    if (m_host.IsByteDocument()) {
        const int bpr = std::max(1, m_host.BytesPerRow());
        m_item.Line = 0;
        m_item.PosX = std::int32_t(pos);
        const qsizetype rowStart = std::max<qsizetype>(1, pos - ((pos - 1) % bpr));
        m_item.LineText = m_text.mid(rowStart - 1, bpr);
        return;
    }
    const QStringView text(m_text);
    const qsizetype p0 = pos - 1;
    if (from < pos)
        m_item.Line += std::int32_t(BreaksIn(from - 1, p0));
    qsizetype start = p0, end = p0;
    if (!IsBreakUnit(text[p0].unicode(), m_crBreaks)) {
        if (p0 >= m_ctxStart && p0 < m_ctxEnd && m_ctxEnd <= n) {
            start = m_ctxStart;
            end = m_ctxEnd;
        } else {
            start = LineStartAt(text, p0, m_crBreaks);
            end = LineEndFrom(text, p0, m_crBreaks);
            m_ctxStart = start;
            m_ctxEnd = end;
        }
    }
    if (m_contextHint)
        m_item.Hint = ContextHint(text, p0, text, p0);
    m_item.PosX = std::int32_t(p0 - start);
    ExcerptLine(text.mid(start, end - start), m_item.PosX, m_item.LineText, m_item.TextOffset);
}

void TAdvSearchEngine::AddResultItem()
{
    // Byte documents: the hex view's row and column come from the editor, the address from the offset.
    if (m_host.IsByteDocument() && m_host.IsOpenDocument()) {
        const int bpr = std::max(1, m_host.BytesPerRow());
        const qint64 offset = qint64(m_item.PosX) - 1;
        const qint64 rowStart = offset - (offset % bpr);
        m_item.Line = std::int32_t(offset / bpr);
        m_item.PosX = std::int32_t(offset % bpr);
        m_item.TextOffset = 0;
        m_item.HexAddress = QStringLiteral("0x%1").arg(rowStart, 8, 16, QChar(u'0')).toUpper().replace(QStringLiteral("0X"), QStringLiteral("0x"));
    }
    m_host.AddResultItem(m_item, m_opt.bPreview);
    m_item.HexAddress.clear();
}

void TAdvSearchEngine::SetFindHighlight()
{
    QString text = m_opt.sFind;
    if (m_opt.bRegular) {
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\\' && i + 1 < text.size()) {
                const QChar d = text[i + 1];
                if (d == u'n' || d == u'r' || d == u't') {
                    out += d == u'n' ? u'\n' : d == u'r' ? u'\r' : u'\t';
                    ++i;
                    continue;
                }
                if (d == u'\\') {
                    out += u"\\\\";
                    ++i;
                    continue;
                }
            }
            out += text[i];
        }
        text = out;
    }
    m_findLineCount = m_host.SetFindHighlight(text);
}

void TAdvSearchEngine::MarkHighlight(int line, int column)
{
    for (int r = 0; r < m_findLineCount; ++r) {
        int x = column + 1, y = line + r;
        m_host.GetWrappedPos(x, y);
        m_host.SetFindMark(y, r + 1);
    }
    m_showFindAllHighlight = false;
}

// ---- finding ----

bool TAdvSearchEngine::FindInText(const QString& fileName, qsizetype start, bool inSelection, bool columnMode,
                                  qsizetype stop)
{
    if (inSelection && columnMode)
        return FindInColumnBlock(fileName);
    if (m_regexFailed)
        return false;
    try {
        return m_opt.bRegular ? FindRegex(start, stop, fileName) : FindPlain(start, stop, fileName);
    } catch (const std::bad_alloc&) {
        m_errorMessage = QStringLiteral("Out of memory while searching %1").arg(fileName);
        return false;
    }
}

bool TAdvSearchEngine::FindPlain(qsizetype start, qsizetype stop, const QString& fileName)
{
    QString find = m_opt.sFind;
    PrepareFind(find, nullptr);
    const qsizetype len = find.size();
    m_host.AddSearchFileCount();
    m_item.Replace = false;
    m_item.LenSource = std::int32_t(len);
    const QStringView text(m_text);
    start = std::clamp<qsizetype>(start, 0, text.size());
    int line = BreaksIn(0, start);
    m_item.Line = line;
    const qsizetype end = stop < 1 ? text.size() : std::min<qsizetype>(stop, text.size());
    std::unique_ptr<CaselessFinder> caseless;
    std::unique_ptr<ExactFinder> exact;
    if (!m_opt.bCase)
        caseless = std::make_unique<CaselessFinder>(find);
    else
        exact = std::make_unique<ExactFinder>(find);
    bool result = false;
    qsizetype counted = start;  // LF counted up to here
    qsizetype i = start;
    while (len > 0 && i < end) {
        const qsizetype q = caseless ? caseless->Find(text, i, end) : exact->Find(text, i, end);
        if (q < 0)
            break;
        line += BreaksIn(counted, q);
        counted = q;
        m_item.Line = line;
        if (m_showFindAllOutput && !m_opt.bCount)
            BuildContextLine(q + 1, line, q + 1);
        const bool accepted = Accept(text, q, len, line, -1);
        result = true;
        if (accepted) {
            m_item.Line = line;
            if (m_showFindAllOutput && !m_opt.bCount) {
                m_item.File = fileName;
                m_item.Len = m_item.LenSource = std::int32_t(len);
                m_item.Expression = m_opt.bResultDialog ? text.mid(q, len).toString() : QString();
                AddResultItem();
            }
            if (m_showFindAllHighlight && !m_opt.bCount) {
                MarkHighlight(line, int(q - LineStartAt(text, q, m_crBreaks)));
                if (!m_showFindAllOutput)
                    break;
            }
            if (m_opt.bCount) {
                m_item.File = fileName;
                m_item.Expression = text.mid(q, len).toString();
                AddResultItem();
            }
        }
        i = q + len;
        line += BreaksIn(q, q + len);
        counted = i;
        if (m_host.Aborted())
            break;
    }
    return result;
}

bool TAdvSearchEngine::FindRegex(qsizetype start, qsizetype stop, const QString& fileName)
{
    m_host.AddSearchFileCount();
    m_item.Replace = false;
    const QStringView text(m_text);
    start = std::clamp<qsizetype>(start, 0, text.size());
    int line = BreaksIn(0, start);
    const qsizetype bound = stop > 1 ? std::min<qsizetype>(stop, text.size()) : -1;
    bool result = false;
    bool notEmpty = false;
    qsizetype pos = start, counted = start;
    // Matches found beforehand count only for the whole text.
    const bool given = m_foundSpans && start == 0 && bound < 0;
    std::size_t nextGiven = 0;
    for (;;) {
        qsizetype q, m;
        if (given) {
            if (nextGiven >= m_foundSpans->size())
                break;
            std::tie(q, m) = (*m_foundSpans)[nextGiven++];
            if (q < pos || q + m > text.size())
                break;  // not a list of this text's matches
        } else {
            const QvPcre::Status st = m_matcher->Find(text, pos, bound, notEmpty);
            if (st == QvPcre::Status::LimitExceeded || st == QvPcre::Status::Error) {
                SetLimitError(m_matcher->LimitMessage(), fileName);
                break;
            }
            if (st != QvPcre::Status::Match)
                break;
            q = m_matcher->Start(), m = m_matcher->Length();
        }
        result = true;
        line += BreaksIn(counted, q);
        counted = q;
        m_item.Expression = text.mid(q, m).toString();
        m_item.LenSource = std::int32_t(m);
        m_item.Line = line;
        if (m_showFindAllOutput && !m_opt.bCount) {
            m_item.File = fileName;
            BuildContextLine(q + 1, line, q + 1);
            m_item.Len = std::int32_t(m);
            AddResultItem();
        }
        if (m_opt.bCount) {
            m_item.File = fileName;
            AddResultItem();
        } else if (m_showFindAllHighlight) {
            MarkHighlight(line, int(q - LineStartAt(text, q, m_crBreaks)));
        }
        line += BreaksIn(q, q + m);
        counted = q + m;
        pos = q + m;
        notEmpty = m == 0;
        if (m_host.Aborted())
            break;
    }
    return result;
}

bool TAdvSearchEngine::FindInColumnBlock(const QString& fileName)
{
    int sx = 0, sy = 0, ex = 0, ey = 0;
    if (m_regexFailed)
        return false;
    m_host.AddSearchFileCount();
    m_item.Replace = false;
    if (!m_host.ColumnBlock(sx, sy, ex, ey))
        return false;
    QString find = m_opt.sFind;
    const qsizetype len = find.size();
    std::unique_ptr<CaselessFinder> caseless;
    if (!m_opt.bRegular && !m_opt.bCase)
        caseless = std::make_unique<CaselessFinder>(find);
    const ExactFinder exact(find);
    bool result = false;
    auto list = [&](int line, const QString& s, qsizetype col, qsizetype m) {
        m_item.Line = line;
        m_item.PosX = std::int32_t(col);
        m_item.LineText = NoTabs(s);
        m_item.TextOffset = 0;
        m_item.File = fileName;
        m_item.Len = m_item.LenSource = std::int32_t(m);
        AddResultItem();
    };
    const bool firstOnly = m_showFindAllHighlight && !m_showFindAllOutput;
    for (int line = sy; line <= ey; ++line) {
        const QString s = m_host.EditorLine(line);
        const QStringView v(s);
        if (m_opt.bRegular) {
            qsizetype pos = sx;
            bool notEmpty = false;
            for (;;) {
                const QvPcre::Status st = m_matcher->Find(v, pos, std::min<qsizetype>(ex + 1, v.size()), notEmpty);
                if (st == QvPcre::Status::LimitExceeded || st == QvPcre::Status::Error) {
                    SetLimitError(m_matcher->LimitMessage(), fileName);
                    return result;
                }
                if (st != QvPcre::Status::Match)
                    break;
                const qsizetype q = m_matcher->Start(), m = m_matcher->Length();
                result = true;
                m_item.Expression = v.mid(q, m).toString();
                if (m_showFindAllOutput)
                    list(line, s, q, m);
                if (firstOnly)
                    break;
                pos = q + m;
                notEmpty = m == 0;
            }
        } else {
            qsizetype i = sx;
            const qsizetype end = std::min<qsizetype>(ex + 1, v.size());
            while (len > 0) {
                const qsizetype q = caseless ? caseless->Find(v, i, end) : exact.Find(v, i, end);
                if (q < 0)
                    break;
                if (Accept(v, q, len, line, int(q))) {
                    result = true;
                    if (m_showFindAllOutput)
                        list(line, s, q, len);
                    if (firstOnly)
                        break;
                }
                i = q + len;
            }
        }
        if (m_host.Aborted())
            break;
    }
    return result;
}

// ---- replacing ----

void TAdvSearchEngine::CreateReplaceAllUndo()
{
    m_undo = TReplaceAllRecordData();
    m_lineListMixed = false;
    m_host.GetLineMarks(m_undo.ChangeHistory, m_undo.ChangeSaved);
}

int TAdvSearchEngine::AdjustLinesAfterReplace(int line, int sourceLine, QStringView found, QStringView replacement)
{
    const int nf = BreaksOf(found), nr = BreaksOf(replacement);
    if (!m_openDoc || m_opt.bPreview)
        return line + nr;
    if (nr != nf) {
        const QChar sign = nr > nf ? u'+' : u'-';
        if (m_undo.LineSign.isNull())
            m_undo.LineSign = sign;
        else if (m_undo.LineSign != sign)
            m_lineListMixed = true;  // one record holds one direction; the text step still sets every line
    }
    // Inserted lines are listed by their index in the new text, deleted ones by their index in the old
    // text, both ascending, so that replaying the list in order rebuilds the same line store.
    for (int idx = line + nf; idx <= line + nr - 1; ++idx) {
        m_host.InsertLine(idx);
        m_undo.Lines.push_back(idx);
    }
    for (int k = 0; k < nf - nr; ++k) {
        if (line + nr >= m_host.LineCount())
            break;
        m_host.DeleteLine(line + nr);
        m_undo.Lines.push_back(sourceLine + nr + k);
    }
    m_host.MarkLinesChanged(line, nr + 1);
    return line + nr;
}

void TAdvSearchEngine::BuildReplaceContext(int line, qsizetype oldPos, qsizetype newPos, qsizetype foundLen,
                                           const QString& replacement, QStringView newTextSoFar)
{
    m_item.Line = line;
    m_item.LineText.clear();
    m_item.LineTextSource.clear();
    m_item.TextOffset = 0;
    const QStringView src(m_text);
    const qsizetype old0 = oldPos - 1, after0 = old0 + foundLen;
    if (m_host.IsByteDocument()) {
        const int bpr = std::max(1, m_host.BytesPerRow());
        m_item.Line = 0;
        m_item.PosX = std::int32_t(newPos);
        const qsizetype rowStart = std::max<qsizetype>(1, newPos - ((newPos - 1) % bpr));
        const QStringView head = newTextSoFar.mid(rowStart - 1, newPos - rowStart);
        const QStringView tail = src.mid(after0, bpr);
        m_item.LineText = Cat(head, replacement, tail).left(bpr);
        if (m_opt.bPreview) {
            m_item.LenSource = std::int32_t(foundLen);
            m_item.LineTextSource = Cat(head, src.mid(old0, foundLen), tail).left(bpr);
        }
        return;
    }
    // The line's ends, from those of the last result when it stands on the same line: the new text before this
    // result has no break since then, and the source's line end lies beyond it (a long line's results measure
    // it once, not once each).
    const qsizetype at = newPos - 1;
    bool sameLine = m_rcNewFrom >= 0 && at >= m_rcNewFrom && at <= newTextSoFar.size();
    for (qsizetype i = m_rcNewFrom; sameLine && i < at; ++i)
        sameLine = !IsBreakUnit(newTextSoFar[i].unicode(), m_crBreaks);
    const qsizetype lineStart = sameLine ? m_rcNewStart : LineStartAt(newTextSoFar, at, m_crBreaks);
    const bool sameEnd = m_rcSrcEnd >= 0 && after0 >= m_rcSrcFrom && after0 <= m_rcSrcEnd;
    const qsizetype lineEnd = sameEnd ? m_rcSrcEnd : LineEndFrom(src, after0, m_crBreaks);
    m_rcNewFrom = at;
    m_rcNewStart = lineStart;
    m_rcSrcFrom = after0;
    m_rcSrcEnd = lineEnd;
    const QStringView head = newTextSoFar.mid(lineStart, at - lineStart);
    const QStringView tail = src.mid(after0, std::max<qsizetype>(0, lineEnd - after0));
    m_item.LenSource = std::int32_t(foundLen);
    if (m_contextHint)
        m_item.Hint = ContextHint(newTextSoFar, at, src, old0);
    m_item.PosX = std::int32_t(head.size());
    ExcerptPieces({head, replacement, tail}, m_item.PosX, m_item.LineText, m_item.TextOffset);
    if (m_opt.bPreview) {
        std::int32_t offset = 0;
        ExcerptPieces({head, src.mid(old0, foundLen), tail}, m_item.PosX, m_item.LineTextSource, offset);
    }
}

void TAdvSearchEngine::ReplaceInEditor()
{
    m_host.ReplaceInEditor(m_item.Line, m_item.PosX, m_item.Len, m_replaceString);
}

// The line counters after one replacement. The editor's lines are adjusted for the first replacement on a source
// line (its change marks) and for every replacement that changes the number of lines, so the line store always
// has as many lines as the new text.
void TAdvSearchEngine::TrackReplacedLines(int& newLine, int& srcLine, int& lastAdjusted, QStringView found,
                                          QStringView replacement, int nf, int nr)
{
    if (m_openDoc && (srcLine != lastAdjusted || nf != nr)) {
        newLine = AdjustLinesAfterReplace(newLine, srcLine, found, replacement);
        lastAdjusted = srcLine;
    } else {
        newLine += nr;
    }
    srcLine += nf;
}

bool TAdvSearchEngine::ReplaceInText(const QString& fileName, qsizetype start, qsizetype stop, QString& newText)
{
    newText = m_text;
    if (m_opt.sFind.isEmpty() || m_regexFailed)
        return false;
    m_openDoc = m_host.IsOpenDocument() && !m_opt.bPreview;
    if (m_openDoc)
        CreateReplaceAllUndo();
    bool made = false;
    const std::int64_t countBefore = m_searchCount;
    QString out;
    try {
        if (m_opt.bRegular)
            made = ReplaceRegex(fileName, start, stop, out);
        else
            made = ReplacePlain(fileName, start, stop, out, !m_opt.bCase || m_opt.bReplacePreserveCase);
    } catch (const std::bad_alloc&) {
        // The text stays as it was: nothing counts as replaced.
        m_errorMessage = QStringLiteral("Out of memory while replacing in %1").arg(fileName);
        m_searchCount = countBefore;
        m_undo = TReplaceAllRecordData();
        return false;
    }
    if (!m_errorMessage.isEmpty() && m_opt.bRegular && out.isNull()) {
        m_searchCount = countBefore;  // a limit ended the pass: the text stays as it was, nothing counts
        return made;
    }
    if (!Listing())
        m_host.SetSearchCount(m_searchCount);
    if (made && m_openDoc) {
        if (m_lineListMixed) {
            m_undo.LineSign = QChar();
            m_undo.Lines.clear();
        }
        m_host.HandOverUndo(std::move(m_undo));
    }
    m_undo = TReplaceAllRecordData();
    if (made)
        newText = std::move(out);
    return made;
}

bool TAdvSearchEngine::CanReplaceInLines() const
{
    const auto hasBreak = [](const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); };
    return !m_opt.sFind.isEmpty() && !m_regexFailed && !m_opt.bRegular && !m_opt.bPreview && !m_previewRun &&
           !m_multiExpression && !m_opt.bSkipTags && !(m_contextHint && Listing()) && !hasBreak(m_opt.sFind) &&
           !hasBreak(m_opt.sReplace);
}

bool TAdvSearchEngine::ReplaceInLines(const QString& fileName, const TLineChunkSource& next)
{
    if (!CanReplaceInLines())
        return false;
    m_openDoc = m_host.IsOpenDocument();
    if (m_openDoc)
        CreateReplaceAllUndo();
    bool made = false;
    const std::int64_t countBefore = m_searchCount;
    // Each chunk is the current text in turn; its new text is built in one reused buffer and dropped.
    QString out;
    m_oldBase = m_newBase = 0;
    m_lineBase = 0;
    m_chunkContinued = false;
    m_crBreaks = false;  // an editor's lines, joined by LF
    try {
        while (next(m_text)) {
            m_ctxStart = m_ctxEnd = -1;   // another chunk in the same buffer
            out.resize(0);
            if (ReplacePlain(fileName, 0, 0, out, !m_opt.bCase || m_opt.bReplacePreserveCase))
                made = true;
            m_oldBase += m_text.size() + 1;
            m_newBase += out.size() + 1;
            m_lineBase += int(CountLF(m_text)) + 1;
            // The list of edits grows as it fills (moved, not copied, when it grows): no size is guessed from a
            // share of the lines, which for a long line held in many rows asked for many times the text.
            m_chunkContinued = true;
            if (m_host.Aborted())
                break;
        }
    } catch (const std::bad_alloc&) {
        // Nothing of the text changes: nothing counts as replaced, and the record's edits go.
        m_errorMessage = QStringLiteral("Out of memory while replacing in %1").arg(fileName);
        m_searchCount = countBefore;
        m_undo = TReplaceAllRecordData();
        made = false;
    }
    m_oldBase = m_newBase = 0;
    m_lineBase = 0;
    m_chunkContinued = false;
    m_text.clear();
    if (!Listing())
        m_host.SetSearchCount(m_searchCount);
    if (made && m_openDoc)
        m_host.HandOverUndo(std::move(m_undo));
    m_undo = TReplaceAllRecordData();
    return made;
}

bool TAdvSearchEngine::ReplacePlain(const QString& fileName, qsizetype start, qsizetype stop, QString& out,
                                    bool caselessBuilder)
{
    m_rcNewFrom = m_rcSrcEnd = -1;   // a new text (or chunk) and a new output
    QString find = m_opt.sFind, replace = m_opt.sReplace;
    PrepareFind(find, &replace);
    const qsizetype f = find.size();
    std::unique_ptr<CaselessFinder> caseless;
    std::unique_ptr<ExactFinder> exact;
    if (caselessBuilder)
        caseless = std::make_unique<CaselessFinder>(find);
    else
        exact = std::make_unique<ExactFinder>(find);
    const QStringView text(m_text);
    const qsizetype n = text.size();
    start = std::clamp<qsizetype>(start, 0, n);
    const qsizetype end = stop > 0 ? std::min<qsizetype>(stop, n) : n;
    // The output grows as it fills: nothing is sized from the replacement.
    out.reserve(n + 16);
    out.append(text.first(start));
    int newLine = m_lineBase + BreaksIn(0, start);
    int srcLine = newLine, lastAdjusted = -1;
    const int nf = BreaksOf(find), nr = BreaksOf(replace);
    if (!m_multiExpression && !m_chunkContinued)
        m_host.AddSearchFileCount();
    m_item.Replace = true;
    const bool listing = Listing();
    bool made = false;
    int pairing = 0;
    qsizetype i = start;
    while (i < end) {
        const qsizetype q = caseless ? caseless->Find(text, i, end) : exact->Find(text, i, end);
        if (q < 0)
            break;
        const QStringView gap = text.mid(i, q - i);
        const qsizetype gapFrom = out.size();
        out.append(gap);
        const int gapLines = BreaksIn(i, q);
        // With CR breaks the new text's lines are counted in the new text: a replacement may join or part a CR LF.
        newLine += m_crBreaks ? int(BuiltBreaks(out, gapFrom)) : gapLines;
        srcLine += gapLines;
        i = q;
        // The token kind is asked at the line and column of the text being built (the editor's numbering).
        const bool tokenTest = (m_opt.bSkipComments || m_opt.bSkipStrings) && m_host.IsOpenDocument();
        const int column = tokenTest ? int(out.size() - LineStartAt(out, out.size(), m_crBreaks)) : -1;
        bool accepted = Accept(text, q, f, newLine, column);
        if (accepted && m_previewRun)
            accepted = m_host.PreviewItemChecked(2 * pairing++);
        if (!accepted) {
            const int srcBreak = BreaksIn(q, q + 1);
            out.append(text[q]);
            newLine += m_crBreaks ? int(BuiltBreaks(out, out.size() - 1)) : srcBreak;
            srcLine += srcBreak;
            i = q + 1;
            if (m_host.Aborted())
                break;
            continue;
        }
        // The exact builder's found text is the find text itself: shared, not copied.
        const QString found = caselessBuilder ? text.mid(q, f).toString() : find;
        QString repl = replace;
        if (caselessBuilder && m_opt.bReplacePreserveCase)
            TQvUniUtils::MatchCase(found, repl);
        const qsizetype newPos = out.size() + 1;
        m_item.File = fileName;
        if (listing) {
            if (caselessBuilder && m_opt.bResultDialog)
                m_item.Expression = found;
            BuildReplaceContext(newLine, q + 1, newPos, f, repl, out);
            m_item.Len = std::int32_t(repl.size());
            AddResultItem();
        } else {
            ++m_searchCount;
            if (caselessBuilder && m_opt.bResultDialog) {
                m_item.Expression = found;
                AddResultItem();
            }
        }
        if (m_openDoc)
            m_undo.Edits.push_back({found, repl, m_oldBase + q + 1, m_newBase + newPos});
        const qsizetype replFrom = out.size();
        out.append(repl);
        made = true;
        TrackReplacedLines(newLine, srcLine, lastAdjusted, found, repl, nf,
                           m_crBreaks ? int(BuiltBreaks(out, replFrom)) : nr);
        i = q + f;
        if (m_host.Aborted())
            break;
    }
    out.append(text.mid(i));
    return made;
}

bool TAdvSearchEngine::ReplaceRegex(const QString& fileName, qsizetype start, qsizetype stop, QString& out)
{
    m_rcNewFrom = m_rcSrcEnd = -1;   // a new text (or chunk) and a new output
    const TReplaceExpander& expander = m_host.IsByteDocument() ? m_expandBytes : m_expandText;
    const QStringView text(m_text);
    const qsizetype n = text.size();
    start = std::clamp<qsizetype>(start, 0, n);
    const qsizetype bound = stop > 1 ? std::min<qsizetype>(stop, n) : -1;
    QString buffer;
    buffer.reserve(n + 16);
    buffer.append(text.first(start));
    int newLine = BreaksIn(0, start);
    int srcLine = newLine, lastAdjusted = -1;
    if (!m_multiExpression)
        m_host.AddSearchFileCount();
    m_item.Replace = true;
    const bool listing = Listing();
    bool made = false;
    bool notEmpty = false;
    int pairing = 0;
    qsizetype pos = start, copied = start;
    QString expansion;
    for (;;) {
        const QvPcre::Status st = m_matcher->Find(text, pos, bound, notEmpty);
        if (st == QvPcre::Status::LimitExceeded || st == QvPcre::Status::Error) {
            SetLimitError(m_matcher->LimitMessage(), fileName);
            out = QString();  // no half-replaced text
            m_undo = TReplaceAllRecordData();
            return made;
        }
        if (st != QvPcre::Status::Match)
            break;
        const qsizetype q = m_matcher->Start(), m = m_matcher->Length();
        pos = q + m;
        notEmpty = m == 0;
        if (m_previewRun && !m_host.PreviewItemChecked(2 * pairing++))
            continue;
        const QStringView gap = text.mid(copied, q - copied);
        const qsizetype gapFrom = buffer.size();
        buffer.append(gap);
        const int gapLines = BreaksIn(copied, q);
        newLine += m_crBreaks ? int(BuiltBreaks(buffer, gapFrom)) : gapLines;
        srcLine += gapLines;
        const QStringView found = text.mid(q, m);
        expansion.clear();
        expander.Expand(text, *m_matcher, expansion);
        const qsizetype newPos = buffer.size() + 1;
        m_item.File = fileName;
        if (listing) {
            BuildReplaceContext(newLine, q + 1, newPos, m, expansion, buffer);
            m_item.Len = std::int32_t(expansion.size());
            AddResultItem();
        } else {
            ++m_searchCount;
        }
        if (m_openDoc)
            m_undo.Edits.push_back({found.toString(), expansion, q + 1, newPos});
        const qsizetype expansionFrom = buffer.size();
        buffer.append(expansion);
        made = true;
        TrackReplacedLines(newLine, srcLine, lastAdjusted, found, expansion, BreaksOf(found),
                           m_crBreaks ? int(BuiltBreaks(buffer, expansionFrom)) : BreaksOf(expansion));
        copied = q + m;
        if (m_host.Aborted())
            break;
    }
    buffer.append(text.mid(copied));
    out = std::move(buffer);
    return made;
}

bool TAdvSearchEngine::ReplaceInColumnBlock(const QString& fileName, qsizetype /*start*/, bool /*inSelection*/)
{
    int sx = 0, sy = 0, ex = 0, ey = 0;
    if (m_opt.sFind.isEmpty() || m_regexFailed || !m_host.ColumnBlock(sx, sy, ex, ey))
        return false;
    m_host.AddSearchFileCount();
    m_item.Replace = true;
    m_openDoc = m_host.IsOpenDocument() && !m_opt.bPreview;
    if (m_openDoc)
        CreateReplaceAllUndo();
    m_undo.ColumnBlock = true;
    const QString& find = m_opt.sFind;
    const qsizetype f = find.size();
    std::unique_ptr<CaselessFinder> caseless;
    if (!m_opt.bRegular && !m_opt.bCase)
        caseless = std::make_unique<CaselessFinder>(find);
    const ExactFinder exact(find);
    bool made = false;
    bool stopped = false;
    for (int line = sy; line <= ey && !stopped; ++line) {
        const QString before = m_host.EditorLine(line);
        const QStringView v(before);
        QString current = before;
        qsizetype shift = 0;
        auto replaceAt = [&](qsizetype c0, qsizetype len, const QString& repl) {
            m_undo.Places.push_back({line, int(c0 + 1), v.mid(c0, len).toString(), repl});
            m_replaceString = repl;
            m_item.Line = line;
            m_item.PosX = std::int32_t(c0 + shift);
            m_item.Len = std::int32_t(len);
            m_item.LineTextSource = current;
            current.replace(c0 + shift, len, repl);
            m_item.LineText = current;
            if (!m_opt.bPreview)
                ReplaceInEditor();
            if (m_showOutput) {
                m_item.LenSource = std::int32_t(len);
                m_item.Len = std::int32_t(repl.size());
                m_item.File = fileName;
                m_item.TextOffset = 0;
                AddResultItem();
            } else {
                ++m_searchCount;
            }
            shift += repl.size() - len;
            made = true;
        };
        if (m_opt.bRegular) {
            qsizetype pos = sx;
            bool notEmpty = false;
            for (;;) {
                const QvPcre::Status st = m_matcher->Find(v, pos, -1, notEmpty);
                if (st == QvPcre::Status::LimitExceeded || st == QvPcre::Status::Error) {
                    SetLimitError(m_matcher->LimitMessage(), fileName);
                    stopped = true;
                    break;
                }
                if (st != QvPcre::Status::Match || m_matcher->Start() >= ex)
                    break;
                const qsizetype q = m_matcher->Start(), m = m_matcher->Length();
                // Each place keeps its own expansion, so undo restores places whose texts differ.
                replaceAt(q, m, m_expandBytes.Expand(v, *m_matcher));
                pos = q + m;
                notEmpty = m == 0;
                if (m_host.Aborted()) {
                    stopped = true;
                    break;
                }
            }
        } else {
            qsizetype i = sx;
            const qsizetype end = std::min<qsizetype>(ex, v.size());
            while (f > 0) {
                const qsizetype q = caseless ? caseless->Find(v, i, end) : exact.Find(v, i, end);
                if (q < 0)
                    break;
                if (Accept(v, q, f, line, int(q)))
                    replaceAt(q, f, m_opt.sReplace);
                i = q + f;
                if (m_host.Aborted()) {
                    stopped = true;
                    break;
                }
            }
        }
    }
    if (!m_showOutput && !m_opt.bPreview)
        m_host.SetSearchCount(m_searchCount);
    if (made && m_openDoc)
        m_host.HandOverUndo(std::move(m_undo));
    m_undo = TReplaceAllRecordData();
    return made;
}
