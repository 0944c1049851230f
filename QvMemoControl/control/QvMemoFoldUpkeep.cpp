// Fold data upkeep: the fold pass's Temp marks made live, the restore of saved folds, bookmarks, line marks,
// caret and selection after opening a file, the local rescan after an edit and the fold block around the caret.
#include "QvMemo.h"
#include "common/QvHotPath.h"
#include "QvMemoFoldRows.h"

#include <QRandomGenerator>
#include <bit>

using namespace QvFoldRows;

namespace {
// Items of a "|"-separated restore text; the text after the last "|" is no item.
QStringList RestoreItems(const QString& s)
{
    QStringList l = s.split(u'|');
    l.removeLast();
    return l;
}

// A line number of a restore text; the texts come from a file users can edit, so a bad number skips its entry.
bool ToLine(const QString& s, int& v)
{
    bool ok = false;
    v = s.trimmed().toInt(&ok);
    return ok;
}

// Every live and Temp fold mark of the flag word (Tag and the Temp tag included).
constexpr std::uint32_t kFoldBits = 0x1FFE0000u | (1u << abTag) | (1u << abNodeBegin) | (1u << abNodeComment) |
                                    (1u << abNodeEnd) | (1u << abNodeHead) | (1u << abRgn_Begin) | (1u << abRgn_End);

// Temp bit -> live bit of the promoted marks.
constexpr std::pair<int, int> kPromoted[] = {
    {abTempTag, abTag},           {abTempNodeHead, abNodeHead}, {abTempNodeBegin, abNodeBegin},
    {abTempNodeComment, abNodeComment}, {abTempNodeEnd, abNodeEnd}, {abTempRgn_Begin, abRgn_Begin},
    {abTempRgn_End, abRgn_End},
};
}  // namespace

// One pass over the rows under the store's lock: rows that are neither hidden nor collapsed heads take the Temp
// marks, so a collapsed fold keeps its marks whatever the pass found at it. Rows are written only where a mark
// changes, so a pass that found the same folds touches no memory.
void TQvCustomMemo::CopyTempFoldMarks()
{
    TQvMemoStrings& st = Store();
    const int n = LineCount();
    constexpr std::uint32_t skip = kHiddenMask | Bit(abNodeClosed) | Bit(abRgn_Closed);
    std::lock_guard g(st.LockObject());
    const TQvRow* rows = n > 0 ? st.GetPointerToListItem(0) : nullptr;
    for (int i = 0; i < n; ++i) {
        // The attributes lie scattered on the heap: fetching some rows ahead overlaps their cache misses. The
        // flag words come first; a row whose word (by then at hand) holds fold marks has its fold fields fetched
        // next, as only those rows read them.
        if (i + 48 < n)
            if (const TAttribute* ahead = SlotAttr(rows[i + 48])) __builtin_prefetch(&ahead->FBooleanArray);
        if (i + 16 < n)
            if (const TAttribute* near = SlotAttr(rows[i + 16]); near && (SlotBits(rows[i + 16]) & kFoldBits)) {
                __builtin_prefetch(&near->NodeTopIdNrList);
                __builtin_prefetch(&near->TempRgn_Level);
            }
        const std::uint32_t f = SlotBits(rows[i]);
        if (f & skip) continue;
        // A row without any fold mark before or after the pass keeps its fields as they are: the pass writes
        // levels, identifiers and list kinds only with a mark. Skipping them spares the object's far end.
        if (!(f & kFoldBits)) continue;
        std::uint32_t want = f;
        for (auto [temp, live] : kPromoted) want = (f & Bit(temp)) ? (want | Bit(live)) : (want & ~Bit(live));
        for (std::uint32_t diff = want ^ f; diff;) {
            const int b = std::countr_zero(diff);
            st.SetRowFlag(i, b, want & Bit(b));
            diff &= diff - 1;
        }
        // Levels, identifier, list kind and the ids of the folds the row closes: in the row's object or its
        // compact record.
        TFoldFields ff;
        if (st.GetRowFoldFields(i, ff)) {
            TFoldFields live = ff;
            live.NodeLevel = ff.TempNodeLevel;
            live.Rgn_Level = ff.TempRgn_Level;
            live.ceListItem = ff.ceTempListItem;
            live.NodeTopIdNr = ff.TempNodeTopIdNr;
            st.PromoteRowFoldIds(i, live);
        }
        TAttribute* a = SlotAttr(rows[i]);
        if (!a) {
            // The end-before marks live in the slot's second flag word.
            const std::uint16_t f2 = st.RowFlags2(i);
            const bool before = f2 & (1u << ab2TempNodeEndBefore);
            if (bool(f2 & (1u << ab2NodeEndBefore)) != before)
                st.ModifyLineAttribute(i, [before](TAttribute& t) { t.SetNodeEndBefore(before); });
            continue;
        }
        if (a->NodeEndBefore() != a->TempNodeEndBefore()) a->SetNodeEndBefore(a->TempNodeEndBefore());
    }
}

void TQvCustomMemo::ApplySelFoldLines()
{
    TQvMemoStrings& st = Store();
    const int n = LineCount();
    for (const QString& item : RestoreItems(FSelFoldLines)) {
        const QStringList p = item.split(u':');
        int head = 0, end = 0;
        if (p.size() < 3 || !ToLine(p.at(0), head) || !ToLine(p.at(2), end)) continue;
        if (head >= end || head < 0 || end >= n) continue;
        const int id = int(QRandomGenerator::global()->bounded(2147483646)) + 1;
        st.ModifyLineAttribute(head, [id](TAttribute& a) {
            a.SetSelNodeHead(true);
            a.SetSelNodeClosed(false);
            a.SelNodeTopIdNr = id;
        });
        st.ModifyLineAttribute(end, [id](TAttribute& a) {
            a.SetSelNodeEnd(true);
            a.SelNodeTopIdNr = id;
        });
        if (p.at(1).left(1) == QStringLiteral("1")) ToggleNode(head, true, false);
    }
}

void TQvCustomMemo::ApplyBookmarkLines()
{
    TQvMemoStrings& st = Store();
    const int n = LineCount();
    for (const QString& item : RestoreItems(FBookmarkLines)) {
        const qsizetype eq = item.indexOf(u'=');
        if (eq < 0) continue;
        const qsizetype colon = item.indexOf(u':', eq);
        int line = 0, number = 0, offset = -1;
        if (!ToLine(item.left(eq), line)) continue;
        if (!ToLine(item.mid(eq + 1, colon < 0 ? -1 : colon - eq - 1), number)) continue;
        if (colon >= 0 && !ToLine(item.mid(colon + 1), offset)) continue;
        if (line < 0 || line >= n || number < 0 || number >= int(FBookmarkList.size())) continue;
        st.ModifyLineAttribute(line, [number, offset](TAttribute& a) {
            a.Bookmark = std::int8_t(number);
            a.BookmarkOffset = offset;
        });
        FBookmarkList[number] = true;
    }
}

void TQvCustomMemo::UpdateFoldData(bool bRedraw)
{
    if (FClosing || LineCount() == 0) return;
    TQvMemoStrings& st = Store();
    const int n = LineCount();
    const bool nodes = FAllowNodes && RegionNodes();
    if (nodes) CopyTempFoldMarks();
    const bool foldingOn = FAllowNodes && FRegionNodes;
    if (foldingOn && FFoldLines.isEmpty() && FSelFoldLines.isEmpty()) {
        if (FOpenAndFoldAll)
            CloseAllNodes();
        else if (FOpenAndFoldNested)
            CloseAllNestedNodes();
    }
    FOpenAndFoldAll = FOpenAndFoldNested = false;

    bool restored = false;
    if (foldingOn && !FFoldLines.isEmpty()) {
        for (const QString& item : RestoreItems(FFoldLines))
            if (int line = 0; ToLine(item, line)) ToggleNode(line, true, false);
        FFoldLines.clear();
        restored = true;
    }
    // Folds the user made from a selection stay through every later pass: only a restore adds to them here.
    if (!FSelFoldLines.isEmpty()) FHaveSelNodes = true;
    if (FAllowNodes && RegionNodes() && !FSelFoldLines.isEmpty()) {
        ApplySelFoldLines();
        restored = true;
    }
    FSelFoldLines.clear();
    if (FAllowNodes && FRegionNodes && !FRegionLines.isEmpty()) {
        for (const QString& item : RestoreItems(FRegionLines))
            if (int line = 0; ToLine(item, line)) ToggleRegion(line, true, false);
        FRegionLines.clear();
        restored = true;
    }
    if (!FBookmarkLines.isEmpty()) {
        ApplyBookmarkLines();
        FBookmarkLines.clear();
        restored = true;
    }
    if (!FLinemarkLines.isEmpty()) {
        for (const QString& item : RestoreItems(FLinemarkLines))
            if (int line = 0; ToLine(item, line) && line >= 0 && line < n) st.SetRowFlag(line, abLinemark, true);
        FLinemarkLines.clear();
        restored = true;
    }

    if (FOpenCurX > 0 || FOpenCurY > 0 || restored) {
        if (FOpenCurY >= n) {
            FOpenCurX = FOpenCurY = 0;
            FOpenSelStart = FOpenSelEnd = TFullPos{0, 0};
            return;
        }
        const bool atStart = FCurX == 0 && FCurY == 0 && FSelStartX == FSelEndX && FSelStartY == FSelEndY;
        if ((FOpenCurX > 0 || FOpenCurY > 0) && atStart) {
            if (FShowDocumentMap) FDocMapDrawType = dmrForce;
            SetCursor(FOpenCurX, FOpenCurY, true);
            FOldCurX = TextLength(FCurY, FCurX);
        }
    }
    // The stored selection comes back only where both its ends are in view: the first key typed replaces a
    // selection, and it must never take text the user did not select in this run and cannot see.
    const auto inView = [this](int Line) {
        if (FCellSize.H <= 0) return false;
        const int rows = EditorRect(true, -1).height() / FCellSize.H;
        const int row = VisibleLinesAbove(Line) - TopLine();
        return rows > 0 && row >= 0 && row < rows;
    };
    if (!(FOpenSelStart == FOpenSelEnd) && FOpenSelStart.Y >= 0 && FOpenSelEnd.Y >= 0 && FOpenSelStart.Y < n &&
        FOpenSelEnd.Y < n && inView(FOpenSelStart.Y) && inView(FOpenSelEnd.Y)) {
        SetSelection2(FOpenSelStart.x, FOpenSelStart.Y, FOpenSelEnd.x, FOpenSelEnd.Y, false, false);
        if (FSmartHighlightOptions.Enabled) FAutoHighlightWordString = Selection();
    }
    FOpenCurX = FOpenCurY = 0;
    FOpenSelStart = FOpenSelEnd = TFullPos{0, 0};
    FFoldLines.clear();
    FRegionLines.clear();
    FCanSaveFileInfo = true;
    if (restored) {
        FoldLinesChanged();
    } else if (bRedraw) {
        if (FShowIndentLines)
            Invalidate();
        else
            InvalidateNodes(true, -1, -1);
    }
}

void TQvCustomMemo::CheckForNodes(int nStart)
{
    if (FClosing) return;
    const bool shown = FCaretVisible;
    if (shown) UpdateCaretPos(false);
    SetRegionNodes(true);
    FSkipLine = -1;
    ClearLineStylesFrom(std::max(0, nStart));
    SetUpdateFolding(true);
    SetUpdateSyntax(true);
    if (shown) UpdateCaretPos(true);
}

namespace {
// The caret stands in a tag name: going left from it over anything but blank, tab and "<" ends on a "<".
bool CaretInTagName(const QString& text, int x)
{
    int i = std::min(x, int(text.size())) - 1;
    while (i >= 0 && text[i] != u' ' && text[i] != u'\t' && text[i] != u'<') --i;
    return i >= 0 && text[i] == u'<';
}
}  // namespace

int TQvCustomMemo::RegionVerdict(int line, bool bForce)
{
    if (bForce || line < 0) return 1;
    TQvMemoStrings& st = Store();
    const int n = LineCount();
    if (line >= n) return 1;
    FUpdate = false;
    ClearTempLineAttributes(std::max(0, line - 1), line);   // under the store's lock: the thread writes them too
    TStyle state;
    GetUpStyle(state, line - 2, true);
    if (line - 1 >= 0) {
        FSkipLine = -1;
        GetUpLineStyle(line - 1, 0, -1, state, true);
    }
    FSkipLine = -1;
    GetUpLineStyle(line, 0, -1, state, true);
    TStyle next = state;
    const bool hasNext = line + 1 < n;
    if (hasNext) GetUpLineStyle(line + 1, 0, -1, next, true);

    const std::uint32_t f = RowBits(st, line);
    auto bit = [&f](int b) { return bool(f & Bit(b)); };
    int rgn = 0;
    if (state.RegionStyles.isEmpty()) {
        if (bit(abRgn_Begin) || bit(abRgn_End)) rgn = 3;
    } else {
        const TRegionStyle& r = state.RegionStyles.last();
        if ((r.nBegin == line) != bit(abRgn_Begin) || (r.nEnd == line) != bit(abRgn_End)) rgn = 3;
    }
    if (!state.NodeStyles.isEmpty()) {
        const TNodeStyle& s = state.NodeStyles.last();
        const bool tagName = (FIsHtml || FXML) && CaretInTagName(LineText(line), FCurX);
        if ((s.Id == line) != bit(abNodeHead) || tagName || (s.Start == line) != bit(abNodeBegin) ||
            (s.Stop == line) != bit(abNodeEnd))
            return 1;
    }
    if (hasNext && !next.NodeStyles.isEmpty() && (next.NodeStyles.last().Id == line) != bit(abNodeHead)) return 1;
    if (bit(abNodeHead) || bit(abNodeBegin)) return 3;
    if (bit(abNodeEnd) != bit(abTempNodeEnd)) return 3;
    if (state.GetValue(stScriptEndTag) && !bit(abNodeEnd)) return 1;
    if (rgn == 3 || line <= 0) return rgn;
    const std::uint32_t above = RowBits(st, line - 1);
    return bool(above & Bit(abNodeEnd)) != bool(above & Bit(abTempNodeEnd)) ? 2 : 0;
}

QV_TYPING_PATH void TQvCustomMemo::UpdateRegion(int line, bool bForce, bool)
{
    if (FClosing || FBinaryMode || FHexView) return;
    if (RegionNodes()) {
        const int verdict = RegionVerdict(line, bForce);
        const TQvMemoStrings& st = Store();
        if (verdict == 1) {
            if (FAllowNodes && line >= 0 && IsClosedNode(line))
                ToggleNode(line, false, true);
            else if (FAllowNodes && line >= 0 && IsClosedRegion(line))
                ToggleRegion(line, false, true);
            SetUpdateFolding(true);
        } else if (verdict == 2) {
            SetUpdateFolding(true);
        } else if (verdict == 3) {
            if (FAllowNodes && st.RowFlag(line, abRgn_Begin) && st.RowFlag(line, abRgn_Closed))
                ToggleRegion(line, false, true);
            SetUpdateFolding(true);
        }
    }
    if (FIsHtml || FXML) SetUpdateCodeExplorerTags(true);
    // The text changed since the preview showed it; the preview decides whether this document has a page (a
    // Markdown document has one by its extension, whatever its highlighter).
    FUpdatePreviewFile = true;
}

bool TQvCustomMemo::CheckFoldHighlight()
{
    if (!FHighlightFoldBlock || !FAllowNodes) return false;
    if (FTextDiffMode) {
        FCurFoldStart = FCurFoldEnd = FOldFoldLine = -1;
        return true;
    }
    if (FCurY == FOldFoldLine) return false;
    FOldFoldLine = FCurY;
    TQvMemoStrings& st = Store();
    const int n = LineCount();
    int start = -1, end = -1;
    {
        std::lock_guard g(st.LockObject());
        for (int i = std::min(FCurY, n - 1); i >= 0 && start < 0; --i) {
            const std::uint32_t f = RowBits(st, i);
            auto bit = [f](int b) { return bool(f & Bit(b)); };
            if (bit(abHidden)) continue;
            const bool opens = bit(abNodeHead) != bit(abNodeEnd) || bit(abSelNodeHead) != bit(abSelNodeEnd) ||
                               bit(abRgn_Begin) != bit(abRgn_End);
            if (!opens || !(bit(abNodeHead) || bit(abSelNodeHead) || bit(abRgn_Begin))) continue;
            const int id = HeadId(st, i);
            if (id < 0) continue;
            const int e = FindEndFrom(st, i, id, n, false);
            if (e >= FCurY) {
                start = i;
                end = e;
            }
        }
    }
    if (start >= 0) {
        if (start == FCurFoldStart && end == FCurFoldEnd) return false;
        FCurFoldStart = start;
        FCurFoldEnd = end;
        return true;
    }
    if (FCurFoldStart < 0) return false;
    FCurFoldStart = FCurFoldEnd = -1;
    return true;
}
