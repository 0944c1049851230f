// The real program opening documents: from the command line and from File > Open under Xvfb, each encoding
// checked through the trace's digest of the editor's text, and the painted editor compared with the same text
// opened from a UTF-8 file.
#include "E2eSupport.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "common/MemIni.h"

#include <unistd.h>

#include <map>

using namespace e2e;

namespace {

const QString kRussian = QStringLiteral("Привет, мир! Съешь же ещё этих мягких французских булок");
const QString kJapanese = QStringLiteral("日本語のテキストです。こんにちは、世界。東京都");

// SHA-1 of the lines as UTF-16, joined by LF: what the program writes for a loaded document.
QString Digest(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(text.utf16()),
                                                                       text.size() * 2), QCryptographicHash::Sha1).toHex());
}

struct TFixture {
    const char* name;
    QByteArray bytes;
    QString text;
    int cp;
    const char* syntax;
};

std::vector<TFixture> Fixtures() {
    const QString body = QStringLiteral("Grüße ") + kRussian + u'\n' + kJapanese;
    return {
        {"utf8.txt", body.toUtf8(), body, 65001, "PlainText"},
        {"utf8bom.cpp", "\xEF\xBB\xBF" + body.toUtf8(), body, 65001, "C++"},
        {"le.txt", "\xFF\xFE" + Utf16(body, false), body, 1200, "PlainText"},
        {"be.txt", "\xFE\xFF" + Utf16(body, true), body, 1201, "PlainText"},
        {"ru1251.txt", QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xD1\xFA\xE5\xF8\xFC \xE6\xE5 \xE5\xF9\xB8 "
                                  "\xFD\xF2\xE8\xF5 \xEC\xFF\xE3\xEA\xE8\xF5 \xF4\xF0\xE0\xED\xF6\xF3\xE7\xF1\xEA\xE8\xF5 "
                                  "\xE1\xF3\xEB\xEE\xEA"), kRussian, 1251, "PlainText"},
        {"sjis.txt", QByteArray("\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67\x82\xc5\x82\xb7\x81\x42"
                                "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x81\x41\x90\xa2\x8a\x45\x81\x42\x93\x8c\x8b\x9e\x93\x73"),
         kJapanese, 932, "PlainText"},
        {"page.html", "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head>\n"
                      "<body>\xCF\xF0\xE8\xE2\xE5\xF2</body></html>",
         QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head>\n"
                        "<body>Привет</body></html>"), 1251, "HTML"},
        {"data.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<a>\xCF\xF0\xE8\xE2\xE5\xF2</a>",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<a>Привет</a>"), 1251, "XML"},
        {"ref-sjis.txt", kJapanese.toUtf8(), kJapanese, 65001, "PlainText"},
    };
}

// A portable copy whose data folder is installed already, with the extension table and detection switched on.
void Prepare(TPortableCopy& copy) {
    copy.EnableTrace(true);
    const QString ini = QStringLiteral(
        "[Customize]\r\nLoadInTab=0\r\n[EditorMisc]\r\nDetectAll=1\r\n[FileExt]\r\n.html=HTML\r\n.xml=XML\r\n.cpp=C++\r\n"
        ".txt=PlainText\r\n[HTML]\r\nFile=html.syx\r\n[XML]\r\nFile=xml.syx\r\n[C++]\r\nFile=cpp.syx\r\n"
        "[Syntaxlist]\r\nList=C++|HTML|XML\r\nCount=3\r\n");
    ASSERT_TRUE(copy.InstallDataFolder(ini));
}

// The lines "LoadFile() - Loaded: ..." of the trace, by path.
std::map<QString, QString> LoadedLines(const TPortableCopy& copy) {
    std::map<QString, QString> r;
    const QString trace = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
    static const QRegularExpression re(QStringLiteral("LoadFile\\(\\) - Loaded: ([^|]+) \\| ([^\\r\\n]*)"));
    for (auto it = re.globalMatch(trace); it.hasNext();) {
        const auto m = it.next();
        r[m.captured(1)] = m.captured(2);
    }
    return r;
}

void CheckLoaded(const std::map<QString, QString>& loaded, const QString& folder) {
    for (const TFixture& f : Fixtures()) {
        const auto it = loaded.find(folder + u'/' + QLatin1String(f.name));
        ASSERT_NE(it, loaded.end()) << f.name;
        const QString& l = it->second;
        EXPECT_TRUE(l.contains(QStringLiteral("CP=%1 |").arg(f.cp))) << f.name << ": " << l.toStdString();
        EXPECT_TRUE(l.contains(QStringLiteral("Syntax=%1 |").arg(QLatin1String(f.syntax)))) << f.name << ": " << l.toStdString();
        EXPECT_TRUE(l.contains(QStringLiteral("Binary=0 |"))) << f.name;
        EXPECT_TRUE(l.contains(QStringLiteral("Text=") + Digest(f.text))) << f.name << ": " << l.toStdString();
    }
}

// File > Open with its shortcut; Name typed into the dialog's name field (relative to the dialog's folder). True
// once the program has closed the dialog.
bool OpenThroughDialog(const QString& display, qulonglong window, const QString& traceFile, const QString& names) {
    const auto count = [&](const char* line) { return ReadAll(traceFile).count(line); };
    const qsizetype taken = count("ActionListExecute() - OpenFileAction"), laidOut = count("Dialog Open | fileNameEdit"),
                    closed = count("Dialog Open closed");
    // Without a window manager the main window takes the focus back from the last dialog some time after its close,
    // and a key sent meanwhile is lost: the shortcut goes once the program has the focus, and again only while the
    // program has not taken it (a second one taken late would open a second dialog).
    if (!RefocusMainWindow(display, window, traceFile)) return false;
    for (int i = 0; i < 3 && count("ActionListExecute() - OpenFileAction") == taken; ++i) {
        if (!Keys(display, window, {"ctrl+o"})) return false;
        WaitFor([&] { return count("ActionListExecute() - OpenFileAction") > taken; }, 15000);
    }
    // Laid out (the program traces the dialog's fields a moment after it showed) and visible.
    qulonglong dlg = 0;
    if (!WaitFor([&] {
            return count("Dialog Open | fileNameEdit") > laidOut &&
                   (dlg = Xdotool(display, {"search", "--onlyvisible", "--name", "^Open$"}, 2000).section(u'\n', 0, 0).toULongLong()) != 0;
        }, 60000))
        return false;
    // The name field takes the keys once the dialog holds the focus and the program says the field has it.
    if (!WaitForDialogFocus(display, dlg, traceFile, QStringLiteral("fileNameEdit"))) return false;
    Xdotool(display, {"type", "--delay", "5", names}, 20000);
    // A completion pop-up may take the first Return: another goes only while the program has not closed the dialog
    // and it still shows (a Return sent after the close would reach the editor).
    for (int i = 0; i < 3; ++i) {
        if (count("Dialog Open closed") > closed) return true;
        Xdotool(display, {"key", "Return"}, 5000);
        if (WaitFor([&] { return count("Dialog Open closed") > closed; }, 10000)) return true;
        if (Xdotool(display, {"search", "--onlyvisible", "--name", "^Open$"}, 2000).isEmpty())
            return WaitFor([&] { return count("Dialog Open closed") > closed; }, 60000);
    }
    return false;
}

}  // namespace

TEST(DocumentsXvfb, OpensEncodingsFromTheCommandLineAndFromTheOpenDialog) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    Prepare(copy);
    const QString cmd = copy.Root() + "/cmd", dlg = copy.Root() + "/dlg";
    for (const QString& folder : {cmd, dlg})
        for (const TFixture& f : Fixtures()) PutTestFile(folder + u'/' + QLatin1String(f.name), f.bytes);
    PutTestFile(cmd + "/a.zip", QByteArray("PK\x03\x04\x00\x00\x10\x00\x08\x00", 10));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    const QProcessEnvironment env = copy.Environment("xcb", x.Display);

    {   // The command line: every fixture, a binary file and a missing file (a new document of that name).
        QStringList args;
        for (const TFixture& f : Fixtures()) args << cmd + u'/' + QLatin1String(f.name);
        args << cmd + "/a.zip" << cmd + "/missing.txt";
        TChild q;
        copy.Start(q, args, env);
        // Files whose encoding is uncertain ask which of the detected ones to take: the user takes the first.
        TDetectedAnswers answer{x.Display, copy.TraceFile(), {}};
        ASSERT_TRUE(WaitFor([&] {
            answer();
            return ReadAll(copy.TraceFile()).contains("FormShow() - DONE!");
        }, 120000)) << q->readAll().constData();
        const auto loaded = LoadedLines(copy);
        CheckLoaded(loaded, cmd);
        ASSERT_TRUE(loaded.count(cmd + "/a.zip"));
        EXPECT_TRUE(loaded.at(cmd + "/a.zip").contains("Binary=1 |"));
        const QString trace = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
        EXPECT_TRUE(trace.contains("NewTextFile() - " + cmd + "/missing.txt\r\n"));
        EXPECT_FALSE(loaded.count(cmd + "/missing.txt"));
        // Closed as a user closes it (SIGTERM now ends it as a crash would, and the next start brings its documents
        // back).
        // The trace's "DONE" comes from the window's show event, before the window is mapped: the keys go once the
        // window can be found (sent to no window, all three Ctrl+Q were lost on a loaded machine).
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 120000));
        QuitByKeys(x.Display, window, q, 60000);
        ASSERT_TRUE(q->state() == QProcess::NotRunning || q->waitForFinished(60000));
        EXPECT_EQ(q->exitCode(), 0);
        // The per-file state of the documents was recorded when the window closed.
        const QByteArray info = ReadAll(copy.DataFolder + "/Data/FileInfo.xml");
        EXPECT_TRUE(info.contains(QFile::encodeName(cmd + "/sjis.txt"))) << info.left(300).constData();
    }

    // File > Open, the dialog starting in the fixtures' folder.
    TChild q;
    copy.Start(q, {"/DIR", dlg}, env);
    qulonglong window = 0;
    // A slow start on a small loaded machine is no failure: the waits are long, and a failure says what was running.
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 120000))
        << "running: " << (q->state() == QProcess::Running) << ", exit code " << q->exitCode() << "\n"
        << q->readAll().constData() << "\ntrace:\n" << ReadAll(copy.TraceFile()).right(2000).constData();
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).count("FormShow() - DONE!") == 2; }, 120000));
    TDetectedAnswers answer{x.Display, copy.TraceFile(), {}};
    for (const TFixture& f : Fixtures()) {
        const bool ok = OpenThroughDialog(x.Display, window, copy.TraceFile(), QLatin1String(f.name));
        if (!ok) {
            QStringList names;
            for (const QString& id : Xdotool(x.Display, {"search", "--onlyvisible", "--name", "."}, 3000).split(u'\n', Qt::SkipEmptyParts))
                names << Xdotool(x.Display, {"getwindowname", id}, 3000);
            ADD_FAILURE() << names.join(" / ").toStdString();
        }
        ASSERT_TRUE(ok) << f.name;
        const QString path = dlg + u'/' + QLatin1String(f.name);
        ASSERT_TRUE(WaitFor([&] {
            answer();
            return LoadedLines(copy).count(path) > 0;
        }, 60000)) << f.name;
    }
    ASSERT_TRUE(WaitFor([&] { return LoadedLines(copy).count(dlg + "/ref-sjis.txt") > 0; }, 60000));
    const auto loaded = LoadedLines(copy);
    CheckLoaded(loaded, dlg);

    // The Shift-JIS document painted as the same text read from UTF-8 (activating an open file through the dialog).
    auto shot = [&](const char* name) {
        const QString active = "PageControlChanged() - Active: " + dlg + u'/' + QLatin1String(name);
        const QString painted = "PageControlChanged() - Painted: " + dlg + u'/' + QLatin1String(name);
        const QString before = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
        EXPECT_TRUE(OpenThroughDialog(x.Display, window, copy.TraceFile(), QLatin1String(name)));
        // Activated, and painted after the dialog's close: until then the dialog may still show over the editor.
        EXPECT_TRUE(WaitFor([&] {
            const QString t = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
            return t.count(active) > before.count(active) && t.count(painted) > before.count(painted);
        }, 60000)) << name;
        // The editor's place as the activation reports it.
        const QString trace = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
        const qsizetype at = trace.lastIndexOf(active);
        const QRect r = at < 0 ? QRect() : EditorRect(trace.mid(at, trace.indexOf(u'\n', at) - at));
        EXPECT_TRUE(r.width() > 100 && r.height() > 40) << name;
        if (r.width() <= 100) return QImage();
        // The paint after the activation (a fallback font's first glyphs can take a while on a loaded machine):
        // taken once two grabs a moment apart differ by no more than a caret.
        QImage last = GrabWindow(x.Display, window, r);
        for (int i = 0; i < 40; ++i) {
            QThread::msleep(150);
            const QImage now = GrabWindow(x.Display, window, r);
            const bool settled = DifferentPixels(now, last) <= 60;
            last = now;
            if (settled) break;
        }
        return last;
    };
    const QImage sjis = shot("sjis.txt");
    const QImage ref = shot("ref-sjis.txt");
    const QImage russian = shot("ru1251.txt");
    ASSERT_FALSE(sjis.isNull());
    // A caret may blink in one of them, and the CJK fallback font's glyphs can be drawn a pixel apart in two
    // documents (a few hundred pixels on a loaded two-core machine); a wrong decoding changes every glyph, as the
    // Russian text does.
    const int same = DifferentPixels(sjis, ref), other = DifferentPixels(sjis, russian);
    EXPECT_GT(other, 200) << "the comparison sees text";
    EXPECT_LT(same * 4, other) << same << " of " << other << " pixels differ";
    // Ctrl+Q once the main window has the focus back from the dialog, again only while the program has not taken it.
    EXPECT_TRUE(RefocusMainWindow(x.Display, window, copy.TraceFile()));
    const qsizetype exits = ReadAll(copy.TraceFile()).count("ActionListExecute() - ExitAction");
    for (int i = 0; i < 3 && ReadAll(copy.TraceFile()).count("ActionListExecute() - ExitAction") == exits; ++i) {
        Keys(x.Display, window, {"ctrl+q"});
        WaitFor([&] { return ReadAll(copy.TraceFile()).count("ActionListExecute() - ExitAction") > exits; }, 15000);
    }
    ASSERT_TRUE(q->waitForFinished(60000));
    EXPECT_EQ(q->exitCode(), 0);
}

namespace {
using TColorValue = quint32;

// The "color" attribute ("#RRGGBB") of an element of a colour theme file, as 0xRRGGBB; ~0 when missing.
TColorValue ThemeFileColor(const QString& path, const QString& element) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return ~0u;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != element) continue;
        const QString c = xml.attributes().value(QStringLiteral("color")).toString();
        return c.startsWith(u'#') ? c.mid(1).toUInt(nullptr, 16) : ~0u;
    }
    return ~0u;
}

// Pixels of the image within a small distance of the RGB colour.
int PixelsNear(const QImage& img, TColorValue rgb) {
    const int r = int(rgb >> 16) & 0xFF, g = int(rgb >> 8) & 0xFF, b = int(rgb) & 0xFF;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            n += std::abs(p.red() - r) + std::abs(p.green() - g) + std::abs(p.blue() - b) < 40;
        }
    return n;
}
}  // namespace

TEST(DocumentsXvfb, SourceFilesArePaintedInTheShippedProfilesColours) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    Prepare(copy);
    const QString themes = (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax color themes/Windows.xml"));
    QDir().mkpath(copy.DataFolder + "/Syntax color themes");
    ASSERT_TRUE(QFile::copy(themes, copy.DataFolder + "/Syntax color themes/Windows.xml"));
    const QString folder = copy.Root() + "/src";
    PutTestFile(folder + "/a.cpp", "// the comment line\nint main() {\n    return \"a string here\";\n}\n");
    PutTestFile(folder + "/b.html", "<!-- the comment line -->\n<p class=\"quite long value\">text</p>\n"
                              "<script>\nvar s = \"a string here\"; // another comment\nreturn s;\n</script>\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    const QProcessEnvironment env = copy.Environment("xcb", x.Display);
    struct Case {
        const char* file;
        const char* comment;  // the element of the comment's token class in the colour theme file
    };
    int start = 0;
    for (const Case& c : {Case{"a.cpp", "LineComment"}, Case{"b.html", "Comment"}}) {
        TChild q;
        copy.Start(q, {folder + u'/' + QLatin1String(c.file)}, env);
        ++start;
        ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).count("FormShow() - DONE!") == start; }, 20000))
            << q->readAll().constData();
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
        const QString geo = Xdotool(x.Display, {"getwindowgeometry", QString::number(window)}, 3000);
        const QString size = geo.mid(geo.indexOf("Geometry: ") + 10).section(u'\n', 0, 0);
        const QRect r(0, 0, size.section(u'x', 0, 0).toInt(), size.section(u'x', 1, 1).toInt());
        for (const char* element : {"Keyword0", c.comment, "String"}) {
            const TColorValue rgb = ThemeFileColor(themes, QLatin1String(element));
            ASSERT_NE(rgb, ~0u) << element;
            EXPECT_TRUE(WaitFor([&] {
                const QImage img = GrabWindow(x.Display, window, r);
                return PixelsNear(img, rgb) >= 8 ||
                       PixelsOfTextColour(img, QColor(QRgb(rgb)), MostCommonColour(img)) >= 8;
            }, 5000))
                << c.file << ": no pixels of " << element;
        }
        q->terminate();
        ASSERT_TRUE(q->waitForFinished(10000));
    }
}

namespace {

bool WaveRed(QRgb c) { return qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100; }

// The box of the spelling wave's pixels (the default colour, red) within the text area r of the window's
// picture, or an empty box.
QRect WaveBox(const QImage& Img, const QRect& r) {
    QRect box;
    for (int y = std::max(0, r.top()); y <= std::min(Img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(Img.width() - 1, r.right()); ++x)
            if (WaveRed(Img.pixel(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

// The bands of rows of r holding glyphs (dark pixels that are not the wave's), top to bottom.
std::vector<std::pair<int, int>> GlyphRows(const QImage& Img, const QRect& r) {
    std::vector<std::pair<int, int>> bands;
    for (int y = std::max(0, r.top()); y <= std::min(Img.height() - 1, r.bottom()); ++y) {
        bool ink = false;
        for (int x = std::max(0, r.left()); x <= std::min(Img.width() - 1, r.right()) && !ink; ++x) {
            const QRgb c = Img.pixel(x, y);
            ink = std::max({qRed(c), qGreen(c), qBlue(c)}) < 110;
        }
        if (!ink) continue;
        if (!bands.empty() && bands.back().second >= y - 1) bands.back().second = y;
        else bands.push_back({y, y});
    }
    return bands;
}

// Whether the picture shows a wave under a word with exactly Above text rows over it in the text area r: the
// wave is a flat band wide enough for a word, the word's glyphs end right above it, and the rows of glyphs
// higher up over the same columns (as tall as half the word's at least) are counted. The ruler's figures and
// the current line's frame are lighter than text and do not count.
bool WaveUnderRow(const QImage& Img, const QRect& r, int Above, QString* Why) {
    const QRect wave = WaveBox(Img, r);
    if (wave.isEmpty() || wave.height() > 8 || wave.width() < 24) {
        *Why = QStringLiteral("no wave in the text area (red box %1,%2 %3x%4)")
                   .arg(wave.x()).arg(wave.y()).arg(wave.width()).arg(wave.height());
        return false;
    }
    // Only above the wave: a descender may reach below it.
    const auto rows = GlyphRows(Img, QRect(wave.left(), r.top(), wave.width(), wave.top() - r.top()));
    if (rows.empty() || rows.back().second < wave.top() - 6) {
        *Why = QStringLiteral("no word right above the wave at y %1").arg(wave.top());
        return false;
    }
    const int height = rows.back().second - rows.back().first + 1;
    int higher = 0;
    for (size_t i = 0; i + 1 < rows.size(); ++i) higher += rows[i].second - rows[i].first + 1 >= height / 2;
    QString bands;
    for (const auto& [first, last] : rows) bands += QStringLiteral(" %1-%2").arg(first).arg(last);
    *Why = QStringLiteral("wave at %1,%2 (%3x%4) with %5 text rows above its word; glyph rows%6")
               .arg(wave.x()).arg(wave.y()).arg(wave.width()).arg(wave.height()).arg(higher).arg(bands);
    return higher == Above;
}

}  // namespace

// A new user's first text with a misspelling on its second line, started as CI starts it (no LANG, so the
// en_US fallback): after the first-run question the dictionary installed by the system is chosen without a
// word, and the word gets its wave under its own row; a new document typed into gets one too. Edit > Set
// dictionary > (None) takes the wave away and en_US brings it back, which is the choice the next start finds.
TEST(DocumentsXvfb, AMisspelledWordIsUnderlinedWithTheSystemsDictionary) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (!QFileInfo::exists("/usr/share/hunspell/en_US.dic")) GTEST_SKIP() << "hunspell-en-us is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    const QString path = copy.Root() + "/notes.txt";
    PutTestFile(path, "1234567890 1234567890\nThis text is mispeled here.\n");
    QProcessEnvironment env = copy.Environment("xcb", x.Display);
    env.remove("LANG");
    env.remove("LC_ALL");
    env.remove("LC_MESSAGES");
    env.remove("LANGUAGE");
    TChild q;
    copy.Start(q, {path}, env);
    ASSERT_TRUE(AcceptFirstRun(x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    // The text area of the active editor as its activation reports it.
    auto textArea = [&](const QString& Name) {
        QRect r;
        WaitFor([&] {
            const QString trace = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
            const qsizetype at = trace.lastIndexOf("PageControlChanged() - Active: " + Name);
            if (at >= 0) r = EditorRect(trace.mid(at, trace.indexOf(u'\n', at) - at));
            return r.width() > 300 && r.height() > 100;
        }, 30000);
        return r;
    };
    const QRect r = textArea(path);
    ASSERT_TRUE(r.width() > 300) << "no active editor in the trace";
    const QString shots = QDir::tempPath() + "/qv-e2e-spelling-" + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(shots);
    QImage img;
    QString why;
    auto waveOnSecondRow = [&](const QRect& Area) {
        return WaitFor([&] {
            img = GrabWindow(x.Display, window, QRect(0, 0, Area.right() + 1, Area.bottom() + 1));
            return !img.isNull() && WaveUnderRow(img, Area, 1, &why);
        }, 15000);
    };
    const bool atStart = waveOnSecondRow(r);
    img.save(shots + "/start.png");
    ASSERT_TRUE(atStart) << why.toStdString() << "; picture in " << shots.toStdString() << "/start.png";

    // A new document, typed into: its second line is checked as it is written.
    ASSERT_TRUE(Keys(x.Display, window, {"ctrl+n"}));
    QThread::msleep(500);
    Xdotool(x.Display, {"type", "--delay", "30", "1234567890"});
    Keys(x.Display, window, {"Return"});
    Xdotool(x.Display, {"type", "--delay", "30", "Another mispeled word"});
    const bool typed = waveOnSecondRow(r);
    img.save(shots + "/typed.png");
    EXPECT_TRUE(typed) << why.toStdString() << "; picture in " << shots.toStdString() << "/typed.png";

    // Edit > Set dictionary > (None) or en_US (the submenu is filled as it opens).
    auto choose = [&](const QString& Dictionary) {
        ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"EditMenu", "SetDictionary", "Text=" + Dictionary}));
    };
    choose("(None)");
    EXPECT_TRUE(WaitFor([&] { return WaveBox(GrabWindow(x.Display, window, QRect(0, 0, r.right() + 1, r.bottom() + 1)), r).isEmpty(); },
                        5000)) << "the wave stayed after (None)";
    choose("en_US");
    const bool back = waveOnSecondRow(r);
    img.save(shots + "/back.png");
    EXPECT_TRUE(back) << why.toStdString() << "; picture in " << shots.toStdString() << "/back.png";
    for (int i = 0; i < 3 && q->state() == QProcess::Running; ++i) {
        Keys(x.Display, window, {"ctrl+q"});
        // The question about the typed document: No to All.
        qulonglong box = 0;
        if (WaitFor([&] { return (box = WindowByName(x.Display, "Quillon Message$")) != 0; }, 3000))
            Keys(x.Display, box, {"alt+o"});
        q->waitForFinished(5000);
    }
    ASSERT_EQ(q->state(), QProcess::NotRunning);
    TMemIniFileW settings(copy.DataFolder + "/Quillon.ini", 1200);
    EXPECT_EQ(settings.ReadString("Customize", "Dictionary", ""), "en_US");
}

// The context menu's suggestions for a misspelled word: started with en_US chosen by the locale, "helo wrld"
// typed into a file, a right click on "wrld" offers "world" at the menu's top and choosing it is what the saved
// line says; Edit > Set dictionary has en_US checked, and so does the next start.
TEST(DocumentsXvfb, ASuggestionFromTheContextMenuReplacesTheMisspelledWord) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (!QFileInfo::exists("/usr/share/hunspell/en_US.dic")) GTEST_SKIP() << "hunspell-en-us is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    const QString path = copy.Root() + "/words.txt";
    PutTestFile(path, "");
    QProcessEnvironment env = copy.Environment("xcb", x.Display);
    env.insert("LANG", "en_US.UTF-8");
    env.remove("LC_ALL");
    env.remove("LANGUAGE");
    TChild q;
    copy.Start(q, {path}, env);
    ASSERT_TRUE(AcceptFirstRun(x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    // Edit > Set dictionary opened and left open: it fills its submenu as it opens. The trace from here on is read.
    qsizetype dictionariesFrom = 0;
    auto openDictionaries = [&] {
        dictionariesFrom = trace().size();
        ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"EditMenu", "SetDictionary"});
    };
    // Escape for the submenu and the Edit menu, until the Edit menu is gone: the quit key then reaches the window.
    auto closeMenus = [&] {
        const qsizetype from = trace().size();
        for (int i = 0; i < 3 && !trace().mid(from).contains("Menu hidden EditMenu"); ++i) {
            Keys(x.Display, window, {"Escape", "Escape"});
            WaitFor([&] { return trace().mid(from).contains("Menu hidden EditMenu"); }, 5000);
        }
    };
    QRect r;
    ASSERT_TRUE(WaitFor([&] {
        const QString t = trace();
        const qsizetype at = t.lastIndexOf("PageControlChanged() - Active: " + path);
        if (at >= 0) r = EditorRect(t.mid(at, t.indexOf(u'\n', at) - at));
        return r.width() > 300 && r.height() > 100;
    }, 30000)) << "no active editor in the trace";
    Xdotool(x.Display, {"type", "--delay", "30", "helo wrld"});
    // The waves under both words: the right end of the box is the end of "wrld", nine characters from its start.
    QRect wave;
    ASSERT_TRUE(WaitFor([&] {
        wave = WaveBox(GrabWindow(x.Display, window, QRect(0, 0, r.right() + 1, r.bottom() + 1)), r);
        return wave.width() > 40;
    }, 15000)) << "no spelling wave";
    const double cw = wave.width() / 9.0;
    const QPoint on(int(wave.right() - 2.5 * cw), wave.top() - int(cw));
    // Each step waits for what the program traces: keys or a click sent before the menu stood there reached the
    // editor instead on a loaded machine.
    const qsizetype beforeMenu = trace().size();
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(on.x()),
                        QString::number(on.y()), "click", "3"});
    QString line;
    ASSERT_TRUE(WaitFor([&] {
        const QString t = trace().mid(beforeMenu);
        const qsizetype at = t.lastIndexOf("PopupMenuPopup() - Suggestions for wrld: ");
        if (at >= 0) line = t.mid(at, t.indexOf(u'\n', at) - at).section(": ", 1).trimmed();
        return !line.isEmpty();
    }, 10000)) << "no suggestions traced";
    const QStringList suggestions = line.split(u'|');
    const qsizetype index = suggestions.indexOf("world");
    ASSERT_GE(index, 0) << line.toStdString();
    // The shown menu's entries, where they stand: a click on "world".
    const QString item = QStringLiteral("EditorPopup - SpellSuggestion%1 | Enabled=1 |").arg(index);
    QRect entry;
    ASSERT_TRUE(WaitFor([&] {
        const QString t = trace().mid(beforeMenu);
        const qsizetype at = t.lastIndexOf(item);
        if (at >= 0) entry = EditorRect(t.mid(at, t.indexOf(u'\n', at) - at));
        return entry.isValid();
    }, 10000)) << trace().mid(beforeMenu).toStdString();
    ClickOnScreen(x.Display, entry.center());
    ASSERT_TRUE(WaitFor([&] { return trace().mid(beforeMenu).contains("SpellSuggestionClick() - world"); }, 10000))
        << trace().mid(beforeMenu).toStdString();
    ASSERT_TRUE(Keys(x.Display, window, {"ctrl+s"}));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(path).startsWith("helo world"); }, 10000)) << ReadAll(path).constData();

    // Edit > Set dictionary lists en_US checked.
    openDictionaries();
    EXPECT_TRUE(WaitFor([&] { return trace().mid(dictionariesFrom).contains("SetDictionaryClick() - Checked: en_US"); }, 10000))
        << trace().mid(dictionariesFrom).toStdString();
    closeMenus();
    QuitByKeys(x.Display, window, q);
    ASSERT_EQ(q->state(), QProcess::NotRunning);
    TMemIniFileW settings(copy.DataFolder + "/Quillon.ini", 1200);
    EXPECT_EQ(settings.ReadString("Customize", "Dictionary", ""), "en_US");

    // The next start chooses the saved dictionary again, under a locale whose own dictionary is there too.
    PutTestFile(copy.DataFolder + "/Spell/de_DE.aff", "SET UTF-8\n");
    PutTestFile(copy.DataFolder + "/Spell/de_DE.dic", "1\nHallo\n");
    QFile::remove(copy.TraceFile());
    env.insert("LANG", "de_DE.UTF-8");
    TChild q2;
    copy.Start(q2, {path}, env);
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q2->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return trace().contains("PageControlChanged() - Active: " + path); }, 30000));
    // The start reads the word list beside the window: the list shows its choice once that is in, so it is opened
    // again until then.
    bool checked = false;
    for (int i = 0; i < 8 && !checked; ++i) {
        openDictionaries();
        checked = WaitFor([&] { return trace().mid(dictionariesFrom).contains("SetDictionaryClick() - Checked: en_US"); }, 8000);
        closeMenus();
    }
    EXPECT_TRUE(checked) << trace().mid(dictionariesFrom).toStdString();
    QuitByKeys(x.Display, window, q2);
}

// The spell check dialog on F7: "teh" stops the check with "the" among the suggestions; Change All fixes both
// copies without a second stop and the end message follows; each replacement is its own undo step (a correct
// document's end message without a dialog is checked offscreen with the same dictionary).
TEST(DocumentsXvfb, TheSpellCheckDialogChangesEveryCopyOfAWord) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (!QFileInfo::exists("/usr/share/hunspell/en_US.dic")) GTEST_SKIP() << "hunspell-en-us is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    const QString path = copy.Root() + "/cat.txt";
    PutTestFile(path, "The cat sat on teh mat with teh dog.");
    QProcessEnvironment env = copy.Environment("xcb", x.Display);
    env.insert("LANG", "en_US.UTF-8");
    env.remove("LC_ALL");
    env.remove("LANGUAGE");
    TChild q;
    copy.Start(q, {path}, env);
    ASSERT_TRUE(AcceptFirstRun(x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    QRect r;
    ASSERT_TRUE(WaitFor([&] {
        // A short ASCII file may ask which detected encoding to take: the user takes the first.
        AnswerShown(x.Display, kDetectedEncodingsTitle);
        const QString t = trace();
        const qsizetype at = t.lastIndexOf("PageControlChanged() - Active: " + path);
        if (at >= 0) r = EditorRect(t.mid(at, t.indexOf(u'\n', at) - at));
        return r.width() > 300 && r.height() > 100;
    }, 30000)) << "no active editor in the trace" << trace().right(3000).toStdString();
    // F7 works once the start has set the key map (its startup timer has run), the window holds the X focus, and
    // the dictionary (loaded after the first paint) and the editor's focus have enabled the command.
    ASSERT_TRUE(WaitFor([&] { return trace().contains("StartupTimer() - Done!"); }, 30000));
    Xdotool(x.Display, {"windowfocus", "--sync", QString::number(window)}, 5000);
    ASSERT_TRUE(WaitForFocus(x.Display, window, 10000));
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(r.center().x()),
                        QString::number(r.center().y()), "click", "1"});
    ASSERT_TRUE(WaitFor([&] {
        const QString t = trace();
        const qsizetype at = t.lastIndexOf("SpellCheckAction | Enabled=");
        return at >= 0 && t.mid(at + 27, 1) == "1";
    }, 30000)) << "the spell check command was not enabled" << trace().right(3000).toStdString();
    ASSERT_TRUE(Keys(x.Display, window, {"F7"}));
    QString line;
    ASSERT_TRUE(WaitFor([&] {
        const QString t = trace();
        const qsizetype at = t.lastIndexOf("SpellCheck() - Word: teh, Suggestions: ");
        if (at >= 0) line = t.mid(at, t.indexOf(u'\n', at) - at).section(": ", 2).trimmed();
        return !line.isEmpty();
    }, 15000)) << "the dialog did not stop at teh";
    const qsizetype index = line.split(u'|').indexOf("the");
    ASSERT_GE(index, 0) << line.toStdString();
    qulonglong dlg = 0;
    ASSERT_TRUE(WaitFor([&] { return (dlg = WindowByName(x.Display, "^Spell Check$")) != 0; }, 10000));
    QThread::msleep(300);
    // The suggestion list holds the focus on its first entry: Down reaches "the"; four Tabs reach Change All.
    QStringList keys;
    for (qsizetype i = 0; i < index; ++i) keys << "Down";
    if (!keys.isEmpty()) {
        ASSERT_TRUE(Keys(x.Display, dlg, keys));
    }
    QThread::msleep(200);
    ASSERT_TRUE(Keys(x.Display, dlg, {"Tab", "Tab", "Tab", "Tab", "space"}));
    ASSERT_TRUE(WaitFor([&] { return TracedMessages(copy.TraceFile()).contains("The spelling check is complete."); }, 10000))
        << trace().toStdString();
    EXPECT_EQ(trace().count("SpellCheck() - Word: "), 1) << "no second stop";
    EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Spell Check$") == 0; }, 5000));
    // The end message holds the focus: Return takes its OK.
    QThread::msleep(500);
    const qulonglong box = Xdotool(x.Display, {"getwindowfocus"}, 2000).trimmed().toULongLong();
    ASSERT_NE(box, window) << "the end message has not the focus";
    Keys(x.Display, box, {"Return"});
    QThread::msleep(500);
    // One replacement undone: the second copy is "teh" again; saved, the file says so.
    ASSERT_TRUE(Keys(x.Display, window, {"ctrl+z"}));
    QThread::msleep(200);
    ASSERT_TRUE(Keys(x.Display, window, {"ctrl+s"}));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(path) == "The cat sat on the mat with teh dog."; }, 10000)) << ReadAll(path).constData();

    QuitByKeys(x.Display, window, q);
}

// A file this user may not read, given on the command line: one message that names it and says why, and the
// program goes on. Root reads every file, so as root the program runs as the user nobody (setpriv) on a copy
// and home that nobody owns, while the file stays root's own with no rights for others.
TEST(DocumentsXvfb, AFileThatCannotBeReadIsNamedInOneMessage) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const bool root = geteuid() == 0;
    if (root && QStandardPaths::findExecutable("setpriv").isEmpty()) GTEST_SKIP() << "setpriv is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    // chown -R below reaches the executables: copies of their own, not links to the build's.
    TPortableCopy copy(false, true);
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(""));
    const QString secret = copy.Root() + "/secret.txt";
    PutTestFile(secret, "not for you\n");
    const QProcessEnvironment env = copy.Environment("xcb", x.Display);
    TChild q;
    if (root) {
        const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                         QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
        QFile::setPermissions(copy.Root(), all);
        for (const QString& mine : {copy.DataFolder, copy.Home, copy.Runtime})
            ASSERT_EQ(QProcess::execute("chown", {"-R", "65534:65534", mine}), 0) << mine.toStdString();
        QFile::setPermissions(secret, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        q->setProcessEnvironment(env);
        q->setWorkingDirectory(copy.Root());
        q->start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "--", copy.App + "/Quillon", secret});
    } else {
        QFile::setPermissions(secret, QFileDevice::Permissions());
        copy.Start(q, {secret}, env);
    }
    qulonglong box = 0;
    ASSERT_TRUE(WaitFor([&] { return (box = WindowByName(x.Display, "^Quillon$")) != 0; }, 60000)) << q->readAll().constData();
    const QStringList shown = TracedMessages(copy.TraceFile());
    ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    for (const QString& part : {QString("Could not open the file!"), secret, QString("Permission denied")})
        EXPECT_TRUE(shown[0].contains(part)) << part.toStdString() << " in: " << shown[0].toStdString();
    Keys(x.Display, box, {"Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Quillon$") == 0; }, 5000));
    // No second box, and the program is there to go on with.
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    EXPECT_FALSE(WaitFor([&] { return WindowByName(x.Display, "^Quillon$") != 0; }, 3000)) << "a second message";
    EXPECT_EQ(TracedMessages(copy.TraceFile()).size(), 1);
    q->terminate();
    EXPECT_TRUE(q->waitForFinished(15000));
}
