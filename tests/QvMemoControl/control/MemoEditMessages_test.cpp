// The standard edit commands, scroll codes and edit-control queries of the editor control, and a committed
// input-method string.
#include "MemoEditSupport.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QScrollBar>

TEST(MemoEditMessages, SetSelAndGetSel)
{
    auto m = EditMemo({QStringLiteral("abcdef"), QStringLiteral("xyz")});
    // An end of all one bits stands for the end of the text, here column 3 of row 1.
    m->EditSetSel(0, std::uint64_t(-1));
    EXPECT_EQ(SelOf(*m), (TSel{0, 0, 3, 1})) << "select all";

    // Both orders of the offsets must give the same selection, with the moving end at the smaller
    // one.
    for (auto [a, b] : {std::pair{5, 2}, std::pair{2, 5}}) {
        m->EditSetSel(std::uint64_t(a), std::uint64_t(b));
        EXPECT_EQ(SelOf(*m), (TSel{5, 0, 2, 0})) << a << "," << b << ": anchored at the larger offset";
        std::int32_t s = -1, e = -1;
        // The result packs the end into the upper 16 bits and the start into the lower 16, the
        // same values that go out through the pointers.
        const std::uint32_t r = m->EditGetSel(&s, &e);
        EXPECT_EQ(s, 2);
        EXPECT_EQ(e, 5);
        EXPECT_EQ(r >> 16, 5u);
        EXPECT_EQ(r & 0xFFFF, 2u);
    }
    EXPECT_EQ(m->EditGetSel(nullptr, nullptr) >> 16, 5u) << "null pointers are skipped";

    // Equal offsets leave just a caret, so there is nothing to copy.
    m->EditSetSel(3, 3);
    EXPECT_FALSE(m->CanCopy());
}

TEST(MemoEditMessages, LineQueries)
{
    auto m = EditMemo({QStringLiteral("abcdef"), QStringLiteral("xyz")});
    EXPECT_EQ(m->EditGetLineCount(), 2);
    // The first element carries the buffer size in and is overwritten by the text. The dashes show
    // how far the call wrote.
    char16_t buf[8] = {3, u'-', u'-', u'-', u'-', u'-', u'-', u'-'};
    EXPECT_EQ(m->EditGetLine(0, buf), 3);
    EXPECT_EQ(QString::fromUtf16(buf, 4), QStringLiteral("abc-")) << "cut at the size, no terminating zero";
    // With room for 8 characters the result is the line's real length, 3.
    buf[0] = 8;
    EXPECT_EQ(m->EditGetLine(1, buf), 3);
    EXPECT_EQ(m->EditGetLine(2, buf), 0) << "beyond the count";
    EXPECT_EQ(m->EditGetLine(std::uint64_t(-1), buf), 0);
    EXPECT_EQ(m->EditGetLine(0, nullptr), 0);

    // Offset 9: "abcdef", the break (2), then 'y'.
    EXPECT_EQ(m->EditPosFromChar(9), (1u << 16) | 1u);
    EXPECT_EQ(m->EditLineFromChar(9), 1);
    EXPECT_EQ(m->EditLineFromChar(3), 0);
}

TEST(MemoEditMessages, EditCommandsAndScrollCodes)
{
    auto m = EditMemo(Numbered(300));
    m->EditCommand(771);
    EXPECT_EQ(MemoLines(*m), Numbered(300)) << "clear without a selection changes nothing";
    EXPECT_EQ(UndoSteps(*m), 0);
    m->EditCommand(177);
    EXPECT_EQ(SelOf(*m), (TSel{0, 0, 8, 299}));
    // From the start of row 1 to the start of row 2 the selection includes the line break, so
    // clearing it removes the whole row.
    m->SetSelection2(0, 1, 0, 2, false, false);
    m->EditCommand(771);
    EXPECT_EQ(m->LineText(1), QStringLiteral("line 2"));
    m->EditCommand(772);
    EXPECT_EQ(m->LineText(1), QStringLiteral("line 1")) << "undo";

    m->VertScrollCode(7);
    EXPECT_EQ(m->TopLine(), m->GetLastTopLine()) << "the bar's maximum, as far as the text goes";
    EXPECT_GT(m->TopLine(), 0);
    m->VertScrollCode(6);
    EXPECT_EQ(m->TopLine(), 0);
    m->VertScrollCode(1);
    EXPECT_EQ(m->TopLine(), 1);

    // A single line of 500 characters gives the horizontal bar a range to move in.
    m->SetLinesText({QString(500, u'x')});
    m->HorzScrollCode(7);
    EXPECT_GT(m->LeftCol(), 0);
    EXPECT_EQ(m->LeftCol(), m->HorzScrollBar()->maximum());
    m->HorzScrollCode(6);
    EXPECT_EQ(m->LeftCol(), 0);
}

TEST(MemoEditMessages, AnInputMethodCommitReplacesTheSelectionAsOneUndoStep)
{
    // Columns 6 to 11 cover "world".
    auto m = EditMemo({QStringLiteral("hello world")});
    m->SetSelection2(6, 0, 11, 0, false, false);
    QInputMethodEvent e;
    e.setCommitString(QStringLiteral("\u4E16\u754C!"));
    // sendEvent delivers the event before it returns, so the text can be checked at once.
    QCoreApplication::sendEvent(m.get(), &e);
    EXPECT_EQ(m->LineText(0), QStringLiteral("hello \u4E16\u754C!"));
    EXPECT_EQ(UndoSteps(*m), 1);
    // Removing "world" and inserting the new characters must come back together.
    m->Undo();
    EXPECT_EQ(m->LineText(0), QStringLiteral("hello world"));
}
