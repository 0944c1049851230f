// Multiple carets through Ctrl+clicks and keys: each edit at every caret with the positions kept in step, one undo
// step that brings text and carets back, the caret list's merging rules and the undo limit.
#include "MemoEditSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <stdexcept>

namespace {
// One pixel inside the cell's left edge. The hit test rounds to the nearer side, so a click in the
// right half would land on the next column.
QPoint MultiCell(TQvCustomMemo& m, int col, int line)
{
    const QRect r = m.CharCellRect(col, line);
    return QPoint(r.left() + 1, r.center().y());
}
// A plain click at the first place, then Ctrl+clicks at the others.
void PlaceCarets(TQvCustomMemo& m, const std::vector<QPoint>& at)
{
    // The list must hold at least one place. The order counts too: the last place clicked becomes
    // the main caret, which the undo test compares with carets.back().
    QTest::mouseClick(&m, Qt::LeftButton, Qt::NoModifier, MultiCell(m, at[0].x(), at[0].y()));
    for (size_t i = 1; i < at.size(); ++i)
        QTest::mouseClick(&m, Qt::LeftButton, Qt::ControlModifier, MultiCell(m, at[i].x(), at[i].y()));
}
// The list accessor is not const, hence the cast; the list is just read. Selections are left out,
// so two lists with equal caret ends compare equal.
std::vector<QPoint> CaretsOf(const TQvCustomMemo& m)
{
    std::vector<QPoint> out;
    for (const TMultiCursorPos& p : const_cast<TQvCustomMemo&>(m).MultiCursorList()) out.emplace_back(p.aCurX, p.aCurY);
    return out;
}
std::unique_ptr<TRecordingMemo> MultiMemo(const QStringList& lines)
{
    auto m = EditMemo(lines);
    m->SetAllowMultiEditMode(true);
    return m;
}
}  // namespace

TEST(MemoMultiCaret, KeysActAtEveryCaretAndOneUndoBringsTextAndCaretsBack)
{
    struct Case {
        const char* name;
        QStringList text;
        std::vector<QPoint> carets;
        std::function<void(TRecordingMemo&)> keys;
        QStringList expect;
        std::vector<QPoint> caretsAfter;
    } cases[] = {
        {"type", {QStringLiteral("one two"), QStringLiteral("three four"), QStringLiteral("five six")},
         {{3, 0}, {3, 1}, {3, 2}}, [](TRecordingMemo& m) { QTest::keyClicks(&m, QStringLiteral("X")); },
         {QStringLiteral("oneX two"), QStringLiteral("thrXee four"), QStringLiteral("fivXe six")}, {{4, 0}, {4, 1}, {4, 2}}},
        {"two on one line", {QStringLiteral("abcdefgh")}, {{2, 0}, {5, 0}},
         [](TRecordingMemo& m) { QTest::keyClicks(&m, QStringLiteral("x")); }, {QStringLiteral("abxcdexfgh")}, {{3, 0}, {7, 0}}},
        {"backspace joins lines", {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")},
         {{0, 1}, {0, 2}}, [](TRecordingMemo& m) { QTest::keyClick(&m, Qt::Key_Backspace); },
         {QStringLiteral("onetwothree")}, {{3, 0}, {6, 0}}},
        {"backspace keeps a later caret on the joined line", {QStringLiteral("ab"), QStringLiteral("cdef")},
         {{0, 1}, {3, 1}}, [](TRecordingMemo& m) { QTest::keyClick(&m, Qt::Key_Backspace); },
         {QStringLiteral("abcdf")}, {{2, 0}, {4, 0}}},
        {"delete", {QStringLiteral("abcdef")}, {{1, 0}, {3, 0}, {5, 0}},
         [](TRecordingMemo& m) { QTest::keyClick(&m, Qt::Key_Delete); }, {QStringLiteral("ace")}, {{1, 0}, {2, 0}, {3, 0}}},
        {"enter", {QStringLiteral("ab"), QStringLiteral("cd")}, {{1, 0}, {1, 1}},
         [](TRecordingMemo& m) { QTest::keyClick(&m, Qt::Key_Return); },
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}, {{0, 1}, {0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = MultiMemo(c.text);
        PlaceCarets(*m, c.carets);
        ASSERT_TRUE(m->MultiEditMode());
        // Checked before the keys are sent, so that a misplaced click is not mistaken for a wrong
        // edit.
        ASSERT_EQ(CaretsOf(*m), c.carets);
        c.keys(*m);
        EXPECT_EQ(MemoLines(*m), c.expect);
        EXPECT_EQ(CaretsOf(*m), c.caretsAfter);
        // A single call has to take back the edits of all the carets.
        m->Undo();
        EXPECT_EQ(MemoLines(*m), c.text);
        EXPECT_EQ(CaretsOf(*m), c.carets);
        EXPECT_TRUE(m->MultiEditMode());
        // Apart from the list, the memo's own caret returns to the place clicked last.
        EXPECT_EQ(CaretOf(*m), (TCaret{c.carets.back().x(), c.carets.back().y()}));
        m->Redo();
        EXPECT_EQ(MemoLines(*m), c.expect);
    }
}

TEST(MemoMultiCaret, SmartPasteGivesOneLineEachOrTheWholeText)
{
    // Three lines with mixed breaks and leading blanks. The blanks are gone in the results below,
    // where "  x" is pasted as "x".
    QGuiApplication::clipboard()->setText(QStringLiteral("  x\r\n\ty\nz"));
    {
        // Three carets for three clipboard lines: the counts match, so the lines are dealt out in
        // order.
        auto m = MultiMemo({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        m->SetSmartPaste(true);
        PlaceCarets(*m, {{0, 0}, {0, 1}, {0, 2}});
        m->PasteFromClipboard(false);
        EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("xa"), QStringLiteral("yb"), QStringLiteral("zc")}));
        m->Undo();
        EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    }
    // Two carets for three lines: the counts differ, so the whole text goes in at both.
    auto m = MultiMemo({QStringLiteral("a"), QStringLiteral("b")});
    m->SetSmartPaste(true);
    PlaceCarets(*m, {{1, 0}, {1, 1}});
    m->PasteFromClipboard(false);
    const QString all = MemoLines(*m).join(u'|');
    EXPECT_EQ(all.count(u'x'), 2);
    EXPECT_EQ(all.count(u'z'), 2);
    // The two lines there were, plus two breaks from each of the two pastes.
    EXPECT_EQ(m->LineCount(), 6) << all.toStdString();
}

TEST(MemoMultiCaret, CaretListMergesOverlapsKeepsTouchingAndTogglesOff)
{
    auto m = MultiMemo({QStringLiteral("0123456789abc"), QStringLiteral("second")});
    // Counts the selection events. An entry added at the end of the list raises one; merging into
    // an entry or inserting before another does not.
    int appended = 0;
    m->OnSelectionChange = [&](QObject*, bool) { ++appended; };
    m->AddMultiCursorPos(0, 0, 5, 0, 5, 0);
    m->AddMultiCursorPos(0, 1, 3, 1, 3, 1);
    EXPECT_EQ(appended, 2);
    // Overlaps the first only: it takes the new selection and its end as caret.
    m->AddMultiCursorPos(3, 0, 8, 0, 3, 0);
    ASSERT_EQ(m->MultiCursorList().size(), 2);
    EXPECT_EQ(m->MultiCursorList()[0].aSelStartX, 3);
    // The call named column 3 as its caret, yet the merged entry has it at the selection's end, 8.
    EXPECT_EQ(m->MultiCursorList()[0].aCurX, 8);
    // Touching (8 is where the first ends) is kept apart.
    m->AddMultiCursorPos(8, 0, 10, 0, 10, 0);
    EXPECT_EQ(m->MultiCursorList().size(), 3);
    EXPECT_EQ(appended, 2) << "inserted in the middle: no event";
    // Emptied by hand, so that the clicks below start without leftover entries.
    m->MultiCursorList().clear();

    // Ctrl+click on an existing caret removes it.
    PlaceCarets(*m, {{1, 0}, {4, 0}, {2, 1}});
    ASSERT_EQ(m->MultiCursorList().size(), 3);
    QTest::mouseClick(m.get(), Qt::LeftButton, Qt::ControlModifier, MultiCell(*m, 4, 0));
    EXPECT_EQ(CaretsOf(*m), (std::vector<QPoint>{{1, 0}, {2, 1}}));
    // A plain click and Escape end the mode.
    QTest::mouseClick(m.get(), Qt::LeftButton, Qt::NoModifier, MultiCell(*m, 0, 1));
    EXPECT_FALSE(m->MultiEditMode());
    EXPECT_TRUE(m->MultiCursorList().isEmpty());
}

TEST(MemoMultiCaret, AThousandCaretsUnderAnUndoLimitOfTenUndoInOneStep)
{
    QStringList lines;
    for (int i = 0; i < 1000; ++i) lines << QStringLiteral("x%1").arg(i);
    auto m = MultiMemo(lines);
    m->SetUndoSize(10);
    QTest::keyClicks(m.get(), QStringLiteral("ab"));   // two ordinary steps before
    // Taken after the two typed characters, so the undo further down must stop here and leave them
    // in the text.
    const QStringList before = MemoLines(*m);
    for (int i = 0; i < 1000; ++i) {
        // Moves the caret to column 1 of line i and then adds it to the list, without any mouse
        // events.
        m->SetTextCursor(1, i, true);
        m->AddSelectionAsMultiSelection(false);
    }
    ASSERT_TRUE(m->MultiEditMode());
    QTest::keyClicks(m.get(), QStringLiteral("q"));
    EXPECT_TRUE(m->LineText(999).startsWith(QStringLiteral("xq")));
    // A thousand insertions come back at once although the limit is ten, because the limit counts
    // whole edits and not the changes at single carets.
    m->Undo();
    EXPECT_EQ(MemoLines(*m), before);
    EXPECT_EQ(m->MultiCursorList().size(), 1000);
    // Eleven multi-caret edits: the oldest goes, whole; undo stops exactly after it.
    m->MultiEditInsertChar(u'z');
    // With eleven edits and ten entries kept, the first edit can no longer be undone, so this is
    // the earliest text within reach.
    const QStringList afterFirst = MemoLines(*m);
    for (int k = 0; k < 10; ++k) m->MultiEditInsertChar(u'z');
    // Ten calls take back edits two to eleven; the eleventh finds no entry and must leave the text
    // alone.
    for (int k = 0; k < 11; ++k) m->Undo();
    EXPECT_EQ(MemoLines(*m), afterFirst) << "ten entries are kept, each a whole edit";
}

TEST(MemoMultiCaret, ExtraCaretsBlinkAsOnePixelBarsInTheTextColour)
{
    // Column 2 falls on a blank in these lines, so a dark pixel there comes from a caret and not
    // from a letter. The middle line gets no caret and serves for comparison.
    auto m = MultiMemo({QStringLiteral("a    b"), QStringLiteral("c    d"), QStringLiteral("e    f")});
    m->show();
    PlaceCarets(*m, {{2, 0}, {2, 2}});
    ASSERT_EQ(m->MultiCursorList().size(), 2);
    // The release started the blink timer: wait for a solid phase.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->MultiCursorSolid(); }, 2000));
    const QImage img = m->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Samples the leftmost pixel column of the cell, where a bar one pixel wide stands. The three
    // channels add up to 765 for white and 0 for black; below 200 counts as dark.
    auto darkAt = [&](int col, int line) {
        const QRect c = m->CharCellRect(col, line);
        const QColor p = img.pixelColor(c.left(), c.center().y());
        return p.red() + p.green() + p.blue() < 200;
    };
    EXPECT_TRUE(darkAt(2, 0));
    EXPECT_TRUE(darkAt(2, 2));
    EXPECT_FALSE(darkAt(2, 1)) << "no caret on the middle line";
}

namespace {
// Fails the second typed character of an edit.
class TFailingTypeMemo : public TRecordingMemo {
public:
    void InsertChar(QChar c) override
    {
        // Throws before the base class is reached, so the second caret's line stays untouched
        // while the first caret's edit is already in the text.
        if (++Calls == 2) throw std::runtime_error("failed edit");
        TRecordingMemo::InsertChar(c);
    }
    // Not reset between edits: the count has passed 2 when the test types again, and that edit
    // goes through.
    int Calls = 0;
};
}  // namespace

TEST(MemoMultiCaret, AFailingEditStillClosesItsUndoStep)
{
    TFailingTypeMemo m;
    m.SetAllowMultiEditMode(true);
    m.SetLinesText({QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("ef")});
    // Leaves no older entries, so the undo calls below can act on nothing but the caret edits.
    m.ClearUndoList();
    for (int y = 0; y < 3; ++y) {
        m.SetTextCursor(1, y, true);
        m.AddSelectionAsMultiSelection(false);
    }
    EXPECT_THROW(m.MultiEditInsertChar(u'x'), std::runtime_error);
    // The topmost caret is served first; its edit stands when the exception leaves the call.
    EXPECT_EQ(m.LineText(0), QStringLiteral("axb"));
    // This works because the step was closed on the way out, with the one change made so far
    // inside it.
    m.Undo();
    EXPECT_EQ(MemoLines(m), (QStringList{QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("ef")}));
    // The carets come back too, including those the broken edit did not reach, so the next edit
    // can use them.
    EXPECT_EQ(m.MultiCursorList().size(), 3);
    // The next edit is an entry of its own, not part of the broken one.
    m.MultiEditInsertChar(u'y');
    m.Undo();
    EXPECT_EQ(MemoLines(m), (QStringList{QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("ef")}));
}
