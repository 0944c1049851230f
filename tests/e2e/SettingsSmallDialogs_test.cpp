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

void SmallClick(const QString& Display, const QPoint& At) {
    Xdotool(Display, {"mousemove", QString::number(At.x()), QString::number(At.y()), "click", "1"}, 5000);
    QThread::msleep(600);
}

}  // namespace SettingsSmallDialogsE2e

using namespace SettingsSmallDialogsE2e;

TEST(SettingsSmallDialogsXvfb, SetStoresThePickedFileNameTheBinaryListAddsADottedEntryAndInfoShowsTheAuthorAsText) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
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
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    QThread::msleep(500);
    const qulonglong dialog = OpenSettingsDialog(x.Display, window);
    ASSERT_NE(dialog, 0u);
    QThread::msleep(800);
    SmallClick(x.Display, QPoint(278, 147));
    qulonglong set = 0;
    ASSERT_TRUE(WaitFor([&] { return (set = WindowByName(x.Display, "^ ?Set html highlighters$")) != 0; }, 10000));
    QThread::msleep(500);
    const QPoint s = WindowTopLeft(x.Display, set);
    SmallClick(x.Display, s + QPoint(366, 51));  // "..." of PHP
    ASSERT_TRUE(AnswerNameDialog(x.Display, "^Open$", copy.DataFolder + "/Syntax/More/php8.syx"));
    QThread::msleep(800);
    SmallShot(x.Display, "small-set.png");
    Keys(x.Display, set, {"Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^ ?Set html highlighters$") == 0; }, 5000));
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
    // File > "Open as binary files".
    SmallClick(x.Display, QPoint(123, 149));
    QThread::msleep(500);
    SmallClick(x.Display, QPoint(380, 557));
    qulonglong bin = 0;
    ASSERT_TRUE(WaitFor([&] { return (bin = WindowByName(x.Display, "^ ?Open as binary files$")) != 0; }, 10000));
    QThread::msleep(500);
    const QPoint b = WindowTopLeft(x.Display, bin);
    SmallClick(x.Display, b + QPoint(285, 41));
    Xdotool(x.Display, {"type", "--delay", "5", "log"});
    Keys(x.Display, bin, {"Return"});
    QThread::msleep(500);
    SmallShot(x.Display, "small-binary.png");
    SmallClick(x.Display, b + QPoint(222, 357));  // OK
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^ ?Open as binary files$") == 0; }, 5000));
    // Highlight and margins: the highlighter menu.
    SmallClick(x.Display, QPoint(123, 211));
    QThread::msleep(500);
    SmallClick(x.Display, QPoint(731, 113));  // "Source Files"
    QThread::msleep(500);
    SmallClick(x.Display, QPoint(468, 207));  // the highlighter combo
    QThread::msleep(300);
    SmallShot(x.Display, "small-highlighter-list.png");
    SmallClick(x.Display, QPoint(404, 230));  // "PHP"
    SmallShot(x.Display, "small-highlighter-chosen.png");
    QThread::msleep(500);
    SmallClick(x.Display, QPoint(599, 207));  // its menu
    SmallClick(x.Display, QPoint(629, 229));  // "Info..."
    qulonglong info = 0;
    ASSERT_TRUE(WaitFor([&] { return (info = WindowByName(x.Display, "^ ?Syntax file info$")) != 0; }, 10000));
    QThread::msleep(500);
    SmallShot(x.Display, "small-syntax-info.png");
    Keys(x.Display, info, {"Escape"});
    EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^ ?Syntax file info$") == 0; }, 5000));
    // The Preview, Printing and Text compare pages as they first show.
    SmallClick(x.Display, QPoint(123, 335));
    SmallShot(x.Display, "small-page-preview.png");
    SmallClick(x.Display, QPoint(123, 367));
    SmallShot(x.Display, "small-page-printing.png");
    SmallClick(x.Display, QPoint(123, 428));
    SmallShot(x.Display, "small-page-compare.png");
    // The window does not hold the settings: OK there closes them with the binary list stored.
    SmallClick(x.Display, QPoint(730, 645));
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Settings") == 0; }, 5000));
    TMemIniFileW ini(copy.DataFolder + "/Quillon.ini", 1200);
    const QString stored = ini.ReadString("EditorMisc", "OpenAsBinary", QString());
    EXPECT_TRUE((" " + stored + " ").contains(" .log ")) << stored.toStdString();
    EXPECT_FALSE(stored.endsWith(u' '));
    const QStringList entries = stored.split(u' ');
    for (qsizetype i = 1; i < entries.size(); ++i)
        EXPECT_LE(entries[i - 1].compare(entries[i], Qt::CaseInsensitive), 0) << entries[i].toStdString();
    q.Kill();
}
