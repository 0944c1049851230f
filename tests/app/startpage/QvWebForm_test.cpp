// The start page over recent lists, a settings file and a sessions file the test holds, driven through real mouse
// and key events: the filter marking its best entry for Enter, the marks of clicks, Ctrl, Shift and the filter
// box's keys, the open order and the openers chosen for remote, script and plain entries under one bulk update,
// Remove and Clear on each list, "Recently closed", the New tree and its activation, the page of HomePageIndex
// and the design captions kept without a language menu.
#include "app/startpage/QvWebFormUnit.h"

#include "app/startpage/Sessions.h"
#include "common/MemIni.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

struct Page {
    QTemporaryDir Dir;
    std::unique_ptr<TMemIniFileW> Ini;
    QStringList Opened{"/w/b.txt", "/x/A.txt", "/y/c.txt", "/z/run.jsfs", "web1|/www/index.html"};
    QStringList Closed{"/old/closed1.txt", "/old/closed2.txt"};
    QStringList Projects{"/p/one.qvproj", "/p/two.QVPROJ", "/p/three.qvproj"};
    QStringList Log;  // what the page asked of the program, in order
    bool HasMenu = true;
    bool German = false;  // the host's texts after a switch to German
    QString Support = QStringLiteral("help@example.org");
    std::unique_ptr<TQvWebForm> Form;

    explicit Page(const QString& SettingsText = QString()) {
        QDir(Dir.path()).mkpath(QStringLiteral("Data"));
        if (!SettingsText.isEmpty()) {
            QFile f(Dir.filePath(QStringLiteral("s.ini")));
            f.open(QIODevice::WriteOnly);
            f.write(SettingsText.toUtf8());
        }
        Ini = std::make_unique<TMemIniFileW>(Dir.filePath(QStringLiteral("s.ini")), 65001);
    }
    TWebFormHost Host() {
        TWebFormHost h;
        h.Settings = Ini.get();
        h.DataFolder = Dir.path();
        h.HomeShowing = [] { return true; };
        h.HasLanguageMenu = [this] { return HasMenu; };
        h.Text = [this](const QString& S, const QString& K, const QString& D) {
            if (German && S == u"Misc" && K == u"384") return QStringLiteral("Neues Dokument...");
            if (German && S == u"Templates" && K == u"0001") return QStringLiteral("Textdatei");
            return S == u"Home" && K == u"001" ? QStringLiteral("Lernen") : D;
        };
        h.RecentFiles = [this](bool O) { return O ? Opened : Closed; };
        h.RemoveRecentFile = [this](bool O, const QString& P) {
            (O ? Opened : Closed).removeAll(P);
            Log << QStringLiteral("remove ") + P;
        };
        h.ClearRecentFiles = [this](bool O) {
            (O ? Opened : Closed).clear();
            Log << QStringLiteral("clear files");
        };
        h.RecentProjects = [this] { return Projects; };
        h.RemoveRecentProject = [this](const QString& P) { Projects.removeAll(P); };
        h.ClearRecentProjects = [this] { Projects.clear(); };
        h.Bulk = [this](bool On, bool Hex) { Log << QString(On ? "bulk on" : "bulk off") + (Hex ? " hex" : ""); };
        h.LoadFile = [this](const QString& P) { Log << QStringLiteral("load ") + P; };
        h.OpenScript = [this](const QString& P) { Log << QStringLiteral("script ") + P; };
        h.OpenRemote = [this](const QString& P) { Log << QStringLiteral("remote ") + P; };
        h.OpenProject = [this](const QString& P) {
            Log << QStringLiteral("project ") + P;
            return true;
        };
        h.OpenSession = [this](const QString& N, TMemIniFileW* S) { Log << QStringLiteral("session ") + N + (S ? "" : " without file"); };
        h.NewDocument = [this] { Log << QStringLiteral("new document"); };
        h.SyntaxFromCaption = [](const QString& C) { return C == u"C++ code" ? QStringLiteral("Cpp") : C; };
        h.NewFromTree = [this](const QString& S, const QString& E) { Log << QStringLiteral("new ") + S + u' ' + E; };
        h.SyntaxCaption = [](const QString& S) { return S == u"Cpp" ? QStringLiteral("C++ code") : S; };
        h.CheckForUpdates = [this] { Log << QStringLiteral("updates"); };
        h.SendMail = [this](const QString& S, const QString& B, const QString& R) { Log << QStringLiteral("mail ") + S + u'|' + B + u'|' + R; };
        h.SupportAddress = [this] { return Support; };
        h.BuildText = QStringLiteral("VER16602");
        return h;
    }
    TQvWebForm& Show() {
        Form = std::make_unique<TQvWebForm>(Host());
        Form->resize(900, 600);
        Form->show();
        Form->HomePageInit();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        return *Form;
    }
    QStringList Rows(QListWidget* L) const {
        QStringList out;
        for (int i = 0; i < L->count(); ++i) out << L->item(i)->text();
        return out;
    }
    QList<int> Marks() const {
        QList<int> out;
        for (int i = 0; i < Form->lbRecentFile->count(); ++i)
            if (Form->Checked(i)) out << i;
        return out;
    }
    void Click(int Row, Qt::KeyboardModifiers M = {}) {
        QListWidget* l = Form->lbRecentFile;
        const QRect r = l->visualItemRect(l->item(Row));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, M, QPoint(r.center().x() + 40, r.center().y()));
    }
    void ClickCheckBox(int Row) {
        QListWidget* l = Form->lbRecentFile;
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, Form->CheckRect(l->visualItemRect(l->item(Row))).center());
    }
    QStringList Take() {
        QStringList l = Log;
        Log.clear();
        return l;
    }
};

}  // namespace

TEST(QvWebForm, TypedFilterMarksTheBestEntryAndEnterOpensExactlyIt) {
    Page p;
    p.Opened = QStringList{"/data/zz/report.txt", "/data/ab/zz.txt", "/data/x/ab.txt"};
    TQvWebForm& f = p.Show();
    EXPECT_EQ(p.Rows(f.lbRecentFile), p.Opened);  // newest first, as the recent list keeps them
    f.txtFileSearch->setFocus();
    QTest::keyClicks(f.txtFileSearch, QStringLiteral("ab"));
    ASSERT_GE(f.lbRecentFile->count(), 2);
    EXPECT_EQ(f.lbRecentFile->item(0)->text(), QStringLiteral("/data/x/ab.txt"));
    EXPECT_EQ(p.Marks(), QList<int>{0});
    EXPECT_EQ(f.txtFileSearch->text(), QStringLiteral("ab"));
    QTest::keyClick(f.txtFileSearch, Qt::Key_Return);
    EXPECT_EQ(p.Take(), (QStringList{"bulk on", "load /data/x/ab.txt", "bulk off"}));
    EXPECT_TRUE(f.txtFileSearch->text().isEmpty());
    // Letters out of order and a filter longer than every entry match nothing.
    QTest::keyClicks(f.txtFileSearch, QStringLiteral("txt.ba"));
    EXPECT_EQ(f.lbRecentFile->count(), 0);
}

TEST(QvWebForm, ClicksCtrlShiftAndTheFilterKeysSetTheMarks) {
    Page p;
    p.Opened = QStringList{"/a/1.txt", "/a/2.txt", "/a/3.txt", "/a/4.txt", "/a/5.txt"};
    TQvWebForm& f = p.Show();
    p.Click(1);
    EXPECT_EQ(p.Marks(), QList<int>{1});
    p.Click(3);
    EXPECT_EQ(p.Marks(), QList<int>{3});  // a plain click marks only the clicked file
    p.Click(0, Qt::ControlModifier);
    EXPECT_EQ(p.Marks(), (QList<int>{0, 3}));
    p.Click(3, Qt::ControlModifier);
    EXPECT_EQ(p.Marks(), QList<int>{0});  // Ctrl on a marked file unmarks only it
    p.Click(1);
    p.Click(3, Qt::ShiftModifier);
    EXPECT_EQ(p.Marks(), (QList<int>{1, 2, 3}));  // from the anchor (the last click) to here
    p.Click(0, Qt::ShiftModifier);
    EXPECT_EQ(p.Marks(), (QList<int>{0, 1, 2, 3}));  // the anchor moved to the Shift+click's row
    p.Click(3, Qt::ControlModifier);
    p.ClickCheckBox(4);
    EXPECT_EQ(p.Marks(), (QList<int>{0, 1, 2, 4}));  // the box toggles without touching the others
    EXPECT_TRUE(f.txtFileSearch->hasFocus());

    // The filter box: Down clears and marks the next, Shift+Down extends, Ctrl+Down moves only, Ctrl+Space toggles.
    f.lbRecentFile->setCurrentRow(0);
    QTest::keyClick(f.txtFileSearch, Qt::Key_Down);
    EXPECT_EQ(p.Marks(), QList<int>{1});
    QTest::keyClick(f.txtFileSearch, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(p.Marks(), (QList<int>{1, 2}));
    QTest::keyClick(f.txtFileSearch, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(f.lbRecentFile->currentRow(), 3);
    EXPECT_EQ(p.Marks(), (QList<int>{1, 2}));
    QTest::keyClick(f.txtFileSearch, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(p.Marks(), (QList<int>{1, 2, 3}));
    EXPECT_TRUE(f.txtFileSearch->text().isEmpty());  // the space is not typed
    QTest::keyClick(f.txtFileSearch, Qt::Key_Up);
    EXPECT_EQ(p.Marks(), QList<int>{2});
    QTest::keyClick(f.txtFileSearch, Qt::Key_Right);
    EXPECT_EQ(f.scToolPager1->currentIndex(), 1);
    f.scToolPager1->setCurrentIndex(0);
    QTest::keyClick(f.txtFileSearch, Qt::Key_Left);
    EXPECT_EQ(f.scToolPager1->currentIndex(), 2);
}

TEST(QvWebForm, MarkedFilesOpenInNameOrderThroughTheirOpeners) {
    Page p;
    TQvWebForm& f = p.Show();
    f.CheckAll(true);
    f.btnOpenFiles->click();
    EXPECT_EQ(p.Take(), (QStringList{"bulk on", "load /x/A.txt", "load /w/b.txt", "load /y/c.txt", "remote web1|/www/index.html",
                                     "script /z/run.jsfs", "bulk off"}));
    // "Open as binary" brackets the same way with the hex mode.
    f.CheckAll(false);
    f.SetChecked(0, true);
    f.mRecentFilesOpenBinary->trigger();
    EXPECT_EQ(p.Take(), (QStringList{"bulk on hex", "load /w/b.txt", "bulk off hex"}));
    // Nothing marked: nothing is opened and no bulk update starts.
    f.CheckAll(false);
    f.OpenMarkedFiles();
    EXPECT_TRUE(p.Take().isEmpty());
}

TEST(QvWebForm, RemoveAndClearOnEachList) {
    Page p;
    TQvWebForm& f = p.Show();
    // Files: the marked and the selected entries go from the recent list at once.
    f.SetChecked(0, true);
    f.lbRecentFile->item(2)->setSelected(true);
    f.mRecentFilesRemove->trigger();
    EXPECT_EQ(p.Take(), (QStringList{"remove /y/c.txt", "remove /w/b.txt"}));
    EXPECT_EQ(p.Rows(f.lbRecentFile), (QStringList{"/x/A.txt", "/z/run.jsfs", "web1|/www/index.html"}));
    f.mRecentFilesClear->trigger();
    EXPECT_EQ(p.Take(), QStringList{"clear files"});
    EXPECT_EQ(f.lbRecentFile->count(), 0);
    EXPECT_TRUE(p.Opened.isEmpty());

    // Projects: only ".qvproj" in that letter case is listed.
    f.scToolPager1->setCurrentIndex(1);
    EXPECT_EQ(p.Rows(f.lbRecentProject), (QStringList{"/p/one.qvproj", "/p/three.qvproj"}));
    f.lbRecentProject->setCurrentRow(1);
    f.mRecentProjectsRemove->trigger();
    EXPECT_EQ(p.Projects, (QStringList{"/p/one.qvproj", "/p/two.QVPROJ"}));
    EXPECT_EQ(p.Rows(f.lbRecentProject), QStringList{"/p/one.qvproj"});
    f.mRecentProjectsClear->trigger();
    EXPECT_TRUE(p.Projects.isEmpty());
    EXPECT_EQ(f.lbRecentProject->count(), 0);

    // Sessions: written to the sessions file at once.
    const QString file = Sessions::SessionsFileName(p.Dir.path());
    {
        auto ini = Sessions::OpenSessionsFile(file);
        for (const char* n : {"Alpha", "Beta", "Gamma"}) ini->WriteString(QLatin1String(n), QStringLiteral("Description"), QStringLiteral("d"));
        ini->UpdateFile();
    }
    f.UpdateSessions();
    f.scToolPager1->setCurrentIndex(2);
    EXPECT_EQ(p.Rows(f.lbRecentSessions), (QStringList{"Alpha", "Beta", "Gamma"}));
    f.lbRecentSessions->setCurrentRow(1);
    f.mRecentSessionsRemove->trigger();
    EXPECT_EQ(Sessions::SessionNames(*Sessions::OpenSessionsFile(file)), (QStringList{"Alpha", "Gamma"}));
    f.lbRecentSessions->setCurrentRow(0);
    f.btnOpenSession->click();
    EXPECT_EQ(p.Take(), QStringList{"session Alpha"});
    f.mRecentSessionsClear->trigger();
    EXPECT_TRUE(Sessions::SessionNames(*Sessions::OpenSessionsFile(file)).isEmpty());
    EXPECT_EQ(f.lbRecentSessions->count(), 0);
}

TEST(QvWebForm, RecentlyClosedSwitchesTheListAndWritesTheSetting) {
    Page p;
    TQvWebForm& f = p.Show();
    f.cbRecentlyClosed->click();
    EXPECT_FALSE(p.Ini->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("MRU_Open"), true));
    EXPECT_EQ(p.Rows(f.lbRecentFile), p.Closed);
    // The list removed from is the one shown.
    f.SetChecked(0, true);
    f.RemoveFiles();
    EXPECT_EQ(p.Closed, QStringList{"/old/closed2.txt"});
    EXPECT_EQ(p.Opened.size(), 5);
    f.cbRecentlyClosed->click();
    EXPECT_TRUE(p.Ini->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("MRU_Open"), false));
    EXPECT_EQ(p.Rows(f.lbRecentFile), p.Opened);
}

TEST(QvWebForm, NewTreeGroupsChildrenTemplatesAndActivation) {
    Page p(QStringLiteral("[Syntaxlist]\nList=|Cpp|Gone\n[Cpp]\nExt=.cpp|.h|\n[Gone]\nExt=.a||.b\n"));
    QDir(p.Dir.path()).mkpath(QStringLiteral("Templates/Cpp"));
    for (const char* n : {"Empty.cpp", "Class.cpp"}) {
        QFile t(p.Dir.filePath(QStringLiteral("Templates/Cpp/") + QLatin1String(n)));
        t.open(QIODevice::WriteOnly);
    }
    TQvWebForm& f = p.Show();
    QTreeWidget* t = f.ElTree1;
    QStringList top;
    for (int i = 0; i < t->topLevelItemCount(); ++i) top << t->topLevelItem(i)->text(0);
    EXPECT_EQ(top, (QStringList{"New document...", "Text file", "Ascii", "Syntax file", "Language file", "C++ code", "Gone"}));
    auto children = [](QTreeWidgetItem* I) {
        QStringList c;
        for (int i = 0; i < I->childCount(); ++i) c << I->child(i)->text(0);
        return c;
    };
    EXPECT_EQ(children(t->topLevelItem(5)), (QStringList{".cpp", ".h", "Class.cpp"}));  // "Empty.*" left out
    EXPECT_EQ(children(t->topLevelItem(6)), (QStringList{".a", "", ".b"}));
    // Expanded groups stay expanded over a refill.
    t->topLevelItem(1)->setExpanded(true);
    f.FillNewList();
    EXPECT_TRUE(t->topLevelItem(1)->isExpanded());
    // A language switch renames the groups at once, and they stay as they were.
    p.German = true;
    f.SetLanguage();
    EXPECT_EQ(t->topLevelItem(0)->text(0), "Neues Dokument...");
    EXPECT_EQ(t->topLevelItem(1)->text(0), "Textdatei");
    EXPECT_TRUE(t->topLevelItem(1)->isExpanded());
    EXPECT_EQ(t->topLevelItemCount(), 7);
    p.German = false;
    f.SetLanguage();
    EXPECT_EQ(t->topLevelItem(1)->text(0), "Text file");

    t->setFocus();
    t->setCurrentItem(t->topLevelItem(1)->child(0));
    QTest::keyClick(t, Qt::Key_Return);
    t->topLevelItem(5)->setExpanded(true);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->topLevelItem(5)->child(2)).center());
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->topLevelItem(5)->child(2)).center());
    t->setCurrentItem(t->topLevelItem(0));
    QTest::keyClick(t, Qt::Key_Return);
    t->setCurrentItem(t->topLevelItem(2));
    QTest::keyClick(t, Qt::Key_Return);  // a group alone does nothing
    EXPECT_EQ(p.Take(), (QStringList{"new Text file .txt", "new Cpp Class.cpp", "new document"}));
}

TEST(QvWebForm, PageOfHomePageIndexCaptionsAndSupportEntries) {
    struct Case {
        int Index;
        int Page;
    } cases[] = {{2, 2}, {1, 1}, {7, 0}, {0, 0}};
    for (const Case& c : cases) {
        Page p(QStringLiteral("[Customize]\nHomePageIndex=%1\n").arg(c.Index));
        EXPECT_EQ(p.Show().scToolPager1->currentIndex(), c.Page) << c.Index;
    }
    // Without a language menu the design captions stay; with one the texts come from the language.
    Page p;
    p.HasMenu = false;
    TQvWebForm& f = p.Show();
    EXPECT_EQ(f.RzToolButton1->text(), QStringLiteral("Tutorials"));
    EXPECT_EQ(f.cbRecentlyClosed->text(), QStringLiteral("Recently closed"));
    p.HasMenu = true;
    f.SetLanguage();
    EXPECT_EQ(f.RzToolButton1->text(), QStringLiteral("Lernen"));
    EXPECT_EQ(f.scToolPager1->tabText(2), QStringLiteral("Sessions"));

    f.HelpItem(QStringLiteral("msUpdates"))->trigger();
    f.HelpItem(QStringLiteral("msEMail"))->trigger();
    EXPECT_EQ(p.Take(), (QStringList{"updates", "mail Qv Quillon v16.60.2||help@example.org"}));
    // Without a support address neither mail entry is offered.
    p.Support.clear();
    Q_EMIT f.RzToolButton3->menu()->aboutToShow();
    EXPECT_FALSE(f.HelpItem(QStringLiteral("msEMail"))->isVisible());
    EXPECT_FALSE(f.HelpItem(QStringLiteral("mhBug"))->isVisible());
}

TEST(QvWebForm, TheWebEntriesNameTheSiteTheyOpen) {
    // No site is built in: without one the entries are not offered; the sites the settings name, the language's
    // text before the arrow.
    for (const bool named : {false, true}) {
        Page p(named ? QStringLiteral("[Home]\nHomeSiteLink=https://home.example.net/qv/\nForumLink=http://talk.example.com:8080/f\n"
                                      "[Customize]\nUpdateServer=https://updates.example.net/qv/\n")
                     : QString());
        TQvWebForm& f = p.Show();
        f.SetLanguage();
        Q_EMIT f.RzToolButton3->menu()->aboutToShow();
        Q_EMIT f.RzToolButton3->menu()->aboutToShow();  // no second arrow
        const struct {
            const char* Item;
            QString Text;
        } cases[] = {{"msHome", "Home Site \u2192 home.example.net"},
                     {"msForum", "Forum \u2192 talk.example.com"},
                     {"msUpdates", "Check for Updates \u2192 updates.example.net"}};
        for (const auto& c : cases) {
            QAction* a = f.HelpItem(QLatin1String(c.Item));
            EXPECT_EQ(a->isVisible(), named) << c.Item;
            if (named) EXPECT_EQ(a->text(), c.Text) << c.Item;
        }
    }
}

// In the main window the page is a child: a theme switch while it shows makes it dark at once, behind texts in the
// dark theme's colour (its own palette in every role kept the light white behind the dark theme's white texts).
TEST(QvWebForm, ThePageInAWindowFollowsAThemeSwitchAtOnce) {
    Page p;
    QWidget window;
    TWebFormHost host = p.Host();
    auto* page = new TQvWebForm(host, &window);
    window.resize(900, 600);
    page->resize(900, 600);
    window.show();
    page->SetCustomize();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    for (const auto& [role, colour] : {std::pair{QPalette::Window, "#202020"}, std::pair{QPalette::WindowText, "#ffffff"},
                                       std::pair{QPalette::Base, "#2b2b2b"}, std::pair{QPalette::Text, "#ffffff"}})
        dark.setColor(role, QColor(colour));
    QApplication::setPalette(dark);
    QApplication::processEvents();
    EXPECT_EQ(page->palette().color(QPalette::Window), QColor("#2b2b2b"));
    EXPECT_EQ(page->Label1->palette().color(QPalette::WindowText), QColor("#ffffff"));
    QApplication::setPalette(before);
    QApplication::processEvents();
    EXPECT_EQ(page->palette().color(QPalette::Window), before.color(QPalette::Base));
    EXPECT_EQ(page->Label1->palette().color(QPalette::WindowText), before.color(QPalette::WindowText));
}
