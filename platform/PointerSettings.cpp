/*
 * Reads the double-click limits from Qt's style hints on each call, with fixed fallbacks while no
 * QGuiApplication exists, and counts milliseconds for timing clicks.
 */
#include "PointerSettings.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>

namespace PointerSettings {

unsigned DoubleClickTime()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return unsigned(std::max(1, app->styleHints()->mouseDoubleClickInterval()));
    return 400;
}

int DoubleClickDistance()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return std::max(0, app->styleHints()->mouseDoubleClickDistance());
    return 5;
}

std::uint64_t TickCount()
{
    // The first call starts the clock, so counts compare only within one process.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // 0 means "no click yet" to callers, so the count starts at 1.
    return std::uint64_t(clock.elapsed()) + 1;
}

}
