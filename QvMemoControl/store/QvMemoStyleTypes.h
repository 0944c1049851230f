// Highlighter state kept at the start of every row, and the enumerations it shares with syntax definitions.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>

// Embedded language of a state or a definition.
enum TScriptType : std::uint8_t {
    scNone, scASP, scPHP, scJS, scVB, scCSS, scCF, scHtml, scSVG, scHyperscript
};

// Code-explorer kind of a fold node.
enum TCEListItemType : std::uint8_t {
    ceNone, ceStruct, ceEnum, ceClass, ceClassName, ceNS, ceFunction, ceMethod, ceConstructor, ceDestructor,
    ceProperty, ceLocalMethod, ceTag, ceTagStyle, ceTagScript, ceTagHead, ceTagBody, ceModule, ceUnknown,
    ceLine, ceDefine, ceRegion, ceSkip, ceFavorite, ceBookmark, ceNote, ceTodo
};

// Nesting rule of a fold rule.
enum TNodeLevelType : std::uint8_t {
    nltNone, nltFirst, nltNestedOnly, nltRegion, nltNestedRegion, nltRegionIndent, nltNestedRegionIndent,
    nltCommentRegion, nltSkip
};

// Scanner flags and counters; the flags are addressed by bit number (taken modulo 32).
struct TStyleProperties {
    std::uint32_t FBooleanArray = 0;
    TScriptType ScriptType = scNone;
    TScriptType ScriptTypeOld = scNone;
    char16_t HyperscriptEnd = 0;
    std::int8_t BracketId = -1;
    std::int8_t CachedBracketId = 0;
    std::int8_t Index = -1;
    std::int8_t TagNr = 0;
    std::int8_t CommentStyle = 0;
    std::int8_t NestedCommentIndex = 0;
    std::int8_t ScriptStringId = -1;
    int Brace1Level = 0;
    int Brace2Level = 0;
    int Brace3Level = 0;

    bool GetValue(int Index) const noexcept { return (FBooleanArray >> (unsigned(Index) % 32u)) & 1u; }
    void SetValue(int Index, bool Value) noexcept {
        const std::uint32_t bit = 1u << (unsigned(Index) % 32u);
        FBooleanArray = Value ? (FBooleanArray | bit) : (FBooleanArray & ~bit);
    }
    bool operator==(const TStyleProperties&) const = default;
};

// The block a line is inside.
struct TBlockStyle {
    QString HereDocString;
    QList<std::int8_t> Cache;
    std::int8_t Id = -1;
    bool Force = false;
    bool IsLine = false;
    bool HighlightKeywords = false;
    bool HighlightSymbols = false;
    bool HighlightBlocks = false;
    bool HighlightNumbers = false;
    bool HighlightStrings = false;
    bool HighlightChars = false;
    bool operator==(const TBlockStyle&) const = default;
};

// One fold node that begins or ends on a line; Start and Stop are character positions in the line.
struct TNodeStyle {
    std::uint16_t FBooleanArray = 0;
    int EndBegin = 0;
    int nIndent = 0;
    int nr = 0;
    QString sTag;
    TCEListItemType ceListItem = ceNone;
    TScriptType scType = scNone;
    int NodeEndBefore = 0;
    int Id = 0;
    int Start = 0;
    int Stop = 0;
    bool operator==(const TNodeStyle&) const = default;
};

// One region marker on a line.
struct TRegionStyle {
    int nBegin = 0;
    int nEnd = 0;
    std::int8_t nr = 0;
    bool NodeHead = false;
    bool NodeEnd = false;
    bool operator==(const TRegionStyle&) const = default;
};

// The state at the start of a line. Copies share the arrays until one side changes them (implicit sharing),
// so a copy never alters its source. A default-made state is the cleared state.
struct TStyle {
    std::uint16_t FBooleanArray = 0;   // bit 0: the state is valid for this line
    int NodeSection = -1;
    TStyleProperties Properties;
    TBlockStyle Block;
    QList<TNodeStyle> NodeStyles;
    QList<TRegionStyle> RegionStyles;

    // The destructor is defined with the typing path's code (an edit drops a line's state copies); the others
    // stay the compiler's.
    TStyle() = default;
    TStyle(const TStyle&) = default;
    TStyle(TStyle&&) noexcept = default;
    TStyle& operator=(const TStyle&) = default;
    TStyle& operator=(TStyle&&) noexcept = default;
    ~TStyle();

    // Index is taken modulo 32; only bits 0 to 15 exist, the others read false and ignore writes.
    bool GetValue(int Index) const noexcept {
        const unsigned i = unsigned(Index) % 32u;
        return i < 16 && ((FBooleanArray >> i) & 1u);
    }
    void SetValue(int Index, bool Value) noexcept {
        if (Index < 0 || Index >= 16) return;
        const std::uint16_t bit = std::uint16_t(1u << Index);
        FBooleanArray = Value ? std::uint16_t(FBooleanArray | bit) : std::uint16_t(FBooleanArray & ~bit);
    }
    bool operator==(const TStyle&) const = default;
};

// Resets the fields a row's cached state starts from; bFolding also empties the fold nodes and regions.
// Fields not named (the brace levels, the Block highlight copies, HereDocString) keep their values.
inline void ClearStyleRecord(TStyle& s, bool bFolding) {
    s.FBooleanArray = 0;
    s.NodeSection = -1;
    s.Properties.FBooleanArray = 0;
    s.Properties.ScriptType = scNone;
    s.Properties.ScriptTypeOld = scNone;
    s.Properties.BracketId = -1;
    s.Properties.Index = -1;
    s.Properties.CommentStyle = 0;
    s.Properties.ScriptStringId = -1;
    s.Block.Id = -1;
    s.Block.Force = false;
    s.Block.IsLine = false;
    s.Block.Cache.clear();
    if (bFolding) {
        s.NodeStyles.clear();
        s.RegionStyles.clear();
    }
}
