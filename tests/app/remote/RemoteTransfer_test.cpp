// The single-file transfer threads against the suite's vsftpd and sshd: entries read, one connection per
// profile in sorted order, resume limits, a resumed upload that appends only the tail, password logins, a
// profile that cannot connect failing only its own lines, the server's refusal, and a server killed in the
// middle of a transfer (the local copy kept, the next run working). Also the transfer and overwrite dialogs.
#include "app/remote/TransferDialogs.h"
#include "app/remote/engine/RemoteProfiles.h"
#include "app/remote/engine/RemoteTransfer.h"
#include "tests/support/RemoteTestServers.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

class TTestTransferHost : public ISingleTransferHost {
public:
    bool AskPassword(const QString&, const QString&, QString& Value) override {
        ++PasswordAsked;
        Value = Password;
        return !Password.isEmpty();
    }
    bool AcceptHostKey(const TRemoteHostKey&, bool Changed, bool& Store) override {
        Store = false;
        return !Changed;
    }
    bool AskPrompts(const QString&, const QString&, const QList<TRemotePrompt>&, QStringList&) override { return false; }
    QString TrustedFingerprint(const QString&) override { return QString(); }
    void Message(const QString& T) override { Messages << T; }
    void Status(const QString&) override {}
    void Progress(qint64, qint64 Stop, qint64 Position) override { Positions << QStringLiteral("%1/%2").arg(Position + 1).arg(Stop); }
    void FileDone(const QString& L) override { Done << L; }
    void Bytes(qint64 D, qint64 T, qint64) override {
        ByteReports << D;
        if (OnBytes) OnBytes(D, T);
    }
    QList<qint64> ByteReports;
    std::function<void(qint64, qint64)> OnBytes;
    void Log(const QString&) override {}
    QString Text(const QString&, const QString&, const QString& D) override { return D; }
    QString Password;
    int PasswordAsked = 0;
    QStringList Messages, Done, Positions;
};

struct TRun {
    QStringList Lines, Errors;
    bool Ended = false;
};

// Runs the thread over Lines and waits for its end handler (or Ms).
TRun RunThread(TSingleTransferThread& T, const QStringList& Lines, int Ms = 60000) {
    TRun r;
    QEventLoop loop;
    T.Start(Lines, [&](const QStringList& L, const QStringList& E) {
        r.Lines = L;
        r.Errors = E;
        r.Ended = true;
        loop.quit();
    });
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
    return r;
}

TEntry FtpProfile(const char* Name, int Port) {
    QvRemoteServers& s = QvRemoteServers::Get();
    TEntry e;
    e.Name = QString::fromLatin1(Name);
    e.Address = QStringLiteral("localhost");
    e.UserName = s.UserName();
    e.Password = s.Password();
    e.Port = Port;
    e.Passive = true;
    return e;
}

QByteArray Bytes(int N, char Seed) {
    QByteArray b(N, Qt::Uninitialized);
    for (int i = 0; i < N; ++i) b[i] = char(Seed + i % 61);
    return b;
}

void Put(const QString& Path, const QByteArray& Data) {
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
}

QByteArray Get(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(RemoteTransfer, ParseEntryReadsProfilePathAndLocalPath) {
    struct TCase {
        const char* Line;
        bool Download, Ok;
        const char *Profile, *Remote, *Local;
    } cases[] = {
        {"web|/a/b.txt?/home/u/t.txt", true, true, "web", "/a/b.txt", "/home/u/t.txt"},
        {"web:/a/b.txt?/home/u/t.txt", true, true, "web", "/a/b.txt", "/home/u/t.txt"},
        {"web|/x:y.txt?/home/u/t.txt", true, true, "web", "/x:y.txt", "/home/u/t.txt"},
        {"web|/x:y.txt?/home/u/t.txt", false, true, "web", "/x:y.txt", "/home/u/t.txt"},
        {"web:/a/b.txt?/home/u/t.txt", false, false, "", "/", "/home/u/t.txt"},  // uploads keep ":" as it is
        {"web|/a/b.txt", true, false, "", "/", ""},                              // no "?": refused
    };
    for (const TCase& c : cases) {
        QString p, r, l;
        EXPECT_EQ(ParseEntry(QString::fromLatin1(c.Line), c.Download, p, r, l), c.Ok) << c.Line;
        EXPECT_EQ(p, QString::fromLatin1(c.Profile)) << c.Line;
        EXPECT_EQ(r, QString::fromLatin1(c.Remote)) << c.Line;
        EXPECT_EQ(l, QString::fromLatin1(c.Local)) << c.Line;
    }
}

namespace {

class RemoteTransferServers : public testing::Test {
protected:
    void SetUp() override {
        qputenv("HOME", Data.path().toUtf8());
        QDir().mkpath(Data.path() + QStringLiteral("/Data/Cert"));
        Local = Data.path() + QStringLiteral("/local");
        QDir().mkpath(Local);
    }
    QString Skip(bool Ssh = false) {
        QvRemoteServers& s = QvRemoteServers::Get();
        const QString r = Ssh ? s.SshSkipReason() : s.FtpSkipReason();
        if (!r.isEmpty()) return r;
        Home = s.Home();
        return QString();
    }
    void Profiles(const QList<TEntry>& E) { SaveProfiles(ProfilesFilePath(Data.path()), E); }
    QTemporaryDir Data;
    QString Local, Home;
    std::atomic<bool> Abort{false};
    TTestTransferHost Host;
};

#define SKIP_UNLESS(skip) \
    if (!(skip).isEmpty()) GTEST_SKIP() << qPrintable(skip)

}  // namespace

// Lines of profiles B and A: A's connection first, one connection per profile, every line done and marked.
TEST_F(RemoteTransferServers, OneConnectionPerProfileInSortedOrder) {
    const QString skip = Skip();
    SKIP_UNLESS(skip);
    QvRemoteServers& s = QvRemoteServers::Get();
    const int port = s.FtpPort(QvFtpServerMode::Plain);
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    Profiles({FtpProfile("B", port), FtpProfile("A", port)});
    for (const char* f : {"b1.txt", "b2.txt", "a1.txt"}) Put(Home + u'/' + QLatin1String(f), Bytes(3000, f[1]));
    s.GiveToUser(Home);
    const QStringList lines = {"B|" + Home + "/b1.txt?" + Local + "/b1.txt", "B|" + Home + "/b2.txt?" + Local + "/b2.txt",
                               "A|" + Home + "/a1.txt?" + Local + "/a1.txt"};
    TSingleTransferThread t(TSingleTransferThread::TKind::Get, Host, Data.path(), Abort);
    const TRun r = RunThread(t, lines);
    ASSERT_TRUE(r.Ended);
    EXPECT_TRUE(r.Errors.isEmpty()) << qPrintable(r.Errors.join(u'\n'));
    EXPECT_EQ(t.Connections(), (QStringList{"A", "B"}));
    ASSERT_EQ(r.Lines.size(), 3);
    EXPECT_EQ(r.Lines[0], "+A|" + Home + "/a1.txt?" + Local + "/a1.txt");
    for (const QString& l : r.Lines) EXPECT_TRUE(l.startsWith(u'+')) << qPrintable(l);
    EXPECT_EQ(Get(Local + "/b2.txt"), Bytes(3000, '2'));
    EXPECT_EQ(Host.Positions, (QStringList{"1/3", "2/3", "3/3"}));
    EXPECT_EQ(Host.Done.size(), 3);
    EXPECT_FALSE(QFileInfo::exists(Local + "/.b1.txt.qvpart"));
}

// Resume limits, the resumed upload's tail, folders made below the start folder, the refusal of the server,
// and a profile that cannot connect failing only its own lines.
TEST_F(RemoteTransferServers, ResumesFoldersRefusalsAndUnreachableProfiles) {
    const QString skip = Skip();
    SKIP_UNLESS(skip);
    QvRemoteServers& s = QvRemoteServers::Get();
    const int port = s.FtpPort(QvFtpServerMode::Plain);
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    TEntry once = FtpProfile("Once", port), twice = FtpProfile("Twice", port), closed = FtpProfile("Closed", 1),
           bad = FtpProfile("Bad", port), good = FtpProfile("Good", port);
    once.Resumes = 0;
    twice.Resumes = 2;
    bad.Password = QStringLiteral("wrong-password");
    Profiles({once, twice, closed, bad, good});
    s.GiveToUser(Home);
    {
        // A missing remote file: Resumes 0 gives one attempt, 2 gives three.
        TSingleTransferThread t(TSingleTransferThread::TKind::Get, Host, Data.path(), Abort);
        TRun r = RunThread(t, {"Once|" + Home + "/missing.txt?" + Local + "/m.txt"});
        EXPECT_EQ(t.LastAttempts(), 1);
        ASSERT_EQ(r.Errors.size(), 1);
        EXPECT_TRUE(r.Errors[0].startsWith(Home + "/missing.txt (Once): ")) << qPrintable(r.Errors[0]);
        EXPECT_FALSE(r.Lines[0].startsWith(u'+'));
        r = RunThread(t, {"Twice|" + Home + "/missing.txt?" + Local + "/m.txt"});
        EXPECT_EQ(t.LastAttempts(), 3);
        EXPECT_FALSE(QFileInfo::exists(Local + "/m.txt"));
    }
    {
        // An upload whose first attempt breaks off after half of the file: the resumed attempt sends the tail.
        const QByteArray whole = Bytes(200000, 'u');
        Put(Local + "/up.bin", whole);
        Put(Home + "/up.bin", whole.left(100000));
        s.GiveToUser(Home + "/up.bin");
        TSingleTransferThread t(TSingleTransferThread::TKind::Put, Host, Data.path(), Abort);
        t.OnAttempt = [](int Attempt) { return Attempt > 1; };
        const TRun r = RunThread(t, {"Twice|" + Home + "/up.bin?" + Local + "/up.bin"});
        EXPECT_TRUE(r.Errors.isEmpty()) << qPrintable(r.Errors.join(u'\n'));
        EXPECT_EQ(r.Lines.value(0), "Twice|" + Home + "/up.bin");
        EXPECT_EQ(t.LastAttempts(), 2);
        EXPECT_EQ(Get(Home + "/up.bin"), whole);
    }
    {
        // Missing folders below the start folder are made by the retry.
        Put(Local + "/deep.txt", "deep");
        TSingleTransferThread t(TSingleTransferThread::TKind::Put, Host, Data.path(), Abort);
        const TRun r = RunThread(t, {"Once|" + Home + "/n1/n2/deep.txt?" + Local + "/deep.txt"});
        EXPECT_TRUE(r.Errors.isEmpty()) << qPrintable(r.Errors.join(u'\n'));
        EXPECT_EQ(Get(Home + "/n1/n2/deep.txt"), QByteArray("deep"));
    }
    {
        // "Bad" (wrong password) and "Closed" (no server) fail their own lines; "Good" after them is done.
        Put(Home + "/g.txt", "good");
        s.GiveToUser(Home + "/g.txt");
        TSingleTransferThread t(TSingleTransferThread::TKind::Get, Host, Data.path(), Abort);
        const TRun r = RunThread(t, {"Bad|" + Home + "/g.txt?" + Local + "/bad.txt", "Closed|/a.txt?" + Local + "/c1.txt",
                                     "Closed|/b.txt?" + Local + "/c2.txt", "Good|" + Home + "/g.txt?" + Local + "/g.txt"});
        ASSERT_EQ(r.Lines.size(), 4);
        EXPECT_FALSE(r.Lines[0].startsWith(u'+'));
        EXPECT_FALSE(r.Lines[1].startsWith(u'+'));
        EXPECT_FALSE(r.Lines[2].startsWith(u'+'));
        EXPECT_TRUE(r.Lines[3].startsWith(u'+'));
        EXPECT_EQ(Get(Local + "/g.txt"), QByteArray("good"));
        ASSERT_EQ(r.Errors.size(), 3);
        EXPECT_TRUE(r.Errors[0].contains(QStringLiteral("530")) || r.Errors[0].contains(QStringLiteral("Login"), Qt::CaseInsensitive))
            << qPrintable(r.Errors[0]);
        EXPECT_EQ(t.Connections(), (QStringList{"Bad", "Closed", "Good"}));  // "Closed" is tried once
    }
}

// SFTP: a profile without "PasswordSSH" logs in by password, an empty stored password asks once.
TEST_F(RemoteTransferServers, SftpPasswordLoginAndPasswordBox) {
    const QString skip = Skip(true);
    SKIP_UNLESS(skip);
    QvRemoteServers& s = QvRemoteServers::Get();
    const int port = s.SshPort();
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    TEntry e = FtpProfile("Ssh", port);
    e.Server = 3;
    TEntry ask = e;
    ask.Name = QStringLiteral("Ask");
    ask.Password.clear();
    Profiles({e, ask});
    // No "PasswordSSH" key at all.
    QFile f(ProfilesFilePath(Data.path()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray ini = f.readAll();
    f.close();
    ini.replace("PasswordSSH=1\r\n", "");
    ASSERT_FALSE(ini.contains("PasswordSSH"));
    Put(ProfilesFilePath(Data.path()), ini);
    Put(Home + "/s.txt", Bytes(5000, 's'));
    s.GiveToUser(Home);
    Host.Password = s.Password();
    TSingleTransferThread t(TSingleTransferThread::TKind::Get, Host, Data.path(), Abort);
    TRun r = RunThread(t, {"Ssh|" + Home + "/s.txt?" + Local + "/s.txt", "Ask|" + Home + "/s.txt?" + Local + "/s2.txt"});
    EXPECT_TRUE(r.Errors.isEmpty()) << qPrintable(r.Errors.join(u'\n'));
    EXPECT_EQ(Get(Local + "/s.txt"), Bytes(5000, 's'));
    EXPECT_EQ(Get(Local + "/s2.txt"), Bytes(5000, 's'));
    EXPECT_EQ(Host.PasswordAsked, 1);
    // Upload over SFTP, then a wrong remote folder fails with a message naming the entry.
    Put(Local + "/back.txt", "back");
    TSingleTransferThread u(TSingleTransferThread::TKind::Put, Host, Data.path(), Abort);
    r = RunThread(u, {"Ssh|" + Home + "/back.txt?" + Local + "/back.txt", "Ssh|/no/such/dir/x.txt?" + Local + "/back.txt"});
    EXPECT_EQ(Get(Home + "/back.txt"), QByteArray("back"));
    ASSERT_EQ(r.Errors.size(), 1);
    EXPECT_TRUE(r.Errors[0].startsWith(QStringLiteral("/no/such/dir/x.txt (Ssh): "))) << qPrintable(r.Errors[0]);
}

// The slowed server killed in the middle of a download and of an upload: the line stays unmarked with a
// message naming it, the local copy is the one from before, no part file is left, and after the server is
// back the next run works.
TEST_F(RemoteTransferServers, KilledServerKeepsTheLocalCopyAndTheNextRunWorks) {
    const QString skip = Skip();
    SKIP_UNLESS(skip);
    QvRemoteServers& s = QvRemoteServers::Get();
    for (bool upload : {false, true}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        int port = s.FtpPort(QvFtpServerMode::Slow);
        ASSERT_GT(port, 0) << qPrintable(s.LastError());
        Profiles({FtpProfile("Slow", port)});
        const QByteArray big = Bytes(1 << 20, upload ? 'U' : 'D');  // 16 s at the server's 64 KiB/s
        Put(Home + "/big.bin", upload ? QByteArray("old server copy") : big);
        s.GiveToUser(Home);
        Put(Local + "/big.bin", upload ? big : QByteArray("old local copy"));
        TSingleTransferThread t(upload ? TSingleTransferThread::TKind::Put : TSingleTransferThread::TKind::Get, Host,
                                Data.path(), Abort);
        QTimer::singleShot(1500, [&] { s.KillFtp(QvFtpServerMode::Slow); });
        const QString line = "Slow|" + Home + "/big.bin?" + Local + "/big.bin";
        const TRun r = RunThread(t, {line}, 60000);
        ASSERT_TRUE(r.Ended);
        EXPECT_EQ(r.Lines.value(0), line);  // unmarked
        ASSERT_EQ(r.Errors.size(), 1);
        EXPECT_TRUE(r.Errors[0].startsWith(Home + "/big.bin (Slow): ")) << qPrintable(r.Errors[0]);
        if (upload) EXPECT_EQ(Get(Local + "/big.bin"), big);
        else EXPECT_EQ(Get(Local + "/big.bin"), QByteArray("old local copy"));
        EXPECT_FALSE(QFileInfo::exists(Local + "/.big.bin.qvpart"));
        // The server back: a small transfer of the same profile works.
        port = s.FtpPort(QvFtpServerMode::Slow);
        ASSERT_GT(port, 0);
        Profiles({FtpProfile("Slow", port)});
        Put(Home + "/small.txt", "small");
        s.GiveToUser(Home);
        TSingleTransferThread again(TSingleTransferThread::TKind::Get, Host, Data.path(), Abort);
        const TRun r2 = RunThread(again, {"Slow|" + Home + "/small.txt?" + Local + "/small.txt"});
        EXPECT_TRUE(r2.Errors.isEmpty()) << qPrintable(r2.Errors.join(u'\n'));
        EXPECT_EQ(Get(Local + "/small.txt"), QByteArray("small"));
    }
}

// A large download from the slowed server: its bytes are reported as they arrive, Abort (the flag the transfer
// dialog sets) ends the transfer under way, the line stays unmarked and unreported, no local file is left.
TEST_F(RemoteTransferServers, AbortEndsTheDownloadUnderWayAndLeavesNothing) {
    const QString skip = Skip();
    SKIP_UNLESS(skip);
    QvRemoteServers& s = QvRemoteServers::Get();
    const int port = s.FtpPort(QvFtpServerMode::Slow);
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    Profiles({FtpProfile("Slow", port)});
    Put(Home + "/twenty.bin", Bytes(20 << 20, 't'));  // minutes at the server's rate
    s.GiveToUser(Home);
    TSingleTransferThread t(TSingleTransferThread::TKind::Get, Host, Data.path(), Abort);
    qint64 total = 0;
    Host.OnBytes = [&](qint64 Done, qint64 Total) {
        total = Total;
        if (Done > 100000) Abort = true;  // the bar has moved: the user presses Abort
    };
    const QString line = "Slow|" + Home + "/twenty.bin?" + Local + "/twenty.bin";
    const TRun r = RunThread(t, {line}, 60000);
    ASSERT_TRUE(r.Ended);
    ASSERT_GE(Host.ByteReports.size(), 2);
    EXPECT_LT(Host.ByteReports.first(), Host.ByteReports.last());
    EXPECT_EQ(total, 20 << 20);
    EXPECT_EQ(r.Lines.value(0), line);  // unmarked: nothing opens
    EXPECT_TRUE(r.Errors.isEmpty()) << qPrintable(r.Errors.join(u'\n'));
    EXPECT_FALSE(QFileInfo::exists(Local + "/twenty.bin"));
    EXPECT_FALSE(QFileInfo::exists(Local + "/.twenty.bin.qvpart"));
    Abort = false;
    QFile::remove(Home + "/twenty.bin");
}

// The thread object going away in the middle of a run (the program closing): the run stops and nothing hangs.
TEST_F(RemoteTransferServers, EndingTheThreadObjectStopsTheRun) {
    const QString skip = Skip();
    SKIP_UNLESS(skip);
    QvRemoteServers& s = QvRemoteServers::Get();
    const int port = s.FtpPort(QvFtpServerMode::Slow);
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    Profiles({FtpProfile("Slow", port)});
    Put(Home + "/big2.bin", Bytes(1 << 20, 'x'));
    s.GiveToUser(Home);
    bool ended = false;
    {
        TSingleTransferThread t(TSingleTransferThread::TKind::Get, Host, Data.path(), Abort);
        t.Start({"Slow|" + Home + "/big2.bin?" + Local + "/big2.bin"}, [&](const QStringList&, const QStringList&) { ended = true; });
        QTest::qWait(1000);
        EXPECT_TRUE(t.Running());
    }
    QTest::qWait(100);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(QFileInfo::exists(Local + "/big2.bin"));
}

TEST(TransferDialogs, CounterBarAndOverwriteAnswers) {
    TTransferDialog d;
    d.show();
    const QString shots = qEnvironmentVariable("QV_TEST_SHOTS");
    EXPECT_EQ(d.TntBitBtn1->text(), QStringLiteral("Abort"));
    for (int i = 0; i < 3; ++i) {
        d.SetPosition(0, 3, i);
        EXPECT_EQ(d.lblBytes->text(), QStringLiteral("%1 of 3 files").arg(i + 1));
    }
    d.lblFile->setText(QStringLiteral("/home/user/www/index.html"));
    if (!shots.isEmpty()) d.grab().save(shots + QStringLiteral("/transfer-dialog.png"));
    d.SetPosition(0, 3, 5);  // past the total: the bar grows
    EXPECT_EQ(d.ProgressBar1->maximum(), 6);
    EXPECT_EQ(d.ProgressBar1->value(), 6);
    int result = -1;
    QObject::connect(&d, &QDialog::finished, [&](int R) { result = R; });
    QTest::mouseClick(d.TntBitBtn1, Qt::LeftButton);
    EXPECT_EQ(result, int(TTransferDialog::kAbort));
    EXPECT_TRUE(d.Abort);

    TOverwritePrompt p;
    p.show();
    if (!shots.isEmpty()) p.grab().save(shots + QStringLiteral("/overwrite-prompt.png"));
    EXPECT_TRUE(p.rbYes->isChecked());
    QTest::mouseClick(p.TntBitBtn1, Qt::LeftButton);
    EXPECT_EQ(p.Answer, owYes);
    p.show();
    QTest::mouseClick(p.rbYesOlder, Qt::LeftButton, {}, QPoint(5, p.rbYesOlder->height() / 2));
    QTest::mouseClick(p.TntBitBtn1, Qt::LeftButton);
    EXPECT_EQ(p.Answer, owNewer);
    p.show();
    QTest::mouseClick(p.TntBitBtn4, Qt::LeftButton);
    EXPECT_EQ(p.Answer, owNone);
}
