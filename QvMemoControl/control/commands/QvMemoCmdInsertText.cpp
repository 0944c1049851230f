// Markup and insertion commands across the selected lines: markup tags stripped, HTML line breaks appended, and a
// text (or a counting number) put at the start and a text at the end of every line, with its replace-all record.
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/control/commands/QvMemoRewriteScope.h"

#include "QvMemoControl/undo/QvMemoUndoReplaceAll.h"

#include <QRegularExpression>

#include <algorithm>

namespace QvMemoCmdInsertText {

// Lines at CR LF, CR or LF; a final line break makes no empty last line.
QStringList SplitTextLines(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool EndsWithLineBreak(const QString& text) { return text.endsWith(u'\n') || text.endsWith(u'\r'); }

// The number template: the text before its first decimal digit, the run of digits (0 without one) and the rest.
struct TNumberTemplate {
    QString Prefix, Suffix;
    qint64 Start = 0;
};

TNumberTemplate SplitNumberTemplate(const QString& s)
{
    TNumberTemplate t;
    qsizetype i = 0;
    while (i < s.size() && !(s.at(i) >= u'0' && s.at(i) <= u'9')) ++i;
    t.Prefix = s.left(i);
    qsizetype j = i;
    while (j < s.size() && s.at(j) >= u'0' && s.at(j) <= u'9') {
        // A run of more digits than a number holds stops growing instead of overflowing.
        if (t.Start < 100000000000000LL) t.Start = t.Start * 10 + (s.at(j).unicode() - u'0');
        ++j;
    }
    t.Suffix = s.mid(j);
    return t;
}

bool IsSpaceOrNbsp(QChar c) { return c == u' ' || c == QChar(0xA0); }

// The tag stripping across lines: a ">" inside a quoted attribute value ends no tag, a comment ends only at "-->",
// and the contents of a script or style element are kept as they are (a script's string "<b>" is no tag), up to
// the element's end tag.
class TStripTagsPass {
public:
    QString Line(const QString& l)
    {
        QString kept;
        kept.reserve(l.size());
        const qsizetype n = l.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = l[i];
            switch (FState) {
            case sText:
                if (!FRawEnd.isEmpty() && c == u'<' && QStringView(l).mid(i).startsWith(FRawEnd, Qt::CaseInsensitive)) {
                    FRawEnd.clear();
                    FState = sTag;
                    // An end tag opens no raw text: the name read at its ">" is its own, not the element's.
                    FName.clear();
                    FNameDone = false;
                } else if (!FRawEnd.isEmpty()) {
                    kept += c;
                } else if (c == u'<' && QStringView(l).mid(i).startsWith(QLatin1String("<!--"))) {
                    FState = sComment;
                    i += 3;
                } else if (c == u'<') {
                    FState = sTag;
                    FName.clear();
                    FNameDone = false;
                } else {
                    kept += c;
                }
                break;
            case sComment:
                if (c == u'-' && QStringView(l).mid(i).startsWith(QLatin1String("-->"))) {
                    FState = sText;
                    i += 2;
                }
                break;
            case sTag:
                if (c == u'"' || c == u'\'') {
                    FQuote = c;
                    FState = sQuoted;
                    FNameDone = true;
                } else if (c == u'>') {
                    FState = sText;
                    const QString name = FName.toLower();
                    if (name == u"script" || name == u"style") FRawEnd = QStringLiteral("</") + name;
                } else if (!FNameDone && (c.isLetterOrNumber() || c == u'-' || c == u':')) {
                    FName += c;
                } else {
                    FNameDone = true;
                }
                break;
            case sQuoted:
                if (c == FQuote) FState = sTag;
                break;
            }
        }
        return kept;
    }

private:
    enum { sText, sTag, sQuoted, sComment } FState = sText;
    QChar FQuote;
    QString FName;        // the element name of the tag being read
    bool FNameDone = false;
    QString FRawEnd;      // inside a script or style element: its end tag's start
};

}  // namespace QvMemoCmdInsertText

using namespace QvMemoCmdInsertText;

// ---------------------------------------------------------------------------------------------------------------
// Strip tags, HTML line breaks

void TQvMemo::acnStripTags()
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex)) return;
    LeaveMultiCaret();
    if (LineCount() == 0) return;
    // Without a selection the command works on the caret's line, as adding line breaks does.
    if (!CanCopy()) {
        // The whole logical line: from its head row through the rows it wraps into.
        const int first = GetWrapStartLine(std::clamp(FCurY, 0, LineCount() - 1));
        int last = first;
        while (last + 1 < LineCount() && Store().IsLineWrapped(last + 1)) ++last;
        SetSelectionFields(0, first, LineLength(last), last);
    }
    if (!CanCopy()) return;
    OrderSelection();
    const QString text = Selection();
    QStringList out;
    TStripTagsPass pass;
    for (const QString& line : SplitTextLines(text)) out << pass.Line(line);
    QString result = out.join(QStringLiteral("\r\n"));
    // The line break that ended the selection (one ending in column 0) is put back.
    if (EndsWithLineBreak(text)) result += QLatin1String("\r\n");
    if (result != text) SetSelectionText(result);
}

void TQvMemo::acnAddHtmlLineBreaks()
{
    if (CommandBlocked(cgReadOnly | cgCompare)) return;
    LeaveMultiCaret();
    if (FHexView || LineCount() == 0) return;
    // Whole logical lines; a selection that ends in column 0 of a later line leaves that line alone.
    int sy = 0, ey = 0;
    const bool wrapped = SelectedLogicalLines(sy, ey);
    QStringList lines;
    for (int r = sy; r <= ey; ++r) lines << Store().Get(r) + QLatin1String("<br />");
    const bool column = FColumnMode;
    if (column) SetColumnModeField(false);
    SetSelectionFields(0, sy, LineLength(ey), ey);
    SetSelectionText(lines.join(QStringLiteral("\r\n")));
    if (column) SetColumnModeField(true);
    if (wrapped) WrapAll(true);
    Invalidate();
}

// ---------------------------------------------------------------------------------------------------------------
// Insert text in lines

void TQvMemo::acnInsertText(const QString& wStart, const QString& wEnd, bool bNonBlankStart, bool bTrimStart,
                            bool bTrimEnd, bool bSkipBlankLines, int nInc)
{
    if (CommandBlocked(cgReadOnly | cgCompare)) return;
    LeaveMultiCaret();
    if (LineCount() == 0) return;
    int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    OrderTextPositions(sx, sy, ex, ey);
    const int n0 = LineCount();
    int first = GetWrapStartLine(std::clamp(sy, 0, n0 - 1));
    int last = std::clamp(ey, first, n0 - 1);
    // A selection that ends in column 0 of a later row leaves that row out.
    if (last > first && ex == 0) --last;

    TQvMemoStrings& st = Store();
    TEditGuard guard(this);
    TRewriteScope scope(*this, true);

    auto u = std::make_unique<TReplaceAllUndo>();
    u->SetUndoData(this, 0, 0, 0, 0, 0, 0, QString(), false);
    u->SetForm(TReplaceAllUndo::rafInsertText);
    TReplaceAllToolOptions& o = u->ToolOptions();
    o.StartString = wStart;
    o.EndString = wEnd;
    o.NonBlankStart = bNonBlankStart;
    o.TrimStart = bTrimStart;
    o.TrimEnd = bTrimEnd;
    o.SkipBlankLines = bSkipBlankLines;
    o.Increment = nInc;
    o.StartLine = first;
    o.EndLine = last;
    auto& list = u->LineTexts();

    const bool numbering = nInc >= 1;
    const TNumberTemplate tpl = numbering ? SplitNumberTemplate(wStart) : TNumberTemplate();
    int lx = 0, line = first;
    RowPosToLogical(lx, line);
    // The range's end as a distance from the store's end: a wrapped line set anew loses its continuation rows.
    const int fromEnd = LineCount() - 1 - last;
    qint64 k = 0;
    int changedFirst = -1, changedLast = -1;
    for (int row = first; row <= LineCount() - 1 - fromEnd; ++row) {
        if (row > first && RowIsWrapped(row)) continue;
        const bool wrapped = row + 1 < LineCount() && RowIsWrapped(row + 1);
        const QString old = wrapped ? GetUnwrappedLine(row) : st.Get(row);
        const int thisLine = line++;
        if (bSkipBlankLines && old.isEmpty()) continue;
        QString now = old;
        if (bTrimStart) {
            qsizetype b = 0;
            while (b < now.size() && IsSpaceOrNbsp(now.at(b))) ++b;
            now.remove(0, b);
        }
        if (bTrimEnd) {
            qsizetype e = now.size();
            while (e > 0 && IsSpaceOrNbsp(now.at(e - 1))) --e;
            now.truncate(e);
        }
        QString head;
        if (numbering) {
            head = tpl.Prefix + QString::number(tpl.Start + k * qint64(nInc)) + tpl.Suffix;
            ++k;
        } else {
            head = wStart;
        }
        if (!head.isEmpty()) {
            qsizetype at = 0;
            if (bNonBlankStart) {
                // Not past the last character: on a line of blanks the text goes before the last one.
                while (at + 1 < now.size() && (now.at(at) == u' ' || now.at(at) == u'\t')) ++at;
            }
            now.insert(at, head);
        }
        if (!numbering && !wEnd.isEmpty()) now += wEnd;
        if (now == old) continue;
        ChangeLineHistory(row);
        if (wrapped)
            SetLogicalLineText(row, now);
        else
            st.SetLineString(row, now);
        NoteWrapRows(row, row);
        if (changedFirst < 0) changedFirst = row;
        changedLast = row;
        list.push_back({thisLine, old});
    }
    if (LSPSyncronized() && changedFirst >= 0) LSPMemoChangeSet(changedFirst, changedLast, false);
    ClearLineStylesFrom(first);
    AddUndo(std::move(u));
}

bool TQvMemo::RedoInsertText(const TReplaceAllToolOptions& o)
{
    if (LineCount() == 0) return false;
    const int last = LineCount() - 1;
    const int sy = std::clamp(o.StartLine, 0, last), ey = std::clamp(o.EndLine, sy, last);
    // The stored rows are the range itself: its end row is selected to its end, so it is not left out again.
    SetSelectionFields(0, sy, LineLength(ey), ey);
    acnInsertText(o.StartString, o.EndString, o.NonBlankStart, o.TrimStart, o.TrimEnd, o.SkipBlankLines,
                  o.Increment);
    return true;
}
