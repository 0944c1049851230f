// Per-user session objects shared between processes: named shared blocks and the copy-data channel to windows.
#include "SessionChannel.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QtEndian>

#include <atomic>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kMagic = 0x44435651;  // "QVCD"
constexpr int kHeaderSize = SessionChannel::FrameHeadSize;
constexpr std::uint32_t kMaxData = SessionChannel::MaxFrameData;
enum : std::uint32_t { kCopyData = SessionChannel::FrameCopyData, kBringForward = SessionChannel::FrameBringForward };

bool safeFolder(const QByteArray& path) {
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

QString itemPath(const QString& name, const char* suffix) {
    const QString folder = SessionChannel::PrivateFolder();
    if (folder.isEmpty()) return QString();
    QString safe = name;
    safe.replace(u'/', u'_');
    return folder + u'/' + safe + QLatin1String(suffix);
}

QString windowPath(std::uint64_t window) {
    return itemPath(QStringLiteral("wnd-%1").arg(window, 16, 16, QLatin1Char('0')), "");
}

// Serialises creating and probing blocks among all processes of the user.
class GuardLock {
public:
    explicit GuardLock(const QString& name) {
        const QString path = itemPath(name, ".lock");
        if (path.isEmpty()) return;
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) ::flock(fd, LOCK_EX);
    }
    ~GuardLock() {
        if (fd >= 0) ::close(fd);
    }
    GuardLock(const GuardLock&) = delete;
    GuardLock& operator=(const GuardLock&) = delete;
    bool ok() const { return fd >= 0; }

private:
    int fd = -1;
};

QMutex gWindowsLock;
QHash<std::uint64_t, TCopyDataWindow*> gWindows;

// A window of this process that can take the message on the calling thread, if any.
TCopyDataWindow* localWindow(std::uint64_t window) {
    QMutexLocker lock(&gWindowsLock);
    TCopyDataWindow* w = gWindows.value(window);
    return w && w->thread() == QThread::currentThread() ? w : nullptr;
}

bool send(std::uint64_t window, std::uint32_t kind, std::uint64_t code, const QByteArray& data,
          std::int64_t* result, int timeoutMs) {
    if (data.size() > qsizetype(kMaxData)) return false;
    if (TCopyDataWindow* w = localWindow(window)) {
        const std::int64_t r = w->Deliver(kind, code, data);
        if (result) *result = r;
        return true;
    }
    const QString path = windowPath(window);
    if (path.isEmpty() || window == 0) return false;
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket s;
    s.connectToServer(path);
    if (!s.waitForConnected(int(deadline.remainingTime()))) return false;
    s.write(SessionChannel::EncodeFrame(kind, code, data));
    while (s.bytesToWrite() > 0)
        if (!s.waitForBytesWritten(int(deadline.remainingTime()))) return false;
    while (s.bytesAvailable() < 8)
        if (!s.waitForReadyRead(int(deadline.remainingTime()))) return false;
    const QByteArray answer = s.read(8);
    if (result) *result = qFromLittleEndian<std::int64_t>(answer.constData());
    s.disconnectFromServer();
    return true;
}

}  // namespace

namespace SessionChannel {

QString PrivateFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QByteArray folder;
    if (!runtime.isEmpty() && safeFolder(runtime)) folder = runtime + "/quillon";
    else folder = "/tmp/quillon-" + QByteArray::number(::getuid());
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) return QString();
    return safeFolder(folder) ? QFile::decodeName(folder) : QString();
}

int CreateBlock(const QString& Name, int Size, bool& AlreadyExisted) {
    AlreadyExisted = false;
    GuardLock guard(Name);
    const QString path = itemPath(Name, ".block");
    if (!guard.ok() || path.isEmpty()) return -1;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Nobody holds it: a new block, or one a dead process left behind.
        if (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, Size) != 0) {
            ::close(fd);
            return -1;
        }
    } else {
        AlreadyExisted = true;
        struct stat st;
        if (::fstat(fd, &st) == 0 && st.st_size < Size && ::ftruncate(fd, Size) != 0) {
            ::close(fd);
            return -1;
        }
    }
    ::flock(fd, LOCK_SH);  // under the guard, so the change from exclusive to shared is seen by nobody
    return fd;
}

int OpenBlock(const QString& Name) {
    GuardLock guard(Name);
    const QString path = itemPath(Name, ".block");
    if (!guard.ok() || path.isEmpty()) return -1;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {  // no live holder: the block does not exist
        ::close(fd);
        return -1;
    }
    ::flock(fd, LOCK_SH);
    return fd;
}

void CloseBlock(int Handle) {
    if (Handle >= 0) ::close(Handle);
}

bool ReadBlock(int Handle, int Offset, void* Data, int Size) {
    return Handle >= 0 && ::pread(Handle, Data, Size, Offset) == Size;
}

bool WriteBlock(int Handle, int Offset, const void* Data, int Size) {
    return Handle >= 0 && ::pwrite(Handle, Data, Size, Offset) == Size;
}

std::uint64_t NewWindowHandle() {
    static std::atomic<std::uint32_t> counter{0};
    return (std::uint64_t(::getpid()) << 32) | ++counter;
}

bool SendCopyData(std::uint64_t Window, std::uint64_t Code, const QByteArray& Data, std::int64_t* Result,
                  int TimeoutMs) {
    return send(Window, kCopyData, Code, Data, Result, TimeoutMs);
}

bool BringWindowForward(std::uint64_t Window, int TimeoutMs) {
    return send(Window, kBringForward, 0, QByteArray(), nullptr, TimeoutMs);
}

HeadStatus ReadFrameHead(QByteArrayView Bytes, FrameHead& Head) {
    if (Bytes.size() < kHeaderSize) return HeadStatus::Short;
    const auto* p = reinterpret_cast<const uchar*>(Bytes.data());
    Head.Kind = qFromLittleEndian<std::uint32_t>(p + 4);
    Head.Code = qFromLittleEndian<std::uint64_t>(p + 8);
    Head.Length = qFromLittleEndian<std::uint32_t>(p + 16);
    if (qFromLittleEndian<std::uint32_t>(p) != kMagic || Head.Length > kMaxData) return HeadStatus::Bad;
    // A kind this version does not know was once handed on as copy data; a peer that sends one is not ours.
    if (Head.Kind != kCopyData && Head.Kind != kBringForward) return HeadStatus::Bad;
    if (Head.Kind == kBringForward && Head.Length != 0) return HeadStatus::Bad;
    return HeadStatus::Good;
}

QByteArray EncodeFrame(std::uint32_t Kind, std::uint64_t Code, const QByteArray& Data) {
    QByteArray frame(kHeaderSize, '\0');
    auto* p = reinterpret_cast<uchar*>(frame.data());
    qToLittleEndian<std::uint32_t>(kMagic, p);
    qToLittleEndian<std::uint32_t>(Kind, p + 4);
    qToLittleEndian<std::uint64_t>(Code, p + 8);
    qToLittleEndian<std::uint32_t>(std::uint32_t(Data.size()), p + 16);
    frame += Data;
    return frame;
}

}  // namespace SessionChannel

TCopyDataWindow::TCopyDataWindow(std::uint64_t Handle, QObject* Parent)
    : QObject(Parent), FHandle(Handle), FServer(new QLocalServer(this)) {
    connect(FServer, &QLocalServer::newConnection, this, &TCopyDataWindow::Accept);
}

TCopyDataWindow::~TCopyDataWindow() {
    QMutexLocker lock(&gWindowsLock);
    if (gWindows.value(FHandle) == this) gWindows.remove(FHandle);
}

bool TCopyDataWindow::Listen() {
    const QString path = windowPath(FHandle);
    if (path.isEmpty()) return false;
    {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(200)) return false;  // a live window holds this handle
    }
    QLocalServer::removeServer(path);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(path)) return false;
    QMutexLocker lock(&gWindowsLock);
    gWindows.insert(FHandle, this);
    return true;
}

std::int64_t TCopyDataWindow::Deliver(std::uint32_t Kind, std::uint64_t Code, const QByteArray& Data) {
    if (Kind == kBringForward) {
        if (OnBringForward) OnBringForward();
        return 0;
    }
    return OnCopyData ? OnCopyData(Code, Data) : 0;
}

void TCopyDataWindow::Accept() {
    while (QLocalSocket* s = FServer->nextPendingConnection()) {
        struct ucred cred {};
        socklen_t len = sizeof cred;
        if (::getsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
            cred.uid != ::getuid()) {
            s->abort();
            s->deleteLater();
            continue;
        }
        connect(s, &QLocalSocket::readyRead, this, [this, s] { ReadFrom(s); });
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        if (s->bytesAvailable() > 0) ReadFrom(s);
    }
}

void TCopyDataWindow::ReadFrom(QLocalSocket* Socket) {
    QPointer<QLocalSocket> s(Socket);
    while (s && s->bytesAvailable() >= kHeaderSize) {
        const QByteArray bytes = s->peek(kHeaderSize);
        SessionChannel::FrameHead head;
        if (SessionChannel::ReadFrameHead(bytes, head) != SessionChannel::HeadStatus::Good) {
            s->abort();
            return;
        }
        if (s->bytesAvailable() < kHeaderSize + qint64(head.Length)) return;
        s->read(kHeaderSize);
        const QByteArray data = s->read(head.Length);
        const std::int64_t r = Deliver(head.Kind, head.Code, data);
        if (!s) return;  // the handler may have run an event loop
        char answer[8];
        qToLittleEndian<std::int64_t>(r, answer);
        s->write(answer, 8);
        s->flush();
    }
}
