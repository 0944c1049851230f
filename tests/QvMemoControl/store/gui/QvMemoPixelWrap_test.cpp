// Line store: word wrap by measured pixel widths with the fixed test fonts (DejaVu, shipped with Debian's Qt).
#include "QvMemoControl/store/QvMemoStrings.h"
#include "tests/support/QvMemoTestHost.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

QFont TestFont(const char* family)
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(12);
    f.setKerning(false);
    return f;
}

struct PixelDoc {
    TQvMemoTestHost host;
    TQvMemoStrings s{&host};
    PixelDoc(const char* family, int cells) {
        host.FWordWrap = true;
        host.FMonospacedFont = false;   // measure every row
        host.FFont = TestFont(family);
        host.FCellSize = 8;
        host.FVisiblePosCount = cells;
    }
    int Width() const { return (host.FVisiblePosCount - 1) * host.FCellSize; }
};

} // namespace

TEST(TQvMemoPixelWrapTest, RowsFitTheWidthAndBreakAtBoundaries)
{
    for (const char* family : {"DejaVu Sans Mono", "DejaVu Sans"}) {
        SCOPED_TRACE(family);
        PixelDoc d(family, 31);
        const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog, again and again; "
                                            "WWWW iiii mmmm llll (call this) [and that] {block} <tag> end.");
        d.s.InsertQuickLine(0, line);
        const QFontMetricsF fm(d.host.FFont);
        QString joined;
        for (int i = 0; i < d.s.Count(); ++i) {
            const QString r = d.s.Get(i);
            joined += r;
            EXPECT_EQ(d.s.IsLineWrapped(i), i > 0);
            EXPECT_LE(fm.horizontalAdvance(r), d.Width() + 0.01) << r.toStdString();
            if (i + 1 < d.s.Count()) {
                EXPECT_TRUE(QvIsWrapBreakChar(r.back()) || QvIsOpenBracket(d.s.Get(i + 1).front())) << r.toStdString();
                EXPECT_FALSE(QvIsOpenBracket(r.back())) << r.toStdString();
            }
        }
        EXPECT_EQ(joined, line);
        EXPECT_GT(d.s.Count(), 2);
    }
}

TEST(TQvMemoPixelWrapTest, NarrowGlyphsFitMoreCharactersWithAProportionalFont)
{
    PixelDoc d("DejaVu Sans", 21);
    d.host.FWrapAtAbsoluteMargin = true;
    d.s.InsertQuickLine(0, QString(200, u'i'));
    const int narrow = d.s.GetLineLength(0);
    d.s.Clear();
    d.s.InsertQuickLine(0, QString(200, u'W'));
    const int wide = d.s.GetLineLength(0);
    EXPECT_GT(narrow, 2 * wide);
    // At the absolute margin a row is exactly what fits: one more character would not.
    const QFontMetricsF fm(d.host.FFont);
    EXPECT_LE(fm.horizontalAdvance(QString(wide, u'W')), d.Width());
    EXPECT_GT(fm.horizontalAdvance(QString(wide + 1, u'W')), d.Width());
}

TEST(TQvMemoPixelWrapTest, FixedPitchCutsAtTheCellCount)
{
    PixelDoc d("DejaVu Sans Mono", 41);
    const double advance = QFontMetricsF(d.host.FFont).horizontalAdvance(u'x');
    const int fit = int(d.Width() / advance);
    struct Case {
        const char* name;
        QString line;
        int firstRow;
    };
    const std::vector<Case> cases = {
        // A break in the row's first eight characters is ignored: the word wider than the row is cut at its edge.
        {"boundary at the row's start ignored", QStringLiteral("ab ") + QString(100, u'x'), fit},
        // A word that fits on a row moves whole to the next one, however far back its start lies.
        {"far boundary used", QString(20, u'a') + QStringLiteral(" ") + QString(fit - 10, u'y'), 21},
        // A boundary near the end is used; an opening bracket there starts the next row.
        {"near boundary", QString(fit - 5, u'x') + QStringLiteral(" ") + QString(50, u'y'), fit - 4},
        {"bracket starts next row", QString(fit - 5, u'x') + QStringLiteral("(") + QString(50, u'y'), fit - 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.s.Clear();
        d.s.InsertQuickLine(0, c.line);
        EXPECT_EQ(d.s.GetLineLength(0), c.firstRow);
    }
}
