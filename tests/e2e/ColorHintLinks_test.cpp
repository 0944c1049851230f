// The real program under Xvfb as a user meets three editor tools: the mouse resting on a CSS colour literal shows
// the colour popup and a click on its rgb() form rewrites the literal; Ctrl+click on an https address hands it to
// the desktop's opener (a stand-in xdg-open first on PATH records it); in a binary document's hex view Ctrl+C puts
// the selected bytes on the X clipboard and Ctrl+V inserts them again. With QV_E2E_SHOTS set, screenshots go there.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace color_hint_links_e2e {

QString ReadXClipboardLatin1(const QString& display)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    p.setProcessEnvironment(env);
    p.start("xclip", {"-o", "-selection", "clipboard"});
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return QString();
    }
    return QString::fromLatin1(p.readAllStandardOutput());
}

bool XclipInstalled()
{
    QProcess p;
    p.start("xclip", {"-version"});
    return p.waitForFinished(3000) && p.exitStatus() == QProcess::NormalExit;
}

}  // namespace color_hint_links_e2e



TEST(ColorHintLinksXvfb, ColourPopupRewritesUrlClickOpensHexClipboard)
{
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=1\r\n[EditorMisc]\r\nURLAware=1\r\n"
                                                      "EnableColorHint=1\r\n")));
    const QString bin = copy.Root() + "/bin", opened = copy.Root() + "/opened.txt";
    PutTestFile(bin + "/xdg-open", "#!/bin/sh\necho \"$@\" >> '" + opened.toUtf8() + "'\n");
    QFile::setPermissions(bin + "/xdg-open", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Rows of literals side by side, so that the mouse rests on one wherever it stands.
    QByteArray css;
    for (int i = 0; i < 200; ++i) css += QByteArray("#336699").repeated(30) + "\n";
    const QString cssFile = copy.Root() + "/src/colours.css";
    PutTestFile(cssFile, css);
    TXvfb x;
    ASSERT_TRUE(x.Start());
    QProcessEnvironment env = copy.Environment(QStringLiteral("xcb"), x.Display);
    env.insert("PATH", bin + ":" + env.value("PATH"));
    TChild q;
    copy.Start(q, {cssFile}, env);
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    const QString active = QStringLiteral("PageControlChanged() - Active: ") + cssFile;
    ASSERT_TRUE(WaitFor([&] { return trace().contains(active); }, 20000));
    QString t = trace();
    qsizetype at = t.lastIndexOf(active);
    QRect r = EditorRect(t.mid(at, t.indexOf(u'\n', at) - at));
    ASSERT_GT(r.height(), 200);
    QThread::msleep(500);
    const QString shots = qEnvironmentVariable("QV_E2E_SHOTS");
    auto shot = [&](const char* name) {
        if (!shots.isEmpty())
            SaveScreenshot(x.Display, shots + "/" + name);
    };
    auto mouse = [&](const QStringList& steps) {
        Xdotool(x.Display, QStringList{"mousemove", "--window", QString::number(window)} + steps, 5000);
    };

    // The colour popup, and its rgb() form clicked.
    int from = int(t.size());
    const QPoint rest = r.center() + QPoint(4, 2);
    mouse({QString::number(r.center().x()), QString::number(r.center().y())});
    QThread::msleep(100);
    mouse({QString::number(rest.x()), QString::number(rest.y())});
    // The popup placed for the last rest: on a loaded machine the first move's popup can come up before the second
    // move hides it again, and its label's place is gone with it.
    const QRegularExpression shown(QStringLiteral("ShowColorHint\\(\\) - Shown: #336699 rgb\\(51,102,153\\) \\| RGB at "
                                                  "(\\d+),(\\d+) \\| mouse at %1,%2\r?\n").arg(rest.x()).arg(rest.y()));
    QRegularExpressionMatch m;
    ASSERT_TRUE(WaitFor([&] { return (m = shown.match(trace().mid(from))).hasMatch(); }, 10000))
        << trace().right(1500).toStdString();
    shot("colour-popup.png");
    from = int(trace().size());
    mouse({m.captured(1), m.captured(2)});
    QThread::msleep(200);
    Xdotool(x.Display, {"click", "1"}, 5000);
    ASSERT_TRUE(WaitFor([&] { return trace().mid(from).contains("ConvertColorUnderCursor() - Written: rgb(51,102,153) |"); }, 8000))
        << trace().mid(from).toStdString();
    Keys(x.Display, window, {"ctrl+s"});
    ASSERT_TRUE(WaitFor([&] { return trace().mid(from).contains("SaveFile() - Saved: " + cssFile + " |"); }, 8000))
        << trace().mid(from).toStdString();
    ASSERT_TRUE(ReadAll(cssFile).contains("rgb(51,102,153)"));
    EXPECT_EQ(ReadAll(cssFile).count("rgb(51,102,153)"), 1);
    EXPECT_EQ(ReadAll(cssFile).count("#336699"), 200 * 30 - 1);
    shot("colour-rewritten.png");

    // Ctrl+click on an address.
    QByteArray links;
    for (int i = 0; i < 200; ++i) links += QByteArray("https://quillon.test/page ").repeated(6) + "\n";
    const QString linkFile = copy.Root() + "/src/links.txt";
    PutTestFile(linkFile, links);
    TChild q2;
    copy.Start(q2, {linkFile}, env);
    const QString linkActive = QStringLiteral("PageControlChanged() - Active: ") + linkFile;
    ASSERT_TRUE(WaitFor([&] { return trace().contains(linkActive); }, 20000));
    QThread::msleep(500);
    mouse({QString::number(r.center().x()), QString::number(r.center().y())});
    Xdotool(x.Display, {"keydown", "ctrl", "click", "1", "keyup", "ctrl"}, 5000);
    EXPECT_TRUE(WaitFor([&] { return ReadAll(opened).contains("https://quillon.test/page"); }, 8000))
        << ReadAll(opened).constData();

    // The hex view's clipboard in a binary document.
    if (!color_hint_links_e2e::XclipInstalled()) GTEST_SKIP() << "xclip is not installed";
    const QString binFile = copy.Root() + "/data.bin";
    WriteTestFile(binFile, "ABCDEFGH");
    TChild q3;
    copy.Start(q3, {"/BIN", binFile}, env);
    ASSERT_TRUE(WaitFor([&] { return trace().contains("LoadFile() - Loaded: " + binFile + " |"); }, 10000));
    QThread::msleep(800);
    Keys(x.Display, window, {"ctrl+Home", "shift+Right", "shift+Right", "shift+Right"});
    QThread::msleep(200);
    Keys(x.Display, window, {"ctrl+c"});
    EXPECT_TRUE(WaitFor([&] { return color_hint_links_e2e::ReadXClipboardLatin1(x.Display) == QStringLiteral("ABC"); }, 5000))
        << color_hint_links_e2e::ReadXClipboardLatin1(x.Display).toStdString();
    Keys(x.Display, window, {"ctrl+End"});
    QThread::msleep(200);
    Keys(x.Display, window, {"ctrl+v"});
    QThread::msleep(200);
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(binFile) == "ABCDEFGHABC"; }, 8000)) << ReadAll(binFile).constData();
    shot("hex-pasted.png");
}
