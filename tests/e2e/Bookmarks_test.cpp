// Bookmarks and the navigation history in the real program under Xvfb, driven by keys and clicks as a new user
// would: a numbered bookmark set, left and found again; line marks stepped through both ways round the document;
// the bookmark list and its Enter; the set popup's items by the numbers in use; Back and Forward inside a
// document, and Back into a document whose tab was closed.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace bookmarks_e2e {

QByteArray Numbered(int Count) {
    QByteArray b;
    for (int i = 1; i <= Count; ++i) b += "line " + QByteArray::number(i) + (i < Count ? "\n" : "");
    return b;
}

struct TBookmarkRun {
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    qulonglong Window = 0;
    bool Ok = false;
    explicit TBookmarkRun(const QStringList& Files) {
        if (!Copy.Ok) return;
        Copy.EnableTrace(true);
        if (!Copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n")) return;
        if (!X.Start()) return;
        Copy.Start(Q, Files, Copy.Environment("xcb", X.Display));
        if (!WaitFor([&] { return (Window = QuillonWindow(X.Display)) != 0; }, 20000)) return;
        Ok = WaitFor([&] { return Trace().contains("Loaded: " + Files.last()); }, 10000);
        QThread::msleep(300);
    }
    QString Trace() const { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }
    bool Keys(const QStringList& K) { return e2e::Keys(X.Display, Window, K); }
    // Keys to whatever holds the keyboard now (a pop-up list), without moving the focus first.
    void KeysToPopup(const QStringList& K) { Xdotool(X.Display, QStringList{"key", "--clearmodifiers"} + K); }
    // The caret to the start of a 1-based line from the top.
    void ToLine(int Line) {
        QStringList k{"ctrl+Home"};
        for (int i = 1; i < Line; ++i) k << "Down";
        EXPECT_TRUE(Keys(k)) << "the keys to line " << Line << " were not all sent";
    }
    // Saves and waits until the file's Line (1-based) reads Text.
    bool SavedLine(const QString& Path, int Line, const QByteArray& Text) {
        Keys({"ctrl+s"});
        QList<QByteArray> lines;
        const bool ok = WaitFor([&] {
            lines = ReadAll(Path).split('\n');
            return lines.size() >= Line && lines[Line - 1] == Text;
        }, 5000);
        EXPECT_TRUE(ok) << "line " << Line << ": " << (lines.size() >= Line ? lines[Line - 1].constData() : "(none)")
                        << " expected " << Text.constData();
        return ok;
    }
    // The last place the trace gave for a control or editor, from the trace text after Mark.
    QRect LastRect(const QString& Prefix, qsizetype Mark = 0) const {
        QRect r;
        for (const QString& line : Trace().mid(Mark).split(u'\n'))
            if (line.contains(Prefix)) r = EditorRect(line);
        return r;
    }
    void Click(const QPoint& At, int Button = 1) {
        Xdotool(X.Display, {"mousemove", "--window", QString::number(Window), QString::number(At.x()), QString::number(At.y()),
                            "click", QString::number(Button)});
    }
};

}  // namespace bookmarks_e2e

using namespace bookmarks_e2e;

TEST(BookmarksXvfb, NumberedBookmarksLineMarksTheListAndTheSetPopup) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString path = docs.path() + "/three-hundred.txt";
    PutTestFile(path, Numbered(300));
    TBookmarkRun r({path});
    ASSERT_TRUE(r.Ok) << r.Q->readAll().constData();

    // Bookmark 3 on line 10, away to the end, back by Ctrl+3.
    r.ToLine(10);
    r.Keys({"ctrl+shift+3", "ctrl+End", "ctrl+3", "X"});
    ASSERT_TRUE(r.SavedLine(path, 10, "Xline 10"));

    // Line marks on 50 and 200; F2 from the last mark wraps to the first, Alt+F2 from the first to the last.
    r.ToLine(50);
    r.Keys({"ctrl+F2"});
    r.ToLine(200);
    r.Keys({"ctrl+F2", "F2", "N"});
    EXPECT_TRUE(r.SavedLine(path, 10, "NXline 10"));
    r.Keys({"Home", "alt+F2", "P"});
    EXPECT_TRUE(r.SavedLine(path, 200, "Pline 200"));

    // The bookmark list: the three marked lines, the numbered one with its number; Enter on the second row.
    const qsizetype mark = r.Trace().size();
    r.Keys({"shift+F2"});
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("FindBookmarkNote() - Rows: 3|10|58; |50|58; |200|58"); },
                        5000))
        << r.Trace().mid(mark).toStdString();
    // The rows are traced before the list is made: the keys wait until the list is shown (its dialog trace), or
    // on a loaded machine they reach the editor instead.
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("| ListView | Rect="); }, 10000))
        << r.Trace().mid(mark).toStdString();
    QThread::msleep(300);
    r.KeysToPopup({"Down", "Return"});
    QThread::msleep(200);
    r.Keys({"Q"});
    EXPECT_TRUE(r.SavedLine(path, 50, "Qline 50"));

    // Bookmark 3 off again, 0 and 5 on: the set popup offers 1-4 and 6-9 (0 and 5 disabled); 6 takes the caret
    // line's place of 5.
    r.Keys({"ctrl+3", "ctrl+shift+3"});
    r.ToLine(20);
    r.Keys({"ctrl+shift+0"});
    r.ToLine(30);
    r.Keys({"ctrl+shift+5"});
    QThread::msleep(200);
    const QRect button = r.LastRect("Toolbar button LTBSetBm");
    ASSERT_GT(button.width(), 0) << "the set button's place is not in the trace";
    ASSERT_TRUE(ChooseInMenu(r.X.Display, r.Copy.TraceFile(), [&] { r.Click(QPoint(button.x() + button.width() / 4, button.center().y())); },
                             {"PopupMenuBook", "Bookmark6"}));
    for (const char* off : {"Bookmark0", "Bookmark5"})
        EXPECT_TRUE(TracedMenuLine(r.Copy.TraceFile(), 0, "PopupMenuBook", QStringLiteral("Name=") + off, 0).contains(" | Enabled=0 | ")) << off;
    QThread::msleep(300);
    r.Keys({"ctrl+Home", "ctrl+5", "ctrl+6", "S"});
    EXPECT_TRUE(r.SavedLine(path, 30, "Sline 30"));
    r.Keys({"ctrl+Home", "ctrl+0", "Z"});
    EXPECT_TRUE(r.SavedLine(path, 20, "Zline 20"));
}

TEST(BookmarksXvfb, BackAndForwardInADocumentAndIntoAClosedOne) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString a = docs.path() + "/a.txt", b = docs.path() + "/b.txt";
    PutTestFile(a, Numbered(300));
    PutTestFile(b, "one\ntwo\nthree");
    TBookmarkRun r({a, b});   // the tabs in this order, b.txt active
    ASSERT_TRUE(r.Ok) << r.Q->readAll().constData();
    const QRect editor = r.LastRect("PageControlChanged() - Active: " + b);
    ASSERT_GT(editor.width(), 300);
    const QPoint tabA(editor.x() + 20, editor.y() - 14), tabB(editor.x() + 110, editor.y() - 14);
    qsizetype mark = r.Trace().size();
    r.Click(tabA);
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("PageControlChanged() - Active: " + a); }, 5000));
    QThread::msleep(200);

    // Ctrl+End jumps further than the threshold; Back returns to line 1, Forward to the end.
    r.Keys({"ctrl+End"});
    QThread::msleep(100);
    r.Keys({"alt+Left", "A"});
    ASSERT_TRUE(r.SavedLine(a, 1, "Aline 1"));
    r.Keys({"alt+Right", "E"});
    ASSERT_TRUE(r.SavedLine(a, 300, "Eline 300"));

    // b.txt through its tab, then a.txt's tab again and Ctrl+F4 closes it.
    mark = r.Trace().size();
    r.Click(tabB);
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("PageControlChanged() - Active: " + b); }, 5000));
    mark = r.Trace().size();
    r.Click(tabA);
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("PageControlChanged() - Active: " + a); }, 5000));
    mark = r.Trace().size();
    r.Keys({"ctrl+F4"});
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("PageControlChanged() - Active: " + b); }, 5000));
    QThread::msleep(300);

    // Back twice: the first stays in b.txt (its place was recorded when a.txt's tab was chosen), the second
    // opens a.txt again with the caret on the line it was left on.
    mark = r.Trace().size();
    r.Keys({"alt+Left"});
    QThread::msleep(200);
    r.Keys({"alt+Left"});
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("Loaded: " + a); }, 10000)) << r.Trace().mid(mark).toStdString();
    QThread::msleep(300);
    r.Keys({"R"});
    EXPECT_TRUE(r.SavedLine(a, 300, "REline 300"));
    EXPECT_EQ(ReadAll(b), "one\ntwo\nthree");
}

// The bookmarks panel as a new user tries it: opened from the menu search; two line marks and bookmark 3 list
// three rows in line order with "3" in the mark column; a double click puts the caret on its line; two rows
// selected and Delete remove both marks; Copy bookmarked lines pasted into a new document gives those lines;
// Clear leaves no row, also for a line with both marks. Column mode by Alt+C checks Edit > Column mode and
// enables Edit > Column; a click inside a selection, and a drag cancelled with Escape, put the caret at the
// pointer and drop the selection.
TEST(BookmarksXvfb, ThePanelListsDeletesCopiesAndClearsAndColumnModeAndClicksInASelection) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString path = docs.path() + "/marks.txt";
    QByteArray text;
    for (int i = 1; i <= 40; ++i) text += "alpha beta gamma delta " + QByteArray::number(i) + "\n";
    PutTestFile(path, text);
    TBookmarkRun r({path});
    ASSERT_TRUE(r.Ok) << r.Q->readAll().constData();
    auto rows = [&](qsizetype From) {
        const QString t = r.Trace();
        const qsizetype at = t.lastIndexOf("BookmarksPanel rows: ");
        if (at < From) return QString("(none)");
        return t.mid(at + 21, t.indexOf(u'\n', at) - at - 21).trimmed();
    };
    auto waitRows = [&](const QString& Expected, qsizetype From) {
        return WaitFor([&] { return rows(From) == Expected; }, 5000);
    };
    auto place = [&](const QString& Prefix) { return r.LastRect(Prefix); };
    auto line = [&](int Line) { return QString("alpha beta gamma delta %1").arg(Line); };

    // View > Panels > Bookmarks through the menu search. (Given once: the entry again would hide a panel that is
    // slow to come.)
    ASSERT_TRUE(RunMenuSearch(r.X.Display, r.Window, r.Copy.TraceFile(), QStringLiteral("Panels \u2192 Bookmarks")))
        << r.Trace().right(1500).toStdString();
    ASSERT_TRUE(WaitFor([&] { return r.Trace().contains("BookmarksPanel button bmAdd"); }, 15000))
        << r.Trace().right(1500).toStdString();

    qsizetype mark = r.Trace().size();
    r.ToLine(4);
    r.Keys({"ctrl+F2"});
    r.ToLine(8);
    r.Keys({"ctrl+F2"});
    r.ToLine(6);
    r.Keys({"ctrl+shift+3"});
    ASSERT_TRUE(waitRows("|" + line(4) + "|4; 3|" + line(6) + "|6; |" + line(8) + "|8", mark)) << rows(mark).toStdString();
    QThread::msleep(400);
    {
        const QRect row = place("BookmarksPanel row 6 |");
        ASSERT_TRUE(row.isValid());
        const QImage img = GrabWindow(r.X.Display, r.Window, row);
        EXPECT_FALSE(InkColumns(img, img.rect()).empty()) << "the row is drawn";
    }

    // A double click on the row of line 6, away from it first: the caret goes there.
    r.Keys({"ctrl+End"});
    const QRect row6 = place("BookmarksPanel row 6 |");
    Xdotool(r.X.Display, {"mousemove", "--window", QString::number(r.Window), QString::number(row6.x() + 60), QString::number(row6.center().y())});
    QThread::msleep(100);
    Xdotool(r.X.Display, {"click", "--repeat", "2", "--delay", "80", "1"});
    QThread::msleep(400);
    Xdotool(r.X.Display, {"key", "--clearmodifiers", "Home", "X"});
    EXPECT_TRUE(r.SavedLine(path, 6, ("X" + line(6)).toUtf8()));

    // Rows 4 and 8 selected (click, Ctrl+click) and Delete: only bookmark 3 stays.
    mark = r.Trace().size();
    const QRect row4 = place("BookmarksPanel row 4 |"), row8 = place("BookmarksPanel row 8 |");
    r.Click(QPoint(row4.x() + 60, row4.center().y()));
    QThread::msleep(200);
    Xdotool(r.X.Display, {"mousemove", "--window", QString::number(r.Window), QString::number(row8.x() + 60), QString::number(row8.center().y())});
    Xdotool(r.X.Display, {"keydown", "ctrl", "click", "1", "keyup", "ctrl"});
    ASSERT_TRUE(WaitFor([&] { return rows(mark).count("|*") == 2; }, 5000)) << rows(mark).toStdString();
    QRect del;
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("BookmarksPanel button bmDelete | Enabled=1"); }, 5000));
    del = place("BookmarksPanel button bmDelete |");
    r.Click(del.center());
    ASSERT_TRUE(waitRows("3|X" + line(6) + "|6", mark)) << rows(mark).toStdString();
    // F2 from line 2 passes line 4 now: the next mark is bookmark 3 on line 6.
    const QRect editor = place("PageControlChanged() - Active: " + path);
    ASSERT_GT(editor.width(), 300);
    const QPoint inEditor(editor.x() + 150, editor.center().y());
    r.Click(inEditor);
    QThread::msleep(200);
    r.ToLine(2);
    r.Keys({"F2", "Home", "F"});
    EXPECT_TRUE(r.SavedLine(path, 6, ("FX" + line(6)).toUtf8()));

    // A line mark on line 6 too (one row, empty mark column) and one on line 10; Copy bookmarked lines, then a
    // new document takes them with Ctrl+V.
    mark = r.Trace().size();
    r.ToLine(6);
    r.Keys({"ctrl+F2"});
    r.ToLine(10);
    r.Keys({"ctrl+F2"});
    ASSERT_TRUE(waitRows("|FX" + line(6) + "|6; |" + line(10) + "|10", mark)) << rows(mark).toStdString();
    QThread::msleep(300);
    r.Click(place("BookmarksPanel button bmCopyBookmarkedLines |").center());
    QThread::msleep(300);
    r.Click(inEditor);
    QThread::msleep(200);
    r.Keys({"ctrl+n"});
    QThread::msleep(500);
    r.Keys({"ctrl+v", "ctrl+s"});
    const QString copied = docs.path() + "/copied.txt";
    ASSERT_TRUE(AnswerNameDialog(r.X.Display, "^Save As$", copied));
    EXPECT_TRUE(WaitFor([&] { const QByteArray b = ReadAll(copied); return b.contains(("FX" + line(6)).toUtf8()) && b.contains(line(10).toUtf8()); }, 5000))
        << ReadAll(copied).constData();
    EXPECT_FALSE(ReadAll(copied).contains(line(4).toUtf8()));

    // Back to the marked document (its tab is the first): Clear leaves no row; bookmark 3 is gone with the mark
    // of its line.
    r.Keys({"ctrl+w"});
    mark = r.Trace().size();
    ASSERT_TRUE(waitRows("|FX" + line(6) + "|6; |" + line(10) + "|10", 0)) << rows(0).toStdString();
    r.Click(place("BookmarksPanel button bmClear |").center());
    ASSERT_TRUE(waitRows("", mark)) << rows(mark).toStdString();
    r.Click(inEditor);
    QThread::msleep(200);
    r.Keys({"ctrl+End", "ctrl+3", "Z"});
    EXPECT_TRUE(r.SavedLine(path, 41, "Z"));

    // Alt+C: Edit > Column mode checked and Edit > Column enabled; again: both back.
    auto editMenu = [&](const char* Entry) {
        mark = r.Trace().size();
        r.Keys({"alt+e"});
        QString state;
        WaitFor([&] {
            const QString t = r.Trace().mid(mark);
            const QString m = QString("EditMenu - %1 | ").arg(Entry);
            const qsizetype at = t.lastIndexOf(m);
            if (at < 0) return false;
            state = t.mid(at + m.size(), t.indexOf(u'\n', at) - at - m.size()).section(u' ', 0, 0);
            return true;
        }, 5000);
        Xdotool(r.X.Display, {"key", "Escape"});
        QThread::msleep(300);
        return state;
    };
    EXPECT_EQ(editMenu("mEditColumn"), "Enabled=0");
    r.Keys({"alt+c"});
    QThread::msleep(300);
    EXPECT_EQ(editMenu("mEditColumn"), "Enabled=1");
    {
        mark = r.Trace().size();
        r.Keys({"alt+e"});
        EXPECT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("EditMenu - EditBlockSelect | Checked=1"); }, 5000));
        Xdotool(r.X.Display, {"key", "Escape"});
        QThread::msleep(300);
    }
    r.Keys({"alt+c"});
    QThread::msleep(300);
    EXPECT_EQ(editMenu("mEditColumn"), "Enabled=0");

    // The whole text selected: a click in it puts the caret there and drops the selection, so the typed letter
    // goes in and nothing is replaced.
    const QByteArray before = ReadAll(path);
    r.Keys({"ctrl+a"});
    r.Click(QPoint(editor.x() + 150, editor.center().y()));
    QThread::msleep(300);
    Xdotool(r.X.Display, {"key", "--clearmodifiers", "Q"});
    QByteArray now;
    EXPECT_TRUE(WaitFor([&] {
        r.Keys({"ctrl+s"});
        now = ReadAll(path);
        return now.size() == before.size() + 1 && now.count('Q') == before.count('Q') + 1;
    }, 5000)) << now.constData();

    // Again with a drag from inside the selection, cancelled with Escape: the same, at the pointer.
    const QByteArray before2 = ReadAll(path);
    r.Keys({"ctrl+a"});
    const QPoint from(editor.x() + 120, editor.center().y() - 40);
    Xdotool(r.X.Display, {"mousemove", "--window", QString::number(r.Window), QString::number(from.x()), QString::number(from.y())});
    QThread::msleep(100);
    Xdotool(r.X.Display, {"mousedown", "1"});
    QThread::msleep(150);
    mark = r.Trace().size();
    for (int d = 5; d <= 60; d += 5) {
        Xdotool(r.X.Display, {"mousemove", "--window", QString::number(r.Window), QString::number(from.x() + d), QString::number(from.y() + d)});
        QThread::msleep(30);
    }
    // Escape once the drag runs, the button up once it has ended, the letter once the window holds the focus: on a
    // loaded machine the fixed pauses were outrun and the letter did not arrive.
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("TextDrag() - Started: "); }, 10000))
        << r.Trace().mid(mark).toStdString();
    Xdotool(r.X.Display, {"key", "Escape"});
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(mark).contains("TextDrag() - Ended: none |"); }, 10000))
        << r.Trace().mid(mark).toStdString();
    Xdotool(r.X.Display, {"mouseup", "1"});
    ASSERT_TRUE(RefocusMainWindow(r.X.Display, r.Window, r.Copy.TraceFile()));
    r.Keys({"W"});
    EXPECT_TRUE(WaitFor([&] {
        r.Keys({"ctrl+s"});
        now = ReadAll(path);
        return now.size() == before2.size() + 1 && now.count('W') == before2.count('W') + 1;
    }, 5000)) << now.constData();
}
