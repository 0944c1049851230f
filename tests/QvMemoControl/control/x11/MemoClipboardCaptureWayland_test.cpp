// Clipboard capture in a Wayland session (a weston of the test's own), with wl-copy as the other program that
// copies. The compositor tells a program of a copy only when one of its windows has the focus, and offers the same
// selection again each time the focus comes back, from one of the program's own dialogs too: one copy is one line,
// also when the capture's pause runs out while a dialog has the focus and the selection reads empty (that pasted a
// blank line, then the copy again when the focus came back).
#include "QvMemoControl/control/QvMemo.h"
#include "tests/support/OwnWeston.h"
#include "tests/support/PumpUntil.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>
#include <functional>

namespace MemoClipboardCaptureWayland_test {

const char* const kChildVar = "QV_WAYLAND_CAPTURE_CHILD";

bool WaitFor(const std::function<bool()>& Condition, int TimeoutMs) { return TestSupport::PumpUntil(Condition, TimeoutMs); }

QStringList AllLines(const TQvMemo& m)
{
    QStringList l;
    for (int i = 0; i < m.LineCount(); ++i) l << m.LineText(i);
    return l;
}

}  // namespace MemoClipboardCaptureWayland_test

// Named in full: the suite's files are built in one unit.
namespace Wl = MemoClipboardCaptureWayland_test;

TEST(MemoClipboardCaptureWayland, OneCopyIsOneLine)
{
    if (!qEnvironmentVariableIsEmpty(Wl::kChildVar)) GTEST_SKIP() << "the child runs its own part";
    for (const char* tool : {"Xvfb", "weston", "wl-copy"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " missing (scripts/install-deps.sh)";
    TOwnWeston session;
    ASSERT_TRUE(session.Start()) << session.Server.readAll().toStdString();
    const TChildRun child = RunSelfInWayland(session, Wl::kChildVar, QStringLiteral("MemoClipboardCaptureWayland.Child*"), 90000);
    ASSERT_TRUE(child.Finished) << "the child did not finish\n" << child.Output.toStdString();
    EXPECT_EQ(child.ExitCode, 0) << child.Output.toStdString();
    EXPECT_TRUE(child.Output.contains(QStringLiteral("[       OK ] MemoClipboardCaptureWayland.ChildCapturesOnce")))
        << child.Output.toStdString();
}

TEST(MemoClipboardCaptureWayland, ChildCapturesOnce)
{
    if (qEnvironmentVariableIsEmpty(Wl::kChildVar)) GTEST_SKIP() << "run by OneCopyIsOneLine";
    ASSERT_TRUE(QGuiApplication::platformName().startsWith(QStringLiteral("wayland")));
    TQvMemo m;
    m.resize(400, 300);
    m.SetHasLoaded(true);
    m.show();
    m.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m, 20000));
    int offers = 0, pastes = 0;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [&] { ++offers; });
    m.OnClipboardCaptured = [&](QObject*) { ++pastes; };
    m.acnSetClipboardCapture();
    // wl-copy takes the focus for a moment to set the selection; the editor gets it back when it is done and is
    // told of the copy then.
    QProcess copier;
    copier.start(QStringLiteral("wl-copy"), {QStringLiteral("--foreground"), QStringLiteral("CAPTURE-ME-7")});
    ASSERT_TRUE(copier.waitForStarted(5000));
    ASSERT_TRUE(Wl::WaitFor([&] { return pastes == 1; }, 30000)) << "the copy is pasted; offers " << offers;
    EXPECT_EQ(Wl::AllLines(m), (QStringList{"CAPTURE-ME-7", ""}));
    // The program's own dialogs, twice: each time the editor's window is active again the compositor offers the
    // selection anew.
    for (int round = 0; round < 2; ++round) {
        const int before = offers;
        QDialog dialog;
        dialog.resize(200, 100);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 20000));
        // The capture's pause running out while the dialog has the focus (on a loaded machine the offers come
        // that slowly): the selection may read empty now, and that is no copy.
        m.ClipboardCaptureTimer()->start(0);
        ASSERT_TRUE(Wl::WaitFor([&] { return !m.ClipboardCaptureTimer()->isActive(); }, 30000));
        EXPECT_EQ(pastes, 1) << "round " << round << ": taken while the dialog had the focus";
        dialog.close();
        m.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m, 20000));
        ASSERT_TRUE(Wl::WaitFor([&] { return offers > before; }, 30000)) << "the compositor offers the selection again";
        ASSERT_TRUE(Wl::WaitFor([&] { return !m.ClipboardCaptureTimer()->isActive(); }, 30000));
    }
    EXPECT_EQ(pastes, 1);
    EXPECT_EQ(Wl::AllLines(m), (QStringList{"CAPTURE-ME-7", ""}));
    // A new copy is taken as before.
    copier.kill();
    copier.waitForFinished(5000);
    QProcess second;
    second.start(QStringLiteral("wl-copy"), {QStringLiteral("--foreground"), QStringLiteral("SECOND")});
    ASSERT_TRUE(second.waitForStarted(5000));
    ASSERT_TRUE(Wl::WaitFor([&] { return pastes == 2; }, 30000));
    EXPECT_EQ(Wl::AllLines(m), (QStringList{"CAPTURE-ME-7", "SECOND", ""}));
    m.acnRemoveClipboardCapture();
    second.kill();
    second.waitForFinished(5000);
}
