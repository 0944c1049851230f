// Waiting on a state in a test that runs the Qt event loop: the condition is asked every 20 ms while events are
// delivered, so that the program's own timers and sockets move it.
#pragma once

#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace TestSupport {

// True once Condition holds, false when TimeoutMs passed first (asked a last time then).
inline bool PumpUntil(const std::function<bool()>& Condition, int TimeoutMs) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < TimeoutMs) {
        if (Condition()) return true;
        QTest::qWait(20);
    }
    return Condition();
}

}  // namespace TestSupport
