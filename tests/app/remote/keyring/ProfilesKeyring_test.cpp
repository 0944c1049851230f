// Profiles kept in a desktop keyring of the test's own (a private bus with gnome-keyring on it), set for this
// process before its first question to a keyring.
#include "app/remote/engine/RemoteProfiles.h"
#include "platform/remote/Keyring.h"
#include "tests/support/TestKeyring.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A profile renamed or copied in the profile list keeps its password: the entry carries the keyring mark and
// the password read under its old name, and the keyring holds nothing under the new one until the save writes it.
TEST(ProfilesKeyring, ARenamedOrCopiedProfileKeepsItsPassword) {
    TTestKeyring keyring;
    if (!keyring.Ok()) GTEST_SKIP() << qPrintable(keyring.SkipReason);
    const QProcessEnvironment env = keyring.Environment(QProcessEnvironment());
    for (const QString& k : env.keys()) qputenv(k.toLocal8Bit().constData(), env.value(k).toLocal8Bit());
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
