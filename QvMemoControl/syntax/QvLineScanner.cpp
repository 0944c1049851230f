// The line scanner's token rules and the end-of-line state cache.
#include "QvMemoControl/syntax/QvLineScanner.h"
#include "common/QvHotPath.h"
#include "QvMemoControl/textio/QvBlanks.h"

#include "QvMemoControl/store/QvMemoStrings.h"

#include <QHash>
#include <QVarLengthArray>
#include <QRandomGenerator>

namespace {

using QvBlanks::IsBlank;

// Scans a line token by token with the active syntax definition, turning the state left by the
// line above into the state after this line, and caches such states in the store.
// GetUpLineStyleFromThread builds a TScanRun; its Scan loads working copies from the TStyle, tries
// the token rules in a fixed order until the line ends, and writes the copies back. GetUpStyle
// walks up to a cached line and scans forward from there. Each side keeps its own data derived
// from definitions, dropped when their generation changes. A halted scan returns false before the
// write-back, so its style must not be cached.
inline bool IsWordChar(QChar c)
{
    // Blanks count as word characters, so WordRun can pass several plain words in one step. Code
    // units from 192 up count as letters without a closer look.
    const char16_t u = c.unicode();
    return u == u'\t' || u == u' ' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || u == u'_' ||
           (u >= u'a' && u <= u'z') || u >= 192;
}

// Starts with token at 0-based i.
inline bool At(const QString& s, int i, const QString& token)
{
    // An undefined marker is an empty string, which would otherwise stand at every position.
    return !token.isEmpty() && i >= 0 && QStringView(s).mid(i).startsWith(token);
}

// A quoted token keeps its quotes: "EOT" followed by other text gives "EOT" with both quotes, and
// a quote without a partner gives the whole text. An unquoted token ends at the first space.
QString LeadingToken(const QString& text)
{
    if (text.isEmpty()) return text;
    const QChar q = text[0];
    if (q == u'"' || q == u'\'') {
        const int e = int(text.indexOf(q, 1));
        return e < 0 ? text : text.left(e + 1);
    }
    const int sp = int(text.indexOf(u' '));
    return sp < 0 ? text : text.left(sp);
}

// A line of length zero counts as blank too.
bool LineBlank(const TQvMemoStrings& L, int line)
{
    const QString t = L.GetLineString(line);
    for (QChar c : t)
        if (!c.isSpace()) return false;
    return true;
}

}  // namespace

// index is 1-based and names the place of the token's first non-blank character; the token's
// leading blanks must stand before it, in exactly that number. Token " end" at index 3 of "x end"
// matches: one blank at 0-based 1, then "x". In "x  end" at index 4 it fails, because a second
// blank precedes the first.
bool MatchTokenAt(const QString& token, const QString& text, int index, int length)
{
    int k = 0;
    while (k < token.size() && IsBlank(token[k])) ++k;
    const int i = index - 1;
    // A token of nothing but blanks matches nowhere.
    if (i < 0 || k == token.size()) return false;
    const QStringView rest = QStringView(token).mid(k);
    if (i + rest.size() > length || !QStringView(text).mid(i, length - i).startsWith(rest)) return false;
    if (k > 0) {
        if (i - k < 0) return false;
        for (int j = i - k; j < i; ++j)
            if (!IsBlank(text[j])) return false;
        if (i - k - 1 >= 0 && IsBlank(text[i - k - 1])) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------

struct TQvLineScanner::TDefInfo {
    // Records are found again by this address, which is meaningful only within one generation.
    const TQvCustomMemoStyles* def = nullptr;
    QStringList lineA, lineB;
    // Order matters: 0 is CharSymbol, 1 StringSymbol, 2 String2Symbol. The position in this array
    // is the number that bracketId and ScriptStringId carry from line to line.
    QChar quotes[3];
    bool lastKwDoc = false;
    // When this stays false the token loop is skipped and the line's state passes through nearly
    // unchanged.
    bool anyRule = false;
    bool commentOk = false;  // comment A fully defined and comment B fully defined or absent
    bool hasComments = false;
    QHash<QString, int> tagGroups;  // tag name (lower-cased unless tags compare exactly) -> group index
    QChar esc;
    // Patterns of "#" blocks, compiled once per side, case-insensitively; an invalid one is left empty.
    std::vector<std::unique_ptr<QvPcre>> blockStart, blockStop;
    // Why patterns failed to compile; the user-interface side reports them once through OnDebugWrite.
    QStringList badPatterns;
    // Mutable because Info hands records out as const, yet the one report has to be remembered.
    mutable bool badReported = false;
};

// One object for each scanning side. Nothing in it is locked, so a side's data must be used by one
// thread at a time.
struct TQvLineScanner::TSideData {
    int generation = -1;
    // Held by pointer so that a record keeps its address when the vector grows; a run keeps using
    // its record while other definitions are added.
    std::vector<std::unique_ptr<TDefInfo>> infos;
    const TDefInfo* Info(const TQvCustomMemoStyles* d, bool tagsCase, int generation);
    // The attribute a scan's brackets are sorted into, emptied for each use.
    TAttribute braceScratch;
    TAttribute& BraceScratch()
    {
        braceScratch.Braces1.resize(0);
        braceScratch.Braces2.resize(0);
        braceScratch.Braces3.resize(0);
        return braceScratch;
    }
};

const TQvLineScanner::TDefInfo* TQvLineScanner::TSideData::Info(const TQvCustomMemoStyles* d, bool tagsCase,
                                                                int gen)
{
    // A new generation destroys the records, so a TDefInfo pointer fetched earlier is dead
    // afterwards. SetD therefore fetches definition and record together.
    if (gen != generation) {
        infos.clear();
        generation = gen;
    }
    for (const auto& p : infos)
        if (p->def == d) return p.get();
    auto p = std::make_unique<TDefInfo>();
    p->def = d;
    for (const QString& m : d->LineCommentA.split(u'|', Qt::SkipEmptyParts)) p->lineA << m;
    for (const QString& m : d->LineCommentB.split(u'|', Qt::SkipEmptyParts)) p->lineB << m;
    p->quotes[0] = d->CharSymbol;
    // The digit 1 in a definition is read as the double quote.
    p->quotes[1] = d->StringSymbol == u'1' ? QChar(u'"') : d->StringSymbol;
    p->quotes[2] = d->String2Symbol == u'1' ? QChar(u'"') : d->String2Symbol;
    p->lastKwDoc = !d->KeyWords.empty() && d->KeyWords.back()->Name.startsWith(u'?');
    p->hasComments = !d->CommentStartA.isEmpty() || !d->CommentStartB.isEmpty() || !d->CommentDocA.isEmpty() ||
                     !d->CommentDocB.isEmpty();
    const bool aFull = !d->CommentStartA.isEmpty() && !d->CommentEndA.isEmpty();
    const bool bFull = !d->CommentStartB.isEmpty() && !d->CommentEndB.isEmpty();
    const bool bNone = d->CommentStartB.isEmpty() && d->CommentEndB.isEmpty();
    // A half-defined pair switches block comments off for the whole definition: with a start but
    // no end for B, even a complete A is not used.
    p->commentOk = aFull && (bFull || bNone);
    p->anyRule = !d->LineCommentA.isEmpty() || !d->LineCommentB.isEmpty() || !d->CommentStartA.isEmpty() ||
                 !d->CommentStartB.isEmpty() || !d->Blocks.empty() || !d->CharSymbol.isNull() ||
                 !d->StringSymbol.isNull() || !d->Nodes.empty();
    for (int g = 0; g < int(d->Tags.size()); ++g) {
        const THashedStringList* kw = d->Tags[g]->KeyWords.get();
        if (!kw) continue;
        for (std::int64_t k = 0; k < kw->GetCount(); ++k) {
            const QString w = tagsCase ? kw->Get(k) : kw->Get(k).toLower();
            // A tag listed in two groups belongs to the first one.
            if (!p->tagGroups.contains(w)) p->tagGroups.insert(w, g);
        }
    }
    if (!d->Escape.isEmpty()) p->esc = d->Escape[0];
    for (const auto& b : d->Blocks) {
        // Only blocks whose name starts with "#" hold expressions. For the others the result is
        // null, and their start and stop are compared as plain text.
        auto compile = [&](const QString& pat) {
            std::unique_ptr<QvPcre> re;
            if (b->Name.startsWith(u'#') && !pat.isEmpty()) {
                re = std::make_unique<QvPcre>();
                if (!re->Compile(pat, QvPcre::CaseLess)) {
                    p->badPatterns << re->ErrorMessage();
                    re.reset();
                }
            }
            return re;
        };
        // A rule whose start or stop does not compile is off as a whole, and said once.
        auto start = compile(b->Start);
        // Null alone does not tell a failure from a plain block, so the name and the text are
        // checked again.
        const bool startBad = !start && b->Name.startsWith(u'#') && !b->Start.isEmpty();
        auto stop = startBad ? nullptr : compile(b->Stop);
        if (!startBad && !stop && b->Name.startsWith(u'#') && !b->Stop.isEmpty()) start.reset();
        // Null entries are stored too, because both vectors are indexed in step with d->Blocks.
        p->blockStart.push_back(std::move(start));
        p->blockStop.push_back(std::move(stop));
    }
    infos.push_back(std::move(p));
    return infos.back().get();
}

// ---------------------------------------------------------------------------------------------------------------
// One scan of one line: the working copies and the token rules.

struct TScanRun {
    TQvLineScanner& sc;
    TQvMemoStrings& store;   // read once: a run never mixes two stores when the scanner is bound to another
    TQvScannerHost& host;
    TQvActiveSyntax& syn;
    TQvActiveSyntax::TSide sideId;
    TQvSyntaxSide& side;
    TQvLineScanner::TSideData& sd;
    // Belongs to the caller: read as the state before the line and written as the state after it.
    // Script kind, script string and nested comment depth are changed here directly during the
    // scan, so an abandoned run leaves it half updated.
    TStyle& st;
    int line;
    // whole is true when the range covers the line from its start to its end; brackets, spelling
    // and the to-do marks of block comments are handled only then. bg stands for work on the
    // thread side, thread additionally for reading the line through the store's thread getter.
    bool whole = true, spelling = false, bg = false, thread = false;
    // Once set it stays set for the run. Halted sets it, and so does a step sink that answers
    // false.
    bool abandoned = false;

    const TQvCustomMemoStyles* D = nullptr;
    const TQvLineScanner::TDefInfo* I = nullptr;
    // The line is only read through a const reference: indexing a shared QString through a non-const one would
    // copy the whole line (the store's row cache shares it).
    QString sBuf;
    const QString& s = sBuf;
    // i is the 0-based position of the next character to look at, and n the length of the text
    // being scanned, which may be a cut of the line.
    int n = 0, i = 0;

    // Working copies.
    bool inComment = false, inScript = false, inTag = false, docComment = false, force = false;
    bool inLineComment = false, isLine = false, lineString = false;
    // bracketId is the index of the open quote, -1 for none. blockId counts from 1 into D->Blocks;
    // -1 means no block and -2 a here-document. commentStyle is 1 for comment pair A and 2 for
    // pair B.
    int bracketId = -1, blockId = -1, commentStyle = 0, index = -1, tagNr = 0;
    // Depth of round, curly and square brackets, carried from line to line. A surplus of closing
    // brackets makes them negative.
    int b1 = 0, b2 = 0, b3 = 0;
    QString hereDoc;

    // Positions at which these rules last ran. A round that comes back to the same position skips
    // them, so their side effects do not happen twice and the scan moves on to the later rules.
    int lastBrace = -1, lastT6 = -1, lastT9 = -1, lastT11 = -1, lastT14 = -1;
    // The line's brackets in their order, written in one attribute change when the scan ends: one change per
    // bracket made and dropped a full attribute copy for every bracket of every scanned line.
    QVarLengthArray<QChar, 256> pendingBraces;   // no heap and no library call per character of a usual line
    // On this thread's scans the upkeep of the line's indent, temporary fold marks and bracket strings is written
    // together with the brackets in that one change (no other edit of the scan touches those fields), and a row
    // left as it was is not written at all: painting or exporting a line again changes nothing.
    bool upkeepPending = false, upkeepWhole = false;
    int upkeepIndent = 0;
    void FlushBraces();

    // Step reports for the painter (WalkLineSteps); none in ordinary scans.
    const TScanStepSink* sink = nullptr;
    int stepFrom = 0, stepKind = -1;
    TScanState prev;
    TScanState Cur() const
    {
        TScanState c;
        c.InComment = inComment;
        c.InLineComment = inLineComment;
        c.InTag = inTag;
        c.InScript = inScript;
        c.Force = force;
        c.DocComment = docComment;
        c.BracketId = bracketId;
        c.BlockId = blockId;
        c.CommentStyle = commentStyle;
        c.TagNr = tagNr;
        c.ScriptStringId = st.Properties.ScriptStringId;
        c.ScriptType = st.Properties.ScriptType;
        c.Def = D;
        return c;
    }
    // Reports the stretch from stepFrom to the current position as one step, with the state on
    // both sides of it. With rest set, the stretch runs to the line's end wherever i stands.
    void Note(TScanRule r, bool rest = false)
    {
        if (!sink) return;
        const int to = rest ? n : i;
        if (to <= stepFrom) {
            // Nothing was passed, but the rule may have changed state. That state becomes the
            // starting point, so the next step's Before includes the change.
            if (!rest) { prev = Cur(); stepKind = -1; }
            return;
        }
        TScanStep step;
        step.From = stepFrom;
        step.To = std::min(to, n);
        step.Rule = r;
        step.Before = prev;
        step.After = Cur();
        step.Kind = stepKind;
        // The run ends at the next test of the flag, not in the middle of this rule.
        if (!(*sink)(step)) abandoned = true;
        stepFrom = step.To;
        prev = step.After;
        stepKind = -1;
    }
    // Remembers that block noBlockEndId has no stop from this position on. Without it, a long line
    // inside an open block would be searched to its end again at each token.
    int noBlockEndFrom = -1, noBlockEndId = 0;
    std::vector<int> blockStartAfter;  // per block: next start found at or after a position, -2 unknown, -1 none
    std::vector<int> blockStartFrom;

    TScanRun(TQvLineScanner& s_, TQvMemoStrings& store_, TQvActiveSyntax::TSide id, TStyle& style, int ln)
        : sc(s_), store(store_), host(*s_.FHost), syn(*s_.FSyntax), sideId(id), side(s_.FSyntax->Side(id)),
          sd(*s_.FSide[id]), st(style), line(ln) {}

    bool Multi() const { return syn.FHtml && syn.FHtmlMultiSyntax; }
    // Polled before the costly rules, so that a close or a halt request takes effect within a
    // line. The halt flag concerns background scans only; closing stops both kinds.
    bool Halted()
    {
        if (host.FClosing.load(std::memory_order_relaxed) ||
            (bg && host.FHaltBkThread.load(std::memory_order_relaxed)))
            abandoned = true;
        return abandoned;
    }
    void SetD(const TQvCustomMemoStyles* d);

    // Asked of the side rather than the definition, since one definition may serve different kinds
    // on the two sides.
    TScriptType DType() const { return side.TypeOf(D); }
    void Select(TScriptType k, bool bSetOld) { SetD(syn.SetScriptStylePointer(sideId, k, st, bSetOld)); }
    void SkipBlanks() { while (i < n && IsBlank(s[i])) ++i; }
    bool SO() const { return st.Properties.GetValue(spStringOpened); }
    void SetSO(bool v) { st.Properties.SetValue(spStringOpened, v); }
    void SetSC(bool v) { st.Properties.SetValue(spStringClosed, v); }
    // Clears the two lowest flags in one operation, which relies on the string-opened and
    // string-closed flags being numbers 0 and 1.
    void ClearSOSC() { st.Properties.FBooleanArray &= ~3u; }

    void Spell(int from, int to)
    {
        // The range runs from from up to, but not including, to. PlainText is left out because
        // Scan checks such a line as one piece at its end.
        if (!whole || !spelling || !host.SpellCheck || to <= from || !D || D->SyntaxName == u"PlainText") return;
        host.SpellCheck(host.HookOwner, line, from, to, nullptr);
    }

    // Changes the line's attribute through the store, under its lock (the analysis thread copies attributes
    // under it), on both sides. The store keeps a row that only gains a state, indent or fold levels without an
    // attribute object; the hooks get no object either and go through the store the same way.
    template <class F> void EditAttr(F&& f)
    {
        store.ModifyLineAttribute(line, [&](TAttribute& a) { f(a); });
    }
    void MarkTodoFrom(int from, bool onlyBlanksBefore)
    {
        int p = int(s.indexOf(QLatin1String("TODO"), from));
        if (p < 0) p = int(s.indexOf(QLatin1String("NOTE"), from));
        if (p < 0) return;
        if (onlyBlanksBefore)
            for (int j = 0; j < p; ++j)
                if (!IsBlank(s[j])) return;
        const int ln = line;
        EditAttr([ln](TAttribute& a) {
            a.SetTodoItem(true);
            // An id that is already set is kept. A new one is a random number from 100 to 99998
            // plus the line number.
            if (a.TodoId == 0) a.TodoId = int(QRandomGenerator::global()->bounded(100, 99999)) + ln;
        });
    }

    // The upper bound also covers an id that came from a definition with more blocks. Blk indexes
    // without a check, so call it only when this is true.
    bool BlockOpen() const { return blockId >= 1 && D && blockId <= int(D->Blocks.size()); }
    const TBlock& Blk() const { return *D->Blocks[blockId - 1]; }

    // ---- Markup text (T3, T10, T12): 0 nothing, 1 moved, 2 end of line ----
    int NearestBlockStartAfter(int pos)
    {
        int best = -1;
        for (int k = 0; k < int(D->Blocks.size()); ++k) {
            const TBlock& b = *D->Blocks[k];
            if (b.Start.isEmpty()) continue;
            int& cached = blockStartAfter[k];
            // A miss found from position 5 also holds for any later position, so the block is not
            // searched again on this line.
            if (cached == -1 && blockStartFrom[k] <= pos) continue;  // none from an earlier position
            // A start found at 40 serves each position up to 40; at 41 it is stale and the search
            // is repeated. The initial -2 falls in here as well.
            if (cached < pos) {
                if (b.Name.startsWith(u'#')) {
                    const QvPcre* re = I->blockStart[k].get();
                    const auto r = re ? re->Match(s, pos) : QvPcre::Result{};
                    cached = r.matched() ? int(r.start()) : -1;
                } else
                    cached = int(s.indexOf(b.Start, pos));
                blockStartFrom[k] = pos;
            }
            if (cached >= 0 && (best < 0 || cached < best)) best = cached;
        }
        return best;
    }
    // Jumps over text to the nearer of the next "<" and the next block start. Both searches begin
    // at i + 1, so the position moves on each call: in "ab <b>" from 0 it stops at 3 after
    // spelling 0 to 3.
    int Markup()
    {
        int stop = int(s.indexOf(u'<', i + 1));
        const int bs = NearestBlockStartAfter(i + 1);
        if (bs >= 0 && (stop < 0 || bs < stop)) stop = bs;
        if (stop < 0) {
            Spell(i, n);
            i = n;
            return 2;
        }
        if (stop > i) {
            Spell(i, stop);
            i = stop;
            return 1;
        }
        return 0;
    }

    void CountBrace()
    {
        // The bracket rule and the block rule both call this for the same character; lastBrace
        // keeps it from being counted twice.
        if (!whole || i == lastBrace) return;
        const QChar c = s[i];
        // The character is queued whatever it is; sorting brackets from other characters is left
        // to the host's hook.
        if (host.AddLineBrace) pendingBraces.push_back(c);
        switch (c.unicode()) {
        case u'(': ++b1; break;
        case u')': --b1; break;
        case u'{': ++b2; break;
        case u'}': --b2; break;
        case u'[': ++b3; break;
        case u']': --b3; break;
        default: break;
        }
        lastBrace = i;
    }

    // Passes an escape and the character it protects together, so that an escaped quote opens no
    // string and an escaped slash starts no comment. The last character of a line has nothing to
    // protect and is left to the other rules.
    bool EscapeOutside()
    {
        const QChar e = I->esc;
        if (e.isNull() || !D->AllowEscapeOutsideString || bracketId >= 0 || inLineComment || inComment) return false;
        if (i >= n - 1 || s[i] != e) return false;
        const QChar nx = s[i + 1];
        if (nx == e || (!I->quotes[0].isNull() && nx == I->quotes[0]) ||
            (!I->quotes[1].isNull() && nx == I->quotes[1]) || nx == u'/') {
            i += 2;
            return true;
        }
        return false;
    }

    // ---- T6 block comments: 0 nothing, 1 next token, 2 end of line ----
    int NestedWalk(bool counting)
    {
        auto& nci = st.Properties.NestedCommentIndex;
        // The depth stops at 127 instead of growing further; the same limit applies to inner
        // openings below.
        if (counting && nci < 127) ++nci;
        while (i < n) {
            const int e = int(s.indexOf(D->CommentEndA, i));
            const int b = int(s.indexOf(D->CommentStartA, i));
            // Whichever marker comes first decides; on the same position the end marker wins.
            if (b >= 0 && (e < 0 || b < e)) {
                if (nci < 127) ++nci;
                Spell(i, b);
                i = b + int(D->CommentStartA.size());
            } else if (e >= 0) {
                --nci;
                Spell(i, e);
                i = e + int(D->CommentEndA.size());
                SkipBlanks();
                if (nci <= 0) {
                    nci = 0;
                    commentStyle = 0;
                    inComment = false;
                    docComment = false;
                    return 1;
                }
                continue;
            } else {
                // No marker on the rest of the line: it is all comment.
                Spell(i, n);
                i = n;
                return 2;
            }
            SkipBlanks();
        }
        return 2;
    }
    int BlockComments()
    {
        // A depth left over from an earlier comment would make the next one need too many end
        // markers.
        if (!inComment) st.Properties.NestedCommentIndex = 0;
        if (inLineComment || (syn.FHtml && inTag) || bracketId >= 0 || st.Properties.ScriptStringId >= 0) return 0;
        if (Halted() || !I->hasComments) return 0;
        if (!I->commentOk || n == 0) return 0;
        if (!inComment && bracketId < 0 && At(s, i, D->CommentStartA)) {
            inComment = true;
            docComment = false;
            if (I->lastKwDoc)
                for (const QString* m : {&D->CommentDocA, &D->CommentDocB}) {
                    if (!At(s, i, *m)) continue;
                    const int end = i + int(m->size());
                    docComment = end == n || (end < n && i + 3 < n && s[i + 3] == u' ');
                    break;
                }
            commentStyle = 1;
            i += int(D->CommentStartA.size());
            SkipBlanks();
            if (bg && whole) MarkTodoFrom(i, false);
            if (D->AllowNestedComments) return NestedWalk(true);
        } else if (!inComment && bracketId < 0 && At(s, i, D->CommentStartB)) {
            inComment = true;
            docComment = false;
            commentStyle = 2;
            i += int(D->CommentStartB.size());
            SkipBlanks();
            if (bg && whole) MarkTodoFrom(i, false);
        }
        // The line ended right after the opening marker; inComment stays set and the next line
        // starts inside the comment.
        if (i >= n) return 2;
        if (Halted()) return 0;
        if (inComment && commentStyle == 1 && bracketId < 0) {
            if (D->AllowNestedComments) return NestedWalk(false);
            return CommentEnd(D->CommentEndA, D->CommentEndA_Line, false);
        }
        if (inComment && commentStyle == 2 && bracketId < 0) return CommentEnd(D->CommentEndB, D->CommentEndB_Line, true);
        return 0;
    }
    // Looks for the end marker on the rest of the line. Without one, inComment and commentStyle
    // are kept and carry the comment to the next line.
    int CommentEnd(const QString& endMarker, bool endLine, bool isB)
    {
        const int e = int(s.indexOf(endMarker, i));
        if (bg && whole) {
            // On a line that has no to-do mark yet, the word counts only as the first thing on the
            // line; a mark set by the opening line is not drawn again.
            if (!store.RowFlag(line, abTodoItem)) MarkTodoFrom(i, true);
        }
        if (e < 0) {
            if (isB && !inScript) {
                // The remaining rules act on nothing inside a comment: the line ends inside it.
                if (D->StringSymbol.isNull()) Spell(i, n);
                i = n;
                return 2;
            }
            Spell(i, n);
            return 2;
        }
        commentStyle = 0;
        inComment = false;
        docComment = false;
        // For such a definition the end marker also gives away the rest of its line, which is
        // treated as a line comment.
        if (endLine) {
            inLineComment = true;
            return 2;
        }
        Spell(i, e);
        i = e + int(endMarker.size());
        SkipBlanks();
        return 1;
    }

    // ---- T8 line comments: 0 nothing, 1 next token, 2 end of line ----
    int LineComments()
    {
        if (I->lineA.isEmpty() && I->lineB.isEmpty()) return 0;
        if (blockId == -2 || st.Properties.ScriptStringId >= 0 || Halted() || inComment || bracketId >= 0) return 0;
        // In an HTML document outside a script, a marker such as "//" is ordinary text, as in an
        // address.
        if (syn.FHtml && !inScript && !syn.FisDefault) return 0;
        bool hit = false;
        int len = 0;
        for (int list = 0; list < 2 && !hit; ++list) {
            const QStringList& ms = list == 0 ? I->lineA : I->lineB;
            // Mode 2 accepts the marker at position 0 only, mode 1 after nothing but blanks or
            // middle dots, and other values anywhere. Each of the two marker lists has its own
            // mode.
            const int mode = list == 0 ? D->OnlyLineCommentIfFirstChar : D->OnlyLineCommentIfFirstCharB;
            for (const QString& m : ms) {
                if (!At(s, i, m)) continue;
                if (mode == 2 && i != 0) continue;
                if (mode == 1) {
                    bool ok = true;
                    for (int j = 0; j < i && ok; ++j)
                        ok = IsBlank(s[j]) || s[j] == QChar(0xB7);
                    if (!ok) continue;
                }
                hit = true;
                len = int(m.size());
                break;
            }
        }
        if (!hit) return 0;
        Spell(i + len, n);
        if ((syn.FHtml || syn.FisDefault) && inScript) {
            QString endText;
            switch (DType()) {
            case scASP: endText = QStringLiteral("%>"); break;
            case scPHP: endText = QStringLiteral("?>"); break;
            case scJS: case scHyperscript: endText = QStringLiteral("</script"); break;
            default: break;
            }
            if (!endText.isEmpty()) {
                // The closing delimiter of a script ends the section even inside a line comment.
                // In PHP "// x ?>" the position moves to 5, and the next round lets the tag rule
                // see "?>".
                const int p = int(s.indexOf(endText, i + len, Qt::CaseInsensitive));
                if (p >= 0) {
                    i = p;
                    inLineComment = false;
                    inComment = false;
                    return 1;
                }
            }
        }
        MarkTodoFrom(i + len, false);
        // The position stays on the marker. The result 2 ends the loop, and the closing rest step
        // then reports the remainder with the line-comment flag set.
        inLineComment = true;
        return 2;
    }

    // ---- Script start and end tests of the tag rule ----
    bool NameIs(QStringView name, QLatin1String what) const
    {
        return name.compare(what, syn.FTagsCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
    }
    // Clears the state in the style and, with working set, the run's copies too. The copies are
    // written back at the end and would otherwise bring the old block back.
    void ResetBlockState(bool working)
    {
        st.Block.Id = -1;
        st.Block.Force = false;
        st.Block.IsLine = false;
        if (working) {
            blockId = -1;
            force = false;
        }
    }
    // Names the script kind a tag opens and stores it in the style; the caller does the switch of
    // definition. False means no script section begins.
    bool ScriptStart(QStringView name, int pos)
    {
        if (!Multi() || blockId == -2) return false;
        TScriptType t = scNone;
        if (NameIs(name, QLatin1String("script"))) {
            // The language is looked for in the 100 characters from pos, so an attribute further
            // away has no effect. The order of the tests decides when several names occur:
            // VBScript first, then C#, then Hyperscript.
            const QStringView win = QStringView(s).mid(pos, 100);
            if (win.contains(QLatin1String("vbscript"), Qt::CaseInsensitive) ||
                win.contains(QLatin1String("vb"), Qt::CaseInsensitive))
                t = scVB;
            else if (win.contains(QLatin1String("c#"), Qt::CaseInsensitive))
                t = scJS;
            else if (win.contains(QLatin1String("text/hyperscript"), Qt::CaseInsensitive))
                t = scHyperscript;
            else
                t = syn.FASPXLanguage == 2 ? scVB : scJS;
        } else if (NameIs(name, QLatin1String("style")))
            t = scCSS;
        else if (name == u"<%")
            t = scASP;
        else if (name == u"<?")
            t = scPHP;
        else if (NameIs(name, QLatin1String("cfscript")))
            t = scCF;
        else if (NameIs(name, QLatin1String("svg"))) {
            // SVG is markup, not script: the definition is switched right here, and false lets the
            // tag go on as an ordinary tag without inScript being set.
            st.Properties.ScriptType = scSVG;
            ResetBlockState(true);
            TQvCustomMemoStyles* svg = syn.Slot(scSVG);
            if (svg && svg != side.Styles) {
                // The user-interface side switches only under the style lock, as every other switch there does.
                std::unique_lock<std::recursive_mutex> g = StyleGuard();
                side.OldStyles = side.Styles;
                side.SVGBackup = side.Styles = svg;
                st.Properties.ScriptTypeOld = scHtml;
                side.SetTypeOf(svg, scSVG);
                SetD(svg);
            }
            return false;
        } else
            return false;
        st.Properties.ScriptType = t;
        ResetBlockState(true);
        return true;
    }
    // The lock is handed to the caller and lasts as long as the caller's variable. For the thread
    // side it comes back unlocked.
    std::unique_lock<std::recursive_mutex> StyleGuard()
    {
        std::unique_lock<std::recursive_mutex> g(syn.StyleMutex(), std::defer_lock);
        if (sideId == TQvActiveSyntax::sideUI) g.lock();
        return g;
    }
    bool ScriptEnd(QStringView name)
    {
        if (!Multi() || blockId == -2) return false;
        const TScriptType t = st.Properties.ScriptType;
        QLatin1String close;
        switch (t) {
        case scASP: close = QLatin1String("%>"); break;
        case scPHP: close = QLatin1String("?>"); break;
        case scJS: case scVB: case scHyperscript: close = QLatin1String("/script"); break;
        case scCSS: close = QLatin1String("/style"); break;
        case scCF: close = QLatin1String("/cfscript"); break;
        case scSVG: close = QLatin1String("/svg"); break;
        default: return false;
        }
        const bool server = t == scASP || t == scPHP;
        // The server delimiters are compared exactly, element names by the tag-case setting.
        if (server ? name != close : !NameIs(name, close)) return false;
        if (t == scSVG && syn.Slot(scSVG)) {
            TQvCustomMemoStyles* h = syn.HtmlStyle();
            std::unique_lock<std::recursive_mutex> g = StyleGuard();
            side.SetTypeOf(h, scHtml);
            side.Styles = h;
            side.SVGBackup = nullptr;
            SetD(h);
            st.Properties.ScriptType = scHtml;
            ResetBlockState(true);
            // Tags has stepped over "<" before asking; this puts the position back on it.
            if (i > 0) --i;
            return false;
        }
        st.Properties.ScriptType = scNone;
        ResetBlockState(true);
        if (!server) {
            // Scan clears this flag when it starts, so it marks the state of the line on which the
            // closing tag stands.
            st.SetValue(stScriptEndTag, true);
            // A script that was opened inside SVG returns to SVG, any other to HTML.
            Select(st.Properties.ScriptTypeOld == scSVG ? scSVG : scHtml, false);
        } else
            Select(scNone, false);
        return true;
    }
    int TagGroup(QStringView name) const
    {
        // An end tag is in the group of its element ("/b" is b's).
        const QStringView bare = name.startsWith(u'/') ? name.mid(1) : name;
        const QString key = syn.FTagsCaseSensitive ? bare.toString() : bare.toString().toLower();
        // -1 means that no tag group of the current definition lists the name.
        return I->tagGroups.value(key, -1);
    }

    // ---- T9 tags: 0 nothing, 1 next token ----
    int WalkTag()
    {
        bool inQuote = false;
        int firstQuote = -1;
        const bool hs = st.Properties.GetValue(spHyperscriptAttr);
        const QChar hsEnd(st.Properties.HyperscriptEnd);
        for (int j = i; j < n; ++j) {
            const QChar ch = s[j];
            if (!inQuote) {
                // A server delimiter, a new "<" or the end quote of a Hyperscript attribute stops
                // the walk, so that the rule in charge of it can act.
                if ((ch == u'?' || ch == u'%') && j + 1 < n && s[j + 1] == u'>') { i = j; return 0; }
                if (ch == u'<' || (hs && ch == hsEnd)) { i = j; return 0; }
                if (ch == u'>') {
                    i = j + 1;
                    inTag = false;
                    st.Properties.SetValue(spInTag, false);
                    return 1;
                }
            }
            if (ch == u'"' && !inScript) {
                inQuote = !inQuote;
                if (firstQuote < 0) firstQuote = j;
            }
        }
        // The tag goes on past this line. The position returns to the first double quote so that
        // the string rule can handle an attribute value left open; without a quote the rest is
        // passed.
        i = firstQuote >= 0 ? firstQuote : n;
        st.Properties.SetValue(spInTag, inTag);
        return 0;
    }
    // The rest of a tag whose name was just passed is walked at once, so that its ">" is not taken as text.
    int WalkRestOfTag()
    {
        if (i >= n || !inTag || bracketId >= 0 || st.Properties.ScriptStringId >= 0) return 0;
        return WalkTagOn(true);
    }
    // WalkTag, and when it stopped at a server delimiter or a "<" (after the tag name, or further on), the next
    // token round starts there so that the tag rule sees it (PHP code inside a tag).
    int WalkTagOn(bool afterName)
    {
        const int at = i;
        // Right after a tag name a delimiter at the starting position is news and asks for another
        // round. In other calls the position must have moved, or the same round would repeat.
        const int r = WalkTag();
        if (r == 0 && (afterName ? i >= at : i > at) && i < n && (s[i] == u'<' || s[i] == u'?' || s[i] == u'%'))
            return 1;
        return r;
    }
    int Tags()
    {
        if (inLineComment || inComment || Halted()) return 0;
        const QChar c = s[i];
        // Here-document openers and server comments are left to the rules that follow.
        if (At(s, i, QStringLiteral("<<")) || At(s, i, QStringLiteral("<%--"))) return 0;
        if (Multi() && c == u'<' && i + 1 < n && (s[i + 1] == u'?' || s[i + 1] == u'%') &&
            ScriptStart(QStringView(s).mid(i, 2), i)) {
            Select(st.Properties.ScriptType, true);
            // Server code may stand inside a tag or a quoted attribute, so the open quote and the
            // tag flag are put aside and both are restored at "?>" or "%>". In href="<?= x ?>" the
            // string goes on after the delimiter as if nothing had come between.
            st.Properties.CachedBracketId = std::int8_t(bracketId);
            st.Properties.SetValue(spTagBeforeScript, inTag);
            bracketId = -1;
            inScript = true;
            i += 2;
            SkipBlanks();
            return 1;
        }
        if (Multi() && (c == u'?' || c == u'%') && i + 1 < n && s[i + 1] == u'>' &&
            ScriptEnd(QStringView(s).mid(i, 2))) {
            bracketId = st.Properties.CachedBracketId;
            inTag = st.Properties.GetValue(spTagBeforeScript);
            if (st.Properties.ScriptType == scNone || st.Properties.ScriptType == scHtml) inScript = false;
            i += 2;
            SkipBlanks();
            return 1;
        }
        if (syn.FHtml && !inTag && bracketId < 0 && st.Properties.ScriptStringId < 0 && c == u'<') {
            const bool closing = i + 1 < n && s[i + 1] == u'/';
            const int nameStart = i + 1;
            int j = nameStart + (closing ? 1 : 0);
            while (j < n && !IsBlank(s[j]) && s[j] != u'/' && s[j] != u'<' && s[j] != u'>') ++j;
            // For an end tag the name keeps its slash, which is the form ScriptEnd compares with.
            const QStringView name = QStringView(s).mid(nameStart, j - nameStart);
            ++i;
            // A lone "<" or "</" is text; only the "<" has been passed.
            if (name.size() <= (closing ? 1 : 0)) return 0;
            const bool started = ScriptStart(name, i);
            if (started || ScriptEnd(name)) {
                if (!Multi() || inScript || !started) {
                    if (Multi()) {
                        Select(st.Properties.ScriptType == scSVG ? scSVG : scHtml, false);
                        const TScriptType t = st.Properties.ScriptType;
                        if (t == scNone || t == scHtml || t == scSVG) inScript = false;
                    }
                    inTag = true;
                    tagNr = std::max(0, TagGroup(name));
                    i = nameStart + int(name.size());
                } else {
                    inTag = true;
                    tagNr = std::max(0, TagGroup(name));
                    i = nameStart + int(name.size());
                    const TScriptType t = st.Properties.ScriptType;
                    // The start tag is walked before inScript is set, because WalkTag respects
                    // quotes only outside scripts: a ">" in an attribute value would otherwise end
                    // the tag early.
                    WalkTag();
                    inScript = true;
                    st.Properties.ScriptType = t;
                    // Comes last and with bSetOld, so the definition that held the script tag
                    // becomes the parent to return to.
                    Select(t, true);
                }
                SkipBlanks();
                return WalkRestOfTag();
            }
            const int g = TagGroup(name);
            // Inside a script, or for a name in no group, the "<" is an ordinary character such as
            // a comparison.
            if (!inScript && g >= 0) {
                inTag = true;
                tagNr = g;
                i = nameStart + int(name.size());
                SkipBlanks();
                Select(scHtml, false);
                const TScriptType t = st.Properties.ScriptType;
                if (t == scNone || t == scHtml) inScript = false;
                return WalkRestOfTag();
            }
            return 0;
        }
        if (i >= n) {
            st.Properties.SetValue(spInTag, inTag);
            return 0;
        }
        if (inTag && bracketId < 0 && st.Properties.ScriptStringId < 0) return WalkTagOn(false);
        return 0;
    }

    // ---- T11 here-documents: true when the loop ends ----
    bool HereDocs()
    {
        if (inLineComment || inComment || (syn.FHtml && !inScript) || D->HereDocSymbol.isEmpty()) return false;
        if (blockId == -2 && !hereDoc.isEmpty()) {
            if (At(s, i, hereDoc)) {
                // The length of the closing word goes to the step sink in the Kind field, which
                // holds quote or block numbers for other rules.
                stepKind = int(hereDoc.size());
                blockId = -1;
                force = isLine = false;
                bracketId = -1;
                hereDoc.clear();
                return true;
            }
            return false;
        }
        if (blockId >= 1 || bracketId >= 0 || blockId == -2) {
            hereDoc.clear();
            return false;
        }
        if (!At(s, i, D->HereDocSymbol)) return false;
        // With "<<" as the symbol, <<"EOT", <<'EOT' and <<-EOT all yield EOT, which is the word
        // that has to stand at the closing position.
        QString tok = LeadingToken(s.mid(i + D->HereDocSymbol.size()).trimmed());
        if (tok.size() >= 2 && tok.startsWith(u'"') && tok.endsWith(u'"'))
            tok = tok.mid(1, tok.size() - 2);
        else if (tok.size() >= 2 && tok.startsWith(u'\'') && tok.endsWith(u'\''))
            tok = tok.mid(1, tok.size() - 2);
        else if (tok.startsWith(u'-'))
            tok = tok.mid(1);
        tok = tok.trimmed();
        if (tok.isEmpty()) return false;
        hereDoc = tok;
        blockId = -2;
        force = isLine = false;
        return true;
    }

    // ---- T11 blocks: 0, 1 next token, 2 end of line ----
    // Length of b's start (or stop) standing at 0-based p; -1 when it does not.
    // Length of block k's start (or stop) standing at 0-based p; -1 when it does not. repeated: the test of an
    // end extended by one character.
    int StandsAt(int k, bool stop, int p, bool repeated = false)
    {
        const TBlock& b = *D->Blocks[k];
        const QString& m = stop ? b.Stop : b.Start;
        if (m.isEmpty()) return -1;
        const bool pattern = !b.Name.isEmpty() && b.Name.front() == u'#';
        if (!pattern) {
            // MatchTokenAt needs the token's first non-blank character at p: most positions fail on it, and this
            // test runs for every block at every token of a line.
            int t = 0;
            while (t < m.size() && IsBlank(m[t])) ++t;
            if (t == m.size() || p < 0 || p >= n || s[p] != m[t]) return -1;
        }
        if (pattern) {
            if (n <= m.size()) return -1;
            const QvPcre* re = (stop ? I->blockStop : I->blockStart)[k].get();
            if (!re) return -1;
            // An anchored attempt gives the same answer as searching on and keeping a match that begins at p; on
            // a window around p, as the keyword expressions: the library checks its whole subject, and a 20 MB
            // line must not cost that per position.
            const int from = std::max(0, p - 256);
            const QStringView window = QStringView(s).mid(from, std::min(n, p + 4096) - from);
            auto r = re->Match(window, p - from, true);
            // The match was made on the window, so its groups are moved back to line positions.
            // For p = 1000 the window starts at 744 and a match reported at 256 becomes 1000,
            // which the comparison with p needs.
            if (r.matched()) for (auto& g : r.groups) if (g.start >= 0) g.start += from;
            if (r.status == QvPcre::Status::LimitExceeded || r.status == QvPcre::Status::Error)
                DebugRegEx(repeated ? (bg ? "GetUpStyleFromThread.IsBlockRegEx() 3 - "
                                          : "GetUpStyleFromThread.IsBlockRegEx() 4 - ")
                                    : (bg ? "GetUpStyleFromThread.IsBlockRegEx() - "
                                          : "GetUpStyleFromThread.IsBlockRegEx() 2 - "),
                           r);
            // An empty match is refused, since a block start of length zero would leave the
            // position where it is.
            return r.matched() && r.start() == p && r.length() > 0 ? int(r.length()) : -1;
        }
        // "$" as the stop of a line block stands for the end of the line, not for a character;
        // Blocks deals with it.
        if (stop && b.LineBlock && m == u"$") return -1;
        return MatchTokenAt(m, s, p + 1, n) ? int(m.size()) : -1;
    }
    void DebugRegEx(const char* where, const QvPcre::Result& r)
    {
        if (!host.OnDebugWrite) return;
        const QString why = r.status == QvPcre::Status::LimitExceeded ? QStringLiteral("match limit exceeded")
                                                                       : QStringLiteral("pattern error");
        host.OnDebugWrite(QLatin1String(where) + why, true);
    }
    // Returns to the block that surrounded this one, or to no block when the stack is empty. The
    // stack is part of the style, so nesting survives the end of a line.
    void PopBlock()
    {
        if (st.Block.Cache.isEmpty())
            blockId = -1;
        else {
            blockId = st.Block.Cache.back();
            st.Block.Cache.pop_back();
        }
    }
    bool EscapedAt(int p) const
    {
        // Looks at one character back only, and at the first character of BlockEsc.
        return !D->BlockEsc.isEmpty() && p > 0 && s[p - 1] == D->BlockEsc[0];
    }
    // Opens a block standing at i, then looks for the end of the open block in the same call, so a
    // block that begins and ends on one line takes a single round.
    int Blocks()
    {
        if (D->Blocks.empty() || inLineComment || inComment || blockId == -2 || Halted()) return 0;
        if ((!syn.FHtml || inScript) && bracketId < 0 && st.Properties.ScriptStringId < 0) {
            for (int k = 0; k < int(D->Blocks.size()); ++k) {
                const TBlock& b = *D->Blocks[k];
                const int len = StandsAt(k, false, i);
                if (len < 0) continue;
                if (b.FirstOnLine && i != 0) continue;
                // The last non-blank character before the start must be one of OnlyAfter. At
                // position 0 there is nothing to test and the block may open.
                if (!b.OnlyAfter.isEmpty() && i > 0) {
                    int j = i - 1;
                    while (j >= 0 && IsBlank(s[j])) --j;
                    if (j < 0 || !b.OnlyAfter.contains(s[j])) continue;
                }
                const bool ownEnd = StandsAt(k, true, i) >= 0;
                // When the text at i can also end this block, as with equal start and stop, it
                // must close the open block rather than nest a new one. A block with ForceColor
                // admits no nesting at all.
                if (BlockOpen() && (Blk().ForceColor || ownEnd)) break;
                if (!BlockOpen() && EscapedAt(i)) break;
                isLine = b.LineBlock;
                // The outer block is kept so that PopBlock can reopen it.
                if (BlockOpen()) st.Block.Cache.append(std::int8_t(blockId));
                blockId = k + 1;
                stepKind = blockId;
                // Without a stop text nothing could end the block later, so it is forced to be
                // settled by the character test below.
                force = b.Stop.isEmpty() ? true : b.ForceColor;
                i += len;
                SkipBlanks();
                break;
            }
        }
        if (Halted()) return 0;
        if (i >= n) return 2;
        if (blockId < 1 && st.Properties.ScriptStringId < 0 && !inComment && bracketId < 0 && !inLineComment)
            CountBrace();
        if (!BlockOpen()) return 0;
        if (stepKind < 0) stepKind = blockId;
        const TBlock& b = Blk();
        int endPos = -1, endLen = 0;
        bool exactOnly = false;
        // A scan of part of a line does not look ahead in a block that is not forced: it tests for
        // the end at the current position and otherwise lets the tokens inside be walked.
        if (!force && !whole) {
            exactOnly = true;
            endLen = StandsAt(blockId - 1, true, i);
            if (endLen >= 0) endPos = i;
        } else if (!(noBlockEndId == blockId && noBlockEndFrom >= 0 && noBlockEndFrom <= i)) {
            if (b.Name.startsWith(u'#')) {
                if (const QvPcre* re = I->blockStop[blockId - 1].get()) {
                    const auto r = re->Match(s, i);
                    if (r.matched() && r.length() > 0) { endPos = int(r.start()); endLen = int(r.length()); }
                    else if (r.status == QvPcre::Status::LimitExceeded || r.status == QvPcre::Status::Error)
                        DebugRegEx(bg ? "GetUpStyleFromThread.FindBlockRegEx() - "
                                      : "GetUpStyleFromThread.FindBlockRegEx() 2 - ",
                                   r);
                }
            } else if (b.LineBlock && b.Stop == u"$") {
                // Points at the last character with length 1, so the position lands on n.
                endPos = n - 1;
                endLen = 1;
            } else if (!b.Stop.isEmpty()) {
                int p = i;
                while ((p = int(s.indexOf(b.Stop, p))) >= 0 && EscapedAt(p)) ++p;
                if (p >= 0) { endPos = p; endLen = int(b.Stop.size()); }
            }
            if (endPos < 0) { noBlockEndId = blockId; noBlockEndFrom = i; }
        }
        if (!exactOnly && bracketId < 0 && st.Properties.ScriptStringId < 0 && (force || (whole && endPos >= 0))) {
            if (endPos >= 0 && !EscapedAt(endPos)) {
                // Moves the end along while the stop also stands one character further. With stop
                // "--" and text "---" the end goes from 0 to 1 and the position becomes 3, so no
                // dash is left over.
                if (endLen > 1 && !(b.LineBlock && b.Stop == u"$"))
                    for (int l2; (l2 = StandsAt(blockId - 1, true, endPos + 1, true)) > 0;) { ++endPos; endLen = l2; }
                i = endPos + endLen;
                force = isLine = false;
                PopBlock();
                return 1;
            }
            // A block without a stop ends at the first character that cannot belong to it: a blank
            // or one of EndOpenBlockAt, or else anything but letters, digits and # $ % & _. With
            // start "$" the text "$name=1" ends at 5, on "=".
            if (endPos < 0 && b.Stop.isEmpty()) {
                int j = i;
                if (!D->EndOpenBlockAt.isEmpty()) {
                    while (j < n && !IsBlank(s[j]) && !D->EndOpenBlockAt.contains(s[j])) ++j;
                } else {
                    auto ok = [](QChar ch) {
                        const char16_t u = ch.unicode();
                        return u == u'#' || u == u'$' || u == u'%' || u == u'&' || u == u'_' ||
                               (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
                    };
                    while (j < n && ok(s[j])) ++j;
                }
                i = j;
                SkipBlanks();
                force = false;
                PopBlock();
                return 1;
            }
            // No end on this line: the rest belongs to the block, which stays open for the next
            // line.
            if (endPos < 0) {
                i = n;
                return 2;
            }
        }
        if (exactOnly && endPos == i) {
            if (EscapedAt(i)) return 0;
            i += endLen;
            force = isLine = false;
            PopBlock();
            return 1;
        }
        return 0;
    }

    // ---- T14 strings: 0, 1 next token, 2 end of line ----
    int FindClosingQuote(QChar q, int from) const
    {
        const QChar e = I->esc;
        const bool escapes = !e.isNull() && (bracketId >= 0 || D->AllowEscapeOutsideString) &&
                             !st.Properties.GetValue(spVerbatimString);
        for (int p = from; (p = int(s.indexOf(q, p))) >= 0; ++p) {
            if (!escapes) return p;
            int k = 0;
            while (p - 1 - k >= 0 && s[p - 1 - k] == e) ++k;
            if ((k & 1) == 0) return p;
        }
        return -1;
    }
    void CloseScriptString()
    {
        st.Properties.ScriptStringId = -1;
        SetSO(false);
        SetSC(true);
        st.Properties.SetValue(spVerbatimString, false);
        lineString = false;
        bracketId = -1;
    }
    int Strings()
    {
        if (Halted()) return 0;
        if (I->quotes[0].isNull() && I->quotes[1].isNull() && I->quotes[2].isNull()) return 0;
        ClearSOSC();
        // Inside a block, strings are recognised only if the block asks for HighlightBlocks.
        if (inLineComment || inComment || blockId == -2 || (BlockOpen() && !Blk().HighlightBlocks)) return 0;
        auto& ssid = st.Properties.ScriptStringId;
        for (int kind = 0; kind < 3; ++kind) {
            const QChar q = I->quotes[kind];
            if (q.isNull()) continue;
            if (bracketId < 0) index = kind;
            if (bracketId >= 0 || ssid >= 0) {
                // Within an open string the other kinds of quote are plain characters.
                if (kind != bracketId && kind != ssid) continue;
                stepKind = kind;
                const int p = FindClosingQuote(q, i);
                if (p >= 0) {
                    if (!syn.FHtml || !inTag) Spell(i, p);
                    i = p + 1;
                    if (kind == bracketId) {
                        bracketId = -1;
                        st.Properties.BracketId = -1;
                        SetSC(true);
                    } else
                        ssid = -1;
                    lineString = false;
                    st.Properties.SetValue(spVerbatimString, false);
                    return 1;
                }
                if (kind == bracketId) {
                    Spell(i, n);
                    if (!inTag) return 2;
                    // An attribute value left open may contain server code. Moving to "<?" or "<%"
                    // gives the tag rule a chance to open the section before the line is given up
                    // as string.
                    if (host.FAllowSyntaxInStrings) {
                        int x = int(s.indexOf(QLatin1String("<?"), i));
                        if (x < 0) x = int(s.indexOf(QLatin1String("<%"), i));
                        if (x >= 0) { i = x; return 1; }
                    }
                    return 2;
                }
            }
            if (i >= n) return 2;
            if (s[i] != q || !(bracketId < 0 || kind == bracketId)) continue;
            if (syn.FHtml && st.Properties.ScriptType == scHtml) {
                const bool us = i >= 2 && s[i - 2] == u'_' && s[i - 1] == u'=' &&
                                (i < 3 || s[i - 3] == u' ' || s[i - 3] == u'-');
                const bool hsq = i >= 3 && s[i - 3] == u'h' && s[i - 2] == u's' && s[i - 1] == u'=' &&
                                 (i < 4 || s[i - 4] == u' ' || s[i - 4] == u'-');
                // A quote after the attribute _= or hs= opens a Hyperscript section instead of a
                // string. The name has to follow a blank or a dash or begin the line, so data_=
                // does not count. The quote is stored, and the same character ends the section
                // further down.
                if (us || hsq) {
                    st.Properties.SetValue(spHyperscriptAttr, true);
                    st.Properties.ScriptType = scHyperscript;
                    st.Properties.HyperscriptEnd = q.unicode();
                    inScript = true;
                    st.Properties.SetValue(spInScript, true);
                    ++i;
                    return 1;
                }
            }
            if (st.Properties.ScriptType == scHyperscript && q.unicode() == st.Properties.HyperscriptEnd) {
                st.Properties.SetValue(spHyperscriptAttr, false);
                st.Properties.ScriptType = scHtml;
                st.Properties.HyperscriptEnd = 0;
                inScript = false;
                st.Properties.SetValue(spInScript, false);
                ++i;
                return 1;
            }
            const QChar e = I->esc;
            if (!e.isNull() && (bracketId >= 0 || D->AllowEscapeOutsideString)) {
                int k = 0;
                while (i - 1 - k >= 0 && s[i - 1 - k] == e) ++k;
                // An odd number of escapes before the quote means it opens nothing; the word rule
                // then passes it.
                if (k & 1) {
                    bracketId = -1;
                    st.Properties.SetValue(spVerbatimString, false);
                    lineString = false;
                    return 0;
                }
            }
            st.Properties.SetValue(spVerbatimString,
                                   i > 0 && !D->VerbatimStringStart.isNull() && s[i - 1] == D->VerbatimStringStart);
            ++i;
            bracketId = kind;
            stepKind = kind;
            lineString = D->StringLine;
            SetSO(true);
            const TScriptType t = st.Properties.ScriptType;
            if (Multi() && t != scASP && t != scPHP && st.Properties.GetValue(spInScript) &&
                host.FAllowSyntaxInStrings) {
                // With syntax allowed in strings, the quote is kept in ScriptStringId and
                // bracketId is released. Rules that test bracketId alone then go on working inside
                // the string.
                if (ssid < 0) {
                    bracketId = -1;
                    st.Properties.SetValue(spVerbatimString, false);
                    ssid = std::int8_t(kind);
                    return 1;
                }
                if (ssid == kind) {
                    CloseScriptString();
                    return 1;
                }
            }
            const int p = FindClosingQuote(q, i);
            if (p >= 0) {
                if (!syn.FHtml || !inTag) Spell(i, p);
                i = p + 1;
                bracketId = -1;
                st.Properties.BracketId = -1;
                lineString = false;
                st.Properties.SetValue(spVerbatimString, false);
                // Opened and closed within one line: the opened flag set above is taken back, so
                // the state says closed only.
                SetSO(false);
                SetSC(true);
                return 1;
            }
            Spell(i, n);
            SetSO(false);
            // The inner quote has no partner on this line. If the surrounding script string's own
            // quote follows, both strings end there.
            if (ssid >= 0 && !I->quotes[ssid].isNull()) {
                const int x = int(s.indexOf(I->quotes[ssid], i));
                if (x >= 0) {
                    CloseScriptString();
                    i = x + 1;
                    return 0;
                }
            }
            if (inTag && host.FAllowSyntaxInStrings) return 1;
            return 2;
        }
        return 0;
    }

    // ---- T15 word run ----
    int lastStall = -1;
    void WordRun()
    {
        const int from = i;
        QString stop;
        // A literal stop text must not be swallowed by a run of words, since it may consist of
        // word characters itself.
        if (BlockOpen() && !Blk().Name.startsWith(u'#')) stop = Blk().Stop;
        // With region nodes the run is cut after each blank, so that the block rule is asked again
        // at the start of each word.
        const bool regionBreak = host.FRegionNodes && !syn.FXML && st.Properties.ScriptType != scHtml;
        bool atEnd = false;
        int j = i;
        while (j < n) {
            const QChar ch = s[j];
            if (!IsWordChar(ch)) break;
            if (!stop.isEmpty() && MatchTokenAt(stop, s, j + 1, n)) { atEnd = true; break; }
            ++j;
            if (regionBreak && IsBlank(ch)) break;
        }
        if (j > from) ClearSOSC();
        if (D->StringSymbol.isNull()) Spell(from, j);
        // A character that is no word character is passed singly. If the block's stop stands right
        // at the start, the run first stays put and notes the place; the second time it moves on,
        // so the loop cannot hang there.
        if (j == from && (!atEnd || lastStall == from)) j = from + 1;
        if (j == from) lastStall = from;
        i = j;
    }

    bool Run(int Start, int Stop)
    {
        const bool done = Scan(Start, Stop);
        FlushBraces();   // also after a halted scan: what it counted so far, as before
        return done;
    }
    bool Scan(int Start, int Stop);
};

// Out of the class: a member defined inside it is inline and cannot take the section.
QV_TYPING_PATH void TScanRun::FlushBraces()
{
    if (!upkeepPending) {
        // The analysis thread's scans (their upkeep is written at the start).
        if (pendingBraces.isEmpty()) return;
        EditAttr([&](TAttribute& a) {
            for (QChar c : std::as_const(pendingBraces)) host.AddLineBrace(host.HookOwner, c, line, &a);
        });
        pendingBraces.clear();
        return;
    }
    upkeepPending = false;
    // CountBrace queues nothing in a scan of part of a line, so just the indent is handed over and
    // no bracket strings.
    if (!upkeepWhole) {
        store.ApplyScanUpkeep(line, upkeepIndent, nullptr);
        pendingBraces.clear();
        return;
    }
    // The bracket service sorts the brackets into the three strings of an attribute: a scratch one that holds
    // nothing else.
    TAttribute& b = sd.BraceScratch();
    for (QChar c : std::as_const(pendingBraces)) host.AddLineBrace(host.HookOwner, c, line, &b);
    pendingBraces.clear();
    const QString braces[3] = {b.Braces1, b.Braces2, b.Braces3};
    store.ApplyScanUpkeep(line, upkeepIndent, braces);
}

QV_TYPING_PATH void TScanRun::SetD(const TQvCustomMemoStyles* d)
{
    // Null is allowed; the record is then null as well, and Scan returns before it uses either.
    D = d;
    I = d ? sd.Info(d, syn.FTagsCaseSensitive, syn.Generation()) : nullptr;
    // A block expression that does not compile stays off on this side (the definition keeps its text); the
    // painter's side says so once.
    if (I && !I->badPatterns.isEmpty() && !I->badReported && sideId == TQvActiveSyntax::sideUI &&
        host.OnDebugWrite) {
        I->badReported = true;
        for (const QString& why : I->badPatterns)
            host.OnDebugWrite(QStringLiteral("DrawSegments.IsBlockRegEx() 1 - ") + why, true);
    }
    // The cached block positions are indexed by the blocks of one definition and mean nothing for
    // the next, so each switch starts them afresh.
    blockStartAfter.assign(d ? d->Blocks.size() : 0, -2);
    blockStartFrom.assign(d ? d->Blocks.size() : 0, -1);
    noBlockEndFrom = -1;
}

// Start 0 with Stop -1 scans the whole line. False means that the run was halted and the working
// copies were not written back; true is also returned where there is nothing to scan with.
QV_TYPING_PATH bool TScanRun::Scan(int Start, int Stop)
{
    TQvMemoStrings& L = store;
    SetD(side.Styles);
    // Without a definition only URLs and spelling are looked after.
    if (!D || D->SyntaxName.isEmpty()) {
        if (Start == 0 && Stop == -1) {
            if (host.UrlCheck) host.UrlCheck(host.HookOwner, line, nullptr);
            if (spelling) {
                EditAttr([](TAttribute& a) { a.SpellList.clear(); });
                if (host.SpellCheck) host.SpellCheck(host.HookOwner, line, 0, L.GetLineLength(line), nullptr);
            }
        }
        return true;
    }
    TStyleProperties& P = st.Properties;
    inComment = P.GetValue(spInComment);
    inScript = P.GetValue(spInScript);
    inTag = P.GetValue(spInTag);
    docComment = P.GetValue(spDocComment);
    bracketId = P.BracketId;
    force = st.Block.Force;
    blockId = st.Block.Id;
    hereDoc = st.Block.HereDocString;
    commentStyle = P.CommentStyle;
    b1 = P.Brace1Level;
    b2 = P.Brace2Level;
    b3 = P.Brace3Level;
    index = P.Index;
    tagNr = P.TagNr;
    ClearSOSC();
    st.SetValue(stScanned1, false);
    st.SetValue(stScriptEndTag, false);
    if (!inComment) P.NestedCommentIndex = 0;

    if (Multi()) {
        // Every scan selects its definition from the state alone, never from what the last scan left: start
        // from the markup definition.
        if (TQvCustomMemoStyles* h = syn.HtmlStyle()) {
            std::unique_lock<std::recursive_mutex> g = StyleGuard();
            // The order of the next steps counts: markup first, then the parent from
            // ScriptTypeOld, then the script kind. For a line inside PHP this gives HTML, parent
            // HTML, then the PHP slot, whatever the side pointed at before.
            side.Styles = h;
        }
        syn.SetScriptStylePointerOld(sideId, st);
        SetD(syn.SetScriptStylePointer(sideId, inScript ? P.ScriptType : scNone, st, false));
        if (!D) return true;
    }
    // An id stored under another definition may lie beyond this one's blocks and must not be used
    // as an index.
    if (blockId > int(D->Blocks.size())) blockId = -1;

    sBuf = thread ? L.GetLineStringFromThread(line) : L.GetLineString(line);
    // The thread has its own copy of the line; the store's unlocked length would race with an edit, and so would
    // its other plain readers (the indent below is measured on the copy).
    const int threadIndent = thread ? TQvMemoStrings::VisualIndentOf(s, host.FTabSize, true) : -1;
    n = thread ? int(s.size()) : std::min<int>(int(s.size()), L.GetLineLength(line));
    if (n < s.size()) sBuf.truncate(n);
    // A Stop at or beyond the line's length also counts as whole.
    whole = Start == 0 && (Stop == -1 || Stop >= n);
    if (!whole) {
        // Start counts from 1 here, with 0 taken as 1, and Stop is the number of characters. Start
        // 0 and Stop 5 keep the first five, and positions from here on refer to the cut text.
        const int from = std::max(1, Start) - 1;
        sBuf = Stop < 0 ? s.mid(from) : s.mid(from, Stop);
        n = int(s.size());
    }
    i = 0;
    SkipBlanks();
    inLineComment = P.GetValue(spInLineComment);
    isLine = st.Block.IsLine;
    lineString = P.GetValue(spLineString);

    // Line attribute upkeep.
    const int indent = thread ? threadIndent : L.GetVisualIndent(line, host.FTabSize, false, true);
    const bool wholeSpelling = whole && spelling;
    const bool wholeScan = whole;
    const bool bgWhole = bg && whole;
    if (bg) {
        // The analysis thread's scans write it all now, as they always did.
        EditAttr([&](TAttribute& a) {
            if (bgWhole) {
                a.SetTodoItem(false);
                a.TodoId = 0;
            }
            if (wholeSpelling) a.SpellList.clear();
            if (wholeScan) {
                // Temporary fold marks are removed where no fold level of 1 or more is set; a row
                // with such a level keeps them.
                if (a.TempNodeLevel < 1) {
                    a.SetTempNodeHead(false);
                    a.SetTempNodeBegin(false);
                    a.SetTempNodeEnd(false);
                    a.SetTempNodeEndBefore(false);
                    a.SetTempNodeClosed(false);
                    a.TempNodeLevel = -1;
                }
                if (a.TempRgn_Level < 1) {
                    a.SetTempRgn_Begin(false);
                    a.SetTempRgn_End(false);
                    a.SetTempRgn_Closed(false);
                    a.TempRgn_Level = -1;
                }
                a.Braces1.clear();
                a.Braces2.clear();
                a.Braces3.clear();
            }
            a.Indent = indent;
        });
    } else {
        // This thread's scans (painting, exports): the spelling marks are cleared now (the scan sets them again
        // as it goes); the indent, the temporary fold marks and the bracket strings when the scan ends.
        if (wholeSpelling) EditAttr([](TAttribute& a) { a.SpellList.clear(); });
        upkeepPending = true;
        upkeepWhole = wholeScan;
        upkeepIndent = indent;
    }
    if (host.UrlCheck) host.UrlCheck(host.HookOwner, line, nullptr);
    if (Halted()) return false;
    P.SetValue(spPainter12, false);

    prev = Cur();
    stepFrom = 0;
    if (I->anyRule) {
        int stall = 0, lastI = -1;
        while (i < n) {
            if (Halted()) return false;
            // Safety net: a position that no rule moves for several rounds is stepped over.
            if (i == lastI) {
                if (++stall > 8) { ++i; stall = 0; continue; }
            } else {
                stall = 0;
                lastI = i;
            }
            // T1 blanks.
            while (i < n && IsBlank(s[i])) { ClearSOSC(); ++i; }
            Note(srBlank);
            if (i >= n) break;
            ClearSOSC();
            // T2 numbers.
            {
                const QChar c = s[i];
                const QChar sep = D->DigitSeparator.isEmpty() ? QChar() : D->DigitSeparator[0];
                // Leaves the position on the number's last character, not behind it, so the later
                // rules still have a character to work on: "12.5;" goes from 0 to 3 and the word
                // rule takes the "5". A trailing digit separator moves it one back.
                if (c >= u'0' && c <= u'9' && c != sep) {
                    int j = i;
                    while (j < n) {
                        const char16_t u = s[j].unicode();
                        if ((u >= u'0' && u <= u'9') || u == u',' || u == u'-' || u == u'.' || u == u':') ++j;
                        else break;
                    }
                    i = j - 1;
                    if (!sep.isNull() && s[i] == sep && i > 0) --i;
                    Note(srWord);
                }
            }
            const bool stringOpen = bracketId >= 0;
            // T3 markup text.
            if (!D->AllowHighlightBetweenTags && (syn.FHtml || syn.FXML) && s[i] != u'<' && !inScript && !inTag &&
                !stringOpen && !BlockOpen() && !inComment) {
                const int r = Markup();
                Note(srMarkup);
                if (r == 2) break;
                if (r == 1 && i >= n) break;
            }
            // T4 bracket depth.
            if (!inComment && bracketId < 0 && !inLineComment) CountBrace();
            // T5 escape outside strings.
            if (EscapeOutside()) { Note(srEscape); continue; }
            // T6 block comments.
            if (i != lastT6) {
                lastT6 = i;
                const int r = BlockComments();
                Note(srComment);
                if (abandoned) return false;
                if (r == 1) continue;
                if (r == 2) break;
                if (i >= n) break;
            }
            // T7.
            if (syn.FHtml && inComment && inScript) inComment = false;
            // T8 line comments.
            {
                const int r = LineComments();
                Note(srLineComment);
                if (abandoned) return false;
                if (r == 1) continue;
                if (r == 2) break;
            }
            // T9 tags.
            if (syn.FHtml && i != lastT9) {
                lastT9 = i;
                const int r = Tags();
                Note(srTag);
                if (abandoned) return false;
                if (i >= n) break;
                if (r == 1) continue;
            }
            // T10 markup text, second form.
            if (syn.FHtml && !D->AllowHighlightBetweenTags && s[i] != u'<' && !inScript && !inTag &&
                bracketId < 0 && !inComment) {
                const int r = Markup();
                Note(srMarkup);
                if (r == 2) break;
                if (r == 1) continue;
            }
            // T11 here-documents, then blocks.
            if (i != lastT11) {
                lastT11 = i;
                // Leaves without a step of its own; the rest step after the loop reports the
                // remainder of the line.
                if (HereDocs()) break;
                const int r = Blocks();
                Note(srBlock);
                if (abandoned) return false;
                if (r == 2) break;
                if (r == 1) continue;
                if (i >= n) break;
            }
            // T12 markup text, XML form.
            if (syn.FXML && !D->AllowHighlightBetweenTags && s[i] != u'<' && bracketId < 0 && !BlockOpen() &&
                !inComment) {
                const int r = Markup();
                Note(srMarkup);
                if (r == 2) break;
                if (r == 1) continue;
            }
            // T13 escape outside strings.
            if (EscapeOutside()) { Note(srEscape); continue; }
            // T14 strings.
            if (i != lastT14) {
                lastT14 = i;
                const int r = Strings();
                Note(srString);
                if (abandoned) return false;
                if (r == 1) continue;
                if (r == 2) break;
                if (i >= n) break;
            }
            // T15 word run.
            WordRun();
            Note(srWord);
            if (abandoned) return false;
        }
    }
    Note(srRest, true);
    if (Halted()) return false;

    // Write back.
    P.SetValue(spInComment, inComment);
    bool nextWrapped = false;
    // When the next row continues this one by word wrap, both form one logical line, so a line
    // comment or a line-bound string has to reach into it.
    if (whole && (host.FWordWrap || host.FForceWrap) && line + 1 < L.GetCount()) nextWrapped = L.IsLineWrapped(line + 1);
    if (whole && !nextWrapped) {
        inLineComment = false;
        isLine = false;
        // For definitions whose strings end with the line, an unclosed quote is forgotten here
        // instead of colouring the lines below.
        if (lineString) bracketId = -1;
        lineString = false;
    }
    P.SetValue(spInLineComment, inLineComment);
    st.Block.IsLine = isLine;
    P.SetValue(spLineString, lineString);
    P.SetValue(spInScript, inScript);
    P.CommentStyle = std::int8_t(commentStyle);
    P.SetValue(spDocComment, docComment);
    P.BracketId = std::int8_t(bracketId);
    st.Block.Force = force;
    st.Block.Id = std::int8_t(blockId);
    st.Block.HereDocString = hereDoc;
    P.Brace1Level = b1;
    P.Brace2Level = b2;
    P.Brace3Level = b3;
    // Copies the open block's highlighting switches into the state, so that its readers need not
    // look up the definition.
    if (BlockOpen()) {
        const TBlock& b = Blk();
        st.Block.HighlightKeywords = b.HighlightKeywords;
        st.Block.HighlightSymbols = b.HighlightSymbols;
        st.Block.HighlightBlocks = b.HighlightBlocks;
        st.Block.HighlightNumbers = b.HighlightNumbers;
        st.Block.HighlightStrings = b.HighlightStrings;
        st.Block.HighlightChars = b.HighlightChars;
    }
    P.SetValue(spInTag, inTag);
    P.Index = std::int8_t(index);
    // Outside a tag the number of the last tag stays in the style.
    if (inTag) P.TagNr = std::int8_t(tagNr);
    // A line block ends with its line. This comes after the general write-back because it
    // overrides the id stored there, and not before a wrapped row, which still belongs to the
    // line.
    if (Start == 0 && Stop == -1 && BlockOpen() && Blk().LineBlock && !nextWrapped) {
        st.Block.Id = -1;
        st.Block.IsLine = false;
    }
    if (D->SyntaxName == u"PlainText" && Start == 0 && Stop == -1) {
        if (host.UrlCheck) host.UrlCheck(host.HookOwner, line, nullptr);
        if (spelling) {
            EditAttr([](TAttribute& a) { a.SpellList.clear(); });
            if (host.SpellCheck) host.SpellCheck(host.HookOwner, line, 0, n, nullptr);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------

TQvLineScanner::TQvLineScanner(TQvMemoStrings* lines, TQvActiveSyntax* syntax, TQvScannerHost* host)
    : FLines(lines), FSyntax(syntax), FHost(host)
{
    FSide[0] = std::make_unique<TSideData>();
    FSide[1] = std::make_unique<TSideData>();
}

// Defined here, where TSideData is complete; unique_ptr needs the full type to delete it.
TQvLineScanner::~TQvLineScanner() = default;

// Applies one line to Style in place. False stands for a line out of range, a halt, or an editor
// that cannot paint at present; the caller must then not take Style as the state after the line.
QV_TYPING_PATH bool TQvLineScanner::GetUpLineStyleFromThread(int LineNo, int Start, int Stop, TStyle& Style, bool /*bCheckFolding*/,
                                              bool bCheckSpelling, bool bThread, bool bThreadInSync)
{
    TQvMemoStrings& L = Store();
    const bool bg = bThread || bThreadInSync;
    // The analysis thread reads the row count under the store's lock: this thread inserts rows under it.
    std::int64_t count = 0;
    {
        std::unique_lock g(L.LockObject(), std::defer_lock);
        if (bg) g.lock();
        count = L.GetCount();
    }
    if (FHost->FClosing || LineNo < 0 || LineNo >= count) return false;
    if (bg && FHost->FHaltBkThread) return false;
    if (!FHost->FHasBitmap || FHost->FSuspendPainting || FHost->FHexView) return false;
    // An empty range changes nothing, so Style already is the answer.
    if (Stop == 0) return true;
    // bThreadInSync works with the thread side's definitions but reads the line through the
    // ordinary getter; bThread alone selects the thread's copy.
    TScanRun run(*this, L, bg ? TQvActiveSyntax::sideThread : TQvActiveSyntax::sideUI, Style, LineNo);
    run.spelling = bCheckSpelling;
    run.bg = bg;
    run.thread = bThread;
    return run.Run(Start, Stop);
}

// Runs the whole line on the user-interface side without spelling and reports each step to sink.
// The run keeps a pointer to sink, which has to live until the call returns. Style changes as in
// an ordinary scan.
bool TQvLineScanner::WalkLineSteps(int LineNo, TStyle& Style, const TScanStepSink& sink)
{
    TQvMemoStrings& L = Store();
    if (FHost->FClosing || LineNo < 0 || LineNo >= L.GetCount()) return false;
    TScanRun run(*this, L, TQvActiveSyntax::sideUI, Style, LineNo);
    run.sink = &sink;
    return run.Run(0, -1);
}

QV_TYPING_PATH void TQvLineScanner::ClearStyle(TStyle& a, bool bFolding)
{
    a.SetValue(stCached, false);
    // Keeps the tag-before-script and Hyperscript-attribute flags and every flag from bit 17 up;
    // the others go, the in-comment and in-script flags among them.
    a.Properties.FBooleanArray &= (1u << spTagBeforeScript) | (1u << spHyperscriptAttr) | 0xFFFE0000u;
    a.Properties.CommentStyle = 0;
    a.Properties.BracketId = -1;
    a.NodeSection = -1;
    a.Block.Id = -1;
    a.Block.Cache.clear();
    a.Block.Force = false;
    a.Block.IsLine = false;
    a.Properties.ScriptType = scNone;
    a.Properties.ScriptTypeOld = scNone;
    a.Properties.ScriptStringId = -1;
    a.Properties.Index = -1;
    a.Properties.Brace1Level = a.Properties.Brace2Level = a.Properties.Brace3Level = 0;
    if (bFolding) {
        a.NodeStyles.clear();
        a.RegionStyles.clear();
    }
}

// A negative index answers a cleared state marked as cached, since the state before the first line
// is known. An index past the end gives the same state marked as not cached.
QV_TYPING_PATH TStyle TQvLineScanner::GetLineStyle(int index, bool& bCached) const
{
    TQvMemoStrings& L = Store();
    TStyle s;
    if (index < 0 || index >= L.GetCount()) {
        ClearStyle(s, true);
        bCached = index < 0;
        return s;
    }
    s = L.GetLineStyleCopy(index);
    bCached = s.GetValue(stCached);
    return s;
}

void TQvLineScanner::SetLineStyle(int index, const TStyle& LineStyle)
{
    TQvMemoStrings& L = Store();
    if (FHost->FClosing || index < 0 || index >= L.GetCount()) return;
    TStyle s = LineStyle;
    // The mark is set on a copy, so the caller's style is not changed.
    s.SetValue(stCached, true);
    L.SetLineStyle(index, s);
}

// Stores the style with the cached mark the caller gave it, unlike SetLineStyle, which sets the
// mark itself.
void TQvLineScanner::SetLineStyleFromThread(int index, const TStyle& LineStyle)
{
    TQvMemoStrings& L = Store();
    if (FHost->FClosing) return;
    L.SetLineStyle(index, LineStyle);
}

static_assert(stCached == TQvMemoStrings::kStyleCachedBit, "the store clears the scanner's valid bit");

QV_TYPING_PATH void TQvLineScanner::ClearLineStylesFrom(int index)
{
    TQvMemoStrings& L = Store();
    // The store walks only the rows that were ever given a state, not the whole tail of the text.
    L.ClearCachedStylesFrom(index);
}

void TQvLineScanner::ResetAllLineStyles()
{
    if (FHost->FClosing) return;
    ClearLineStylesFrom(0);
}

// Without bForce only the fold stacks of a row that is already cached are replaced and its scan
// state is kept; with bForce the whole style is stored and the row becomes cached.
void TQvLineScanner::UpdateCachedLineStyle(int line, const TStyle& Style, bool bForce)
{
    try {
        bool cached = false;
        TStyle e = GetLineStyle(line, cached);
        if (!bForce && !cached) return;
        if (bForce) e = Style;
        e.NodeStyles = Style.NodeStyles;
        e.RegionStyles = Style.RegionStyles;
        SetLineStyle(line, e);
    } catch (...) {
    }
}

// Produces the state after line stopat. It goes up to the nearest cached row and scans down again:
// with stopat 10 and row 7 cached, Style starts as row 7's and rows 8, 9 and 10 are scanned and
// stored.
QV_TYPING_PATH void TQvLineScanner::GetUpStyle(TStyle& Style, int stopat, bool bFolding)
{
    TQvMemoStrings& L = Store();
    if (FHost->FClosing) return;
    ClearStyle(Style, bFolding);
    const int count = int(L.GetCount());
    const TQvCustomMemoStyles* d = FSyntax->SyntaxStyles();
    if (count == 0 || !d || d->SyntaxName.isEmpty() || stopat < 0) return;
    if (stopat >= count) stopat = count - 1;
    int cur = stopat, steps = 0, begin = 0;
    bool found = false;
    for (;;) {
        bool cached = false;
        TStyle e = GetLineStyle(cur, cached);
        if (cached) {
            Style = e;
            found = true;
            begin = cur + 1;
            break;
        }
        Style = e;
        --cur;
        ++steps;
        if (cur < 0) {
            begin = 0;
            break;
        }
        // After more than 100 uncached rows a blank line is accepted as the starting point, which
        // bounds the cost of a jump into a long text. The fold stacks are unknown there, so
        // folding is switched off for the rest of the call.
        if ((cur == 0 || steps > 100) && LineBlank(L, cur)) {
            begin = cur;
            bFolding = false;
            break;
        }
    }
    // The wanted row itself was cached and Style already holds its state.
    if (found && begin > stopat) return;
    for (int k = begin; k <= stopat && k < count; ++k) {
        if (k == 0) ClearStyle(Style, bFolding);
        // A scan that was refused or halted ends the walk before its incomplete state can be
        // stored.
        if (!GetUpLineStyle(k, 0, -1, Style, bFolding)) return;
        bool cached = false;
        (void)GetLineStyle(k, cached);
        if (FHost->FUpdate || !cached) SetLineStyle(k, Style);
    }
}

// Takes the state after the line above and scans the first Stop characters of this line, so the
// answer is the language at that column. Markup inside a style attribute is reported as CSS if the
// host offers the test.
TScriptType TQvLineScanner::ScanStyleAt(int LineNo, int Stop, TStyle& Style)
{
    if (FHost->FClosing) return scNone;
    GetUpStyle(Style, LineNo - 1, false);
    if (Stop > 0) GetUpLineStyle(LineNo, 0, Stop, Style, false);
    TScriptType t = Style.Properties.ScriptType;
    if (t == scHtml && FHost->FindInlineStyleAttr && FHost->FindInlineStyleAttr(Stop, LineNo)) t = scCSS;
    return t;
}

TQvCustomMemoStyles* TQvLineScanner::GetStyleAt(int cx2, int cy, TStyle& AStyle)
{
    TQvCustomMemoStyles* d = FSyntax->StyleOfBlockKind(ScanStyleAt(cy, cx2, AStyle));
    return d ? d : FSyntax->SyntaxStyles();
}

// With a given the object is cleared directly, and neither the index nor the store is used; with
// null the row is changed through the store.
void TQvLineScanner::ClearTempLineAttribute(int index, TAttribute* a)
{
    TQvMemoStrings& L = Store();
    const auto clear = [](TAttribute& t) {
        t.SetTempTag(false);
        t.SetTempNodeHead(false);
        t.SetTempNodeBegin(false);
        t.SetTempNodeEnd(false);
        t.SetTempNodeEndBefore(false);
        t.SetTempNodeClosed(false);
        t.SetTempRgn_Begin(false);
        t.SetTempRgn_End(false);
        t.SetTempRgn_Closed(false);
        t.TempNodeTopIdNr = -1;
        t.TempNodeLevel = -1;
        t.TempRgn_Level = -1;
        t.ceTempListItem = ceNone;
        t.TempNodeTopIdNrList.clear();
    };
    if (a) {
        clear(*a);
        return;
    }
    if (index < 0 || index >= L.GetCount()) return;
    L.ModifyLineAttribute(index, clear);   // a row without an object keeps its compact form
}

void TQvLineScanner::ClearTempLineAttributes(int nStart, int nEnd)
{
    TQvMemoStrings& L = Store();
    const int count = int(L.GetCount());
    if (nStart < 0) nStart = 0;
    if (nEnd < 0 || nEnd >= count) nEnd = count - 1;
    // The lock is held over the whole range, so the analysis thread, which copies attributes under
    // it, cannot see a half-cleared range. In an empty text nEnd becomes -1 and the loop does not
    // run.
    std::lock_guard g(L.LockObject());
    for (int k = nStart; k <= nEnd; ++k) ClearTempLineAttribute(k, nullptr);
}

// Turns the temporary fold and list marks into the ones in force, in one change of the row. The
// closed flags are not among them, so a fold the user has collapsed remains marked as closed.
void TQvLineScanner::CopyTempToLineAttribute(int index)
{
    TQvMemoStrings& L = Store();
    if (index < 0 || index >= L.GetCount()) return;
    L.ModifyLineAttribute(index, [](TAttribute& a) {
        a.SetTag(a.TempTag());
        a.SetNodeHead(a.TempNodeHead());
        a.SetNodeBegin(a.TempNodeBegin());
        a.SetNodeComment(a.TempNodeComment());
        a.SetNodeEnd(a.TempNodeEnd());
        a.SetNodeEndBefore(a.TempNodeEndBefore());
        a.SetRgn_Begin(a.TempRgn_Begin());
        a.SetRgn_End(a.TempRgn_End());
        a.NodeLevel = a.TempNodeLevel;
        a.Rgn_Level = a.TempRgn_Level;
        a.ceListItem = a.ceTempListItem;
        a.NodeTopIdNr = a.TempNodeTopIdNr;
        a.NodeTopIdNrList = a.TempNodeTopIdNrList;
    });
}

void TQvLineScanner::ClearLineAttribute(int index, bool bCheckNode)
{
    TQvMemoStrings& L = Store();
    if (index < 0 || index >= L.GetCount()) return;
    if (bCheckNode) {
        // Flags only: reading them makes no attribute object.
        const auto flag = [&](int bit) { return L.RowFlag(index, bit); };
        // The hooks run before the flags are cleared, since afterwards nothing would show that the
        // row held a collapsed fold or region.
        if (((flag(abNodeClosed) && flag(abNodeHead)) || (flag(abSelNodeClosed) && flag(abSelNodeHead))) &&
            FHost->SetNodeCollapsed)
            FHost->SetNodeCollapsed(index);
        if (flag(abRgn_Closed) && flag(abRgn_Begin) && FHost->SetRegionCollapsed) FHost->SetRegionCollapsed(index);
    }
    L.ModifyLineAttribute(index, [](TAttribute& a) {
        a.SetTag(false);
        a.SetNodeHead(false);
        a.SetSelNodeHead(false);
        a.SetNodeBegin(false);
        a.SetNodeEnd(false);
        a.SetSelNodeEnd(false);
        a.SetNodeClosed(false);
        a.SetSelNodeClosed(false);
        a.SetRgn_Begin(false);
        a.SetRgn_End(false);
        a.SetRgn_Closed(false);
        a.SelNodeTopIdNr = -1;
        a.Rgn_Level = -1;
        a.NodeLevel = -1;
        a.NodeTopIdNr = -1;
        a.NodeTopIdNrList.clear();
    });
    // With its fold marks gone, no fold would be left to bring a hidden row back, so it is shown
    // again.
    L.SetHiddenLine(index, false);
}
