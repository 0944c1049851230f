// The project's to-do list in the real program under Xvfb, tried as a new user would, on a project made here (C++,
// HTML and PHP files with TODO and NOTE comments, one file in UTF-16 BE): View > Panels > Project > Project todo
// lists every comment with its file, folder and line; "todo" in the search box keeps the TODO rows; a click on a
// row opens its file at the comment; a comment added, saved and rescanned shows; Copy All puts the rows on the
// clipboard. The rows are read from the trace; with QV_E2E_SHOTS set, a screenshot goes there.
#include "E2eServedProject.h"
#include "tests/support/TestFiles.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace e2e;

TEST(ProjectTodoXvfb, ListsSearchesOpensRescansAndCopiesTheComments) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TServedProject r;
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n")));
    const QString proj = r.Proj = r.Copy.Root() + "/proj";
    PutTestFile(proj + "/a.cpp", "int a;\n// TODO fix a\n");
    PutTestFile(proj + "/web/b.html", "<p>\n<!-- NOTE check b -->\n");
    PutTestFile(proj + "/c.php", "<?php\n$c = 1; // TODO php c\n");
    QByteArray wide("\xFE\xFF");
    for (QChar ch : QStringLiteral("x\n// TODO wide d\n")) wide += char(ch.unicode() >> 8), wide += char(ch.unicode() & 0xFF);
    PutTestFile(proj + "/d.cpp", wide);
    PutTestFile(proj + "/p.qvproj", ("[Files]\r\na.cpp\r\nweb/b.html\r\nc.php\r\nd.cpp\r\n\r\n[Settings]\r\n" + proj +
                                     "/p.qvpcfg\r\n\r\n[OpenFiles]\r\n\r\n").toUtf8());
    PutTestFile(proj + "/p.qvpcfg", Utf16WithMark("[Project]\r\nVersion=6\r\n"));
    ASSERT_TRUE(r.X.Start());
    r.Copy.Start(r.Q, {proj + "/p.qvproj"}, r.Copy.Environment("xcb", r.X.Display));
    ASSERT_TRUE(WaitFor([&] { return (r.Window = QuillonWindow(r.X.Display)) != 0; }, 60000)) << r.Q->readAll().constData();
    ASSERT_FALSE(r.WaitLine(0, "ProjectTree - a.cpp |", 30000).isEmpty()) << r.Trace().right(2000).toStdString();

    // View > Panels > Project > Project todo.
    qsizetype from = r.Mark();
    Keys(r.X.Display, r.Window, {"alt+v"});
    const QRect panels = EditorRect(r.WaitLine(from, " - ViewPanels | Enabled=1 |", 10000));
    ASSERT_TRUE(panels.isValid()) << r.Trace().right(2000).toStdString();
    r.ScreenMouseTo(panels.center());
    const QRect project = EditorRect(r.WaitLine(from, "ViewPanels - panelsProject | Enabled=1 |", 10000));
    ASSERT_TRUE(project.isValid()) << r.Trace().right(2000).toStdString();
    r.ScreenMouseTo(project.center());
    const QRect todo = EditorRect(r.WaitLine(from, "panelsProject - ViewProjectTodo | Enabled=1 |", 10000));
    ASSERT_TRUE(todo.isValid()) << r.Trace().right(2000).toStdString();
    r.ClickAt(todo.center());
    const struct {
        const char* Text;
        const char* File;
        const char* Folder;
        int Line;
    } rows[] = {{"TODO fix a", "a.cpp", "", 2}, {"NOTE check b ", "b.html", "/web", 2},
                {"TODO php c", "c.php", "", 2}, {"TODO wide d", "d.cpp", "", 2}};
    auto head = [&](const char* Text, const char* File, const char* Folder, int Line) {
        return QStringLiteral("ProjectTodo row %1 | %2 | %3 | %4 |")
            .arg(QString::fromUtf8(Text), QString::fromUtf8(File), proj + QString::fromUtf8(Folder))
            .arg(Line);
    };
    const bool all = WaitFor([&] {
        for (const auto& w : rows)
            if (r.LineAfter(from, head(w.Text, w.File, w.Folder, w.Line)).isEmpty()) return false;
        return true;
    }, 30000);
    EXPECT_TRUE(all) << r.Trace().right(2000).toStdString();
    r.Shot("project-todo");
    const QRect search = EditorRect(r.LineAfter(from, "ProjectTodo - SearchBox |"));
    const QRect rescan = EditorRect(r.LineAfter(from, "ProjectTodo - tbRescanAll |"));
    ASSERT_TRUE(search.isValid() && rescan.isValid());

    // "todo" in the search box: the three TODO rows, not the NOTE.
    from = r.Mark();
    r.ClickAt(search.center());
    Xdotool(r.X.Display, {"type", "--delay", "30", "todo"}, 5000);
    ASSERT_TRUE(WaitFor([&] {
        const QString t = r.Trace().mid(from);
        const qsizetype last = t.lastIndexOf("ProjectTodo - SearchBox |");
        return last >= 0 && t.mid(last).count("ProjectTodo row TODO") == 3 && !t.mid(last).contains("ProjectTodo row NOTE");
    }, 10000)) << r.Trace().mid(from).right(2000).toStdString();
    Xdotool(r.X.Display, {"key", "--clearmodifiers", "ctrl+a", "BackSpace"}, 5000);

    // A click on a.cpp's row opens it with the caret on the comment (line 2, column 4 where "TODO" starts).
    QRect aRow;
    ASSERT_TRUE(WaitFor([&] { return (aRow = EditorRect(r.LineAfter(from, "ProjectTodo row TODO fix a |"))).isValid() && aRow.width() > 0; }, 10000));
    from = r.Mark();
    r.ClickAt(QPoint(aRow.x() + 20, aRow.center().y()));
    const QString opened = r.WaitLine(from, "ProjectTodo - Opened: " + proj + "/a.cpp |", 10000);
    EXPECT_TRUE(opened.endsWith("| Caret=3,1")) << opened.toStdString() << r.Trace().right(1500).toStdString();

    // A new comment typed, saved, rescanned: listed.
    Keys(r.X.Display, r.Window, {"ctrl+End"});
    Xdotool(r.X.Display, {"type", "--delay", "30", "// TODO added later"}, 10000);
    Keys(r.X.Display, r.Window, {"ctrl+s"});
    ASSERT_TRUE(WaitFor([&] { return ReadAll(proj + "/a.cpp").endsWith("// TODO added later"); }, 10000)) << ReadAll(proj + "/a.cpp").constData();
    from = r.Mark();
    r.ClickAt(rescan.center());
    EXPECT_FALSE(r.WaitLine(from, "ProjectTodo row TODO added later | a.cpp | " + proj + " | 3 |", 20000).isEmpty())
        << r.Trace().right(2000).toStdString();

    // Copy All from the list's menu: the rows on the clipboard.
    const QRect first = EditorRect(r.WaitLine(from, "ProjectTodo row TODO fix a |", 5000));
    ASSERT_TRUE(first.isValid());
    QString clip;
    auto clipboard = [&] {
        QProcess x;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", r.X.Display);
        x.setProcessEnvironment(env);
        x.start("xclip", {"-o", "-selection", "clipboard"});
        x.waitForFinished(3000);
        clip = QString::fromUtf8(x.readAllStandardOutput());
        return clip.contains("TODO fix a,a.cpp,") && clip.contains("TODO added later,a.cpp,");
    };
    // The list's own menu is not traced: its first entry chosen by keys, tried again should the keys have come
    // before the menu.
    bool copied = false;
    for (int i = 0; i < 4 && !copied; ++i) {
        r.ScreenMouseTo(QPoint(first.x() + 20, first.center().y()));
        Xdotool(r.X.Display, {"click", "3"}, 5000);
        QThread::msleep(300);
        Xdotool(r.X.Display, {"key", "Down", "Return"}, 5000);
        copied = WaitFor(clipboard, 4000);
    }
    EXPECT_TRUE(copied) << clip.toStdString();
    EXPECT_TRUE(r.Quit());
}
