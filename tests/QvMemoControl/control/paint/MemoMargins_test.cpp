// The margins around the text: gutter widths and rows, fold markers and their fade, the column ruler, the document
// map and its preview. Offscreen, fixed test font; pictures are read pixel by pixel.
#include "tests/QvMemoControl/control/MemoTestSupport.h"

#include "QvMemoControl/control/paint/QvMemoDocMap.h"
#include "QvMemoControl/control/paint/QvMemoPaint.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

QRgb Rgb(TColor c) { return Q(c).rgb(); }

constexpr TColor kGutter = 0xF0F0F0, kBook = 0xFFD8B0, kChanged = 0x00FFFF, kSaved = 0x00FF00, kLine = 0xC0C0C0;

class MarginMemo : public TQvCustomMemo {
public:
    using TQvCustomMemo::FCellSize;
    using TQvCustomMemo::FCurFoldEnd;
    using TQvCustomMemo::FCurFoldStart;
    using TQvCustomMemo::FCurrentDPI;
    using TQvCustomMemo::FFoldNodesVisibilityRec;
    using TQvCustomMemo::FGutterWidth;
    using TQvCustomMemo::FHaveSelNodes;
    using TQvCustomMemo::FLeftCol;
    explicit MarginMemo(int lines = 20)
    {
        // Without a definition only selection folds give a fold column: these margins stand for such a document.
        FHaveSelNodes = true;
        SetAllowNodes(false);   // tests that want the fold column switch it on
        SetFont(TestFont());
        resize(420, 12 * FCellSize.H + 4);
        SetGutterColor(kGutter);
        SetGutterColorTo(clNone);
        SetGutterTextColor(0);
        SetBookmarkColor(kBook);
        SetLineChangedColor(kChanged);
        SetLineChangedSavedColor(kSaved);
        SetMarginLineColor(kLine);
        SetMarginLine(mSolid);
        SetLineNumbers(true);
        SetShowLineChanges(true);
        SetHighlightLine(false);
        SetHighlightLineBorder(false);
        SetNodeIndex(0);
        SetText(Numbered(lines).join(QStringLiteral("\r\n")));
        SetTextCursor(0, 0, true);
    }
    TColor Diagnostic = clNone;
    int DiagnosticLine = -1;
    TColor GetLSPDiagnosticColorAt(int row, int) const override { return row == DiagnosticLine ? Diagnostic : clNone; }
    QImage Shot()
    {
        QImage img(size(), QImage::Format_RGB32);
        img.fill(Qt::magenta);
        QPainter p(&img);
        Paint(p, rect());
        return img;
    }
    // A paint limited to a clip, onto an existing picture.
    void PaintInto(QImage& img, const QRect& clip)
    {
        QPainter p(&img);
        p.setClipRect(clip);
        Paint(p, clip);
    }
    int RowTop(int row) const { return EditorRect(true, -1).top() + row * FCellSize.H; }
    void SetRowFlag(int line, int bit, bool v = true) { Lines()->SetRowFlag(line, bit, v); }
    void SetBookmark(int line, int nr) { Lines()->ModifyLineAttribute(line, [nr](TAttribute& a) { a.Bookmark = std::int8_t(nr); }); }
    void SetDiffKind(int line, int kind) { Lines()->ModifyLineAttribute(line, [kind](TAttribute& a) { a.TextDiffKind = std::int8_t(kind); }); }
};

bool Dark(QRgb c, int below = 160) { return qGray(c) < below; }

// The bounding box of the dark pixels inside r.
QRect Ink(const QImage& img, const QRect& r, int below = 160)
{
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (x >= 0 && y >= 0 && x < img.width() && y < img.height() && Dark(img.pixel(x, y), below))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// What the number column of a row shows: "", "dot", "dash", "1 digit" or "2 digits".
// left and inset keep a bookmark's frame and digit out of the box.
std::string Label(const QImage& img, MarginMemo& m, int row, int left = 1, int inset = 0)
{
    const int N = std::max(15, m.CellSizeRec().H - 2);
    const QRect box(left, m.RowTop(row) + inset, m.GutterWidth() - (m.AllowNodes() ? N + 6 : 8) - left,
                    m.CellSizeRec().H - 2 * inset);
    const QRect ink = Ink(img, box);
    if (ink.isEmpty()) return "";
    if (ink.height() <= 3) return ink.width() <= 3 ? "dot" : "dash";
    return ink.width() > m.CellSizeRec().W ? "2 digits" : "1 digit";
}

TEST(MemoGutter, WidthRules)
{
    struct Case {
        int lines;
        bool folds, numbers, compare;
        int dpi, width;
    };
    // Cells of 8 x 16 at 96 dpi: node size 15, change bar 4, number margin 2.
    const Case cases[] = {
        {9, true, true, false, 96, 40},       // 15 + 8 + 4 + 2 + 4 = 33, raised to 40
        {9, false, true, false, 96, 40},      // 8 + 4 + 2 + 6 = 20, raised to 40
        {100000, true, true, false, 96, 73},  // 15 + 6 * 8 + 10
        {9, true, false, false, 96, 30},      // two node sizes
        {9, false, false, false, 96, 8},      // bar, margin and 2
        {9, false, false, false, 144, 11},    // bar 6, margin 3
        {9, true, true, true, 96, 55},        // the compare column adds a node size
    };
    for (const Case& c : cases) {
        MarginMemo m(c.lines);
        m.SetAllowNodes(c.folds);
        m.SetLineNumbers(c.numbers);
        m.SetTextDiffModeField(c.compare);
        m.FCurrentDPI = c.dpi;
        m.FCellSize = {8, 16};
        m.Gutter()->CalcSetGutterWidth();
        EXPECT_EQ(m.GutterWidth(), c.width) << c.lines << " lines, folds " << c.folds << ", dpi " << c.dpi;
        EXPECT_EQ(m.Gutter()->LineChangeWidth, c.dpi == 144 ? 6 : 4);
        EXPECT_EQ(m.Gutter()->LineNumberMargin, c.dpi == 144 ? 3 : 2);
    }
    MarginMemo off;
    off.SetEnableLeftMargin(false);
    off.Gutter()->CalcSetGutterWidth();
    EXPECT_EQ(off.GutterWidth(), 0);
    EXPECT_EQ(off.Gutter()->FullRect().width(), 0);
}

TEST(MemoGutter, NumbersEveryTenthLineAndTheCaretLine)
{
    MarginMemo m(30);
    m.resize(420, 21 * m.CellSizeRec().H + 4);
    m.SetTextCursor(0, 12, true);   // row 13 shows its number
    const QImage img = m.Shot();
    std::vector<std::string> got;
    for (int row = 0; row < 20; ++row) got.push_back(Label(img, m, row));
    const std::vector<std::string> want = {"1 digit", "dot",  "dot",      "dot", "dash", "dot",      "dot",
                                           "dot",     "dot",  "2 digits", "dot", "dot",  "2 digits", "dot",
                                           "dash",    "dot",  "dot",      "dot", "dot",  "2 digits"};
    EXPECT_EQ(got, want);
    m.SetNumEveryLine(true);
    const QImage every = m.Shot();
    for (int row : {1, 4, 7}) EXPECT_EQ(Label(every, m, row), "1 digit") << row;
}

TEST(MemoGutter, BookmarkLineMarkDiagnosticAndChangeBars)
{
    MarginMemo m;
    m.SetBookmark(2, 3);
    m.SetRowFlag(4, abLinemark);
    m.SetRowFlag(6, abChanged);
    m.SetRowFlag(7, abChanged);
    m.SetRowFlag(7, abChangeSaved);
    m.Diagnostic = 0x0000FF;
    m.DiagnosticLine = 8;
    m.SetBookmark(8, 1);
    const QImage img = m.Shot();
    const int W = m.GutterWidth(), H = m.CellSizeRec().H;
    const int e = 4 + 2 + 1;   // change bar, margin and 1 without the fold column
    // A numbered bookmark: field, frame, digit at the left, and the dot instead of the number.
    const int t2 = m.RowTop(2);
    EXPECT_EQ(img.pixel(W - e - 2, t2 + H / 2), Rgb(kBook));
    EXPECT_TRUE(Dark(img.pixel(2, t2 + H / 2)));            // left edge of the frame
    EXPECT_TRUE(Dark(img.pixel(W - e, t2 + H / 2)));        // right edge of the frame
    EXPECT_FALSE(Ink(img, QRect(3, t2 + 1, 8, H - 2)).isEmpty());   // the digit
    EXPECT_EQ(Label(img, m, 2, 12, 1), "dot");
    // A line mark: field and frame around the usual label, no digit.
    const int t4 = m.RowTop(4);
    EXPECT_EQ(img.pixel(W - e - 2, t4 + H / 2), Rgb(kBook));
    EXPECT_TRUE(Dark(img.pixel(2, t4 + H / 2)));
    EXPECT_TRUE(Ink(img, QRect(4, t4 + 2, 6, H - 4)).isEmpty());
    EXPECT_EQ(Label(img, m, 4, 12, 1), "dash");
    // Change bars: changed, saved, and none (background).
    const int bar = W - 2 - 4;
    EXPECT_EQ(img.pixel(bar, m.RowTop(6) + 3), Rgb(kChanged));
    EXPECT_EQ(img.pixel(bar + 3, m.RowTop(7) + 3), Rgb(kSaved));
    EXPECT_EQ(img.pixel(bar, m.RowTop(5) + 3), Rgb(kGutter));
    // The diagnostic box over the left third replaces the bookmark field; frame and digit remain.
    const int t8 = m.RowTop(8);
    EXPECT_EQ(img.pixel(W / 3 - 2, t8 + H - 2), Rgb(0x0000FF));
    EXPECT_NE(img.pixel(W / 3 + 2, t8 + H / 2), Rgb(kBook));
    EXPECT_NE(img.pixel(W - e, t8 + H / 2), Rgb(kGutter));   // the frame in the blended pen
    // With the fold column the bar moves left of it.
    m.SetAllowNodes(true);
    const QImage folds = m.Shot();
    const int N = std::max(15, H - 2);
    EXPECT_EQ(folds.pixel(m.GutterWidth() - N - 4, m.RowTop(6) + 3), Rgb(kChanged));
}

TEST(MemoGutter, CompareRunsShowOneMarkOverAContinuousColumn)
{
    MarginMemo m;
    m.SetTextDiffModeField(true);
    for (int line : {3, 4, 5}) m.SetDiffKind(line, 1);
    const QImage img = m.Shot();
    const int H = m.CellSizeRec().H, N = std::max(15, H - 2);
    const QRgb blue = qRgb(170, 170, 255);
    EXPECT_EQ(img.pixel(2, m.RowTop(3) + 1), Rgb(kGutter));   // the first row of a run starts 2 pixels lower
    for (int line : {3, 4, 5}) EXPECT_EQ(img.pixel(2, m.RowTop(line) + H - 1), blue) << line;
    EXPECT_EQ(img.pixel(2, m.RowTop(4)), blue);
    auto mark = [&](int line) { return Ink(img, QRect(1, m.RowTop(line), N - 2, H)); };
    EXPECT_FALSE(mark(3).isEmpty());
    EXPECT_TRUE(mark(4).isEmpty());
    EXPECT_TRUE(mark(5).isEmpty());
    EXPECT_EQ(img.pixel(2, m.RowTop(6) + 3), Rgb(kGutter));
}

TEST(MemoGutter, FoldColumnRepaintLeavesTheRestUntouched)
{
    MarginMemo m;
    m.SetAllowNodes(true);
    m.SetRowFlag(1, abNodeHead);
    m.SetRowFlag(5, abNodeEnd);
    QImage img = m.Shot();
    const QImage before = img;
    // Changes that a full repaint would show in the number, bookmark and bar columns.
    m.SetBookmark(2, 4);
    m.SetRowFlag(3, abChanged);
    m.SetRowFlag(1, abNodeClosed);
    const int N = std::max(15, m.CellSizeRec().H - 2);
    const QRect column(m.GutterWidth() - N, m.RowTop(0), N, m.RowTop(10) - m.RowTop(0));
    m.PaintInto(img, column);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < m.GutterWidth() - N; ++x) ASSERT_EQ(img.pixel(x, y), before.pixel(x, y)) << x << "," << y;
    // The head marker changed from open to closed: its plus has a vertical stroke now.
    const QRect head(m.GutterWidth() - N, m.RowTop(1), N, m.CellSizeRec().H);
    bool changed = false;
    for (int y = head.top(); y <= head.bottom(); ++y)
        for (int x = head.left(); x <= head.right(); ++x) changed |= img.pixel(x, y) != before.pixel(x, y);
    EXPECT_TRUE(changed);
}

// Fold markers drawn alone into a white picture.
QImage Marker(MarginMemo& m, const QRect& r, int style, int kind, TColor color = 0x000000)
{
    QImage img(r.right() + 8, r.bottom() + 8, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    m.DrawFoldMarker(p, r, style, kind, color);
    return img;
}

TEST(MemoFoldMarkers, FramedSquareAtThePixelSizesOfTheRule)
{
    MarginMemo m;
    // Row height 16 at 96 dpi: square 15 x 15, frame 9 x 9 inset 3 (1-pixel pen), sign 5 x 5 inset 5.
    const QImage open = Marker(m, QRect(0, 0, 15, 16), 0, 2), closed = Marker(m, QRect(0, 0, 15, 16), 0, 1);
    EXPECT_EQ(open.pixel(3, 8), qRgb(0, 0, 0));
    EXPECT_EQ(open.pixel(12, 8), qRgb(0, 0, 0));
    EXPECT_EQ(open.pixel(8, 3), qRgb(0, 0, 0));
    EXPECT_EQ(open.pixel(8, 12), qRgb(0, 0, 0));
    for (const QPoint outside : {QPoint(2, 8), QPoint(13, 8), QPoint(8, 2), QPoint(8, 13)})
        EXPECT_EQ(open.pixel(outside), qRgb(255, 255, 255)) << outside.x() << "," << outside.y();
    // The minus runs across the sign box; only the plus has a stroke above and below the centre.
    EXPECT_TRUE(Dark(open.pixel(6, 8)) || Dark(open.pixel(6, 7)));
    EXPECT_EQ(open.pixel(8, 5), qRgb(255, 255, 255));
    EXPECT_TRUE(Dark(closed.pixel(8, 6)) || Dark(closed.pixel(7, 6)));
    EXPECT_TRUE(Ink(open, QRect(4, 4, 8, 8)).width() <= 6);
}

TEST(MemoFoldMarkers, StylesAtTwiceTheScaleAndOutOfRange)
{
    MarginMemo m;
    m.FCurrentDPI = 192;
    // Filled triangles: the centre of the shape carries the colour; outlines leave it empty.
    const QRect r(0, 0, 30, 32);
    const QImage filled = Marker(m, r, 6, 1), outline = Marker(m, r, 4, 1);
    EXPECT_TRUE(Dark(filled.pixel(15, 16)));
    EXPECT_FALSE(Dark(outline.pixel(15, 16)));
    // The pen of the two-pixel styles doubles with the scale: the chevron's stroke is thicker than at 96 dpi.
    auto stroke = [](const QImage& img, int x) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y) n += Dark(img.pixel(x, y));
        return n;
    };
    const int thick = stroke(Marker(m, r, 2, 2), 15);
    m.FCurrentDPI = 96;
    const int thin = stroke(Marker(m, QRect(0, 0, 15, 16), 2, 2), 7);
    EXPECT_GE(thick, 4);
    EXPECT_GT(thick, thin);
    EXPECT_TRUE(Ink(Marker(m, r, 14, 1), r).isEmpty());
}

TEST(MemoFoldMarkers, FadeStepsAndEndTicks)
{
    MarginMemo m;
    m.SetAllowNodes(true);
    m.SetMarginLineColor(0x000000);
    m.SetMarginLine(mDotted);
    m.SetRowFlag(1, abNodeHead);
    m.SetRowFlag(4, abNodeEnd);
    m.SetAlwaysShowFoldNodes(false);
    const int N = std::max(15, m.CellSizeRec().H - 2), H = m.CellSizeRec().H;
    auto frameColour = [&](const QImage& img) {
        // The frame's left edge: a crisp column of the marker colour.
        return img.pixel(m.GutterWidth() - N + 3, m.RowTop(1) + H / 2);
    };
    auto share = [](int p) { return qRed(Q(BlendColorsPercent(0x000000, kGutter, p)).rgb()); };
    m.SetFoldNodesVisible(true);
    for (int p : {26, 40, 80, 100}) EXPECT_EQ(qRed(frameColour(m.Shot())), share(p)) << "fade in " << p;
    const QImage shown = m.Shot();
    // The end tick of a dotted margin: single pixels at x0 + 2 and x0 + 4.
    const int x0 = m.GutterWidth() - (N / 2 + 1), ty = m.RowTop(4) + H - 5;
    EXPECT_TRUE(Dark(shown.pixel(x0 + 2, ty)));
    EXPECT_FALSE(Dark(shown.pixel(x0 + 3, ty)));
    EXPECT_TRUE(Dark(shown.pixel(x0 + 4, ty)));
    m.SetFoldNodesVisible(false);
    for (int p : {74, 60, 20}) {
        m.FoldNodeFadeTimerTimer();
        EXPECT_EQ(qRed(frameColour(m.Shot())), share(p)) << "fade out " << p;
    }
    m.FoldNodeFadeTimerTimer();
    EXPECT_EQ(frameColour(m.Shot()), Rgb(kGutter));
    EXPECT_EQ(m.FoldNodesVisibilityRec().Inc, 0);
}

TEST(MemoFoldMarkers, CurrentBlockGuide)
{
    MarginMemo m;
    m.SetAllowNodes(true);
    m.SetMarginLine(mSolid);
    m.SetRowFlag(1, abNodeHead);
    m.SetRowFlag(5, abNodeEnd);
    m.FCurFoldStart = 1;
    m.FCurFoldEnd = 5;
    // The guide needs a definition's highlight colours.
    TQvCustomMemoStyles* d = new TQvCustomMemoStyles();
    d->SyntaxName = QStringLiteral("Test");
    d->NodeOpt_FoldOnIndention = true;   // a definition with folds
    d->FoldHighlightColor = 0x0000FF;
    d->FoldHighlightColor2 = 0x00FF00;
    m.ActiveSyntax().SetSyntaxStyles(d);
    m.SetHighlightFoldBlock(true);
    const QImage img = m.Shot();
    const int N = std::max(15, m.CellSizeRec().H - 2), H = m.CellSizeRec().H, G = N / 2 + 1;
    const int x = m.GutterWidth() - G;
    EXPECT_EQ(img.pixel(x, m.RowTop(3) + H / 2), qRgb(255, 0, 0));
    // The block's end line: a solid tick in the block colour and the segment joining it, ending 4 pixels up.
    EXPECT_EQ(img.pixel(x + 3, m.RowTop(5) + H - 5), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(x, m.RowTop(5) + 2), qRgb(255, 0, 0));
    EXPECT_NE(img.pixel(x, m.RowTop(5) + H - 3), qRgb(255, 0, 0));
}

// ---- ruler ----

TEST(MemoRuler, TicksLabelsAndCaretMark)
{
    MarginMemo m(5);
    m.SetText(QString(200, u'x'));
    m.SetShowRuler(true);
    const int b = m.Ruler()->Height, cw = m.CellSizeRec().W;
    const QRgb gray = Q(m.ResolvedColor(clGrayText)).rgb();
    m.SetTextCursor(5, 0, true);
    m.UpdateCaretPos(true);
    QImage img = m.Shot();
    const int gw = m.GutterWidth();
    // Column 0 one pixel right of the text's left edge with a long tick and its label; nothing over the gutter.
    EXPECT_EQ(img.pixel(gw + 1, b - 5), gray);
    EXPECT_FALSE(Ink(img, QRect(gw - 4, 3, 10, 9), 200).isEmpty());
    for (int x = 0; x < gw; ++x) EXPECT_NE(img.pixel(x, b - 2), gray) << x;
    EXPECT_EQ(img.pixel(gw + 1 + 5 * cw, b - 7), gray);    // the fifth column: taller
    EXPECT_EQ(img.pixel(gw + 1 + 3 * cw, b - 2), gray);
    EXPECT_NE(img.pixel(gw + 1 + 3 * cw, b - 4), gray);    // others: 2 pixels
    const int cx = int(m.CaretX());
    EXPECT_GT(cx, gw + 5);
    const QRgb text = Q(m.ResolvedColor(clWindowText)).rgb();
    EXPECT_EQ(img.pixel(cx - 2, 2), text);
    EXPECT_EQ(img.pixel(cx + 2, 2), text);
    EXPECT_EQ(img.pixel(cx, 4), text);
    // Three columns to the right: column 3 at the text's edge, its label "10" seven cells on, columns 0..2 over the
    // gutter as far as they fit.
    m.SetLeftCol(3);
    ASSERT_EQ(m.LeftCol(), 3);
    m.SetSelection2(0, 0, 3, 0, false, false);   // no caret mark with a selection
    img = m.Shot();
    EXPECT_EQ(img.pixel(gw + 1, b - 2), gray);
    EXPECT_NE(img.pixel(gw + 1, b - 4), gray);
    EXPECT_EQ(img.pixel(gw + 1 + 7 * cw, b - 5), gray);
    EXPECT_EQ(img.pixel(gw + 1 - 3 * cw, b - 5), gray);
    for (int x = gw + 6; x < img.width() - 20; ++x) ASSERT_NE(img.pixel(x, 2), text) << x;
    // Hidden: the gutter starts at the top.
    m.SetShowRuler(false);
    EXPECT_EQ(m.EditorRect(true, -1).top(), 0);
}

// A proportional font's column is its average character, not its widest letter: the ruler's column 40 stands over
// about the 40th character of a sentence (with the width of "W" as the column it stood near the 75th).
TEST(MemoRuler, ColumnsOfAProportionalFontFollowItsText)
{
    MarginMemo m(1);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    m.SetFont(f);
    m.resize(1000, m.height());
    m.SetText(QStringLiteral("The quick brown fox jumps over the lazy dog while the cat sleeps in the warm sun."));
    m.SetShowRuler(true);
    const QImage img = m.Shot();
    const int b = m.Ruler()->Height;
    const QRgb gray = Q(m.ResolvedColor(clGrayText)).rgb();
    // The ticks of columns 0, 10, 20, ...: four pixels high, where the fifth columns' reach six.
    std::vector<int> tens;
    for (int x = m.GutterWidth(); x < img.width(); ++x)
        if (img.pixel(x, b - 5) == gray && img.pixel(x, b - 7) != gray) tens.push_back(x);
    ASSERT_GE(tens.size(), 5u);
    EXPECT_NEAR(m.PixelToTextPos(tens[4], m.RowTop(0) + m.CellSizeRec().H / 2).x, 40, 3);
}

// ---- document map ----

class MapMemo : public MarginMemo {
public:
    explicit MapMemo(int lines) : MarginMemo(lines)
    {
        resize(600, 24 * CellSizeRec().H);
        SetDocumentMapBkColor(0xFFFFFF);
        SetHasLoaded(true);
        SetShowDocumentMap(true);
        ResizeScrollBars(false);
    }
    using TQvCustomMemo::FDocumentMapInfo;
    // The map picture's x of a map column.
    QRgb MapPixel(int x, int y) const { return DocumentMapPicture()->pixel(x, y); }
};

TEST(MemoDocumentMap, FontSizeFromTheWidth)
{
    MapMemo m(10);
    for (const auto& [width, size, px] : {std::tuple{180, 0, 4}, {170, 0, 1}, {300, 0, 7}, {170, 6, 6}}) {
        m.SetDocumentMapWidth(width);
        m.SetDocumentMapFontSize(size);
        m.EditorRect(true, -1);
        EXPECT_EQ(m.DocumentMapFontPixels(), px) << width << " " << size;
    }
}

TEST(MemoDocumentMap, BookmarkRowsChangeBarsAndAClosedFold)
{
    MapMemo m(40);
    m.SetBookmark(2, 0);
    m.SetRowFlag(3, abChanged);
    (void)m.Shot();
    const DocumentMapRecord& mi = m.DocumentMapInfo();
    ASSERT_GT(mi.LineHeight, 0);
    const int LH = mi.LineHeight;
    EXPECT_EQ(m.MapPixel(40, 2 * LH + LH / 2), Rgb(kBook));
    EXPECT_EQ(m.MapPixel(40, 1 * LH + LH / 2), qRgb(255, 255, 255));
    EXPECT_EQ(m.MapPixel(4, 3 * LH), Rgb(kChanged));
    EXPECT_EQ(m.MapPixel(5, 3 * LH), Rgb(kChanged));
    EXPECT_EQ(m.MapPixel(6, 3 * LH), qRgb(255, 255, 255));
    EXPECT_NE(m.MapPixel(1, 3 * LH), qRgb(255, 255, 255));   // the border line
    // With the fold column the bar moves one pixel right; a closed fold is one map row.
    m.SetAllowNodes(true);
    m.SetRowFlag(1, abNodeHead);
    m.SetRowFlag(1, abNodeClosed);
    for (int line = 2; line <= 5; ++line) m.SetRowFlag(line, abHidden);
    m.SetRowFlag(6, abChanged);
    (void)m.Shot();
    EXPECT_EQ(m.MapPixel(5, 2 * LH), Rgb(kChanged));    // line 6 on the third map row
    EXPECT_EQ(m.MapPixel(6, 2 * LH), Rgb(kChanged));
    EXPECT_EQ(m.MapPixel(4, 2 * LH), qRgb(255, 255, 255));
    EXPECT_NE(m.MapPixel(40, 2 * LH + LH / 2), Rgb(kBook));   // the bookmarked line is hidden
}

TEST(MemoDocumentMap, OneLineScrollGivesTheFullRepaintPicture)
{
    MapMemo m(3000);
    (void)m.Shot();
    // Scroll until the map's top line moves by one.
    const int top0 = m.DocumentMapInfo().TopLine;
    int pos = 0;
    for (int step = 1; step < 200 && m.DocumentMapInfo().TopLine == top0; ++step) {
        m.VertScrollBar()->setValue(step);
        pos = step;
        m.DocumentMapPaint(-1, -1, true);
        if (m.DocumentMapInfo().TopLine != top0) break;
    }
    ASSERT_EQ(m.DocumentMapInfo().TopLine, top0 + 1) << pos;
    const QImage scrolled = m.DocumentMapPicture()->copy();
    m.DocumentMapPaint(-1, -1, false);
    const QImage full = *m.DocumentMapPicture();
    const int V = m.DocumentMapInfo().Width - (m.VertScrollBar()->isVisibleTo(&m) ? m.VertScrollBar()->width() : 0) -
                  m.GutterWidth();
    const int h = m.EditorRect(true, -1).height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < V; ++x) ASSERT_EQ(scrolled.pixel(x, y), full.pixel(x, y)) << x << "," << y;
}

TEST(MemoDocumentMap, PreviewPaintsTheLinesAroundItsLineWithoutTakingTheFocus)
{
    MapMemo m(60);
    m.show();
    m.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(m.hasFocus());
    QWidget* preview = m.DocumentMapPreviewForm();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(preview->focusPolicy(), Qt::NoFocus);
    QPalette pal = preview->palette();
    pal.setColor(QPalette::Window, Qt::white);
    preview->setPalette(pal);
    preview->setGeometry(10, 10, 300, 120);
    auto* pw = dynamic_cast<TQvDocumentMapPreviewWindow*>(preview);
    ASSERT_NE(pw, nullptr);
    pw->FCurrentLine = 30;
    preview->show();
    QApplication::processEvents();
    EXPECT_TRUE(m.hasFocus());
    const QImage shot = preview->grab().toImage();
    EXPECT_FALSE(Ink(shot, QRect(3, 2, 290, 110)).isEmpty());
    // Centred on its line: "line 30" is drawn in the middle row, so the window shows lines before and after it.
    pw->FCurrentLine = 0;
    EXPECT_NE(preview->grab().toImage(), shot);
    // The mouse over the preview hides it.
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(preview, &move);
    EXPECT_FALSE(preview->isVisible());
}

}  // namespace

namespace {

TEST(MemoGutter, FoldMarksOfTheAnalysisReachTheGutter)
{
    MarginMemo m(8);
    m.SetAllowNodes(true);
    m.SetMarginLine(mNone);
    m.SetMarginLineColor(0x000000);
    // The analysis writes its marks into the Temp flags; the fold upkeep makes them live.
    m.SetRowFlag(1, abTempNodeHead);
    m.SetRowFlag(4, abTempNodeEnd);
    m.SetRowFlag(5, abTempRgn_Begin);
    m.SetRowFlag(6, abTempRgn_End);
    m.SetRowFlag(7, abTempNodeHead);   // a one-line fold: head and end on one line get no marks
    m.SetRowFlag(7, abTempNodeEnd);
    m.SetRowFlag(2, abNodeHead);   // a mark the analysis no longer finds
    m.SetRowFlag(3, abNodeHead);   // a collapsed fold keeps its marks whatever the pass found
    m.SetRowFlag(3, abNodeClosed);
    m.UpdateFoldData(false);
    const TQvMemoStrings& st = *m.Lines();
    EXPECT_TRUE(st.RowFlag(1, abNodeHead));
    EXPECT_TRUE(st.RowFlag(4, abNodeEnd));
    EXPECT_TRUE(st.RowFlag(5, abRgn_Begin));
    EXPECT_FALSE(st.RowFlag(2, abNodeHead));
    EXPECT_TRUE(st.RowFlag(3, abNodeHead));
    EXPECT_TRUE(st.RowFlag(3, abNodeClosed));   // closed states stay
    const QImage img = m.Shot();
    const int N = std::max(15, m.CellSizeRec().H - 2), H = m.CellSizeRec().H;
    // The fold column of a head row differs from that of row 0, where no fold is.
    auto column = [&](int row) { return img.copy(QRect(m.GutterWidth() - N, m.RowTop(row), N, H)); };
    EXPECT_NE(column(1), column(0));
    EXPECT_NE(column(5), column(0));
}

}  // namespace

namespace {

TEST(MemoDocumentMap, RepaintRequestsAndTheMapOnlyPaint)
{
    TRecordingMemo r;
    r.SetLinesText(Numbered(50));
    r.SetShowDocumentMap(true);
    r.Repaints.clear();
    r.DoInvalidateDocumentMap();
    ASSERT_EQ(r.Repaints.size(), 1);
    EXPECT_EQ(r.DocMapDrawType(), dmrRepaint);
    EXPECT_EQ(r.Repaints[0].left(), r.GutterWidth() + r.width() - r.DocumentMapInfo().Width);
    // A line's repaint leaves the map for later.
    r.SetDocMapDrawType(dmrAllow);
    r.RedrawLine(3);
    EXPECT_EQ(r.DocMapDrawType(), dmrNone);
    r.SetShowDocumentMap(false);
    r.Repaints.clear();
    r.DoInvalidateDocumentMap();
    EXPECT_TRUE(r.Repaints.isEmpty());

    // A map-only paint (the bar moved) keeps the text picture and scrolls the map.
    MapMemo m(3000);
    (void)m.Shot();
    const QImage text = m.OffscreenPicture()->copy();
    ASSERT_EQ(m.DocumentMapInfo().TopLine, 0);
    m.VertScrollBar()->setValue(600);
    m.SetDocMapDrawType(dmrDocMapOnly);
    (void)m.Shot();
    EXPECT_EQ(m.DocMapDrawType(), dmrAllow);
    EXPECT_GT(m.DocumentMapInfo().TopLine, 0);
    const int mapLeft = m.width() - m.DocumentMapInfo().Width;
    for (int y = 0; y < 3 * m.CellSizeRec().H; ++y)
        for (int x = 0; x < mapLeft; ++x) ASSERT_EQ(m.OffscreenPicture()->pixel(x, y), text.pixel(x, y)) << x << "," << y;
}

}  // namespace

namespace {

TEST(MemoGutter, AlternatingLinesAndGradient)
{
    MarginMemo m;
    m.SetHighlightAlternateLines(true);
    m.SetAlternatingBkColor(0xE0F0E0);
    const QImage bands = m.Shot();
    const int H = m.CellSizeRec().H;
    EXPECT_EQ(bands.pixel(3, m.RowTop(1) + H / 2), Rgb(0xE0F0E0));   // odd lines take the alternate colour
    EXPECT_EQ(bands.pixel(3, m.RowTop(2) + H / 2), Rgb(kGutter));
    // A gradient runs from the gutter colour at the left towards its end colour at the right.
    m.SetHighlightAlternateLines(false);
    m.SetGutterColor(0x000080);
    m.SetGutterColorTo(0xFFFFFF);
    const QImage g = m.Shot();
    const int y = m.RowTop(2) + 1;
    EXPECT_LT(qRed(g.pixel(1, y)), qRed(g.pixel(m.GutterWidth() - 8, y)));
    EXPECT_EQ(g.pixel(m.GutterWidth() - 2, y), qRgb(255, 255, 255));   // the strip by the edge line
}

}  // namespace

namespace {

TEST(MemoRuler, NoPixelOfTheControlIsLeftUnpainted)
{
    // Without a border the ruler starts one pixel in and the horizontal bar two: those strips are painted too.
    MarginMemo m(40);
    m.SetText(QString(300, u'x') + QStringLiteral("\r\n") + Numbered(40).join(QStringLiteral("\r\n")));
    m.SetShowRuler(true);
    m.SetAllowNodes(true);
    m.SetHasLoaded(true);
    m.ResizeScrollBars(false);
    (void)m.Shot();   // the first paint asks for the horizontal range
    QApplication::processEvents();
    ASSERT_TRUE(m.HorzScrollBar()->isVisibleTo(&m));
    const QImage img = m.Shot();
    QRegion bars;
    for (QWidget* bar : {static_cast<QWidget*>(m.HorzScrollBar()), static_cast<QWidget*>(m.VertScrollBar())})
        if (bar->isVisibleTo(&m)) bars += bar->geometry();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!bars.contains(QPoint(x, y))) ASSERT_NE(img.pixel(x, y), qRgb(255, 0, 255)) << x << "," << y;
}

}  // namespace

namespace {
// A wrapped line's continuation rows carry fold marks of their own when the pass finds brackets there (a long
// one-line JSON text): no box is painted on them and a press there folds nothing; the line's first row keeps its.
TEST(MemoGutter, FoldBoxesOnlyOnTheFirstRowOfAWrappedLine)
{
    MarginMemo m(6);
    m.SetAllowNodes(true);
    QString json = QStringLiteral("[");
    for (int i = 0; i < 20; ++i) json += QStringLiteral("{\"id\": %1, \"tags\": [\"a\", \"b\"]}, ").arg(i);
    m.Lines()->SetLineString(0, json + QStringLiteral("]"));
    m.SetWordWrap(true);
    ASSERT_GT(m.LineCount(), 8);
    ASSERT_TRUE(m.GetWrapped(1) && m.GetWrapped(2) && m.GetWrapped(3));
    m.SetRowFlag(0, abNodeHead);
    m.SetRowFlag(2, abNodeHead);
    m.SetRowFlag(3, abNodeEnd);
    int last = 0;
    while (last + 1 < m.LineCount() && m.GetWrapped(last + 1)) ++last;
    m.SetRowFlag(last + 1, abNodeEnd);   // the first line after the long one
    const QImage shot = m.Shot();
    const int N = std::max(15, m.CellSizeRec().H - 2), H = m.CellSizeRec().H;
    auto column = [&](int row) { return Ink(shot, QRect(m.GutterWidth() - N, m.RowTop(row), N, H), 220); };   // the marks are light grey
    // Rows 2 and 3 look as row 5 does, which has no marks (the fold's body line runs through all three).
    auto cells = [&](int row) { return shot.copy(QRect(m.GutterWidth() - N, m.RowTop(row), N, H)); };
    EXPECT_FALSE(column(0).isEmpty()) << "the line's first row shows its box";
    EXPECT_NE(cells(0), cells(5));
    EXPECT_EQ(cells(2), cells(5)) << "a continuation row shows a box";
    EXPECT_EQ(cells(3), cells(5)) << "a continuation row shows an end mark";
    const int rows = m.LineCount();
    EXPECT_FALSE(m.MouseToggleFold(2, 0, 0));
    EXPECT_EQ(m.LineCount(), rows);
    for (int r = 0; r < rows; ++r) EXPECT_FALSE(m.IsLineHidden(r)) << r;
}
}  // namespace

namespace {
// A compare pane numbers its own lines: with three filler rows above the view, the top row (row 20) is the
// pane's line 18, painted as a plain editor paints its line 18 at the top.
TEST(MemoGutter, ComparePaneNumbersItsOwnLinesBelowFillerRows)
{
    MarginMemo m(60), plain(60);
    m.SetTextDiffModeField(true);
    for (int filler : {2, 3, 4}) m.Lines()->ModifyLineAttribute(filler, [](TAttribute& a) { a.Enabled = false; });
    m.SetTopLine(20);
    plain.SetTopLine(17);
    ASSERT_EQ(m.TopLine(), 20);
    EXPECT_EQ(m.Lines()->GetRealLine(20), 17);
    EXPECT_EQ(m.Lines()->GetRealLine(25), 22);
    const int H = m.CellSizeRec().H, N = std::max(15, H - 2);
    // The number's ink on a row, cut to its bounding box (the compare pane's marker column stands left of it).
    auto number = [&](MarginMemo& e, int row, int left) {
        const QImage shot = e.Shot();
        const QRect ink = Ink(shot, QRect(left, e.RowTop(row), e.GutterWidth() - 2 - left, H));
        return ink.isEmpty() ? QImage() : shot.copy(ink);
    };
    // Every tenth number is written out: line 20 is the third row of the plain view, the pane's row 22.
    const QImage expected = number(plain, 2, 0);
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(number(m, 2, N), expected) << "row 22 of the pane is not labelled 20";
    EXPECT_EQ(number(m, 0, N), number(plain, 0, 0)) << "the top row is not labelled 18";
}
}  // namespace
