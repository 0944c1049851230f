// The status bar's painted panels: eight owner-drawn panels in one widget, their signal colours and the click
// rule. The main window and the separate document window both use them.
#include "StatusPanels.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {

// Pixels at 96 dpi, indexed by panel number. Panel 0 is a narrow gap at the left that paintEvent
// does not draw.
constexpr std::array<int, 8> kDesignWidths{2, 120, 100, 120, 100, 100, 250, 50};

}  // namespace

QColor StatusPanelColor(int Index, const TStatusPanelState& S) {
    // An invalid colour means no signal, and paintEvent then uses the palette's colours.
    switch (Index) {
    case 3: return S.InternalClipboard ? QColor(120, 30, 70) : QColor();
    case 4:
        // Compare is tested first, so it hides the overwrite colour when both are on.
        if (S.Memo && S.Compare) return QColor(120, 20, 20);
        if (S.Memo && S.Overwrite) return QColor(30, 70, 120);
        return QColor();
    case 5:
        if (S.Memo && S.MultiCaret) return QColor(80, 20, 120);
        // Unlike the multi-caret colour above, this one does not depend on Memo.
        if (S.ColumnChecked) return QColor(30, 120, 40);
        return QColor();
    default: return QColor();
    }
}

int StatusPanelAt(const std::array<int, 8>& Widths, int BarWidth, int X) {
    int right = 0;
    for (int i = 0; i < 8; ++i) {
        right += Widths[std::size_t(i)];
        // The last panel ignores its own width and ends 20 pixels before the bar's right edge.
        // With the design widths and a bar of 1000 it takes x 792 to 979, and from 980 on the
        // answer is -1.
        if (i == 7) right = BarWidth - 20;
        if (right > X) return i;
    }
    return -1;
}

TStatusPanels::TStatusPanels(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("StatusBar"));
    SetDpi(96);
}

void TStatusPanels::SetDpi(int Dpi) {
    // Computed from the design widths and never from the current ones, so repeated changes do not
    // pile up rounding: 250 becomes 375 at 144 dpi. Earlier widening is lost here, hence the call
    // to Widen6 that follows.
    for (std::size_t i = 0; i < 8; ++i) FWidths[i] = int(std::lrint(kDesignWidths[i] * Dpi / 96.0));
    Widen6();
    update();
}

void TStatusPanels::SetText(int Panel, const QString& Text) {
    // An unknown panel number or an unchanged text returns before any measuring or repainting.
    if (Panel < 0 || Panel > 7 || FTexts[std::size_t(Panel)] == Text) return;
    FTexts[std::size_t(Panel)] = Text;
    if (Panel == 6) Widen6();
    update();
}

QString TStatusPanels::Text(int Panel) const { return Panel >= 0 && Panel < 8 ? FTexts[std::size_t(Panel)] : QString(); }

void TStatusPanels::Widen6() {
    // A caret text wider than its panel widens it for good.
    QFont f = font();
    // paintEvent draws with the application font's size, so the text must be measured with it as
    // well.
    f.setPointSizeF(QApplication::font().pointSizeF());
    const int w = QFontMetrics(f).horizontalAdvance(FTexts[6]);
    // The panel only grows, with 6 pixels to spare: a text of 260 in a panel of 250 makes it 266.
    // Shorter texts later do not move the panel after it.
    if (w > FWidths[6]) FWidths[6] = w + 6;
}

void TStatusPanels::SetWidths(const std::array<int, 8>& Widths) {
    if (Widths == FWidths) return;
    // The given widths are taken as they are. Panel 6 is measured again only by the next new text
    // for it or by SetDpi.
    FWidths = Widths;
    update();
}

int TStatusPanels::TextWidth(const QString& Text) const {
    QFont f = font();
    f.setPointSizeF(QApplication::font().pointSizeF());
    return QFontMetrics(f).horizontalAdvance(Text);
}

bool TStatusPanels::event(QEvent* Event) {
    if (Event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(Event);
        const QString hint = OnMouseEnter ? OnMouseEnter(help->pos()) : QString();
        // An empty hint takes down a tooltip that may still be showing for another place.
        if (hint.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), QString(hint).replace(u'\r', u'\n'), this);
        return true;
    }
    return QWidget::event(Event);
}

void TStatusPanels::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    if (OnResize) OnResize();
}

QRect TStatusPanels::PanelRect(int Panel) const {
    int left = 0;
    for (int i = 0; i < Panel && i < 8; ++i) left += FWidths[std::size_t(i)];
    return QRect(left, 0, PanelWidth(Panel), height());
}

QSize TStatusPanels::sizeHint() const {
    int w = 0;
    for (int x : FWidths) w += x;
    return QSize(w, fontMetrics().height() + 6);
}

void TStatusPanels::SetSimplePanel(bool Value) {
    if (FSimplePanel == Value) return;
    FSimplePanel = Value;
    update();
}

void TStatusPanels::SetSimpleText(const QString& Text) {
    FSimpleText = Text;
    // While the panels are showing, the text is only stored; SetSimplePanel repaints when the mode
    // changes.
    if (FSimplePanel) update();
}

void TStatusPanels::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont f = font();
    f.setPointSizeF(QApplication::font().pointSizeF());
    f.setBold(false);
    f.setItalic(false);
    p.setFont(f);
    const QColor textColor = palette().color(QPalette::WindowText);
    if (FSimplePanel) {
        p.fillRect(rect(), palette().color(QPalette::Window));
        p.setPen(textColor);
        p.drawText(rect().adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FSimpleText);
        return;
    }
    for (int i = 1; i < 8; ++i) {
        const QRect r = PanelRect(i);
        const QRect textRect = r.adjusted(2, 0, 0, 0);
        QString text = FTexts[std::size_t(i)];
        // Without Qt::TextShowMnemonic an ampersand would be drawn as a character. It is removed
        // from a copy, so Text(3) still returns it.
        if (i == 3) text.remove(u'&');
        const QColor signal = PanelColor ? PanelColor(i) : QColor();
        if (signal.isValid()) {
            // The signal fill starts 2 pixels inside the panel, which leaves a gap between two
            // coloured neighbours.
            p.fillRect(textRect, signal);
            p.setPen(Qt::white);
        } else {
            p.fillRect(r, palette().color(QPalette::Window));
            p.setPen(textColor);
        }
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        // The divider between panels.
        p.setPen(palette().color(QPalette::Mid));
        // Drawn after the fill, which would otherwise cover it, as r.right() is the panel's own
        // last pixel column.
        p.drawLine(r.right(), r.top() + 2, r.right(), r.bottom() - 2);
    }
}

void TStatusPanels::mouseReleaseEvent(QMouseEvent* Event) {
    // The point is in the widget's own coordinates, counted from the left edge as the panel widths
    // are.
    if (Event->button() == Qt::LeftButton && OnClick) OnClick(Event->position().toPoint());
}
