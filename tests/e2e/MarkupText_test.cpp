// The markup text commands in the real program under Xvfb: Wrap with abbreviation from its key on an indented
// line of an HTML file (a definition named Html, the name the abbreviation engine knows), the prompt answered with
// "ul>li", the list around the line's text.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace markup_text_e2e {
using namespace e2e;

TEST(MarkupTextXvfb, WrapWithAbbreviationOnTheCaretLine) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString html = docs.path() + "/a.html";
    PutTestFile(html, "<body>\n  item\n</body>\n");
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.html=Html\r\n[Html]\r\nFile=html.syx\r\n"
                                       "[Syntaxlist]\r\nList=Html\r\nCount=1\r\n"));
    QDir().mkpath(copy.DataFolder + "/Data");
    for (const char* f : {"Snippets.ini", "SnippetsConfig.ini"})
        QFile::copy(QvTestSourceDir() + "/InstallData/Data/" + f, copy.DataFolder + "/Data/" + f);
    ASSERT_TRUE(QFile::exists(copy.DataFolder + "/Data/Snippets.ini"));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {html}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + html); }, 10000));
    QThread::msleep(300);
    Keys(x.Display, window, {"ctrl+Home", "Down", "ctrl+shift+comma"});
    // The prompt takes the focus from the main window.
    ASSERT_TRUE(WaitFor([&] { return Xdotool(x.Display, {"getwindowfocus"}, 2000).trimmed().toULongLong() != window; }, 5000));
    QThread::msleep(300);
    Xdotool(x.Display, {"type", "--delay", "20", "ul>li"});
    QDir().mkpath(QDir::tempPath() + "/qv-shots");
    SaveScreenshot(x.Display, QDir::tempPath() + "/qv-shots/wrap-prompt.png");
    Xdotool(x.Display, {"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return Xdotool(x.Display, {"getwindowfocus"}, 2000).trimmed().toULongLong() == window; }, 5000));
    QThread::msleep(300);
    Keys(x.Display, window, {"ctrl+s"});
    const QByteArray want = "<body>\n  <ul>\n  \t<li>item</li>\n  </ul>\n</body>\n";
    QByteArray got;
    WaitFor([&] { return (got = ReadAll(html)) == want; }, 5000);
    EXPECT_EQ(got, want);
}

void ClickAt(const QString& Display, qulonglong Window, int X, int Y)
{
    Xdotool(Display, {"mousemove", "--window", QString::number(Window), QString::number(X), QString::number(Y), "click", "1"});
    QThread::msleep(400);
}

// The characters panel of a running program, driven through its traced state: each page it fills while shown
// ("HtmlChars() - Page <i> | CP=<cp> | Rect=...") and each insertion ("HtmlChars() - Inserted: <text>").
struct TCharsPanel {
    const TPortableCopy& Copy;
    const QString& Display;
    qulonglong Window;

    QString Trace() const { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }
    // Trace lines holding Needle, counted once they are written out in full.
    qsizetype Traced(const QString& Needle) const { return CompleteTraceLines(Trace()).filter(Needle).size(); }
    // The place of the first page filled: the panel fills it once, at its own size (the grid's top at y 588,
    // where the tabs and cells clicked below are).
    QRect FirstGrid() const {
        const QStringList lines = CompleteTraceLines(Trace()).filter("HtmlChars() - Page ");
        return lines.isEmpty() ? QRect() : EditorRect(lines.first().trimmed());
    }
    // The panel from its toolbar button. The button does nothing while the editor has not yet the focus: it is
    // pressed again until the panel shows its first page.
    bool Open() const {
        const QRect chars = MainToolbarButton(Copy.TraceFile(), QStringLiteral("TBChars"));
        if (!chars.isValid()) return false;
        for (int i = 0; i < 3; ++i) {
            ClickAt(Display, Window, chars.x() + 8, chars.center().y());
            if (WaitFor([&] { return Traced("HtmlChars() - Page 0 | CP=-1 |") > 0; }, 10000)) return true;
        }
        return false;
    }
    // A click on a tab, the page it fills traced (Page: "Page <i> | CP=<cp> |").
    bool ShowPage(int X, int Y, const QString& Page) const {
        const QString needle = "HtmlChars() - " + Page;
        const qsizetype before = Traced(needle);
        ClickAt(Display, Window, X, Y);
        return WaitFor([&] { return Traced(needle) > before; }, 10000);
    }
    // A click on a cell, its insertion traced (characters beyond ASCII as their codes) before the document is saved.
    bool InsertAt(int X, int Y, const QString& Inserted) const {
        const qsizetype before = Traced("HtmlChars() - Inserted: ");
        ClickAt(Display, Window, X, Y);
        return WaitFor([&] { return Traced("HtmlChars() - Inserted: ") > before; }, 10000) &&
               Trace().contains("HtmlChars() - Inserted: " + Inserted + "\r\n");
    }
    // Hovering over two cells, the second's hint traced (Hint: "U+XXXX : name").
    bool HintAt(int FromX, int X, int Y, const QString& Hint) const {
        Xdotool(Display, {"mousemove", "--window", QString::number(Window), QString::number(FromX), QString::number(Y)});
        QThread::msleep(300);
        Xdotool(Display, {"mousemove", "--window", QString::number(Window), QString::number(X), QString::number(Y)});
        return WaitFor([&] { return Trace().contains("HtmlChars() - Hint: " + Hint); }, 5000);
    }
};

// The characters panel from its toolbar button: in an HTML file the copyright sign's cell inserts its
// reference, in a text file the sign; hovering names the character without inserting; the ASCII page of an
// 8-bit document holds the codes 0-255 and the click on cell 128 saves byte 0x80. (The first start without a settings file is the next test.)
TEST(MarkupTextXvfb, CharactersPanelInsertsByTheDocumentsKind) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString html = docs.path() + "/a.html", txt = docs.path() + "/b.txt", ansi = docs.path() + "/c.nfo";
    PutTestFile(html, "\n");
    PutTestFile(txt, "\n");
    PutTestFile(ansi, "caf\xE9\n");
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    // A settings file of its own that names only the HTML definition, as the shipped settings do.
    ASSERT_TRUE(copy.InstallDataFolder("[FileExt]\r\n.html=Html\r\n[Html]\r\nFile=html.syx\r\n[Syntaxlist]\r\nList=Html\r\nCount=1\r\n"));
    QDir().mkpath(copy.DataFolder + "/Data");
    for (const char* f : {"PanelSymbols.txt", "UnicodeData.ini"})
        QFile::copy(QvTestSourceDir() + "/InstallData/Data/" + f, copy.DataFolder + "/Data/" + f);
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {html, txt, ansi}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    const TCharsPanel panel{copy, x.Display, window};
    const auto trace = [&] { return panel.Trace(); };
    for (const QString& f : {html, txt, ansi}) ASSERT_TRUE(WaitFor([&] { return trace().contains("Loaded: " + f); }, 10000));
    // An .nfo file opens as an 8-bit document (code page 437).
    EXPECT_TRUE(trace().contains("Loaded: " + ansi + " | CP=437 |")) << trace().toStdString();
    const auto saved = [&](const QString& Path, const QList<QByteArray>& Want) {
        Keys(x.Display, window, {"ctrl+s"});
        QByteArray got;
        WaitFor([&] { return Want.contains(got = ReadAll(Path)); }, 5000);
        return got;
    };
    // The 8-bit file is active: the panel, its ASCII page, cell 128 (row 4 of 32 columns).
    ASSERT_TRUE(panel.Open()) << trace().right(2000).toStdString();
    ASSERT_EQ(panel.FirstGrid().top(), 588) << trace().right(2000).toStdString();
    ASSERT_TRUE(panel.ShowPage(398, 575, "Page 4 | CP=437 |")) << trace().right(2000).toStdString();
    ShotIntoTempFolder(x.Display, "chars-ascii");
    EXPECT_TRUE(panel.InsertAt(15, 677, "U+0080"));
    EXPECT_EQ(saved(ansi, {"\x80" "caf\xE9\n"}).toHex(), QByteArray("\x80" "caf\xE9\n").toHex());
    // The text file: the Symbols page, hover over two cells (the hint names the second), then click it.
    ClickAt(x.Display, window, 134, 65);
    EXPECT_TRUE(panel.ShowPage(35, 575, "Page 0 | CP=-1 |"));
    EXPECT_TRUE(panel.HintAt(43, 15, 597, "U+00A9 : COPYRIGHT SIGN"));
    QThread::msleep(500);
    ShotIntoTempFolder(x.Display, "chars-hover");
    EXPECT_EQ(ReadAll(txt), "\n") << "hovering inserted";
    EXPECT_TRUE(panel.InsertAt(15, 597, "U+00A9"));
    EXPECT_EQ(saved(txt, {"\xA9\n", "\xC2\xA9\n"}).toHex(), QByteArray("\xA9\n").toHex());
    // The HTML file: the reference.
    ClickAt(x.Display, window, 52, 65);
    EXPECT_TRUE(panel.InsertAt(15, 597, "&#169;"));
    EXPECT_EQ(saved(html, {"&#169;\n"}), "&#169;\n");
    ShotIntoTempFolder(x.Display, "chars-html");
}

// A new user's first start (no settings file: the shipped defaults): in an HTML file the copyright sign's cell
// inserts its reference; a file opened as Windows-1252 (the encoding chosen in the open dialog) shows "€" in the
// ASCII page's cell 128, and a click there saves byte 0x80.
TEST(MarkupTextXvfb, CharactersPanelWithoutASettingsFileAndAWindows1252Open) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    const QString html = copy.Root() + "/a.html", ansi = copy.Root() + "/d.txt";
    PutTestFile(html, "\n");
    PutTestFile(ansi, "x\n");
    ASSERT_FALSE(QFile::exists(copy.DataFolder + "/Quillon.ini"));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {html}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(AcceptFirstRun(x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    const TCharsPanel panel{copy, x.Display, window};
    const auto trace = [&] { return panel.Trace(); };
    ASSERT_TRUE(WaitFor([&] { return trace().contains("StartupTimer() - Done!") && trace().contains("Loaded: " + html); }, 60000));
    EXPECT_TRUE(trace().contains("Loaded: " + html + " | CP=")) << trace().right(3000).toStdString();
    ShotIntoTempFolder(x.Display, "chars-first-start");
    const auto saved = [&](const QString& Path, const QList<QByteArray>& Want) {
        Keys(x.Display, window, {"ctrl+s"});
        QByteArray got;
        WaitFor([&] { return Want.contains(got = ReadAll(Path)); }, 5000);
        return got;
    };
    // The panel opens on its Symbols page: the copyright sign.
    ASSERT_TRUE(panel.Open()) << trace().right(2000).toStdString();
    ASSERT_EQ(panel.FirstGrid().top(), 588) << trace().right(2000).toStdString();
    ShotIntoTempFolder(x.Display, "chars-first-panel");
    EXPECT_TRUE(panel.InsertAt(15, 597, "&#169;")) << trace().right(2000).toStdString();
    EXPECT_EQ(saved(html, {"&#169;\n"}), "&#169;\n") << trace().right(2000).toStdString();

    // File > Open with the second entry of the encoding list: the system's 8-bit code page, Windows-1252.
    bool open = false;
    for (int i = 0; i < 3 && !open; ++i) {
        Keys(x.Display, window, {"ctrl+o"});
        open = WaitFor([&] { return WindowByName(x.Display, "^Open$") != 0; }, 4000);
    }
    ASSERT_TRUE(open);
    const qulonglong dlg = WindowByName(x.Display, "^Open$");
    Xdotool(x.Display, {"windowfocus", "--sync", QString::number(dlg)}, 5000);
    QThread::msleep(300);
    // The encoding first: once a name is typed, the name box's completion list takes the arrow keys.
    for (const char* k : {"alt+e", "Down", "alt+n", "ctrl+a"}) {
        Xdotool(x.Display, {"key", "--clearmodifiers", k}, 5000);
        QThread::msleep(250);
    }
    Xdotool(x.Display, {"type", "--delay", "5", ansi}, 20000);
    QThread::msleep(250);
    Xdotool(x.Display, {"key", "--clearmodifiers", "Return"}, 5000);
    ASSERT_TRUE(WaitFor([&] { return trace().contains("Loaded: " + ansi + " | CP=1252 |") &&
                                     trace().contains("PageControlChanged() - Active: " + ansi + " |"); }, 10000))
        << trace().right(2000).toStdString();
    // The ASCII page in the now active document's code page; the hint over cell 128 names the euro sign; the click
    // writes its byte.
    ASSERT_TRUE(panel.ShowPage(398, 575, "Page 4 | CP=1252 |")) << trace().right(2000).toStdString();
    EXPECT_TRUE(panel.HintAt(43, 15, 677, "U+20AC : EURO SIGN")) << trace().right(1500).toStdString();
    ShotIntoTempFolder(x.Display, "chars-1252");
    EXPECT_TRUE(panel.InsertAt(15, 677, "U+20AC")) << trace().right(1500).toStdString();
    EXPECT_EQ(saved(ansi, {"\x80x\n"}).toHex(), QByteArray("\x80x\n").toHex());
}

// Html > Conversion > Text to Html (B/W), found through the menu search, on page.html: page.html itself exists,
// so the page opens as page001.html.
TEST(MarkupTextXvfb, TextToHtmlNumbersTheNewPage) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString page = docs.path() + "/page.html";
    PutTestFile(page, "<p>a</p>\n");
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {page}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + page); }, 10000));
    QThread::msleep(500);
    ASSERT_TRUE(RunMenuSearch(x.Display, window, copy.TraceFile(), "Text to Html (B/W)",
                              [&] { ShotIntoTempFolder(x.Display, "text-to-html-search"); }));
    EXPECT_TRUE(WaitFor([&] { return WindowCaption(x.Display, window).contains("page001.html"); }, 8000))
        << WindowCaption(x.Display, window).toStdString();
    QThread::msleep(500);
    ShotIntoTempFolder(x.Display, "text-to-html");
    // The new page is unsaved and carries its numbered path beside the source.
    const QString numbered = docs.path() + "/page001.html";
    EXPECT_FALSE(QFile::exists(numbered));
    ClickAt(x.Display, window, 500, 500);
    bool written = false;
    for (int i = 0; i < 3 && !written; ++i) {
        Keys(x.Display, window, {"ctrl+s"});
        written = WaitFor([&] { return ReadAll(numbered).contains("</html>"); }, 4000);
    }
    ASSERT_TRUE(written) << QString::fromLocal8Bit(ReadAll(copy.TraceFile())).right(1500).toStdString();
    // The source's text in a black-and-white page, its tags shown as text.
    EXPECT_TRUE(ReadAll(numbered).replace("\r\n", "\n").contains("\n&lt;p>a&lt;/p>\n"))
        << ReadAll(numbered).toHex().constData();
    EXPECT_EQ(ReadAll(page), "<p>a</p>\n");
}

// The quote menu of the PHP button on the quick bar: Enclose double "\n" around the selected "abc" of a .php
// file, the caret before the "\n".
TEST(MarkupTextXvfb, PhpQuoteMenuEnclosesTheSelection) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString php = docs.path() + "/a.php";
    PutTestFile(php, "abc\n");
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\nViewQuickbar=1\r\n"));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {php}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + php); }, 10000));
    QThread::msleep(500);
    Keys(x.Display, window, {"ctrl+Home", "shift+End"});
    // The button's main part opens its menu with the first item selected; the eleventh is the double "\n".
    const QRect button = TracedPlace(copy.TraceFile(), "Quick bar", "etPHPto");
    ASSERT_FALSE(button.isNull()) << "the quick bar traced no PHP button";
    ClickAt(x.Display, window, button.center().x(), button.center().y());
    QThread::msleep(400);
    for (int i = 0; i < 10; ++i) Xdotool(x.Display, {"key", "Down"});
    QThread::msleep(300);
    ShotIntoTempFolder(x.Display, "php-quote-menu");
    Xdotool(x.Display, {"key", "Return"});
    QThread::msleep(400);
    Xdotool(x.Display, {"type", "--delay", "20", "x"});
    QThread::msleep(300);
    Keys(x.Display, window, {"ctrl+s"});
    QByteArray got;
    WaitFor([&] { return (got = ReadAll(php)) != "abc\n"; }, 5000);
    EXPECT_EQ(got, "\"abcx\\n\"\n");
}

}  // namespace markup_text_e2e
