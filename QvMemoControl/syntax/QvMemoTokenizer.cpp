// The paint-time tokenizer: the scanner's walk gives the line's structure, plain stretches are cut into tokens here.
#include "QvMemoControl/syntax/QvMemoTokenizer.h"
#include "QvMemoControl/syntax/QvMemoTokenizerCache.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QSet>
#include <algorithm>

namespace {

// Runs of these characters become plain segments of their own in CutPlain, and they end a keyword
// candidate. The no-break space (0xA0) and the middle dot (0xB7) count as blanks along with tab
// and space.
inline bool IsBlankMark(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\t' || u == u' ' || u == 0xA0 || u == 0xB7;
}

inline bool IsBracket(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'(' || u == u')' || u == u'[' || u == u']' || u == u'{' || u == u'}';
}

// Wider than its name: every character from 0xC0 up passes too, so accented Latin letters stay
// inside a word. CutPlain uses it only for a word that starts at or below 0xFF and gave no keyword
// candidate.
inline bool IsAsciiWord(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_' ||
           (u >= 0xC0);
}

// The walk of Tokenize in progress on this thread: its number, and whether one runs (the expression look-ups of
// TDefCache hold for one walk over one line).
struct TTokWalk {
    // Raised at the start and at the end of each walk, so that a look-up result stored under an
    // earlier number can't be taken for one of the current line.
    std::uint64_t id = 0;
    bool on = false;
};
// One instance per thread, so tokenizers at work on different threads don't disturb each other's
// walk number and no lock is needed.
TTokWalk& TokWalk()
{
    static thread_local TTokWalk w;
    return w;
}

// The token must end at or before "to", not merely inside the text: a "?>" whose ">" lies beyond
// the stretch doesn't match.
inline bool At(const QString& s, int i, int to, QStringView token)
{
    return !token.isEmpty() && i >= 0 && i + token.size() <= to && QStringView(s).mid(i, token.size()) == token;
}

}  // namespace

TQvPaintTokenizer::TQvPaintTokenizer() = default;
TQvPaintTokenizer::~TQvPaintTokenizer() = default;

// Finds or builds the look-up tables of one definition. The key is the definition's address
// together with the case rule, so the same definition can have two entries. The entries are held
// by pointer, so a returned reference survives a later push_back; it ends when Tokenize clears
// FCaches.
const TQvPaintTokenizer::TDefCache& TQvPaintTokenizer::Cache(const TQvCustomMemoStyles* d)
{
    // In a document of several languages the language in force decides the keyword case, as the definition
    // switch hands it to the editor.
    const bool cs = FOpt.MultiSyntax && FOpt.IsHtml ? d->KeywordCase : FOpt.CaseSensitive;
    for (const auto& c : FCaches)
        if (c->def == d && c->caseSensitive == cs) return *c;
    auto c = std::make_unique<TDefCache>();
    c->def = d;
    c->caseSensitive = cs;
    // The characters that may begin a number, then those that may continue it. "E" is added to the
    // second set for exponents, as in "1E5"; a number that ends in it gives it back in CutPlain.
    c->noStart = (d->NumericChars + d->HexIdentifier).toUpper();
    c->no = d->NumericChars.toUpper() + QLatin1Char('E');
    c->noHex = d->HexIdentifier.toUpper();
    if (!d->DigitSeparator.isEmpty()) c->digitSep = d->DigitSeparator[0];
    if (!d->Escape.isEmpty()) c->esc = d->Escape[0];
    if (!d->CommentEsc.isEmpty()) c->commentEsc = d->CommentEsc[0];
    if (!d->BlockEsc.isEmpty()) c->blockEsc = d->BlockEsc[0];
    const QString* lists[3] = {&d->SymbolWordsA, &d->SymbolWordsB, &d->SymbolWordsC};
    for (int k = 0; k < 3; ++k) {
        const QStringList w = lists[k]->split(u' ', Qt::SkipEmptyParts);
        if (w.isEmpty()) continue;
        // Every word of a list is matched at the length of its first word.
        c->symbolWords[k].length = int(w.first().size());
        for (const QString& x : w) c->symbolWords[k].words.insert(x);
    }
    // A comment marker made only of ASCII letters and digits isn't made a cutter, as it would
    // split ordinary words: "REM" would cut "THEOREM" after "THEO". Markers restricted by
    // OnlyLineCommentIfFirstChar are left out as well, because they don't open a comment in the
    // middle of a word.
    if (d->OnlyLineCommentIfFirstChar == 0)
        for (const QString& m : d->LineCommentA.split(u'|', Qt::SkipEmptyParts))
            if (!std::all_of(m.begin(), m.end(), [](QChar ch) { return ch.isLetterOrNumber() && ch.unicode() < 128; }))
                c->wordCutters << m;
    if (d->OnlyLineCommentIfFirstCharB == 0)
        for (const QString& m : d->LineCommentB.split(u'|', Qt::SkipEmptyParts))
            if (!std::all_of(m.begin(), m.end(), [](QChar ch) { return ch.isLetterOrNumber() && ch.unicode() < 128; }))
                c->wordCutters << m;
    for (const QString* m : {&d->CommentStartA, &d->CommentStartB, &d->Escape})
        if (!m->isEmpty()) c->wordCutters << *m;
    if (!d->StringSymbol.isNull() && !d->StringSymbol.isDigit()) c->wordCutters << QString(d->StringSymbol);
    if (!d->CharSymbol.isNull()) c->wordCutters << QString(d->CharSymbol);
    // An expression group gets an empty set rather than none, so that the index in c->groups stays
    // equal to the index in d->KeyWords. CutPlain writes that index into the segment. Without case
    // sensitivity the words are stored in lower case, and the look-up key must be lowered
    // likewise.
    for (const auto& g : d->KeyWords) {
        QSet<QString> set;
        if (g->KeyWords && !g->RegEx)
            for (std::int64_t k = 0; k < g->KeyWords->GetCount(); ++k)
                set.insert(cs ? g->KeyWords->Get(k) : g->KeyWords->Get(k).toLower());
        c->groups.push_back(std::move(set));
    }
    // Only the last group is tested for the "?" name. Its entries are cut at the first "=":
    // "a=b=c" gives the key "a" and the value "b=c", and an entry without "=" gets a null value.
    // CutPlain passes over groups with such names.
    if (!d->KeyWords.empty() && d->KeyWords.back()->Name.startsWith(u'?')) {
        const TKeyWord& g = *d->KeyWords.back();
        c->docGroup = int(d->KeyWords.size()) - 1;
        c->docStrict = g.Name.size() > 1 && g.Name[1] == u'!';
        if (g.KeyWords)
            for (std::int64_t k = 0; k < g.KeyWords->GetCount(); ++k) {
                const QString e = g.KeyWords->Get(k);
                const int eq = int(e.indexOf(u'='));
                c->docRules.insert((eq < 0 ? e : e.left(eq)).trimmed(), eq < 0 ? QString() : e.mid(eq + 1));
            }
    }
    // Holds the block's number counted from 1, as BlockId does, so 0 means that no block starts
    // with "$". The first such block wins.
    for (int k = 0; k < int(d->Blocks.size()) && !c->dollarBlock; ++k)
        if (d->Blocks[k]->Start == u"$") c->dollarBlock = k + 1;
    // With at most 64 groups, one hash look-up answers for all of them: a word listed in groups 0
    // and 2 gets the mask 5. With more groups the bits would not fit, and CutPlain asks each
    // group's set in turn.
    c->byWordGroups = c->groups.size() <= 64;
    if (c->byWordGroups)
        for (size_t g = 0; g < c->groups.size(); ++g)
            for (const QString& w : std::as_const(c->groups[g])) c->wordGroups[w] |= std::uint64_t(1) << g;
    // A stored hit is reused for later positions of the line, which is right only if the match
    // doesn't depend on where the search began. "\G" holds just at the search start and "\K" moves
    // the reported start of the match; patterns with these, with "(*" verbs or with "(?C" callouts
    // are therefore matched afresh at each position.
    c->exprHits.assign(d->KeyWords.size(), {});
    for (const auto& g : d->KeyWords) {
        const QString& re = g->sRegEx;
        c->exprCacheable.push_back(g->RegEx && !re.contains(QLatin1String("\\G")) && !re.contains(QLatin1String("\\K")) &&
                                   !re.contains(QLatin1String("(*")) && !re.contains(QLatin1String("(?C")));
    }
    for (QChar ch : d->Symbols)
        if (ch.unicode() < 256) c->symbolLow[ch.unicode()] = true;
    const auto cutFirst = [&](const QString& m) {
        if (!m.isEmpty() && m[0].unicode() < 256) c->cutFirstLow[m[0].unicode()] = true;
    };
    for (const auto& b : d->Blocks) {
        cutFirst(b->Start);
        cutFirst(b->Stop);
    }
    for (const QString& m : std::as_const(c->wordCutters)) cutFirst(m);
    FCaches.push_back(std::move(c));
    return *FCaches.back();
}

// An empty or negative stretch is dropped here, so callers can pass the difference of two
// positions without testing it first.
void TQvPaintTokenizer::Push(std::vector<TQvSegment>& out, const TQvSegment& base, int start, int length)
{
    if (length <= 0) return;
    out.push_back(base);
    out.back().Start = start;
    out.back().Length = length;
}

// Cuts [from, to) into tokens. At each position the kinds are tried in a fixed order: blanks,
// escapes, symbol words, symbols, keywords, numbers, then a plain word. Each round emits at least
// one character. With lookTo beyond "to", a word or keyword may run past "to"; FPlainCovered then
// tells FlushPlainSteps where the next step has to begin.
void TQvPaintTokenizer::CutPlain(const QString& text, int from, int to, const TQvSegment& base,
                                 std::vector<TQvSegment>& out, int lookTo)
{
    if (lookTo < to) lookTo = to;
    const TQvCustomMemoStyles* d = base.Def;
    TQvSegment plain = base;
    // Only the flags that describe the surroundings are kept. Token flags in base, such as symbol
    // or keyword, would otherwise show up on every segment cut here.
    plain.Flags &= (1u << sbInScript) | (1u << sbInTag) | (1u << sbInComment) | (1u << sbLineComment);
    plain.Index = -1;
    if (!d) {
        Push(out, plain, from, to - from);
        return;
    }
    const TDefCache& c = Cache(d);
    // Block numbers count from 1. Zero, -2 and any other number outside the list give no block, so
    // the block's highlight switches aren't consulted.
    const TBlock* blk = base.BlockId >= 1 && base.BlockId <= int(d->Blocks.size()) ? d->Blocks[base.BlockId - 1].get()
                                                                                       : nullptr;
    const bool inBlock = blk != nullptr;
    // False for the text between tags of an HTML document, unless the definition allows
    // highlighting there. Symbols, keywords and numbers are then skipped, and only blanks, escapes
    // and plain words are cut.
    const bool codeOk = FOpt.IsDefault || d->AllowHighlightBetweenTags || !FOpt.IsHtml || base.Has(sbInScript);
    int p = from;
    // Tests the first character only, which is enough because a bracket never joins a run: "+=" is
    // one segment, while "((" is two.
    auto isSymbolRun = [&](const TQvSegment& s) {
        return s.Has(sbSymbol) && s.Index == siSymbol && !IsBracket(text[s.Start]);
    };
    // The only place where p moves on. A symbol extends the previous segment only if that one ends
    // exactly at p and agrees in flags, definition and block; otherwise text in another state
    // would take over the wrong look. The previous segment may come from an earlier call, since
    // out is shared.
    auto emit = [&](const TQvSegment& s, int len) {
        // Runs of symbol characters are one segment; a bracket is always its own.
        if (s.Has(sbSymbol) && s.Index == siSymbol && !IsBracket(text[p]) && !out.empty() &&
            out.back().End() == p && isSymbolRun(out.back()) && out.back().Flags == s.Flags &&
            out.back().Def == s.Def && out.back().BlockId == s.BlockId)
            out.back().Length += len;
        else
            Push(out, s, p, len);
        p += len;
    };
    while (p < to) {
        const QChar ch = text[p];
        if (IsBlankMark(ch)) {
            int e = p;
            while (e < to && IsBlankMark(text[e])) ++e;
            emit(plain, e - p);
            continue;
        }
        // Escape outside strings.
        if (d->AllowEscapeOutsideString && base.BracketId < 0 && !c.esc.isNull() && p < to - 1 && ch == c.esc) {
            // The escape and the character after it are taken together as plain text, so an
            // escaped quote isn't looked at again as a symbol or as part of a word.
            const QChar nx = text[p + 1];
            if (nx == c.esc || nx == d->CharSymbol || nx == d->StringSymbol || nx == u'/') {
                emit(plain, 2);
                continue;
            }
        }
        int wordLen = 0;
        int longLen = 0;   // the candidate over the plain steps after this one, when longer
        if (codeOk) {
            // Symbols and symbol words.
            const bool symbolsOk = !(d->OnlyHighlightInBlock && !inBlock) && !(inBlock && !blk->HighlightSymbols);
            // Style sheets: after ":" inside a rule block comes a value, in which keywords are off until ";".
            const bool cssBlock = symbolsOk && d->OnlyHighlightInBlock && inBlock && d->SyntaxName == u"css";
            if (cssBlock) {
                // The flag outlives this call, because one line can reach CutPlain in several
                // stretches; Tokenize resets it for each line. In "color: red;" the look-up is on
                // for "color", off for "red" and on again after ";".
                if (ch == u':') FCssValue = true;
                else if (ch == u';') FCssValue = false;
            }
            if (symbolsOk && c.IsSymbol(ch)) {
                bool drawn = false;
                // The lists are tried in the order A, B, C before the single symbol, so that a
                // word such as "->" isn't split. The first list that holds the text wins. Each
                // character must be a symbol and not a digit.
                for (int k = 0; k < 3 && !drawn && !cssBlock; ++k) {
                    const int len = c.symbolWords[k].length;
                    if (len <= 0 || p + len > to) continue;
                    bool ok = true;
                    for (int j = p; j < p + len && ok; ++j)
                        ok = d->Symbols.contains(text[j]) && !d->NumericChars.contains(text[j]);
                    if (!ok || !c.symbolWords[k].words.contains(text.mid(p, len))) continue;
                    TQvSegment s = plain;
                    s.Set(sbSymbol, true);
                    // Relies on the index values for the lists A, B and C being consecutive.
                    s.Index = siWordsA + k;
                    emit(s, len);
                    drawn = true;
                }
                if (drawn) continue;
                TQvSegment s = plain;
                // A digit listed among the symbols is drawn as a number if the definition asks for
                // it. These segments don't carry the symbol flag, so emit keeps each digit
                // separate.
                if (d->NumbersAsSymbols && d->NumericChars.contains(ch))
                    s.Set(sbNumber, true);
                else {
                    s.Set(sbSymbol, true);
                    s.Index = siSymbol;
                }
                emit(s, 1);
                continue;
            }
            // Keywords: the candidate runs to a blank or a symbol and is cut where a comment, string or block
            // token begins inside it; over 50 characters it is never looked up.
            const auto cutWord = [&](int len) {
                if (len <= 0 || !c.MayCut(QStringView(text).mid(p, len))) return len;
                {
                    // A block's start token is searched from p itself, its stop token only from p
                    // + 1. A start token right at p therefore gives length 0 and no keyword is
                    // looked up, while a stop token at p doesn't cut. A start token that follows
                    // the BlockEsc character doesn't count.
                    int end = p + len;
                    for (const auto& b : d->Blocks) {
                        if (b->Name.startsWith(u'#')) continue;
                        for (const QString* m : {&b->Start, &b->Stop}) {
                            if (m->isEmpty() || (m == &b->Stop && b->Stop == b->Start)) continue;
                            const int from = m == &b->Start ? p : p + 1;
                            const int q0 = int(QStringView(text).mid(from, end - from).indexOf(*m));
                            const int q = q0 < 0 ? -1 : from + q0;
                            if (q >= 0 && q < end && !(m == &b->Start && q > 0 && text[q - 1] == c.blockEsc))
                                end = q;
                        }
                    }
                    // Searched from p + 1, so a cutter that is itself the first character doesn't
                    // empty the candidate. With "//" as a cutter and "/" not a symbol, "abc//x" is
                    // cut to "abc". The CommentEsc character in front of a cutter cancels the cut.
                    for (const QString& m : c.wordCutters) {
                        const int q0 = int(QStringView(text).mid(p + 1, std::max(0, end - p - 1)).indexOf(m));
                        const int q = q0 < 0 ? -1 : p + 1 + q0;
                        if (q >= 0 && q < end && !(q > 0 && !c.commentEsc.isNull() && text[q - 1] == c.commentEsc))
                            end = q;
                    }
                    return end - p;
                }
            };
            {
                int e = p;
                while (e < to && !IsBlankMark(text[e]) && !c.IsSymbol(text[e])) ++e;
                wordLen = e - p;
                if (wordLen > 50) wordLen = 0;
                wordLen = cutWord(wordLen);
                // The scanner ends its steps at every character that is not a word character, so a word such as
                // "[options]" or "#include" arrives in pieces; the candidate goes on into the following steps of
                // the same state, as far as it would run in one stretch.
                if (wordLen > 0 && p + wordLen == to && to < lookTo && !IsBlankMark(text[to]) && !c.IsSymbol(text[to])) {
                    // Reached only if the candidate ends exactly at "to" without a cut. With
                    // "foo#bar" arriving in the steps 0-3, 3-4 and 4-7 and "#" not a symbol,
                    // wordLen is 3 and longLen 7. The loop may go one past 50, which is how an
                    // overlong word is noticed and dropped.
                    int e2 = to;
                    while (e2 < lookTo && e2 - p <= 50 && !IsBlankMark(text[e2]) && !c.IsSymbol(text[e2])) ++e2;
                    if (e2 - p <= 50) longLen = cutWord(e2 - p);
                    if (longLen <= wordLen) longLen = 0;
                }
            }
            // No keywords in a here-document (-2), in a block that switches them off or is drawn
            // in one colour, or in a style sheet value.
            const bool kwOk = wordLen > 0 && base.BlockId != -2 && !(inBlock && !blk->HighlightKeywords) &&
                              !(base.BlockForce && base.BlockId >= 0) &&
                              !(FCssValue && d->OnlyHighlightInBlock && inBlock && d->SyntaxName == u"css");
            if (kwOk) {
                // The look-up key in a buffer kept from word to word; a word of ASCII letters is lowered here.
                const auto makeKey = [&](int len, QString& key) {
                    const QStringView word = QStringView(text).mid(p, len);
                    const bool ascii = std::all_of(word.begin(), word.end(), [](QChar x) { return x.unicode() < 128; });
                    // An ASCII word is copied and lowered in place, which reuses the buffer. Other
                    // words need the full Unicode rules of toLower, whose result may differ in
                    // length from the word.
                    if (c.caseSensitive || ascii) {
                        key.resize(len);
                        QChar* k = key.data();
                        for (QChar x : word) {
                            const char16_t u = x.unicode();
                            *k++ = QChar(!c.caseSensitive && u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
                        }
                    } else
                        key = word.toString().toLower();
                };
                // The word lists are asked for the whole candidate only, also when it runs on into later steps.
                const int listLen = longLen > 0 ? longLen : wordLen;
                QString& key = c.key;
                makeKey(listLen, key);
                const std::uint64_t listedIn = c.byWordGroups ? c.wordGroups.value(key, 0) : 0;
                bool drawn = false;
                // The order of the groups is their priority: the first group that accepts the word
                // draws it. A longer match in a later group isn't considered.
                for (int g = 0; g < int(d->KeyWords.size()) && !drawn; ++g) {
                    const TKeyWord& kw = *d->KeyWords[g];
                    if (kw.Name.startsWith(u'?')) continue;
                    // When highlighting is limited to blocks, only groups whose names begin with
                    // "_" or "#_" still apply outside of them.
                    if (d->OnlyHighlightInBlock && !inBlock && !kw.Name.startsWith(u'_') &&
                        !kw.Name.startsWith(QLatin1String("#_")))
                        continue;
                    int len = 0;
                    if (!kw.RegEx) {
                        if (c.byWordGroups ? ((listedIn >> g) & 1u) != 0 : c.groups[g].contains(key)) len = listLen;
                    } else if (!kw.sRegEx.isEmpty() && kw.Compiled.Enabled() && TokWalk().on &&
                               text.size() <= TDefCache::kExprLine && c.exprCacheable[g]) {
                        TDefCache::TExprHit& h = c.exprHits[g];
                        // The search isn't anchored, so one result serves a whole stretch. If the
                        // search from 0 finds a match at 12, the words at 4 and 8 are answered
                        // without a new search, 12 uses the hit, and 15 searches again. A start of
                        // -1 means no match on the rest of the line. Going back before h.from also
                        // forces a search.
                        if (h.walk != TokWalk().id || p < h.from || (h.start >= 0 && p > h.start)) {
                            const auto r = kw.Compiled.Match(text, p, false);
                            h.walk = TokWalk().id;
                            h.from = p;
                            h.start = r.matched() ? int(r.start()) : -1;
                            h.length = r.matched() ? int(r.length()) : 0;
                        }
                        // A match may run on over the later plain steps of the stretch, as a word does.
                        if (h.start == p && h.length > 0) len = std::min(h.length, lookTo - p);
                    } else if (!kw.sRegEx.isEmpty() && kw.Compiled.Enabled()) {
                        // A window around the position: the expression library checks its whole subject, and a
                        // 20 MB line must not cost that per word.
                        const int from = std::max(0, p - 256);
                        const QStringView window = QStringView(text).mid(from, std::max(to, p + 4096) - from);
                        // Anchored at p, since only a match that begins here counts. The window
                        // keeps up to 256 characters in front, so look-behinds see their context
                        // and "^" can't match at a word in the middle of the line.
                        const auto r = kw.Compiled.Match(window, p - from, true);
                        if (r.matched() && r.start() == p - from && r.length() > 0)
                            len = int(std::min<qsizetype>(r.length(), lookTo - p));
                    }
                    if (len > 0) {
                        TQvSegment s = plain;
                        s.Set(sbKeyword, true);
                        s.Index = g;
                        emit(s, len);
                        drawn = true;
                        // The keyword ran on into later steps of the stretch. Without this mark
                        // those steps would be cut a second time and their text would appear in
                        // two segments.
                        if (p > to) FPlainCovered = p;
                    }
                }
                if (drawn) continue;
            }
            // Numbers.
            const bool numOk = base.BlockId != -2 && !(inBlock && !blk->HighlightNumbers) && ch != c.digitSep;
            if (numOk && (c.noStart.contains(ch) || ch == u'.' || ch == u'-')) {
                // Finds how far the number can reach. A "-" ends it except as the first character,
                // where it can be a sign.
                int tokEnd = p;
                while (tokEnd < to) {
                    const QChar t = text[tokEnd];
                    if (IsBlankMark(t) || QStringView(u"()[]{}\"=+*/<>").contains(t) || (t == u'-' && tokEnd > p)) break;
                    ++tokEnd;
                }
                const bool hex = !c.noHex.isEmpty() &&
                                 QStringView(text).mid(p, c.noHex.size()).compare(c.noHex, Qt::CaseInsensitive) == 0 &&
                                 p + c.noHex.size() <= std::min(to, tokEnd + 1);
                // Which characters may continue the number. Hexadecimal digits count only after
                // the hexadecimal prefix; a point and the digit separator count only without it.
                auto allowed = [&](QChar t) {
                    if (t == u'-' || c.no.contains(t)) return true;
                    if (hex) return QStringView(u"ABCDEFabcdef_").contains(t);
                    return t == u'.' || t == u'_' || (!c.digitSep.isNull() && t == c.digitSep);
                };
                const int scanStart = hex ? p + int(c.noHex.size()) : p;
                const int scanLimit = std::min(to, tokEnd + 1);
                int e = scanStart;
                while (e < scanLimit && allowed(text[e])) ++e;
                int len = e - p;
                // A single "-", "." or other sign isn't a number by itself, whereas a single digit
                // is.
                bool ok = len >= 2 || (len == 1 && !QStringView(u"*+,-./").contains(ch));
                // A hexadecimal number must be followed by a blank, a symbol or punctuation. With
                // the prefix "0x", "0xFF;" gives a number of 4 characters, but "0xFFzz" gives none
                // and goes on to the plain word below.
                if (ok && hex && e < to) {
                    const QChar nx = text[e];
                    ok = IsBlankMark(nx) || d->Symbols.contains(nx) || QStringView(u".,;:()[]{}<>\"'").contains(nx);
                }
                if (ok) {
                    // A separator or exponent letter at the end belongs to what follows: "12E"
                    // yields the number "12". In a hexadecimal number a final "E" is a digit and
                    // stays.
                    if (!c.digitSep.isNull() && len > 0 && text[p + len - 1] == c.digitSep) --len;
                    if (!hex && len > 0 && (text[p + len - 1] == u'e' || text[p + len - 1] == u'E')) --len;
                    if (len > 0) {
                        TQvSegment s = plain;
                        s.Set(hex ? sbHexNumber : sbNumber, true);
                        emit(s, len);
                        continue;
                    }
                }
            }
        }
        // A word: the keyword candidate, over the later steps too.
        int end = p;
        // No group wanted the long word, so it is emitted whole as plain text. Cutting it at "to"
        // would let its later pieces be looked up as keywords of their own.
        if (longLen > 0) {
            emit(plain, longLen);
            FPlainCovered = p;
            continue;
        }
        if (wordLen > 0)
            end = p + wordLen;
        else if (ch.unicode() > 0xFF) {
            // Text beyond Latin-1 is taken in long runs, blanks included, so it gives few
            // segments. ASCII digits join the run only outside a block.
            while (end < to && (text[end].unicode() > 0xFF || IsBlankMark(text[end]) ||
                                (!inBlock && text[end].isDigit() && text[end].unicode() < 128)))
                ++end;
        } else {
            // Inside a block a digit ends the word, so that the next round can look at it as a
            // number.
            while (end < to && (IsAsciiWord(text[end]) && !(inBlock && text[end].isDigit()))) {
                if (inBlock && end > p && !blk->Stop.isEmpty() && MatchTokenAt(blk->Stop, text, end + 1, to)) break;
                ++end;
            }
        }
        // At least one character is taken even if no rule accepted it; otherwise the loop would
        // never end.
        emit(plain, std::max(1, end - p));
    }
}

// FPlainSteps holds the borders of adjoining steps in one state: {0, 3, 4, 7} stands for three
// steps. If a keyword found at 0 runs to 7, the steps 3-4 and 4-7 have nothing left and are
// skipped. Call it before any other segment is written, or the segments would leave text order.
void TQvPaintTokenizer::FlushPlainSteps(const QString& text, std::vector<TQvSegment>& out)
{
    if (FPlainSteps.empty()) return;
    // Each step is cut as before; only a keyword candidate may run on to the end of the stretch, and the steps
    // that a keyword found that way covers are skipped.
    const int end = FPlainSteps.back();
    FPlainCovered = 0;
    for (size_t k = 0; k + 1 < FPlainSteps.size(); ++k) {
        const int from = std::max(FPlainSteps[k], FPlainCovered), to = FPlainSteps[k + 1];
        if (from < to) CutPlain(text, from, to, FPlainBase, out, end);
    }
    FPlainSteps.clear();
}

// Cuts a tag into its name, attribute names, values and delimiters. With startsInside the stretch
// continues a tag opened earlier, so no name is looked for at its start.
void TQvPaintTokenizer::CutTag(const QString& text, int from, int to, const TQvSegment& base, bool startsInside,
                               std::vector<TQvSegment>& out)
{
    TQvSegment inTag = base;
    inTag.Flags &= (1u << sbInScript);
    inTag.Set(sbInTag, true);
    inTag.Index = -1;
    TQvSegment name = inTag;
    name.Set(sbTagName, true);
    name.Index = base.Index;
    TQvSegment delim = base;
    delim.Flags &= (1u << sbInScript);
    delim.Set(sbSymbol, true);
    delim.Index = siScriptDelimiter;
    int p = from;
    if (!startsInside && p < to && text[p] == u'<') {
        // The longest opener is tested first, so "<?php" isn't taken as "<?" plus a word. What
        // follows the opener is code and goes to CutPlain with base, so base has to carry the
        // definition for that code.
        if (At(text, p, to, u"<?") || At(text, p, to, u"<%")) {
            int len = At(text, p, to, u"<?php") ? 5 : At(text, p, to, u"<?=") ? 3 : 2;
            out.push_back(delim);
            out.back().Start = p;
            out.back().Length = len;
            p += len;
            CutPlain(text, p, to, base, out);
            return;
        }
        // The name segment includes "<" or "</": in "</div>" it is "</div", and the loop below
        // draws ">" in the same look.
        int e = p + 1;
        if (e < to && text[e] == u'/') ++e;
        while (e < to && !IsBlankMark(text[e]) && text[e] != u'/' && text[e] != u'<' && text[e] != u'>') ++e;
        Push(out, name, p, e - p);
        p = e;
    }
    while (p < to) {
        const QChar ch = text[p];
        int e = p + 1;
        if (At(text, p, to, u"?>") || At(text, p, to, u"%>")) {
            out.push_back(delim);
            out.back().Start = p;
            out.back().Length = 2;
            p += 2;
            continue;
        }
        if (IsBlankMark(ch) || ch == u'=') {
            while (e < to && (IsBlankMark(text[e]) || text[e] == u'=')) ++e;
            Push(out, inTag, p, e - p);
        } else if (ch == u'>' || (ch == u'/' && p + 1 < to && text[p + 1] == u'>')) {
            // The end of the tag, ">" or "/>", looks like the name but no longer counts as inside
            // the tag.
            e = ch == u'>' ? p + 1 : p + 2;
            TQvSegment close = name;
            close.Set(sbInTag, false);
            Push(out, close, p, e - p);
        } else if (ch == u'"' || ch == u'\'') {
            // The value runs to the next quote of the same kind, so "it's" in double quotes stays
            // whole. Without a closing quote it takes the rest of the stretch.
            const int q0 = int(QStringView(text).mid(p + 1, to - p - 1).indexOf(ch));
            e = q0 < 0 ? to : p + 1 + q0 + 1;
            TQvSegment v = inTag;
            v.BracketId = 1;
            v.Index = 1;
            // A hyperscript attribute ("_=" or "hs=") holds code of that language.
            const bool us = p >= 3 && text[p - 1] == u'=' && text[p - 2] == u'_';
            // The blank or "-" in front is required: "data-hs=" qualifies, while "paths=" doesn't,
            // although it ends in the same letters. The test on p keeps the index from going below
            // zero.
            const bool hs = p >= 4 && text[p - 1] == u'=' && text[p - 2] == u's' && text[p - 3] == u'h' &&
                            (text[p - 4] == u' ' || text[p - 4] == u'-');
            if (FHyperscript && FOpt.IsHtml && (us || hs)) {
                TQvSegment code;
                code.Def = FHyperscript;
                code.ScriptType = scHyperscript;
                code.Set(sbInScript, true);
                Push(out, us ? code : v, p, 1);
                // An unclosed value is code up to the end of the stretch, and no closing quote is
                // drawn. On the following line byState carries on with the same language.
                const int close = q0 < 0 ? to : e - 1;
                CutPlain(text, p + 1, close, code, out);
                if (q0 >= 0) Push(out, code, close, 1);
            } else if (!CutServerValue(text, p, e, v, out))
                Push(out, v, p, e - p);
        } else {
            while (e < to && !IsBlankMark(text[e]) && text[e] != u'=' && text[e] != u'>' && text[e] != u'"' &&
                   text[e] != u'\'' && text[e] != u'/')
                ++e;
            Push(out, inTag, p, e - p);
        }
        p = e;
    }
}

// Tokenizes one line up to limit; a negative limit means the whole line. The scanner reports its
// steps to the sink, which turns each into segments in text order. The result tells whether the
// walk reached the end of the line, and only then is style moved on to the state for the next
// line.
bool TQvPaintTokenizer::Tokenize(TQvLineScanner& scanner, int line, const QString& text, int limit, TStyle& style,
                                 const TQvTokenizerOptions& options, std::vector<TQvSegment>& out)
{
    out.clear();
    // Must come before FOpt is overwritten, since it compares the old options with the new. A
    // changed generation means that the definitions may differ, so tables and pointers built from
    // them can't be kept.
    if (options.CaseSensitive != FOpt.CaseSensitive || options.MultiSyntax != FOpt.MultiSyntax ||
        scanner.Syntax()->Generation() != FGeneration)
        FCaches.clear();
    FOpt = options;
    FCssValue = false;
    FHyperscript = options.MultiSyntax && options.IsHtml ? scanner.Syntax()->Slot(scHyperscript) : nullptr;
    const bool serverInValues = options.MultiSyntax && options.IsHtml && options.AllowSyntaxInStrings;
    FPhp = serverInValues ? scanner.Syntax()->Slot(scPHP) : nullptr;
    FAsp = serverInValues ? scanner.Syntax()->Slot(scASP) : nullptr;
    FGeneration = scanner.Syntax()->Generation();
    const int n = int(text.size());
    const int need = limit < 0 ? n : std::min(limit, n);
    const TQvCustomMemoStyles* def = scanner.Syntax()->SyntaxStyles();
    // Without a named definition the whole line is one segment, whatever the limit, and style
    // stays as it was.
    if (!def || def->SyntaxName.isEmpty()) {
        TQvSegment s;
        s.Def = def;
        Push(out, s, 0, n);
        return true;
    }
    auto baseOf = [](const TScanState& s) {
        TQvSegment b;
        b.Def = s.Def;
        b.ScriptType = s.ScriptType;
        b.Set(sbInScript, s.InScript);
        b.BlockId = s.BlockId;
        b.BlockForce = s.Force;
        return b;
    };
    auto isMarkupType = [](TScriptType t) { return t == scNone || t == scHtml || t == scSVG; };
    // The stretch [from, to) in the state s, outside any rule that would name its class.
    auto byState = [&](const TScanState& s, int from, int to) {
        // The order of the tests is their priority: a comment wins over a string, a string over a
        // block, a block over a tag. Plain code is what remains.
        TQvSegment b = baseOf(s);
        if (s.InComment || s.InLineComment) {
            b.Set(sbInComment, true);
            b.Set(sbLineComment, s.InLineComment);
            CutComment(text, from, to, b, s.DocComment && !s.InLineComment, out);
        } else if (s.BracketId >= 0 || (s.ScriptStringId >= 0 && s.ScriptType != scPHP && s.ScriptType != scASP)) {
            // An open string; one that may hold server code is kept aside by the walk, and is a string too
            // outside the server sections.
            const int kind = s.BracketId >= 0 ? s.BracketId : s.ScriptStringId;
            b.BracketId = kind;
            b.Index = kind == 0 ? 0 : 1;
            b.Set(sbInTag, s.InTag);
            CutString(text, from, to, b, out);
        } else if (s.BlockId == -2 || (s.BlockId > 0 && s.Force)) {
            Push(out, b, from, to - from);
        } else if (s.InTag && options.IsHtml && s.InScript && s.ScriptType == scHyperscript && FHyperscript) {
            // Inside a hyperscript attribute value that began on an earlier line.
            b.Def = FHyperscript;
            CutPlain(text, from, to, b, out);
        } else if (s.InTag && options.IsHtml && !(s.InScript && (s.ScriptType == scPHP || s.ScriptType == scASP))) {
            b.Index = s.TagNr;
            CutTag(text, from, to, b, true, out);
        } else
            CutPlain(text, from, to, b, out);
    };
    // Whether byState cuts a stretch in the state s as plain tokens of s's own definition.
    auto plainState = [&](const TScanState& s) {
        // Has to mirror the last branch of byState. If the two drift apart, held-back steps are
        // cut as code although byState would draw them as a comment, string or tag.
        return !s.InComment && !s.InLineComment && s.BracketId < 0 &&
               !(s.ScriptStringId >= 0 && s.ScriptType != scPHP && s.ScriptType != scASP) && s.BlockId != -2 &&
               !(s.BlockId > 0 && s.Force) &&
               !(s.InTag && options.IsHtml && !(s.InScript && (s.ScriptType == scPHP || s.ScriptType == scASP)));
    };
    FPlainSteps.clear();
    const TScanStepSink sink = [&](const TScanStep& st) {
        // A step may reach past the text, so its end is clipped; steps left empty by this are
        // passed over without ending the walk.
        const int from = st.From, to = std::min(st.To, n);
        if (to <= from) return true;
        if (st.Rule == srWord && plainState(st.Before)) {
            // Held back until the plain stretch ends (see FlushPlainSteps); a walk cut short goes on to the end
            // of a word that runs over the limit, which a keyword may be.
            const TQvSegment b = baseOf(st.Before);
            // A step joins the held stretch only if it begins where the last one ended and has the
            // same state. CutPlain gets a single base for the whole stretch, so a difference in
            // definition, flags or block must start a new one.
            if (FPlainSteps.empty() || FPlainSteps.back() != from || b.Def != FPlainBase.Def ||
                b.ScriptType != FPlainBase.ScriptType || b.Flags != FPlainBase.Flags ||
                b.BlockId != FPlainBase.BlockId || b.BlockForce != FPlainBase.BlockForce) {
                FlushPlainSteps(text, out);
                FPlainBase = b;
                FPlainSteps.push_back(from);
            }
            FPlainSteps.push_back(to);
            // With a limit of 80 and a word running from 75 to 90, the walk goes on to the word's
            // end, but stops once a step ends more than 50 characters past the limit. When the
            // whole line is wanted it never stops early, so that the end state is reached.
            return to < need || need == n || (to < n && to - need <= 50 && !IsBlankMark(text[to]));
        }
        // The held plain steps lie before this step, so they have to be written first.
        FlushPlainSteps(text, out);
        switch (st.Rule) {
        case srComment:
        case srLineComment: {
            TQvSegment b = baseOf(st.Before);
            b.Set(sbInComment, true);
            b.Set(sbLineComment, st.Rule == srLineComment || st.Before.InLineComment);
            // A documentation comment: one that goes on from the line above, or one that opens here with the
            // documentation token followed by a blank or the line end.
            bool doc = st.Before.DocComment;
            if (!st.Before.InComment && st.Rule == srComment && b.Def)
                for (const QString* m : {&b.Def->CommentDocA, &b.Def->CommentDocB})
                    if (!m->isEmpty() && QStringView(text).mid(from).startsWith(*m)) {
                        const int e = from + int(m->size());
                        doc = e == n || (from + 3 < n && text[from + 3] == u' ');
                        break;
                    }
            CutComment(text, from, to, b, doc && !b.Has(sbLineComment), out);
            break;
        }
        case srString: {
            TQvSegment b = baseOf(st.Before);
            // When the step doesn't name the kind, it comes from the states on either side. At an
            // opening or closing quote one of them is negative, and the larger value picks the
            // side that is in the string.
            const int kind = st.Kind >= 0 ? st.Kind : std::max(st.Before.BracketId, st.After.BracketId);
            b.BracketId = kind;
            b.Index = kind == 0 ? 0 : 1;
            b.Set(sbInTag, st.Before.InTag || st.After.InTag);
            if (kind < 0) Push(out, b, from, to - from);
            else CutString(text, from, to, b, out);
            break;
        }
        case srTag: {
            // A tag takes the colours of the markup definition, on whichever side of a language switch it is.
            const TScanState& s = isMarkupType(st.After.ScriptType) || !isMarkupType(st.Before.ScriptType)
                                      ? st.After : st.Before;
            TQvSegment b = baseOf(st.Before);
            if (!st.Before.InTag && !st.After.InTag && to - from == 1 && text[from] == u'<' &&
                st.Before.ScriptType == st.After.ScriptType && st.Before.InScript == st.After.InScript) {
                // A name no tag group lists is not a tag: its "<" is left to the other token kinds.
                CutPlain(text, from, to, b, out);
                break;
            }
            const bool server = st.Before.ScriptType == scPHP || st.Before.ScriptType == scASP;
            if (st.Before.InScript && server && text[from] != u'<' && text[from] != u'?' && text[from] != u'%') {
                // Server code inside a tag: the walk passes it as the tag's rest; its own tokens here.
                CutPlain(text, from, to, b, out);
                break;
            }
            // The end tag of an svg element is looked up in the markup definition again.
            const bool svgEnd = st.Before.ScriptType == scSVG && st.After.ScriptType == scHtml;
            const TScanState& tagSide = isMarkupType(st.Before.ScriptType) && !svgEnd ? st.Before : s;
            b.Def = tagSide.Def;
            b.ScriptType = tagSide.ScriptType;
            // A tag that closes in this step has its number only in the state before; in every
            // other case the state after holds it.
            b.Index = st.After.InTag || !st.Before.InTag ? st.After.TagNr : st.Before.TagNr;
            CutTag(text, from, to, b, st.Before.InTag && text[from] != u'<', out);
            break;
        }
        case srBlock: {
            const int id = st.Kind > 0 ? st.Kind : st.Before.BlockId;
            TQvSegment b = baseOf(st.Before);
            b.BlockId = id;
            const TBlock* blk = b.Def && id >= 1 && id <= int(b.Def->Blocks.size()) ? b.Def->Blocks[id - 1].get()
                                                                                    : nullptr;
            b.BlockForce = blk && (blk->ForceColor || blk->Stop.isEmpty());
            if (b.BlockForce || !blk) {
                Push(out, b, from, to - from);
                break;
            }
            // The start and stop tokens of a plain rule are drawn whole in the block's state; between them the
            // block's own highlight switches decide.
            int a = from, e = to;
            const bool plainRule = !blk->Name.startsWith(u'#');
            // Applies only when this step opens the block. In a step that continues an open block,
            // the same characters at its front are content.
            if (plainRule && st.Kind > 0 && st.Before.BlockId != st.Kind && QStringView(text).mid(from).startsWith(blk->Start)) {
                a = std::min(to, from + int(blk->Start.size()));
                Push(out, b, from, a - from);
            }
            int stopAt = to;
            // The length is measured from a, behind the start token, so the two can't overlap:
            // with """ as both start and stop, a step of just those three characters is a start
            // token only. If no stop token is found, the final Push gets length 0 and adds
            // nothing.
            if (plainRule && st.After.BlockId != id && !blk->Stop.isEmpty() && to - a >= blk->Stop.size() &&
                QStringView(text).mid(to - blk->Stop.size(), blk->Stop.size()) == blk->Stop)
                stopAt = to - int(blk->Stop.size());
            CutPlain(text, a, stopAt, b, out);
            Push(out, b, stopAt, e - stopAt);
            break;
        }
        case srMarkup: {
            TQvSegment b = baseOf(st.Before);
            if (options.IsDefault) Push(out, b, from, to - from);
            else CutEntities(text, from, to, b, out);
            break;
        }
        case srRest:
            // BlockId -2 marks a here-document. At its end st.Kind is the length of the closing
            // name: with 3, "EOT;" gives "EOT" as a number and ";" in the state that follows. Any
            // other rest is drawn by the state after the step, whereas the default case uses the
            // state before it.
            if (st.Before.BlockId != -2 && st.After.BlockId == -2) {
                // A here-document starts: its opener and name, as a number.
                TQvSegment b = baseOf(st.After);
                b.Set(sbNumber, true);
                Push(out, b, from, to - from);
            } else if (st.Before.BlockId == -2 && st.After.BlockId != -2 && st.Kind > 0) {
                TQvSegment b = baseOf(st.After);
                b.Set(sbNumber, true);
                const int e = std::min(to, from + st.Kind);
                Push(out, b, from, e - from);
                if (e < to) byState(st.After, e, to);
            } else
                byState(st.After, from, to);
            break;
        default:
            byState(st.Before, from, to);
            break;
        }
        return to < need || need == n;
    };
    // The walk changes a copy, because one that stops at the limit would leave a state from the
    // middle of the line.
    TStyle work = style;
    // Opens the walk for the stored expression hits and closes it on every way out. The old value
    // of "on" is put back rather than false, so a walk started inside another one doesn't switch
    // the outer one off.
    struct TWalkScope {
        TTokWalk& w = TokWalk();
        const bool was = w.on;
        TWalkScope() { ++w.id; w.on = true; }
        ~TWalkScope() { w.on = was; ++w.id; }
    } walkScope;
    const bool whole = scanner.WalkLineSteps(line, work, sink);
    // The last plain stretch is still held back if no other step followed it.
    FlushPlainSteps(text, out);
    const int covered = out.empty() ? 0 : out.back().End();
    if (covered < need) {
        // A line the rules never reached (no rule at all in the definition): plain text.
        TQvSegment s;
        s.Def = def;
        CutPlain(text, covered, need, s, out);
    }
    // Runs last, since it works on the finished list of segments.
    MarkScriptDelimiters(text, def, out);
    if (whole) style = std::move(work);
    return whole;
}
