// The caret and the selection of the editor control: caret setters, selection as coordinates, offsets and text,
// the painted caret and its blink timer.
#include "QvMemo.h"
#include "common/QvHotPath.h"
#include "QvHexViewIntf.h"
#include "QvMemoScrollBar.h"

#include "common/QvUniUtils.h"
#include "platform/Colors.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <unicode/uchar.h>

namespace {
// A word boundary of the caret's word-wise moves: after a run of word characters or of others.
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The one-pixel cursor-line bar below the caret's column; it lets the pointer through to the text.
class TCursorLineBar : public QWidget {
public:
    explicit TCursorLineBar(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    QColor Color;
    bool Dotted = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (!Dotted) {
            p.fillRect(rect(), Color);
            return;
        }
        for (int y = 0; y < height(); y += 2) p.fillRect(0, y, width(), 1, Color);
    }
};
}  // namespace

QV_TYPING_PATH void TQvCustomMemo::OrderTextPositions(int& x0, int& y0, int& x1, int& y1)
{
    if (y0 > y1 || (y0 == y1 && x0 > x1)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
}

QV_TYPING_PATH void TQvCustomMemo::CursorChanged()
{
    if (OnCursorChange) OnCursorChange(this);
}

// ---- caret setters ----

QV_TYPING_PATH void TQvCustomMemo::SetCurX(int v)
{
    const bool atStop = FCaretAtStop;   // for this call alone (not for one that a caret event makes)
    FCaretAtStop = false;
    if (!FWordWrap && !FForceWrap && !FNotepadCursor && v == FCurX) return;
    if (v < 0) v = 0;
    const int n = LineCount();
    const bool valid = FCurY >= 0 && FCurY < n;
    if (valid && !atStop && LineLength(FCurY) >= v + 1) {
        // Keep the caret off the inside of a cluster; pure Latin-1 spans never pay for the analysis.
        if (FCurX < v) {
            if (!Store().IsAnsiBetween(FCurY, FCurX + 1, v + 1)) v = NextCharStop(v, false, FCurY);
        } else if (!Store().IsAnsiBetween(FCurY, v + 1, FCurX + 1)) {
            v = PrevCharStop(v, false);
        }
    }
    FCurX = v;
    if (valid && (FWordWrap || FForceWrap || (FNotepadCursor && !FColumnMode)))
        FCurX = std::min(FCurX, LineLength(FCurY));
    FBkState.CurX = FCurX;
    if (!FSelectionDrag) {
        ScrollCursorIntoView(true, !FDoNotScroll && !FMoveCaretXY);
        // Inside an undo step the view does not move: the bar follows once at the step's end.
        if (FUndoStepDepth > 0)
            FUndoStepDue.HorzBarValue = true;
        else if (FSbHorz && static_cast<const TQvScrollBar*>(FSbHorz)->KnownValue() != FLeftCol)
            FSbHorz->setValue(FLeftCol);   // (a bar already at the column would take the same value again)
    }
    DoStatusChange();
    FBkState.InvalidateCounter = 0;
    if (!FMoveCaretXY) UpdateCaretPos(true);
    FHasCursorMoved = true;
    FBkState.HasCursorMoved = true;
    // An empty range needs no measuring (every caret move of a key or an undo step passes here).
    const bool emptyRange = FSelStartX == FSelEndX && FSelStartY == FSelEndY && !HexView();
    if (emptyRange || SelLength() <= 0) CursorChanged();
    // A parameter hint up follows the caret through the call (and goes when the caret leaves it).
    if (FAllowAutoHint && FAutoHintParameters == hpAuto && !FHintShowing && HintVisible())
        UpdateParameterHint(false, false);
}

void TQvCustomMemo::SetCurY(int v)
{
    if (LineCount() == 0) Store().DoAdd(QString());
    if (FCellSize.H <= 0) FontChanged();
    const int n = LineCount();
    v = std::min(v, n - 1);
    // The visual column is kept only when the caret moves by line (a placement sets both coordinates).
    const int vx = FMoveCaretXY ? 0 : FromRealCursorPos(FCurY, FCurX);
    const int old = FCurY;
    FPreviousCurY = old;
    if (FKeyUp) v -= FCaretScrollVDistance - 1;
    if (FKeyDown) v += FCaretScrollVDistance - 1;
    v = std::max(0, std::min(v, n - 1));
    FCurY = v;
    if (!FMoveCaretXY) FCurX = ToRealCursorPos(FCurY, vx, QString());
    if (LineHidden(FCurY)) FCurY = GetPrevVisibleLine(FCurY);
    // The line left behind loses its trailing blanks (its own undo step).
    if (old != FCurY && old >= 0 && old < n) CaretLeftLine(old);
    if (old != FCurY && !FHintShowing) HideHint();   // a hint belongs to the line it was shown for
    FBkState.CurY = FCurY;
    FBkState.CurX = FCurX;
    FHasCursorMoved = true;
    FBkState.HasCursorMoved = true;
    if (!FDoNotScroll) ScrollCursorIntoView(!FMoveCaretXY, true);
    DoStatusChange();
    FBkState.InvalidateCounter = 0;
    CursorChanged();
    if (!FMoveCaretXY) UpdateCaretPos(true);
}

void TQvCustomMemo::SetCursor(int aCurX, int aCurY, bool bRefresh)
{
    if (aCurY >= LineCount()) return;
    if (bRefresh) {
        SetCurY(aCurY);
        SetCurX(aCurX);
    } else {
        FCurY = aCurY;
        FCurX = aCurX;
    }
    ClearSelection(true);
}

void TQvCustomMemo::SetTextCursor(int cx, int cy, bool bClearSelection)
{
    const bool move = FMoveCaretXY;
    FMoveCaretXY = true;
    SetCurY(cy);
    SetCurX(cx);
    FMoveCaretXY = move;
    if (bClearSelection) ClearSelection(true);
    UpdateCaretPos(true);
}

void TQvCustomMemo::MoveCursor(int dx)
{
    // One step per cluster; at a line end the step goes to the next or previous line.
    int x = FCurX, y = FCurY;
    for (; dx < 0; ++dx) {
        if (x > LineLength(y)) x = LineLength(y);
        else if (x > 0) x = PrevCharStop(x - 1 < 0 ? 0 : x - 1, false);
        else if (y > 0) x = LineLength(--y);
    }
    for (; dx > 0; --dx) {
        if (x < LineLength(y)) x = NextCharStop(x + 1, false, y);
        else if (y < LineCount() - 1) { ++y; x = 0; }
    }
    SetTextCursor(x, y, true);
}

QV_TYPING_PATH void TQvCustomMemo::ScrollCursorIntoView(bool bHorz, bool bVert)
{
    if (FReplaceAll || FHexView || FSelectionDrag || FCellSize.W <= 0 || FCellSize.H <= 0) return;
    if (FUndoStepDepth > 0) {
        FUndoStepDue.ScrollH |= bHorz;
        FUndoStepDue.ScrollV |= bVert;
        return;
    }
    FlushStepViewIfDue();
    bool repaint = false;
    if (bHorz) {
        const int x = TextLength(FCurY, FCurX);
        const int W = FCellSize.W;
        // Each count is the editor's rectangle worked out again: read once for the whole test.
        const int cols = VisiblePosCount();
        if (x < FLeftCol * W) {
            FLeftCol = FFindScroll ? x / W - cols / 2 : x / W - FCaretScrollDistance;
            FLeftCol = std::max(0, FLeftCol);
            repaint = true;
        } else if ((FLeftCol + cols) * W < x && cols > 0) {
            const int over = x - (FLeftCol + cols) * W;
            FLeftCol = FFindScroll ? x / W - cols / 2 : FLeftCol + over / W + FCaretScrollDistance;
            FLeftCol = std::max(0, FLeftCol);
            if (x > FMaxTextWidth - W) FMaxTextWidth = x + 4 * W;
            repaint = true;
        }
        if (repaint && OnHScrollChange) OnHScrollChange(nullptr, FLeftCol);
    }
    const int rows = bVert ? VisibleRowMax() : 0;
    if (rows > 0) {
        int top = FTopLine;
        if (FCurY < FTopLine) {
            if (FOffsetScrollMode == osmNone) FOffsetScrollMode = osmAllow;
            top = FFindScroll ? FCurY - rows / 2 : (FKeyUp ? FCurY : FCurY - FCaretScrollVDistance + 1);
        } else if (const int last = LastVisibleLine(); FCurY >= last && last < LineCount() - 1) {
            if (FOffsetScrollMode == osmNone) FOffsetScrollMode = osmAllow;
            // The caret's row sits on the last whole row of the view.
            const int full = std::max(1, EditorRect(true, -1).height() / FCellSize.H);
            const int target = FKeyDown ? FCurY : FCurY + FCaretScrollVDistance - 1;
            const int rowsBelow = GetRowFromLine(target) + 1 - full;
            if (rowsBelow > 0) top = GetLineFromRow(rowsBelow, true);
            if (FFindScroll) top = FCurY - rows / 2;
        }
        top = std::max(0, std::min(top, LineCount() - 1));
        if (top != FTopLine) {
            PlaceTopLine(top);
            if (FSbVert) FSbVert->setValue(top);
            repaint = true;
            if (OnVScrollChange) OnVScrollChange(this, top);
        }
    }
    if (repaint) Invalidate();
}

// ---- cluster stops ----

namespace {
// Between two characters below U+0300 (no combining mark, prepend or joiner lies there) every place but the one
// inside CR LF is a cluster boundary: the common case needs no boundary finder over the whole line.
QV_TYPING_PATH bool PlainCharStop(const QString& s, int n)
{
    if (n <= 0 || n >= s.size()) return true;
    const char16_t a = s[n - 1].unicode(), b = s[n].unicode();
    return a < 0x300 && b < 0x300 && !(a == u'\r' && b == u'\n');
}

// A character of the break classes that rules only ever join to a neighbour of the classes that carry the joining
// (marks, joiners, jamo, prepends, regional indicators): between two of them lies a boundary whatever surrounds
// them, except inside CR LF. Ideographs, kana, Hangul syllables and Latin text are all of them.
QV_TYPING_PATH bool IsLoneClass(char16_t u)
{
    if (u < 0x300) return true;
    // The characters a CJK line is made of, without asking the Unicode tables: the ideographs, the Hangul
    // syllables (LV, LVT), the kana but their two combining sound marks, the CJK punctuation but its tone marks,
    // the general punctuation but the two joiners, and the full-width Latin forms.
    if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7A3) ||
        (u >= 0x3000 && u <= 0x30FF && u != 0x3099 && u != 0x309A && (u < 0x302A || u > 0x302F)) ||
        (u >= 0x2000 && u <= 0x206F && u != 0x200C && u != 0x200D) || (u >= 0xFF01 && u <= 0xFF5E))
        return true;
    if (QChar::isSurrogate(u)) return false;
    switch (u_getIntPropertyValue(UChar32(u), UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_OTHER:
    case U_GCB_CONTROL:
    case U_GCB_LV:
    case U_GCB_LVT:
        return true;
    default:
        return false;
    }
}

QV_TYPING_PATH bool CertainStop(const QString& s, qsizetype i)
{
    if (i <= 0 || i >= s.size()) return true;
    const char16_t a = s[i - 1].unicode(), b = s[i].unicode();
    return IsLoneClass(a) && IsLoneClass(b) && !(a == u'\r' && b == u'\n');
}

// The cluster boundary at n, or the next (previous) one: the boundary finder runs over the stretch around n that
// starts and ends at certain boundaries, which decides n as the whole line would, so a key on a long line of CJK
// text does not analyse the whole line. Where no certain boundary lies within reach the stretch runs to the line's
// end.
QV_TYPING_PATH int ClusterStop(const QString& s, int n, bool next)
{
    // Between two characters that join nothing lies a boundary: no finder for a caret beside them.
    if (CertainStop(s, n)) return n;
    constexpr qsizetype kReach = 256;
    qsizetype lo = n - 1, hi = n + 1;
    while (lo > 0 && n - lo < kReach && !CertainStop(s, lo)) --lo;
    if (n - lo >= kReach) lo = 0;
    while (hi < s.size() && hi - n < kReach && !CertainStop(s, hi)) ++hi;
    if (hi - n >= kReach) hi = s.size();
    lo = std::max<qsizetype>(lo, 0);
    hi = std::min(hi, s.size());
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s.constData() + lo, hi - lo);
    f.setPosition(n - lo);
    if (f.isAtBoundary()) return n;
    const qsizetype p = next ? f.toNextBoundary() : f.toPreviousBoundary();
    if (p < 0) return next ? int(hi) : int(lo);
    return int(lo + p);
}
}  // namespace

QV_TYPING_PATH int TQvCustomMemo::NextCharStop(int n, bool wordMode, int line) const
{
    const QString s = LineText(line < 0 ? FCurY : line);
    n = std::min(n, int(s.size()));
    if (n < 0 || s.isEmpty()) return n;
    if (wordMode) {
        while (n < s.size() && n > 0 && IsWordChar(s[n - 1]) == IsWordChar(s[n])) ++n;
        return n;
    }
    if (PlainCharStop(s, n)) return n;
    return ClusterStop(s, n, true);
}

QV_TYPING_PATH int TQvCustomMemo::PrevCharStop(int n, bool wordMode) const
{
    const QString s = LineText(FCurY);
    n = std::min(n, int(s.size()));
    if (n <= 0 || s.isEmpty()) return n;
    if (wordMode) {
        while (n > 0 && n < s.size() && IsWordChar(s[n - 1]) == IsWordChar(s[n])) --n;
        return n;
    }
    if (PlainCharStop(s, n)) return n;
    return ClusterStop(s, n, false);
}

// ---- selection ----

void TQvCustomMemo::SetSelectionFields(int startX, int startY, int endX, int endY)
{
    FSelStartX = startX;
    FSelStartY = startY;
    FSelEndX = endX;
    FSelEndY = endY;
    FBkState.CanCopy = CanCopy();
}

void TQvCustomMemo::GetSelection(int& StartX, int& StartY, int& EndX, int& EndY) const
{
    StartX = FSelStartX;
    StartY = FSelStartY;
    EndX = FSelEndX;
    EndY = FSelEndY;
}

QV_TYPING_PATH bool TQvCustomMemo::CanCopy() const
{
    if (FClosing) return false;
    if (FColumnMode) return FromRealCursorPos(FSelStartY, FSelStartX) != FromRealCursorPos(FSelEndY, FSelEndX);
    if (FMultiEditMode && FSelStartX == FSelEndX && FSelStartY == FSelEndY) {
        for (const TMultiCursorPos& p : FMultiCursorList)
            if (p.aSelectMode || p.aSelStartX != p.aSelEndX || p.aSelStartY != p.aSelEndY) return true;
        return false;
    }
    return FSelStartX != FSelEndX || FSelStartY != FSelEndY;
}

QV_TYPING_PATH void TQvCustomMemo::ClearSelection(bool bRedraw)
{
    FAutoHighlightWordString.clear();
    const bool had = FSelStartX != FSelEndX || FSelStartY != FSelEndY;
    FSelStartX = FSelEndX = FPrevSelX = FCurX;
    FSelStartY = FSelEndY = FPrevSelY = FCurY;
    FBkState.CanCopy = false;
    if (bRedraw && had) {
        FOffsetScrollMode = osmNone;
        SelectionChanged();
        Invalidate();
    }
}

void TQvCustomMemo::UpdateSelection(bool bRedraw)
{
    if (FSelStartX != FSelEndX || FSelStartY != FSelEndY) ClearSelection(bRedraw);
}

QV_TYPING_PATH QString TQvCustomMemo::Selection() const
{
    if (FClosing || LineCount() == 0) return QString();
    if (FColumnMode) return GetColumnSelText();
    int x0 = std::max(0, FSelStartX), y0 = std::max(0, FSelStartY);
    int x1 = std::max(0, FSelEndX), y1 = std::max(0, FSelEndY);
    if (x0 == x1 && y0 == y1) return QString();
    OrderTextPositions(x0, y0, x1, y1);
    const int last = LineCount() - 1;
    y0 = std::min(y0, last);
    y1 = std::min(y1, last);
    // Every break between lines as CR LF, whatever the document's style; none after a wrapped row.
    return Store().GetText(y0, y1, x0 + 1, x1, FBinaryMode, true, false, false);
}

void TQvCustomMemo::SetSelectionText(const QString& value)
{
    if (FColumnMode)
        SetColSelText(value, false, true, false, false, false);
    else if (FMultiEditMode && !FMultiCursorList.isEmpty())
        MultiEditPaste(value);
    else
        InsertSelection(value);
}

std::int64_t TQvCustomMemo::SelStart() const
{
    if (FClosing) return 0;
    int x0 = FSelStartX, y0 = FSelStartY, x1 = FSelEndX, y1 = FSelEndY;
    OrderTextPositions(x0, y0, x1, y1);
    std::int64_t pos = 0;
    Store().GetCharPosFromXY(x0, y0, pos);
    return pos;
}

void TQvCustomMemo::SetSelStart(std::int64_t value)
{
    int x = 0, y = 0;
    Store().GetXYFromCharPos(value, x, y, false, 0);
    SetSelectionFields(x, y, x, y);
    Invalidate();
}

std::int64_t TQvCustomMemo::SelLength() const
{
    if (FClosing) return 0;
    return std::int32_t(GetSelectionLength(true, false));
}

void TQvCustomMemo::SetSelLength(std::int64_t value)
{
    std::int64_t a = 0;
    Store().GetCharPosFromXY(FSelStartX, FSelStartY, a);
    int x = 0, y = 0;
    Store().GetXYFromCharPos(a + value, x, y, false, 0);
    SetSelectionFields(FSelStartX, FSelStartY, x, y);
    Invalidate();
}

int TQvCustomMemo::GetSelectionLength(bool bIncludeCRLF, bool bRealCRLF) const
{
    if (FClosing) return 0;
    return Store().SelectionLength(const_cast<TQvCustomMemo*>(this), bIncludeCRLF, bRealCRLF);
}

void TQvCustomMemo::SetSelection(std::int64_t Start, std::int64_t len, bool bSilent)
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Store().GetXYFromCharPos(Start, x0, y0, false, 0);
    Store().GetXYFromCharPos(Start + len, x1, y1, false, 0);
    SetSelectionFields(x0, y0, x1, y1);
    if (!bSilent) Invalidate();
    SelectionChanged();
}

void TQvCustomMemo::SetSelection2(int StartX, int StartY, int EndX, int EndY, bool bRedraw, bool bFind)
{
    SetSelectionFields(StartX, StartY, EndX, EndY);
    if (bFind) {
        FFindScroll = true;
        SetCurX(EndX);
        SetCurY(EndY);
        FFindScroll = false;
    } else {
        FCurX = EndX;
        FCurY = EndY;
    }
    FPrevSelX = FCurX;
    FPrevSelY = FCurY;
    if (bRedraw) Invalidate();
    SelectionChanged();
}

void TQvCustomMemo::SetSelectionSilent(int StartX, int StartY, int EndX, int EndY)
{
    SetSelectionFields(StartX, StartY, EndX, EndY);
}

void TQvCustomMemo::SetSelStartPos(int line, int col, int length)
{
    const int a = ToRealCursorPos(line, col, QString());
    SetSelectionFields(a, line, a + length, line);
    if (FFindScroll) {
        SetCurY(line);
        SetCurX(a + length);
    }
    Invalidate();
}

void TQvCustomMemo::SetLineSelection(int line, int ax, int ALen)
{
    SetSelectionFields(ax, line, ax + ALen, line);
}

void TQvCustomMemo::ExpandSelection(bool bInvalidateAll, bool bSetOldCurX, bool bInvalidateOnly,
                                    bool bAllowSmartHighlight)
{
    FSelEndX = FCurX;
    FSelEndY = FCurY;
    FBkState.CanCopy = CanCopy();
    const QString oldWord = FAutoHighlightWordString;
    FAutoHighlightWordString.clear();
    bool repainted = false;
    if (bAllowSmartHighlight && SmartHighlight()) {
        FDocMapDrawType = dmrNone;
        if (FSelStartY == FSelEndY && FSelStartX != FSelEndX) {
            const int l = std::min(FSelStartX, FSelEndX), r = std::max(FSelStartX, FSelEndX);
            const QString line = LineText(FCurY);
            const int L = int(line.size());
            const QString sel = line.mid(l, r - l);
            bool take = !SmartHighlightWholeWords();
            if (!take) {
                const bool leftWord = l == 0 || (l < L && IsSelectDelimiter(line[l - 1]));
                const bool rightWord = r == L || (r < L && IsSelectDelimiter(line[r]));
                const bool leftTag = l == 0 || (l < L && line[l] == u'<');
                const bool rightTag = r == L || (r < L && r > 0 && line[r - 1] == u'>');
                take = (leftWord && rightWord) || (leftTag && rightTag);
            }
            if (take) FAutoHighlightWordString = sel;
            Invalidate();
            repainted = true;
        } else if (!oldWord.isEmpty()) {
            Invalidate();
            repainted = true;
        }
    }
    if (bInvalidateOnly && !repainted) {
        Invalidate();
        return;
    }
    if (bSetOldCurX) FOldCurX = TextLength(FCurY, FCurX);
    if (!repainted) {
        if (bInvalidateAll) {
            FOffsetScrollMode = osmNotAllow;
            Invalidate();
        } else if (FColumnMode) {
            InvalidateLines(std::min(std::min(FSelStartY, FSelEndY), FPrevSelY),
                            std::max(FPrevSelY, std::max(FSelStartY, FSelEndY)));
        } else {
            InvalidateLines(FPrevSelY, FSelEndY);
        }
    }
    FPrevSelX = FCurX;
    FPrevSelY = FCurY;
    if (OnSelectionChange) OnSelectionChange(this, false);
}

void TQvCustomMemo::SelectAll(bool Silent)
{
    if (FSyncEdit) return;
    // Select all is a plain selection: column mode a Shift+Alt or Alt gesture turned on ends with it.
    EndColumnModeGesture();
    SetSuspendPainting(true);
    FOffsetScrollMode = osmNotAllow;
    const int last = LineCount() - 1;
    if (FColumnMode) {
        const int vx = FromRealCursorPos(FCurY, FCurX);
        SetSelectionFields(vx, 0, vx, last);
    } else {
        SetSelectionFields(0, 0, LineLength(last), last);
        if (!Silent) {
            SetTextCursorValues(LineLength(last), last);
            FBkState.CurX = FCurX;
            FBkState.CurY = FCurY;
            UpdateCaretPos(true);
        }
    }
    if (Silent) {
        SetSuspendPainting(false);
        return;
    }
    FPrevSelX = FCurX;
    FPrevSelY = FCurY;
    FOldCurX = TextLength(FCurY, FCurX);
    SetSuspendPainting(false);
    Invalidate();
    if (OnSelectionChange) OnSelectionChange(this, false);
    if (FHexView && FHexIntf) FHexIntf->SelectAll();
}

void TQvCustomMemo::SelectCurrentLine()
{
    const int y = FCurY;
    int ex = 0, ey = y + 1;
    if (ey >= LineCount()) {
        ey = y;
        ex = LineLength(y);
    }
    SetSelectionFields(0, y, FSelEndX, FSelEndY);
    SetCurY(ey);
    SetCurX(ex);
    FLetRefresh = true;
    ExpandSelection(false, true, false, true);
}

int TQvCustomMemo::CharValueAtCursor() const
{
    if (FHexView && FHexIntf) return FHexIntf->CharValueAtCursor();
    if (FCurX < 0 || FCurY < 0) return -1;
    if (LineLength(FCurY) >= FCurX + 1) return LineText(FCurY).at(FCurX).unicode();
    if (FCurY >= LineCount() - 1) return -1;
    // A row the next one continues ends in no break: the character at the caret is the next row's first.
    if (GetWrapped(FCurY + 1)) return LineLength(FCurY + 1) > 0 ? LineText(FCurY + 1).at(0).unicode() : -1;
    const std::uint16_t f = Store().RowFlags2(FCurY + 1);
    const bool cr = f & kLinefeedCRMask, lf = f & kLinefeedLFMask;
    if (cr && !lf) return -13;
    if (lf && !cr) return -10;
    return -20;
}

bool TQvCustomMemo::IsSelectDelimiter(QChar ch) const
{
    return FSelectDelimiters.contains(ch) || CharIsWhiteSpace(ch, true);
}

bool TQvCustomMemo::IsWholeWordAt(int line, int start, int len) const
{
    static const QString sep = QStringLiteral(" ()[]{},.:;\"=<>+-/\\?!\u00A4%&\u00B4`^*\t'\r\n");
    const QString s = LineText(line);
    if (start >= 2 && !sep.contains(s[start - 2])) return false;
    const int after = start - 1 + len;
    if (after < s.size() && !sep.contains(s[after])) return false;
    return true;
}

void TQvCustomMemo::SelToCase(TCaseType ctype)
{
    if (FReadOnly || FTextDiffMode) return;
    QString text = Selection();
    if (text.isEmpty()) {
        if (FCurX >= LineLength(FCurY)) return;
        SetSelectionFields(FCurX, FCurY, FCurX + 1, FCurY);
        text = Selection();
    }
    switch (ctype) {
    case ctUpper: text = TQvUniUtils::QvWideUppercase(text); break;
    case ctLower: text = TQvUniUtils::QvWideLowercase(text); break;
    case ctInvert: text = TQvUniUtils::QvWideInvertCase(text); break;
    case ctCapitalize: CapitalizeText(text); break;
    }
    int x0 = FSelStartX, y0 = FSelStartY, x1 = FSelEndX, y1 = FSelEndY;
    InsertSelection(text);
    // The converted text stays selected, as it was.
    SetSelectionFields(x0, y0, x1, y1);
}

// ---- attributes moved by a split inside the leading blanks ----

void TQvCustomMemo::MoveLineAttributes(int from, int to)
{
    if (from < 0 || to < 0 || from >= LineCount() || to >= LineCount()) return;
    const std::unique_ptr<TAttribute> src = Store().GetLineAttributeObject(from);
    const bool hidden = src->Hidden();
    Store().ModifyLineAttribute(to, [&src](TAttribute& d) {
        d.NodeTopIdNr = src->NodeTopIdNr;
        d.TempNodeTopIdNr = src->TempNodeTopIdNr;
        d.NodeLevel = src->NodeLevel;
        d.TempNodeLevel = src->TempNodeLevel;
        d.Rgn_Level = src->Rgn_Level;
        d.TempRgn_Level = src->TempRgn_Level;
        d.Braces1 = src->Braces1;
        d.Braces2 = src->Braces2;
        d.Braces3 = src->Braces3;
        d.TagId = src->TagId;
        d.ceListItem = src->ceListItem;
        d.ceTempListItem = src->ceTempListItem;
        d.NodeTopIdNrList = src->NodeTopIdNrList;
        d.TempNodeTopIdNrList = src->TempNodeTopIdNrList;
        // Every flag but the change marks, the to-do mark and the hidden state (set through the store below).
        constexpr std::uint32_t keep = (1u << abChanged) | (1u << abChangeSaved) | (1u << abTodoItem) |
                                       (1u << abHidden);
        d.FBooleanArray = (d.FBooleanArray & keep) | (src->FBooleanArray & ~keep);
        d.SetValue2(ab2NodeEndBefore, src->GetValue2(ab2NodeEndBefore));
        d.SetValue2(ab2TempNodeEndBefore, src->GetValue2(ab2TempNodeEndBefore));
        d.Bookmark = src->Bookmark;
        d.FindId = src->FindId;
        d.FindWrapPos = src->FindWrapPos;
        d.FindWrapLen = src->FindWrapLen;
        d.LineNr = src->LineNr;
        d.SpellList = src->SpellList;
    });
    if (Store().GetHiddenLine(to) != hidden) SetLineHidden(to, hidden);
    ClearLineAttributeData(from);
}

void TQvCustomMemo::ClearLineAttributeData(int line)
{
    if (Store().GetHiddenLine(line)) SetLineHidden(line, false);
    Store().ModifyLineAttribute(line, [](TAttribute& d) {
        constexpr std::uint32_t keep = (1u << abChanged) | (1u << abChangeSaved) | (1u << abHidden);
        d.FBooleanArray &= keep;
        d.SetValue2(ab2NodeEndBefore, false);
        d.SetValue2(ab2TempNodeEndBefore, false);
        d.NodeTopIdNr = d.TempNodeTopIdNr = 0;
        d.NodeLevel = d.TempNodeLevel = d.Rgn_Level = d.TempRgn_Level = -1;
        d.Braces1.clear();
        d.Braces2.clear();
        d.Braces3.clear();
        d.TagId = 0;
        d.ceListItem = d.ceTempListItem = ceNone;
        d.NodeTopIdNrList.clear();
        d.TempNodeTopIdNrList.clear();
        d.Bookmark = -1;
        d.FindId = 0;
        d.FindWrapPos = d.FindWrapLen = 0;
        d.SpellList.clear();
        d.Style.SetValue(stCached, false);
    });
}

// ---- the painted caret ----

QV_TYPING_PATH QRect TQvCustomMemo::CaretRect()
{
    if (FCellSize.H <= 0 || FCurY < 0 || FCurY >= LineCount()) return QRect();
    const QRect area = EditorRect(true, -1);
    const int row = GetRowFromLine(FCurY);
    if (row < 0 || row >= VisibleRowMax()) return QRect();
    int x = area.left() + TextLength(FCurY, FCurX) - FLeftCol * FCellSize.W;
    int w = FCaretWidth;
    if (FOverwrite || (FMonospacedFont && FCaretWidth < 0)) w = FCellSize.W + 1;
    else if (w < 0) w = 1;
    if (w > 1) --x;
    if (x < area.left() - 1 || x > area.right()) return QRect();
    return QRect(x, area.top() + row * FCellSize.H + 1, w, FCellSize.H - 2);
}

QV_TYPING_PATH void TQvCustomMemo::UpdateCaretPos(bool bShow)
{
    if (FClosing) return;
    if (FUndoStepDepth > 0) {
        FUndoStepDue.Caret = true;
        FUndoStepDue.CaretShow = bShow;
        return;
    }
    FlushStepViewIfDue();
    if (FHexView) {
        if (FHexIntf) FHexIntf->PlaceCaret(bShow && !FHideCaret);
        return;
    }
    const QRect old = FCaretRect;
    // Inside an update bracket the caret is placed but nothing is repainted: the bracket's end repaints once.
    const bool hold = FNoUpdate;
    if (!bShow || FHideCaret || FMultiEditMode) {
        FCaretVisible = false;
        if (FCaretTimer) FCaretTimer->stop();
        if (!old.isNull() && !hold) RequestRepaint(old.adjusted(-1, 0, 1, 0));
        UpdateBracesAfterCaretMove();
        return;
    }
    if (FNotepadCursor && !FColumnMode && FCurX > LineLength(FCurY)) {
        FCurX = LineLength(FCurY);
        CursorChanged();
    }
    FCaretRect = CaretRect();
    FCaretX = unsigned(FCaretRect.x());
    FCaretY = unsigned(FCaretRect.y());
    // Shown while focused, and also while completion after a dot or a file drag holds the caret without the
    // focus (the editor's own flags first: a focused editor has made its caret, and asks the library nothing).
    const bool show = !FCaretRect.isNull() && (FHasCaret || FAutoCompleteDot || FFileDrag || hasFocus());
    FCaretVisible = show;
    if (FCaretTimer) {
        if (show && FHasCaret)
            FCaretTimer->start();   // a moved caret starts its blink phase shown
        else
            FCaretTimer->stop();
    }
    if (!hold) {
        if (old != FCaretRect && !old.isNull()) RequestRepaint(old.adjusted(-1, 0, 1, 0));
        if (!FCaretRect.isNull()) RequestRepaint(FCaretRect.adjusted(-1, 0, 1, 0));
        if (old.x() != FCaretRect.x()) InvalidateRulerCaret(old.isNull() ? -100 : old.x());
    }
    UpdateBracesAfterCaretMove();   // the bracket pair and the tag highlight follow every caret move
    PlaceCursorLineBar();
}

QV_TYPING_PATH void TQvCustomMemo::PlaceCursorLineBar()
{
    if (!FCursorLineShown || FCaretRect.isNull()) {
        if (FCursorLineBar) FCursorLineBar->hide();
        return;
    }
    auto* bar = static_cast<TCursorLineBar*>(FCursorLineBar);
    if (!bar) {
        bar = new TCursorLineBar(this);
        FCursorLineBar = bar;
    }
    bar->Color = ColorToQColor(ResolvedColor(FCursorLineColor));
    bar->Dotted = FCursorLineDotted;
    // From below the ruler down to two pixels above the control's bottom edge, at x + 1.
    const int top = (FRuler && FRuler->Visible) ? FRuler->Height + 1 : 1;
    bar->setGeometry(FCaretRect.x() + 1, top, 1, std::max(1, height() - 2 - top));
    bar->show();
    bar->raise();
    bar->update();
}

void TQvCustomMemo::MakeCaret()
{
    if (FClosing) return;
    if (!FCaretTimer) {
        FCaretTimer = new QTimer(this);
        const int flash = QApplication::cursorFlashTime();
        FCaretTimer->setInterval(flash > 0 ? flash / 2 : 500);
        connect(FCaretTimer, &QTimer::timeout, this, [this] {
            if (FClosing || !FHasCaret) return;
            FCaretVisible = !FCaretVisible;
            if (!FCaretRect.isNull()) RequestRepaint(FCaretRect.adjusted(-1, 0, 1, 0));
        });
    }
    if (FHexView) {
        if (FHexIntf) FHexIntf->MakeCaret();
        return;
    }
    if (FCellSize.H <= 0) FontChanged();
    FCaretVisible = false;
    FHasCaret = true;
    FCaretX = FCaretY = 65535;
    if (LineCount() > 0) UpdateCaretPos(true);
}

void TQvCustomMemo::DestroyCaret()
{
    FHasCaret = false;
    UpdateCaretPos(false);
}
