// The real program under Xvfb with a 20 MB one-line JSON file (140,000 small objects, as json.dumps writes them) in
// a fresh data folder: the line is force-wrapped at 8,192 characters; End on any row goes to the line's end (the rows
// only cut the line for showing it) and Home to the line's start, so characters typed there are saved at the line's
// end and at its start; after a character typed at the line's start and taken back every row on screen is a
// full one (its text reaches the editor's right edge: no splinter row).
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace LongLine_test {

QByteArray JsonLine(int objects = 140000) {
    QByteArray b = "[";
    for (int i = 0; i < objects; ++i) {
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

    // End on the third row: Z is typed at the line's end; back on the third row, Home: Y at the line's start (its
    // rows are one line for the caret, Home as End).
    ASSERT_TRUE(Keys(x.Display, window, {"ctrl+Home", "Down", "Down", "End", "Z", "ctrl+Home", "Down", "Down", "Home", "Y",
                                         "ctrl+s"}));
    QByteArray saved;
    ASSERT_TRUE(WaitFor([&] { return (saved = ReadAll(path)).size() == json.size() + 2; }, 30000)) << saved.size();
    const qsizetype z = saved.indexOf('Z'), y = saved.indexOf('Y');
    QByteArray expected = json + "Z";
    expected.insert(0, 'Y');
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, json.size() + 1);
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

// The same kind of line arriving by a paste, as a user does it: copied from the opened file into a new document.
// It gets the rows the loaded line has: End on the second row and a key put the key at the line's end; Ctrl+Home
// and a key put it at the text's start; Ctrl+S (Save As) saves exactly that. Each key shows on screen before the
// next goes (the window answers throughout).
TEST(LongLineXvfb, APastedLongLineTakesKeysAndSaves) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    for (const int objects : {14000, 140000}) {
        SCOPED_TRACE(objects);
        TXvfb x;
        ASSERT_TRUE(x.Start());
        TChild wm;
        StartOpenbox(x.Display, wm);
        TPortableCopy copy;
        ASSERT_TRUE(copy.Ok);
        copy.EnableTrace(true);
        ASSERT_TRUE(copy.InstallDataFolder(QString()));
        const QString big = copy.Root() + "/docs/big.json", saved = copy.Root() + "/docs/pasted.json";
        const QByteArray json = JsonLine(objects);
        PutTestFile(big, json);
        TChild q;
        copy.Start(q, {big}, copy.Environment("xcb", x.Display));
        const auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
        ASSERT_TRUE(WaitFor([&] { return trace().contains("Loaded: " + big + " |"); }, 120000)) << trace().right(1500).toStdString();
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 30000));
        QRect editor;
        ASSERT_TRUE(WaitFor([&] {
            const QString t = trace();
            const qsizetype at = t.lastIndexOf("PageControlChanged() - Active: " + big);
            editor = at < 0 ? QRect() : EditorRect(t.mid(at, t.indexOf(u'\n', at) - at));
            return editor.width() > 300;
        }, 30000));
        const QRect area(0, 0, editor.right() + 1, editor.bottom() + 1);
        Keys(x.Display, window, {"ctrl+a", "ctrl+c", "ctrl+n"});
        ASSERT_TRUE(WaitFor([&] { return trace().contains("NewTextFile() - "); }, 30000)) << trace().right(1500).toStdString();
        QThread::msleep(300);
        QImage shot = GrabWindow(x.Display, window, area);
        // Each key is answered on screen (the view changes) before the next one goes.
        QElapsedTimer took;
        for (const char* key : {"ctrl+v", "ctrl+Home", "Down", "End", "Z", "ctrl+Home", "Q"}) {
            took.start();
            ASSERT_TRUE(Keys(x.Display, window, {key}));
            const QImage before = shot;
            ASSERT_TRUE(WaitFor([&] { return DifferentPixels(shot = GrabWindow(x.Display, window, area), before) > 0; }, 120000))
                << key << ": the window did not answer";
            fprintf(stderr, "%d objects, %s: %lld ms\n", objects, key, took.elapsed());
        }
        const QString shots = qEnvironmentVariableIsSet("QV_E2E_SHOTS") ? qEnvironmentVariable("QV_E2E_SHOTS") : QDir::currentPath();
        shot.save(shots + QStringLiteral("/long-line-pasted-%1.png").arg(objects));
        took.start();
        ASSERT_TRUE(Keys(x.Display, window, {"ctrl+s"}));
        ASSERT_TRUE(AnswerNameDialog(x.Display, "^Save As$", saved)) << "no Save As dialog";
        QByteArray bytes;
        ASSERT_TRUE(WaitFor([&] { return (bytes = ReadAll(saved)).size() == json.size() + 2; }, 120000)) << bytes.size();
        fprintf(stderr, "%d objects, ctrl+s: %lld ms\n", objects, took.elapsed());
        EXPECT_EQ(bytes.indexOf('Z'), json.size() + 1) << "End did not go to the pasted line's end";
        const QByteArray expected = "Q" + json + "Z";
        EXPECT_TRUE(bytes == expected) << "the saved text is not the pasted text and the keys";
        q.Kill();
    }
}

}  // namespace LongLine_test
