// .editorconfig pattern matching and the property walk over nested folders.
#include "app/documents/EditCfg.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(GlobMatch, Patterns) {
    struct Case { const char* pattern; const char* name; bool match; } cases[] = {
        {"*", "a.js", true},         {"*", "", false},
        {"*.js", "a.js", true},      {"*.js", "a.jsx", false},       {"*.js", "a.js.bak", false},
        {"*.c", "a.cs", false},      {"*.txt", "a.txt.txt", false},  // the first split at which the rest matches
        {"*.{js,ts}", "a.ts", true}, {"*.{js,ts}", "a.py", false},   {"{a,ab}", "ab", false},
        {"{a,ab}", "a", true},       {"abc*", "abcd", true},         {"abc*", "abc", false},
        {"file[0-9].txt", "file5.txt", true}, {"file[!0-9].txt", "fileA.txt", true},
        {"file[!0-9].txt", "file5.txt", false}, {"{01..10}.log", "07.log", true}, {"{01..10}.log", "7.log", false},
        {"{1..10}.log", "01.log", false}, {"{1..10}.log", "10.log", true}, {"{a..c}.md", "b.md", true},
        {"{a..c}.md", "d.md", false}, {"a?c", "abc", true},          {"\\*.js", "*.js", true},
        {"\\*.js", "a.js", false},   {"{single}.js", "{single}.js", true}, {"[x", "[x", true},
        {"Makefile", "makefile", false}, {"a/**/b", "a/b", true},    {"a/**/b", "a/x/y/b", true},
        {"a/*/b", "a/x/y/b", false},
    };
    for (const Case& c : cases) EXPECT_EQ(GlobMatch(QString::fromLatin1(c.pattern), QString::fromLatin1(c.name)), c.match) << c.pattern << " ~ " << c.name;
}

namespace {

struct TTarget : IEditorConfigTarget {
    QString Path;
    QString IndentStyle, EndOfLine, Charset, Trim, FinalNewline;
    int IndentSize = -2, TabWidth = -2, Cleared = 0;
    QString EditorConfigFilePath() const override { return Path; }
    void ClearEditorConfigProperties() override { ++Cleared; }
    void SetEdCfg_IndentStyle(const QString& v) override { IndentStyle = v; }
    void SetEdCfg_IndentSize(int v) override { IndentSize = v; }
    void SetEdCfg_TabWidth(int v) override { TabWidth = v; }
    void SetEdCfg_EndOfLine(const QString& v) override { EndOfLine = v; }
    void SetEdCfg_Charset(const QString& v) override { Charset = v; }
    void SetEdCfg_TrimTrailingWhitespace(const QString& v) override { Trim = v; }
    void SetEdCfg_InsertFinalNewline(const QString& v) override { FinalNewline = v; }
};

}  // namespace

TEST(EditorConfig, NestedFoldersAndMatchingRules) {
    struct Case {
        const char* name;
        const char* top;      // <tmp>/p/.editorconfig
        const char* nearer;   // <tmp>/p/src/.editorconfig
        const char* doc;      // below <tmp>/p/src
        const char* style; int size; int tab; const char* eol; const char* trim;
    } cases[] = {
        {"farther and nearer files add up", "[*]\nindent_style = space\n", "[*.js]\nindent_size = 2\n", "a.js", "space", 2, -1, "", ""},
        {"nearer file wins per property", "[*]\nindent_style = space\n", "[*.js]\nindent_style = tab\nindent_size = 2\n", "a.js", "tab", 2, -1, "", ""},
        {"root ends the walk", "[*]\nend_of_line = crlf\nindent_style = space\n", "root = true\n\n[*]\nindent_size = 3\n", "a.c", "", 3, -1, "", ""},
        {"non-matching section", "", "[*.py]\nindent_size = 4\n", "a.js", "", -1, -1, "", ""},
        {"sections need an empty line between them", "", "[*]\nend_of_line = lf\n[*.py]\nindent_size = 4\n", "x.js", "", 4, -1, "lf", ""},
        {"later sections override", "", "[*]\nindent_size = 4\n\n[*.md]\nindent_size = 8\n", "r.md", "", 8, -1, "", ""},
        {"tab width and indent size", "", "[*]\nindent_size = 4\ntab_width = 8\n", "a.c", "", 4, 8, "", ""},
        {"invalid booleans clear; farther file stays", "[*]\ntrim_trailing_whitespace = true\n", "[*]\ntrim_trailing_whitespace = maybe\n", "a.c", "", -1, -1, "", "true"},
        {"indent_size tab is unset", "", "[*]\nindent_size = tab\nindent_style = tab\n", "a.c", "tab", -1, -1, "", ""},
        {"comments and case of patterns", "", "# comment\n; other\n[*.JS]\nindent_size = 2\n", "a.js", "", -1, -1, "", ""},
        {"header without bracket matches nothing", "", "[*.js\nindent_size = 2\n", "a.js", "", -1, -1, "", ""},
        {"folder patterns count from the file's folder", "[src/*.js]\nindent_size = 5\n", "", "a.js", "", 5, -1, "", ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir d;
        const QString p = d.path() + "/p";
        QDir().mkpath(p + "/src");
        if (*c.top) PutTestFile(p + "/.editorconfig", c.top);
        if (*c.nearer) PutTestFile(p + "/src/.editorconfig", c.nearer);
        TTarget t;
        t.Path = p + "/src/" + c.doc;
        TEditorConfig cfg;
        EXPECT_EQ(cfg.ReadPropertiesFor(&t), 0);
        EXPECT_EQ(t.Cleared, 1) << c.name;
        EXPECT_EQ(t.IndentStyle, c.style) << c.name;
        EXPECT_EQ(t.IndentSize, c.size) << c.name;
        EXPECT_EQ(t.TabWidth, c.tab) << c.name;
        EXPECT_EQ(t.EndOfLine, c.eol) << c.name;
        EXPECT_EQ(t.Trim, c.trim) << c.name;
    }
}

TEST(EditorConfig, CachedFileIsReadAgainWhenChanged) {
    QTemporaryDir d;
    const QString cfgPath = d.path() + "/.editorconfig";
    PutTestFile(cfgPath, "[*]\nindent_size = 2\n");
    TTarget t;
    t.Path = d.path() + "/a.txt";
    TEditorConfig cfg;
    cfg.ReadPropertiesFor(&t);
    EXPECT_EQ(t.IndentSize, 2);
    PutTestFile(cfgPath, "[*]\nindent_size = 6\n");
    QFile f(cfgPath);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    cfg.ReadPropertiesFor(&t);
    EXPECT_EQ(t.IndentSize, 6);
    EXPECT_EQ(cfg.CachedFileCount(), 1u);
}
