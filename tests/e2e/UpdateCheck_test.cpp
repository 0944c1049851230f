// The real program under Xvfb against the HTTPS test server on loopback, with no settings but UpdateServer,
// CAFile and UpdatePublicKey: Help > Check for updates, the download of the installer, Install starting the
// served test installer (a script writing a marker file) and the program ending; a tampered installer and a
// missing public key start nothing and leave "updates" empty.
#include "E2eSupport.h"
#include "HttpsTestServer.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace e2e;

namespace {

struct TUpdateRun {
    QvHttpsServer& S = QvHttpsServer::Get();
    QString Prefix;  // below the server's root
    QString Marker;

    // The version file (release 200, above the program's build) and the portable copy's installer, signed; a
    // tampered installer is changed after signing.
    QString Serve(const QString& Name, bool Tampered) {
        Prefix = Name;
        Marker = S.Root() + "/" + Name + "-marker";
        QFile::remove(Marker);
        const QByteArray script = "#!/bin/sh\necho \"$@\" > '" + Marker.toUtf8() + "'\n";
        const QString installer = S.WriteFile(Name + "/downloads/qv-portable.exe", script + QByteArray(200000, '#') + "\n");
        const QString sig = S.SignFileDigest(installer);
        if (Tampered) S.WriteFile(Name + "/downloads/qv-portable.exe", script + "echo changed\n");
        S.WriteFile(Name + "/info/version.ini", "AvailableRelease=200\r\nAvailableReleaseString=Quillon 0.2.0\r\n"
                                                "AvailableBeta=0\r\nSignature/qv-portable.exe=" + sig.toLatin1() +
                                                    "\r\n[RecentChanges]\r\n- verified updates\r\n");
        return S.BaseUrl() + "/" + Name;
    }
};

// Help > Check for updates; the dialog's window.
qulonglong OpenUpdateDialog(const QString& Display, qulonglong Window, const QString& TraceFile) {
    qulonglong dialog = 0;
    if (ChooseMenuEntry(Display, Window, TraceFile, {"HelpMenu", "mHelpCheckUpdate"}))
        WaitFor([&] { return (dialog = WindowByName(Display, "^Check for Updates$")) != 0; }, 20000);
    return dialog;
}

}  // namespace

TEST(UpdateCheckXvfb, TheVerifiedInstallerStartsAndTheProgramEnds) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TUpdateRun run;
    if (!run.S.SkipReason().isEmpty()) GTEST_SKIP() << run.S.SkipReason().toStdString();
    const QString key = run.S.MakeSigningKey();
    ASSERT_FALSE(key.isEmpty());
    const QString server = run.Serve("good", false);
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nUpdateServer=" + server + "\r\nCAFile=" + run.S.CaFile() +
                                       "\r\nUpdatePublicKey=" + key + "\r\n"));
    TChild process;
    copy.Start(process, {}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("StartupTimer() - Done!"); }, 60000));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    const qulonglong dialog = OpenUpdateDialog(x.Display, window, copy.TraceFile());
    ASSERT_NE(dialog, 0u) << "Help > Check for updates did not open the dialog";
    ASSERT_TRUE(WaitFor([&] { return run.S.RequestLog().contains("/good/info/version.ini"); }, 10000));
    // The answer taken in: its button is there for Alt+F.
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("UpdateForm - Checked | Update=1"); }, 20000));
    // A major update (build 200 against the program's): "Download full version" (Alt+F).
    Keys(x.Display, dialog, {"alt+f"});
    const QString file = copy.DataFolder + "/updates/qv-portable.exe";
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(file).isExecutable(); }, 20000)) << "the installer did not arrive verified";
    QThread::msleep(500);
    Keys(x.Display, dialog, {"alt+i"});
    // The shell creates the marker before its echo writes the line: wait for the whole line, not the file.
    ASSERT_TRUE(WaitFor([&] { return ReadAll(run.Marker).endsWith('\n'); }, 20000))
        << "Install did not start the installer";
    EXPECT_EQ(ReadAll(run.Marker).trimmed(), "/DIR=" + copy.DataFolder.toUtf8());
    // waitForFinished answers false for a process whose end was already taken (by an earlier wait).
    EXPECT_TRUE(process->state() == QProcess::NotRunning || process->waitForFinished(20000))
        << "the program did not end";
}

TEST(UpdateCheckXvfb, ATamperedInstallerOrNoPublicKeyStartsNothing) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TUpdateRun run;
    if (!run.S.SkipReason().isEmpty()) GTEST_SKIP() << run.S.SkipReason().toStdString();
    const QString key = run.S.MakeSigningKey();
    ASSERT_FALSE(key.isEmpty());
    for (const bool tampered : {true, false}) {
        SCOPED_TRACE(tampered ? "tampered installer" : "no public key");
        const QString name = tampered ? "tampered" : "nokey";
        const QString server = run.Serve(name, tampered);
        TXvfb x;
        ASSERT_TRUE(x.Start());
        TPortableCopy copy;
        ASSERT_TRUE(copy.Ok);
        copy.EnableTrace(true);
        ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nUpdateServer=" + server + "\r\nCAFile=" + run.S.CaFile() +
                                           "\r\nUpdatePublicKey=" + (tampered ? key : QString()) + "\r\n"));
        TChild process;
        copy.Start(process, {}, copy.Environment("xcb", x.Display));
        ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("StartupTimer() - Done!"); }, 60000));
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
        const qulonglong dialog = OpenUpdateDialog(x.Display, window, copy.TraceFile());
        ASSERT_NE(dialog, 0u);
        ASSERT_TRUE(WaitFor([&] { return run.S.RequestLog().contains("/" + name + "/info/version.ini"); }, 10000));
        ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("UpdateForm - Checked | Update=1"); }, 20000));
        Keys(x.Display, dialog, {"alt+f"});
        ASSERT_TRUE(WaitFor([&] { return run.S.RequestLog().contains("/" + name + "/downloads/qv-portable.exe"); }, 10000));
        ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("UpdateForm - Download refused"); }, 20000));
        EXPECT_TRUE(QDir(copy.DataFolder + "/updates").entryList(QDir::Files | QDir::Hidden).isEmpty());
        // No Install button: Alt+I does nothing.
        Keys(x.Display, dialog, {"alt+i"});
        QThread::msleep(1500);
        EXPECT_FALSE(QFileInfo::exists(run.Marker));
        EXPECT_EQ(process->state(), QProcess::Running);
        // The dialog closes and the program then ends by its own command (the dialog is modal: a quit key sent
        // past it does nothing).
        Keys(x.Display, dialog, {"Escape"});
        ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Check for Updates$") == 0; }, 10000));
        QuitByKeys(x.Display, window, process, 8000);
        EXPECT_EQ(process->state(), QProcess::NotRunning);
    }
}
