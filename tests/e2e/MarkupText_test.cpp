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
    const auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    for (const QString& f : {html, txt, ansi}) ASSERT_TRUE(WaitFor([&] { return trace().contains("Loaded: " + f); }, 10000));
    // An .nfo file opens as an 8-bit document (code page 437).
    EXPECT_TRUE(trace().contains("Loaded: " + ansi + " | CP=437 |")) << trace().toStdString();
    // Trace lines holding Needle, counted once they are written out in full.
    const auto traced = [&](const QString& Needle) { return CompleteTraceLines(trace()).filter(Needle).size(); };
    const auto saved = [&](const QString& Path, const QList<QByteArray>& Want) {
        Keys(x.Display, window, {"ctrl+s"});
        QByteArray got;
        WaitFor([&] { return Want.contains(got = ReadAll(Path)); }, 5000);
        return got;
    };
    // A click on a cell, its insertion traced (characters beyond ASCII as their codes) before the document is saved.
    const auto insertAt = [&](int X, int Y, const QString& Inserted) {
        const qsizetype before = traced("HtmlChars() - Inserted: ");
        ClickAt(x.Display, window, X, Y);
        return WaitFor([&] { return traced("HtmlChars() - Inserted: ") > before; }, 10000) &&
               trace().contains("HtmlChars() - Inserted: " + Inserted + "\r\n");
    };
    // The place of the page filled last: the panel shows first at the layout's size, then at its own (the grid's top
    // at y 588, where the tabs and cells clicked below are).
    const auto gridAt = [&] {
        const QStringList lines = CompleteTraceLines(trace()).filter("HtmlChars() - Page ");
        return lines.isEmpty() ? QRect() : EditorRect(lines.last().trimmed());
    };
    // The 8-bit file is active: the panel, its ASCII page, cell 128 (row 4 of 32 columns). The button does nothing
    // while the editor has not yet the focus: it is pressed again until the panel shows its first page.
    {
        const QRect chars = MainToolbarButton(copy.TraceFile(), QStringLiteral("TBChars"));
        ASSERT_TRUE(chars.isValid()) << "the characters button is not traced";
        bool shown = false;
        for (int i = 0; i < 3 && !shown; ++i) {
            ClickAt(x.Display, window, chars.x() + 8, chars.center().y());
            shown = WaitFor([&] { return traced("HtmlChars() - Page 0 | CP=-1 |") > 0; }, 10000);
        }
        ASSERT_TRUE(shown) << trace().right(2000).toStdString();
        ASSERT_TRUE(WaitFor([&] { return gridAt().top() == 588; }, 10000)) << trace().right(2000).toStdString();
    }
    ClickAt(x.Display, window, 398, 575);
    ASSERT_TRUE(WaitFor([&] { return traced("HtmlChars() - Page 4 | CP=437 |") > 0; }, 10000)) << trace().right(2000).toStdString();
    ShotIntoTempFolder(x.Display, "chars-ascii");
    EXPECT_TRUE(insertAt(15, 677, "U+0080"));
    EXPECT_EQ(saved(ansi, {"\x80" "caf\xE9\n"}).toHex(), QByteArray("\x80" "caf\xE9\n").toHex());
    // The text file: the Symbols page, hover over two cells (the hint names the second), then click it.
    ClickAt(x.Display, window, 134, 65);
    const qsizetype symbols = traced("HtmlChars() - Page 0 | CP=-1 |");
    ClickAt(x.Display, window, 35, 575);
    EXPECT_TRUE(WaitFor([&] { return traced("HtmlChars() - Page 0 | CP=-1 |") > symbols; }, 10000));
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), "43", "597"});
    QThread::msleep(300);
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), "15", "597"});
    EXPECT_TRUE(WaitFor([&] { return trace().contains("HtmlChars() - Hint: U+00A9 : COPYRIGHT SIGN"); }, 5000));
    QThread::msleep(500);
    ShotIntoTempFolder(x.Display, "chars-hover");
    EXPECT_EQ(ReadAll(txt), "\n") << "hovering inserted";
    EXPECT_TRUE(insertAt(15, 597, "U+00A9"));
    EXPECT_EQ(saved(txt, {"\xA9\n", "\xC2\xA9\n"}).toHex(), QByteArray("\xA9\n").toHex());
    // The HTML file: the reference.
    ClickAt(x.Display, window, 52, 65);
    EXPECT_TRUE(insertAt(15, 597, "&#169;"));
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
    const auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    ASSERT_TRUE(WaitFor([&] { return trace().contains("StartupTimer() - Done!") && trace().contains("Loaded: " + html); }, 60000));
    EXPECT_TRUE(trace().contains("Loaded: " + html + " | CP=")) << trace().right(3000).toStdString();
    QThread::msleep(800);
    ShotIntoTempFolder(x.Display, "chars-first-start");
    const auto saved = [&](const QString& Path, const QList<QByteArray>& Want) {
        Keys(x.Display, window, {"ctrl+s"});
        QByteArray got;
        WaitFor([&] { return Want.contains(got = ReadAll(Path)); }, 5000);
        return got;
    };
    // The panel from its toolbar button, the Symbols page, the copyright sign.
    {
        const QRect chars = MainToolbarButton(copy.TraceFile(), QStringLiteral("TBChars"));
        ASSERT_TRUE(chars.isValid()) << "the characters button is not traced";
        ClickAt(x.Display, window, chars.x() + 8, chars.center().y());
    }
    QThread::msleep(800);
    ClickAt(x.Display, window, 35, 575);
    ShotIntoTempFolder(x.Display, "chars-first-panel");
    ClickAt(x.Display, window, 15, 597);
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
    ASSERT_TRUE(WaitFor([&] { return trace().contains("Loaded: " + ansi + " | CP=1252 |"); }, 10000))
        << trace().right(2000).toStdString();
    QThread::msleep(500);
    // The ASCII page; the hint over cell 128 names the euro sign; the click writes its byte.
    ClickAt(x.Display, window, 398, 575);
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), "43", "677"});
    QThread::msleep(300);
    Xdotool(x.Display, {"mousemove", "--window", QString::number(window), "15", "677"});
    EXPECT_TRUE(WaitFor([&] { return trace().contains("HtmlChars() - Hint: U+20AC : EURO SIGN"); }, 5000))
        << trace().right(1500).toStdString();
    ShotIntoTempFolder(x.Display, "chars-1252");
    ClickAt(x.Display, window, 15, 677);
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
    EXPECT_TRUE(ReadAll(numbered).replace("\r\n", "\n").contains("\n<samp><</samp>p>a<samp><</samp>/p>\n"))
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
    ClickAt(x.Display, window, 362, 67);  // right of the quick bar's "Code" page button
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
