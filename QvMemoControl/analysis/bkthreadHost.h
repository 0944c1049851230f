// What the background analysis thread needs of its editor: published flags, thread-side readers and writers, and the
// user-interface services its hand-overs call. The editor control implements IQvBkThreadHost.
#pragma once

#include "QvMemoControl/store/QvMemoAttributes.h"
#include "QvMemoControl/store/QvMemoStyleTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>

class TBackgroundThread;
class TQvCustomMemoStyles;

// Bits 17..28 of the first flag word: the fold marks the thread computes.
inline constexpr std::uint32_t kBkTempBitsMask = 0x1FFE0000u;

// One fold rule of a syntax definition, as the fold scan reads it.
struct TBkFoldNode {
    QString wId, wStart, wEnd, Name;
    TCEListItemType list_Item = ceNone;
    TNodeLevelType level = nltNone;
};

// The fold and comment settings of the definition in force at a line: an immutable copy that the host publishes, so
// the thread never reads a definition the user-interface thread may be replacing.
struct TBkSyntax {
    QList<TBkFoldNode> Nodes;
    QString NodeOpt_DefaultBegin, NodeOpt_DefaultEnd, NodeOpt_AllowedWordSymbols;
    bool NodeOpt_Case = false;
    bool NodeOpt_FoldLineComments = false;
    bool NodeOpt_FoldOnIndention = false;
    QStringList NodeOpt_AutoIdExcludes;
    QString List_Method;
    QString LineCommentA, LineCommentB, CommentStartA, CommentStartB, CommentEndA, CommentEndB;
    QString SyntaxName;
};

// The snapshot of a syntax definition's fold and comment settings (taken on the user-interface thread).
std::shared_ptr<const TBkSyntax> BkSyntaxFrom(const TQvCustomMemoStyles& styles);

// One to-do or note entry handed to the editor's to-do list.
struct TBkTodoItem {
    QString sShort;   // entry text
    QString sLong;    // the whole line
    TCEListItemType itemType = ceTodo;
    int idNr = 0;     // the line's TodoId
    int line = 0;     // 0-based line
};

// Editor facts the thread reads, published by the editor on every change (never read from widgets by the thread).
// The thread writes the few it owns as a result (RegionNodes, UpdateSyntax, UpdateInvalidate, InvalidateCounter,
// CurFoldStart/End/Line, HasCursorMoved, DoThreadInvalidate is cleared on the user-interface thread).
struct TBkEditorState {
    std::atomic<bool> IsQvMemo{true};
    std::atomic<bool> BinaryMode{false}, HaltBkThread{false}, Closing{false}, KeyIsDown{false};
    std::atomic<bool> TabUpdating{false};  // the page control of the editor's tab is being updated
    std::atomic<bool> MemoActive{true};    // visible, parented and (on a tab) the active page
    std::atomic<bool> UpdateSyntax{false}, UpdateFolding{false}, UpdateCodeExplorer{false};
    std::atomic<bool> UpdateCodeExplorerTags{false}, UpdateSpelling{false}, UpdateCheckTagsToHighlight{false};
    std::atomic<bool> HasStyles{false}, HasStylesThread{false}, HasOnCodeExplorerUpdate{false};
    std::atomic<bool> IsJSON{false}, XML{false}, Html{false};
    std::atomic<bool> HighlightCurrentNode{false}, HighlightFoldBlock{false}, AllowNodes{true};
    std::atomic<bool> HighlightBraces{false}, HighlightBracesWhenInside{false}, HighlightWordInsideMethod{false};
    std::atomic<bool> UpdateInvalidate{false}, UpdateDocumentMapInvalidate{false}, UpdateDocumentMap{false};
    std::atomic<bool> UpdateAnnotationBar{false}, DoThreadInvalidate{false}, ShowIndentLines{false};
    std::atomic<int> KeyScroll{0}, InvalidateCounter{0};
    std::atomic<bool> RegionNodes{false}, TextDiffMode{false};
    std::atomic<int> CurX{0}, CurY{0}, TopLine{0}, LastVisibleLine{0};
    std::atomic<int> CurFoldStart{-1}, CurFoldEnd{-1}, CurFoldLine{-1};
    std::atomic<bool> HasCursorMoved{false}, HasFocus{false}, CanCopy{false};
    std::atomic<bool> FoldComments{true}, IgnoreSmallFolds{false}, OnlyDisplayNamedFolds{false};
    std::atomic<int> IgnoreSmallFoldsNr{0};
    std::atomic<bool> AllowSpellCheck{false};
};

// Rows and lines count from 0; columns of the scanner calls are 0-based character indexes: scanning to Stop advances
// the state over the characters before index Stop (-1: the whole line).
class IQvBkThreadHost {
public:
    virtual ~IQvBkThreadHost() = default;

    virtual TBkEditorState& BkState() = 0;

    // Setters of request flags; they also reset the thread's matching counters (see TBackgroundThread).
    virtual void SetUpdateFolding(bool value) = 0;
    virtual void SetUpdateSpelling(bool value) = 0;
    virtual void SetUpdateCodeExplorer(bool value) = 0;
    virtual void SetUpdateCodeExplorerTags(bool value) = 0;

    // Worker side: thread-safe readers (copies) and writers of the line store, under its lock.
    virtual int LineCountFromThread() = 0;
    virtual QString GetLineStringFromThread(int index) = 0;
    // The logical line starting at row index; rows receives the number of rows it spans (at least 1).
    virtual QString GetUnwrappedLineFromThread(int index, int& rows) = 0;
    // A copy of the row's attribute; a new empty one for a bad index or while the editor is closing.
    virtual TAttribute GetLineAttributesFromThread(int index) = 0;
    // Copies the temporary fold fields of a (bits 17..28, TempNodeEndBefore, TempNodeLevel, TempNodeTopIdNr,
    // TempNodeTopIdNrList, ceTempListItem) into the row; a negative or too large index is ignored.
    virtual void SetTempNodeFromThread(int index, const TAttribute& a) = 0;
    virtual void SetNodeTopIdNrFromThread(int index, int id) = 0;
    virtual void SetLineFlagFromThread(int index, int bit, bool value) = 0;
    virtual void ClearSpellListFromThread(int index) = 0;
    virtual void SetTagIdFromThread(int index, int tagId) = 0;
    virtual void ClearTempLineAttributes(int nStart, int nEnd) = 0;

    // Worker side: the line scanner and the cached states.
    virtual bool GetUpLineStyleFromThread(int LineNo, int Start, int Stop, TStyle& Style, bool bCheckFolding,
                                          bool bCheckSpelling, bool bThread, bool bThreadInSync) = 0;
    virtual TStyle GetLineStyle(int index, bool& bCached) = 0;
    virtual void SetLineStyleFromThread(int index, const TStyle& LineStyle) = 0;
    virtual void ClearStyle(TStyle& aStyle, bool bFolding) = 0;
    // The definition in force at the start of the line (main or embedded), or none; taken under the style lock.
    virtual std::shared_ptr<const TBkSyntax> GetSyntaxAtLineFromThread(int line, const TStyle& style) = 0;
    virtual QString IdentifierAtCursorFromThread() = 0;

    // User-interface side: run only inside the thread's hand-overs.
    virtual void CheckTagsToHighlight() = 0;
    virtual void CodeExplorerUpdate(bool bFullScan) = 0;   // fires the editor's OnCodeExplorerUpdate
    virtual void DoInvalidateAnnotationBar() = 0;
    virtual void DoInvalidateDocumentMap() = 0;
    virtual void ClearLineStylesFrom(int index) = 0;
    virtual void Invalidate() = 0;
    virtual void RedrawLine(int line) = 0;
    virtual void InvalidateAnnotationNodes() = 0;
    virtual void InvalidateNodes(bool bFullPaint, int ay, int by) = 0;
    virtual void UpdateTodoList(bool bBookmarks, const QList<TBkTodoItem>& items) = 0;
    virtual void UpdateBraceLines(int xLeft, int yLeft, int xRight, int yRight) = 0;
    virtual void UpdateFoldData(bool bRedraw) = 0;
    virtual void UpdateMatchingWordsInMethod(const QString& AWord, int AStartY, int AEndY) = 0;
    virtual void UpdateCodeExplorerTagsList(bool bNew, const QStringList& tags, bool& bReturn) = 0;
    // The thread ended on its own (halted while a code-explorer job was due, or the editor closing).
    virtual void BkThreadTerminated(TBackgroundThread* thread) = 0;
};
