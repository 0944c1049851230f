// The multi-expression search and the highlighted expressions in the real program under Xvfb, driven by keys as
// a new user would: expressions typed, ticked and run over the document and over a folder, their file, and an
// expression painted in its colours, again after the document is reopened, and not changed by Cancel.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace expression_search_e2e {

const QString kSettings =
    QStringLiteral("[Customize]\r\nLoadInTab=0\r\n[Search]\r\nReplaceFolderWarning=0\r\n");

struct TSession {
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    qulonglong Window = 0;

    bool Start(const QStringList& Files) {
        if (!Copy.Ok) return false;
        Copy.EnableTrace(true);
        if (!Copy.InstallDataFolder(kSettings) || !X.Start()) return false;
        Copy.Start(Q, Files, Copy.Environment("xcb", X.Display));
        if (!WaitFor([&] { return (Window = QuillonWindow(X.Display)) != 0; }, 20000)) return false;
        for (const QString& f : Files)
            if (!WaitFor([&] { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())).contains("Loaded: " + f); }, 10000))
                return false;
        QThread::msleep(400);
        return true;
    }
    bool Keys(const QStringList& K) { return e2e::Keys(X.Display, Window, K); }
    void Focus(const QStringList& K) {
        Xdotool(X.Display, QStringList{"key", "--clearmodifiers", "--delay", "60"} + K, 8000);
        QThread::msleep(150);
    }
    void Type(const QString& Text) {
        Xdotool(X.Display, {"type", "--clearmodifiers", "--delay", "40", Text}, 10000);
        QThread::msleep(150);
    }
    qulonglong Dialog(const QString& Name) {
        qulonglong id = 0;
        WaitFor([&] {
            const QString ids = Xdotool(X.Display, {"search", "--onlyvisible", "--name", "^ ?" + Name + "$"}, 3000);
            for (const QString& s : ids.split(u'\n', Qt::SkipEmptyParts))
                if (s.toULongLong() != Window) return (id = s.toULongLong()) != 0;
            return false;
        }, 8000);
        if (id) {
            // Without a window manager the dialog takes the keys only once it holds the focus.
            Xdotool(X.Display, {"windowfocus", "--sync", QString::number(id)}, 5000);
            WaitFor([&] { return Xdotool(X.Display, {"getwindowfocus"}, 2000).trimmed().toULongLong() == id; }, 3000);
        }
        QThread::msleep(300);
        return id;
    }
    bool Gone(const QString& Name) {
        return WaitFor([&] {
            const QString ids = Xdotool(X.Display, {"search", "--onlyvisible", "--name", "^ ?" + Name + "$"}, 3000);
            for (const QString& s : ids.split(u'\n', Qt::SkipEmptyParts))
                if (s.toULongLong() != Window) return false;
            return true;
        }, 8000);
    }
    // A command found by the menu search and run.
    bool Command(const QString& Text) { return RunMenuSearch(X.Display, Window, Copy.TraceFile(), Text); }
    // New in the multi-expression dialog: the editor's two boxes typed (Return: a line break), then OK.
    bool NewExpression(const QStringList& FindLines, const QString& Replace) {
        Focus({"alt+n"});
        if (!Dialog("Expression")) return false;
        for (int i = 0; i < FindLines.size(); ++i) {
            if (i) Focus({"Return"});
            if (!FindLines[i].isEmpty()) Type(FindLines[i]);
        }
        Focus({"Tab"});
        Type(Replace);
        Focus({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"});
        return Gone("Expression") && Dialog("Replace") != 0;
    }
    bool Saved(const QString& Path, const QByteArray& Expected) {
        QByteArray now;
        const bool ok = WaitFor([&] {
            Keys({"ctrl+s"});
            return (now = ReadAll(Path)) == Expected;
        }, 6000);
        EXPECT_TRUE(ok) << now.constData() << "\n-- expected --\n" << Expected.constData();
        return ok;
    }
    void Shot(const QString& Name) {
        if (!qEnvironmentVariableIsSet("QV_E2E_SHOTS")) return;
        SaveScreenshot(X.Display, qEnvironmentVariable("QV_E2E_SHOTS") + "/" + Name + ".png");
    }
};

}  // namespace expression_search_e2e

using namespace expression_search_e2e;

TEST(ExpressionSearchXvfb, TwoExpressionsRunInOrderAndTheirFileKeepsTextsExactly) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TSession s;
    const QString path = s.Copy.Root() + "/docs/a.txt";
    PutTestFile(path, "cat dog cat\r\nbird");
    ASSERT_TRUE(s.Start({path})) << s.Q->readAll().constData();

    ASSERT_TRUE(s.Command("Multi-expression search"));
    ASSERT_NE(s.Dialog("Replace"), 0u);
    ASSERT_TRUE(s.NewExpression({"cat"}, "cow"));
    ASSERT_TRUE(s.NewExpression({"dog"}, "cat"));
    // Both ticked in the list (which keeps the focus: the buttons' keys do not move it), then Replace.
    s.Focus({"Home", "space", "Down", "space"});
    s.Shot("multi-expressions");
    s.Focus({"alt+p"});
    ASSERT_TRUE(s.Gone("Replace"));
    ASSERT_TRUE(s.Saved(path, "cow cat cow\r\nbird"));
    const QByteArray ini = ReadAll(s.Copy.DataFolder + "/Data/SearchExpressions.ini");
    EXPECT_TRUE(ini.startsWith("\xEF\xBB\xBF[Exp0]\r\nFind=cat\r\nReplace=cow\r\nOptions=\r\nChecked=1\r\n")) << ini.constData();

    // Both removed; a find of two lines (ticked) and one ending in a line break (not ticked).
    ASSERT_TRUE(s.Command("Multi-expression search"));
    ASSERT_NE(s.Dialog("Replace"), 0u);
    s.Focus({"End", "Home", "alt+r", "End", "Home", "alt+r"});
    ASSERT_TRUE(s.NewExpression({"cow", "bird"}, "X"));
    ASSERT_TRUE(s.NewExpression({"end", ""}, "Y"));
    s.Focus({"Home", "space"});
    s.Shot("multi-expressions-two-lines");
    s.Focus({"alt+p"});
    ASSERT_TRUE(s.Gone("Replace"));
    ASSERT_TRUE(s.Saved(path, "cow cat X"));
    // Opened and closed again (Esc): the trailing break is still there.
    ASSERT_TRUE(s.Command("Multi-expression search"));
    ASSERT_NE(s.Dialog("Replace"), 0u);
    s.Focus({"Escape"});
    ASSERT_TRUE(s.Gone("Replace"));
    const QByteArray again = ReadAll(s.Copy.DataFolder + "/Data/SearchExpressions.ini");
    EXPECT_TRUE(again.contains("[Exp0]\r\nFind=cow\x0C" "bird\r\nReplace=X\r\nOptions=\r\nChecked=1\r\n")) << again.constData();
    EXPECT_TRUE(again.contains("[Exp1]\r\nFind=end\x0C\r\nReplace=Y\r\nOptions=\r\nChecked=0\r\n")) << again.constData();
    s.Keys({"ctrl+q"});
}

TEST(ExpressionSearchXvfb, FolderScopeChangesOnlyTheMaskedFiles) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TSession s;
    const QString doc = s.Copy.Root() + "/docs/open.txt";
    const QString folder = s.Copy.Root() + "/tree";
    PutTestFile(doc, "cat\n");
    PutTestFile(folder + "/one.txt", "a cat\n");
    PutTestFile(folder + "/sub/two.txt", "cat cat\n");
    PutTestFile(folder + "/three.md", "cat\n");
    ASSERT_TRUE(s.Start({doc})) << s.Q->readAll().constData();
    ASSERT_TRUE(s.Command("Multi-expression search"));
    ASSERT_NE(s.Dialog("Replace"), 0u);
    ASSERT_TRUE(s.NewExpression({"cat"}, "cow"));
    // From the list: New, Import, Export, the scope (Folder is the fourth), the folder, the browse button, the
    // file types, the subfolders box.
    s.Focus({"Tab", "Tab", "Tab", "Tab", "Right", "Right", "Right", "Tab"});
    s.Type(folder);
    s.Focus({"Tab", "Tab", "ctrl+a"});
    s.Type("*.txt");
    s.Focus({"Tab", "space"});
    s.Shot("multi-expressions-folder");
    for (int i = 0; i < 8; ++i) s.Focus({"shift+Tab"});
    s.Focus({"Home", "space", "alt+p"});
    ASSERT_TRUE(s.Gone("Replace"));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(folder + "/one.txt") == "a cow\n"; }, 8000)) << ReadAll(folder + "/one.txt").constData();
    EXPECT_TRUE(WaitFor([&] { return ReadAll(folder + "/sub/two.txt") == "cow cow\n"; }, 8000));
    EXPECT_EQ(ReadAll(folder + "/three.md"), QByteArray("cat\n"));
    EXPECT_EQ(ReadAll(doc), QByteArray("cat\n"));
    s.Keys({"ctrl+q"});
}

// Green on both matches of a regular expression; again after the document is closed and opened; a red chosen
// and cancelled changes nothing.
TEST(ExpressionSearchXvfb, HighlightedExpressionPaintsAndStaysAfterReopening) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TSession s;
    const QString path = s.Copy.Root() + "/docs/a.txt";
    PutTestFile(path, "cat dog cat\r\nbird");
    ASSERT_TRUE(s.Start({path})) << s.Q->readAll().constData();
    // The most runs of green of at least 8 pixels that one pixel row of the window shows (rows through the
    // white letters break a run; rows above them show each painted occurrence whole).
    const auto greenRuns = [&] {
        const QImage img = GrabWindow(s.X.Display, s.Window, QRect(0, 0, 900, 300));
        int best = 0;
        for (int y = 0; y < img.height(); ++y) {
            int runs = 0, length = 0;
            for (int x = 0; x <= img.width(); ++x) {
                if (x < img.width() && img.pixelColor(x, y) == QColor(0, 255, 0)) {
                    ++length;
                    continue;
                }
                if (length >= 8) ++runs;
                length = 0;
            }
            best = std::max(best, runs);
        }
        return best;
    };
    ASSERT_TRUE(s.Command("Highlight expressions"));
    ASSERT_NE(s.Dialog("Highlight expressions..."), 0u);
    s.Focus({"Tab", "space"});
    ASSERT_NE(s.Dialog("Add expression"), 0u);
    s.Type("c[a-z]t");
    s.Focus({"Return"});
    ASSERT_TRUE(s.Gone("Add expression"));
    ASSERT_NE(s.Dialog("Highlight expressions..."), 0u);
    // From the list: the three boxes (regular expression ticked), the background colour's drop-down: lime is the
    // eleventh standard colour.
    s.Focus({"Tab", "Tab", "Tab", "Tab", "Tab", "space", "Tab", "Tab", "space"});
    for (int i = 0; i < 11; ++i) s.Focus({"Down"});
    s.Focus({"Return"});
    s.Shot("highlight-dialog");
    s.Focus({"Return"});
    ASSERT_TRUE(s.Gone("Highlight expressions..."));
    ASSERT_TRUE(WaitFor([&] { return greenRuns() == 2; }, 5000)) << "both cats green";
    s.Shot("highlight-green");

    // Closed and opened again: still green.
    s.Keys({"ctrl+w"});
    QThread::msleep(600);
    s.Shot("highlight-closed");
    s.Keys({"ctrl+o"});
    ASSERT_NE(s.Dialog("Open"), 0u);
    s.Type(path);
    for (int i = 0; i < 3 && !s.Gone("Open"); ++i) s.Focus({"Return"});
    s.Shot("highlight-reopened");
    ASSERT_TRUE(WaitFor([&] { return greenRuns() == 2; }, 8000)) << "green after reopening";

    // Red picked, then Cancel: still green.
    ASSERT_TRUE(s.Command("Highlight expressions"));
    ASSERT_NE(s.Dialog("Highlight expressions..."), 0u);
    s.Focus({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"});
    for (int i = 0; i < 10; ++i) s.Focus({"Down"});
    s.Focus({"Return", "Escape"});
    ASSERT_TRUE(s.Gone("Highlight expressions..."));
    QThread::msleep(500);
    EXPECT_EQ(greenRuns(), 2) << "Cancel keeps the colours";
    s.Keys({"ctrl+q"});
}
