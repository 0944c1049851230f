// The previews' browser parts: the external browsers' pictures, the local server mapping rule and the file-URL
// helpers as tables, the document kinds, the ruler marks, and the preview form with the real engine on local pages
// (the delayed load, the mapped address, IE mode, free windows).
#include "app/web/Browsers.h"
#include "app/web/ChromePreview.h"
#include "app/web/IEPreview.h"
#include "app/web/LocalMappings.h"
#include "app/web/MarkdownPage.h"
#include "app/web/PreviewAsHTML.h"
#include "app/web/QvPreviewFormUnit.h"
#include "app/web/WebView.h"
#include "common/MemIni.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEngineView>

#include <unistd.h>

namespace web_preview_test {

TEST(BrowserPictures, ThemeNamesAndTheDrawnGlobe)
{
    const struct {
        const char* Path;
        QStringList Want;
    } cases[] = {
        {"/usr/bin/firefox-esr", {"firefox-esr", "firefox", "web-browser", "internet-web-browser"}},
        {"/opt/google/chrome/google-chrome-stable", {"google-chrome-stable", "google-chrome", "web-browser", "internet-web-browser"}},
        {"/usr/bin/Chromium-Browser", {"chromium-browser", "chromium", "web-browser", "internet-web-browser"}},
        {"/usr/bin/epiphany", {"epiphany", "org.gnome.Epiphany", "web-browser", "internet-web-browser"}},
        {"/home/u/bin/mybrowser.sh", {"mybrowser", "web-browser", "internet-web-browser"}},
        {"", {"web-browser", "internet-web-browser"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Browsers::IconNames(c.Path), c.Want) << c.Path;

    // Without a theme picture: a globe, opaque in the middle, clear in the corners, its colour after the name.
    const QImage a = Browsers::DrawnIcon("/opt/a/alpha").pixmap(16, 16).toImage();
    const QImage b = Browsers::DrawnIcon("/opt/b/beta").pixmap(16, 16).toImage();
    ASSERT_EQ(a.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(a.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(a.pixel(4, 4)), 255);
    EXPECT_NE(a.pixel(4, 4), b.pixel(4, 4));
    EXPECT_EQ(Browsers::DrawnIcon("/other/alpha").pixmap(16, 16).toImage(), a) << "the same program, the same picture";
    EXPECT_FALSE(Browsers::Icon("/opt/x/unknown-browser").isNull());
}

TEST(Browsers, InstalledAreTheShownWebBrowsersOfTheDesktopFilesWithAProgram) {
    QTemporaryDir dir;
    const QString user = dir.path() + "/user", system = dir.path() + "/system", bin = dir.path() + "/bin";
    PutTestFile(bin + "/firefox-esr", "#!/bin/sh\n");
    PutTestFile(bin + "/chromium", "#!/bin/sh\n");
    for (const char* p : {"/firefox-esr", "/chromium"})
        QFile::setPermissions(bin + p, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const auto entry = [](const QString& Body) { return ("[Desktop Entry]\nType=Application\n" + Body).toUtf8(); };
    PutTestFile(system + "/firefox-esr.desktop",
                entry("Name=Firefox ESR\nName[de]=Firefox ESR (de)\nExec=" + bin + "/firefox-esr %u\nIcon=firefox-esr\n"
                      "Categories=Network;WebBrowser;\n[Desktop Action new-window]\nName=New Window\nExec=/nowhere\n"));
    PutTestFile(system + "/chromium.desktop", entry("Name=Chromium\nExec=env LANG=C " + bin + "/chromium %U\nCategories=Network;WebBrowser;\n"));
    // Hidden, not a browser, a program that is not there, the same program twice.
    PutTestFile(system + "/hidden.desktop", entry("Name=Hidden\nExec=" + bin + "/chromium\nNoDisplay=true\nCategories=WebBrowser;\n"));
    PutTestFile(system + "/editor.desktop", entry("Name=Editor\nExec=" + bin + "/chromium\nCategories=TextEditor;\n"));
    PutTestFile(system + "/gone.desktop", entry("Name=Gone\nExec=/no/such/browser %u\nCategories=WebBrowser;\n"));
    PutTestFile(system + "/again.desktop", entry("Name=Again\nExec=" + bin + "/chromium\nCategories=WebBrowser;\n"));
    // The user's own file of a name hides the system's.
    PutTestFile(user + "/again.desktop", entry("Name=Again\nExec=/no/such/browser\nCategories=WebBrowser;\n"));

    const QList<Browsers::TInstalledBrowser> found = Browsers::Installed("de", {user, system});
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].Name, "Chromium");
    EXPECT_EQ(found[0].Program, bin + "/chromium");
    EXPECT_EQ(found[1].Name, "Firefox ESR (de)");
    EXPECT_EQ(found[1].Program, bin + "/firefox-esr");
    EXPECT_EQ(found[1].IconName, "firefox-esr");
    EXPECT_EQ(Browsers::Installed(QString(), {system}).at(1).Name, "Firefox ESR");
    EXPECT_TRUE(Browsers::Installed(QString(), {dir.path() + "/none"}).isEmpty());
}

TEST(LocalMappingRule, Table)
{
    const struct {
        const char* Subject;
        QStringList Lines;
        bool Separators;
        const char* Want;  // nullptr: no mapping applies
    } cases[] = {
        {"C:\\www\\shop\\cart\\index.php", {"C:\\www\\shop=http://localhost"}, true, "http://localhost/cart/index.php"},
        {"C:\\www\\shop\\cart\\index.php", {"C:\\www\\shop=http://localhost+"}, true, "http://localhost/cart/index"},
        {"c:\\WWW\\shop\\a.php", {"C:\\www\\shop=http://h"}, false, "http://h\\a.php"},
        // The From text may stand in the middle of the path; the first mapping found wins.
        {"/home/u/site/x.html", {"/nothing=http://n", "site=http://s", "/home=http://h"}, true, "http://s/x.html"},
        // A dotted folder with name-only: only the file name's "." counts.
        {"/w/shop.v2/readme", {"/w=http://h+"}, true, "http://h/shop.v2/readme"},
        {"/w/shop.v2/a.b.php", {"/w=http://h+"}, true, "http://h/shop.v2/a.b"},
        // A From holding "=": the list form splits at its first "=".
        {"/srv/a=b/p.html", {"/srv/a=b/=http://h/"}, true, "b/=http://h/=b/p.html"},
        {"/srv/a/p.html", {"/srv/a=b=c"}, true, "b=c/p.html"},
        // A To ending in "+" is name-only and loses the "+".
        {"/srv/p.html", {"/srv=http://h++"}, true, "http://h+/p"},
        // An empty From never applies.
        {"/srv/p.html", {"=http://h"}, true, nullptr},
        // A To holding its From: the address it gave is not rewritten again.
        {"http://localhost/srv/p.html", {"/srv=http://localhost/srv"}, false, nullptr},
        {"/srv/p.html", {"/srv=http://localhost/srv"}, false, "http://localhost/srv/p.html"},
    };
    for (const auto& c : cases) {
        QString got;
        const bool applied = LocalMappings::Apply(QString::fromUtf8(c.Subject), c.Lines, c.Separators, got);
        EXPECT_EQ(applied, c.Want != nullptr) << c.Subject;
        if (c.Want && applied) EXPECT_EQ(got, QString::fromUtf8(c.Want)) << c.Subject;
    }
}

TEST(LocalMappingRule, ReadFromTheSettings)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/s.ini";
    PutTestFile(file, "[Customize]\nLocalhostPath1Name=a\nLocalhostPath1From=/a\nLocalhostPath1To=http://a\n"
                                  "LocalhostPath2Name=\nLocalhostPath2From=/skipped\nLocalhostPath2To=x\n"
                                  "LocalhostPath3Name=c\nLocalhostPath3From=/c\nLocalhostPath3To=http://c\nLocalhostPath3NameOnly=1\n");
    TMemIniFileW ini(file, 65001);
    EXPECT_EQ(LocalMappings::ReadMappings(ini), QStringList({"/a=http://a", "/c=http://c+"}));
    ini.WriteBool("Customize", "Mappings", false);
    EXPECT_TRUE(LocalMappings::ReadMappings(ini).isEmpty());
}

TEST(LocalMappingRule, UrlFilesAndKinds)
{
    QTemporaryDir dir;
    const QString page = dir.path() + "/a.html";
    PutTestFile(page, "<p>x</p>");
    EXPECT_TRUE(LocalMappings::WideUrlFileExists("FILE://" + page));
    EXPECT_TRUE(LocalMappings::WideUrlFileExists(page));
    EXPECT_FALSE(LocalMappings::WideUrlFileExists("file:///"));  // eight characters: a file of that name
    EXPECT_EQ(LocalMappings::UrlFileName("file:///"), "file:///");
    EXPECT_EQ(LocalMappings::UrlFileName("FILE:///srv/a.html"), "/srv/a.html");
    EXPECT_TRUE(LocalMappings::DeleteUrlFile("file://" + page));
    EXPECT_FALSE(QFile::exists(page));

    const QString md = ".markdown;.mdown;.md;.mkdn;", conv = ".adoc;.txt;";
    const struct {
        const char* Path;
        LocalMappings::TPreviewKind Want;
    } kinds[] = {{"/s/index.HTML", LocalMappings::pkPage}, {"/s/notes.c", LocalMappings::pkPage},
                 {"/s/r.MD", LocalMappings::pkMarkdown},    {"/s/r.adoc", LocalMappings::pkPage},
                 {"/s/x.ini", LocalMappings::pkBlank},      {"/s/LICENSE", LocalMappings::pkBlank},
                 {"/s/t.txt", LocalMappings::pkPage},       {"/s/a.zzz", LocalMappings::pkBlank}};
    for (const auto& k : kinds) EXPECT_EQ(LocalMappings::PreviewKind(k.Path, md, conv), k.Want) << k.Path;
}

TEST(LocalMappingRule, CopyNamesNeverTakeAForeignFile)
{
    QTemporaryDir dir;
    const QString plain = dir.path() + "/_qvtemp_page.html";
    EXPECT_EQ(LocalMappings::PreviewCopyName(dir.path(), "page*.html", {}), plain);
    PutTestFile(plain, "the user's own file");
    // Held by a file the program did not write: the next number; one it wrote is reused.
    EXPECT_EQ(LocalMappings::PreviewCopyName(dir.path(), "page.html", {}), dir.path() + "/_qvtemp_2_page.html");
    EXPECT_EQ(LocalMappings::PreviewCopyName(dir.path(), "page.html", {plain}), plain);
    PutTestFile(dir.path() + "/_qvtemp_2_page.html", "another");
    EXPECT_EQ(LocalMappings::PreviewCopyName(dir.path(), "page.html", {}), dir.path() + "/_qvtemp_3_page.html");
}

TEST(MarkdownPageBuild, SafeRenderingAndItsFiles)
{
    const QString page = MarkdownPage::Build("# Title\n\n<script>alert(1)</script>\n\n[x](javascript:alert(2))\n\n```cpp\nint a;\n```\n",
                                             "/d/my data#1", "../../evil");
    const QStringList lines = page.split("\r\n");
    EXPECT_EQ(lines.value(0), "<!DOCTYPE html>");
    EXPECT_EQ(lines.value(3), "<link rel = \"stylesheet\" type = \"text/css\" href = \"file:///d/my%20data%231/Data/markdown.css\" />");
    // A style setting is only ever a file name.
    EXPECT_EQ(lines.value(4), "<link rel=\"stylesheet\" href=\"file:///d/my%20data%231/Data/highlight/styles/evil.min.css\">");
    EXPECT_TRUE(page.contains("<h1>Title</h1>"));
    EXPECT_TRUE(page.contains("<code class=\"language-cpp\">int a;"));
    EXPECT_FALSE(page.contains("<script>alert")) << "raw HTML is left out";
    EXPECT_FALSE(page.contains("javascript:")) << "unsafe links are left out";
    EXPECT_TRUE(page.endsWith("</body>\r\n</html>\r\n"));
    // GitHub's flavour as code hosts show it; raw HTML inside it stays out as well.
    const QString gfm = MarkdownPage::Render("| a | b |\n|---|---|\n| <b>1</b> | 2 |\n\n- [x] done\n- [ ] open\n\n~~old~~ www.example.org "
                                             "https://x.example/p <iframe src=x>\n");
    EXPECT_TRUE(gfm.contains("<table>")) << gfm.toStdString();
    EXPECT_TRUE(gfm.contains("<th>a</th>"));
    EXPECT_TRUE(gfm.contains("<input type=\"checkbox\" checked=\"\" disabled=\"\" /> done"));
    EXPECT_TRUE(gfm.contains("<input type=\"checkbox\" disabled=\"\" /> open"));
    EXPECT_TRUE(gfm.contains("<del>old</del>"));
    EXPECT_TRUE(gfm.contains("<a href=\"http://www.example.org\">www.example.org</a>"));
    EXPECT_TRUE(gfm.contains("<a href=\"https://x.example/p\">"));
    EXPECT_FALSE(gfm.contains("<b>1</b>"));
    EXPECT_FALSE(gfm.contains("<iframe"));

    QTemporaryDir dir;
    const QString doc = dir.path() + "/readme.md";
    PutTestFile(doc, "x");
    QSet<QString> written;
    // The page goes to the data folder's temporary folder, never among the user's files (a localhost mapping of
    // the document's folder would serve it from the server, without the data folder's style sheet); its base is
    // the document's folder, so relative images and links still work.
    const QString first = MarkdownPage::Write("*a*", doc, dir.path() + "/data", "xcode", written);
    EXPECT_EQ(first, dir.path() + "/data/temp/_qvtemp_mkfile.htm");
    EXPECT_TRUE(ReadTestFile(first).contains("<em>a</em>"));
    EXPECT_TRUE(ReadTestFile(first).contains("<base href=\"" + QUrl::fromLocalFile(dir.path() + "/").toEncoded() + "\">"))
        << ReadTestFile(first).constData();
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/_qvtemp_mkfile.htm"));
    QString mapped;
    // (The test's data folder lies below the document's: the mapping names the document alone.)
    ASSERT_TRUE(LocalMappings::Apply(doc, {doc + "=http://localhost/site/readme.md"}, true, mapped));
    EXPECT_FALSE(LocalMappings::Apply(first, {doc + "=http://localhost/site/readme.md"}, true, mapped)) << mapped.toStdString();
    // A file of that name the program did not write stays: the numbered page is written instead.
    QSet<QString> none;
    const QString second = MarkdownPage::Write("*b*", doc, dir.path() + "/data", "xcode", none);
    EXPECT_EQ(second, dir.path() + "/data/temp/_qvtemp_mkfile100.htm");
    EXPECT_TRUE(ReadTestFile(first).contains("<em>a</em>"));
    // A never-saved document's page has no base.
    const QString unsaved = MarkdownPage::Write("x", "", dir.path() + "/data", "xcode", written);
    EXPECT_EQ(unsaved, dir.path() + "/data/temp/_qvtemp_mkfile.htm");
    EXPECT_FALSE(ReadTestFile(unsaved).contains("<base"));
}

TEST(PreviewConverter, ArgumentsAndTheChoice)
{
    const struct {
        const char* Argument;
        QStringList Want;
    } args[] = {
        {"convert.js -i \"%s\" -o \"%d\"", {"convert.js", "-i", "/d/a \"b\".adoc", "-o", "/t/_a \"b\".html"}},
        // Without the quotes the placeholder stays; only the first of each is replaced.
        {"-x %s \"%s\" \"%s\"", {"-x", "%s", "/d/a \"b\".adoc", "%s"}},
        {"\"%d\" --flag", {"/t/_a \"b\".html", "--flag"}},
    };
    for (const auto& a : args)
        EXPECT_EQ(PreviewConverters::Arguments(a.Argument, "/d/a \"b\".adoc", "/t/_a \"b\".html"), a.Want) << a.Argument;

    const std::vector<TCmdInfo> list = {{"first", ".adoc;.txt;", "a", ""}, {"second", ".adoc;.man;", "b", ""}};
    EXPECT_EQ(PreviewConverters::Find(list, "/d/readme.adoc")->Name, "first");
    EXPECT_EQ(PreviewConverters::Find(list, "/d/x.man")->Name, "second");
    EXPECT_EQ(PreviewConverters::Find(list, "/d/README.ADOC"), nullptr);
    EXPECT_EQ(PreviewConverters::Find(list, "/d/LICENSE"), nullptr);
    EXPECT_EQ(PreviewConverters::OutputPath("/data", "/d/a.b.adoc"), "/data/temp/_a.b.html");
}

TEST(PreviewConverter, RunsTheConverterAndReportsAFailure)
{
    QTemporaryDir dir;
    const QString data = dir.path() + "/data", docs = dir.path() + "/my docs";
    // The converter records its arguments, one per line, and writes the page.
    const QString script = dir.path() + "/conv.sh";
    PutTestFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\npwd > \"$(dirname \"$0\")/cwd.txt\"\n"
                        "printf '<h1>converted</h1>' > \"$4\"\n");
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString ini = data + "/Data/PreviewAsHTML.ini";
    QDir().mkpath(data + "/Data");
    {
        TMemIniFileW w(ini, 65001);
        PreviewConverters::Write(w, {{"adoc", ".adoc", script, "-i \"%s\" -o \"%d\""}, {"broken", ".bad", "/nonexistent/x", "\"%s\" \"%d\""},
                                     {"silent", ".quiet", "/bin/true", "\"%s\" \"%d\""}});
    }
    TMemIniFileW r(ini, 65001);
    EXPECT_EQ(r.ReadString("All", "Extensions", ""), ".adoc;.bad;.quiet;");
    const QString src = docs + "/a \"b\".adoc";
    PutTestFile(src, "= Title");
    // An output left from before is not taken for this run's.
    PutTestFile(data + "/temp/_a \"b\".html", "old");
    const QString cwd = QDir::currentPath();
    const auto res = PreviewConverters::Convert(&r, src, data);
    EXPECT_EQ(res.Page, data + "/temp/_a \"b\".html");
    EXPECT_TRUE(res.Error.isEmpty());
    EXPECT_EQ(ReadTestFile(res.Page), "<h1>converted</h1>");
    EXPECT_EQ(ReadTestFile(dir.path() + "/args.txt"), ("-i\n" + src + "\n-o\n" + res.Page + "\n").toUtf8());
    EXPECT_EQ(ReadTestFile(dir.path() + "/cwd.txt").trimmed(), docs.toUtf8());
    EXPECT_EQ(QDir::currentPath(), cwd) << "the program's own folder never changes";

    for (const char* name : {"x.bad", "x.quiet"}) {
        PutTestFile(docs + "/" + name, "x");
        const auto f = PreviewConverters::Convert(&r, docs + "/" + name, data);
        EXPECT_EQ(f.Page, "about:blank") << name;
        EXPECT_FALSE(f.Error.isEmpty()) << name;
    }
    EXPECT_EQ(PreviewConverters::Convert(&r, docs + "/LICENSE", data).Page, docs + "/LICENSE");
}

// The engine's start: its sandbox off only for root and only when nothing says otherwise; a missing helper is
// found before the engine would end the program over it.
TEST(WebEngineStart, SandboxAsRootAndTheMissingHelper)
{
    const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"),
                     helper = qgetenv("QTWEBENGINE_PROCESS_PATH");
    const bool hadSandbox = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"),
               hadFlags = qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"),
               hadHelper = qEnvironmentVariableIsSet("QTWEBENGINE_PROCESS_PATH");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    PrepareWebEngineEnvironment();
    EXPECT_EQ(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), ::geteuid() == 0);
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    PrepareWebEngineEnvironment();
    EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) << "the user's own flags stand";

    QTemporaryDir dir;
    qputenv("QTWEBENGINE_PROCESS_PATH", (dir.path() + "/QtWebEngineProcess").toLocal8Bit());
    EXPECT_EQ(WebEngineStartProblem(), dir.path() + "/QtWebEngineProcess");
    PutTestFile(dir.path() + "/QtWebEngineProcess", "#!/bin/sh\n");
    QFile::setPermissions(dir.path() + "/QtWebEngineProcess", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(WebEngineStartProblem(), "");
    qunsetenv("QTWEBENGINE_PROCESS_PATH");
    EXPECT_EQ(WebEngineStartProblem(), "") << "the installed engine's helper";

    auto restore = [](const char* Name, bool Had, const QByteArray& Value) {
        if (Had) qputenv(Name, Value);
        else qunsetenv(Name);
    };
    restore("QTWEBENGINE_DISABLE_SANDBOX", hadSandbox, sandbox);
    restore("QTWEBENGINE_CHROMIUM_FLAGS", hadFlags, flags);
    restore("QTWEBENGINE_PROCESS_PATH", hadHelper, helper);
}

TEST(PreviewRuler, Ticks)
{
    const struct {
        int N, Want;
    } ticks[] = {{0, 3}, {1, 0}, {5, 1}, {25, 2}, {50, 3}, {75, 2}, {100, 3}, {101, 0}, {130, 1}};
    for (const auto& t : ticks) EXPECT_EQ(RulerTick(t.N), t.Want) << t.N;
}

// The real engine on local pages.
class PreviewEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The engine's sandbox cannot run as root (CI); the program itself never turns it off.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    }
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        TWebPreviewEnv::GetMappings = [this] { return Mappings; };
        TWebPreviewEnv::ReadBool = nullptr;
        TWebPreviewEnv::WriteBool = nullptr;
    }
    void TearDown() override { TWebPreviewEnv::GetMappings = nullptr; }
    QString Page(const QString& Name, const QString& Title)
    {
        const QString p = Dir.path() + "/" + Name;
        PutTestFile(p, ("<html><head><title>" + Title + "</title></head><body>" + Title + "</body></html>").toUtf8());
        return p;
    }
    static bool WaitTitle(TWebView* V, const QString& T) { return QTest::qWaitFor([&] { return V->Title() == T; }, 30000); }
    QTemporaryDir Dir;
    QStringList Mappings;
};

TEST_F(PreviewEngine, DelayedLoadTakesTheLatestAddressAndTheMappings)
{
    QWidget owner;
    owner.resize(640, 480);
    auto* f = new TQvPreviewForm(&owner);
    owner.show();
    const QString a = Page("a.html", "first"), b = Page("b.html", "second");
    int loads = 0;
    QObject::connect(qobject_cast<QWebEngineView*>(f->WebBrowserHtml->Widget()), &QWebEngineView::loadStarted, f, [&loads] { ++loads; });
    f->LoadURL(a);
    QTest::qWait(100);
    f->LoadURL(b);
    ASSERT_TRUE(WaitTitle(f->WebBrowserHtml, "second"));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(f->txtAddress->text(), b);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->Label1->text() == "second"; }));  // on a page, the title goes to the label

    // A mapped address loads the mapped page; the box stays empty.
    QTemporaryDir other;
    PutTestFile(other.path() + "/c.html", "<html><head><title>mapped</title></head></html>");
    Mappings = {Dir.path() + "=file://" + other.path()};
    f->LoadURL(Dir.path() + "/c.html");
    ASSERT_TRUE(WaitTitle(f->WebBrowserHtml, "mapped"));
    EXPECT_TRUE(f->txtAddress->text().isEmpty());
    EXPECT_TRUE(f->btnOpenDevTools->isEnabled());

    // IE mode: the last address is loaded again after the delay in the engine now shown; developer tools stay
    // off until that load completes.
    f->TBInternatExplorerMode->trigger();
    EXPECT_FALSE(f->btnOpenDevTools->isEnabled());
    EXPECT_TRUE(f->TimerLoadUrl.isActive());
    EXPECT_EQ(f->ActiveEngine(), f->WebBrowserIE);
    ASSERT_TRUE(WaitTitle(f->WebBrowserIE, "mapped")) << "the compatibility engine loads the page";
    EXPECT_FALSE(f->btnOpenDevTools->isEnabled()) << "no developer tools for the compatibility engine";
    // And back: the page loads in the main engine again, with its developer tools.
    f->TBInternatExplorerMode->trigger();
    EXPECT_EQ(f->ActiveEngine(), f->WebBrowserHtml);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->btnOpenDevTools->isEnabled(); }, 30000));
    // Escape on a page does nothing.
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible());
}

TEST_F(PreviewEngine, FreeWindowClosesOnEscapeAndTabFormsIntercept)
{
    const QString a = Page("a.html", "free");
    QPointer<TQvPreviewForm> w = TQvPreviewForm::OpenWindow(a);
    EXPECT_EQ(w->size(), QSize(800, 600));
    ASSERT_TRUE(WaitTitle(w->WebBrowserHtml, "free"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->windowTitle() == "free"; }));
    EXPECT_TRUE(w->btnSmall->isVisible());
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 5000));

    // A tab's engine form rewrites a navigation into a mapped folder.
    QTemporaryDir other;
    PutTestFile(other.path() + "/a.html", "<html><head><title>rewritten</title></head></html>");
    Mappings = {Dir.path() + "=file://" + other.path()};
    QWidget tab;
    auto* c = new TChromePreviewForm(&tab);
    tab.show();
    c->LoadURL(a);
    ASSERT_TRUE(WaitTitle(c->WebBrowserHtml, "rewritten"));
    EXPECT_EQ(c->FMapFromPath, Dir.path());
    auto* ie = new TIEPreviewForm(&tab);
    Mappings.clear();
    ie->LoadURL(a);
    ASSERT_TRUE(WaitTitle(ie->WebBrowserHtml, "free"));
}

// A previewed page is someone else's file: it may not read the user's files by script and hand them to a program
// listening on loopback, nor show a file of another folder in a frame. What it was refused is told.
TEST_F(PreviewEngine, ALocalPageReadsNoFileAndOpensNoConnection)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    const QString secret = Dir.path() + "/private/Quillon.ini";
    PutTestFile(secret, "password=hunter2");
    PutTestFile(Dir.path() + "/site/worker.js", QString("fetch('%1').then(r => r.text()).then(t => postMessage(t), () => postMessage('refused'));")
                                                    .arg(QUrl::fromLocalFile(secret).toString()).toUtf8());
    PutTestFile(Dir.path() + "/site/inner.html", "<html><body><script>parent.postMessage('inner', '*')</script></body></html>");
    const QString page = Dir.path() + "/site/index.html";
    { QImage im(4, 4, QImage::Format_RGB32); im.fill(Qt::red); im.save(Dir.path() + "/site/pic.png"); }
    const QString file = QUrl::fromLocalFile(secret).toString();
    PutTestFile(page, QString(R"(<html><head><title>start</title></head><body>
<img src="pic.png" onload="window.img='ok'" onerror="window.img='bad'"><iframe id="own" src="inner.html"></iframe><iframe id="other" src="%1"></iframe>
<script>
addEventListener("message", e => { window.inner = e.data; });
const got = {};
function report(k, v) { got[k] = v; if (Object.keys(got).length == 4) document.title = "done " + JSON.stringify(got); }
try { const wk = new Worker("worker.js"); wk.onmessage = e => report("worker", e.data); wk.onerror = () => report("worker", "no worker"); }
catch (e) { report("worker", "no worker"); }
fetch("%1").then(r => r.text()).then(t => report("fetch", t), () => report("fetch", "refused"));
const x = new XMLHttpRequest();
x.onload = () => report("xhr", x.responseText); x.onerror = () => report("xhr", "refused");
try { x.open("GET", "%1"); x.send(); } catch (e) { report("xhr", "refused"); }
try { const w = new WebSocket("ws://127.0.0.1:%2/?d=x"); w.onopen = () => report("ws", "open"); w.onerror = () => report("ws", "refused"); }
catch (e) { report("ws", "refused"); }
</script></body></html>)").arg(file).arg(listener.serverPort()).toUtf8());

    QStringList messages;
    TWebPreviewEnv::Message = [&](const QString& Line) { messages << Line; };
    QWidget tab;
    auto* c = new TChromePreviewForm(&tab);
    tab.resize(640, 480);
    tab.show();
    c->LoadURL(page);
    // Either the page has tried everything, or the listener was reached (then the page waits for an answer).
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->WebBrowserHtml->Title().startsWith("done") || listener.hasPendingConnections(); }, 30000));
    QTest::qWait(0);
    EXPECT_FALSE(listener.hasPendingConnections()) << "the page reached the listener";
    const QString title = c->WebBrowserHtml->Title();
    EXPECT_FALSE(title.contains("hunter2")) << title.toStdString();
    for (const char* key : {R"("fetch":"refused")", R"("xhr":"refused")", R"("ws":"refused")"}) EXPECT_TRUE(title.contains(key)) << title.toStdString();
    // A worker of the page's own folder runs, and is refused the file as the page is (or, where the engine
    // starts no worker for a local page, none runs).
    EXPECT_TRUE(title.contains(R"("worker":"refused")") || title.contains(R"("worker":"no worker")")) << title.toStdString();

    // The frame of the page's own folder shows, and so does its picture; the file of another folder does not, and
    // each refusal is told.
    auto* view = qobject_cast<QWebEngineView*>(c->WebBrowserHtml->Widget());
    QString frames;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            view->page()->runJavaScript("window.inner + ' ' + window.img",
                                        [&](const QVariant& V) { frames = V.toString(); });
            QTest::qWait(20);
            return frames == "inner ok";
        },
        30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.join("\n").contains(file) && messages.join("\n").contains("ws://127.0.0.1"); }, 30000))
        << messages.join("\n").toStdString();
    for (const QString& m : messages) EXPECT_TRUE(m.startsWith("The page " + page + " was refused: ")) << m.toStdString();
    EXPECT_FALSE(messages.join("\n").contains("inner.html"));
    TWebPreviewEnv::Message = nullptr;
}

}  // namespace web_preview_test

TEST(MarkdownPageBuild, HighlighterCopiedWithItsShimAndColouringCodeBlocks)
{
    // A stand-in package folder: the copy takes the script with the shim and each style as <name>.min.css, once.
    QTemporaryDir dir;
    const QString source = dir.path() + "/pkg";
    PutTestFile(source + "/highlight.min.js", "var hljs={highlightBlock:function(b){}};");
    PutTestFile(source + "/styles/xcode.css", ".hljs{}");
    PutTestFile(source + "/styles/dark.min.css", ".d{}");
    const QString data = dir.path() + "/data";
    ASSERT_TRUE(MarkdownPage::EnsureHighlighter(data, source));
    const QByteArray script = ReadTestFile(data + "/Data/highlight/highlight.min.js");
    EXPECT_TRUE(script.startsWith("var hljs={highlightBlock:function(b){}};"));
    EXPECT_TRUE(script.endsWith(MarkdownPage::HighlightAllShim().toUtf8()));
    EXPECT_EQ(ReadTestFile(data + "/Data/highlight/styles/xcode.min.css"), ".hljs{}");
    EXPECT_EQ(ReadTestFile(data + "/Data/highlight/styles/dark.min.css"), ".d{}");
    PutTestFile(source + "/highlight.min.js", "changed");
    ASSERT_TRUE(MarkdownPage::EnsureHighlighter(data, source));
    EXPECT_EQ(ReadTestFile(data + "/Data/highlight/highlight.min.js"), script) << "an existing copy stays";
    EXPECT_FALSE(MarkdownPage::EnsureHighlighter(dir.path() + "/other", dir.path() + "/missing"));

    // Debian's highlight.js with the shim colours the page's code block once the page has loaded.
    if (!QFileInfo::exists("/usr/share/javascript/highlight.js/highlight.min.js")) GTEST_SKIP() << "libjs-highlight.js is not installed";
    const QString real = dir.path() + "/real";
    ASSERT_TRUE(MarkdownPage::EnsureHighlighter(real));
    EXPECT_TRUE(QFileInfo::exists(real + "/Data/highlight/styles/xcode.min.css"));
    QSet<QString> written;
    const QString doc = dir.path() + "/readme.md";
    PutTestFile(doc, "x");
    // A second block far below the view: coloured only once it is scrolled near.
    QString far;
    for (int i = 0; i < 400; ++i) far += QStringLiteral("Paragraph %1.\n\n").arg(i);
    const QString page = MarkdownPage::Write("```cpp\nint main() { return 0; }\n```\n\n" + far + "```cpp\nint g() { return 1; }\n```\n",
                                             doc, real, "xcode", written);
    ASSERT_FALSE(page.isEmpty());
    // (Shown: the page colours the blocks near the view.)
    QWebEngineView view;
    view.resize(400, 300);
    view.show();
    view.load(QUrl::fromLocalFile(page));
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool Ok) { loaded = Ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 30000));
    QString classes;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            view.page()->runJavaScript("document.querySelector('pre code').className + ' ' + document.querySelectorAll('pre code span').length",
                                       [&](const QVariant& V) { classes = V.toString(); });
            QTest::qWait(50);
            return classes.contains("hljs") && !classes.endsWith(" 0");
        },
        30000))
        << classes.toStdString();
    QString last;
    auto lastSpans = [&] {
        last.clear();
        view.page()->runJavaScript("var b = document.querySelectorAll('pre code'); b[b.length - 1].querySelectorAll('span').length",
                                   [&](const QVariant& V) { last = V.toString(); });
        return QTest::qWaitFor([&] { return !last.isEmpty(); }, 30000);
    };
    ASSERT_TRUE(lastSpans());
    EXPECT_EQ(last, "0") << "a block far from the view is not coloured";
    view.page()->runJavaScript("window.scrollTo(0, document.body.scrollHeight)");
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastSpans() && last != "0"; }, 30000)) << last.toStdString();
}
