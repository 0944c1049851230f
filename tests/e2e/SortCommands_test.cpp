// The line sorts of the Format menu in the real program under Xvfb, as a user reaches them: a keyboard selection
// sorted through Format > Sort > Ascending and Ctrl+Z taking it back; then three blocks selected with the mouse
// (the second and third with Ctrl held, one caret each) sorted by the same entry, each block on its own, and one
// Ctrl+Z restoring all three. The saved bytes show each state.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

TEST(SortCommandsXvfb, FormatSortAscendingOnASelectionAndAtThreeCarets) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n"));
    const QString path = copy.Root() + "/docs/blocks.txt";
    // Words without descenders, so that every line is a band of ink of its own.
    const QByteArray original = "melon\nbanana\nkiwi\ndate\nX\nzeta\nalice\nnu\nX\nthree\none\ntwo\n";
    PutTestFile(path, original);
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {path}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 30000)) << q->readAll().constData();
    const QString active = QStringLiteral("PageControlChanged() - Active: ") + path;
    QRect r;
    ASSERT_TRUE(WaitFor([&] {
        const QString trace = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
        const qsizetype at = trace.lastIndexOf(active);
        if (at >= 0) r = EditorRect(trace.mid(at, trace.indexOf(u'\n', at) - at));
        return r.width() > 300 && r.height() > 200;
    }, 30000));
    QThread::msleep(300);
    QByteArray now;
    auto saved = [&](const QByteArray& expected) {
        Keys(x.Display, window, {"ctrl+s"});
        return WaitFor([&] { return (now = ReadAll(path)) == expected; }, 5000);
    };
    auto sortAscending = [&] {
        ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"FormatMenu", "mFormatSort", "mFormatAsc"}));
        QThread::msleep(400);
    };

    // The first four lines selected with the keyboard (up to the start of the fifth) and sorted.
    Keys(x.Display, window, {"ctrl+Home", "shift+Down", "shift+Down", "shift+Down", "shift+Down"});
    sortAscending();
    EXPECT_TRUE(saved("banana\ndate\nkiwi\nmelon\nX\nzeta\nalice\nnu\nX\nthree\none\ntwo\n")) << now.constData();
    Keys(x.Display, window, {"ctrl+z"});
    EXPECT_TRUE(saved(original)) << now.constData();

    // The rows on the screen, from the ink right of the gutter.
    std::vector<std::pair<int, int>> rows;
    QImage img;
    ASSERT_TRUE(WaitFor([&] {
        img = GrabWindow(x.Display, window, r);
        rows.clear();
        for (const auto& band : InkRows(img, QRect(39, 0, 60, img.height() * 2 / 3)))
            if (band.second - band.first >= 4) rows.push_back(band);
        return rows.size() == 12;
    }, 10000)) << rows.size() << (img.save(QDir::tempPath() + "/sort-rows.png") ? " (picture: sort-rows.png)" : "");
    auto rowY = [&](int i) {
        const int h = (rows[11].first - rows[0].first) / 11;
        const int at = std::min(i, 11);
        return (rows[size_t(at)].first + rows[size_t(at)].second) / 2 + (i - at) * h;
    };
    const QPoint o = WindowTopLeft(x.Display, window) + r.topLeft();
    const QString left = QString::number(o.x() + 41);
    auto y = [&](int row) { return QString::number(o.y() + rowY(row)); };
    Xdotool(x.Display, {"windowfocus", "--sync", QString::number(window)});
    // Block one dragged plainly, blocks two and three with Ctrl: each from the start of its first line to the start
    // of the line after it.
    Xdotool(x.Display, {"mousemove", left, y(0), "click", "1"});
    Xdotool(x.Display, {"mousemove", left, y(0), "mousedown", "1", "mousemove", left, y(2), "mousemove", left, y(4),
                        "mouseup", "1"});
    QThread::msleep(200);
    for (const auto& [from, to] : {std::pair{5, 8}, std::pair{9, 12}}) {
        Xdotool(x.Display, {"keydown", "ctrl", "mousemove", left, y(from), "mousedown", "1", "mousemove", left,
                            y(from + 1), "mousemove", left, y(to), "mouseup", "1", "keyup", "ctrl"});
        QThread::msleep(200);
    }
    sortAscending();
    EXPECT_TRUE(saved("banana\ndate\nkiwi\nmelon\nX\nalice\nnu\nzeta\nX\none\nthree\ntwo\n")) << now.constData();
    Keys(x.Display, window, {"ctrl+z"});
    EXPECT_TRUE(saved(original)) << now.constData();
}
