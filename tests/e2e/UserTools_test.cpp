// The real program under Xvfb: a user tool from Data/Tools/Items.ini, started by its shortcut on a document whose
// name holds a shell command, receives the name as one argument and no command runs.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace e2e;

namespace user_tools_e2e {

QString UtTrace(const TPortableCopy& Copy) { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }

// Writes the text as UTF-16 behind a byte order mark, creating missing folders first. A failed
// open ends only this helper: ASSERT_TRUE returns from the function it stands in, so the calling
// test runs on with the failure recorded.
void PutItems(const QString& Path, const QString& Text) {
    QDir().mkpath(QFileInfo(Path).path());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xFF\xFE");
    // QString holds 16-bit units, so the byte count is twice size(); "[s]" gives 6 bytes after the
    // 2 of the mark. The units go out in the machine's own order, which matches FF FE on
    // little-endian machines only.
    f.write(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
}

}  // namespace user_tools_e2e

using namespace user_tools_e2e;

TEST(UserToolsXvfb, AToolGetsAHostileFileNameAsOneArgument) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n"));
    const QString docs = copy.Root() + "/docs";
    // Pasted unquoted into a shell line, this name would break at the semicolon: "a", "b" and then
    // the command "touch X.txt". The checks at the end look for the X.txt that command would
    // leave.
    const QString path = docs + "/a b; touch X.txt";
    PutTestFile(path, "one\ntwo\n");
    const QString out = copy.Root() + "/out/copied.txt";
    // cp does not create the folder of its target, so it has to be there before the tool runs.
    QDir().mkpath(copy.Root() + "/out");
    PutItems(copy.DataFolder + "/Data/Tools/Items.ini",
             QStringLiteral("[Menu]\r\nItems=copy|\r\n[copy]\r\nTitle=Copy\r\nPath=/bin/cp\r\nParam=\"[FilePath]\" \"%1\"\r\n"
                            "Run=1\r\nModifiedAction=1\r\nShortcut=Ctrl+Shift+F11\r\n")
                 .arg(out));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {path}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return UtTrace(copy).contains("LoadFile() - Loaded: " + path + " |"); }, 30000));
    QThread::msleep(500);
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), "400", "300", "click", "1"});
    QThread::msleep(300);
    Keys(x.Display, window, {"ctrl+shift+F11"});
    // Compares the content, not mere existence, because cp creates the target before it fills it.
    // A name split at its spaces would give cp other sources and no such copy.
    EXPECT_TRUE(WaitFor([&] { return ReadAll(out) == "one\ntwo\n"; }, 10000)) << ReadAll(out).constData();
    // touch gets a relative name, so its file would land in the working folder of whoever ran it;
    // three likely folders are checked.
    EXPECT_FALSE(QFile::exists(docs + "/X.txt"));
    EXPECT_FALSE(QFile::exists(copy.Root() + "/X.txt"));
    EXPECT_FALSE(QFile::exists(copy.App + "/X.txt"));
}

// A synchronous tool that waits on a child: the window keeps running (its Stop box comes up and takes a key) and
// Stop ends the program together with its child.
TEST(UserToolsXvfb, StopEndsASleeperAndItsChildWhileTheWindowStaysLive) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    const QString pidFile = copy.Root() + "/sleeper.pid";
    // The shell puts sleep in the background, writes that child's process id ($!) to the file and
    // stays in wait, so two processes are running. The 60 seconds outlast the 10-second wait for
    // the child's end below, so sleep running out by itself cannot pass for a stop.
    PutItems(copy.DataFolder + "/Data/Tools/Items.ini",
             QStringLiteral("[Menu]\r\nItems=s|\r\n[s]\r\nTitle=Sleeper\r\nPath=/bin/sh\r\n"
                            "Param=-c \"sleep 60 & echo $! > '%1'; wait\"\r\nRun=1\r\nModifiedAction=2\r\n"
                            "Shortcut=Ctrl+Shift+F10\r\n")
                 .arg(pidFile));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    QThread::msleep(800);
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), "400", "300", "click", "1"});
    QThread::msleep(300);
    Keys(x.Display, window, {"ctrl+shift+F10"});
    // The redirection creates the file before echo writes the id, so an empty file means not yet.
    ASSERT_TRUE(WaitFor([&] { return !ReadAll(pidFile).trimmed().isEmpty(); }, 10000));
    const QString child = QString::fromLatin1(ReadAll(pidFile).trimmed());
    // In /proc/<pid>/stat the state letter follows the command name in parentheses, as in "123
    // (sleep) S 1". Z is a process that has ended but is not yet reaped by its parent; it counts
    // as dead, like a missing entry.
    auto alive = [&child] {
        const QByteArray stat = ReadAll("/proc/" + child + "/stat");
        return !stat.isEmpty() && !stat.contains(") Z ");
    };
    // Without this check, a child that never ran would satisfy the wait for its end below.
    ASSERT_TRUE(alive());
    // The Stop box of the run: a second visible window of the program.
    qulonglong box = 0;
    // The box is found by process id, not title: any visible window of the program other than the
    // main one is taken, the last one listed if there are several.
    ASSERT_TRUE(WaitFor(
        [&] {
            const QString ids = Xdotool(x.Display, {"search", "--onlyvisible", "--pid", QString::number(q->processId())});
            for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
                if (id.toULongLong() != window) box = id.toULongLong();
            return box != 0;
        },
        10000));
    Keys(x.Display, box, {"Escape"});
    EXPECT_TRUE(WaitFor([&] { return !alive(); }, 10000)) << "the sleeper's child still runs";
    EXPECT_EQ(q->state(), QProcess::Running);  // the window lives on
    EXPECT_NE(QuillonWindow(x.Display), 0u);
}
