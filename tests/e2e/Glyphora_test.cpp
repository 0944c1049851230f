// Glyphora, the character map, under Xvfb as a new user starts it from Quillon's Tools menu on a fresh data
// folder: the window's size and chart from the settings, "DOS - USA" chosen in its list, the cell of byte 196 added,
// the HTML box ticked and Copy (read back with xclip), Hexadecimal, then Close writing its section into the
// settings file as it is on disk (a key written meanwhile stays), and Quillon's own close keeping that section.
#include "E2eSupport.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QString ReadClipboard(const QString& Display) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", Display);
    p.setProcessEnvironment(env);
    p.start("xclip", {"-o", "-selection", "clipboard"});
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool XclipInstalled() {
    QProcess p;
    p.start("xclip", {"-version"});
    return p.waitForFinished(3000) && p.exitStatus() == QProcess::NormalExit;
}

QString ReadUtf16Ini(const QString& Path) {
    const QByteArray b = ReadAll(Path);
    if (!b.startsWith("\xFF\xFE")) return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
}

void WriteUtf16File(const QString& Path, const QString& Text) {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray b("\xFF\xFE");
    b.append(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
    f.write(b);
}

// Window coordinates at 96 dpi: the grid's first cell and its cell size, the buttons and boxes of the right side.
constexpr int kGridX = 9, kGridY = 58, kCell = 24;
constexpr int kCharsetX = 446, kCharsetY = 38, kAddX = 648, kAddY = 212, kHtmlX = 742, kHtmlY = 298, kHexX = 556,
              kHexY = 325, kCopyX = 597, kCopyY = 398, kCloseX = 705, kCloseY = 596;

}  // namespace

TEST(GlyphoraXvfb, ToolsMenuCodePageCellCopiedAsReferenceAndSettingsKept) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (!XclipInstalled()) GTEST_SKIP() << "xclip is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    ASSERT_TRUE(QFileInfo::exists(copy.App + "/Glyphora"));
    copy.EnableTrace(true);
    // The Latin chart, in a font every test machine has.
    ASSERT_TRUE(copy.InstallDataFolder("[GlyphoraWindow]\r\nUnicode=1\r\nFont=DejaVu Sans\r\n"));
    for (const char* f : {"/Data/UnicodeIntervals.ini", "/Data/UnicodeData.ini"})
        QFile::copy(QvTestSourceDir() + "/InstallData" + f, copy.DataFolder + f);
    const QString ini = copy.DataFolder + "/Quillon.ini";
    TChild quillon;
    copy.Start(quillon, {}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("StartupTimer() - Done!"); }, 60000));
    qulonglong main = 0;
    ASSERT_TRUE(WaitFor([&] { return (main = QuillonWindow(x.Display)) != 0; }, 20000));

    // Tools > Glyphora.
    qulonglong window = 0;
    ASSERT_TRUE(ChooseMenuEntry(x.Display, main, copy.TraceFile(), {"ToolsMenu", "ToolsAscii"}));
    WaitFor([&] { return (window = WindowByName(x.Display, "^Glyphora$", 300)) != 0; }, 20000);
    ASSERT_NE(window, 0u);
    QThread::msleep(800);
    const QString geometry = Xdotool(x.Display, {"getwindowgeometry", QString::number(window)});
    EXPECT_TRUE(geometry.contains("Geometry: 769x631")) << geometry.toStdString();
    GrabWindow(x.Display, window, QRect(0, 0, 769, 631)).save(qEnvironmentVariable("QV_SHOTS", copy.Root()) + "/glyphora-latin.png");

    auto click = [&](int X, int Y) {
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(X), QString::number(Y)});
        Xdotool(x.Display, {"click", "1"});
        QThread::msleep(400);
    };
    // "DOS - USA" is entry 17 of the charset list.
    click(kCharsetX, kCharsetY);
    for (int k = 0; k < 17; ++k) Xdotool(x.Display, {"key", "Down"});
    Xdotool(x.Display, {"key", "Return"});
    QThread::msleep(800);
    // Byte 196: the bytes 32..126 and 128.. fill the grid from the first cell (DejaVu Sans shows no control
    // character), so it is cell 164: row 8, column 4.
    click(kGridX + 4 * kCell + kCell / 2, kGridY + 8 * kCell + kCell / 2);
    GrabWindow(x.Display, window, QRect(0, 0, 769, 631)).save(qEnvironmentVariable("QV_SHOTS", copy.Root()) + "/glyphora-dos-usa.png");
    click(kAddX, kAddY);
    click(kHtmlX, kHtmlY);
    click(kCopyX, kCopyY);
    EXPECT_TRUE(WaitFor([&] { return ReadClipboard(x.Display) == "&#9472;"; }, 5000)) << ReadClipboard(x.Display).toStdString();
    click(kHexX, kHexY);
    click(kCopyX, kCopyY);
    EXPECT_TRUE(WaitFor([&] { return ReadClipboard(x.Display) == "&#x2500;"; }, 5000)) << ReadClipboard(x.Display).toStdString();

    // Another program saves meanwhile; Close keeps its key.
    QString text = ReadUtf16Ini(ini);
    ASSERT_FALSE(text.isEmpty());
    WriteUtf16File(ini, text + "\r\n[E2eMeanwhile]\r\nKey=kept\r\n");
    click(kCloseX, kCloseY);
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Glyphora$", 300) == 0; }, 10000));
    ASSERT_TRUE(WaitFor([&] { return ReadUtf16Ini(ini).contains("Charset=17\r\n"); }, 5000)) << ReadUtf16Ini(ini).toStdString();
    text = ReadUtf16Ini(ini);
    EXPECT_TRUE(text.contains("HTML=1\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Key=kept\r\n")) << text.toStdString();

    // Quillon's own close writes the section as Glyphora left it.
    QuitByKeys(x.Display, main, quillon);
    ASSERT_EQ(quillon->state(), QProcess::NotRunning);
    text = ReadUtf16Ini(ini);
    const qsizetype at = text.indexOf("[GlyphoraWindow]");
    ASSERT_GE(at, 0) << text.toStdString();
    const QString section = text.mid(at, text.indexOf("\r\n[", at + 1) - at);
    EXPECT_TRUE(section.contains("Charset=17\r\n")) << section.toStdString();
    EXPECT_TRUE(section.contains("HTML=1\r\n")) << section.toStdString();
}

// Started on its own with the shipped charts: Ctrl+F and "GRINNING" find U+1F600 in the Supplementary Multilingual
// Plane's chart; added and copied as text it is the one character (read back with xclip).
TEST(GlyphoraXvfb, ANameSearchFindsAndCopiesACharacterAboveThePlane) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (!XclipInstalled()) GTEST_SKIP() << "xclip is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    ASSERT_TRUE(QFileInfo::exists(copy.App + "/Glyphora"));
    ASSERT_TRUE(copy.InstallDataFolder("[GlyphoraWindow]\r\nFont=DejaVu Sans\r\n"));
    for (const char* f : {"/Data/UnicodeIntervals.ini", "/Data/UnicodeData.ini"})
        QFile::copy(QvTestSourceDir() + "/InstallData" + f, copy.DataFolder + f);
    TChild glyphora;
    glyphora->setProcessEnvironment(copy.Environment("xcb", x.Display));
    glyphora->start(copy.App + "/Glyphora", {});
    ASSERT_TRUE(glyphora->waitForStarted(5000));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = WindowByName(x.Display, "^Glyphora$", 300)) != 0; }, 20000));
    QThread::msleep(800);
    Keys(x.Display, window, {"ctrl+f"});
    QThread::msleep(300);
    Xdotool(x.Display, {"type", "--delay", "30", "GRINNING"});
    Keys(x.Display, window, {"Return"});
    QThread::msleep(800);
    GrabWindow(x.Display, window, QRect(0, 0, 769, 631)).save(qEnvironmentVariable("QV_SHOTS", copy.Root()) + "/glyphora-grinning.png");
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(kAddX), QString::number(kAddY), "click", "1"});
    QThread::msleep(400);
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(kCopyX), QString::number(kCopyY), "click", "1"});
    const QString grinning = QString::fromUcs4(U"\U0001F600", 1);
    EXPECT_TRUE(WaitFor([&] { return ReadClipboard(x.Display) == grinning; }, 5000)) << ReadClipboard(x.Display).toStdString();
    glyphora->terminate();
    glyphora->waitForFinished(5000);
}
