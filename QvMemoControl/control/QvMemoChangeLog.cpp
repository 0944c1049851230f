// The editor control's change log for the language-server client: whole-line change records made as each edit
// happens, and the two ways text comes back (ApplyChange, SetLineText).
//
// Every record is made right after the store change it describes, so that after each record the server's copy
// equals the store. A record that reaches the end of the document cannot end at "the start of the line after
// the range" (there is none): it ends at the end of the last line as the server holds it, which the log keeps
// (FLSPLineCount, FLSPLastLength), so the replayed text never gains or loses a line break.
#include "QvMemo.h"
#include "QvMemoControl/store/QvMemoStrings.h"

namespace {
bool Wrapping(bool wordWrap, bool forceWrap) { return wordWrap || forceWrap; }
}  // namespace

QString TQvCustomMemo::LineBreakAfter(int line) const
{
    if (line + 1 >= LineCount()) return QString();
    const std::uint16_t f = Store().RowFlags2(line + 1);
    const bool cr = f & kLinefeedCRMask, lf = f & kLinefeedLFMask;
    if (lf && !cr) return QStringLiteral("\n");
    if (cr && !lf) return QStringLiteral("\r");
    return QStringLiteral("\r\n");
}

namespace {
// Logical lines over the rows of a store (rows equal lines without wrapping).
struct TLogical {
    const TQvMemoStrings& S;
    bool wrap;
    int Of(int row) const
    {
        if (!wrap) return row;
        int r = row;
        S.GetUnwrappedLinePos(r);
        return r;
    }
    int Count() const { return S.GetCount() ? Of(int(S.GetCount()) - 1) + 1 : 0; }
    // The joined text of the logical line that starts at row `row`, and its row count.
    QString Text(int row, int& rows) const
    {
        if (!wrap) {
            rows = 1;
            return S.Get(row);
        }
        QString s = S.GetUnwrappedLine(row, rows);
        rows = std::max(1, rows);
        return s;
    }
    int LastLength() const
    {
        const int n = int(S.GetCount());
        if (n == 0) return 0;
        int rows = 0;
        return int(Text(wrap ? S.GetWrappedMainLineNumber(n - 1) : n - 1, rows).size());
    }
    int LengthOfLine(int line) const   // logical line number
    {
        if (!wrap) return S.GetLineLength(line);
        int cx = 0, cy = line;
        S.GetWrappedPos(cx, cy);
        int rows = 0;
        return int(Text(S.GetWrappedMainLineNumber(cy), rows).size());
    }
};

TLSPTextDocumentContentChangeEvent Record(const QString& text, int l0, int c0, int l1, int c1)
{
    TLSPTextDocumentContentChangeEvent e;
    e.text = text;
    e.range.start = {std::uint32_t(std::max(0, l0)), std::uint32_t(std::max(0, c0))};
    e.range.end = {std::uint32_t(std::max(0, l1)), std::uint32_t(std::max(0, c1))};
    e.rangeLength = 0;
    return e;
}
}  // namespace

void TQvCustomMemo::PrimeLSPState()
{
    const TLogical L{Store(), Wrapping(FWordWrap, FForceWrap)};
    FLSPLineCount = L.Count();
    FLSPLastLength = L.LastLength();
    // Every record is made right after the change it describes: the records now describe the store.
    FLSPStamp = Store().TextEdits();
}

void TQvCustomMemo::SetLSPSyncronized(bool value)
{
    FLSPSyncronized = value;
    // The client opens the document with its whole text: the server's copy starts as the store.
    if (value) PrimeLSPState();
    Store().TakeTextEditNote();
}

bool TQvCustomMemo::LSPOutOfStep() const noexcept
{
    return FLSPSyncronized && FLSPStamp != Store().TextEdits();
}

bool TQvCustomMemo::LSPInStep() const noexcept
{
    return !FLSPSyncronized || (!LSPOutOfStep() && FMemoChanges.isEmpty());
}

void TQvCustomMemo::RecordWholeTextForLSP()
{
    // The whole text with the document's own breaks (none after the last line unless it has one): the sender
    // writes this record as a whole-text change, so the server's copy equals the editor's text.
    TLSPTextDocumentContentChangeEvent e;
    const int n = LineCount();
    e.text = Lines() ? Lines()->GetTextWithLinefeeds() : QString();
    e.range.start = {0, 0};
    e.range.end = {std::uint32_t(n > 0 ? n - 1 : 0), std::uint32_t(n > 0 ? LineText(n - 1).size() : 0)};
    e.rangeLength = 1;
    // Whatever the list held before is in this text.
    FMemoChanges.clear();
    FMemoChanges << e;
    PrimeLSPState();
}

void TQvCustomMemo::FireMemoChange()
{
    // An edit that changed the store without a record of its own: outside a running edit, the text as it is
    // now goes instead (inside one, the edit's own records may still follow; its end flushes).
    if (FWrapEditDepth == 0 && LSPOutOfStep()) RecordWholeTextForLSP();
    if (OnMemoChange) OnMemoChange(this);
}

void TQvCustomMemo::FlushLSPChanges()
{
    if (!FLSPSyncronized) return;
    if (LSPOutOfStep()) RecordWholeTextForLSP();
    if (!FMemoChanges.isEmpty()) FireMemoChange();
}

void TQvCustomMemo::PostLSPFlush()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            Store().TakeTextEditNote();
            if (FClosing) return;
            if (FWrapEditDepth > 0) {
                FLSPFlushAtEditEnd = true;   // the edit running now is not done
                return;
            }
            FlushLSPChanges();
        },
        Qt::QueuedConnection);
}

void TQvCustomMemo::TextEdited()
{
    // (under the store's lock, from the edit primitive: only a note.) Without a server the note stays taken, so
    // that the store calls no more; SetLSPSyncronized gives it back.
    if (FLSPSyncronized) PostLSPFlush();
}

void TQvCustomMemo::LSPMemoChangeSet(int startY, int endY, bool bChangeEvent)
{
    const bool wrap = Wrapping(FWordWrap, FForceWrap);
    const TLogical L{Store(), wrap};
    const int n = LineCount();
    if (n == 0 || startY >= n) {
        if (bChangeEvent) FireMemoChange();
        return;
    }
    startY = std::max(0, startY);
    endY = std::min(endY, n - 1);
    const int start = wrap ? Store().GetWrappedMainLineNumber(startY) : startY;
    const int N = L.Count();
    const int s = L.Of(start), e = L.Of(endY);
    QString text;
    for (int row = start; row <= endY && row < n;) {
        int rows = 1;
        text += L.Text(row, rows);
        row += rows;
        text += LineBreakAfter(row - 1);
    }
    if (e < N - 1 || FLSPLineCount != N || FLSPLastLength < 0)
        FMemoChanges << Record(text, s, 0, e + 1, 0);
    else
        FMemoChanges << Record(text, s, 0, e, FLSPLastLength);   // the last line has no break to replace
    PrimeLSPState();
    if (bChangeEvent) FireMemoChange();
}

void TQvCustomMemo::LSPMemoChangeInsert(int startY, int endY, bool bChangeEvent)
{
    const bool wrap = Wrapping(FWordWrap, FForceWrap);
    const TLogical L{Store(), wrap};
    const int n = LineCount();
    if (endY < startY || startY < 0 || startY >= n) {
        if (bChangeEvent) FireMemoChange();
        return;
    }
    endY = std::min(endY, n - 1);
    const int N = L.Count();
    const int s = L.Of(startY), e = L.Of(endY);
    const int k = e - s + 1;
    QString text;
    for (int row = startY; row <= endY && row < n;) {
        int rows = 1;
        text += L.Text(row, rows);
        row += rows;
        if (row - 1 < n - 1) text += LineBreakAfter(row - 1);
    }
    if (e < N - 1 || s == 0) {
        FMemoChanges << Record(text, s, 0, s, 0);
    } else {
        // Appended after the old last line: the break goes in front, at that line's end.
        const QString brk = LineBreakAfter(startY - 1);
        const int len = (FLSPLineCount == N - k) ? L.LengthOfLine(s - 1) : L.LengthOfLine(s - 1);
        FMemoChanges << Record(brk + text, s - 1, len, s - 1, len);
    }
    PrimeLSPState();
    if (bChangeEvent) FireMemoChange();
}

void TQvCustomMemo::LSPMemoChangeDelete(int startY, int endY, bool bChangeEvent)
{
    if (endY >= startY) {
        const bool wrap = Wrapping(FWordWrap, FForceWrap);
        const TLogical L{Store(), wrap};
        const int N = L.Count();   // after the removal
        const bool known = FLSPLineCount > N && FLSPLastLength >= 0;
        const int k = known ? FLSPLineCount - N : endY - startY + 1;
        const int s = wrap ? (startY > 0 ? L.Of(startY - 1) + 1 : 0) : startY;
        const int e = s + k - 1;
        if (k > 0) {
            if (!known || e < N + k - 1)
                FMemoChanges << Record(QString(), s, 0, e + 1, 0);
            else if (s > 0)   // through the old last line: the break before the range goes too
                FMemoChanges << Record(QString(), s - 1, L.LengthOfLine(s - 1), e, FLSPLastLength);
            else
                FMemoChanges << Record(QString(), 0, 0, e, FLSPLastLength);
            PrimeLSPState();
        }
    }
    // A deletion within one line records nothing here, but its edit still ends: the host must hear of it.
    if (bChangeEvent) FireMemoChange();
}

void TQvCustomMemo::LSPMemoChangeAll()
{
    RecordWholeTextForLSP();
    FireMemoChange();
}

void TQvCustomMemo::ApplyChange(const QString& newText, const TLSPRange& range)
{
    int sx = int(range.start.character), sy = int(range.start.line);
    int ex = int(range.end.character), ey = int(range.end.line);
    GetWrappedPos(sx, sy);
    GetWrappedPos(ex, ey);
    SetSelection2(sx, sy, ex, ey, false, false);
    SetSelectionText(newText);
}

void TQvCustomMemo::SetLineText(const QString& AText, int Index)
{
    if (Index < 0) return;
    const QStringList pieces = AText.split(QStringLiteral("\r\n"));
    int line = Index;
    {
        TEditGuard guard(this);
        for (int j = 0; j < pieces.size() && line < LineCount(); ++j, ++line) {
            Store().SetLineString(line, pieces[j]);
            NoteWrapRows(line, line);
            ChangeLineHistory(line);
            ClearOwnLineStyle(line);
            if (FLSPSyncronized) LSPMemoChangeSet(line, line, false);
        }
    }
    // No undo step records this change.
    if (line > Index) FModified = true;
    InvalidateLines(Index, line);
    if (FLSPSyncronized) FireMemoChange();
}
