// Document operations of the full editor that touch its file: saving with the save-time clean-ups and a
// time-stamped backup, following a growing log file, the bookkeeping of hex editing and the conversion to another
// 8-bit code page as one undo step.
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoBackup.h"

#include "QvMemoControl/undo/QvMemoUndoLines.h"

#include <QFileInfo>

// ---------------------------------------------------------------------------------------------------------------
// Saving

bool TQvMemo::SaveDocument(bool bBackup, bool bBackupExt, bool bSilent, bool bSaveTempFile,
                           const QString& sBackupFolder, bool bAutoSave, bool bAlwaysRunSaveFunctions)
{
    return SaveToFile(FilePath(), bBackup, bBackupExt, bSilent, bSaveTempFile, sBackupFolder, bAutoSave,
                      bAlwaysRunSaveFunctions);
}

void TQvMemo::RunSaveCleanUps()
{
    if (SaveTabsAsSpaces()) acnConvertTabsToSpaces(true);
    if (SaveWithoutTrailingSpaces()) acnRemoveTrailingWhiteSpaces(true);
    if (SaveWithoutTrailingBlankLines()) RemoveTrailingBlankLinesAtSave(AllowTrailingBlankLineAtSave());
    if (SaveAndRemoveCharacters()) acnRemoveCharactersFromText(RemoveCharsString());
    if (InsertFinalNewline()) AddFinalNewlineAtSave();
}

// The text ends with a line break (an empty last line); an empty text stays empty. One undo step, the caret and
// the selection where they were.
void TQvMemo::AddFinalNewlineAtSave()
{
    const int last = LineCount() - 1;
    if (last < 0 || LineLength(last) == 0 || ReadOnly()) return;
    const int cx = CurX(), cy = CurY(), sx = SelStartX(), sy = SelStartY(), ex = SelEndX(), ey = SelEndY();
    const int end = LineLength(last);
    SetSelectionFields(end, last, end, last);
    SetTextCursorValues(end, last);
    InsertSelection(QStringLiteral("\r\n"), false, false, false, false, true);
    SetTextCursorValues(cx, cy);
    SetSelectionFields(sx, sy, ex, ey);
}

// The line command's save form: it keeps one blank line after text when the option allows it.
void TQvMemo::RemoveTrailingBlankLinesAtSave(bool) { DeleteTrailingBlankLines(true); }

bool TQvMemo::SaveToFile(const QString& filename, bool bBackup, bool bBackupExt, bool bSilent, bool bSaveTempFile,
                         const QString& sBackupFolder, bool bAutoSave, bool bAlwaysRunSaveFunctions)
{
    if (FClipTabs > 0) {
        // A clip's markers never reach the file: a save ends the clip first; an automatic one waits for its end.
        if (bAutoSave) return false;
        EndClipSession();
    }
    ThreadHalt halt(*this);
    if (bAlwaysRunSaveFunctions || (!bSilent && !bSaveTempFile && !BinaryMode())) RunSaveCleanUps();
    if (bAutoSave && bSilent && !Modified()) {
        // Nothing changed since the last save (also no edit that left no undo record): nothing is written.
        const TQvUndoList* list = InternalUndoList();
        if (!list || list->SavePos() == list->Pos()) return false;
    }
    if (bBackup) {
        std::function<void(const QString&)> report;
        if (OnBackupError) report = [this](const QString& folder) { OnBackupError(this, folder); };
        QvMemoBackup::MakeBackup(filename, bBackupExt, sBackupFolder, report, QDateTime::currentDateTime(),
                                 MaxBackupFiles());
    }
    return TQvCustomMemo::SaveToFile(filename, bBackup, bBackupExt, bSilent, bSaveTempFile, sBackupFolder, bAutoSave,
                                     bAlwaysRunSaveFunctions);
}

// ---------------------------------------------------------------------------------------------------------------
// Log-file mode

bool TQvMemo::MonitorLogFileMode() const { return FMonitorLogFileMode; }

void TQvMemo::SetMonitorLogFileMode(bool V)
{
    if (V && Modified()) {
        // Following the file reloads it: the edits go only when the user says so.
        if (!OnConfirmLogFileReload || !OnConfirmLogFileReload(this)) return;
    }
    if (MonitorLogFileFollowTail()) GoDocumentEnd();
    SetMonitorLogFileOptions(false);
    if (V && Modified()) ReloadFile(false);
    const bool was = FMonitorLogFileMode;
    if (V && !was) FReadOnlyBeforeLogFile = ReadOnly();
    FMonitorLogFileMode = V;
    Store().SetMonitorLogFile(V);
    if (V) {
        if (!was) Store().SetCurrentStreamPos(QFileInfo(FilePath()).size());
        SetReadOnly(true);
    } else if (was) {
        SetReadOnly(FReadOnlyBeforeLogFile);
    }
    if (OnFollowTail) OnFollowTail(this, V);
    Invalidate();
}

void TQvMemo::SetMonitorLogFileOptions(bool bRepaint)
{
    if (!OnGetFollowTailOptions) return;
    OnGetFollowTailOptions(this, MonitorLogFileOptions);
    if (bRepaint) Invalidate();
}

void TQvMemo::GoDocumentEnd()
{
    const int last = std::max(0, LineCount() - 1);
    SetCurY(last);
    SetCurX(LineLength(last));
}

std::int64_t TQvMemo::AppendTail()
{
    if (!FMonitorLogFileMode) return 0;
    const QFileInfo fi(FilePath());
    const std::int64_t size = fi.exists() ? fi.size() : -1;
    if (size <= Store().CurrentStreamPos()) return 0;
    {
        ThreadHalt halt(*this);
        Store().AppendTail();
    }
    ClearLineStylesFrom(0);
    if (MonitorLogFileFollowTail()) {
        SetCurY(std::max(0, LineCount() - 1));
        SetCurX(0);
    }
    LinesChanged(true, false, true);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Hex editing

void TQvMemo::HexEditBegin()
{
    SetTextModeEncoding(Store().CodePage());
    SetTextModeEncodingBOM(Store().UseBOM());
    SetTextModeWordWrap(WordWrap());
    SetTextModeFileTimeStamp(FileTimeStamp());
    if (Modified()) AddHexEditBarrier();
}

void TQvMemo::HexEditEnd()
{
    if (Modified()) AddHexEditBarrier();
}

void TQvMemo::AddHexEditBarrier()
{
    auto u = std::make_unique<TEnterHexEditUndo>();
    u->SetUndoData(this, 0, 0, CurX(), CurY(), CurX(), CurY(), QString(), false);
    AddUndo(std::move(u));
}

// ---------------------------------------------------------------------------------------------------------------
// Code-page conversion

void TQvMemo::ConvertLinesForCodePage(int cp)
{
    TQvMemoStrings& st = Store();
    if (!IsASCII()) {
        if (cp <= 869) {
            st.ConvertStringLinesToAscii(cp);
            SetIsASCII(true);
            // A plain document ("Text", or "PlainText" as the documents name it) shows DOS characters as a terminal.
            if (SyntaxType() == QLatin1String("Text") || SyntaxType() == QLatin1String("PlainText"))
                SetSyntaxType(QStringLiteral("Terminal"));
        } else if (!BinaryMode()) {
            st.ConvertAnsiLinesToAnsi(cp);
            if (SyntaxType() == QLatin1String("Terminal")) SetSyntaxType(QStringLiteral("Text"));
        }
    } else if (cp > 869) {
        st.ConvertAsciiLinesToString();
        st.ConvertStringLinesToAnsi(cp);
        SetIsASCII(false);
        if (SyntaxType() == QLatin1String("Terminal")) SetSyntaxType(QStringLiteral("Text"));
    }
}

void TQvMemo::UpdateForCodePage(int cp)
{
    TQvMemoStrings& st = Store();
    const int oldCp = int(st.CodePage());
    const bool oldAscii = IsASCII();
    const QString oldSyntax = SyntaxType();
    auto u = std::make_unique<TConvertCodepageUndo>();
    u->SetUndoData(this, 0, 0, CurX(), CurY(), CurX(), CurY(), QString(), false);
    u->SetcpFrom(oldCp);
    u->SetcpTo(cp);
    u->SetasciiFrom(oldAscii);
    u->SetbomFrom(UseBOM());
    u->SetbomTo(UseBOM());
    // The record keeps the lines (logical); a failed conversion is put back from the rows as they were.
    QStringList lines;
    std::vector<QString> rows;
    rows.reserve(size_t(LineCount()));
    for (int r = 0; r < LineCount(); ++r) {
        rows.push_back(st.Get(r));
        if (r == 0 || !RowIsWrapped(r)) lines << GetUnwrappedLine(r);
    }
    u->SetLines(lines);
    const bool refresh = LetRefresh();
    SetLetRefresh(false);
    DetachLinesChange();
    struct Finish {
        TQvMemo* m;
        bool refresh;
        ~Finish()
        {
            m->AttachLinesChange();
            m->SetLetRefresh(refresh);
            m->LinesChanged(false, true, true);
            m->Invalidate();
        }
    } finish{this, refresh};
    try {
        ConvertLinesForCodePage(cp);
    } catch (...) {
        for (int r = 0; r < int(rows.size()) && r < LineCount(); ++r)
            if (st.Get(r) != rows[size_t(r)]) st.SetLineString(r, rows[size_t(r)]);
        SetIsASCII(oldAscii);
        SetSyntaxType(oldSyntax);
        st.SetCodePage(std::uint32_t(oldCp));
        throw;
    }
    u->SetasciiTo(IsASCII());
    st.SetCodePage(std::uint32_t(cp));
    // The record marks the text modified; an undo back to the saved state clears the mark.
    if (InternalUndoList()) AddUndo(std::move(u));
    else SetModified(true);
}

