// Single-instance guard: the shared block's layout and slot rules, and the hand-over to a real second process.
#include "common/cmpRunOnce.h"
#include "tests/support/TestPaths.h"

#include "platform/IniText.h"
#include "platform/SessionChannel.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Every test gets its own session folder, so that a real running editor is never touched.
class RunOnce : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable belongs to the whole process and is inherited by child processes, so the
        // peers started below find the same block and sockets as the test.
        saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", session.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved); }

    // The block's bytes as another process sees them.
    QByteArray block() {
        // Opens the file anew on each call, so changes made since the last call are seen. A
        // missing block gives an empty array.
        QFile f(SessionChannel::PrivateFolder() + QStringLiteral("/QvFileMap.block"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Does no range check; callers rely on the block being its full 100 bytes.
    static std::uint64_t u64(const QByteArray& b, int offset) {
        return qFromLittleEndian<std::uint64_t>(b.constData() + offset);
    }

    QTemporaryDir session;
    QByteArray saved;
};

TEST_F(RunOnce, FirstStartWritesTheBlock) {
    TRunOnce first;
    // True means this is the first instance, and the argument is stored at offset 0. Eleven handle
    // slots of 8 bytes follow from offset 8 to 95, then a 32-bit count at 96, giving 100 bytes.
    // The count starts at 1 although slot 0 is still empty.
    ASSERT_TRUE(first.Check(0x1122334455667788ull));
    EXPECT_TRUE(first.FirstInstance());
    QByteArray b = block();
    ASSERT_EQ(b.size(), 100);
    EXPECT_EQ(u64(b, 0), 0x1122334455667788ull);
    EXPECT_EQ(u64(b, 8), 0u);
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(b.constData() + 96), 1);

    // Fills the empty slot 0. That slot was already counted, so the count stays 1.
    EXPECT_TRUE(first.UpdateHandle(0xABCDEF0123ull, 0));
    EXPECT_EQ(first.GetWinHandle(), 0xABCDEF0123ull);
    EXPECT_EQ(first.GetWinCount(), 1);
    EXPECT_EQ(u64(block(), 8), 0xABCDEF0123ull);

    TRunOnce second;
    // Check returns false but still attaches to the block, which is how a later instance learns
    // the first one's window handle.
    EXPECT_FALSE(second.Check(2));
    EXPECT_EQ(second.GetWinHandle(), 0xABCDEF0123ull);
}

TEST_F(RunOnce, SlotRules) {
    TRunOnce g;
    ASSERT_TRUE(g.Check(1));
    EXPECT_TRUE(g.UpdateHandle(10, 0));
    g.AddHandle(20);
    g.AddHandle(30);
    EXPECT_EQ(g.GetWinCount(), 3);
    // Replaces 30 where it stands, at offset 8 + 2 * 8 = 24, and returns false because slot 0 was
    // not the one set.
    EXPECT_FALSE(g.UpdateHandle(31, 30));  // 30 sits in slot 2
    EXPECT_EQ(u64(block(), 8 + 16), 31u);
    EXPECT_FALSE(g.UpdateHandle(99, 0));  // slot 0 taken, no old handle
    EXPECT_EQ(g.GetWinHandle(), 10u);

    // The remaining handles move up, so 20 becomes the main window in slot 0. Removing a handle
    // that is in no slot leaves the count alone.
    g.RemoveHandle(10);
    EXPECT_EQ(g.GetWinHandle(), 20u);
    EXPECT_EQ(g.GetWinCount(), 2);
    g.RemoveHandle(12345);
    EXPECT_EQ(g.GetWinCount(), 2);
    EXPECT_TRUE(g.UpdateHandle(40, 777));  // old handle in no slot: slot 0 becomes the new one
    EXPECT_EQ(g.GetWinHandle(), 40u);

    // Adds until all eleven slots are taken. The next handle is dropped without an error, and
    // comparing the whole block shows that nothing past the slots, such as the count, was
    // overwritten.
    for (std::uint64_t h = 100; g.GetWinCount() < 11; ++h) g.AddHandle(h);
    const QByteArray full = block();
    g.AddHandle(5000);
    EXPECT_EQ(block(), full);

    // Stores the new id and zeroes the 88 slot bytes, but the count goes back to 1, as after a
    // first Check, not to 0.
    g.ClearAll(7);
    const QByteArray cleared = block();
    EXPECT_EQ(u64(cleared, 0), 7u);
    EXPECT_EQ(cleared.mid(8, 88), QByteArray(88, '\0'));
    EXPECT_EQ(g.GetWinCount(), 1);
}

TEST_F(RunOnce, BlockGoesWithItsLastHolder) {
    {
        TRunOnce first;
        ASSERT_TRUE(first.Check(1));
        first.UpdateHandle(5, 0);
    }
    // This object never called Check and so holds no block: its reads give zeros and its update is
    // refused.
    TRunOnce nobody;
    EXPECT_EQ(nobody.GetWinHandle(), 0u);
    EXPECT_EQ(nobody.GetWinCount(), 0);
    EXPECT_FALSE(nobody.UpdateHandle(1, 0));
    TRunOnce next;
    // The id is accepted as if no instance had run before, and handle 5 from the earlier holder is
    // gone.
    EXPECT_TRUE(next.Check(2));
    EXPECT_EQ(next.GetWinHandle(), 0u);
}

TEST_F(RunOnce, CommandLineText) {
    const QString cwd = QDir::currentPath();
    struct Case {
        QStringList args;
        QString text;
    };
    // Each argument is followed by "|", an empty one included, so their number can be recovered.
    // Relative names are made absolute and tidied, "sub/../b.txt" losing its detour, while those
    // starting with "/" pass unchanged. "x--y" with two more arguments gives no text; with one
    // more it is an ordinary file name.
    const std::vector<Case> cases = {
        {{}, QString()},
        {{"a.txt"}, cwd + "/a.txt|"},
        {{"sub/../b.txt", "/SETTINGS", ""}, cwd + "/b.txt|/SETTINGS||"},
        {{"/abs/c.txt"}, "/abs/c.txt|"},
        {{"x--y", "a", "b"}, QString()},
        {{"x--y", "a"}, cwd + "/x--y|" + cwd + "/a|"},
    };
    for (const Case& c : cases) EXPECT_EQ(TRunOnce::CommandLineText(c.args), c.text) << c.args.join(u' ').toStdString();
}

// The first instance lives in this process; a real second process hands its arguments over.
TEST_F(RunOnce, SecondProcessHandsItsArgumentsToTheFirst) {
    TRunOnce first;
    ASSERT_TRUE(first.Check(std::uint64_t(::getpid())));
    TCopyDataWindow window;
    // Listening has to begin before the peer is started, or there would be no socket to receive
    // its message.
    ASSERT_TRUE(window.Listen());
    std::uint64_t code = 0;
    QByteArray received;
    int forward = 0;
    QEventLoop loop;
    window.OnBringForward = [&] { ++forward; };
    window.OnCopyData = [&](std::uint64_t c, const QByteArray& data) -> std::int64_t {
        code = c;
        received = data;
        loop.quit();
        return 1;
    };
    // Runs only once the loop below is turning, after the peer has been started. The peer can
    // therefore find slot 0 still empty and has to wait for the handle.
    QTimer::singleShot(0, [&] { first.UpdateHandle(window.Handle(), 0); });  // the window appears a bit later

    QTemporaryDir work;
    QProcess peer;
    peer.setWorkingDirectory(work.path());
    peer.start(QvRunOncePeerExe(), {QStringLiteral("a.txt"), QStringLiteral("/SETTINGS"),
                                                  QStringLiteral("\x44f b.txt")});
    // Ends the loop if no message arrives, so a lost hand-over shows as failed expectations rather
    // than a hang.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(peer.waitForFinished(10000));
    EXPECT_EQ(peer.exitCode(), 0);
    EXPECT_EQ(code, 1001u);
    EXPECT_EQ(forward, 1);
    const QString expected = work.path() + "/a.txt|/SETTINGS|" + work.path() + QStringLiteral("/\x44f b.txt|");
    EXPECT_EQ(received, IniText::Encode(1200, expected));  // 2 bytes per character, no terminator

    // Run() does check and hand-over in one step.
    received.clear();
    // Starts from the current environment, so the peer keeps the redirected session folder along
    // with the added mode. Clearing the received bytes first keeps the earlier message from
    // passing for this one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_PEER_MODE"), QStringLiteral("run"));
    peer.setProcessEnvironment(env);
    peer.start(QvRunOncePeerExe(), {QStringLiteral("/x"), QStringLiteral("c")});
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(peer.waitForFinished(10000));
    EXPECT_EQ(peer.exitCode(), 0);
    EXPECT_EQ(received, IniText::Encode(1200, "/x|" + work.path() + "/c|"));
}

TEST_F(RunOnce, CrashedFirstInstanceDoesNotBlockANewOne) {
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_PEER_MODE"), QStringLiteral("hold"));
    holder.setProcessEnvironment(env);
    holder.start(QvRunOncePeerExe(), {});
    // The peer's output is the signal that it holds the block; checking any earlier could make
    // this process the first instance.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    EXPECT_EQ(holder.readAll().trimmed(), QByteArray("ready"));
    {
        // The inner scope releases this object's own hold before the kill, leaving the block to
        // the child process alone.
        TRunOnce later;
        EXPECT_FALSE(later.Check(1));
    }
    holder.kill();  // no clean-up: the block file and its contents stay behind
    ASSERT_TRUE(holder.waitForFinished(10000));
    // The file is still there in full, so its mere presence must not count as a running instance.
    // The next Check takes it over and replaces the id.
    ASSERT_EQ(block().size(), 100);

    TRunOnce next;
    EXPECT_TRUE(next.Check(2));
    EXPECT_EQ(u64(block(), 0), 2u);
}

TEST_F(RunOnce, StaleSocketIsReplacedAndSendingToItFails) {
    const std::uint64_t handle = SessionChannel::NewWindowHandle();
    // The name repeats the one the channel uses for the handle, 16 hexadecimal digits padded with
    // zeros, so that the socket made by hand lies where the window will look.
    const QString path = SessionChannel::PrivateFolder() + QStringLiteral("/wnd-%1").arg(handle, 16, 16, QChar(u'0'));
    {
        // A socket file whose owner died: bound, never unlinked.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Zero-initialised, so the path copied without its terminator is still terminated.
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        std::memcpy(addr.sun_path, p.constData(), p.size());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
    }
    ASSERT_TRUE(QFile::exists(path));
    // The file exists but nobody listens on it, so the send has to report failure. Handle 0 stands
    // for no window and fails as well.
    EXPECT_FALSE(SessionChannel::SendCopyData(handle, 1001, "x", nullptr, 1000));
    EXPECT_FALSE(SessionChannel::SendCopyData(0, 1001, "x", nullptr, 1000));

    // Listen has to tell a dead socket file from a live one: the leftover is replaced, while the
    // twin on the same handle is refused.
    TCopyDataWindow window(handle);
    ASSERT_TRUE(window.Listen());
    TCopyDataWindow twin(handle);
    EXPECT_FALSE(twin.Listen());  // a live window keeps its socket

    QByteArray got;
    window.OnCopyData = [&](std::uint64_t, const QByteArray& d) -> std::int64_t {
        got = d;
        return 42;
    };
    // Receives the handler's return value, here 42. No event loop is running, so a message that
    // was merely queued for this thread would never be answered.
    std::int64_t result = 0;
    EXPECT_TRUE(SessionChannel::SendCopyData(handle, 1001, "abc", &result));  // same thread: delivered directly
    EXPECT_EQ(result, 42);
    EXPECT_EQ(got, QByteArray("abc"));
}

TEST_F(RunOnce, UnsafeSessionFolderGivesNoBlockButAFirstInstance) {
    ASSERT_TRUE(QDir(session.path()).mkdir(QStringLiteral("quillon")));
    // Opens the folder to other users, which makes PrivateFolder refuse it and return an empty
    // path.
    QFile::setPermissions(session.filePath(QStringLiteral("quillon")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    EXPECT_TRUE(SessionChannel::PrivateFolder().isEmpty());
    // Without a block there is nothing to compare with, so both objects count as first instance
    // and the program can still start. The second one finds no windows.
    TRunOnce g;
    EXPECT_TRUE(g.Check(1));
    TRunOnce h;
    EXPECT_TRUE(h.Check(2));
    EXPECT_EQ(h.GetWinCount(), 0);
}

}  // namespace

// The block is the data folder's: two folders give two names, one folder spelt two ways one name.
TEST(RunOnceKey, TheBlockNameBelongsToTheDataFolder) {
    QTemporaryDir a, b;
    const QString nameA = TRunOnce::MapNameFor(a.path());
    EXPECT_TRUE(nameA.startsWith(QStringLiteral("QvFileMap-")));
    EXPECT_NE(nameA, TRunOnce::MapNameFor(b.path()));
    // The path is normalised before the name is made from it. The folder "x" is never created, so
    // the result cannot depend on that part existing.
    EXPECT_EQ(nameA, TRunOnce::MapNameFor(a.path() + QStringLiteral("/")));
    EXPECT_EQ(nameA, TRunOnce::MapNameFor(a.path() + QStringLiteral("/x/..")));
}
