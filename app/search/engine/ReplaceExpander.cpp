/*
 * Parses a replacement template into segments, either literal text or a group number, and joins
 * them again for each match. ExpandReplaceEscapes works on the text before that parse and leaves
 * \1, \$ and doubled backslashes for the constructor to read. UsePlaceholders inspects the parsed
 * literal parts, so it has to run once the template is in place. During expansion LiteralHook sees
 * one literal segment at a time, and AfterExpand then gets the joined text.
 */
#include "ReplaceExpander.h"

#include <QLocale>

#include <cctype>

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

TReplaceExpander::TReplaceExpander(const QString& tmpl, int groupCount)
{
    QString literal;
    // Pending literal text is stored before a group is added, which keeps the segments in template
    // order; an empty literal makes no segment.
    auto flush = [&]() {
        if (!literal.isEmpty()) {
            m_segments.push_back({-1, literal});
            literal.clear();
        }
    };
    auto group = [&](int n) {
        flush();
        m_segments.push_back({n, {}});
        m_literal = false;
    };
    const qsizetype n = tmpl.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = tmpl[i];
        if (c == u'\\' && i + 1 < n) {
            const QChar d = tmpl[i + 1];
            if (IsDigit(d)) {
                group(d.unicode() - u'0');
                ++i;
                continue;
            }
            if (d == u'$' || d == u'\\') {
                literal += d;
                ++i;
                continue;
            }
        } else if (c == u'$' && i + 1 < n) {
            const QChar d = tmpl[i + 1];
            if (IsDigit(d)) {
                int g = d.unicode() - u'0';
                // With 5 groups "$12" would be 12, which is too high, so it becomes group 1 and
                // the "2" is read next as literal text. With 12 groups it is group 12. "$05" gives
                // group 5 if that exists.
                if (i + 2 < n && IsDigit(tmpl[i + 2])) {
                    int g2 = g * 10 + (tmpl[i + 2].unicode() - u'0');
                    if (g2 <= groupCount) {
                        group(g2);
                        i += 2;
                        continue;
                    }
                }
                group(g);
                ++i;
                continue;
            }
            if (d == u'{') {
                qsizetype j = i + 2;
                int g = 0;
                // At most two digits are taken and the brace must follow: "${1}0" is group 1 and a
                // literal "0", while "${123}" stays as written. The number is not compared with
                // groupCount here.
                while (j < n && IsDigit(tmpl[j]) && j - i - 2 < 2)
                    g = g * 10 + (tmpl[j++].unicode() - u'0');
                if (j > i + 2 && j < n && tmpl[j] == u'}') {
                    group(g);
                    i = j;
                    continue;
                }
            }
        }
        // Only the current character is taken, so whatever follows an unrecognised "\" or "$" is
        // still parsed on the next pass.
        literal += c;
    }
    flush();
}

void TReplaceExpander::Expand(QStringView subject, const QvPcreMatcher& matcher, QString& out) const
{
    // Without AfterExpand the pieces go straight into out. With it the expansion is built apart,
    // because out may already hold earlier text that the hook must not see.
    if (!AfterExpand) {
        for (const TSegment& s : m_segments) {
            if (s.group < 0)
                out += LiteralHook ? LiteralHook(s.text) : s.text;
            else if (qsizetype st = matcher.GroupStart(s.group); st >= 0)
                out += subject.mid(st, matcher.GroupLength(s.group));
        }
        return;
    }
    out += Expand(subject, matcher);
}

QString TReplaceExpander::LiteralText() const
{
    QString s;
    for (const TSegment& seg : m_segments)
        if (seg.group < 0) s += seg.text;
    return s;
}

// Just one kind is chosen per template: "$Date $Count" gives Count, and its "$Date" stays as
// written.
TPlaceholderKind PlaceholderKindOf(const QString& literal)
{
    // "$DateTime" is looked for before "$Date": the longer name is never read as the shorter one and "Time".
    if (literal.contains(QLatin1String("$Count"))) return TPlaceholderKind::Count;
    if (literal.contains(QLatin1String("$DateTime"))) return TPlaceholderKind::DateTime;
    if (literal.contains(QLatin1String("$Date"))) return TPlaceholderKind::Date;
    if (literal.contains(QLatin1String("$Time"))) return TPlaceholderKind::Time;
    return TPlaceholderKind::None;
}

QString ExpandPlaceholder(const QString& text, TPlaceholderKind kind, int count, const QDateTime& now)
{
    const QLocale locale;
    QString s = text;
    switch (kind) {
    case TPlaceholderKind::None: break;
    case TPlaceholderKind::Count: s.replace(QLatin1String("$Count"), QString::number(count)); break;
    case TPlaceholderKind::DateTime:
        s.replace(QLatin1String("$DateTime"), locale.toString(now.date(), QLocale::LongFormat) + u' ' +
                                                  locale.toString(now.time(), QLocale::LongFormat));
        break;
    case TPlaceholderKind::Date: s.replace(QLatin1String("$Date"), locale.toString(now.date(), QLocale::ShortFormat)); break;
    case TPlaceholderKind::Time: s.replace(QLatin1String("$Time"), locale.toString(now.time(), QLocale::LongFormat)); break;
    }
    return s;
}

void UsePlaceholders(TReplaceExpander& e, std::function<int()> count, std::function<QDateTime()> now)
{
    const TPlaceholderKind kind = PlaceholderKindOf(e.LiteralText());
    if (kind == TPlaceholderKind::None) {
        e.LiteralHook = {};
        return;
    }
    // The kind is fixed here, so a changed template needs a new call. The hook runs once per
    // literal segment: "$Count-$1-$Count" asks count() twice for one match, so count() must not
    // advance the number itself. An empty count gives 0, an empty now the current time.
    e.LiteralHook = [kind, count = std::move(count), now = std::move(now)](const QString& literal) {
        return ExpandPlaceholder(literal, kind, count ? count() : 0, now ? now() : QDateTime::currentDateTime());
    };
}

QString TReplaceExpander::Expand(QStringView subject, const QvPcreMatcher& matcher) const
{
    QString result;
    for (const TSegment& s : m_segments) {
        // A group that took no part in the match has a negative start and adds nothing.
        if (s.group < 0)
            result += LiteralHook ? LiteralHook(s.text) : s.text;
        else if (qsizetype st = matcher.GroupStart(s.group); st >= 0)
            result += subject.mid(st, matcher.GroupLength(s.group));
    }
    if (AfterExpand)
        AfterExpand(result);
    return result;
}

QString ExpandReplaceEscapes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 >= n) {
            out += c;
            continue;
        }
        const QChar d = text[i + 1];
        switch (d.unicode()) {
        // Both backslashes are consumed together, so in "\\n" the "n" is not taken for a line
        // break; the pair is kept for the template parser to fold into one.
        case u'\\': out += u"\\\\"; ++i; break;
        case u'a': out += QChar(7); ++i; break;
        case u'e': out += QChar(0x1B); ++i; break;
        case u'f': out += QChar(0x0C); ++i; break;
        case u't': out += QChar(9); ++i; break;
        case u'r':
        case u'n':
            out += u"\r\n";
            ++i;
            // i now stands on the "r". Skipping a directly following "\n" makes "\r\n" one CR LF,
            // whereas "\n\r" gives two.
            if (d == u'r' && i + 2 < n && text[i + 1] == u'\\' && text[i + 2] == u'n')
                i += 2;
            break;
        case u'x': {
            qsizetype j = i + 2;
            uint code = 0;
            // Up to four digits are read greedily, so the code fits one UTF-16 unit: "\x41" is
            // "A", but "\x41BC" is the single character U+41BC. Non-ASCII characters are mapped to
            // 0 because isxdigit accepts only unsigned char values.
            while (j < n && j - i - 2 < 4 && isxdigit(text[j].unicode() < 128 ? text[j].toLatin1() : 0)) {
                code = code * 16 + uint(QString(text[j]).toUInt(nullptr, 16));
                ++j;
            }
            if (j == i + 2) {
                out += c;
                break;
            }
            out += QChar(char16_t(code));
            i = j - 1;
            break;
        }
        // Only the backslash is copied; the next character follows on the next pass, so "\1"
        // reaches the template parser intact.
        default: out += c; break;
        }
    }
    return out;
}
