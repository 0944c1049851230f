// Bracket and quote matching at the caret: which bracket counts given the scan state, the partner search over
// the per-line bracket strings, the quote search, and the lines repainted when the pair moves.
#include "QvMemoControl/control/QvMemo.h"
#include "common/QvHotPath.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <atomic>

namespace {
const QString kOpenBraces = QStringLiteral("({[");
const QString kCloseBraces = QStringLiteral(")}]");
// Lines between the one a bracket walk tests and the one whose attribute it fetches meanwhile.

// 1-based place of c in set (0: none). A plain loop: the scanner asks this for every token start of every line.
int BraceKind(const QString& set, QChar c)
{
    if (c.isNull()) return 0;
    const QChar* p = set.constData();
    for (qsizetype k = 0, n = set.size(); k < n; ++k)
        if (p[k] == c) return int(k) + 1;
    return 0;
}

// Whether the character before index i is preceded by an odd run of backslash-like escape characters.
bool EscapedAt(const QString& s, int i, QChar esc)
{
    int n = 0;
    while (i - 1 - n >= 0 && s[i - 1 - n] == esc) ++n;
    return n % 2 == 1;
}

// The scan state before the character at 0-based index i of a line whose start state is lineStart.
struct TBraceLineScan {
    TQvCustomMemo* memo;
    int line;
    TStyle start;
    TStyle At(int i)
    {
        TStyle s = start;
        if (i > 0) memo->GetUpLineStyle(line, 0, i, s, false);
        return s;
    }
};
}  // namespace

void TQvCustomMemo::AddLineBrace(QChar ch, int line, TAttribute* attribute)
{
    // Runs on the scanning thread too: the closing flag is the scanner's, a line without its attribute is written
    // under the store's lock.
    if (FScanHost.FClosing || line < 0) return;
    int k = BraceKind(FLeftBraces, ch);
    if (k == 0) k = BraceKind(FRightBraces, ch);
    if (k < 1 || k > 3) return;
    auto add = [&](TAttribute& a) { (k == 1 ? a.Braces1 : k == 2 ? a.Braces2 : a.Braces3).append(ch); };
    if (attribute)
        add(*attribute);
    else
        Store().ModifyLineAttribute(line, add);
}

bool TQvCustomMemo::BraceCounts(const TStyle& st, const TQvCustomMemoStyles* def, int kind, bool startedInString) const
{
    if (kind < 1 || kind > 3) return false;
    const QString o(kOpenBraces[kind - 1]), c(kCloseBraces[kind - 1]);
    const TStyleProperties& p = st.Properties;
    if (FIsHtml && !p.GetValue(spInScript)) return false;
    if (FActive) {
        if (const TQvCustomMemoStyles* d = FActive->StyleOfBlockKind(p.ScriptType)) def = d;
    }
    if (!def) return true;
    const bool inComment = p.GetValue(spInComment), inLine = p.GetValue(spInLineComment);
    const bool inString = p.BracketId >= 0, inBlock = st.Block.Id >= 0;
    if (o == def->CommentStartA || o == def->CommentStartB || c == def->CommentEndA || c == def->CommentEndB)
        return !inString && !inLine && !inBlock;
    for (const auto& b : def->Blocks) {
        if ((b->Start == o && !b->Stop.isEmpty()) || (b->Stop == c && !b->Start.isEmpty()))
            return !inComment && !inLine && !inString;
    }
    if (def->Symbols.contains(o) && def->Symbols.contains(c)) {
        if (inComment || inLine || (inString && !startedInString)) return false;
        // Inside a forced block the block in force decides: one with a stop marker hides its brackets.
        if (st.Block.Force && inBlock && st.Block.Id < int(def->Blocks.size()) &&
            !def->Blocks[size_t(st.Block.Id)]->Stop.isEmpty())
            return false;
        return true;
    }
    return false;
}

// The partner of the bracket of kind `kind` searched from 0-based index x of line y (x included); fx/fy get
// the partner's 0-based position, or -1.
int TQvCustomMemo::BraceSearch(int x, int y, int kind, bool forward, int& fx, int& fy)
{
    fx = fy = -1;
    const QChar self = forward ? kOpenBraces[kind - 1] : kCloseBraces[kind - 1];
    const QChar partner = forward ? kCloseBraces[kind - 1] : kOpenBraces[kind - 1];
    const TQvCustomMemoStyles* main = SyntaxStyles();
    TStyle caretState;
    TQvCustomMemoStyles* def = FScanner->GetStyleAt(std::max(0, x), y, caretState);
    const bool inString = main && caretState.Properties.BracketId >= 0;
    const QChar wall = caretState.Properties.BracketId == 0 ? QChar(u'\'') : QChar(u'"');
    const QChar esc = def && def->Escape.size() == 1 ? def->Escape[0] : QChar();
    int depth = 0;

    // Walks one line character by character; true when the search ended (found or stopped at a wall).
    auto walk = [&](int line, int from) -> bool {
        const QString s = LineText(line);
        TBraceLineScan scan{this, line, {}};
        if (main) GetUpStyle(scan.start, line - 1, false);
        const int n = int(s.size());
        for (int i = from; forward ? i < n : i >= 0; i += forward ? 1 : -1) {
            const QChar ch = s[i];
            if (inString && ch == wall && (esc.isNull() || !EscapedAt(s, i, esc))) return true;
            if (ch != partner && ch != self) continue;
            if (main && !BraceCounts(scan.At(i), def, kind, inString)) continue;
            if (ch == partner) {
                if (depth == 0) {
                    fx = i;
                    fy = line;
                    return true;
                }
                --depth;
            } else {
                ++depth;
            }
        }
        return false;
    };

    if (walk(y, x)) return fx;
    const int n = LineCount();
    for (int line = forward ? y + 1 : y - 1; forward ? line < n : line >= 0; line += forward ? 1 : -1) {
        if (FClosing) return -1;
        if (!main) {
            if (walk(line, forward ? 0 : LineLength(line) - 1)) return fx;
            continue;
        }
        // Most lines have no bracket of the kind: the store skips them in one locked pass and hands over the
        // bracket string the scan kept for the next row that has one (in its object or its compact record).
        QString b;
        line = Store().NextRowWithBraces(line, forward ? 1 : -1, kind, b);
        if (line < 0) break;
        if (b.isEmpty()) continue;
        const int startDepth = depth;
        bool reaches = false;
        for (int i = forward ? 0 : int(b.size()) - 1; forward ? i < b.size() : i >= 0; i += forward ? 1 : -1) {
            if (b[i] == partner) {
                if (depth == 0) {
                    reaches = true;
                    break;
                }
                --depth;
            } else if (b[i] == self) {
                ++depth;
            }
        }
        if (reaches) {
            depth = startDepth;
            walk(line, forward ? 0 : LineLength(line) - 1);
            return fx;
        }
    }
    return -1;
}

bool TQvCustomMemo::QuotePairSearch(int x, int y, QChar q, bool fromAfter)
{
    const QString s = LineText(y);
    TStyle st;
    TQvCustomMemoStyles* def = FScanner->GetStyleAt(fromAfter ? x + 1 : x, y, st);
    if (!def) return false;
    const TStyleProperties& p = st.Properties;
    const QChar esc = def->Escape.size() == 1 ? def->Escape[0] : QChar();
    const bool verbatim = p.GetValue(spVerbatimString);
    // Inside a script string the other quote is a wall.
    QChar wall;
    if (p.ScriptStringId >= 0) {
        const QChar own = p.ScriptStringId == 0 ? QChar(u'\'') : QChar(u'"');
        if (own != q) wall = own;
    }
    const bool sections = FIsHtml && FScanHost.FAllowSyntaxInStrings;
    const int n = LineCount();
    // The scanner keeps its opened and closed marks only at a step's end: a string kind that starts or ends at
    // the quote tells the same.
    auto kindBefore = [&](int cols) {
        TStyle b;
        FScanner->GetStyleAt(std::max(0, cols), y, b);
        return int(b.Properties.BracketId);
    };
    const bool opened = fromAfter && (p.GetValue(spStringOpened) || (p.BracketId >= 0 && kindBefore(x) < 0));
    if (opened) {
        int line = y, i = x + 1;
        while (line < n) {
            const QString t = LineText(line);
            for (; i < t.size(); ++i) {
                if (sections && t[i] == u'<' && i + 1 < t.size() && (t[i + 1] == u'?' || t[i + 1] == u'%')) {
                    const QString close = QString(t[i + 1]) + u'>';
                    const int j = int(t.indexOf(close, i + 2));
                    if (j >= 0) {
                        i = j + 1;
                        continue;
                    }
                }
                if (!wall.isNull() && t[i] == wall) return false;
                if (t[i] != q) continue;
                if (!verbatim && !esc.isNull() && EscapedAt(t, i, esc)) continue;
                FLeftBrace = {x + 1, y, 0};
                FRightBrace = {i + 1, line, 0};
                return true;
            }
            ++line;
            i = 0;
            if (FClosing) return false;
        }
        FLeftBrace = {x + 1, y, 0};
        return false;
    }
    if (!fromAfter) {
        if (!p.GetValue(spStringClosed) && !(p.BracketId < 0 && x >= 1 && kindBefore(x - 1) >= 0)) return false;
        int line = y, i = x - 2;
        while (line >= 0) {
            const QString t = LineText(line);
            for (; i >= 0; --i) {
                if (sections && t[i] == u'>' && i > 0 && (t[i - 1] == u'?' || t[i - 1] == u'%')) {
                    const QString open = QString(u'<') + t[i - 1];
                    const int j = int(t.lastIndexOf(open, i - 2));
                    if (j >= 0) {
                        i = j;
                        continue;
                    }
                }
                if (!wall.isNull() && t[i] == wall) return false;
                if (t[i] != q) continue;
                if (!esc.isNull() && i > 0 && t[i - 1] == esc) continue;
                FLeftBrace = {i + 1, line, 0};
                FRightBrace = {x, y, 0};
                return true;
            }
            if (--line >= 0) i = LineLength(line) - 1;
            if (FClosing) return false;
        }
        FRightBrace = {x, y, 0};
    }
    return false;
}

bool TQvCustomMemo::MatchBraces(int x, int y)
{
    if (FHighlightBracesWhenInside || FClosing) return false;
    if (y < 0) y = FCurY;
    if (x < 0) x = FCurX;
    const TBracePoint oldL = FLeftBrace, oldR = FRightBrace;
    FLeftBrace = FRightBrace = TBracePoint{-1, -1, 0};
    auto changed = [&] {
        return oldL.x != FLeftBrace.x || oldL.Y != FLeftBrace.Y || oldR.x != FRightBrace.x || oldR.Y != FRightBrace.Y;
    };
    if (!FHighlightBraces || y >= LineCount() || x < 0 || x > LineLength(y)) return changed();
    const QString s = LineText(y);
    const QChar after = x < s.size() ? s[x] : QChar();
    const QChar before = x > 0 ? s[x - 1] : QChar();
    // Most caret positions have no bracket or quote beside them: they cost no scan.
    const TQvCustomMemoStyles* mainDef = SyntaxStyles();
    auto candidate = [&](QChar c) {
        return !c.isNull() && (kOpenBraces.contains(c) || kCloseBraces.contains(c) ||
                               (mainDef && (c == u'"' || c == u'\'' || c == u'`' || c == mainDef->StringSymbol ||
                                            c == mainDef->CharSymbol)));
    };
    if (!candidate(after) && !candidate(before)) return changed();

    // Quotes of the definition in force.
    TStyle at;
    if (const TQvCustomMemoStyles* def = FScanner->GetStyleAt(x, y, at)) {
        QString quotes;
        if (!def->CharSymbol.isNull()) quotes += def->CharSymbol;
        if (!def->StringSymbol.isNull()) quotes += def->StringSymbol;
        auto isQuote = [&](QChar c) { return !c.isNull() && quotes.contains(c); };
        if (isQuote(before)) {
            if (isQuote(after) && QuotePairSearch(x, y, after, true)) return true;
            FLeftBrace = FRightBrace = TBracePoint{-1, -1, 0};
            if (QuotePairSearch(x, y, before, false)) return true;
            FLeftBrace = FRightBrace = TBracePoint{-1, -1, 0};
        } else if (isQuote(after)) {
            if (QuotePairSearch(x, y, after, true)) return true;
            FLeftBrace = FRightBrace = TBracePoint{-1, -1, 0};
        }
    }

    auto counts = [&](int col, int kind) {
        if (!SyntaxStyles()) return true;
        TStyle st;
        const TQvCustomMemoStyles* d = FScanner->GetStyleAt(col, y, st);
        return BraceCounts(st, d, kind, st.Properties.BracketId >= 0);
    };
    int o1 = BraceKind(kOpenBraces, after);
    int o2 = o1 == 0 ? BraceKind(kOpenBraces, before) : 0;
    if (!after.isNull() && after == before && o1) {
        o2 = o1;
        o1 = 0;
    }
    int fx = -1, fy = -1;
    if (o1 || o2) {
        const int k = std::max(o1, o2);
        if (counts(o1 ? x : x - 1, k)) {
            if (o1) {
                const int c2 = BraceKind(kCloseBraces, before);
                if (c2) {
                    BraceSearch(x - 2, y, c2, false, fx, fy);
                    FLeftBrace = {fx < 0 ? -1 : fx + 1, fy, 0};
                    FRightBrace = {x, y, 0};
                } else {
                    BraceSearch(x + 1, y, o1, true, fx, fy);
                    FLeftBrace = {x + 1, y, 0};
                    FRightBrace = {fx < 0 ? -1 : fx + 1, fy, 0};
                }
            } else {
                BraceSearch(x, y, o2, true, fx, fy);
                FLeftBrace = {x, y, 0};
                FRightBrace = {fx < 0 ? -1 : fx + 1, fy, 0};
            }
        }
        return changed();
    }
    int c = BraceKind(kCloseBraces, before);
    int cx = x - 1;
    if (!c) {
        c = BraceKind(kCloseBraces, after);
        cx = x;
    }
    if (c && counts(cx, c)) {
        BraceSearch(cx - 1, y, c, false, fx, fy);
        FLeftBrace = {fx < 0 ? -1 : fx + 1, fy, 0};
        FRightBrace = {cx + 1, y, 0};
    }
    return changed();
}

void TQvCustomMemo::AddToLineList(std::array<int, 21>& list, int line) const
{
    if (line < 0) return;
    for (int& v : list) {
        if (v == line) return;
        if (v < 0) {
            v = line;
            return;
        }
    }
}

QV_TYPING_PATH void TQvCustomMemo::UpdateLineAndBraces(int oldline, int newline, bool bChange)
{
    if (FClosing || FHexView) return;
    const int oldLx = FLeftBrace.x, oldRx = FRightBrace.x;
    const TTagPosData oldTag = FTagPosData;
    const int oldLY = FLeftBrace.Y, oldRY = FRightBrace.Y;
    if (!FHighlightBracesWhenInside) FLeftBrace.x = FRightBrace.x = -1;
    FAlines.fill(-1);
    const bool caretWasShown = FCaretVisible;
    const bool caretSide = FHighlightBraces && !FHighlightBracesWhenInside;
    auto listBraceLine = [&](int ly, int ry) {
        if (ly >= 0 && ly != oldline && ly != newline)
            AddToLineList(FAlines, ly);
        else if (ry >= 0 && ry != oldline && ry != newline)
            AddToLineList(FAlines, ry);
    };
    if (caretSide) listBraceLine(oldLY, oldRY);
    if (!FHighlightBracesWhenInside && MatchBraces(-1, -1)) listBraceLine(FLeftBrace.Y, FRightBrace.Y);
    SetUpdateCheckTagsToHighlight(true);
    auto repaintList = [&] {
        for (int line : FAlines) {
            if (line < 0) break;
            if (bChange)
                InvalidateLines(line, line);
            else
                RedrawLine(line);
            DrawAnnotationLine(line);
        }
    };
    if (newline == oldline) {
        const bool braceMoved = caretSide && (oldLx != FLeftBrace.x || oldRx != FRightBrace.x);
        const bool tagMoved = oldTag.StartX != FTagPosData.StartX || oldTag.StartEndX != FTagPosData.StartEndX ||
                              oldTag.EndX != FTagPosData.EndX;
        if (braceMoved || tagMoved) {
            AddToLineList(FAlines, oldline);
            repaintList();   // the listed rows are requested at once; no whole-window repaint
            return;
        }
        repaintList();
        if (!bChange && caretWasShown && !FCaretVisible) UpdateCaretPos(true);
        return;
    }
    if (FWordWrap || FForceWrap) {
        for (int l : {oldline, newline}) {
            int first = l;
            while (first > 0 && first < LineCount() && GetWrapped(first)) --first;
            if (first != l) AddToLineList(FAlines, first);
        }
    }
    AddToLineList(FAlines, oldline);
    AddToLineList(FAlines, newline);
    repaintList();
}

QV_TYPING_PATH void TQvCustomMemo::UpdateBracesAfterCaretMove()
{
    if (FClosing || (FCurX == FBraceCaretX && FCurY == FBraceCaretY)) return;
    const int old = FBraceCaretY < 0 || FBraceCaretY >= LineCount() ? FCurY : FBraceCaretY;
    FBraceCaretX = FCurX;
    FBraceCaretY = FCurY;
    UpdateLineAndBraces(old, FCurY, false);
}

void TQvCustomMemo::UpdateBraceLines(int xLeft, int yLeft, int xRight, int yRight)
{
    if (FClosing) return;
    const int oldL = FLeftBrace.Y, oldR = FRightBrace.Y;
    // The analysis thread reports 0-based columns; the pair is kept as 1-based character indexes, as the caret's
    // own matching stores it and the painters read it.
    FLeftBrace = {xLeft >= 0 ? xLeft + 1 : xLeft, yLeft, 1};
    FRightBrace = {xRight >= 0 ? xRight + 1 : xRight, yRight, 1};
    for (int line : {oldL, oldR, yLeft, yRight}) {
        if (line < 0) continue;
        RedrawLine(line);
        DrawAnnotationLine(line);
    }
}

void TQvCustomMemo::ClearLineAndBraces(bool ARedraw)
{
    if (FHighlightBracesWhenInside) return;
    FLeftBrace = FRightBrace = TBracePoint{-1, -1, 0};
    FAlines.fill(-1);
    if (ARedraw) Invalidate();
}
