// The editor control: a self-painting widget over one line store, with its caret, view, timers and analysis thread.
//
// The class is large by nature; its members are grouped below by concern, one implementation file per concern
// (QvMemo<Concern>.cpp). Later work adds to the empty sections. Rows, lines and columns count from 0; the
// character operations named "1-based" count from 1.
#pragma once

#include "QvMemoControl/QvActiveSyntax.h"
#include "QvMemoControl/QvLineScanner.h"
#include "QvMemoControl/QvMemoAttributes.h"
#include "QvMemoControl/QvMemoEditorIntf.h"
#include "QvMemoControl/QvMemoStrings.h"
#include "QvMemoControl/QvMemoUndo.h"
#include "QvMemoControl/QvMemoUndoHost.h"
#include "QvMemoControl/bkthreadHost.h"
#include "QvMemoHelpers.h"
#include "QvMemoTextMetrics.h"

#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class QScrollBar;
class TBackgroundThread;
class TQvCustomMemo;
class TQvCustomMemoStyles;

using TMemoNotifyEvent = std::function<void(QObject* Sender)>;
using TMemoSelectionChangeEvent = std::function<void(QObject* Sender, bool bMultiSelectionChange)>;
using TMemoChangeEvent = std::function<void(QObject* Sender)>;
using TUndoChangeEvent = std::function<void(QObject* Sender, bool CanUndo, bool CanRedo)>;
using TMemoColumnModeChange = std::function<void(QObject* Sender, bool Value)>;
using TAllowEvent = std::function<void(QObject* Sender, bool& Allow)>;
using TMemoHintEvent = std::function<void(QObject* Sender, int x, int Y, const QString& AValue, QString& AHint,
                                          bool& Show)>;
using TMemoAllowSpellCheckEvent = std::function<void(QObject* Sender, bool& bAllow)>;
using TMemoScrollEvent = std::function<void(QObject* Sender, int Value)>;
using TMemoHexEditEvent = std::function<void(QObject* Sender, bool bBeginHexEdit)>;
using TMemoGetAutoCompletionHeight = std::function<void(QObject* Sender, int& Value)>;
using TURLClick = std::function<void(QObject* Sender, const QString& URL)>;
using TGutterClickEvent = std::function<void(QObject* Sender, int LineNo)>;
using TMemoDebugWrite = std::function<void(QObject* Sender, const QString& ws, bool bHeading)>;
using TReadLanguageSettingEvent = std::function<void(QObject* Sender, const QString& section, const QString& key,
                                                     QString& value)>;
using TMemoClickEvent = std::function<void(QObject* Sender, bool bSelection, bool bGutter, bool bFoldNode,
                                           bool bTextDiffButton)>;

class TQvCustomMemo : public QWidget, public IQvMemoEditor, public IQvMemoUndoHost, public IQvBkThreadHost {
    Q_OBJECT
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
    TQvMemoStrings* Lines() const;        // the master's store for a split slave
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
    void SetMemoTextLF(const QString& value) { SetMemoText(value); }
    bool Modified() const noexcept { return FModified; }
    void SetModified(bool value) { FModified = value; }
    bool ModifiedAndSaved() const noexcept { return FModifiedAndSaved; }
    void SetModifiedAndSaved(bool value) { FModifiedAndSaved = value; }
    bool HasLoaded() const noexcept { return FHasLoaded; }
    void SetHasLoaded(bool value) { FHasLoaded = value; }
    const QString& FilePath() const noexcept { return FFilePath; }
    void SetFilePath(const QString& value);
    bool UseBOM() const noexcept { return FUseBOM; }
    void SetUseBOM(bool value);
    int DefaultEncoding() const noexcept { return FDefaultEncoding; }
    void SetDefaultEncoding(int value);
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
    bool UrlAware() const noexcept { return FUrlAware; }
    void SetUrlAware(bool value);
    bool AllowURLClick() const noexcept { return FAllowURLClick; }
    void SetAllowURLClick(bool value) { FAllowURLClick = value; FUrlAware = value; }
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
    void SetWordCompleteActive(bool value) { FWordCompleteActive = value; }
    int TabSize() const override { return FTabSize; }
    void SetTabSize(int value);
    bool WantTab() const noexcept { return FWantTab; }
    void SetWantTab(bool value) { FWantTab = value; }
    bool AutoIndent() const override { return FAutoIndent; }
    void SetAutoIndent(bool value) override { FAutoIndent = value; }
    bool TabAsSpaces() const noexcept { return FTabAsSpaces; }
    bool PreserveTab() const override { return FPreserveTab; }
    void SetPreserveTab(bool value) { FPreserveTab = value; }
    bool WordWrap() const override { return FWordWrap; }
    void SetWordWrapField(bool value) { FWordWrap = value; }   // the wrap rebuild belongs to the word-wrap code
    bool ForceWrap() const override { return FForceWrap; }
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
    bool BinaryMode() const override { return FBinaryMode; }
    void SetBinaryModeField(bool value) { FBinaryMode = value; FBkState.BinaryMode = value; }
    bool HexView() const override { return FHexView; }
    void SetHexViewField(bool value) { FHexView = value; }
    bool HexTextAsAscii() const override { return FHexTextAsAscii; }
    bool TextDiffMode() const override { return FTextDiffMode; }

    // Layout, view modes and window.
    bool NoUpdate() const noexcept { return FNoUpdate; }
    void SetNoUpdate(bool value);
    bool LetRefresh() const noexcept { return FLetRefresh; }
    void SetLetRefresh(bool value) override { FLetRefresh = value; }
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
    int TopLine() const override { return FTopLine; }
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
    void SetLSPSyncronized(bool value) { FLSPSyncronized = value; }
    bool ColumnMode() const override { return FColumnMode; }
    void SetColumnModeField(bool value) override { FColumnMode = value; }
    void SetColumnMode(bool value) override;
    void SetSyntaxUpdate(bool value) override { FSyntaxUpdate = value; }
    void SetChangeHistoryUndo(bool value) override { FChangeHistoryUndo = value; }
    void SetChangeHistoryRedo(bool value) override { FChangeHistoryRedo = value; }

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
    TMemoHintEvent OnHintForWord, OnHintForToken;
    TMemoAllowSpellCheckEvent OnAllowSpellCheck;
    TMemoGetAutoCompletionHeight OnGetAutoCompletionHeight;
    TMemoDebugWrite OnDebugWrite;
    TReadLanguageSettingEvent OnMemoReadLanguageValue;
    std::function<void(QObject* Sender, const QString& token, QStringList& list, bool bUserMenu)>
        OnGetAutoCompletionList;
    std::function<void(QObject* Sender, QString& entry)> OnInsertAutoCompletionEntry;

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
    // The text area: right of the gutter, left of the vertical bar. line < 0: all lines.
    QRect EditorRect(bool bAll = true, int line = -1) const;
    int VisiblePosCount() const override;
    int VisibleRowMax() const;
    int LastVisibleLine() const;
    void ResizeScrollBars(bool bRedraw);
    void FontChanged();
    QScrollBar* HorzScrollBar() const noexcept { return FSbHorz; }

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
    void UpdateSelection();
    QList<TMultiCursorPos>& MultiCursorList() noexcept { return FMultiCursorList; }

    // ===================================================================================== text insertion & deletion
    // (the editing operations of the undo host have plain interim bodies in QvMemoHostGlue.cpp)

    // ===================================================================================== keyboard

    // ===================================================================================== clipboard

    // ===================================================================================== word wrap & layout
    int FindLineBreak(const QString& W, int nMargin, int nOffset) const override;
    int FindLineBreakFromString(const QString& W, int nMargin, int nOffset) const override;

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
    void AltFontChanged();
    void DoInvalidate();
    // The off-screen text picture of the last paint (tests look at it) and the rows that paint drew.
    const class QImage* OffscreenPicture() const;
    int PaintedRowCount() const;
    bool ShowTabs() const noexcept { return FShowTabs; }
    void SetShowTabs(bool value) { FShowTabs = value; Invalidate(); }
    bool ShowCRLF() const noexcept { return FShowCRLF; }
    void SetShowCRLF(bool value) { FShowCRLF = value; Invalidate(); }
    bool ShowControlCharactersInSelection() const noexcept { return FShowControlCharactersInSelection; }
    void SetShowControlCharactersInSelection(bool value) { FShowControlCharactersInSelection = value; }
    bool ExtendedSelection() const noexcept { return FExtendedSelection; }
    void SetExtendedSelection(bool value) { FExtendedSelection = value; }
    bool MultiColorBraces() const noexcept { return FMultiColorBraces; }
    void SetMultiColorBraces(bool value) { FMultiColorBraces = value; Invalidate(); }
    bool SuspendPainting() const noexcept { return FSuspendPainting; }
    void SetSuspendPainting(bool value) { FSuspendPainting = value; }
    bool DisableBoldItalic() const noexcept { return FDisableBoldItalic; }
    int TextLead() const noexcept { return FTextLead; }
    TColor CtrlColor() const noexcept { return FCtrlColor; }
    void SetCtrlColor(TColor value) { FCtrlColor = value; }
    TColor LineHighlightColor() const noexcept { return FLineHighlightColor; }
    void SetLineHighlightColor(TColor value) { FLineHighlightColor = value; }
    TMarginLineType RightMarginLine() const noexcept { return FRightMarginLine; }
    void SetRightMarginLine(TMarginLineType value) { FRightMarginLine = value; }
    void SetLeftBraceMark(const TBracePoint& l, const TBracePoint& r) { FLeftBrace = l; FRightBrace = r; }
    // Overlays drawn on a row by other work; they draw nothing here.
    virtual void DrawSyncEditWords(class QPainter*, int, const QRect&, TDrawMode) {}
    virtual bool DrawBraceHighlight(class QPainter*, int, const QRect&) { return false; }
    virtual void DrawFoldedMarker(class QPainter*, int, const QRect&) {}
    virtual void DrawIndentGuides(class QPainter*, int, const QRect&, const TStyle&) {}
    virtual void DrawSpellErrors(class QPainter*, int, const QRect&) {}
    virtual void DrawDiagnosticErrors(class QPainter*, int, const QRect&) {}
    virtual void DrawOccurrenceHighlights(class QPainter*, int, const QRect&, bool) {}
    virtual void DrawColorValues(class QPainter*, int, const QRect&, bool) {}
    virtual void DrawClipTabStops(class QPainter*, int, const QRect&) {}
    virtual void DrawMultiCarets(class QPainter*, int, const QRect&, bool) {}
    virtual void PaintGutter(class QPainter& target);

    // ===================================================================================== editor interfaces
    // Line store reactions.
    void LinesChanged(bool bRedraw, bool bNew, bool bSetCaret) override;
    void Refresh() override { Invalidate(); }
    void CheckForNodes(int) override {}
    bool LineHidden(int row) const override;
    int GetPrevVisibleLine(int row) const override;
    void OpenNodesOnHiddenLine(int) override {}

    // Undo host.
    bool IsFullEditor() const override { return true; }
    bool IsSplitSlave() const override { return false; }
    IQvMemoUndoHost* SplitPartner() const override { return nullptr; }
    IQvMemoUndoHost* TextDiffMemo() const override { return nullptr; }
    void Undo() override;
    void Redo() override;
    void UndoChange() override;
    void ClearAndSetModified(bool bClear, bool bOnlyIfModified) override;
    int ClipTabs() const override { return 0; }
    int ClipTabIndex() const override { return 0; }
    void ExitExpandClip() override { ExitExpandClipImpl(); }
    bool HasDebugWrite() const override { return bool(OnDebugWrite); }
    void DebugWrite(const QString& text, bool bHeading) override { if (OnDebugWrite) OnDebugWrite(this, text, bHeading); }
    void ReadLanguageValue(const QString& section, const QString& key, QString& value) override;
    void ShowMessage(const QString& text) override;
    void SetMultiCursorList(const QList<TMultiCursorPos>& carets) override { FMultiCursorList = carets; }
    void UpdateRegion(int, bool, bool) override {}
    void ChangeLineHistory(int) override {}
    void LSPMemoChangeSet(int, int, bool bChangeEvent) override { if (bChangeEvent) FireMemoChange(); }
    void LSPMemoChangeInsert(int, int, bool bChangeEvent) override { if (bChangeEvent) FireMemoChange(); }
    void LSPMemoChangeDelete(int, int, bool bChangeEvent) override { if (bChangeEvent) FireMemoChange(); }
    void FireMemoChange() override { if (OnMemoChange) OnMemoChange(this); }
    void InsertChar(QChar c) override;
    void EnterPress() override;
    void Backspace() override;
    void DeleteChar(int oldX, int oldY) override;
    void InsertLine(int line, const QString& text) override;
    void DeleteLine(int index) override;
    void DeleteCurrentLine() override { DeleteLine(FCurY); }
    void InsertText(const QString& value, bool bInsertAtBOL) override;
    void DeleteSelection(bool bRepaint, bool bUndo, bool bSilent, bool bMultiDelete) override;
    void DeleteSelectionSilent() override { DeleteSelection(false, false, true, false); }
    void DeleteColSelection(bool bRepaint, bool, bool, bool) override { DeleteSelection(bRepaint, false, false, false); }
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
    std::shared_ptr<const TBkSyntax> GetSyntaxAtLineFromThread(int line, const TStyle& style) override;
    QString IdentifierAtCursorFromThread() override { return QString(); }
    void CheckTagsToHighlight() override {}
    void CodeExplorerUpdate(bool) override {}
    void DoInvalidateAnnotationBar() override {}
    void DoInvalidateDocumentMap() override {}
    void InvalidateAnnotationNodes() override {}
    void UpdateTodoList(bool, const QList<TBkTodoItem>&) override {}
    void UpdateBraceLines(int xLeft, int yLeft, int xRight, int yRight) override;
    void UpdateFoldData(bool bRedraw) override;
    void UpdateMatchingWordsInMethod(const QString&, int, int) override {}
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
    void MakeCaret() {}
    void DestroyCaret() { FHasCaret = false; }
    void PlaceCursorLine();
    void PublishState();
    TQvMemoStrings& Store() const { return *Lines(); }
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
    QStringList FCodeExplorerTagsList, TodoList, FAutoCompleteList, FFolderList, FHighlightExpressionList;
    QStringList FLSPDiagnostics, MonitorLogFileOptions, FHighlightSelections, FHighlightWords, FHighlightFinds;
    QList<TMultiCursorPos> FMultiCursorList;
    TBkEditorState FBkState;
    mutable std::recursive_mutex FLock;   // guards switching the active syntax definition
    QScrollBar* FSbVert = nullptr;
    QScrollBar* FSbHorz = nullptr;

    QString FFilePath, FTempFilePath, FServerPath;
    bool FModified = false, FModifiedAndSaved = false, FNewDocument = false, FNewAtStartup = false;
    int FDefaultEncoding = 1252;
    int FCodePageXML = -1;
    TTextCoding FTextCoding = tcAnsi;
    bool FUseBOM = false;
    bool FBinaryMode = false, FIsOpenedAsBinaryFile = false, FHexView = false, FHexTextAsAscii = false;
    bool FTextDiffMode = false;
    bool FHasLoaded = false;
    bool FClosing = false;
    bool FLetRefresh = true;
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
    int FActiveLine = -1, FSkipLine = -1, FHintLeft = -1;
    int KeyboardCodePage = -1;
    int FCurrentNavigateY = -1000, FPrevNavigateY = -1000;
    int FOldFoldLine = -1, FCurFoldStart = -1, FCurFoldEnd = -1, FFoldHighlightCurrent = -1;
    int FFoldHighlightMatching = -1, FOldDocMapLine = -1;
    bool FWordCompleteActive = false;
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
    bool FAllowNodes = false, FUrlAware = false, FAllowURLClick = false, FLineNumbers = false;
    int FLineNumberStart = 1, FNodeIndex = 2, FIndentLineWidth = 1, FSpellLineWidth = 1;
    TSmartHighlightOptions FSmartHighlightOptions;
    bool FOldHighlightSelectedWords = false;
    QString FHighlightMatchingWord;
    int FHighlightMatchingWordStart = -1, FHighlightMatchingWordEnd = -1;
    TFoldNodeVisibilityRec FFoldNodesVisibilityRec;
    bool FUpdateSpelling = false, FUpdateFolding = false, FUpdateCodeExplorerTags = false;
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
    mutable QString FWB;   // work buffer of the display text

    // ---- fields and helpers: properties, events and control messages ----

    // ---- fields and helpers: caret, insertion, deletion, change history and change log ----

    // ---- fields and helpers: caret movement, keyboard input and clipboard ----

    // ---- fields and helpers: word wrap, scrolling, whole-text operations and view modes ----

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
    bool FShowTabs = false, FShowCRLF = false, FShowControlCharactersInSelection = false, FExtendedSelection = false;
    bool FCtrlColorFollowSyntax = false, FMultiColorBraces = false, FBraceHighlightBold = false;
    bool FBraceHighlightUnderline = false, FBraceHighlightRectangle = false, FHighlightCurrentNode = false;
    bool FSuspendPainting = false, FDisableBoldItalic = false, FInternalFontLeading = false, FRepositionCaret = false;
    bool FHideCaret = false, FCtl3D = false, FCanSaveFileInfo = false, FUpdateDraw = false;
    bool FHighlightAlternateLines = false, FMonitorLogFileMode = false, FBorderStyleSingle = false, FKeyIsDown = false;
    TColor FBkTextColor = 0x1FFFFFFF, FCtrlColor = 0x808080, FCtrlColorBk = 0x1FFFFFFF, FRgnColor = 0x808080;
    TColor FIndentGuideColor = 0xC0C0C0, FInTagHighlightColor = 0x1FFFFFFF, FInTagHighlightColor2 = 0x1FFFFFFF;
    TColor FSyncEditBkColor = 0xFFFCE0, FHighlightMatchingWordColor = 0xFFFFFF;
    TColor FBraceHighlightColor = 0x1FFFFFFF, FBraceHighlightColorE = 0x1FFFFFFF;
    TColor FBraceHighlightTextColor = 0x1FFFFFFF, FBraceHighlightTextColorE = 0x1FFFFFFF;
    TMarginLineType FRightMarginLine = mSolid;
    int FTextLead = 0, FTabInt = 0, FDocMapTabInt = 0, FKeyScroll = 0;

};

// The editor that documents and dialogs create; the command set is added to it.
class TQvMemo : public TQvCustomMemo {
    Q_OBJECT
public:
    explicit TQvMemo(QWidget* parent = nullptr) : TQvCustomMemo(parent) {}
};
