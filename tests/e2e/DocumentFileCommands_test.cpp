// The real program under Xvfb as a new user works on a file: notes.txt (CR LF) renamed to "letter" from the
// keyboard, converted to Unix line breaks and saved, then deleted from the tab's context menu into the trash;
// the tab marks and the status bar are looked at on the way.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace DocumentFileCommandsTest {

qulonglong Named(const QString& Display, const QString& Pattern) {
    const QString ids = Xdotool(Display, {"search", "--onlyvisible", "--name", Pattern}, 3000);
    const QStringList list = ids.split(u'\n', Qt::SkipEmptyParts);
    return list.isEmpty() ? 0 : list.first().toULongLong();
}

// The first pixel of Colour in the image, or (-1, -1).
QPoint Find(const QImage& Image, const QColor& Colour) {
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Image.pixelColor(x, y) == Colour) return {x, y};
    return {-1, -1};
}

TEST(DocumentFileCommandsXvfb, RenameConvertSaveAndDeleteFromTheTabMenu) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n")));
    const QString docs = copy.Root() + "/docs";
    const QString notes = docs + "/notes.txt", letter = docs + "/letter.txt";
    const QByteArray bytes = "Dear Sir,\r\nthank you.\r\nYours\r\n";
    PutTestFile(notes, bytes);

    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {notes}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return WindowCaption(x.Display, window).trimmed() ==
                                     "Quillon - " + notes; }, 10000));
    QThread::msleep(500);
    const QString geo = Xdotool(x.Display, {"getwindowgeometry", QString::number(window)});
    const QStringList wh = geo.mid(geo.indexOf("Geometry: ") + 10).section(u'\n', 0, 0).trimmed().split(u'x');
    ASSERT_EQ(wh.size(), 2);
    const QRect all(0, 0, wh[0].toInt(), wh[1].toInt());
    auto shot = [&] { return GrabWindow(x.Display, window, all); };

    // File > Rename: the name box, "letter", Enter.
    ASSERT_TRUE(RunMenuSearch(x.Display, window, copy.TraceFile(), "Rename"));
    qulonglong box = 0;
    ASSERT_TRUE(WaitFor([&] { return (box = Named(x.Display, "^Rename$")) != 0; }, 10000));
    Keys(x.Display, box, {"ctrl+a"});
    Xdotool(x.Display, {"type", "--delay", "20", "letter"}, 10000);
    Keys(x.Display, box, {"Return"});
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(letter) && !QFile::exists(notes); }, 10000));
    EXPECT_EQ(ReadAll(letter), bytes);
    EXPECT_TRUE(WaitFor([&] { return WindowCaption(x.Display, window).trimmed() ==
                                     "Quillon - " + letter; }, 5000));

    // Format > File format > To Unix/Linux (LF): the tab turns yellow (modified); Ctrl+S writes LF only and the
    // tab turns green.
    ASSERT_TRUE(RunMenuSearch(x.Display, window, copy.TraceFile(), "To Unix"));
    EXPECT_TRUE(WaitFor([&] { return Find(shot(), QColor(255, 255, 0)).x() >= 0; }, 5000));
    shot().save(copy.Root() + "/modified.png");
    Keys(x.Display, window, {"ctrl+s"});
    ASSERT_TRUE(WaitFor([&] { return ReadAll(letter) == "Dear Sir,\nthank you.\nYours\n"; }, 10000)) << ReadAll(letter).constData();
    QPoint mark;
    EXPECT_TRUE(WaitFor([&] { return (mark = Find(shot(), QColor(0, 255, 0))).x() >= 0; }, 5000));
    shot().save(copy.Root() + "/saved.png");
    if (qEnvironmentVariableIsSet("QV_E2E_SHOTS")) {
        QFile::copy(copy.Root() + "/modified.png", qEnvironmentVariable("QV_E2E_SHOTS") + "/h39-modified.png");
        QFile::copy(copy.Root() + "/saved.png", qEnvironmentVariable("QV_E2E_SHOTS") + "/h39-saved.png");
    }
    ASSERT_GE(mark.x(), 0);

    // The tab's context menu > File operations > Delete, Yes: the file lies in the trash and the window has no
    // document.
    ASSERT_TRUE(ChooseInMenu(x.Display, copy.TraceFile(), [&] { ClickInWindow(x.Display, window, mark - QPoint(30, -2), 3); },
                             {"EditorTabPopup", "tabFileOp", "tabFileDelete"}));
    qulonglong question = 0;
    ASSERT_TRUE(WaitFor([&] { return (question = Named(x.Display, "^Confirm$")) != 0; }, 10000));
    Keys(x.Display, question, {"Return"});
    const QString trashed = copy.Home + "/.local/share/Trash/files/letter.txt";
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(trashed) && !QFile::exists(letter); }, 10000));
    EXPECT_EQ(ReadAll(trashed), "Dear Sir,\nthank you.\nYours\n");
    EXPECT_TRUE(WaitFor([&] { return WindowCaption(x.Display, window).trimmed() == "Quillon"; }, 5000));
}

}  // namespace DocumentFileCommandsTest
