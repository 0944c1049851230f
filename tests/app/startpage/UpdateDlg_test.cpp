// The update dialog against the HTTPS test server: the check on request and the automatic one, the download, the
// verified installer and the refused ones, no server, an untrusted server, and Close during a download.
#include "app/startpage/UpdateDlg.h"

#include "HttpsTestServer.h"
#include "common/MemIni.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace UpdateDlgTest {

// Runs a real form whose checks and downloads finish in the background, so each test starts one,
// pumps events with WaitFor until the form reports it done, and then reads the list, the buttons,
// the settings and the "updates" folder. The fixture serves a version file with a signed installer
// and replaces the host's actions with counters, so no installer is ever run. Settings must be
// written before the step that uses them, and the form shares the fixture's settings object.
bool WaitFor(const std::function<bool()>& Done, int LimitMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!Done() && clock.elapsed() < LimitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents leaves deleteLater objects alone when no event loop is running, so they
        // are deleted explicitly here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    }
    // Asked once more, so that a condition met just as the time ran out still counts. With a Done
    // that is always false the function is a plain delay that keeps events moving.
    return Done();
}

// Form holds a raw pointer to Ini and works in the folder of Data. Both are declared before it and
// so outlive it.
struct TUpdateFixture : ::testing::Test {
    QvHttpsServer& S = QvHttpsServer::Get();
    QTemporaryDir Data;
    std::unique_ptr<TMemIniFileW> Ini;
    std::unique_ptr<TUpdateForm> Form;
    QString PublicKey;
    int Saved = 0, Started = 0;
    QStringList Notices;
    void SetUp() override {
        // A skip in SetUp also skips the test body, so tests may rely on the server and the key.
        if (!S.SkipReason().isEmpty()) GTEST_SKIP() << S.SkipReason().toStdString();
        PublicKey = S.MakeSigningKey();
        if (PublicKey.isEmpty()) GTEST_SKIP() << "openssl cannot make Ed25519 keys";
        Ini = std::make_unique<TMemIniFileW>(Data.path() + "/Quillon.ini", 1200);
        SetServer(S.BaseUrl());
        Ini->WriteString("Customize", "CAFile", S.CaFile());
        Ini->WriteString("Customize", "UpdatePublicKey", PublicKey);
    }
    void SetServer(const QString& Url) { Ini->WriteString("Customize", "UpdateServer", Url); }
    void MakeForm(bool Installed = true) {
        TUpdateHost h;
        h.Text = [](const QString& Section, const QString& Key) { return "[" + Section + " " + Key + "]"; };
        h.Settings = Ini.get();
        // Only counts; the tests read the stored values back from Ini itself, not from the disk.
        h.SaveSettings = [this] { ++Saved; };
        h.ProgramClosing = [] { return false; };
        h.InstallUpdate = [this](const QString& Notice, const QString& Label) { Notices << Notice + "|" + Label; };
        h.RunInstallAndExit = [this] { ++Started; };
        h.DataFolder = Data.path();
        h.Installed = Installed;
        h.Build = 16602;
        Form = std::make_unique<TUpdateForm>(std::move(h));
    }
    // The version file below Prefix, and the installer with its signature (Tampered: the served file differs).
    void Serve(int Release, const QString& Prefix = "", bool Tampered = false, const QString& Installer = "/qv-update.exe") {
        const QByteArray body = "#!/bin/sh\necho installed > \"$(dirname \"$0\")/marker\"\n";
        const QString path = S.WriteFile(Prefix + "downloads" + Installer, body);
        // Signed before the tampered body overwrites the same path. The other order would give the
        // changed file a valid signature.
        const QString sig = S.SignFileDigest(path);
        if (Tampered) S.WriteFile(Prefix + "downloads" + Installer, body + "rm -rf ~\n");
        // The signature's key is "Signature" plus the installer path, for example
        // "Signature/qv-update.exe". A form that asks for another installer finds no signature
        // under its key.
        S.WriteFile(Prefix + "info/version.ini",
                    "AvailableRelease=" + QByteArray::number(Release) + "\r\nAvailableReleaseString=Quillon " +
                        QByteArray::number(Release) + "\r\nAvailableBeta=0\r\nSignature" + Installer.toUtf8() + "=" +
                        sig.toLatin1() + "\r\n[RecentChanges]\r\n- a fix\r\n- a feature\r\n");
    }
    QStringList Lines() const {
        QStringList l;
        for (int i = 0; i < Form->TntListBox1->count(); ++i) l << Form->TntListBox1->item(i)->text();
        return l;
    }
    // Hidden files are listed too, so a leftover dot file would also fail the checks for an empty
    // folder. A missing folder gives an empty list.
    QStringList Updates() const { return QDir(Data.path() + "/updates").entryList(QDir::Files | QDir::Hidden); }
    bool CheckDone() { return WaitFor([this] { return !Form->CheckRunning(); }); }
};

TEST_F(TUpdateFixture, OnRequestTheReleaseAndChangeLogShowAndTheVerifiedInstallerIsHandedOver) {
    Serve(16623);
    MakeForm();
    Form->ShowForm();
    Form->CheckForUpdate();
    // Read before any event is processed, so the worker's answer cannot have replaced the waiting
    // line yet.
    EXPECT_EQ(Lines(), QStringList{"[Addons 14100]"});
    ASSERT_TRUE(CheckDone());
    const QStringList lines = Lines();
    // The fixed indexes below need these lines, so a shorter list has to end the test here.
    ASSERT_GE(lines.size(), 4) << lines.join("|").toStdString();
    EXPECT_EQ(lines.at(0), "[Messages 14100]");
    EXPECT_EQ(lines.at(1), "Quillon 16623");
    EXPECT_TRUE(lines.contains("- a fix"));
    EXPECT_TRUE(lines.contains("- a feature"));
    EXPECT_TRUE(Form->btnUpdate->isVisible());
    EXPECT_FALSE(Form->btnBeta->isVisible());
    EXPECT_EQ(Form->btnUpdate->text(), "[Buttons 14100]");  // incremental: not the full version's caption
    EXPECT_EQ(Ini->ReadInteger("Customize", "AutoUpdateChecked", 0), 16623);
    EXPECT_TRUE(Notices.isEmpty());
    // A file left in "updates" goes first.
    QDir().mkpath(Data.path() + "/updates");
    // The listing after the download must hold the new installer alone, which proves that this
    // file was removed.
    QFile old(Data.path() + "/updates/old.exe");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    Form->btnUpdate->click();
    EXPECT_TRUE(Form->ProgressBar1->isVisible());
    EXPECT_EQ(Form->btnClose->text(), "[Buttons 101]");
    ASSERT_TRUE(WaitFor([this] { return !Form->DownloadRunning(); }));
    EXPECT_EQ(Lines().value(0), "[FTP 14101]");
    EXPECT_TRUE(Form->btnInstall->isVisible());
    EXPECT_FALSE(Form->btnUpdate->isVisible());
    EXPECT_EQ(Updates(), QStringList{"qv-update.exe"});
    EXPECT_EQ(Form->DownloadedFile(), Data.path() + "/updates/qv-update.exe");
    EXPECT_TRUE(QFileInfo(Form->DownloadedFile()).isExecutable());
    Form->btnInstall->click();
    EXPECT_EQ(Started, 1);
}

TEST_F(TUpdateFixture, ATamperedInstallerIsDeletedAndNeverOffered) {
    // Build 16602 to 16700 is a major step, and a portable copy then takes the full
    // "/qv-portable.exe", so that is the name served.
    Serve(16700, "", true, "/qv-portable.exe");
    MakeForm(false);
    Form->ShowForm();
    Form->CheckForUpdate();
    ASSERT_TRUE(CheckDone());
    EXPECT_EQ(Form->btnUpdate->text(), "[Misc 14100]");  // a major update
    Form->btnUpdate->click();
    ASSERT_TRUE(WaitFor([this] { return !Form->DownloadRunning(); }));
    // The first line reports the failure and the second its reason, which differs between a bad
    // signature and a missing key.
    EXPECT_EQ(Lines().value(0), "[Messages 14106]");
    EXPECT_EQ(Lines().value(1), "[Messages 14111]");
    EXPECT_FALSE(Form->btnInstall->isVisible());
    EXPECT_TRUE(Updates().isEmpty());
    // click() also works on a hidden button unless it is disabled, so this checks more than the
    // visibility above.
    Form->btnInstall->click();
    EXPECT_EQ(Started, 0);
}

TEST_F(TUpdateFixture, WithoutAPublicKeyNothingIsEverStarted) {
    Serve(16623);
    // The served signature is valid; the empty key alone must be enough to refuse the installer.
    Ini->WriteString("Customize", "UpdatePublicKey", "");
    MakeForm();
    Form->ShowForm();
    Form->CheckForUpdate();
    ASSERT_TRUE(CheckDone());
    Form->btnUpdate->click();
    ASSERT_TRUE(WaitFor([this] { return !Form->DownloadRunning(); }));
    EXPECT_EQ(Lines().value(1), "[Messages 14107]");
    EXPECT_FALSE(Form->btnInstall->isVisible());
    EXPECT_TRUE(Updates().isEmpty());
    EXPECT_EQ(Started, 0);
}

TEST_F(TUpdateFixture, TheAutomaticCheckAnnouncesOnceAndIsSilentForTheSameBuild) {
    Serve(16623);
    MakeForm();
    Form->CheckAndDisplayUpdate();
    ASSERT_TRUE(CheckDone());
    ASSERT_EQ(Notices, QStringList{"[Messages 14100]|Quillon 16623"});
    EXPECT_EQ(Ini->ReadInteger("Customize", "AutoUpdateChecked", 0), 16623);
    EXPECT_GE(Saved, 1);
    // The same build again: nothing.
    Notices.clear();
    Form->TntListBox1->clear();
    // The first check stored 16623, so the same newest build now counts as a repeat.
    Form->CheckAndDisplayUpdate();
    ASSERT_TRUE(CheckDone());
    EXPECT_TRUE(Notices.isEmpty());
    // Minor updates not wanted: checked, not announced.
    Serve(16624);
    Ini->WriteBool("Customize", "AutoUpdateCheckMinor", false);
    Form->CheckAndDisplayUpdate();
    ASSERT_TRUE(CheckDone());
    EXPECT_TRUE(Notices.isEmpty());
    // The build is stored although it was not announced, so a later automatic check treats 16624
    // as already seen.
    EXPECT_EQ(Ini->ReadInteger("Customize", "AutoUpdateChecked", 0), 16624);
    // Both checks off: no request at all.
    Ini->WriteBool("Customize", "AutoUpdateCheck", false);
    Form->CheckAndDisplayUpdate();
    // Asked without waiting: a check that had started would still be running here.
    EXPECT_FALSE(Form->CheckRunning());
}

TEST_F(TUpdateFixture, NoServerAndAnUntrustedServer) {
    SetServer("https://127.0.0.1:1");
    MakeForm();
    Form->CheckAndDisplayUpdate();
    ASSERT_TRUE(CheckDone());
    EXPECT_EQ(Lines(), QStringList{"[Messages 14104]"});
    // A failed check must store nothing, or the build would count as seen without ever having been
    // reported.
    EXPECT_FALSE(Ini->ValueExists("Customize", "AutoUpdateChecked"));
    EXPECT_TRUE(Notices.isEmpty());
    // The test server's certificate without the CA file: the TLS error shows.
    Serve(16623);
    SetServer(S.BaseUrl());
    // The form already exists, so this also shows that the server and the CA file are read for
    // each check and not once at creation.
    Ini->WriteString("Customize", "CAFile", "");
    Form->ShowForm();
    Form->CheckForUpdate();
    ASSERT_TRUE(CheckDone());
    ASSERT_EQ(Lines().size(), 1);
    EXPECT_NE(Lines().first(), "[Messages 14104]");
    EXPECT_TRUE(Lines().first().contains("certificate", Qt::CaseInsensitive)) << Lines().first().toStdString();
    EXPECT_FALSE(Form->btnUpdate->isVisible());
}

TEST_F(TUpdateFixture, CloseDuringTheDownloadDetachesTheWorker) {
    Serve(16623);
    MakeForm();
    Form->ShowForm();
    Form->CheckForUpdate();
    ASSERT_TRUE(CheckDone());
    // The installer through the slow path: a large file, 16 KB every 100 ms.
    S.WriteFile("downloads/qv-update.exe", QByteArray(4 << 20, 'x'));
    // Switched only after the check, so that the version file came quickly and just the download
    // is slow. 4 MB in 16 KB pieces makes 256 pieces, about 25 seconds, far longer than the waits
    // below.
    SetServer(S.BaseUrl() + "/slow");
    Form->btnUpdate->click();
    ASSERT_TRUE(Form->DownloadRunning());
    WaitFor([] { return false; }, 300);
    // Escape is the Close button.
    QTest::keyClick(Form->TntListBox1, Qt::Key_Escape);
    EXPECT_FALSE(Form->isVisible());
    // No events were processed since the key, so closing lets go of the worker instead of waiting
    // for it.
    EXPECT_FALSE(Form->DownloadRunning());
    // Gives the detached worker time to deliver a late result, which must neither offer the
    // installer nor leave a file.
    WaitFor([] { return false; }, 500);
    EXPECT_FALSE(Form->btnInstall->isVisible());
    EXPECT_TRUE(Updates().isEmpty()) << Updates().join(",").toStdString();
    // The dialog shows again with its buttons usable.
    Form->ShowForm();
    EXPECT_TRUE(Form->btnUpdate->isVisible());
    EXPECT_TRUE(Form->btnUpdate->isEnabled());
    EXPECT_TRUE(Form->cbMajorUpdates->isEnabled());
    Form.reset();
    // Events still queued by the worker are handled after the form is gone; one that reached the
    // deleted form would show up here.
    WaitFor([] { return false; }, 200);
}

}  // namespace UpdateDlgTest
