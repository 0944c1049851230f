// Tag, syntax-context and pointer queries: the tag that encloses a position, whether a position lies in a tag,
// an inline style attribute, a comment or a string, the text position under the pointer, and a few text and
// position accessors other work reads.
#include "QvMemoControl/control/QvMemo.h"

#include <QThread>

namespace QvMemoTagQueries {

// Flags of a highlighter state that these tests read.
constexpr int kFlagComment = 2, kFlagCommentB = 7, kFlagInTag = 5, kFlagTagA = 10, kFlagTagB = 11;
constexpr int kKindTag = 7;   // the token kind the scanner gives markup

}  // namespace QvMemoTagQueries

using namespace QvMemoTagQueries;

QString TQvCustomMemo::TagFromCursor(int& cx, int& cy)
{
    if (cy < 0 || cy >= LineCount()) return QString();
    TStyle state;   // replaced at every candidate "<"
    ClearStyleRecord(state, false);
    for (;;) {
        const QString s = LineText(cy);
        const int L = int(s.size());
        cx = std::min(cx, L);
        for (; cx >= 1; --cx) {
            const QChar c = s[cx - 1];
            if (c == u'>') {
                // A ">" inside a tag's value (the candidate right of it said so) does not end the search.
                if (FXML || !state.Properties.GetValue(kFlagInTag)) return QString();
                continue;
            }
            if (c != u'<' || cx >= L) continue;
            const QChar n = s[cx];
            if (n == u'?' || n == u'%') continue;
            if (n == u'/') {
                int e = cx + 1;   // 0-based index after the "/"
                while (e < L && s[e] != u' ' && s[e] != u'/' && s[e] != u'>') ++e;
                return s.mid(cx, e - cx);
            }
            int e = cx;
            while (e < L && s[e] != u' ' && s[e] != u'/' && s[e] != u'>' && s[e] != u'<') ++e;
            QString name = s.mid(cx, e - cx);
            if (name.startsWith(QStringLiteral("!--"))) name = QStringLiteral("!--");
            const int kind = int(FScanner->ScanStyleAt(cy, cx, state));
            if ((!FXML && !FIsHtml && kind != kKindTag) || state.Properties.GetValue(kFlagComment) ||
                state.Properties.BracketId > 0)
                continue;
            return name;
        }
        if (--cy < 0) {
            cy = 0;
            return QString();
        }
        cx = LineLength(cy);
    }
}

namespace QvMemoTagQueries {

// The state at column X of line Y: the state line Y starts with, advanced over its first X characters.
TStyle StateAt(TQvCustomMemo& m, int Y, int X)
{
    TStyle st;
    m.GetUpStyle(st, Y - 1, false);
    if (X > 0) m.GetUpLineStyle(Y, 0, X, st, false);
    return st;
}

bool TagTest(TQvCustomMemo& m, int X, int Y, bool acceptFlag11)
{
    if (Y < 0 || Y >= m.LineCount()) return false;
    const QString s = m.LineText(Y);
    if (X < 0 || s.size() < X) return false;
    const TStyle st = StateAt(m, Y, X);
    const TStyleProperties& p = st.Properties;
    if (p.GetValue(kFlagTagA) && !p.GetValue(kFlagInTag)) return false;
    if (p.BracketId == 1) return false;
    if (X >= 1 && s[X - 1] == u'<') return true;
    if (X >= 2 && s[X - 2] == u'<' && s[X - 1] == u'/') return true;
    return p.GetValue(kFlagInTag) || (acceptFlag11 && p.GetValue(kFlagTagB));
}

}  // namespace QvMemoTagQueries

bool TQvCustomMemo::IsHTMLTagAt(int X, int Y)
{
    return FIsHtml && TagTest(*this, X, Y, true);
}

bool TQvCustomMemo::IsInsideTagAt(int X, int Y)
{
    if (!FIsHtml) return false;
    return FindInlineStyleAttr(Y, X) || TagTest(*this, X, Y, false);
}

int TQvCustomMemo::GetSyntaxContextAt(int line, int column)
{
    if (line < 0 || line >= LineCount()) return 0;
    const TStyle st = StateAt(*this, line, std::max(0, column));
    if (st.Properties.GetValue(kFlagComment) || st.Properties.GetValue(kFlagCommentB)) return 1;
    return st.Properties.BracketId > 0 ? 2 : 0;
}

bool TQvCustomMemo::FindInlineStyleAttr(int line, int column)
{
    if (line < 0 || line >= LineCount()) return false;
    int tagLine = line, pos = column;
    if (GetTagNameBeforePos(tagLine, pos, false).isEmpty()) return false;
    const int tagCol = std::max(0, pos - 2);   // 0-based index of the tag's "<"
    int attrLine = -1, quote = -1;             // the attribute's opening quotation mark, 0-based
    for (int y = tagLine; y <= line && attrLine < 0; ++y) {
        const int hit = int(LineText(y).indexOf(QStringLiteral("style=\""), tagCol));
        if (hit >= 0) {
            attrLine = y;
            quote = hit + 6;
        }
    }
    if (attrLine < 0) return false;
    for (int y = line; y >= attrLine; --y) {
        const QString s = LineText(y);
        for (int i = (y == line ? std::min(column, int(s.size())) : int(s.size())) - 1; i >= 0; --i)
            if (s[i] == u'"') return y == attrLine && i == quote;
    }
    return false;
}

QPoint TQvCustomMemo::GetCaretXYAtCursor()
{
    if (FCellSize.H <= 0) return QPoint(0, 0);
    const QRect area = EditorRect(true, -1);
    const int row = (FY - area.top()) / FCellSize.H;
    if (row >= LineCount()) return QPoint(0, 0);
    const int line = GetLineFromRow(row, false);
    if (line < 0 || line >= LineCount()) return QPoint(0, 0);
    const int px = FLeftCol * FCellSize.W + FX - area.left();
    if (px < 0) return QPoint(0, 0);
    return QPoint(CharXFromLineAndPixel(line, px), line);
}

bool TQvCustomMemo::IsWordAtMouseCursor()
{
    if (FCellSize.H <= 0 || LineCount() == 0) return false;
    const QRect area = EditorRect(true, -1);
    const int row = (FY - area.top()) / FCellSize.H;
    int line = row >= LineCount() ? LineCount() - 1 : GetLineFromRow(row, false);
    if (line >= LineCount()) line = LineCount() - 1;
    const int px = FLeftCol * FCellSize.W + FX - area.left();
    if (px < 0 || line < 0) return false;
    const int col = CharXFromLineAndPixel(line, px);
    return CharAt(line, col) > QChar(u' ');
}

QString TQvCustomMemo::GetColLineText(int AStartX, int AStartY, int AEndY, int AStringLen) const
{
    QString out;
    if (AStartY > AEndY) return out;
    out.reserve((AEndY - AStartY + 1) * std::max(0, AStringLen) + 200);
    for (int y = AStartY; y <= AEndY; ++y) {
        const QString t = Store().GetTabExpanded(y);
        if (AStartX >= 1 && t.size() >= AStartX) out += QStringView(t).mid(AStartX - 1, std::max(0, AStringLen));
        out += QChar(u'\r');
    }
    return out;
}

QString TQvCustomMemo::GetFileTypeText() const
{
    const int last = LineCount() - 1;
    if (last < 0) return QString();
    // The range reader cuts a column block while column mode is on; the whole text is never a block.
    auto* self = const_cast<TQvCustomMemo*>(this);
    struct TColumnOff {
        TQvCustomMemo* M;
        bool Was;
        ~TColumnOff() { M->SetColumnModeField(Was); }
    } off{self, FColumnMode};
    self->SetColumnModeField(false);
    return Store().GetText(0, last, 1, LineLength(last), FBinaryMode, false, false, false);
}

void TQvCustomMemo::GetUnwrappedLinePos(int& cy) const
{
    Store().GetUnwrappedLinePos(cy);
}

void TQvCustomMemo::GetWrappedPos(int& cx1, int& cx2, int& cy) const
{
    Store().GetWrappedPos(cx1, cx2, cy);
}

int TQvCustomMemo::TopLine() const
{
    // The analysis thread reads the published top line, never this field; only the owner thread mends it.
    if (FTopLine < 0 && QThread::currentThread() == thread()) const_cast<TQvCustomMemo*>(this)->FTopLine = 0;
    return FTopLine;
}
