// THtmlToText: the single pass over the HTML text.
#include "common/HtmlConvert.h"

#include <iterator>

namespace {

constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';

struct Entity {
    const char16_t* Pattern;
    const char16_t* Text;
};

// Tested in this order; the first match wins.
const Entity kEntities[] = {
    {u"&lt;", u"<"}, {u"&gt;", u">"}, {u"&amp;", u"&"}, {u"&quot;", u"\""},
    {u"&Aacute;", u"\u00C1"}, {u"&Agrave;", u"\u00C0"}, {u"&Acirc;", u"\u00C2"}, {u"&Atilde;", u"\u00C3"},
    {u"&Aring;", u"\u00C5"}, {u"&Auml;", u"\u00C4"}, {u"&AElig;", u"\u00C6"}, {u"&Ccedil;", u"\u00C7"},
    {u"&Eacute;", u"\u00C9"}, {u"&Egrave;", u"\u00C8"}, {u"&Ecirc;", u"\u00CA"}, {u"&Euml;", u"\u00CB"},
    {u"&Iacute;", u"\u00CD"}, {u"&Igrave;", u"\u00CC"}, {u"&Icirc;", u"\u00CE"}, {u"&Iuml;", u"\u00CF"},
    {u"&ETH;", u"\u00D0"}, {u"&Ntilde;", u"\u00D1"}, {u"&Oacute;", u"\u00D3"}, {u"&Ograve;", u"\u00D2"},
    {u"&Ocirc;", u"\u00D4"}, {u"&Otilde;", u"\u00D5"}, {u"&Ouml;", u"\u00D6"}, {u"&Oslash;", u"\u00D8"},
    {u"&Uacute;", u"\u00DA"}, {u"&Ugrave;", u"\u00D9"}, {u"&Ucirc;", u"\u00DB"}, {u"&Uuml;", u"\u00DC"},
    {u"&Yacute;", u"\u00DD"}, {u"&THORN;", u"\u00DE"}, {u"&szlig;", u"\u00DF"},
    {u"&aacute;", u"\u00E1"}, {u"&agrave;", u"\u00E0"}, {u"&acirc;", u"\u00E2"}, {u"&atilde;", u"\u00E3"},
    {u"&aring;", u"\u00E5"}, {u"&auml;", u"\u00E4"}, {u"&aelig;", u"\u00E6"}, {u"&ccedil;", u"\u00E7"},
    {u"&eacute;", u"\u00E9"}, {u"&egrave;", u"\u00E8"}, {u"&ecirc;", u"\u00EA"}, {u"&euml;", u"\u00EB"},
    {u"&iacute;", u"\u00ED"}, {u"&igrave;", u"\u00EC"}, {u"&icirc;", u"\u00EE"}, {u"&iuml;", u"\u00EF"},
    {u"&eth;", u"\u00F0"}, {u"&ntilde;", u"\u00F1"}, {u"&oacute;", u"\u00F3"}, {u"&ograve;", u"\u00F2"},
    {u"&ocirc;", u"\u00F4"}, {u"&otilde;", u"\u00F5"}, {u"&ouml;", u"\u00F6"}, {u"&oslash;", u"\u00F8"},
    {u"&uacute;", u"\u00FA"}, {u"&ugrave;", u"\u00F9"}, {u"&ucirc;", u"\u00FB"}, {u"&uuml;", u"\u00FC"},
    {u"&yacute;", u"\u00FD"}, {u"&thorn;", u"\u00FE"}, {u"&yuml;", u"\u00FF"},
    {u"&reg;", u"(r)"}, {u"&copy;", u"(c)"}, {u"&trade;", u"tm"}, {u"&nbsp;", u"\t"},
};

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
        qsizetype len = 0;
        if (MatchesAny({u"<blockquote>", u"</blockquote>"}, &len)) {
            Write(u'"');
            FR += len;
            return;
        }
        if (MatchesAny({u"<ul ", u"<ul>"}) || MatchesAny({u"<ol ", u"<ol>"})) {
            FOrdered = At(FR + 1) == u'o' || At(FR + 1) == u'O';
            WriteBreak();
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
            WriteBreak();
            SkipToTagEnd();
            return;
        }
        if (MatchesAny({u"</h1>", u"</h2>", u"</h3>", u"</h4>", u"</h5>", u"</h6>"}, &len)) {
            FR += len;
            return;
        }
        if (MatchesAny({u"<p ", u"<p>"})) {
            WriteBreak();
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
        if (MatchesAny({u"<td>", u"</td>"}, &len)) {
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

    bool Entity() {
        for (const auto& e : kEntities) {
            if (Matches(e.Pattern)) {
                Write(e.Text);
                FR += PatternLength(e.Pattern);
                return true;
            }
        }
        if (FR > 0 && At(FR + 1) == u'#') {
            qsizetype end = FR + 2;
            quint64 value = 0;
            while (end < FLen && FSrc[end] >= u'0' && FSrc[end] <= u'9' && value <= 0x10FFFF) {
                value = value * 10 + (FSrc[end] - u'0');
                ++end;
            }
            // Only whole code points become characters; anything larger stays as text.
            if (end > FR + 2 && value <= 0x10FFFF) {
                const char32_t cp = char32_t(value);
                FOut.append(QString::fromUcs4(&cp, 1));
                FR = end + 1;
                return true;
            }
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
