// The Home tab's start page in the real program under Xvfb on a fresh data folder: three files opened and closed
// are listed; typing part of one name ranks it first and marks it, Enter opens exactly that file.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace startpage_e2e {

TEST(StartPageXvfb, TypedNameRanksFirstAndEnterOpensIt) {
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    QStringList files;
    for (const char* n : {"alpha.txt", "beta.txt", "gamma.txt"}) {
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
    ASSERT_TRUE(WaitFor([&] { return caption().endsWith("gamma.txt"); }, 5000));
    for (int i = 0; i < 3; ++i) {
        const QString before = caption();
        Keys(x.Display, window, {"ctrl+w"});
        ASSERT_TRUE(WaitFor([&] { return caption() != before; }, 5000)) << i;
    }
    Keys(x.Display, window, {"alt+F8"});
    ASSERT_TRUE(WaitFor([&] { return caption().endsWith("Home"); }, 5000)) << caption().toStdString();
    // Showing Home gives the filter box the focus in the same step.
    Xdotool(x.Display, {"type", "--delay", "40", "gam"}, 10000);
    Keys(x.Display, window, {"Return"});
    EXPECT_TRUE(WaitFor([&] { return caption().endsWith("/gamma.txt"); }, 5000)) << caption().toStdString();
    Keys(x.Display, window, {"ctrl+q"});
    EXPECT_TRUE(q->waitForFinished(10000));
}

}  // namespace startpage_e2e
