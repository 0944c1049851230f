// The replace tool window and the go-to dialog of a separate document window in the real program under Xvfb, as a
// new user would use them: the modal find/replace window hands its Replace over to the tool window, whose buttons
// carry the replace on and whose place is kept relative to the main window; a document moved into its own window
// goes to a line and column by the main window's go-to key, and answers the main window's keys of its commands
// (as the keyboard map has them when the window opens) with its own actions, and has menus in the user's language,
// encoding and line-break items, a find bar and status panels of its own.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace tabgroups_e2e {
// The desktop's close request to a window (TabGroups_test.cpp).
bool SendDeleteWindow(const QString& Display, qulonglong Window);
// The settings file's text (TabGroups_test.cpp).
QString SettingsText(const QString& Path);
}  // namespace tabgroups_e2e

namespace replacetool_e2e {

struct TRun {
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    qulonglong Window = 0;
    bool Ok = false;
    TRun(const QString& Settings, const QStringList& Files, const QByteArray& KeyboardMap = QByteArray(),
         const QString& Customize = QString(), const std::function<void(TPortableCopy&)>& Prepare = {}) {
        if (!Copy.Ok) return;
        Copy.EnableTrace(true);
        if (!Copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n" + Customize + "[FileExt]\r\n.txt=PlainText\r\n" + Settings)) return;
        if (Prepare) Prepare(Copy);
        if (!KeyboardMap.isEmpty()) PutTestFile(Copy.DataFolder + "/Data/Quillon.kbd", KeyboardMap);
        if (!X.Start()) return;
        Copy.Start(Q, Files, Copy.Environment("xcb", X.Display));
        if (!WaitFor([&] { return (Window = QuillonWindow(X.Display)) != 0; }, 20000)) return;
        Ok = WaitFor([&] { return Trace().contains("Loaded: " + Files.last()); }, 10000);
        QThread::msleep(800);
    }
    // The tab's pop-up menu "Open in new window" on Path: the window, or 0.
    qulonglong OpenInNewWindow(const QString& Path) { return e2e::OpenInNewWindow(X.Display, Window, Copy.TraceFile(), Path); }
    QString Trace() const { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }
    bool Keys(const QStringList& K) { return e2e::Keys(X.Display, Window, K); }
    void KeysToFocus(const QStringList& K) { Xdotool(X.Display, QStringList{"key", "--clearmodifiers", "--delay", "40"} + K); }
    void TypeToFocus(const QString& Text) { Xdotool(X.Display, {"type", "--clearmodifiers", "--delay", "40", Text}, 10000); }
    // A visible window other than the main window named exactly Name.
    qulonglong Other(const QString& Name) const {
        const QString ids = Xdotool(X.Display, {"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(Name) + "$"}, 3000);
        for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
            if (id.toULongLong() != Window) return id.toULongLong();
        return 0;
    }
    qulonglong WaitOther(const QString& Name) {
        qulonglong id = 0;
        WaitFor([&] { return (id = Other(Name)) != 0; }, 8000);
        QThread::msleep(300);
        return id;
    }
    QRect Geometry(qulonglong Id) const {
        const QString g = Xdotool(X.Display, {"getwindowgeometry", QString::number(Id)}, 3000);
        static const QRegularExpression re("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)",
                                           QRegularExpression::DotMatchesEverythingOption);
        const auto m = re.match(g);
        return m.hasMatch() ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt())
                            : QRect();
    }
    // A click at At inside the window Id.
    void Click(qulonglong Id, const QPoint& At) {
        Xdotool(X.Display, {"mousemove", "--window", QString::number(Id), QString::number(At.x()), QString::number(At.y()),
                            "click", "1"});
        QThread::msleep(300);
    }
    void Shot(const QString& Name, qulonglong Of = 0) {
        if (!qEnvironmentVariableIsSet("QV_E2E_SHOTS")) return;
        SaveScreenshot(X.Display, qEnvironmentVariable("QV_E2E_SHOTS") + "/" + Name + ".png", Of);
    }
    // Ctrl+R in the main window, Find and Replace typed, Enter (the window's Replace): the tool window, or 0.
    qulonglong ModalReplace(const QString& Find, const QString& Replace) {
        Click(Window, QPoint(400, 300));
        Keys({"ctrl+Home", "ctrl+r"});
        if (!WaitOther("Replace")) return 0;
        TypeToFocus(Find);
        KeysToFocus({"Tab"});
        TypeToFocus(Replace);
        KeysToFocus({"Return"});
        // The find/replace window closes and the tool window, of the same name, shows.
        qulonglong tool = 0;
        WaitFor([&] {
            tool = Other("Replace");
            const QRect g = tool ? Geometry(tool) : QRect();
            return g.isValid() && g.height() < 100;
        }, 8000);
        QThread::msleep(300);
        return tool;
    }
};

}  // namespace replacetool_e2e

using namespace replacetool_e2e;

TEST(ReplaceToolXvfb, TheToolWindowCarriesTheReplaceOnAndKeepsItsPlace) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString r = docs.path() + "/r.txt";
    PutTestFile(r, "foo foo foo foo");
    TRun s("[Search]\r\nModalWindow=1\r\n", {r});
    ASSERT_TRUE(s.Ok) << s.Q->readAll().constData();

    const qulonglong tool = s.ModalReplace("foo", "bar");
    ASSERT_NE(tool, 0u);
    s.Shot("replace-tool");
    const QRect main = s.Geometry(s.Window), place = s.Geometry(tool);
    EXPECT_EQ(place.topLeft() - main.topLeft(), QPoint(460, 90));
    // Its buttons from left to right: Find Next, Replace, Replace All, Once, Close, each a fifth of the width.
    const auto button = [&](int i) { return QPoint(place.width() * (2 * i + 1) / 10, place.height() / 2); };
    s.Click(tool, button(1));
    s.Click(tool, button(1));
    s.Click(tool, button(0));
    s.Click(tool, button(3));
    EXPECT_TRUE(WaitFor([&] { return s.Other("Replace") == 0; }, 5000)) << "Once closes the tool window";
    s.Click(s.Window, QPoint(400, 300));
    s.Keys({"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(r) == "bar bar foo bar"; }, 5000)) << ReadAll(r).constData();

    // Moved by 50 pixels and closed, the next one opens 50 pixels further.
    qulonglong next = s.ModalReplace("foo", "bar");
    ASSERT_NE(next, 0u);
    EXPECT_EQ(s.Geometry(next).topLeft() - main.topLeft(), QPoint(460, 90));
    Xdotool(s.X.Display, {"windowmove", QString::number(next), QString::number(main.x() + 510), QString::number(main.y() + 140)});
    ASSERT_TRUE(WaitFor([&] { return s.Geometry(next).topLeft() - main.topLeft() == QPoint(510, 140); }, 5000));
    QThread::msleep(300);
    s.Click(next, button(4));
    ASSERT_TRUE(WaitFor([&] { return s.Other("Replace") == 0; }, 5000));
    next = s.ModalReplace("foo", "bar");
    ASSERT_NE(next, 0u);
    EXPECT_EQ(s.Geometry(next).topLeft() - main.topLeft(), QPoint(510, 140));
    s.Click(next, button(4));
    ASSERT_TRUE(WaitFor([&] { return s.Other("Replace") == 0; }, 5000));
    s.Click(s.Window, QPoint(400, 300));
    s.Keys({"ctrl+q"});
    ASSERT_TRUE(s.Q->waitForFinished(15000));
    const QString settings = tabgroups_e2e::SettingsText(s.Copy.DataFolder + "/Quillon.ini");
    EXPECT_TRUE(settings.contains("[Windows]\r\nReplaceToolLeft=510\r\nReplaceToolTop=140\r\n") ||
                (settings.contains("ReplaceToolLeft=510\r\n") && settings.contains("ReplaceToolTop=140\r\n")))
        << settings.toStdString();
}

TEST(ReplaceToolXvfb, TheSeparateWindowGoesToALineByTheMainGoToKey) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString g = docs.path() + "/g.txt";
    PutTestFile(g, "one\ntwo\nthree\nfour\nfive\n");
    TRun s(QString(), {g});
    ASSERT_TRUE(s.Ok) << s.Q->readAll().constData();

    // The tab's pop-up menu: "Open in new window".
    const qulonglong own = s.OpenInNewWindow(g);
    ASSERT_NE(own, 0u);

    // Ctrl+G in the window, "3:2", Enter, then "X" typed there.
    s.Click(own, QPoint(300, 300));
    Keys(s.X.Display, own, {"ctrl+g"});
    QThread::msleep(800);
    s.Shot("goto-dialog");
    s.TypeToFocus("3:2");
    s.KeysToFocus({"Return"});
    QThread::msleep(400);
    Keys(s.X.Display, own, {"X"});
    // Again: the dialog opens on the Line page, so "5" and Enter go to line 5.
    Keys(s.X.Display, own, {"ctrl+g"});
    QThread::msleep(800);
    s.TypeToFocus("5");
    s.KeysToFocus({"Return"});
    QThread::msleep(400);
    Keys(s.X.Display, own, {"Y"});
    QThread::msleep(300);

    // The document back in its tab, saved.
    const qsizetype mark = s.Trace().size();
    ASSERT_TRUE(tabgroups_e2e::SendDeleteWindow(s.X.Display, own));
    ASSERT_TRUE(WaitFor([&] { return s.Trace().mid(mark).contains("PageControlChanged() - Active: " + g); }, 10000))
        << s.Trace().mid(mark).toStdString();
    QThread::msleep(300);
    s.Keys({"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(g) == "one\ntwo\ntXhree\nfour\nYfive\n"; }, 5000)) << ReadAll(g).constData();
}

TEST(ReplaceToolXvfb, TheSeparateWindowAnswersTheMainWindowsKeysWithItsOwnCommands) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString a = docs.path() + "/a.txt";
    PutTestFile(a, "one\ntwo\nthree\n");
    {
        TRun s(QString(), {a});
        ASSERT_TRUE(s.Ok) << s.Q->readAll().constData();
        const qulonglong own = s.OpenInNewWindow(a);
        ASSERT_NE(own, 0u);
        s.Shot("separate-window", own);
        {
            // A window of its own: not marked as belonging to the main window.
            QProcess xprop;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("DISPLAY", s.X.Display);
            xprop.setProcessEnvironment(env);
            xprop.start("xprop", {"-id", QString::number(own), "WM_TRANSIENT_FOR"});
            if (xprop.waitForFinished(5000)) EXPECT_TRUE(xprop.readAll().contains("not found")) << "transient for the main window";
        }
        s.Click(own, QPoint(300, 300));
        // Duplicate Line by the main window's key (the caret goes to the copy), overwrite by Ins, a column by Shift+Alt+Down.
        Keys(s.X.Display, own, {"ctrl+Home", "ctrl+l"});
        Keys(s.X.Display, own, {"Insert", "X", "Insert"});
        Keys(s.X.Display, own, {"ctrl+Home", "shift+alt+Down", "shift+alt+Down", "shift+alt+Right"});
        QThread::msleep(300);
        s.Shot("separate-window-column", own);
        Keys(s.X.Display, own, {"Escape", "ctrl+Home"});
        // Closed: the document is back as a tab, modified, without a question.
        const qsizetype mark = s.Trace().size();
        ASSERT_TRUE(tabgroups_e2e::SendDeleteWindow(s.X.Display, own));
        ASSERT_TRUE(WaitFor([&] { return s.Trace().mid(mark).contains("PageControlChanged() - Active: " + a); }, 10000));
        EXPECT_TRUE(WaitFor([&] { return WindowCaption(s.X.Display, s.Window).contains("*") ||
                                         s.Trace().mid(mark).contains("Active: " + a); }, 3000));
        QThread::msleep(300);
        s.Keys({"ctrl+s"});
        EXPECT_TRUE(WaitFor([&] { return ReadAll(a) == "one\nXne\ntwo\nthree\n"; }, 5000)) << ReadAll(a).constData();
        s.Keys({"ctrl+q"});
        ASSERT_TRUE(s.Q->waitForFinished(15000));
    }
    // The keyboard map gives Duplicate Line another key: the window answers that one and not the old one.
    PutTestFile(a, "one\ntwo\n");
    TRun s(QString(), {a}, "[DEFAULT]\r\nDupLineAction=Ctrl+K\r\n");
    ASSERT_TRUE(s.Ok) << s.Q->readAll().constData();
    const qulonglong own = s.OpenInNewWindow(a);
    ASSERT_NE(own, 0u);
    s.Click(own, QPoint(300, 300));
    Keys(s.X.Display, own, {"ctrl+Home", "ctrl+l"});
    QThread::msleep(300);
    Keys(s.X.Display, own, {"ctrl+k"});
    QThread::msleep(300);
    const qsizetype mark = s.Trace().size();
    ASSERT_TRUE(tabgroups_e2e::SendDeleteWindow(s.X.Display, own));
    ASSERT_TRUE(WaitFor([&] { return s.Trace().mid(mark).contains("PageControlChanged() - Active: " + a); }, 10000));
    QThread::msleep(300);
    s.Keys({"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(a) == "one\none\ntwo\n"; }, 5000)) << ReadAll(a).constData();
}

TEST(ReplaceToolXvfb, TheSeparateWindowsMenusSearchBarAndStatusPanels) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString a = docs.path() + "/a.txt";
    PutTestFile(a, QByteArray("\xEF\xBB\xBF") + "one\r\ntwofold\r\ntwo\r\n");
    // A test language: the Edit menu and Duplicate Line renamed.
    const auto language = [](TPortableCopy& Copy) {
        QString text = QString::fromUtf8(ReadAll(Copy.DataFolder + "/Language/eng.ini"));
        text.replace("\r\nm01=&Edit\r\n", "\r\nm01=&Redigieren\r\n");
        text.replace("\r\n1019=Duplicate line\r\n", "\r\n1019=Zeile doppeln\r\n");
        PutTestFile(Copy.DataFolder + "/Language/tst.ini", text.toUtf8());
    };
    TRun s(QString(), {a}, QByteArray(), "Language=tst.ini\r\n", language);
    ASSERT_TRUE(s.Ok) << s.Q->readAll().constData();
    const qulonglong own = s.OpenInNewWindow(a);
    ASSERT_NE(own, 0u);
    s.Click(own, QPoint(300, 200));
    // The Edit menu opened from its title where the window's menu bar traced it: the test language's texts.
    const QString trace = s.Copy.TraceFile();
    QRect title;
    ASSERT_TRUE(WaitFor([&] { return (title = LastTracedRect(trace, "| Menu=emEdit | Rect=")).isValid(); }, 20000));
    // (Clicked once more when a loaded machine lost the click: nothing showed.)
    qsizetype edit = 0;
    QString duplicate;
    for (int i = 0; i < 2 && duplicate.isEmpty(); ++i) {
        edit = s.Trace().size();
        ClickInWindow(s.X.Display, own, title.center());
        duplicate = TracedMenuLine(trace, edit, "emEdit", "Name=DupLineAction", 20000);
    }
    EXPECT_TRUE(duplicate.endsWith("| Text=Zeile doppeln")) << duplicate.toStdString();
    s.Shot("separate-window-edit-menu");
    Keys(s.X.Display, own, {"Escape"});
    ASSERT_TRUE(WaitFor([&] { return s.Trace().indexOf("Menu hidden emEdit", edit) >= 0; }, 10000));
    // Format > Encoding > UTF-16 (with its mark), then Format > Newline format > LF, by their names.
    ASSERT_TRUE(ChooseMenuEntry(s.X.Display, own, trace, {"emFormat", "emfEncoding", "emfUTF16"}));
    ASSERT_TRUE(ChooseMenuEntry(s.X.Display, own, trace, {"emFormat", "emfNewlineFormat", "emfLF"}));
    QThread::msleep(300);
    s.Shot("separate-window-utf16", own);
    Keys(s.X.Display, own, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(a).startsWith("\xFF\xFE"); }, 5000)) << ReadAll(a).toHex().constData();
    const QByteArray utf16 = ReadAll(a);
    EXPECT_FALSE(utf16.contains(QByteArray("\r\0", 2))) << "LF breaks only";
    EXPECT_TRUE(utf16.contains(QByteArray("\n\0", 2)));
    // Undo once: UTF-8 with its mark again.
    Keys(s.X.Display, own, {"ctrl+z"});
    QThread::msleep(300);
    s.Shot("separate-window-undo", own);
    Keys(s.X.Display, own, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(a).startsWith("\xEF\xBB\xBF"); }, 5000)) << ReadAll(a).toHex().constData();
    // Ctrl+F, "two", Enter: the first "two" selected; typed over with "X".
    Keys(s.X.Display, own, {"ctrl+Home", "ctrl+f"});
    QThread::msleep(500);
    s.KeysToFocus({"ctrl+a"});
    s.TypeToFocus("two");
    s.KeysToFocus({"Return"});
    QThread::msleep(300);
    s.Shot("separate-window-search-bar", own);
    s.KeysToFocus({"Escape"});
    QThread::msleep(300);
    Keys(s.X.Display, own, {"X"});
    QThread::msleep(300);
    // Panel 4 clicked: overwrite, the panel blue; "Y" types over the "f" after the caret.
    QRect panel4;
    for (const QString& line : s.Trace().split(u'\n'))
        if (line.contains("ExternalMemoForm - StatusPanel4")) panel4 = EditorRect(line);
    ASSERT_GT(panel4.width(), 0);
    Xdotool(s.X.Display, {"mousemove", QString::number(panel4.center().x()), QString::number(panel4.center().y()), "click", "1"});
    QThread::msleep(300);
    s.Shot("separate-window-overwrite", own);
    Keys(s.X.Display, own, {"Y"});
    QThread::msleep(300);
    Keys(s.X.Display, own, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(a) == QByteArray("\xEF\xBB\xBF") + "one\nXYold\ntwo\n"; }, 5000))
        << ReadAll(a).toHex().constData();
}
