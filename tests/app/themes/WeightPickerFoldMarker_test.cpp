// The font weight picker's availability and its way out, and the fold-marker samples as pixels.
#include "app/themes/BoldnessForm.h"
#include "app/themes/FoldMarker.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks the weight picker's marks and dialog through its public members, then judges the fold
// markers by the alpha of single pixels. The weight tests turn an array of eleven flags into a
// list of weights, so a failure prints weights instead of positions. The marker tests paint one
// sample on a transparent image and read it back, so any alpha above zero is ink. The marks in
// TBoldnessForm::Available() are static state that outlives a test; the first test overwrites
// them.
std::vector<int> AvailableWeights(const std::array<bool, 11>& Marks) {
    static const int kWeights[] = {100, 200, 300, 350, 400, 500, 600, 700, 800, 900, 950};
    std::vector<int> out;
    for (std::size_t i = 0; i < 11; ++i)
        if (Marks[i]) out.push_back(kWeights[i]);
    return out;
}

TEST(WeightPicker, AvailabilityComesFromFamiliesAndStylesOfTheEditorsFont) {
    struct Case {
        QStringList Families, Styles;
        std::vector<int> Want;
    };
    // 400 and 700 are expected in every case, even with no matching family or style. "F Heavy"
    // adds 900 and "F UltraLight" adds 200, while "Fx Medium" adds nothing for F, because a shared
    // first letter is not the family name followed by a space.
    const Case cases[] = {
        {{"Consolas"}, {}, {400, 700}},
        {{"F", "F Semibold"}, {}, {400, 600, 700}},
        {{"F", "F Heavy", "F UltraLight"}, {}, {200, 400, 700, 900}},
        {{"F"}, {"Regular", "Semi Bold", "Thin", "Light Italic"}, {100, 400, 600, 700}},
        {{"Fx Medium"}, {}, {400, 700}},
    };
    // The family asked for is the first word of the first entry. The "Fx Medium" case passes "F"
    // instead, since its first word "Fx" would be a real match and defeat the case.
    for (const Case& c : cases)
        EXPECT_EQ(AvailableWeights(TBoldnessForm::FontWeightsOf(c.Families.first() == "Fx Medium" ? "F" : c.Families.first().section(u' ', 0, 0),
                                                                 c.Families, c.Styles)),
                  c.Want)
            << c.Families.join(u',').toStdString();
    // An empty family (no active editor) keeps the marks of the last computation.
    TBoldnessForm::Available() = TBoldnessForm::FontWeightsOf("F", {"F Thin"}, {});
    // The 100 set just before is what proves the marks were kept: a fresh computation without
    // matches would give only 400 and 700.
    TBoldnessForm::CheckFontWeights(QString());
    EXPECT_EQ(AvailableWeights(TBoldnessForm::Available()), (std::vector<int>{100, 400, 700}));
}

TEST(WeightPicker, AClickChoosesAndClosesAndXKeepsThePreset) {
    TBoldnessForm form({}, QString());
    form.SetBoldness(450);
    // 450 lies between two list entries, so no row is selected, yet Boldness() must still return
    // it after the cancel below.
    EXPECT_EQ(form.ListBox1->currentRow(), -1);
    EXPECT_EQ(form.ListBox1->count(), 11);
    EXPECT_EQ(form.ListBox1->item(3)->text(), "350 - SemiLight");
    form.show();
    QApplication::processEvents();
    QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(form.Boldness(), 450);
    EXPECT_FALSE(form.isVisible());

    form.SetBoldness(700);
    // Rows count from 0 through 100, 200, 300, 350, 400, 500, 600, 700, which puts 700 at row 7
    // and 350 at row 3.
    EXPECT_EQ(form.ListBox1->currentRow(), 7);
    form.show();
    QApplication::processEvents();
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the list itself. One click both chooses and accepts.
    QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, {}, form.ListBox1->visualItemRect(form.ListBox1->item(3)).center());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Boldness(), 350);
    EXPECT_FALSE(form.isVisible());
}

QImage Draw(int Side, int Style, int State, TColor Colour, double Dpi, int* Max = nullptr) {
    QImage img(Side, Side, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    TFoldMarkerColors c;
    c.MarkColor = Colour;
    c.Font = Qt::black;
    c.Brush = Qt::white;
    c.Window = Qt::white;
    c.WindowText = Qt::black;
    c.ButtonText = Qt::black;
    c.ButtonFace = QColor(240, 240, 240);
    int max = 0;
    // The last argument is an output: it receives the highest style number even when nothing is
    // painted.
    DrawFoldMarker(p, QRect(0, 0, Side, Side), Style, State, c, Dpi, max);
    if (Max) *Max = max;
    return img;
}
int Alpha(const QImage& I, int X, int Y) { return qAlpha(I.pixel(X, Y)); }

TEST(FoldMarker, NoColourAndUnknownStylesDrawNothingButSetTheHighestStyle) {
    for (int style : {-2, -1, 0, 1, 5, 13, 14, 20}) {
        int max = 0;
        // Each style gets just one reason to stay blank. Known styles, -1 to 13, get clNone; -2,
        // 14 and 20 get a real colour (0, black), so only the unknown number can stop the drawing.
        const TColor colour = style >= -1 && style <= 13 ? clNone : TColor(0);
        const QImage img = Draw(16, style, 1, colour, 96, &max);
        EXPECT_EQ(max, 13) << style;
        int ink = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) ink += Alpha(img, x, y) > 0;
        EXPECT_EQ(ink, 0) << style;
    }
    // Every known style in a colour leaves ink.
    for (int style = -1; style <= 13; ++style) {
        const QImage img = Draw(16, style, 2, 0, 96);
        int ink = 0;
        // The threshold of 128 ignores faint antialiased edges, so more than three clearly visible
        // pixels are needed.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) ink += Alpha(img, x, y) > 128;
        EXPECT_GT(ink, 3) << style;
    }
}

TEST(FoldMarker, TheFramedSignScalesItsFrameWithTheDotsPerInch) {
    // 96 dpi, 16 pixels: a one-pixel frame in column and row 1 (and 14), nothing at 0 or 2; the minus sign inset 4.
    const QImage a = Draw(16, 0, 2, 0, 96);
    // Rows 2 to 13 leave out the horizontal frame edges at 1 and 14, so column 2 must be empty
    // here.
    for (int y = 2; y <= 13; ++y) {
        EXPECT_EQ(Alpha(a, 1, y), 255) << y;
        EXPECT_EQ(Alpha(a, 14, y), 255) << y;
        EXPECT_EQ(Alpha(a, 0, y), 0) << y;
        EXPECT_EQ(Alpha(a, 2, y), 0) << y;
    }
    EXPECT_EQ(Alpha(a, 8, 1), 255);
    EXPECT_EQ(Alpha(a, 8, 0), 0);
    EXPECT_GT(Alpha(a, 8, 8), 0);    // the sign
    EXPECT_EQ(Alpha(a, 3, 8), 0);    // starts at the inset of 4
    EXPECT_EQ(Alpha(a, 8, 5), 0);    // expanded: no vertical bar
    EXPECT_GT(Alpha(Draw(16, 0, 1, 0, 96), 8, 5), 0);  // collapsed: the plus
    // 192 dpi, 32 pixels: a two-pixel frame in columns 2 and 3, the sign inset 8.
    const QImage b = Draw(32, 0, 2, 0, 192);
    // At 192 dpi the factor is 192 / 96 = 2: the frame's offset and its width both grow from 1 to
    // 2, and the sign's inset from 4 to 8.
    for (int y = 4; y <= 27; ++y) {
        EXPECT_EQ(Alpha(b, 2, y), 255) << y;
        EXPECT_EQ(Alpha(b, 3, y), 255) << y;
        EXPECT_EQ(Alpha(b, 1, y), 0) << y;
        EXPECT_EQ(Alpha(b, 4, y), 0) << y;
    }
    // Column 7 is the last one before the inset of 8, and column 9 is already inside the sign.
    EXPECT_EQ(Alpha(b, 7, 16), 0);
    EXPECT_GT(Alpha(b, 9, 16), 0);
}

}  // namespace
