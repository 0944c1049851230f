/*
 * Connects the search engine to one open memo. During a replace the engine reads the line marks,
 * inserts and deletes lines in the memo's store and finally hands over its record, which becomes
 * one entry of the undo list. ReplaceAllInMemo drives that run and sets the new text last.
 */
#include "MemoSearchHost.h"

#include "QvMemoControl/undo/QvMemoUndoReplaceAll.h"
#include "QvMemoControl/control/QvMemo.h"

// Consumes data: the strings, edits and line list are moved into the record, so the caller's copy
// is of no use afterwards.
std::unique_ptr<TReplaceAllUndo> MakeReplaceAllUndo(TQvCustomMemo& memo, TReplaceAllRecordData&& data)
{
    auto u = TUndo::Make<TReplaceAllUndo>(&memo, 0, 0, 0, 0, 0, 0, QString(), false);
    const int n = int(data.ChangeHistory.size());
    u->SetChangedLineCount(n);
    for (int i = 0; i < n; ++i)
        u->SetChangedLine(i, i < int(data.ChangeSaved.size()) && data.ChangeSaved[i], data.ChangeHistory[i]);
    if (data.ColumnBlock) {
        u->SetForm(TReplaceAllUndo::rafMatchList);
        auto& places = u->Places();
        places.reserve(data.Places.size());
        for (auto& p : data.Places)
            places.push_back({p.Line, p.Column, std::move(p.Found), std::move(p.Inserted)});
    } else {
        // The line list goes along only with a sign. The engine clears both when one run added
        // lines in one place and removed them in another, and the record then holds the edits
        // alone.
        u->SetForm(TReplaceAllUndo::rafWholeText);
        u->Pieces() = std::move(data.Edits);
        if (!data.LineSign.isNull())
            u->SetLineList(data.LineSign, std::move(data.Lines));
    }
    return u;
}

bool TMemoSearchHost::IsByteDocument() const { return m_memo.BinaryMode(); }
void TMemoSearchHost::InsertLine(int index) { m_memo.InsertLogicalLine(index); }
void TMemoSearchHost::DeleteLine(int index) { m_memo.DeleteLogicalLine(index); }
int TMemoSearchHost::LineCount() const { return m_memo.LogicalLineCount(); }

void TMemoSearchHost::MarkLinesChanged(int line, int count)
{
    for (int i = 0; i < count && line + i < m_memo.LogicalLineCount(); ++i)
        m_memo.ChangeLineHistory(line + i);
}

void TMemoSearchHost::GetLineMarks(std::vector<int>& history, std::vector<bool>& saved)
{
    const int n = m_memo.LogicalLineCount();
    history.assign(n, 0);
    saved.assign(n, false);
    for (int i = 0; i < n; ++i) {
        bool s = false;
        m_memo.GetLineChangeMarks(i, history[i], s);
        // A vector<bool> has no bool elements to refer to, hence the detour through s.
        saved[i] = s;
    }
}

bool TMemoSearchHost::ColumnBlock(int& startX, int& startY, int& endX, int& endY)
{
    if (!m_memo.ColumnMode())
        return false;
    startX = m_memo.SelStartX(), startY = m_memo.SelStartY(), endX = m_memo.SelEndX(), endY = m_memo.SelEndY();
    if (startY > endY)
        std::swap(startY, endY);
    if (startX > endX)
        std::swap(startX, endX);
    return true;
}

QString TMemoSearchHost::EditorLine(int line) { return m_memo.LineText(line); }

void TMemoSearchHost::ReplaceInEditor(int line, int posX, int len, const QString& text)
{
    m_memo.ReplaceInLine(line, posX, len, text);
}

void TMemoSearchHost::HandOverUndo(TReplaceAllRecordData&& record)
{
    // (Stored, the record marks the change through the undo list: its undo comes back to the saved state.)
    if (m_memo.InternalUndoList()->Add(MakeReplaceAllUndo(m_memo, std::move(record))) != 0)
        m_memo.SetModified(true);
    m_handedOver = true;
}

bool ReplaceAllInMemo(TAdvSearchEngine& engine, TMemoSearchHost& host, TQvCustomMemo& memo, const QString& fileName)
{
    engine.SetText(memo.MemoTextLF());
    QString newText;
    if (!engine.ReplaceInText(fileName, 0, 0, newText))
        return false;
    // Must follow ReplaceInText: by now the engine has adjusted the line store to the new text's
    // line count, so the marks still belong to their lines.
    memo.SetMemoTextLF(newText);
    memo.ReplaceAllFinished();
    return true;
}
