// The Sites panel's upload and its synchronisation, each over an existing 40 MB server file and cut in the middle
// by killing the server's session process, in the real program under Xvfb against the suite's sshd and vsftpd:
// the server's file is afterwards the old one byte for byte and the failure is told once; the next upload (a new
// job, a new run) connects afresh, replaces the file whole and leaves no temporary file on the server.
#include "CutUpload.h"
#include "E2eSupport.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include "app/remote/engine/RemoteProfiles.h"
#include "app/sites/engine/Sites.h"
#include "common/QvIniFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iostream>

using namespace e2e;

namespace site_cut_e2e {

using namespace cut_upload_e2e;

struct TSiteCutRun : TProgramRun {
    QString Root, Local, Target, Temporary;
    QByteArray OldBytes = Pattern(kCutSize, 1), NewBytes = Pattern(kCutSize, 2);

    QRect Widget(const QString& Name) const { return SitesWidgetRect(Copy.TraceFile(), Name); }
    void Click(const QString& Name) { ClickInWindow(X.Display, Window, Widget(Name).center()); }
    void Shot(const QString& Name) {
        if (!Shots.isEmpty()) SaveScreenshot(X.Display, Shots + u'/' + Name + ".png");
    }
    // A listing of Tree traced after From (a job's end or a caption change) that holds Row.
    bool Listed(qsizetype From, const QString& Tree, const QString& Row) const {
        for (const QString& l : Trace().mid(From).split(u'\n'))
            if (l.contains("Sites tree " + Tree + " | Items=") && l.contains("|>" + Row)) return true;
        return false;
    }
    // The server's file whole and new, no temporary file beside it.
    bool Replaced() const {
        return QFileInfo(Target).size() == kCutSize && !QFileInfo::exists(Temporary) && ReadTestFile(Target) == NewBytes;
    }
    QStringList Leftovers() const { return QDir(Root).entryList({"*.qvpart"}, QDir::Files | QDir::Hidden); }
    int Prompts(qsizetype From) const { return int(Trace().mid(From).count("Prompt() - ")); }
};

// The site "Shop" on the suite's server: its local folder holds the new big.bin, the server the old one an hour
// older (so that neither the upload nor the sync asks); the program started, the Sites panel shown, the site
// picked from its menu, the remote tree listed.
void StartSite(TSiteCutRun& r, QvRemoteServers& s, bool Sftp, const QString& Folder, QvFtpServerMode Mode = kCutFtpMode) {
    r.Shots = qEnvironmentVariable("QV_E2E_SHOTS");
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder(QString()));
    r.Root = s.Home() + u'/' + Folder;
    QDir(r.Root).removeRecursively();
    r.Target = r.Root + "/big.bin";
    r.Temporary = r.Root + "/.big.bin.qvpart";
    PutTestFile(r.Target, r.OldBytes);
    {
        QFile f(r.Target);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    s.GiveToUser(r.Root);
    r.Local = r.Copy.Root() + "/site";
    PutTestFile(r.Local + "/big.bin", r.NewBytes);
    TEntry live = CutProfile(s, Sftp, "Live");
    if (!Sftp) live.Port = s.FtpPort(Mode);
    SaveProfiles(ProfilesFilePath(r.Copy.DataFolder), {live});
    {
        TSiteSettings site;
        site.Name = "Shop";
        site.LocalPath = r.Local;
        site.Profile = "Live";
        site.RemoteRootPath = r.Root;
        auto ini = OpenSitesIni(r.Copy.DataFolder);
        ASSERT_EQ(WriteSite(*ini, site), TSiteNameProblem::None);
        ini->UpdateFile();
    }
    const QString trace = r.Copy.TraceFile();
    ASSERT_TRUE(r.X.Start());
    r.Copy.Start(r.Q, {}, r.Copy.Environment("xcb", r.X.Display));
    // Safety bounds only: each wait ends once the program is there.
    ASSERT_TRUE(WaitFor([&] { return ReadAll(trace).contains("StartupTimer() - Done!"); }, 120000));
    ASSERT_TRUE(WaitFor([&] { return (r.Window = QuillonWindow(r.X.Display)) != 0; }, 120000));
    ASSERT_FALSE(ShowSitesPanel(r.X.Display, r.Window, trace).isEmpty()) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(ChooseSiteMenuEntry(r.X.Display, r.Window, trace, "Text=Shop"));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(trace).contains("Sites caption: Sites - Shop"); }, 60000));
    r.Click("stRemote");
    if (Sftp) ASSERT_TRUE(AnswerHostKey(r.X.Display, trace));
    ASSERT_TRUE(WaitFor([&] { return r.Listed(0, "RemoteTreeView", "big.bin"); }, 120000)) << r.Trace().right(2000).toStdString();
}

void SitesUploadAgainst(bool Sftp) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    const QString skip = CutSkipReason(s, Sftp);
    if (!skip.isEmpty()) GTEST_SKIP() << qPrintable(skip);
    ASSERT_GT(CutPort(s, Sftp), 0) << qPrintable(s.LastError());
    TSiteCutRun r;
    StartSite(r, s, Sftp, Sftp ? "site-cut-sftp" : "site-cut-ftp");
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(r.Widget("stUpload").isValid());

    // Upload with nothing selected (the whole site, big.bin alone), seen part-way on the server, cut there.
    const qsizetype mark = r.Trace().size();
    std::future<TCut> watch = CutWhenSeen(s, Sftp, r.Temporary);
    r.Click("stUpload");
    const TCut cut = watch.get();
    ASSERT_GT(cut.PartWay, 0) << r.Trace().mid(mark).toStdString();
    ASSERT_LT(cut.PartWay, kCutSize);
    EXPECT_GT(cut.Killed, 0);
    ASSERT_TRUE(WaitFor([&] { return r.Prompts(mark) > 0; }, 60000)) << r.Trace().mid(mark).toStdString();
    QThread::msleep(300);
    r.Shot(Sftp ? "site-cut-sftp" : "site-cut-ftp");
    const QString told = r.Trace().mid(mark);
    EXPECT_TRUE(told.contains("big.bin") && told.contains("unchanged")) << told.toStdString();
    EXPECT_TRUE(ReadTestFile(r.Target) == r.OldBytes) << "the server's file changed: " << QFileInfo(r.Target).size() << " bytes";
    ASSERT_TRUE(AnswerMessageBox(r.X.Display));
    // The job's end lists the trees again.
    ASSERT_TRUE(WaitFor([&] { return r.Listed(mark, "LocalTreeView", "big.bin"); }, 15000)) << r.Trace().mid(mark).toStdString();

    // Upload again, without picking the site again: the job connects afresh and replaces the file whole.
    const qsizetype again = r.Trace().size();
    r.Click("stUpload");
    EXPECT_TRUE(WaitFor([&] { return r.Replaced(); }, 120000)) << r.Trace().mid(again).toStdString();
    ASSERT_TRUE(WaitFor([&] { return r.Listed(again, "LocalTreeView", "big.bin"); }, 15000)) << r.Trace().mid(again).toStdString();
    EXPECT_EQ(r.Prompts(mark), 1) << r.Trace().mid(mark).toStdString();
    EXPECT_EQ(r.Leftovers(), QStringList());
    QuitByKeys(r.X.Display, r.Window, r.Q, 20000);
    EXPECT_EQ(r.Q->state(), QProcess::NotRunning);
    QDir(r.Root).removeRecursively();
}

// Sync from the Sites panel (idle: its last job ended): the dialog, Scan once this dialog has traced its page, the
// report; its handle.
qulonglong OpenAndScan(TSiteCutRun& r) {
    const QString trace = r.Copy.TraceFile();
    const qsizetype from = r.Trace().size();
    r.Click("stSync");
    qulonglong dlg = 0;
    if (!WaitFor([&] { return (dlg = WindowByName(r.X.Display, "^ ?Synchronize$")) != 0; }, 60000)) return 0;
    // (The dialog's first page, traced once laid out: the options above the buttons.)
    QRect scan;
    if (!WaitFor([&] {
            return r.Trace().mid(from).contains("Dialog Synchronize | cbSub | Rect=") &&
                   (scan = LastTracedRect(trace, "Dialog Synchronize | btnScan | Rect=", from)).isValid();
        }, 60000))
        return 0;
    ClickInWindow(r.X.Display, dlg, scan.center());
    if (!WaitFor([&] { return r.Trace().mid(from).contains("Dialog Synchronize | ListView1"); }, 180000)) return 0;
    return dlg;
}

// Escape until the Synchronize dialog has gone (it refuses while its worker runs), then until the panel has listed
// the server again: its buttons take no click while that listing runs (a Synchronize click there was lost).
bool CloseSync(TSiteCutRun& r) {
    const qsizetype from = r.Trace().size();
    return WaitFor([&] {
        const qulonglong w = WindowByName(r.X.Display, "^ ?Synchronize$");
        if (w == 0) return true;
        Xdotool(r.X.Display, {"windowfocus", "--sync", QString::number(w)});
        Xdotool(r.X.Display, {"key", "--clearmodifiers", "Escape"});
        WaitFor([&] { return WindowByName(r.X.Display, "^ ?Synchronize$") == 0; }, 5000);
        return false;
    }, 180000) && WaitFor([&] { return r.Listed(from, "RemoteTreeView", "big.bin"); }, 180000);
}

void SyncUploadAgainst(bool Sftp) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    const QString skip = CutSkipReason(s, Sftp);
    if (!skip.isEmpty()) GTEST_SKIP() << qPrintable(skip);
    ASSERT_GT(CutPort(s, Sftp), 0) << qPrintable(s.LastError());
    TSiteCutRun r;
    StartSite(r, s, Sftp, Sftp ? "sync-cut-sftp" : "sync-cut-ftp");
    if (testing::Test::HasFatalFailure()) return;
    const QString trace = r.Copy.TraceFile();

    // The report plans big.bin up; Run, seen part-way on the server, cut there: the run ends with the item marked
    // failed in the dialog (its report page shown again), and no message box on top.
    const qsizetype mark = r.Trace().size();
    qulonglong dlg = OpenAndScan(r);
    ASSERT_NE(dlg, 0u) << r.Trace().mid(mark).toStdString();
    const qsizetype run = r.Trace().size();
    std::future<TCut> watch = CutWhenSeen(s, Sftp, r.Temporary);
    ClickInWindow(r.X.Display, dlg, LastTracedRect(trace, "Dialog Synchronize | btnScan | Rect=").center());
    const TCut cut = watch.get();
    ASSERT_GT(cut.PartWay, 0) << r.Trace().mid(run).toStdString();
    ASSERT_LT(cut.PartWay, kCutSize);
    EXPECT_GT(cut.Killed, 0);
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(run).contains("Dialog Synchronize | ListView1"); }, 180000))
        << r.Trace().mid(run).toStdString();
    QThread::msleep(300);
    r.Shot(Sftp ? "sync-cut-sftp" : "sync-cut-ftp");
    EXPECT_TRUE(ReadTestFile(r.Target) == r.OldBytes) << "the server's file changed: " << QFileInfo(r.Target).size() << " bytes";
    EXPECT_EQ(r.Prompts(mark), 0) << r.Trace().mid(mark).toStdString();
    ASSERT_TRUE(CloseSync(r));

    // A new run: it connects afresh, plans big.bin again and replaces it whole.
    dlg = OpenAndScan(r);
    ASSERT_NE(dlg, 0u) << r.Trace().mid(run).toStdString();
    ClickInWindow(r.X.Display, dlg, LastTracedRect(trace, "Dialog Synchronize | btnScan | Rect=").center());
    EXPECT_TRUE(WaitFor([&] { return r.Replaced(); }, 300000)) << r.Trace().mid(run).toStdString();
    ASSERT_TRUE(CloseSync(r));
    EXPECT_EQ(r.Prompts(mark), 0) << r.Trace().mid(mark).toStdString();
    EXPECT_EQ(r.Leftovers(), QStringList());
    QuitByKeys(r.X.Display, r.Window, r.Q, 20000);
    EXPECT_EQ(r.Q->state(), QProcess::NotRunning);
    QDir(r.Root).removeRecursively();
}

// A sync run of two uploads whose first (big.bin) is cut part-way: its row names the reason and that the server's
// file is unchanged; the run connects again for the second file, which arrives.
void SyncCutThenNextFile() {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    const QString skip = CutSkipReason(s, false);
    if (!skip.isEmpty()) GTEST_SKIP() << qPrintable(skip);
    ASSERT_GT(CutPort(s, false), 0) << qPrintable(s.LastError());
    TSiteCutRun r;
    StartSite(r, s, false, "sync-next-ftp");
    if (testing::Test::HasFatalFailure()) return;
    PutTestFile(r.Local + "/next.txt", "the new text\n");
    PutTestFile(r.Root + "/next.txt", "the old text\n");
    {
        QFile f(r.Root + "/next.txt");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    s.GiveToUser(r.Root);
    const QString trace = r.Copy.TraceFile();
    const qsizetype mark = r.Trace().size();
    qulonglong dlg = OpenAndScan(r);
    ASSERT_NE(dlg, 0u) << r.Trace().mid(mark).toStdString();
    const qsizetype run = r.Trace().size();
    std::future<TCut> watch = CutWhenSeen(s, false, r.Temporary);
    ClickInWindow(r.X.Display, dlg, LastTracedRect(trace, "Dialog Synchronize | btnScan | Rect=").center());
    const TCut cut = watch.get();
    ASSERT_GT(cut.PartWay, 0) << r.Trace().mid(run).toStdString();
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(run).contains("Synchronize run ended"); }, 90000)) << r.Trace().mid(run).toStdString();
    QThread::msleep(300);
    r.Shot("sync-cut-next");
    const QString told = r.Trace().mid(run);
    static const QRegularExpression failedRow("Synchronize row \\| ERROR: ?Copy \\| /?big\\.bin \\| (.+)");
    const QRegularExpressionMatch m = failedRow.match(told);
    ASSERT_TRUE(m.hasMatch()) << told.toStdString();
    EXPECT_TRUE(m.captured(1).contains("unchanged")) << m.captured(1).toStdString();
    EXPECT_FALSE(told.contains(QRegularExpression("Synchronize row \\| ERROR: ?Copy \\| /?next\\.txt"))) << told.toStdString();
    EXPECT_EQ(ReadTestFile(r.Root + "/next.txt"), QByteArray("the new text\n"));
    EXPECT_TRUE(ReadTestFile(r.Target) == r.OldBytes) << "the server's file changed: " << QFileInfo(r.Target).size() << " bytes";
    EXPECT_EQ(r.Leftovers(), QStringList());
    ASSERT_TRUE(CloseSync(r));
    QuitByKeys(r.X.Display, r.Window, r.Q, 10000);
    EXPECT_EQ(r.Q->state(), QProcess::NotRunning);
    QDir(r.Root).removeRecursively();
}

// Abort pressed while an upload goes to the slowed server (64 KiB/s: it would take ten minutes): the bar has told
// the bytes; the transfer stops, the line says "Stopped" with no error box, the server keeps its old file byte for
// byte and the part file goes from beside it.
void AbortAgainstSlowServer() {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    ASSERT_GT(s.FtpPort(QvFtpServerMode::Slow), 0) << qPrintable(s.LastError());
    TSiteCutRun r;
    StartSite(r, s, false, "site-stop-ftp", QvFtpServerMode::Slow);
    if (testing::Test::HasFatalFailure()) return;

    const qsizetype mark = r.Trace().size();
    r.Click("stUpload");
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(r.Temporary).size() > 0; }, 30000)) << r.Trace().mid(mark).toStdString();
    // The status line tells the file and its bytes of the whole.
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains(QRegularExpression("Sites status: big\\.bin: .+ of 40")); }, 20000))
        << r.Trace().mid(mark).toStdString();
    ASSERT_TRUE(WaitFor([&] { return r.Widget("btnStop").width() > 4; }, 10000)) << r.Trace().mid(mark).toStdString();
    r.Shot("site-stop-running");
    QElapsedTimer stopping;
    stopping.start();
    r.Click("btnStop");
    // Gone well before the slowed upload could have ended (the old code kept it growing and then put it live).
    EXPECT_TRUE(WaitFor([&] { return !QFileInfo::exists(r.Temporary); }, 20000))
        << QFileInfo(r.Temporary).size() << " bytes\n" << r.Trace().mid(mark).toStdString();
    std::cout << "the part file went " << stopping.elapsed() << " ms after the click" << std::endl;
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("Sites status: Stopped"); }, 20000)) << r.Trace().mid(mark).toStdString();
    ASSERT_TRUE(WaitFor([&] { return r.Listed(mark, "RemoteTreeView", "big.bin"); }, 20000)) << r.Trace().mid(mark).toStdString();
    // The listing after the stop leaves the line saying so.
    EXPECT_TRUE(WaitFor([&] { return r.Trace().mid(r.Trace().lastIndexOf("Sites status: ")).startsWith("Sites status: Stopped"); }, 10000))
        << r.Trace().mid(mark).toStdString();
    r.Shot("site-stop-stopped");
    EXPECT_EQ(r.Prompts(mark), 0) << r.Trace().mid(mark).toStdString();
    EXPECT_TRUE(ReadTestFile(r.Target) == r.OldBytes) << "the server's file changed: " << QFileInfo(r.Target).size() << " bytes";
    EXPECT_EQ(r.Leftovers(), QStringList());
    QuitByKeys(r.X.Display, r.Window, r.Q, 10000);
    EXPECT_EQ(r.Q->state(), QProcess::NotRunning);
    EXPECT_TRUE(ReadTestFile(r.Target) == r.OldBytes);
    QDir(r.Root).removeRecursively();
}

}  // namespace site_cut_e2e

TEST(SiteCutUploadXvfb, ACutSftpSitesUploadLeavesTheServersFileWhole) { site_cut_e2e::SitesUploadAgainst(true); }
TEST(SiteCutUploadXvfb, ACutFtpSitesUploadLeavesTheServersFileWhole) { site_cut_e2e::SitesUploadAgainst(false); }
TEST(SiteCutUploadXvfb, ACutSftpSyncUploadLeavesTheServersFileWhole) { site_cut_e2e::SyncUploadAgainst(true); }
TEST(SiteCutUploadXvfb, ACutFtpSyncUploadLeavesTheServersFileWhole) { site_cut_e2e::SyncUploadAgainst(false); }
TEST(SiteCutUploadXvfb, AbortStopsAnFtpSitesUploadAndLeavesTheServersFile) { site_cut_e2e::AbortAgainstSlowServer(); }
TEST(SiteCutUploadXvfb, ACutSyncRowTellsWhyAndTheRunGoesOnWithTheNextFile) { site_cut_e2e::SyncCutThenNextFile(); }
