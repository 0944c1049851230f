/*
 * Runs the main window's periodic work from one table: row i gives timer i its name, first
 * interval and starting state, and each timeout goes through Fire to the handler stored at the
 * same index. The timers exist from construction on, while handlers come later through SetHandler;
 * a tick without a handler does nothing. No method checks its index, so callers must stay within 0
 * to kCount - 1.
 */
#include "TimerPool.h"

#include <QTimer>

namespace {

struct TItemSpec {
    const char* Handler;
    int Interval;
    bool Enabled;
};

// The row order must match the enum in the header: row 6, StartupTimerTimer, is Startup = 6.
// Intervals are in milliseconds, so 250000 is 250 seconds.
constexpr TItemSpec kItems[TTimerPool::kCount] = {
    {"TempSaveTimerTimer", 250000, true},
    {"ReplaceResultInStatusbarTimerTimer", 5000, true},
    {"BottomPreviewTimerTimer", 1000, false},
    {"ThemeApplyTimerTimer", 2000, false},
    {"ParamsTimerTimer", 300, false},
    {"UpdateTimerTimer", 5000, false},
    {"StartupTimerTimer", 300, false},
    {"TimerAutoSaveTimer", 600000, false},
    {"TimerExternalChangeTimer", 400, false},
    {"FileStatusTimerTimer", 5000, false},
    {"TimerLSPProjectTimer", 1000, false},
    {"TimerLSPSitesTimer", 1000, false},
    {"KeepFTPAliveTimerTimer", 90000, false},
    {"TimerAddonsTimer", 4000, false},
    {"FollowTailTimerTimer", 2000, false},
    {"Timer1Timer", 600000, false},
    {"EnterExplorerPanelTimerTimer", 500, false},
    {"BackupErrorTimerTimer", 1000, false},
};

}  // namespace

TTimerPool::TTimerPool(QObject* Parent) : QObject(Parent) {
    for (int i = 0; i < kCount; ++i) {
        // The pool is the parent of its timers, so they are deleted with it.
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(kItems[i].Handler));
        t->setInterval(kItems[i].Interval);
        connect(t, &QTimer::timeout, this, [this, i] { Fire(i); });
        FItems[std::size_t(i)] = t;
        if (kItems[i].Enabled) t->start();
    }
}

QString TTimerPool::HandlerName(int Index) { return QString::fromLatin1(kItems[Index].Handler); }
int TTimerPool::LoadInterval(int Index) { return kItems[Index].Interval; }
bool TTimerPool::LoadEnabled(int Index) { return kItems[Index].Enabled; }

bool TTimerPool::Enabled(int Index) const { return FItems[std::size_t(Index)]->isActive(); }

void TTimerPool::SetEnabled(int Index, bool Value) {
    QTimer* t = FItems[std::size_t(Index)];
    // QTimer::start on a running timer begins its count anew, so an unchanged state has to return
    // before it.
    if (Value == t->isActive()) return;
    if (Value) t->start();
    else t->stop();
}

int TTimerPool::Interval(int Index) const { return FItems[std::size_t(Index)]->interval(); }

void TTimerPool::SetInterval(int Index, int Milliseconds) { FItems[std::size_t(Index)]->setInterval(Milliseconds); }

void TTimerPool::SetHandler(int Index, std::function<void()> Handler) {
    FHandlers[std::size_t(Index)] = std::move(Handler);
}

void TTimerPool::Fire(int Index) {
    if (const auto& h = FHandlers[std::size_t(Index)]) h();
}
