// The regular-expression workbench in the real program under Xvfb, as a new user tries it: Search > RegEx
// Creator..., a text and a pattern typed, Replace and List copied into a document, an expression added to the
// library, the window closed and opened again with the entry loaded from the tree.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace regex_workbench_e2e {

struct TWorkbenchSession {
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    qulonglong Window = 0;

    bool Start(const QStringList& Files) {
        if (!Copy.Ok) return false;
        Copy.EnableTrace(true);
        if (!Copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n")) || !X.Start()) return false;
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
        QThread::msleep(200);
    }
    void Type(const QString& Text) {
        Xdotool(X.Display, {"type", "--clearmodifiers", "--delay", "40", Text}, 10000);
        QThread::msleep(150);
    }
    void Click(qulonglong Id, int X0, int Y0) {
        Xdotool(X.Display, {"mousemove", "--window", QString::number(Id), QString::number(X0), QString::number(Y0),
                            "click", "1"}, 5000);
        QThread::msleep(400);
    }
    qulonglong Workbench() {
        qulonglong id = 0;
        WaitFor([&] { return (id = WindowByName(X.Display, "^ ?Regular expression creator$")) != 0; }, 8000);
        if (id) {
            Xdotool(X.Display, {"windowfocus", "--sync", QString::number(id)}, 5000);
            WaitFor([&] { return Xdotool(X.Display, {"getwindowfocus"}, 2000).trimmed().toULongLong() == id; }, 3000);
        }
        QThread::msleep(300);
        return id;
    }
    bool Gone() {
        return WaitFor([&] { return WindowByName(X.Display, "^ ?Regular expression creator$") == 0; }, 8000);
    }
    bool Command(const QString& Text) { return RunMenuSearch(X.Display, Window, Copy.TraceFile(), Text); }
    // The clipboard pasted over the document's text and saved: true once the file holds Expected.
    bool Pasted(const QString& Path, const QByteArray& Expected) {
        Keys({"ctrl+a", "ctrl+v"});
        QByteArray now;
        const bool ok = WaitFor([&] {
            Keys({"ctrl+s"});
            return (now = ReadAll(Path)) == Expected;
        }, 6000);
        EXPECT_TRUE(ok) << now.constData() << "\n-- expected --\n" << Expected.constData();
        return ok;
    }
};

}  // namespace regex_workbench_e2e



TEST(RegExWorkbenchXvfb, ReplaceListAndTheLibraryAsANewUser) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    regex_workbench_e2e::TWorkbenchSession s;
    const QString path = s.Copy.Root() + "/docs/r.txt";
    PutTestFile(path, "x\r\n");
    ASSERT_TRUE(s.Start({path})) << s.Q->readAll().constData();

    ASSERT_TRUE(s.Command("RegEx Creator"));
    qulonglong w = s.Workbench();
    ASSERT_NE(w, 0u);
    // The text field has the focus; F6 to the find field; the Replace page; Enter presses Replace.
    s.Type("ab");
    s.Focus({"F6"});
    s.Type("[ab]");
    s.Focus({"ctrl+Next", "Return"});
    // F6 twice: the replace field, then the result; all of it copied.
    s.Focus({"F6", "F6", "ctrl+a", "ctrl+c"});
    ASSERT_TRUE(s.Pasted(path, "(1) [a](2) [b]"));

    // Back in the workbench: Shift+F6 to the replace field, the List page, List, the list's result copied.
    ASSERT_EQ(s.Workbench(), w);
    s.Focus({"shift+F6", "ctrl+Next", "Return", "F6", "ctrl+a", "ctrl+c"});
    ASSERT_TRUE(s.Pasted(path, "(1) [a]\r\n(2) [b]\r\n"));

    // The library's Add (the second button of its toolbar), name "pair".
    ASSERT_EQ(s.Workbench(), w);
    const qsizetype shown = ReadAll(s.Copy.TraceFile()).size();
    s.Click(w, 44, 18);
    // The name box takes the keys once it is shown (its controls traced); keys typed after a fixed pause reached
    // the workbench on a loaded machine.
    ASSERT_TRUE(WaitFor([&] { return ReadAll(s.Copy.TraceFile()).mid(shown).contains(" | Edit | Rect="); }, 10000));
    s.Type("pair");
    s.Focus({"Return"});
    const QString lib = s.Copy.DataFolder + "/Data/Expressions.XML";
    QByteArray xml;
    EXPECT_TRUE(WaitFor([&] { return (xml = ReadAll(lib)).contains("text=\"pair\""); }, 5000)) << xml.constData();
    EXPECT_TRUE(xml.contains("find=\"[ab]\""));
    EXPECT_TRUE(xml.contains("sample=\"ab\""));
    EXPECT_TRUE(xml.contains("imageIndex=\"109\""));
    EXPECT_TRUE(xml.contains("id=\"-1\""));

    // The menu command closes the window; opened again, its tree shows "pair" (the entry below the root).
    ASSERT_TRUE(s.Command("RegEx Creator"));
    ASSERT_TRUE(s.Gone());
    ASSERT_TRUE(s.Command("RegEx Creator"));
    w = s.Workbench();
    ASSERT_NE(w, 0u);
    // A click on the entry fills the fields: the text field (F6 from the tree) copied.
    s.Click(w, 80, 68);
    s.Focus({"F6", "ctrl+a", "ctrl+c"});
    ASSERT_TRUE(s.Pasted(path, "ab"));
    ASSERT_EQ(s.Workbench(), w);
    s.Focus({"F6", "ctrl+a", "ctrl+c"});
    ASSERT_TRUE(s.Pasted(path, "[ab]"));

    // A pattern error leaves the window usable: "(" then "a" found.
    ASSERT_EQ(s.Workbench(), w);
    s.Focus({"ctrl+a"});
    s.Type("(");
    s.Focus({"Return", "ctrl+a"});  // the Find page of the new window: Find
    s.Type("a");
    s.Focus({"ctrl+Next", "Return", "F6", "F6", "ctrl+a", "ctrl+c"});
    ASSERT_TRUE(s.Pasted(path, "(1) [a]b"));
    s.Keys({"ctrl+q"});
}
