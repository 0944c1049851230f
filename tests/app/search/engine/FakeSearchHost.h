// A search host without an editor: it records what the engine hands over and plays an editor's line store
// and column block from plain strings.
#pragma once

#include "app/search/engine/SearchEngineHost.h"

#include <QStringList>

#include <optional>
#include <set>

// Calls that report results append to public containers or overwrite a last value, and queries
// answer from fields that a test fills in beforehand. InsertLine, DeleteLine and ReplaceInEditor
// change lines in place, so later calls to EditorLine and LineCount see the edits. The history
// counters shift along with inserted and deleted lines, but their starting length is up to the
// test and may be shorter than lines.
struct FakeSearchHost : ISearchEngineHost {
    std::vector<TSearchResultItem> items;
    std::vector<bool> itemPreview;
    int files = 0;
    // Stays -1 until a count is reported, so a reported 0 can be told from no report.
    std::int64_t count = -1;
    bool openDocument = false;
    bool byteDocument = false;
    std::set<int> uncheckedPreview;         // preview child indexes that are not checked
    std::map<std::pair<int, int>, int> tokenKinds;  // (line, column) -> kind
    QStringList lines;                      // the editor's lines (line store and column block)
    std::vector<int> history;               // per-line change counters
    std::vector<int> changed;               // lines marked changed
    std::optional<TReplaceAllRecordData> undo;
    int undoCount = 0;
    int blockSX = 0, blockSY = 0, blockEX = 0, blockEY = 0;
    bool hasBlock = false;
    std::vector<std::pair<int, int>> marks;  // (row, find id)
    int highlightRows = 1;

    void AddSearchFileCount() override { ++files; }
    void SetSearchCount(std::int64_t c) override { count = c; }
    void AddResultItem(const TSearchResultItem& item, bool preview) override
    {
        items.push_back(item);
        itemPreview.push_back(preview);
    }
    bool PreviewItemChecked(int child) override { return !uncheckedPreview.count(child); }
    bool IsOpenDocument() const override { return openDocument; }
    bool IsByteDocument() const override { return byteDocument; }
    int TokenKind(int line, int column) override
    {
        // A lookup with find adds no entry to the map; positions the test did not list have kind
        // 0.
        auto it = tokenKinds.find({line, column});
        return it == tokenKinds.end() ? 0 : it->second;
    }
    int SetFindHighlight(const QString&) override { return highlightRows; }
    void SetFindMark(int row, int id) override { marks.push_back({row, id}); }
    void InsertLine(int index) override
    {
        lines.insert(index, QString());
        // Clamped because history may be shorter than lines: with no counters yet, an insert at 3
        // goes to position 0.
        history.insert(history.begin() + std::min<qsizetype>(index, history.size()), 0);
    }
    void DeleteLine(int index) override
    {
        lines.removeAt(index);
        if (index < int(history.size()))
            history.erase(history.begin() + index);
    }
    int LineCount() const override { return int(lines.size()); }
    void MarkLinesChanged(int line, int n) override
    {
        for (int i = 0; i < n; ++i)
            changed.push_back(line + i);
    }
    void GetLineMarks(std::vector<int>& h, std::vector<bool>& saved) override
    {
        h = history;
        saved.assign(history.size(), true);
    }
    bool ColumnBlock(int& sx, int& sy, int& ex, int& ey) override
    {
        // The coordinates are written even when the result is false.
        sx = blockSX, sy = blockSY, ex = blockEX, ey = blockEY;
        return hasBlock;
    }
    // An index out of range gives an empty string here, while ReplaceInEditor needs an existing
    // line.
    QString EditorLine(int line) override { return lines.value(line); }
    void ReplaceInEditor(int line, int posX, int len, const QString& text) override
    {
        lines[line].replace(posX, len, text);
    }
    void HandOverUndo(TReplaceAllRecordData&& record) override
    {
        undo = std::move(record);
        // A second record would replace the first in undo; only this counter shows it.
        ++undoCount;
    }
};
