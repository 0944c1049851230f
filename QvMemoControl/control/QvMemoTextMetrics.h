// Text measuring of the editor control: one helper for widths, caret x, hit tests and painting, so they agree.
#pragma once

#include <QFont>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QFontMetricsF;
class QPainter;
class QPointF;
class QTextLayout;

// Measures one line of display text with one font, three ways that give the same pixels:
// - monospaced text below U+0100 without tabs by cell arithmetic (every glyph advance is made exactly one cell wide
//   with letter spacing);
// - other text that needs no shaping (any script without marks, clusters or right-to-left runs, tabs included) by
//   summing per-character advances, measured once per font and kept in a cache (kerning is off, ligatures are
//   checked, so the sum is what QTextLayout gives);
// - text that needs shaping (right-to-left, combining marks, surrogate pairs, Indic and South-East Asian scripts) by
//   QTextLayout with tab stops of TabSize cells, the last few layouts kept until their text changes.
// Positions are UTF-16 indexes from 0.
class TQvTextMetrics {
public:
    TQvTextMetrics();
    ~TQvTextMetrics();
    TQvTextMetrics(const TQvTextMetrics&) = delete;
    TQvTextMetrics& operator=(const TQvTextMetrics&) = delete;

    void SetFont(const QFont& font);
    void SetTabSize(int tabSize);
    void SetRightToLeft(bool rtl);

    const QFont& Font() const noexcept { return FFont; }      // the font as measured and painted
    // One column: the advance of "W" of a monospaced font, the average character width of a proportional one.
    int CellWidth() const noexcept { return FCellW; }
    int LineHeight() const noexcept { return FLineH; }
    int Ascent() const noexcept { return FAscent; }
    bool FixedPitch() const noexcept { return FFixed; }
    int SpaceWidth() const noexcept { return FSpaceW; }

    // True when s is measured by arithmetic (fixed pitch, every character below U+0100 and no tab, left to right).
    bool IsSimple(QStringView s) const noexcept;
    // True when s is measured with a QTextLayout (it needs shaping, or the text runs right to left).
    bool NeedsLayout(QStringView s) const noexcept;

    // Width of the whole text.
    int Width(QStringView s) const;
    // Trailing edge of character n - 1 (the x after the first n characters; the end of the cluster holding it).
    int TrailingX(QStringView s, int n) const;
    // Leading edge of character i (the start of the cluster holding it); 0 <= i < length.
    int LeadingX(QStringView s, int i) const;
    // The position (character plus trailing flag) nearest to pixel x; 0 <= result <= length.
    int HitTest(QStringView s, int x) const;
    // Paints the text with its top-left corner at (x, y) in the painter's current pen.
    void Draw(QPainter& p, int x, int y, QStringView s) const;

private:
    QTextLayout& Layout(QStringView s) const;
    // Advance of one UTF-16 unit in 1/64 pixel (Qt's fixed-point unit, so sums match QTextLayout exactly), or
    // kComplex for a unit that needs shaping.
    std::int32_t Advance(char16_t u) const;
    std::int32_t TabAdvance(std::int64_t x) const noexcept;
    // x in 1/64 pixel after the first n units of summed text.
    std::int64_t SumTo(QStringView s, int n) const;
    // The caret edges of summed text, kept for the last few rows (nullptr when s is long or needs a layout).
    const std::vector<std::int64_t>* Edges(QStringView s) const;
    // The kept edges of s, or nullptr when s is not one of the kept rows.
    const std::vector<std::int64_t>* KeptEdges(QStringView s) const noexcept;
    void DropLayouts() const;

    QFont FFont;
    int FCellW = 0;
    int FLineH = 0;
    int FAscent = 0;
    int FSpaceW = 0;
    int FTabSize = 4;
    bool FFixed = false;
    bool FRtl = false;
    std::int32_t FTabStop = 0;   // 1/64 pixel
    std::unique_ptr<QFontMetricsF> FFm;
    // Advances by UTF-16 unit in pages of 256 units, made when first used; -1 not measured yet.
    using TAdvancePage = std::array<std::int32_t, 256>;
    mutable std::array<std::unique_ptr<TAdvancePage>, 256> FAdvances;
    // The last laid-out texts: conversions of one row come in a row, painting and caret alternate between a few.
    struct TLayoutSlot {
        QString Text;
        std::unique_ptr<QTextLayout> Layout;
    };
    static constexpr int kLayoutSlots = 8;
    mutable std::array<TLayoutSlot, kLayoutSlots> FLayouts;
    mutable int FNextSlot = 0;
    // Rows of summed text: every caret edge, so that the conversions of one keystroke sum a row once.
    struct TEdgeSlot {
        QString Text;
        std::vector<std::int64_t> X;   // X[i]: the edge before unit i, X[size]: the width
        bool Valid = false;
    };
    static constexpr int kEdgeSlots = 4;
    static constexpr int kEdgeMaxLength = 8192;
    mutable std::array<TEdgeSlot, kEdgeSlots> FEdges;
    mutable int FNextEdge = 0;
};
