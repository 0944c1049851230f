// The hold watch of the window thread's event loop.
//
// Points in time are noted at each delivery's start and end (at any depth) and when the event dispatcher is about
// to wait or wakes. The loop is held from the moment it takes up work (a wake, a first delivery after a wait)
// until it next waits or its outermost delivery ends, whichever comes first: a burst of short deliveries is as
// many short holds, and a nested loop (a modal dialog) waits inside its delivery, which ends the outer hold there.
// The hold is named after the innermost delivery under way in its longest gap between two points.
#include "StallWatch.h"

#include "Trace.h"

#include "platform/StallNote.h"

#include <algorithm>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaEnum>
#include <QObject>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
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

std::int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string ReadSmall(const char* Path) {
    const int fd = ::open(Path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buf[512];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    return n > 0 ? std::string(buf, std::size_t(n)) : std::string();
}

// The names of the calls a thread sleeps in; others by number.
std::string SyscallName(long Nr) {
    struct TName {
        long Nr;
        const char* Name;
    };
    static const TName names[] = {
#define QV_SYSCALL(n) {SYS_##n, #n},
#ifdef SYS_read
        QV_SYSCALL(read) QV_SYSCALL(write) QV_SYSCALL(pread64) QV_SYSCALL(pwrite64) QV_SYSCALL(readv) QV_SYSCALL(writev)
#endif
#ifdef SYS_poll
        QV_SYSCALL(poll) QV_SYSCALL(select) QV_SYSCALL(epoll_wait) QV_SYSCALL(open) QV_SYSCALL(rename) QV_SYSCALL(stat)
        QV_SYSCALL(lstat) QV_SYSCALL(unlink)
#endif
        QV_SYSCALL(ppoll) QV_SYSCALL(pselect6) QV_SYSCALL(epoll_pwait) QV_SYSCALL(futex) QV_SYSCALL(fsync)
        QV_SYSCALL(fdatasync) QV_SYSCALL(sync) QV_SYSCALL(syncfs) QV_SYSCALL(sync_file_range) QV_SYSCALL(nanosleep)
        QV_SYSCALL(clock_nanosleep) QV_SYSCALL(wait4) QV_SYSCALL(waitid) QV_SYSCALL(openat) QV_SYSCALL(close)
        QV_SYSCALL(renameat) QV_SYSCALL(renameat2) QV_SYSCALL(unlinkat) QV_SYSCALL(newfstatat) QV_SYSCALL(statx)
        QV_SYSCALL(fstat) QV_SYSCALL(ftruncate) QV_SYSCALL(fallocate) QV_SYSCALL(fcntl) QV_SYSCALL(flock)
        QV_SYSCALL(connect) QV_SYSCALL(accept4) QV_SYSCALL(recvfrom) QV_SYSCALL(sendto) QV_SYSCALL(recvmsg)
        QV_SYSCALL(sendmsg) QV_SYSCALL(getdents64) QV_SYSCALL(mkdirat) QV_SYSCALL(ioctl) QV_SYSCALL(mmap)
        QV_SYSCALL(munmap) QV_SYSCALL(madvise)
#undef QV_SYSCALL
    };
    for (const TName& n : names)
        if (n.Nr == Nr) return n.Name;
    return "syscall " + std::to_string(Nr);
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
        TStallNote::WatchThisThread();
        gActive->FTid = long(::syscall(SYS_gettid));
        TStallWatch* watch = gActive;
        gActive->FSampler = std::thread([watch] {
            while (!watch->FStopSampling.load(std::memory_order_relaxed)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                watch->Sample();
            }
        });
    }
    gActive->FBoundNs = std::int64_t(BoundMs) * 1'000'000;
}

void TStallWatch::Remove() {
    if (!gActive) return;
    QObject::disconnect(gActive->FBlockedConnection);
    QObject::disconnect(gActive->FAwakeConnection);
    gActive->FStopSampling = true;
    if (gActive->FSampler.joinable()) gActive->FSampler.join();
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
    FHold.fetch_add(1, std::memory_order_relaxed);
    FHoldStartNs.store(SteadyNs(), std::memory_order_release);
}

// On the sampling thread, every 10 ms: once a hold has gone on 20 ms, a window thread that sleeps (its state not
// R, running or ready) is sleeping in a note's wait or a system call; the time since the last sample is its.
// One that is R between two samples on the same processor, and was neither on it nor queued for it for part of
// that time, had its processor taken by the hypervisor: the processor's stolen time then is the machine's.
void TStallWatch::Sample() {
    thread_local std::int64_t last = 0;
    const std::int64_t start = FHoldStartNs.load(std::memory_order_acquire), now = SteadyNs();
    const std::int64_t since = last > 0 ? std::min<std::int64_t>(now - last, 50'000'000) : 10'000'000;
    last = now;
    if (start == 0 || now - start < 20'000'000) {
        FStealCpu = -1;
        return;
    }
    const std::uint64_t hold = FHold.load(std::memory_order_relaxed);
    const std::string task = "/proc/self/task/" + std::to_string(FTid);
    const std::string stat = ReadSmall((task + "/stat").c_str());
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return;
    if (stat[close + 2] == 'R') {
        NoteStolen(hold, stat.c_str() + close + 2, now, task);
        return;
    }
    FStealCpu = -1;
    std::string what;
    if (const char* note = TStallNote::Now()) {
        what = note;
    } else {
        const std::string call = ReadSmall((task + "/syscall").c_str());
        char* end = nullptr;
        const long nr = std::strtol(call.c_str(), &end, 10);
        what = end != call.c_str() && nr >= 0 ? SyscallName(nr) : std::string("sleep");
    }
    std::string channel = ReadSmall((task + "/wchan").c_str());
    if (!channel.empty() && channel != "0") what += " in " + channel;
    std::lock_guard lock(FSamplesLock);
    if (FSampledHold != hold) {
        FSleptNs.clear();
        FSampledHold = hold;
    }
    FSleptNs[what] += since;
}

// Between two samples of an R window thread on one processor: the processor's stolen time (the kernel's
// /proc/stat, in clock ticks), at most the part of the interval the thread was neither on the processor nor
// queued for it (its schedstat), so that neither its own work nor its wait for the processor is counted twice.
void TStallWatch::NoteStolen(std::uint64_t Hold, const char* State, std::int64_t Now, const std::string& Task) {
    // The fields after the name: state is the first, the processor last run on the 37th.
    int cpu = -1;
    {
        const char* p = State;
        for (int field = 0; field < 36 && *p; ++field) {
            while (*p && *p != ' ') ++p;
            while (*p == ' ') ++p;
        }
        if (*p) cpu = std::atoi(p);
    }
    const std::string sched = ReadSmall((Task + "/schedstat").c_str());
    unsigned long long onCpu = 0, queued = 0;
    if (cpu < 0 || std::sscanf(sched.c_str(), "%llu %llu", &onCpu, &queued) != 2) {
        FStealCpu = -1;
        return;
    }
    // The cpuN line of /proc/stat: user nice system idle iowait irq softirq steal ...
    std::int64_t stealTicks = -1;
    {
        const int fd = ::open("/proc/stat", O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            static thread_local char buf[8192];
            const ssize_t n = ::read(fd, buf, sizeof buf - 1);
            ::close(fd);
            if (n > 0) {
                buf[n] = 0;
                const std::string head = "\ncpu" + std::to_string(cpu) + ' ';
                if (const char* line = std::strstr(buf, head.c_str())) {
                    unsigned long long v[8] = {};
                    if (std::sscanf(line + head.size(), "%llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2], &v[3],
                                    &v[4], &v[5], &v[6], &v[7]) == 8)
                        stealTicks = std::int64_t(v[7]);
                }
            }
        }
    }
    if (stealTicks < 0) {
        FStealCpu = -1;
        return;
    }
    if (FStealCpu == cpu && FStealHold == Hold && stealTicks >= FStealTicks) {
        static const long tick = std::max(1L, ::sysconf(_SC_CLK_TCK));
        const std::int64_t stolen = (stealTicks - FStealTicks) * (1'000'000'000 / tick);
        const std::int64_t unaccounted =
            (Now - FStealAtNs) - std::int64_t(onCpu - FStealOnCpuNs) - std::int64_t(queued - FStealQueuedNs);
        if (stolen > 0 && unaccounted > 0) FStolenNs.fetch_add(std::min(stolen, unaccounted), std::memory_order_relaxed);
    }
    if (FStealHold != Hold) {
        FStealHold = Hold;
        FStolenNs.store(0, std::memory_order_relaxed);
        FStolenHold.store(Hold, std::memory_order_release);
    }
    FStealCpu = cpu;
    FStealTicks = stealTicks;
    FStealAtNs = Now;
    FStealOnCpuNs = onCpu;
    FStealQueuedNs = queued;
}

QString TStallWatch::SampledSleeps() {
    std::vector<std::pair<std::int64_t, std::string>> slept;
    {
        std::lock_guard lock(FSamplesLock);
        if (FSampledHold != FHold.load(std::memory_order_relaxed)) return QString();
        for (const auto& [what, ns] : FSleptNs) slept.emplace_back(ns, what);
    }
    std::sort(slept.begin(), slept.end(), [](const auto& A, const auto& B) { return A.first > B.first; });
    QString text;
    for (std::size_t i = 0; i < slept.size() && i < 3; ++i)
        text += (i ? QStringLiteral(", ") : QString()) + QString::fromStdString(slept[i].second) + u' ' +
                QString::number(slept[i].first / 1'000'000) + QStringLiteral(" ms");
    return text;
}

void TStallWatch::Finish(TClock::time_point Now) {
    FHoldStartNs.store(0, std::memory_order_release);
    const std::int64_t held = std::chrono::duration_cast<std::chrono::nanoseconds>(Now - FStart).count();
    if (held <= FBoundNs) return;
    ++FHolds;
    const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(FCulprit.Type);
    const std::int64_t cpu = ThreadCpuNs() - FStartCpuNs;
    const std::int64_t others = std::max<std::int64_t>(0, ProcessCpuNs() - FStartProcessCpuNs - cpu);
    // Stolen time is the sampler's, of this hold only (none before its first two samples).
    const std::int64_t stolen =
        FStolenHold.load(std::memory_order_acquire) == FHold.load(std::memory_order_relaxed) ? FStolenNs.load(std::memory_order_relaxed) : 0;
    QString line = QStringLiteral("Stall %1 ms | Cpu=%2 ms | Preempted=%3 | Waited=%4 ms | Others=%5 ms | Stolen=%6 ms | Trace=%7 ms | "
                                  "Event=%8 | Receiver=%9")
                       .arg(held / 1'000'000)
                       .arg(cpu / 1'000'000)
                       .arg(ThreadPreemptions() - FStartPreempted)
                       .arg((ThreadRunWaitNs() - FStartWaitNs) / 1'000'000)
                       .arg(others / 1'000'000)
                       .arg(stolen / 1'000'000)
                       .arg((TraceWriteNs() - FStartTraceNs) / 1'000'000)
                       .arg(FCulprit.Class ? (type ? QString::fromLatin1(type) : QString::number(FCulprit.Type))
                                           : QStringLiteral("-"))
                       .arg(FCulprit.Class ? QString::fromLatin1(FCulprit.Class) : QStringLiteral("-"));
    if (!FCulprit.Name.isEmpty()) line += u' ' + FCulprit.Name;
    if (FCulprit.ParentClass) line += QStringLiteral(" | Parent=") + QString::fromLatin1(FCulprit.ParentClass);
    if (const QString slept = SampledSleeps(); !slept.isEmpty()) line += QStringLiteral(" | Blocked=") + slept;
    line += QStringLiteral(" | Action=") + (FAction.isEmpty() ? QStringLiteral("-") : FAction);
    WriteDebugTrace(line);
}
