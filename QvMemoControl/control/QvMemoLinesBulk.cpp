// Whole logical lines out of the store or back into it in one pass: the line commands that delete many lines
// (blank, duplicate, compressed) and the undo of each. Removing or inserting them one at a time would renumber the
// rows after each; here the rows are found in one walk and the store moves each slot once.
#include "QvMemo.h"

#include <vector>

namespace QvMemoLinesBulk {

// The language server gets the whole text once: many single-line records would cost more than the text.
void RecordWholeText(TQvCustomMemo& m, QList<TLSPTextDocumentContentChangeEvent>& changes, int oldLines)
{
    TLSPTextDocumentContentChangeEvent e;
    e.text = m.GetText();
    e.range.start = {0, 0};
    e.range.end = {std::uint32_t(std::max(0, oldLines)), 0};
    e.rangeLength = 1;   // the whole document
    changes << e;
}

}  // namespace QvMemoLinesBulk

bool TQvCustomMemo::DeleteLogicalLines(const QList<int>& lines)
{
    if (lines.isEmpty()) return true;
    TQvMemoStrings& st = Store();
    const int n = LineCount();
    const bool wrap = FWordWrap || FForceWrap;
    const int oldLines = FLSPLineCount;
    std::vector<int> rows;
    rows.reserve(size_t(lines.size()));
    if (!wrap) {
        for (int l : lines)
            if (l >= 0 && l < n && (rows.empty() || l > rows.back())) rows.push_back(l);
    } else {
        qsizetype k = 0;
        for (int r = 0, line = 0; r < n && k < lines.size(); ++line) {
            int e = r + 1;
            while (e < n && st.IsLineWrapped(e)) ++e;
            while (k < lines.size() && lines[k] < line) ++k;
            if (k < lines.size() && lines[k] == line)
                for (int j = r; j < e; ++j) rows.push_back(j);
            r = e;
        }
    }
    if (rows.empty()) return true;
    // A document keeps one row: the last would-be-deleted row stays, emptied.
    if (int(rows.size()) >= n) {
        rows.pop_back();
        st.SetLineString(n - 1, QString());
    }
    st.DeleteRowsSilent(rows);
    st.ResetWrapCache();
    FCurY = std::clamp(FCurY, 0, std::max(0, LineCount() - 1));
    FTopLine = std::clamp(FTopLine, 0, std::max(0, LineCount() - 1));
    if (FLSPSyncronized) {
        QvMemoLinesBulk::RecordWholeText(*this, FMemoChanges, oldLines);
        PrimeLSPState();
    }
    return true;
}

bool TQvCustomMemo::InsertLogicalLines(const QList<std::pair<int, QString>>& lines)
{
    if (lines.isEmpty()) return true;
    TQvMemoStrings& st = Store();
    const int n = LineCount();
    const bool wrap = FWordWrap || FForceWrap;
    const int oldLines = FLSPLineCount;
    // Line f of the final text, the k-th inserted, goes before the current line f - k: its row is that line's
    // first row plus the k rows inserted before it.
    std::vector<std::pair<int, QString>> rows;
    rows.reserve(size_t(lines.size()));
    int r = 0, line = 0;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const int target = std::max(0, lines[k].first - int(k));
        while (line < target && r < n) {
            ++r;
            while (wrap && r < n && st.IsLineWrapped(r)) ++r;
            ++line;
        }
        rows.push_back({r + int(k), lines[k].second});
    }
    st.InsertRowsSilent(rows);
    st.ResetWrapCache();
    if (wrap) NoteWrapRows(rows.front().first, rows.back().first);
    if (FLSPSyncronized) {
        QvMemoLinesBulk::RecordWholeText(*this, FMemoChanges, oldLines);
        PrimeLSPState();
    }
    return true;
}

void TQvCustomMemo::SwapRows(int rowA, int rowB)
{
    Store().SwapLines(rowA, rowB, false);
}
