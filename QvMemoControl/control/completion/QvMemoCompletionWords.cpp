// The text queries completion builds its lists from: the token left of the caret (three forms), the words of
// the document, the type guessed from a variable's assignment and the variable type lookup of member lists.
#include "QvAutoCompletion.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QSet>
#include <algorithm>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace {

// Tells where the leftward word scan ends. Tab, space, no-break space and middle dot end it in all
// three forms. bCheckTokenBoundary adds quotes and brackets and takes precedence over
// bNoTokenCheck, which leaves just the blanks. With both false, "(", ">" and "{" end it too.
bool CwStop(QChar c, bool bCheckTokenBoundary, bool bNoTokenCheck)
{
    const char16_t u = c.unicode();
    if (u == u'\t' || u == u' ' || u == 0x00A0 || u == 0x00B7) return true;
    if (bCheckTokenBoundary)
        return u == u'"' || u == u'\'' || u == u'(' || u == u')' || u == u';' || u == u'>' || u == u'[' ||
               u == u']' || u == u'}';
    if (bNoTokenCheck) return false;
    return u == u'(' || u == u'>' || u == u'{';
}

bool CwIsCssName(const QString& n)
{
    return n.compare(u"css", Qt::CaseInsensitive) == 0 || n.compare(u"sass", Qt::CaseInsensitive) == 0 ||
           n.compare(u"less", Qt::CaseInsensitive) == 0;
}

// Removes the characters between an opening bracket and the "]." or ")." that closes it, left of *e.
void CwStripBracketed(QString& s, int& e, int& b, QChar open, QChar close)
{
    const QString closing = QString(close) + u'.';
    // "a[10].b" becomes "a[].b", and e and b move left by the two removed characters, so they
    // still point at the same text. The next pass finds that pair empty and returns; an earlier
    // pair in the line keeps its content.
    for (int guard = 0; guard < 64; ++guard) {
        const qsizetype p = s.left(e).lastIndexOf(closing);
        if (p < 0) return;
        const qsizetype o = s.lastIndexOf(open, p);
        if (o < 0 || p - o - 1 <= 0) return;
        const int n = int(p - o - 1);
        s.remove(o + 1, n);
        e -= n;
        b -= n;
    }
}

bool CwVarStart(const QString& s, qsizetype i) { return i == 0 || s[i - 1] == u'\t' || s[i - 1] == u' '; }

// The folded form of every character below U+0100, as QChar::toCaseFolded gives it.
const std::array<char16_t, 256>& CwLatin1Folds()
{
    // Built on the first call and shared afterwards, so a search costs one table read per
    // character.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int c = 0; c < 256; ++c) t[c] = char16_t(QChar::toCaseFolded(char32_t(c)));
        return t;
    }();
    return table;
}

inline char16_t CwUnit(QStringView s, qsizetype i) { return s[i].unicode(); }
// Goes through uchar because char may be signed: the byte 0xE9 would otherwise widen to 0xFFE9 and
// match neither the delimiters nor the fold table.
inline char16_t CwUnit(QLatin1StringView s, qsizetype i) { return uchar(s.data()[i]); }
inline QString CwString(QStringView s) { return s.toString(); }
inline QString CwString(QLatin1StringView s) { return QString(s); }
inline bool CwIsLatin1(QLatin1StringView) { return true; }
// A wide row can hold words made of 8-bit characters alone. Recognising them sends such a word to
// the same set as its copy from an 8-bit row, so it is listed once.
inline bool CwIsLatin1(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 256; });
}

// Besides a blank, ":" and "=" may stand before a type name, so "x:TList" and "x=TList" are found
// without spaces.
bool CwTypeStart(const QString& s, qsizetype i)
{
    if (i == 0) return true;
    const QChar c = s[i - 1];
    return c == u'\t' || c == u' ' || c == u':' || c == u'=';
}

}  // namespace

// Returns the text between the nearest stop character and column x. Positions count from 1: for
// "foo(bar" with x = 7 and the boundary check on, the scan stops at position 4, start is 5 and the
// result is "bar". A column beyond the line's end gives an empty string, while a line beyond the
// last is taken as the last.
QString TQvCustomMemo::LeftWordAt(int x, int y, bool bCheckTokenBoundary, bool bNoTokenCheck,
                                  bool bIgnoreLeftSpace) const
{
    const int n = LineCount();
    if (n == 0 || x <= 0 || y < 0) return QString();
    const QString s = LineText(std::min(y, n - 1));
    if (s.isEmpty() || int(s.size()) < x) return QString();
    int e = x;
    // One blank is skipped for the scan but stays in the result: "foo " with x = 4 returns "foo "
    // and not an empty string.
    if (bIgnoreLeftSpace && x > 1 && s[x - 1] == u' ') --e;
    int start = e + 1;
    for (int i = e; i >= 1; --i) {
        if (CwStop(s[i - 1], bCheckTokenBoundary, bNoTokenCheck)) break;
        start = i;
    }
    return s.mid(start - 1, x - start + 1);
}

QString TQvCustomMemo::LeftWordAtCursor(bool bCheckTokenBoundary, bool bNoTokenCheck, bool bIgnoreLeftSpace) const
{
    return LeftWordAt(FCurX, FCurY, bCheckTokenBoundary, bNoTokenCheck, bIgnoreLeftSpace);
}

// Returns the expression left of the caret that a member or property lookup needs, such as "f().x"
// for a call chain. b is where the leftward scan starts and e where the result ends; they differ
// after a blank and in style sheets.
QString TQvCustomMemo::LeftAutoCompleteWordAtCursor(const QString& scType) const
{
    const int n = LineCount();
    if (n == 0 || FCurY < 0) return QString();
    QString s = LineText(std::min(FCurY, n - 1));
    if (s.isEmpty() || FCurX > s.size() || FCurX <= 0) return QString();
    int e = FCurX, b = FCurX;
    const bool css = CwIsCssName(scType);
    if (css) {
        b = 1;
        for (int i = FCurX; i >= 1; --i) {
            const QChar c = s[i - 1];
            if (c == u':' || c == u';' || c == u'[' || c == u']' || c == u'{' || c == u'}') {
                b = i;
                break;
            }
        }
        // Behind a ":" the result ends at that colon, so "color: re" gives "color:", the property
        // whose values are wanted. Behind a ";" a new property begins, and the result runs from
        // there to the caret.
        if (s[b - 1] != u';') e = b;
    } else if (s[FCurX - 1] == u' ') {
        b = FCurX - 1;
    } else if (s.left(e).contains(u"].")) {
        CwStripBracketed(s, e, b, u'[', u']');
    } else {
        // Arguments are removed before the scan because a blank ends it: "f(a, b).x" would break
        // off inside the brackets, but as "f().x" it is taken whole.
        CwStripBracketed(s, e, b, u'(', u')');
    }
    const bool html = scType == u"Html", xml = scType == u"XML";
    // The counters let closed pairs pass. An opening "{" or "(" ends the scan when its partner
    // wasn't met to the right, meaning the caret stands inside it. An unmatched "<" does so in XML
    // alone.
    int braces = 0, parens = 0, angles = 0;
    int start = b + 1;
    for (int i = b; i >= 1; --i) {
        const QChar c = s[i - 1];
        if (css && c == u';') break;
        if (html) {
            if (c == u'&') {
                // The "&" belongs to the result, so an entity is looked up together with its first
                // character.
                start = i;
                break;
            }
        }
        if (c == u'}') ++braces;
        else if (c == u'{' && --braces < 0) break;
        else if (c == u')') --parens;
        else if (c == u'(' && ++parens > 0) break;
        else if (c == u'>') --angles;
        else if (c == u'<' && ++angles > 0 && xml) break;
        if (c == u' ' || c == u'\t') break;
        start = i;
    }
    return start > e ? QString() : s.mid(start - 1, e - start + 1);
}

// Collects the words that begin with prefix, ignoring case, and appends them to list. The result
// is the size of the whole list, including what the caller had put in before.
int TQvCustomMemo::AddDocumentWords(const QString& prefix, TQvCompletionList& list)
{
    const TQvCustomMemoStyles* st = SyntaxStyles();
    QString delims = st ? st->Symbols : FCachedDelimiters + FUserDelimiters;
    delims += QStringLiteral(" \t'\"");
    // A dot doesn't end a word here, so "os.path" is offered as one entry even if the syntax
    // counts the dot as a symbol.
    delims.remove(u'.');
    // A lookup table for the characters below U+0100 keeps the scan of a long document cheap.
    std::array<bool, 256> low{};
    for (QChar c : std::as_const(delims))
        if (c.unicode() < 256) low[c.unicode()] = true;
    const auto delim = [&](char16_t c) { return c < 256 ? low[c] : delims.contains(QChar(c)); };
    // Rows are read in place, 8-bit rows without widening them. The case-insensitive search of an 8-bit row
    // compares case-folded characters as the search of a string does: the folded prefix against a table of the
    // folded characters below U+0100 (U+00B5 folds to U+03BC, so that row form can match a wide prefix too).
    const int plen = int(prefix.size());
    std::vector<char16_t> folded(plen);
    for (int k = 0; k < plen; ++k) {
        const char16_t u = prefix[k].unicode();
        // A surrogate folds to a surrogate, which no character of an 8-bit row does.
        folded[k] = QChar::isSurrogate(u) ? char16_t(0xFFFF) : char16_t(QChar::toCaseFolded(char32_t(u)));
    }
    const std::array<char16_t, 256>& fold = CwLatin1Folds();
    std::array<bool, 256> first{};
    // Marks the characters that can start a match, so find8 rejects most positions with a single
    // lookup. find8 relies on a prefix that isn't empty; consider calls it in that case alone.
    if (plen > 0)
        for (int c = 0; c < 256; ++c) first[c] = fold[c] == folded[0];
    const auto find8 = [&](QLatin1StringView s, qsizetype from) -> qsizetype {
        const auto* b = reinterpret_cast<const unsigned char*>(s.data());
        const qsizetype last = s.size() - plen;
        for (qsizetype i = from; i <= last; ++i) {
            if (!first[b[i]]) continue;
            int k = 1;
            while (k < plen && fold[b[i + k]] == folded[k]) ++k;
            if (k == plen) return i;
        }
        return -1;
    };
    // Words already taken: those of 8-bit characters by their bytes (no string made for a repeated word), the
    // others as strings.
    std::unordered_set<std::string> seen8;
    QSet<QString> seenWide;
    QStringList words;
    const auto take = [&](auto word) {
        if (CwIsLatin1(word)) {
            std::string key(size_t(word.size()), '\0');
            for (qsizetype i = 0; i < word.size(); ++i) key[size_t(i)] = char(CwUnit(word, i));
            if (seen8.insert(std::move(key)).second) words << CwString(word);
        } else {
            QString w = CwString(word);
            if (!seenWide.contains(w)) {
                seenWide.insert(w);
                words << w;
            }
        }
    };
    const auto consider = [&](auto s, int line, bool terminal) {
        const int L = int(s.size());
        qsizetype from = 0;
        while (true) {
            qsizetype p;
            // An empty prefix matches at every position, so each word of the row becomes a
            // candidate.
            if (plen == 0) p = from;
            else if constexpr (std::is_same_v<decltype(s), QLatin1StringView>) p = find8(s, from);
            else p = s.indexOf(prefix, from, Qt::CaseInsensitive);
            if (p < 0 || p >= L) break;
            // A hit inside a word doesn't count. For the prefix "st" in "first stop", the hit at 3
            // follows "r" and is passed over; the one at 6 follows a blank and gives "stop".
            if (p > 0 && !delim(CwUnit(s, p - 1))) {
                from = p + 1;
                continue;
            }
            int end = int(p);
            if (terminal) end = L;
            else
                while (end < L && !delim(CwUnit(s, end))) ++end;
            // Moves on by at least one character. With an empty prefix and a delimiter at p, end
            // equals p and the loop would otherwise stay there for good.
            from = std::max<qsizetype>(end, p + 1);
            if (end - p <= 1) continue;
            // The word being typed at the caret is no candidate.
            if (line == FCurY && FCurX >= p && FCurX <= end) continue;
            take(s.mid(p, end - p));
        }
    };
    if (FTerminalMode) {
        // In terminal mode the candidates are the entries of FFolderList, taken to their end with
        // blanks included. Line -1 says that they belong to no text line. Their order is kept,
        // while document words are sorted below.
        for (const QString& e : std::as_const(FFolderList)) consider(QStringView(e), -1, true);
    } else {
        TQvMemoStrings& store = Store();
        const int n = LineCount();
        for (int y = 0; y < n; ++y) {
            const TQvRow* r = store.GetPointerToListItem(y);
            if (!r || !r->FText || r->FLength == 0) continue;
            if (r->FWide) consider(QvRowWideView(*r), y, false);
            else consider(QvRowLatin1View(*r), y, false);
        }
        std::sort(words.begin(), words.end());
    }
    // A single find that equals the typed text, apart from case, has nothing to complete and isn't
    // added.
    if (words.size() == 1 && words.front().compare(prefix, Qt::CaseInsensitive) == 0) return list.Count();
    for (const QString& w : std::as_const(words)) {
        auto entry = std::make_shared<TQvBitmap>();
        // Marks the entry as a plain word of the document, to tell it from the entries of the
        // definition or the host.
        entry->IsWord = true;
        list.Add(w, std::move(entry));
    }
    return list.Count();
}

// Guesses the type of the variable in front of the first dot from its nearest recognisable
// assignment above the given line; a negative line means the caret's. It supports JScript and
// python. On success prefix becomes the type with a dot, such as "array."; otherwise it is left
// unchanged.
bool TQvCustomMemo::GuessObjectType(const QString& expr, QString& prefix, const QString& syntaxName, int line)
{
    const bool js = syntaxName == u"JScript", py = syntaxName == u"python";
    if (!js && !py) return false;
    const qsizetype dot = expr.indexOf(u'.');
    const QString var = dot < 0 ? expr : expr.left(dot);
    if (var.isEmpty()) return false;
    if (line < 0) line = FCurY;
    const int n = LineCount();
    line = std::min(line, n);
    const TQvMemoStrings& store = Store();
    // Looks at 21 lines at most, going upward, and stops at a row marked as a method, so that a
    // variable of the same name outside it isn't used.
    for (int y = line - 1; y >= 0 && y >= line - 21; --y) {
        if (store.RowFoldFields(y).ceListItem == ceMethod) break;
        const QString s = LineText(y);
        const qsizetype eq = s.indexOf(u'=');
        if (eq < 0) continue;
        // The last whole-word occurrence of the variable before the first "=".
        bool found = false;
        // Searches backward from the "=". A hit at 0 must end the loop: the next start would be
        // -1, which lastIndexOf takes as the end of the string, and the search would begin again.
        for (qsizetype p = s.left(eq).lastIndexOf(var, -1, Qt::CaseInsensitive); p >= 0;
             p = p > 0 ? s.left(eq).lastIndexOf(var, p - 1, Qt::CaseInsensitive) : -1) {
            if (p + var.size() <= eq && IsWholeWordInText(s, int(p) + 1, int(var.size()))) {
                found = true;
                break;
            }
        }
        if (!found) continue;
        const QString v = s.mid(eq + 1).toLower();
        const bool twoQuotes = v.count(u'"') >= 2 || v.count(u'\'') >= 2;
        const bool digit = std::any_of(v.begin(), v.end(), [](QChar c) { return c.isDigit(); });
        QString type;
        if (js) {
            // The first matching test wins, so the order counts: " new date()" is a date, and "[1,
            // 2]" is an array although it contains digits, which alone would make it a number.
            const qsizetype nw = v.indexOf(u" new ");
            const qsizetype lb = v.indexOf(u'[');
            if (nw >= 0 && v.indexOf(u" date(", nw) >= 0) type = QStringLiteral("date");
            else if (lb >= 0 && v.indexOf(u']', lb) >= 0) type = QStringLiteral("array");
            else if (twoQuotes || v.contains(u".tostring(")) type = QStringLiteral("string");
            else if (v.contains(u"math.") || digit) type = QStringLiteral("number");
        } else {
            // The added blank lets "f=open(" match as well as "f = open(", while "reopen(" still
            // doesn't match.
            const QString padded = u' ' + v;
            const qsizetype brace = v.indexOf(u'{');
            // Looks for the first separator after the "{". With "{'a': 1}" the ":" is reached and
            // gives a dictionary. With "{1, 2}" the comma stops the search for ":", and the second
            // call then finds it and gives a set. The next line is included for a brace that ends
            // its line.
            auto braceReaches = [&](QChar target) {
                if (brace < 0) return false;
                const QString rest = v.mid(brace + 1) + (y + 1 < n ? LineText(y + 1) : QString());
                for (QChar c : rest) {
                    if (c == target) return true;
                    if (!(c.isLetterOrNumber() || c == u'\t' || c == u' ' || c == u'"' || c == u'\'' || c == u'-' ||
                          c == u'_' || c == QChar(0x00A0)))
                        return false;
                }
                return false;
            };
            if (padded.contains(u" open(")) type = QStringLiteral("file");
            else if (v.contains(u'[')) type = QStringLiteral("list");
            else if (braceReaches(u':')) type = QStringLiteral("dictionary");
            else if (braceReaches(u',')) type = QStringLiteral("set");
            else if (twoQuotes || v.contains(u".tostring(")) type = QStringLiteral("string");
            else if (digit) type = QStringLiteral("number");
        }
        // An assignment that matches none of the tests doesn't end the search; the lines above it
        // are still tried.
        if (!type.isEmpty()) {
            prefix = type + u'.';
            return true;
        }
    }
    return false;
}

// Finds the declared type of a variable and loads that type's members. T is the variable with one
// trailing character, so "foo." is looked up as "foo". The known types are the AutoComplete keys
// of the form "(TList).". On false the completion list is unchanged.
bool TQvCustomMemo::CompletionVariableTypeLookup(const QString& T, int startLine)
{
    TQvCustomMemoStyles* D = SyntaxStyles();
    if (!D || T.isEmpty()) return false;
    const QString V = T.left(T.size() - 1);
    QStringList keys;
    D->LoadSection(QStringLiteral("AutoComplete"), keys);
    for (QString& k : keys)
        if (const qsizetype eq = k.indexOf(u'='); eq >= 0) k.truncate(eq);
    QString result;
    // If the name itself is a known type, its members are used directly and no line is searched.
    const QString direct = u'(' + V + QStringLiteral(").");
    if (keys.contains(direct)) result = direct;
    const int n = LineCount();
    // Runs down from startLine to the line above the caret and ends with the first line that
    // yields a type.
    for (int y = std::max(0, startLine); result.isEmpty() && !V.isEmpty() && y < std::min(FCurY, n); ++y) {
        const QString s = LineText(y);
        bool isVar = false;
        for (qsizetype p = s.indexOf(V, 0, Qt::CaseInsensitive); p >= 0 && !isVar;
             p = s.indexOf(V, p + 1, Qt::CaseInsensitive)) {
            const qsizetype after = p + V.size();
            isVar = CwVarStart(s, p) &&
                    (after >= s.size() || s[after] == u'\t' || s[after] == u' ' || s[after] == u':' ||
                     s[after] == u'=');
        }
        if (!isVar) continue;
        for (const QString& k : std::as_const(keys)) {
            // The two brackets and the dot take three characters, so a shorter key or one of that
            // length has no type name inside.
            if (k.size() <= 3) continue;
            const QString Y = k.mid(1, k.size() - 3);
            const qsizetype p = s.indexOf(Y, 0, Qt::CaseInsensitive);
            if (p < 0) continue;
            const qsizetype after = p + Y.size();
            if (CwTypeStart(s, p) && (after >= s.size() || s[after] == u'\t' || s[after] == u' ' ||
                                      s[after] == u'(' || s[after] == u'.' || s[after] == u';')) {
                // For "list: TList;" and V "list", the name is followed by ":" and "TList" stands
                // between a blank and ";", so the key "(TList)." is taken.
                result = k;
                break;
            }
        }
    }
    if (result.isEmpty()) return false;
    FAutoCompletion->SetShowImages(true);
    D->LoadKeyList(QStringLiteral("AutoComplete"), result, FAutoCompleteList);
    return true;
}
