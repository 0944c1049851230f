#include "app/search/fields/SearchExpressions.h"

#include "TestFiles.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SearchExpressionsTest, GroupsAreFlattenedInDocumentOrder)
{
    QTemporaryDir Dir;
    const QString File = SavedExpressionsFile(Dir.path());
    PutTestFile(File, "<regex><item text=\"Numbers\" imageIndex=\"84\" id=\"#1\">"
                      "<item text=\"Digits\" find=\"\\d+\" replace=\"#\" imageIndex=\"109\" id=\"-1\"/>"
                      "<item text=\"Hex\" find=\"0x[0-9a-f]+\" imageIndex=\"109\"/>"
                      "</item><item find=\"x\"/></regex>");
    const auto Items = ReadSavedExpressions(File);
    ASSERT_EQ(Items.size(), 4u);
    EXPECT_EQ(Items[0].Caption, "Numbers");
    EXPECT_TRUE(Items[0].Find.isEmpty());
    EXPECT_EQ(Items[1].Caption, "Digits");
    EXPECT_EQ(Items[1].Find, "\\d+");
    EXPECT_EQ(Items[1].Replace, "#");
    EXPECT_EQ(Items[2].Caption, "Hex");
    EXPECT_TRUE(Items[2].Replace.isEmpty());
    // Missing attributes read as empty.
    EXPECT_TRUE(Items[3].Caption.isEmpty());
    EXPECT_EQ(Items[3].Find, "x");
}

TEST(SearchExpressionsTest, MissingOrBrokenFilesGiveNothing)
{
    QTemporaryDir Dir;
    EXPECT_TRUE(ReadSavedExpressions(Dir.filePath("none.XML")).empty());
    const QString Broken = Dir.filePath("broken.XML");
    PutTestFile(Broken, "<regex><item text=\"a\"><item text=\"b\"></regex>");
    EXPECT_TRUE(ReadSavedExpressions(Broken).empty());
    // No external entity is ever read.
    const QString Secret = Dir.filePath("secret.txt");
    PutTestFile(Secret, "secret");
    const QString Ent = Dir.filePath("ent.XML");
    PutTestFile(Ent, ("<!DOCTYPE regex [<!ENTITY x SYSTEM \"file://" + Secret + "\">]>"
                      "<regex><item text=\"&x;\"/></regex>").toUtf8());
    for (const auto& I : ReadSavedExpressions(Ent))
        EXPECT_FALSE(I.Caption.contains("secret"));
}

// Images as stored, samples of both file versions, a nested element written back as a sibling, the running ids
// of group entries, and the error result of a bad or missing file.
TEST(SearchExpressionsTest, LibraryReadsAndWritesBothVersions)
{
    struct Case {
        const char* Image;
        int Expected;
    };
    for (const Case& c : std::initializer_list<Case>{{"3", 109}, {"0", 109}, {"85", 109}, {"109", 109},
                                                      {"84", 109}, {"7", 7}, {"", 109}, {"x", 109}, {" 12 ", 12}})
        EXPECT_EQ(SavedExpressionImage(QString::fromLatin1(c.Image)), c.Expected) << c.Image;

    QTemporaryDir Dir;
    const QString File = SavedExpressionsFile(Dir.path());
    // An old file: U+00A0 stands for a line break.
    PutTestFile(File, QStringLiteral("<regex><item text=\"g\" imageIndex=\"50\"><item text=\"two\" sample=\"a\u00A0b\" "
                                     "find=\"\\w\" imageIndex=\"3\"/></item></regex>").toUtf8());
    std::vector<TSavedExpression> E;
    QString Error;
    ASSERT_TRUE(ReadSavedExpressions(File, E, &Error));
    ASSERT_EQ(E.size(), 2u);
    EXPECT_EQ(E[0].ImageIndex, 50);
    EXPECT_EQ(E[1].Sample, QStringLiteral("a\r\nb"));
    EXPECT_TRUE(E[1].IsExpression());
    // Written back: siblings, 109 and "-1" for the expression, "#1" for the group; a no-break space survives.
    E[1].Sample += QStringLiteral("\u00A0c");
    ASSERT_TRUE(WriteSavedExpressions(File, E, &Error)) << Error.toStdString();
    const QString xml = QString::fromUtf8(ReadTestFile(File));
    EXPECT_TRUE(xml.contains(QStringLiteral("<regex version=\"2\">"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("imageIndex=\"50\" id=\"#1\"/>"))) << "a sibling, not a parent";
    EXPECT_TRUE(xml.contains(QStringLiteral("imageIndex=\"109\" id=\"-1\"")));
    std::vector<TSavedExpression> back;
    ASSERT_TRUE(ReadSavedExpressions(File, back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].Sample, QStringLiteral("a\r\nb\u00A0c"));
    EXPECT_EQ(back[1].Find, QStringLiteral("\\w"));

    // Bad and missing files: false, with what was read before the fault; the menus' form gives nothing.
    PutTestFile(File, "<regex><item text=\"a\"/><item");
    bool Missing = true;
    EXPECT_FALSE(ReadSavedExpressions(File, E, &Error, &Missing));
    EXPECT_FALSE(Missing);
    EXPECT_EQ(E.size(), 1u);
    EXPECT_FALSE(Error.isEmpty());
    EXPECT_FALSE(ReadSavedExpressions(Dir.filePath("none.XML"), E, &Error, &Missing));
    EXPECT_TRUE(Missing);
}
