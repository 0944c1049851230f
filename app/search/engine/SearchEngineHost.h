// What the search engine asks of the run and of the searched editor. Each call is one synchronised call on
// the user-interface thread when the run owns a real editor; tests give a fake.
#pragma once

#include <QChar>
#include <QString>

#include "common/ReplacePiece.h"

#include <cstdint>
#include <vector>

// One found or replaced place as the results panel or the replace preview receive it.
struct TSearchResultItem {
    QString File;
    std::int32_t Line = 0;
    std::int32_t PosX = 0;
    std::int32_t LenSource = 0;
    std::int32_t Len = 0;
    QString LineText;
    QString LineTextSource;
    std::int32_t TextOffset = 0;
    QString Expression;
    QString Hint;
    bool Replace = false;
    QString HexAddress;  // empty for text documents
};

// The typed content of a replace-all undo record, as the engine produces it in text order.
struct TReplaceAllRecordData {
    using TEdit = TReplacePiece;
    struct TPlace {
        int Line = 0, Column = 0;  // column 1-based, in the line before the replacements of that line
        QString Found, Inserted;
    };
    bool ColumnBlock = false;       // match-list form; else the whole-text edit script
    std::vector<TEdit> Edits;
    QChar LineSign;                 // '+' lines inserted, '-' deleted, null: neither
    std::vector<int> Lines;         // in the order the editor's line store took them
    std::vector<int> ChangeHistory; // per line before the edit
    std::vector<bool> ChangeSaved;
    std::vector<TPlace> Places;
};

class ISearchEngineHost
{
public:
    virtual ~ISearchEngineHost() = default;

    virtual void AddSearchFileCount() {}
    virtual bool Aborted() const { return false; }
    virtual void SetSearchCount(std::int64_t) {}
    virtual void AddResultItem(const TSearchResultItem&, bool /*preview*/) {}
    // Replace preview run: whether preview child index of the current file exists and is checked.
    virtual bool PreviewItemChecked(int /*childIndex*/) { return true; }

    // The searched text belongs to an open editor (token kinds, line marks and undo apply).
    virtual bool IsOpenDocument() const { return false; }
    virtual bool IsByteDocument() const { return false; }
    virtual int BytesPerRow() const { return 16; }
    // 0 plain, 1 comment, 2 string at the 0-based line and column of the editor.
    virtual int TokenKind(int /*line*/, int /*column*/) { return 0; }

    // Find-all highlight: gives the editor its highlight text and answers the number of rows of it.
    virtual int SetFindHighlight(const QString& /*text*/) { return 0; }
    virtual void GetWrappedPos(int& /*column*/, int& /*line*/) {}
    virtual void SetFindMark(int /*wrappedRow*/, int /*findId*/) {}

    // Line store of the open editor, kept aligned with a replace-all's new text.
    virtual void InsertLine(int /*index*/) {}
    virtual void DeleteLine(int /*index*/) {}
    virtual int LineCount() const { return 0; }
    virtual void MarkLinesChanged(int /*line*/, int /*count*/) {}
    virtual void GetLineMarks(std::vector<int>& /*history*/, std::vector<bool>& /*saved*/) {}

    // Column-block selection (ordered corners) and its lines.
    virtual bool ColumnBlock(int& /*startX*/, int& /*startY*/, int& /*endX*/, int& /*endY*/) { return false; }
    virtual QString EditorLine(int /*line*/) { return {}; }
    // Replaces len characters at line, 0-based column, without an undo record of its own.
    virtual void ReplaceInEditor(int /*line*/, int /*posX*/, int /*len*/, const QString& /*text*/) {}

    // Hands a filled replace-all record to the editor's undo list and marks the editor modified.
    virtual void HandOverUndo(TReplaceAllRecordData&& /*record*/) {}
};
