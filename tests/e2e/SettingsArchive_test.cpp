// The real program under Xvfb, as a new user exports and imports settings and adds a file association:
// Environment > Export... with only the keyboard shortcuts, the archive shown through the desktop's file manager
// (its D-Bus call recorded on a private bus), Environment > Import... restarting into a new instance; archives
// reaching outside the staging folder refused; File > Associations writing and removing our desktop entry.
#include "E2eSupport.h"
#include "tests/support/SessionBus.h"
#include "tests/support/TestFiles.h"

#include <archive.h>
#include <archive_entry.h>

#include <gtest/gtest.h>

#include <csignal>
#include <set>

using namespace e2e;

namespace SettingsArchive_test {

struct TRun {
    TChild Process;
    qulonglong Window = 0;
};

bool StartAndShow(TPortableCopy& Copy, TRun& Run, const QProcessEnvironment& Env, int Nth) {
    Copy.Start(Run.Process, {}, Env);
    if (!WaitFor([&] { return ReadAll(Copy.TraceFile()).count("StartupTimer() - Done!") >= Nth; }, 60000)) return false;
    return WaitFor([&] { return (Run.Window = QuillonWindow(Env.value("DISPLAY"))) != 0; }, 20000);
}

// Environment > Export... or Import...; the export dialog's window (0 for Import, or when it did not open).
qulonglong OpenArchiveDialog(const QString& Display, qulonglong Window, const QString& TraceFile, bool Import) {
    EXPECT_TRUE(ChooseMenuEntry(Display, Window, TraceFile, {"OptionsMenu", Import ? "OptionsImport" : "OptionsExport"}));
    if (Import) return 0;
    qulonglong dlg = 0;
    WaitFor([&] { return (dlg = WindowByName(Display, "^Export$")) != 0; }, 10000);
    return dlg;
}

// The check list of the export dialog: Space flips the current item, Down goes on; Wanted the items to leave
// checked (the dialog starts with all but the fourth checked).
void CheckOnly(const QString& Display, qulonglong Dialog, const std::set<int>& Wanted) {
    QStringList keys;
    for (int i = 0; i < 12; ++i) {
        const bool now = i != 4;
        if (now != bool(Wanted.count(i))) keys << "space";
        keys << "Down";
    }
    Xdotool(Display, {"windowfocus", "--sync", QString::number(Dialog)}, 5000);
    QThread::msleep(300);
    Xdotool(Display, QStringList{"key", "--delay", "40"} + keys, 20000);
}

QByteArray ArchiveText(const QString& Zip, const QString& Entry) {
    QProcess p;
    p.start("bsdtar", {"-xOf", Zip, Entry});
    p.waitForFinished(10000);
    return p.readAllStandardOutput();
}

QStringList ArchiveNames(const QString& Zip) {
    QProcess p;
    p.start("bsdtar", {"-tf", Zip});
    p.waitForFinished(10000);
    QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    out.sort();
    return out;
}

// A ZIP with one entry, as a hostile archive would carry it.
void HostileZip(const QString& Path, const QByteArray& Name, int Type, const QByteArray& Link = {}) {
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open_filename(a, QFile::encodeName(Path).constData());
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, "_cbStates.txt");
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    const QByteArray states = QByteArray("-1\r\n").repeated(12);
    archive_entry_set_size(e, states.size());
    archive_write_header(a, e);
    archive_write_data(a, states.constData(), size_t(states.size()));
    archive_entry_clear(e);
    archive_entry_set_pathname(e, Name.constData());
    archive_entry_set_filetype(e, Type);
    archive_entry_set_perm(e, 0644);
    if (!Link.isEmpty()) archive_entry_set_symlink(e, Link.constData());
    archive_entry_set_size(e, Type == AE_IFREG ? 4 : 0);
    archive_write_header(a, e);
    if (Type == AE_IFREG) archive_write_data(a, "evil", 4);
    archive_entry_free(e);
    archive_write_close(a);
    archive_write_free(a);
}

}  // namespace SettingsArchive_test

using namespace SettingsArchive_test;

TEST(SettingsArchiveXvfb, ExportKeyboardOnlyImportRestartsAndHostileArchivesAreRefused) {
    if (!TXvfb::Available() || QStandardPaths::findExecutable("bsdtar").isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool or bsdtar is not installed";
    TPrivateSessionBus bus;
    if (!bus.Ok()) GTEST_SKIP() << "no dbus-daemon";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(""));
    // The desktop's file manager: a monitor on the private bus records the call; the opener fallback is a stub.
    QProcess monitor;
    monitor.start("dbus-monitor", {"--address", bus.Address, "type='method_call',interface='org.freedesktop.FileManager1'"});
    ASSERT_TRUE(monitor.waitForStarted(5000));
    const QString bin = copy.Root() + "/bin";
    PutTestFile(bin + "/xdg-open", "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(bin + "/xdg-open", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = copy.Environment("xcb", x.Display);
    env.insert("PATH", bin + ":" + env.value("PATH"));
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus.Address);
    const QString zip = copy.Root() + "/x.zip";
    const QString kbd = copy.DataFolder + "/Data/Quillon.kbd";
    QByteArray exportedKbd;
    qint64 newPid = 0;
    {
        SettingsArchive_test::TRun run;
        ASSERT_TRUE(StartAndShow(copy, run, env, 1));
        ASSERT_TRUE(WaitFor([&] { return QFile::exists(kbd); }, 10000));
        exportedKbd = ReadAll(kbd);
        const qulonglong dlg = OpenArchiveDialog(x.Display, run.Window, copy.TraceFile(), false);
        ASSERT_NE(dlg, 0u);
        CheckOnly(x.Display, dlg, {2});
        Xdotool(x.Display, {"key", "--delay", "100", "Tab", "Return"});
        ASSERT_TRUE(AnswerNameDialog(x.Display, "^Save As$", copy.Root() + "/x"));
        ASSERT_TRUE(WaitFor([&] { return QFile::exists(zip) && WindowByName(x.Display, "^Export$") == 0; }, 20000));
        EXPECT_EQ(ArchiveNames(zip), (QStringList{"Data/", "Data/Quillon.kbd", "_cbStates.txt"}));
        EXPECT_EQ(ArchiveText(zip, "_cbStates.txt"), QByteArray("0\r\n0\r\n-1\r\n") + QByteArray("0\r\n").repeated(9));
        EXPECT_EQ(ArchiveText(zip, "Data/Quillon.kbd"), exportedKbd);
        EXPECT_TRUE(WaitFor([&] {
            monitor.waitForReadyRead(100);
            return monitor.peek(1 << 20).contains("ShowItems") && monitor.peek(1 << 20).contains("x.zip");
        }, 10000)) << monitor.peek(1 << 20).constData();

        // Hostile archives: each gives a message, nothing lands outside the staging folder and nothing restarts.
        const struct {
            const char* File;
            QByteArray Name;
            int Type;
            QByteArray Link;
        } hostile[] = {{"dotdot.zip", "../x", AE_IFREG, {}},
                       {"absolute.zip", QFile::encodeName(copy.Root() + "/abs-x"), AE_IFREG, {}},
                       {"link.zip", "Data/l", AE_IFLNK, "/etc/passwd"},
                       {"clips.zip", "Data/Clips", AE_IFLNK, ".."}};
        for (const auto& h : hostile) {
            SCOPED_TRACE(h.File);
            const QString path = copy.Root() + "/" + h.File;
            HostileZip(path, h.Name, h.Type, h.Link);
            const int before = TracedMessages(copy.TraceFile()).size();
            OpenArchiveDialog(x.Display, run.Window, copy.TraceFile(), true);
            ASSERT_TRUE(AnswerNameDialog(x.Display, "^Open$", path));
            ASSERT_TRUE(WaitFor([&] { return TracedMessages(copy.TraceFile()).size() > before; }, 10000));
            EXPECT_TRUE(ReadAll(copy.TraceFile()).contains(QFile::encodeName(path)));  // the message names the archive
            WaitFor([&] { return AnswerShown(x.Display, "^Quillon$") > 0; }, 5000);
            EXPECT_FALSE(QFile::exists(copy.DataFolder + "/temp/x"));
            EXPECT_FALSE(QFile::exists(copy.Root() + "/abs-x"));
            EXPECT_FALSE(QFileInfo::exists(copy.DataFolder + "/temp/_QvTemp"));
            EXPECT_EQ(WindowByName(x.Display, "^Import$"), 0u);
            EXPECT_EQ(run.Process->state(), QProcess::Running);
        }

        // Item 4 ticked: the warning, and an archive only its owner can read.
        const qulonglong dlg2 = OpenArchiveDialog(x.Display, run.Window, copy.TraceFile(), false);
        ASSERT_NE(dlg2, 0u);
        const int before = TracedMessages(copy.TraceFile()).size();
        CheckOnly(x.Display, dlg2, {2, 4});
        EXPECT_TRUE(WaitFor([&] { return TracedMessages(copy.TraceFile()).size() > before; }, 10000));
        WaitFor([&] { return AnswerShown(x.Display, "^Quillon$") > 0; }, 5000);
        QThread::msleep(300);
        Xdotool(x.Display, {"windowfocus", "--sync", QString::number(dlg2)}, 5000);
        Xdotool(x.Display, {"key", "--delay", "100", "Tab", "Return"});
        ASSERT_TRUE(AnswerNameDialog(x.Display, "^Save As$", copy.Root() + "/secret.zip"));
        ASSERT_TRUE(WaitFor([&] { return QFile::exists(copy.Root() + "/secret.zip"); }, 20000));
        EXPECT_EQ(QFileInfo(copy.Root() + "/secret.zip").permissions() &
                      (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                  QFileDevice::Permissions());

        // A changed shortcut file, then the import of x.zip: a new instance with /MULTI, the old one ends.
        PutTestFile(kbd, "changed");
        const QByteArray settingsBefore = ReadAll(copy.DataFolder + "/Quillon.ini");
        OpenArchiveDialog(x.Display, run.Window, copy.TraceFile(), true);
        ASSERT_TRUE(AnswerNameDialog(x.Display, "^Open$", zip));
        qulonglong im = 0;
        ASSERT_TRUE(WaitFor([&] { return (im = WindowByName(x.Display, "^Import$")) != 0; }, 10000));
        Xdotool(x.Display, {"windowfocus", "--sync", QString::number(im)}, 5000);
        QThread::msleep(300);
        Xdotool(x.Display, {"key", "--delay", "100", "Tab", "Return"});
        ASSERT_TRUE(run.Process->waitForFinished(30000));
        EXPECT_EQ(ReadAll(kbd), exportedKbd);
        EXPECT_EQ(ReadAll(copy.DataFolder + "/Quillon.ini"), settingsBefore);  // the old instance wrote no settings
        EXPECT_TRUE(ReadAll(copy.TraceFile()).contains("RestartApplication() - New instance started!"));
    }
    // The new instance: started by the old one, found by its window; asked to quit, then ended by its id.
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] {
        window = QuillonWindow(x.Display);
        return window != 0 && ReadAll(copy.TraceFile()).count("StartupTimer() - Done!") >= 2;
    }, 60000));
    newPid = Xdotool(x.Display, {"getwindowpid", QString::number(window)}, 3000).trimmed().toLongLong();
    EXPECT_TRUE(QFile(QString("/proc/%1/cmdline").arg(newPid)).open(QIODevice::ReadOnly));
    {
        QFile cmd(QString("/proc/%1/cmdline").arg(newPid));
        cmd.open(QIODevice::ReadOnly);
        EXPECT_TRUE(cmd.readAll().contains("/MULTI"));
    }
    EXPECT_EQ(ReadAll(kbd), exportedKbd);
    for (int i = 0; i < 3 && QFileInfo::exists(QString("/proc/%1").arg(newPid)); ++i) {
        Keys(x.Display, window, {"ctrl+q"});
        WaitFor([&] { return !QFileInfo::exists(QString("/proc/%1").arg(newPid)); }, 5000);
    }
    if (newPid > 0 && QFileInfo::exists(QString("/proc/%1").arg(newPid))) ::kill(pid_t(newPid), SIGKILL);
    monitor.kill();
    monitor.waitForFinished(3000);
}

namespace SettingsArchive_test {

// xdg-mime as the test asks it, in the same XDG folders; the GNOME path asks gio, which reads our MIME package.
QString XdgMime(const QProcessEnvironment& Env, const QStringList& Arguments) {
    QProcess p;
    QProcessEnvironment e = Env;
    e.insert("XDG_CURRENT_DESKTOP", "GNOME");
    p.setProcessEnvironment(e);
    p.start("xdg-mime", Arguments);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Types Text into the settings search box and takes the first entry: the focus lands on its control.
void SearchSettings(const QString& Display, qulonglong Dialog, const QString& Text) {
    Xdotool(Display, {"windowfocus", "--sync", QString::number(Dialog)}, 5000);
    Xdotool(Display, {"mousemove", "--window", QString::number(Dialog), "120", "18", "click", "1"}, 5000);
    QThread::msleep(200);
    Xdotool(Display, {"type", "--delay", "10", Text}, 10000);
    QThread::msleep(500);
    Xdotool(Display, {"key", "Return"}, 5000);
    QThread::msleep(500);
}

}  // namespace SettingsArchive_test

TEST(SettingsArchiveXvfb, FileAssociationsAddAnIconAndDeleteInPrivateXdgFolders) {
    if (!TXvfb::Available() || QStandardPaths::findExecutable("xdg-mime").isEmpty() ||
        QStandardPaths::findExecutable("update-mime-database").isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool, xdg-mime or update-mime-database is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLanguage=eng.ini\r\n")));
    const QString data = copy.Root() + "/xdg-data", config = copy.Root() + "/xdg-config";
    QDir().mkpath(data);
    QDir().mkpath(config);
    QProcessEnvironment env = copy.Environment("xcb", x.Display);
    env.insert("XDG_DATA_HOME", data);
    env.insert("XDG_CONFIG_HOME", config);
    const QString desktop = data + "/applications/QvQuillon.qvtest.desktop";
    const QString package = data + "/mime/packages/QvQuillon.qvtest.xml";
    const QString mimeapps = config + "/mimeapps.list";
    TChild q;
    copy.Start(q, {}, env);
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    QThread::msleep(500);
    const qulonglong dialog = OpenSettingsDialog(x.Display, window, copy.TraceFile());
    ASSERT_NE(dialog, 0u);
    // The list, Tab to the extension box, "qvtest", Tab to Add.
    SearchSettings(x.Display, dialog, "Association");
    Xdotool(x.Display, {"key", "--delay", "100", "Tab"});
    Xdotool(x.Display, {"type", "--delay", "20", "qvtest"});
    Xdotool(x.Display, {"key", "--delay", "100", "Tab", "space"});
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(desktop) && QFile::exists(package); }, 10000));
    EXPECT_TRUE(ReadAll(desktop).contains("Name=qvtest file\n"));
    EXPECT_TRUE(ReadAll(desktop).contains("X-QvQuillon-ImageIndex=-1\n"));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(mimeapps).contains("QvQuillon.qvtest.desktop"); }, 10000));
    PutTestFile(copy.Root() + "/a.qvtest", "some text\n");
    EXPECT_EQ(XdgMime(env, {"query", "filetype", copy.Root() + "/a.qvtest"}), "application/x-qvquillon-qvtest");
    EXPECT_EQ(XdgMime(env, {"query", "default", "application/x-qvquillon-qvtest"}), "QvQuillon.qvtest.desktop");
    // The row chosen in the list, Tab past the box and Delete to the icon button: its menu, picture 3.
    SearchSettings(x.Display, dialog, "Association");
    Xdotool(x.Display, {"key", "--delay", "150", "Down", "Tab", "Tab", "Tab"});
    ASSERT_TRUE(ChooseInMenu(x.Display, copy.TraceFile(), [&] { Xdotool(x.Display, {"key", "space"}); }, {"popAssociate", "AssociateImage3"}));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(desktop).contains("X-QvQuillon-ImageIndex=3\n"); }, 10000))
        << ReadAll(desktop).constData();
    EXPECT_TRUE(ReadAll(desktop).contains("/Data/icons/3.png\n"))
        << ReadAll(desktop).constData();
    // Back to Delete.
    Xdotool(x.Display, {"key", "--delay", "150", "shift+Tab", "space"});
    EXPECT_TRUE(WaitFor([&] { return !QFile::exists(desktop) && !QFile::exists(package); }, 10000));
    // The default list is rewritten after the files go.
    EXPECT_TRUE(WaitFor([&] { return !ReadAll(mimeapps).contains("qvtest"); }, 10000)) << ReadAll(mimeapps).constData();
    EXPECT_NE(XdgMime(env, {"query", "default", "application/x-qvquillon-qvtest"}), "QvQuillon.qvtest.desktop");
    Xdotool(x.Display, {"key", "Escape"});
    q.Kill();
}
