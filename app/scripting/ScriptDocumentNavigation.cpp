// Document's tag and method navigation: plain scans over the editor's lines, with the editor answering whether
// a position lies in a tag (its highlighting state) and which lines head a method (the analysis' fold marks).
// Every caret move sets the line first and the column second.
#include "ScriptDocument.h"

#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/store/QvMemoAttributes.h"
#include "QvMemoControl/store/QvMemoStrings.h"

namespace {
QString LineOf(TQvMemo* M, int Y) { return M->Lines()->Get(Y); }
int CountOf(TQvMemo* M) { return M->Lines() ? int(M->Lines()->Count()) : 0; }

void PutCaret(TQvMemo* M, int X, int Y) {
    M->SetCurY(Y);
    M->SetCurX(X);
}

// The head of a method on line Y, with its last line.
bool MethodHead(TQvMemo* M, int Y, int& End) {
    const TAttribute* a = M->GetLineAttributes(Y);
    if (!a || a->ceListItem != ceMethod) return false;
    End = M->GetNodeEndFromTopLine(Y, false);
    return true;
}

QString LinesText(TQvMemo* M, int From, int To) {
    QStringList l;
    for (int y = From; y <= To; ++y) l << LineOf(M, y);
    return l.join(QStringLiteral("\r\n"));
}

void SelectLines(TQvMemo* M, int From, int To, bool Find) {
    M->SetSelection2(0, From, int(LineOf(M, To).size()), To, true, Find);
}
}  // namespace

QString TQvDocument::TagAtCursor(TQvMemo* M, bool Select) {
    const int n = CountOf(M), cy = M->CurY(), cx = M->CurX();
    if (cy < 0 || cy >= n) return QString();
    const QString line = LineOf(M, cy);
    // In-tag test at the first blank, "=", quote or ">" right of the caret.
    int j = cx;
    while (j < line.size() && line[j] != u' ' && line[j] != u'=' && line[j] != u'"' && line[j] != u'>') ++j;
    const int p = j < line.size() && line[j] == u'>' ? j : j + 1;
    if (!M->IsInTagOrBlock(p, cy, true)) return QString();
    // The "<" before: this line from the caret leftwards, then the earlier lines; none means the document start.
    int sx = 0, sy = 0;
    bool found = false;
    for (int y = cy; y >= 0 && !found; --y) {
        const QString s = y == cy ? line : LineOf(M, y);
        for (int x = std::min(y == cy ? cx : int(s.size()) - 1, int(s.size()) - 1); x >= 0; --x)
            if (s[x] == u'<') {
                sx = x, sy = y, found = true;
                break;
            }
    }
    // The ">" after; a tag that is never closed gives nothing.
    int ex = -1, ey = -1;
    for (int y = cy; y < n && ex < 0; ++y) {
        const QString s = y == cy ? line : LineOf(M, y);
        for (int x = y == cy ? cx : 0; x < s.size(); ++x)
            if (s[x] == u'>') {
                ex = x + 1, ey = y;
                break;
            }
    }
    if (ex < 0) return QString();
    QString text;
    for (int y = sy; y <= ey; ++y) {
        const QString s = LineOf(M, y);
        const int from = y == sy ? sx : 0, to = y == ey ? ex : int(s.size());
        text += s.mid(from, to - from);
        if (y < ey) text += QStringLiteral("\r\n");
    }
    // Selected with the caret after the ">"; else the caret and the selection stay as they were.
    if (Select) M->SetSelection2(sx, sy, ex, ey, true, false);
    return text;
}

bool TQvDocument::NextTag(TQvMemo* M, bool Select, bool EndTag) {
    const int n = CountOf(M), cx = M->CurX(), cy = M->CurY();
    for (int y = std::max(0, cy); y < n; ++y) {
        const QString s = LineOf(M, y);
        // A candidate needs the character after it on its line.
        for (int x = y == cy ? cx : 0; x + 1 < s.size(); ++x) {
            if (s[x] != u'<' || (s[x + 1] == u'/') != EndTag) continue;
            PutCaret(M, x, y);
            if (!TagAtCursor(M, Select).isEmpty()) return true;
        }
    }
    PutCaret(M, cx, cy);
    return false;
}

bool TQvDocument::PreviousTag(TQvMemo* M, bool Select, bool EndTag) {
    int x0 = M->CurX(), y0 = M->CurY();
    int sx = 0, sy = 0, ex = 0, ey = 0;
    M->GetSelection(sx, sy, ex, ey);
    if (sx != ex || sy != ey) {
        x0 = sx, y0 = sy;
        M->ClearSelection(true);
        PutCaret(M, x0, y0);
    }
    for (int y = std::min(y0, CountOf(M) - 1); y >= 0; --y) {
        const QString s = LineOf(M, y);
        for (int x = y == y0 ? std::min(x0, int(s.size())) - 1 : int(s.size()) - 1; x >= 0; --x) {
            // The end of the line counts as a character that is no "/".
            if (s[x] != u'<' || (x + 1 < s.size() && s[x + 1] == u'/') != EndTag) continue;
            PutCaret(M, x, y);
            if (!TagAtCursor(M, Select).isEmpty()) return true;
        }
    }
    PutCaret(M, x0, y0);
    return false;
}

QString TQvDocument::MethodAtCursor(TQvMemo* M, bool Select) {
    const int cy = M->CurY();
    for (int y = std::min(cy, CountOf(M) - 1); y >= 0; --y) {
        int end = 0;
        if (!MethodHead(M, y, end)) continue;
        // The nearest head above decides: when its method ends above the caret, the caret is in none.
        if (end < cy) return QString();
        if (Select) SelectLines(M, y, end, false);
        return LinesText(M, y, end);
    }
    return QString();
}

bool TQvDocument::GotoMethod(TQvMemo* M, bool Select, int Step, bool SkipCurrent) {
    const int n = CountOf(M), from = M->CurY() + Step;
    for (int y = from; y >= 0 && y < n; y += Step) {
        int end = 0;
        if (!MethodHead(M, y, end)) continue;
        if (Step < 0 && SkipCurrent && end > from) continue;  // the method that holds the caret
        if (Select) {
            SelectLines(M, y, end, true);
        } else {
            M->ClearSelection(true);
            PutCaret(M, 0, y);
        }
        return true;
    }
    return false;
}
