// Compare mode of two editors: fillers and marks, the shared compare-mode undo list, and the one undo step each
// changed editor keeps when the comparison ends.
#include "MemoEditSupport.h"

#include <QBuffer>

namespace {

// The constructor links the editors in both directions but starts no comparison, so a test can
// edit before Enter(). Each side has its own unique_ptr, so one editor can be freed while the
// other lives on.
struct TComparePair {
    std::unique_ptr<TRecordingMemo> left, right;
    TComparePair(const QStringList& a, const QStringList& b) : left(EditMemo(a)), right(EditMemo(b))
    {
        left->SetTextDiffMemo(right.get());
        right->SetTextDiffMemo(left.get());
    }
    void Enter()
    {
        // The left editor goes first and passes true, the right one false. Afterwards both return
        // the same DiffModeUndoList().
        left->SetDiffModeUndo(true);
        right->SetDiffModeUndo(false);
        // The comparison works on one hash per row. Both lists are filled before either editor
        // enters the mode, because the fillers added there would shift the row numbers that r
        // refers to.
        std::vector<std::uint32_t> hl, hr;
        left->Lines()->FillHashList(hl, false, spNone, true);
        right->Lines()->FillHashList(hr, false, spNone, true);
        const TLineDiffResult r = TLineDiff::Execute(hl, hr);
        // One result serves both sides; the second argument tells the left side from the right.
        left->Lines()->EnterTextDiffMode(r, true, true);
        right->Lines()->EnterTextDiffMode(r, false, true);
    }
    void Leave()
    {
        // Both editors leave the shared list in a loop of their own, while the fillers still stand
        // on both sides. Only then are the rows renumbered by taking the fillers out.
        for (TRecordingMemo* m : {left.get(), right.get()}) m->ExitDiffModeUndo();
        for (TRecordingMemo* m : {left.get(), right.get()}) {
            m->Lines()->ClearTextDiffInfo(false);
            m->SetTextDiffMode(false);
        }
    }
};

// One character per row: the kind, or "-" for a filler.
QString Kinds(TQvCustomMemo& m)
{
    // The kind is added to '0', so it reads as one digit. In these tests 0 is an unmarked row, 1 a
    // row found only on the right and 2 a row found only on the left.
    QString s;
    for (int i = 0; i < m.LineCount(); ++i)
        s += m.LineEnabled(i) ? QChar(u'0' + m.LineDiffKind(i)) : QChar(u'-');
    return s;
}

TEST(MemoCompare, FillersAndKindsOnBothSidesAreNoDocumentText)
{
    // The rows pair up as a/a, b/filler, c/c, filler/X, d/d and filler/e, so both sides grow to
    // six rows.
    TComparePair p({"a", "b", "c", "d"}, {"a", "c", "X", "d", "e"});
    p.Enter();
    EXPECT_TRUE(p.left->TextDiffMode());
    EXPECT_TRUE(p.right->TextDiffMode());
    // b only on the left; X and e only on the right.
    EXPECT_EQ(Kinds(*p.left), QStringLiteral("020-0-"));
    EXPECT_EQ(Kinds(*p.right), QStringLiteral("0-0101"));
    // MemoLines() goes by row and shows the filler as an empty string, which the selection below
    // must not contain.
    EXPECT_EQ(MemoLines(*p.right), (QStringList{"a", "", "c", "X", "d", "e"}));
    // Saved text and text ranges skip the fillers.
    p.right->SelectAll(true);
    EXPECT_EQ(p.right->Selection(), QStringLiteral("a\r\nc\r\nX\r\nd\r\ne"));
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    p.left->SaveToStream(buf);
    // Carriage returns are dropped, so the check holds for either style of line break in the
    // stream.
    EXPECT_EQ(QString::fromLatin1(buf.data()).remove(u'\r'), QStringLiteral("a\nb\nc\nd"));
    p.Leave();
    EXPECT_EQ(MemoLines(*p.right), (QStringList{"a", "c", "X", "d", "e"}));
    EXPECT_EQ(Kinds(*p.right), QStringLiteral("00000"));
}

TEST(MemoCompare, ClearingFillersMovesTheCaretUp)
{
    // The left side gets three fillers between its two lines, which puts "z" on row 4. Taking them
    // out must bring the caret from row 4 to 4 - 3 = 1, still on "z".
    TComparePair p({"a", "z"}, {"a", "1", "2", "3", "z"});
    p.Enter();
    ASSERT_EQ(Kinds(*p.left), QStringLiteral("0---0"));
    p.left->SetTextCursor(0, 4, true);
    p.left->Lines()->ClearTextDiffInfo(false);
    EXPECT_EQ(CaretOf(*p.left), (TCaret{0, 1}));
    EXPECT_EQ(p.left->LineText(1), QStringLiteral("z"));
}

TEST(MemoCompare, EditsGoToTheSharedListAndLeavingKeepsOneStepPerChangedEditor)
{
    const QStringList a{"one", "two", "three"}, b{"one", "2", "three", "four"};
    TComparePair p(a, b);
    p.left->InsertText(QStringLiteral("x"), false);   // a step before the comparison
    // The count is kept to show that edits made during the comparison leave the editor's own list
    // alone until the end.
    const int leftSteps = p.left->UndoList()->Count();
    p.Enter();
    ASSERT_NE(p.left->DiffModeUndoList(), nullptr);
    EXPECT_EQ(p.left->DiffModeUndoList(), p.right->DiffModeUndoList());
    EXPECT_EQ(p.right->InternalUndoList(), p.left->DiffModeUndoList());

    // The caret is moved before each insertion. "three" is row 2 on both sides, since the
    // differing rows above it pair up without a filler.
    p.right->SetTextCursor(0, 0, true);
    p.right->InsertText(QStringLiteral("R"), false);
    p.right->SetTextCursor(0, 2, true);
    p.right->InsertText(QStringLiteral("S"), false);
    p.left->SetTextCursor(0, 2, true);
    p.left->InsertText(QStringLiteral("L"), false);
    // Two insertions on the right and one on the left are counted together.
    EXPECT_EQ(p.left->DiffModeUndoList()->Count(), 3);
    EXPECT_EQ(p.left->UndoList()->Count(), leftSteps);
    EXPECT_TRUE(p.right->Modified());
    // Undo through the shared list takes back the last change, in the editor that made it.
    p.right->Undo();
    EXPECT_EQ(p.left->LineText(2), QStringLiteral("three"));
    p.right->Redo();
    EXPECT_EQ(p.left->LineText(2), QStringLiteral("Lthree"));

    p.Leave();
    // The right editor started with an empty list, and its two insertions "R" and "S" come back as
    // a single step. The left one has its earlier step plus one for "L".
    EXPECT_EQ(p.right->UndoList()->Count(), 1);
    EXPECT_EQ(p.left->UndoList()->Count(), leftSteps + 1);
    // One undo must take back both "R" and "S" and give the original lines, without the fillers.
    p.right->Undo();
    EXPECT_EQ(MemoLines(*p.right), b);
    p.right->Redo();
    EXPECT_EQ(MemoLines(*p.right), (QStringList{"Rone", "2", "Sthree", "four"}));
    // This takes back the comparison's step alone; the "x" typed before Enter() stays.
    p.left->Undo();
    EXPECT_EQ(MemoLines(*p.left), (QStringList{"xone", "two", "three"}));
}

TEST(MemoCompare, NoStepWithoutEditsOrAfterASave)
{
    // The left editor is not touched and the right one is edited but then saved, so the two
    // reasons for leaving no step are checked side by side.
    TComparePair p({"a", "b"}, {"a", "c"});
    p.Enter();
    p.right->InsertText(QStringLiteral("edit"), false);
    p.right->Saved(true);   // the modified mark goes
    EXPECT_FALSE(p.right->Modified());
    p.Leave();
    EXPECT_EQ(p.left->UndoList()->Count(), 0);
    EXPECT_EQ(p.right->UndoList()->Count(), 0);
    // A second comparison starts with an empty shared list.
    p.Enter();
    EXPECT_EQ(p.left->DiffModeUndoList()->Count(), 0);
}

TEST(MemoCompare, TypingOnAFillerMakesBothRowsOrdinaryAndUndoRestoresThem)
{
    // "b" has no partner, so the right side shows a filler on row 1. Typing there gives the row
    // real text, and the mark on the left's "b" must go with it, from 020 to 000.
    TComparePair p({"a", "b", "z"}, {"a", "z"});
    p.Enter();
    ASSERT_EQ(Kinds(*p.right), QStringLiteral("0-0"));
    p.right->SetTextCursor(0, 1, true);
    p.right->InsertChar(u'q');
    EXPECT_EQ(Kinds(*p.right), QStringLiteral("000"));
    EXPECT_EQ(Kinds(*p.left), QStringLiteral("000"));
    EXPECT_EQ(p.right->LineText(1), QStringLiteral("q"));
    // One undo in the right editor has to restore the left editor's mark as well.
    p.right->Undo();
    EXPECT_EQ(Kinds(*p.right), QStringLiteral("0-0"));
    EXPECT_EQ(Kinds(*p.left), QStringLiteral("020"));
    EXPECT_EQ(p.right->LineText(1), QString());
}

TEST(MemoCompare, PastingOnAFillerRemovesItAndUndoPutsItBack)
{
    // The pasted text has two pieces: "p" takes a row of its own and "q" joins the start of "z".
    // With the filler gone the count stays at three rows.
    TComparePair p({"a", "b", "z"}, {"a", "z"});
    p.Enter();
    p.right->SetTextCursor(0, 1, true);
    p.right->InsertText(QStringLiteral("p\r\nq"), false);
    EXPECT_EQ(MemoLines(*p.right), (QStringList{"a", "p", "qz"}));
    p.right->Undo();
    EXPECT_EQ(MemoLines(*p.right), (QStringList{"a", "", "z"}));
    EXPECT_EQ(Kinds(*p.right), QStringLiteral("0-0"));
}

// Either editor freed first: the shared list stays valid for the other (run under the sanitizers too).
TEST(MemoCompare, EitherEditorDestroyedFirst)
{
    for (bool leftFirst : {true, false}) {
        TComparePair p({"a", "b"}, {"a", "c"});
        p.Enter();
        // The right editor's insertion is the newest entry. When the right editor is freed first,
        // the survivor's own "L" is therefore not the last thing that was recorded.
        p.left->InsertText(QStringLiteral("L"), false);
        p.right->InsertText(QStringLiteral("R"), false);
        TRecordingMemo* rest = leftFirst ? p.right.get() : p.left.get();
        (leftFirst ? p.left : p.right).reset();
        ASSERT_NE(rest->InternalUndoList(), nullptr);
        rest->Undo();
        rest->InsertText(QStringLiteral("again"), false);
        rest->Undo();
        // Leave() would go through both pointers and one of them is null by now, so the survivor
        // is taken out of the mode by hand.
        rest->ExitDiffModeUndo();
        rest->SetTextDiffMode(false);
        rest->Undo();
        EXPECT_EQ(rest->LineText(0), QStringLiteral("a"));
    }
}

}  // namespace
