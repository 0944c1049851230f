// The selections of a text unit around the caret: sentence, paragraph, procedure, the text between a bracket
// or quote pair, a markup element or tag, and the edit points of expanded markup.
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/textio/QvBlanks.h"

#include "QvMemoControl/syntax/QvLineScanner.h"

namespace QvMemoSelectUnits {

bool IsSentenceMark(QChar c) { return c == u'!' || c == u'.' || c == u'?' || c == QChar(0x3002); }

// A sentence ends at s[i] when that mark closes its line or a space follows it.
bool EndsSentence(const QString& s, int i)
{
    return i >= 0 && i < s.size() && IsSentenceMark(s[i]) && (i + 1 == s.size() || s[i + 1] == u' ');
}

using QvBlanks::IsBlank;
using QvBlanks::IsBlankOrNbsp;

bool IsBlankLine(const QString& s)
{
    for (QChar c : s)
        if (!c.isSpace() && c != QChar(0x85) && c != QChar(0xA0)) return false;
    return true;
}

bool Before(int x0, int y0, int x1, int y1) { return y0 < y1 || (y0 == y1 && x0 < x1); }

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.'; }

}  // namespace QvMemoSelectUnits

using namespace QvMemoSelectUnits;

void TQvMemo::SelectRange(int sx, int sy, int ex, int ey)
{
    // The anchor is set before the caret moves and again after, since leaving a line may touch the fields.
    SetSelectionFields(sx, sy, sx, sy);
    SetCurY(ey);
    SetCurX(ex);
    SetSelectionFields(sx, sy, SelEndX(), SelEndY());
    ExpandSelection(true, true, false, true);
}

// ---- sentences ----

int TQvMemo::SentenceStart(int& y) const
{
    const int cy = CurY();
    int sx = 0, sy = 0;
    bool found = false;
    for (int line = cy; line >= 0 && !found; --line) {
        const QString s = LineText(line);
        if (s.isEmpty()) {
            sx = 0;
            sy = line + 1;
            found = true;
            break;
        }
        int j = line == cy ? std::min(CurX() - 1, int(s.size()) - 1) : int(s.size()) - 1;
        for (; j >= 0; --j) {
            if (EndsSentence(s, j)) {
                sx = j + 1;
                sy = line;
                if (sx >= s.size()) {
                    sx = 0;
                    ++sy;
                }
                found = true;
                break;
            }
        }
    }
    // Blanks after the start are skipped, onto following lines while a line holds nothing else.
    const int n = LineCount();
    while (sy < n) {
        const QString s = LineText(sy);
        while (sx < s.size() && IsBlank(s[sx])) ++sx;
        if (sx < s.size() || sy + 1 >= n || s.isEmpty()) break;
        ++sy;
        sx = 0;
    }
    if (sy >= n) {
        sy = n - 1;
        sx = LineLength(sy);
    }
    y = sy;
    return sx;
}

int TQvMemo::SentenceEnd(int& y) const
{
    const int cy = CurY(), n = LineCount();
    for (int line = cy; line < n; ++line) {
        const QString s = LineText(line);
        if (line > cy && s.isEmpty()) {
            y = line - 1;
            return LineLength(line - 1);
        }
        for (int j = line == cy ? CurX() : 0; j < s.size(); ++j)
            if (EndsSentence(s, j)) {
                y = line;
                return j + 1;
            }
    }
    y = std::max(0, n - 1);
    return LineLength(y);
}

void TQvMemo::acnSelectSentence()
{
    if (CommandBlocked(cgHex)) return;
    int sy = 0, ey = 0;
    const int sx = SentenceStart(sy);
    const int ex = SentenceEnd(ey);
    SelectRange(sx, sy, ex, ey);
    UpdateCaretPos(true);
    RecordStep(cmdSelectSentence);
}

void TQvMemo::acnSelectSentenceEnd()
{
    if (CommandBlocked(cgHex)) return;
    int ey = 0;
    const int ex = SentenceEnd(ey);
    SelectToPosition(ex, ey, true);
    RecordStep(cmdSelectSentenceEnd);
}

void TQvMemo::acnSelectSentenceHome()
{
    if (CommandBlocked(cgHex)) return;
    int sy = 0;
    const int sx = SentenceStart(sy);
    SelectToPosition(sx, sy, true);
    RecordStep(cmdSelectSentenceHome);
}

// ---- paragraph and procedure ----

void TQvMemo::acnSelectParagraph()
{
    if (CommandBlocked(cgHex)) return;
    const int cy = CurY(), n = LineCount();
    if (cy < 0 || cy >= n || IsBlankLine(LineText(cy))) return;
    int first = cy, last = cy;
    while (first > 0 && !IsBlankLine(LineText(first - 1))) --first;
    while (last + 1 < n && !IsBlankLine(LineText(last + 1))) ++last;
    SelectRange(0, first, LineLength(last), last);
    RecordStep(cmdSelectParagraph);
}

bool TQvMemo::acnSelectCurrentProcedure()
{
    const int cy = CurY();
    for (int line = std::min(cy, LineCount() - 1); line >= 0; --line) {
        const TAttribute* a = GetLineAttributes(line);
        if (!a || !a->NodeHead() || a->ceListItem != ceMethod) continue;
        const int end = GetNodeEndFromTopLine(line, true);
        // The method holds the caret only when its fold reaches down to the caret's line.
        if (end <= line || end < cy) return false;
        SetSelectionFields(0, line, LineLength(end), end);
        Invalidate();
        return true;
    }
    return false;
}

// ---- markup elements ----

// The element around the caret: from the "<" of its opening tag to the end of its closing tag. sx/sy give the
// opening "<", ex/ey the column after the closing tag's ">"; with bIncludeTags false they come back as the
// content inside (after the opening ">", before the closing "<").
bool TQvMemo::TagAroundCaret(int& sx, int& sy, int& ex, int& ey, bool bIncludeTags)
{
    const int n = LineCount();
    const int cx = CurX(), cy = CurY();
    // The position after the ">" that ends a tag starting at (x, y), or false.
    auto tagEnd = [&](int x, int y, int& tx, int& ty) {
        for (int line = y; line < n; ++line) {
            const QString s = LineText(line);
            for (int i = line == y ? x + 1 : 0; i < s.size(); ++i) {
                if (s[i] == u'>') {
                    tx = i + 1;
                    ty = line;
                    return true;
                }
                if (s[i] == u'<') return false;
            }
        }
        return false;
    };
    auto nameAt = [&](const QString& s, int i) {
        QString name;
        while (i < s.size() && IsNameChar(s[i])) name += s[i++];
        return name.toLower();
    };
    for (int line = std::min(cy, n - 1); line >= 0; --line) {
        const QString s = LineText(line);
        for (int i = line == cy ? std::min(cx, int(s.size()) - 1) : int(s.size()) - 1; i >= 0; --i) {
            if (s[i] != u'<' || i + 1 >= s.size()) continue;
            const QString name = nameAt(s, i + 1);
            if (name.isEmpty()) continue;
            int ox = 0, oy = 0;
            if (!tagEnd(i, line, ox, oy)) continue;
            if (LineText(oy).mid(ox - 2, 1) == QStringLiteral("/")) continue;   // self-closing
            // The matching closing tag: same-named tags nest.
            int depth = 1, clx = -1, cly = -1, clEndX = -1, clEndY = -1;
            for (int l2 = oy; l2 < n && depth > 0; ++l2) {
                const QString t = LineText(l2);
                for (int j = l2 == oy ? ox : 0; j < t.size() && depth > 0; ++j) {
                    if (t[j] != u'<') continue;
                    const bool closing = j + 1 < t.size() && t[j + 1] == u'/';
                    if (nameAt(t, j + (closing ? 2 : 1)) != name) continue;
                    int tx = 0, ty = 0;
                    if (!tagEnd(j, l2, tx, ty)) continue;
                    if (closing) {
                        if (--depth == 0) {
                            clx = j;
                            cly = l2;
                            clEndX = tx;
                            clEndY = ty;
                        }
                    } else if (LineText(ty).mid(tx - 2, 1) != QStringLiteral("/")) {
                        ++depth;
                    }
                }
            }
            if (cly < 0) continue;
            // The element must hold the caret.
            if (Before(cx, cy, i, line) || Before(clEndX, clEndY, cx, cy)) continue;
            if (bIncludeTags) {
                sx = i;
                sy = line;
                ex = clEndX;
                ey = clEndY;
            } else {
                sx = ox;
                sy = oy;
                ex = clx;
                ey = cly;
                // Blank characters at both ends are trimmed, over lines that hold nothing else.
                while (Before(sx, sy, ex, ey)) {
                    const QString t = LineText(sy);
                    if (sx < t.size() && IsBlankOrNbsp(t[sx])) ++sx;
                    else if (sx >= t.size() && sy < ey) { ++sy; sx = 0; }
                    else break;
                }
                while (Before(sx, sy, ex, ey)) {
                    const QString t = LineText(ey);
                    if (ex > 0 && IsBlankOrNbsp(t[ex - 1])) --ex;
                    else if (ex == 0 && ey > sy) { --ey; ex = LineLength(ey); }
                    else break;
                }
            }
            FTagOpenStart = {i, line};
            FTagOpenEnd = {ox, oy};
            FTagCloseStart = {clx, cly};
            FTagCloseEnd = {clEndX, clEndY};
            return true;
        }
    }
    return false;
}

void TQvMemo::AcnSelectTag(bool bIncludeTags)
{
    if (CommandBlocked(cgHex)) return;
    int sx = 0, sy = 0, ex = 0, ey = 0;
    if (!TagAroundCaret(sx, sy, ex, ey, bIncludeTags)) return;
    if (!Before(sx, sy, ex, ey)) return;
    FTagPosData = TTagPosData();
    SelectRange(sx, sy, ex, ey);
}

// ---- bracket and quote pairs ----

void TQvMemo::AcnSelectBraceEnclosed(bool bIncludeBraces)
{
    if (CommandBlocked(cgHex)) return;
    const int cx = CurX(), cy = CurY(), n = LineCount();
    if (cy < 0 || cy >= n) return;
    if (IsHtml() || XML()) {
        TStyle st;
        LineScanner().GetStyleAt(cx, cy, st);
        const bool markup = IsHtml() ? st.Properties.ScriptType == scHtml || st.Properties.ScriptType == scNone : true;
        if (markup && st.Properties.BracketId < 1) {
            const bool inTag = st.Properties.GetValue(5) || (XML() && st.Properties.GetValue(11));
            if ((IsHtml() && inTag) || (XML() && !bIncludeBraces && inTag)) {
                // The tag under the caret: the opening tag or the closing tag of the element around it.
                int sx = 0, sy = 0, ex = 0, ey = 0;
                if (!TagAroundCaret(sx, sy, ex, ey, true)) return;
                auto within = [&](TFullPos a, TFullPos b) {
                    return !Before(cx, cy, a.x, a.Y) && !Before(b.x, b.Y, cx, cy);
                };
                TFullPos a{}, b{};
                if (within(FTagOpenStart, FTagOpenEnd)) {
                    a = FTagOpenStart;
                    b = FTagOpenEnd;
                } else if (within(FTagCloseStart, FTagCloseEnd)) {
                    a = FTagCloseStart;
                    b = FTagCloseEnd;
                } else {
                    return;
                }
                if (!bIncludeBraces) {
                    ++a.x;
                    --b.x;
                }
                FTagPosData = TTagPosData();
                SelectRange(a.x, a.Y, b.x, b.Y);
            } else {
                AcnSelectTag(bIncludeBraces);
            }
            return;
        }
    }
    static const QString opens = QStringLiteral("\"'([{"), closes = QStringLiteral("\"')]}");
    const bool withSyntax = SyntaxStyles() != nullptr;
    // The partner of the opener at (x, y), forward: brackets nest, quotes close at the next unescaped one on
    // the line; without a definition no nesting is counted.
    auto partner = [&](int x, int y, int& px, int& py) {
        const QChar o = LineText(y)[x];
        const QChar c = closes[opens.indexOf(o)];
        const bool quote = o == u'"' || o == u'\'';
        int depth = 1;
        for (int line = y; line < n; ++line) {
            const QString s = LineText(line);
            for (int i = line == y ? x + 1 : 0; i < s.size(); ++i) {
                if (quote && s[i] == u'\\') {
                    ++i;
                    continue;
                }
                if (!quote && withSyntax && s[i] == o) ++depth;
                else if (s[i] == c && --depth == 0) {
                    px = i;
                    py = line;
                    return true;
                }
            }
            if (quote && withSyntax) return false;
        }
        return false;
    };
    int ox = -1, oy = -1, px = -1, py = -1;
    bool found = false;
    for (int line = cy; line >= 0 && !found; --line) {
        const QString s = LineText(line);
        for (int i = line == cy ? std::min(cx, int(s.size())) - 1 : int(s.size()) - 1; i >= 0; --i) {
            const QChar ch = s[i];
            if (!opens.contains(ch) || (!withSyntax && ch == u'\'')) continue;
            int qx = 0, qy = 0;
            if (!partner(i, line, qx, qy)) {
                if (!withSyntax) break;
                continue;
            }
            // The pair must enclose the caret: the closer at or after it.
            if (Before(qx, qy, cx, cy)) {
                if (!withSyntax) break;
                continue;
            }
            ox = i;
            oy = line;
            px = qx;
            py = qy;
            found = true;
            break;
        }
        if (!withSyntax && ox < 0 && line == cy) {
            // Without a definition only the nearest opener counts; an opener on an earlier line is looked for
            // only when the caret's line has none.
            continue;
        }
    }
    if (!found) return;
    int sx = bIncludeBraces ? ox : ox + 1, sy = oy;
    int ex = bIncludeBraces ? px + 1 : px, ey = py;
    if (!Before(sx, sy, ex, ey)) return;
    SetLeftBraceMark(TBracePoint{}, TBracePoint{});
    FTagPosData = TTagPosData();
    SelectRange(sx, sy, ex, ey);
}

// ---- edit points ----

bool TQvMemo::EditPointFrom(bool bForward, int& x, int& y) const
{
    const int n = LineCount();
    const int cx = CurX(), cy = CurY();
    auto pointIn = [&](const QString& s, int j) {
        if (j < 0 || j + 1 >= s.size()) return false;
        if ((s[j] == u'"' || s[j] == u'\'') && j > 0 && s[j - 1] == u'=' && s[j + 1] == s[j]) return true;
        return s[j] == u'>' && s[j + 1] == u'<';
    };
    if (bForward) {
        for (int line = cy; line < n; ++line) {
            const QString s = LineText(line);
            if (line > cy && IsBlankLine(s)) {
                x = int(s.size());
                y = line;
                return true;
            }
            for (int j = line == cy ? cx : 0; j < s.size(); ++j)
                if (pointIn(s, j)) {
                    x = j + 1;
                    y = line;
                    return true;
                }
        }
    } else {
        for (int line = cy; line >= 0; --line) {
            const QString s = LineText(line);
            if (line < cy && IsBlankLine(s)) {
                x = int(s.size());
                y = line;
                return true;
            }
            for (int j = line == cy ? std::min(cx, int(s.size())) - 2 : int(s.size()) - 1; j >= 0; --j)
                if (pointIn(s, j)) {
                    x = j + 1;
                    y = line;
                    return true;
                }
        }
    }
    return false;
}

void TQvMemo::acnEmmetNextEditPoint()
{
    int x = 0, y = 0;
    if (EditPointFrom(true, x, y)) SetTextCursor(x, y, true);
    Invalidate();
}

void TQvMemo::acnEmmetPreviousEditPoint()
{
    int x = 0, y = 0;
    if (EditPointFrom(false, x, y)) SetTextCursor(x, y, true);
}
