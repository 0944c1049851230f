// The compare-mode operations of the full editor: moving both carets between differences, copying a difference
// into the partner document as one undo step of the shared compare list, the clipboard copies, and the two
// difference texts (the own report and the normal diff that diff(1) writes and patch(1) reads). Also the
// changed-line navigation and the copy of the marked lines, which read the same per-line marks.
//
// Both documents hold the same rows in compare mode (filler rows stand for lines of the other side), so a row
// index means the same row in both. A difference block is a run of rows with the same diff kind.
#include "QvMemoControl/control/QvMemo.h"

#include "QvMemoControl/control/QvMemoClipboardAccess.h"
#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/undo/QvMemoUndoDiff.h"

#include <QClipboard>
#include <QHash>
#include <vector>

namespace QvMemoCmdCompare {

const QString kCrLf = QStringLiteral("\r\n");
const QString kLf = QStringLiteral("\n");

int BlockStart(const TQvCustomMemo& m, int line)
{
    const int k = m.LineDiffKind(line);
    while (line > 0 && m.LineDiffKind(line - 1) == k) --line;
    return line;
}

int BlockEnd(const TQvCustomMemo& m, int line)
{
    const int k = m.LineDiffKind(line);
    const int n = m.LineCount();
    while (line + 1 < n && m.LineDiffKind(line + 1) == k) ++line;
    return line;
}

// A row that starts a logical line (word-wrap continuations carry no text of their own).
bool StartsLine(const TQvCustomMemo& m, int row) { return row == 0 || !m.GetWrapped(row); }

// Per row, the number of real lines above it: the logical line number of a real row, and for a filler row the
// number of real lines before it.
std::vector<int> RealLinesAbove(const TQvCustomMemo& m, int rows)
{
    std::vector<int> v(std::size_t(rows) + 1, 0);
    int count = 0;
    for (int r = 0; r < rows; ++r) {
        v[std::size_t(r)] = count;
        if (m.LineEnabled(r) && StartsLine(m, r)) ++count;
    }
    v[std::size_t(rows)] = count;
    return v;
}

// The real lines of rows first..last of one document.
QStringList RealLines(const TQvCustomMemo& m, int first, int last)
{
    QStringList l;
    for (int r = first; r <= last; ++r)
        if (m.LineEnabled(r) && StartsLine(m, r)) l << m.GetUnwrappedLine(r);
    return l;
}

// "n" for one line, "n,m" for more.
QString Range(int first, int count)
{
    return count > 1 ? QStringLiteral("%1,%2").arg(first).arg(first + count - 1) : QString::number(first);
}

QString Prefixed(const QStringList& lines, const QString& marker)
{
    QString s;
    for (const QString& l : lines) s += marker + l + kCrLf;
    return s;
}

// The lines of one document as its file holds them: its real lines, less the empty row that follows a last line
// break (endsWithBreak tells whether there was one). diff(1) keeps the CR of a CR LF break in the line, and patch
// writes it back from there, so the lines of a CR LF document end with one.
QStringList FileLines(const TQvCustomMemo& m, bool& endsWithBreak)
{
    QStringList l = RealLines(m, 0, m.LineCount() - 1);
    endsWithBreak = !l.isEmpty() && l.back().isEmpty();
    if (endsWithBreak) l.removeLast();
    const TSysTextType t = m.Lines() ? m.Lines()->SysTextType() : sttWindows;
    if (t == sttWindows || t == sttMixedWindows)
        for (qsizetype i = 0; i < l.size(); ++i)
            if (i + 1 < l.size() || endsWithBreak) l[i] += u'\r';
    return l;
}

// The normal diff of two files' lines as diff(1) writes it (LF ends each line of it; a CR LF document's lines
// keep their CR, so they end in CR LF as the document's do), with the remark after a last line that has no break.
// Lines compare exactly, and such an open last line differs from the same text with a break, so that patch gives the second file byte for byte.
QString NormalDiff(const QStringList& a, bool aBreak, const QStringList& b, bool bBreak)
{
    QHash<QString, std::uint32_t> ids;
    auto idsOf = [&ids](const QStringList& lines, bool endsWithBreak) {
        std::vector<std::uint32_t> v;
        v.reserve(std::size_t(lines.size()));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const bool open = i + 1 == lines.size() && !endsWithBreak;
            const QString key = (open ? u'o' : u'c') + lines[i];
            auto it = ids.constFind(key);
            if (it == ids.cend()) it = ids.insert(key, std::uint32_t(ids.size()));
            v.push_back(it.value());
        }
        return v;
    };
    const std::vector<std::uint32_t> ia = idsOf(a, aBreak), ib = idsOf(b, bBreak);
    const TLineDiffResult r = TLineDiff::Execute(ia, ib);
    static const QString remark = QStringLiteral("\\ No newline at end of file") + kLf;
    auto body = [&](const QStringList& lines, bool endsWithBreak, int first, int count, const QString& marker) {
        QString s;
        for (int k = first; k < first + count; ++k) {
            s += marker + lines[k] + kLf;
            if (k + 1 == lines.size() && !endsWithBreak) s += remark;
        }
        return s;
    };
    QString out;
    int i = 0, j = 0; // lines of a and b before the row
    for (int row = 0; row < r.Count();) {
        if (r.Kinds[std::size_t(row)] == TChangeKind::ckNone) {
            ++i, ++j, ++row;
            continue;
        }
        int da = 0, db = 0;
        for (; row < r.Count() && r.Kinds[std::size_t(row)] != TChangeKind::ckNone; ++row) {
            const TChangeKind k = r.Kinds[std::size_t(row)];
            if (k != TChangeKind::ckAdd) ++da;
            if (k != TChangeKind::ckDelete) ++db;
        }
        if (da > 0 && db > 0)
            out += Range(i + 1, da) + u'c' + Range(j + 1, db) + kLf + body(a, aBreak, i, da, QStringLiteral("< ")) +
                   QStringLiteral("---") + kLf + body(b, bBreak, j, db, QStringLiteral("> "));
        else if (da > 0)
            out += Range(i + 1, da) + u'd' + QString::number(j) + kLf + body(a, aBreak, i, da, QStringLiteral("< "));
        else
            out += QString::number(i) + u'a' + Range(j + 1, db) + kLf + body(b, bBreak, j, db, QStringLiteral("> "));
        i += da;
        j += db;
    }
    return out;
}

}  // namespace QvMemoCmdCompare

using namespace QvMemoCmdCompare;

// ---- moving between differences ----

namespace QvMemoCmdCompare {

// The caret line of one control, the off-screen target centred.
void PlaceCaretLine(TQvCustomMemo* m, int line)
{
    if (!m || line < 0 || line >= m->LineCount()) return;
    m->SetFindScroll(true);
    m->SetCurY(line);
    m->SetFindScroll(false);
}

}  // namespace QvMemoCmdCompare

void TQvMemo::FindFirstDiff()
{
    if (!TextDiffMode()) return;
    for (int i = 0, n = LineCount(); i < n; ++i)
        if (LineDiffKind(i) > 0) {
            PlaceCaretLine(this, i);
            PlaceCaretLine(TextDiffMemo(), i);
            return;
        }
}

void TQvMemo::FindLastDiff()
{
    if (!TextDiffMode()) return;
    for (int i = LineCount() - 1; i >= 0; --i)
        if (LineDiffKind(i) > 0) {
            PlaceCaretLine(this, i);
            PlaceCaretLine(TextDiffMemo(), i);
            return;
        }
}

void TQvMemo::FindNextDiff()
{
    if (!TextDiffMode()) return;
    const int cur = CurY();
    const int from = LineDiffKind(cur) > 0 ? BlockEnd(*this, cur) + 1 : cur;
    for (int i = from, n = LineCount(); i < n; ++i)
        if (LineDiffKind(i) > 0) {
            PlaceCaretLine(this, i);
            PlaceCaretLine(TextDiffMemo(), i);
            return;
        }
}

void TQvMemo::FindPreviousDiff()
{
    if (!TextDiffMode()) return;
    const int cur = CurY();
    const int from = LineDiffKind(cur) > 0 ? BlockStart(*this, cur) - 1 : cur;
    for (int i = std::min(from, LineCount() - 1); i >= 0; --i)
        if (LineDiffKind(i) > 0) {
            const int first = BlockStart(*this, i);
            PlaceCaretLine(this, first);
            PlaceCaretLine(TextDiffMemo(), first);
            return;
        }
}

bool TQvMemo::IsDiffLineAtCursor() const
{
    return TextDiffMode() && LineDiffKind(CurY()) > 0;
}

// ---- changed lines ----

namespace QvMemoCmdCompare {

void FindChangedLine(TQvMemo& m, bool bForward, bool bIncludeSaved)
{
    const TQvMemoStrings& st = *m.Lines();
    const int n = m.LineCount();
    const int step = bForward ? 1 : -1;
    for (int i = m.CurY() + step; i >= 0 && i < n; i += step) {
        if (st.RowFlag(i, abHidden)) continue;
        const bool changed = st.RowFlag(i, abChanged), saved = st.RowFlag(i, abChangeSaved);
        if (!(bIncludeSaved ? (changed || saved) : (changed && !saved))) continue;
        m.SetFindScroll(true);
        m.SetTextCursor(0, i, true);
        m.SetFindScroll(false);
        return;
    }
}

}  // namespace QvMemoCmdCompare

void TQvMemo::acnFindNextChangedLine(bool bIncludeSavedChanges)
{
    LeaveMultiCaret();
    FindChangedLine(*this, true, bIncludeSavedChanges);
}

void TQvMemo::acnFindPreviousChangedLine(bool bIncludeSavedChanges)
{
    LeaveMultiCaret();
    FindChangedLine(*this, false, bIncludeSavedChanges);
}

// ---- copying a difference into the partner ----

void TQvMemo::CopyDiffLinesToMemo(bool bOnlyCurrentLine)
{
    TQvCustomMemo* other = TextDiffMemo();
    if (!other || !TextDiffMode()) return;
    const int cur = CurY();
    if (cur < 0 || cur >= LineCount() || cur >= other->LineCount()) return;
    const int k = LineDiffKind(cur);
    const bool e = LineEnabled(cur);
    if (k >= 1 && k <= 3) {
        const int first = bOnlyCurrentLine ? cur : BlockStart(*this, cur);
        const int last = std::min(bOnlyCurrentLine ? cur : BlockEnd(*this, cur), other->LineCount() - 1);
        // On filler rows the partner's real lines become fillers too and the marks stay; otherwise the lines
        // become equal, real on both sides and unmarked.
        const bool toFiller = k != 3 && !e;
        auto u = TUndo::Make<TCopyDiffLinesUndo>(other, 0, 0, 0, first, 0, first, QString(), false);
        u->SetDiffKind(k);
        u->SetIsEnabled(other->LineEnabled(cur));
        u->SetStartLine(first);
        u->SetEndLine(last);
        u->SetPreserveTextDiffKind(toFiller);
        for (int i = first; i <= last; ++i) {
            u->DiffList() << other->LineText(i);
            other->SetLineText(i, LineText(i));
            other->ChangeLineHistory(i);
            if (toFiller) {
                other->SetLineEnabled(i, false);
            } else {
                other->SetLineEnabled(i, true);
                SetLineEnabled(i, true);
                other->SetLineDiffKind(i, 0);
                SetLineDiffKind(i, 0);
            }
            if (other->LSPSyncronized()) other->LSPMemoChangeSet(i, i, false);
        }
        if (TQvUndoList* list = InternalUndoList()) list->Add(std::move(u));
        // The partner's text changed: it is modified, and leaving compare mode keeps its snapshot for the undo.
        if (auto* partner = dynamic_cast<TQvMemo*>(other); partner && partner->FDiffModeUndoList)
            partner->FDiffModeModified = true;
        other->FireMemoChange();
        Invalidate();
        other->Invalidate();
    }
    DoInvalidateAnnotationBar();
    other->DoInvalidateAnnotationBar();
}

// ---- clipboard copies ----

namespace QvMemoCmdCompare {

void PutText(TQvCustomMemo* m, const QString& text)
{
    if (text.isEmpty()) return;
    if (QClipboard* clip = ReachSystemClipboard(m)) PutClipboardText(clip, text, false, false);
}

void CollapseSelections(TQvCustomMemo* m, TQvCustomMemo* other)
{
    m->ClearSelection(true);
    if (other) other->ClearSelection(true);
}

}  // namespace QvMemoCmdCompare

void TQvMemo::CopyDiffLinesToClipboard()
{
    TQvCustomMemo* other = TextDiffMemo();
    if (!other || !TextDiffMode() || LineDiffKind(CurY()) <= 0) return;
    const int first = BlockStart(*this, CurY()), last = BlockEnd(*this, CurY());
    SetSelectionFields(0, first, LineLength(last), last);
    const QString text = Selection();
    PutText(this, text);
    CollapseSelections(this, other);
}

void TQvMemo::CopyAllDiffLinesToClipboard()
{
    PutText(this, GetDiffLines(false));
    CollapseSelections(this, TextDiffMemo());
}

bool TQvMemo::CopyMarkedLinesToClipboard()
{
    // The clipboard's breaks are LF whatever the document's are, as other programs of the desktop read them.
    QString out;
    for (int r = 0, n = LineCount(); r < n; ++r)
        if (StartsLine(*this, r) && IsMarkedLine(r)) out += GetUnwrappedLine(r) + u'\n';
    if (out.isEmpty()) return false;
    QClipboard* clip = ReachSystemClipboard(this);
    if (!clip) return false;
    PutClipboardText(clip, out, false, false);
    return true;
}

// ---- the difference texts ----

QString TQvMemo::GetDiffLines(bool bUnixDiffFile)
{
    // The partner is a guarded pointer: a partner closed meanwhile answers nothing.
    TQvCustomMemo* other = TextDiffMemo();
    if (!other) return QString();
    CollapseSelections(this, other);
    if (bUnixDiffFile) {
        // The partner is the first file, this document the second.
        bool leftBreak = false, rightBreak = false;
        const QStringList left = FileLines(*other, leftBreak), right = FileLines(*this, rightBreak);
        return NormalDiff(left, leftBreak, right, rightBreak);
    }
    const int rows = std::min(LineCount(), other->LineCount());
    const std::vector<int> own = RealLinesAbove(*this, rows);

    QString p;
    if (const TQvCustomMemoStyles* st = SyntaxStyles()) p = st->LineCommentA;
    if (p.isEmpty()) p = QStringLiteral(";");
    QString out = p + QStringLiteral(" Generated by Qv Quillon!") + kCrLf + p +
                  QStringLiteral(" [+] = added, [-] = deleted, [~] = modified") + kCrLf;

    for (int f = 0; f < rows; ++f) {
        const int k = LineDiffKind(f);
        if (k <= 0) continue;
        const int l = std::min(BlockEnd(*this, f), rows - 1);
        const bool real = LineEnabled(f);
        const QStringList mine = RealLines(*this, f, l), partner = RealLines(*other, f, l);
        const int R = own[std::size_t(f)];
        {
            QString c;
            const int h = FindEnclosingNodeTop(f, 0);
            if (h >= 0 && GetNodeEndFromTopLine(h, false) > f) c = u' ' + p + u' ' + GetUnwrappedLine(h);
            const QString numbered = QStringLiteral("(line %1)").arg(R + 1) + c;
            QString head;
            const QStringList* text = &mine;
            if (k == 3) {
                head = QStringLiteral("[~] ") + numbered;
            } else if (k == 1) {
                head = real ? QStringLiteral("[+] ") + numbered : QStringLiteral("([+])");
                if (!real) text = &partner;
            } else {
                head = real ? QStringLiteral("([-])") : QStringLiteral("[-] ") + numbered;
                if (!real) text = &partner;
            }
            out += kCrLf + head + kCrLf + text->join(kCrLf) + kCrLf;
        }
        f = l;
    }
    return out;
}
