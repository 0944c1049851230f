// The list Pictavo edits: pick order, add, insert, replace, move, delete, clear, the modified mark, the command
// states, New and Open (a damaged file keeps the list), the fitting of pictures and the written form.
#include "tools/image-list-editor/model/ImageListModel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage solid(int w, int h, QRgb c) {
    QImage i(w, h, QImage::Format_ARGB32);
    i.fill(c);
    return i;
}

}  // namespace

TEST(ImageListModel, CommandStatesFollowTheListAndTheSelection)
{
    TImageListModel m;
    EXPECT_EQ(m.Commands(), TImageListCommands());  // only New, Open, About and Close
    m.NewList(24);
    EXPECT_EQ(m.FileName, "Newlist24x24.bin");
    EXPECT_EQ(m.List.Width, 24);
    TImageListCommands c = m.Commands();
    EXPECT_TRUE(c.SaveAs && c.Add && c.Clear);
    EXPECT_FALSE(c.Save || c.Insert || c.Delete || c.Up || c.SaveImage);
    m.Add({solid(24, 24, 0xffff0000)});
    c = m.Commands();
    EXPECT_TRUE(c.Save && c.Insert && c.Replace && c.Delete && c.Up && c.Down && c.SaveImage && c.SaveAllImages);
    m.Delete();
    EXPECT_EQ(m.Selected, -1);
    EXPECT_FALSE(m.Commands().Delete);
    EXPECT_TRUE(m.SaveNeedsName());
}

TEST(ImageListModel, PickOrderAddInsertReplaceMoveDelete)
{
    TImageListModel m;
    m.FollowSelection({"b"});
    m.FollowSelection({"b", "c"});
    m.FollowSelection({"a", "b", "c"});
    m.FollowSelection({"a", "c"});
    m.FollowSelection({"a", "b", "c"});
    EXPECT_EQ(m.Files, QStringList({"c", "a", "b"}));

    m.NewList(16);
    const QRgb colours[] = {0xff000001, 0xff000002, 0xff000003};
    m.Add({solid(16, 16, colours[0]), solid(16, 16, colours[1]), solid(16, 16, colours[2])});
    EXPECT_EQ(m.Selected, 2);
    m.Select(1);
    m.Insert({solid(16, 16, 0xff0000aa), solid(16, 16, 0xff0000bb)});
    ASSERT_EQ(m.List.Count(), 5);
    EXPECT_EQ(m.List.Images[1].pixel(0, 0), 0xff0000aau);
    EXPECT_EQ(m.List.Images[2].pixel(0, 0), 0xff0000bbu);
    EXPECT_EQ(m.List.Images[3].pixel(0, 0), colours[1]);
    EXPECT_EQ(TImageListModel::Caption(4), "Image 4");
    m.Select(0);
    m.Replace(solid(16, 16, 0xff00cc00));
    EXPECT_EQ(m.List.Images[0].pixel(0, 0), 0xff00cc00u);
    EXPECT_EQ(m.List.Count(), 5);
    m.Up();  // on the first: nothing
    EXPECT_EQ(m.Selected, 0);
    m.Down();
    EXPECT_EQ(m.Selected, 1);
    EXPECT_EQ(m.List.Images[1].pixel(0, 0), 0xff00cc00u);
    m.Select(4);
    m.Down();  // on the last: nothing
    EXPECT_EQ(m.Selected, 4);
    m.Modified = false;
    m.Delete();  // the last: the new last is selected, the list is marked
    EXPECT_EQ(m.Selected, 3);
    EXPECT_TRUE(m.Modified);
    m.Modified = false;
    m.Clear();
    EXPECT_TRUE(m.Modified);
    EXPECT_EQ(m.List.Count(), 0);
}

TEST(ImageListModel, PicturesAreFittedIntoTheCell)
{
    // 48 x 48 scaled down, 16 x 32 stretched, 16 x 16 taken as it is.
    QImage big = solid(48, 48, 0xff102030);
    EXPECT_EQ(TImageListModel::FitPicture(big, 16, 16).size(), QSize(16, 16));
    EXPECT_EQ(TImageListModel::FitPicture(big, 16, 16).pixel(8, 8), 0xff102030u);
    QImage tall(16, 32, QImage::Format_ARGB32);
    tall.fill(0xffff0000);
    for (int y = 16; y < 32; ++y)
        for (int x = 0; x < 16; ++x) tall.setPixel(x, y, 0xff0000ff);
    const QImage fitted = TImageListModel::FitPicture(tall, 16, 16);
    EXPECT_EQ(fitted.size(), QSize(16, 16));
    EXPECT_EQ(fitted.pixel(8, 1), 0xffff0000u);
    EXPECT_EQ(fitted.pixel(8, 14), 0xff0000ffu);
    QImage half = solid(16, 16, qRgba(255, 0, 0, 128));
    EXPECT_EQ(qAlpha(TImageListModel::FitPicture(half, 16, 16).pixel(0, 0)), 128);  // straight alpha kept
}

TEST(ImageListModel, OpenAndSaveKeepTheListWhenAFileIsDamaged)
{
    QTemporaryDir dir;
    TImageListModel m;
    m.NewList(24);
    m.Add({solid(24, 24, 0xff112233)});
    const QString path = dir.filePath("list.bin");
    m.SaveTo(path);
    EXPECT_FALSE(m.Modified);
    EXPECT_FALSE(m.SaveNeedsName());
    // A damaged file: the list, its name and its mark stay.
    const QString bad = dir.filePath("bad.bin");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("TPF0 not a list");
    f.close();
    m.Add({solid(24, 24, 0xff445566)});
    EXPECT_THROW(m.Open(bad), EImageListError);
    EXPECT_EQ(m.FileName, path);
    EXPECT_TRUE(m.Modified);
    EXPECT_EQ(m.List.Count(), 2);
    // The saved file reads back as one 24 x 24 image.
    TImageListModel o;
    o.Open(path);
    ASSERT_EQ(o.List.Count(), 1);
    EXPECT_EQ(o.List.Width, 24);
    EXPECT_EQ(o.List.Images[0].pixel(3, 3), 0xff112233u);
    EXPECT_EQ(o.Selected, -1);
    // An empty list round-trips with its size.
    TImageListModel e;
    e.NewList(32);
    e.SaveTo(dir.filePath("empty.bin"));
    TImageListModel back;
    back.Open(dir.filePath("empty.bin"));
    EXPECT_EQ(back.List.Count(), 0);
    EXPECT_EQ(back.List.Width, 32);
}

// Names typed into the picture dialog's name box come in the typed order, not in the view's: quoted names as
// typed, a chosen file the box does not name after them, a typed name that was not chosen left out.
TEST(ImageListModel, TypedNamesComeInTheTypedOrder)
{
    const QStringList picked{"/p/a.png", "/p/b.png", "/p/c.png", "/p/d.png"};
    EXPECT_EQ(TImageListModel::TypedOrder("\"c.png\" \"a.png\" \"b.png\"", "/p", {"/p/a.png", "/p/b.png", "/p/c.png"}),
              (QStringList{"/p/c.png", "/p/a.png", "/p/b.png"}));
    EXPECT_EQ(TImageListModel::TypedOrder("\"d.png\" \"x.png\" \"/p/b.png\"", "/p", picked),
              (QStringList{"/p/d.png", "/p/b.png", "/p/a.png", "/p/c.png"}));
    EXPECT_EQ(TImageListModel::TypedOrder("c.png", "/p", picked), (QStringList{"/p/c.png", "/p/a.png", "/p/b.png", "/p/d.png"}));
    EXPECT_EQ(TImageListModel::TypedOrder("", "/p", picked), picked);
}
