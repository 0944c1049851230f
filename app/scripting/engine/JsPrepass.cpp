/*
 * Rewrites script text in two passes. Tokenize turns the source into a flat token list without
 * comments or white space, and JsPrepass then walks that list once, keeping a stack of open
 * brackets to judge where statements may stand. It changes no source character: it only collects
 * pieces of text with the source offsets they go in at, then sorts and splices them. The same
 * list, handed out as Inserted, lets JsSourceOffset take a place in the result back to the source.
 */
#include "JsPrepass.h"

#include <QSet>

#include <algorithm>
#include <QVector>

namespace {
// Text stays empty for numbers, strings, regular expressions and templates, so the comparisons
// with brackets and keywords further down can't be misled by what a literal contains. Line is the
// line the token begins on, even when a template runs over several.
struct TJsTok {
    enum TKind { Ident, Num, Str, Regex, Template, Punct } Kind;
    qsizetype Begin, End;
    int Line;
    QString Text;  // identifiers and punctuators
};

bool IdentStart(QChar c) { return c.isLetter() || c == u'_' || c == u'$'; }
bool IdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// A "/" starts a regular expression where an operand is expected.
bool RegexAllowed(const QVector<TJsTok>& Toks) {
    if (Toks.isEmpty()) return true;
    const TJsTok& p = Toks.back();
    if (p.Kind == TJsTok::Num || p.Kind == TJsTok::Str || p.Kind == TJsTok::Regex || p.Kind == TJsTok::Template)
        return false;
    if (p.Kind == TJsTok::Ident) {
        // After these words an operand follows, so "return /x/" holds a regular expression. Any
        // other identifier counts as a value, so the slash in "a / b" divides.
        static const QSet<QString> ops = {"return", "typeof", "instanceof", "in", "of", "new", "delete", "void",
                                          "throw", "case", "do", "else", "yield", "await"};
        return ops.contains(p.Text);
    }
    return p.Text != u")" && p.Text != u"]" && p.Text != u"}";
}

// Appends the tokens of S to Out; RegexAllowed reads the last of them to decide what a slash
// means, so tokens must be appended as they are found. Error and ErrorLine are written only on
// failure, and Out then holds the tokens read so far.
bool Tokenize(const QString& S, QVector<TJsTok>& Out, QString& Error, int& ErrorLine) {
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = S.size();
    auto fail = [&](const QString& M, int L) {
        Error = M;
        ErrorLine = L;
        return false;
    };
    while (i < n) {
        const QChar c = S[i];
        if (c == u'\n') { ++line; ++i; continue; }
        if (c.isSpace()) { ++i; continue; }
        if (c == u'/' && i + 1 < n && S[i + 1] == u'/') {
            while (i < n && S[i] != u'\n') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && S[i + 1] == u'*') {
            const int start = line;
            i += 2;
            while (i + 1 < n && !(S[i] == u'*' && S[i + 1] == u'/')) {
                if (S[i] == u'\n') ++line;
                ++i;
            }
            if (i + 1 >= n) return fail(QStringLiteral("Unterminated comment"), start);
            i += 2;
            continue;
        }
        TJsTok t{TJsTok::Punct, i, i, line, QString()};
        if (IdentStart(c)) {
            while (i < n && IdentPart(S[i])) ++i;
            t.Kind = TJsTok::Ident;
            t.Text = S.mid(t.Begin, i - t.Begin);
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && S[i + 1].isDigit())) {
            while (i < n && (S[i].isLetterOrNumber() || S[i] == u'.' ||
                             ((S[i] == u'+' || S[i] == u'-') && (S[i - 1] == u'e' || S[i - 1] == u'E'))))
                ++i;
            t.Kind = TJsTok::Num;
        } else if (c == u'"' || c == u'\'') {
            ++i;
            while (i < n && S[i] != c) {
                // A backslash takes the next character with it, so an escaped quote doesn't end
                // the string. An escaped line break continues the string and still has to be
                // counted, or later hooks would carry wrong line numbers.
                if (S[i] == u'\\' && i + 1 < n) { if (S[i + 1] == u'\n') ++line; i += 2; continue; }
                if (S[i] == u'\n') return fail(QStringLiteral("Unterminated string"), t.Line);
                ++i;
            }
            if (i >= n) return fail(QStringLiteral("Unterminated string"), t.Line);
            ++i;
            t.Kind = TJsTok::Str;
        } else if (c == u'`') {
            // Template literal; substitutions may nest braces and further templates.
            ++i;
            int depth = 0;
            QVector<int> stack;  // brace depth at each nested template start
            for (;;) {
                if (i >= n) return fail(QStringLiteral("Unterminated template literal"), t.Line);
                const QChar d = S[i];
                if (d == u'\n') ++line;
                // True while reading template text, false inside a substitution. For
                // `a${`b${c}`}d` the first "${" makes depth 1, the inner backtick pushes 1 and so
                // returns to text, and the next "${" makes depth 2, which is code. The "}" after c
                // brings depth back to 1, the inner text, whose backtick pops the stack. The last
                // "}" gives depth 0, where a backtick with an empty stack ends the token.
                if (depth == 0 || (!stack.isEmpty() && stack.back() == depth)) {
                    if (d == u'\\') { i += 2; continue; }
                    if (d == u'`') {
                        ++i;
                        if (stack.isEmpty()) break;
                        stack.pop_back();
                        continue;
                    }
                    if (d == u'$' && i + 1 < n && S[i + 1] == u'{') { ++depth; i += 2; continue; }
                    ++i;
                    continue;
                }
                if (d == u'{') ++depth;
                else if (d == u'}') --depth;
                else if (d == u'`') stack.push_back(depth);
                else if (d == u'"' || d == u'\'') {
                    ++i;
                    while (i < n && S[i] != d && S[i] != u'\n') i += S[i] == u'\\' ? 2 : 1;
                }
                ++i;
            }
            t.Kind = TJsTok::Template;
        } else if (c == u'/' && RegexAllowed(Out)) {
            ++i;
            // Inside a character class a slash is an ordinary character: "/[/]/" ends at the third
            // slash, not the second.
            bool cls = false;
            while (i < n) {
                if (S[i] == u'\n') return fail(QStringLiteral("Unterminated regular expression"), t.Line);
                if (S[i] == u'\\') { i += 2; continue; }
                if (S[i] == u'[') cls = true;
                else if (S[i] == u']') cls = false;
                else if (S[i] == u'/' && !cls) break;
                ++i;
            }
            if (i >= n) return fail(QStringLiteral("Unterminated regular expression"), t.Line);
            ++i;
            while (i < n && IdentPart(S[i])) ++i;
            t.Kind = TJsTok::Regex;
        } else {
            // The first match wins, so longer operators must stand before their own beginnings:
            // ">>>=" before ">>>", and that before ">>". The backslash in "?\?=" keeps the three
            // characters from being read as a trigraph.
            static const char* const puncts[] = {">>>=", "...", "===", "!==", "**=", "<<=", ">>=", ">>>", "&&=", "||=",
                                                 "?\?=", "=>", "==", "!=", "<=", ">=", "&&", "||", "??", "?.", "++",
                                                 "--", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<", ">>", "**"};
            qsizetype len = 1;
            for (const char* p : puncts)
                if (S.mid(i, qsizetype(strlen(p))) == QLatin1String(p)) { len = qsizetype(strlen(p)); break; }
            i += len;
            t.Text = S.mid(t.Begin, len);
        }
        t.End = i;
        Out.push_back(t);
    }
    return true;
}

// The token after the ")" that closes the "(" at Open is "{": the loop's body is a block with a hook of its own.
bool BlockAfterParens(const QVector<TJsTok>& Toks, int Open) {
    int depth = 0;
    for (int j = Open; j < Toks.size(); ++j) {
        if (Toks[j].Kind != TJsTok::Punct) continue;
        if (Toks[j].Text == u"(") ++depth;
        else if (Toks[j].Text == u")" && --depth == 0) return j + 1 < Toks.size() && Toks[j + 1].Text == u"{";
    }
    return false;
}

// Words that can stand before "(" without naming a function. Without this test "if (x) {" at a
// statement start would be taken for a declaration and get "function " put before it.
bool IsKeyword(const QString& W) {
    static const QSet<QString> kw = {"if", "for", "while", "switch", "catch", "function", "return", "with", "do",
                                     "else", "try", "finally", "new", "typeof", "var", "let", "const", "class"};
    return kw.contains(W);
}
}  // namespace

// A failed Tokenize returns a null string before Inserted is touched. Otherwise Inserted is
// cleared first, while names are added to whatever TopFunctions already holds. Line numbers stay
// the same only if Hook contains no line break.
QString JsPrepass(const QString& Source, const QString& Hook, QString& Error, int& ErrorLine, QStringList* TopFunctions,
                  QList<std::pair<qsizetype, qsizetype>>* Inserted) {
    QVector<TJsTok> toks;
    if (!Tokenize(Source, toks, Error, ErrorLine)) return QString();
    // Insertions by source offset (kept in order).
    QVector<std::pair<qsizetype, QString>> inserts;
    // The kinds of the open brackets: 'b' a block, 'o' an object literal or other braces, '(' and '['.
    QVector<char> stack;
    // The top level, with no bracket open, counts as a block.
    auto inBlock = [&] { return stack.isEmpty() || stack.back() == 'b'; };
    auto hook = [&](int Line) { return QString(Hook).replace(QLatin1String("%1"), QString::number(Line)); };
    for (int k = 0; k < toks.size(); ++k) {
        const TJsTok& t = toks[k];
        const TJsTok* prev = k > 0 ? &toks[k - 1] : nullptr;
        const bool lineStart = !prev || prev->Line != t.Line;
        // A statement that begins a line, in a block, after a statement's end.
        if (lineStart && t.Kind != TJsTok::Punct && inBlock() &&
            (!prev || prev->Text == u";" || prev->Text == u"{" || prev->Text == u"}")) {
            // These words continue an earlier statement or label one. A call put between "}" and
            // "else" would cut the else off from its if.
            static const QSet<QString> noHook = {"else", "catch", "finally", "case", "default"};
            // A "while" after "}" may be the tail of a do loop, where a statement in between would
            // be a syntax error. A new loop after a block looks the same here and is skipped too,
            // but it still gets a hook in its body or its condition.
            const bool afterDo = prev && prev->Text == u"}" && t.Text == u"while";
            if (!(t.Kind == TJsTok::Ident && noHook.contains(t.Text)) && !afterDo)
                inserts.push_back({t.Begin, hook(t.Line)});
        }
        // "Name(params) {" at a statement start: a function declaration.
        if (t.Kind == TJsTok::Ident && !IsKeyword(t.Text) && inBlock() &&
            (!prev || prev->Text == u";" || prev->Text == u"}" || prev->Text == u"{") && k + 1 < toks.size() &&
            toks[k + 1].Text == u"(") {
            int depth = 0, j = k + 1;
            for (; j < toks.size(); ++j) {
                if (toks[j].Text == u"(") ++depth;
                else if (toks[j].Text == u")" && --depth == 0) break;
            }
            if (j + 1 < toks.size() && toks[j + 1].Text == u"{") {
                // If the name also begins a line, its hook was added just before at the same
                // offset. The stable sort keeps that order, giving the hook, then "function ",
                // then the name.
                inserts.push_back({t.Begin, QStringLiteral("function ")});
                if (TopFunctions && stack.isEmpty()) *TopFunctions << t.Text;
            }
        }
        if (TopFunctions && stack.isEmpty() && t.Kind == TJsTok::Ident && t.Text == u"function" && k + 1 < toks.size() &&
            toks[k + 1].Kind == TJsTok::Ident && (!prev || prev->Text == u";" || prev->Text == u"}" || prev->Text == u"{"))
            *TopFunctions << toks[k + 1].Text;
        // A loop whose body has no block of its own ("while (true) n++;") reaches the hook in its condition, so
        // that it can still be halted: "while ((hook), cond)", "for (init; (hook), cond; ...)".
        if (t.Kind == TJsTok::Ident && (t.Text == u"while" || t.Text == u"for") && k + 1 < toks.size() &&
            toks[k + 1].Text == u"(" && (!prev || prev->Text != u".") && !BlockAfterParens(toks, k + 1)) {
            QString expr = hook(t.Line).trimmed();
            if (expr.endsWith(u';')) expr.chop(1);
            if (t.Text == u"while") {
                inserts.push_back({toks[k + 1].End, expr + QStringLiteral(", ")});
            } else {
                int depth = 0;
                for (int j = k + 1; j < toks.size(); ++j) {
                    const QString& x = toks[j].Text;
                    if (toks[j].Kind != TJsTok::Punct) continue;
                    if (x == u"(" || x == u"[" || x == u"{") ++depth;
                    else if (x == u")" || x == u"]" || x == u"}") {
                        if (--depth == 0) break;  // no ";": for-in and for-of, bounded by their object
                    } else if (x == u";" && depth == 1) {
                        // An empty condition means true, but a comma needs a right operand: "for
                        // (;;) n++;" becomes "for (;h(3), true;) n++;".
                        const bool emptyCond = j + 1 < toks.size() && toks[j + 1].Text == u";";
                        inserts.push_back({toks[j].End, expr + (emptyCond ? QStringLiteral(", true") : QStringLiteral(", "))});
                        break;
                    }
                }
            }
        }
        if (t.Kind != TJsTok::Punct) continue;
        if (t.Text == u"{") {
            // A block after ")", "else", "try", "finally", "do", "=>" or at a statement start; braces elsewhere are
            // object literals, class bodies and the like.
            bool block = !prev || prev->Text == u")" || prev->Text == u";" || prev->Text == u"{" || prev->Text == u"}" ||
                         prev->Text == u"=>" || (prev->Kind == TJsTok::Ident && (prev->Text == u"else" || prev->Text == u"try" ||
                                                                                   prev->Text == u"finally" || prev->Text == u"do"));
            // Within parentheses, square brackets or non-block braces, only ")" or "=>" before the
            // brace makes a block. So the body of a method in a class and of an arrow function
            // passed as an argument still get their hooks.
            if (block && !stack.isEmpty() && stack.back() != 'b' && prev && prev->Text != u")" && prev->Text != u"=>")
                block = false;
            // A switch body holds case labels, not statements.
            if (block && prev && prev->Text == u")") {
                // Walks back to the "(" that matches the ")" before this brace, to see whether
                // "switch" stands in front of it.
                int depth = 0, j = k - 1;
                for (; j >= 0; --j) {
                    if (toks[j].Text == u")") ++depth;
                    else if (toks[j].Text == u"(" && --depth == 0) break;
                }
                if (j > 0 && toks[j - 1].Text == u"switch") block = false;
            }
            stack.push_back(block ? 'b' : 'o');
            if (block) inserts.push_back({t.End, hook(t.Line)});
        } else if (t.Text == u"(" || t.Text == u"[") {
            stack.push_back(t.Text == u"(" ? '(' : '[');
        } else if (t.Text == u"}" || t.Text == u")" || t.Text == u"]") {
            // Closers are not checked against their openers, and a surplus one leaves the stack
            // empty.
            if (!stack.isEmpty()) stack.pop_back();
        }
    }
    // A loop's condition hook is noted at its keyword, ahead of what lies before it in the parentheses.
    std::stable_sort(inserts.begin(), inserts.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    QString out;
    out.reserve(Source.size() + inserts.size() * 12);
    qsizetype at = 0;
    if (Inserted) Inserted->clear();
    // Several insertions may share one offset; the source piece between them is then empty and
    // their texts follow each other in order.
    for (const auto& [pos, text] : inserts) {
        out += QStringView(Source).mid(at, pos - at);
        out += text;
        at = pos;
        if (Inserted) Inserted->append({pos, text.size()});
    }
    out += QStringView(Source).mid(at);
    return out;
}

qsizetype JsSourceOffset(const QList<std::pair<qsizetype, qsizetype>>& Inserted, qsizetype ResultOffset) {
    // The total length of the insertions passed so far. With insertions {0, 5} and {10, 5}, result
    // offset 12 lies before 10 + 5, so it gives 12 - 5 = 7; offset 17 lies within the second
    // insertion and gives 10; offset 22 gives 22 - 10 = 12.
    qsizetype shift = 0;
    for (const auto& [pos, length] : Inserted) {
        if (ResultOffset < pos + shift) break;
        // A place in the inserted text is the place it went in at.
        if (ResultOffset < pos + shift + length) return pos;
        shift += length;
    }
    return ResultOffset - shift;
}
