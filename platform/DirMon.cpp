#include "DirMon.h"

#include "Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QDirIterator>
#include <QFile>
#include <QHash>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
// The worker reaches the user-interface thread with plain posted events: nothing of ours crosses in them, so the
// queue's own lock is the only hand-over (a queued lambda would hand its captures across unseen by race checkers).
const QEvent::Type kDirChangeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kWarningEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
}  // namespace

TDirMon::TDirMon(QObject* Owner) : QObject(Owner) {}

bool TDirMon::event(QEvent* Event) {
    if (Event->type() == kDirChangeEvent) {
        DoDirChange();
        return true;
    }
    if (Event->type() == kWarningEvent) {
        const QString text =
            QStringLiteral("FindFirstChangeNotification() failed with error #%1").arg(FWorkerError.load());
        if (OnWarning) OnWarning(text);
        return true;
    }
    return QObject::event(Event);
}

TDirMon::~TDirMon() {
    // No OnStop from here: the owner is going away.
    Join();
}

void TDirMon::SetDirectory(const QString& Directory) {
    if (Active() && Directory != FDirectory)
        throw Exception(QStringLiteral("Unable to change Directory when DirMon is running"));
    FDirectory = Directory;
}

void TDirMon::SetNotifyFilter(TDirMonType Filter) {
    if (Active()) throw Exception(QStringLiteral("Unable to change NotifyFilter when DirMon is running"));
    FNotifyFilter = Filter;
}

void TDirMon::SetActive(bool On) {
    if (On && !Active())
        Start();
    else if (!On && Active())
        Stop();
}

void TDirMon::DoDirChange() {
    if (!OnDirChange) return;
    try {
        OnDirChange();
    } catch (...) {
        // A failing handler must not take the event loop down.
    }
}

void TDirMon::DoStart() {
    if (OnStart) OnStart();
}

void TDirMon::DoStop() {
    if (OnStop) OnStop();
}

namespace {

// The inotify events that stand for each filter bit.
uint32_t MaskOf(TDirMonType Filter, bool Nested) {
    uint32_t m = IN_DELETE_SELF | IN_MOVE_SELF;
    if (Filter & (dmcFileName | dmcDirName)) m |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
    if (Filter & (dmcAttributes | dmcSecurity)) m |= IN_ATTRIB;
    if (Filter & dmcSize) m |= IN_MODIFY | IN_CLOSE_WRITE;
    if (Filter & dmcLastWrite) m |= IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB;
    // New subfolders get watches of their own.
    if (Nested) m |= IN_CREATE | IN_MOVED_TO;
    return m;
}

// Whether an event is a change the filter asks for.
bool Wanted(const inotify_event& e, TDirMonType Filter) {
    const bool dir = e.mask & IN_ISDIR;
    if (e.mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO))
        return Filter & (dir ? dmcDirName : dmcFileName);
    if (e.mask & IN_ATTRIB) return Filter & (dmcAttributes | dmcSecurity | dmcLastWrite);
    if (e.mask & (IN_MODIFY | IN_CLOSE_WRITE)) return Filter & (dmcSize | dmcLastWrite);
    return false;
}

}  // namespace

void TDirMon::Start() {
    if (Active()) throw Exception(QStringLiteral("DirMon already started"));
    const int in = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    const int wake = in < 0 ? -1 : eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (in < 0 || wake < 0) {
        if (in >= 0) ::close(in);
        throw Exception(QStringLiteral("CreateMutex failed"));
    }
    // The folder's watch is made here, so that a change right after Start is seen; a failure is the worker's to
    // report, as it is when the folder goes away later.
    const int wd = inotify_add_watch(in, QFile::encodeName(FDirectory).constData(),
                                     MaskOf(FNotifyFilter, FNested) | IN_ONLYDIR);
    const int error = wd < 0 ? errno : 0;
    try {
        FThread = std::thread(&TDirMon::Worker, this, in, wake, FDirectory, FNotifyFilter, FNested, wd, error);
    } catch (...) {
        ::close(in);
        ::close(wake);
        throw Exception(QStringLiteral("CreateThread failed"));
    }
    FInotifyFd = in;
    FWakeFd = wake;
    DoStart();
}

void TDirMon::Join() {
    if (!FThread.joinable()) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t w = ::write(FWakeFd, &one, sizeof one);
    FThread.join();
    ::close(FInotifyFd);
    ::close(FWakeFd);
    FInotifyFd = FWakeFd = -1;
}

void TDirMon::Stop() {
    if (!Active()) throw Exception(QStringLiteral("DirMon not started"));
    Join();
    DoStop();
}


void TDirMon::Worker(int In, int Wake, QString Directory, TDirMonType Filter, bool Nested, int RootWd,
                     int Error) {
    const uint32_t mask = MaskOf(Filter, Nested);
    const QByteArray root = QFile::encodeName(Directory);
    auto warn = [&](int Error) {
        FWorkerError.store(Error);
        QCoreApplication::postEvent(this, new QEvent(kWarningEvent));
    };
    const int rootWd = RootWd;
    if (rootWd < 0) {
        warn(Error);
        return;
    }
    QHash<int, QByteArray> folders{{rootWd, root}};
    auto addTree = [&](const QByteArray& Folder) {
        QDirIterator it(QFile::decodeName(Folder), QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QByteArray p = QFile::encodeName(it.next());
            const int wd = inotify_add_watch(In, p.constData(), mask | IN_ONLYDIR);
            if (wd >= 0) folders.insert(wd, p);
        }
    };
    if (Nested) addTree(root);

    alignas(inotify_event) char buf[16384];
    for (;;) {
        pollfd fds[2] = {{In, POLLIN, 0}, {Wake, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;  // stop
        const ssize_t n = ::read(In, buf, sizeof buf);
        if (n <= 0) {
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            return;
        }
        bool changed = false, gone = false;
        for (ssize_t i = 0; i < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + i);
            i += ssize_t(sizeof(inotify_event) + e->len);
            if (e->wd == rootWd && (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))) {
                gone = true;
                continue;
            }
            if (e->mask & IN_IGNORED) {
                folders.remove(e->wd);
                continue;
            }
            if (Nested && (e->mask & IN_ISDIR) && (e->mask & (IN_CREATE | IN_MOVED_TO)) && e->len) {
                const QByteArray p = folders.value(e->wd) + '/' + QByteArray(e->name);
                const int wd = inotify_add_watch(In, p.constData(), mask | IN_ONLYDIR);
                if (wd >= 0) {
                    folders.insert(wd, p);
                    addTree(p);
                }
            }
            if (!Nested && e->wd != rootWd) continue;
            if (Wanted(*e, Filter)) changed = true;
        }
        if (changed)
            QCoreApplication::postEvent(this, new QEvent(kDirChangeEvent));
        // The folder went away: the worker ends; the monitor stays active until Stop.
        if (gone) return;
    }
}
