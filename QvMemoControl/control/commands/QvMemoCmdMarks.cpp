// The marking commands of the full editor: numbered bookmarks and line marks with their navigation, marking of
// duplicated lines, the highlight lists, user folds made from a selection, closing the folds nested around the
// caret, moving between fold starts, and the gutter strip that shows fold markers.
//
// Marks live on the first row of a logical line; continuation rows carry none.
#include "QvMemoControl/control/QvMemo.h"

#include "QvMemoControl/store/QvMemoStrings.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QCursor>
#include <QRandomGenerator>
#include <algorithm>
#include <unordered_map>
#include <vector>

namespace QvMemoCmdMarks {

// Appended to a highlight text when bInstant is set, so the list entry itself carries the
// difference between an instant and a lasting highlight.
constexpr QChar kInstant = QChar(127);

// Holds the wait cursor for the lifetime of a scope. Qt keeps override cursors on a stack, so the
// push here and the pop in the destructor stay paired on an early return or an exception too.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Lets QString be a key of std::unordered_map through Qt's qHash. Keys are still compared by their
// text, so equal hashes do not merge different strings.
struct TQStringHash {
    std::size_t operator()(const QString& s) const noexcept { return qHash(s); }
};

}  // namespace QvMemoCmdMarks

using namespace QvMemoCmdMarks;

// ---- bookmarks and line marks ----

bool TQvMemo::IsMarkedLine(int row) const
{
    return GetBookmark(row) >= 0 || Store().RowFlag(row, abLinemark);
}

// Here index is a row and Value the bookmark number, whereas in GotoBookmark index is the number.
void TQvMemo::SetBookmark(int index, int Value)
{
    TQvCustomMemo::SetBookmark(index, Value);
    DrawAnnotationLine(index);
}

// Takes a bookmark number from 0 to 9 and throws for anything else. The row is found by scanning
// from the top, so the first row holding the number wins.
void TQvMemo::GotoBookmark(int index)
{
    if (index < 0 || index > 9) throw Exception(QStringLiteral("Invalid bookmark index"));
    if (GetBookmarkListValue(index)) {
        const int n = LineCount();
        int target = -1;
        for (int i = 0; i < n && target < 0; ++i)
            if (GetBookmark(i) == index) target = i;
        if (target >= 0) {
            const int offset = Store().GetLineAttribute(target)->BookmarkOffset;
            if (offset >= 0)
                SetTopLine(std::max(0, target - offset));
            else if (target < FTopLine || target > FTopLine + VisibleRowMax())
                SetTopLine(std::max(0, target - VisibleRowMax() / 2));
            // Toggled only when one of the closed flags is set, since toggling an open fold would
            // shut it over the target.
            const int head = FindEnclosingNodeTop(target, 2);
            if (head >= 0 && (Store().RowFlag(head, abNodeClosed) || Store().RowFlag(head, abSelNodeClosed)))
                ToggleNode(head, false, false);
            SetTextCursor(0, target, true);
        }
    }
    // The step is recorded even if the bookmark is not set, but not if the number was refused
    // above.
    RecordStep(cmdGotoNumberedBookmark, index);
}

// Searches from the row next to the caret, then once round from the other end. With 10 rows and
// the caret on 7, going down tests 8, 9, then 0 to 7, so the caret's own row comes last and is
// found if it is the only marked one.
void TQvMemo::GoToMarkedLine(bool bDown)
{
    const int n = LineCount();
    int found = -1;
    if (n > 0) {
        const int step = bDown ? 1 : -1;
        int from = FCurY + step;
        if (bDown && FCurY >= n - 1) from = 0;
        if (!bDown && FCurY <= 0) from = n - 1;
        from = std::clamp(from, 0, n - 1);
        for (int i = from; i >= 0 && i < n && found < 0; i += step)
            if (IsMarkedLine(i)) found = i;
        // Once round from the other end, up to where the search began.
        for (int i = bDown ? 0 : n - 1; found < 0 && i != from; i += step)
            if (IsMarkedLine(i)) found = i;
    }
    // With no marked row, caret and selection stay as they are. The find-scroll setting is on only
    // around the caret move and has to be switched off again afterwards.
    if (found >= 0) {
        ClearSelection(false);
        SetFindScroll(true);
        SetCurY(found);
        SetCurX(0);
        SetFindScroll(false);
        ClearSelection(true);
    }
    RecordStep(bDown ? cmdGotoNextBookmark : cmdGotoPrevBookmark);
}

void TQvMemo::NextBookmark() { GoToMarkedLine(true); }
void TQvMemo::PreviousBookmark() { GoToMarkedLine(false); }

// Toggles the line mark on the first row of the caret's logical line. A row with a numbered
// bookmark ends up with a plain line mark: the bookmark's removal leaves the flag clear, and the
// toggle then sets it.
void TQvMemo::SetLinemark()
{
    if (FCurY < 0 || FCurY >= LineCount()) return;
    const int line = GetWrapStartLine(FCurY);
    // A numbered bookmark gives way: the core's toggle with its own number clears it and the line mark.
    if (const int b = GetBookmark(line); b >= 0) TQvCustomMemo::SetBookmark(line, b);
    TQvMemoStrings& st = Store();
    st.SetRowFlag(line, abLinemark, !st.RowFlag(line, abLinemark));
    FBookmarksModified = true;
    DrawAnnotationLine(line);
    InvalidateNodes(true, -1, -1);
}

void TQvMemo::acnClearBookmarks()
{
    TQvMemoStrings& st = Store();
    for (int i = 0, n = LineCount(); i < n; ++i)
        if (st.RowFlag(i, abLinemark)) st.SetRowFlag(i, abLinemark, false);
    ClearBookmarks(false);
    FUpdateAnnotationBar = AnnotationPanel() != nullptr;
}

// Marks every copy of a repeated line, the first one included. Marks already present are kept,
// because the flag is set and not toggled.
void TQvMemo::acnBookmarkDuplicatedLines()
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex)) return;
    LeaveMultiCaret();
    const int n = LineCount();
    if (n < 2) return;
    TWaitCursor wait;
    int first = 0, last = n - 1;
    // Only a selection over several rows limits the range; otherwise the whole document is
    // searched. Columns are ignored, so the first and last selected rows count in full.
    if (CanCopy() && FSelStartY != FSelEndY) {
        first = std::clamp(std::min(FSelStartY, FSelEndY), 0, n - 1);
        last = std::clamp(std::max(FSelStartY, FSelEndY), 0, n - 1);
    }
    // Both ends are widened to whole logical lines, as a line cut off at a continuation row would
    // be compared by part of its text.
    first = GetWrapStartLine(first);
    while (last + 1 < n && GetWrapped(last + 1)) ++last;
    // Every line whose text another non-empty line of the range repeats gets a mark. Lines are grouped by the
    // hash of their text and only lines of one hash are compared, so a long document is not compared pair by pair.
    TQvMemoStrings& st = Store();
    struct THashed {
        std::size_t Hash;
        int Row;
    };
    std::vector<THashed> hashed;
    hashed.reserve(std::size_t(last - first + 1));
    // Gives the full text of the logical line starting at row, joining its continuation rows if it
    // has them.
    auto textOf = [&](int row) {
        int rows = 0;
        return row + 1 < n && st.IsLineWrapped(row + 1) ? st.GetUnwrappedLine(row, rows) : st.Get(row);
    };
    QString buf;
    for (int r = first; r <= last; ++r) {
        // The text of a continuation row is already part of the line that starts above it.
        if (r > first && st.IsLineWrapped(r)) continue;
        if (r + 1 < n && st.IsLineWrapped(r + 1)) {
            const QString t = textOf(r);
            if (!t.isEmpty()) hashed.push_back({qHash(t), r});
            continue;
        }
        // One buffer serves all unwrapped rows, and only its first len characters belong to this
        // row. Both branches have to hash equal text alike, or equal lines would land in different
        // groups.
        const int len = st.GetBuffer(r, buf);
        if (len > 0) hashed.push_back({qHash(QStringView(buf).left(len)), r});
    }
    // Sorting by hash puts possible duplicates side by side; the row as second key keeps each
    // group in document order.
    std::sort(hashed.begin(), hashed.end(),
              [](const THashed& a, const THashed& b) { return a.Hash != b.Hash ? a.Hash < b.Hash : a.Row < b.Row; });
    auto mark = [&](int row) {
        st.SetRowFlag(row, abLinemark, true);
        DrawAnnotationLine(row);
    };
    bool marked = false;
    for (std::size_t g = 0; g < hashed.size();) {
        std::size_t e = g + 1;
        while (e < hashed.size() && hashed[e].Hash == hashed[g].Hash) ++e;
        // A hash that occurs once cannot have a duplicate, so its text is not fetched again.
        if (e - g > 1) {
            // Equal hashes do not prove equal text, so the texts are counted. If rows 2, 5 and 9
            // share a hash with texts "a", "b", "a", rows 2 and 9 are marked and row 5 is not.
            std::unordered_map<QString, int, TQStringHash> count;
            std::vector<QString> texts;
            texts.reserve(e - g);
            for (std::size_t k = g; k < e; ++k) {
                texts.push_back(textOf(hashed[k].Row));
                ++count[texts.back()];
            }
            for (std::size_t k = g; k < e; ++k)
                if (count[texts[k - g]] > 1) {
                    mark(hashed[k].Row);
                    marked = true;
                }
        }
        g = e;
    }
    if (marked) FBookmarksModified = true;
    InvalidateNodes(true, -1, -1);
}

// ---- highlights ----

QString TQvMemo::HighlightText(bool bWiden)
{
    // Without a selection the token at the caret is used, and bWiden has no effect.
    if (!CanCopy()) return TokenAtXY(FCurX, FCurY, false);
    // A selection over several rows or in column mode gives an empty string, on which
    // acnHighlightText returns without adding anything.
    if (FSelStartY != FSelEndY || FColumnMode) return QString();
    int a = std::min(FSelStartX, FSelEndX), b = std::max(FSelStartX, FSelEndX);
    const int y = FSelStartY;
    const QString s = LineText(y);
    a = std::clamp(a, 0, int(s.size()));
    b = std::clamp(b, a, int(s.size()));
    // Grows both ends to the nearest word delimiters. In "foo barbaz qux" a selection of "arb" (5
    // to 8) becomes 4 to 10, "barbaz". The visible selection and the caret follow, so the user
    // sees what was taken.
    if (bWiden) {
        while (a > 0 && !IsWordDelimiter(s.at(a - 1))) --a;
        while (b < s.size() && !IsWordDelimiter(s.at(b))) ++b;
        SetSelectionFields(a, y, b, y);
        SetTextCursor(b, y, false);
        FOldCurX = TextLength(y, b);
        FPrevSelX = a;
        FPrevSelY = y;
    }
    return s.mid(a, b - a);
}

void TQvMemo::acnHighlightSelection(bool bInstant)
{
    if (CommandBlocked(cgHex)) return;
    LeaveMultiCaret();
    QString text = Selection();
    if (text.isEmpty()) return;
    // Added only after the test for empty text, which the extra character would defeat.
    if (bInstant) text += kInstant;
    AddHighlightSelectionToList(text);
    if (!bInstant) Invalidate();
}

void TQvMemo::acnHighlightText(bool bInstant)
{
    if (CommandBlocked(cgHex)) return;
    LeaveMultiCaret();
    // An instant highlight does not widen, so it leaves the user's selection and caret alone.
    QString text = HighlightText(!bInstant);
    if (text.isEmpty()) return;
    FHighlightWholeWords = true;
    if (bInstant) text += kInstant;
    AddHighlightWordToList(text);
    if (!bInstant) Invalidate();
}

void TQvMemo::acnUnHighlightSelection()
{
    RemoveHighlightSelectionFromList(HighlightText(false), true, false);
    Invalidate();
}

void TQvMemo::acnUnHighlightText()
{
    RemoveHighlightWordsFromList(HighlightText(false), true, false);
    Invalidate();
}

void TQvMemo::acnUnHighlightFoundText()
{
    RemoveHighlightFindsFromList();
    Invalidate();
}

void TQvMemo::acnUnhighlightAll()
{
    FHighlightWords.clear();
    FHighlightSelections.clear();
    RemoveHighlightFindsFromList();
    Invalidate();
}

// ---- selection folds ----

void TQvMemo::acnAddSelectionFold()
{
    if (CommandBlocked(cgHex)) return;
    const int n = LineCount();
    if (n == 0) return;
    int first = std::clamp(std::min(FSelStartY, FSelEndY), 0, n - 1);
    int last = std::clamp(std::max(FSelStartY, FSelEndY), 0, n - 1);
    // With no selection the range is the caret row alone. SelNodesAdd refuses a single row, so the
    // command then only moves the caret to column 0 and toggles the fold at that row.
    if (!CanCopy()) first = last = std::clamp(FCurY, 0, n - 1);
    const TQvMemoStrings& st = Store();
    // A row can hold the head or end of one selection fold only, as it has a single id field. If
    // any row of the range is already used so, no fold is added.
    bool taken = false;
    for (int i = first; i <= last && !taken; ++i) taken = st.RowFlag(i, abSelNodeHead) || st.RowFlag(i, abSelNodeEnd);
    if (!taken) SelNodesAdd(first, last);
    SetTextCursor(0, first, true);
    // SelNodesAdd creates the fold open, so this toggle closes it.
    ToggleNode(first, false, false);
}

void TQvMemo::acnRemoveSelectionFold()
{
    if (CommandBlocked(cgHex)) return;
    SelNodesRemove(FCurY);
    InvalidateNodes(true, -1, -1);
}

// Needs at least two rows inside the document and otherwise does nothing. Head and end are given
// the same random positive id, which ties them together; SelNodesRemove writes -1 for no fold.
void TQvMemo::SelNodesAdd(int first, int last)
{
    if (!(first < last) || first < 0 || last >= LineCount()) return;
    const int id = int(QRandomGenerator::global()->bounded(1, 2147483647));
    TQvMemoStrings& st = Store();
    // Reads the fields, changes the id and writes them back, so that the row's other fold data
    // survives.
    auto setId = [&](int row) {
        TQvMemoStrings::TRowFoldFields f = st.RowFoldFields(row);
        f.SelNodeTopIdNr = id;
        st.SetRowFoldFields(row, f);
    };
    st.SetRowFlag(first, abSelNodeHead, true);
    st.SetRowFlag(first, abSelNodeClosed, false);
    setId(first);
    st.SetRowFlag(last, abSelNodeEnd, true);
    setId(last);
    FHaveSelNodes = true;
}

void TQvMemo::SelNodesRemove(int line)
{
    const int n = LineCount();
    if (line < 0 || line >= n) return;
    TQvMemoStrings& st = Store();
    int head = line;
    while (head >= 0 && !st.RowFlag(head, abSelNodeHead)) --head;
    if (head < 0) return;
    const int end = GetNodeEndFromTopLine(head, false);
    if (!(head < end) || !st.RowFlag(end, abSelNodeEnd) || end < line) return;
    // A closed fold is opened while its head flag is still there; afterwards no head would be left
    // from which to show the hidden rows.
    if (st.RowFlag(head, abSelNodeClosed)) ToggleNode(head, false, false);
    auto clearId = [&](int row) {
        TQvMemoStrings::TRowFoldFields f = st.RowFoldFields(row);
        f.SelNodeTopIdNr = -1;
        st.SetRowFoldFields(row, f);
    };
    st.SetRowFlag(head, abSelNodeHead, false);
    st.SetRowFlag(head, abSelNodeClosed, false);
    clearId(head);
    st.SetRowFlag(end, abSelNodeEnd, false);
    clearId(end);
}

// ---- nested folds and fold starts ----

// Walks up from the caret over the fold starts (region starts only for bRegions) to the first that qualifies.
void TQvMemo::CloseNestedAroundCaret(bool bRegions)
{
    if (CommandBlocked(cgHex) || !FAllowNodes || !RegionNodes()) return;
    const TQvMemoStrings& st = Store();
    for (int line = FCurY; line >= 0;) {
        const int top = FindEnclosingNodeTop(line, bRegions ? 1 : 2);
        if (top < 0) return;
        // For regions the walk goes out to level 1. For other folds the end must lie below the
        // caret: with the caret on row 20, a fold from 18 to 20 is passed over and one from 5 to
        // 30 is taken.
        const bool found = bRegions ? st.RowFoldFields(top).Rgn_Level == 1
                                    : (st.RowFlag(top, abNodeHead) || st.RowFlag(top, abRgn_Begin)) &&
                                          GetNodeEndFromTopLine(top, false) > FCurY;
        if (found) {
            bRegions ? CloseNestedRegions(top) : CloseNestedNodes(top);
            return;
        }
        // Going on from above the rejected head makes each round climb, so the loop ends.
        line = top - 1;
    }
}

void TQvMemo::acnCloseCurrentNestedNodes() { CloseNestedAroundCaret(false); }
void TQvMemo::acnCloseCurrentNestedRegions() { CloseNestedAroundCaret(true); }

void TQvMemo::GoToFoldStart(bool bDown)
{
    if (CommandBlocked(cgHex)) return;
    LeaveMultiCaret();
    // In compare mode these commands step between the differences.
    if (TextDiffMode()) {
        bDown ? FindNextDiff() : FindPreviousDiff();
        return;
    }
    const TQvMemoStrings& st = Store();
    const int n = LineCount();
    auto flag = [&](int i, int bit) { return st.RowFlag(i, bit); };
    // True for a row that neither starts nor ends a fold, or does both of the same kind. Such rows
    // are skipped in both directions.
    auto balanced = [&](int i) {
        return flag(i, abNodeHead) == flag(i, abNodeEnd) && flag(i, abRgn_Begin) == flag(i, abRgn_End);
    };
    auto starts = [&](int i) { return flag(i, abNodeHead) || flag(i, abRgn_Begin); };
    int found = -1;
    if (bDown) {
        for (int i = FCurY + 1; i < n && found < 0; ++i)
            if (!balanced(i) && starts(i) && !flag(i, abHidden)) found = i;
    } else {
        // Going up, a hidden start is remembered and the search goes on to the next unbalanced
        // visible row. If the start on row 12 is hidden in a closed fold headed on row 8, the
        // caret lands on 8.
        bool seen = false;
        for (int i = std::min(FCurY, n) - 1; i >= 0 && found < 0; --i) {
            if (balanced(i)) continue;
            seen = seen || starts(i);
            if (seen && !flag(i, abHidden)) found = i;
        }
    }
    if (found < 0) return;
    ClearSelection(false);
    SetFindScroll(true);
    SetCurY(found);
    SetFindScroll(false);
    ClearSelection(true);
}

void TQvMemo::acnFindNextNode() { GoToFoldStart(true); }
void TQvMemo::acnFindPreviousNode() { GoToFoldStart(false); }

// ---- the fold-marker strip ----

void TQvMemo::InvalidateNodes(bool bFullPaint, int ay, int by)
{
    if (Closing() || !Gutter()) return;
    const QRect area = EditorRect(true, -1);
    const int h = std::max(1, FCellSize.H);
    const int right = std::max(1, area.left());
    // Passing -1 for both rows means no range. With a range given, bFullPaint is not looked at.
    if (ay != -1 || by != -1) {
        // Indent guides run through the text: they follow the folds, so all of it is painted again.
        if (ShowIndentLines()) {
            RequestRepaint(QRect());
            return;
        }
        const int from = std::max(FTopLine, std::min(ay, by));
        const int to = std::min(std::max(ay, by), LastVisibleLine());
        if (to < from) return;
        // Lines are turned into screen rows before the height is applied. Screen rows 3 to 5 at
        // height 18 and area top 0 give 55 and 110; QRect's corner is inclusive, so the last pixel
        // row is 109.
        const int top = area.top() + GetRowFromLine(from) * h + 1;
        const int bottom = area.top() + (GetRowFromLine(to) + 1) * h + 2;
        RequestRepaint(QRect(QPoint(1, top), QPoint(right - 1, bottom - 1)).intersected(
            QRect(QPoint(1, area.top()), QPoint(right - 1, area.bottom()))));
        return;
    }
    if (!bFullPaint && !TextDiffMode()) {
        // Only the strip next to the text is repainted here. A row height of 20 gives a width of
        // 17, and with right at 60 it covers x 43 to 59; rows lower than 18 use 15.
        const int w = h >= 18 ? h - 3 : 15;
        RequestRepaint(QRect(std::max(1, right - w), area.top(), std::min(w, right - 1), area.height()));
        return;
    }
    RequestRepaint(QRect(QPoint(1, area.top()), QPoint(right - 1, area.bottom())));
}
