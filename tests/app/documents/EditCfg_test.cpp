// .editorconfig pattern matching and the property walk over nested folders.
#include "app/documents/EditCfg.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Checks two layers of .editorconfig support: GlobMatch on single pattern and name pairs, then
// TEditorConfig on real files in temporary folders. The property tests pass a TTarget to
// ReadPropertiesFor, which walks from the document's folder upward and hands the merged result to
// the target's setters; the tests then compare the recorded fields. TEditorConfig keeps files it
// has read between calls, so a test that needs a clean start makes a new one, and the cache test
// reuses one on purpose.
TEST(GlobMatch, Patterns) {
    // A star needs at least one character, so "abc*" refuses "abc". In "{a,ab}" against "ab" the
    // first alternative fits but leaves a "b" over, so the matcher has to go back and try the
    // second. Number ranges respect leading zeros: {01..10} takes 07 but not 7, and {1..10}
    // refuses 01. Braces without a comma or range, and a bracket that is not closed, stand for
    // themselves.
    struct Case { const char* pattern; const char* name; bool match; } cases[] = {
        {"*", "a.js", true},         {"*", "", false},
        {"*.js", "a.js", true},      {"*.js", "a.jsx", false},       {"*.js", "a.js.bak", false},
        {"*.c", "a.cs", false},      {"*.txt", "a.txt.txt", true},   {"*.js", "a.json.js", true},
        {"*.{js,ts}", "a.ts", true}, {"*.{js,ts}", "a.py", false},   {"{a,ab}", "ab", true},
        {"{a,ab}", "a", true},       {"abc*", "abcd", true},         {"abc*", "abc", false},
        {"file[0-9].txt", "file5.txt", true}, {"file[!0-9].txt", "fileA.txt", true},
        {"file[!0-9].txt", "file5.txt", false}, {"{01..10}.log", "07.log", true}, {"{01..10}.log", "7.log", false},
        {"{1..10}.log", "01.log", false}, {"{1..10}.log", "10.log", true}, {"{a..c}.md", "b.md", true},
        {"{a..c}.md", "d.md", false}, {"a?c", "abc", true},          {"\\*.js", "*.js", true},
        {"\\*.js", "a.js", false},   {"{single}.js", "{single}.js", true}, {"[x", "[x", true},
        {"Makefile", "makefile", false}, {"a/**/b", "a/b", true},    {"a/**/b", "a/x/y/b", true},
        {"a/*/b", "a/x/y/b", false}, {"a?b", "a/b", false},
        // Brace lists as projects write them: each alternative with the rest of the pattern as a whole.
        {"*.{c,cpp,h,hpp}", "a.cpp", true}, {"*.{c,cpp,h,hpp}", "a.hpp", true}, {"*.{c,cpp,h,hpp}", "a.cs", false},
        {"*.{js,jsx,json}", "a.jsx", true}, {"*.{js,jsx,json}", "a.json", true}, {"*.{htm,html}", "a.html", true},
        {"{a,b}{x,xy}.c", "bxy.c", true}, {"a**z.c", "a/b/z.c", true}, {"a*z.c", "a/b/z.c", false},
    };
    // One failing pair does not stop the loop, so the pattern and name in the message are what
    // identifies the row.
    for (const Case& c : cases) EXPECT_EQ(GlobMatch(QString::fromLatin1(c.pattern), QString::fromLatin1(c.name)), c.match) << c.pattern << " ~ " << c.name;
}

namespace {

struct TTarget : IEditorConfigTarget {
    QString Path;
    QString IndentStyle, EndOfLine, Charset, Trim, FinalNewline;
    // The reader reports an unset number as -1, so a field still at -2 means that its setter was
    // not called.
    int IndentSize = -2, TabWidth = -2, Cleared = 0;
    QString EditorConfigFilePath() const override { return Path; }
    // Counts the call and leaves the recorded values alone. On a second read with the same target,
    // a setter that is not called would therefore leave the old value visible.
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

// Each row describes up to two nested files and what the target must hold after one read. Among
// the rules covered: nearer files win per property, later sections win within a file, and root =
// true hides the files further up.
TEST(EditorConfig, NestedFoldersAndMatchingRules) {
    struct Case {
        const char* name;
        const char* top;      // <tmp>/p/.editorconfig
        const char* nearer;   // <tmp>/p/src/.editorconfig
        const char* doc;      // below <tmp>/p/src
        // A size or tab of -1 means unset. The fallback goes one way: indent_size = 3 alone gives
        // 3 and 3, but tab_width = 8 alone gives -1 and 8. indent_size = tab takes the value of
        // tab_width, and stays unset without one. Style, eol and trim are expected in lower case
        // even where the file says Tab, CRLF or TRUE.
        const char* style; int size; int tab; const char* eol; const char* trim;   // tab: indent_size's when unset
    } cases[] = {
        {"farther and nearer files add up", "[*]\nindent_style = space\n", "[*.js]\nindent_size = 2\n", "a.js", "space", 2, 2, "", ""},
        {"nearer file wins per property", "[*]\nindent_style = space\n", "[*.js]\nindent_style = tab\nindent_size = 2\n", "a.js", "tab", 2, 2, "", ""},
        {"root ends the walk", "[*]\nend_of_line = crlf\nindent_style = space\n", "root = true\n\n[*]\nindent_size = 3\n", "a.c", "", 3, 3, "", ""},
        {"non-matching section", "", "[*.py]\nindent_size = 4\n", "a.js", "", -1, -1, "", ""},
        {"a header right after a property starts a section", "", "[*]\nend_of_line = lf\n[*.py]\nindent_size = 4\n", "x.js", "", -1, -1, "lf", ""},
        {"Makefile section right after [*]", "", "[*]\nindent_style = space\n[Makefile]\nindent_style = tab\n", "a.c", "space", -1, -1, "", ""},
        {"Makefile section applies to Makefile", "", "[*]\nindent_style = space\n[Makefile]\nindent_style = tab\n", "Makefile", "tab", -1, -1, "", ""},
        {"[*.bat] right after [*]", "", "[*]\nend_of_line = lf\n[*.bat]\nend_of_line = crlf\n", "run.sh", "", -1, -1, "lf", ""},
        {"empty lines and comments inside a section", "", "[*]\nindent_style = tab\n\n# note\n; other\nindent_size = 3\n", "a.c", "tab", 3, 3, "", ""},
        {"keys and values in any case", "", "[*]\nIndent_Style = Tab\nEnd_Of_Line = CRLF\nTrim_Trailing_Whitespace = TRUE\n", "a.c", "tab", -1, -1, "crlf", "true"},
        {"root in any case", "[*]\nindent_size = 7\n", "root = TrUe\n[*]\nindent_style = tab\n", "a.c", "tab", -1, -1, "", ""},
        {"a pattern without a slash in a subfolder", "[*.js]\nindent_size = 2\n", "", "lib/a.js", "", 2, 2, "", ""},
        {"a double star across folders", "[a**z.c]\nindent_size = 5\n", "", "x/a/b/z.c", "", 5, 5, "", ""},
        {"later sections override", "", "[*]\nindent_size = 4\n\n[*.md]\nindent_size = 8\n", "r.md", "", 8, 8, "", ""},
        {"tab width and indent size", "", "[*]\nindent_size = 4\ntab_width = 8\n", "a.c", "", 4, 8, "", ""},
        {"invalid booleans clear; farther file stays", "[*]\ntrim_trailing_whitespace = true\n", "[*]\ntrim_trailing_whitespace = maybe\n", "a.c", "", -1, -1, "", "true"},
        {"indent_size tab without tab_width is unset", "", "[*]\nindent_size = tab\nindent_style = tab\n", "a.c", "tab", -1, -1, "", ""},
        {"indent_size tab takes tab_width", "", "[*]\nindent_size = tab\ntab_width = 3\n", "a.c", "", 3, 3, "", ""},
        {"tab_width alone", "", "[*]\ntab_width = 8\n", "a.c", "", -1, 8, "", ""},
        {"comments and case of patterns", "", "# comment\n; other\n[*.JS]\nindent_size = 2\n", "a.js", "", -1, -1, "", ""},
        {"header without bracket matches nothing", "", "[*.js\nindent_size = 2\n", "a.js", "", -1, -1, "", ""},
        {"folder patterns count from the file's folder", "[src/*.js]\nindent_size = 5\n", "", "a.js", "", 5, 5, "", ""},
    };
    for (const Case& c : cases) {
        // A new folder per row keeps the files of one row from reaching the next; it is removed at
        // the end of the iteration.
        QTemporaryDir d;
        const QString p = d.path() + "/p";
        QDir().mkpath(p + "/src");
        // Empty text in the table means that the file does not exist at all, not that it is an
        // empty file.
        if (*c.top) PutTestFile(p + "/.editorconfig", c.top);
        if (*c.nearer) PutTestFile(p + "/src/.editorconfig", c.nearer);
        TTarget t;
        // The document itself is never created, nor are subfolders such as lib or x/a/b, so the
        // lookup must work from the path alone.
        t.Path = p + "/src/" + c.doc;
        TEditorConfig cfg;
        // Zero is expected even when no section matches or a header lacks its bracket; such input
        // is no error.
        EXPECT_EQ(cfg.ReadPropertiesFor(&t), 0);
        // The target is cleared once per read, not once per file that contributes.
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
    // The new text has the same length as the old one, so its size cannot reveal the change.
    PutTestFile(cfgPath, "[*]\nindent_size = 6\n");
    QFile f(cfgPath);
    // ReadWrite opens the file without truncating it, so the new text survives while the time is
    // set.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Two writes in quick succession can get the same file time. Moving it 60 seconds ahead makes
    // the change certain to show.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    cfg.ReadPropertiesFor(&t);
    EXPECT_EQ(t.IndentSize, 6);
    // The changed file replaces its cache entry instead of adding a second one.
    EXPECT_EQ(cfg.CachedFileCount(), 1u);
}

// "unset" in a nearer file takes back each of the seven values a file further up set; indent_style = unset leaves
// the editor's own setting (handed over as empty).
TEST(EditorConfig, UnsetTakesBackValuesFromFurtherUp) {
    QTemporaryDir d;
    QDir().mkpath(d.path() + "/src");
    PutTestFile(d.path() + "/.editorconfig",
                "[*]\nindent_style = tab\nindent_size = 4\ntab_width = 8\nend_of_line = crlf\ncharset = latin1\n"
                "trim_trailing_whitespace = true\ninsert_final_newline = false\n");
    // The mixed spelling of unset checks that case does not matter for this value either.
    PutTestFile(d.path() + "/src/.editorconfig",
                "[*.c]\nindent_style = unset\nindent_size = UNSET\ntab_width = unset\nend_of_line = unset\n"
                "charset = unset\ntrim_trailing_whitespace = unset\ninsert_final_newline = Unset\n");
    TTarget t;
    t.Path = d.path() + "/src/a.c";
    TEditorConfig cfg;
    cfg.ReadPropertiesFor(&t);
    EXPECT_EQ(t.IndentStyle, "");
    EXPECT_EQ(t.IndentSize, -1);
    // The fallback from tab width to indent size must not bring back the 4 from further up: both
    // numbers are unset here.
    EXPECT_EQ(t.TabWidth, -1);
    EXPECT_EQ(t.EndOfLine, "");
    EXPECT_EQ(t.Charset, "");
    EXPECT_EQ(t.Trim, "");
    EXPECT_EQ(t.FinalNewline, "");
    // A file the nearer one does not cover keeps the values from further up.
    t.Path = d.path() + "/src/a.h";
    // The same target still holds the cleared values of the first read, so the values below can
    // only come from this second call.
    cfg.ReadPropertiesFor(&t);
    EXPECT_EQ(t.IndentStyle, "tab");
    EXPECT_EQ(t.IndentSize, 4);
    EXPECT_EQ(t.TabWidth, 8);
    EXPECT_EQ(t.Charset, "latin1");
    EXPECT_EQ(t.FinalNewline, "false");
}
