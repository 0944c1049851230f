// The search engine's host on one open editor: line store, change marks, column block and the replace-all
// undo record. The run calls it on the user-interface thread (its synchronised calls land here).
#pragma once

#include "app/search/engine/AdvSearchEngine.h"

#include <memory>

class TQvCustomMemo;
class TReplaceAllUndo;

// Makes the editor's replace-all undo record from the engine's typed data.
std::unique_ptr<TReplaceAllUndo> MakeReplaceAllUndo(TQvCustomMemo& memo, TReplaceAllRecordData&& data);

class TMemoSearchHost : public ISearchEngineHost
{
public:
    explicit TMemoSearchHost(TQvCustomMemo& memo) : m_memo(memo) {}

    bool IsOpenDocument() const override { return true; }
    bool IsByteDocument() const override;
    void InsertLine(int index) override;
    void DeleteLine(int index) override;
    int LineCount() const override;
    void MarkLinesChanged(int line, int count) override;
    void GetLineMarks(std::vector<int>& history, std::vector<bool>& saved) override;
    bool ColumnBlock(int& startX, int& startY, int& endX, int& endY) override;
    QString EditorLine(int line) override;
    void ReplaceInEditor(int line, int posX, int len, const QString& text) override;
    void HandOverUndo(TReplaceAllRecordData&& record) override;

    // Whether a record was handed over by the last replace.
    bool UndoHandedOver() const { return m_handedOver; }

private:
    TQvCustomMemo& m_memo;
    bool m_handedOver = false;
};

// Replace all in the editor's whole text (LF breaks) as a run does it for an open document: the engine
// builds the new text and the record, then the text is set in place so that every line keeps its marks.
bool ReplaceAllInMemo(TAdvSearchEngine& engine, TMemoSearchHost& host, TQvCustomMemo& memo, const QString& fileName);
