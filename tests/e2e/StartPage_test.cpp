// The Home tab's start page in the real program under Xvfb on a fresh data folder: three files opened and closed
// are listed; typing part of one name ranks it first and marks it, Enter opens exactly that file; ".txt" under
// "Text file" makes a new text document; "Recently closed" is written as MRU_Open=0 with the settings.
#include "E2eSupport.h"
#include "common/MemIni.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QProcess>

using namespace e2e;

namespace startpage_e2e {

// The Support button of the Home page's help toolbar, from the main window's top-left.
const QPoint kSupportButton(190, 68);

TEST(StartPageXvfb, FilterEnterOpensNewTreeMakesADocumentRecentlyClosedIsKept) {
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    QStringList files;
    for (const char* n : {"alpha.txt", "beta.txt", "gamma.txt"}) {
        files << copy.Root() + "/" + QLatin1String(n);
        PutTestFile(files.last(), QByteArray("text of ") + n + "\n");
    }
    TXvfb x;
    if (!x.Start()) GTEST_SKIP() << "no Xvfb";
    TChild q;
    copy.Start(q, files, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + files.last()); }, 10000));
    auto caption = [&] { return WindowCaption(x.Display, window); };
    ASSERT_TRUE(WaitFor([&] { return caption().endsWith("gamma.txt"); }, 5000));
    for (int i = 0; i < 3; ++i) {
        const QString before = caption();
        Keys(x.Display, window, {"ctrl+w"});
        ASSERT_TRUE(WaitFor([&] { return caption() != before; }, 5000)) << i;
    }
    Keys(x.Display, window, {"alt+F8"});
    ASSERT_TRUE(WaitFor([&] { return caption().endsWith("Home"); }, 5000)) << caption().toStdString();
    // Showing Home gives the filter box the focus in the same step.
    Xdotool(x.Display, {"type", "--delay", "40", "gam"}, 10000);
    Keys(x.Display, window, {"Return"});
    EXPECT_TRUE(WaitFor([&] { return caption().endsWith("/gamma.txt"); }, 5000)) << caption().toStdString();

    // Back on Home: ".txt" under "Text file" in the New tree makes a new text document.
    const QPoint origin = WindowTopLeft(x.Display, window);
    auto click = [&](int X, int Y, const char* Repeat) {
        Xdotool(x.Display, {"mousemove", QString::number(origin.x() + X), QString::number(origin.y() + Y)}, 3000);
        Xdotool(x.Display, {"click", "--repeat", QLatin1String(Repeat), "--delay", "80", "1"}, 3000);
    };
    Keys(x.Display, window, {"alt+F8"});
    ASSERT_TRUE(WaitFor([&] { return caption().endsWith("Home"); }, 5000));
    click(22, 148, "1");   // the arrow of "Text file"
    click(90, 166, "2");   // its ".txt"
    EXPECT_TRUE(WaitFor([&] { return caption().contains("New") && caption().endsWith(".txt"); }, 5000)) << caption().toStdString();
    // "Recently closed" is written with the settings.
    Keys(x.Display, window, {"alt+F8"});
    ASSERT_TRUE(WaitFor([&] { return caption().endsWith("Home"); }, 5000));
    // The check box where the page has laid it out, clicked again when a loaded machine missed the click.
    const auto clicked = [&] { return ReadAll(copy.TraceFile()).contains("Start page - Recently closed: "); };
    for (int attempt = 0; attempt < 3 && !clicked(); ++attempt) {
        const QRect box = TracedPlace(copy.TraceFile(), QStringLiteral("Start page"), QStringLiteral("cbRecentlyClosed"));
        ASSERT_TRUE(box.isValid()) << "the Recently closed box is not traced";
        click(box.center().x(), box.center().y(), "1");
        WaitFor(clicked, 5000);
    }
    ASSERT_TRUE(clicked()) << "the Recently closed box took no click";
    EXPECT_EQ(ReadAll(copy.TraceFile()).count("Start page - Recently closed: "), 1);
    EXPECT_TRUE(ReadAll(copy.TraceFile()).contains("Start page - Recently closed: 1"));
    if (qEnvironmentVariableIsSet("QV_SHOTS"))
        SaveScreenshot(x.Display, qEnvironmentVariable("QV_SHOTS") + "/home-closed.png");
    Keys(x.Display, window, {"ctrl+q"});
    // The new document asks to be saved: No.
    qulonglong question = 0;
    if (WaitFor([&] { return (question = WindowByName(x.Display, "^Confirm|^Quillon$")) != 0 && question != window; }, 3000))
        Keys(x.Display, question, {"alt+n"});
    EXPECT_TRUE(q->waitForFinished(15000));
    const QByteArray settings = ReadAll(copy.DataFolder + "/Quillon.ini");
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(settings.constData() + 2), (settings.size() - 2) / 2)
                    .contains("MRU_Open=0"))
        << QString::fromUtf16(reinterpret_cast<const char16_t*>(settings.constData() + 2), (settings.size() - 2) / 2)
               .section("[EditorMisc]", 1, 1).left(300).toStdString();
}

// A saved session on the Sessions page: Enter on it opens its files; the help toolbar's Support > Check for
// Updates opens the update dialog.
QRect Place(const QString& Display, qulonglong Window) {
    const QString geo = Xdotool(Display, {"getwindowgeometry", QString::number(Window)}, 3000);
    const QString size = geo.mid(geo.indexOf("Geometry: ") + 10).section(u'\n', 0, 0).trimmed();
    return QRect(WindowTopLeft(Display, Window), QSize(size.section(u'x', 0, 0).toInt(), size.section(u'x', 1, 1).toInt()));
}

void Shot(const QString& Display, const QString& Name) {
    if (qEnvironmentVariableIsSet("QV_SHOTS"))
        SaveScreenshot(Display, qEnvironmentVariable("QV_SHOTS") + "/" + Name);
}

// Two open files saved as a session through the toolbar's Sessions button: the session is listed in the
// recent-files window and on the start page shown before; with the files closed, the Sessions page opens both.
TEST(StartPageXvfb, SessionsPageRestoresASessionSupportChecksForUpdates) {
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    // The update check goes nowhere: a closed port on loopback.
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\nUpdateServer=https://127.0.0.1:9/\r\n"));
    QStringList files;
    for (const char* n : {"first.txt", "second.txt"}) {
        files << copy.Root() + "/" + QLatin1String(n);
        PutTestFile(files.last(), QByteArray("text of ") + n + "\n");
    }
    TXvfb x;
    if (!x.Start()) GTEST_SKIP() << "no Xvfb";
    TChild q;
    copy.Start(q, files, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    const auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    ASSERT_TRUE(WaitFor([&] { return trace().contains("StartupTimer() - Done!") && trace().contains("Loaded: " + files[1]); }, 30000));
    auto caption = [&] { return WindowCaption(x.Display, window); };
    // The start page exists before the session is saved, so the save has to refresh it.
    Keys(x.Display, window, {"alt+F8"});
    ASSERT_TRUE(WaitFor([&] { return caption().endsWith("Home"); }, 5000)) << caption().toStdString();
    Keys(x.Display, window, {"alt+F9"});
    ASSERT_TRUE(WaitFor([&] { return caption().endsWith("second.txt"); }, 5000)) << caption().toStdString();

    // Sessions button, Save session..., a name, Save.
    const QRect sessions = MainToolbarButton(copy.TraceFile(), QStringLiteral("tbSessions"));
    ASSERT_TRUE(sessions.isValid()) << "the Sessions button is not traced";
    ClickOnScreen(x.Display, WindowTopLeft(x.Display, window) + sessions.center());
    qulonglong recent = 0;
    ASSERT_TRUE(WaitFor([&] { return (recent = WindowByName(x.Display, "^Recent files$")) != 0; }, 5000));
    const QRect save = TracedPlace(copy.TraceFile(), QStringLiteral("Recent files"), QStringLiteral("btnSaveSession"));
    ASSERT_TRUE(save.isValid()) << "the Save session button is not traced";
    ClickOnScreen(x.Display, WindowTopLeft(x.Display, recent) + save.center());
    qulonglong saveDialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (saveDialog = WindowByName(x.Display, "^Save Session$")) != 0; }, 5000));
    Shot(x.Display, "save-session.png");
    EXPECT_NE(WindowByName(x.Display, "^Recent files$"), 0u) << "the window stays while its dialog is up";
    {
        const QRect over = Place(x.Display, saveDialog), under = Place(x.Display, recent), main = Place(x.Display, window);
        EXPECT_TRUE(main.contains(over)) << "the dialog opens over the main window";
        EXPECT_TRUE(under.intersects(over)) << "the dialog opens over the recent-files window";
    }
    Xdotool(x.Display, {"type", "--window", QString::number(saveDialog), "--delay", "40", "Work"}, 10000);
    Xdotool(x.Display, {"key", "--window", QString::number(saveDialog), "Return"}, 3000);
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Save Session$") == 0; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return trace().contains("Recent files rows: Work"); }, 5000)) << trace().right(800).toStdString();
    EXPECT_TRUE(WaitFor([&] { return trace().contains("Start page sessions: Work"); }, 5000)) << trace().right(800).toStdString();
    Shot(x.Display, "session-saved.png");
    {
        TMemIniFileW saved(copy.DataFolder + "/Data/Sessions.ini", 1200);
        EXPECT_EQ(saved.ReadString("Work", "LeftFiles", QString()).split(u'\t', Qt::SkipEmptyParts), files);
    }

    // A click in the editor hides the window; both documents are closed.
    ClickOnScreen(x.Display, WindowTopLeft(x.Display, window) + QPoint(700, 400));
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Recent files$") == 0; }, 5000));
    // Ctrl+W until no document is left (the caption names the active one); a key a loaded machine lost just
    // as the window took the focus back is given again.
    for (int i = 0; i < 6 && caption().endsWith(".txt"); ++i) {
        const QString before = caption();
        Keys(x.Display, window, {"ctrl+w"});
        WaitFor([&] { return caption() != before; }, 3000);
    }
    EXPECT_FALSE(caption().endsWith(".txt")) << caption().toStdString();

    // Left from the files' filter box goes round to the Sessions page; Down picks the session, Enter opens it.
    const qsizetype mark = trace().size();
    const auto since = [&] { return trace().mid(mark); };
    Keys(x.Display, window, {"alt+F8"});
    ASSERT_TRUE(WaitFor([&] { return caption().endsWith("Home"); }, 5000)) << caption().toStdString();
    ASSERT_TRUE(WaitFor([&] { return since().contains("Start page focus: txtFileSearch"); }, 5000)) << since().toStdString();
    Keys(x.Display, window, {"Left"});
    ASSERT_TRUE(WaitFor([&] { return since().contains("Start page focus: txtSessionSearch"); }, 5000)) << since().toStdString();
    Keys(x.Display, window, {"Down", "Return"});
    EXPECT_TRUE(WaitFor([&] { return since().contains("Loaded: " + files[0]) && since().contains("Loaded: " + files[1]); }, 10000))
        << since().right(600).toStdString();
    EXPECT_TRUE(WaitFor([&] { return caption().endsWith(".txt"); }, 5000)) << caption().toStdString();

    // Support is the third button of the Home page's help toolbar; its menu's Check for Updates, by name.
    Keys(x.Display, window, {"alt+F8"});
    ASSERT_TRUE(WaitFor([&] { return caption().endsWith("Home"); }, 5000));
    if (qEnvironmentVariableIsSet("QV_SHOTS"))
        SaveScreenshot(x.Display, qEnvironmentVariable("QV_SHOTS") + "/home-help.png");
    const QPoint origin = WindowTopLeft(x.Display, window);
    qulonglong dialog = 0;
    ASSERT_TRUE(ChooseInMenu(x.Display, copy.TraceFile(), [&] {
        Xdotool(x.Display, {"mousemove", QString::number(origin.x() + kSupportButton.x()), QString::number(origin.y() + kSupportButton.y())}, 3000);
        Xdotool(x.Display, {"click", "1"}, 3000);
    }, {"RzToolButton3Menu", "msUpdates"}));
    WaitFor([&] { return (dialog = WindowByName(x.Display, "^Check for Updates$")) != 0; }, 60000);
    EXPECT_NE(dialog, 0u) << "Support > Check for Updates opened no update dialog";
    if (qEnvironmentVariableIsSet("QV_SHOTS"))
        SaveScreenshot(x.Display, qEnvironmentVariable("QV_SHOTS") + "/home-update.png");
    // The program is ended with the test (the update dialog is modal and its check still runs).
}

}  // namespace startpage_e2e
