// The real program under Xvfb with a 20 MB one-line JSON file (140,000 small objects, as json.dumps writes them) in
// a fresh data folder: the line is force-wrapped at 8,192 characters; End and Home keep the caret on its row, so
// characters typed there are saved at a row's end and start; after a character typed at the line's start
// and taken back every row on screen is a full one (its text reaches the editor's right edge: no splinter row).
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace LongLine_test {

QByteArray JsonLine() {
    QByteArray b = "[";
    for (int i = 0; i < 140000; ++i) {
        if (i > 0) b += ", ";
        b += "{\"id\": " + QByteArray::number(i) + ", \"name\": \"item " + QByteArray::number(i) +
             "\", \"quote\": \"say \\\"qu\\\"\", \"path\": \"C:\\\\data\\\\" + QByteArray::number(i % 97) +
             "\", \"tags\": [\"alpha\", \"beta\", \"gamma\"], \"value\": " + QByteArray::number(i * 7 % 1000) + ".5}";
    }
    return b + "]";
}

TEST(LongLineXvfb, ForceWrappedRowsStayFullAfterAnEditAtTheStart) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    const QString path = copy.Root() + "/docs/big.json";
    const QByteArray json = JsonLine();
    ASSERT_GT(json.size(), 19'000'000);
    PutTestFile(path, json);
    TChild q;
    copy.Start(q, {path}, copy.Environment("xcb", x.Display));
    const auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    ASSERT_TRUE(WaitFor([&] { return trace().contains("LoadFile() - Loaded: " + path + " |"); }, 120000)) << trace().right(1500).toStdString();
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 30000));
    const QString active = "PageControlChanged() - Active: " + path;
    QRect editor;
    ASSERT_TRUE(WaitFor([&] {
        const QString t = trace();
        const qsizetype at = t.lastIndexOf(active);
        editor = at < 0 ? QRect() : EditorRect(t.mid(at, t.indexOf(u'\n', at) - at));
        return editor.width() > 300;
    }, 30000)) << "the editor's place is not in the trace";
    const QString shots = qEnvironmentVariableIsSet("QV_E2E_SHOTS") ? qEnvironmentVariable("QV_E2E_SHOTS") : QDir::currentPath();

    // End on the third row: Z is typed at its end (and goes on with the caret to the row after it, the third one
    // being full); Up and Home: Y at the start of the third row.
    ASSERT_TRUE(Keys(x.Display, window, {"ctrl+Home", "Down", "Down", "End", "Z", "Up", "Home", "Y", "ctrl+s"}));
    QByteArray saved;
    ASSERT_TRUE(WaitFor([&] { return (saved = ReadAll(path)).size() == json.size() + 2; }, 30000)) << saved.size();
    const qsizetype z = saved.indexOf('Z'), y = saved.indexOf('Y');
    QByteArray expected = json;
    expected.insert(3 * 8192, 'Z');
    expected.insert(2 * 8192, 'Y');
    EXPECT_EQ(y, 2 * 8192);
    EXPECT_EQ(z, 3 * 8192 + 1);
    EXPECT_TRUE(saved == expected) << "the text around the typed characters changed";
    GrabWindow(x.Display, window, QRect(QPoint(0, 0), editor.bottomRight())).save(shots + "/long-line-typed.png");

    // A character typed at the start and taken back, each waited for on screen: the text is as it was, and every
    // row holds text from the left of the text area to its right part (a splinter row's few characters stop at
    // its left).
    const QRect area(0, 0, editor.right() + 1, editor.bottom() + 1);
    const QRect left(editor.left() + 45, editor.top() + 30, 30, editor.height() - 60);
    const QRect right(editor.right() - 80, editor.top() + 30, 40, editor.height() - 60);
    ASSERT_TRUE(Keys(x.Display, window, {"ctrl+Home"}));
    QThread::msleep(300);
    QImage shot = GrabWindow(x.Display, window, area);
    for (const char* key : {"x", "BackSpace"}) {
        ASSERT_TRUE(Keys(x.Display, window, {key}));
        const QImage before = shot;
        EXPECT_TRUE(WaitFor([&] { return DifferentPixels(shot = GrabWindow(x.Display, window, area), before) > 20; }, 10000)) << key;
    }
    QThread::msleep(500);
    shot = GrabWindow(x.Display, window, area);
    shot.save(shots + "/long-line-after-edit.png");
    const auto rows = InkRows(shot, left);
    EXPECT_GT(rows.size(), 20u);
    for (const auto& [top, bottom] : rows)
        EXPECT_FALSE(InkColumns(shot, QRect(right.left(), top, right.width(), bottom - top + 1)).empty())
            << "the row at y " << top << " ends early";

    q.Kill();
}

}  // namespace LongLine_test
