// The desktop entries of installed programs: the [Desktop Entry] group alone, and a program's name by its id.
#include "platform/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The file is closed when f goes out of scope, so the text is on disk before a test reads it. A
// failed open only leaves this helper; the calling test runs on.
void Put(const QString& Path, const QByteArray& Text) {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Text);
}

}  // namespace

TEST(DesktopEntry, NameOfAProgramByItsIdFromTheFirstFolderThatHasIt) {
    QTemporaryDir user, system;
    Put(system.filePath("org.kde.kate.desktop"), "[Desktop Entry]\nType=Application\nName=Kate\nName[de]=Kate-Editor\nExec=kate %U\n"
                                                 "[Desktop Action new]\nName=New Window\n");
    // Covers a comment before the group, blanks around the equals sign and after the value, and a
    // repeated Name, of which the first counts. The same id in the system folder must lose to this
    // one.
    Put(user.filePath("editor.desktop"), "# mine\n[Desktop Entry]\nName = My Editor \nName=Second\n");
    Put(system.filePath("editor.desktop"), "[Desktop Entry]\nName=System Editor\n");
    const QStringList folders{user.path(), system.path()};
    // A language without its own Name falls back to the plain one. An id that is unknown, empty,
    // lacks the suffix or holds a path gives an empty name.
    const struct {
        const char* Id;
        const char* Language;
        const char* Name;
    } cases[] = {{"org.kde.kate.desktop", "", "Kate"},          {"org.kde.kate.desktop", "de", "Kate-Editor"},
                 {"org.kde.kate.desktop", "fr", "Kate"},        {"editor.desktop", "", "My Editor"},
                 {"missing.desktop", "", ""},                   {"../x/org.kde.kate.desktop", "", ""},
                 {"org.kde.kate", "", ""},                      {"", "", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(DesktopEntry::ProgramName(c.Id, c.Language, folders).toStdString(), c.Name) << c.Id << " " << c.Language;
    // The actions' groups are not the entry's.
    const auto entry = DesktopEntry::Read(system.filePath("org.kde.kate.desktop"));
    EXPECT_EQ(entry.value("Name"), "Kate");
    // The %U placeholder comes back as written, not expanded.
    EXPECT_EQ(entry.value("Exec"), "kate %U");
    EXPECT_TRUE(DesktopEntry::Read(system.filePath("none.desktop")).isEmpty());
}
