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

// Ten thousand separate records on one long CJK row (the caret put back before each key, each key its own
// record), then all of them undone: the row comes back unit for unit, and the caret measures as painted on the way.
TEST(MemoUndoStep, TenThousandRecordsOnALongCjkRowUndoToTheOriginalText)
{
    QString row;
    for (int i = 0; i < 2000; ++i) row += QChar(i % 97 == 5 ? 0x8F : i % 13 == 0 ? u' ' : char16_t(0x6F22 + i % 40));
    auto m = EditMemo({QStringLiteral("first"), row, QStringLiteral("last")});
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    m->SetFont(f);
    m->SetUndoSize(20000);
    m->ClearUndoList();
    const QString before = m->GetText();
    const int x = 1000;
    TQvTextMetrics fresh;
    fresh.SetFont(m->TextMetrics().Font());
    // The caret measured from the kept sums, against the row measured afresh (another buffer of its text).
    auto caretAsPainted = [&](int at) {
        const QString copy = QString(m->DisplayText(1).constData(), m->DisplayText(1).size());
        fresh.SetTabSize(5);
        fresh.SetTabSize(4);
        for (int n : {at, at + 40, int(copy.size())})
            if (m->TextLength(1, n) != fresh.TrailingX(copy, n)) return false;
        return true;
    };
    for (int k = 0; k < 10000; ++k) {
        m->SetTextCursor(x, 1, true);
        m->InsertChar(k % 3 ? QChar(0x5B57) : QChar(u'x'));
        if (k % 997 == 0) ASSERT_TRUE(caretAsPainted(x + 1)) << k;
    }
    ASSERT_EQ(m->LineLength(1), 12000);
    for (int k = 0; k < 10000; ++k) {
        m->Undo();
        if (k % 997 == 0) ASSERT_TRUE(caretAsPainted(x)) << k;
    }
    EXPECT_EQ(m->GetText(), before);
    EXPECT_FALSE(m->CanUndo());
}
