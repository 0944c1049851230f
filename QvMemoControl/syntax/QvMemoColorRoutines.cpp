// Colour and text routines of the editor module.
#include "QvMemoControl/syntax/QvMemoColorRoutines.h"

#include <QFileInfo>
#include <QPainter>
#include <cmath>

namespace {
// Red sits in the lowest byte and blue in the third: 0x008CFF is red 255, green 140, blue 0.
inline int R(TColor c) { return int(c & 0xFF); }
inline int G(TColor c) { return int((c >> 8) & 0xFF); }
inline int B(TColor c) { return int((c >> 16) & 0xFF); }
inline TColor RGB(int r, int g, int b) { return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16); }
inline QColor Q(TColor c) { return QColor(R(c), G(c), B(c)); }
inline bool IsBlank(QChar c, bool tabs) { return c == u' ' || c.unicode() == 0xA0 || (tabs && c == u'\t'); }
}  // namespace

TColor NodeLevelColor(int level)
{
    switch (level) {
    case -3: return 0x0000FF;
    case -2: case 2: case 6: return 0x008CFF;
    case -1: return 0xFFBF00;
    case 0: case 4: case 8: return 0x228B22;
    case 1: return 0xDB7093;
    case 3: case 7: return 0xE16941;
    case 5: case 9: return 0xCD5A6A;
    default: return 0xFF0000;
    }
}

QString ColorToHtml(TColor c)
{
    // Written digit by digit: the exports call this for every segment.
    static const char16_t kHex[] = u"0123456789ABCDEF";
    // The channels are read after this conversion and written red first, so a converted value of
    // 0x008CFF becomes "#FF8C00".
    c = ColorToRGB(c);
    QString out(7, u'#');
    QChar* d = out.data() + 1;
    for (int v : {R(c), G(c), B(c)}) {
        *d++ = QChar(kHex[(v >> 4) & 15]);
        *d++ = QChar(kHex[v & 15]);
    }
    return out;
}

QString FontStyleToHtmlClass(TFontStyles styles)
{
    QString s;
    if (styles & fsBold) s += QLatin1String("bold ");
    if (styles & fsItalic) s += QLatin1String("italic ");
    if (styles & fsUnderline) s += QLatin1String("underline");
    // Tested before the class attribute is built, so plain text gets no attribute at all. The
    // words carry their own trailing spaces, which trimmed() removes when underline is not the
    // last one.
    if (s.isEmpty()) return s;
    return QStringLiteral("class=\"%1\" ").arg(s.trimmed());
}

QString RtfUnicodeEscape(const QString& text)
{
    QString out;
    out.reserve(text.size() * 10);
    char16_t digits[8];
    for (QChar c : text) {
        out += QLatin1String("\\uc1\\u");
        // RTF takes a signed 16-bit number, so units above 32767 go negative: U+FF21 is 65313 and
        // is written as -223. A character outside the 16-bit range is stored as two surrogates and
        // gives two escapes.
        int n = c.unicode() <= 32767 ? int(c.unicode()) : int(c.unicode()) - 65536;
        if (n < 0) {
            out += u'-';
            n = -n;
        }
        // The digits come out lowest first and are then copied backwards. The do loop makes sure
        // that a zero still yields one digit.
        int k = 0;
        do {
            digits[k++] = char16_t(u'0' + n % 10);
            n /= 10;
        } while (n);
        while (k) out += QChar(digits[--k]);
        out += u'?';
    }
    return out;
}

int SkipBlanks(const QString& text, int index)
{
    // An index already past the end comes back unchanged, while one below 1 is raised to 1.
    if (index > text.size()) return index;
    int i = std::max(1, index);
    while (i <= text.size() && IsBlank(text[i - 1], true)) ++i;
    return i;
}

bool MatchTextAt(const QString& token, const QString& text, int index, int limit, bool exact)
{
    const int n = int(token.size());
    // The last character compared is index + n - 1, which must lie within both limit and the text:
    // three characters at index 4 need both to be at least 6. An empty token never matches.
    if (n == 0 || index < 1 || index + n - 1 > limit || limit < n || index + n - 1 > text.size()) return false;
    return QStringView(text).mid(index - 1, n).compare(token, exact ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

QString TrimLeadingBlanks(const QString& text, bool withTabs)
{
    int i = 0;
    while (i < text.size() && IsBlank(text[i], withTabs)) ++i;
    return text.mid(i);
}

QString TrimTrailingBlanks(const QString& text)
{
    // Passing false keeps tabs, but no-break spaces are removed like ordinary ones.
    int n = int(text.size());
    while (n > 0 && IsBlank(text[n - 1], false)) --n;
    return text.left(n);
}

std::int64_t GetFileSize64(const QString& path)
{
    const QFileInfo fi(path);
    // A folder also gives -1, which keeps it apart from an empty file with size 0.
    return fi.exists() && fi.isFile() ? std::int64_t(fi.size()) : -1;
}

void DrawBevelFrame(QPainter& p, const QRect& r, int style)
{
    static const TColor kFrame[4][4] = {{0xD0D0D0, 0xFFFFFF, 0x808080, 0x000000},
                                        {0x808080, 0x000000, 0xD0D0D0, 0xFFFFFF},
                                        {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x808080},
                                        {0x808080, 0xFFFFFF, 0xFFFFFF, 0x808080}};
    if (style < 0 || style > 3) return;
    const TColor* c = kFrame[style];
    // Rt and Bt lie one past the last pixel, unlike QRect::right() and bottom(), hence the - 1 in
    // the lines below.
    const int L = r.left(), T = r.top(), Rt = r.left() + r.width(), Bt = r.top() + r.height();
    p.save();
    auto poly = [&](TColor col, QPoint a, QPoint b, QPoint d) {
        p.setPen(Q(col));
        p.drawLine(a, b);
        p.drawLine(b, d);
    };
    poly(c[0], {L, Bt - 1}, {L, T}, {Rt, T});
    // Styles 2 and 3 have a single outer line, so the two middle colours of their rows are not
    // drawn.
    if (style <= 1) {
        poly(c[1], {L + 1, Bt}, {L + 1, T + 1}, {Rt, T + 1});
        poly(c[2], {L + 1, Bt - 2}, {Rt - 2, Bt - 2}, {Rt - 2, T + 1});
    }
    poly(c[3], {L, Bt - 1}, {Rt - 1, Bt - 1}, {Rt - 1, T});
    p.restore();
}

void DrawGradientBands(QPainter& p, TColor c1, TColor c2, int bands, const QRect& r, bool horizontal)
{
    const int n = bands <= 0 ? 1 : bands;
    c1 = ColorToRGB(c1);
    c2 = ColorToRGB(c2);
    // Dividing by n rather than n - 1 stops the last band one step before c2: red from 0 to 200 in
    // four bands gives 0, 50, 100 and 150.
    const double sr = double(R(c2) - R(c1)) / n, sg = double(G(c2) - G(c1)) / n, sb = double(B(c2) - B(c1)) / n;
    const int L = r.left(), T = r.top(), Rt = r.left() + r.width(), Bt = r.top() + r.height();
    const double size = double(horizontal ? Rt - L : Bt - T) / n;
    p.save();
    for (int k = 0; k < n; ++k) {
        const TColor c = RGB(R(c1) + int(std::lround(k * sr)), G(c1) + int(std::lround(k * sg)),
                             B(c1) + int(std::lround(k * sb)));
        p.setPen(Q(c));
        p.setBrush(Q(c));
        const int off = int(std::lround(k * size));
        // Each band is made up to a pixel wider than its share so that rounding leaves no gaps,
        // and min keeps it inside r. Ten pixels in three bands start at 0, 3 and 7, each four
        // wide, the last cut to three.
        QRect band = horizontal ? QRect(QPoint(L + off, T), QPoint(std::min(Rt, L + off + int(size) + 1) - 1, Bt - 1))
                                : QRect(QPoint(L, T + off), QPoint(Rt - 1, std::min(Bt, T + off + int(size) + 1) - 1));
        p.fillRect(band, Q(c));
    }
    p.restore();
}
