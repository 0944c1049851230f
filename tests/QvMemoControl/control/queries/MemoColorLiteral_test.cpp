// Colour literals read from one-line documents of the shipped style-sheet, markup, script and python definitions,
// the colour popup that shows them under the mouse, and the URL, file-path and spell-word queries.
#include "tests/QvMemoControl/control/MemoEditSupport.h"
#include "tests/support/TestPaths.h"

#include "QvMemoControl/control/windows/ColorHint.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>

namespace colour_literal_test {

// Wider than the 24 bits of a 0xBBGGRR colour, so no literal's colour can be mistaken for it. The
// tests expect this value back from GetColorAtXY wherever the caret is on no colour.
constexpr int kNoColor = 0x1FFFFFFF;

// An editor with one shipped definition loaded and the colour hint on. It opens up the mouse
// position and the cell geometry, so a test can rest the mouse on a given character without
// sending mouse events.
class TLiteralMemo : public TQvCustomMemo {
public:
    TLiteralMemo(const char* syx, const char* name, bool names = true)
    {
        SetFont(TestFont());
        resize(640, 24 * CellHeight() + 4);
        // Only the HTML definition runs with several languages in one document. The flag is set
        // before the load and again after it, so its final value does not depend on what loading
        // does to it.
        const bool multi = QLatin1String(syx) == QLatin1String("html.syx");
        TQvSyntax reader;
        ActiveSyntax().SetHtmlMultiSyntax(multi);
        reader.LoadStyleFromFile(&ActiveSyntax(), QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/") +
                                                      QLatin1String(syx), QString::fromLatin1(name));
        ActiveSyntax().SetHtmlMultiSyntax(multi);
        SetIsHtml(multi);
        SetEnableColorHint(true);
        if (names)
            OnGetHTMLColor = [](QObject*, const QString& key, QString& value) {
                // The lookup works both ways: a key starting with "#" asks for the name, any other
                // key for the hex value. Keys are lowered first, so "#FF0000" gives "red" and
                // "lime" gives "#00ff00". A key outside the table gives an empty string, which is
                // how a word is reported as no colour name.
                static const QHash<QString, QString> byName{{QStringLiteral("red"), QStringLiteral("#ff0000")},
                                                            {QStringLiteral("lime"), QStringLiteral("#00ff00")}};
                value = key.startsWith(u'#') ? byName.key(key.toLower()) : byName.value(key.toLower());
            };
    }
    int CellHeight() { return FontCellHeight(); }
    // The constructor sizes the widget with this value, so a cell height that is still zero is
    // replaced by 16 to keep room for 24 rows.
    int FontCellHeight() const { return FCellSize.H > 0 ? FCellSize.H : 16; }
    int CellWidth() const { return FCellSize.W; }
    // A point on the right half of character index i (0-based) of a row, as the mouse rests on it.
    QPoint CharCentre(int i, int row = kRow) const
    {
        const QRect a = EditorRect(true, -1);
        // With cells 8 pixels wide, index 2 lands at left + 16 + 6, three quarters into the third
        // cell. The row counts from the top of the text area, so it equals the line number only
        // while the view is not scrolled.
        return {a.left() + i * FCellSize.W + FCellSize.W * 3 / 4, a.top() + row * FCellSize.H + FCellSize.H / 2};
    }
    static constexpr int kRow = 14;   // low enough for the popup to stand above the mouse
    // Writes the position the hint code works from; no event is sent and nothing is shown until
    // ShowColorHint is called.
    void RestAt(QPoint p)
    {
        FX = p.x();
        FY = p.y();
    }
};

// One caret position in a one-line document and what must be reported there. The defaults describe
// an opaque colour without blanks after its commas, so a row that expects no colour can stop after
// the color field.
struct TLiteralCase {
    const char* syx;
    const char* name;
    const char* line;
    const char* at;   // the literal (its first occurrence) ...
    int off;          // ... and the caret this many characters into it
    // Written as 0xBBGGRR, the reverse of the order in the literal: "#336699" is 0x996633 and a
    // pure red is 0x0000FF.
    int color;        // kNoColor: none
    TColorType kind = clrNone;
    int alpha = 255;
    const char* web = "";
    const char* alphaText = "";
    // Function notations are found by their opening part only, such as "rgba(", so their full
    // length has to be given here; for hex literals and names the length of the searched text is
    // already right.
    int posLen = 0;   // 0: the length of `at`
    bool space = false;
};

}  // namespace colour_literal_test

using namespace colour_literal_test;

TEST(MemoColorLiteral, LiteralsAsTheParserReadsThem)
{
    // The literal "rgba(255, 0, 0, 0.5)" is 20 characters long, so offset 20 puts the caret just
    // behind the ")" and must still find it. Its alpha 0.5 becomes 128, the 80 at the end of the
    // web form. In "#abcd" each digit is doubled: the alpha is 0xDD, and 221 / 255 is shown as
    // 0.9. Three-digit hex counts in a style attribute but not in plain HTML text, where six
    // digits are needed.
    const TLiteralCase cases[] = {
        {"css.syx", "css", "a { color: rgba(255, 0, 0, 0.5); }", "rgba(", 5, 0x0000FF, clrRGBA, 128, "#FF000080", "0.5", 20, true},
        {"css.syx", "css", "a { color: rgba(255, 0, 0, 0.5); }", "rgba(", 20, 0x0000FF, clrRGBA, 128, "#FF000080", "0.5", 20, true},
        {"css.syx", "css", "a { color: rgb(1,2); }", "rgb(", 5, kNoColor},
        {"css.syx", "css", "a { color: rgb(255 0 0); }", "rgb(", 6, kNoColor},
        {"css.syx", "css", "a { color: RGB(10,20,30); }", "RGB(", 6, 0x1E140A, clrRGB, 255, "#0A141E", "", 13},
        {"css.syx", "css", "a { color: rgb(300,0,0); }", "rgb(", 6, 0x0000FF, clrRGB, 255, "#FF0000", "", 12},
        {"css.syx", "css", "a { color: hsla(0,100%,50%,0.5); }", "hsla(", 7, 0x0000FF, clrHSLA, 128, "#FF000080", "0.5", 20},
        {"css.syx", "css", "a { color: hsv(120,100%,100%); }", "hsv(", 7, 0x00FF00, clrHSV, 255, "#00FF00", "", 18},
        {"css.syx", "css", "a { color: #369; }", "#369", 2, 0x996633, clrHTML, 255, "#336699"},
        {"css.syx", "css", "a { color: #336699; }", "#336699", 7, 0x996633, clrHTML, 255, "#336699"},
        {"css.syx", "css", "a { color: #33669980; }", "#33669980", 1, 0x996633, clrHTMLA, 128, "#33669980", "0.5"},
        {"css.syx", "css", "a { color: #abcd; }", "#abcd", 3, 0xCCBBAA, clrHTMLA, 0xDD, "#aabbccdd", "0.9"},
        {"css.syx", "css", "a { color: #abcde; }", "#abcde", 3, kNoColor},
        {"css.syx", "css", "a { color: #ggg; }", "#ggg", 3, kNoColor},
        {"css.syx", "css", "a { color: red; }", "red", 2, 0x0000FF, clrHTMLName, 255, "#ff0000"},
        {"css.syx", "css", "color: red;", "color", 3, kNoColor},   // the property name is never looked up
        {"css.syx", "css", "a { z-index: 255; }", "255", 3, kNoColor},   // a plain number is no colour
        {"html.syx", "Html", "<p>#336699 text</p>", "#336699", 4, 0x996633, clrRGB, 255, "#336699"},
        {"html.syx", "Html", "<p>#369 text</p>", "#369", 2, kNoColor},
        {"html.syx", "Html", "<font color=#336699>x</font>", "#336699", 4, 0x996633, clrHTML, 255, "#336699"},
        {"html.syx", "Html", "<p style=\"color:#369\">x</p>", "#369", 2, 0x996633, clrHTML, 255, "#336699"},
        {"javascript.syx", "JScript", "var c = 0xFF8000;", "0xFF8000", 5, 0x0080FF, clrRGB, 255, "#FF8000"},
        {"javascript.syx", "JScript", "var c = \"#ff0000\";", "#ff0000", 7, 0x0000FF, clrHTML, 255, "#ff0000"},
        {"python.syx", "python", "c = '#00ff00'", "#00ff00", 3, 0x00FF00, clrHTML, 255, "#00ff00"},
    };
    for (const TLiteralCase& c : cases) {
        // A fresh editor for each row, because the rows switch between definitions and no state of
        // the previous literal may carry over.
        TLiteralMemo m(c.syx, c.name);
        const QString line = QString::fromUtf8(c.line);
        m.SetText(line);
        const int at = int(line.indexOf(QString::fromUtf8(c.at)));
        // A row whose search text does not occur in its line would otherwise test a caret position
        // counted from -1.
        ASSERT_GE(at, 0) << c.line;
        TColorHintInfo ci;
        const int got = m.GetColorAtXY(at + c.off, 0, ci);
        const std::string label = std::string(c.line) + " at " + c.at;
        EXPECT_EQ(got, c.color) << label;
        // Without a colour only the return value is specified; the fields of ci are left
        // unchecked.
        if (c.color == kNoColor) continue;
        EXPECT_EQ(ci.TypeUnderCursor, c.kind) << label;
        EXPECT_EQ(int(ci.Color), c.color) << label;
        EXPECT_EQ(ci.Alpha, c.alpha) << label;
        EXPECT_EQ(ci.HTML_Hex.toStdString(), c.web) << label;
        EXPECT_EQ(ci.RGB_Alpha.toStdString(), c.alphaText) << label;
        // PosX counts from 1 while the caret passed in counts from 0, hence the added one.
        EXPECT_EQ(ci.PosX, at + 1) << label;
        EXPECT_EQ(ci.PosLen, c.posLen ? c.posLen : int(strlen(c.at))) << label;
        EXPECT_EQ(ci.SpaceAfterComma, c.space) << label;
    }
}

TEST(MemoColorLiteral, NotationsChannelsAndNames)
{
    TLiteralMemo m("css.syx", "css");
    TColorHintInfo a, b;
    m.SetText(QStringLiteral("a { color: #369; background: #336699; }"));
    // 10053171 is 0x996633, the colour of #336699 in BGR order. Column 13 is two characters into
    // "#369", and column 32 in the next call is three into "#336699"; both spellings must fill the
    // same fields.
    ASSERT_EQ(m.GetColorAtXY(13, 0, a), 10053171);
    ASSERT_EQ(m.GetColorAtXY(32, 0, b), 10053171);
    for (const TColorHintInfo* ci : {&a, &b}) {
        EXPECT_EQ(ci->HTML_Hex, QStringLiteral("#336699"));
        // For 51, 102, 153 the largest channel is 153 and the spread 102. That gives a value of
        // 153 / 255 = 60 %, a saturation of 102 / 153 = 67 % and a hue of 240 - 30 = 210.
        EXPECT_EQ((std::array{ci->HSV_Hue, ci->HSV_Sat, ci->HSV_Val}), (std::array{210, 67, 60}));
        // The lightness is the middle of 51 and 153, 102 / 255 = 40 %, and the saturation 102 /
        // 204 = 50 %, so the two saturations differ for the same colour.
        EXPECT_EQ((std::array{ci->HSL_Hue, ci->HSL_Sat, ci->HSL_Lum}), (std::array{210, 50, 40}));
        EXPECT_EQ((std::array{ci->RGB_Red, ci->RGB_Green, ci->RGB_Blue}), (std::array{0x33, 0x66, 0x99}));
    }
    // The channels of a literal above 255 are kept in range, as style sheets do.
    m.SetText(QStringLiteral("a { color: rgb(300,0,0); }"));
    m.GetColorAtXY(16, 0, a);
    EXPECT_EQ(a.RGB_Red, 255);
    // A colour from the table has its name; the hex prefix of the language leads the hex value.
    m.SetText(QStringLiteral("a { color: #FF0000; }"));
    m.GetColorAtXY(14, 0, a);
    // The name comes from the reverse direction of the OnGetHTMLColor handler, which finds "red"
    // although the text has the hex digits in capitals.
    EXPECT_EQ(a.HTML_Name, QStringLiteral("red"));
    EXPECT_EQ(a.HEX_Value, QStringLiteral("#FF0000"));

    TLiteralMemo js("javascript.syx", "JScript");
    js.SetText(QStringLiteral("var c = 0xFF8000;"));
    js.GetColorAtXY(12, 0, a);
    EXPECT_EQ(a.HEX_Value, QStringLiteral("0xFF8000"));
    EXPECT_EQ((std::array{a.RGB_Red, a.RGB_Green, a.RGB_Blue}), (std::array{255, 128, 0}));
    // The literal starts at index 8, reported as column 9; the "0x" prefix belongs to it.
    EXPECT_EQ(a.PosX, 9);
    // Nothing for a line or position that does not exist.
    EXPECT_EQ(js.GetColorAtXY(3, 5, a), kNoColor);
    // The line has 17 characters, so column 40 lies well behind its end.
    EXPECT_EQ(js.GetColorAtXY(40, 0, a), kNoColor);
}

// ---- the popup ----

namespace colour_literal_test {

// Puts the line on row kRow, rests the mouse on the first character of the literal and asks for
// the hint directly, without waiting for a timer. The literal must occur in the line. The popup
// returned may be null or hidden when no colour was found, so callers check for both.
TColorHintForm* HoverFirst(TLiteralMemo& m, const QString& line, const QString& literal)
{
    // Fourteen line breaks in front make the line number 14, the row CharCentre assumes by
    // default.
    m.SetText(QStringLiteral("\r\n").repeated(TLiteralMemo::kRow) + line);
    m.show();
    QApplication::setActiveWindow(&m);
    m.setFocus();
    QApplication::processEvents();
    // The point is worked out only after the widget is shown and the pending events are handled,
    // because it depends on the final text area.
    m.RestAt(m.CharCentre(int(line.indexOf(literal))));
    m.ShowColorHint();
    return m.ColorHintForm();
}

}  // namespace colour_literal_test

TEST(MemoColorHint, PopupLabelsUnderlinesAndPlace)
{
    TLiteralMemo m("css.syx", "css");
    const QString line = QStringLiteral("a { color: rgba(255,0,0,0.5); }");
    TColorHintForm* f = HoverFirst(m, line, QStringLiteral("255"));
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->lblRGB->text(), QStringLiteral("rgba(255,0,0,0.5)"));
    // The alpha goes along into each notation: a red with 0.5 reads hsva and hsla here, not hsv
    // and hsl.
    EXPECT_EQ(f->lblHSV->text(), QStringLiteral("hsva(0,100%,100%,0.5)"));
    EXPECT_EQ(f->lblHSL->text(), QStringLiteral("hsla(0,100%,50%,0.5)"));
    EXPECT_EQ(f->lblWeb->text(), QStringLiteral("#ff000080"));
    EXPECT_FALSE(TColorHintForm::IsClickable(f->lblRGB)) << "the literal's own notation";
    EXPECT_TRUE(TColorHintForm::IsClickable(f->lblHSL));
    EXPECT_TRUE(TColorHintForm::IsClickable(f->lblWeb));
    // Red blended half-way with the background.
    const QColor bk = ColorToQColor(m.ResolvedColor(m.BkColor()));
    // On a white background this expects a red of 255 and a green of 127. The tolerance of 2
    // covers alpha being 128 of 255, which is not exactly one half.
    EXPECT_NEAR(f->SwatchColor().red(), (255 + bk.red()) / 2, 2);
    EXPECT_NEAR(f->SwatchColor().green(), bk.green() / 2, 2);
    // Bottom 2 pixels below the mouse, left edge 50 pixels left of it (kept inside the editor).
    const QPoint mouse = m.CharCentre(int(line.indexOf(QStringLiteral("255"))));
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge
    // itself.
    EXPECT_EQ(f->geometry().bottom() + 1, mouse.y() + 2);
    EXPECT_EQ(f->x(), std::max(0, mouse.x() - 50));
    // A move over the text hides it.
    m.MouseMove(0, mouse.x() + 40, mouse.y() + 20);
    EXPECT_FALSE(f->isVisible());

    TLiteralMemo n("css.syx", "css");
    f = HoverFirst(n, QStringLiteral("a { color: #FF0000; }"), QStringLiteral("#FF"));
    ASSERT_TRUE(f && f->isVisible());
    EXPECT_EQ(f->lblHTMLName->text(), QStringLiteral("red"));
    EXPECT_EQ(f->lblWeb->text(), QStringLiteral("#ff0000"));
    // This time the hex form is the notation in the text, so the web label is the one that cannot
    // be clicked.
    EXPECT_FALSE(TColorHintForm::IsClickable(f->lblWeb));
    // The decimal label shows the BGR value: pure red is 0x0000FF, which is 255 and not 16711680.
    EXPECT_EQ(f->lblDec->text(), QStringLiteral("255"));
    EXPECT_EQ(f->lblRGB->text(), QStringLiteral("rgb(255,0,0)"));
}

TEST(MemoColorHint, ClickedNotationRewritesTheLiteralInOneStep)
{
    TLiteralMemo m("css.syx", "css");
    const QString line = QStringLiteral("a { color: rgb(10, 20, 30); }");
    TColorHintForm* f = HoverFirst(m, line, QStringLiteral("20"));
    ASSERT_TRUE(f && f->isVisible());
    // For 10, 20, 30 the lightness is 20 / 255, rounded to 8 %, the saturation 20 / 40 = 50 % and
    // the hue 240 - 30 = 210.
    EXPECT_EQ(f->lblHSL->text(), QStringLiteral("hsl(210, 50%, 8%)")) << "the blank after each comma is kept";
    // The literal's own notation does nothing.
    QMouseEvent own(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f->lblRGB, &own);
    EXPECT_EQ(MemoLines(m).last(), line);
    // The press stays with the popup: the editor starts no selection that would follow the mouse afterwards.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f->lblHSL, &press);
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f->lblHSL, &click);
    // A move with no button held, to another row. Had the press reached the editor, the selection
    // would now stretch to this point and CanCopy would be true.
    m.MouseMove(0, m.CharCentre(2, 2).x(), m.CharCentre(2, 2).y());
    EXPECT_FALSE(m.CanCopy());
    EXPECT_EQ(MemoLines(m).last(), QStringLiteral("a { color: hsl(210, 50%, 8%); }"));
    EXPECT_FALSE(f->isVisible());
    // Taking out the old literal and putting in the new one must count as a single step, or one
    // Undo would leave the line half changed.
    EXPECT_EQ(UndoSteps(m), 1);
    m.Undo();
    EXPECT_EQ(MemoLines(m).last(), line);
}

TEST(MemoColorHint, RestWithoutColourGoesToHoverThenHelpInsight)
{
    TLiteralMemo m("css.syx", "css");
    int asked = 0;
    bool answer = true;
    // Counts the requests, which shows whether a rest of the mouse was passed on or ended earlier.
    m.OnHoverRequest = [&](QObject*, bool& bValue) {
        ++asked;
        bValue = answer;
    };
    TColorHintForm* f = HoverFirst(m, QStringLiteral("a { margin: 0; }"), QStringLiteral("margin"));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(f && f->isVisible());
    // Outside the text area nothing is asked and nothing shows.
    m.RestAt(QPoint(m.EditorRect(true, -1).left() - 2, 4));
    m.ShowColorHint();
    EXPECT_EQ(asked, 1);
    // With the colour hint off a literal goes to the hover request too.
    m.SetEnableColorHint(false);
    // This text would show the popup with the hint on, so the count going from 1 to 2 shows that
    // the setting alone sends it to the hover request.
    HoverFirst(m, QStringLiteral("a { color: red; }"), QStringLiteral("red"));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(m.ColorHintForm() && m.ColorHintForm()->isVisible());
}

// ---- URL, file path and spell word ----

namespace colour_literal_test {
// Opens the row store so that a test can set the flag for a continued URL by hand.
struct TUrlMemo : TRecordingMemo {
    using TQvCustomMemo::Store;
};
}  // namespace colour_literal_test

TEST(MemoTextLinks, UrlsAcrossDelimitersAndRows)
{
    TUrlMemo m;
    m.SetAllowURLClick(true);
    m.SetLinesText({QStringLiteral("see https://x.y/(z and"), QStringLiteral("no www.x.y here"),
                    QStringLiteral("go https://a.b/c"), QStringLiteral("d/e f"), QStringLiteral("g/h")});
    m.Store().SetRowFlag(3, abURL, true);   // row 3 continues the URL that reached row 2's end
    const struct {
        int x, y;
        const char* want;
    } rows[] = {
        {4, 0, "https://x.y/"},  {10, 0, "https://x.y/"}, {16, 0, "https://x.y/"}, {18, 0, ""},
        {5, 1, ""},              {5, 2, "https://a.b/cd/e"}, {1, 3, "https://a.b/cd/e"}, {1, 4, ""},
    };
    for (const auto& r : rows) EXPECT_EQ(m.GetURLStringAt(r.x, r.y).toStdString(), r.want) << r.x << "," << r.y;

    // The return value tells whether a click was handed on, so a URL under the mouse is not
    // enough: a handler has to be set as well.
    EXPECT_FALSE(m.DoURLClickAt(10, 0)) << "no handler";
    QString handed;
    m.OnURLClick = [&](QObject*, const QString& url) { handed = url; };
    EXPECT_TRUE(m.DoURLClickAt(10, 0));
    EXPECT_EQ(handed, QStringLiteral("https://x.y/"));
    EXPECT_FALSE(m.DoURLClickAt(5, 1));
    // From here the caret takes the place of a given position. It stands in the continued row, yet
    // the whole joined address must be handed over.
    m.SetTextCursorValues(2, 3);
    EXPECT_TRUE(m.TestforURLClick());
    EXPECT_EQ(handed, QStringLiteral("https://a.b/cd/e"));
    EXPECT_EQ(m.GetURLStringAtCursor(), QStringLiteral("https://a.b/cd/e"));
}

TEST(MemoTextLinks, FilePathsAroundTheCaret)
{
    // A blank does not end a path that starts with a drive, and both sides of the blank give the
    // same result. A quoted path ends at the quote, others before "(", a comma or the colon in
    // front of a line number. An empty line gives an empty string.
    const struct {
        const char* line;
        int x;
        const char* want;
    } rows[] = {
        {"C:\\Program Files\\x.txt(12)", 8, "C:\\Program Files\\x.txt"},
        {"C:\\Program Files\\x.txt(12)", 18, "C:\\Program Files\\x.txt"},
        {"open \"/tmp/a b.txt\" now", 10, "/tmp/a b.txt"},
        {"/usr/lib/x.so, next", 3, "/usr/lib/x.so"},
        {"error in ./src/main.cpp:12", 14, "./src/main.cpp"},
        {"see /home/me/notes", 8, "/home/me/notes"},
        {"", 0, ""},
    };
    for (const auto& r : rows) {
        TRecordingMemo m;
        m.SetLinesText({QString::fromUtf8(r.line)});
        m.SetTextCursorValues(r.x, 0);
        EXPECT_EQ(m.GetFilepathUnderCursor().toStdString(), r.want) << r.line << " at " << r.x;
    }
}

TEST(MemoTextLinks, SpellWordsSelectionAndReplace)
{
    // An apostrophe inside a word belongs to it, while digits and underscores end it. The name of
    // an entity is skipped only in HTML mode. A caret behind the last letter, as at 4 in "word",
    // finds no word.
    const struct {
        const char* line;
        int x;
        bool html;
        const char* want;
    } rows[] = {
        {"say don't now", 4, false, "don't"}, {"say don't now", 8, false, "don't"},
        {"abc123def", 1, false, "abc"},       {"abc123def", 4, false, ""},
        {"a &amp; b", 3, true, ""},           {"a &amp; b", 3, false, "amp"},
        {"word", 4, false, ""},               {"x_y", 0, false, "x"},
    };
    for (const auto& r : rows) {
        TRecordingMemo m;
        m.SetIsHtml(r.html);
        m.SetLinesText({QString::fromUtf8(r.line)});
        EXPECT_EQ(m.SpellWordAt(r.x, 0, false).toStdString(), r.want) << r.line << " at " << r.x;
    }
    TRecordingMemo m;
    m.SetLinesText({QStringLiteral("a helo b")});
    // The last argument also selects the word that was found; the table above passes false and
    // looks only at the text.
    EXPECT_EQ(m.SpellWordAt(3, 0, true), QStringLiteral("helo"));
    EXPECT_EQ(m.Selection(), QStringLiteral("helo"));
    // Clears the selection left by the call above, so that the replacement has to find the word
    // from the caret alone.
    m.SetSelectionFields(0, 0, 0, 0);
    m.SetTextCursorValues(4, 0);
    m.SpellReplaceWordAtCursor(QStringLiteral("hello"));
    EXPECT_EQ(MemoLines(m), QStringList{QStringLiteral("a hello b")});
    // Without a word at the caret nothing is replaced.
    m.SetTextCursorValues(1, 0);
    m.SpellReplaceWordAtCursor(QStringLiteral("x"));
    EXPECT_EQ(MemoLines(m), QStringList{QStringLiteral("a hello b")});
    EXPECT_FALSE(m.AllowSpellCheck());
}
