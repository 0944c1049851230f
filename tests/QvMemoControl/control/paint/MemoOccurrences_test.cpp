// Screenshots of the occurrence highlights: the smart-highlight word, highlighted words and selections, find-all
// matches with their row marks and the language server's ranges, highlighted expressions; the selection rules, the
// find filters, the colours per list entry, the document map, and a long row scrolled far to the right. The
// background is read on the top pixel row of a cell, where no glyph reaches.
#include "tests/QvMemoControl/control/MemoEditSupport.h"

#include "QvMemoControl/syntax/QvMemoColorRoutines.h"

#include <QImage>

namespace {

constexpr TColor kOccSel = 0x603000, kOccSearch = 0x40C0FF, kOccFind = 0x20A020, kOccWhite = 0xFFFFFF;

class OccMemo : public TRecordingMemo {
public:
    explicit OccMemo(int rows = 6)
    {
        resize(520, rows * CellSizeRec().H + 4);
        SetSelBkColor(kOccSel);
        SetFontColor(0);
        SetHighlightLine(false);
        SetHighlightLineBorder(false);
        SetSearchHighlightColor(kOccSearch);
        SetSearchHighlightTextColor(0);
        SetSearchHighlightEnabled(true);
        SetHighlightFindColor(kOccFind);
        SetHighlightFindColorText(0);
        SetIndentWrappedLines(false);
    }
    void SetSmartWord(const QString& w, bool wholeWords = true)
    {
        SetSmartHighlight(true);
        SetSmartHighlightWholeWords(wholeWords);
        SetAutoHighlightWordString(w);
    }
    void SetWrapped(int line) { Store().SetRowFlag(line, abWrapped, true); }
    void Select(int x1, int y1, int x2, int y2) { SetSelectionFields(x1, y1, x2, y2); }
    TAttribute* Attr(int line) { return GetLineAttributes(line); }
    QImage Shot() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect Area() const { return EditorRect(true, -1); }
    int Top(int row) const { return Area().top() + row * CellSizeRec().H; }
    int ColX(int col) const { return Area().left() + (col - LeftCol()) * CellSizeRec().W; }
    // The background of a cell.
    QColor Cell(const QImage& img, int col, int row) const
    {
        return img.pixelColor(ColX(col) + CellSizeRec().W / 2, Top(row));
    }
    // Which of the first n cells of a row have the colour, as a string of '#' and '.'.
    QString Cells(const QImage& img, int row, int n, TColor c) const
    {
        QString s;
        for (int col = LeftCol(); col < LeftCol() + n; ++col) s += Cell(img, col, row) == Q(c) ? u'#' : u'.';
        return s;
    }
    int MapLineHeight() const { return FDocumentMapInfo.LineHeight; }
    int MapCharWidth() const { return FDocumentMapInfo.CharWidth; }
};

}  // namespace

// Selected characters keep the selection's colours: a match inside a one-line selection is left out and the search
// goes on behind it, a selection inside a match splits it, a match reaching into the selection is cut at its
// start; nothing shows on rows strictly inside a multi-line selection, and on its last row a match starting in the
// selected part is left out.
TEST(MemoOccurrences, SelectionRulesKeepSelectedCharactersFree)
{
    struct Case {
        int x1, x2;
        const char* highlighted;
        const char* selected;
        const char* what;
    };
    //                 "foo foo foo foo"
    const Case cases[] = {
        {4, 7, "###.....###.###", "....###........", "the word at the caret: the other three"},
        {3, 9, "###.........###", "...######......", "a match inside the selection: the search goes on behind it"},
        {1, 2, "#.#.###.###.###", ".#.............", "a selection inside a match splits it"},
        {2, 5, "##......###.###", "..###..........", "cut at the selection; one starting in it is left out"},
    };
    for (const Case& c : cases) {
        OccMemo m;
        m.SetLinesText({QStringLiteral("foo foo foo foo")});
        m.SetSmartWord(QStringLiteral("foo"));
        m.Select(c.x1, 0, c.x2, 0);
        const QImage img = m.Shot();
        EXPECT_EQ(m.Cells(img, 0, 15, kOccSearch), QString::fromLatin1(c.highlighted)) << c.what;
        EXPECT_EQ(m.Cells(img, 0, 15, kOccSel), QString::fromLatin1(c.selected)) << c.what;
    }

    OccMemo m;
    m.SetLinesText({QStringLiteral("foo foo"), QStringLiteral("foo foo"), QStringLiteral("foo foo")});
    m.SetSmartWord(QStringLiteral("foo"));
    m.Select(5, 0, 2, 2);
    const QImage img = m.Shot();
    EXPECT_EQ(m.Cells(img, 0, 7, kOccSearch), QStringLiteral("###.#..")) << "first row: cut where the selection starts";
    EXPECT_EQ(m.Cells(img, 1, 7, kOccSearch), QStringLiteral(".......")) << "a row inside the selection";
    EXPECT_EQ(m.Cells(img, 1, 7, kOccSel), QStringLiteral("#######"));
    EXPECT_EQ(m.Cells(img, 2, 7, kOccSearch), QStringLiteral("....###")) << "last row: the selected match left out";
    EXPECT_EQ(m.Cells(img, 2, 7, kOccSel), QStringLiteral("##....."));
}

// A column block applies the one-row rules on each of its rows; find-all limited to a column selection paints only
// matches wholly inside the searched columns and rows.
TEST(MemoOccurrences, ColumnBlockAndFindAllInColumns)
{
    OccMemo m;
    m.SetLinesText({QStringLiteral("foo foo foo"), QStringLiteral("foo foo foo"), QStringLiteral("foo foo foo")});
    m.AddHighlightWordToList(QStringLiteral("foo"));
    m.SetHighlightWordsColor(kOccSearch);
    TColor text = 0;
    const TColor word = m.HighlightColorForIndex(kOccSearch, 0, text);
    m.SetColumnModeField(true);
    m.Select(1, 0, 2, 1);
    QImage img = m.Shot();
    for (int row : {0, 1}) EXPECT_EQ(m.Cells(img, row, 11, word), QStringLiteral("#.#.###.###")) << row;
    EXPECT_EQ(m.Cells(img, 2, 11, word), QStringLiteral("###.###.###"));

    m.SetColumnModeField(false);
    m.Select(0, 0, 0, 0);
    m.RemoveHighlightWordsFromList(QString(), true, false);
    m.AddHighlightFindToList(QStringLiteral("foo"), false, false, false);
    TFindAllSettings fa = m.FindAllOptions();
    fa.bSelection = fa.bColumn = true;
    fa.StartX = 2;
    fa.EndX = 8;
    fa.StartY = 0;
    fa.EndY = 1;
    m.SetFindAllOptions(fa);
    m.Invalidate();
    img = m.Shot();
    for (int row : {0, 1}) EXPECT_EQ(m.Cells(img, row, 11, kOccFind), QStringLiteral("....###....")) << row;
    EXPECT_EQ(m.Cells(img, 2, 11, kOccFind), QStringLiteral("...........")) << "below the searched rows";
}

// Each entry of a list has its own colour: the colour mixed half with the background and its hue turned (200
// degrees for the second entry; entry 11 turns as entry 9 does); the text is white on a dark background.
TEST(MemoOccurrences, ColoursPerListEntry)
{
    OccMemo m;
    TColor text = 0;
    const TColor c0 = m.HighlightColorForIndex(0x0000FF, 0, text);
    EXPECT_EQ(text, TColor(0)) << "black on white";
    EXPECT_EQ(c0, TColor(0x8080FF)) << "red mixed with white: hue 0, lightness 75";
    auto hue = [](TColor c) { return Q(c).hslHue(); };
    const int d1 = (hue(m.HighlightColorForIndex(0x0000FF, 1, text)) - hue(c0) + 360) % 360;
    EXPECT_NEAR(d1, 200, 2);
    EXPECT_EQ(m.HighlightColorForIndex(0x0000FF, 11, text), m.HighlightColorForIndex(0x0000FF, 9, text));
    EXPECT_NE(m.HighlightColorForIndex(0x0000FF, 10, text), m.HighlightColorForIndex(0x0000FF, 9, text));
    EXPECT_NEAR((hue(m.HighlightColorForIndex(0x0000FF, 14, text)) - hue(c0) + 720) % 360, (14 * 23) % 360, 2)
        << "further entries turn by 23 degrees each";

    m.SetBkColor(0x202020);
    (void)m.HighlightColorForIndex(0x0000FF, 0, text);
    EXPECT_EQ(text, TColor(0xFFFFFF)) << "white on a dark background";

    // Painted: two highlighted words in their entries' colours, and the same for highlighted selections.
    m.SetBkColor(kOccWhite);
    m.SetLinesText({QStringLiteral("one two one"), QStringLiteral("ab cd")});
    m.SetHighlightWordsColor(0x0000FF);
    m.AddHighlightWordToList(QStringLiteral("one"));
    m.AddHighlightWordToList(QStringLiteral("two"));
    m.SetHighlightSelectionColor(0xFF0000);
    m.AddHighlightSelectionToList(QStringLiteral("b c"));
    const QImage img = m.Shot();
    const TColor w0 = m.HighlightColorForIndex(0x0000FF, 0, text), w1 = m.HighlightColorForIndex(0x0000FF, 1, text);
    EXPECT_EQ(m.Cells(img, 0, 11, w0), QStringLiteral("###.....###"));
    EXPECT_EQ(m.Cells(img, 0, 11, w1), QStringLiteral("....###...."));
    EXPECT_EQ(m.Cells(img, 1, 5, m.HighlightColorForIndex(0xFF0000, 0, text)), QStringLiteral(".###."))
        << "a selection's text need not stand alone";
}

// Whole words: a word at the end of a longer one is not a match, a whole tag is, wherever it stands; with whole
// words off the smart highlight takes any occurrence. The find filters skip what they are told to.
TEST(MemoOccurrences, WholeWordsTagsAndFindFilters)
{
    struct Case {
        const char* word;
        bool whole;
        const char* highlighted;
    };
    //                                      "bar foobar x<b>y bar"
    for (const Case& c : {Case{"bar", true, "###..............###"}, Case{"bar", false, "###....###.......###"},
                          Case{"<b>", true, "............###....."}}) {
        OccMemo m;
        m.SetLinesText({QStringLiteral("bar foobar x<b>y bar")});
        m.SetSmartWord(QString::fromLatin1(c.word), c.whole);
        const QImage img = m.Shot();
        EXPECT_EQ(m.Cells(img, 0, 20, kOccSearch), QString::fromLatin1(c.highlighted)) << c.word << " whole " << c.whole;
    }

    // Find filters: whole word through the editor's word test, tag names.
    OccMemo m;
    m.SetLinesText({QStringLiteral("<b>b ab b</b>")});
    m.AddHighlightFindToList(QStringLiteral("b"), false, true, false);
    QImage img = m.Shot();
    EXPECT_EQ(m.Cells(img, 0, 13, kOccFind), QStringLiteral(".#.#....#..#.")) << "whole word";
    m.AddHighlightFindToList(QStringLiteral("b"), false, true, true);
    m.Invalidate();
    img = m.Shot();
    EXPECT_EQ(m.Cells(img, 0, 13, kOccFind), QStringLiteral("...#....#..#.")) << "a tag's name skipped";
}

// A find of two lines shows where the rows' find marks are 1 and 2 (the first line ending its row, the second
// starting its row); a match broken by word wrap shows its start to the row's end and its rest on the next row.
TEST(MemoOccurrences, MultiLineAndWrappedFindMarks)
{
    OccMemo m(8);
    m.SetLinesText({QStringLiteral("a foo"), QStringLiteral("bar b"), QStringLiteral("a foo"), QStringLiteral("bar c"),
                    QStringLiteral("a foo x"), QStringLiteral("bar d")});
    m.AddHighlightFindToList(QStringLiteral("foo\r\nbar"), false, false, false);
    m.Attr(0)->FindId = 1;
    m.Attr(1)->FindId = 2;
    m.Attr(3)->FindId = 2;   // without a first line above
    m.Attr(4)->FindId = 1;   // "foo" does not end its row
    m.Attr(5)->FindId = 2;
    const QImage img = m.Shot();
    EXPECT_EQ(m.Cells(img, 0, 7, kOccFind), QStringLiteral("..###.."));
    EXPECT_EQ(m.Cells(img, 1, 7, kOccFind), QStringLiteral("###...."));
    EXPECT_EQ(m.Cells(img, 2, 7, kOccFind), QStringLiteral(".......")) << "no mark";
    EXPECT_EQ(m.Cells(img, 3, 7, kOccFind), QStringLiteral(".......")) << "mark 2 needs mark 1 above";
    EXPECT_EQ(m.Cells(img, 4, 7, kOccFind), QStringLiteral("......."));
    EXPECT_EQ(m.Cells(img, 5, 7, kOccFind), QStringLiteral("###....")) << "mark 1 on the row above is enough";

    OccMemo w;
    w.SetLinesText({QStringLiteral("abcdef"), QStringLiteral("ghij"), QStringLiteral("efgh")});
    w.SetWrapped(1);
    w.AddHighlightFindToList(QStringLiteral("efgh"), false, false, false);
    w.Attr(0)->FindWrapPos = 5;
    w.Attr(1)->FindWrapLen = 2;
    const QImage wi = w.Shot();
    EXPECT_EQ(w.Cells(wi, 0, 7, kOccFind), QStringLiteral("....##.")) << "the start, to the row's end";
    EXPECT_EQ(w.Cells(wi, 1, 7, kOccFind), QStringLiteral("##.....")) << "the rest on the continuation row";
    EXPECT_EQ(w.Cells(wi, 2, 7, kOccFind), QStringLiteral("####...")) << "a whole match";

    // Without marks (a find-all marks no row of a one-line find) the rows around a cut are read: a match over the
    // cut of a forced wrap shows on both rows, in either case when case does not count.
    for (const bool matchCase : {true, false}) {
        OccMemo f;
        f.SetLinesText({QStringLiteral("abcdEF"), QStringLiteral("ghij"), QStringLiteral("xefghx"),
                        QStringLiteral("ef"), QStringLiteral("gh")});
        f.SetWrapped(1);
        f.SetWrapped(4);
        f.AddHighlightFindToList(QStringLiteral("efgh"), matchCase, false, false);
        const QImage fi = f.Shot();
        EXPECT_EQ(f.Cells(fi, 0, 7, kOccFind), QString::fromLatin1(matchCase ? "......." : "....##."));
        EXPECT_EQ(f.Cells(fi, 1, 7, kOccFind), QString::fromLatin1(matchCase ? "......." : "##....."));
        EXPECT_EQ(f.Cells(fi, 2, 7, kOccFind), QStringLiteral(".####.."));
        EXPECT_EQ(f.Cells(fi, 3, 7, kOccFind), QStringLiteral("##....."));
        EXPECT_EQ(f.Cells(fi, 4, 7, kOccFind), QStringLiteral("##....."));
    }
}

// Language-server ranges: one over two lines is painted from its start to the end of its first row; they take
// the find colours, which a find that came from the find command shows only with the search highlight on.
TEST(MemoOccurrences, LanguageServerRangesAndSearchHighlightSwitch)
{
    OccMemo m;
    m.SetLinesText({QStringLiteral("abcdef"), QStringLiteral("ghijkl"), QStringLiteral("foo foo")});
    m.LSPHighlightList() = {TLSPRange{{0, 2}, {1, 3}}, TLSPRange{{1, 1}, {1, 3}}};
    QImage img = m.Shot();
    EXPECT_EQ(m.Cells(img, 0, 7, kOccFind), QStringLiteral("..####."));
    EXPECT_EQ(m.Cells(img, 1, 7, kOccFind), QStringLiteral(".##....")) << "only the range that starts there";

    m.AddHighlightFindToList(QStringLiteral("foo"), false, false, false);
    TFindAllSettings fa = m.FindAllOptions();
    fa.bFindReplace = true;
    m.SetFindAllOptions(fa);
    m.Invalidate();
    img = m.Shot();
    EXPECT_EQ(m.Cells(img, 2, 7, kOccSearch), QStringLiteral("###.###")) << "the search highlight colours";
    EXPECT_EQ(m.Cells(img, 0, 7, kOccSearch), QStringLiteral("..####."));
    m.SetSearchHighlightEnabled(false);
    m.Invalidate();
    img = m.Shot();
    EXPECT_EQ(m.Cells(img, 2, 7, kOccWhite), QStringLiteral("#######")) << "search highlight off: no finds";
    EXPECT_EQ(m.Cells(img, 0, 7, kOccWhite), QStringLiteral("#######"));
}

// Highlighted expressions: their own colours and options; a regular expression whose first match is scrolled out
// to the left still paints the later ones, and a long row scrolled far right shows what lies in view.
TEST(MemoOccurrences, ExpressionsAndLongRowScrolled)
{
    OccMemo m;
    QString longRow = QString(3000, u'x') + QStringLiteral(" n1 n22 Needle ") + QString(3000, u'y');
    m.SetLinesText({QStringLiteral("n1 n22 x n333"), longRow, QStringLiteral("needle NEEDLE")});
    m.AddHighlightExpression(QStringLiteral("n\\d+"), false, false, true, 0x00FFFF, 0);
    m.AddHighlightExpression(QStringLiteral("needle"), true, false, false, 0xFF00FF, 0xFFFFFF);
    QImage img = m.Shot();
    EXPECT_EQ(m.Cells(img, 0, 13, 0x00FFFF), QStringLiteral("##.###...####"));
    EXPECT_EQ(m.Cells(img, 2, 13, 0xFF00FF), QStringLiteral("######.......")) << "match case";

    m.SetLeftCol(2);
    m.Invalidate();
    img = m.Shot();
    EXPECT_EQ(m.Cells(img, 0, 11, 0x00FFFF), QStringLiteral(".###...####")) << "the first match out of view";
    m.SetLeftCol(2995);
    m.Invalidate();
    img = m.Shot();
    ASSERT_EQ(m.LeftCol(), 2995);
    // Columns 2995 on: "xxxxx n1 n22 Needle y..."
    EXPECT_EQ(m.Cells(img, 1, 20, 0x00FFFF), QStringLiteral("......##.###........"));
    EXPECT_EQ(m.Cells(img, 1, 20, 0xFF00FF), QStringLiteral("....................")) << "case differs";
    m.AddHighlightWordToList(QStringLiteral("Needle"));
    m.SetHighlightWordsColor(kOccFind);
    TColor text = 0;
    const TColor word = m.HighlightColorForIndex(kOccFind, 0, text);
    m.Invalidate();
    img = m.Shot();
    EXPECT_EQ(m.Cells(img, 1, 20, word), QStringLiteral(".............######."));
}

// The document map shows the same marks at its own scale.
TEST(MemoOccurrences, DocumentMapShowsOccurrences)
{
    OccMemo m;
    m.resize(600, 24 * m.CellSizeRec().H);
    m.SetDocumentMapBkColor(kOccWhite);
    m.SetLinesText({QStringLiteral("ab foo cd"), QStringLiteral("foo")});
    m.SetHasLoaded(true);
    m.SetShowDocumentMap(true);
    m.ResizeScrollBars(false);
    m.SetSmartWord(QStringLiteral("foo"));
    (void)m.Shot();
    const QImage& map = *m.DocumentMapPicture();
    const int LH = m.MapLineHeight(), CW = m.MapCharWidth(), left = 5;
    ASSERT_GT(LH, 2);
    EXPECT_EQ(map.pixelColor(left + 3 * CW, 0), Q(kOccSearch));
    EXPECT_EQ(map.pixelColor(left + 6 * CW - 1, 0), Q(kOccSearch));
    EXPECT_EQ(map.pixelColor(left + 6 * CW, 0), Q(kOccWhite));
    EXPECT_EQ(map.pixelColor(left + 2 * CW, 0), Q(kOccWhite));
    EXPECT_EQ(map.pixelColor(left, LH), Q(kOccSearch)) << "the second row";
    EXPECT_EQ(map.pixelColor(left + CW, LH + LH / 2), Q(0)) << "the text bars in the text colour";
}
