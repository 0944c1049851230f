// The settings pages as a user drives them under Xvfb, reaching each control through the dialog's search box:
// space marks on and folding off reach the settings file; a new document takes the default encoding and line
// breaks chosen on the File page; the other pages' rules end in the keys they store.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace OptionPagesE2e {

QString Utf16Bytes(const QByteArray& b) {
    return b.size() < 2 ? QString() : QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
}

QString Utf16Text(const QString& Path) { return Utf16Bytes(ReadAll(Path)); }

// Types Text into the settings search box and chooses the first entry: the focus lands on its control.
void Choose(const QString& Display, qulonglong Dialog, const QString& Text) {
    Xdotool(Display, {"windowfocus", "--sync", QString::number(Dialog)}, 5000);
    // The search box runs along the top of the dialog; a choice empties it.
    Xdotool(Display, {"mousemove", "--window", QString::number(Dialog), "120", "18", "click", "1"}, 5000);
    QThread::msleep(200);
    Xdotool(Display, {"type", "--delay", "10", Text}, 10000);
    QThread::msleep(500);
    Xdotool(Display, {"key", "Return"}, 5000);
    QThread::msleep(500);
}

void Key(const QString& Display, const QString& Name) {
    Xdotool(Display, {"key", "--clearmodifiers", Name}, 5000);
    QThread::msleep(300);
}

bool WaitClosed(const QString& Display) {
    return WaitFor([&] { return WindowByName(Display, "^Settings") == 0; }, 5000);
}

TEST(OptionPagesXvfb, SpaceMarksOnAndFoldingOffAreStored) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);  // the menu walk reads where the entries stand
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLanguage=eng.ini\r\n")));
    const QString ini = copy.DataFolder + "/Quillon.ini";
    const QString source = copy.Root() + "/three.cpp";
    PutTestFile(source, "int one()\n{\n    return 1;\n}\n\nint two()\n{\n    return 2;\n}\n\nint three()\n{\n    return 3;\n}\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {source}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    QThread::msleep(500);
    const qulonglong dialog = OpenSettingsDialog(x.Display, window, copy.TraceFile());
    ASSERT_NE(dialog, 0u);
    Choose(x.Display, dialog, "Show space characters");
    Key(x.Display, "space");
    Choose(x.Display, dialog, "Allow code folding");
    Key(x.Display, "space");
    Key(x.Display, "Return");  // OK
    ASSERT_TRUE(WaitClosed(x.Display));
    EXPECT_TRUE(WaitFor([&] { return Utf16Text(ini).contains("\r\nShowSpaces=1\r\n"); }, 3000));
    EXPECT_TRUE(Utf16Text(ini).contains("\r\nAllowFolding=0\r\n"));
    q.Kill();
}

TEST(OptionPagesXvfb, NewDocumentsTakeTheFilePageChoicesAndThePagesStoreTheirRules) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);  // the menu walk reads where the entries stand
    // No automatic update check: its answer saves the settings file whenever it comes, on a loaded machine in the
    // middle of the steps below, and the file read at the dialog's opening would no longer be the one to compare.
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLanguage=eng.ini\r\nAutoUpdateCheck=0\r\n")));
    const QString ini = copy.DataFolder + "/Quillon.ini";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    QThread::msleep(500);

    // Editor page, then Cancel: the file is as it was when the dialog opened.
    qulonglong dialog = OpenSettingsDialog(x.Display, window, copy.TraceFile());
    ASSERT_NE(dialog, 0u);
    QThread::msleep(300);
    const QByteArray opened = ReadAll(ini);
    Choose(x.Display, dialog, "Auto completion delay");
    Key(x.Display, "ctrl+a");
    Xdotool(x.Display, {"type", "--delay", "10", "12a"}, 5000);
    QThread::msleep(200);
    Key(x.Display, "Escape");
    ASSERT_TRUE(WaitClosed(x.Display));
    EXPECT_EQ(Utf16Text(ini).toStdString(), Utf16Bytes(opened).toStdString());

    // File page, from what it shows unstored (UTF-8 without a mark, Unix): UTF-16 (third entry) with its mark and
    // Windows line breaks; the other pages' rules.
    dialog = OpenSettingsDialog(x.Display, window, copy.TraceFile());
    ASSERT_NE(dialog, 0u);
    Choose(x.Display, dialog, "Default encoding");
    Key(x.Display, "Down");
    // The BOM box and then the line-break drop-down follow the encoding (the label's text depends on the language
    // file).
    Key(x.Display, "Tab");
    Key(x.Display, "space");
    Key(x.Display, "Tab");
    Key(x.Display, "Up");
    Choose(x.Display, dialog, "In menus");
    Key(x.Display, "End");
    Key(x.Display, "x");
    Choose(x.Display, dialog, "Close to minimized");
    Key(x.Display, "space");
    Choose(x.Display, dialog, "Close to system tray");
    Key(x.Display, "space");
    Choose(x.Display, dialog, "Modal dialog");
    Key(x.Display, "space");
    Key(x.Display, "Return");  // OK
    if (!WaitClosed(x.Display)) Key(x.Display, "Return");  // a key swallowed on a loaded machine
    ASSERT_TRUE(WaitClosed(x.Display));
    ASSERT_TRUE(WaitFor([&] { return Utf16Text(ini).contains("\r\nDefaultEncoding=1200\r\n"); }, 3000))
        << Utf16Text(ini).toStdString();
    const QString text = Utf16Text(ini);
    for (const char* line : {"DefaultEncodingBOM=1", "TypeUnix=0", "TypeWin=1", "MenuRecent=20", "CloseToMinimized=0", "CloseToTray=1",
                             "SearchInWindow=1", "FindReplaceBar=0", "ModalWindow=1"})
        EXPECT_TRUE(text.contains("\r\n" + QString::fromLatin1(line) + "\r\n")) << line;

    // A new document in UTF-16 with its mark and CR LF breaks.
    Keys(x.Display, window, {"ctrl+n"});
    QThread::msleep(500);
    Xdotool(x.Display, {"type", "--delay", "20", "a"}, 5000);
    Key(x.Display, "Return");
    Xdotool(x.Display, {"type", "--delay", "20", "b"}, 5000);
    QThread::msleep(300);
    Keys(x.Display, window, {"ctrl+s"});
    const QString saved = copy.Root() + "/x.txt";
    ASSERT_TRUE(AnswerNameDialog(x.Display, "^Save As$", saved));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(saved) == QByteArray("\xFF\xFE" "a\0\r\0\n\0b\0", 10); }, 5000))
        << ReadAll(saved).toHex().constData();
    q.Kill();
}

}  // namespace OptionPagesE2e
