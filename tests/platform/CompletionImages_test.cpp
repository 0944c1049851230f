// The completion lists' pictures: every index drawn at each size, and the kinds told apart.
#include "platform/CompletionImages.h"

#include <gtest/gtest.h>

namespace {

// Counts the pixels more than half opaque; each comparison adds 0 or 1, so faint edge pixels do
// not count as drawn.
int Opaque(const QImage& I) {
    int n = 0;
    for (int y = 0; y < I.height(); ++y)
        for (int x = 0; x < I.width(); ++x) n += qAlpha(I.pixel(x, y)) > 128;
    return n;
}

}  // namespace

TEST(CompletionImages, EveryIndexIsDrawnAtEachSizeAndTheKindsDiffer) {
    for (int size : {16, 24, 32}) {
        const TImageList list = CompletionImages::Standard(size);
        // A wrong count has to end the test here, because the kinds below index the list directly.
        ASSERT_EQ(list.Count(), CompletionImages::Count()) << size;
        for (int i = 0; i < list.Count(); ++i) {
            EXPECT_EQ(list.Images[i].size(), QSize(size, size)) << size << " " << i;
            // At size 16 more than 32 of the 256 pixels must be opaque, at size 32 more than 128
            // of 1024.
            EXPECT_GT(Opaque(list.Images[i]), size * size / 8) << "index " << i << " at " << size << " shows nothing";
        }
        using namespace CompletionImages;
        const int kinds[] = {Key, Constant, Variable, Event, String, Property, Function, Other, Null, Class, File};
        for (int a : kinds)
            for (int b : kinds)
                if (a < b) EXPECT_NE(list.Images[a], list.Images[b]) << a << " and " << b << " look the same at " << size;
    }
}
