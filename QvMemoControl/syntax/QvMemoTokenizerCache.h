// What the paint-time tokenizer derives once from a definition; shared by its source files.
#pragma once

#include "QvMemoControl/syntax/QvMemoTokenizer.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

// What the tokenizer derives once from a definition: the symbol and number tables, the symbol-word lists, the
// line-comment markers that cut a word, and one look-up set per keyword group.
struct TQvPaintTokenizer::TDefCache {
    const TQvCustomMemoStyles* def = nullptr;
    bool caseSensitive = false;
    QString noStart, no, noHex;  // number characters: start, body (upper-case exponent), hexadecimal prefix
    QChar digitSep, esc, commentEsc, blockEsc;
    struct TWords {
        int length = 0;
        QSet<QString> words;
    } symbolWords[3];
    QStringList wordCutters;  // tokens that end a keyword candidate where they begin
    std::vector<QSet<QString>> groups;
    // Every listed word with the groups that list it (bit g for group g), so that a word costs one look-up
    // whatever the number of groups; used when there are at most 64 groups.
    QHash<QString, std::uint64_t> wordGroups;
    bool byWordGroups = false;
    // The documentation-tag group (the last group, named "?..."; "?!" lists the only tags it accepts): tag -> rule.
    int docGroup = -1;
    bool docStrict = false;
    QHash<QString, QString> docRules;
    int dollarBlock = 0;  // 1-based block whose start is "$" (the colour of PHP variables in strings), 0 none
    // The definition's symbol characters below U+0100 as a table (the tokenizer asks for every character), and
    // the first characters of the block tokens and word cutters: a keyword candidate holding none of them needs
    // no search for those tokens.
    // Keyword expressions on a short line (kExprLine characters or fewer, where every look-up searches the
    // whole line): per group the position the last search started from and the first match at or after it.
    // The match at a word's start is the one an anchored search there finds, so a line costs one search per
    // match instead of one per word. Valid for one walk (walk); patterns whose result depends on where a
    // search starts (\G, \K, verbs, callouts) are always searched at the word.
    static constexpr int kExprLine = 256;
    struct TExprHit {
        std::uint64_t walk = 0;
        int from = -1, start = -1, length = 0;
    };
    mutable std::vector<TExprHit> exprHits;   // by keyword group
    std::vector<bool> exprCacheable;          // by keyword group
    std::array<bool, 256> symbolLow{};
    mutable QString key;   // the keyword look-up key, reused from word to word
    std::array<bool, 256> cutFirstLow{};
    bool IsSymbol(QChar ch) const
    {
        const char16_t u = ch.unicode();
        return u < 256 ? symbolLow[u] : def->Symbols.contains(ch);
    }
    bool MayCut(QStringView candidate) const
    {
        for (QChar ch : candidate)
            if (ch.unicode() >= 256 || cutFirstLow[ch.unicode()]) return true;
        return false;
    }
};

