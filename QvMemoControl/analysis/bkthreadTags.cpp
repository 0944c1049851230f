// Code-explorer tag lists of JSON, XML and HTML documents, built on the background analysis thread.
#include "bkthread.h"
#include "QvMemoControl/textio/QvBlanks.h"

namespace {

using QvBlanks::IsBlank;

// The list being built: entries with their nesting tabs, and the per-line bookkeeping of TagId.
struct TTagBuilder {
    // A reference to the caller's list, so entries go straight into it; the builder must not
    // outlive that list.
    QStringList& list;
    int depth = 0;
    void Add(const QString& text) { list.append(QString(depth, u'\t') + text); }
    void Open() { ++depth; }
    void Close() {
        // A stray closing bracket or end tag at the top level leaves the depth at 0, so the tab
        // count in Add never goes negative.
        if (depth > 0) --depth;
    }
};

// Index of the opening quote of a key whose closing quote is at `close`, or -1 when it is no key: the opening quote
// must stand at the line start or after a tab, space, ",", "[" or "{".
int JsonKeyStart(const QString& s, int close) {
    if (close < 0 || s[close] != u'"') return -1;
    // Walks back over quotes that follow a backslash, so an escaped quote inside the key is not
    // taken for its start. In {"a": 1 the closing quote is at 3, the walk stops at 1, and the "{"
    // before it makes 1 the answer.
    int q = close - 1;
    while (q >= 0 && !(s[q] == u'"' && (q == 0 || s[q - 1] != u'\\'))) --q;
    if (q < 0) return -1;
    if (q == 0 || QStringLiteral("\t ,[{").contains(s[q - 1])) return q;
    return -1;
}

// The key before a colon at `colon` (only blanks between): index of its opening quote, or -1.
int JsonKeyBefore(const QString& s, int colon, int* closeQuote = nullptr) {
    int k = colon - 1;
    while (k >= 0 && IsBlank(s[k])) --k;
    // Written even when no key is found, and then it may be -1 or the index of some other
    // character; use it only when the result is not -1.
    if (closeQuote) *closeQuote = k;
    return JsonKeyStart(s, k);
}

bool StartsWithCI(const QString& s, int at, QStringView word) {
    // Near the end of the text mid gives a shorter piece, which compares unequal, so callers need
    // no length check.
    return s.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

}  // namespace

// Common end of a build: the hand-over, and the request flag cleared when the editor took the list.
bool TBackgroundThread::FinishTags(bool bFull, int) {
    if (bFull) {
        // Cleared before the hand-over and read after it: unless UpdateTags leaves it true, the
        // request flag stays as it was and the caller gets false.
        FReturnValue = false;
        UpdateTags();
        if (FReturnValue) FHost->SetUpdateCodeExplorerTags(false);
        return FReturnValue;
    }
    FHost->SetUpdateCodeExplorerTags(false);
    return true;
}

// Walks each logical line once from left to right. Strings are skipped whole, so a key is found
// only afterwards, by looking back from its colon or from the bracket it names. Nesting depth
// carries over from line to line through the builder. A false result means the scan was stopped or
// overtaken by an edit, or the list was not taken.
bool TBackgroundThread::ScanJsonTags(bool bFull) {
    if (Terminated() || Halted() || !St().IsQvMemo) return false;
    // The line count at the start serves as the check for edits made during the scan; it is
    // compared again after every logical line.
    const int n0 = FHost->LineCountFromThread();
    FList.clear();
    TTagBuilder b{FList};
    for (int row = 0; row < n0;) {
        if (MustStop()) return false;
        int rows = 1;
        const QString s = FHost->GetUnwrappedLineFromThread(row, rows);
        const int before = int(FList.size());
        const int len = int(s.size());
        int p = 0;
        while (p < len) {
            const QChar c = s[p];
            if (c == u'"') {
                // Colons and brackets inside a string must not count as structure. A string
                // without a closing quote takes the rest of the line, since p then lies past len.
                int q = p + 1;
                while (q < len && !(s[q] == u'"' && s[q - 1] != u'\\')) ++q;
                p = q + 1;
                continue;
            }
            if (c == u':') {
                int v = p + 1;
                while (v < len && IsBlank(s[v])) ++v;
                int valueEnd = -1;
                if (v < len && (s[v].isDigit() || s[v] == u'n' || s[v] == u'u' || s[v] == u'l')) {
                    // An unquoted value runs to the next tab, space, comma, "]" or "}", or to the
                    // line end.
                    int e = v;
                    while (e < len && !QStringLiteral("\t ,]}").contains(s[e])) ++e;
                    valueEnd = e;
                } else if (v < len && s[v] == u'"') {
                    // A quote ends the value only at the line end or before a tab, space, comma,
                    // "]" or "}"; other quotes are taken as part of the value.
                    for (int q = s.indexOf(u'"', v + 1); q >= 0; q = s.indexOf(u'"', q + 1))
                        if (q == len - 1 || QStringLiteral("\t ,]}").contains(s[q + 1])) {
                            valueEnd = q + 1;
                            break;
                        }
                }
                const int key = JsonKeyBefore(s, p);
                if (valueEnd > 0 && key >= 0) {
                    // Key and value become one entry: in "a": 12 the key starts at 0 and the value
                    // ends at 7, so the entry is the whole text. Going on at valueEnd keeps a
                    // quoted value from being scanned again.
                    b.Add(s.mid(key, valueEnd - key));
                    p = valueEnd;
                    continue;
                }
                // Steps over the colon alone, so a bracket or word that follows it is still met by
                // the main loop.
                ++p;
                continue;
            }
            if (c == u'[' || c == u'{') {
                QString name;
                // Looks left for what names the bracket. After "=" it is the text before the sign,
                // so var x = { gives "var x {}"; after a colon it is the key, so "items": [ gives
                // "items : []". A comma or another bracket ends the search, and an array element
                // stays a bare "{}".
                for (int q = p - 1; q >= 0; --q) {
                    const QChar d = s[q];
                    if (d == u'=') {
                        int k = q - 1;
                        while (k >= 0 && !QStringLiteral("\"',[]{}").contains(s[k])) --k;
                        name = s.mid(k + 1, q - k - 1).trimmed() + u' ';
                        break;
                    }
                    if (d == u':') {
                        int close = -1;
                        const int key = JsonKeyBefore(s, q, &close);
                        if (key >= 0) name = s.mid(key + 1, close - key - 1) + QStringLiteral(" : ");
                        break;
                    }
                    if (QStringLiteral(",[]{}").contains(d)) break;
                }
                b.Add(name + (c == u'[' ? QStringLiteral("[]") : QStringLiteral("{}")));
                // Opened after Add, so the bracket's own entry stands at the outer depth and its
                // contents one tab deeper.
                b.Open();
                ++p;
                continue;
            }
            if (c == u']' || c == u'}') {
                b.Close();
                ++p;
                continue;
            }
            bool word = false;
            for (QStringView w : {u"null", u"true", u"false"}) {
                // The characters on both sides must be neither letter nor digit, so "nullable"
                // gives no entry.
                if (StartsWithCI(s, p, w) && (p == 0 || !s[p - 1].isLetterOrNumber()) &&
                    (p + w.size() >= len || !s[p + w.size()].isLetterOrNumber())) {
                    b.Add(s.mid(p, w.size()));
                    p += int(w.size());
                    word = true;
                    break;
                }
            }
            if (!word) ++p;
        }
        // The id is the 1-based index of the last entry this line added, or 0 when it added none:
        // a list that grows from 3 to 5 entries gives 5.
        FHost->SetTagIdFromThread(row, int(FList.size()) > before ? int(FList.size()) : 0);
        // Moves past all rows of a wrapped line, and by at least one row, so the loop always ends.
        row += std::max(1, rows);
        if (FHost->LineCountFromThread() != n0) {
            // The ids and entries made so far may no longer fit the rows, so the list is asked for
            // again and this pass gives up.
            FHost->SetUpdateCodeExplorerTags(true);
            return false;
        }
    }
    return FinishTags(bFull, n0);
}

namespace {

// Entry text of a tag starting after "<" at `p` whose ">" is at `gt` (-1: not on the line); nameEnd ends the name.
int TagNameEnd(const QString& s, int p) {
    int e = p;
    while (e < s.size() && !QStringLiteral(" />\t<").contains(s[e])) ++e;
    return e;
}

}  // namespace

// Lists start tags with their first quoted attribute value and takes nesting from start and end
// tags without comparing their names. Two states cross line ends, an unclosed comment and an
// unclosed tag; at most one of them is active at a time, because each ends the scan of its line.
bool TBackgroundThread::ScanXmlTags(bool bFull) {
    if (Terminated() || Halted() || !St().IsQvMemo) return false;
    const int n0 = FHost->LineCountFromThread();
    FList.clear();
    TTagBuilder b{FList};
    bool inComment = false;
    int tagDepth = 0;   // "<" minus ">" of a tag left open at a line end
    for (int row = 0; row < n0;) {
        if (MustStop()) return false;
        int rows = 1;
        const QString s = FHost->GetUnwrappedLineFromThread(row, rows);
        const int before = int(FList.size());
        int p = 0;
        if (inComment) {
            const int e = s.indexOf(QStringLiteral("-->"));
            p = e < 0 ? int(s.size()) : e + 3;
            inComment = e < 0;
        }
        // Finishes a tag begun on an earlier line. Its entry was already added there, so the text
        // up to the balancing ">" is only counted through.
        while (tagDepth > 0 && p < s.size()) {
            if (s[p] == u'<') ++tagDepth;
            else if (s[p] == u'>') --tagDepth;
            ++p;
        }
        // Each search resumes at p + 1, so the branches leave p on the last character they used,
        // such as the ">" of "-->".
        for (p = s.indexOf(u'<', p); p >= 0; p = s.indexOf(u'<', p + 1)) {
            if (s.mid(p, 4) == u"<!--") {
                const int e = s.indexOf(QStringLiteral("-->"), p + 4);
                if (e < 0) {
                    inComment = true;
                    break;
                }
                p = e + 2;
                continue;
            }
            if (p + 1 < s.size() && s[p + 1] == u'/') {
                b.Close();
                continue;
            }
            const int gt = s.indexOf(u'>', p + 1);
            if (gt < 0) {
                const QString entry = s.mid(p + 1);
                b.Add(entry);
                if (!entry.startsWith(u'!') && !entry.startsWith(u'?')) b.Open();
                tagDepth = 0;
                // There is no ">" after p here, so the count is at least 1 and the next line
                // starts in the skipping loop above.
                for (int q = p; q < s.size(); ++q) tagDepth += s[q] == u'<' ? 1 : s[q] == u'>' ? -1 : 0;
                break;
            }
            const int nameEnd = TagNameEnd(s, p + 1);
            QString entry;
            if (nameEnd < gt) {
                const int q1 = s.indexOf(u'"', nameEnd);
                if (q1 >= 0 && q1 < gt) {
                    const int q2 = s.indexOf(u'"', q1 + 1);
                    if (q2 < 0) {
                        p = gt;
                        continue;
                    }
                    // Ends with the closing quote of the first quoted value: <item id="5" x="1">
                    // gives item id="5".
                    entry = s.mid(p + 1, q2 - p);
                } else {
                    // Drops the "/" of an empty-element tag, never a character of the tag's own text.
                    const int e = s[gt - 1] == u'/' ? gt - 1 : gt;
                    entry = s.mid(p + 1, e - p - 1);
                }
            } else {
                entry = s.mid(p + 1, nameEnd - p - 1);
            }
            b.Add(entry);
            // Empty-element tags, declarations and processing instructions have no end tag to
            // close a level, so they open none.
            if (!(s[gt - 1] == u'/' || entry.startsWith(u'!') || entry.startsWith(u'?'))) b.Open();
            p = gt;
        }
        FHost->SetTagIdFromThread(row, int(FList.size()) > before ? int(FList.size()) : 0);
        row += std::max(1, rows);
        if (FHost->LineCountFromThread() != n0) {
            FHost->SetUpdateCodeExplorerTags(true);
            return false;
        }
    }
    // The text ended inside a comment: nothing is handed over and the request flag is left as it
    // is.
    if (inComment) return false;
    return FinishTags(bFull, n0);
}

// Works like the XML scan, but passes over comments, "<?" and "<%" blocks, scripts and style
// sheets, which may span lines. The skip state remembers which construct is open, and the end
// tokens of the two block kinds count only where the highlighter state says so.
bool TBackgroundThread::ScanHtmlTags(bool bFull) {
    if (Terminated() || Halted() || !St().IsQvMemo) return false;
    const int n0 = FHost->LineCountFromThread();
    FList.clear();
    TTagBuilder b{FList};
    FHost->ClearStyle(FStyle, true);
    enum class TSkip { None, Comment, Pi, Server, Script };
    TSkip skip = TSkip::None;
    // Compared with the text after "<", hence the leading slash. The matching start tags open no
    // level, so these end tags must not close one.
    static const QStringList voidEnds = {QStringLiteral("/meta"), QStringLiteral("/hr"), QStringLiteral("/img"), QStringLiteral("/area"), QStringLiteral("/base"),
                                         QStringLiteral("/basefont"), QStringLiteral("/col"), QStringLiteral("/frame"), QStringLiteral("/input"), QStringLiteral("/link"),
                                         QStringLiteral("/param")};
    static const QStringList voids = {QStringLiteral("br"), QStringLiteral("meta"), QStringLiteral("hr"), QStringLiteral("area"), QStringLiteral("base"), QStringLiteral("basefont"),
                                      QStringLiteral("col"), QStringLiteral("frame"), QStringLiteral("input"), QStringLiteral("link"), QStringLiteral("param"), QStringLiteral("img"),
                                      QStringLiteral("wbr")};
    for (int row = 0; row < n0;) {
        if (MustStop()) return false;
        int rows = 1;
        const QString s = FHost->GetUnwrappedLineFromThread(row, rows);
        const int before = int(FList.size());
        // Code test of a logical-line position: mapped to its row and scanned there.
        const auto codeAt = [&](int pos, bool blockTest) {
            int r = row, off = pos;
            // Turns the offset in the joined line into a row and an offset there: with rows of 80
            // and 40 characters, position 100 is offset 20 of the second row. The last row takes
            // whatever remains.
            for (int k = 0; k + 1 < rows; ++k) {
                const int l = int(FHost->GetLineStringFromThread(row + k).size());
                if (off < l) break;
                off -= l;
                ++r;
            }
            // FLine and FStop tell ScanStyleToPosition where to stop, so both are set before the
            // call; FStyle is read after it.
            FLine = r;
            FStop = off;
            ScanStyleToPosition();
            const TStyleProperties& pr = FStyle.Properties;
            return !pr.GetValue(2) && !pr.GetValue(7) && pr.BracketId < 1 && (!blockTest || FStyle.Block.Id != -2);
        };
        // Index after the end of the construct being skipped, or -1 when it does not end on this line.
        const auto skipEnd = [&](int from) -> int {
            switch (skip) {
            case TSkip::Comment: {
                const int e = s.indexOf(QStringLiteral("-->"), from);
                return e < 0 ? -1 : e + 3;
            }
            case TSkip::Pi:
            case TSkip::Server: {
                const QString tok = skip == TSkip::Pi ? QStringLiteral("?>") : QStringLiteral("%>");
                // An end token at a position that fails the code test is passed over and the
                // search goes on.
                for (int e = s.indexOf(tok, from); e >= 0; e = s.indexOf(tok, e + 1))
                    if (codeAt(e, skip == TSkip::Pi)) return e + 2;
                return -1;
            }
            case TSkip::Script: {
                const int a = s.indexOf(QStringLiteral("</script"), from);
                const int c = s.indexOf(QStringLiteral("</style"), from);
                if (a < 0 && c < 0) return -1;
                // The nearer of the two end tags ends the skip, whichever tag began it. The result
                // lies just after the name, 8 or 7 characters on.
                return a >= 0 && (c < 0 || a < c) ? a + 8 : c + 7;
            }
            case TSkip::None: break;
            }
            return from;
        };
        int p = 0;
        if (skip != TSkip::None) {
            const int e = skipEnd(0);
            if (e < 0) p = int(s.size());
            else {
                p = e;
                skip = TSkip::None;
            }
        }
        for (p = p < s.size() ? int(s.indexOf(u'<', p)) : -1; p >= 0; p = int(s.indexOf(u'<', p + 1))) {
            const QString after = s.mid(p + 1);
            const auto startSkip = [&](TSkip kind, int from) {
                // Set before skipEnd, which chooses its end token by it. If the end is not on this
                // line the state stays set, the caller leaves the loop, and the next line resumes
                // the skip.
                skip = kind;
                const int e = skipEnd(from);
                if (e < 0) return false;
                skip = TSkip::None;
                // One less than the end, because the loop searches on from p + 1.
                p = e - 1;
                return true;
            };
            if (after.startsWith(u"!--")) {
                if (!startSkip(TSkip::Comment, p + 4)) break;
                continue;
            }
            if (after.startsWith(u'?')) {
                if (!startSkip(TSkip::Pi, p + 2)) break;
                continue;
            }
            if (after.startsWith(u'%')) {
                if (!startSkip(TSkip::Server, p + 2)) break;
                continue;
            }
            if (StartsWithCI(after, 0, u"script") || StartsWithCI(after, 0, u"style")) {
                if (!startSkip(TSkip::Script, p + 1)) break;
                continue;
            }
            if (after.startsWith(u'/')) {
                bool isVoid = false;
                for (const QString& v : voidEnds)
                    if (StartsWithCI(after, 0, v)) isVoid = true;
                if (!isVoid) b.Close();
                continue;
            }
            int gt = int(s.indexOf(u'>', p + 1));
            const int tagEnd = gt < 0 ? int(s.size()) : gt;
            const int nameEnd = TagNameEnd(s, p + 1);
            QString entry = s.mid(p + 1, nameEnd - p - 1);
            if (nameEnd < tagEnd) {
                const int dq = int(s.indexOf(u'"', nameEnd)), sq = int(s.indexOf(u'\'', nameEnd));
                int q1 = dq < 0 ? sq : sq < 0 ? dq : std::min(dq, sq);
                // A quote at or after the ">" belongs to the text behind the tag, not to an
                // attribute.
                if (q1 >= tagEnd && gt >= 0) q1 = -1;
                if (q1 >= 0) {
                    const int q2 = int(s.indexOf(s[q1], q1 + 1));
                    // The value must close with the same kind of quote that opened it: <a
                    // href='x'> gives a href='x'. Without a closing quote the entry is the rest of
                    // the line.
                    entry = q2 < 0 ? s.mid(p + 1) : s.mid(p + 1, q2 - p);
                }
            }
            b.Add(entry);
            bool isVoid = false;
            for (const QString& v : voids)
                if (StartsWithCI(entry, 0, v)) isVoid = true;
            if (!(isVoid || (gt > 0 && s[gt - 1] == u'/') || entry.startsWith(u'!') || entry.startsWith(u'?')))
                b.Open();
            if (gt >= 0) p = gt;
        }
        FHost->SetTagIdFromThread(row, int(FList.size()) > before ? int(FList.size()) : 0);
        row += std::max(1, rows);
        if (FHost->LineCountFromThread() != n0) {
            FHost->SetUpdateCodeExplorerTags(true);
            return false;
        }
    }
    // The text ended inside a skipped construct, so the list is not handed over.
    if (skip != TSkip::None) return false;
    return FinishTags(bFull, n0);
}
