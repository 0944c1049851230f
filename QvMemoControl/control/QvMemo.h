// The editor control: a self-painting widget over one line store, with its caret, view, timers and analysis thread.
//
// The class is large by nature; its members are grouped below by concern, one implementation file per concern
// (QvMemo<Concern>.cpp). Later work adds to the empty sections. Rows, lines and columns count from 0; the
// character operations named "1-based" count from 1.
#pragma once

#include "QvMemoControl/syntax/QvActiveSyntax.h"
#include "QvMemoControl/textio/QvFindOptions.h"
#include "QvMemoControl/syntax/QvLineScanner.h"
#include "QvMemoControl/syntax/QvLogKeywords.h"
#include "QvMemoControl/store/QvMemoAttributes.h"
#include "QvMemoControl/store/QvMemoEditorIntf.h"
#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/undo/QvMemoUndo.h"
#include "QvMemoControl/undo/QvMemoUndoDiff.h"
#include "QvMemoControl/undo/QvMemoUndoHost.h"
#include "QvMemoControl/analysis/bkthreadHost.h"
#include "QvMemoHelpers.h"
#include "QvMemoLSPTypes.h"
#include "QvMemoTextMetrics.h"
#include "QvMemoKeyTypes.h"
#include "QvMemoEvents.h"
#include "QvColorHintInfo.h"
#include "platform/VirtualKeys.h"

class TBlockUndoBase;

#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TMiniToolbar;
struct TMiniToolbarItem;
class QScrollBar;
class TBackgroundThread;
struct TQvSegment;
class TQvCustomMemo;
class TQvCustomMemoStyles;
class TAutoCompletion;
class TAutoForm;
struct TQvCompletionItem;

// A property that only reads and writes its field F<Name>.
#define QV_MEMO_PLAIN(Type, Name) \
    Type Name() const { return F##Name; } \
    void Set##Name(Type value) { F##Name = value; }


class TQvCustomMemo : public QWidget, public IQvMemoEditor, public IQvMemoUndoHost, public IQvBkThreadHost {
    Q_OBJECT
    friend class TQvHexView;   // the hex view reads and writes the editor's fields as part of it
public:
    // ===================================================================================== life cycle
    explicit TQvCustomMemo(QWidget* parent = nullptr);
    // Stores the data folder for every editor of the process, then constructs.
    static TQvCustomMemo* CreateAndSetDataFolder(QWidget* parent, const QString& szDataFolder);
    static QString GetMemoDataFolder();
    static void SetMemoDataFolder(const QString& folder);
    ~TQvCustomMemo() override;

    bool IsValid() const;                 // enabled, not closing and parented
    bool HasFocus() const override;       // owns the caret and no completion popup is open
    void SetFocus();
    // Marks the control closing, stops the work timers and, when asked, stops the analysis thread.
    void StopTimersAndThreads(bool bFreeThreads);
    // Halts (true) or resumes (false) the analysis thread; resuming makes a new thread when the last one ended.
    void SuspendThread(bool bSuspend);
    void StopBackgroundThread(bool bWait);
    TBackgroundThread* BkThread() const noexcept { return FBkThread.get(); }
    static int CountTextLines(const QString& text);  // 1 + number of CR LF pairs

    virtual bool CanEdit() { return true; }
    virtual bool IsDelimiterChar(QChar c) const;
    virtual bool IsSpaceChar(QChar c) const;
    virtual void SelectionChanged();
    virtual void DoStatusChange();
    virtual void ExitExpandClipImpl() {}
    void OnBeginHexEdit() { if (OnHexEditChange) OnHexEditChange(this, true); }
    void OnEndHexEdit() { if (OnHexEditChange) OnHexEditChange(this, false); }
    bool Closing() const noexcept { return FClosing; }

    // ===================================================================================== properties & events
    // Text and file.
    // the master's store for a split slave (inline: every row query of the control comes through here)
    [[gnu::always_inline]] TQvMemoStrings* Lines() const
    {
        // A loop, not a call of itself: the compiler then inlines it at every caller.
        const TQvCustomMemo* m = this;
        while (m->IsSplitSlaveWithMaster()) m = m->FSplitMemo;
        return m->FLines.get();
    }
    void SetLines(const TQvMemoStrings* value);
    TQvMemoStrings* InternalLines() const { return Lines(); }
    void SetInternalLines(const TQvMemoStrings* value);
    TQvMemoStrings* MemoLines() const noexcept { return FLines.get(); }
    TQvMemoStrings* Html() const noexcept { return FHtml.get(); }
    QString Text() const;                 // the document's line-break style
    void SetText(const QString& value);   // no undo; at least one line stays
    QString MemoText() const;             // CR LF breaks
    void SetMemoText(const QString& value);
    QString MemoTextLF() const;
    void SetMemoTextLF(const QString& value) override;   // in place: every line keeps its attributes
    bool Modified() const;                // derived from the undo list on every read
    void SetModified(bool value);
    bool ModifiedAndSaved() const noexcept { return FModifiedAndSaved; }
    void SetModifiedAndSaved(bool value) { FModifiedAndSaved = value; }
    bool HasLoaded() const noexcept { return FHasLoaded; }
    // The end of a load (false to true) lays the bars out for the loaded text, which they skipped while it loaded.
    void SetHasLoaded(bool value);
    const QString& FilePath() const noexcept { return FFilePath; }
    void SetFilePath(const QString& value);
    bool UseBOM() const noexcept { return FUseBOM; }
    void SetUseBOM(bool value);
    int DefaultEncoding() const noexcept { return FDefaultEncoding; }
    void SetDefaultEncoding(int value);
    // Plain text of a UTF-8 desktop reads as UTF-8: a UTF-8 locale, and no default encoding chosen by the user.
    bool PlainTextIsUtf8() const;
    int UndoSize() const;
    void SetUndoSize(int value);
    TQvUndoList* InternalUndoList() override;
    TQvUndoList* UndoList() const noexcept { return FUndoList.get(); }

    // Syntax, folding and analysis.
    TQvCustomMemoStyles* SyntaxStyles() const noexcept { return FActive ? FActive->SyntaxStyles() : nullptr; }
    void SetSyntaxStyles(TQvCustomMemoStyles* value);
    TQvCustomMemoStyles* SyntaxStylesThread() const noexcept { return FActive ? FActive->SyntaxStylesThread() : nullptr; }
    void SetSyntaxStylesThread(TQvCustomMemoStyles* value);
    bool IsJSON() const;
    bool IsHtml() const noexcept { return FIsHtml; }
    void SetIsHtml(bool value);
    bool XML() const noexcept { return FXML; }
    void SetXML(bool value) { FXML = value; FBkState.XML = value; }
    bool CaseSensitive() const noexcept { return FCaseSensitive; }
    void SetCaseSensitive(bool value) { FCaseSensitive = value; }
    bool AllowNodes() const override { return FAllowNodes; }
    void SetAllowNodes(bool value) { FAllowNodes = value; FBkState.AllowNodes = value; }
    bool TagsCaseSensitive() const noexcept { return FTagsCaseSensitive; }
    void SetTagsCaseSensitive(bool value);
    bool RegionNodes() const override;    // computes and stores
    void SetRegionNodes(bool value);
    bool FoldNodesVisible() const noexcept { return FFoldNodesVisible; }
    void SetFoldNodesVisible(bool value);
    bool AlwaysShowFoldNodes() const noexcept { return FAlwaysShowFoldNodes; }
    void SetAlwaysShowFoldNodes(bool value) { FAlwaysShowFoldNodes = value; }
    const TFoldNodeVisibilityRec& FoldNodesVisibilityRec() const noexcept { return FFoldNodesVisibilityRec; }
    int NodeIndex() const noexcept { return FNodeIndex; }
    void SetNodeIndex(int value);
    bool UpdateCodeExplorer() const noexcept { return FUpdateCodeExplorer; }
    void SetUpdateCodeExplorer(bool value) override;
    bool UpdateSpelling() const noexcept { return FUpdateSpelling; }
    void SetUpdateSpelling(bool value) override;
    bool UpdateFolding() const noexcept { return FUpdateFolding; }
    void SetUpdateFolding(bool value) override;
    bool UpdateCodeExplorerTags() const noexcept { return FUpdateCodeExplorerTags; }
    void SetUpdateCodeExplorerTags(bool value) override;
    bool UpdateMemo() const noexcept { return FUpdate; }
    void SetUpdateMemo(bool value) { FUpdate = value; }
    bool AllowSpellCheck() const;
    bool HaltBkThread() const noexcept { return FHaltBkThread; }
    // The definition slots and the line scanner the control owns; the slots free the definitions handed to them.
    TQvActiveSyntax& ActiveSyntax() noexcept { return *FActive; }
    TQvLineScanner& LineScanner() noexcept { return *FScanner; }
    void LockStyles() { FLock.lock(); }
    void UnlockStyles() { FLock.unlock(); }

    // Highlighting and colours.
    TColor BkColor() const noexcept { return FBkColor; }
    void SetBkColor(TColor value) { SetColorIndexed(0, value); }
    TColor SelColor() const noexcept { return FSelColor; }
    void SetSelColor(TColor value) { SetColorIndexed(1, value); }
    TColor SelBkColor() const noexcept { return FSelBkColor; }
    void SetSelBkColor(TColor value) { SetColorIndexed(2, value); }
    TColor BackgroundColor() const noexcept { return FBackgroundColor; }
    TColor ThemeDark() const noexcept { return FThemeDark; }
    void SetThemeDark(TColor value) { FThemeDark = value; }
    TColor ThemeFace() const noexcept { return FThemeFace; }
    void SetThemeFace(TColor value) { FThemeFace = value; }
    TColor ThemeLight() const noexcept { return FThemeLight; }
    void SetThemeLight(TColor value) { FThemeLight = value; }
    TColor GutterColor() const noexcept { return FGutter->Color; }
    void SetGutterColor(TColor value);
    TColor GutterColorTo() const noexcept { return FGutter->ColorTo; }
    void SetGutterColorTo(TColor value);
    TColor GutterTextColor() const noexcept { return FGutter->TextColor; }
    void SetGutterTextColor(TColor value) { FGutter->TextColor = value; }
    TColor RightMarginColor() const noexcept { return FRightMarginColor; }
    void SetRightMarginColor(TColor value);
    TColor CursorLineColor() const noexcept { return FCursorLineColor; }
    void SetCursorLineColor(TColor value);
    TMarginLineType CursorLineType() const noexcept { return FCursorLineType; }
    void SetCursorLineType(TMarginLineType value);
    bool ShowCursorLine() const noexcept { return FShowCursorLine; }
    void SetShowCursorLine(bool value);
    bool CursorLineShown() const noexcept { return FCursorLineShown; }
    bool HighlightLine() const noexcept { return FHighlightLine; }
    void SetHighlightLine(bool value) { FHighlightLine = value; }
    int IndentLineWidth() const noexcept { return FIndentLineWidth; }
    void SetIndentLineWidth(int value) { FIndentLineWidth = value; }
    int ActiveLine() const noexcept { return FActiveLine; }
    void SetActiveLine(int value);
    bool LineNumbers() const noexcept { return FLineNumbers; }
    void SetLineNumbers(bool value);
    int LineNumberStart() const noexcept { return FLineNumberStart; }
    void SetLineNumberStart(int value);
    bool HighlightBraces() const noexcept { return FHighlightBraces; }
    void SetHighlightBraces(bool value);
    const TBracePoint& LeftBrace() const noexcept { return FLeftBrace; }
    const TBracePoint& RightBrace() const noexcept { return FRightBrace; }
    bool HighlightWordInsideMethod() const noexcept { return FHighlightWordInsideMethod; }
    void SetHighlightWordInsideMethod(bool value);
    bool SmartHighlight() const noexcept { return FSmartHighlightOptions.Enabled; }
    void SetSmartHighlight(bool value);
    bool SmartHighlightCase() const noexcept { return FSmartHighlightOptions.CaseSensitive; }
    void SetSmartHighlightCase(bool value) { FSmartHighlightOptions.CaseSensitive = value; }
    bool SmartHighlightWholeWords() const noexcept { return FSmartHighlightOptions.OnlyWholeWords; }
    void SetSmartHighlightWholeWords(bool value) { FSmartHighlightOptions.OnlyWholeWords = value; }
    bool SyncEdit() const noexcept { return FSyncEdit; }
    void SetSyncEdit(bool value);
    // ---- synchronised editing: every occurrence of the tracked word inside a block changes together ----
    struct TSyncRow {
        int line = 0;
        std::vector<int> LinePositions;   // 1-based start columns, ascending
        int LinePosCount() const { return int(LinePositions.size()); }
    };
    struct TSyncData {
        bool SelAtCaret = false;
        QString WordAtCaret, oldWordAtCaret;
        int WordStartCurY = 0, WordStartCurX = 0;   // the occurrence the caret edits (column 1-based)
        int xStart = 0, yStart = 0, xEnd = 0, yEnd = 0;
        std::vector<TSyncRow> aPos;
    };
    const TSyncData& SyncData() const noexcept { return FSyncData; }
    // Begins (SyncEdit on) or ends (off) the synchronised edit of the selection.
    void DrawSyncBlock();
    bool SyncFindWords();
    void SyncApplyWord();
    void SyncInsertChar(QChar source);
    void SyncInsertString(const QString& Value);
    void SyncDeleteChar();
    void SyncDeleteSelection();
    bool UrlAware() const noexcept { return FUrlAware; }
    void SetUrlAware(bool value);
    bool AllowURLClick() const noexcept { return FAllowURLClick; }
    void SetAllowURLClick(bool value) { FAllowURLClick = value; FUrlAware = value; PublishSpellState(); }
    TCharStyle* URLStyle() const noexcept { return FUrlStyle.get(); }
    void SetURLStyle(TCharStyle* value);   // the control takes the object over

    // Fonts, caret and editing modes.
    QFont Font() const override { return FFont; }
    void SetFont(const QFont& value);
    const QFont& AltFont() const noexcept { return FAltFont; }
    void SetAltFont(const QFont& value);
    bool UseAltFont() const noexcept { return FUseAltFont; }
    int FontHeight() const noexcept { return FFontHeight; }
    void SetFontHeight(int value) { FOldFontHeight = value; FFontHeight = value; }
    int OldFontHeight() const noexcept { return FOldFontHeight; }
    void SetOldFontHeight(int value) { FOldFontHeight = value; }
    int AltFontHeight() const noexcept { return FAltFontHeight; }
    void SetAltFontHeight(int value) { FOldAltFontHeight = value; FAltFontHeight = value; }
    TFontQuality FontQuality() const noexcept { return FFontQuality; }
    void SetFontQuality(TFontQuality value);
    int CharSpaceEx() const noexcept { return FCharSpaceEx; }
    int CharSpaceExTemp() const noexcept { return FCharSpaceExTemp; }
    void SetCharSpaceEx(int value);
    int FontIncreaseValue() const noexcept { return FFontIncreaseValue; }
    void SetFontIncreaseValue(int value);
    int CaretWidth() const noexcept { return FCaretWidth; }
    void SetCaretWidth(int value);
    bool Overwrite() const noexcept { return FOverwrite; }
    void SetOverwrite(bool value);
    bool ReadOnly() const noexcept { return FReadOnly; }
    void SetReadOnly(bool value);
    bool MultiEditMode() const noexcept { return FMultiEditMode; }
    void SetMultiEditMode(bool value) override;
    bool AllowMultiEditMode() const noexcept { return FAllowMultiEditMode; }
    void SetAllowMultiEditMode(bool value) { FAllowMultiEditMode = value; }
    Qt::CursorShape MemoCursor() const noexcept { return FOldCursor; }
    void SetMemoCursor(Qt::CursorShape value);
    const QString& SelectDelimiters() const noexcept { return FSelectDelimiters; }
    void SetSelectDelimiters(const QString& value) { FSelectDelimiters = value + QStringLiteral(" \t"); }
    const QString& SelectDelimitersAlt() const noexcept { return FSelectDelimitersAlt; }
    void SetSelectDelimitersAlt(const QString& value) { FSelectDelimitersAlt = value + QStringLiteral(" \t"); }
    const QString& CachedDelimiters() const noexcept { return FCachedDelimiters; }
    TAutoHintParameters AutoHintParameters() const noexcept { return FAutoHintParameters; }
    void SetAutoHintParameters(TAutoHintParameters value);
    bool WordCompleteActive() const noexcept { return FWordCompleteActive; }
    void SetWordCompleteActive(bool value);
    // An explicit request for the list (Ctrl+Space) takes the document's words of the token beside the keywords,
    // as other editors do out of the box; WordCompleteActive adds them while typing too.
    QV_MEMO_PLAIN(bool, ExplicitDocumentWords)
    int TabSize() const override { return FTabSize; }
    void SetTabSize(int value);
    bool WantTab() const noexcept { return FWantTab; }
    void SetWantTab(bool value) { FWantTab = value; }
    bool AutoIndent() const override { return FAutoIndent; }
    void SetAutoIndent(bool value) override { FAutoIndent = value; }
    bool TabAsSpaces() const noexcept { return FTabAsSpaces; }
    bool PreserveTab() const override { return FPreserveTab; }
    void SetPreserveTab(bool value) { FPreserveTab = value; }
    bool WordWrap() const override;
    void SetWordWrapField(bool value) { FWordWrap = value; }   // the wrap rebuild belongs to the word-wrap code
    bool ForceWrap() const override;
    void SetForceWrap(bool value) override { FForceWrap = value; }
    int ForcewrapLength() const override { return FForcewrapLength; }
    void SetForcewrapLength(int value);
    bool WrapAtColumn() const override { return FWrapAtColumn; }
    void SetWrapAtColumn(bool value);
    bool WrapAtRightMargin() const override { return FWrapAtRightMargin; }
    void SetWrapAtRightMargin(bool value);
    bool HardWrapAtRightMargin() const override { return FHardWrapAtRightMargin; }
    void SetHardWrapAtRightMargin(bool value);
    int WrapAtColumnValue() const override { return FWrapAtColumnValue; }
    void SetWrapAtColumnValue(int value) { FWrapAtColumnValue = value; }
    int RightMargin() const override { return FRightMargin; }
    void SetRightMargin(int value) { FRightMargin = value; }
    bool WrapAtAbsoluteMargin() const override { return FWrapAtAbsoluteMargin; }
    bool WrapAtComplexBreakpoints() const override { return FWrapAtComplexBreakpoints; }
    bool IndentWrappedLines() const override { return FIndentWrappedLines; }
    bool MonospacedFont() const override { return FMonospacedFont; }
    bool UseRTL() const noexcept { return FUseRTL; }
    void SetUseRTL(bool value);
    bool ShowSpaces() const noexcept { return FShowSpaces; }
    void SetShowSpaces(bool value) { FShowSpaces = value; }
    bool IsASCII() const override { return FIsASCII; }
    void SetIsASCII(bool value) { FIsASCII = value; }
    bool BinaryMode() const override;
    void SetBinaryModeField(bool value) { FBinaryMode = value; FBkState.BinaryMode = value; }
    bool HexView() const override { return FHexView; }
    void SetHexViewField(bool value) { FHexView = value; }
    bool HexTextAsAscii() const override { return FHexTextAsAscii; }
    bool TextDiffMode() const override { return FTextDiffMode; }
    // The plain field; switching compare mode on and off belongs to the view modes.
    void SetTextDiffModeField(bool value) { FTextDiffMode = value; FBkState.TextDiffMode = value; }

    // Layout, view modes and window.
    bool NoUpdate() const noexcept { return FNoUpdate; }
    void SetNoUpdate(bool value);
    bool LetRefresh() const noexcept { return FLetRefresh; }
    void SetLetRefresh(bool value) override { FLetRefresh = value; }
    // Many settings written at once: while the bracket is open, font re-measures and re-layouts wait; closing the
    // outermost one measures each changed font once (in the order they were last changed), lays the editor out
    // once and runs one LinesChanged.
    void BeginSettingsUpdate() { ++FSettingsDepth; }
    void EndSettingsUpdate();
    bool InSettingsUpdate() const noexcept { return FSettingsDepth > 0; }
    // Settings stored for their users: the document map's hint only while Ctrl is held, the word completion
    // list's switch and its delay in milliseconds.
    QV_MEMO_PLAIN(bool, DocumentMapHintWithCtrl)
    bool AutoCompletionActive() const;
    void SetAutoCompletionActive(bool value);
    int AutoCompletionDelay() const;
    void SetAutoCompletionDelay(int value);
    bool RunningWine() const noexcept { return FRunningWine; }
    void SetRunningWine(bool value) { FRunningWine = value; }
    TCellSize CellSizeRec() const noexcept { return FCellSize; }
    int CellSize() const override { return FCellSize.W; }
    int CurrentDPI() const noexcept { return FCurrentDPI; }
    void SetCurrentDPI(int value) { FCurrentDPI = value; }
    int GutterWidth() const noexcept { return FGutterWidth; }
    void SetGutterWidth(int value);
    int Margin() const noexcept { return FMargin; }
    int LeftCol() const noexcept { return FLeftCol; }
    void SetLeftCol(int value);
    int TopLine() const override;   // never negative; only this thread resets a negative value
    void SetTopLine(int value);
    int RealTopLine() const override { return FRealTopLine; }
    void SetRealTopLine(int line) override { FRealTopLine = line; }
    TOffsetScrollMode OffsetScrollMode() const noexcept { return FOffsetScrollMode; }
    TDocumentMapRedrawType DocMapDrawType() const noexcept { return FDocMapDrawType; }
    void SetDocMapDrawType(TDocumentMapRedrawType value) { FDocMapDrawType = value; }
    bool ShowDocumentMap() const noexcept { return FShowDocumentMap; }
    void SetShowDocumentMapField(bool value) { FShowDocumentMap = value; }
    DocumentMapRecord& DocumentMapInfo() noexcept { return FDocumentMapInfo; }
    bool OpeningFile() const override { return FOpeningFile; }
    void SetOpeningFile(bool value) { FOpeningFile = value; }
    void SetWordWrapHScroll(bool value) override { FWordWrapHScroll = value; }

    // Plain switches other work reads.
    bool NotepadCursor() const override { return FNotepadCursor; }
    bool SmartBackspace() const override { return FSmartBackspace; }
    void SetSmartBackspace(bool value) override { FSmartBackspace = value; }
    bool LSPSyncronized() const override { return FLSPSyncronized; }
    void SetLSPSyncronized(bool value);
    bool ColumnMode() const override { return FColumnMode; }
    void SetColumnModeField(bool value) override { FColumnMode = value; }
    void SetColumnMode(bool value) override;
    // The column mode an Alt or Shift+Alt gesture holds for its own block selection only; the mode chosen by the
    // command (menu, toolbar, script) is the rest. Menu ticks, status bars and later documents follow the chosen one.
    bool ColumnModeGesture() const { return FColumnMode && FColumnModeRelease; }
    bool ColumnModeChosen() const { return FColumnMode && !FColumnModeRelease; }
    void EndColumnModeGesture();
    void SetSyntaxUpdate(bool value) override { FSyntaxUpdate = value; }
    void SetChangeHistoryUndo(bool value) override { FChangeHistoryUndo = value; }
    void SetChangeHistoryRedo(bool value) override { FChangeHistoryRedo = value; }

    // Split view and compare mode: the partner panes. A split slave works on its master's store, undo list and
    // modification state; the master passes its file path, BOM, column mode and activity on to the slave.
    TQvCustomMemo* SplitMemo() const noexcept { return FSplitMemo; }
    void SetSplitMemo(TQvCustomMemo* value);
    bool SplitSlave() const noexcept { return FSplitSlave; }
    void SetSplitSlave(bool value);
    QWidget* SplitControl() const noexcept { return FSplitControl; }
    void SetSplitControl(QWidget* value) { FSplitControl = value; }
    void SetTextDiffMemo(TQvCustomMemo* value) { FTextDiffMemo = value; }
    TQvUndoList* DiffModeUndoList() const noexcept { return FDiffModeUndoList; }
    void SetDiffModeUndoList(TQvUndoList* value) { FDiffModeUndoList = value; }
    // A split slave records into its master's recorder.
    TMacroHolder* MacroHolder() const noexcept
    {
        return IsSplitSlaveWithMaster() ? FSplitMemo->MacroHolder() : FMacroHolder;
    }
    void SetMacroHolder(TMacroHolder* value) { FMacroHolder = value; }
    // The slave pane of a split view that has a master to redirect to.
    bool IsSplitSlaveWithMaster() const noexcept { return FSplitSlave && FSplitMemo; }
    QV_MEMO_PLAIN(bool, ActiveSplitView)
    QV_MEMO_PLAIN(bool, UpdatingSplitWindow)
    QV_MEMO_PLAIN(bool, UpdateClones)
    // ---- split view, cloning, compare-mode undo, drag and drop, hint timers and colour literals
    // (QvMemoSplitView.cpp, QvMemoCompare.cpp, QvMemoDragDrop.cpp, QvMemoHintTimers.cpp) ----
    // Pairs this editor with ctrl; ctrl becomes the slave when asSlave (and gets this editor's macro recorder).
    void AssignSplitMemo(QWidget* ctrl, bool asSlave);
    // Makes this new, empty editor a copy of AMemo: text, undo history, bookmarks, encoding, modified state.
    void CloneFromMemo(TQvCustomMemo* AMemo);
    // Compare mode: the host calls SetDiffModeUndo on both editors when a comparison starts (left: true) and
    // ExitDiffModeUndo on both before they leave it. The compare-mode list is shared by both editors.
    void SetDiffModeUndo(bool bLeft);
    void ExitDiffModeUndo();
    bool DiffModeModified() const noexcept { return FDiffModeModified; }
    // Drag and drop of text: the drop at client pixel (x, Y), moving (bDel) or copying from SourceMemo (null:
    // this editor) or from srcText when it is not empty; the caret follows a drag over the editor.
    void DropText(int x, int Y, bool bDel, TQvCustomMemo* SourceMemo, const QString& srcText);
    void TrackMouse(int x, int Y);
    // The end of a drag that another widget handles and that TrackMouse followed: the caret shows as usual again.
    void EndTrackMouse();
    // Whether a typed character opens the completion list (bServerOnly: only the language server's triggers).
    bool IsCompletionTrigger(QChar ch, bool bServerOnly) const;
    // Scrolls the text for a pixel row of the document map.
    void ScrollFromDocumentMap(int y);
    void AbbreviationHintTimerTick();
    void CompletionHintTimerTick();
    void DocumentMapPreviewTimerTick();
    // The CSS property the caret stands in (with its colon) and what was typed of its value; empty when none.
    void CSSPropertyAtCursor(QString& PropName, QString& PartialValue) const;
    void ColorHintTimerTimer();
    // The colour literal of ColorHintInfo replaced by s (one undo step), or handed to OnShowColorDialog.
    void ConvertColorUnderCursor(const QString& s);
    void OpenColorDialog();
    TColorHintInfo& ColorHintInfo() noexcept { return FColorHintInfo; }
    // Hook until the window exists: the abbreviation hint (title, value, position).
    std::function<void(const QString& title, const QString& value, QPoint at)> OnShowAbbreviationHint;

    // ---- colour literals and the colour hint (queries/QvMemoColorLiteral.cpp, windows/QvMemoColorHint.cpp) ----
    // The colour (0x00BBGGRR) of the literal at caret column X of line Y, described in every notation in info;
    // 0x1FFFFFFF when there is none.
    int GetColorAtXY(int X, int Y, TColorHintInfo& info);
    // The mouse rest: the colour popup for a literal under the mouse, else the hover request, else the
    // help-insight hint.
    void ShowColorHint();
    void HideColorHint();
    class TColorHintForm* ColorHintForm() const noexcept { return FColorHint; }

    // ---- URL, file-path and spell-word queries (queries/QvMemoTextLinks.cpp) ----
    // The URL at caret column cx of line cy, joined over the rows that continue it; empty when none.
    QString GetURLStringAt(int cx, int cy) const;
    QString GetURLStringAtCursor() const { return GetURLStringAt(FCurX, FCurY); }
    // True when a URL was found there and handed to OnURLClick.
    bool DoURLClickAt(int cx, int cy);
    bool TestforURLClick() { return DoURLClickAt(FCurX, FCurY); }
    QString GetFilepathUnderCursor() const;
    // The word at caret column cx of line cy as the spell checker sees it; bSelect selects it.
    QString SpellWordAt(int cx, int cy, bool bSelect);
    QString SpellWordAtCursor(bool bSelect) { return SpellWordAt(FCurX, FCurY, bSelect); }
    void SpellReplaceWordAtCursor(const QString& W);
    const QString& HelpInsightString() const noexcept { return FHelpInsightString; }

    // ---- completion popup and its lists (QvMemoCompletion.cpp, QvMemoCompletionList.cpp,
    // QvMemoCompletionWords.cpp) ----
    TAutoCompletion* AutoCompletion() const noexcept { return FAutoCompletion.get(); }
    TAutoForm* FormAutoCompletion() const noexcept { return FFormAutoCompletion; }
    void SetCompletionTimerInterval(int ms);
    bool CompletionShowing() const;
    // Builds the list for the text left of the caret and shows the popup; bReuseList shows the entries already
    // in AutoCompleteList.
    void ShowCompletionPopup(bool bReuseList);
    void FilterCompletionList(const QString& token);
    void CloseAutoCompletion();
    void UpdateCompletionItem(const TQvCompletionItem& AItem);
    // The token left of column x (1-based characters: the one left of column x is x) on line y.
    QString LeftWordAt(int x, int y, bool bCheckTokenBoundary, bool bNoTokenCheck, bool bIgnoreLeftSpace) const;
    QString LeftWordAtCursor(bool bCheckTokenBoundary, bool bNoTokenCheck, bool bIgnoreLeftSpace) const;
    QString LeftAutoCompleteWordAtCursor(const QString& scType) const;
    // Appends the document's words that begin with prefix; answers the list's count.
    int AddDocumentWords(const QString& prefix, TQvCompletionList& list);
    // The type of a JScript or Python variable from its last assignment above line (-1: the caret line).
    bool GuessObjectType(const QString& expr, QString& prefix, const QString& syntaxName, int line);
    const QString& AutoCompletionToken() const noexcept { return FAutoCompletionToken; }
    const QString& UserMenuListString() const noexcept { return FUserMenuListString; }
    const QString& AutoCompleteString() const noexcept { return FAutoCompleteString; }
    const QString& AutoSyntaxName() const noexcept { return FAutoSyntaxName; }
    // The request a builder works on: the definition at the caret, the token, the typed filter part and
    // whether the request was explicit when the build began.
    struct TCompletionRequest {
        TQvCustomMemoStyles* D = nullptr;
        QString T, L;
        bool E = false;
        bool Reuse = false;
        QString WordsFor;   // the prefix whose document words the builder already added
        bool NoEmmet = false;   // inside a tag: no abbreviation entries are asked for
    };
    // The markup, style-sheet and abbreviation builders are in QvMemoCompletionBuilders.cpp; the general one
    // serves code files. Accepting an entry (how: 0 Enter, 1 Tab, 2 click, 3 punctuation) replaces the typed
    // token (QvMemoCompletionAccept.cpp).
    virtual bool BuildTagCompletion(TCompletionRequest& r);
    virtual bool BuildStyleSheetCompletion(TCompletionRequest& r);
    virtual bool BuildAbbreviationCompletion(TCompletionRequest& r);
    bool BuildGeneralCompletion(TCompletionRequest& r);
    // The builders' shared steps: the host may cancel a typed request (answers true then, the member flag off);
    // the lists are cleared unless reused; a member key loses its bracket contents (a[i].b(x). gives a[].b().).
    bool CompletionCancelled(const QString& token, bool bExplicitOrWord, bool bReuse);
    static QString CompletionMemberKey(const QString& t);
    bool CompletionVariableTypeLookup(const QString& T, int startLine);
    virtual void AcceptCompletionEntry(int how, TShiftState shift = 0);
    // Closes the popup and lets the host run a macro entry; with bOutput its result is inserted at the caret.
    QString ShowAutoCompleteDialog(const QString& sEntry, bool bOutput);
    // The column and line of an offset into the text from the start of line startLine (line breaks count 2).
    void OffsetToLineCol(int offset, int startLine, int& column, int& line) const;
    // The list's input while the popup is open (hooked at every show).
    void CompletionListKeyDown(Word& key, TShiftState shift);
    void CompletionListKeyPress(QChar& key);
    void CompletionListKeyUp(Word& key, TShiftState shift);
    void CompletionListMouseUp(Qt::MouseButton button, const QPoint& pos);
    // Sizes (at the first show also narrows) and places the popup below or above the caret line.
    void PlaceCompletionPopup(bool bFirstShow);
    void ColorCompletionList();
    // Hides the abbreviation preview balloon (the full editor owns it).
    virtual void HideAbbreviationHint();
    // Made once by the constructor: the settings and the hidden popup.
    void CreateCompletionPopup();

    // ---- abbreviations, snippets and clip stops (QvMemoAbbreviations.cpp) ----
    // The abbreviation left of the caret, empty when there is none; with bSetSelection it is also selected.
    QString ExtractAbbreviationAtCursor(bool bSetSelection);
    // An expansion in place of the selection, in one edit (one undo takes it back): its placeholders' defaults
    // go in as text and its stops are kept as places that Tab walks (as a language server's snippet's); a
    // number at several places is edited there at once, as carets. With bMultiCursorTabs each line's caret marks
    // are numbered from 1, so the lines' first marks are edited together. False, with nothing inserted, when a
    // placeholder number is not a whole number.
    bool InsertExpandedAbbreviation(const QString& Text, bool bMultiCursorTabs);
    // A stop of a text about to go in: its number, and its default's offset and length in the text.
    struct TSnippetStopText {
        int Number;
        qsizetype Offset, Length;
    };
    // A language server's snippet in place of the selection: its placeholders' defaults go in as text (no
    // markers), the first stop is selected, and the others are kept as places for Tab; false, with nothing
    // inserted, when a stop is not a whole number.
    bool InsertSnippet(const QString& ASnippet);
    // Where a snippet's stop stands: its line and column when inserted (logical, from 0), and as far from the
    // text's end in lines and from its line's end in characters; typing in an earlier stop moves neither the
    // later ones' distance from the end nor the earlier ones' place.
    struct TSnippetStopPlace {
        int Number = 0;
        int Line = 0, Column = 0;
        int LinesFromEnd = 0, CharsFromLineEnd = 0;
        QString Text;  // the default it was given
        int Order = 0;  // its place among the snippet's stops in the text
    };
    const std::vector<TSnippetStopPlace>& SnippetStops() const noexcept { return FSnippetStops; }
    // Selects the next stop, at all its places at once as carets when its number stands at several (with
    // multi-caret editing allowed; else the first); false (and the walk ends) when none is left, the caret left
    // the snippet's lines or the stop's text was edited.
    bool SelectNextSnippetStop();
    void EndSnippetStops() { FSnippetStops.clear(); FSnippetEditing.clear(); }
    // The text of a logical line (from 0), also when word wrap splits it into rows.
    QString LogicalLineOf(int line) const;
    // The CSS property name that ends at the caret with its colon and value mark, or empty.
    QString ExpandCSSProperty(const QString& abbr);
    // The clip belongs to the full editor; this control only inserts the text. The core reports the lines an
    // edit inserts or removes so that the full editor keeps the clip's line range.
    virtual void ExpandClip(const QString& AName, const QString& AValue, int ATabs);
    virtual void ClipLinesInserted(int count) { (void)count; }
    virtual void ClipLinesDeleted(int count) { (void)count; }
    // The parameter hint after an accepted entry (the caret's call, from the definition's hints).
    virtual void UpdateParameterHint() { UpdateParameterHint(false, false); }
    // Thickness of both scroll bars (0: the style's), set for the screen's DPI.
    int ScrollBarExtent() const;
    void SetScrollBarExtent(int value);

    // Embedded-language definitions of a multi-language HTML document (the slots own them).
    TQvCustomMemoStyles* HtmlStyle() const { return FActive->HtmlStyle(); }
    void SetHtmlStyle(TQvCustomMemoStyles* value);
    void SetHtmlStyleASP(TQvCustomMemoStyles* value);
    void SetHtmlStyleCF(TQvCustomMemoStyles* value);
    void SetHtmlStyleCSS(TQvCustomMemoStyles* value);
    void SetHtmlStyleJS(TQvCustomMemoStyles* value);
    void SetHtmlStylePHP(TQvCustomMemoStyles* value);
    void SetHtmlStyleVB(TQvCustomMemoStyles* value);
    void SetHtmlStyleSVG(TQvCustomMemoStyles* value);
    void SetHtmlStyleHyperscript(TQvCustomMemoStyles* value);
    TQvCustomMemoStyles* HtmlStyleOf(TScriptType kind) const { return FActive->Slot(kind); }
    TQvCustomMemoStyles* HtmlThreadStyle() const { return FActive->HtmlThreadStyle(); }
    void SetHtmlThreadStyle(TQvCustomMemoStyles* value);
    bool HtmlMultiSyntax() const { return FActive->HtmlMultiSyntax(); }
    void SetHtmlMultiSyntax(bool value);
    // The definition in force at the caret (main or embedded).
    TQvCustomMemoStyles* StyleAtCursor();
    TQvCustomMemoStyles* GetStyleAtCaretLine();
    TColor InTagHighlightColor() const { return FActive->FInTagHighlightColor; }
    void SetInTagHighlightColor(TColor value) { FActive->FInTagHighlightColor = value; }
    TColor InTagHighlightColor2() const { return FActive->FInTagHighlightColor2; }
    void SetInTagHighlightColor2(TColor value) { FActive->FInTagHighlightColor2 = value; }
    TColor InTagHighlightColor3() const { return FActive->FInTagHighlightColor3; }
    void SetInTagHighlightColor3(TColor value) { FActive->FInTagHighlightColor3 = value; }
    int ASPXLanguage() const { return FActive->FASPXLanguage; }
    void SetASPXLanguage(int value) { FActive->FASPXLanguage = value; }
    const QString& ASPLanguage() const noexcept { return FASPLanguage; }
    void SetASPLanguage(const QString& value) { FASPLanguage = value; FActive->SetASPLanguage(value); }
    bool isDefault() const { return FActive->FisDefault; }
    void SetisDefault(bool value) { FActive->FisDefault = value; }
    bool AllowSyntaxInStrings() const noexcept { return FScanHost.FAllowSyntaxInStrings; }
    void SetAllowSyntaxInStrings(bool value) { FScanHost.FAllowSyntaxInStrings = value; }
    bool SuspendPainting() const noexcept { return FScanHost.FSuspendPainting; }
    void SetSuspendPainting(bool value) { FScanHost.FSuspendPainting = value; }

    // Flags the analysis thread reads: each write is published to it at once.
    bool KeyIsDown() const noexcept { return FKeyIsDown; }
    void SetKeyIsDown(bool value) { FKeyIsDown = value; FBkState.KeyIsDown = value; }
    int KeyScroll() const noexcept { return FKeyScroll; }
    void SetKeyScroll(int value) { FKeyScroll = value; FBkState.KeyScroll = value; }
    bool HasCursorMoved() const noexcept { return FHasCursorMoved; }
    void SetHasCursorMoved(bool value) { FHasCursorMoved = value; FBkState.HasCursorMoved = value; }
    bool UpdateSyntax() const noexcept { return FUpdateSyntax; }
    void SetUpdateSyntax(bool value) { FUpdateSyntax = value; FBkState.UpdateSyntax = value; }
    bool UpdateCheckTagsToHighlight() const noexcept { return FUpdateCheckTagsToHighlight; }
    void SetUpdateCheckTagsToHighlight(bool value)
    {
        FUpdateCheckTagsToHighlight = value;
        FBkState.UpdateCheckTagsToHighlight = value;
    }
    bool DoThreadInvalidate() const noexcept { return FBkState.DoThreadInvalidate; }
    void SetDoThreadInvalidate(bool value) { FBkState.DoThreadInvalidate = value; }
    bool UpdateDocumentMap() const noexcept { return FBkState.UpdateDocumentMap; }
    void SetUpdateDocumentMap(bool value) { FBkState.UpdateDocumentMap = value; }
    bool UpdateDocumentMapInvalidate() const noexcept { return FBkState.UpdateDocumentMapInvalidate; }
    void SetUpdateDocumentMapInvalidate(bool value) { FBkState.UpdateDocumentMapInvalidate = value; }
    bool ShowIndentLines() const noexcept { return FShowIndentLines; }
    void SetShowIndentLines(bool value) { FShowIndentLines = value; FBkState.ShowIndentLines = value; }
    bool HighlightCurrentNode() const noexcept { return FHighlightCurrentNode; }
    void SetHighlightCurrentNode(bool value) { FHighlightCurrentNode = value; FBkState.HighlightCurrentNode = value; }
    bool FoldComments() const noexcept { return FFoldComments; }
    void SetFoldComments(bool value) { FFoldComments = value; FBkState.FoldComments = value; }
    bool OnlyDisplayNamedFolds() const noexcept { return FOnlyDisplayNamedFolds; }
    void SetOnlyDisplayNamedFolds(bool value)
    {
        FOnlyDisplayNamedFolds = value;
        FBkState.OnlyDisplayNamedFolds = value;
    }
    bool IgnoreSmallFolds() const noexcept { return FIgnoreSmallFolds; }
    void SetIgnoreSmallFolds(bool value) { FIgnoreSmallFolds = value; FBkState.IgnoreSmallFolds = value; }
    int IgnoreSmallFoldsNr() const noexcept { return FIgnoreSmallFoldsNr; }
    void SetIgnoreSmallFoldsNr(int value) { FIgnoreSmallFoldsNr = value; FBkState.IgnoreSmallFoldsNr = value; }
    bool HighlightFoldBlock() const noexcept { return FHighlightFoldBlock; }
    void SetHighlightFoldBlock(bool value) { FHighlightFoldBlock = value; FBkState.HighlightFoldBlock = value; }
    bool HighlightBracesWhenInside() const noexcept { return FHighlightBracesWhenInside; }
    void SetHighlightBracesWhenInside(bool value)
    {
        FHighlightBracesWhenInside = value;
        FBkState.HighlightBracesWhenInside = value;
    }

    // Theme, completion and hint settings with an effect on their windows (which hide or recolour themselves).
    bool FuzzyAutoCompleteSearch() const noexcept { return FFuzzyAutoCompleteSearch; }
    void SetFuzzyAutoCompleteSearch(bool value);
    // The completion list's background for the current fuzzy-search switch.
    TColor CompletionListColor() const;
    void SetUseAltFont(bool value) { FUseAltFont = value; }
    void SetMonospacedFont(bool value) { FMonospacedFont = value; }
    const QFont& PrintFont() const noexcept { return FPrintFont; }
    void SetPrintFont(const QFont& value) { FPrintFont = value; }
    int OldAltFontHeight() const noexcept { return FOldAltFontHeight; }
    void SetOldAltFontHeight(int value) { FOldAltFontHeight = value; }

    // Raw views: the caret and selection fields without the accessors' effects.
    int aCurX() const noexcept { return FCurX; }
    void SetaCurX(int value) { FCurX = value; }
    int aCurY() const noexcept { return FCurY; }
    void SetaCurY(int value) { FCurY = value; }
    unsigned CaretX() const { FlushStepViewIfDue(); return FCaretX; }
    void SetCaretX(unsigned value) { FCaretX = value; }
    unsigned CaretY() const { FlushStepViewIfDue(); return FCaretY; }
    void SetCaretY(unsigned value) { FCaretY = value; }
    void SetSelStartX(int value) { FSelStartX = value; }
    void SetSelStartY(int value) { FSelStartY = value; }
    void SetSelEndX(int value) { FSelEndX = value; }
    void SetSelEndY(int value) { FSelEndY = value; }
    int OpenCurX() const noexcept { return FOpenCurX; }
    void SetOpenCurX(int value) { FOpenCurX = value; }
    int OpenCurY() const noexcept { return FOpenCurY; }
    void SetOpenCurY(int value) { FOpenCurY = value; }
    int PreviousCurY() const noexcept { return FPreviousCurY; }
    void SetPreviousCurY(int value) { FPreviousCurY = value; }
    int CaretScrollDistance() const noexcept { return FCaretScrollDistance; }
    void SetCaretScrollDistance(int value) { FCaretScrollDistance = value; }
    int CaretScrollVDistance() const noexcept { return FCaretScrollVDistance; }
    void SetCaretScrollVDistance(int value) { FCaretScrollVDistance = value; }
    int CurrentNavigateY() const noexcept { return FCurrentNavigateY; }
    void SetCurrentNavigateY(int value) { FCurrentNavigateY = value; }
    int PrevNavigateY() const noexcept { return FPrevNavigateY; }
    void SetPrevNavigateY(int value) { FPrevNavigateY = value; }
    int CurFoldStart() const noexcept { return FCurFoldStart; }
    void SetCurFoldStart(int value) { FCurFoldStart = value; }
    int CurFoldEnd() const noexcept { return FCurFoldEnd; }
    void SetCurFoldEnd(int value) { FCurFoldEnd = value; }
    int OldFoldLine() const noexcept { return FOldFoldLine; }
    void SetOldFoldLine(int value) { FOldFoldLine = value; }
    bool ChangeHistoryUndo() const noexcept { return FChangeHistoryUndo; }
    bool ChangeHistoryRedo() const noexcept { return FChangeHistoryRedo; }
    bool SyntaxUpdate() const noexcept { return FSyntaxUpdate; }
    bool WordWrapHScroll() const noexcept { return FWordWrapHScroll; }
    bool ForceWordWrap() const noexcept { return FForceWrap; }   // the same field as ForceWrap
    void SetForceWordWrap(bool value) { FForceWrap = value; }
    void SetIndentWrappedLines(bool value) { FIndentWrappedLines = value; }
    void SetWrapAtAbsoluteMargin(bool value) { FWrapAtAbsoluteMargin = value; }
    void SetWrapAtComplexBreakpoints(bool value) { FWrapAtComplexBreakpoints = value; }
    void SetNotepadCursor(bool value) { FNotepadCursor = value; }
    void SetClosing(bool value) { FClosing = value; }
    void SetMargin(int value) { FMargin = value; }
    TQvRuler* Ruler() const noexcept { return FRuler.get(); }

    // Plain fields, by concern (read and write the field, nothing else).
    // Text and file.
    QV_MEMO_PLAIN(int, CodePageXML)
    QV_MEMO_PLAIN(bool, DetectAll)
    QV_MEMO_PLAIN(bool, DetectUTF8)
    QV_MEMO_PLAIN(bool, IsOpenedAsBinaryFile)
    QV_MEMO_PLAIN(bool, KeepTrailing)
    QV_MEMO_PLAIN(bool, LoadedFromServer)
    QV_MEMO_PLAIN(bool, NewAtStartup)
    QV_MEMO_PLAIN(bool, NewDocument)
    QV_MEMO_PLAIN(QString, Password)
    QV_MEMO_PLAIN(QString, ServerPath)
    QV_MEMO_PLAIN(QString, TempFilePath)
    QV_MEMO_PLAIN(int, Version)
    QV_MEMO_PLAIN(bool, CanSaveFileInfo)
    QV_MEMO_PLAIN(bool, BookmarksModified)
    QV_MEMO_PLAIN(bool, ResetUndoBuffer)
    // Caret, selection and editing.
    QV_MEMO_PLAIN(int, cPosX)
    QV_MEMO_PLAIN(int, cPosY)
    QV_MEMO_PLAIN(TFullPos, OpenSelStart)
    QV_MEMO_PLAIN(TFullPos, OpenSelEnd)
    QV_MEMO_PLAIN(bool, SelectionDrag)
    QV_MEMO_PLAIN(int, SelectionMode)
    QV_MEMO_PLAIN(bool, SelectionMoveCaret)
    QV_MEMO_PLAIN(bool, ExtendedSelection)
    QV_MEMO_PLAIN(bool, TripleClickToSelectLine)
    QV_MEMO_PLAIN(bool, AllowDragText)
    QV_MEMO_PLAIN(bool, DelErase)
    QV_MEMO_PLAIN(bool, SmartPaste)
    QV_MEMO_PLAIN(bool, SmartTab)
    QV_MEMO_PLAIN(bool, PasteDoNotMoveCursor)
    QV_MEMO_PLAIN(bool, OverwritePasteMode)
    QV_MEMO_PLAIN(bool, CopyLineToClipboard)
    QV_MEMO_PLAIN(bool, EncloseSelectionWithParenthesis)
    QV_MEMO_PLAIN(bool, EncloseSelectionWithQuotes)
    QV_MEMO_PLAIN(bool, HomeKeyToLineStart)
    void SetLeftButtonDown(bool value) { FLeftButtonDown = value; }
    QV_MEMO_PLAIN(bool, ProcessShortcuts)
    QV_MEMO_PLAIN(bool, RecordMacro)
    QV_MEMO_PLAIN(bool, ReplaceAll)
    QV_MEMO_PLAIN(bool, RepositionCaret)
    QV_MEMO_PLAIN(bool, AutoCloseBlocks)
    QV_MEMO_PLAIN(bool, AutoCloseBraces)
    QV_MEMO_PLAIN(bool, AutoCloseBracesText)
    QV_MEMO_PLAIN(bool, AutoBlockOnLine)
    QV_MEMO_PLAIN(bool, EndTagsAtCompletion)
    QV_MEMO_PLAIN(QString, UserDelimiters)
    QV_MEMO_PLAIN(QString, ScriptSymbols)
    QV_MEMO_PLAIN(int, NavigationHistoryOffset)
    QV_MEMO_PLAIN(bool, TerminalMode)
    QV_MEMO_PLAIN(int, TerminalPromptLength)
    QV_MEMO_PLAIN(QString, TerminalPS)
    // Layout, scrolling and wrap.
    QV_MEMO_PLAIN(TMarginLineType, MarginLine)
    QV_MEMO_PLAIN(TColor, MarginLineColor)
    QV_MEMO_PLAIN(int, MaxLength)
    QV_MEMO_PLAIN(int, IMaxLength)
    QV_MEMO_PLAIN(int, MaxTextWidth)
    QV_MEMO_PLAIN(bool, GreedyVerticalScroll)
    QV_MEMO_PLAIN(bool, NoResize)
    QV_MEMO_PLAIN(bool, FindScroll)
    QV_MEMO_PLAIN(int, WordwrapStatus)
    QV_MEMO_PLAIN(bool, DisplayWrapMarkers)
    QV_MEMO_PLAIN(bool, EnableLeftMargin)
    QV_MEMO_PLAIN(TMarginLineType, RightMarginLine)
    QV_MEMO_PLAIN(QWidget*, DocMapHandle)
    QV_MEMO_PLAIN(TColor, DocumentMapBkColor)
    QV_MEMO_PLAIN(int, DocumentMapFontSize)
    QV_MEMO_PLAIN(TColor, DocumentMapPageColor)
    QV_MEMO_PLAIN(TColor, DocumentMapPageColorBk)
    QV_MEMO_PLAIN(bool, LetShowDocumentMapHandle)
    QV_MEMO_PLAIN(QWidget*, MapHintCtrl)
    QV_MEMO_PLAIN(QWidget*, AnnotationPanel)
    QV_MEMO_PLAIN(bool, AllowTextDiffEvent)
    // Syntax, folding and analysis.
    QV_MEMO_PLAIN(bool, AllwaysCloseNestedNodes)
    QV_MEMO_PLAIN(QString, FoldLines)
    QV_MEMO_PLAIN(QString, RegionLines)
    QV_MEMO_PLAIN(QString, SelFoldLines)
    QV_MEMO_PLAIN(QString, BookmarkLines)
    QV_MEMO_PLAIN(QString, LinemarkLines)
    QV_MEMO_PLAIN(bool, OpenAndFoldAll)
    QV_MEMO_PLAIN(bool, OpenAndFoldNested)
    QV_MEMO_PLAIN(bool, ManualHighlighter)
    QV_MEMO_PLAIN(QString, OpenHighlighter)
    QV_MEMO_PLAIN(bool, UpdatePreviewFile)
    QV_MEMO_PLAIN(QStringList, CodeExplorerTagsList)
    QV_MEMO_PLAIN(int, ExplorerBookmarkIndex)
    QV_MEMO_PLAIN(int, ExplorerTodoIndex)
    QV_MEMO_PLAIN(QStringList, FolderList)
    QV_MEMO_PLAIN(QString, SpellLanguage)
    QV_MEMO_PLAIN(bool, HandleCSV)
    // Highlighting and colours.
    QV_MEMO_PLAIN(TColor, AlternatingBkColor)
    QV_MEMO_PLAIN(bool, HighlightAlternateLines)
    QV_MEMO_PLAIN(TColor, BkTextColor)
    // The text colour and styles of a document without a definition (QFont carries no colour).
    QV_MEMO_PLAIN(TColor, FontColor)
    QV_MEMO_PLAIN(TFontStyles, FontStyles)
    QV_MEMO_PLAIN(TColor, BookmarkColor)
    QV_MEMO_PLAIN(TColor, LineChangedColor)
    QV_MEMO_PLAIN(TColor, LineChangedSavedColor)
    QV_MEMO_PLAIN(TColor, LineHighlightColor)
    QV_MEMO_PLAIN(TColor, LineHighlightBorderColor)
    QV_MEMO_PLAIN(bool, HighlightLineBorder)
    QV_MEMO_PLAIN(bool, HighlightHtml)
    QV_MEMO_PLAIN(bool, HighlightXML)
    QV_MEMO_PLAIN(bool, HighlightColorValues)
    QV_MEMO_PLAIN(bool, HighlightCurrentNodeAll)
    QV_MEMO_PLAIN(int, HighlightCurrentNodeMin)
    QV_MEMO_PLAIN(TColor, HighlightFindColor)
    QV_MEMO_PLAIN(TColor, HighlightFindColorText)
    QV_MEMO_PLAIN(TColor, HighlightSelectionColor)
    QV_MEMO_PLAIN(TColor, HighlightSelectionColorText)
    QV_MEMO_PLAIN(TColor, HighlightWordsColor)
    QV_MEMO_PLAIN(TColor, HighlightWordsColorText)
    QV_MEMO_PLAIN(TColor, AutoHighlightWordsColor)
    QV_MEMO_PLAIN(TColor, AutoHighlightWordsColorText)
    QV_MEMO_PLAIN(QStringList, HighlightExpressionList)
    QV_MEMO_PLAIN(TColor, SearchHighlightColor)
    QV_MEMO_PLAIN(bool, SearchHighlightEnabled)
    QV_MEMO_PLAIN(TColor, SearchHighlightTextColor)
    QV_MEMO_PLAIN(bool, SearchContinue)
    QV_MEMO_PLAIN(bool, SearchContinueBeep)
    QV_MEMO_PLAIN(QString, SearchContinueMessage)
    QV_MEMO_PLAIN(TColor, TagHighlightColor)
    QV_MEMO_PLAIN(TColor, TagHighlightColor2)
    QV_MEMO_PLAIN(bool, BraceHighlightBold)
    QV_MEMO_PLAIN(TColor, BraceHighlightColor)
    QV_MEMO_PLAIN(TColor, BraceHighlightColorE)
    QV_MEMO_PLAIN(bool, BraceHighlightRectangle)
    QV_MEMO_PLAIN(TColor, BraceHighlightTextColor)
    QV_MEMO_PLAIN(TColor, BraceHighlightTextColorE)
    QV_MEMO_PLAIN(bool, BraceHighlightUnderline)
    QV_MEMO_PLAIN(bool, MultiColorBraces)
    QV_MEMO_PLAIN(TColor, NodeColor)
    QV_MEMO_PLAIN(TColor, RgnColor)
    QV_MEMO_PLAIN(TColor, IndentLineColor1)
    QV_MEMO_PLAIN(TColor, IndentLineColor2)
    QV_MEMO_PLAIN(TColor, IndentLineColor3)
    QV_MEMO_PLAIN(int, IndentGuideWidth)
    QV_MEMO_PLAIN(bool, ShowIndentLinesDashed)
    QV_MEMO_PLAIN(bool, ShowIndentLinesDotted)
    QV_MEMO_PLAIN(bool, ShowIndentLineOnActiveNode)
    QV_MEMO_PLAIN(bool, ShowTabs)
    QV_MEMO_PLAIN(bool, ShowCRLF)
    QV_MEMO_PLAIN(bool, ShowControlCharactersInSelection)
    QV_MEMO_PLAIN(TColor, CtrlColor)
    QV_MEMO_PLAIN(TColor, CtrlColorBk)
    QV_MEMO_PLAIN(bool, CtrlColorFollowSyntax)
    QV_MEMO_PLAIN(bool, SystemSelectionColors)
    QV_MEMO_PLAIN(bool, TransparentSelection)
    QV_MEMO_PLAIN(TColor, SyncEditBkColor)
    QV_MEMO_PLAIN(TColor, SyncEditColor)
    QV_MEMO_PLAIN(TColor, SpellLineColor)
    QV_MEMO_PLAIN(int, SpellLineWidth)
    QV_MEMO_PLAIN(TColor, ErrorLineColor)
    QV_MEMO_PLAIN(TColor, WarningLineColor)
    QV_MEMO_PLAIN(TColor, InformationLineColor)
    QV_MEMO_PLAIN(TColor, HintLineColor)
    QV_MEMO_PLAIN(TColor, HexAnsiColor)
    QV_MEMO_PLAIN(QString, HexFontName)
    QV_MEMO_PLAIN(int, HexFontSize)
    QV_MEMO_PLAIN(TColor, HexGutterColor)
    QV_MEMO_PLAIN(TColor, HexGutterCurrentLineColor)
    QV_MEMO_PLAIN(TColor, HexGutterTextColor)
    QV_MEMO_PLAIN(TColor, HexTextColor)
    QV_MEMO_PLAIN(int, OldHexFontSize)
    QV_MEMO_PLAIN(bool, DisplayBookmarks)
    // Fonts of the lists.
    QV_MEMO_PLAIN(QString, ListFontName)
    QV_MEMO_PLAIN(int, ListFontSize)
    // Assistance and language server.
    // The master list of completion entries (the popup shows its filtered rows).
    TQvCompletionList& AutoCompleteList() noexcept { return FAutoCompleteList; }
    QV_MEMO_PLAIN(bool, AutoCompleteIncludeEmmet)
    QV_MEMO_PLAIN(bool, AllowFoldHint)
    QV_MEMO_PLAIN(bool, EnableCodeHint)
    QV_MEMO_PLAIN(bool, EnableColorHint)
    QV_MEMO_PLAIN(bool, EnableImageHint)
    QV_MEMO_PLAIN(bool, EnableParamHint)
    QV_MEMO_PLAIN(bool, ShowCodeHintBelow)
    QV_MEMO_PLAIN(bool, ShowParamHintBelow)
    QV_MEMO_PLAIN(bool, ShowMiniToolbar)
    QV_MEMO_PLAIN(QWidget*, FindForm)
    // The find bar's close event: closes the bar (its close clears the find-all marks) and refocuses the editor.
    void CloseFindForm(QObject* Sender);
    // ---- find inside the editor and the find bar's searches (QvMemoFind.cpp) ----
    // The next (frDownward) or previous (frUpward) occurrence from the caret, row by row: selected, its folds
    // opened, the caret at its end. A range (-1 four times: none) bounds the search; bInc changes nothing.
    bool FindText(const QString& SearchStr, TQvFindOptions Options, int xSelStartX = -1, int xSelStartY = -1,
                  int xSelEndX = -1, int xSelEndY = -1, bool bInc = false);
    // The text offset of the next match, -1 when none; caret, selection and view stay.
    std::int64_t FindTextPos(const QString& SearchStr, TQvFindOptions Options);
    // Selects a match found elsewhere: by text offset and length, or by logical line, column and length (a
    // line break counts two); the caret goes to its end.
    void ShowFindSelection(int nStart, int nLength);
    void ShowFindSelection(int nLine, int nPosX, int nLen);
    // The find bar's find and find-next events.
    void IncrementSearch(QObject* Sender, bool& bFound);
    void IncrementSearchNext(QObject* Sender, bool bDown, bool& bFound);
    // The find bar's question before continuing (true: continue) and its beep; unset, a message box with Yes
    // and No and the desktop's beep.
    std::function<bool(const QString& question)> SearchContinueQuestion;
    std::function<void()> FindBeep;
    // The word the multi-selection commands search for.
    const QString& HighlightSelectionWord() const noexcept { return FHighlightSelectionWord; }
    void SetHighlightSelectionWord(const QString& value) { FHighlightSelectionWord = value; }
    // The language server's diagnostics of the document, owned here; the client fills the list and repaints.
    TDiagnosticList& LSPDiagnostics() noexcept { return FLSPDiagnostics; }
    const TDiagnosticList& LSPDiagnostics() const noexcept { return FLSPDiagnostics; }
    // The hover window (a widget implementing IQvHoverHint); empty until the first hover makes the stand-in.
    QV_MEMO_PLAIN(QWidget*, LSPHoverHint)
    QV_MEMO_PLAIN(QStringList, LSPTriggerArray)

    // Events.
    TMemoNotifyEvent OnChange, OnCursorChange, OnStatusChange, OnAutoCompletion, OnStartAutoCompletion;
    TMemoNotifyEvent OnCanceltAutoCompletion, OnFind, OnReplace, OnTextDiffUpdate, OnMemoCompletionLSP;
    TMemoNotifyEvent OnShowColorDialog, OnGotoDeclarationLSP, OnMouseUp, OnDragOver, OnDragDrop;
    TMemoChangeEvent OnMemoChange;
    TMemoSelectionChangeEvent OnSelectionChange;
    TUndoChangeEvent OnUndoChange;
    TMemoColumnModeChange OnColumnModeChange;
    TAllowEvent OnOverwriteToggle;
    TMemoClickEvent OnMemoClickEvent;
    TGutterClickEvent OnGutterClick, OnGutterRightClick;
    TURLClick OnURLClick;
    TMemoScrollEvent OnHScrollChange, OnVScrollChange;
    TMemoHexEditEvent OnHexEditChange;
    // A click on the hex view's column header switched its cells between one and two bytes (HexBytesPerColumn).
    TMemoNotifyEvent OnHexCellsChange;
    TMemoHintEvent OnHintForWord, OnHintForToken;
    TMemoAllowSpellCheckEvent OnAllowSpellCheck;
    TMemoGetAutoCompletionHeight OnGetAutoCompletionHeight;
    TMemoDebugWrite OnDebugWrite;
    TReadLanguageSettingEvent OnMemoReadLanguageValue;
    std::function<void(QObject* Sender, const QString& token, TQvCompletionList& list, bool bUserMenu)>
        OnGetAutoCompletionList;
    std::function<void(QObject* Sender, QString& entry)> OnInsertAutoCompletionEntry;

    // Hints: the hint text for a pointer position (the text position is kept in LastHintPos); 0 shows the hint,
    // 1 when a handler refused it. The word handler is asked first, the token handler when it gave nothing.
    int HintShow(const QPoint& pos, QString& hintText);
    const TFullPos& LastHintPos() const noexcept { return FLastHintPos; }
    virtual bool IsWordDelimiter(QChar c) const;
    // ---- word, token and delimiter queries (QvMemoWordQueries.cpp): columns count from 0, string indexes
    // from 1; they read through the line store and change nothing unless they say so ----
    bool IsDelimiter(QChar c) const { return IsDelimiterChar(c); }
    bool IsSymbolBoundary(QChar c) const;
    bool IsAltSelectDelimiter(QChar c) const;
    // "-", 0-9, A-Z, "_" and a-z: the one rule of both threads.
    static bool IsIdentifierChar(QChar c) noexcept;
    // The identifier around the character right of column x ("" unless that character is one).
    static QString IdentifierInLine(QStringView line, int x);
    // The caret forms move a caret line beyond the text back onto the last line; with bSetSelection the word
    // ends selected with the caret at its end.
    QString WordAtCursor(bool bSetSelection);
    QString WordAtCursorPos(int& Pos, bool bSetSelection);
    QString WordAtXY(int x, int y) const;
    QString FullWordAtCursor();
    QString FullWordAtXY(int x, int y) const;
    QString TokenAtXY(int x, int y, bool bSymbolBoundary) const;
    QString TokenAtCursor() const { return TokenAtXY(FCurX, FCurY, false); }
    QString TokenAtLeftOfXY(int x, int y, bool bCheckLeftPoint, bool bWordComplete, const QString& strAllow) const;
    QString IdentifierAtCursor() const;
    QString NumberAtCursor(bool bHex) const;
    QString LettersBeforeCaret();
    int FindBeginOfToken() const;
    int FindOpenBracketAfterIdentifier(QChar& bracket) const;
    static int LeadingMarkerPos(const QString& marker, const QString& text, bool bSkipBlanks);
    static QString ExtractLeadingToken(const QString& text);
    bool IsTagNameStart(int line, int index) const;
    static bool IsWholeWordInText(const QString& text, int index, int length);
    // Where member completion after a dot began: the left limit of TokenAtLeftOfXY.
    QPoint DotPoint() const noexcept { return FDotPoint; }
    void SetDotPoint(QPoint value) { FDotPoint = value; }
    // ---- tag, syntax-context and pointer queries (QvMemoTagQueries.cpp) ----
    QString TagFromCursor(int& cx, int& cy);
    bool IsHTMLTagAt(int X, int Y);
    bool IsInsideTagAt(int X, int Y);
    int GetSyntaxContextAt(int line, int column);   // 0 code or text, 1 comment, 2 string
    bool FindInlineStyleAttr(int line, int column);
    QPoint GetCaretXYAtCursor();
    bool IsWordAtMouseCursor();
    QString GetColLineText(int AStartX, int AStartY, int AEndY, int AStringLen) const;
    QString GetFileTypeText() const;
    void GetUnwrappedLinePos(int& cy) const;
    void GetWrappedPos(int& cx1, int& cx2, int& cy) const;
    // The pointer lies over the document map (right of the text and left of the vertical bar).
    bool MouseOverDocumentMap(const QPoint& p) const;
    QWidget* DocumentMapPreviewForm() const noexcept { return FDocumentMapPreviewForm; }
    void SetDocumentMapPreviewForm(QWidget* value) { FDocumentMapPreviewForm = value; }

    // Events of completion, hints, settings and the host's services; the control fires each only when assigned.
    TMemoFocusedEvent OnFocused;
    TMemoMouseWheelEvent OnMouseWheelDown, OnMouseWheelUp;
    TMemoClipEvent OnClipboard;
    TMemoIncrementalChange OnIncrementalChange;
    TOnHoverRequest OnHoverRequest;
    TMemoSpellCheckEvent OnSpellCheck;
    TMemoUpdateCodeExplorerTagsListEvent OnUpdateCodeExplorerTagsList;
    TMemoBeforeCompleteEvent OnBeforeAutoCompletion;
    TMemoTagCompletionListEvent OnGetTagCompletionList, OnGetTagkeyCompletionList, OnGetStopTagCompletionList;
    TMemoInsertEntryEvent OnInsertTagCompletionEntry, OnInsertTagkeyCompletionEntry, OnInsertStopTagCompletionEntry;
    TMemoClassCompletionEntryEvent OnClassCompletionEntry;
    TMemoSortCompletionListEvent OnSortAutoCompletionList;
    TMemoSaveAutoCompletionHeight OnSaveAutoCompletionHeight;
    TGetImageListEvent OnGetAutoCompleteImages, OnGetNodeImages, OnGetToolbarImages;
    TMemoGetParameterHintEvent OnGetParameterHint;
    TMemoShowParameterHintEvent OnShowParameterHint;
    TMemoWordEvent OnWordComplete;
    TMemoExpandAbbreviationEvent OnExpandAbbreviation;
    TExpandAbbreviationAtCursorEvent OnExpandAbbreviationAtCursor;
    TMemoAutoMacroEvent OnAutoMacroExecute;
    TMemoGetHTMLColor OnGetHTMLColor;
    TMemoGetKeyboardCodePage OnGetKeyboardCodePage;
    TMemoCompletionResolveLSPEvent OnMemoCompletionResolveLSP;
    TMemoSignatureHintLSPEvent OnLSPSignatureHint;
    TLSPHoverLinkActionEvent OnMemoLSPHoverLinkAction;
    TReadBooleanSettingEvent OnMemoReadBooleanSetting;
    TWriteBooleanSettingEvent OnMemoWriteBooleanSetting;
    TMemoProgressEvent OnMemoWorkProgress;
    TLogOutputEvent OnLogOutputEvent;
    TRegExSubjectEvent OnRegExSubject, OnRegExSubjectThread;
    TRegExMatchEvent OnRegExMatch, OnRegExMatchThread;
    TRegExMatchNextEvent OnRegExMatchNext, OnRegExMatchNextThread;
    // The analysis thread asks before it queues a code-explorer update, so assign through the setter.
    const TMemoCodeExplorerUpdateEvent& OnCodeExplorerUpdate() const noexcept { return FOnCodeExplorerUpdate; }
    void SetOnCodeExplorerUpdate(TMemoCodeExplorerUpdateEvent value);
    // ===================================================================================== positions & pixels
    int FromRealCursorPos(int line, int x) const;
    int ToRealCursorPos(int line, int vx, const QString& sv) const override;
    int ToRealStringPos(int vx, const QString& W, int indx, int ALen) const;
    // The line store's form (wrapping by columns): the text length when the column lies beyond it.
    int ToRealStringPos(int column, const QString& text) const override;
    QString StringToVisual(const QString& W) const;
    int TextLength(int ALine, int CharX, bool bPrinter = false, bool bDocumentMap = false);
    void TextPoints(int ALine, int& x1, int& x2, int& x3, bool bDocumentMap = false);
    TFullPos CharXYFromPos(int x, int Y, bool bPrinter = false, const QString& ws = QString());
    TFullPos PixelToTextPos(int x, int y, bool bPrinter = false, bool bClamp = true);
    // Where a click at client (x, y) puts the caret: PixelToTextPos, negatives as 0, and a row below the text
    // taken as the last line with the column measured on that line's text (not in cells of an empty row).
    TFullPos CaretPosAtPixel(int x, int y);
    int CharXFromLineAndPixel(int line, int x, const QString& ws = QString());
    QRect CharCellRect(int CharX, int line);
    void PosFromText(std::int64_t TextPos, int& x, int& y) const;
    void TextFromPos(int x, int y, std::int64_t& TextPos) const;
    void LineColToOffset(int x, int line, int firstLine, std::int64_t& offset) const;
    QChar CharAtPosX(int x) const;
    QChar CharBeforeCaret() const;
    bool IsPosInURL(const QString& text, int x, const TTextAttribute& attr) const;
    // The line as measured and painted: control characters substituted.
    QString DisplayText(int line) const;
    // The hit-test column of client x on a line (the line's own text; cells past the store).
    int HitColumn(int line, int x, bool bPrinter);
    TQvTextMetrics& TextMetrics() noexcept { return FMetrics; }

    // ===================================================================================== rows & line access
    int GetRowFromLine(int line) const;
    int GetLineFromRow(int row, bool bClamp) const;
    int GetVisibleLines(int nFrom, int nTo) override;
    int CountVisibleLinesBetween(int a, int b) const;
    int GetVisibleLineCount() const;
    bool FoldingActive() const;           // folding counts: RegionNodes and AllowNodes on, not hex view
    bool GetWrapped(int index) const;
    void SetWrapped(int index, bool Value);
    int GetWrapStartLine(int line) const;
    int GetUnwrappedLine(int line, int OffsetReal, int OffsetWrapped) const;
    void GetWrappedPos(int& cx, int& cy) const override;
    void GetUnwrappedPos(int& cx, int& cy) const override;
    bool PositionsAreRows() const override;
    // The line's own attribute object; a neutral object (owned by the control, reset on each such call, changes
    // reach no line) outside the store or while closing.
    TAttribute* GetLineAttributes(int index);
    TStyle GetLineStyle(int index, bool& bCached) override;
    QString GetLineText(int StartY, int EndY) const;
    QChar CharAt(int line, int index) const;                 // 1-based index
    void DeleteCharsAt(int line, int index, int count);      // 1-based index
    int LineLength(int Index) const;
    QString GetStringAt(int line, int index, int len, bool bTrim) const;   // 1-based index
    int GetSelectionRanges(QStringList& ls) const;

    // ===================================================================================== folding
    // Fold marks live in the rows' flags and attributes; a fold is its head line plus the matching end mark below.
    int GetNodeEndFromTopLine(int from, bool bWrap);
    int GetNodeTopFromEndLine(int from) const;
    int GetNextVisibleLine(int from, int line) const;
    int GetPrevVisibleLine(int from, int line) const;
    int GetRealLine(int line) const;
    bool IsLineHidden(int line) const;
    void SetLineHidden(int line, bool hidden);
    bool IsClosedNode(int line) const;
    bool IsClosedRegion(int line) const;
    virtual bool HasFoldMarks(int first, int last) const;
    virtual void ToggleNode(int line, bool bSilent, bool bOpenAll);
    virtual void ToggleRegion(int line, bool bSilent, bool bOpenAll);
    virtual void RefreshNodes() {}
    void SetNodeCollapsed(int line, bool bOpen, bool bInvalidate, bool bSilent);
    void SetRegionCollapsed(int line, bool bOpen, bool bInvalidate);
    void CloseAllNodes();
    void CloseAllNestedNodes();
    void CloseNestedNodes(int Start);
    void CloseNestedRegions(int Start);
    void CloseNearestNode();
    void CloseNearestRegion();
    void OpenAllNodes(bool bSilent, bool bResetNodeData);
    void OpenNearestNode(int cy, bool bSilent);
    void OpenNearestRegion(int cy, bool bSilent);
    void OpenNodesInRange(int first, int last);
    int FindEnclosingNodeTop(int line, int kind) const;
    bool PointOnFoldEllipsis(const QPoint& point);
    // Left edge of the "{...}" marker of a collapsed head, from the text area's left; shared by paint and hit test.
    int FoldMarkerOffset(int line);
    bool HaveSelNodes() const noexcept { return FHaveSelNodes; }
    bool FoldingOn() const { return FAllowNodes && RegionNodes(); }   // the fold operations act
    // After an edit on `line`: 0 folds unchanged, 1 and 3 a fold head or region may have changed, 2 the line
    // above ended a fold; UpdateRegion acts on it.
    int RegionVerdict(int line, bool bForce);
    bool CheckFoldHighlight();
    // The preview of a collapsed block (or a given text) below its head line; never takes the focus.
    void ShowFoldHint(int line, const QString& text);
    void HideFoldHint();
    class TQvFoldHintWindow* FoldHintForm();

    // ===================================================================================== hints and diagnostics
    // (windows/QvMemoHints.cpp, windows/QvMemoParamHint.cpp, windows/QvMemoHelpInsight.cpp,
    // paint/QvMemoDiagnostics.cpp)
    class TQvHintWindow* HintForm() const noexcept { return FHintForm; }
    bool HintShowing() const noexcept { return FHintShowing; }
    bool HintVisible() const;   // the hint window is up
    bool AllowAutoHint() const noexcept { return FAllowAutoHint; }
    int HintLeft() const noexcept { return FHintLeft; }
    // Signatures given from outside, "¦"-separated (name, start character, parameters, end character).
    QV_MEMO_PLAIN(QString, HintString)
    // Hides the hint window and the hover window; the parameter hint loses its anchor column.
    void HideHint();
    // Shows, refreshes or hides the parameter hint of the call around the caret.
    void UpdateParameterHint(bool fromHintString, bool fromServer);
    // The parameter-hint key: the hint of the caret's call unless hints are off, read-only or comparing.
    void ParameterHintKey();
    // A language server's signature labels, shown as this editor's parameter hint.
    void ShowSignatureHelp(const QStringList& AList);
    const QStringList& ServerSignatures() const noexcept { return FServerSignatures; }
    // A hover result (or a diagnostic when item.data is "-2") in the hover window next to the mouse.
    void ShowLSPHoverHint(const TQvCompletionItem& item, const std::vector<TLinkItemRec>& links);
    // The help-insight hint of a completion entry (AString, with its entry object) or, for an empty AString
    // without entry, of the code under the mouse.
    void ShowHelpInsightHint(const QString& AString, bool bEmmet, bool bWordInText, const TQvBitmap* item);
    // The code expression around column cx of line cy, bracket contents removed; xstart where it begins.
    QString CodeAtPosXY(int cx, int cy, int& xstart) const;
    // The quoted text around (column, line) and whether it names an image file by its extension.
    bool ImagePathAt(int column, int line, QString& path) const;
    class TImageHintForm* ImageHintForm() const noexcept { return FImageHintForm; }
    void HideImageHint();
    // The panel with "Line: " and the top line, shown while the map or the vertical thumb is dragged.
    void ShowLinePanel();
    void HideLinePanel();
    void UpdateLinePanelText();
    class QLabel* LinePanel() const noexcept { return FLinePanel; }
    // The auto-hiding vertical scroll bar: the mouse entering shows it, leaving starts its hide timer.
    void VertScrollBarMouseEnter();
    void VertScrollBarMouseLeave();
    // Diagnostics: all of row `line` for the gutter's text ("(L,C) Error: m" lines joined by CR LF), the
    // messages at an unwrapped line and character (0: all of the line), and a copy of the one under the mouse.
    QString GetDiagnosticErrorAtLine(int line) const;
    QString GetLSPDiagnosticMessageAt(int line, int cx) const;
    std::unique_ptr<TDiagnosticItem> IsMouseOnDiagnostics() const;
    // The colour of a severity (clNone for another value).
    TColor DiagnosticColor(int severity) const;
    // The colour the wave and the gutter box of a severity are drawn in: the theme's colour, made to stand out from
    // the background by kDiagnosticContrast when it does not (clNone for none).
    TColor DiagnosticInkColor(int severity) const;
    static constexpr double kDiagnosticContrast = 3.5;
    // ---- end of hints and diagnostics ----

    // ===================================================================================== code-structure queries
    bool FindClassMethod(QString sClass, QString sMethod, int nStart);
    QString FindMethodClass(int nStart);
    static QString ExtractClassName(const QString& text);
    int FindMethodStartLine(int Y) const;
    int FindRealLine(int line, int OffReal, int OffWrap) const;
    bool IsPosInSelection(int x, int y) const;
    const QString& HighlightMatchingWord() const noexcept { return FHighlightMatchingWord; }
    int HighlightMatchingWordStart() const noexcept { return FHighlightMatchingWordStart; }
    int HighlightMatchingWordEnd() const noexcept { return FHighlightMatchingWordEnd; }

    // ===================================================================================== invalidation
    virtual void Invalidate() override;
    void InvalidateLine(int LineNo);
    virtual void InvalidateLines(int ay, int by);
    virtual void InvalidateNodes(bool bFullPaint, int ay, int by) override {}
    virtual void RedrawLine(int line) override;
    // The highlighter state at the start of a line and the scan over a line; the line scanner fills them in.
    void GetUpStyle(TStyle& style, int line, bool bFolding) override;
    virtual void GetUpLineStyle(int LineNo, int Start, int Stop, TStyle& style, bool bFolding);
    void ClearLineStylesFrom(int index) override;
    // Every repaint request of the control ends here (the whole window for an empty rectangle).
    virtual void RequestRepaint(const QRect& r);

    // ===================================================================================== layout (interim)
    // The text area in client pixels: right of the gutter (bMemoWindow), below the ruler, left of the vertical bar.
    // For a continuation row of `line` the left edge moves right by the wrap indent.
    QRect EditorRect(bool bMemoWindow = true, int line = -1) const;
    QRect GutterRect(const QRect& textRect) const;
    int VisiblePosCount() const override;
    int VisibleRowMax() const;
    int LastVisiblePos() const;
    int LastVisibleLine() const;
    int GetVisibleInfo(int index) const;   // 0 VisiblePosCount, 1 VisibleRowMax, 2 LastVisiblePos, 3 LastVisibleLine
    void ResizeScrollBars(bool bRedraw, int AMaxLen = 0);
    void FontChanged();
    QScrollBar* HorzScrollBar() const noexcept { return FSbHorz; }
    QScrollBar* VertScrollBar() const noexcept { return FSbVert; }

    // ===================================================================================== caret & selection
    int CurX() const override { return FCurX; }
    void SetCurX(int x) override;
    int CurY() const override { return FCurY; }
    void SetCurY(int y) override;
    int SelStartX() const override { return FSelStartX; }
    int SelStartY() const override { return FSelStartY; }
    int SelEndX() const override { return FSelEndX; }
    int SelEndY() const override { return FSelEndY; }
    void SetSelectionFields(int startX, int startY, int endX, int endY) override;
    bool CanCopy() const override;
    void SetTextCursor(int cx, int cy, bool bClearSelection) override;
    void MoveCursor(int dx) override;
    void ClearSelection(bool bRedraw) override;
    QString Selection() const override;
    void UpdateSelection(bool bRedraw = true);
    QList<TMultiCursorPos>& MultiCursorList() noexcept { return FMultiCursorList; }
    // ---- multiple carets: one edit at every caret of MultiCursorList, one undo step ----
    void AddMultiCursorPos(int aStartX, int aStartY, int aEndX, int aEndY, int aCurX, int aCurY);
    void AddSelectionAsMultiSelection(bool bRedraw);
    void ExitMultiEditMode();
    void MultiEditInsertChar(QChar wc);
    void MultiEditOverwriteChar(QChar wc);
    void MultiEditBackspace();
    void MultiEditDelete();
    void MultiEditPaste(const QString& wc);
    void MultiEditSmartPasteText(const QString& str, bool bInsertAtBOL, bool bForce, int nCurPos,
                                 bool bReplaceSelVariable);
    void MultiEditChangeCase(int ctype);   // a TCaseType
    void MultiEditIndent();
    void MultiEditUnIndent();
    void MultiEditIndentLines(bool bIndent);
    void MultiEditMoveCursors(int ax, int ay, TShiftState shift, bool bSkipWordSymbols, bool bOnlyBeginningOfWord);
    void MultiEditSelectHomeEnd(bool bHome);
    bool MultiCursorSolid() const noexcept { return FMultiCursorSolid; }
    enum TCaseType { ctUpper, ctLower, ctInvert, ctCapitalize };
    // Caret: fields only (no scrolling, events or caret placement).
    void SetTextCursorValues(int aCurX, int aCurY) { FCurX = aCurX; FCurY = aCurY; }
    // Ignored for a line at or past the end; bRefresh moves through CurY/CurX, else stores the fields.
    void SetCursor(int aCurX, int aCurY, bool bRefresh);
    void GetSelection(int& StartX, int& StartY, int& EndX, int& EndY) const;
    // Character offsets count 2 for every line break (none after a wrapped row, none in binary mode).
    std::int64_t SelStart() const;
    void SetSelStart(std::int64_t value);
    std::int64_t SelLength() const;
    void SetSelLength(std::int64_t value);
    int SelStartCol() const noexcept { return FSelStartX; }
    void SetSelStartCol(int value) { FSelStartX = value; }
    void SetSelection(std::int64_t Start, std::int64_t len, bool bSilent);
    void SetSelection2(int StartX, int StartY, int EndX, int EndY, bool bRedraw, bool bFind);
    void SetSelectionSilent(int StartX, int StartY, int EndX, int EndY);
    void SetSelStartPos(int line, int col, int length);   // col: a visual column
    void SetLineSelection(int line, int ax, int ALen);
    int GetSelectionLength(bool bIncludeCRLF, bool bRealCRLF) const;
    // The Selection property's writer: the central insertion replaces the selection.
    void SetSelectionText(const QString& value);
    // Moves the selection's moving end to the caret and repaints what changed.
    virtual void ExpandSelection(bool bInvalidateAll, bool bSetOldCurX, bool bInvalidateOnly,
                                 bool bAllowSmartHighlight);
    void SelectAll(bool Silent);
    void SelectCurrentLine();
    // The caret's character; -13, -10, -20 for the CR, LF or CR LF after a line end; -1 at the text end.
    int CharValueAtCursor() const;
    bool IsSelectDelimiter(QChar ch) const;
    bool IsWholeWordAt(int line, int start, int len) const;   // start from 1
    void SelToCase(TCaseType ctype);
    // The nearest cluster boundary at or after (before) column n; line -1 is the caret line.
    int NextCharStop(int n, bool wordMode, int line = -1) const;
    int PrevCharStop(int n, bool wordMode) const;
    void ScrollCursorIntoView(bool bHorz, bool bVert);
    // Places the painted caret at the caret cell (shown when the control has the focus) or hides it.
    void UpdateCaretPos(bool bShow);
    void MakeCaret();
    void DestroyCaret();
    bool CaretVisible() const { FlushStepViewIfDue(); return FCaretVisible; }
    QWidget* CursorLineBar() const noexcept { return FCursorLineBar; }
    // The caret's rectangle in client pixels (empty when the caret cell lies outside the text area).
    QRect CaretRect();
    const QString& AutoHighlightWordString() const noexcept { return FAutoHighlightWordString; }
    int OldCurX() const noexcept { return FOldCurX; }
    // Selection ends ordered by line, then column.
    static void OrderTextPositions(int& x0, int& y0, int& x1, int& y1);
    // bColumn: the columns are ordered too, giving a column block's corners.
    static void OrderTextPositions(int& X1, int& Y1, int& X2, int& Y2, bool bColumn);
    static void SwapInt(int& A, int& B);
    // Every hit test of the editor: all four edges inclusive (right = x + width, bottom = y + height).
    static bool PointInTextBlock(const QPoint& P, const QRect& R);

    // ===================================================================================== text insertion & deletion
    // The central insertion: replaces the selection (or the empty selection at the caret) with a text of any
    // line count, with one undo record and the full bookkeeping. bEnter: from EnterPress; bSelect: the text
    // ends selected; bAtBOL: at column 0 of the caret line when nothing is selected; bDrop: an empty
    // selection gives the insertion point; bForceCaret: the caret moves even with PasteDoNotMoveCursor.
    void InsertSelection(const QString& text, bool bEnter = false, bool bSelect = false, bool bAtBOL = false,
                         bool bDrop = false, bool bForceCaret = false);
    // Replaces the selection (CR LF breaks only): no undo record, caret move, style upkeep or repaint.
    void InsertSelectionSilent(const QString& AValue);
    void InsertText(const QString& value, bool bInsertAtBOL) override;
    void InsertTextAtXY(const QString& AValue, int x, int Y);   // no undo record, no caret move
    void InsertLine(int line, const QString& text) override;
    void InsertIndentedText(const QString& s);
    void OverwriteWithString(const QString& AString);
    bool EncloseSelection(QChar AStartChar);
    bool EncloseSelection(const QString& AStartString);
    void CapitalizeText(QString& s);
    static bool CharIsWhiteSpace(QChar ch, bool bIncludeTab);
    void DeleteSelection(bool bRepaint, bool bUndo, bool bSilent, bool bMultiDelete) override;
    void DeleteSelectionSilent() override;
    bool DeletesInRowAlone() const override;
    bool DeleteInRow(int row, int x0, int x1) override;
    bool UndoTypedInRow(int row, int x0, int x1) override;
    int RowLength(int row) const override { return LineLength(row); }   // without a copy of the row's text
    // ---- column blocks: the selection corners read as a rectangle of visual columns ----
    void DeleteColSelection(bool bRepaint, bool bUndo, bool bDelChar, bool bBackSpace) override;
    QString GetColumnSelText() const;
    void SetColSelText(const QString& AValue, bool bAllColumns, bool bUndo, bool bSelect, bool bPaste,
                       bool bDropMoveText) override;
    // Column mode with a block of width or a column caret over several lines: typing and deleting act on
    // every line of it.
    bool IsColumnBlock() const;
    // ---- what the replace-all record asks of the editor (logical lines) ----
    int LogicalLineCount() const override;
    void GetLineChangeMarks(int line, int& history, bool& saved) const override;
    void SetLineChangeMarks(int line, int history, bool saved) override;
    // A row's bookmark number (-1: none, with its screen offset) and line mark, as an undo puts them back.
    void SetLineMarks(int row, int bookmark, int offset, bool linemark) override;
    void InsertLogicalLine(int line) override;
    void DeleteLogicalLine(int line) override;
    void ReplaceInLine(int line, int x, int len, const QString& text) override;
    void ReplaceAllFinished() override;
    bool ReplacePiecesInRows(const std::vector<TLinePiece>& pieces) override;
    void DeleteChar(int oldX, int oldY) override;   // -1, -1: the Delete key at the caret
    void Backspace() override;
    void DeleteWordLeft();
    void DeleteLine(int index) override;
    void DeleteCurrentLine() override { DeleteCurrentLineResult(); }
    // Typing keys. InsertCharCount answers how many characters went into the line (0 when the insertion
    // went through InsertSelection or did nothing).
    void InsertChar(QChar c) override { InsertCharCount(c); }
    int InsertCharCount(QChar C);
    void OverwriteChar(QChar C);
    void InsertTab();
    void EnterPress() override;
    // Settings of the typing keys.
    void SetTabAsSpaces(bool value) { FTabAsSpaces = value; }

    // ---- line and block tools, comments, typing aids and hard wrap (QvMemoLineTools.cpp, QvMemoComments.cpp,
    // QvMemoTypingAids.cpp, QvMemoHardWrap.cpp); they work on logical lines and leave continuation rows alone ----
    void IndentSelectedBlock(bool bFullLines) override;
    void UnIndentSelectedBlock(bool bFullLines) override;
    void UnIndentFromCursor();
    // False when refused (read-only, sync edit, a closed fold or region head, a disabled compare line).
    bool DeleteCurrentLineResult();
    bool DeleteLineResult(int index);
    void DuplicateCurrentLine();
    // Strips the trailing blanks (not tabs) of a line changed since loading or saving; one undo step.
    void RemoveTrailing(int line) override;
    void ConvertAsciiLinesToString();
    void CommentBlock(const QString& Value, const QString& value2) override;
    void UnCommentBlock(const QString& Value, const QString& value2) override;
    void ToggleCommentBlock();
    void MultiEditToggleComment();
    bool AutoCloseBrace(QChar ch);
    bool AutoCloseBraceText(QChar ch);
    void AutoCloseBlock(QChar ch);
    bool IsTextLeftOfCursor(const QString& s) const;
    void SplitLines(bool bAll, int nRightMargin, bool bIndentWrap);
    void SplitLinesAtColumn(bool bAll, int nColumn, bool bIndentWrap);
    bool SplitLogicalLines(const QList<std::pair<int, int>>& points, bool bIndent) override;
    bool JoinLogicalLines(const QList<std::pair<int, int>>& points, bool bIndent) override;
    // Whole logical lines out or back in one pass over the store (QvMemoLinesBulk.cpp).
    bool DeleteLogicalLines(const QList<int>& lines) override;
    bool InsertLogicalLines(const QList<std::pair<int, QString>>& lines) override;
    void SwapRows(int rowA, int rowB) override;
    // What the line-command records ask of the editor (QvMemoLineTools.cpp).
    bool RowIsWrapped(int row) const override;
    void SetLogicalLineText(int row, const QString& text) override;
    int CodePage() const override;
    void SetCodePage(int cp) override;
    bool UseBOMValue() const override { return FUseBOM; }
    void SetUseBOMValue(bool value) override { SetUseBOM(value); }
    int LineBreakType() const override { return int(Store().SysTextType()); }
    QByteArray RowBreaks() const override { return Store().RowBreaks(); }
    void SetRowBreaks(int type, const QByteArray& breaks) override
    {
        if (breaks.isEmpty()) Store().SetNewlineType(TSysTextType(type));
        else Store().SetRowBreaks(TSysTextType(type), breaks);
        Invalidate();
    }
    bool IsASCIIValue() const override { return FIsASCII; }
    void SetIsASCIIValue(bool value) override { FIsASCII = value; }
    void MarkModified() override { SetModified(true); }
    void LinesChangedRedraw() override { LinesChanged(true, false, true); }
    void EnterHexEdit(bool bBegin) override { bBegin ? OnBeginHexEdit() : OnEndHexEdit(); }

    // Undo glue and edit queries.
    void Undo() override;
    void Redo() override;
    bool CanUndo() const;
    bool CanRedo() const;
    void ClearUndoList();
    void UndoChange() override;
    void ClearAndSetModified(bool bClear, bool bOnlyIfModified) override;
    bool CanPaste() const;
    bool CanUseBlockComment() const;
    // Counts one edit (or one undone edit) of a line for its change bar.
    void ChangeLineHistory(int line) override;
    QString GetText() const;                      // each line with its own break, the last without
    QString GetMixedCRLFText(bool bSelection) const;
    static QString GetTodoString(int index);
    void UpdateRegion(int row, bool bForce, bool bInvalidate) override;

    // Language-server change log: whole-line records in logical lines, replayable in list order.
    QList<TLSPTextDocumentContentChangeEvent>& MemoChanges() noexcept { return FMemoChanges; }
    void LSPMemoChangeSet(int startY, int endY, bool bChangeEvent) override;
    void LSPMemoChangeInsert(int startY, int endY, bool bChangeEvent) override;
    void LSPMemoChangeDelete(int startY, int endY, bool bChangeEvent) override;
    void LSPMemoChangeAll();
    // Every edit reaches the server, whatever made it: the store counts its text changes (TextEdits), each
    // record notes the count at which the server's copy equals the store, and where they differ (an edit that
    // made no record) a record of the whole text brings the copy level. OnMemoChange fires at the edit's end;
    // after an edit that fired none, the store's change note fires it from the event loop.
    void FireMemoChange() override;
    // The server's copy is level with the store and every record has gone to the server.
    bool LSPInStep() const noexcept;
    // Brings the change list level with the store and hands it on (OnMemoChange): asked before every request
    // that depends on the text, so that no request reaches a server ahead of an edit.
    void FlushLSPChanges();
    void TextEdited() override;
    void ApplyChange(const QString& newText, const TLSPRange& range);
    void SetLineText(const QString& AText, int Index);   // the lines from Index on; no undo record

    // ===================================================================================== keyboard
    // Qt delivers one event per key; keyPressEvent splits it into the key-down and character phases below, the
    // character taken as the platform's character message would carry it (Ctrl+letter gives the control code).
    virtual void KeyDown(Word& Key, TShiftState Shift);
    virtual void KeyPress(QChar& Key);
    virtual void KeyUp(Word& Key, TShiftState Shift);
    // No key is held here any more (its release came, or went elsewhere with the focus).
    void EndKeyDown();
    // One caret step; the signs of dx and dY give the direction, dx is also the character distance and dY the
    // line distance.
    void MoveCursor(int dx, int dY, TShiftState shift, bool bSkipWordSymbols, bool bOnlyBeginningOfWord,
                    bool bDeleteWord);
    void GoHome(TShiftState shift, bool bHandleWrappedLines);
    void GoEnd(TShiftState shift, bool bHandleWrappedLines);
    void MovePage(int dP, TShiftState shift);   // dP < 1: page up
    virtual void GotoMatchingBrace();
    void MoveToSpellWord(int dx, int dY);
    void DeleteWordRight();
    bool IsCachedDelimiter(QChar c) const;      // cached or user delimiter
    const QString& AltCode() const noexcept { return FAltCode; }
    bool FindAllSettings() const noexcept { return FFindAllSettings; }
    void SetFindAllSettings(bool value) { FFindAllSettings = value; }

    // ---- bracket, quote and tag matching (QvMemoBraces.cpp, QvMemoTags.cpp) ----
    // The pair at (x, y) (-1: the caret's); true when a highlighted position changed.
    virtual bool MatchBraces(int x, int y);
    // The line scanner's report of a bracket character: appended to the line's bracket string of its kind.
    virtual void AddLineBrace(QChar ch, int line, TAttribute* attribute);
    void ClearLineAndBraces(bool ARedraw);
    // After the caret moved from oldline to newline: the pair is matched again and the touched lines repainted.
    virtual void UpdateLineAndBraces(int oldline, int newline, bool bChange);
    // The annotation bar's mark of a line; the descendant editor draws it.
    virtual void DrawAnnotationLine(int) {}
    bool FindMatchingTag(int x, int y, bool bForce);
    bool ShiftTagHighlight(int delta);
    // Name of the tag whose "<" precedes the 1-based position pos of line; moves line/pos to the name.
    QString GetTagNameBeforePos(int& line, int& pos, bool bNameOnly);
    bool IsCaretInTag();
    bool IsInTagOrBlock(int X, int Y, bool bRealPos);
    void AutoCloseHtmlTag();
    // Inserts a snippet at the caret as one undo step, the caret caretOffset characters into it; macro step
    // cmdInsertTag.
    void InsertTagShortcut(const QString& AText, int caretOffset, TMacroCmd MacroCmd = cmdInsertTag);
    void AutoCompleteTimerTimer();
    const TTagPosData& TagPosData() const noexcept { return FTagPosData; }

    // ---- highlight lists (QvMemoHighlights.cpp) ----
    void AddHighlightFindToList(const QString& ws, bool bCase, bool bWord, bool bSkipTags);
    int GetHighlightFindRows() const { return int(FHighlightFinds.size()); }
    void RemoveHighlightFindsFromList();
    void AddHighlightSelectionToList(const QString& ws);
    void AddHighlightWordToList(const QString& ws);
    void RemoveHighlightSelectionFromList(const QString& ws, bool bGreedy, bool bInstant);
    void RemoveHighlightWordsFromList(const QString& ws, bool bGreedy, bool bInstant);
    void AddHighlightExpression(const QString& AString, bool bMatchCase, bool bMatchWholeWord, bool bMatchRegEx,
                                TColor BackgroundColor, TColor TextColor);
    void RemoveHighlightExpression(const QString& AString);
    // Empties the active highlighted expressions (texts and their options).
    void ClearHighlightExpressions();
    bool IsTokenHighlighted();
    const QStringList& HighlightFinds() const noexcept { return FHighlightFinds; }
    const QStringList& HighlightSelections() const noexcept { return FHighlightSelections; }
    const QStringList& HighlightWords() const noexcept { return FHighlightWords; }
    // The highlighted words are matched as whole words (the word highlight command sets it).
    QV_MEMO_PLAIN(bool, HighlightWholeWords)
    const QStringList& HighlightExpressions() const noexcept { return FHighlightExpressionList; }
    const THighlightExpressionOption* HighlightExpressionOption(int i) const;
    const TFindAllSettings& FindAllOptions() const noexcept { return FFindAllOptions; }
    void SetFindAllOptions(const TFindAllSettings& value) { FFindAllOptions = value; }
    QList<TLSPRange>& LSPHighlightList() noexcept { return FLSPHighlightList; }

    // ---- spelling and URL marks (QvMemoSpell.cpp); SpellCheck and UrlCheck run on the scanning thread ----
    void SpellCheck(int LineNo, int lx, int len, TAttribute* la);
    void UrlCheck(int LineNo, TAttribute* la);
    void UpdateSpellCheck();
    // Assigns OnSpellCheck and publishes it to the analysis thread; the handler must be safe to call there.
    void SetOnSpellCheck(TMemoSpellCheckEvent handler);
    // Publishes whether spelling is allowed, the delimiters, the HTML flag and the handler to the scanning threads.
    void PublishSpellState();
    // Fired by the key phases before the control's own work (key-up: after it); a handler may clear the key.
    TMemoKeyEvent OnKeyDown, OnKeyUp;
    TMemoKeyPressEvent OnKeyPress;
    TAutoCorrect& AutoCorrect() noexcept { return FAutoCorrect; }

    // ===================================================================================== clipboard
    // Other programs read clean text; the line-copy and column-block markers travel in private MIME types.
    static constexpr const char* kLineCopyMime = "application/x-quillon-linecopy";
    static constexpr const char* kColumnBlockMime = "application/x-quillon-columnblock";
    // Copies and answers what was copied (a line copy ends with the marker units 0, 0, 0, 1).
    QString CopyToClipboard();
    QString CutToClipboard();
    void PasteFromClipboard(bool bAddLineFeed);
    void PasteFromClipboardHTML();
    void PasteFromClipboardRTF2HTML();
    void GetTextFromClipboard(QString& Text, bool& bLineMarker);
    // nCurPos >= 0: the caret ends that many characters into the pasted text (line breaks count 2).
    void SmartPasteText(const QString& str, bool bInsertAtBOL, bool bForce, int nCurPos, bool bReplaceSelVariable);
    // RTF to HTML for the RTF paste; a plain built-in form until the export code supplies the full one.
    virtual QString RtfToHtml(const QString& rtf, int flags);

    // ===================================================================================== word wrap & layout
    // Word wrap: logical lines cut into rows of the store (continuation rows carry Wrapped).
    void SetWordWrap(bool value);
    bool InvalidatingWrap() const noexcept { return FInvalidatingWrap; }
    void DoWrap(bool bRepaint);
    void WrapAll(bool bRepaint);
    void UnWrap(bool bRepaint);
    void RefreshWrap();
    // Rebuilds the rows of the logical lines that hold rows from..last.
    void InvalidateWrap(int from, int last, bool bRepaint, bool bAllowHardWrap, bool bWrapAll);
    // Rebuilds the logical line holding row `entry`; returns the rows gained (negative when lost).
    int WrapLogicalLine(int entry, bool& bChanged, bool bAllowHardWrap);
    // Positions are 1-based; the result is the number of characters that stay on the row.
    int FindLineBreak(const QString& W, int nMargin, int nOffset) const override;
    int FindLineBreakFromString(const QString& W, int nMargin, int nOffset) const override;
    int FindLineBreakFromBuffer(const QString& W, int len, int nMargin, int nOffset) const;
    int FindScriptBreakPos(const QString& W, int column) const;
    // A row position as (column in the logical line, logical line) and back.
    void RowPosToLogical(int& x, int& y) const;
    void LogicalPosToRow(int& x, int& y) const;
    // The logical lines the selection covers (a last line reached only at column 0 left out), with a wrapped
    // document unwrapped first; true when it was wrapped, so the caller wraps it again when done.
    bool SelectedLogicalLines(int& FirstLine, int& LastLine);
    // Lengths of the rows the current settings cut `text` into (the builders without touching the store).
    QList<int> WrapRowLengths(const QString& text) const;

    // Layout.
    virtual void ResizeEditor();
    void ResizeGutter();
    void ResizeRuler();
    void UpdateGutterBounds();
    bool ShowRuler() const noexcept { return FRuler->Visible; }
    void SetShowRuler(bool value);
    int RulerHeight() const noexcept { return FRuler->Visible ? FRuler->Height : 0; }
    void SetRulerHeight(int value);
    TScrollStyle ScrollBars() const noexcept { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    bool AutoHideHorzScrollBar() const noexcept { return FAutoHideHorzScrollBar; }
    void SetAutoHideHorzScrollBar(bool value);
    bool AutoHideVertScrollBar() const noexcept { return FAutoHideVertScrollBar; }
    void SetAutoHideVertScrollBar(bool value);
    void SetShowDocumentMap(bool value);
    void SetShowDocumentMapValue(bool value) { FShowDocumentMap = value; if (!value) FLetShowDocumentMapHandle = false; }
    int DocumentMapWidth() const noexcept { return FDocumentMapWidth; }
    void SetDocumentMapWidth(int value);
    bool DocumentmapHideScrollbar() const noexcept { return FDocumentmapHideScrollbar; }
    void SetDocumentmapHideScrollbar(bool value);
    int DocumentMapPixelWidth() const;   // the map's width with the vertical bar, as stored in DocumentMapInfo
    bool MemoActive() const noexcept { return FMemoActive; }
    void SetMemoActive(bool value);
    bool BorderSingle() const noexcept { return FBorderSingle; }
    void SetBorderSingle(bool value) { FBorderSingle = value; UpdateGutterBounds(); Invalidate(); }
    bool Ctl3D() const noexcept { return FCtl3D; }
    void SetCtl3D(bool value) { FCtl3D = value; UpdateGutterBounds(); Invalidate(); }
    bool SizeMove() const noexcept { return FSizeMove; }
    void SetSizeMove(bool value) { FSizeMove = value; }
    void UpdateMaxLineLength(int line);
    QSize OffscreenSize() const noexcept { return FBmpOutSize; }

    // Scrolling: the vertical bar counts visible lines, the horizontal one character columns.
    int GetLastTopLine() const;
    void ResetTopLine();
    // Moves the top row without touching the bar; the top's logical line moves with it (rows count from there).
    void PlaceTopLine(int row);
    void SetTopRow(int Value);
    void ScrollByDelta(Qt::Orientation bar, int count);
    void ScrollByPages(Qt::Orientation bar, int pages);
    bool DoMouseWheelDown(Qt::KeyboardModifiers shift, QPoint mousePos);
    bool DoMouseWheelUp(Qt::KeyboardModifiers shift, QPoint mousePos);
    void DoMouseWheelLeft(Qt::KeyboardModifiers shift, QPoint mousePos);
    void DoMouseWheelRight(Qt::KeyboardModifiers shift, QPoint mousePos);
    // Lines per wheel notch (-1: one screen per notch); the desktop's setting unless a test sets it.
    int WheelScrollLines() const;
    void SetWheelScrollLines(int value) { FWheelScrollLines = value; }
    // Auto-scroll while a selection is dragged past the window (the mouse code starts the timer).
    void DragScrollTimer();
    void SetDragMousePos(QPoint p) { FDragMouse = p; }
    int TimerInterval() const noexcept { return FTimerInterval; }

    // Mouse input (QvMemoMouse.cpp): Qt's mouse events feed these, in client pixels.
    virtual void MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y);
    // The double click selects a brace block, a delimiter, a word or a blank run at the caret.
    void DoubleClick(TShiftState Shift, int X, int Y);
    // The press at a point; false after a Ctrl press in the text (the caller starts no drag tracking).
    bool MouseDownAt(Qt::MouseButton Button, TShiftState Shift, bool bAllowDrag, int X, int Y);
    void ShowMapPreview(int Y);
    bool PositionInSelection(int x, int y) const;
    bool LeftButtonIsDown() const noexcept { return FLeftButtonDown; }
    bool DoubleClickDrag() const noexcept { return FDoubleClick; }
    bool GutterSelection() const noexcept { return FGutterSelection; }
    bool Panning() const noexcept { return FPanning; }
    // The desktop's double-click time, read at construction (tests shorten it).
    unsigned DoubleClickTime() const noexcept { return FDoubleClickTime; }
    void SetDoubleClickTime(unsigned ms) { FDoubleClickTime = ms; }
    void EndPanning();
    // The preview over the document map shows only while Ctrl is held.
    bool MapPreviewNeedsCtrl() const noexcept { return FMapPreviewNeedsCtrl; }
    void SetMapPreviewNeedsCtrl(bool value) { FMapPreviewNeedsCtrl = value; }
    // Hooks of later work: text drag start (true when a drag began), extra carets, trailing blanks of the
    // line the caret left, synchronised editing, folds and the fold hint, the mini toolbar.
    virtual bool StartTextDrag();
    virtual void MouseCtrlPress();
    virtual void MouseCtrlRelease();
    virtual void CaretLeftLine(int line);
    virtual void MouseSyncEditCheck();
    virtual bool MouseToggleFold(int line, int X, int Y);
    virtual bool MouseOpenFoldEllipsis(int X, int Y);
    virtual void MouseOpenAllFolds();
    virtual void MouseFoldHint(int line);   // -1 hides it
    virtual void ShowMiniToolbarAt(int X, int Y);
    // The mini toolbar, made on first need; the host gives its buttons on every show.
    TMiniToolbar* MiniToolbar() const { return FMiniToolbar; }
    std::function<QList<TMiniToolbarItem>()> OnMiniToolbarItems;
    void CloseMiniToolbar();

    // Bookmarks 0-9 (QvMemoBookmarks.cpp): the number lives on the line; a split slave uses its master's list.
    virtual void SetBookmark(int index, int Value);
    virtual void GotoBookmark(int index);   // Exception "Invalid bookmark index" outside 0-9
    bool HasBookmarks() const;
    void ClearBookmarks(bool bFlagsOnly);
    virtual void SetBookmarkListValue(int index, bool Value);
    bool GetBookmarkListValue(int index) const;

    // Standard edit commands and edit-control queries (QvMemoMessages.cpp). EditCommand takes 177 (select
    // all) and 768-772: cut, copy, paste, clear (delete the selection), undo; the cut, copy, paste and clear
    // messages carry the same numbers.
    void EditCommand(int command);
    void HorzScrollCode(int code);   // 0/1 a column, 2/3 a page, 6 home, 7 end
    void VertScrollCode(int code);   // 0/1 a line, 2/3 a page, 6 top, 7 bottom
    // Selection offsets: start in the low word, end in the high word; each also written through its pointer.
    std::uint32_t EditGetSel(std::int32_t* start, std::int32_t* end) const;
    void EditSetSel(std::uint64_t start, std::uint64_t end);
    int EditGetLineCount() const;
    // buffer[0] holds the buffer's size in characters; the line is copied without a terminating zero.
    int EditGetLine(std::uint64_t index, char16_t* buffer) const;
    int EditLineFromChar(std::int64_t offset) const;
    std::uint32_t EditPosFromChar(std::int64_t offset) const;   // column low, line high

    // Whole text and files.
    void Clear(bool bAddFirstLine, bool bInvalidate);
    void Saved(bool bSilent);
    void OnLinesChanged() { LinesChanged(false, false, true); }
    // Rereads the file (bTempFile: the temporary copy), keeping bookmarks, line marks, caret, top line and wrap.
    void ReloadFile(bool bTempFile);
    virtual bool SaveToFile(const QString& filename, bool bBackup = false, bool bBackupExt = false,
                            bool bSilent = false, bool bSaveTempFile = false, const QString& sBackupFolder = QString(),
                            bool bAutoSave = false, bool bAlwaysRunSaveFunctions = false);
    void SaveToStream(QIODevice& Stream);
    const QString& LastSaveError() const noexcept { return FLastSaveError; }

    // View modes and the analysis thread.
    void SetBinaryMode(bool value);
    void SetHexView(bool value);
    int HexBytesPerColumn() const noexcept { return FHexBytesPerColumn; }
    void SetHexBytesPerColumn(int value) { FHexBytesPerColumn = value; if (FHexView) Invalidate(); }
    int HexBytesPerRow() const noexcept { return FHexBytesPerRow; }
    void SetHexBytesPerRow(int value) { FHexBytesPerRow = std::max(1, value); if (FHexView) Invalidate(); }
    void SetHexTextAsAscii(bool value) { FHexTextAsAscii = value; if (FHexView) Invalidate(); }
    void SetTextDiffMode(bool value);
    virtual void AnnotationBarPaint(QWidget*) {}
    virtual void AnnotationPanelBarClick(QWidget*, QPoint) {}
    // Halts the thread for the life of the object and resumes it afterwards when it was running before.
    class ThreadHalt {
    public:
        explicit ThreadHalt(TQvCustomMemo& m, bool bWait = false);
        ~ThreadHalt();
        ThreadHalt(const ThreadHalt&) = delete;
        ThreadHalt& operator=(const ThreadHalt&) = delete;
    private:
        TQvCustomMemo& FMemo;
        bool FWasHalted;
    };
    // Editor-configuration values: they override the user's tab and save options while set.
    void ClearEditorConfigProperties();
    const QString& EdCfg_Charset() const noexcept { return FEdCfg_Charset; }
    void SetEdCfg_Charset(const QString& v) { FEdCfg_Charset = v; }
    const QString& EdCfg_EndOfLine() const noexcept { return FEdCfg_EndOfLine; }
    void SetEdCfg_EndOfLine(const QString& v) { FEdCfg_EndOfLine = v; }
    int EdCfg_IndentSize() const noexcept { return FEdCfg_IndentSize; }
    void SetEdCfg_IndentSize(int v);
    const QString& EdCfg_IndentStyle() const noexcept { return FEdCfg_IndentStyle; }
    void SetEdCfg_IndentStyle(const QString& v);
    const QString& EdCfg_InsertFinalNewline() const noexcept { return FEdCfg_InsertFinalNewline; }
    void SetEdCfg_InsertFinalNewline(const QString& v);
    int EdCfg_TabWidth() const noexcept { return FEdCfg_TabWidth; }
    // The columns of one indentation step: the .editorconfig's indent_size, else a tab's width.
    int IndentStep() const noexcept { return FEdCfg_IndentSize > 0 ? FEdCfg_IndentSize : std::max(1, FTabSize); }
    void SetEdCfg_TabWidth(int v);
    const QString& EdCfg_TrimTrailingWhitespace() const noexcept { return FEdCfg_TrimTrailingWhitespace; }
    void SetEdCfg_TrimTrailingWhitespace(const QString& v);
    bool InsertFinalNewline() const noexcept { return FInsertFinalNewline; }
    void SetInsertFinalNewline(bool value);
    bool SaveWithoutTrailingSpaces() const noexcept { return FSaveWithoutTrailingSpaces; }
    void SetSaveWithoutTrailingSpaces(bool value);
    void SetTabOptions(bool bPreserve, bool bAsSpaces);

    // ===================================================================================== painting
    TColor ResolvedColor(TColor c) const;
    enum TDrawMode { dmScreen, dmHTML, dmPrinter, dmRTF };
    struct TLineDrawContext;   // QvMemoPaint.h
    struct TPainterState;      // off-screen pictures, font-weight caches, tokenizer and scratch buffers
    class TFontWeight;
    // The paint cycle: composes the rows that meet clip in the off-screen picture and blits it onto target.
    void Paint(class QPainter& target, const QRect& clip);
    // Draws one internal line; Style is the state at its start on entry and the state after it on return.
    bool DrawLine(class QPainter* Canvas, int Line, TStyle& Style, TDrawMode DrawMode, const QRect& Rect, bool MeasureOnly,
                  bool MapMode);
    // The right-margin line, pixel by pixel over plain background only.
    void DrawMarginLine(const TQvCustomMemoStyles* Styles, class QImage& Bitmap, int X1, int Y1, int X2, int Y2);
    // ---- printing and the HTML and RTF exports (QvMemoPaintPrint.cpp, QvMemoExport.cpp) ----
    struct StylesRecord;   // the fixed print palette, QvMemoPrintStyles.h
    void InitPrinting();
    const StylesRecord& PrintStyles();
    // One printed row of line on the page's painter (its font is the printer font); off carries the position
    // inside a long line in and out, hstl the state, APrintStyles the definition from line to line (none at first).
    void PrintLine(class QPainter* PrinterCanvas, int line, QRect Rect, int& off, TStyle& hstl, QPoint& pt, bool bWrap,
                   TQvCustomMemoStyles*& APrintStyles, bool bCalculate);
    void PrintLineBW(class QPainter* PrinterCanvas, int line, QRect Rect, int& off, TStyle& hstl, QPoint& pt, bool bWrap,
                     bool bCalculate);
    void BuildHtml(bool bFragment);
    void BuildHtmlBW(bool bFragment);
    void BuildRtf(bool bFragment);
    // The rows an export covers: a fragment the selection's lines, else the whole text (and the selection goes).
    void ExportRange(bool bFragment, int& first, int& last);
    // A whole export's <html> and <head> (charset, title, the style lines) and the <body> start.
    void AddHtmlHead(const QStringList& style);
    // Rows first..last drawn in mode into the export list, a line each, between prefix and suffix.
    void ExportDrawnLines(int first, int last, TDrawMode mode, QLatin1String prefix, QLatin1String suffix);
    QString GetHTMLLine(int LineNo, TStyle& Style, TDrawMode DM, const QRect& PR, bool bSyntax);
    // Whole-document exports saved through the store's safe save; false (and the store's message) on failure.
    bool SaveToHTML(const QString& FileName);
    bool SaveToHtmlBW(const QString& FileName);
    bool SaveToRTF(const QString& FileName);
    void SetListAsHtml(TElWideStrings& List);
    void SetListAsHtmlBW(TElWideStrings& List);
    void CopyHTMLToClipboard();
    void CopyHTMLToClipboardBW();
    void CopyRTFToClipboard();
    // The colour-table section starts of the last RTF export (kept with the definition slots).
    const TRTFTableRanges& RTFTableRanges() const noexcept { return FActive->FRTFTableRanges; }
    void ResetRtfTableRanges() { FActive->ResetRtfTableRanges(); }
    bool PrintSyntax() const noexcept { return FPrintSyntax; }
    bool PrintWrap() const noexcept { return FPrintWrap; }
    void AltFontChanged();
    void DoInvalidate();
    // The off-screen text picture of the last paint (tests look at it) and the rows that paint drew.
    const class QImage* OffscreenPicture() const;
    int PaintedRowCount() const;
    bool DisableBoldItalic() const noexcept { return FDisableBoldItalic; }
    int TextLead() const noexcept { return FTextLead; }
    void SetLeftBraceMark(const TBracePoint& l, const TBracePoint& r) { FLeftBrace = l; FRightBrace = r; }
    // Overlays drawn on a row (QvMemoPaintOverlays.cpp): sync-edit frames (dmPrinter: the printed outline), the
    // bracket mark of a document without definition, indent guides and the spelling wave.
    virtual void DrawSyncEditWords(class QPainter* p, int line, const QRect& rowRect, TDrawMode mode);
    virtual bool DrawBraceHighlight(class QPainter* p, int line, const QRect& rect);
    bool IsInSelection(const TBracePoint& pos) const;   // pos.x 1-based
    virtual void DrawFoldedMarker(class QPainter* p, int line, const QRect& rowRect);
    virtual bool DrawIndentGuide(class QPainter* p, int x, int line, const QRect& rowRect, int level, bool highlighted,
                                 bool lastOfNode);
    virtual void DrawIndentGuides(class QPainter* p, int line, const QRect& rowRect, const TStyle& style);
    virtual void DrawSpellErrors(class QPainter* p, int line, const QRect& rect);
    // The display text of a line as painted (control characters as symbols), at most count characters of it.
    QString OverlayText(int line, int count) const;
    virtual void DrawDiagnosticErrors(class QPainter* p, int line, const QRect& lineRect);
    // ---- occurrence highlights (QvMemoPaintHighlights.cpp) ----
    // The hook paints the five kinds of one row in order (smart-highlight word, highlighted words, find-all
    // matches with the language server's ranges, highlighted selections, highlighted expressions); the long form
    // paints one kind.
    virtual void DrawOccurrenceHighlights(class QPainter* p, int line, const QRect& rect, bool bDocumentMap);
    void DrawOccurrenceHighlights(class QPainter* p, int line, const QRect& rect, bool bFind, bool bCase,
                                  bool bSelectionKind, bool bAutoWord, bool bDocumentMap, bool bExpression);
    void DrawLSPDocumentHighlights(class QPainter* p, int line, const QRect& rect, bool bDocumentMap);
    // The colour of a list's index-th entry: the colour mixed half with the background, its hue turned by an
    // amount per index; textColor: white on a dark background, else black.
    TColor HighlightColorForIndex(TColor color, int index, TColor& textColor) const;
    struct TOccurrenceRow;
    // The smart-highlight word as the caret code sets it (for hosts that set it themselves, and for tests).
    void SetAutoHighlightWordString(const QString& value) { FAutoHighlightWordString = value; }
    // ---- end of occurrence highlights ----
    // Colour literals boxed in their own colour (QvMemoColorValues.cpp); bDocumentMap: a row of the map.
    virtual void DrawColorValues(class QPainter* p, int line, const QRect& rowRect, bool bDocumentMap);
    virtual void DrawClipTabStops(class QPainter*, int, const QRect&) {}
    virtual void DrawMultiCarets(class QPainter* p, int line, const QRect& r, bool bMapMode);
    virtual void PaintGutter(class QPainter& target);
    // Gutter, fold markers, ruler and document map (QvMemoPaintGutter.cpp, QvMemoPaintRuler.cpp, QvMemoDocMap.cpp).
    friend class TQvGutter;
    friend class TQvRuler;
    friend class TQvDocumentMapPreviewWindow;
    TQvGutter* Gutter() const noexcept { return FGutter.get(); }
    // One fold head marker of style 0..13 (kind 1 closed, 2 open) into the marker rectangle; clNone: the style's own.
    void DrawFoldMarker(class QPainter& p, const QRect& r, int style, int kind, TColor color);
    void FoldNodeFadeTimerTimer();
    virtual void PaintRuler(class QPainter* canvas);
    void InvalidateRulerCaret(int oldX);
    // Repaints the map into its picture and copies it into the text picture; bScrolling moves the old image.
    void DocumentMapPaint(int startLine, int endLine, bool bScrolling);
    void HideDocumentMapPreview();
    QWidget* DocumentMapViewport() const noexcept { return FDocMapHandle; }
    // The pixel height of the map font for the map's present width (or the size set).
    int DocumentMapFontPixels() const;
    const class QImage* DocumentMapPicture() const;
    // The colour of the first language-server diagnostic starting on the row (and holding x when x is not 0).
    virtual TColor GetLSPDiagnosticColorAt(int row, int x) const;
    int GetBookmark(int line) const;          // -1 for none, a negative line or one beyond the text
    bool IsLineChanged(int line) const;       // Changed
    bool IsLineChangedAndSaved(int line) const;   // ChangeSaved
    QV_MEMO_PLAIN(bool, NumEveryLine)
    QV_MEMO_PLAIN(bool, ShowLineChanges)

    // ===================================================================================== editor interfaces
    // Line store reactions.
    void LinesChanged(bool bRedraw, bool bNew, bool bSetCaret) override;
    void Refresh() override { Invalidate(); }
    void CheckForNodes(int nStart) override;
    bool LineHidden(int row) const override;
    int GetPrevVisibleLine(int row) const override;
    void OpenNodesOnHiddenLine(int line) override;

    // Undo host.
    bool IsFullEditor() const override { return true; }
    bool IsSplitSlave() const override;
    TQvCustomMemo* SplitPartner() const override;
    TQvCustomMemo* TextDiffMemo() const override { return FTextDiffMemo; }
    int ClipTabs() const override { return 0; }
    int ClipTabIndex() const override { return 0; }
    void ExitExpandClip() override { ExitExpandClipImpl(); }
    // Ends a clip whose stops are still being walked, putting the defaults of its markers in (one undo step): a
    // save, an export or a print never holds markers.
    void EndClipSession() { if (ClipTabs() > 0) ExitExpandClip(); }
    // s with each marker "{#n}" / "{#n default}" of the stops 1..tabs (within one line) replaced by its default;
    // column, when given, is a position in s and comes back as the same place in the result.
    static QString TextWithoutClipMarkers(QStringView s, int tabs, int* column = nullptr);
    bool HasDebugWrite() const override { return bool(OnDebugWrite); }
    void DebugWrite(const QString& text, bool bHeading) override { if (OnDebugWrite) OnDebugWrite(this, text, bHeading); }
    void ReadLanguageValue(const QString& section, const QString& key, QString& value) override;
    void ShowMessage(const QString& text) override;
    void SetMultiCursorList(const QList<TMultiCursorPos>& carets) override { FMultiCursorList = carets; }
    void DetachLinesChange() override;
    void AttachLinesChange() override;
    int LineCount() const override;
    QString LineText(int row) const override;
    void SetLineText(int row, const QString& text) override;
    QString GetUnwrappedLine(int row) const override;
    void InsertLineSilent(int row, const QString& text) override;
    void DeleteLogicalLineSilent(int row) override;
    bool LineEnabled(int row) const override;
    void SetLineEnabled(int row, bool value) override;
    int LineDiffKind(int row) const override;
    void SetLineDiffKind(int row, int kind) override;
    int TotalHexCount() const override;
    void SetTotalHexCount(int value) override;
    void GetHexCount() override;

    // Analysis-thread host.
    TBkEditorState& BkState() override { return FBkState; }
    int LineCountFromThread() override;
    QString GetLineStringFromThread(int index) override;
    QString GetUnwrappedLineFromThread(int index, int& rows) override;
    TAttribute GetLineAttributesFromThread(int index) override;
    void SetTempNodeFromThread(int index, const TAttribute& a) override;
    void SetNodeTopIdNrFromThread(int index, int id) override;
    void SetLineFlagFromThread(int index, int bit, bool value) override;
    void ClearSpellListFromThread(int index) override;
    void SetTagIdFromThread(int index, int tagId) override;
    void ClearTempLineAttributes(int nStart, int nEnd) override;
    bool GetUpLineStyleFromThread(int LineNo, int Start, int Stop, TStyle& Style, bool bCheckFolding,
                                  bool bCheckSpelling, bool bThread, bool bThreadInSync) override;
    void SetLineStyleFromThread(int index, const TStyle& LineStyle) override;
    void ClearStyle(TStyle& aStyle, bool bFolding) override { ClearStyleRecord(aStyle, bFolding); }
    // The snapshot of the definition in force at the start of the line (main or embedded language).
    std::shared_ptr<const TBkSyntax> GetSyntaxAtLineFromThread(int line, const TStyle& style) override;
    // Publishes the snapshots the thread reads; the definition setters and resuming the thread call it.
    void PublishSyntaxSnapshots();
    bool SyntaxSnapshotsStale() const;
    // The identifier at the published caret (IsIdentifierChar), read through the store's locked reader.
    QString IdentifierAtCursorFromThread() override;
    void CheckTagsToHighlight() override;
    void CodeExplorerUpdate(bool bFullScan) override;   // fires OnCodeExplorerUpdate with no sender
    void DoInvalidateAnnotationBar() override {}
    void DoInvalidateDocumentMap() override;
    void InvalidateAnnotationNodes() override;
    void UpdateTodoList(bool, const QList<TBkTodoItem>&) override {}
    void UpdateBraceLines(int xLeft, int yLeft, int xRight, int yRight) override;
    void UpdateFoldData(bool bRedraw) override;
    void UpdateMatchingWordsInMethod(const QString& AWord, int AStartY, int AEndY) override;
    void UpdateCodeExplorerTagsList(bool, const QStringList& tags, bool& bReturn) override;
    void BkThreadTerminated(TBackgroundThread* thread) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

    // Shared accessor of BkColor (0), SelColor (1) and SelBkColor (2).
    void SetColorIndexed(int index, TColor value);
    // Scales a logical-pixel value by CurrentDPI / 96, rounding halves to even.
    int ScaleByDPI(double value) const;
    void PlaceCursorLine();
    void PublishState();
    // Folding: the shared steps of the node and region forms.
    struct TCollapseFilter { bool Nodes, Regions, SelNodes; int MinLevel; };
    void FoldRefresh(bool bSetTop);
    void FoldLinesChanged();
    void ApplyFoldBody(int line, int end, bool hide, bool bOpenAll, bool bClearInner);
    void ToggleFold(int line, bool bSilent, bool bOpenAll, bool bRegion);
    void SetFoldCollapsed(int line, bool bOpen, bool bInvalidate, bool bSilent, bool bRegion);
    void CollapseWalk(int from, int to, TCollapseFilter filter, bool bSilentNodes);
    void SetFoldCollapsedTo(int line, int end, bool bOpen, bool bInvalidate, bool bSilent, bool bRegion);
    // Shown (not hidden) rows per block, for counts and skips over long ranges: ShownRows counts [a, b),
    // NextShownRow/PrevShownRow give the first shown row at or after / at or before a row (n / -1 when none).
    struct TShownBlocks;
    TShownBlocks* CurrentShownBlocks() const;
    int ShownRows(int a, int b) const;
    int NextShownRow(int from) const;
    int PrevShownRow(int from) const;
    // The fold code's own Hidden writes: the table in hand (current before the change) is kept in step.
    TShownBlocks* BeginHiddenChange();
    void SetRowsHidden(int first, int last, bool hidden, std::uint32_t alsoClear, TShownBlocks* t);
    void EndHiddenChange(TShownBlocks* t);
    void OpenNearestFold(int cy, bool bSilent, bool bRegion);
    void CopyTempFoldMarks();
    void ApplySelFoldLines();
    void ApplyBookmarkLines();
    // The collapsed-head steps of the edits: a collapsed head at (x, line) is opened when the edit lands in it.
    bool OpenCollapsedHeadAt(int line, int x, bool bSilent);
    // A selection deleted from the end of a collapsed head keeps the block; folds the range reaches open first.
    void DeleteSelectionFolds(int& x0, int& y0, int& x1, int& y1);
    [[gnu::always_inline]] TQvMemoStrings& Store() const { return *Lines(); }
    TAttribute* NeutralAttribute();

    // ---- fields: life cycle and text ----
    std::unique_ptr<TQvMemoStrings> FLines;
    std::unique_ptr<TQvMemoStrings> FHtml;
    std::unique_ptr<TQvUndoList> FUndoList;
    std::unique_ptr<TQvActiveSyntax> FActive;
    TQvScannerHost FScanHost;
    std::unique_ptr<TQvLineScanner> FScanner;
    std::unique_ptr<TBackgroundThread> FBkThread;
    std::unique_ptr<TQvMemoTimers> FTimers;
    std::unique_ptr<TQvGutter> FGutter;
    std::unique_ptr<TQvRuler> FRuler;
    std::unique_ptr<TCharStyle> FUrlStyle;
    std::unique_ptr<TIntList> FWWList;
    std::unique_ptr<TAttribute> FNeutralAttr;
    QStringList FCodeExplorerTagsList, TodoList, FFolderList, FHighlightExpressionList;
    TDiagnosticList FLSPDiagnostics;
    QStringList FHighlightSelections, FHighlightWords, FHighlightFinds;
    TMonitorLogFileOptionList MonitorLogFileOptions;   // keyword colours while following a log file
    bool FHighlightWholeWords = false;
    QList<TMultiCursorPos> FMultiCursorList;
    TBkEditorState FBkState;
    mutable std::recursive_mutex FLock;   // guards switching the active syntax definition
    QScrollBar* FSbVert = nullptr;
    QScrollBar* FSbHorz = nullptr;

    QString FFilePath, FTempFilePath, FServerPath;
    bool FModified = false, FModifiedAndSaved = false, FNewDocument = false, FNewAtStartup = false;
    int FDefaultEncoding = 1252;
    bool FDefaultEncodingChosen = false; // the user's setting named a code page (not the locale's)
    int FCodePageXML = -1;
    TTextCoding FTextCoding = tcAnsi;
    bool FUseBOM = false;
    bool FBinaryMode = false, FIsOpenedAsBinaryFile = false, FHexView = false, FHexTextAsAscii = false;
    bool FTextDiffMode = false;
    bool FHasLoaded = false;
    bool FClosing = false;
    bool FLetRefresh = true;
    // The settings bracket: its depth, the fonts waiting to be measured (0 main, 1 alternative, last changed last)
    // and a layout waiting.
    int FSettingsDepth = 0, FSettingsFontCount = 0;
    int FSettingsFonts[2] = {0, 0};
    bool FSettingsResize = false, FSettingsReplay = false;
    bool FDocumentMapHintWithCtrl = false;
    bool FBookmarksModified = true, FUpdateCodeExplorer = true;
    int FVersion = 0;
    bool FOpeningFile = false;
    bool FSyntaxUpdate = false;
    bool FChangeHistoryUndo = false, FChangeHistoryRedo = false;

    // ---- fields: caret, selection and editing ----
    int FCurX = 0, FCurY = 0, FOldCurX = 0, FPreviousCurY = 0, FOpenCurX = 0, FOpenCurY = 0;
    unsigned FCaretX = 0, FCaretY = 0;
    int FSelStartX = 0, FSelStartY = 0, FSelEndX = 0, FSelEndY = 0;
    TFullPos FSelCharPos{-1, -1};
    int BSelLine = -1, BSelStart = -1, BSelLen = -1;
    int FCaretWidth = 1;
    int FCaretScrollDistance = 10, FCaretScrollVDistance = 1;
    bool FHasCaret = false, FCaretVisible = false, FHintShowing = false, FletgetCaretTime = true;
    bool FOverwrite = false, FReadOnly = false, FColumnMode = false, FMultiEditMode = false, FSyncEdit = false;
    bool FAllowMultiEditMode = false;
    bool FWantTab = true, FAutoIndent = true, FTabAsSpaces = true, FPreserveTab = true;
    int FTabSize = 4;
    bool FEncloseSelectionWithParenthesis = true, FEncloseSelectionWithQuotes = true;
    bool FAllowDragText = true, FTripleClickToSelectLine = true, FEnableLeftMargin = true;
    bool FNotepadCursor = false, FSmartBackspace = false, FLSPSyncronized = false;
    QString FLeftBraces = QStringLiteral("({[\"'");
    QString FRightBraces = QStringLiteral(")}]\"'");
    QString FCachedDelimiters;
    QString FSelectDelimiters;
    QString FSelectDelimitersAlt = QStringLiteral("{}[]<>.,;: \t");
    std::array<bool, 10> FBookmarkList{};
    std::array<int, 21> FTaglines{};
    TTagPosData FTagPosData;
    TBracePoint FLeftBrace, FRightBrace;
    // Bracket and tag matching: lines to repaint after a move (-1 free), the caret the pair was matched for.
    std::array<int, 21> FAlines{};
    int FBraceCaretX = -1, FBraceCaretY = -1;
    TFindAllSettings FFindAllOptions;
    QList<TLSPRange> FLSPHighlightList;
    QString FFindBuf;                  // the row buffer every FindText reuses; it only grows
    QString FHighlightSelectionWord;
    void FindBeepNow();
    bool FindWordDelimiter(QChar c) const;
    std::vector<std::unique_ptr<THighlightExpressionOption>> FHighlightExpressionOptions;
    struct TSpellPublished;   // what the scanning threads read of the spelling settings
    std::shared_ptr<const TSpellPublished> FSpellPublished;
    mutable std::mutex FSpellPublishLock;
    std::shared_ptr<const TSpellPublished> SpellPublished() const;
    void ConnectScannerHooks();
    void UpdateBracesAfterCaretMove();
    bool BraceCounts(const TStyle& st, const TQvCustomMemoStyles* def, int kind, bool startedInString) const;
    int BraceSearch(int x, int y, int kind, bool forward, int& fx, int& fy);
    bool QuotePairSearch(int x, int y, QChar q, bool fromAfter);
    void AddToLineList(std::array<int, 21>& list, int line) const;
    int FActiveLine = -1, FSkipLine = -1, FHintLeft = -1;
    int KeyboardCodePage = -1;
    int FCurrentNavigateY = -1000, FPrevNavigateY = -1000;
    int FOldFoldLine = -1, FCurFoldStart = -1, FCurFoldEnd = -1, FFoldHighlightCurrent = -1;
    int FFoldHighlightMatching = -1, FOldDocMapLine = -1;
    bool FWordCompleteActive = false;
    bool FExplicitDocumentWords = true;
    TAutoHintParameters FAutoHintParameters = hpAuto;
    bool FIsHtml = false, FXML = false, FCaseSensitive = false, FTagsCaseSensitive = false;

    // ---- fields: layout, scrolling and wrap ----
    int FTopLine = 0, FRealTopLine = 0, FPrevTopLine = 0, FLeftCol = 0, FLastLeftCol = 0;
    TCellSize FCellSize;
    int FMargin = 1;
    int FGutterWidth = 32;
    int FRightMargin = 80;
    TScrollStyle FScrollBars = ssBoth;
    TScrollMode FScrollMode = smAuto;
    TOffsetScrollMode FOffsetScrollMode = osmNone;
    int FDocumentMapWidth = 180;
    TDocumentMapRedrawType FDocMapDrawType = dmrForce;
    DocumentMapRecord FDocumentMapInfo;
    bool FShowDocumentMap = false;
    int FZoomValue = 100;
    int FForcewrapLength = 4096;
    int FWrapAtColumnValue = 80;
    bool FIndentWrappedLines = true;
    int FMaxLength = 0, FMaxTextWidth = 0;
    bool FWordWrap = false, FForceWrap = false, FWrapAtColumn = false, FWrapAtRightMargin = false;
    bool FHardWrapAtRightMargin = false, FWrapAtAbsoluteMargin = false, FWrapAtComplexBreakpoints = false;
    bool FWordWrapHScroll = false;
    int FCurrentDPI = 96;
    bool FNoUpdate = false, FUpdate = false, FRunningWine = false;

    // ---- fields: colours and highlighting ----
    TColor FBkColor = 0xFFFFFF, FBackgroundColor = 0xFFFFFF, FSelColor = 0xFFFFFF, FThemeLight = 0xFFFFFF;
    TColor FSelBkColor = 0x800000, FThemeDark = 0xFF00001B, FThemeFace = 0xFF00000F;
    TColor FSelectionColor = 0xFF00000D;   // clHighlight
    TColor FLineHighlightColor = 0xF0FBFF, FAlternatingBkColor = 0x1FFFFFFF, FLineHighlightBorderColor = 0x1FFFFFFF;
    TColor FRightMarginColor = 0xE2E2E2, FCursorLineColor = 0x808080;
    TColor FDocumentMapBkColor = 0xFFFFFF, FDocumentMapPageColor = 0x808080;
    TColor FSpellLineColor = 0x0000FF;
    TMarginLineType FCursorLineType = mSolid;
    bool FShowCursorLine = false, FCursorLineShown = false, FCursorLineDotted = false;
    bool FHighlightLine = true, FHighlightLineBorder = true, FHighlightBraces = true, FHighlightBracesWhenInside = true;
    bool FHighlightWordInsideMethod = true, FHighlightFoldBlock = true, FRegionNodes = true, FAlwaysShowFoldNodes = true;
    bool FFoldNodesVisible = true, FAllowFoldHint = true, FHasCursorMoved = true, FTransparentSelection = true;
    bool FAllowNodes = true, FUrlAware = false, FAllowURLClick = false, FLineNumbers = false;
    int FLineNumberStart = 1, FNodeIndex = 2, FIndentLineWidth = 1, FSpellLineWidth = 1;
    TSmartHighlightOptions FSmartHighlightOptions;
    bool FOldHighlightSelectedWords = false;
    QString FHighlightMatchingWord;
    int FHighlightMatchingWordStart = -1, FHighlightMatchingWordEnd = -1;
    TFoldNodeVisibilityRec FFoldNodesVisibilityRec;
    // Folding: selection folds present; the fold preview window, made on first use and owned as a child.
    bool FHaveSelNodes = false;
    // Bumped by every change of the Hidden flags made by the fold code; keys the visible-line count from the top.
    std::uint64_t FFoldGeneration = 0;
    struct TVisibleAboveCache { int Line = -1, Count = 0, Lines = 0, Visible = 0; std::uint64_t Generation = 0;
                                const TQvMemoStrings* Store = nullptr; };
    mutable TVisibleAboveCache FVisibleAbove;
    struct TShownBlocks { std::vector<int> Count; int Lines = -1, Visible = -1; std::uint64_t Generation = 0;
                          const TQvMemoStrings* Store = nullptr; };   // Count -1: block not counted yet
    static constexpr int kShownBlock = 1024;
    mutable TShownBlocks FShownBlocks;
    class TQvFoldHintWindow* FFoldHintForm = nullptr;
    // Cleared by the analysis thread when its pass is done, set by this one.
    std::atomic<bool> FUpdateSpelling{false}, FUpdateFolding{false}, FUpdateCodeExplorerTags{false};
    bool FHaltBkThread = false;
    std::shared_ptr<const TBkSyntax> FBkSyntax;

    // ---- fields: fonts and painting ----
    QFont FFont, FAltFont, FPrintFont;
    bool FUseAltFont = false, FMonospacedFont = true, FUseRTL = false, FShowSpaces = false, FIsASCII = false;
    int FFontHeight = 0, FOldFontHeight = 0, FAltFontHeight = 0, FOldAltFontHeight = 0;
    TFontQuality FFontQuality = fqClearTypeNatural;
    int FCharSpaceEx = 0, FCharSpaceExTemp = 0, FFontIncreaseValue = 0, FOffset = 0;
    Qt::CursorShape FOldCursor = Qt::IBeamCursor;
    TQvTextMetrics FMetrics;
    // The last row asked for as displayed, kept while its store string is the same buffer (a keystroke's caret,
    // scroll and repaint steps measure one row several times; the row's scans then run once per change).
    struct TDisplayRow {
        QString Raw, Display;
        std::uint32_t Mode = ~std::uint32_t(0);
        bool Ansi = false;   // every character below U+0100 and no tab
        // A deletion from the kept row, noted by the edit that made it: the next look-up of the row takes the
        // changed place from here instead of comparing the old text with the new. -1: none noted.
        int EditLine = -1;
        qsizetype EditAt = 0, EditRemoved = 0, EditRawSize = 0;
        // Raw (and Display where it was the same string, with the metrics' sums of it) let go of the store's
        // string for the noted edit, so that the store edits it where it lies: the next look-up makes the row again
        // unless it is the noted one.
        bool RawLetGo = false, DisplayLetGo = false;
        int MetricsTicket = -1;
    };
    mutable TDisplayRow FDisplayRow;
    const TDisplayRow& DisplayRow(int line) const;
    // Whether the kept display row is the row's text as it stands (before an edit that notes itself).
    bool DisplayRowHolds(int line) const;
    // Notes a deletion of [at, at + removed) from the kept row (held: DisplayRowHolds before the edit), letting
    // go of its raw text where the display text is a buffer of its own.
    void NoteDisplayRowDeletion(int line, qsizetype at, qsizetype removed, qsizetype length);
    mutable QString FWB;   // work buffer of the display text

    // ---- fields and helpers: properties, events and control messages ----
    TMemoCodeExplorerUpdateEvent FOnCodeExplorerUpdate;
    // Control messages (QvMemoMessages.cpp).
    bool event(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void AskSpellLanguage();   // OnFocused, at focus arrival and at every press
    void MouseLeave();
    // Mouse (QvMemoMouse.cpp).
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool DocumentMapHit(int X) const;
    void DocumentMapPress(int Y);
    void GutterPress(Qt::MouseButton Button, TShiftState Shift, int X, int Y);
    void MouseDragStep(TShiftState Shift, int X, int Y);
    void MouseHoverStep(int X, int Y);
    void UpdateMouseCursor(int X, int Y);
    int ColumnAtPixel(int line, int px) const;
    int MouseWordStart(int line, int c) const;
    int MouseWordEnd(int& line, int c) const;   // line moves on past the line end
    bool UrlAt(int x, int y) const;
    void StartPanning(QPoint p);
    void PanStep(QPoint p);
    std::array<bool, 10>& BookmarkListRef();
    const std::array<bool, 10>& BookmarkListRef() const;
    int FX = 0, FY = 0, FDoubleX = -1, FDoubleY = -1, FDocumentMapHandleY = 0;
    bool FDoubleClick = false, FGutterSelection = false, FDocumentHandleDrag = false, FPanning = false;
    bool FFileDrag = false, FMapPreviewNeedsCtrl = false;
    TFullPos FDoubleClickStart{-1, -1}, FDoubleClickEnd{-1, -1};
    std::uint64_t FLastDblClick = 0;
    unsigned FDoubleClickTime = 500;
    QPoint FPanStart;
    QTimer* FPanTimer = nullptr;
    QPointer<QWidget> FDocumentMapPreviewForm;
    TFullPos FLastHintPos{-1, -1};
    QPoint FDotPoint;
    // Snapshots of the definitions by embedded kind (scNone .. scHyperscript) and the main one, under FLock.
    static constexpr int kBkSyntaxKinds = 11, kBkSyntaxMain = 10;
    std::array<std::shared_ptr<const TBkSyntax>, kBkSyntaxKinds> FBkSyntaxByKind;
    bool FBkSyntaxMulti = false;
    int FBkSyntaxGeneration = -1;
    const TQvCustomMemoStyles* FBkSyntaxMainDef = nullptr;
    TStyle LineStartStyleFromThread(int line);
    // Partners and outside windows; guarded pointers, so a partner or window freed first is forgotten.
    QPointer<TQvCustomMemo> FSplitMemo, FTextDiffMemo;
    QPointer<QWidget> FSplitControl, FDocMapHandle, FMapHintCtrl, FAnnotationPanel, FFindForm;
    QPointer<QWidget> FLSPHoverHint;
    TQvUndoList* FDiffModeUndoList = nullptr;   // owned by the compare-mode code
    TMacroHolder* FMacroHolder = nullptr;       // not owned; the master pane's serves its slaves
    bool FSplitSlave = false, FActiveSplitView = false, FUpdatingSplitWindow = false, FUpdateClones = false;
    // Text and file.
    bool FDetectAll = false, FDetectUTF8 = false, FKeepTrailing = false, FLoadedFromServer = false;
    bool FCanSaveFileInfo = false, FResetUndoBuffer = false;
    QString FPassword, FASPLanguage;
    // Caret, selection and editing.
    int FcPosX = -1, FcPosY = 0, FSelectionMode = 0, FNavigationHistoryOffset = 0, FTerminalPromptLength = 0;
    int FKeyScroll = 0;
    TFullPos FOpenSelStart, FOpenSelEnd;
    bool FSelectionDrag = false, FSelectionMoveCaret = false, FExtendedSelection = false, FDelErase = false;
    bool FSmartPaste = false, FSmartTab = false, FPasteDoNotMoveCursor = false, FOverwritePasteMode = false;
    bool FCopyLineToClipboard = false, FHomeKeyToLineStart = false, FLeftButtonDown = false;
    bool FProcessShortcuts = false, FRecordMacro = false, FReplaceAll = false, FRepositionCaret = false;
    bool FAutoCloseBlocks = false, FAutoCloseBraces = false, FAutoBlockOnLine = false, FAutoCloseBracesText = false;
    bool FEndTagsAtCompletion = false, FTerminalMode = false, FKeyIsDown = false;
    // Closers the pairing put in, innermost last: the row counted from the last one and the distance from the
    // row's end, which typing to their left or above them keeps (Enter before one takes it to the new row).
    // Typing such a closer right before it, or with only blanks and line breaks between, steps over it.
    struct TAutoCloser { int FromBottom = 0, FromEnd = 0; QChar Ch; };
    QVector<TAutoCloser> FAutoClosers;
    // The caret an edit of the typing aids stood at, for its undo record (-1: the record's own).
    QPoint FTypingAidCaret{-1, -1};
    // Undo of a record: the typing aids' closers (and the caret, where the record kept one) as before its change.
    void RestoreTypingAidState(const TUndo::TTypingAidState& state);
    // Deletes the selection for a typing aid, its undo record keeping the caret at caretX, caretY.
    void DeleteForTypingAid(int caretX, int caretY);
    TAutoCloser AutoCloserAt(int y, int x, QChar ch) const
    {
        return {LineCount() - 1 - y, int(LineText(y).size()) - x, ch};
    }
    // The remembered closer's row and column now; false when it is no longer there.
    bool AutoCloserPlace(const TAutoCloser& c, int& y, int& x) const;
    // Enter right between an opener and the closer the pairing put in: the closer goes to a line of its own.
    bool EnterBetweenPair();
    // The end tags "Close HTML tags" put in, innermost last: the same end tag typed right before one takes its
    // place. LinesFromEnd: its row counted from the last one (a line broken before it, or typed above it, keeps
    // it); FromEnd: its place from its row's end.
    struct TAutoEndTag { int LinesFromEnd = -1, FromEnd = 0; QString Tag; };
    QList<TAutoEndTag> FAutoEndTags;
    QString FUserDelimiters, FScriptSymbols, FTerminalPS;
    // Layout, scrolling and wrap.
    TMarginLineType FMarginLine = mNone, FRightMarginLine = mSolid;
    TColor FMarginLineColor = 0, FDocumentMapPageColorBk = 0;
    int FIMaxLength = 0, FWordwrapStatus = 0, FDocumentMapFontSize = 0;
    bool FGreedyVerticalScroll = false, FNoResize = false, FFindScroll = false, FDisplayWrapMarkers = false;
    bool FLetShowDocumentMapHandle = false, FAllowTextDiffEvent = true;
    // Syntax, folding and analysis.
    bool FAllwaysCloseNestedNodes = false, FOpenAndFoldAll = false, FOpenAndFoldNested = false;
    bool FManualHighlighter = false, FUpdatePreviewFile = false, FHandleCSV = false;
    bool FUpdateSyntax = false, FUpdateCheckTagsToHighlight = false, FFoldComments = false;
    bool FOnlyDisplayNamedFolds = false, FIgnoreSmallFolds = false, FHighlightCurrentNode = false;
    int FIgnoreSmallFoldsNr = 5, FExplorerBookmarkIndex = 0, FExplorerTodoIndex = 0;
    QString FFoldLines, FRegionLines, FSelFoldLines, FBookmarkLines, FLinemarkLines, FOpenHighlighter;
    QString FSpellLanguage;
    // Highlighting and colours (RGB(r, g, b) = r + 256 g + 65536 b).
    bool FHighlightAlternateLines = false, FHighlightHtml = false, FHighlightXML = false;
    bool FHighlightColorValues = true, FHighlightCurrentNodeAll = true;
    int FHighlightCurrentNodeMin = 3, FIndentGuideWidth = 1, FHexFontSize = 0, FOldHexFontSize = 0;
    TColor FBkTextColor = 0x1FFFFFFF, FBookmarkColor = 0, FLineChangedColor = 0, FLineChangedSavedColor = 0;
    TColor FFontColor = 0xFF000008;   // clWindowText
    TFontStyles FFontStyles = 0;
    TColor FHighlightFindColor = 0x0078FF, FHighlightFindColorText = 0xFFFFFF;
    TColor FHighlightSelectionColor = 0x50B450, FHighlightSelectionColorText = 0xFFFFFF;
    TColor FHighlightWordsColor = 0x0000FF, FHighlightWordsColorText = 0x00FFFF;
    TColor FAutoHighlightWordsColor = 0x008000, FAutoHighlightWordsColorText = 0xFFFFFF;
    TColor FSearchHighlightColor = 0, FSearchHighlightTextColor = 0;
    bool FSearchHighlightEnabled = false, FSearchContinue = false, FSearchContinueBeep = false;
    QString FSearchContinueMessage;   // the question before continuing at the other end; empty: no question
    TColor FTagHighlightColor = 0xFFC800, FTagHighlightColor2 = 0;
    TColor FBraceHighlightColor = 0x1FFFFFFF, FBraceHighlightColorE = 0x1FFFFFFF, FBraceHighlightTextColor = 0x1FFFFFFF;
    TColor FBraceHighlightTextColorE = 0x1FFFFFFF;
    bool FBraceHighlightBold = false, FBraceHighlightRectangle = false, FBraceHighlightUnderline = false;
    bool FMultiColorBraces = false;
    TColor FNodeColor = 0xF0A080, FRgnColor = 0x808080;
    TColor FIndentLineColor1 = 0, FIndentLineColor2 = 0, FIndentLineColor3 = 0;
    bool FShowIndentLines = false, FShowIndentLinesDashed = false, FShowIndentLinesDotted = true;
    bool FShowIndentLineOnActiveNode = false, FShowTabs = false, FShowCRLF = false;
    bool FShowControlCharactersInSelection = false, FCtrlColorFollowSyntax = false, FSystemSelectionColors = false;
    TColor FCtrlColor = 0x808080, FCtrlColorBk = 0x1FFFFFFF, FSyncEditBkColor = 0xFFFCE0, FSyncEditColor = 0;
    TColor FErrorLineColor = 0x7850DC, FWarningLineColor = 0x50B4FA, FInformationLineColor = 0xFA7850;
    TColor FHintLineColor = 0x78FA50;
    TColor FHexAnsiColor = 0x808080, FHexGutterColor = 0xFFFFFF, FHexGutterCurrentLineColor = 0x808080;
    TColor FHexGutterTextColor = 0x800000, FHexTextColor = 0;
    QString FHexFontName;
    bool FDisplayBookmarks = false;
    // Lists, assistance and language server.
    QString FListFontName = QStringLiteral("Tahoma");
    int FListFontSize = 10;
    int FScrollBarExtent = 0;   // both scroll bars' thickness; 0: the style's
    bool FAutoCompleteIncludeEmmet = false, FEnableCodeHint = false, FEnableColorHint = false;
    bool FEnableImageHint = false, FEnableParamHint = false, FShowCodeHintBelow = false;
    bool FShowParamHintBelow = false, FShowMiniToolbar = false, FFuzzyAutoCompleteSearch = false;
    TMiniToolbar* FMiniToolbar = nullptr;   // a child widget: the editor owns it
    QStringList FLSPTriggerArray;

    // ---- fields and helpers: caret, insertion, deletion, change history and change log ----
    QString FAutoHighlightWordString;
    int FPrevSelX = 0, FPrevSelY = 0;
    bool FMoveCaretXY = false, FDoNotScroll = false, FKeyUp = false, FKeyDown = false;
    // The column SetCurX is given is a character stop already (the one-row deletion's start, where the caret
    // stood before the undone text was typed): no cluster test of the row.
    bool FCaretAtStop = false;
    // An undo or redo step sizes the bars, scrolls, places the caret and reports the status once, at its end:
    // while FUndoStepDepth > 0 those calls only note what is due.
    struct TUndoStepDue {
        bool Bars = false, BarsRedraw = false, ScrollH = false, ScrollV = false, Caret = false, CaretShow = false,
             Status = false;
        // Repaint requests: the whole control, else the rectangle around the requested ones; the split partner.
        bool RepaintAll = false, RepaintSplit = false;
        bool HorzBarValue = false;   // a caret move set the horizontal bar to the left column
        QRect RepaintRect;
    };
    int FUndoStepDepth = 0;
    TUndoStepDue FUndoStepDue;
    // The caret's x in pixels as a one-row deletion of the step measured it, and the row text it was measured on
    // (the display row's buffer, which holding keeps unchanged): the step's scroll test reads it while the caret
    // and that text stay. Lives for one step.
    struct TStepCaretX {
        int Row = -1, X = -1, Px = 0;
        const QChar* Text = nullptr;
    } FStepCaretX;
    int StepCaretX();
    // The caret's x where a one-row deletion of a waiting burst left it, kept for the burst's next steps: each
    // puts the caret back at that column of that row, and a deletion behind it of Latin-1 units other than tabs
    // leaves the units before it, and so their sum, as they were (on a row measured by its sums alone). The
    // store's string of the row is held while a step is not running, so the same buffer is the same text; a step
    // lets go of it for its edit (the store then edits it where it lies) and takes it again. The display row is
    // then made once, when the burst's caret placement, a paint or a query asks for it.
    struct TStepCaret {
        QString Text;
        int Row = -1, X = -1, Px = 0, CellW = 0;
        std::uint32_t Metrics = 0, Mode = 0;
        bool Valid = false;
    } FStepCaret;
    // What the caret's x depends on besides the row's text and the metrics.
    std::uint32_t StepCaretMode() const noexcept
    {
        return std::uint32_t(FMonospacedFont) | std::uint32_t(FUseRTL) << 1 | std::uint32_t(FShowSpaces) << 2 |
               std::uint32_t(FIsASCII) << 3 | std::uint32_t(FBinaryMode) << 4 | std::uint32_t(FPreserveTab) << 5;
    }
    bool StepCaretHolds(int row, int x) const
    {
        const TStepCaret& c = FStepCaret;
        return c.Valid && FStepViewPending && c.Row == row && c.X == x && c.CellW == FCellSize.W &&
               c.Metrics == FMetrics.Generation() && c.Mode == StepCaretMode() && Store().HoldsRowText(row, c.Text);
    }
    void ForgetStepCaret() noexcept { FStepCaret = {}; }
    void BeginUndoStep() noexcept { ++FUndoStepDepth; }
    void EndUndoStep();
    void RepaintStep(const TUndoStepDue& due);
    // A step that leaves the caret inside the view scrolls nothing: its caret placement and status report wait
    // for the next turn of the event loop, or for the first event, caret query or view change before it, so a
    // burst of steps (a script's or a command's undo loop) places the caret once. What the view shows then is
    // what placing it after every step showed.
    TUndoStepDue FStepViewDue;
    bool FStepViewPending = false, FStepViewPosted = false;
    bool StepNeedsScroll(const TUndoStepDue& due);
    // What the scroll test read when it last found nothing to scroll in a burst of waiting steps: a step of the
    // same burst that leaves the caret, its x, the view and what the editor rectangle is made of as they were
    // needs no test (a burst of single-key steps puts the caret back at one place). Valid only while the burst's
    // caret placement waits: every flush and every step that does its view work at once forgets it.
    struct TStepScrollKey {
        int CurX = 0, CurY = 0, Top = 0, Left = 0, Lines = 0, Px = 0, Width = 0, Height = 0, CellW = 0, CellH = 0,
            Gutter = 0, Margin = 0, Ruler = 0, BarW = 0, BarH = 0, VDistance = 0;
        unsigned Flags = 0;
    };
    TStepScrollKey FStepNoScroll;
    bool FStepNoScrollValid = false, FStepNoScrollOffset = false;
    bool StepScrollKey(const TUndoStepDue& due, TStepScrollKey& key);
    bool StepScrollKeyHolds(const TUndoStepDue& due);
    bool StepNeedsScrollTest(const TUndoStepDue& due);
    void FlushStepView();
    static QEvent::Type StepViewEvent();
    void FlushStepViewIfDue() const
    {
        if (FStepViewPending && FUndoStepDepth == 0) const_cast<TQvCustomMemo*>(this)->FlushStepView();
    }
    bool FBackSpace = false, FHideCaret = false, FSuspendPainting = false;
    bool FSetDropUndo = false;
    QTimer* FCaretTimer = nullptr;         // blinks the painted caret while the control has the focus
    QRect FCaretRect;                      // where the caret was last placed
    QWidget* FCursorLineBar = nullptr;     // the one-pixel cursor-line bar, a child made when first shown
    void PlaceCursorLineBar();
    QList<TLSPTextDocumentContentChangeEvent> FMemoChanges;
    std::vector<TSnippetStopPlace> FSnippetStops;
    // Where an insertion replacing the selection starts (bx, by), and its visual column there.
    int InsertionStart(int& bx, int& by);
    // Inserts Text at (bx, by) and keeps its stops as places, in the order of their numbers; the first is selected.
    void PlaceSnippet(const QString& Text, const std::vector<TSnippetStopText>& Stops, int bx, int by);
    // The places of the stop selected last, where it was selected, and the logical line count then: what was
    // typed there moves the stops after them on their lines.
    std::vector<TSnippetStopPlace> FSnippetEditing;
    int FSnippetEditLineCount = -1;
    int FSnippetFirstLine = -1, FSnippetLastLineFromEnd = -1;
    // The document as the language server holds it after the last record: its logical line count and the
    // length of its last line; -1 when unknown. Records at the document end need them to be exact.
    int FLSPLineCount = -1, FLSPLastLength = -1;
    // The store's TextEdits when the change list last described the store (see FireMemoChange); a flush from
    // the event loop that met a running edit waits for the edit's end.
    std::uint64_t FLSPStamp = 0;
    bool FLSPFlushAtEditEnd = false;
    bool LSPOutOfStep() const noexcept;
    void RecordWholeTextForLSP();
    void PostLSPFlush();
    // Around a rewrap, which changes rows but not the text: a copy level before stays level.
    struct TLSPTextKept {
        TQvCustomMemo* M;
        bool Level;
        TLSPTextKept(TQvCustomMemo* m, bool textKept) : M(m), Level(textKept && !m->LSPOutOfStep()) {}
        ~TLSPTextKept() { if (Level) M->FLSPStamp = M->Store().TextEdits(); }
        TLSPTextKept(const TLSPTextKept&) = delete;
        TLSPTextKept& operator=(const TLSPTextKept&) = delete;
    };
    // Guards of every edit: the thread halted and the store's OnChange detached, both restored on every
    // way out (also when an exception passes).
    class TEditGuard {
    public:
        explicit TEditGuard(TQvCustomMemo* m, bool bDetach = true);
        ~TEditGuard();
        TEditGuard(const TEditGuard&) = delete;
        TEditGuard& operator=(const TEditGuard&) = delete;
        bool WasHalted() const noexcept { return FWasHalted; }
    private:
        TQvCustomMemo* FMemo;
        bool FWasHalted;
        bool FDetached;
    };
    // Rewrap after edits: the rows an edit touched, rebuilt when the outermost edit guard ends. The last row is
    // kept as a distance from the store's end, so rows inserted or deleted inside the range keep it right.
    int FWrapEditDepth = 0, FWrapDirtyFirst = -1, FWrapDirtyFromEnd = -1;
    void NoteWrapRows(int first, int last) noexcept
    {
        if (FWordWrap || FForceWrap) NoteWrapRowsWrapped(first, last);
    }
    void NoteWrapRowsWrapped(int first, int last) noexcept;
    void RewrapDirtyRows();
    // An undo step's deletion of count units inside a row of a force-wrapped line leaves the line's rows as they are.
    bool ForcedCutKeepsDeletion(int row, int count) const;
    bool ForcedRowOfRange(int& row, int& x0, int& x1) const;
    // A row longer than ForcewrapLength arrived by an edit: forced wrap goes on (when nothing wraps) and the row is
    // rewrapped when the edit ends; an edit outside any guard is rewrapped from the event loop.
    void LongRowStored(int row, qsizetype length) override;
    bool FLongRowRewrapPosted = false;
    // Line tools' shared pieces.
    bool LineToolRefused(int line) const;
    void LineToolRange(int& sx, int& sy, int& ex, int& ey) const;
    // A block record starts from the caret and the selection (or the caret alone) before the command.
    void StartBlockRecord(TSelUndo& u);
    // A comment command's end: caret and selection over the range, the record's positions and markers, the record.
    void EndCommentRecord(std::unique_ptr<TBlockUndoBase> u, int csx, int cx, int sx, int sy, int ex, int ey,
                          const QString& s, const QString& e, int firstRow);
    bool CommentMarkers(bool bToggle, QString& start, QString& end);
    void SplitLinesImpl(bool bAll, int width, bool bPixels, bool bIndentWrap);
    bool IsClosingAllowedAtCaret(bool& bInTag);
    bool PairAtCaret(QChar ch, const QString& openers, const QString& closers, bool bAllowed, bool bInTag);
    // Backspace between an opener and the closer the pairing (or a completion) put in: both go.
    bool BackspacePair();
    // A completion that left the caret between a quote or bracket pair: the closer is stepped over as a typed one.
    void RememberPairAtCaret();
    void TypeAidChar(QChar ch);
    // The break that ends row `line` in the document's text: its kind is kept on the next row.
    QString LineBreakAfter(int line) const;
    void PrimeLSPState();
    void AddUndo(std::unique_ptr<TUndo> u);
    // Only the row's own cached end state: cheap enough for every keystroke.
    void ClearOwnLineStyle(int line);
    void MoveLineAttributes(int from, int to);
    void ClearLineAttributeData(int line);
    int SmartTabColumn(int line, int v, bool bVisual) const;
    int SmartBackspaceColumn(int line, int v) const;
    QString GetAutoIndentString() const;
    QString ConvertTabs(const QString& piece) const;
    void CursorChanged();                  // OnCursorChange

    // ---- fields and helpers: caret movement, keyboard input and clipboard ----
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool focusNextPrevChild(bool next) override;
    // Called once by the constructor: input method, shortcut overrides.
    void InitKeyboard();
    bool KbShortcutWanted(const QKeyEvent& e) const;
    void ExecuteKeyCommand(Word Key, TShiftState Shift);
    void KbArrow(Word Key, TShiftState Shift);
    // The completion triggers of a typed character: starts the delay timer (QvMemoCompletionList.cpp).
    void KbCompletionTrigger(QChar Key);
    void KbAltCodeRelease();
    void KbRecord(TMacroCmd cmd, int count, const QString& text = QString());
    void KbRemoveFindAll();
    bool KbExtends(TShiftState shift) const;
    int KbNextVisibleLine(int from, int to) const;
    int KbPrevVisibleLine(int from, int to) const;
    QString KbTrimmedLine(int line) const;
    int KbWordLeft(bool bSkipWordSymbols);
    int KbWordRight(bool bSkipWordSymbols, bool bDeleteWord, int& y);
    // Whether Ctrl+Left stops at c with b before it, Ctrl+Right at c1 with c0 before it.
    bool KbWordLeftStop(QChar b, QChar c, bool bSkipWordSymbols) const;
    bool KbWordRightStop(QChar c0, QChar c1, bool bSkipWordSymbols, bool bDeleteWord) const;
    // Ctrl+Left and Ctrl+Right over the seams of a long line the store holds in rows (the forced wrap): the word
    // motion goes on in the next (previous) row where the seam is inside a word.
    int KbWordRightOverSeams(bool bSkipWordSymbols, bool bDeleteWord, int& y);
    int KbWordLeftOverSeams(bool bSkipWordSymbols, int& y);
    int KbWordStartLeft(bool bSkipWordSymbols, int& y);
    int KbWordStartRight(bool bSkipWordSymbols, int& y);
    void KbScrollLine(int dY);
    QString FAltCode;
    bool FColumnModeRelease = false;
    bool FColumnKeyTyped = false;   // SetColSelText runs for a typed key
    void BeginColumnModeGesture();
    void ApplyColumnMode(bool value, bool gesture);
    bool EndColumnModeGestureForEdit();
    // Synchronised editing.
    TSyncData FSyncData;
    bool FSyncModified = false;
    QString FSyncBlock;
    int FSyncXEnd0 = 0;   // the block's end column when it began: the extent of FSyncBlock
    // The tracked occurrence that holds the caret: its 1-based start b and the occurrences on the line before
    // it (k, that one included when bCountOwn). False when the caret stands in none.
    bool SyncOccurrenceAtCaret(int& b, int& k, bool bCountOwn) const;
    void SyncChangeWord(const QString& word, int caretX);
    // Multiple carets: the blink phase and the replay of one edit at every caret.
    bool FMultiCursorSolid = false;
    void MultiEditDeleteChar(int OldX, int OldY);
    void MultiEditEnterPress();
    void MultiEditSelectLine();
    void MultiEditSelectWord(bool bForward, bool bSkipWordSymbols, bool bOnlyBeginningOfWord, bool bDeleteWord);
    void MultiCursorTimerTimer();
    void MultiEditReplay(const std::function<void()>& edit, bool bDeleteChar = false);
    void MultiEditEachCaret(const std::function<void(TMultiCursorPos&)>& step, bool bStoreBack);
    void LoadMultiCursor(const TMultiCursorPos& r);
    void StoreMultiCursor(TMultiCursorPos& r) const;   // the working caret and selection into r
    void AddMultiEditMarker(bool bEnd);
    // Column blocks: the corners as visual columns, lines and columns ordered.
    struct TColCorners { int left, right, top, bottom; };
    TColCorners ColumnCorners() const;
    void SetColumnBlockAt(int vx, int top, int bottom);
    // A block pasted at the caret (the column-block clipboard marker, or any paste in column mode).
    void ColumnPaste(const QString& text);
    bool FLetShowAutoCompletion = true, FAutoCompleteDot = false, FSpaceComplete = false;
    // Completion popup and request state (QvMemoCompletion*.cpp).
    std::unique_ptr<TAutoCompletion> FAutoCompletion;
    TAutoForm* FFormAutoCompletion = nullptr;
    TQvCompletionList FAutoCompleteList;
    int FAutoCompletionHeight = 220;
    bool FWordComplete = false;   // the current request completes document words
    QString FUserMenuListString, FAutoCompleteString, FAutoCompletionToken, FAutoSyntaxName;
    bool FFindAllSettings = false;
    bool FBackspacing = false;            // a backspace is stepping left
    TShiftState FKbEventShift = 0;        // modifiers of the Qt event being dispatched
    TAutoCorrect FAutoCorrect;
    void KbAutoCorrect();
    QString ClipWordAtCaret() const;
    void ClipInsert(const QString& text, bool bInsertAtBOL);

    // ---- fields and helpers: word wrap, scrolling, whole-text operations and view modes ----
    void wheelEvent(QWheelEvent* e) override;
    void ConnectScrollBars();
    void VertBarChanged();
    void HorzBarChanged();
    struct TWrapParams {
        // Worked out once per rebuild.
        bool forcedOrBinary = false, pixelsBySetting = false, fixed = false, indentOn = false;
        int vpc = 0, colWidth = 0;
        QString commentEndA, commentEndB;
        // Per line.
        bool pixels = false, search = true, hscroll = false;
        int width = 0, contWidth = 0, indent = 0, complexOffset = 15;   // columns, or pixels for `pixels`
    };
    TWrapParams WrapBase() const;
    void LineParams(TWrapParams& p, QStringView line) const;
    int BreakFromView(QStringView W, int nMargin, int nOffset, const TWrapParams& base) const;
    void CutRows(QStringView text, QList<int>& lens, TWrapParams& base) const;
    int LogicalLineOfRow(int row) const;
    int WrapWidthColumns(bool& fixed) const;
    int WrapIndentPixels(QStringView line) const;
    TWrapParams WrapParams(QStringView line) const;
    int CutOneRow(QStringView rest, bool first, const TWrapParams& p) const;
    void CutRows(QStringView text, QList<int>& lens) const;
    int RewrapLine(int first, int from, int last, bool& bChanged);
    void MapRewrapPos(int& x, int& y, int gained) const;
    bool HardWrapLine(int first, const QString& text, bool bPixels);
    void RebuildAllRows(bool bJoin);
    int FRewrapStart = 0, FRewrapLineEnd = -1;
    // RewrapLine cuts a giant line's rows as a load does (no row ended early at an old boundary): an undo step
    // gives a force-wrapped line the rows of its text (RecutForcedLineAfterUndo).
    bool FRewrapAsLoaded = false;
    void RecutForcedLineAfterUndo(int row);
    int FVertMax = 0, FVertPage = 0, FHorzMax = 0, FHorzPage = 0;   // the bars' maximum and page as the rules count
    QList<int> FRewrapOld, FRewrapNew;   // starts of the replaced rows and of their new rows, plus the end
    void WaitForThreadPass(bool bRaisePriority);
    int VisibleLineAfter(int line, int count) const;
    int VisibleLinesAbove(int line) const;
    void PlaceCaretAfterScroll();
    bool WheelVertical(Qt::KeyboardModifiers shift, QPoint mousePos, bool down);
    int TotalHexCountRows() const;
    virtual bool LeftButtonDown() const;   // the drag scroll's button test (tests stand in)
    QPoint FWheelAccum;
    bool FHexHaltedBefore = true;
    // The hex view the core hands paint, input and caret to while HexView is on (the full editor's; none here).
    class IQvHexView* FHexIntf = nullptr;
    void ApplyTabSizeField(int v);
    void ApplyVertBar(int maxValue);
    bool FInvalidatingWrap = false, FWordWrapOnAccessMode = false;
    bool FAutoHideHorzScrollBar = false, FAutoHideVertScrollBar = false;
    bool FCanShowVScrollbar = false, FDocumentmapHideScrollbar = false, FMemoActive = false;
    bool FSizeMove = false, FUpdateDraw = false;
    bool FDocumentMapScroll = false, FDoThreadInvalidate = false;
    bool FDiffModeModified = false, FHasAnnotationPanel = false, FBorderSingle = true, FCtl3D = true;
    bool FInsertFinalNewline = false, FSaveWithoutTrailingSpaces = false;
    mutable int FLineWrapIndent = 0;
    int FLastSize = 0, FTimerInterval = 0, FWheelScrollLines = 0;   // 0: ask the desktop
    int FHexBytesPerColumn = 1, FHexBytesPerRow = 16;
    QPoint FDragMouse;
    QSize FBmpOutSize;
    QString FLastSaveError;
    QString FEdCfg_Charset, FEdCfg_EndOfLine, FEdCfg_IndentStyle, FEdCfg_InsertFinalNewline;
    QString FEdCfg_TrimTrailingWhitespace;
    int FEdCfg_IndentSize = -1, FEdCfg_TabWidth = -1;

    // ---- fields and helpers: painter ----
    void DrawScreenLine(TLineDrawContext& c);
    void DrawLineText(TLineDrawContext& c);
    void EmitRun(TLineDrawContext& c, int from, int to, bool url);
    void DrawSegmentText(TLineDrawContext& c, const struct TQvSegment& seg, int start, int count);
    void ChooseSegmentColors(TLineDrawContext& c, const struct TQvSegment& seg, int start);
    void SymbolColors(TLineDrawContext& c, const struct TQvSegment& seg, int start, bool coloured, TColor dim);
    TColor BracketTextColor(TLineDrawContext& c, int kind, int depth, TFontStyles& style, int start);
    TColor BracketBackColor(TLineDrawContext& c, int start, bool& box);
    bool TagPairHighlightColor(TLineDrawContext& c, int start, TColor& color) const;
    void SplitSelection(TLineDrawContext& c, int start, int count);
    int DrawTextRun(TLineDrawContext& c, int start, int count, int x, bool selected, bool box);
    void PaintCaret(class QPainter& target);
    TPainterState& PaintState();
    std::shared_ptr<TPainterState> FPaint;
    bool FDisableBoldItalic = false, FInternalFontLeading = false;
    bool FMonitorLogFileMode = false, FBorderStyleSingle = false;
    TColor FIndentGuideColor = 0xC0C0C0, FHighlightMatchingWordColor = 0xFFFFFF;
    int FTextLead = 0, FTabInt = 0, FDocMapTabInt = 0;
    // Printing and the markup exports: their line drawers, segment writers and state.
    struct TMarkupPiece;
    void DrawPrinterLine(TLineDrawContext& c);
    void DrawMarkupLine(TLineDrawContext& c);
    // The segments of a logical line (its wrapped rows joined) from the state at its start; style becomes the
    // state after it.
    void LogicalLineSegments(int line, int parts, TStyle& style, std::vector<TQvSegment>& out);
    // The pieces of text[charFrom, charTo), tabs expanded, cut to the expanded columns [from, to); with withUrls
    // every URL is one piece.
    void MarkupPieces(const QString& text, const std::vector<TQvSegment>& segs, int charFrom, int charTo, int from,
                      int to, bool withUrls, std::vector<TMarkupPiece>& out);
    void WriteHtmlSegment(const QString& text, const TQvSegment& seg, bool plain);
    void HtmlSymbolColors(const TQvSegment& seg, const TQvCustomMemoStyles* d, TColor& fg, TFontStyles& st, TColor& bg);
    void WriteRtfSegment(const QString& text, const TQvSegment& seg);
    QString RtfSymbolSegment(const QString& escaped, const TQvSegment& seg, const TQvCustomMemoStyles* d, int b);
    void PrintLineWith(class QPainter* PrinterCanvas, int line, const QRect& Rect, int& off, TStyle& hstl, QPoint& pt,
                       bool bWrap, bool bSyntax, bool bCalculate);
    void PrintSegmentText(TLineDrawContext& c, const TQvSegment& seg, const QString& text);
    void PrintSymbolColors(const TQvSegment& seg, TColor& color);
    void SizePrintTables();
    struct TPrintState;   // the print palette and the segments of the line being printed, QvMemoPrintStyles.h
    struct TPrintStateDeleter { void operator()(TPrintState* p) const; };   // freed where the type is known
    std::unique_ptr<TPrintState, TPrintStateDeleter> FPrint;
    TPrintState& PrintState();
    class QPainter* FPrinterCanvas = nullptr;
    bool FPrintSyntax = true, FPrintWrap = false;
    QString* FMarkupOut = nullptr;   // the line the segment writers append to while the markup drawer runs
    // Gutter, ruler and document map.
    bool FNumEveryLine = false, FShowLineChanges = false, FScrollResizePending = false;
    void CreateDocumentMapWindows();   // the preview and the viewport, hidden
    void PlaceDocumentMapViewport(int pageBottom, int visibleWidth);
    // One map row: runs of the line's characters in their token colours as bars of the map's cell size, or as
    // text in glyphFont (the preview); style carries the state from line to line.
    void DrawMapRow(class QPainter& p, int line, TStyle& style, const QRect& box, const QFont* glyphFont, int charW);
    // The row's segments from the state at its start (after: the state after the part walked; false when the walk
    // stopped short of the line's end), and the state handed to the next line from that walk.
    bool TokenizeRow(int line, const QString& text, int limit, TStyle& after);
    void CarryRowStyle(int line, bool whole, const TStyle& after, TStyle& style);

    // ---- split view, cloning, compare-mode undo and drag and drop: state ----
    void focusInSplitView();                          // the focus rule of a pane of a split view
    void BindScannerStore();                          // the scanner reads the store this pane shows
    void ForgetCompareList();                         // at destruction: the shared compare list forgets this editor
    bool PendingDragMove(QMouseEvent* e);             // a press inside the selection starts its drag here
    bool PendingDragRelease(QMouseEvent* e);          // a press inside the selection released without a drag
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    // Compare mode of the store and the snapshot of the compare-mode record.
    void TextDiffAllowEvent(bool value) override { FAllowTextDiffEvent = value; }
    void TextDiffEnter() override;
    void TextDiffPlaceView(int topLine, int curY) override;
    void TextDiffRepaint(bool bForceMap) override;
    QString TakeDiffSnapshot(TDiffAttributeList& list) override;
    void PutDiffSnapshot(const QString& text, const TDiffAttributeList& list) override;
    void ClearTextDiffInfo(bool bUpdate) override { Store().ClearTextDiffInfo(bUpdate); }
    std::shared_ptr<TQvUndoList> FDiffModeUndoListShared;   // the compare-mode list, shared by both editors
    std::unique_ptr<TDiffModeUndo> FDiffUndo;           // the snapshot taken when the comparison started
    // Whether the pane's text differs from that snapshot (only asked after an edit there): an undo back to the
    // start of the comparison leaves the document unmodified. Kept for the shared list's position and length.
    bool ComparePaneChanged() const;
    mutable std::pair<int, int> FDiffChangedKey{-2, -2};
    mutable bool FDiffChangedCached = false;
    const void* FTopLineObject = nullptr;                   // the row text block at the top of a split pane
    bool FDragPending = false;
    QPoint FDragPressPos;
    TColorHintInfo FColorHintInfo;
    QString FHelpInsightString;
    // ---- hints and diagnostics ----
    class TQvHintWindow* FHintForm = nullptr;            // a child made by the constructor
    class TImageHintForm* FImageHintForm = nullptr;      // made on first use
    class TColorHintForm* FColorHint = nullptr;          // made on the first colour hover, a child window
    class QLabel* FLinePanel = nullptr;
    QString FLinePanelString;
    QString FHintString;
    QStringList FServerSignatures;   // this editor's last signature answer; never written into the definition
    bool FAllowAutoHint = false;
    void CreateHintWindows();
    bool BuildParameterHint(bool fromHintString, bool fromServer);
    bool HintListMatch(const QString& T, const QString& AString, TQvCustomMemoStyles* def, bool& bTextHint,
                       bool bMouse);
    void ColorHelpInsight(const TQvCustomMemoStyles* def);
    bool ShowImagePreviewAt(int column, int line, int row, int pixelX);
    // ---- end of hints and diagnostics ----
};

// The full editor control, TQvMemo, has a header of its own.
#include "QvMemoFull.h"
