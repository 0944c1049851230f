// The editor's margins in the real program under Xvfb, tried as a new user would: a 120-line C++ file opened from
// the command line, the caret moved down, a character typed and the file saved. Each state of the window is read
// from its pixels and compared with the same editor rendered offscreen in this process (the program's documents
// over a data folder set up the same way, the same file opened, the same keys sent): gutter and ruler must match
// pixel for pixel, and the reference itself must show what the user is meant to see.
#include "E2eReference.h"
#include "app/documents/DocumentCommands.h"
#include "app/documents/Documents.h"
#include "common/MemIni.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

using namespace e2e;

namespace margins_test {

bool Dark(QRgb c, int Below = 160) { return qGray(c) < Below; }

// The bounding box of the dark pixels inside r.
QRect Ink(const QImage& img, const QRect& r, int Below = 160) {
    QRect box;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            if (Dark(img.pixel(x, y), Below)) box = box.united(QRect(x, y, 1, 1));
    return box;
}

// The bounding box of the pixels of colour c inside r.
QRect Pixels(const QImage& img, QRgb c, const QRect& r) {
    QRect box;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF)) box = box.united(QRect(x, y, 1, 1));
    return box;
}

// Pixels that differ inside r, and where the first one is.
struct TDiff {
    int Count = 0;
    QPoint First{-1, -1};
};
TDiff Compare(const QImage& a, const QImage& b, const QRect& r) {
    TDiff d;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF) && d.Count++ == 0) d.First = QPoint(x, y);
    return d;
}

// 12 functions of 10 lines: a head line, a brace block with a nested block, a blank line and a comment.
QByteArray SampleSource() {
    QByteArray text;
    for (int i = 0; i < 12; ++i)
        text += "int f" + QByteArray::number(i) +
                "(int x)\n{\n    int y = x * 2;\n    if (y > 3) {\n        y -= 1;\n    }\n    return y;\n}\n\n"
                "// next\n";
    return text;
}

const char* const kSettings =
    "[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.cpp=C++\r\n[C++]\r\nFile=cpp.syx\r\n[Syntaxlist]\r\nList=C++\r\n"
    "Count=1\r\n";

TEST(MarginsXvfb, GutterFoldColumnChangeBarsAndRulerMatchTheOffscreenEditor) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy, refCopy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString::fromLatin1(kSettings)));
    ASSERT_TRUE(refCopy.InstallDataFolder(QString::fromLatin1(kSettings)));
    const QByteArray source = SampleSource();
    ASSERT_EQ(source.count('\n'), 120);
    const QString file = copy.Root() + QStringLiteral("/sample.cpp");
    const QString refFile = refCopy.Root() + QStringLiteral("/sample.cpp");
    ASSERT_TRUE(WriteTestFile(file, source));
    ASSERT_TRUE(WriteTestFile(refFile, source));

    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {file}, copy.Environment(QStringLiteral("xcb"), x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000))
        << "running: " << (q->state() == QProcess::Running) << ", exit code " << q->exitCode() << "\n"
        << q->readAll().constData() << "\ntrace:\n" << ReadAll(copy.TraceFile()).right(2000).constData();
    const QString active = QStringLiteral("PageControlChanged() - Active: ") + file;
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains(active); }, 20000));
    const QString trace = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
    const qsizetype at = trace.lastIndexOf(active);
    const QRect r = EditorRect(trace.mid(at, trace.indexOf(u'\n', at) - at));
    ASSERT_GT(r.width(), 300);
    ASSERT_GT(r.height(), 300);

    TReferenceDocument ref(refCopy.DataFolder, refFile, r.size());
    ASSERT_NE(ref.Memo, nullptr);
    ASSERT_EQ(ref.Memo->size(), r.size());
    TQvDocumentMemo& m = *ref.Memo;
    // The analysis marks the fold heads; both editors wait for it.
    auto heads = [&] {
        std::vector<int> lines;
        for (int line = 0; line < m.LineCount(); ++line)
            if (m.Lines()->RowFlag(line, abNodeHead)) lines.push_back(line);
        return lines;
    };
    ASSERT_TRUE(Settle([&] { return !heads().empty(); }, 20000)) << "the analysis found no fold heads";

    // The user's keys: the caret from the start of the file to line 13, column 9 (Home and End are commands of
    // the program's keyboard map, which the arrows do not need).
    ASSERT_EQ(m.CurY(), 0);
    for (const char* key : {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down",
                            "Down", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right"}) {
        ASSERT_TRUE(Keys(x.Display, window, {key}));
        ref.Key(key[0] == 'D' ? Qt::Key_Down : Qt::Key_Right);
    }
    ASSERT_EQ(m.CurY(), 12);
    ASSERT_EQ(m.CurX(), 8);

    const int H = m.CellSizeRec().H, gw = m.GutterWidth(), top = m.RulerHeight() + 1;
    const int rows = (r.height() - top) / H - 1;   // whole rows above the horizontal bar
    ASSERT_GE(rows, 20);
    const QRect gutter(0, top, gw, rows * H), ruler(0, 0, r.width() - 40, top);
    // Pictures of a state that differs are kept for a look.
    const QString shots = QDir::tempPath() + QStringLiteral("/qv-e2e-margins-") + QString::number(QCoreApplication::applicationPid());
    // The program's window equals the reference in the margins (a first paint may still be on its way).
    auto matches = [&](const char* state, QImage& real, QImage& want) {
        Settle([] { return false; }, 300);
        want = ref.Shot();
        TDiff g, u;
        const bool same = WaitFor([&] {
            real = GrabWindow(x.Display, window, r);
            if (real.size() != want.size()) return false;
            g = Compare(real, want, gutter);
            u = Compare(real, want, ruler);
            return g.Count == 0 && u.Count == 0;
        }, 5000);
        if (!same && QDir().mkpath(shots)) {
            real.save(shots + u'/' + QLatin1String(state) + QStringLiteral("-xvfb.png"));
            want.save(shots + u'/' + QLatin1String(state) + QStringLiteral("-offscreen.png"));
        }
        EXPECT_TRUE(same) << state << ": gutter differs in " << g.Count << " pixels (first at " << g.First.x() << ","
                          << g.First.y() << "), ruler in " << u.Count << " (first at " << u.First.x() << ","
                          << u.First.y() << "); pictures in " << shots.toStdString();
        return same;
    };

    QImage real, want;
    matches("caret", real, want);
    // The number column: "1", placeholders, "-" on 5, "10", and the caret's line 13.
    const int N = std::max(15, H - 2), CW = m.Gutter()->LineChangeWidth, NM = m.Gutter()->LineNumberMargin;
    const int barLeft = gw - N - CW;
    auto label = [&](const QImage& img, int row) {
        const QRect ink = Ink(img, QRect(0, top + row * H, gw - N - CW - NM, H));
        if (ink.isEmpty()) return std::string();
        if (ink.height() <= 3) return std::string(ink.width() <= 3 ? "dot" : "dash");
        return std::string(ink.width() > m.CellSizeRec().W ? "2 digits" : "1 digit");
    };
    for (const auto& [row, want_] : {std::pair{0, "1 digit"}, {1, "dot"}, {4, "dash"}, {9, "2 digits"},
                                     {12, "2 digits"}, {13, "dot"}, {19, "2 digits"}})
        EXPECT_EQ(label(real, row), want_) << "row " << row;
    // Open markers in the fold column at the heads the analysis found, and nothing but the margin line elsewhere.
    const std::vector<int> found = heads();
    auto column = [&](const QImage& img, int row) { return img.copy(QRect(gw - N, top + row * H, N - 3, H)); };
    const QImage plainRow = column(real, 2);   // "    int y = x * 2;": no fold mark
    int shown = 0;
    for (int line : found) {
        if (line >= rows) break;
        ++shown;
        EXPECT_FALSE(m.Lines()->RowFlag(line, abNodeClosed)) << line;
        EXPECT_NE(column(real, line), plainRow) << "no fold marker on line " << line + 1;
    }
    EXPECT_GE(shown, 2);
    // The ruler: a tick per cell in its lowest rows, labels in its upper part, the caret mark above the caret.
    const int b = m.RulerHeight(), cw = m.CellSizeRec().W, cx = int(m.CaretX());
    int ticks = 0;
    for (int xx = gw + 1; xx < r.width() - 40; xx += cw) ticks += Dark(real.pixel(xx, b - 2), 220);
    EXPECT_GT(ticks, 30);
    EXPECT_FALSE(Ink(real, QRect(gw + 1 + 10 * cw - 6, 3, 12, b - 10), 220).isEmpty()) << "no label 10";
    EXPECT_TRUE(Ink(real, QRect(gw + 1 + 5 * cw - 6, 3, 12, b - 10), 220).isEmpty()) << "a label at 5";
    ASSERT_GT(cx, gw + 5);
    const QRgb mark = real.pixel(cx, 2);
    EXPECT_TRUE(Dark(mark));
    EXPECT_EQ(real.pixel(cx - 2, 2), mark);
    EXPECT_EQ(real.pixel(cx + 2, 2), mark);
    EXPECT_EQ(real.pixel(cx, 4), mark);
    EXPECT_NE(real.pixel(cx - 3, 2), mark);
    // No change bar yet.
    const QRect bars(barLeft, top, CW, rows * H);
    EXPECT_TRUE(Pixels(real, qRgb(255, 255, 0), bars).isEmpty());

    // Typing on line 13: the changed-line bar (yellow) on its row.
    Keys(x.Display, window, {"y"});
    ref.Key(Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
    matches("typed", real, want);
    const QRect bar = Pixels(real, qRgb(255, 255, 0), bars);
    EXPECT_EQ(bar, QRect(barLeft, top + 12 * H, CW, H));

    // Saved: the bar takes the saved colour (lime).
    Keys(x.Display, window, {"ctrl+s"});
    ASSERT_TRUE(WaitFor([&] { return ReadAll(file).split('\n').value(12) == "    int yy = x * 2;"; }, 10000));
    TDocumentCommands::MarkSaved(&m);
    matches("saved", real, want);
    EXPECT_EQ(Pixels(real, qRgb(0, 255, 0), bars), bar);
    EXPECT_TRUE(Pixels(real, qRgb(255, 255, 0), bars).isEmpty());
    q->terminate();
    q->waitForFinished(10000);
}

}  // namespace margins_test

namespace margins_test {

// The dark columns of one row of the picture, if they are the ruler's ticks: single pixels, evenly spaced, many.
std::vector<int> TickRow(const QImage& img, int y, int right) {
    std::vector<int> xs;
    for (int x = 0; x < right; ++x)
        if (Dark(img.pixel(x, y), 220)) xs.push_back(x);
    if (xs.size() < 40) return {};
    int lo = 1 << 20, hi = 0;
    for (size_t i = 1; i < xs.size(); ++i) {
        lo = std::min(lo, xs[i] - xs[i - 1]);
        hi = std::max(hi, xs[i] - xs[i - 1]);
    }
    return lo >= 3 && hi - lo <= 1 ? xs : std::vector<int>{};
}

// A plain text file on a fresh data folder, as a new user opens it: the ruler's column 10 stands where the tenth
// digit of a line of digits ends, and so do 20 and 30 (a proportional font put column 10 near digit 18).
TEST(MarginsXvfb, PlainTextOnAFreshDataFolderLinesUpWithTheRuler) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace();
    const QString file = copy.Root() + QStringLiteral("/digits.txt");
    ASSERT_TRUE(WriteTestFile(file, "1234567890123456789012345678901234567890\nthe end\n"));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {file}, copy.Environment(QStringLiteral("xcb"), x.Display));
    ASSERT_TRUE(AcceptFirstRun(x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000));
    const QString active = QStringLiteral("PageControlChanged() - Active: ") + file;
    QRect r;
    ASSERT_TRUE(WaitFor([&] {
        const QString trace = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
        const qsizetype at = trace.lastIndexOf(active);
        if (at >= 0) r = EditorRect(trace.mid(at, trace.indexOf(u'\n', at) - at));
        return r.width() > 300;
    }, 30000));
    // The caret and its line's highlight away from the digits.
    ASSERT_TRUE(Keys(x.Display, window, {"Down", "Down"}));

    const QString shots = QDir::tempPath() + QStringLiteral("/qv-e2e-margins-") +
                          QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(shots);
    const QString shot = shots + QStringLiteral("/plain-text-ruler.png");
    const int right = r.width() - 40;
    QImage img;
    std::vector<int> tens;
    std::vector<std::pair<int, int>> glyphs;
    WaitFor([&] {
        img = GrabWindow(x.Display, window, r);
        if (img.isNull()) return false;
        // The ruler's lowest tick row, then each tick's height: the tens are 4 pixels high, the fives 6, the rest 2.
        int bottom = -1;
        for (int y = 0; y < 40 && y < img.height(); ++y)
            if (!TickRow(img, y, right).empty()) bottom = y;
        if (bottom < 0) return false;
        tens.clear();
        for (int tx : TickRow(img, bottom, right)) {
            int h = 0;
            while (h < bottom && Dark(img.pixel(tx, bottom - h), 220)) ++h;
            if (h >= 3 && h <= 5) tens.push_back(tx);
        }
        if (tens.size() < 4) return false;
        // The first text row below the ruler: the digits, one run of dark columns per glyph.
        const auto rows = InkRows(img, QRect(tens[0] - 1, bottom + 2, right - tens[0], img.height() / 2));
        if (rows.empty()) return false;
        glyphs = InkColumns(img, QRect(tens[0] - 1, rows[0].first, right - tens[0], rows[0].second - rows[0].first + 1));
        return glyphs.size() == 40;
    }, 10000);
    img.save(shot);
    ASSERT_GE(tens.size(), 4u) << "no ruler found; picture in " << shot.toStdString();
    ASSERT_EQ(glyphs.size(), 40u) << "the line of digits; picture in " << shot.toStdString();
    for (int k = 1; k <= 3; ++k) {
        int before = 0;
        for (const auto& [first, last] : glyphs) before += (first + last) / 2 < tens[k];
        EXPECT_EQ(before, 10 * k) << "digits left of the ruler's column " << 10 * k << "; picture in " << shot.toStdString();
    }
    q->terminate();
    q->waitForFinished(10000);
}

}  // namespace margins_test
