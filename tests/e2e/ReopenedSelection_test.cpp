// A file opened again comes back with its caret; its stored selection only where it is in view: typed at once, a
// key replaces a selection, and it must not take text the user did not select in this run and cannot see.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// The per-file state of File: the caret at (CurX, CurY), the top line 0 and a selection from line SelY to the
// next line's start.
QByteArray FileState(const QString& File, int CurX, int CurY, int SelY) {
    const double stamp = QFileInfo(File).lastModified().toMSecsSinceEpoch() / 86400000.0 + 25569.0;
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Files>\n<File LocalFile=\"%1\" RemoteFile=\"\" DateTime=\"%2\" "
               "LocalRemoteID=\"0\" ReadOnly=\"false\" Wordwrap=\"false\" Highlighter=\"\" CurX=\"%3\" CurY=\"%4\" "
               "TopLine=\"0\" SelStartX=\"0\" SelStartY=\"%5\" SelEndX=\"0\" SelEndY=\"%6\" SelFoldLines=\"\" "
               "FoldLines=\"\" RegionLines=\"\" BookmarkLines=\"\" LinemarkLines=\"\" Enc=\"65001\" "
               "EncXML=\"0\" BOM=\"false\" HexView=\"0\" RightMargin=\"80\" HighlightedExpressions=\"\"/>\n</Files>\n")
        .arg(File)
        .arg(stamp, 0, 'g', 15)
        .arg(CurX)
        .arg(CurY)
        .arg(SelY)
        .arg(SelY + 1)
        .toUtf8();
}

}  // namespace

// A selection far below the view is left out (the key goes in at the caret and every line stays); one in view
// comes back and the key replaces it.
TEST(ReopenedSelectionXvfb, ASelectionOutOfViewIsNotRestoredOneInViewIs) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    const struct {
        const char* Name;
        int SelY;
        bool Replaced;
    } cases[] = {{"below the view", 150, false}, {"in view", 5, true}};
    for (const auto& c : cases) {
        TPortableCopy copy;
        ASSERT_TRUE(copy.Ok);
        copy.EnableTrace(true);
        ASSERT_TRUE(copy.InstallDataFolder(""));
        const QString file = copy.Root() + "/a.txt";
        QByteArray text;
        for (int i = 0; i < 200; ++i) text += "line " + QByteArray::number(i) + "\n";
        PutTestFile(file, text);
        PutTestFile(copy.DataFolder + "/Data/FileInfo.xml", FileState(file, 2, 1, c.SelY));
        TChild q;
        copy.Start(q, {file}, copy.Environment("xcb", x.Display));
        ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("FormShow() - DONE!"); }, 60000)) << c.Name;
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << c.Name;
        ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("PageControlChanged() - Painted: " + file.toUtf8()); }, 20000))
            << c.Name;
        Keys(x.Display, window, {"X", "ctrl+s"});
        const QByteArray selected = "line " + QByteArray::number(c.SelY) + "\n";
        ASSERT_TRUE(WaitFor([&] { return ReadAll(file).contains("X"); }, 15000)) << c.Name << ": nothing was typed";
        const QByteArray saved = ReadAll(file);
        if (c.Replaced) {
            EXPECT_FALSE(saved.contains("\n" + selected)) << c.Name;
            EXPECT_TRUE(saved.contains("\nXline " + QByteArray::number(c.SelY + 1) + "\n")) << c.Name;
        } else {
            EXPECT_TRUE(saved.contains("\n" + selected)) << c.Name << ": the key replaced text out of view";
            EXPECT_TRUE(saved.contains("\nliXne 1\n")) << c.Name << ": the key did not go in at the stored caret";
        }
        QuitByKeys(x.Display, window, q, 15000);
    }
}
