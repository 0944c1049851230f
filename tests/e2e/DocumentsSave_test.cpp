// The real program saving documents under Xvfb: files of several encodings opened through File > Open, text
// typed and saved with Ctrl+S, the bytes checked; a read-only file and a file in a folder nobody may write to
// go through Save As and lose nothing; closing a modified document asks and Yes saves it.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

using namespace e2e;

namespace {

QByteArray Utf16Le(const QString& s) {
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

// An installed data folder with the syntax files and the extension table.
void PrepareSaveCopy(TPortableCopy& copy) {
    copy.EnableTrace(true);
    const QString ini = QStringLiteral(
        "[Customize]\r\nLoadInTab=0\r\n[EditorMisc]\r\nDetectAll=1\r\n[FileExt]\r\n.html=HTML\r\n.txt=PlainText\r\n"
        "[HTML]\r\nFile=html.syx\r\n[Syntaxlist]\r\nList=HTML\r\nCount=1\r\n");
    ASSERT_TRUE(copy.InstallDataFolder(ini));
}

// Presses Key in the box named Title once it is shown.
bool AnswerBox(const QString& display, const QString& title, const QString& key) {
    qulonglong box = 0;
    if (!WaitFor([&] { return (box = WindowByName(display, title)) != 0; }, 10000)) return false;
    Keys(display, box, {key});
    return WaitFor([&] { return WindowByName(display, title) == 0; }, 5000);
}

// Starts the program on the display and opens path through File > Open; window: the main window.
void StartAndOpen(const TPortableCopy& copy, const TXvfb& x, TChild& q, const QString& path, qulonglong& window) {
    copy.Start(q, {}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return (window = WindowByName(x.Display, "Quillon", 400)) != 0; }, 20000))
        << q->readAll().constData();
    const QString loaded = "LoadFile() - Loaded: " + path + " |";
    for (int i = 0; i < 3; ++i) {
        Keys(x.Display, window, {"ctrl+o"});
        if (WaitFor([&] { return WindowByName(x.Display, "^Open$") != 0; }, 4000)) break;
    }
    ASSERT_TRUE(AnswerNameDialog(x.Display, "^Open$", path));
    TDetectedAnswers answer{x.Display, copy.TraceFile(), {}};
    ASSERT_TRUE(WaitFor([&] {
        answer();
        return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains(loaded);
    }, 15000));
    QThread::msleep(200);
}

// Opens path through File > Open and types Typed at the document's start (AtEnd: at its end).
bool OpenAndType(const TPortableCopy& copy, const TXvfb& x, qulonglong window, const QString& path, const QString& typed,
                 bool atEnd = false) {
    const QString active = "LoadFile() - Loaded: " + path + " |";
    const qsizetype before = QString::fromLocal8Bit(ReadAll(copy.TraceFile())).count(active);
    // A key sent while the window takes the focus back from the last dialog is lost (no window manager here).
    for (int i = 0; i < 3; ++i) {
        Keys(x.Display, window, {"ctrl+o"});
        if (WaitFor([&] { return WindowByName(x.Display, "^Open$") != 0; }, 4000)) break;
    }
    if (!AnswerNameDialog(x.Display, "^Open$", path)) return false;
    // Typing starts once the document is loaded; a file whose encoding is uncertain asks first, and the user
    // takes the first of the detected ones.
    TDetectedAnswers answer{x.Display, copy.TraceFile(), {}};
    if (!WaitFor([&] {
            answer();
            return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).count(active) > before;
        }, 15000))
        return false;
    QThread::msleep(200);
    Keys(x.Display, window, {atEnd ? "ctrl+End" : "ctrl+Home"});
    Xdotool(x.Display, {"type", "--delay", "10", typed}, 10000);
    return true;
}

bool SetFolderWritable(const QString& folder, bool writable) {
    if (::geteuid() == 0)
        return QProcess::execute("chattr", {writable ? "-i" : "+i", folder}) == 0;
    return QFile::setPermissions(folder, writable ? QFileDevice::Permissions(0x7700) : QFileDevice::Permissions(0x5500));
}

}  // namespace

TEST(DocumentsSaveXvfb, TypedTextSavedInEachEncodingAndNothingLostOnReadOnlyAndLockedFolders) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    PrepareSaveCopy(copy);
    const QString docs = copy.Root() + "/docs";
    struct TFile {
        const char* Name;
        QByteArray Bytes, Expected;
    };
    const QString lines = QStringLiteral("Zeile \u00e4\r\nzwei\r\n");
    const std::vector<TFile> files = {
        {"le.txt", "\xFF\xFE" + Utf16Le(lines), "\xFF\xFE" + Utf16Le("Typed" + lines)},
        {"ru1251.txt", "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0\r\n\xE4\xE0\r\n",
         "Typed\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0\r\n\xE4\xE0\r\n"},
        {"utf8.txt", "Gr\xC3\xBC\xC3\x9F\x65\n\xE6\x97\xA5\xE6\x9C\xAC\n", "TypedGr\xC3\xBC\xC3\x9F\x65\n\xE6\x97\xA5\xE6\x9C\xAC\n"},
        {"page.html",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head>\n"
         "<body>\xCF\xF0\xE8\xE2\xE5\xF2</body></html>",
         "Typed<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head>\n"
         "<body>\xCF\xF0\xE8\xE2\xE5\xF2</body></html>"},
    };
    for (const TFile& f : files) PutTestFile(docs + "/" + f.Name, f.Bytes);
    const QString readOnly = docs + "/ro.txt";
    PutTestFile(readOnly, "read only\n");
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    const QString locked = docs + "/locked/doc.txt";
    PutTestFile(locked, "keep me\n");
    ASSERT_TRUE(SetFolderWritable(docs + "/locked", false));
    struct TUnlock {
        QString Folder;
        ~TUnlock() { SetFolderWritable(Folder, true); }
    } unlock{docs + "/locked"};

    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = WindowByName(x.Display, "Quillon", 400)) != 0; }, 20000))
        << q->readAll().constData();

    auto openAndType = [&](const QString& path, const QString& typed) { return OpenAndType(copy, x, window, path, typed); };

    // Each encoding: typed text at the start, saved with Ctrl+S.
    for (const TFile& f : files) {
        const QString path = docs + "/" + f.Name;
        ASSERT_TRUE(openAndType(path, "Typed")) << f.Name;
        Keys(x.Display, window, {"ctrl+s"});
        EXPECT_TRUE(WaitFor([&] { return ReadAll(path) == f.Expected; }, 5000))
            << f.Name << ": " << ReadAll(path).toHex().constData();
    }

    // Read-only: the editor refuses the typing, Save turns into Save As; the original stays.
    ASSERT_TRUE(openAndType(readOnly, "Typed"));
    Keys(x.Display, window, {"ctrl+s"});
    ASSERT_TRUE(AnswerNameDialog(x.Display, "^Save As$", docs + "/ro-copy.txt"));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(docs + "/ro-copy.txt") == "read only\n"; }, 5000))
        << ReadAll(docs + "/ro-copy.txt").constData();
    EXPECT_EQ(ReadAll(readOnly), "read only\n");

    // A folder nobody may write to: the reason is shown, then Save As; the original stays.
    ASSERT_TRUE(openAndType(locked, "Typed"));
    Keys(x.Display, window, {"ctrl+s"});
    ASSERT_TRUE(AnswerBox(x.Display, "^Quillon$", "Return"));
    ASSERT_TRUE(AnswerNameDialog(x.Display, "^Save As$", docs + "/rescued.txt"));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(docs + "/rescued.txt") == "Typedkeep me\n"; }, 5000));
    EXPECT_EQ(ReadAll(locked), "keep me\n");

    // Closing a modified document asks; Yes saves it.
    Xdotool(x.Display, {"type", "--delay", "10", "More"}, 10000);
    Keys(x.Display, window, {"ctrl+w"});
    ASSERT_TRUE(AnswerBox(x.Display, "^Message$", "Return"));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(docs + "/rescued.txt") == "TypedMorekeep me\n"; }, 5000));

    Keys(x.Display, window, {"ctrl+q"});
    EXPECT_TRUE(q->waitForFinished(10000));
}

// A new user indents three lines: Shift+Down three times, Tab twice, Shift+Tab once, Ctrl+S; the saved bytes hold
// the three lines indented by one step and the rest as it was.
// A new user of a UTF-8 desktop (no settings of their own): a plain ASCII file opens as UTF-8 and the status bar
// says so, typed accents and the euro sign are saved in UTF-8; a Latin-1 file still opens as Western European
// and saves back byte for byte; an empty HTML file gets the line breaks of new documents.
TEST(DocumentsSaveXvfb, PlainFilesOfAUtf8DesktopStayUtf8) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    const QString docs = copy.Root() + "/docs";
    PutTestFile(docs + "/hello.txt", "hello\n");
    PutTestFile(docs + "/latin.txt", "\xE9t\xE9");
    {
        QFile f(docs + "/latin.txt");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime);
    }
    PutTestFile(docs + "/empty.html", "");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    ASSERT_TRUE(BindKeysym(x.Display, 0xe9));
    ASSERT_TRUE(BindKeysym(x.Display, 0x20ac));
    QProcessEnvironment env = copy.Environment("xcb", x.Display);
    env.insert("LANG", "C.UTF-8");
    env.remove("LC_ALL");
    env.remove("LC_CTYPE");
    TChild q;
    copy.Start(q, {}, env);
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = WindowByName(x.Display, "Quillon", 400)) != 0; }, 20000))
        << q->readAll().constData();
    auto encoding = [&] {
        const QString t = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
        const QString head = QStringLiteral("SetStatusBarEnCoding() - Text=");
        const qsizetype at = t.lastIndexOf(head);
        return at < 0 ? QString() : t.mid(at + head.size(), t.indexOf(u'|', at) - at - head.size()).trimmed();
    };

    const QString hello = docs + "/hello.txt";
    ASSERT_TRUE(OpenAndType(copy, x, window, hello, QStringLiteral("caf\u00e9 \u20ac"), true));
    EXPECT_TRUE(WaitFor([&] { return encoding() == QStringLiteral("Unicode (UTF-8) no BOM"); }, 5000)) << encoding().toStdString();
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(hello) == QByteArray("hello\ncaf\xC3\xA9 \xE2\x82\xAC"); }, 5000))
        << ReadAll(hello).toHex().constData();

    const QString latin = docs + "/latin.txt";
    ASSERT_TRUE(OpenAndType(copy, x, window, latin, QStringLiteral("x"), true));
    EXPECT_TRUE(WaitFor([&] { return encoding() == QStringLiteral("Western European (Windows)"); }, 5000)) << encoding().toStdString();
    Keys(x.Display, window, {"BackSpace", "ctrl+s"});
    // The same bytes come back: the save shows in the file's time alone.
    EXPECT_TRUE(WaitFor([&] { return QFileInfo(latin).lastModified().date().year() > 2001; }, 5000));
    EXPECT_EQ(ReadAll(latin), QByteArray("\xE9t\xE9"));

    const QString empty = docs + "/empty.html";
    ASSERT_TRUE(OpenAndType(copy, x, window, empty, QStringLiteral("a"), true));
    Keys(x.Display, window, {"Return"});
    Xdotool(x.Display, {"type", "--delay", "10", "b"}, 10000);
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(empty) == QByteArray("a\nb"); }, 5000)) << ReadAll(empty).toHex().constData();

    Keys(x.Display, window, {"ctrl+q"});
    EXPECT_TRUE(q->waitForFinished(10000));
}

TEST(DocumentsSaveXvfb, ThreeSelectedLinesIndentedByOneStepAreSaved) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    PrepareSaveCopy(copy);
    const QString path = copy.Root() + "/docs/lines.txt";
    PutTestFile(path, "alpha\nbeta\ngamma\nrest\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    qulonglong window = 0;
    ASSERT_NO_FATAL_FAILURE(StartAndOpen(copy, x, q, path, window));
    Keys(x.Display, window, {"ctrl+Home", "shift+Down", "shift+Down", "shift+Down", "Tab", "Tab", "shift+Tab",
                             "ctrl+s"});
    QByteArray saved;
    const bool ok = WaitFor(
        [&] {
            saved = ReadAll(path);
            const QList<QByteArray> l = saved.split('\n');
            if (l.size() < 4 || !l[0].endsWith("alpha")) return false;
            const QByteArray step = l[0].left(l[0].size() - 5);
            return !step.isEmpty() && step.count(step.at(0)) == step.size() && (step == "\t" || step.at(0) == ' ') &&
                   l[1] == step + "beta" && l[2] == step + "gamma" && l[3] == "rest";
        },
        8000);
    EXPECT_TRUE(ok) << saved.toHex().constData();
    Keys(x.Display, window, {"ctrl+q"});
    EXPECT_TRUE(q->waitForFinished(10000));
}

namespace {

// The backups of docs/trim.txt named as the save names them, oldest first by their time.
QStringList TrimBackups(const QString& folder) {
    static const QRegularExpression re(
        QStringLiteral("^trim_\\(qv-quillon_\\d{4}-\\d{2}-\\d{2} \\d{2}\\.\\d{2}\\.\\d{2}\\.(\\d{1,3})\\)\\.txt$"));
    QStringList out;
    for (const QString& n : QDir(folder).entryList(QDir::Files, QDir::Name))
        if (re.match(n).hasMatch()) out << n;
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        const QString ta = a.section(u'_', 2).section(u')', 0, 0), tb = b.section(u'_', 2).section(u')', 0, 0);
        const QString da = ta.section(u'.', 0, 2), db = tb.section(u'.', 0, 2);
        return da != db ? da < db : ta.section(u'.', 3).toInt() < tb.section(u'.', 3).toInt();
    });
    return out;
}

}  // namespace

// A new user with backups switched on ([Save] Backup) edits a file whose folder's .editorconfig trims trailing
// white space: Ctrl+S saves it without trailing blanks and leaves a backup with the bytes before; Ctrl+Z brings the
// blanks back in the editor (typing after them keeps them in the next save); four more saves leave three backups.
TEST(DocumentsSaveXvfb, EditorConfigTrimsOnSaveAndBackupsRotate) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.Ok);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n[Save]\r\nBackup=1\r\n"
                                                      "[FileExt]\r\n.txt=PlainText\r\n")));
    const QString docs = copy.Root() + "/docs";
    const QString path = docs + "/trim.txt";
    PutTestFile(docs + "/.editorconfig", "root = true\n\n[*]\ntrim_trailing_whitespace = true\n");
    const QByteArray original = "alpha  \nbeta\t\n";
    PutTestFile(path, original);
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    qulonglong window = 0;
    ASSERT_NO_FATAL_FAILURE(StartAndOpen(copy, x, q, path, window));

    Keys(x.Display, window, {"ctrl+Home"});
    Xdotool(x.Display, {"type", "--delay", "10", "X"}, 10000);
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(path) == "Xalpha\nbeta\n"; }, 8000)) << ReadAll(path).constData();
    QStringList backups = TrimBackups(docs);
    ASSERT_EQ(backups.size(), 1) << QDir(docs).entryList(QDir::Files).join(", ").toStdString();
    EXPECT_EQ(ReadAll(docs + "/" + backups[0]), original);

    // Ctrl+Z undoes the trimming (the blanks are back); a letter typed after them keeps them in the next save.
    Keys(x.Display, window, {"ctrl+z", "ctrl+Home", "End"});
    Xdotool(x.Display, {"type", "--delay", "10", "Y"}, 10000);
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(path) == "Xalpha  Y\nbeta\n"; }, 8000)) << ReadAll(path).constData();

    for (int i = 0; i < 4; ++i) {
        const QByteArray before = ReadAll(path);
        Xdotool(x.Display, {"type", "--delay", "10", "z"}, 10000);
        Keys(x.Display, window, {"ctrl+s"});
        ASSERT_TRUE(WaitFor([&] { return ReadAll(path) != before; }, 8000)) << i;
        backups = TrimBackups(docs);
        EXPECT_EQ(ReadAll(docs + "/" + backups.last()), before) << "the newest backup holds the bytes before, save " << i;
        QThread::msleep(20);
    }
    EXPECT_EQ(backups.size(), 3) << backups.join(", ").toStdString();
    EXPECT_EQ(ReadAll(path), "Xalpha  Yzzzz\nbeta\n");
    Keys(x.Display, window, {"ctrl+q"});
    EXPECT_TRUE(q->waitForFinished(10000));
}

// A UTF-8 desktop, the files a new user meets: an 8-bit file with a NUL and a UTF-8 file with one broken byte,
// typed into and saved, keep every byte and gain only the typed character (in UTF-8); a cp850 and a cp1251 file,
// opened in their pages, saved and closed, open in those pages again after a restart.
TEST(DocumentsSaveXvfb, StrayBytesStayAndCodePagesAreRemembered) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    const QString docs = copy.Root() + "/docs";
    const QByteArray nul("abc\0def\nline2\n", 14), broken("caf\xC3\xA9 ok \xFF bad\n");
    const QByteArray dos("Gr\x94\xE1" "e und \x84nderung\r\n"), ru("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0\r\n");
    PutTestFile(docs + "/nul.txt", nul);
    PutTestFile(docs + "/broken.txt", broken);
    PutTestFile(docs + "/dos.txt", dos);
    PutTestFile(docs + "/ru.txt", ru);
    TXvfb x;
    ASSERT_TRUE(x.Start());
    ASSERT_TRUE(BindKeysym(x.Display, 0xe9));
    QProcessEnvironment env = copy.Environment("xcb", x.Display);
    env.insert("LANG", "C.UTF-8");
    env.remove("LC_ALL");
    env.remove("LC_CTYPE");
    qsizetype from = 0; // the trace of this run begins there
    auto loadedCp = [&](const QString& path) {
        const QString t = QString::fromLocal8Bit(ReadAll(copy.TraceFile())).mid(from);
        const QString head = "LoadFile() - Loaded: " + path + " | CP=";
        const qsizetype at = t.lastIndexOf(head);
        return at < 0 ? -1 : t.mid(at + head.size(), t.indexOf(u' ', at + head.size()) - at - head.size()).toInt();
    };
    // The 8-bit documents, each opened in its page from the command line: a letter typed at the start and saved
    // in that page, then the program quits (closing them).
    for (const auto& [name, cp] : {std::pair{"dos.txt", 850}, {"ru.txt", 1251}}) {
        from = QString::fromLocal8Bit(ReadAll(copy.TraceFile())).size();
        TChild q;
        copy.Start(q, {QStringLiteral("/CP=%1").arg(cp), docs + "/" + name}, env);
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = WindowByName(x.Display, "Quillon", 400)) != 0; }, 20000))
            << q->readAll().constData();
        ASSERT_TRUE(WaitFor([&] { return loadedCp(docs + "/" + name) == cp; }, 20000)) << name;
        ASSERT_TRUE(WaitFor([&] {
            return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).mid(from).contains("FormShow() - DONE!");
        }, 30000));
        const QByteArray before = ReadAll(docs + "/" + name);
        for (int i = 0; i < 3 && ReadAll(docs + "/" + name) == before; ++i) {
            Keys(x.Display, window, {"ctrl+Home"});
            Xdotool(x.Display, {"type", "--delay", "10", "X"}, 10000);
            Keys(x.Display, window, {"ctrl+s"});
            WaitFor([&] { return ReadAll(docs + "/" + name) != before; }, 5000);
        }
        EXPECT_EQ(ReadAll(docs + "/" + name), "X" + before) << name;
        Keys(x.Display, window, {"ctrl+q"});
        EXPECT_TRUE(q->waitForFinished(10000));
    }
    {   // The stray bytes: typed at the end and saved.
        from = QString::fromLocal8Bit(ReadAll(copy.TraceFile())).size();
        TChild q;
        copy.Start(q, {}, env);
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = WindowByName(x.Display, "Quillon", 400)) != 0; }, 20000))
            << q->readAll().constData();
        ASSERT_TRUE(OpenAndType(copy, x, window, docs + "/nul.txt", QStringLiteral("X"), true));
        Keys(x.Display, window, {"ctrl+s"});
        EXPECT_TRUE(WaitFor([&] { return ReadAll(docs + "/nul.txt") == nul + "X"; }, 5000))
            << ReadAll(docs + "/nul.txt").toHex().constData();
        EXPECT_EQ(loadedCp(docs + "/nul.txt"), 65001);
        ASSERT_TRUE(OpenAndType(copy, x, window, docs + "/broken.txt", QStringLiteral("\u00e9"), true));
        EXPECT_EQ(loadedCp(docs + "/broken.txt"), 65001);
        // The status bar says why a replacement mark stands in the line.
        EXPECT_TRUE(WaitFor([&] {
            return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).mid(from).contains(
                "Kind: Text file (Unix) - 1 byte(s) that are not UTF-8 kept as they are");
        }, 5000));
        ShotIntoTempFolder(x.Display, "kept-bytes");
        Keys(x.Display, window, {"ctrl+s"});
        EXPECT_TRUE(WaitFor([&] { return ReadAll(docs + "/broken.txt") == broken + "\xC3\xA9"; }, 5000))
            << ReadAll(docs + "/broken.txt").toHex().constData();
        Keys(x.Display, window, {"ctrl+q"});
        EXPECT_TRUE(q->waitForFinished(10000));
    }
    EXPECT_EQ(ReadAll(docs + "/dos.txt"), "X" + dos);
    EXPECT_EQ(ReadAll(docs + "/ru.txt"), "X" + ru);
    {   // A new run: the files come back (the last session) or File > Open reads them, automatic, in the
        // remembered pages.
        from = QString::fromLocal8Bit(ReadAll(copy.TraceFile())).size();
        TChild q;
        copy.Start(q, {}, env);
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = WindowByName(x.Display, "Quillon", 400)) != 0; }, 20000))
            << q->readAll().constData();
        ASSERT_TRUE(WaitFor([&] {
            return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).mid(from).contains("FormShow() - DONE!");
        }, 30000));
        for (const auto& [name, cp] : {std::pair{"dos.txt", 850}, {"ru.txt", 1251}}) {
            if (loadedCp(docs + "/" + name) < 0)
                ASSERT_TRUE(OpenAndType(copy, x, window, docs + "/" + name, QString(), false)) << name;
            EXPECT_EQ(loadedCp(docs + "/" + name), cp) << name;
        }
        Keys(x.Display, window, {"ctrl+q"});
        EXPECT_TRUE(q->waitForFinished(10000));
    }
}
