// Typing aids of the editor control: closing of braces, quotes and code blocks, and the text left of the caret.
#include "QvMemoControl/control/QvMemo.h"
#include "common/QvHotPath.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/undo/QvMemoUndoTyping.h"

namespace QvMemoTypingAids {

const QString kBuiltInOpeners = QStringLiteral("({[\"");
const QString kBuiltInClosers = QStringLiteral(")}]\"");

// The pairs whose closer the pairing or a completion puts in (an opener and its closer at the same index).
const QString kPairOpeners = QStringLiteral("({[\"'");
const QString kPairClosers = QStringLiteral(")}]\"'");

bool IsQuote(QChar c) { return c == u'"' || c == u'\''; }

// An apostrophe or quote right after a word character belongs to the word ("don't").
bool IsWordCharForQuote(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u > 0xFF;
}

// The token boundaries of the word left of the caret that opens a block (an opening brace is none).
bool IsBlockWordBoundary(QChar c)
{
    switch (c.unicode()) {
    case u'\t': case u' ': case u'"': case u'\'': case u'(': case u')': case u';': case u'>': case u'[': case u']':
    case u'}': case 0xA0: case 0xB7:
        return true;
    default:
        return false;
    }
}

bool InCommentOrString(const TStyle& st)
{
    return st.Properties.GetValue(2) || st.Properties.GetValue(7) || st.Properties.GetValue(11) ||
           st.Properties.BracketId >= 0;
}

}  // namespace QvMemoTypingAids

using namespace QvMemoTypingAids;

bool TQvCustomMemo::IsClosingAllowedAtCaret(bool& bInTag)
{
    TStyle st;
    FScanner->GetStyleAt(FCurX, FCurY, st);
    bInTag = st.Properties.GetValue(5);
    if (InCommentOrString(st)) return false;
    if (FIsHtml && !(bInTag || st.Properties.GetValue(10))) return false;
    if (FXML && st.Block.Id < 0) return false;
    return true;
}

void TQvCustomMemo::TypeAidChar(QChar ch)
{
    const bool multi = FMultiEditMode && !FMultiCursorList.isEmpty();
    if (FOverwrite)
        multi ? MultiEditOverwriteChar(ch) : OverwriteChar(ch);
    else
        multi ? MultiEditInsertChar(ch) : InsertChar(ch);
}

// The shared rules of both pairings; true when the key was handled.
bool TQvCustomMemo::PairAtCaret(QChar ch, const QString& openers, const QString& closers, bool bAllowed, bool bInTag)
{
    const bool multi = FMultiEditMode && !FMultiCursorList.isEmpty();
    auto step = [&](int dx) {
        if (multi)
            MultiEditMoveCursors(dx, 0, 0, false, false);
        else
            MoveCursor(dx);
    };
    const QString line = LineText(FCurY);
    const int x = FCurX;
    const QChar left = x > 0 && x <= line.size() ? line[x - 1] : QChar();
    const QChar right = x < line.size() ? line[x] : QChar();
    const qsizetype p = openers.indexOf(ch);
    const qsizetype q = closers.indexOf(ch);
    // Closers no longer where they were put, or with more than blanks between the caret and them, are forgotten;
    // the innermost one still in place is stepped over when typed ("k" typed between the quotes of id="", then the
    // quote; "y;" and Enter typed inside a brace pair Enter parted, then the brace).
    int cy = -1, cx = -1;
    while (!FAutoClosers.isEmpty()) {
        if (AutoCloserPlace(FAutoClosers.back(), cy, cx) && (cy > FCurY || (cy == FCurY && cx >= x))) {
            bool blank = true;
            for (int y = FCurY; y <= cy && blank; ++y) {
                const QString row = y == FCurY ? line : LineText(y);
                for (int i = y == FCurY ? x : 0; i < (y == cy ? cx : row.size()) && blank; ++i)
                    blank = row[i] == u' ' || row[i] == u'\t';
            }
            if (cy == FCurY || blank) break;
        }
        FAutoClosers.removeLast();
    }
    if (!multi && q >= 0 && !FAutoClosers.isEmpty() && FAutoClosers.back().Ch == ch && (cy > FCurY || cx == x)) {
        if (cy > FCurY) {
            // Only blanks and breaks before the closer: they go. A line with nothing left of the caret goes whole,
            // so the closer keeps its own line and indentation; else the closer comes up to the caret. Its undo
            // gives back the caret and the remembered closer (the record takes them before it forgets it).
            bool emptyLeft = true;
            for (int i = 0; i < x && i < line.size() && emptyLeft; ++i) emptyLeft = line[i] == u' ' || line[i] == u'\t';
            const int fromX = emptyLeft ? 0 : std::min(x, int(line.size()));
            SetSelectionFields(fromX, FCurY, emptyLeft ? 0 : cx, cy);
            DeleteForTypingAid(x, FCurY);
            FAutoClosers.removeLast();
            SetTextCursor((emptyLeft ? cx : fromX) + 1, FCurY, true);
        } else {
            FAutoClosers.removeLast();
            step(1);
        }
        return true;
    }
    if (p >= 0 && p < closers.size()) {
        // A quote typed between its pair steps over the second one.
        if (bAllowed && q >= 0 && q < openers.size() && openers[q] == left && right == ch) {
            step(1);
            return true;
        }
        const bool beyondEnd = x > line.size();
        TypeAidChar(ch);
        if (IsQuote(ch) && !beyondEnd && !left.isNull() && IsWordCharForQuote(left)) return true;
        const QString now = LineText(FCurY);
        const bool atEnd = FCurX >= now.size();
        const QChar next = atEnd ? QChar() : now[FCurX];
        if (atEnd || next == u' ' || next == u'\t' || IsQuote(ch)) {
            bool add = bAllowed;
            if (IsQuote(ch) && !atEnd && !bInTag)
                add = bAllowed && closers.contains(next) && !IsQuote(next);
            if (add) {
                multi ? MultiEditInsertChar(closers[p]) : InsertChar(closers[p]);
                step(-1);
                if (!multi) FAutoClosers.append(AutoCloserAt(FCurY, FCurX, closers[p]));
            }
        }
        return true;
    }
    if (q >= 0 && q < openers.size() && x > 0 && bAllowed && left == openers[q] && right == ch) {
        step(1);
        return true;
    }
    return false;
}

void TQvCustomMemo::DeleteForTypingAid(int caretX, int caretY)
{
    // The record's undo puts the caret back where the key was pressed, not over the deleted selection.
    struct TCaretFor {
        QPoint& P;
        ~TCaretFor() { P = QPoint(-1, -1); }
    } forget{FTypingAidCaret};
    FTypingAidCaret = QPoint(caretX, caretY);
    DeleteSelection(true, true, false, false);
}

bool TQvCustomMemo::AutoCloserPlace(const TAutoCloser& c, int& y, int& x) const
{
    y = LineCount() - 1 - c.FromBottom;
    if (y < 0 || y >= LineCount()) return false;
    const QString line = LineText(y);
    x = int(line.size()) - c.FromEnd;
    return x >= 0 && x < line.size() && line[x] == c.Ch;
}

bool TQvCustomMemo::EnterBetweenPair()
{
    // Enter right between an opener and its closer ("a {|}", the closer put in by the pairing or typed): the closer
    // goes to a line of its own with the line's indentation and the caret to a line between them, one level deeper
    // where auto-indent is on; one step. A closer the pairing put in stays remembered on its new line, so that a
    // closer typed below steps over it.
    if (FMultiEditMode || FColumnMode || FOverwrite || CanCopy() || FCurY < 0 || FCurY >= LineCount()) return false;
    const QString line = LineText(FCurY);
    const int x = FCurX;
    if (x <= 0 || x >= line.size()) return false;
    const qsizetype q = kPairOpeners.indexOf(line[x - 1]);
    if (q < 0 || line[x] != kPairClosers[q] || IsQuote(kPairClosers[q])) return false;
    int cy = -1, cx = -1;
    const bool remembered = !FAutoClosers.isEmpty() && AutoCloserPlace(FAutoClosers.back(), cy, cx) && cy == FCurY && cx == x;
    // A pair the user typed is parted only where auto-indent asks for the indented line; a remembered one is kept
    // by its line, which a wrapped view's rows are not.
    if (remembered ? FWordWrap : !FAutoIndent) return false;
    const QString indent = GetAutoIndentString();
    const QString inner = !FAutoIndent ? indent : FTabAsSpaces ? StringToVisual(indent + u'\t') : indent + u'\t';
    const int y = FCurY;
    InsertSelection(QStringLiteral("\r\n") + inner + QStringLiteral("\r\n") + indent, true);
    SetTextCursor(int(inner.size()), y + 1, true);
    return true;
}

bool TQvCustomMemo::BackspacePair()
{
    if (FAutoClosers.isEmpty() || FMultiEditMode || FColumnMode || CanCopy()) return false;
    const TAutoCloser c = FAutoClosers.back();
    const QString line = LineText(FCurY);
    const int x = FCurX;
    int cy = -1, cx = -1;
    if (!AutoCloserPlace(c, cy, cx) || cy != FCurY || x <= 0 || cx != x) return false;
    const qsizetype q = kPairClosers.indexOf(c.Ch);
    if (q < 0 || line[x - 1] != kPairOpeners[q]) return false;
    // The record takes the caret and the remembered closer before the pair goes, for its undo.
    SetSelectionFields(x - 1, FCurY, x + 1, FCurY);
    DeleteForTypingAid(x, FCurY);
    FAutoClosers.removeLast();
    return true;
}

void TQvCustomMemo::RememberPairAtCaret()
{
    if (FMultiEditMode || FCurY < 0 || FCurY >= LineCount()) return;
    const QString line = LineText(FCurY);
    const int x = FCurX;
    if (x <= 0 || x >= line.size()) return;
    const qsizetype q = kPairClosers.indexOf(line[x]);
    if (q < 0 || line[x - 1] != kPairOpeners[q]) return;
    FAutoClosers.append(AutoCloserAt(FCurY, x, line[x]));
}

bool TQvCustomMemo::AutoCloseBrace(QChar ch)
{
    if (!FAutoCloseBraces) return false;
    const TQvCustomMemoStyles* st = StyleAtCursor();
    if (!st || st->AutoCloseBraceStart.isEmpty() || st->AutoCloseBraceEnd.isEmpty()) return false;
    if (!st->AutoCloseBraceStart.contains(ch) && !st->AutoCloseBraceEnd.contains(ch)) return false;
    bool inTag = false;
    const bool allowed = IsClosingAllowedAtCaret(inTag);
    return PairAtCaret(ch, st->AutoCloseBraceStart, st->AutoCloseBraceEnd, allowed, inTag);
}

QV_TYPING_PATH bool TQvCustomMemo::AutoCloseBraceText(QChar ch)
{
    if (!FAutoCloseBracesText) return false;
    if (!kBuiltInOpeners.contains(ch) && !kBuiltInClosers.contains(ch)) return false;
    return PairAtCaret(ch, kBuiltInOpeners, kBuiltInClosers, true, false);
}

void TQvCustomMemo::AutoCloseBlock(QChar ch)
{
    if (!FAutoCloseBlocks) return;
    const TQvCustomMemoStyles* st = StyleAtCursor();
    if (!st || st->AutoCloseBlockStart.isEmpty() || st->AutoCloseBlockEnd.isEmpty()) return;
    const QString open = st->AutoCloseBlockStart, close = st->AutoCloseBlockEnd;
    if (ch != open.back()) return;
    const QString line = LineText(FCurY);
    const int x = std::min(FCurX, int(line.size()));
    int b = x;
    while (b > 0 && !IsBlockWordBoundary(line[b - 1])) --b;
    if (line.mid(b, x - b) != open) return;
    if (x < line.size() && line[x] != u' ' && line[x] != u'\t') return;
    TStyle state;
    FScanner->GetStyleAt(std::max(0, x - 1), FCurY, state);
    if (InCommentOrString(state) || state.Properties.GetValue(5)) return;
    // The closer joins the typing record of the opener, so the pair is one undo step.
    const int y = FCurY;
    QString text, undoText;
    int caretX = 0, caretDy = 0, endX = 0;
    if (FAutoBlockOnLine) {
        text = undoText = close;
        caretX = x;
        endX = x + int(close.size());
    } else {
        int n = 0;
        while (n < line.size() && (line[n] == u' ' || line[n] == u'\t')) ++n;
        const QString indent = line.left(n);
        QString middle = indent + QChar(u'\t');
        if (FTabAsSpaces) middle = StringToVisual(middle);
        text = QStringLiteral("\r\n") + middle + QStringLiteral("\r\n") + indent + close;
        undoText = QChar(u'\r') + middle + QChar(u'\r') + indent + close;
        caretX = int(middle.size());
        caretDy = 1;
        endX = n + int(close.size());
    }
    {
        TEditGuard guard(this);
        SetSelectionFields(x, y, x, y);
        InsertSelectionSilent(text);
        const int ex = endX, ey = FAutoBlockOnLine ? y : y + 2;
        if (!FAutoBlockOnLine) {
            ChangeLineHistory(y + 1);
            ChangeLineHistory(y + 2);
        }
        AddUndo(TUndo::Make<TInsertCharUndo>(this, 0, 0, x, y, ex, ey, undoText, false));
        ClearLineStylesFrom(y);
        UpdateRegion(y, true, false);
        SetTextCursor(caretX, y + caretDy, true);
    }
    Invalidate();
}

bool TQvCustomMemo::IsTextLeftOfCursor(const QString& s) const
{
    if (s.isEmpty() || FCurX < s.size()) return false;
    return QStringView(LineText(FCurY)).mid(FCurX - s.size(), s.size()) == s;
}
