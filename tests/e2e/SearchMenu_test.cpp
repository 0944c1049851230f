// The Search menu in the real program under Xvfb, driven by keys as a new user would: find, find next and
// previous, replace all with its one undo step, find in files with a click on a hit, the find bar, expressions
// that cannot run, and go to line and column; every step checked in the saved bytes.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace search_menu_e2e {

const QString kSettings = QStringLiteral("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n");

// Keys to whatever window has the focus (a dialog of the program).
bool KeysToFocus(const QString& Display, const QStringList& KeyNames) {
    return !Xdotool(Display, QStringList{"key", "--clearmodifiers", "--delay", "40"} + KeyNames, 5000).isNull();
}

bool TypeToFocus(const QString& Display, const QString& Text) {
    return !Xdotool(Display, {"type", "--clearmodifiers", "--delay", "40", Text}, 10000).isNull();
}

// A visible window other than the main window whose name is Name: the find/replace window or a message box.
qulonglong DialogNamed(const QString& Display, qulonglong Main, const QString& Name) {
    const QString ids = Xdotool(Display, {"search", "--onlyvisible", "--name", "^" + Name + "$"}, 3000);
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
        if (id.toULongLong() != Main) return id.toULongLong();
    return 0;
}

struct TSession {
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    qulonglong Window = 0;
    bool Utf8Desktop = false; // LANG=C.UTF-8 for the program, whatever the test runs under

    // Starts the program on Files with Settings added to the basic ones; false when it did not come up.
    bool Start(const QString& Settings, const QStringList& Files) {
        if (!Copy.Ok) return false;
        Copy.EnableTrace(true);
        // Keys of [Customize] join the basic section: of two sections with one name the settings reader keeps
        // the first (a find-bar run got the find window).
        QString basic = kSettings, extra = Settings;
        const QString customize = QStringLiteral("[Customize]\r\n");
        if (extra.startsWith(customize)) {
            const qsizetype next = extra.indexOf(QStringLiteral("\r\n["), customize.size());
            const qsizetype end = next < 0 ? extra.size() : next + 2;
            basic.replace(customize, customize + extra.mid(customize.size(), end - customize.size()));
            extra = extra.mid(end);
        }
        if (!Copy.InstallDataFolder(basic + extra) || !X.Start()) return false;
        QProcessEnvironment env = Copy.Environment("xcb", X.Display);
        if (Utf8Desktop) {
            env.insert("LANG", "C.UTF-8");
            env.remove("LC_ALL");
            env.remove("LC_CTYPE");
        }
        Copy.Start(Q, Files, env);
        // Safety bounds only: each wait ends as soon as the program is there.
        if (!WaitFor([&] { return (Window = QuillonWindow(X.Display)) != 0; }, 120000)) return false;
        for (const QString& f : Files)
            if (!WaitFor([&] { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())).contains("Loaded: " + f); }, 60000))
                return false;
        QThread::msleep(400);
        return true;
    }
    bool Keys(const QStringList& K) { return e2e::Keys(X.Display, Window, K); }
    // Saves and waits until Path holds Expected.
    bool Saved(const QString& Path, const QByteArray& Expected) {
        Keys({"ctrl+s"});
        QByteArray now;
        const bool ok = WaitFor([&] { return (now = ReadAll(Path)) == Expected; }, 30000);
        EXPECT_TRUE(ok) << now.constData() << "\n-- expected --\n" << Expected.constData();
        return ok;
    }
    // A picture of the screen for the reader of the run, when QV_E2E_SHOTS names a folder.
    void Shot(const QString& Name) {
        if (!qEnvironmentVariableIsSet("QV_E2E_SHOTS")) return;
        SaveScreenshot(X.Display, qEnvironmentVariable("QV_E2E_SHOTS") + "/" + Name + ".png");
    }
    // The window named Name, once it holds the focus and the program says a control of it has the keys (0 when
    // it never did): keys sent before went to the window below on a loaded machine.
    qulonglong WaitDialog(const QString& Name) {
        qulonglong id = 0;
        if (!WaitFor([&] { return (id = DialogNamed(X.Display, Window, Name)) != 0; }, 60000)) return 0;
        return WaitForDialogFocus(X.Display, id, Copy.TraceFile()) ? id : 0;
    }
    bool WaitGone(const QString& Name) {
        return WaitFor([&] { return DialogNamed(X.Display, Window, Name) == 0; }, 60000);
    }
};

}  // namespace search_menu_e2e

using namespace search_menu_e2e;

TEST(SearchMenuXvfb, FindNextPreviousAndGotoLineColumn) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TSession s;
    const QString path = s.Copy.Root() + "/docs/find.txt";
    QByteArray text = "dog a dog b dog\n";
    for (int i = 2; i <= 14; ++i) text += "line " + QByteArray::number(i) + " here\n";
    PutTestFile(path, text);
    // No settings: a document without an outline opens the go-to window in its Line:Column mode.
    ASSERT_TRUE(s.Start(QString(), {path})) << s.Q->readAll().constData();

    // Ctrl+F, the word, Enter: the first match is selected; Esc closes the window and typing replaces the match.
    s.Keys({"ctrl+f"});
    ASSERT_NE(s.WaitDialog("Find"), 0u) << "the find/replace window, titled by its page";
    TypeToFocus(s.X.Display, "dog");
    KeysToFocus(s.X.Display, {"Return", "Escape"});
    ASSERT_TRUE(s.WaitGone("Find"));
    s.Keys({"1"});
    QByteArray expected = text;
    expected.replace(0, 3, "1");
    ASSERT_TRUE(s.Saved(path, expected));
    // F3, F3, Shift+F3: the second occurrence again.
    s.Keys({"F3"});
    s.Keys({"F3"});
    s.Keys({"shift+F3"});
    s.Keys({"2"});
    expected.replace(4, 3, "2");
    ASSERT_TRUE(s.Saved(path, expected));

    // Ctrl+G, "12:5", Enter: the caret on line 12, column 5, where the typed mark lands.
    s.Keys({"ctrl+g"});
    ASSERT_NE(s.WaitDialog("Go to"), 0u) << "the go-to window, titled by what it does";
    TypeToFocus(s.X.Display, "12:5");
    s.Shot("goto-page");
    KeysToFocus(s.X.Display, {"Return"});
    ASSERT_TRUE(s.WaitGone("Go to"));
    s.Keys({"numbersign"});
    QList<QByteArray> lines = expected.split('\n');
    lines[11].insert(4, '#');
    ASSERT_TRUE(s.Saved(path, lines.join('\n')));
}

TEST(SearchMenuXvfb, ReplaceAllAndOneUndo) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TSession s;
    const QString path = s.Copy.Root() + "/docs/replace.txt";
    const QByteArray text = "red blue red\nred green\nno match here\nred\n";
    PutTestFile(path, text);
    ASSERT_TRUE(s.Start(QString(), {path})) << s.Q->readAll().constData();

    // The menu is closed again once the program has traced it shown and hidden: Escapes sent before it opened, on a
    // loaded machine, left it open to take the keys below.
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(s.Copy.TraceFile())); };
    const qsizetype from = trace().size();
    s.Keys({"alt+s"});
    ASSERT_TRUE(WaitFor([&] { return trace().mid(from).contains("Menu texts SearchMenu | Entries="); }, 60000))
        << trace().mid(from).toStdString();
    s.Shot("search-menu");
    KeysToFocus(s.X.Display, {"Escape", "Escape"});
    ASSERT_TRUE(WaitFor([&] { return trace().mid(from).contains("Menu hidden SearchMenu"); }, 60000))
        << trace().mid(from).toStdString();
    // Ctrl+R, the find text, Tab (which copies it into the empty replace field), the replacement, Replace All.
    s.Keys({"ctrl+r"});
    const qulonglong dialog = s.WaitDialog("Replace");
    ASSERT_NE(dialog, 0u);
    TypeToFocus(s.X.Display, "red");
    KeysToFocus(s.X.Display, {"Tab"});
    TypeToFocus(s.X.Display, "yellow");
    s.Shot("replace-page");
    const qsizetype run = trace().size();
    KeysToFocus(s.X.Display, {"alt+a"});
    // The run's modal progress box blocks the window, and Qt drops the keys sent to it meanwhile: an Escape sent a
    // fixed while after Replace All, on a loaded machine still running the replacement, left the window open. Esc
    // goes once the run has ended and the window has taken the keys back.
    ASSERT_TRUE(WaitFor([&] { return trace().mid(run).contains("Search run ended"); }, 60000)) << trace().mid(run).toStdString();
    ASSERT_TRUE(WaitFor([&] { return Xdotool(s.X.Display, {"getwindowfocus"}, 2000).trimmed().toULongLong() == dialog; }, 60000))
        << "the window keeps the keys after Replace All\n" << trace().mid(run).toStdString();
    KeysToFocus(s.X.Display, {"Escape"});
    ASSERT_TRUE(s.WaitGone("Replace")) << trace().mid(run).toStdString();
    QByteArray replaced = text;
    replaced.replace("red", "yellow");
    ASSERT_TRUE(s.Saved(path, replaced));
    s.Keys({"ctrl+z"});
    ASSERT_TRUE(s.Saved(path, text)) << "one undo step brings the whole text back";
}

TEST(SearchMenuXvfb, FindInFilesListsTheHitsAndAClickOpensOne) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TSession s;
    const QString folder = s.Copy.Root() + "/tree";
    const QString start = s.Copy.Root() + "/docs/start.txt";
    PutTestFile(start, "nothing\n");
    PutTestFile(folder + "/a.txt", "no hit in this file\n");
    // Lines ending in CR LF, CR and LF: the hit is on the third line the editor shows.
    PutTestFile(folder + "/b.txt", "first line\r\nsecond\rthe walrus sings\n");
    ASSERT_TRUE(s.Start("[Replace]\r\nszFolder=" + folder + "\r\n[FindInFiles]\r\nInFolder=1\r\n", {start}))
        << s.Q->readAll().constData();
    const QString geometry = Xdotool(s.X.Display, {"getwindowgeometry", QString::number(s.Window)}, 3000);
    const QRegularExpression sizeRe("Geometry: (\\d+)x(\\d+)");
    const auto m = sizeRe.match(geometry);
    ASSERT_TRUE(m.hasMatch()) << geometry.toStdString();
    const QRect win(0, 0, m.captured(1).toInt(), m.captured(2).toInt());
    const QImage plain = GrabWindow(s.X.Display, s.Window, win);

    s.Keys({"ctrl+shift+f"});
    const qulonglong dialog = s.WaitDialog("Find in files");
    ASSERT_NE(dialog, 0u);
    const auto trace = [&] { return QString::fromLocal8Bit(ReadAll(s.Copy.TraceFile())); };
    const qsizetype run = trace().size();
    TypeToFocus(s.X.Display, "walrus");
    KeysToFocus(s.X.Display, {"Return"});
    // The run lists its hits in the results panel; the modeless window stays until Esc, which goes once the run's
    // modal progress box is gone (keys sent to the window while it blocks it are dropped).
    ASSERT_TRUE(WaitFor([&] { return trace().mid(run).contains("Search run ended"); }, 60000)) << trace().mid(run).toStdString();
    Xdotool(s.X.Display, {"windowfocus", "--sync", QString::number(dialog)}, 3000);
    KeysToFocus(s.X.Display, {"Escape"});
    ASSERT_TRUE(s.WaitGone("Find in files"));
    QThread::msleep(500);
    const QImage shown = GrabWindow(s.X.Display, s.Window, win);
    ASSERT_GT(DifferentPixels(plain, shown), 1000) << "the results panel";
    if (qEnvironmentVariableIsSet("QV_E2E_SHOTS")) shown.save(qEnvironmentVariable("QV_E2E_SHOTS") + "/infiles.png");
    // Rows of the lower half that changed, above the status bar.
    int lastText = -1;
    const int bottom = win.height() - 40;
    for (int y = win.height() / 2; y < bottom; ++y) {
        int dark = 0;
        for (int x = 40; x < win.width() / 2; ++x) {
            const QColor c(shown.pixel(x, y));
            if (shown.pixel(x, y) != plain.pixel(x, y) && c.lightness() < 110) ++dark;
        }
        if (dark > 3) lastText = y;
    }
    ASSERT_GT(lastText, 0) << "no result rows";
    Xdotool(s.X.Display, {"mousemove", "--window", QString::number(s.Window), "80", QString::number(lastText - 3)});
    Xdotool(s.X.Display, {"click", "1"});
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(s.Copy.TraceFile())).contains("Loaded: " + folder + "/b.txt"); },
                        8000))
        << "the click on the hit opens its file";
    QThread::msleep(400);
    s.Keys({"Z"});
    ASSERT_TRUE(s.Saved(folder + "/b.txt", "first line\r\nsecond\rthe Z sings\n")) << "the match is selected";
    EXPECT_EQ(ReadAll(folder + "/a.txt"), QByteArray("no hit in this file\n"));
}

// Replace in files on a UTF-8 desktop: the plain ASCII file gets the replacement in UTF-8 (as the editor would
// write it), the Latin-1 file keeps its page.
TEST(SearchMenuXvfb, ReplaceInFilesIntoAnAsciiFileWritesUtf8) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TSession s;
    s.Utf8Desktop = true;
    const QString folder = s.Copy.Root() + "/tree";
    const QString start = s.Copy.Root() + "/docs/start.txt";
    PutTestFile(start, "nothing\n");
    PutTestFile(folder + "/ascii.txt", "walrus one\nplain walrus\n");
    PutTestFile(folder + "/latin.txt", "caf\xE9 walrus\n");
    ASSERT_TRUE(s.Start("[Replace]\r\nszFolder=" + folder + "\r\n[FindInFiles]\r\nInFolder=1\r\n", {start}))
        << s.Q->readAll().constData();
    ASSERT_TRUE(BindKeysym(s.X.Display, 0xf6));
    s.Keys({"ctrl+shift+f"});
    ASSERT_NE(s.WaitDialog("Find in files"), 0u);
    TypeToFocus(s.X.Display, "walrus");
    KeysToFocus(s.X.Display, {"Tab"});
    TypeToFocus(s.X.Display, QStringLiteral("\u00f6"));
    s.Shot("replace-in-files");
    const qulonglong dialog = s.WaitDialog("Find in files");
    const auto trace = [&] { return QString::fromLocal8Bit(ReadAll(s.Copy.TraceFile())); };
    const qsizetype run = trace().size();
    ASSERT_TRUE(PressDialogControl(s.X.Display, dialog, s.Copy.TraceFile(), "btnReplaceInFiles"));
    // The two questions before files are changed (replace in these folders, the folder warning) are each answered
    // once, when they hold the keys; the files are read once the run has ended. (Return sent to whichever question
    // was shown until the first file held the replacement read the second file before the run had written it.)
    const QString closed = QStringLiteral("Dialog Replace in files closed");
    qulonglong answered = 0;
    for (int question = 1; question <= 2; ++question) {
        // The window of the question before may still be mapped a moment after the program hid it.
        qulonglong box = 0;
        ASSERT_TRUE(WaitFor([&] { return (box = DialogNamed(s.X.Display, s.Window, "Replace in files")) != 0 && box != answered; }, 60000) &&
                    WaitForDialogFocus(s.X.Display, box, s.Copy.TraceFile()))
            << question << "\n" << trace().mid(run).toStdString();
        answered = box;
        KeysToFocus(s.X.Display, {"Return"});
        ASSERT_TRUE(WaitFor([&] { return trace().mid(run).count(closed) >= question; }, 60000))
            << question << "\n" << trace().mid(run).toStdString();
    }
    ASSERT_TRUE(WaitFor([&] { return trace().mid(run).contains("Search run ended"); }, 60000)) << trace().mid(run).toStdString();
    EXPECT_EQ(ReadAll(folder + "/ascii.txt").toHex().toStdString(),
              QByteArray("\xC3\xB6 one\nplain \xC3\xB6\n").toHex().toStdString());
    EXPECT_EQ(ReadAll(folder + "/latin.txt"), QByteArray("caf\xE9 \xF6\n"));
    if (!s.WaitGone("Find in files")) KeysToFocus(s.X.Display, {"Escape"});
}

TEST(SearchMenuXvfb, FindBarFindsAndEscHidesIt) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TSession s;
    const QString path = s.Copy.Root() + "/docs/bar.txt";
    const QByteArray text = "one cat two\n" + QByteArray(40, 'a') + "!\nlast cat\n";
    PutTestFile(path, text);
    ASSERT_TRUE(s.Start("[Customize]\r\nSearchInWindow=0\r\n", {path})) << s.Q->readAll().constData();

    // The find bar: Ctrl+F, the word, Enter finds (and gives the editor the focus, the match selected); Ctrl+F
    // takes the focus back to the find box and Esc there hides the bar; typing then replaces the match. Keys for
    // the box go once the trace says it holds the focus (Ctrl+F again while it does not: on a loaded machine the
    // keys reached the editor), and the editor's key once the bar has gone.
    const qsizetype from = ReadAll(s.Copy.TraceFile()).size();
    auto traced = [&](const QString& Line) { return QString::fromLocal8Bit(ReadAll(s.Copy.TraceFile()).mid(from)).count(Line); };
    auto focusBox = [&] {
        const qsizetype before = traced("Find bar | Shown | Focus=1");
        for (int i = 0; i < 3; ++i) {
            s.Keys({"ctrl+f"});
            if (WaitFor([&] { return traced("Find bar | Shown | Focus=1") > before; }, 5000)) return true;
        }
        return false;
    };
    ASSERT_TRUE(focusBox()) << "the find box never held the focus";
    TypeToFocus(s.X.Display, "cat");
    KeysToFocus(s.X.Display, {"Return"});
    ASSERT_TRUE(focusBox()) << "the find box never held the focus again";
    KeysToFocus(s.X.Display, {"Escape"});
    ASSERT_TRUE(WaitFor([&] { return traced("Find bar | Hidden") > 0; }, 10000)) << "Esc did not hide the bar";
    s.Keys({"X"});
    QByteArray expected = text;
    expected.replace(4, 3, "X");
    ASSERT_TRUE(s.Saved(path, expected));
}

TEST(SearchMenuXvfb, ExpressionsThatCannotRunGiveAMessageAndChangeNothing) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TSession s;
    const QString path = s.Copy.Root() + "/docs/regex.txt";
    const QByteArray text = "start\n" + QByteArray(40, 'a') + "!\nend\n";
    PutTestFile(path, text);
    ASSERT_TRUE(s.Start("[Find]\r\nRegEx=1\r\n[Replace]\r\nRegEx=1\r\n", {path})) << s.Q->readAll().constData();
    for (const QString& pattern : {QStringLiteral("("), QStringLiteral("^(a+)+$")}) {
        s.Keys({"ctrl+f"});
        const qulonglong find = s.WaitDialog("Find");
        ASSERT_NE(find, 0u);
        KeysToFocus(s.X.Display, {"ctrl+a", "BackSpace"});
        TypeToFocus(s.X.Display, pattern);
        KeysToFocus(s.X.Display, {"Return"});
        const qulonglong box = s.WaitDialog("Error");
        EXPECT_NE(box, 0u) << "a message for " << pattern.toStdString();
        if (box) {
            KeysToFocus(s.X.Display, {"Return"});
            EXPECT_TRUE(s.WaitGone("Error"));
        }
        // The find window again holds the keys (the closed box handed the focus to no one) before Esc.
        if (DialogNamed(s.X.Display, s.Window, "Find")) {
            ASSERT_TRUE(WaitForDialogFocus(s.X.Display, find, s.Copy.TraceFile()));
            KeysToFocus(s.X.Display, {"Escape"});
        }
        ASSERT_TRUE(s.WaitGone("Find"));
    }
    // Typing and saving shows the document is what it was: the mark lands at the caret, nothing else moved.
    EXPECT_EQ(ReadAll(path), text);
    s.Keys({"ctrl+Home", "numbersign"});
    ASSERT_TRUE(s.Saved(path, "#" + text));
}
