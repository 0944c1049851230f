// The real program under Xvfb, as a new user makes a site: View > Panels > Sites panel, the site menu's "Create
// new site...", a name typed in place, the local folder typed, the three tabs looked at (photographed when
// QV_SCREENSHOTS names a folder), OK: Data/Sites.ini holds the site and the panel opens it.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include "app/sites/engine/Sites.h"
#include "common/QvIniFiles.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace e2e;

namespace site_dialog_e2e {

QRect LastRect(const QString& Trace, const QString& Needle) {
    const QStringList lines = QString::fromUtf8(ReadAll(Trace)).split(QStringLiteral("\r\n"));
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines[i].contains(Needle)) return EditorRect(lines[i]);
    return {};
}

void ClickAt(const QString& Display, qulonglong Window, const QPoint& P) {
    Xdotool(Display, {"mousemove", "--window", QString::number(Window), QString::number(P.x()), QString::number(P.y()),
                      "click", "1"});
}

void Shot(const QString& Display, const QString& Name) {
    const QString dir = qEnvironmentVariable("QV_SCREENSHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), Display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("import"), {"-window", "root", dir + "/" + Name + ".png"});
    p.waitForFinished(10000);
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
    QRect sites;
    for (int i = 0; i < 3 && sites.isEmpty(); ++i) {
        if (i > 0) Keys(x.Display, window, {"Escape"});
        Keys(x.Display, window, {"ctrl+h"});
        QThread::msleep(300);
        Xdotool(x.Display, {"type", "--delay", "30", "Sites"}, 10000);
        QThread::msleep(500);
        Keys(x.Display, window, {"Return"});
        WaitFor([&] { return !(sites = LastRect(trace, QStringLiteral("Sites widget stSites |"))).isEmpty(); }, 5000);
    }
    ASSERT_FALSE(sites.isEmpty());
    // The site menu's first entry.
    ASSERT_TRUE(ClickOpensMenu(x.Display, window, sites, trace, QStringLiteral("popMenuSites"), QStringLiteral("msNew")));
    Shot(x.Display, QStringLiteral("site-dialog-0-menu"));
    Xdotool(x.Display, {"key", "--delay", "100", "Down", "Return"});
    qulonglong dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = WindowByName(x.Display, "^ ?Sites$")) != 0; }, 10000));
    QThread::msleep(500);
    // The new site's name is open for typing.
    Xdotool(x.Display, {"key", "--clearmodifiers", "ctrl+a"});
    Xdotool(x.Display, {"type", "--delay", "30", "Blog"}, 10000);
    Xdotool(x.Display, {"key", "Return"});
    QRect path;
    ASSERT_TRUE(WaitFor([&] { return (path = LastRect(trace, QStringLiteral("| txtLocalPath | Rect="))).isValid(); }, 5000));
    ClickAt(x.Display, dialog, path.center());
    Xdotool(x.Display, {"type", "--delay", "10", local}, 20000);
    QThread::msleep(300);
    Shot(x.Display, QStringLiteral("site-dialog-1-remote"));
    // The other two tabs (Ctrl+Tab from a field of the tabs).
    const QRect remote = LastRect(trace, QStringLiteral("| txtRemotePath | Rect="));
    ASSERT_TRUE(remote.isValid());
    ClickAt(x.Display, dialog, remote.center());
    Xdotool(x.Display, {"key", "ctrl+Tab"});
    QThread::msleep(400);
    Shot(x.Display, QStringLiteral("site-dialog-2-test"));
    Xdotool(x.Display, {"key", "ctrl+Tab"});
    QThread::msleep(400);
    Shot(x.Display, QStringLiteral("site-dialog-3-lsp"));
    const QRect ok = LastRect(trace, QStringLiteral("| btnOk | Rect="));
    ASSERT_TRUE(ok.isValid());
    ClickAt(x.Display, dialog, ok.center());
    EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^ ?Sites$") == 0; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(trace).contains("Sites caption: Sites - Blog"); }, 10000))
        << ReadAll(trace).right(2000).constData();
    Shot(x.Display, QStringLiteral("site-dialog-4-opened"));
    // The local tree's context menu.
    const QRect trees = LastRect(trace, QStringLiteral("Sites widget ElPageControl1 |"));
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
    for (int i = 0; i < 3 && process->state() == QProcess::Running; ++i) {
        Keys(x.Display, window, {"ctrl+q"});
        process->waitForFinished(5000);
    }
    EXPECT_EQ(process->state(), QProcess::NotRunning);
}
