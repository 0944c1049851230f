// Tag matching in HTML and XML documents: the opening tag, its end and its closing tag around the caret, the
// PHP and ASP section delimiters, the highlight kept in place while typing, and the closing tag typed for the
// user after a ">".
#include "QvMemoControl/control/QvMemo.h"
#include "common/QvHotPath.h"
#include "QvMemoControl/control/completion/QvAutoCompletion.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <utility>

namespace {
// HTML elements that never get a closing tag, as "/" + lower-case name.
const QStringList kVoidTags = {
    QStringLiteral("/!doctype"), QStringLiteral("/area"), QStringLiteral("/base"), QStringLiteral("/basefont"),
    QStringLiteral("/br"), QStringLiteral("/col"), QStringLiteral("/frame"), QStringLiteral("/hr"),
    QStringLiteral("/img"), QStringLiteral("/input"), QStringLiteral("/link"), QStringLiteral("/meta")};

bool IsNameEnd(QChar c, const QString& stops) { return c.isSpace() || stops.contains(c); }

// The name starting at index i of s, ended by a blank or one of stops.
QString TagNameFrom(const QString& s, int i, const QString& stops)
{
    // A name cut off by the end of the line is returned as far as it goes, and a stop character
    // right at i gives an empty name, which callers test for. With "<div class" and i = 1, j stops
    // at 4 and the result is "div".
    int j = i;
    while (j < s.size() && !IsNameEnd(s[j], stops)) ++j;
    return s.mid(i, j - i);
}

// The same as a view; called for every tag event of a search, so the few stop characters are tested one by one.
QStringView TagNameView(const QString& s, int i, QStringView stops)
{
    auto isStop = [&](QChar c) {
        for (QChar t : stops)
            if (c == t) return true;
        return false;
    };
    int j = i;
    while (j < s.size() && !(s[j].isSpace() || isStop(s[j]))) ++j;
    return QStringView(s).mid(i, j - i);
}

// Scan states inside one line, from the cached state of the line above. A line of HTML proper (no script,
// style or server section starts on it and none is open) is followed by a small lexer of tags, quoted values and
// comments instead of the scanner: the searches test every tag event, and a scan per event would cost the
// line's length each time.
class TTagLineStates {
public:
    // With peek false, PeekStart declines for every line and Enter takes the start state from
    // GetUpStyle instead.
    explicit TTagLineStates(TQvCustomMemo* m, bool html)
        : memo(m), html(html), peek(m->SyntaxStyles() && !m->SyntaxStyles()->SyntaxName.isEmpty())
    {
    }
    // The scanner state just before index i: the line's start state, run over the first i
    // characters. The run works on a copy, so start stays valid for further questions about the
    // same line.
    TStyle At(int line, int i)
    {
        Enter(line);
        FullStart();
        TStyle s = start;
        if (i > 0) memo->GetUpLineStyle(line, 0, i, s, false);
        return s;
    }
    // No block comment and no string of kind 1 or 2 before index i.
    bool Plain(int line, int i)
    {
        Enter(line);
        // clean has one entry more than the line has characters, so the index just past the last
        // character is valid; an index beyond that gets the answer for the line's end.
        if (quick) return i < int(clean.size()) ? clean[size_t(i)] : clean.empty() || clean.back();
        const TStyle s = At(line, i);
        // A BracketId of 0 still passes here, while Clean accepts only negative values, which mean
        // that no string is open.
        return !s.Properties.GetValue(spInComment) && s.Properties.BracketId <= 0;
    }
    // The stricter test of the partner searches: no comment of either kind and no string at all.
    bool Clean(int line, int i)
    {
        Enter(line);
        // For a lexed line both tests give the same answer, because clean already rules out every
        // comment and quoted value that the lexer knows.
        if (quick) return Plain(line, i);
        const TStyle s = At(line, i);
        return !s.Properties.GetValue(spInComment) && !s.Properties.GetValue(spInLineComment) &&
               s.Properties.BracketId < 0;
    }

private:
    // The whole start state, made only when a scan inside the line needs it.
    void FullStart()
    {
        if (startMade) return;
        start = TStyle();
        // Reads cachedLine, so Enter has to set it before this runs.
        memo->GetUpStyle(start, cachedLine - 1, false);
        startMade = true;
    }
    // The start state's scanner flags and block from the line above when its state is cached, without copying
    // the state's lists (the same answer as the full state, which the lexer does not need).
    bool PeekStart(int line, TStyleProperties& p, int& blockId)
    {
        if (!peek || line < 1) return false;
        TQvMemoStrings& store = *memo->Lines();
        std::lock_guard g(store.LockObject());   // the thread stores states under it
        // The row pointer is used only while the lock is held; what Enter needs is copied out into
        // p and blockId.
        const TQvRow* r = store.GetPointerToListItem(line - 1);
        if (!r || !r->FAttr || !r->FAttr->Style.GetValue(TQvMemoStrings::kStyleCachedBit)) return false;
        p = r->FAttr->Style.Properties;
        blockId = r->FAttr->Style.Block.Id;
        return true;
    }
    // Makes line the cached one; asking again about the same line costs only the comparison. Each
    // return before the last statement leaves quick false, so that Plain and Clean go through At.
    // The text is read once per line, so an object must not outlive an edit; FindMatchingTag makes
    // a new one for each search.
    void Enter(int line)
    {
        if (line == cachedLine) return;
        cachedLine = line;
        startMade = false;
        quick = false;
        if (!html) return;
        TStyleProperties p;
        int blockId = -1;
        if (!PeekStart(line, p, blockId)) {
            FullStart();
            p = start.Properties;
            blockId = start.Block.Id;
        }
        const TScriptType sc = p.ScriptType;
        // The lexer can start only in plain HTML text or inside a tag. Any open string, kind 0
        // included, or open block leaves the line to the scanner.
        if ((sc != scNone && sc != scHtml) || p.GetValue(spInScript) || p.GetValue(spInComment) ||
            p.GetValue(spInLineComment) || p.BracketId >= 0 || blockId >= 0)
            return;
        const QString s = memo->LineText(line);
        // clean[i]: no comment and no quoted value before index i.
        clean.assign(size_t(s.size()) + 1, 1);
        // The only thing carried over from the line above is whether a tag is open, since an open
        // quote or comment was turned away before.
        bool inTag = p.GetValue(spInTag), inComment = false;
        QChar quote;
        for (int i = 0; i < s.size(); ++i) {
            // Stored before the character is looked at, so an opening quote counts as clean and
            // the closing one does not. In <a b="x"> the quotes are at 5 and 7: entries 6 and 7
            // are 0, and entry 8, the ">", is 1 again and can end the tag.
            clean[size_t(i)] = !inComment && quote.isNull();
            const QChar c = s[i];
            if (inComment) {
                if (c == u'>' && i >= 2 && s[i - 1] == u'-' && s[i - 2] == u'-') inComment = false;
            } else if (!quote.isNull()) {
                if (c == quote) quote = QChar();
            } else if (inTag) {
                if (c == u'"' || c == u'\'') quote = c;
                else if (c == u'>') inTag = false;
            } else if (c == u'<') {
                // A script, style, SVG or server section: the scanner's languages take over.
                const QStringView rest = QStringView(s).mid(i + 1);
                // Setting this bit turns "S" into "s", so one cheap comparison spares the three
                // name tests for most tags.
                const char16_t first = rest.isEmpty() ? 0 : char16_t(rest[0].unicode() | 0x20);
                if (rest.startsWith(u'?') || rest.startsWith(u'%') ||
                    (first == u's' && (rest.startsWith(QLatin1String("script"), Qt::CaseInsensitive) ||
                                       rest.startsWith(QLatin1String("style"), Qt::CaseInsensitive) ||
                                       rest.startsWith(QLatin1String("svg"), Qt::CaseInsensitive))))
                    return;
                if (rest.startsWith(QLatin1String("!--"))) {
                    inComment = true;
                    // The jump passes over "!--", so the assignment at the top of the loop does
                    // not reach these three characters; they are marked here as part of the
                    // comment. The "<" itself stays clean.
                    i += 3;
                    for (int j = i - 2; j <= i && j < s.size(); ++j) clean[size_t(j)] = 0;
                } else {
                    inTag = true;
                }
            }
        }
        // The extra entry answers for a caret behind the last character.
        clean[size_t(s.size())] = !inComment && quote.isNull();
        // Set only after the whole line was lexed; a partly filled clean is not used.
        quick = true;
    }

    TQvCustomMemo* memo;
    bool html;
    bool peek;   // cached states answer for the start state (what GetUpStyle returns then)
    // No row has this index, so the first call of Enter fills the cache.
    int cachedLine = -2;
    bool quick = false;
    bool startMade = false;
    std::vector<char> clean;
    TStyle start;
};
}  // namespace

// Finds the tag or section delimiter at (x, y) and its partner and stores both in FTagPosData; a
// negative coordinate means the caret's. The result tells whether the stored positions changed,
// not whether a pair was found, except that a matched PHP or ASP pair returns true at once. For
// "<b>x</b>" the fields become StartX 1, StartLen 1, StartEndX 3, StartEndLen 1, EndX 5 and EndLen
// 4: StartLen counts the name alone, EndLen the whole closing tag.
bool TQvCustomMemo::FindMatchingTag(int x, int y, bool bForce)
{
    if (FClosing || !SyntaxStyles()) return false;
    if (y < 0) y = FCurY;
    if (x < 0) x = FCurX;
    const bool html = FIsHtml, xml = FXML;
    const bool gate = (html && FHighlightHtml) || (xml && FHighlightXML);
    TTagPosData& t = FTagPosData;
    // Without bForce, switched-off highlighting or a position outside the text drops the stored
    // match.
    if (!bForce && (!gate || y >= LineCount() || x > LineLength(y))) {
        t = TTagPosData();
        return false;
    }
    const int n = LineCount();
    // Rows that no longer exist after lines were removed are taken out before the positions are
    // used below.
    if (t.StartY >= n) t.StartY = -1;
    if (t.StartEndY >= n) t.StartEndY = -1;
    if (t.EndY >= n) t.EndY = -1;
    {
        const int c = FCurX, r = FCurY;
        // While the caret stays within the tags already matched, the match is kept and no search
        // runs. With "<b>x</b>" stored, that is column 2 in the opening tag and columns 5 to 7 in
        // the closing one.
        const bool inside =
            (r == t.StartY && t.StartY == t.StartEndY && t.StartX < c && c < t.StartEndX + t.StartEndLen - 1) ||
            (r == t.StartY && t.StartY < t.StartEndY && t.StartX < c) ||
            (r == t.EndY && t.EndX <= c && c < t.EndX + t.EndLen - 1) ||
            (t.StartY >= 1 && t.StartY < r && r < t.StartEndY) ||
            (t.StartY >= 1 && t.StartY < t.StartEndY && r == t.StartEndY && c < t.StartEndX + t.StartEndLen - 2);
        if (inside) return false;
    }
    // The old match is kept for changed(), and the stored one is emptied first. A search that ends
    // early thus reports a change when there was a match before, and the caller can wipe the old
    // highlight.
    const TTagPosData old = t;
    t = TTagPosData();
    auto changed = [&] {
        return old.StartX != t.StartX || old.StartY != t.StartY || old.StartEndX != t.StartEndX ||
               old.StartEndY != t.StartEndY || old.EndX != t.EndX || old.EndY != t.EndY;
    };
    const bool run = (bForce && (html || xml)) || (FHighlightHtml && html) || (FHighlightXML && xml);
    if (!run || y >= n || LineLength(y) == 0) return changed();
    TTagLineStates states(this, html);
    // Inside a comment or a string of kind 1 or 2, "<" and ">" are ordinary text, so nothing is
    // matched.
    if (!states.Plain(y, x)) return changed();

    const QString s = LineText(y);
    // PHP and ASP section delimiters at the caret.
    if (html) {
        auto delimiterAt = [&](QString& d) -> int {
            static const QStringList kinds = {QStringLiteral("<?php"), QStringLiteral("<?="), QStringLiteral("<?"),
                                              QStringLiteral("<%="), QStringLiteral("<%"), QStringLiteral("?>"),
                                              QStringLiteral("%>")};
            // The order matters: longer delimiters come before their own beginnings, or "<?php"
            // would be found as "<?". The caret may stand inside the delimiter or touch either
            // edge; for "<?php" at index 0 each x from 0 to 5 finds it.
            for (const QString& k : kinds) {
                for (int i = std::max(0, x - int(k.size())); i <= x && i < s.size(); ++i) {
                    if (s.mid(i, k.size()).compare(k, Qt::CaseInsensitive) == 0 && x >= i && x <= i + k.size()) {
                        d = k;
                        return i;
                    }
                }
            }
            return -1;
        };
        QString d;
        const int at = delimiterAt(d);
        if (at >= 0) {
            // The "?" or "%" of the delimiter, used to build its counterpart, so that a PHP
            // section is not paired with an ASP one.
            const QChar dc = d[0] == u'<' ? d[1] : d[0];
            auto hereDoc = [&](int line, int i) {
                // A delimiter inside an open heredoc is part of its text, so both searches pass
                // over it.
                const TStyle st = states.At(line, i);
                return st.Block.Id == -2 && !st.Block.HereDocString.isEmpty();
            };
            if (d[0] == u'<') {
                // Takes the first end delimiter after the opening one; sections do not nest, so no
                // depth is counted. If none is found, control goes on to the tag search below.
                for (int line = y, i = at + int(d.size()); line < n; ++line, i = 0) {
                    const QString l = LineText(line);
                    for (int j = int(l.indexOf(QString(dc) + u'>', i)); j >= 0; j = int(l.indexOf(QString(dc) + u'>', j + 1))) {
                        if (hereDoc(line, j)) continue;
                        t.StartY = y;
                        t.StartX = at + 1;
                        t.StartLen = int(d.size()) - 1;
                        t.EndY = line;
                        t.EndX = j + 1;
                        t.EndLen = 2;
                        return true;
                    }
                }
            } else {
                // Walks back from the character before the end delimiter. When that delimiter is
                // at index 0, i is -1, which lastIndexOf would read as "from the last character";
                // the test i >= 0 stops this and the search moves on to the row above. The step to
                // j - 1 is guarded for the same reason.
                for (int line = y, i = at - 1; line >= 0; --line, i = line >= 0 ? LineLength(line) : 0) {
                    const QString l = LineText(line);
                    for (int j = int(l.lastIndexOf(QString(u'<') + dc, i)); j >= 0 && i >= 0;
                         j = j > 0 ? int(l.lastIndexOf(QString(u'<') + dc, j - 1)) : -1) {
                        if (hereDoc(line, j)) continue;
                        // Extends the length over the rest of the delimiter, to agree with the
                        // forward case: for "<?php" at j = 0, e ends at 5 and StartLen is 4.
                        int e = j + 2;
                        while (e < l.size() && QStringLiteral("%=?hp").contains(l[e].toLower())) ++e;
                        t.EndY = y;
                        t.EndX = at + 1;
                        t.EndLen = 2;
                        t.StartY = line;
                        t.StartX = j + 1;
                        t.StartLen = e - j - 1;
                        return true;
                    }
                }
            }
        }
    }

    // Tags, only in HTML proper.
    if (html) {
        const TStyle st = states.At(y, x);
        const TScriptType sc = st.Properties.ScriptType;
        if (sc != scNone && sc != scHtml && sc != scSVG) return changed();
    }
    // The nearest "<" or ">" left of the position that is not in a comment or a string.
    int lt = -1;
    {
        // A caret right before a "<" belongs to the tag that starts there; otherwise the search
        // begins with the character on its left. If a ">" is met first, the caret is between tags
        // and lt stays -1.
        int i = x < s.size() && s[x] == u'<' ? x : x - 1;
        for (; i >= 0; --i) {
            if (s[i] != u'<' && s[i] != u'>') continue;
            if (!states.Plain(y, i)) continue;
            if (s[i] == u'<') lt = i;
            break;
        }
    }
    if (lt < 0) return changed();
    const QString head = TagNameFrom(s, lt + 1, QStringLiteral(">"));
    // Comments and server sections have no closing tag to look for.
    if (head.startsWith(QStringLiteral("!--")) || head == u"%" || head.startsWith(u'?') || head.startsWith(u'%'))
        return changed();
    // XML names differ by case, HTML names do not: "<DIV>" is closed by "</div>" only in HTML.
    const Qt::CaseSensitivity cs = xml ? Qt::CaseSensitive : Qt::CaseInsensitive;

    // The end of the opening tag whose "<" is at (ly, li): line, index and length of ">" or "/>".
    auto openingEnd = [&](int ly, int li, int& ey, int& ex, int& elen) -> bool {
        // Walks on from the "<", across rows if need be. The result is false when another tag
        // starts first or the text ends, which means that the tag is unfinished. After success, ex
        // - 1 + elen is the index right behind the tag: for "<br/>" at index 0, ex is 4, elen is 2
        // and the index is 5.
        int i = li + 1;
        for (int line = ly; line < n; ++line, i = 0) {
            const QString l = LineText(line);
            for (; i < l.size(); ++i) {
                const QChar c = l[i];
                // A "<?...?>" section inside the tag is jumped over, so a ">" in its code does not
                // end the tag. It has to close on the same row.
                if (c == u'<' && i + 1 < l.size() && l[i + 1] == u'?') {
                    const int j = int(l.indexOf(QStringLiteral("?>"), i + 2));
                    if (j >= 0) {
                        i = j + 1;
                        continue;
                    }
                    return false;
                }
                if (c == u'>') {
                    // The ">" of a section's end is not the end of the tag.
                    if (i > 0 && (l[i - 1] == u'?' || l[i - 1] == u'%')) continue;
                    if (!states.Plain(line, i)) continue;
                    ey = line;
                    const bool slash = i > 0 && l[i - 1] == u'/';
                    ex = slash ? i : i + 1;
                    elen = slash ? 2 : 1;
                    return true;
                }
                // "<%" may stand inside a tag; any other "<" outside comments and strings means
                // that a new tag began before this one was closed.
                if (c == u'<' && !(i + 1 < l.size() && l[i + 1] == u'%') && states.Plain(line, i)) return false;
            }
        }
        return false;
    };

    if (lt + 1 < s.size() && s[lt + 1] == u'/') {
        // A closing tag: its opening tag further back.
        QString name;
        if (lt + 2 < s.size() && (s[lt + 2] == u'?' || s[lt + 2] == u'%'))
            name = s.mid(lt + 2, 1);
        else
            name = TagNameFrom(s, lt + 2, QStringLiteral(">?%"));
        if (name.isEmpty()) return changed();
        // depth counts closing tags of the same name that still wait for their opening tag. Going
        // back from the last tag of "<b><b>x</b></b>", the inner "</b>" raises it to 1, the inner
        // "<b>" lowers it to 0, and the outer "<b>" is the match.
        int depth = 0, fy = -1, fx = -1;
        bool inHtmlComment = false;
        auto nameAt = [&](const QString& l, int i) {
            // The whole name has to match: "<body" is not a "b". A name that ends with its row
            // counts as complete.
            return l.mid(i, name.size()).compare(name, cs) == 0 &&
                   (i + name.size() >= l.size() || IsNameEnd(l[i + name.size()], QStringLiteral("/><")));
        };
        for (int line = y, i = lt - 1; line >= 0 && fy < 0; --line, i = line >= 0 ? LineLength(line) - 1 : -1) {
            const QString l = LineText(line);
            for (; i >= 0; --i) {
                // The walk goes backwards, so a comment is entered at its "-->" and left at its
                // "<!--".
                if (inHtmlComment) {
                    if (l[i] == u'<' && l.mid(i, 4) == u"<!--") inHtmlComment = false;
                    continue;
                }
                if (l[i] == u'>' && i >= 2 && l.mid(i - 2, 3) == u"-->") {
                    inHtmlComment = true;
                    i -= 2;
                    continue;
                }
                if (l[i] != u'<') continue;
                if (i + 1 < l.size() && l[i + 1] == u'/') {
                    // The name is compared first because Clean may have to run the scanner over
                    // the row.
                    if (nameAt(l, i + 2) && states.Clean(line, i)) ++depth;
                } else if (nameAt(l, i + 1) && states.Clean(line, i)) {
                    if (depth == 0) {
                        fy = line;
                        fx = i;
                        break;
                    }
                    --depth;
                }
            }
            // Tested once per row, so that a long search ends soon after the control starts
            // closing.
            if (FClosing) return false;
        }
        // The closing tag is stored even if no opening tag was found. Its length is the name plus
        // 3, for "</" and ">".
        t.EndY = y;
        t.EndX = lt + 1;
        t.EndLen = int(name.size()) + 3;
        if (fy >= 0) {
            t.StartY = fy;
            t.StartX = fx + 1;
            t.StartLen = int(name.size());
            int ey, ex, el;
            if (openingEnd(fy, fx, ey, ex, el)) {
                t.StartEndY = ey;
                t.StartEndX = ex;
                t.StartEndLen = el;
            }
        }
        return changed();
    }

    // An opening tag: its end, then its closing tag.
    if (xml && lt + 1 < s.size() && (s[lt + 1] == u'!' || s[lt + 1] == u'?')) return changed();
    int ey, ex, el;
    t.StartY = y;
    t.StartX = lt + 1;
    if (!openingEnd(y, lt, ey, ex, el)) {
        t.StartY = t.StartX = -1;
        return changed();
    }
    // "/" ends the name too, so that "<br/>" is named "br".
    const QString name = TagNameFrom(s, lt + 1, QStringLiteral("><?%/"));
    t.StartLen = int(name.size());
    t.StartEndY = ey;
    t.StartEndX = ex;
    t.StartEndLen = el;
    // For an element without content, the end of its own tag is stored as the partner too, so the
    // End fields are filled although there is no closing tag.
    auto repeatEnd = [&] {
        t.EndY = ey;
        t.EndX = ex;
        t.EndLen = el;
    };
    if (el == 2 || name.isEmpty()) {
        repeatEnd();
        return changed();
    }
    // The entries of the list carry a leading "/", so the name gets one as well.
    if (html && kVoidTags.contains(QString(u'/') + name.toLower())) {
        repeatEnd();
        return changed();
    }
    // Forward search for "/" + name: tag depth nDepth, depth sDepth of tags with the same name.
    int nDepth = 0, sDepth = 0;
    bool inComment = false, inSection = false;   // "<!--" ... "-->", "<?" ... "?>"
    // The index right behind the opening tag, on the row where that tag ends.
    int i = ex - 1 + el;
    // A closing tag matches when it has the same name and sDepth is 0, whatever nDepth has grown
    // to. This keeps unclosed elements from hiding the match: in "<p>a<br>b</p>" the "<br>" leaves
    // nDepth at 1, yet "</p>" is found.
    for (int line = ey; line < n; ++line, i = 0) {
        const QString l = LineText(line);
        if (FClosing) return false;
        if (l.indexOf(u'<') < 0 && l.indexOf(u'>') < 0) continue;   // most lines hold no tag event
        for (; i < l.size(); ++i) {
            if (!inComment && !inSection) {
                // Outside comments and sections only "<" and "/>" are events.
                while (i < l.size() && l[i] != u'<' && l[i] != u'/') ++i;
                if (i >= l.size()) break;
            }
            const QChar c = l[i];
            if (inComment) {
                if (c == u'-' && QStringView(l).mid(i, 3) == u"-->") {
                    inComment = false;
                    i += 2;
                }
                continue;
            }
            if (inSection) {
                if (c == u'?' && i + 1 < l.size() && l[i + 1] == u'>') {
                    inSection = false;
                    ++i;
                }
                continue;
            }
            if (c == u'/' && i + 1 < l.size() && l[i + 1] == u'>') {
                // A "/>" in a quoted value or a comment is not a tag's end. The cached states are
                // asked only after the cheap character test.
                if (!states.Clean(line, i)) continue;
                // With no inner tag open, this "/>" has nothing to close, so the search gives up
                // and only the opening tag stays marked.
                if (nDepth == 0) return changed();
                --nDepth;
                continue;
            }
            if (c != u'<' || i + 1 >= l.size()) continue;
            if (l[i + 1] == u'!' && QStringView(l).mid(i, 4) == u"<!--") {
                inComment = true;
                i += 3;
                continue;
            }
            if (l[i + 1] == u'?') {
                inSection = true;
                ++i;
                continue;
            }
            if (l[i + 1] == u'/') {
                const QStringView nm = TagNameView(l, i + 2, u">?%");
                if (!states.Clean(line, i)) continue;
                const bool same = nm.compare(name, cs) == 0;
                // One stray closing tag is tolerated, a second one ends the search. In
                // "<b>x</i></b>" the "</i>" takes nDepth to -1 and "</b>" still matches; in
                // "<b>x</i></u>" the "</u>" stops it without a match.
                if (nDepth < 0 || (sDepth == 0 && same)) {
                    if (sDepth == 0 && same) {
                        t.EndY = line;
                        t.EndX = i + 1;
                        t.EndLen = int(name.size()) + 3;
                    }
                    return changed();
                }
                --nDepth;
                if (same) --sDepth;
            } else if (l[i + 1] != u'!' && l[i + 1] != u'%') {
                if (!states.Clean(line, i)) continue;
                ++nDepth;
                if (TagNameView(l, i + 1, u"/><").compare(name, cs) == 0) ++sDepth;
            }
            if (nDepth < -1) return changed();
        }
    }
    return changed();
}

// Looks for the match at the caret and redraws only the rows concerned. FTaglines still holds the
// rows of the previous match when the new ones are added, so one pass wipes the old highlight and
// paints the new one.
void TQvCustomMemo::CheckTagsToHighlight()
{
    FUpdateCheckTagsToHighlight = false;
    FBkState.UpdateCheckTagsToHighlight = false;
    if (FClosing) return;
    TTagPosData& t = FTagPosData;
    if (FindMatchingTag(-1, -1, false)) {
        const int n = LineCount();
        if (t.StartEndY >= n) t.StartEndY = t.StartY;
        if (t.EndY >= n) t.EndY = -1;
        AddToLineList(FTaglines, t.StartY);
        // An opening tag may span several rows, and each of them needs the redraw.
        for (int l = t.StartY; l >= 0 && l <= t.StartEndY; ++l) AddToLineList(FTaglines, l);
        AddToLineList(FTaglines, t.EndY);
        for (int line : FTaglines) {
            // A negative entry marks the end of the used part of the list.
            if (line < 0) break;
            RedrawLine(line);
            DrawAnnotationLine(line);
        }
        // From here on the list holds just the rows of the current match, ready to be wiped when
        // the next change comes.
        FTaglines.fill(-1);
        AddToLineList(FTaglines, t.StartY);
        AddToLineList(FTaglines, t.StartEndY);
        AddToLineList(FTaglines, t.EndY);
    }
}

// Moves the stored match by delta columns instead of searching again, and returns whether anything
// moved. With "<b>x</b>" stored and the caret at column 2, a delta of 1 takes StartEndX from 3 to
// 4 and EndX from 5 to 6.
QV_TYPING_PATH bool TQvCustomMemo::ShiftTagHighlight(int delta)
{
    const bool gate = (FIsHtml && FHighlightHtml) || (FXML && FHighlightXML);
    if (!gate || FCurY < 0 || FCurY >= LineCount()) return false;
    TTagPosData& t = FTagPosData;
    bool moved = false;
    if (FCurY == t.StartY && FCurX >= t.StartX && t.StartEndY == FCurY && t.StartEndX > FCurX) {
        t.StartEndX += delta;
        moved = true;
    } else if (t.StartY > 0 && t.StartY < t.StartEndY && FCurY == t.StartEndY && FCurX < t.StartEndX) {
        t.StartEndX += delta;
        moved = true;
    }
    // A closing tag to the right of the caret on the same row moves as well, in addition to the
    // opening tag's end.
    if (FCurY == t.EndY && FCurX < t.EndX) {
        t.EndX += delta;
        return true;
    }
    return moved;
}

// Walks back from pos to the "<" of the tag around it, across rows, and returns its name; a
// closing tag's name keeps its "/". On success line and pos are moved to the name, with pos as a
// column counted from 1: for "<a href" and pos 7 the result is "a" and pos becomes 2. With an
// empty result both stay as they were.
QString TQvCustomMemo::GetTagNameBeforePos(int& line, int& pos, bool bNameOnly)
{
    if (!FIsHtml || line < 0 || line >= LineCount()) return QString();
    const QString first = LineText(line);
    if (pos >= 1 && pos <= first.size() && first[pos - 1] == u'<') return QString();
    for (int y = line, i = std::min(pos, int(first.size())) - 1; y >= 0; --y, i = y >= 0 ? LineLength(y) - 1 : -1) {
        const QString s = LineText(y);
        for (; i >= 0; --i) {
            if (s[i] == u'>') {
                // Sections inside a tag are walked through: neither their end nor their start,
                // tested below, decides anything. Any other ">" means that the position is outside
                // a tag.
                if (i > 0 && (s[i - 1] == u'%' || s[i - 1] == u'?')) continue;
                return QString();
            }
            if (s[i] != u'<') continue;
            if (i + 1 < s.size() && (s[i + 1] == u'%' || s[i + 1] == u'?')) continue;
            int j = i + 1;
            while (j < s.size() && s[j] != u' ' && s[j] != u'\t' && s[j] != u'>' &&
                   !(s[j] == u'/' && j + 1 < s.size() && s[j + 1] == u'>'))
                ++j;
            const QString name = s.mid(i + 1, j - i - 1);
            // With bNameOnly, a caret still within the name gives nothing; directly behind the
            // name it counts as past it.
            if (bNameOnly && y == line && pos < j) return QString();
            line = y;
            pos = i + 2;
            return name;
        }
    }
    return QString();
}

bool TQvCustomMemo::IsCaretInTag()
{
    return IsInTagOrBlock(FCurX, FCurY, true);
}

bool TQvCustomMemo::IsInTagOrBlock(int X, int Y, bool bRealPos)
{
    if (!SyntaxStyles() || Y < 0 || Y >= LineCount()) return false;
    // Unless bRealPos is set, X is converted to a position in the row's text first, since the scan
    // below counts characters.
    if (!bRealPos) X = ToRealCursorPos(Y, X, QString());
    TStyle st;
    GetUpStyle(st, Y - 1, false);
    if (X > 0) GetUpLineStyle(Y, 0, X, st, false);
    if (FIsHtml) return st.Properties.GetValue(spInTag) || st.Properties.GetValue(11);
    return st.Block.Id > 0;
}

void TQvCustomMemo::InsertTagShortcut(const QString& AText, int caretOffset, TMacroCmd MacroCmd)
{
    // A compare view takes no snippet: its lines are the comparison's.
    if (AText.isEmpty() || FReadOnly || FTextDiffMode || !CanEdit()) return;
    // The text goes where the ordered selection starts (or at the caret).
    int x = FCurX, y = FCurY;
    if (CanCopy() && !FColumnMode) {
        const bool forward = FSelStartY < FSelEndY || (FSelStartY == FSelEndY && FSelStartX <= FSelEndX);
        x = forward ? FSelStartX : FSelEndX;
        y = forward ? FSelStartY : FSelEndY;
    }
    // Only cmdInsertTag is recorded with its text and caret offset; any other command is recorded
    // by itself.
    if (MacroCmd == cmdInsertTag)
        KbRecord(cmdInsertTag, caretOffset, AText);
    else
        KbRecord(MacroCmd, 0, QString());
    InsertSelection(AText, false, false, false, false, false);
    // The caret goes to the offset inside the inserted text, across its line breaks.
    const QString before = AText.left(std::clamp(caretOffset, 0, int(AText.size())));
    // Starts at the place read before the insertion, because InsertSelection moves the caret.
    // "\r\n" counts as one break: offset 5 in "ab\r\ncd" gives the next row, column 1.
    int line = y, col = x;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QChar c = before[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < before.size() && before[i + 1] == u'\n') ++i;
            ++line;
            col = 0;
        } else {
            ++col;
        }
    }
    SetTextCursor(col, line, true);
}

void TQvCustomMemo::AutoCloseHtmlTag()
{
    if (FClosing || FCurY < 0 || FCurY >= LineCount()) return;
    const TQvCustomMemoStyles* def = SyntaxStyles();
    if (!def) return;
    const QString s = LineText(FCurY);
    const int x = std::min(FCurX, int(s.size()));
    // Acts only with the caret directly behind a ">".
    if (x < 1 || s[x - 1] != u'>') return;
    TStyle st;
    GetUpStyle(st, FCurY - 1, false);
    // The scan stops before the ">", because behind it the tag is no longer open and the test for
    // spInTag would fail.
    if (x - 1 > 0) GetUpLineStyle(FCurY, 0, x - 1, st, false);
    bool ok = FIsHtml && st.Properties.GetValue(spInTag);
    if (!ok && st.Block.Id >= 0) {
        TStyle at;
        // Other syntaxes qualify if the one at the caret defines a block from "<" to ">".
        if (const TQvCustomMemoStyles* d = FScanner->GetStyleAt(x, FCurY, at)) {
            for (const auto& b : d->Blocks) ok = ok || (b->Start == u"<" && b->Stop == u">");
        }
    }
    if (!ok) return;
    // Only a blank, a control character, another tag or the row's end may follow; before other
    // text no end tag is put in.
    if (x < s.size() && !(s[x].isSpace() || s[x].unicode() < 32 || s[x] == u'<')) return;
    // The tag just ended: nothing to close after "/>" or "/ >".
    if (x >= 2 && s[x - 2] == u'/') return;
    if (x >= 3 && s[x - 2] == u' ' && s[x - 3] == u'/') return;
    for (int y = FCurY, i = x - 2; y >= 0; --y, i = y >= 0 ? LineLength(y) - 1 : -1) {
        const QString l = LineText(y);
        for (; i >= 0; --i) {
            if (l[i] != u'<') continue;
            if (i + 1 < l.size() && l[i + 1] == u'/') {
                // An end tag typed right before one put in takes its place, at any depth: the end tags put in for
                // outer elements wait behind the inner ones ("<ul><li>one</li></ul>").
                const int len = x - i;
                const int fromEnd = LineCount() - 1 - FCurY;
                for (qsizetype k = FAutoEndTags.size() - 1; k >= 0; --k) {
                    const TAutoEndTag put = FAutoEndTags[k];
                    // Places are kept as distances from the row's end, which typing in front of
                    // them leaves unchanged. In "<b>x</b></b>" with the caret at 8, the row has 12
                    // characters and FromEnd is 4, so the tag put in starts at 8, right at the
                    // caret.
                    const int at = int(s.size()) - put.FromEnd;
                    if (y != FCurY || put.LinesFromEnd != fromEnd || at != x || int(put.Tag.size()) != len) continue;
                    // The typed tag may differ in case, but the one put in must still stand there
                    // unaltered, or something else would be deleted.
                    if (s.mid(i, len).compare(put.Tag, Qt::CaseInsensitive) != 0 || s.mid(x, len) != put.Tag) continue;
                    // This entry and the ones added after it are dropped. The deletion below
                    // removes the tag put in and keeps the typed one.
                    FAutoEndTags.remove(k, FAutoEndTags.size() - k);
                    SetSelectionFields(x, FCurY, x + len, FCurY);
                    DeleteSelection(true, true, false, false);
                    SetTextCursor(x, FCurY, true);
                    break;
                }
                return;
            }
            // On the caret's row the name ends at the caret at the latest, so text behind it is
            // not taken in.
            const int limit = y == FCurY ? x : int(l.size());
            int j = i + 1;
            while (j < limit && !l[j].isSpace() && l[j] != u'>') ++j;
            const QString name = l.mid(i + 1, j - i - 1);
            if (name.isEmpty() || name.startsWith(u'!') || name.startsWith(u'?') || name.startsWith(u'%')) return;
            // Elements without content have no end tag.
            static const QStringList voids = {"area", "base", "basefont", "br", "col", "command", "embed", "frame",
                                              "hr", "img", "input", "isindex", "keygen", "link", "meta", "param",
                                              "source", "track", "wbr"};
            if (voids.contains(name.toLower())) return;
            const QString tag = QStringLiteral("</") + name + u'>';
            // Those no longer where they were put (their row from the end, their place from its end) are
            // forgotten; those of later rows wait for their end tags typed there ("<ul>", Enter, "<li>a</li>",
            // Enter, "</ul>").
            const int lines = LineCount();
            FAutoEndTags.removeIf([&](const TAutoEndTag& t) {
                const int row = lines - 1 - t.LinesFromEnd;
                // Rows above the caret and rows that no longer exist are dropped.
                if (row < FCurY || row >= lines) return true;
                const QString there = LineText(row);
                const int at = int(there.size()) - t.FromEnd;
                // On the caret's row, a place the caret has already passed is dropped too, and on
                // any row a negative one, which arises when the row has become shorter than
                // FromEnd.
                return at < (row == FCurY ? FCurX : 0) || QStringView(there).mid(at, t.Tag.size()) != t.Tag;
            });
            // Offset 0 leaves the caret in front of the end tag, ready for the content. The entry
            // below relies on that, as it measures from the caret to the end of the row.
            InsertTagShortcut(tag, 0);
            FAutoEndTags.append({LineCount() - 1 - FCurY, int(LineText(FCurY).size()) - FCurX, tag});
            return;
        }
    }
}

void TQvCustomMemo::AutoCompleteTimerTimer()
{
    // Stopped first, so each start of the timer leads to one popup at most.
    if (FTimers && FTimers->AutoCompleteTimer) FTimers->AutoCompleteTimer->stop();
    if (FClosing || !FAutoCompletion) return;
    if (FAutoCompletion->WordComplete()) {
        // Word mode: the document's words for the word being typed.
        FLetShowAutoCompletion = false;
        FAutoCompleteDot = false;
        // Set only for the duration of the call, so that later popups are not taken for word
        // completion. This mode returns before the comment and string test below and so works
        // there too.
        FWordComplete = true;
        ShowCompletionPopup(false);
        FWordComplete = false;
        return;
    }
    if (!FAutoCompletion->Active() || FCurY < 0 || FCurY >= LineCount()) return;
    TStyle st;
    GetUpStyle(st, FCurY - 1, false);
    if (FCurX > 0) GetUpLineStyle(FCurY, 0, FCurX, st, false);
    const TStyleProperties& p = st.Properties;
    const bool str = p.BracketId == 1 || p.BracketId == 2;
    const bool code = !p.GetValue(spInComment) && !p.GetValue(spInLineComment) && !str;
    // Comments and strings get no popup, with one exception: a quoted attribute value inside an
    // HTML tag.
    if (!code && !(FIsHtml && str && p.GetValue(spInTag))) return;
    if (FullWordAtCursor() == u".") return;
    FAutoCompleteDot = true;
    FDotPoint = QPoint(FCurX, FCurY);
    // A synchronized language server with a handler attached is asked instead of the built-in
    // popup.
    if (FLSPSyncronized && OnMemoCompletionLSP)
        OnMemoCompletionLSP(this);
    else
        ShowCompletionPopup(false);
}
