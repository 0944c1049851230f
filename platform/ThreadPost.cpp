#include "ThreadPost.h"

#include <QCoreApplication>
#include <QEvent>

#include <chrono>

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
    // as it may post again. A wake-up gives the loop back after a few milliseconds: a worker that posts faster
    // than the closures run would otherwise keep it here, unpainted and deaf to the user, until it ends. Every
    // closure left has a wake-up of its own still queued (each Post queued one, each wake-up runs at least one).
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSliceMs);
    for (bool first = true;; first = false) {
        if (!first && std::chrono::steady_clock::now() >= until) break;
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
