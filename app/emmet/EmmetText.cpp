// Style sheet and Markdown abbreviations and placeholder text (the word list, its tokens and macros, wrapping).
#include "Emmet.h"
#include "EmmetDetail.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <limits>

using namespace EmmetDetail;

namespace {

// A run of decimal digits as a count, held at the largest int (the output bound stops the words long before).
int DigitsCount(const QString& s, qsizetype from, qsizetype& len) {
    len = 0;
    qint64 n = 0;
    while (from + len < s.size() && s[from + len] >= u'0' && s[from + len] <= u'9') {
        n = std::min<qint64>(n * 10 + (s[from + len].unicode() - u'0'), std::numeric_limits<int>::max());
        ++len;
    }
    return int(n);
}

}  // namespace

QString TEmmet::PlaceholderDefaults(const QString& value) {
    // "${1:1px} ${2:solid}" becomes "1px solid"; a placeholder without a default stays a stop.
    static const QRegularExpression withDefault(QStringLiteral("\\$\\{\\d+:([^}]*)\\}"));
    QString out = value;
    out.replace(withDefault, QStringLiteral("\\1"));
    return out;
}

bool TEmmet::FindSnippet(const QString& name, QString& value) {
    if (FAbbreviations->Has(FSyntaxSnippetKey, name)) {
        value = FAbbreviations->Value(FSyntaxSnippetKey, name);
        FExtendedSyntax = false;
        return true;
    }
    if (!FExtends.isEmpty() && FAbbreviations->Has(FExtendsSnippetKey, name)) {
        value = FAbbreviations->Value(FExtendsSnippetKey, name);
        FExtendedSyntax = true;
        return true;
    }
    return false;
}

QString TEmmet::ExpandCSS(const QString& abbreviation) {
    if (abbreviation.isEmpty()) return QString();
    QString prefix;
    if (abbreviation.startsWith(u'-')) {
        const qsizetype q = abbreviation.indexOf(u'-', 1);
        prefix = q >= 0 ? abbreviation.left(q + 1) : QStringLiteral("-");
    }
    QString name = abbreviation.mid(prefix.size());
    // "p10!": the declaration marked important.
    const bool important = name.size() > 1 && name.endsWith(u'!');
    if (important) name.chop(1);
    QString v;
    // "pos:a", "d:f", "ta:c": the value after a colon names the snippet written without it ("posa").
    const bool found = FindSnippet(name, v) ||
                       (name.count(u':') == 1 && !name.startsWith(u':') && !name.endsWith(u':') && FindSnippet(QString(name).remove(u':'), v));
    if (!found || v.isEmpty()) {
        v = CssWithValues(name);
        // "bd+": the full form, the property's placeholders written out with their defaults.
        if (v.isEmpty() && name.size() > 1 && name.endsWith(u'+') && FindSnippet(name.left(name.size() - 1), v))
            v = PlaceholderDefaults(v);
        if (v.isEmpty()) return QString();
    }
    if (important) {
        const qsizetype semi = v.lastIndexOf(u';');
        if (semi < 0 || v.indexOf(u':') < 0 || v.contains(QLatin1String("!important"))) return QString();
        v.insert(semi, QLatin1String(" !important"));
    }
    QString result;
    if (!prefix.isEmpty()) {
        if (prefix == QLatin1String("-") || prefix == QLatin1String("-v-")) {
            result = QLatin1String("-webkit-") + v + QLatin1String("\r\n-moz-") + v + QLatin1String("\r\n") + v;
            FMultiCursorTabs = true;
        } else if (prefix == QLatin1String("-w-")) {
            result = QLatin1String("-webkit-") + v + QLatin1String("\r\n") + v;
            FMultiCursorTabs = true;
        } else if (prefix == QLatin1String("-m-")) {
            result = QLatin1String("-moz-") + v + QLatin1String("\r\n") + v;
            FMultiCursorTabs = true;
        } else {
            result = v;
        }
        result.replace(QLatin1String(":"), QLatin1String(": "));
    } else {
        result = v;
        const qsizetype c = result.indexOf(u':');
        if (c >= 0) result.insert(c + 1, u' ');
    }
    return Unescape(result);
}

namespace {

// A number of a property's abbreviation with its unit written out ("p" %, "e" em, "x" ex, "r" rem); a whole
// number without one is in pixels, except for the properties that take plain numbers.
QString CssNumber(const QString& digits, QString unit, const QString& property)
{
    if (unit == u"p") unit = QStringLiteral("%");
    else if (unit == u"e") unit = QStringLiteral("em");
    else if (unit == u"x") unit = QStringLiteral("ex");
    else if (unit == u"r") unit = QStringLiteral("rem");
    else if (unit.isEmpty() && !digits.contains(u'.') && digits.toDouble() != 0 && property != u"line-height" &&
             property != u"z-index" && property != u"opacity" && property != u"font-weight")
        unit = QStringLiteral("px");
    return digits + unit;
}

}  // namespace

QString TEmmet::CssWithValues(const QString& name) {
    // "c#f00", "bgc#fc0": a property abbreviation followed by a colour; one or two hex digits stand for the
    // digits repeated ("#f" is #fff, "#fc" #fcfcfc).
    static const QRegularExpression colour(QStringLiteral("^([a-z]+)#([0-9a-fA-F]{1,3}|[0-9a-fA-F]{6})$"));
    // Only a property whose value is left open takes values ("display:block;" does not): its snippet and the
    // place of its colon.
    const auto openProperty = [this](const QString& property, QString& snippet, qsizetype& colon) {
        if (!FindSnippet(property, snippet)) return false;
        colon = snippet.indexOf(u':');
        if (colon <= 0) return false;
        const QStringView open = QStringView(snippet).mid(colon + 1).trimmed();
        return open.startsWith(u'|') || open.startsWith(QLatin1String("${"));
    };
    QString snippet;
    qsizetype colon = -1;
    if (const QRegularExpressionMatch c = colour.match(name); c.hasMatch()) {
        if (!openProperty(c.captured(1), snippet, colon)) return QString();
        QString hex = c.captured(2);
        if (hex.size() == 1) hex = QString(3, hex[0]);
        else if (hex.size() == 2) hex = hex + hex + hex;
        return snippet.left(colon + 1) + u'#' + hex + u';';
    }
    // "m10", "w100p", "m10-20", "m-5", "lh1.5": a property abbreviation followed by numbers, each with an optional
    // unit ("p" %, "e" em, "x" ex, "r" rem, or written out); the first number may be negative, later ones are
    // separated by "-" (a second "-" makes one negative).
    // "bd1-s#f": numbers, keywords ("s" solid, "d" dashed, "dt" dotted, "db" double, "n" none, "a" auto) and a
    // closing colour, each its own value in order.
    static const QRegularExpression mixed(QStringLiteral("^([a-z]+)(\\d[0-9a-z.%]*(?:-[0-9a-z.%]+)*)(?:#([0-9a-fA-F]{1,3}|[0-9a-fA-F]{6}))?$"));
    if (const QRegularExpressionMatch x = mixed.match(name); x.hasMatch() && (x.hasCaptured(3) || x.captured(2).contains(QRegularExpression(QStringLiteral("-[a-z]"))))) {
        if (!openProperty(x.captured(1), snippet, colon)) return QString();
        static const QHash<QString, QString> keywords = {{QStringLiteral("s"), QStringLiteral("solid")},   {QStringLiteral("d"), QStringLiteral("dashed")},
                                                         {QStringLiteral("dt"), QStringLiteral("dotted")}, {QStringLiteral("db"), QStringLiteral("double")},
                                                         {QStringLiteral("n"), QStringLiteral("none")},    {QStringLiteral("a"), QStringLiteral("auto")}};
        static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*)([a-z%]*)$"));
        QStringList values;
        for (const QString& token : x.captured(2).split(u'-')) {
            if (const auto k = keywords.constFind(token); k != keywords.constEnd()) {
                values << *k;
                continue;
            }
            const QRegularExpressionMatch n = number.match(token);
            if (!n.hasMatch()) return QString();
            values << CssNumber(n.captured(1), n.captured(2), snippet.left(colon));
        }
        if (x.hasCaptured(3)) {
            QString hex = x.captured(3);
            if (hex.size() == 1) hex = QString(3, hex[0]);
            else if (hex.size() == 2) hex = hex + hex + hex;
            values << u'#' + hex;
        }
        return snippet.left(colon + 1) + values.join(u' ') + u';';
    }
    static const QRegularExpression whole(QStringLiteral("^([a-z]+)(-?(?:\\d+\\.?\\d*|\\.\\d+)[a-z%]*(?:-{1,2}(?:\\d+\\.?\\d*|\\.\\d+)[a-z%]*)*)$"));
    const QRegularExpressionMatch m = whole.match(name);
    if (!m.hasMatch() || !openProperty(m.captured(1), snippet, colon)) return QString();
    static const QRegularExpression number(QStringLiteral("(-?)(\\d+\\.?\\d*|\\.\\d+)([a-z%]*)"));
    QStringList values;
    const QString rest = m.captured(2);
    for (auto it = number.globalMatch(rest); it.hasNext();) {
        const QRegularExpressionMatch n = it.next();
        // A "-" that only separates two numbers is no sign.
        const bool negative = !n.captured(1).isEmpty() && (n.capturedStart() == 0 || rest[n.capturedStart() - 1] == u'-');
        values << (negative ? QStringLiteral("-") : QString()) + CssNumber(n.captured(2), n.captured(3), snippet.left(colon));
    }
    return snippet.left(colon + 1) + values.join(u' ') + u';';
}

QString TEmmet::ExpandMarkdown(const QString& abbreviation) {
    if (abbreviation.isEmpty()) return QString();
    QString v, result;
    if (FindSnippet(abbreviation, v) && !v.isEmpty()) {
        result = v.contains(QLatin1String("@l")) ? ReplaceLoremMacro(QStringLiteral("@l"), v, 0) : v;
    } else if (abbreviation.contains(QLatin1String("@l"))) {
        result = ReplaceLoremMacro(QStringLiteral("@l"), abbreviation, 0);
    }
    if (result.isEmpty()) return result;
    // The colon of a placeholder's default ("${1:Column}") is no declaration's.
    const qsizetype c = result.indexOf(u':');
    const qsizetype stop = result.lastIndexOf(QLatin1String("${"), c);
    if (c >= 0 && !(stop >= 0 && result.indexOf(u'}', stop) > c)) result.insert(c + 1, u' ');
    return Unescape(result);
}

QString TEmmet::LoremWords(int count) {
    QString text;
    int i = 0;
    bool capital = true;
    if (FLoremStart) {
        text = QStringLiteral("Lorem ipsum ");
        i = 2;
        capital = false;
    }
    FLoremStart = false;
    FLoremNr = count;
    if (FLorem.isEmpty()) {
        QFile f(FFilenameLorem);
        if (!FFilenameLorem.isEmpty() && f.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : f.readAll().split('\n')) {
                const QString w = QString::fromUtf8(line).trimmed();
                if (!w.isEmpty()) FLorem << w;
            }
        }
    }
    static const QString marks = QStringLiteral(",.;!?");
    // Every word of the list can be drawn; without words only the start text is given.
    for (; i < count && !FLorem.isEmpty(); ++i) {
        QString w = FLorem[FRandom(int(FLorem.size()))];
        if (capital) {
            // Letters only, with their own upper case (é -> É); digits and signs stay as they are.
            if (!w.isEmpty() && w[0].isLower()) w = w.left(1).toUpper() + w.mid(1);
            capital = false;
        }
        if (FRandom(32767) % 60 < 8 && i != count - 1) {
            const QChar mark = marks[FRandom(5)];
            w += mark;
            capital = mark != u',';
        }
        text += w + u' ';
        if (!Budget(text.size())) break;
    }
    return TrimCtl(text) + u'.';
}

int TEmmet::LoremToken(const QString& text, int level) {
    if (!text.startsWith(QLatin1String("lorem"))) return 0;
    qsizetype len = 0;
    const int digits = DigitsCount(text, 5, len);
    const qsizetype after = 5 + len;
    if (after < text.size() && !QStringView(u"(*+>[^{").contains(text[after])) return 0;
    const int count = len > 0 ? digits : 30;
    FLoremText = LoremWords(count);
    if (FExpandOptions.Wordwrap) FLoremText = WrapText(FLoremText, level);
    FLoremFound = true;
    return int(after);
}

QString TEmmet::ReplaceLoremMacro(const QString& macro, const QString& text, int level) {
    const qsizetype at = text.indexOf(macro);
    if (at < 0) return text;
    qsizetype len = 0;
    int count = DigitsCount(text, at + macro.size(), len);
    if (len == 0) count = 30;
    QString words = LoremWords(count);
    if (FExpandOptions.Wordwrap) words = WrapText(words, level);
    QString out = text;
    out.replace(at, macro.size() + len, words);
    return out;
}

QString TEmmet::WrapText(const QString& text, int level) const {
    // A width of nothing would give a line per character at best: at least one character per line.
    const qsizetype width = std::max<qint64>(1, qint64(FExpandOptions.WordwrapAt) - qint64(level) * FExpandOptions.TabSize);
    const QString tabs(std::max(0, level), u'\t');
    if (text.size() <= width) return TrimBlanks(text);
    QString out;
    qsizetype start = 0;
    bool first = true;
    const qsizetype n = text.size();
    while (start < n && IsBlankChar(text[start])) ++start;
    while (n - start > width) {
        qsizetype end = -1;
        for (qsizetype k = std::min(n - 1, start + width); k > start; --k)
            if (IsBreakChar(text[k])) {
                end = k;
                break;
            }
        // No break within the width: the line is cut at the width.
        const qsizetype stop = end >= 0 ? end + 1 : start + width;
        const QString line = TrimBlanks(text.mid(start, stop - start));
        out += (first ? QString() : tabs) + line + QLatin1String("\r\n");
        first = false;
        start = stop;
        while (start < n && IsBlankChar(text[start])) ++start;
    }
    const QString rest = TrimBlanks(text.mid(start));
    out += (first ? QString() : tabs) + rest;
    return out;
}
