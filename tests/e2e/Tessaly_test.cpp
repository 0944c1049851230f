// Tessaly, the syntax-definition editor, under Xvfb as a new user runs it beside Quillon on a fresh data folder:
// a definition from the command line on the Options page, a sample line saved through the File menu by keyboard,
// Close without a question, Exit with one; two paths and the recent list; the crash copy of the 30-second timer
// reloaded by "/restart" after the process was killed.
#include "E2eSupport.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

struct TTessaly {
    TXvfb x;
    TPortableCopy copy;
    TChild process;
    qulonglong window = 0;

    bool Prepare() {
        return x.Start() && copy.Ok && QFileInfo::exists(copy.App + "/Tessaly") && copy.InstallDataFolder(QString());
    }
    bool Start(const QStringList& Arguments) {
        process->setProcessEnvironment(copy.Environment("xcb", x.Display));
        process->setWorkingDirectory(copy.DataFolder);
        process->start(copy.App + "/Tessaly", Arguments);
        if (!process->waitForStarted(5000)) return false;
        return WaitFor([&] { return (window = WindowByName(x.Display, "^Qv Tessaly", 600)) != 0; }, 20000);
    }
    // A click at a point of the window (window coordinates).
    void Click(int X, int Y) {
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(X), QString::number(Y)});
        Xdotool(x.Display, {"click", "1"});
        QThread::msleep(300);
    }
    void Menu(const QStringList& Keys_) {
        Keys(x.Display, window, {"alt+f"});
        QThread::msleep(400);
        for (const QString& k : Keys_) {
            Xdotool(x.Display, {"key", k});
            QThread::msleep(200);
        }
    }
    QString Syntax(const QString& Name) const { return copy.DataFolder + "/Syntax/" + Name; }
};

QString Utf16(const QByteArray& bytes) {
    if (!bytes.startsWith("\xFF\xFE")) return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

// Side buttons (window coordinates at 96 dpi): 34 pixels apart from the first at y = 41.
int SideButtonY(int Page) { return 41 + 34 * Page; }

}  // namespace

TEST(TessalyXvfb, OptionsPageSampleSavedCloseAndExit) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TTessaly t;
    ASSERT_TRUE(t.Prepare());
    ASSERT_TRUE(t.Start({"Syntax/css.syx"}));
    QThread::msleep(500);
    const QImage shot = GrabWindow(t.x.Display, t.window, QRect(0, 0, 993, 656));
    shot.save(t.copy.Root() + "/tessaly-options.png");
    // The Options page with its values: the option grid holds text in its value column.
    EXPECT_GT(InkRows(shot, QRect(420, 60, 300, 400)).size(), 5u);

    // A line typed on the sample page, saved by keyboard through the File menu.
    t.Click(107, SideButtonY(7));
    t.Click(600, 300);
    Keys(t.x.Display, t.window, {"ctrl+End", "Return"});
    Xdotool(t.x.Display, {"type", "--delay", "20", "/* typed */"});
    QThread::msleep(300);
    t.Menu({"s"});
    ASSERT_TRUE(WaitFor([&] { return Utf16(ReadAll(t.Syntax("css.ini"))).contains("=/* typed */\r\n"); }, 10000))
        << ReadAll(t.Syntax("css.ini")).left(200).constData();
    EXPECT_TRUE(ReadAll(t.Syntax("css.syx")).startsWith("\xFF\xFE;\0{\0}\0"));

    // Close asks nothing, and neither does Exit then.
    t.Menu({"c"});
    QThread::msleep(800);
    auto otherWindow = [&] {
        const QString ids = Xdotool(t.x.Display, {"search", "--onlyvisible", "--name", "Qv Tessaly"}, 3000);
        for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
            if (id.toULongLong() != t.window) return id.toULongLong();
        return qulonglong(0);
    };
    EXPECT_EQ(otherWindow(), 0u);
    t.Menu({"x"});
    ASSERT_TRUE(t.process->waitForFinished(10000));

    // Another edit, then Exit: the save question comes; No leaves the files as they were.
    ASSERT_TRUE(t.Start({"Syntax/css.syx"}));
    QThread::msleep(500);
    t.Click(107, SideButtonY(7));
    t.Click(600, 300);
    Xdotool(t.x.Display, {"type", "--delay", "20", "more"});
    const QByteArray syx = ReadAll(t.Syntax("css.syx")), ini = ReadAll(t.Syntax("css.ini"));
    t.Menu({"x"});
    qulonglong question = 0;
    ASSERT_TRUE(WaitFor([&] { return (question = otherWindow()) != 0; }, 10000));
    Keys(t.x.Display, question, {"alt+n"});
    EXPECT_TRUE(t.process->waitForFinished(10000));
    EXPECT_EQ(ReadAll(t.Syntax("css.syx")), syx);
    EXPECT_EQ(ReadAll(t.Syntax("css.ini")), ini);
}

TEST(TessalyXvfb, TwoPathsRecentListAndTheCrashCopy) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TTessaly t;
    ASSERT_TRUE(t.Prepare());
    ASSERT_TRUE(t.Start({t.Syntax("json.syx"), t.Syntax("ini.syx")}));
    const QString mru = Utf16(ReadAll(t.copy.DataFolder + "/Data/MRUSyntax.txt"));
    EXPECT_EQ(mru, t.Syntax("ini.syx") + "\r\n" + t.Syntax("json.syx") + "\r\n");

    // An edit, then the timer's crash copy; the process dies before any save.
    t.Click(107, SideButtonY(7));
    t.Click(600, 300);
    Xdotool(t.x.Display, {"type", "--delay", "20", "crash"});
    const QString crash = t.copy.DataFolder + "/temp/SynEditCrashData.syx";
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(crash); }, 45000));
    QThread::msleep(500);
    t.process.Kill();
    EXPECT_EQ(ReadAll(t.copy.DataFolder + "/temp/SynEditCrashData.txt").trimmed(), t.Syntax("ini.syx").toLocal8Bit());

    t.process->close();
    ASSERT_TRUE(t.Start({"/restart"}));
    QThread::msleep(500);
    t.Menu({"s"});  // Save, not Save As: the reloaded definition has its path
    ASSERT_TRUE(WaitFor([&] { return Utf16(ReadAll(t.Syntax("ini.ini"))).contains("crash"); }, 10000));
    EXPECT_EQ(WindowByName(t.x.Display, "Save"), 0u);
}
