// The check box and radio button frames of dark window styles: the base style draws them a shade darker than the
// window, which on a dark window leaves an unticked box nearly invisible. This proxy draws the base style's
// indicator and then its frame again in a colour that stands out from the window and the box's fill.
#pragma once

#include <QColor>
#include <QPalette>
#include <QProxyStyle>

class TIndicatorFrameStyle : public QProxyStyle {
public:
    explicit TIndicatorFrameStyle(QStyle* Base);
    void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                       const QWidget* Widget = nullptr) const override;

    // Scroll bars: the handle is the button colour taken towards the text colour, so that it stands out of its
    // groove (the base style's dark handle on a dark groove hardly showed).
    void drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option, QPainter* Painter,
                            const QWidget* Widget = nullptr) const override;

    // The frame's colour: the text colour taken most of the way towards the fill, so that it reads as a frame,
    // not as a mark; a disabled box's frame is fainter but still seen.
    static QColor FrameColour(const QPalette& Palette, bool Enabled);
    // WCAG contrast ratio of two colours (1 to 21).
    static double Contrast(const QColor& A, const QColor& B);
};
