// The real program under Xvfb: Tools > Color... on an open document, FF0000 typed into the hex box, the
// "RGB(r,g,b)" format chosen, OK: "rgb(255,0,0)" stands at the caret; the next opening starts on that format.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace ColorPickerTest {

qulonglong Dialog(const QString& Display)
{
    const QString ids = Xdotool(Display, {"search", "--onlyvisible", "--name", "^Color$"}, 3000);
    const QStringList list = ids.split(u'\n', Qt::SkipEmptyParts);
    return list.isEmpty() ? 0 : list.first().toULongLong();
}

void Click(const QString& Display, qulonglong Window, int X, int Y)
{
    Xdotool(Display, {"mousemove", "--window", QString::number(Window), QString::number(X), QString::number(Y), "click", "1"});
    QThread::msleep(300);
}

// Tools > Color... through the menu search box; the picker once it has laid itself out (its hex box traced).
qulonglong OpenPicker(const QString& Display, qulonglong Window, const QString& TraceFile)
{
    const qsizetype from = ReadAll(TraceFile).size();
    if (!RunMenuSearch(Display, Window, TraceFile, "Color...")) return 0;
    qulonglong dlg = 0;
    WaitFor([&] { return (dlg = Dialog(Display)) != 0; }, 10000);
    if (!WaitFor([&] { return ReadAll(TraceFile).mid(from).contains("Color | Edit1 | Rect="); }, 10000)) return 0;
    return dlg;
}

TEST(ColorPickerXvfb, PicksRedAsRgbAtTheCaretAndKeepsTheFormat)
{
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n")));
    const QString doc = copy.Root() + "/colour.txt";
    PutTestFile(doc, "");

    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {doc}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return WindowCaption(x.Display, window).trimmed() == "Quillon - " + doc; }, 10000));
    QThread::msleep(500);

    qulonglong dlg = OpenPicker(x.Display, window, copy.TraceFile());
    ASSERT_NE(dlg, 0u) << "the colour picker did not open";
    // The hex box, FF0000; the format list, "R" picks "RGB(r,g,b)"; OK.
    Click(x.Display, dlg, 50, 37);
    Xdotool(x.Display, {"key", "--clearmodifiers", "ctrl+a"});
    Xdotool(x.Display, {"type", "--delay", "20", "#FF0000"}, 10000);
    Click(x.Display, dlg, 220, 419);
    Xdotool(x.Display, {"type", "--delay", "20", "R"}, 5000);
    QThread::msleep(200);
    Xdotool(x.Display, {"key", "Return"});
    QThread::msleep(400);
    GrabWindow(x.Display, dlg, QRect(0, 0, 573, 568)).save(copy.Root() + "/picker.png");
    if (qEnvironmentVariableIsSet("QV_E2E_SHOTS"))
        QFile::copy(copy.Root() + "/picker.png", qEnvironmentVariable("QV_E2E_SHOTS") + "/h61-picker.png");
    Click(x.Display, dlg, 437, 538);
    ASSERT_TRUE(WaitFor([&] { return Dialog(x.Display) == 0; }, 5000)) << "OK did not close the picker";

    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(doc) == "rgb(255,0,0)"; }, 10000)) << ReadAll(doc).constData();

    // The next opening, away from that colour (the picker starts on a colour at the caret and replaces it), starts
    // on that format: OK at once gives the white start in it.
    Keys(x.Display, window, {"space"});
    dlg = OpenPicker(x.Display, window, copy.TraceFile());
    ASSERT_NE(dlg, 0u);
    Click(x.Display, dlg, 437, 538);
    ASSERT_TRUE(WaitFor([&] { return Dialog(x.Display) == 0; }, 5000));
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(doc) == "rgb(255,0,0) rgb(255,255,255)"; }, 10000)) << ReadAll(doc).constData();
}

}  // namespace ColorPickerTest
