// The program-wide open and save dialog as a new user meets it under Xvfb: File > Open with an encoding chosen
// and the recent-files box cleared, Save As preselecting the document's encoding and writing another, Escape at
// the close question keeping the document, and File > Open template making the template folders.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QByteArray BigEndian16(const QString& s) {
    QByteArray out;
    for (QChar c : s) {
        out += char(c.unicode() >> 8);
        out += char(c.unicode() & 0xFF);
    }
    return out;
}

// Keys one after another, with the pause a loaded machine needs between them.
void SlowKeys(const QString& display, const QStringList& keys) {
    for (const QString& k : keys) {
        Xdotool(display, {"key", "--clearmodifiers", k}, 5000);
        QThread::msleep(250);
    }
}

// The file dialog named Title, focused and settled, its options set by Options, then Path typed into its name
// field. The options come first: the name field's completion list, which a loaded machine can show well after the
// typing, takes the keys while it shows (the dialog's shortcuts among them), though Return still reaches the field.
qulonglong TypeIntoFileDialog(const QString& display, const QString& title, const QString& path,
                              const QStringList& options = {}) {
    qulonglong dlg = 0;
    if (!WaitFor([&] { return (dlg = WindowByName(display, title)) != 0; }, 10000)) return 0;
    Xdotool(display, {"windowfocus", "--sync", QString::number(dlg)}, 5000);
    WaitFor([&] { return Xdotool(display, {"getwindowfocus"}, 2000).trimmed().toULongLong() == dlg; }, 5000);
    QThread::msleep(300);
    if (!options.isEmpty()) SlowKeys(display, options + QStringList{"alt+n"});
    Xdotool(display, {"key", "--clearmodifiers", "ctrl+a"}, 5000);
    Xdotool(display, {"type", "--delay", "5", path}, 20000);
    return dlg;
}

}  // namespace

TEST(OpenSaveDialogXvfb, EncodingChoiceRecentBoxSaveAsEscapeAndTemplates) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n[Syntaxlist]\r\nList=HTML\r\nCount=1\r\n"
                                                      "[HTML]\r\nFile=html.syx\r\nExt=.html|.htm\r\n")));
    const QString docs = copy.Root() + "/docs";
    // Text no 8-bit reading or detection would take for UTF-16 big-endian without its mark.
    const QString japanese = QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\n");
    const QString be = docs + "/be.txt", u8 = docs + "/u8.txt";
    PutTestFile(be, BigEndian16(japanese));
    PutTestFile(u8, "caf\xC3\xA9\r\n");
    // A template the user changed stays as it is.
    PutTestFile(copy.DataFolder + "/Templates/Text/Empty.txt", "mine");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = WindowByName(x.Display, "Quillon", 400)) != 0; }, 20000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("FormShow() - DONE!"); }, 10000));
    auto loaded = [&](const QString& path) {
        return WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("LoadFile() - Loaded: " + path + " |"); },
                       10000);
    };
    auto openDialog = [&] {
        for (int i = 0; i < 3; ++i) {
            Keys(x.Display, window, {"ctrl+o"});
            if (WaitFor([&] { return WindowByName(x.Display, "^Open$") != 0; }, 4000)) return true;
        }
        return false;
    };

    // File > Open: the automatic entry is first; four down is UTF-16 big-endian; the recent-list box cleared.
    ASSERT_TRUE(openDialog());
    ASSERT_NE(TypeIntoFileDialog(x.Display, "^Open$", be, {"alt+e", "Down", "Down", "Down", "Down", "alt+l"}), 0u);
    SlowKeys(x.Display, {"Return"});
    ASSERT_TRUE(loaded(be)) << ReadAll(copy.TraceFile()).right(2000).constData();
    QThread::msleep(300);
    Keys(x.Display, window, {"ctrl+Home"});
    Xdotool(x.Display, {"type", "--delay", "10", "X"}, 5000);
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(be) == BigEndian16("X" + japanese); }, 5000)) << ReadAll(be).toHex().constData();

    // Save As on a UTF-8 document without a mark: the preselected entry writes it without one; then UTF-16.
    ASSERT_TRUE(openDialog());
    ASSERT_NE(TypeIntoFileDialog(x.Display, "^Open$", u8), 0u);
    SlowKeys(x.Display, {"Return"});
    ASSERT_TRUE(loaded(u8));
    QThread::msleep(300);
    auto saveAs = [&](const QString& name, const QStringList& keys) {
        if (!ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"FileMenu", "FileSaveAs"})) return false;
        if (!TypeIntoFileDialog(x.Display, "^Save As$", docs + "/" + name, keys)) return false;
        SlowKeys(x.Display, {"Return"});
        return WaitFor([&] { return WindowByName(x.Display, "^Save As$") == 0; }, 5000);
    };
    ASSERT_TRUE(saveAs("same.txt", {}));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(docs + "/same.txt") == "caf\xC3\xA9\r\n"; }, 5000))
        << ReadAll(docs + "/same.txt").toHex().constData();
    ASSERT_TRUE(saveAs("u16.txt", {"alt+e", "Down"}));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(docs + "/u16.txt").startsWith(QByteArray("\xFF\xFE" "c\0a\0f\0", 8)); }, 5000))
        << ReadAll(docs + "/u16.txt").toHex().constData();

    // Escape at the close question keeps the modified document open and the file as it was.
    const QByteArray saved = ReadAll(docs + "/u16.txt");
    Xdotool(x.Display, {"type", "--delay", "10", "Z"}, 5000);
    Keys(x.Display, window, {"ctrl+w"});
    qulonglong question = 0;
    ASSERT_TRUE(WaitFor([&] { return (question = WindowByName(x.Display, "^Message$")) != 0; }, 10000));
    Keys(x.Display, question, {"Escape"});
    EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Message$") == 0; }, 5000));
    QThread::msleep(500);
    EXPECT_NE(WindowByName(x.Display, "Quillon - " + QRegularExpression::escape(docs + "/u16.txt"), 400), 0u);
    EXPECT_EQ(ReadAll(docs + "/u16.txt"), saved);
    Keys(x.Display, window, {"ctrl+w"});
    ASSERT_TRUE(WaitFor([&] { return (question = WindowByName(x.Display, "^Message$")) != 0; }, 10000)) << "still modified";
    Keys(x.Display, question, {"alt+n"});
    EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Message$") == 0; }, 5000));
    QThread::msleep(800);

    // File > Open template > Open template... on a data folder without template folders.
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {"FileMenu", "FileOpenTemplate", "FileOpenTemplateItem"}));
    qulonglong dlg = 0;
    ASSERT_TRUE(WaitFor([&] { return (dlg = WindowByName(x.Display, "^Open$")) != 0; }, 10000));
    const QString t = copy.DataFolder + "/Templates/";
    for (const char* f : {"Ascii/Empty.nfo", "Syntax/Empty.syx", "Language/Empty.ini", "Binary/Empty.bin", "HTML/Empty.html", "HTML/Empty.htm"})
        EXPECT_EQ(ReadAll(t + f), QByteArray("\r\n")) << f;
    EXPECT_EQ(ReadAll(t + "Text/Empty.txt"), QByteArray("mine"));
    Keys(x.Display, dlg, {"Escape"});
    EXPECT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Open$") == 0; }, 5000));

    Keys(x.Display, window, {"ctrl+q"});
    EXPECT_TRUE(q->waitForFinished(15000));
    // The file opened with the box cleared is not in the recent list; the other one is.
    const QByteArray mru = ReadAll(copy.DataFolder + "/Data/MRU.txt");
    const QString recent = QString::fromUtf16(reinterpret_cast<const char16_t*>(mru.constData()), mru.size() / 2);
    EXPECT_FALSE(recent.contains(be)) << recent.toStdString();
    EXPECT_TRUE(recent.contains(u8)) << recent.toStdString();
}
