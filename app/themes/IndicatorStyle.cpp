/*
 * Adjusts what a wrapped base style paints, in two opposite ways. For check boxes and radio
 * buttons the base paints first and a new frame goes on top; for scroll bars the palette is
 * changed in a copy of the option before the base paints. Both colours are blends taken from the
 * option's own palette, and the class adds no state of its own.
 */
#include "IndicatorStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace {

// Share is the weight of A: 1 gives A and 0 gives B. The result is opaque.
QColor Mix(const QColor& A, const QColor& B, double Share) {
    return QColor::fromRgbF(float(A.redF() * Share + B.redF() * (1 - Share)), float(A.greenF() * Share + B.greenF() * (1 - Share)),
                            float(A.blueF() * Share + B.blueF() * (1 - Share)));
}

// Channels are made linear before weighting. The weights add up to 1, so black gives 0 and white
// gives 1.
double Luminance(const QColor& C) {
    const auto channel = [](double V) { return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(C.redF()) + 0.7152 * channel(C.greenF()) + 0.0722 * channel(C.blueF());
}

}  // namespace

// QProxyStyle takes ownership of Base, so the caller must not delete it.
TIndicatorFrameStyle::TIndicatorFrameStyle(QStyle* Base) : QProxyStyle(Base) {}

// Taking the larger value as numerator makes the argument order irrelevant: black and white give
// 1.05 / 0.05 = 21, equal colours give 1.
double TIndicatorFrameStyle::Contrast(const QColor& A, const QColor& B) {
    const double a = Luminance(A), b = Luminance(B);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The active group is read for disabled boxes too; their fainter look comes from the smaller share
// alone.
QColor TIndicatorFrameStyle::FrameColour(const QPalette& Palette, bool Enabled) {
    const QColor text = Palette.color(QPalette::Active, QPalette::WindowText);
    const QColor fill = Palette.color(QPalette::Active, QPalette::Base);
    return Mix(text, fill, Enabled ? 0.7 : 0.45);
}

void TIndicatorFrameStyle::drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option,
                                              QPainter* Painter, const QWidget* Widget) const {
    if (Control == CC_ScrollBar) {
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(Option)) {
            // The option is const, so the change goes into a copy that lives until the base style
            // has painted.
            QStyleOptionSlider lighter(*bar);
            for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                const QColor button = lighter.palette.color(g, QPalette::Button);
                // Three tenths text colour: button 40 with text 240 becomes 100.
                lighter.palette.setColor(g, QPalette::Button, Mix(lighter.palette.color(g, QPalette::WindowText), button, 0.3));
            }
            QProxyStyle::drawComplexControl(Control, &lighter, Painter, Widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(Control, Option, Painter, Widget);
}

void TIndicatorFrameStyle::drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                                         const QWidget* Widget) const {
    QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
    if (Element != PE_IndicatorCheckBox && Element != PE_IndicatorRadioButton) return;
    // The keyboard focus keeps the base style's highlighted frame.
    if ((Option->state & State_HasFocus) && (Option->state & State_KeyboardFocusChange)) return;
    Painter->save();
    Painter->setRenderHint(QPainter::Antialiasing, true);
    Painter->setPen(QPen(FrameColour(Option->palette, Option->state & State_Enabled), 1));
    Painter->setBrush(Qt::NoBrush);
    const QRect r = Option->rect;
    if (Element == PE_IndicatorCheckBox) {
        // Where the base style draws its frame: half a pixel in, one pixel short.
        Painter->translate(0.5, 0.5);
        // A 16-pixel box is stroked from 0.5 to 15.5, so the one-pixel pen fills its outermost
        // pixels.
        Painter->drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        const QRect square = r.adjusted(1, 1, -1, -1);
        // Yields a half-pixel radius for odd and even widths: a 16-pixel indicator has a 14-pixel
        // square and radius 15 / 2 - 1 = 6.5.
        const qreal radius = (square.width() + (square.width() + 1) % 2) / 2.0 - 1;
        QPainterPath circle;
        // QRect::center rounds down: pixels 1 to 14 give 7, and the added 1 moves it to 8, the
        // middle of 16.
        circle.addEllipse(QPointF(square.center()) + QPointF(1, 1), radius, radius);
        Painter->drawPath(circle);
    }
    Painter->restore();
}
