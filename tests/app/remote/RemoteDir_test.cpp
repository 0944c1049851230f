// The remote folder listing: row texts and order, the panels' sort, the favourites file, and the folder change
// against the real test servers (vsftpd, sshd) filling a recording panel.
#include "app/remote/RemoteDir.h"
#include "app/remote/PermissionsForm.h"
#include "app/remote/engine/RemoteConnection.h"
#include "app/remote/engine/RemoteListing.h"
#include "tests/support/AcceptingRemoteHost.h"
#include "tests/support/RemoteTestServers.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <sys/stat.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Checks the remote folder listing, from single row texts up to folder changes on live servers.
// The first tests pass hand-made entries and rows to the text, sorting and favourites functions
// and need no server. The RemoteDirServers fixture then joins the real FTP, SSH and SFTP clients
// to one connection, and ChangeFTPDir fills a panel that records rows, log and folder for
// comparison. Errors gather in the host object, so a test can tell a reported refusal from a quiet
// one. Server tests build their tree with MakeTree, call Connect, and skip when it returns a
// reason.
class TDirHost : public TAcceptingRemoteHost {
public:
    TDirHost() : TAcceptingRemoteHost(true) {}
};

// Records what a listing delivers. SetRows replaces the rows and AddRow appends one, so Rows holds
// the current list whether it arrives whole or piece by piece.
class TListPanel : public IRemotePanel {
public:
    void SetFolder(const QString& F) override { Folder = F; }
    void ClearList() override { Rows.clear(); }
    void ClearLog() override { Log.clear(); }
    void AddLog(const QString& L) override { Log << L; }
    QStringList LogLines() const override { return Log; }
    void SetButtonsEnabled(bool) override {}
    void SetSecure(bool) override {}
    void SetServerLabel(const QString&) override {}
    void OpenStartFolder(const QString& F) override { Start = F; }
    bool HasList() const override { return true; }
    QString FolderText() const override { return Folder; }
    void SetRows(const QList<TRemoteRow>& R) override { Rows = R; }
    void AddRow(const TRemoteRow& R) override { Rows << R; }
    // Without focus it returns false and leaves R untouched. Tests choose the focused entry by
    // setting Focused and FocusRow, independently of Rows.
    bool FocusedEntry(TRemoteRow& R) const override {
        if (!Focused) return false;
        R = FocusRow;
        return true;
    }
    bool Focused = false;
    TRemoteRow FocusRow;
    QStringList Names() const {
        QStringList n;
        for (const TRemoteRow& r : Rows) n << r.Name;
        return n;
    }
    QString Folder = QStringLiteral("/"), Start;
    QStringList Log;
    QList<TRemoteRow> Rows;
};

// Permissions, mode and time keep their defaults; tests that need them set them on the returned
// entry.
TRemoteEntry Entry(const char* Name, TRemoteEntryKind Kind, qint64 Size = 0) {
    TRemoteEntry e;
    e.Name = QString::fromLatin1(Name);
    e.Kind = Kind;
    e.Size = Size;
    return e;
}

}  // namespace

TEST(RemoteRows, SizeTextsTypesAndPermissions) {
    // The expected texts use the machine's own digit grouping, so the test does not depend on one
    // locale.
    const QString sep = QLocale::system().groupSeparator();
    struct {
        qint64 Bytes;
        int Unit;
        QString Text;
    } sizes[] = {{1048576, 2, QStringLiteral("1 MB")},        {1600, 2, QStringLiteral("2 kB")},
                 {1000, 2, QStringLiteral("1") + sep + QStringLiteral("000 byte")},          {1600, 1, QStringLiteral("2 kB")},
                 {1048576, 1, QStringLiteral("1") + sep + QStringLiteral("024 kB")},         {1000, 0, QStringLiteral("1") + sep + QStringLiteral("000 byte")},
                 {5000, 7, QStringLiteral("5") + sep + QStringLiteral("000 byte")},          {0, 1, QStringLiteral("0 byte")}};
    // The unit acts as the largest step allowed. With unit 2, 1048576 becomes "1 MB" but 1600
    // falls to kB, and 1600 / 1024 = 1.56 rounds to 2. With unit 1 the same 1048576 stays at 1024
    // kB. Sizes under 1024 remain bytes, and the out-of-range unit 7 gives bytes too.
    for (const auto& s : sizes) EXPECT_EQ(GetFTPFileSize(s.Bytes, s.Unit), s.Text) << s.Bytes << " unit " << s.Unit;
    EXPECT_EQ(FtpTypeText(QStringLiteral(".png")), QStringLiteral("Picture"));
    EXPECT_EQ(FtpTypeText(QStringLiteral(".z")), QStringLiteral("Archive"));
    EXPECT_EQ(FtpTypeText(QStringLiteral(".less")), QStringLiteral("Style sheet document"));
    EXPECT_EQ(FtpTypeText(QStringLiteral(".cpp")), QStringLiteral("Text document"));
    // No extension gives the same type text as a source file.
    EXPECT_EQ(FtpTypeText(QString()), QStringLiteral("Text document"));
    EXPECT_EQ(SFTPPermissionString(0755), QStringLiteral("-rwxr-xr-x"));
    // The folder bit in 040640 does not show: the text still starts with '-'. The rest comes from
    // 0640, where 6 is rw-, 4 is r-- and 0 is ---.
    EXPECT_EQ(SFTPPermissionString(040640), QStringLiteral("-rw-r-----"));
}

TEST(RemoteRows, FtpOrderLinksAndSftpRows) {
    const QList<TRemoteEntry> list = {Entry("b", TRemoteEntryKind::Dir), Entry("z.txt", TRemoteEntryKind::File, 10),
                                      Entry(".", TRemoteEntryKind::Dir), Entry("A", TRemoteEntryKind::Dir),
                                      Entry("a.txt", TRemoteEntryKind::File, 5), Entry("..", TRemoteEntryKind::Dir),
                                      Entry("l", TRemoteEntryKind::DirLink), Entry("f", TRemoteEntryKind::FileLink, 99)};
    const QList<TRemoteRow> rows = FtpListingRows(list, 1);
    QStringList names;
    for (const TRemoteRow& r : rows) names << r.Name;
    // "." is dropped and ".." leads. Folders and the folder link follow in name order, while files
    // keep the order of the listing, so z.txt stays ahead of a.txt.
    EXPECT_EQ(names, (QStringList{"..", "A", "b", "l", "z.txt", "a.txt", "f"}));
    EXPECT_EQ(rows[0], (TRemoteRow{"..", "", "", "", "", kRemoteImageFolder}));
    EXPECT_EQ(rows[3].Type, QStringLiteral("Folder link"));
    EXPECT_EQ(rows[3].Image, kRemoteImageFolderLink);
    EXPECT_EQ(rows[4].Size, QStringLiteral("10 byte"));
    // A file link shows "0" even though its entry carried 99 bytes.
    EXPECT_EQ(rows[6], (TRemoteRow{"f", "0", "File link", "", "", kRemoteImageFileLink}));

    // SFTP: a link to a folder is a file row; a folder carries its time and "-" permissions.
    TRemoteEntry link = Entry("www", TRemoteEntryKind::Dir, 7);
    // Kind says folder, yet the link flag decides: the row gets the file image and shows a size,
    // which a real folder row leaves empty.
    link.IsLink = true;
    link.Permissions = QStringLiteral("lrwxrwxrwx");
    link.Mode = 0777;
    EXPECT_EQ(SftpRow(link, 1).Image, kRemoteImageFile);
    EXPECT_EQ(SftpRow(link, 1).Size, QStringLiteral("7 byte"));
    TRemoteEntry dir = Entry("d", TRemoteEntryKind::Dir);
    dir.Mode = 040750;
    dir.Modified = QDateTime(QDate(2024, 5, 6), QTime(0, 0));
    const TRemoteRow d = SftpRow(dir, 1);
    EXPECT_EQ(d.Type, QStringLiteral("Folder"));
    EXPECT_TRUE(d.Size.isEmpty());
    // The mode 040750 includes the folder bit, but the text starts with '-' here as well.
    EXPECT_EQ(d.Permissions, QStringLiteral("-rwxr-x---"));
    EXPECT_EQ(d.Date, QLocale::system().toString(QDate(2024, 5, 6), QLocale::ShortFormat));  // midnight: no time
}

TEST(RemoteRows, SortKeepsFoldersAscendingAndReadsSizes) {
    QList<TRemoteRow> rows = {{"x.bin", "3 kB", "CD image", "", "", kRemoteImageFile},
                              {"b", "", "Folder", "", "", kRemoteImageFolder},
                              {"file10", "1 MB", "Text document", "", "", kRemoteImageFile},
                              {"..", "", "", "", "", kRemoteImageFolder},
                              {"A", "", "Folder", "", "", kRemoteImageFolder},
                              {"file9", "20 byte", "Text document", "", "", kRemoteImageFile}};
    // Captures rows by reference, so each call reads the order left by the latest sort.
    auto names = [&] {
        QStringList n;
        for (const TRemoteRow& r : rows) n << r.Name;
        return n;
    };
    SortRemoteRows(rows, 0, true);
    EXPECT_EQ(names(), (QStringList{"..", "A", "b", "file9", "file10", "x.bin"}));  // digits by value
    SortRemoteRows(rows, 1, false);
    // Descending by size applies to the files alone: 1 MB, 3 kB, 20 byte. Folders stay in front in
    // ascending name order.
    EXPECT_EQ(names(), (QStringList{"..", "A", "b", "file10", "x.bin", "file9"}));
    SortRemoteRows(rows, 1, true);
    EXPECT_EQ(names(), (QStringList{"..", "A", "b", "file9", "x.bin", "file10"}));

    // The space is skipped as digit grouping and the unit multiplies: 1234 * 1024 = 1263616. The
    // no-break space in the next check counts the same.
    EXPECT_EQ(RemoteSizeValue(QStringLiteral("1 234 kB")), 1234 * 1024);
    EXPECT_EQ(RemoteSizeValue(u"1\u00A0234 kB"_qs), 1234 * 1024);
    // A comma is not taken as grouping, and the whole text then counts as 0.
    EXPECT_EQ(RemoteSizeValue(QStringLiteral("1,234 kB")), 0);
    EXPECT_EQ(RemoteSizeValue(QStringLiteral("7 MB")), 7 * 1048576);
    EXPECT_EQ(RemoteSizeValue(QStringLiteral("12 byte")), 12);
    EXPECT_EQ(RemoteSizeValue(QStringLiteral("0")), 0);
}

TEST(RemoteFavorites, KeepsItsEncodingAndFallsBackToUtf8) {
    QTemporaryDir dir;
    const QString file = RemoteFavoritesFile(dir.path(), QStringLiteral("Site"));
    EXPECT_EQ(file, dir.path() + QStringLiteral("/Data/Remote/Site.txt"));
    // RemoteFavoritesFile only composes the path, so the folders are made here before the file is
    // written.
    QDir().mkpath(dir.path() + QStringLiteral("/Data/Remote"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The byte E9 followed by '|' is not valid UTF-8, which sends the loader to the ANSI
        // reading. "bad line" has no '|' and yields no item, so three lines give two favourites.
        f.write("Www|/home/user/www\r\nbad line\r\nCaf\xE9|/caf\xE9\r\n");
    }
    TRemoteFavorites fav;
    fav.Load(file);
    ASSERT_EQ(fav.Items.size(), 2);
    EXPECT_EQ(fav.Items[1].Name, u"Caf\u00E9"_qs);
    EXPECT_EQ(fav.Encoding, TRemoteFavorites::TEncoding::Ansi);
    ASSERT_TRUE(fav.Save(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Saving keeps the encoding found on loading, so the E9 bytes and the CRLF ends come back
    // unchanged; only the unusable line is gone.
    EXPECT_EQ(f.readAll(), QByteArray("Www|/home/user/www\r\nCaf\xE9|/caf\xE9\r\n"));
    f.close();
    // A name the code page cannot hold: the file becomes UTF-8 with a mark, nothing lost.
    fav.Items << TRemoteFavorite{u"\u65E5\u672C"_qs, QStringLiteral("/jp")};
    ASSERT_TRUE(fav.Save(file));
    // A fresh object shows that the mark in the file, not remembered state, selects UTF-8.
    TRemoteFavorites again;
    again.Load(file);
    EXPECT_EQ(again.Encoding, TRemoteFavorites::TEncoding::Utf8Bom);
    ASSERT_EQ(again.Items.size(), 3);
    EXPECT_EQ(again.Items[2].Name, u"\u65E5\u672C"_qs);
    EXPECT_EQ(again.Items[1].Folder, u"/caf\u00E9"_qs);
}

namespace {

class RemoteDirServers : public testing::Test {
protected:
    void SetUp() override {
        // Set before any connect, so home-folder lookups made through this variable lead to the
        // temporary folder.
        qputenv("HOME", FHome.path().toUtf8());
        Keys.Path = FHome.path() + QStringLiteral("/Cert");
        Ssh.KeyStorage = &Keys;
        Sftp.SSHClient = &Ssh;
        // The connection is given the fixture's own host and clients, so they must stay alive for
        // as long as it does.
        Conn = std::make_unique<TRemoteConnection>(Host, TRemoteClients{&Ftp, &Ssh, &Sftp, &Keys});
        Conn->AddPanel(&Panel);
    }
    // Ends the connection while the host, panel and clients it was given still exist.
    void TearDown() override { Conn.reset(); }
    // Connects to vsftpd (Sftp false) or sshd; a reason to skip when the servers cannot run.
    QString Connect(bool UseSftp) {
        QvRemoteServers& s = QvRemoteServers::Get();
        const QString skip = UseSftp ? s.SshSkipReason() : s.FtpSkipReason();
        if (!skip.isEmpty()) return skip;
        TRemoteConnectOrder o;
        o.ProfileName = QStringLiteral("Site");
        o.Request.Host = QStringLiteral("localhost");
        o.Request.User = s.UserName();
        o.Request.Password = s.Password();
        o.Request.Kind = UseSftp ? TRemoteKind::Sftp : TRemoteKind::Ftp;
        o.Request.Port = UseSftp ? s.SshPort() : s.FtpPort(QvFtpServerMode::Plain);
        // Port 0 means that no server came up; the stored error text becomes the reason.
        if (!o.Request.Port) return s.LastError();
        Conn->FTPConnect(o);
        // An empty result means connected. A failed login also returns text, so SKIP_UNLESS ends
        // the test with that message.
        return Conn->FTPConnected() ? QString() : QStringLiteral("connect failed: ") + Host.Messages.join(u'\n');
    }
    // The test user's tree: folders b, A, www (and www/in), files z.txt and a.txt, an empty folder.
    QString MakeTree() {
        QvRemoteServers& s = QvRemoteServers::Get();
        const QString home = s.Home();
        // Making www/in creates www on the way. Folders that already exist are accepted, so the
        // tree can be built again for each test.
        for (const char* d : {"b", "A", "www/in", "empty"}) QDir().mkpath(home + u'/' + QLatin1String(d));
        for (const char* f : {"z.txt", "a.txt"}) {
            QFile file(home + u'/' + QLatin1String(f));
            // 1600 bytes is the size the FTP listing test expects to see as "2 kB".
            if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(1600, 'x'));
        }
        // The target is an absolute path. When the link is already there, the call returns false
        // and the old link stays.
        QFile::link(home + QStringLiteral("/www"), home + QStringLiteral("/wwwlink"));
        s.GiveToUser(home);
        return home;
    }

    QTemporaryDir FHome;
    TDirHost Host;
    TListPanel Panel;
    TFtpClient Ftp;
    TScSSHClient Ssh;
    TScSFTPClient Sftp;
    TScFileStorage Keys;
    // Declared last, so it is destroyed first among the members, ahead of the clients it works
    // with.
    std::unique_ptr<TRemoteConnection> Conn;
};

// Writes a single byte; the permissions test describes this file as "1 byte".
void PutFile(const QString& Path) {
    QFile f(Path);
    if (f.open(QIODevice::WriteOnly)) f.write("x");
}

// A macro because GTEST_SKIP returns from the function it stands in, and a helper function would
// only leave itself. The argument is evaluated twice on a skip, so pass a stored string and not
// the Connect call.
#define SKIP_UNLESS(skip) \
    if (!(skip).isEmpty()) GTEST_SKIP() << qPrintable(skip)

}  // namespace

// FTP with the start folder at the user's home: "/" opens it, ".." there stays, a full path opens directly.
TEST_F(RemoteDirServers, FtpStartFolderRootBackAndRows) {
    const QString home = MakeTree();
    const QString skip = Connect(false);
    SKIP_UNLESS(skip);
    ASSERT_EQ(Conn->RootPath(), home);
    EXPECT_EQ(ChangeFTPDir(*Conn, QStringLiteral("/"), false, 2), home);
    // Only the leading entries are compared in order. The home folder is shared with other tests
    // and may hold further files, so a.txt is merely looked for.
    EXPECT_EQ(Panel.Names().mid(0, 6), (QStringList{"..", "A", "b", "empty", "www", "wwwlink"}));
    EXPECT_TRUE(Panel.Names().contains(QStringLiteral("a.txt")));
    for (const TRemoteRow& r : Panel.Rows)
        if (r.Name == QLatin1String("z.txt")) EXPECT_EQ(r.Size, QStringLiteral("2 kB"));
    const QList<TRemoteRow> before = Panel.Rows;
    Panel.Rows.clear();
    Panel.Rows = before;
    // At the start folder ".." leads nowhere higher: the path and the rows remain those of home.
    EXPECT_EQ(ChangeFTPDir(*Conn, QStringLiteral(".."), false, 1), home);
    EXPECT_EQ(Panel.Rows, before);
    EXPECT_EQ(ChangeFTPDir(*Conn, home + QStringLiteral("/www"), false, 1), home + QStringLiteral("/www"));
    EXPECT_EQ(Panel.Names(), (QStringList{"..", "in"}));
    EXPECT_EQ(ChangeFTPDir(*Conn, QStringLiteral(".."), false, 1), home);
    EXPECT_EQ(FTPGetCurrentDir(*Conn), home);
    // Checked before the failing request, so the single error counted below can only come from the
    // missing folder.
    EXPECT_TRUE(Host.Errors.isEmpty()) << qPrintable(Host.Errors.join(u'\n'));
    // A folder that does not exist: the error, the rows stay.
    const QList<TRemoteRow> now = Panel.Rows;
    ChangeFTPDir(*Conn, home + QStringLiteral("/missing"), false, 1);
    EXPECT_EQ(Host.Errors.size(), 1);
    EXPECT_EQ(Panel.Rows, now);
}

// The server goes away under the listing: the listing error, the panel reset, and a new connect works.
TEST_F(RemoteDirServers, FtpCutConnectionResetsThePanel) {
    MakeTree();
    const QString skip = Connect(false);
    SKIP_UNLESS(skip);
    // Fills the panel first; otherwise the empty list checked after the cut would prove nothing.
    ChangeFTPDir(*Conn, QStringLiteral("/"), false, 1);
    ASSERT_FALSE(Panel.Rows.isEmpty());
    QvRemoteServers::Get().KillFtp(QvFtpServerMode::Plain);
    Ftp.Abort();  // the control connection is gone with the server
    // This request is where the loss is noticed: the connection drops its connected state, and the
    // panel goes back to "/" with no rows.
    ChangeFTPDir(*Conn, QStringLiteral("/"), false, 1);
    EXPECT_FALSE(Conn->FTPConnected());
    EXPECT_EQ(Panel.Folder, QStringLiteral("/"));
    EXPECT_TRUE(Panel.Rows.isEmpty());
    // The same connection object is used again, and Connect asks for the port anew instead of
    // reusing the one from before the kill.
    EXPECT_EQ(Connect(false), QString());
    ChangeFTPDir(*Conn, QStringLiteral("/"), false, 1);
    EXPECT_FALSE(Panel.Rows.isEmpty());
}

// A worker (a sync, a folder transfer) holds the shared FTP client while the window's own paths come by (a listing
// posted meanwhile, the folder asked for, the connection checked): they leave the client to the worker, whose
// uploads all arrive, and the list as it was; once the worker is done, the window lists again. Before, their NOOP,
// PWD and LIST ran on the same handle beside the worker's transfers.
TEST_F(RemoteDirServers, TheWindowLeavesTheFtpClientToAWorkerUsingIt) {
    const QString home = MakeTree();
    const QString skip = Connect(false);
    SKIP_UNLESS(skip);
    ASSERT_EQ(ChangeFTPDir(*Conn, home, false, 1), home);
    const QList<TRemoteRow> rows = Panel.Rows;
    QTemporaryDir tmp;
    const QString local = tmp.filePath(QStringLiteral("w.txt"));
    PutFile(local);
    // The folder is created by the test process, so it has to be handed to the server's user
    // before that user can upload into it.
    QDir().mkpath(home + QStringLiteral("/up"));
    QvRemoteServers::Get().GiveToUser(home);
    constexpr int kFiles = 150;
    // Raised before the thread starts and lowered only after join, so the flag covers the whole
    // time the worker uses the client.
    Conn->WorkerBusy = true;
    std::atomic<bool> done{false};
    // Filled by the worker and read after join, which orders the two accesses; no lock is needed.
    QStringList failures;  // the worker's own
    std::thread worker([&] {
        for (int i = 0; i < kFiles; ++i) {
            try {
                // Exceptions are caught inside the loop: one that escaped the thread function
                // would terminate the process, and this way the remaining files are still tried.
                Ftp.Put(local, home + QStringLiteral("/up/w%1.txt").arg(i), false);
            } catch (const Exception& e) {
                failures << e.Message();
            }
        }
        // Set last, after the final upload, so the window's loop keeps asking for as long as
        // transfers run.
        done = true;
    });
    int asks = 0;
    while (!done.load()) {
        EXPECT_TRUE(Conn->CheckFTPConnection());
        // The www folder is asked for, but home comes back: while the worker is busy the request
        // is declined without an error and the current folder stands.
        EXPECT_EQ(ChangeFTPDir(*Conn, home + QStringLiteral("/www"), false, 1), home);
        EXPECT_EQ(FTPGetCurrentDir(*Conn), home);
        ++asks;
        // Lets listings posted to the event queue run during the transfers as well.
        QCoreApplication::processEvents();
    }
    worker.join();
    Conn->WorkerBusy = false;
    // Shows that at least one round of window requests was made before the worker finished.
    EXPECT_GT(asks, 0);
    EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join(u'\n'));
    // Counts the files directly on disk, so the result does not depend on the FTP client under
    // test.
    EXPECT_EQ(QDir(home + QStringLiteral("/up")).entryList(QDir::Files).size(), kFiles);
    EXPECT_EQ(Panel.Rows, rows);
    EXPECT_EQ(ChangeFTPDir(*Conn, home + QStringLiteral("/www"), false, 1), home + QStringLiteral("/www"));
    EXPECT_EQ(Panel.Names(), (QStringList{"..", "in"}));
    EXPECT_TRUE(Host.Errors.isEmpty()) << qPrintable(Host.Errors.join(u'\n'));
    // Has to go: the start folder test expects www right after empty, and a folder named up would
    // sort between them.
    QDir(home + QStringLiteral("/up")).removeRecursively();
}

TEST_F(RemoteDirServers, SftpFoldersLinksAndEmptyFolder) {
    const QString home = MakeTree();
    const QString skip = Connect(true);
    SKIP_UNLESS(skip);
    EXPECT_EQ(ChangeFTPDir(*Conn, home, false, 1), home);
    QStringList names = Panel.Names();
    // value(0) gives an empty string for an empty list, so a failed listing is reported as a
    // mismatch instead of an index error.
    EXPECT_EQ(names.value(0), QStringLiteral(".."));
    for (const TRemoteRow& r : Panel.Rows) {
        if (r.Name == QLatin1String("wwwlink")) EXPECT_EQ(r.Image, kRemoteImageFile);  // a link is a file row
        if (r.Name == QLatin1String("www")) EXPECT_EQ(r.Type, QStringLiteral("Folder"));
    }
    EXPECT_TRUE(Panel.Log.contains(QStringLiteral("ReadDir (") + home + u')'));
    EXPECT_TRUE(Panel.Log.contains(QStringLiteral("DONE - ReadDir")));
    EXPECT_EQ(ChangeFTPDir(*Conn, home + QStringLiteral("/empty"), false, 1), home + QStringLiteral("/empty"));
    // An empty folder still shows the way back up, so one row is expected, not none.
    EXPECT_EQ(Panel.Names(), QStringList{QStringLiteral("..")});
    EXPECT_EQ(ChangeFTPDir(*Conn, QStringLiteral(".."), false, 1), home);
    QStringList folders, files;
    GetSFTPDir(*Conn, home, folders, files);
    EXPECT_TRUE(folders.contains(QStringLiteral("www")));
    EXPECT_TRUE(files.contains(QStringLiteral("z.txt")));
    // The split into folder and file names leaves out "..", unlike the rows of the panel.
    EXPECT_FALSE(folders.contains(QStringLiteral("..")));
    EXPECT_TRUE(GetFTPTreeList(*Conn, home).contains(QStringLiteral("A")));
}

TEST(RemotePermissions, ListingTextsGiveModesAndSpecialBits) {
    // Lower-case s and t count as execute plus the special bit, capitals as the special bit alone:
    // -rwsr-xr-x gives 0755 and -rwSr--r-- gives 0644, both with 04000. Nine characters without
    // the leading type give 0. In -r-?r--xyz unknown or misplaced letters add nothing, which
    // leaves 0440.
    struct TCase {
        const char* Text;
        int Mode, Special;
    } cases[] = {{"drwxr-xr-x", 0755, 0},        {"-rwx------", 0700, 0},      {"rwxr-xr-x", 0, 0},
                 {"", 0, 0},                     {"-rwsr-xr-x", 0755, 04000},  {"-rwSr--r--", 0644, 04000},
                 {"drwxr-s---", 0750, 02000},    {"drwxrwxrwt", 0777, 01000},  {"drwxrwxrwT", 0776, 01000},
                 {"-r-?r--xyz", 0440, 0}};
    for (const TCase& c : cases) {
        // Starts at -1, so a call that failed to write the special bits would not pass for a 0.
        int special = -1;
        EXPECT_EQ(PermissionTextMode(QString::fromLatin1(c.Text), &special), c.Mode) << c.Text;
        EXPECT_EQ(special, c.Special) << c.Text;
    }
}

TEST(RemotePermissions, BoxesFollowTheNumberAndTheNumberTheBoxes) {
    TFTPFileData d;
    d.Name = QStringLiteral("f.txt");
    d.Permissions = QStringLiteral("-rw-r--r--");
    // No connection and empty callbacks: this test only exercises how the number field and the
    // boxes follow each other.
    TPermissionsForm f(nullptr, d, {}, {});
    f.show();
    EXPECT_EQ(f.txtNumeric->text(), QStringLiteral("644"));
    EXPECT_TRUE(f.cbOwnerWrite->isChecked());
    EXPECT_FALSE(f.cbOwnerExecute->isChecked());
    // A click on owner execute: 744, and back.
    QTest::mouseClick(f.cbOwnerExecute, Qt::LeftButton, {}, QPoint(4, f.cbOwnerExecute->height() / 2));
    EXPECT_EQ(f.txtNumeric->text(), QStringLiteral("744"));
    EXPECT_EQ(f.CheckedMode(), 0744);
    // The click lands 4 pixels from the left edge, on the box itself, since the widget can be
    // wider than its box and label.
    QTest::mouseClick(f.cbOwnerExecute, Qt::LeftButton, {}, QPoint(4, f.cbOwnerExecute->height() / 2));
    EXPECT_EQ(f.txtNumeric->text(), QStringLiteral("644"));
    // Typing 75: group rwx, world r-x, owner cleared; digits above 7 are refused.
    f.txtNumeric->setFocus();
    // Selecting the old number lets the typed digits replace it instead of being added to it.
    f.txtNumeric->selectAll();
    QTest::keyClicks(f.txtNumeric, QStringLiteral("785"));
    // Of 7, 8 and 5 the 8 is refused, leaving 75. It is read as 075: owner 0, group 7, world 5, so
    // world has read and execute but no write.
    EXPECT_EQ(f.txtNumeric->text(), QStringLiteral("75"));
    EXPECT_EQ(f.CheckedMode(), 075);
    EXPECT_FALSE(f.cbOwnerRead->isChecked());
    EXPECT_TRUE(f.cbGroupWrite->isChecked());
    EXPECT_FALSE(f.cbWorldWrite->isChecked());
    // An emptied number counts 0 for a box click.
    f.txtNumeric->clear();
    QTest::mouseClick(f.cbWorldRead, Qt::LeftButton, {}, QPoint(4, f.cbWorldRead->height() / 2));
    // World read is worth 4, added to the 0 of the empty field. Comparing as a number ignores any
    // leading zeros.
    EXPECT_EQ(f.txtNumeric->text().toInt(), 4);
}

// The permissions dialog on the focused remote entry: a change shows on the server, an OK without changes keeps
// the entry's special bits, and a refused change is reported.
TEST_F(RemoteDirServers, PermissionsChangeOnTheServerOverFtpAndSftp) {
    for (bool sftp : {false, true}) {
        SCOPED_TRACE(sftp ? "SFTP" : "FTP");
        const QString home = MakeTree();
        const QString file = home + QStringLiteral("/perm.txt");
        PutFile(file);
        QvRemoteServers::Get().GiveToUser(file);
        // Sets the exact starting mode, since the one given at creation depends on the process's
        // umask.
        chmod(file.toLocal8Bit().constData(), 0644);
        const QString skip = Connect(sftp);
        SKIP_UNLESS(skip);
        ChangeFTPDir(*Conn, home, false, 1);
        TFTPFileData d;
        EXPECT_FALSE(GetFTPFileData(*Conn, d));  // no list has the focus
        Panel.Focused = true;
        // The dialog data comes from this row, so its permission text has to match the 0644 just
        // set on the file.
        Panel.FocusRow = TRemoteRow{QStringLiteral("perm.txt"), QStringLiteral("1 byte"), QStringLiteral("Text document"),
                                    QString(), QStringLiteral("-rw-r--r--"), kRemoteImageFile};
        ASSERT_TRUE(GetFTPFileData(*Conn, d));
        EXPECT_EQ(d.Name, QStringLiteral("perm.txt"));
        EXPECT_EQ(d.Location, home);
        EXPECT_TRUE(d.Site == QLatin1String("localhost") || d.Site == QLatin1String("127.0.0.1")) << qPrintable(d.Site);
        QStringList relisted, errors;
        {
            TPermissionsForm f(Conn.get(), d, [&](const QString& F) { relisted << F; }, [&](const QString& T) { errors << T; });
            f.txtNumeric->setText(QStringLiteral("750"));
            // The handler is called directly, so the form need not be shown.
            f.btnOkClick();
        }
        struct stat st {};
        ASSERT_EQ(stat(file.toLocal8Bit().constData(), &st), 0);
        // The mask removes the file type bits and keeps the special bits, so an unwanted set-user
        // bit would show up too.
        EXPECT_EQ(st.st_mode & 07777, 0750u);
        EXPECT_EQ(relisted, QStringList{home});
        EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(u'\n'));
        // A set-user entry, OK unchanged: nothing is sent and the mode stays whole.
        chmod(file.toLocal8Bit().constData(), 04755);
        // The text now matches the file's new mode, so the form opens with 755 and sees no change
        // on OK.
        d.Permissions = QStringLiteral("-rwsr-xr-x");
        {
            TPermissionsForm f(Conn.get(), d, {}, [&](const QString& T) { errors << T; });
            f.btnOkClick();
        }
        ASSERT_EQ(stat(file.toLocal8Bit().constData(), &st), 0);
        // Had the unchanged 755 been sent, the set-user bit would be gone and the mode would read
        // 0755.
        EXPECT_EQ(st.st_mode & 07777, 04755u);
        // A change of a missing entry: the server's refusal is shown.
        d.Name = QStringLiteral("missing.txt");
        {
            TPermissionsForm f(Conn.get(), d, {}, [&](const QString& T) { errors << T; });
            // The number must differ from the 755 on display, because an OK without a change sends
            // nothing and could not be refused.
            f.txtNumeric->setText(QStringLiteral("700"));
            f.btnOkClick();
        }
        // The same list has collected since the first dialog, so one entry also confirms that the
        // unchanged OK reported nothing.
        EXPECT_EQ(errors.size(), 1);
        // Resets the panel for the SFTP round, which begins by expecting that no list has the
        // focus.
        Panel.Focused = false;
        Conn->FTPDisconnect();
        QFile::remove(file);
    }
}
