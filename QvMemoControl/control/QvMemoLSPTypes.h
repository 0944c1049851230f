// The language-server change records the editor control keeps for its document (positions from 0).
#pragma once

#include <QString>
#include <cstdint>

struct TLSPPosition {
    std::uint32_t line = 0;
    std::uint32_t character = 0;
    bool operator==(const TLSPPosition&) const = default;
};

struct TLSPRange {
    TLSPPosition start;
    TLSPPosition end;
    bool operator==(const TLSPRange&) const = default;
};

struct TLSPBaseTextDocumentContentChangeEvent {
    QString text;
};

// One content change: `range` is replaced by `text`; rangeLength is 1 for a whole-document record.
struct TLSPTextDocumentContentChangeEvent : TLSPBaseTextDocumentContentChangeEvent {
    TLSPRange range;
    std::uint32_t rangeLength = 0;
};
