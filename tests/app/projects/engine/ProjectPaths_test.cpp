// Relative and absolute project paths: the forms stored, and the forms other systems wrote.
#include "app/projects/engine/ProjectPaths.h"

#include <gtest/gtest.h>

// Checks the path and text helpers on fixed strings, without touching the disk. Relative paths are
// made and then resolved against the same base, which has to give back the start. The later tests
// cover reading backslash forms, changing extensions, and splitting and joining delimited lists.
TEST(ProjectPaths, RelativeAndAbsoluteForms) {
    struct Case {
        const char* Path;
        const char* Base;
        bool On;
        const char* Relative;
    };
    // In the fourth case three steps up lead from /home/u/proj to the root. The //host path stays
    // whole even with relative paths on.
    const Case cases[] = {
        {"/home/u/proj/src/a.c", "/home/u/proj", true, "./src/a.c"},
        {"/home/u/proj/a.c", "/home/u/proj/", true, "./a.c"},
        {"/home/u/lib/b.c", "/home/u/proj", true, "../lib/b.c"},
        {"/usr/include/x.h", "/home/u/proj", true, "../../../usr/include/x.h"},
        {"/home/u/proj/src/a.c", "/home/u/proj", false, "/home/u/proj/src/a.c"},
        {"//host/share/a.c", "/home/u/proj", true, "//host/share/a.c"},
        {"", "/home/u/proj", true, ""},
    };
    for (const Case& c : cases) {
        const QString rel = MakeRelativePath(QString::fromUtf8(c.Path), QString::fromUtf8(c.Base), c.On);
        EXPECT_EQ(rel, QString::fromUtf8(c.Relative)) << c.Path;
        // An empty path does not come back as empty: resolving it gives the base with a slash.
        if (*c.Path) {
            EXPECT_EQ(MakeAbsolutePath(rel, QString::fromUtf8(c.Base)), QString::fromUtf8(c.Path)) << c.Path;
        }
    }
}

TEST(ProjectPaths, ReadersTakeOtherSystemsForms) {
    const QString base = QStringLiteral("/p/proj");
    EXPECT_EQ(MakeAbsolutePath(QStringLiteral("..\\src\\a.c"), base), QStringLiteral("/p/src/a.c"));
    EXPECT_EQ(MakeAbsolutePath(QStringLiteral(".\\b.c"), base), QStringLiteral("/p/proj/b.c"));
    EXPECT_EQ(MakeAbsolutePath(QStringLiteral("c/../d.c"), base), QStringLiteral("/p/proj/d.c"));
    // A drive letter makes the path absolute, so the base is not used.
    EXPECT_EQ(MakeAbsolutePath(QStringLiteral("C:\\w\\x.c"), base), QStringLiteral("C:/w/x.c"));
    EXPECT_EQ(MakeAbsolutePath(QString(), base), QStringLiteral("/p/proj/"));
    EXPECT_EQ(ChangeFileExt(QStringLiteral("/a.b/x.qvproj"), QStringLiteral(".qvpcfg")), QStringLiteral("/a.b/x.qvpcfg"));
    // The only dot belongs to the folder a.b, so the extension is appended.
    EXPECT_EQ(ChangeFileExt(QStringLiteral("/a.b/x"), QStringLiteral(".XML")), QStringLiteral("/a.b/x.XML"));
}

TEST(ProjectPaths, DelimitedEnvironmentText) {
    EXPECT_EQ(SplitDelimitedText(QStringLiteral("A=1;B=2")), (QStringList{"A=1", "B=2"}));
    // A quote groups text only at the start of an item. After B= the quotes are plain characters
    // and stay doubled.
    EXPECT_EQ(SplitDelimitedText(QStringLiteral("\"A=x y\";B=\"\"q\"\"")), (QStringList{"A=x y", "B=\"\"q\"\""}));
    // A space separates like a semicolon, and a separator at the end yields one more, empty item.
    EXPECT_EQ(SplitDelimitedText(QStringLiteral("A=1 B=2;")), (QStringList{"A=1", "B=2", ""}));
    EXPECT_EQ(JoinDelimitedText({"A=1", "P=a b", "Q=\"x\""}), QStringLiteral("A=1;\"P=a b\";\"Q=\"\"x\"\"\""));
    EXPECT_EQ(SplitDelimitedText(JoinDelimitedText({"P=a b", "Q=\"x\";y"})), (QStringList{"P=a b", "Q=\"x\";y"}));
    // Quotes keep a single empty item visible.
    EXPECT_EQ(JoinDelimitedText({""}), QStringLiteral("\"\""));
}
