// The real program under Xvfb with files that another program (the test) rewrites, deletes, appends to or
// replaces: the reload question after a click on a tab or as the change happens, Always, the modified warning, a
// deleted file kept or closed, the question before Ctrl+S writes over another program's change; and a log file
// followed from the command line, its new lines in the document and its keyword colours on screen.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace e2e;

namespace {

void SetTime(const QString& Path, int Seconds) {
    QFile f(Path);
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(Seconds), QFileDevice::FileModificationTime);
}

// Another program rewrites the file, its time Seconds on.
void Rewrite(const QString& Path, const QByteArray& Bytes, int Seconds) {
    PutTestFile(Path, Bytes);
    SetTime(Path, Seconds);
}

struct TWatchRun {
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    qulonglong Window = 0;

    qsizetype TraceSize() { return ReadAll(Copy.TraceFile()).size(); }
    QString Trace() { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }
    bool Start(const QStringList& Args, const QString& LastLoaded) {
        if (!X.Start()) return false;
        Copy.Start(Q, Args, Copy.Environment("xcb", X.Display));
        // Safety bounds only: each wait ends once the program is there.
        if (!WaitFor([&] { return (Window = WindowByName(X.Display, "Quillon", 400)) != 0; }, 120000)) return false;
        const QString loaded = "LoadFile() - Loaded: " + LastLoaded + " |";
        if (!WaitFor([&] { return Trace().contains(loaded); }, 60000)) return false;
        QThread::msleep(300);
        return true;
    }
    // The editor's rectangle in the window as the last tab change traced it.
    QRect EditorArea() {
        const QString trace = Trace();
        const qsizetype at = trace.lastIndexOf(QStringLiteral("PageControlChanged() - Active: "));
        return at < 0 ? QRect() : EditorRect(trace.mid(at, trace.indexOf(u'\n', at) - at));
    }
    // A click on the tab at Index (tabs of about 85 pixels, just above the editor), Path's document: done once the
    // program has made it the active one, or asks a question first (a click lost on a loaded machine is given
    // again; the keys that follow went to the other document when they came before the switch). A document that
    // is the active one already stays so (a question the watcher brought before the click took that click).
    void ClickTab(const QRect& Editor, int Index, const QString& Path) {
        const QString active = "PageControlChanged() - Active: " + Path + " |";
        auto isActive = [&] {
            const QString trace = Trace();
            const qsizetype at = trace.lastIndexOf(QStringLiteral("PageControlChanged() - Active: "));
            return at >= 0 && trace.mid(at).startsWith(active);
        };
        for (int i = 0; i < 3; ++i) {
            const qsizetype from = TraceSize();
            Xdotool(X.Display, {"mousemove", "--window", QString::number(Window), QString::number(Editor.x() + 20 + Index * 85),
                                QString::number(Editor.y() - 14), "click", "1"});
            if (WaitFor([&] {
                    return QString::fromLocal8Bit(ReadAll(Copy.TraceFile()).mid(from)).contains(active) ||
                           WindowByName(X.Display, "^Quillon$") != 0 || isActive();
                }, 15000))
                return;
        }
        ADD_FAILURE() << "the tab of " << Path.toStdString() << " never became active";
    }
    // The question box once it shows (the check runs on a timer after a tab change or a change seen in the
    // folder); a short TimeoutMs for a question that must not come.
    qulonglong Question(int TimeoutMs = 60000) {
        qulonglong box = 0;
        WaitFor([&] { return (box = WindowByName(X.Display, "^Quillon$")) != 0; }, TimeoutMs);
        return box;
    }
    // Key pressed in the question box once the program says the box has the keys, until the program has traced
    // its close (again only while the box still holds the keys a while later: a key lost on a loaded machine; a
    // key sent again after a slow close reached the editor); the next question may be another box of that name.
    bool Answer(const QString& Key) {
        const qulonglong box = Question();
        if (!box) return false;
        const QString closed = QStringLiteral("Dialog Quillon closed");
        const qsizetype closes = Trace().count(closed);
        for (int i = 0; i < 4; ++i) {
            if (!WaitForDialogFocus(X.Display, box, Copy.TraceFile(), QString(), i == 0 ? 120000 : 5000))
                return WaitFor([&] { return Trace().count(closed) > closes; }, 60000);
            Keys(X.Display, box, {Key});
            if (WaitFor([&] { return Trace().count(closed) > closes; }, 15000)) return true;
        }
        return false;
    }
    // Typed into the main window (given the X focus first: a closed box hands it to no one).
    void Type(const QString& Text) {
        Xdotool(X.Display, {"windowfocus", "--sync", QString::number(Window)}, 5000);
        Xdotool(X.Display, {"type", "--delay", "15", Text}, 10000);
    }
    // Ctrl+S, then until the program has saved Path and read its time back (what another program does to the
    // file after that is a change of its own).
    bool Save(const QString& Path) {
        const QString saved = "SaveFile() - Saved: " + Path + " |";
        const qsizetype before = Trace().count(saved);
        Keys(X.Display, Window, {"ctrl+s"});
        return WaitFor([&] { return Trace().count(saved) > before; }, 60000);
    }
    // The reload questions the program has shown so far, as it traced them.
    QString Questions() {
        QStringList asked;
        for (const QString& line : Trace().split(u'\n'))
            if (line.contains(QLatin1String("AskReloadChangedFile() - "))) asked << line.trimmed();
        return asked.join(u'\n');
    }
    // The whole screen into QV_E2E_SHOTS, when set.
    void Shot(const QString& Name) {
        if (qEnvironmentVariableIsSet("QV_E2E_SHOTS"))
            SaveScreenshot(X.Display, qEnvironmentVariable("QV_E2E_SHOTS") + "/" + Name + ".png");
    }
};

}  // namespace

TEST(FileWatchXvfb, AlwaysReloadsTheModifiedDocumentIsAskedAndADeletedFileIsKeptOrClosed) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TWatchRun run;
    ASSERT_TRUE(run.Copy.Ok);
    run.Copy.EnableTrace(true);
    ASSERT_TRUE(run.Copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n")));
    const QString docs = run.Copy.Root() + "/docs", a = docs + "/a.txt", b = docs + "/b.txt";
    PutTestFile(a, "line 1\nline 2\nline 3\n");
    PutTestFile(b, "b text\n");
    SetTime(a, -60);
    SetTime(b, -60);
    ASSERT_TRUE(run.Start({a, b}, b));
    const QRect editor = run.EditorArea();
    ASSERT_GT(editor.width(), 200);
    const qulonglong w = run.Window;

    // The caret on a's third line; typing into b.
    run.ClickTab(editor, 0, a);
    Keys(run.X.Display, w, {"ctrl+Home", "Down", "Down"});
    run.ClickTab(editor, 1, b);
    Keys(run.X.Display, w, {"ctrl+Home"});
    run.Type("Typed");
    ASSERT_EQ(run.Question(300), 0u) << "nothing changed yet";

    // a is rewritten; a click on its tab asks, Always reloads it and keeps the caret's line.
    Rewrite(a, "new 1\nnew 2\nnew 3\nnew 4\n", 10);
    run.ClickTab(editor, 0, a);
    ASSERT_TRUE(run.Answer("alt+w")) << "the reload question";
    QThread::msleep(500);
    run.Type("X");
    EXPECT_TRUE(run.Save(a));
    EXPECT_EQ(ReadAll(a), "new 1\nnew 2\nXnew 3\nnew 4\n");

    // Both rewritten (once the save has read back the file's time): a reloads without a question, b (modified)
    // is asked; No keeps the typing.
    Rewrite(a, "third 1\nthird 2\n", 30);
    Rewrite(b, "outside\n", 30);
    run.ClickTab(editor, 1, b);
    const qulonglong asked = run.Question();
    ASSERT_TRUE(asked) << "the modified document is asked about";
    ASSERT_TRUE(run.Answer("alt+n"));
    run.ClickTab(editor, 0, a);
    // (a loaded X server may still list the answered box a moment after the program has hidden it)
    qulonglong again = 0;
    WaitFor([&] { return (again = run.Question(0)) != 0 && again != asked; }, 800);
    EXPECT_TRUE(again == 0 || again == asked) << "a reloaded silently and b is not asked again: "
                                              << run.Questions().toStdString();
    Keys(run.X.Display, w, {"ctrl+End"});
    run.Type("Y");
    EXPECT_TRUE(run.Save(a));
    EXPECT_EQ(ReadAll(a), "third 1\nthird 2\nY");
    run.ClickTab(editor, 1, b);
    EXPECT_EQ(run.Question(800), 0u);
    // No kept the typing over the other program's version: Ctrl+S asks before writing over it.
    const qsizetype overwrite = run.Trace().size();
    Keys(run.X.Display, w, {"ctrl+s"});
    ASSERT_TRUE(run.Answer("alt+o")) << "the question before the save";
    EXPECT_TRUE(WaitFor([&] { return run.Trace().mid(overwrite).contains("SaveFile() - Saved: " + b + " |"); }, 60000));
    EXPECT_EQ(ReadAll(b), "Typedb text\n");

    // b deleted: No keeps the tab, modified, and Ctrl+S writes the file again.
    QFile::remove(b);
    run.ClickTab(editor, 0, a);
    ASSERT_TRUE(run.Answer("alt+n")) << "the deleted-file question";
    run.ClickTab(editor, 1, b);
    EXPECT_TRUE(run.Save(b));
    EXPECT_EQ(ReadAll(b), "Typedb text\n");
    // Deleted again: Yes closes its tab.
    QFile::remove(b);
    run.ClickTab(editor, 0, a);
    ASSERT_TRUE(run.Answer("alt+y"));
    EXPECT_TRUE(WaitFor([&] { return WindowCaption(run.X.Display, w).trimmed() == "Quillon - " + a; }, 60000))
        << WindowCaption(run.X.Display, w).toStdString();
    EXPECT_FALSE(QFileInfo::exists(b));
    QuitByKeys(run.X.Display, w, run.Q, 20000);
    EXPECT_EQ(run.Q->state(), QProcess::NotRunning);
}

// What a new user meets when another program writes a file a second after it was opened, or puts another file of
// the same size and time in its place: the reload question (on a tab switch, or at once), and Ctrl+S after own
// edits asks first; Cancel leaves the file byte for byte as the other program left it, Overwrite writes the
// document, Reload takes the file in.
TEST(FileWatchXvfb, AChangeWithinASecondIsAskedAboutAndCtrlSDoesNotWriteOverIt) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TWatchRun run;
    ASSERT_TRUE(run.Copy.Ok);
    run.Copy.EnableTrace(true);
    ASSERT_TRUE(run.Copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n")));
    const QString docs = run.Copy.Root() + "/docs", a = docs + "/a.txt", b = docs + "/b.txt";
    PutTestFile(a, "a line\n");
    PutTestFile(b, "b line\n");
    // A time to the millisecond, so that the replacement below can carry exactly the same.
    SetTime(b, -60);
    ASSERT_TRUE(run.Start({a, b}, b));
    const QRect editor = run.EditorArea();
    ASSERT_GT(editor.width(), 200);
    const qulonglong w = run.Window;

    // One second after the load another program appends to a; a click on a's tab asks. No keeps the document.
    QThread::msleep(1000);
    {
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("appended\n");
    }
    const QByteArray theirsA = ReadAll(a);
    run.ClickTab(editor, 0, a);
    ASSERT_TRUE(run.Question()) << "the reload question";
    run.Shot("i98-reload-question");
    ASSERT_TRUE(run.Answer("alt+n"));
    // Own edits, Ctrl+S: asked first; Cancel writes nothing.
    run.Type("mine ");
    Keys(run.X.Display, w, {"ctrl+s"});
    ASSERT_TRUE(run.Question()) << "the question before the save";
    run.Shot("i98-save-question");
    ASSERT_TRUE(run.Answer("Escape"));
    QThread::msleep(500);
    EXPECT_EQ(ReadAll(a), theirsA) << "byte for byte as the other program left it";
    // Reload takes the other program's text; typing and saving then keeps it.
    Keys(run.X.Display, w, {"ctrl+s"});
    ASSERT_TRUE(run.Answer("alt+r"));
    Keys(run.X.Display, w, {"ctrl+Home"});
    run.Type("Z");
    Keys(run.X.Display, w, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(a) == "Z" + theirsA; }, 5000)) << ReadAll(a).constData();
    EXPECT_EQ(run.Question(500), 0u) << "the document's own save is not asked about";

    // b has edits of its own; another program renames a file of the same size and time into its place. The
    // file watcher brings the question without a click.
    run.ClickTab(editor, 1, b);
    run.Type("mine ");
    const QString other = docs + "/b.new";
    PutTestFile(other, "B LINE\n");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QFileInfo(b).lastModified(), QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(QFileInfo(other).size(), QFileInfo(b).size());
    ASSERT_TRUE(QFile::remove(b) && QFile::rename(other, b));
    const QByteArray theirsB = ReadAll(b);
    ASSERT_TRUE(run.Question()) << "the reload question, from the watcher";
    ASSERT_TRUE(run.Answer("alt+n"));
    Keys(run.X.Display, w, {"ctrl+s"});
    ASSERT_TRUE(run.Answer("Escape")) << "the question before the save";
    QThread::msleep(500);
    EXPECT_EQ(ReadAll(b), theirsB);
    Keys(run.X.Display, w, {"ctrl+s"});
    ASSERT_TRUE(run.Answer("alt+o"));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(b) == "mine b line\n"; }, 5000)) << ReadAll(b).constData();
    run.Shot("i98-after-overwrite");
    Keys(run.X.Display, w, {"ctrl+q"});
    EXPECT_TRUE(run.Q->waitForFinished(10000));
}

TEST(FileWatchXvfb, AFollowedLogFileShowsAppendedLinesAndPaintsItsKeywords) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TWatchRun run;
    ASSERT_TRUE(run.Copy.Ok);
    run.Copy.EnableTrace(true);
    ASSERT_TRUE(run.Copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.log=PlainText\r\n")));
    // ERROR: white on pure red.
    PutTestFile(run.Copy.DataFolder + "/Data/TailKeywords.ini",
                "\xFF\xFE" + Utf16(QStringLiteral("[ERROR]\r\nColorText=16777215\r\nColorBk=255\r\n"), false));
    const QString log = run.Copy.Root() + "/docs/app.log", copy = run.Copy.Root() + "/docs/copy.log";
    PutTestFile(log, "10:00 start\n10:01 ok\n");
    ASSERT_TRUE(run.Start({"/MONITOR", log}, log));
    const qulonglong w = run.Window;
    const QRect editor = run.EditorArea();
    auto shot = [&] { return GrabWindow(run.X.Display, w, editor); };
    // A line on the keyword's red background: a row of red pixels wider than the spell checker's red wave
    // under a short word ("ok" of the first lines is marked, once the checker has come round to it).
    auto hasRed = [&] {
        const QImage img = shot();
        for (int y = 0; y < img.height(); ++y) {
            int red = 0;
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == QColor(255, 0, 0)) ++red;
            if (red >= 60) return true;
        }
        return false;
    };
    EXPECT_FALSE(hasRed());
    {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("10:02 more\n10:03 ERROR disk full\n10:04 last\n");
    }
    // The follow timer comes round every 2 s: its trace says the lines are in; then their paint is waited for.
    ASSERT_TRUE(WaitFor([&] { return run.Trace().contains("FollowTailTimerTimer() - Appended: " + log + " | Lines=6"); },
                        30000))
        << run.Trace().right(1500).toStdString();
    EXPECT_TRUE(WaitFor(hasRed, 8000)) << "the ERROR line in its keyword's background";
    if (qEnvironmentVariableIsSet("QV_E2E_SHOTS")) shot().save(qEnvironmentVariable("QV_E2E_SHOTS") + "/i64-log.png");
    // Save Copy As holds the appended lines.
    ASSERT_TRUE(RunMenuSearch(run.X.Display, w, run.Copy.TraceFile(), "Save Copy"));
    ASSERT_TRUE(AnswerNameDialog(run.X.Display, "^Save As$", copy));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(copy).contains("10:04 last"); }, 5000)) << ReadAll(copy).constData();
    EXPECT_TRUE(ReadAll(copy).contains("10:03 ERROR disk full"));
    Keys(run.X.Display, w, {"ctrl+q"});
    EXPECT_TRUE(run.Q->waitForFinished(10000));
}
