// What the paint-time tokenizer derives once from a definition; shared by its source files.
#pragma once

#include "QvMemoControl/QvMemoTokenizer.h"

#include <QHash>
#include <QSet>
#include <QStringList>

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
    // The documentation-tag group (the last group, named "?..."; "?!" lists the only tags it accepts): tag -> rule.
    int docGroup = -1;
    bool docStrict = false;
    QHash<QString, QString> docRules;
    int dollarBlock = 0;  // 1-based block whose start is "$" (the colour of PHP variables in strings), 0 none
};

