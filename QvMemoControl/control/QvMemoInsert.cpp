// Text insertion of the editor control: the central insertion with its bookkeeping, its silent twin and the
// insertion entry points built on it.
#include "QvMemo.h"
#include "common/QvHotPath.h"
#include "QvMemoCompareSteps.h"

#include "QvMemoControl/undo/QvMemoUndoTyping.h"
#include "common/QvUniUtils.h"

namespace {
// Puts text into the document and updates what depends on it: undo, wrap rows, cached styles,
// folding and the LSP side. TEditGuard frames an edit: it halts the analysis thread, can detach
// the store's notification and, when the outermost guard goes, rewraps the changed rows.
// InsertSelection orders the selection, deletes it, inserts the pieces between line breaks, then
// places the caret and files an undo record. InsertSelectionSilent changes the store in a similar
// way but files no record itself. Some smaller entries prepare a text or a range for insertion,
// while InsertTextAtXY and InsertLine write to the store directly.
const QString kCRLF = QStringLiteral("\r\n");

// Position and length of the next line break at or after `from` (CR LF counts as one break of two).
qsizetype NextBreak(const QString& s, qsizetype from, int& len)
{
    for (qsizetype i = from; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c == u'\r') {
            // In "ab\r\ncd" searched from 0 the result is 2 with len 2, so the caller goes on at
            // 4; a lone CR has len 1.
            len = (i + 1 < s.size() && s[i + 1] == u'\n') ? 2 : 1;
            return i;
        }
        if (c == u'\n') {
            len = 1;
            return i;
        }
    }
    len = 0;
    return -1;
}
}  // namespace

// ---- the guard of every edit ----

QV_TYPING_PATH TQvCustomMemo::TEditGuard::TEditGuard(TQvCustomMemo* m, bool bDetach)
    : FMemo(m), FWasHalted(m->FHaltBkThread), FDetached(false)
{
    // Counted before anything else, so that a guard opened inside another leaves the rewrap to the
    // outer one.
    ++m->FWrapEditDepth;
    // Only the guard that halted the thread lets it run again; a nested one finds it halted and
    // leaves it so.
    if (!FWasHalted) m->SuspendThread(true);
    // With the notification already detached FDetached stays false, and an inner guard cannot
    // attach it again too early.
    if (bDetach && m->Store().OnChange) {
        m->DetachLinesChange();
        FDetached = true;
    }
}

QV_TYPING_PATH TQvCustomMemo::TEditGuard::~TEditGuard()
{
    if (FDetached) FMemo->AttachLinesChange();
    // The outermost edit rebuilds the wrap rows of what it changed (caret and selection follow their text).
    if (--FMemo->FWrapEditDepth == 0 && FMemo->FWrapDirtyFirst >= 0) {
        try {
            FMemo->RewrapDirtyRows();
        } catch (...) {
            // a destructor must not throw; the next edit or a full rewrap repairs the rows
        }
    }
    // A flush that met this edit, or an edit that changed the store without a record: the server hears of it
    // once the command that runs it is done.
    if (FMemo->FWrapEditDepth == 0 && (std::exchange(FMemo->FLSPFlushAtEditEnd, false) || FMemo->LSPOutOfStep()))
        FMemo->PostLSPFlush();
    // The thread resumes last, after the wrap rows have been rebuilt, so it does not run while
    // they change.
    if (!FWasHalted) FMemo->SuspendThread(false);
}

QV_TYPING_PATH void TQvCustomMemo::AddUndo(std::unique_ptr<TUndo> u)
{
    if (FTextDiffMode && FDiffModeUndoList) FDiffModeModified = true;
    // The auto-closer and caret state is copied into a record once. A record that comes here with
    // Kept set retains what it already holds.
    if (u && !u->TypingAidState().Kept) {
        TUndo::TTypingAidState& aid = u->TypingAidState();
        aid.Kept = true;
        aid.Closers.reserve(std::size_t(FAutoClosers.size()));
        for (const TAutoCloser& c : FAutoClosers) aid.Closers.push_back({c.FromBottom, c.FromEnd, c.Ch.unicode()});
        aid.CaretX = FTypingAidCaret.x();
        aid.CaretY = FTypingAidCaret.y();
    }
    // Without an undo list the record is simply destroyed on return, as this method owns it.
    if (TQvUndoList* list = InternalUndoList()) list->Add(std::move(u));
}

QV_TYPING_PATH void TQvCustomMemo::ClearOwnLineStyle(int line)
{
    if (line < 0 || line >= LineCount()) return;
    // The style cache is shared with the analysis thread, so it is changed under the store's lock.
    std::lock_guard g(Store().LockObject());
    Store().ClearCachedStyle(line);
}

QString TQvCustomMemo::ConvertTabs(const QString& piece) const
{
    // Callers measure the result, not their input, because the caret column must count the blanks
    // that replaced a tab.
    if (FPreserveTab || FBinaryMode || !piece.contains(u'\t')) return piece;
    bool changed = false;
    return TQvUniUtils::WConvertTabToSpace(piece, FTabSize, changed, u' ');
}

bool TQvCustomMemo::CharIsWhiteSpace(QChar ch, bool bIncludeTab)
{
    // A tab also satisfies isSpace, so it has to be answered first for bIncludeTab to have an
    // effect.
    if (ch == u'\t') return bIncludeTab;
    return ch.isSpace();
}

// ---- the central insertion ----

void TQvCustomMemo::InsertSelection(const QString& text, bool bEnter, bool bSelect, bool bAtBOL, bool bDrop,
                                    bool bForceCaret)
{
    if (FReadOnly || FSyncEdit) return;
    FOffsetScrollMode = osmNotAllow;
    QString undoText;
    // Negative selection fields become 0 before ordering; the line numbers are then limited to the
    // last line, which is 0 for an empty document.
    int x0 = std::max(0, FSelStartX), y0 = std::max(0, FSelStartY);
    int x1 = std::max(0, FSelEndX), y1 = std::max(0, FSelEndY);
    OrderTextPositions(x0, y0, x1, y1);
    const int lastLine = std::max(0, LineCount() - 1);
    y0 = std::min(y0, lastLine);
    y1 = std::min(y1, lastLine);
    const int caretX = FCurX;

    // This guard halts the thread for the whole method but keeps the notification attached. A
    // second one further down detaches it just for the text changes, so caret and layout work runs
    // with it back in place.
    TEditGuard halt(this, false);
    // Must be read before DeleteSelection, since the replace record needs the removed text.
    const QString replaced = Selection();
    const bool hasSel = !replaced.isEmpty() || FReplaceAll;
    std::unique_ptr<TReplaceUndo> rep;
    std::unique_ptr<TPasteUndo> paste;
    // Exactly one record is made, for a replacement or for a plain insertion; during a replace-all
    // run neither exists.
    if (hasSel && !FReplaceAll) {
        rep = std::make_unique<TReplaceUndo>();
        rep->SetSelection(this, x0, y0, x1, y1);
        CompareNoteFillers(*this, *rep, y0, y1);
    } else if (!FReplaceAll) {
        paste = std::make_unique<TPasteUndo>();
    }

    if (FReplaceAll && x0 == x1 && y0 == y1) {
        SetCurY(y1);
    } else if (x0 == x1 && y0 == y1 && !bDrop) {
        // An empty range follows the caret, whatever the selection fields held. A drop keeps the
        // position it was given.
        x0 = x1 = caretX;
        y0 = y1 = FCurY;
    }
    // sx and sy keep the start for the undo record and the repaint, while x0 may still move for
    // padding or for the line start.
    int sx = x0, sy = y0;
    if (FAllowNodes && RegionNodes() && !FBinaryMode && !FHexView) {
        const TQvMemoStrings& st = Store();
        const bool closedNode = (st.RowFlag(y0, abNodeHead) && st.RowFlag(y0, abNodeClosed)) ||
                                (st.RowFlag(y0, abSelNodeHead) && st.RowFlag(y0, abSelNodeClosed));
        const bool closedRgn = st.RowFlag(y0, abRgn_Begin) && st.RowFlag(y0, abRgn_Closed);
        if (bEnter && (closedNode || closedRgn) && sx >= LineLength(y0)) {
            // The new line break lands after the hidden lines, never inside them.
            // The block's last hidden line: the break goes after it.
            int y = GetNextVisibleLine(y0, y0 + 1) - 1;
            while (y + 1 < LineCount() && IsLineHidden(y + 1)) ++y;
            y = std::min(y, lastLine);
            // If no line past the head was found, the block is taken to reach the end of the
            // document.
            if (y <= y0) y = lastLine;
            y1 = std::max(y1, y);
            y0 = sy = y;
            x0 = sx = LineLength(y);
            FCurX = sx;
            FCurY = sy;
        } else if (!bEnter && (closedNode || closedRgn) && sx < LineLength(y0)) {
            // Typing into a collapsed head shows its body first.
            OpenCollapsedHeadAt(y0, sx, false);
            // Opening the block may move selection and caret, so both are set again to the
            // positions worked out above.
            SetSelectionFields(x0, y0, x1, y1);
            FCurX = sx;
            FCurY = sy;
        }
    }
    // Text put on a compare filler row replaces the filler.
    if (paste && FTextDiffMode && !hasSel) CompareTakeFillersAt(*this, *paste, y0);
    const bool wrapMode = FWordWrap || FForceWrap;
    // Wrapped rows have no room past their end, so the column is pulled back; without wrapping the
    // gap is filled with blanks further down.
    if (wrapMode && x0 > LineLength(y0)) {
        x0 = LineLength(y0);
        FCurX = x0;
    }
    // Enter at column 0 with nothing selected only pushes the line down. Its text stays the same,
    // so its cached style is kept and the folding update at the end is left out.
    const bool lineChange = !((bEnter && !hasSel && sx == 0) || FReplaceAll);
    if (hasSel) DeleteSelection(false, false, false, false);
    if (bAtBOL && !hasSel) x0 = x1 = 0;
    if (!FBinaryMode) ClearLineStylesFrom(lineChange ? y0 : y0 + 1);

    int cx = 0, cy = y0;
    {
        TEditGuard detach(this);
        int brk = 0;
        // In binary mode line breaks are ordinary characters, and the text goes in as one piece.
        const qsizetype i = FBinaryMode ? -1 : NextBreak(text, 0, brk);
        if (i < 0) {
            QString piece = ConvertTabs(text);
            // Taken before padding and still right after it: "ab" at column 10 of a line of 4
            // gives 12, and 6 blanks plus "ab" inserted at 4 also end at 12.
            cx = x0 + int(piece.size());
            cy = y0;
            if (!bEnter && !wrapMode && !FNotepadCursor && x0 > 0 && LineLength(y0) < x0) {
                piece = QString(x0 - LineLength(y0), u' ') + piece;
                x0 = LineLength(y0);
            }
            undoText = piece;
            // InsertAt counts its column from 1, hence the added one.
            Store().InsertAt(y0, piece, x0 + 1);
            ChangeLineHistory(y0);
            if (FLSPSyncronized) LSPMemoChangeSet(y0, y0, true);
            if (!FPasteDoNotMoveCursor || bEnter) FCurX = cx;
        } else {
            int s = y0;
            if (s < LineCount()) {
                const QString head = LineText(s);
                QString first = ConvertTabs(text.left(i));
                if (!bEnter && !wrapMode && !FNotepadCursor && x0 > head.size()) {
                    first = QString(x0 - int(head.size()), u' ') + first;
                    x0 = int(head.size());
                }
                undoText = first;
                // A split inside the leading blanks moves the line's marks down with its text.
                const int indent = Store().GetVisualIndent(s, FTabSize, false, false);
                // Not from a continuation row: its marks are its line's, and it must stay a continuation.
                const bool moveMarks = indent >= 0 && FromRealCursorPos(s, x0) <= indent && x0 <= head.size() &&
                                       !Store().IsLineWrapped(s);
                // The line is cut at x0 and its tail becomes the next line. Inserting
                // "1\r\n2\r\n3" at column 2 of "abcd" gives "ab1", "2" and "3cd", with the caret
                // at column 1 of the third line.
                Store().SetLineString(s, head.left(x0) + first);
                if (FLSPSyncronized) LSPMemoChangeSet(s, s, false);
                Store().DoInsert(s + 1, head.mid(x0));
                if (moveMarks) {
                    MoveLineAttributes(s, s + 1);
                    // The tail begins a line of its own, so it must not count as a continuation
                    // row.
                    Store().SetRowFlag(s + 1, abWrapped, false);
                }
                ChangeLineHistory(s);
                if (FLSPSyncronized) LSPMemoChangeInsert(s + 1, s + 1, true);
            } else {
                Store().DoInsert(s, QString());
                if (FLSPSyncronized) LSPMemoChangeInsert(s, s, true);
            }
            qsizetype p = i + brk;
            s = y0 + 1;
            // The rest: whole pieces become new lines, the last goes in front of the tail line.
            QStringList pieces;
            // There is at least one piece here. A text that ends in a break gives an empty last
            // piece, so a lone break just splits the line and leaves the caret at column 0 below.
            for (;;) {
                const qsizetype j = NextBreak(text, p, brk);
                if (j < 0) {
                    pieces << text.mid(p);
                    break;
                }
                pieces << text.mid(p, j - p);
                p = j + brk;
            }
            const int k = int(pieces.size());
            if (k >= 2) {
                Store().PrepareLines(s, k);
                // Reports k - 1 new lines, since the tail line that takes the last piece was
                // reported when it was inserted.
                if (FLSPSyncronized) LSPMemoChangeInsert(s, s + k - 2, false);
                for (int j = 0; j < k - 1; ++j) {
                    const QString piece = ConvertTabs(pieces[j]);
                    // The undo text is built from the converted pieces and joined with CR LF, even
                    // where the given text had a lone CR or LF.
                    undoText += kCRLF + piece;
                    Store().SetAt(s, piece);
                    if (FLSPSyncronized) LSPMemoChangeSet(s, s, false);
                    ChangeLineHistory(s);
                    ++s;
                }
            }
            const QString piece = ConvertTabs(pieces.last());
            undoText += kCRLF + piece;
            Store().InsertAt(s, piece, 1);
            cx = int(piece.size());
            ChangeLineHistory(s);
            if (FLSPSyncronized) LSPMemoChangeSet(s, s, k < 2);
            ++s;
            cy = s - 1;
            if (FLSPSyncronized && k >= 2) FireMemoChange();
        }
    }
    // The outer guard is still open, so these rows are wrapped again when it goes, at the end of
    // the method.
    NoteWrapRows(sy, cy);
    if (cy > sy) ClipLinesInserted(cy - sy);
    // The detached notification is back: place the caret and lay the lines out once.
    if (!FPasteDoNotMoveCursor || bEnter || bForceCaret) SetTextCursor(cx, cy, false);
    if (cy != sy && !wrapMode) LinesChanged(false, false, true);

    if (!FReplaceAll) {
        TUndo* u = rep ? static_cast<TUndo*>(rep.get()) : static_cast<TUndo*>(paste.get());
        u->SetUndoData(this, 0, 0, sx, sy, cx, cy, QStringLiteral("#"), false);
        const bool inSync = CompareInSync(*this);
        if (inSync) u->SetDiffSyncChange(sy != cy);
        // The destructor runs at the end of this block, so the compare side is synchronized after
        // the record has been added, on either branch below.
        struct SyncAfter {
            TQvCustomMemo* m;
            bool s, changed;
            ~SyncAfter() { CompareSyncAfter(*m, s, changed); }
        } syncAfter{this, inSync, sy != cy};
        if (rep) {
            // The replace record stores the text that was removed, the paste record the text that
            // was inserted, with its padding and converted tabs.
            rep->SetUnicodeText(replaced);
            rep->SetOverwriteReplace(FOverwrite);
            AddUndo(std::move(rep));
        } else {
            paste->SetUnicodeText(undoText);
            paste->SetDragDrop(bDrop);
            paste->SetInsertAtBOL(bAtBOL);
            // sx still holds the caret column, but the text went in at column 0, so the start of
            // the record is corrected.
            if (bAtBOL) paste->SetUndoSelStartX(0);
            AddUndo(std::move(paste));
        }
    }
    if (bSelect) SetSelectionFields(sx, sy, cx, cy);
    if (wrapMode && FLetRefresh) {
        // The last inserted row starts a real line and must not be joined to the row above by the
        // layout that follows.
        if (cy != sy) SetWrapped(cy, false);
        LinesChanged(false, false, true);
        if (FWordWrap) FLeftCol = 0;
    }
    if (!FSelectionDrag && !bSelect) ClearSelection(false);
    FOldCurX = TextLength(FCurY, FCurX);
    if (lineChange && !FBinaryMode && !FHexView) {
        UpdateRegion(sy, true, !bEnter);
        FBkState.UpdateSyntax = true;
        SetUpdateFolding(true);
    } else if (FIsHtml || FXML) {
        SetUpdateCodeExplorerTags(true);
    }
    if (!FWordWrap && FLetRefresh) {
        FRepositionCaret = true;
        // After Enter the rows above sy look the same, so painting starts there.
        if (bEnter && !FHexView)
            InvalidateLines(sy, LastVisibleLine());
        else
            Invalidate();
    }
}

void TQvCustomMemo::InsertSelectionSilent(const QString& AValue)
{
    if (FReadOnly || FTextDiffMode || FSyncEdit) return;
    // Copied before the silent delete below, which may change the fields.
    int x0 = FSelStartX, y0 = FSelStartY, x1 = FSelEndX, y1 = FSelEndY;
    OrderTextPositions(x0, y0, x1, y1);
    TEditGuard guard(this);
    // Declared after the guard and therefore destroyed before it: the one notification goes out
    // while the edit is still open, on both ways out of the method.
    struct Fire {
        TQvCustomMemo* m;
        ~Fire() { if (m->FLSPSyncronized) m->FireMemoChange(); }
    } fire{this};
    DeleteSelectionSilent();
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    const QString line = LineText(y0);
    // Only CR LF splits here, unlike in InsertSelection; a lone LF stays inside its line.
    const qsizetype i = AValue.indexOf(kCRLF);
    if (i < 0) {
        Store().SetLineString(y0, line.left(x0) + AValue + line.mid(x0));
        NoteWrapRows(y0, y0);
        ChangeLineHistory(y0);
        if (FLSPSyncronized) LSPMemoChangeSet(y0, y0, false);
        return;
    }
    if (y0 < LineCount()) {
        Store().SetLineString(y0, line.left(x0) + AValue.left(i));
        ChangeLineHistory(y0);
        if (FLSPSyncronized) LSPMemoChangeSet(y0, y0, false);
        const int indent = Store().GetVisualIndent(y0, FTabSize, false, false);
        Store().DoInsert(y0 + 1, line.mid(x0));
        if (FLSPSyncronized) LSPMemoChangeInsert(y0 + 1, y0 + 1, false);
        // As in InsertSelection, a cut within the leading blanks lets the marks go down with the
        // text, except from a continuation row.
        if (indent >= 0 && FromRealCursorPos(y0, x0) <= indent && x0 <= line.size() && !Store().IsLineWrapped(y0)) {
            MoveLineAttributes(y0, y0 + 1);
            Store().SetRowFlag(y0 + 1, abWrapped, false);
        }
    } else {
        Store().DoInsert(y0, line.mid(x0));
        if (FLSPSyncronized) LSPMemoChangeInsert(y0, y0, false);
    }
    // For "a\r\nb\r\nc" the pieces are "b" and "c". Inserting "b" pushes the tail down one row,
    // and "c" then goes in front of it.
    const QStringList pieces = AValue.mid(i + 2).split(kCRLF);
    int row = y0 + 1;
    NoteWrapRows(y0, y0 + int(pieces.size()));
    for (int j = 0; j < pieces.size(); ++j, ++row) {
        if (j + 1 < pieces.size()) {
            Store().DoInsert(row, pieces[j]);
            if (FLSPSyncronized) LSPMemoChangeInsert(row, row, false);
        } else {
            Store().SetLineString(row, pieces[j] + LineText(row));
            if (FLSPSyncronized) LSPMemoChangeSet(row, row, false);
        }
        ChangeLineHistory(row);
    }
}

// ---- entry points ----

void TQvCustomMemo::InsertText(const QString& value, bool bInsertAtBOL)
{
    // A selection is replaced; bInsertAtBOL moves the insertion to column 0 only when nothing is
    // selected.
    InsertSelection(value, false, false, bInsertAtBOL, false, false);
}

void TQvCustomMemo::InsertTextAtXY(const QString& AValue, int x, int Y)
{
    // A line out of range is ignored, while a column out of range is moved to the nearer end of
    // the line.
    if (Y < 0 || Y >= LineCount()) return;
    {
        TEditGuard guard(this);
        const QString s = LineText(Y);
        x = std::clamp(x, 0, int(s.size()));
        Store().SetLineString(Y, s.left(x) + AValue + s.mid(x));
        NoteWrapRows(Y, Y + int(AValue.count(QStringLiteral("\r\n"))));
        ClearOwnLineStyle(Y);
    }
    // The guard has closed by now, so the region update works on rows that are already rewrapped.
    UpdateRegion(Y, false, true);
    ChangeLineHistory(Y);
    // No undo step records this change: the document reads as modified until it is saved.
    FModified = true;
    if (FLSPSyncronized) LSPMemoChangeSet(Y, Y, true);
    RedrawLine(Y);
}

void TQvCustomMemo::InsertLine(int line, const QString& Text)
{
    if (FReadOnly) return;
    // The line count itself is allowed and appends a line at the end.
    line = std::clamp(line, 0, LineCount());
    // Saved before SetCurY moves the caret, because the undo record needs the place it came from.
    const int caretX = FCurX, caretY = FCurY;
    {
        TEditGuard guard(this);
        Store().InsertSilent(line, Text);
        NoteWrapRows(line - 1, line);
        if (FLSPSyncronized) LSPMemoChangeInsert(line, line, true);
    }
    SetCurY(line);
    ClearSelection(true);
    auto u = TUndo::Make<TInsertLineUndo>(this, 0, 0, caretX, caretY, FCurX, line, Text, false);
    const bool inSync = CompareInSync(*this);
    if (inSync) u->SetDiffSyncChange(true);
    AddUndo(std::move(u));
    CompareSyncAfter(*this, inSync, true);
    ChangeLineHistory(line);
    // Styles below go too, since the state at the start of a line depends on the lines above it.
    ClearLineStylesFrom(line);
    UpdateRegion(line, true, false);
    FLetRefresh = true;
    LinesChanged(true, false, true);
}

void TQvCustomMemo::InsertIndentedText(const QString& s)
{
    if (!s.contains(kCRLF)) {
        SetSelectionText(s);
        return;
    }
    QStringList lines = s.split(kCRLF);
    // With the caret at column 4, "a\r\nb" becomes "a\r\n    b". The first line gets no blanks
    // because it starts at the caret.
    const QString pad(FCurX, u' ');
    for (int i = 1; i < lines.size(); ++i) lines[i] = pad + lines[i];
    SetSelectionText(lines.join(kCRLF));
}

void TQvCustomMemo::OverwriteWithString(const QString& AString)
{
    qsizetype n = AString.indexOf(u'\r');
    if (n < 0) n = AString.size();
    // Selects as many characters as will be written, up to the first CR: "abc" at column 5 of a
    // line of 20 replaces columns 5 to 8.
    SetSelectionFields(FSelStartX, FSelStartY, FSelStartX + int(std::min<qsizetype>(n, LineLength(FCurY))),
                       FSelEndY);
    InsertSelection(AString);
}

bool TQvCustomMemo::EncloseSelection(QChar AStartChar)
{
    // False tells the caller that the text was left as it was; the character is then still to be
    // handled.
    if (FColumnMode || FSyncEdit) return false;
    static const QString brackets = QStringLiteral("([{");
    static const QString quotes = QStringLiteral("'\"\u2018\u201C`");
    QChar close;
    if (FEncloseSelectionWithParenthesis && brackets.contains(AStartChar))
        close = AStartChar == u'(' ? u')' : AStartChar == u'[' ? u']' : u'}';
    else if (FEncloseSelectionWithQuotes && quotes.contains(AStartChar))
        close = AStartChar == u'\u2018' ? u'\u2019' : AStartChar == u'\u201C' ? u'\u201D' : AStartChar;
    else
        return false;
    // Tested after the character, so without a selection no pair is inserted.
    if (!CanCopy()) return false;
    SetSelectionText(AStartChar + Selection() + close);
    return true;
}

bool TQvCustomMemo::EncloseSelection(const QString& AStartString)
{
    // The size test comes first, so an empty string is never indexed.
    return AStartString.size() == 1 && EncloseSelection(AStartString[0]);
}

void TQvCustomMemo::CapitalizeText(QString& s)
{
    // A text passed in is changed in place. An empty one means the selection or, without one, the
    // single character at the caret; at the end of the line nothing happens.
    const bool given = !s.isEmpty();
    QString w = s;
    if (!given) {
        w = Selection();
        if (w.isEmpty()) {
            if (FCurX >= LineLength(FCurY)) return;
            SetSelectionFields(FCurX, FCurY, FCurX + 1, FCurY);
            w = Selection();
        }
    }
    bool start = true;
    for (qsizetype i = 0; i < w.size(); ++i) {
        const QChar c = w[i];
        const QString one(c);
        // Taking one character keeps the length, and so the loop index, valid when a case form has
        // several.
        w.replace(i, 1, start ? TQvUniUtils::QvWideUppercase(one).left(1) : TQvUniUtils::QvWideLowercase(one).left(1));
        // Decided from the original character. "hello wORLD" becomes "Hello World", and "don't"
        // becomes "Don'T", because an apostrophe also starts a word.
        start = c == u'\r' || c == u'\n' || IsSpaceChar(c) || FCachedDelimiters.contains(c) || c == u'\'';
    }
    if (given)
        s = w;
    else
        SetSelectionText(w);
}
