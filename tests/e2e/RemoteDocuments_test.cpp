// Remote documents in the real program under Xvfb, tried as a new user would against the suite's vsftpd: a
// double-click on "a.txt" in the remote files panel opens it in a tab, a typed word and Ctrl+Shift+S put exactly
// the new text on the server in the file's line breaks, and quitting asks nothing (the tab counts as saved); after
// a restart the document reopens from the server (the server's newer text is what is saved next), a remote
// entry on the command line opens that file, Save As (Remote) through the folder browser puts it into another
// folder, File > Reopen opens a remote entry from the server, and File > Open from server opens two files.
#include "E2eSupport.h"
#include "RemotePanelRun.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include "app/remote/engine/RemoteProfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace e2e;
using namespace remote_panel_e2e;

namespace {

// The editor's place from the trace once a document with a copy in the temporary folder is active.
QRect RemoteEditor(const TPanelRun& R, qsizetype From) {
    return R.LastRect(QStringLiteral("PageControlChanged() - Active: "), From);
}

bool StartAndWait(TPanelRun& R, const QStringList& Args) {
    R.Copy.Start(R.Q, Args, R.Copy.Environment("xcb", R.X.Display));
    if (!WaitFor([&] { return ReadAll(R.Copy.TraceFile()).contains("StartupTimer() - Done!"); }, 60000)) return false;
    if (!WaitFor([&] { return (R.Window = QuillonWindow(R.X.Display)) != 0; }, 20000)) return false;
    QThread::msleep(500);
    return true;
}

void QuitWithoutQuestion(TPanelRun& R) {
    QuitByKeys(R.X.Display, R.Window, R.Q);
    // A save question would have kept the program running.
    EXPECT_EQ(R.Q->state(), QProcess::NotRunning);
}

// Types Text at the start of the active document and saves with Ctrl+Shift+S, until the upload's end has marked
// the document saved: the server holds the text a moment before that, and a close or quit in between meets the
// save question.
void TypeAndSave(TPanelRun& R, const QRect& Editor, const QString& Text) {
    R.Click(QPoint(Editor.x() + 80, Editor.y() + 30));
    QThread::msleep(300);
    R.KeysToPopup({"ctrl+Home"});
    Xdotool(R.X.Display, {"type", "--delay", "30", Text});
    QThread::msleep(300);
    const qsizetype mark = R.Mark();
    R.Keys({"ctrl+shift+s"});
    EXPECT_TRUE(WaitFor([&] { return R.Trace().mid(mark).contains("MarkUploadedDocuments() - Saved: "); }, 15000))
        << R.Trace().mid(mark).toStdString();
}

// The remote folder browser asks for the profile first: the only one is taken.
bool ConnectFromProfiles(TPanelRun& R) {
    qulonglong dlg = 0;
    if (!WaitFor([&] { return (dlg = WindowByName(R.X.Display, "FTP Profiles")) != 0; }, 10000)) return false;
    Xdotool(R.X.Display, {"windowfocus", "--sync", QString::number(dlg)});
    QThread::msleep(700);
    Xdotool(R.X.Display, {"key", "--clearmodifiers", "Down", "Return"});
    return WaitFor([&] { return WindowByName(R.X.Display, "FTP Profiles") == 0; }, 10000);
}

// The place of the browser's row Name in its listing after Mark.
QPoint BrowserRow(const TPanelRun& R, const QString& Name, qsizetype Mark) {
    const QRect r = R.LastRect(QStringLiteral("RemoteBrowser row ") + Name + QStringLiteral(" |"), Mark);
    return r.isValid() ? QPoint(r.x() + 30, r.center().y()) : QPoint();
}

void ClickScreen(TPanelRun& R, const QPoint& At, const QStringList& Modifiers = {}, int Repeat = 1) {
    for (const QString& m : Modifiers) Xdotool(R.X.Display, {"keydown", m});
    QStringList a{"mousemove", QString::number(At.x()), QString::number(At.y()), "click"};
    if (Repeat > 1) a << "--repeat" << QString::number(Repeat) << "--delay" << "80";
    a << "1";
    Xdotool(R.X.Display, a);
    for (const QString& m : Modifiers) Xdotool(R.X.Display, {"keyup", m});
}

// The download part files (".name.qvpart") anywhere under Root.
QStringList PartFiles(const QString& Root) {
    QStringList found;
    QDirIterator it(Root, {"*.qvpart"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
}

// The slowed server (64 kB/s) with a 20 MB file and a small one in Folder under the suite's home, and a profile
// "Slow" for it; false when the server did not start.
bool SlowServer(TPanelRun& R, const QString& Folder, QString& Home) {
    QvRemoteServers& s = QvRemoteServers::Get();
    Home = s.Home() + u'/' + Folder;
    QDir(Home).removeRecursively();
    PutTestFile(Home + "/twenty.txt", QByteArray(20 * 1024 * 1024, 'x'));
    PutTestFile(Home + "/small.txt", "small file\n");
    s.GiveToUser(s.Home());
    const int port = s.FtpPort(QvFtpServerMode::Slow);
    if (port <= 0) return false;
    TEntry ftp;
    ftp.Name = "Slow";
    ftp.Address = "localhost";
    ftp.UserName = s.UserName();
    ftp.Password = s.Password();
    ftp.Port = port;
    ftp.Passive = true;
    ftp.remote = Home;
    SaveProfiles(ProfilesFilePath(R.Copy.DataFolder), {ftp});
    return true;
}

}  // namespace

TEST(RemoteDocumentsXvfb, OpenEditSaveReopenAndCommandLineAsANewUser) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    const QString home = s.Home() + "/docs-e2e";
    QDir(home).removeRecursively();
    PutTestFile(home + "/a.txt", "alpha\r\nline two\r\n");
    PutTestFile(home + "/b.txt", "bee\n");
    PutTestFile(home + "/c.txt", "sea\r\n");
    QDir().mkpath(home + "/sub");
    s.GiveToUser(s.Home());
    const int port = s.FtpPort(QvFtpServerMode::Plain);
    ASSERT_GT(port, 0) << qPrintable(s.LastError());

    TPanelRun r;
    r.Shots = qEnvironmentVariable("QV_E2E_SHOTS");
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder("[EditorMisc]\r\nReopenLastDoc=1\r\nReopenLastRemoteFiles=1\r\n"));
    TEntry ftp;
    ftp.Name = "Box FTP";
    ftp.Address = "localhost";
    ftp.UserName = s.UserName();
    ftp.Password = s.Password();
    ftp.Port = port;
    ftp.Passive = true;
    ftp.remote = home;
    SaveProfiles(ProfilesFilePath(r.Copy.DataFolder), {ftp});
    ASSERT_TRUE(r.X.Start());
    ASSERT_TRUE(StartAndWait(r, {}));

    // The panel, connected with the profile; a double-click on a.txt opens it as a remote document.
    ASSERT_TRUE(r.TogglePanel()) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(WaitFor([&] { return r.Button("tbFTPConnect") != QPoint(); }, 60000)) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(r.ChooseFrom(r.Arrow("tbFTPConnect"), 1, {"pmFTPConnect", "Text=Box FTP"}));
    ASSERT_TRUE(r.WaitRow("a.txt", 15000)) << r.Rows().join(',').toStdString();
    qsizetype mark = r.Mark();
    r.Click(r.Row("a.txt"), 1, 2);
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("LoadFile() - Loaded: "); }, 10000)) << r.Trace().right(2000).toStdString();
    QRect editor;
    ASSERT_TRUE(WaitFor([&] { return (editor = RemoteEditor(r, mark)).isValid(); }, 5000));
    r.Shot("remote-doc-open");
    // The tab's hint names the profile and the remote path.
    const QRect tab = r.LastRect("PageControlChanged() - Tab: ", mark);
    if (tab.isValid() && !r.Shots.isEmpty()) {
        Xdotool(r.X.Display, {"mousemove", "--window", QString::number(r.Window), QString::number(tab.center().x()),
                              QString::number(tab.center().y())});
        QThread::msleep(1500);
        r.Shot("remote-doc-hint");
    }

    // A word typed, Ctrl+Shift+S: the server holds exactly the new text, in the file's CR LF breaks.
    TypeAndSave(r, editor, "new ");
    EXPECT_TRUE(WaitFor([&] { return ReadAll(home + "/a.txt") == "new alpha\r\nline two\r\n"; }, 10000)) << ReadAll(home + "/a.txt").constData();
    r.Shot("remote-doc-saved");
    QuitWithoutQuestion(r);

    // Restarted: the document reopens from the server, whose text changed in the meantime.
    PutTestFile(home + "/a.txt", "server side\r\n");
    s.GiveToUser(s.Home());
    QFile::remove(r.Copy.TraceFile());
    ASSERT_TRUE(StartAndWait(r, {}));
    ASSERT_TRUE(WaitFor([&] { return r.Trace().contains("LoadFile() - Loaded: "); }, 15000)) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(WaitFor([&] { return (editor = RemoteEditor(r, 0)).isValid(); }, 5000));
    TypeAndSave(r, editor, "X");
    EXPECT_TRUE(WaitFor([&] { return ReadAll(home + "/a.txt") == "Xserver side\r\n"; }, 10000)) << ReadAll(home + "/a.txt").constData();
    // Closed (saved: no question), so that the next start opens only what its command line names.
    mark = r.Mark();
    r.Keys({"ctrl+F4"});
    WaitFor([&] { return r.Trace().mid(mark).contains("PageControlChanged()") || r.Trace().mid(mark).contains("Close"); }, 3000);
    QuitWithoutQuestion(r);

    // A remote entry on the command line opens that file from the server.
    QFile::remove(r.Copy.TraceFile());
    ASSERT_TRUE(StartAndWait(r, {"Box FTP|" + home + "/b.txt"}));
    ASSERT_TRUE(WaitFor([&] { return r.Trace().contains("LoadFile() - Loaded: "); }, 15000)) << r.Trace().right(2000).toStdString();
    mark = r.Trace().lastIndexOf("LoadFile() - Loaded: ");
    ASSERT_TRUE(WaitFor([&] { return (editor = RemoteEditor(r, mark)).isValid(); }, 5000));
    TypeAndSave(r, editor, "a ");
    EXPECT_TRUE(WaitFor([&] { return ReadAll(home + "/b.txt") == "a bee\n"; }, 10000)) << ReadAll(home + "/b.txt").constData();

    // File > FTP > Save As (Remote): the browser, opened into "sub", saves the document there byte-exact.
    mark = r.Mark();
    ASSERT_TRUE(ChooseMenuEntry(r.X.Display, r.Window, r.Copy.TraceFile(), {"FileMenu", "FileFTP", "FileFTPSaveAs"}))
        << r.Trace().mid(mark).toStdString();
    ASSERT_TRUE(ConnectFromProfiles(r));
    QPoint row;
    ASSERT_TRUE(WaitFor([&] { return (row = BrowserRow(r, "sub", mark)) != QPoint(); }, 15000)) << r.Trace().mid(mark).toStdString();
    r.Shot("remote-browser-save");
    mark = r.Mark();
    ClickScreen(r, row, {}, 2);
    ASSERT_TRUE(WaitFor([&] { return WindowByName(r.X.Display, "/sub/b\\.txt$") != 0; }, 10000)) << r.Trace().mid(mark).toStdString();
    Xdotool(r.X.Display, {"key", "--clearmodifiers", "Return"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(home + "/sub/b.txt") == "a bee\n"; }, 10000)) << ReadAll(home + "/sub/b.txt").constData();
    EXPECT_EQ(ReadAll(home + "/b.txt"), "a bee\n");

    // File > Reopen: the remote a.txt closed in the last run reopens from the server.
    mark = r.Mark();
    ASSERT_TRUE(ChooseMenuEntry(r.X.Display, r.Window, r.Copy.TraceFile(), {"FileMenu", "mruReopen"}));
    int entry = -1;
    ASSERT_TRUE(WaitFor([&] {
        for (const QString& line : r.Trace().mid(mark).split(u'\n'))
            if (line.startsWith("mruReopen - ")) {
                const QStringList names = line.mid(12).trimmed().split(" | ");
                for (int i = 0; i < names.size() && entry < 0; ++i)
                    if (names[i].endsWith("docs-e2e/a.txt")) entry = i;
            }
        return entry >= 0;
    }, 8000)) << r.Trace().mid(mark).toStdString();
    const QRect item = TracedMenuEntry(r.Copy.TraceFile(), mark, "mruReopen", QString("Name=mruEntry%1").arg(entry));
    ASSERT_TRUE(item.isValid()) << r.Trace().mid(mark).toStdString();
    ClickScreen(r, item.center());
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("LoadFile() - Loaded: "); }, 15000)) << r.Trace().mid(mark).toStdString();
    ASSERT_TRUE(WaitFor([&] { return (editor = RemoteEditor(r, mark)).isValid(); }, 5000));
    TypeAndSave(r, editor, "R");
    EXPECT_TRUE(WaitFor([&] { return ReadAll(home + "/a.txt") == "RXserver side\r\n"; }, 10000)) << ReadAll(home + "/a.txt").constData();

    // File > Open from server, two files selected in the browser: two documents open.
    mark = r.Mark();
    ASSERT_TRUE(ChooseMenuEntry(r.X.Display, r.Window, r.Copy.TraceFile(), {"FileMenu", "ElMenuItem367"}));
    ASSERT_TRUE(ConnectFromProfiles(r));
    QPoint b, c;
    ASSERT_TRUE(WaitFor([&] { return (b = BrowserRow(r, "b.txt", mark)) != QPoint() && (c = BrowserRow(r, "c.txt", mark)) != QPoint(); }, 15000))
        << r.Trace().mid(mark).toStdString();
    ClickScreen(r, b);
    ClickScreen(r, c, {"ctrl"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(r.X.Display, "b\\.txt;c\\.txt$") != 0; }, 5000));
    r.Shot("remote-browser-open");
    mark = r.Mark();
    Xdotool(r.X.Display, {"key", "--clearmodifiers", "Return"});
    EXPECT_TRUE(WaitFor([&] { return r.Trace().mid(mark).count("LoadFile() - Loaded: ") >= 2; }, 15000)) << r.Trace().mid(mark).toStdString();
    QuitWithoutQuestion(r);
}

// A 20 MB file opened from the slowed server (64 kB/s) from the command line: the transfer dialog's bytes move,
// Abort ends the download under way: the dialog closes, the part file goes, and no tab opens.
TEST(RemoteDocumentsXvfb, AbortEndsASlowDownloadAndOpensNothing) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    TPanelRun r;
    r.Shots = qEnvironmentVariable("QV_E2E_SHOTS");
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder(QString()));
    QString home;
    ASSERT_TRUE(SlowServer(r, "docs-abort", home)) << qPrintable(s.LastError());
    ASSERT_TRUE(r.X.Start());
    // (The start-up's own work ends after the opening: the dialog is waited for, not the start-up's end.)
    r.Copy.Start(r.Q, {"Slow|" + home + "/twenty.txt"}, r.Copy.Environment("xcb", r.X.Display));
    ASSERT_TRUE(WaitFor([&] { return WindowByName(r.X.Display, "^Transferring files") != 0; }, 60000))
        << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(WaitFor([&] { return !PartFiles(r.Copy.Root()).isEmpty(); }, 20000));
    const QString part = PartFiles(r.Copy.Root()).first();
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(part).size() > 64 * 1024; }, 20000));
    r.Shot("remote-doc-slow-download");
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(part).size() > 256 * 1024; }, 20000));
    r.Shot("remote-doc-slow-download2");
    const qulonglong dlg = WindowByName(r.X.Display, "^Transferring files");
    ASSERT_NE(dlg, 0u);
    Xdotool(r.X.Display, {"windowfocus", "--sync", QString::number(dlg)});
    r.KeysToPopup({"Return"});  // Abort has the focus
    ASSERT_TRUE(WaitFor([&] { return WindowByName(r.X.Display, "^Transferring files") == 0; }, 10000));
    // The transfer ended (its part file removed) while the file was still far from whole: nothing can open now.
    EXPECT_TRUE(WaitFor([&] { return PartFiles(r.Copy.Root()).isEmpty(); }, 10000)) << PartFiles(r.Copy.Root()).join(',').toStdString();
    EXPECT_FALSE(r.Trace().contains("LoadFile() - Loaded: ")) << r.Trace().right(2000).toStdString();
    EXPECT_TRUE(TracedMessages(r.Copy.TraceFile()).isEmpty()) << TracedMessages(r.Copy.TraceFile()).join('\n').toStdString();
    ASSERT_TRUE(WaitFor([&] { return (r.Window = QuillonWindow(r.X.Display)) != 0; }, 60000));
    r.Shot("remote-doc-aborted");
    QuitWithoutQuestion(r);
    QDir(home).removeRecursively();
}

// A double click on the 20 MB file in the remote files panel, connected to the slowed server: the transfer dialog's
// bytes move, Abort ends the download under way and leaves no local file and no tab; a double click on a small file
// then opens it.
TEST(RemoteDocumentsXvfb, PanelDoubleClickDownloadShowsProgressAndAborts) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    TPanelRun r;
    r.Shots = qEnvironmentVariable("QV_E2E_SHOTS");
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder(QString()));
    QString home;
    ASSERT_TRUE(SlowServer(r, "docs-panel-abort", home)) << qPrintable(s.LastError());
    ASSERT_TRUE(r.X.Start());
    ASSERT_TRUE(StartAndWait(r, {}));
    ASSERT_TRUE(r.TogglePanel()) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(WaitFor([&] { return r.Button("tbFTPConnect") != QPoint(); }, 60000)) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(r.ChooseFrom(r.Arrow("tbFTPConnect"), 1, {"pmFTPConnect", "Text=Slow"}));
    ASSERT_TRUE(r.WaitRow("twenty.txt", 20000)) << r.Rows().join(',').toStdString();

    qsizetype mark = r.Mark();
    r.Click(r.Row("twenty.txt"), 1, 2);
    ASSERT_TRUE(WaitFor([&] { return WindowByName(r.X.Display, "^Transferring files") != 0; }, 20000))
        << r.Trace().mid(mark).toStdString();
    // The bar's bytes move while the file comes in.
    auto bytesShown = [&] { return r.Trace().mid(mark).count("TransferDialog bytes - "); };
    ASSERT_TRUE(WaitFor([&] { return bytesShown() >= 3 && !PartFiles(r.Copy.Root()).isEmpty(); }, 20000))
        << r.Trace().mid(mark).right(2000).toStdString();
    const QString part = PartFiles(r.Copy.Root()).first();
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(part).size() > 128 * 1024; }, 20000));
    // The bytes of the whole and the file's name on the server.
    EXPECT_TRUE(r.Trace().mid(mark).contains(" of 20")) << r.Trace().mid(mark).right(1000).toStdString();
    EXPECT_TRUE(r.Trace().mid(mark).contains("| File=" + home + "/twenty.txt")) << r.Trace().mid(mark).right(1000).toStdString();
    r.Shot("panel-slow-download");
    const qulonglong dlg = WindowByName(r.X.Display, "^Transferring files");
    ASSERT_NE(dlg, 0u);
    Xdotool(r.X.Display, {"windowfocus", "--sync", QString::number(dlg)});
    r.KeysToPopup({"Return"});  // Abort has the focus
    ASSERT_TRUE(WaitFor([&] { return WindowByName(r.X.Display, "^Transferring files") == 0; }, 10000));
    EXPECT_TRUE(WaitFor([&] { return PartFiles(r.Copy.Root()).isEmpty(); }, 10000)) << PartFiles(r.Copy.Root()).join(',').toStdString();
    // No local copy of the file anywhere in the portable copy, no tab, no message.
    QDirIterator copies(r.Copy.Root(), {"ftptemp*.txt"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    EXPECT_FALSE(copies.hasNext()) << qPrintable(copies.hasNext() ? copies.next() : QString());
    EXPECT_FALSE(r.Trace().mid(mark).contains("LoadFile() - Loaded: ")) << r.Trace().mid(mark).right(2000).toStdString();
    EXPECT_TRUE(TracedMessages(r.Copy.TraceFile()).isEmpty()) << TracedMessages(r.Copy.TraceFile()).join('\n').toStdString();

    // A small file opens as a remote document.
    mark = r.Mark();
    r.Click(r.Row("small.txt"), 1, 2);
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("LoadFile() - Loaded: "); }, 20000)) << r.Trace().mid(mark).toStdString();
    QRect editor;
    ASSERT_TRUE(WaitFor([&] { return (editor = RemoteEditor(r, mark)).isValid(); }, 5000));
    r.Shot("panel-small-opened");
    QuitWithoutQuestion(r);
    QDir(home).removeRecursively();
}

// A remote document opened from the remote files panel, saved with Ctrl+S while its server is stopped: exactly one
// message, naming the file, and the server's file unchanged (no second one from the panel's listing over the dead
// connection); with the server started again the next Ctrl+S stores the text. Over FTP and over SFTP (its host
// key accepted for the connection only: the transfers made for that connection ask no more).
class RemoteDocumentSaveXvfb : public testing::TestWithParam<bool> {};

TEST_P(RemoteDocumentSaveXvfb, ASaveWithTheServerStoppedGivesOneMessage) {
    const bool sftp = GetParam();
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    const QString skip = sftp ? s.SshSkipReason() : s.FtpSkipReason();
    if (!skip.isEmpty()) GTEST_SKIP() << qPrintable(skip);
    const QString home = s.Home() + (sftp ? "/docs-one-sftp" : "/docs-one-ftp");
    QDir(home).removeRecursively();
    PutTestFile(home + "/one.txt", "one\n");
    s.GiveToUser(s.Home());
    const int port = sftp ? s.SshPort() : s.FtpPort(QvFtpServerMode::Plain);
    ASSERT_GT(port, 0) << qPrintable(s.LastError());
    TPanelRun r;
    r.Shots = qEnvironmentVariable("QV_E2E_SHOTS");
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder(QString()));
    TEntry e;
    e.Name = "Box";
    e.Address = "localhost";
    e.UserName = s.UserName();
    e.Password = s.Password();
    e.Port = port;
    e.Passive = true;
    e.Server = sftp ? 3 : 0;
    e.remote = home;
    SaveProfiles(ProfilesFilePath(r.Copy.DataFolder), {e});
    ASSERT_TRUE(r.X.Start());
    ASSERT_TRUE(StartAndWait(r, {}));
    ASSERT_TRUE(r.TogglePanel()) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(WaitFor([&] { return r.Button("tbFTPConnect") != QPoint(); }, 60000)) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(r.ChooseFrom(r.Arrow("tbFTPConnect"), 1, {"pmFTPConnect", "Text=Box"}));
    if (sftp) ASSERT_TRUE(AnswerHostKey(r.X.Display, r.Copy.TraceFile(), false)) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(r.WaitRow("one.txt", 20000)) << r.Rows().join(',').toStdString();
    qsizetype mark = r.Mark();
    r.Click(r.Row("one.txt"), 1, 2);
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("LoadFile() - Loaded: "); }, 20000)) << r.Trace().mid(mark).toStdString();
    QRect editor;
    ASSERT_TRUE(WaitFor([&] { return (editor = RemoteEditor(r, mark)).isValid(); }, 5000));

    if (sftp) s.KillSsh();
    else s.KillFtp(QvFtpServerMode::Plain);
    mark = r.Mark();
    r.Click(QPoint(editor.x() + 80, editor.y() + 30));
    QThread::msleep(300);
    r.KeysToPopup({"ctrl+Home"});
    Xdotool(r.X.Display, {"type", "--delay", "30", "a "});
    QThread::msleep(300);
    r.Keys({"ctrl+s"});
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("Prompt() - "); }, 60000)) << r.Trace().right(2000).toStdString();
    QThread::msleep(300);
    r.Shot(sftp ? "save-stopped-sftp" : "save-stopped-ftp");
    const QString told = r.Trace().mid(mark);
    EXPECT_TRUE(told.contains("could not be uploaded") && told.contains("one.txt")) << told.toStdString();
    // (The trace line comes before the box shows: answering "what shows now" at once could find nothing.)
    ASSERT_TRUE(WaitFor([&] { return WindowByName(r.X.Display, "^(Error|Warning|Information)$") != 0; }, 15000));
    ASSERT_TRUE(WaitFor([&] { return AnswerShown(r.X.Display, "^(Error|Warning|Information)$") == 0; }, 10000));
    EXPECT_EQ(ReadAll(home + "/one.txt"), "one\n");

    // The server back on its port: Ctrl+S stores the text. A second message about the first failure would have
    // come before this save could run (it waits behind any open message).
    ASSERT_EQ(sftp ? s.SshPort() : s.FtpPort(QvFtpServerMode::Plain), port) << qPrintable(s.LastError());
    r.Keys({"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(home + "/one.txt") == "a one\n"; }, 30000))
        << ReadAll(home + "/one.txt").constData() << r.Trace().mid(mark).right(2000).toStdString();
    EXPECT_EQ(r.Trace().mid(mark).count("Prompt() - "), 1) << TracedMessages(r.Copy.TraceFile()).join('\n').toStdString();
    EXPECT_EQ(WindowByName(r.X.Display, "Untrusted key"), 0u);
    QuitWithoutQuestion(r);
    QDir(home).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(Kinds, RemoteDocumentSaveXvfb, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& I) { return I.param ? "Sftp" : "Ftp"; });
