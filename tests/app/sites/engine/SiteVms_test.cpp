// The site worker against an FTP server that reports itself as VMS: a small fake server of our own on loopback
// (no real VMS server can run here) answers SYST with a VMS type, lists in the VMS form and serves one file. The
// worker sends VMS folder and file names, reads the VMS listing, and the time-stamp store records the VMS path.
#include "SiteTestHost.h"
#include "common/QvUniUtils.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace {

// One thread of the server's own runs Run and owns every socket, while the test thread uses Port,
// Commands() and the stop flag. Run accepts control connections and hands each to Session, which
// answers command after command until QUIT, a disconnect or the stop. Clients are therefore served
// one at a time, and a second control connection waits until the first has ended. The command log
// is the one container both threads touch, so it sits behind FLock.
class TFakeVmsFtp {
public:
    TFakeVmsFtp() {
        // The promise moves into the thread, and get() below blocks until Run has called listen.
        // Port is thus final when the constructor returns; if listening failed, serverPort() gives
        // 0, which the test asserts against.
        std::promise<int> ready;
        FPort = ready.get_future();
        FThread = std::thread([this, p = std::move(ready)]() mutable { Run(p); });
        Port = FPort.get();
    }
    ~TFakeVmsFtp() {
        // The flag must be set before the join, or Run would loop on. The idle waits last 100 ms,
        // so both loops notice the flag soon.
        FStop = true;
        FThread.join();
    }
    QStringList Commands() {
        // Returns a copy made under the lock, since the server thread may append while the test
        // looks at the list.
        std::lock_guard<std::mutex> l(FLock);
        return FCommands;
    }
    int Port = 0;
    // The file RETR serves.
    static QByteArray File() { return QByteArrayLiteral("<p>vms</p>\r\n"); }

private:
    void Run(std::promise<int>& Ready) {
        // The listener is created inside the thread that uses it, because Qt sockets belong to the
        // thread that made them. The waitFor calls do the work here, so no event loop is needed.
        QTcpServer control;
        control.listen(QHostAddress::LocalHost, 0);
        Ready.set_value(control.serverPort());
        while (!FStop) {
            if (!control.waitForNewConnection(100)) continue;
            std::unique_ptr<QTcpSocket> c(control.nextPendingConnection());
            Session(*c);
        }
    }
    void Session(QTcpSocket& C) {
        auto say = [&](const QByteArray& Line) {
            C.write(Line + "\r\n");
            C.waitForBytesWritten(2000);
        };
        // PASV or EPSV fills this listener and a transfer uses it up. It has to outlive the single
        // command, and a LIST or RETR without a passive command before it gets 425.
        std::unique_ptr<QTcpServer> data;
        auto sendData = [&](const QByteArray& Bytes) {
            if (!data || !data->waitForNewConnection(5000)) return say("425 No data connection");
            say("150 Opening data connection");
            {
                // The connection closes at the end of this block, before the 226, because in FTP's
                // stream mode the close marks the end of the data. Without its parent the socket
                // belongs to the unique_ptr alone.
                std::unique_ptr<QTcpSocket> d(data->nextPendingConnection());
                d->setParent(nullptr);
                d->write(Bytes);
                d->waitForBytesWritten(2000);
                d->disconnectFromHost();
                // The disconnect may already be complete when nothing is left to send, and then
                // there is nothing to wait for.
                if (d->state() != QAbstractSocket::UnconnectedState) d->waitForDisconnected(2000);
            }
            data.reset();
            say("226 Transfer complete");
        };
        say("220 Fake VMS FTP");
        QByteArray buffer;
        while (!FStop && C.state() == QAbstractSocket::ConnectedState) {
            // Lines already buffered are taken first, so several commands arriving in one packet
            // do not wait for more input.
            if (!C.canReadLine() && !C.waitForReadyRead(100)) continue;
            while (C.canReadLine()) {
                const QByteArray line = C.readLine().trimmed();
                // "CWD [www]" splits into the verb CWD and the argument "[www]"; a line without a
                // blank leaves the argument empty.
                const qsizetype blank = line.indexOf(' ');
                const QByteArray verb = (blank < 0 ? line : line.left(blank)).toUpper();
                const QByteArray arg = blank < 0 ? QByteArray() : line.mid(blank + 1);
                {
                    // The command is logged before it is answered, so a client that has its reply
                    // can rely on finding the command in Commands().
                    std::lock_guard<std::mutex> l(FLock);
                    FCommands << QString::fromLatin1(line);
                }
                // Paths are accepted by their VMS form: CWD needs a '[' somewhere, so "/www" gets
                // 550 and "[www]" gets 250, and SIZE needs it as the first character.
                if (verb == "USER") say("331 Password required");
                else if (verb == "PASS") say("230 Logged in");
                else if (verb == "SYST") say("215 VMS OpenVMS V8.4");
                else if (verb == "PWD") say("257 \"DISK$USER:[ANNA]\" is current directory.");
                else if (verb == "CWD") say(arg.contains('[') ? "250 CWD command successful." : "550 No such directory");
                else if (verb == "TYPE" || verb == "MODE" || verb == "STRU") say("200 OK");
                else if (verb == "PASV" || verb == "EPSV") {
                    data = std::make_unique<QTcpServer>();
                    data->listen(QHostAddress::LocalHost, 0);
                    const int p = data->serverPort();
                    // EPSV states the port as one number, PASV as high and low byte: port 50000
                    // becomes 195,80, since 195 * 256 + 80 = 50000.
                    if (verb == "EPSV") say("229 Entering Extended Passive Mode (|||" + QByteArray::number(p) + "|)");
                    else say("227 Entering Passive Mode (127,0,0,1," + QByteArray::number(p / 256) + ',' + QByteArray::number(p % 256) + ')');
                } else if (verb == "LIST" || verb == "NLST") {
                    // The heading, the blank lines and the total are not entries. The two entries
                    // carry version numbers, and the folder also the type .DIR, all of which the
                    // worker has to strip.
                    sendData("\r\nDirectory DISK$USER:[ANNA.WWW]\r\n\r\n"
                             "IMG.DIR;1            1/3      18-DEC-2026 08:00:00  [ANNA]  (RWE,RWE,RE,E)\r\n"
                             "INDEX.HTML;2         1/3      18-DEC-2026 08:01:00  [ANNA]  (RWED,RWED,RE,)\r\n"
                             "\r\nTotal of 2 files, 2/6 blocks.\r\n");
                } else if (verb == "SIZE") say(arg.startsWith('[') ? "213 " + QByteArray::number(File().size()) : "550 No such file");
                else if (verb == "MDTM") say("213 20261218080100");
                else if (verb == "RETR") sendData(File());
                else if (verb == "QUIT") {
                    say("221 Bye");
                    return;
                } else say("500 Unknown command");
            }
        }
    }
    std::thread FThread;
    std::future<int> FPort;
    std::atomic<bool> FStop{false};
    std::mutex FLock;
    QStringList FCommands;
};

TEST(SiteWorkerVms, PathsListingAndRecordsInTheVmsForm) {
    TFakeVmsFtp server;
    ASSERT_NE(server.Port, 0);
    QTemporaryDir data;
    qputenv("HOME", data.path().toUtf8());
    QDir().mkpath(data.path() + QStringLiteral("/Data"));
    TEntry e;
    e.Name = QStringLiteral("Vms");
    e.Address = QStringLiteral("127.0.0.1");
    e.UserName = QStringLiteral("anna");
    e.Password = QStringLiteral("pw");
    e.Port = server.Port;
    e.Server = 0;
    e.Passive = true;
    // The job below is given only the data folder and the profile's name, so the entry has to be
    // on disk before it runs.
    SaveProfiles(ProfilesFilePath(data.path()), {e});
    THost host;
    // Both jobs use this one connection set, which is disconnected at the end while the fake
    // server is still alive.
    TSiteConnectionSet set;
    // The listing: the folder is entered by its VMS name, the VMS lines give a folder and a file without versions.
    TResult r = RunJob(host, data.path(), &set, QStringLiteral("Vms"), siteListFolder, {}, QStringLiteral("/www"));
    EXPECT_TRUE(r.Error.isEmpty()) << qPrintable(r.Error + r.Detail);
    EXPECT_EQ(Lines(r.List), (QStringList{QStringLiteral("IMG=d"), QStringLiteral("INDEX.HTML=f")}));
    EXPECT_TRUE(server.Commands().contains(QStringLiteral("CWD [www]"))) << server.Commands().join(u'|').toStdString();
    // A download: the file is asked for by its VMS name and the record keeps that name.
    const QString local = data.path() + QStringLiteral("/site/INDEX.HTML");
    QDir().mkpath(data.path() + QStringLiteral("/site"));
    r = RunJob(host, data.path(), &set, QStringLiteral("Vms"), siteDownload, {{local, QStringLiteral("/www/INDEX.HTML")}});
    EXPECT_TRUE(r.Error.isEmpty()) << qPrintable(r.Error + r.Detail);
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << server.Commands().join(u'|').toStdString();
    // A text file in VMS text mode: the line ends are the local ones.
    EXPECT_EQ(f.readAll(), QByteArrayLiteral("<p>vms</p>\n"));
    // The expected name comes from the same conversion function, so these checks show that the
    // command and the record agree on it, not how it is spelled.
    const QString vms = UnixPathToVms(QStringLiteral("/www/INDEX.HTML"));
    EXPECT_TRUE(server.Commands().contains(QStringLiteral("RETR ") + vms)) << server.Commands().join(u'|').toStdString();
    EXPECT_TRUE(host.Records->contains({local, vms})) << vms.toStdString();
    EXPECT_TRUE(host.Errors.isEmpty()) << host.Errors.join(u'|').toStdString();
    set.Disconnect();
}

}  // namespace
