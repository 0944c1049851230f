// The bottom preview panel in the real program under Xvfb: Shift+F10 opens it on a style sheet (its selector
// page, the class selector's text in red), Ctrl+Shift+Tab goes to a Markdown file (its page written into the
// temporary folder, the raw <script> line left out, the code block coloured) and to an HTML file (its red heading; a heading typed
// into it shows after the analysis; F10 shows it in a free window of 800 x 600 that Escape closes).
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <signal.h>
#include <thread>


namespace bottom_preview_e2e {
using namespace e2e;

namespace {
// Pixels close to a colour on the screen (the engine draws into windows of its own).
int Pixels(const QString& Display, QRgb Want)
{
    const QImage img = GrabScreen(Display);
    const QColor want(Want);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            n += std::abs(c.red() - want.red()) < 50 && std::abs(c.green() - want.green()) < 50 && std::abs(c.blue() - want.blue()) < 50;
        }
    return n;
}

// The time (ns) the engine's page processes below Root have spent on a processor or ready for one so far: the
// processes of other programs on the machine are not counted. A page process forked by the engine's zygote keeps the
// zygote's command line.
qint64 PageProcessWantedNs(qint64 Root)
{
    const QHash<qint64, TProcessInfo> table = ProcessTable();
    QSet<qint64> pages, zygotes;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const QString& cmd = it->Command;
        if (!cmd.contains("QtWebEngineProcess")) continue;
        if (cmd.contains("--type=renderer")) pages.insert(it.key());
        if (cmd.contains("--type=zygote")) zygotes.insert(it.key());
    }
    // The zygote's children are page processes that kept its command line.
    for (qint64 z : zygotes)
        if (zygotes.contains(table.value(z).Parent)) pages.insert(z);
    qint64 sum = 0;
    for (qint64 pid : pages) {
        if (!IsBelow(table, pid, Root)) continue;
        // Each thread's time on a processor and ready for one (schedstat): what the page wants, which a loaded
        // machine does not shrink as it shrinks the time given. (Only the engine's processes: the others'
        // threads are many on a loaded machine, and this is read every second.)
        const QString task = "/proc/" + QString::number(pid) + "/task";
        for (const QString& t : QDir(task).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QList<QByteArray> times = ReadAll(task + "/" + t + "/schedstat").split(' ');
            if (times.size() >= 2) sum += times[0].toLongLong() + times[1].toLongLong();
        }
    }
    return sum;
}

// The engine's processes below Root, each with its parent, state, time on a processor and time waiting for one
// (ms) and command line: which one a busy check found busy.
QString PageProcessLines(qint64 Root)
{
    QString out;
    const QHash<qint64, TProcessInfo> table = ProcessTable();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (!it->Command.contains("QtWebEngineProcess") || !IsBelow(table, it.key(), Root)) continue;
        qint64 run = 0, wait = 0;
        const QString task = "/proc/" + QString::number(it.key()) + "/task";
        for (const QString& t : QDir(task).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QList<QByteArray> times = ReadAll(task + "/" + t + "/schedstat").split(' ');
            if (times.size() >= 2) {
                run += times[0].toLongLong();
                wait += times[1].toLongLong();
            }
        }
        out += QString("\n%1 | Parent=%2 | State=%3 | Run=%4 ms | Waited=%5 ms | %6")
                   .arg(it.key()).arg(it->Parent).arg(QChar(it->State)).arg(run / 1000000).arg(wait / 1000000).arg(it->Command.left(200));
    }
    return out + "\n";
}

// Whether the page processes below Root want a processor busy (over half of one for a second, on it or waiting
// for it).
bool PageProcessesBusy(qint64 Root)
{
    const qint64 before = PageProcessWantedNs(Root);
    QThread::msleep(1000);
    return PageProcessWantedNs(Root) - before > 500'000'000;
}

// Sends Key (a tab switch) until the caption names File; Window follows the main window. The window is looked up
// again before each look at the caption: showing the preview gives the main window a new X window (one with an
// OpenGL surface), and on a loaded machine the old one was still the one found. A key goes once the window holds
// the X focus (keys sent before that were lost on a loaded machine), and again only once the caption has moved to
// another file, or stayed for a long while (a key the program never got): a key sent again during a slow switch
// went one tab too far.
bool SwitchTab(const QString& Display, qulonglong& Window, const QString& Key, const QString& File)
{
    const auto caption = [&] {
        if (const qulonglong w = QuillonWindow(Display)) Window = w;
        return WindowCaption(Display, Window);
    };
    for (int i = 0; i < 4; ++i) {
        QString before;
        if (!WaitFor([&] { return !(before = caption()).isEmpty(); }, 30000)) return false;
        if (before.endsWith(File)) return true;
        Xdotool(Display, {"windowfocus", "--sync", QString::number(Window)});
        WaitForFocus(Display, Window, 5000);
        Keys(Display, Window, {Key});
        WaitFor([&] { const QString now = caption(); return !now.isEmpty() && now != before; }, 30000);
    }
    return caption().endsWith(File);
}

void Shot(const QString& Display, const QString& Name)
{
    QDir().mkpath(QDir::tempPath() + "/qv-shots");
    SaveScreenshot(Display, QDir::tempPath() + "/qv-shots/" + Name + ".png");
}

// The program on a data folder of Settings under its own Xvfb with Files open (the last one active, each in the
// order of the names), traced; true once its window is there and the last file is loaded.
bool StartOn(TPortableCopy& Copy, TXvfb& X, TChild& Q, qulonglong& Window, const QString& Settings, const QStringList& Files)
{
    if (!Copy.Ok) return false;
    Copy.EnableTrace(true);
    if (!Copy.InstallDataFolder(Settings) || !X.Start()) return false;
    Copy.Start(Q, Files, Copy.Environment("xcb", X.Display));
    if (!WaitFor([&] { return (Window = QuillonWindow(X.Display)) != 0; }, 20000)) return false;
    return WaitFor([&] { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())).contains("Loaded: " + Files.last()); }, 10000);
}

// Ctrl+Tab the next tab (not the document switcher); HTML files take the HTML highlighter.
const QString kHtmlTabs = "[Customize]\r\nLoadInTab=0\r\n[EditorMisc]\r\nDocSwitchEnable=0\r\n[FileExt]\r\n.html=HTML\r\n"
                          "[HTML]\r\nFile=html.syx\r\n";
}  // namespace

TEST(BottomPreviewXvfb, StyleSheetMarkdownAndHtmlPages) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString html = docs.path() + "/page.html", md = docs.path() + "/readme.md", css = docs.path() + "/style.css";
    PutTestFile(html, "<html><head><title>Sample page</title></head><body style=\"margin:0\"><h1 style=\"background:#ff0000;height:40px;margin:0\">x</h1>\n</body></html>\n");
    PutTestFile(md, "# Notes\n\n<script>document.title='ran'</script>\n\n```cpp\nint main() { return 0; }\n```\n\n"
                    "| a | b |\n|---|---|\n| 1 | 2 |\n\n- [x] done\n\n~~old~~ www.example.org\n");
    PutTestFile(css, ".note {color:#ff0000; font-size:40px; font-weight:bold}\n");
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    // The highlighters by extension, as a first run sets them up.
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.html=HTML\r\n.css=css\r\n"
                                       "[HTML]\r\nFile=html.syx\r\n[css]\r\nFile=css.syx\r\n"));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {html, md, css}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + css); }, 10000));
    QThread::msleep(500);
    const int red = Pixels(x.Display, 0xff0000);

    // The style sheet: the selector page shows "Class selector: note" in the sheet's red.
    Keys(x.Display, window, {"shift+F10"});
    EXPECT_TRUE(WaitFor([&] { return Pixels(x.Display, 0xff0000) > red + 300; }, 30000)) << "the selector page";
    Shot(x.Display, "bottom-preview-css");

    auto previousTab = [&](const QString& File) { return SwitchTab(x.Display, window, "ctrl+shift+Tab", File); };

    // The Markdown file: its page in the data folder's temporary folder (none among the user's files), without
    // the raw script; the code block coloured.
    const qsizetype beforeMarkdown = ReadAll(copy.TraceFile()).size();
    ASSERT_TRUE(previousTab("/readme.md")) << WindowCaption(x.Display, window).toStdString();
    const QString page = copy.DataFolder + "/temp/_qvtemp_mkfile.htm";
    ASSERT_TRUE(WaitFor([&] { return ReadAll(page).contains("<h1>Notes</h1>"); }, 15000))
        << ReadAll(page).left(500).constData() << "\n" << ReadAll(copy.TraceFile()).right(2000).constData();
    EXPECT_FALSE(ReadAll(page).contains("<script>document.title"));
    EXPECT_TRUE(ReadAll(page).contains("language-cpp"));
    // GitHub's flavour: a table, a task list, strikethrough and a bare link.
    EXPECT_TRUE(ReadAll(page).contains("<table>"));
    EXPECT_TRUE(ReadAll(page).contains("type=\"checkbox\""));
    EXPECT_TRUE(ReadAll(page).contains("<del>old</del>"));
    EXPECT_TRUE(ReadAll(page).contains("<a href=\"http://www.example.org\">"));
    EXPECT_FALSE(QFileInfo::exists(docs.path() + "/_qvtemp_mkfile.htm"));
    // The page follows typing, without a refresh, once the page shown has loaded: the next one is never made
    // behind one still loading. (On a loaded machine the style sheet's page did not answer in time, so its
    // process was ended and the Markdown page loaded in a new one, which took longer than the wait for the word.)
    // (A safety bound: a new page process took 15-20 s to start on loaded cores.)
    const QByteArray markdownLoaded = "Web page loaded | Ok=1 | Url=" + QUrl::fromLocalFile(page).toEncoded();
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).mid(beforeMarkdown).contains(markdownLoaded); }, 60000))
        << "the Markdown page loads\n" << ReadAll(copy.TraceFile()).right(3000).constData();
    Keys(x.Display, window, {"ctrl+End"});
    Xdotool(x.Display, {"type", "--delay", "30", "zebra"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(page).contains("zebra"); }, 15000))
        << "the typed word reaches the page\n" << ReadAll(copy.TraceFile()).right(6000).constData();
    EXPECT_FALSE(ReadAll(page).contains("<script>document.title"));
    EXPECT_TRUE(QFileInfo::exists(copy.DataFolder + "/Data/highlight/highlight.min.js"));
    QThread::msleep(2000);
    Shot(x.Display, "bottom-preview-markdown");

    // The HTML file: its red heading; a green heading typed at its end shows once the analysis has run.
    ASSERT_TRUE(previousTab("/page.html")) << WindowCaption(x.Display, window).toStdString();
    EXPECT_TRUE(WaitFor([&] { return Pixels(x.Display, 0xff0000) > red + 3000; }, 30000)) << "the page's heading";
    EXPECT_FALSE(QFileInfo::exists(page)) << "the Markdown page goes with the switch";
    // F10: the page in a free window of 800 x 600, which Escape closes.
    Keys(x.Display, window, {"F10"});
    qulonglong free = 0;
    ASSERT_TRUE(WaitFor([&] { return (free = WindowByName(x.Display, "^Sample page$")) != 0; }, 20000));
    QThread::msleep(300);
    EXPECT_TRUE(Xdotool(x.Display, {"getwindowgeometry", QString::number(free)}).contains("Geometry: 800x600"))
        << Xdotool(x.Display, {"getwindowgeometry", QString::number(free)}).toStdString();
    Shot(x.Display, "bottom-preview-free-window");
    const qsizetype beforeEscape = ReadAll(copy.TraceFile()).size();
    Xdotool(x.Display, {"windowfocus", "--sync", QString::number(free)});
    Xdotool(x.Display, {"key", "Escape"});
    EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Sample page$") == 0; }, 10000)) << "Escape closes it";
    // The free window gone in the program too, then Ctrl+End until the editor has taken it: the keys typed next
    // reach the document (on a loaded machine they went nowhere while the main window was still being handed the
    // focus back).
    EXPECT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).mid(beforeEscape).contains("TQvPreviewForm.FormDestroy()"); }, 30000));
    bool atEnd = false;
    for (int i = 0; i < 3 && !atEnd; ++i) {
        const qsizetype before = ReadAll(copy.TraceFile()).size();
        window = QuillonWindow(x.Display);
        Xdotool(x.Display, {"windowfocus", "--sync", QString::number(window)});
        WaitForFocus(x.Display, window, 5000);
        Keys(x.Display, window, {"ctrl+End"});
        atEnd = WaitFor([&] { return ReadAll(copy.TraceFile()).mid(before).contains("ActionListExecute() - DocumentEndAction"); }, 20000);
    }
    ASSERT_TRUE(atEnd) << ReadAll(copy.TraceFile()).right(2000).constData();
    const int green = Pixels(x.Display, 0x00c000);
    Xdotool(x.Display, {"type", "--delay", "10", "<h2 style=\"background:#00c000;height:40px;margin:0\">t</h2>"});
    Keys(x.Display, window, {"Up"});  // the caret's line change hands the marked change to the preview
    EXPECT_TRUE(WaitFor([&] { return Pixels(x.Display, 0x00c000) > green + 2000; }, 30000))
        << "the typed heading\n" << ReadAll(copy.TraceFile()).right(2000).constData();
    Shot(x.Display, "bottom-preview-html");
}

// A page whose script never returns: the next document shows in the panel at once, and neither closing its tab nor
// hiding the panel leaves a page process busy.
TEST(BottomPreviewXvfb, APageThatDoesNotAnswerIsEndedAndAHiddenPanelRunsNoScript) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    // The tabs in the order of the names, the last one active.
    const QString late = docs.path() + "/0-late.html", page = docs.path() + "/a-page.html", hang = docs.path() + "/b-hang.html";
    PutTestFile(hang, "<html><body><p>stuck</p><script>while(true){}</script></body></html>\n");
    PutTestFile(page, "<html><body style=\"margin:0\"><div style=\"background:#00c000;height:300px\">x</div></body></html>\n");
    // A script that starts its endless work a while after the page shows.
    PutTestFile(late, "<html><body style=\"margin:0\"><div style=\"background:#ff0000;height:300px\">x</div>"
                      "<script>setTimeout(function(){for(;;){}}, 4000)</script></body></html>\n");
    TPortableCopy copy;
    TXvfb x;
    TChild q;
    qulonglong window = 0;
    ASSERT_TRUE(StartOn(copy, x, q, window, kHtmlTabs, {late, page, hang})) << ReadAll(copy.TraceFile()).right(2000).constData();
    const qint64 pid = q->processId();
    const int green = Pixels(x.Display, 0x00c000), red = Pixels(x.Display, 0xff0000);
    const auto switchTo = [&](const QString& Key, const QString& File) { return SwitchTab(x.Display, window, Key, File); };

    // The stuck page in the panel keeps its process busy.
    Keys(x.Display, window, {"shift+F10"});
    // (A safety bound: the web engine's first start took longer than 30 s on two loaded cores.)
    // Busy three seconds in a row: the endless script, not the page process's start on a loaded machine.
    int busySeconds = 0;
    const bool busy = WaitFor([&] { return (busySeconds = PageProcessesBusy(pid) ? busySeconds + 1 : 0) >= 3; }, 120000);
    Shot(x.Display, "bottom-preview-stuck-page");
    ASSERT_TRUE(busy) << "the endless script runs";

    // The next document shows in the panel: the stuck page is ended rather than waited for.
    const auto endsTraced = [&] { return ReadAll(copy.TraceFile()).count("Web engine page does not answer"); };
    const qsizetype endsAtSwitch = endsTraced();
    ASSERT_TRUE(switchTo("ctrl+shift+Tab", "/a-page.html")) << WindowCaption(x.Display, window).toStdString();
    // The program's part: the stuck page's process is ended once the new address goes unanswered (700 ms), not
    // waited for (a page held by the stuck one took 30 s). What follows is the web engine's: a new page process
    // started and the page loaded, which took 15-20 s on two cores beside three other test runs, and longer still
    // on cores loaded five times over; the wait for the page is only a safety bound.
    EXPECT_TRUE(WaitFor([&] { return endsTraced() > endsAtSwitch; }, 15000))
        << "the stuck page's process is ended\n" << ReadAll(copy.TraceFile()).right(2000).constData();
    EXPECT_TRUE(WaitFor([&] { return Pixels(x.Display, 0x00c000) > green + 3000; }, 60000))
        << "the next document\n" << ReadAll(copy.TraceFile()).right(2000).constData();
    Shot(x.Display, "bottom-preview-after-stuck-page");

    // Back to the stuck page, then its tab closes: five seconds later no page process is busy.
    ASSERT_TRUE(switchTo("ctrl+Tab", "/b-hang.html"));
    ASSERT_TRUE(WaitFor([&] { return PageProcessesBusy(pid); }, 30000)) << "the endless script runs again";
    // The page left in front asks the stuck process, which is ended. A machine too loaded to run the program for
    // seconds is stood in for: the program is stopped for four once it has ended the process, before the engine
    // makes its new view of the page, which takes the focus. The editor got it back only within three seconds of
    // the end, and on a loaded machine the keys after that went to the preview (no tab switched).
    const auto ends = endsTraced;
    const qsizetype endsBefore = ends();
    std::thread starve([&, endsBefore] {
        QElapsedTimer t;
        t.start();
        while (ends() == endsBefore && t.elapsed() < 30000) QThread::msleep(2);
        if (ends() == endsBefore) return;
        ::kill(pid_t(pid), SIGSTOP);
        QThread::msleep(4000);
        ::kill(pid_t(pid), SIGCONT);
    });
    Keys(x.Display, window, {"ctrl+F4"});
    starve.join();
    ASSERT_TRUE(WaitFor([&] { return !WindowCaption(x.Display, window).endsWith("/b-hang.html"); }, 10000));
    QThread::msleep(5000);  // the time the closed page is given
    // An endless script keeps its process wanting a whole processor every second: a second of less is the proof
    // that it ended. (One busy second proves nothing on a loaded machine: the other pages' threads wait there too.)
    EXPECT_TRUE(WaitFor([&] { return !PageProcessesBusy(pid); }, 30000))
        << "a page process still runs the closed page's script" << PageProcessLines(pid).toStdString()
        << ReadAll(copy.TraceFile()).right(3000).constData();
    EXPECT_TRUE(WaitFor([&] { return Pixels(x.Display, 0x00c000) > green + 3000; }, 30000)) << "the document left";

    // A hidden panel runs no script of its page: the late endless work never starts.
    const bool toLate = switchTo("ctrl+shift+Tab", "/0-late.html");
    Shot(x.Display, "bottom-preview-closed-stuck-page");
    ASSERT_TRUE(toLate);
    ASSERT_TRUE(WaitFor([&] { return Pixels(x.Display, 0xff0000) > red + 3000; }, 30000)) << "the late page";
    Keys(x.Display, window, {"shift+F10"});
    ASSERT_TRUE(WaitFor([&] { return Pixels(x.Display, 0xff0000) <= red + 300; }, 10000)) << "the panel hides";
    QThread::msleep(5000);  // past the page's own wait
    EXPECT_TRUE(WaitFor([&] { return !PageProcessesBusy(pid); }, 30000)) << "the hidden panel's page runs its script";
    // Shown again, the panel loads the document again.
    Keys(x.Display, window, {"shift+F10"});
    EXPECT_TRUE(WaitFor([&] { return Pixels(x.Display, 0xff0000) > red + 3000; }, 30000)) << "the page again";
}

// A page whose alerts come in a loop, and one whose loop never ends: each alert waits in a bar of the preview while
// the editor goes on taking keys and clicks; from the second one the bar offers to stop the page's dialogs, and the
// endless page's tab closes with one click on its close button, its script ended with it.
TEST(BottomPreviewXvfb, APageWhoseDialogsComeInALoopNeverHoldsTheEditor) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    // The tabs in the order of the names, the last one active.
    const QString keep = docs.path() + "/0-keep.html", endless = docs.path() + "/a-endless.html", alerts = docs.path() + "/b-alerts.html";
    PutTestFile(keep, "<html><body style=\"margin:0\"><div style=\"background:#00c000;height:300px\">x</div></body></html>\n");
    PutTestFile(endless, "<html><body><script>for (var i = 0;; i++) alert('endless ' + i);</script></body></html>\n");
    PutTestFile(alerts, "<html><body><script>for (var i = 0; i < 1000; i++) alert('again ' + i);</script></body></html>\n");
    TPortableCopy copy;
    TXvfb x;
    TChild q;
    qulonglong window = 0;
    ASSERT_TRUE(StartOn(copy, x, q, window, kHtmlTabs, {keep, endless, alerts})) << ReadAll(copy.TraceFile()).right(2000).constData();
    const QString trace = copy.TraceFile();
    const qint64 pid = q->processId();
    const auto after = [&](qsizetype From, const QByteArray& Text, int Ms = 30000) {
        return WaitFor([&] { return ReadAll(trace).mid(From).contains(Text); }, Ms);
    };
    const auto traceSize = [&] { return ReadAll(trace).size(); };
    // Keys reach the editor: Ctrl+End runs its command.
    const auto editorTakesKeys = [&] {
        for (int i = 0; i < 3; ++i) {
            const qsizetype from = traceSize();
            window = QuillonWindow(x.Display);
            Keys(x.Display, window, {"ctrl+End"});
            if (after(from, "ActionListExecute() - DocumentEndAction", 20000)) return true;
        }
        return false;
    };
    // A check box takes clicks on its box and text only: those at its left end.
    const auto click = [&](qsizetype From, const QString& Needle, bool AtLeft = false) {
        QRect r;
        if (!WaitFor([&] { return (r = LastTracedRect(trace, Needle, From)).isValid(); }, 20000)) return false;
        ClickInWindow(x.Display, window, AtLeft ? QPoint(r.left() + 8, r.center().y()) : r.center());
        return true;
    };

    // The first alert waits in the preview's bar; the editor takes keys meanwhile.
    qsizetype from = traceSize();
    Keys(x.Display, window, {"shift+F10"});
    // (A safety bound: the web engine's first start took longer than 30 s on two loaded cores.)
    ASSERT_TRUE(after(from, "Web page dialog | Kind=0 | Nr=1 | Text=again 0", 120000)) << ReadAll(trace).right(2000).constData();
    Shot(x.Display, "bottom-preview-first-alert");
    EXPECT_TRUE(editorTakesKeys()) << "keys while the alert waits";
    // A click on OK brings the second alert, with the offer to stop the page's dialogs.
    from = traceSize();
    ASSERT_TRUE(click(0, "Page dialog btnDialogOk |"));
    ASSERT_TRUE(after(from, "Web page dialog | Kind=0 | Nr=2 | Text=again 1")) << ReadAll(trace).right(2000).constData();
    ASSERT_TRUE(click(from, "Page dialog cbStopDialogs |", true));
    Shot(x.Display, "bottom-preview-second-alert");
    const qsizetype answered = traceSize();
    ASSERT_TRUE(click(from, "Page dialog btnDialogOk |"));
    ASSERT_TRUE(after(answered, "Web page dialog answered | Ok=1 | Stop=1")) << ReadAll(trace).right(2000).constData();
    // The other 998 are answered at once: the script runs out and the page's load ends. Each answer is still a
    // round trip between the page's process and the program, about a second for all on a quiet machine and 13 a
    // second on two cores beside three other test runs: the wait lasts while the answers go on coming.
    const auto loadEnds = [&](qsizetype From, const QString& File) {
        const QByteArray loaded = "Web page loaded | Ok=1 | Url=" + QUrl::fromLocalFile(File).toEncoded();
        const auto answers = [&] { return ReadAll(trace).mid(From).count("Web page dialog | Kind=0 |"); };
        for (qsizetype seen = -1; answers() > seen;) {
            seen = answers();
            if (WaitFor([&] { return ReadAll(trace).mid(From).contains(loaded) || answers() > seen; }, 20000) &&
                ReadAll(trace).mid(From).contains(loaded))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(loadEnds(answered, alerts)) << ReadAll(trace).right(2000).constData();

    // The endless page: its alert waits, the editor takes keys, and one click closes its tab.
    ASSERT_TRUE(SwitchTab(x.Display, window, "ctrl+shift+Tab", "/a-endless.html")) << WindowCaption(x.Display, window).toStdString();
    from = traceSize();
    ASSERT_TRUE(after(0, "Web page dialog | Kind=0 | Nr=1 | Text=endless 0", 60000)) << ReadAll(trace).right(2000).constData();
    EXPECT_TRUE(editorTakesKeys()) << "keys while the endless page's alert waits";
    Shot(x.Display, "bottom-preview-endless-alert");
    const qsizetype closed = traceSize();
    ASSERT_TRUE(click(0, "Document tab close | a-endless.html |"));
    QString front;
    EXPECT_TRUE(WaitFor([&] {
        window = QuillonWindow(x.Display);
        front = WindowCaption(x.Display, window);
        return !front.isEmpty() && !front.endsWith("/a-endless.html");
    }, 30000)) << "the tab closes with one click";
    EXPECT_TRUE(after(from, "Web page dialog ended"));
    // The document left in front loads in the panel again. The alerts page's thousand alerts, answered at once,
    // run again, which on a loaded machine took longer than the closed page is given: its busy process was taken
    // for the closed page's. So its load has ended before the closed page is judged.
    const QString left = front.endsWith("/b-alerts.html") ? alerts : keep;
    EXPECT_TRUE(loadEnds(closed, left)) << "the page left in front\n" << ReadAll(trace).right(2000).constData();
    QThread::msleep(3000);  // the time the closed page is given
    EXPECT_TRUE(WaitFor([&] { return !PageProcessesBusy(pid); }, 30000))
        << "the closed page's script runs on" << PageProcessLines(pid).toStdString() << ReadAll(trace).right(3000).constData();
    EXPECT_TRUE(editorTakesKeys()) << "keys after the tab closed";
    Shot(x.Display, "bottom-preview-endless-closed");
}

// The Message panel in front of the Preview in their dock's tabs: the preview is not on screen and runs no page
// (a page with an endless script uses no processor); with the Preview in front again the page loads again.
TEST(BottomPreviewXvfb, APageUnderAHiddenPreviewTabRunsNoScript) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString busy = docs.path() + "/busy.html";
    PutTestFile(busy, "<html><body><p>busy</p><script>setTimeout(function(){ for(;;){} }, 500)</script></body></html>\n");
    TPortableCopy copy;
    TXvfb x;
    TChild q;
    qulonglong window = 0;
    ASSERT_TRUE(StartOn(copy, x, q, window, kHtmlTabs, {busy})) << ReadAll(copy.TraceFile()).right(2000).constData();
    const QString trace = copy.TraceFile();
    const qint64 pid = q->processId();
    const auto after = [&](qsizetype From, const QByteArray& Text, int Ms = 30000) {
        return WaitFor([&] { return ReadAll(trace).mid(From).contains(Text); }, Ms);
    };
    // Busy three seconds in a row: the endless script, not the page process's start on a loaded machine.
    const auto runsOn = [&](int Ms) {
        int busySeconds = 0;
        return WaitFor([&] { return (busySeconds = PageProcessesBusy(pid) ? busySeconds + 1 : 0) >= 3; }, Ms);
    };

    Keys(x.Display, window, {"shift+F10"});
    ASSERT_TRUE(runsOn(120000)) << "the endless script runs in the shown preview";
    // The Message panel opens as a tab of the same dock, in front of the Preview.
    qsizetype from = ReadAll(trace).size();
    Keys(x.Display, window, {"shift+alt+F11"});
    ASSERT_TRUE(after(from, "Bottom preview on screen: 0")) << ReadAll(trace).right(2000).constData();
    Shot(x.Display, "bottom-preview-behind-message");
    QThread::msleep(3000);
    EXPECT_TRUE(WaitFor([&] { return !PageProcessesBusy(pid); }, 30000)) << "the page behind the Message tab runs its script";
    // No load of the page while it stays behind, also not from the panel's timer.
    from = ReadAll(trace).size();
    QThread::msleep(3000);
    EXPECT_FALSE(ReadAll(trace).mid(from).contains("Url=" + QUrl::fromLocalFile(busy).toEncoded())) << "loaded while behind";
    // The Message panel closed: the Preview is in front again and shows the page again.
    from = ReadAll(trace).size();
    Keys(x.Display, window, {"shift+alt+F11"});
    EXPECT_TRUE(after(from, "Bottom preview on screen: 1")) << ReadAll(trace).right(2000).constData();
    EXPECT_TRUE(runsOn(60000)) << "the page runs again once shown";
}

}  // namespace bottom_preview_e2e
