// Colour values on screen: every colour literal that can be seen in a row (and in the document map) gets a
// rounded box of its own colour with the literal drawn again on it in black or white. The literal finder works on
// the stored line; nothing is kept between paints.
#include "QvMemoColorValues.h"

#include "QvMemoPaint.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "common/QvUniUtils.h"
#include "platform/ColorMath.h"

#include <cmath>

namespace QvColorValues {

namespace {

inline bool CvIsLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}
inline bool CvIsDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
inline bool CvIsHex(QChar c)
{
    const char16_t u = c.unicode();
    return CvIsDigit(c) || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}
inline bool CvIsNameChar(QChar c) { return CvIsLetter(c) || CvIsDigit(c) || c == u'-' || c == u'_'; }
inline bool CvStartsLiteral(QChar c) { return c == u'"' || c == u'#' || c == u'\'' || CvIsLetter(c); }

// Rounded half to even, as the channel and alpha conversions want, and kept in 0..255.
int CvChannel(double v)
{
    const double r = std::nearbyint(v * 255.0);
    return r < 0 ? 0 : r > 255 ? 255 : int(r);
}

QString CvHex2(int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); }

// A component read as a whole number; false for a fraction or a number too large to read.
bool CvWholeNumber(const QString& Text, int& Value)
{
    if (Text.contains(u'.')) return false;
    bool ok = false;
    Value = Text.toInt(&ok);
    return ok;
}

}  // namespace

int ColorValueMode(const QString& SyntaxName, bool HasNameHandler)
{
    if (HasNameHandler && (SyntaxName == u"css" || SyntaxName == u"sass" || SyntaxName == u"less")) return cvmStyleSheet;
    if (HasNameHandler && SyntaxName == u"Html") return cvmMarkup;
    if (SyntaxName == u"JScript") return cvmScript;
    if (SyntaxName == u"python") return cvmPython;
    return cvmOther;
}

QString ColorNumberText(QStringView Component)
{
    QString s;
    for (QChar c : Component) {
        if (c == u')' || c == u',') break;
        if (CvIsDigit(c) || c == u'.') s += c;
    }
    return s;
}

QString AlphaToHex(QStringView Component)
{
    const QString text = ColorNumberText(Component);
    if (text.isEmpty()) return QString();
    bool ok = false;
    const double a = text.toDouble(&ok);   // QString::toDouble reads the C locale: "." in every language
    if (!ok) return QString();
    const double v = std::nearbyint(a * 255.0);
    if (v > 0x7FFFFFFF) return QString();
    return QStringLiteral("%1").arg(qint64(v), 2, 16, QLatin1Char('0')).toUpper();
}

double HueToChannel(double Hue, double High, double Low)
{
    if (Hue < 0) Hue += 360;
    if (Hue >= 360) Hue -= 360;
    if (Hue < 60) return Low + (High - Low) * Hue / 60;
    if (Hue < 180) return High;
    if (Hue < 240) return Low + (High - Low) * (240 - Hue) / 60;
    return Low;
}

void HslToRgb(double Hue, double S, double L, int& R, int& G, int& B)
{
    const double m2 = L <= 0.5 ? L * (1 + S) : L + S - L * S;
    const double m1 = 2 * L - m2;
    R = CvChannel(HueToChannel(Hue + 120, m2, m1));
    G = CvChannel(HueToChannel(Hue, m2, m1));
    B = CvChannel(HueToChannel(Hue - 120, m2, m1));
}

void HsvToRgb(double H, double S, double V, int& R, int& G, int& B)
{
    if (S == 0) {
        R = G = B = CvChannel(V);
        return;
    }
    const double h6 = H * 6, fl = std::floor(h6);
    const int sector = ((int(fl) % 6) + 6) % 6;
    const double f = h6 - fl;
    const double p = V * (1 - S), q = V * (1 - S * f), t = V * (1 - S * (1 - f));
    double r = V, g = t, b = p;
    switch (sector) {
    case 0: r = V, g = t, b = p; break;
    case 1: r = q, g = V, b = p; break;
    case 2: r = p, g = V, b = t; break;
    case 3: r = p, g = q, b = V; break;
    case 4: r = t, g = p, b = V; break;
    default: r = V, g = p, b = q; break;
    }
    R = CvChannel(r);
    G = CvChannel(g);
    B = CvChannel(b);
}

bool IsColorValueContext(QStringView Line, int Index, int Mode)
{
    if (Index > int(Line.size())) return false;
    if (Mode == cvmScript) return Index > 1 && Line[Index - 2] == u'"';
    if (Mode == cvmPython) return Index > 1 && Line[Index - 2] == u'\'';
    for (int i = std::min(Index, int(Line.size())); i >= 2; --i) {
        const QChar c = Line[i - 1];
        if (c == u':' || c == u'=') return true;
        if (c == u'"' || c == u'\'') {
            // The quote that opens an attribute's value (color="#ff0000"): the value is assigned.
            int k = i - 1;
            while (k >= 1 && Line[k - 1].isSpace()) --k;
            return k >= 1 && Line[k - 1] == u'=';
        }
        if (c == u'<' || c == u'>') return false;
    }
    return false;
}

bool ParseColorValueText(const QString& Value, TColor& Base, int& Alpha)
{
    const int digits = int(Value.size()) - 1;
    if (digits < 6 || Value[0] != u'#') return false;
    bool ok = false;
    const uint rgb = QStringView(Value).mid(1, 6).toUInt(&ok, 16);
    if (!ok) return false;
    Base = Colors::Rgb(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
    Alpha = -1;
    if (digits == 8) {
        const uint a = QStringView(Value).mid(7, 2).toUInt(&ok, 16);
        if (ok) Alpha = int(a);
    }
    return true;
}

int TColorValueFinder::LastOf(QChar C, int& Cache) const
{
    if (Cache < 0) Cache = int(FLine.lastIndexOf(C)) + 1;
    return Cache;
}

int TColorValueFinder::SkipQuoted(int p, QChar Quote)
{
    const int len = int(FLine.size());
    // The closing quote is looked for only as far as literals are wanted; whether one lies behind that comes
    // from the line's last quote, so that an open quote in view does not search the rest of a long line.
    const int lim = int(std::min<qint64>(len, qint64(StopAt)));
    int q = 0;
    if (p < lim) {
        const qsizetype i = FLine.left(lim).indexOf(Quote, p);
        if (i >= 0) q = int(i) + 1;
    }
    if (q == 0) {
        const int last = LastOf(Quote, Quote == u'"' ? FLastDouble : FLastSingle);
        if (last > lim && last > p) return 0;   // it closes behind the wanted part
        return p + 1;
    }
    return q + 1 >= StopAt ? 0 : q + 1;
}

bool TColorValueFinder::Functional(int p, QString& Value)
{
    static const struct {
        QLatin1String Name;
        int Kind;   // 0 rgb, 1 hsl, 2 hsv
        bool Alpha;
    } kNotations[] = {{QLatin1String("rgb("), 0, false}, {QLatin1String("rgba("), 0, true},
                      {QLatin1String("hsl("), 1, false}, {QLatin1String("hsla("), 1, true},
                      {QLatin1String("hsv("), 2, false}, {QLatin1String("hsva("), 2, true}};
    const int len = int(FLine.size());
    for (const auto& n : kNotations) {
        const int nl = int(n.Name.size());
        if (p - 1 + nl > len || FLine.mid(p - 1, nl).compare(n.Name, Qt::CaseInsensitive) != 0) continue;
        const int open = p - 1 + nl - 1;   // 0-based
        // Without a ")" behind it the rest of a long line is not searched.
        if (LastOf(u')', FLastParen) <= open + 1) continue;
        const qsizetype close = FLine.indexOf(u')', open + 1);
        if (close < 0) continue;
        const QStringView args = FLine.mid(open + 1, close - open - 1);
        const qsizetype c1 = args.indexOf(u',');
        if (c1 < 0) continue;
        const qsizetype c2 = args.indexOf(u',', c1 + 1);
        if (c2 < 0) continue;
        QString t1 = ColorNumberText(args.left(c1)), t2 = ColorNumberText(args.mid(c1 + 1, c2 - c1 - 1)),
                t3 = ColorNumberText(args.mid(c2 + 1));
        if (t1.isEmpty()) t1 = QStringLiteral("0");
        const QString empty = n.Kind == 0 ? QStringLiteral("0") : QStringLiteral("100");
        if (t2.isEmpty()) t2 = empty;
        if (t3.isEmpty()) t3 = empty;
        int v1 = 0, v2 = 0, v3 = 0;
        if (!CvWholeNumber(t1, v1) || !CvWholeNumber(t2, v2) || !CvWholeNumber(t3, v3)) continue;
        int r = 0, g = 0, b = 0;
        if (n.Kind == 0) {
            // Components above 255 are kept at 255.
            r = std::min(v1, 255);
            g = std::min(v2, 255);
            b = std::min(v3, 255);
        } else if (n.Kind == 1) {
            HslToRgb(v1, v2 / 100.0, v3 / 100.0, r, g, b);
        } else {
            if (v1 > 360 || v2 > 100 || v3 > 100) continue;
            HsvToRgb(v1 / 360.0, v2 / 100.0, v3 / 100.0, r, g, b);
        }
        Value = u'#' + CvHex2(r) + CvHex2(g) + CvHex2(b);
        if (n.Alpha) {
            const qsizetype c3 = args.indexOf(u',', c2 + 1);
            if (c3 > c2 + 1) Value += AlphaToHex(args.mid(c3 + 1));
        }
        Start = p;
        End = int(close) + 2;
        return true;
    }
    return false;
}

bool TColorValueFinder::FindColorValue(int StartPos, int Mode, bool InBlock, QString& Value)
{
    const int len = int(FLine.size());
    if (StartPos < 1) StartPos = 1;
    if (StartPos >= len) return false;
    int p = StartPos;
    const bool names = (Mode == cvmStyleSheet || Mode == cvmMarkup) && ColorOfName;
    while (p < len) {
        while (p <= len && p < StopAt && !CvStartsLiteral(At(p))) ++p;
        if (p > len || p >= StopAt) return false;
        QChar c = At(p);
        if (c == u'"' && Mode != cvmMarkup && Mode != cvmScript) {
            if ((p = SkipQuoted(p, c)) == 0) return false;
            continue;
        }
        if (c == u'\'' && Mode != cvmPython) {
            if ((p = SkipQuoted(p, c)) == 0) return false;
            continue;
        }
        if (Mode == cvmMarkup) {
            if (!InTagOrBlock || !InTagOrBlock(p)) {
                int e = p;
                while (e <= len && e < StopAt && (CvIsLetter(At(e)) || CvIsDigit(At(e)))) ++e;
                p = e + 1;
                continue;
            }
            if (c == u'"') {
                if (++p > len) return false;
                c = At(p);
            }
        }
        // Hexadecimal literal.
        if (c == u'#' && Mode != cvmOther && (InBlock || IsColorValueContext(FLine, p, Mode))) {
            // More than eight digits make no literal, however many follow.
            int r = p + 1;
            while (r <= len && r <= p + 9 && CvIsHex(At(r))) ++r;
            if (r - p - 1 <= 8 && (p == 1 || IsDelimiter(At(p - 1))) && (r > len || IsDelimiter(At(r)))) {
                QString digits = FLine.mid(p, r - p - 1).toString();
                if (digits.size() == 3 || digits.size() == 4) {
                    QString d;
                    for (QChar ch : digits) d += QString(2, ch);
                    digits = d;
                }
                if (digits.size() == 6 || digits.size() == 8) {
                    Start = p;
                    End = r;
                    Value = u'#' + digits;
                    return true;
                }
            }
        }
        if (CvIsLetter(c) && Functional(p, Value)) return true;
        // The name run, followed as far as literals are wanted and at least 64 characters: a longer run is no
        // colour name, and one cut at StopAt ends the scan anyway.
        int q = p + 1;
        const int qCap = std::min(len, std::max(StopAt, p + 64));
        while (q <= qCap && CvIsNameChar(At(q))) ++q;
        const bool wholeName = q > len || !CvIsNameChar(At(q));
        if (names && wholeName) {
            const bool afterMark = p > 1 && QStringView(u"*+-._").contains(At(p - 1));
            if (!afterMark && IsColorValueContext(FLine, p, Mode)) {
                const QString name = FLine.mid(p - 1, q - p).toString();
                if (!name.isEmpty() && name[0] != u'#') {
                    const QString v = ColorOfName(name);
                    bool ok = v.size() == 7 && v[0] == u'#';
                    for (int i = 1; ok && i < 7; ++i) ok = CvIsHex(v[i]);
                    if (ok) {
                        Start = p;
                        End = q;
                        Value = v;
                        return true;
                    }
                }
            }
        }
        int e = p;
        while (e <= len && e < StopAt && (CvIsLetter(At(e)) || CvIsDigit(At(e)))) ++e;
        if (Mode == cvmStyleSheet || Mode == cvmMarkup) e = std::max(e, q);
        p = std::max(e, p + 1);
    }
    return false;
}

bool TColorValueFinder::NextColorValue(int Position, int Mode, QString& Value)
{
    if (Mode != cvmStyleSheet) return FindColorValue(Position, Mode, false, Value);
    const int len = int(FLine.size());
    const int lim = int(std::min<qint64>(len, qint64(StopAt)));
    // The first colon: looked for as far as literals are wanted, then whether one lies behind.
    int c = int(FLine.left(lim).indexOf(u':')) + 1;
    if (c == 0 && LastOf(u':', FLastColon) > 0) return false;   // behind the wanted part: nothing shows
    if (c == 0) {
        if (!BlockIdAt || BlockIdAt(Position) < 1) return false;
        return FindColorValue(Position, Mode, true, Value);
    }
    if (Position != 1 && Position <= c) return false;
    return FindColorValue(std::max(Position, c), Mode, false, Value);
}

}  // namespace QvColorValues

using namespace QvColorValues;

namespace {
using QvPaint::Q;

// The index of the first character that lies more than Want columns in (tabs to their stops).
int CvIndexLimit(QStringView Text, int Want, int TabSize)
{
    const int n = int(Text.size());
    int col = 0, i = 0;
    for (; i < n && col <= Want; ++i) col = Text[i] == u'\t' ? (col / std::max(1, TabSize) + 1) * std::max(1, TabSize) : col + 1;
    return i;
}
}  // namespace

void TQvCustomMemo::DrawColorValues(QPainter* p, int line, const QRect& rowRect, bool bDocumentMap)
{
    if (FClosing || !p || !FHighlightColorValues) return;
    const TQvCustomMemoStyles* def = SyntaxStyles();
    if (!def || line < 0 || line >= LineCount()) return;
    const int W = bDocumentMap ? std::max(1, FDocumentMapInfo.CharWidth) : FCellSize.W;
    if (W <= 0 || rowRect.width() <= 0) return;

    // The selection, start first (in column mode the columns ordered as well).
    int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    if (sy > ey || (sy == ey && sx > ex)) {
        std::swap(sx, ex);
        std::swap(sy, ey);
    }
    if (FColumnMode && sx > ex) std::swap(sx, ex);
    bool hasSel = !(sy == ey && sx == ex);
    if (FColumnMode && hasSel) hasSel = FromRealCursorPos(sy, sx) != FromRealCursorPos(ey, ex);
    if (hasSel && sy != ey && sy < line && line < ey && !FColumnMode) return;

    const int mode = ColorValueMode(def->SyntaxName, bool(OnGetHTMLColor));
    const QString text = Store().GetLineString(line);
    if (text.isEmpty()) return;
    // Only literals that begin where the row's text can show are wanted: the painter draws no more of the line.
    const int want = bDocumentMap ? rowRect.width() / W + 2
                                  : (FLeftCol + rowRect.width() / W + 2) * (FMonospacedFont ? 1 : 4) + 8;
    const int limit = CvIndexLimit(text, want, FTabSize);

    TColorValueFinder finder(text);
    finder.StopAt = limit + 1;
    finder.IsWordDelimiter = [this](QChar c) { return IsWordDelimiter(c); };
    if (OnGetHTMLColor)
        finder.ColorOfName = [this](const QString& name) {
            QString value;
            OnGetHTMLColor(nullptr, name, value);
            return value;
        };
    if (mode == cvmMarkup) finder.InTagOrBlock = [this, line](int pos) { return IsInTagOrBlock(pos - 1, line, true); };
    if (mode == cvmStyleSheet)
        finder.BlockIdAt = [this, line](int pos) {
            TStyle st;
            GetUpStyle(st, line - 1, false);
            if (pos > 1) GetUpLineStyle(line, 0, pos - 1, st, false);
            return st.Block.Id;
        };

    // Pixel offsets from the row's start: the painted display text on screen, whole cells in the map.
    QString shown;
    if (!bDocumentMap) shown = OverlayText(line, limit);
    int mapIndex = 0, mapCol = 0;
    auto offset = [&](int i) {
        if (bDocumentMap) {
            if (i < mapIndex) mapIndex = mapCol = 0;
            for (; mapIndex < i; ++mapIndex)
                mapCol = mapIndex < text.size() && text[mapIndex] == u'\t'
                             ? (mapCol / std::max(1, FTabSize) + 1) * std::max(1, FTabSize)
                             : mapCol + 1;
            return mapCol * W;
        }
        const int n = int(shown.size());
        if (i <= 0 || n == 0) return std::max(0, i) * W;
        if (i < n) return FMetrics.LeadingX(shown, i);
        return FMetrics.Width(shown) + (i - n) * W;
    };
    const int origin = bDocumentMap ? rowRect.left() : rowRect.left() - FLeftCol * W;
    const int rowRight = rowRect.left() + rowRect.width();
    const int top = rowRect.top(), bottom = rowRect.top() + rowRect.height();
    const TColor background = ResolvedColor(FBkColor);

    int position = 1;
    QString value;
    while (finder.NextColorValue(position, mode, value)) {
        const int s = finder.Start - 1, e = finder.End - 1;
        position = finder.End;
        if (hasSel) {
            if (sy == ey) {
                if (line == sy && sx < e && ex > s) continue;
            } else if (line == sy) {
                if (sx < e) continue;
            } else if (line == ey) {
                if (s < ex) continue;
            } else if (sy < line && line < ey)
                continue;
        }
        const int x1 = offset(s), x2 = offset(e), x3 = offset(e - 1);
        int left = origin + x1, right = origin + (x3 < x1 && x3 < x2 ? x3 : x2);
        if (right < left) std::swap(left, right);
        if (right < rowRect.left()) continue;
        if (rowRight < left) break;
        right += 2;

        TColor base = 0;
        int alpha = -1;
        if (!ParseColorValueText(value, base, alpha)) continue;
        const TColor fill = alpha >= 0 ? BlendColors(base, background, alpha) : base;
        const int red = Colors::RedOf(base), green = Colors::GreenOf(base), blue = Colors::BlueOf(base);
        const QColor ink = 0.299 * red + 0.587 * green + 0.114 * blue > 127 ? QColor(Qt::black) : QColor(Qt::white);

        // The painter's state comes back however the drawing ends.
        p->save();
        struct TRestore {
            QPainter* P;
            ~TRestore() { P->restore(); }
        } restore{p};
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setPen(QPen(Q(base), 1));
        p->setBrush(Q(fill));
        // The box spans columns left..right - 1 and the rows between the row's first and last pixel row.
        const int boxH = bottom - 1 - (top + 1);
        if (boxH > 1) p->drawRoundedRect(QRect(left, top + 1, right - left - 1, boxH - 1), 2.5, 2.5);
        else p->fillRect(QRect(left, top + 1, right - left, std::max(1, boxH)), Q(fill));
        // The map shows the colour only: its rows are too low for text, and a bar would hide the colour.
        if (bDocumentMap) continue;
        p->setBrush(Qt::NoBrush);
        p->setPen(ink);
        const QRect clip(left, top, right - left, bottom - top);
        p->setClipRect(clip, p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        QString literal = text.mid(s, e - s);
        if (!(FIsASCII && FFont.family() == QLatin1String("Terminal")))
            TQvUniUtils::WSubstituteControlCharsB(literal, int(literal.size()), FShowSpaces, FIsASCII, FBinaryMode);
        FMetrics.Draw(*p, left + 1, top + FTextLead, literal);
    }
}
