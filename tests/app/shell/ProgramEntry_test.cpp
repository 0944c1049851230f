// The entry's start options: single-instance mode, the switch that turns it off and the application icon's path.
#include "app/shell/ProgramEntry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Writes Content as Data/StartOptions.ini in a temporary folder and reads it back; the folder goes
// when the function returns. A null Content writes no file, while an empty but non-null one would
// write an empty file.
TStartOptions OptionsFrom(const QByteArray& Content) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/Data");
    if (!Content.isNull()) {
        // Scoped to this block so that its destructor flushes and closes the file before
        // ReadStartOptions opens it.
        QFile f(dir.path() + "/Data/StartOptions.ini");
        f.open(QIODevice::WriteOnly);
        f.write(Content);
    }
    return ReadStartOptions(dir.path());
}

}  // namespace

TEST(StartOptions, SingleInstanceModeAndIcon) {
    struct {
        const char* Name;
        QByteArray File;
        QStringList Args;
        bool Single;
        int Icon;
    } cases[] = {
        {"no file: a second window opens", QByteArray(), {}, false, -1},
        {"key missing reads as on", "[Misc]\r\n", {}, true, -1},
        {"key on", "[Misc]\r\nOnlyOneInstance=1\r\nAppIcon=3\r\n", {"a.txt"}, true, 3},
        {"key off", "[Misc]\r\nOnlyOneInstance=0\r\n", {}, false, -1},
        {"/MULTI", "[Misc]\r\nOnlyOneInstance=1\r\n", {"/MULTI", "a"}, false, -1},
        {"-multi", "[Misc]\r\nOnlyOneInstance=1\r\n", {"a", "-multi"}, false, -1},
    };
    for (const auto& c : cases) {
        const TStartOptions o = OptionsFrom(c.File);
        // Arguments win over the file: with OnlyOneInstance=1, "/MULTI" first or "-multi" last
        // still gives false.
        EXPECT_EQ(SingleInstanceMode(c.Args, o), c.Single) << c.Name;
        EXPECT_EQ(o.AppIcon, c.Icon) << c.Name;
    }
    EXPECT_EQ(AppIconPathFor("/d", 3), "/d/Data/icons/3");
    // An icon of -1, as read without an AppIcon key, gives an empty path.
    EXPECT_EQ(AppIconPathFor("/d", -1), QString());
}
