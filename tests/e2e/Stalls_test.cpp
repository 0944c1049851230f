// The real program under Xvfb with its trace on, doing heavy things a user does: the window thread's event loop
// is never held longer than a bound (the trace names each hold over 50 ms). The large files and the tree are the
// test run's own (tests/support/TestCorpus.h makes them once per build tree). The remote runs make their own files
// and use the suite's vsftpd and sshd on loopback.
#include "E2eSupport.h"
#include "FileManagerRun.h"
#include "RemotePanelRun.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/StallLines.h"
#include "tests/support/TestCorpus.h"
#include "tests/support/TestFiles.h"

#include "app/remote/engine/RemoteProfiles.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

using namespace e2e;

namespace stalls_e2e {

constexpr int kBoundMs = 200;
// Typing and undoing, each key.
constexpr int kKeyBoundMs = 100;
// The web engine's first start in a process.
constexpr int kEngineStartMs = 3000;

QString Corpus() {
    const QString c = qEnvironmentVariable("CORPUS");
    return c.isEmpty() ? QStringLiteral("/tmp/qv-corpus") : c;
}

struct THold {
    int Ms;
    QString Line;
};

// The holds traced into TraceFile since From, each also told on standard error (the figures of the run). A hold
// counts without the time the window thread waited for a processor while neither it nor the program's other
// threads ran (the machine's other work, as on a loaded CI machine), without the time the hypervisor took its
// processor while it ran (a virtual machine's host as loaded) and without the writing of the trace itself, and with
// all of the program's own.
std::vector<THold> TracedHolds(const QString& TraceFile, qsizetype From, const char* What) {
    std::vector<THold> holds;
    for (const QString& l : CompleteTraceLines(QString::fromLocal8Bit(ReadAll(TraceFile).mid(From))))
        if (l.startsWith(QLatin1String("Stall "))) {
            const int ms = l.section(u' ', 1, 1).toInt();
            const auto figure = [&](const char* Name) { return HoldFigure(l, QLatin1String(Name), 0); };
            const int machine = std::max(0, figure("Waited") - figure("Others")) + figure("Stolen");
            holds.push_back({std::max(0, ms - machine - figure("Trace")), l.trimmed()});
            fprintf(stderr, "[%s] %s (counted: %d ms)\n", What, qPrintable(l.trimmed()), holds.back().Ms);
        }
    return holds;
}

// A hold that writes the whole file: Ctrl+S, or the Save As dialog's name field taking its Return.
bool IsWholeFileSave(const QString& Line) {
    return Line.endsWith(QLatin1String("| Action=SaveAction")) || Line.endsWith(QLatin1String("| Action=fileNameEdit (FileDialog)"));
}

// Fails the test for each hold over Bound since From; a save of the whole file (how the runs wait for the typed
// keys) is held to SaveBound.
void ExpectNoTracedHoldOver(const QString& TraceFile, qsizetype From, int Bound, const char* What, int SaveBound = kBoundMs) {
    for (const THold& h : TracedHolds(TraceFile, From, What))
        EXPECT_LE(h.Ms, IsWholeFileSave(h.Line) ? SaveBound : Bound) << What << ": " << h.Line.toStdString() << " (counted: " << h.Ms << " ms)";
}

struct TStallRun {
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    qulonglong Window = 0;
    // More of the program's environment.
    QMap<QString, QString> Environment;

    // From the moment SlowDiskFrom is called, each flush of a file of the data folder takes 300 ms longer (the
    // program's own documents lie outside it), as on a loaded machine's disk while it writes a large file.
    void SlowDisk() {
        Environment["LD_PRELOAD"] = QvTestBuildDir() + "/tests/e2e/libqv_slow_flush.so";
        Environment["QV_SLOW_FLUSH_UNDER"] = Copy.DataFolder + "/";
        Environment["QV_SLOW_FLUSH_FROM"] = Copy.Root() + "/slow-disk";
    }
    bool SlowDiskFrom() { return WriteTestFile(Copy.Root() + "/slow-disk", "now\n"); }

    // Starts the program on Files; PathFirst (a folder) goes before the search path of programs.
    bool Start(const QString& Settings, const QStringList& Files, const QString& PathFirst = QString()) {
        if (!Copy.Ok) return false;
        Copy.EnableTrace(true);
        if (!Copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n") + Settings) || !X.Start()) return false;
        QProcessEnvironment env = Copy.Environment("xcb", X.Display);
        // Mesa's software rasterizer (Xvfb has no GPU) draws on the window thread itself, not on threads of its
        // own: a repaint of the window with the web view in it waited on those, and the time a loaded machine
        // kept them from a processor counted as the program's (holds of 104-321 ms with 1-60 ms of the window
        // thread's CPU). On the window thread that time is its own measured wait for a processor.
        env.insert("LP_NUM_THREADS", "0");
        if (!PathFirst.isEmpty()) env.insert("PATH", PathFirst + ":" + env.value("PATH"));
        for (auto it = Environment.cbegin(); it != Environment.cend(); ++it) env.insert(it.key(), it.value());
        Copy.Start(Q, Files, env);
        if (!WaitFor([&] { return (Window = QuillonWindow(X.Display)) != 0; }, 60000)) return false;
        for (const QString& f : Files)
            if (!WaitFor([&] { return Trace().contains("LoadFile() - Loaded: " + f + " |"); }, 180000)) return false;
        return WaitFor([&] { return Trace().contains("PageControlChanged() - Active: "); }, 30000);
    }
    QString Trace() const { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }
    qsizetype Mark() const { return ReadAll(Copy.TraceFile()).size(); }
    std::vector<THold> Holds(qsizetype From, const char* What) const { return TracedHolds(Copy.TraceFile(), From, What); }
    void ExpectNoHoldOver(qsizetype From, int Bound, const char* What, int SaveBound = kBoundMs) const {
        ExpectNoTracedHoldOver(Copy.TraceFile(), From, Bound, What, SaveBound);
    }
    // The end line of the search run started after From ("Search run ended | Files=.. | Hits=.."), told on
    // standard error with a picture when QV_E2E_SHOTS names a folder; empty when none came within Ms.
    QString RunEnded(qsizetype From, int Ms, const char* What) const {
        QString ended;
        WaitFor([&] {
            const QString t = QString::fromLocal8Bit(ReadAll(Copy.TraceFile()).mid(From));
            const qsizetype at = t.indexOf("Search run ended |");
            if (at >= 0) ended = t.mid(at, t.indexOf(u'\n', at) - at).trimmed();
            return at >= 0;
        }, Ms);
        fprintf(stderr, "[%s] %s\n", What, qPrintable(ended));
        if (qEnvironmentVariableIsSet("QV_E2E_SHOTS"))
            SaveScreenshot(X.Display, qEnvironmentVariable("QV_E2E_SHOTS") + "/stalls-" + QString::fromLatin1(What).replace(u' ', u'-') + ".png");
        return ended;
    }
    bool Keys(const QStringList& K) { return e2e::Keys(X.Display, Window, K); }
    // Saves and waits until Path holds Size bytes.
    bool SavedAs(const QString& Path, qint64 Size) {
        Keys({"ctrl+s"});
        return WaitFor([&] { return QFileInfo(Path).size() == Size; }, 120000);
    }
};

// The desktop's program lookup made slow (a second a question, as a cold desktop database can be) and naming a
// stand-in editor.
bool SlowMimeQuery(const QString& Bin, const QString& Home) {
    if (!WriteTestFile(Bin + "/xdg-mime", "#!/bin/sh\nsleep 1\nif [ \"$2\" = filetype ]; then echo text/plain; else echo qvstandin.desktop; fi\n"))
        return false;
    PutTestFile(Home + "/.local/share/applications/qvstandin.desktop",
                "[Desktop Entry]\nType=Application\nName=Stand-in\nExec=/bin/true %f\n");
    return QFile::setPermissions(Bin + "/xdg-mime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QRect TabRect(const QString& Trace, const QString& Prefix) {
    QRect r;
    for (const QString& line : Trace.split(u'\n'))
        if (line.contains(Prefix)) r = EditorRect(line);
    return r;
}

}  // namespace stalls_e2e

namespace fm_sync_stalls {
struct TRun : TProgramRun {
    // The last traced place of a control: "FMPanel button fmtSync" or "Dialog Synchronize | btnScan".
    QRect Last(const QString& Prefix) const { return LastTracedRect(Copy.TraceFile(), Prefix + QStringLiteral(" | Rect=")); }
};

// The program started on a data folder with Profile alone, its File Commander on Local connected with it (SFTP:
// the host key accepted) until the remote list shows Row, then its Sync dialog opened: the dialog's window, 0 when
// a step did not come. From: the trace's size before the Sync button's press.
qulonglong OpenSyncDialog(TRun& r, const QString& Local, const TEntry& Profile, bool Sftp, const QString& Row, qsizetype& From) {
    if (!r.Copy.Ok) return 0;
    r.Copy.EnableTrace(true);
    if (!r.Copy.InstallDataFolder("[Window]\r\nExplPathLeft=" + Local + "\r\nExplPathRight=" + Local + "\r\n")) return 0;
    SaveProfiles(ProfilesFilePath(r.Copy.DataFolder), {Profile});
    if (!r.X.Start()) return 0;
    r.Copy.Start(r.Q, {}, r.Copy.Environment("xcb", r.X.Display));
    if (!WaitFor([&] { return ReadAll(r.Copy.TraceFile()).contains("StartupTimer() - Done!"); }, 120000)) return 0;
    if (!WaitFor([&] { return (r.Window = QuillonWindow(r.X.Display)) != 0; }, 60000)) return 0;
    if (!Keys(r.X.Display, r.Window, {"alt+F12"})) return 0;
    if (!WaitFor([&] { return r.Last("FMPanel button fmtConnect").isValid(); }, 30000)) return 0;
    const QRect connectButton = r.Last("FMPanel button fmtConnect");
    ClickInWindow(r.X.Display, r.Window, QPoint(connectButton.x() + 10, connectButton.center().y()));
    if (Sftp) {
        if (!file_manager_run_e2e::ConnectWithFirstProfile(r.X.Display)) return 0;
    } else {
        qulonglong list = 0;
        if (!WaitFor([&] { return (list = WindowByName(r.X.Display, "FTP Profiles")) != 0; }, 30000)) return 0;
        if (!WaitFor([&] { return r.Last("Dialog FTP Profiles | btnConnect").isValid(); }, 30000)) return 0;
        ClickInWindow(r.X.Display, list, r.Last("Dialog FTP Profiles | btnConnect").center());
    }
    if (!WaitFor([&] { return ReadAll(r.Copy.TraceFile()).contains("FMPanel remote row " + Row.toUtf8()); }, 60000)) return 0;
    if (!WaitFor([&] { return r.Last("FMPanel button fmtSync").isValid(); }, 30000)) return 0;
    From = ReadAll(r.Copy.TraceFile()).size();
    const QRect b = r.Last("FMPanel button fmtSync");
    ClickInWindow(r.X.Display, r.Window, QPoint(b.x() + 10, b.center().y()));
    qulonglong dlg = 0;
    if (!WaitFor([&] { return (dlg = WindowByName(r.X.Display, "^ ?Synchronize$")) != 0; }, 30000)) return 0;
    if (!WaitFor([&] { return r.Last("Dialog Synchronize | btnScan").isValid(); }, 30000)) return 0;
    return dlg;
}
// Scan, then Run (the same button) once the report lists the planned actions; false when the report did not come.
bool ScanAndRun(TRun& r, qulonglong Dialog) {
    ClickInWindow(r.X.Display, Dialog, r.Last("Dialog Synchronize | btnScan").center());
    if (!WaitFor([&] { return r.Last("Dialog Synchronize | ListView1").isValid(); }, 120000)) return false;
    ClickInWindow(r.X.Display, Dialog, r.Last("Dialog Synchronize | btnScan").center());
    return true;
}
}  // namespace fm_sync_stalls

using namespace stalls_e2e;

// The document tab's menu, opened twice while the desktop answers slowly: it shows at once, and the default
// program's entry names the program once the answer has come.
TEST(StallsXvfb, TheTabMenuOpensWithoutWaitingForTheDesktop) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TStallRun r;
    const QString bin = r.Copy.Root() + "/bin", doc = r.Copy.Root() + "/docs/notes.txt";
    ASSERT_TRUE(SlowMimeQuery(bin, r.Copy.Home));
    PutTestFile(doc, "hello\n");
    ASSERT_TRUE(r.Start(QString(), {doc}, bin)) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(WaitFor([&] { return TabRect(r.Trace(), "PageControlChanged() - Tab: " + doc).width() > 0; }, 30000));
    const QRect tab = TabRect(r.Trace(), "PageControlChanged() - Tab: " + doc);
    const qsizetype from = r.Mark();
    const auto since = [&](qsizetype Mark) { return QString::fromLocal8Bit(ReadAll(r.Copy.TraceFile()).mid(Mark)); };
    const auto openMenu = [&](qsizetype Mark) {
        Xdotool(r.X.Display, {"mousemove", "--window", QString::number(r.Window), QString::number(tab.center().x()),
                              QString::number(tab.center().y()), "click", "3"});
        return WaitFor([&] { return since(Mark).contains("Menu texts EditorTabPopup | Entries="); }, 10000);
    };
    const auto closeMenu = [&](qsizetype Mark) {
        Xdotool(r.X.Display, {"key", "Escape"}, 3000);
        return WaitFor([&] { return since(Mark).contains("Menu hidden EditorTabPopup"); }, 5000);
    };
    // The first opening asks in the background; the answer comes while the menu shows.
    qsizetype mark = r.Mark();
    ASSERT_TRUE(openMenu(mark));
    EXPECT_TRUE(WaitFor([&] { return since(mark).contains("Default program known | Type=text/plain | Program=qvstandin.desktop"); }, 15000))
        << since(mark).toStdString();
    ASSERT_TRUE(closeMenu(mark));
    // The second names the program at once.
    mark = r.Mark();
    ASSERT_TRUE(openMenu(mark));
    const QString entries = since(mark);
    const qsizetype at = entries.indexOf("| Name=mtabOpenInDefaultProgram |");
    ASSERT_GE(at, 0) << entries.toStdString();
    const QString entry = entries.mid(at, entries.indexOf(u'\n', at) - at);
    EXPECT_TRUE(entry.contains("| Enabled=1 |") && entry.contains("Text=Open in default program (Stand-in)")) << entry.toStdString();
    ASSERT_TRUE(closeMenu(mark));
    r.ExpectNoHoldOver(from, 100, "tab menu");
    // Nothing of this needed the web engine: it is not loaded.
    EXPECT_FALSE(r.Trace().contains("Web engine loaded"));
}

// The 100 MB log and the 20 MB one-line JSON: the log's load has a bound of its own, the JSON's the common one;
// 200 keys typed and saved, then 200 undo steps and saved, with a disk slow to flush the data folder's files (the
// recent lists the file-status timer writes meanwhile: on a loaded machine their flush waited for the saved 20 MB,
// with the window thread asleep).
TEST(StallsXvfb, TypingAndUndoingInTheLargeFiles) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    struct {
        const char* Name;
        int LoadBoundMs;
    } files[] = {{"log100.txt", 15000}, {"oneline.json", kBoundMs}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.Name);
        const QString source = test_corpus::Path(QString::fromLatin1(f.Name));
        ASSERT_FALSE(source.isEmpty()) << "the test corpus could not be made in " << test_corpus::Folder().toStdString();
        TStallRun r;
        const QString doc = r.Copy.Root() + "/docs/" + f.Name;
        QDir().mkpath(r.Copy.Root() + "/docs");
        ASSERT_TRUE(QFile::copy(source, doc));
        const qint64 size = QFileInfo(doc).size();
        r.SlowDisk();
        ASSERT_TRUE(r.Start(QString(), {doc})) << r.Trace().right(2000).toStdString();
        // The load, from the program's start (the file is read on the window thread: 100 MB takes longer than the
        // bound).
        r.ExpectNoHoldOver(0, f.LoadBoundMs, (QByteArray("load ") + f.Name).constData());
        // The start's own writes are done first: the slow disk is for what the timers write while the keys come.
        ASSERT_TRUE(WaitFor([&] { return r.Trace().contains("StartupTimer() - Done!"); }, 60000));
        QThread::msleep(300);
        ASSERT_TRUE(r.SlowDiskFrom());
        const qsizetype from = r.Mark();
        const QString keys = QString("abcdefghij").repeated(20);
        ASSERT_TRUE(r.Keys({"ctrl+End"}));
        Xdotool(r.X.Display, {"type", "--delay", "15", keys}, 60000);
        ASSERT_TRUE(r.SavedAs(doc, size + 200)) << QFileInfo(doc).size();
        Xdotool(r.X.Display, {"key", "--delay", "15", "--repeat", "200", "ctrl+z"}, 60000);
        ASSERT_TRUE(r.SavedAs(doc, size)) << QFileInfo(doc).size();
        // A key holds the window for well under the bound (the analysis thread never keeps the text from it for
        // long). Writing the whole file back is done on the window thread (about half a second for 100 MB): a
        // bound of its own.
        r.ExpectNoHoldOver(from, kKeyBoundMs, (QByteArray("type and undo in ") + f.Name).constData(), 1500);
    }
}

// A start on a disk slow to flush, from the first write on: the window thread flushes nothing while it shows and
// while the start-up timer runs (the settings backup, the recent lists made at a first start, the keyboard map,
// the theme section the first document's load adds, the instance slot's lock), so no hold comes near the bound.
// What went to the writer thread is on the disk once the program has ended.
TEST(StallsXvfb, StartOnADiskSlowToFlush) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TStallRun r;
    const QString doc = r.Copy.Root() + "/docs/start.txt";
    PutTestFile(doc, "start\n");
    r.SlowDisk();
    ASSERT_TRUE(r.SlowDiskFrom());
    ASSERT_TRUE(r.Start(QString(), {doc})) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(WaitFor([&] { return r.Trace().contains("StartupTimer() - Done!"); }, 60000));
    r.ExpectNoHoldOver(0, kBoundMs, "start on a slow disk");
    QuitByKeys(r.X.Display, r.Window, r.Q, 20000);
    ASSERT_EQ(r.Q->state(), QProcess::NotRunning);
    const QString data = r.Copy.DataFolder;
    for (const char* f : {"/Data/MRU.txt", "/Data/MRUClosed.txt", "/Data/MRUScript.txt", "/Data/MRUProjects.txt",
                          "/Data/Quillon.kbd", "/Quillon.ini.bak"})
        EXPECT_GT(QFileInfo(data + QLatin1String(f)).size(), 0) << f;
    EXPECT_TRUE(ReadAll(data + "/Data/Quillon.kbd").contains("[DEFAULT]\r\n"));
}

// Find in files over the 50,000-file tree: the search runs beside the window thread and its hits are listed
// without a hold.
TEST(StallsXvfb, FindInFilesOverTheTree) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const QString tree = test_corpus::Path(QStringLiteral("tree"));
    ASSERT_FALSE(tree.isEmpty()) << "the test corpus could not be made in " << test_corpus::Folder().toStdString();
    TStallRun r;
    const QString doc = r.Copy.Root() + "/docs/start.txt";
    PutTestFile(doc, "start\n");
    ASSERT_TRUE(r.Start("[Replace]\r\nSubFolders=1\r\nszFolder=" + tree + "\r\n[FindInFiles]\r\nInFolder=1\r\n", {doc}))
        << r.Trace().right(2000).toStdString();
    QThread::msleep(300);
    const qsizetype from = r.Mark();
    ASSERT_TRUE(r.Keys({"ctrl+shift+f"}));
    ASSERT_TRUE(WaitFor([&] { return WindowByName(r.X.Display, "^Find in files$") != 0; }, 10000));
    QThread::msleep(300);
    Xdotool(r.X.Display, {"type", "--clearmodifiers", "--delay", "40", "EINVAL"}, 10000);
    Xdotool(r.X.Display, {"key", "--clearmodifiers", "Return"}, 5000);
    const QString ended = r.RunEnded(from, 300000, "find in files");
    ASSERT_FALSE(ended.isEmpty());
    EXPECT_GT(ended.section("Hits=", 1).toInt(), 100) << ended.toStdString();
    r.ExpectNoHoldOver(from, kBoundMs, "find in files");
}

// Replace in files with backups over a copy of the whole 50,000-file tree (the corpus itself stays as it is; the
// copy is the run's own, removed with it): the run writes the files beside the window thread.
TEST(StallsXvfb, ReplaceInFilesWithBackups) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const QString source = test_corpus::Path(QStringLiteral("tree"));
    ASSERT_FALSE(source.isEmpty()) << "the test corpus could not be made in " << test_corpus::Folder().toStdString();
    TStallRun r;
    const QString tree = r.Copy.Root() + "/tree";
    // A real copy: the program writes the files in place, so linked copies would change the corpus.
    QProcess cp;
    cp.start("cp", {"-r", source, tree});
    ASSERT_TRUE(cp.waitForFinished(600000) && cp.exitCode() == 0);
    const auto files = [&] {
        QProcess find;
        find.start("find", {tree, "-type", "f"});
        find.waitForFinished(120000);
        return QString::fromLocal8Bit(find.readAllStandardOutput()).count(u'\n');
    };
    const qsizetype before = files();
    ASSERT_GE(before, 49000);
    const QString doc = r.Copy.Root() + "/docs/start.txt";
    PutTestFile(doc, "start\n");
    ASSERT_TRUE(r.Start("[Replace]\r\nSubFolders=1\r\nBackup=1\r\nszFolder=" + tree +
                            "\r\n[FindInFiles]\r\nInFolder=1\r\n[Search]\r\nReplaceFolderWarning=0\r\n",
                        {doc}))
        << r.Trace().right(2000).toStdString();
    QThread::msleep(300);
    const qsizetype from = r.Mark();
    ASSERT_TRUE(r.Keys({"ctrl+shift+f"}));
    qulonglong dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = WindowByName(r.X.Display, "^Find in files$")) != 0; }, 10000));
    QThread::msleep(300);
    Xdotool(r.X.Display, {"type", "--clearmodifiers", "--delay", "40", "EINVAL"}, 10000);
    ASSERT_TRUE(PressDialogControl(r.X.Display, dialog, r.Copy.TraceFile(), "cboReplaceInFiles"));
    Xdotool(r.X.Display, {"type", "--clearmodifiers", "--delay", "40", "EBADARG"}, 10000);
    ASSERT_TRUE(PressDialogControl(r.X.Display, dialog, r.Copy.TraceFile(), "btnReplaceInFiles"));
    // The question before writing over folders: Yes.
    qulonglong prompt = 0;
    ASSERT_TRUE(WaitFor([&] { return (prompt = WindowByName(r.X.Display, "^Replace in files$")) != 0; }, 10000));
    ASSERT_TRUE(PressDialogControl(r.X.Display, prompt, r.Copy.TraceFile(), "PromptButton6"));
    const QString ended = r.RunEnded(from, 600000, "replace in files");
    ASSERT_FALSE(ended.isEmpty());
    QProcess grep;
    grep.start("grep", {"-rl", "EBADARG", tree});
    ASSERT_TRUE(grep.waitForFinished(120000));
    const QStringList changed = QString::fromLocal8Bit(grep.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_GT(changed.size(), 100) << ended.toStdString();
    // Each changed file keeps its backup beside it.
    EXPECT_EQ(files(), before + changed.size());
    r.ExpectNoHoldOver(from, kBoundMs, "replace in files");
}

// A remote folder of 10,000 files with dates of the last two years (both forms of LIST's date column), opened in
// the remote files panel from a profile with "List modified date/time": the server's answer, the rows and then
// the dates all come without a hold of the window thread. Also 1,000 files from a server that sends its listing
// slowly (64 KB/s, about a second): the window is not held while it answers.
TEST(StallsXvfb, AnFtpListingOfTenThousandFilesWithDatesInTheRemotePanel) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    const struct {
        QvFtpServerMode Mode;
        int Files;
        const char* What;
    } cases[] = {{QvFtpServerMode::Plain, 10000, "ftp listing"}, {QvFtpServerMode::Slow, 1000, "slow ftp listing"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const int port = s.FtpPort(c.Mode);
        ASSERT_GT(port, 0) << qPrintable(s.LastError());
        const QString home = s.Home() + "/stall-many";
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < c.Files; ++i) {
            QFile f(home + QStringLiteral("/f%1.txt").arg(i, 5, 10, QLatin1Char('0')));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.setFileTime(now.addSecs(-qint64(i) * 6317 * 10000 / c.Files), QFileDevice::FileModificationTime);
        }
        s.GiveToUser(home);

        remote_panel_e2e::TPanelRun r;
        r.Shots = qEnvironmentVariable("QV_E2E_SHOTS");
        ASSERT_TRUE(r.Copy.Ok);
        r.Copy.EnableTrace(true);
        ASSERT_TRUE(r.Copy.InstallDataFolder(QString()));
        TEntry e;
        e.Name = "Many FTP";
        e.Address = "127.0.0.1";
        e.UserName = s.UserName();
        e.Password = s.Password();
        e.Port = port;
        e.Passive = true;
        e.remote = home;
        e.ListDateTime = true;
        SaveProfiles(ProfilesFilePath(r.Copy.DataFolder), {e});
        ASSERT_TRUE(r.X.Start());
        r.Copy.Start(r.Q, {}, r.Copy.Environment("xcb", r.X.Display));
        ASSERT_TRUE(WaitFor([&] { return ReadAll(r.Copy.TraceFile()).contains("StartupTimer() - Done!"); }, 120000));
        ASSERT_TRUE(WaitFor([&] { return (r.Window = QuillonWindow(r.X.Display)) != 0; }, 120000));
        ASSERT_TRUE(r.TogglePanel()) << r.Trace().right(2000).toStdString();
        ASSERT_TRUE(WaitFor([&] { return r.Button("tbFTPConnect") != QPoint(); }, 60000)) << r.Trace().right(2000).toStdString();

        const qsizetype from = r.Mark();
        ASSERT_TRUE(r.ChooseFrom(r.Arrow("tbFTPConnect"), 1, {"pmFTPConnect", "Text=Many FTP"}));
        // Safety bounds only: the rows, then every date.
        ASSERT_TRUE(r.WaitRow("f00000.txt", 120000)) << r.Trace().right(2000).toStdString();
        ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(from).contains(QRegularExpression("Remote dates \\| Count=\\d+ \\| Last=1")); }, 180000))
            << r.Trace().right(2000).toStdString();
        int dated = 0;
        static const QRegularExpression count("Remote dates \\| Count=(\\d+)");
        for (auto m = count.globalMatch(r.Trace().mid(from)); m.hasNext();) dated += m.next().captured(1).toInt();
        EXPECT_EQ(dated, c.Files);
        r.Shot(QStringLiteral("stalls-") + QString::fromLatin1(c.What).replace(u' ', u'-'));
        ExpectNoTracedHoldOver(r.Copy.TraceFile(), from, kBoundMs, c.What);
        QuitByKeys(r.X.Display, r.Window, r.Q, 20000);
        QDir(home).removeRecursively();
    }
}

// A folder synchronisation of 1,000 files (ten folders of 100) from the File Commander, over SFTP and over FTP,
// "Upload and download": the scan, its report of 1,001 rows, the run and the refreshed lists come without a hold.
TEST(StallsXvfb, AFolderSyncOfAThousandFiles) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    for (const bool sftp : {true, false}) {
        const char* what = sftp ? "sftp folder sync" : "ftp folder sync";
        SCOPED_TRACE(what);
        if (sftp && (!s.SshSkipReason().isEmpty() || s.SshPort() <= 0)) {
            std::cerr << "no SFTP run: " << qPrintable(s.SshSkipReason()) << std::endl;
            continue;
        }
        if (!sftp && !s.FtpSkipReason().isEmpty()) {
            std::cerr << "no FTP run: " << qPrintable(s.FtpSkipReason()) << std::endl;
            continue;
        }
        QTemporaryDir work;
        const QString local = work.path() + "/files", remote = s.Home() + "/stall-sync";
        QDir(remote).removeRecursively();
        constexpr int kFiles = 1000;
        for (int i = 0; i < kFiles; ++i)
            PutTestFile(local + QStringLiteral("/d%1/f%2.txt").arg(i / 100).arg(i, 4, 10, QLatin1Char('0')), QByteArray::number(i).repeated(20));
        PutTestFile(remote + "/r.txt", "from the server\n");
        s.GiveToUser(s.Home());

        const TEntry profile = sftp ? file_manager_run_e2e::SuiteSftpProfile(s, remote) : file_manager_run_e2e::SuiteFtpProfile(s, remote);
        ASSERT_GT(profile.Port, 0) << qPrintable(s.LastError());
        fm_sync_stalls::TRun r;
        qsizetype from = 0;
        const qulonglong dlg = fm_sync_stalls::OpenSyncDialog(r, local, profile, sftp, "r.txt", from);
        ASSERT_NE(dlg, 0u) << r.Trace().right(2000).toStdString();
        ASSERT_TRUE(fm_sync_stalls::ScanAndRun(r, dlg)) << r.Trace().right(2000).toStdString();
        ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(from).contains("Synchronize run ended"); }, 180000)) << r.Trace().right(2000).toStdString();
        QProcess find;
        find.start("find", {remote, "-type", "f", "-name", "f*.txt"});
        ASSERT_TRUE(find.waitForFinished(60000));
        EXPECT_EQ(QString::fromLocal8Bit(find.readAllStandardOutput()).count(u'\n'), kFiles);
        EXPECT_EQ(ReadAll(remote + "/d9/f0999.txt"), QByteArray("999").repeated(20));
        EXPECT_EQ(ReadAll(local + "/r.txt"), "from the server\n");
        ExpectNoTracedHoldOver(r.Copy.TraceFile(), from, kBoundMs, what);
        // The ended run's dialog closed (Escape while it holds the keys), then the program.
        EXPECT_TRUE(WaitFor([&] {
            const qulonglong w = WindowByName(r.X.Display, "^ ?Synchronize$");
            if (w == 0) return true;
            Xdotool(r.X.Display, {"windowfocus", "--sync", QString::number(w)});
            Xdotool(r.X.Display, {"key", "--clearmodifiers", "Escape"});
            return false;
        }, 20000));
        QuitByKeys(r.X.Display, r.Window, r.Q, 20000);
        QDir(remote).removeRecursively();
    }
}

// Abort pressed while a folder synchronisation uploads a file over the slowed FTP server (64 KB/s: the file alone
// would take some 24 s): the window goes on at once (no hold over the bound from the press on), the run ends
// within seconds, and the server's file is the one it was.
TEST(StallsXvfb, AbortInARunningFolderSync) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QvRemoteServers& s = QvRemoteServers::Get();
    if (!s.FtpSkipReason().isEmpty()) GTEST_SKIP() << qPrintable(s.FtpSkipReason());
    QTemporaryDir work;
    const QString local = work.path() + "/files", remote = s.Home() + "/stall-abort";
    QDir(remote).removeRecursively();
    QByteArray oldBytes(700 * 1024, 'o'), newBytes(1536 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < newBytes.size(); ++i) newBytes.data()[i] = char((i * 137 + 7) & 0xFF);
    PutTestFile(remote + "/big.bin", oldBytes);
    {
        QFile f(remote + "/big.bin");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime);
    }
    PutTestFile(local + "/big.bin", newBytes);
    s.GiveToUser(s.Home());
    TEntry profile = file_manager_run_e2e::SuiteFtpProfile(s, remote);
    profile.Port = s.FtpPort(QvFtpServerMode::Slow);
    ASSERT_GT(profile.Port, 0) << qPrintable(s.LastError());
    fm_sync_stalls::TRun r;
    qsizetype opened = 0;
    const qulonglong dlg = fm_sync_stalls::OpenSyncDialog(r, local, profile, false, "big.bin", opened);
    ASSERT_NE(dlg, 0u) << r.Trace().right(2000).toStdString();
    ASSERT_TRUE(fm_sync_stalls::ScanAndRun(r, dlg)) << r.Trace().right(2000).toStdString();
    // The part file on the server takes bytes: the file is in hand. Then Abort.
    const QString part = remote + "/.big.bin.qvpart";
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(part).size() > 0; }, 60000)) << r.Trace().right(2000).toStdString();
    const qsizetype from = ReadAll(r.Copy.TraceFile()).size();
    ASSERT_TRUE(r.Last("Dialog Synchronize | btnAbort").isValid()) << r.Trace().right(2000).toStdString();
    ClickInWindow(r.X.Display, dlg, r.Last("Dialog Synchronize | btnAbort").center());
    // Ended within a second of the press (the bound leaves room for a loaded machine; the file alone would take
    // 24 s, and a transfer whose bytes wait in the buffers is given up as stalled only after 10 s).
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(from).contains("Synchronize run ended"); }, 5000)) << r.Trace().right(2000).toStdString();
    if (qEnvironmentVariableIsSet("QV_E2E_SHOTS")) SaveScreenshot(r.X.Display, qEnvironmentVariable("QV_E2E_SHOTS") + "/stalls-sync-aborted.png");
    EXPECT_TRUE(ReadAll(remote + "/big.bin") == oldBytes) << "the server's file changed";
    EXPECT_TRUE(WaitFor([&] { return !QFileInfo::exists(part); }, 10000)) << "the part file stayed";
    // The dialog closed, the panel's list back: the window's connection is looked at again.
    EXPECT_TRUE(WaitFor([&] {
        const qulonglong w = WindowByName(r.X.Display, "^ ?Synchronize$");
        if (w == 0) return true;
        Xdotool(r.X.Display, {"windowfocus", "--sync", QString::number(w)});
        Xdotool(r.X.Display, {"key", "--clearmodifiers", "Escape"});
        return false;
    }, 20000));
    QThread::msleep(1500);
    ExpectNoTracedHoldOver(r.Copy.TraceFile(), from, kBoundMs, "abort in a folder sync");
    QuitByKeys(r.X.Display, r.Window, r.Q, 20000);
    QDir(remote).removeRecursively();
}

// File > Open from server with a profile whose server takes the connection and says nothing: the connect runs
// beside the window thread (no hold over the bound while it waits), the connecting dialog names the server, and
// its Abort ends the connect: the dialog and the browser close, and no error box comes.
TEST(StallsXvfb, OpenFromServerAtASilentServer) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTcpServer silent;  // (the kernel takes the connection into the backlog; nothing ever answers)
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    remote_panel_e2e::TPanelRun r;
    r.Shots = qEnvironmentVariable("QV_E2E_SHOTS");
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder(QString()));
    TEntry e;
    e.Name = "Silent";
    e.Address = "127.0.0.1";
    e.UserName = "nobody";
    e.Password = "x";
    e.Port = silent.serverPort();
    e.Passive = true;
    SaveProfiles(ProfilesFilePath(r.Copy.DataFolder), {e});
    ASSERT_TRUE(r.X.Start());
    r.Copy.Start(r.Q, {}, r.Copy.Environment("xcb", r.X.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(r.Copy.TraceFile()).contains("StartupTimer() - Done!"); }, 120000));
    ASSERT_TRUE(WaitFor([&] { return (r.Window = QuillonWindow(r.X.Display)) != 0; }, 60000));
    const qsizetype from = ReadAll(r.Copy.TraceFile()).size();
    ASSERT_TRUE(ChooseMenuEntry(r.X.Display, r.Window, r.Copy.TraceFile(), {"FileMenu", "ElMenuItem367"}));
    qulonglong profiles = 0;
    ASSERT_TRUE(WaitFor([&] { return (profiles = WindowByName(r.X.Display, "FTP Profiles")) != 0; }, 10000));
    Xdotool(r.X.Display, {"windowfocus", "--sync", QString::number(profiles)});
    QThread::msleep(700);
    Xdotool(r.X.Display, {"key", "--clearmodifiers", "Down", "Return"});
    qulonglong connecting = 0;
    ASSERT_TRUE(WaitFor([&] { return (connecting = WindowByName(r.X.Display, "^Connecting")) != 0; }, 10000))
        << r.Trace().right(2000).toStdString();
    // The server stays silent a while; the window answers meanwhile.
    QThread::msleep(1500);
    r.Shot("open-from-server-silent");
    ASSERT_TRUE(PressDialogControl(r.X.Display, connecting, r.Copy.TraceFile(), "TntBitBtn1"));
    ASSERT_TRUE(WaitFor([&] { return WindowByName(r.X.Display, "^Connecting") == 0; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return WindowByName(r.X.Display, "^Open") == 0; }, 5000)) << "the browser stayed";
    EXPECT_TRUE(TracedMessages(r.Copy.TraceFile()).isEmpty()) << TracedMessages(r.Copy.TraceFile()).join('\n').toStdString();
    ExpectNoTracedHoldOver(r.Copy.TraceFile(), from, kBoundMs, "open from server at a silent server");
    QuitByKeys(r.X.Display, r.Window, r.Q, 20000);
}

// A long line arriving by a paste (2 MB and 20 MB of one-line JSON, copied from the opened file into a new
// document), then keys at a row's end and at the text's end, and Save As: no hold over the bound.
TEST(StallsXvfb, APastedLongLineTakesKeysAndSaves) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    for (const int objects : {31000, 310000}) {
        SCOPED_TRACE(objects);
        // The 20 MB paste takes 160-180 ms on a quiet core, beside a whole test run on two cores more than the bound:
        // it runs with the heavy runs (where the corpus is), the 2 MB one always.
        if (objects > 100000 && !QFileInfo::exists(Corpus() + "/oneline.json")) {
            std::cout << "the 20 MB paste runs with the corpus's heavy runs (" << Corpus().toStdString() << ")\n";
            continue;
        }
        TStallRun r;
        const QString big = r.Copy.Root() + "/docs/big.json", saved = r.Copy.Root() + "/docs/pasted.json";
        QByteArray json = "[";
        for (int i = 0; i < objects; ++i)
            json += (i ? ", " : "") + QByteArray("{\"id\": ") + QByteArray::number(i) + ", \"name\": \"item " +
                    QByteArray::number(i) + "\", \"tags\": [\"a\", \"b\"], \"v\": " + QByteArray::number(i % 997) + "}";
        json += "]";
        PutTestFile(big, json);
        ASSERT_TRUE(r.Start(QString(), {big})) << r.Trace().right(2000).toStdString();
        ASSERT_TRUE(r.Keys({"ctrl+a", "ctrl+c", "ctrl+n"}));
        ASSERT_TRUE(WaitFor([&] { return r.Trace().contains("NewTextFile() - "); }, 30000)) << r.Trace().right(1500).toStdString();
        QThread::msleep(300);
        const qsizetype from = r.Mark();
        ASSERT_TRUE(r.Keys({"ctrl+v", "ctrl+Home", "Down", "End", "Z", "ctrl+End", "Q", "ctrl+s"}));
        ASSERT_TRUE(AnswerNameDialog(r.X.Display, "^Save As$", saved)) << "no Save As dialog";
        ASSERT_TRUE(WaitFor([&] { return QFileInfo(saved).size() == json.size() + 2; }, 120000)) << QFileInfo(saved).size();
        // The Save As writes the whole text on the window thread, as every save does: the save's own bound.
        r.ExpectNoHoldOver(from, kBoundMs, (QByteArray("pasted line of ") + QByteArray::number(json.size())).constData(), 1500);
    }
}

// The Markdown preview of an 845 KB page: the bottom panel opens, the page is converted and shown, and a word typed
// reaches it.
TEST(StallsXvfb, MarkdownPreviewOfALargePage) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TStallRun r;
    const QString md = r.Copy.Root() + "/docs/notes.md";
    QByteArray text;
    for (int i = 0; text.size() < 845 * 1024; ++i)
        text += "## Section " + QByteArray::number(i) + "\n\nSome *text* with `code`, a [link](http://127.0.0.1/" +
                QByteArray::number(i) + ") and **bold** words in a paragraph long enough to wrap on the page.\n\n" +
                "- item one\n- item two\n\n| a | b |\n|---|---|\n| " + QByteArray::number(i) + " | x |\n\n" +
                "```cpp\nint f" + QByteArray::number(i) + "() { return " + QByteArray::number(i) + "; }\n```\n\n";
    PutTestFile(md, text);
    // While the typed keys convert the page, the disk is slow to flush (the page lies in the data folder).
    r.SlowDisk();
    ASSERT_TRUE(r.Start(QString(), {md})) << r.Trace().right(2000).toStdString();
    QThread::msleep(300);
    const qsizetype from = r.Mark();
    const QString page = r.Copy.DataFolder + "/temp/_qvtemp_mkfile.htm";  // the temporary folder, not the user's
    ASSERT_TRUE(r.Keys({"shift+F10"}));
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(from).contains("Web page loaded | Ok=1"); }, 120000))
        << r.Trace().mid(from).right(2000).toStdString();
    EXPECT_TRUE(ReadAll(page).contains("<h2>Section 100</h2>"));
    // The engine's first start in the process (its libraries, its processes, the first page and its first paint)
    // has a bound of its own, as the 100 MB load has.
    r.ExpectNoHoldOver(from, kEngineStartMs, "markdown preview opens");
    ASSERT_TRUE(r.SlowDiskFrom());
    const qsizetype typed = r.Mark();
    ASSERT_TRUE(r.Keys({"ctrl+End"}));
    Xdotool(r.X.Display, {"type", "--delay", "40", "zebra"}, 10000);
    EXPECT_TRUE(WaitFor([&] { return ReadAll(page).contains("zebra"); }, 60000)) << "the typed word reaches the page";
    if (qEnvironmentVariableIsSet("QV_E2E_SHOTS"))
        SaveScreenshot(r.X.Display, qEnvironmentVariable("QV_E2E_SHOTS") + "/stalls-markdown-preview.png");
    // Each change converts the page anew, beside the window thread: the keys hold the window no longer than in
    // any other document.
    r.ExpectNoHoldOver(typed, kKeyBoundMs, "markdown preview follows typing");
}

// A language server that floods its error output (the scripted fake server writes numbered lines, at least 3 MB
// and on until the typed key reaches it), with its log on and no log file, so that its lines go to the message
// panel: the typed keys reach the server while the flood goes on, the window is held no longer than a key's bound
// throughout, and the panel keeps a bounded number of rows, the flood's last line among them.
TEST(StallsXvfb, AServerFloodingItsErrorOutputLeavesTheWindowAnswering) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TStallRun r;
    ASSERT_TRUE(r.Copy.Ok);
    r.Copy.EnableTrace(true);
    ASSERT_TRUE(r.Copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n[EditorMisc]\r\nDocSwitchEnable=0\r\n")));
    const QString proj = r.Copy.Root() + "/proj", script = proj + "/flood.script", file = proj + "/main.cpp";
    PutTestFile(script, "reply initialize {\"capabilities\":{\"textDocumentSync\":{\"openClose\":true,\"change\":2}}}\n"
                        "flood-until textDocument/didChange 3000000\n");
    PutTestFile(file, "int main() {\n    return 0;\n}\n");
    const QString cfg = QStringLiteral("[Project]\r\nVersion=6\r\n[LSP]\r\nCount=1\r\n[LSP0]\r\nServerName=fake\r\nServerPath=%1\r\n"
                                       "Arguments=%2\r\nExtensions=cpp|\r\nCommandline=1\r\nPathList=%3\r\nEnableLogFile=1\r\n")
                            .arg(QvFakeLspServerExe(), script, proj);
    PutTestFile(proj + "/p.qvproj", ("[Settings]\r\n" + proj + "/p.qvpcfg\r\n\r\n[OpenFiles]\r\n\r\n").toUtf8());
    PutTestFile(proj + "/p.qvpcfg", Utf16WithMark(cfg));
    ASSERT_TRUE(r.X.Start());
    r.Copy.Start(r.Q, {proj + "/p.qvproj", file}, r.Copy.Environment("xcb", r.X.Display));
    ASSERT_TRUE(WaitFor([&] { return (r.Window = QuillonWindow(r.X.Display)) != 0; }, 60000));
    // The flood starts with the server: its first line in the panel.
    ASSERT_TRUE(WaitFor([&] {
        AnswerShown(r.X.Display, "^Confirm");
        return r.Trace().contains("LSP - Log: flood line 1\r\n");
    }, 60000)) << r.Trace().right(2000).toStdString();
    const qsizetype from = r.Mark();
    ASSERT_TRUE(r.Keys({"ctrl+End", "x"}));
    ASSERT_TRUE(WaitFor([&] { return r.Trace().mid(from).contains("LSP - Log: flood done"); }, 60000))
        << r.Trace().mid(from).right(2000).toStdString();
    const QString trace = r.Trace().mid(from);
    // A flood that had ended by itself would show its 3 MB of lines (more than 150,000) whole or counted.
    const QStringList lines = CompleteTraceLines(trace);
    qint64 last = 0;
    for (const QString& l : lines)
        if (l.startsWith("LSP - Log: flood line ")) last = std::max<qint64>(last, l.mid(22).toLongLong());
    EXPECT_GT(last, 150000) << "the flood went on until the key reached the server";
    EXPECT_TRUE(trace.contains(" lines of its error output are not shown here.")) << "what was left out is told";
    r.ExpectNoHoldOver(from, kKeyBoundMs, "server flooding its error output");
    // The panel: bounded, and its last row the flood's last line.
    QString panel;
    ASSERT_TRUE(WaitFor([&] {
        const QStringList now = CompleteTraceLines(r.Trace().mid(from));
        for (auto it = now.crbegin(); it != now.crend(); ++it)
            if (it->startsWith("MessageListBox | ")) {
                panel = it->trimmed();
                break;
            }
        return panel.endsWith(" / Log: flood done");
    }, 30000)) << panel.right(600).toStdString();
    EXPECT_LE(panel.count(" / ") + 1, 20000);
    if (qEnvironmentVariableIsSet("QV_E2E_SHOTS"))
        SaveScreenshot(r.X.Display, qEnvironmentVariable("QV_E2E_SHOTS") + "/stalls-server-flood.png");
    Keys(r.X.Display, r.Window, {"ctrl+q"});
    WaitFor([&] { return AnswerShown(r.X.Display, "^Qv Quillon Message", "n") > 0 || r.Q->state() != QProcess::Running; }, 20000);
    r.Q->waitForFinished(20000);
    EXPECT_EQ(r.Q->state(), QProcess::NotRunning);
}
