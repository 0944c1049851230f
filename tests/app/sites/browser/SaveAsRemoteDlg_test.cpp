// The remote folder browser against vsftpd and sshd: listing, going down and Back, New folder, the size texts and
// the sort that keeps ".." and folders on top, and the names handed back in open and folder mode.
#include "app/remote/engine/RemoteConnection.h"
#include "app/sites/browser/SaveAsRemoteDlg.h"
#include "tests/support/RemoteTestServers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

namespace {
class THost : public IRemoteHost {
public:
    QStringList Errors;
    THostKeyAnswer KeyAnswer = THostKeyAnswer::AcceptOnce;
    int KeyQuestions = 0;
    void RemoteStatus(const QString&) override {}
    void RemoteMessage(const QString& T) override { Errors << T; }
    void RemoteError(const QString& T) override { Errors << T; }
    bool AskLogin(QString&, QString&) override { return false; }
    bool AskCertificate(const TRemoteCertInfo&) override { return false; }
    THostKeyAnswer AskHostKey(const TRemoteHostKey&, bool) override {
        ++KeyQuestions;
        return KeyAnswer;
    }
    bool AskPrompts(const QString&, const QString&, const QList<TRemotePrompt>&, QStringList&) override { return false; }
    int AskReconnect() override { return -1; }
    // The connecting dialog: unset, none is shown (the browser waits for the connect itself).
    std::function<bool(const QString&)> Connecting;
    bool RunConnecting(const QString& T) override { return Connecting ? Connecting(T) : false; }
    void CloseConnecting() override {}
    void ShowCountdown(const QString&) override {}
    void ShowFailedLog(const QString&, const QStringList&) override {}
    QString TrustedFingerprint(const QString&) override { return QString(); }
    void StoreTrust(const QString&, const QString&) override {}
    QString Text(const QString&, const QString&, const QString& D) override { return D; }
};

void Put(const QString& Path, const QByteArray& Data) {
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
}

QStringList Names(const TSaveAsRemoteForm& F) {
    QStringList n;
    for (int i = 0; i < F.FTPListView->topLevelItemCount(); ++i) n << F.FTPListView->topLevelItem(i)->text(0);
    return n;
}

QTreeWidgetItem* Row(const TSaveAsRemoteForm& F, const QString& Name) {
    for (int i = 0; i < F.FTPListView->topLevelItemCount(); ++i)
        if (F.FTPListView->topLevelItem(i)->text(0) == Name) return F.FTPListView->topLevelItem(i);
    return nullptr;
}

// With QV_TEST_SHOTS set: the browser as shown, saved there as a picture to look at.
void Shot(TSaveAsRemoteForm& F, const QString& Name) {
    const QString dir = qEnvironmentVariable("QV_TEST_SHOTS");
    if (dir.isEmpty()) return;
    F.show();
    QCoreApplication::processEvents();
    F.grab().save(dir + u'/' + Name + QStringLiteral(".png"));
}

// A tree of the test user's home: two folders, three files of different sizes.
QString MakeTree() {
    QvRemoteServers& s = QvRemoteServers::Get();
    const QString root = s.Home() + QStringLiteral("/browse");
    QDir(root).removeRecursively();
    Put(root + QStringLiteral("/small.txt"), QByteArray(10, 'a'));
    Put(root + QStringLiteral("/big.bin"), QByteArray(1600, 'b'));
    Put(root + QStringLiteral("/Mid.txt"), QByteArray(1100, 'c'));
    QDir().mkpath(root + QStringLiteral("/zeta"));
    QDir().mkpath(root + QStringLiteral("/Alpha"));
    Put(root + QStringLiteral("/Alpha/inner.txt"), "x");
    s.GiveToUser(root);
    return root;
}
}  // namespace

TEST(SaveAsRemoteForm, SizeTexts) {
    const struct {
        qint64 Bytes;
        int Unit;
        const char* Text;
    } cases[] = {{1600, 1, "2 kB"}, {1048576, 2, "1 MB"}, {999, 2, "999 byte"}, {1234567, 0, "1 234 567 byte"},
                 {1023, 1, "1 023 byte"}, {5000000, 7, "5 000 000 byte"}, {0, 1, "0 byte"}};
    for (const auto& c : cases) {
        EXPECT_EQ(BrowserSizeText(c.Bytes, c.Unit), QLatin1String(c.Text)) << c.Bytes << " unit " << c.Unit;
        if (c.Unit == 0) EXPECT_EQ(RemoteSizeValue(BrowserSizeText(c.Bytes, c.Unit)), c.Bytes);
    }
}

TEST(SaveAsRemoteForm, FtpListsSortsGoesDownBackAndMakesFolders) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    const QString root = MakeTree();
    const int port = s.FtpPort(QvFtpServerMode::Plain);
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    QTemporaryDir data;
    THost host;
    TSaveAsRemoteForm f(host, data.path());
    f.FOpenFilesMode = true;
    f.SizeUnit = 1;
    TRemoteRequest r;
    r.Host = QStringLiteral("127.0.0.1");
    r.Port = port;
    r.User = s.UserName();
    r.Password = s.Password();
    r.Passive = true;
    ASSERT_TRUE(f.ConnectProfile(QStringLiteral("Box"), r, root)) << qPrintable(host.Errors.join(u'\n'));
    EXPECT_TRUE(f.FTPEdit->text().endsWith(QLatin1String("/browse/"))) << qPrintable(f.FTPEdit->text());
    EXPECT_EQ(Names(f), (QStringList{"..", "Alpha", "zeta", "big.bin", "Mid.txt", "small.txt"}));
    EXPECT_EQ(Row(f, "big.bin")->text(1), QLatin1String("2 kB"));
    EXPECT_EQ(Row(f, "Alpha")->text(2), QLatin1String("Folder"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Box: ") + f.FTPEdit->text());

    // Size descending: ".." and the folders stay on top in name order, the largest file first.
    f.SortBy(1);
    f.SortBy(1);
    EXPECT_FALSE(f.SortAscending);
    EXPECT_EQ(Names(f), (QStringList{"..", "Alpha", "zeta", "big.bin", "Mid.txt", "small.txt"}));
    f.SortBy(0);
    EXPECT_EQ(Names(f), (QStringList{"..", "Alpha", "zeta", "small.txt", "Mid.txt", "big.bin"}));

    // Open mode: two files and a folder selected give the two names apart by ";"; one file its name alone.
    f.FTPListView->clearSelection();
    Row(f, "small.txt")->setSelected(true);
    EXPECT_EQ(f.txtFileName->text(), QLatin1String("small.txt"));
    Row(f, "Alpha")->setSelected(true);
    Row(f, "big.bin")->setSelected(true);
    const QStringList picked = f.txtFileName->text().split(u';');
    EXPECT_EQ(QSet<QString>(picked.begin(), picked.end()), (QSet<QString>{"small.txt", "big.bin"}));
    Shot(f, QStringLiteral("browser-open-mode"));
    f.FTPListView->clearSelection();
    EXPECT_TRUE(f.txtFileName->text().isEmpty());
    EXPECT_FALSE(f.btnOpen->isEnabled());
    // A double-click on a file opens it (the dialog ends as with Open); on a folder it goes down into it.
    f.show();
    ASSERT_TRUE(f.isVisible());
    f.OpenEntry(Row(f, "Mid.txt"));
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.txtFileName->text(), QLatin1String("Mid.txt"));
    f.setResult(0);

    // Down into a folder, Back up again.
    f.OpenEntry(Row(f, "Alpha"));
    EXPECT_TRUE(f.FTPEdit->text().endsWith(QLatin1String("/browse/Alpha/")));
    EXPECT_EQ(Names(f), (QStringList{"..", "inner.txt"}));
    f.BackClick();
    EXPECT_TRUE(f.FTPEdit->text().endsWith(QLatin1String("/browse/")));

    // New folder appears in the list and on the server.
    f.AskFolderName = [](QString& N) {
        N = QStringLiteral("made");
        return true;
    };
    f.NewFolderClick();
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/made")).isDir());
    EXPECT_NE(Row(f, "made"), nullptr);

    // A start folder that does not exist lists "/".
    TSaveAsRemoteForm g(host, data.path());
    ASSERT_TRUE(g.ConnectProfile(QStringLiteral("Box"), r, QStringLiteral("/no/such/folder")));
    EXPECT_EQ(g.FTPEdit->text(), QLatin1String("/"));
}

TEST(SaveAsRemoteForm, SftpListsBackAndFolderMode) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.SshSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.SshSkipReason());
    const QString root = MakeTree();
    const int port = s.SshPort();
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    QTemporaryDir data;
    THost host;
    host.KeyAnswer = THostKeyAnswer::AcceptAndStore;
    TRemoteRequest r;
    r.Kind = TRemoteKind::Sftp;
    r.Host = QStringLiteral("127.0.0.1");
    r.Port = port;
    r.User = s.UserName();
    r.Password = s.Password();
    r.SshLogin = 1;
    {
        TSaveAsRemoteForm f(host, data.path());
        f.FOpenFilesMode = true;
        f.FSelectDir = true;
        f.SizeUnit = 0;
        ASSERT_TRUE(f.ConnectProfile(QStringLiteral("Shell box"), r, root)) << qPrintable(host.Errors.join(u'\n'));
        EXPECT_TRUE(f.FSFTPConnect);
        EXPECT_EQ(host.KeyQuestions, 1);
        EXPECT_EQ(f.FTPEdit->text(), root + u'/');
        EXPECT_EQ(Names(f), (QStringList{"..", "Alpha", "zeta", "big.bin", "Mid.txt", "small.txt"}));
        EXPECT_EQ(Row(f, "Mid.txt")->text(1), QLatin1String("1 100 byte"));
        // Folder mode: a folder's name, a file empties the box.
        Row(f, "zeta")->setSelected(true);
        EXPECT_EQ(f.txtFileName->text(), QLatin1String("zeta"));
        Shot(f, QStringLiteral("browser-folder-mode"));
        f.FTPListView->clearSelection();
        Row(f, "small.txt")->setSelected(true);
        EXPECT_TRUE(f.txtFileName->text().isEmpty());
        // Back from <root>/ lists its parent.
        f.BackClick();
        EXPECT_EQ(f.FTPEdit->text(), QFileInfo(root).absolutePath() + u'/');
        EXPECT_NE(Row(f, "browse"), nullptr);
    }
    // The stored key is accepted silently the next time.
    TSaveAsRemoteForm g(host, data.path());
    ASSERT_TRUE(g.ConnectProfile(QStringLiteral("Shell box"), r, root));
    EXPECT_EQ(host.KeyQuestions, 1);
}

TEST(SaveAsRemoteForm, SaveModeNameRules) {
    THost host;
    QTemporaryDir data;
    TSaveAsRemoteForm f(host, data.path());
    f.FFTPProfileName = QStringLiteral("x");  // no connect on show
    f.txtFileName->setText(QStringLiteral("a.txt"));
    f.show();
    EXPECT_TRUE(f.btnSave->isVisible());
    EXPECT_FALSE(f.btnOpen->isVisible());
    EXPECT_TRUE(f.btnSave->isEnabled());
    Shot(f, QStringLiteral("browser-save-mode"));
    f.txtFileName->clear();
    EXPECT_FALSE(f.btnSave->isEnabled());
}

// A server that takes the connection and says nothing: the connect runs beside the window thread, whose loop goes
// on (the connecting dialog's, here the host's), and its Abort ends the connect within a second, for FTP and SFTP.
TEST(SaveAsRemoteForm, AConnectToASilentServerLeavesTheWindowFreeAndAbortEndsIt) {
    struct TSilent : QThread {
        quint16 Port = 0;
        std::atomic<bool> Ready{false};
        void run() override {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            Port = server.serverPort();
            Ready = true;
            exec();  // accepts (the backlog) and never answers
        }
    } silent;
    silent.start();
    while (!silent.Ready.load()) QThread::msleep(5);
    for (const bool sftp : {false, true}) {
        SCOPED_TRACE(sftp ? "sftp" : "ftp");
        QTemporaryDir data;
        THost host;
        int longestGap = 0;
        QElapsedTimer aborted;
        bool asked = false;
        host.Connecting = [&](const QString& Target) {
            asked = true;
            EXPECT_TRUE(Target.contains(QString::number(silent.Port))) << qPrintable(Target);
            // The dialog's loop: its ticks come at their pace while the server stays silent; then Abort.
            QEventLoop loop;
            QElapsedTimer run, tick;
            run.start();
            tick.start();
            QTimer t;
            QObject::connect(&t, &QTimer::timeout, &loop, [&] {
                longestGap = std::max(longestGap, int(tick.restart()));
                if (run.elapsed() > 600) loop.quit();
            });
            t.start(10);
            loop.exec();
            aborted.start();
            return true;
        };
        TSaveAsRemoteForm f(host, data.path());
        TRemoteRequest r;
        r.Kind = sftp ? TRemoteKind::Sftp : TRemoteKind::Ftp;
        r.Host = QStringLiteral("127.0.0.1");
        r.Port = silent.Port;
        r.User = QStringLiteral("nobody");
        r.Password = QStringLiteral("x");
        r.SshLogin = 1;
        r.Passive = true;
        r.ConnectTimeoutMs = 10000;
        EXPECT_FALSE(f.ConnectProfile(QStringLiteral("Silent"), r, QString()));
        ASSERT_TRUE(asked) << "the connect ran on the window thread";
        EXPECT_LT(aborted.elapsed(), 1000);
        EXPECT_LT(longestGap, 200);
        EXPECT_EQ(host.Errors, QStringList());
    }
    silent.quit();
    silent.wait();
}

// A profile that stores no password: the browser asks for it (the site panel's question) and connects with the
// answer; a cancelled question connects to nothing and shows no error.
TEST(SaveAsRemoteForm, AProfileWithoutAStoredPasswordIsAskedForIt) {
    QvRemoteServers& s = QvRemoteServers::Get();
    for (const bool sftp : {false, true}) {
        SCOPED_TRACE(sftp ? "sftp" : "ftp");
        const QString skip = sftp ? s.SshSkipReason() : s.FtpSkipReason();
        if (!skip.isEmpty()) {
            std::printf("[  SKIPPED ] %s\n", qPrintable(skip));
            continue;
        }
        const QString root = MakeTree();
        const int port = sftp ? s.SshPort() : s.FtpPort(QvFtpServerMode::Plain);
        ASSERT_GT(port, 0) << qPrintable(s.LastError());
        TRemoteRequest r;
        r.Kind = sftp ? TRemoteKind::Sftp : TRemoteKind::Ftp;
        r.Host = QStringLiteral("127.0.0.1");
        r.Port = port;
        r.User = s.UserName();
        r.SshLogin = 1;
        r.Passive = true;
        for (const bool answer : {false, true}) {
            QTemporaryDir data;
            THost host;
            TSaveAsRemoteForm f(host, data.path());
            QString prompt;
            f.AskPassword = [&](const QString&, const QString& P, QString& Value) {
                prompt = P;
                Value = s.Password();
                return answer;
            };
            EXPECT_EQ(f.ConnectProfile(QStringLiteral("No password"), r, root), answer) << qPrintable(host.Errors.join(u'\n'));
            EXPECT_TRUE(prompt.contains(s.UserName())) << qPrintable(prompt);
            EXPECT_EQ(host.Errors, QStringList());
            if (answer) EXPECT_TRUE(Names(f).contains(QStringLiteral("small.txt")));
        }
    }
}
