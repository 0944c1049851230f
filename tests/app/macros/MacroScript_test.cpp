// The macro editor's script: stored lines shown as script lines and stored back, the indentation rules, the
// "[CRLF]" marker, and the lines Done refuses.
#include "app/macros/MacroScript.h"

#include <gtest/gtest.h>

TEST(MacroScript, StoredAndScriptBothWays)
{
    struct Case {
        QStringList stored;
        QString script;
    };
    const Case cases[] = {
        {{"0 0 a", "0 0 b", "4 0 "}, "cmdInsertChar\t\"a\"\r\ncmdInsertChar\t\"b\"\r\ncmdNewLine\r\n"},
        {{"1 0 a\u0008b"}, "cmdInsertString\t\"a\"[CRLF]\"b\"\r\n"},
        {{"1 0 x<br>y"}, "cmdInsertString\t\"x<br>y\"\r\n"},
        {{"1 0 say \"hi\""}, "cmdInsertString\t\"say \"hi\"\"\r\n"},
        {{"1 0 a\u0008\u0008 b "}, "cmdInsertString\t\"a\"[CRLF]\"\"[CRLF]\" b \"\r\n"},
        {{"94 -2 "}, "keyRight\t-2\r\n"},
        {{"108 3 ", "1 0 x", "109 0 "}, "loop_x\t3\r\n\tcmdInsertString\t\"x\"\r\nend_loop\r\n"},
        {{"121 0 ", "1 0 a", "126 0 ", "// note", "1 0 b", "125 0 "},
         "if_selection\r\n\tcmdInsertString\t\"a\"\r\nelse_do\r\n\t// note\r\n\tcmdInsertString\t\"b\"\r\nend_if\r\n"},
        {{"", "4 0 "}, "\r\ncmdNewLine\r\n"},
    };
    for (const Case& c : cases) {
        QString script;
        ASSERT_TRUE(StoredToScript(c.stored, script));
        EXPECT_EQ(script, c.script);
        QStringList back;
        ASSERT_TRUE(ScriptToStored(script, back)) << script.toStdString();
        EXPECT_EQ(back, c.stored) << script.toStdString();
    }
}

TEST(MacroScript, TypedScripts)
{
    QStringList stored;
    // Lower-case names, no indentation, a trailing empty line that is not stored (two leave one).
    ASSERT_TRUE(ScriptToStored("LOOP_X\t3\ncmdinsertstring\t\"ab\"\nend_loop\n", stored));
    EXPECT_EQ(stored, QStringList({"108 3 ", "1 0 ab", "109 0 "}));
    ASSERT_TRUE(ScriptToStored("cmdNewLine\r\n\r\n", stored));
    EXPECT_EQ(stored, QStringList({"4 0 ", ""}));
    // Update indention: store without saving, then show again.
    QString script;
    ASSERT_TRUE(ScriptToStored("if_char_is_number\ncmdNewLine\nend_if", stored));
    ASSERT_TRUE(StoredToScript(stored, script));
    EXPECT_EQ(script, "if_char_is_number\r\n\tcmdNewLine\r\nend_if\r\n");
}

TEST(MacroScript, DoneRefusesBadLines)
{
    struct Case {
        const char* script;
        int line;
    };
    const Case cases[] = {
        {"cmdNewLine\ncmdNewLine\ncmdNewLine\nnoSuchCommand\n", 3},
        {"keyRight\tx", 0},
        {"keyRight\t3 4", 0},
        {"cmdNewLine\n/ half a comment", 1},
        {"showHtmlCSS", 0},  // reserved: the player would refuse the file
    };
    for (const Case& c : cases) {
        QStringList stored = {"kept"};
        int bad = -1;
        EXPECT_FALSE(ScriptToStored(QString::fromUtf8(c.script), stored, &bad)) << c.script;
        EXPECT_EQ(bad, c.line) << c.script;
        EXPECT_TRUE(stored.isEmpty());
    }
    QString script = "stale";
    int bad = -1;
    EXPECT_FALSE(StoredToScript({"4 0 ", "x 0 "}, script, &bad));
    EXPECT_EQ(bad, 1);
    EXPECT_TRUE(script.isEmpty());
}
