// The window's edit, clipboard and caret commands in the real program under Xvfb, driven by keys as a user
// would: a word copied and pasted, a line duplicated, the date inserted, saved, undone and redone step by step;
// a clipboard slot that leaves the X clipboard alone; clipboard capture moving from one document to the next.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace e2e;

namespace edit_commands_e2e {

// The X clipboard as another program reads it; a null text when xclip fails.
QString ReadXClipboard(const QString& display) {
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
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Another program owns the X clipboard with Text (xclip goes to the background and stays until the ownership
// goes).
bool WriteXClipboard(const QString& display, const QByteArray& text) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start("xclip", {"-selection", "clipboard"});
    if (!p.waitForStarted(3000)) return false;
    p.write(text);
    p.closeWriteChannel();
    p.waitForFinished(5000);
    return WaitFor([&] { return ReadXClipboard(display) == QString::fromUtf8(text); }, 5000);
}

}  // namespace edit_commands_e2e

using namespace edit_commands_e2e;

TEST(EditCommandsXvfb, CopyPasteLinesDateUndoRedoSlotsAndCapture) {
    if (!TXvfb::Available() || QStandardPaths::findExecutable("xclip").isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool or xclip is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n"));
    const QString path = copy.Root() + "/docs/three.txt";
    PutTestFile(path, "alpha beta\ngamma\ndelta\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {path}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + path); }, 10000));
    QThread::msleep(300);
    auto saved = [&](const QByteArray& expected) {
        Keys(x.Display, window, {"ctrl+s"});
        QByteArray now;
        const bool ok = WaitFor([&] { return (now = ReadAll(path)) == expected; }, 5000);
        EXPECT_TRUE(ok) << now.constData() << "\n-- expected --\n" << expected.constData();
        return ok;
    };

    // The first word copied, pasted on the empty last line, that line duplicated, moved up (the move leaves the
    // moved line selected) and the date typed over the selection.
    const QDateTime before = QDateTime::currentDateTime();
    Keys(x.Display, window, {"shift+ctrl+Right", "ctrl+c", "ctrl+End", "ctrl+v", "ctrl+l", "shift+F11", "F5"});
    QThread::msleep(200);
    Keys(x.Display, window, {"ctrl+s"});
    QByteArray full;
    const QByteArray head = "alpha beta\ngamma\ndelta\n";
    ASSERT_TRUE(WaitFor([&] { return (full = ReadAll(path)).startsWith(head) && full.endsWith("\nalpha") &&
                                     full.size() > head.size() + 12; }, 5000)) << full.constData();
    const QString dateText = QString::fromUtf8(full.mid(head.size(), full.size() - head.size() - 6));
    const QLocale locale;
    EXPECT_TRUE(dateText.startsWith(locale.toString(before.date(), QLocale::LongFormat) + ' ') ||
                dateText.startsWith(locale.toString(QDate::currentDate(), QLocale::LongFormat) + ' '))
        << dateText.toStdString();
    EXPECT_TRUE(dateText.contains(QRegularExpression("\\d\\d?:\\d\\d:\\d\\d"))) << dateText.toStdString();
    EXPECT_FALSE(dateText.contains('\n')) << dateText.toStdString();

    // Ctrl+Z steps back one command at a time (the date, the move of two equal lines, the duplicate),
    // Ctrl+Shift+Z redoes.
    Keys(x.Display, window, {"ctrl+z"});
    saved(head + "alpha\nalpha");
    Keys(x.Display, window, {"ctrl+z", "ctrl+z"});
    saved(head + "alpha");
    Keys(x.Display, window, {"ctrl+shift+z", "ctrl+shift+z"});
    saved(head + "alpha\nalpha");
    Keys(x.Display, window, {"ctrl+shift+z"});
    saved(full);

    // Slot 2: Ctrl+C leaves the X clipboard as another program put it, Ctrl+V pastes the slot; slot 0 is the
    // X clipboard again.
    ASSERT_TRUE(WriteXClipboard(x.Display, "outside"));
    Keys(x.Display, window, {"shift+alt+2"});
    EXPECT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("StatusPanel3=Clipboard 2"); },
                        5000));
    Keys(x.Display, window, {"ctrl+Home", "Down", "shift+End", "ctrl+c"});
    QThread::msleep(300);
    EXPECT_EQ(ReadXClipboard(x.Display), "outside");
    Keys(x.Display, window, {"ctrl+End", "Return", "ctrl+v", "shift+alt+0", "Return", "ctrl+v"});
    QThread::msleep(200);
    full += "\ngamma\noutside";
    saved(full);

    // Capture on in a second document collects a copy made in the first; on in a third it ends in the second.
    auto captureOn = [&] { return RunMenuSearch(x.Display, window, copy.TraceFile(), "Toggle clipboard capture"); };
    auto traceCount = [&](const QString& s) { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).count(s); };
    // The first document's tab, at its place in the fresh window.
    auto firstTab = [&] {
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), "66", "65", "click", "1"}, 5000);
        QThread::msleep(300);
    };
    Keys(x.Display, window, {"ctrl+n"});
    ASSERT_TRUE(captureOn());
    EXPECT_TRUE(WaitFor([&] { return traceCount("ClipboardCapture=New1.txt") == 1; }, 5000));
    firstTab();
    Keys(x.Display, window, {"ctrl+Home", "shift+End", "ctrl+c"});
    EXPECT_TRUE(WaitFor([&] { return traceCount("ClipboardCapture() - pasted into New1.txt") == 1; }, 5000));
    EXPECT_EQ(ReadXClipboard(x.Display), "alpha beta");
    Keys(x.Display, window, {"ctrl+n"});
    ASSERT_TRUE(captureOn());
    EXPECT_TRUE(WaitFor([&] { return traceCount("ClipboardCapture=New2.txt") == 1; }, 5000));
    EXPECT_EQ(traceCount("ClipboardCaptureEnd=New1.txt"), 1);
    firstTab();
    Keys(x.Display, window, {"ctrl+End", "shift+Home", "ctrl+c"});
    EXPECT_TRUE(WaitFor([&] { return traceCount("ClipboardCapture() - pasted into New2.txt") == 1; }, 5000));
    EXPECT_EQ(traceCount("ClipboardCapture() - pasted into New1.txt"), 1) << "the second document captures no more";

    Keys(x.Display, window, {"ctrl+q"});
    // Closing asks about the two new documents; the test does not need their text.
    q.Kill();
}

// The Edit menu's entries of the line and date commands, opened with the keyboard and clicked with the mouse as
// a user would: enabled with a document in front, and each runs its command.
TEST(EditCommandsXvfb, EditMenuRunsDuplicateDeleteLineAndTimeDate) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n"));
    const QString path = copy.Root() + "/docs/lines.txt";
    PutTestFile(path, "one\ntwo\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {path}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    ASSERT_TRUE(WaitFor([&] { return trace().contains("Loaded: " + path); }, 10000));
    QThread::msleep(300);

    // Opens the Edit menu and clicks Entry; false when the entry was not shown enabled.
    auto runFromMenu = [&](const QString& Entry) {
        const qsizetype mark = trace().size();
        Keys(x.Display, window, {"alt+e"});
        const QString head = "EditMenu - " + Entry + " | Enabled=";
        if (!WaitFor([&] { return trace().mid(mark).contains(head); }, 5000)) {
            ADD_FAILURE() << "Edit menu not traced: " << trace().mid(mark).toStdString();
            return false;
        }
        QString line;
        for (const QString& l : trace().mid(mark).split(u'\n'))
            if (l.contains(head)) line = l;
        const bool enabled = line.contains(head + "1");
        EXPECT_TRUE(enabled) << line.toStdString();
        const QPoint at = EditorRect(line).center();
        Xdotool(x.Display, {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        QThread::msleep(300);
        if (!enabled) Keys(x.Display, window, {"Escape"});
        return enabled;
    };
    auto saved = [&](const std::function<bool(const QByteArray&)>& Expected) {
        Keys(x.Display, window, {"ctrl+s"});
        QByteArray now;
        const bool ok = WaitFor([&] { return Expected(now = ReadAll(path)); }, 5000);
        EXPECT_TRUE(ok) << now.constData();
    };

    EXPECT_TRUE(runFromMenu("EditDupLine"));
    saved([](const QByteArray& Now) { return Now == "one\none\ntwo\n"; });
    EXPECT_TRUE(runFromMenu("EditDelLine"));
    saved([](const QByteArray& Now) { return Now == "one\ntwo\n"; });
    Keys(x.Display, window, {"ctrl+Home"});
    EXPECT_TRUE(runFromMenu("EditTimeDate"));
    saved([](const QByteArray& Now) {
        return Now.endsWith("one\ntwo\n") && Now.size() > 12 && QRegularExpression("\\d\\d?:\\d\\d:\\d\\d").match(QString::fromUtf8(Now)).hasMatch();
    });

    Keys(x.Display, window, {"ctrl+q"});
    q.Kill();
}

// Text put on the clipboard has LF breaks, as other programs of the desktop read it: Ctrl+A, Ctrl+C in an LF
// document and a column block (Shift+Alt+Down) alike; pasted into a CR LF document it takes that document's breaks.
TEST(EditCommandsXvfb, TheClipboardHoldsLFBreaksAndAPasteTakesTheDocumentsBreaks) {
    if (!TXvfb::Available() || QStandardPaths::findExecutable("xclip").isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool or xclip is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=1\r\n[FileExt]\r\n.txt=PlainText\r\n"));
    const QString lf = copy.Root() + "/docs/lf.txt", crlf = copy.Root() + "/docs/crlf.txt";
    PutTestFile(lf, "one\ntwo\nthree\n");
    PutTestFile(crlf, "a\r\nb\r\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {crlf, lf}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    const auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    ASSERT_TRUE(WaitFor([&] { return trace().contains("Loaded: " + lf) && trace().contains("Loaded: " + crlf); }, 10000));
    ASSERT_TRUE(WaitFor([&] { return trace().contains("PageControlChanged() - Active: " + lf); }, 10000));
    QThread::msleep(300);

    Keys(x.Display, window, {"ctrl+a", "ctrl+c"});
    QString clip;
    EXPECT_TRUE(WaitFor([&] { return (clip = ReadXClipboard(x.Display)) == "one\ntwo\nthree\n"; }, 5000))
        << clip.toStdString();
    // A block of the first two characters of the first two lines.
    Keys(x.Display, window, {"ctrl+Home", "shift+alt+Right", "shift+alt+Right", "shift+alt+Down", "ctrl+c"});
    EXPECT_TRUE(WaitFor([&] { return (clip = ReadXClipboard(x.Display)) == "on\ntw"; }, 5000)) << clip.toStdString();
    EXPECT_FALSE(clip.contains('\r'));

    // Into the CR LF document, at its end.
    Keys(x.Display, window, {"Escape", "ctrl+Tab"});
    ASSERT_TRUE(WaitFor([&] { return trace().count("PageControlChanged() - Active: " + crlf) >= 1 &&
                                     trace().lastIndexOf("Active: " + crlf) > trace().lastIndexOf("Active: " + lf); }, 5000));
    Keys(x.Display, window, {"ctrl+a", "ctrl+c", "ctrl+End"});
    EXPECT_TRUE(WaitFor([&] { return ReadXClipboard(x.Display) == "a\nb\n"; }, 5000)) << "a CR LF document's copy";
    Keys(x.Display, window, {"ctrl+v", "ctrl+s"});
    QByteArray saved;
    EXPECT_TRUE(WaitFor([&] { return (saved = ReadAll(crlf)) == "a\r\nb\r\na\r\nb\r\n"; }, 5000)) << saved.toHex().constData();
    QuitByKeys(x.Display, window, q);
}

// A day's history with no undo setting stored: 200 edits of four kinds (a character typed, one deleted, a line
// broken, one taken back), each its own undo step, on a 2,000-line file; undoing past the first step gives the
// file as opened byte for byte, redoing them all gives the edited bytes (a history of 100 steps, the old
// default, kept only the last half).
TEST(EditCommandsXvfb, TwoHundredEditsUndoToTheOpenedFileAndRedoToTheEditedOne) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n"));
    const QString path = copy.Root() + "/docs/long.txt";
    QByteArray opened;
    for (int i = 1; i <= 2000; ++i) opened += "line " + QByteArray::number(i) + " of the text\n";
    PutTestFile(path, opened);
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {path}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    // What a failure shows besides the lines: whether the file is there at all (an empty read is a missing file
    // too) and what the program did last.
    auto told = [&] {
        return std::string(QFileInfo::exists(path) ? "" : " (the file is gone)") + ", the trace's end:\n" +
               trace().right(3000).toStdString();
    };
    ASSERT_TRUE(WaitFor([&] { return trace().contains("Loaded: " + path); }, 10000));
    // The edits go once the start has set its key map (the startup timer has run) and the window holds the X
    // focus.
    ASSERT_TRUE(WaitFor([&] { return trace().contains("StartupTimer() - Done!"); }, 20000));
    Xdotool(x.Display, {"windowfocus", "--sync", QString::number(window)}, 5000);
    ASSERT_TRUE(WaitForFocus(x.Display, window, 10000));
    // Ctrl+S until the file holds what the keys before it made (keys are handled in order; a save of an unchanged
    // document writes nothing, so each save is asked for again until the bytes change).
    auto savedWhen = [&](const std::function<bool(const QByteArray&)>& Done) {
        QByteArray now;
        const bool ok = WaitFor([&] {
            Keys(x.Display, window, {"ctrl+s"});
            return WaitFor([&] { return Done(now = ReadAll(path)); }, 2000);
        }, 60000);
        return std::make_pair(ok, now);
    };
    static const QStringList kEdits[] = {{"Down", "End", "x"}, {"Down", "Home", "Delete"}, {"Down", "End", "Return"},
                                         {"Down", "End", "BackSpace"}};
    for (int batch = 0; batch < 10; ++batch) {
        QStringList keys;
        for (int i = 0; i < 20; ++i) keys += kEdits[(batch * 20 + i) % 4];
        ASSERT_TRUE(Keys(x.Display, window, keys));
    }
    // The 50 line breaks the edits made, and the file no longer as opened.
    const auto [editedOk, edited] = savedWhen([&](const QByteArray& b) { return b.count('\n') == 2050; });
    ASSERT_TRUE(editedOk) << "lines saved: " << edited.count('\n') << told();
    ASSERT_NE(edited, opened);
    for (int batch = 0; batch < 5; ++batch) ASSERT_TRUE(Keys(x.Display, window, QStringList(50, "ctrl+z")));
    const auto [undoneOk, undone] = savedWhen([&](const QByteArray& b) { return b == opened; });
    EXPECT_TRUE(undoneOk) << "lines saved: " << undone.count('\n') << told();
    for (int batch = 0; batch < 5; ++batch) ASSERT_TRUE(Keys(x.Display, window, QStringList(50, "ctrl+shift+z")));
    const auto [redoneOk, redone] = savedWhen([&](const QByteArray& b) { return b == edited; });
    EXPECT_TRUE(redoneOk) << "lines saved: " << redone.count('\n') << told();
    QuitByKeys(x.Display, window, q);
}
