// The file explorer panels in the real program under Xvfb, as a new user tries them: View > Panels > Explorer
// panel1 shows the home folder; a double click enters a folder and opens a text file in a tab, whose name the list
// then draws bold; three files and Enter open three tabs; a ".ZIP" file goes to the desktop's opener; Back and
// Forward through nested folders; a details column hidden, and both panels' folders and views, kept after a
// restart.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace e2e;

namespace file_explorer_e2e {

// The whole screen, for a look at what the user sees.
void ExplorerShot(const QString& Display, const QString& Name) {
    const QString dir = QDir::tempPath() + "/qv-shots";
    QDir().mkpath(dir);
    SaveScreenshot(Display, dir + "/" + Name);
}

struct TExplorerRun {
    TPortableCopy& Copy;
    TXvfb& X;
    QProcessEnvironment Env;
    TChild Q;
    qulonglong Window = 0;
    TExplorerRun(TPortableCopy& C, TXvfb& Xv, const QProcessEnvironment& E) : Copy(C), X(Xv), Env(E) {}
    bool Start(int Nth) {
        Copy.Start(Q, {}, Env);
        if (!WaitFor([&] { return ReadAll(Copy.TraceFile()).count("StartupTimer() - Done!") >= Nth; }, 60000)) return false;
        return WaitFor([&] { return (Window = QuillonWindow(X.Display)) != 0; }, 20000);
    }
    QString Trace() const { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }
    qsizetype Mark() const { return Trace().size(); }
    bool Keys(const QStringList& K) { return e2e::Keys(X.Display, Window, K); }
    bool MenuEntry(const char* Text) { return RunMenuSearch(X.Display, Window, Copy.TraceFile(), QString::fromUtf8(Text)); }
    // The newest state line of a panel after Mark: "Path=... | View=... | Hidden=...".
    QString State(const QString& Panel, qsizetype Mark = 0) const {
        QString last;
        for (const QString& l : Trace().mid(Mark).split(u'\n'))
            if (l.contains(QStringLiteral("ExplorerPanel ") + Panel + QStringLiteral(" | Path="))) last = l;
        return last;
    }
    bool Shows(const QString& Panel, const QString& Path, qsizetype From = 0, int Timeout = 10000) {
        return WaitFor([&] { return State(Panel, From).contains(QStringLiteral("Path=") + Path + QStringLiteral(" |")); }, Timeout);
    }
    // The newest trace line of a row or button after Mark.
    QString Line(const QString& Panel, const QString& What, qsizetype Mark = 0) const {
        QString last;
        const QString key = QStringLiteral("ExplorerPanel ") + Panel + u' ' + What + QStringLiteral(" |");
        for (const QString& l : Trace().mid(Mark).split(u'\n'))
            if (l.contains(key)) last = l;
        return last;
    }
    bool Click(const QPoint& At, int Button = 1, int Repeat = 1, const QString& Modifier = QString()) {
        QStringList a{"mousemove", "--window", QString::number(Window), QString::number(At.x()), QString::number(At.y())};
        if (!Modifier.isEmpty()) a << "keydown" << Modifier;
        a << "click" << "--repeat" << QString::number(Repeat) << "--delay" << "80" << QString::number(Button);
        if (!Modifier.isEmpty()) a << "keyup" << Modifier;
        return !Xdotool(X.Display, a).isNull();
    }
    bool ClickRow(const QString& Panel, const QString& Name, int Repeat = 1, const QString& Modifier = QString()) {
        QRect r;
        if (!WaitFor([&] { return (r = EditorRect(Line(Panel, QStringLiteral("row ") + Name))).isValid(); }, 10000)) return false;
        return Click(QPoint(r.x() + std::min(30, r.width() / 2), r.center().y()), 1, Repeat, Modifier);
    }
    // A double click on a row until Done holds. A loaded machine can hold the two clicks apart for longer than a
    // double click takes: two single clicks, which only select. The double click is given again while the panel
    // still shows the folder it was given in (a double click taken late has changed that, or Done, by then).
    bool DoubleClickRow(const QString& Panel, const QString& Name, const std::function<bool()>& Done) {
        const QString in = QStringLiteral("Path=") + PathOf(State(Panel)) + QStringLiteral(" |");
        for (int i = 0; i < 3; ++i) {
            if (i > 0 && !State(Panel).contains(in)) break;
            if (!ClickRow(Panel, Name, 2)) return false;
            if (WaitFor(Done, 10000)) return true;
        }
        return Done();
    }
    bool Enter(const QString& Panel, const QString& Folder, const QString& Path) {
        return DoubleClickRow(Panel, Folder, [&] { return State(Panel).contains(QStringLiteral("Path=") + Path + QStringLiteral(" |")); });
    }
    static QString PathOf(const QString& StateLine) {
        const qsizetype at = StateLine.indexOf(QStringLiteral("Path="));
        return at < 0 ? QString() : StateLine.mid(at + 5).section(QStringLiteral(" | "), 0, 0);
    }
    bool ClickButton(const QString& Panel, const QString& Button) {
        const QRect r = EditorRect(Line(Panel, QStringLiteral("button ") + Button));
        return r.isValid() && Click(r.center());
    }
    bool Quit() {
        for (int i = 0; i < 3 && Q->state() == QProcess::Running; ++i) {
            Keys({"ctrl+q"});
            Q->waitForFinished(5000);
        }
        return Q->state() == QProcess::NotRunning;
    }
};

}  // namespace file_explorer_e2e

using namespace file_explorer_e2e;

TEST(FileExplorerXvfb, BrowsesOpensHandsArchivesOnAndKeepsItsChoices) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(""));
    const QString home = copy.Home, proj = home + "/proj";
    QDir().mkpath(proj + "/A/B/C");
    QDir().mkpath(proj + "/A/B/D");
    for (const char* f : {"a.txt", "b.txt", "c.txt", "d.txt"})
        PutTestFile(proj + "/" + f, QByteArray("text of ") + f + "\n");
    PutTestFile(proj + "/Pack.ZIP", "PK\x03\x04");
    // The desktop's opener records what it is given.
    const QString bin = copy.Root() + "/bin", opened = copy.Root() + "/opened.txt";
    PutTestFile(bin + "/xdg-open", "#!/bin/sh\necho \"$@\" >> '" + opened.toUtf8() + "'\n");
    QFile::setPermissions(bin + "/xdg-open", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = copy.Environment("xcb", x.Display);
    env.insert("PATH", bin + ":" + env.value("PATH"));
    const QString e1 = QStringLiteral("Explorer1"), e2 = QStringLiteral("Explorer2");
    {
        TExplorerRun r(copy, x, env);
        ASSERT_TRUE(r.Start(1));
        ASSERT_TRUE(r.MenuEntry("Explorer 1"));
        if (!r.Shows(e1, home, 0, 15000)) {
            ExplorerShot(x.Display, "file-explorer-fail.png");
            QStringList l;
            for (const QString& t : r.Trace().split(u'\n'))
                if (t.contains("xplorer") || t.contains("ERROR")) l << t;
            FAIL() << l.join(u'\n').right(4000).toStdString();
        }
        EXPECT_TRUE(r.State(e1).contains("View=4"));

        // Into the folder, then a text file into a tab: its row turns bold.
        ASSERT_TRUE(r.Enter(e1, "proj", proj));
        qsizetype mark = r.Mark();
        ASSERT_TRUE(r.DoubleClickRow(e1, "a.txt", [&] { return r.Trace().mid(mark).contains("Loaded: " + proj + "/a.txt"); }));
        // (The rows are traced once the panel's painting has settled, which a loaded machine can hold off.)
        EXPECT_TRUE(WaitFor([&] { return r.Line(e1, "row a.txt", mark).contains("Bold=1"); }, 15000))
            << r.Line(e1, "row a.txt", mark).toStdString();
        EXPECT_TRUE(r.Line(e1, "row b.txt", mark).contains("Bold=0"));
        QThread::msleep(300);
        ExplorerShot(x.Display, "file-explorer-open.png");

        // Three files and Enter: three tabs.
        mark = r.Mark();
        ASSERT_TRUE(r.ClickRow(e1, "b.txt"));
        ASSERT_TRUE(r.ClickRow(e1, "c.txt", 1, "ctrl"));
        ASSERT_TRUE(r.ClickRow(e1, "d.txt", 1, "ctrl"));
        Xdotool(x.Display, {"key", "Return"});
        EXPECT_TRUE(WaitFor([&] {
            const QString t = r.Trace().mid(mark);
            return t.contains("Loaded: " + proj + "/b.txt") && t.contains("Loaded: " + proj + "/c.txt") &&
                   t.contains("Loaded: " + proj + "/d.txt");
        }, 10000));

        // The archive goes to the desktop, never into a tab (the trace is read for it once the session is over).
        const qsizetype archiveMark = r.Mark();
        EXPECT_TRUE(r.DoubleClickRow(e1, "Pack.ZIP", [&] { return ReadAll(opened).contains("/proj/Pack.ZIP"); }));

        // A, B, C; Back shows B; D from there drops C: Forward does nothing (the panel's next state, after the
        // column below, still shows D).
        ASSERT_TRUE(r.Enter(e1, "A", proj + "/A"));
        ASSERT_TRUE(r.Enter(e1, "B", proj + "/A/B"));
        ASSERT_TRUE(r.Enter(e1, "C", proj + "/A/B/C"));
        mark = r.Mark();
        ASSERT_TRUE(r.ClickButton(e1, "exNavigatePrevious"));
        ASSERT_TRUE(r.Shows(e1, proj + "/A/B", mark));
        ASSERT_TRUE(r.Enter(e1, "D", proj + "/A/B/D"));
        ASSERT_TRUE(r.ClickButton(e1, "exNavigateForward"));

        // Hide the last details column (Owner) from the header's menu.
        const QRect header = EditorRect(r.Line(e1, "header"));
        ASSERT_TRUE(header.isValid());
        mark = r.Mark();
        ASSERT_TRUE(ChooseInMenu(x.Display, copy.TraceFile(), [&] { r.Click(QPoint(header.x() + 20, header.center().y()), 3); },
                                 {"ElColumnsMenu", "System.FileOwner"}));
        EXPECT_TRUE(WaitFor([&] { return r.State(e1, mark).contains("Hidden=System.FileOwner"); }, 10000))
            << r.State(e1).toStdString();
        EXPECT_TRUE(r.State(e1).contains("Path=" + proj + "/A/B/D |")) << r.State(e1).toStdString();

        // The second panel: its own folder and the list view.
        ASSERT_TRUE(r.MenuEntry("Explorer 2"));
        ASSERT_TRUE(r.Shows(e2, home, 0, 15000)) << r.State(e2).toStdString();
        ASSERT_TRUE(r.Enter(e2, "proj", proj));
        // The views menu's List.
        mark = r.Mark();
        ASSERT_TRUE(ChooseInMenu(x.Display, copy.TraceFile(), [&] { r.ClickButton(e2, "exViews"); }, {"ElViewsMenu", "fmvList"}));
        EXPECT_TRUE(WaitFor([&] { return r.State(e2, mark).contains("View=3"); }, 10000)) << r.State(e2).toStdString();
        ExplorerShot(x.Display, "file-explorer-second.png");
        EXPECT_FALSE(r.Trace().mid(archiveMark).contains("Pack.ZIP | CP="));
        ASSERT_TRUE(r.Quit());
    }
    const QByteArray raw = ReadAll(copy.DataFolder + "/Quillon.ini");
    // The settings file is UTF-16 with its mark.
    const QString ini = raw.startsWith("\xFF\xFE")
                            ? QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData() + 2), (raw.size() - 2) / 2)
                            : QString::fromUtf8(raw);
    EXPECT_TRUE(ini.contains("ExplPath1=" + proj + "/A/B/D")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("ExplPath2=" + proj));
    EXPECT_TRUE(ini.contains("Explorer2ViewStyle=3"));
    EXPECT_TRUE(ini.contains("Columns=System.FileOwner=0|"));
    {
        TExplorerRun r(copy, x, env);
        const qsizetype mark = ReadAll(copy.TraceFile()).size();
        ASSERT_TRUE(r.Start(2));
        // Each panel as it comes back with the layout; only a panel whose dock the layout did not show is asked for
        // through its View item (which would hide a shown one, however slowly it comes up).
        auto shown = [&](const QString& Panel, const char* Entry, const QString& Path) {
            auto state = [&] { return r.State(Panel, mark).contains("Path=" + Path + " |"); };
            if (WaitFor(state, 30000)) return true;
            if (r.Trace().mid(mark).contains("Dock SidePanel" + Panel + " close |")) return false;
            return r.MenuEntry(Entry) && WaitFor(state, 30000);
        };
        EXPECT_TRUE(shown(e1, "Explorer 1", proj + "/A/B/D")) << r.State(e1, mark).toStdString();
        EXPECT_TRUE(r.State(e1, mark).contains("View=4 | Hidden=System.FileOwner")) << r.State(e1, mark).toStdString();
        EXPECT_TRUE(shown(e2, "Explorer 2", proj)) << r.State(e2, mark).toStdString();
        EXPECT_TRUE(r.State(e2, mark).contains("View=3")) << r.State(e2, mark).toStdString();
        ASSERT_TRUE(r.Quit());
    }
}
