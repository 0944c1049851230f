#include "QvFoldHintWindow.h"

#include "platform/Colors.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

namespace {
// The colour of active window borders on this desktop.
TColor ActiveBorder()
{
    return QColorToColor(QPalette().color(QPalette::Active, QPalette::Highlight));
}
}  // namespace

TQvFoldHintWindow::TQvFoldHintWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint),
      FOwner(owner), ColorBorder(ActiveBorder())
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);   // the paint covers the whole window: no erase, no flicker
    setFocusPolicy(Qt::NoFocus);
    hide();
}

int TQvFoldHintWindow::LineStep() const
{
    return QFontMetrics(font()).height() + 3;
}

void TQvFoldHintWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect R = rect();
    p.fillRect(R, ColorToQColor(ColorBk));
    p.setPen(QPen(ColorToQColor(ColorBorder), 1));
    p.drawRect(R.adjusted(0, 0, -1, -1));
    QFont f = font();
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    p.setFont(f);
    p.setPen(ColorToQColor(ColorText));
    const QFontMetrics fm(f);
    R.setRight(R.right() - 4);
    p.setClipRect(R);
    int y = R.top() + 3;
    for (const QString& s : list) {
        p.drawText(3, y + fm.ascent(), s);
        y += fm.height() + 3;
    }
}
