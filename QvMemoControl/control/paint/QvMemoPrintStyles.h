// The fixed print palette of the editor: the colours printing and the RTF export use, whatever the screen's
// colour scheme is.
#pragma once

#include <array>

#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvMemoTokenizer.h"

#include <QString>
#include <vector>

struct StyleRecord {
    TColor Color = 0, ColorBk = 0, ColorBkError = 0;
    bool Bold = false, Italic = false, Underline = false;
    bool LineNone = false, LineDotted = false, LineSolid = false;
    int Node = 0, Position = 0;
    bool Gradient = false, Enabled = false, Border = false;
};

struct TQvCustomMemo::StylesRecord {
    QString Section;
    StyleRecord DefaultStyle, SelectionStyle, BraceHighlightStyle, BraceHighlightErrorStyle, LineHighlightStyle;
    StyleRecord FoldHighlightStyle, FoldMarkStyle, SyncEditStyle, CharStyle, StringStyle, LineCommentStyle;
    StyleRecord CommentStyle, NumberStyle, HexNumberStyle, TextStyle, SymbolStyle, SymbolStyleA, SymbolStyleB;
    StyleRecord SymbolStyleC, URLStyle, AttributeStyle, AttributeValueStyle, ASPTagStyle, PHPTagStyle;
    QString SyntaxFile, FileExt;
    std::vector<StyleRecord> BlockStyles, KeywordStyles, TagStyles;
    StyleRecord LeftMarginStyle, LeftMarginLineStyle, RightMarginLineStyle, BookmarkStyle, ChangedLineStyle;
    StyleRecord ChangedSavedLineStyle, HTMLTagHighlightStyle, XMLTagHighlightStyle, ControlCharStyle;
};

// One piece of a markup line: its text (tabs expanded) and the state that colours it.
struct TQvCustomMemo::TMarkupPiece {
    QString Text;
    TQvSegment Seg;
};

struct TQvCustomMemo::TPrintState {
    StylesRecord Styles;
    // The logical line being printed row by row: its segments and the state after it.
    int SegLine = -1;
    std::vector<TQvSegment> Segs;
    TStyle After;
    // The markup drawer's segments and pieces of the line it writes, kept so that an export of many lines
    // does not make two lists per line.
    std::vector<TQvSegment> ExportSegs;
    std::vector<TMarkupPiece> ExportPieces;
    // HTML span openings ("<span class style=...>") made lately, by their colours and font style: a document
    // uses a handful, an export writes one per segment.
    struct TSpanOpening {
        TColor Fg = 0, Bg = 0;
        int Style = -1;   // -1: empty entry
        QString Text;
    };
    std::array<TSpanOpening, 32> SpanOpenings;
};
