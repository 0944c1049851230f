// The document annotation bar in the real program under Xvfb: beside an edited file it shows the saved and the
// unsaved change of the history in two colours and the caret line across, and a click low on the bar puts the
// caret on the line that height stands for.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace annotation_e2e {

QByteArray CountedLines(int Count) {
    QByteArray b;
    for (int i = 1; i <= Count; ++i) b += "line " + QByteArray::number(i) + (i < Count ? "\n" : "");
    return b;
}

// The rows of a bar column whose colour is not the background's, as runs (first row, rows).
std::vector<std::pair<int, int>> MarkedRows(const QImage& Bar, int Column, QRgb Background) {
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < Bar.height(); ++y) {
        if (Bar.pixel(Column, y) == Background) continue;
        if (!runs.empty() && runs.back().first + runs.back().second == y)
            ++runs.back().second;
        else
            runs.push_back({y, 1});
    }
    return runs;
}

}  // namespace annotation_e2e

using namespace annotation_e2e;

TEST(AnnotationBarXvfb, TheDocumentBarShowsTheChangeHistoryAndAClickMovesTheCaret) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString path = docs.path() + "/history.txt";
    PutTestFile(path, CountedLines(120));
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n"));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {path}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    const auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    ASSERT_TRUE(WaitFor([&] { return trace().contains("Loaded: " + path); }, 10000));
    QThread::msleep(300);
    const auto keys = [&](const QStringList& K) { return Keys(x.Display, window, K); };
    const auto savedLine = [&](int Line, const QByteArray& Text) {
        keys({"ctrl+s"});
        QList<QByteArray> lines;
        const bool ok = WaitFor([&] {
            lines = ReadAll(path).split('\n');
            return lines.size() >= Line && lines[Line - 1] == Text;
        }, 5000);
        EXPECT_TRUE(ok) << "line " << Line << ": " << (lines.size() >= Line ? lines[Line - 1].constData() : "(none)");
        return ok;
    };

    // Line 5 changed and saved, line 10 changed since; the caret to the last line.
    keys({"ctrl+Home", "Down", "Down", "Down", "Down", "X"});
    ASSERT_TRUE(savedLine(5, "Xline 5"));
    keys({"Down", "Down", "Down", "Down", "Down", "Y", "ctrl+End"});

    // The editor's place when the document was shown; the bar takes the right 20 pixels of it.
    const QString active = "PageControlChanged() - Active: " + path;
    const QString t = trace();
    const qsizetype at = t.lastIndexOf(active);
    const QRect editor = at < 0 ? QRect() : EditorRect(t.mid(at, t.indexOf(u'\n', at) - at));
    ASSERT_GT(editor.width(), 100) << "the editor's place is not in the trace";

    // View > Document annotation bar, through the menu search.
    ASSERT_TRUE(RunMenuSearch(x.Display, window, copy.TraceFile(), "Document annotation bar"));
    const QRect barArea(editor.right() - 19, editor.y(), 20, editor.height());
    QImage bar;
    QRgb back = 0;
    std::vector<std::pair<int, int>> caret;
    // The caret stroke is the only one that reaches the bar's first column.
    ASSERT_TRUE(WaitFor([&] {
        bar = GrabWindow(x.Display, window, barArea);
        if (bar.isNull()) return false;
        back = bar.pixel(10, 5);
        caret = MarkedRows(bar, 0, back);
        return caret.size() == 1 && caret[0].second == 2;
    }, 5000)) << "no caret stroke on the bar";
    bar.save(copy.Root() + "/bar.png");

    // The whole document over the whole bar: line L stands at 1 + floor(L * H / M), the caret stroke on line 119
    // gives the scale, and it stands at 119 / 120 of the height.
    const double scale = (caret[0].first - 1) / 119.0;
    ASSERT_GT(scale, 1.0);
    EXPECT_NEAR(double(caret[0].first) / barArea.height(), 119.0 / 120, 0.03);
    const auto y = [&](int Line) { return 1 + int(Line * scale); };
    const QRgb saved = bar.pixel(3, y(4) + 1), unsaved = bar.pixel(3, y(9) + 1);
    EXPECT_NE(saved, back) << "the saved change of line 5";
    EXPECT_NE(unsaved, back) << "the unsaved change of line 10";
    EXPECT_NE(saved, unsaved) << "saved and unsaved changes in their own colours";
    EXPECT_EQ(bar.pixel(3, y(7)), back) << "no change between them";
    EXPECT_EQ(bar.pixel(3, y(60)), back);
    EXPECT_EQ(bar.pixel(0, y(4) + 1), back) << "the change strokes leave the first column free";

    // A click on the height of line 81 puts the caret at the start of that line.
    const QPoint click(barArea.x() + 10, barArea.y() + int(1 + 80.5 * scale));
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(click.x()),
                        QString::number(click.y()), "click", "1"});
    QThread::msleep(300);
    keys({"Q"});
    EXPECT_TRUE(savedLine(81, "Qline 81"));
    // A click at 95% of the bar's height goes to line 95% of the document (114 of 120, one either way).
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(click.x()),
                        QString::number(barArea.y() + int(barArea.height() * 0.95)), "click", "1"});
    QThread::msleep(300);
    keys({"W", "ctrl+s"});
    int clicked = -1;
    EXPECT_TRUE(WaitFor([&] {
        const QList<QByteArray> lines = ReadAll(path).split('\n');
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith("Wline")) clicked = i + 1;
        return clicked > 0;
    }, 5000));
    EXPECT_NEAR(clicked, 115, 2) << "the line at 95% of the height";
    for (int i = 0; i < 3 && q->state() == QProcess::Running; ++i) {
        keys({"ctrl+q"});
        q->waitForFinished(5000);
    }
}
