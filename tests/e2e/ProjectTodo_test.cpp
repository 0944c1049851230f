// The project to-do panel in the real program under Xvfb, as a new user tries it: a project made here (a C++, an
// HTML and a UTF-16 big-endian PHP file with TODO and NOTE comments) named on the command line; View > Panels >
// Project todo lists every comment with file name, folder and line; "todo" in the search box keeps the TODO rows;
// a click on a row opens its file with the caret on the keyword (a letter typed there lands before it); a comment
// added and saved appears without a rescan, and the rescan button finds it again; Copy All puts the rows on the
// clipboard as another program reads it, and Save writes the same text.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace e2e;

namespace project_todo_e2e {

QString TodoReadClipboard(const QString& Display) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", Display);
    p.setProcessEnvironment(env);
    p.start("xclip", {"-o", "-selection", "clipboard"});
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return QString();
    }
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

bool TodoXclipInstalled() { return !QStandardPaths::findExecutable("xclip").isEmpty(); }

QByteArray TodoUtf16BigEndian(const QString& Text) {
    QByteArray b("\xFE\xFF");
    for (QChar c : Text) {
        b += char(c.unicode() >> 8);
        b += char(c.unicode() & 0xFF);
    }
    return b;
}

void TodoShot(const QString& Display, const QString& Name) {
    const QString dir = QDir::tempPath() + "/qv-shots";
    QDir().mkpath(dir);
    SaveScreenshot(Display, dir + "/" + Name);
}

struct TTodoRow {
    QString Text, Name, Folder, Line;
    QRect Rect;
};

// The rows of the panel's newest complete trace pass: the summary line must say Rows=N and Search=S.
struct TTodoTrace {
    QString Text;
    int Rows = -1, Scan = 0;
    QString Search;
    QList<TTodoRow> List;
    QRect Rescan, SearchBox;
};

TTodoTrace TodoLastPass(const QString& Trace) {
    TTodoTrace t;
    static const QRegularExpression head("ProjectTodo \\| Rows=(\\d+) \\| Scan=(\\d+) \\| Search=(.*)$");
    static const QRegularExpression row("ProjectTodo row \\d+ - (.*) \\| (.*) \\| (.*) \\| (\\d+) \\| Rect=(\\d+),(\\d+),(\\d+),(\\d+)$");
    const QStringList lines = Trace.split(u'\n');
    qsizetype at = -1;
    for (qsizetype i = lines.size() - 1; i >= 0 && at < 0; --i)
        if (lines[i].startsWith("ProjectTodo | Rows=")) at = i;
    if (at < 0) return t;
    const auto m = head.match(lines[at].trimmed());
    if (!m.hasMatch()) return t;
    t.Rows = m.captured(1).toInt();
    t.Scan = m.captured(2).toInt();
    t.Search = m.captured(3);
    for (qsizetype i = at + 1; i < lines.size(); ++i) {
        const QString l = lines[i];
        if (l.startsWith("ProjectTodo | Rows=")) break;
        if (l.startsWith("ProjectTodo - tbRescanAll")) t.Rescan = EditorRect(l);
        if (l.startsWith("ProjectTodo - SearchBox")) t.SearchBox = EditorRect(l);
        const auto r = row.match(QString(l).remove(u'\r'));
        if (r.hasMatch())
            t.List << TTodoRow{r.captured(1), r.captured(2), r.captured(3), r.captured(4),
                               QRect(r.captured(5).toInt(), r.captured(6).toInt(), r.captured(7).toInt(), r.captured(8).toInt())};
    }
    return t;
}

QStringList TodoTexts(const TTodoTrace& T) {
    QStringList out;
    for (const TTodoRow& r : T.List) out << r.Text;
    return out;
}

}  // namespace project_todo_e2e

using namespace project_todo_e2e;

TEST(ProjectTodoXvfb, ListsSearchesOpensRescansCopiesAndSavesTheProjectsComments) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (!TodoXclipInstalled()) GTEST_SKIP() << "xclip is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\n"));
    const QString proj = copy.Root() + "/proj";
    const QString mainCpp = proj + "/src/main.cpp";
    PutTestFile(mainCpp, "int main() {\n    // TODO fix the exit code\n    return 0; // NOTE keep zero\n}\n");
    PutTestFile(proj + "/web/index.html", "<html>\n<!-- TODO add a title -->\n<body>TODO not a comment</body>\n</html>\n");
    PutTestFile(proj + "/web/form.php", TodoUtf16BigEndian("<?php\n// NOTE2 check input\n$a = 1; /* TODO3 escape */\n"));
    PutTestFile(proj + "/p.qvproj", ("[Settings]\r\n" + proj + "/p.qvpcfg\r\n\r\n[OpenFiles]\r\n\r\n[TreeState]\r\n111\r\n").toUtf8());
    const QString cfg = "[Project]\r\nVersion=6\r\n";
    PutTestFile(proj + "/p.qvpcfg", QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(cfg.utf16()), cfg.size() * 2));
    PutTestFile(proj + "/p.XML",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tree2xml app=\"Quillon\">\n"
                "  <item text=\"p.qvproj\" file=\"\" server=\"\" selIndex=\"83\" imageIndex=\"83\">\n"
                "    <item text=\"src\" file=\"\" server=\"\" selIndex=\"85\" imageIndex=\"84\">\n"
                "      <item text=\"main.cpp\" file=\"./src/main.cpp\" server=\"\" selIndex=\"109\" imageIndex=\"109\"/>\n"
                "    </item>\n"
                "    <item text=\"web\" file=\"\" server=\"\" selIndex=\"85\" imageIndex=\"84\">\n"
                "      <item text=\"index.html\" file=\"./web/index.html\" server=\"\" selIndex=\"109\" imageIndex=\"109\"/>\n"
                "      <item text=\"form.php\" file=\"./web/form.php\" server=\"\" selIndex=\"109\" imageIndex=\"109\"/>\n"
                "    </item>\n  </item>\n</tree2xml>\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {proj + "/p.qvproj"}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 30000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("ProjectTree - main.cpp"); }, 30000));
    auto trace = [&] { return QString::fromUtf8(ReadAll(copy.TraceFile())); };
    auto click = [&](const QPoint& At, int Button = 1) {
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(At.x()), QString::number(At.y()),
                            "click", QString::number(Button)});
    };
    // Waits for a pass that shows N rows for the search text S.
    TTodoTrace pass;
    auto shows = [&](int N, const QString& S, int MinScan = 0) {
        return WaitFor([&] {
            pass = TodoLastPass(trace());
            return pass.Rows == N && pass.Search == S && pass.List.size() == N && pass.Scan >= MinScan;
        }, 20000);
    };

    // View > Panels > Project todo, through the menu search.
    ASSERT_TRUE(RunMenuSearch(x.Display, window, copy.TraceFile(), "Project todo")) << trace().right(3000).toStdString();
    const QString src = proj + "/src", web = proj + "/web";
    ASSERT_TRUE(shows(5, "")) << trace().right(3000).toStdString();
    {
        QStringList got;
        for (const TTodoRow& r : pass.List) got << r.Text + "|" + r.Name + "|" + r.Folder + "|" + r.Line;
        EXPECT_EQ(got, (QStringList{"TODO fix the exit code|main.cpp|" + src + "|2", "NOTE keep zero|main.cpp|" + src + "|3",
                                    "TODO add a title |index.html|" + web + "|2", "NOTE2 check input|form.php|" + web + "|2",
                                    "TODO3 escape |form.php|" + web + "|3"}));
    }
    QThread::msleep(300);
    TodoShot(x.Display, "project-todo-list.png");

    // "todo" in the search box: the TODO rows, whatever their case; Escape shows all again.
    ASSERT_TRUE(pass.SearchBox.isValid());
    click(pass.SearchBox.center());
    QThread::msleep(300);
    Xdotool(x.Display, {"type", "--delay", "40", "todo"}, 10000);
    ASSERT_TRUE(shows(3, "todo")) << trace().right(2000).toStdString();
    EXPECT_EQ(TodoTexts(pass), (QStringList{"TODO fix the exit code", "TODO add a title ", "TODO3 escape "}));
    Xdotool(x.Display, {"key", "Escape"});
    ASSERT_TRUE(shows(5, "")) << trace().right(2000).toStdString();

    // A click on the first row opens main.cpp with the caret on the keyword: "X" typed lands before it. A new
    // comment on a line of its own, saved, is listed by the scan the save starts.
    const int scanBefore = pass.Scan;
    click(QPoint(pass.List[0].Rect.x() + 40, pass.List[0].Rect.center().y()));
    ASSERT_TRUE(WaitFor([&] { return WindowCaption(x.Display, window).endsWith("/src/main.cpp"); }, 10000))
        << WindowCaption(x.Display, window).toStdString();
    QThread::msleep(500);
    Xdotool(x.Display, {"type", "--delay", "40", "X"}, 5000);
    Xdotool(x.Display, {"key", "End", "Return"}, 5000);
    Xdotool(x.Display, {"type", "--delay", "40", "// TODO added later"}, 10000);
    QThread::msleep(300);
    Xdotool(x.Display, {"key", "Escape", "ctrl+s"}, 5000);
    ASSERT_TRUE(WaitFor([&] { return ReadAll(mainCpp).contains("TODO added later"); }, 10000)) << ReadAll(mainCpp).constData();
    EXPECT_TRUE(ReadAll(mainCpp).contains("    // XTODO fix the exit code\n")) << ReadAll(mainCpp).constData();
    ASSERT_TRUE(shows(6, "", scanBefore + 1)) << trace().right(2000).toStdString();
    EXPECT_EQ(pass.List[1].Text, "TODO added later");
    EXPECT_EQ(pass.List[1].Line, "3");

    // The rescan button scans again and lists the same rows.
    const int scanAfterSave = pass.Scan;
    ASSERT_TRUE(pass.Rescan.isValid());
    click(pass.Rescan.center());
    ASSERT_TRUE(shows(6, "", scanAfterSave + 1)) << trace().right(2000).toStdString();

    // Copy All from the list's menu: the rows as another program reads them.
    const QString expected = "TODO fix the exit code,main.cpp," + src + ",2\r\n" + "TODO added later,main.cpp," + src + ",3\r\n" +
                             "NOTE keep zero,main.cpp," + src + ",4\r\n" + "TODO add a title ,index.html," + web + ",2\r\n" +
                             "NOTE2 check input,form.php," + web + ",2\r\n" + "TODO3 escape ,form.php," + web + ",3\r\n";
    auto menuEntry = [&](const QString& Entry) {
        const QString mark = "popProjectTodo - " + Entry + " | Enabled=1 | Rect=";
        for (int i = 0; i < 3; ++i) {
            const qsizetype before = trace().count(mark);
            if (i > 0) Xdotool(x.Display, {"key", "Escape"});
            click(QPoint(pass.List[2].Rect.x() + 40, pass.List[2].Rect.center().y()), 3);
            if (WaitFor([&] { return trace().count(mark) > before; }, 8000)) {
                const QString t = trace();
                const QRect r = EditorRect(t.mid(t.lastIndexOf(mark)).section(u'\n', 0, 0));
                QThread::msleep(150);
                Xdotool(x.Display, {"mousemove", QString::number(r.center().x()), QString::number(r.center().y()), "click", "1"});
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(menuEntry("todoCopyAll")) << trace().right(2000).toStdString();
    QString clip;
    EXPECT_TRUE(WaitFor([&] { return (clip = TodoReadClipboard(x.Display)) == expected; }, 10000)) << clip.toStdString();

    // Save...: the same text in the chosen file.
    const QString saved = copy.Root() + "/todo.csv";
    ASSERT_TRUE(menuEntry("todoSave")) << trace().right(2000).toStdString();
    ASSERT_TRUE(AnswerNameDialog(x.Display, "^Save As$", saved));
    EXPECT_TRUE(WaitFor([&] { return QString::fromLatin1(ReadAll(saved)) == expected; }, 10000)) << ReadAll(saved).constData();
    TodoShot(x.Display, "project-todo-after.png");

    QuitByKeys(x.Display, window, q);
    EXPECT_EQ(q->state(), QProcess::NotRunning);
}
