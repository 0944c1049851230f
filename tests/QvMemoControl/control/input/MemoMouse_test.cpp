// Mouse input of the editor control through real Qt mouse events: caret placement, selections by characters,
// words, lines and column blocks, the gutter, the ruler, the compare strip and the pointer shape.
#include "tests/QvMemoControl/control/MemoEditSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace {


// Just right of the left edge of a character cell: the hit test lands on that column.
QPoint At(TQvCustomMemo& m, int col, int line)
{
    const QRect r = m.CharCellRect(col, line);
    return QPoint(r.left() + 1, r.center().y());
}
// A point in the line-number strip of the gutter.
QPoint Gutter(TQvCustomMemo& m, int line) { return QPoint(4, At(m, 0, line).y()); }

// A move with no button held goes straight to the control (QTest would move the desktop pointer instead).
void Hover(QWidget& w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, Qt::NoButton, mods);
    QApplication::sendEvent(&w, &e);
}

// A move with the left button held and modifiers (QTest's move takes none).
void DragTo(QWidget& w, QPoint p, Qt::KeyboardModifiers mods)
{
    QMouseEvent e(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, mods);
    QApplication::sendEvent(&w, &e);
}

void Press(QWidget& w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton)
{
    QTest::mousePress(&w, b, mods, p);
}
void Release(QWidget& w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton)
{
    QTest::mouseRelease(&w, b, mods, p);
}
void Click(QWidget& w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton)
{
    Press(w, p, mods, b);
    Release(w, p, mods, b);
}
// The platform's order: press, release, double click (the button down again), then the caller's moves.
void DoubleClickDown(QWidget& w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    Click(w, p, mods);
    QTest::mouseDClick(&w, Qt::LeftButton, mods, p);
}

class MemoMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        m = EditMemo({QStringLiteral("alpha beta gamma delta"), QStringLiteral("second line here"),
                      QStringLiteral("third"), QStringLiteral("fourth line"), QStringLiteral("fifth"),
                      QStringLiteral("last")});
    }
    void TearDown() override
    {
        // Leave no button held for the next test.
        QTest::mouseRelease(m.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    }
    std::unique_ptr<TRecordingMemo> m;
};

}

TEST_F(MemoMouse, ClickPlacesTheCaretShiftExtendsAndAPlainClickClears)
{
    Click(*m, At(*m, 6, 0));
    EXPECT_EQ(CaretOf(*m), (TCaret{6, 0}));
    EXPECT_FALSE(m->CanCopy());

    Click(*m, At(*m, 3, 2), Qt::ShiftModifier);
    EXPECT_EQ(SelOf(*m), (TSel{6, 0, 3, 2})) << "Shift extends from the anchor";
    Click(*m, At(*m, 1, 1), Qt::ShiftModifier);
    EXPECT_EQ(SelOf(*m), (TSel{6, 0, 1, 1})) << "the anchor stays";

    Click(*m, At(*m, 2, 1));
    EXPECT_FALSE(m->CanCopy());
    EXPECT_EQ(CaretOf(*m), (TCaret{2, 1}));

    // Below the last line: the last line.
    Click(*m, QPoint(At(*m, 2, 0).x(), m->height() - 30));
    EXPECT_EQ(m->CurY(), 5);

    // Ctrl places the caret but answers false (no drag tracking).
    EXPECT_FALSE(m->MouseDownAt(Qt::LeftButton, ssCtrl | ssLeft, true, At(*m, 4, 3).x(), At(*m, 4, 3).y()));
    EXPECT_EQ(CaretOf(*m), (TCaret{4, 3}));
    EXPECT_TRUE(m->MouseDownAt(Qt::LeftButton, ssLeft, true, At(*m, 1, 3).x(), At(*m, 1, 3).y()));
}

TEST_F(MemoMouse, DragSelectsAndTheJitterFilterDropsMovesUnderThreePixels)
{
    // Pressed on the lowest pixel of row 0: two pixels down is row 1, which a processed move would select.
    const int bottom0 = m->CharCellRect(0, 1).top() - 2;
    const QPoint p(At(*m, 2, 0).x(), bottom0);
    Press(*m, p);
    ASSERT_EQ(CaretOf(*m), (TCaret{2, 0}));
    QTest::mouseMove(m.get(), p + QPoint(2, 2));
    EXPECT_FALSE(m->CanCopy()) << "2 pixels along both axes are jitter";
    QTest::mouseMove(m.get(), p + QPoint(0, 3));
    EXPECT_EQ(m->SelEndY(), 1) << "3 pixels are a move";
    EXPECT_EQ(SelOf(*m).sy, 0);
    EXPECT_EQ(m->SelStartX(), 2);

    // Far right of a line: the selection ends at that line's end.
    QTest::mouseMove(m.get(), QPoint(m->width() - 40, At(*m, 0, 2).y()));
    EXPECT_EQ(SelOf(*m), (TSel{2, 0, 5, 2}));
    Release(*m, QPoint(m->width() - 40, At(*m, 0, 2).y()));
    EXPECT_FALSE(m->LeftButtonIsDown());
    EXPECT_EQ(CaretOf(*m), (TCaret{5, 2}));
}

TEST_F(MemoMouse, RightClickOnTheSelectionKeepsItElsewhereMovesTheCaret)
{
    // On the selection: the menu acts on it.
    m->SetSelection2(0, 0, 5, 0, false, false);
    Click(*m, At(*m, 2, 0), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(SelOf(*m), (TSel{0, 0, 5, 0}));
    EXPECT_EQ(CaretOf(*m), (TCaret{5, 0}));
    // Outside it: the caret goes to the place clicked first, the selection goes.
    Click(*m, At(*m, 3, 2), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(CaretOf(*m), (TCaret{3, 2}));
    EXPECT_FALSE(m->CanCopy());

    m->ClearSelection(false);
    Click(*m, At(*m, 3, 2), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(CaretOf(*m), (TCaret{3, 2}));
    EXPECT_FALSE(m->CanCopy());
    EXPECT_FALSE(m->LeftButtonIsDown());
}

TEST_F(MemoMouse, DoubleClickSelections)
{
    m->SetLinesText({QStringLiteral("foo.bar   baz(x, y) {a}"), QStringLiteral("end")});
    m->SetSelectDelimiters(QStringLiteral(".,;()"));
    m->SetSelectDelimitersAlt(QStringLiteral(",;()"));
    struct Case {
        int col;
        Qt::KeyboardModifiers mods;
        TSel sel;
        const char* what;
    };
    const Case cases[] = {
        {1, Qt::NoModifier, {0, 0, 3, 0}, "a word ends at a delimiter"},
        {1, Qt::ShiftModifier, {0, 0, 7, 0}, "with Shift the alternative delimiters decide"},
        {3, Qt::NoModifier, {3, 0, 4, 0}, "a delimiter alone"},
        {8, Qt::NoModifier, {7, 0, 10, 0}, "a run of blanks"},
        {11, Qt::NoModifier, {10, 0, 13, 0}, "a word before a parenthesis"},
    };
    for (const Case& c : cases) {
        m->SetTextCursor(0, 1, true);
        DoubleClickDown(*m, At(*m, c.col, 0), c.mods);
        Release(*m, At(*m, c.col, 0), c.mods);
        EXPECT_EQ(SelOf(*m), c.sel) << c.what;
        EXPECT_EQ(CaretOf(*m), (TCaret{c.sel.ex, c.sel.ey})) << c.what;
    }

    // A highlighted brace pair: the whole block, with Alt only its inside.
    TBracePoint l, r;
    l.x = 20, l.Y = 0, r.x = 22, r.Y = 0;
    m->SetLeftBraceMark(l, r);
    DoubleClickDown(*m, At(*m, 20, 0));
    Release(*m, At(*m, 20, 0));
    EXPECT_EQ(SelOf(*m), (TSel{20, 0, 23, 0}));
    DoubleClickDown(*m, At(*m, 22, 0), Qt::AltModifier);
    Release(*m, At(*m, 22, 0), Qt::AltModifier);
    EXPECT_EQ(SelOf(*m), (TSel{21, 0, 22, 0}));

    // In the gutter or beyond the line end nothing is selected.
    m->SetTextCursor(0, 1, true);
    QTest::mouseDClick(m.get(), Qt::LeftButton, Qt::NoModifier, Gutter(*m, 0));
    EXPECT_FALSE(m->CanCopy());
    m->SetTextCursor(8, 1, true);   // virtual space past "end"
    m->DoubleClick(ssLeft, At(*m, 8, 1).x(), At(*m, 8, 1).y());
    EXPECT_FALSE(m->CanCopy());
}

TEST_F(MemoMouse, TripleClickOnlyAtTheDoubleClickPointWithinTheTime)
{
    m->SetDoubleClickTime(150);
    const QPoint p = At(*m, 7, 1);
    DoubleClickDown(*m, p);
    Release(*m, p);
    ASSERT_EQ(SelOf(*m), (TSel{7, 1, 11, 1}));
    Click(*m, p);
    EXPECT_EQ(SelOf(*m), (TSel{0, 1, 0, 2})) << "the line with its break";
    EXPECT_EQ(CaretOf(*m), (TCaret{0, 2}));

    // The last line: up to its end.
    DoubleClickDown(*m, At(*m, 1, 5));
    Release(*m, At(*m, 1, 5));
    Click(*m, At(*m, 1, 5));
    EXPECT_EQ(SelOf(*m), (TSel{0, 5, 4, 5}));

    // One pixel off: a plain click.
    DoubleClickDown(*m, p);
    Release(*m, p);
    Click(*m, p + QPoint(1, 0));
    EXPECT_FALSE(m->CanCopy());

    // Too late: a plain click.
    DoubleClickDown(*m, p);
    Release(*m, p);
    QTest::qWait(200);
    Click(*m, p);
    EXPECT_FALSE(m->CanCopy());

    m->SetTripleClickToSelectLine(false);
    DoubleClickDown(*m, p);
    Release(*m, p);
    Click(*m, p);
    EXPECT_FALSE(m->CanCopy()) << "switched off";
}

TEST_F(MemoMouse, WordDragBackAndForthKeepsTheDoubleClickedWord)
{
    const QPoint gamma = At(*m, 12, 0);
    DoubleClickDown(*m, gamma);
    ASSERT_EQ(SelOf(*m), (TSel{11, 0, 16, 0}));
    EXPECT_TRUE(m->DoubleClickDrag());

    QTest::mouseMove(m.get(), At(*m, 19, 0));   // inside "delta"
    EXPECT_EQ(SelOf(*m), (TSel{11, 0, 22, 0})) << "right: to the end of the word under the pointer";
    QTest::mouseMove(m.get(), At(*m, 14, 0));
    EXPECT_EQ(SelOf(*m), (TSel{11, 0, 16, 0})) << "back over the word: the word again";
    QTest::mouseMove(m.get(), At(*m, 7, 0));   // inside "beta"
    EXPECT_EQ(SelOf(*m), (TSel{16, 0, 6, 0})) << "left: anchored at the word's end";
    QTest::mouseMove(m.get(), At(*m, 13, 0));
    EXPECT_EQ(SelOf(*m), (TSel{11, 0, 16, 0}));
    QTest::mouseMove(m.get(), At(*m, 3, 1));   // a later line, inside "second"
    EXPECT_EQ(SelOf(*m), (TSel{11, 0, 6, 1}));
    QTest::mouseMove(m.get(), At(*m, 9, 2));   // past the end of "third": the next line's first word starts
    EXPECT_EQ(SelOf(*m), (TSel{11, 0, 0, 3}));
    Release(*m, At(*m, 3, 1));
    EXPECT_FALSE(m->DoubleClickDrag());
}

TEST_F(MemoMouse, GutterSelectsWholeLinesAndItsDragContinuesIntoTheText)
{
    Click(*m, Gutter(*m, 4));
    EXPECT_EQ(SelOf(*m), (TSel{0, 4, 0, 5})) << "line 4 with its break";
    Click(*m, Gutter(*m, 2), Qt::ShiftModifier);
    EXPECT_EQ(SelOf(*m), (TSel{0, 5, 0, 2})) << "Shift above: lines 2 to 4, turned round";
    Click(*m, Gutter(*m, 5));
    EXPECT_EQ(SelOf(*m), (TSel{0, 5, 4, 5})) << "the last line to its end";

    Press(*m, Gutter(*m, 1));
    EXPECT_TRUE(m->GutterSelection());
    QTest::mouseMove(m.get(), Gutter(*m, 3));
    EXPECT_EQ(SelOf(*m), (TSel{0, 1, 0, 4})) << "whole lines while in the gutter";
    QTest::mouseMove(m.get(), At(*m, 4, 3));
    EXPECT_EQ(SelOf(*m), (TSel{0, 1, 4, 3})) << "characters in the text, same anchor";
    QTest::mouseMove(m.get(), Gutter(*m, 0));
    EXPECT_EQ(SelOf(*m), (TSel{m->LineLength(1), 1, 0, 0})) << "above the anchor: whole lines upward";
    Release(*m, Gutter(*m, 0));
    EXPECT_FALSE(m->GutterSelection());
}

TEST(MemoMouseFolds, APressInTheFoldColumnClosesAndOpensTheFoldOfItsLine)
{
    auto m = EditMemo({QStringLiteral("head {"), QStringLiteral("  a"), QStringLiteral("  b"), QStringLiteral("}"),
                       QStringLiteral("after")});
    m->SetAllowNodes(true);
    m->SetSelFoldLines(QStringLiteral("0:0:3|"));   // an open selection fold over lines 0 to 3
    m->UpdateFoldData(false);
    ASSERT_TRUE(m->FoldingOn());
    const QPoint column(m->GutterWidth() - 4, At(*m, 0, 0).y());
    Click(*m, column);
    EXPECT_TRUE(m->IsLineHidden(1));
    EXPECT_TRUE(m->IsLineHidden(3));
    EXPECT_FALSE(m->IsLineHidden(4));
    Click(*m, column);
    EXPECT_FALSE(m->IsLineHidden(1));
    Click(*m, QPoint(m->GutterWidth() - 4, At(*m, 0, 4).y()));   // no fold headed there: nothing changes
    EXPECT_FALSE(m->IsLineHidden(1));
}

TEST_F(MemoMouse, AltOnTheGutterTogglesTheLineMarkAndRemovesABookmark)
{
    m->SetBookmark(2, 7);
    ASSERT_TRUE(m->HasBookmarks());
    Click(*m, Gutter(*m, 2), Qt::AltModifier);
    EXPECT_EQ(m->CurY(), 2);
    EXPECT_FALSE(m->HasBookmarks());
    EXPECT_EQ(m->GetLineAttributes(2)->Bookmark, -1);
    EXPECT_TRUE(m->MemoLines()->RowFlag(2, abLinemark));
    Click(*m, Gutter(*m, 2), Qt::AltModifier);
    EXPECT_FALSE(m->MemoLines()->RowFlag(2, abLinemark));
    EXPECT_FALSE(m->CanCopy()) << "no line selection with Alt";
}

TEST_F(MemoMouse, AltDragMakesAColumnBlockThatTheReleaseEnds)
{
    m->SetWordWrap(true);
    Press(*m, At(*m, 1, 0), Qt::AltModifier);
    DragTo(*m, At(*m, 4, 2), Qt::AltModifier);
    EXPECT_FALSE(m->WordWrap()) << "a column block needs unwrapped lines";
    EXPECT_TRUE(m->ColumnMode());
    EXPECT_EQ(SelOf(*m), (TSel{1, 0, 4, 2}));
    Release(*m, At(*m, 4, 2));
    EXPECT_FALSE(m->ColumnMode()) << "released without Alt";

    // Alt+Shift click without a selection starts a block at the click.
    m->SetTextCursor(2, 1, true);
    Click(*m, At(*m, 5, 3), Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(m->ColumnMode());
}

TEST_F(MemoMouse, RulerClickSetsTheRightMargin)
{
    m->SetShowRuler(true);
    const int W = m->CellSizeRec().W;
    const int y = m->Ruler()->GetRect().center().y();
    Click(*m, QPoint(m->GutterWidth() + m->Margin() + 30 * W + 1, y));
    EXPECT_EQ(m->RightMargin(), 30);
    EXPECT_FALSE(m->WrapAtRightMargin());

    m->SetWordWrap(true);
    Click(*m, QPoint(m->GutterWidth() + m->Margin() + 5 * W + 1, y));
    EXPECT_EQ(m->RightMargin(), 16) << "under word wrap at least 16";
    EXPECT_TRUE(m->WrapAtRightMargin());
}

// A click below the text lands where the same click on the last line's own row would, in a monospaced and in a
// proportional font (whose characters are not cells): on the character under the pointer, past the end at the end
// when the caret stays inside lines, else in the same virtual column.
TEST(MemoMouseFonts, AClickBelowTheTextIsAClickOnTheLastLine)
{
    QFont proportional(QStringLiteral("DejaVu Sans"));
    proportional.setPixelSize(13);
    for (const QFont& font : {TestFont(), proportional}) {
        for (const bool inside : {true, false}) {
            SCOPED_TRACE(font.family().toStdString() + (inside ? ", caret inside lines" : ", virtual space"));
            auto m = EditMemo({QStringLiteral("123456789012345678901234567890"), QStringLiteral("short line of text ab")});
            m->SetFont(font);
            m->SetNotepadCursor(inside);
            const int left = m->EditorRect(true, 1).left(), H = m->CellSizeRec().H;
            const int onRow = At(*m, 0, 1).y(), below = m->EditorRect().top() + 8 * H + H / 2;
            const int end = m->TextLength(1, 21);
            for (const int x : {left + m->TextLength(1, 11) + 1, left + end - 2, left + end + 3, left + end + 150}) {
                Click(*m, QPoint(x, onRow));
                const TCaret want = CaretOf(*m);
                m->SetTextCursor(0, 0, true);
                Click(*m, QPoint(x, below));
                EXPECT_EQ(CaretOf(*m), want) << "x " << x - left;
                if (inside && x > left + end) EXPECT_EQ(want, (TCaret{21, 1})) << "past the end: at the end";
                m->SetTextCursor(0, 0, true);
            }
            if (!inside) {
                Click(*m, QPoint(left + end + 150, onRow));
                EXPECT_GT(m->CurX(), 21) << "virtual space past the end";
            }
        }
    }
}

TEST(MemoMouseCompare, TheCompareStripAnswersLeftOfFifteenPixelsAtAnyDpi)
{
    for (int dpi : {96, 144}) {
        auto m = EditMemo({QStringLiteral("same"), QStringLiteral("changed"), QStringLiteral("same")});
        m->SetCurrentDPI(dpi);
        m->SetTextDiffModeField(true);
        m->SetLineDiffKind(1, 1);
        int clicks = 0;
        m->OnMemoClickEvent = [&](QObject*, bool, bool, bool, bool diff) { clicks += diff ? 1 : 0; };
        m->SetTextCursor(3, 0, true);
        const int y = At(*m, 0, 1).y();
        Click(*m, QPoint(15, y));
        EXPECT_EQ(clicks, 0) << dpi;
        Click(*m, QPoint(14, y));
        EXPECT_EQ(clicks, 1) << dpi;
        EXPECT_EQ(CaretOf(*m), (TCaret{0, 1})) << dpi;

        // The arrow covers round(dpi / 96 * 15) pixels of a differing line, over the gutter pointer's strip.
        Hover(*m, QPoint(4, At(*m, 0, 0).y()));
        EXPECT_EQ(m->cursor().shape(), Qt::BitmapCursor) << dpi << ": the gutter pointer on an equal line";
        Hover(*m, QPoint(16, y));
        EXPECT_EQ(m->cursor().shape(), dpi == 96 ? Qt::BitmapCursor : Qt::ArrowCursor) << dpi;
    }
}

TEST_F(MemoMouse, PointerShapes)
{
    Hover(*m, At(*m, 3, 1));
    EXPECT_EQ(m->cursor().shape(), Qt::IBeamCursor);
    Hover(*m, Gutter(*m, 1));
    EXPECT_EQ(m->cursor().shape(), Qt::BitmapCursor) << "the gutter pointer";

    m->SetLinesText({QStringLiteral("see https://example.org/x now")});
    m->SetAllowURLClick(true);
    Hover(*m, At(*m, 8, 0));
    EXPECT_EQ(m->cursor().shape(), Qt::PointingHandCursor);
    Hover(*m, At(*m, 1, 0));
    EXPECT_EQ(m->cursor().shape(), Qt::IBeamCursor);

    // Ctrl+click hands the link's text to the handler; the control opens nothing itself.
    QString url;
    m->OnURLClick = [&](QObject*, const QString& u) { url = u; };
    Click(*m, At(*m, 8, 0), Qt::ControlModifier);
    EXPECT_EQ(url, QStringLiteral("https://example.org/x"));
}

TEST_F(MemoMouse, MiddleButtonPanningEndsWithTheNextPressOrKey)
{
    Click(*m, At(*m, 2, 2), Qt::NoModifier, Qt::MiddleButton);
    EXPECT_TRUE(m->Panning());
    EXPECT_EQ(CaretOf(*m), (TCaret{0, 0})) << "the press only starts panning";
    Click(*m, At(*m, 2, 2));
    EXPECT_FALSE(m->Panning());
    EXPECT_EQ(CaretOf(*m), (TCaret{0, 0})) << "the ending press does nothing else";
    Click(*m, At(*m, 2, 2), Qt::NoModifier, Qt::MiddleButton);
    QTest::keyClick(m.get(), Qt::Key_Right);
    EXPECT_FALSE(m->Panning());
}

TEST(MemoUnitRoutines, PointInTextBlockIncludesAllFourEdges)
{
    const QRect r(10, 20, 30, 40);   // far edges 40 and 60
    EXPECT_TRUE(TQvCustomMemo::PointInTextBlock({10, 20}, r));
    EXPECT_TRUE(TQvCustomMemo::PointInTextBlock({40, 60}, r));
    EXPECT_FALSE(TQvCustomMemo::PointInTextBlock({41, 30}, r));
    EXPECT_FALSE(TQvCustomMemo::PointInTextBlock({20, 19}, r));
    int x1 = 5, y1 = 3, x2 = 2, y2 = 1;
    TQvCustomMemo::OrderTextPositions(x1, y1, x2, y2, false);
    EXPECT_EQ((TSel{x1, y1, x2, y2}), (TSel{2, 1, 5, 3}));
    x1 = 2, y1 = 3, x2 = 5, y2 = 1;
    TQvCustomMemo::OrderTextPositions(x1, y1, x2, y2, true);
    EXPECT_EQ((TSel{x1, y1, x2, y2}), (TSel{2, 1, 5, 3})) << "column corners";
}
