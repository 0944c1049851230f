// Uploads over an existing server file against the real servers of the fixture: a connection cut in the middle
// leaves the old file whole; the next whole upload replaces it with its permissions and leaves no temporary file;
// a folder that takes no new file gets the file written in place, and the log says so.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <sys/stat.h>

#include "RemoteTestServers.h"
#include "TestFiles.h"
#include "platform/remote/FtpClient.h"
#include "platform/remote/SshClient.h"

namespace {

// The one upload call of both clients, with a hook on their progress and their log lines.
struct TUploader {
    virtual ~TUploader() = default;
    virtual void Connect() = 0;
    virtual void Upload(const QString& Local, const QString& Remote) = 0;
    virtual void SetProgress(TRemoteProgressHook Hook) = 0;
    virtual int CutSessions() = 0;
    virtual void Abort() = 0;
    QStringList Log;
};

struct TFtpUploader : TUploader {
    QvFtpServerMode Mode;
    TRemoteRequest R;
    TFtpClient C;
    explicit TFtpUploader(QvFtpServerMode M) : Mode(M) {
        QvRemoteServers& s = QvRemoteServers::Get();
        R.Kind = M == QvFtpServerMode::ExplicitTls ? TRemoteKind::FtpsExplicit : TRemoteKind::Ftp;
        R.Host = QStringLiteral("127.0.0.1");
        R.Port = s.FtpPort(M);
        R.User = s.UserName();
        R.Password = s.Password();
        R.CaFile = s.ServerCertFile();
        C.OnLine = [this](bool, const QString& L) { Log << L; };
    }
    void Connect() override { C.Connect(R); }
    void Upload(const QString& L, const QString& Rm) override { C.Put(L, Rm, false); }
    void SetProgress(TRemoteProgressHook H) override { C.OnProgress = std::move(H); }
    int CutSessions() override { return QvRemoteServers::Get().KillFtpSessions(Mode); }
    void Abort() override { C.Abort(); }
};

struct TSftpUploader : TUploader {
    TScSSHClient S;
    TScSFTPClient F;
    TSftpUploader() {
        QvRemoteServers& s = QvRemoteServers::Get();
        S.HostName = QStringLiteral("127.0.0.1");
        S.Port = s.SshPort();
        S.User = s.UserName();
        S.Password = s.Password();
        S.OnServerKeyValidate = [](const TRemoteHostKey&) { return true; };
        F.SSHClient = &S;
        F.OnNote = [this](const QString& L) { Log << L; };
    }
    void Connect() override {
        S.Connect();
        F.Initialize();
    }
    void Upload(const QString& L, const QString& Rm) override { F.UploadFile(L, Rm, 0); }
    void SetProgress(TRemoteProgressHook H) override { F.OnProgress = std::move(H); }
    int CutSessions() override { return QvRemoteServers::Get().KillSshSessions(); }
    void Abort() override { F.Abort(); }
};

struct TReplaceCase {
    const char* Name;
    int Mode;  // QvFtpServerMode, or -1 for SFTP
};

const TReplaceCase kReplaceCases[] = {
    {"ftp", int(QvFtpServerMode::Plain)},
    {"ftps", int(QvFtpServerMode::ExplicitTls)},
    {"sftp", -1},
};

std::unique_ptr<TUploader> MakeUploader(const TReplaceCase& c, QString* Skip) {
    QvRemoteServers& s = QvRemoteServers::Get();
    *Skip = c.Mode < 0 ? s.SshSkipReason() : s.FtpSkipReason();
    if (!Skip->isEmpty()) return nullptr;
    if ((c.Mode < 0 ? s.SshPort() : s.FtpPort(QvFtpServerMode(c.Mode))) == 0) {
        *Skip = s.LastError();
        return nullptr;
    }
    if (c.Mode < 0) return std::make_unique<TSftpUploader>();
    return std::make_unique<TFtpUploader>(QvFtpServerMode(c.Mode));
}

QByteArray Pattern(qsizetype Size, int Seed) {
    QByteArray b(Size, Qt::Uninitialized);
    quint32 x = quint32(Seed) * 2654435761u + 1;
    char* const p = b.data();  // (operator[] checks for a shared copy at each byte: slow in a sanitizer tree)
    for (qsizetype i = 0; i < Size; ++i) {
        x = x * 1103515245u + 12345u;
        p[i] = char(x >> 24);
    }
    return b;
}

int ModeOf(const QString& Path) {
    struct stat st{};
    return ::stat(QFile::encodeName(Path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QStringList LeftOver(const QString& Folder) {
    return QDir(Folder).entryList({QStringLiteral("*.qvpart")}, QDir::Files | QDir::Hidden);
}

}  // namespace

TEST(RemoteReplace, ACutUploadLeavesTheServersFileWholeAndTheNextOneReplacesIt) {
    constexpr qsizetype kSize = 40 * 1024 * 1024;
    const QByteArray oldBytes = Pattern(kSize, 1), newBytes = Pattern(kSize, 2);
    QTemporaryDir local;
    const QString source = local.filePath(QStringLiteral("big.bin"));
    PutTestFile(source, newBytes);
    for (const TReplaceCase& c : kReplaceCases) {
        SCOPED_TRACE(c.Name);
        QString skip;
        std::unique_ptr<TUploader> up = MakeUploader(c, &skip);
        if (!up) {
            std::printf("[  SKIPPED ] %s: %s\n", c.Name, qPrintable(skip));
            continue;
        }
        QvRemoteServers& s = QvRemoteServers::Get();
        const QString folder = s.Home() + QStringLiteral("/replace_") + QString::fromLatin1(c.Name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString target = folder + QStringLiteral("/big.bin");
        PutTestFile(target, oldBytes);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);  // 0640
        s.GiveToUser(folder);

        // The sessions are cut from the progress of the upload itself, a tenth of the way in.
        up->Connect();
        std::atomic<int> cut{0};
        up->SetProgress([&](qint64 Done, qint64) {
            if (Done > kSize / 10 && cut.load() == 0) cut = std::max(1, up->CutSessions());
        });
        QString message;
        try {
            up->Upload(source, target);
        } catch (const ERemoteError& e) {
            message = e.Message();
        }
        ASSERT_GT(cut.load(), 0) << "the upload ended before the cut";
        EXPECT_TRUE(message.contains(target)) << qPrintable(message);
        EXPECT_TRUE(message.contains(QStringLiteral("unchanged"))) << qPrintable(message);
        EXPECT_TRUE(ReadTestFile(target) == oldBytes) << "the server's file changed";
        EXPECT_EQ(ModeOf(target), 0640);
        // Over FTP the client logs in again for a moment and removes the part file (an SFTP session that was
        // killed cannot: the next connection to the server removes it).
        if (c.Mode >= 0) EXPECT_EQ(LeftOver(folder), QStringList());

        // A new connection: the whole upload replaces the file and keeps its permissions.
        std::unique_ptr<TUploader> again = MakeUploader(c, &skip);
        ASSERT_TRUE(again);
        again->Connect();
        EXPECT_EQ(LeftOver(folder), QStringList());
        ASSERT_NO_THROW(again->Upload(source, target));
        EXPECT_TRUE(ReadTestFile(target) == newBytes);
        EXPECT_EQ(ModeOf(target), 0640);
        EXPECT_EQ(LeftOver(folder), QStringList());
        QDir(folder).removeRecursively();
    }
}

// A replace cut between any two of its steps (the server's session held still, then killed): the server keeps a
// whole file, the old or the new one, under its name or beside it, the error says where, and the next connection
// puts the old one back or removes what is left and says which file the name now holds. With the server's atomic
// replace (posix-rename@openssh.com, seen in its log) and without it (refused by the server: the old file goes
// aside, the new one in, the old one away).
TEST(RemoteReplace, ACutBetweenTheStepsOfAReplaceLeavesAWholeFileThatTheNextConnectionPutsRight) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (const QString skip = s.SshSkipReason(); !skip.isEmpty()) GTEST_SKIP() << qPrintable(skip);
    const QByteArray oldBytes = Pattern(256 * 1024, 5), newBytes = Pattern(300 * 1024, 6);
    QTemporaryDir local;
    const QString source = local.filePath(QStringLiteral("page.bin"));
    PutTestFile(source, newBytes);
    struct TCase {
        const char* Name;
        QString Options;
        int Steps;  // the steps' ends: the part file written, then each rename and removal
    };
    const TCase cases[] = {{"atomic", QStringLiteral("-l INFO"), 2}, {"aside", QStringLiteral("-l INFO -P posix-rename"), 4}};
    for (const TCase& c : cases) {
        s.SetSftpOptions(c.Options);
        ASSERT_GT(s.SshPort(), 0) << qPrintable(s.LastError());
        for (int cutAt = 1; cutAt <= c.Steps; ++cutAt) {
            SCOPED_TRACE(std::string(c.Name) + " cut after step " + std::to_string(cutAt));
            const QString folder = s.Home() + QStringLiteral("/stepcut");
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            const QString target = folder + QStringLiteral("/page.bin");
            PutTestFile(target, oldBytes);
            s.GiveToUser(folder);
            const qsizetype logFrom = s.SftpLog().size();

            TSftpUploader up;
            up.Connect();
            int step = 0;
            up.F.OnSuccess = [&](const QString& Op, const QString& Name, const QString&) {
                const bool end = (Op == QLatin1String("Close") && Name == RemoteUploadTempName(target)) ||
                                 Op == QLatin1String("RenameFile") || Op == QLatin1String("RemoveFile");
                if (end && ++step == cutAt) {
                    s.KillSshSessions(SIGSTOP);
                    s.KillSshSessions(SIGKILL);
                }
            };
            QString message;
            try {
                up.Upload(source, target);
            } catch (const ERemoteError& e) {
                message = e.Message();
            }
            ASSERT_EQ(step, cutAt) << qPrintable(message);
            if (cutAt < c.Steps) {
                // (Cut once the new file is in, only the old copy's removal is left: the upload is done, its log says
                // where the old copy is.)
                if (message.isEmpty()) message = up.Log.join(u'\n');
                EXPECT_TRUE(message.contains(target)) << qPrintable(message);
                // The old file is nowhere lost: under its name or set aside.
                const bool whole = ReadTestFile(target) == oldBytes || ReadTestFile(target) == newBytes ||
                                   ReadTestFile(RemoteAsideName(target)) == oldBytes;
                EXPECT_TRUE(whole);
                if (QFileInfo::exists(RemoteAsideName(target)))
                    EXPECT_TRUE(message.contains(RemoteAsideName(target))) << qPrintable(message);
            }

            TSftpUploader next;
            next.Connect();
            const QString said = next.Log.join(u'\n');
            const QByteArray now = ReadTestFile(target);
            EXPECT_TRUE(now == oldBytes || now == newBytes) << "no whole file under the name";
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.bin")});
            if (cutAt < c.Steps) {
                EXPECT_TRUE(said.contains(target)) << qPrintable(said);
                EXPECT_TRUE(said.contains(now == oldBytes ? QStringLiteral("earlier copy") : QStringLiteral("uploaded file")))
                    << qPrintable(said);
            }
            // Set aside, the old file is what comes back; once the new one was renamed in, it stays.
            if (c.Steps == 2 || cutAt == 1) EXPECT_TRUE(now == (cutAt == 1 ? oldBytes : newBytes));
            else EXPECT_TRUE(now == (cutAt == 2 ? oldBytes : newBytes));
            const QString log = s.SftpLog().mid(logFrom);
            if (c.Steps == 2 && cutAt == c.Steps)
                EXPECT_TRUE(log.contains(QStringLiteral("posix-rename old \"%1\"").arg(RemoteUploadTempName(target))))
                    << qPrintable(log);
        }
    }
    s.SetSftpOptions(QString());
    QDir(s.Home() + QStringLiteral("/stepcut")).removeRecursively();
}

// The user's stop part-way: the call ends as stopped (not as a failure), the server's file is the old one and no
// part file stays, for an existing file and for a new one.
TEST(RemoteReplace, AStoppedUploadLeavesTheServersFileAndNoPartFile) {
    constexpr qsizetype kSize = 16 * 1024 * 1024;
    const QByteArray oldBytes = Pattern(kSize, 3), newBytes = Pattern(kSize, 4);
    QTemporaryDir local;
    const QString source = local.filePath(QStringLiteral("big.bin"));
    PutTestFile(source, newBytes);
    for (const TReplaceCase& c : kReplaceCases) {
        for (bool existing : {true, false}) {
            SCOPED_TRACE(std::string(c.Name) + (existing ? " existing" : " new"));
            QString skip;
            std::unique_ptr<TUploader> up = MakeUploader(c, &skip);
            if (!up) {
                std::printf("[  SKIPPED ] %s: %s\n", c.Name, qPrintable(skip));
                break;
            }
            QvRemoteServers& s = QvRemoteServers::Get();
            const QString folder = s.Home() + QStringLiteral("/stop_") + QString::fromLatin1(c.Name);
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            const QString target = folder + QStringLiteral("/big.bin");
            if (existing) PutTestFile(target, oldBytes);
            s.GiveToUser(folder);
            up->Connect();
            bool stopped = false;
            up->SetProgress([&](qint64 Done, qint64) {
                if (Done > kSize / 10 && !stopped) {
                    stopped = true;
                    up->Abort();
                }
            });
            EXPECT_THROW(up->Upload(source, target), ERemoteAborted);
            ASSERT_TRUE(stopped) << "the upload ended before the stop";
            if (existing) EXPECT_TRUE(ReadTestFile(target) == oldBytes) << "the server's file changed";
            else EXPECT_FALSE(QFileInfo::exists(target));
            EXPECT_EQ(LeftOver(folder), QStringList());
            QDir(folder).removeRecursively();
        }
    }
}

TEST(RemoteReplace, AFolderThatTakesNoNewFileGetsTheFileWrittenInPlaceAndTheLogSaysSo) {
    QTemporaryDir local;
    const QString source = local.filePath(QStringLiteral("page.html"));
    PutTestFile(source, "<p>new</p>");
    for (const TReplaceCase& c : kReplaceCases) {
        SCOPED_TRACE(c.Name);
        QString skip;
        std::unique_ptr<TUploader> up = MakeUploader(c, &skip);
        if (!up) {
            std::printf("[  SKIPPED ] %s: %s\n", c.Name, qPrintable(skip));
            continue;
        }
        QvRemoteServers& s = QvRemoteServers::Get();
        const QString folder = s.Home() + QStringLiteral("/locked_") + QString::fromLatin1(c.Name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString target = folder + QStringLiteral("/page.html");
        PutTestFile(target, "<p>old</p>");
        s.GiveToUser(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0555);  // the file stays writable, the folder does not
        up->Connect();
        EXPECT_NO_THROW(up->Upload(source, target));
        EXPECT_EQ(ReadTestFile(target), QByteArray("<p>new</p>"));
        EXPECT_TRUE(up->Log.join(u'\n').contains(QStringLiteral("written in place"))) << qPrintable(up->Log.join(u'\n'));
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        QDir(folder).removeRecursively();
    }
}
