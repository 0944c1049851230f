#include "RecentItemPaint.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace RecentItemPaint {

QColor Lighter(const QColor& C, double Part) {
    auto ch = [Part](int v) { return std::clamp(int(std::lround(v + (255 - v) * Part)), 0, 255); };
    return QColor(ch(C.red()), ch(C.green()), ch(C.blue()));
}

QColor Darker(const QColor& C, double Part) {
    auto ch = [Part](int v) { return std::clamp(int(std::lround(v - (255 - v) * Part)), 0, 255); };
    return QColor(ch(C.red()), ch(C.green()), ch(C.blue()));
}

QColor Blend(const QColor& A, const QColor& B, double PartA) {
    auto ch = [PartA](int a, int b) { return std::clamp(int(std::lround(a * PartA + b * (1 - PartA))), 0, 255); };
    return QColor(ch(A.red(), B.red()), ch(A.green(), B.green()), ch(A.blue(), B.blue()));
}

int CheckSide(const QWidget* W) {
    const QScreen* s = W && W->screen() ? W->screen() : QGuiApplication::primaryScreen();
    return int(std::lround(16 * (s ? s->logicalDotsPerInch() : 96.0) / 96));
}

void DrawCheckBox(QPainter& P, const QRect& Box, const QPalette& Pal, bool Checked) {
    P.save();
    P.setRenderHint(QPainter::Antialiasing, true);
    // The frame is the text colour most of the way towards the fill: a dark theme's shadow colour (#242424 on
    // #2B2B2B) left the box unseen.
    P.setPen(QPen(Blend(Pal.color(QPalette::Text), Pal.color(QPalette::Base), 0.7), 1));
    P.setBrush(Pal.color(QPalette::Base));
    P.drawRect(QRectF(Box).adjusted(0.5, 0.5, -0.5, -0.5));
    if (Checked) {
        QPen pen(Pal.color(QPalette::WindowText), std::max(1.0, std::round(Box.width() / 8.0)));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        P.setPen(pen);
        P.setBrush(Qt::NoBrush);
        const QRectF b = QRectF(Box).adjusted(Box.width() * 0.2, Box.height() * 0.2, -Box.width() * 0.2, -Box.height() * 0.2);
        QPainterPath check;
        check.moveTo(b.left(), b.center().y());
        check.lineTo(b.left() + b.width() * 0.4, b.bottom());
        check.lineTo(b.right(), b.top());
        P.drawPath(check);
    }
    P.restore();
}

void DrawFilterRuns(QPainter& P, const QRect& Area, const QString& S, const QString& Filter, const QFont& Font,
                    const QColor& Color, const QColor& Highlight, bool Selected, int Flags) {
    int px = Area.left();
    const int right = Area.right();
    auto run = [&](const QString& Part, bool Bold) {
        QFont f = Font;
        f.setBold(Bold);
        P.setFont(f);
        P.setPen(Bold && !Selected ? Highlight : Color);
        P.drawText(QRect(px, Area.top(), std::max(0, right - px), Area.height()), Qt::AlignLeft | Qt::AlignVCenter | Flags, Part);
        px += QFontMetrics(f).horizontalAdvance(Part) + (Bold ? 1 : 0);
    };
    if (Filter.isEmpty()) {
        run(S, false);
        return;
    }
    QString part;
    bool bold = false;
    for (QChar c : S) {
        const bool b = Filter.contains(c);
        if (b != bold && !part.isEmpty()) {
            run(part, bold);
            part.clear();
        }
        bold = b;
        part += c;
        if (px > right) break;  // the rest would be clipped away
    }
    if (!part.isEmpty() && px <= right) run(part, bold);
}

}  // namespace RecentItemPaint
