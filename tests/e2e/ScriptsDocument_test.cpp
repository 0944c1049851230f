// The real program under Xvfb: a Pascal or JScript script run by Scripts > "Run and select document..." on a
// ten-line file edits it in one undo group; the script saves it with "changed" in line 4 and "end" at the end, and
// one Ctrl+Z in the file (saved again with Ctrl+S) gives the file back whole.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace e2e;

TEST(ScriptsDocumentXvfb, ARunOnASelectedDocumentIsOneUndoStep) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const struct { const char* Name; const char* Text; } scripts[] = {
        {"edit.pas", "begin\n  Document.BeginUndo;\n  Document.Lines[3] := 'changed';\n  Document.Text := Document.Text + 'end';\n"
                     "  Document.EndUndo;\n  Document.Save;\nend.\n"},
        {"edit.js", "Document.BeginUndo();\nDocument.Lines[3] = 'changed';\nDocument.Text = Document.Text + 'end';\n"
                    "Document.EndUndo();\nDocument.Save();\n"},
    };
    for (const auto& s : scripts) {
        TPortableCopy copy;
        ASSERT_TRUE(copy.Ok);
        copy.EnableTrace(true);
        ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
        QByteArray original;
        for (int i = 0; i < 10; ++i) original += "line " + QByteArray::number(i) + (i < 9 ? "\n" : "");
        const QString file = copy.Root() + "/docs/ten.txt";
        PutTestFile(file, original);
        const QString script = copy.Root() + "/docs/" + s.Name;
        PutTestFile(script, s.Text);
        TXvfb x;
        ASSERT_TRUE(x.Start());
        TChild q;
        copy.Start(q, {script, file}, copy.Environment("xcb", x.Display));
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
        ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("LoadFile() - Loaded: " + file); },
                            30000));
        QThread::msleep(500);
        // The script's tab (the first) becomes the active document.
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), "58", "65", "click", "1"});
        QThread::msleep(300);
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), "400", "300", "click", "1"});
        QThread::msleep(300);
        // Scripts > Run and select document...
        EXPECT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"ScriptMenu", "ScriptMenuRunOnDocument"}));
        QThread::msleep(800);
        // The list of the other documents: the file is the one entry.
        Xdotool(x.Display, {"key", "Return"});
        QByteArray edited = original;
        edited.replace("line 3", "changed");
        edited += "end";
        EXPECT_TRUE(WaitFor([&] { return ReadAll(file) == edited; }, 20000)) << s.Name << ": " << ReadAll(file).constData();
        // One undo in the file (now in the right-hand group) takes the whole run back.
        QThread::msleep(300);
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), "730", "380", "click", "1"});
        QThread::msleep(300);
        Xdotool(x.Display, {"key", "ctrl+z"});
        QThread::msleep(300);
        Xdotool(x.Display, {"key", "ctrl+s"});
        EXPECT_TRUE(WaitFor([&] { return ReadAll(file) == original; }, 10000)) << s.Name << ": " << ReadAll(file).constData();
    }
}

// An ungrouped run on the file, undone by Ctrl+Z, then a run of the same edits in Document.BeginUndo/EndUndo:
// one Ctrl+Z gives the file back byte for byte.
TEST(ScriptsDocumentXvfb, AGroupedRunAfterAnUndoneUngroupedRunIsOneCtrlZ) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    QByteArray original;
    for (int i = 0; i < 10; ++i) original += "line " + QByteArray::number(i) + (i < 9 ? "\n" : "");
    const QString file = copy.Root() + "/docs/ten.txt";
    PutTestFile(file, original);
    const QByteArray edits = "  Document.Lines[3] := 'changed';\n  Document.Text := Document.Text + 'end';\n";
    const QString plain = copy.Root() + "/docs/plain.pas", grouped = copy.Root() + "/docs/grouped.pas";
    PutTestFile(plain, "begin\n" + edits + "  Document.Save;\nend.\n");
    PutTestFile(grouped, "begin\n  Document.BeginUndo;\n" + edits + "  Document.EndUndo;\n  Document.Save;\nend.\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {plain, grouped, file}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("LoadFile() - Loaded: " + file); },
                        30000));
    QThread::msleep(500);
    QByteArray edited = original;
    edited.replace("line 3", "changed");
    edited += "end";
    // A run has ended (input reaches the editors again) once the trace says so.
    const QString ended = QStringLiteral("etUSRunClick() - Ended: ");
    auto runsEnded = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).count(ended); };
    auto click = [&](int X, int Y) {
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(X), QString::number(Y), "click", "1"});
        QThread::msleep(300);
    };
    // The scripts' tabs stand left of the file's tab (the grouped script's first), each about as wide as the file's.
    const QRect fileTab = LastTracedRect(copy.TraceFile(), "PageControlChanged() - Tab: " + file);
    ASSERT_TRUE(fileTab.isValid());
    auto clickTab = [&](int Index) {
        const int left = fileTab.left() - (2 - Index) * fileTab.width() * 9 / 8;
        click(left + fileTab.width() / 2, fileTab.center().y());
    };
    // The ungrouped script on the file by "Run and select document..." (the file is the list's last entry).
    clickTab(1);
    click(300, 300);
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"ScriptMenu", "ScriptMenuRunOnDocument"}));
    QThread::msleep(800);
    Xdotool(x.Display, {"key", "End"});
    QThread::msleep(200);
    Xdotool(x.Display, {"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return ReadAll(file) == edited && runsEnded() == 1; }, 20000)) << ReadAll(file).constData();
    // Undone in the file (now in the right-hand group) step by step, and saved.
    click(730, 380);
    for (int i = 0; i < 4 && ReadAll(file) != original; ++i) {
        Xdotool(x.Display, {"key", "ctrl+z"});
        QThread::msleep(300);
        Xdotool(x.Display, {"key", "ctrl+s"});
        WaitFor([&] { return ReadAll(file) == original; }, 3000);
    }
    ASSERT_EQ(ReadAll(file), original);
    // The grouped script from its tab by Scripts > Run: it works on the right-hand group's file.
    clickTab(0);
    click(300, 300);
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"ScriptMenu", "ScriptMenuRun"}));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(file) == edited && runsEnded() == 2 &&
                                     QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains(ended + "grouped.pas"); }, 20000)) << ReadAll(file).constData();
    click(730, 380);
    Xdotool(x.Display, {"key", "ctrl+z"});
    QThread::msleep(300);
    Xdotool(x.Display, {"key", "ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(file) == original; }, 10000)) << ReadAll(file).constData();
    ShotIntoTempFolder(x.Display, "grouped-run-undone");
}

// With two tab groups, "Run and select document..." runs the script in front of the user: the focused one in the
// right-hand group, not the front tab of the left one. The chooser is a titled dialog.
TEST(ScriptsDocumentXvfb, RunOnADocumentRunsTheFocusedScriptOfTwoGroups) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    const QString file = copy.Root() + "/docs/ten.txt";
    PutTestFile(file, "line 0\nline 1\n");
    const QString left = copy.Root() + "/docs/left.pas", right = copy.Root() + "/docs/right.pas";
    PutTestFile(left, "// left\nbegin\n  Document.Lines[0] := Document.Lines[0] + 'L';\n  Document.Save;\nend.\n");
    PutTestFile(right, "// right\nbegin\n  Document.Lines[0] := Document.Lines[0] + 'R';\n  Document.Save;\nend.\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {left, right, file}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("LoadFile() - Loaded: " + file); },
                        30000));
    QThread::msleep(500);
    const QString ended = QStringLiteral("etUSRunClick() - Ended: ");
    auto runsEnded = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).count(ended); };
    auto click = [&](int X, int Y) {
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(X), QString::number(Y), "click", "1"});
        QThread::msleep(300);
    };
    const QRect fileTab = LastTracedRect(copy.TraceFile(), "PageControlChanged() - Tab: " + file);
    ASSERT_TRUE(fileTab.isValid());
    // The left script on the right one: that moves the right script into the right-hand group.
    click(fileTab.left() - 2 * fileTab.width() * 9 / 8 + fileTab.width() / 2, fileTab.center().y());
    click(300, 300);
    auto runOnDocument = [&](const char* Key) {
        EXPECT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"ScriptMenu", "ScriptMenuRunOnDocument"}));
        qulonglong chooser = 0;
        EXPECT_TRUE(WaitFor([&] { return (chooser = WindowByName(x.Display, "^Run and select document$")) != 0; }, 10000))
            << "the chooser is a dialog with its title";
        QThread::msleep(300);
        Xdotool(x.Display, {"key", Key});
        QThread::msleep(200);
        Xdotool(x.Display, {"key", "Return"});
    };
    runOnDocument("Home");
    ASSERT_TRUE(WaitFor([&] { return runsEnded() == 1 && ReadAll(right).startsWith("// rightL\n"); }, 20000)) << ReadAll(right).constData();
    // The right script focused in its group; the left group's front tab is the left script.
    click(730, 380);
    runOnDocument("End");
    EXPECT_TRUE(WaitFor([&] { return runsEnded() == 2 && ReadAll(file).startsWith("line 0"); }, 20000));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(file).startsWith("line 0R\n"); }, 5000)) << "ran: " << ReadAll(file).constData();
    ShotIntoTempFolder(x.Display, "run-on-document-two-groups");
}
