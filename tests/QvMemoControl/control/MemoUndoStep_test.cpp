// An undo step does its layout work once, at its end: the view scrolls to the restored caret, the caret is placed
// there and the status is reported once.
#include "MemoEditSupport.h"

TEST(MemoUndoStep, UndoFarFromTheViewScrollsToTheCaretAndReportsOnce)
{
    auto m = EditMemo(Numbered(500));
    m->SetTextCursor(3, 400, true);
    m->InsertChar(u'x');
    m->SetTextCursor(0, 0, true);
    ASSERT_EQ(m->TopLine(), 0);
    int status = 0;
    m->OnStatusChange = [&](QObject*) { ++status; };
    m->Repaints.clear();
    m->Undo();
    EXPECT_EQ(m->LineText(400), QStringLiteral("line 400"));
    EXPECT_EQ(CaretOf(*m), (TCaret{3, 400}));
    EXPECT_LE(m->TopLine(), 400);
    EXPECT_GE(m->LastVisibleLine(), 400) << "the view follows the caret";
    EXPECT_EQ(status, 1);
    const QRect caret = m->CaretRect();
    EXPECT_FALSE(caret.isNull());
    EXPECT_TRUE(std::any_of(m->Repaints.begin(), m->Repaints.end(), [&](const QRect& r) { return r.contains(caret); }))
        << "the caret is painted where the step left it";
    // Redo the same way, and the control's ordinary caret moves are not deferred after the step.
    m->SetTextCursor(0, 0, true);
    m->Redo();
    EXPECT_EQ(m->LineText(400), QStringLiteral("linxe 400"));
    EXPECT_GE(m->LastVisibleLine(), 400);
    m->SetTextCursor(0, 0, true);
    EXPECT_EQ(m->TopLine(), 0);
}
