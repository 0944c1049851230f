// Undo and redo of replace all and of the whole-text tools.
#include "QvMemoUndoReplaceAll.h"

#include "platform/Exception.h"

namespace {
// ReplaceAll on, repaints off and the direction's change-history flag for the lifetime of a step, also when it fails.
class ReplaceAllScope {
public:
    ReplaceAllScope(IQvMemoUndoHost* memo, bool bUndo, bool bDetach) : FMemo(memo), FUndo(bUndo), FDetach(bDetach)
    {
        bUndo ? memo->SetChangeHistoryUndo(true) : memo->SetChangeHistoryRedo(true);
        memo->SetReplaceAll(true);
        memo->SetLetRefresh(false);
        if (bDetach) memo->DetachLinesChange();
    }
    // Sets fixed values instead of ones saved on entry, and clears both history flags whichever
    // direction ran, so these scopes must not be nested.
    ~ReplaceAllScope()
    {
        FMemo->SetLetRefresh(true);
        if (FDetach) FMemo->AttachLinesChange();
        FMemo->SetChangeHistoryUndo(false);
        FMemo->SetChangeHistoryRedo(false);
        FMemo->SetReplaceAll(false);
    }

private:
    IQvMemoUndoHost* FMemo;
    bool FUndo, FDetach;
};

// Code 32 and below takes in tabs and control characters; 0xA0 is the no-break space.
bool IsTrailingBlank(QChar c) { return c.unicode() <= 32 || c.unicode() == 0xA0; }
}  // namespace

void TReplaceAllUndo::Assign(const TUndo& AItem, IQvMemoUndoHost* AMemo)
{
    TUndo::Assign(AItem, AMemo);
    if (auto* r = dynamic_cast<const TReplaceAllUndo*>(&AItem)) {
        FForm = r->FForm;
        FPieces = r->FPieces;
        FLineSign = r->FLineSign;
        FLines = r->FLines;
        FPlaces = r->FPlaces;
        FLineTexts = r->FLineTexts;
        FToolCharacters = r->FToolCharacters;
        FToolOptions = r->FToolOptions;
    }
}

// Clears all marks; a negative count becomes 0. Call it before SetChangedLine, which drops an
// index outside this count.
void TReplaceAllUndo::SetChangedLineCount(int count)
{
    count = std::max(0, count);
    FChangedLinesArray.assign(size_t(count), 0);
    FSavedChangedLinesArray.assign(size_t(count), false);
    FLineCount = count;
}

void TReplaceAllUndo::SetChangedLine(int index, bool bSaved, int nChangeValue)
{
    if (index < 0 || index >= FLineCount) return;
    FChangedLinesArray[size_t(index)] = nChangeValue;
    FSavedChangedLinesArray[size_t(index)] = bSaved;
}

void TReplaceAllUndo::Undo() { Step(true); }
void TReplaceAllUndo::Redo() { Step(false); }

// The caret keeps its line and visual column, also when tabs became spaces or back.
void TReplaceAllUndo::Step(bool bUndo)
{
    IQvMemoUndoHost* memo = Memo();
    if (!memo) return;
    const int y = memo->CurY();
    // Measured before the text changes. With tabs four wide, a caret after one leading tab is at
    // column 1 but visually at 4; once the tab is spaces, visual 4 is column 4.
    const int vx = memo->FromRealCursorPos(y, memo->CurX());
    const bool oldColumn = memo->ColumnMode();
    memo->SetColumnMode(FColumn);
    try {
        bUndo ? PerformUndo() : PerformRedo();
    } catch (...) {
        // On failure the column mode is put back, but the caret and selection stay as the step
        // left them.
        memo->SetColumnMode(oldColumn);
        throw;
    }
    memo->SetColumnMode(oldColumn);
    const int cy = std::min(y, std::max(0, memo->LineCount() - 1));
    memo->SetCurY(cy);
    memo->SetCurX(memo->ToRealCursorPos(cy, vx, QString()));
    memo->ClearSelection(true);
}

void TReplaceAllUndo::PerformUndo()
{
    IQvMemoUndoHost* memo = Memo();
    switch (FForm) {
    case rafWholeText: WholeTextStep(memo, true); break;
    case rafMatchList: MatchListStep(memo, true); break;
    case rafTrailingBlanks: TrailingBlanksStep(memo, true); break;
    default: ToolUndo(memo); break;
    }
}

// The tool forms store no new text, so redo runs the tool again, with the character set or the
// options where the form needs them. Removing an empty set of characters is skipped.
void TReplaceAllUndo::PerformRedo()
{
    IQvMemoUndoHost* memo = Memo();
    switch (FForm) {
    case rafWholeText: WholeTextStep(memo, false); break;
    case rafMatchList: MatchListStep(memo, false); break;
    case rafTrailingBlanks: TrailingBlanksStep(memo, false); break;
    case rafRemoveCharacters:
        if (!FToolCharacters.isEmpty()) memo->RunTextTool(FForm, FToolCharacters, nullptr);
        break;
    case rafInsertText: memo->RunTextTool(FForm, QString(), &FToolOptions); break;
    default: memo->RunTextTool(FForm, QString(), nullptr); break;
    }
}

void TReplaceAllUndo::WholeTextStep(IQvMemoUndoHost* memo, bool bUndo)
{
    // A record that holds line marks alone still goes on, to exchange the marks.
    if (FPieces.empty() && FLines.empty() && FLineCount == 0) return;
    ReplaceAllScope scope(memo, bUndo, true);
    // Pieces inside single lines with no line added or taken are set in their rows, with no copy of the whole
    // text; otherwise the text is read before lines come or go, as the pieces' positions are in it.
    bool inRows = FLines.empty();
    for (size_t i = 0; inRows && i < FPieces.size(); ++i)
        inRows = !FPieces[i].OldPiece.contains(u'\n') && !FPieces[i].NewPiece.contains(u'\n');
    QString T;
    if (!inRows) T = memo->MemoTextLF();
    // The marks of the state being left, per logical line: the next step in the other direction restores them.
    const int lines0 = memo->LogicalLineCount();
    std::vector<int> snapHistory(static_cast<size_t>(lines0));
    std::vector<bool> snapSaved(static_cast<size_t>(lines0));
    // Read before any line is inserted or deleted, so that index i means a line of the state being
    // left.
    for (int i = 0; i < lines0; ++i) {
        int h;
        bool s;
        memo->GetLineChangeMarks(i, h, s);
        snapHistory[size_t(i)] = h;
        snapSaved[size_t(i)] = s;
    }
    const bool lsp = memo->LSPSyncronized();
    if (!FLines.empty()) {
        // A '-' list is deleted by redo and put back by undo; with '+' it is the reverse.
        const bool remove = (FLineSign == u'-') != bUndo;
        int k = 0;
        for (int n : FLines) {
            if (remove) {
                // The numbers count lines before any deletion, so each one made lowers the next:
                // {2, 5} deletes 2, then 4.
                memo->DeleteLogicalLine(n - k);
                if (lsp) memo->LSPMemoChangeDelete(n - k, n - k, false);
                ++k;
            } else {
                // Ascending numbers are already the final ones, so they need no shift: {2, 5}
                // inserts at 2, then at 5.
                memo->InsertLogicalLine(n);
                if (lsp) memo->LSPMemoChangeInsert(n, n, false);
            }
        }
    }
    const int lines1 = std::min(memo->LogicalLineCount(), FLineCount);
    for (int i = 0; i < lines1; ++i) memo->SetLineChangeMarks(i, FChangedLinesArray[size_t(i)], FSavedChangedLinesArray[size_t(i)]);

    if (inRows) {
        std::vector<IQvMemoUndoHost::TLinePiece> edits;
        edits.reserve(FPieces.size());
        // Each edit points into FPieces instead of copying its text, so the list must stay
        // unchanged until the host returns.
        for (const TPiece& p : FPieces)
            edits.push_back({bUndo ? p.NewPos : p.OldPos, (bUndo ? p.NewPiece : p.OldPiece).size(),
                             bUndo ? &p.OldPiece : &p.NewPiece});
        // Not offered here (wrapped rows): no line came or went, so the text now is the one of the pieces.
        if (!memo->ReplacePiecesInRows(edits)) SetWholeText(memo, bUndo, memo->MemoTextLF());
    } else {
        SetWholeText(memo, bUndo, T);
    }
    if (lsp) memo->LSPMemoChangeSet(0, memo->LineCount() - 1, true);
    // The record now holds the marks of the state just left, so undo and redo swap the two sets
    // back and forth.
    FChangedLinesArray = std::move(snapHistory);
    FSavedChangedLinesArray = std::move(snapSaved);
    FLineCount = lines0;
    memo->SetLetRefresh(true);
    memo->ReplaceAllFinished();
}

// Copies the untouched stretches of T and puts the other side's text in place of each piece.
// Pieces carry positions for both texts, so no running shift is needed.
void TReplaceAllUndo::SetWholeText(IQvMemoUndoHost* memo, bool bUndo, const QString& T)
{
    QString out;
    qint64 extra = 0;
    for (const TPiece& p : FPieces) extra += std::max<qint64>(0, (bUndo ? p.OldPiece.size() : p.NewPiece.size()));
    out.reserve(qsizetype(T.size() + extra + 100));
    // The 1-based position in T of the next character not yet copied. For "one two" with "two" at
    // 5 becoming "2", the loop copies "one ", adds "2" and sets r to 8, which leaves no tail.
    qint64 r = 1;
    for (const TPiece& p : FPieces) {
        const qint64 at = bUndo ? p.NewPos : p.OldPos;
        const QString& put = bUndo ? p.OldPiece : p.NewPiece;
        const QString& skip = bUndo ? p.NewPiece : p.OldPiece;
        // A piece that overlaps the one before or starts beyond the end stops the step before the
        // rebuilt text is set. Position size + 1 is allowed, for text put at the very end.
        if (at < r || at - 1 > T.size()) throw Exception(QStringLiteral("Replace-all record out of step"));
        out.append(QStringView(T).mid(qsizetype(r - 1), qsizetype(at - r)));
        out.append(put);
        r = at + skip.size();
    }
    if (r <= T.size()) out.append(QStringView(T).mid(qsizetype(r - 1)));
    memo->SetMemoTextLF(out);
}

// Replacing "a" by "bb" in "a a" has places at columns 1 and 3. Redo replaces at offset 0, then at
// 2 + 1 = 3, as the first place grew by one. Undo needs no shift: going forward, the earlier
// places of the line already have their old length again, so offset 2 fits.
void TReplaceAllUndo::MatchListStep(IQvMemoUndoHost* memo, bool bUndo)
{
    if (FPlaces.empty()) return;
    // Line notifications stay attached here, unlike in the other steps.
    ReplaceAllScope scope(memo, bUndo, false);
    int prevLine = -1, shift = 0;
    for (const TPlace& p : FPlaces) {
        if (p.Column <= 0) continue;
        if (bUndo) {
            memo->ReplaceInLine(p.Line, p.Column - 1, int(p.Replacement.size()), p.Found);
        } else {
            if (p.Line != prevLine) shift = 0;
            prevLine = p.Line;
            memo->ReplaceInLine(p.Line, p.Column - 1 + shift, int(p.Found.size()), p.Replacement);
            shift += int(p.Replacement.size() - p.Found.size());
        }
        int x = 0, row = p.Line;
        memo->GetWrappedPos(x, row);
        memo->ChangeLineHistory(row);
    }
    if (memo->LSPSyncronized()) memo->FireMemoChange();
    memo->SetLetRefresh(true);
    memo->ReplaceAllFinished();
}

void TReplaceAllUndo::TrailingBlanksStep(IQvMemoUndoHost* memo, bool bUndo)
{
    ReplaceAllScope scope(memo, bUndo, true);
    const bool lsp = memo->LSPSyncronized();
    // The entries ascend by line: one walk over the rows finds each line's first and last row.
    const int n = memo->LineCount();
    // row is the first row of logical line number line, and both move forward together; an entry
    // out of order would be applied to the wrong line.
    int row = 0, line = 0;
    for (const TLineText& e : FLineTexts) {
        while (line < e.Line && row < n) {
            ++row;
            while (row < n && memo->RowIsWrapped(row)) ++row;
            ++line;
        }
        if (row >= n) break;
        // The blanks sit at the end of the line's last row.
        int last = row;
        while (last + 1 < n && memo->RowIsWrapped(last + 1)) ++last;
        QString s = memo->LineText(last);
        if (bUndo) {
            s += e.Text;
        } else if (!e.Text.isEmpty() && s.endsWith(e.Text)) {
            // Exactly the tail the command removed, whatever kind of white space it held.
            s.chop(e.Text.size());
        } else {
            // Reached when the entry holds no text or the row does not end with it: the run of
            // blanks at the end is cut instead.
            qsizetype k = s.size();
            while (k > 0 && IsTrailingBlank(s[k - 1])) --k;
            if (k == s.size()) continue;
            s.truncate(k);
        }
        memo->SetLineText(last, s);
        // The history mark goes on the line's first row, the report on the row that changed.
        memo->ChangeLineHistory(row);
        if (lsp) memo->LSPMemoChangeSet(last, last, false);
    }
    if (lsp) memo->FireMemoChange();
    memo->Invalidate();
}

// Serves all tool forms alike: whatever the tool did, each listed line gets its whole old text
// back.
void TReplaceAllUndo::ToolUndo(IQvMemoUndoHost* memo)
{
    ReplaceAllScope scope(memo, true, true);
    const bool lsp = memo->LSPSyncronized();
    for (const TLineText& e : FLineTexts) {
        if (e.Line < 0 || e.Line >= memo->LogicalLineCount()) continue;
        int x = 0, row = e.Line;
        memo->GetWrappedPos(x, row);
        // The whole logical line, also when it is wrapped over several rows.
        if (memo->RowIsWrapped(row + 1)) {
            memo->SetLogicalLineText(row, e.Text);
            if (lsp) memo->LSPMemoChangeSet(row, row, false);
        } else {
            memo->ReplaceInLine(e.Line, 0, -1, e.Text);
        }
        memo->ChangeLineHistory(row);
    }
    if (lsp) memo->FireMemoChange();
    memo->SetLetRefresh(true);
    memo->ReplaceAllFinished();
}
