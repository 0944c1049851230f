// Screenshots of the marks drawn over a row's text: indent guides, the collapsed-fold marker, the spelling wave,
// sync-edit frames (screen and printed), extra carets and their selections, the bracket mark of a plain document,
// the wrap-indent strip and the break mark of a selected line. Pixels are read at known places; where glyphs are
// smoothed only the painted fills and lines are checked exactly.
#include "tests/QvMemoControl/control/MemoEditSupport.h"
#include "tests/support/TestPaths.h"

#include "QvMemoControl/syntax/QvMemoColorRoutines.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

constexpr TColor kOvRed = 0x0000FF, kOvGreen = 0x00FF00, kOvBlue = 0xFF0000, kOvSel = 0x603000;

// A control with the test font, optionally the shipped C++ definition coloured black on white.
class OvMemo : public TRecordingMemo {
public:
    using TQvCustomMemo::FIndentGuideColor;
    using TQvCustomMemo::FMultiCursorSolid;
    explicit OvMemo(bool cpp = false)
    {
        resize(420, 12 * CellSizeRec().H + 4);
        SetSelBkColor(kOvSel);
        SetFontColor(0);
        if (cpp) {
            TQvSyntax reader;
            reader.LoadStyleFromFile(&ActiveSyntax(), (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/cpp.syx")),
                                     QStringLiteral("C++"));
            TQvCustomMemoStyles* d = SyntaxStyles();
            d->BkColor = d->TextColorBK = 0xFFFFFF;
            d->TextColor = 0;
            d->LineHighlightColor = 0xFFFFFF;
        }
    }
    QImage Shot() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect Area() const { return EditorRect(true, -1); }
    int MapLineHeight() const { return FDocumentMapInfo.LineHeight; }
    int MapCharWidth() const { return FDocumentMapInfo.CharWidth; }
    int Top(int row) const { return Area().top() + row * CellSizeRec().H; }
    int ColX(int col) const { return Area().left() + col * CellSizeRec().W; }
};

QColor OvPixel(const QImage& img, int x, int y) { return img.pixelColor(x, y); }

// Pixels of the colour within the rectangle.
int OvCount(const QImage& img, const QRect& r, TColor c)
{
    int k = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) k += img.pixelColor(x, y) == Q(c);
    return k;
}

}  // namespace

// Guides at the tab stops strictly inside the indentation, coloured by level (3, 1, 2, ...); blank lines take the
// indentation of their neighbours, a blank line before any text gets none, and a proportional font none at all.
TEST(MemoOverlays, IndentGuidesAtTabStopsInLevelColours)
{
    OvMemo m(true);
    m.SetTabSize(4);
    m.SetShowIndentLines(true);
    m.SetShowIndentLinesDotted(false);
    m.SetIndentLineColor1(kOvRed);
    m.SetIndentLineColor2(kOvGreen);
    m.SetIndentLineColor3(kOvBlue);
    m.SetLinesText({QString(), QStringLiteral("\t\t\tx = 1;"), QString(), QStringLiteral("\t\t\ty = 2;"),
                    QStringLiteral("\t\tz;")});
    m.SetTextCursor(0, 4, true);
    const int T = 4 * m.CellSize(), H = m.CellSizeRec().H;
    QImage img = m.Shot();
    auto guide = [&](int row, int stop) { return OvPixel(img, m.Area().left() + stop * T, m.Top(row) + H / 2); };
    struct Case { int row; TColor first, second; const char* what; };
    for (const Case& c : {Case{1, kOvBlue, kOvRed, "three tab widths: two guides"},
                          Case{2, kOvBlue, kOvRed, "a blank line inside the block"},
                          Case{3, kOvBlue, kOvRed, "the block's second line"}}) {
        EXPECT_EQ(guide(c.row, 1), Q(c.first)) << c.what;
        EXPECT_EQ(guide(c.row, 2), Q(c.second)) << c.what;
        EXPECT_EQ(guide(c.row, 3), Q(0xFFFFFF)) << c.what << ": no guide at the indentation itself";
    }
    EXPECT_EQ(guide(4, 1), Q(kOvBlue)) << "two tab widths: one guide";
    EXPECT_EQ(guide(4, 2), Q(0xFFFFFF));
    EXPECT_EQ(OvCount(img, QRect(m.Area().left(), m.Top(0), 3 * T, H), kOvBlue), 0)
        << "a blank line before the first text has no guides";

    // The dotted form: a dash two pixels left of the stop on every second pixel row.
    m.SetShowIndentLinesDotted(true);
    m.Invalidate();
    img = m.Shot();
    const QRect stop1(m.Area().left() + T - 2, m.Top(1), 1, H);
    EXPECT_GE(OvCount(img, stop1, kOvBlue), H / 2 - 1);
    EXPECT_LE(OvCount(img, stop1, kOvBlue), H / 2 + 1);

    QFont prop(QStringLiteral("DejaVu Sans"));
    prop.setPixelSize(13);
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    m.SetFont(prop);
    ASSERT_FALSE(m.MonospacedFont());
    img = m.Shot();
    EXPECT_EQ(OvCount(img, QRect(m.Area().left(), m.Top(1), 3 * T, 3 * H), kOvBlue) +
                  OvCount(img, QRect(m.Area().left(), m.Top(1), 3 * T, 3 * H), kOvRed),
              0)
        << "no guides with a proportional font";
}

// The guide of the node holding the caret: in the level colour, a bar along the node's first line, a foot under
// its last line.
TEST(MemoOverlays, CurrentNodeGuideWithBarAndFoot)
{
    OvMemo m(true);
    m.SetTabSize(4);
    m.SetShowIndentLines(true);
    m.SetHighlightCurrentNode(true);
    m.SetHighlightCurrentNodeAll(true);
    m.SetLinesText({QStringLiteral("{"), QStringLiteral("\ta;"), QString(), QStringLiteral("\tb;"), QStringLiteral("}"),
                    QStringLiteral("c;")});
    m.SetTextCursor(2, 1, true);
    m.SetCurFoldStart(0);
    m.SetCurFoldEnd(4);
    m.Invalidate();
    const QImage img = m.Shot();
    const TColor node = NodeLevelColor(-1);
    const int W = m.CellSize(), H = m.CellSizeRec().H, x = m.Area().left() + 1;
    for (int row : {1, 2, 3}) EXPECT_EQ(OvPixel(img, x, m.Top(row) + H / 2), Q(node)) << "row " << row;
    EXPECT_EQ(OvPixel(img, x + W / 2, m.Top(0) + H - 1), Q(node)) << "the bar under the head's text";
    EXPECT_NE(OvPixel(img, x, m.Top(0) + 1), Q(node)) << "no vertical line on the head";
    EXPECT_EQ(OvPixel(img, x + W / 2, m.Top(4) + H - 1), Q(node)) << "the foot";
    EXPECT_EQ(OvPixel(img, x, m.Top(4) + 1), Q(node));
    EXPECT_NE(OvPixel(img, x, m.Top(5) + H / 2), Q(node)) << "below the node";
    EXPECT_EQ(m.FIndentGuideColor, node);
}

// The marker after a collapsed head's text: 20 pixels after it, less the scroll; boxed "{...}" in the fold-mark
// colours, or the framed "..." which is two rectangles thick at 192 dots per inch.
TEST(MemoOverlays, FoldedMarkerPlaceAndForms)
{
    OvMemo m(true);
    m.SetLinesText({QStringLiteral("0123456789")});
    const int W = m.CellSize(), H = m.CellSizeRec().H;
    TCharStyle& st = m.SyntaxStyles()->FoldMarkStyle;
    st = TCharStyle{0, 0x00FFFF, kOvRed, 0};
    auto draw = [&] {
        QImage img(420, H, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        m.DrawFoldedMarker(&p, 0, QRect(0, 0, 420, H));
        return img;
    };
    auto firstRed = [&](const QImage& img) {
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, H / 2) == Q(kOvRed)) return x;
        return -1;
    };
    ASSERT_EQ(W, 8) << "the test font's cell";
    EXPECT_EQ(firstRed(draw()), 100) << "a 10-character line: 80 pixels of text and 20 more";
    m.SetLeftCol(3);
    EXPECT_EQ(firstRed(draw()), 7 * W + 20) << "less the horizontal scroll";
    m.SetLeftCol(0);

    // Without a definition: dark grey "..." framed on green; at 192 dpi two rings. The setter does not free the
    // definition: it goes back before the editor, whose slots free it.
    TQvCustomMemoStyles* const definition = m.SyntaxStyles();
    m.SetSyntaxStyles(nullptr);
    for (int dpi : {96, 192}) {
        m.SetCurrentDPI(dpi);
        const QImage img = draw();
        const int left = 10 * W + 20, y = 3;
        const QColor frame = Q(0x333333), green = Q(0x66CC66);
        EXPECT_EQ(OvPixel(img, left, y), frame) << dpi;
        EXPECT_EQ(OvPixel(img, left + 1, y), dpi == 192 ? frame : green) << dpi;
        EXPECT_EQ(OvPixel(img, left + 2, y), green) << dpi;
        EXPECT_EQ(OvPixel(img, left - 1, y), Q(0xFFFFFF)) << dpi;
    }
    m.SetSyntaxStyles(definition);
}

// The wave under a misspelled word two pixels above the row's bottom; scrolled half out on the left it starts at
// the text edge; a word at the line's end past shown blanks stays under the word.
TEST(MemoOverlays, SpellingWaveFromTheTextEdge)
{
    OvMemo m;
    m.SetSpellLineColor(kOvRed);
    m.SetLinesText({QStringLiteral("abcd misspeled word"), QStringLiteral("x")});
    m.GetLineAttributes(0)->SpellList = {TSpellRec{8, 6, -1, -1}};
    m.SetTextCursor(0, 1, true);
    const int W = m.CellSize(), H = m.CellSizeRec().H;
    auto waveX = [&](const QImage& img) {
        std::vector<int> xs;
        for (int x = m.Area().left(); x <= m.Area().right(); ++x)
            for (int y = m.Top(0) + H - 4; y < m.Top(0) + H; ++y)
                if (img.pixelColor(x, y) == Q(kOvRed)) {
                    xs.push_back(x);
                    break;
                }
        return xs;
    };
    std::vector<int> xs = waveX(m.Shot());
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(xs.front(), m.ColX(5));
    EXPECT_EQ(xs.back(), m.ColX(13));
    EXPECT_EQ(int(xs.size()), 8 * W + 1) << "one point per pixel";
    // The wave's points: 0, -1, 0, +1 around Bottom - 2.
    const QImage img = m.Shot();
    EXPECT_EQ(OvPixel(img, m.ColX(5), m.Top(0) + H - 2), Q(kOvRed));
    EXPECT_EQ(OvPixel(img, m.ColX(5) + 1, m.Top(0) + H - 3), Q(kOvRed));
    EXPECT_EQ(OvPixel(img, m.ColX(5) + 3, m.Top(0) + H - 1), Q(kOvRed));

    m.SetLeftCol(9);
    xs = waveX(m.Shot());
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(xs.front(), m.Area().left()) << "from the text area's edge";
    EXPECT_EQ(xs.back(), m.ColX(13 - 9));
}

// Three occurrences of the word on a line get a frame each; the printed form is a navy outline whose bottom edge
// lies 4 pixels above the row's bottom.
TEST(MemoOverlays, SyncEditFramesOnScreenAndPrinted)
{
    OvMemo m;
    m.SetSyncEditColor(kOvRed);
    m.SetLinesText({QStringLiteral("ab x ab y ab"), QStringLiteral("tail")});
    m.SetSelectionFields(0, 0, 12, 0);
    m.SetSyncEdit(true);
    m.DrawSyncBlock();
    ASSERT_EQ(m.SyncData().aPos.size(), 1u);
    ASSERT_EQ(m.SyncData().aPos[0].LinePositions, (std::vector<int>{1, 6, 11}));
    const int W = m.CellSize(), H = m.CellSizeRec().H;
    const QImage img = m.Shot();
    for (int col : {0, 5, 10}) {
        EXPECT_EQ(OvPixel(img, m.ColX(col), m.Top(0) + H / 2), Q(kOvRed)) << col;
        EXPECT_EQ(OvPixel(img, m.ColX(col) + W, m.Top(0)), Q(kOvRed)) << col;
        EXPECT_EQ(OvPixel(img, m.ColX(col + 2) - 1, m.Top(0) + H / 2), Q(kOvRed)) << col << ": right edge";
    }
    EXPECT_NE(OvPixel(img, m.ColX(3), m.Top(0)), Q(kOvRed)) << "\"x\" is not framed";

    QImage page(420, 40, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    QFont f = TestFont();
    p.setFont(f);
    const int ph = QFontMetrics(f).height(), gw = QFontMetrics(f).horizontalAdvance(QLatin1Char('G'));
    m.DrawSyncEditWords(&p, 0, QRect(0, 0, 420, ph), TQvCustomMemo::dmPrinter);
    p.end();
    const QColor navy = Q(0x800000);
    const int mid = 5 * gw + gw;   // inside the second "ab"
    int lowest = -1;
    for (int y = 0; y < 40; ++y)
        if (page.pixelColor(mid, y) == navy) lowest = y;
    EXPECT_EQ(lowest, ph - 4) << "the bottom edge, two pixels wide, ends 4 pixels above the row's bottom";
    EXPECT_EQ(page.pixelColor(mid, ph - 5), navy);
    EXPECT_EQ(page.pixelColor(mid, 1), navy) << "the top edge";
}

// Entering on a selection made bottom to top stores its start first and paints the block's rows (the caret's
// line too) in the sync-edit colour; leaving without an edit adds no record and empties the selection.
TEST(MemoOverlays, SyncBlockRowsAndEntering)
{
    auto m = EditMemo({QStringLiteral("one two"), QStringLiteral("two one"), QStringLiteral("one"), QStringLiteral("x")});
    m->SetSyncEditBkColor(0xE0E0E0);
    m->resize(420, 200);
    m->SetSelectionFields(3, 2, 1, 0);   // anchored on line 2, dragged up to line 0
    m->SetTextCursor(1, 0, false);
    m->SetSelectionFields(3, 2, 1, 0);
    m->SetSyncEdit(true);
    m->DrawSyncBlock();
    const auto& d = m->SyncData();
    EXPECT_EQ((std::array<int, 4>{d.xStart, d.yStart, d.xEnd, d.yEnd}), (std::array<int, 4>{1, 0, 3, 2}));
    EXPECT_FALSE(m->CanCopy()) << "the selection is dropped";
    const QImage img = m->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect a = m->EditorRect(true, -1);
    const int H = m->CellSizeRec().H;
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(img.pixelColor(a.left() + 30 * m->CellSize(), a.top() + row * H + H / 2), Q(row < 3 ? 0xE0E0E0 : 0xFFFFFF))
            << "row " << row;
    m->SetSyncEdit(false);
    m->DrawSyncBlock();
    EXPECT_EQ(UndoSteps(*m), 0);
    EXPECT_EQ((std::array<int, 4>{m->SelStartX(), m->SelStartY(), m->SelEndX(), m->SelEndY()}),
              (std::array<int, 4>{0, 0, 0, 0}));
}

// A block ending inside its last line, with edits that lengthen and then shorten the words on that line: one
// undo gives back exactly the text from before, with the text after the block untouched; undo pressed while the
// edit runs ends it first and takes the whole edit back.
TEST(MemoOverlays, SyncEditUndoRestoresTheBlockExactly)
{
    const QStringList text{QStringLiteral("ab = ab;"), QStringLiteral("ab + ab tail ab")};
    for (bool undoWhileEditing : {false, true}) {
        auto m = EditMemo(text);
        m->SetSelectionFields(0, 0, 7, 1);   // up to "ab + ab"
        m->SetSyncEdit(true);
        m->DrawSyncBlock();
        m->SetTextCursor(2, 0, true);
        ASSERT_TRUE(m->SyncEdit());
        m->SetTextCursor(2, 0, false);
        QTest::keyClicks(m.get(), QStringLiteral("cd"));
        ASSERT_EQ(MemoLines(*m), (QStringList{QStringLiteral("abcd = abcd;"), QStringLiteral("abcd + abcd tail ab")}));
        EXPECT_EQ(m->SyncData().xEnd, 11) << "the block's end follows the longer words";
        for (int k = 0; k < 3; ++k) QTest::keyClick(m.get(), Qt::Key_Backspace);
        ASSERT_EQ(MemoLines(*m), (QStringList{QStringLiteral("a = a;"), QStringLiteral("a + a tail ab")}));
        EXPECT_EQ(m->SyncData().xEnd, 5);
        if (!undoWhileEditing) {
            m->SetSyncEdit(false);
            m->DrawSyncBlock();
            EXPECT_EQ((std::array<int, 4>{m->SelStartX(), m->SelStartY(), m->SelEndX(), m->SelEndY()}),
                      (std::array<int, 4>{0, 0, 0, 0}));
            EXPECT_EQ(UndoSteps(*m), 1);
        }
        m->Undo();
        EXPECT_FALSE(m->SyncEdit());
        EXPECT_EQ(MemoLines(*m), text) << (undoWhileEditing ? "undo while editing" : "undo after leaving");
    }
}

// Extra carets: a bar one pixel wide, two pixels shorter than its row; a selection over three lines shows white
// text on the selection colour and a selected cell after the first two lines.
TEST(MemoOverlays, ExtraCaretsAndTheirSelections)
{
    OvMemo m;
    m.SetLinesText({QStringLiteral("abc"), QStringLiteral("defg"), QStringLiteral("hi"), QStringLiteral("klmnop"),
                    QStringLiteral("z")});
    m.SetTextCursor(0, 4, true);   // the main caret below
    TMultiCursorPos c;
    c.aCurX = 2;
    c.aCurY = 3;
    c.aSelStartX = c.aSelEndX = 2;
    c.aSelStartY = c.aSelEndY = 3;
    TMultiCursorPos s;
    s.aSelStartX = 1;   // from (1, 0) ...
    s.aSelStartY = 0;
    s.aSelEndX = 1;     // ... to (1, 2)
    s.aSelEndY = 2;
    s.aCurX = 1;
    s.aCurY = 2;
    s.aSelectMode = true;
    m.MultiCursorList() = {c, s};
    m.SetAllowMultiEditMode(true);
    m.SetMultiEditMode(true);
    m.FMultiCursorSolid = true;
    m.Invalidate();
    const QImage img = m.Shot();
    const int W = m.CellSize(), H = m.CellSizeRec().H;
    const int bx = m.ColX(2);
    EXPECT_EQ(OvPixel(img, bx, m.Top(3)), Q(0xFFFFFF)) << "the row's first pixel row stays";
    for (int y = m.Top(3) + 1; y < m.Top(3) + H - 1; ++y) EXPECT_EQ(OvPixel(img, bx, y), Q(0)) << y;
    EXPECT_EQ(OvPixel(img, bx, m.Top(3) + H - 1), Q(0xFFFFFF)) << "two pixels shorter than the row";
    EXPECT_NE(OvPixel(img, bx + 1, m.Top(3) + H / 2), Q(0)) << "one pixel wide";

    auto selected = [&](int col, int row) {
        return OvPixel(img, m.ColX(col) + 1, m.Top(row) + 1) == Q(kOvSel);
    };
    EXPECT_FALSE(selected(0, 0));
    EXPECT_TRUE(selected(1, 0));
    EXPECT_TRUE(selected(3, 0)) << "the cell after the first line";
    EXPECT_FALSE(selected(4, 0));
    EXPECT_TRUE(selected(0, 1));
    EXPECT_TRUE(selected(4, 1)) << "the cell after the second line";
    EXPECT_FALSE(selected(5, 1));
    EXPECT_TRUE(selected(0, 2));
    EXPECT_FALSE(selected(1, 2)) << "the selection ends at (1, 2), no cell after the last line";
    int light = 0;   // smoothed glyphs: near white
    for (int y = m.Top(0); y < m.Top(0) + H; ++y)
        for (int x = m.ColX(1); x < m.ColX(3); ++x) {
            const QColor p = img.pixelColor(x, y);
            light += p.red() > 180 && p.green() > 180 && p.blue() > 180;
        }
    EXPECT_GT(light, 3) << "white text on the selection";
}

// The bracket mark of a plain document: matched colours on both, the unmatched colours when the partner is
// missing, nothing inside the selection or on rows between a selection's first and last lines.
TEST(MemoOverlays, BracketMarksWithoutDefinition)
{
    OvMemo m;
    m.SetBraceHighlightColor(kOvGreen);
    m.SetBraceHighlightTextColor(0);
    m.SetBraceHighlightColorE(kOvRed);
    m.SetBraceHighlightTextColorE(0);
    m.SetLinesText({QStringLiteral("("), QStringLiteral("a(b)c"), QStringLiteral(")")});
    m.SetTextCursor(0, 0, true);
    const int W = m.CellSize(), H = m.CellSizeRec().H;
    auto cellHas = [&](const QImage& img, int col, int row, TColor c) {
        return OvCount(img, QRect(m.ColX(col), m.Top(row), W, H), c) > W * H / 4;
    };
    m.SetLeftBraceMark(TBracePoint{2, 1, 1}, TBracePoint{4, 1, 1});
    m.Invalidate();
    QImage img = m.Shot();
    EXPECT_TRUE(cellHas(img, 1, 1, kOvGreen));
    EXPECT_TRUE(cellHas(img, 3, 1, kOvGreen));
    EXPECT_FALSE(cellHas(img, 2, 1, kOvGreen));

    m.SetLeftBraceMark(TBracePoint{2, 1, 1}, TBracePoint{-1, -1, 0});
    m.Invalidate();
    img = m.Shot();
    EXPECT_TRUE(cellHas(img, 1, 1, kOvRed)) << "no partner: the unmatched colours";

    m.SetLeftBraceMark(TBracePoint{2, 1, 1}, TBracePoint{4, 1, 1});
    m.SetSelectionFields(1, 1, 3, 1);
    m.Invalidate();
    img = m.Shot();
    EXPECT_FALSE(cellHas(img, 1, 1, kOvGreen)) << "inside the selection";
    EXPECT_TRUE(cellHas(img, 3, 1, kOvGreen));

    m.SetSelectionFields(0, 0, 1, 2);
    m.Invalidate();
    img = m.Shot();
    EXPECT_FALSE(cellHas(img, 3, 1, kOvGreen)) << "a row between the selection's first and last lines";

    // The pair around the caret as the analysis thread reports it: 0-based columns.
    m.SetSelectionFields(0, 0, 0, 0);
    m.UpdateBraceLines(1, 1, 3, 1);
    m.Invalidate();
    img = m.Shot();
    EXPECT_TRUE(cellHas(img, 1, 1, kOvGreen));
    EXPECT_TRUE(cellHas(img, 3, 1, kOvGreen));
    EXPECT_FALSE(cellHas(img, 0, 1, kOvGreen)) << "not the character before the bracket";
}

// A wrapped row with indented wrapping: its text starts after the indent, and the strip before it takes the
// selection colour when the selection runs through the preceding line break.
TEST(MemoOverlays, WrapIndentStripInTheSelectionColour)
{
    OvMemo m;
    m.show();
    m.SetIndentWrappedLines(true);
    m.SetLinesText({QStringLiteral("    ") + QStringLiteral("word ").repeated(30)});
    m.SetWordWrap(true);
    ASSERT_GT(m.LineCount(), 1);
    ASSERT_TRUE(m.Lines()->IsLineWrapped(1));
    const int W = m.CellSize(), H = m.CellSizeRec().H;
    const int indent = m.EditorRect(true, 1).left() - m.Area().left();
    EXPECT_EQ(indent, 4 * W - 1);
    m.SetSelectionFields(6, 0, 2, 1);
    m.Invalidate();
    QImage img = m.Shot();
    EXPECT_EQ(OvPixel(img, m.Area().left() + 2, m.Top(1) + 2), Q(kOvSel));
    EXPECT_EQ(OvPixel(img, m.Area().left() + indent - 1, m.Top(1) + 2), Q(kOvSel));
    EXPECT_EQ(OvPixel(img, m.Area().left() + indent + W + 1, m.Top(1) + 1), Q(kOvSel))
        << "the row's first selected character, after the indent";
    EXPECT_NE(OvPixel(img, m.Area().left() + indent + 2 * W + 1, m.Top(1) + 1), Q(kOvSel));
    m.SetSelectionFields(2, 1, 3, 1);
    m.Invalidate();
    img = m.Shot();
    EXPECT_EQ(OvPixel(img, m.Area().left() + 2, m.Top(1) + 2), Q(0xFFFFFF)) << "a selection inside the row";
    EXPECT_EQ(OvPixel(img, m.Area().left() + indent + 2 * W + 1, m.Top(1) + 1), Q(kOvSel));
}

// With line ends hidden, a line of an extended selection still shows its break mark in the control colour.
TEST(MemoOverlays, SelectedLineShowsItsBreakMark)
{
    OvMemo m;
    m.SetCtrlColor(kOvRed);
    m.SetShowControlCharactersInSelection(true);
    m.SetExtendedSelection(true);
    m.SetLinesText({QStringLiteral("abc"), QStringLiteral("def")});
    m.SetSelectionFields(0, 0, 2, 1);
    m.Invalidate();
    const QImage img = m.Shot();
    const int W = m.CellSize(), H = m.CellSizeRec().H;
    int red = 0;
    for (int y = m.Top(0); y < m.Top(0) + H; ++y)
        for (int x = m.ColX(3); x < m.ColX(4); ++x) {
            const QColor p = img.pixelColor(x, y);
            red += p.red() > 150 && p.green() < 100;
        }
    EXPECT_GT(red, 3) << "the mark after \"abc\"";
    EXPECT_EQ(OvPixel(img, m.ColX(4) + W, m.Top(0) + 1), Q(kOvSel)) << "the selection runs on to the edge";
}

// In the document map the extra carets and selections appear at map scale, unmoved by the horizontal scroll, in
// either blink phase (the map is not repainted with the blink).
TEST(MemoOverlays, ExtraCaretsInTheDocumentMap)
{
    OvMemo m;
    m.resize(600, 24 * m.CellSizeRec().H);
    m.SetDocumentMapBkColor(0xFFFFFF);
    m.SetLinesText({QStringLiteral("    "), QStringLiteral("          "), QStringLiteral("        ")});
    m.SetHasLoaded(true);
    m.SetShowDocumentMap(true);
    m.ResizeScrollBars(false);
    TMultiCursorPos c;
    c.aCurX = 3;
    c.aCurY = 1;
    TMultiCursorPos s;
    s.aSelStartX = 2;
    s.aSelStartY = s.aSelEndY = 2;
    s.aSelEndX = 6;
    s.aCurX = 6;
    s.aCurY = 2;
    s.aSelectMode = true;
    m.MultiCursorList() = {c, s};
    m.SetAllowMultiEditMode(true);
    m.SetMultiEditMode(true);
    m.FMultiCursorSolid = false;
    m.SetLeftCol(2);
    (void)m.Shot();
    const QImage& map = *m.DocumentMapPicture();
    const int LH = m.MapLineHeight(), CW = m.MapCharWidth(), left = 5;
    ASSERT_GT(LH, 2);
    EXPECT_EQ(map.pixelColor(left + 3 * CW, LH + 1), Q(0)) << "the bar of the caret at (3, 1)";
    EXPECT_EQ(map.pixelColor(left + 3 * CW, LH), Q(0xFFFFFF)) << "one pixel shorter at the top";
    EXPECT_EQ(map.pixelColor(left + 3 * CW + 1, LH + 1), Q(0xFFFFFF));
    EXPECT_EQ(map.pixelColor(left + 2 * CW, 2 * LH + 1), Q(kOvSel)) << "the selection from column 2";
    EXPECT_EQ(map.pixelColor(left + 6 * CW - 1, 2 * LH + 1), Q(kOvSel));
    EXPECT_EQ(map.pixelColor(left + 2 * CW - 1, 2 * LH + 1), Q(0xFFFFFF));
}
