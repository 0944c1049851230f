#include "ThreadPost.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
const QEvent::Type kRunPosted = static_cast<QEvent::Type>(QEvent::registerEventType());
}  // namespace

void TThreadPost::Post(std::function<void()> F) {
    {
        std::lock_guard l(FLock);
        FQueue.push_back(std::move(F));
    }
    QCoreApplication::postEvent(this, new QEvent(kRunPosted));
}

bool TThreadPost::event(QEvent* Event) {
    if (Event->type() != kRunPosted) return QObject::event(Event);
    // One wake-up may find several closures (or none: an earlier wake-up ran them); each runs outside the lock,
    // as it may post again.
    for (;;) {
        std::function<void()> f;
        {
            std::lock_guard l(FLock);
            if (FQueue.empty()) break;
            f = std::move(FQueue.front());
            FQueue.pop_front();
        }
        f();
    }
    return true;
}
