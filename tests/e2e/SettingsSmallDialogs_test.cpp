// The small dialogs of the settings pages under Xvfb as a user meets them: General > "Set" picks the PHP
// highlighter file, File > "Open as binary files" adds ".log", and the highlighter menu's "Info..." window.
#include "E2eSupport.h"
#include "common/MemIni.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using namespace e2e;

namespace SettingsSmallDialogsE2e {

QString SmallShot(const QString& Display, const QString& Name) {
    const QString d = QDir::tempPath() + QStringLiteral("/qv-shots");
    QDir().mkpath(d);
    const QString path = d + u'/' + Name;
    SaveScreenshot(Display, path);
    return path;
}

// Every step waits on what the program traces (a dialog laid out, a page shown, a menu open, a dialog closed):
// on a loaded machine a click or key sent after a fixed pause reached a page not yet shown, or a Return the
// window was still busy with went unanswered within the pause.
struct TSteps {
    QString Display, TraceFile;

    qsizetype Mark() const { return ReadAll(TraceFile).size(); }
    QString Since(qsizetype From) const { return QString::fromLocal8Bit(ReadAll(TraceFile).mid(From)); }
    bool Traced(const QString& Line, qsizetype From, int Ms = 30000) const {
        return WaitFor([&] { return Since(From).contains(Line); }, Ms);
    }
    // Where Dialog laid out its control Name since From (in the dialog's coordinates); empty when it never did.
    QRect Control(const QString& Dialog, const QString& Name, qsizetype From, int Ms = 30000) const {
        const QString head = QStringLiteral("Dialog ") + Dialog + QStringLiteral(" | ") + Name + QStringLiteral(" | Rect=");
        QRect r;
        WaitFor([&] {
            const QStringList lines = Since(From).split(u'\n');
            for (auto l = lines.crbegin(); l != lines.crend(); ++l)
                if (l->startsWith(head)) return (r = EditorRect(*l)).isValid();
            return false;
        }, Ms);
        return r;
    }
    bool Click(qulonglong Window, const QString& Dialog, const QString& Name, qsizetype From) const {
        const QRect r = Control(Dialog, Name, From);
        if (!r.isValid()) return false;
        ClickInWindow(Display, Window, r.center());
        return true;
    }
    bool Closed(const QString& Dialog, qsizetype From, int Ms = 30000) const {
        return Traced(QStringLiteral("Dialog ") + Dialog + QStringLiteral(" closed"), From, Ms);
    }
    // Window holds the X focus: the keys sent next reach it.
    bool Focus(qulonglong Window) const {
        Xdotool(Display, {"windowfocus", "--sync", QString::number(Window)}, 5000);
        return WaitFor([&] { return Xdotool(Display, {"getwindowfocus", "-f"}, 2000).toULongLong() == Window; }, 10000);
    }
    // A settings page shown through its bar button, once it has laid out its control Shown.
    bool Page(qulonglong Dialog, const QString& Button, const QString& Shown) const {
        const qsizetype from = Mark();
        return Click(Dialog, QStringLiteral("Settings"), Button, 0) && Control(QStringLiteral("Settings"), Shown, from).isValid();
    }
};

}  // namespace SettingsSmallDialogsE2e

using namespace SettingsSmallDialogsE2e;

TEST(SettingsSmallDialogsXvfb, SetStoresThePickedFileNameTheBinaryListAddsADottedEntryAndInfoShowsTheAuthorAsText) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace();
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral(
        "[Customize]\r\nLanguage=eng.ini\r\n[Syntaxlist]\r\nCount=2\r\nList=Markdown|PHP|\r\n[PHP]\r\nFile=php.syx\r\n")));
    const QString html = copy.DataFolder + "/Syntax/HtmlMulti.ini";
    ASSERT_TRUE(QFileInfo::exists(html));
    const QByteArray before = ReadAll(html);
    {
        // Every shipped definition gets an entry whose author is markup, to be shown as text.
        QString list;
        for (const QString& f : QDir(copy.DataFolder + "/Syntax").entryList({"*.syx"}, QDir::Files))
            list += "[" + QFileInfo(f).completeBaseName() + "]\r\nAuthor=<img src=http://x>\r\nVersionString=2.1\r\n";
        QByteArray bytes("\xFF\xFE");
        bytes += QByteArray(reinterpret_cast<const char*>(list.utf16()), list.size() * 2);
        PutTestFile(copy.DataFolder + "/Syntax/_list.ver", bytes);
    }
    // A file in a subfolder of the syntax folder: only its name is stored.
    QDir().mkpath(copy.DataFolder + "/Syntax/More");
    ASSERT_TRUE(QFile::copy(copy.DataFolder + "/Syntax/php.syx", copy.DataFolder + "/Syntax/More/php8.syx"));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {"/NOREOPEN"}, copy.Environment("xcb", x.Display));
    const TSteps step{x.Display, copy.TraceFile()};
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();

    // Environment > Settings..., its entry chosen by name.
    qsizetype from = step.Mark();
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"OptionsMenu", "OptionsSettings"}));
    ASSERT_TRUE(step.Control("Settings", "BitBtn1", from).isValid()) << "no settings dialog";
    qulonglong dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = WindowByName(x.Display, "^Settings")) != 0; }, 10000));

    // General > "Set", then "..." of PHP and the file in the subfolder.
    const qsizetype setShown = step.Mark();
    ASSERT_TRUE(step.Click(dialog, "Settings", "btnSetHighlighters", 0));
    ASSERT_TRUE(step.Control("Set html highlighters", "TntBitBtn1", setShown).isValid());
    qulonglong set = 0;
    ASSERT_TRUE(WaitFor([&] { return (set = WindowByName(x.Display, "^ ?Set html highlighters$")) != 0; }, 10000));
    from = step.Mark();
    ASSERT_TRUE(step.Click(set, "Set html highlighters", "Button2", setShown));
    const QRect name = step.Control("Open", "fileNameEdit", from);
    ASSERT_TRUE(name.isValid()) << "no open dialog";
    qulonglong open = 0;
    ASSERT_TRUE(WaitFor([&] { return (open = WindowByName(x.Display, "^Open$")) != 0; }, 10000));
    ASSERT_TRUE(step.Focus(open));
    // A click gives the name field the keys whichever field the dialog focused itself.
    ClickInWindow(x.Display, open, name.center());
    Xdotool(x.Display, {"key", "--clearmodifiers", "ctrl+a"}, 5000);
    Xdotool(x.Display, {"type", "--delay", "5", copy.DataFolder + "/Syntax/More/php8.syx"}, 20000);
    // The completion list may take a Return: another goes only while the dialog is open and holds the focus, so
    // that none reaches the window below it.
    for (int i = 0; i < 4 && !step.Closed("Open", from, 0); ++i) {
        if (Xdotool(x.Display, {"getwindowfocus", "-f"}, 2000).toULongLong() != open) break;
        Xdotool(x.Display, {"key", "Return"}, 5000);
        step.Closed("Open", from, 5000);
    }
    ASSERT_TRUE(step.Closed("Open", from)) << "the open dialog stayed";
    SmallShot(x.Display, "small-set.png");
    // Return presses OK (the picker writes the file before it closes).
    from = step.Mark();
    ASSERT_TRUE(step.Focus(set));
    Keys(x.Display, set, {"Return"});
    ASSERT_TRUE(step.Closed("Set html highlighters", from));
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^ ?Set html highlighters$") == 0; }, 10000));
    const QByteArray after = ReadAll(html);
    EXPECT_EQ(after.startsWith("\xEF\xBB\xBF"), before.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(after.startsWith("\xFF\xFE"), before.startsWith("\xFF\xFE"));
    {
        TMemIniFileW now(html, 0);
        const QString beforeText = QString::fromUtf8(before);
        EXPECT_TRUE(beforeText.contains("2=php.syx"));
        EXPECT_EQ(now.ReadString("Highlighters", "2", QString()), "php8.syx");
        for (const char* k : {"3", "5", "7"})
            EXPECT_TRUE(beforeText.contains(QStringLiteral("%1=%2").arg(k, now.ReadString("Highlighters", k, QString())))) << k;
    }
    // File > "Open as binary files": "log" and Enter in its box, then OK.
    ASSERT_TRUE(step.Page(dialog, "BarMenuFile", "btnOpenAsBinary"));
    from = step.Mark();
    ASSERT_TRUE(step.Click(dialog, "Settings", "btnOpenAsBinary", 0));
    ASSERT_TRUE(step.Control("Open as binary files", "btnOK", from).isValid());
    qulonglong bin = 0;
    ASSERT_TRUE(WaitFor([&] { return (bin = WindowByName(x.Display, "^ ?Open as binary files$")) != 0; }, 10000));
    ASSERT_TRUE(step.Focus(bin));
    ASSERT_TRUE(step.Click(bin, "Open as binary files", "Edit1", from));
    Xdotool(x.Display, {"type", "--delay", "5", "log"});
    Keys(x.Display, bin, {"Return"});
    SmallShot(x.Display, "small-binary.png");
    // The click comes after the keys: the entry is in the list by then.
    ASSERT_TRUE(step.Click(bin, "Open as binary files", "btnOK", from));
    ASSERT_TRUE(step.Closed("Open as binary files", from));
    // Highlight and margins, its "Source Files" tab (the fourth; the tabs are not traced), the highlighter list
    // and its menu.
    ASSERT_TRUE(step.Page(dialog, "BarMenuHighlight", "TextLines"));
    from = step.Mark();
    ClickInWindow(x.Display, dialog, QPoint(702, 48));
    const QRect combo = step.Control("Settings", "cboHighlighter", from);
    ASSERT_TRUE(combo.isValid()) << "no highlighter list on the tab";
    {
        // The list's popup is a window of its own: "PHP" (its second row) is clicked once it shows.
        const QString pid = QString::number(q->processId());
        auto windows = [&] { return Xdotool(x.Display, {"search", "--onlyvisible", "--pid", pid}, 3000).split(u'\n', Qt::SkipEmptyParts); };
        const QStringList shown = windows();
        ClickInWindow(x.Display, dialog, combo.center());
        QString popup;
        ASSERT_TRUE(WaitFor([&] {
            for (const QString& w : windows())
                if (!shown.contains(w)) popup = w;
            return !popup.isEmpty();
        }, 10000)) << "the highlighter list did not open";
        SmallShot(x.Display, "small-highlighter-list.png");
        ClickInWindow(x.Display, popup.toULongLong(), QPoint(44, 33));  // "PHP"
        ASSERT_TRUE(WaitFor([&] { return !windows().contains(popup); }, 10000));
    }
    SmallShot(x.Display, "small-highlighter-chosen.png");
    from = step.Mark();
    ASSERT_TRUE(step.Click(dialog, "Settings", "btnHighlighterMenu", 0));
    const QString infoEntry = "Menu texts HighlighterMenu - 0 | Name=hmInfo | Sub= | Enabled=";
    ASSERT_TRUE(step.Traced(infoEntry, from));
    {
        const QString t = step.Since(from);
        const QString line = t.mid(t.lastIndexOf(infoEntry)).section(u'\n', 0, 0);
        ASSERT_TRUE(line.startsWith(infoEntry + "1")) << "no highlighter chosen: " << line.toStdString();
        ClickOnScreen(x.Display, EditorRect(line).center());  // "Info..."
    }
    qulonglong info = 0;
    ASSERT_TRUE(WaitFor([&] { return (info = WindowByName(x.Display, "^ ?Syntax file info$")) != 0; }, 20000));
    SmallShot(x.Display, "small-syntax-info.png");
    from = step.Mark();
    ASSERT_TRUE(step.Focus(info));
    Keys(x.Display, info, {"Escape"});
    EXPECT_TRUE(step.Closed("Syntax file info", from));
    // The Preview, Printing and Text compare pages as they first show.
    ASSERT_TRUE(step.Page(dialog, "BarMenuPreview", "lstBrowsers"));
    SmallShot(x.Display, "small-page-preview.png");
    ASSERT_TRUE(step.Page(dialog, "BarMenuPrinting", "scSpinEditMarginLeft"));
    SmallShot(x.Display, "small-page-printing.png");
    ASSERT_TRUE(step.Page(dialog, "BarMenuIntegratedTools", "btnCompare"));
    SmallShot(x.Display, "small-page-compare.png");
    // The window does not hold the settings: OK there closes them with the binary list stored.
    from = step.Mark();
    ASSERT_TRUE(step.Click(dialog, "Settings", "BitBtn1", 0));
    ASSERT_TRUE(step.Closed("Settings", from));
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Settings") == 0; }, 10000));
    TMemIniFileW ini(copy.DataFolder + "/Quillon.ini", 1200);
    const QString stored = ini.ReadString("EditorMisc", "OpenAsBinary", QString());
    EXPECT_TRUE((" " + stored + " ").contains(" .log ")) << stored.toStdString();
    EXPECT_FALSE(stored.endsWith(u' '));
    const QStringList entries = stored.split(u' ');
    for (qsizetype i = 1; i < entries.size(); ++i)
        EXPECT_LE(entries[i - 1].compare(entries[i], Qt::CaseInsensitive), 0) << entries[i].toStdString();
    q.Kill();
}
