// The suites' own servers: a server started again on its port (the port its clients know) while another process
// holds that port for a moment listens there itself once it is free, rather than being taken for started when
// the other listener answered.
#include <gtest/gtest.h>

#include <QByteArray>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "RemoteTestServers.h"

namespace TestServerStartTest {

sockaddr_in Loopback(int Port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(Port));
    return a;
}

// A listening socket of this process on 127.0.0.1:Port; -1 when the port could not be taken.
int Listen(int Port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(Port);
    const int on = 1;  // (as servers do: the stopped server's closed connections may still wait on the port)
    if (s >= 0) setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 4) != 0) {
        if (s >= 0) close(s);
        return -1;
    }
    return s;
}

// The first bytes the server at Port sends; empty when no connection.
QByteArray Greeting(int Port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(Port);
    QByteArray out;
    if (s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        timeval t{10, 0};
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        char buf[64];
        const ssize_t n = recv(s, buf, sizeof buf, 0);
        if (n > 0) out = QByteArray(buf, int(n));
    }
    if (s >= 0) close(s);
    return out;
}

}  // namespace TestServerStartTest

using namespace TestServerStartTest;

TEST(TestServerStart, RestartOnAPortHeldForAMomentListensThereItself) {
    QvRemoteServers& s = QvRemoteServers::Get();
    const struct {
        const char* Name;
        bool Ssh;
        const char* Greets;
    } kCases[] = {{"sshd", true, "SSH-2.0-"}, {"vsftpd", false, "220"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.Name);
        const QString skip = c.Ssh ? s.SshSkipReason() : s.FtpSkipReason();
        if (!skip.isEmpty()) GTEST_SKIP() << qPrintable(skip);
        auto start = [&] { return c.Ssh ? s.SshPort() : s.FtpPort(QvFtpServerMode::Plain); };
        const int port = start();
        ASSERT_GT(port, 0) << qPrintable(s.LastError());
        c.Ssh ? s.KillSsh() : s.KillFtp(QvFtpServerMode::Plain);
        // Another process's listener (a passive data port, a server of another run) on the stopped server's port,
        // gone a moment later.
        const int other = Listen(port);
        ASSERT_GE(other, 0);
        std::thread release([other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            close(other);
        });
        const int again = start();
        release.join();
        EXPECT_EQ(again, port) << qPrintable(s.LastError());
        EXPECT_TRUE(Greeting(port).startsWith(c.Greets));
    }
}
