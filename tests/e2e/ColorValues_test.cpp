// Colour values in the real program under Xvfb, tried as a new user would: a style sheet opened from the command
// line shows each colour literal on a box of its own colour, the name "red" and the keyword's value "#f0f8ff"
// included, read from the window's pixels.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace e2e;

namespace colour_values_e2e {

// The bounding box of the pixels of exactly colour c inside r, and how many there are.
QRect ColourBox(const QImage& img, QRgb c, int& Count)
{
    QRect box;
    Count = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF)) {
                box = box.united(QRect(x, y, 1, 1));
                ++Count;
            }
    return box;
}

const char* const kSettings =
    "[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.css=css\r\n[css]\r\nFile=css.syx\r\n[Syntaxlist]\r\nList=css\r\n"
    "Count=1\r\n";

TEST(ColorValuesXvfb, StyleSheetLiteralsShowOnBoxesOfTheirColour)
{
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString::fromLatin1(kSettings)));
    const QString file = copy.Root() + QStringLiteral("/site.css");
    ASSERT_TRUE(WriteTestFile(file, "/* site colours */\n"
                                    "body {\n"
                                    "    color: red;\n"
                                    "    background: #f0f8ff;\n"
                                    "    border-color: #12ab34;\n"
                                    "    outline-color: rgb(200, 30, 40);\n"
                                    "    caret-color: hsl(300, 100%, 40%);\n"
                                    "}\n"));

    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {file}, copy.Environment(QStringLiteral("xcb"), x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000))
        << q->readAll().constData() << "\ntrace:\n" << ReadAll(copy.TraceFile()).right(2000).constData();
    const QString active = QStringLiteral("PageControlChanged() - Active: ") + file;
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains(active); }, 20000));
    const QString trace = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
    const qsizetype at = trace.lastIndexOf(active);
    const QRect r = EditorRect(trace.mid(at, trace.indexOf(u'\n', at) - at));
    ASSERT_GT(r.width(), 300);

    // Each literal's colour, its box one row high and at least as wide as a few characters.
    const struct {
        const char* literal;
        QRgb colour;
    } boxes[] = {{"red", qRgb(255, 0, 0)},          {"#f0f8ff", qRgb(0xf0, 0xf8, 0xff)}, {"#12ab34", qRgb(0x12, 0xab, 0x34)},
                 {"rgb(200, 30, 40)", qRgb(200, 30, 40)}, {"hsl(300, 100%, 40%)", qRgb(204, 0, 204)}};
    QImage shot;
    auto allShown = [&] {
        shot = GrabWindow(x.Display, window, r);
        for (const auto& b : boxes) {
            int n = 0;
            const QRect box = ColourBox(shot, b.colour, n);
            if (n < 20 || box.height() < 8 || box.height() > 40 || box.width() < 12) return false;
        }
        return true;
    };
    const bool shown = WaitFor(allShown, 15000);
    if (!shown || qEnvironmentVariableIsSet("QV_E2E_SHOTS")) {
        const QString dir = qEnvironmentVariableIsSet("QV_E2E_SHOTS") ? qEnvironmentVariable("QV_E2E_SHOTS") : QDir::tempPath();
        shot.save(dir + QStringLiteral("/colour-values.png"));
    }
    ASSERT_TRUE(shown) << "picture kept in the shots folder";
    // Boxes stand one above the other in the order of the lines, each on its own row.
    int lastTop = -1;
    for (const auto& b : boxes) {
        int n = 0;
        const QRect box = ColourBox(shot, b.colour, n);
        EXPECT_GT(box.top(), lastTop) << b.literal;
        lastTop = box.bottom();
    }
    // The text on the red box is white, on the pale one black.
    int n = 0;
    const QRect red = ColourBox(shot, qRgb(255, 0, 0), n);
    EXPECT_GT(ColourBox(shot.copy(red), qRgb(255, 255, 255), n).width(), 0);
    const QRect pale = ColourBox(shot, qRgb(0xf0, 0xf8, 0xff), n);
    EXPECT_GT(ColourBox(shot.copy(pale), qRgb(0, 0, 0), n).width(), 0);
}

}  // namespace colour_values_e2e
