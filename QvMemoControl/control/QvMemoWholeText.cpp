// Whole-text and file operations of the editor control: emptying, the line-change handler, reload and save.
#include "QvMemo.h"

#include <QFileInfo>

TQvCustomMemo::ThreadHalt::ThreadHalt(TQvCustomMemo& m, bool bWait) : FMemo(m), FWasHalted(m.FHaltBkThread)
{
    if (!FWasHalted) m.SuspendThread(true);   // (an edit inside an edit: halted already)
    if (bWait) m.WaitForThreadPass(false);
}

TQvCustomMemo::ThreadHalt::~ThreadHalt()
{
    if (!FWasHalted && !FMemo.FClosing) FMemo.SuspendThread(false);
}

void TQvCustomMemo::Clear(bool, bool bInvalidate)
{
    auto home = [&] {
        if (bInvalidate) {
            SetCurX(0);
            SetCurY(0);
        } else {
            FCurX = FCurY = 0;
        }
    };
    home();
    FLeftCol = FTopLine = FRealTopLine = 0;
    FLetRefresh = false;
    FWordWrap = false;   // the rows are discarded below, not unwrapped
    FScanHost.FWordWrap = false;
    ClearLineStylesFrom(0);
    FBookmarkList.fill(false);
    home();
    SetSelectionFields(0, 0, 0, 0);
    Store().ClearQuick();
    if (bInvalidate) {
        FLetRefresh = true;
        LinesChanged(false, false, true);
    }
}

void TQvCustomMemo::LinesChanged(bool bRedraw, bool bNew, bool bSetCaret)
{
    if (FClosing || !FLetRefresh) return;
    if (FDocMapDrawType != dmrForce) FDocMapDrawType = dmrUpdate;
    FOffsetScrollMode = osmNotAllow;
    if (OnChange) OnChange(this);
    FUpdate = true;
    ThreadHalt halt(*this);
    if (Store().GetCount() == 0) Store().AppendRow(QStringView());
    // Forced wrap follows the longest line while word wrap is off. The longest line keeps its length here:
    // lowering it to ForcewrapLength + 100 would put it below the threshold, and the next change would unwrap
    // the text that still holds the long line. A rebuild in progress is left alone.
    // Both in characters: the longest line's length is kept 100 above it.
    const std::int64_t T = std::int64_t(FForcewrapLength) + 100;
    if (FInvalidatingWrap) {
    } else if (FMaxLength > T && !FForceWrap && !FWordWrap) {
        FForceWrap = true;
        DoWrap(true);
    } else if (FMaxLength < T && FForceWrap && !FWordWrap) {
        FForceWrap = false;
        UnWrap(true);
    } else if (FWrapEditDepth == 0 && FWrapDirtyFirst >= 0) {
        RewrapDirtyRows();   // a long row that came outside an edit gets its rows now
    }
    ResizeScrollBars(bRedraw, 0);
    if (bNew) {
        FUpdate = true;
        FDoThreadInvalidate = true;
        SetUpdateFolding(true);
        SetUpdateCodeExplorerTags(true);
        Invalidate();
    } else {
        if (bSetCaret && !FHexView) {
            SetCurX(FCurX);
            SetCurY(FCurY);
        }
        FUpdate = false;
    }
    if (bRedraw) Invalidate();
}

void TQvCustomMemo::Saved(bool bSilent)
{
    TQvMemoStrings& st = Store();
    try {
        for (int i = 0; i < LineCount(); ++i)
            if (st.RowFlag(i, abChanged))
                st.ModifyRowChangeMarks(i, [](TQvMemoStrings::TRowChangeMarks& m) {
                    m.Saved = true;
                    m.LastSavedAt = m.History;
                });
    } catch (...) {
    }
    FNewDocument = false;
    FModifiedAndSaved = true;
    FModified = false;
    FDiffModeModified = false;
    if (TQvUndoList* u = (FTextDiffMode && FDiffModeUndoList) ? FUndoList.get() : InternalUndoList()) {
        u->SetSavePosIndex(0);
        u->SetSavePos(u->Pos());
        u->EndMerging();
    }
    // Both panes of a split view show one text: the partner is saved too.
    if (FSplitMemo) {
        FSplitMemo->FModified = false;
        FSplitMemo->FNewDocument = false;
        FSplitMemo->FModifiedAndSaved = true;
        if (!bSilent) FSplitMemo->Invalidate();
    }
    if (!bSilent) Invalidate();
}

bool TQvCustomMemo::SaveToFile(const QString& filename, bool, bool, bool bSilent, bool bSaveTempFile, const QString&,
                               bool, bool)
{
    ThreadHalt halt(*this);
    FLastSaveError.clear();
    const bool ok = Store().SaveToFile(filename, nullptr, &FLastSaveError);
    if (ok && !bSaveTempFile) Saved(bSilent);
    return ok;
}

void TQvCustomMemo::SaveToStream(QIODevice& Stream)
{
    ThreadHalt halt(*this);
    Store().SaveTextToStream(Stream);
}

void TQvCustomMemo::ReloadFile(bool bTempFile)
{
    const QString file = bTempFile ? FTempFilePath : FFilePath;
    struct ClearTemp {
        QString& path;
        ~ClearTemp() { path.clear(); }
    } clearTemp{FTempFilePath};
    if (file.isEmpty() || !QFileInfo::exists(file)) return;
    ThreadHalt halt(*this, true);
    TQvMemoStrings& st = Store();
    // Folds are opened so that every line is a plain row again.
    for (int i = 0; i < LineCount(); ++i)
        if (st.RowFlag(i, abHidden) || st.RowFlag(i, abNodeClosed) || st.RowFlag(i, abSelNodeClosed) ||
            st.RowFlag(i, abRgn_Closed)) {
            st.SetRowFlag(i, abHidden, false);
            st.SetRowFlag(i, abNodeClosed, false);
            st.SetRowFlag(i, abSelNodeClosed, false);
            st.SetRowFlag(i, abRgn_Closed, false);
        }
    ++FFoldGeneration;   // Hidden changed behind the fold code's back
    // Bookmarks ("line=number") and line marks by logical line.
    QStringList bookmarks;
    QList<int> linemarks;
    int logical = -1;
    for (int i = 0; i < LineCount(); ++i) {
        if (i == 0 || !st.IsLineWrapped(i)) ++logical;
        const TQvRow* r = st.GetPointerToListItem(i);
        if (r && r->FAttr && r->FAttr->Bookmark >= 0)
            bookmarks << QStringLiteral("%1=%2").arg(logical).arg(int(r->FAttr->Bookmark));
        if (st.RowFlag(i, abLinemark)) linemarks << logical;
    }
    const bool wasWrapped = FWordWrap;
    int cx = FCurX, cy = FCurY, tx = 0, ty = FTopLine;
    RowPosToLogical(cx, cy);
    RowPosToLogical(tx, ty);
    FWordWrap = false;   // the rows come back by one wrap of the new text
    FScanHost.FWordWrap = false;
    FForceWrap = false;
    st.LoadFromFile(file, true);
    FLetRefresh = true;
    // The file's text came in whole, past the edits that tell the preview: its page is made again.
    FUpdatePreviewFile = true;
    const int count = LineCount();
    if (ty >= count) tx = ty = 0;
    if (cy >= count) cx = cy = 0;
    FTopLine = FRealTopLine = 0;
    if (bTempFile) {
        FModified = true;
        if (TQvUndoList* u = InternalUndoList()) u->SetSavePosIndex(100);
    } else {
        FModified = false;
        FModifiedAndSaved = false;
        if (TQvUndoList* u = InternalUndoList()) u->SetSavePosIndex(0);
    }
    const QFileInfo fi(file);
    if (fi.exists()) SetReadOnly(!fi.isWritable());
    // Marks go back on lines that still exist (before wrapping: the store is one row per line now).
    FBookmarkList.fill(false);
    for (const QString& b : bookmarks) {
        const int line = b.section(QLatin1Char('='), 0, 0).toInt();
        const int nr = b.section(QLatin1Char('='), 1).toInt();
        if (line >= count || nr < 0 || nr > 9) continue;
        st.ModifyLineAttribute(line, [nr](TAttribute& a) { a.Bookmark = std::int8_t(nr); });
        FBookmarkList[size_t(nr)] = true;
    }
    for (int line : linemarks)
        if (line < count) st.SetRowFlag(line, abLinemark, true);
    if (wasWrapped && !FBinaryMode) SetWordWrap(true);
    // The view comes back on the rows of the new text: the same characters at the top and under the caret.
    const int topLogical = ty;
    LogicalPosToRow(tx, ty);
    LogicalPosToRow(cx, cy);
    FTopLine = ty;
    FRealTopLine = topLogical;
    ResetTopLine();
    FCurX = cx;
    FCurY = cy;
    FBkState.CurX = cx;
    FBkState.CurY = cy;
    SetSelectionFields(cx, cy, cx, cy);
    SetUpdateFolding(true);
    ResizeScrollBars(false, 0);
    Invalidate();
}
