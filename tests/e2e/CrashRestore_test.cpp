// The real program killed under Xvfb after a pause in typing: the next start offers the documents back. No
// restores nothing and empties the crash area, yet File > Reopen of a later start still lists the file; Yes
// restores a UTF-16 file and a new document with their typed text, marked modified, and Ctrl+S writes the file
// in its own encoding.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSet>

#include <csignal>

using namespace e2e;

namespace CrashRestoreE2e {

QByteArray CrashUtf16Le(const QString& s) { return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); }

QStringList CrashFiles(const TPortableCopy& copy) {
    return QDir(copy.DataFolder + "/temp").entryList(QDir::Files);
}

}  // namespace CrashRestoreE2e

using namespace CrashRestoreE2e;

TEST(CrashRestoreXvfb, KilledAfterAPauseRestoresNothingOnNoButKeepsTheReopenListAndAllOnYes) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[EditorMisc]\r\nDetectAll=1\r\n"));
    const QString docs = copy.Root() + "/docs";
    const QString path = docs + "/wide.txt";
    const QString lines = QStringLiteral("Zeile \u00e4\r\nzwei\r\n");
    PutTestFile(path, "\xFF\xFE" + CrashUtf16Le(lines));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    // The trace of the current start only (the file is appended to by each).
    qsizetype from = 0;
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile()).mid(from)); };
    auto startAt = [&](TChild& q, const QStringList& Arguments) {
        from = ReadAll(copy.TraceFile()).size();
        copy.Start(q, Arguments, copy.Environment("xcb", x.Display));
    };
    // Keys go once the start has set the key map (its startup timer has run) and the window holds the X focus:
    // sent before, a loaded machine ran them as plain keys or lost them.
    auto ready = [&](qulonglong window) {
        if (!WaitFor([&] { return trace().contains("StartupTimer() - Done!"); }, 20000)) return false;
        Xdotool(x.Display, {"windowfocus", "--sync", QString::number(window)}, 5000);
        return WaitForFocus(x.Display, window, 10000);
    };

    // Type into the file and into a new document, pause, and die without a chance to save.
    auto typeAndKill = [&](const QString& typed) {
        TChild q;
        startAt(q, {path});
        qulonglong window = 0;
        if (!WaitFor([&] { return (window = WindowByName(x.Display, "Quillon - ", 400)) != 0; }, 20000)) return false;
        if (!WaitFor([&] { return trace().contains("Loaded: " + path); }, 20000)) return false;
        if (!ready(window)) return false;
        Keys(x.Display, window, {"ctrl+Home"});
        Xdotool(x.Display, {"type", "--delay", "10", typed}, 10000);
        Keys(x.Display, window, {"ctrl+n"});
        // The new document's text once it is the active one.
        if (!WaitFor([&] { return trace().contains("PageControlChanged() - Active: New1.txt"); }, 10000)) return false;
        Xdotool(x.Display, {"type", "--delay", "10", "Fresh " + typed}, 10000);
        // A little more than 10 s without input: the copies are in the crash area.
        // The pass is complete: the list, both copies and nothing under a temporary name.
        const QSet<QString> complete{"New1.txt", "_left.txt", "wide.txt"};
        if (!WaitFor([&] { const QStringList f = CrashFiles(copy); return QSet<QString>(f.begin(), f.end()) == complete; }, 25000))
            return false;
        q->kill();
        return q->waitForFinished(5000);
    };

    // A fresh data folder, killed before any normal end: No restores nothing, and after a normal exit File >
    // Reopen still holds the file, which opens from it.
    ASSERT_TRUE(typeAndKill("Lost")) << CrashFiles(copy).join(",").toStdString();
    // The question answered with Key once the box holds the focus; again only while the box stays and the program
    // has traced no close (a second key would reach the window below).
    auto answer = [&](qulonglong box, const char* key) {
        for (int i = 0; i < 3; ++i) {
            Xdotool(x.Display, {"windowfocus", "--sync", QString::number(box)}, 5000);
            WaitForFocus(x.Display, box, 5000);
            Keys(x.Display, box, {key});
            if (WaitFor([&] { return trace().contains("Dialog Confirm closed"); }, 5000)) return true;
            if (CrashQuestionBox(x.Display) != box) return WaitFor([&] { return trace().contains("Dialog Confirm closed"); }, 5000);
        }
        return false;
    };
    {
        TChild q;
        startAt(q, {});
        qulonglong box = 0;
        ASSERT_TRUE(WaitFor([&] { return (box = CrashQuestionBox(x.Display)) != 0; }, 30000))
            << "exit code " << q->exitCode() << ": " << q->readAll().constData()
            << ReadAll(copy.TraceFile()).right(4000).constData();
        ASSERT_TRUE(answer(box, "alt+n"));  // No
        // Nothing comes back: the crash area is empty and the window shows no document.
        EXPECT_TRUE(WaitFor([&] { return CrashFiles(copy).isEmpty(); }, 20000)) << CrashFiles(copy).join(",").toStdString();
        qulonglong window = 0;
        EXPECT_TRUE(WaitFor([&] { return (window = WindowByName(x.Display, "^Qv Quillon( \\[Administrator\\])?$", 300)) != 0; }, 20000));
        EXPECT_EQ(WindowByName(x.Display, "Quillon - ", 400), 0u);
        EXPECT_EQ(ReadAll(path), "\xFF\xFE" + CrashUtf16Le(lines));
        ASSERT_TRUE(ready(window));
        QuitByKeys(x.Display, window, q);
        ASSERT_EQ(q->state(), QProcess::NotRunning);
    }
    {
        TChild q;
        startAt(q, {});
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = WindowByName(x.Display, "^Qv Quillon( \\[Administrator\\])?$", 300)) != 0; }, 20000));
        EXPECT_EQ(CrashQuestionBox(x.Display), 0u);
        ASSERT_TRUE(ready(window));
        // File > Reopen: its first item is the file.
        ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"FileMenu", "mruReopen", "mruEntry0"}));
        EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "Quillon - " + QRegularExpression::escape(path), 400) != 0; }, 10000))
            << ReadAll(copy.DataFolder + "/Data/MRU.txt").toHex().constData();
        QuitByKeys(x.Display, WindowByName(x.Display, "Quillon - ", 400), q);
        EXPECT_EQ(q->state(), QProcess::NotRunning);
    }

    ASSERT_TRUE(typeAndKill("Typed")) << CrashFiles(copy).join(",").toStdString();
    const QByteArray list = ReadAll(copy.DataFolder + "/temp/_left.txt");
    EXPECT_TRUE(list.contains("Path=" + path.toUtf8())) << list.constData();
    EXPECT_TRUE(list.contains("Modified=-1")) << list.constData();

    {
        TChild q;
        startAt(q, {});
        qulonglong box = 0;
        ASSERT_TRUE(WaitFor([&] { return (box = CrashQuestionBox(x.Display)) != 0; }, 30000))
            << "exit code " << q->exitCode() << ": " << q->readAll().constData()
            << ReadAll(copy.TraceFile()).right(4000).constData();
        ASSERT_TRUE(answer(box, "Return"));  // Yes
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = WindowByName(x.Display, "Quillon - ", 400)) != 0; }, 20000));
        EXPECT_TRUE(WaitFor([&] { return CrashFiles(copy).isEmpty(); }, 5000)) << CrashFiles(copy).join(",").toStdString();
        // The new document is the active one: it has no file, so Ctrl+S asks for its name.
        ASSERT_TRUE(ready(window));
        Keys(x.Display, window, {"ctrl+s"});
        ASSERT_TRUE(AnswerNameDialog(x.Display, "^Save As$", docs + "/fresh.txt"));
        EXPECT_TRUE(WaitFor([&] { return ReadAll(docs + "/fresh.txt").contains("Fresh Typed"); }, 5000))
            << ReadAll(docs + "/fresh.txt").constData();
        // Then the file: restored modified, so Ctrl+S writes it in place, in UTF-16 LE with its mark and CR LF. The
        // keys go once the main window has the focus back from the dialog, and the file is read after the traced save.
        ASSERT_TRUE(RefocusMainWindow(x.Display, window, copy.TraceFile()));
        const qsizetype closing = ReadAll(copy.TraceFile()).size();
        Keys(x.Display, window, {"ctrl+w"});
        ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile()).mid(closing))
                                             .contains("PageControlChanged() - Active: " + path + " |"); }, 10000));
        Keys(x.Display, window, {"ctrl+s"});
        const QByteArray expected = "\xFF\xFE" + CrashUtf16Le("Typed" + lines);
        EXPECT_TRUE(WaitFor([&] { return trace().contains("SaveFile() - Saved: " + path + " |"); }, 10000));
        EXPECT_EQ(ReadAll(path), expected) << ReadAll(path).toHex().constData();
        QuitByKeys(x.Display, window, q);
        EXPECT_EQ(q->state(), QProcess::NotRunning);
    }
}

// "Exit and save session" from the File menu keeps the typed document; the next start brings it back without
// a question, modified, and empties the crash area.
TEST(CrashRestoreXvfb, ExitAndSaveSessionComesBackWithoutAQuestion) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    const QString path = copy.Root() + "/docs/kept.txt";
    PutTestFile(path, "text\r\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    {
        TChild q;
        copy.Start(q, {path}, copy.Environment("xcb", x.Display));
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = WindowByName(x.Display, "Quillon - ", 400)) != 0; }, 20000));
        ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("FormShow() - DONE!"); }, 10000));
        QThread::msleep(500);
        Keys(x.Display, window, {"ctrl+Home"});
        Xdotool(x.Display, {"type", "--delay", "10", "Kept"}, 10000);
        // File > Exit and save session.
        ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"FileMenu", "FileExitSaveSession"}));
        ASSERT_TRUE(q->waitForFinished(15000)) << CrashFiles(copy).join(",").toStdString();
    }
    const QStringList kept = CrashFiles(copy);
    EXPECT_TRUE(kept.contains("_session.txt") && kept.contains("_left.txt") && kept.contains("kept.txt"))
        << kept.join(",").toStdString();
    EXPECT_EQ(ReadAll(path), "text\r\n");
    {
        TChild q;
        copy.Start(q, {}, copy.Environment("xcb", x.Display));
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = WindowByName(x.Display, "Quillon - ", 400)) != 0; }, 20000));
        EXPECT_EQ(CrashQuestionBox(x.Display), 0u);
        EXPECT_TRUE(WaitFor([&] { return CrashFiles(copy).isEmpty(); }, 5000)) << CrashFiles(copy).join(",").toStdString();
        QThread::msleep(500);
        Keys(x.Display, window, {"ctrl+s"});
        EXPECT_TRUE(WaitFor([&] { return ReadAll(path) == "Kepttext\r\n"; }, 5000)) << ReadAll(path).constData();
        Keys(x.Display, window, {"ctrl+q"});
        EXPECT_TRUE(q->waitForFinished(10000));
    }
}

// SIGTERM and SIGHUP end the program with an unsaved edit as a logout needs: no question, the process gone within a
// second without the teardown after the close, the edit in the crash area; the next start brings it back without
// asking, modified, and Ctrl+S writes it. SIGTERM comes while the program's close waits on its save question (the case that held a logout),
// and while closing the tab asks; SIGHUP with the edit alone.
TEST(CrashRestoreXvfb, TerminateAndHangUpEndWithoutAQuestionAndTheNextStartBringsTheEditBack) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    struct TCase {
        int Signal;
        const char* Typed;
        const char* AskingKey;  // the key whose save question is waiting, or none
        const char* Question;   // the question box's title
    };
    for (const TCase& c : {TCase{SIGTERM, "Quitting", "ctrl+q", "^Qv Quillon Message$"},
                           TCase{SIGTERM, "Closing", "ctrl+F4", "^Message$"}, TCase{SIGHUP, "Hung", nullptr, nullptr}}) {
        SCOPED_TRACE(c.Typed);
        TPortableCopy copy;
        ASSERT_TRUE(copy.Ok);
        copy.EnableTrace(true);
        ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
        const QString path = copy.Root() + "/docs/edited.txt";
        PutTestFile(path, "text\r\n");
        TXvfb x;
        ASSERT_TRUE(x.Start());
        {
            TChild q;
            copy.Start(q, {path}, copy.Environment("xcb", x.Display));
            qulonglong window = 0;
            ASSERT_TRUE(WaitFor([&] { return (window = WindowByName(x.Display, "Quillon - ", 400)) != 0; }, 20000));
            ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("StartupTimer() - Done!"); }, 20000));
            Xdotool(x.Display, {"windowfocus", "--sync", QString::number(window)}, 5000);
            ASSERT_TRUE(WaitForFocus(x.Display, window, 10000));
            Keys(x.Display, window, {"ctrl+Home"});
            Xdotool(x.Display, {"type", "--delay", "10", c.Typed}, 10000);
            if (c.AskingKey) {
                Keys(x.Display, window, {c.AskingKey});
                ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, c.Question) != 0; }, 10000));
            } else {
                // The File menu traced: the typed keys before it have reached the editor.
                const qsizetype before = ReadAll(copy.TraceFile()).size();
                Keys(x.Display, window, {"alt+f"});
                ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).mid(before).contains("Menu texts FileMenu | Entries="); }, 10000));
                Xdotool(x.Display, {"key", "Escape"});
                ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).mid(before).contains("Menu hidden FileMenu"); }, 10000));
            }
            QElapsedTimer ended;
            ended.start();
            ::kill(pid_t(q->processId()), c.Signal);
            ASSERT_TRUE(q->waitForFinished(15000)) << "still running: " << ReadAll(copy.TraceFile()).right(3000).constData();
            // Measured, not bound: a loaded machine may stretch it, the program's own limit is 0.8 s after the signal
            // (never before the copies are written).
            RecordProperty(std::string("end_ms_") + c.Typed, int(ended.elapsed()));
            EXPECT_EQ(q->exitStatus(), QProcess::NormalExit);
            const QByteArray trace = ReadAll(copy.TraceFile());
            EXPECT_TRUE(trace.contains("EndOnTerminateSignal() - Crash save and end!"));
            // The process ends once the close is done (or at the limit): the objects' teardown, which held a logout
            // for 1.4 to 2.2 s, is not waited for.
            EXPECT_FALSE(trace.contains(">finalization")) << trace.right(2000).constData();
        }
        const QStringList kept = CrashFiles(copy);
        EXPECT_TRUE(kept.contains("_QueryEndSession.txt") && kept.contains("_left.txt") && kept.contains("edited.txt"))
            << kept.join(",").toStdString();
        EXPECT_TRUE(ReadAll(copy.DataFolder + "/temp/edited.txt").startsWith(c.Typed))
            << ReadAll(copy.DataFolder + "/temp/edited.txt").constData();
        EXPECT_EQ(ReadAll(path), "text\r\n");
        {
            TChild q;
            copy.Start(q, {}, copy.Environment("xcb", x.Display));
            qulonglong window = 0;
            ASSERT_TRUE(WaitFor([&] { return (window = WindowByName(x.Display, "Quillon - ", 400)) != 0; }, 20000))
                << ReadAll(copy.TraceFile()).right(3000).constData();
            EXPECT_EQ(CrashQuestionBox(x.Display), 0u);
            EXPECT_TRUE(WaitFor([&] { return CrashFiles(copy).isEmpty(); }, 5000)) << CrashFiles(copy).join(",").toStdString();
            ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).count("StartupTimer() - Done!") >= 2; }, 20000));
            Xdotool(x.Display, {"windowfocus", "--sync", QString::number(window)}, 5000);
            ASSERT_TRUE(WaitForFocus(x.Display, window, 10000));
            Keys(x.Display, window, {"ctrl+s"});
            const QByteArray expected = QByteArray(c.Typed) + "text\r\n";
            EXPECT_TRUE(WaitFor([&] { return ReadAll(path) == expected; }, 10000)) << ReadAll(path).constData();
            QuitByKeys(x.Display, window, q);
            EXPECT_EQ(q->state(), QProcess::NotRunning);
        }
    }
}
