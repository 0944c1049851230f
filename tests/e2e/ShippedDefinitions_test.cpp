// The shipped syntax definitions as a user meets them under Xvfb: with "Fold when opening file" a Python
// function shows as one row and an HTML head as one row, and a PHP page paints its markup as the same page
// opened as HTML does (tags in the tag colour).
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace e2e;

namespace shipped_e2e {

// The text rows of an editor picture: bands of dark pixels right of the gutter (and its fold boxes), at least
// glyph high.
int TextRows(const QImage& Img) {
    int rows = 0;
    for (const auto& [top, bottom] : InkRows(Img, QRect(40, 0, Img.width() - 70, Img.height())))
        rows += bottom - top >= 4;
    return rows;
}

// The commonest strongly coloured pixel value of a picture (the highlighting of the tags), and how many pixels
// lie near it.
std::pair<QColor, int> CommonestColoured(const QImage& Img) {
    QHash<QRgb, int> count;
    QColor best;
    int most = 0;
    for (int y = 0; y < Img.height(); ++y)
        for (int x = 40; x < Img.width() - 30; ++x) {
            const QColor c = Img.pixelColor(x, y);
            const int hi = std::max({c.red(), c.green(), c.blue()}), lo = std::min({c.red(), c.green(), c.blue()});
            if (hi - lo < 90) continue;
            if (const int n = ++count[c.rgb()]; n > most) {
                most = n;
                best = c;
            }
        }
    int near = 0;
    for (auto it = count.cbegin(); it != count.cend(); ++it) {
        const QColor c(it.key());
        near += std::abs(c.red() - best.red()) + std::abs(c.green() - best.green()) + std::abs(c.blue() - best.blue()) < 60
                    ? it.value()
                    : 0;
    }
    return {best, near};
}

}  // namespace shipped_e2e

TEST(ShippedDefinitionsXvfb, PythonFunctionsAndHtmlHeadsFoldAndPhpPagesPaintTheirMarkup) {
    using namespace shipped_e2e;
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    // Every fold closed once the first analysis is in; no current-line frame, whose border would count as ink.
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral(
        "[EditorMisc]\r\nFold1=1\r\nHighlightLine=0\r\nHighlightLineBorder=0\r\n"
        "[FileExt]\r\n.py=python\r\n.html=Html\r\n.php=PHP\r\n"
        "[python]\r\nFile=python.syx\r\n[Html]\r\nFile=html.syx\r\n[PHP]\r\nFile=php.syx\r\n"
        "[Syntaxlist]\r\nList=Html|PHP|python\r\nCount=3\r\n")));
    const QString src = copy.Root() + "/src/";
    PutTestFile(src + "a.py", "def total(items):\n    s = sum(items)\n    return s\nprint(total([1, 2]))\n");
    PutTestFile(src + "a.html",
                "<!DOCTYPE html>\n<head>\n<title>T</title>\n<meta charset=\"utf-8\">\n</head>\n<p>text</p>\n");
    // The caret stays off the tags, whose match highlighting would blend their colour.
    const QByteArray page = "<?php echo 1; ?>\n<p>Hello</p>\n";
    PutTestFile(src + "page.php", page);
    PutTestFile(src + "page.html", page);

    TXvfb x;
    ASSERT_TRUE(x.Start());
    const QProcessEnvironment env = copy.Environment("xcb", x.Display);
    int starts = 0;
    // One run per document: the editor's picture once Condition holds for it (or when the wait ends).
    auto shot = [&](const QString& File, const std::function<bool(const QImage&)>& Condition) {
        TChild q;
        copy.Start(q, {"/NOREOPEN", File}, env);
        ++starts;
        QImage img;
        EXPECT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).count("FormShow() - DONE!") == starts; }, 60000))
            << q->readAll().constData();
        qulonglong window = 0;
        EXPECT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 30000));
        const QString active = "PageControlChanged() - Active: " + File;
        QRect r;
        EXPECT_TRUE(WaitFor([&] {
            const QString trace = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
            const qsizetype at = trace.lastIndexOf(active);
            r = at < 0 ? QRect() : EditorRect(trace.mid(at, trace.indexOf(u'\n', at) - at));
            return r.width() > 200 && r.height() > 100;
        }, 20000)) << File.toStdString();
        if (window && r.width() > 200) {
            EXPECT_TRUE(WaitFor([&] { return Condition(img = GrabWindow(x.Display, window, r)); }, 15000))
                << File.toStdString();
            img.save(QDir::tempPath() + "/qv-shipped-" + QFileInfo(File).fileName() + ".png");
            Keys(x.Display, window, {"ctrl+q"});
        }
        EXPECT_TRUE(q->waitForFinished(15000));
        return img;
    };

    // The function's three rows fold into its head: the head and the call after it are left.
    int rows = 0;
    shot(src + "a.py", [&](const QImage& i) { return (rows = TextRows(i)) == 2; });
    EXPECT_EQ(rows, 2) << "a Python function folded to one row";
    // The head's four rows fold into its start tag, between the document type and the paragraph.
    shot(src + "a.html", [&](const QImage& i) { return (rows = TextRows(i)) == 3; });
    EXPECT_EQ(rows, 3) << "an HTML head folded to one row";

    // The page as HTML shows its tags in the tag colour; as PHP it looks the same (a caret may blink in one).
    std::pair<QColor, int> tag;
    const QImage html = shot(src + "page.html", [&](const QImage& i) { return (tag = CommonestColoured(i)).second >= 20; });
    ASSERT_GE(tag.second, 20) << "tags painted in a colour of their own";
    int differing = -1;
    shot(src + "page.php", [&](const QImage& i) { return (differing = DifferentPixels(i, html)) <= 60; });
    EXPECT_LE(differing, 60) << "the PHP page's markup painted as HTML";
}
