// The markup expansion: the one-pass scanner with the shared stack of closing tags, one token into its opening
// tag, and the selection wrapped into the result. The order in which text is appended fixes the output exactly.
#include "Emmet.h"
#include "EmmetDetail.h"

#include <QSet>

#include <algorithm>
#include <limits>

using namespace EmmetDetail;

namespace {

// The pair also separates the selection's lines for counting, consuming and indenting, so a lone
// LF does not split a selection there.
const QString kCrLf = QStringLiteral("\r\n");

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsIdClassEnd(QChar c) { return QStringView(u"\t (*+>[^{").contains(c); }

// The position of the bracket closing the one at Open (nested ones counted), or -1.
qsizetype MatchClose(const QString& t, qsizetype open, QChar o, QChar c) {
    // The bracket at Open is counted too, so the depth goes to 1 first and the match is where it
    // falls back to 0: in "(a(b))" from 0 the result is 5, not 4.
    int depth = 0;
    for (qsizetype k = open; k < t.size(); ++k) {
        if (t[k] == o) ++depth;
        else if (t[k] == c && --depth == 0) return k;
    }
    return -1;
}

// The decimal number of the digits at From (held at the largest int), their count in Len.
qint64 Digits(const QString& s, qsizetype from, qsizetype& len) {
    len = 0;
    qint64 n = 0;
    while (from + len < s.size() && IsDigit(s[from + len])) {
        // Clamping at each digit keeps the product inside 64 bits however long the run is. Len
        // still counts the whole run, so a caller can step over it, and a Len of 0 tells "no
        // digits" from a written 0.
        n = std::min<qint64>(n * 10 + (s[from + len].unicode() - u'0'), std::numeric_limits<int>::max());
        ++len;
    }
    return n;
}

// The closing tag a literal opening tag needs; empty for one closed in itself.
QString LiteralClosing(const QString& v) {
    // The name starts after the first character and ends at the first blank, or else at the first
    // ">": a tag "<a href>" gives "</a>", and "<p>" gives "</p>".
    if (v.isEmpty() || v.contains(QLatin1String("/>"))) return QString();
    qsizetype b = -1;
    for (qsizetype k = 1; k < v.size(); ++k)
        if (IsBlankChar(v[k])) {
            b = k;
            break;
        }
    if (b < 0) b = v.indexOf(u'>', 1);
    const QString name = b >= 0 ? v.mid(1, b - 1) : v.mid(1, std::max<qsizetype>(0, v.size() - 2));
    return QLatin1String("</") + name + u'>';
}

// The tag name of a stack entry ("</name>", possibly after element text).
QString ClosingName(const QString& c) {
    // The last "</" counts because element text may stand before it: the entry "text</p>" gives
    // "p". An entry of text alone has no name and gives an empty string.
    const qsizetype lt = c.lastIndexOf(QLatin1String("</"));
    if (lt < 0) return QString();
    QString name = c.mid(lt + 2);
    if (name.endsWith(u'>')) name.chop(1);
    return name;
}

// A bar marks the caret stop between an opening tag and the closing tag about to follow: "<p>"
// gives "|", while "<p>x" and "</p>" give nothing. Callers must ask before they append the closing
// tag.
QString CaretMark(const QString& t) {
    if (!t.endsWith(u'>')) return QString();
    const qsizetype lt = t.lastIndexOf(u'<');
    if (lt < 0 || (lt + 1 < t.size() && t[lt + 1] == u'/')) return QString();
    return QStringLiteral("|");
}

// A tag that follows text on the same line loses its indentation and trailing break, so "<b>" and
// "\t<i>" join to "<b><i>". Plain text keeps its blanks, because they are content.
QString Join(const QString& a, const QString& b) {
    if (b.isEmpty()) return a;
    if (a.isEmpty()) return b;
    if (a.endsWith(u'\n')) return a + b;
    for (QChar c : b) {
        if (IsBlankChar(c)) continue;
        return c == u'<' ? a + TrimCtl(b) : a + b;
    }
    return a + b;
}

// Lines of a selection for repetition: CR LF separates; an empty first line and an empty rest after the last
// break do not count.
int SelectionLines(const QString& sel) {
    const QStringList parts = sel.split(kCrLf);
    if (parts.size() == 1) return 1;
    // The selection "\r\na\r\nb\r\n" splits into four parts, of which the empty first and last
    // drop out, leaving 2. A lone CR LF leaves 0.
    qsizetype n = parts.size();
    if (parts.first().isEmpty()) --n;
    if (parts.size() > 1 && parts.last().isEmpty()) --n;
    return int(std::max<qsizetype>(0, n));
}

// Every run of "$" becomes the number, zero-padded to the run's length. A run that opens a placeholder ("${")
// is the snippet's, not a number.
QString ReplaceDollars(const QString& t, qint64 number) {
    if (!t.contains(u'$')) return t;
    QString out;
    out.reserve(t.size() + 8);
    const QString num = QString::number(number);
    for (qsizetype k = 0; k < t.size();) {
        if (t[k] != u'$') {
            out += t[k++];
            continue;
        }
        // With the number 7, "$$$" becomes "007". A number longer than the run is written in full,
        // since the justification pads but does not cut.
        qsizetype e = k;
        while (e < t.size() && t[e] == u'$') ++e;
        if (e < t.size() && t[e] == u'{') out += t.mid(k, e - k);
        else out += num.rightJustified(e - k, u'0');
        k = e;
    }
    return out;
}

}  // namespace

// The state of one scan. Nested scans each have their own, but they push to and pop from the same
// FTagList, so Base is what separates their tags.
struct TEmmet::TScan {
    QString text;
    QString out;
    // Start of the token in progress: the characters from here up to P have been passed over but
    // not yet expanded.
    qsizetype ts = 0;
    qsizetype p = 0;
    int level = 0;
    // Set when the latest element or child text was inline; it decides whether a closing tag stays
    // on the same line.
    bool inl = false;
    // Size of FTagList when the scan began. Entries above it were opened by this scan; the entry
    // just below it is the parent's, which "^" may close.
    qsizetype base = 0;
};

QString TEmmet::Indent(int level) const {
    return FExpandOptions.IndentChilds && level > 0 ? QString(level, u'\t') : QString();
}


// Only the first tag in the text decides, be it opening or closing. Text without a tag is inline
// and plain as well; callers trim inline markup but leave plain text untouched, since its blanks
// matter.
void TEmmet::IsInlineText(const QString& t, bool& inl, bool& plain) const {
    const qsizetype lt = t.indexOf(u'<');
    if (t.isEmpty() || lt < 0) {
        inl = plain = true;
        return;
    }
    plain = false;
    qsizetype k = lt + 1;
    if (k < t.size() && t[k] == u'/') ++k;
    const qsizetype from = k;
    while (k < t.size() && !IsBlankChar(t[k]) && t[k] != u'>' &&
           !(t[k] == u'/' && k + 1 < t.size() && t[k + 1] == u'>'))
        ++k;
    inl = IsInlineName(t.mid(from, k - from));
}

QString TEmmet::ExpandMarkup(QString text, int level) {
    // Counts the scans now running. Each return must take it back, because the outermost scan is
    // recognised by the count being 0 again, and only that one inserts the selection.
    ++FRecursiveIndex;
    // Nesting past the bound (groups, children, abbreviations naming themselves) ends the expansion.
    if (FRecursiveIndex > kMaxDepth) FAborted = true;
    if (FAborted || !Budget(0, text.size())) {
        --FRecursiveIndex;
        return QString();
    }
    // This must come before the length is taken, since all positions in the scan refer to the
    // unescaped text.
    text = Unescape(text);
    TScan s;
    s.text = text;
    s.level = FExpandOptions.IndentChilds ? level : 0;
    s.base = FTagList.size();
    const qsizetype n = text.size();
    while (s.p < n) {
        // Leaving the loop here still reaches the closing code below, so tags already opened by
        // this scan are closed.
        if (FAborted || !Budget(s.out.size())) break;
        const QChar c = text[s.p];
        if (c == u' ') {
            // The abbreviation ends at an unbracketed space; the token in progress and the rest are dropped.
            const QString r = s.out + CloseAll(s);
            --FRecursiveIndex;
            return r;
        } else if (c == u'"') {
            // Quoted and bracketed parts are jumped over so that operators inside them, as in
            // "a[title=x>y]", do not split the token. An unmatched opener is passed as an ordinary
            // character.
            const qsizetype q = text.indexOf(u'"', s.p + 1);
            if (q >= 0) s.p = q;
        } else if (c == u'[' || c == u'{') {
            const qsizetype m = MatchClose(text, s.p, c, c == u'[' ? u']' : u'}');
            if (m >= 0) s.p = m;
        } else if (c == u'(') {
            // A token directly before the bracket is expanded first, so its output precedes the
            // group's.
            if (s.ts < s.p) {
                s.out += ExpandElement(text, int(s.ts), int(s.p - s.ts), s.level);
                s.ts = s.p;
            }
            int end = 0;
            s.out += ExpandGroup(text, int(s.ts), s.level, end);
            // End is the last character used, either the ")" or the last character of its "*n", so
            // the next token starts one after it.
            s.p = end;
            s.ts = s.p + 1;
        } else if (c == u'*') {
            const qsizetype star = s.p;
            ++s.p;
            while (s.p < n && IsDigit(text[s.p])) ++s.p;
            // The child after the count belongs to the repetition: ExpandMultiplied reads the same
            // range itself. Both must stop at the same character, or the child would be expanded
            // twice or lost.
            if (s.p < n && text[s.p] == u'>') {
                ++s.p;
                while (s.p < n && text[s.p] != u'>' && text[s.p] != u'^') ++s.p;
            }
            s.out += ExpandMultiplied(text, int(s.ts), s.level, int(star));
            s.ts = s.p;
            // Undoes the step at the end of the loop, so that the character which stopped the
            // skipping is looked at next.
            --s.p;
        } else if (c == u'+') {
            // A "+" that ends the text belongs to the last token (abbreviation names ending in "+").
            if (s.p != n - 1) {
                // False right after a group or a repetition, as in "(a)+b", where the output has
                // already been added and no token is pending.
                const bool given = s.ts < s.p;
                if (given) {
                    const QString e = ExpandElement(text, int(s.ts), int(s.p - s.ts), s.level);
                    bool plain = false;
                    IsInlineText(e, s.inl, plain);
                    s.out += s.inl && !plain ? TrimCtl(e) : e;
                }
                s.out += CloseSibling(s, given);
                s.ts = s.p + 1;
            }
        } else if (c == u'>') {
            FLoremText.clear();
            const int saved = s.level;
            const QString token = TrimCtl(text.mid(s.ts, s.p - s.ts));
            // The parent is expanded before its children so that its closing tag lies beneath
            // theirs on the stack. The child scan then counts it in its Base and leaves it for
            // this scan, unless a "^" climbs out.
            const QString parent = s.ts < s.p ? ExpandElement(text, int(s.ts), int(s.p - s.ts), s.level) : QString();
            // Children of a token that begins with "html" stay at the parent's level, except in
            // the xml syntax.
            if (FExpandOptions.IndentChilds &&
                (FSyntax == QLatin1String("xml") || !token.startsWith(QLatin1String("html"))))
                ++s.level;
            ++s.p;
            const int lorem = LoremToken(text.mid(s.p), s.level);
            s.p += lorem;
            s.out += ExpandChildren(s, text.mid(s.p), parent);
            // Lorem text that was the entire rest has no element to go into, so it is added
            // directly and cleared.
            if (lorem > 0 && s.p >= n) {
                s.out += FLoremText;
                FLoremText.clear();
            }
            // The nested scan has consumed the rest. The step at the end of the loop moves P past
            // the length, so the last-token case below does not fire either.
            s.ts = s.p = n;
            if (FExpandOptions.IndentChilds) s.level = saved;
        } else if (c == u'^') {
            if (s.ts < s.p) {
                const QString e = ExpandElement(text, int(s.ts), int(s.p - s.ts), s.level);
                bool inl = false, plain = false;
                IsInlineText(e, inl, plain);
                s.out += inl && !plain ? TrimCtl(e) : e;
            }
            // In "ul>li>a^p" the innermost scan has Base 2 and reads "a^p". This closes "a" and
            // also "li", the parent, so "p" becomes a sibling of "li".
            s.out += CloseToDepth(s, s.out);
            while (s.p + 1 < n && text[s.p + 1] == u'^' && s.p + 2 < n) {
                // More "^" than open levels climb no further than the top (a base below it took tags from an
                // empty list).
                if (s.base > 0) --s.base;
                s.out += CloseToDepth(s, s.out);
                ++s.p;
            }
            // Closing lowered the level once for each tag, the parent's included. The next token
            // stands beside that parent, so one level is given back: in "ul>li>a^p" it goes from 2
            // to 0 and then to 1.
            if (FExpandOptions.IndentChilds) ++s.level;
            s.ts = s.p + 1;
        }
        ++s.p;
        // The text ended with a token pending. Ends reached through a repetition or a group have
        // moved the token start to the end, so they do not get here.
        if (s.p == n && s.ts < s.p && s.ts < n) {
            s.out = Join(s.out, ExpandLastToken(s));
            if (FExpandOptions.IndentChilds) --s.level;
        }
    }
    s.out += CloseAll(s);
    --FRecursiveIndex;
    // Only the outermost scan wraps the selection, and only what is left of it: repetitions
    // without a count have already taken their lines out.
    QString result = FRecursiveIndex == 0 && !FSelection.isEmpty()
                         ? InsertSelection(s.out, !FSelection.contains(u'\n'))
                         : s.out;
    if (FTagList.isEmpty() && s.level == 0) result = TrimCtl(result);
    // A result of a single line loses its break so that it can stand inside a line; longer results
    // keep their last one.
    if (FRecursiveIndex == 0 && result.count(u'\n') == 1 && result.endsWith(u'\n'))
        result.chop(result.endsWith(kCrLf) ? 2 : 1);
    if (!FExpandOptions.AddSlashToEmptyTags) {
        // The form with the blank goes first; otherwise "<br />" would end up as "<br >".
        result.replace(QLatin1String(" />"), QLatin1String(">"));
        result.replace(QLatin1String("/>"), QLatin1String(">"));
    }
    Budget(result.size());
    return result;
}

QString TEmmet::ExpandChildren(TScan& s, const QString& rest, const QString& parent) {
    const QString exp = ExpandMarkup(rest, s.level);
    bool inl = false, plain = false;
    IsInlineText(exp, inl, plain);
    QString part;
    // An inline child stays on the parent's line, and setting Inl makes CloseAll put the parent's
    // closing tag right behind it. A block child starts on a new line and ends with a break.
    if (inl) {
        part = parent + (plain ? exp : TrimCtl(exp));
        s.inl = true;
    } else {
        part = parent + kCrLf + exp;
    }
    if (!part.isEmpty() && !part.endsWith(u'\n') && !inl) part += kCrLf;
    return part;
}

QString TEmmet::ExpandGroup(const QString& text, int start, int level, int& end) {
    const qsizetype saved = FTagList.size();
    const qsizetype n = text.size();
    qsizetype close = MatchClose(text, start, u'(', u')');
    // Unmatched: the group runs to the end, its last character taken for the ")".
    if (close < 0) close = std::max<qsizetype>(start, n - 1);
    QString result;
    if (close + 1 < n && text[close + 1] == u'*') {
        qsizetype q = close + 2;
        while (q < n && IsDigit(text[q])) ++q;
        end = int(q - 1);
        // The group is passed on with its brackets, which ExpandMultiplied finds again from the
        // star. In "(a+b)*2" the star is at 5 and End becomes 6.
        result = ExpandMultiplied(text, start, level, int(close + 1));
    } else {
        end = int(close);
        result = ExpandMarkup(text.mid(start + 1, std::max<qsizetype>(0, close - start - 1)), level);
    }
    if (FTagList.size() > saved) result += FTagList.takeLast();
    if (!result.isEmpty() && !result.endsWith(u'\n')) result += kCrLf;
    return result;
}

QString TEmmet::ExpandMultiplied(const QString& text, int tokenStart, int level, int star) {
    const qsizetype n = text.size();
    QString element;
    bool found = false;
    // Walking back from the star finds the bracket that opens the group. The element keeps its
    // brackets, so each copy comes back through ExpandGroup, this time without a star.
    if (star > 0 && text[star - 1] == u')') {
        int depth = 0;
        for (qsizetype k = star - 1; k >= tokenStart; --k) {
            if (text[k] == u')') ++depth;
            else if (text[k] == u'(' && --depth == 0) {
                element = text.mid(k, star - k);
                found = true;
                break;
            }
        }
    }
    if (!found) {
        qsizetype from = tokenStart;
        for (qsizetype k = star - 1; k >= tokenStart; --k)
            if (text[k] == u'>' || text[k] == u'^') {
                from = k + 1;
                break;
            }
        element = text.mid(from, std::max<qsizetype>(0, star - from));
        // An "@" outside braces starts the numbering part and is cut off: "li$@3*2" repeats "li$".
        // One inside element text, as in "{a@b}", stays.
        int braces = 0;
        for (qsizetype k = 0; k < element.size(); ++k) {
            if (element[k] == u'{') ++braces;
            else if (element[k] == u'}') --braces;
            else if (element[k] == u'@' && braces <= 0) {
                element.truncate(k);
                break;
            }
        }
    }
    qsizetype len = 0;
    qint64 count = Digits(text, star + 1, len);
    bool wrap = false;
    // A star with no number or with 0 makes one copy for each selection line. Without a selection
    // the count stays 0 and the result is empty.
    if (count == 0 && !FSelection.isEmpty()) {
        count = SelectionLines(FSelection);
        wrap = true;
    }
    qsizetype d = star - 1;
    while (d >= 0 && IsDigit(text[d])) --d;
    qsizetype dlen = 0;
    const qint64 dval = Digits(text, d + 1, dlen);
    qint64 number = 1;
    int step = 1;
    if (d >= 0 && text[d] == u'-') {
        // Counting down ends at the given start: "li$@-3*5" begins at 5 + 3 - 1 = 7 and runs 7, 6,
        // 5, 4, 3. With "@-" alone and three copies it runs 3, 2, 1.
        number = dlen == 0 ? count : count + dval - 1;
        step = -1;
    } else if (dlen > 0) {
        number = dval;
    }
    const qint64 copies = std::min<qint64>(count, FMultiplicationMax);
    if (copies <= 0) return QString();
    const qsizetype after = star + 1 + len;
    // The child joins the element so that each copy gets its own: "li*2>a" repeats "li>a".
    if (after < n && text[after] == u'>') {
        qsizetype e = after + 1;
        while (e < n && text[e] != u'>' && text[e] != u'^') ++e;
        element += text.mid(after, e - after);
    }
    QString result;
    for (qint64 i = 0; i < copies && !FAborted; ++i) {
        // Each copy is expanded anew, because the lorem words may differ from one to the next.
        QString copy = ExpandMarkup(element, level);
        if (copy.isEmpty()) {
            QString tag;
            ResolveEmptyTag(tag);
            copy = Indent(level) + u'<' + tag + u'>' + FLoremText + QLatin1String("</") + tag + u'>';
        }
        // The selection must go in before the numbers, since ReplaceDollars would turn the "$" of
        // a "$#" mark into a digit and the mark would no longer be found.
        if (wrap) copy = InsertSelection(copy, true);
        copy = ReplaceDollars(copy, number);
        if (!result.isEmpty() && !result.endsWith(u'\n')) result += kCrLf;
        result += copy;
        if (!Budget(result.size())) break;
        if (FLoremFound) FLoremText = LoremWords(FLoremNr);
        number += step;
    }
    return result;
}

QString TEmmet::CloseSibling(TScan& s, bool tokenGiven) {
    // Closes at most one tag, the one the finished sibling opened. The parent's lies at or below
    // Base and stays open for the next sibling.
    if (FTagList.size() > s.base) {
        const QString c = FTagList.takeLast();
        return CaretMark(s.out) + c + (s.inl ? QString() : kCrLf);
    }
    return tokenGiven && !s.inl ? kCrLf : QString();
}

QString TEmmet::CloseToDepth(TScan& s, const QString& t) {
    QString r;
    const QString mark = CaretMark(t);
    // The comparison includes Base itself, unlike in CloseAll, so the parent's tag goes too. Each
    // further "^" lowers Base by one and thereby closes one more level.
    while (!FTagList.isEmpty() && FTagList.size() >= s.base) {
        const QString c = FTagList.takeLast();
        r += mark + c;
        if (!IsInlineName(ClosingName(c))) r += kCrLf;
        if (FExpandOptions.IndentChilds) --s.level;
    }
    return r;
}

QString TEmmet::ExpandLastToken(TScan& s) {
    QString e = ExpandElement(s.text, int(s.ts), int(s.text.size() - s.ts), s.level);
    // Takes only the token's own tag; others this scan still has open are left to CloseAll.
    if (FTagList.size() > s.base) {
        const QString c = FTagList.takeLast();
        e += CaretMark(e) + c;
        if (!s.inl && !IsInlineName(ClosingName(c))) e += kCrLf;
    }
    return e;
}

QString TEmmet::CloseAll(TScan& s) {
    QString r;
    while (FTagList.size() > s.base) {
        const QString c = FTagList.last();
        const bool cInline = IsInlineName(ClosingName(c));
        // Only the first closing tag can follow inline content directly. The flag is then reset,
        // so outer block tags go on lines of their own, indented one level less each time.
        if (s.inl) {
            r += c;
            if (!cInline) r += kCrLf;
            s.inl = false;
        } else {
            const QString cc = cInline ? c : Indent(s.level) + c;
            if (r.isEmpty() || r.endsWith(u'\n') || cInline) r += cc;
            else r += kCrLf + cc;
        }
        FTagList.removeLast();
        if (FExpandOptions.IndentChilds) --s.level;
    }
    return r;
}

QString TEmmet::ExpandElement(const QString& text, int start, int length, int level) {
    QString tok = TrimCtl(text.mid(start, length));
    QString v;
    // The whole token is looked up before it is taken apart, so a snippet name may contain
    // characters that otherwise mean an id, a class or text. Nothing is pushed for a snippet found
    // here.
    if (FindSnippet(tok, v)) {
        v = RenumberTabStops(v);
        if (!v.isEmpty()) return Unescape(v);
    }
    QString elemText;
    for (qsizetype k = 0; k < tok.size(); ++k)
        if (tok[k] == u'{' && (k == 0 || tok[k - 1] != u'$')) {
            const qsizetype m = MatchClose(tok, k, u'{', u'}');
            if (m >= 0) {
                elemText = tok.mid(k + 1, m - k - 1);
                tok = tok.left(k) + tok.mid(m + 1);
            }
            break;
        }
    if (elemText.contains(QLatin1String("@lorem"))) elemText = ReplaceLoremMacro(QStringLiteral("@lorem"), elemText, level);
    // Kept with its brackets, id and classes, because a literal tag or a lorem token is recognised
    // from the uncut token.
    const QString tok3 = tok;
    QString attrs;
    const qsizetype ob = tok.indexOf(u'[');
    if (ob >= 0) {
        const qsizetype cb = tok.indexOf(u']', ob + 1);
        if (cb >= 0) attrs = tok.mid(ob + 1, cb - ob - 1);
        tok.truncate(ob);
    }
    QString ids, classes;
    qsizetype h = -1;
    for (qsizetype k = 0; k < tok.size(); ++k)
        if (tok[k] == u'#' || tok[k] == u'.') {
            h = k;
            break;
        }
    // "div#a.b.c" has the part "#a.b.c" removed, which leaves the name "div", the id "a" and the
    // classes "b c".
    if (h >= 0) {
        qsizetype e = h + 1;
        while (e < tok.size() && !IsIdClassEnd(tok[e])) ++e;
        const QString part = tok.mid(h, e - h);
        tok.remove(h, e - h);
        for (qsizetype k = 0; k < part.size();) {
            const QChar kind = part[k];
            qsizetype j = k + 1;
            while (j < part.size() && part[j] != u'#' && part[j] != u'.') ++j;
            const QString name = part.mid(k + 1, j - k - 1);
            QString& into = kind == u'#' ? ids : classes;
            if (!name.isEmpty()) into += (into.isEmpty() ? QString() : QStringLiteral(" ")) + name;
            k = j;
        }
    }
    const QString idText = ids.isEmpty() ? QString() : QLatin1String("id=\"") + ids + u'"';
    const QString classText = classes.isEmpty() ? QString() : QLatin1String("class=\"") + classes + u'"';
    const QString& name = tok;

    // The syntax's own abbreviations win over those of the syntax it extends.
    const bool own = !name.isEmpty() && FAbbreviations->Has(FSyntaxKey, name);
    if (own || (!name.isEmpty() && !FExtends.isEmpty() && FAbbreviations->Has(FExtendsKey, name))) {
        QString ind = Indent(level);
        v = FAbbreviations->Value(own ? FSyntaxKey : FExtendsKey, name);
        FExtendedSyntax = !own;
        v = RenumberTabStops(v);
        // A value that does not start with "<" is itself an abbreviation. Its scan indents and
        // closes its own tags, so the indentation is dropped here and no closing tag is pushed
        // below.
        const bool expression = !v.isEmpty() && !v.startsWith(u'<');
        QString body;
        if (expression) {
            body = ExpandMarkup(v, level);
            ind.clear();
        } else {
            body = v.isEmpty() ? v : InsertLiteralAttributes(v, attrs, idText, classText);
        }
        const QString result = Unescape(ind + body + elemText);
        if (!expression) {
            const QString c = LiteralClosing(v);
            if (!c.isEmpty()) FTagList << c;
        }
        return result;
    }
    // With attributes, an id or a class, any name becomes an element; a bare name must pass
    // IsTagValid further down.
    if (!attrs.isEmpty() || !idText.isEmpty() || !classText.isEmpty())
        return Unescape(BuildElement(name, attrs, idText, classText, elemText, level));
    if (tok3.startsWith(u'<')) {
        // The element text waits on the stack in front of the closing tag, so it appears when the
        // tag is closed. ClosingName allows for such entries.
        const QString entry = elemText + LiteralClosing(tok3);
        if (!entry.isEmpty()) FTagList << entry;
        return tok3;
    }
    if (LoremToken(tok3, level) > 0) {
        const QString r = FLoremText;
        // Cleared so that the next element built does not receive the same text again.
        FLoremText.clear();
        return r;
    }
    if (IsTagValid(name)) return Unescape(BuildElement(name, QString(), QString(), QString(), elemText, level));
    return QString();
}

QString TEmmet::BuildElement(QString name, const QString& attributes, const QString& id, const QString& classes,
                             const QString& content, int level) {
    if (name.isEmpty() && attributes.isEmpty() && id.isEmpty() && classes.isEmpty()) return content;
    const QString ind = Indent(level);
    QString open;
    if (!id.isEmpty()) {
        if (name.isEmpty()) ResolveEmptyTag(name);
        open = u'<' + name + u' ' + id;
    }
    if (!classes.isEmpty()) {
        if (open.isEmpty()) {
            if (name.isEmpty()) ResolveEmptyTag(name);
            open = u'<' + name + u' ' + classes + u'>';
        } else if (FExpandOptions.AlwaysAddNewLine || !IsInlineName(name)) {
            open += u' ' + classes;
        } else {
            open += u' ' + classes + u'>';
        }
    }
    if (!attributes.isEmpty()) {
        if (name.isEmpty()) ResolveEmptyTag(name);
        const QString fa = FormatAttributes(attributes);
        if (!open.isEmpty()) {
            // Attributes go right after the name and so come before the id and classes:
            // "a#x[href]" gives <a href="" id="x">.
            const qsizetype k = open.indexOf(name);
            if (k >= 0) open.insert(k + name.size(), fa);
        } else {
            open = u'<' + name + fa + u'>';
        }
    }
    if (open.isEmpty()) open = u'<' + name + u'>';
    else if (!open.endsWith(u'>')) open += u'>';
    // Waiting lorem text becomes the content of the first element built after it and is used up.
    if (!FLoremText.isEmpty()) {
        open += FLoremText;
        FLoremText.clear();
    }
    // One closing tag is pushed for each element built. The scan that asked for it, or one nested
    // in it, has to take it off again.
    FTagList << QLatin1String("</") + name + u'>';
    return ind + open + content;
}

QString TEmmet::FormatAttributes(const QString& text) const {
    QStringList items;
    bool blank = false;
    for (QChar c : text) blank = blank || IsBlankChar(c);
    if (!blank) {
        items << text;
    } else {
        const qsizetype n = text.size();
        qsizetype i = 0;
        while (i < n) {
            while (i < n && IsBlankChar(text[i])) ++i;
            const qsizetype start = i;
            while (i < n && !IsBlankChar(text[i])) {
                // Blanks inside quotes do not end an item: href title="a b" gives two items, and
                // the first gets an empty quoted value.
                if (text[i] == u'"' || text[i] == u'\'') {
                    // A quoted part runs to its closing quote (an unclosed one to the end).
                    const qsizetype q = text.indexOf(text[i], i + 1);
                    i = q < 0 ? n : q + 1;
                } else {
                    ++i;
                }
            }
            if (i > start) items << text.mid(start, i - start);
        }
    }
    QString out;
    for (const QString& item : items) {
        if (item.isEmpty()) continue;
        const qsizetype eq = item.indexOf(u'=');
        const QString name = eq < 0 ? item : item.left(eq);
        QString value = eq < 0 ? QString() : item.mid(eq + 1);
        if (value.startsWith(u'\'')) value.replace(u'\'', u'"');
        if (value.isEmpty()) value = QStringLiteral("\"\"");
        else if (!value.startsWith(u'"')) value = u'"' + value + u'"';
        out += u' ' + name + u'=' + value;
    }
    return out;
}

QString TEmmet::InsertLiteralAttributes(const QString& literal, const QString& attributes, const QString& id,
                                        const QString& classes) const {
    if (attributes.isEmpty() && id.isEmpty() && classes.isEmpty()) return literal;
    QString r = literal;
    qsizetype p = r.size();
    // New attributes go in front of the first of these characters, the ">" of "<p>" or the "/" of
    // "<br/>". Without one they are appended.
    for (qsizetype k = 0; k < r.size(); ++k)
        if (QStringView(u"(+/>^").contains(r[k])) {
            p = k;
            break;
        }
    // Read before anything is inserted, because the insertions below shift the text at this
    // position.
    const QChar atP = p < r.size() ? r[p] : QChar();
    if (!attributes.isEmpty()) {
        const QString fa = FormatAttributes(attributes);
        const qsizetype eq = fa.indexOf(u'=');
        const QString head = eq > 0 ? fa.left(eq + 2) : QString();
        const qsizetype k = head.isEmpty() ? -1 : r.indexOf(head);
        // An attribute the literal already has is replaced, not doubled. For <a href=""> and
        // href=x, 8 characters go and 9 come, so the insertion point moves from 10 to 11.
        if (k >= 0) {
            qsizetype endq = r.indexOf(u'"', k + head.size());
            if (endq < 0) endq = r.size() - 1;
            r.remove(k, endq - k + 1);
            r.insert(k, fa);
            if (k < p) p += fa.size() - (endq - k + 1);
        } else {
            r.insert(p, fa);
        }
    }
    if (!id.isEmpty()) r.insert(p, atP == u'/' ? id + u' ' : u' ' + id);
    // The id did not move the insertion point, so the classes land before it. The blanks depend on
    // whether a "/" follows and whether a blank already precedes it.
    if (!classes.isEmpty()) {
        QString ins;
        if (atP != u'/') ins = u' ' + classes;
        else if (p == 0 || IsBlankChar(r[p - 1])) ins = classes + u' ';
        else ins = u' ' + classes + u' ';
        r.insert(p, ins);
    }
    return r;
}

// Takes the line out of FSelection, which is how successive copies get successive lines. Blank
// lines are skipped; an empty result means the selection is used up.
QString TEmmet::NextSelectionLine() {
    for (;;) {
        const qsizetype k = FSelection.indexOf(kCrLf);
        QString line;
        if (k < 0) {
            line = FSelection;
            FSelection.clear();
        } else {
            line = FSelection.left(k);
            FSelection.remove(0, k + 2);
        }
        line = TrimCtl(line);
        if (FExpandOptions.TrimLineMarkers) {
            // "12. Text" and "- Text" both become "Text". A "-5" stays, because a bullet needs a
            // blank after it.
            qsizetype d = 0;
            while (d < line.size() && IsDigit(line[d])) ++d;
            if (d > 0 && d < line.size() && line[d] == u'.') line = TrimCtl(line.mid(d + 1));
            else if (line.size() >= 2 && (line[0] == u'*' || line[0] == u'-') && IsBlankChar(line[1]))
                line = TrimCtl(line.mid(2));
        }
        if (!line.isEmpty() || FSelection.isEmpty()) return line;
    }
}

QString TEmmet::InsertSelection(QString t, bool oneLine) {
    // The caret marks go; a bar of the text ("\|", wrapped text inserted before) stays.
    for (qsizetype i = t.indexOf(u'|'); i >= 0; i = t.indexOf(u'|', i))
        if (i > 0 && t[i - 1] == u'\\') ++i;
        else t.remove(i, 1);
    // The wrapped text is the user's: its bars stay bars of the text ("\|"), never caret stops.
    QString ins = oneLine ? NextSelectionLine() : FSelection;
    ins.replace(u'|', QLatin1String("\\|"));
    // Where the "$#" mark occurs, all its occurrences get the text and the search for a default
    // place is skipped.
    if (t.contains(QLatin1String("$#"))) return t.replace(QLatin1String("$#"), ins);
    qsizetype rem = -1, lt = -1;
    // Going backwards, a closing tag discards the ">" seen before it, so the search stops at the
    // last opening tag. In "<li><a></a></li>" the text goes inside "<a>".
    for (qsizetype k = t.size() - 1; k >= 0; --k) {
        if (t[k] == u'>') {
            rem = k;
        } else if (t[k] == u'<') {
            if (k + 1 < t.size() && t[k + 1] == u'/') {
                rem = -1;
            } else {
                lt = k;
                break;
            }
        }
    }
    if (rem < 0) return t;
    int level = 1;
    // The tabs before the tag give its depth. The text goes one level deeper, and the closing tag
    // gets Level - 1 tabs to line up with the opening one.
    for (qsizetype j = lt - 1; lt >= 0 && j >= 0 && t[j] == u'\t'; --j) ++level;
    if (oneLine) return t.left(rem + 1) + ins + t.mid(rem + 1);
    return t.left(rem + 1) + kCrLf + IndentSelection(ins, level) + QString(level - 1, u'\t') + t.mid(rem + 1);
}

QString TEmmet::IndentSelection(const QString& s, int level) const {
    QStringList pieces;
    if (!FExpandOptions.Wordwrap) {
        pieces = s.split(kCrLf);
    } else {
        QString flat = s;
        flat.replace(kCrLf, QLatin1String(" "));
        // The indentation takes its share of the line: a limit of 80 with level 2 and tabs of 4
        // leaves 72. The minimum of 1 keeps the loop below advancing.
        const qsizetype width =
            std::max<qint64>(1, qint64(FExpandOptions.WordwrapAt) - qint64(level) * FExpandOptions.TabSize);
        qsizetype start = 0;
        while (flat.size() - start > width) {
            qsizetype end = -1;
            // Searches leftwards for the last possible break. The break character stays at the end
            // of its piece, so no text is lost and each piece has at least one character.
            for (qsizetype k = std::min(flat.size() - 1, start + width); k >= start; --k)
                if (IsBreakChar(flat[k])) {
                    end = k;
                    break;
                }
            // No break within the width: the piece is cut at the width.
            const qsizetype stop = end >= 0 ? end + 1 : start + width;
            pieces << flat.mid(start, stop - start);
            start = stop;
        }
        pieces << flat.mid(start);
    }
    int lvl = std::max(0, level);
    QString out;
    bool first = true;
    for (const QString& piece : pieces) {
        // The first piece decides for all of them whether indentation is added.
        if (first) {
            first = false;
            if (lvl > 0) {
                qint64 width = 0;
                for (QChar c : piece) {
                    if (c == u' ') width += 1;
                    else if (c == u'\t') width += qint64(FExpandOptions.TabSize) * lvl;
                    else break;
                }
                // Text already indented that far keeps its own indentation.
                if (width >= qint64(lvl) * FExpandOptions.TabSize) lvl = 0;
            }
        }
        if (!FExpandOptions.Wordwrap && piece.isEmpty()) continue;
        out += QString(lvl, u'\t') + piece + kCrLf;
    }
    return out;
}
