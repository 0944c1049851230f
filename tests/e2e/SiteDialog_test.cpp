// The real program under Xvfb, as a new user makes a site: View > Panels > Sites panel, the site menu's "Create
// new site...", a name typed in place, the local folder typed, the three tabs looked at (photographed when
// QV_SCREENSHOTS names a folder), OK: Data/Sites.ini holds the site and the panel opens it.
#include "E2eSupport.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestFiles.h"

#include "app/remote/engine/RemoteProfiles.h"

#include "app/sites/engine/Sites.h"
#include "common/QvIniFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>
#include <sys/types.h>

#include <gtest/gtest.h>

using namespace e2e;

namespace site_dialog_e2e {

void Shot(const QString& Display, const QString& Name) {
    const QString dir = qEnvironmentVariable("QV_SCREENSHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    SaveScreenshot(Display, dir + "/" + Name + ".png");
}

// The id of a running child of Parent whose command line names Program; 0 when there is none.
qint64 ChildRunning(qint64 Parent, const QByteArray& Program) {
    for (const QString& id : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = id.toLongLong(&number);
        if (!number) continue;
        const QByteArray stat = ReadAll(QStringLiteral("/proc/%1/stat").arg(pid));
        // "pid (name) state ppid ...": the parent is the second field after the name's closing bracket.
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0 || stat.mid(close + 2).split(' ').value(1).toLongLong() != Parent) continue;
        if (ReadAll(QStringLiteral("/proc/%1/cmdline").arg(pid)).contains(Program)) return pid;
    }
    return 0;
}

// View > Panels opened from the menu bar by name and left open: the place of its Sites panel entry and its check
// mark (-1 when not traced).
QRect SitesPanelEntry(const QString& Display, qulonglong Window, const QString& Trace, int& Checked) {
    Checked = -1;
    const auto trace = [&] { return QString::fromLocal8Bit(ReadAll(Trace)); };
    const qsizetype from = trace().size();
    if (!ChooseMenuEntry(Display, Window, Trace, {QStringLiteral("ViewMenu"), QStringLiteral("ViewPanels")})) return {};
    const QString mark = QStringLiteral("ViewPanels - ViewSitesPanel | Checked=");
    WaitFor([&] {
        const QString t = trace().mid(from);
        const qsizetype at = t.lastIndexOf(mark);
        if (at >= 0) Checked = t.mid(at + mark.size(), 1).toInt();
        return at >= 0;
    }, 10000);
    return TracedMenuEntry(Trace, from, QStringLiteral("ViewPanels"), QStringLiteral("Name=ViewSitesPanel"), 10000);
}

}  // namespace site_dialog_e2e

TEST(SiteDialogXvfb, NewSiteFromTheSiteMenu) {
    using namespace site_dialog_e2e;
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    const QString local = copy.Root() + QStringLiteral("/blog");
    PutTestFile(local + QStringLiteral("/index.html"), "<p>");
    const QString trace = copy.TraceFile();
    TChild process;
    copy.Start(process, {}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(trace).contains("StartupTimer() - Done!"); }, 60000));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    const QRect sites = ShowSitesPanel(x.Display, window, trace);
    ASSERT_FALSE(sites.isEmpty());
    // The site menu's "Create new site...".
    ASSERT_TRUE(ChooseSiteMenuEntry(x.Display, window, trace, QStringLiteral("msNew")));
    qulonglong dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = WindowByName(x.Display, "^ ?Sites$")) != 0; }, 10000));
    QThread::msleep(500);
    // The new site's name is open for typing.
    Xdotool(x.Display, {"key", "--clearmodifiers", "ctrl+a"});
    Xdotool(x.Display, {"type", "--delay", "30", "Blog"}, 10000);
    Xdotool(x.Display, {"key", "Return"});
    QRect path;
    ASSERT_TRUE(WaitFor([&] { return (path = LastTracedRect(trace, QStringLiteral("| txtLocalPath | Rect="))).isValid(); }, 5000));
    ClickInWindow(x.Display, dialog, path.center());
    Xdotool(x.Display, {"type", "--delay", "10", local}, 20000);
    QThread::msleep(300);
    Shot(x.Display, QStringLiteral("site-dialog-1-remote"));
    // The other two tabs (Ctrl+Tab from a field of the tabs).
    const QRect remote = LastTracedRect(trace, QStringLiteral("| txtRemotePath | Rect="));
    ASSERT_TRUE(remote.isValid());
    ClickInWindow(x.Display, dialog, remote.center());
    Xdotool(x.Display, {"key", "ctrl+Tab"});
    QThread::msleep(400);
    Shot(x.Display, QStringLiteral("site-dialog-2-test"));
    Xdotool(x.Display, {"key", "ctrl+Tab"});
    QThread::msleep(400);
    Shot(x.Display, QStringLiteral("site-dialog-3-lsp"));
    const QRect ok = LastTracedRect(trace, QStringLiteral("| btnOk | Rect="));
    ASSERT_TRUE(ok.isValid());
    ClickInWindow(x.Display, dialog, ok.center());
    EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^ ?Sites$") == 0; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(trace).contains("Sites caption: Sites - Blog"); }, 10000))
        << ReadAll(trace).right(2000).constData();
    Shot(x.Display, QStringLiteral("site-dialog-4-opened"));
    // The local tree's context menu.
    const QRect trees = LastTracedRect(trace, QStringLiteral("Sites widget ElPageControl1 |"));
    ASSERT_TRUE(trees.isValid());
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(trees.x() + 40),
                        QString::number(trees.y() + 10), "click", "3"});
    QThread::msleep(600);
    Shot(x.Display, QStringLiteral("site-dialog-5-local-menu"));
    Xdotool(x.Display, {"key", "Escape"});
    QThread::msleep(300);
    {
        auto ini = OpenSitesIni(copy.DataFolder);
        EXPECT_EQ(SiteNames(*ini), QStringList{"Blog"});
        EXPECT_EQ(ReadSite(*ini, QStringLiteral("Blog")).LocalPath, local);
    }
    // Closed by its title's close button, the panel comes back through View > Panels, checked again.
    QRect close;
    ASSERT_TRUE(WaitFor([&] { return (close = LastTracedRect(trace, QStringLiteral("Dock SidePanelSites close |"))).isValid(); }, 5000));
    ClickInWindow(x.Display, window, close.center());
    int checked = -1;
    QRect entry;
    ASSERT_TRUE(WaitFor([&] {
        entry = SitesPanelEntry(x.Display, window, trace, checked);
        if (checked != 0) Xdotool(x.Display, {"key", "Escape", "Escape"});
        return checked == 0;
    }, 30000)) << "the closed panel's entry stays checked";
    qsizetype shown = ReadAll(trace).size();
    Xdotool(x.Display, {"mousemove", QString::number(entry.center().x()), QString::number(entry.center().y()), "click", "1"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(trace).mid(shown).contains("Dock SidePanelSites close |"); }, 5000));
    SitesPanelEntry(x.Display, window, trace, checked);
    EXPECT_EQ(checked, 1);
    Shot(x.Display, QStringLiteral("site-dialog-6-panel-again"));
    Xdotool(x.Display, {"key", "Escape", "Escape"});
    QThread::msleep(300);
    QuitByKeys(x.Display, window, process);
    EXPECT_EQ(process->state(), QProcess::NotRunning);
}

// Told to end (as a desktop session does) while the site dialog is open and its language server starts: the
// program closes as the user would, the dialog with it, and exits cleanly (in the AddressSanitizer tree: with no
// report).
TEST(SiteDialogXvfb, EndsCleanlyWithTheDialogOpenAndAServerStarting) {
    using namespace site_dialog_e2e;
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (QStandardPaths::findExecutable(QStringLiteral("pylsp")).isEmpty()) GTEST_SKIP() << "pylsp is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    const QString trace = copy.TraceFile();
    QProcessEnvironment env = copy.Environment("xcb", x.Display);
    if (QvTestSanitized()) {
        // Leak stacks unwound in full, so that the system libraries' own leaks at exit (D-Bus, the GL driver)
        // match their suppressions.
        env.insert("ASAN_OPTIONS", "halt_on_error=1 detect_leaks=1 fast_unwind_on_malloc=0");
        env.insert("LSAN_OPTIONS", "suppressions=" + QvTestSourceDir() + "/scripts/lsan.supp");
    }
    TChild process;
    copy.Start(process, {}, env);
    // Safety bounds only: each wait ends once the program is there.
    ASSERT_TRUE(WaitFor([&] { return ReadAll(trace).contains("StartupTimer() - Done!"); }, 120000));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 120000));
    const QRect sites = ShowSitesPanel(x.Display, window, trace);
    ASSERT_FALSE(sites.isEmpty());
    ASSERT_TRUE(ChooseSiteMenuEntry(x.Display, window, trace, QStringLiteral("msNew")));
    qulonglong dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = WindowByName(x.Display, "^ ?Sites$")) != 0; }, 60000));
    // A new site with pylsp, started from the language-server tab: the end comes while the server starts. The
    // name goes once the list's editor for it has the keys.
    ASSERT_TRUE(WaitForDialogFocus(x.Display, dialog, trace, "ElTree1 >")) << ReadAll(trace).right(2000).constData();
    Xdotool(x.Display, {"key", "--clearmodifiers", "ctrl+a"});
    Xdotool(x.Display, {"type", "--delay", "30", "Py"}, 10000);
    Xdotool(x.Display, {"key", "Return"});
    QRect remote;
    ASSERT_TRUE(WaitFor([&] { return (remote = LastTracedRect(trace, QStringLiteral("| txtRemotePath | Rect="))).isValid(); }, 60000));
    ClickInWindow(x.Display, dialog, remote.center());
    // Ctrl+Tab from a field of the tabs, once that field has the keys.
    ASSERT_TRUE(WaitForDialogFocus(x.Display, dialog, trace, "txtRemotePath")) << ReadAll(trace).right(2000).constData();
    Xdotool(x.Display, {"key", "ctrl+Tab"});
    QThread::msleep(300);
    Xdotool(x.Display, {"key", "ctrl+Tab"});
    QRect add;
    ASSERT_TRUE(WaitFor([&] { return (add = LastTracedRect(trace, QStringLiteral("| btnNewLSP | Rect="))).isValid(); }, 60000));
    ClickInWindow(x.Display, dialog, add.center());
    qulonglong lsp = 0;
    ASSERT_TRUE(WaitFor([&] { return (lsp = WindowByName(x.Display, "^ ?LSP$")) != 0; }, 60000));
    QRect name, command, ok;
    ASSERT_TRUE(WaitFor([&] {
        name = LastTracedRect(trace, QStringLiteral("| cboServerName | Rect="));
        command = LastTracedRect(trace, QStringLiteral("| EditCommand | Rect="));
        ok = LastTracedRect(trace, QStringLiteral("Dialog LSP | btnOk | Rect="));
        return name.isValid() && command.isValid() && ok.isValid();
    }, 60000));
    ASSERT_TRUE(WaitForDialogFocus(x.Display, lsp, trace)) << ReadAll(trace).right(2000).constData();
    ClickInWindow(x.Display, lsp, name.center());
    Xdotool(x.Display, {"key", "--clearmodifiers", "ctrl+a"});
    Xdotool(x.Display, {"type", "--delay", "20", "pylsp"}, 10000);
    ClickInWindow(x.Display, lsp, command.center());
    Xdotool(x.Display, {"key", "--clearmodifiers", "ctrl+a"});
    Xdotool(x.Display, {"type", "--delay", "20", "pylsp"}, 10000);
    ClickInWindow(x.Display, lsp, ok.center());
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^ ?LSP$") == 0; }, 60000));
    QRect start;
    ASSERT_TRUE(WaitFor([&] { return (start = LastTracedRect(trace, QStringLiteral("| btnLSPStart | Rect="))).isValid(); }, 60000));
    ClickInWindow(x.Display, dialog, start.center());
    qint64 server = 0;
    ASSERT_TRUE(WaitFor([&] { return (server = ChildRunning(process->processId(), "pylsp")) != 0; }, 60000))
        << "the server was not started";
    Shot(x.Display, QStringLiteral("site-dialog-7-server-starting"));
    ::kill(pid_t(process->processId()), SIGTERM);
    EXPECT_TRUE(process->waitForFinished(120000)) << "still running with the dialog open";
    const QString out = QString::fromLocal8Bit(process->readAll());
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 0) << out.right(4000).toStdString();
    EXPECT_FALSE(out.contains("AddressSanitizer") || out.contains("runtime error:")) << out.right(4000).toStdString();
    // The server went with the program.
    EXPECT_TRUE(WaitFor([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1/cmdline").arg(server)); }, 60000));
}

// A new site whose remote server is the suite's sshd, picked with the Remote tab's "...": the profile list, the
// host key, the browser in the server's home, "www" chosen; OK: the site's root and web address are stored and
// both trees list their sides.
TEST(SiteDialogXvfb, RemoteFolderChosenWithTheBrowser) {
    using namespace site_dialog_e2e;
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& servers = QvRemoteServers::Get();
    if (!servers.SshSkipReason().isEmpty() || servers.SshPort() <= 0) GTEST_SKIP() << qPrintable(servers.SshSkipReason());
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    const QString home = servers.Home();
    QDir(home + QStringLiteral("/www")).removeRecursively();
    PutTestFile(home + QStringLiteral("/www/served.html"), "<p>served</p>");
    servers.GiveToUser(home);
    const QString local = copy.Root() + QStringLiteral("/blog");
    PutTestFile(local + QStringLiteral("/index.html"), "<p>");
    PutTestFile(local + QStringLiteral("/app.py"), "import os\nprint(undefined_name)\n");
    TEntry e;
    e.Name = QStringLiteral("Box");
    e.Address = QStringLiteral("localhost");
    e.UserName = servers.UserName();
    e.Password = servers.Password();
    e.Port = servers.SshPort();
    e.Server = 3;
    SaveProfiles(ProfilesFilePath(copy.DataFolder), {e});
    const QString trace = copy.TraceFile();
    TChild process;
    copy.Start(process, {}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(trace).contains("StartupTimer() - Done!"); }, 60000));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    const QRect sites = ShowSitesPanel(x.Display, window, trace);
    ASSERT_FALSE(sites.isEmpty());
    ASSERT_TRUE(ChooseSiteMenuEntry(x.Display, window, trace, QStringLiteral("msNew")));
    qulonglong dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = WindowByName(x.Display, "^ ?Sites$")) != 0; }, 10000));
    // The new site's name is typed in place once the dialog holds the focus.
    ASSERT_TRUE(WaitFor([&] { return Xdotool(x.Display, {"getwindowfocus"}, 2000).trimmed().toULongLong() == dialog; }, 10000));
    QThread::msleep(300);
    Xdotool(x.Display, {"key", "--clearmodifiers", "ctrl+a"});
    Xdotool(x.Display, {"type", "--delay", "30", "Blog"}, 10000);
    Xdotool(x.Display, {"key", "Return"});
    QRect path;
    ASSERT_TRUE(WaitFor([&] { return (path = LastTracedRect(trace, QStringLiteral("| txtLocalPath | Rect="))).isValid(); }, 5000));
    ClickInWindow(x.Display, dialog, path.center());
    Xdotool(x.Display, {"type", "--delay", "10", local}, 20000);

    // "...": the profile list, the host key, then the browser in the server's home.
    const QRect browse = LastTracedRect(trace, QStringLiteral("| btnRemotePath | Rect="));
    ASSERT_TRUE(browse.isValid());
    ClickInWindow(x.Display, dialog, browse.center());
    qulonglong list = 0;
    ASSERT_TRUE(WaitFor([&] { return (list = WindowByName(x.Display, "FTP Profiles")) != 0; }, 10000));
    // Return takes the profile once the list holds the focus (again while the list stays: a key lost on a loaded
    // machine changes nothing).
    ASSERT_TRUE(WaitFor([&] {
        if ((list = WindowByName(x.Display, "FTP Profiles")) == 0) return true;
        Xdotool(x.Display, {"windowfocus", "--sync", QString::number(list)});
        if (Xdotool(x.Display, {"getwindowfocus"}, 2000).trimmed().toULongLong() == list)
            Xdotool(x.Display, {"key", "--clearmodifiers", "Return"});
        return WaitFor([&] { return WindowByName(x.Display, "FTP Profiles") == 0; }, 3000);
    }, 20000));
    ASSERT_TRUE(AnswerHostKey(x.Display, trace, false));
    qulonglong browser = 0;
    ASSERT_TRUE(WaitFor([&] { return (browser = WindowByName(x.Display, "^Box: ")) != 0; }, 15000));
    QRect rows;
    ASSERT_TRUE(WaitFor([&] { return (rows = LastTracedRect(trace, QStringLiteral("| FTPListView | Rect="))).isValid(); }, 8000));
    QThread::msleep(300);
    ClickInWindow(x.Display, browser, QPoint(rows.x() + 60, rows.bottom() - 8));
    Xdotool(x.Display, {"type", "--delay", "60", "www"});
    QThread::msleep(400);
    Shot(x.Display, QStringLiteral("site-dialog-6-browser"));
    ClickInWindow(x.Display, browser, LastTracedRect(trace, QStringLiteral("| btnOpen | Rect=")).center());
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Box: ") == 0; }, 8000));
    QThread::msleep(400);
    Shot(x.Display, QStringLiteral("site-dialog-7-remote-chosen"));

    // The language-server tab: New, pylsp for ".py".
    const QString pylsp = QStandardPaths::findExecutable(QStringLiteral("pylsp"));
    if (!pylsp.isEmpty()) {
        ClickInWindow(x.Display, dialog, LastTracedRect(trace, QStringLiteral("Dialog Sites | txtRemotePath | Rect=")).center());
        Xdotool(x.Display, {"key", "ctrl+Tab"});
        QThread::msleep(300);
        Xdotool(x.Display, {"key", "ctrl+Tab"});
        QRect newLsp;
        ASSERT_TRUE(WaitFor([&] { return (newLsp = LastTracedRect(trace, QStringLiteral("Dialog Sites | btnNewLSP | Rect="))).isValid(); }, 5000));
        ClickInWindow(x.Display, dialog, newLsp.center());
        // The newest window of a title (the server and the extension dialogs share theirs).
        auto newest = [&](const QString& Pattern) {
            qulonglong best = 0;
            for (const QString& id : Xdotool(x.Display, {"search", "--onlyvisible", "--name", Pattern}, 3000).split(u'\n', Qt::SkipEmptyParts))
                best = std::max(best, id.toULongLong());
            return best;
        };
        qulonglong lsp = 0;
        ASSERT_TRUE(WaitFor([&] { return LastTracedRect(trace, QStringLiteral("| EditCommand | Rect=")).isValid() && (lsp = newest("^ ?LSP$")) != 0; }, 8000));
        QThread::msleep(300);
        auto typeInto = [&](qulonglong Win, const QString& Field, const QString& Text) {
            ClickInWindow(x.Display, Win, LastTracedRect(trace, QStringLiteral("| ") + Field + QStringLiteral(" | Rect=")).center());
            Xdotool(x.Display, {"key", "--clearmodifiers", "ctrl+a", "BackSpace"});
            if (!Text.isEmpty()) Xdotool(x.Display, {"type", "--delay", "20", Text}, 20000);
        };
        typeInto(lsp, "cboServerName", "pylsp");
        typeInto(lsp, "EditCommand", pylsp);
        typeInto(lsp, "EditArguments", QString());
        const QRect lspOk = LastTracedRect(trace, QStringLiteral("| btnOk | Rect="));
        ClickInWindow(x.Display, lsp, LastTracedRect(trace, QStringLiteral("| btnAddExt | Rect=")).center());
        qulonglong ext = 0;
        ASSERT_TRUE(WaitFor([&] { return LastTracedRect(trace, QStringLiteral("| txtExtension | Rect=")).isValid() && (ext = newest("^ ?LSP$")) != lsp; }, 8000));
        QThread::msleep(300);
        typeInto(ext, "txtExtension", "py");
        typeInto(ext, "cboLangId", "python");
        ClickInWindow(x.Display, ext, LastTracedRect(trace, QStringLiteral("| btnOk | Rect=")).center());
        ASSERT_TRUE(WaitFor([&] { return newest("^ ?LSP$") == lsp; }, 5000));
        QThread::msleep(300);
        Shot(x.Display, QStringLiteral("site-dialog-9-lsp-server"));
        ClickInWindow(x.Display, lsp, lspOk.center());
        ASSERT_TRUE(WaitFor([&] { return newest("^ ?LSP$") == 0; }, 5000));
        QThread::msleep(300);
        Shot(x.Display, QStringLiteral("site-dialog-10-lsp-tab"));
    }
    const QRect ok = LastTracedRect(trace, QStringLiteral("Dialog Sites | btnOk | Rect="));
    ASSERT_TRUE(ok.isValid());
    ClickInWindow(x.Display, dialog, ok.center());
    ASSERT_TRUE(WaitFor([&] { return ReadAll(trace).contains("Sites caption: Sites - Blog"); }, 10000))
        << ReadAll(trace).right(2000).constData();
    {
        auto ini = OpenSitesIni(copy.DataFolder);
        const TSiteSettings s = ReadSite(*ini, QStringLiteral("Blog"));
        EXPECT_EQ(s.Profile, QStringLiteral("Box"));
        EXPECT_EQ(s.RemoteRootPath, home + QStringLiteral("/www"));
        EXPECT_EQ(s.WebPath, QStringLiteral("http://127.0.0.1"));
    }
    // Both sides listed: the local tree at once, the remote tree from its button.
    EXPECT_TRUE(WaitFor([&] { return ReadAll(trace).contains("|>index.html"); }, 8000));
    const QRect remoteTab = LastTracedRect(trace, QStringLiteral("Sites widget stRemote |"));
    ClickInWindow(x.Display, window, remoteTab.center());
    // The panel's own connection asks about the key once more (the browser's answer was for its connection only).
    // The site's language server asks once whether it may start (the program's trust question) as soon as the site
    // is active, which can be before the remote tree is listed: a click on the tab while that question is up does
    // not reach the tab, so it is answered (Yes) and the tab clicked again.
    const bool withPylsp = !QStandardPaths::findExecutable(QStringLiteral("pylsp")).isEmpty();
    bool trusted = false;
    EXPECT_TRUE(WaitFor([&] {
        if (WindowByName(x.Display, "Untrusted key")) AnswerHostKey(x.Display, trace);
        if (withPylsp && !trusted && ReadAll(trace).contains("wants to start this language server") &&
            AnswerShown(x.Display, "^Confirm") > 0) {
            trusted = true;
            QThread::msleep(300);
            ClickInWindow(x.Display, window, remoteTab.center());
        }
        return ReadAll(trace).contains("|>served.html");
    }, 30000)) << ReadAll(trace).right(2000).constData();
    QThread::msleep(300);
    Shot(x.Display, QStringLiteral("site-dialog-8-remote-tree"));
    if (withPylsp) {
        // A Python file of the local tree (root, app.py, index.html) opened from its menu: pylsp's diagnostics,
        // once the trust question (above, or now) is answered.
        if (!trusted) EXPECT_TRUE(WaitFor([&] { return AnswerShown(x.Display, "^Confirm") > 0; }, 20000));
        EXPECT_TRUE(WaitFor([&] { return ReadAll(trace).contains("LSP - pylsp is running!"); }, 30000));
        ClickInWindow(x.Display, window, LastTracedRect(trace, QStringLiteral("Sites widget stLocal |")).center());
        QThread::msleep(500);
        const QRect page = LastTracedRect(trace, QStringLiteral("Sites widget ElPageControl1 |"));
        ClickInWindow(x.Display, window, page.topLeft() + QPoint(40, 10));
        QThread::msleep(300);
        // Down to app.py, then Open of the tree's menu (the Menu key), by its name.
        Xdotool(x.Display, {"key", "--delay", "150", "Down"});
        ASSERT_TRUE(ChooseInMenu(x.Display, trace, [&] { Xdotool(x.Display, {"key", "Menu"}); }, {"popLocal", "lmOpen"}));
        const QString mark = QStringLiteral("LSPDiagnostics - ") + local + QStringLiteral("/app.py | ");
        EXPECT_TRUE(WaitFor([&] {
            const QString t = QString::fromUtf8(ReadAll(trace));
            const qsizetype at = t.lastIndexOf(mark);
            return at >= 0 && t.mid(at, t.indexOf(u'\n', at) - at).contains(QStringLiteral("undefined name"));
        }, 60000)) << ReadAll(trace).right(3000).constData();
        QThread::msleep(500);
        Shot(x.Display, QStringLiteral("site-dialog-11-diagnostics"));
    }
    QuitByKeys(x.Display, window, process);
    EXPECT_EQ(process->state(), QProcess::NotRunning);
}
