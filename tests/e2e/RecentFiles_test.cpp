// The recent-files window in the real program under Xvfb on a fresh data folder: four files opened and closed,
// the Open button's arrow shows them under the button, two typed letters narrow the list, a click on an entry
// opens it and closes the window, and a click elsewhere in the program hides it; the Favourites button adds the
// active document to the favourites file once.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

using namespace e2e;

namespace recent_e2e {

// The Documents panel on the left, from the main window's top-left: its first row, a row's height, and the
// Close button of its toolbar.
const QPoint kDocRow0(60, 120);
const int kDocRowHeight = 20;
const QPoint kDocClose(53, 91);

TEST(RecentFilesXvfb, ArrowOfOpenListsTheFilesAFilterNarrowsAClickOpens) {
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    QStringList files;
    for (const char* n : {"alpha.txt", "beta.cpp", "delta.txt", "gamma.py"}) {
        files << copy.Root() + "/" + QLatin1String(n);
        PutTestFile(files.last(), QByteArray("text of ") + n + "\n");
    }
    TXvfb x;
    if (!x.Start()) GTEST_SKIP() << "no Xvfb";
    TChild q;
    copy.Start(q, files, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + files.last()); }, 10000));
    auto caption = [&] { return WindowCaption(x.Display, window); };
    ASSERT_TRUE(WaitFor([&] { return caption().endsWith("gamma.py"); }, 5000));
    for (int i = 0; i < 4; ++i) {
        const QString before = caption();
        Keys(x.Display, window, {"ctrl+w"});
        ASSERT_TRUE(WaitFor([&] { return caption() != before; }, 5000)) << i;
    }
    // The arrow of the toolbar's Open button (second button of the main toolbar).
    const QPoint main = WindowTopLeft(x.Display, window);
    ClickOnScreen(x.Display, main + QPoint(54, 42));
    qulonglong recent = 0;
    ASSERT_TRUE(WaitFor([&] { return (recent = WindowByName(x.Display, "^Recent files$")) != 0; }, 5000));
    const QPoint at = WindowTopLeft(x.Display, recent);
    EXPECT_LT(std::abs(at.x() - (main.x() + 33)), 30) << "under the Open button";
    // Two letters narrow the list: the traced filter shows them applied, gamma.py ranked first, before the click.
    // Typed again (over what arrived) only when the trace shows they did not all arrive.
    const auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    const QString applied = "Recent files filter: ga | First=" + files.last() + "\r\n";
    // It asks for the focus itself; where the X server passed over that request, it is given the focus as a click
    // would.
    if (!WaitForFocus(x.Display, recent, 5000)) Xdotool(x.Display, {"windowfocus", "--sync", QString::number(recent)}, 5000);
    ASSERT_TRUE(WaitForFocus(x.Display, recent, 5000)) << "the recent-files window never took the focus";
    bool narrowed = false;
    for (int attempt = 0; attempt < 3 && !narrowed; ++attempt) {
        if (attempt > 0) Keys(x.Display, recent, {"ctrl+a"});
        Xdotool(x.Display, {"type", "--delay", "40", "ga"}, 10000);
        narrowed = WaitFor([&] { return trace().contains(applied); }, 5000);
    }
    ASSERT_TRUE(narrowed) << (WindowByName(x.Display, "^Recent files$") ? "" : "the window closed; ")
                          << trace().section("Recent files filter:", -1).toStdString();
    // The first row is the best match: gamma.py.
    ClickOnScreen(x.Display, at + QPoint(150, 46));
    EXPECT_TRUE(WaitFor([&] { return caption().endsWith("/gamma.py"); }, 5000)) << caption().toStdString();
    EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Recent files$") == 0; }, 5000));
    // Shown again, a click in the editor hides it. (On a loaded machine the arrow's click, right after the window's
    // own close and the file's opening, was once lost: it is given again only while no window has come.)
    bool again = false;
    for (int attempt = 0; attempt < 3 && !again; ++attempt) {
        ClickOnScreen(x.Display, main + QPoint(54, 42));
        again = WaitFor([&] { return WindowByName(x.Display, "^Recent files$") != 0; }, 5000);
    }
    ASSERT_TRUE(again);
    ClickOnScreen(x.Display, main + QPoint(700, 400));
    EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Recent files$") == 0; }, 5000));
    Keys(x.Display, window, {"ctrl+q"});
    EXPECT_TRUE(q->waitForFinished(10000));
}

}  // namespace recent_e2e

namespace recent_e2e {

// The client area's top-left on the screen, as the X server has it (under a window manager xdotool's geometry
// counts the frame twice).
QPoint ClientTopLeft(const QString& Display, qulonglong Window) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", Display);
    p.setProcessEnvironment(env);
    p.start("xwininfo", {"-id", QString::number(Window)});
    if (!p.waitForFinished(5000)) return {};
    const QString out = QString::fromLocal8Bit(p.readAll());
    auto value = [&](const QString& Key) { return out.section(Key, 1, 1).section(u'\n', 0, 0).trimmed().toInt(); };
    return QPoint(value("Absolute upper-left X:"), value("Absolute upper-left Y:"));
}

void Shot(const QString& Display, const QString& Name) {
    if (qEnvironmentVariableIsSet("QV_SHOTS"))
        SaveScreenshot(Display, qEnvironmentVariable("QV_SHOTS") + "/" + Name);
}

// Under a real window manager, a click into another program's window takes the activation from Quillon: the
// recent-files window hides.
TEST(RecentFilesXvfb, AClickIntoAnotherProgramHidesTheWindow) {
    if (QStandardPaths::findExecutable("openbox").isEmpty() || QStandardPaths::findExecutable("xmessage").isEmpty())
        GTEST_SKIP() << "openbox or xmessage missing (scripts/install-deps.sh)";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    const QString file = copy.Root() + "/alpha.txt";
    PutTestFile(file, "alpha\n");
    TXvfb x;
    if (!x.Start()) GTEST_SKIP() << "no Xvfb";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.Display);
    TChild wm, other;
    ASSERT_TRUE(StartOpenbox(x.Display, wm)) << "openbox did not take the display";
    other->setProcessEnvironment(env);
    qulonglong otherWindow = 0;
    for (int attempt = 0; attempt < 3 && !otherWindow; ++attempt) {
        // Started again when its window never maps (it can lose the display while openbox takes it over).
        if (other->state() != QProcess::NotRunning) {
            other->kill();
            other->waitForFinished(3000);
        }
        other->start("xmessage", {"-geometry", "300x120+900+820", "-title", "Other program", "another program"});
        WaitFor([&] { return (otherWindow = WindowByName(x.Display, "^Other program$")) != 0; }, 5000);
    }
    ASSERT_NE(otherWindow, 0u) << other->readAll().constData();

    TChild q;
    copy.Start(q, {file}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    auto caption = [&] { return WindowCaption(x.Display, window); };
    ASSERT_TRUE(WaitFor([&] { return caption().endsWith("alpha.txt"); }, 10000));
    Keys(x.Display, window, {"ctrl+w"});
    ASSERT_TRUE(WaitFor([&] { return !caption().endsWith("alpha.txt"); }, 5000));
    const QPoint main = ClientTopLeft(x.Display, window);
    qulonglong recent = 0;
    for (int attempt = 0; attempt < 3 && !recent; ++attempt) {
        ClickOnScreen(x.Display, main + QPoint(54, 42));
        WaitFor([&] { return (recent = WindowByName(x.Display, "^Recent files$")) != 0; }, 5000);
    }
    Shot(x.Display, "recent-openbox.png");
    ASSERT_NE(recent, 0u) << "the Open button's arrow showed no recent-files window; main at " << main.x() << "," << main.y();
    ClickOnScreen(x.Display, ClientTopLeft(x.Display, otherWindow) + QPoint(150, 30));
    EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Recent files$") == 0; }, 5000))
        << "the window stayed over the other program";
    Keys(x.Display, window, {"ctrl+q"});
    EXPECT_TRUE(q->waitForFinished(10000));
}

// View > Documents panel lists the open tabs; a click on a row activates its tab; Close on two selected rows
// closes exactly those.
TEST(DocumentListXvfb, ListsTheTabsAClickActivatesCloseClosesTheSelectedRows) {
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    QStringList files;
    for (const char* n : {"one.txt", "two.txt", "three.txt"}) {
        files << copy.Root() + "/" + QLatin1String(n);
        PutTestFile(files.last(), QByteArray("text of ") + n + "\n");
    }
    TXvfb x;
    if (!x.Start()) GTEST_SKIP() << "no Xvfb";
    TChild q;
    copy.Start(q, files, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("StartupTimer() - Done!"); }, 30000));
    auto caption = [&] { return WindowCaption(x.Display, window); };
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + files.last()); }, 10000));
    // View > Panels > Documents.
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"ViewMenu", "ViewPanels", "ViewDocumentsPanel"}));
    QThread::msleep(800);
    Shot(x.Display, "doclist.png");
    const QPoint main = WindowTopLeft(x.Display, window);
    auto row = [&](int Row) { return main + kDocRow0 + QPoint(0, Row * kDocRowHeight); };
    // A click on each row activates a tab of its own: the three rows stand for the three documents.
    QStringList shown;
    for (int r = 0; r < 3; ++r) {
        const QString before = caption();
        ClickOnScreen(x.Display, row(r));
        if (r > 0) EXPECT_TRUE(WaitFor([&] { return caption() != before; }, 5000)) << "row " << r;
        QThread::msleep(200);
        shown << caption().section(u'/', -1);
    }
    EXPECT_EQ(QStringList(shown).filter(".txt").size(), 3) << shown.join(", ").toStdString();
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), 3) << shown.join(", ").toStdString();
    // Rows 0 and 1 selected (a click, a Ctrl-click), Close on the panel's toolbar: the document of row 2 stays.
    ClickOnScreen(x.Display, row(0));
    QThread::msleep(200);
    Xdotool(x.Display, {"mousemove", QString::number(row(1).x()), QString::number(row(1).y())}, 3000);
    Xdotool(x.Display, {"keydown", "ctrl", "click", "1", "keyup", "ctrl"}, 3000);
    QThread::msleep(300);
    ClickOnScreen(x.Display, main + kDocClose);
    EXPECT_TRUE(WaitFor([&] { return caption().endsWith(u'/' + shown.value(2)); }, 5000)) << caption().toStdString();
    Shot(x.Display, "doclist-closed.png");
    // Only that one is left: closing it leaves no document.
    Keys(x.Display, window, {"ctrl+w"});
    EXPECT_TRUE(WaitFor([&] { return !caption().contains(".txt"); }, 5000)) << caption().toStdString();
    Keys(x.Display, window, {"ctrl+q"});
    EXPECT_TRUE(q->waitForFinished(10000));
}

}  // namespace recent_e2e

namespace recent_e2e {

// The favourites file as the window writes it: UTF-16 LE with its mark, one path a line.
QByteArray FavouritesBytes(const QStringList& Paths) {
    QByteArray out("\xFF\xFE", 2);
    for (const QString& p : Paths) {
        const QString line = p + QStringLiteral("\r\n");
        out.append(reinterpret_cast<const char*>(line.utf16()), line.size() * 2);
    }
    return out;
}

// The Favourites button with a document active: Add to favorites writes its path to Data/FavoriteFiles.txt and
// lists it; a second add finds it there and leaves the file untouched.
TEST(RecentFilesXvfb, FavouritesButtonAddsTheActiveDocumentOnce) {
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    const QString file = copy.Root() + "/favourite.txt";
    PutTestFile(file, "a favourite\n");
    const QString favourites = copy.DataFolder + "/Data/FavoriteFiles.txt";
    TXvfb x;
    if (!x.Start()) GTEST_SKIP() << "no Xvfb";
    TChild q;
    copy.Start(q, {file}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    const auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    ASSERT_TRUE(WaitFor([&] { return trace().contains("StartupTimer() - Done!") && trace().contains("Loaded: " + file); }, 30000));
    ASSERT_TRUE(WaitFor([&] { return WindowCaption(x.Display, window).endsWith("favourite.txt"); }, 5000));
    EXPECT_FALSE(QFileInfo::exists(favourites));

    // The window from the Favourites button, Add to favorites in it; succeeds once the add has finished.
    qulonglong recent = 0;
    const auto addFromButton = [&](const char* Picture) {
        const qsizetype mark = trace().size();
        const QRect fav = MainToolbarButton(copy.TraceFile(), QStringLiteral("tbFavoriteFiles"));
        if (!fav.isValid()) return ::testing::AssertionFailure() << "the Favourites button is not traced";
        ClickOnScreen(x.Display, ClientTopLeft(x.Display, window) + fav.center());
        if (!WaitFor([&] { return (recent = WindowByName(x.Display, "^Recent files$")) != 0; }, 5000))
            return ::testing::AssertionFailure() << "the Favourites button showed no window\n" << trace().mid(mark).toStdString();
        const QRect add = TracedPlace(copy.TraceFile(), QStringLiteral("Recent files"), QStringLiteral("btnAddToFavorites"));
        if (!add.isValid()) return ::testing::AssertionFailure() << "the Add to favorites button is not traced";
        Shot(x.Display, QLatin1String(Picture));
        ClickOnScreen(x.Display, ClientTopLeft(x.Display, recent) + add.center());
        if (!WaitFor([&] { return trace().mid(mark).contains("Recent files - Add to favorites done"); }, 5000))
            return ::testing::AssertionFailure() << "Add to favorites was not clicked\n" << trace().mid(mark).toStdString();
        return ::testing::AssertionSuccess();
    };
    const auto closeWindow = [&] {
        Keys(x.Display, recent, {"Escape"});
        return WaitFor([&] { return WindowByName(x.Display, "^Recent files$") == 0; }, 5000);
    };

    ASSERT_TRUE(addFromButton("favourites-empty.png"));
    EXPECT_TRUE(WaitFor([&] { return trace().contains("Recent files rows: " + file); }, 5000)) << "the window lists the new favourite";
    Shot(x.Display, "favourites-added.png");
    const QByteArray written = ReadAll(favourites);
    EXPECT_EQ(written, FavouritesBytes({file}));
    // The time to the nanosecond and the inode: a rewrite through a temporary file changes both.
    const auto stamp = [&] {
        struct stat st {};
        if (::stat(QFile::encodeName(favourites).constData(), &st) != 0) return std::pair<qint64, qint64>(-1, -1);
        return std::pair<qint64, qint64>(qint64(st.st_ino), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
    };
    const auto before = stamp();
    ASSERT_TRUE(closeWindow());

    // The same document added again: the file is neither rewritten nor changed.
    ASSERT_TRUE(addFromButton("favourites-again.png"));
    EXPECT_EQ(stamp(), before) << "the favourites file was written again";
    EXPECT_EQ(ReadAll(favourites), written);
    EXPECT_TRUE(closeWindow());
    Keys(x.Display, window, {"ctrl+q"});
    EXPECT_TRUE(q->waitForFinished(10000));
}

}  // namespace recent_e2e
