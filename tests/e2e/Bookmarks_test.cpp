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
        Keys(k);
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
    QThread::msleep(300);
    r.KeysToPopup({"Down", "Return"});
    QThread::msleep(200);
    r.Keys({"Q"});
    EXPECT_TRUE(r.SavedLine(path, 50, "Qline 50"));

    // Bookmark 3 off again, 0 and 5 on: the set popup offers 1-4 and 6-9, so the fifth step down is 6, which
    // takes the caret line's place of 5.
    r.Keys({"ctrl+3", "ctrl+shift+3"});
    r.ToLine(20);
    r.Keys({"ctrl+shift+0"});
    r.ToLine(30);
    r.Keys({"ctrl+shift+5"});
    QThread::msleep(200);
    const QRect button = r.LastRect("Toolbar button LTBSetBm");
    ASSERT_GT(button.width(), 0) << "the set button's place is not in the trace";
    r.Click(QPoint(button.x() + button.width() / 4, button.center().y()));
    QThread::msleep(500);
    r.KeysToPopup({"Down", "Down", "Down", "Down", "Down", "Return"});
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
