// Themes as a user meets them under Xvfb: on a fresh data folder, Environment > Themes > "Windows 11 Dark"
// turns the window and the open C++ document dark in the shipped profile's colours; the theme is still active
// after a restart; Environment > Themes > "Customize..." opens the themes dialog, and "Glossy" chosen there with
// OK re-colours the document.
#include "E2eSupport.h"
#include "tests/support/TestPaths.h"
#include "common/MemIni.h"
#include "common/QvUnicodeStrings.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QImage>
#include <QXmlStreamReader>

using namespace e2e;

namespace themes_e2e {

// An attribute ("#RRGGBB") of an element of a shipped colour theme file, as a colour; invalid when missing.
QColor ShippedColour(const QString& Theme, const QString& Element, const QString& Attribute) {
    QFile f((QvTestSourceDir() + QStringLiteral("/InstallData/Syntax color themes/")) + Theme + QStringLiteral(".xml"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == Element) return QColor(xml.attributes().value(Attribute).toString());
    }
    return {};
}

int PixelsOf(const QImage& Img, const QColor& C) {
    int n = 0;
    for (int y = 0; y < Img.height(); ++y)
        for (int x = 0; x < Img.width(); ++x) {
            const QColor p = Img.pixelColor(x, y);
            n += std::abs(p.red() - C.red()) + std::abs(p.green() - C.green()) + std::abs(p.blue() - C.blue()) < 30;
        }
    return n;
}

QRect WindowRect(const QString& Display, qulonglong Window) {
    const QString geo = Xdotool(Display, {"getwindowgeometry", QString::number(Window)}, 3000);
    const QString size = geo.mid(geo.indexOf("Geometry: ") + 10).section(u'\n', 0, 0);
    return QRect(0, 0, size.section(u'x', 0, 0).toInt(), size.section(u'x', 1, 1).toInt());
}

QString ThemesShot(const QString& Display, const QString& Name) {
    const QString d = QDir::tempPath() + QStringLiteral("/qv-shots");
    QDir().mkpath(d);
    const QString path = d + u'/' + Name;
    SaveScreenshot(Display, path);
    return path;
}

QString Active(const TPortableCopy& Copy) {
    return TMemIniFileW(Copy.DataFolder + "/Quillon.ini", 1200).ReadString("VisualThemes", "ActiveTheme", "");
}

}  // namespace themes_e2e

using namespace themes_e2e;

TEST(ThemesXvfb, ADarkThemeFromTheMenuStaysAfterARestartAndTheDialogSwitchesToGlossy) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool missing";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    // A first start: the settings file comes from the template.
    QFile::remove(copy.DataFolder + "/Quillon.ini");
    const QString src = (QvTestSourceDir() + QStringLiteral("/InstallData"));
    for (const char* dir : {"/Styles", "/Syntax color themes"}) {
        QDir().mkpath(copy.DataFolder + dir);
        for (const QString& f : QDir(src + dir).entryList(QDir::Files)) QFile::copy(src + dir + "/" + f, copy.DataFolder + dir + "/" + f);
    }
    const QString file = copy.Root() + "/src/a.cpp";
    PutTestFile(file, "int main() {\n    return 0;\n}\n// while for if else return int\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    const QProcessEnvironment env = copy.Environment("xcb", x.Display);
    int start = 0;
    auto run = [&](TChild& q) {
        copy.Start(q, {"/NOREOPEN", file}, env);
        ++start;
        EXPECT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).count("FormShow() - DONE!") == start; }, 30000))
            << q->readAll().constData();
        qulonglong window = 0;
        EXPECT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
        return window;
    };
    const QColor darkBk = ShippedColour("Windows 11 Dark", "Default", "backgroundcolor");
    const QColor darkKeyword = ShippedColour("Windows 11 Dark", "Keyword0", "color");
    ASSERT_TRUE(darkBk.isValid() && darkKeyword.isValid());
    {
        TChild q;
        const qulonglong window = run(q);
        ASSERT_NE(window, 0u);
        const QRect r = WindowRect(x.Display, window);
        // (The toolbar pictures of the light icon theme are drawn in a dark grey of their own.)
        EXPECT_LT(PixelsOf(GrabWindow(x.Display, window, r), darkBk), 5000) << "light at first";
        // Environment > Themes > "Modern Dark" (stored as "Windows 11 Dark").
        ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"OptionsMenu", "mThemes", "ThemeItemWindows11Dark"}));
        EXPECT_TRUE(WaitFor([&] { return Active(copy) == "Windows 11 Dark"; }, 10000)) << Active(copy).toStdString();
        EXPECT_TRUE(WaitFor([&] {
            const QImage img = GrabWindow(x.Display, window, r);
            return PixelsOf(img, darkBk) > 20000 && PixelsOf(img, darkKeyword) >= 8;
        }, 10000));
        const QImage img = GrabWindow(x.Display, window, r);
        // The window's own face is dark too.
        EXPECT_LT(img.pixelColor(r.width() / 2, 2).lightness(), 90);
        ThemesShot(x.Display, "themes-dark.png");
        Keys(x.Display, window, {"ctrl+q"});
        ASSERT_TRUE(q->waitForFinished(15000));
    }
    {
        TChild q;
        const qulonglong window = run(q);
        ASSERT_NE(window, 0u);
        const QRect r = WindowRect(x.Display, window);
        EXPECT_TRUE(WaitFor([&] { return PixelsOf(GrabWindow(x.Display, window, r), darkBk) > 20000; }, 10000))
            << "still dark after the restart";
        // Environment > Themes > "Customize...", then "Glossy" in the theme list and OK.
        ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"OptionsMenu", "mThemes", "mEnvironmentThemes"}));
        qulonglong dialog = 0;
        ASSERT_TRUE(WaitFor([&] { return (dialog = WindowByName(x.Display, "^ ?Themes$")) != 0; }, 10000));
        QThread::msleep(500);
        ThemesShot(x.Display, "themes-dialog.png");
        Keys(x.Display, dialog, {"g"});
        QThread::msleep(300);
        Keys(x.Display, dialog, {"Return"});
        EXPECT_TRUE(WaitFor([&] { return Active(copy) == "Glossy"; }, 10000)) << Active(copy).toStdString();
        const QColor glossyBk = ShippedColour("Glossy", "Default", "backgroundcolor");
        const QColor glossyKeyword = ShippedColour("Glossy", "Keyword0", "color");
        EXPECT_TRUE(WaitFor([&] {
            const QImage img = GrabWindow(x.Display, window, r);
            return PixelsOf(img, glossyBk) > 20000 && PixelsOfTextColour(img, glossyKeyword, glossyBk) >= 8 &&
                   PixelsOf(img, darkBk) < 2000;
        }, 10000));
        ThemesShot(x.Display, "themes-glossy.png");
        Keys(x.Display, window, {"ctrl+q"});
        ASSERT_TRUE(q->waitForFinished(15000));
    }
}

namespace themes_e2e {
void ClickAt(const QString& Display, const QPoint& At) {
    Xdotool(Display, {"mousemove", QString::number(At.x()), QString::number(At.y()), "click", "1"}, 5000);
    QThread::msleep(600);
}
std::map<QString, QString> SectionOf(const TPortableCopy& Copy, const QString& Section) {
    TMemIniFileW ini(Copy.DataFolder + "/Quillon.ini", 1200);
    TElWideStringList lines;
    ini.ReadSectionValues(Section, lines);
    std::map<QString, QString> out;
    for (std::int64_t i = 0; i < lines.GetCount(); ++i) {
        const QString l = lines.Get(i);
        out[l.section(u'=', 0, 0)] = l.section(u'=', 1);
    }
    return out;
}
}  // namespace themes_e2e

TEST(ThemesXvfb, AProfileExportedToAFileImportsIntoANewThemeWithTheSameColours) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool missing";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    QFile::remove(copy.DataFolder + "/Quillon.ini");
    const QString src = (QvTestSourceDir() + QStringLiteral("/InstallData"));
    for (const char* dir : {"/Styles", "/Syntax color themes"}) {
        QDir().mkpath(copy.DataFolder + dir);
        for (const QString& f : QDir(src + dir).entryList(QDir::Files)) QFile::copy(src + dir + "/" + f, copy.DataFolder + dir + "/" + f);
    }
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {"/NOREOPEN"}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("FormShow() - DONE!"); }, 30000)) << q->readAll().constData();
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    // Environment > Themes > "Customize...", the editor colours page, the colours menu.
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"OptionsMenu", "mThemes", "mEnvironmentThemes"}));
    qulonglong dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = WindowByName(x.Display, "^ ?Themes$")) != 0; }, 10000));
    QThread::msleep(500);
    const QPoint d = WindowTopLeft(x.Display, dialog);
    ClickAt(x.Display, d + QPoint(153, 52));   // "Editor colors"
    const QPoint menuButton = d + QPoint(683, 112);
    ClickAt(x.Display, menuButton);
    ClickAt(x.Display, d + QPoint(722, 180));  // "Export..."
    // The naming dialog starts on the theme's name: "Mine", then the author.
    qulonglong naming = 0;
    ASSERT_TRUE(WaitFor([&] { return (naming = WindowByName(x.Display, "^ ?Export color theme$")) != 0; }, 10000));
    Keys(x.Display, naming, {"ctrl+a"});
    Xdotool(x.Display, {"type", "--delay", "5", "Mine"});
    Keys(x.Display, naming, {"shift+Tab", "shift+Tab", "ctrl+a"});
    Xdotool(x.Display, {"type", "--delay", "5", "Eve Tester"});
    ThemesShot(x.Display, "themes-export-name.png");
    Keys(x.Display, naming, {"Return"});
    // The save dialog proposes Mine.xml in the colour theme folder.
    const QString file = copy.DataFolder + "/Syntax color themes/Mine.xml";
    ASSERT_TRUE(AnswerNameDialog(x.Display, "^Save As$", file));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(file); }, 5000));
    QDomDocument doc;
    ASSERT_TRUE(bool(doc.setContent(ReadTestFile(file))));
    EXPECT_EQ(doc.documentElement().tagName(), "ColorTheme");
    EXPECT_EQ(doc.documentElement().attribute("author"), "Eve Tester");

    // A new theme "Copy", then Import... of Mine.xml into it, and OK.
    ClickAt(x.Display, d + QPoint(660, 21));
    QThread::msleep(500);
    Xdotool(x.Display, {"type", "--delay", "5", "Copy"});
    Xdotool(x.Display, {"key", "Return"});
    QThread::msleep(600);
    ClickAt(x.Display, menuButton);
    ClickAt(x.Display, d + QPoint(722, 158));  // "Import..."
    ASSERT_TRUE(AnswerNameDialog(x.Display, "^Open$", file));
    QThread::msleep(500);
    ThemesShot(x.Display, "themes-imported.png");
    ClickAt(x.Display, d + QPoint(486, 593));  // OK
    ASSERT_TRUE(WaitFor([&] { return Active(copy) == "Copy"; }, 10000)) << Active(copy).toStdString();
    const auto source = SectionOf(copy, "Theme_Windows");
    const auto target = SectionOf(copy, "Theme_Copy");
    ASSERT_GT(source.size(), 100u);
    for (const auto& [key, value] : source) {
        if (key == "Modified") continue;
        const auto it = target.find(key);
        EXPECT_TRUE(it != target.end() && it->second == value) << key.toStdString() << "=" << value.toStdString();
    }
    Keys(x.Display, window, {"ctrl+q"});
    ASSERT_TRUE(q->waitForFinished(15000));
}

// The dark theme reaches the panels' lists and their column headers: with Modern Dark chosen from the menu, the
// lists of the Documents, Code explorer, Bookmarks (and its header), Clips, Message and Clipboard History panels
// are dark, none left light.
TEST(ThemesXvfb, ADarkThemeLeavesNoLightListOrHeaderInThePanels) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool missing";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    const QString src = (QvTestSourceDir() + QStringLiteral("/InstallData"));
    for (const char* dir : {"/Styles", "/Syntax color themes"}) {
        QDir().mkpath(copy.DataFolder + dir);
        for (const QString& f : QDir(src + dir).entryList(QDir::Files)) QFile::copy(src + dir + "/" + f, copy.DataFolder + dir + "/" + f);
    }
    PutTestFile(copy.DataFolder + "/Data/DockLayout.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DockLayout Version=\"1\">\n"
                "    <Panel Name=\"SidePanelDocuments\" Area=\"Left\" Order=\"0\" Size=\"250\" Visible=\"true\" Floating=\"false\"/>\n"
                "    <Panel Name=\"SidePanelCodeExplorer\" Area=\"Left\" Order=\"1\" Size=\"250\" Visible=\"true\" Floating=\"false\"/>\n"
                "    <Panel Name=\"SidePanelBookmarks\" Area=\"Right\" Order=\"0\" Size=\"250\" Visible=\"true\" Floating=\"false\"/>\n"
                "    <Panel Name=\"SidePanelClips\" Area=\"Right\" Order=\"1\" Size=\"250\" Visible=\"true\" Floating=\"false\"/>\n"
                "    <Panel Name=\"BottomPanelMessage\" Area=\"Bottom\" Order=\"0\" Size=\"180\" Visible=\"true\" Floating=\"false\"/>\n"
                "    <Panel Name=\"PanelClipboardHistory\" Area=\"Bottom\" Order=\"1\" Size=\"180\" Visible=\"true\" Floating=\"false\"/>\n"
                "</DockLayout>\n");
    const QString file = copy.Root() + "/src/a.txt";
    PutTestFile(file, "one\ntwo\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {"/NOREOPEN", file}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("FormShow() - DONE!"); }, 30000));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"OptionsMenu", "mThemes", "ThemeItemWindows11Dark"}));
    ASSERT_TRUE(WaitFor([&] { return Active(copy) == "Windows 11 Dark"; }, 10000)) << Active(copy).toStdString();
    const QRect r = WindowRect(x.Display, window);
    // The places of the panels' contents, once the window's face is dark.
    ASSERT_TRUE(WaitFor([&] { return GrabWindow(x.Display, window, r).pixelColor(r.width() / 2, 2).lightness() < 90; }, 10000));
    QThread::msleep(500);
    const QImage img = GrabWindow(x.Display, window, r);
    ThemesShot(x.Display, "themes-dark-panels.png");
    // Light pixels (lightness above 200) in each panel's content: a light list or header leaves thousands.
    for (const char* panel : {"SidePanelDocuments", "SidePanelCodeExplorer", "SidePanelBookmarks", "SidePanelClips",
                              "BottomPanelMessage", "PanelClipboardHistory"}) {
        // Below the panel's title and toolbar, left of its close button: its list (and the Bookmarks' header).
        const QRect close = LastTracedRect(copy.TraceFile(), QStringLiteral("Dock %1 close | Rect=").arg(QLatin1String(panel)));
        ASSERT_TRUE(close.isValid()) << panel;
        const QRect content(close.left() - 190, close.top() + 45, 180, 120);
        int light = 0;
        for (int y = content.top() + 2; y < content.bottom() - 2; ++y)
            for (int x0 = content.left() + 2; x0 < content.right() - 2; ++x0)
                if (img.pixelColor(x0, y).lightness() > 200) ++light;
        EXPECT_LT(light, content.width() * content.height() / 20) << panel << " has " << light << " light pixels";
    }
    Keys(x.Display, window, {"ctrl+q"});
    q->waitForFinished(15000);
}


// A theme chosen from the menu re-colours every document already open, plain text as much as C++: with a.cpp,
// b.txt and a.txt open, a.txt split in two and b.txt in a window of its own, "Windows 11 Dark" turns both panes of
// a.txt, their gutter and b.txt's window dark, as the same theme does at a start. Once on a first start (the
// template's theme sections), once with a settings file that has no section of the theme yet (it comes from the
// theme's own colour file).
namespace themes_e2e {
void ReColoursEveryOpenEditor(bool Template) {
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    if (Template) QFile::remove(copy.DataFolder + "/Quillon.ini");
    const QString src = (QvTestSourceDir() + QStringLiteral("/InstallData"));
    for (const char* dir : {"/Styles", "/Syntax color themes"}) {
        QDir().mkpath(copy.DataFolder + dir);
        for (const QString& f : QDir(src + dir).entryList(QDir::Files)) QFile::copy(src + dir + "/" + f, copy.DataFolder + dir + "/" + f);
    }
    const QString cpp = copy.Root() + "/src/a.cpp", other = copy.Root() + "/src/b.txt", txt = copy.Root() + "/src/a.txt";
    PutTestFile(cpp, "int main() {\n    return 0;\n}\n");
    PutTestFile(other, "three\n");
    PutTestFile(txt, "one\ntwo\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild wm;
    ASSERT_TRUE(StartOpenbox(x.Display, wm));
    TChild q;
    copy.Start(q, {"/NOREOPEN", cpp, txt, other}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("FormShow() - DONE!"); }, 30000)) << q->readAll().constData();
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("PageControlChanged() - Tab: " + other.toUtf8()); }, 10000));
    // b.txt (in front) to a window of its own: a.txt comes in front.
    const qsizetype mark = ReadAll(copy.TraceFile()).size();
    const qulonglong own = OpenInNewWindow(x.Display, window, copy.TraceFile(), other);
    ASSERT_NE(own, 0u);
    const QString active = "PageControlChanged() - Active: " + txt;
    ASSERT_TRUE(WaitFor([&] { return LastTracedRect(copy.TraceFile(), active, mark).width() > 100; }, 10000));
    const QRect editor = LastTracedRect(copy.TraceFile(), active, mark);
    const QRect r = WindowRect(x.Display, window);
    // Window > Split > "Split horizontally": a.txt in two panes, one above the other.
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"WindowMenu", "WindowSplit", "ElMenuItem201"}));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("SplitCurrentMemo() - Slave: " + txt.toUtf8()); }, 10000));
    // Places in the text areas right of the gutter below the text (near the top and the bottom of the editor, one in
    // each pane), the gutter beside them, and the middle of b.txt's window.
    const QRect upper(editor.x() + editor.width() / 2, editor.y() + editor.height() / 4, 100, 30);
    const QRect lower(editor.x() + editor.width() / 2, editor.y() + editor.height() * 3 / 4, 100, 30);
    const QRect gutter(editor.x() + 2, editor.y() + editor.height() * 3 / 4, 12, 30);
    const QRect ownRect = WindowRect(x.Display, own);
    const QRect ownText(ownRect.width() / 2, ownRect.height() / 2, 100, 30);
    // (A window covered by the other has no pixels of its own to read: each is raised before it is read.)
    const auto colours = [&] {
        Xdotool(x.Display, {"windowraise", QString::number(own)});
        QThread::msleep(200);
        const QImage ownImg = GrabWindow(x.Display, own, ownRect);
        Xdotool(x.Display, {"windowraise", QString::number(window)});
        QThread::msleep(200);
        const QImage img = GrabWindow(x.Display, window, r);
        return std::vector<QColor>{MostCommonColour(img.copy(upper)), MostCommonColour(img.copy(lower)),
                                   MostCommonColour(img.copy(gutter)), MostCommonColour(ownImg.copy(ownText))};
    };
    const auto names = [](const std::vector<QColor>& Cs) {
        QStringList n;
        for (const QColor& c : Cs) n << c.name();
        return n.join(u' ').toStdString();
    };
    std::vector<QColor> seen;
    ASSERT_TRUE(WaitFor([&] {
        seen = colours();
        return std::all_of(seen.begin(), seen.end(), [](const QColor& c) { return c.lightness() > 200; });
    }, 10000)) << "light at first: " << names(seen);
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"OptionsMenu", "mThemes", "ThemeItemWindows11Dark"}));
    ASSERT_TRUE(WaitFor([&] { return Active(copy) == "Windows 11 Dark"; }, 10000)) << Active(copy).toStdString();
    const QColor darkBk = ShippedColour("Windows 11 Dark", "Default", "backgroundcolor");
    ASSERT_TRUE(darkBk.isValid());
    EXPECT_TRUE(WaitFor([&] {
        seen = colours();
        return std::abs(seen[0].lightness() - darkBk.lightness()) < 20 && std::abs(seen[1].lightness() - darkBk.lightness()) < 20 &&
               seen[2].lightness() < 100 && std::abs(seen[3].lightness() - darkBk.lightness()) < 20;
    }, 10000)) << names(seen) << " for " << darkBk.name().toStdString();
    ThemesShot(x.Display, Template ? "themes-dark-text.png" : "themes-dark-text-no-section.png");
    Keys(x.Display, window, {"ctrl+q"});
    q->waitForFinished(15000);
}
}  // namespace themes_e2e

TEST(ThemesXvfb, ADarkThemeFromTheMenuReColoursEveryOpenPlainTextEditor) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool missing";
    for (const bool Template : {true, false}) {
        SCOPED_TRACE(Template ? "template sections" : "no section of the theme");
        ReColoursEveryOpenEditor(Template);
    }
}
