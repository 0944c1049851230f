#include "QvHintWindow.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

TQvHintWindow::TQvHintWindow(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), FOwner(owner)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(10);
    setFont(f);
    hide();
}

int TQvHintWindow::TextHeight() const
{
    return QFontMetrics(font()).boundingRect(QStringLiteral("T,g_`")).height();
}

int TQvHintWindow::TextWidth(const QString& s, bool bold) const
{
    QFont f = font();
    f.setBold(bold);
    return QFontMetrics(f).horizontalAdvance(s);
}

void TQvHintWindow::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    if (FOwner) FOwner->setFocus();
}

void TQvHintWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect R = rect();
    const int h = TextHeight();
    const int n = int(list.size());
    // The header count stays within the lines there are, and never below one.
    if (FHeaderNr > n - 1) FHeaderNr = n - 1;
    if (FHeaderNr < 1) FHeaderNr = 1;
    QFont normal = font();
    normal.setBold(false);
    QFont bold = normal;
    bold.setBold(true);
    const QFontMetrics fm(normal), fb(bold);
    const QColor headerBk = ColorToQColor(FColorHeaderBk);
    QColor text = ColorToQColor(FColorBodyText, clBlack);
    if (Active == 10) {
        const int band = (h + 4) * FHeaderNr;
        p.fillRect(QRect(R.left(), R.top(), R.width(), band), headerBk);
        p.fillRect(QRect(R.left(), R.top() + band + 1, R.width(), R.height() - band - 1), ColorToQColor(FColorBodyBk));
    } else {
        p.fillRect(R, ColorToQColor(FColorBodyBk));
    }
    p.setPen(QPen(headerBk, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(R.adjusted(0, 0, -1, -1));
    const int ox = R.left() + 3, oy = R.top() + 3;
    auto draw = [&](int x, int y, const QString& s, bool b) {
        p.setFont(b ? bold : normal);
        p.drawText(x, y + (b ? fb : fm).ascent(), s);
        return x + (b ? fb : fm).horizontalAdvance(s) + 2;
    };
    if (Active != 10) {
        p.setPen(text);
        int x = ox;
        // An empty piece draws nothing and leaves x where it was.
        auto piece = [&](const QString& s, bool b) {
            if (!s.isEmpty()) x = draw(x, oy, s, b);
        };
        switch (Active) {
        case 0: piece(part1 + part2 + part3, true); break;
        case 1: piece(part1, true); piece(part2 + part3, false); break;
        case 2: piece(part1, false); piece(part2, true); piece(part3, false); break;
        case 3: piece(part1 + part2, false); piece(part3, true); break;
        default: piece(part1, false); piece(part2, false); piece(part3, false); break;
        }
        // The further lines: the parameter lists of the other forms, each under a separator, in grey.
        int y = h + 4;
        for (int i = 1; i < n; ++i) {
            QString s = list[i];
            if (const qsizetype a = s.indexOf(u'('); a >= 0) s.remove(0, a + 1);
            if (const qsizetype b = s.indexOf(u')'); b >= 0) s.truncate(b + 1);
            p.setPen(QPen(headerBk, 1));
            p.drawLine(1, y, width(), y);
            if (!s.isEmpty()) {
                p.setPen(QColor(80, 80, 80));
                draw(ox, y + 2, s, false);
            }
            y += h + 4;
        }
        return;
    }
    // Header, body and code bands.
    const int step = FTextHint ? h : h + 4;
    int y = oy;
    p.setPen(ColorToQColor(FColorHeaderText, clBlack));
    int i = 0;
    for (; i < FHeaderNr && i < n; ++i) {
        draw(ox, y, list[i], false);
        y += step;
    }
    if (FTextHint) y += 2;
    p.setPen(text);
    for (; i < n; ++i) {
        if (i == FCodeStart) {
            p.setPen(ColorToQColor(FColorCodeText, clBlack));
            p.fillRect(QRect(1, y, R.width() - 2, R.height() - y - 1), ColorToQColor(FColorCodeBk));
        }
        draw(ox, y, list[i], false);
        y += step;
    }
}
