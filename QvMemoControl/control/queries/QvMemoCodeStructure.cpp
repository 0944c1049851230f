// Code-structure queries of the editor control: class and method search, the owner class of a method, the start
// of the enclosing method, the first row of a line under word wrap, the word highlight within a method and the
// position-in-selection test.
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/control/QvMemoFoldRows.h"

using namespace QvFoldRows;

namespace {
// The delimiters of the whole-word test of FindClassMethod.
bool IsWordDelimiter(QChar c)
{
    // An underscore is not in the set, so it belongs to the word: a search for "run" passes over
    // "run_all".
    static const QString d = QStringLiteral(" ()[]{},.:;\"=<>+-/\\?!\u00A4%&\u00B4`^*\t'\r\n");
    return d.contains(c);
}

// The first whole-word occurrence of `name` in `line` (both lower-cased), -1 when none.
int FindWholeWord(const QString& line, const QString& name)
{
    int from = 0;
    while (from <= line.size()) {
        const int i = int(line.indexOf(name, from));
        if (i < 0) return -1;
        const int e = i + int(name.size());
        const bool left = i == 0 || IsWordDelimiter(line[i - 1]);
        const bool right = e >= line.size() || IsWordDelimiter(line[e]);
        if (left && right) return i;
        // A name that begins with a non-delimiter loses nothing by the skip: a match at i + 1
        // would have that character as its left neighbour and could not be whole.
        from = i + 2;   // past the occurrence's first character, skipping one more
    }
    return -1;
}
}  // namespace

// With both names given, the class is looked for first and the method from the line after it; with
// one name, only that one is looked for. A hit moves the caret to the match.
bool TQvCustomMemo::FindClassMethod(QString sClass, QString sMethod, int nStart)
{
    if (sClass.isEmpty() && sMethod.isEmpty()) return false;
    sClass = sClass.toLower();
    sMethod = sMethod.toLower();
    // The flag stays set while the nodes are opened and the caret moves, so each exit below has to
    // clear it.
    FFindScroll = true;
    const bool both = !sClass.isEmpty() && !sMethod.isEmpty();
    bool classFound = sClass.isEmpty();
    for (int line = std::max(0, nStart); line < LineCount(); ++line) {
        ClearSelection(false);
        const QString& name = classFound ? sMethod : sClass;
        const int pos = FindWholeWord(LineText(line).toLower(), name);
        if (pos < 0) continue;
        TStyle st;
        // The state after the previous line is carried over the first pos characters, so the test
        // below judges the match and not the start of its line.
        GetUpStyle(st, line - 1, false);
        if (pos > 0) GetUpLineStyle(line, 0, pos, st, false);
        if (st.Properties.GetValue(spInComment) || st.Properties.GetValue(spInLineComment) ||
            st.Properties.BracketId >= 0)
            continue;
        if (both && !classFound) {
            classFound = true;
            continue;
        }
        OpenNodesInRange(line, line);
        SetTextCursor(pos, line, true);
        FFindScroll = false;
        return true;
    }
    FFindScroll = false;
    return false;
}

// A qualifier in the header wins: "procedure TFoo.Bar(x: Integer)" is cut to "procedure TFoo.Bar"
// and gives "TFoo". Without one, the nearest class row at or above nStart names the class.
QString TQvCustomMemo::FindMethodClass(int nStart)
{
    if (nStart < 0 || nStart >= LineCount()) return QString();
    QString s = LineText(nStart);
    // Cutting the parameters off first keeps a dot or "::" inside them from being taken for the
    // qualifier.
    if (const int p = int(s.indexOf(u'(')); p >= 0) s = s.left(p);
    if (const int p = int(s.indexOf(u'<')); p >= 0) s = s.left(p);
    s = s.trimmed();
    auto prefix = [&s](const QString& sep) -> QString {
        const int p = int(s.indexOf(sep));
        if (p < 1) return QString();
        QString c = s.left(p);
        const int b = int(c.lastIndexOf(u' '));
        if (b >= 0) c = c.mid(b + 1);
        return c.trimmed();
    };
    if (QString c = prefix(QStringLiteral(".")); !c.isEmpty()) return c;
    if (QString c = prefix(QStringLiteral("::")); !c.isEmpty()) return c;
    const TQvMemoStrings& st = Store();
    int i = nStart;
    for (; i >= 1; --i)
        if (st.RowFoldFields(i).ceListItem == ceClass) break;
    // The loop ends at row 0 without testing it, so this test covers both row 0 and a class found
    // higher up.
    return st.RowFoldFields(i).ceListItem == ceClass ? ExtractClassName(LineText(i)) : QString();
}

QString TQvCustomMemo::ExtractClassName(const QString& text)
{
    QString rest = text.trimmed();
    // "TFoo = class(TBar)" gives "TFoo" here; "public class Foo" has no equals sign and gives the
    // word after "class".
    if (const int eq = int(rest.indexOf(u'=')); eq >= 0) return rest.left(eq).trimmed();
    while (!rest.isEmpty()) {
        const int b = int(rest.indexOf(u' '));
        const QString word = (b < 0 ? rest : rest.left(b)).trimmed();
        rest = b < 0 ? QString() : rest.mid(b + 1).trimmed();
        if (word.compare(QStringLiteral("class"), Qt::CaseInsensitive) == 0) {
            const int e = int(rest.indexOf(u' '));
            return e < 0 ? rest : rest.left(e);
        }
    }
    return text;
}

// Row Y itself is not tested. Headers of classes, structures, namespaces and properties end the
// search as well as methods; -1 means none was found.
int TQvCustomMemo::FindMethodStartLine(int Y) const
{
    if (Y == 0) return 0;
    const TQvMemoStrings& st = Store();
    for (int i = std::min(Y - 1, LineCount() - 1); i >= 0; --i) {
        switch (st.RowFoldFields(i).ceListItem) {
        case ceMethod: case ceStruct: case ceClass: case ceClassName: case ceNS: case ceProperty: return i;
        default: break;
        }
    }
    return -1;
}

int TQvCustomMemo::FindRealLine(int line, int OffReal, int OffWrap) const
{
    if (!FWordWrap && !FForceWrap) return line;
    const TQvMemoStrings& st = Store();
    const int n = LineCount();
    int row = OffWrap, last = 0;
    bool visited = false;
    while (OffReal <= line && row < n) {
        if (!st.IsLineWrapped(row)) ++OffReal;
        last = row;
        visited = true;
        ++row;
    }
    return visited ? last : 0;
}

void TQvCustomMemo::UpdateMatchingWordsInMethod(const QString& AWord, int AStartY, int AEndY)
{
    if (FClosing) return;
    FHighlightMatchingWord = AWord;
    FHighlightMatchingWordStart = AStartY;
    FHighlightMatchingWordEnd = AEndY;
    Invalidate();
}

bool TQvCustomMemo::IsPosInSelection(int x, int y) const
{
    if (FSelStartX == FSelEndX && FSelStartY == FSelEndY) return false;
    // Copies are ordered, so the selection fields keep their direction. Both ends count as inside.
    int x0 = FSelStartX, y0 = FSelStartY, x1 = FSelEndX, y1 = FSelEndY;
    OrderTextPositions(x0, y0, x1, y1);
    if (y < y0 || y > y1 || x < 0 || x > LineLength(y)) return false;
    if (y0 == y1) return x >= x0 && x <= x1;
    if (y == y0) return x >= x0;
    if (y == y1) return x <= x1;
    return true;
}
