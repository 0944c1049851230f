// Compare mode in the real program under Xvfb: "/compare a b" shows both files side by side with coloured rows,
// gutter signs, the compare toolbar and the line difference strip; the toolbar moves both carets and copies a block
// across (undone with Ctrl+Z); scrolling one side scrolls the other; leaving focuses the right document; closing one
// document ends compare mode. Window > Sync scroll pairs two documents at their offset until one closes.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>

using namespace e2e;

namespace compare_e2e {

struct TFiles {
    QTemporaryDir Dir;
    QString A, B;
    TFiles() {
        A = Dir.path() + "/a.txt";
        B = Dir.path() + "/b.txt";
        QByteArray a, b;
        for (int i = 0; i < 80; ++i) {
            const QByteArray line = "line " + QByteArray::number(i) + ": the quick brown fox\n";
            a += line;
            if (i == 3) b += "line 3: the quick red fox\n";
            else if (i >= 10 && i <= 12) continue;
            else b += line;
            if (i == 22) b += "an added line\nanother added line\n";
        }
        PutTestFile(A, a);
        PutTestFile(B, b);
    }
};

// Pixels of exactly one colour in an image.
int Pixels(const QImage& Img, QRgb Colour) {
    int n = 0;
    for (int y = 0; y < Img.height(); ++y)
        for (int x = 0; x < Img.width(); ++x) n += (Img.pixel(x, y) & 0xFFFFFF) == (Colour & 0xFFFFFF);
    return n;
}

struct TRun {
    TFiles Files;
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    qulonglong Window = 0;
    bool Start() {
        if (!Copy.Ok) return false;
        Copy.EnableTrace(true);
        if (!Copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n")) return false;
        if (!X.Start()) return false;
        Copy.Start(Q, {"/compare", Files.A, Files.B}, Copy.Environment("xcb", X.Display));
        if (!WaitFor([&] { return (Window = QuillonWindow(X.Display)) != 0; }, 20000)) return false;
        return WaitFor([&] { return Trace().contains("CompareDocumentText() - Done!"); }, 10000);
    }
    // A first start with no files, then a second start with "/compare a b" that hands them over and ends.
    bool StartThenHandOver(int& SecondExitCode) {
        if (!Copy.Ok) return false;
        Copy.EnableTrace(true);
        // Files load into tabs of the running window: a second start hands its command line over.
        if (!Copy.InstallDataFolder("[Customize]\r\nLoadInTab=1\r\n[FileExt]\r\n.txt=PlainText\r\n")) return false;
        if (!X.Start()) return false;
        const QProcessEnvironment env = Copy.Environment("xcb", X.Display);
        Copy.Start(Q, {}, env);
        if (!WaitFor([&] { return (Window = QuillonWindow(X.Display)) != 0; }, 20000)) return Fail("no window");
        if (!WaitFor([&] { return Trace().contains("FormShow() - DONE!"); }, 10000)) return Fail("not shown");
        TChild second;
        Copy.Start(second, {"/compare", Files.A, Files.B}, env);
        if (!second->waitForFinished(10000)) return Fail("the second start did not end");
        SecondExitCode = second->exitStatus() == QProcess::NormalExit ? second->exitCode() : -1;
        return WaitFor([&] { return Trace().contains("CompareDocumentText() - Done!"); }, 10000) || Fail("no comparison");
    }
    bool Fail(const char* Why) {
        Failed = Why;
        return false;
    }
    QString Failed;
    QString Trace() const { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }
    // Waits for the sheets of a and b side by side (the second view is laid out after the comparison is done: its
    // sheet is first traced with no size) and answers their places.
    bool SideBySide(QRect& Left, QRect& Right) const {
        return WaitFor([&] {
            Left = Rect("Compare sheet: " + Files.A + " |");
            Right = Rect("Compare sheet: " + Files.B + " |");
            return Left.width() > 100 && Right.width() > 100 && Right.x() > Left.right();
        }, 10000);
    }
    // Waits for the gutter signs of the three kinds on both sides; Shot is the last grab of the window.
    static constexpr QRgb Signs[] = {qRgb(170, 170, 255), qRgb(255, 170, 170), qRgb(170, 255, 170)};
    bool SignsShown(const QRect& Left, const QRect& Right, QImage& Shot) const {
        return WaitFor([&] {
            Shot = GrabWindow(X.Display, Window, QRect(0, 0, 960, 675));
            return !Shot.isNull() && std::all_of(std::begin(Signs), std::end(Signs), [&](QRgb s) {
                return Pixels(Shot.copy(Left), s) > 20 && Pixels(Shot.copy(Right), s) > 20;
            });
        }, 5000);
    }
    // The trace's lines of the starts, hand-overs and comparisons.
    QString Steps() const {
        QStringList steps;
        for (const QString& l : Trace().split(u'\n'))
            if (l.contains(QRegularExpression("FormCreate\\(\\)|FormShow\\(\\) - DONE|WMCopyData|LoadStoredParamStrings|CompareDocumentText")))
                steps << l.trimmed();
        return steps.join(u'\n');
    }
    // The last rectangle a trace line starting with Prefix gave.
    QRect Rect(const QString& Prefix) const {
        const QString t = Trace();
        const qsizetype at = t.lastIndexOf(Prefix);
        return at < 0 ? QRect() : EditorRect(t.mid(at, t.indexOf(u'\n', at) - at));
    }
    void Click(const QPoint& P, int Button = 1) {
        Xdotool(X.Display, {"mousemove", "--window", QString::number(Window), QString::number(P.x()),
                            QString::number(P.y()), "click", QString::number(Button)});
        QThread::msleep(300);
    }
    void Button(const char* Name) { Click(Rect(QStringLiteral("Compare button %1 |").arg(QLatin1String(Name))).center()); }
    // Clicks the button Name (its traced place read again each time) until Done holds, up to three times: a loaded
    // machine may lay the bar out again after its first place was traced.
    bool PressUntil(const char* Name, const std::function<bool()>& Done) {
        for (int i = 0; i < 3; ++i) {
            Button(Name);
            if (WaitFor(Done, 10000)) return true;
        }
        return false;
    }
    bool KeysTo(const QStringList& K) { return Keys(X.Display, Window, K); }
    // A command through the menu search.
    bool Command(const QString& Text) { return RunMenuSearch(X.Display, Window, Copy.TraceFile(), Text); }
    int Count(const QString& Text) const { return int(Trace().count(Text)); }
    void Screenshot(const QString& Name) {
        const QImage img = GrabWindow(X.Display, Window, QRect(0, 0, 960, 675));
        if (!img.isNull()) img.save(Copy.Root() + "/" + Name);
    }
    void Quit() {
        for (int i = 0; i < 3 && Q->state() == QProcess::Running; ++i) {
            KeysTo({"ctrl+q"});
            if (Q->waitForFinished(3000)) break;
            // The modified document's question: no.
            Xdotool(X.Display, {"key", "n"}, 3000);
            Q->waitForFinished(3000);
        }
    }
};

}  // namespace compare_e2e

using namespace compare_e2e;

TEST(CompareModeXvfb, TwoFilesSideBySideWithToolbarStripScrollingCopyAndExit) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TRun r;
    ASSERT_TRUE(r.Start()) << r.Trace().right(2000).toStdString();
    EXPECT_TRUE(r.Trace().contains("CompareDocumentText() - Done! Rows=83 | Left=" + r.Files.A + " | Right=" + r.Files.B));
    QRect left, right;
    ASSERT_TRUE(r.SideBySide(left, right)) << "the two documents stand side by side\n" << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(r.Rect("Compare button compNextDiff |").isValid()) << "no compare toolbar";

    // The gutter signs of the three kinds on both sides, and the strip at the bottom with the first difference.
    QImage shot;
    auto signCount = [&](const QRect& Side, QRgb Sign) { return Pixels(shot.copy(Side), Sign); };
    r.SignsShown(left, right, shot);
    r.Screenshot("entered.png");
    ASSERT_FALSE(shot.isNull());
    for (QRgb sign : TRun::Signs) {
        EXPECT_GT(signCount(left, sign), 20) << std::hex << sign;
        EXPECT_GT(signCount(right, sign), 20) << std::hex << sign;
    }

    // Next twice: both carets on the added block; the strip shows its first row, every cell changed.
    r.Button("compNextDiff");
    r.Button("compNextDiff");
    EXPECT_TRUE(WaitFor([&] { return r.Trace().contains("CompareCursorChange() - Row=23 | Cells=13 | Changed=13"); }, 15000))
        << r.Trace().right(600).toStdString();
    EXPECT_TRUE(r.Trace().contains("CompareCursorChange() - Right row=23"));
    // Previous: back on the deleted block, both carets.
    r.Button("compPrevDiff");
    EXPECT_TRUE(WaitFor([&] { return r.Trace().contains("CompareCursorChange() - Row=10 |"); }, 15000));
    EXPECT_TRUE(r.Trace().contains("CompareCursorChange() - Right row=10"));
    r.Button("compNextDiff");

    // "Copy right": the filler rows of the left replace the added lines; saved, the right file lacks them.
    r.Button("compCopyRight");
    r.Screenshot("copied.png");
    // The save goes to the editor that took the click: its caret moved off the block's row.
    const int rightMoves = r.Count("CompareCursorChange() - Right row=");
    r.Click(right.center());
    ASSERT_TRUE(WaitFor([&] { return r.Count("CompareCursorChange() - Right row=") > rightMoves; }, 5000))
        << "the right editor did not take the click\n" << r.Trace().right(1000).toStdString();
    r.KeysTo({"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return !ReadAll(r.Files.B).contains("an added line") && ReadAll(r.Files.B).contains("line 40"); }, 5000));
    // Ctrl+Z brings them back.
    r.KeysTo({"ctrl+z"});
    r.KeysTo({"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(r.Files.B).contains("an added line\nanother added line\n"); }, 5000));

    // Scrolling the left side scrolls the right one.
    const QImage before = GrabWindow(r.X.Display, r.Window, right);
    Xdotool(r.X.Display, {"mousemove", "--window", QString::number(r.Window), QString::number(left.center().x()),
                          QString::number(left.center().y())});
    for (int i = 0; i < 5; ++i) Xdotool(r.X.Display, {"click", "5"});
    EXPECT_TRUE(WaitFor([&] { return DifferentPixels(before, GrabWindow(r.X.Display, r.Window, right)) > 500; }, 5000))
        << "the right side did not move";
    r.Screenshot("scrolled.png");

    // Exit: the right document keeps the focus; typing goes there.
    EXPECT_TRUE(r.PressUntil("compExit", [&] { return r.Trace().contains("ExitCompareModeActionExecute() - Done! Focus=" + r.Files.B); }));
    r.Screenshot("left.png");
    r.KeysTo({"ctrl+Home", "Z", "ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(r.Files.B).startsWith("Zline 0"); }, 5000));
    EXPECT_FALSE(ReadAll(r.Files.A).startsWith("Z"));

    // Compared again through the Tools menu's command; closing the right document ends compare mode.
    r.Click(left.center());
    ASSERT_TRUE(r.Command("Compare documents"));
    EXPECT_TRUE(WaitFor([&] { return r.Count("CompareDocumentText() - Done!") == 2; }, 5000));
    const int exits = r.Count("ExitCompareModeActionExecute() - Done!");
    r.Click(right.center());
    r.KeysTo({"ctrl+F4"});
    EXPECT_TRUE(WaitFor([&] { return r.Count("ExitCompareModeActionExecute() - Done!") == exits + 1; }, 5000));
    r.Screenshot("closed.png");
    r.Quit();
}

// "/compare a b" given to a second start while the program runs: the running window compares a with b, side by side
// with the gutter signs, and the second start ends with exit code 0 without a window of its own.
TEST(CompareModeXvfb, ASecondStartWithCompareShowsTheComparisonInTheRunningWindow) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TRun r;
    int secondExit = -2;
    ASSERT_TRUE(r.StartThenHandOver(secondExit)) << r.Failed.toStdString() << '\n' << r.Steps().toStdString();
    EXPECT_EQ(secondExit, 0);
    ASSERT_EQ(r.Q->state(), QProcess::Running);
    EXPECT_EQ(r.Count(">FormCreate()"), 1) << "the second start opened a window of its own";
    EXPECT_TRUE(r.Trace().contains("CompareDocumentText() - Done! Rows=83 | Left=" + r.Files.A + " | Right=" + r.Files.B))
        << r.Trace().right(2000).toStdString();
    QRect left, right;
    ASSERT_TRUE(r.SideBySide(left, right)) << "the two documents stand side by side\n" << r.Trace().right(2000).toStdString();
    QImage shot;
    const bool shown = r.SignsShown(left, right, shot);
    r.Screenshot("handed-over.png");
    EXPECT_TRUE(shown) << "no gutter signs of the comparison on both sides";
    r.Quit();
}

TEST(CompareModeXvfb, SyncScrollPairsNeighbouringDocumentsAtTheirOffset) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TRun r;
    ASSERT_TRUE(r.Start()) << r.Trace().right(2000).toStdString();
    QThread::msleep(500);
    ASSERT_TRUE(r.PressUntil("compExit", [&] { return r.Count("ExitCompareModeActionExecute() - Done!") >= 1; }));
    EXPECT_EQ(r.Count("ExitCompareModeActionExecute() - Done!"), 1);
    // The places once both sheets stand side by side (the right one is traced with no size first).
    QRect left, right;
    ASSERT_TRUE(WaitFor([&] {
        left = r.Rect("Compare sheet: " + r.Files.A + " |");
        right = r.Rect("Compare sheet: " + r.Files.B + " |");
        return left.width() > 100 && right.width() > 100 && right.x() > left.right();
    }, 10000)) << r.Trace().right(2000).toStdString();
    // The right document scrolled down by itself first (seen on the screen), then the left one active.
    const QImage unscrolled = GrabWindow(r.X.Display, r.Window, right);
    Xdotool(r.X.Display, {"mousemove", "--window", QString::number(r.Window), QString::number(right.center().x()),
                          QString::number(right.center().y())});
    for (int i = 0; i < 3; ++i) Xdotool(r.X.Display, {"click", "5"});
    EXPECT_TRUE(WaitFor([&] { return DifferentPixels(unscrolled, GrabWindow(r.X.Display, r.Window, right)) > 500; }, 5000))
        << "the right document did not scroll";
    r.Click(left.center());
    ASSERT_TRUE(r.Command("Sync scroll"));
    ASSERT_TRUE(WaitFor([&] { return r.Trace().contains("SynchronizeScrollActionExecute() - Done! Left=" + r.Files.A); }, 5000))
        << r.Trace().right(800).toStdString();
    const QString t = r.Trace();
    const qsizetype at = t.lastIndexOf("SynchronizeScrollActionExecute() - Done!");
    const int diff = t.mid(at, t.indexOf(u'\n', at) - at).section("Diff=", 1).trimmed().toInt();
    EXPECT_GT(diff, 0) << "the right document stands further down";
    const QImage before = GrabWindow(r.X.Display, r.Window, right);
    Xdotool(r.X.Display, {"mousemove", "--window", QString::number(r.Window), QString::number(left.center().x()),
                          QString::number(left.center().y())});
    for (int i = 0; i < 3; ++i) Xdotool(r.X.Display, {"click", "5"});
    EXPECT_TRUE(WaitFor([&] { return DifferentPixels(before, GrabWindow(r.X.Display, r.Window, right)) > 500; }, 5000))
        << "the partner did not follow";
    r.Screenshot("synced.png");
    // Closing one of the pair ends the pairing.
    r.Click(right.center());
    r.KeysTo({"ctrl+F4"});
    EXPECT_TRUE(WaitFor([&] { return r.Trace().contains("DocumentTabRemoved() - Sync scroll ended"); }, 5000));
    r.Quit();
}
