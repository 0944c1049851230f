// The real program under Xvfb, as a new user tries its panels and help: Shift+Alt+F11 shows the messages, the
// panel is there again after Ctrl+Q and a new start, View > Panels > Messages hides it; Help > Contents hands the
// manual beside the program to the desktop, Help > Latest Changes opens the history as a document.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace DockPanels_test {

struct TDockRun {
    TChild Process;
    qulonglong Window = 0;
};

bool StartAndShow(TPortableCopy& Copy, TDockRun& Run, const QProcessEnvironment& Env, int Nth) {
    Copy.Start(Run.Process, {}, Env);
    if (!WaitFor([&] { return ReadAll(Copy.TraceFile()).count("StartupTimer() - Done!") >= Nth; }, 60000)) return false;
    return WaitFor([&] { return (Run.Window = QuillonWindow(Env.value("DISPLAY"))) != 0; }, 20000);
}

bool Quit(const QString& Display, TDockRun& Run) {
    QuitByKeys(Display, Run.Window, Run.Process);
    return Run.Process->state() == QProcess::NotRunning;
}

// The message panel's visibility as the closing program saved it.
QByteArray MessageEntry(const TPortableCopy& Copy) {
    const QByteArray xml = ReadAll(Copy.DataFolder + "/Data/DockLayout.xml");
    const qsizetype at = xml.indexOf("Name=\"BottomPanelMessage\"");
    return at < 0 ? QByteArray() : xml.mid(at, xml.indexOf('>', at) - at);
}

}  // namespace DockPanels_test

using namespace DockPanels_test;

TEST(DockPanelsXvfb, MessagesComeBackAfterARestartAndHelpGoesOnlineOrToTheHistory) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(""));
    PutTestFile(copy.DataFolder + "/ReadMe/History.txt", "Quillon history\n");
    // The desktop's opener: records what it is given.
    const QString bin = copy.Root() + "/bin", opened = copy.Root() + "/opened.txt";
    PutTestFile(bin + "/xdg-open", "#!/bin/sh\necho \"$@\" >> '" + opened.toUtf8() + "'\n");
    QFile::setPermissions(bin + "/xdg-open", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = copy.Environment("xcb", x.Display);
    env.insert("PATH", bin + ":" + env.value("PATH"));
    {
        TDockRun run;
        ASSERT_TRUE(StartAndShow(copy, run, env, 1));
        ASSERT_TRUE(Keys(x.Display, run.Window, {"shift+alt+F11"}));
        QThread::msleep(500);
        ASSERT_TRUE(Quit(x.Display, run));
    }
    EXPECT_TRUE(MessageEntry(copy).contains("Visible=\"true\"")) << MessageEntry(copy).constData();
    {
        TDockRun run;
        ASSERT_TRUE(StartAndShow(copy, run, env, 2));
        // View > Panels > Messages.
        ASSERT_TRUE(ChooseMenuEntry(x.Display, run.Window, copy.TraceFile(), {"ViewMenu", "ViewPanels", "ViewMessagePanel"}));
        QThread::msleep(300);
        // Help > Contents and Help > Latest Changes through the menu search (Alt+H is taken by the Html menu).
        auto runEntry = [&](const char* Text) { return RunMenuSearch(x.Display, run.Window, copy.TraceFile(), Text); };
        ASSERT_TRUE(runEntry("Contents"));
        EXPECT_TRUE(WaitFor([&] { return ReadAll(opened).contains("/Help/index.htm"); }, 5000));
        ASSERT_TRUE(runEntry("Changes"));
        EXPECT_TRUE(WaitFor([&] { return WindowCaption(x.Display, run.Window).endsWith("/ReadMe/History.txt"); }, 10000))
            << WindowCaption(x.Display, run.Window).toStdString();
        ASSERT_TRUE(Quit(x.Display, run));
    }
    // The panel was shown at the second start, then hidden by its View item.
    EXPECT_TRUE(ReadAll(copy.TraceFile()).count("StartupTimer() - Done!") >= 2);
    EXPECT_TRUE(MessageEntry(copy).contains("Visible=\"false\"")) << MessageEntry(copy).constData();
    // The contents of the manual beside the program.
    const QByteArray address = ReadAll(opened).trimmed();
    EXPECT_EQ(QFileInfo(QString::fromUtf8(address)).canonicalFilePath(), QFileInfo(copy.App + "/Help/index.htm").canonicalFilePath())
        << address.constData();
}

namespace DockPanels_test {

// View > Panels opened by clicks (the menu bar's title, then the Panels entry): each entry's place and tick.
struct TPanelEntry {
    QRect Rect;
    int Checked = -1;
};

QMap<QString, TPanelEntry> OpenPanelsMenu(const QString& Display, qulonglong Window, const TPortableCopy& Copy) {
    QMap<QString, TPanelEntry> out;
    // (the complete lines only: the last may still be being written)
    const auto lines = [&](qsizetype From) { return CompleteTraceLines(QString::fromLatin1(ReadAll(Copy.TraceFile()).mid(From))); };
    const QPoint title = LastTracedRect(Copy.TraceFile(), QStringLiteral("| Menu=ViewMenu |")).center();
    // A panel's first showing may hold the window a while (the web engine loads with the preview): a lost click
    // is tried again once any menu it opened is closed.
    for (int attempt = 0; attempt < 3 && out.isEmpty(); ++attempt) {
        if (attempt > 0) {
            Xdotool(Display, {"key", "Escape"});
            Xdotool(Display, {"key", "Escape"});
            Xdotool(Display, {"mousemove", "0", "0"});
        }

        const qsizetype from = ReadAll(Copy.TraceFile()).size();
        ClickInWindow(Display, Window, title);
        QRect panels;
        if (!WaitFor([&] { return (panels = LastTracedRect(Copy.TraceFile(), QStringLiteral("ViewMenu - ViewPanels | Enabled=1 |"), from)).isValid(); }, 20000))
            continue;
        const qsizetype sub = ReadAll(Copy.TraceFile()).size();
        ClickOnScreen(Display, panels.center());
        // The entries' lines come in one batch, each checkable one followed by its tick.
        const bool complete = WaitFor([&] {
            out.clear();
            for (const QString& line : lines(sub)) {
                const QString l = line.trimmed();  // (its "\r")
                if (!l.startsWith(QLatin1String("ViewPanels - "))) continue;
                const QString name = l.mid(13).section(QStringLiteral(" | "), 0, 0);
                if (l.contains(QLatin1String("| Rect="))) out[name].Rect = EditorRect(l);
                else if (l.contains(QLatin1String("| Checked="))) out[name].Checked = l.section(QStringLiteral("Checked="), 1).left(1).toInt();
            }
            // Every panel's entry placed and ticked or not: a loaded machine may read the batch half written.
            if (!out.contains(QStringLiteral("ViewSearchPanel"))) return false;
            for (auto it = out.cbegin(); it != out.cend(); ++it)
                if (it.key().startsWith(QLatin1String("View")) && it.key().contains(QLatin1String("Panel")) &&
                    (!it.value().Rect.isValid() || it.value().Checked < 0))
                    return false;
            return true;
        }, 20000);
        if (!complete) out.clear();
    }
    return out;
}

// A panel's visibility by its last "Dock <name> | Visible=" line (hidden when it never showed).
int PanelShown(const TPortableCopy& Copy, const QString& Dock) {
    const QString trace = QString::fromLatin1(ReadAll(Copy.TraceFile()));
    const QString mark = QStringLiteral("Dock ") + Dock + QStringLiteral(" | Visible=");
    const qsizetype at = trace.lastIndexOf(mark);
    return at < 0 ? 0 : trace.mid(at + mark.size(), 1).toInt();
}

}  // namespace DockPanels_test

// Each View > Panels entry opened and closed by its click in the real program: after every step every tick says
// whether its panel shows (the Message and Symbol panels showed unticked, the search results ticked while hidden).
// The preview panel's ticks come from the same code; it is left out of the clicks: once its web view has shown
// and gone, this display took no clicks for a minute.
TEST(DockPanelsXvfb, PanelTicksFollowThePanelsAsEachIsOpenedAndClosed) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    // A window manager gives the focus back when a panel that held it goes (the preview's web view).
    TChild wm;
    ASSERT_TRUE(StartOpenbox(x.Display, wm)) << "openbox did not take the display";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(""));
    // The panels' own files, as an installation has them (the symbol panel reads its list at its first showing).
    const QString data = QvTestSourceDir() + "/InstallData/Data/";
    for (const QString& f : QDir(data).entryList(QDir::Files)) QFile::copy(data + f, copy.DataFolder + "/Data/" + f);
    const QString path = copy.Root() + "/docs/page.html";
    PutTestFile(path, "<html>\n<body>\n<p>one</p>\n</body>\n</html>\n");
    const QProcessEnvironment env = copy.Environment("xcb", x.Display);
    TDockRun run;
    copy.Start(run.Process, {path}, env);
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("StartupTimer() - Done!"); }, 60000));
    ASSERT_TRUE(WaitFor([&] { return (run.Window = WindowByName(x.Display, "Quillon - ", 400)) != 0; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return LastTracedRect(copy.TraceFile(), "| Menu=ViewMenu |").isValid(); }, 20000));
    const QList<std::pair<QString, QString>> items = {
        {"ViewMessagePanel", "BottomPanelMessage"},   {"ViewSymbolPanel", "BottomPanelSymbols"},
        {"ViewSearchPanel", "BottomPanelSearch"},     {"ViewCodeExplorerPanel", "SidePanelCodeExplorer"},
        {"ViewClipsPanel", "SidePanelClips"},         {"ViewProjectPanel", "SidePanelProject"},
        {"ViewConvertPanel", "SidePanelConvert"},     {"ViewSitesPanel", "SidePanelSites"},
        {"ViewCmdPromptPanel", "PanelCmdPrompt"},     {"ViewFTPPanel", "SidePanelFTP"},
        {"ViewExplorerPanel1", "SidePanelExplorer1"}, {"ViewDocumentsPanel", "SidePanelDocuments"},
        {"ViewBookmarkPanel", "SidePanelBookmarks"},  {"ViewClipboardHistoryPanel", "PanelClipboardHistory"},
    };
    QStringList wrong;
    auto checkAll = [&](const QMap<QString, TPanelEntry>& menu, const QString& after) {
        for (const auto& [item, dock] : items)
            if (menu.contains(item) && menu.value(item).Checked != PanelShown(copy, dock))
                wrong << QStringLiteral("%1 after %2: ticked %3, shown %4").arg(item, after).arg(menu.value(item).Checked).arg(PanelShown(copy, dock));
    };
    for (const auto& [item, dock] : items) {
        for (const char* step : {"open", "close"}) {
            const QMap<QString, TPanelEntry> menu = OpenPanelsMenu(x.Display, run.Window, copy);
            ASSERT_TRUE(menu.contains(item)) << item.toStdString() << " is not in View > Panels"
                                             << ReadAll(copy.TraceFile()).right(2500).constData();
            checkAll(menu, item + u' ' + QLatin1String(step) + QStringLiteral(" (before)"));
            const int was = PanelShown(copy, dock);
            ClickOnScreen(x.Display, menu.value(item).Rect.center());
            ASSERT_TRUE(WaitFor([&] { return PanelShown(copy, dock) != was; }, 20000))
                << item.toStdString() << ' ' << step << ReadAll(copy.TraceFile()).right(2500).constData();
        }
    }
    checkAll(OpenPanelsMenu(x.Display, run.Window, copy), QStringLiteral("the last"));
    Xdotool(x.Display, {"key", "Escape"});
    Xdotool(x.Display, {"key", "Escape"});
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    ShotIntoTempFolder(x.Display, QStringLiteral("panel-ticks"));
    Quit(x.Display, run);
}

// A layout made at 100 % (the code explorer at the left, the messages at the bottom) started at 200 %: the window
// fits its screen once the panels' contents are made (they grew it to the contents' full least size, past the
// screen's bottom with the status bar), and it can be made larger and smaller.
TEST(DockPanelsXvfb, ALayoutMadeAt100PercentFitsTheScreenAt200Percent) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Window]\r\nLeft=20\r\nTop=20\r\nWidth=1050\r\nHeight=675\r\n"));
    PutTestFile(copy.DataFolder + "/Data/DockLayout.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DockLayout Version=\"1\">\n"
                "    <Panel Name=\"SidePanelCodeExplorer\" Area=\"Left\" Order=\"0\" Size=\"250\" Visible=\"true\" Floating=\"false\"/>\n"
                "    <Panel Name=\"BottomPanelMessage\" Area=\"Bottom\" Order=\"0\" Size=\"200\" Visible=\"true\" Floating=\"false\"/>\n"
                "</DockLayout>\n");
    QProcessEnvironment env = copy.Environment("xcb", x.Display);
    env.insert("QT_SCALE_FACTOR", "2");
    TDockRun run;
    ASSERT_TRUE(StartAndShow(copy, run, env, 1)) << ReadAll(copy.TraceFile()).right(2000).constData();
    ASSERT_TRUE(ReadAll(copy.TraceFile()).contains("Dock SidePanelCodeExplorer | Visible=1"))
        << ReadAll(copy.TraceFile()).right(3000).constData();
    const auto size = [&] {
        const QString geo = Xdotool(x.Display, {"getwindowgeometry", QString::number(run.Window)}, 3000);
        const QString wh = geo.mid(geo.indexOf("Geometry: ") + 10).section(u'\n', 0, 0).trimmed();
        return QSize(wh.section(u'x', 0, 0).toInt(), wh.section(u'x', 1, 1).toInt());
    };
    // The screen is 1280 x 1024 pixels.
    const QSize shown = size();
    EXPECT_LE(shown.height(), 1024) << shown.width() << "x" << shown.height();
    EXPECT_LE(shown.width(), 1280) << shown.width() << "x" << shown.height();
    for (const QSize want : {QSize(1260, 1000), QSize(700, 620)}) {
        Xdotool(x.Display, {"windowsize", QString::number(run.Window), QString::number(want.width()), QString::number(want.height())}, 3000);
        EXPECT_TRUE(WaitFor([&] { return size() == want; }, 10000)) << size().width() << "x" << size().height();
    }
    Quit(x.Display, run);
}

// A layout saved is the layout restored: tab groups at the left and the bottom with a panel other than the last
// in front, sizes of their own and the search results put beside the messages, saved at each close and compared
// over five starts and closes (nothing done between them). The first close keeps what the file said.
TEST(DockPanelsXvfb, ALayoutSavedIsTheLayoutRestoredFiveTimesOver) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Window]\r\nLeft=20\r\nTop=20\r\nWidth=1100\r\nHeight=800\r\n"));
    const QString file = copy.DataFolder + "/Data/DockLayout.xml";
    PutTestFile(file,
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DockLayout Version=\"1\">\n"
                "    <Panel Name=\"SidePanelCodeExplorer\" Area=\"Left\" Order=\"0\" Size=\"260\" Visible=\"true\" Floating=\"false\" Front=\"true\"/>\n"
                "    <Panel Name=\"SidePanelClips\" Area=\"Left\" Order=\"1\" Size=\"260\" Visible=\"true\" Floating=\"false\" TabWith=\"SidePanelCodeExplorer\"/>\n"
                "    <Panel Name=\"BottomPanelMessage\" Area=\"Bottom\" Order=\"0\" Size=\"180\" Visible=\"true\" Floating=\"false\" Front=\"true\"/>\n"
                "    <Panel Name=\"PanelCmdPrompt\" Area=\"Bottom\" Order=\"1\" Size=\"180\" Visible=\"true\" Floating=\"false\" TabWith=\"BottomPanelMessage\"/>\n"
                "    <Panel Name=\"BottomPanelSearch\" Area=\"Bottom\" Order=\"2\" Size=\"180\" Visible=\"false\" Floating=\"false\" TabWith=\"BottomPanelMessage\"/>\n"
                "</DockLayout>\n");
    const QProcessEnvironment env = copy.Environment("xcb", x.Display);
    // The panel entries of the saved file, one line each.
    auto entries = [&] {
        QStringList out;
        for (const QString& line : QString::fromUtf8(ReadAll(file)).split(u'\n'))
            if (line.trimmed().startsWith("<Panel ")) out << line.trimmed();
        return out;
    };
    auto entry = [](const QStringList& Entries, const QString& Name) {
        for (const QString& e : Entries)
            if (e.contains("Name=\"" + Name + "\"")) return e;
        return QString();
    };
    QStringList first;
    for (int run = 1; run <= 6; ++run) {
        TDockRun r;
        ASSERT_TRUE(StartAndShow(copy, r, env, run)) << "start " << run;
        ASSERT_TRUE(Quit(x.Display, r)) << "close " << run;
        const QStringList saved = entries();
        if (run == 1) {
            first = saved;
            const QString explorer = entry(saved, "SidePanelCodeExplorer"), clips = entry(saved, "SidePanelClips");
            const QString message = entry(saved, "BottomPanelMessage"), terminal = entry(saved, "PanelCmdPrompt");
            const QString search = entry(saved, "BottomPanelSearch");
            EXPECT_TRUE(explorer.contains("Size=\"260\"") && explorer.contains("Front=\"true\"")) << explorer.toStdString();
            EXPECT_TRUE(clips.contains("TabWith=\"SidePanelCodeExplorer\"") && !clips.contains("Front=")) << clips.toStdString();
            EXPECT_TRUE(message.contains("Size=\"180\"") && message.contains("Front=\"true\"")) << message.toStdString();
            EXPECT_TRUE(terminal.contains("TabWith=\"BottomPanelMessage\"") && terminal.contains("Visible=\"true\"")) << terminal.toStdString();
            EXPECT_TRUE(search.contains("TabWith=\"BottomPanelMessage\"") && search.contains("Visible=\"false\"")) << search.toStdString();
        } else {
            EXPECT_EQ(saved.join('\n').toStdString(), first.join('\n').toStdString()) << "the layout changed at close " << run;
        }
    }
}
