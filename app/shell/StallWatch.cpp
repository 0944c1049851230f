// The hold watch of the window thread's event loop.
//
// Points in time are noted at each delivery's start and end (at any depth) and when the event dispatcher is about
// to wait or wakes. The loop is held from the moment it takes up work (a wake, a first delivery after a wait)
// until it next waits or its outermost delivery ends, whichever comes first: a burst of short deliveries is as
// many short holds, and a nested loop (a modal dialog) waits inside its delivery, which ends the outer hold there.
// The hold is named after the innermost delivery under way in its longest gap between two points.
#include "StallWatch.h"

#include "Trace.h"

#include <algorithm>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaEnum>
#include <QObject>

#include <cstdio>

#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

TStallWatch* TStallWatch::gActive = nullptr;
thread_local bool TStallWatch::tWindowThread = false;

namespace {

std::int64_t ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

long ThreadPreemptions() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nivcsw;
}

std::int64_t ProcessCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The calling thread's time on a run queue, ready but without a processor (the second figure of the kernel's
// schedstat); 0 where the kernel keeps no such figure. The file stays open: it is read at every wake of the loop.
std::int64_t ThreadRunWaitNs() {
    thread_local int fd = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char buf[128];
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return 0;
    buf[n] = 0;
    unsigned long long onCpu = 0, waited = 0;
    if (std::sscanf(buf, "%llu %llu", &onCpu, &waited) != 2) return 0;
    return std::int64_t(waited);
}

}  // namespace

void TStallWatch::Install(int BoundMs) {
    if (!gActive) {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        if (!dispatcher || !QCoreApplication::instance()) return;
        gActive = new TStallWatch;
        gActive->FStack.reserve(64);
        tWindowThread = true;
        // Direct connections: both are emitted on this thread, inside the dispatcher.
        gActive->FBlockedConnection =
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { gActive->Blocked(); });
        gActive->FAwakeConnection = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [] { gActive->Awake(); });
    }
    gActive->FBoundNs = std::int64_t(BoundMs) * 1'000'000;
}

void TStallWatch::Remove() {
    if (!gActive) return;
    QObject::disconnect(gActive->FBlockedConnection);
    QObject::disconnect(gActive->FAwakeConnection);
    delete gActive;
    gActive = nullptr;
}

void TStallWatch::NoteAction(const QString& Name) {
    if (gActive) gActive->FAction = Name;
}

void TStallWatch::DoEnter(QObject* Receiver, QEvent* Event) {
    const TClock::time_point now = TClock::now();
    if (FBlocked) {
        FBlocked = false;
        Started(now);
    } else {
        Point(now);
    }
    ++FDepth;
    if (FStack.size() < 64) {
        TFrame f;
        f.Type = int(Event->type());
        f.Class = Receiver->metaObject()->className();
        f.Name = Receiver->objectName();
        // A timer's receiver says little; its owner says what it times.
        if (f.Type == QEvent::Timer && Receiver->parent()) f.ParentClass = Receiver->parent()->metaObject()->className();
        FStack.push_back(std::move(f));
    }
}

void TStallWatch::DoLeave() {
    const TClock::time_point now = TClock::now();
    Point(now);
    if (FDepth > 0 && size_t(FDepth) <= FStack.size()) FStack.pop_back();
    if (FDepth > 0) --FDepth;
    if (FDepth == 0 && !FBlocked) {
        Finish(now);
        FBlocked = true;
    }
}

void TStallWatch::Point(TClock::time_point Now) {
    if (FBlocked) return;
    const std::int64_t gap = std::chrono::duration_cast<std::chrono::nanoseconds>(Now - FLast).count();
    if (gap > FLongestGap) {
        FLongestGap = gap;
        if (!FStack.empty()) FCulprit = FStack.back();
        else FCulprit = TFrame{};
    }
    FLast = Now;
}

void TStallWatch::Blocked() {
    if (FBlocked) return;
    const TClock::time_point now = TClock::now();
    Point(now);
    Finish(now);
    FBlocked = true;
}

void TStallWatch::Awake() {
    if (!FBlocked) return;
    FBlocked = false;
    Started(TClock::now());
}

void TStallWatch::Started(TClock::time_point Now) {
    FStart = FLast = Now;
    FLongestGap = -1;
    FStartCpuNs = ThreadCpuNs();
    FStartPreempted = ThreadPreemptions();
    FStartWaitNs = ThreadRunWaitNs();
    FStartProcessCpuNs = ProcessCpuNs();
    FStartTraceNs = TraceWriteNs();
}

void TStallWatch::Finish(TClock::time_point Now) {
    const std::int64_t held = std::chrono::duration_cast<std::chrono::nanoseconds>(Now - FStart).count();
    if (held <= FBoundNs) return;
    ++FHolds;
    const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(FCulprit.Type);
    const std::int64_t cpu = ThreadCpuNs() - FStartCpuNs;
    const std::int64_t others = std::max<std::int64_t>(0, ProcessCpuNs() - FStartProcessCpuNs - cpu);
    QString line = QStringLiteral("Stall %1 ms | Cpu=%2 ms | Preempted=%3 | Waited=%4 ms | Others=%5 ms | Trace=%6 ms | Event=%7 | "
                                  "Receiver=%8")
                       .arg(held / 1'000'000)
                       .arg(cpu / 1'000'000)
                       .arg(ThreadPreemptions() - FStartPreempted)
                       .arg((ThreadRunWaitNs() - FStartWaitNs) / 1'000'000)
                       .arg(others / 1'000'000)
                       .arg((TraceWriteNs() - FStartTraceNs) / 1'000'000)
                       .arg(FCulprit.Class ? (type ? QString::fromLatin1(type) : QString::number(FCulprit.Type))
                                           : QStringLiteral("-"))
                       .arg(FCulprit.Class ? QString::fromLatin1(FCulprit.Class) : QStringLiteral("-"));
    if (!FCulprit.Name.isEmpty()) line += u' ' + FCulprit.Name;
    if (FCulprit.ParentClass) line += QStringLiteral(" | Parent=") + QString::fromLatin1(FCulprit.ParentClass);
    line += QStringLiteral(" | Action=") + (FAction.isEmpty() ? QStringLiteral("-") : FAction);
    WriteDebugTrace(line);
}
