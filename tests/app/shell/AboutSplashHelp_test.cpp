// The splash screen's colours, the About box, and the Help menu's items and bug-report mail.
#include "MainFormFixture.h"

#include "app/shell/About.h"
#include "app/shell/ShellUtils.h"
#include "app/shell/Splash.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QMenuBar>
#include <QStatusBar>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QUrl>

TEST(SplashScreen, BlendsInExactIntegers) {
    const struct {
        TColor Colour, Base;
        int Percent;
        TColor Result;
    } cases[] = {
        {0xFFFFFF, 0x000000, 80, 0xCBCBCB},  // w = 204
        {0xFFFFFF, 0x000000, 70, 0xB1B1B1},  // 178.5 rounds to the even 178
        {0x0000FF, 0x00FF00, 50, 0x007F7F},  // w = 128 (127.5 to even); -32640 >> 8 is -128
        {0x123456, 0x123456, 33, 0x123456},
    };
    for (const auto& c : cases) EXPECT_EQ(BlendColor(c.Colour, c.Base, c.Percent), c.Result) << c.Percent;

    TSplashScreen s(nullptr);
    s.SetPanelColor(0xFFFFFF);
    EXPECT_EQ(s.FillColor2(), TColor(0xCBCBCB));
    EXPECT_EQ(s.FrameColor(), TColor(0xB1B1B1));
    // The window colour gives no gradient, and still the 70 % frame.
    s.SetPanelColor(clWindow);
    EXPECT_EQ(s.FillColor2(), clWindow);
    EXPECT_EQ(s.FrameColor(), BlendColor(clWindow, clBlack, 70));
    EXPECT_EQ(s.RzLabel1->text(), VersionLine());
    EXPECT_TRUE(VersionLine().endsWith(" (64-bit)"));
}

struct THelpFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QStringList Opened, Messages;
    void SetUp() override {
        TMainFormFixture::SetUp();
        Form = Create();
        Form->OnShowMessage = [this](const QString& Text) { Messages << Text; };
        Form->OnStartDetached = [this](const QString& Program, const QStringList& Arguments, const QString&) {
            Opened << Program + " " + Arguments.join(' ');
            return true;
        };
        Form->OnNetworkOnline = [] { return true; };
        Form->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        Form.reset();
        TMainFormFixture::TearDown();
    }
};

TEST_F(THelpFixture, TheSplashClosesWithTheFirstShowAndTheAboutBoxShowsTheVersion) {
    EXPECT_EQ(Form->SplashScreen(), nullptr);
    Form->Helper()->FLanguageTexts.insert("Addons/029", "Ausgabe");
    Form->Helper()->FLanguageTexts.insert("Buttons/100", "Gut");
    QString version, button;
    bool escapeClosed = false;
    Form->OnShowModal = [&](QDialog* D) {
        auto* box = qobject_cast<TAboutBox*>(D);
        ASSERT_TRUE(box);
        version = box->Version->text();
        button = box->BitBtn1->text();
        EXPECT_EQ(box->parent(), nullptr);
        EXPECT_TRUE(box->BitBtn1->isDefault());
        EXPECT_FALSE(box->ElURLLabel3->isVisibleTo(box)) << "no support address is built in";
        // No site either: the line says where the program comes from.
        EXPECT_FALSE(box->Label2->isVisibleTo(box));
        EXPECT_EQ(box->ElURLLabel2->text(), "Built from the Quillon sources");
        box->show();
        QTest::keyClick(box, Qt::Key_Escape);
        escapeClosed = !box->isVisible() && box->result() == QDialog::Rejected;
    };
    Form->MenuItem("HelpAbout")->trigger();
    EXPECT_EQ(version, VersionLine().replace("Version", "Ausgabe"));
    EXPECT_EQ(button, "Gut");
    EXPECT_TRUE(escapeClosed);
}

// The rights lines come from the language files: German in German, the built-in English in English.
TEST_F(TMainFormFixture, TheAboutBoxsRightsLinesSpeakTheChosenLanguage) {
    for (const char* file : {"eng.ini", "deu.ini"}) {
        SCOPED_TRACE(file);
        PutTestFile(Source + "/Language/" + file, ReadTestFile(QvTestSourceDir() + "/InstallData/Language/" + file));
        TMemIniFileW tmpl(App + "/_Quillon.ini", 1200);
        tmpl.WriteString("Customize", "Language", file);
        tmpl.UpdateFile();
        QFile::remove(Data + "/Quillon.ini");
        QDir(Data + "/Data").removeRecursively();
        auto form = Create({"/NOREOPEN"});
        QStringList lines;
        form->OnShowModal = [&](QDialog* D) {
            auto* box = qobject_cast<TAboutBox*>(D);
            ASSERT_TRUE(box);
            lines << box->RightsLabel->text() << box->Label3->text();
            // Each line is seen whole in the box (cut at its edge, the second lost its end).
            for (const QLabel* l : {box->RightsLabel, box->Label3}) {
                const bool fits = l->wordWrap() ? l->heightForWidth(l->width()) <= l->height()
                                                : l->fontMetrics().horizontalAdvance(l->text()) <= l->width();
                EXPECT_TRUE(fits) << l->text().toStdString();
            }
        };
        form->MenuItem("HelpAbout")->trigger();
        const bool german = QLatin1String(file) == "deu.ini";
        EXPECT_EQ(lines, german ? QStringList({QString::fromUtf8("Copyright \u00A9 die Quillon-Entwickler."),
                                               QString::fromUtf8("Hilfe > Inhalt öffnet das Handbuch; ReadMe.txt sagt, was der Datenordner enthält.")})
                                : QStringList({RightsLine1(), RightsLine2()}));
        form.reset();
        SettingsIni.reset();
        ResetDataFolderForTests();
        SetProgramFolderForTests(App);
        DetectInstalledMode();
    }
}

TEST_F(THelpFixture, HelpItemsReachTheHelpAndTheBugReportMail) {
    QMenu* help = Form->Menu("HelpMenu");
    ASSERT_TRUE(help);
    QStringList order;
    for (QAction* a : help->actions()) order << (a->isSeparator() ? "-" : a->objectName());
    EXPECT_EQ(order, QStringList({"HelpContents", "HelpRegEx", "HelpEmmet", "HelpKeys", "-", "mHelpForum", "mHelpDonation",
                                  "mHelpBugReport", "-", "mHelpCheckUpdate", "HelpChanges", "HelpAbout"}));
    Form->TopMenuClick(help);
    EXPECT_TRUE(std::any_of(Form->ActionTraceList().begin(), Form->ActionTraceList().end(),
                            [](const QString& E) { return E.endsWith("| HelpMenuClick()="); }));
    // No support address is built in: without one the bug-report item stays hidden and opens nothing.
    EXPECT_FALSE(Form->MenuItem("mHelpBugReport")->isVisible());
    EXPECT_FALSE(Form->MenuItem("mHelpBugReport")->isEnabled());
    Form->mHelpBugReportClick();
    EXPECT_TRUE(Opened.isEmpty());
    // No site is built in: the entries that would open one, or check for updates at one, are not offered.
    for (const char* item : {"mHelpForum", "mHelpDonation", "mHelpCheckUpdate"})
        EXPECT_FALSE(Form->MenuItem(item)->isVisible()) << item;
    // Nor does the help go online: without the manual beside the program it says where to put it.
    Form->MenuItem("HelpKeys")->trigger();
    EXPECT_TRUE(Opened.isEmpty());
    ASSERT_FALSE(Messages.isEmpty());
    EXPECT_TRUE(Messages.last().startsWith("The help cannot be shown: the manual is not beside the program")) << Messages.last().toStdString();
    // Named in the settings, they are there. The update dialog is made at start-up: Check for updates is usable,
    // and not while a check runs.
    SettingsIni->WriteString("Help", "OnlineHelpHost", "https://help.example.net/");
    SettingsIni->WriteString("Customize", "UpdateServer", "https://updates.example.net/qv/");
    Form->TopMenuClick(help);
    for (const char* item : {"mHelpForum", "mHelpDonation", "mHelpCheckUpdate"})
        EXPECT_TRUE(Form->MenuItem(item)->isVisible()) << item;
    EXPECT_TRUE(Form->MenuItem("mHelpCheckUpdate")->isEnabled());
    Form->FUpdateCheck = true;
    Form->HelpMenuClick();
    EXPECT_FALSE(Form->MenuItem("mHelpCheckUpdate")->isEnabled());
    Form->FUpdateCheck = false;

    TQvAction* openHelp = Form->ActionList()->Find("OpenHelp");
    EXPECT_EQ(openHelp->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(openHelp->Category, "Help");
    Form->MenuItem("HelpKeys")->trigger();
    openHelp->trigger();
    // Local HTML help wins: the topic's page when present.
    PutTestFile(Data + "/help/index.htm", "<html></html>");
    PutTestFile(Data + "/help/keyboardshortcuts.htm", "<html></html>");
    Form->MenuItem("HelpKeys")->trigger();
    Form->MenuItem("HelpRegEx")->trigger();
    SettingsIni->WriteString("BugReport", "SupportAddress", "support@quillon.test");
    Form->TopMenuClick(help);
    EXPECT_TRUE(Form->MenuItem("mHelpBugReport")->isVisible());
    ASSERT_TRUE(Form->MenuItem("mHelpBugReport")->isEnabled());
    Form->MenuItem("mHelpBugReport")->trigger();
    ASSERT_EQ(Opened.size(), 5);
    EXPECT_EQ(Opened[0], "xdg-open https://help.example.net/Help/index.htm?context=33");
    EXPECT_EQ(Opened[1], "xdg-open https://help.example.net/Help/index.htm");
    EXPECT_EQ(Opened[2], "xdg-open " + Data + "/help/keyboardshortcuts.htm");
    EXPECT_EQ(Opened[3], "xdg-open " + Data + "/help/index.htm");
    const QString mail = Opened[4];
    EXPECT_TRUE(mail.startsWith("xdg-open mailto:support@quillon.test?subject=Qv%20Quillon%20Version%20")) << mail.toStdString();
    EXPECT_TRUE(mail.contains("%20-%20Bug%20Report&body=Description%20of%20the%20problem%20and%20steps%20to%20reproduce%20the%20issue%3A%20%28"))
        << mail.toStdString();
    EXPECT_TRUE(mail.endsWith("%29"));
}

// The update notice stands at the status bar's right end, shortened to fit; the menu bar loses no room.
TEST_F(THelpFixture, TheUpdateNoticeTakesNoRoomFromTheMenus) {
    Form->resize(960, 680);
    QApplication::processEvents();
    QWidget* corner = Form->menuBar()->cornerWidget(Qt::TopRightCorner);
    const int cornerWidth = corner ? corner->width() : 0;
    const QString notice = "A new version of Qv Quillon is available: 99.0 (build 99999). Click here to read what is new and to download it.";
    Form->InstallUpdate(notice, "Download");
    QApplication::processEvents();
    auto* button = Form->findChild<QPushButton*>("btnUpdateNotice");
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->parentWidget(), Form->statusBar());
    EXPECT_EQ(button->toolTip(), notice);
    EXPECT_NE(button->text(), notice) << "a long notice is shortened";
    EXPECT_LE(button->width(), Form->width() / 3 + 20);
    EXPECT_EQ(corner ? corner->width() : 0, cornerWidth);
    button->click();
    EXPECT_FALSE(button->isVisible());
}

TEST_F(TMainFormFixture, TheBugReportMailReachesTheDesktopsOpener) {
    // A stand-in xdg-open first on PATH records what it is given.
    const QString bin = Dir.path() + "/bin", opened = Dir.path() + "/opened.txt";
    PutTestFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened.toUtf8() + "'\n");
    QFile::setPermissions(bin + "/xdg-open", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", (bin + ":").toLocal8Bit() + path);
    auto form = Create();
    SettingsIni->WriteString("BugReport", "SupportAddress", "help desk@quillon.test");
    form->mHelpBugReportClick();
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(opened) && t.elapsed() < 10000) QThread::msleep(20);
    QThread::msleep(100);
    qputenv("PATH", path);
    const QString url = QString::fromUtf8(ReadTestFile(opened)).trimmed();
    auto enc = [](const QString& S) { return QString::fromLatin1(QUrl::toPercentEncoding(S)); };
    EXPECT_EQ(url, "mailto:help%20desk@quillon.test?subject=" + enc(QString("Qv Quillon ") + QuillonVersionText + " - Bug Report") +
                       "&body=" + enc("Description of the problem and steps to reproduce the issue: (" + GetWindowsVersionText() + ")"));
}

TEST_F(THelpFixture, TheManualBesideTheProgramOpensLocallyAtTheTopicsPage) {
    // The manual the build made, beside the program as in a portable copy.
    const QDir built(QFileInfo(QvQuillonExe()).path() + "/Help");
    ASSERT_TRUE(built.exists(built.filePath("index.htm")));
    for (const QString& f : built.entryList(QDir::Files)) PutTestFile(App + "/Help/" + f, ReadTestFile(built.filePath(f)));
    Form->MenuItem("HelpContents")->trigger();
    Form->MenuItem("HelpKeys")->trigger();
    Form->ShowHelp("?Handlesyntaxfiles.html", 38);
    Form->ShowHelp("no-such-topic.htm", 7);
    ASSERT_EQ(Opened.size(), 4);
    EXPECT_EQ(Opened[0], "xdg-open " + App + "/Help/index.htm");
    EXPECT_EQ(Opened[1], "xdg-open " + QUrl::fromLocalFile(App + "/Help/main-window.htm").toString() + "#keyboard-shortcuts");
    EXPECT_EQ(Opened[2], "xdg-open " + QUrl::fromLocalFile(App + "/Help/settings-and-themes.htm").toString() + "#syntax-files");
    EXPECT_EQ(Opened[3], "xdg-open " + App + "/Help/index.htm") << "an unknown topic opens the contents";
    // The online entries say where they go, once each however often the menu opens.
    SettingsIni->WriteString("Help", "OnlineHelpHost", "https://help.example.net");
    SettingsIni->WriteString("Customize", "UpdateServer", "https://help.example.net/update");
    Form->TopMenuClick(Form->Menu("HelpMenu"));
    Form->TopMenuClick(Form->Menu("HelpMenu"));
    for (const char* item : {"mHelpForum", "mHelpDonation", "mHelpCheckUpdate"}) {
        const QString text = Form->MenuItem(item)->text();
        EXPECT_TRUE(text.endsWith(QStringLiteral(" \u2192 help.example.net"))) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("\u2192")), 1) << text.toStdString();
    }
    // The update server the settings name.
    SettingsIni->WriteString("Customize", "UpdateServer", "https://updates.example.net/qv/");
    Form->TopMenuClick(Form->Menu("HelpMenu"));
    EXPECT_TRUE(Form->MenuItem("mHelpCheckUpdate")->text().endsWith(QStringLiteral(" \u2192 updates.example.net")))
        << Form->MenuItem("mHelpCheckUpdate")->text().toStdString();
}

// No text the program ships, shows or sends names the placeholder host the first builds carried: neither the
// files a first run installs, nor the manual, nor the programs' own strings (in UTF-8 or in the UTF-16 of the
// literals).
TEST(ShippedTexts, NameNoPlaceholderHost) {
    const QByteArray host = "quillon.example.org";
    const QString wide = QString::fromLatin1(host);
    const QByteArray utf16(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2);
    QStringList named;
    auto scan = [&](const QString& File) {
        QFile f(File);
        if (!f.open(QIODevice::ReadOnly)) return;
        const QByteArray bytes = f.readAll();
        if (bytes.contains(host) || bytes.contains(utf16)) named << File;
    };
    int files = 0;
    for (const QString& root : {QvTestSourceDir() + "/InstallData", QvTestSourceDir() + "/docs/manual",
                                QFileInfo(QvQuillonExe()).path() + "/Help"}) {
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            scan(it.next());
            ++files;
        }
    }
    EXPECT_GT(files, 100);
    const QString programs = QFileInfo(QvQuillonExe()).path();
    ASSERT_TRUE(QFileInfo::exists(QvQuillonExe()));
    // The programs, their libraries and the files beside them.
    for (const QString& f : QDir(programs).entryList(QDir::Files)) scan(programs + u'/' + f);
    EXPECT_TRUE(named.isEmpty()) << named.join(u'\n').toStdString();
}
