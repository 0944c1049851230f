// Faults: a small FTP server of our own that misbehaves (over-long and cut replies, garbage listings, a transfer
// that stops), the real servers killed in the middle of a transfer, and an abort from another thread.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <mutex>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "RemoteTestServers.h"
#include "TestFiles.h"
#include "platform/remote/FtpClient.h"
#include "platform/remote/SshClient.h"

namespace {

enum class TFakeMode { LongReply, CutReply, GarbageListing, StallTransfer };

// The fake servers' sockets: a listening one on a free loopback port, a reply sent whole, a command line read.
int Listen(int* Port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(s, 4);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    *Port = ntohs(a.sin_port);
    return s;
}
void Send(int c, const QByteArray& d) { (void)!send(c, d.constData(), size_t(d.size()), MSG_NOSIGNAL); }
QByteArray Line(int c) {
    QByteArray l;
    char ch;
    while (recv(c, &ch, 1, 0) == 1) {
        if (ch == '\n') return l.trimmed();
        l += ch;
    }
    return QByteArray();
}
// The login and the questions after it, answered as a plain server does; false for any other command.
bool AnswerSession(int c, const QByteArray& Cmd) {
    static const std::pair<const char*, const char*> answers[] = {
        {"USER", "331 pw\r\n"}, {"PASS", "230 ok\r\n"}, {"PWD", "257 \"/\"\r\n"}, {"SYST", "215 UNIX\r\n"},
        {"FEAT", "211-Features:\r\n SIZE\r\n211 End\r\n"}, {"TYPE", "200 ok\r\n"}, {"NOOP", "200 ok\r\n"}, {"CWD", "200 ok\r\n"}};
    for (const auto& [cmd, reply] : answers)
        if (Cmd == cmd) {
            Send(c, reply);
            return true;
        }
    return false;
}

// One connection at a time, on a thread; its control replies follow the mode.
class TFakeFtpServer {
public:
    explicit TFakeFtpServer(TFakeMode Mode) : FMode(Mode) {
        FListen = Listen(&FPort);
        FThread = std::thread([this] { Run(); });
    }
    ~TFakeFtpServer() {
        FStop = true;
        shutdown(FListen, SHUT_RDWR);
        close(FListen);
        FThread.join();
    }
    int Port() const { return FPort; }

private:
    void Run() {
        while (!FStop) {
            const int c = accept(FListen, nullptr, nullptr);
            if (c < 0) return;
            Serve(c);
            close(c);
        }
    }
    void Serve(int c) {
        if (FMode == TFakeMode::LongReply) {
            Send(c, "220 " + QByteArray(20000, 'x') + "\r\n");
            Line(c);
            return;
        }
        if (FMode == TFakeMode::CutReply) {
            Send(c, "220-Welcome\r\n 220 this reply never ends");
            Line(c);
            return;
        }
        Send(c, "220 fake\r\n");
        int data = -1, dataPort = 0;
        for (;;) {
            const QByteArray l = Line(c);
            if (l.isEmpty()) break;
            const QByteArray cmd = l.split(' ').value(0).toUpper();
            if (AnswerSession(c, cmd)) continue;
            if (cmd == "SIZE") Send(c, "213 100000\r\n");
            else if (cmd == "PASV") {
                data = Listen(&dataPort);
                Send(c, QStringLiteral("227 Entering Passive Mode (127,0,0,1,%1,%2)\r\n").arg(dataPort >> 8).arg(dataPort & 255).toLatin1());
            } else if (cmd == "LIST" || cmd == "RETR") {
                Send(c, "150 here\r\n");
                const int d = accept(data, nullptr, nullptr);
                close(data);
                if (cmd == "LIST") {
                    Send(d, "-rw-r--r-- 1 u g 3 Jan 02 10:30 good.txt\r\n"
                            "\x01\x02\x03 not a line at all\r\n"
                            "drwxr-xr-x 2 u g 4096 Xyz 99 99:99 bad\r\n"
                            "-rw-r--r-- 1 u g 3 Jan 02 10:30 ../../escape\r\n" +
                                QByteArray(20000, 'y') + "\r\n");
                    close(d);
                    Send(c, "226 done\r\n");
                } else {
                    // A part of the file, then nothing more: the sockets stay open.
                    Send(d, QByteArray(1000, 'z'));
                    for (int i = 0; i < 100 && !FStop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    close(d);
                    return;
                }
            } else if (cmd == "QUIT") {
                Send(c, "221 bye\r\n");
                return;
            } else Send(c, "502 no\r\n");
        }
    }
    TFakeMode FMode;
    int FListen = -1, FPort = 0;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

// How the server below misbehaves at one step of an upload (passive mode); every other command it answers.
enum class TStorFault { PasvUnanswered, PasvPortClosed, StorUnanswered, NeverReads, NeverAccepts, No226, ClosedAtStor, ClosedAfterData };

// Each connection on a thread of its own, so that the second login that removes a part file after a cut is served
// while the first is held; the commands of every connection are kept. All its sockets are shut at the end.
class TStorFaultServer {
public:
    explicit TStorFaultServer(TStorFault Fault) : FFault(Fault) {
        FListen = Listen(&FPort);
        FAccept = std::thread([this] {
            for (int n = 0;; ++n) {
                const int c = accept(FListen, nullptr, nullptr);
                if (c < 0) return;
                Keep(c);
                FConns.emplace_back([this, c, n] { Serve(c, n == 0); });
            }
        });
    }
    ~TStorFaultServer() {
        FStop = true;
        shutdown(FListen, SHUT_RDWR);
        close(FListen);
        FAccept.join();
        {
            std::lock_guard<std::mutex> g(FMu);
            for (int s : FSocks) shutdown(s, SHUT_RDWR);
        }
        for (std::thread& t : FConns) t.join();
        for (int s : FSocks) close(s);
    }
    int Port() const { return FPort; }
    QStringList Commands() {
        std::lock_guard<std::mutex> g(FMu);
        return FCommands;
    }

private:
    int Keep(int S) {
        std::lock_guard<std::mutex> g(FMu);
        FSocks.push_back(S);
        if (FStop) shutdown(S, SHUT_RDWR);
        return S;
    }
    static void Drain(int d) {
        char b[65536];
        while (recv(d, b, sizeof b, 0) > 0) {
        }
    }
    void Hold() {
        while (!FStop) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    void Serve(int c, bool First) {
        const bool faulty = First;  // the second login (the part file's removal) is served as a good server would
        Send(c, "220 fake\r\n");
        int data = -1;
        for (;;) {
            const QByteArray l = Line(c);
            if (l.isEmpty()) return;
            {
                std::lock_guard<std::mutex> g(FMu);
                FCommands << QString::fromLatin1(l);
            }
            const QByteArray cmd = l.split(' ').value(0).toUpper();
            const TStorFault f = FFault;
            if (AnswerSession(c, cmd)) continue;
            if (cmd == "DELE") Send(c, "250 ok\r\n");
            else if (cmd == "PASV") {
                if (faulty && f == TStorFault::PasvUnanswered) return Hold();
                int port = 0;
                data = Keep(Listen(&port));
                if (faulty && f == TStorFault::PasvPortClosed) shutdown(data, SHUT_RDWR), close(data), data = -1;
                Send(c, QStringLiteral("227 Entering Passive Mode (127,0,0,1,%1,%2)\r\n").arg(port >> 8).arg(port & 255).toLatin1());
            } else if (cmd == "STOR" && data >= 0) {
                if (faulty && f == TStorFault::StorUnanswered) return Hold();
                if (faulty && f == TStorFault::ClosedAtStor) return;
                Send(c, "150 go\r\n");
                if (faulty && f == TStorFault::NeverAccepts) return Hold();
                const int d = Keep(accept(data, nullptr, nullptr));
                if (faulty && f == TStorFault::NeverReads) return Hold();
                Drain(d);
                shutdown(d, SHUT_RDWR);
                if (faulty && f == TStorFault::ClosedAfterData) return;
                if (faulty && f == TStorFault::No226) return Hold();
                Send(c, "226 ok\r\n");
            } else if (cmd == "QUIT") {
                Send(c, "221 bye\r\n");
                return;
            } else Send(c, "550 no\r\n");
        }
    }
    const TStorFault FFault;
    int FListen = -1, FPort = 0;
    std::atomic<bool> FStop{false};
    std::thread FAccept;
    std::vector<std::thread> FConns;
    std::mutex FMu;
    std::vector<int> FSocks;
    QStringList FCommands;
};

TRemoteRequest FakeRequest(int Port) {
    TRemoteRequest r;
    r.Host = QStringLiteral("127.0.0.1");
    r.Port = Port;
    r.User = QStringLiteral("u");
    r.Password = QStringLiteral("p");
    r.ReadTimeoutMs = 1000;
    r.TransferTimeoutMs = 1000;
    return r;
}

}  // namespace

TEST(RemoteFaults, MisbehavingServerGivesClearErrors) {
    {
        TFakeFtpServer srv(TFakeMode::LongReply);
        TFtpClient ftp;
        QElapsedTimer t;
        t.start();
        try {
            ftp.Connect(FakeRequest(srv.Port()));
            ADD_FAILURE();
        } catch (const EFTPError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("longer than"))) << qPrintable(e.Message());
        }
        EXPECT_LT(t.elapsed(), 3000);
        EXPECT_FALSE(ftp.Connected());
    }
    {
        TFakeFtpServer srv(TFakeMode::CutReply);
        TFtpClient ftp;
        QElapsedTimer t;
        t.start();
        EXPECT_THROW(ftp.Connect(FakeRequest(srv.Port())), EFTPError);
        EXPECT_LT(t.elapsed(), 4000);  // the reply time-out of the request: 1 s
    }
    {
        TFakeFtpServer srv(TFakeMode::GarbageListing);
        TFtpClient ftp;
        QStringList skipped;
        ftp.OnLine = [&](bool, const QString& L) {
            if (L.startsWith(QStringLiteral("(skipped)"))) skipped << L;
        };
        ftp.Connect(FakeRequest(srv.Port()));
        const QList<TRemoteEntry> list = ftp.List();
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list[0].Name, QStringLiteral("good.txt"));
        EXPECT_EQ(skipped.size(), 4);
    }
    {
        TFakeFtpServer srv(TFakeMode::StallTransfer);
        TFtpClient ftp;
        ftp.Connect(FakeRequest(srv.Port()));
        QTemporaryDir tmp;
        QElapsedTimer t;
        t.start();
        try {
            ftp.Get(QStringLiteral("file"), tmp.filePath(QStringLiteral("f")), false);
            ADD_FAILURE() << "a stalled download succeeded";
        } catch (const EFTPError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("1000 bytes"))) << qPrintable(e.Message());
        }
        EXPECT_LT(t.elapsed(), 3500);  // the transfer time-out: 1 s
        EXPECT_EQ(ftp.LastTransferBytes(), 1000);
    }
}

// An upload to a server that misbehaves at each step of the store (no answer to PASV, its port closed, no answer to
// STOR, the data connection never read or never taken, no 226 after the data, the control connection closed at STOR
// or after the data): each ends within the request's limits with an error that names the file, the client counts
// as disconnected, and the part file is removed (on a second login where the first was cut). The watchdog only
// frees a hanging upload.
TEST(RemoteFaults, AnUploadEndsWithAnErrorAtEveryStepTheServerFailsIn) {
    QTemporaryDir tmp;
    const QString small = tmp.filePath(QStringLiteral("small.bin")), big = tmp.filePath(QStringLiteral("big.bin"));
    PutTestFile(small, QByteArray(1000, 's'));
    // Larger than what the socket buffers of loopback take, so that a server that never reads holds the upload.
    PutTestFile(big, QByteArray(48 << 20, 'b'));
    const struct {
        TStorFault Fault;
        const char* What;
        bool Big;
        bool Stored;  // STOR was sent: a part file may exist
    } cases[] = {
        {TStorFault::PasvUnanswered, "PASV unanswered", false, false},
        {TStorFault::PasvPortClosed, "PASV port closed", false, false},
        {TStorFault::StorUnanswered, "STOR unanswered", false, true},
        {TStorFault::NeverReads, "data never read", true, true},
        {TStorFault::NeverAccepts, "data connection never taken", true, true},
        {TStorFault::No226, "no 226 after the data", false, true},
        {TStorFault::ClosedAtStor, "control closed at STOR", false, true},
        {TStorFault::ClosedAfterData, "control closed after the data", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TStorFaultServer srv(c.Fault);
        TFtpClient ftp;
        TRemoteRequest r = FakeRequest(srv.Port());
        r.ConnectTimeoutMs = 1000;
        ftp.Connect(r);
        std::atomic<bool> ended{false}, freed{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 600 && !ended.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!ended.load()) {
                freed = true;
                ftp.Abort();
            }
        });
        QString error;
        try {
            ftp.Put(c.Big ? big : small, QStringLiteral("x.bin"), false);
        } catch (const Exception& e) {
            error = e.Message();
        }
        ended = true;
        watchdog.join();
        EXPECT_FALSE(freed.load()) << "the upload waited until the watchdog stopped it";
        EXPECT_TRUE(error.contains(QStringLiteral("/x.bin"))) << qPrintable(error);
        EXPECT_FALSE(error.contains(QStringLiteral(".qvpart"))) << qPrintable(error);
        EXPECT_FALSE(ftp.Connected());
        if (c.Stored) EXPECT_TRUE(srv.Commands().contains(QStringLiteral("DELE /.x.bin.qvpart"))) << qPrintable(srv.Commands().join(u'\n'));
        EXPECT_FALSE(srv.Commands().contains(QStringLiteral("STOR /x.bin"))) << "the final name was written directly";
    }
}

TEST(RemoteFaults, ServerKilledMidTransfer) {
    QvRemoteServers& s = QvRemoteServers::Get();
    QTemporaryDir tmp;
    const QByteArray big(4 << 20, 'q');
    if (s.FtpSkipReason().isEmpty()) {
        const QString remote = s.Home() + QStringLiteral("/killed.bin");
        PutTestFile(remote, big);
        s.GiveToUser(remote);
        PutTestFile(tmp.filePath(QStringLiteral("up.bin")), big);
        for (bool upload : {false, true}) {
            SCOPED_TRACE(upload ? "ftp upload" : "ftp download");
            TFtpClient ftp;
            TRemoteRequest r = FakeRequest(s.FtpPort(QvFtpServerMode::Slow));
            r.User = s.UserName();
            r.Password = s.Password();
            ftp.Connect(r);
            bool killed = false;
            ftp.OnProgress = [&](qint64 Done, qint64) {
                if (!killed && Done > 100000) {
                    killed = true;
                    s.KillFtp(QvFtpServerMode::Slow);
                }
            };
            QElapsedTimer t;
            t.start();
            if (upload) EXPECT_THROW(ftp.Put(tmp.filePath(QStringLiteral("up.bin")), QStringLiteral("up.bin"), false), EFTPError);
            else EXPECT_THROW(ftp.Get(QStringLiteral("killed.bin"), tmp.filePath(QStringLiteral("down.bin")), false), EFTPError);
            EXPECT_TRUE(killed);
            EXPECT_LT(t.elapsed(), 10000);
            EXPECT_GT(ftp.LastTransferBytes(), 100000);
            EXPECT_LT(ftp.LastTransferBytes(), big.size());
            EXPECT_FALSE(ftp.Connected());
        }
    }
    if (s.SshSkipReason().isEmpty()) {
        const QString remote = s.Home() + QStringLiteral("/killed-ssh.bin");
        PutTestFile(remote, QByteArray(64 << 20, 's'));
        s.GiveToUser(remote);
        TScSSHClient ssh;
        ssh.HostName = QStringLiteral("127.0.0.1");
        ssh.Port = s.SshPort();
        ssh.User = s.UserName();
        ssh.Password = s.Password();
        ssh.OnServerKeyValidate = [](const TRemoteHostKey&) { return true; };
        ssh.Connect();
        TScSFTPClient sftp;
        sftp.SSHClient = &ssh;
        sftp.Initialize();
        bool killed = false;
        sftp.OnProgress = [&](qint64 Done, qint64) {
            if (!killed && Done > 1000000) {
                killed = true;
                s.KillSsh();
            }
        };
        QElapsedTimer t;
        t.start();
        EXPECT_THROW(sftp.DownloadFile(remote, tmp.filePath(QStringLiteral("ssh.bin"))), ESFTPError);
        EXPECT_TRUE(killed);
        EXPECT_LT(t.elapsed(), 12000);
        EXPECT_GT(sftp.LastTransferBytes(), 1000000);
        EXPECT_LT(sftp.LastTransferBytes(), 64 << 20);
    }
}

TEST(RemoteFaults, AbortFromAnotherThreadStopsWithinASecond) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    const QString remote = s.Home() + QStringLiteral("/abort.bin");
    PutTestFile(remote, QByteArray(2 << 20, 'a'));
    s.GiveToUser(remote);
    TFtpClient ftp;
    TRemoteRequest r = FakeRequest(s.FtpPort(QvFtpServerMode::Slow));
    r.User = s.UserName();
    r.Password = s.Password();
    ftp.Connect(r);
    std::atomic<qint64> abortedAt{0};
    QTemporaryDir tmp;
    const QString local = tmp.filePath(QStringLiteral("a.bin"));
    QElapsedTimer t;
    t.start();
    // The abort comes once bytes have arrived (a loaded machine may take long to start the transfer).
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        while (QFileInfo(local).size() <= 0 && t.elapsed() < 15000)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        abortedAt = t.elapsed();
        ftp.Abort();
    });
    EXPECT_THROW(ftp.Get(QStringLiteral("abort.bin"), local, false), ERemoteAborted);
    const qint64 end = t.elapsed();
    stopper.join();
    EXPECT_LT(end - abortedAt, 1000);
    EXPECT_GT(ftp.LastTransferBytes(), 0);
    EXPECT_FALSE(ftp.Connected());
    // A new connect starts clean.
    ASSERT_NO_THROW(ftp.Connect(r));
    EXPECT_NO_THROW(ftp.Noop());
}

namespace {

// The plain vsftpd as the test user, with these limits.
TRemoteRequest PlainVsftpd(int ReadMs, int TransferMs) {
    QvRemoteServers& s = QvRemoteServers::Get();
    TRemoteRequest r = FakeRequest(s.FtpPort(QvFtpServerMode::Plain));
    r.User = s.UserName();
    r.Password = s.Password();
    r.ReadTimeoutMs = ReadMs;
    r.TransferTimeoutMs = TransferMs;
    return r;
}

}  // namespace

// An upload whose server stops reading part-way (vsftpd's session held still with SIGSTOP, its data connection
// open): the upload ends within the request's transfer limit with an error that names the file, instead of
// waiting on the data connection for ever. The watchdog only frees a hanging run (the sessions killed then).
TEST(RemoteFaults, AnUploadTheServerStopsReadingEndsWithinTheTransferLimit) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    constexpr qint64 kSize = 48 << 20;
    QTemporaryDir tmp;
    const QString local = tmp.filePath(QStringLiteral("held.bin"));
    PutTestFile(local, QByteArray(kSize, 'h'));
    TFtpClient ftp;
    ftp.Connect(PlainVsftpd(2000, 3000));
    const QString part = s.Home() + QStringLiteral("/.held.bin.qvpart");
    QFile::remove(part);
    QFile::remove(s.Home() + QStringLiteral("/held.bin"));
    std::atomic<qint64> heldAt{-1};
    std::atomic<bool> ended{false}, freed{false};
    QElapsedTimer sinceHeld;
    std::thread hold([&] {
        heldAt = s.HoldSessionsPartWay(false, QvFtpServerMode::Plain, part, kSize);
        sinceHeld.start();
        // Generous: four times the limit and more; only a hanging upload gets here.
        for (int i = 0; i < 1200 && !ended.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!ended.load()) freed = true;
        s.KillFtpSessions(QvFtpServerMode::Plain, SIGKILL);
    });
    QString error;
    try {
        ftp.Put(local, QStringLiteral("held.bin"), false);
    } catch (const Exception& e) {
        error = e.Message();
    }
    ended = true;
    const qint64 took = sinceHeld.isValid() ? sinceHeld.elapsed() : -1;
    hold.join();
    ASSERT_GT(heldAt.load(), 0) << "the upload was not held part-way";
    ASSERT_LT(heldAt.load(), kSize);
    EXPECT_FALSE(freed.load()) << "the upload waited until the watchdog cut it";
    EXPECT_TRUE(error.contains(QStringLiteral("held.bin"))) << qPrintable(error);
    EXPECT_FALSE(ftp.Connected());
    RecordProperty("SecondsAfterTheHold", QString::number(took / 1000.0).toStdString());
    std::printf("upload ended %.1f s after the hold: %s\n", took / 1000.0, qPrintable(error));
}

// An upload into a folder that does not exist yet: the temporary file is refused, and the final name is never
// written directly (the caller makes the folder and uploads again); once the folder is there the upload goes by
// way of the temporary file.
TEST(RemoteFaults, AnUploadIntoAMissingFolderNeverWritesTheFinalNameDirectly) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    QTemporaryDir tmp;
    const QString local = tmp.filePath(QStringLiteral("x.txt"));
    PutTestFile(local, "ex\n");
    const QString folder = s.Home() + QStringLiteral("/not-yet");
    QDir(folder).removeRecursively();
    TFtpClient ftp;
    ftp.Connect(PlainVsftpd(10000, 10000));
    QStringList sent;
    ftp.OnLine = [&](bool Sent, const QString& Line) {
        if (Sent) sent << Line;
    };
    EXPECT_THROW(ftp.Put(local, folder + QStringLiteral("/x.txt"), false), EFTPReplyError);
    EXPECT_FALSE(sent.contains(QStringLiteral("STOR ") + folder + QStringLiteral("/x.txt"))) << qPrintable(sent.join(u'\n'));
    EXPECT_TRUE(ftp.Connected());
    ftp.MakeDir(folder);
    sent.clear();
    EXPECT_NO_THROW(ftp.Put(local, folder + QStringLiteral("/x.txt"), false));
    EXPECT_EQ(ReadTestFile(folder + QStringLiteral("/x.txt")), QByteArray("ex\n"));
    EXPECT_TRUE(sent.contains(QStringLiteral("STOR ") + folder + QStringLiteral("/.x.txt.qvpart"))) << qPrintable(sent.join(u'\n'));
}
