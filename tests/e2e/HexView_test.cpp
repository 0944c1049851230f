// The real program's hex view under Xvfb, as a new user meets it: a generated binary file opened with /BIN shows
// its dump (a screenshot is kept with the test results); Ctrl+End, "4", "1" and Ctrl+S append the byte 41; two
// Ctrl+Z and Ctrl+S give the original bytes back.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

TEST(HexViewXvfb, BinaryFileEditedInTheDumpAndUndone) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n")));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    QByteArray original;
    for (int i = 0; i < 300; ++i) original += char((i * 7) & 0xFF);
    const QString path = copy.Root() + "/data.bin";
    WriteTestFile(path, original);
    TChild q;
    copy.Start(q, {"/BIN", path}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = WindowByName(x.Display, "Quillon", 400)) != 0; }, 20000))
        << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] {
        return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("LoadFile() - Loaded: " + path + " |");
    }, 10000));
    QThread::msleep(500);
    const QImage dump = GrabWindow(x.Display, window, QRect(0, 0, 800, 500));
    const QString shots = qEnvironmentVariableIsSet("QV_E2E_SHOTS") ? qEnvironmentVariable("QV_E2E_SHOTS") : QDir::currentPath();
    dump.save(shots + "/hexview-dump.png");
    ASSERT_FALSE(dump.isNull());

    Keys(x.Display, window, {"ctrl+End"});
    QThread::msleep(200);
    Keys(x.Display, window, {"4"});
    Keys(x.Display, window, {"1"});
    QThread::msleep(200);
    Keys(x.Display, window, {"ctrl+s"});
    ASSERT_TRUE(WaitFor([&] { return ReadAll(path) == original + "A"; }, 8000)) << ReadAll(path).toHex().right(16).constData();
    GrabWindow(x.Display, window, QRect(0, 0, 800, 500)).save(shots + "/hexview-edited.png");

    Keys(x.Display, window, {"ctrl+z"});
    QThread::msleep(200);
    Keys(x.Display, window, {"ctrl+z"});
    QThread::msleep(200);
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(path) == original; }, 8000)) << ReadAll(path).size();
}

// A 16-bit view typed in after an 8-bit view was: in overwrite mode the four digits "0042" typed over the control
// character 0010 make it 0042 and move on to the next cell, where "004" and Shift+D make 004D. The hand-over opens
// the text file in the running program, beside the binary tab.
TEST(HexViewXvfb, SixteenBitCellTypedAfterAnEightBitTab) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=1\r\n")));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    const QString bin = copy.Root() + "/data.bin", text = copy.Root() + "/text.txt";
    QByteArray bytes;
    for (int i = 0; i < 40; ++i) bytes += char(i * 5);
    WriteTestFile(bin, bytes);
    WriteTestFile(text, QByteArray("A\x10" "BC\n"));
    const QProcessEnvironment env = copy.Environment("xcb", x.Display);
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    TChild q;
    copy.Start(q, {"/BIN", bin}, env);
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = WindowByName(x.Display, "Quillon", 400)) != 0; }, 20000))
        << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return trace().contains("LoadFile() - Loaded: " + bin + " |"); }, 10000));
    QThread::msleep(500);
    // The 8-bit tab: a byte typed at the end (insert mode), left unsaved.
    Keys(x.Display, window, {"ctrl+End"});
    QThread::msleep(200);
    Keys(x.Display, window, {"4"});
    Keys(x.Display, window, {"1"});
    QThread::msleep(200);

    TChild second;
    copy.Start(second, {"/HEX", text}, env);
    ASSERT_TRUE(second->waitForFinished(10000));
    ASSERT_TRUE(WaitFor([&] { return trace().contains("LoadFile() - Loaded: " + text + " |"); }, 10000)) << trace().right(2000).toStdString();
    QThread::msleep(500);
    Keys(x.Display, window, {"Insert"});
    QThread::msleep(200);
    Keys(x.Display, window, {"Right"});
    for (const char* k : {"0", "0", "4", "2", "0", "0", "4", "shift+d"}) {
        Keys(x.Display, window, {k});
        QThread::msleep(50);
    }
    QThread::msleep(200);
    const QString shots = qEnvironmentVariableIsSet("QV_E2E_SHOTS") ? qEnvironmentVariable("QV_E2E_SHOTS") : QDir::currentPath();
    GrabWindow(x.Display, window, QRect(0, 0, 800, 300)).save(shots + "/hexview-16bit-typed.png");
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(text) == QByteArray("ABMC\n"); }, 8000)) << ReadAll(text).toHex().constData();
    EXPECT_EQ(ReadAll(bin), bytes) << "the binary tab is left as it was on disk";
}
