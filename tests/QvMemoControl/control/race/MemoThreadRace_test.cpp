// The analysis thread's reads of the caret's identifier and of the top line while the user-interface thread
// types, moves the caret and scrolls: the thread reads only the published state and copies of the lines.
#include "QvMemoControl/control/QvMemo.h"
#include "tests/support/TestPaths.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "QvMemoControl/analysis/bkthread.h"

#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

namespace MemoThreadRaceTest {

struct TThreadReads {
    std::atomic<int> Jobs{0}, Identifiers{0}, NegativeTop{0};
};

}  // namespace MemoThreadRaceTest

using namespace MemoThreadRaceTest;

TEST(MemoThreadRace, IdentifierAndTopLineWhileTypingMovingAndScrolling)
{
    TQvMemo memo;
    memo.resize(400, 200);
    TQvSyntax reader;
    reader.LoadStyleFromFile(&memo.ActiveSyntax(), (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/cpp.syx")),
                             QStringLiteral("C++"));
    ASSERT_NE(memo.SyntaxStyles(), nullptr);
    QStringList lines;
    for (int i = 0; i < 400; ++i) lines << QStringLiteral("int value_%1 = other-%1 + call(x%1);").arg(i);
    memo.SetText(lines.join(QStringLiteral("\r\n")));
    memo.show();
    memo.SetMemoActive(true);
    memo.SetHighlightWordInsideMethod(true);

    TThreadReads reads;
    ASSERT_NE(memo.BkThread(), nullptr);
    // Set while the thread is halted, before any job reads it: every job row the thread starts also asks, on
    // the thread, what the word-highlight and spelling jobs ask.
    memo.BkThread()->OnJobStarted = [&](int) {
        ++reads.Jobs;
        if (!memo.IdentifierAtCursorFromThread().isEmpty()) ++reads.Identifiers;
        if (memo.BkState().TopLine.load() < 0) ++reads.NegativeTop;
    };
    memo.SuspendThread(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo.BkThread()->Running(); }, 5000));

    for (int round = 0; round < 300; ++round) {
        const int line = (round * 37) % memo.LineCount();
        memo.SetTextCursor(round % 20, line, true);
        memo.InsertText(QStringLiteral("ab_"), false);
        if (round % 3 == 0) memo.InsertText(QStringLiteral("\r\n"), false);
        if (round % 5 == 0) memo.SetTopLine((round * 11) % memo.LineCount());
        if (round % 7 == 0) memo.ScrollByDelta(Qt::Vertical, round % 2 ? 3 : -3);
        QTest::qWait(round % 10 == 0 ? 5 : 0);
    }
    const bool asked = QTest::qWaitFor([&] { return reads.Jobs.load() > 50 && reads.Identifiers.load() > 0; }, 20000);
    memo.StopBackgroundThread(true);   // joined: the hook is not called any more
    EXPECT_TRUE(asked) << reads.Jobs.load() << " jobs, " << reads.Identifiers.load() << " identifiers";
    EXPECT_EQ(reads.NegativeTop.load(), 0);
    EXPECT_GE(memo.TopLine(), 0);
}
