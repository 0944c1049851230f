// Multiple carets of the editor control: the caret list, the edits replayed at every caret with the positions
// shifted by what the earlier carets changed, the undo bracket around each such edit and the carets' blink.
#include "QvMemo.h"

#include "QvMemoControl/undo/QvMemoUndoMarkers.h"

#include <QPainter>
#include <QRegularExpression>

namespace {
bool MultiPosBefore(int x0, int y0, int x1, int y1) { return y0 < y1 || (y0 == y1 && x0 < x1); }

void OrderMultiPair(int& x0, int& y0, int& x1, int& y1)
{
    if (MultiPosBefore(x1, y1, x0, y0)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
}
}  // namespace

void TQvCustomMemo::AddMultiCursorPos(int aStartX, int aStartY, int aEndX, int aEndY, int aCurX, int aCurY)
{
    TMultiCursorPos n;
    n.aCurX = aCurX;
    n.aCurY = aCurY;
    n.aSelStartX = aStartX;
    n.aSelStartY = aStartY;
    n.aSelEndX = aEndX;
    n.aSelEndY = aEndY;
    n.aSelectMode = aStartX != aEndX || aStartY != aEndY;
    // Positions compare by (line, column), which orders them as their text offsets do without walking the text.
    int sx = aStartX, sy = aStartY, ex = aEndX, ey = aEndY;
    OrderMultiPair(sx, sy, ex, ey);
    auto cmp = [](int x0, int y0, int x1, int y1) { return y0 != y1 ? (y0 < y1 ? -1 : 1) : (x0 < x1 ? -1 : x0 > x1); };
    if (n.aSelectMode) {
        for (TMultiCursorPos& r : FMultiCursorList) {
            int rsx = r.aSelStartX, rsy = r.aSelStartY, rex = r.aSelEndX, rey = r.aSelEndY;
            OrderMultiPair(rsx, rsy, rex, rey);
            const bool sIn = cmp(rsx, rsy, sx, sy) >= 0 && cmp(rsx, rsy, ex, ey) < 0;
            const bool eIn = cmp(rex, rey, sx, sy) > 0 && cmp(rex, rey, ex, ey) <= 0;
            const bool covers = cmp(rsx, rsy, sx, sy) <= 0 && cmp(rex, rey, ex, ey) >= 0;
            if (sIn || eIn || covers) {
                r.aSelStartX = aStartX;
                r.aSelStartY = aStartY;
                r.aSelEndX = aEndX;
                r.aSelEndY = aEndY;
                r.aCurX = aEndX;
                r.aCurY = aEndY;
                r.aSelectMode = n.aSelectMode;
                return;
            }
        }
    } else {
        for (qsizetype i = 0; i < FMultiCursorList.size(); ++i) {
            if (FMultiCursorList[i].aCurX == aCurX && FMultiCursorList[i].aCurY == aCurY) {
                FMultiCursorList.removeAt(i);
                return;
            }
        }
    }
    // Carets are mostly added in text order: look for the place from the end.
    qsizetype at = FMultiCursorList.size();
    while (at > 0 && MultiPosBefore(aCurX, aCurY, FMultiCursorList[at - 1].aCurX, FMultiCursorList[at - 1].aCurY))
        --at;
    FMultiCursorList.insert(at, n);
    if (at == FMultiCursorList.size() - 1 && OnSelectionChange) OnSelectionChange(this, true);
}

void TQvCustomMemo::AddSelectionAsMultiSelection(bool bRedraw)
{
    if (FAllowMultiEditMode) {
        int x0 = FSelStartX, y0 = FSelStartY, x1 = FSelEndX, y1 = FSelEndY;
        if (x0 == x1 && y0 == y1) {
            AddMultiCursorPos(FCurX, FCurY, FCurX, FCurY, FCurX, FCurY);
        } else {
            OrderTextPositions(x0, y0, x1, y1);
            if (y1 >= LineCount()) {
                y1 = LineCount() - 1;
                x1 = LineLength(y1);
            }
            qsizetype found = -1;
            if (x0 == 0 && x1 == 0 && y0 != y1) {
                for (qsizetype i = 0; i < FMultiCursorList.size() && found < 0; ++i) {
                    const TMultiCursorPos& r = FMultiCursorList[i];
                    if (r.aSelStartY == y0 || (r.aSelStartY <= y0 && y0 < r.aSelEndY)) found = i;
                }
            }
            if (found >= 0)
                FMultiCursorList.removeAt(found);
            else
                AddMultiCursorPos(x0, y0, x1, y1, x1, y1);
        }
        FSelStartX = FSelEndX = FCurX;
        FSelStartY = FSelEndY = FCurY;
        if (!FMultiCursorList.isEmpty()) FMultiEditMode = true;
        if (bRedraw) Invalidate();
    }
    if (OnSelectionChange) OnSelectionChange(this, true);
}

void TQvCustomMemo::ExitMultiEditMode()
{
    if (!FMultiEditMode) return;
    if (FWordWrap && !FMultiCursorList.isEmpty()) {
        const TMultiCursorPos& first = FMultiCursorList.first();
        InvalidateWrap(std::min(first.aSelStartY, first.aSelEndY), FMultiCursorList.last().aCurY, true, true, false);
    }
    FMultiCursorList.clear();
    FMultiEditMode = false;
    if (FTimers) FTimers->MultiCursorTimer->stop();
    if (FSmartHighlightOptions.Enabled) {
        FAutoHighlightWordString.clear();
        if (FSplitMemo && FActiveSplitView) {
            FSplitMemo->FAutoHighlightWordString.clear();
            FSplitMemo->Invalidate();
        }
    }
    UpdateCaretPos(true);
    Invalidate();
    if (OnSelectionChange) OnSelectionChange(this, true);
}

void TQvCustomMemo::StoreMultiCursor(TMultiCursorPos& r) const
{
    r.aCurX = FCurX;
    r.aCurY = FCurY;
    r.aSelStartX = FSelStartX;
    r.aSelStartY = FSelStartY;
    r.aSelEndX = FSelEndX;
    r.aSelEndY = FSelEndY;
}

void TQvCustomMemo::LoadMultiCursor(const TMultiCursorPos& r)
{
    FCurX = r.aCurX;
    FCurY = r.aCurY;
    FOldCurX = TextLength(FCurY, FCurX);
    FSelStartX = r.aSelStartX;
    FSelStartY = r.aSelStartY;
    FSelEndX = r.aSelEndX;
    FSelEndY = r.aSelEndY;
}

// The start or end marker of a multi-caret edit, holding a copy of the carets as they are now.
void TQvCustomMemo::AddMultiEditMarker(bool bEnd)
{
    TQvUndoList* list = InternalUndoList();
    if (!list) return;
    std::unique_ptr<TMultiEditUndo> m;
    if (bEnd)
        m = std::make_unique<TMultiEditEndUndo>();
    else
        m = std::make_unique<TMultiEditStartUndo>();
    m->SetUndoData(this, 0, 0, FCurX, FCurY, FCurX, FCurY, QString(), false);
    m->SetCursorList(FMultiCursorList);
    list->Add(std::move(m));
}

// The shifted replay of one single-caret edit at every caret, bracketed by the two markers into one undo step.
// While it runs the carets are plain positions (no multi-caret reading of the selection); the line store's
// notification is off and the end marker is added also when an edit fails. Scrolling, the scroll bars, the caret
// and the status wait for the end, as in an undo step: once for the last caret, not once per caret.
void TQvCustomMemo::MultiEditReplay(const std::function<void()>& edit, bool bDeleteChar)
{
    if (FMultiCursorList.isEmpty()) return;
    AddMultiEditMarker(false);
    const bool wasMulti = FMultiEditMode, refresh = FLetRefresh;
    struct Finish {
        TQvCustomMemo* m;
        bool wasMulti, refresh;
        ~Finish()
        {
            m->FMultiEditMode = wasMulti;
            m->FLetRefresh = refresh;
            m->AttachLinesChange();
            // A destructor must not throw; the step ends whatever the marker did.
            try {
                m->AddMultiEditMarker(true);
            } catch (...) {
            }
            try {
                m->EndUndoStep();
            } catch (...) {
            }
        }
    } finish{this, wasMulti, refresh};
    BeginUndoStep();
    // The carets' shifts are worked out on the rows as they change; the rewrap waits until all have edited.
    TEditGuard wrapAfter(this, false);
    DetachLinesChange();
    FMultiEditMode = false;
    int lineShift = 0, colShift = 0, prevSS = -1, prevSE = -1, prevC = -1;
    for (TMultiCursorPos& r : FMultiCursorList) {
        TMultiCursorPos w = r;
        w.aSelStartY += lineShift;
        w.aSelEndY += lineShift;
        w.aCurY += lineShift;
        if (w.aSelStartY < 0 || !r.aSelectMode) {
            // A caret without a selection edits at the caret.
            w.aSelStartX = w.aSelEndX = w.aCurX;
            w.aSelStartY = w.aSelEndY = w.aCurY;
        }
        const bool mS = w.aSelStartY == prevSS, mE = w.aSelEndY == prevSE, mC = w.aCurY == prevC;
        if (bDeleteChar) {
            // Each earlier caret on the line took one character.
            if (!(mS || mE || mC)) colShift = 0;
            if (mS) w.aSelStartX -= colShift;
            if (mE) w.aSelEndX -= colShift;
            if (mC) w.aCurX -= colShift;
        } else {
            if (mS) w.aSelStartX += colShift;
            if (mE) w.aSelEndX += colShift;
            if (mC) w.aCurX += colShift;
            if (w.aSelStartY != w.aSelEndY || !(mS || mE || mC)) colShift = 0;
        }
        LoadMultiCursor(w);
        const int lines0 = LineCount(), len0 = LineLength(FCurY);
        edit();
        StoreMultiCursor(r);
        r.aSelectMode = false;
        lineShift += LineCount() - lines0;
        if (bDeleteChar) {
            const bool same = r.aSelStartY == prevSS || r.aSelEndY == prevSE || r.aCurY == prevC;
            colShift = same ? colShift + 1 : 1;
        } else {
            const int len1 = LineLength(FCurY);
            colShift = len1 == len0 ? 0 : colShift + (len1 - len0);
        }
        prevSS = r.aSelStartY;
        prevSE = r.aSelEndY;
        prevC = r.aCurY;
    }
}

void TQvCustomMemo::MultiEditInsertChar(QChar wc)
{
    MultiEditReplay([this, wc] { InsertChar(wc); });
    Invalidate();
}

void TQvCustomMemo::MultiEditOverwriteChar(QChar wc)
{
    MultiEditReplay([this, wc] { OverwriteChar(wc); });
    Invalidate();
}

void TQvCustomMemo::MultiEditBackspace()
{
    MultiEditReplay([this] { Backspace(); });
    Invalidate();
}

void TQvCustomMemo::MultiEditDelete()
{
    if (FMultiCursorList.isEmpty()) return;
    MultiEditReplay([this] { DeleteSelection(false, true, true, true); });
    ClearLineStylesFrom(0);
    LinesChanged(true, false, true);
    if (OnSelectionChange) OnSelectionChange(this, true);
}

void TQvCustomMemo::MultiEditDeleteChar(int OldX, int OldY)
{
    // The count of removed characters runs from 1 for the first caret on a line.
    MultiEditReplay([this, OldX, OldY] { DeleteChar(OldX, OldY); }, true);
    Invalidate();
}

void TQvCustomMemo::MultiEditEnterPress()
{
    if (FMultiCursorList.isEmpty()) return;
    MultiEditReplay([this] { EnterPress(); });
    Invalidate();
    if (OnSelectionChange) OnSelectionChange(this, true);
}

void TQvCustomMemo::MultiEditPaste(const QString& wc)
{
    MultiEditReplay([this, &wc] { InsertText(wc, false); });
    Invalidate();
}

void TQvCustomMemo::MultiEditSmartPasteText(const QString& str, bool bInsertAtBOL, bool bForce, int nCurPos,
                                            bool bReplaceSelVariable)
{
    if (FMultiCursorList.isEmpty()) return;
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = str.split(breaks);
    if (lines.size() != FMultiCursorList.size()) {
        lines.clear();
    } else {
        if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
        for (QString& l : lines) {
            qsizetype t = 0;
            while (t < l.size() && (l[t] == u'\t' || l[t] == u' ' || l[t] == QChar(0xA0))) ++t;
            l.remove(0, t);
        }
    }
    int index = 0;
    MultiEditReplay([&] {
        const QString piece = index < lines.size() ? lines.at(index) : str;
        ++index;
        SmartPasteText(piece, bInsertAtBOL, bForce, nCurPos, bReplaceSelVariable);
    });
    Invalidate();
}

// One step at every caret in turn, each loaded as the working caret (the selection anchor at the caret); with
// bStoreBack the moved caret and selection are kept.
void TQvCustomMemo::MultiEditEachCaret(const std::function<void(TMultiCursorPos&)>& step, bool bStoreBack)
{
    const bool wasMulti = FMultiEditMode;
    FMultiEditMode = false;
    for (TMultiCursorPos& r : FMultiCursorList) {
        LoadMultiCursor(r);
        FPrevSelX = FCurX;
        FPrevSelY = FCurY;
        step(r);
        if (bStoreBack) StoreMultiCursor(r);
    }
    FMultiEditMode = wasMulti;
    Invalidate();
}

void TQvCustomMemo::MultiEditChangeCase(int ctype)
{
    if (FMultiCursorList.isEmpty()) return;
    AddMultiEditMarker(false);
    struct EndMarker {
        TQvCustomMemo* m;
        ~EndMarker()
        {
            try {
                m->AddMultiEditMarker(true);
            } catch (...) {
                // a destructor must not throw
            }
        }
    } end{this};
    MultiEditEachCaret([this, ctype](TMultiCursorPos&) { SelToCase(TCaseType(ctype)); }, false);
}

void TQvCustomMemo::MultiEditMoveCursors(int ax, int ay, TShiftState shift, bool bSkipWordSymbols,
                                         bool bOnlyBeginningOfWord)
{
    if (FMultiCursorList.isEmpty()) return;
    if (FTimers) FTimers->MultiCursorTimer->stop();
    MultiEditEachCaret([&](TMultiCursorPos& r) {
        if (!r.aSelectMode) {
            FSelStartX = FSelEndX = FCurX;
            FSelStartY = FSelEndY = FCurY;
        }
        MoveCursor(ax, ay, shift, bSkipWordSymbols, bOnlyBeginningOfWord, false);
        StoreMultiCursor(r);
        r.aSelectMode = FSelStartX != FSelEndX || FSelStartY != FSelEndY;
        FOldCurX = TextLength(FCurY, FCurX);
    }, false);
    if (FTimers) FTimers->MultiCursorTimer->start(500);
}

void TQvCustomMemo::MultiEditSelectHomeEnd(bool bHome)
{
    MultiEditEachCaret([this, bHome](TMultiCursorPos&) { bHome ? GoHome(ssShift, true) : GoEnd(ssShift, true); }, true);
    for (TMultiCursorPos& r : FMultiCursorList) r.aSelectMode = true;
}

void TQvCustomMemo::MultiEditSelectLine()
{
    MultiEditEachCaret([this](TMultiCursorPos&) {
        SetSelectionFields(0, FCurY, LineLength(FCurY), FCurY);
        FCurX = LineLength(FCurY);
        ExpandSelection(false, true, false, true);
    }, true);
    for (TMultiCursorPos& r : FMultiCursorList) r.aSelectMode = true;
}

void TQvCustomMemo::MultiEditSelectWord(bool bForward, bool bSkipWordSymbols, bool bOnlyBeginningOfWord,
                                        bool bDeleteWord)
{
    MultiEditEachCaret([=, this](TMultiCursorPos&) {
        MoveCursor(bForward ? 1 : -1, 0, ssShift | ssCtrl, bSkipWordSymbols, bOnlyBeginningOfWord, bDeleteWord);
    }, true);
    for (TMultiCursorPos& r : FMultiCursorList) r.aSelectMode = true;
}

// The blink step: the phase flips and the caret cells are repainted; DrawMultiCarets draws the bars.
void TQvCustomMemo::MultiCursorTimerTimer()
{
    if (FMultiCursorList.isEmpty() || FClosing) return;
    FMultiCursorSolid = !FMultiCursorSolid;
    if (FCellSize.H <= 0) return;
    const QRect area = EditorRect(true, -1);
    for (const TMultiCursorPos& r : FMultiCursorList) {
        const int row = GetRowFromLine(r.aCurY);
        if (row < 0 || row >= VisibleRowMax()) continue;
        const int x = area.left() + TextLength(r.aCurY, r.aCurX) - FLeftCol * FCellSize.W;
        if (x < area.left()) continue;
        update(QRect(x - 1, area.top() + row * FCellSize.H, 3, FCellSize.H));
    }
}

// The extra carets of a row: each one's selection as white text on the selection colour (with the selected cell
// after a line whose selection runs on), and each caret as a bar one pixel wide, two pixels shorter than the row.
// In the document map the same at map scale, without the horizontal scroll.
void TQvCustomMemo::DrawMultiCarets(QPainter* p, int line, const QRect& r, bool bMapMode)
{
    if (FClosing || !p || FMultiCursorList.isEmpty() || line < 0 || line >= LineCount()) return;
    const int W = bMapMode ? std::max(1, FDocumentMapInfo.CharWidth) : FCellSize.W;
    const int H = bMapMode ? r.height() : FCellSize.H;
    if (H <= 0 || W <= 0) return;
    const TQvCustomMemoStyles* st = SyntaxStyles();
    if (st && st->SyntaxName.isEmpty()) st = nullptr;
    auto toQ = [this](TColor c) {
        c = ResolvedColor(c);
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    };
    const int len = LineLength(line);
    const int shift = bMapMode ? 0 : FLeftCol * W;
    // Screen positions come from the painted text; the map counts cells as its rows do.
    int need = 0;
    for (const TMultiCursorPos& m : FMultiCursorList) {
        const int top = std::min(m.aSelStartY, m.aSelEndY), bottom = std::max(m.aSelStartY, m.aSelEndY);
        if (m.aCurY == line) need = std::max(need, m.aCurX);
        if (m.aSelectMode && top <= line && line <= bottom) need = len;
    }
    const int bound = (FLeftCol + r.width() / W + 2) * (FMonospacedFont ? 1 : 4) + 8;
    const QString t = bMapMode ? QString() : OverlayText(line, std::min(need, bound));
    auto xOf = [&](int i) {
        if (bMapMode) return r.left() + FromRealCursorPos(line, i) * W;
        const int n = int(t.size());
        const int x = i <= 0 || n == 0 ? std::max(0, i) * W
                      : i < n          ? FMetrics.TrailingX(t, i)
                                       : FMetrics.Width(t) + (i - n) * W;
        return r.left() + x - shift;
    };
    const QColor selBk = toQ(FSelBkColor);
    // The text of an extra selection is white, unless white is unreadable on a light selection colour: then the
    // selection's own text colour.
    const int bkLuma = (299 * selBk.red() + 587 * selBk.green() + 114 * selBk.blue()) / 1000;
    const QColor selText = 255 - bkLuma < 90 ? toQ(FSelColor) : QColor(Qt::white);
    auto piece = [&](int from, int to) {
        const int lx = xOf(from), rx = xOf(to);
        const QRect box(std::max(r.left(), lx), r.top(), rx - std::max(r.left(), lx), H);
        if (rx <= box.left()) return;
        p->fillRect(box, selBk);
        if (bMapMode || to <= from) return;
        // The whole row's text clipped to the piece, so tabs and shaped text keep their places.
        p->save();
        p->setClipRect(box);
        p->setPen(selText);
        FMetrics.Draw(*p, r.left() - shift, r.top() + FTextLead, QStringView(t).left(std::min<int>(to, int(t.size()))));
        p->restore();
    };
    auto cellAfter = [&](int at) {
        if (FColumnMode || FShowCRLF || (line + 1 < LineCount() && Store().IsLineWrapped(line + 1))) return;
        const int x = std::max(r.left(), xOf(at));
        p->fillRect(QRect(x, r.top(), W, H), selBk);
    };
    for (const TMultiCursorPos& m : FMultiCursorList) {
        if (!m.aSelectMode) continue;
        const int top = std::min(m.aSelStartY, m.aSelEndY), bottom = std::max(m.aSelStartY, m.aSelEndY);
        if (line < top || line > bottom) continue;
        const bool startFirst = m.aSelStartY < m.aSelEndY || (m.aSelStartY == m.aSelEndY && m.aSelStartX <= m.aSelEndX);
        const int earlyX = startFirst ? m.aSelStartX : m.aSelEndX, lateX = startFirst ? m.aSelEndX : m.aSelStartX;
        if (top == line) {
            const int end = bottom == line ? lateX : len;
            piece(earlyX, end);
            if (line < bottom) cellAfter(end);
        } else if (bottom == line)
            piece(0, lateX);
        else {
            piece(0, len);
            cellAfter(len);
        }
    }
    // The bars blink: in the dark phase the row shows without them. The map is not repainted with the blink and
    // always shows them.
    if (!FMultiCursorSolid && !bMapMode) return;
    const QColor bar = toQ(st ? st->TextColor : FFontColor);
    for (const TMultiCursorPos& m : FMultiCursorList) {
        if (m.aCurY != line) continue;
        const int x = xOf(m.aCurX);
        if (x < r.left()) continue;
        p->fillRect(QRect(x, r.top() + 1, 1, std::max(1, H - 2)), bar);
    }
}

// ---- the mouse's Ctrl gestures ----

// Ctrl+press with no extra carets yet: the caret (and selection) as it stands becomes the first one.
void TQvCustomMemo::MouseCtrlPress()
{
    TMultiCursorPos r;
    StoreMultiCursor(r);
    r.aSelectMode = FSelStartX != FSelEndX || FSelStartY != FSelEndY;
    if (!r.aSelectMode) {
        r.aSelStartX = r.aSelEndX = FCurX;
        r.aSelStartY = r.aSelEndY = FCurY;
    }
    FMultiCursorList.append(r);
    FMultiEditMode = true;
    UpdateCaretPos(false);
}

// Ctrl+release: the click position or the selection made becomes an extra caret (or a caret there goes).
void TQvCustomMemo::MouseCtrlRelease()
{
    AddSelectionAsMultiSelection(false);
    FMultiEditMode = !FMultiCursorList.isEmpty();
    UpdateCaretPos(false);
    Invalidate();
}
