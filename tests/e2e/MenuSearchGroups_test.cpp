// The menu search in the real program under Xvfb, as a new user types into it: a menu command run from the list,
// and a theme manager page that opens the theme manager on that page.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

TEST(MenuSearchXvfb, RunsAMenuCommandAndOpensTheThemeManagerOnTheChosenPage) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[Window]\r\nThemeManagerPage=0\r\n"));
    // The theme manager's styles and colour themes.
    const QString src = QvTestSourceDir() + "/InstallData";
    for (const char* dir : {"/Styles", "/Syntax color themes"}) {
        QDir().mkpath(copy.DataFolder + dir);
        for (const QString& f : QDir(src + dir).entryList(QDir::Files)) QFile::copy(src + dir + "/" + f, copy.DataFolder + dir + "/" + f);
    }
    const QString doc = copy.Root() + "/doc.txt";
    PutTestFile(doc, "text\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {doc}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + doc); }, 10000));
    QThread::msleep(500);
    auto type = [&](const QString& Text) {
        Xdotool(x.Display, {"type", "--delay", "40", Text}, 8000);
        QThread::msleep(400);
    };
    // A change, then Save found by its menu path and run with Enter.
    Keys(x.Display, window, {"End"});
    type("X");
    ASSERT_TRUE(RunMenuSearch(x.Display, window, copy.TraceFile(), QString::fromUtf8("File → Save")));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(doc).startsWith("textX"); }, 10000)) << ReadAll(doc).constData();

    // An editor colour element (one no menu item shares): the theme manager on its editor colours page.
    ASSERT_TRUE(RunMenuSearch(x.Display, window, copy.TraceFile(), "line comment"));
    qulonglong themes = 0;
    EXPECT_TRUE(WaitFor([&] {
        const QString ids = Xdotool(x.Display, {"search", "--onlyvisible", "--name", "^Themes$"}, 3000);
        return (themes = ids.section(u'\n', 0, 0).toULongLong()) != 0;
    }, 8000));
    if (themes) {
        // Closing it stores the page it shows.
        Keys(x.Display, themes, {"Escape"});
        EXPECT_TRUE(WaitFor([&] { return Xdotool(x.Display, {"search", "--onlyvisible", "--name", "^Themes$"}, 3000).trimmed().isEmpty(); }, 5000));
    }
    Keys(x.Display, window, {"ctrl+q"});
    EXPECT_TRUE(q->waitForFinished(10000));
    const QByteArray ini = ReadAll(copy.DataFolder + "/Quillon.ini");
    const QString settings = QString::fromUtf16(reinterpret_cast<const char16_t*>(ini.constData() + 2), (ini.size() - 2) / 2);
    EXPECT_TRUE(settings.contains("ThemeManagerPage=1")) << settings.toStdString();
}
