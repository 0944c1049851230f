// The paint-time tokenizer: cuts one line into coloured segments from the highlighter state at its start.
//
// The structure of the line (comments, strings, blocks, tags, embedded languages) comes from the line scanner's
// own walk (TQvLineScanner::WalkLineSteps), so that painter and scanner can never disagree on a state; inside
// the stretches the scanner leaves to plain tokens this tokenizer cuts blanks, escapes, symbols and symbol
// words, keywords (word lists and expressions), numbers and words. Positions are 0-based.
#pragma once

#include "QvMemoControl/syntax/QvLineScanner.h"
#include "QvMemoControl/store/QvMemoStyleTypes.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TQvCustomMemoStyles;

// Segment flags: the bit numbers of the highlighter state's property set.
enum TSegmentBit : int {
    sbInComment = 2, sbSymbol = 3, sbHexNumber = 4, sbInTag = 5, sbKeyword = 6, sbLineComment = 7, sbNumber = 9,
    sbInScript = 10, sbTagName = 11, sbInURL = 12
};

// Symbol classes of a symbol segment's Index.
enum : int { siSymbol = 2, siScriptDelimiter = 3, siWordsA = 10, siWordsB = 11, siWordsC = 12 };

// One painted piece of a line with the state that colours it.
struct TQvSegment {
    int Start = 0, Length = 0;
    std::uint32_t Flags = 0;
    int Index = -1;          // keyword group, tag group, symbol class, or string class (0 character, 1 string)
    int BracketId = -1;      // kind of the open string, -1 none
    int BlockId = -1;        // 1-based block of the definition, -2 here-document, -1 none
    bool BlockForce = false;
    TScriptType ScriptType = scNone;
    const TQvCustomMemoStyles* Def = nullptr;

    bool Has(int bit) const noexcept { return (Flags >> bit) & 1u; }
    void Set(int bit, bool v) noexcept { Flags = v ? (Flags | (1u << bit)) : (Flags & ~(1u << bit)); }
    int End() const noexcept { return Start + Length; }
};

struct TQvTokenizerOptions {
    bool CaseSensitive = false;   // keyword look-ups
    bool IsHtml = false;          // markup document: plain tokens only inside embedded languages
    bool IsDefault = false;
    bool MultiSyntax = false;          // embedded languages in their own definitions: keyword case per definition
    bool AllowSyntaxInStrings = false; // PHP variables inside double-quoted strings
};

class TQvPaintTokenizer {
public:
    TQvPaintTokenizer();
    ~TQvPaintTokenizer();
    TQvPaintTokenizer(const TQvPaintTokenizer&) = delete;
    TQvPaintTokenizer& operator=(const TQvPaintTokenizer&) = delete;

    // Cuts line (its text as stored) into segments, starting from style, the state at the line's start. Only the
    // first limit characters are needed (limit < 0: all); the walk stops once they are covered. Answers true when
    // the whole line was walked; then style is the state after the line, as the scanner computes it. Without a
    // named definition the line is one plain segment.
    bool Tokenize(TQvLineScanner& scanner, int line, const QString& text, int limit, TStyle& style,
                  const TQvTokenizerOptions& options, std::vector<TQvSegment>& out);

    // Cuts plain tokens from text[from, to) with base as their state (exposed for tests). Up to lookTo the text
    // after to is plain in the same state: a keyword candidate may run on into it (a keyword found there ends
    // past to, and FPlainCovered says where).
    void CutPlain(const QString& text, int from, int to, const TQvSegment& base, std::vector<TQvSegment>& out,
                  int lookTo = -1);

private:
    struct TDefCache;
    const TDefCache& Cache(const TQvCustomMemoStyles* d);
    void CutTag(const QString& text, int from, int to, const TQvSegment& base, bool startsInside,
                std::vector<TQvSegment>& out);
    static void Push(std::vector<TQvSegment>& out, const TQvSegment& base, int start, int length);

    // The finer cuts inside the walk's steps (QvMemoTokenizerEmbedded.cpp).
    void CutEntities(const QString& text, int from, int to, const TQvSegment& base, std::vector<TQvSegment>& out);
    void CutComment(const QString& text, int from, int to, const TQvSegment& base, bool docComment,
                    std::vector<TQvSegment>& out);
    int DrawDocTag(const QString& text, int t, int limit, const TQvSegment& base, std::vector<TQvSegment>& out);
    void CutString(const QString& text, int from, int to, const TQvSegment& base, std::vector<TQvSegment>& out);
    // Script delimiters after the walk: "<?php" and "<?=" whole in markup, every delimiter of a plain server page.
    void MarkScriptDelimiters(const QString& text, const TQvCustomMemoStyles* def, std::vector<TQvSegment>& out);
    static void Overlay(std::vector<TQvSegment>& out, std::vector<TQvSegment>& over);
    // A quoted attribute value [from, to) that holds server code, or false when it holds none.
    bool CutServerValue(const QString& text, int from, int to, const TQvSegment& value, std::vector<TQvSegment>& out);
    const TQvCustomMemoStyles* HyperscriptDef() const { return FHyperscript; }

    TQvTokenizerOptions FOpt;
    bool FCssValue = false;   // after ":" in a style block, until ";": keywords are off
    const TQvCustomMemoStyles* FHyperscript = nullptr;
    const TQvCustomMemoStyles* FPhp = nullptr;  // server code inside quoted attribute values
    const TQvCustomMemoStyles* FAsp = nullptr;
    int FGeneration = -1;
    // Consecutive plain word steps of one state, held back by Tokenize until the stretch ends (their bounds),
    // so that a keyword is looked up across them; and how far a keyword drawn from them reached.
    std::vector<int> FPlainSteps;
    TQvSegment FPlainBase;
    int FPlainCovered = 0;
    void FlushPlainSteps(const QString& text, std::vector<TQvSegment>& out);
    std::vector<std::unique_ptr<TDefCache>> FCaches;
};
