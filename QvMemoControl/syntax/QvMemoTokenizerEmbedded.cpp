// The finer cuts of the paint-time tokenizer inside the walk's steps: character entities between tags,
// documentation tags in comments, PHP variables in strings, strings drawn plain in blocks that do not highlight
// them, and script delimiters drawn whole.
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvMemoTokenizer.h"
#include "QvMemoControl/syntax/QvMemoTokenizerCache.h"

namespace {

inline bool EmbBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\t' || u == u' ' || u == 0xB7;
}

// The word delimiters of the editor (space, brackets, punctuation, quotes, operators).
inline bool EmbWordDelimiter(QChar c)
{
    return QStringView(u" ()[]{},.:;\"=<>+-/\\?!\u00A4%&\u00B4`^*\t'\r\n").contains(c);
}

// An empty token never matches, so a delimiter the definition leaves unset is skipped by the
// callers without a test of their own. The bounds are checked before the slice, so i may lie past
// either end of s.
inline bool EmbAt(const QString& s, int i, QStringView token, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    return !token.isEmpty() && i >= 0 && i + token.size() <= s.size() &&
           QStringView(s).mid(i, token.size()).compare(token, cs) == 0;
}

}  // namespace

// Alternates plain pieces and entities, with p as the end of what is already pushed. For "a&lt;b"
// from 0 the pieces are [0,1) plain, [1,5) entity with its ";" and [5,6) plain. Push gets length 0
// when an entity starts at p or ends at to.
void TQvPaintTokenizer::CutEntities(const QString& text, int from, int to, const TQvSegment& base,
                                    std::vector<TQvSegment>& out)
{
    TQvSegment entity = base;
    entity.Set(sbKeyword, true);
    entity.Index = 0;
    int p = from;
    while (p < to) {
        const int amp = int(QStringView(text).mid(p, to - p).indexOf(u'&'));
        if (amp < 0) break;
        const int a = p + amp;
        int e = a + 1;
        while (e < to && !EmbBlank(text[e]) && text[e] != u';') ++e;
        if (e >= to || text[e] != u';') break;  // no ";" before a blank: the rest is plain text
        Push(out, base, p, a - p);
        Push(out, entity, a, e + 1 - a);
        p = e + 1;
    }
    Push(out, base, p, to - p);
}

void TQvPaintTokenizer::CutComment(const QString& text, int from, int to, const TQvSegment& base, bool docComment,
                                   std::vector<TQvSegment>& out)
{
    // The null test stands before Cache(d), so a segment without a definition never reaches the
    // cache.
    const TQvCustomMemoStyles* d = base.Def;
    if (!docComment || !d || Cache(d).docGroup < 0) {
        Push(out, base, from, to - from);
        return;
    }
    // The tag is looked for after an opening token and before the end token that closes the comment here.
    int searchFrom = from;
    // The documentation openers are tried before the ordinary one, because a longer opener may
    // begin with the shorter one and would otherwise be matched in part. Skipping the opener keeps
    // its own characters out of the tag search.
    for (const QString* m : {&d->CommentDocA, &d->CommentDocB, &d->CommentStartA})
        if (EmbAt(text, from, *m)) {
            searchFrom = from + int(m->size());
            break;
        }
    int limit = to;
    {
        int e = to;
        while (e > searchFrom && EmbBlank(text[e - 1])) --e;
        const QString& endA = d->CommentEndA;
        if (!endA.isEmpty() && e - endA.size() >= searchFrom && EmbAt(text, e - int(endA.size()), endA))
            limit = e - int(endA.size());
    }
    QStringView window = QStringView(text).mid(searchFrom, limit - searchFrom);
    int t = int(window.indexOf(u'@'));
    // A backslash is tried when the window holds no "@" at all, so "@" wins even where a backslash
    // stands earlier.
    if (t < 0) t = int(window.indexOf(u'\\'));
    if (t < 0) {
        Push(out, base, from, to - from);
        return;
    }
    t += searchFrom;
    Push(out, base, from, t - from);
    // A refused tag comes back as r == t, and the next line then pushes everything from the mark
    // on as ordinary comment. Text behind an accepted tag, including the end token, is covered the
    // same way.
    const int r = DrawDocTag(text, t, limit, base, out);
    Push(out, base, r, to - r);
}

// Draws up to three keyword pieces, the tag (Index 4), a bracketed part (Index 3) and a name
// (Index 2), and returns where drawing stopped. For "@param {int} x desc" with the rule "{} *"
// they are [0,7), [7,12) and [12,14), and 14 is returned. The caller has to push the rest from
// there.
int TQvPaintTokenizer::DrawDocTag(const QString& text, int t, int limit, const TQvSegment& base,
                                  std::vector<TQvSegment>& out)
{
    if (limit <= t) return t;
    const TDefCache& c = Cache(base.Def);
    int end = limit;
    const int sp = int(QStringView(text).mid(t + 1, limit - t - 1).indexOf(u' '));
    if (sp >= 0) end = t + 1 + sp + 1;  // the space belongs to the tag
    const int br = int(QStringView(text).mid(t, end - t).indexOf(u'['));
    // A bracket directly behind the tag ends it: "@param[in] x" gives the tag "@param" and leaves
    // "[in]" for a "[]" rule.
    if (br > 0) end = t + br;
    const QString tag = text.mid(t, end - t).trimmed();
    const auto rule = c.docRules.constFind(tag);
    // The key looked up includes the leading "@" or backslash. Without docStrict an unlisted tag
    // is still coloured, but it has no rule and so no arguments.
    if (c.docStrict && rule == c.docRules.constEnd()) return t;
    TQvSegment kw = base;
    kw.Set(sbInComment, false);
    kw.Set(sbLineComment, false);
    kw.Set(sbKeyword, true);
    kw.Index = 4;
    Push(out, kw, t, end - t);
    int r = end;
    if (r >= limit || rule == c.docRules.constEnd()) return r;
    QString nameRule = *rule;
    for (const char16_t* pair : {u"{}", u"[]"}) {
        const int at = int(rule->indexOf(QStringView(pair)));
        if (at < 0) continue;
        // Skips the pair and one separator, so "{} *" leaves "*". This happens before the text is
        // searched, so a missing bracket in the comment still lets the name rule apply from r.
        nameRule = rule->mid(at + 3);
        const int o = int(QStringView(text).mid(r, limit - r).indexOf(QChar(pair[0])));
        if (o < 0) break;
        const int cl = int(QStringView(text).mid(r + o + 1, limit - r - o - 1).indexOf(QChar(pair[1])));
        if (cl < 0) break;
        Push(out, base, r, o);
        kw.Index = 3;
        // cl counts the characters between the brackets, so cl + 2 takes in both of them.
        Push(out, kw, r + o, cl + 2);
        r = r + o + 1 + cl + 1;
        break;
    }
    if (nameRule.isEmpty() || r >= limit) return r;
    const int ns = text[r] == u' ' ? r + 1 : r;
    int ne = limit;
    if (nameRule != u"$") {
        const int e = int(QStringView(text).mid(ns, limit - ns).indexOf(u' '));
        if (e >= 0) ne = ns + e;
    }
    const QString name = text.mid(ns, ne - ns);
    // In a list rule the comma is part of the match, so a listed name needs one after it, the last
    // name too. The empty name is excluded because a bare comma would be found in such a list.
    const bool taken = nameRule == u"*" || nameRule == u"$" || (!name.isEmpty() && nameRule.contains(name + u','));
    if (!taken || ne <= r) return r;
    kw.Index = 2;
    Push(out, kw, r, ne - r);
    return ne;
}

// A string ends up in one of three ways: cut as plain tokens, pushed whole, or split around PHP
// variables.
void TQvPaintTokenizer::CutString(const QString& text, int from, int to, const TQvSegment& base,
                                  std::vector<TQvSegment>& out)
{
    const TQvCustomMemoStyles* d = base.Def;
    if (!d) {
        Push(out, base, from, to - from);
        return;
    }
    // A block that does not highlight this kind of string leaves its characters to the plain tokens.
    const bool inBlock = !base.BlockForce && base.BlockId >= 1 && base.BlockId <= int(d->Blocks.size());
    // The range check keeps -1 (no block) and -2 (here-document) from being used as an index;
    // block ids are 1-based, hence the - 1 below.
    if (inBlock) {
        const TBlock& b = *d->Blocks[base.BlockId - 1];
        if (base.BracketId == 0 ? !b.HighlightChars : !b.HighlightStrings) {
            // Clearing BracketId and Index takes the string state off the segment before its text
            // goes to the plain tokens.
            TQvSegment plain = base;
            plain.BracketId = -1;
            plain.Index = -1;
            CutPlain(text, from, to, plain, out);
            return;
        }
    }
    // A string symbol of '1' in the definition stands for the double quote, so it is translated
    // before q is compared.
    const QChar q = base.BracketId == 0   ? d->CharSymbol
                    : base.BracketId == 1 ? (d->StringSymbol == u'1' ? QChar(u'"') : d->StringSymbol)
                                          : (d->String2Symbol == u'1' ? QChar(u'"') : d->String2Symbol);
    const int dollar = Cache(d).dollarBlock;
    const bool php = base.ScriptType == scPHP || (!FOpt.IsHtml && d->SyntaxName == u"PHP");
    if (!FOpt.AllowSyntaxInStrings || !php || q != u'"' || dollar == 0 || base.Has(sbInTag)) {
        Push(out, base, from, to - from);
        return;
    }
    // PHP variables inside a double-quoted string take the colour of the "$" block.
    TQvSegment var = base;
    var.BlockId = dollar;
    var.BlockForce = false;
    var.BracketId = -1;
    var.Index = -1;
    int p = from;
    for (int at = from; at < to;) {
        const int k0 = int(QStringView(text).mid(at, to - at).indexOf(u'$'));
        if (k0 < 0) break;
        const int k = at + k0;
        if (k > from && text[k - 1] == u'\\') {
            // p stays where it is, so the escaped "$" remains part of the string piece still to be
            // pushed.
            at = k + 1;
            continue;
        }
        int e = k + 1;
        while (e < to && !EmbWordDelimiter(text[e])) ++e;
        // For the text "x $a b" with its quotes, k is 3 and e is 5: the string piece is [0,3), the
        // variable [3,5), and the rest [5,8) follows after the loop. The variable stops at "-" or
        // "[", but another "$" does not end it.
        Push(out, base, p, k - p);
        Push(out, var, k, e - k);
        p = at = e;
    }
    Push(out, base, p, to - p);
}

void TQvPaintTokenizer::MarkScriptDelimiters(const QString& text, const TQvCustomMemoStyles* def,
                                             std::vector<TQvSegment>& out)
{
    const int n = int(text.size());
    std::vector<TQvSegment> over;
    // Of the source segment's flags the script bit alone survives, so a delimiter takes no keyword
    // or tag colour from the segment it was found in.
    auto delim = [](const TQvSegment& from, int start, int len) {
        TQvSegment s = from;
        s.Flags &= (1u << sbInScript);
        s.Set(sbSymbol, true);
        s.Index = siScriptDelimiter;
        s.BracketId = -1;
        s.Start = start;
        s.Length = len;
        return s;
    };
    if (FOpt.IsHtml) {
        // The markup walk passes "<?" alone; "<?php" and "<?=" are one delimiter.
        for (const TQvSegment& g : out) {
            if (!g.Has(sbSymbol) || g.Index != siScriptDelimiter || g.Length != 2 || !EmbAt(text, g.Start, u"<?"))
                continue;
            const int len = EmbAt(text, g.Start, u"<?php", Qt::CaseInsensitive) ? 5 : EmbAt(text, g.Start, u"<?=") ? 3 : 2;
            if (len > 2) over.push_back(delim(g, g.Start, len));
        }
    } else if (def && (def->SyntaxName == u"PHP" || def->SyntaxName == u"ASP")) {
        // A plain server page: the delimiters stand in code, never in comments or strings.
        int next = 0;
        for (const TQvSegment& g : out) {
            if (g.Has(sbInComment) || g.BracketId >= 0 || g.Has(sbInTag) || (g.BlockForce && g.BlockId > 0)) continue;
            // A delimiter may begin in one segment and end in the next, so next carries its end
            // across segments. In "<?>" cut into single characters, the "?" would otherwise be
            // taken again as the start of "?>", and Overlay needs pieces that do not overlap.
            for (int p = std::max(g.Start, next); p < g.End() && p + 1 < n; ++p) {
                const QChar a = text[p], b = text[p + 1];
                int len = 0;
                if (a == u'<' && (b == u'?' || b == u'%')) {
                    if (EmbAt(text, p, u"<%--")) continue;
                    len = n - p > 5 && EmbAt(text, p, u"<?php", Qt::CaseInsensitive) ? 5
                          : n - p > 3 && EmbAt(text, p, u"<?=")                      ? 3
                                                                                     : 2;
                } else if ((a == u'?' || a == u'%') && b == u'>')
                    len = 2;
                if (len == 0) continue;
                over.push_back(delim(g, p, len));
                next = p + len;
                p = next - 1;
            }
        }
    }
    if (!over.empty()) Overlay(out, over);
}

// Rebuilds the list, with pos as the end of what is already emitted. With segments [0,1) and [1,6)
// and an overlay [0,5), the first is replaced and the second shrinks to [5,6). A segment wholly
// under an overlay disappears.
void TQvPaintTokenizer::Overlay(std::vector<TQvSegment>& out, std::vector<TQvSegment>& over)
{
    // over: sorted, not overlapping; each replaces the characters it covers.
    std::vector<TQvSegment> res;
    res.reserve(out.size() + 2 * over.size());
    size_t k = 0;
    int pos = 0;
    for (const TQvSegment& g : out) {
        int p = std::max(g.Start, pos);
        while (p < g.End()) {
            if (k < over.size() && over[k].Start <= p) {
                res.push_back(over[k]);
                pos = over[k].End();
                p = std::max(p, pos);
                ++k;
                continue;
            }
            // The segment is cut where the next overlay begins; if it goes on behind that overlay,
            // the loop resumes it there with its own state.
            const int stop = k < over.size() && over[k].Start < g.End() ? over[k].Start : g.End();
            Push(res, g, p, stop - p);
            p = pos = stop;
        }
    }
    for (; k < over.size(); ++k) res.push_back(over[k]);
    out.swap(res);
}

bool TQvPaintTokenizer::CutServerValue(const QString& text, int from, int to, const TQvSegment& value,
                                       std::vector<TQvSegment>& out)
{
    if (!FPhp && !FAsp) return false;
    const QStringView v = QStringView(text).mid(from, to - from);
    const int php = FPhp ? int(v.indexOf(u"<?")) : -1;
    const int asp = FAsp ? int(v.indexOf(u"<%")) : -1;
    // Nothing has been pushed at this point, so on false the caller can still draw the value
    // itself.
    if (php < 0 && asp < 0) return false;
    // The value is a string around the server section; inside it the server language's own tokens.
    const bool isPhp = php >= 0 && (asp < 0 || php < asp);
    const int open = from + (isPhp ? php : asp);
    const int len = !isPhp ? 2 : EmbAt(text, open, u"<?php", Qt::CaseInsensitive) ? 5 : EmbAt(text, open, u"<?=") ? 3 : 2;
    TQvSegment delim = value;
    delim.Flags &= (1u << sbInScript);
    delim.Set(sbSymbol, true);
    delim.Index = siScriptDelimiter;
    delim.BracketId = -1;
    // The code segment starts from defaults instead of value, so the string and tag state of the
    // attribute does not reach the server tokens.
    TQvSegment code;
    code.Def = isPhp ? FPhp : FAsp;
    code.ScriptType = isPhp ? scPHP : scASP;
    code.Set(sbInScript, true);
    Push(out, value, from, open - from);
    // The opener was matched against the whole text, so its end is clamped to the value's end.
    const int body = std::min(to, open + len);
    Push(out, delim, open, body - open);
    // Without a closer the code runs to the end of the value. For "a<?=$b?>c" with its quotes,
    // open is 2, body 5 and close 7, so the closer is [7,9) and the value resumes at [9,11). A
    // second server section in that remainder keeps the value's colour.
    const int c0 = int(QStringView(text).mid(body, to - body).indexOf(isPhp ? u"?>" : u"%>"));
    const int close = c0 < 0 ? to : body + c0;
    CutPlain(text, body, close, code, out);
    if (c0 >= 0) {
        Push(out, delim, close, 2);
        Push(out, value, close + 2, to - close - 2);
    }
    return true;
}
