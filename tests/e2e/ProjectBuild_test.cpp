// A project's Build and Run in the real program under Xvfb, tried as a new user would, on a project made here (a
// Makefile and a main.c holding an error; Build command make, parse string "%F:%L:%C", Run ./main): Project > Build
// lists gcc's lines in the message panel, a double-click on the error line opens main.c with the caret at its line
// and column, the fix typed there and saved builds without an error, and Project > Run starts the program in the
// project's folder; Release and Debug switch the build command and write the profile to the settings; Project >
// User > User1 runs its own command. What is shown is read from the trace.
#include "E2eServedProject.h"
#include "tests/support/TestFiles.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace e2e;

TEST(ProjectBuildXvfb, BuildListsTheErrorADoubleClickFindsItAndRunStartsTheProgram) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (QStandardPaths::findExecutable("make").isEmpty() || QStandardPaths::findExecutable("cc").isEmpty())
        GTEST_SKIP() << "make and cc are needed";
    TServedProject r;
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n")));
    const QString proj = r.Proj = r.Copy.Root() + "/proj", main = proj + "/main.c";
    PutTestFile(proj + "/Makefile", "main: main.c\n\tcc -o main main.c\nrelease:\n\t@echo built for release\n"
                                    "user1:\n\t@echo ran user one\n");
    // The program leaves its line in a file too: a started program's output has no window to go to.
    PutTestFile(main, "#include <stdio.h>\nint main(void) {\n  FILE* f = fopen(\"ran.txt\", \"w\");\n"
                      "  fputs(\"hello\\n\", f);\n  fclose(f);\n  puts(\"hello\");\n  return y;\n}\n");
    PutTestFile(proj + "/p.qvproj", ("[Files]\r\nmain.c\r\nMakefile\r\n\r\n[Settings]\r\n" + proj +
                                     "/p.qvpcfg\r\n\r\n[OpenFiles]\r\n\r\n").toUtf8());
    PutTestFile(proj + "/p.qvpcfg",
                Utf16WithMark("[Project]\r\nVersion=6\r\nParseString=%F:%L:%C\r\n[Build]\r\nCompiler=make\r\n"
                              "CompilerArg=release\r\n[BuildDebug]\r\nCompiler=make\r\n[Command1]\r\nCompiler=make\r\n"
                              "CompilerArg=user1\r\n[Viewer]\r\nViewer=./main\r\n"));
    ASSERT_TRUE(r.X.Start());
    r.Copy.Start(r.Q, {proj + "/p.qvproj"}, r.Copy.Environment("xcb", r.X.Display));
    ASSERT_TRUE(WaitFor([&] { return (r.Window = QuillonWindow(r.X.Display)) != 0; }, 60000)) << r.Q->readAll().constData();
    ASSERT_FALSE(r.WaitLine(0, "ProjectTree - main.c |", 30000).isEmpty()) << r.Trace().right(2000).toStdString();

    // Project > <Entry> from the menu bar.
    auto project = [&](const QString& Entry) {
        const qsizetype from = r.Mark();
        Keys(r.X.Display, r.Window, {"alt+p"});
        const QRect item = EditorRect(r.WaitLine(from, "ProjectMenu - " + Entry + " | Enabled=1 |", 10000));
        if (!item.isValid()) return false;
        r.ClickAt(item.center());
        return true;
    };
    qsizetype from = r.Mark();
    ASSERT_TRUE(project("ProjectBuild")) << r.Trace().right(2000).toStdString();
    static const QRegularExpression error("Messages row (main\\.c:(\\d+):(\\d+): error[^|]*)\\| Rect=");
    QRegularExpressionMatch m;
    ASSERT_TRUE(WaitFor([&] { return (m = error.match(r.Trace().mid(from))).hasMatch(); }, 60000)) << r.Trace().right(2000).toStdString();
    const int line = m.captured(2).toInt(), column = m.captured(3).toInt();
    EXPECT_EQ(line, 7) << m.captured(1).toStdString();
    const QRect row = EditorRect(r.LineAfter(from, "Messages row " + m.captured(1)));
    ASSERT_TRUE(row.isValid() && row.width() > 0) << r.Trace().right(2000).toStdString();
    r.Shot("project-build-error");

    // The double-click: main.c at the error's line and column.
    from = r.Mark();
    r.ClickAt(QPoint(row.x() + 40, row.center().y()), 2);
    const QString at = r.WaitLine(from, "MessageListBoxDblClick() - " + main + " |", 10000);
    EXPECT_TRUE(at.endsWith(QStringLiteral("| Caret=%1,%2").arg(column - 1).arg(line - 1))) << at.toStdString();

    // The fix typed where the caret is (on y), saved, built: no error.
    Keys(r.X.Display, r.Window, {"Delete", "0", "ctrl+s"});
    ASSERT_TRUE(WaitFor([&] { return ReadAll(main).contains("  return 0;\n"); }, 10000)) << ReadAll(main).constData();
    from = r.Mark();
    ASSERT_TRUE(project("ProjectBuild"));
    ASSERT_FALSE(r.WaitLine(from, "ProjectCommand - Output: ", 60000).isEmpty()) << r.Trace().right(2000).toStdString();
    ASSERT_FALSE(r.WaitLine(from, "Messages row cc -o main main.c |", 10000).isEmpty()) << r.Trace().right(2000).toStdString();
    EXPECT_FALSE(r.Trace().mid(from).contains("error")) << r.Trace().mid(from).toStdString();

    // Run: the program runs in the project's folder.
    ASSERT_TRUE(project("ProjectRun"));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(proj + "/ran.txt") == "hello\n"; }, 20000)) << r.Trace().right(1500).toStdString();

    // Project > <Sub> > <Entry>.
    auto sub = [&](const QString& Sub, const QString& Entry) {
        const qsizetype mark = r.Mark();
        Keys(r.X.Display, r.Window, {"alt+p"});
        const QRect menu = EditorRect(r.WaitLine(mark, "ProjectMenu - " + Sub + " | Enabled=1 |", 10000));
        if (!menu.isValid()) return false;
        r.ScreenMouseTo(menu.center());
        const QRect item = EditorRect(r.WaitLine(mark, Sub + " - " + Entry + " | Enabled=1 |", 10000));
        if (!item.isValid()) return false;
        r.ClickAt(item.center());
        return true;
    };
    auto settings = [&] {
        const QByteArray b = ReadAll(proj + "/p.qvpcfg");
        return b.startsWith("\xFF\xFE") ? QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2)
                                         : QString();
    };
    // Release: its own build command runs, and the profile is written to the settings.
    ASSERT_TRUE(sub("ProjectProfiles", "ProjectProfilesRelease")) << r.Trace().right(2000).toStdString();
    EXPECT_TRUE(WaitFor([&] { return settings().contains("Profile=1"); }, 10000)) << settings().toStdString();
    from = r.Mark();
    ASSERT_TRUE(project("ProjectBuild"));
    EXPECT_FALSE(r.WaitLine(from, "Messages row built for release |", 30000).isEmpty()) << r.Trace().right(2000).toStdString();
    // Debug again: the debug command (make's first target).
    ASSERT_TRUE(sub("ProjectProfiles", "ProjectProfilesDebug")) << r.Trace().right(2000).toStdString();
    EXPECT_TRUE(WaitFor([&] { return settings().contains("Profile=0"); }, 10000)) << settings().toStdString();
    from = r.Mark();
    ASSERT_TRUE(project("ProjectBuild"));
    ASSERT_FALSE(r.WaitLine(from, "ProjectCommand - Output: ", 30000).isEmpty());
    EXPECT_FALSE(r.Trace().mid(from).contains("built for release"));
    // Project > User > User1: its own definition.
    from = r.Mark();
    ASSERT_TRUE(sub("ProjectUser", "ProjectUser1")) << r.Trace().right(2000).toStdString();
    EXPECT_FALSE(r.WaitLine(from, "Messages row ran user one |", 30000).isEmpty()) << r.Trace().right(2000).toStdString();
    EXPECT_TRUE(r.Quit());
}
