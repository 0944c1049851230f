// The real program under Xvfb on a fresh data folder, once in English and once in German: every menu of the menu
// bar, the document tab's and the editor's context menus, the separate document window's menus and every submenu
// are opened with the mouse, as a user opens them, and each entry's text is read from the
// program's trace of the shown menu. No German entry may read as the English entry at the same place unless the
// word is the same in German (the list the offscreen walk of the main window uses too). The walks' texts go to
// <temp>/qv-shots/menu-walk-<language>.txt.
#include "E2eSupport.h"
#include "tests/support/MenuLanguage.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <iostream>

using namespace e2e;

namespace {

struct TShownEntry {
    int Index = 0;
    QString Name, Sub, Text;
    bool Enabled = false;
    QRect Rect;
};

// The program writes its trace in the ANSI code page.
QString TraceText(const TPortableCopy& Copy) { return QString::fromLatin1(ReadAll(Copy.TraceFile())); }

// The entries of the last complete listing of Menu written after the first From characters of the trace; false
// while there is none.
bool Listing(const QString& Trace, const QString& Menu, qsizetype From, QList<TShownEntry>& Out) {
    const QString end = QStringLiteral("Menu texts ") + Menu + QStringLiteral(" | Entries=");
    const qsizetype at = Trace.lastIndexOf(end);
    if (at < From) return false;
    const QString prefix = QStringLiteral("Menu texts ") + Menu + QStringLiteral(" - ");
    QStringList lines = Trace.left(at).split(QStringLiteral("\r\n"));
    static const QRegularExpression entry(QStringLiteral(
        "^(\\d+) \\| Name=(.*) \\| Sub=(.*) \\| Enabled=([01]) \\| Rect=(-?\\d+),(-?\\d+),(\\d+),(\\d+) \\| Text=(.*)$"));
    Out.clear();
    // The listing's lines stand together just before its count.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].isEmpty() && i == lines.size() - 1) continue;
        if (!lines[i].startsWith(prefix)) break;
        const auto m = entry.match(lines[i].mid(prefix.size()));
        if (!m.hasMatch()) break;
        TShownEntry e;
        e.Index = m.captured(1).toInt();
        e.Name = m.captured(2);
        e.Sub = m.captured(3);
        e.Enabled = m.captured(4) == u'1';
        e.Rect = QRect(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt(), m.captured(8).toInt());
        e.Text = m.captured(9);
        Out.prepend(e);
    }
    return Trace.mid(at + end.size()).section(u'\r', 0, 0).toInt() == Out.size();
}

bool WaitForListing(const TPortableCopy& Copy, const QString& Menu, qsizetype From, QList<TShownEntry>& Out) {
    return WaitSoonFor([&] { return Listing(TraceText(Copy), Menu, From, Out); }, 8000);
}

bool WaitForHidden(const TPortableCopy& Copy, const QString& Menu, qsizetype From) {
    const QString line = QStringLiteral("Menu hidden ") + Menu + QStringLiteral("\r\n");
    return WaitSoonFor([&] { return TraceText(Copy).indexOf(line, From) >= 0; }, 8000);
}

// One run of the program: the menu bar's menus and their submenus as walked, by place as the offscreen walk
// names them ("3 > 5 FileNew"), the menus opened, and those that could not be.
struct TMenuWalk {
    const TPortableCopy& Copy;
    QString Display;
    MenuLanguage::TEntries Entries;
    QStringList Menus, NotOpened;
    // The entries' names as shown, and those shown disabled.
    QSet<QString> Shown, Disabled;

    // Menu is shown: its entries, then each enabled submenu opened by a click on its entry, walked and closed by
    // Escape, so that only Menu stays open.
    void Walk(const QString& Menu, const QString& Place, const QList<TShownEntry>& Shown, int Depth) {
        Menus << Place + QStringLiteral(" (") + Menu + QStringLiteral(", ") + QString::number(Shown.size()) + QStringLiteral(" entries)");
        for (const TShownEntry& e : Shown) {
            Entries.append({Place + QStringLiteral(" > ") + QString::number(e.Index) + u' ' + e.Name, e.Text});
            this->Shown.insert(e.Name);
            if (!e.Enabled) Disabled.insert(e.Name);
        }
        for (const TShownEntry& e : Shown) {
            if (e.Sub.isEmpty()) continue;
            const QString place = Place + QStringLiteral(" > ") + QString::number(e.Index) + u' ' + e.Name;
            if (!e.Enabled || Depth > 5) {
                NotOpened << place + QStringLiteral(" (disabled)");
                continue;
            }
            QList<TShownEntry> sub;
            bool shown = false;
            // A loaded machine may lose a click: once more after the pointer left the entry.
            for (int attempt = 0; attempt < 2 && !shown; ++attempt) {
                const qsizetype from = TraceText(Copy).size();
                if (attempt > 0) Xdotool(Display, {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
                ClickOnScreen(Display, e.Rect.center());
                shown = WaitForListing(Copy, e.Sub, from, sub);
            }
            if (!shown) {
                NotOpened << place;
                continue;
            }
            Walk(e.Sub, place, sub, Depth + 1);
            const qsizetype from = TraceText(Copy).size();
            Xdotool(Display, {QStringLiteral("key"), QStringLiteral("Escape")});
            EXPECT_TRUE(WaitForHidden(Copy, e.Sub, from)) << place.toStdString();
        }
    }

    // Every menu of Window's menu bar, each opened by a click on its title: the main window's (Titles of them), or
    // with Separate the separate document window's (its menus' names begin with "em"), placed under Prefix.
    bool Run(qulonglong Window, int Titles = 13, bool Separate = false, const QString& Prefix = QString()) {
        static const QRegularExpression bar(QStringLiteral(
            "^Menu bar (\\d+) \\| Menu=(.*) \\| Rect=(-?\\d+),(-?\\d+),(\\d+),(\\d+) \\| Text=(.*)$"));
        QMap<int, std::tuple<QString, QRect, QString>> titles;
        // The titles once the bar has laid them out in the language's texts.
        if (!WaitFor([&] {
                titles.clear();
                for (const QString& line : TraceText(Copy).split(QStringLiteral("\r\n"))) {
                    const auto m = bar.match(line);
                    if (m.hasMatch() && m.captured(2).startsWith(QLatin1String("em")) == Separate)
                        titles[m.captured(1).toInt()] = {m.captured(2), QRect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()),
                                                         m.captured(7)};
                }
                return titles.size() >= Titles;
            }, 20000))
            return false;
        for (auto it = titles.cbegin(); it != titles.cend(); ++it) {
            const auto& [menu, rect, text] = it.value();
            const QString place = Prefix + QString::number(it.key());
            Entries.append({place, text});
            OpenAndWalk(Window, menu, place, rect.center(), 1);
        }
        return true;
    }

    // A context menu opened by a right click at Where (window coordinates), walked as the menu bar's menus are.
    void RunContext(qulonglong Window, const QString& Menu, const QString& Place, const QPoint& Where) {
        OpenAndWalk(Window, Menu, Place, Where, 3);
    }

    // Menu opened by a click of Button at Where (once more on a loaded machine), walked, and closed by Escape.
    void OpenAndWalk(qulonglong Window, const QString& Menu, const QString& Place, const QPoint& Where, int Button) {
        QList<TShownEntry> shown;
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            const qsizetype from = TraceText(Copy).size();
            ClickInWindow(Display, Window, Where, Button);
            opened = WaitForListing(Copy, Menu, from, shown);
        }
        if (!opened) {
            NotOpened << Place + u' ' + Menu;
            return;
        }
        Walk(Menu, Place, shown, 1);
        const qsizetype from = TraceText(Copy).size();
        Xdotool(Display, {QStringLiteral("key"), QStringLiteral("Escape")});
        EXPECT_TRUE(WaitForHidden(Copy, Menu, from)) << Menu.toStdString();
    }
};

// The centre of the last place the trace gave in a line starting with Head ("... | Rect=x,y,w,h").
QPoint TracedCentre(const QString& Trace, const QString& Head) {
    static const QRegularExpression rect(QStringLiteral("\\| Rect=(-?\\d+),(-?\\d+),(\\d+),(\\d+)"));
    const QStringList lines = Trace.split(QStringLiteral("\r\n"));
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines[i].startsWith(Head)) {
            const auto m = rect.match(lines[i]);
            if (m.hasMatch())
                return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()).center();
        }
    return {};
}

// The program started on Page (a small HTML document) on X's display: its main window once its caption names the
// page, 0 when it did not come.
qulonglong StartOnPage(const TPortableCopy& Copy, const TXvfb& X, TChild& Q, const QString& Page) {
    PutTestFile(Page, "<html>\n<body>\n<p>one two</p>\n</body>\n</html>\n");
    Copy.Start(Q, {Page}, Copy.Environment(QStringLiteral("xcb"), X.Display));
    qulonglong window = 0;
    if (!WaitFor([&] { return (window = QuillonWindow(X.Display)) != 0; }, 20000)) return 0;
    const QString name = QFileInfo(Page).fileName();
    return WaitFor([&] { return WindowCaption(X.Display, window).contains(name); }, 20000) ? window : 0;
}

void WriteWalk(const QString& Language, const MenuLanguage::TEntries& Entries) {
    QDir().mkpath(QDir::tempPath() + QStringLiteral("/qv-shots"));
    QFile f(QDir::tempPath() + QStringLiteral("/qv-shots/menu-walk-") + Language + QStringLiteral(".txt"));
    if (!f.open(QIODevice::WriteOnly)) return;
    for (const auto& [place, text] : Entries) f.write((place + QStringLiteral(": ") + text + u'\n').toUtf8());
}

}  // namespace

TEST(MenuWalkXvfb, InGermanNoMenuEntryIsLeftInEnglish) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    MenuLanguage::TEntries english;
    for (const char* language : {"eng.ini", "deu.ini"}) {
        SCOPED_TRACE(language);
        const bool german = QLatin1String(language) == QLatin1String("deu.ini");
        TPortableCopy copy(true);
        ASSERT_TRUE(copy.Ok);
        copy.EnableTrace();
        ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLanguage=") + QLatin1String(language) + QStringLiteral("\r\n")));
        // An HTML document open, so that the editor's and the Html menu's submenus can open.
        const QString page = copy.Root() + QStringLiteral("/walk.html");
        TXvfb x;
        ASSERT_TRUE(x.Start());
        TChild q;
        const qulonglong window = StartOnPage(copy, x, q, page);
        ASSERT_NE(window, 0u) << q->readAll().constData();

        TMenuWalk walk{copy, x.Display, {}, {}, {}, {}, {}};
        ASSERT_TRUE(walk.Run(window)) << "the menu bar traced no titles";
        // The document tab's and the editor's context menus.
        const QPoint tab = TracedCentre(TraceText(copy), QStringLiteral("PageControlChanged() - Tab: ") + page);
        const QPoint editor = TracedCentre(TraceText(copy), QStringLiteral("PageControlChanged() - Active: ") + page);
        ASSERT_FALSE(tab.isNull());
        ASSERT_FALSE(editor.isNull());
        walk.RunContext(window, QStringLiteral("EditorTabPopup"), QStringLiteral("tab"), tab);
        walk.RunContext(window, QStringLiteral("PopupMenu"), QStringLiteral("editor"), editor);
        // The document in a window of its own (the tab menu's entry), and that window's menus.
        QList<TShownEntry> tabMenu;
        const qsizetype before = TraceText(copy).size();
        ClickInWindow(x.Display, window, tab, 3);
        ASSERT_TRUE(WaitForListing(copy, QStringLiteral("EditorTabPopup"), before, tabMenu));
        const auto own = std::find_if(tabMenu.cbegin(), tabMenu.cend(), [](const TShownEntry& e) { return e.Name == u"mtabOpenInNewWindow"; });
        ASSERT_NE(own, tabMenu.cend());
        ClickOnScreen(x.Display, own->Rect.center());
        qulonglong separate = 0;
        ASSERT_TRUE(WaitFor([&] { return (separate = WindowByName(x.Display, u'^' + page)) != 0; }, 15000));
        ASSERT_TRUE(walk.Run(separate, 8, true, QStringLiteral("window "))) << "the separate window's menu bar traced no titles";
        WriteWalk(QLatin1String(language).left(3), walk.Entries);
        std::cout << language << ": " << walk.Entries.size() << " entries in " << walk.Menus.size() << " menus:\n  "
                  << walk.Menus.join(QStringLiteral("\n  ")).toStdString() << "\n";
        if (!walk.NotOpened.isEmpty()) std::cout << "not opened:\n  " << walk.NotOpened.join(QStringLiteral("\n  ")).toStdString() << "\n";
        // The 13 menus and their submenus.
        EXPECT_GE(walk.Menus.size(), 40);
        EXPECT_GT(walk.Entries.size(), 300);
        for (const QString& n : walk.NotOpened) EXPECT_TRUE(n.endsWith(QStringLiteral("(disabled)"))) << n.toStdString();
        if (!german) {
            english = walk.Entries;
        } else {
            int compared = 0;
            const QStringList left = MenuLanguage::LeftInEnglish(english, walk.Entries, compared);
            EXPECT_GT(compared, 300);
            EXPECT_TRUE(left.isEmpty()) << left.size() << " entries in English:\n" << left.join(u'\n').toStdString();
        }
        QuitByKeys(x.Display, window, q);
    }
}

// The walk in German with a document, a selection and search results: the entries that act in that state are
// enabled (the results panel's options, the tab steps, the JSON commands, the clipboard and selection commands),
// and the entries with nothing behind them are not shown.
TEST(MenuWalkXvfb, WithADocumentASelectionAndSearchResultsNoEntryThatCanActIsDisabled) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy(true);
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace();
    const QString folder = copy.Root() + QStringLiteral("/docs");
    const QString page = folder + QStringLiteral("/walk.html");
    PutTestFile(page, "<html>\n<body>\n<p>one two</p>\n</body>\n</html>\n");
    PutTestFile(folder + QStringLiteral("/other.txt"), "one more\n");
    // The page opens as HTML, as in a fresh install, so that the tag, comment and view entries can act.
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLanguage=deu.ini\r\n[Replace]\r\nszFolder=") + folder +
                                       QStringLiteral("\r\n[FindInFiles]\r\nInFolder=1\r\n[FileExt]\r\n.html=Html\r\n"
                                                      "[Html]\r\nFile=html.syx\r\nExt=.html\r\n")));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {page}, copy.Environment(QStringLiteral("xcb"), x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return WindowCaption(x.Display, window).contains(QStringLiteral("walk.html")); }, 20000));
    ASSERT_TRUE(WaitFor([&] { return TraceText(copy).contains(QStringLiteral("StartupTimer() - Done!")); }, 20000));
    Xdotool(x.Display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)}, 5000);
    ASSERT_TRUE(WaitForFocus(x.Display, window, 10000));
    // Find in files over the document's folder: the results panel lists the hits.
    Keys(x.Display, window, {QStringLiteral("ctrl+shift+f")});
    qulonglong dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = WindowByName(x.Display, QStringLiteral("^In Dateien suchen$"))) != 0; }, 15000));
    Xdotool(x.Display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(dialog)}, 5000);
    WaitForFocus(x.Display, dialog, 5000);
    Xdotool(x.Display, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("one")}, 10000);
    Xdotool(x.Display, {QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitFor([&] { return TraceText(copy).contains(QStringLiteral("Dock BottomPanelSearch | Visible=1")); }, 20000))
        << TraceText(copy).right(3000).toStdString();
    // Esc closes the window once it holds the focus again (the run may have taken it).
    bool gone = false;
    for (int i = 0; i < 3 && !gone; ++i) {
        Xdotool(x.Display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(dialog)}, 5000);
        WaitForFocus(x.Display, dialog, 5000);
        Keys(x.Display, dialog, {QStringLiteral("Escape")});
        gone = WaitFor([&] { return WindowByName(x.Display, QStringLiteral("^In Dateien suchen$")) == 0; }, 5000);
    }
    ASSERT_TRUE(gone);
    // A selection in the document.
    Xdotool(x.Display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)}, 5000);
    ASSERT_TRUE(WaitForFocus(x.Display, window, 10000));
    const QPoint editor = TracedCentre(TraceText(copy), QStringLiteral("PageControlChanged() - Active: ") + page);
    ASSERT_FALSE(editor.isNull());
    ClickInWindow(x.Display, window, editor);
    Keys(x.Display, window, {QStringLiteral("ctrl+a")});

    TMenuWalk walk{copy, x.Display, {}, {}, {}, {}, {}};
    ASSERT_TRUE(walk.Run(window)) << "the menu bar traced no titles";
    std::cout << "disabled: " << QStringList(walk.Disabled.begin(), walk.Disabled.end()).join(u' ').toStdString() << "\n";
    for (const char* n : {"SearchOptionKeepOld", "SearchOptionReopen", "SearchOptionOpenAllNodes", "ElMenuItem137",
                          "ElMenuItem136", "mPrettyPrintJSON", "mMinifyJSON", "EditCopy", "EditCut", "ViewShowCursorLine",
                          "ElMenuItem242", "ElMenuItem123", "ElMenuItem246", "FormatRmTags"}) {
        EXPECT_TRUE(walk.Shown.contains(QLatin1String(n))) << n << " was not shown";
        EXPECT_FALSE(walk.Disabled.contains(QLatin1String(n))) << n << " is disabled";
    }
    for (const char* n : {"ElMenuItem363", "mViewDefaultBrowser", "ConvertToMixed"}) EXPECT_FALSE(walk.Shown.contains(QLatin1String(n))) << n;
    for (const QString& n : walk.NotOpened) EXPECT_TRUE(n.endsWith(QStringLiteral("(disabled)"))) << n.toStdString();
    QuitByKeys(x.Display, window, q);
}

// A switch of language needs no restart: started in English and switched by Environment > Languages > Deutsch,
// every menu bar menu and submenu reads as a fresh start in German reads, entry by entry.
TEST(MenuWalkXvfb, AfterASwitchToGermanEveryEntryReadsAsAtAGermanStart) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QMap<QString, QString> fresh;
    for (const bool switched : {false, true}) {
        SCOPED_TRACE(switched ? "switched" : "fresh");
        TPortableCopy copy(true);
        ASSERT_TRUE(copy.Ok);
        copy.EnableTrace();
        ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLanguage=") + (switched ? "eng.ini" : "deu.ini") + "\r\n"));
        const QString page = copy.Root() + QStringLiteral("/walk.html");
        TXvfb x;
        ASSERT_TRUE(x.Start());
        TChild q;
        const qulonglong window = StartOnPage(copy, x, q, page);
        ASSERT_NE(window, 0u) << q->readAll().constData();
        if (switched) {
            ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"OptionsMenu", "LanguagesMenu", "Language_deu"}));
            // The menu bar laid out again in German (its File menu "Datei").
            ASSERT_TRUE(WaitFor([&] {
                const QString t = TraceText(copy);
                const qsizetype at = t.lastIndexOf(QStringLiteral("| Menu=FileMenu | "));
                return at >= 0 && t.mid(at).section(u'\r', 0, 0).contains(QStringLiteral("Datei"));
            }, 20000))
                << "the menu bar did not switch";
        }
        TMenuWalk walk{copy, x.Display, {}, {}, {}, {}, {}};
        ASSERT_TRUE(walk.Run(window)) << "the menu bar traced no titles";
        WriteWalk(switched ? QStringLiteral("deu-switched") : QStringLiteral("deu-fresh"), walk.Entries);
        QMap<QString, QString> texts;
        // (The recent list names the copy's own file.)
        for (const auto& [place, text] : walk.Entries) texts.insert(place, QString(text).replace(copy.Root(), QStringLiteral("<copy>")));
        if (!switched) {
            fresh = texts;
            EXPECT_GT(fresh.size(), 300);
        } else {
            QStringList differ;
            for (auto it = fresh.cbegin(); it != fresh.cend(); ++it)
                if (texts.contains(it.key()) && texts.value(it.key()) != it.value())
                    differ << it.key() + QStringLiteral(": \"") + texts.value(it.key()) + QStringLiteral("\", at a German start \"") + it.value() + u'"';
            EXPECT_TRUE(differ.isEmpty()) << differ.size() << " entries differ after the switch:\n" << differ.join(u'\n').toStdString();
        }
        QuitByKeys(x.Display, window, q);
    }
}
