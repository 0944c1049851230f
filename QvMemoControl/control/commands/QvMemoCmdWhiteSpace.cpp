// Case, indentation and white-space commands of the full editor: the case commands, indent and unindent, indent
// by fold, and the whole-document rewrite passes (tabs and spaces, trailing white space, zero-width characters,
// characters given by their code) with their replace-all records.
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/control/commands/QvMemoRewriteScope.h"

#include "QvMemoControl/undo/QvMemoUndoIndentByFold.h"
#include "QvMemoControl/undo/QvMemoUndoReplaceAll.h"
#include "common/QvUniUtils.h"

namespace QvMemoCmdWhiteSpace {

// The position in this table is the index into counts in CheckForZeroWidthSpaces, so its length
// must match that array and the loop bound of 4. IsZeroWidth spells out the same four codes; a
// change to one needs the same change to the other.
constexpr char16_t kZeroWidth[] = {0x200B, 0x200C, 0x200D, 0xFEFF};

bool IsZeroWidth(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x200B || u == 0x200C || u == 0x200D || u == 0xFEFF;
}

// The indentation indent by fold replaces: tab, space, no-break space and the middle dot.
bool IsFoldIndentChar(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\t' || u == u' ' || u == 0xA0 || u == 0xB7;
}

// Calls f with the row's text as a view (wide or Latin-1), without copying it.
template <class F>
bool RowTest(const TQvRow* r, F&& f)
{
    // An absent or empty row answers false before f is called, so the tests passed in may rely on
    // at least one character.
    if (!r || r->FLength == 0) return false;
    return r->FWide ? f(QvRowWideView(*r)) : f(QvRowLatin1View(*r));
}

// The tabs of s expanded to spaces at columns of tab into out, whose block serves from line to line (the result
// of WConvertTabToSpace, without a new string per line); false when s holds no tab.
bool ExpandTabsInto(const QString& s, int tab, QString& out)
{
    const qsizetype tabs = s.count(u'\t');
    // out is left untouched here and still holds the text of an earlier line, so a caller may read
    // it only after a true result.
    if (tabs == 0) return false;
    // An upper bound: no tab yields more than tab spaces. The loop below writes through a raw
    // pointer without a check and relies on this room; truncate then cuts to what was written.
    // With tab 4, "a\tb" gets room for 7 and ends at 5.
    out.resize(s.size() + tabs * qsizetype(tab));
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    qsizetype o = 0;
    for (QChar c : s) {
        if (c == u'\t') {
            // The distance to the next stop, from 1 to tab: with tab 4, a tab at column 1 gives 3
            // spaces and one at column 4 gives 4. tab must be at least 1 because of the remainder,
            // which RewritePass sees to.
            const qsizetype k = tab - o % tab;
            std::fill(d + o, d + o + k, u' ');
            o += k;
        } else {
            d[o++] = c.unicode();
        }
    }
    out.truncate(o);
    return true;
}

// A pass's list of changed lines is sized once for every line (untouched room costs no memory until written):
// growing it by doubling moved every entry again and again through fresh memory, a fifth of a pass over a long
// text. What the record keeps is trimmed to the lines that changed.
template <class List>
void ReserveForLines(List& list, int lines)
{
    list.reserve(size_t(std::max(0, lines)));
}
template <class List>
void TrimToChanged(List& list)
{
    // Copying the list into a smaller block pays only when much room is left over: 100000 reserved
    // for 10 changes is shrunk, 3000 reserved for 1000 changes is kept, as 3000 does not exceed
    // 3024.
    if (list.capacity() > 2 * list.size() + 1024) list.shrink_to_fit();
}

bool RowHasChar(const TQvRow* r, QChar c)
{
    return RowTest(r, [c](auto v) { return v.contains(c); });
}

bool RowHasZeroWidth(const TQvRow* r)
{
    return RowTest(r, [](auto v) {
        for (qsizetype i = 0; i < v.size(); ++i)
            if (IsZeroWidth(QChar(v[i]))) return true;
        return false;
    });
}

bool RowEndsWithWhiteSpace(const TQvRow* r)
{
    // Reading the last character needs no length check, since RowTest has already turned empty
    // rows away.
    return RowTest(r, [](auto v) { return QChar(v[v.size() - 1]).isSpace(); });
}

// A run of spaces can only become a tab when it reaches a tab stop: at least one space is needed.
bool RowHasSpace(const TQvRow* r) { return RowHasChar(r, u' '); }

}  // namespace QvMemoCmdWhiteSpace

using namespace QvMemoCmdWhiteSpace;

// ---------------------------------------------------------------------------------------------------------------
// Multi-caret indent and unindent (the editing core)

void TQvCustomMemo::MultiEditIndentLines(bool bIndent)
{
    if (FMultiCursorList.isEmpty()) return;
    // Two carets on one line indent it once.
    int done = -1;
    MultiEditReplay([this, bIndent, &done] {
        const bool sel = CanCopy();
        const int first = sel ? std::min(FSelStartY, FSelEndY) : FCurY;
        const int last = sel ? std::max(FSelStartY, FSelEndY) : FCurY;
        if (first <= done) return;
        done = last;
        if (sel) {
            bIndent ? IndentSelectedBlock(false) : UnIndentSelectedBlock(false);
            return;
        }
        // A caret without a selection works on its whole line and keeps its place in the text.
        const int x = FCurX, y = FCurY, len0 = LineLength(y);
        // The block commands work on the selection, so the caret's line is selected for the call
        // and the selection dropped after it. The caret's old place is therefore taken beforehand,
        // along with the line's old length.
        SetSelectionFields(0, y, len0, y);
        bIndent ? IndentSelectedBlock(false) : UnIndentSelectedBlock(false);
        ClearSelection(false);
        FCurY = y;
        // The caret moves by as much as the line grew or shrank: column 5 becomes 9 when four
        // spaces come in. Column 2 with four characters taken out would be -2 and stops at 0.
        FCurX = std::max(0, x + LineLength(y) - len0);
    });
    ClearSelection(false);
    Invalidate();
}

void TQvCustomMemo::MultiEditIndent() { MultiEditIndentLines(true); }

void TQvCustomMemo::MultiEditUnIndent() { MultiEditIndentLines(false); }

// ---------------------------------------------------------------------------------------------------------------
// Case commands

void TQvMemo::CaseCommand(int ctype, TMacroCmd cmd)
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex)) return;
    if (MultiEditMode() && !MultiCursorList().isEmpty()) {
        // Macro recording is off while the carets are worked through, and the destructor puts the
        // former setting back even when an exception passes. cmd is not used on this path.
        const bool was = RecordMacro();
        SetRecordMacro(false);
        struct Restore {
            TQvMemo* m;
            bool was;
            ~Restore() { m->SetRecordMacro(was); }
        } restore{this, was};
        MultiEditChangeCase(ctype);
        return;
    }
    OwnStepOnly(cmd, [&] {
        if (ctype == ctCapitalize) {
            QString none;
            CapitalizeText(none);
        } else {
            SelToCase(TCaseType(ctype));
        }
    });
}

void TQvMemo::acnUpperCase() { CaseCommand(ctUpper, cmdUpperCase); }
void TQvMemo::acnLowerCase() { CaseCommand(ctLower, cmdLowerCase); }
void TQvMemo::acnInvertCase() { CaseCommand(ctInvert, cmdInvertCase); }
void TQvMemo::acnCapitalize() { CaseCommand(ctCapitalize, cmdCapitalize); }

// ---------------------------------------------------------------------------------------------------------------
// Indent and unindent

void TQvMemo::acnIndent()
{
    if (CommandBlocked(cgReadOnly)) return;
    // In column mode a tab is inserted as a typed character; the block indent serves the other
    // modes.
    if (ColumnMode()) {
        InsertChar(u'\t');
    } else if (MultiEditMode() && !MultiCursorList().isEmpty()) {
        MultiEditIndent();
    } else {
        IndentSelectedBlock(false);
    }
}

void TQvMemo::acnUnIndent()
{
    if (CommandBlocked(cgReadOnly | cgHex)) return;
    if (ColumnMode()) {
        // In column mode this is a caret movement to the left, not an unindent of the lines.
        MoveCursor(-1, 0, ssCtrl, false, false, false);
    } else if (MultiEditMode() && !MultiCursorList().isEmpty()) {
        MultiEditUnIndent();
    } else {
        UnIndentSelectedBlock(false);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Indent by fold

void TQvMemo::acnIndentByFold() { IndentByFold(); }

// Walks the logical lines once with a running fold level, and replaces each line's leading blanks
// by the indentation of that level. The store's fold flags decide where the level rises and falls,
// so they have to be up to date before the call.
void TQvMemo::IndentByFold()
{
    const int n = LineCount();
    if (n == 0) return;
    TQvMemoStrings& st = Store();
    TEditGuard guard(this);
    const bool whole = !CanCopy();
    int firstRow = 0, lastRow = n - 1;
    auto u = std::make_unique<TIndentByFoldUndo>();
    if (whole) {
        SetSelectionFields(CurX(), CurY(), CurX(), CurY());
        u->SetUndoData(this, 0, 0, CurX(), CurY(), CurX(), CurY(), QString(), false);
    } else {
        int sx = SelStartX(), sy = SelStartY(), ex = SelEndX(), ey = SelEndY();
        u->SetUndoData(this, 0, 0, sx, sy, ex, ey, QString(), false);
        u->SetSelection(this, sx, sy, ex, ey);
        firstRow = std::clamp(std::min(sy, ey), 0, n - 1);
        lastRow = std::clamp(std::max(sy, ey), 0, n - 1);
        // The loop skips continuation rows only after the first one, so it has to start on the
        // first row of a line. Otherwise the middle of a wrapped line would be indented as if a
        // line began there.
        firstRow = GetWrapStartLine(firstRow);
    }
    // The record is given logical line numbers, which do not depend on the wrap width, while the
    // loop below goes on using rows.
    int fx = 0, firstLine = firstRow, lx = 0, lastLine = lastRow;
    RowPosToLogical(fx, firstLine);
    RowPosToLogical(lx, lastLine);
    u->SetRange(firstLine, lastLine, whole);
    auto& list = u->IndentList();
    const int tab = std::max(1, TabSize());
    auto indentFor = [&](int level) {
        // The level can fall below zero, for instance when a selection starts inside a block and
        // runs past its end. Such lines simply get no indentation.
        if (level < 1) return QString();
        return TabAsSpaces() ? QString(level * tab, u' ') : QString(level, u'\t');
    };
    bool changed = false;
    // Counting starts at 0 on the first line treated, so a selection inside a nested block is
    // indented relative to itself and not to the blocks around it.
    int level = 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        if (row > firstRow && RowIsWrapped(row)) continue;
        const QString t = st.Get(row);
        qsizetype k = 0;
        while (k < t.size() && IsFoldIndentChar(t[k])) ++k;
        TIndentByFoldEntry e;
        QString out;
        if (k == t.size()) {
            // Blanks only: the line becomes empty; its blanks are kept so that undo gives them back.
            e.Emptied = true;
            e.OldIndent = t;
        } else {
            const bool head = st.RowFlag(row, abNodeHead), begin = st.RowFlag(row, abNodeBegin),
                       end = st.RowFlag(row, abNodeEnd), comment = st.RowFlag(row, abNodeComment),
                       endBefore = (st.RowFlags2(row) >> ab2NodeEndBefore) & 1u;
            int at;
            // A head line stands at the current level and raises it for the lines after it; an end
            // line lowers it first and stands there. Head, body, end from level 0 thus come out at
            // 0, 1, 0. A begin line that is no head stands one level out and leaves the level
            // alone.
            if (head && !end && !comment && !endBefore) {
                at = level++;
            } else if (begin && !end && !comment && !endBefore) {
                at = level - 1;
            } else if (end && !head && !comment && !endBefore) {
                at = --level;
            } else {
                // Everything else stays at the current level, also a line that is both head and
                // end, which leaves the level as it was. With endBefore the drop counts only from
                // the next line on.
                at = level;
                if (endBefore) --level;
            }
            const QString ind = indentFor(at);
            // The length of the new indentation and the blanks it replaced describe the change
            // completely, so the rest of the line need not be kept.
            e.NewLength = int(ind.size());
            e.OldIndent = t.left(k);
            out = ind;
            out += QStringView(t).mid(k);
        }
        if (out != t) {
            st.SetLineString(row, out);
            ChangeLineHistory(row);
            NoteWrapRows(row, row);
            changed = true;
        }
        // Every logical line gets an entry, changed or not, so that entries correspond to lines by
        // position from the first line of the range. Pushing only changed lines would break that.
        list.push_back(std::move(e));
    }
    if (changed) {
        u->SetUndoText(QStringLiteral("&"));
        if (LSPSyncronized()) LSPMemoChangeSet(firstRow, lastRow, false);
    }
    AddUndo(std::move(u));
    ClearLineStylesFrom(firstRow);
    Invalidate();
}

// ---------------------------------------------------------------------------------------------------------------
// Whole-document rewrite passes


bool TQvMemo::RewritePass(int form, QChar removed)
{
    using F = TReplaceAllUndo;
    TQvMemoStrings& st = Store();
    TEditGuard guard(this);
    // Destroyed in reverse order: the record goes first, then the scope ends, and the guard last,
    // on every way out.
    TRewriteScope scope(*this, true);
    auto u = std::make_unique<TReplaceAllUndo>();
    u->SetUndoData(this, 0, 0, 0, 0, 0, 0, QString(), false);
    u->SetForm(TReplaceAllUndo::TForm(form));
    // The character is kept as its decimal code, the form acnRemoveCharactersFromText parses, so
    // RunTextTool can be given it again.
    if (form == F::rafRemoveCharacters) u->ToolCharacters() = QString::number(removed.unicode());
    auto& list = u->LineTexts();
    const int tab = std::max(1, TabSize());
    // Logical line number, stepped before any of the skips below so that lines left out still
    // count. The record stores this number rather than the row.
    int line = -1;
    QString now;
    ReserveForLines(list, LineCount());
    for (int row = 0; row < LineCount(); ++row) {
        if (row > 0 && RowIsWrapped(row)) continue;
        ++line;
        const bool wrapped = row + 1 < LineCount() && RowIsWrapped(row + 1);
        // Most lines hold nothing the pass changes: they are tested in place, without a copy.
        const TQvRow* r = st.GetPointerToListItem(row);
        // r is just the first row of a wrapped line, and a match could sit in a later row. Wrapped
        // lines therefore skip this test and are judged on their joined text.
        if (!wrapped) {
            bool skip = false;
            switch (form) {
            case F::rafTabsToSpaces: skip = !RowHasChar(r, u'\t'); break;
            case F::rafSpacesToTabs:
            case F::rafLeadingSpacesToTabs: skip = !RowHasSpace(r); break;
            case F::rafRemoveZeroWidth: skip = !RowHasZeroWidth(r); break;
            case F::rafRemoveCharacters: skip = !RowHasChar(r, removed); break;
            default: break;
            }
            if (skip) continue;
        }
        if (form == F::rafTabsToSpaces && !st.RowEnabled(row)) continue;
        const QString old = wrapped ? GetUnwrappedLine(row) : st.Get(row);
        bool changed = false;
        switch (form) {
        case F::rafTabsToSpaces: changed = ExpandTabsInto(old, tab, now); break;
        case F::rafSpacesToTabs: now = TQvUniUtils::WConvertSpaceToTab(old, tab, false, changed); break;
        case F::rafLeadingSpacesToTabs: now = TQvUniUtils::WConvertSpaceToTab(old, tab, true, changed); break;
        case F::rafRemoveZeroWidth: now = TQvUniUtils::WRemoveZeroWidthSpaces(old, changed); break;
        case F::rafRemoveCharacters:
            if (old.contains(removed)) {
                now = old;
                now.remove(removed);
                changed = true;
            }
            break;
        default: break;
        }
        // changed has to be tested first: without a change, now may still hold the text of an
        // earlier line. The comparison drops conversions that gave the same text back, so they
        // leave neither history mark nor record.
        if (!changed || now == old) continue;
        ChangeLineHistory(row);
        if (wrapped)
            SetLogicalLineText(row, now);
        else
            st.SetLineString(row, now);
        NoteWrapRows(row, row);
        if (LSPSyncronized()) LSPMemoChangeSet(row, row, false);
        list.push_back({line, old});
    }
    const bool any = !list.empty();
    TrimToChanged(list);
    // A pass that changed nothing adds no undo step; the record is discarded with u.
    if (any) AddUndo(std::move(u));
    return any;
}

void TQvMemo::acnConvertTabsToSpaces(bool bSave)
{
    if (CommandBlocked(cgReadOnly | cgHex)) return;
    LeaveMultiCaret();
    // The clean-up before a save passes true and so keeps the user's selection.
    if (!bSave) ClearSelection(false);
    RewritePass(TReplaceAllUndo::rafTabsToSpaces, QChar());
}

void TQvMemo::acnConvertSpacesToTabs(bool bLeadingOnly)
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex)) return;
    LeaveMultiCaret();
    ClearSelection(false);
    RewritePass(bLeadingOnly ? TReplaceAllUndo::rafLeadingSpacesToTabs : TReplaceAllUndo::rafSpacesToTabs, QChar());
}

void TQvMemo::acnRemoveZeroWidthSpaces()
{
    if (CommandBlocked(cgReadOnly | cgCompare | cgHex)) return;
    LeaveMultiCaret();
    ClearSelection(false);
    RewritePass(TReplaceAllUndo::rafRemoveZeroWidth, QChar());
}

void TQvMemo::acnRemoveCharacterFromText(const QString& wc)
{
    if (CommandBlocked(cgReadOnly | cgCompare)) return;
    LeaveMultiCaret();
    ClearSelection(false);
    bool ok = false;
    const qlonglong code = wc.trimmed().toLongLong(&ok, 10);
    // Blanks around the number are refused although the parse itself would accept the trimmed
    // text: "65" passes, " 65" gets the message.
    if (!ok || wc.trimmed() != wc) {
        ShowMessage(QStringLiteral("'%1' is not a valid integer value").arg(wc));
        return;
    }
    // Only the low 16 bits select the character, so 65601 (0x10041) acts as 65.
    RewritePass(TReplaceAllUndo::rafRemoveCharacters, QChar(char16_t(code & 0xFFFF)));
}

void TQvMemo::acnRemoveCharactersFromText(const QString& ws)
{
    if (ws.isEmpty()) return;
    QStringList pieces = ws.split(u';');
    // One closing semicolon is allowed: "9;160;" gives two codes. An empty piece elsewhere, as in
    // "9;;160", stays and gets the message of the single-character command.
    if (pieces.last().isEmpty()) pieces.removeLast();
    // Each code is a pass of its own with its own undo record, and a refused piece does not stop
    // the ones after it.
    for (const QString& p : pieces) acnRemoveCharacterFromText(p);
}

void TQvMemo::acnRemoveTrailingWhiteSpaces(bool bSave)
{
    if (CommandBlocked(cgReadOnly)) return;
    TQvMemoStrings& st = Store();
    if (st.GetCount() == 0) return;
    LeaveMultiCaret();
    if (!bSave) ClearSelection(false);
    {
        TEditGuard guard(this);
        TRewriteScope scope(*this, false);
        auto u = std::make_unique<TReplaceAllUndo>();
        u->SetUndoData(this, 0, 0, 0, 0, 0, 0, QString(), false);
        u->SetForm(TReplaceAllUndo::rafTrailingBlanks);
        auto& list = u->LineTexts();
        int line = -1;
        const int n = LineCount();
        ReserveForLines(list, n);
        for (int row = 0; row < n; ++row) {
            if (row == 0 || !RowIsWrapped(row)) ++line;
            // Only the last row of a line ends it.
            if (row + 1 < n && RowIsWrapped(row + 1)) continue;
            if (!st.RowEnabled(row) || !RowEndsWithWhiteSpace(st.GetPointerToListItem(row))) continue;
            // The record needs no more than the removed tail, as the rest of the line is
            // unchanged. An empty tail means nothing was taken off, so the row gets no history
            // mark.
            const QString tail = st.RemoveTrailingBlanks(row, false);
            if (tail.isEmpty()) continue;
            ChangeLineHistory(row);
            NoteWrapRows(row, row);
            if (LSPSyncronized()) LSPMemoChangeSet(row, row, false);
            list.push_back({line, tail});
        }
        TrimToChanged(list);
        if (!list.empty()) AddUndo(std::move(u));
    }
    // Recorded after the guard and the scope have ended, and also when no line had anything to
    // trim.
    RecordStep(cmdTrimTrailingSpaces);
}

bool TQvMemo::CheckForZeroWidthSpaces(QString& wCodePoints)
{
    wCodePoints.clear();
    qsizetype counts[4] = {0, 0, 0, 0};
    const TQvMemoStrings& st = Store();
    for (int row = 0; row < LineCount(); ++row) {
        const TQvRow* r = const_cast<TQvMemoStrings&>(st).GetPointerToListItem(row);
        if (!r || !r->FWide) continue;   // a Latin-1 row holds none of them
        const QStringView v = QvRowWideView(*r);
        for (QChar c : v)
            for (int k = 0; k < 4; ++k)
                if (c.unicode() == kZeroWidth[k]) ++counts[k];
    }
    // One line per code found, in table order: three characters 0x200B give "3 * [#8203]". Codes
    // that do not occur are left out, so an empty text means none were found.
    for (int k = 0; k < 4; ++k)
        if (counts[k]) wCodePoints += QStringLiteral("%1 * [#%2]\r\n").arg(counts[k]).arg(int(kZeroWidth[k]));
    return !wCodePoints.isEmpty();
}

bool TQvMemo::RunTextTool(int tool, const QString& chars, const TReplaceAllToolOptions* options)
{
    // Inserting text is the one tool that needs options; without them the answer is false.
    if (tool == TReplaceAllUndo::rafInsertText) return options && RedoInsertText(*options);
    // True says that the tool is known and its command was called, not that the text changed: a
    // blocked command returns true here as well.
    switch (tool) {
    case TReplaceAllUndo::rafTabsToSpaces: acnConvertTabsToSpaces(false); return true;
    case TReplaceAllUndo::rafSpacesToTabs: acnConvertSpacesToTabs(false); return true;
    case TReplaceAllUndo::rafLeadingSpacesToTabs: acnConvertSpacesToTabs(true); return true;
    case TReplaceAllUndo::rafRemoveZeroWidth: acnRemoveZeroWidthSpaces(); return true;
    case TReplaceAllUndo::rafRemoveCharacters: acnRemoveCharactersFromText(chars); return true;
    default: return false;
    }
}
