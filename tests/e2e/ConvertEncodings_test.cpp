// The real program under Xvfb: Format > To Character Set > More... turns a UTF-8 document into UTF-16 big-endian
// with its mark as one undo step (saved bytes, status field and Format > Encoding check at each step), and
// Format > Convert files converts a folder of fixtures with backups, keeps modes, undoes, and lists what it could
// not read or could not convert.
#include "E2eSupport.h"
#include "common/unitCharsetMap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace e2e;

namespace convert_encodings_e2e {

QString TraceText(const TPortableCopy& Copy) { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }

// The encoding field and menu item of the last encoding update.
QString LastEncodingItem(const TPortableCopy& Copy) {
    const QString t = TraceText(Copy);
    const qsizetype at = t.lastIndexOf(QStringLiteral("SetStatusBarEnCoding() - Text="));
    return at < 0 ? QString() : t.mid(at, t.indexOf(u'\n', at) - at).trimmed();
}

unsigned CvModeOf(const QString& Path) {
    struct stat st {};
    return ::stat(QFile::encodeName(Path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// The window that holds the keyboard focus, once it is not Other and has kept it for a moment (the menu search's
// list may hold it on the way to a dialog).
qulonglong FocusedWindowOtherThan(const QString& Display, qulonglong Other) {
    qulonglong w = 0, seen = 0;
    int stable = 0;
    WaitFor([&] {
        w = Xdotool(Display, {"getwindowfocus"}, 2000).trimmed().toULongLong();
        if (w == 0 || w == Other) {
            stable = 0;
            return false;
        }
        stable = w == seen ? stable + 1 : 0;
        seen = w;
        return stable >= 8;
    }, 10000);
    return w == Other ? 0 : w;
}

// Index of a code page in the dialogs' encoding list.
int ListIndexOf(int CodePage) {
    QStringList names;
    unitCharsetMap::FillEncodingList(names, false, false);
    for (int i = 0; i < names.size(); ++i)
        if (unitCharsetMap::NameToCodePage(names[i], -1) == CodePage) return i;
    return -1;
}

// Keys that move a focused combo box to entry Index.
QStringList ComboTo(int Index) {
    QStringList keys{"Home"};
    for (int i = 0; i < Index; ++i) keys << "Down";
    return keys;
}

QByteArray Be(const QString& s) { return Utf16(s, true); }

}  // namespace convert_encodings_e2e

using namespace convert_encodings_e2e;

TEST(ConvertEncodingsXvfb, MoreMakesUtf16BigEndianWithMarkAsOneUndoStep) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n"));
    const QString path = copy.Root() + "/docs/text.txt";
    const QString text = QStringLiteral("Gr\u00fc\u00dfe \u041f\u0440\u0438\u0432\u0435\u0442\n\u65e5\u672c\n");
    const QByteArray original = text.toUtf8();
    PutTestFile(path, original);
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {path}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return TraceText(copy).contains("LoadFile() - Loaded: " + path + " |"); }, 30000));
    QThread::msleep(500);

    // The Format menu checks the item of the document's encoding as it opens: the item its opening traced (before
    // the menu lists its entries), read once the menu has closed again, its window gone from the screen. Escape
    // goes once the menu is up, the next keys once it is down: sent on fixed pauses, on a loaded machine Escape met a
    // menu still opening, or Ctrl+Z came while the menu's window still held the keyboard grab (a key sent then goes
    // to that window, and the program, reading it after the menu has closed, hands it to the hidden menu: lost).
    auto popupWindows = [&] {
        QStringList ids = Xdotool(x.Display, {"search", "--onlyvisible", "--name", "^Quillon$"}, 3000).split(u'\n', Qt::SkipEmptyParts);
        ids.removeAll(QString::number(window));
        return ids;
    };
    auto formatMenuItem = [&] {
        const qsizetype from = TraceText(copy).size();
        const QString listed = QStringLiteral("Menu texts FormatMenu | Entries=");
        qsizetype shown = -1;
        Keys(x.Display, window, {"alt+o"});
        if (!WaitFor([&] { return (shown = TraceText(copy).indexOf(listed, from)) >= 0; }, 30000)) return QString();
        const QStringList menuWindows = popupWindows();
        Xdotool(x.Display, {"key", "Escape"});
        if (!WaitFor([&] { return TraceText(copy).indexOf(QStringLiteral("Menu hidden FormatMenu"), shown) >= 0; }, 10000))
            return QString();
        WaitFor([&] {
            const QStringList open = popupWindows();
            return std::none_of(menuWindows.begin(), menuWindows.end(), [&](const QString& w) { return open.contains(w); });
        }, 10000);
        const QString t = TraceText(copy).left(shown);
        const qsizetype at = t.lastIndexOf(QStringLiteral("SetStatusBarEnCoding() - Text="));
        return at < from ? QString() : t.mid(at, t.indexOf(u'\n', at) - at).trimmed();
    };
    EXPECT_TRUE(formatMenuItem().endsWith("| Item=mEncodingUTF8NoBOM")) << LastEncodingItem(copy).toStdString();

    // More...: UTF-16 big-endian (the fourth entry) with its mark.
    ASSERT_TRUE(RunMenuSearch(x.Display, window, copy.TraceFile(), QStringLiteral("Set \u2192 More")));
    const qulonglong chooser = FocusedWindowOtherThan(x.Display, window);
    ASSERT_NE(chooser, 0u);
    QThread::msleep(300);
    Keys(x.Display, chooser, ComboTo(3) + QStringList{"Tab", "space", "Return"});
    ASSERT_TRUE(WaitFor([&] { return LastEncodingItem(copy).endsWith("| Item=mEncodingUTF16Big"); }, 8000))
        << LastEncodingItem(copy).toStdString();
    const QString bigField = LastEncodingItem(copy);
    Keys(x.Display, window, {"ctrl+s"});
    const QByteArray big = QByteArray("\xFE\xFF") + Be(text);
    EXPECT_TRUE(WaitFor([&] { return ReadAll(path) == big; }, 8000)) << ReadAll(path).toHex(' ').constData();
    EXPECT_EQ(formatMenuItem(), bigField);

    // One Ctrl+Z takes the code page and the mark back; the status field follows without a command of its own.
    Keys(x.Display, window, {"ctrl+z"});
    EXPECT_TRUE(WaitFor([&] { return LastEncodingItem(copy).endsWith("| Item=mEncodingUTF8NoBOM"); }, 8000))
        << LastEncodingItem(copy).toStdString();
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(path) == original; }, 8000)) << ReadAll(path).toHex(' ').constData();
    EXPECT_TRUE(formatMenuItem().endsWith("| Item=mEncodingUTF8NoBOM")) << LastEncodingItem(copy).toStdString();
    if (qEnvironmentVariableIsSet("QV_E2E_SHOTS"))
        GrabWindow(x.Display, window, QRect(0, 0, 1000, 700)).save(qEnvironmentVariable("QV_E2E_SHOTS") + "/i70b-more.png");
}

TEST(ConvertEncodingsXvfb, ConvertFilesOverAFolderWithBackupModesUndoAndTheListedFiles) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n"));
    const QString fx = copy.Root() + "/fx";
    const QString words = QStringLiteral("Gr\u00fc\u00dfe \u041f\u0440\u0438\u0432\u0435\u0442");
    struct TFx {
        QString Name;
        QByteArray Bytes, Expected;  // Expected empty with Bytes non-empty: untouched
    };
    const QByteArray bom("\xEF\xBB\xBF");
    const std::vector<TFx> fixtures = {
        {"be.txt", QByteArray("\xFE\xFF") + Be(words + "\r\nzwei\r\n"), bom + (words + "\nzwei\n").toUtf8()},
        {"u8.txt", (words + "\r\n\u65e5\u672c\r\n").toUtf8(), bom + (words + "\n\u65e5\u672c\n").toUtf8()},
        {"empty.txt", QByteArray(), QByteArray()},
        {"photo.JPG", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01", 13), QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01", 13)},
        {"mode640.txt", "mode\r\nline\r\n", bom + "mode\nline\n"},
    };
    for (const TFx& f : fixtures) PutTestFile(fx + "/" + f.Name, f.Bytes);
    ASSERT_EQ(::chmod(QFile::encodeName(fx + "/mode640.txt").constData(), 0640), 0);
    const QString noRead = fx + "/noread.txt";
    PutTestFile(noRead, "secret\n");
    ASSERT_EQ(::chmod(QFile::encodeName(noRead).constData(), 0), 0);
    const QString ru = fx + "/ru1251.txt";
    const QByteArray ruBytes("\xCF\xF0\xE8\xE2\xE5\xF2\r\n");
    PutTestFile(ru, ruBytes);
    const QString cyr = fx + "/cyr.txt";
    const QByteArray cyrBytes = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442\n").toUtf8();
    PutTestFile(cyr, cyrBytes);

    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return TraceText(copy).contains("FormShow() - DONE!"); }, 30000));
    QThread::msleep(500);

    qulonglong dialog = 0;
    // The dialog once it has laid itself out (its controls traced).
    auto openDialog = [&] {
        const qsizetype from = TraceText(copy).size();
        if (!RunMenuSearch(x.Display, window, copy.TraceFile(), QStringLiteral("Convert files"))) return false;
        WaitFor([&] { return (dialog = WindowByName(x.Display, "^Convert files$")) != 0; }, 15000);
        return dialog != 0 && WaitFor([&] { return TraceText(copy).mid(from).contains("Dialog Convert files | "); }, 10000);
    };
    // Files through the program's open dialog (the Files button has the focus): quoted names in its folder.
    auto chooseFiles = [&](const QStringList& Names) {
        Keys(x.Display, dialog, {"space"});
        QString typed;
        for (const QString& n : Names) typed += "\"" + fx + "/" + n + "\" ";
        return AnswerNameDialog(x.Display, "^Open$", typed.trimmed());
    };
    // The message lines the program has traced to their end: a line still being written (the file read while the
    // program appends it) has no line break yet and is not counted.
    auto messageLines = [&] {
        const QString key = QStringLiteral("ConvertFiles() - Message: ");
        QStringList lines;
        for (const QString& line : CompleteTraceLines(TraceText(copy)))
            if (const qsizetype at = line.indexOf(key); at >= 0) lines << line.mid(at).trimmed();
        return lines;
    };
    auto messages = [&] { return int(messageLines().size()); };
    auto lastMessage = [&] {
        const QStringList lines = messageLines();
        return lines.isEmpty() ? QString() : lines.last();
    };
    // The message box over the dialog holds the focus until it is answered.
    auto answerBox = [&] {
        const qulonglong box = FocusedWindowOtherThan(x.Display, dialog);
        if (!box || box == window) return false;
        Keys(x.Display, box, {"Return"});
        return WaitFor([&] { return Xdotool(x.Display, {"getwindowfocus"}, 2000).trimmed().toULongLong() != box; }, 5000);
    };
    // From the Files button: the encodings, the newline box, then Run.
    auto setAndRun = [&](int From, int To, int Newline) {
        Keys(x.Display, dialog, {"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab"});
        Keys(x.Display, dialog, ComboTo(From) + QStringList{"Tab"} + ComboTo(To) + QStringList{"Tab", "Tab"} + ComboTo(Newline));
        Keys(x.Display, dialog, {"Tab", "Tab", "Tab", "Tab", "space"});
    };

    // Run 1: UTF-8 source, UTF-8 with its mark, Unix line breaks, Backup.
    ASSERT_TRUE(openDialog());
    QStringList names;
    for (const TFx& f : fixtures) names << f.Name;
    names << "noread.txt";
    ASSERT_TRUE(chooseFiles(names));
    QThread::msleep(300);
    if (::geteuid() == 0) {
        // Root reads any file: a name that can no longer be opened stands for it.
        ASSERT_TRUE(QFile::remove(noRead));
        ASSERT_TRUE(QFile::link(fx + "/nowhere", noRead));
    }
    if (qEnvironmentVariableIsSet("QV_E2E_SHOTS"))
        GrabWindow(x.Display, dialog, QRect(0, 0, 700, 480)).save(qEnvironmentVariable("QV_E2E_SHOTS") + "/i70b-convert.png");
    int shown = messages();
    setAndRun(ListIndexOf(65001), ListIndexOf(65001), 2);
    ASSERT_TRUE(WaitFor([&] { return messages() > shown; }, 20000));
    EXPECT_TRUE(lastMessage().contains("could not be read: |  | " + noRead)) << lastMessage().toStdString();
    ASSERT_TRUE(answerBox());
    for (const TFx& f : fixtures) {
        const QString p = fx + "/" + f.Name;
        EXPECT_EQ(ReadAll(p).toHex(' '), f.Expected.toHex(' ')) << f.Name.toStdString();
        if (f.Name == "photo.JPG") EXPECT_FALSE(QFileInfo::exists(p + ".bak"));
        else EXPECT_EQ(ReadAll(p + ".bak"), f.Bytes) << f.Name.toStdString();
    }
    EXPECT_EQ(CvModeOf(fx + "/mode640.txt"), 0640u);
    EXPECT_EQ(CvModeOf(fx + "/mode640.txt.bak"), 0640u);
    EXPECT_FALSE(QFileInfo::exists(noRead + ".bak"));

    // Undo (Files button, Backup, Project files, Undo): every original byte for byte, the mode kept.
    Keys(x.Display, dialog, {"Tab", "Tab", "Tab", "space"});
    for (const TFx& f : fixtures)
        EXPECT_TRUE(WaitFor([&] { return ReadAll(fx + "/" + f.Name) == f.Bytes; }, 5000)) << f.Name.toStdString();
    EXPECT_EQ(CvModeOf(fx + "/mode640.txt"), 0640u);
    EXPECT_FALSE(QFileInfo::exists(fx + "/u8.txt.bak"));
    Keys(x.Display, dialog, {"Escape"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Convert files$") == 0; }, 5000));
    dialog = 0;

    // Run 2: the Windows-1251 file with that source.
    ASSERT_TRUE(openDialog());
    ASSERT_TRUE(chooseFiles({"ru1251.txt"}));
    QThread::msleep(300);
    setAndRun(ListIndexOf(1251), ListIndexOf(65001), 2);
    const QByteArray ruExpected = bom + QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442\n").toUtf8();
    EXPECT_TRUE(WaitFor([&] { return ReadAll(ru) == ruExpected; }, 10000)) << ReadAll(ru).toHex(' ').constData();
    EXPECT_EQ(ReadAll(ru + ".bak"), ruBytes);
    // Undo by its button: the file is written before the run's end comes back to the dialog (a queued call), and
    // until then Undo is disabled and the keyboard elsewhere (Tab keys sent then pressed another button on a loaded
    // machine). A click on the disabled button does nothing, and an undo disables it, so it is clicked until the
    // file is back.
    ASSERT_TRUE(DialogControl(copy.TraceFile(), "btnUndo").isValid()) << TraceText(copy).right(2000).toStdString();
    EXPECT_TRUE(WaitFor([&] {
        return PressDialogControl(x.Display, dialog, copy.TraceFile(), "btnUndo") &&
               WaitFor([&] { return ReadAll(ru) == ruBytes; }, 3000);
    }, 60000)) << ReadAll(ru).toHex(' ').constData();
    Keys(x.Display, dialog, {"Escape"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Convert files$") == 0; }, 5000));
    dialog = 0;

    // Run 3: Cyrillic text to Windows-1252 is left untouched and listed.
    ASSERT_TRUE(openDialog());
    ASSERT_TRUE(chooseFiles({"cyr.txt"}));
    QThread::msleep(300);
    shown = messages();
    setAndRun(ListIndexOf(65001), ListIndexOf(1252), 0);
    ASSERT_TRUE(WaitFor([&] { return messages() > shown; }, 20000));
    EXPECT_TRUE(lastMessage().contains("conversion: |  | " + cyr)) << lastMessage().toStdString();
    ASSERT_TRUE(answerBox());
    EXPECT_EQ(ReadAll(cyr), cyrBytes);
    EXPECT_FALSE(QFileInfo::exists(cyr + ".bak"));
    Keys(x.Display, dialog, {"Escape"});
}
