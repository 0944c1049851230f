// The real program under Xvfb: a script opened as a document and run from the Scripts menu by keyboard makes a
// new UTF-8 tab with Unix line breaks, fills it, puts text in the message panel and runs a program with its
// output there; the tab saved through the save dialog with the proposed name holds "a\nb" without a mark. In PascalScript and in JScript.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace e2e;

TEST(ScriptsMainAppXvfb, AScriptRunFromTheMenuMakesItsTabAndRunsItsProgram) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const struct { const char* Name; const char* Text; } scripts[] = {
        {"run.pas", "begin\n  MainApp.NewDocumentEx('.txt', 65001, False, 'UNIX');\n  Document.Text := 'a' + #10 + 'b';\n"
                    "  MainApp.SetMessageText('done');\n  MainApp.RunApp('/bin/echo', 'x \"y z\"', True, False, 1);\n"
                    "  Document.SaveAs('%1');\nend.\n"},
        {"run.js", "MainApp.NewDocumentEx('.txt', 65001, false, 'UNIX');\nDocument.Text = 'a\\nb';\n"
                   "MainApp.SetMessageText('done');\nMainApp.RunApp('/bin/echo', 'x \"y z\"', true, false, 1);\n"
                   "Document.SaveAs('%1');\n"},
    };
    for (const auto& s : scripts) {
        TPortableCopy copy;
        ASSERT_TRUE(copy.Ok);
        copy.EnableTrace(true);
        ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
        const QString out = copy.Root() + "/out/saved.txt";
        QDir().mkpath(copy.Root() + "/out");
        const QString script = copy.Root() + "/docs/" + s.Name;
        PutTestFile(script, QString::fromLatin1(s.Text).arg(out).toUtf8());
        TXvfb x;
        ASSERT_TRUE(x.Start());
        TChild q;
        copy.Start(q, {script}, copy.Environment("xcb", x.Display));
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
        ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("LoadFile() - Loaded: " + script); },
                            30000));
        QThread::msleep(500);
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), "400", "300", "click", "1"});
        QThread::msleep(300);
        // Scripts > Run.
        EXPECT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"ScriptMenu", "ScriptMenuRun"}));
        // Save As proposes the script's name in the save dialog; Return takes it.
        WaitFor([&] { return QFile::exists(out) || AnswerShown(x.Display, "^Save") > 0; }, 20000);
        EXPECT_TRUE(WaitFor([&] { return ReadAll(out) == "a\nb"; }, 20000)) << s.Name << ": " << ReadAll(out).constData();
        // The message panel shows, "done" replaced by the program's output and its exit line.
        const QString panel = QStringLiteral("MessageListBox | Visible=1 | Items=x y z / Exit code: 0");
        EXPECT_TRUE(WaitFor([&] { return QString::fromUtf8(ReadAll(copy.TraceFile())).contains(panel); }, 20000))
            << s.Name << ": " << QString::fromUtf8(ReadAll(copy.TraceFile())).split(u'\n').filter("MessageListBox |").join(u'\n').toStdString();
    }
}
