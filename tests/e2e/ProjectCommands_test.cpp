// The project's commands in the real program under Xvfb, as a new user tries them on a project made here (a
// Makefile and a main.c holding an error, Build command "make", parse string "%F:%L:%C"): Project > Build lists
// gcc's lines in the message panel; a double-click on the error line opens main.c with the caret on the error (the
// fix typed there lands on it); saved and built again, no error is left; Run builds and starts the program (its
// "hello" and its exit code follow the build's output in the panel); Compile lists its output and exit code; Release switches to its own build command and writes the profile to the project's settings;
// Project > User > User1 runs its own definition.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace project_commands_e2e {

// The rows of the newest traced message list.
QStringList MessageRows(const QString& Trace, QList<QRect>* Rects = nullptr) {
    const qsizetype at = Trace.lastIndexOf("MessageList | Rows=");
    QStringList rows;
    if (at < 0) return rows;
    for (const QString& l : Trace.mid(at).split(u'\n').mid(1)) {
        if (!l.startsWith("MessageList row ")) break;
        const qsizetype dash = l.indexOf(" - "), rect = l.lastIndexOf(" | Rect=");
        rows << l.mid(dash + 3, rect - dash - 3);
        if (Rects) *Rects << EditorRect(l);
    }
    return rows;
}

void CommandsShot(const QString& Display, const QString& Name) {
    const QString dir = QDir::tempPath() + "/qv-shots";
    QDir().mkpath(dir);
    SaveScreenshot(Display, dir + "/" + Name);
}

}  // namespace project_commands_e2e

using namespace project_commands_e2e;

TEST(ProjectCommandsXvfb, BuildsJumpsToTheErrorRunsSwitchesProfilesAndRunsUserCommands) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (QStandardPaths::findExecutable("make").isEmpty() || QStandardPaths::findExecutable("gcc").isEmpty())
        GTEST_SKIP() << "make or gcc is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\n"));
    const QString proj = copy.Root() + "/proj", mainC = proj + "/main.c";
    PutTestFile(mainC, "#include <stdio.h>\nint main(void) {\n    printf(\"hello\\n\");\n    return undefined_name;\n}\n");
    PutTestFile(proj + "/Makefile", "hello: main.c\n\tgcc -o hello main.c\nrelease:\n\t@echo release build ran\n");
    PutTestFile(proj + "/p.qvproj", ("[Settings]\r\n" + proj + "/p.qvpcfg\r\n\r\n[OpenFiles]\r\n\r\n[TreeState]\r\n11\r\n").toUtf8());
    PutTestFile(proj + "/p.qvpcfg", Utf16WithMark("[Project]\r\nVersion=6\r\nParseString=%F:%L:%C\r\n"
                                            "[BuildDebug]\r\nCompiler=make\r\nCompilerArg=hello\r\n"
                                            "[Build]\r\nCompiler=make\r\nCompilerArg=release\r\n"
                                            "[CompilerDebug]\r\nCompiler=sh\r\nCompilerArg=-c \"echo compiled; exit 2\"\r\n"
                                            "[Viewer]\r\nViewer=sh\r\nViewerArgs=-c \"./hello; exit 3\"\r\n"
                                            "[Command1]\r\nCompiler=sh\r\nCompilerArg=-c \"echo user one ran\"\r\n"
                                            "[Misc]\r\nProfile=0\r\n"));
    PutTestFile(proj + "/p.XML",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tree2xml app=\"Quillon\">\n"
                "  <item text=\"p.qvproj\" file=\"\" server=\"\" selIndex=\"83\" imageIndex=\"83\">\n"
                "    <item text=\"main.c\" file=\"./main.c\" server=\"\" selIndex=\"109\" imageIndex=\"109\"/>\n"
                "  </item>\n</tree2xml>\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {proj + "/p.qvproj"}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 30000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("ProjectTree - main.c"); }, 30000));
    auto trace = [&] { return QString::fromUtf8(ReadAll(copy.TraceFile())); };
    auto clickAt = [&](const QPoint& Global, int Repeat = 1) {
        Xdotool(x.Display, {"mousemove", QString::number(Global.x()), QString::number(Global.y()), "click", "--repeat",
                            QString::number(Repeat), "--delay", "80", "1"});
    };
    // Opens the Project menu (and the submenu Sub when given) and clicks Entry.
    auto menu = [&](const QString& Entry, const QString& Sub = QString()) {
        const QString owner = Sub.isEmpty() ? QStringLiteral("ProjectMenu") : Sub;
        const QString mark = owner + " - " + Entry + " | Enabled=1 | Rect=";
        for (int i = 0; i < 3; ++i) {
            const qsizetype before = trace().count(mark);
            if (!Sub.isEmpty()) {
                const QString subMark = "ProjectMenu - " + Sub + " | Enabled=1 | Rect=";
                const qsizetype subBefore = trace().count(subMark);
                Keys(x.Display, window, {"alt+p"});
                if (!WaitFor([&] { return trace().count(subMark) > subBefore; }, 4000)) {
                    Keys(x.Display, window, {"Escape"});
                    continue;
                }
                const QString t = trace();
                clickAt(EditorRect(t.mid(t.lastIndexOf(subMark)).section(u'\n', 0, 0)).center());
            } else {
                Keys(x.Display, window, {"alt+p"});
            }
            if (WaitFor([&] { return trace().count(mark) > before; }, 4000)) {
                const QString t = trace();
                QThread::msleep(150);
                clickAt(EditorRect(t.mid(t.lastIndexOf(mark)).section(u'\n', 0, 0)).center());
                return true;
            }
            Keys(x.Display, window, {"Escape", "Escape"});
        }
        return false;
    };
    auto listed = [&](const QString& Part, qsizetype From) {
        return WaitFor([&] {
            const QString t = trace();
            return t.lastIndexOf("MessageList | Rows=") >= From && MessageRows(t).join(u'\n').contains(Part);
        }, 20000);
    };
    const QPoint origin = WindowTopLeft(x.Display, window);

    // Build: gcc's error in the message panel.
    qsizetype mark = trace().size();
    ASSERT_TRUE(menu("ProjectBuild")) << trace().right(2000).toStdString();
    ASSERT_TRUE(listed("main.c:4:12: error", mark)) << MessageRows(trace()).join("\n").toStdString();
    QThread::msleep(300);
    CommandsShot(x.Display, "project-build-error.png");

    // A double-click on the error line: main.c with the caret on "undefined_name"; the fix typed there.
    QList<QRect> rects;
    const QStringList rows = MessageRows(trace(), &rects);
    qsizetype errorRow = -1;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].startsWith("main.c:4:12: error")) errorRow = i;
    ASSERT_GE(errorRow, 0);
    clickAt(origin + QPoint(rects[errorRow].x() + 60, rects[errorRow].center().y()), 2);
    ASSERT_TRUE(WaitFor([&] { return WindowCaption(x.Display, window).endsWith("/main.c"); }, 10000))
        << WindowCaption(x.Display, window).toStdString();
    QThread::msleep(500);
    Xdotool(x.Display, {"key", "shift+End"}, 5000);
    Xdotool(x.Display, {"type", "--delay", "40", "0;"}, 5000);
    Xdotool(x.Display, {"key", "Escape", "ctrl+s"}, 5000);
    ASSERT_TRUE(WaitFor([&] { return ReadAll(mainC).contains("    return 0;\n}"); }, 10000)) << ReadAll(mainC).constData();

    // Built again: no error; Run builds and starts the program.
    mark = trace().size();
    ASSERT_TRUE(menu("ProjectBuild"));
    ASSERT_TRUE(listed("gcc -o hello main.c", mark)) << MessageRows(trace()).join("\n").toStdString();
    EXPECT_FALSE(MessageRows(trace()).join(u'\n').contains("error")) << MessageRows(trace()).join("\n").toStdString();
    EXPECT_TRUE(QFileInfo(proj + "/hello").isExecutable());
    mark = trace().size();
    ASSERT_TRUE(menu("ProjectRun"));
    // The build's output and its end, then the program's.
    EXPECT_TRUE(listed("Exit code: 3", mark)) << MessageRows(trace()).join("\n").toStdString();
    {
        const QStringList r = MessageRows(trace());
        const qsizetype build = r.indexOf("Exit code: 0"), hello = r.indexOf("hello"), end = r.indexOf("Exit code: 3");
        EXPECT_TRUE(build >= 0 && build < hello && hello + 1 == end) << r.join("\n").toStdString();
    }
    CommandsShot(x.Display, "project-run-output.png");
    // Compile: its output and exit code in a fresh list.
    mark = trace().size();
    ASSERT_TRUE(menu("ProjectCompile"));
    ASSERT_TRUE(listed("Exit code: 2", mark)) << MessageRows(trace()).join("\n").toStdString();
    EXPECT_EQ(MessageRows(trace()), QStringList({"compiled", "Exit code: 2"}));

    // Release: its own command, and the profile in the project's settings.
    auto linesWith = [&](const QString& Part) {
        QStringList l;
        for (const QString& t : trace().split(u'\n'))
            if (t.contains(Part)) l << t;
        return l.mid(std::max<qsizetype>(0, l.size() - 12)).join(u'\n').toStdString();
    };
    ASSERT_TRUE(menu("ProjectProfilesRelease", "ProjectProfiles")) << linesWith("ProjectProfiles");
    ASSERT_TRUE(WaitFor([&] {
        const QByteArray b = ReadAll(proj + "/p.qvpcfg");
        const QString t = QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
        return t.contains("Profile=1");
    }, 10000));
    mark = trace().size();
    ASSERT_TRUE(menu("ProjectBuild"));
    ASSERT_TRUE(listed("release build ran", mark)) << MessageRows(trace()).join("\n").toStdString();

    // The tree's menu on main.c offers the project's own entries, Find in project and Add sync folder among them.
    {
        const QString t = trace(), node = "ProjectTree - main.c | Rect=";
        const QRect r = EditorRect(t.mid(t.lastIndexOf(node)).section(u'\n', 0, 0));
        ASSERT_TRUE(r.isValid());
        const qsizetype before = trace().count("PopMenu - pmAddSyncFolder | Enabled=1");
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(r.x() + 20),
                            QString::number(r.center().y()), "click", "3"});
        EXPECT_TRUE(WaitFor([&] { return trace().count("PopMenu - pmAddSyncFolder | Enabled=1") > before; }, 8000));
        EXPECT_TRUE(trace().contains("PopMenu - pmSearch | Enabled=1"));
        QThread::msleep(200);
        CommandsShot(x.Display, "project-tree-menu.png");
        Xdotool(x.Display, {"key", "Escape"});
    }

    // Project > User > User1.
    mark = trace().size();
    ASSERT_TRUE(menu("ProjectUser1", "ProjectUser"));
    ASSERT_TRUE(listed("user one ran", mark)) << MessageRows(trace()).join("\n").toStdString();
    CommandsShot(x.Display, "project-user-command.png");

    QuitByKeys(x.Display, window, q);
    EXPECT_EQ(q->state(), QProcess::NotRunning);
}
