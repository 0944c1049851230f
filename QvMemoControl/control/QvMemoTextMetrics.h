// Text measuring of the editor control: one helper for widths, caret x, hit tests and painting, so they agree.
#pragma once

#include <QFont>
#include <QString>
#include <QStringView>
#include <memory>

class QPainter;
class QPointF;
class QTextLayout;

// Measures one line of display text with one font. Fixed-pitch text below U+0100 without tabs is measured by
// arithmetic; everything else (tabs, right-to-left, combining marks, surrogates, other scripts) by QTextLayout with
// tab stops of TabSize cells. For a fixed-pitch font every glyph advance is made exactly one cell wide (letter
// spacing), so both ways give the same pixels. Positions are UTF-16 indexes from 0.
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
    int CellWidth() const noexcept { return FCellW; }
    int LineHeight() const noexcept { return FLineH; }
    int Ascent() const noexcept { return FAscent; }
    bool FixedPitch() const noexcept { return FFixed; }
    int SpaceWidth() const noexcept { return FSpaceW; }

    // True when s is measured by arithmetic (fixed pitch, every character below U+0100 and no tab, left to right).
    bool IsSimple(QStringView s) const noexcept;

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

    QFont FFont;
    int FCellW = 0;
    int FLineH = 0;
    int FAscent = 0;
    int FSpaceW = 0;
    int FTabSize = 4;
    bool FFixed = false;
    bool FRtl = false;
    // The last laid-out text: conversions of one line often come in a row.
    mutable std::unique_ptr<QTextLayout> FLayout;
    mutable QString FLayoutText;
    mutable bool FLayoutValid = false;
};
