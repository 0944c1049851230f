// Synchronised editing through clicks and keys: every occurrence of the tracked word in the block changes at once,
// whole words or a selected piece, one undo step after ending, the ending click, and the language-server records.
#include "tests/QvMemoControl/control/MemoEditSupport.h"

#include <QTest>

namespace {
// Gives a point one pixel inside the left edge of the cell and at half its height, so that a click
// there sets the caret in front of that column's character and not behind it.
QPoint SyncCell(TQvCustomMemo& m, int col, int line)
{
    const QRect r = m.CharCellRect(col, line);
    return QPoint(r.left() + 1, r.center().y());
}
// The block: the given lines, whole.
void BeginSync(TQvCustomMemo& m, int firstLine, int lastLine)
{
    // The selection comes first because SetSyncEdit takes only a flag and no range. It runs from
    // column 0 of the first line to the end of the last.
    m.SetSelectionFields(0, firstLine, m.LineText(lastLine).size(), lastLine);
    m.SetSyncEdit(true);
    m.DrawSyncBlock();
}
// The typing test finds its undo step only after this pair of calls; until then the count stays 0.
void EndSync(TQvCustomMemo& m)
{
    m.SetSyncEdit(false);
    m.DrawSyncBlock();
}

// A language server's plain copy of the text, fed with the change records.
struct TSyncServerText {
    QStringList lines;
    void Apply(const TLSPTextDocumentContentChangeEvent& e)
    {
        // A rangeLength of 1 is read as a record with the whole text, so its range is ignored and
        // its lines are split at CR LF.
        if (e.rangeLength == 1) {
            lines = e.text.split(QStringLiteral("\r\n"));
            return;
        }
        QString all = lines.join(u'\n');
        auto offset = [&](TLSPPosition p) {
            qsizetype off = 0;
            for (std::uint32_t l = 0; l < p.line && l < std::uint32_t(lines.size()); ++l) off += lines[int(l)].size() + 1;
            const int l = std::min<int>(int(p.line), int(lines.size()) - 1);
            return off + std::min<qsizetype>(p.character, lines[l].size());
        };
        // Both ends are computed before the text is touched, since the replacement would shift the
        // second one.
        const qsizetype a = offset(e.range.start), b = offset(e.range.end);
        QString t = e.text;
        // Without this a CR would stay at the end of lines after the split, and the comparison
        // with the editor would fail.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        all.replace(a, b - a, t);
        lines = all.split(u'\n');
    }
};

const QStringList kCountText{QStringLiteral("count = count + 1;"), QStringLiteral("int count;"),
                             QStringLiteral("count(count) counter"), QStringLiteral("count outside")};
}  // namespace

TEST(MemoSyncEdit, TypingChangesEveryWholeWordOccurrenceAndKeepsTheCaretBehindIt)
{
    auto m = EditMemo(kCountText);
    BeginSync(*m, 0, 2);
    // Behind the second "count" of the first line: an earlier occurrence shares the line.
    QTest::mouseClick(m.get(), Qt::LeftButton, Qt::NoModifier, SyncCell(*m, 13, 0));
    ASSERT_TRUE(m->SyncEdit());
    EXPECT_EQ(m->SyncData().WordAtCaret, QStringLiteral("count"));
    QTest::keyClicks(m.get(), QStringLiteral("er"));
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("counter = counter + 1;"), QStringLiteral("int counter;"),
                                          QStringLiteral("counter(counter) counter"), QStringLiteral("count outside")}))
        << "five occurrences; \"counter\" was no whole-word match and the line outside the block stays";
    // The caret was at 13. Two letters went into the earlier occurrence on the line and two into
    // its own, so it is now at 17; the Backspace below takes one from each and leaves 15.
    EXPECT_EQ(CaretOf(*m), (TCaret{17, 0}));
    QTest::keyClick(m.get(), Qt::Key_Backspace);
    EXPECT_EQ(m->LineText(1), QStringLiteral("int counte;"));
    EXPECT_EQ(CaretOf(*m), (TCaret{15, 0}));
    EXPECT_EQ(UndoSteps(*m), 0) << "nothing recorded until the end";
    EndSync(*m);
    // Two typed letters and a Backspace make a single step, so one Undo restores the starting
    // text.
    EXPECT_EQ(UndoSteps(*m), 1);
    m->Undo();
    EXPECT_EQ(MemoLines(*m), kCountText);
    m->Redo();
    EXPECT_EQ(m->LineText(1), QStringLiteral("int counte;"));
}

TEST(MemoSyncEdit, ASelectedPieceReplacesInsideLongerWords)
{
    auto m = EditMemo({QStringLiteral("count should"), QStringLiteral("about you")});
    BeginSync(*m, 0, 1);
    m->SetTextCursor(1, 0, true);
    // Two steps from column 1 select "ou" in "count". With a selection the tracked text is that
    // piece, and it is matched inside words, so "should", "about" and "you" change too.
    QTest::keyClick(m.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(m.get(), Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(m->SyncData().WordAtCaret, QStringLiteral("ou"));
    QTest::keyClicks(m.get(), QStringLiteral("X"));
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("cXnt shXld"), QStringLiteral("abXt yX")}));
}

TEST(MemoSyncEdit, NoEditAddsNoRecordAndOnlyAClickOutsideEndsIt)
{
    auto m = EditMemo(kCountText);
    BeginSync(*m, 0, 1);
    QTest::mouseClick(m.get(), Qt::LeftButton, Qt::NoModifier, SyncCell(*m, 2, 1));
    QTest::keyClick(m.get(), Qt::Key_Down);
    QTest::keyClick(m.get(), Qt::Key_Down);
    EXPECT_TRUE(m->SyncEdit()) << "keys leave the block without ending it";
    QTest::mouseClick(m.get(), Qt::LeftButton, Qt::NoModifier, SyncCell(*m, 2, 3));
    EXPECT_FALSE(m->SyncEdit());
    EXPECT_EQ(UndoSteps(*m), 0);
    EXPECT_EQ(MemoLines(*m), kCountText);
}

TEST(MemoSyncEdit, ChangeRecordsReplayedOntoAPlainCopyGiveTheText)
{
    auto m = EditMemo(kCountText);
    int events = 0;
    m->SetLSPSyncronized(true);
    m->OnMemoChange = [&](QObject* sender) {
        ++events;
        EXPECT_EQ(sender, m.get());
    };
    TSyncServerText server{kCountText};
    // The server copy starts from the same text, so records from before this point must not be
    // replayed onto it.
    m->MemoChanges().clear();
    BeginSync(*m, 0, 2);
    QTest::mouseClick(m.get(), Qt::LeftButton, Qt::NoModifier, SyncCell(*m, 2, 1 + 0));
    QTest::mouseClick(m.get(), Qt::LeftButton, Qt::NoModifier, SyncCell(*m, 9, 1));
    // The clicks may raise events of their own; only those from typing are to be counted.
    events = 0;
    QTest::keyClicks(m.get(), QStringLiteral("ab"));
    // Each key changes five places yet raises one event.
    EXPECT_EQ(events, 2) << "one event per edit";
    // Replayed in the order they were recorded, because each range is resolved against the text
    // the earlier records left.
    for (const auto& e : m->MemoChanges()) server.Apply(e);
    EXPECT_EQ(server.lines, MemoLines(*m));
    // Makes sure that the typing did change the other lines, as two unchanged texts would also
    // compare equal.
    EXPECT_EQ(m->LineText(2), QStringLiteral("countab(countab) counter"));
}
