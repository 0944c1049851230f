// Screenshots of the painter (offscreen, fixed font): token colours of the shipped definitions, selection,
// current line, line-end marks and the scroll blit. Cells are checked for a pixel near the expected colour, so
// that the tests survive differences of glyph rendering.
#include "tests/QvMemoControl/control/MemoTestSupport.h"
#include "tests/support/TestPaths.h"

#include "QvMemoControl/control/paint/QvMemoPaint.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <QImage>
#include <QPainter>

namespace {

constexpr TColor kText = 0x000000, kBack = 0xFFFFFF, kKeyword = 0xFF0000, kComment = 0x008000, kString = 0x0000FF;
constexpr TColor kNumber = 0xFF00FF, kSymbol = 0x808000, kTag = 0x800080, kAttrName = 0x008080;
constexpr TColor kAttrValue = 0x0080FF, kBlock = 0x00C0C0, kLineHl = 0xC0FFFF, kSelBk = 0x603000;


// The colours a colour scheme would give the definition: one distinct colour per token class.
void Scheme(TQvCustomMemoStyles* d)
{
    if (!d) return;
    d->BkColor = kBack;
    d->TextColor = kText;
    d->TextColorBK = kBack;
    d->LineHighlightColor = kLineHl;
    d->BraceHighlightColor = d->BraceHighlightColorE = clNone;
    d->SyncEditBkColor = 0xE0E0E0;
    auto set = [](TCharStyle& s, TColor c) { s = {0, c, clNone, 0}; };
    set(d->CommentStyle, kComment);
    set(d->LineCommentStyle, kComment);
    set(d->StringStyle, kString);
    set(d->CharStyle, kString);
    set(d->NumberStyle, kNumber);
    set(d->HexNumberStyle, kNumber);
    set(d->SymbolsStyle, kSymbol);
    set(d->AttributeName, kAttrName);
    set(d->AttributeValue, kAttrValue);
    d->TagColor = kTag;
    d->TagColorBk = clNone;
    for (auto& g : d->KeyWords) { g->Color = kKeyword; g->ColorBk = clNone; g->Style = 0; }
    for (auto& g : d->Tags) { g->Color = kTag; g->ColorBk = clNone; g->Style = 0; }
    for (auto& b : d->Blocks) { b->Color = kBlock; b->ColorBk = clNone; b->Style = 0; }
}

class PaintMemo : public TQvCustomMemo {
public:
    using TQvCustomMemo::FOffsetScrollMode;
    explicit PaintMemo(const char* syx = nullptr, const char* name = nullptr, bool multi = false)
    {
        SetFont(TestFont());
        resize(420, 12 * FCellSize.H + 4);
        SetSelBkColor(kSelBk);
        if (syx) {
            TQvSyntax reader;
            ActiveSyntax().SetHtmlMultiSyntax(multi);
            reader.LoadStyleFromFile(&ActiveSyntax(), (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/")) +
                                                          QLatin1String(syx), QString::fromLatin1(name));
            ActiveSyntax().SetHtmlMultiSyntax(multi);
            Scheme(SyntaxStyles());
            for (TScriptType t : {scASP, scPHP, scJS, scVB, scCSS, scCF, scHtml, scSVG}) Scheme(ActiveSyntax().Slot(t));
            SetIsHtml(multi);
            SetCaseSensitive(SyntaxStyles() && SyntaxStyles()->KeywordCase);
        }
    }
    QImage Shot() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect Cell(int col, int row) const
    {
        const QRect a = EditorRect(true, -1);
        return QRect(a.left() + col * FCellSize.W, a.top() + row * FCellSize.H, FCellSize.W, FCellSize.H);
    }
};

// The smallest distance of a pixel of the rectangle to the colour (sum over the channels).
int Nearest(const QImage& img, const QRect& r, TColor c)
{
    const QColor want = Q(c);
    int best = 1 << 30;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            best = std::min(best, std::abs(p.red() - want.red()) + std::abs(p.green() - want.green()) +
                                      std::abs(p.blue() - want.blue()));
        }
    return best;
}

bool Shows(const QImage& img, const QRect& r, TColor c) { return Nearest(img, r, c) < 90; }

struct CellCase {
    int col, row;
    TColor colour;
    const char* what;
};

void ExpectCells(PaintMemo& m, const std::vector<CellCase>& cases)
{
    const QImage img = m.Shot();
    for (const CellCase& c : cases) {
        EXPECT_TRUE(Shows(img, m.Cell(c.col, c.row), c.colour)) << c.what << " at " << c.col << "," << c.row;
        for (TColor other : {kKeyword, kComment, kString, kNumber, kTag, kAttrName, kAttrValue})
            if (other != c.colour && Shows(img, m.Cell(c.col, c.row), other))
                ADD_FAILURE() << c.what << " at " << c.col << "," << c.row << " also shows colour " << std::hex << other;
    }
}

}  // namespace

TEST(MemoPaint, CppTokensTakeTheirDefinitionColours)
{
    PaintMemo m("cpp.syx", "C++");
    m.SetText(QStringLiteral("int x = 0x1F; // note\r\nchar* s = \"str\"; /* open\r\nstill */ return;\r\n#include <a>"));
    m.SetTextCursor(0, 5, true);
    ExpectCells(m, {{1, 0, kKeyword, "keyword int"},
                    {9, 0, kNumber, "hex number"},
                    {6, 0, kSymbol, "symbol ="},
                    {17, 0, kComment, "line comment"},
                    {12, 1, kString, "string"},
                    {20, 1, kComment, "block comment"},
                    {2, 2, kComment, "comment running on from the line above"},
                    {10, 2, kKeyword, "keyword after the comment's end"},
                    {3, 3, kBlock, "preprocessor block"}});
}

TEST(MemoPaint, PythonTokensTakeTheirDefinitionColours)
{
    PaintMemo m("python.syx", "Python");
    m.SetText(QStringLiteral("def f(): # c\r\ns = 'x' + 42"));
    m.SetTextCursor(0, 5, true);
    ExpectCells(m, {{1, 0, kKeyword, "def"}, {11, 0, kComment, "comment"}, {5, 1, kString, "string"},
                    {11, 1, kNumber, "number"}});
}

TEST(MemoPaint, HtmlWithEmbeddedPhpTakesTagAttributeAndScriptColours)
{
    PaintMemo m("html.syx", "HTML", true);
    m.SetText(QStringLiteral("<p class=\"a\">text</p>\r\n<?php echo \"hi\"; ?>"));
    m.SetTextCursor(0, 5, true);
    ExpectCells(m, {{1, 0, kTag, "tag name"},
                    {4, 0, kAttrName, "attribute name"},
                    {10, 0, kAttrValue, "attribute value"},
                    {14, 0, kText, "text between tags"},
                    {7, 1, kKeyword, "PHP keyword"},
                    {13, 1, kString, "PHP string"}});
}

TEST(MemoPaint, SelectionCurrentLineAndLineEndMarks)
{
    PaintMemo m("cpp.syx", "C++");
    m.SetText(QStringLiteral("abc def\r\nxyz\r\nlast"));
    m.SetShowCRLF(true);
    m.SetCtrlColor(0x808080);
    m.SetTextCursor(1, 1, true);   // caret on line 1, nothing selected yet
    QImage img = m.Shot();
    const int mid = m.Cell(0, 1).center().y();
    const QRect rightOfLine1(m.Cell(20, 1).left(), mid, 4, 1);
    EXPECT_EQ(Nearest(img, rightOfLine1, kLineHl), 0) << "the current line's background";
    EXPECT_EQ(Nearest(img, QRect(m.Cell(20, 0).left(), m.Cell(0, 0).center().y(), 4, 1), kBack), 0);
    EXPECT_TRUE(Shows(img, m.Cell(7, 0), m.CtrlColor())) << "line-end mark after line 0";
    EXPECT_FALSE(Shows(img, m.Cell(4, 2), m.CtrlColor())) << "no mark after the last line";

    m.SetSelectionFields(1, 0, 2, 1);   // from "bc def" over the line break to "xy"
    img = m.Shot();
    const auto bg = [&](int col, int row) { return img.pixelColor(m.Cell(col, row).left() + 1, m.Cell(col, row).top()); };
    EXPECT_EQ(bg(0, 0), Q(kBack)) << "before the selection";
    EXPECT_EQ(bg(3, 0), Q(kSelBk));
    EXPECT_EQ(bg(1, 1), Q(kSelBk));
    EXPECT_NE(bg(2, 1), Q(kSelBk)) << "after the selection's end";
    EXPECT_TRUE(Shows(img, m.Cell(4, 0), m.SelColor())) << "black text on the dark selection takes its text colour";
    EXPECT_FALSE(Shows(img, m.Cell(4, 0), kText));
}

// The dark pixels of one text row's first cells, row by row from one pixel above the row to its bottom.
QList<QList<int>> InkOfRow(const QImage& img, const QRect& cells)
{
    QList<QList<int>> rows;
    for (int y = cells.top() - 1; y <= cells.bottom(); ++y) {
        QList<int> xs;
        for (int x = cells.left(); x <= cells.right(); ++x)
            if (qGray(img.pixel(x, y)) < 100) xs << x - cells.left();
        rows << xs;
    }
    return rows;
}

// How many pixel rows of a picture hold ink on white, its faintest antialiased pixels included.
int InkRowCount(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 240) {
                ++n;
                break;
            }
    return n;
}

// Accented capitals: "Ö" keeps every pixel row of its ink, the dots included (a baseline too high put their top
// above the row, where the row's own clip cut it off: DejaVu Sans Mono from 14 pixels on), and on the current line
// the dotted border leaves them whole, so the letters keep all the ink they have on a line that is not the current one.
TEST(MemoPaint, AccentedCapitalsPaintWholeOnTheCurrentLine)
{
    // The row's own background stays white, so that the letters' antialiased pixels are alike on both lines.
    PaintMemo m;
    m.SetHighlightLine(false);
    m.SetHighlightLineBorder(true);
    m.SetText(QStringLiteral("\r\n\u00D6\u00DC\u00C4 \u00D6l\r\n\r\n\u00D6\u00DC\u00C4 \u00D6l"));
    m.SetTextCursor(6, 1, true);
    for (int px = 12; px <= 20; ++px) {
        QFont font = TestFont();
        font.setPixelSize(px);
        m.SetFont(font);
        const QImage img = m.Shot();
        const int H = m.CellSizeRec().H, W = m.CellSize();
        // "Ö" alone, drawn with room all round in the font the editor paints with.
        QImage alone(3 * W, 3 * H, QImage::Format_RGB32);
        alone.fill(Qt::white);
        {
            QPainter p(&alone);
            p.setFont(m.TextMetrics().Font());
            p.setPen(Qt::black);
            p.drawText(QPointF(W, 2 * H), QStringLiteral("\u00D6"));
        }
        const int glyphRows = InkRowCount(alone);
        ASSERT_GT(glyphRows, 0);
        // On a line that is not the current one (the current one's border adds rows of its own).
        EXPECT_EQ(InkRowCount(img.copy(QRect(m.Cell(0, 3).topLeft(), QSize(W, H)))), glyphRows)
            << px << " pixels: \"\u00D6\" lost pixel rows of its ink";
        const QList<QList<int>> a = InkOfRow(img, QRect(m.Cell(0, 1).topLeft(), QSize(6 * W, H)));
        const QList<QList<int>> b = InkOfRow(img, QRect(m.Cell(0, 3).topLeft(), QSize(6 * W, H)));
        // The border under the letters may darken their antialiased edges, never take a pixel away.
        for (int y = 0; y <= H; ++y)
            for (int x : b[y])
                if (!a[y].contains(x)) {
                    ADD_FAILURE() << px << " pixels: the current line's letters lack the pixel " << x << " of row " << y - 1
                                  << " of the same letters on another line";
                    y = H;
                    break;
                }
    }
}

// Scrolling by three rows keeps the picture, draws only the uncovered band and ends with the same pixels as a
// full repaint.
TEST(MemoPaint, ScrollReusesThePictureAndDrawsTheBand)
{
    PaintMemo m("cpp.syx", "C++");
    QStringList lines;
    for (int k = 0; k < 60; ++k) lines << QStringLiteral("int v%1 = %1; // row").arg(k);
    m.SetText(lines.join(QStringLiteral("\r\n")));
    m.SetTextCursor(0, 0, true);
    m.Shot();
    const int full = m.PaintedRowCount();
    EXPECT_GE(full, 12);
    m.SetTopLine(3);
    m.FOffsetScrollMode = osmAllow;
    const QImage scrolled = m.Shot();
    // The band of four rows, one row above it and the partial row at the bottom.
    EXPECT_GE(m.PaintedRowCount(), 4);
    EXPECT_LE(m.PaintedRowCount(), 6);
    m.Invalidate();
    m.SetFont(TestFont());   // drops the picture: the next paint draws everything
    const QImage fresh = m.Shot();
    EXPECT_GE(m.PaintedRowCount(), full);
    EXPECT_EQ(scrolled, fresh);
    for (int y = 0; y < fresh.height() && scrolled != fresh; ++y)
        for (int x = 0; x < fresh.width(); ++x)
            if (scrolled.pixel(x, y) != fresh.pixel(x, y)) {
                ADD_FAILURE() << "first difference at " << x << "," << y << " " << std::hex << scrolled.pixel(x, y) << " "
                              << fresh.pixel(x, y);
                y = fresh.height();
                break;
            }
}

TEST(MemoPaint, EmptyDocumentPaintsBackgroundAndMargin)
{
    PaintMemo m;
    m.SetRightMargin(10);
    m.SetRightMarginLine(mSolid);
    m.SetText(QString());
    const QImage img = m.Shot();
    const QRect a = m.EditorRect(true, -1);
    const int x = a.left() + 10 * m.CellSize() + 1;
    EXPECT_EQ(img.pixelColor(x, a.top() + 3 * m.CellSizeRec().H), Q(0xE2E2E2)) << "margin line below the text";
    EXPECT_EQ(img.pixelColor(x + 3, a.top() + 3 * m.CellSizeRec().H), Q(kBack));
}

// The test font has only its regular and bold faces: other weights fall back along the chain, never fail.
TEST(MemoFonts, MissingWeightsFollowTheFallbackChain)
{
    const TQvCustomMemo::TFontWeight fw(TestFont());
    const struct { int boldness, weight; } cases[] = {
        {300, QFont::Normal}, {100, QFont::Normal}, {400, QFont::Normal}, {600, QFont::Bold}, {950, QFont::Bold},
        {700, QFont::Bold},   {123, QFont::Bold}};
    for (const auto& c : cases) EXPECT_EQ(fw.FontFor(c.boldness, false, false).weight(), c.weight) << c.boldness;
    const QFont f = fw.FontFor(800, true, true);
    EXPECT_TRUE(f.italic() && f.underline());
}

TEST(MemoFonts, CharacterSpacingChangesRowHeightAndTextLead)
{
    PaintMemo m;
    const int h = m.CellSizeRec().H;
    const struct { int spacing, height, lead; } cases[] = {{5, h + 5, 2}, {-5, h - 5, -2}, {0, h, 0}};
    for (const auto& c : cases) {
        m.SetCharSpaceEx(c.spacing);
        EXPECT_EQ(m.CellSizeRec().H, c.height) << c.spacing;
        EXPECT_EQ(m.TextLead(), c.lead) << c.spacing;
    }
}

// A followed log file: a line holding a keyword is painted in the keyword's colours, other lines as before.
TEST(MemoPaint, FollowedLogKeywordsColourTheirLines)
{
    class LogMemo : public PaintMemo {
    public:
        void Follow(bool On) { FMonitorLogFileMode = On; }
        TMonitorLogFileOptionList& Keywords() { return MonitorLogFileOptions; }
    } m;
    m.SetText(QStringLiteral("start\r\n10:01 ERROR disk full\r\n10:02 ok\r\n10:03 slow 250 ms"));
    m.SetTextCursor(0, 0, true);
    TMonitorLogFileOption error;
    error.ColorText = 0x00FFFF;
    error.ColorBk = 0x800000;
    m.Keywords().Add(QStringLiteral("error"), error);
    TMonitorLogFileOption slow;
    slow.ColorText = 0x0000FF;
    slow.Transparent = true;
    slow.RegEx = true;
    m.Keywords().Add(QStringLiteral("\\d+ ms$"), slow);
    QImage img = m.Shot();
    EXPECT_FALSE(Shows(img, m.Cell(1, 1), 0x800000)) << "not followed: no keyword colours";
    m.Follow(true);
    img = m.Shot();
    const auto bg = [&](int col, int row) { return img.pixelColor(m.Cell(col, row).left() + 1, m.Cell(col, row).top()); };
    EXPECT_EQ(bg(1, 1), Q(0x800000)) << "the whole line, not only the word";
    EXPECT_EQ(bg(8, 1), Q(0x800000));
    EXPECT_TRUE(Shows(img, m.Cell(7, 1), 0x00FFFF)) << "the keyword's text colour";
    EXPECT_EQ(bg(1, 2), Q(kBack)) << "a line without a keyword";
    EXPECT_EQ(bg(1, 3), Q(kBack)) << "a transparent keyword keeps the background";
    EXPECT_TRUE(Shows(img, m.Cell(7, 3), 0x0000FF));
}

// A bold keyword group at the weight every colour loader reads when a theme names none (400) draws in the font's
// bold, as the theme's bold switch says; an explicit other weight is still taken from the weight cache.
TEST(MemoPaint, BoldKeywordsAtTheDefaultWeightDrawBold)
{
    auto inkOf = [](int style, int boldness) {
        PaintMemo m("cpp.syx", "C++");
        for (auto& g : m.SyntaxStyles()->KeyWords) {
            g->Style = style;
            g->Boldness = boldness;
        }
        m.SetText(QStringLiteral("return while\r\n"));
        m.SetTextCursor(0, 1, true);
        const QImage img = m.Shot();
        int ink = 0;
        for (int col = 0; col < 12; ++col) {
            const QRect r = m.Cell(col, 0);
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    ink += 255 - qGray(img.pixel(x, y));
        }
        return ink;
    };
    const int regular = inkOf(0, 400);
    EXPECT_GT(inkOf(fsBold, 400), regular * 11 / 10) << "bold at the loaders' default weight";
    EXPECT_GT(inkOf(fsBold, 0), regular * 11 / 10) << "bold without a weight";
    EXPECT_GT(inkOf(fsBold, 700), regular * 11 / 10);
}
