// Colour literals on screen (offscreen, fixed font): each case paints one line with a shipped definition and reads
// the box over the literal from the pixels: its fill (the colour most of its pixels have), its outline and the
// text colour drawn on it. Also the literal finder's conversions, the document map and the followed-log colours.
#include "tests/QvMemoControl/control/MemoTestSupport.h"
#include "tests/support/TestPaths.h"

#include "QvMemoControl/control/paint/QvMemoColorValues.h"
#include "QvMemoControl/control/paint/QvMemoPaint.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "platform/ColorMath.h"

#include <QHash>
#include <QImage>
#include <QLocale>

#include <tuple>

namespace colour_values_test {

// Equal channels, so the value reads the same as a TColor and as a QRgb. Every scheme below paints
// on it, half-transparent boxes are blended over it, and a case without a box expects to find it
// as the commonest colour.
constexpr TColor kBk = 0xD0D0D0;   // grey, so that white and black boxes both show

// Flattens a definition to dark greys on transparent backgrounds, so that a saturated, pure white
// or pure black pixel in a shot can only come from a colour box. A null definition is skipped,
// which lets the constructor pass every script slot without a check.
void GreyScheme(TQvCustomMemoStyles* d)
{
    if (!d) return;
    d->BkColor = d->TextColorBK = kBk;
    d->TextColor = 0x202020;
    // The line and brace highlights would otherwise paint over the background that Commonest has
    // to find.
    d->LineHighlightColor = kBk;
    d->BraceHighlightColor = d->BraceHighlightColorE = clNone;
    for (TCharStyle* s : {&d->CommentStyle, &d->LineCommentStyle, &d->StringStyle, &d->CharStyle, &d->NumberStyle,
                          &d->HexNumberStyle, &d->SymbolsStyle, &d->AttributeName, &d->AttributeValue})
        *s = {0, 0x606060, clNone, 0};
    d->TagColor = 0x404040;
    d->TagColorBk = clNone;
    for (auto& g : d->KeyWords) { g->Color = 0x404040; g->ColorBk = clNone; }
    for (auto& g : d->Tags) { g->Color = 0x404040; g->ColorBk = clNone; }
    for (auto& b : d->Blocks) { b->Color = 0x404040; b->ColorBk = clNone; }
}

// An editor that loads one shipped definition, greys it with GreyScheme and answers a few colour
// names. Line puts text on the first row, Shot renders it, and Cells tells where given characters
// landed in that picture.
class ColourMemo : public TQvCustomMemo {
public:
    // With names false the colour name handler stays unset, which changes the literals found: see
    // NamesAndMarkupNeedAHandler.
    ColourMemo(const char* syx, const char* name, bool names = true)
    {
        SetFont(TestFont());
        // Room for eight text rows, so the caret row that Line uses is in view together with the
        // tested row.
        resize(520, 8 * FCellSize.H + 4);
        const bool multi = QLatin1String(syx) == QLatin1String("html.syx");
        TQvSyntax reader;
        // Set before the load and again after it, so the flag holds whatever the load does to it.
        ActiveSyntax().SetHtmlMultiSyntax(multi);
        reader.LoadStyleFromFile(&ActiveSyntax(), QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/") +
                                                      QLatin1String(syx), QString::fromLatin1(name));
        ActiveSyntax().SetHtmlMultiSyntax(multi);
        // Must follow the load: the keyword groups, tags and blocks that get greyed are those the
        // definition has brought in.
        GreyScheme(SyntaxStyles());
        for (TScriptType t : {scASP, scPHP, scJS, scVB, scCSS, scCF, scHtml, scSVG}) GreyScheme(ActiveSyntax().Slot(t));
        SetIsHtml(multi);
        SetHighlightLine(false);
        if (names)
            OnGetHTMLColor = [](QObject*, const QString& name, QString& value) {
                // Keys are lower case and the lookup lowers the name, so "AliceBlue" finds
                // #f0f8ff. A name that is not listed gives an empty value, and "bogus" gives a
                // malformed one.
                static const QHash<QString, QString> table{{QStringLiteral("red"), QStringLiteral("#ff0000")},
                                                           {QStringLiteral("aliceblue"), QStringLiteral("#f0f8ff")},
                                                           {QStringLiteral("bogus"), QStringLiteral("#12")}};
                value = table.value(name.toLower());
            };
    }
    // The line on row 0, the caret two rows below it.
    void Line(const QString& text)
    {
        // The two line ends create rows 1 and 2, so the caret row set next exists and lies away
        // from the tested row.
        SetText(text + QStringLiteral("\r\n\r\n"));
        SetTextCursor(0, 2, true);
    }
    // Renders the widget at once. The fixed 32-bit format makes pixel() comparable between shots;
    // callers still mask off the alpha byte.
    QImage Shot() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The pixels of characters col .. col + len - 1 of a row.
    QRect Cells(int col, int len, int row = 0) const
    {
        // Plain cell arithmetic from the text area's corner: Cells(7, 3) starts 7 cell widths in
        // and is 3 wide. It needs the fixed font and ignores horizontal scrolling, so a scrolled
        // caller subtracts the left column itself.
        const QRect a = EditorRect(true, -1);
        return QRect(a.left() + col * FCellSize.W, a.top() + row * FCellSize.H, len * FCellSize.W, FCellSize.H);
    }
    using TQvCustomMemo::FDocumentMapInfo;
};

// TColor keeps red in the low byte and QRgb keeps it in the third, so the bytes are swapped:
// 0x0000FF becomes 0xFF0000. The mask drops the alpha that qRgb sets.
QRgb Rgb(TColor c) { return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)) & 0xFFFFFF; }

// The colour most pixels inside r have.
QRgb Commonest(const QImage& img, const QRect& r)
{
    QHash<QRgb, int> n;
    // Returned for an empty rectangle, where it would read as black.
    QRgb best = 0;
    int most = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (int k = ++n[img.pixel(x, y) & 0xFFFFFF]; k > most) most = k, best = img.pixel(x, y) & 0xFFFFFF;
    return best;
}

// Counts exact matches only. Blended edge pixels of a glyph do not count, so callers compare with
// a small threshold and not with a glyph's full area.
int Count(const QImage& img, const QRect& r, QRgb c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
}

// One painted line and what its literal should look like. Ink and outline left at clNone are not
// checked, while a fill of clNone is itself an expectation: no box at all.
struct TBoxCase {
    const char* syx;
    const char* name;
    const char* line;
    const char* literal;   // where to look (its first occurrence in the line)
    TColor fill;           // clNone: no box, the row's background shows
    TColor ink = clNone;   // the text colour on the box, when checked
    TColor outline = clNone;
};

// Paints the case in a fresh memo, finds the literal's cells from its column in the line and
// compares the pixels there with the expected colours.
void ExpectBox(const TBoxCase& c)
{
    ColourMemo m(c.syx, c.name);
    const QString line = QString::fromUtf8(c.line);
    m.Line(line);
    const QImage img = m.Shot();
    const int col = int(line.indexOf(QString::fromUtf8(c.literal)));
    // Guards against a literal mistyped in a table. The assertion leaves only this helper, so the
    // caller's loop goes on with the next case.
    ASSERT_GE(col, 0) << c.line;
    // qstrlen counts bytes, which equals cells only because the literals are ASCII.
    const QRect cells = m.Cells(col, int(qstrlen(c.literal)));
    // Trims the outline and the neighbouring cells' edges, so that the fill outnumbers what is
    // left of the glyphs.
    const QRect inner = cells.adjusted(2, 3, -1, -3);
    const std::string what = std::string(c.name) + ": " + c.line;
    if (c.fill == clNone) {
        EXPECT_EQ(Commonest(img, inner), Rgb(kBk)) << what << " has no box";
        return;
    }
    EXPECT_EQ(Commonest(img, inner), Rgb(c.fill)) << what;
    if (c.ink != clNone) {
        // A few pure pixels are enough, since smoothed glyph edges mix the ink with the fill.
        EXPECT_GT(Count(img, inner, Rgb(c.ink)), 3) << what << " text colour";
    }
    if (c.outline != clNone) {
        // The outline's left edge, halfway down the row.
        EXPECT_EQ(img.pixel(cells.left(), cells.center().y()) & 0xFFFFFF, Rgb(c.outline)) << what << " outline";
    }
}

// TColor byte order is blue, green, red from the top, hence red in the low byte.
constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kBlack = 0x000000;

TEST(MemoColorValues, HexadecimalLiteralsInStyleSheets)
{
    // A "#" literal needs a colon before it, a delimiter on both sides and 3, 4, 6 or 8 digits;
    // five digits, "a#fff" and "#fffx" get no box. The last pair of eight digits is alpha:
    // #ff000080 fills with red half over the grey, while its outline stays pure red. Ink turns
    // white on dark fills and black on light ones.
    const TBoxCase cases[] = {
        {"css.syx", "css", "color: #FFF;", "#FFF", kWhite, kBlack, kWhite},
        {"css.syx", "css", "color: #000;", "#000", kBlack, kWhite},
        {"css.syx", "css", "color: #ff000080; background: #00ff00", "#ff000080", BlendColors(kRed, kBk, 0x80), clNone, kRed},
        {"css.syx", "css", "color: #ff000080; background: #00ff00", "#00ff00", kGreen},
        {"css.syx", "css", "color: a#fff", "#fff", clNone},
        {"css.syx", "css", "color: #fffx", "#fff", clNone},
        // Four digits doubled: red FF, green FF, blue 00, alpha 00 (the background shows through a yellow outline).
        {"css.syx", "css", "color: #ff00", "#ff00", kBk, clNone, 0x00FFFF},
        {"css.syx", "css", "color: #fffff", "#fffff", clNone},
        {"css.syx", "css", "#ff0000 before: the colon", "#ff0000", clNone},
        {"css.syx", "css", "color: red", "red", kRed, kWhite},
        {"css.syx", "css", "color: AliceBlue;", "AliceBlue", 0xFFF8F0, kBlack},
        {"css.syx", "css", ".red {", "red", clNone},
        {"css.syx", "css", "color: bogus", "bogus", clNone},   // the handler's answer is not # and six digits
    };
    for (const TBoxCase& c : cases) ExpectBox(c);
}

TEST(MemoColorValues, FunctionalNotationsInEveryLanguage)
{
    // Components are read as plain numbers, so 100% in rgb is 100 and not 255. An rgb value of 300
    // is held at 255, but hsv drops the whole literal when hue passes 360 or saturation passes
    // 100%. Alpha counts only in the forms with an "a" and only as a plain number: a missing one,
    // 50%, or a fourth argument to rgb leaves the colour opaque.
    const TBoxCase cases[] = {
        {"cpp.syx", "C++", "x = rgb(255, 0, 0);", "rgb(255, 0, 0)", kRed, kWhite},
        {"cpp.syx", "C++", "x = RGB(255,0,0);", "RGB(255,0,0)", kRed},
        {"cpp.syx", "C++", "x = rgb(255,0);", "rgb(255,0)", clNone},
        {"cpp.syx", "C++", "x = rgb(1.5,0,0);", "rgb(1.5,0,0)", clNone},
        {"cpp.syx", "C++", "x = rgb(100%,0%,0%);", "rgb(100%,0%,0%)", Colors::Rgb(100, 0, 0)},
        {"cpp.syx", "C++", "x = rgba(0,0,255,0.5);", "rgba(0,0,255,0.5)", BlendColors(kBlue, kBk, 0x80)},
        {"cpp.syx", "C++", "x = rgba(0,0,255);", "rgba(0,0,255)", kBlue},
        {"cpp.syx", "C++", "x = rgba(255,0,0,50%);", "rgba(255,0,0,50%)", kRed},
        {"cpp.syx", "C++", "x = rgb(0,0,255,0.5);", "rgb(0,0,255,0.5)", kBlue},
        {"cpp.syx", "C++", "x = rgb(300,0,0);", "rgb(300,0,0)", kRed},   // kept at 255
        {"cpp.syx", "C++", "x = hsl(120,100%,50%);", "hsl(120,100%,50%)", kGreen},
        {"cpp.syx", "C++", "x = hsl(,,);", "hsl(,,)", kWhite, kBlack},
        {"cpp.syx", "C++", "x = hsv(360,100%,100%);", "hsv(360,100%,100%)", kRed},
        {"cpp.syx", "C++", "x = hsv(400,100%,100%);", "hsv(400,100%,100%)", clNone},
        {"cpp.syx", "C++", "x = hsv(0,150%,100%);", "hsv(0,150%,100%)", clNone},
        {"cpp.syx", "C++", "x = \"rgb(255,0,0)\";", "rgb(255,0,0)", clNone},   // quoted text is skipped
        {"cpp.syx", "C++", "x = #ff0000;", "#ff0000", clNone},                 // no "#" literals here
        {"css.syx", "css", "color: hsla(240, 100%, 50%, 1)", "hsla(240, 100%, 50%, 1)", BlendColors(kBlue, kBk, 0xFF)},
    };
    for (const TBoxCase& c : cases) ExpectBox(c);
}

// The alpha's decimal point is "." in every locale.
TEST(MemoColorValues, AlphaReadsThePointUnderAGermanLocale)
{
    // A default-constructed QLocale copies the current default, which is process-wide and has to
    // be put back for the tests that follow.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 0.5 * 255 is 127.5, which rounds to 128, hex 80. A parser using the German decimal comma
    // would not read this number.
    EXPECT_EQ(QvColorValues::AlphaToHex(u"0.5"), QStringLiteral("80"));
    ExpectBox({"cpp.syx", "C++", "x = rgba(0,0,255,0.5);", "rgba(0,0,255,0.5)", BlendColors(kBlue, kBk, 0x80)});
    // Reached even when a check fails, because the checks above do not return from this test body.
    QLocale::setDefault(saved);
}

TEST(MemoColorValues, MarkupScriptAndPythonRules)
{
    // In markup the literal has to stand inside a tag: the same style text outside one, or between
    // tags, gets no box. JavaScript takes "#" literals from double quotes and not from single
    // ones, whereas Python accepts single quotes but not a comment.
    const TBoxCase cases[] = {
        {"html.syx", "Html", "<div style=\"color: #ff0000\">x</div>", "#ff0000", kRed},
        {"html.syx", "Html", "text style=\"color: #ff0000\" outside", "#ff0000", clNone},
        {"html.syx", "Html", "<font color=\"#ff0000\">x</font>", "#ff0000", kRed},
        {"html.syx", "Html", "<a title=\"x\">#ff0000</a>", "#ff0000", clNone},
        {"html.syx", "Html", "<td bgcolor=#ff0000>x</td>", "#ff0000", kRed},
        {"html.syx", "Html", "<td bgcolor=red>x</td>", "red", kRed},
        {"html.syx", "Html", "<p style='color:red'>x</p>", "red", clNone},
        {"javascript.syx", "JScript", "var c = \"#ff0000\";", "#ff0000", kRed},
        {"javascript.syx", "JScript", "var c = '#ff0000';", "#ff0000", clNone},
        {"python.syx", "python", "c = '#ff0000'", "#ff0000", kRed},
        {"python.syx", "python", "#ff0000 is a comment", "#ff0000", clNone},
    };
    for (const TBoxCase& c : cases) ExpectBox(c);
}

TEST(MemoColorValues, NamesAndMarkupNeedAHandler)
{
    // Without a handler a style sheet falls back to the general mode, so even the literal after a
    // colon goes unmarked, not just the name. "red" starts at column 7 and "#00ff00" at column 20.
    ColourMemo m("css.syx", "css", false);
    m.Line(QStringLiteral("color: red; border: #00ff00"));
    const QImage img = m.Shot();
    EXPECT_EQ(Commonest(img, m.Cells(7, 3).adjusted(2, 3, -1, -3)), Rgb(kBk)) << "no name without a handler";
    EXPECT_EQ(Commonest(img, m.Cells(20, 7).adjusted(2, 3, -1, -3)), Rgb(kBk)) << "other mode: no # literals";
}

// A literal partly under the selection keeps no box; the others of the row keep theirs. Rows wholly selected
// show none.
TEST(MemoColorValues, SelectedLiteralsAreNotBoxed)
{
    ColourMemo m("css.syx", "css");
    // The literals stand at columns 7 and 28 of row 0, 8 of row 1 and 6 of row 2, each 7
    // characters long.
    m.SetText(QStringLiteral("color: #ff0000; background: #00ff00\r\nborder: #0000ff\r\nfill: #00ff00\r\n\r\n"));
    m.SetSelectionFields(9, 0, 12, 0);   // "ff0" of the first literal
    QImage img = m.Shot();
    // Captures img by reference, so after the second shot the same lambda reads the new picture.
    auto fill = [&](int col, int len, int row) { return Commonest(img, m.Cells(col, len, row).adjusted(2, 3, -1, -3)); };
    // Checks only that red is not the main colour, since the selection paints part of these cells
    // in its own.
    EXPECT_NE(fill(7, 7, 0), Rgb(kRed));
    EXPECT_EQ(fill(28, 7, 0), Rgb(kGreen));
    EXPECT_EQ(fill(8, 7, 1), Rgb(kBlue));
    // Column 30 falls inside the literal at 28 to 34, and column 8 inside the one at 6 to 12, so
    // both end rows cut a literal in two.
    m.SetSelectionFields(30, 0, 8, 2);   // from inside the second literal of row 0 into the literal of row 2
    img = m.Shot();
    EXPECT_EQ(fill(7, 7, 0), Rgb(kRed)) << "before the selection's start";
    EXPECT_NE(fill(28, 7, 0), Rgb(kGreen));
    EXPECT_NE(fill(8, 7, 1), Rgb(kBlue)) << "a row strictly inside the selection";
    EXPECT_NE(fill(6, 7, 2), Rgb(kGreen)) << "the selection ends behind the literal's start";
}

// Literals left of the view are skipped, the rest are placed by the horizontal scroll.
TEST(MemoColorValues, HorizontalScrollPlacesTheBoxes)
{
    ColourMemo m("css.syx", "css");
    m.Line(QStringLiteral("color: #ff0000; background: #00ff00"));
    // Columns 0 to 19 leave the view, and with them the red literal at 7 to 13. The green one at
    // 28 moves to screen cell 8.
    m.SetLeftCol(20);
    const QImage img = m.Shot();
    EXPECT_EQ(Commonest(img, m.Cells(28 - 20, 7).adjusted(2, 3, -1, -3)), Rgb(kGreen));
    // Searches the whole picture, so a box drawn at a wrong place or in the margin would be
    // noticed too.
    EXPECT_EQ(Count(img, img.rect(), Rgb(kRed)), 0);
}

TEST(MemoColorValues, BoxesAlsoInTheDocumentMap)
{
    ColourMemo m("css.syx", "css");
    m.resize(600, 24 * m.CellSizeRec().H);
    // The map gets the same grey, so the two box colours stay distinct from its background.
    m.SetDocumentMapBkColor(kBk);
    m.Line(QStringLiteral("border-color: #12ab34; color: rgb(200, 30, 40)"));
    m.SetHasLoaded(true);
    m.SetShowDocumentMap(true);
    m.ResizeScrollBars(false);
    (void)m.Shot();
    // A copy of the picture the paint has just produced; drawing the map again later does not
    // change it.
    const QImage map = *m.DocumentMapPicture();
    // The first text line's strip, at least one pixel high even if the line height were 0.
    const QRect firstRow(0, 0, map.width(), std::max(1, m.FDocumentMapInfo.LineHeight));
    EXPECT_GT(Count(map, firstRow, Rgb(Colors::Rgb(0x12, 0xab, 0x34))), 4);
    EXPECT_GT(Count(map, firstRow, Rgb(Colors::Rgb(200, 30, 40))), 4);
    // Counter-check: with the boxes switched off and the map repainted, the same strip must hold
    // no pixel of that colour.
    m.SetHighlightColorValues(false);
    m.Invalidate();
    (void)m.Shot();
    EXPECT_EQ(Count(*m.DocumentMapPicture(), firstRow, Rgb(Colors::Rgb(0x12, 0xab, 0x34))), 0);
}

// The conversions the boxes do not show on their own.
TEST(MemoColorValues, ConversionHelpers)
{
    using namespace QvColorValues;
    // Takes the first number only: the leading blank and minus sign are passed over, and the unit
    // ends it.
    EXPECT_EQ(ColorNumberText(u" -12.5px, 3"), QStringLiteral("12.5"));
    EXPECT_EQ(AlphaToHex(u"1"), QStringLiteral("FF"));
    // An empty or malformed alpha gives an empty string, not a default opacity.
    EXPECT_EQ(AlphaToHex(u""), QString());
    EXPECT_EQ(AlphaToHex(u"0.5.1"), QString());
    int r, g, b;
    // Hue is a fraction of the full circle, not degrees. Here the strongest channel is 2 * 0.25 =
    // 0.5.
    HslToRgb(0, 1, 0.25, r, g, b);
    EXPECT_EQ(std::tuple(r, g, b), std::tuple(128, 0, 0)) << "0.5 * 255 rounds to the even 128";
    // Hue 0.5 is 180 degrees, which is cyan.
    HsvToRgb(0.5, 1, 1, r, g, b);
    EXPECT_EQ(std::tuple(r, g, b), std::tuple(0, 255, 255));
    // With no saturation the hue has no influence and all three channels equal the value.
    HsvToRgb(0.3, 0, 0.5, r, g, b);
    EXPECT_EQ(std::tuple(r, g, b), std::tuple(128, 128, 128));
    // Definition names are matched with their case: "Html" selects markup, "HTML" does not.
    EXPECT_EQ(ColorValueMode(QStringLiteral("css"), false), cvmOther);
    EXPECT_EQ(ColorValueMode(QStringLiteral("Html"), true), cvmMarkup);
    EXPECT_EQ(ColorValueMode(QStringLiteral("HTML"), true), cvmOther);
    EXPECT_EQ(ColorValueMode(QStringLiteral("python"), false), cvmPython);
}

// The scan stops where the view ends: the literals before it are those of an unlimited scan, also with an open
// quote or a notation whose ")" lies far behind.
TEST(MemoColorValues, ScanLimitGivesTheSameLiterals)
{
    using namespace QvColorValues;
    // Longer than the smaller limits and shorter than 6000, so some limits fall inside it and the
    // last one behind it.
    const QString tail(5000, u'x');
    const QString lines[] = {
        QStringLiteral("a rgb(1,2,3) \"open ") + tail + QStringLiteral("\" rgb(4,5,6) hsl(1,2,3)"),
        QStringLiteral("a 'x' rgb(1,2,3) 'open ") + tail,
        QStringLiteral("rgb(1,2, ") + tail + QStringLiteral(") hsv(1,1,1)"),
        QStringLiteral("color: ") + tail + QStringLiteral(" #fff"),
    };
    for (const QString& line : lines)
        for (int mode : {int(cvmOther), int(cvmStyleSheet)})
            for (int stop : {5, 20, 40, 6000}) {
                // Collects the literals that start before stop, whatever limit the finder ran
                // with. Later ones are filtered out because a limited scan need not report them.
                auto all = [&](int stopAt) {
                    TColorValueFinder f(line);
                    f.StopAt = stopAt;
                    f.IsWordDelimiter = [](QChar c) { return !c.isLetterOrNumber(); };
                    QStringList found;
                    QString v;
                    // Positions count from 1, and each search resumes where the last literal
                    // ended.
                    for (int pos = 1; f.NextColorValue(pos, mode, v); pos = f.End)
                        if (f.Start < stop) found << QString::number(f.Start) + v;
                    return found;
                };
                // With stop 5 the first line's rgb( begins before the limit but its ")" comes well
                // after it, so the finder must read past StopAt to complete a literal already
                // begun.
                EXPECT_EQ(all(stop + 1), all(std::numeric_limits<int>::max())) << mode << " " << stop;
            }
}

// A followed log file: a keyword right of the view, or one with a blank while blanks are shown, still colours
// the whole row.
TEST(MemoColorValues, FollowedLogKeywordsReadTheWholeStoredLine)
{
    // Opens the protected monitor flag and keyword list to the test. No name handler is installed,
    // as the colour literals play no part here.
    class LogMemo : public ColourMemo {
    public:
        LogMemo() : ColourMemo("cpp.syx", "C++", false) {}
        void Follow() { FMonitorLogFileMode = true; }
        TMonitorLogFileOptionList& Keywords() { return MonitorLogFileOptions; }
    } m;
    // "FATAL" begins at column 301, far outside a 520 pixel view, and differs in case from the
    // keyword added as "fatal".
    m.SetText(QStringLiteral("start\r\n") + QString(300, u'.') + QStringLiteral(" FATAL\r\nfine\r\ndisk full here\r\n"));
    m.SetTextCursor(0, 0, true);
    TMonitorLogFileOption o;
    o.ColorBk = 0x800000;
    m.Keywords().Add(QStringLiteral("fatal"), o);
    m.Keywords().Add(QStringLiteral("disk full"), o);
    m.Follow();
    // Blanks are now painted as dots, so a search in the painted text would miss "disk full".
    m.SetShowSpaces(true);
    const QImage img = m.Shot();
    // Samples the top edge of a cell, one pixel in, where a glyph is unlikely to cover the
    // background.
    auto bg = [&](int col, int row) { return img.pixel(m.Cells(col, 1, row).left() + 1, m.Cells(col, 1, row).top()) & 0xFFFFFF; };
    EXPECT_EQ(bg(2, 1), Rgb(0x800000)) << "the keyword lies right of the view";
    EXPECT_EQ(bg(2, 3), Rgb(0x800000)) << "blanks shown as dots";
    // The row without a keyword is the control: the log colour must not spread to all rows.
    EXPECT_NE(bg(2, 2), Rgb(0x800000));
}

}  // namespace colour_values_test
