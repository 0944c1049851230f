// The language-server change records the editor control keeps for its document (positions from 0).
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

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

// ---- diagnostics and hover (the client fills them; the editor shows them) ----

// One problem a language server reported for the document: the range over the unwrapped text (lines and
// characters from 0), the protocol's severity (1 error, 2 warning, 3 information, 4 hint), the message, and the
// server's data passed through untouched.
struct TDiagnosticItem {
    TLSPRange Range;
    int Severity = 0;
    QString MessageStr;
    QString data;
};

// The editor owns its diagnostics; the client replaces the list on the user-interface thread and repaints.
using TDiagnosticList = std::vector<std::unique_ptr<TDiagnosticItem>>;

// One link of the hover window's link bar: the text shown and what the host does when it is clicked.
struct TLinkItemRec {
    QString Caption;
    QString HRef;
};
