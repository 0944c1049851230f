// Text the editor hands to others: the URL under a position (Ctrl+click and the context menu), a file path around
// the caret (the terminal's Ctrl+click) and the word the spell checker sees (the spelling dialog and suggestions).
#include "QvMemoControl/control/QvMemo.h"

namespace {

bool IsUrlDelimiter(QChar c)
{
    static const QString kDelims = QStringLiteral("'\t\" ,<>(){}[]");
    return kDelims.contains(c);
}

bool HasUrlScheme(const QString& s)
{
    static const char* const kSchemes[] = {"http://", "mailto:", "ftp://", "https://", "file://"};
    for (const char* k : kSchemes)
        if (s.startsWith(QLatin1String(k), Qt::CaseInsensitive)) return true;
    return false;
}

bool IsPathChar(QChar c, bool left)
{
    if (c.isLetter() || c.isDigit()) return true;
    static const QString kBoth = QStringLiteral(" !()-./:\\_");
    return kBoth.contains(c) || (left && (c == u'"' || c == u'\''));
}

// The spell checker's word ends; digits are among them, so a spell word never holds one. The typographic quotes
// are the ones the background spell check also stops at, so the word asked for is the word it marked.
bool IsSpellWordDelimiter(QChar c, const QString& user)
{
    static const QString kDelims = QStringLiteral(" <>!.,;:/\\|\"[]{}()-+_=`~@&$%^*?#0123456789\t\u2018\u2019\u201C\u201D");
    return kDelims.contains(c) || user.contains(c);
}

}  // namespace

QString TQvCustomMemo::GetURLStringAt(int cx, int cy) const
{
    const int n = LineCount();
    if (cy < 0 || cy >= n) return QString();
    // The row that holds the URL's beginning: continuation rows carry the URL flag.
    int y = cy;
    while (y > 0 && Store().RowFlag(y, abURL)) --y;
    const QString s = LineText(y);
    if (s.isEmpty()) return QString();
    const int L = int(s.size());
    const int x = y != cy ? L : std::clamp(cx, 0, L);
    int a = x;
    while (a >= 1 && !IsUrlDelimiter(s[a - 1])) --a;
    int b = x + 1;
    while (b <= L && !IsUrlDelimiter(s[b - 1])) ++b;
    QString url = s.mid(a, std::max(0, b - 1 - a));
    if (!HasUrlScheme(url)) return QString();
    // Only a URL that reaches its row's end continues on the row below.
    if (b <= L) return url;
    for (int k = y + 1; k < n && Store().RowFlag(k, abURL); ++k) {
        const QString t = LineText(k);
        int e = 0;
        while (e < t.size() && !IsUrlDelimiter(t[e])) ++e;
        url += t.left(e);
        if (e < t.size()) break;
    }
    return url;
}

bool TQvCustomMemo::DoURLClickAt(int cx, int cy)
{
    const QString url = GetURLStringAt(cx, cy);
    if (!OnURLClick || url.isEmpty()) return false;
    OnURLClick(this, url);
    return true;
}

QString TQvCustomMemo::GetFilepathUnderCursor() const
{
    if (FCurY < 0 || FCurY >= LineCount()) return QString();
    const QString s = LineText(FCurY);
    const int L = int(s.size());
    const int x = std::clamp(FCurX, 0, L);
    auto at = [&](int i) { return s[i - 1]; };   // 1-based
    int start = 1;
    int i = x;
    for (;;) {
        if (i < 1 || !IsPathChar(at(i), true)) {
            start = i + 1;
            break;
        }
        const QChar c = at(i);
        if (c == u'"' || c == u'\'') {
            const int close = int(s.indexOf(c, i));   // 0-based search from index i + 1
            if (close >= 0) return s.mid(i, close - i);
            start = i + 1;
            break;
        }
        if (c == u' ' && i < L && (at(i + 1) == u'/' || at(i + 1) == u'\\' || at(i + 1) == u'.')) {
            start = i + 1;
            break;
        }
        if (c == u':' && i > 1 && at(i - 1).isLetter()) {
            start = i - 1;   // a drive letter
            break;
        }
        --i;
    }
    int end = x - 1;
    for (int j = x; j >= 1;) {
        if (j > L || !IsPathChar(at(j), false)) {
            end = j - 1;
            break;
        }
        if (at(j) == u'.') {
            // An extension ends the path.
            int k = j + 1;
            while (k <= L && (at(k).isLetter() || at(k).isDigit())) ++k;
            end = k - 1;
            break;
        }
        ++j;
    }
    if (end < start) return QString();
    return s.mid(start - 1, end - start + 1);
}

QString TQvCustomMemo::SpellWordAt(int cx, int cy, bool bSelect)
{
    if (cy < 0 || cy >= LineCount() || cx < 0) return QString();
    const QString s = LineText(cy);
    const int L = int(s.size());
    if (cx + 1 > L) return QString();
    int a = cx + 1;
    while (a >= 1 && !IsSpellWordDelimiter(s[a - 1], FUserDelimiters)) --a;
    int b = cx + 1;
    while (b <= L && !IsSpellWordDelimiter(s[b - 1], FUserDelimiters)) ++b;
    const int start = a + 1, end = b - 1;
    if (end < start) return QString();
    // The name of a character entity is no word.
    if (FIsHtml && start > 1 && s[start - 2] == u'&') return QString();
    const QString word = s.mid(start - 1, end - start + 1);
    if (bSelect) SetSelectionFields(start - 1, cy, end, cy);
    return word;
}

void TQvCustomMemo::SpellReplaceWordAtCursor(const QString& W)
{
    // Without a word at the caret nothing is replaced, not even a selection made before.
    if (SpellWordAt(FCurX, FCurY, true).isEmpty()) return;
    if (!Selection().isEmpty()) SetSelectionText(W);
}
