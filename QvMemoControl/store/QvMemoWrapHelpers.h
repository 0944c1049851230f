// Column, tab and line-break helpers shared by the store's wrapping and the editor, and Qt text measuring.
#pragma once

#include <QFont>
#include <QString>
#include <QStringView>
#include <memory>

class QFontMetricsF;

// The characters after which a row may end.
bool QvIsWrapBreakChar(QChar c) noexcept;
// Opening brackets: a row never ends just after one.
bool QvIsOpenBracket(QChar c) noexcept;

// Character index (0-based) of visual column `column`, tabs expanded to TabSize; the length when beyond.
int QvToRealStringPos(int column, QStringView text, int TabSize) noexcept;
// Visual column of character index `pos`, tabs expanded to TabSize.
int QvFromRealCursorPos(int pos, QStringView text, int TabSize) noexcept;

// Positions are 1-based. The length of W when shorter than nMargin; otherwise the last break character at or
// before nMargin, after nMargin - nOffset and after position 8 (one earlier for an opening bracket);
// else nMargin - 1.
int QvFindLineBreakFromString(QStringView W, int nMargin, int nOffset) noexcept;
// Looking back from the end of W to nMargin - nOffset: the last break character position (one earlier for an
// opening bracket); at least nMargin - 1.
int QvFindLineBreak(QStringView W, int nMargin, int nOffset) noexcept;

// True when the text needs shaping: right-to-left, combining marks or a complex script.
bool QvIsTextComplex(QStringView s) noexcept;

// Measures text with one font: how many leading characters fit in a width in pixels.
class TQvTextMeasure {
public:
    explicit TQvTextMeasure(const QFont& font);
    ~TQvTextMeasure();
    const QFont& Font() const noexcept { return FFont; }
    // Number of leading characters of s whose advance fits in maxWidth pixels.
    int FitCount(QStringView s, int maxWidth) const;
    double Width(QStringView s) const;

private:
    QFont FFont;
    std::unique_ptr<QFontMetricsF> FMetrics;
    bool FFixedPitch = false;
    double FAdvance = 0;   // advance of every Latin-1 character of a fixed-pitch font
};
