// The FTP, FTPS and SFTP clients against the real servers of the fixture (vsftpd, sshd on loopback): one table of
// cases over every kind of connection.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <thread>
#include <vector>

#include "RemoteTestServers.h"
#include "TestFiles.h"
#include "platform/remote/FtpClient.h"
#include "platform/remote/SshClient.h"

namespace {

// One face for both clients, so that the table runs the same steps on each.
class TAnyRemote {
public:
    // The cases hold their client through a unique_ptr to this base, so deleting it must reach the
    // derived destructor, which closes over the real client members.
    virtual ~TAnyRemote() = default;
    virtual void Connect(const QString& Password) = 0;
    virtual QString Pwd() = 0;
    virtual void Cd(const QString& Folder) = 0;
    virtual void Up() = 0;
    virtual QList<TRemoteEntry> List(const QString& Folder) = 0;
    virtual qint64 Size(const QString& Path) = 0;
    virtual QDateTime Time(const QString& Path) = 0;
    // Resume takes the bytes already in the local file as done and fetches the rest. Append in Put
    // is its mirror: the remote file's present length counts as sent.
    virtual void Get(const QString& Remote, const QString& Local, bool Resume) = 0;
    virtual void Put(const QString& Local, const QString& Remote, bool Append) = 0;
    virtual void Mkdir(const QString& Path) = 0;
    virtual void Rename(const QString& From, const QString& To) = 0;
    virtual void Chmod(const QString& Path, int Mode) = 0;
    virtual void Del(const QString& Path) = 0;
    virtual void Rmdir(const QString& Path) = 0;
    // Filled by the callbacks that the derived constructors install: protocol lines with "> " or
    // "< " in front for FTP, operation and name for SFTP. The checks at the end of a case search
    // for exactly these forms.
    QStringList Log;
};

// Passes each call straight to the client. Relative names go through unchanged, because the
// current folder is part of an FTP session.
class TFtpRemote : public TAnyRemote {
public:
    TFtpRemote(TRemoteKind Kind, int Port, bool V6) {
        R.Kind = Kind;
        R.Host = V6 ? QStringLiteral("::1") : QStringLiteral("127.0.0.1");
        R.IPv6 = V6;
        R.Port = Port;
        R.User = QvRemoteServers::Get().UserName();
        R.CaFile = QvRemoteServers::Get().ServerCertFile();
        // The callback holds this, so the object must stay where it was built: it may not be
        // copied or moved while the client can still report lines. Log sits in the base and so
        // outlives C.
        C.OnLine = [this](bool Sent, const QString& L) { Log << (Sent ? QStringLiteral("> ") : QStringLiteral("< ")) + L; };
    }
    // May be called again on the same object after a refused login. Only the password changes; the
    // rest of the request stays as the constructor set it.
    void Connect(const QString& Password) override {
        R.Password = Password;
        C.Connect(R);
    }
    QString Pwd() override { return C.RetrieveCurrentDir(); }
    void Cd(const QString& F) override { C.ChangeDir(F); }
    void Up() override { C.ChangeDirUp(); }
    QList<TRemoteEntry> List(const QString& F) override { return C.List(F); }
    qint64 Size(const QString& P) override { return C.Size(P); }
    QDateTime Time(const QString& P) override { return C.FileDate(P); }
    void Get(const QString& Rm, const QString& L, bool Resume) override { C.Get(Rm, L, Resume); }
    void Put(const QString& L, const QString& Rm, bool Append) override { C.Put(L, Rm, Append); }
    void Mkdir(const QString& P) override { C.MakeDir(P); }
    void Rename(const QString& F, const QString& T) override { C.Rename(F, T); }
    void Chmod(const QString& P, int M) override { C.Chmod(P, M); }
    void Del(const QString& P) override { C.Delete(P); }
    void Rmdir(const QString& P) override { C.RemoveDir(P); }
    TRemoteRequest R;
    TFtpClient C;
};

// SFTP requests carry paths and no current folder, so this class keeps one itself in Cwd and makes
// each name absolute before it reaches the client.
class TSftpRemote : public TAnyRemote {
public:
    explicit TSftpRemote(int Port) {
        S.HostName = QStringLiteral("127.0.0.1");
        S.Port = Port;
        S.User = QvRemoteServers::Get().UserName();
        // Accepts whatever host key the server shows, so these cases exercise the password login
        // and not the key check.
        S.OnServerKeyValidate = [](const TRemoteHostKey&) { return true; };
        // F works through this pointer. S is declared before F and is therefore destroyed after
        // it, which keeps the pointer valid for the whole life of F.
        F.SSHClient = &S;
        F.OnSuccess = [this](const QString& Op, const QString& Name, const QString&) { Log << Op + u' ' + Name; };
    }
    void Connect(const QString& Password) override {
        S.Password = Password;
        // The order matters: the SSH session must be up before the SFTP client starts on it, and
        // only then can the server resolve "." to the login folder. If the login throws, Cwd keeps
        // its old value.
        S.Connect();
        F.Initialize();
        Cwd = F.RealPath(QStringLiteral("."));
    }
    // With Cwd "/h/case_sftp", "sub" gives "/h/case_sftp/sub", "/x" stays "/x", and an empty name
    // gives "/h/case_sftp/", the current folder itself. Nothing here resolves ".."; that is left
    // to RealPath.
    QString Abs(const QString& P) const { return P.startsWith(u'/') ? P : Cwd + u'/' + P; }
    QString Pwd() override { return Cwd; }
    void Cd(const QString& Fo) override {
        const QString p = F.RealPath(Abs(Fo));
        // Cwd is assigned last, after the path has proved to be a folder, so a failed change
        // leaves the current folder as it was, like a refused CWD on the FTP side.
        if (F.Stat(p).Kind != TRemoteEntryKind::Dir) throw ESFTPError(QStringLiteral("not a folder"));
        Cwd = p;
    }
    void Up() override { Cwd = F.RealPath(Cwd + QStringLiteral("/..")); }
    QList<TRemoteEntry> List(const QString& Fo) override {
        // For an empty Fo the path of a link below gets a double slash, as in
        // "/h/case_sftp//link_dir", which POSIX reads as a single one. Each link costs one more
        // Stat request.
        QList<TRemoteEntry> l = F.ReadDirectory(Abs(Fo));
        // Links as the FTP side reports them: to a folder or to a file.
        for (TRemoteEntry& e : l)
            if (e.IsLink)
                e.Kind = F.Stat(Abs(Fo) + u'/' + e.Name).Kind == TRemoteEntryKind::Dir ? TRemoteEntryKind::DirLink
                                                                                      : TRemoteEntryKind::FileLink;
        return l;
    }
    qint64 Size(const QString& P) override { return F.Stat(Abs(P)).Size; }
    QDateTime Time(const QString& P) override { return F.Stat(Abs(P)).Modified; }
    void Get(const QString& Rm, const QString& L, bool Resume) override {
        // The third argument is the offset to start from: the local file's size when resuming, and
        // 0 for a full download or when there is no local file yet.
        F.DownloadFile(Abs(Rm), L, Resume && QFile::exists(L) ? QFileInfo(L).size() : 0);
    }
    void Put(const QString& L, const QString& Rm, bool Append) override {
        // Append sends the remainder and does not add the whole local file: with 99999 bytes
        // already on the server, the upload goes on from offset 99999. A missing remote file
        // starts at 0.
        qint64 off = 0;
        if (Append && F.Exists(Abs(Rm))) off = F.Stat(Abs(Rm)).Size;
        F.UploadFile(L, Abs(Rm), off);
    }
    void Mkdir(const QString& P) override { F.MakeDirectory(Abs(P)); }
    void Rename(const QString& Fr, const QString& T) override { F.RenameFile(Abs(Fr), Abs(T), true); }
    void Chmod(const QString& P, int M) override { F.SetPermissions(Abs(P), M); }
    void Del(const QString& P) override { F.RemoveFile(Abs(P)); }
    void Rmdir(const QString& P) override { F.RemoveDirectory(Abs(P)); }
    TScSSHClient S;
    TScSFTPClient F;
    QString Cwd;
};

struct TRemoteCase {
    // Also the end of the case's folder name ("case_ftp"), so it must be unique: the cases run at
    // the same time and would otherwise delete each other's files.
    const char* Name;
    int Mode;  // QvFtpServerMode, or -1 for SFTP
};

QByteArray RemoteBinary() {
    QByteArray b;
    for (int i = 0; i < 300000; ++i) b += char((i * 7919) & 0xFF);
    // The length is given because the text holds zero bytes; without it the array would end after
    // "\r\n". Any translation of line ends on the way would change this tail, and the total is
    // 300006 bytes.
    b += QByteArray("\r\n\0\r\0\n", 6);
    return b;
}

// A tree for one case, owned by the test user: folders, links, blanks and non-ASCII names.
QString RemoteCaseTree(const QString& Name) {
    QvRemoteServers& s = QvRemoteServers::Get();
    const QString root = s.Home() + QStringLiteral("/case_") + Name;
    // What an earlier run left must go first, since the case expects exactly six entries in this
    // folder.
    QDir(root).removeRecursively();
    QDir().mkpath(root + QStringLiteral("/sub"));
    QDir().mkpath(root + QStringLiteral("/empty"));
    PutTestFile(root + QStringLiteral("/sub/inner.txt"), "inner");
    PutTestFile(root + QStringLiteral("/with blank.txt"), "blank name");
    PutTestFile(root + QString::fromUtf8("/ünïcödé.txt"), "utf-8 name");
    // The link targets are relative, so they resolve from the folder that holds the link.
    QFile::link(QStringLiteral("sub"), root + QStringLiteral("/link_dir"));
    QFile::link(QStringLiteral("with blank.txt"), root + QStringLiteral("/link_file"));
    // Comes last so that everything made above is already there when the tree changes hands; the
    // servers work on it as the test user.
    s.GiveToUser(root);
    return root;
}

// Returns null with the reason in Skip when the server can't be used here. Skip must point to a
// string, as it is written on both paths, and it is left empty on success.
std::unique_ptr<TAnyRemote> MakeRemote(const TRemoteCase& c, QString* Skip) {
    QvRemoteServers& s = QvRemoteServers::Get();
    // Tested before the cast to QvFtpServerMode below, because -1 stands for SFTP and is no FTP
    // mode.
    if (c.Mode < 0) {
        if (!(*Skip = s.SshSkipReason()).isEmpty()) return nullptr;
        const int port = s.SshPort();
        // A port of 0 means that there is no server to talk to; the fixture's last error then
        // serves as the reason.
        if (!port) {
            *Skip = s.LastError();
            return nullptr;
        }
        return std::make_unique<TSftpRemote>(port);
    }
    if (!(*Skip = s.FtpSkipReason()).isEmpty()) return nullptr;
    const auto mode = QvFtpServerMode(c.Mode);
    const int port = s.FtpPort(mode);
    if (!port) {
        *Skip = s.LastError();
        return nullptr;
    }
    // PlainV6 falls through to the plain kind; it differs from Plain just in the last constructor
    // argument, which picks the address.
    const TRemoteKind kind = mode == QvFtpServerMode::ExplicitTls ? TRemoteKind::FtpsExplicit
                             : mode == QvFtpServerMode::ImplicitTls ? TRemoteKind::FtpsImplicit
                                                                    : TRemoteKind::Ftp;
    return std::make_unique<TFtpRemote>(kind, port, mode == QvFtpServerMode::PlainV6);
}

const TRemoteCase kRemoteCases[] = {
    {"ftp", int(QvFtpServerMode::Plain)},
    {"ftps_explicit", int(QvFtpServerMode::ExplicitTls)},
    {"ftps_implicit", int(QvFtpServerMode::ImplicitTls)},
    {"ftp_v6", int(QvFtpServerMode::PlainV6)},
    {"sftp", -1},
};

// The result points into L, so the list must outlive it: callers keep the listing in a named
// variable and don't pass a temporary. Null when no entry has the name.
const TRemoteEntry* FindEntry(const QList<TRemoteEntry>& L, const QString& Name) {
    for (const TRemoteEntry& e : L)
        if (e.Name == Name) return &e;
    return nullptr;
}

// Each case runs on a thread of its own (its own client and folder): a refused login costs the server's PAM
// delay of about three seconds, which the cases then pay once together.
void RunRemoteCase(const TRemoteCase& c, std::unique_ptr<TAnyRemote> r, const QString& root) {
    QvRemoteServers& s = QvRemoteServers::Get();
    {
        // GoogleTest keeps traces per thread, so the case name has to be set here on the worker
        // and not in the loop that starts it.
        SCOPED_TRACE(c.Name);
        // A wrong password: the server's own text.
        try {
            r->Connect(QStringLiteral("wrong-password"));
            ADD_FAILURE() << "a wrong password logged in";
        } catch (const ERemoteError& e) {
            // 530 is the FTP reply code for a login that was refused; the SSH side has no such
            // number and is matched by its text.
            if (c.Mode >= 0) EXPECT_TRUE(e.Message().contains(QStringLiteral("530"))) << qPrintable(e.Message());
            else EXPECT_TRUE(e.Message().contains(QStringLiteral("Authentication failed"))) << qPrintable(e.Message());
            EXPECT_FALSE(e.Message().contains(QStringLiteral("wrong-password")));
        }
        // Drops the refused attempt, so that the log checks at the end see the good login and what
        // follows.
        r->Log.clear();
        // The same object logs in again, so a refused login must leave the client fit for another
        // try. A failing ASSERT returns from this function and ends this case alone.
        ASSERT_NO_THROW(r->Connect(s.Password()));
        EXPECT_EQ(r->Pwd(), s.Home());
        // Folder changes.
        r->Cd(QStringLiteral("case_") + QString::fromLatin1(c.Name));
        EXPECT_EQ(r->Pwd(), root);
        r->Cd(QStringLiteral("sub"));
        EXPECT_EQ(r->Pwd(), root + QStringLiteral("/sub"));
        r->Up();
        EXPECT_EQ(r->Pwd(), root);
        EXPECT_THROW(r->Cd(QStringLiteral("no such folder")), ERemoteError);
        // The listing.
        const QList<TRemoteEntry> list = r->List(QString());
        struct TWant {
            QString Name;
            TRemoteEntryKind Kind;
        };
        const TWant want[] = {{QStringLiteral("sub"), TRemoteEntryKind::Dir},
                              {QStringLiteral("empty"), TRemoteEntryKind::Dir},
                              {QStringLiteral("with blank.txt"), TRemoteEntryKind::File},
                              {QString::fromUtf8("ünïcödé.txt"), TRemoteEntryKind::File},
                              {QStringLiteral("link_dir"), TRemoteEntryKind::DirLink},
                              {QStringLiteral("link_file"), TRemoteEntryKind::FileLink}};
        // The exact count also shows that "." and ".." are left out of the listing.
        EXPECT_EQ(list.size(), 6);
        for (const TWant& w : want) {
            const TRemoteEntry* e = FindEntry(list, w.Name);
            ASSERT_TRUE(e) << qPrintable(w.Name);
            EXPECT_EQ(int(e->Kind), int(w.Kind)) << qPrintable(w.Name);
        }
        EXPECT_TRUE(r->List(QStringLiteral("empty")).isEmpty());
        // Size and time.
        EXPECT_EQ(r->Size(QStringLiteral("with blank.txt")), 10);
        const QDateTime local = QFileInfo(root + QStringLiteral("/with blank.txt")).lastModified().toUTC();
        // One second of tolerance, as the remote time may come in whole seconds while the local
        // one has fractions.
        EXPECT_LE(std::abs(r->Time(QStringLiteral("with blank.txt")).secsTo(local)), 1);
        // A binary file both ways, byte for byte.
        QTemporaryDir tmp;
        const QByteArray bin = RemoteBinary();
        PutTestFile(tmp.filePath(QStringLiteral("up.bin")), bin);
        r->Put(tmp.filePath(QStringLiteral("up.bin")), QStringLiteral("binary.bin"), false);
        // Read straight from the server's disk, so a mistake that upload and download share can't
        // cancel itself out.
        EXPECT_EQ(ReadTestFile(root + QStringLiteral("/binary.bin")), bin);
        r->Get(QStringLiteral("binary.bin"), tmp.filePath(QStringLiteral("down.bin")), false);
        EXPECT_EQ(ReadTestFile(tmp.filePath(QStringLiteral("down.bin"))), bin);
        // A resumed download and an append give the whole file.
        PutTestFile(tmp.filePath(QStringLiteral("part.bin")), bin.left(123457));
        // The local file holds the first 123457 bytes, so 176549 of the 300006 remain to be
        // fetched. A restart at the wrong offset would show as a doubled or missing stretch.
        r->Get(QStringLiteral("binary.bin"), tmp.filePath(QStringLiteral("part.bin")), true);
        EXPECT_EQ(ReadTestFile(tmp.filePath(QStringLiteral("part.bin"))), bin);
        PutTestFile(tmp.filePath(QStringLiteral("half.bin")), bin.left(99999));
        r->Put(tmp.filePath(QStringLiteral("half.bin")), QStringLiteral("appended.bin"), false);
        // The server has 99999 bytes from half.bin, and up.bin is the whole file: the append must
        // skip that many locally and send the other 200007.
        r->Put(tmp.filePath(QStringLiteral("up.bin")), QStringLiteral("appended.bin"), true);
        EXPECT_EQ(ReadTestFile(root + QStringLiteral("/appended.bin")), bin);
        // Folder and file operations.
        r->Mkdir(QStringLiteral("made"));
        EXPECT_TRUE(QFileInfo(root + QStringLiteral("/made")).isDir());
        r->Rename(QStringLiteral("appended.bin"), QStringLiteral("made/renamed.bin"));
        EXPECT_TRUE(QFile::exists(root + QStringLiteral("/made/renamed.bin")));
        r->Chmod(QStringLiteral("made/renamed.bin"), 0750);
        const QList<TRemoteEntry> made = r->List(QStringLiteral("made"));
        const TRemoteEntry* ch = FindEntry(made, QStringLiteral("renamed.bin"));
        ASSERT_TRUE(ch);
        // The first character is the entry's type, as in "-rwxr-x---"; octal 0750 accounts for the
        // nine after it.
        EXPECT_EQ(ch->Permissions.mid(1), QStringLiteral("rwxr-x---"));
        // The file goes first, because a folder must be empty before the server removes it.
        r->Del(QStringLiteral("made/renamed.bin"));
        r->Rmdir(QStringLiteral("made"));
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/made")));
        EXPECT_THROW(r->Rmdir(QStringLiteral("made")), ERemoteError);
        // The log: the commands, the password masked.
        const QString log = r->Log.join(u'\n');
        if (c.Mode >= 0) {
            EXPECT_TRUE(log.contains(QStringLiteral("> USER ") + s.UserName()));
            EXPECT_TRUE(log.contains(QStringLiteral("> PASS ***")));
            EXPECT_TRUE(log.contains(QStringLiteral("> SITE CHMOD 750")));
            EXPECT_TRUE(log.contains(QStringLiteral("> RNFR ")));
        } else {
            EXPECT_TRUE(log.contains(QStringLiteral("MakeDir ")));
        }
        // Holds for both kinds of client: the password may not stand in any logged line, not just
        // be masked after PASS.
        EXPECT_FALSE(log.contains(s.Password()));
    }
}

}  // namespace

// Servers are looked up and trees built on the main thread, one case after another; only the
// client steps run side by side. A case without its server is left out and the others still run.
TEST(RemoteClients, EveryKindOfConnection) {
    std::vector<std::thread> runs;
    for (const TRemoteCase& c : kRemoteCases) {
        QString skip;
        std::unique_ptr<TAnyRemote> r = MakeRemote(c, &skip);
        if (!r) {
            // Printed and not GTEST_SKIP, which would return from the test with earlier threads
            // still unjoined and so end the program.
            std::printf("[  SKIPPED ] %s: %s\n", c.Name, qPrintable(skip));
            continue;
        }
        const QString root = RemoteCaseTree(QString::fromLatin1(c.Name));
        // The worker owns the client from here: the raw pointer goes back into a unique_ptr at the
        // call. The table entry is static and may be held by reference, while root ends with this
        // loop pass and is copied.
        runs.emplace_back([&c, root, rr = r.release()]() mutable {
            // An exception that left a thread's function would terminate the whole test program,
            // so it is turned into a failure of this case.
            try {
                RunRemoteCase(c, std::unique_ptr<TAnyRemote>(rr), root);
            } catch (const Exception& e) {
                ADD_FAILURE() << c.Name << ": " << e.what();
            }
        });
    }
    for (std::thread& t : runs) t.join();
}

// FTP commands end at a line break, so "a\r\nDELE x" in a name would reach the server as two
// commands. The client must refuse such names before it sends anything.
TEST(RemoteClients, FtpRefusesLineBreaksInNames) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    TFtpRemote r(TRemoteKind::Ftp, s.FtpPort(QvFtpServerMode::Plain), false);
    r.Connect(s.Password());
    // Emptied after the login, so that an empty log below proves that no command went out for the
    // bad names.
    r.Log.clear();
    for (const QString& bad : {QStringLiteral("a\r\nDELE x"), QStringLiteral("b\nRMD y"), QStringLiteral("c\rz")}) {
        EXPECT_THROW(r.C.Delete(bad), ERemoteBadName);
        EXPECT_THROW(r.C.ChangeDir(bad), ERemoteBadName);
        EXPECT_THROW(r.C.MakeDir(bad), ERemoteBadName);
    }
    EXPECT_TRUE(r.Log.isEmpty()) << qPrintable(r.Log.join(u'\n'));
    // A refused name is an error of the call and not of the connection: the session stays usable.
    EXPECT_TRUE(r.C.Connected());
    // The user name goes into a command as well. A copy of the working request and a second client
    // keep the open session out of this check.
    TRemoteRequest bad = r.R;
    bad.User = QStringLiteral("x\r\nSITE EXEC");
    TFtpClient c2;
    EXPECT_THROW(c2.Connect(bad), ERemoteBadName);
}

// A PASV reply that is already there when the command has gone out (a quick server, a slow client) is read in the
// same step as the command: the transfer must still start at once, not after the client's idle wait.
TEST(RemoteClients, FtpTransfersStartAtOnceWhenThePassiveReplyIsQuick) {
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    TFtpRemote r(TRemoteKind::Ftp, s.FtpPort(QvFtpServerMode::Plain), false);
    // (the sleep holds the client after it sent PASV, so that the reply is waiting when it reads)
    r.C.OnLine = [](bool Sent, const QString& L) {
        // This callback replaces the one from the constructor, so Log stays empty in this test.
        if (Sent && L == QStringLiteral("PASV")) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    };
    r.Connect(s.Password());
    const QString folder = s.Home() + QStringLiteral("/quick-pasv");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    s.GiveToUser(folder);
    QTemporaryDir tmp;
    const QString local = tmp.filePath(QStringLiteral("f.txt"));
    PutTestFile(local, "quick\n");
    QElapsedTimer t;
    t.start();
    // Six uploads and six downloads, at one PASV each, sleep 12 x 30 ms = 360 ms in all. The limit
    // is 6000 ms, while an idle wait of a second per transfer would take about 12.
    constexpr int kFiles = 6;
    for (int i = 0; i < kFiles; ++i) {
        r.Put(local, folder + QStringLiteral("/f%1.txt").arg(i), false);
        r.Get(folder + QStringLiteral("/f%1.txt").arg(i), tmp.filePath(QStringLiteral("back%1.txt").arg(i)), false);
    }
    // Twelve transfers (and the uploads' renames) take well under a second here; each idle wait was a second.
    EXPECT_LT(t.elapsed(), kFiles * 1000);
    // The last of the six files (i = 5) stands for all of them: the speed must not come at the
    // cost of the content.
    QFile back(tmp.filePath(QStringLiteral("back5.txt")));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("quick\n"));
    // Not reached when the ASSERT above fails, which is why the folder is also cleared at the
    // start.
    QDir(folder).removeRecursively();
}
