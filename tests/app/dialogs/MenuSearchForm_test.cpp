// The menu search's matching rule, menu paths and its name=value files.
#include "app/dialogs/MenuSearchForm.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

TEST(MenuSearchForm, MatchesAnywhereInEitherCase) {
    struct TCase {
        const char* Text;
        const char* Find;
        bool Match;
    };
    const TCase cases[] = {{"File → Save As...", "save a", true}, {"Open", "OPEN", true}, {"Open", "pe", true},
                           {"Open", "", false},                    {"Op", "Open", false}, {"Save", "sabe", false},
                           {"Überblick", "über", true}};
    for (const TCase& c : cases)
        EXPECT_EQ(MenuSearchMatches(QString::fromUtf8(c.Text), QString::fromUtf8(c.Find)), c.Match) << c.Text << " / " << c.Find;
}

TEST(MenuSearchForm, PathsDropAcceleratorsAndShortcutTexts) {
    EXPECT_EQ(MenuSearchPath({"&File", "Save &As...\tCtrl+Shift+S"}), QString::fromUtf8("File → Save As..."));
}

TEST(MenuSearchForm, NameValueFilesFollowTheirByteOrderMarkAndMayBeMissing) {
    QTemporaryDir dir;
    EXPECT_TRUE(ReadNameValueFile(dir.path() + "/missing.txt").isEmpty());
    const QString text = QString::fromUtf8("Größe=1\r\n\r\nZwei=2\r\n");
    QByteArray le("\xFF\xFE");
    le.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    PutTestFile(dir.path() + "/le.txt", le);
    EXPECT_EQ(ReadNameValueFile(dir.path() + "/le.txt"), (QStringList{QString::fromUtf8("Größe=1"), "Zwei=2"}));
    PutTestFile(dir.path() + "/utf8.txt", "\xEF\xBB\xBFOne=https://example.org/\n");
    EXPECT_EQ(ReadNameValueFile(dir.path() + "/utf8.txt"), QStringList{"One=https://example.org/"});
}

}  // namespace

TEST(MenuSearchForm, SettingsEntriesFormTheirGroupAndRunThroughTheOwner) {
    TMenuSearchForm form(nullptr);
    bool optionsOn = true;
    form.OnCategoryOn = [&](const QString& Key) { return Key != "AppSearchOptions" || optionsOn; };
    form.OnOptionEntries = [] {
        return QStringList{QString::fromUtf8("File → Auto save"), QString::fromUtf8("File → Backup"),
                           QString::fromUtf8("General → Auto complete")};
    };
    QString ran;
    form.OnRunOption = [&](const QString& Entry) { ran = Entry; };
    form.UpdateList("auto");
    ASSERT_EQ(form.RowCount(), 2);
    EXPECT_EQ(form.RowText(0), QString::fromUtf8("File → Auto save"));
    EXPECT_EQ(form.RowGroup(1), TMenuSearchForm::grOptions);
    form.SetSelectedRow(1);
    form.RunItem(false);
    EXPECT_EQ(ran, QString::fromUtf8("General → Auto complete"));

    optionsOn = false;
    form.UpdateList("auto");
    EXPECT_EQ(form.RowCount(), 0);
}
