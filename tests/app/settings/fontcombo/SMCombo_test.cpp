// The font pickers on the offscreen platform's own fonts.
#include "app/settings/fontcombo/SMCombo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks the font name picker and the size picker, alone and linked, where choosing a family in
// the first passes it on to the second and swaps its preset sizes. Most tests use whatever fonts
// the platform has, so ScalableFamily looks for a proportional, scalable, public family and
// returns a null string if there is none. One test replaces the font enumeration with a fixed list
// to get exact results. The last test draws the picker and looks for ink in the pixels.
QString ScalableFamily() {
    for (const QString& f : QFontDatabase::families())
        if (QFontDatabase::isSmoothlyScalable(f) && !QFontDatabase::isFixedPitch(f) && !QFontDatabase::isPrivateFamily(f))
            return f;
    return QString();
}

// Compares each pixel with the leftmost one of its row, so a row of one colour throughout counts
// as empty. R must lie inside the image.
bool HasInk(const QImage& Image, QRect R) {
    // Row by row, so that a vertical gradient of the face counts as background.
    for (int y = R.top(); y <= R.bottom(); ++y)
        for (int x = R.left(); x <= R.right(); ++x)
            if (Image.pixel(x, y) != Image.pixel(R.left(), y)) return true;
    return false;
}

}  // namespace

TEST(SMFontNamesCombo, EachFamilyOnceSortedAndSelectedInItsListedSpelling) {
    TSMFontNamesCombo combo;
    combo.SetDevice(fdBoth);
    ASSERT_GT(combo.count(), 0);
    QStringList names;
    for (int i = 0; i < combo.count(); ++i) names << combo.itemText(i);
    // Strictly less, so this proves both the order and that no family appears twice, even in
    // another case.
    for (int i = 1; i < names.size(); ++i) EXPECT_LT(names[i - 1].compare(names[i], Qt::CaseInsensitive), 0) << names[i].toStdString();

    const QString family = ScalableFamily();
    ASSERT_FALSE(family.isEmpty());
    TSMFontSizesCombo sizes;
    // Linked before the name is set, so that the selection below reaches the size picker too.
    combo.SetFontSizesCombo(&sizes);
    int changes = 0;
    combo.OnChange = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &combo);
        ++changes;
    };
    // The lookup ignores case, but the name reported afterwards is the one in the list.
    combo.SetFontName(family.toLower());
    EXPECT_EQ(combo.FontName(), family);
    EXPECT_EQ(sizes.FontName(), family);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(combo.FontType(combo.currentIndex()), TRUETYPE_FONTTYPE);

    // An unknown name clears the selection in both pickers, and the sizes fall back to the 16
    // presets used without a scalable family.
    combo.SetFontName("No Such Family 123");
    EXPECT_EQ(combo.FontName(), QString());
    EXPECT_EQ(sizes.FontName(), QString());
    EXPECT_EQ(sizes.count(), 16);
}

TEST(SMFontNamesCombo, OptionsThatDropTheSelectionRaiseOneChange) {
    TSMFontNamesCombo combo;
    const QString family = ScalableFamily();
    combo.SetFontName(family);
    ASSERT_EQ(combo.FontName(), family);
    QStringList seen;
    // Notes the name as it is during the callback, which shows that the selection is already gone
    // when the change is raised. It is set after the first selection so that this one is not
    // counted.
    combo.OnChange = [&](QObject*) { seen << combo.FontName(); };

    combo.SetOptions(foTrueTypeOnly | foAnsiOnly | foNoOEMFonts);  // the family stays
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(combo.FontName(), family);

    // ScalableFamily never returns a fixed-pitch family, so this filter is sure to drop the
    // selected one.
    combo.SetOptions(foFixedPitchOnly);  // a proportional family goes
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first(), QString());
    for (int i = 0; i < combo.count(); ++i) EXPECT_TRUE(QFontDatabase::isFixedPitch(combo.itemText(i))) << combo.itemText(i).toStdString();

    // The two options exclude each other, so nothing can pass.
    combo.SetOptions(foNoOEMFonts | foOEMFontsOnly);
    EXPECT_EQ(combo.count(), 0);
    combo.SetOptions(foOEMFontsOnly);
    EXPECT_EQ(combo.count(), 0);
}

TEST(SMFontNamesCombo, FamiliesFromTheEnumerationAreFilteredAndTyped) {
    // After the name and type, the first flag decides whether foAnsiOnly lets a family through and
    // the second whether foFixedPitchOnly does.
    TSMFontNamesCombo::EnumerateFamilies = [] {
        return QList<TSMFontNamesCombo::TFamily>{{"Zeta Bitmap", RASTER_FONTTYPE, true, true},
                                                 {"alpha", TRUETYPE_FONTTYPE, false, false},
                                                 {"Alpha", TRUETYPE_FONTTYPE, true, true},
                                                 {"Mid", TRUETYPE_FONTTYPE, true, false}};
    };
    // Clears the shared hook in a destructor, so later tests get the real fonts back even when a
    // fatal assertion leaves this one early.
    struct TReset {
        ~TReset() { TSMFontNamesCombo::EnumerateFamilies = nullptr; }
    } reset;
    struct TCase {
        TSMFontListOptions Options;
        QStringList Expected;
    };
    // Filtering comes before the removal of duplicates. With no options "alpha" is met first and
    // "Alpha" is dropped as its double; with foAnsiOnly "alpha" fails, so "Alpha" takes the place.
    const TCase cases[] = {
        {0, {"alpha", "Mid", "Zeta Bitmap"}},
        {foAnsiOnly, {"Alpha", "Mid", "Zeta Bitmap"}},  // a later family of the name passes instead
        {foTrueTypeOnly, {"alpha", "Mid"}},
        {foScalableOnly, {"alpha", "Mid"}},
        {foFixedPitchOnly, {"Alpha", "Zeta Bitmap"}},
        {foNoOEMFonts, {"alpha", "Mid", "Zeta Bitmap"}},
    };
    for (const TCase& c : cases) {
        TSMFontNamesCombo combo;
        combo.SetOptions(c.Options);
        combo.BuildList();
        QStringList names;
        for (int i = 0; i < combo.count(); ++i) names << combo.itemText(i);
        EXPECT_EQ(names.join("|").toStdString(), c.Expected.join("|").toStdString()) << c.Options;
    }
    TSMFontSizesCombo sizes;
    // The size picker reads the same enumeration: a raster family gets 16 sizes up to 72, a
    // TrueType one 23 from 6 to 36, found here despite the different case.
    sizes.SetFontName("Zeta Bitmap");
    ASSERT_EQ(sizes.count(), 16);
    EXPECT_EQ(sizes.itemText(15), "72");
    sizes.SetFontName("ALPHA");
    ASSERT_EQ(sizes.count(), 23);
    EXPECT_EQ(sizes.itemText(0), "6");
    EXPECT_EQ(sizes.itemText(22), "36");
}

TEST(SMFontSizesCombo, PresetsFollowTheFamilyAndKeepTheTypedSize) {
    TSMFontSizesCombo sizes;
    // Typed before the handler is attached, so the count starts at zero.
    sizes.setEditText("13");
    int changes = 0;
    sizes.OnChange = [&](QObject*) { ++changes; };
    // Changing the presets must neither replace the typed 13 nor report a change, though 13 is the
    // user's own entry.
    sizes.SetFontName(ScalableFamily());
    EXPECT_EQ(sizes.count(), 23);
    EXPECT_EQ(sizes.currentText(), "13");
    EXPECT_EQ(changes, 0);
    sizes.SetFontName("Not Installed At All");
    EXPECT_EQ(sizes.count(), 16);
    EXPECT_EQ(sizes.itemText(15), "72");
    // The key goes in at the end of the text, giving 134. The number of change calls for one key
    // is left open, hence at least one.
    QTest::keyClicks(sizes.lineEdit(), "4");
    EXPECT_EQ(sizes.currentText(), "134");
    EXPECT_GE(changes, 1);
}

TEST(SMFontNamesCombo, SampleOnlyInTheOpenList) {
    TSMFontNamesCombo combo;
    combo.resize(420, combo.sizeHint().height());
    combo.SetFontName(ScalableFamily());
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    // The closed field: ink of the picture and name at the left, none at the right end before the arrow.
    const QImage closed = combo.grab().toImage();
    // The sample takes one and a half times the width of "Abc" at the right. If "Abc" is 24 pixels
    // wide, sampleLeft is 420 - 36 = 384, and the strip that must be blank runs from 324 to 363.
    const int sampleLeft = combo.width() - QFontMetrics(combo.font()).horizontalAdvance("Abc") * 3 / 2;
    EXPECT_TRUE(HasInk(closed, QRect(4, 4, 100, closed.height() - 8)));
    EXPECT_FALSE(HasInk(closed, QRect(sampleLeft - 60, 5, 40, closed.height() - 10)));

    combo.showPopup();
    QAbstractItemView* view = combo.view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000));
    const QRect row = view->visualRect(view->model()->index(combo.currentIndex(), 0));
    // Grabs the viewport and not the view, because visualRect gives the row in viewport
    // coordinates.
    const QImage open = view->viewport()->grab().toImage();
    const int left = row.width() - QFontMetrics(combo.font()).horizontalAdvance("Abc") * 3 / 2;
    // Leaves out a pixel at the top and bottom of the row, so that an edge line is not taken for
    // the sample.
    EXPECT_TRUE(HasInk(open, QRect(left, row.top() + 1, row.right() - left, row.height() - 2)));
    combo.hidePopup();
}
