// The full editor control: the editing core plus the command layer that documents, the separate document
// window and the definition editor's preview use. Included by QvMemo.h; include that header.
//
// Every command is built from the same frame (CommandBlocked, LeaveMultiCaret, TRefreshBracket, RecordStep and
// the two macro forms OwnStepOnly / InnerStepsOnly below), so that a guard, the refresh or a macro step behave
// the same in each. The commands live in QvMemoCmd<Concern>.cpp, one source per concern; the class itself in
// QvMemoFullLifecycle.cpp (construction, properties) and QvMemoFullFrame.cpp (the frame operations).
#pragma once

#include "QvMemo.h"

#include <QMap>
#include <QPair>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class QDialog;
class QLabel;
class QTimer;
class TQvHexView;
struct TReplaceAllToolOptions;
struct TAdvancedSortOptions;
struct TDeletedLine;

// The kinds of code-explorer entries shown in the lists: bit n stands for the TCEListItemType of ordinal n.
using TCEListItemTypes = std::uint32_t;

// One code-explorer entry, kept to reselect it after the lists are rebuilt.
struct TCEListObjectRec {
    QString sLong, sLongParent;
    TCEListItemType liType = ceNone;
};

using TMemoUpdateTodoListEvent = std::function<void(QObject* Sender, const QStringList* ls)>;

// ---- code-explorer lists (QvMemoCodeExplorer.cpp) ----
// One entry of the main or the member list.
struct TCEListObjectType {
    QString sShort, sLong, sLongParent;
    TCEListItemType itemType = ceNone, itemTypeB = ceNone, itemTypeParent = ceNone;
    int idNr = 0;
    int nLevel = 0;
};

// A list of texts each with the entry it owns; a rebuild frees the former entries, so a reader keeps no entry
// across a rebuild.
class TCEList {
public:
    int Count() const noexcept { return int(FItems.size()); }
    const QString& Strings(int i) const { return FItems[std::size_t(i)].first; }
    TCEListObjectType* Objects(int i) const { return FItems[std::size_t(i)].second.get(); }
    TCEListObjectType* Add(const QString& s, std::unique_ptr<TCEListObjectType> o)
    {
        FItems.emplace_back(s, std::move(o));
        return FItems.back().second.get();
    }
    void Clear() { FItems.clear(); }
    // By text, case-insensitive; equal texts keep their order.
    void Sort();
    QStringList Texts() const;

private:
    std::vector<std::pair<QString, std::unique_ptr<TCEListObjectType>>> FItems;
};

// One entry of the flat function list.
struct TFunctionListObject {
    QString Name;
    int Line = 0;
    TCEListItemType ListType = ceNone;
    int Level = 0;
};
// Display text ("Outer : Name") and entry, in document order.
using TFunctionList = QList<QPair<QString, TFunctionListObject>>;

// ---- document commands (QvMemoCmdDocument.cpp) ----
struct TWordCountData {
    int nWords = 0, nCharacters = 0, nSpaces = 0, nTabs = 0, nLines = 0, nBlank = 0, nLongest = 0;
    int nsWords = 0, nsCharacters = 0, nsSpaces = 0, nsTabs = 0, nsLines = 0, nsBlank = 0, nsLongest = 0;
};
// The count of one word of the frequency list.
struct TFreq {
    int nr = 0;
};
// The word frequency list: words (lower-cased unless CaseSensitive) in sorted order.
struct TWordFreqList {
    bool CaseSensitive = false;
    QMap<QString, TFreq> Words;
};
using TMemoAnnotationPanelClickEvent = std::function<void(QObject* Sender, int line)>;
using TMemoBackupErrorEvent = std::function<void(QObject* Sender, const QString& BackupPath)>;
using TMemoMonitorLogFileEvent = std::function<void(QObject* Sender, bool bFollow)>;
using TGetMonitorLogFileOptionsEvent = std::function<void(QObject* Sender, TMonitorLogFileOptionList& Options)>;

// The small balloon that previews an abbreviation's expansion above the caret. It is a frameless tool window
// that never takes the focus, so typing goes on in the editor while it shows.
class TQvHintBalloon : public QWidget {
    Q_OBJECT
public:
    explicit TQvHintBalloon(QWidget* owner);
    // Shows title and text with the balloon's tip at the global point.
    void ShowHint(const QString& title, const QString& text, const QPoint& globalPos);
    void HideHint();
    bool IsShowing() const { return isVisible(); }
    QString Title() const;
    QString Text() const;

private:
    QLabel* FTitle;
    QLabel* FText;
};

// The numbers a selection holds, one per line, as the column statistics sum them.
struct TColumnStat {
    double nSum = 0;
    double nMin = 0;       // 0 when no number was found
    double nMax = 0;
    double nAverage = 0;   // nSum / nNr when a number was found, else 0
    int nNr = 0;
};

class TQvMemo : public TQvCustomMemo {
    Q_OBJECT
public:
    explicit TQvMemo(QWidget* parent = nullptr);
    ~TQvMemo() override;

    // ---- frame operations (QvMemoFullFrame.cpp) ----
    // No repaint and no change notice of the store in between; the first EndUpdate switches refreshes on again
    // (the flags are not counted), while the store's own update count nests.
    void BeginUpdate();
    void EndUpdate();
    virtual void Loaded();
    void Invalidate() override;
    void LinesChanged(bool bRedraw, bool bNew, bool bSetCaret) override;
    void InvalidateLines(int ay, int by) override;
    void ChangeLineHistory(int line) override;
    void ClearSelection(bool bRedraw) override;
    void ResizeEditor() override;
    // The fold markers live in the gutter: a fold pass that changed them repaints the gutter strip.
    void InvalidateNodes(bool bFullPaint, int ay, int by) override;
    void RefreshNodes() override;
    void RefreshMemo();
    void ResetButtons() { SetLeftButtonDown(false); }
    void OrderSelection();
    void ClearUndoRedoAndLineHistory();
    // Undoes or redoes until the undo list stands at `step` (its count of undone steps); painting is held for
    // the whole run and released on every way out.
    void RevertTo(int step);
    // Runs method on the user-interface thread through the analysis thread's blocking hand-over, while that
    // thread runs; otherwise nothing happens.
    void Synchronize(const std::function<void()>& method);
    // The caret move a worker asks for: FThreadCurX/FThreadCurY, then Synchronize(ThreadCaretMove).
    void QueueThreadCaretMove(int x, int y);
    void ThreadCaretMove();
    void InvalidateSearchDone(int x, int y, int sx, int sy, int ex, int ey);
    // The annotation-bar strip that shows lines first..last, in bar coordinates (empty without a bar).
    QRect AnnotationStrip(int first, int last) const;

    // ---- joining, splitting, moving, duplicating and deleting lines (QvMemoCmdLines.cpp) ----
    // The acn forms carry the guards, leave multi-caret mode and record the macro step; the others are the
    // workers. Each is one undo step; line numbers are rows, -1 for "the selection or the document".
    void acnJoinLines(bool bNoSpace);
    void acnSplitLines();
    void acnMoveLinesUp();
    void acnMoveLinesDown();
    void acnDuplicateLineTimes(int nr);
    void acnDeleteBlankLines();
    void acnDeleteDuplicateLines();
    void acnCompressLines(bool bPreserveOneBlankLine);
    void acnRemoveTrailingBlankLines();
    void JoinLines(bool bAll, bool bNoSpace, bool bSkipBlankLines, bool bRemoveLeadingSpaces,
                   bool bRemoveLeadingSpacesFromFirstLine);
    void JoinAllLines(bool bSkipBlankLines);
    void SplitAllLinesAtMargin(int nMargin, bool bIndentWrap);
    void MoveLinesUp();
    void MoveLinesDown();
    void MultiEditMoveLinesUp();
    void MultiEditMoveLinesDown();
    void DuplicateLineTimes(int nr);
    void DeleteBlankLines(int nFrom, int nTo);
    void DeleteDuplicateLines(int nFrom, int nTo, bool bUnique);
    void CompressLines(bool bPreserveOneBlankLine);
    void DeleteTrailingBlankLines(bool bAtSave);
    // The replay of the line-command records.
    bool RunLineCommand(TLineCommand cmd, const TLineCommandArgs& args) override;
    // ---- caret, selection and scrolling commands (QvMemoCaretCommands.cpp, QvMemoSelectUnits.cpp) ----
    void acnHome();
    void acnEnd();
    void acnDocumentBeginning();
    void acnDocumentEnd();
    void acnNextWord(bool bSkipWordSymbols, bool bOnlyBeginningOfWord);
    void acnPreviousWord(bool bSkipWordSymbols, bool bOnlyBeginningOfWord);
    void acnTopOfPage();
    void acnBottomOfPage();
    // line counts from 1, column from 0; false when the line's row does not exist.
    bool acnGotoLine(int line, int column, bool bExtendSelection);
    void acnMatchingBrace();
    void acnInsert();
    void acnSelectUp();
    void acnSelectDown();
    void acnSelectLeft();
    void acnSelectRight();
    void acnSelectNextWord(bool bSkipWordSymbols, bool bOnlyBeginningOfWord, bool bDeleteWord = false);
    void acnSelectPreviousWord(bool bSkipWordSymbols, bool bOnlyBeginningOfWord);
    void acnSelectHome();
    void acnSelectEnd();
    void acnSelectToBOL();
    void acnSelectToEOL();
    void acnSelectToBeginOfScreenLine();
    void acnSelectToEndOfScreenLine();
    void acnSelectToTopOfPage();
    void acnSelectToBottomOfPage();
    void acnSelectPageDown();
    void acnSelectPageUp();
    void acnSelectAllAboveCurrent();
    void acnSelectAllBelowCurrent();
    // bRelease: column mode, switched on here, ends with the key (as the Shift+Alt arrows do).
    void acnBlockSelectUp(bool bRelease);
    void acnBlockSelectDown(bool bRelease);
    void acnBlockSelectLeft(bool bRelease);
    void acnBlockSelectRight(bool bRelease);
    void AcnSelectCurrentLine();
    void AcnSelectCurrentWord();
    void acnSelectSentence();
    void acnSelectSentenceEnd();
    void acnSelectSentenceHome();
    void acnSelectParagraph();
    bool acnSelectCurrentProcedure();
    void AcnSelectBraceEnclosed(bool bIncludeBraces);
    void AcnSelectTag(bool bIncludeTags);
    void acnDeleteToBeginOfLine();
    void acnDeleteToEndOfLine();
    void acnDeleteToBeginOfScreenLine();
    void acnDeleteToEndOfScreenLine();
    void acnDeleteSentence();
    void acnDeleteToSentenceEnd();
    void acnDeleteToSentenceHome();
    void acnDeletePreviousWord(bool bSkipWordSymbols, bool bOnlyBeginningOfWord);
    void acnDeleteWord(bool bSkipWordSymbols, bool bOnlyBeginningOfWord);
    void acnScrollLineDown();
    void acnScrollLineUp();
    void acnScrollPageDown();
    void acnScrollPageUp();
    void acnMultiSelectionAddWord();
    void acnMultiSelectionSkipWord();
    void acnMultiSelectionUndoAddWord();
    void acnEmmetNextEditPoint();
    void acnEmmetPreviousEditPoint();
    bool acnNextOccurrence(QString& text);
    bool acnPreviousOccurrence(QString& text);
    // The find bar: made once, shown or refocused (QvMemoFindBar.cpp).
    void acnIncrementalSearch(const QString& ws);
    // Runs the command a recorded macro step names (its count and text as recorded); false for a code that
    // is not one of these commands.
    bool ExecuteMacroCommand(TMacroCmd cmd, int count, const QString& text, bool bSkipWordSymbols = false,
                             bool bOnlyBeginningOfWord = false);
    // ---- bookmarks, line marks, highlights and selection folds (QvMemoCmdMarks.cpp) ----
    void SetBookmark(int index, int Value) override;
    void GotoBookmark(int index) override;   // Exception "Invalid bookmark index" outside 0-9
    // The next (previous) line with a line mark or a numbered bookmark, once round the document.
    void NextBookmark();
    void PreviousBookmark();
    void SetLinemark();   // toggles the caret line's mark; a numbered bookmark there gives way
    void acnClearBookmarks();
    void acnBookmarkDuplicatedLines();
    void acnHighlightSelection(bool bInstant);
    void acnHighlightText(bool bInstant);
    void acnUnHighlightSelection();
    void acnUnHighlightText();
    void acnUnHighlightFoundText();
    void acnUnhighlightAll();
    void acnAddSelectionFold();
    void acnRemoveSelectionFold();
    void SelNodesAdd(int first, int last);
    void SelNodesRemove(int line);
    void acnCloseCurrentNestedNodes();
    void acnCloseCurrentNestedRegions();
    void acnFindNextNode();
    void acnFindPreviousNode();
    // ---- compare mode: moving between differences, copying them across, the difference texts, and the
    // changed-line navigation (QvMemoCmdCompare.cpp) ----
    // Both carets go to the difference (nothing outside compare mode; without a further one the caret stays).
    void FindFirstDiff();
    void FindLastDiff();
    void FindNextDiff();
    void FindPreviousDiff();
    // The caret to the next (previous) visible changed line; with bIncludeSavedChanges saved changes count too.
    void acnFindNextChangedLine(bool bIncludeSavedChanges);
    void acnFindPreviousChangedLine(bool bIncludeSavedChanges);
    bool IsDiffLineAtCursor() const;
    // The caret's block (or only its line) into the partner, one undo step of the compare list.
    void CopyDiffLinesToMemo(bool bOnlyCurrentLine);
    void CopyDiffLineToMemo() { CopyDiffLinesToMemo(true); }
    void CopyDiffLinesToClipboard();
    void CopyAllDiffLinesToClipboard();
    // Bookmarked and line-marked lines, each with the document's line break; false when none is marked or the
    // clipboard was out of reach.
    bool CopyMarkedLinesToClipboard();
    // The own difference report, or with bUnixDiffFile the normal diff from the partner to this document;
    // empty without a partner. Both selections collapse to their carets.
    QString GetDiffLines(bool bUnixDiffFile);
    // ---- the annotation bar (QvMemoCmdAnnotation.cpp) ----
    void AnnotationBarPaint(QWidget* Sender) override;
    void AnnotationPanelBarClick(QWidget* Sender, QPoint pos) override;
    void DrawAnnotationLine(int line) override;
    void DoInvalidateAnnotationBar() override;
    // The bar's vertical scale: the y of a line, and the line a y stands for.
    struct TAnnotationGeometry {
        int Top = 0, Height = 0, Rows = 0;
        int Y(int line) const;
        int Line(int y) const;
    };
    TAnnotationGeometry AnnotationGeometry(const QWidget* bar) const;
    // ---- clipboard commands and clipboard capture (QvMemoCmdClipboard.cpp) ----
    QString acnCopyAndAppend();
    QString acnCutAndAppend();
    QString acnCopyAndPaste();   // answers the former selection
    void acnPasteAndSelect();
    bool acnCopyBookmarkedLines();   // false: no marked line, or the clipboard was out of reach
    void acnCutBookmarkedLines();
    void acnDelBookmarkedLines();
    // Capture pastes every text copied anywhere (under X11; a Wayland session tells only the focused program)
    // as a new line, once per burst of changes, and only a text that differs from the one it took last.
    void acnSetClipboardCapture();
    void acnRemoveClipboardCapture();
    // Fired after a captured text was pasted, with the pane it went into.
    TMemoNotifyEvent OnClipboardCaptured;

    // ---- the hex view (QvHexView*.cpp): made by the constructor, shown while HexView is on ----
    TQvHexView* HexViewer() const noexcept { return FHexViewer.get(); }

    // ---- properties ----
    QV_MEMO_PLAIN(bool, AddToMRU)
    QV_MEMO_PLAIN(bool, CaptureClipboard)
    TCEList& CEList1() noexcept { return FCEList1; }
    TCEList& CEList2() noexcept { return FCEList2; }
    QStringList& CEFavoriteList() noexcept { return FCEFavoriteList; }
    QV_MEMO_PLAIN(int, CEListIndex1)
    QV_MEMO_PLAIN(int, CEListIndex2)
    QV_MEMO_PLAIN(int, CodeExplorerView)
    QV_MEMO_PLAIN(bool, HasTabs)
    QV_MEMO_PLAIN(bool, InitClipboardCapture)
    QV_MEMO_PLAIN(int, LocalRemoteID)
    QV_MEMO_PLAIN(std::uint64_t, NextInChain)
    QV_MEMO_PLAIN(bool, SaveTabsAsSpaces)
    QV_MEMO_PLAIN(bool, AllowTrailingBlankLineAtSave)
    QV_MEMO_PLAIN(TCEListItemTypes, CEListItemTypes)
    int ClipEndLine() const { return FClipEndLine; }
    void SetClipEndLine(int value) { FClipEndLine = value; }
    int ClipStartLine() const { return FClipStartLine; }
    void SetClipStartLine(int value) { FClipStartLine = value; }
    int ClipTabIndex() const override { return FClipTabIndex; }
    void SetClipTabIndex(int value) { FClipTabIndex = value; }
    int ClipTabs() const override;
    void SetClipTabs(int value) { FClipTabs = value; }
    QV_MEMO_PLAIN(bool, HomeEndKeysIgnoreSoftBreaks)
    QV_MEMO_PLAIN(int, MaxBackupFiles)
    QV_MEMO_PLAIN(bool, MonitorLogFileFollowTail)
    QV_MEMO_PLAIN(QString, RemoveCharsString)
    QV_MEMO_PLAIN(bool, SaveAndRemoveCharacters)
    QV_MEMO_PLAIN(bool, SaveWithoutTrailingBlankLines)
    QV_MEMO_PLAIN(bool, SpaceShouldExpandAbbreviations)
    QV_MEMO_PLAIN(QString, SyntaxType)
    QV_MEMO_PLAIN(int, TabCharsChangedLines)
    QV_MEMO_PLAIN(int, TabCharsReplaced)
    QV_MEMO_PLAIN(bool, TabShouldExpandAbbreviations)
    QV_MEMO_PLAIN(std::uint32_t, TextModeEncoding)
    QV_MEMO_PLAIN(bool, TextModeEncodingBOM)
    QV_MEMO_PLAIN(double, TextModeFileTimeStamp)
    QV_MEMO_PLAIN(bool, TextModeWordWrap)
    QV_MEMO_PLAIN(bool, UpdateAnnotationBar)
    double FileTimeStamp() const;
    void SetFileTimeStamp(double value);
    double TempFileTimeStamp() const;
    void SetTempFileTimeStamp(double value);
    int UndoLimit() const { return UndoSize(); }
    void SetUndoLimit(int value) { SetUndoSize(value); }
    const TCEListObjectRec& CEClassRec() const noexcept { return FCEClassRec; }
    const TCEListObjectRec& CEMethodRec() const noexcept { return FCEMethodRec; }
    TQvHintBalloon* AbbreviationHint() const noexcept { return FAbbreviationHint; }
    const QRect& LastClientRect() const noexcept { return FLastClientRect; }
    QTimer* ClipboardCaptureTimer() const noexcept { return FClipboardCaptureTimer; }
    TMemoUpdateTodoListEvent OnUpdateTodoList;
    TMemoAnnotationPanelClickEvent OnAnnotationClickEvent;
    TMemoBackupErrorEvent OnBackupError;
    TMemoMonitorLogFileEvent OnFollowTail;
    TGetMonitorLogFileOptionsEvent OnGetFollowTailOptions;

    // ---- case, indentation and white-space commands (QvMemoCmdWhiteSpace.cpp) ----
    void acnUpperCase();
    void acnLowerCase();
    void acnInvertCase();
    void acnCapitalize();
    void acnIndent();
    void acnUnIndent();
    void acnIndentByFold();
    void IndentByFold();
    void acnConvertSpacesToTabs(bool bLeadingOnly);
    void acnConvertTabsToSpaces(bool bSave);
    void acnRemoveTrailingWhiteSpaces(bool bSave);
    void acnRemoveZeroWidthSpaces();
    void acnRemoveCharacterFromText(const QString& wc);   // wc: a character code in decimal
    void acnRemoveCharactersFromText(const QString& ws);  // codes separated by ";"
    // The report of the zero-width characters present ("n * [#8203]" and a CR LF per kind); false: none.
    bool CheckForZeroWidthSpaces(QString& wCodePoints);
    bool RunTextTool(int tool, const QString& chars, const TReplaceAllToolOptions* options) override;
    // ---- sorting whole lines: the selected lines, or the whole document when the selection lies within one
    // line. The quick sorts (also at every caret) and the sort on one column range: QvMemoCmdSort.cpp; the sort
    // by up to four keys: QvMemoCmdAdvancedSort.cpp ----
    void acnSortSelectedLines(bool bUnique);
    void acnSortSelectedLinesDesc(bool bUnique);
    void acnSortSelectedLinesNumeric();
    void acnSortSelectedLinesNumericDesc();
    // c1, c2: the first and last key column (from 1, inclusive); raises EAssertionFailed for a malformed one,
    // the text untouched.
    void acnSort(const QString& c1, const QString& c2, bool bAsc, bool bIgnoreCase, bool bNumeric,
                 bool bNoDuplicates);
    // Raises EAssertionFailed for a malformed key column of a key that takes part, before any line moves.
    void acnAdvancedSort(const TAdvancedSortOptions& SortOpt);
    // ---- block alignment of the selected lines (all without a selection) (QvMemoCmdAlign.cpp) ----
    void acnBlockAlignLeft(int mLeft, int mRight);
    void acnBlockAlignCenter(int mLeft, int mRight);
    void acnBlockAlignRight(int mLeft, int mRight);
    // ---- reformatting between mLeft blanks and the right margin mRight (QvMemoCmdReformat.cpp) ----
    // The selected rows, or the paragraph around the caret: one paragraph per run of non-empty rows.
    void acnReformatParagraph(int mLeft, int mRight, bool bIndentFirst, bool bIndentFollowing);
    // Only with a selection: the whole block becomes one paragraph; bIndent takes the first row's indentation.
    void acnReformatBlock(int mLeft, int mRight, bool bIndent);
    // Rows nFrom..nTo (paragraph mode) or the selection (block mode) poured anew into the selection.
    void ReformatLines(int mLeft, int mRight, int nFrom, int nTo, bool bParagraph, bool bIndentFirst,
                       bool bIndentFollowing);
    // ---- saving, log-file mode, hex editing and code pages (QvMemoCmdSave.cpp) ----
    bool SaveDocument(bool bBackup, bool bBackupExt, bool bSilent, bool bSaveTempFile, const QString& sBackupFolder,
                      bool bAutoSave, bool bAlwaysRunSaveFunctions);
    bool SaveToFile(const QString& filename, bool bBackup = false, bool bBackupExt = false, bool bSilent = false,
                    bool bSaveTempFile = false, const QString& sBackupFolder = QString(), bool bAutoSave = false,
                    bool bAlwaysRunSaveFunctions = false) override;
    std::int64_t AppendTail();
    bool MonitorLogFileMode() const;
    // Switching on for a modified document asks OnConfirmLogFileReload first (no handler: no); switching off
    // gives the document the read-only state it had before.
    void SetMonitorLogFileMode(bool V);
    void SetMonitorLogFileOptions(bool bRepaint);
    void HexEditBegin();
    void HexEditEnd();
    void UpdateForCodePage(int cp);
    // ---- inserting a file and the file name at the caret (QvMemoInsertFile.cpp) ----
    // A whole file as text: UTF-16 by its mark, UTF-8 by its mark or its well-formed multibyte bytes, else the
    // system's 8-bit code page. Raises the file errors.
    static QString ReadTextFile(const QString& sFile);
    // Inserts the file's text at the caret as one edit; nothing when read-only or comparing; errors are shown.
    void AcnInsertFile(const QString& sFile);
    // The full path of the file name under the caret (or the selection), relative names taken from the
    // document's folder; empty when there is none.
    QString acnGetFullFilePathFromCursor();
    std::function<bool(QObject* Sender)> OnConfirmLogFileReload;

    // ---- column commands and number insertion (QvMemoCmdColumns.cpp) ----
    // Lines up the fields after each delimiter of the selected lines (all without a selection) at the next
    // multiple of aSize columns (bTabs: with tabs) and at the same pixel; bRemoveString drops the delimiters.
    // One undo record; the column mode is off for the command and restored after it.
    void acnColumnAlignText(const QString& del, bool bTabs, bool bRemoveString, int aSize);
    // Column mode only: every row of the block blanked, or replaced by s.
    void acnColumnClear();
    void acnColumnFill(const QString& s);
    // s before the block (at the caret column without one) on every row of it.
    void acnColumnInsertBefore(const QString& s);
    // The numbers of the selection's lines (a leading "-" kept); every field 0 without one.
    void acnColumnStatistics(TColumnStat& AColStat);
    // Numbers from nStartAt by nIncBy down the column block, or one at each caret in multi-caret mode: decimal,
    // Roman (decimal above 100,000) or letters, brought to the width of the longest.
    void acnColumnInsertNumbers(int nStartAt, int nIncBy, bool bRightAlign, bool bRoman, bool bAlpha,
                                bool bLowerCase, bool bLeadingZeros);
    void InsertNumbers(int nStartAt, int nIncBy, bool bRightAlign, bool bRoman, bool bAlpha, bool bLowerCase,
                       bool bLeadingZeros);
    void MultiEditInsertNumbers(int nStartAt, int nIncBy, bool bRightAlign, bool bRoman, bool bAlpha,
                                bool bLowerCase, bool bLeadingZeros);
    // ---- markup and insertion across the selected lines (QvMemoCmdInsertText.cpp) ----
    // Tags removed from the selection (a tag may span lines); character references stay.
    void acnStripTags();
    // "<br />" at the end of every selected line.
    void acnAddHtmlLineBreaks();
    // wStart at the start (bNonBlankStart: after the indentation) and wEnd at the end of every selected line; with
    // nInc >= 1 wStart is a number template (prefix, digits, suffix) counted up by nInc and wEnd is not used.
    // One replace-all record, also when nothing changed.
    void acnInsertText(const QString& wStart, const QString& wEnd, bool bNonBlankStart, bool bTrimStart,
                       bool bTrimEnd, bool bSkipBlankLines, int nInc);
    // Every code unit's two bytes exchanged (UTF-16 big-endian read as little-endian, and back).
    static void StrSwapByteOrder(QString& str);
    // ---- code-explorer lists (QvMemoCodeExplorer.cpp) ----
    // Each scan reads the fold data under the store's lock, so the analysis thread's rewrites wait for it.
    void GetMainFoldList(bool bSort, bool bClassesLast, TCEListItemTypes ListTypes);
    // obj: an entry of the current CEList1. bFind also moves the caret to the container's head.
    void GetMethodFoldList(const TCEListObjectType* obj, bool bSort, bool bMethodsFirst, TCEListItemTypes ListTypes,
                           bool bFind, bool bParams);
    void GetFunctionList(TFunctionList& AList);
    int GetCurrentMethodID(int& nLine, int& nLevel);
    void GetCurrentClassAndMethodID(int& nClassId, int& nMethodId);
    int GetCurrentTagID();
    void GotoIdItem(int id, TCEListItemType itemType);
    void FindMethodInFoldList(const TCEListObjectType* obj1, const TCEListObjectType* obj2);
    void FindTagFromId(int id, const QString& s, int nr);
    void FindTodoItem(int index);
    int FindModuleFunction(const QString& s, bool bDecl, int Start);
    void InsertAutoClassMember(const QString& s);
    void UpdateTodoList(bool bBookmarks);
    // The analysis thread's hand-over: a bookmark scan reaches OnUpdateTodoList without a list; a to-do scan
    // renews TodoList ("line. text" per comment) and TodoEntries (the same lines with their entries) first.
    void UpdateTodoList(bool bBookmarks, const QList<TBkTodoItem>& items) override;
    const TCEList& TodoEntries() const noexcept { return FTodoEntries; }
    static constexpr TCEListItemTypes CEKinds(std::initializer_list<TCEListItemType> k)
    {
        TCEListItemTypes r = 0;
        for (TCEListItemType t : k)
            if (int(t) < 32) r |= 1u << int(t);
        return r;
    }
    static constexpr bool CEHas(TCEListItemTypes set, TCEListItemType t) { return int(t) < 32 && (set >> int(t)) & 1u; }

    // ---- document commands (QvMemoCmdDocument.cpp) ----
    void acnJSONMinify(bool bAllOnNoSelection);
    void acnJSONPrettyPrint(bool bAllOnNoSelection);
    static QString JSONMinify(const QString& s);
    static QString JSONPrettyPrint(const QString& s);
    // ls may be null (no word list).
    void acnWordCount(TWordCountData& AWordCountData, TWordFreqList* ls, bool bAddWords);
    void acnIncreaseFontSize(bool bAltFont);
    void acnDecreaseFontSize(bool bAltFont);
    void acnToggleFont();
    void acnShowRTL();
    QString HtmlLinkForFile(const QString& sFile) const;
    void InsertFileAsHtmlLink(const QString& sFile);
    void InsertFilesAsHtmlLink(const QStringList& sList);
    void acnShowParameterHint();

    // Document fields the host keeps on its editor (read and written directly by the document code).
    QString FSyntaxType;   // "Text", "Terminal", a definition's name
    int FLocalRemoteID = 0;
    bool FAddToMRU = true;
    std::uint32_t FTextModeEncoding = 0;
    bool FTextModeEncodingBOM = false, FTextModeWordWrap = false;
    double FTextModeFileTimeStamp = 0;
    int FTabCharsReplaced = 0, FTabCharsChangedLines = 0;

    // ---- completion entry points (QvMemoCmdCompletion.cpp) ----
    // Each opens the list with the flags of its kind: the user list, abbreviations and snippets, the host's
    // ready list (language-server results put into AutoCompleteList), the document's words.
    void acnAutoComplete();
    void acnAutoCompleteEmmet();
    void ShowCompletion(bool bSpace);
    void acnShowWordComplete();
    void HideAbbreviationHint() override;

    // ---- clip expansion (QvMemoCmdClip.cpp) ----
    // Inserts a clip (AName: a clip of the library, whose further lines take the text before the selection) and
    // selects its first stop; ATabs is the number of stops.
    void ExpandClip(const QString& AName, const QString& AValue, int ATabs) override;
    // Selects every marker of the next stop; false when none was left (the clip has ended then).
    bool SelectClipTabPos();
    // Puts the defaults of the remaining markers in and ends the clip; the caret stays where it is. Reached from
    // the undo list while an edit runs, it only ends the clip.
    void ExitExpandClip() override;
    void ExitExpandClipImpl() override;
    // The language server hears of no change while a clip's markers are in the text (they are no text of the
    // file): true while a clip lasts, and the held changes then go as one whole text (TakeWholeTextForLSP).
    bool HoldsChangesForLSP();
    bool TakeWholeTextForLSP();
    void ClipLinesInserted(int count) override;
    void ClipLinesDeleted(int count) override;
    void DrawClipTabStops(class QPainter* p, int line, const QRect& r) override;

    // ---- key layer, window reactions and the DPI (QvMemoCmdKeys.cpp) ----
    // Enter, Tab and Space expand abbreviations; Tab and Escape walk and leave a clip.
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void MouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y) override;
    // Keys typed into a hover window of the editor.
    void MsgKeyDown(Word Key, TShiftState Shift);
    void MsgKeyPress(QChar Key);
    void MsgKeyUp(Word Key, TShiftState Shift);
    // A window holding the editor is moved or sized: Qt reports no sizing loop, so the host calls NoteHostSizing
    // for each resize event; the first one enters, a short quiet time after the last one exits.
    void EnterSizeMove();
    void ExitSizeMove();
    void NoteHostSizing();
    static constexpr int kSizeMoveQuietMs = 200;
    void FormMove();
    void UpdateDPI(int NewDPI, int OldDPI);
    void UpdateWrap();
    // A document moving between a tab and the separate window while wrapping at the right margin is off.
    void SetTempMarginWrap(bool bWrap);
    // The caret under a pixel position while something is dragged over the editor.
    void SetMCaretPos(int x, int y, bool bClearSelection);
    // The control's own timers of the key layer, then the core's timers and thread.
    void StopTimersAndThreads(bool bFreeThreads);
    // The abbreviation balloon two character cells right of the caret.
    void ShowAbbreviationHint(const QString& title, const QString& text);
    bool AbbreviationExpanded() const noexcept { return FAbbreviationExpanded; }

protected:
    // ---- the command frame ----
    // The guards a command names; CommandBlocked answers true when one holds and the command must return at
    // once, doing nothing and recording nothing.
    enum TCommandGuard : unsigned { cgHex = 1, cgReadOnly = 2, cgCompare = 4, cgEditable = 8 };
    bool CommandBlocked(unsigned guards);
    // Commands that work on one caret leave multi-caret mode first.
    void LeaveMultiCaret();
    // A command of several steps: refreshes off and the caret hidden from construction, refreshes on again for
    // the last step (LastStep), and both restored when the bracket ends, on every way out.
    class TRefreshBracket {
    public:
        explicit TRefreshBracket(TQvMemo& m);
        ~TRefreshBracket();
        void LastStep();
        TRefreshBracket(const TRefreshBracket&) = delete;
        TRefreshBracket& operator=(const TRefreshBracket&) = delete;

    private:
        TQvMemo& FMemo;
        bool FWasRefresh;
    };
    // One macro step while a macro is recorded.
    void RecordStep(TMacroCmd cmd, int count = 0, const QString& text = QString());
    // "Own step only": the steps the work calls record nothing; RecordMacro is restored on every way out (also
    // when an exception passes) and the command's own step is recorded when the work completed.
    template <class F>
    void OwnStepOnly(TMacroCmd cmd, F&& work, int count = 0, const QString& text = QString())
    {
        const bool was = RecordMacro();
        SetRecordMacro(false);
        try {
            std::forward<F>(work)();
        } catch (...) {
            SetRecordMacro(was);
            throw;
        }
        SetRecordMacro(was);
        if (was) RecordStep(cmd, count, text);
    }
    // "Inner steps only": the command records nothing itself; the steps it calls record theirs.
    template <class F>
    void InnerStepsOnly(F&& work)
    {
        std::forward<F>(work)();
    }
    // The caret commands' shared steps (QvMemoCaretCommands.cpp).
    bool MultiCaretsActive() const { return FAllowMultiEditMode && !FMultiCursorList.isEmpty(); }
    void SelectToPosition(int x, int y, bool bInvalidateAll);
    // Selects (sx, sy)..(ex, ey) with the caret at the end.
    void SelectRange(int sx, int sy, int ex, int ey);
    void HomeEndStep(bool bHome);
    void SelectStep(int dx, int dy, TMacroCmd cmd);
    // In hex view: runs the command's hex counterpart and answers true; otherwise false (nothing run).
    bool HexStep(const std::function<void(TQvHexView&)>& step);
    void BlockSelectStep(int dx, int dy, bool bRelease);
    bool OccurrenceStep(QString& text, TQvFindOptions direction);
    void ScrollLineStep(int dy);
    void DeleteByUnit(const std::function<void()>& select);
    int SentenceStart(int& y) const;
    int SentenceEnd(int& y) const;
    bool TagAroundCaret(int& sx, int& sy, int& ex, int& ey, bool bIncludeTags);
    bool EditPointFrom(bool bForward, int& x, int& y) const;
    // The tags of the element TagAroundCaret found last: the "<" and the column after the ">" of each.
    TFullPos FTagOpenStart{-1, -1}, FTagOpenEnd{-1, -1}, FTagCloseStart{-1, -1}, FTagCloseEnd{-1, -1};
    // The clipboard-capture timer's tick.
    virtual void ClipboardCaptureTimerTimer();
    // The marking and clipboard commands' shared steps.
    bool IsMarkedLine(int row) const;   // a numbered bookmark or a line mark
    void GoToMarkedLine(bool bDown);
    void GoToFoldStart(bool bDown);
    void CloseNestedAroundCaret(bool bRegions);
    // The selection on one line (widened to whole words when asked), the token at the caret without one.
    QString HighlightText(bool bWiden);
    QString CommandCopyText() const;   // the selection, or every caret's selection in multi-caret mode
    QMetaObject::Connection FClipboardCaptureLink;
    // The white-space commands' and the save's own steps.
    class TRewriteScope;
    void CaseCommand(int ctype, TMacroCmd cmd);
    bool RewritePass(int form, QChar removed);   // a TReplaceAllUndo::TForm; true when a line changed
    void RunSaveCleanUps();
    void AddFinalNewlineAtSave();
    virtual void RemoveTrailingBlankLinesAtSave(bool bAllowOne);
    // Turns the lines into the code page's characters (a step of UpdateForCodePage; it may fail part way).
    virtual void ConvertLinesForCodePage(int cp);
    void GoDocumentEnd();
    void AddHexEditBarrier();
    bool FReadOnlyBeforeLogFile = false;

    // ---- fields, in their declared order ----
    int CEListBIdNr = 0;
    bool FAbbreviationExpanded = false;
    bool FCaptureClipboard = false;
    TCEList FCEList1, FCEList2, FTodoEntries;
    int FCEListIndex1 = 0, FCEListIndex2 = 0;
    int FCodeExplorerView = -1;
    bool FHasTabs = false;
    bool FInitClipboardCapture = false;
    std::uint64_t FNextInChain = 0;
    bool FSaveTabsAsSpaces = false;
    bool FAllowTrailingBlankLineAtSave = false;
    QStringList FCEFavoriteList;
    TCEListItemTypes FCEListItemTypes = 0;
    QTimer* FClipboardCaptureTimer = nullptr;   // a child of the control
    QString FClipboardCaptureLast;               // the text capture took last (or found when it started)
    unsigned FClipboardCaptureOwnWrites = 0;     // the editors' clipboard writes up to the last take
    int FClipEndLine = -1, FClipStartLine = -1, FClipTabIndex = -1, FClipTabs = 0;
    bool FClipEditing = false;       // the clip goes in, or its markers are replaced by their defaults
    bool FLSPHeldForClip = false;    // changes were kept from the language server while a clip lasted
    bool FHomeEndKeysIgnoreSoftBreaks = false;
    int FMaxBackupFiles = 3;
    bool FMonitorLogFileFollowTail = true;
    QString FRemoveCharsString;
    bool FSaveAndRemoveCharacters = false;
    bool FSaveWithoutTrailingBlankLines = false;
    bool FSpaceShouldExpandAbbreviations = false;
    bool FTabShouldExpandAbbreviations = true;
    // The line commands' shared pieces (QvMemoCmdLines.cpp).
    void LineCommandRange(bool bUseSelection, int& first, int& last) const;
    // A deleting command's rows: nFrom..nTo widened to whole lines, else (nFrom < 0) the selection's lines when more
    // than one row is selected (SelMode), else all; with the first row's logical line and the ordered selection's
    // start and end columns.
    struct TLineCommandRows {
        int First = 0, Last = 0, FirstLine = 0, SelStartX = 0, SelEndX = 0;
        bool SelMode = false;
    };
    TLineCommandRows LineCommandRows(int nFrom, int nTo) const;
    // Deletes the logical lines numbers (deleted: their texts) of a command over firstLine and the count lines after
    // it, and puts the caret at the end of the last line left (with bSelect, the range stays selected).
    void DeleteCommandLines(const QList<int>& numbers, const QList<TDeletedLine>& deleted, int firstLine, int count,
                            int first, bool bSelect);
    // Records u with the caret as its undo position and lets the rows from styleRow on be painted again.
    void CommitLineCommand(std::unique_ptr<TUndo> u, bool bDiffSync, int styleRow);
    void MoveLinesBy(bool bUp);
    // The move commands' body: the multi-caret lines or the caret's, then the macro step.
    void MoveLinesCommand(bool bUp);
    void MultiEditMoveLines(bool bUp);
    void AddLineCommandUndo(std::unique_ptr<TUndo> u, bool bDiffSync);
    // The quick sorts' wrapper and range worker (QvMemoCmdSort.cpp); the worker answers false when it refused.
    void QuickSortCommand(bool bDescending, bool bNumeric, bool bUnique, TMacroCmd cmd);
    bool QuickSortRange(bool bDescending, bool bNumeric, bool bUnique);
    // Kind: 0 left, 1 centre, 2 right (QvMemoCmdAlign.cpp).
    void BlockAlignLines(int Kind, int mLeft, int mRight);
    // The column and insertion commands' pieces: the pixel width of Line's first n characters as painted
    // (Scratch holds the copy), and the insert-text record's redo.
    int ColumnPrefixWidth(const QString& Line, int n, QString& Scratch) const;
    bool RedoInsertText(const TReplaceAllToolOptions& o);
    // The reformatting steps (QvMemoCmdReformat.cpp): the pixel width of a column count less mLeft pixels, the
    // characters of Text that go on one line, and Text cut into lines.
    int ReformatWidth(int Columns, int mLeft) const;
    int ReformatFit(const QString& Text, int PixelWidth) const;
    QStringList ReformatCut(QString Text, int mLeft, int PixelWidth, bool bIndentFollowing) const;
    // Written by a worker before its hand-over, read on the user-interface thread inside it.
    std::atomic<int> FThreadCurX{0}, FThreadCurY{0};
    // The bar's repaint request lives in the state the analysis thread reads, which repaints it after 20 rounds.
    std::atomic<bool>& FUpdateAnnotationBar = FBkState.UpdateAnnotationBar;
    TCEListObjectRec FCEClassRec, FCEMethodRec;
    QRect FLastClientRect;   // the client area at the last resize without word wrap
    TQvHintBalloon* FAbbreviationHint = nullptr;   // a child of the control
    // The key layer's pieces (QvMemoCmdKeys.cpp).
    bool AbbreviationMayExpand(const TStyle& st, TScriptType t) const;
    void AbbreviationExpansionAttempt(Word& Key, TShiftState Shift, const TStyle& st, TScriptType t);
    QTimer* FSizeMoveTimer = nullptr;   // a child of the control, made at the first sizing
    std::unique_ptr<TQvHexView> FHexViewer;
};
