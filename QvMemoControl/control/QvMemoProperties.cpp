// Property accessors of the editor control that do more than store their value.
#include "QvMemo.h"
#include "common/QvHotPath.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/analysis/bkthread.h"
#include "platform/AnsiCodePage.h"
#include "platform/CodePages.h"

#include <QScrollBar>
#include <cmath>

int TQvCustomMemo::ScaleByDPI(double value) const
{
    return int(std::nearbyint(value * FCurrentDPI / 96.0));   // the default rounding mode: halves to even
}

// ---- text and file ----

void TQvCustomMemo::SetLines(const TQvMemoStrings* value)
{
    if (!value) return;
    FLines->Clear();
    FLines->AddStrings(*value);
    if (FLines->GetCount() == 0) FLines->Add(QString());
    SelectionChanged();
    Invalidate();
}

void TQvCustomMemo::SetInternalLines(const TQvMemoStrings* value)
{
    if (IsSplitSlaveWithMaster())
        FSplitMemo->SetInternalLines(value);
    else if (value)
        FLines->Assign(value);
}

QString TQvCustomMemo::MemoText() const
{
    return GetLineText(0, LineCount() - 1);
}

QString TQvCustomMemo::MemoTextLF() const
{
    if (FBinaryMode) {
        QString b = MemoText();
        b.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return b;
    }
    // Built in one pass: replacing every CR LF of MemoText moves the rest of the text once per line.
    const TQvMemoStrings& L = Store();
    const int n = LineCount();
    qsizetype total = n;
    for (int i = 0; i < n; ++i) total += L.GetLineLength(i);
    QString s, row;   // each row through one reused buffer: no string made per row
    s.reserve(total);
    for (int i = 0; i < n; ++i) {
        const int len = L.GetBuffer(i, row);
        s.append(row.constData(), len);
        if (i + 1 < n && !L.IsLineWrapped(i + 1)) s += u'\n';
    }
    return s;
}

QString TQvCustomMemo::Text() const
{
    QString s = MemoText();
    switch (Store().SysTextType()) {
    case sttUnix:
    case sttMixedUnix: s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); break;
    case sttMac:
    case sttMixedMac: s.replace(QStringLiteral("\r\n"), QStringLiteral("\r")); break;
    default: break;
    }
    return s;
}

void TQvCustomMemo::SetMemoText(const QString& value)
{
    const bool halted = FHaltBkThread;
    SuspendThread(true);
    try {
        Store().SetTextStr(value);
        if (Store().GetCount() == 0) Store().Add(QString());
        Store().ResetWrapCache();
    } catch (...) {
        if (!halted) SuspendThread(false);
        throw;
    }
    if (!halted) SuspendThread(false);
}

void TQvCustomMemo::SetText(const QString& value)
{
    DetachLinesChange();
    Store().SetTextStr(value);
    if (Store().GetCount() == 0) Store().Add(QString());
    Store().ResetWrapCache();
    AttachLinesChange();
    LinesChanged(true, false, true);
}

void TQvCustomMemo::SetFilePath(const QString& value)
{
    FFilePath = value;
    Store().SetFileName(value);
    if (FSplitMemo && FSplitMemo->FilePath() != value) FSplitMemo->SetFilePath(value);
}

void TQvCustomMemo::SetUseBOM(bool value)
{
    FUseBOM = value;
    if (!FSplitSlave && FSplitMemo) FSplitMemo->SetUseBOM(value);
}

void TQvCustomMemo::SetDefaultEncoding(int value)
{
    FDefaultEncodingChosen = !(value == 0 || value == 50001);
    FDefaultEncoding = FDefaultEncodingChosen ? value : AnsiCodePage::SystemAnsiCodePage();
}

bool TQvCustomMemo::PlainTextIsUtf8() const
{
    return !FDefaultEncodingChosen && LocaleIsUtf8();
}

int TQvCustomMemo::UndoSize() const
{
    return FUndoList->Limit();
}

void TQvCustomMemo::SetUndoSize(int value)
{
    if (value != FUndoList->Limit()) FUndoList->SetLimit(value);
}

// ---- syntax, folding and analysis ----

void TQvCustomMemo::SetSyntaxStyles(TQvCustomMemoStyles* value)
{
    if (FClosing) return;
    FActive->SetSyntaxStyles(value);
    FBkState.HasStyles = value != nullptr;
    FBkState.IsJSON = IsJSON();
    PublishSyntaxSnapshots();
}

void TQvCustomMemo::SetSyntaxStylesThread(TQvCustomMemoStyles* value)
{
    if (FClosing) return;
    FActive->SetSyntaxStylesThread(value);
    FBkState.HasStylesThread = value != nullptr;
}

QV_TYPING_PATH bool TQvCustomMemo::IsJSON() const
{
    const TQvCustomMemoStyles* st = SyntaxStyles();
    return st && st->SyntaxName == QLatin1String("JSON");
}

void TQvCustomMemo::SetIsHtml(bool value)
{
    FIsHtml = value;
    FBkState.Html = value;
    FActive->SetIsHtml(value);   // also copies the definition's three in-tag highlight colours
    PublishSyntaxSnapshots();
}

void TQvCustomMemo::SetTagsCaseSensitive(bool value)
{
    if (value == FTagsCaseSensitive) return;
    FTagsCaseSensitive = value;
    Invalidate();
}

QV_TYPING_PATH bool TQvCustomMemo::RegionNodes() const
{
    bool r;
    const TQvCustomMemoStyles* st = SyntaxStyles();
    if (st && (!st->Nodes.empty() || !st->Rgn_Start.isEmpty()))
        r = true;
    else if (st)
        r = st->NodeOpt_FoldOnIndention;
    else
        r = FHaveSelNodes;   // without a definition only selection folds can exist
    const_cast<TQvCustomMemo*>(this)->FRegionNodes = r;
    // Asked many times per keystroke: the shared flag is written only when it changes (a fenced store each time).
    if (FBkState.RegionNodes.load(std::memory_order_relaxed) != r)
        const_cast<TQvCustomMemo*>(this)->FBkState.RegionNodes = r;
    return r;
}

void TQvCustomMemo::SetRegionNodes(bool value)
{
    const TQvCustomMemoStyles* st = SyntaxStyles();
    // A definition that folds on indentation only stores False here; the next read gives True again.
    if (st && st->Nodes.empty() && st->Rgn_Start.isEmpty())
        value = false;
    else if (!st)
        value = FHaveSelNodes;
    FRegionNodes = value;
    FBkState.RegionNodes = value;
    FScanHost.FRegionNodes = value;
}

void TQvCustomMemo::SetFoldNodesVisible(bool value)
{
    // The markers stay visible while a fade-out runs; the fade timer's tick clears the state at its end.
    FFoldNodesVisible = true;
    if (FAlwaysShowFoldNodes) {
        FFoldNodesVisible = value;
        FTimers->FoldNodeFadeTimer->stop();
        return;
    }
    // A fade: the timer's ticks decide the visibility, so marks fading out stay drawn until the last step.
    FFoldNodesVisibilityRec.FadeIn = value;
    FFoldNodesVisibilityRec.Inc = 3;
    FTimers->FoldNodeFadeTimer->setInterval(10);
    FTimers->FoldNodeFadeTimer->start();
}

void TQvCustomMemo::SetNodeIndex(int value)
{
    if (value == FNodeIndex) return;
    FNodeIndex = value;
    Invalidate();
}

void TQvCustomMemo::SetUpdateCodeExplorer(bool value)
{
    std::lock_guard<std::recursive_mutex> g(FLock);
    FUpdateCodeExplorer = value;
    FBkState.UpdateCodeExplorer = value;
    if (FBkThread) {
        FBkThread->CodeCounter = 0;
        FBkThread->TodoCounter = 0;
    }
}

void TQvCustomMemo::SetUpdateSpelling(bool value)
{
    FUpdateSpelling = value;
    FBkState.UpdateSpelling = value;
    if (FBkThread) FBkThread->SpellCounter = 0;
}

void TQvCustomMemo::SetUpdateFolding(bool value)
{
    FUpdateFolding = value;
    FBkState.UpdateFolding = value;
    if (FBkThread) FBkThread->FoldCounter = 0;
}

void TQvCustomMemo::SetUpdateCodeExplorerTags(bool value)
{
    if (FClosing) return;
    FUpdateCodeExplorerTags = value;
    FBkState.UpdateCodeExplorerTags = value;
    if (FBkThread) FBkThread->TagCounter = 0;
}

bool TQvCustomMemo::AllowSpellCheck() const
{
    bool allow = false;
    if (OnAllowSpellCheck) OnAllowSpellCheck(const_cast<TQvCustomMemo*>(this), allow);
    return allow;
}

// ---- highlighting and colours ----

void TQvCustomMemo::SetColorIndexed(int index, TColor value)
{
    switch (index) {
    case 0:
        FBackgroundColor = value;
        if (value == FBkColor) return;
        FBkColor = value;
        SetHighlightLine(FHighlightLine);
        break;
    case 1:
        if (value == FSelColor) return;
        FSelColor = value;
        break;
    default:
        if (value == FSelBkColor) return;
        FSelBkColor = value;
        break;
    }
    Invalidate();
}

void TQvCustomMemo::SetGutterColor(TColor value)
{
    if (value == FGutter->Color) return;
    FGutter->Color = value;
    FGutter->UpdateWidth();
}

void TQvCustomMemo::SetGutterColorTo(TColor value)
{
    FGutter->ColorTo = value;
    Invalidate();
}

void TQvCustomMemo::SetRightMarginColor(TColor value)
{
    if (value == FRightMarginColor) return;
    FRightMarginColor = value;
    Invalidate();
}

void TQvCustomMemo::PlaceCursorLine()
{
    SetCurX(FCurX);   // re-places the caret-line marker with the caret
    PlaceCursorLineBar();
}

void TQvCustomMemo::SetCursorLineColor(TColor value)
{
    FCursorLineColor = value;
    PlaceCursorLine();
}

void TQvCustomMemo::SetCursorLineType(TMarginLineType value)
{
    FCursorLineType = value;
    FCursorLineDotted = value == mDotted;
    PlaceCursorLine();
}

void TQvCustomMemo::SetShowCursorLine(bool value)
{
    FShowCursorLine = value;
    FCursorLineShown = value && FMonospacedFont;
    PlaceCursorLine();
}

void TQvCustomMemo::SetActiveLine(int value)
{
    FActiveLine = value;
    Invalidate();
}

void TQvCustomMemo::SetLineNumbers(bool value)
{
    FLineNumbers = value;
    Invalidate();
}

void TQvCustomMemo::SetLineNumberStart(int value)
{
    if (value < 0 || value == FLineNumberStart) return;
    FLineNumberStart = value;
    Invalidate();
}

void TQvCustomMemo::SetHighlightBraces(bool value)
{
    FHighlightBraces = value;
    FBkState.HighlightBraces = value;
    if (!value) FLeftBrace = FRightBrace = TBracePoint{};
}

void TQvCustomMemo::SetHighlightWordInsideMethod(bool value)
{
    FHighlightWordInsideMethod = value;
    FBkState.HighlightWordInsideMethod = value;
    if (value) return;
    FHighlightMatchingWord.clear();
    FHighlightMatchingWordStart = FHighlightMatchingWordEnd = -1;
    Invalidate();
}

void TQvCustomMemo::SetSmartHighlight(bool value)
{
    FSmartHighlightOptions.Enabled = value;
    FOldHighlightSelectedWords = value;
}

void TQvCustomMemo::SetSyncEdit(bool value)
{
    if (value && !FSyncEdit) {
        FOldHighlightSelectedWords = FSmartHighlightOptions.Enabled;
        FSmartHighlightOptions.Enabled = false;
    } else if (!value && FSyncEdit) {
        FSmartHighlightOptions.Enabled = FOldHighlightSelectedWords;
    }
    FSyncEdit = value;
}

void TQvCustomMemo::SetUrlAware(bool value)
{
    if (value == FUrlAware) return;
    FUrlAware = value;
    Invalidate();
}

void TQvCustomMemo::SetURLStyle(TCharStyle* value)
{
    if (value && value != FUrlStyle.get()) FUrlStyle.reset(value);
}

// ---- fonts, caret and editing modes ----

void TQvCustomMemo::SetFont(const QFont& value)
{
    FFontHeight = value.pointSize();
    FUseAltFont = false;
    FFont = value;
    FontChanged();
}

void TQvCustomMemo::SetAltFont(const QFont& value)
{
    FAltFontHeight = value.pointSize();
    FUseAltFont = true;
    FAltFont = value;
    FontChanged();
}

void TQvCustomMemo::SetFontQuality(TFontQuality value)
{
    FFontQuality = value;
    FontChanged();
}

void TQvCustomMemo::SetCharSpaceEx(int value)
{
    FCharSpaceEx = ScaleByDPI(value);
    FCharSpaceExTemp = value;
    FontChanged();
}

void TQvCustomMemo::SetFontIncreaseValue(int value)
{
    const bool changed = value != FFontIncreaseValue;
    FFontIncreaseValue = value;
    if (changed) FontChanged();
}

void TQvCustomMemo::SetCaretWidth(int value)
{
    if (value == 0)
        FCaretWidth = -1;
    else
        FCaretWidth = int(std::ceil(double(value) * ScaleByDPI(15) / 15.0));
    if (FHasCaret) DestroyCaret();
    MakeCaret();
}

void TQvCustomMemo::SetOverwrite(bool value)
{
    FOverwrite = value;
    if (FHasCaret) DestroyCaret();
    MakeCaret();
}

void TQvCustomMemo::SetReadOnly(bool value)
{
    if (Store().MonitorLogFile()) {
        FReadOnly = true;
        return;
    }
    const bool changed = value != FReadOnly;
    FReadOnly = value;
    if (changed && isVisible() && focusPolicy() != Qt::NoFocus && !FHasCaret) MakeCaret();
}

void TQvCustomMemo::SetMultiEditMode(bool value)
{
    if (OnSelectionChange) OnSelectionChange(this, value != FMultiEditMode);
    FMultiEditMode = FAllowMultiEditMode ? value : false;
}

void TQvCustomMemo::SetMemoCursor(Qt::CursorShape value)
{
    setCursor(value);
    FOldCursor = value;
}

void TQvCustomMemo::SetAutoHintParameters(TAutoHintParameters value)
{
    FAutoHintParameters = value;   // the hint windows hide themselves when they exist
}

void TQvCustomMemo::SetTabSize(int value)
{
    if (FEdCfg_TabWidth > 0) value = FEdCfg_TabWidth;   // an .editorconfig's width stays over the settings'
    if (value < 1) value = 1;
    FTabSize = value;
    FScanHost.FTabSize = value;
    FMetrics.SetTabSize(value);
    Invalidate();
}

void TQvCustomMemo::SetUseRTL(bool value)
{
    FUseRTL = value;
    FMetrics.SetRightToLeft(value);
    Invalidate();
}

void TQvCustomMemo::SetForcewrapLength(int value)
{
    FForcewrapLength = std::clamp(value, 1, 16384);
    FWB.reserve(FForcewrapLength + 100);
}

void TQvCustomMemo::SetWrapAtColumn(bool value)
{
    FWrapAtColumn = value;
    if (value) FWrapAtRightMargin = false;
    if (!FWrapAtColumn && !FWrapAtRightMargin) FHardWrapAtRightMargin = false;
}

void TQvCustomMemo::SetWrapAtRightMargin(bool value)
{
    FWrapAtRightMargin = value;
    if (value) FWrapAtColumn = false;
    if (!FWrapAtColumn && !FWrapAtRightMargin) FHardWrapAtRightMargin = false;
}

void TQvCustomMemo::SetHardWrapAtRightMargin(bool value)
{
    FHardWrapAtRightMargin = value && !FBinaryMode && (FWrapAtRightMargin || FWrapAtColumn);
}

void TQvCustomMemo::SetColumnMode(bool value)
{
    if (value == FColumnMode) {
        // Switched on while a gesture holds the mode: the mode now outlasts the gesture.
        if (value && FColumnModeRelease) {
            FColumnModeRelease = false;
            if (OnColumnModeChange) OnColumnModeChange(this, true);
            if (!FSplitSlave && FSplitMemo) FSplitMemo->SetColumnMode(true);
        }
        return;
    }
    ApplyColumnMode(value, false);
}

void TQvCustomMemo::BeginColumnModeGesture()
{
    if (!FColumnMode) ApplyColumnMode(true, true);
}

void TQvCustomMemo::EndColumnModeGesture()
{
    if (FColumnMode && FColumnModeRelease) ApplyColumnMode(false, false);
}

// A key that edits ends a gesture's block first: the block goes as Delete takes it, and the key then acts as outside
// column mode at the caret, with nothing selected (the block's corners read as a stream selection would take text
// that was never shown selected). True when a block of width was deleted. A column caret over several rows (what
// typing over the block leaves) stays: Backspace, Delete and the rest act on every row, as in column mode.
bool TQvCustomMemo::EndColumnModeGestureForEdit()
{
    if (!ColumnModeGesture()) return false;
    const TColCorners c = ColumnCorners();
    if (c.left == c.right && c.top != c.bottom && FSelStartY != FSelEndY) return false;
    const bool block = CanCopy() && c.left != c.right;
    if (block) DeleteColSelection(true, true, false, false);
    EndColumnModeGesture();
    ClearSelection(true);
    return block;
}

void TQvCustomMemo::ApplyColumnMode(bool value, bool gesture)
{
    FColumnMode = value;
    // The mark is set before the handlers run, so that they can tell a gesture's block from the chosen mode.
    FColumnModeRelease = value && gesture;
    if (OnColumnModeChange) OnColumnModeChange(this, value);
    FontChanged();
    if (!FClosing) {
        ScrollCursorIntoView(true, false);
        UpdateCaretPos(true);
    }
    if (!FSplitSlave && FSplitMemo) FSplitMemo->ApplyColumnMode(value, gesture);
}

// ---- layout, view modes and window ----

void TQvCustomMemo::SetNoUpdate(bool value)
{
    FNoUpdate = value;
    setUpdatesEnabled(!value);
}

void TQvCustomMemo::SetGutterWidth(int value)
{
    FGutterWidth = std::max(0, value);
    Invalidate();
}
