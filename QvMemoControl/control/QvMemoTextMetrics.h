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
    // True when the x of a column of s (held here since it was last measured) is the sum of the units before it
    // alone: no shaping, left to right. An edit behind the column that removes Latin-1 units other than tabs
    // leaves that x as it is.
    bool SumsPrefixOf(const QString& s) const noexcept;
    // True when every unit of v is below U+0100 and none is a tab: an edit of such units behind a column leaves a
    // summed x before it as it was.
    static bool PlainUnits(QStringView v) noexcept
    {
        for (QChar c : v)
            if (c.unicode() >= 256 || c.unicode() == u'\t') return false;
        return true;
    }
    // Counts the drops of every kept measure (font, tab size, direction): a figure kept outside holds while this
    // stays.
    std::uint32_t Generation() const noexcept { return FGeneration; }

    // Width of the whole text.
    int Width(QStringView s) const { return WidthOf(s, nullptr); }
    int Width(const QString& s) const { return WidthOf(s, &s); }
    // Trailing edge of character n - 1 (the x after the first n characters; the end of the cluster holding it).
    int TrailingX(QStringView s, int n) const { return TrailingXOf(s, n, nullptr); }
    int TrailingX(const QString& s, int n) const { return TrailingXOf(s, n, &s); }
    // TrailingX of s followed by blanks up to n units (n past the end: virtual space), without making that text.
    int TrailingXPadded(const QString& s, int n) const;
    // Leading edge of character i (the start of the cluster holding it); 0 <= i < length.
    int LeadingX(QStringView s, int i) const { return LeadingXOf(s, i, nullptr); }
    int LeadingX(const QString& s, int i) const { return LeadingXOf(s, i, &s); }
    // The position (character plus trailing flag) nearest to pixel x; 0 <= result <= length.
    int HitTest(QStringView s, int x) const { return HitTestOf(s, x, nullptr); }
    int HitTest(const QString& s, int x) const { return HitTestOf(s, x, &s); }
    // Units that a and b share at their start, and at their end (at most limit): where an edit of a text lies.
    static qsizetype CommonPrefix(QStringView a, QStringView b) noexcept;
    static qsizetype CommonSuffix(QStringView a, QStringView b, qsizetype limit) noexcept;
    // after is before with the units [p, size - q) replaced: where before is kept (the same buffer), its sums before
    // the edit are kept for after without comparing the two again.
    void NoteEdit(const QString& before, const QString& after, qsizetype p, qsizetype q) const;
    // text with its units [p, p + n) replaced by insert, edited where it lies when nothing else holds it: its kept
    // sums (and the last padded answer, which held the same buffer) follow the edit.
    void EditHeld(QString& text, qsizetype p, qsizetype n, QStringView insert) const;
    // Lets go of text's buffer (the kept sums and the last padded answer that hold it), so that its holder may edit
    // it where it lies; the answer is the ticket for TakeBack, -1 when nothing here held it.
    int LetGo(const QString& text) const;
    // The sums let go with the ticket measure text, an edit of the text let go that kept its first p and last q
    // units; nothing when the slot has measured something else since.
    void TakeBack(int ticket, const QString& text, qsizetype p, qsizetype q) const;
    // Paints the text with its top-left corner at (x, y) in the painter's current pen.
    void Draw(QPainter& p, int x, int y, QStringView s) const;

private:
    // The forms above; `owner` is the string that s views, when there is one (kept shared instead of copied, and
    // found again by identity).
    int WidthOf(QStringView s, const QString* owner) const;
    int TrailingXOf(QStringView s, int n, const QString* owner) const;
    int LeadingXOf(QStringView s, int i, const QString* owner) const;
    int HitTestOf(QStringView s, int x, const QString* owner) const;
    int PaddedX(const QString& s, int n) const;
    QTextLayout& Layout(QStringView s) const;
    // Advance of one UTF-16 unit in 1/64 pixel (Qt's fixed-point unit, so sums match QTextLayout exactly), or
    // kComplex for a unit that needs shaping.
    std::int32_t Advance(char16_t u) const;
    std::int32_t TabAdvance(std::int64_t x) const noexcept;
    struct TEdgeSlot;
    // The kept measure of s: found by identity or content, or made from the last measured text when s shares its
    // start (an edit keeps the sums before it), or made anew. Never nullptr.
    TEdgeSlot& Measured(QStringView s, const QString* owner) const;
    // The slot now measures s, an edit of its text that keeps its first p and last q units.
    void Edited(TEdgeSlot& slot, QStringView s, const QString* owner, qsizetype p, qsizetype q) const;
    // Sums of the slot valid up to checkpoint `upto` (clamped to the text).
    void ExtendTo(TEdgeSlot& slot, qsizetype upto) const;
    // x in 1/64 pixel after the first n units of the slot's summed text.
    std::int64_t SumTo(TEdgeSlot& slot, qsizetype n) const;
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
    // Recently measured texts: whether they need a layout, and their summed x every kStep units, valid up to
    // Valid checkpoints (filled on demand). A keystroke measures its row a few times, and its edit keeps the sums
    // before the edit, so neither grows with the length of the row.
    static constexpr int kStepBits = 5;
    static constexpr qsizetype kStep = qsizetype(1) << kStepBits;
    struct TEdgeSlot {
        QString Text;                       // shared with the caller's string where one was given
        std::vector<std::int64_t> X;        // X[k]: x before unit k * kStep
        qsizetype Valid = 0;                // checkpoints X[0 .. Valid) hold their sums
        bool Complex = false;               // a unit needs shaping: measured by layout
        bool Used = false;
        bool LetGo = false;                 // Text let go (LetGo): the sums wait for TakeBack, found by nothing else
        // The last sum asked for: the caret's column is asked for again and again (an undo step puts the caret
        // back where the previous one left it), and an edit at or after it leaves it right.
        qsizetype SumN = -1;
        std::int64_t SumX = 0;
    };
    static constexpr int kEdgeSlots = 4;
    mutable std::array<TEdgeSlot, kEdgeSlots> FEdges;
    mutable int FNextEdge = 0;
    mutable int FLastEdge = -1;
    // The last answer of TrailingXPadded: its text (held, so the buffer stays the same text), column and x.
    mutable QString FPaddedText;
    mutable int FPaddedN = -1;
    mutable int FPaddedX = 0;
    mutable std::uint32_t FGeneration = 0;
};
