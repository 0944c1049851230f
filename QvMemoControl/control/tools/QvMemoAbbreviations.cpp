// Abbreviations and snippets: the abbreviation left of the caret, an expansion and a language server's snippet
// inserted with their defaults and their stops kept as places that the full editor walks with Tab (a number
// given at several places selected at all of them, as carets), the indentation of further lines, and the CSS
// property completion the host falls back to in style sheets.
#include "QvMemoControl/control/QvMemo.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

const QString kAbbrevCRLF = QStringLiteral("\r\n");

bool AbbrevIsWordChar(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) return true;
    return QStringView(u"<#.*:$-_!@|%+^").contains(c);
}

// The stop number of a placeholder; false when it is not a whole number.
bool AbbrevStopNumber(QStringView digits, int& n)
{
    bool ok = false;
    n = digits.trimmed().toInt(&ok);
    return ok;
}

void AbbrevCountStop(int n, int& counter)
{
    if (n >= counter) counter = n + 1;
}

// The indentation of a further line of an expansion inserted at visual column base.
QString AbbrevIndent(int base, bool bSpaces, int tabSize)
{
    if (base <= 0) return QString();
    if (bSpaces || tabSize <= 0) return QString(base, u' ');
    return QString(base / tabSize, u'\t') + QString(base % tabSize, u' ');
}

}  // namespace

QString TQvCustomMemo::ExtractAbbreviationAtCursor(bool bSetSelection)
{
    if (FCurY < 0 || FCurY >= LineCount()) return QString();
    const QString s = LineText(FCurY);
    const int caret = FCurX;
    if (caret <= 0 || caret > s.size()) return QString();
    int p = 0, b = 0, c = 0;
    int start = caret;
    for (int i = caret - 1; i >= 0; --i) {
        const QChar ch = s[i];
        bool stop = false;
        switch (ch.unicode()) {
        case u')': --p; break;
        case u'(': if (p == 0) stop = true; else ++p; break;
        case u']': --b; break;
        case u'[': if (b == 0) stop = true; else ++b; break;
        case u'}': --c; break;
        case u'{': if (c == 0) stop = true; else ++c; break;
        default:
            if (b != 0 || c != 0) break;   // anything inside brackets or braces belongs to it
            if (ch == u'>') {
                // A ">" that closes a complete tag ends the abbreviation; any other belongs to it.
                const qsizetype lt = s.lastIndexOf(u'<', i);
                if (lt >= 0 && OnRegExSubject && OnRegExMatch) {
                    const QString subject = s.left(i + 1);
                    OnRegExSubject(subject.constData(), int(subject.size()));
                    QString found;
                    int pos = 0;
                    OnRegExMatch(QStringLiteral("<(?:[^>'\"]*|\".*?\"|'.*?')+>"), int(lt), found, pos);
                    // No match, or a service that gave up at its limits: the ">" stays in the abbreviation.
                    if (pos > 0 && pos - 1 + found.size() == i + 1) stop = true;
                }
            } else if (!AbbrevIsWordChar(ch)) {
                stop = true;
            }
            break;
        }
        if (stop) break;
        start = i;
    }
    if (p != 0 || b != 0 || c != 0) return QString();
    while (start < caret && (s[start] == u' ' || s[start] == QChar(0xA0))) ++start;
    const QString abbr = s.mid(start, caret - start);
    if (bSetSelection && !abbr.isEmpty()) {
        FSelStartX = start;
        FSelStartY = FCurY;
        FSelEndX = caret;
        FSelEndY = FCurY;
        FOldCurX = TextLength(FCurY, caret);
        FPrevSelX = caret;
        FPrevSelY = FCurY;
    }
    return abbr;
}

namespace {

using TParsedStop = TQvCustomMemo::TSnippetStopText;

bool SnippetDigits(QStringView s, qsizetype& i, int& n)
{
    const qsizetype from = i;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9' && i - from < 9) ++i;
    if (i == from) return false;
    n = s.mid(from, i - from).toInt();
    return true;
}

// A language-server snippet ("$1", "${1}", "${1:default}", "${1|one,two|}", "$0", "\$" and "\}" escapes, nested
// placeholders) as its plain text, each stop at its offset with its default's length. False for a stop that is no
// whole number ("${name:x}"). A "${" that does not close stays as written.
bool ParseSnippet(QStringView s, qsizetype& i, QString& out, std::vector<TParsedStop>& stops, bool inPlaceholder, int depth)
{
    while (i < s.size()) {
        const QChar c = s[i];
        if (inPlaceholder && c == u'}') return true;
        if (c == u'\\' && i + 1 < s.size() && QStringView(u"$}\\").contains(s[i + 1])) {
            out += s[i + 1];
            i += 2;
            continue;
        }
        if (c != u'$' || i + 1 >= s.size()) {
            out += c;
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        int n = 0;
        if (SnippetDigits(s, j, n)) {
            stops.push_back({n, out.size(), 0});
            i = j;
            continue;
        }
        if (s[i + 1] != u'{') {
            out += c;
            ++i;
            continue;
        }
        j = i + 2;
        if (!SnippetDigits(s, j, n)) {
            if (j < s.size() && (s[j].isLetter() || s[j] == u'_')) return false;  // a variable, no stop number
            out += c;
            ++i;
            continue;
        }
        if (j < s.size() && s[j] == u'}') {
            stops.push_back({n, out.size(), 0});
            i = j + 1;
            continue;
        }
        if (j < s.size() && s[j] == u'|') {
            const qsizetype close = s.indexOf(u"|}", j + 1);
            if (close >= 0) {
                const QString first = s.mid(j + 1, close - j - 1).toString().section(u',', 0, 0);
                stops.push_back({n, out.size(), first.size()});
                out += first;
                i = close + 2;
                continue;
            }
        } else if (j < s.size() && s[j] == u':' && depth < 8) {
            const qsizetype mark = out.size(), before = qsizetype(stops.size());
            qsizetype k = j + 1;
            if (!ParseSnippet(s, k, out, stops, true, depth + 1)) return false;
            if (k < s.size()) {  // closed
                stops.insert(stops.begin() + before, {n, mark, out.size() - mark});
                i = k + 1;
                continue;
            }
            out.truncate(mark);  // no "}": the rest stays as written
            stops.resize(size_t(before));
        }
        out += c;
        ++i;
    }
    return true;
}

}  // namespace

QString TQvCustomMemo::LogicalLineOf(int line) const
{
    if (!FWordWrap) return LineText(line);
    int x = 0, row = line;
    GetWrappedPos(x, row);
    return GetUnwrappedLine(row);
}

int TQvCustomMemo::InsertionStart(int& bx, int& by)
{
    bx = FCurX;
    by = FCurY;
    if (CanCopy()) {
        int ex = FSelEndX, ey = FSelEndY;
        bx = FSelStartX;
        by = FSelStartY;
        OrderTextPositions(bx, by, ex, ey);
    }
    return FromRealCursorPos(by, bx);
}

bool TQvCustomMemo::InsertSnippet(const QString& ASnippet)
{
    int bx = 0, by = 0;
    const int base = InsertionStart(bx, by);
    QStringList lines = ASnippet.split(kAbbrevCRLF);
    for (int li = 0; li < lines.size(); ++li) {
        lines[li] = StringToVisual(lines[li]);
        if (li > 0) lines[li].prepend(QString(std::max(0, base), u' '));
    }
    const QString snippet = lines.join(kAbbrevCRLF);
    QString text;
    std::vector<TParsedStop> parsed;
    qsizetype at = 0;
    if (!ParseSnippet(snippet, at, text, parsed, false, 0)) return false;
    PlaceSnippet(text, parsed, bx, by);
    return true;
}

void TQvCustomMemo::PlaceSnippet(const QString& text, const std::vector<TSnippetStopText>& parsed, int bx, int by)
{
    // The placeholders' defaults go in as text (one edit, so one undo takes the whole insertion back): the stops
    // are places, walked with Tab by the full editor; no marker of them is ever in the text.
    int startX = bx, startY = by;
    GetUnwrappedPos(startX, startY);
    SetLetRefresh(true);
    InsertSelection(text);
    EndSnippetStops();
    // Visited in the order of their numbers, $0 last; the places of one number stay together, in text order.
    std::vector<int> order(parsed.size());
    for (size_t k = 0; k < parsed.size(); ++k) order[k] = int(k);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int na = parsed[size_t(a)].Number, nb = parsed[size_t(b)].Number;
        return (na == 0 ? INT_MAX : na) < (nb == 0 ? INT_MAX : nb);
    });
    const int lineCount = LogicalLineCount();
    for (const int k : order) {
        const TParsedStop& p = parsed[size_t(k)];
        const QStringView before = QStringView(text).left(p.Offset);
        const int down = int(before.count(kAbbrevCRLF));
        const int line = startY + down;
        const int column = down == 0 ? startX + int(p.Offset) : int(p.Offset - (before.lastIndexOf(kAbbrevCRLF) + 2));
        TSnippetStopPlace place;
        place.Number = p.Number;
        place.Line = line;
        place.Column = column;
        place.LinesFromEnd = lineCount - 1 - line;
        place.CharsFromLineEnd = int(LogicalLineOf(line).size()) - column;
        place.Text = text.mid(p.Offset, p.Length);
        place.Order = k;
        FSnippetStops.push_back(place);
    }
    FSnippetFirstLine = startY;
    FSnippetLastLineFromEnd = lineCount - 1 - (startY + int(text.count(kAbbrevCRLF)));
    // The first stop is selected at once; without stops the caret stays after the text.
    if (!FSnippetStops.empty()) SelectNextSnippetStop();
}

bool TQvCustomMemo::InsertExpandedAbbreviation(const QString& Text, bool bMultiCursorTabs)
{
    int bx = 0, by = 0;
    const int base = InsertionStart(bx, by);
    const QStringList lines = Text.split(kAbbrevCRLF);
    // The expansion's placeholders ("${n}", "${n:default}") keep their numbers; its caret marks ("|", "\|" being
    // a bar of the text itself) are numbered on from the highest placeholder before them, line by line (each
    // line from 1 again when the lines' marks are edited together).
    QString text;
    std::vector<TParsedStop> parsed;
    int counter = 1;
    for (int li = 0; li < lines.size(); ++li) {
        QString line = lines[li];
        if (bMultiCursorTabs) counter = 1;
        if (FTabAsSpaces) line = StringToVisual(line);
        if (li > 0) {
            line.prepend(AbbrevIndent(base, FTabAsSpaces, FTabSize));
            text += kAbbrevCRLF;
        }
        for (qsizetype open = line.indexOf(QStringLiteral("${")); open >= 0; open = line.indexOf(QStringLiteral("${"), open + 2)) {
            const qsizetype close = line.indexOf(u'}', open + 2);
            if (close < 0) break;
            const qsizetype colon = line.indexOf(u':', open + 2);
            const bool withDefault = colon >= 0 && colon < close;
            int n = 0;
            if (!AbbrevStopNumber(QStringView(line).mid(open + 2, (withDefault ? colon : close) - open - 2), n)) return false;
            AbbrevCountStop(n, counter);
        }
        for (qsizetype i = 0; i < line.size();) {
            const QChar c = line[i];
            if (c == u'\\' && i + 1 < line.size() && line[i + 1] == u'|') {
                text += u'|';
                i += 2;
                continue;
            }
            if (c == u'|') {
                parsed.push_back({counter++, text.size(), 0});
                ++i;
                continue;
            }
            if (c == u'$' && i + 1 < line.size() && line[i + 1] == u'{') {
                const qsizetype close = line.indexOf(u'}', i + 2);
                if (close >= 0) {
                    const qsizetype colon = line.indexOf(u':', i + 2);
                    const bool withDefault = colon >= 0 && colon < close;
                    int n = 0;
                    AbbrevStopNumber(QStringView(line).mid(i + 2, (withDefault ? colon : close) - i - 2), n);
                    const QString value = withDefault ? line.mid(colon + 1, close - colon - 1) : QString();
                    parsed.push_back({n, text.size(), value.size()});
                    text += value;
                    i = close + 1;
                    continue;
                }
            }
            text += c;
            ++i;
        }
    }
    // Tab in the last field leaves the expansion: the caret goes after it (a stop there already is that end,
    // unless it is edited at other places too: Tab leaves those carets then).
    const bool endStop = std::any_of(parsed.begin(), parsed.end(), [&](const TParsedStop& p) {
        return p.Offset == text.size() &&
               std::count_if(parsed.begin(), parsed.end(), [&](const TParsedStop& o) { return o.Number == p.Number; }) == 1;
    });
    if (!parsed.empty() && !endStop) parsed.push_back({0, text.size(), 0});
    SetLetRefresh(true);
    PlaceSnippet(text, parsed, bx, by);
    return true;
}

bool TQvCustomMemo::SelectNextSnippetStop()
{
    const std::vector<TSnippetStopPlace> edited = std::exchange(FSnippetEditing, {});
    const int lineCount = LogicalLineCount();
    // What was typed in the stop selected last (the same at each of its places) moves the stops after those
    // places on their lines: each keeps its column from the start and from the line's end up to date. The
    // first place ends at its caret, the leftmost at or after its start on its line. A line typed in it leaves
    // the places as they were; they are found as far from the end as before, or from the start.
    if (!edited.empty() && lineCount == FSnippetEditLineCount) {
        const TSnippetStopPlace& first = edited.front();
        int end = -1;
        auto consider = [&](int x, int y) {
            GetUnwrappedPos(x, y);
            if (y == first.Line && x >= first.Column && (end < 0 || x < end)) end = x;
        };
        if (MultiEditMode() && !FMultiCursorList.isEmpty())
            for (const TMultiCursorPos& r : FMultiCursorList) consider(r.aCurX, r.aCurY);
        else
            consider(FCurX, FCurY);
        if (end >= 0) {
            const int typed = end - first.Column;
            for (TSnippetStopPlace& p : FSnippetStops) {
                const int column = p.Column;
                for (const TSnippetStopPlace& e : edited) {
                    if (e.Line != p.Line) continue;
                    const int grown = typed - int(e.Text.size());
                    if (e.Column < column || (e.Column == column && e.Order < p.Order))
                        p.Column += grown;
                    else
                        p.CharsFromLineEnd += grown;
                }
            }
        }
    }
    if (MultiEditMode()) ExitMultiEditMode();
    if (FSnippetStops.empty()) return false;
    // The next number, with all its places.
    std::vector<TSnippetStopPlace> stops;
    while (!FSnippetStops.empty() && (stops.empty() || FSnippetStops.front().Number == stops.front().Number)) {
        stops.push_back(FSnippetStops.front());
        FSnippetStops.erase(FSnippetStops.begin());
    }
    int cx = FCurX, cy = FCurY;
    GetUnwrappedPos(cx, cy);
    // The caret left the snippet's lines: the walk is over.
    if (cy < FSnippetFirstLine || cy > lineCount - 1 - FSnippetLastLineFromEnd) {
        EndSnippetStops();
        return false;
    }
    // A stop after the ones typed in stands as far from the end as it did; one before them, as far from the
    // start. Where neither place holds its text any more, the text was edited there: the walk ends.
    for (TSnippetStopPlace& stop : stops) {
        auto holds = [&](int line, int column) {
            if (line < 0 || line >= lineCount || column < 0) return false;
            const QString l = LogicalLineOf(line);
            return column + stop.Text.size() <= l.size() && QStringView(l).mid(column, stop.Text.size()) == stop.Text;
        };
        int line = lineCount - 1 - stop.LinesFromEnd;
        int column = line >= 0 && line < lineCount ? int(LogicalLineOf(line).size()) - stop.CharsFromLineEnd : -1;
        if (!holds(line, column)) {
            line = stop.Line;
            column = stop.Column;
            if (!holds(line, column)) {
                EndSnippetStops();
                return false;
            }
        }
        stop.Line = line;
        stop.Column = column;
        stop.LinesFromEnd = lineCount - 1 - line;
        stop.CharsFromLineEnd = int(LogicalLineOf(line).size()) - column;
    }
    // Several places are edited at once as carets, the working one at the first; without multi-caret editing
    // the first place alone.
    if (stops.size() > 1 && !AllowMultiEditMode()) stops.resize(1);
    const int number = stops.front().Number;
    for (size_t k = stops.size(); k-- > 0;) {
        const TSnippetStopPlace& stop = stops[k];
        int x0 = stop.Column, y0 = stop.Line, x1 = stop.Column + int(stop.Text.size()), y1 = stop.Line;
        GetWrappedPos(x0, y0);
        GetWrappedPos(x1, y1);
        SetTextCursor(x1, y1, true);
        if (x1 != x0 || y1 != y0) SetSelectionFields(x0, y0, x1, y1);
        if (stops.size() > 1) AddSelectionAsMultiSelection(false);
    }
    if (number == 0) {
        EndSnippetStops();
    } else {
        FSnippetEditing = std::move(stops);
        FSnippetEditLineCount = lineCount;
    }
    Invalidate();
    return true;
}

QString TQvCustomMemo::ExpandCSSProperty(const QString& abbr)
{
    if (abbr.isEmpty() || FCurY < 0 || FCurY >= LineCount()) return QString();
    const QString s = LineText(FCurY);
    const int caret = FCurX;
    if (caret > s.size() || caret < abbr.size()) return QString();
    const qsizetype at = s.lastIndexOf(abbr, caret - abbr.size());
    if (at < 0 || at + abbr.size() != caret) return QString();
    QString result = abbr;
    const qsizetype from = std::max(0, caret - 1);
    const qsizetype colon = s.indexOf(u':', from);
    if (colon < 0 || colon - caret > 2) result += u':';
    const qsizetype semi = s.indexOf(u';', from);
    if (semi < 0 || semi - caret > 3) result += QStringLiteral(" |;");
    return result;
}

void TQvCustomMemo::ExpandClip(const QString& AName, const QString& AValue, int ATabs)
{
    // Without the full editor there are no stops: the text goes in as it is.
    (void)AName;
    (void)ATabs;
    InsertSelection(AValue);
}
