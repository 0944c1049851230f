// Caret movement of the editor control: characters, words, lines, pages, line and document ends, matching
// braces and the spell-check position.
#include "QvMemo.h"
#include "QvMemoControl/textio/QvBlanks.h"

#include <QScrollBar>
#include <QTextBoundaryFinder>

namespace {

bool IsLetterOrDigit(QChar c)
{
    return c.isLetter() || c.category() == QChar::Number_DecimalDigit;
}
bool IsJoiner(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('_');
}
bool IsOpenBracket(QChar c)
{
    return c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{');
}
bool IsCloseBracket(QChar c)
{
    return c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}');
}
using QvBlanks::IsBlank;
// A character of the text, or a null character outside it.
QChar At(const QString& s, int i)
{
    return i >= 0 && i < s.size() ? s.at(i) : QChar();
}
using QvBlanks::FirstNonBlank;

}  // namespace

bool TQvCustomMemo::IsCachedDelimiter(QChar c) const
{
    return !c.isNull() && (FCachedDelimiters.contains(c) || FUserDelimiters.contains(c));
}

// ---- helpers ----

bool TQvCustomMemo::KbExtends(TShiftState shift) const
{
    // A Shift step extends only while the caret still stands at the selection's moving end.
    return ((shift & ssShift) || FSelectionMode) && FCurX == FPrevSelX && FCurY == FPrevSelY;
}

int TQvCustomMemo::KbNextVisibleLine(int from, int to) const
{
    const int n = LineCount();
    to = std::min(to, n - 1);
    while (to < n && to > from && LineHidden(to)) ++to;
    return (to >= n || to < 0) ? from : to;
}

int TQvCustomMemo::KbPrevVisibleLine(int from, int to) const
{
    to = std::clamp(to, 0, std::max(0, from));
    while (to > 0 && LineHidden(to)) --to;
    return to;
}

QString TQvCustomMemo::KbTrimmedLine(int line) const
{
    QString t = LineText(line);
    int n = int(t.size());
    while (n > 0 && (t.at(n - 1) == QLatin1Char(' ') || t.at(n - 1) == QChar(0xA0))) --n;
    t.truncate(n);
    return t;
}

void TQvCustomMemo::KbScrollLine(int dY)
{
    const int rows = FCellSize.H > 0 ? EditorRect(true, -1).height() / FCellSize.H : 1;
    const int lastTop = std::max(0, GetVisibleLineCount() - std::max(1, rows));
    const int top = dY > 0 ? std::min(FTopLine + 1, lastTop) : std::max(0, FTopLine - 1);
    if (top == FTopLine) return;
    SetTopLine(top);
    if (FSbVert) FSbVert->setValue(FTopLine);
}

// ---- word steps; each answers the column and sets y to the line, or answers -1 for no move ----

bool TQvCustomMemo::KbWordLeftStop(QChar b, QChar c, bool bSkipWordSymbols) const
{
    const auto space = [](QChar ch) { return ch.isSpace(); };
    if (bSkipWordSymbols) return IsLetterOrDigit(c) && (IsCachedDelimiter(b) || space(b) || IsJoiner(b));
    return ((IsLetterOrDigit(c) || IsJoiner(c)) && (IsCachedDelimiter(b) || space(b))) ||
           (IsCachedDelimiter(c) && space(b)) || IsOpenBracket(c) || IsOpenBracket(b);
}

bool TQvCustomMemo::KbWordRightStop(QChar c0, QChar c1, bool bSkipWordSymbols, bool bDeleteWord) const
{
    const auto space = [](QChar ch) { return ch.isSpace(); };
    if (bDeleteWord)
        return bSkipWordSymbols ? IsLetterOrDigit(c0) && (IsCachedDelimiter(c1) || space(c1))
                                : ((IsLetterOrDigit(c0) || IsJoiner(c0)) && (IsCachedDelimiter(c1) || space(c1))) ||
                                      (IsCachedDelimiter(c0) && (IsLetterOrDigit(c1) || space(c1)));
    return ((IsLetterOrDigit(c0) || IsJoiner(c0)) && (IsCachedDelimiter(c1) || space(c1))) ||
           (!bSkipWordSymbols && ((IsCachedDelimiter(c0) && space(c1)) || IsCloseBracket(c0) || IsCloseBracket(c1)));
}

int TQvCustomMemo::KbWordRightOverSeams(bool bSkipWordSymbols, bool bDeleteWord, int& y)
{
    if (FWordWrap || FColumnMode) return KbWordRight(bSkipWordSymbols, bDeleteWord, y);
    const int x0 = FCurX, y0 = FCurY;
    // The end of a row that the next continues is the next row's start.
    if (FCurX >= LineLength(FCurY) && GetWrapped(FCurY + 1)) FCurX = 0, ++FCurY;
    int x = KbWordRight(bSkipWordSymbols, bDeleteWord, y);
    // Stopped by the row's end: the seam is a stop only where the word ends there, else the motion goes on.
    while (x >= 0 && y == FCurY && x >= LineLength(y) && GetWrapped(y + 1) && LineLength(y) > 0 &&
           LineLength(y + 1) > 0) {
        if (KbWordRightStop(LineText(y).back(), LineText(y + 1).at(0), bSkipWordSymbols, bDeleteWord)) {
            x = 0;
            ++y;
            break;
        }
        FCurX = 0;
        FCurY = y + 1;
        x = KbWordRight(bSkipWordSymbols, bDeleteWord, y);
    }
    FCurX = x0;
    FCurY = y0;
    return x;
}

int TQvCustomMemo::KbWordLeftOverSeams(bool bSkipWordSymbols, int& y)
{
    y = FCurY;
    if (FWordWrap || FColumnMode) return KbWordLeft(bSkipWordSymbols);
    const int x0 = FCurX, y0 = FCurY;
    // The start of a continued row is the end of the row before it.
    if (FCurX == 0 && GetWrapped(FCurY)) {
        --FCurY;
        FCurX = LineLength(FCurY);
    }
    int x = KbWordLeft(bSkipWordSymbols);   // (it may step to the row above: FCurY follows)
    y = FCurY;
    while (x == 0 && GetWrapped(y) && LineLength(y) > 0 && LineLength(y - 1) > 0 &&
           !KbWordLeftStop(LineText(y - 1).back(), LineText(y).at(0), bSkipWordSymbols)) {
        FCurY = y - 1;
        FCurX = LineLength(FCurY);
        x = KbWordLeft(bSkipWordSymbols);
        y = FCurY;
    }
    FCurX = x0;
    FCurY = y0;
    return x;
}

int TQvCustomMemo::KbWordLeft(bool bSkipWordSymbols)
{
    const QString t = KbTrimmedLine(FCurY);
    int p = FCurX - 1;
    if (FColumnMode && p < 0) return -1;
    if (p > t.size()) p = int(t.size()) - 1;
    while (p > 0) {
        if (KbWordLeftStop(At(t, p - 1), At(t, p), bSkipWordSymbols)) break;
        --p;
    }
    if (p < 0) {
        if (FCurY == 0) return 0;
        const int y = KbPrevVisibleLine(FCurY, FCurY - 1);
        SetCurY(y);
        return LineLength(y);
    }
    return p;
}

int TQvCustomMemo::KbWordRight(bool bSkipWordSymbols, bool bDeleteWord, int& y)
{
    y = FCurY;
    const QString t = KbTrimmedLine(FCurY);
    const int n = int(t.size());
    int p = FCurX + 1;
    if (FColumnMode && p > n) return -1;
    while (p < n) {
        if (KbWordRightStop(t.at(p - 1), t.at(p), bSkipWordSymbols, bDeleteWord)) break;
        ++p;
    }
    if (p > n) {
        const int next = KbNextVisibleLine(FCurY, FCurY + 1);
        if (next != FCurY) {
            y = next;
            return FirstNonBlank(LineText(next));
        }
    }
    return p;
}

int TQvCustomMemo::KbWordStartLeft(bool bSkipWordSymbols, int& y)
{
    y = FCurY;
    auto cls = [&](QChar c) {
        if (c.isNull() || c.isSpace() || (bSkipWordSymbols && IsCachedDelimiter(c))) return 1;
        return IsCachedDelimiter(c) ? 2 : 0;
    };
    const QString s = LineText(FCurY);
    int p = FCurX - 1;
    if (FColumnMode && p < 0) return -1;
    if (p < 0) {
        if (FCurY == 0) return 0;
        y = KbPrevVisibleLine(FCurY, FCurY - 1);
        return int(KbTrimmedLine(y).size());
    }
    while (p > 0 && cls(At(s, p)) == 1) --p;
    if (p == 0) return 0;
    const int k = cls(At(s, p));
    while (p > 0 && cls(At(s, p - 1)) == k) --p;
    return p;
}

int TQvCustomMemo::KbWordStartRight(bool bSkipWordSymbols, int& y)
{
    y = FCurY;
    auto cls = [&](QChar c) {
        if (c.isSpace() || (bSkipWordSymbols && IsCachedDelimiter(c))) return 1;
        return IsCachedDelimiter(c) ? 2 : 0;
    };
    const QString t = KbTrimmedLine(FCurY);
    const int n = int(t.size());
    if (FColumnMode && FCurX + 1 > n) return -1;
    if (FCurX < n) {
        const int k = cls(t.at(FCurX));
        int p = FCurX;
        while (p < n && cls(t.at(p)) == k) ++p;
        while (p < n && cls(t.at(p)) == 1) ++p;
        return p;
    }
    // At or past the end: the first word start on a following line.
    for (int line = FCurY + 1; line < LineCount(); ++line) {
        if (LineHidden(line)) continue;
        const QString s = LineText(line);
        for (int i = 0; i < s.size(); ++i)
            if (cls(s.at(i)) != 1) {
                y = line;
                return i;
            }
    }
    y = std::max(0, LineCount() - 1);
    return LineLength(y);
}

// ---- the movements ----

void TQvCustomMemo::MoveCursor(int dx, int dY, TShiftState shift, bool bSkipWordSymbols, bool bOnlyBeginningOfWord,
                               bool bDeleteWord)
{
    const bool extend = KbExtends(shift);
    const bool ctrl = shift & ssCtrl;
    if (ctrl) {
        if (dx != 0) {
            int y = FCurY, x;
            if (dx > 0)
                x = bOnlyBeginningOfWord ? KbWordStartRight(bSkipWordSymbols, y)
                                         : KbWordRightOverSeams(bSkipWordSymbols, bDeleteWord, y);
            else if (bOnlyBeginningOfWord)
                x = KbWordStartLeft(bSkipWordSymbols, y);
            else
                x = KbWordLeftOverSeams(bSkipWordSymbols, y);
            if (x >= 0) {
                if (y != FCurY) SetCurY(y);
                SetCurX(x);
            }
        } else if (dY != 0) {
            KbScrollLine(dY);
        }
    } else if (shift & ssAlt) {
        if (dx > 0) SetCurX(LineLength(FCurY));
        else if (dx < 0) SetCurX(0);
        else if (dY > 0) SetCurY(LastVisibleLine());
        else if (dY < 0) SetCurY(FTopLine);
    } else {
        const bool wrapModes = FWordWrap || FForceWrap || (FNotepadCursor && !FColumnMode);
        const bool collapse = FSelectionMoveCaret && CanCopy() && !(shift & (ssShift | ssCtrl)) && dx != 0;
        auto collapseOrStep = [&] {
            if (collapse) {
                int ax = FSelStartX, ay = FSelStartY, bx = FSelEndX, by = FSelEndY;
                if (ay > by || (ay == by && ax > bx)) {
                    std::swap(ax, bx);
                    std::swap(ay, by);
                }
                SetCurY(dx < 1 ? ay : by);
                SetCurX(dx < 1 ? ax : bx);
            } else {
                SetCurY(FCurY);
                SetCurX(FCurX + dx);
            }
        };
        // A long line the store holds in rows (the forced wrap) is one line: the seam between two of its rows is
        // one caret stop (the next row's start), reached from either side.
        const bool seamStep = dY == 0 && !collapse && !FColumnMode && !FWordWrap;
        if (seamStep && dx > 0 && GetWrapped(FCurY + 1) && FCurX + dx >= LineLength(FCurY)) {
            int x = FCurX + dx, y = FCurY;
            while (GetWrapped(y + 1) && x >= LineLength(y)) {
                x -= LineLength(y);
                ++y;
            }
            SetCurY(y);
            SetCurX(x);
        } else if (seamStep && dx < 0 && GetWrapped(FCurY) && FCurX + dx < 0) {
            int x = FCurX + dx, y = FCurY;
            while (x < 0 && GetWrapped(y)) {
                --y;
                x += LineLength(y);
            }
            SetCurY(y);
            SetCurX(std::max(0, x));
        } else if (dx < 0 && FCurX + dx < 0 && !collapse) {
            if (!FWordWrap && !FBackspacing && (!FNotepadCursor || FColumnMode)) {
                SetCurX(0);
            } else {
                if (FCurY > 0) {
                    SetCurY(KbPrevVisibleLine(FCurY, FCurY - 1));
                    SetCurX(LineLength(FCurY));
                } else {
                    SetCurX(0);
                }
                FBackspacing = false;
            }
        } else if (wrapModes) {
            const int next = KbNextVisibleLine(FCurY, FCurY + 1);
            if (dx > 0 && dY == 0 && FCurX + dx > LineLength(FCurY) && next != FCurY &&
                ((shift & (ssShift | ssCtrl)) || !FSelectionMoveCaret || !CanCopy())) {
                SetLeftCol(0);
                SetCurY(next);
                SetCurX(0);
            } else if (dY != 0) {
                const int y = dY > 0 ? KbNextVisibleLine(FCurY, FCurY + dY) : KbPrevVisibleLine(FCurY, FCurY + dY);
                if (FNotepadCursor && FIndentWrappedLines && y != FCurY) {
                    // The desired column follows the indent of wrapped continuation rows.
                    const bool fromCont = GetWrapped(FCurY), toCont = GetWrapped(y);
                    const int indent = TextLength(GetWrapStartLine(y), Store().GetMainLineIndent(y));
                    if (toCont && !fromCont) FOldCurX = std::max(0, FOldCurX - indent);
                    else if (!toCont && fromCont) FOldCurX += indent;
                }
                SetCurY(y);
                if ((FNotepadCursor || FWordWrap) && !FColumnMode)
                    SetCurX(CharXFromLineAndPixel(FCurY, FOldCurX));
                else
                    SetCurX(FCurX + dx);
            } else {
                collapseOrStep();
            }
        } else if (dY != 0) {
            SetCurY(dY > 0 ? KbNextVisibleLine(FCurY, FCurY + dY) : KbPrevVisibleLine(FCurY, FCurY + dY));
            SetCurX(FCurX + dx);
        } else {
            collapseOrStep();
        }
    }
    if (extend)
        ExpandSelection(ctrl, false, false, true);
    else
        ClearSelection(true);
    if (dx != 0) FOldCurX = TextLength(FCurY, FCurX);
    if (FSyncEdit && SyncFindWords()) Invalidate();
}

void TQvCustomMemo::GoHome(TShiftState shift, bool)
{
    const bool extend = KbExtends(shift);
    if ((shift & ssShift) && (shift & ssCtrl)) FOffsetScrollMode = osmNotAllow;
    if (shift & ssCtrl) {
        FDocMapDrawType = dmrRepaint;
        if (!(extend && FColumnMode && CanCopy())) SetCurX(0);
        SetCurY(0);
    } else {
        if (FWordWrap && FCurX == 0 && GetWrapped(FCurY)) SetCurY(GetWrapStartLine(FCurY));
        // A later row of a long line the store holds in rows goes to the line's start, as from its first row.
        if (!FWordWrap && GetWrapped(FCurY)) {
            SetCurY(GetWrapStartLine(FCurY));
            SetCurX(LineLength(FCurY));
        }
        const QString s = LineText(FCurY);
        const int f = FirstNonBlank(s);
        if (FHomeKeyToLineStart) {
            if (s.isEmpty() || FCurX == f) {
                SetCurX(0);
                SetLeftCol(0);
            } else {
                SetCurX(f);
            }
        } else if (FCurX != 0) {
            SetCurX(0);
            SetLeftCol(0);
        } else if (f < s.size()) {
            SetCurX(f);
        }
    }
    if (extend) {
        ExpandSelection(true, true, false, true);
    } else {
        ClearSelection(true);
        FOldCurX = TextLength(FCurY, FCurX);
    }
}

void TQvCustomMemo::GoEnd(TShiftState shift, bool)
{
    const bool extend = KbExtends(shift);
    if ((shift & ssShift) && (shift & ssCtrl)) FOffsetScrollMode = osmNotAllow;
    if (shift & ssCtrl) {
        FDocMapDrawType = dmrRepaint;
        SetCurY(LineCount() - 1);
        if (!(extend && FColumnMode && CanCopy())) SetCurX(LineLength(FCurY));
    } else {
        // Soft-wrapped: the row's end, then the line's. A forced wrap's rows only cut a long line for showing it:
        // its end at once.
        if ((FWordWrap && FCurX >= LineLength(FCurY)) || (FForceWrap && !FWordWrap)) {
            int y = FCurY;
            while (y + 1 < LineCount() && GetWrapped(y + 1)) ++y;
            if (y != FCurY) SetCurY(y);
        }
        SetCurX(LineLength(FCurY));
    }
    if (extend) {
        ExpandSelection(true, true, false, true);
    } else {
        ClearSelection(true);
        FOldCurX = TextLength(FCurY, FCurX);
    }
}

void TQvCustomMemo::MovePage(int dP, TShiftState shift)
{
    if (FCellSize.H <= 0) return;
    const bool extend = KbExtends(shift);
    if (shift & ssCtrl) {
        const int target = dP < 1 ? FTopLine : FTopLine + EditorRect(true, -1).height() / FCellSize.H - 1;
        // The step keeps the Shift of the page move, so Ctrl+Shift+Page extends like the other Shift moves.
        MoveCursor(0, target - FCurY, extend ? ssShift : 0, false, false, false);
        return;
    }
    const int rows = std::max(1, EditorRect(true, -1).height() / FCellSize.H);
    const int lastTop = std::max(0, GetVisibleLineCount() - rows);
    FFindScroll = true;
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{FFindScroll};
    if (dP < 1) {
        SetCurY(FCurY + FTopLine - LastVisibleLine() - 1);
        if (FTopLine == 0) SetCurY(0);
    } else {
        SetCurY(FCurY + LastVisibleLine() - FTopLine + 1);
        if (FTopLine >= lastTop) SetCurY(LineCount() - 1);
    }
    if (extend)
        ExpandSelection(false, true, false, true);
    else
        ClearSelection(true);
}

void TQvCustomMemo::GotoMatchingBrace()
{
    const TTagPosData& t = FTagPosData;
    if (t.StartLen > 0 || t.EndLen > 0) {
        if (FCurY == t.StartY && FCurX >= t.StartX - 1 && FCurX <= t.StartX + t.StartLen) {
            SetTextCursor(t.EndX, t.EndY, true);
            return;
        }
        if (FCurY == t.EndY && FCurX >= t.EndX - 1 && FCurX <= t.EndX + t.EndLen) {
            SetTextCursor(t.StartX, t.StartY, true);
            return;
        }
    }
    const TBracePoint& l = FLeftBrace;
    const TBracePoint& r = FRightBrace;
    if (l.Y == FCurY && (l.x == FCurX || l.x == FCurX + 1)) {
        if (r.x >= 0 && r.Y >= 0) SetTextCursor(r.x, r.Y, true);
        return;
    }
    if (r.Y == FCurY && (r.x == FCurX || r.x == FCurX + 1)) {
        if (l.x - 1 >= 0 && l.Y >= 0) SetTextCursor(l.x - 1, l.Y, true);
        return;
    }
    int target = -1;
    if (FCurFoldStart >= 0 && FCurY == FCurFoldStart) target = FCurFoldEnd;
    else if (FCurFoldEnd >= 0 && FCurY == FCurFoldEnd) target = FCurFoldStart;
    if (target >= 0 && target < LineCount()) {
        const QString s = LineText(target);
        const int f = FirstNonBlank(s);
        SetTextCursor(f < s.size() ? f : 0, target, true);
    }
}

void TQvCustomMemo::MoveToSpellWord(int dx, int)
{
    if (FcPosY < 0 || FcPosY >= LineCount()) return;
    const QString s = LineText(FcPosY);
    const int n = int(s.size());
    if (FcPosX < 0) {
        FcPosX = 0;
        return;
    }
    if (dx < 0) {
        // Back to the previous word start on the line.
        int c = std::min(FcPosX, n) - 1;
        while (c > 0 && (IsBlank(s.at(c)) || IsCachedDelimiter(s.at(c)))) --c;
        while (c > 0 && !IsBlank(s.at(c - 1)) && !IsCachedDelimiter(s.at(c - 1))) --c;
        FcPosX = std::max(0, c);
        return;
    }
    int c = FcPosX + 1;
    if (FColumnMode && c > n) return;
    int e = c;
    if (c < n) {
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, s);
        words.setPosition(c);
        const qsizetype next = words.toNextBoundary();
        e = next < 0 ? n : std::max(c, int(next));
    }
    while (c > 0 && c < n) {
        const QChar f = s.at(c), g = s.at(c - 1);
        if (!IsBlank(f)) {
            if (IsBlank(g) && !IsCachedDelimiter(f)) break;
            if (IsCachedDelimiter(g) != IsCachedDelimiter(f)) break;
        }
        ++c;
    }
    c = std::min(c, e);
    while (c > 0 && c < n && IsCachedDelimiter(s.at(c - 1)) && IsCachedDelimiter(s.at(c))) ++c;
    if (c > n) {
        const int next = KbNextVisibleLine(FcPosY, FcPosY + 1);
        if (next != FcPosY) {
            FcPosY = next;
            c = FirstNonBlank(LineText(next));
        } else {
            c = 0;
        }
    }
    FcPosX = c;
}
