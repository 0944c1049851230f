// The .editorconfig text made from the program's settings: the default section, the syntax sections and
// their patterns, and the charset names of the default encoding.
#include "app/documents/EditorConfigForm.h"

#include "common/MemIni.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTemporaryDir>

namespace {

// Runs the .editorconfig writer on settings kept in a TMemIniFileW, a new one for each test. A
// test stores keys with Set, and EditorConfigLines turns them into text lines; its two flags
// choose the root value and whether the [*] section is written. EditorConfigSyntaxes collects the
// syntaxes with their patterns, which EditorConfigLines takes as its last argument. The dialog
// test runs the same path from the check boxes of TEditorConfigForm.
class EditorConfigWriter : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Ini = std::make_unique<TMemIniFileW>(Dir.filePath(QStringLiteral("settings.ini")), 1200);
    }
    void Set(const char* Section, const char* Key, const QString& Value) {
        Ini->WriteString(QLatin1String(Section), QLatin1String(Key), Value);
    }
    // Declared before Ini, so it is destroyed after it and the folder outlives the object that
    // holds a path into it.
    QTemporaryDir Dir;
    std::unique_ptr<TMemIniFileW> Ini;
};

}  // namespace

TEST_F(EditorConfigWriter, DefaultSettingsWithTheWesternCodePage) {
    // Nothing stored: what new documents get, UTF-8 without a mark and LF; a stored TypeWin still means CR LF.
    const QStringList unset = EditorConfigLines(*Ini, true, true, {});
    EXPECT_TRUE(unset.contains(QStringLiteral("charset = utf-8")) && unset.contains(QStringLiteral("end_of_line = lf")));
    Set("EditorMisc", "TypeWin", QStringLiteral("1"));
    EXPECT_TRUE(EditorConfigLines(*Ini, true, true, {}).contains(QStringLiteral("end_of_line = crlf")));
    // The key is deleted rather than set to 0, to get back to the state where nothing is stored.
    Ini->DeleteKey(QStringLiteral("EditorMisc"), QStringLiteral("TypeWin"));
    Set("EditorMisc", "DefaultEncoding", QStringLiteral("1252"));
    // The whole list is compared, so the order of the lines and the blank line that ends the
    // section are part of the expected result.
    const QStringList expected{QStringLiteral("# editorconfig.org"),   QStringLiteral("root = true"),
                               QString(),                              QStringLiteral("[*]"),
                               QStringLiteral("indent_style = space"), QStringLiteral("indent_size = 4"),
                               QStringLiteral("end_of_line = lf"),     QStringLiteral("charset = latin1"),
                               QStringLiteral("insert_final_newline = true"),
                               QStringLiteral("trim_trailing_whitespace = false"), QString()};
    EXPECT_EQ(EditorConfigLines(*Ini, true, true, {}), expected);
}

TEST_F(EditorConfigWriter, TheSettingsChangeTheirLines) {
    Set("Default FontAndTabs", "TabAsSpaces", QStringLiteral("0"));
    Set("Default FontAndTabs", "TabSize", QStringLiteral("8"));
    Set("EditorMisc", "TypeWin", QStringLiteral("0"));
    // This setting works in reverse: 1 leads to insert_final_newline = false below, while the
    // unset key gave true in the test above.
    Set("Save", "SaveWithOneTrailingBlankLine", QStringLiteral("1"));
    Set("Save", "RemoveTrailing", QStringLiteral("1"));
    const QStringList l = EditorConfigLines(*Ini, false, true, {});
    for (const char* line : {"root = false", "indent_style = tab", "indent_size = 8", "end_of_line = lf",
                             "insert_final_newline = false", "trim_trailing_whitespace = true"})
        EXPECT_TRUE(l.contains(QLatin1String(line))) << line;
    // TypeWin is still 0 from above; TypeMac alone turns the line end from lf into cr.
    Set("EditorMisc", "TypeMac", QStringLiteral("1"));
    EXPECT_TRUE(EditorConfigLines(*Ini, true, true, {}).contains(QStringLiteral("end_of_line = cr")));
    // With neither a default section nor syntaxes, four lines remain, the last two empty. The
    // syntax test relies on this count when it skips the head.
    EXPECT_EQ(EditorConfigLines(*Ini, true, false, {}),
              (QStringList{QStringLiteral("# editorconfig.org"), QStringLiteral("root = true"), QString(), QString()}));
}

TEST_F(EditorConfigWriter, CharsetOfTheDefaultEncoding) {
    // The mark changes the name for UTF-8 only: 65001 gives utf-8-bom or utf-8, while 1200 with a
    // mark is plain utf-16le. The small numbers 0 to 3 are accepted beside the code pages. An
    // empty name means that there is no charset to write.
    struct Case { int Encoding; bool Bom; const char* Charset; } cases[] = {
        {65001, true, "utf-8-bom"}, {65001, false, "utf-8"}, {1200, true, "utf-16le"}, {1201, false, "utf-16be"},
        {1252, false, "latin1"},    {28591, false, "latin1"}, {932, false, ""},        {1251, false, ""},
        {0, false, "utf-8"},        {1, true, "utf-8-bom"},   {1, false, "utf-8"},     {2, false, "utf-16le"},
        {3, false, "utf-16be"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditorConfigCharset(c.Encoding, c.Bom), QLatin1String(c.Charset)) << c.Encoding;
    Set("EditorMisc", "DefaultEncoding", QStringLiteral("932"));
    for (const QString& line : EditorConfigLines(*Ini, true, true, {}))
        EXPECT_FALSE(line.startsWith(QStringLiteral("charset"))) << "a code page without a name gives no line";
}

TEST_F(EditorConfigWriter, SyntaxSectionsTheirPatternsAndWhichAreOffered) {
    // Five entries must become three. The second python differs only in case and counts once, and
    // Bare drops out because a font name is no indentation setting. Empty stays, since it has a
    // tab size, though no extension belongs to it.
    Set("Syntaxlist", "List", QStringLiteral("Python|JavaScript|Bare|Empty|python"));
    Set("FileExt", ".js", QStringLiteral("JavaScript"));
    Set("FileExt", ".py", QStringLiteral("Python"));
    // The syntax name is spelled in lower case here, yet .mjs must still join .js under
    // JavaScript.
    Set("FileExt", ".mjs", QStringLiteral("javascript"));
    Set("JavaScript FontAndTabs", "TabSize", QStringLiteral("2"));
    Set("Python FontAndTabs", "TabAsSpaces", QStringLiteral("1"));
    Set("Empty FontAndTabs", "TabSize", QStringLiteral("4"));
    Set("Bare FontAndTabs", "FontName", QStringLiteral("Mono"));   // no indentation of its own
    // The callback supplies a display name for Python, which ends up in LName; LSection keeps the
    // name used in the settings.
    const std::vector<TConData> s =
        EditorConfigSyntaxes(*Ini, [](const QString& Syntax) { return Syntax == u"Python" ? QStringLiteral("Python 3") : QString(); });
    // The order is by name, not that of the stored list. The assertion also guards the indexes
    // used below.
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].LSection, QStringLiteral("Empty"));
    EXPECT_EQ(s[0].LExtensions, QString());
    EXPECT_EQ(s[1].LSection, QStringLiteral("JavaScript"));
    // Several extensions share one brace list, while a single one is written without braces, as
    // for Python.
    EXPECT_EQ(s[1].LExtensions, QStringLiteral("*.{js,mjs}"));
    EXPECT_EQ(s[2].LName, QStringLiteral("Python 3"));
    EXPECT_EQ(s[2].LExtensions, QStringLiteral("*.py"));
    const QStringList l = EditorConfigLines(*Ini, true, false, s);
    // Skips the four head lines that are left when the default section is switched off.
    const QStringList tail = l.mid(4);
    // Each syntax falls back to the defaults for what it does not store: JavaScript has only a tab
    // size and gets spaces, Python has only the spaces flag and gets size 4.
    EXPECT_EQ(tail, (QStringList{QStringLiteral("[]"), QStringLiteral("indent_style = space"), QStringLiteral("indent_size = 4"), QString(),
                                 QStringLiteral("[*.{js,mjs}]"), QStringLiteral("indent_style = space"), QStringLiteral("indent_size = 2"), QString(),
                                 QStringLiteral("[*.py]"), QStringLiteral("indent_style = space"), QStringLiteral("indent_size = 4"), QString()}));
}

TEST_F(EditorConfigWriter, TheDialogGivesTheCheckedParts) {
    Set("Syntaxlist", "List", QStringLiteral("Python"));
    Set("FileExt", ".py", QStringLiteral("Python"));
    Set("Python FontAndTabs", "TabSize", QStringLiteral("4"));
    TEditorConfigForm form(*Ini, {});
    // Item 0 is the root line, item 1 the default section, and the syntaxes follow from item 2.
    ASSERT_EQ(form.ListBox1->count(), 3);
    EXPECT_EQ(form.ListBox1->item(2)->checkState(), Qt::Unchecked) << "syntaxes start unchecked";
    form.ListBox1->item(0)->setCheckState(Qt::Unchecked);
    form.ListBox1->item(1)->setCheckState(Qt::Unchecked);
    form.ListBox1->item(2)->setCheckState(Qt::Checked);
    const QStringList l = form.Lines();
    // Unchecking root does not remove the line but writes it as false.
    EXPECT_EQ(l.value(1), QStringLiteral("root = false"));
    EXPECT_FALSE(l.contains(QStringLiteral("[*]")));
    EXPECT_TRUE(l.contains(QStringLiteral("[*.py]")));
}
