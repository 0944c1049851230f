// The settings dialog as a new user meets it under Xvfb: Environment > Settings... opens on General, Cancel
// writes the settings file again (also one deleted while the program runs), and a program started with
// /SETTINGS keeps its own file through Cancel.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace e2e;

namespace OptionDialogE2e {

const QString kOptSettings = QStringLiteral("[EditorMisc]\r\nDetectAll=1\r\n[Fixture]\r\nKept=1\r\n");

bool CancelSettings(const QString& Display, qulonglong Dialog) {
    Keys(Display, Dialog, {"Escape"});
    return WaitFor([&] { return WindowByName(Display, "^Settings") == 0; }, 5000);
}

void Utf16File(const QString& Path, const QString& Text) {
    QByteArray bytes("\xFF\xFE");
    for (QChar c : Text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    PutTestFile(Path, bytes);
}

QString Utf16Text(const QString& Path) {
    const QByteArray b = ReadAll(Path);
    return b.size() < 2 ? QString() : QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
}

}  // namespace OptionDialogE2e

using namespace OptionDialogE2e;

TEST(OptionDialogXvfb, CancelWritesTheDeletedFileAndAnOtherSettingsFileStaysItsOwn) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);  // the menu walk reads where the entries stand
    ASSERT_TRUE(copy.InstallDataFolder(kOptSettings));
    const QString ini = copy.DataFolder + "/Quillon.ini";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    {
        TChild q;
        copy.Start(q, {}, copy.Environment("xcb", x.Display));
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
        QThread::msleep(500);
        ASSERT_TRUE(QFile::remove(ini));
        const qulonglong dialog = OpenSettingsDialog(x.Display, window, copy.TraceFile());
        ASSERT_NE(dialog, 0u);
        ASSERT_TRUE(CancelSettings(x.Display, dialog));
        EXPECT_TRUE(WaitFor([&] { return Utf16Text(ini).contains("\r\nKept=1\r\n"); }, 3000));
        q.Kill();
    }
    // Started with another settings file: Cancel rewrites that one and leaves Quillon.ini as it was.
    const QString alt = copy.Root() + "/alt.ini";
    // It names English: with the shipped language files and no language set, the first-run chooser would come.
    Utf16File(alt, "[Customize]\r\nLanguage=eng.ini\r\n[EditorMisc]\r\nDetectAll=1\r\n[Fixture]\r\nAlt=1\r\n");
    Utf16File(ini, "[Fixture]\r\nMain=1\r\n");
    const QByteArray mainBefore = ReadAll(ini);
    const QDateTime mainTime = QFileInfo(ini).lastModified();
    TChild q;
    copy.Start(q, {"/SETTINGS", alt}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    QThread::msleep(500);
    ASSERT_TRUE(QFile::remove(alt));
    const qulonglong dialog = OpenSettingsDialog(x.Display, window, copy.TraceFile());
    ASSERT_NE(dialog, 0u);
    ASSERT_TRUE(CancelSettings(x.Display, dialog));
    EXPECT_TRUE(WaitFor([&] { return Utf16Text(alt).contains("\r\nAlt=1\r\n"); }, 3000));
    EXPECT_EQ(ReadAll(ini), mainBefore);
    EXPECT_EQ(QFileInfo(ini).lastModified(), mainTime);
    q.Kill();
}
