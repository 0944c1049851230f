// Occurrence highlights drawn over a row's text: the smart-highlight word at the caret, the highlighted words, the
// find-all matches with the language server's document highlights, the highlighted selections and the user's
// highlighted expressions. Each occurrence is drawn again on an opaque background in its kind's colours; selected
// characters stay free. The same marks go into the document map at map scale.
//
// Cost: a plain text is searched only where a match can show, the characters up to the row's visible right end
// widened by the text's own length, so a long line costs its visible part (a match further right would end the
// search anyway). Regular expressions are searched from the row's start, as a match may run into view from the left.
#include "QvMemoPaint.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "common/QvPcre.h"
#include "common/QvUniUtils.h"
#include "platform/ColorMath.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace {
using QvPaint::Q;

constexpr QChar kOccInstantMark = QChar(127);

// How far the hue of a list's index-th entry is turned (entry 11 repeats entry 9 on purpose: the list the
// colours come from has it so, and stored colour choices of users rest on it).
int OccurrenceHueShift(int index)
{
    static constexpr int kShift[] = {0, 200, 300, 100, 350, 50, 250, 333, 66, 133, 286, 133, 233};
    return index >= 0 && index < int(std::size(kShift)) ? kShift[index] : index * 23;
}

// Hue 0..360, saturation and lightness 0..100, rounded to whole numbers.
void OccurrenceRgbToHsl(TColor c, int& h, int& s, int& l)
{
    const double r = (c & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0, b = ((c >> 16) & 0xFF) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double L = (mx + mn) / 2;
    double H = 0, S = 0;
    if (mx > mn) {
        const double d = mx - mn;
        S = L > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        if (mx == r)
            H = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g)
            H = (b - r) / d + 2;
        else
            H = (r - g) / d + 4;
        H *= 60;
    }
    h = int(std::lround(H));
    s = int(std::lround(S * 100));
    l = int(std::lround(L * 100));
}

double OccurrenceHueToChannel(double p, double q, double t)
{
    t -= std::floor(t);
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

// h, s, l each 0..1 (a hue outside it wraps round).
TColor OccurrenceHslToRgb(double h, double s, double l)
{
    double r = l, g = l, b = l;
    if (s > 0) {
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        const double p = 2 * l - q;
        r = OccurrenceHueToChannel(p, q, h + 1.0 / 3);
        g = OccurrenceHueToChannel(p, q, h);
        b = OccurrenceHueToChannel(p, q, h - 1.0 / 3);
    }
    auto ch = [](double v) { return TColor(std::clamp(int(std::lround(v * 255)), 0, 255)); };
    return ch(r) | (ch(g) << 8) | (ch(b) << 16);
}

// The compiled patterns of the highlighted expressions and regular-expression finds, kept between rows and paints
// (painting runs on the user-interface thread only).
const QvPcre& OccurrencePattern(const QString& pattern, bool caseLess)
{
    struct Entry {
        QString Pattern;
        bool CaseLess;
        std::unique_ptr<QvPcre> Re;
    };
    static std::vector<Entry> cache;
    for (const Entry& e : cache)
        if (e.CaseLess == caseLess && e.Pattern == pattern) return *e.Re;
    if (cache.size() >= 16) cache.erase(cache.begin());
    auto re = std::make_unique<QvPcre>();
    // As the search finds them (\w any script's letter); an invalid one matches nothing.
    re->Compile(pattern, QvPcre::UnicodeProperties | (caseLess ? QvPcre::CaseLess : QvPcre::NoOptions));
    cache.push_back({pattern, caseLess, std::move(re)});
    return *cache.back().Re;
}

enum class TOccMode { Exact, NoCase, RegEx };
}  // namespace

// One row's working state, shared by the five kinds: the row's text, how much of it can show, the pixel offsets
// of its characters, its find marks and the selection as it falls on the row.
struct TQvCustomMemo::TOccurrenceRow {
    TQvCustomMemo& M;
    QPainter* P;
    int Line;
    QRect R;
    bool Map;
    int W = 1, H = 1;
    QString Text;       // the stored row (read through at(): a write access would copy a long row)
    int N = 0;
    int Bound = 0;      // characters that can show (a match starting further right is out of view)
    QString Display;    // screen: display text of the first Bound characters
    bool Simple = false;
    std::vector<int> MapCols;   // map: the column of each of the first Bound characters and of their end
    int Origin = 0;
    int FindId = 0, PrevFindId = 0, FindWrapPos = 0, FindWrapLen = 0;
    bool Wrapped = false;
    bool SelActive = false, StrictlyInside = false, ColumnBlock = false, FirstRow = false, LastRow = false;
    bool ContinuesBelow = false, StartedAbove = false;
    int A = 0, B = 0;
    // The painter's state is saved once for the row, at its first occurrence, and given back when the row is
    // done: a save and restore around each occurrence was most of the cost of rows with many of them.
    mutable bool Saved = false;

    TOccurrenceRow(TQvCustomMemo& m, QPainter* p, int line, const QRect& r, bool map);
    ~TOccurrenceRow()
    {
        if (Saved) P->restore();
    }
    TOccurrenceRow(const TOccurrenceRow&) = delete;
    TOccurrenceRow& operator=(const TOccurrenceRow&) = delete;
    int Offset(int i) const;
    // -1 off to the left, 1 off to the right, 0 placed (left and right in pixels).
    int Place(int S, int E, int& left, int& right) const;
    void Paint(int S, int E, int left, int right, TColor bg, TColor fg) const;
    // 0 placed and painted, -1 off to the left, 1 off to the right.
    int PlaceAndPaint(int S, int E, TColor bg, TColor fg) const
    {
        int left = 0, right = 0;
        const int where = Place(S, E, left, right);
        if (where == 0) Paint(S, E, left, right, bg, fg);
        return where;
    }
    bool FindColors(TColor& bg, TColor& fg) const;
    // A plain find's match that a wrap cut in two, where the rows' marks do not give it: its start in this row
    // (FindWrapPos) and the part in this row of one that began on the row above (FindWrapLen).
    void FindWrapPieces(const QString& t, bool caseLess);
    void Kind(bool bFind, bool bCase, bool bSel, bool bAuto, bool bExpr);
    // False: nothing more of this kind on this row.
    bool OneText(bool bFind, bool bCase, bool bSel, bool bAuto, bool bExpr, int index, const QString& t, int findLine,
                 int findCount);
    void LSP();
};

TQvCustomMemo::TOccurrenceRow::TOccurrenceRow(TQvCustomMemo& m, QPainter* p, int line, const QRect& r, bool map)
    : M(m), P(p), Line(line), R(r), Map(map)
{
    W = std::max(1, map ? m.FDocumentMapInfo.CharWidth : m.FCellSize.W);
    H = map ? r.height() : m.FCellSize.H;
    Text = m.Store().GetLineString(line);
    N = int(Text.size());
    Origin = map ? r.left() : r.left() - m.FLeftCol * W;
    const int tab = std::max(1, m.FTabSize);
    // The same reach as the row's own text: columns to the right edge, four times as many for a proportional font.
    const int cols = r.width() / W + 2;
    const int want = map ? cols : (m.FLeftCol + cols) * (m.FMonospacedFont ? 1 : 4) + 16;
    Bound = N;
    if (N > want) {
        int col = 0, i = 0;
        for (; i < N && col <= want; ++i) col = Text.at(i) == u'\t' ? (col / tab + 1) * tab : col + 1;
        Bound = i;
    }
    if (map) {
        MapCols.resize(size_t(Bound) + 1);
        int col = 0;
        for (int i = 0; i < Bound; ++i) {
            MapCols[size_t(i)] = col;
            col = Text.at(i) == u'\t' ? (col / tab + 1) * tab : col + 1;
        }
        MapCols[size_t(Bound)] = col;
    } else {
        Display = m.OverlayText(line, Bound);
        Simple = m.FMetrics.IsSimple(Display);
    }
    // Find marks live in attribute objects only.
    TQvMemoStrings& L = m.Store();
    if (L.HasAttributeObject(line)) {
        const TAttribute* a = L.GetLineAttribute(line);
        FindId = a->FindId;
        FindWrapPos = a->FindWrapPos;
        FindWrapLen = a->FindWrapLen;
    }
    if (line > 0 && L.HasAttributeObject(line - 1)) PrevFindId = L.GetLineAttribute(line - 1)->FindId;
    Wrapped = L.IsLineWrapped(line);

    // The selection, start before end; column mode orders its (visual) columns too and takes them to this row.
    int sx = m.FSelStartX, sy = m.FSelStartY, ex = m.FSelEndX, ey = m.FSelEndY;
    if (m.FColumnMode) {
        sx = m.FromRealCursorPos(sy, sx);
        ex = m.FromRealCursorPos(ey, ex);
    }
    if (sy > ey || (sy == ey && sx > ex)) {
        std::swap(sx, ex);
        std::swap(sy, ey);
    }
    if (m.FColumnMode && sx > ex) std::swap(sx, ex);
    SelActive = m.FColumnMode ? sx != ex && sy <= ey : !(sx == ex && sy == ey);
    StrictlyInside = !m.FColumnMode && sy != ey && sy < line && line < ey;
    ColumnBlock = m.FColumnMode && sy <= line && line <= ey;
    FirstRow = line == sy || ColumnBlock;
    LastRow = line == ey || ColumnBlock;
    ContinuesBelow = !ColumnBlock && line == sy && sy < ey;
    StartedAbove = !ColumnBlock && line == ey && sy < ey;
    if (ColumnBlock) {
        A = m.ToRealCursorPos(line, sx, QString());
        B = m.ToRealCursorPos(line, ex, QString());
    } else {
        A = sx;
        B = ex;
    }
}

int TQvCustomMemo::TOccurrenceRow::Offset(int i) const
{
    if (Map) {
        if (i <= 0) return i * W;
        if (i <= Bound) return MapCols[size_t(i)] * W;
        return (MapCols[size_t(Bound)] + (i - Bound)) * W;
    }
    if (i <= 0 || Simple) return i * W;
    const int n = int(Display.size());
    if (i < n) return M.FMetrics.LeadingX(Display, i);
    return M.FMetrics.Width(Display) + (i - n) * W;
}

int TQvCustomMemo::TOccurrenceRow::Place(int S, int E, int& left, int& right) const
{
    const int x1 = Offset(S);
    int x2 = Offset(E);
    const int x3 = Offset(std::max(S, E - 1));
    if (x3 < x1 && x3 < x2) x2 = x3;   // right to left: the last character's edge bounds the match
    left = Origin + x1;
    right = Origin + x2;
    if (right < left) std::swap(left, right);
    if (right < R.left()) return -1;
    if (R.left() + R.width() < left) return 1;
    return 0;
}

void TQvCustomMemo::TOccurrenceRow::Paint(int S, int E, int left, int right, TColor bg, TColor fg) const
{
    if (right <= left) return;
    const QRect box = QRect(left, R.top(), right - left, H).intersected(R);
    if (box.isEmpty()) return;
    if (!Saved) {
        P->save();
        Saved = true;
    }
    // Only an occurrence cut by the row's text area needs a clip of its own (it replaces the one before; the paint
    // event's own region always applies). A whole one is drawn within its cells.
    if (box != QRect(left, R.top(), right - left, H))
        P->setClipRect(box);
    else if (P->hasClipping())
        P->setClipping(false);
    // The text run fills its cells itself unless its colour is the editor's background: no second fill then.
    const bool runFills = !Map && std::min(E, int(Display.size())) > S &&
                          (bg != M.FBkColor || bg == M.FHighlightMatchingWordColor);
    if (!runFills) P->fillRect(box, Q(M.ResolvedColor(bg)));
    if (Map) {
        // At map scale the text is its bars, in the text colour.
        const int barTop = R.top() + R.height() / 5;
        const int barH = std::max(1, R.height() - 2 * (R.height() / 5));
        const QColor ink = Q(M.ResolvedColor(fg));
        const int end = std::min(E, Bound);
        int k = S;
        while (k < end) {
            const QChar ch = Text.at(k);
            if (ch == u'\t' || ch == u' ' || ch.unicode() == 0xA0) {
                ++k;
                continue;
            }
            const int from = k;
            while (k < end && Text.at(k) != u'\t' && Text.at(k) != u' ' && Text.at(k).unicode() != 0xA0) ++k;
            const int x = R.left() + MapCols[size_t(from)] * W;
            P->fillRect(QRect(x, barTop, (MapCols[size_t(k)] - MapCols[size_t(from)]) * W, barH), ink);
        }
    } else {
        // The occurrence's text as the row shows it, in the regular face, where the row's own text stands.
        const int end = std::min(E, int(Display.size()));
        if (end > S) {
            TLineDrawContext c;
            c.Editor = &M;
            c.Canvas = P;
            c.Line = Line;
            c.Text = &Display;
            c.TextLimit = int(Display.size());
            c.RowRect = QRect(R.left(), R.top(), R.width(), H);
            c.WrapIndent = 0;
            c.LeftCol = M.FLeftCol;
            c.FontColor = fg;
            c.BrushColor = bg;
            c.FontStyle = 0;
            c.FontWeight = 0;
            M.DrawTextRun(c, S, end - S, Origin + Offset(S), false, false);
        }
    }
}

bool TQvCustomMemo::TOccurrenceRow::FindColors(TColor& bg, TColor& fg) const
{
    if (M.FFindAllOptions.bFindReplace) {
        if (!M.FSearchHighlightEnabled) return false;
        bg = M.FSearchHighlightColor;
        fg = M.FSearchHighlightTextColor;
    } else {
        bg = M.FHighlightFindColor;
        fg = M.FHighlightFindColorText;
    }
    return true;
}

void TQvCustomMemo::TOccurrenceRow::FindWrapPieces(const QString& t, bool caseLess)
{
    const int L = int(t.size());
    if (L < 2) return;
    const TQvMemoStrings& S = M.Store();
    const Qt::CaseSensitivity cs = caseLess ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // The first match in the characters around a cut that starts before it and ends after it; -1 when none.
    const auto overCut = [&](const QString& before, const QString& after) {
        const int b = int(std::min<qsizetype>(before.size(), L - 1)), a = int(std::min<qsizetype>(after.size(), L - 1));
        const QString joined = before.right(b) + after.left(a);
        for (qsizetype k = joined.indexOf(t, 0, cs); k >= 0 && k < b; k = joined.indexOf(t, k + 1, cs))
            if (k + L > b) return std::pair<int, int>(b - int(k), int(k + L) - b);
        return std::pair<int, int>(-1, 0);
    };
    if (Line + 1 < M.LineCount() && S.IsLineWrapped(Line + 1)) {
        const auto [inThis, inNext] = overCut(Text, S.GetLineString(Line + 1));
        if (inThis > 0) FindWrapPos = N - inThis + 1;
    }
    if (Wrapped && Line > 0) {
        const auto [inPrev, inThis] = overCut(S.GetLineString(Line - 1), Text);
        if (inPrev > 0) FindWrapLen = inThis;
    }
}

void TQvCustomMemo::TOccurrenceRow::LSP()
{
    TColor bg = 0, fg = 0;
    if (!FindColors(bg, fg)) return;
    for (const TLSPRange& rg : M.FLSPHighlightList) {
        int cx = int(rg.start.character) + 1, cy = int(rg.start.line);
        M.GetWrappedPos(cx, cy);
        if (cy != Line) continue;
        const int S = cx - 1;
        const int E = rg.start.line == rg.end.line ? S + int(rg.end.character) - int(rg.start.character) : N;
        if (E <= S) continue;
        if (PlaceAndPaint(S, E, bg, fg) > 0) break;
    }
}

void TQvCustomMemo::TOccurrenceRow::Kind(bool bFind, bool bCase, bool bSel, bool bAuto, bool bExpr)
{
    if (bFind && !M.FLSPHighlightList.isEmpty()) LSP();
    if (bExpr && M.FHighlightExpressionList.isEmpty()) return;
    if (StrictlyInside) return;
    const TFindAllSettings& fa = M.FFindAllOptions;
    if (bFind) {
        if (fa.bSelection && (Line < fa.StartY || Line > fa.EndY)) return;
        if (fa.bCursor && Line < fa.StartY) return;
    }
    if (N == 0) return;
    QStringList single;
    const QStringList* list;
    if (bExpr)
        list = &M.FHighlightExpressionList;
    else if (bFind)
        list = &M.FHighlightFinds;
    else if (bAuto) {
        single << M.FAutoHighlightWordString;
        list = &single;
    } else if (bSel)
        list = &M.FHighlightSelections;
    else
        list = &M.FHighlightWords;
    const int findCount = bFind ? int(list->size()) : 0;
    // A find of several lines is resolved through the rows' find marks: only its first line is ever searched.
    const int count = bFind ? std::min<int>(1, int(list->size())) : int(list->size());
    for (int index = 0; index < count; ++index) {
        QString t;
        int findLine = 1;
        if (bFind && findCount > 1) {
            if (FindId == 1)
                t = (*list)[0];
            else if (FindId >= 2 && FindId <= findCount && PrevFindId == FindId - 1) {
                t = (*list)[FindId - 1];
                findLine = FindId;
            }
        } else
            t = (*list)[index];
        if (t.isEmpty()) return;   // an empty entry ends the kind for the row
        if (t.endsWith(kOccInstantMark)) t.chop(1);
        if (t.isEmpty()) continue;
        if (!OneText(bFind, bCase, bSel, bAuto, bExpr, index, t, findLine, findCount)) return;
    }
}

bool TQvCustomMemo::TOccurrenceRow::OneText(bool bFind, bool bCase, bool bSel, bool bAuto, bool bExpr, int index,
                                            const QString& t, int findLine, int findCount)
{
    const TFindAllSettings& fa = M.FFindAllOptions;
    const THighlightExpressionOption* opt = bExpr ? M.HighlightExpressionOption(index) : nullptr;
    const THighlightExpressionOption plain;
    if (bExpr && !opt) opt = &plain;
    // Colours.
    TColor bg = 0, fg = 0;
    if (bExpr) {
        bg = opt->BackgroundColor;
        fg = opt->TextColor;
    } else if (bFind) {
        if (!FindColors(bg, fg)) return false;
    } else if (bAuto) {
        bg = M.FSearchHighlightColor;
        fg = M.FSearchHighlightTextColor;
    } else
        bg = M.HighlightColorForIndex(bSel ? M.FHighlightSelectionColor : M.FHighlightWordsColor, index, fg);

    if (bFind && findCount <= 1 && !fa.bRegEx && FindWrapPos == 0 && FindWrapLen == 0) FindWrapPieces(t, !fa.bCase);
    // The rest of a match that began on the row above.
    if (bFind && Wrapped && FindWrapLen > 0) {
        if (PlaceAndPaint(0, std::min<int>(FindWrapLen, N), bg, fg) != 0) return false;
    }

    // The search mode, kept for every further search of the text.
    TOccMode mode;
    bool caseLess = false;
    if (bExpr) {
        mode = opt->MatchRegEx ? TOccMode::RegEx : opt->MatchCase ? TOccMode::Exact : TOccMode::NoCase;
        caseLess = !opt->MatchCase;
    } else if (bFind) {
        mode = fa.bRegEx ? TOccMode::RegEx : fa.bCase ? TOccMode::Exact : TOccMode::NoCase;
        caseLess = !fa.bCase;
    } else
        mode = bCase || fa.bCase ? TOccMode::Exact : TOccMode::NoCase;
    const int L = int(t.size());
    // A plain text is searched only where it can show; a row with a match running on into the next row is searched
    // whole, as a match right of the view ends the search before that part is painted.
    const int maxEnd = (Bound < N && !(bFind && FindWrapPos > 0)) ? Bound + L - 1 : 0;
    std::unique_ptr<QvPcreMatcher> matcher;
    if (mode == TOccMode::RegEx) matcher = std::make_unique<QvPcreMatcher>(OccurrencePattern(t, caseLess));
    int len = L;
    auto search = [&](int from) -> int {
        if (from < 1) from = 1;
        if (from > N) return 0;
        switch (mode) {
        case TOccMode::Exact: return WPosWildMax(t, Text, from, maxEnd, false);
        case TOccMode::NoCase: return WNoCasePosMax(t, Text, from, maxEnd);
        case TOccMode::RegEx:
            if (matcher->Find(Text, from - 1) != QvPcre::Status::Match) return 0;
            len = int(matcher->Length());
            return int(matcher->Start()) + 1;
        }
        return 0;
    };

    int pos = search(1);
    // Line n >= 2 of a multi-line find continues the match of the row above: it must stand at the row's start.
    if (findLine >= 2 && pos > 1) return false;
    bool wrapTaken = false;
    while (pos > 0 || (bFind && !wrapTaken && FindWrapPos > 0)) {
        int S, E;
        if (pos > 0) {
            if (bFind) {
                bool skip = fa.bWord && !M.IsWholeWordAt(Line, pos, len);
                if (!skip && fa.bSkipTags) skip = M.IsTagNameStart(Line, pos);
                if (!skip && (fa.bSkipStrings || fa.bSkipComments)) {
                    const int ctx = M.GetSyntaxContextAt(Line, pos - 1);
                    skip = (ctx == 2 && fa.bSkipStrings) || (ctx == 1 && fa.bSkipComments);
                }
                if (skip) {
                    pos = search(pos + 1);
                    continue;
                }
            }
            S = pos - 1;
            E = S + len;
        } else {
            // The start of a match that runs on into the next row: from its column to the row's end, once.
            wrapTaken = true;
            S = FindWrapPos - 1;
            E = N;
            if (S < 0 || S >= N) break;
        }

        // Acceptance.
        bool accepted = true;
        if (!(bExpr && !opt->MatchWholeWord) && !bFind && !bSel) {
            const bool tag = E > S && Text.at(S) == u'<' && Text.at(E - 1) == u'>';
            if (!tag) {
                if (S > 0 && !M.IsWordDelimiter(Text.at(S - 1))) accepted = false;
                if (E < N && !M.IsWordDelimiter(Text.at(E))) accepted = false;
            }
        }
        if (bFind && fa.bSelection && fa.bColumn) {
            if (S < fa.StartX || E > fa.EndX) accepted = false;
        } else if (bFind && fa.bSelection) {
            if (Line == fa.StartY && S < fa.StartX) accepted = false;
            if (Line == fa.EndY && E > fa.EndX) accepted = false;
        }
        if (bFind && fa.bCursor && Line == fa.StartY && S < fa.StartX) accepted = false;
        if (!accepted) {
            pos = search(E + (E == S ? 2 : 1));
            continue;
        }

        // Selection rules: selected characters keep the selection's colours.
        int cut2From = -1;   // the second piece of a match split by a selection inside it
        if (SelActive && (FirstRow || LastRow)) {
            if (FirstRow && LastRow) {
                // A one-line selection or a row of a column block.
                if (A <= S && S < B) {
                    // Starts inside the selection: left out; the occurrences behind the selection still show.
                    pos = search(B + 1);
                    continue;
                }
                if (S < A && A <= E && E < B)
                    E = A;
                else if (S < A && E >= B)
                    cut2From = B;   // the selection lies inside the match: the parts before and after it
            } else if (ContinuesBelow) {
                if (S >= A) return true;   // everything from here on is selected
                if (E >= A) E = A;
            } else if (StartedAbove && S < B) {
                // The last row of a selection from above: selected up to B.
                pos = search(B + 1);
                continue;
            }
        }

        // The first line of a multi-line find ends its row.
        if (bFind && findCount > 1 && FindId == 1 && N - E > 1) {
            pos = search(E + (E == S ? 2 : 1));
            continue;
        }

        const int origE = E;
        if (E > S) {
            if (cut2From >= 0) {
                const int first = PlaceAndPaint(S, A, bg, fg);
                if (first > 0) return true;
                if (origE > cut2From && PlaceAndPaint(cut2From, origE, bg, fg) > 0) return true;
            } else if (PlaceAndPaint(S, E, bg, fg) > 0)
                return true;   // right of the view: nothing further can show
        }
        pos = search(E + (E == S ? 2 : 1));
    }
    return true;
}

void TQvCustomMemo::DrawOccurrenceHighlights(QPainter* p, int line, const QRect& rect, bool bFind, bool bCase,
                                             bool bSelectionKind, bool bAutoWord, bool bDocumentMap, bool bExpression)
{
    if (FClosing || !p || line < 0 || line >= LineCount()) return;
    TOccurrenceRow row(*this, p, line, rect, bDocumentMap);
    row.Kind(bFind, bCase, bSelectionKind, bAutoWord, bExpression);
}

void TQvCustomMemo::DrawOccurrenceHighlights(QPainter* p, int line, const QRect& rect, bool bDocumentMap)
{
    if (FClosing || !p || line < 0 || line >= LineCount()) return;
    const bool smart = FSmartHighlightOptions.Enabled && !FAutoHighlightWordString.isEmpty();
    if (!smart && FHighlightWords.isEmpty() && FHighlightFinds.isEmpty() && FLSPHighlightList.isEmpty() &&
        FHighlightSelections.isEmpty() && FHighlightExpressionList.isEmpty())
        return;
    // One row state for the five kinds; later kinds paint over earlier ones.
    TOccurrenceRow row(*this, p, line, rect, bDocumentMap);
    if (smart)
        row.Kind(false, FSmartHighlightOptions.CaseSensitive, !FSmartHighlightOptions.OnlyWholeWords, true, false);
    row.Kind(false, true, false, false, false);
    row.Kind(true, FFindAllOptions.bCase, false, false, false);
    row.Kind(false, false, true, false, false);
    row.Kind(false, false, false, false, true);
}

void TQvCustomMemo::DrawLSPDocumentHighlights(QPainter* p, int line, const QRect& rect, bool bDocumentMap)
{
    if (FClosing || !p || line < 0 || line >= LineCount() || FLSPHighlightList.isEmpty()) return;
    TOccurrenceRow row(*this, p, line, rect, bDocumentMap);
    row.LSP();
}

TColor TQvCustomMemo::HighlightColorForIndex(TColor color, int index, TColor& textColor) const
{
    const TQvCustomMemoStyles* def = SyntaxStyles();
    const TColor back = ResolvedColor(def && !def->SyntaxName.isEmpty() ? def->BkColor : FBackgroundColor);
    int h = 0, s = 0, l = 0;
    OccurrenceRgbToHsl(BlendColorsPercent(back, ResolvedColor(color), 50), h, s, l);
    h += OccurrenceHueShift(index);
    if (h > 360) h -= 360;
    int bh = 0, bs = 0, bl = 0;
    OccurrenceRgbToHsl(back, bh, bs, bl);
    textColor = bl <= 40 ? TColor(0xFFFFFF) : TColor(0);
    return OccurrenceHslToRgb(h / 360.0, s / 100.0, l / 100.0);
}
