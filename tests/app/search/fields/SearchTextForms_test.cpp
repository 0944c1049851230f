/*
 * Checks the conversions between real text, the marks shown in a search field, the form stored in
 * the ini file and expression escapes, then the hexadecimal helpers and the colour mixing. The
 * conversions are tested in both directions on one sample, so a change to one side must be matched
 * on the other.
 */
#include "app/search/fields/SearchTextForms.h"

#include <gtest/gtest.h>

namespace SearchTextForms_test {
const QString FormsTab = QStringLiteral("\x1F\u00BB");
const QString FormsBr = QStringLiteral("\x1F\u00A6");
}  // namespace SearchTextForms_test

using namespace SearchTextForms_test;

TEST(SearchTextFormsTest, ConversionsBetweenTheThreeForms)
{
    // Only the pair \r\n becomes a line-break mark; the lone \r and \n pass through every form
    // unchanged.
    const QString Text = QStringLiteral("a\tb\r\nc\rd\ne");
    const QString Display = "a" + FormsTab + "b" + FormsBr + "c\rd\ne";
    EXPECT_EQ(TextToDisplay(Text), Display);
    EXPECT_EQ(DisplayToText(Display), Text);
    const QString Stored = QStringLiteral("a\u200Bb\u200Cc\rd\ne");
    EXPECT_EQ(DisplayToStored(Display), Stored);
    EXPECT_EQ(StoredToDisplay(Stored), Display);
    EXPECT_EQ(MarksToEscapes(Display), QStringLiteral("a\\tb\\r\\nc\rd\ne"));
    EXPECT_EQ(EscapesToMarks(QStringLiteral("a\\tb\\r\\nc\rd\ne")), Display);
}

TEST(SearchTextFormsTest, ClipboardAndPasteConversions)
{
    EXPECT_EQ(FieldTextToClipboard("a" + FormsTab + "b" + FormsBr, false), QStringLiteral("a\tb\r\n"));
    // In expression mode the escapes become real characters; marks are not expected there.
    EXPECT_EQ(FieldTextToClipboard(QStringLiteral("a\\tb\\r\\n"), true), QStringLiteral("a\tb\r\n"));
    QString Display;
    // A tab alone does not make a text multi-line: the result is false and Display stays empty.
    EXPECT_FALSE(MultiLinePasteToDisplay(QStringLiteral("a\tb"), Display));
    EXPECT_TRUE(Display.isEmpty());
    ASSERT_TRUE(MultiLinePasteToDisplay(QStringLiteral("a\tb\r\nc"), Display));
    EXPECT_EQ(Display, "a" + FormsTab + "b" + FormsBr + "c");
    // Unlike in TextToDisplay, a lone \n or \r counts as a line break when pasting.
    ASSERT_TRUE(MultiLinePasteToDisplay(QStringLiteral("x\ny\rz"), Display));
    EXPECT_EQ(Display, "x" + FormsBr + "y" + FormsBr + "z");
}

TEST(SearchTextFormsTest, HexTexts)
{
    EXPECT_TRUE(IsHexText(QString()));
    EXPECT_TRUE(IsHexText(QStringLiteral("0a F1")));
    EXPECT_FALSE(IsHexText(QStringLiteral("0x1")));
    EXPECT_FALSE(IsHexText(QStringLiteral("g")));
    bool Ok = false;
    // Two digits make one character: 41 gives A, and the leftover 4 is ignored without an error.
    EXPECT_EQ(HexToText(QStringLiteral("414"), 2, &Ok), QStringLiteral("A"));
    EXPECT_TRUE(Ok);
    EXPECT_EQ(HexToText(QStringLiteral("00410042"), 4, &Ok), QStringLiteral("AB"));
    EXPECT_TRUE(HexToText(QStringLiteral("4G"), 2, &Ok).isEmpty());
    EXPECT_FALSE(Ok);
    // Backspace is accepted too, though it is no digit.
    for (QChar C : QStringLiteral("09afAF \b"))
        EXPECT_TRUE(IsHexKeyChar(C)) << int(C.unicode());
    for (QChar C : QStringLiteral("g,xG-"))
        EXPECT_FALSE(IsHexKeyChar(C)) << int(C.unicode());
}

TEST(SearchTextFormsTest, BlendSearchColorsMixesPerChannel)
{
    EXPECT_EQ(BlendSearchColors(0x00FFFFFF, 0x00102030, 0), 0x00102030u);
    // 100 percent gives w = 255: one step short of colour 1 where the channels differ.
    EXPECT_EQ(BlendSearchColors(0x00FF0000, 0x00000000, 100), 0x00FE0000u);
    // The result fits a weight of 127 out of 256: 255 * 127 / 256 is 126.5, cut to 126, or 0x7E.
    EXPECT_EQ(BlendSearchColors(0x000000FF, 0x00000000, 50), 0x0000007Eu);
}
