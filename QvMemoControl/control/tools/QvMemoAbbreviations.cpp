// Abbreviations and snippets: the abbreviation left of the caret, the expansion's placeholders turned into the
// clip stops "{#n}" / "{#n default}" that the full editor walks with Tab, the indentation of further lines, and
// the CSS property completion the host falls back to in style sheets.
#include "QvMemoControl/control/QvMemo.h"

#include <algorithm>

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

bool TQvCustomMemo::InsertExpandedAbbreviation(const QString& Text, bool bMultiCursorTabs)
{
    int bx = FCurX, by = FCurY;
    if (CanCopy()) {
        int ex = FSelEndX, ey = FSelEndY;
        bx = FSelStartX;
        by = FSelStartY;
        OrderTextPositions(bx, by, ex, ey);
    }
    const int base = FromRealCursorPos(by, bx);
    QStringList lines = Text.split(kAbbrevCRLF);
    int counter = 1;
    for (int li = 0; li < lines.size(); ++li) {
        QString& line = lines[li];
        if (FTabAsSpaces) line = StringToVisual(line);
        if (bMultiCursorTabs) counter = 1;
        for (;;) {
            const qsizetype open = line.indexOf(QStringLiteral("${"));
            if (open < 0) break;
            const qsizetype close = line.indexOf(u'}', open + 2);
            if (close < 0) break;   // stays as written
            const qsizetype colon = line.indexOf(u':', open + 2);
            const bool withDefault = colon >= 0 && colon < close;
            int n = 0;
            if (!AbbrevStopNumber(QStringView(line).mid(open + 2, (withDefault ? colon : close) - open - 2), n))
                return false;
            line[open] = u'{';
            line[open + 1] = u'#';
            if (withDefault) line[colon] = u' ';
            AbbrevCountStop(n, counter);
        }
        for (qsizetype bar = line.indexOf(u'|'); bar >= 0; bar = line.indexOf(u'|', bar)) {
            // "\|": a bar of the text itself (a Markdown table's), no caret stop.
            if (bar > 0 && line[bar - 1] == u'\\') {
                line.remove(bar - 1, 1);
                continue;
            }
            const QString mark = QStringLiteral("{#") + QString::number(counter++) + u'}';
            line.replace(bar, 1, mark);
            bar += mark.size();
        }
        if (li > 0) line.prepend(AbbrevIndent(base, FTabAsSpaces, FTabSize));
    }
    SetLetRefresh(true);
    if (bMultiCursorTabs) ++counter;
    ExpandClip(QString(), lines.join(kAbbrevCRLF), counter - 1);
    return true;
}

bool TQvCustomMemo::InsertSnippet(const QString& ASnippet)
{
    int bx = FCurX, by = FCurY;
    if (CanCopy()) {
        int ex = FSelEndX, ey = FSelEndY;
        bx = FSelStartX;
        by = FSelStartY;
        OrderTextPositions(bx, by, ex, ey);
    }
    const int base = FromRealCursorPos(by, bx);
    QStringList lines = ASnippet.split(kAbbrevCRLF);
    int counter = 1;
    for (int li = 0; li < lines.size(); ++li) {
        QString& line = lines[li];
        line = StringToVisual(line);
        counter = 1;
        for (;;) {
            int n = 0;
            const qsizetype open = line.indexOf(QStringLiteral("${"));
            if (open >= 0) {
                const qsizetype close = line.indexOf(u'}', open + 2);
                if (close < 0) break;   // stays as written
                const qsizetype colon = line.indexOf(u':', open + 2);
                const qsizetype bar = line.indexOf(u'|', open + 2);
                qsizetype numberEnd = close;
                if (colon >= 0 && colon < close) numberEnd = colon;
                else if (bar >= 0 && bar < close) numberEnd = bar;
                if (!AbbrevStopNumber(QStringView(line).mid(open + 2, numberEnd - open - 2), n)) return false;
                line[open] = u'{';
                line[open + 1] = u'#';
                if (numberEnd == colon) line[colon] = u' ';
                else if (numberEnd == bar && bar != close) line.insert(bar, u' ');   // a choice: {#n |a,b|}
            } else {
                const qsizetype dollar = line.indexOf(u'$');
                if (dollar < 0) break;
                qsizetype e = dollar + 1;
                while (e < line.size() && line[e] >= u'1' && line[e] <= u'9') ++e;
                if (e == dollar + 1) break;   // a "$" without a stop number ends the pass
                AbbrevStopNumber(QStringView(line).mid(dollar + 1, e - dollar - 1), n);
                line.insert(e, u'}');
                line[dollar] = u'{';
                line.insert(dollar + 1, u'#');
            }
            AbbrevCountStop(n, counter);
        }
        if (li > 0) line.prepend(QString(std::max(0, base), u' '));
    }
    QString text = lines.join(kAbbrevCRLF);
    if (const qsizetype zero = text.indexOf(QStringLiteral("$0")); zero >= 0)
        text.replace(zero, 2, QStringLiteral("{#") + QString::number(counter) + u'}');
    SetLetRefresh(true);
    ++counter;
    ExpandClip(QString(), text, counter - 1);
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
