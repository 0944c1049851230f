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
        // Macros, then Scripts to its right (opened on its first entry), down to "Run and select document...".
        OpenScriptsMenu(x.Display, window, 13);
        Xdotool(x.Display, {"key", "Return"});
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
