// THtmlToText: the single pass over the HTML text.
#include "common/HtmlConvert.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';

struct TNamedEntity {
    const char16_t* Name;
    const char16_t* Text;
};

const TNamedEntity kNamedEntities[] = {
#include "common/HtmlEntities.inc"
};

int CompareName(const char16_t* A, QStringView B) {
    qsizetype i = 0;
    for (; A[i] && i < B.size(); ++i)
        if (A[i] != B[i].unicode()) return A[i] < B[i].unicode() ? -1 : 1;
    if (!A[i] && i == B.size()) return 0;
    return A[i] ? 1 : -1;
}

// The text of a named reference (its name with or without the ";"), or null.
const char16_t* NamedEntity(QStringView Name) {
    const auto* end = std::end(kNamedEntities);
    const auto* it = std::lower_bound(std::begin(kNamedEntities), end, Name,
                                      [](const TNamedEntity& E, QStringView N) { return CompareName(E.Name, N) < 0; });
    return it != end && CompareName(it->Name, Name) == 0 ? it->Text : nullptr;
}

// What numeric references in the C1 range stand for (the Windows-1252 characters pages mean by them).
const char16_t kC1[32] = {0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                          0x2039, 0x0152, 0x8D, 0x017D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                          0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};

bool IsAsciiAlnum(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

qsizetype PatternLength(const char16_t* p) {
    qsizetype n = 0;
    while (p[n]) ++n;
    return n;
}

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

class Pass {
public:
    explicit Pass(const QString& html) : FText(html) {
        const qsizetype nul = FText.indexOf(QChar(u'\0'));
        FLen = nul >= 0 ? nul : FText.size();
        FSrc = reinterpret_cast<const char16_t*>(FText.constData());
        FOut.reserve(FLen + FLen / 4 + 16);
    }

    QString Run() {
        while (FR < FLen) Step();
        const qsizetype nul = FOut.indexOf(QChar(u'\0'));
        if (nul >= 0) FOut.truncate(nul);
        return FOut;
    }

private:
    // The character at i, U+0000 past the end (the string's terminator).
    char16_t At(qsizetype i) const { return i < FLen ? FSrc[i] : u'\0'; }

    // Each pattern character must equal the text's, or the text's with bit 0x20 set (so lower-case pattern
    // letters match either case); a first mismatch at CR, LF or ";" still counts as a match.
    bool Matches(const char16_t* p) const {
        for (qsizetype k = 0; p[k]; ++k) {
            const char16_t t = At(FR + k);
            if (p[k] == t || p[k] == char16_t(t | 0x20)) continue;
            return p[k] == CR || p[k] == LF || p[k] == u';';
        }
        return true;
    }

    bool MatchesAny(std::initializer_list<const char16_t*> patterns, qsizetype* length = nullptr) const {
        for (const char16_t* p : patterns) {
            if (Matches(p)) {
                if (length) *length = PatternLength(p);
                return true;
            }
        }
        return false;
    }

    void Write(char16_t c) { FOut.append(QChar(c)); }
    void Write(const char16_t* s) { FOut.append(QStringView(s)); }
    void WriteBreak() { Write(u"\r\n"); }
    // A block starts on a line of its own: a break unless the text is still empty or a line has just ended.
    void StartLine() {
        if (!FOut.isEmpty() && !FOut.endsWith(QChar(LF))) WriteBreak();
    }

    void SkipToTagEnd() {
        while (FR < FLen && FSrc[FR] != u'>') ++FR;
        ++FR;
    }

    void Step() {
        const char16_t c = FSrc[FR];
        if (c == CR) {
            LineBreak();
            return;
        }
        if (Matches(u"<!--")) {
            FInComment = true;
            FR += 4;
            return;
        }
        if (Matches(u"-->")) {
            FInComment = false;
            FR += 3;
            return;
        }
        if (FInComment) {
            ++FR;
            return;
        }
        if (!FInTag && SkipRawText()) return;
        qsizetype len = 0;
        if (MatchesAny({u"<blockquote>", u"</blockquote>"}, &len)) {
            Write(u'"');
            FR += len;
            return;
        }
        if (MatchesAny({u"<ul ", u"<ul>"}) || MatchesAny({u"<ol ", u"<ol>"})) {
            FOrdered = At(FR + 1) == u'o' || At(FR + 1) == u'O';
            StartLine();
            SkipToTagEnd();
            FCounter = 1;
            return;
        }
        if (Matches(u"</ol>")) {
            FCounter = 1;
            FOrdered = false;
        }
        if (MatchesAny({u"<li ", u"<li>"})) {
            SkipToTagEnd();
            // One line per item, also for items written on one source line.
            StartLine();
            Write(u"  ");
            if (FOrdered) {
                FOut.append(QString::number(FCounter++));
                Write(u". ");
            } else {
                Write(u"- ");
            }
            return;
        }
        if (MatchesAny({u"<h1 ", u"<h2 ", u"<h3 ", u"<h4 ", u"<h5 ", u"<h6 ", u"<h1>", u"<h2>", u"<h3>", u"<h4>",
                        u"<h5>", u"<h6>"})) {
            StartLine();
            SkipToTagEnd();
            return;
        }
        if (MatchesAny({u"</h1>", u"</h2>", u"</h3>", u"</h4>", u"</h5>", u"</h6>"}, &len)) {
            FR += len;
            return;
        }
        if (MatchesAny({u"<p ", u"<p>"})) {
            if (!FOut.isEmpty()) WriteBreak();
            SkipToTagEnd();
            return;
        }
        // One line per table row.
        if (MatchesAny({u"<tr ", u"<tr>"})) {
            StartLine();
            SkipToTagEnd();
            return;
        }
        if (MatchesAny({u"</p>", u"<br>", u"<br/>", u"<br />", u"</br>"}, &len)) {
            WriteBreak();
            FR += len;
            return;
        }
        if (MatchesAny({u"<cite>", u"</cite>"}, &len)) {
            Write(u'"');
            FR += len;
            return;
        }
        if (MatchesAny({u"<td>", u"</td>", u"<th>", u"</th>"}, &len)) {
            Write(u'\t');
            FR += len;
            return;
        }
        if (FInTag) {
            if (c == u'>') FInTag = false;
            ++FR;
            return;
        }
        if (c == u'<') {
            const char16_t next = At(FR + 1);
            if (IsAsciiLetter(next) || next == u'!' || next == u'/') {
                FInTag = true;
                ++FR;
                return;
            }
        }
        if (c == u'&' && Entity()) return;
        if (FR > 0 && FSrc[FR - 1] == CR && At(FR + 1) == CR) {
            FR += 3;
            return;
        }
        Write(c);
        ++FR;
    }

    // A source line break never stacks on a line break already written.
    void LineBreak() {
        for (;;) {
            const qsizetype w = FOut.size();
            if (w <= 1) break;
            if (FOut.at(w - 1) != QChar(LF)) {
                WriteBreak();
                break;
            }
            FOut.chop(2);
        }
        FR += 2;
        while (FR < FLen && (FSrc[FR] == u' ' || FSrc[FR] == u'\t')) ++FR;
    }

    // A character reference at FR: numeric (decimal or hexadecimal) or named, the ";" optional where pages
    // leave it out; written as the character it stands for.
    bool Entity() {
        if (At(FR + 1) == u'#') {
            const bool hex = At(FR + 2) == u'x' || At(FR + 2) == u'X';
            qsizetype end = FR + (hex ? 3 : 2);
            const qsizetype first = end;
            quint64 value = 0;
            for (; end < FLen && value <= 0x10FFFF; ++end) {
                const char16_t d = FSrc[end];
                int digit = -1;
                if (d >= u'0' && d <= u'9') digit = d - u'0';
                else if (hex && d >= u'a' && d <= u'f') digit = d - u'a' + 10;
                else if (hex && d >= u'A' && d <= u'F') digit = d - u'A' + 10;
                if (digit < 0) break;
                value = value * (hex ? 16 : 10) + quint64(digit);
            }
            // Only whole code points become characters; anything larger stays as text.
            if (end == first || value > 0x10FFFF) return false;
            char32_t cp = char32_t(value);
            if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;  // never a character: the replacement
            else if (cp >= 0x80 && cp <= 0x9F) cp = kC1[cp - 0x80];
            FOut.append(QString::fromUcs4(&cp, 1));
            FR = end + (At(end) == u';' ? 1 : 0);
            return true;
        }
        qsizetype end = FR + 1;
        while (end < FLen && end - FR <= 32 && IsAsciiAlnum(FSrc[end])) ++end;
        if (end == FR + 1) return false;
        const bool semi = At(end) == u';';
        const QStringView word(FSrc + FR + 1, end - FR - 1);
        // The name as written, then as older pages wrote it in other cases ("&EACUTE;": capital first letter, then
        // all small).
        QString name = word.toString() + (semi ? QStringLiteral(";") : QString());
        const QString capital = name.left(1).toUpper() + name.mid(1).toLower();
        for (const QString& n : {name, capital, name.toLower()}) {
            if (const char16_t* text = NamedEntity(n)) {
                Write(text);
                FR = end + (semi ? 1 : 0);
                return true;
            }
        }
        // A legacy name that may stand without its ";" at the start of a longer word ("&copy2024").
        for (qsizetype n = word.size() - 1; n >= 2; --n) {
            if (const char16_t* text = NamedEntity(word.left(n))) {
                Write(text);
                FR += 1 + n;
                return true;
            }
        }
        return false;
    }

    // Script and style contents are no text: the element goes up to its end tag (or the end of the text).
    bool SkipRawText() {
        for (const char16_t* tag : {u"script", u"style"}) {
            const qsizetype n = PatternLength(tag);
            if (At(FR) != u'<' || QStringView(FSrc + FR + 1, std::min(n, FLen - FR - 1)).compare(QStringView(tag, n), Qt::CaseInsensitive) != 0)
                continue;
            const char16_t after = At(FR + 1 + n);
            if (after != u'>' && after != u' ' && after != u'\t' && after != u'\r' && after != u'\n' && after != u'/') continue;
            const QString close = QStringLiteral("</") + QString::fromUtf16(tag);
            const qsizetype at = QStringView(FSrc, FLen).indexOf(close, FR + 1 + n, Qt::CaseInsensitive);
            if (at < 0) {
                FR = FLen;
                return true;
            }
            FR = at + close.size();
            while (FR < FLen && FSrc[FR] != u'>') ++FR;
            if (FR < FLen) ++FR;
            return true;
        }
        return false;
    }

    const QString FText;
    const char16_t* FSrc = nullptr;
    qsizetype FLen = 0;
    qsizetype FR = 0;
    QString FOut;
    bool FInComment = false;
    bool FInTag = false;
    bool FOrdered = false;
    int FCounter = 1;
};

} // namespace

QString THtmlToText::Convert(const QString& sHtml) const {
    // A single character is its own text, except the zero that ends every longer text.
    if (sHtml.size() <= 1) return sHtml.startsWith(QChar(u'\0')) ? QString() : sHtml;
    return Pass(sHtml).Run();
}
