// File > New document... and the tab menu's "Open in Notepad" as a new user meets them under Xvfb: a DOS 850
// document with Unix breaks saved with them, Binary greying the encoding list and the mark box, and the desktop's
// text editor (a stand-in on the path) started with the document's awkward path as one argument while the
// program stays responsive.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

void PacedKeys(const QString& display, const QStringList& keys) {
    for (const QString& k : keys) {
        Xdotool(display, {"key", "--clearmodifiers", k}, 5000);
        QThread::msleep(200);
    }
}

bool StandInScript(const QString& path, const QByteArray& script) {
    if (!WriteTestFile(path, script)) return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace

TEST(NewDocumentNotepadXvfb, DosDocumentBinaryBoxAndTheStandInEditor) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    // New documents start with Windows breaks, so that Unix is the user's own choice.
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[EditorMisc]\r\nTypeWin=1\r\nDefaultEncoding=65001\r\n")));
    // The desktop's text editor: a desktop entry the stand-in mime query names, its program recording its
    // arguments and then staying alive, as an editor does.
    const QString bin = copy.Root() + "/bin", record = copy.Root() + "/editor-args.txt";
    ASSERT_TRUE(StandInScript(bin + "/xdg-mime", "#!/bin/sh\necho qvstandin.desktop\n"));
    ASSERT_TRUE(StandInScript(bin + "/standin-editor", "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"" +
                                                        record.toUtf8() + ".part\"\nmv \"" + record.toUtf8() + ".part\" \"" +
                                                        record.toUtf8() + "\"\nexec sleep 30\n"));
    PutTestFile(copy.Home + "/.local/share/applications/qvstandin.desktop",
                "[Desktop Entry]\nType=Application\nName=Stand-in\nExec=" + bin.toUtf8() + "/standin-editor %f\n");
    const QString doc = copy.Root() + "/docs/my notes; $(touch pwned) & more.txt";
    PutTestFile(doc, "hello\r\n");
    QProcessEnvironment env = copy.Environment("xcb", QString());
    TXvfb x;
    ASSERT_TRUE(x.Start());
    env.insert("DISPLAY", x.Display);
    env.insert("PATH", bin + ":" + env.value("PATH"));
    TChild q;
    copy.Start(q, {doc}, env);
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 30000)) << q->readAll().constData();
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    auto lastRect = [&](const QString& Prefix, qsizetype Mark) {
        QRect r;
        for (const QString& line : trace().mid(Mark).split(u'\n'))
            if (line.contains(Prefix)) r = EditorRect(line);
        return r;
    };
    ASSERT_TRUE(WaitFor([&] { return lastRect("PageControlChanged() - Tab: " + doc, 0).width() > 0; }, 30000)) << trace().toStdString();
    QThread::msleep(400);

    // Tab menu > Open in Notepad.
    const qsizetype mark = trace().size();
    const QRect tab = lastRect("PageControlChanged() - Tab: " + doc, 0);
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(tab.center().x()),
                        QString::number(tab.center().y()), "click", "3"});
    ASSERT_TRUE(WaitFor([&] { return lastRect("EditorTabPopup - tabOpenInNew", mark).width() > 0; }, 8000))
        << trace().mid(mark).toStdString();
    const QRect item = lastRect("EditorTabPopup - tabOpenInNew", mark);
    Xdotool(x.Display, {"mousemove", QString::number(item.center().x()), QString::number(item.center().y()), "click", "1"});
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(record); }, 10000));
    EXPECT_EQ(QString::fromUtf8(ReadAll(record)), "1\n" + doc + "\n");
    EXPECT_FALSE(QFile::exists(copy.Root() + "/pwned"));
    EXPECT_FALSE(QFile::exists(copy.Root() + "/docs/pwned"));

    // While the editor still runs: File > New document... answers at once.
    QThread::msleep(300);
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"FileMenu", "FileNewDocument"}));
    qulonglong dlg = 0;
    ASSERT_TRUE(WaitFor([&] { return (dlg = WindowByName(x.Display, "^New document$")) != 0; }, 5000));
    Xdotool(x.Display, {"windowfocus", "--sync", QString::number(dlg)}, 5000);
    QThread::msleep(300);
    Xdotool(x.Display, {"type", "--delay", "20", "notes"}, 5000);
    // The list: from the top, twenty down is DOS Western European (850); then past the two boxes to the breaks.
    PacedKeys(x.Display, {"Tab", "Home"});
    for (int i = 0; i < 20; ++i) Xdotool(x.Display, {"key", "Down"}, 5000);
    PacedKeys(x.Display, {"Tab", "Tab", "Tab", "Right", "Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^New document$") == 0; }, 5000));
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "Quillon - notes.txt", 400) != 0; }, 5000));
    // Without a window manager the focus does not come back to the main window by itself.
    Xdotool(x.Display, {"windowfocus", "--sync", QString::number(window)}, 5000);
    QThread::msleep(300);
    EXPECT_TRUE(WaitFor([&] { return trace().contains("SetStatusBarEnCoding() - Text=Western European (DOS)"); }, 5000));
    // Plain letters: a DOS document holds typed characters as their byte values, so a typed accent would say
    // nothing about the code page.
    Xdotool(x.Display, {"type", "--delay", "20", "caf"}, 5000);
    PacedKeys(x.Display, {"Return"});
    Xdotool(x.Display, {"type", "--delay", "20", "two"}, 5000);
    PacedKeys(x.Display, {"ctrl+s"});
    // A new document asks where to go; the name and the encoding come preset, Return takes them.
    qulonglong save = 0;
    ASSERT_TRUE(WaitFor([&] { return (save = WindowByName(x.Display, "^Save As$")) != 0; }, 8000)) << trace().right(1500).toStdString();
    Xdotool(x.Display, {"windowfocus", "--sync", QString::number(save)}, 5000);
    QThread::msleep(400);
    PacedKeys(x.Display, {"Return"});
    const QString saved = copy.Root() + "/notes.txt";
    EXPECT_TRUE(WaitFor([&] { return ReadAll(saved) == QByteArray("caf\ntwo"); }, 8000)) << ReadAll(saved).toHex().constData();

    // Binary ticked: the list and the mark box are greyed out, so Shift+Tab from it goes straight back to the name
    // (selecting it, so the typed letter replaces it).
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"FileMenu", "FileNewDocument"}));
    ASSERT_TRUE(WaitFor([&] { return (dlg = WindowByName(x.Display, "^New document$")) != 0; }, 5000));
    Xdotool(x.Display, {"windowfocus", "--sync", QString::number(dlg)}, 5000);
    QThread::msleep(300);
    Xdotool(x.Display, {"type", "--delay", "20", "b"}, 5000);
    PacedKeys(x.Display, {"Tab", "Tab", "Tab", "space"});
    const QString shots = QDir::tempPath() + "/qv-e2e-newdoc-" + QString::number(QCoreApplication::applicationPid());
    if (QDir().mkpath(shots)) {
        SaveScreenshot(x.Display, shots + "/binary.png");
    }
    PacedKeys(x.Display, {"shift+Tab"});
    Xdotool(x.Display, {"type", "--delay", "20", "z"}, 5000);
    PacedKeys(x.Display, {"Return"});
    EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "Quillon - z.txt", 400) != 0; }, 5000))
        << "Shift+Tab stopped on an enabled list or box";

    Keys(x.Display, window, {"ctrl+q"});
    // The new, unsaved document's question, if it comes: No.
    for (int i = 0; i < 5 && !q->waitForFinished(3000); ++i)
        if (const qulonglong ask = WindowByName(x.Display, "^Message$")) Keys(x.Display, ask, {"alt+n"});
    EXPECT_EQ(q->state(), QProcess::NotRunning);
}

// The New document dialog's code page and line breaks are the document's from its first keystroke, also where
// the settings give new documents Unix breaks: "é" and Return in DOS 850 with Windows breaks are 82 0D 0A.
TEST(NewDocumentNotepadXvfb, TheDialogsCodePageAndBreaksHoldFromTheFirstKeystroke) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[EditorMisc]\r\nTypeUnix=1\r\nDefaultEncoding=65001\r\n")));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    ASSERT_TRUE(BindKeysym(x.Display, 0xe9));
    QProcessEnvironment env = copy.Environment("xcb", x.Display);
    env.insert("LANG", "C.UTF-8");
    TChild q;
    copy.Start(q, {}, env);
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 30000)) << q->readAll().constData();
    QThread::msleep(500);
    const struct {
        const char* Name;
        int Downs;              // from the list's top: 20 is DOS Western European (850), 1 UTF-8
        const char* BreakKey;   // the settings' Unix is checked; the third Tab stops on Windows, Space takes it
        QByteArray Expected;
    } cases[] = {
        {"n2", 20, "space", "\x82\r\n"},
        {"u8", 1, "space", "\xC3\xA9\r\n"},
        {"n3", 20, nullptr, "\x82\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Xdotool(x.Display, {"windowfocus", "--sync", QString::number(window)}, 5000);
        QThread::msleep(300);
        ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"FileMenu", "FileNewDocument"}));
        qulonglong dlg = 0;
        ASSERT_TRUE(WaitFor([&] { return (dlg = WindowByName(x.Display, "^New document$")) != 0; }, 5000));
        Xdotool(x.Display, {"windowfocus", "--sync", QString::number(dlg)}, 5000);
        QThread::msleep(300);
        Xdotool(x.Display, {"type", "--delay", "20", c.Name}, 5000);
        PacedKeys(x.Display, {"Tab", "Home"});
        for (int i = 0; i < c.Downs; ++i) Xdotool(x.Display, {"key", "Down"}, 5000);
        PacedKeys(x.Display, {"Tab", "Tab", "Tab"});
        if (c.BreakKey) PacedKeys(x.Display, {c.BreakKey});
        PacedKeys(x.Display, {"Return"});
        ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^New document$") == 0; }, 5000));
        const QString title = QStringLiteral("Quillon - %1.txt").arg(c.Name);
        ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, title, 400) != 0; }, 5000));
        Xdotool(x.Display, {"windowfocus", "--sync", QString::number(window)}, 5000);
        QThread::msleep(300);
        Xdotool(x.Display, {"type", "--delay", "20", QStringLiteral("\u00e9")}, 5000);
        PacedKeys(x.Display, {"Return", "ctrl+s"});
        qulonglong save = 0;
        ASSERT_TRUE(WaitFor([&] { return (save = WindowByName(x.Display, "^Save As$")) != 0; }, 8000));
        Xdotool(x.Display, {"windowfocus", "--sync", QString::number(save)}, 5000);
        QThread::msleep(400);
        PacedKeys(x.Display, {"Return"});
        const QString saved = copy.Root() + "/" + c.Name + ".txt";
        EXPECT_TRUE(WaitFor([&] { return ReadAll(saved) == c.Expected; }, 8000)) << ReadAll(saved).toHex().constData();
        ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Save As$") == 0; }, 5000));
    }
    Keys(x.Display, window, {"ctrl+q"});
    for (int i = 0; i < 5 && !q->waitForFinished(3000); ++i)
        if (const qulonglong ask = WindowByName(x.Display, "^Message$")) Keys(x.Display, ask, {"alt+n"});
    EXPECT_EQ(q->state(), QProcess::NotRunning);
}
