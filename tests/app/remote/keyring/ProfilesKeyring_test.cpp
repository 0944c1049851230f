// Profiles kept in a desktop keyring of the test's own (a private bus with gnome-keyring on it), set for this
// process before its first question to a keyring.
#include "app/remote/engine/RemoteProfiles.h"
#include "app/remote/engine/RemoteTransfer.h"
#include "platform/remote/FtpClient.h"
#include "platform/remote/Keyring.h"
#include "tests/support/RemoteTestServers.h"
#include "tests/support/TestKeyring.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The keyring of this process, for all its tests (the library keeps the bus it reached first).
TTestKeyring& ProcessKeyring() {
    static TTestKeyring* keyring = [] {
        auto* k = new TTestKeyring;
        if (k->Ok()) {
            const QProcessEnvironment env = k->Environment(QProcessEnvironment());
            for (const QString& n : env.keys()) qputenv(n.toLocal8Bit().constData(), env.value(n).toLocal8Bit());
        }
        return k;
    }();
    return *keyring;
}

// A profile renamed or copied in the profile list keeps its password: the entry carries the keyring mark and
// the password read under its old name, and the keyring holds nothing under the new one until the save writes it.
TEST(ProfilesKeyring, ARenamedOrCopiedProfileKeepsItsPassword) {
    TTestKeyring& keyring = ProcessKeyring();
    if (!keyring.Ok()) GTEST_SKIP() << qPrintable(keyring.SkipReason);
    ASSERT_TRUE(Keyring::Available());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ftp_profiles.ini"));
    TEntry a, b;
    a.Name = QStringLiteral("Alpha");
    a.Address = QStringLiteral("alpha.example");
    a.Password = QStringLiteral("alpha-secret");
    b.Name = QStringLiteral("Beta");
    b.Address = QStringLiteral("beta.example");
    b.Password = QStringLiteral("beta-secret");
    SaveProfiles(file, {a, b});
    QList<TEntry> read = LoadProfiles(file);
    ASSERT_EQ(read.size(), 2);
    ASSERT_TRUE(read[0].KeyringMark);
    ASSERT_EQ(read[0].Password, QStringLiteral("alpha-secret"));

    // As the list's Edit and Copy buttons make them: the entry as read, another name.
    TEntry renamed = read[0];
    renamed.Name = QStringLiteral("Alpha renamed");
    TEntry copy = read[1];
    copy.Name = QStringLiteral("Beta copy");
    SaveProfiles(file, {renamed, read[1], copy});

    const QList<TEntry> after = LoadProfiles(file);
    ASSERT_EQ(after.size(), 3);
    for (const TEntry& e : after) {
        SCOPED_TRACE(e.Name.toStdString());
        EXPECT_TRUE(e.KeyringMark);
        EXPECT_EQ(e.Password, e.Name.startsWith(u'A') ? QStringLiteral("alpha-secret") : QStringLiteral("beta-secret"));
    }
}

// The run without a keyring of the test below, as a program of its own (the keyring a process reaches is chosen at
// its first question): it renames the first profile of the file and copies the second, as the list's Edit and
// Copy buttons do, and saves.
TEST(ProfilesKeyring, ARunWithoutAKeyringRenamesAndCopies) {
    const QString file = qEnvironmentVariable("QV_KEYRING_CHILD_FILE");
    if (file.isEmpty()) GTEST_SKIP() << "only as the run without a keyring of the test below";
    ASSERT_FALSE(Keyring::Available());
    QList<TEntry> read = LoadProfiles(file);
    ASSERT_EQ(read.size(), 2);
    EXPECT_TRUE(read[0].Password.isEmpty());  // (kept in the keyring this run cannot reach)
    TEntry renamed = read[0];
    renamed.Name = QStringLiteral("Alpha renamed");
    TEntry copy = read[1];
    copy.Name = QStringLiteral("Beta copy");
    SaveProfiles(file, {renamed, read[1], copy});
}

// Renamed and copied in a run without a keyring, the profiles have their passwords in the next run with it (the
// first connects to the suite's FTP server without a question); a save there stores them under the new names and
// removes the renamed one's entry under its old name, while the copied one's original keeps its own.
TEST(ProfilesKeyring, AProfileRenamedInARunWithoutTheKeyringKeepsItsPassword) {
    TTestKeyring& keyring = ProcessKeyring();
    if (!keyring.Ok()) GTEST_SKIP() << qPrintable(keyring.SkipReason);
    ASSERT_TRUE(Keyring::Available());
    QvRemoteServers& s = QvRemoteServers::Get();
    const bool ftp = s.FtpSkipReason().isEmpty() && s.FtpPort(QvFtpServerMode::Plain) > 0;
    QTemporaryDir dir;
    const QString file = ProfilesFilePath(dir.path());
    TEntry a, b;
    a.Name = QStringLiteral("Alpha");
    a.Address = QStringLiteral("127.0.0.1");
    a.Port = ftp ? s.FtpPort(QvFtpServerMode::Plain) : 21;
    a.Passive = true;
    a.UserName = ftp ? s.UserName() : QStringLiteral("alpha");
    a.Password = ftp ? s.Password() : QStringLiteral("alpha-secret");
    b.Name = QStringLiteral("Beta");
    b.Address = QStringLiteral("beta.example");
    b.Password = QStringLiteral("beta-secret");
    SaveProfiles(file, {a, b});
    const QString owner = QFileInfo(file).absoluteFilePath();

    QProcess child;
    QProcessEnvironment childEnv = QProcessEnvironment::systemEnvironment();
    childEnv.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
    childEnv.insert(QStringLiteral("QV_KEYRING_CHILD_FILE"), file);
    child.setProcessEnvironment(childEnv);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                {QStringLiteral("--gtest_filter=ProfilesKeyring.ARunWithoutAKeyringRenamesAndCopies")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString said = QString::fromLocal8Bit(child.readAll());
    ASSERT_EQ(child.exitCode(), 0) << qPrintable(said);
    ASSERT_TRUE(said.contains(QStringLiteral("[       OK ]"))) << qPrintable(said);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "as the run without the keyring left them" : "saved in a run with the keyring");
        const QList<TEntry> after = LoadProfiles(file);
        ASSERT_EQ(after.size(), 3);
        for (const TEntry& e : after) {
            SCOPED_TRACE(e.Name.toStdString());
            EXPECT_TRUE(e.KeyringMark);
            EXPECT_EQ(e.Password, e.Name.startsWith(u'A') ? a.Password : b.Password);
        }
        if (ftp) {
            TFtpClient c;
            EXPECT_NO_THROW(c.Connect(RequestFromProfile(after[0], dir.path())));
            EXPECT_TRUE(c.Connected());
        }
        if (round == 0) SaveProfiles(file, after);
    }
    EXPECT_EQ(Keyring::Lookup(owner, QStringLiteral("Alpha"), QStringLiteral("password")), std::nullopt);
    EXPECT_EQ(Keyring::Lookup(owner, QStringLiteral("Beta"), QStringLiteral("password")), b.Password);
    EXPECT_EQ(Keyring::Lookup(owner, QStringLiteral("Alpha renamed"), QStringLiteral("password")), a.Password);
}
