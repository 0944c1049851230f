// Real children started by RunCaptureOutput: exit codes, merged output of any length, zero bytes, decoding,
// children that cannot start, the detached start, a child reading its input and arguments that must stay whole.
#include "platform/CaptureOutput.h"
#include "platform/AnsiCodePage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QString kSh = QStringLiteral("/bin/sh");

// Builds the text that "seq 1 n" prints. For n = 40000 that is 18 + 270 + 3600 + 45000 + 180006 =
// 228894 bytes, well over three times 64 KB.
QString Seq(int n) {
    QString s;
    for (int i = 1; i <= n; ++i) s += QString::number(i) + u'\n';
    return s;
}

}  // namespace

TEST(RunCaptureOutput, RealChildrenThroughTheArgumentForm) {
    struct TCase {
        const char* Label;
        QString Script;
        bool Utf8;
        QString Output;
        std::uint32_t Exit;
    };
    // The sleep between \303 and \251 makes the two halves of one character likely to arrive in
    // separate reads, so the decoder has to keep its state from read to read. The "cat; read x"
    // row can only finish if the child meets the end of its input at once. A child killed by
    // signal 9 has no exit code of its own and is reported as 128 + 9 = 137.
    const TCase cases[] = {
        {"silent child with exit 3", "exit 3", false, "", 3},
        {"final newline kept", "printf 'one\\n'", false, "one\n", 0},
        {"no final newline", "printf 'one'", false, "one", 0},
        {"standard error merged in order", "echo out; echo err >&2; echo out2", false, "out\nerr\nout2\n", 0},
        {"more than 64 KB complete and in order", "seq 1 40000", false, Seq(40000), 0},
        {"a zero byte drops only itself", "printf 'ab\\000cd'; printf 'ef'", false, "abcdef", 0},
        {"UTF-8 split across reads", "printf '\\303'; sleep 0.2; printf '\\251!'", true, QString::fromUtf8("\xC3\xA9!"), 0},
        {"UTF-8 with a zero byte and a bad byte", "printf 'a\\000\\377b'", true, QString::fromUtf8("a\xFF" "b"), 0},
        {"UTF-8 left open at the end", "printf 'x\\342\\202'", true, QString::fromUtf8("x\xE2\x82"), 0},
        {"UTF-8 of more than 64 KB", "seq 1 40000", true, Seq(40000), 0},
        {"UTF-8 with the flag off decodes from the ANSI code page", "printf '\\303\\251'", false,
         AnsiCodePage::ToUnicode(QByteArray("\xC3\xA9")), 0},
        {"a child reading its input ends at once", "cat; read x; echo \"got:$x\"; exit 4", false, "got:\n", 4},
        {"a child killed by a signal", "kill -9 $$", false, "", 128 + 9},
    };
    for (const TCase& c : cases) {
        // A start value that no row expects, so a call that forgets to store the exit code fails
        // even where 0 is the right answer.
        std::uint32_t code = 12345;
        QElapsedTimer t;
        t.start();
        const QString out = RunCaptureOutput(kSh, {QStringLiteral("-c"), c.Script}, QString(), code, true, true, c.Utf8);
        EXPECT_EQ(out, c.Output) << c.Label;
        EXPECT_EQ(code, c.Exit) << c.Label;
        // A generous limit for slow machines that still catches a child left waiting for input.
        EXPECT_LT(t.elapsed(), 10000) << c.Label;
    }
}

TEST(RunCaptureOutput, CommandLineIsSplitWithoutAShellAndRunsInTheFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::uint32_t code = 9;
    // Double quotes group (as splitCommand reads them), nothing is expanded or substituted.
    EXPECT_EQ(RunCaptureOutput(QStringLiteral("printf \"%s|\" \"a b\" $HOME \"$(echo x)\""), QString(), code, false, true, false),
              QStringLiteral("a b|$HOME|$(echo x)|"));
    // The code started at 9, so 0 here was written by the call.
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(RunCaptureOutput(QStringLiteral("pwd"), dir.path(), code, false, true, false), dir.path() + u'\n');
    // Nothing to run.
    code = 9;
    // A blank command starts no child, so the exit code must keep its old value. It is set back to
    // 9 first because the runs above left 0 in it.
    EXPECT_EQ(RunCaptureOutput(QStringLiteral("   "), QString(), code, false, true, false), QString());
    EXPECT_EQ(code, 9u);
}

TEST(RunCaptureOutput, AFileNameWithBlanksSemicolonAndSubstitutionStaysOneArgument) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.path() + QStringLiteral("/my notes; rm -rf x $(touch pwned).txt");
    std::uint32_t code = 0;
    // After -c and the script, sh takes the next argument as $0 and the one after it as $1. The
    // name is therefore $1, and $# is 1 only if it arrived unsplit.
    const QString out = RunCaptureOutput(kSh, {QStringLiteral("-c"), QStringLiteral("printf '%s|%s' \"$#\" \"$1\""), QStringLiteral("sh"), name},
                                         dir.path(), code, false, true, true);
    EXPECT_EQ(out, QStringLiteral("1|") + name);
    // The child runs in dir, so if anything had expanded the $(touch pwned) in the name, the file
    // would have appeared here.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned"))));
}

TEST(RunCaptureOutput, ChildrenThatCannotStartLeaveTheExitCode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct TCase {
        const char* Label;
        QString Program, Folder;
        bool Wait;
    };
    // In the missing-folder row the program does exist, so a call that ignored the folder would
    // print "ran" and store 0.
    const TCase cases[] = {
        {"missing program", dir.filePath(QStringLiteral("no-such-program")), QString(), true},
        {"missing program on the path", QStringLiteral("qv-no-such-program-anywhere"), QString(), true},
        {"missing folder", kSh, dir.filePath(QStringLiteral("gone")), true},
        {"missing program without wait", dir.filePath(QStringLiteral("no-such-program")), QString(), false},
    };
    for (const TCase& c : cases) {
        std::uint32_t code = 77;
        // A filled string tells a returned empty result from an assignment that an exception
        // skipped.
        QString out = QStringLiteral("unset");
        EXPECT_NO_THROW(out = RunCaptureOutput(c.Program, {QStringLiteral("-c"), QStringLiteral("echo ran")}, c.Folder, code, false,
                                               c.Wait, false))
            << c.Label;
        EXPECT_EQ(out, QString()) << c.Label;
        // 77 must survive with and without waiting, so a caller can preset the code and see that
        // no child ran.
        EXPECT_EQ(code, 77u) << c.Label;
    }
}

TEST(RunCaptureOutput, WithoutWaitReturnsAtOnceWhileTheChildRuns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mark = dir.filePath(QStringLiteral("done"));
    std::uint32_t code = 0;
    QElapsedTimer t;
    t.start();
    // The three second sleep leaves a clear gap: the call has to be back within two seconds, while
    // the mark appears only after three. The echo shows that output of a detached child is not
    // returned.
    const QString out = RunCaptureOutput(kSh, {QStringLiteral("-c"), QStringLiteral("echo noise; sleep 3; touch \"$1\""), QStringLiteral("sh"), mark},
                                         QString(), code, false, false, false);
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_EQ(out, QString());
    EXPECT_EQ(code, kStillRunningExitCode);
    // A mark already present here would mean that the call had waited for the child.
    EXPECT_FALSE(QFile::exists(mark));
    // The child goes on after the call and finishes its work.
    QElapsedTimer w;
    // Polling for up to ten seconds also keeps the temporary folder alive until the child has
    // created its file, as dir removes the folder when the test ends.
    w.start();
    while (!QFile::exists(mark) && w.elapsed() < 10000) QThread::msleep(50);
    EXPECT_TRUE(QFile::exists(mark));
}
