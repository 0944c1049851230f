// The project panel in the real program under Xvfb, as a new user meets it: a project made here (three source
// files and two synchronised folders taking ".txt") named on the command line shows the panel with its root,
// folder and files; the find box lists main.cpp first for "mai" and Enter opens it; a double-click opens
// util.h, and its tab's "Find file name in project" lists the project file naming it and not the file beside the
// project; files written into the synchronised folders appear, a ".png" does not; a listed file deleted on disk
// is offered for removal on a double-click and Yes removes it; opening the project again says it is open;
// Project > Close closes it and File > Reopen project lists it.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace e2e;

namespace projects_e2e {

// The last traced place of a tree entry (window coordinates), or an empty rectangle.
QRect ProjectTreeEntry(const QString& Trace, const QString& Caption) {
    const QString mark = QStringLiteral("ProjectTree - ") + Caption + QStringLiteral(" | Rect=");
    const qsizetype at = Trace.lastIndexOf(mark);
    if (at < 0) return {};
    const QStringList n = Trace.mid(at + mark.size(), Trace.indexOf(u'\n', at) - at - mark.size()).trimmed().split(u',');
    return n.size() == 4 ? QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()) : QRect();
}

// The entries of the tree's last traced pass (the lines since the last find-box line before them).
QStringList ProjectTreePass(const QString& Trace) {
    const qsizetype at = Trace.lastIndexOf(QStringLiteral("ProjectFind | Rect="));
    QStringList out;
    if (at < 0) return out;
    static const QRegularExpression entry(QStringLiteral("ProjectTree - (.*) \\| Rect="));
    for (const QString& line : Trace.mid(at).split(u'\n').mid(1)) {
        const auto m = entry.match(line);
        if (!m.hasMatch()) {
            if (line.contains(QStringLiteral("ProjectFind | Rect="))) break;
            continue;
        }
        out << m.captured(1);
    }
    return out;
}

QRect ProjectMenuEntry(const QString& Trace, const QString& Menu, const QString& Name, bool WithState = true) {
    const QString mark = Menu + QStringLiteral(" - ") + Name + (WithState ? QStringLiteral(" | Enabled=1 | Rect=") : QStringLiteral(" | Rect="));
    const qsizetype at = Trace.lastIndexOf(mark);
    if (at < 0) return {};
    const QStringList n = Trace.mid(at + mark.size(), Trace.indexOf(u'\n', at) - at - mark.size()).trimmed().split(u',');
    return n.size() == 4 ? QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()) : QRect();
}

// File > Open with its shortcut; Name typed into the dialog's name field.
bool ProjectOpenThroughDialog(const QString& display, qulonglong window, const QString& names) {
    const auto shown = [&] { return !(Xdotool(display, {"search", "--onlyvisible", "--name", "^Open$"}, 2000)).isEmpty(); };
    bool open = false;
    for (int i = 0; i < 3 && !open; ++i) {
        if (!Keys(display, window, {"ctrl+o"})) return false;
        open = WaitFor(shown, 4000);
    }
    if (!open) return false;
    const qulonglong dlg = Xdotool(display, {"search", "--onlyvisible", "--name", "^Open$"}, 2000).section(u'\n', 0, 0).toULongLong();
    Xdotool(display, {"windowfocus", "--sync", QString::number(dlg)}, 5000);
    WaitFor([&] { return Xdotool(display, {"getwindowfocus"}, 2000).trimmed().toULongLong() == dlg; }, 5000);
    QThread::msleep(300);
    Xdotool(display, {"type", "--delay", "5", names}, 20000);
    for (int i = 0; i < 3; ++i) {
        Xdotool(display, {"key", "Return"}, 5000);
        if (WaitFor([&] { return Xdotool(display, {"search", "--onlyvisible", "--name", "^Open$"}, 2000).isEmpty(); }, 3000))
            return true;
    }
    return false;
}

}  // namespace projects_e2e


TEST(ProjectsXvfb, AProjectFromTheCommandLineShowsOpensFindsFollowsItsFoldersAndCloses) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\n"));
    const QString proj = copy.Root() + "/proj";
    PutTestFile(proj + "/src/main.cpp", "int main() { return 0; }\n");
    PutTestFile(proj + "/src/util.cpp", "#include \"util.h\"\n");
    PutTestFile(proj + "/src/util.h", "#pragma once\n");
    PutTestFile(proj + "/other.cpp", "#include \"util.h\"\n");  // beside the project, not in it
    PutTestFile(proj + "/notes/.keep", "");
    PutTestFile(proj + "/more/.keep", "");
    PutTestFile(proj + "/p.qvproj", ("[Settings]\r\n" + proj + "/p.qvpcfg\r\n\r\n[OpenFiles]\r\n\r\n[TreeState]\r\n1111\r\n").toUtf8());
    PutTestFile(proj + "/p.qvpcfg", Utf16WithMark("[Project]\r\nVersion=6\r\n[Options]\r\nSyncFolders=" + proj + "/notes=.txt|" + proj +
                                              "/more=.txt|\r\n"));
    PutTestFile(proj + "/p.XML",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tree2xml app=\"Quillon\">\n"
                "  <item text=\"p.qvproj\" file=\"\" server=\"\" selIndex=\"83\" imageIndex=\"83\">\n"
                "    <item text=\"src\" file=\"\" server=\"\" selIndex=\"85\" imageIndex=\"84\">\n"
                "      <item text=\"main.cpp\" file=\"./src/main.cpp\" server=\"\" selIndex=\"109\" imageIndex=\"109\"/>\n"
                "      <item text=\"util.cpp\" file=\"./src/util.cpp\" server=\"\" selIndex=\"109\" imageIndex=\"109\"/>\n"
                "      <item text=\"util.h\" file=\"./src/util.h\" server=\"\" selIndex=\"109\" imageIndex=\"109\"/>\n"
                "    </item>\n  </item>\n</tree2xml>\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {proj + "/p.qvproj"}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 30000)) << q->readAll().constData();
    auto trace = [&] { return QString::fromUtf8(ReadAll(copy.TraceFile())); };

    // The panel: the root, the folder, its three files and both synchronised folders, each with ink where it is
    // traced.
    const QStringList expected{"p.qvproj", "more", "notes", "src", "main.cpp", "util.cpp", "util.h"};
    ASSERT_TRUE(WaitFor([&] {
        const QStringList pass = projects_e2e::ProjectTreePass(trace());
        for (const QString& e : expected)
            if (!pass.contains(e)) return false;
        return true;
    }, 30000)) << projects_e2e::ProjectTreePass(trace()).join(" / ").toStdString();
    QThread::msleep(500);
    {
        const QString t = trace();
        const QString geo = Xdotool(x.Display, {"getwindowgeometry", QString::number(window)}, 3000);
        const QString size = geo.mid(geo.indexOf("Geometry: ") + 10).section(u'\n', 0, 0).trimmed();
        const QImage img = GrabWindow(x.Display, window, QRect(0, 0, size.section(u'x', 0, 0).toInt(), size.section(u'x', 1, 1).toInt()));
        ASSERT_FALSE(img.isNull());
        for (const QString& e : expected) {
            const QRect r = projects_e2e::ProjectTreeEntry(t, e);
            ASSERT_TRUE(r.isValid()) << e.toStdString();
            EXPECT_FALSE(InkColumns(img, r.intersected(img.rect())).empty()) << e.toStdString();
        }
    }
    const QPoint origin = WindowTopLeft(x.Display, window);
    auto click = [&](const QRect& r, bool Twice) {
        const QPoint c = origin + r.center() - QPoint(r.width() / 2 - 30, 0);
        Xdotool(x.Display, {"mousemove", QString::number(c.x()), QString::number(c.y())});
        QThread::msleep(100);
        if (Twice)
            Xdotool(x.Display, {"click", "--repeat", "2", "--delay", "80", "1"});
        else
            Xdotool(x.Display, {"click", "1"});
    };
    auto opened = [&](const QString& Name) {
        return WaitFor([&] { return WindowCaption(x.Display, window).endsWith(Name); }, 10000);
    };

    // "mai" in the find box: main.cpp first, Enter opens it.
    {
        const QString t = trace();
        const QString mark = "ProjectFind | Rect=";
        const qsizetype at = t.lastIndexOf(mark);
        ASSERT_GE(at, 0);
        const QStringList n = t.mid(at + mark.size(), t.indexOf(u'\n', at) - at - mark.size()).trimmed().split(u',');
        ASSERT_EQ(n.size(), 4);
        click(QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()), false);
        QThread::msleep(300);
        Xdotool(x.Display, {"type", "--delay", "60", "mai"});
        ASSERT_TRUE(WaitFor([&] { return trace().contains("ProjectFindList - " + proj + "/src/main.cpp"); }, 5000))
            << trace().right(1500).toStdString();
        Xdotool(x.Display, {"key", "Return"});
        EXPECT_TRUE(opened("/src/main.cpp")) << WindowCaption(x.Display, window).toStdString();
    }

    // A double-click on util.h opens it.
    QThread::msleep(500);
    click(projects_e2e::ProjectTreeEntry(trace(), "util.h"), true);
    EXPECT_TRUE(opened("/src/util.h")) << WindowCaption(x.Display, window).toStdString();

    // The tab's "Find file name in project": the project's file that names util.h, not the file beside it.
    {
        const QString tabMark = "PageControlChanged() - Tab: " + proj + "/src/util.h | Rect=";
        // To the other tab and back: the tab change writes where the tab sits.
        Keys(x.Display, window, {"ctrl+Tab"});
        QThread::msleep(500);
        Keys(x.Display, window, {"ctrl+Tab"});
        QRect tab;
        ASSERT_TRUE(WaitFor([&] {
            const QString t = trace();
            const qsizetype at = t.lastIndexOf(tabMark);
            if (at < 0) return false;
            const QStringList n = t.mid(at + tabMark.size(), t.indexOf(u'\n', at) - at - tabMark.size()).trimmed().split(u',');
            if (n.size() == 4) tab = QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
            return tab.isValid();
        }, 5000)) << trace().right(1500).toStdString();
        const QPoint c = origin + tab.center();
        Xdotool(x.Display, {"mousemove", QString::number(c.x()), QString::number(c.y()), "click", "3"});
        QRect entry;
        ASSERT_TRUE(WaitFor([&] { return (entry = projects_e2e::ProjectMenuEntry(trace(), "EditorTabPopup", "tabFindFilenameInProject", false)).isValid(); }, 5000))
            << trace().right(1500).toStdString();
        Xdotool(x.Display, {"mousemove", QString::number(entry.center().x()), QString::number(entry.center().y()), "click", "1"});
        const QString found = "FindInProject() - util.h: ";
        ASSERT_TRUE(WaitFor([&] { return trace().contains(found); }, 10000)) << trace().right(1500).toStdString();
        const QString t = trace();
        const QString line = t.mid(t.lastIndexOf(found), t.indexOf(u'\n', t.lastIndexOf(found)) - t.lastIndexOf(found));
        EXPECT_TRUE(line.contains(proj + "/src/util.cpp")) << line.toStdString();
        EXPECT_FALSE(line.contains("other.cpp")) << line.toStdString();
    }

    // Files written into both synchronised folders within half a second appear; the picture does not.
    PutTestFile(proj + "/notes/todo.txt", "x\n");
    PutTestFile(proj + "/notes/shot.png", "x\n");
    QThread::msleep(300);
    PutTestFile(proj + "/more/later.txt", "x\n");
    EXPECT_TRUE(WaitFor([&] {
        const QStringList pass = projects_e2e::ProjectTreePass(trace());
        return pass.contains("todo.txt") && pass.contains("later.txt");
    }, 2500)) << projects_e2e::ProjectTreePass(trace()).join(" / ").toStdString();
    EXPECT_FALSE(projects_e2e::ProjectTreePass(trace()).contains("shot.png"));

    // util.cpp deleted on disk: its double-click offers the removal, and Yes removes it.
    QFile::remove(proj + "/src/util.cpp");
    QThread::msleep(500);
    click(projects_e2e::ProjectTreeEntry(trace(), "util.cpp"), true);
    qulonglong prompt = 0;
    ASSERT_TRUE(WaitFor([&] {
        for (const QString& id : Xdotool(x.Display, {"search", "--onlyvisible", "--name", "."}, 3000).split(u'\n', Qt::SkipEmptyParts))
            if (id.toULongLong() != window) prompt = id.toULongLong();
        return prompt != 0;
    }, 5000));
    QThread::msleep(300);
    Keys(x.Display, prompt, {"Return"});  // Yes, the default answer
    EXPECT_TRUE(WaitFor([&] {
        const QStringList pass = projects_e2e::ProjectTreePass(trace());
        return pass.contains("util.h") && !pass.contains("util.cpp");
    }, 5000)) << projects_e2e::ProjectTreePass(trace()).join(" / ").toStdString();

    // The same project opened again: the program says it is open.
    ASSERT_TRUE(projects_e2e::ProjectOpenThroughDialog(x.Display, window, proj + "/p.qvproj"));
    EXPECT_TRUE(WaitFor([&] { return TracedMessages(copy.TraceFile()).contains("The project is already open!"); }, 10000))
        << TracedMessages(copy.TraceFile()).join(" / ").toStdString();
    QThread::msleep(300);
    AnswerShown(x.Display, "^Quillon$");

    // Project > Close, then File > Reopen project lists it.
    QThread::msleep(300);
    Keys(x.Display, window, {"alt+p"});
    QRect close;
    ASSERT_TRUE(WaitFor([&] { return (close = projects_e2e::ProjectMenuEntry(trace(), "ProjectMenu", "ProjectClose")).isValid(); }, 5000));
    Xdotool(x.Display, {"mousemove", QString::number(close.center().x()), QString::number(close.center().y()), "click", "1"});
    EXPECT_TRUE(WaitFor([&] { return trace().contains("ActionListExecute() - CloseProjectAction"); }, 5000));
    // It asks whether the project's documents close too: No keeps them.
    ASSERT_TRUE(WaitFor([&] { return trace().contains("Prompt() - Close the documents of the project too?"); }, 5000));
    QThread::msleep(300);
    for (const QString& id : Xdotool(x.Display, {"search", "--onlyvisible", "--name", "."}, 3000).split(u'\n', Qt::SkipEmptyParts))
        if (id.toULongLong() != window) Keys(x.Display, id.toULongLong(), {"Escape"});
    EXPECT_TRUE(WaitFor([&] { return trace().contains("CloseProject() - DONE!"); }, 5000)) << trace().right(600).toStdString();
    EXPECT_TRUE(WindowCaption(x.Display, window).endsWith("/src/util.h")) << WindowCaption(x.Display, window).toStdString();
    QThread::msleep(500);
    // The key is sent again while the main window takes the focus back from the closed menu.
    QRect reopen;
    for (int i = 0; i < 3 && !reopen.isValid(); ++i) {
        Keys(x.Display, window, {"alt+f"});
        WaitFor([&] { return (reopen = projects_e2e::ProjectMenuEntry(trace(), "FileMenu", "mruReopenProject")).isValid(); }, 3000);
    }
    ASSERT_TRUE(reopen.isValid()) << trace().right(1500).toStdString();
    Xdotool(x.Display, {"mousemove", QString::number(reopen.center().x()), QString::number(reopen.center().y()), "click", "1"});
    EXPECT_TRUE(WaitFor([&] { return trace().contains("mruReopenProject - " + proj + "/p.qvproj"); }, 5000))
        << trace().right(800).toStdString();
    Keys(x.Display, window, {"Escape", "Escape"});
}

// The project open when the program ends comes back at the next start (with "reopen last documents" on), and
// after a crash with the restore; each time its folders are expanded as the user left them.
TEST(ProjectsXvfb, ARestartAndACrashRestoreReopenTheProjectWithItsExpandedFolders) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[EditorMisc]\r\nReopenLastDoc=1\r\n"));
    const QString proj = copy.Root() + "/proj";
    PutTestFile(proj + "/src/main.cpp", "int main() { return 0; }\n");
    PutTestFile(proj + "/lib/a.cpp", "int a;\n");
    // Root expanded, both folders collapsed.
    PutTestFile(proj + "/p.qvproj", ("[Settings]\r\n" + proj + "/p.qvpcfg\r\n\r\n[OpenFiles]\r\n\r\n[TreeState]\r\n100\r\n").toUtf8());
    PutTestFile(proj + "/p.qvpcfg", Utf16WithMark("[Project]\r\nVersion=6\r\n"));
    PutTestFile(proj + "/p.XML",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tree2xml app=\"Quillon\">\n"
                "  <item text=\"p.qvproj\" file=\"\" server=\"\" selIndex=\"83\" imageIndex=\"83\">\n"
                "    <item text=\"lib\" file=\"\" server=\"\" selIndex=\"85\" imageIndex=\"84\">\n"
                "      <item text=\"a.cpp\" file=\"./lib/a.cpp\" server=\"\" selIndex=\"109\" imageIndex=\"109\"/>\n"
                "    </item>\n"
                "    <item text=\"src\" file=\"\" server=\"\" selIndex=\"85\" imageIndex=\"84\">\n"
                "      <item text=\"main.cpp\" file=\"./src/main.cpp\" server=\"\" selIndex=\"109\" imageIndex=\"109\"/>\n"
                "    </item>\n  </item>\n</tree2xml>\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    // The trace of the current start only (each start appends to the file): a tree traced by an earlier start
    // shows nothing about this one.
    qsizetype from = 0;
    auto trace = [&] { return QString::fromUtf8(ReadAll(copy.TraceFile()).mid(from)); };
    auto startAt = [&](TChild& q, const QStringList& Arguments) {
        from = ReadAll(copy.TraceFile()).size();
        copy.Start(q, Arguments, copy.Environment("xcb", x.Display));
    };
    // Waits for a traced tree holding the folders and exactly the files in Shown.
    auto shows = [&](const QStringList& Shown) {
        return WaitFor([&] {
            const QStringList pass = projects_e2e::ProjectTreePass(trace());
            if (!pass.contains("lib") || !pass.contains("src")) return false;
            for (const QString& f : {QStringLiteral("a.cpp"), QStringLiteral("main.cpp")})
                if (pass.contains(f) != Shown.contains(f)) return false;
            return true;
        }, 20000);
    };
    qulonglong window = 0;
    // Keys and clicks go once the start has set its key map (the startup timer has run) and the window holds the
    // X focus.
    auto ready = [&] {
        if (!WaitFor([&] { return trace().contains("StartupTimer() - Done!"); }, 30000)) return false;
        Xdotool(x.Display, {"windowfocus", "--sync", QString::number(window)}, 5000);
        return WaitForFocus(x.Display, window, 10000);
    };
    // The tree's current entry and whether it holds the focus, by its last trace.
    auto current = [&] {
        const QString t = trace();
        const qsizetype at = t.lastIndexOf("ProjectTree current - ");
        return at < 0 ? QString() : t.mid(at + 22, t.indexOf(u'\n', at) - at - 22).trimmed();
    };
    // Selects a folder with a click (again while the trace does not show it current in the focused tree) and
    // opens (Right) or closes (Left) it with the keyboard.
    auto toggle = [&](const QString& Folder, const char* Key) {
        for (int i = 0; i < 3; ++i) {
            const QRect r = projects_e2e::ProjectTreeEntry(trace(), Folder);
            if (!r.isValid()) return false;
            const QPoint c = WindowTopLeft(x.Display, window) + QPoint(r.left() + 20, r.center().y());
            Xdotool(x.Display, {"mousemove", QString::number(c.x()), QString::number(c.y()), "click", "1"});
            if (WaitFor([&] { return current() == Folder + " | Focus=1"; }, 5000)) {
                Xdotool(x.Display, {"key", Key});
                return true;
            }
        }
        return false;
    };
    auto pass = [&] { return projects_e2e::ProjectTreePass(trace()).join(" / ").toStdString(); };

    // First run: the project from the command line; lib opened, then a normal end.
    {
        TChild q;
        startAt(q, {proj + "/p.qvproj"});
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 30000)) << q->readAll().constData();
        ASSERT_TRUE(ready());
        ASSERT_TRUE(shows({})) << pass();
        ASSERT_TRUE(toggle("lib", "Right")) << current().toStdString();
        ASSERT_TRUE(shows({"a.cpp"})) << pass();
        QuitByKeys(x.Display, window, q, 15000);
        ASSERT_EQ(q->state(), QProcess::NotRunning);
    }
    EXPECT_TRUE(ReadAll(copy.DataFolder + "/Data/_reopen.txt").contains("[Project]\r\n0=" + proj.toUtf8() + "/p.qvproj\r\n"))
        << ReadAll(copy.DataFolder + "/Data/_reopen.txt").constData();

    // A start without arguments brings the project back with lib open; src opened and lib closed, then the
    // program dies once its crash area holds the project.
    {
        TChild q;
        startAt(q, {});
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 30000)) << q->readAll().constData();
        ASSERT_TRUE(ready());
        ASSERT_TRUE(shows({"a.cpp"})) << pass();
        ASSERT_TRUE(toggle("src", "Right")) << current().toStdString();
        ASSERT_TRUE(shows({"a.cpp", "main.cpp"})) << pass();
        ASSERT_TRUE(toggle("lib", "Left")) << current().toStdString();
        ASSERT_TRUE(shows({"main.cpp"})) << pass();
        ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.DataFolder + "/temp/_project.txt").contains((proj + "/p.qvproj").toUtf8()); }, 25000));
        // The tree state written by the change (root, lib closed, src open).
        ASSERT_TRUE(WaitFor([&] { return ReadAll(proj + "/p.qvproj").contains("[TreeState]\r\n101\r\n"); }, 5000))
            << ReadAll(proj + "/p.qvproj").constData();
        q->kill();
        ASSERT_TRUE(q->waitForFinished(5000));
    }

    // The next start offers the restore; Yes reopens the project with src open and lib closed.
    {
        TChild q;
        startAt(q, {});
        qulonglong box = 0;
        ASSERT_TRUE(WaitFor([&] {
            for (const QString& id : Xdotool(x.Display, {"search", "--onlyvisible", "--name", "^Confirm$"}, 3000).split(u'\n', Qt::SkipEmptyParts))
                box = id.toULongLong();
            return box != 0;
        }, 30000)) << trace().right(2000).toStdString();
        // Yes, once the box holds the focus; again only while the box stays and no close is traced (a second
        // Return would reach the window below).
        bool answered = false;
        for (int i = 0; i < 3 && !answered; ++i) {
            Xdotool(x.Display, {"windowfocus", "--sync", QString::number(box)}, 5000);
            WaitForFocus(x.Display, box, 5000);
            Keys(x.Display, box, {"Return"});
            answered = WaitFor([&] { return trace().contains("Dialog Confirm closed"); }, 5000);
        }
        ASSERT_TRUE(answered);
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 30000));
        EXPECT_TRUE(shows({"main.cpp"})) << pass();
        ASSERT_TRUE(ready());
        QuitByKeys(x.Display, window, q, 15000);
        EXPECT_EQ(q->state(), QProcess::NotRunning);
    }
}
