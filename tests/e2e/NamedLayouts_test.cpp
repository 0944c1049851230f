// The real program under Xvfb, as a new user tries named layouts: the Messages and Bookmarks panels shown,
// Environment > Layouts > Save layout as... "work", both hidden, "work" chosen from the same menu brings them back
// and writes the backup once, Restore layout hides them again; a layout file without keys shows every panel but
// the clipboard history, the to-do list and the terminal, at 800 x 580.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace NamedLayouts_test {

struct TLayoutRun {
    TChild Process;
    qulonglong Window = 0;
};

bool LayoutStart(TPortableCopy& Copy, TLayoutRun& Run, const QProcessEnvironment& Env) {
    Copy.Start(Run.Process, {}, Env);
    if (!WaitFor([&] { return ReadAll(Copy.TraceFile()).count("StartupTimer() - Done!") >= 1; }, 60000)) return false;
    return WaitFor([&] { return (Run.Window = QuillonWindow(Env.value("DISPLAY"))) != 0; }, 20000);
}

bool LayoutQuit(const QString& Display, TLayoutRun& Run) {
    QuitByKeys(Display, Run.Window, Run.Process);
    return Run.Process->state() == QProcess::NotRunning;
}

// Environment > Layouts > Entry (an entry's name, or "Text=<name>" for a saved layout).
void LayoutsMenu(const QString& Display, qulonglong Window, const QString& TraceFile, const QString& Entry) {
    ASSERT_TRUE(ChooseMenuEntry(Display, Window, TraceFile, {"OptionsMenu", "mLayouts", Entry})) << Entry.toStdString();
    QThread::msleep(800);
}

// View > Panels > Bookmarks.
void ToggleBookmarks(const QString& Display, qulonglong Window, const QString& TraceFile) {
    ASSERT_TRUE(ChooseMenuEntry(Display, Window, TraceFile, {"ViewMenu", "ViewPanels", "ViewBookmarkPanel"}));
    QThread::msleep(800);
}

QImage LayoutShot(const QString& Display, qulonglong Window) {
    const QString geo = Xdotool(Display, {"getwindowgeometry", QString::number(Window)}, 3000);
    const qsizetype at = geo.indexOf("Geometry: ");
    const QString size = at < 0 ? QString() : geo.mid(at + 10).section(u'\n', 0, 0);
    return GrabWindow(Display, Window, QRect(0, 0, size.section(u'x', 0, 0).toInt(), size.section(u'x', 1, 1).toInt()));
}

// A panel's entry in a dock layout file.
QByteArray LayoutPanelEntry(const QString& File, const char* Name) {
    const QByteArray xml = ReadAll(File);
    const qsizetype at = xml.indexOf(QByteArray("Name=\"") + Name + '"');
    return at < 0 ? QByteArray() : xml.mid(at, xml.indexOf('>', at) - at);
}

QString LayoutUtf16(const QString& Path) {
    const QByteArray b = ReadAll(Path);
    return b.size() < 2 ? QString() : QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
}

}  // namespace NamedLayouts_test

using namespace NamedLayouts_test;

TEST(NamedLayoutsXvfb, WorkLayoutBringsPanelsBackAndRestoreHidesThem) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(""));
    const QProcessEnvironment env = copy.Environment("xcb", x.Display);
    const QString layouts = copy.DataFolder + "/Layouts";
    TLayoutRun run;
    ASSERT_TRUE(LayoutStart(copy, run, env));
    QThread::msleep(500);
    const QImage plain = LayoutShot(x.Display, run.Window);
    ASSERT_TRUE(Keys(x.Display, run.Window, {"shift+alt+F11"}));
    QThread::msleep(500);
    ToggleBookmarks(x.Display, run.Window, copy.TraceFile());
    const QImage shown = LayoutShot(x.Display, run.Window);
    shown.save(QCoreApplication::applicationDirPath() + "/layouts-shown.png");
    ASSERT_GT(DifferentPixels(plain, shown), 1000) << "the panels did not show";
    // Save layout as... "work".
    LayoutsMenu(x.Display, run.Window, copy.TraceFile(), "ElMenuItem341");
    ASSERT_TRUE(AnswerNameDialog(x.Display, "^Save As$", layouts + "/work.txt"));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(layouts + "/work.txt") && QFile::exists(layouts + "/work.xml"); }, 5000));
    EXPECT_TRUE(LayoutUtf16(layouts + "/work.txt").contains("ShowBookmarks=1")) << LayoutUtf16(layouts + "/work.txt").toStdString();
    EXPECT_TRUE(LayoutPanelEntry(layouts + "/work.xml", "BottomPanelMessage").contains("Visible=\"true\""));
    EXPECT_FALSE(QFile::exists(layouts + "/_backup.txt"));
    // Both hidden again.
    ASSERT_TRUE(Keys(x.Display, run.Window, {"shift+alt+F11"}));
    QThread::msleep(500);
    ToggleBookmarks(x.Display, run.Window, copy.TraceFile());
    const QImage hidden = LayoutShot(x.Display, run.Window);
    hidden.save(QCoreApplication::applicationDirPath() + "/layouts-hidden.png");
    ASSERT_GT(DifferentPixels(hidden, shown), 1000);
    // "work", listed below the submenu's commands.
    LayoutsMenu(x.Display, run.Window, copy.TraceFile(), "Text=work");
    // (A loaded machine may still be laying the panels out after the menu's pause: the picture is taken again
    // until it settles on the saved layout, or the wait ends and the checks below tell how far it got.)
    QImage back;
    WaitFor([&] { return DifferentPixels(back = LayoutShot(x.Display, run.Window), shown) < 400; }, 10000);
    back.save(QCoreApplication::applicationDirPath() + "/layouts-work.png");
    EXPECT_LT(DifferentPixels(back, shown), DifferentPixels(back, hidden));
    EXPECT_LT(DifferentPixels(back, shown), 400);
    ASSERT_TRUE(QFile::exists(layouts + "/_backup.txt"));
    EXPECT_TRUE(LayoutUtf16(layouts + "/_backup.txt").contains("ShowBookmarks=0"));
    const QDateTime backupTime = QFileInfo(layouts + "/_backup.txt").lastModified();
    QThread::msleep(1100);
    // "work" again: the backup stays the first one, and is not listed.
    LayoutsMenu(x.Display, run.Window, copy.TraceFile(), "Text=work");
    EXPECT_FALSE(QString::fromLocal8Bit(ReadAll(copy.TraceFile()))
                     .contains(QRegularExpression("Menu texts mLayouts - \\d+ \\|[^\\n]*\\| Text=_backup")));
    EXPECT_EQ(QFileInfo(layouts + "/_backup.txt").lastModified(), backupTime);
    // Restore layout.
    LayoutsMenu(x.Display, run.Window, copy.TraceFile(), "ElMenuItem343");
    const QImage restored = LayoutShot(x.Display, run.Window);
    restored.save(QCoreApplication::applicationDirPath() + "/layouts-restored.png");
    EXPECT_LT(DifferentPixels(restored, hidden), DifferentPixels(restored, shown));
    EXPECT_EQ(QFileInfo(layouts + "/_backup.txt").lastModified(), backupTime);
    ASSERT_TRUE(LayoutQuit(x.Display, run));
    EXPECT_TRUE(LayoutPanelEntry(copy.DataFolder + "/Data/DockLayout.xml", "BottomPanelMessage").contains("Visible=\"false\""))
        << LayoutPanelEntry(copy.DataFolder + "/Data/DockLayout.xml", "BottomPanelMessage").constData();
    EXPECT_TRUE(LayoutPanelEntry(copy.DataFolder + "/Data/DockLayout.xml", "SidePanelBookmarks").contains("Visible=\"false\""));
}

TEST(NamedLayoutsXvfb, ALayoutFileWithoutKeysShowsTheDefaultPanelsAt800By580) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(""));
    PutTestFile(copy.DataFolder + "/Layouts/empty.txt", "");
    const QProcessEnvironment env = copy.Environment("xcb", x.Display);
    TLayoutRun run;
    ASSERT_TRUE(LayoutStart(copy, run, env));
    QThread::msleep(500);
    LayoutsMenu(x.Display, run.Window, copy.TraceFile(), "Text=empty");
    EXPECT_TRUE(WaitFor([&] {
        return Xdotool(x.Display, {"getwindowgeometry", QString::number(run.Window)}, 3000).contains("Geometry: 800x580");
    }, 5000)) << Xdotool(x.Display, {"getwindowgeometry", QString::number(run.Window)}, 3000).toStdString();
    LayoutShot(x.Display, run.Window).save(QCoreApplication::applicationDirPath() + "/layouts-empty.png");
    ASSERT_TRUE(LayoutQuit(x.Display, run));
    const QString dock = copy.DataFolder + "/Data/DockLayout.xml";
    for (const char* shown : {"SidePanelDocuments", "SidePanelCodeExplorer", "SidePanelFTP", "SidePanelClips", "SidePanelProject",
                              "SidePanelExplorer2", "SidePanelExplorer1", "SidePanelBookmarks", "SidePanelConvert",
                              "SidePanelSites", "PanelLSPFindReferences", "PanelDocumentSymbols", "PanelDiagnostics"})
        EXPECT_TRUE(LayoutPanelEntry(dock, shown).contains("Visible=\"true\"")) << shown << ": " << LayoutPanelEntry(dock, shown).constData();
    for (const char* hidden : {"PanelClipboardHistory", "panelProjectTodo", "PanelCmdPrompt"})
        EXPECT_FALSE(LayoutPanelEntry(dock, hidden).contains("Visible=\"true\"")) << hidden << ": " << LayoutPanelEntry(dock, hidden).constData();
}
