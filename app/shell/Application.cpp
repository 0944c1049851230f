// The application object with the exception guard around every event delivery.
#include "Application.h"

#include "StallWatch.h"

namespace {

TEscapedExceptionHandler& EscapedHandler() {
    static TEscapedExceptionHandler handler;
    return handler;
}

}  // namespace

void SetEscapedExceptionHandler(TEscapedExceptionHandler Handler) { EscapedHandler() = std::move(Handler); }

bool DeliverGuarded(QObject* Receiver, const std::function<bool()>& Deliver) {
    if (!EscapedHandler()) return Deliver();
    try {
        return Deliver();
    } catch (const std::exception& e) {
        // A copy of the handler: reporting may replace it (a window that closes meanwhile).
        const TEscapedExceptionHandler handler = EscapedHandler();
        if (handler) handler(Receiver, &e);
    } catch (...) {
        const TEscapedExceptionHandler handler = EscapedHandler();
        if (handler) handler(Receiver, nullptr);
    }
    return false;
}

bool TQuillonApplication::notify(QObject* Receiver, QEvent* Event) {
    const TStallWatch::TDelivery watched(Receiver, Event);
    return DeliverGuarded(Receiver, [&] { return QApplication::notify(Receiver, Event); });
}
