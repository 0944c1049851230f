#include "FirstPaintTrace.h"

#include <QEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

TFirstPaintTrace::TFirstPaintTrace(QWidget* Owner, std::function<void()> Done, const QList<QWidget*>& Watched)
    : QObject(Owner), FDone(std::move(Done)) {
    setObjectName(QStringLiteral("FirstPaintTrace"));
    for (QWidget* w : Watched.isEmpty() ? QList<QWidget*>{Owner} : Watched)
        if (w) w->installEventFilter(this);
}

bool TFirstPaintTrace::eventFilter(QObject* Watched, QEvent* Event) {
    if (FSeen || Event->type() != QEvent::Paint) return false;
    auto* w = qobject_cast<QWidget*>(Watched);
    if (!w) return false;
    // A caret's blink or a button's hover repaints a small part only.
    const QRect r = static_cast<QPaintEvent*>(Event)->region().boundingRect();
    if (r.width() * 2 < w->width() || r.height() * 2 < w->height()) return false;
    FSeen = true;
    // The backing store is flushed to the window after the paint events of this round.
    QTimer::singleShot(0, this, [this] {
        FDone();
        deleteLater();
    });
    return false;
}
