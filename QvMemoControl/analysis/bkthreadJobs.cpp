// Jobs of the background analysis thread: line-state rescan, fold scan, current fold, braces, word in method,
// spelling of the visible lines and the to-do list.
#include "bkthread.h"
#include "QvMemoControl/textio/QvBlanks.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <random>

namespace {

using QvBlanks::IsBlankOrNbsp;

// An empty line counts as blank too, since the loop finds nothing to reject. TFoldScan::Line
// returns an empty string for an index outside the text, so such a line also passes as blank here.
bool IsBlankLine(const QString& s) {
    for (QChar c : s)
        if (!IsBlankOrNbsp(c)) return false;
    return true;
}

// Returns -1 for an empty or all-blank line. Callers that go on to cut the text at this index must
// test for that first.
int FirstNonBlank(const QString& s) {
    for (int i = 0; i < s.size(); ++i)
        if (!IsBlankOrNbsp(s[i])) return i;
    return -1;
}

// Ids are drawn at random instead of counted, so no counter has to be kept between scans. The
// result is never negative, which matters because FindFoldEnd takes a negative id to mean that
// there is no fold. The generator is seeded once per thread.
int NewNodeId() {
    thread_local std::mt19937 gen{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 2147483645)(gen);
}

// A fold token: "|"-separated alternatives, each with its markers: ~ (only letters, blanks or allowed symbols
// before it), ^ (first text of the line), a leading \u00A8 (its last occurrence counts).
struct TTokenAlt {
    // The text to search for, with its leading markers already stripped. It is never empty,
    // because TToken drops an alternative that consists of markers alone.
    QString text;
    bool word = false, first = false, last = false;
};

struct TToken {
    QList<TTokenAlt> alts;
    bool word = false, first = false, last = false;   // set when any alternative has the marker
    explicit TToken(const QString& spec) {
        // Markers may come in any order before the text. The spec "^~begin|{" yields two
        // alternatives: "begin" with word and first set, and "{" with no marker. The token as a
        // whole then reports word and first as true, although "{" has neither.
        for (QString t : spec.split(u'|', Qt::SkipEmptyParts)) {
            TTokenAlt a;
            for (;;) {
                if (t.startsWith(u'~')) a.word = true;
                else if (t.startsWith(u'^')) a.first = true;
                else if (t.startsWith(QChar(0xA8))) a.last = true;
                else break;
                t.remove(0, 1);
            }
            // A part made of markers alone leaves no text. Searching for an empty string would
            // succeed at every start position, so the part is dropped, and a spec such as "~"
            // gives a token for which empty() is true.
            if (t.isEmpty()) continue;
            a.text = t;
            word |= a.word;
            first |= a.first;
            last |= a.last;
            alts.append(a);
        }
    }
    bool empty() const { return alts.isEmpty(); }
};

// 0-based index of the token in the line from `from` on (the earliest alternative; the latest for "last"
// alternatives), or -1; len receives the matched length.
int FindToken(const QString& line, const TToken& tok, bool caseSens, const QString& allowed, int from = 0,
              int* len = nullptr) {
    const Qt::CaseSensitivity cs = caseSens ? Qt::CaseSensitive : Qt::CaseInsensitive;
    int best = -1, bestLen = 0;
    for (const TTokenAlt& a : tok.alts) {
        // The search for a last alternative covers the whole line and ignores `from`, so the next
        // test has to throw out a hit that lies before it. A plain alternative starts looking at
        // `from`.
        const int p = int(a.last ? line.lastIndexOf(a.text, -1, cs) : line.indexOf(a.text, from, cs));
        if (p < 0 || p < from) continue;
        // The comparison is with the first text of the whole line, not with the first text after
        // `from`. A repeated search that starts behind that column therefore finds no further hit
        // for such an alternative.
        if (a.first && FirstNonBlank(line) != p) continue;
        bool ok = true;
        if (a.word)
            for (int i = 0; i < p && ok; ++i) {
                const QChar c = line[i];
                ok = c.isLetter() || IsBlankOrNbsp(c) || allowed.contains(c);
            }
        if (!ok) continue;
        // On a tie the alternative listed first stays, and its length is the one reported:
        // "end|endif" on the line "endif" gives index 0 and length 3. In a token that mixes plain
        // and last alternatives each one is compared by its own rule, so a last hit at 8 replaces
        // a plain hit at 3.
        if (best < 0 || (a.last ? p > best : p < best)) {
            best = p;
            bestLen = int(a.text.size());
        }
    }
    if (len) *len = bestLen;
    return best;
}

// The two property bits are the ones by which ScanTodoItems recognises comment text; either of
// them, or a BracketId of 0 or more, rules the position out for every caller. Brace matching also
// rejects block id -2, so it is stricter than the fold scan.
bool IsCodeState(const TStyle& st, bool forBraces) {
    if (st.Properties.GetValue(2) || st.Properties.GetValue(7) || st.Properties.BracketId >= 0) return false;
    return !forBraces || st.Block.Id != -2;
}

}  // namespace

// The state at the end of the line above, advanced over line FLine up to FStop.
void TBackgroundThread::ScanStyleToPosition() {
    if (FLine > 0) {
        bool cached = false;
        FStyle = FHost->GetLineStyle(FLine - 1, cached);
    } else {
        FHost->ClearStyle(FStyle, false);
    }
    FHost->GetUpLineStyleFromThread(FLine, 0, FStop, FStyle, false, FSpellCheck, true, false);
}

// Only the characters before index are scanned, so the token at index does not influence its own
// verdict. Every call scans the line again from column 0, which is why callers look for a
// candidate character first. FLine, FStop and FStyle keep what this call puts there, while
// FSpellCheck is restored so that the probe does no spelling work.
bool TBackgroundThread::IsCodeAt(int line, int index, bool forBraces) {
    FLine = line;
    FStop = index;
    const bool spell = FSpellCheck;
    FSpellCheck = false;
    ScanStyleToPosition();
    FSpellCheck = spell;
    return IsCodeState(FStyle, forBraces);
}

// One state object is carried from line to line, so each line starts where the one above ended,
// and the state after each line is stored for later calls of ScanStyleToPosition. Exit comes back
// only when the pause between blocks is cut short by a stop; the other ways out return Count.
TBackgroundThread::TPass TBackgroundThread::RescanSyntax(bool bFold) {
    if (!St().IsQvMemo || Halted()) return TPass::Count;
    const int n = FHost->LineCountFromThread();
    St().RegionNodes = true;
    TStyle style;
    FHost->ClearStyle(style, true);
    FHost->ClearTempLineAttributes(0, n);
    for (int i = 0; i < n; ++i) {
        if (MustStop()) return TPass::Count;
        FHost->GetUpLineStyleFromThread(i, 0, -1, style, false, true, true, false);
        style.SetValue(0, true);
        FHost->SetLineStyleFromThread(i, style);
        if (FHost->LineCountFromThread() != n) {
            St().UpdateSyntax = true;
            FHost->SetUpdateFolding(true);
            return TPass::Count;
        }
        // Long texts give way for a millisecond after every 500 lines: 12000 lines make 24 pauses,
        // while 5000 lines or fewer make none. Counting with i + 1 avoids a pause right after the
        // first line.
        if (n > 5000 && (i + 1) % 500 == 0 && WaitStop(1)) return TPass::Exit;
    }
    // The requests are cleared only after the last line. A pass stopped halfway returns before
    // this point and leaves UpdateSyntax as it was.
    FHost->SetUpdateFolding(false);
    St().UpdateSyntax = false;
    if (bFold) UpdateFoldData();
    return TPass::Count;
}

// ---- fold scan ----

namespace {

// Helper for a single fold scan. The line count is fixed when it is built, and psyn must point to
// the definition of the current line before any helper that reads it is called, because an
// embedded language can change the definition from line to line.
struct TFoldScan {
    IQvBkThreadHost* host;
    const TBkSyntax* psyn;
    TBkEditorState& st;
    int n;
    QList<QString> lines;   // read lazily, each line once
    QList<bool> have;

    QString Line(int i) {
        if (i < 0 || i >= n) return {};
        if (!have[i]) {
            lines[i] = host->GetLineStringFromThread(i);
            have[i] = true;
        }
        return lines[i];
    }
    // With folding on indentation switched off every line reports 0. Comparisons of two lines then
    // find them equal, so a line without a rule can't open a node by having a deeper line below
    // it.
    int Indent(int i) { return psyn->NodeOpt_FoldOnIndention ? host->GetLineAttributesFromThread(i).Indent : 0; }

    // Index of the first comment token that stands with only blanks before it, or -1.
    int CommentTokenPos(const QString& s) {
        const int f = FirstNonBlank(s);
        if (f < 0) return -1;
        const QString rest = s.mid(f);
        if (!psyn->LineCommentA.isEmpty() && rest.startsWith(psyn->LineCommentA)) return f;
        if (!psyn->LineCommentB.isEmpty() && rest.startsWith(psyn->LineCommentB)) return f;
        const auto oneLine = [&](const QString& a, const QString& b) {
            return !a.isEmpty() && !b.isEmpty() && rest.startsWith(a) && rest.indexOf(b, a.size()) >= 0;
        };
        if (oneLine(psyn->CommentStartA, psyn->CommentEndA) || oneLine(psyn->CommentStartB, psyn->CommentEndB)) return f;
        return -1;
    }
    // A margin comment that is really a region marker of the leading comment-region rules.
    bool IsRegionMarkerLine(const QString& s) {
        // The loop ends at the first rule of another level, so comment-region rules have to stand
        // at the front of the list to be seen. A rule "^//{" matches a line that begins with "//{"
        // in column 0. The text after ^ is compared whole, with case, and is not split at "|".
        for (const TBkFoldNode& nd : psyn->Nodes) {
            if (nd.level != nltCommentRegion) break;
            for (const QString& t : {nd.wId, nd.wEnd})
                if (t.startsWith(u'^') && t.size() > 1 && s.startsWith(t.mid(1))) return true;
        }
        return false;
    }
    bool IsCommentLine(const QString& s) {
        const int p = CommentTokenPos(s);
        if (p < 0) return false;
        return p > 0 || !IsRegionMarkerLine(s);
    }
    bool IsMarginComment(const QString& s) {
        if (CommentTokenPos(s) != 0 || IsRegionMarkerLine(s)) return false;
        // A definition that folds by indentation and has no default begin or end accepts only
        // ruler-like comments as margin comments. A plain comment in column 0 is then treated as
        // no margin comment by the searches that step over such lines.
        if (psyn->NodeOpt_DefaultBegin.isEmpty() && psyn->NodeOpt_DefaultEnd.isEmpty() && psyn->NodeOpt_FoldOnIndention)
            return s.contains(QStringLiteral("----")) || s.contains(QStringLiteral("****"));
        return true;
    }
    bool IsIndentedComment(const QString& s) { return CommentTokenPos(s) > 0; }

    // Looks for the marker text anywhere in the line, with case and without regard to ~ or ^.
    // CommentBlockEnd uses it so that a line comment holding a region marker does not start a run
    // of folded line comments.
    bool HasRegionMarker(const QString& s) {
        for (const TBkFoldNode& nd : psyn->Nodes) {
            if (nd.level != nltRegion && nd.level != nltCommentRegion) continue;
            for (const TTokenAlt& a : TToken(nd.wId).alts)
                if (s.contains(a.text)) return true;
        }
        return false;
    }

    // End line of the comment block starting on line i, or -1 when none starts there.
    int CommentBlockEnd(int i) {
        const QString s = Line(i);
        // Two negative results have different meanings: -2 says the opener is not on the line, so
        // the next kind of comment may be tried, while -1 is a final no. Without the distinction a
        // comment opened and closed on one line would go on to be tested as another kind.
        const auto blockFrom = [&](const QString& start, const QString& end) -> int {
            if (start.isEmpty() || end.isEmpty()) return -2;
            const int p = s.indexOf(start);
            if (p < 0) return -2;
            // An opener behind a line comment is part of that comment's text and opens nothing.
            // The test below does the same for an opener of the first kind that stands behind one
            // of the second kind.
            const int lc = psyn->LineCommentA.isEmpty() ? -1 : s.indexOf(psyn->LineCommentA);
            if (lc >= 0 && lc < p) return -1;
            if (start != psyn->CommentStartB && !psyn->CommentStartB.isEmpty()) {
                const int sb = s.indexOf(psyn->CommentStartB);
                if (sb >= 0 && sb < p) return -1;
            }
            if (s.indexOf(end, p + start.size()) >= 0) return -1;   // one line: no fold
            // A block that is not closed runs to the last line. The end token is searched as plain
            // text in the lines below, and the first line that contains it ends the block.
            for (int k = i + 1; k < n; ++k)
                if (Line(k).contains(end)) return k;
            return n - 1;
        };
        int e = blockFrom(psyn->CommentStartA, psyn->CommentEndA);
        if (e == -2) e = blockFrom(psyn->CommentStartB, psyn->CommentEndB);
        if (e != -2) return e;
        if (!psyn->NodeOpt_FoldLineComments || !st.FoldComments || HasRegionMarker(s)) return -1;
        const int f = FirstNonBlank(s);
        if (f < 0) return -1;
        for (const QString& tok : {psyn->LineCommentA, psyn->LineCommentB}) {
            if (tok.isEmpty() || !s.mid(f).startsWith(tok)) continue;
            int k = i;
            while (k + 1 < n) {
                const QString t = Line(k + 1);
                const int g = FirstNonBlank(t);
                if (g < 0 || !t.mid(g).startsWith(tok)) break;
                ++k;
            }
            return k > i ? k : -1;
        }
        return -1;
    }
};

// A one-word signature of a line for rules without a function-list pattern.
// The line's code (before a line comment) ends with ";".
bool EndsStatement(const QString& Line, const QString& LineComment) {
    // For "void f();  // note" the view is cut at the comment and trimmed to "void f();", so the
    // answer is true. If the line comment opens the line, nothing is left and the answer is false.
    // The view refers to Line and must not outlive it.
    QStringView code(Line);
    if (!LineComment.isEmpty())
        if (const qsizetype c = Line.indexOf(LineComment); c >= 0) code = code.left(c);
    code = code.trimmed();
    return code.endsWith(u';');
}

QString SignatureName(const QString& s, const QString& syntaxName) {
    const QString sn = syntaxName.toLower();
    // For style sheets the text before the brace is the name. A line without a brace is accepted
    // as a selector whose brace follows below, unless it holds ";" or a comment: "color: red;"
    // gives an empty name, ".box" gives ".box".
    if (sn == u"css" || sn == u"sass" || sn == u"less") {
        const int b = s.indexOf(u'{');
        if (b >= 0) return s.left(b).trimmed();
        if (s.contains(u';') || s.contains(QStringLiteral("/*")) || s.contains(QStringLiteral("//"))) return {};
        return s.trimmed();
    }
    const auto lastWord = [](const QString& t) {
        const QString x = t.trimmed();
        int k = x.size();
        while (k > 0 && !IsBlankOrNbsp(x[k - 1])) --k;
        return x.mid(k).trimmed();
    };
    const int par = s.indexOf(u'(');
    if (par >= 0) {
        // Before the parenthesis only characters of a declaration are allowed. "int Foo::Bar(int
        // a)" passes and yields "Foo::Bar", while "x = f(1)" fails at "=" and yields nothing. "if
        // (a)" yields "if"; such words have to be listed in NodeOpt_AutoIdExcludes for the caller
        // to drop them.
        for (int i = 0; i < par; ++i) {
            const QChar c = s[i];
            if (c.isLetterOrNumber() || IsBlankOrNbsp(c) || QStringLiteral("-.:]_~").contains(c) ||
                (c.unicode() >= 64 && c.unicode() <= 91))
                continue;
            return {};
        }
        return lastWord(s.left(par));
    }
    // Without a parenthesis the name comes from the leading run of allowed characters: "procedure
    // Run;" stops at ";" and gives "Run", and a line that starts with "{" gives an empty name. The
    // dot is allowed before a parenthesis but not here.
    int e = 0;
    while (e < s.size() && (s[e].isLetterOrNumber() || IsBlankOrNbsp(s[e]) || QStringLiteral("-:_~").contains(s[e]))) ++e;
    return lastWord(s.left(e));
}

}  // namespace

// Walks the lines downwards, picks one rule per line and finds the end of its node by counting
// tokens, by a pair on the same line or by indentation. Results go into the temporary fold fields,
// and UpdateFoldData hands them over at the end. The direction matters: a node writes its level
// into the lines it encloses, and heads further down read their depth from there.
void TBackgroundThread::ScanFoldNodes(bool bFull) {
    TBkEditorState& s = St();
    s.RegionNodes = true;
    FHost->ClearStyle(FStyle, true);
    // Levels are read back from the lines and counted up, so fields left from an earlier scan
    // would push new nodes deeper. A scan without bFull relies on fields that are already cleared.
    if (bFull) FHost->ClearTempLineAttributes(0, -1);
    const int n = FHost->LineCountFromThread();
    // Each entry holds the range in force for its kind, with StartLine -1 for none. The outer
    // ranges of the same kind wait in stacks and return when the inner one has ended.
    TNodeLevelInfo ranges[3];   // namespace, class, method
    QList<TNodeLevelInfo> stacks[3];
    const auto finish = [&](bool early) {
        if (early && (Terminated() || Halted())) {
            // The rescan before this scan has already cleared the request: cut short by a pause (the editor
            // losing the focus), the folds of this text would never be made.
            if (!Closing()) FHost->SetUpdateFolding(true);
            return;
        }
        FHost->SetUpdateFolding(false);
        UpdateFoldData();
    };

    const auto writeNode = [&](int a, int e, int L, TCEListItemType t) {
        if (s.OnlyDisplayNamedFolds && t == ceNone) return;
        if (s.IgnoreSmallFolds && e - a + 1 < s.IgnoreSmallFoldsNr) return;
        TAttribute sa = FHost->GetLineAttributesFromThread(a);
        // If the line already heads a node in the current, non-temporary fields, its id is taken
        // over, so the fold keeps its identity through a rescan. Otherwise the node gets a new id.
        int id = (sa.GetValue(abNodeHead) || sa.GetValue(abSelNodeHead)) && sa.NodeTopIdNr > 0 ? sa.NodeTopIdNr
                                                                                            : NewNodeId();
        sa.TempNodeTopIdNr = id;
        sa.SetValue(abTempNodeHead, true);
        sa.TempNodeLevel = std::int8_t(L);
        sa.SetValue(abTempNodeBegin, false);
        sa.SetValue(abTempNodeEnd, a == e);
        sa.SetValue2(ab2TempNodeEndBefore, false);
        if (t != ceNone) sa.ceTempListItem = t;
        // A node on a single line is head and end at once, so its id goes into the end list of
        // that same line.
        if (a == e) sa.TempNodeTopIdNrList.append(id);
        FHost->SetTempNodeFromThread(a, sa);
        if (e > a) {
            // The end line is left out of this loop and handled below, since it also receives the
            // end mark and the id. Nodes found later inside the range overwrite the level of their
            // own lines.
            for (int k = a + 1; k < e; ++k) {
                TAttribute m = FHost->GetLineAttributesFromThread(k);
                m.TempNodeLevel = std::int8_t(L);
                FHost->SetTempNodeFromThread(k, m);
            }
            TAttribute ea = FHost->GetLineAttributesFromThread(e);
            ea.TempNodeTopIdNr = id;
            ea.SetValue(abTempNodeEnd, true);
            ea.SetValue(abTempNodeBegin, false);
            ea.SetValue(abTempNodeHead, false);
            ea.SetValue2(ab2TempNodeEndBefore, false);
            ea.TempNodeLevel = std::int8_t(L);
            if (t != ceNone) ea.ceTempListItem = t;
            // Several nodes may end on one line. The list collects all their ids, while
            // TempNodeTopIdNr keeps the one written last: if outer node 7 and inner node 9 both
            // end here, the list is 7, 9 and the single number is 9.
            ea.TempNodeTopIdNrList.append(id);
            FHost->SetTempNodeFromThread(e, ea);
            const int r = t == ceNS ? 0 : t == ceClass ? 1 : t == ceMethod ? 2 : -1;
            if (r >= 0) {
                stacks[r].prepend(ranges[r]);
                ranges[r] = {a, e, std::int8_t(L)};
            }
        }
    };

    int L = 1;
    int i = 0;
    TFoldScan fs{FHost, nullptr, s, n, QList<QString>(n), QList<bool>(n, false)};
    // The last line can't head a node, as nothing follows it. A text of no lines or one line skips
    // the loop and goes straight to finish, which still hands over the empty result.
    while (i < n - 1) {
        if (MustStop()) return finish(true);
        FLine = i;
        FSyntax = FHost->GetSyntaxAtLineFromThread(i, FStyle);
        if (!FSyntax) {
            ++i;
            continue;
        }
        const TBkSyntax& syn = *FSyntax;
        // FNode is the fallback for a line that matches no rule. It carries the default begin and
        // end of the definition in force, and has to be refilled for each line because that
        // definition may change.
        FNode.wStart = syn.NodeOpt_DefaultBegin;
        FNode.wEnd = syn.NodeOpt_DefaultEnd;
        fs.psyn = FSyntax.get();

        // Comment block.
        const int ce = fs.CommentBlockEnd(i);
        if (ce > i) {
            if (s.IgnoreSmallFolds && ce - i < s.IgnoreSmallFoldsNr) {
                i = ce + 1;
                continue;
            }
            // A block of up to four lines, such as 10 to 13, gets no fold, while 10 to 14 does.
            // Here the scan moves on by one line only, whereas the small-fold setting above skips
            // the whole block.
            if (ce - i <= 3) {
                ++i;
                continue;
            }
            const int level = std::max<int>(1, FHost->GetLineAttributesFromThread(i).TempNodeLevel + 1);
            const int id = NewNodeId();
            // Only the first and the last line are written. The lines between need no level from
            // this node, because the scan jumps behind the block and looks for no nodes inside it.
            for (int k : {i, ce}) {
                TAttribute a = FHost->GetLineAttributesFromThread(k);
                a.TempNodeTopIdNr = id;
                a.SetValue(abTempNodeHead, k == i);
                a.SetValue(abTempNodeEnd, k == ce);
                a.SetValue(abTempNodeComment, true);
                a.SetValue(abTempNodeBegin, false);
                a.SetValue2(ab2TempNodeEndBefore, false);
                a.TempNodeLevel = std::int8_t(level);
                a.ceTempListItem = ceNone;
                if (k == ce) a.TempNodeTopIdNrList.append(id);
                FHost->SetTempNodeFromThread(k, a);
            }
            i = ce + 1;
            continue;
        }
        const QString text = fs.Line(i);
        if (fs.IsCommentLine(text)) {
            ++i;
            continue;
        }
        const auto dropRanges = [&] {
            for (int r = 0; r < 3; ++r)
                if (!(ranges[r].StartLine >= 0 && ranges[r].EndLine >= 1 && ranges[r].StartLine < i &&
                      i < ranges[r].EndLine)) {
                    ranges[r] = stacks[r].isEmpty() ? TNodeLevelInfo{} : stacks[r].takeFirst();
                }
        };
        dropRanges();
        TAttribute attr = FHost->GetLineAttributesFromThread(i);
        // A line that ends a node does not head another one. Writing a head with writeNode would
        // replace its id and reset its end mark, and the earlier node would lose its end.
        if (attr.GetValue(abTempNodeEnd)) {
            ++i;
            continue;
        }
        // Rows of a closed node that are not Enabled are passed over, and the scan resumes at the
        // first Enabled row below. If that would be the last line or beyond, the loop ends and the
        // normal finish follows.
        if (attr.GetValue(abNodeClosed) || attr.GetValue(abRgn_Closed) || attr.GetValue(abSelNodeClosed)) {
            int k = i + 1;
            while (k < n && !FHost->GetLineAttributesFromThread(k).Enabled) ++k;
            if (k >= n - 1) break;
            // The first line after the closed block stands in for it.
            i = FLine = k;
            dropRanges();
            attr = FHost->GetLineAttributesFromThread(i);
        }
        const QString line = fs.Line(i);
        // The level is kept in eight signed bits, so near the top of that range L stays at its
        // last value instead of overflowing. A line at level 0 gives L = 1; token-counted nodes
        // are then written at L + 1 = 2, indentation nodes at 1.
        if (attr.TempNodeLevel + 1 < 127) L = attr.TempNodeLevel + 1;
        if (L == 0) L = 1;
        // Finds the next line with text for the indentation test, stepping over blanks and then
        // over margin comments. It can reach n when nothing follows, so each use of j checks the
        // bound.
        int j = i + 1;
        while (j < n && IsBlankLine(fs.Line(j))) ++j;
        while (j < n && fs.IsMarginComment(fs.Line(j))) ++j;

        // Rule of the line.
        const TBkFoldNode* node = nullptr;
        int matchCol = -1;
        const bool level0 = attr.TempNodeLevel <= 0;
        const bool inClass = ranges[1].StartLine >= 0 && ranges[1].StartLine < i && i < ranges[1].EndLine;
        // The first rule whose wId occurs on the line decides, so list order is priority. A
        // property rule is accepted only at the top level for three of the rule levels, or
        // directly inside a class. When refused it still leaves matchCol set, which keeps the
        // signature search below from trying the line again.
        for (const TBkFoldNode& nd : syn.Nodes) {
            if (nd.wId.isEmpty()) continue;
            const int p = FindToken(line, TToken(nd.wId), syn.NodeOpt_Case, syn.NodeOpt_AllowedWordSymbols);
            if (p < 0) continue;
            node = &nd;
            matchCol = p;
            if (nd.list_Item == ceProperty && nd.level != nltSkip &&
                !(level0 && (nd.level == nltNestedOnly || nd.level == nltRegion || nd.level == nltCommentRegion)) &&
                !(inClass && attr.TempNodeLevel == ranges[1].Level))
                node = nullptr;
            break;
        }
        // The signature search is for a line that no rule matched, outside any method, and either
        // at the top level or directly inside a class. Comparing with ranges[1].Level excludes
        // deeper lines, since those carry the level of the node around them.
        if (!node && matchCol < 0 && !IsBlankLine(line) && syn.List_Method.isEmpty() &&
            !(ranges[2].StartLine >= 0 && ranges[2].StartLine <= i && i <= ranges[2].EndLine) &&
            ((level0 && !inClass) || (inClass && attr.TempNodeLevel == ranges[1].Level))) {
            const QString sig = SignatureName(line, syn.SyntaxName);
            if (!sig.isEmpty() && !syn.NodeOpt_AutoIdExcludes.contains(sig, Qt::CaseInsensitive))
                for (int k = syn.Nodes.size() - 1; k >= 0; --k) {
                    const TBkFoldNode& nd = syn.Nodes[k];
                    if (nd.wId.isEmpty() && (nd.list_Item == ceFunction || nd.list_Item == ceMethod ||
                                             nd.list_Item == ceConstructor || nd.list_Item == ceDestructor ||
                                             nd.list_Item == ceLine)) {
                        node = &nd;
                        break;
                    }
                }
        }
        if (!node) node = &FNode;
        if (node->level == nltSkip) {
            ++i;
            continue;
        }

        const TToken tStart(node->wStart), tEnd(node->wEnd);
        const bool cs = syn.NodeOpt_Case;
        const QString& allowed = syn.NodeOpt_AllowedWordSymbols;
        // The line (from `from`, at most 10 lines) that holds wStart at the indent of line `from`, or -1. A blank
        // line ends the search unless the rule has a wId; comment blocks are stepped over when asked.
        const auto lookAheadStart = [&](int from, bool skipBlocks) {
            // Reads the stored indent directly instead of through fs.Indent, so the comparison
            // also works when folding on indentation is off. The first line that holds the token
            // settles the result: at another indent or on a comment line the answer is -1, and no
            // later line is tried.
            const auto indentOf = [&](int k) { return FHost->GetLineAttributesFromThread(k).Indent; };
            const int ind = indentOf(from);
            for (int k = from, seen = 0; k < n && seen < 10; ++k, ++seen) {
                const QString t = fs.Line(k);
                if (k > from && node->wId.isEmpty() && IsBlankLine(t)) return -1;
                if (skipBlocks && k > from) {
                    const int cb = fs.CommentBlockEnd(k);
                    if (cb > k) {
                        k = cb;
                        continue;
                    }
                }
                if (FindToken(t, tStart, cs, allowed) < 0) continue;
                return indentOf(k) == ind && !fs.IsCommentLine(t) ? k : -1;
            }
            return -1;
        };
        // The comparison relies on the order of the TNodeLevelType values: those above
        // nltNestedOnly find their end by counting. Reordering that enumeration would send rules
        // down the wrong branch.
        if (node->list_Item != ceNone && node->level > nltNestedOnly) {
            // End by token counting.
            const bool region = node->level == nltRegion || node->level == nltNestedRegion ||
                                node->level == nltCommentRegion;
            const bool indentKind = node->level == nltRegionIndent || node->level == nltNestedRegionIndent;
            // Region kinds count the block's opening token when the rule has one, such as a brace
            // after a keyword. The other kinds count the rule's own wId, so each nested use of the
            // same keyword needs its own end.
            const TToken tS((region && !node->wStart.isEmpty()) ? node->wStart : node->wId);
            TToken tSLast = tS;   // the start token's last occurrence, against which a last-marked end is checked
            for (TTokenAlt& a : tSLast.alts) a.last = true;
            int next = i + 1;
            int countFrom = i;
            if (node->level == nltRegion && node->wId.isEmpty() && !tStart.empty()) {
                // A rule found by the line's signature: its block must open within the next lines.
                countFrom = lookAheadStart(i, false);
                if (countFrom < 0) {
                    ++i;
                    continue;
                }
            }
            // A rule without an end token has nothing to count and makes a node of one line.
            if (tEnd.empty()) {
                writeNode(i, i, L + 1, node->list_Item);
            } else {
                bool counted = node->level == nltRegion || node->level == nltCommentRegion;
                // A brace block: a statement ended by ";" before its opening brace is a declaration (a forward
                // declaration or a prototype), not the head of the next block.
                const bool braceBlock = tS.alts.size() == 1 && tS.alts[0].text == u"{";
                bool sawStart = false, declaration = false;
                int depth = 0, end = -1;
                const int startIndent = fs.Indent(i);
                for (int k = tStart.last ? countFrom + 1 : countFrom; k < n && end < 0; ++k) {
                    if (MustStop()) return finish(true);
                    const QString t = fs.Line(k);
                    if (k > countFrom && fs.IsMarginComment(t)) continue;
                    // First occurrence from `from` on; for region kinds the first one at a code position.
                    const auto first = [&](const TToken& tok, int from, int* len) {
                        for (;;) {
                            const int p = FindToken(t, tok, cs, allowed, from, len);
                            if (p < 0 || !region || IsCodeAt(k, p, false)) return p;
                            if (tok.last) return -1;
                            from = p + std::max(1, *len);
                        }
                    };
                    int sl = 0, el = 0;
                    const int ps = first(tS, 0, &sl);
                    int pe = first(tEnd, 0, &el);
                    // A head without its brace has it leading the next line (a signature above its block); any
                    // other line after it means the head was none.
                    if (ps >= 0) {
                        if (braceBlock && !sawStart && k > countFrom && !QStringView(t).trimmed().startsWith(u'{')) {
                            declaration = true;
                            break;
                        }
                        sawStart = true;
                    } else if (braceBlock && !sawStart && (k > countFrom || EndsStatement(t, syn.LineCommentA))) {
                        declaration = true;
                        break;
                    }
                    if (pe >= 0 && tEnd.last) {
                        // A last-marked end counts only if no start follows it on the line.
                        // Otherwise the line opens something after that end and does not close the
                        // node.
                        const int lastStart = FindToken(t, tSLast, cs, allowed);
                        if (lastStart > pe) pe = -1;
                    }
                    // On the head line an end must stand to the right of the matched rule: with
                    // the rule at column 5, an end at column 0 belongs to an earlier block. When
                    // lookAheadStart moved the count to a later line, matchCol refers to another
                    // line, so any column is accepted.
                    const bool endHere = pe >= 0 && (k > countFrom || pe > (countFrom == i ? matchCol : -1));
                    // For "} else {" as the head line the closer belongs to the block above, so
                    // only the opener is counted and depth goes from 0 to 1. If the same text is
                    // met further down at depth 1, the next branch counts only the closer, depth
                    // returns to 0 and the node ends there.
                    if (k == countFrom && pe >= 0 && ps >= 0 && pe < ps) {
                        ++depth;   // the line closes something before it opens this node
                        counted = true;
                    } else if (k > countFrom && depth == 1 && pe >= 0 && ps >= 0 && pe < ps) {
                        --depth;   // closes this node and opens the next block
                    } else if (!region) {
                        // Outside the region kinds a line adds at most one start and one end,
                        // however often the tokens occur, and the position is not checked for
                        // being code.
                        if (ps >= 0) {
                            ++depth;
                            counted = true;
                        }
                        if (pe >= 0 && depth > 0) --depth;
                    } else {
                        // Every code occurrence in column order while the node stays open.
                        QList<std::pair<int, int>> ev;
                        const auto collect = [&](const TToken& tok, int p, int len, int sign) {
                            while (p >= 0) {
                                ev.append({p, sign});
                                if (tok.last || tok.first) break;
                                p = first(tok, p + std::max(1, len), &len);
                            }
                        };
                        collect(tS, ps, sl, +1);
                        collect(tEnd, pe, el, -1);
                        // The two token kinds were collected separately and have to be merged by
                        // column. For "f() { a(); }" depth rises to 1 and falls back to 0 on the
                        // head line, giving a one-line node. Counting stops at 0, so a later
                        // opener on the line is not mistaken for part of this node.
                        std::sort(ev.begin(), ev.end());
                        for (const auto& [p, sign] : ev) {
                            if (sign > 0) {
                                ++depth;
                                counted = true;
                            } else if (depth > 0) {
                                if (--depth == 0) break;
                            }
                        }
                    }
                    if (!endHere || depth != 0) continue;
                    // For the indent kinds a balanced end at another indentation than the head is
                    // passed over and the search goes on.
                    if (indentKind && fs.Indent(k) != startIndent) continue;
                    end = k;
                }
                // A head whose block never opens (the text ends before any brace) heads nothing either.
                if (declaration || (braceBlock && !sawStart) ||
                    (end >= 0 && node->level == nltNestedRegion && !counted)) {
                    ++i;
                    continue;
                }
                // Without an end the node runs to the last line; only a found end token moves it up.
                if (end < 0) end = n - 1;
                else if (tEnd.word) {
                    int k = end - 1;
                    while (k > i && IsBlankLine(fs.Line(k))) --k;
                    end = std::max(i, k);
                }
                writeNode(i, end, L + 1, node->list_Item);
                // Plain regions continue behind their end, so no nodes are looked for inside them.
                // The other kinds continue on the line below the head, which is how nested nodes
                // are found.
                if (node->level == nltRegion || node->level == nltRegionIndent) next = end + 1;
            }
            i = next;
            continue;
        }
        if (node->list_Item != ceNone && !tStart.last) {
            int sl = 0;
            const int ps = FindToken(line, tStart, cs, allowed, 0, &sl);
            const int pe = ps >= 0 ? FindToken(line, tEnd, cs, allowed, ps + sl) : -1;
            // Both tokens must be at code positions, otherwise a pair inside a string or comment
            // would make a node. If the test fails, the line falls through to the indentation
            // rules.
            if (ps >= 0 && pe > ps && IsCodeAt(i, ps, false) && IsCodeAt(i, pe, false)) {
                writeNode(i, i, L, node->list_Item);
                ++i;
                continue;
            }
        }
        if (node->level == nltNestedOnly) {
            ++i;
            continue;
        }
        // Indentation node.
        const int ind = fs.Indent(i);
        // Without a rule the next line with text must be indented deeper than this one. A rule
        // with a list item goes on regardless, because its block may open further down.
        if (!((ind >= 0 && j < n && ind < fs.Indent(j)) || node->list_Item != ceNone)) {
            ++i;
            continue;
        }
        int start = i;
        if (node->list_Item == ceNone) {
            if (attr.GetValue(abWrapped) || (j < n && FHost->GetLineAttributesFromThread(j).GetValue(abWrapped))) {
                ++i;
                continue;
            }
            const int db = syn.NodeOpt_DefaultBegin.isEmpty() ? -1 : line.indexOf(syn.NodeOpt_DefaultBegin);
            if (db >= 0 && FirstNonBlank(line) == db) {
                int k = i - 1;
                while (k >= 0 && (IsBlankLine(fs.Line(k)) || fs.Indent(k) != ind)) --k;
                if (k < 0) {
                    ++i;
                    continue;
                }
                const TAttribute ka = FHost->GetLineAttributesFromThread(k);
                if (!ka.GetValue(abTempNodeHead) && !ka.GetValue(abTempNodeEnd) &&
                    !ka.GetValue2(ab2TempNodeEndBefore))
                    start = k;
            }
        }
        if (node->list_Item != ceNone && !tStart.empty()) {
            // The opposite shift for a rule with its own start token: if that token stands on a
            // later line at the same indent, the node begins there instead of on the line that
            // matched.
            const int m = lookAheadStart(i, true);
            if (m > i) start = m;
        }
        const int sInd = fs.Indent(start);
        int e = -1;
        for (int k = std::max(i, start) + 1; k < n; ++k) {
            const QString t = fs.Line(k);
            const int cb = fs.CommentBlockEnd(k);
            if (cb > k) {
                k = cb;
                continue;
            }
            // Blank and comment lines say nothing about the block's indentation and are passed
            // over. The last line is exempt, so a block that runs to the end of the text still
            // finds a line to end on.
            if (k < n - 1 && (IsBlankLine(t) || fs.IsMarginComment(t) || fs.IsIndentedComment(t))) continue;
            if (fs.Indent(k) <= sInd || k == n - 1) {
                if (FHost->GetLineAttributesFromThread(k).GetValue(abWrapped)) continue;
                e = k;
                break;
            }
        }
        if (e < 0) {
            ++i;
            continue;
        }
        const QString et = fs.Line(e);
        const auto onlyBlanksOrComment = [&](int from) {
            const QString rest = et.mid(from).trimmed();
            return rest.isEmpty() || (!syn.LineCommentA.isEmpty() && rest.startsWith(syn.LineCommentA)) ||
                   (!syn.LineCommentB.isEmpty() && rest.startsWith(syn.LineCommentB));
        };
        // e is the first line outside the block, so the node normally ends one line above it. The
        // tests below move the end onto e when that line holds the block's closing token.
        int end = e - 1;
        int wl = 0;
        const int we = FindToken(et, tEnd, cs, allowed, 0, &wl);
        const int ws = FindToken(et, tStart, cs, allowed);
        if (fs.Indent(e) == sInd && we >= 0 && (tEnd.first || (ws < 0 && onlyBlanksOrComment(we + wl)))) {
            end = e;
        } else if (tEnd.first || we < 0 || (ws >= 0 && we >= ws)) {
            const QString& de = syn.NodeOpt_DefaultEnd;
            const int dp = de.isEmpty() ? -1 : et.indexOf(de);
            const int dbp = syn.NodeOpt_DefaultBegin.isEmpty() ? -1 : et.indexOf(syn.NodeOpt_DefaultBegin);
            // A default end counts as a closer only if no default begin precedes it. "} else {"
            // qualifies because the closer comes first; "{ a }" does not.
            const bool deValid = dp >= 0 && !(dbp >= 0 && dbp < dp);
            if (deValid && fs.Indent(e) == sInd && onlyBlanksOrComment(dp + int(de.size())) && e > 0) {
                end = e;
            } else if (!deValid) {
                // The search above stops at a line indented no deeper than the head, except at the
                // last line of the text. A deeper e is therefore that last line and still belongs
                // to the block.
                if (sInd < fs.Indent(e)) {
                    end = e;
                } else {
                    end = e - 1;
                    while (end > start && fs.IsCommentLine(fs.Line(end))) --end;
                    while (end > start && IsBlankLine(fs.Line(end))) --end;
                }
            }
        }
        // A node that should have an end token but shrank to its head line is not written. The
        // scan then goes on just below the head, not below the end, so that nested indentation
        // nodes are found.
        if (!(!node->wEnd.isEmpty() && end == start) && end >= start) writeNode(start, end, L, node->list_Item);
        i = std::max(i, start) + 1;
    }
    finish(false);
}

// ---- current fold, braces, word in method ----

// The end line of the fold whose head is line `head` (id as the head carries it), or -1.
int TBackgroundThread::FindFoldEnd(int head, int id) {
    if (id < 0) return -1;
    const int n = FHost->LineCountFromThread();
    for (int m = head + 1; m < n; ++m) {
        const TAttribute b = FHost->GetLineAttributesFromThread(m);
        if (!(b.GetValue(abNodeEnd) || b.GetValue(abRgn_End) || b.GetValue(abSelNodeEnd))) continue;
        // The line may end several folds, and its single id can belong to another one. When the
        // list contains the wanted id, the id is also written to the line as its current one, so
        // this lookup changes the store.
        if (!b.GetValue(abSelNodeEnd) && !b.NodeTopIdNrList.isEmpty() && b.NodeTopIdNrList.contains(id)) {
            FHost->SetNodeTopIdNrFromThread(m, id);
            return m;
        }
        if (b.NodeTopIdNr == id || b.SelNodeTopIdNr == id) return m;
    }
    return -1;
}

void TBackgroundThread::CheckCurrentFold() {
    TBkEditorState& s = St();
    if (!((s.HighlightFoldBlock || s.HighlightCurrentNode) && s.AllowNodes)) return;
    bool changed = false;
    if (s.TextDiffMode) {
        s.CurFoldStart = -1;
        s.CurFoldEnd = -1;
        s.CurFoldLine = -1;
        changed = true;
    } else {
        const int n = FHost->LineCountFromThread();
        // Without a caret move to another line the job ends here at no cost. CurFoldLine remembers
        // the line for which the fold was last looked up.
        const int cy = s.CurY;
        // The caret is the editor's: past the end only the published value is stale, so nothing is done.
        if (cy > n - 1 || cy == s.CurFoldLine) return;
        s.CurFoldLine = cy;
        int fs = -1, fe = -1;
        for (int k = cy; k >= 0; --k) {
            if (MustStop()) return;
            const TAttribute a = FHost->GetLineAttributesFromThread(k);
            if (a.GetValue(abHidden)) continue;
            const bool head = (a.GetValue(abNodeHead) && !a.GetValue(abNodeEnd)) ||
                              (a.GetValue(abSelNodeHead) && !a.GetValue(abSelNodeEnd)) ||
                              (a.GetValue(abRgn_Begin) && !a.GetValue(abRgn_End));
            if (!head) continue;
            const int e = FindFoldEnd(k, a.GetValue(abSelNodeHead) ? a.SelNodeTopIdNr : a.NodeTopIdNr);
            if (e >= cy) {
                fs = k;
                fe = e;
                break;
            }
        }
        if (fs >= 0 && (fs != s.CurFoldStart || fe != s.CurFoldEnd)) {
            s.CurFoldStart = fs;
            s.CurFoldEnd = fe;
            changed = true;
        } else if (fs < 0 && s.CurFoldStart >= 0) {
            s.CurFoldStart = -1;
            s.CurFoldEnd = -1;
            changed = true;
        }
    }
    if (changed) {
        RedrawNodes();
        RedrawAnnotationNodes();
        s.UpdateInvalidate = false;
        InvalidateMemo();
        s.InvalidateCounter = 0;
    }
}

void TBackgroundThread::CheckBraces() {
    TBkEditorState& s = St();
    // Reading and clearing in one step keeps a caret move that the editor reports while this job
    // runs: it sets the flag again and is handled by a later pass.
    if (!s.HasCursorMoved.exchange(false)) return;
    static const QString opens = QStringLiteral("([{"), closes = QStringLiteral(")]}");
    const int cy = s.CurY, cx = s.CurX;
    const int n = FHost->LineCountFromThread();
    if (cy < 0 || cy >= n) return;
    const QString text = FHost->GetLineStringFromThread(cy);
    const auto at = [&](int p) { return p >= 0 && p < text.size() ? text[p] : QChar(); };
    int back, fwd;
    // A brace at the caret comes first, then a closer just before it, then the pair around the
    // caret. In "f(a)" with the caret at 4, the closer at 3 sets back = 2 and fwd = 3: the walk
    // left finds "(" at 1, the walk right finds ")" at 3.
    if (opens.contains(at(cx)) && !at(cx).isNull()) {
        back = cx;
        fwd = cx + 1;
    } else if (closes.contains(at(cx)) && !at(cx).isNull()) {
        back = cx - 1;
        fwd = cx;
    } else if (closes.contains(at(cx - 1)) && !at(cx - 1).isNull()) {
        back = cx - 2;
        fwd = cx - 1;
    } else {
        back = cx - 1;
        fwd = cx;
    }
    int lx = -1, ly = -1, rx = -1, ry = -1, kind = -1;
    // Exact backward walk of one line from `from` with running counts; true when the left brace is found.
    const auto backExact = [&](int line, const QString& t, int from, int cnt[3]) {
        for (int p = std::min<int>(from, int(t.size()) - 1); p >= 0; --p) {
            const int ko = int(opens.indexOf(t[p])), kc = int(closes.indexOf(t[p]));
            if (ko < 0 && kc < 0) continue;
            if (!IsCodeAt(line, p, true)) continue;
            // Each kind of brace has its own count: a closer raises it, an opener lowers it, and
            // the opener that takes it below 0 has no partner to its right and so encloses the
            // caret. The position check comes after the character test because it scans the line.
            if (kc >= 0) {
                ++cnt[kc];
            } else if (--cnt[ko] < 0) {
                lx = p;
                ly = line;
                kind = ko;
                return true;
            }
        }
        return false;
    };
    int cnt[3] = {0, 0, 0};
    if (!backExact(cy, text, back, cnt)) {
        for (int m = cy - 1; m >= 0 && kind < 0; --m) {
            if (MustStop()) return;
            const QString t = FHost->GetLineStringFromThread(m);
            bool wouldFind = m == 0;
            int pre[3] = {cnt[0], cnt[1], cnt[2]};
            for (int p = int(t.size()) - 1; p >= 0 && !wouldFind; --p) {
                const int ko = int(opens.indexOf(t[p])), kc = int(closes.indexOf(t[p]));
                if (kc >= 0) ++pre[kc];
                else if (ko >= 0 && --pre[ko] < 0) wouldFind = true;
            }
            if (wouldFind) backExact(m, t, int(t.size()) - 1, cnt);
            else std::copy(pre, pre + 3, cnt);
        }
    }
    if (kind >= 0) {
        const QChar o = opens[kind], c = closes[kind];
        // Depth starts at 1 for the left brace. Braces of its kind between it and the caret can be
        // ignored, since the walk left stopped only after they had cancelled out.
        int depth = 1;
        const auto fwdExact = [&](int line, const QString& t, int from) {
            for (int p = from; p < t.size(); ++p) {
                if (t[p] != o && t[p] != c) continue;
                if (!IsCodeAt(line, p, true)) continue;
                depth += t[p] == o ? 1 : -1;
                if (depth == 0) {
                    rx = p;
                    ry = line;
                    return true;
                }
            }
            return false;
        };
        if (!fwdExact(cy, text, std::max(0, fwd)))
            for (int m = cy + 1; m < n && ry < 0; ++m) {
                if (MustStop()) return;
                const QString t = FHost->GetLineStringFromThread(m);
                int d = depth;
                bool reaches = false;
                for (QChar ch : t) {
                    if (ch == o) ++d;
                    else if (ch == c && --d == 0) { reaches = true; break; }
                }
                if (reaches) fwdExact(m, t, 0);
                else depth = d;
            }
    }
    // A hand-over is made only when the pair has changed; -1 values tell the editor that there is
    // none. FLeftY and FRightY are shared with CheckWordInMethod, which stores its method range
    // there.
    if (lx != FLeftX || ly != FLeftY || rx != FRightX || ry != FRightY) {
        FLeftX = lx;
        FLeftY = ly;
        FRightX = rx;
        FRightY = ry;
        UpdateDrawBraces(lx, ly, rx, ry);
    }
}

void TBackgroundThread::CheckWordInMethod() {
    TBkEditorState& s = St();
    if (!s.HasStyles) return;
    const QString word = s.CanCopy ? QString() : FHost->IdentifierAtCursorFromThread();
    // The word is the trigger: as long as it stays the same, no line is read. While CanCopy is set
    // the word counts as empty, which removes an existing highlight.
    if (word == FWordUnderCursor) return;
    const auto clear = [&] {
        FWordUnderCursor.clear();
        FLeftY = -1;
        FRightY = -1;
    };
    if (word.isEmpty()) {
        clear();
        UpdateMatchingWordInMethod(FLeftY, FRightY, FWordUnderCursor);
        return;
    }
    const QString prev = FWordUnderCursor;
    FWordUnderCursor = word;
    const int cy = s.CurY;
    int head = -1, id = 0;
    for (int k = std::min(cy, FHost->LineCountFromThread() - 1); k >= 0; --k) {
        if (MustStop()) return;
        const TAttribute a = FHost->GetLineAttributesFromThread(k);
        const TCEListItemType t = a.ceListItem;
        if (a.GetValue(abNodeHead) && a.NodeTopIdNr > 0 &&
            (t == ceStruct || t == ceFunction || t == ceMethod || t == ceConstructor || t == ceDestructor ||
             t == ceProperty)) {
            head = k;
            id = a.NodeTopIdNr;
            break;
        }
    }
    if (head < 0) {
        clear();
        if (!prev.isEmpty()) UpdateMatchingWordInMethod(FLeftY, FRightY, FWordUnderCursor);
        return;
    }
    const int n = FHost->LineCountFromThread();
    int end = -1;
    for (int m = head + 1; m < n && end < 0; ++m) {
        const TAttribute b = FHost->GetLineAttributesFromThread(m);
        if (!b.GetValue(abNodeEnd)) continue;
        if (b.NodeTopIdNrList.contains(id)) {
            FHost->SetNodeTopIdNrFromThread(m, id);
            end = m;
        } else if (b.NodeTopIdNr == id) {
            end = m;
        }
    }
    if (end < 0) return;
    if (cy < head || cy > end) {
        clear();
    } else {
        FLeftY = head;
        FRightY = end;
    }
    UpdateMatchingWordInMethod(FLeftY, FRightY, FWordUnderCursor);
}

// ---- spelling and to-do items ----

void TBackgroundThread::SpellCheckLines() {
    TBkEditorState& s = St();
    if (!s.IsQvMemo || !s.AllowSpellCheck) return;
    const int n = FHost->LineCountFromThread();
    const int top = std::max(0, s.TopLine.load());
    // The published line numbers can lag behind an edit, so both ends are clamped. An empty text
    // gives last = -1 and the loop does not run.
    const int last = std::min(s.LastVisibleLine.load(), n - 1);
    FHost->ClearStyle(FStyle, false);
    int count = 0;
    for (int i = top; i <= last; ++i) {
        if (MustStop()) return;
        const TAttribute a = FHost->GetLineAttributesFromThread(i);
        if (!a.GetValue(abSpellCheck)) continue;
        FHost->ClearSpellListFromThread(i);
        // The mark is removed before the line is scanned, so one that is set again during the scan
        // survives for the next pass.
        FHost->SetLineFlagFromThread(i, abSpellCheck, false);
        // The hidden lines that follow are skipped with their marks intact, so they remain due for
        // checking once they are shown.
        if (a.GetValue(abHidden)) {
            while (i + 1 <= last && FHost->GetLineAttributesFromThread(i + 1).GetValue(abHidden)) ++i;
            continue;
        }
        FLine = i;
        FStop = -1;
        FSpellCheck = true;
        ScanStyleToPosition();
        FSpellCheck = false;
        FMemoLine = i;
        ++count;
    }
    if (count > 1) InvalidateMemo();
    else if (count == 1) InvalidateMemoLine(FMemoLine);
}

void TBackgroundThread::ScanTodoItems() {
    TBkEditorState& s = St();
    if (!s.IsQvMemo || !s.HasStylesThread) return;
    // The list is built locally and handed over only after the last line. A pass that is stopped
    // halfway hands over nothing, so the editor does not receive a partial list.
    QList<TBkTodoItem> items;
    FHost->ClearStyle(FStyle, false);
    const int n = FHost->LineCountFromThread();
    for (int i = 0; i < n; ++i) {
        if (MustStop()) return;
        const TAttribute a = FHost->GetLineAttributesFromThread(i);
        if (!a.GetValue(abTodoItem)) continue;
        const QString text = FHost->GetLineStringFromThread(i);
        QString kw = QStringLiteral("NOTE");
        TCEListItemType type = ceNote;
        int p = text.indexOf(kw);
        if (p < 0) {
            kw = QStringLiteral("TODO");
            type = ceTodo;
            p = text.indexOf(kw);
        }
        if (p < 0 || p + kw.size() >= text.size()) {
            FHost->SetLineFlagFromThread(i, abTodoItem, false);
            continue;
        }
        FLine = i;
        FStop = p;
        ScanStyleToPosition();
        QString entry;
        const QString prefix = QString::number(i + 1) + QStringLiteral(". ");
        if (FStyle.Properties.GetValue(7)) {
            entry = prefix + text.mid(p);
        } else if (FStyle.Properties.GetValue(2)) {
            const std::shared_ptr<const TBkSyntax> syn = FHost->GetSyntaxAtLineFromThread(i, FStyle);
            int e = -1;
            if (syn && !syn->CommentEndA.isEmpty()) e = text.indexOf(syn->CommentEndA, p);
            if (e < 0 && syn && !syn->CommentEndB.isEmpty()) e = text.indexOf(syn->CommentEndB, p);
            entry = prefix + (e < 0 ? text.mid(p) : text.mid(p, e - p));
        } else {
            // A keyword outside a comment is not listed, but the line keeps its mark and is tested
            // again by the next scan.
            continue;
        }
        items.append({entry, text, type, a.TodoId, i});
    }
    if (IsMemoActive()) UpdateTodoList(items);
}

// ---- snapshot of a definition ----

std::shared_ptr<const TBkSyntax> BkSyntaxFrom(const TQvCustomMemoStyles& st) {
    auto r = std::make_shared<TBkSyntax>();
    // Empty slots are skipped and the order is kept, because the fold scan takes the first
    // matching rule and expects comment-region rules in front. A setting added to TBkSyntax has to
    // be copied here as well, or the thread sees its default value.
    for (const auto& nd : st.Nodes)
        if (nd) r->Nodes.append(TBkFoldNode{nd->wId, nd->wStart, nd->wEnd, nd->Name, nd->list_Item, nd->level});
    r->NodeOpt_DefaultBegin = st.NodeOpt_DefaultBegin;
    r->NodeOpt_DefaultEnd = st.NodeOpt_DefaultEnd;
    r->NodeOpt_AllowedWordSymbols = st.NodeOpt_AllowedWordSymbols;
    r->NodeOpt_Case = st.NodeOpt_Case;
    r->NodeOpt_FoldLineComments = st.NodeOpt_FoldLineComments;
    r->NodeOpt_FoldOnIndention = st.NodeOpt_FoldOnIndention;
    r->NodeOpt_AutoIdExcludes = st.NodeOpt_AutoIdExcludes;
    r->List_Method = st.List_Method;
    r->LineCommentA = st.LineCommentA;
    r->LineCommentB = st.LineCommentB;
    r->CommentStartA = st.CommentStartA;
    r->CommentStartB = st.CommentStartB;
    r->CommentEndA = st.CommentEndA;
    r->CommentEndB = st.CommentEndB;
    r->SyntaxName = st.SyntaxName;
    return r;
}
