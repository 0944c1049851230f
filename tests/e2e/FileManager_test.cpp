// The file manager in the real program under Xvfb, tried as a new user would on a fresh data folder: Alt+F12
// shows the page with both panes on the test's folder, into a folder and back by " .. ", Icons and back to
// Detailed, hidden files off, the size column hidden and still hidden after a restart, a text file opened in a
// tab, then a connection to the suite's sshd: the listing and the folder tree on the remote page, a tree click,
// and Disconnect back to the local page.
#include "FileManagerRun.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include "app/remote/engine/RemoteProfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace e2e;

namespace file_manager_e2e {

struct TFMRun : file_manager_run_e2e::TFileManagerRun {
    void Click(const QPoint& At, int Button = 1, int Repeat = 1) {
        ASSERT_FALSE(At.isNull());
        QStringList a{"mousemove", "--window", QString::number(Window), QString::number(At.x()), QString::number(At.y()),
                      "click"};
        if (Repeat > 1) a << "--repeat" << QString::number(Repeat) << "--delay" << "80";
        a << QString::number(Button);
        Xdotool(X.Display, a);
    }
    // The context menu Menu that a right click on the row or column Prefix opens, its entry Entry chosen.
    bool Context(const QString& Prefix, const QString& Menu, const QString& Entry) {
        return ChooseInMenu(X.Display, Copy.TraceFile(), [&] { Click(At(Prefix), 3); }, {Menu, Entry});
    }
};

}  // namespace file_manager_e2e

using namespace file_manager_e2e;
using file_manager_run_e2e::ConnectWithFirstProfile;
using file_manager_run_e2e::SuiteSftpProfile;

TEST(FileManagerXvfb, LocalPanesRestartAndTheRemotePageAsANewUser) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    const bool haveSsh = s.SshSkipReason().isEmpty() && s.SshPort() > 0;
    QTemporaryDir work;
    const QString local = work.path() + "/files";
    QDir().mkpath(local + "/sub");
    PutTestFile(local + "/sub/inner.txt", "inner\n");
    PutTestFile(local + "/.hidden", "h\n");
    PutTestFile(local + "/note.txt", "a note\n");

    TFMRun r;
    r.Shots = qEnvironmentVariable("QV_E2E_SHOTS");
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder("[Window]\r\nExplPathLeft=" + local + "\r\nExplPathRight=" + local + "\r\n"));
    if (haveSsh) {
        const QString home = s.Home();
        QDir().mkpath(home + "/www");
        PutTestFile(home + "/www/page.htm", "<p>x</p>");
        PutTestFile(home + "/a.txt", QByteArray(1600, 'a'));
        s.GiveToUser(home);
        SaveProfiles(ProfilesFilePath(r.Copy.DataFolder), {SuiteSftpProfile(s, home)});
    }
    ASSERT_TRUE(r.X.Start());
    ASSERT_TRUE(r.Start());

    // Alt+F12: the page with both panes on the test's folder.
    ASSERT_TRUE(Keys(r.X.Display, r.Window, {"alt+F12"}));
    ASSERT_TRUE(r.Wait([&] { return r.Page().startsWith("page 0 | Left=" + local + " | Right=" + local); }))
        << r.Page().toStdString() << r.Trace().right(1500).toStdString();
    ASSERT_TRUE(r.Wait([&] { return r.Has("left row note.txt") && r.Has("right row note.txt"); }));
    EXPECT_TRUE(r.Has("left row .hidden"));
    r.Shot("fm-page");

    // Into a folder, and back by " .. ".
    r.Click(r.At("left row sub"), 1, 2);
    ASSERT_TRUE(r.Wait([&] { return r.Page().contains("Left=" + local + "/sub |"); })) << r.Page().toStdString();
    ASSERT_TRUE(r.Wait([&] { return r.Has("left row  .. "); }));
    r.Click(r.At("left row  .. "), 1, 2);
    ASSERT_TRUE(r.Wait([&] { return r.Page().contains("Left=" + local + " |"); })) << r.Page().toStdString();

    // Icons from the view button, then Detailed again.
    auto viewMenu = [&](const QString& Entry) {
        ASSERT_TRUE(ChooseInMenu(r.X.Display, r.Copy.TraceFile(), [&] { r.Click(r.At("button RzToolButtonView") - QPoint(12, 0)); },
                                 {"ElViewsMenu", Entry}))
            << Entry.toStdString();
    };
    viewMenu("fmvIcons");
    ASSERT_TRUE(r.Wait([&] { return r.Page().endsWith("View=1"); })) << r.Page().toStdString();
    r.Shot("fm-icons");
    viewMenu("fmvDetailed");
    ASSERT_TRUE(r.Wait([&] { return r.Page().endsWith("View=4"); })) << r.Page().toStdString();
    // Show hidden off.
    viewMenu("fmvShowHidden");
    ASSERT_TRUE(r.Wait([&] { return r.Has("left row note.txt") && !r.Has("left row .hidden"); }));
    EXPECT_FALSE(r.Has("right row .hidden"));

    // The size column hidden from the header's menu.
    ASSERT_TRUE(r.Has("left column 1"));
    ASSERT_TRUE(r.Context("left column 0", "popFMColumns", "fmColumnSize"));
    ASSERT_TRUE(r.Wait([&] { return r.Has("left column 2") && !r.Has("left column 1"); }));
    r.Shot("fm-no-size");

    // A text file opens in a tab (the list is traced again after the column change: its row waited for; the
    // double click once more if a loaded machine took it for two clicks).
    bool loaded = false;
    for (int i = 0; i < 3 && !loaded; ++i) {
        ASSERT_TRUE(r.Wait([&] { return r.Has("left row note.txt"); }));
        r.Click(r.At("left row note.txt"), 1, 2);
        loaded = r.Wait([&] { return r.Trace().contains("LoadFile() - Loaded: " + local + "/note.txt"); }, 8000);
    }
    ASSERT_TRUE(loaded);

    // Restart: the column is still hidden and the record names it.
    r.Quit();
    ASSERT_EQ(r.Q->state(), QProcess::NotRunning);
    const QByteArray raw = ReadAll(r.Copy.DataFolder + "/Quillon.ini");
    const QString settings = raw.startsWith("\xFF\xFE") ? QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData() + 2), (raw.size() - 2) / 2)
                                                        : QString::fromUtf8(raw);
    EXPECT_TRUE(settings.contains("ColumnsLeft=System.Size=0")) << settings.section("[FileCommander]", 1).left(600).toStdString();
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(Keys(r.X.Display, r.Window, {"alt+F12"}));
    ASSERT_TRUE(r.Wait([&] { return r.Has("left row note.txt"); }));
    EXPECT_FALSE(r.Has("left column 1"));
    EXPECT_TRUE(r.Has("right column 1"));

    if (haveSsh) {
        const QString home = s.Home();
        // Connect with the SFTP profile: the profile list, the host-key question, then the remote page.
        r.Click(r.At("button fmtConnect") - QPoint(10, 0));
        ASSERT_TRUE(ConnectWithFirstProfile(r.X.Display));
        ASSERT_TRUE(r.Wait([&] { return r.Page().startsWith("page 1") && r.Has("remote row a.txt"); }, 15000))
            << r.Block().join('\n').toStdString();
        EXPECT_TRUE(r.Has("path " + home));
        ASSERT_TRUE(r.Wait([&] { return r.Has("tree /") && r.Has("tree /tmp"); })) << r.Block().join('\n').toStdString();
        r.Shot("fm-remote");
        // A tree click opens that folder.
        r.Click(r.At("tree /tmp"));
        ASSERT_TRUE(r.Wait([&] { return r.Has("path /tmp"); })) << r.Block().join('\n').toStdString();
        // Back home: a folder deleted from the remote pane, then 750 set in the permissions dialog.
        QDir().mkpath(home + "/gone/inner");
        PutTestFile(home + "/gone/inner/x.txt", "x");
        PutTestFile(home + "/perm.txt", "p");
        s.GiveToUser(home);
        r.Click(r.At("path /tmp"));
        r.KeysToPopup({"ctrl+a"});
        Xdotool(r.X.Display, {"type", "--delay", "20", home});
        r.KeysToPopup({"Return"});
        ASSERT_TRUE(r.Wait([&] { return r.Has("remote row gone") && r.Has("remote row perm.txt"); })) << r.Block().join('\n').toStdString();
        r.Click(r.At("remote row gone"));
        QThread::msleep(300);
        r.Click(r.At("button fmtDelete") - QPoint(10, 0));
        ASSERT_TRUE(r.Wait([&] { return r.Trace().contains("Prompt() - Delete the selected files and folders on the server?"); }));
        QThread::msleep(300);
        r.Shot("fm-remote-delete");
        EXPECT_TRUE(r.Wait([&] { return AnswerShown(r.X.Display, "^ ?Delete$", "Return") > 0; }, 5000));
        ASSERT_TRUE(r.Wait([&] { return !QFileInfo::exists(home + "/gone"); }, 10000));
        ASSERT_TRUE(r.Wait([&] { return !r.Has("remote row gone"); }));
        r.Click(r.At("remote row perm.txt"));
        QThread::msleep(300);
        ASSERT_TRUE(r.Context("remote row perm.txt", "ElContextMenu", "cmAttributes"));
        qulonglong perm = 0;
        ASSERT_TRUE(r.Wait([&] { return (perm = WindowByName(r.X.Display, "Attributes and Permissions")) != 0; }, 8000));
        QThread::msleep(300);
        Xdotool(r.X.Display, {"windowfocus", "--sync", QString::number(perm)});
        r.Shot("fm-permissions");
        // The number field starts with the focus and its text selected: typing replaces it.
        Xdotool(r.X.Display, {"type", "--delay", "30", "750"});
        QThread::msleep(200);
        Keys(r.X.Display, perm, {"Return"});
        ASSERT_TRUE(r.Wait([&] { return (QFileInfo(home + "/perm.txt").permissions() & 0x7777) ==
                                        (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                                         QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup); }, 8000))
            << std::oct << int(QFileInfo(home + "/perm.txt").permissions());
        // Disconnect: the local page again.
        r.Click(r.At("button fmtDisconnect") - QPoint(10, 0));
        ASSERT_TRUE(r.Wait([&] { return r.Page().startsWith("page 0"); })) << r.Page().toStdString();
    }
    r.Quit();
    EXPECT_EQ(r.Q->state(), QProcess::NotRunning);
}

// The local commands as a new user tries them: a folder copied to the right pane (the question, then the
// overwrite question on a second run), a file moved, one deleted to the trash with the Delete key, and one
// renamed in place with F2.
TEST(FileManagerXvfb, CopyMoveTrashAndRenameBetweenTheLocalPanes) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir work;
    const QString left = work.path() + "/left", right = work.path() + "/right";
    QDir().mkpath(left + "/src/deep");
    QDir().mkpath(right);
    PutTestFile(left + "/src/one.txt", "one\n");
    PutTestFile(left + "/src/deep/two.txt", "two\n");
    PutTestFile(left + "/move.txt", "move me\n");
    PutTestFile(left + "/junk.txt", "junk\n");
    PutTestFile(left + "/old.txt", "old name\n");

    TFMRun r;
    r.Shots = qEnvironmentVariable("QV_E2E_SHOTS");
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder("[Window]\r\nExplPathLeft=" + left + "\r\nExplPathRight=" + right + "\r\n"));
    ASSERT_TRUE(r.X.Start());
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(Keys(r.X.Display, r.Window, {"alt+F12"}));
    ASSERT_TRUE(r.Wait([&] { return r.Has("left row src") && r.Has("right row  .. "); })) << r.Block().join('\n').toStdString();

    auto answer = [&](const QString& Prompt, const QString& Title) {
        EXPECT_TRUE(r.Wait([&] { return r.Trace().contains("Prompt() - " + Prompt); })) << Prompt.toStdString();
        QThread::msleep(300);
        r.Shot("fm-question");
        EXPECT_TRUE(r.Wait([&] { return AnswerShown(r.X.Display, Title, "Return") > 0; }, 5000));
    };
    // Copy the folder.
    r.Click(r.At("left row src"));
    r.Click(r.At("button fmtCopy") - QPoint(10, 0));
    answer("Copy the selected files and folders to: | " + right, "^Confirm");
    ASSERT_TRUE(r.Wait([&] { return ReadAll(right + "/src/deep/two.txt") == "two\n" && ReadAll(right + "/src/one.txt") == "one\n"; }));
    ASSERT_TRUE(r.Wait([&] { return r.Has("right row src"); }));
    // Again: the overwrite question, Yes for each file.
    PutTestFile(right + "/src/one.txt", "changed\n");
    r.Click(r.At("left row src"));
    r.Click(r.At("button fmtCopy") - QPoint(10, 0));
    answer("Copy the selected files and folders to: | " + right, "^Confirm");
    for (int i = 0; i < 2; ++i) {
        qulonglong ow = 0;
        ASSERT_TRUE(r.Wait([&] { return (ow = WindowByName(r.X.Display, "Overwrite file")) != 0; }, 8000));
        QThread::msleep(300);
        if (i == 0) r.Shot("fm-overwrite");
        Keys(r.X.Display, ow, {"Return"});
        r.Wait([&] { return WindowByName(r.X.Display, "Overwrite file") != ow; }, 5000);
    }
    ASSERT_TRUE(r.Wait([&] { return ReadAll(right + "/src/one.txt") == "one\n"; }));

    // Move a file.
    r.Click(r.At("left row move.txt"));
    r.Click(r.At("button fmtMove") - QPoint(10, 0));
    answer("Move the selected files and folders to: | " + right, "^Confirm");
    ASSERT_TRUE(r.Wait([&] { return ReadAll(right + "/move.txt") == "move me\n" && !QFileInfo::exists(left + "/move.txt"); }));

    // Delete to the trash with the Delete key.
    r.Click(r.At("left row junk.txt"));
    r.KeysToPopup({"Delete"});
    answer("Delete the selected files and folders?", "^ ?Delete$");
    const QString trash = r.Copy.Home + "/.local/share/Trash/files/junk.txt";
    ASSERT_TRUE(r.Wait([&] { return ReadAll(trash) == "junk\n" && !QFileInfo::exists(left + "/junk.txt"); })) << trash.toStdString();

    // Rename in place (once the list shows the deletion).
    ASSERT_TRUE(r.Wait([&] { return !r.Has("left row junk.txt") && r.Has("left row old.txt"); }));
    r.Click(r.At("left row old.txt"));
    r.KeysToPopup({"F2"});
    QThread::msleep(400);
    r.KeysToPopup({"ctrl+a"});
    Xdotool(r.X.Display, {"type", "--delay", "30", "new.txt"});
    r.Shot("fm-rename");
    r.KeysToPopup({"Return"});
    ASSERT_TRUE(r.Wait([&] { return ReadAll(left + "/new.txt") == "old name\n" && !QFileInfo::exists(left + "/old.txt"); }));
    ASSERT_TRUE(r.Wait([&] { return r.Has("left row new.txt"); }));
    // The context menu: New folder (renamed as it appears), then Duplicate of a file.
    ASSERT_TRUE(r.Context("left row new.txt", "ElContextMenu", "cmNew"));
    ASSERT_TRUE(r.Wait([&] { return QFileInfo(left + "/New").isDir(); }));
    QThread::msleep(600);
    r.Shot("fm-new");
    r.KeysToPopup({"ctrl+a"});
    Xdotool(r.X.Display, {"type", "--delay", "30", "made"});
    QThread::msleep(300);
    r.Shot("fm-new-typed");
    r.KeysToPopup({"Return"});
    ASSERT_TRUE(r.Wait([&] { return QFileInfo(left + "/made").isDir() && !QFileInfo::exists(left + "/New"); }));
    ASSERT_TRUE(r.Wait([&] { return r.Has("left row made") && r.Has("left row new.txt"); }));
    r.Click(r.At("left row new.txt"));
    ASSERT_TRUE(r.Context("left row new.txt", "ElContextMenu", "cmDuplicate"));
    ASSERT_TRUE(r.Wait([&] { return ReadAll(left + "/new_001.txt") == "old name\n"; }));
    r.Shot("fm-after");
    r.Quit();
    EXPECT_EQ(r.Q->state(), QProcess::NotRunning);
}

TEST(FileManagerXvfb, ZipWithPasswordUnzipAndTheAttributesDialogAsANewUser) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const QString unzip = QStandardPaths::findExecutable("unzip");
    QTemporaryDir work;
    const QString left = work.path() + "/left", right = work.path() + "/right";
    QDir().mkpath(right);
    PutTestFile(left + "/folder/rel.txt", "relative\n");
    PutTestFile(left + "/folder/sub/deep.txt", "deep\n");
    PutTestFile(left + "/one.txt", "one\n");
    PutTestFile(left + "/two.txt", QByteArray(50000, 't'));
    PutTestFile(left + "/locked.txt", "read only\n");
    ASSERT_TRUE(QFile::setPermissions(left + "/locked.txt", QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    TFMRun r;
    r.Shots = qEnvironmentVariable("QV_E2E_SHOTS");
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder("[Window]\r\nExplPathLeft=" + left + "\r\nExplPathRight=" + right + "\r\n"));
    ASSERT_TRUE(r.X.Start());
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(Keys(r.X.Display, r.Window, {"alt+F12"}));
    ASSERT_TRUE(r.Wait([&] { return r.Has("left row folder") && r.Has("left row two.txt") && r.Has("right row  .. "); }))
        << r.Block().join('\n').toStdString();
    auto focused = [&] { return Xdotool(r.X.Display, {"getwindowfocus"}, 2000).trimmed().toULongLong(); };

    // A folder and two files, Zip: the dialog, Zip with a password, OK.
    r.Click(r.At("left row folder"));
    Xdotool(r.X.Display, {"keydown", "ctrl"});
    r.Click(r.At("left row one.txt"));
    r.Click(r.At("left row two.txt"));
    Xdotool(r.X.Display, {"keyup", "ctrl"});
    r.Click(r.At("button fmtCompress") - QPoint(10, 0));
    qulonglong dlg = 0;
    ASSERT_TRUE(r.Wait([&] { return (dlg = WindowByName(r.X.Display, "Create archive")) != 0; }));
    QThread::msleep(400);
    r.KeysToPopup({"shift+Tab", "Down", "Tab", "ctrl+a"});
    Xdotool(r.X.Display, {"type", "--delay", "20", "pack.zip"});
    r.KeysToPopup({"Tab"});
    Xdotool(r.X.Display, {"type", "--delay", "20", "pw"});
    QThread::msleep(300);
    r.Shot("fm-compress");
    r.KeysToPopup({"Return"});
    const QString zip = right + "/pack.zip";
    ASSERT_TRUE(r.Wait([&] { return QFileInfo(zip).isFile() && WindowByName(r.X.Display, "Create archive") == 0; }, 15000));
    if (!unzip.isEmpty()) {
        QProcess l;
        l.start(unzip, {"-l", zip});
        ASSERT_TRUE(l.waitForFinished(20000));
        const QString listing = QString::fromLocal8Bit(l.readAllStandardOutput());
        for (const char* n : {"folder/rel.txt", "folder/sub/deep.txt", "one.txt", "two.txt"}) EXPECT_TRUE(listing.contains(n)) << n;
        EXPECT_FALSE(listing.contains("locked.txt"));
        QProcess x;
        x.start(unzip, {"-P", "pw", "-p", zip, "folder/sub/deep.txt"});
        ASSERT_TRUE(x.waitForFinished(20000));
        EXPECT_EQ(x.readAllStandardOutput(), "deep\n");
    }

    // The archive, Unzip into the other pane: a wrong password names the entries and writes nothing.
    const QString out = work.path() + "/left";
    QDir(left + "/folder").removeRecursively();
    for (const char* f : {"/one.txt", "/two.txt"}) QFile::remove(left + f);
    ASSERT_TRUE(r.Wait([&] { return r.Has("right row pack.zip") && !r.Has("left row one.txt"); })) << r.Block().join('\n').toStdString();
    r.Click(r.At("right row pack.zip"));
    auto unzipWith = [&](const QString& Password) {
        r.Click(r.At("button fmtUncompress") - QPoint(10, 0));
        // The progress window comes first and goes when the question comes: the keys wait for the question.
        qulonglong box = 0;
        EXPECT_TRUE(r.Wait([&] {
            return (box = focused()) != 0 && box != r.Window && box != WindowByName(r.X.Display, "^Extracting\\.\\.\\.");
        }, 10000));
        QThread::msleep(300);
        if (Password == "wrong") r.Shot("fm-password");
        Xdotool(r.X.Display, {"type", "--delay", "20", Password});
        r.KeysToPopup({"Return"});
    };
    unzipWith("wrong");
    ASSERT_TRUE(r.Wait([&] { return r.Trace().contains("Prompt() - These entries were not unpacked:"); }, 15000)) << r.Trace().right(2000).toStdString();
    const QString shown = r.Trace().mid(r.Trace().lastIndexOf("Prompt() - These entries")).section(u'\n', 0, 0);
    for (const char* n : {"folder/rel.txt", "folder/sub/deep.txt", "one.txt", "two.txt"}) EXPECT_TRUE(shown.contains(n)) << n;
    // The trace comes before the box shows: a key pressed meanwhile went to the window below, and the box then
    // took the next clicks and keys.
    ASSERT_TRUE(r.Wait([&] { return WindowByName(r.X.Display, "^Error$") != 0; }, 15000));
    QThread::msleep(300);
    r.Shot("fm-unzip-failed");
    EXPECT_FALSE(QFileInfo::exists(out + "/one.txt"));
    EXPECT_FALSE(QFileInfo::exists(out + "/folder/rel.txt"));
    QStringList left_over = QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(left_over, QStringList{"locked.txt"});
    ASSERT_TRUE(AnswerMessageBox(r.X.Display));
    ASSERT_TRUE(r.Wait([&] { return focused() == r.Window; }, 15000));
    r.Click(r.At("right row pack.zip"));
    unzipWith("pw");
    ASSERT_TRUE(r.Wait([&] { return ReadAll(out + "/folder/sub/deep.txt") == "deep\n" && ReadAll(out + "/two.txt") == QByteArray(50000, 't'); }, 15000))
        << r.Trace().right(2000).toStdString();
    EXPECT_EQ(ReadAll(out + "/one.txt"), "one\n");
    EXPECT_EQ(ReadAll(out + "/folder/rel.txt"), "relative\n");
    ASSERT_TRUE(r.Wait([&] { return r.Has("left row one.txt") && r.Has("left row folder"); }));

    // The attributes dialog of the read-only file: read-only checked; the modified time changed, still read-only.
    // (A time in the middle of a year and a month, so that one step down of its first part moves it whatever the
    // day of the run: on 1 January neither the day nor the month can go down.)
    {
        QProcess touch;
        touch.start("touch", {"-m", "-d", "2020-06-15 12:30:00", left + "/locked.txt"});
        ASSERT_TRUE(touch.waitForFinished(10000) && touch.exitCode() == 0);
    }
    const QDateTime before = QFileInfo(left + "/locked.txt").lastModified();
    r.Click(r.At("left row locked.txt"));
    ASSERT_TRUE(r.Context("left row locked.txt", "ElContextMenu", "cmAttributes"));
    qulonglong attr = 0;
    ASSERT_TRUE(r.Wait([&] { return (attr = WindowByName(r.X.Display, "Attributes")) != 0; }));
    QThread::msleep(400);
    // Read-only has the focus; Tab to Modified, tick it, Tab into its time, its first part one down.
    r.KeysToPopup({"Tab", "space", "Tab", "Down"});
    QThread::msleep(300);
    r.Shot("fm-attributes");
    r.KeysToPopup({"Return"});
    ASSERT_TRUE(r.Wait([&] { return WindowByName(r.X.Display, "Attributes") == 0; }));
    ASSERT_TRUE(r.Wait([&] { return QFileInfo(left + "/locked.txt").lastModified() < before.addSecs(-3000); }))
        << QFileInfo(left + "/locked.txt").lastModified().toString().toStdString();
    EXPECT_FALSE(QFileInfo(left + "/locked.txt").permissions() & QFileDevice::WriteOwner);
    r.Quit();
    EXPECT_EQ(r.Q->state(), QProcess::NotRunning);
}

// Drag and drop between the left list and the remote list on the suite's sshd: a file dragged onto the list is
// uploaded, one dragged onto a folder row lands in that folder, and a remote file dragged with Ctrl onto the left
// list is downloaded and stays on the server.
TEST(FileManagerXvfb, DragAndDropBetweenTheLeftListAndTheServer) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.SshSkipReason().isEmpty() || s.SshPort() <= 0) GTEST_SKIP() << s.SshSkipReason().toStdString();
    QTemporaryDir work;
    const QString left = work.path() + "/left";
    PutTestFile(left + "/up.txt", "uploaded by a drag\n");
    PutTestFile(left + "/into.txt", "into the folder\n");
    const QString home = s.Home();
    QDir().mkpath(home + "/inbox");
    PutTestFile(home + "/down.txt", "downloaded by a drag\n");
    QFile::remove(home + "/up.txt");
    QFile::remove(home + "/inbox/into.txt");
    s.GiveToUser(home);

    TFMRun r;
    r.Shots = qEnvironmentVariable("QV_E2E_SHOTS");
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder("[Window]\r\nExplPathLeft=" + left + "\r\nExplPathRight=" + left + "\r\n"));
    SaveProfiles(ProfilesFilePath(r.Copy.DataFolder), {SuiteSftpProfile(s, home)});
    ASSERT_TRUE(r.X.Start());
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(Keys(r.X.Display, r.Window, {"alt+F12"}));
    ASSERT_TRUE(r.Wait([&] { return r.Has("left row up.txt"); }));
    r.Click(r.At("button fmtConnect") - QPoint(10, 0));
    ASSERT_TRUE(ConnectWithFirstProfile(r.X.Display));
    ASSERT_TRUE(r.Wait([&] { return r.Page().startsWith("page 1") && r.Has("remote row down.txt") && r.Has("remote row inbox"); }, 15000))
        << r.Block().join('\n').toStdString();

    // Press, move in steps past 5 px, go to the target, release there.
    auto drag = [&](const QPoint& From, const QPoint& To, bool Ctrl) {
        ASSERT_FALSE(From.isNull());
        ASSERT_FALSE(To.isNull());
        const QString w = QString::number(r.Window);
        // Past the double-click time of the click that selected the row.
        QThread::msleep(800);
        Xdotool(r.X.Display, {"mousemove", "--window", w, QString::number(From.x()), QString::number(From.y()), "mousedown", "1"});
        QThread::msleep(150);
        for (int i = 1; i <= 8; ++i) {
            const QPoint p = From + (To - From) * i / 8;
            Xdotool(r.X.Display, {"mousemove", "--window", w, QString::number(p.x()), QString::number(p.y())});
            QThread::msleep(80);
        }
        if (Ctrl) Xdotool(r.X.Display, {"keydown", "ctrl"});
        Xdotool(r.X.Display, {"mousemove", "--window", w, QString::number(To.x() + 1), QString::number(To.y())});
        QThread::msleep(200);
        Xdotool(r.X.Display, {"mouseup", "1"});
        if (Ctrl) Xdotool(r.X.Display, {"keyup", "ctrl"});
    };
    auto answerOverwrite = [&] {
        if (qulonglong ow = WindowByName(r.X.Display, "Overwrite file")) Keys(r.X.Display, ow, {"Return"});
    };

    // A left file onto the remote list below its rows: uploaded into the listed folder (a copy).
    r.Click(r.At("left row up.txt"));
    const QRect remoteList = r.Rect("remote row down.txt");
    drag(r.At("left row up.txt"), QPoint(remoteList.x() + 40, remoteList.y() + 120), true);
    ASSERT_TRUE(r.Wait([&] { answerOverwrite(); return ReadAll(home + "/up.txt") == "uploaded by a drag\n"; }, 20000))
        << r.Trace().right(1500).toStdString();
    r.Shot("fm-drag-upload");
    // Onto the folder row: into that folder.
    ASSERT_TRUE(r.Wait([&] { return r.Has("remote row inbox"); }, 10000)) << r.Block().join('\n').toStdString();
    r.Click(r.At("left row into.txt"));
    drag(r.At("left row into.txt"), r.At("remote row inbox"), true);
    ASSERT_TRUE(r.Wait([&] { answerOverwrite(); return ReadAll(home + "/inbox/into.txt") == "into the folder\n"; }, 20000))
        << r.Trace().right(1500).toStdString();
    // A remote file back with Ctrl: downloaded, kept on the server.
    ASSERT_TRUE(r.Wait([&] { return r.Has("path " + home + "/inbox"); }, 10000)) << r.Block().join('\n').toStdString();
    PutTestFile(home + "/inbox/back.txt", "back down\n");
    s.GiveToUser(home);
    r.Click(r.At("path " + home + "/inbox"));
    r.KeysToPopup({"Return"});
    ASSERT_TRUE(r.Wait([&] { return r.Has("remote row back.txt"); }, 10000)) << r.Block().join('\n').toStdString();
    r.Click(r.At("remote row back.txt"));
    drag(r.At("remote row back.txt"), r.At("left row up.txt") + QPoint(0, 60), true);
    ASSERT_TRUE(r.Wait([&] { answerOverwrite(); return ReadAll(left + "/back.txt") == "back down\n"; }, 20000))
        << r.Trace().right(1500).toStdString();
    EXPECT_EQ(ReadAll(home + "/inbox/back.txt"), "back down\n");
    EXPECT_EQ(ReadAll(left + "/up.txt"), "uploaded by a drag\n");
    r.Quit();
    EXPECT_EQ(r.Q->state(), QProcess::NotRunning);
}
