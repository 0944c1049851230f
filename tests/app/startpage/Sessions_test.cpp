// The sessions file: what the save dialog writes, the reading rules of the list forms and the manager's Remove.
#include "app/startpage/Sessions.h"

#include "common/MemIni.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace SessionsTest {

// Sessions make a round trip through an ini file in a temporary folder: Save fills in the real
// save dialog without showing it and calls its SaveToFile, then the tests open the file again and
// read it with the Sessions functions. A new dialog is built for each Save, so only the file
// carries anything from one save to the next. The fixture names the path but does not make the
// Data folder, so tests that call Save create it first. ReadingRules puts its text on disk
// directly, to cover forms the helper does not produce.
struct TSessionsFixture : ::testing::Test {
    QTemporaryDir Dir;
    QString File() const { return Dir.path() + "/Data/Sessions.ini"; }
    void Save(const QString& Name, bool Files, bool Project, const QString& Left = "a.txt\t") {
        TSaveSession dlg(File(), {});
        dlg.cboSessions->setEditText(Name);
        dlg.cbFiles->setChecked(Files);
        dlg.cbProject->setChecked(Project);
        dlg.txtDesc->setText("d");
        // Each list entry ends with a tab, which is gone after reading: "x.txt\t" comes back as
        // "x.txt". The second argument is read back as Lists[0], the sixth as Lists[4] and the
        // last three as TabGroups.
        dlg.SaveToFile("", Left, "", "", "", "x.txt\t", "", 1, 2, 0);
    }
};

}  // namespace SessionsTest

using namespace SessionsTest;

TEST_F(TSessionsFixture, NewFileIsUtf16WithMarkAndKeepsEveryPathCharacter) {
    QDir().mkpath(Dir.path() + "/Data");
    // The name mixes characters of two, three and four UTF-8 bytes; the last needs a surrogate
    // pair in UTF-16, so a loss in either step would show.
    Save("S", true, true, QString::fromUtf8("/home/\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80.txt\t"));
    const QByteArray bytes = ReadTestFile(File());
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    auto ini = Sessions::OpenSessionsFile(File());
    const Sessions::TSessionData d = Sessions::ReadSession(*ini, "S");
    EXPECT_EQ(d.Lists[0], QString::fromUtf8("/home/\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80.txt"));
    EXPECT_EQ(d.Lists[4], "x.txt");
    EXPECT_EQ(d.TabGroups, (std::array<int, 3>{1, 2, 0}));
    // Save never sets this flag itself, so it has to come from what the dialog wrote.
    EXPECT_TRUE(d.RemoteFileSupport);
}

TEST_F(TSessionsFixture, OptionsDecideTheKeysWritten) {
    QDir().mkpath(Dir.path() + "/Data");
    Save("NoFiles", false, true);
    auto ini = Sessions::OpenSessionsFile(File());
    // No files: no list keys at all; the project key is written even when no project is open.
    EXPECT_FALSE(ini->ValueExists("NoFiles", "LeftFiles"));
    EXPECT_TRUE(ini->ValueExists("NoFiles", "ProjectFile"));
    EXPECT_TRUE(Sessions::ReadSession(*ini, "NoFiles").Lists[0].isEmpty());
    EXPECT_TRUE(Sessions::ReadSession(*ini, "NoFiles").ProjectFile.isEmpty());
}

TEST_F(TSessionsFixture, NameInOtherLetterCaseReplacesTheSessionAtTheEnd) {
    // The file's lookups compare upper cases: "\u0131" (dotless i) and "I" are one section there, which Qt's
    // case folding does not see (the old keys stayed beside the new ones, under the old name).
    const struct {
        QString First, Again;
    } cases[] = {{"Work", "WORK"}, {QString::fromUtf8("w\xC4\xB1"), "WI"}};
    for (const auto& c : cases) {
        // Both cases share one folder, so sessions left from the first would appear in the
        // second's list.
        QFile::remove(File());
        QDir().mkpath(Dir.path() + "/Data");
        Save(c.First, true, true);
        Save("Other", true, true);
        // Saved with both options off, so a LeftFiles key found afterwards can only be left over
        // from the first save.
        Save(c.Again, false, false);
        auto ini = Sessions::OpenSessionsFile(File());
        EXPECT_EQ(Sessions::SessionNames(*ini), QStringList({"Other", c.Again})) << c.Again.toStdString();
        EXPECT_FALSE(ini->ValueExists(c.Again, "LeftFiles")) << c.Again.toStdString();
    }
}

TEST_F(TSessionsFixture, ReadingRules) {
    // The older "|" form, the tab form with an empty entry, and a session of no keys at all.
    PutTestFile(File(), "[Old]\r\nLeftFiles=a.txt|b.txt|\r\n[New]\r\nRemoteFileSupport=1\r\nLeftFiles=a.txt\t\tb.txt\t\r\n"
                        "RightFiles=site|/r.txt\t\r\n[Empty]\r\n");
    auto ini = Sessions::OpenSessionsFile(File());
    const auto old = Sessions::ReadSession(*ini, "Old");
    // Without a RemoteFileSupport key the list is split at "|", and the closing "|" adds no empty
    // entry.
    EXPECT_EQ(Sessions::SplitList(old.Lists[0], old.RemoteFileSupport), QStringList({"a.txt", "b.txt"}));
    const auto now = Sessions::ReadSession(*ini, "New");
    // The list ends at its first empty entry, so b.txt after the double tab is not returned.
    EXPECT_EQ(Sessions::SplitList(now.Lists[0], now.RemoteFileSupport), QStringList({"a.txt"}));
    // With the flag set only tabs separate entries, which keeps the "|" inside a remote path.
    EXPECT_EQ(Sessions::SplitList(now.Lists[1], now.RemoteFileSupport), QStringList({"site|/r.txt"}));
    const auto none = Sessions::ReadSession(*ini, "Missing");
    EXPECT_EQ(none.TabGroups, (std::array<int, 3>{1, 0, 0}));
    EXPECT_TRUE(none.IncludeFiles && none.IncludeProject);
    EXPECT_EQ(Sessions::CountTabGroups([](int G) { return G == 0 || G == 4; }), (std::array<int, 3>{1, 1, 0}));
    EXPECT_EQ(Sessions::CountTabGroups([](int G) { return G != 2; }), (std::array<int, 3>{2, 2, 1}));
}

TEST_F(TSessionsFixture, SaveButtonFollowsTheNameAndAChosenSessionFillsTheOptions) {
    QDir().mkpath(Dir.path() + "/Data");
    Save("Work", false, true);
    TSaveSession dlg(File(), {});
    EXPECT_FALSE(dlg.btnSave->isEnabled());
    EXPECT_FALSE(dlg.txtDesc->text().isEmpty());
    dlg.cboSessions->setEditText("x");
    EXPECT_TRUE(dlg.btnSave->isEnabled());
    dlg.cboSessions->setEditText("");
    EXPECT_FALSE(dlg.btnSave->isEnabled());
    ASSERT_EQ(dlg.cboSessions->count(), 1);
    // QComboBox sends activated only for a choice made by the user, so the test emits it by hand.
    Q_EMIT dlg.cboSessions->activated(0);
    EXPECT_EQ(dlg.txtDesc->text(), "d");
    EXPECT_FALSE(dlg.cbFiles->isChecked());
    EXPECT_TRUE(dlg.cbProject->isChecked());
}

TEST_F(TSessionsFixture, RemoveWritesAtOnce) {
    QDir().mkpath(Dir.path() + "/Data");
    Save("A", true, true);
    Save("B", true, true);
    auto ini = Sessions::OpenSessionsFile(File());
    TSessionManager dlg({});
    dlg.Listbox1->addItems(Sessions::SessionNames(*ini));
    // The manager gets a plain pointer; ini stays owned by the test and, declared first, outlives
    // the dialog.
    dlg.FSessionFile = ini.get();
    EXPECT_FALSE(dlg.btnOpen->isEnabled());
    dlg.Listbox1->item(0)->setSelected(true);
    EXPECT_TRUE(dlg.btnOpen->isEnabled() && dlg.btnRemove->isEnabled());
    dlg.btnRemove->click();
    EXPECT_FALSE(dlg.btnOpen->isEnabled());
    EXPECT_EQ(dlg.Listbox1->count(), 1);
    // A second read from disk shows that Remove saved the file and did not only change ini in
    // memory.
    auto disk = Sessions::OpenSessionsFile(File());
    EXPECT_EQ(Sessions::SessionNames(*disk), QStringList({"B"}));
}
