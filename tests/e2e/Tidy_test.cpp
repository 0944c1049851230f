// Tidy in the real program under Xvfb, as a new user meets it: an HTML file, Html > Offline validation >
// Tidy (HTML) opens the repaired page as a new document beside the file (saved with Ctrl+S to read it), and
// Options... with "xhtml" picked and OK writes the HTML and XHTML option files of 75 lines.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

using namespace e2e;

namespace tidy_e2e {

int Lines(const QString& Path) { return int(ReadAll(Path).count("\r\n")); }

}  // namespace tidy_e2e

TEST(TidyXvfb, TidyAsNewDocumentAndOptionFiles) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString path = docs.path() + "/page.html";
    PutTestFile(path, "<p>a<b>b</p>\n");
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n"));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {path}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + path); }, 10000));
    QThread::msleep(300);
    // Html > Offline validation > Tidy (HTML).
    auto offlineMenu = [&](const char* Entry) {
        return ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"HtmlMenu", "mHTMLOfflineValidate", Entry});
    };
    ASSERT_TRUE(offlineMenu("HtmlTidy"));
    QThread::msleep(800);
    ShotIntoTempFolder(x.Display, "tidy-new-document");
    // The new document is not saved yet; Ctrl+S writes it under its name beside the file.
    const QString result = docs.path() + "/new.html";
    EXPECT_FALSE(QFile::exists(result));
    Keys(x.Display, window, {"ctrl+s"});
    ASSERT_TRUE(WaitFor([&] { return ReadAll(result).contains("<p>a<b>b</b></p>"); }, 5000)) << ReadAll(result).constData();
    EXPECT_EQ(ReadAll(path), "<p>a<b>b</p>\n") << "the document itself is untouched";

    // Options...; "xhtml" picked in the source box, OK.
    ASSERT_TRUE(offlineMenu("mTidyOptions"));
    qulonglong dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = WindowByName(x.Display, "^ ?Tidy Options$")) != 0; }, 5000));
    QThread::msleep(400);
    Xdotool(x.Display, {"windowfocus", "--sync", QString::number(dialog)});
    ShotIntoTempFolder(x.Display, "tidy-options");
    Xdotool(x.Display, {"key", "Down"});
    QThread::msleep(200);
    Xdotool(x.Display, {"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^ ?Tidy Options$") == 0; }, 5000));
    const QString html = copy.DataFolder + "/Data/TidyHTML.txt", xhtml = copy.DataFolder + "/Data/TidyXHTML.txt";
    ASSERT_TRUE(WaitFor([&] { return tidy_e2e::Lines(html) == 75 && tidy_e2e::Lines(xhtml) == 75; }, 5000)) << tidy_e2e::Lines(html) << " " << tidy_e2e::Lines(xhtml);
    EXPECT_TRUE(ReadAll(xhtml).contains("output-xhtml: yes"));
    EXPECT_FALSE(QFile::exists(copy.DataFolder + "/Data/TidyXML.txt"));
}
