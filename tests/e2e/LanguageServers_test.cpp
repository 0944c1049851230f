// A project's language server in the real program under Xvfb, tried as a new user would: a project made here
// (util.h declaring add, util.cpp, main.cpp calling it, compile_commands.json) served by the real clangd, named on
// the command line with main.cpp: the trust question is answered, the server runs, "ad" + Ctrl+Space lists add and
// Enter inserts it (read back from the saved file), the mouse resting on add shows the hover popup with the
// declaration and its links, and Project > Close ends the server. What is shown is read from the trace; with
// QV_E2E_SHOTS set, a screenshot of the popup goes there.
#include "E2eSupport.h"
#include "common/MemIni.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>

#include <gtest/gtest.h>

using namespace e2e;

TEST(LanguageServersXvfb, ClangdCompletesAndHoversInAProjectFromTheCommandLine) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const QString clangd = QStandardPaths::findExecutable("clangd");
    if (clangd.isEmpty()) GTEST_SKIP() << "clangd is not installed (scripts/install-deps.sh)";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.cpp=C++\r\n"
                                                      "[C++]\r\nFile=cpp.syx\r\n[Syntaxlist]\r\nList=C++\r\nCount=1\r\n")));
    const QString proj = copy.Root() + "/proj";
    PutTestFile(proj + "/util.h", "int add(int, int);\n");
    PutTestFile(proj + "/util.cpp", "#include \"util.h\"\nint add(int a, int b) { return a + b; }\n");
    // Rows of calls, so that the mouse resting in the middle of the editor is on add wherever it stands.
    QByteArray text = "#include \"util.h\"\nint main() {\n  int r = 0;\n  return \n";
    for (int i = 0; i < 120; ++i) text += "  r = " + QByteArray("add(r,r)+").repeated(20) + "0;\n";
    text += "}\n";
    const QString main = proj + "/main.cpp";
    PutTestFile(main, text);
    PutTestFile(proj + "/compile_commands.json",
                "[{\"directory\": \"" + proj.toUtf8() + "\", \"file\": \"main.cpp\", \"command\": \"c++ -c main.cpp\"}]\n");
    PutTestFile(proj + "/p.qvproj", ("[Settings]\r\n" + proj + "/p.qvpcfg\r\n\r\n[OpenFiles]\r\n\r\n").toUtf8());
    PutTestFile(proj + "/p.qvpcfg", Utf16WithMark(
                                        "[Project]\r\nVersion=6\r\n[LSP]\r\nCount=1\r\n[LSP0]\r\nServerName=clangd\r\nServerPath=" +
                                        clangd + "\r\nArguments=--log=error\r\nExtensions=cpp;h=cpp|\r\nCommandline=1\r\nPathList=" +
                                        proj + "\r\nEnableLogFile=1\r\nLogCommunication=1\r\nLogFile=" + proj + "/clangd.log\r\n"));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {proj + "/p.qvproj", main}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    auto traced = [&](int from, const QString& line, int ms = 20000) {
        const bool ok = WaitFor([&] { return trace().mid(from).contains(line); }, ms);
        EXPECT_TRUE(ok) << line.toStdString() << "\n-- trace tail --\n" << trace().right(2000).toStdString();
        return ok;
    };

    // The first start of the project's server asks whether it may run: yes.
    ASSERT_TRUE(WaitFor([&] {
        AnswerShown(x.Display, "^Confirm");
        return trace().contains("LSP - clangd is running!");
    }, 60000)) << trace().right(2000).toStdString();
    const QString active = QStringLiteral("PageControlChanged() - Active: ") + main;
    ASSERT_TRUE(WaitFor([&] { return trace().contains(active); }, 20000));
    QString t = trace();
    const qsizetype at = t.lastIndexOf(active);
    const QRect r = EditorRect(t.mid(at, t.indexOf(u'\n', at) - at));
    ASSERT_GT(r.height(), 200);
    QThread::msleep(1500);   // clangd reads the file

    // "ad" and Ctrl+Space: the server's list holds add; Enter inserts it.
    int from = int(trace().size());
    Keys(x.Display, window, {"ctrl+Home", "Down", "Down", "Down", "End", "a", "d", "ctrl+space"});
    ASSERT_TRUE(WaitFor([&] {
        const QString s = trace().mid(from);
        const qsizetype p = s.indexOf("ShowCompletionPopup() - Entries: ");
        return p >= 0 && s.mid(p, s.indexOf(u'\n', p) - p).contains("add");
    }, 20000)) << trace().right(2000).toStdString();
    // Saved at once, while Tab would still walk the snippet's arguments: their markers reach neither the file nor
    // the server.
    Keys(x.Display, window, {"Return", "ctrl+s"});
    QByteArray saved;
    EXPECT_TRUE(WaitFor([&] { return (saved = ReadAll(main)).contains("  return add("); }, 5000)) << saved.left(200).constData();
    EXPECT_FALSE(saved.contains("{#")) << saved.left(200).constData();
    EXPECT_TRUE(WaitFor([&] { return ReadAll(proj + "/clangd.log").contains("textDocument/didSave"); }, 10000));
    EXPECT_FALSE(ReadAll(proj + "/clangd.log").contains("{#"));

    // The mouse resting on add: the popup with the declaration and the links the server supports.
    const QString shots = qEnvironmentVariable("QV_E2E_SHOTS");
    bool shown = false;
    from = int(trace().size());
    for (int dx = 0; dx < 90 && !shown; dx += 9) {
        const QPoint p(r.center().x() + dx, r.center().y());
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(p.x()), QString::number(p.y())}, 5000);
        QThread::msleep(100);
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(p.x() + 1), QString::number(p.y())}, 5000);
        shown = WaitFor([&] {
            const QString s = trace().mid(from);
            const qsizetype h = s.lastIndexOf("LSPHover - Shown: ");
            return h >= 0 && s.mid(h, s.indexOf(u'\n', h) - h).contains("add");
        }, 4000);
    }
    ASSERT_TRUE(shown) << trace().right(2000).toStdString();
    {
        const QString s = trace().mid(from);
        const qsizetype h = s.lastIndexOf("LSPHover - Shown: ");
        const QString line = s.mid(h, s.indexOf(u'\n', h) - h);
        EXPECT_TRUE(line.contains("int add(int, int)") || line.contains("int add(int")) << line.toStdString();
        EXPECT_TRUE(line.contains("| Links: ") && line.contains("Definition") && line.contains("References"))
            << line.toStdString();
    }
    if (!shots.isEmpty())
        SaveScreenshot(x.Display, shots + "/lsp-hover.png");
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), "5", "5"}, 5000);

    // Closing the program (the edited file not saved again) ends it and its server.
    for (int i = 0; i < 3 && q->state() == QProcess::Running; ++i) {
        Keys(x.Display, window, {"ctrl+q"});
        if (!q->waitForFinished(3000)) Xdotool(x.Display, {"key", "n"});
        q->waitForFinished(3000);
    }
    EXPECT_EQ(q->state(), QProcess::NotRunning);
}

// Two servers of one project, tried as a new user would: clangd for C++ and pylsp for Python, both logging their
// communication to a file. Opened from the command line, each shows "Initializing" and "is running!"; what is typed
// reaches each server (its log); a removed semicolon gets clangd's diagnostic and an undefined name pyflakes'
// (read from the trace of the marks set; a screenshot of the marks with QV_E2E_SHOTS); the servers' own log lines
// reach the message panel; Project > Close ends both: each by itself after the shutdown and exit the client sent
// (code 0), or, still running when the client's exit grace of a second ends (a loaded machine), ended by the client
// (254).
TEST(LanguageServersXvfb, ClangdAndPylspServeTheirFilesAndEndWithTheProject) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const QString clangd = QStandardPaths::findExecutable("clangd"), pylsp = QStandardPaths::findExecutable("pylsp");
    if (clangd.isEmpty() || pylsp.isEmpty()) GTEST_SKIP() << "clangd or pylsp is not installed (scripts/install-deps.sh)";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n[EditorMisc]\r\nDocSwitchEnable=0\r\n"
                                                      "[FileExt]\r\n.cpp=C++\r\n[C++]\r\nFile=cpp.syx\r\n[Syntaxlist]\r\nList=C++\r\nCount=1\r\n")));
    const QString proj = copy.Root() + "/proj";
    PutTestFile(proj + "/util.h", "int add(int, int);\n");
    const QString main = proj + "/main.cpp", app = proj + "/app.py";
    PutTestFile(main, "#include \"util.h\"\nint main() {\n  return add(1, 2);\n}\n");
    PutTestFile(app, "import os\nprint(os.path.join(\"a\", \"b\"))\n");
    PutTestFile(proj + "/compile_commands.json",
                "[{\"directory\": \"" + proj.toUtf8() + "\", \"file\": \"main.cpp\", \"command\": \"c++ -c main.cpp\"}]\n");
    PutTestFile(proj + "/p.qvproj", ("[Settings]\r\n" + proj + "/p.qvpcfg\r\n\r\n[OpenFiles]\r\n\r\n").toUtf8());
    auto server = [&](int i, const QString& name, const QString& path, const QString& args, const QString& ext) {
        return QStringLiteral("[LSP%1]\r\nServerName=%2\r\nServerPath=%3\r\nArguments=%4\r\nExtensions=%5\r\nCommandline=1\r\n"
                              "PathList=%6\r\nEnableLogFile=1\r\nLogCommunication=1\r\nLogFile=%6/%2.log\r\n")
            .arg(i).arg(name, path, args, ext, proj);
    };
    PutTestFile(proj + "/p.qvpcfg", Utf16WithMark(
                                        "[Project]\r\nVersion=6\r\n[LSP]\r\nCount=2\r\n" +
                                        server(0, "clangd", clangd, "--log=info", "cpp;h=cpp|") +
                                        server(1, "pylsp", pylsp, "", "py=python|")));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {proj + "/p.qvproj", main, app}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    ASSERT_TRUE(WaitFor([&] {
        AnswerShown(x.Display, "^Confirm");
        const QString t = trace();
        return t.contains("LSP - clangd is running!") && t.contains("LSP - pylsp is running!");
    }, 60000)) << trace().right(2000).toStdString();
    {
        const QString t = trace();
        EXPECT_TRUE(t.contains("LSP - Initializing clangd"));
        EXPECT_TRUE(t.contains("LSP - Initializing pylsp"));
        // clangd's own log lines (standard error, shown while its communication is logged).
        EXPECT_TRUE(t.contains(QRegularExpression("LSP - [A-Za-z]+: .*clangd version"))) << t.right(2000).toStdString();
    }
    auto activate = [&](const QString& file) {
        for (int tab = 0; tab < 3 && !WindowCaption(x.Display, window).endsWith(file); ++tab) {
            Keys(x.Display, window, {"ctrl+Tab"});
            WaitFor([&] { return WindowCaption(x.Display, window).endsWith(file); }, 1000);
        }
        EXPECT_TRUE(WindowCaption(x.Display, window).endsWith(file)) << WindowCaption(x.Display, window).toStdString();
    };
    auto marks = [&](const QString& file) {
        const QString t = trace(), mark = "LSPDiagnostics - " + file + " | ";
        const qsizetype at = t.lastIndexOf(mark);
        return at < 0 ? QString() : t.mid(at + mark.size(), t.indexOf(u'\n', at) - at - mark.size());
    };

    // The C++ file: the semicolon after the call removed; clangd names it (an error, severity 1) at the call's
    // line or the brace after it.
    activate(main);
    QThread::msleep(1000);
    Keys(x.Display, window, {"ctrl+Home", "Down", "Down", "End", "BackSpace"});
    EXPECT_TRUE(WaitFor([&] { return marks(main).contains(QRegularExpression("^[23]:\\d+ 1 .*expected ';'", QRegularExpression::CaseInsensitiveOption)); }, 30000))
        << marks(main).toStdString() << "\n" << trace().right(1500).toStdString();
    EXPECT_TRUE(WaitFor([&] { return ReadAll(proj + "/clangd.log").contains("textDocument/didChange"); }, 5000));
    const QString shots = qEnvironmentVariable("QV_E2E_SHOTS");
    if (!shots.isEmpty())
        SaveScreenshot(x.Display, shots + "/lsp-diagnostic.png");

    // The Python file: an undefined name typed at its end; pyflakes names it.
    activate(app);
    Keys(x.Display, window, {"ctrl+End", "n", "o", "p", "e", "underscore", "n", "a", "m", "e", "Return"});
    EXPECT_TRUE(WaitFor([&] { return marks(app).contains("undefined name 'nope_name'"); }, 30000))
        << marks(app).toStdString() << "\n" << trace().right(1500).toStdString();
    EXPECT_TRUE(WaitFor([&] { return ReadAll(proj + "/pylsp.log").contains("textDocument/didChange"); }, 5000));

    // Project > Close (its documents stay open): both servers end with code 0.
    const int from = int(trace().size());
    Keys(x.Display, window, {"alt+p"});
    QRect close;
    ASSERT_TRUE(WaitFor([&] {
        const QString t = trace(), mark = "ProjectMenu - ProjectClose | Enabled=1 | Rect=";
        const qsizetype at = t.lastIndexOf(mark);
        if (at < 0) return false;
        const QStringList n = t.mid(at + mark.size(), t.indexOf(u'\n', at) - at - mark.size()).trimmed().split(u',');
        if (n.size() == 4) close = QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
        return close.isValid();
    }, 5000));
    Xdotool(x.Display, {"mousemove", QString::number(close.center().x()), QString::number(close.center().y()), "click", "1"});
    ASSERT_TRUE(WaitFor([&] { return trace().mid(from).contains("Prompt() - Close the documents of the project too?"); }, 5000));
    ASSERT_TRUE(WaitFor([&] {
        QThread::msleep(300);
        AnswerShown(x.Display, "^Confirm", "n");  // No: the documents stay open
        return trace().mid(from).contains("CloseProject() - DONE!");
    }, 10000)) << trace().mid(from).right(1500).toStdString();
    auto ended = [&](const QString& t, const QString& name) {
        if (t.contains("LSP - " + name + ": 0")) return true;
        if (!t.contains("LSP - " + name + ": 254")) return false;
        const QByteArray log = ReadAll(proj + "/" + name + ".log");
        const qsizetype shutdown = log.lastIndexOf("\"method\": \"shutdown\"");
        return shutdown >= 0 && log.indexOf("\"method\": \"exit\"", shutdown) > shutdown;
    };
    EXPECT_TRUE(WaitFor([&] {
        const QString t = trace().mid(from);
        return ended(t, "clangd") && ended(t, "pylsp");
    }, 15000)) << trace().mid(from).right(2000).toStdString();

    for (int i = 0; i < 3 && q->state() == QProcess::Running; ++i) {
        Keys(x.Display, window, {"ctrl+q"});
        if (!q->waitForFinished(3000)) AnswerShown(x.Display, "^Qv Quillon Message", "n");
        q->waitForFinished(3000);
    }
    EXPECT_EQ(q->state(), QProcess::NotRunning);
}

namespace language_servers_e2e {

// The most common strongly red or rose colour of an image (hue 330..360 or 0..12, saturated), and how many
// pixels have it; invalid when there is none.
QColor MostCommonRed(const QImage& Img, int* Count = nullptr) {
    QHash<QRgb, int> n;
    for (int y = 0; y < Img.height(); ++y)
        for (int x = 0; x < Img.width(); ++x) {
            const QColor c = Img.pixelColor(x, y);
            const int h = c.hsvHue();
            if (c.hsvSaturation() > 90 && (h >= 330 || (h >= 0 && h <= 12))) ++n[c.rgb()];
        }
    QRgb best = 0;
    int most = 0;
    for (auto it = n.cbegin(); it != n.cend(); ++it)
        if (it.value() > most) most = it.value(), best = it.key();
    if (Count) *Count = most;
    return most ? QColor(best) : QColor();
}

// Whether a solid square of Side pixels of colour C lies in the image (a gutter box; the thin wave has none).
bool HasSolidSquare(const QImage& Img, const QColor& C, int Side) {
    for (int y = 0; y + Side <= Img.height(); ++y)
        for (int x = 0; x + Side <= Img.width(); ++x) {
            bool all = true;
            for (int dy = 0; dy < Side && all; ++dy)
                for (int dx = 0; dx < Side && all; ++dx) all = Img.pixel(x + dx, y + dy) == C.rgb();
            if (all) return true;
        }
    return false;
}

double Luminance(const QColor& C) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(C.redF()) + 0.7152 * lin(C.greenF()) + 0.0722 * lin(C.blueF());
}

}  // namespace language_servers_e2e

// pylsp's error on an undefined name, seen in the light default theme and in "Windows 11 Dark": a wave in the
// theme's error colour standing out from the page by at least 3:1 (read from the screen), a box in the gutter on
// its line, and "1 error" in the status bar.
TEST(LanguageServersXvfb, PylspErrorIsSeenInTheLightAndTheDarkTheme) {
    using namespace language_servers_e2e;
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const QString pylsp = QStandardPaths::findExecutable("pylsp");
    if (pylsp.isEmpty()) GTEST_SKIP() << "pylsp is not installed (scripts/install-deps.sh)";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    // A first start: the settings come from the template and the themes are listed in them.
    QFile::remove(copy.DataFolder + "/Quillon.ini");
    const QString src = QvTestSourceDir() + "/InstallData";
    for (const char* dir : {"/Styles", "/Syntax color themes"}) {
        QDir().mkpath(copy.DataFolder + dir);
        for (const QString& f : QDir(src + dir).entryList(QDir::Files)) QFile::copy(src + dir + "/" + f, copy.DataFolder + dir + "/" + f);
    }
    const QString proj = copy.Root() + "/proj", file = proj + "/a.py";
    PutTestFile(file, "import os\n\nprint(undefined_thing)\nx = os.path\n");
    PutTestFile(proj + "/p.qvproj", ("[Settings]\r\n" + proj + "/p.qvpcfg\r\n\r\n[OpenFiles]\r\n\r\n").toUtf8());
    PutTestFile(proj + "/p.qvpcfg", Utf16WithMark(QStringLiteral("[Project]\r\nVersion=6\r\n[LSP]\r\nCount=1\r\n[LSP0]\r\nServerName=pylsp\r\n"
                                                                 "ServerPath=%1\r\nExtensions=.py=python|\r\nCommandline=1\r\nPathList=%2|\r\n")
                                                      .arg(pylsp, proj)));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    auto trace = [&] { return QString::fromUtf8(ReadAll(copy.TraceFile())); };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (dark) {
            TMemIniFileW ini(copy.DataFolder + "/Quillon.ini", 1200);
            ini.WriteString("VisualThemes", "ActiveTheme", "Windows 11 Dark");
            ini.UpdateFile();
        }
        const qsizetype from = trace().size();
        TChild q;
        copy.Start(q, {"/NOREOPEN", proj + "/p.qvproj", file}, copy.Environment("xcb", x.Display));
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
        ASSERT_TRUE(WaitFor([&] {
            AnswerShown(x.Display, "^Confirm");
            return trace().mid(from).contains("LSPDiagnostics - " + file + " | 2:6 1 undefined name 'undefined_thing'");
        }, 60000)) << trace().right(2000).toStdString();
        EXPECT_TRUE(WaitFor([&] { return trace().mid(from).contains("DiagnosticsStatus | Text=1 error"); }, 10000));
        // The editor: the page's colour is the most common one; the error's ink is the most common red there.
        const QRect area = LastTracedRect(copy.TraceFile(), "PageControlChanged() - Active: " + file, from);
        ASSERT_GT(area.width(), 100) << "the editor's place is not in the trace";
        QImage img;
        QColor ink;
        int inkPixels = 0;
        ASSERT_TRUE(WaitFor([&] {
            img = GrabWindow(x.Display, window, area);
            ink = MostCommonRed(img, &inkPixels);
            return ink.isValid() && inkPixels >= 40;
        }, 10000)) << inkPixels;
        const QColor page = MostCommonColour(img);
        if (dark) EXPECT_LT(page.lightness(), 80) << "the dark theme's page";
        else EXPECT_GT(page.lightness(), 200) << "the light theme's page";
        const double a = Luminance(ink), b = Luminance(page);
        const double contrast = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        EXPECT_GE(contrast, 3.0) << ink.name().toStdString() << " on " << page.name().toStdString();
        EXPECT_TRUE(HasSolidSquare(img, ink, 5)) << "the gutter box in the same colour";
        ShotIntoTempFolder(x.Display, dark ? "pylsp-diagnostics-dark" : "pylsp-diagnostics-light");
        QuitByKeys(x.Display, window, q);
        ASSERT_EQ(q->state(), QProcess::NotRunning);
    }
}
