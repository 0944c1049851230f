// Two instances of the real program at once: a second window started with /MULTI on the same data folder, both
// with unsaved edits and both killed, come back together at the next start; two portable copies in two folders,
// each with its own data folder, are two programs, so the second keeps its files instead of handing them to the
// first one's window.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace e2e;

namespace InstancesE2e {

QSet<QString> FilesIn(const QString& Folder) {
    const QStringList f = QDir(Folder).entryList(QDir::Files);
    return QSet<QString>(f.begin(), f.end());
}

}  // namespace InstancesE2e

using namespace InstancesE2e;

TEST(InstancesXvfb, TwoMultiWindowsKilledTogetherBothEditsComeBack) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    const QString a = copy.Root() + "/docs/first.txt", b = copy.Root() + "/docs/second.txt";
    PutTestFile(a, "first\r\n");
    PutTestFile(b, "second\r\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    const QString temp = copy.DataFolder + "/temp";
    // Started with File, typed into, then left alone until its crash copy is in Folder.
    auto startAndType = [&](TChild& q, const QStringList& Arguments, const QString& Title, const QString& Typed,
                            const QString& Folder, const QString& Copy) {
        const qsizetype from = ReadAll(copy.TraceFile()).size();
        copy.Start(q, Arguments, copy.Environment("xcb", x.Display));
        qulonglong window = 0;
        if (!WaitFor([&] { return (window = WindowByName(x.Display, Title, 400)) != 0; }, 20000)) return false;
        if (!WaitFor([&] { return ReadAll(copy.TraceFile()).mid(from).contains("StartupTimer() - Done!"); }, 20000))
            return false;
        Xdotool(x.Display, {"windowfocus", "--sync", QString::number(window)}, 5000);
        if (!WaitForFocus(x.Display, window, 10000)) return false;
        Keys(x.Display, window, {"ctrl+Home"});
        Xdotool(x.Display, {"type", "--delay", "10", Typed}, 10000);
        // A little more than 10 s without input: the pass has written the list and the copy.
        return WaitFor([&] { return FilesIn(Folder).contains("_left.txt") && ReadAll(Folder + "/" + Copy).startsWith(Typed.toUtf8()); },
                       30000);
    };
    {
        TChild first, second;
        ASSERT_TRUE(startAndType(first, {a}, "first\\.txt", "One", temp, "first.txt"))
            << ReadAll(copy.TraceFile()).right(3000).constData();
        ASSERT_TRUE(startAndType(second, {"/MULTI", b}, "second\\.txt", "Two", temp + "/Instance1", "second.txt"))
            << ReadAll(copy.TraceFile()).right(3000).constData();
        // The second window's pass left the first one's set as it was.
        EXPECT_TRUE(ReadAll(temp + "/first.txt").startsWith("One"));
        EXPECT_TRUE(QString::fromUtf8(ReadAll(temp + "/_left.txt")).contains(a));
        first->kill();
        second->kill();
        ASSERT_TRUE(first->waitForFinished(5000) && second->waitForFinished(5000));
    }
    TChild q;
    const qsizetype from = ReadAll(copy.TraceFile()).size();
    copy.Start(q, {}, copy.Environment("xcb", x.Display));
    qulonglong box = 0;
    ASSERT_TRUE(WaitFor([&] { return (box = CrashQuestionBox(x.Display)) != 0; }, 30000))
        << ReadAll(copy.TraceFile()).right(3000).constData();
    Xdotool(x.Display, {"windowfocus", "--sync", QString::number(box)}, 5000);
    WaitForFocus(x.Display, box, 5000);
    Keys(x.Display, box, {"alt+y"});
    // One question for both windows' documents; both come back and both folders are emptied.
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).mid(from).contains("RestoreCrashFiles() - Ended instance! Slot=1"); }, 20000));
    EXPECT_TRUE(WaitFor([&] { return FilesIn(temp).isEmpty() && !QFileInfo::exists(temp + "/Instance1"); }, 20000))
        << QStringList(FilesIn(temp).values()).join(",").toStdString();
    EXPECT_EQ(CrashQuestionBox(x.Display), 0u);
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = WindowByName(x.Display, "Quillon", 400)) != 0; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).mid(from).contains("StartupTimer() - Done!"); }, 20000));
    Xdotool(x.Display, {"windowfocus", "--sync", QString::number(window)}, 5000);
    ASSERT_TRUE(WaitForFocus(x.Display, window, 10000));
    // Save all: both restored edits reach their files.
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"FileMenu", "mFileSaveAll"}));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(a) == "Onefirst\r\n" && ReadAll(b) == "Twosecond\r\n"; }, 10000))
        << ReadAll(a).constData() << " | " << ReadAll(b).constData();
    QuitByKeys(x.Display, window, q);
}

// Two portable copies, each with its marker and data folder, started one after the other in one session: the
// second opens its own window with its own file; the first one's window gets nothing.
TEST(QuillonInstances, APortableCopyElsewhereIsAnotherProgram) {
    TPortableCopy one, two;
    ASSERT_TRUE(one.Ok && two.Ok);
    for (TPortableCopy* c : {&one, &two}) {
        c->EnableTrace(true);
        ASSERT_TRUE(c->InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
        PutTestFile(c->DataFolder + "/Data/StartOptions.ini", "[Misc]\r\nOnlyOneInstance=1\r\n");
    }
    const QString a = one.Root() + "/a.txt", b = two.Root() + "/b.txt";
    PutTestFile(a, "a\r\n");
    PutTestFile(b, "b\r\n");
    // One user session: both copies meet on the same private folder.
    QProcessEnvironment env = one.Environment(QStringLiteral("offscreen"));
    TChild first;
    one.Start(first, {a}, env);
    ASSERT_TRUE(WaitFor([&] { return ReadAll(one.TraceFile()).contains("StartupTimer() - Done!"); }, 20000));
    QProcessEnvironment env2 = two.Environment(QStringLiteral("offscreen"));
    env2.insert(QStringLiteral("XDG_RUNTIME_DIR"), env.value(QStringLiteral("XDG_RUNTIME_DIR")));
    TChild second;
    two.Start(second, {b}, env2);
    ASSERT_TRUE(WaitFor([&] { return ReadAll(two.TraceFile()).contains("Loaded: " + b.toUtf8()); }, 20000))
        << "exit " << second->exitCode() << " | " << ReadAll(two.TraceFile()).right(2000).constData();
    EXPECT_EQ(second->state(), QProcess::Running);
    EXPECT_FALSE(ReadAll(one.TraceFile()).contains("Loaded: " + b.toUtf8()));
    for (TChild* q : {&second, &first}) {
        (*q)->terminate();
        EXPECT_TRUE((*q)->waitForFinished(10000));
    }
}
