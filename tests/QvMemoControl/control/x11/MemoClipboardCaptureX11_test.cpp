// Clipboard capture on the X11 platform, with xclip as the other program that copies: a first copy is pasted (no
// copy is dropped), each later copy is pasted as a line, and two copies within 100 ms paste once. The test starts
// an Xvfb of its own and runs itself again on it, since the platform of a running program cannot change.
#include "QvMemoControl/control/QvMemo.h"
#include "tests/support/OwnXvfb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

namespace MemoClipboardCaptureX11_test {

const char* const kChildVar = "QV_X11_CAPTURE_CHILD";

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs)
        if (condition()) return true;
    return condition();
}

// Another program takes the clipboard with text; it keeps serving it until a later copy takes over. The answer
// comes once xclip owns the clipboard (it says so after taking it).
std::unique_ptr<QProcess> CopyElsewhere(const QByteArray& text)
{
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                       QStringLiteral("clipboard"), QStringLiteral("-i")});
    if (!p->waitForStarted(5000)) return nullptr;
    p->write(text);
    p->closeWriteChannel();
    QByteArray said;
    p->setReadChannel(QProcess::StandardError);
    WaitFor([&] {
        p->waitForReadyRead(50);
        said += p->readAllStandardError();
        return said.contains("Waiting");
    }, 5000);
    return p;
}

QStringList AllLines(const TQvMemo& m)
{
    QStringList l;
    for (int i = 0; i < m.LineCount(); ++i) l << m.LineText(i);
    return l;
}

}  // namespace MemoClipboardCaptureX11_test

using namespace MemoClipboardCaptureX11_test;

TEST(MemoClipboardCaptureX11, CapturesWhatAnotherProgramCopies)
{
    if (!qEnvironmentVariableIsEmpty(kChildVar)) GTEST_SKIP() << "the child runs its own part";
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "Xvfb or xclip missing (scripts/install-deps.sh)";
    TOwnXvfb x;
    ASSERT_TRUE(x.Start());
    const TChildRun child = RunSelfOnDisplay(x.Display, kChildVar, QStringLiteral("MemoClipboardCaptureX11.ChildPastesOnX11"), 60000);
    ASSERT_TRUE(child.Finished) << "the child did not finish\n" << child.Output.toStdString();
    const QString& out = child.Output;
    EXPECT_EQ(child.ExitCode, 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[       OK ] MemoClipboardCaptureX11.ChildPastesOnX11"))) << out.toStdString();
}

TEST(MemoClipboardCaptureX11, ChildPastesOnX11)
{
    if (qEnvironmentVariableIsEmpty(kChildVar)) GTEST_SKIP() << "run by CapturesWhatAnotherProgramCopies";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    TQvMemo m;
    m.resize(400, 300);
    m.SetHasLoaded(true);
    m.show();
    int pastes = 0;
    m.OnClipboardCaptured = [&](QObject*) { ++pastes; };
    m.acnSetClipboardCapture();
    QTest::qWait(200);
    std::vector<std::unique_ptr<QProcess>> copies;
    auto copy = [&](const QByteArray& text) {
        copies.push_back(CopyElsewhere(text));
        ASSERT_TRUE(copies.back());
    };
    copy("one");
    EXPECT_TRUE(WaitFor([&] { QTest::qWait(50); return pastes == 1; }, 5000)) << "the first copy is pasted";
    copy("two");
    EXPECT_TRUE(WaitFor([&] { QTest::qWait(50); return pastes == 2; }, 5000));
    EXPECT_EQ(AllLines(m), (QStringList{"one", "two", ""}));
    // Two copies while the program is busy arrive together: one paste, of the later text.
    copy("three");
    copy("four");
    EXPECT_TRUE(WaitFor([&] { QTest::qWait(50); return pastes >= 3; }, 5000));
    QTest::qWait(400);
    EXPECT_EQ(pastes, 3);
    EXPECT_EQ(AllLines(m), (QStringList{"one", "two", "four", ""}));
    m.acnRemoveClipboardCapture();
    for (auto& p : copies) {
        p->kill();
        p->waitForFinished(2000);
    }
}
