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
    // With wrapped rows or a binary text the positions are not those of the rows.
    if (FWordWrap || FBinaryMode) return false;
    TQvMemoStrings& L = Store();
    const int n = L.GetCount();
    // First every piece is placed (row and column in the text as it stands), so that a record out of step
    // changes nothing.
    std::vector<std::pair<int, qsizetype>> places;
    places.reserve(pieces.size());
    int row = 0;
    qint64 rowStart = 0, done = 0;
    for (const TLinePiece& p : pieces) {
        const qint64 at = p.Pos - 1;
        if (at < done || p.Skip < 0 || !p.Text || p.Text->contains(u'\n')) return false;
        while (row < n && at > rowStart + L.GetLineLength(row)) {
            rowStart += L.GetLineLength(row) + 1;
            ++row;
        }
        if (row >= n || at + p.Skip > rowStart + L.GetLineLength(row)) return false;
        places.emplace_back(row, qsizetype(at - rowStart));
        done = at + p.Skip;
    }
    TEditGuard guard(this);
    QString cur, put;   // reused buffers: one row string written per changed row
    for (size_t i = 0; i < pieces.size();) {
        row = places[i].first;
        const int len = L.GetBuffer(row, cur);
        put.resize(0);
        qsizetype r = 0;
        for (; i < pieces.size() && places[i].first == row; ++i) {
            put.append(cur.constData() + r, places[i].second - r);
            put.append(*pieces[i].Text);
            r = places[i].second + pieces[i].Skip;
        }
        put.append(cur.constData() + r, len - r);
        L.SetLineString(row, put);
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
