// Folding in the real program under Xvfb: a C++ file reopens with the folds, bookmarks, line marks and caret its
// stored per-file state lists, closing it stores that state again, and typing into a collapsed head shows its body.
#include "E2eSupport.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include <map>

using namespace e2e;

namespace FoldingE2e {

// The attributes of the first <File> element of FileInfo.xml.
std::map<QString, QString> StoredState(const QString& xmlPath)
{
    std::map<QString, QString> r;
    QFile f(xmlPath);
    if (!f.open(QIODevice::ReadOnly)) return r;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("File")) continue;
        for (const QXmlStreamAttribute& a : xml.attributes()) r[a.name().toString()] = a.value().toString();
        break;
    }
    return r;
}

// Pixels of the image within a small distance of the RGB colour.
int PixelsNearColour(const QImage& img, quint32 rgb)
{
    const int r = int(rgb >> 16) & 0xFF, g = int(rgb >> 8) & 0xFF, b = int(rgb) & 0xFF;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            n += std::abs(p.red() - r) + std::abs(p.green() - g) + std::abs(p.blue() - b) < 30;
        }
    return n;
}

// The root window of the display (the preview is a window of its own, so shots of it are taken from the root).
qulonglong RootWindow(const QString& display)
{
    xcb_connection_t* c = xcb_connect(display.toLatin1().constData(), nullptr);
    qulonglong root = 0;
    if (!xcb_connection_has_error(c)) root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_disconnect(c);
    return root;
}

// The bounding box of the pixels near a colour in the top band of the image where they first occur.
QRect FirstBoxOf(const QImage& img, quint32 rgb)
{
    const int r = int(rgb >> 16) & 0xFF, g = int(rgb >> 8) & 0xFF, b = int(rgb) & 0xFF;
    QRect box;
    for (int y = 0; y < img.height(); ++y) {
        bool row = false;
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - r) + std::abs(p.green() - g) + std::abs(p.blue() - b) >= 30) continue;
            box = box.united(QRect(x, y, 1, 1));
            row = true;
        }
        if (!row && !box.isNull()) break;
    }
    return box;
}

QRect WindowRect(const QString& display, qulonglong window)
{
    const QString geo = Xdotool(display, {"getwindowgeometry", QString::number(window)}, 3000);
    const QString size = geo.mid(geo.indexOf("Geometry: ") + 10).section(u'\n', 0, 0);
    return QRect(0, 0, size.section(u'x', 0, 0).toInt(), size.section(u'x', 1, 1).toInt());
}

}  // namespace FoldingE2e

TEST(FoldingXvfb, StoredFoldsBookmarksAndCaretComeBackAndAreStoredAgain)
{
    using namespace FoldingE2e;
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    // The active document tab in a blue far from the fold marker's pale green (its default green is close to it).
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral(
        "[Customize]\r\nLoadInTab=0\r\nActiveEditorTabColor=16760576\r\n[FileExt]\r\n.cpp=C++\r\n[C++]\r\nFile=cpp.syx\r\n"
        "[Syntaxlist]\r\nList=C++\r\nCount=1\r\n")));
    // The shipped light theme: its fold marker is a pale green box.
    const QString themes = (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax color themes/Windows.xml"));
    QDir().mkpath(copy.DataFolder + "/Syntax color themes");
    ASSERT_TRUE(QFile::copy(themes, copy.DataFolder + "/Syntax color themes/Windows.xml"));
    constexpr quint32 kMarkerBk = 0xCDEFCD;

    // Three functions of six lines and twelve statements; the first function is stored collapsed, lines 19..23 as a
    // collapsed selection fold.
    QByteArray text;
    for (int f = 0; f < 3; ++f) {
        text += "int f" + QByteArray::number(f) + "(int a) {\n";
        for (int k = 0; k < 4; ++k) text += "    a += " + QByteArray::number(10 * f + k) + ";\n";
        text += "}\n";
    }
    for (int k = 18; k < 30; ++k) text += "int v" + QByteArray::number(k) + " = " + QByteArray::number(k) + ";\n";
    const QString file = copy.Root() + "/src/a.cpp";
    PutTestFile(file, text);
    const double stamp = QFileInfo(file).lastModified().toMSecsSinceEpoch() / 86400000.0 + 25569.0;
    const QString state = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Files>\n<File LocalFile=\"%1\" RemoteFile=\"\" DateTime=\"%2\" "
        "LocalRemoteID=\"0\" ReadOnly=\"false\" Wordwrap=\"false\" Highlighter=\"C++\" CurX=\"3\" CurY=\"26\" "
        "TopLine=\"0\" SelStartX=\"0\" SelStartY=\"0\" SelEndX=\"0\" SelEndY=\"0\" SelFoldLines=\"19:1:23|\" "
        "FoldLines=\"0|\" RegionLines=\"\" BookmarkLines=\"25=2:0|\" LinemarkLines=\"27|\" Enc=\"65001\" "
        "EncXML=\"0\" BOM=\"false\" HexView=\"0\" RightMargin=\"80\" HighlightedExpressions=\"\"/>\n</Files>\n")
                              .arg(file)
                              .arg(stamp, 0, 'g', 15);
    PutTestFile(copy.DataFolder + "/Data/FileInfo.xml", state.toUtf8());

    QDir().mkpath(QStringLiteral("/tmp/i27"));   // the screenshots, to look at
    TXvfb x;
    ASSERT_TRUE(x.Start());
    const QProcessEnvironment env = copy.Environment("xcb", x.Display);
    const QString xml = copy.DataFolder + "/Data/FileInfo.xml";
    int starts = 0;
    auto start = [&](TChild& q, qulonglong& window) {
        copy.Start(q, {file}, env);
        ++starts;
        ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).count("FormShow() - DONE!") == starts; }, 60000))
            << q->readAll().constData();
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 30000));
    };

    // First run: the folds come back collapsed once the fold pass is in; the marker boxes show.
    QImage folded;
    {
        TChild q;
        qulonglong window = 0;
        start(q, window);
        const QRect r = WindowRect(x.Display, window);
        // Two collapsed heads, each with its marker (a node fold and a selection fold).
        EXPECT_TRUE(WaitFor([&] { return PixelsNearColour(folded = GrabWindow(x.Display, window, r), kMarkerBk) > 60; },
                            30000))
            << "no fold marker painted";
        folded.save(QStringLiteral("/tmp/i27/e2e-restored.png"));
        // The preview: the pointer resting on the fold box of the first head, found by moving along its row from
        // the window's left edge until a window shows below the row.
        const QRect marker = FirstBoxOf(folded, kMarkerBk);
        const QPoint origin = WindowTopLeft(x.Display, window);
        const qulonglong root = RootWindow(x.Display);
        const QRect below(origin.x() + marker.left() - 150, origin.y() + marker.bottom() + 4, 300, 60);
        bool shown = false;
        if (!marker.isNull() && root) {
            const QImage base = GrabWindow(x.Display, root, below);
            for (int px = 2; px < marker.left() && !shown; px += 3) {
                Xdotool(x.Display, {"mousemove", QString::number(origin.x() + px), QString::number(origin.y() + marker.center().y())});
                shown = WaitFor([&] { return DifferentPixels(base, GrabWindow(x.Display, root, below)) > 400; }, 150);
            }
        }
        EXPECT_TRUE(shown) << "no preview by the fold box of the head";
        if (shown) {
            QThread::msleep(200);
            GrabWindow(x.Display, root, QRect(0, 0, 1280, 1024)).save(QStringLiteral("/tmp/i27/e2e-preview.png"));
        }
        Keys(x.Display, window, {"ctrl+q"});
        ASSERT_TRUE(q->waitForFinished(20000));
        EXPECT_EQ(q->exitCode(), 0);
    }
    // Closing stored the same state again.
    const auto stored = StoredState(xml);
    ASSERT_FALSE(stored.empty());
    auto at = [&](const char* k) { const auto it = stored.find(QLatin1String(k)); return it == stored.end() ? QString() : it->second; };
    EXPECT_EQ(at("FoldLines"), QStringLiteral("0|"));
    EXPECT_EQ(at("SelFoldLines"), QStringLiteral("19:1:23|"));
    EXPECT_EQ(at("BookmarkLines"), QStringLiteral("25=2:0|"));
    EXPECT_EQ(at("LinemarkLines"), QStringLiteral("27|"));
    EXPECT_EQ(at("CurY"), QStringLiteral("26")) << "the caret in place";
    EXPECT_EQ(at("CurX"), QStringLiteral("3"));

    // Second run: typing into the collapsed head on line 0 shows its body.
    {
        TChild q;
        qulonglong window = 0;
        start(q, window);
        const QRect r = WindowRect(x.Display, window);
        QImage before;
        ASSERT_TRUE(WaitFor([&] { return PixelsNearColour(before = GrabWindow(x.Display, window, r), kMarkerBk) > 60; },
                            30000));
        const int markers = PixelsNearColour(before, kMarkerBk);
        // A click into the head's text puts the caret there (a key sent right after the focus may be lost).
        const QRect head = FirstBoxOf(before, kMarkerBk);
        const QPoint origin = WindowTopLeft(x.Display, window);
        Xdotool(x.Display, {"mousemove", QString::number(origin.x() + head.left() - 60), QString::number(origin.y() + head.center().y())});
        Xdotool(x.Display, {"click", "1"});
        QThread::msleep(300);
        Keys(x.Display, window, {"x"});
        QImage after;
        EXPECT_TRUE(WaitFor([&] {
            after = GrabWindow(x.Display, window, r);
            return PixelsNearColour(after, kMarkerBk) < markers * 3 / 4;
        }, 10000)) << "the head's marker went with its fold";
        after.save(QStringLiteral("/tmp/i27/e2e-typed.png"));
        EXPECT_GT(DifferentPixels(before, after), 500) << "the body shows under the head";
        q->kill();
        q->waitForFinished(5000);
    }
}
