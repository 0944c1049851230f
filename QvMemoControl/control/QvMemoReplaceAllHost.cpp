// The editor's side of the replace-all record: the whole text with LF breaks set in place, per-line change marks
// and single-line replacements, all by logical line.
#include "QvMemo.h"

namespace {
int RowOfLogical(const TQvCustomMemo& m, int line)
{
    int x = 0;
    m.GetWrappedPos(x, line);
    return line;
}
}  // namespace

int TQvCustomMemo::LogicalLineCount() const
{
    return FWordWrap ? Store().RealCount() : LineCount();
}

void TQvCustomMemo::SetMemoTextLF(const QString& text)
{
    if (FWordWrap) {
        // Rows are rebuilt from the text; the marks of lines are set again by the caller afterwards.
        SetMemoText(text);
        return;
    }
    TEditGuard guard(this);
    TQvMemoStrings& L = Store();
    int row = 0;
    qsizetype from = 0;
    const qsizetype n = text.size();
    QString old, put;   // the rows compared and written through reused buffers
    while (true) {
        qsizetype e = text.indexOf(u'\n', from);
        if (e < 0) e = n;
        const QStringView piece = QStringView(text).mid(from, e - from);
        if (row < L.GetCount()) {
            bool same = L.GetLineLength(row) == piece.size();
            if (same) {
                const int len = L.GetBuffer(row, old);
                same = QStringView(old).left(len) == piece;
            }
            if (!same) {
                put.resize(0);
                put.append(piece);
                L.SetLineString(row, put);
            }
        } else {
            L.InsertSilent(row, piece.toString());
        }
        ++row;
        if (e >= n) break;
        from = e + 1;
    }
    while (L.GetCount() > row && L.GetCount() > 1) L.DeleteSilent(L.GetCount() - 1, false);
}

bool TQvCustomMemo::ReplacePiecesInRows(const std::vector<TLinePiece>& pieces)
{
    // With soft-wrapped rows or a binary text the positions are not those of the rows. The rows a forced wrap cut
    // a long line into follow each other with no break between them in the positions.
    if (FWordWrap || FBinaryMode) return false;
    TQvMemoStrings& L = Store();
    const int n = L.GetCount();
    const auto continues = [&](int row) { return row < n && L.IsLineWrapped(row); };
    // First every piece is placed (row and column in the text as it stands), so that a record out of step
    // changes nothing. A piece that reaches over a cut of its line is set in the whole line, which is then cut
    // again (as a long line typed in is).
    struct TPlace {
        int Row;          // the piece's row; for a piece set in its whole line, the line's first row
        qsizetype Col;    // in that row, or in the whole line
    };
    struct TLineSpan {
        int First, Last;  // rows of one line set whole, and its pieces [From, To)
        size_t From, To;
        qint64 Start;     // the line's position in the text
    };
    std::vector<TPlace> places;
    places.reserve(pieces.size());
    std::vector<TLineSpan> whole;
    int row = 0, lineFirst = 0;
    qint64 rowStart = 0, lineStart = 0, done = 0;
    const auto nextRow = [&] {
        rowStart += L.GetLineLength(row) + (continues(row + 1) ? 0 : 1);
        ++row;
        if (!continues(row)) lineFirst = row, lineStart = rowStart;
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
        const TLinePiece& p = pieces[i];
        const qint64 at = p.Pos - 1;
        if (at < done || p.Skip < 0 || !p.Text || p.Text->contains(u'\n')) return false;
        // A piece at a cut that removes characters belongs to the row after it.
        while (row < n && (at > rowStart + L.GetLineLength(row) ||
                           (at == rowStart + L.GetLineLength(row) && p.Skip > 0 && continues(row + 1))))
            nextRow();
        if (row >= n) return false;
        done = at + p.Skip;
        if (!whole.empty() && whole.back().First == lineFirst) {
            // Its line is set whole already.
            while (done > rowStart + L.GetLineLength(row) && continues(row + 1)) nextRow();
            if (done > rowStart + L.GetLineLength(row)) return false;
            whole.back().Last = row;
            whole.back().To = i + 1;
            places.push_back({lineFirst, qsizetype(at - lineStart)});
            continue;
        }
        if (done <= rowStart + L.GetLineLength(row)) {
            places.push_back({row, qsizetype(at - rowStart)});
            continue;
        }
        // Over a cut: the pieces of this line placed so far are set in the whole line too.
        size_t from = i;
        while (from > 0 && places[from - 1].Row >= lineFirst) --from;
        for (size_t k = from; k < i; ++k)
            places[k] = {lineFirst, qsizetype(pieces[k].Pos - 1 - lineStart)};
        while (done > rowStart + L.GetLineLength(row) && continues(row + 1)) nextRow();
        if (done > rowStart + L.GetLineLength(row)) return false;   // over a line break: not a piece of rows
        whole.push_back({lineFirst, row, from, i + 1, lineStart});
        places.push_back({lineFirst, qsizetype(at - lineStart)});
    }
    TEditGuard guard(this);
    QString cur, put;   // reused buffers: one row string written per changed row
    const auto apply = [&](QStringView text, size_t from, size_t to) {
        put.resize(0);
        qsizetype r = 0;
        for (size_t k = from; k < to; ++k) {
            put.append(text.mid(r, places[k].Col - r));
            put.append(*pieces[k].Text);
            r = places[k].Col + pieces[k].Skip;
        }
        put.append(text.mid(r));
    };
    // From the end back: a line set whole loses its later rows, and the rows before it keep their numbers.
    size_t i = pieces.size();
    auto span = whole.rbegin();
    while (i > 0) {
        if (span != whole.rend() && span->To == i) {
            QString line;
            for (int r = span->First; r <= span->Last; ++r) {
                const int len = L.GetBuffer(r, cur);
                line.append(cur.constData(), len);
            }
            // The rows after Last that continue the line stay as they are, after the rebuilt part.
            apply(line, span->From, span->To);
            if (span->Last > span->First) L.DeleteLinesSilent(span->First + 1, span->Last, false);
            L.SetLineString(span->First, put);
            NoteWrapRows(span->First, span->First);
            i = span->From;
            ++span;
            continue;
        }
        row = places[i - 1].Row;
        size_t from = i - 1;
        while (from > 0 && places[from - 1].Row == row && (span == whole.rend() || span->To != from)) --from;
        const int len = L.GetBuffer(row, cur);
        apply(QStringView(cur).left(len), from, i);
        L.SetLineString(row, put);
        i = from;
    }
    return true;
}

void TQvCustomMemo::GetLineChangeMarks(int line, int& history, bool& saved) const
{
    history = 0;
    saved = false;
    const int row = RowOfLogical(*this, line);
    if (row < 0 || row >= LineCount()) return;
    const TQvMemoStrings::TRowChangeMarks m = Store().GetRowChangeMarks(row);
    history = m.History;
    saved = m.Saved;
}

void TQvCustomMemo::SetLineChangeMarks(int line, int history, bool saved)
{
    const int row = RowOfLogical(*this, line);
    if (row < 0 || row >= LineCount()) return;
    // A step of a whole text sets them on every line: no copy of the row's attribute, no object made.
    Store().ModifyRowChangeMarks(row, [history, saved](TQvMemoStrings::TRowChangeMarks& m) {
        m.History = history;
        m.Saved = saved;
        m.Changed = history != 0;
    });
}

void TQvCustomMemo::InsertLogicalLine(int line)
{
    Store().InsertLineFromReal(line, QString());
}

void TQvCustomMemo::DeleteLogicalLine(int line)
{
    Store().DeleteLineFromReal(line);
}

void TQvCustomMemo::ReplaceInLine(int line, int x, int len, const QString& text)
{
    const int row = RowOfLogical(*this, line);
    if (row < 0 || row >= LineCount()) return;
    QString s = LineText(row);
    if (x < 0 || x > s.size()) return;
    if (len < 0) len = int(s.size()) - x;
    s.replace(x, std::min<int>(len, int(s.size()) - x), text);
    Store().SetLineString(row, s);
    NoteWrapRows(row, row);
    if (FLSPSyncronized) LSPMemoChangeSet(row, row, false);
}

void TQvCustomMemo::ReplaceAllFinished()
{
    ResetTopLine();
    ClearLineStylesFrom(0);
    LinesChanged(true, false, true);
}
