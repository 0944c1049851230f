// The character map without widgets: the chart walk of UnicodeIntervals.ini (row breaks, padding, clamped and
// damaged bounds, code pages, the glyph test), the references collected and converted, the descriptions, and the
// settings section written into a settings file another program also writes.
#include "tools/charmap/model/CharMapData.h"

#include "common/MemIni.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Charmap;

namespace {

// Accepts each code point, so the cells a test expects depend on the ranges and breaks alone, not
// on a font.
const TGlyphTest kAll = [](char32_t) { return true; };

// Draws one grid row as text, with a dot for a filler cell (negative Code). The cell index is not
// checked, so the tests assert Rows() before they call this. A character outside the BMP adds two
// units, so such a row would come out longer than GridColumns.
QString rowText(const TFillResult& R, int Row) {
    QString s;
    for (int c = 0; c < GridColumns; ++c) {
        const TCell& cell = R.Cells[std::size_t(Row * GridColumns + c)];
        s += cell.Code < 0 ? QStringLiteral(".") : cell.Text();
    }
    return s;
}

// Opening with WriteOnly empties an existing file, so a second call replaces the first text.
// ASSERT_TRUE needs a function returning void, and its failure leaves only this helper: the
// calling test goes on.
void writeFile(const QString& Path, const QByteArray& Bytes) {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

// The byte order mark FF FE, then the string's 16-bit units as they lie in memory, which agrees
// with the mark on a little-endian machine. The size is doubled because QString counts units, not
// bytes.
QByteArray utf16(const QString& Text) {
    QByteArray b("\xFF\xFE");
    b.append(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
    return b;
}

}  // namespace

TEST(CharmapFill, RangesWrapAfterTwentyAndRowBreaksPad) {
    // 26 letters take 20 cells of one row and 6 of the next; the break then fills the other 14, so
    // the small letters start at cell 40 and the whole chart is 80 cells.
    const TFillResult r = FillCells({"65=90", "CR=LF", "97=122"}, UnicodeMode, kAll);
    ASSERT_EQ(r.Rows(), 4);
    EXPECT_EQ(rowText(r, 0), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(rowText(r, 1), "UVWXYZ..............");
    EXPECT_EQ(rowText(r, 2), "abcdefghijklmnopqrst");
    EXPECT_EQ(rowText(r, 3), "uvwxyz..............");
    EXPECT_TRUE(r.Error.isEmpty());
    // Ranges without a break go on in the same row; a break on an empty or full row adds no empty row; repeats show
    // again; "cr=lf" is no break but a damaged range.
    const TFillResult joined = FillCells({"CR=LF", "65=67", "68=69", "65=65", "CR=LF", "CR=LF"}, UnicodeMode, kAll);
    // 3 + 2 + 1 cells make six, the first closing break pads them to 20, and the second finds the
    // row full and adds nothing.
    ASSERT_EQ(joined.Rows(), 1);
    EXPECT_EQ(rowText(joined, 0), "ABCDEA..............");
    // 65 to 84 is exactly 20 codes, so the row is already full when the break comes and 97 must
    // land at the start of row 1, not row 2.
    const TFillResult full = FillCells({"65=84", "CR=LF", "97=97"}, UnicodeMode, kAll);
    ASSERT_EQ(full.Rows(), 2);
    EXPECT_EQ(rowText(full, 1), "a...................");
    EXPECT_FALSE(FillCells({"cr=lf"}, UnicodeMode, kAll).Error.isEmpty());
}

TEST(CharmapFill, EmptyChartsReversedAndOversizedRanges) {
    // Three charts that hold nothing to show: no lines, breaks only, and a range whose end lies
    // before its start. Each is an empty result, not an error.
    for (const QStringList& lines : {QStringList{}, QStringList{"CR=LF", "CR=LF"}, QStringList{"90=65"}}) {
        const TFillResult r = FillCells(lines, UnicodeMode, kAll);
        EXPECT_TRUE(r.Cells.empty()) << lines.join('|').toStdString();
        EXPECT_TRUE(r.Error.isEmpty());
    }
    // A typing slip far past the last code point stops at U+10FFFF (the test shows only the last sixteen).
    const TFillResult r = FillCells({"0=4000000000"}, UnicodeMode, [](char32_t c) { return c >= 0x10FFF0; });
    // The sixteen codes 0x10FFF0 to 0x10FFFF fill cells 0 to 15, so cell 16 is the first filler.
    ASSERT_EQ(r.Rows(), 1);
    EXPECT_EQ(r.Cells[15].Code, 0x10FFFF);
    EXPECT_EQ(r.Cells[16].Code, -1);
    // A negative lower bound is raised to 0 and is no error, so the first cell holds code 0.
    EXPECT_EQ(FillCells({"-5=1"}, UnicodeMode, kAll).Cells[0].Code, 0);
}

TEST(CharmapFill, BoundThatIsNoNumberNamesTheLineAndKeepsTheCellsBefore) {
    const TFillResult r = FillCells({"65=66", "CR=LF", "67=6x8", "70=71"}, UnicodeMode, kAll);
    EXPECT_TRUE(r.Error.contains("6x8")) << r.Error.toStdString();
    // The damaged range is the third line only when the break is counted too. Neither of its
    // bounds contains a 3, so the digit does not come from the quoted text.
    EXPECT_TRUE(r.Error.contains("3")) << r.Error.toStdString();
    // The walk ends at the damaged line: 70=71 after it adds no cells, and the row begun before it
    // is still padded.
    ASSERT_EQ(r.Rows(), 1);
    EXPECT_EQ(rowText(r, 0), "AB..................");
    // Bounds are decimal only, so a letter is damage, and so is a line without an equals sign.
    EXPECT_FALSE(FillCells({"A=90"}, UnicodeMode, kAll).Error.isEmpty());
    EXPECT_FALSE(FillCells({"65"}, UnicodeMode, kAll).Error.isEmpty());
}

TEST(CharmapFill, GlyphTestPacksFromTheLeftAndPlanesAboveTheBmpTakeOneCell) {
    // A font without the odd codes of the range: the rest packed from the left.
    const TFillResult r = FillCells({"913=937"}, UnicodeMode, [](char32_t c) { return c % 2 == 0; });
    // Even codes from 914 to 936 are twelve, (936 - 914) / 2 + 1, so they fill cells 0 to 11
    // without gaps for the codes left out.
    ASSERT_EQ(r.Rows(), 1);
    EXPECT_EQ(r.Cells[0].Code, 914);
    EXPECT_EQ(r.Cells[1].Code, 916);
    EXPECT_EQ(r.Cells[11].Code, 936);
    EXPECT_EQ(r.Cells[12].Code, -1);
    const TFillResult emoji = FillCells({"128512=128512"}, UnicodeMode, kAll);
    ASSERT_EQ(emoji.Rows(), 1);
    EXPECT_EQ(emoji.Cells[0].Text(), QString::fromUcs4(U"\U0001F600", 1));
    // The text is a surrogate pair, two units in a single cell, so a cell count is not a text
    // length.
    EXPECT_EQ(emoji.Cells[0].Text().size(), 2);
    // Codes are padded to at least four hexadecimal digits and grow beyond that; the description
    // key has the digits without the prefix.
    EXPECT_EQ(CodeName(0x1F600), "U+1F600");
    EXPECT_EQ(CodeName(0xE9), "U+00E9");
    EXPECT_EQ(DescriptionKey(0x1F600), "1F600");
}

TEST(CharmapFill, CodePageBytesShowTheirUnicodeCharacter) {
    // "DOS - USA": byte 196 is the light horizontal line; the glyph test sees the converted character.
    EXPECT_EQ(CharsetText(17), "DOS - USA");
    ASSERT_EQ(CharsetCodePage(17), 437);
    // Records what the glyph test is asked, to show that it runs once for each of the 256 bytes,
    // the refused ones included.
    std::vector<char32_t> asked;
    const TFillResult r = FillCells({"0=255"}, 437, [&](char32_t c) {
        asked.push_back(c);
        return c >= 0x20;
    });
    ASSERT_EQ(asked.size(), 256u);
    // Bytes 0..31 are control characters in this conversion, the font shows none of them.
    EXPECT_EQ(r.Cells[196 - 32].Code, 0x2500);
    // The 32 refused bytes leave no gaps, so byte 196 moves to index 164, which is row 8, column
    // 4.
    EXPECT_EQ(r.Cells[196 - 32].Text(), QString(QChar(0x2500)));
    EXPECT_EQ(GetWideChar(0xE9, 1252), QString(QChar(0xE9)));
    // 300 does not fit in a byte, so there is no character and the result is empty.
    EXPECT_EQ(GetWideChar(300, 1252), QString());
    EXPECT_EQ(CharsetCodePage(27), -2);
}

TEST(CharmapReferences, DecimalHexadecimalAndBack) {
    struct Case {
        long long Value;
        int Base;
        const char* Entity;
    };
    // Zero writes no digits at all, only base 16 adds the x, and bases outside 2 to 36 give an
    // empty string. The closing semicolon is not part of the result.
    for (const Case& c : {Case{233, 10, "&#233"}, {945, 16, "&#x3b1"}, {0, 10, "&#"}, {0, 16, "&#x"}, {5, 2, "&#101"},
                          {35, 36, "&#z"}, {9, 1, ""}, {9, 37, ""}})
        EXPECT_EQ(IntToEntity(c.Value, c.Base), QString::fromLatin1(c.Entity)) << c.Value << " base " << c.Base;
    EXPECT_EQ(EntitiesToHex("&#233;&#945;"), "&#xe9;&#x3b1;");
    EXPECT_EQ(EntitiesToDecimal("&#xe9;&#x3b1;"), "&#233;&#945;");
    EXPECT_EQ(EntitiesToHex("&#9472;"), "&#x2500;");
    EXPECT_EQ(EntitiesToHex("&#;"), "&#x;");
    // The marks and the capital X are skipped: 3 * 256 + 11 * 16 + 1 = 945.
    EXPECT_EQ(EntityToInt("#X3B1", 16), 945);
    // A character that is no digit of the base is passed over and does not end the number, so 12a3
    // reads as 123.
    EXPECT_EQ(EntityToInt("12a3", 10), 123);
    // A pasted run of digits does not overflow.
    EXPECT_GT(EntityToInt(QString(60, u'9'), 10), 0);
}

TEST(CharmapData, ChartSectionsLinesAndDescriptions) {
    EXPECT_EQ(ChartSection(0), "All");
    EXPECT_EQ(ChartSection(9), "Tech");
    EXPECT_EQ(ChartSection(19), "Arabic");
    // An index below 0 or past the last chart falls back to the first section.
    EXPECT_EQ(ChartSection(-1), "All");
    EXPECT_EQ(ChartSection(ChartCount), "All");
    EXPECT_EQ(BuiltInChartName(15), "Greek and Coptic");

    QTemporaryDir dir;
    const QString file = dir.filePath("UnicodeIntervals.ini");
    writeFile(file, "[Latin]\r\n65=90\r\nCR=LF\r\n65=90\r\n[Empty]\r\n");
    TMemIniFile ini(file, 65001);
    // Lines come back in file order with repeats kept, since a chart may show a range twice; a
    // lookup by key would lose the second 65=90.
    EXPECT_EQ(ChartLines(ini, "Latin"), (QStringList{"65=90", "CR=LF", "65=90"}));
    EXPECT_TRUE(ChartLines(ini, "Empty").isEmpty());
    EXPECT_TRUE(ChartLines(ini, "Greek").isEmpty());
    TMemIniFile missing(dir.filePath("none.ini"), 65001);
    EXPECT_TRUE(ChartLines(missing, "Latin").isEmpty());

    const TDescriptions shipped(QvTestSourceDir() + "/InstallData/Data/UnicodeData.ini");
    EXPECT_EQ(shipped.Get(0xE9), "LATIN SMALL LETTER E WITH ACUTE");
    EXPECT_EQ(shipped.Get(0x1F600), "GRINNING FACE");
    EXPECT_EQ(InfoLine(0x2500, shipped.Get(0x2500)), "U+2500 (Html: &#9472;) : BOX DRAWINGS LIGHT HORIZONTAL");
    // Without the file each description is empty, and the information line still shows the code
    // and its reference.
    const TDescriptions none(dir.filePath("UnicodeData.ini"));
    EXPECT_EQ(none.Get(0xE9), "");
    EXPECT_EQ(InfoLine(0xE9, none.Get(0xE9)), "U+00E9 (Html: &#233;) : ");
    EXPECT_EQ(HintText(0xE9, "x"), "U+00E9: x");
}

TEST(CharmapData, ShippedChartsCoverTheirBlocks) {
    TMemIniFile ini(QvTestSourceDir() + "/InstallData/Data/UnicodeIntervals.ini", 65001);
    for (int i = 0; i < ChartCount; ++i) EXPECT_FALSE(ChartLines(ini, ChartSection(i)).isEmpty()) << i;
    const QStringList all = ChartLines(ini, "All");
    EXPECT_EQ(all.first(), "0=127");
    EXPECT_EQ(all.at(1), "CR=LF");
    for (const QString& l : all) {
        if (l == "CR=LF") continue;
        const long long first = l.section('=', 0, 0).toLongLong(), last = l.section('=', 1).toLongLong();
        EXPECT_LE(last, 0xFFFF) << l.toStdString();
        // Fails a range that contains 0xD800, whether it starts there or runs across it; the next
        // check does the same for 0xE000.
        EXPECT_FALSE(first <= 0xD800 && last >= 0xD800) << "surrogates: " << l.toStdString();
        EXPECT_FALSE(first <= 0xE000 && last >= 0xE000) << "private use: " << l.toStdString();
    }
    EXPECT_EQ(ChartLines(ini, "Greek"), (QStringList{"880=1023", "CR=LF"}));
}

TEST(CharmapSettings, SectionWrittenIntoTheFileAsItIsNowInItsEncoding) {
    QTemporaryDir dir;
    const QString file = dir.filePath("Quillon.ini");
    writeFile(file, utf16("[Customize]\r\nLanguage=eng.ini\r\n[GlyphoraWindow]\r\nCharset=3\r\n"));
    // Another program saves meanwhile.
    writeFile(file, utf16("[Customize]\r\nLanguage=eng.ini\r\nPadded=  two  \r\n[Other]\r\nSaved=later\r\n"
                          "[GlyphoraWindow]\r\nCharset=3\r\n"));
    // The section must go into the file as it stands now: Charset changes from 3 to 17 and HTML is
    // new, while what the second write brought in has to survive.
    ASSERT_TRUE(WriteSettingsSection(file, "GlyphoraWindow", {{"Charset", "17"}, {"HTML", "1"}}));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(2) == "\xFF\xFE");
    f.close();
    // Read back as UTF-16 (code page 1200), with rmKeepValues so that the blanks around the padded
    // value can be compared.
    TMemIniFile after(file, 1200, TMemIniFile::rmKeepValues);
    EXPECT_EQ(after.ReadString("Other", "Saved", ""), "later");
    EXPECT_EQ(after.ReadString("Customize", "Padded", ""), "  two  ");
    EXPECT_EQ(after.ReadString("GlyphoraWindow", "Charset", ""), "17");
    EXPECT_EQ(after.ReadString("GlyphoraWindow", "HTML", ""), "1");

    // UTF-8 with its mark stays UTF-8; a missing file is not created.
    const QString utf8 = dir.filePath("u.ini");
    writeFile(utf8, "\xEF\xBB\xBF[A]\r\nk=\xC3\xA9\r\n");
    ASSERT_TRUE(WriteSettingsSection(utf8, "GlyphoraWindow", {{"Font", "DejaVu Sans"}}));
    QFile u(utf8);
    ASSERT_TRUE(u.open(QIODevice::ReadOnly));
    const QByteArray bytes = u.readAll();
    // The old content must remain byte for byte at the front, mark included, so the new section
    // can only follow it.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF[A]\r\nk=\xC3\xA9\r\n")) << bytes.toStdString();
    EXPECT_FALSE(WriteSettingsSection(dir.filePath("none.ini"), "GlyphoraWindow", {{"Font", "x"}}));
    EXPECT_FALSE(QFile::exists(dir.filePath("none.ini")));
}

TEST(CharMapData, ThePlaneChartsAndTheChartOfACode) {
    using namespace Charmap;
    EXPECT_EQ(ChartOfCode(0x41), 0);
    EXPECT_EQ(ChartOfCode(0xFFFF), 0);
    // Planes 1, 2, 3 and 14 have charts at consecutive indexes, so 0xE0001 is the fourth. Plane 5
    // has none and 0x110000 is past Unicode: both give -1.
    EXPECT_EQ(ChartOfCode(0x1F600), FirstPlaneChart);
    EXPECT_EQ(ChartOfCode(0x20000), FirstPlaneChart + 1);
    EXPECT_EQ(ChartOfCode(0x30000), FirstPlaneChart + 2);
    EXPECT_EQ(ChartOfCode(0xE0001), FirstPlaneChart + 3);
    EXPECT_EQ(ChartOfCode(0x50000), -1);
    EXPECT_EQ(ChartOfCode(0x110000), -1);
    EXPECT_EQ(ChartNameKey(0), "020");
    EXPECT_EQ(ChartNameKey(19), "039");
    EXPECT_EQ(ChartNameKey(FirstPlaneChart), "44000");
    EXPECT_EQ(ChartSection(FirstPlaneChart), "Plane1");
    const TDescriptions shipped(QvTestSourceDir() + "/InstallData/Data/UnicodeData.ini");
    // The search starts after the code given, so -1 begins at code 0 and passing the last hit
    // finds the next one.
    EXPECT_EQ(shipped.Find("GRINNING", -1), 0x1F600);
    EXPECT_EQ(shipped.Find("grinning face", 0x1F600), 0x1F601);
    EXPECT_EQ(shipped.Find("LATIN CAPITAL LETTER A", 0x10FFFF), 0x41) << "wraps round";
    EXPECT_EQ(shipped.Find("   ", -1), -1);
    EXPECT_EQ(shipped.Find("no such name", -1), -1);
}

// Characters named by a pattern (the ideographs) have their names, and searches find them; a code point typed as
// one is that code point, while hexadecimal letters alone stay a part of a name.
TEST(CharMapData, PatternNamesAndTypedCodePoints) {
    using namespace Charmap;
    const TDescriptions shipped(QvTestSourceDir() + "/InstallData/Data/UnicodeData.ini");
    EXPECT_EQ(shipped.Get(0x4E00), "CJK UNIFIED IDEOGRAPH-4E00");
    EXPECT_EQ(shipped.Get(0x2000B), "CJK UNIFIED IDEOGRAPH-2000B");
    EXPECT_EQ(shipped.Get(0xF900), "CJK COMPATIBILITY IDEOGRAPH-F900");
    EXPECT_EQ(shipped.Get(0x17000), "TANGUT IDEOGRAPH-17000");
    EXPECT_EQ(shipped.Get(0xAC00), "HANGUL SYLLABLE GA");  // listed by name
    EXPECT_EQ(shipped.Get(0x0378), "");                      // unassigned
    EXPECT_EQ(shipped.Find("CJK UNIFIED IDEOGRAPH-2000B", -1), 0x2000B);
    // After wrapping, the search comes back to the starting code itself, so a sole match is found
    // again instead of giving -1.
    EXPECT_EQ(shipped.Find("cjk unified ideograph-2000b", 0x2000B), 0x2000B) << "the only one: found again";
    EXPECT_EQ(shipped.Find("CJK UNIFIED IDEOGRAPH", 0x4E00), 0x4E01);
    EXPECT_EQ(shipped.Find("TANGUT IDEOGRAPH", -1), 0x17000);
    // Without the U+ prefix at least one decimal digit is needed here: 1F600 is a code, FACE may
    // be part of a name. Blanks around the code are ignored, but further text after it gives -1.
    struct Row {
        const char* typed;
        int code;
    } rows[] = {{"U+1F600", 0x1F600}, {"u+1f600", 0x1F600}, {"1F600", 0x1F600}, {" 00E9 ", 0xE9}, {"U+41", 0x41},
                {"U+FACE", 0xFACE}, {"FACE", -1}, {"U+110000", -1}, {"1F600 face", -1}, {"U+", -1}, {"", -1},
                {"2000B", 0x2000B}};
    for (const Row& r : rows) EXPECT_EQ(TypedCodePoint(QLatin1String(r.typed)), r.code) << r.typed;
}
