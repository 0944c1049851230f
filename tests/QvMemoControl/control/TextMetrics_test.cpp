// The control's text measuring against a QTextLayout of the same font, over fonts and scripts; editor font resolution.
#include "MemoTestSupport.h"
#include "QvMemoControl/store/QvMemoFonts.h"
#include "QvMemoControl/store/QvMemoWrapHelpers.h"
#include "QvMemoControl/control/QvMemoTextMetrics.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace {
// A family name no machine has, mapped by Qt to a proportional one (what "Courier New" may become).
const QString kMissing = QStringLiteral("Qv Missing Mono");

struct TFontCase {
    const char* name;
    QFont (*make)();
};
QFont Mono() { return TestFont(); }
QFont Proportional()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    return f;
}
QFont Substituted()
{
    QFont::insertSubstitution(kMissing, QStringLiteral("DejaVu Sans"));
    QFont f(kMissing);
    f.setPixelSize(13);
    return QvResolveEditorFont(f);
}
const TFontCase kFonts[] = {{"mono", Mono}, {"proportional", Proportional}, {"substituted", Substituted}};

struct TScriptCase {
    const char* name;
    QString text;
    bool layout;   // measured with a QTextLayout (needs shaping)
};
QList<TScriptCase> Scripts()
{
    return {
        {"ascii", QStringLiteral("int main() { return a->b != c; } // fi ffl"), false},
        {"tabs", QStringLiteral("a\tbc\t\tdef\tg"), false},
        {"latin1", QStringLiteral("Caf\u00E9 na\u00EFve fa\u00E7ade \u00FF\u00D7\u00B5"), false},
        {"cyrillic", QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440!"), false},
        {"cjk", QStringLiteral("\u6F22\u5B57\u304B\u306A\u30AB\u30CA mixed \uD55C\uAD6D\uC5B4 \u3002x"), false},
        {"arabic", QStringLiteral("\u0645\u064E\u0631\u0652\u062D\u064E\u0628\u064B\u0627 ab"), true},
        {"surrogate", QStringLiteral("a") + QString::fromUcs4(U"\U0001D400\U0001F600") + QStringLiteral("b"), true},
    };
}

// The reference: one unwrapped QTextLayout line of the font the metrics measure and paint with.
struct TReference {
    TReference(const TQvTextMetrics& m, const QString& s, int tabSize) : Layout(s, m.Font())
    {
        QTextOption opt;
        opt.setWrapMode(QTextOption::NoWrap);
        opt.setTabStopDistance(double(tabSize) * m.CellWidth());
        opt.setTextDirection(Qt::LeftToRight);
        Layout.setTextOption(opt);
        Layout.beginLayout();
        Layout.createLine().setLineWidth(1e7);
        Layout.endLayout();
    }
    QTextLine Line() const { return Layout.lineAt(0); }
    QTextLayout Layout;
};

QImage Painted(const std::function<void(QPainter&)>& paint, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::black);
    paint(p);
    return img;
}
}  // namespace

class TextMetricsTable : public ::testing::TestWithParam<TFontCase> {};

TEST_P(TextMetricsTable, CaretHitTestAndPaintAgreeWithALayoutForEveryCluster)
{
    TQvTextMetrics m;
    m.SetTabSize(4);
    m.SetFont(GetParam().make());
    for (const TScriptCase& sc : Scripts()) {
        SCOPED_TRACE(sc.name);
        const QString& s = sc.text;
        EXPECT_EQ(m.NeedsLayout(s), sc.layout) << "simple text of any script is summed, not laid out";
        TReference ref(m, s, 4);
        for (int i = 0; i <= s.size(); ++i) {
            if (!ref.Layout.isValidCursorPosition(i)) continue;
            // Position 0 is the left edge by the control's rule, also where a right-to-left run starts the line.
            if (i == 0 && sc.layout) continue;
            const int want = int(std::lround(ref.Line().cursorToX(i)));
            EXPECT_EQ(m.TrailingX(s, i), want) << "trailing x at " << i;
            if (i < s.size()) EXPECT_EQ(m.LeadingX(s, i), want) << "leading x at " << i;
        }
        const int width = int(std::lround(ref.Line().cursorToX(int(s.size()))));
        EXPECT_EQ(m.Width(s), width);
        for (int blanks : {1, 3, 17}) {
            const int n = int(s.size()) + blanks;
            EXPECT_EQ(m.TrailingXPadded(s, n), m.TrailingX(s + QString(blanks, QLatin1Char(' ')), n))
                << "virtual space of " << blanks;
        }
        for (int x = -3; x <= width + 6; ++x)
            EXPECT_EQ(m.HitTest(s, x), ref.Line().xToCursor(x, QTextLine::CursorBetweenCharacters)) << "x " << x;
        const int h = m.LineHeight() + 4;
        const QImage got = Painted([&](QPainter& p) { m.Draw(p, 2, 2, s); }, width + 20, h);
        // The control keeps one baseline for every row: the reference is drawn on the same one.
        const double top = 2 + m.Ascent() - ref.Line().ascent();
        const QImage want = Painted([&](QPainter& p) { ref.Layout.draw(&p, QPointF(2, top)); }, width + 20, h);
        EXPECT_TRUE(got == want) << "painted glyphs stand where the layout puts them";

    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextMetricsTable, ::testing::ValuesIn(kFonts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextMetrics, MonospaceIsMeasuredNotTakenFromTheFont)
{
    TestFont();
    struct Case { const char* family; bool mono; };
    for (Case c : {Case{"DejaVu Sans Mono", true}, {"Noto Sans Mono", true}, {"DejaVu Sans", false}}) {
        QFont f(QString::fromLatin1(c.family));
        f.setPixelSize(13);
        if (QFontInfo(f).family() != QString::fromLatin1(c.family)) continue;   // not installed here
        EXPECT_EQ(QvIsMonospaced(f), c.mono) << c.family;
        TQvTextMetrics m;
        m.SetFont(f);
        EXPECT_EQ(m.FixedPitch(), c.mono) << c.family;
        EXPECT_EQ(m.IsSimple(QStringLiteral("abc")), c.mono) << "cell arithmetic only for a monospaced font";
    }
}

TEST(TextMetrics, MissingFamilyResolvesToAnInstalledMonospacedOneAndInstalledOnesStay)
{
    TestFont();
    QFont::insertSubstitution(kMissing, QStringLiteral("DejaVu Sans"));
    QFont missing(kMissing, 11);
    missing.setItalic(true);
    const QFont r = QvResolveEditorFont(missing);
    EXPECT_NE(r.family(), kMissing);
    EXPECT_TRUE(QvFamilyInstalled(r.family())) << r.family().toStdString();
    EXPECT_TRUE(QvIsMonospaced(r));
    EXPECT_EQ(r.pointSize(), 11);
    EXPECT_TRUE(r.italic());
    EXPECT_EQ(QvResolveEditorFont(Proportional()).family(), QStringLiteral("DejaVu Sans")) << "installed: kept";
    // Pixel word wrap measures the family that is painted, not Qt's proportional stand-in for the name.
    const TQvTextMeasure wrap(missing);
    EXPECT_DOUBLE_EQ(wrap.Width(QStringLiteral("iiii")), wrap.Width(QStringLiteral("WWWW")));
    EXPECT_EQ(wrap.Font(), missing) << "the measure is known by the stored font";
}

TEST(TextMetrics, ControlKeepsTheStoredNameAndPaintsTheDefaultFontMonospaced)
{
    TestFont();
    TQvCustomMemo memo;
    const QString stored = memo.Font().family();
    if (QvFamilyInstalled(stored)) GTEST_SKIP() << stored.toStdString() << " is installed here";
    EXPECT_EQ(memo.Font().family(), stored);
    EXPECT_NE(memo.TextMetrics().Font().family(), stored);
    EXPECT_TRUE(memo.TextMetrics().FixedPitch());
}

TEST(TextMetrics, LayoutsOfSeveralRowsAreKeptAndATabSizeChangeDropsThem)
{
    TQvTextMetrics m;
    m.SetTabSize(4);
    m.SetFont(TestFont());
    // Three cells, then a tab to the next stop: cell 4, or cell 8 after the change.
    const QString a = QStringLiteral("\u05D0 x\ty"), b = QStringLiteral("\u05D2 z\tw");
    const int ax = m.TrailingX(a, 4), bx = m.TrailingX(b, 4);
    EXPECT_EQ(ax, 4 * m.CellWidth());
    EXPECT_EQ(m.TrailingX(a, 4), ax);
    m.SetTabSize(8);
    EXPECT_EQ(m.TrailingX(a, 4), 8 * m.CellWidth()) << "the tab stop moved";
    EXPECT_EQ(m.TrailingX(b, 4), 8 * m.CellWidth());
}

// The control's own conversions (caret x, hit test) on rows of CJK and Cyrillic text, with a monospaced and a
// proportional font: every caret position lies where the layout puts it, and a click there comes back to it.
TEST_P(TextMetricsTable, ControlCaretAndHitTestOfCjkAndCyrillicRows)
{
    TRecordingMemo memo;
    memo.SetFont(GetParam().make());
    const QStringList rows = {Scripts()[4].text, Scripts()[3].text, Scripts()[1].text};
    memo.SetLinesText(rows);
    const TQvTextMetrics& m = memo.TextMetrics();
    const int left = memo.EditorRect(true, 0).left(), H = memo.CellSizeRec().H;
    for (int row = 0; row < rows.size(); ++row) {
        TReference ref(m, rows[row], memo.TabSize());
        for (int i = 0; i <= rows[row].size(); ++i) {
            const int x = int(std::lround(ref.Line().cursorToX(i)));
            EXPECT_EQ(memo.TextLength(row, i), x) << row << "/" << i;
            const int y = memo.EditorRect().top() + row * H + H / 2;
            EXPECT_EQ(memo.PixelToTextPos(left + x, y), (TFullPos{i, row})) << row << "/" << i;
        }
    }
}

// Rows too long for the edge cache are summed on the spot, with the same results.
TEST(TextMetrics, LongRowsSumLikeTheLayoutToo)
{
    TQvTextMetrics m;
    m.SetTabSize(4);
    m.SetFont(Proportional());
    QString s;
    while (s.size() < 9000) s += QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442\t\u6F22\u5B57 ab ");
    TReference ref(m, s, 4);
    for (int i : {1, 17, 4500, 8999, int(s.size())}) {
        const int x = int(std::lround(ref.Line().cursorToX(i)));
        EXPECT_EQ(m.TrailingX(s, i), x) << i;
        for (int dx : {-2, 0, 3}) EXPECT_EQ(m.HitTest(s, x + dx), ref.Line().xToCursor(x + dx)) << i << "+" << dx;
    }
}

// A row edited again and again (the sums before each edit are kept) measures exactly as the same text measured
// afresh: single units inserted and removed anywhere, tabs, a mark that needs shaping coming and going.
TEST(TextMetrics, EditsOfALongRowMeasureLikeTheSameRowMeasuredAfresh)
{
    const char16_t pool[] = {u'a', u'W', u' ', u'\t', 0x6F22, 0x30AB, 0xE9, 0x0301, u'i', 0xD55C};
    for (const TFontCase& fc : kFonts) {
        SCOPED_TRACE(fc.name);
        TQvTextMetrics kept, fresh;
        kept.SetFont(fc.make());
        fresh.SetFont(fc.make());
        QString s;
        for (int i = 0; i < 1200; ++i) s += QChar(pool[(i * 7) % 9 == 7 ? 0 : (i * 7) % 9]);   // no mark yet
        std::uint32_t seed = 12345;
        auto next = [&](std::uint32_t n) { seed = seed * 1103515245u + 12345u; return (seed >> 8) % n; };
        for (int step = 0; step < 150; ++step) {
            const int at = int(next(std::uint32_t(s.size())));
            if (next(3) == 0 && s.size() > 1) s.remove(at, 1);
            else s.insert(at, QChar(pool[next(10)]));
            if (step % 50 == 49) s.remove(s.indexOf(QChar(0x0301)) < 0 ? 0 : s.indexOf(QChar(0x0301)), 1);
            fresh.SetTabSize(5);   // drops what the reference kept: it measures every text afresh
            fresh.SetTabSize(4);
            const QString copy = s;   // another buffer of the same text for the reference
            // 585 first: the column the last step ended on, measured again after an edit before or after it (a
            // caret put back where it stood), then 589 on from it inside the same checkpoint.
            for (int n : {585, 589, 1, at, at + 1, int(s.size()) / 2, int(s.size())})
                ASSERT_EQ(kept.TrailingX(s, n), fresh.TrailingX(copy, n)) << "step " << step << " n " << n;
            ASSERT_EQ(kept.Width(s), fresh.Width(copy)) << step;
            ASSERT_EQ(kept.TrailingX(s, 585), fresh.TrailingX(copy, 585)) << step;
            const int x = fresh.TrailingX(copy, at);
            for (int dx : {-3, 0, 4}) ASSERT_EQ(kept.HitTest(s, x + dx), fresh.HitTest(copy, x + dx)) << step;
        }
    }
}

// A held display text edited where it lies (EditHeld) answers the caret's x (TrailingXPadded) as the same text
// measured afresh, whether the edit lies behind the asked column or before it, keeps the text Latin-1 or not, adds
// a tab or a mark that needs shaping, or shortens the text below the column.
TEST(TextMetrics, AHeldTextEditedWhereItLiesAnswersTheCaretLikeAFreshOne)
{
    struct TEdit {
        const char* name;
        QString text;
        int column, at, removed;
        QString insert;
    };
    const TEdit edits[] = {
        {"plain unit behind", QStringLiteral("abc defx ghij"), 4, 7, 1, QString()},
        {"plain unit at the column", QStringLiteral("abc defx ghij"), 4, 4, 1, QStringLiteral("y")},
        {"wide text, plain unit behind", QStringLiteral("\u6F22\u5B57 ab xy \u304B\u306A"), 5, 6, 1, QString()},
        {"the only wide unit behind", QStringLiteral("abcdef \u6F22 gh"), 3, 7, 1, QString()},
        {"a wide unit comes behind", QStringLiteral("abcdef gh"), 3, 7, 0, QStringLiteral("\u6F22")},
        {"a tab comes behind", QStringLiteral("abcdef gh"), 3, 5, 0, QStringLiteral("\t")},
        {"a mark comes behind", QStringLiteral("abcdef gh"), 3, 3, 0, QStringLiteral("\u0301")},
        {"an edit before the column", QStringLiteral("abc defx ghij"), 6, 2, 1, QStringLiteral("\u6F22")},
        {"the text ends before the column", QStringLiteral("abc defx"), 7, 5, 3, QString()},
        {"padded past the end", QStringLiteral("abc"), 6, 1, 1, QString()},
    };
    for (const TFontCase& fc : kFonts) {
        for (const TEdit& e : edits) {
            SCOPED_TRACE(std::string(fc.name) + ": " + e.name);
            TQvTextMetrics kept, fresh;
            kept.SetFont(fc.make());
            fresh.SetFont(fc.make());
            QString text = e.text;
            // Each step of a burst: measured, edited where it lies, measured again at the same column.
            for (int step = 0; step < 2; ++step) {
                const QString copy = text;
                ASSERT_EQ(kept.TrailingXPadded(text, e.column), fresh.TrailingXPadded(copy, e.column)) << step;
                kept.EditHeld(text, e.at, e.removed, e.insert);
                fresh.SetTabSize(5);   // the reference measures every text afresh
                fresh.SetTabSize(4);
                const QString after = text;
                ASSERT_EQ(kept.TrailingXPadded(text, e.column), fresh.TrailingXPadded(after, e.column)) << step;
            }
        }
    }
}

// The inserted units may be a view into the edited text itself (a part of the line copied within it): the edit
// takes them as they were before it changed the text, wherever the removal lies.
TEST(TextMetrics, AnEditFromTheTextItselfInsertsTheUnitsAsTheyWere)
{
    struct TCase {
        int at, removed, from, count;
        const char* expected;
    };
    const TCase cases[] = {
        {0, 0, 4, 3, "defabc defx"},     // from behind the place, nothing removed
        {4, 3, 0, 3, "abc abcx"},        // the removed units hold none of the view
        {0, 4, 2, 4, "c dedefx"},        // the view starts inside the removed units
        {8, 0, 0, 8, "abc defxabc defx"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.expected);
        TQvTextMetrics m;
        m.SetFont(QFont(QStringLiteral("DejaVu Sans Mono")));
        QString text = QStringLiteral("abc defx");
        text.detach();
        (void)m.TrailingXPadded(text, 3);   // held by the metrics, as a display row's text is
        m.EditHeld(text, c.at, c.removed, QStringView(text).mid(c.from, c.count));
        EXPECT_EQ(text, QString::fromLatin1(c.expected));
    }
}

// An underscore lies inside its row at every zoom step of the usual editor fonts: the row holds the font's descent
// and the underscore's ink, so "push_back" never reads "push back".
TEST(TextMetrics, TheUnderscoresInkLiesInsideItsRowAtEveryZoomStep)
{
    TestFont();
    for (const char* family : {"DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono", "DejaVu Sans"}) {
        for (int points = 7; points <= 20; ++points) {
            QFont f(QString::fromLatin1(family));
            f.setPointSize(points);
            if (QFontInfo(f).family() != QString::fromLatin1(family)) break;   // not installed here
            TQvTextMetrics m;
            m.SetFont(f);
            // The ink as painted: one row image, the text at the baseline the control uses.
            QImage img(200, m.LineHeight() * 3, QImage::Format_RGB32);
            img.fill(Qt::white);
            {
                QPainter p(&img);
                p.setFont(m.Font());
                p.setPen(Qt::black);
                p.drawText(QPointF(2, m.LineHeight() + m.Ascent()), QStringLiteral("_ _ _"));
            }
            int lowest = -1;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qGray(img.pixel(x, y)) < 250) lowest = y;  // any ink, the faint edge too
            ASSERT_GE(lowest, 0) << family << " " << points;
            EXPECT_LT(lowest, 2 * m.LineHeight()) << family << " at " << points << " pt: the underscore leaves its row";
        }
    }
}
