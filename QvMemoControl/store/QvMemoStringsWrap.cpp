// Line store: cutting logical lines into word-wrap rows (by columns or measured pixels) and placing the rows.
#include "QvMemoStrings.h"

#include "QvMemoRowArena.h"
#include "QvMemoWrapHelpers.h"
#include "common/QvUniUtils.h"

#include <algorithm>

namespace {

// Cuts logical lines into rows and writes them to the store, where continuation rows carry the
// wrapped flag. QuickLine chooses between one row, a cut by columns and a cut by measured pixels;
// both cutters hand their pieces in order to PlacePiece, which appends, inserts or overwrites, and
// a Put ends in FinishPut, which removes surplus rows. QuickLine drops the cached line lookup
// before rows move. RewrapAll instead rebuilds the whole row array under FLock with a cutter given
// by its caller, re-using text blocks where it can. Rows count from 0, while Piece takes x from 1.
QString Piece(const QString& S, int x, int len)
{
    // x counts from 1.
    if (S.isEmpty() || len <= 0 || x <= 0 || x > S.size())
        return QString();
    return S.mid(x - 1, len);
}

// Pixel indentation of a text's leading blanks, as the first row of a line is indented.
int IndentPixels(const IQvMemoEditor& m, QStringView s, int spaceWidth)
{
    const int cell = m.CellSize();
    const int tab = std::max(1, m.TabSize());
    int px = 0, col = 1;
    for (QChar c : s) {
        if (c == u' ' || c.unicode() == 0x00A0) {
            px += m.MonospacedFont() ? cell : spaceWidth;
            ++col;
        } else if (c == u'\t') {
            const int n = tab - (col - 1) % tab;
            px += cell * n;
            col += n;
        } else {
            break;
        }
    }
    return px;
}

} // namespace

const TQvTextMeasure& TQvMemoStrings::Measure() const
{
    const QFont f = FMemo ? FMemo->Font() : QFont();
    // The measure is built on first use and again when the editor's font has changed, so a
    // reference returned earlier dies with the next call under another font.
    if (!FMeasure || FMeasure->Font() != f)
        FMeasure = std::make_unique<TQvTextMeasure>(f);
    return *FMeasure;
}

// ---------------------------------------------------------------------------------------------------------------
// Placing pieces

void TQvMemoStrings::AddRowText(const QString& S, bool bWrapped)
{
    if (!FMemo) {
        const std::int64_t i = Add(S);
        if (bWrapped)
            SetRowFlag(int(i), abWrapped, true);
        return;
    }
    InsertRowAt(int(FRowCount), ExpandIfOwned(S), bWrapped ? kWrappedMask : 0, nullptr);
}

void TQvMemoStrings::AddRowRaw(const QString& S, bool bWrapped)
{
    InsertRowAt(int(FRowCount), S, bWrapped ? kWrappedMask : 0, nullptr);
}

void TQvMemoStrings::AddWrappedRow(const QString& S)
{
    const bool raw = !FMemo || FMemo->BinaryMode();
    InsertRowAt(int(FRowCount), raw ? S : ExpandIfOwned(S), kWrappedMask, nullptr);
}

void TQvMemoStrings::InsertWrappedRow(int Index, const QString& S)
{
    Changing();
    InsertRowAt(Index, ExpandIfOwned(S), kWrappedMask | kSpellCheckMask, nullptr);
    Changed();
}

void TQvMemoStrings::AddWrapped(const QString& S)
{
    Changing();
    InsertRowAt(int(FRowCount), S, kWrappedMask, nullptr);
    Changed();
}

void TQvMemoStrings::AddWrappedFirst(const QString& S, const TAttribute& A)
{
    Changing();
    InsertRowAt(int(FRowCount), S, 0, CopyAttribute(&A));
    Changed();
}

void TQvMemoStrings::InsertWrapped(int Index, const QString& S)
{
    // Unlike InsertWrappedRow, this does not call Changing and Changed and passes the text on
    // unexpanded; a caller that needs either must see to it around the call.
    InsertRowAt(Index, S, kWrappedMask | kSpellCheckMask, nullptr);
}

void TQvMemoStrings::InsertWrappedFirst(int Index, const QString& S, std::unique_ptr<TAttribute> A)
{
    // The new row takes over A. The spelling flag goes into the attribute, since the insert below
    // is given no flags of its own.
    if (!A)
        A = CreateAttribute();
    A->SetSpellCheck(true);
    Changing();
    InsertRowAt(Index, S, 0, std::move(A));
    Changed();
}

void TQvMemoStrings::InsertWrappedBuffer(int Index, const QString& S, int x, int len)
{
    InsertRowAt(Index, Piece(S, x, len), kWrappedMask | kSpellCheckMask, nullptr);
}

void TQvMemoStrings::InsertWrappedFirstBuffer(int Index, const QString& S, int x, int len,
                                              std::unique_ptr<TAttribute> A)
{
    if (!A)
        A = CreateAttribute();
    A->SetSpellCheck(true);
    // Marks in an attribute handed over belong to the text before it was cut, so they do not fit
    // the piece.
    A->SpellList.clear();
    InsertRowAt(Index, Piece(S, x, len), 0, std::move(A));
}

void TQvMemoStrings::PutWrapped(int Index, const QString& S, bool bCopy)
{
    if (!InRange(Index))
        return;
    ReplaceRowText(Index, S);   // the store never shares a row's bytes, so every put is a private copy
    (void)bCopy;
    ModifyRowAfterPut(Index, true, false);
}

void TQvMemoStrings::PutWrappedFirst(int Index, const QString& S, const TAttribute* A)
{
    if (!InRange(Index))
        return;
    ReplaceRowText(Index, S);
    if (A)
        CopyAttributeInto(Index, *A);
    SetRowFlag(Index, abSpellCheck, true);
}

void TQvMemoStrings::PutWrappedBuffer(int Index, const QString& S, int x, int len)
{
    if (!InRange(Index))
        return;
    ReplaceRowText(Index, Piece(S, x, len));
    ModifyRowAfterPut(Index, true, true);
}

void TQvMemoStrings::PutWrappedFirstBuffer(int Index, const QString& S, int x, int len)
{
    if (!InRange(Index))
        return;
    ReplaceRowText(Index, Piece(S, x, len));
    // Passing false does not clear a wrapped flag the row already has, because ModifyRowAfterPut
    // adds flags and removes none.
    ModifyRowAfterPut(Index, false, true);
}

void TQvMemoStrings::ModifyRowAfterPut(int Index, bool bWrapped, bool bEnable)
{
    std::lock_guard lk(FLock);
    TQvRow& r = Slot(Index);
    StoreFlags(r, Flags(r) | kSpellCheckMask | (bWrapped ? kWrappedMask : 0));
    if (bWrapped)
        RowsChangedAt(Index);
    // The old spelling marks refer to the replaced text. Enabled is set in the attribute, so a row
    // without one is left alone.
    if (r.FAttr) {
        r.FAttr->SpellList.clear();
        if (bEnable)
            r.FAttr->Enabled = true;
    }
}

void TQvMemoStrings::ClearWrappedFlags()
{
    std::lock_guard lk(FLock);
    // Rows keep their text, so a former continuation row now counts as a line of its own. The pair
    // cached by GetWrapIndex no longer fits and is dropped below.
    for (std::int64_t i = 0; i < FRowCount; ++i)
        StoreFlags(Slot(i), Flags(Slot(i)) & ~kWrappedMask);
    ResetWrapCache();
}

bool TQvMemoStrings::IsTextComplex(int Line) const
{
    if (!InRange(Line) || !Slot(Line).FWide)
        return false;   // 8-bit rows hold no complex-script characters
    return QvIsTextComplex(QvRowWideView(Slot(Line)));
}

bool TQvMemoStrings::IsTextComplex(const QString& s)
{
    return !s.isEmpty() && QvIsTextComplex(s);
}

// ---------------------------------------------------------------------------------------------------------------
// Wrapping a whole line

int TQvMemoStrings::AddQuickLine(const QString& ws, bool bSetFirstLineAsWrapped)
{
    QuickLine(WrapMember::Add, int(FRowCount), ws, bSetFirstLineAsWrapped);
    return int(FRowCount);
}

void TQvMemoStrings::AddQuickLineLatin1(const char* S, qsizetype Len)
{
    // QuickLine's forced wrap (WrapByColumns with a fixed step): rows of ForcewrapLength characters, the last
    // with the rest.
    const int W = FMemo ? FMemo->ForcewrapLength() : 0;
    // The direct way is for lines on which QuickLine would make the same forced cut. Other modes,
    // a line that fits in W, one under nine characters (which QuickLine leaves whole), a W below 1
    // and a length beyond int take the general way.
    if (!FMemo || FMemo->WordWrap() || FMemo->BinaryMode() || W < 1 || Len <= W || Len < 9 || Len > INT_MAX) {
        AddQuickLine(QString::fromLatin1(S, Len), false);
        return;
    }
    BeginForcedLineLatin1(S, Len);
    AddForcedRowsLatin1(S, Len, true);
}

void TQvMemoStrings::BeginForcedLineLatin1(const char* S, qsizetype Len)
{
    ResetWrapCache();
    // The switch stays on after this line, because the conversions between rows and lines consult
    // it to learn that continuation rows exist.
    FMemo->SetForceWrap(true);
    // As QuickLine's, continuation rows indented nearly as wide as the room turn the horizontal bar on.
    IQvMemoEditor& e = *FMemo;
    if (e.IndentWrappedLines() && e.CellSize() > 0) {
        const int W = e.ForcewrapLength();
        qsizetype lead = 0;
        while (lead < Len && (S[lead] == ' ' || S[lead] == '\t' || S[lead] == '\xA0')) ++lead;
        // One column less than the measured indent, as in WrapByColumns. With W 100, no wrap at
        // the right margin and 90 leading blanks in a monospaced font, indent is 89; 99 - 89 = 10
        // is under 12, so the bar comes on.
        const int indent = std::max(0, IndentPixels(e, QString::fromLatin1(S, lead), e.MonospacedFont() ? 0 : SpaceWidth()) /
                                               e.CellSize() - 1);
        const int room0 = e.WrapAtRightMargin() ? e.RightMargin() : W - 1;
        if (indent > 0 && room0 - indent < 12) e.SetWordWrapHScroll(true);
    }
}

void TQvMemoStrings::AddForcedRowsLatin1(const char* S, qsizetype Len, bool first)
{
    const int W = FMemo->ForcewrapLength();
    // first holds for one piece at most, and a caller passing false continues a line whose start
    // is already placed. W must be at least 1, or start would stand still. 250 characters with W
    // 100 give rows of 100, 100 and 50.
    for (qsizetype start = 0; start < Len; first = false) {
        const qsizetype rowLen = Len - start <= W ? Len - start : W;
        PlacePiece(WrapMember::Add, int(FRowCount), first, QString::fromLatin1(S + start, rowLen), false);
        start += rowLen;
    }
}

void TQvMemoStrings::AddForcedRows(const QString& S)
{
    // The rows made here are all continuations, so the start of their line must already be at the
    // end of the store.
    const int W = FMemo->ForcewrapLength();
    for (qsizetype start = 0; start < S.size();) {
        const qsizetype rowLen = std::min<qsizetype>(S.size() - start, W);
        PlacePiece(WrapMember::Add, int(FRowCount), false, S.mid(start, rowLen), false);
        start += rowLen;
    }
}

void TQvMemoStrings::InsertQuickLine(int Index, const QString& ws)
{
    QuickLine(WrapMember::Insert, Index, ws, false);
}

int TQvMemoStrings::PutQuickLine(int Index, const QString& ws)
{
    return QuickLine(WrapMember::Put, Index, ws, false);
}

int TQvMemoStrings::PlacePiece(WrapMember m, int row, bool first, const QString& piece, bool bFirstWrapped)
{
    switch (m) {
    case WrapMember::Add:
        if (first) {
            if (!FMemo || FMemo->PreserveTab() || FMemo->BinaryMode())
                AddRowRaw(piece, bFirstWrapped);
            else
                AddRowText(piece, bFirstWrapped);
        } else {
            AddWrappedRow(piece);
        }
        // Appending ignores row; the count returned is the index at which the next piece will
        // land.
        return int(FRowCount);
    case WrapMember::Insert:
        if (first)
            InsertRowText(row, piece);
        else
            InsertWrappedRow(row, piece);
        return row + 1;
    case WrapMember::Put:
        // A re-used row is checked for spelling again; a continuation row also forgets its old marks.
        if (first) {
            if (InRange(row)) {
                Put(row, piece);
                // The re-used row may have continued another line before; now it has to begin one.
                SetRowFlag(row, abWrapped, false);
                SetRowFlag(row, abSpellCheck, true);
            } else {
                InsertRowText(row, piece);
            }
        } else if (InRange(row) && IsLineWrapped(row)) {
            // A row is overwritten here if it already was a continuation. When a line of two rows
            // now needs three, the third piece meets the start of the next line and is inserted
            // before it instead.
            Put(row, piece);
            ModifyRowAfterPut(row, true, false);
        } else {
            InsertWrappedRow(row, piece);
        }
        return row + 1;
    }
    return row + 1;
}

int TQvMemoStrings::FinishPut(int row)
{
    // Continuation rows left over from a longer wrapping.
    while (InRange(row) && IsLineWrapped(row)) {
        Changing();
        // row is not advanced, as the rows behind move up into the freed place. The loop ends at
        // the next line's start or the end of the store.
        DoDelete(row);
        Changed();
    }
    FixVisibleCount();
    return row;
}

int TQvMemoStrings::QuickLine(WrapMember m, int Index, const QString& ws, bool bFirstWrapped)
{
    ResetWrapCache();
    auto oneRow = [&]() -> int {
        const int next = PlacePiece(m, Index, true, ws, bFirstWrapped);
        return m == WrapMember::Put ? FinishPut(next) : next;
    };
    if (!FMemo)
        return oneRow();
    if (!FMemo->WordWrap() && !FMemo->ForceWrap()) {
        if (ws.size() <= FMemo->ForcewrapLength())
            return oneRow();
        // This switches forced wrapping on for the editor, not just for this line, so later calls
        // skip the length test above and go on to the wrapping paths.
        FMemo->SetForceWrap(true);
    }
    if (ws.size() < 9)
        return oneRow();
    // 80 is also the width at which GetUnwrappedPos and GetWrappedPos fold binary positions, so
    // the three must agree. The test stands before the forced wrap, whose length may differ.
    if (m == WrapMember::Add && FMemo->BinaryMode())
        return WrapByColumns(m, Index, ws, 80, true, bFirstWrapped);
    if (FMemo->ForceWrap() && !FMemo->WordWrap())
        return WrapByColumns(m, Index, ws, FMemo->ForcewrapLength(), true, bFirstWrapped);
    // A count of columns does not give the width where glyphs vary or combine, so such text is
    // measured. For Put, complex text alone is no reason to measure.
    if (FMemo->WrapAtComplexBreakpoints() || !FMemo->MonospacedFont() ||
        (m != WrapMember::Put && IsTextComplex(ws)))
        return WrapByPixels(m, Index, ws, bFirstWrapped);
    const int W = FMemo->VisiblePosCount() - ((m == WrapMember::Add && FMemo->OpeningFile()) ? 2 : 0);
    return WrapByColumns(m, Index, ws, W, false, bFirstWrapped);
}

int TQvMemoStrings::WrapByColumns(WrapMember m, int Index, const QString& ws, int W, bool F, bool bFirstWrapped)
{
    IQvMemoEditor& e = *FMemo;
    const int len = int(ws.size());
    const bool binary = e.BinaryMode();
    const bool fixedStep = F || e.WrapAtColumn();
    // fixedA is the index of a row's last character, one less than the row's length: W 80 gives 79
    // and rows of 80 characters.
    const int fixedA = F ? W - 1 : e.WrapAtColumnValue() - 1;
    const int room0 = e.WrapAtRightMargin() ? e.RightMargin() : W - 1;
    int indent = 0;
    // The test of CellSize guards the division below; binary rows get no indent.
    if (e.IndentWrappedLines() && !binary && e.CellSize() > 0)
        indent = std::max(0, IndentPixels(e, ws, e.MonospacedFont() ? 0 : SpaceWidth()) / e.CellSize() - 1);
    int start = 0, row = Index;
    bool first = true;
    // The helpers see a window of the rest of the line that is longer than any row can be, so that a line of
    // millions of characters is not copied once per row.
    const int window = std::max({room0, fixedA, 0}) + 2;
    while (true) {
        const QString rest = ws.mid(start, window);
        int room = room0;
        if (!first && indent > 0) {
            room -= indent;
            // Appending keeps at least 12 columns for text and turns horizontal scrolling on to
            // reach them: a room of 79 with an indent of 70 leaves 9, raised to 12. Insert and Put
            // use the narrower room as it is.
            if (m == WrapMember::Add && room < 12) {
                room = 12;
                e.SetWordWrapHScroll(true);
            }
        }
        int a = fixedStep ? fixedA : e.ToRealStringPos(room, rest);
        a = std::max(a, 0);
        int rowLen;
        // The rest fits, even when it ends exactly at a: 160 characters in fixed steps of 80 stop
        // at start 80, since 80 + 79 reaches 159, and no empty row follows.
        if (start + a >= len - 1) {
            rowLen = len - start;
        } else {
            rowLen = a + 1;
            if (!F && !e.WrapAtAbsoluteMargin()) {
                const int look = a - 1;   // the whole row: a word moves whole to the next row where it fits
                const int b = e.FindLineBreakFromString(rest, a + 1, look);
                rowLen = b <= 0 ? len - start : b;
            }
        }
        // At least one character a row makes start advance, so the loop ends even when no room is
        // left.
        rowLen = std::clamp(rowLen, 1, len - start);
        row = PlacePiece(m, row, first, rest.left(rowLen), bFirstWrapped);
        first = false;
        start += rowLen;
        if (start >= len)
            break;
    }
    return m == WrapMember::Put ? FinishPut(row) : (m == WrapMember::Add ? int(FRowCount) : row);
}

int TQvMemoStrings::WrapByPixels(WrapMember m, int Index, const QString& ws, bool bFirstWrapped)
{
    IQvMemoEditor& e = *FMemo;
    const TQvTextMeasure& measure = Measure();
    const int cell = std::max(1, e.CellSize());
    const int tab = std::max(1, e.TabSize());
    const bool binary = e.BinaryMode();
    const int vpc = e.VisiblePosCount();
    int width;
    // Appending allows less width than Insert and Put: one cell less with a right margin, and
    // three less while a file is being opened without one.
    if (m == WrapMember::Add)
        width = e.WrapAtRightMargin() ? (e.RightMargin() - 1) * cell : (vpc - (e.OpeningFile() ? 4 : 1)) * cell;
    else
        width = e.WrapAtRightMargin() ? e.RightMargin() * cell : (vpc - 1) * cell;
    const int indentPx = (e.IndentWrappedLines() && !binary) ? IndentPixels(e, ws, e.MonospacedFont() ? 0 : SpaceWidth()) : 0;
    const int len = int(ws.size());
    int start = 0, row = Index;
    bool first = true;
    while (true) {
        int w = width;
        if (!first && indentPx > 0) {
            w -= indentPx;
            if (m == WrapMember::Add && w < 12) {
                w = 12;
                e.SetWordWrapHScroll(true);
            }
        }
        QString piece;
        int fit;
        if (e.WrapAtColumn()) {
            const int val = e.WrapAtColumnValue();
            // Twice the column value is taken so that piece runs on beyond fit while more text
            // remains; the search for a break below depends on that.
            piece = ws.mid(start, 2 * val);
            const int n = (!first && e.IndentWrappedLines() && !binary) ? val - indentPx / cell : val;
            fit = std::min<int>(std::max(n, 1), int(piece.size()));
        } else {
            // Three characters per cell bound the text measured for one row: 800 pixels with a
            // cell of 8 take at most 300 characters instead of the whole rest of the line.
            piece = ws.mid(start, std::max(1, (w / cell) * 3));
            bool changed = false;
            const QString expanded = ExpandTabs(piece, tab, changed);
            fit = measure.FitCount(expanded, w);
            // FitCount worked on the expanded text. If expansion changed the length, the count is
            // turned back into characters of piece; with equal lengths the positions agree.
            if (expanded.size() != piece.size())
                fit = QvToRealStringPos(fit, piece, tab);
        }
        const int firstFit = fit;
        if (fit < piece.size() && !e.WrapAtAbsoluteMargin()) {
            if (e.WrapAtComplexBreakpoints() && QvIsTextComplex(piece)) {
                fit = e.FindLineBreak(piece.left(fit), fit, vpc < 16 ? 4 : 15);
                // A break more than 15 characters back is given up for a cut at the edge: a fit of
                // 60 moved to 40 returns to 60, while one moved to 50 stands.
                if (firstFit - fit > 15)
                    fit = firstFit;
            } else {
                // The last break of the row: a word goes whole to the next row; only a word wider than the row
                // is cut at the edge.
                // Breaks in the row's first eight characters do not count, as in the column builder.
                int b = fit;
                while (b > 8 && !QvIsWrapBreakChar(piece[b - 1]))
                    --b;
                // The scan halts at b = 8 and this test still looks at piece[7], so a break
                // character in eighth place is used. An opening bracket goes to the next row,
                // together with what follows it.
                if (b > 0 && QvIsWrapBreakChar(piece[b - 1]))
                    fit = QvIsOpenBracket(piece[b - 1]) ? b - 1 : b;
                // This happens when an opening bracket is the row's first character and leaving it
                // out would empty the row.
                if (fit <= 0)
                    fit = firstFit;
            }
        }
        // If not even one character fits the width, the whole rest goes into one row; a row of
        // none would repeat forever.
        if (fit <= 0)
            fit = len - start;
        fit = std::min(fit, len - start);
        row = PlacePiece(m, row, first, ws.mid(start, fit), bFirstWrapped);
        first = false;
        start += fit;
        if (start >= len)
            break;
    }
    return m == WrapMember::Put ? FinishPut(row) : (m == WrapMember::Add ? int(FRowCount) : row);
}

// ---------------------------------------------------------------------------------------------------------------
// Rewrapping the whole store

void TQvMemoStrings::RewrapAll(const TRowCutter& cut, int reserveFactor)
{
    std::lock_guard lk(FLock);
    // The old rows move out; the new array is filled by appending, so the pass is linear in the text.
    MoveGap(FRowCount);   // the old rows as one run
    TQvRow* old = FRows;
    const std::int64_t oldCount = FRowCount;
    // The bound of rows with cached states moves to where its row lands (appending bypasses the slot routines).
    const std::int64_t oldBound = FStyleBound;
    std::int64_t newBound = -1;
    // The store starts again without an array, so append fills fresh memory while old still holds
    // the rows to be read.
    FRows = nullptr;
    FRowCount = 0;
    FRowCapacity = 0;
    FGapStart = 0;
    ResetWrapCache();
    int visible = 0;
    std::int64_t i = 0;
    QString line;
    QList<int> lens;
    auto append = [&](const TQvRow& r) {
        GrowFor(FRowCount + 1);   // keeps the gap at the end
        // The row is copied with its pointers, so its text and attribute pass to the new array
        // without being duplicated.
        FRows[FRowCount++] = r;
        FGapStart = FRowCount;
        if (!(Flags(r) & kHiddenMask))
            ++visible;
    };
    auto markSpell = [](TQvRow& r) {
        if (r.FAttr) {
            r.FAttr->FBooleanArray |= kSpellCheckMask;
            r.FAttr->SpellList.clear();
        } else {
            r.FFlags |= kSpellCheckMask;
        }
    };
    try {
        // One allocation for the usual case (up to two rows a line); growth beyond it stays proportional.
        SetCapacity(oldCount * (reserveFactor > 0 ? reserveFactor : 1) + 256);
        while (i < oldCount) {
            // Set once, at the first line that starts at or past the old bound. With lines
            // starting at rows 0, 3 and 6 and a bound of 5, it becomes the row where the line from
            // 6 lands.
            if (newBound < 0 && i >= oldBound)
                newBound = FRowCount;
            std::int64_t end = i + 1;
            while (end < oldCount && (Flags(old[end]) & kWrappedMask))
                ++end;
            // The logical line's text as UTF-16 (8-bit rows widened into the reused buffer).
            line.resize(0);
            bool wide = false;
            for (std::int64_t r = i; r < end; ++r) {
                const TQvRow& row = old[r];
                if (!row.FText)
                    continue;
                if (row.FWide) {
                    wide = true;
                    line.append(QvRowWideView(row));
                } else {
                    const qsizetype at = line.size();
                    line.resize(at + row.FLength);
                    char16_t* d = reinterpret_cast<char16_t*>(line.data()) + at;
                    const auto* src = static_cast<const unsigned char*>(row.FText);
                    for (std::uint32_t k = 0; k < row.FLength; ++k)
                        d[k] = src[k];
                }
            }
            lens.clear();
            // cut runs with FLock held. Its lengths must add up to the line's length, since the
            // pieces are taken one after another and a remainder would be dropped.
            if (!line.isEmpty())
                cut(line, lens);
            if (lens.isEmpty())
                lens.append(int(line.size()));
            // The attribute and the other flags of the line's first row stay with the first piece;
            // further pieces start with the wrapped and spelling flags alone.
            TQvRow head = old[i];
            StoreFlags(head, Flags(head) & ~kWrappedMask);
            markSpell(head);
            if (end - i == 1 && lens.size() == 1) {
                append(head);   // unchanged: the text block moves as it is
            } else if (end - i == 1 && head.FText && QvRowInArena(head) &&
                       std::find(lens.cbegin(), lens.cend(), 0) == lens.cend()) {
                // A bulk-loaded row is cut where it lies: each piece points into its block and counts in its chunk,
                // so a million wrapped lines cost no allocation and no copy.
                DropCache(head.FText);
                char* base = static_cast<char*>(head.FText);
                const std::size_t unit = head.FWide ? 2 : 1;
                std::size_t at = 0;
                for (int k = 0; k < lens.size(); ++k) {
                    TQvRow r = k == 0 ? head : TQvRow{nullptr, 0, kWrappedMask | kSpellCheckMask, 0, false, 0, 0, nullptr};
                    // Offsets are in bytes: cuts of 80, 80 and 40 characters in a 16-bit row start
                    // at 0, 160 and 320.
                    r.FText = base + at * unit;
                    r.FLength = std::uint32_t(lens[k]);
                    r.FWide = head.FWide;
                    r.FInArena = 1;
                    // The first piece carries on the count the whole row had, so just the further
                    // ones add to it.
                    if (k > 0)
                        TQvRowArena::Share(base);
                    append(r);
                    at += std::size_t(lens[k]);
                }
                old[i].FText = nullptr;
            } else {
                // The line's own rows are replaced by the new pieces; a single 8-bit row keeps its block for the
                // first piece (shrunk in place; a block of a bulk-load chunk cannot be), the others are freed.
                char* keep = nullptr;
                if (end - i == 1 && head.FText && !head.FWide && !QvRowInArena(head) && !wide) {
                    DropRowLead(head);
                    DropCache(head.FText);
                    keep = static_cast<char*>(head.FText);
                    old[i].FText = nullptr;
                }
                // line already holds the text, so the old blocks can go before the pieces are
                // made. The first row's attribute is spared because head still points to it.
                for (std::int64_t r = i; r < end; ++r) {
                    FreeRowText(old[r]);
                    if (r > i)
                        FreeRowAttr(old[r]);
                }
                // Wide rows whose characters are all below 0x100 are stored in 8 bits again, at
                // one byte a character.
                const bool latin1 = !wide || std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() < 0x100; });
                int at = 0;
                for (int k = 0; k < lens.size(); ++k) {
                    TQvRow r = k == 0 ? head : TQvRow{nullptr, 0, kWrappedMask | kSpellCheckMask, 0, false, 0, 0, nullptr};
                    r.FText = nullptr;
                    r.FLength = 0;
                    r.FWide = false;
                    r.FInArena = 0;
                    const QStringView piece = QStringView(line).mid(at, lens[k]);
                    if (k == 0 && keep && !piece.isEmpty()) {
                        // The first piece is the beginning of the kept block, so shrinking is
                        // enough and nothing is copied in. Should realloc return null, the old
                        // block is still valid and is used at its old size.
                        auto* p = static_cast<char*>(std::realloc(keep, size_t(piece.size())));
                        r.FText = p ? p : keep;
                        r.FLength = std::uint32_t(piece.size());
                        keep = nullptr;
                    } else if (latin1 && !piece.isEmpty()) {
                        auto* p = static_cast<char*>(std::malloc(size_t(piece.size())));
                        if (!p)
                            throw EOutOfMemory(QStringLiteral("Out of memory"));
                        for (qsizetype c = 0; c < piece.size(); ++c)
                            p[c] = char(piece[c].unicode());
                        r.FText = p;
                        r.FLength = std::uint32_t(piece.size());
                    } else {
                        SetRowText(r, piece);
                    }
                    append(r);
                    at += lens[k];
                }
                // keep is still set here when the first piece was empty; after a re-use it is null
                // and this does nothing.
                std::free(keep);
            }
            for (std::int64_t r = i; r < end; ++r)
                old[r] = TQvRow{};
            i = end;
        }
    } catch (...) {
        // Rows not reached yet are appended unchanged, so no text is lost.
        for (; i < oldCount; ++i)
            if (old[i].FText || old[i].FAttr || old[i].FCompact) {
                // Growing the array can fail here as well; the row that cannot be placed is then
                // freed, and the loop goes on with the next.
                try {
                    append(old[i]);
                } catch (...) {
                    FreeRowText(old[i]);
                    FreeRowAttr(old[i]);
                }
            }
        std::free(old);
        FVisibleCount = visible;
        FStyleBound = FRowCount;
        throw;
    }
    std::free(old);
    FVisibleCount = visible;
    // newBound is still -1 when the old bound lay past the start of the last line; the bound then
    // covers all rows.
    FStyleBound = newBound < 0 ? FRowCount : newBound;
}
