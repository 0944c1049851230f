// The real program under Xvfb edited with the mouse, as a user does it: click and type, drag over two lines,
// double and triple click, Shift+click, a click in the gutter, the wheel, then Ctrl+S; then an Alt+drag column
// block deleted with Delete. The saved bytes show each edit where the pointer put it. The text's pixel grid is
// found first by clicking into a scratch file, typing a marker and saving: where each marker lands tells the row
// and column boundaries.
#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <map>
#include <optional>

using namespace e2e;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QList<QByteArray> LinesOf(const QString& path) { return ReadAll(path).split('\n'); }

qulonglong MainWindow(const QString& display, const QString& title) {
    const QString ids = Xdotool(display, {"search", "--onlyvisible", "--name", title}, 3000);
    const QStringList list = ids.split(u'\n', Qt::SkipEmptyParts);
    return list.isEmpty() ? 0 : list.first().toULongLong();
}

class TUser {
public:
    TUser(QString display, qulonglong window) : FDisplay(std::move(display)), FWindow(window) {}
    void Focus() { Xdotool(FDisplay, {"windowfocus", "--sync", QString::number(FWindow)}, 5000); }
    void Run(const QStringList& args) { Xdotool(FDisplay, args, 10000); }
    void ClickType(QPoint p, const QString& text) {
        Run({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1", "type", "--delay", "5", text});
    }
    void Save(const QString& path, QByteArray& before) {
        Focus();
        Run({"key", "--clearmodifiers", "ctrl+s"});
        WaitFor([&] { return ReadAll(path) != before; }, 5000);
        before = ReadAll(path);
    }

private:
    QString FDisplay;
    qulonglong FWindow;
};

// The index at which `after` has one character more than `before`, or -1.
int InsertedAt(const QByteArray& before, const QByteArray& after) {
    if (after.size() != before.size() + 1) return -1;
    int i = 0;
    while (i < before.size() && before[i] == after[i]) ++i;
    return i;
}

// Where each probe's marker went: (line, column) by probe.
std::map<int, std::pair<int, int>> Landed(const QList<QByteArray>& before, const QList<QByteArray>& after,
                                          const QString& markers) {
    std::map<int, std::pair<int, int>> out;
    for (int l = 0; l < std::min(before.size(), after.size()); ++l) {
        // A line may take several markers (the row probes); each one's column is read from the final line.
        if (after[l] == before[l]) continue;
        for (int k = 0; k < markers.size(); ++k) {
            const int at = int(after[l].indexOf(char(markers[k].unicode())));
            if (at >= 0 && !before[l].contains(char(markers[k].unicode()))) out[k] = {l, at};
        }
    }
    return out;
}

}  // namespace

TEST(MouseEditingXvfb, ClicksDragsAndGutterClicksEditWhereThePointerIs) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    // The column probes below assume equal columns: plain text gets the fixed-pitch font when [Text] has none.
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[FileExt]\r\n.txt=PlainText\r\n")));
    const QString docs = copy.Root() + "/docs";
    // The scratch file: long lines of dots, so that every probe lands inside text; as many digits of line numbers as
    // the document (100 to 999 lines), so that its gutter is as wide and the text starts at the same x.
    QByteArray scratch;
    for (int i = 0; i < 150; ++i) scratch += QByteArray(100, '.') + "\r\n";
    WriteFile(docs + "/grid.txt", scratch);
    QByteArray text = "alpha beta gamma delta\r\nsecond line of text\r\nthird line here\r\nfourth line\r\n"
                      "fifth line\r\nsixth line\r\nseventh line\r\n";
    for (int i = 8; i <= 120; ++i) text += "line " + QByteArray::number(i) + " of the filler text\r\n";
    WriteFile(docs + "/mouse.txt", text);

    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {docs + "/grid.txt"}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = MainWindow(x.Display, "Quillon - .*grid")) != 0; }, 20000))
        << q->readAll().constData();
    QThread::msleep(500);
    const QPoint w = WindowTopLeft(x.Display, window);
    TUser user(x.Display, window);
    user.Focus();
    QByteArray saved = ReadAll(docs + "/grid.txt");

    // Rows: one pixel at a time at a fixed x, neighbours 20 pixels apart so that no two clicks make a double click.
    const QString rowMarks = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    // Low in the window (rows near 30), away from the rows the column probes use.
    const int y0 = w.y() + 560, xr = w.x() + 300;
    for (int i = 0; i < 40; ++i) {
        const int k = (i % 2) ? 20 + i / 2 : i / 2;
        user.ClickType(QPoint(xr, y0 + k), rowMarks.mid(k, 1));
    }
    QList<QByteArray> before = scratch.split('\n');
    user.Save(docs + "/grid.txt", saved);
    QList<QByteArray> after = saved.split('\n');
    auto rows = Landed(before, after, rowMarks);
    ASSERT_EQ(rows.size(), 40u) << saved.constData();
    std::vector<int> rowStarts;   // pixel y where a new line starts
    for (int k = 1; k < 40; ++k)
        if (rows[k].first == rows[k - 1].first + 1) rowStarts.push_back(y0 + k);
    ASSERT_GE(rowStarts.size(), 2u) << "the probes span two row boundaries";
    const int H = rowStarts[1] - rowStarts[0];
    const int firstLine = rows[rowStarts[0] - y0].first;
    auto rowY = [&](int line) { return rowStarts[0] + (line - firstLine) * H + H / 2; };

    // Columns, coarse: every 64 pixels on rows of their own (rows 2 to 11), starting right of the editor toolbar
    // and the gutter so that no probe is clamped to the line start.
    before = after;
    const QString coarseMarks = "opqrstuvwx";
    for (int k = 0; k < 10; ++k) user.ClickType(QPoint(w.x() + 200 + 64 * k, rowY(2 + k)), coarseMarks.mid(k, 1));
    user.Save(docs + "/grid.txt", saved);
    after = saved.split('\n');
    auto coarse = Landed(before, after, coarseMarks);
    ASSERT_EQ(coarse.size(), 10u);
    const double Wc = 576.0 / (coarse[9].second - coarse[0].second);
    double x0c = 0;
    for (int k = 0; k < 10; ++k) x0c += (w.x() + 200 + 64 * k - coarse[k].second * Wc) / 10;
    // Fine: one pixel at a time around the switch from column 2 to 3 and from column 40 to 41.
    auto fine = [&](int col, int firstRow, const QString& marks) {
        before = after;
        const int centre = int(x0c + (col + 0.5) * Wc);
        const int n = int(marks.size());
        for (int k = 0; k < n; ++k) user.ClickType(QPoint(centre - n / 2 + k, rowY(firstRow + k)), marks.mid(k, 1));
        user.Save(docs + "/grid.txt", saved);
        after = saved.split('\n');
        const auto got = Landed(before, after, marks);
        std::optional<int> at;
        for (int k = 1; k < n && got.size() == size_t(n); ++k)
            if (got.at(k).second == col + 1 && got.at(k - 1).second == col) at = centre - n / 2 + k;
        return at;
    };
    const std::optional<int> t2 = fine(2, 12, "0123456789yz"), t40 = fine(40, 2, "ABCDEFGHIJKLMNOPQRST");
    ASSERT_TRUE(t2 && t40) << saved.constData();
    const double W = (*t40 - *t2) / 38.0, x0 = *t2 - 2.5 * W;   // t_c: the first pixel of column c + 1
    auto colX = [&](int col) { return int(x0 + col * W + 0.5); };

    // The document, opened as a user does: Ctrl+O, the name, Return.
    user.Run({"key", "--clearmodifiers", "ctrl+o"});
    qulonglong dlg = 0;
    ASSERT_TRUE(WaitFor([&] { return (dlg = MainWindow(x.Display, "^Open$")) != 0; }, 10000));
    Xdotool(x.Display, {"windowfocus", "--sync", QString::number(dlg)}, 5000);
    QThread::msleep(300);
    user.Run({"key", "--clearmodifiers", "ctrl+a"});
    user.Run({"type", "--delay", "5", docs + "/mouse.txt"});
    user.Run({"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return MainWindow(x.Display, "Quillon - .*mouse") != 0; }, 10000));
    QThread::msleep(500);
    user.Focus();
    const QString path = docs + "/mouse.txt";
    const auto pause = [] { QThread::msleep(600); };   // longer than a double click

    user.ClickType(QPoint(colX(7), rowY(1)), "X");   // "second |line"
    pause();
    // Drag from "third |line here" to "fourth |line" and type over it.
    user.Run({"mousemove", QString::number(colX(6)), QString::number(rowY(2)), "mousedown", "1"});
    user.Run({"mousemove", QString::number(colX(3)), QString::number(rowY(3))});
    user.Run({"mousemove", QString::number(colX(7)), QString::number(rowY(3)), "mouseup", "1"});
    user.Run({"type", "Y"});
    pause();
    // Double click "gamma", triple click "fifth line" (now on line 3).
    user.Run({"mousemove", QString::number(colX(12)), QString::number(rowY(0)), "click", "--repeat", "2", "--delay",
              "60", "1", "type", "Z"});
    pause();
    user.Run({"mousemove", QString::number(colX(2)), QString::number(rowY(3)), "click", "--repeat", "3", "--delay",
              "60", "1", "type", "W"});
    pause();
    // Shift+click: "sixth line" (line 3 now) from column 1 to 5.
    user.Run({"mousemove", QString::number(colX(1)), QString::number(rowY(3)), "click", "1"});
    pause();
    user.Run({"mousemove", QString::number(colX(5)), QString::number(rowY(3)), "keydown", "shift", "click", "1",
              "keyup", "shift", "type", "S"});
    pause();
    // The gutter of "seventh line" (line 4): the whole line with its break.
    // The gutter lies right of the editor toolbar, just left of the text: 20 pixels left of column 0.
    user.ClickType(QPoint(int(x0) - 20, rowY(4)), "G");
    pause();
    // The wheel: four notches down, then a click and a letter on the first row shown.
    user.Run({"mousemove", QString::number(colX(10)), QString::number(rowY(10)), "click", "--repeat", "4", "--delay",
              "80", "5"});
    QThread::msleep(300);
    user.ClickType(QPoint(colX(0), rowY(0)), "V");
    QByteArray bytes = ReadAll(path);
    user.Save(path, bytes);

    const QList<QByteArray> lines = LinesOf(path);
    ASSERT_GT(lines.size(), 8);
    EXPECT_EQ(lines[0], "alpha beta Z delta\r");
    EXPECT_EQ(lines[1], "second Xline of text\r");
    EXPECT_EQ(lines[2], "third Yline\r");
    EXPECT_EQ(lines[3], "WSh line\r") << "triple click, then Shift+click over \"sixt\"";
    EXPECT_EQ(lines[4], "Gline 8 of the filler text\r");
    // The wheel scrolled: the first row shown now holds a later line, and the V went there.
    int v = -1;
    for (int i = 5; i < lines.size(); ++i)
        if (lines[i].startsWith('V')) v = i;
    EXPECT_GT(v, 8) << bytes.constData();
    EXPECT_EQ(lines.size(), 121 - 3) << "three lines were joined or replaced";

    // A column block: Alt+drag over columns 5 to 9 of the three rows below the V, Delete, save.
    ASSERT_GT(v, 0);
    user.Run({"mousemove", QString::number(colX(5)), QString::number(rowY(1)), "keydown", "alt", "mousedown", "1"});
    user.Run({"mousemove", QString::number(colX(7)), QString::number(rowY(2))});
    user.Run({"mousemove", QString::number(colX(9)), QString::number(rowY(3)), "mouseup", "1", "keyup", "alt"});
    user.Run({"key", "Delete"});
    bytes = ReadAll(path);
    user.Save(path, bytes);
    const QList<QByteArray> block = LinesOf(path);
    ASSERT_GT(block.size(), v + 4);
    for (int i = v + 1; i <= v + 3; ++i) {
        QByteArray want = lines[i];
        want.remove(5, 4);
        EXPECT_EQ(block[i], want) << "the block's characters are gone from line " << i;
    }
    EXPECT_EQ(block[v], lines[v]);
    EXPECT_EQ(block[v + 4], lines[v + 4]) << "the line below the block is intact";
}

// A plain text file on a fresh data folder, clicked as a new user does: far right of a line's end the caret goes to
// the end ("Col" is the length + 1), below the last line to that line, at the end or on the character under the
// pointer. Each click is followed by a letter and the file saved: where the letters are tells where the caret was.
TEST(MouseEditingXvfb, ClicksPastALinesEndOnAFreshDataFolderLandAtItsEnd) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace();
    const QString path = copy.Root() + "/clicks.txt";
    WriteFile(path, "1234567890123456789012345678901234567890\n123456789012345678901\n12345678901234567");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {path}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(AcceptFirstRun(x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = MainWindow(x.Display, "Quillon - .*clicks")) != 0; }, 60000));
    const QString active = QStringLiteral("PageControlChanged() - Active: ") + path;
    QRect r;
    ASSERT_TRUE(WaitFor([&] {
        const QString trace = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
        const qsizetype at = trace.lastIndexOf(active);
        if (at >= 0) r = EditorRect(trace.mid(at, trace.indexOf(u'\n', at) - at));
        return r.width() > 300 && r.height() > 200;
    }, 30000));
    // The three text rows, from the first digits of each line (right of the gutter); a dotted line is no row.
    std::vector<std::pair<int, int>> rows;
    QImage img;
    WaitFor([&] {
        img = GrabWindow(x.Display, window, r);
        rows.clear();
        for (const auto& band : InkRows(img, QRect(50, 0, 60, img.height() / 2)))
            if (band.second - band.first >= 4) rows.push_back(band);
        return rows.size() == 3;
    }, 10000);
    ASSERT_EQ(rows.size(), 3u);
    auto rowY = [&](int i) { return (rows[size_t(i)].first + rows[size_t(i)].second) / 2; };
    const int H = rowY(1) - rowY(0);
    const auto glyphs = InkColumns(img, QRect(50, rows[2].first, r.width() - 100, rows[2].second - rows[2].first + 1));
    // Counted from the line's end: the region may cut into the first digit.
    ASSERT_GE(glyphs.size(), 16u);
    const int eleventh = glyphs[glyphs.size() - 7].first;

    const QPoint w = WindowTopLeft(x.Display, window) + r.topLeft();
    TUser user(x.Display, window);
    user.Focus();
    const int farRight = r.width() - 60;
    user.ClickType(w + QPoint(farRight, rowY(1)), "A");
    QThread::msleep(600);
    user.ClickType(w + QPoint(farRight, rowY(2) + 4 * H), "B");
    QThread::msleep(600);
    // The left edge of the eleventh digit's glyph: nearer to the start of its cell than to its end.
    user.ClickType(w + QPoint(eleventh, rowY(2) + 4 * H), "C");
    QByteArray saved = ReadAll(path);
    user.Save(path, saved);
    const QList<QByteArray> lines = saved.split('\n');
    ASSERT_EQ(lines.size(), 3) << saved.constData();
    EXPECT_EQ(lines[0], "1234567890123456789012345678901234567890");
    EXPECT_EQ(lines[1], "123456789012345678901A") << "far right of the line's end: at its end";
    EXPECT_EQ(lines[2], "1234567890C1234567B") << "below the last line: on it, at its end or under the pointer";
    q->terminate();
    q->waitForFinished(10000);
}
