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
