// One pass over the RTF text with a read position that can step back one character; the open elements and the
// group markers share one stack, so closing a group closes what was opened inside it.
#include "unitRTF2HTML.h"

#include "platform/Exception.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

namespace {

// ColorTable masks each part to 0..255; a part that an entry does not name stays 0, so an empty
// entry is black.
struct TRtfHtmlRgb {
    int R = 0, G = 0, B = 0;
};

// No element has this name, so Close can tell a group boundary from a tag and write nothing for
// it.
const QString kRtfGroupMarker = QStringLiteral("{");

// Holds the state of a single conversion and is meant for one Run. Group recurses for nested
// braces and hands control words to ControlWord, which changes the element stack or skips a
// destination, while TextChar writes the characters.
class TRtfHtmlConverter {
public:
    TRtfHtmlConverter(const QString& rtf, bool noBody, const std::function<void(const QString&)>& onMessage)
        : FText(rtf), FNoBody(noBody), FOnMessage(onMessage) {}

    // Text outside the outermost braces is passed over, so input without any "{" gives an empty
    // result. Groups start with one fallback character per Unicode escape.
    QString Run()
    {
        FOut.reserve(FText.size());
        try {
            while (Next()) {
                if (FCur == u'{')
                    Group(1);
                else if (FCur == u'}')
                    throw Exception(QStringLiteral("Mismatched curly brackets"));
            }
        } catch (...) {
            CloseAll();
            throw;
        }
        CloseAll();
        return FOut;
    }

private:
    // ---- reading ----
    bool Next()
    {
        if (FPos >= FText.size()) {
            FEof = true;
            FCur = QChar();
            return false;
        }
        FCur = FText[FPos++];
        return true;
    }
    // Only the position moves: FCur keeps the returned character, and ColorTable depends on that.
    // At the end of the text nothing was read, so nothing is given back.
    void PutBack()
    {
        if (!FEof && FPos > 0) --FPos;
    }
    bool PeekIs(QChar& c) const
    {
        if (FPos >= FText.size()) return false;
        c = FText[FPos];
        return true;
    }
    static bool IsKeywordChar(QChar c)
    {
        const char16_t u = c.unicode();
        return u == u'*' || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
    }
    // Keywords and parameters are runs of the text itself: views, no copies.
    QStringView Keyword()
    {
        const qsizetype from = FPos;
        while (Next()) {
            if (!IsKeywordChar(FCur)) {
                PutBack();
                break;
            }
        }
        return QStringView(FText).mid(from, FPos - from);
    }
    // A single space ends the parameter and is swallowed as its delimiter, so "\b0 text" goes on
    // at "t". The other terminators are put back because they mean something to the caller; a lost
    // brace would upset the group nesting.
    QStringView Parameter()
    {
        const qsizetype from = FPos;
        qsizetype end = FPos;
        while (Next()) {
            const char16_t u = FCur.unicode();
            if (u == u'\n' || u == u'\r' || u == u' ' || u == u';' || u == u'\\' || u == u'{' || u == u'}') {
                end = FPos - 1;
                if (u != u' ') PutBack();
                return QStringView(FText).mid(from, end - from);
            }
        }
        return QStringView(FText).mid(from, FPos - from);
    }
    // The leading signed number of a parameter (the rest, like the "?" of "\u8364?", is not part of it).
    QStringView NumberParameter()
    {
        const qsizetype from = FPos;
        QChar c;
        if (PeekIs(c) && c == u'-') Next();
        while (PeekIs(c) && c.unicode() >= u'0' && c.unicode() <= u'9') Next();
        const QStringView p = QStringView(FText).mid(from, FPos - from);
        if (PeekIs(c) && c == u' ') Next();
        return p;
    }
    static int WholeNumber(QStringView s, int fallback)
    {
        // The usual parameter, an optional minus and up to nine digits, is read here; anything else goes to
        // the library's conversion, whose rules (signs, blanks, range) decide.
        const qsizetype digits = s.size() - (s.startsWith(u'-') ? 1 : 0);
        if (digits >= 1 && digits <= 9) {
            int v = 0;
            bool plain = true;
            for (qsizetype i = s.size() - digits; i < s.size() && plain; ++i) {
                const char16_t u = s[i].unicode();
                plain = u >= u'0' && u <= u'9';
                v = v * 10 + (u - u'0');
            }
            if (plain) return s.size() > digits ? -v : v;
        }
        bool ok = false;
        const int v = s.toInt(&ok);
        return ok ? v : fallback;
    }
    // The control word in lower case (keywords are ASCII letters and "*"); empty when it is longer than any
    // word this converter knows.
    struct TKey {
        char text[12] = {};
        qsizetype size = 0;
        bool operator==(const char* w) const noexcept { return std::strlen(w) == size_t(size) && std::memcmp(text, w, size_t(size)) == 0; }
    };
    static TKey LowerKey(QStringView kw)
    {
        TKey k;
        // Eleven letters is the longest key. A longer word returns with size 0, which equals none
        // of the names ControlWord tests, and is ignored.
        if (kw.size() >= qsizetype(sizeof(k.text))) return k;
        for (qsizetype i = 0; i < kw.size(); ++i) {
            const char16_t u = kw[i].unicode();
            k.text[i] = char(u >= u'A' && u <= u'Z' ? u + 32 : u);
        }
        k.size = kw.size();
        return k;
    }

    // ---- writing ----
    void StartBody()
    {
        if (FBodyStarted || FNoBody) return;
        // Must be set before Open, which calls StartBody itself and would otherwise recurse
        // without end.
        FBodyStarted = true;
        Open(QStringLiteral("body"));
    }
    void TextChar(QChar c)
    {
        // Plain and escaped characters both arrive here, so each uses up one place of the fallback
        // text.
        if (FSkipFallback > 0) {
            --FSkipFallback;
            return;
        }
        StartBody();
        // The line break after an opening tag waits for the first output behind it; several tags
        // opened in a row therefore share one break.
        if (FPendingBreak) {
            FOut += QLatin1String("\r\n");
            FPendingBreak = false;
        }
        switch (c.unicode()) {
        case u'"': FOut += QLatin1String("&quot;"); break;
        case u'&': FOut += QLatin1String("&amp;"); break;
        case u'<': FOut += QLatin1String("&lt;"); break;
        case u'>': FOut += QLatin1String("&gt;"); break;
        default: FOut += c; break;
        }
    }
    void LineBreak()
    {
        StartBody();
        if (FPendingBreak) {
            FOut += QLatin1String("\r\n");
            FPendingBreak = false;
        }
        FOut += QLatin1String("<br />\r\n");
    }
    void Open(const QString& name, const QString& attributes = QString())
    {
        // A group marker goes on the stack only; it neither starts the body nor produces output.
        if (name != kRtfGroupMarker) {
            StartBody();
            FOut += u'<';
            FOut += name;
            if (!attributes.isEmpty()) {
                FOut += u' ';
                FOut += attributes;
            }
            FOut += u'>';
            FPendingBreak = true;
        }
        FStack.append(name);
    }
    // Closes the newest element of that name together with everything opened after it, so the tags
    // stay properly nested: "\b\i x\b0" writes the end of i, then the end of b. A name that is not
    // open changes nothing.
    void Close(const QString& name)
    {
        int at = -1;
        for (int i = int(FStack.size()) - 1; i >= 0; --i)
            if (FStack[i].compare(name, Qt::CaseInsensitive) == 0) { at = i; break; }
        if (at < 0) return;
        while (int(FStack.size()) > at) {
            const QString e = FStack.takeLast();
            if (e != kRtfGroupMarker) {
                FOut += QLatin1String("</");
                FOut += e;
                FOut += QLatin1String(">\r\n");
            }
        }
    }
    // One Close may not empty the stack, because the first entry's name can occur again further
    // up: with "{", "body", "{" the first call removes only the last marker. Each call removes at
    // least one entry, so the loop ends.
    void CloseAll()
    {
        while (!FStack.isEmpty()) Close(FStack.first());
    }

    // ---- structure ----
    void Group(int uc)
    {
        // Pasted text comes from anywhere: a pathological nesting must not exhaust the stack.
        if (++FDepth > kMaxDepth) throw Exception(QStringLiteral("RTF groups are nested too deeply"));
        Open(kRtfGroupMarker);
        while (Next()) {
            const char16_t u = FCur.unicode();
            if (u == u'}') break;
            // Raw line breaks in RTF are layout of the source, not text; visible breaks come from
            // "\par".
            if (u == u'\r' || u == u'\n') continue;
            if (u == u'\\') {
                QChar c;
                if (!PeekIs(c)) break;   // an escape cut off by the end of the text
                if (c == u'\'') {
                    Next();
                    TextChar(QChar(HexEscape()));
                } else if (c == u'\\' || c == u'{' || c == u'}') {
                    Next();
                    TextChar(FCur);
                } else
                    ControlWord(uc);
            } else if (u == u'{')
                Group(uc);
            else if (u == u' ') {
                QChar c;
                // HTML collapses runs of spaces, so each space followed by another becomes a
                // no-break space: three spaces give two no-break ones and a plain one.
                TextChar(PeekIs(c) && c == u' ' ? QChar(0x00A0) : QChar(u' '));
            } else
                TextChar(FCur);
        }
        // Ends the formatting begun in the group. It is also reached when the text stops before
        // the closing brace.
        Close(kRtfGroupMarker);
        --FDepth;
    }
    char16_t HexEscape()
    {
        QString digits;
        for (int i = 0; i < 2 && Next(); ++i) digits += FCur;
        bool ok = digits.size() == 2;
        const int v = ok ? digits.toInt(&ok, 16) : 0;
        // The number conversion accepts a sign, so "+5" would pass as a value without this test. A
        // valid pair such as "e9" gives 0xE9, the letter é.
        if (!ok || digits.startsWith(u'-') || digits.startsWith(u'+'))
            throw Exception(QStringLiteral("Invalid character escape \\'%1: two hexadecimal digits expected").arg(digits));
        return char16_t(v);
    }
    // Called inside the group to be skipped, hence the depth of 1. The closing brace is put back
    // so that Group reads it and ends normally.
    void SkipGroup()
    {
        int depth = 1;
        while (Next()) {
            if (FCur == u'\\') {
                // An escaped brace does not count.
                if (!Next()) break;
                continue;
            }
            if (FCur == u'{')
                ++depth;
            else if (FCur == u'}') {
                if (depth == 1) {
                    PutBack();
                    return;
                }
                --depth;
            }
        }
    }
    void ControlWord(int& uc)
    {
        const TKey key = LowerKey(Keyword());
        auto is = [&](const char* w) { return key == w; };
        if (is("u")) {
            // A Unicode escape: its character, then the uc fallback characters that follow are skipped.
            const int v = WholeNumber(NumberParameter(), 0);
            const int skip = FSkipFallback;
            FSkipFallback = 0;
            // RTF writes codes above 32767 as negative numbers: -4064 becomes 61472.
            TextChar(QChar(char16_t(v < 0 ? v + 65536 : v)));
            FSkipFallback = skip + std::max(0, uc);
            return;
        }
        const QStringView param = Parameter();
        FSkipFallback = 0;   // fallback text ends at a control word
        // Only the exact parameter "0" switches off; none at all, or "1", opens the element.
        auto toggle = [&](const QString& tag) {
            if (param == u"0")
                Close(tag);
            else
                Open(tag);
        };
        if (is("uc"))
            uc = std::clamp(WholeNumber(param, 1), 0, 1000);
        else if (is("cf"))
            FontColor(WholeNumber(param, -1));
        else if (is("par"))
            LineBreak();
        else if (is("pard")) {
            // Ends the paragraph still open, if there is one, so that paragraphs follow each other
            // instead of nesting.
            Close(QStringLiteral("p"));
            Open(QStringLiteral("p"));
        } else if (is("b"))
            toggle(QStringLiteral("b"));
        else if (is("i"))
            toggle(QStringLiteral("i"));
        else if (is("ul"))
            toggle(QStringLiteral("u"));
        else if (is("bnone"))
            Close(QStringLiteral("b"));
        else if (is("inone"))
            Close(QStringLiteral("i"));
        else if (is("ulnone"))
            Close(QStringLiteral("u"));
        else if (is("plain")) {
            Close(QStringLiteral("b"));
            Close(QStringLiteral("u"));
            Close(QStringLiteral("i"));
            Close(QStringLiteral("font"));
        } else if (is("*") || is("fonttbl"))
            SkipGroup();
        else if (is("colortbl"))
            ColorTable();
        // "ansi", "ansicpg", "deff", "deflang", "f", "fs", "rtf", "viewkind" and unknown words: nothing.
    }
    void FontColor(int n)
    {
        // An index outside the table, a missing parameter (-1) or a missing table leaves the
        // current colour as it is.
        if (n < 0 || !FHasColors || n >= int(FColors.size())) return;
        Close(QStringLiteral("font"));
        // The attribute of each table entry is made once: a copy sets a colour for every segment.
        if (FColorAttributes.size() < FColors.size()) FColorAttributes.resize(FColors.size());
        QString& attribute = FColorAttributes[size_t(n)];
        // A null string marks an entry not made yet. Each part is padded to two digits, so 255,
        // 128, 0 gives "FF8000".
        if (attribute.isNull()) {
            const TRtfHtmlRgb& c = FColors[n];
            const QString hex = QStringLiteral("%1%2%3")
                                    .arg(c.R, 2, 16, QLatin1Char('0'))
                                    .arg(c.G, 2, 16, QLatin1Char('0'))
                                    .arg(c.B, 2, 16, QLatin1Char('0'))
                                    .toUpper();
            attribute = QStringLiteral("color=\"#") + hex + u'"';
        }
        Open(QStringLiteral("font"), attribute);
    }
    // Starts with FCur on a character that Parameter has put back, so the first Next reads it
    // again. In "\colortbl;\red255\green0\blue0;}" the leading ";" yields entry 0, black, and the
    // named parts yield entry 1, red, which "\cf1" selects. The closing brace is then handed back
    // to Group.
    void ColorTable()
    {
        FHasColors = true;
        // The current character is the one that ended the keyword's parameter.
        while (!FEof && FCur != u'}') {
            if (FCur == u';' && !Next()) return;
            TRtfHtmlRgb rgb;
            for (;;) {
                if (FEof) return;
                const char16_t u = FCur.unicode();
                // Line breaks after the last entry: the brace still ends the table, it is no stray character.
                if (u == u'}') {
                    PutBack();
                    return;
                }
                if (u == u'\\') {
                    const QStringView kw = Keyword();
                    const int v = WholeNumber(Parameter(), 0) & 0xFF;
                    if (kw.compare(QLatin1String("red"), Qt::CaseInsensitive) == 0) rgb.R = v;
                    else if (kw.compare(QLatin1String("green"), Qt::CaseInsensitive) == 0) rgb.G = v;
                    else if (kw.compare(QLatin1String("blue"), Qt::CaseInsensitive) == 0) rgb.B = v;
                    QChar c;
                    while (PeekIs(c) && c == u' ') Next();
                } else if (u == u';')
                    break;
                else if (u != u' ' && u != u'\r' && u != u'\n') {
                    if (!FColorTableReported && FOnMessage) FOnMessage(QStringLiteral("ERROR: \\ expected in color table"));
                    // Set whether or not there is a receiver, so one conversion reports this at
                    // most once.
                    FColorTableReported = true;
                }
                if (!Next()) return;
            }
            FColors.push_back(rgb);
            Next();
        }
        PutBack();
    }

    // Refers to the caller's string, which has to outlive the converter and the views Keyword and
    // Parameter return.
    const QString& FText;
    // Index of the next unread character; after a read without PutBack, FCur is the one before it.
    qsizetype FPos = 0;
    QChar FCur;
    bool FEof = false;
    QString FOut;
    QStringList FStack;   // oldest first; the newest entry is last
    std::vector<TRtfHtmlRgb> FColors;
    std::vector<QString> FColorAttributes;   // by colour index, made when first used
    bool FHasColors = false, FNoBody = false, FBodyStarted = false, FPendingBreak = false;
    bool FColorTableReported = false;
    // FSkipFallback counts fallback characters still to be dropped, FDepth the groups now open.
    int FSkipFallback = 0, FDepth = 0;
    static constexpr int kMaxDepth = 2000;
    std::function<void(const QString&)> FOnMessage;
};

}  // namespace

// Throws on a closing brace outside any group, on a malformed hex escape and on too deep nesting,
// and then returns no partial result. noBody leaves out only the body element, and onMessage may
// be empty.
QString RtfToHtml(const QString& rtf, bool noBody, const std::function<void(const QString&)>& onMessage)
{
    return TRtfHtmlConverter(rtf, noBody, onMessage).Run();
}
