// The real program: first-run installation answered through its dialog under Xvfb, the window shown, a first
// new document saved in UTF-8 with LF breaks, the close, and the hand-over of a second start to the running
// instance.
#include "E2eSupport.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>

using namespace e2e;

namespace {

QString Utf16File(const QString& Path) {
    QByteArray b = ReadAll(Path);
    if (b.startsWith("\xFF\xFE")) b.remove(0, 2);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
}

// A visible window named "Qv Quillon" (with the administrator mark of a root process) whose width lies in [MinWidth, MaxWidth]; 0 when none is there.
qulonglong FindWindow(const QString& Display, int MinWidth, int MaxWidth = 1 << 20) {
    const QString ids = Xdotool(Display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--name"), QStringLiteral("^Qv Quillon( \\[Administrator\\])?$")}, 3000);
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
        const QString geo = Xdotool(Display, {QStringLiteral("getwindowgeometry"), id}, 3000);
        const qsizetype at = geo.indexOf(QStringLiteral("Geometry: "));
        if (at < 0) continue;
        const int width = geo.mid(at + 10).section(u'x', 0, 0).toInt();
        if (width >= MinWidth && width <= MaxWidth) return id.toULongLong();
    }
    return 0;
}

// Waits for the first-run question (a small window of that name) and answers it with Key ("Return" = Yes,
// "Escape" = No); a key that came before the box took input is sent again.
bool AnswerDialog(const QString& Display, const QString& Key) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        qulonglong box = 0;
        if (!WaitFor([&] { return (box = FindWindow(Display, 1, 399)) != 0; }, attempt == 0 ? 15000 : 2000))
            return attempt > 0;  // gone after an earlier key
        Xdotool(Display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(box)}, 5000);
        Xdotool(Display, {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), Key}, 5000);
        if (WaitFor([&] { return FindWindow(Display, 1, 399) != box; }, 3000)) return true;
    }
    return false;
}

// Key = value lines of one section of a settings file's text.
QMap<QString, QString> SectionValues(const QString& Ini, const QString& Section) {
    QMap<QString, QString> values;
    bool inside = false;
    for (const QString& line : Ini.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(u'[')) inside = line.compare(u'[' + Section + u']', Qt::CaseInsensitive) == 0;
        else if (inside && line.contains(u'=')) values.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return values;
}

QStringList Entries(const QString& Folder) {
    return QDir(Folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

}  // namespace

TEST(QuillonXvfb, FirstRunNoExitsAndCreatesNothingYesInstallsShowsMakesAUtf8DocumentAndCloses) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace();
    TXvfb x;
    ASSERT_TRUE(x.Start());
    const QProcessEnvironment env = copy.Environment(QStringLiteral("xcb"), x.Display);

    {  // "No": the program ends with exit code 0 and the data folder keeps only the program's folder.
        TChild q;
        copy.Start(q, {}, env);
        ASSERT_TRUE(q->waitForStarted(5000));
        ASSERT_TRUE(AnswerDialog(x.Display, QStringLiteral("Escape")));
        ASSERT_TRUE(q->waitForFinished(10000)) << q->readAll().constData();
        EXPECT_EQ(q->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(q->exitCode(), 0);
        EXPECT_EQ(Entries(copy.DataFolder), QStringList{QStringLiteral("app")});
        EXPECT_FALSE(QFileInfo::exists(copy.Home + QStringLiteral("/.local/share/Qv Quillon")));
    }

    TChild q;
    copy.Start(q, {}, env);
    ASSERT_TRUE(q->waitForStarted(5000));
    ASSERT_TRUE(AnswerDialog(x.Display, QStringLiteral("Return")));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = FindWindow(x.Display, 400)) != 0; }, 15000)) << q->readAll().constData();
    const QString data = copy.DataFolder;
    // (the settings backup and the recent lists come from the writer thread a moment after the window shows)
    for (const char* f : {"/Quillon.ini", "/Quillon.ini.bak", "/Version.ini", "/Data/StartOptions.ini",
                          "/ReadMe/ReadMe.txt", "/Data/MRU.txt", "/temp"})
        EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(data + QLatin1String(f)); }, 10000)) << f;
    EXPECT_FALSE(QFileInfo::exists(copy.Home + QStringLiteral("/.local/share/Qv Quillon")));

    // The first document of a new user: UTF-8 without a mark and LF breaks, and the status bar says so before it
    // is saved.
    BindKeysym(x.Display, 0xe9);
    Keys(x.Display, window, {QStringLiteral("ctrl+n")});
    QThread::msleep(500);
    Xdotool(x.Display, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("\u00e9")}, 5000);
    Xdotool(x.Display, {QStringLiteral("key"), QStringLiteral("Return")}, 5000);
    Xdotool(x.Display, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("x")}, 5000);
    auto lastTraced = [&](const QString& Head) {
        const QString t = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
        const qsizetype at = t.lastIndexOf(Head);
        return at < 0 ? QString() : t.mid(at + Head.size(), t.indexOf(u'\r', at) - at - Head.size());
    };
    EXPECT_TRUE(WaitFor([&] { return lastTraced(QStringLiteral("PageControlChanged() - Kind: ")).endsWith(QStringLiteral("(Unix)")); }, 5000))
        << lastTraced(QStringLiteral("PageControlChanged() - Kind: ")).toStdString();
    EXPECT_TRUE(lastTraced(QStringLiteral("SetStatusBarEnCoding() - Text=")).startsWith(QStringLiteral("Unicode (UTF-8) no BOM |")))
        << lastTraced(QStringLiteral("SetStatusBarEnCoding() - Text=")).toStdString();
    Keys(x.Display, window, {QStringLiteral("ctrl+s")});
    const QString first = copy.Root() + QStringLiteral("/first.txt");
    ASSERT_TRUE(AnswerNameDialog(x.Display, QStringLiteral("^Save As$"), first));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(first) == QByteArray("\xC3\xA9\nx"); }, 5000)) << ReadAll(first).toHex().constData();

    Xdotool(x.Display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)}, 5000);
    Xdotool(x.Display, {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+q")}, 5000);
    ASSERT_TRUE(q->waitForFinished(10000));
    EXPECT_EQ(q->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(q->exitCode(), 0);

    const QString trace = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
    EXPECT_TRUE(trace.startsWith(QStringLiteral("\r\n"))) << trace.left(80).toStdString();
    EXPECT_TRUE(trace.contains(QRegularExpression(QStringLiteral("^\\r\\n.+  :  Version \\S+\\r\\n\\r\\n>FormCreate\\(\\)\\r\\n"))))
        << trace.left(200).toStdString();
    for (const char* line : {"FormCreate() - Set window position!", "FormCreate() - DONE!", ">FormShow()",
                             "FormShow() - Load MRU info!", "FormShow() - Parameters processed!",
                             "FormShow() - DONE! The program is now running", ">finalization"})
        EXPECT_TRUE(trace.contains(QLatin1String(line) + QStringLiteral("\r\n"))) << line;
    // The next start is no first run: no question, the window comes at once.
    EXPECT_EQ(Utf16File(data + QStringLiteral("/Version.ini")).contains(QStringLiteral("Version=100")), true);

    // The settings file holds the built-in themes, their keys and the active choices.
    const auto themes = SectionValues(Utf16File(data + QStringLiteral("/Quillon.ini")), QStringLiteral("VisualThemes"));
    const QStringList names = themes.value(QStringLiteral("Themes")).split(u',');
    EXPECT_EQ(names.size(), 14) << themes.value(QStringLiteral("Themes")).toStdString();
    for (const QString& name : names) EXPECT_TRUE(themes.value(name).endsWith(QStringLiteral(",VCLStyle"))) << name.toStdString();
    EXPECT_EQ(themes.value(QStringLiteral("Tablet Dark")), QStringLiteral("TabletDark,VCLStyle"));
    EXPECT_EQ(themes.value(QStringLiteral("ActiveTheme")), QStringLiteral("Windows"));
    EXPECT_EQ(themes.value(QStringLiteral("ActiveColorScheme")), QStringLiteral("0"));
    EXPECT_EQ(themes.value(QStringLiteral("ActiveVCLStyle")), QStringLiteral("Windows"));
    EXPECT_EQ(themes.value(QStringLiteral("ActiveDockPanelStyle")), QStringLiteral("VCLStyle"));
}

TEST(QuillonThemes, AnOlderThemeListGetsTheNewerBuiltInThemesOnce) {
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    const QString list = QStringLiteral("Windows,Glossy,Windows 10 Black Pearl,Windows 10 Blue Whale,Windows 10 Charcoal,"
                                        "Windows 10 Clear Day,Windows 11 Light,Windows 11 Polar Light,"
                                        "Windows 11 Polar Dark,Windows 10 SlateGray");
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[VisualThemes]\r\nThemes=") + list +
                                       QStringLiteral("\r\nUpdate=2\r\nActiveTheme=Glossy\r\n")));
    const QProcessEnvironment env = copy.Environment(QStringLiteral("offscreen"));
    for (int start = 0; start < 2; ++start) {
        TChild q;
        copy.Start(q, {}, env);
        ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).count("FormShow() - DONE!") > start; }, 20000))
            << q->readAll().constData();
        q->terminate();
        ASSERT_TRUE(q->waitForFinished(10000));
        const auto themes =
            SectionValues(Utf16File(copy.DataFolder + QStringLiteral("/Quillon.ini")), QStringLiteral("VisualThemes"));
        EXPECT_EQ(themes.value(QStringLiteral("Themes")), list + QStringLiteral(",Windows 11 Dark")) << start;
        EXPECT_EQ(themes.value(QStringLiteral("Windows 11 Dark")), QStringLiteral("Windows11 Modern Dark,VCLStyle"));
        EXPECT_EQ(themes.value(QStringLiteral("Update")), QStringLiteral("4"));
        EXPECT_EQ(themes.value(QStringLiteral("ActiveTheme")), QStringLiteral("Glossy"));
    }
}

// A first instance that takes the files a second start hands over keeps them in its recent list when SIGTERM ends
// it: with a disk that flushes fast, and with one so slow that the end runs out of the time a logout gives it.
class QuillonInstancesHandOver : public ::testing::TestWithParam<bool> {};

TEST_P(QuillonInstancesHandOver, SecondStartHandsItsFilesToTheRunningInstanceAndEnds) {
    const bool slowDisk = GetParam();
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    // An installed data folder that asks nothing: current Version.ini, single-instance start options.
    QDir().mkpath(copy.DataFolder + QStringLiteral("/Data"));
    ASSERT_TRUE(QFile::copy((QvTestSourceDir() + QStringLiteral("/InstallData/Version.ini")),
                            copy.DataFolder + QStringLiteral("/Version.ini")));
    QFile start(copy.DataFolder + QStringLiteral("/Data/StartOptions.ini"));
    ASSERT_TRUE(start.open(QIODevice::WriteOnly));
    start.write("[Misc]\r\nOnlyOneInstance=1\r\n");
    start.close();
    const QString a = copy.Root() + QStringLiteral("/a.txt"), b = copy.Root() + QStringLiteral("/b.txt");
    for (const QString& f : {a, b}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QProcessEnvironment env = copy.Environment(QStringLiteral("offscreen"));
    if (slowDisk) {
        // Every flush below the data folder takes 400 ms once the first instance has shown: the end's crash copies
        // and settings alone outlast the end's limit.
        env.insert(QStringLiteral("LD_PRELOAD"), QvTestBuildDir() + QStringLiteral("/tests/e2e/libqv_slow_flush.so"));
        env.insert(QStringLiteral("QV_SLOW_FLUSH_UNDER"), copy.DataFolder + u'/');
        env.insert(QStringLiteral("QV_SLOW_FLUSH_FROM"), copy.Root() + QStringLiteral("/slow-disk"));
        env.insert(QStringLiteral("QV_SLOW_FLUSH_MS"), QStringLiteral("400"));
    }

    TChild first;
    copy.Start(first, {}, env);
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("FormShow() - DONE!"); }, 15000))
        << first->readAll().constData();
    if (slowDisk) {
        QFile marker(copy.Root() + QStringLiteral("/slow-disk"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }

    TChild second;
    copy.Start(second, {QStringLiteral("b.txt"), a}, env);
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 0);
    ASSERT_EQ(first->state(), QProcess::Running);

    // The first instance opens what it was handed (300 ms later) and keeps it in its recent list.
    ASSERT_TRUE(WaitFor([&] {
        const QByteArray t = ReadAll(copy.TraceFile());
        return t.contains(("LoadFile() - Loaded: " + a).toLocal8Bit()) && t.contains(("LoadFile() - Loaded: " + b).toLocal8Bit());
    }, 30000)) << ReadAll(copy.TraceFile()).right(2000).constData();
    first->terminate();
    ASSERT_TRUE(first->waitForFinished(10000));
    EXPECT_EQ(first->exitCode(), 0);
    const QString mru = Utf16File(copy.DataFolder + QStringLiteral("/Data/MRU.txt"));
    EXPECT_TRUE(mru.contains(a)) << mru.toStdString();
    EXPECT_TRUE(mru.contains(b)) << mru.toStdString();
    // Only one instance wrote a start-up.
    EXPECT_EQ(QString::fromLocal8Bit(ReadAll(copy.TraceFile())).count(QStringLiteral(">FormCreate()")), 1);
}

INSTANTIATE_TEST_SUITE_P(QuillonInstances, QuillonInstancesHandOver, ::testing::Values(false, true),
                         [](const auto& Info) { return Info.param ? "SlowDisk" : "FastDisk"; });

// --help and --version (and -h, /?, -v) print and end as Linux programs do, an unknown option is an error on stderr: no window,
// no document named after the option, nothing written to the data folder.
TEST(QuillonInstances, HelpVersionAndUnknownOptionsAnswerOnTheTerminal) {
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    const struct {
        const char* Option;
        int ExitCode;
        const char* Out;
        const char* Err;
    } cases[] = {
        {"--help", 0, "Usage: Quillon [switches] [files]\n", ""},
        {"--version", 0, "Quillon 0.1.0\n", ""},
        {"--bogus", 2, "", "Quillon: unknown option '--bogus'\n"},
        {"-h", 0, "Usage: Quillon [switches] [files]\n", ""},
        {"/?", 0, "Usage: Quillon [switches] [files]\n", ""},
        {"-v", 0, "Quillon 0.1.0\n", ""},
        {"-x", 2, "", "Quillon: unknown option '-x'\n"},
    };
    for (const auto& c : cases) {
        TChild q;
        q->setProcessChannelMode(QProcess::SeparateChannels);
        copy.Start(q, {QString::fromLatin1(c.Option)}, copy.Environment(QStringLiteral("offscreen")));
        ASSERT_TRUE(q->waitForFinished(20000)) << c.Option << ": the program started instead of answering";
        EXPECT_EQ(q->exitStatus(), QProcess::NormalExit) << c.Option;
        EXPECT_EQ(q->exitCode(), c.ExitCode) << c.Option;
        const QByteArray out = q->readAllStandardOutput(), err = q->readAllStandardError();
        EXPECT_TRUE(*c.Out ? out.startsWith(c.Out) : out.isEmpty()) << c.Option << ": " << out.constData();
        EXPECT_TRUE(*c.Err ? err.startsWith(c.Err) : !err.contains(c.Option)) << c.Option << ": " << err.constData();
        EXPECT_FALSE(QFileInfo::exists(copy.DataFolder + QStringLiteral("/Data"))) << c.Option;
    }
}

TEST(QuillonInstances, MultiSwitchStartsASecondInstance) {
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    QDir().mkpath(copy.DataFolder + QStringLiteral("/Data"));
    ASSERT_TRUE(QFile::copy((QvTestSourceDir() + QStringLiteral("/InstallData/Version.ini")),
                            copy.DataFolder + QStringLiteral("/Version.ini")));
    const QProcessEnvironment env = copy.Environment(QStringLiteral("offscreen"));
    TChild first;
    copy.Start(first, {}, env);
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("FormShow() - DONE!"); }, 15000));
    TChild second;
    copy.Start(second, {QStringLiteral("-multi")}, env);
    ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).count(QStringLiteral("FormShow() - DONE!")) == 2; }, 15000));
    EXPECT_EQ(second->state(), QProcess::Running);
    for (TChild* c : {&second, &first}) {
        (*c)->terminate();
        ASSERT_TRUE((*c)->waitForFinished(10000));
        EXPECT_EQ((*c)->exitCode(), 0);
    }
}

namespace {

// The visible window whose name matches Pattern and that is at least MinWidth wide; 0 when none is there.
qulonglong WindowNamed(const QString& Display, const QString& Pattern, int MinWidth = 0) {
    const QString ids = Xdotool(Display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), Pattern}, 3000);
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
        const QString geo = Xdotool(Display, {QStringLiteral("getwindowgeometry"), id}, 3000);
        const qsizetype at = geo.indexOf(QStringLiteral("Geometry: "));
        if (at >= 0 && geo.mid(at + 10).section(u'x', 0, 0).toInt() >= MinWidth) return id.toULongLong();
    }
    return 0;
}

void SendKeys(const QString& Display, qulonglong Window, const QString& Keys) {
    Xdotool(Display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(Window)}, 5000);
    Xdotool(Display, {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), Keys}, 5000);
}

// Waits for the save question and answers it with Key.
bool AnswerSaveQuestion(const QString& Display, const QString& Key) {
    qulonglong box = 0;
    if (!WaitFor([&] { return (box = WindowNamed(Display, QStringLiteral("Message$"))) != 0; }, 10000)) return false;
    QThread::msleep(300);
    SendKeys(Display, box, Key);
    return WaitFor([&] { return WindowNamed(Display, QStringLiteral("Message$")) == 0; }, 5000);
}

}  // namespace

TEST(QuillonXvfb, SecondStartsHandOverAndExitAsksAboutTheModifiedDocument) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace();
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=1\r\n")));
    const QString a = copy.Root() + QStringLiteral("/a.txt"), b = copy.Root() + QStringLiteral("/b.txt");
    for (const QString& f : {a, b}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 100; ++i) file.write(QByteArray("line ") + QByteArray::number(i) + '\n');
    }
    TXvfb x;
    ASSERT_TRUE(x.Start());
    const QProcessEnvironment env = copy.Environment(QStringLiteral("xcb"), x.Display);
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    TChild q;
    copy.Start(q, {}, env);
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = WindowNamed(x.Display, QStringLiteral("Quillon"), 400)) != 0; }, 20000))
        << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return trace().contains(QStringLiteral("FormShow() - DONE!")); }, 10000));

    // Two second starts within 300 ms: one pass, the caret on line 40 of the last file opened. On a loaded
    // machine the second start can take longer than the pass's 300 ms to hand over: each then gets a pass of its
    // own, which must still open both files, and the caret check is left out.
    TChild s1, s2;
    copy.Start(s1, {QStringLiteral("/L:40"), QStringLiteral("b.txt")}, env);
    copy.Start(s2, {QStringLiteral("a.txt")}, env);
    for (TChild* s : {&s1, &s2}) {
        ASSERT_TRUE((*s)->waitForFinished(10000));
        EXPECT_EQ((*s)->exitCode(), 0);
    }
    const QRegularExpression pass(QStringLiteral("LoadStoredParamStrings\\(\\) - (.*)\\r\\n"));
    QStringList passes;
    ASSERT_TRUE(WaitFor([&] {
        passes.clear();
        for (auto it = pass.globalMatch(trace()); it.hasNext();) {
            const QString text = it.next().captured(1);
            if (text.contains(u'/')) passes << text;
        }
        const QString all = passes.join(u'\n');
        return all.contains(a) && all.contains(b) && all.contains(QStringLiteral("/L:40|"));
    }, 10000)) << passes.join(u'\n').toStdString();
    ASSERT_TRUE(WaitFor([&] {
        return trace().count(QStringLiteral("LoadStoredParamStrings() - Done!")) >= 1 + passes.size();
    }, 10000));
    ASSERT_LE(passes.size(), 2) << passes.join(u'\n').toStdString();
    if (passes.size() == 1) {
        EXPECT_TRUE(passes[0].contains(a) && passes[0].contains(b) && passes[0].contains(QStringLiteral("/L:40|")))
            << passes[0].toStdString();
        // Files open in the order named, so the pass ends on whichever start handed over last: /L:40 puts the
        // caret of the editor active after the pass, the last file opened, on line 40.
        const QString last = passes[0].lastIndexOf(a) > passes[0].lastIndexOf(b) ? a : b;
        QThread::msleep(300);
        Xdotool(x.Display, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("X")}, 5000);
        SendKeys(x.Display, window, QStringLiteral("ctrl+s"));
        EXPECT_TRUE(WaitFor([&] { return ReadAll(last).contains("\nline 39\nXline 40\n"); }, 5000))
            << ReadAll(last).left(400).constData();
    }

    // /C closes an open document; /COMPARE compares the two files in this window.
    auto handOver = [&](const QStringList& Arguments) {
        const qsizetype before = trace().count(QStringLiteral("LoadStoredParamStrings() - Done!"));
        TChild s;
        copy.Start(s, Arguments, env);
        s->waitForFinished(10000);
        return WaitFor([&] { return trace().count(QStringLiteral("LoadStoredParamStrings() - Done!")) > before; }, 60000);
    };
    ASSERT_TRUE(handOver({QStringLiteral("/C"), QStringLiteral("a.txt")}));
    EXPECT_TRUE(WaitFor([&] { return WindowCaption(x.Display, window).endsWith(b); }, 60000));
    ASSERT_TRUE(handOver({QStringLiteral("/COMPARE"), QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    const QString compared = QStringLiteral(" | Left=") + a + QStringLiteral(" | Right=") + b;
    EXPECT_TRUE(WaitFor([&] { return trace().contains(compared); }, 60000)) << [&] {
        QStringList steps;
        for (const QString& l : trace().split(u'\n'))
            if (l.contains(QStringLiteral("LoadStoredParamStrings")) || l.contains(QStringLiteral("CompareDocumentText")))
                steps << l.trimmed();
        return steps.join(u'\n').toStdString();
    }();

    // A modified document: Exit asks; Cancel keeps the program, No ends it. Without a window manager a key sent
    // while the window takes the focus back is lost: each key is sent again until it shows its effect.
    auto name = [&] { return Xdotool(x.Display, {QStringLiteral("getwindowname"), QString::number(window)}); };
    for (int i = 0; i < 3 && !name().contains(QStringLiteral("New")); ++i) {
        SendKeys(x.Display, window, QStringLiteral("ctrl+n"));
        WaitFor([&] { return name().contains(QStringLiteral("New")); }, 3000);
    }
    ASSERT_TRUE(name().contains(QStringLiteral("New"))) << name().toStdString();
    QThread::msleep(300);
    Xdotool(x.Display, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("Hello")}, 5000);
    auto exitWith = [&](const QString& Answer) {
        for (int i = 0; i < 3; ++i) {
            SendKeys(x.Display, window, QStringLiteral("ctrl+q"));
            if (WaitFor([&] { return WindowNamed(x.Display, QStringLiteral("Message$")) != 0; }, 3000)) break;
        }
        return AnswerSaveQuestion(x.Display, Answer);
    };
    ASSERT_TRUE(exitWith(QStringLiteral("Escape")));
    QThread::msleep(500);
    ASSERT_EQ(q->state(), QProcess::Running);
    EXPECT_TRUE(trace().contains(QStringLiteral("the user canceled!")));
    ASSERT_TRUE(exitWith(QStringLiteral("n")));
    ASSERT_TRUE(q->waitForFinished(10000));
    EXPECT_EQ(q->exitCode(), 0);
    const QString t = trace();
    EXPECT_TRUE(t.contains(QStringLiteral("FormCloseQuery(): True - DONE!\r\n")));
    EXPECT_TRUE(t.contains(QStringLiteral("FormClose() - DONE! The program should close now!\r\n")));
    EXPECT_TRUE(Utf16File(copy.DataFolder + QStringLiteral("/Data/MRUClosed.txt")).contains(a));
    EXPECT_TRUE(QDir(copy.DataFolder + QStringLiteral("/temp")).entryList(QDir::Files).isEmpty());
}

namespace {

struct TGeometry {
    int X = 0, Y = 0, W = 0, H = 0;
};

TGeometry WindowGeometry(const QString& Display, qulonglong Window) {
    const QString geo = Xdotool(Display, {QStringLiteral("getwindowgeometry"), QString::number(Window)}, 3000);
    static const QRegularExpression re(QStringLiteral("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(geo);
    if (!m.hasMatch()) return {};
    return {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()};
}

bool HasColour(const QImage& Image, const QColor& Colour) {
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Image.pixelColor(x, y) == Colour) return true;
    return false;
}

}  // namespace

TEST(QuillonXvfb, ToolbarButtonFileStatusBarOverwriteAndTheSavedPlacement) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace();
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=1\r\n")));
    const QString buttons = copy.DataFolder + QStringLiteral("/Data/Toolbars/Main01.ini");
    QDir().mkpath(QFileInfo(buttons).path());
    {
        QFile f(buttons);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QString text = QStringLiteral("[Buttons]\r\nTBSave=0\r\n");
        f.write("\xFF\xFE");
        f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
    const QString a = copy.Root() + QStringLiteral("/a.txt");
    {
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abcdef\n");
    }
    TXvfb x;
    ASSERT_TRUE(x.Start());
    const QProcessEnvironment env = copy.Environment(QStringLiteral("xcb"), x.Display);
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    auto start = [&](TChild& Q, const QStringList& Args) {
        copy.Start(Q, Args, env);
        qulonglong w = 0;
        EXPECT_TRUE(WaitFor([&] { return (w = WindowNamed(x.Display, QStringLiteral("Quillon"), 400)) != 0; }, 20000));
        EXPECT_TRUE(WaitFor([&] { return trace().count(QStringLiteral("FormShow() - DONE!")) >= 1; }, 10000));
        // The window is named and mapped before its first paint, which a loaded machine brings well after the
        // show: the toolbar read before it is black, and two starts' toolbars then differ.
        EXPECT_TRUE(WaitFor([&] { return trace().contains(QStringLiteral("FormShow() - Painted!")); }, 20000));
        QThread::msleep(500);
        return w;
    };
    // The buttons of the toolbar below the menu bar (without the syntax button, whose caption follows the document).
    auto toolbar = [&](qulonglong W) { return GrabWindow(x.Display, W, QRect(0, 22, 184, 28)); };

    TChild q;
    qulonglong window = start(q, {a});
    ASSERT_NE(window, 0u);
    EXPECT_FALSE(QFile::exists(buttons));
    const QImage firstBar = toolbar(window);

    // Panel 4: Insert -> Overwrite on its blue; typed text then overwrites.
    TGeometry g = WindowGeometry(x.Display, window);
    ASSERT_GT(g.H, 100);
    const int panelY = g.H - 10;
    auto statusPanels = [&] { return GrabWindow(x.Display, window, QRect(0, g.H - 18, g.W, 16)); };
    EXPECT_FALSE(HasColour(statusPanels(), QColor(30, 70, 120)));
    // Panel 4's middle from the last widths the width rule traced (panel 1 takes the rest of the window).
    int panel4 = 392;
    {
        const QString t = trace();
        const qsizetype at = t.lastIndexOf(QStringLiteral("StatusBarResize() - Widths: "));
        if (at >= 0) {
            const QStringList w = t.mid(at + 28).section(u'\n', 0, 0).trimmed().split(u',');
            if (w.size() == 8) panel4 = w[0].toInt() + w[1].toInt() + w[2].toInt() + w[3].toInt() + w[4].toInt() / 2;
        }
    }
    Xdotool(x.Display, {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                        QString::number(panel4), QString::number(panelY), QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(WaitFor([&] { return HasColour(statusPanels(), QColor(30, 70, 120)); }, 3000));
    SendKeys(x.Display, window, QStringLiteral("ctrl+Home"));
    Xdotool(x.Display, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("XY")}, 5000);
    SendKeys(x.Display, window, QStringLiteral("ctrl+s"));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(a) == "XYcdef\n"; }, 5000)) << ReadAll(a).constData();

    // Moved, resized and closed: the placement is stored and the next start opens there.
    Xdotool(x.Display, {QStringLiteral("windowmove"), QString::number(window), QStringLiteral("150"), QStringLiteral("120")});
    Xdotool(x.Display, {QStringLiteral("windowsize"), QString::number(window), QStringLiteral("700"), QStringLiteral("500")});
    EXPECT_TRUE(WaitFor([&] { g = WindowGeometry(x.Display, window); return g.W == 700 && g.H == 500; }, 3000));
    QThread::msleep(300);
    for (int i = 0; i < 3 && q->state() == QProcess::Running; ++i) {
        SendKeys(x.Display, window, QStringLiteral("ctrl+q"));
        q->waitForFinished(3000);
    }
    ASSERT_EQ(q->state(), QProcess::NotRunning);
    const QString settings = Utf16File(copy.DataFolder + QStringLiteral("/Quillon.ini"));
    for (const char* kv : {"Left=150", "Top=120", "Width=700", "Height=500"})
        EXPECT_TRUE(settings.contains(QString::fromLatin1(kv) + QStringLiteral("\r\n"))) << kv;
    EXPECT_TRUE(Utf16File(copy.DataFolder + QStringLiteral("/Data/Toolbars/Toolbar_Main.ini")).contains(QStringLiteral("TBSave=0")));

    TChild q2;
    window = start(q2, {});
    ASSERT_NE(window, 0u);
    g = WindowGeometry(x.Display, window);
    EXPECT_EQ(g.X, 150);
    EXPECT_EQ(g.Y, 120);
    EXPECT_EQ(g.W, 700);
    EXPECT_EQ(g.H, 500);
    const QImage secondBar = toolbar(window);
    EXPECT_EQ(secondBar, firstBar);
    if (secondBar != firstBar) {
        firstBar.save(copy.Root() + QStringLiteral("/../toolbar-first.png"));
        secondBar.save(copy.Root() + QStringLiteral("/../toolbar-second.png"));
    }
    SendKeys(x.Display, window, QStringLiteral("ctrl+q"));
    EXPECT_TRUE(q2->waitForFinished(10000));
}

TEST(QuillonXvfb, MenuSearchRunsSaveAsAndTheFileMenuClosesByKeyboard) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace();
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=1\r\n")));
    const QString a = copy.Root() + QStringLiteral("/menus.txt");
    PutTestFile(a, "some text\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {a}, copy.Environment(QStringLiteral("xcb"), x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = WindowNamed(x.Display, QStringLiteral("menus.txt"), 400)) != 0; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("FormShow() - DONE!"); }, 10000));
    QThread::msleep(500);
    // Ctrl+H, part of "Save As..." (not of "Save as to server..."), Enter: the save dialog; Escape closes it again.
    ASSERT_TRUE(RunMenuSearch(x.Display, window, copy.TraceFile(), QStringLiteral("save as.")));
    qulonglong dialog = 0;
    EXPECT_TRUE(WaitFor([&] { return (dialog = WindowNamed(x.Display, QStringLiteral("^Save As$"))) != 0; }, 10000));
    if (dialog) SendKeys(x.Display, dialog, QStringLiteral("Escape"));
    EXPECT_TRUE(WaitFor([&] { return WindowNamed(x.Display, QStringLiteral("^Save As$")) == 0; }, 5000));
    // File > Close: the document goes and the caption is the program's name.
    ASSERT_TRUE(ChooseMenuEntry(x.Display, window, copy.TraceFile(), {QStringLiteral("FileMenu"), QStringLiteral("mFileClose")}));
    EXPECT_TRUE(WaitFor([&] { return WindowNamed(x.Display, QStringLiteral("^Quillon( \\[Administrator\\])?$"), 400) == window; }, 5000));
    SendKeys(x.Display, window, QStringLiteral("ctrl+q"));
    EXPECT_TRUE(q->waitForFinished(10000));
}

// Files named c, a, b and a "?" pattern open in that order (new tabs go last, so the tabs read c, a, b, then the
// pattern's files by name); "?" matches one character; the last named is the active tab; no switch becomes a file.
TEST(QuillonInstances, FilesOpenInTheOrderNamedAndAQuestionMarkMatchesOneCharacter) {
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QString()));
    const QString dir = copy.Root() + QStringLiteral("/files");
    for (const char* f : {"c.txt", "a.txt", "b.txt", "x1.txt", "x2.txt", "x22.txt"})
        PutTestFile(dir + u'/' + QLatin1String(f), QByteArray("file ") + f + "\n");
    TChild q;
    copy.Start(q, {dir + "/c.txt", dir + "/a.txt", dir + "/b.txt", dir + "/x?.txt"}, copy.Environment(QStringLiteral("offscreen")));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("FormShow() - DONE!"); }, 60000)) << q->readAll().constData();
    const QString trace = QString::fromLocal8Bit(ReadAll(copy.TraceFile()));
    QStringList loaded;
    static const QRegularExpression re(QStringLiteral("LoadFile\\(\\) - Loaded: (\\S+) \\|"));
    for (auto it = re.globalMatch(trace); it.hasNext();) loaded << QFileInfo(it.next().captured(1)).fileName();
    EXPECT_EQ(loaded, (QStringList{"c.txt", "a.txt", "b.txt", "x1.txt", "x2.txt"}));
    EXPECT_FALSE(trace.contains(QStringLiteral("NewTextFile()"))) << "a name became a new document";
    const qsizetype active = trace.lastIndexOf(QStringLiteral("PageControlChanged() - Active: "));
    ASSERT_GE(active, 0);
    EXPECT_TRUE(trace.mid(active, trace.indexOf(u'\n', active) - active).contains(dir + "/x2.txt | "));
    q->terminate();
    ASSERT_TRUE(q->waitForFinished(15000));
}
