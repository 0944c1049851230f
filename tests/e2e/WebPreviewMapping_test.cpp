// A local server mapping in the real program under Xvfb: added through Html > Preview > Mapping options... (the
// settings dialog's Preview page and its mapping dialog), the tab preview of a file below the mapped folder asks
// the local web server for the page (the server's log shows it), and Get HTML source opens the server's answer as
// "[HTML] - index.php".
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace web_mapping_e2e {
using namespace e2e;

namespace {
// A plain web server on loopback (Python's http.server on a free port); its log is its standard error.
struct TLocalServer {
    QProcess P;
    int Port = 0;
    QByteArray Log;
    bool Start(const QString& Root)
    {
        P.setProcessChannelMode(QProcess::MergedChannels);
        P.start("python3", {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", Root});
        if (!P.waitForStarted(10000)) return false;
        static const QRegularExpression port(QStringLiteral("port (\\d+)"));
        return WaitFor([&] {
            P.waitForReadyRead(100);
            Log += P.readAll();
            const auto m = port.match(QString::fromLatin1(Log));
            if (m.hasMatch()) Port = m.captured(1).toInt();
            return Port > 0;
        }, 10000);
    }
    QString Read()
    {
        P.waitForReadyRead(100);
        Log += P.readAll();
        return QString::fromLatin1(Log);
    }
    ~TLocalServer()
    {
        P.kill();
        P.waitForFinished(5000);
    }
};
}  // namespace

TEST(WebPreviewMappingXvfb, MappingFromTheSettingsReachesTheLocalServer) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir root;
    const QString docs = root.path() + "/docs", srv = root.path() + "/srv";
    const QString file = docs + "/index.php";
    PutTestFile(file, "<?php echo 'local'; ?>\n");
    PutTestFile(srv + "/index.php", "<p>made by the server</p>\n");
    TLocalServer server;
    ASSERT_TRUE(server.Start(srv)) << server.Log.constData();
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

    // Html > Preview > Mapping options...
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"HtmlMenu", "MappingsMenu", "MapOptions"}));
    qulonglong settings = 0;
    ASSERT_TRUE(WaitFor([&] { return (settings = WindowByName(x.Display, "^ ?Settings")) != 0; }, 10000));
    ASSERT_TRUE(PressDialogControl(x.Display, settings, copy.TraceFile(), "btnMapAdd"));
    qulonglong map = 0;
    ASSERT_TRUE(WaitFor([&] { return (map = WindowByName(x.Display, "^ ?Localhost mapping$")) != 0; }, 5000));
    QThread::msleep(300);
    for (auto [field, text] : {std::pair{"txtName", QStringLiteral("local")}, std::pair{"txtFrom", docs},
                               std::pair{"txtTo", QStringLiteral("http://127.0.0.1:%1").arg(server.Port)}}) {
        ASSERT_TRUE(PressDialogControl(x.Display, map, copy.TraceFile(), field)) << field;
        Xdotool(x.Display, {"key", "--clearmodifiers", "ctrl+a"});
        Xdotool(x.Display, {"type", "--delay", "10", text}, 20000);
    }
    QDir().mkpath(QDir::tempPath() + "/qv-shots");
    SaveScreenshot(x.Display, QDir::tempPath() + "/qv-shots/mapping-dialog.png");
    Xdotool(x.Display, {"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^ ?Localhost mapping$") == 0; }, 5000));
    // OK, the settings dialog's default button.
    Xdotool(x.Display, {"windowfocus", "--sync", QString::number(settings)});
    QThread::msleep(300);
    Xdotool(x.Display, {"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^ ?Settings") == 0; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(copy.DataFolder + "/Quillon.ini").size() > 0; }, 5000));

    // The tab preview: the engine asks the server for the mapped address.
    window = WaitQuillonWindow(x.Display);
    Keys(x.Display, window, {"shift+F9"});
    EXPECT_TRUE(WaitFor([&] { return server.Read().contains("GET /index.php"); }, 30000)) << server.Read().toStdString();
    window = WaitQuillonWindow(x.Display);
    Keys(x.Display, window, {"shift+F9"});
    QThread::msleep(500);

    // Html > Preview > Get HTML source: the server's page opens as "[HTML] - index.php".
    window = WaitQuillonWindow(x.Display);
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"HtmlMenu", "MappingsMenu", "ElMenuItem386"}));
    const QString fetched = copy.DataFolder + "/temp/[HTML] - index.php";
    EXPECT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + fetched); }, 20000));
    EXPECT_EQ(ReadAll(fetched), "<p>made by the server</p>\n");
}

}  // namespace web_mapping_e2e
