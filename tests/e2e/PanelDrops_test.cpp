// The real program under Xvfb, dragging with the mouse as a new user does: a document's whole text dragged onto
// the other document's tab and into its editor is moved, with Ctrl held copied; a clip dragged from the clips
// panel and two clipboard-history entries dragged from their panel go in where they are dropped (oldest entry
// first), not at the caret.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

using namespace e2e;

namespace PanelDrops_test {

struct TDropRun {
    TXvfb X;
    TPortableCopy Copy;
    TChild Process;
    qulonglong Window = 0;

    QString Trace() const { return QString::fromUtf8(ReadAll(Copy.TraceFile())); }
    // The last traced place of a line that holds Prefix (window coordinates).
    QRect LastRect(const QString& Prefix) const {
        QRect r;
        for (const QString& line : Trace().split(u'\n'))
            if (line.contains(Prefix)) r = EditorRect(line);
        return r;
    }
    void Move(const QPoint& P) {
        Xdotool(X.Display, {"mousemove", "--window", QString::number(Window), QString::number(P.x()), QString::number(P.y())});
    }
    // Presses at From and moves in small steps to To, so that the drag starts and every widget on the way sees it.
    void PressAndGlide(const QPoint& From, const QPoint& To) {
        Move(From);
        QThread::msleep(150);
        Xdotool(X.Display, {"mousedown", "1"});
        QThread::msleep(150);
        Glide(From, To);
    }
    void Glide(const QPoint& From, const QPoint& To) {
        const int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            Move(From + (To - From) * i / steps);
            QThread::msleep(40);
        }
    }
    void Release(bool Ctrl = false) {
        if (Ctrl) Xdotool(X.Display, {"keydown", "ctrl"});
        QThread::msleep(150);
        Xdotool(X.Display, {"mouseup", "1"});
        if (Ctrl) Xdotool(X.Display, {"keyup", "ctrl"});
        QThread::msleep(300);
    }
    int Activations(const QString& Path) const { return int(Trace().count("PageControlChanged() - Active: " + Path + " |")); }
    // Clicks the document's tab (traced when it was shown) and waits until it is the active one.
    bool Activate(const QString& Path) {
        const QString t = Trace();
        const qsizetype last = t.lastIndexOf("PageControlChanged() - Active: ");
        if (last >= 0 && t.mid(last).startsWith("PageControlChanged() - Active: " + Path + " |")) return true;
        const int before = Activations(Path);
        const QRect tab = LastRect("PageControlChanged() - Tab: " + Path + " |");
        if (tab.isEmpty()) return false;
        Xdotool(X.Display, {"mousemove", "--window", QString::number(Window), QString::number(tab.center().x()),
                            QString::number(tab.center().y()), "click", "1"});
        return WaitFor([&] { return Activations(Path) > before; }, 5000);
    }
    bool Saved(const QString& Path, const std::function<bool(const QByteArray&)>& Check) {
        Keys(X.Display, Window, {"ctrl+s"});
        return WaitFor([&] { return Check(ReadAll(Path)); }, 5000);
    }
};

}  // namespace PanelDrops_test

using namespace PanelDrops_test;

TEST(PanelDropsXvfb, TextMovesAndCopiesIntoAnotherTabClipsAndHistoryEntriesGoInAtTheDropPoint) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TDropRun r;
    ASSERT_TRUE(r.X.Start());
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder(""));
    PutTestFile(r.Copy.DataFolder + "/Data/Clips/Clips.XML",
                "<?xml version=\"1.0\"?><clips2xml><item text=\"Sig\" valueA=\"[SIGNED]\" valueB=\"\" shortcut=\"\" "
                "imageIndex=\"109\" id=\"-1\"/></clips2xml>");
    // The last line of a is wider than the editor, so that every drop below the text lands inside that line.
    const QString a = r.Copy.Root() + "/a.txt", b = r.Copy.Root() + "/b.txt";
    const QByteArray tail(400, 'x');
    PutTestFile(a, "alpha\nbeta\n" + tail);
    QByteArray bText;
    for (int i = 0; i < 80; ++i) bText += QByteArray(300, 'b') + "\n";
    PutTestFile(b, bText);
    const QProcessEnvironment env = r.Copy.Environment("xcb", r.X.Display);
    r.Copy.Start(r.Process, {a, b}, env);
    ASSERT_TRUE(WaitFor([&] { return r.Trace().contains("StartupTimer() - Done!"); }, 60000));
    ASSERT_TRUE(WaitFor([&] { return (r.Window = QuillonWindow(r.X.Display)) != 0; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return r.Activations(b) > 0; }, 10000));
    // a's tab lies left of b's, the one shown: a click on its caption (its close button is on its right) shows a.
    const QRect firstTab = r.LastRect("PageControlChanged() - Tab: " + b + " |");
    Xdotool(r.X.Display, {"mousemove", "--window", QString::number(r.Window), QString::number(firstTab.left() - firstTab.width() + 15),
                          QString::number(firstTab.center().y()), "click", "1"});
    ASSERT_TRUE(WaitFor([&] { return r.Activations(a) > 0; }, 10000))
        << r.Trace().split(u'\n').filter(QRegularExpression("PageControlChanged|LoadFile|ProcessParam|a.txt")).join(u'\n').toStdString();
    QThread::msleep(500);
    const QRect editor = r.LastRect("PageControlChanged() - Active: " + b + " |");
    ASSERT_GT(editor.width(), 300) << r.Trace().toStdString();
    const QRect tabA = r.LastRect("PageControlChanged() - Tab: " + a + " |");
    ASSERT_FALSE(tabA.isEmpty());
    // Well inside the editor and low in it: right and bottom edges stay where they are when a panel opens left.
    const QPoint inside(editor.right() - 80, editor.bottom() - 60), centre = editor.center();

    // b's whole text, dragged onto a's tab, resting there until a shows, then into a's editor: moved.
    ASSERT_TRUE(r.Activate(b));
    r.Move(centre);
    Xdotool(r.X.Display, {"click", "1"});
    Keys(r.X.Display, r.Window, {"ctrl+a"});
    QThread::msleep(300);
    const int aShown = r.Activations(a);
    r.PressAndGlide(centre, tabA.center());
    ASSERT_TRUE(WaitFor([&] {
        r.Move(tabA.center() + QPoint(1, 0));
        QThread::msleep(100);
        r.Move(tabA.center());
        return r.Activations(a) > aShown;
    }, 8000)) << "the drag resting on the tab did not show a";
    QThread::msleep(300);
    r.Glide(tabA.center(), inside);
    r.Release();
    auto holdsB = [&](const QByteArray& t) { return t.count(QByteArray(300, 'b')) == 80; };
    EXPECT_TRUE(r.Saved(a, [&](const QByteArray& t) { return holdsB(t) && t.startsWith("alpha\nbeta\nx"); }))
        << ReadAll(a).left(200).constData();
    ASSERT_TRUE(r.Activate(b));
    EXPECT_TRUE(r.Saved(b, [&](const QByteArray& t) { return !t.contains('b'); })) << "b kept the moved text";

    // a's whole text back onto b's tab and into b with Ctrl held: copied, a unchanged.
    ASSERT_TRUE(r.Activate(a));
    const QByteArray aBefore = ReadAll(a);
    r.Move(centre);
    Xdotool(r.X.Display, {"click", "1"});
    Keys(r.X.Display, r.Window, {"ctrl+a"});
    QThread::msleep(300);
    const QRect tabB = r.LastRect("PageControlChanged() - Tab: " + b + " |");
    const int bShown = r.Activations(b);
    r.PressAndGlide(centre, tabB.center());
    ASSERT_TRUE(WaitFor([&] {
        r.Move(tabB.center() + QPoint(1, 0));
        QThread::msleep(100);
        r.Move(tabB.center());
        return r.Activations(b) > bShown;
    }, 8000));
    QThread::msleep(300);
    r.Glide(tabB.center(), inside);
    r.Release(true);
    EXPECT_TRUE(r.Saved(b, [&](const QByteArray& t) { return holdsB(t) && t.contains("alpha\nbeta\n"); }))
        << ReadAll(b).left(200).constData();
    ASSERT_TRUE(r.Activate(a));
    EXPECT_TRUE(r.Saved(a, [&](const QByteArray& t) { return t == aBefore; })) << "a changed by a copy";

    // a gets fresh text: two lines to copy into the history, a long last line to drop into.
    Keys(r.X.Display, r.Window, {"ctrl+a", "Delete"});
    for (const char* line : {"alpha", "beta"}) {
        Xdotool(r.X.Display, {"type", "--delay", "5", line});
        Keys(r.X.Display, r.Window, {"Return"});
    }
    Xdotool(r.X.Display, {"type", "--delay", "1", QString(400, u'x')});
    Keys(r.X.Display, r.Window, {"ctrl+Home"});
    for (int i = 0; i < 2; ++i) Keys(r.X.Display, r.Window, {"Home", "shift+End", "ctrl+c", "Down"});
    Keys(r.X.Display, r.Window, {"ctrl+Home"});
    ASSERT_TRUE(r.Saved(a, [&](const QByteArray& t) { return t == "alpha\nbeta\n" + tail; })) << ReadAll(a).constData();

    // View > Panels > Clips; the clip dragged from its row into the editor, the caret at the start.
    ASSERT_TRUE(ChooseMenuEntry(r.X.Display, r.Window, r.Copy.TraceFile(), {"ViewMenu", "ViewPanels", "ViewClipsPanel"}));
    ASSERT_TRUE(WaitFor([&] { return !r.LastRect("DragRows - ClipTree - Sig |").isEmpty(); }, 10000)) << "no clip row traced";
    QThread::msleep(500);
    const QRect sig = r.LastRect("DragRows - ClipTree - Sig |");
    r.Move(sig.center());
    Xdotool(r.X.Display, {"click", "1"});
    QThread::msleep(300);
    r.PressAndGlide(sig.center(), inside);
    r.Release();
    EXPECT_TRUE(r.Saved(a, [&](const QByteArray& t) {
        return t.count("[SIGNED]") == 1 && t.startsWith("alpha\nbeta\nx") && t.endsWith("x") && t.size() == 411 + 8;
    })) << "the clip is not inside the last line: " << ReadAll(a).constData();

    // View > Panels > Clipboard History: both entries selected, dragged into the editor: "alpha" then "beta".
    ASSERT_TRUE(ChooseMenuEntry(r.X.Display, r.Window, r.Copy.TraceFile(), {"ViewMenu", "ViewPanels", "ViewClipboardHistoryPanel"}));
    ASSERT_TRUE(WaitFor([&] {
        return !r.LastRect("DragRows - ClipboardHistory - alpha |").isEmpty() && !r.LastRect("DragRows - ClipboardHistory - beta |").isEmpty();
    }, 10000)) << "no history rows traced";
    QThread::msleep(500);
    const QRect newest = r.LastRect("DragRows - ClipboardHistory - beta |"), oldest = r.LastRect("DragRows - ClipboardHistory - alpha |");
    r.Move(newest.center());
    Xdotool(r.X.Display, {"click", "1"});
    QThread::msleep(300);
    r.Move(oldest.center());
    Xdotool(r.X.Display, {"keydown", "ctrl", "click", "1", "keyup", "ctrl"});
    QThread::msleep(300);
    r.PressAndGlide(oldest.center(), inside);
    r.Release();
    EXPECT_TRUE(r.Saved(a, [&](const QByteArray& t) {
        const QByteArray last = t.mid(t.lastIndexOf('\n') + 1);
        return last.count("alphabeta") == 1 && last.count("[SIGNED]") == 1 && t.startsWith("alpha\nbeta\nx");
    })) << ReadAll(a).constData();
    QDir().mkpath(QDir::tempPath() + "/qv-shots");
    SaveScreenshot(r.X.Display, QDir::tempPath() + "/qv-shots/panel-drops.png");
    r.Process.Kill();
}
