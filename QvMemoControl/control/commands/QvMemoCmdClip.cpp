// Clip expansion: a clip or snippet goes in with its tab stops written as markers "{#n}" or "{#n default}";
// Tab selects the next stop (every marker of that number at once, as carets), leaving the clip puts the
// defaults of the remaining markers in. While the clip is active its markers are drawn as rounded boxes.
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/control/QvMemoHelpers.h"
#include "QvMemoControl/undo/QvMemoUndo.h"
#include "platform/ColorMath.h"

#include <QPainter>
#include <QScopedValueRollback>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

QColor ClipQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// The next marker of stop n on s from `from`: its start and the index of its "}". A marker of a higher stop
// ("{#10" for stop 1) is passed over. False when there is none, or when one has no "}" (the rest of the line
// is not searched then).
bool ClipFindMarker(const QString& s, int n, qsizetype from, qsizetype& start, qsizetype& close)
{
    const QString key = QStringLiteral("{#") + QString::number(n);
    for (qsizetype p = s.indexOf(key, from); p >= 0; p = s.indexOf(key, p + key.size())) {
        const qsizetype after = p + key.size();
        if (after < s.size() && s[after].isDigit()) continue;
        const qsizetype c = s.indexOf(u'}', after);
        if (c < 0) return false;
        start = p;
        close = c;
        return true;
    }
    return false;
}

QString ClipMarkerValue(const QString& s, int n, qsizetype start, qsizetype close)
{
    const qsizetype after = start + 2 + QString::number(n).size();
    return s.mid(after, close - after).trimmed();
}

}  // namespace

QString TQvCustomMemo::TextWithoutClipMarkers(QStringView s, int tabs, int* column)
{
    QString out;
    out.reserve(s.size());
    const qsizetype at = column ? *column : -1;
    qsizetype moved = -1; // the column in out, once known
    qsizetype i = 0;
    while (i < s.size()) {
        if (i == at && moved < 0) moved = out.size();
        if (s[i] == u'{' && i + 1 < s.size() && s[i + 1] == u'#') {
            qsizetype j = i + 2;
            int n = 0;
            while (j < s.size() && s[j].isDigit() && j - i < 9) n = n * 10 + s[j++].digitValue();
            if (j > i + 2 && n >= 1 && n <= tabs && (j >= s.size() || !s[j].isDigit())) {
                qsizetype close = j;
                while (close < s.size() && s[close] != u'}' && s[close] != u'\r' && s[close] != u'\n') ++close;
                if (close < s.size() && s[close] == u'}') {
                    out += s.mid(j, close - j).trimmed();
                    // A column inside the marker goes to the end of its default.
                    if (moved < 0 && at > i && at <= close) moved = out.size();
                    i = close + 1;
                    continue;
                }
            }
        }
        out += s[i++];
    }
    if (column) *column = int(moved >= 0 ? moved : out.size());
    return out;
}

void TQvMemo::ExpandClip(const QString& AName, const QString& AValue, int ATabs)
{
    if (CanCopy()) OrderSelection();
    // The clip starts where the selection it replaces starts, which is above the caret when the caret stands
    // at the end of a selection of several lines.
    FClipStartLine = CanCopy() ? std::min(FCurY, FSelStartY) : FCurY;
    QString t = AValue;
    if (!AName.isEmpty()) {
        QStringList lines = AValue.split(QStringLiteral("\r\n"));
        const bool sel = CanCopy();
        const QString lead = LineText(sel ? FSelStartY : FCurY).left(std::max(0, sel ? FSelStartX : FCurX));
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0) lines[i].prepend(lead);
            if (FTabAsSpaces) lines[i] = StringToVisual(lines[i]);
        }
        t = lines.join(QStringLiteral("\r\n"));
    }
    if (AValue.contains(QStringLiteral("[[sel]]")) || AValue.contains(QStringLiteral("%sel%"))) {
        const QString sel = Selection();
        if (t.contains(QStringLiteral("[[sel]]")))
            t.replace(QStringLiteral("[[sel]]"), sel);
        else
            t.replace(QStringLiteral("%sel%"), sel);
    }
    // The insertion's own record (the newest one after it) says that it put a clip in.
    TQvUndoList* undo = InternalUndoList();
    const TUndo* newestBefore = undo && undo->Count() > 0 ? undo->Items(0) : nullptr;
    {
        const QScopedValueRollback<bool> held(FClipEditing, true); // the server hears of it once the markers are gone
        InsertSelection(t);
    }
    if (undo && undo->Count() > 0 && undo->Pos() == 0 && undo->Items(0) != newestBefore)
        undo->Items(0)->SetExpandAbbreviation(true);
    FClipTabs = ATabs;
    FClipEndLine = FCurY;
    ClearSelection(false);
    FClipTabIndex = 1;
    SelectClipTabPos();
    if (FTimers && ((ATabs == 0 && !t.isEmpty() && t.back().isSpace()) || (ATabs == 1 && !t.isEmpty())))
        FTimers->AutoCompleteTimer->start();
}

bool TQvMemo::SelectClipTabPos()
{
    if (FClipTabIndex <= 0) return false;
    if (FClipTabIndex > FClipTabs) {
        ExitExpandClip();
        return false;
    }
    LeaveMultiCaret();
    const int n = FClipTabIndex;
    SetHighlightSelectionWord(QStringLiteral("{#") + QString::number(n));
    int found = 0, lastX = 0, lastY = 0, lastLen = 0;
    const int last = std::min(FClipEndLine, LineCount() - 1);
    for (int y = last; y >= std::max(0, FClipStartLine); --y) {
        qsizetype from = 0, start = 0, close = 0;
        while (ClipFindMarker(LineText(y), n, from, start, close)) {
            const QString value = ClipMarkerValue(LineText(y), n, start, close);
            SetSelectionFields(int(start), y, int(close) + 1, y);
            InsertSelection(value);
            const int x0 = int(start), x1 = int(start + value.size());
            SetTextCursor(x1, y, false);
            SetSelectionFields(x0, y, x1, y);
            AddSelectionAsMultiSelection(false);
            lastX = x0;
            lastY = y;
            lastLen = int(value.size());
            ++found;
            from = x1;
        }
    }
    if (found == 0) {
        ExitExpandClip();
        return false;
    }
    ++FClipTabIndex;
    if (found > 1 && MultiEditMode()) {
        Invalidate();
    } else {
        // One marker (or no multi-caret editing): that value alone stays selected, in view.
        LeaveMultiCaret();
        SetTextCursor(lastX + lastLen, lastY, true);
        SetSelectionFields(lastX, lastY, lastX + lastLen, lastY);
        Invalidate();
    }
    return true;
}

void TQvMemo::ExitExpandClip()
{
    // Called by the undo list while an edit or an undo step runs: the text is not touched then (the markers
    // of visited stops are gone already, and an undone clip's lines hold other text); only the clip ends.
    if (FWrapEditDepth > 0) {
        FClipTabs = 0;
        FClipTabIndex = FClipStartLine = FClipEndLine = -1;
        return;
    }
    ExitExpandClipImpl();
}

void TQvMemo::ExitExpandClipImpl()
{
    const int tabs = FClipTabs, first = FClipStartLine, lastLine = FClipEndLine;
    int cx = FCurX;
    const int cy = FCurY;
    LeaveMultiCaret();
    // The clip ends first, so the replacement below is an ordinary edit.
    FClipTabs = 0;
    FClipTabIndex = FClipStartLine = FClipEndLine = -1;
    if (tabs > 0 && first >= 0) {
        // Every remaining marker gets its default in one replacement of the rows from the first changed one to
        // the last: one undo step.
        const int last = std::min(lastLine, LineCount() - 1);
        int y0 = -1, y1 = -1, caretX = cx;
        QStringList rows;
        for (int y = first; y <= last; ++y) {
            const QString row = LineText(y);
            rows << TextWithoutClipMarkers(row, tabs, y == cy ? &caretX : nullptr);
            if (rows.back() != row) {
                if (y0 < 0) y0 = y;
                y1 = y;
            }
        }
        if (y0 >= 0) {
            QString text = rows[y0 - first];
            for (int y = y0 + 1; y <= y1; ++y)
                text += (Lines()->IsLineWrapped(y) ? QString() : QStringLiteral("\r\n")) + rows[y - first];
            const QScopedValueRollback<bool> held(FClipEditing, true);
            SetSelectionFields(0, y0, LineLength(y1), y1);
            InsertSelection(text);
            if (cy >= y0 && cy <= y1) cx = caretX;
        }
    }
    SetHighlightSelectionWord(QString());
    const int y = std::clamp(cy, 0, std::max(0, LineCount() - 1));
    SetTextCursor(std::min(cx, LineLength(y)), y, true);
    Invalidate();
    // Changes kept from the language server while the clip lasted go now, as the text without markers.
    if (FLSPHeldForClip && !MemoChanges().isEmpty()) FireMemoChange();
}

bool TQvMemo::HoldsChangesForLSP()
{
    if (FClipTabs <= 0 && !FClipEditing) return false;
    FLSPHeldForClip = true;
    return true;
}

bool TQvMemo::TakeWholeTextForLSP()
{
    return std::exchange(FLSPHeldForClip, false);
}

void TQvMemo::ClipLinesInserted(int count)
{
    if (FClipTabs > 0) FClipEndLine += count;
}

void TQvMemo::ClipLinesDeleted(int count)
{
    if (FClipTabs > 0) FClipEndLine -= count;
}

void TQvMemo::DrawClipTabStops(QPainter* p, int line, const QRect& r)
{
    if (!p || FClipTabs <= 0 || FClosing || line < FClipStartLine || line > FClipEndLine) return;
    if (line < 0 || line >= LineCount() || FSelStartY != FSelEndY) return;
    const QString s = LineText(line);
    int ss = FSelStartX, se = FSelEndX;
    if (ss > se) std::swap(ss, se);
    const bool hasSel = ss != se && FSelStartY == line;
    const TColor selBk = ResolvedColor(FSelBkColor), bk = ResolvedColor(FBkColor);
    const QColor outline = ClipQColor(BlendColorsPercent(selBk, bk, 60));
    const QColor fill = ClipQColor(BlendColorsPercent(selBk, bk, 50));
    const int W = std::max(1, FCellSize.W);
    bool saved = false;
    for (qsizetype a = s.indexOf(QStringLiteral("{#"), 0, Qt::CaseInsensitive); a >= 0;
         a = s.indexOf(QStringLiteral("{#"), a + 2, Qt::CaseInsensitive)) {
        const qsizetype c = s.indexOf(u'}', a + 2);
        if (c < 0) break;
        const int ga = int(a), gb = int(c) + 1;
        // A group the selection touches is left to the selection's own painting.
        if (hasSel && ((ss > ga && ss < gb) || (se > ga && se < gb) || (ss <= ga && se >= gb))) continue;
        int x1 = r.left() + TextLength(line, ga) - FLeftCol * W;
        int x2 = r.left() + TextLength(line, gb) - FLeftCol * W;
        if (x2 < x1) std::swap(x1, x2);
        if (x2 < r.left()) continue;
        if (x1 > r.right()) break;
        if (!saved) {
            p->save();
            p->setRenderHint(QPainter::Antialiasing, true);
            saved = true;
        }
        const QRect box(x1, r.top(), x2 - x1 + 1, r.height() + 1);
        p->setPen(outline);
        p->setBrush(fill);
        p->drawRoundedRect(box, 2.5, 2.5);
        p->setPen(ClipQColor(ResolvedColor(FSelColor)));
        p->setBrush(Qt::NoBrush);
        p->drawText(QRect(x1 + 1, r.top() + FTextLead, box.width(), r.height()), Qt::AlignLeft | Qt::AlignTop,
                    s.mid(ga, gb - ga));
    }
    if (saved) p->restore();
}
