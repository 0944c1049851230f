// A preview converter in the real program under Xvfb: added through Html > Preview as HTML... (the converter
// list and its converter dialog), Shift+F9 on an AsciiDoc file shows the page the converter wrote to
// temp/_readme.html (its red heading on screen), and the file itself stays as it is.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace preview_converter_e2e {
using namespace e2e;

namespace {
int RedPixels(const QString& Display)
{
    const QImage img = GrabScreen(Display);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            n += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    return n;
}
}  // namespace

TEST(PreviewConverterXvfb, ConverterFromTheDialogShowsItsPage) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir root;
    const QString file = root.path() + "/docs/readme.adoc";
    PutTestFile(file, "= Title\n");
    // The converter: the source's file name in a red heading, written to the target.
    const QString script = root.path() + "/adoc2html.sh";
    PutTestFile(script, "#!/bin/sh\nprintf '<html><body style=\"margin:0\"><h1 style=\"background:#ff0000;height:120px\">%s</h1></body></html>' "
                        "\"$(basename \"$1\")\" > \"$2\"\n");
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {file}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + file); }, 10000));
    QThread::msleep(300);

    // Html > Preview as HTML..., Add..., the converter's four fields, OK, Close.
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"HtmlMenu", "PreviewAsHTML"}));
    qulonglong list = 0;
    ASSERT_TRUE(WaitFor([&] { return (list = WindowByName(x.Display, "^ ?Preview as HTML")) != 0; }, 10000));
    ASSERT_TRUE(PressDialogControl(x.Display, list, copy.TraceFile(), "btnAdd"));
    qulonglong form = 0;
    ASSERT_TRUE(WaitFor([&] { return (form = WindowByName(x.Display, "^ ?Preview converter$")) != 0; }, 5000));
    QThread::msleep(300);
    for (auto [field, text] : {std::pair{"txtName", QStringLiteral("AsciiDoc")}, std::pair{"txtExtensions", QStringLiteral(".adoc")},
                               std::pair{"txtCommand", script}, std::pair{"txtArgument", QStringLiteral("\"%s\" \"%d\"")}}) {
        ASSERT_TRUE(PressDialogControl(x.Display, form, copy.TraceFile(), field)) << field;
        Xdotool(x.Display, {"key", "--clearmodifiers", "ctrl+a"});
        Xdotool(x.Display, {"type", "--delay", "10", text}, 20000);
    }
    QDir().mkpath(QDir::tempPath() + "/qv-shots");
    SaveScreenshot(x.Display, QDir::tempPath() + "/qv-shots/converter-dialog.png");
    Xdotool(x.Display, {"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^ ?Preview converter$") == 0; }, 5000));
    ASSERT_TRUE(PressDialogControl(x.Display, list, copy.TraceFile(), "btnClose"));
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^ ?Preview as HTML") == 0; }, 5000));
    EXPECT_TRUE(ReadAll(copy.DataFolder + "/Data/PreviewAsHTML.ini").contains(".adoc"));

    // Shift+F9: the converter's page, written to temp/_readme.html, shows in the tab.
    const int before = RedPixels(x.Display);
    window = WaitQuillonWindow(x.Display);
    Keys(x.Display, window, {"shift+F9"});
    const QString page = copy.DataFolder + "/temp/_readme.html";
    ASSERT_TRUE(WaitFor([&] { return ReadAll(page).contains(">readme.adoc</h1>"); }, 20000)) << ReadAll(page).constData();
    EXPECT_TRUE(WaitFor([&] { return RedPixels(x.Display) > before + 5000; }, 30000)) << "the converted page is shown";
    SaveScreenshot(x.Display, QDir::tempPath() + "/qv-shots/converter-page.png");
    EXPECT_EQ(ReadAll(file), "= Title\n");
}

}  // namespace preview_converter_e2e
