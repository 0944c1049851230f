// Tessaly, the syntax-definition editor, under Xvfb as a new user runs it beside Quillon on a fresh data folder:
// a definition from the command line on the Options page, a sample line saved through the File menu by keyboard,
// Close without a question, Exit with one; two paths and the recent list; the crash copy of the 30-second timer
// reloaded by "/restart" after the process was killed; words added to a keyword group through the add-items dialog;
// a user-menu item saved, copied to the clipboard and pasted into a class-completion group.
#include "E2eSupport.h"

#include "tests/tools/syntax-editor/model/SynTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

struct TTessaly {
    TXvfb x;
    TPortableCopy copy;
    TChild process;
    qulonglong window = 0;

    bool Prepare() {
        return x.Start() && copy.Ok && QFileInfo::exists(copy.App + "/Tessaly") && copy.InstallDataFolder(QString());
    }
    bool Start(const QStringList& Arguments) {
        process->setProcessEnvironment(copy.Environment("xcb", x.Display));
        process->setWorkingDirectory(copy.DataFolder);
        process->start(copy.App + "/Tessaly", Arguments);
        if (!process->waitForStarted(5000)) return false;
        return WaitFor([&] { return (window = WindowByName(x.Display, "Qv Tessaly$", 600)) != 0; }, 20000);
    }
    // A click at a point of the window (window coordinates).
    void Click(int X, int Y) {
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), QString::number(X), QString::number(Y)});
        Xdotool(x.Display, {"click", "1"});
        QThread::msleep(300);
    }
    void Menu(const QStringList& Keys_) {
        Keys(x.Display, window, {"alt+f"});
        QThread::msleep(400);
        for (const QString& k : Keys_) {
            Xdotool(x.Display, {"key", k});
            QThread::msleep(200);
        }
    }
    QString Syntax(const QString& Name) const { return copy.DataFolder + "/Syntax/" + Name; }
};

QString Utf16(const QByteArray& bytes) {
    if (!bytes.startsWith("\xFF\xFE")) return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

// A definition file's text in whatever form its save kept (the shipped ones are UTF-8 with LF), breaks as CR LF.
QString DefinitionText(const QByteArray& bytes) {
    QString t = bytes.startsWith("\xFF\xFE") ? Utf16(bytes)
                                              : QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
}

// Side buttons (window coordinates at 96 dpi): 34 pixels apart from the first at y = 41.
int SideButtonY(int Page) { return 41 + 34 * Page; }

}  // namespace

TEST(TessalyXvfb, OptionsPageSampleSavedCloseAndExit) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TTessaly t;
    ASSERT_TRUE(t.Prepare());
    ASSERT_TRUE(t.Start({"Syntax/css.syx"}));
    // The title names the file first, then the program (the dash between is not matched: the window name the
    // search reads need not be UTF-8).
    EXPECT_TRUE(WaitFor([&] { return WindowByName(t.x.Display, "^css .+ Qv Tessaly$") == t.window; }, 10000))
        << Xdotool(t.x.Display, {"getwindowname", QString::number(t.window)}, 3000).toStdString();
    const QByteArray shippedSyx = ReadAll(t.Syntax("css.syx"));
    QThread::msleep(500);
    const QImage shot = GrabWindow(t.x.Display, t.window, QRect(0, 0, 993, 656));
    shot.save(t.copy.Root() + "/tessaly-options.png");
    // The Options page with its values: the option grid holds text in its value column.
    EXPECT_GT(InkRows(shot, QRect(408, 60, 300, 400)).size(), 5u);

    // A line typed on the sample page, saved by keyboard through the File menu.
    t.Click(107, SideButtonY(7));
    t.Click(600, 300);
    Keys(t.x.Display, t.window, {"ctrl+End", "Return"});
    Xdotool(t.x.Display, {"type", "--delay", "20", "/* typed */"});
    QThread::msleep(300);
    t.Menu({"s"});
    ASSERT_TRUE(WaitFor([&] { return DefinitionText(ReadAll(t.Syntax("css.ini"))).contains("=/* typed */\r\n"); }, 10000))
        << ReadAll(t.Syntax("css.ini")).left(200).constData();
    // Only the companion's page changed: the definition file stays as it was, byte for byte.
    EXPECT_EQ(ReadAll(t.Syntax("css.syx")), shippedSyx);

    // Close asks nothing, and neither does Exit then.
    t.Menu({"c"});
    QThread::msleep(800);
    auto otherWindow = [&] {
        const QString ids = Xdotool(t.x.Display, {"search", "--onlyvisible", "--name", "Qv Tessaly$"}, 3000);
        for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
            if (id.toULongLong() != t.window) return id.toULongLong();
        return qulonglong(0);
    };
    EXPECT_EQ(otherWindow(), 0u);
    t.Menu({"x"});
    ASSERT_TRUE(t.process->waitForFinished(10000));

    // Another edit, then Exit: the save question comes; No leaves the files as they were.
    ASSERT_TRUE(t.Start({"Syntax/css.syx"}));
    QThread::msleep(500);
    t.Click(107, SideButtonY(7));
    t.Click(600, 300);
    Xdotool(t.x.Display, {"type", "--delay", "20", "more"});
    const QByteArray syx = ReadAll(t.Syntax("css.syx")), ini = ReadAll(t.Syntax("css.ini"));
    t.Menu({"x"});
    qulonglong question = 0;
    ASSERT_TRUE(WaitFor([&] { return (question = otherWindow()) != 0; }, 10000));
    Keys(t.x.Display, question, {"alt+n"});
    EXPECT_TRUE(t.process->waitForFinished(10000));
    EXPECT_EQ(ReadAll(t.Syntax("css.syx")), syx);
    EXPECT_EQ(ReadAll(t.Syntax("css.ini")), ini);
}

TEST(TessalyXvfb, TwoPathsRecentListAndTheCrashCopy) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TTessaly t;
    ASSERT_TRUE(t.Prepare());
    ASSERT_TRUE(t.Start({t.Syntax("json.syx"), t.Syntax("ini.syx")}));
    // The list is written once both files are open, which a loaded machine reaches after the window shows.
    const QString expectedMru = t.Syntax("ini.syx") + "\r\n" + t.Syntax("json.syx") + "\r\n";
    QString mru;
    WaitFor([&] { return (mru = Utf16(ReadAll(t.copy.DataFolder + "/Data/MRUSyntax.txt"))) == expectedMru; }, 10000);
    EXPECT_EQ(mru, expectedMru);

    // An edit, then the timer's crash copy; the process dies before any save.
    t.Click(107, SideButtonY(7));
    t.Click(600, 300);
    Xdotool(t.x.Display, {"type", "--delay", "20", "crash"});
    const QString crash = t.copy.DataFolder + "/temp/Tessaly/SynEditCrashData.syx";
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(crash); }, 45000));
    QThread::msleep(500);
    t.process.Kill();
    EXPECT_EQ(ReadAll(t.copy.DataFolder + "/temp/Tessaly/SynEditCrashData.txt").split('\n').first().trimmed(), t.Syntax("ini.syx").toLocal8Bit());

    t.process->close();
    ASSERT_TRUE(t.Start({"/restart"}));
    QThread::msleep(500);
    t.Menu({"s"});  // Save, not Save As: the reloaded definition has its path
    ASSERT_TRUE(WaitFor([&] { return DefinitionText(ReadAll(t.Syntax("ini.ini"))).contains("crash"); }, 10000));
    EXPECT_EQ(WindowByName(t.x.Display, "Save"), 0u);
}

// Killed with unsaved edits, the next plain start (no "/restart") offers them; Yes brings them back unsaved, and
// File > Save writes them to the definition's own file.
TEST(TessalyXvfb, APlainStartAfterAKillOffersTheUnsavedEdits) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TTessaly t;
    ASSERT_TRUE(t.Prepare());
    ASSERT_TRUE(t.Start({t.Syntax("ini.syx")}));
    t.Click(107, SideButtonY(7));
    t.Click(600, 300);
    Xdotool(t.x.Display, {"type", "--delay", "20", "killed"});
    const QString crash = t.copy.DataFolder + "/temp/Tessaly/SynEditCrashData.syx";
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(crash); }, 45000));
    QThread::msleep(500);
    t.process.Kill();
    t.process->close();
    ASSERT_TRUE(t.Start({}));
    // The question over the window (narrower than it), named by the program.
    qulonglong box = 0;
    ASSERT_TRUE(WaitFor([&] {
        const QString ids = Xdotool(t.x.Display, {"search", "--onlyvisible", "--name", "Qv Tessaly$"}, 3000);
        for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
            if (id.toULongLong() != t.window) box = id.toULongLong();
        return box != 0;
    }, 15000)) << "the unsaved edits were not offered";
    QThread::msleep(300);
    Keys(t.x.Display, box, {"y"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(t.x.Display, "Qv Tessaly$") == t.window || box == 0; }, 5000));
    QThread::msleep(500);
    t.Menu({"s"});
    EXPECT_TRUE(WaitFor([&] { return DefinitionText(ReadAll(t.Syntax("ini.ini"))).contains("killed"); }, 10000))
        << DefinitionText(ReadAll(t.Syntax("ini.ini"))).toStdString();
}

// Keyword page (window coordinates at 96 dpi): the first group at y = 85, the item toolbar's Add at (235, 364);
// the user-menu toolbar at y = 56 (Add 235, Copy 481); the completion pages' item toolbar at y = 364 (Paste 506).
TEST(TessalyXvfb, KeywordsAddedThroughTheAddItemsDialogAndSaved) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TTessaly t;
    ASSERT_TRUE(t.Prepare());
    ASSERT_TRUE(t.Start({"Syntax/php.syx"}));
    QThread::msleep(500);
    t.Click(107, SideButtonY(1));
    t.Click(249, 85);  // the group "Keywords"
    t.Click(235, 364);
    qulonglong add = 0;
    ASSERT_TRUE(WaitFor([&] { return (add = WindowByName(t.x.Display, "^Add$")) != 0; }, 10000));
    QThread::msleep(300);
    Xdotool(t.x.Display, {"type", "--delay", "20", "zzfirst"});
    Keys(t.x.Display, add, {"Return"});
    Xdotool(t.x.Display, {"type", "--delay", "20", "zzsecond"});
    Keys(t.x.Display, add, {"Return"});
    QThread::msleep(200);
    EXPECT_NE(WindowByName(t.x.Display, "^Add$"), 0u);  // Enter added, the dialog stays
    // OK: from the edit line past Add, the list and Del.
    Keys(t.x.Display, add, {"Tab", "Tab", "Tab", "Tab", "space"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(t.x.Display, "^Add$", 200) == 0; }, 10000));
    t.Menu({"s"});
    ASSERT_TRUE(WaitFor([&] { return DefinitionText(ReadAll(t.Syntax("php.syx"))).contains("|zzfirst|zzsecond\r\n"); }, 10000));
    const QString syx = DefinitionText(ReadAll(t.Syntax("php.syx")));
    const qsizetype line = syx.indexOf("\r\nKeywords=");
    ASSERT_GE(line, 0);
    // The group stored without a last "|" stays so.
    EXPECT_TRUE(syx.mid(line, syx.indexOf("\r\n", line + 2) - line).endsWith("|yield|zzfirst|zzsecond"));
    // The main program's reader lists both words in that group.
    QString group;
    for (const QString& l : mainReaderDump(t.Syntax("php.syx")))
        if (l.startsWith("Keywords=Keywords=")) group = l;
    EXPECT_TRUE(group.split(u'|').contains("zzfirst") && group.split(u'|').contains("zzsecond")) << group.toStdString();
    t.Menu({"x"});
    EXPECT_TRUE(t.process->waitForFinished(10000));
}

TEST(TessalyXvfb, UserMenuItemSavedCopiedAndPastedIntoACompletionGroup) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TTessaly t;
    ASSERT_TRUE(t.Prepare());
    ASSERT_TRUE(t.Start({"Syntax/php.syx"}));
    QThread::msleep(500);
    t.Click(107, SideButtonY(3));
    t.Click(235, 56);
    qulonglong item = 0;
    ASSERT_TRUE(WaitFor([&] { return (item = WindowByName(t.x.Display, "^User")) != 0; }, 10000));
    QThread::msleep(300);
    Xdotool(t.x.Display, {"type", "--delay", "20", "twoline"});
    // Past the picker button to the picture combo ("F" picks "Function"), past the disabled check box to the code.
    Keys(t.x.Display, item, {"Tab", "Tab", "F", "Tab"});
    Xdotool(t.x.Display, {"type", "--delay", "20", "line1"});
    Keys(t.x.Display, item, {"Return"});
    Xdotool(t.x.Display, {"type", "--delay", "20", "line2"});
    Keys(t.x.Display, item, {"ctrl+Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(t.x.Display, "^User", 200) == 0; }, 10000));
    t.Menu({"s"});
    const QString stored = QString("1=twoline|line1") + QChar(0x0C) + "line2+f";
    ASSERT_TRUE(WaitFor([&] { return DefinitionText(ReadAll(t.Syntax("php.ini"))).contains(stored + "\r\n"); }, 10000))
        << DefinitionText(ReadAll(t.Syntax("php.ini"))).right(300).toStdString();

    // Copy of that item (the last of the list): three lines on the clipboard.
    t.Click(400, 100);
    Keys(t.x.Display, t.window, {"End"});
    QThread::msleep(200);
    t.Click(481, 56);
    const QString expected = QString("twoline\r\n5\r\nline1") + QChar(0x0C) + "line2\r\n";
    QString clip;
    ASSERT_TRUE(WaitFor([&] {
        QProcess x;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", t.x.Display);
        x.setProcessEnvironment(env);
        x.start("xclip", {"-o", "-selection", "clipboard"});
        x.waitForFinished(3000);
        clip = QString::fromUtf8(x.readAllStandardOutput());
        return clip == expected;
    }, 10000)) << clip.toStdString();

    // Paste into a new class-completion group.
    t.Click(107, SideButtonY(4));
    t.Click(235, 56);  // the group toolbar's Add
    qulonglong input = 0;
    ASSERT_TRUE(WaitFor([&] { return (input = WindowByName(t.x.Display, "^Add$")) != 0; }, 10000));
    QThread::msleep(300);
    Xdotool(t.x.Display, {"type", "--delay", "20", "funcs"});
    Keys(t.x.Display, input, {"Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(t.x.Display, "^Add$", 200) == 0; }, 10000));
    t.Click(506, 364);
    t.Menu({"s"});
    const QString value = QString("funcs=twoline|line1") + QChar(0x0C) + "line2+f##\r\n";
    ASSERT_TRUE(WaitFor([&] { return DefinitionText(ReadAll(t.Syntax("php.ini"))).contains(value); }, 10000));
    t.Menu({"x"});
    EXPECT_TRUE(t.process->waitForFinished(10000));
}

namespace {

// Puts Text on the clipboard with xclip (which serves one paste, then ends).
void SetClipboard(const TXvfb& X, const QString& Text) {
    QProcess x;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", X.Display);
    x.setProcessEnvironment(env);
    x.start("xclip", {"-selection", "clipboard", "-loops", "1"});
    x.waitForStarted(3000);
    x.write(Text.toUtf8());
    x.closeWriteChannel();
    x.waitForFinished(3000);
}

// The other top-level window of the program (a question box), 0 when there is none.
qulonglong OtherWindow(const TTessaly& t) {
    const QString ids = Xdotool(t.x.Display, {"search", "--onlyvisible", "--name", "Qv Tessaly$"}, 3000);
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
        if (id.toULongLong() != t.window) return id.toULongLong();
    return 0;
}

}  // namespace

// Options page (window coordinates at 96 dpi): the tabs at y = 29 (Block 309); the option grid's value column at
// x = 687, CaseSensitive at y = 496.
TEST(TessalyXvfb, BlockAddedWithAChoiceAndSaved) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TTessaly t;
    ASSERT_TRUE(t.Prepare());
    const QStringList before = mainReaderDump(t.Syntax("cpp.syx"));
    ASSERT_TRUE(t.Start({"Syntax/cpp.syx"}));
    QThread::msleep(500);
    t.Click(309, 29);
    GrabWindow(t.x.Display, t.window, QRect(0, 0, 993, 656)).save(t.copy.Root() + "/tessaly-block.png");
    t.Click(235, 78);  // the block toolbar's Add
    qulonglong input = 0;
    ASSERT_TRUE(WaitFor([&] { return (input = WindowByName(t.x.Display, "^Add$")) != 0; }, 10000));
    QThread::msleep(300);
    Xdotool(t.x.Display, {"type", "--delay", "20", "php"});
    Keys(t.x.Display, input, {"Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(t.x.Display, "^Add$", 200) == 0; }, 10000));
    QThread::msleep(300);
    const QImage shot = GrabWindow(t.x.Display, t.window, QRect(0, 0, 993, 656));
    shot.save(t.copy.Root() + "/tessaly-block-php.png");
    // BlockOnLine: open its drop-down and choose "Yes" (above "No").
    t.Click(750, 96);
    QThread::msleep(300);
    Keys(t.x.Display, t.window, {"alt+Down"});
    QThread::msleep(300);
    Keys(t.x.Display, t.window, {"Up", "Return"});
    QThread::msleep(300);
    t.Menu({"s"});
    QString syx;
    ASSERT_TRUE(WaitFor([&] {
        syx = DefinitionText(ReadAll(t.Syntax("cpp.syx")));
        return syx.contains("_Name=php\r\n");
    }, 10000));
    const QStringList after = mainReaderDump(t.Syntax("cpp.syx"));
    QStringList expected = before;
    qsizetype lastBlock = -1;
    for (qsizetype i = 0; i < expected.size(); ++i)
        if (expected[i].startsWith("Block=")) lastBlock = i;
    expected.insert(lastBlock + 1, "Block=php||||100111111");
    EXPECT_EQ(after.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    t.Menu({"x"});
    EXPECT_TRUE(t.process->waitForFinished(10000));
}

TEST(TessalyXvfb, AnOptionChangedAsksAtCloseAndSavesOnYes) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TTessaly t;
    ASSERT_TRUE(t.Prepare());
    const QByteArray original = ReadAll(t.Syntax("cpp.syx"));
    for (const bool save : {false, true}) {
        ASSERT_TRUE(t.Start({"Syntax/cpp.syx"}));
        QThread::msleep(500);
        t.Click(687, 496);
        QThread::msleep(300);
        Keys(t.x.Display, t.window, {"ctrl+a"});
        Xdotool(t.x.Display, {"type", "--delay", "20", "No"});
        Keys(t.x.Display, t.window, {"Return"});
        QThread::msleep(300);
        t.Menu({"x"});
        qulonglong question = 0;
        ASSERT_TRUE(WaitFor([&] { return (question = OtherWindow(t)) != 0; }, 10000)) << save;
        Keys(t.x.Display, question, {save ? "alt+y" : "alt+n"});
        ASSERT_TRUE(t.process->waitForFinished(10000));
        t.process->close();
        if (!save) EXPECT_EQ(ReadAll(t.Syntax("cpp.syx")), original);
    }
    const QString syx = DefinitionText(ReadAll(t.Syntax("cpp.syx")));
    const qsizetype options = syx.indexOf("[Options]\r\n");
    ASSERT_GE(options, 0);
    EXPECT_TRUE(syx.mid(options, syx.indexOf("\r\n[", options + 2) - options).contains("\r\nCase=0\r\n"));
}

// Hints page: the type box at (317, 450), the edit line at (797, 450), the memo at (797, 534), New at (263, 618).
TEST(TessalyXvfb, HintLineTypedSavedAndAPastedPrototypeTurned) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TTessaly t;
    ASSERT_TRUE(t.Prepare());
    ASSERT_TRUE(t.Start({"Syntax/cpp.syx"}));
    QThread::msleep(500);
    t.Click(107, SideButtonY(6));
    t.Click(317, 450);
    QThread::msleep(300);
    Keys(t.x.Display, t.window, {"Home", "Down", "Return"});  // type 2
    QThread::msleep(200);
    t.Click(263, 618);
    Xdotool(t.x.Display, {"type", "--delay", "20", "print(s)"});
    t.Click(797, 534);
    Xdotool(t.x.Display, {"type", "--delay", "20", "a"});
    Keys(t.x.Display, t.window, {"Return"});
    Xdotool(t.x.Display, {"type", "--delay", "20", "b"});
    QThread::msleep(200);
    t.Menu({"s"});
    const QString line = QString("2=print(s)") + QChar(0x00A6) + "a\\nb\r\n";
    ASSERT_TRUE(WaitFor([&] { return DefinitionText(ReadAll(t.Syntax("cpp.ini"))).contains(line); }, 10000))
        << DefinitionText(ReadAll(t.Syntax("cpp.ini"))).right(300).toStdString();
    // A prototype pasted into the edit line.
    SetClipboard(t.x, "int foo(int a);");
    t.Click(797, 450);
    Keys(t.x.Display, t.window, {"ctrl+a", "ctrl+v"});
    QThread::msleep(300);
    t.Menu({"s"});
    const QString turned = QString("2=foo(int a): int") + QChar(0x00A6) + "a\\nb\r\n";
    ASSERT_TRUE(WaitFor([&] { return DefinitionText(ReadAll(t.Syntax("cpp.ini"))).contains(turned); }, 10000))
        << DefinitionText(ReadAll(t.Syntax("cpp.ini"))).right(300).toStdString();
    t.Menu({"x"});
    EXPECT_TRUE(t.process->waitForFinished(10000));
}

// Two Tessaly processes on one definition: the second takes a slot of its own, so the first one's crash copy is
// neither offered nor deleted while the first runs; the first saves, and the second's save over that asks (its
// Cancel keeps the first one's words).
TEST(TessalyXvfb, TwoProcessesOnOneDefinitionKeepEachOthersWork) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TTessaly t;
    ASSERT_TRUE(t.Prepare());
    ASSERT_TRUE(t.Start({t.Syntax("ini.syx")}));
    const qulonglong first = t.window;
    t.Click(107, SideButtonY(7));
    t.Click(600, 300);
    Xdotool(t.x.Display, {"type", "--delay", "20", "firstwords"});
    const QString crash = t.copy.DataFolder + "/temp/Tessaly/SynEditCrashData.syx";
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(crash); }, 45000));

    TChild second;
    second->setProcessEnvironment(t.copy.Environment("xcb", t.x.Display));
    second->setWorkingDirectory(t.copy.DataFolder);
    second->start(t.copy.App + "/Tessaly", {t.Syntax("ini.syx")});
    ASSERT_TRUE(second->waitForStarted(5000));
    // Tessaly windows other than those in Known.
    auto other = [&](const QList<qulonglong>& Known) {
        const QString ids = Xdotool(t.x.Display, {"search", "--onlyvisible", "--name", "Qv Tessaly$"}, 3000);
        for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
            if (!Known.contains(id.toULongLong())) return id.toULongLong();
        return 0ull;
    };
    qulonglong secondWindow = 0;
    ASSERT_TRUE(WaitFor([&] { return (secondWindow = other({first})) != 0; }, 20000));
    // The second holds slot 1 and has no copy of its own to offer; the first one's copy stays.
    EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(t.copy.DataFolder + "/Data/Tessaly-1.lock"); }, 10000));
    EXPECT_TRUE(QFileInfo::exists(crash));

    // The first saves its words; the second, which read the file before, asks before its save over them.
    t.window = first;
    t.Menu({"s"});
    ASSERT_TRUE(WaitFor([&] { return DefinitionText(ReadAll(t.Syntax("ini.ini"))).contains("firstwords"); }, 10000));
    t.window = secondWindow;
    Xdotool(t.x.Display, {"windowactivate", "--sync", QString::number(secondWindow)}, 5000);
    t.Click(107, SideButtonY(7));
    t.Click(600, 300);
    Xdotool(t.x.Display, {"type", "--delay", "20", "secondwords"});
    t.Menu({"s"});
    qulonglong box = 0;
    ASSERT_TRUE(WaitFor([&] { return (box = other({first, secondWindow})) != 0; }, 10000)) << "the save asked nothing";
    Xdotool(t.x.Display, {"windowactivate", "--sync", QString::number(box)}, 5000);
    WaitForFocus(t.x.Display, box, 5000);
    Keys(t.x.Display, box, {"Escape"});
    ASSERT_TRUE(WaitFor([&] { return other({first, secondWindow}) == 0; }, 10000));
    const QString ini = DefinitionText(ReadAll(t.Syntax("ini.ini")));
    EXPECT_TRUE(ini.contains("firstwords") && !ini.contains("secondwords")) << ini.toStdString();
    second.Kill();
}
