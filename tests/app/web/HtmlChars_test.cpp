// The characters panel's pure parts: cells of a line (surrogate pairs whole, lone surrogates empty), the inserted
// text, the code text, the column count and the symbols file's encodings; a missing file's message; an emoji cell clicked.
#include "app/web/HtmlCharsDlg.h"

#include <gtest/gtest.h>

#include <QTableWidget>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTableWidget>

TEST(HtmlChars, CellsAndTexts)
{
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const QStringList cells = SymbolCells(QString("a") + emoji + QChar(0xD800) + "b");
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cells[1], emoji);
    EXPECT_EQ(cells[2], "");
    EXPECT_EQ(CharCellInsertText(emoji, true), "&#128512;");
    EXPECT_EQ(CharCellInsertText(emoji, false), emoji);
    EXPECT_EQ(CharCellInsertText(QString(QChar(0xA9)), true), "&#169;");
    EXPECT_EQ(CharCodeText(QString(QChar(0xA9))), "U+00A9");
    EXPECT_EQ(CharCodeText(emoji), "U+1F600");
    EXPECT_EQ(CharColumns(56, 28), 1);
    EXPECT_EQ(CharColumns(28 * 23, 28), 21);
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2) + QByteArray("a\0b\0\r\0\n\0c\0", 10);
    EXPECT_EQ(ReadSymbolLines(utf16), QStringList({"ab", "c"}));
}

TEST(HtmlChars, MissingFileAndLongLine)
{
    QTemporaryDir dir;
    QString message;
    THtmlCharsDialog::OnMessage = [&message](const QString& M) { message = M; };
    {
        THtmlCharsDialog d(dir.path(), nullptr);
        EXPECT_EQ(message, dir.path() + "/Data/PanelSymbols.txt not found!");
        EXPECT_FALSE(d.FSymbolsLoaded);
    }
    QDir().mkpath(dir.path() + "/Data");
    QFile f(dir.path() + "/Data/PanelSymbols.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString(500, u'x').toUtf8());
    f.close();
    message.clear();
    THtmlCharsDialog d(dir.path(), nullptr);
    THtmlCharsDialog::OnMessage = nullptr;
    EXPECT_TRUE(message.isEmpty());
    d.resize(28 * 12, 150);
    d.SetCells();
    d.FillPage(0);
    const int cells = d.StringGrid[0]->rowCount() * d.StringGrid[0]->columnCount();
    EXPECT_LT(cells, 500);
    EXPECT_GE(cells, 160);
    EXPECT_EQ(d.StringGrid[0]->item(d.StringGrid[0]->rowCount() - 1, d.StringGrid[0]->columnCount() - 1)->text(), "x");
}

// A click through real events on an emoji cell hands the whole character over, in HTML its code point's reference.
TEST(HtmlChars, EmojiCellInsertsOneWholeCharacter)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/Data");
    QFile f(dir.path() + "/Data/PanelSymbols.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    f.write("\xEF\xBB\xBF" + (emoji + "a\n").toUtf8());
    f.close();
    THtmlCharsDialog d(dir.path(), nullptr);
    bool html = false;
    QStringList got;
    d.HasEditor = [] { return true; };
    d.IsHtml = [&html] { return html; };
    d.OnInsert = [&got](const QString& Text, bool) { got << Text; };
    d.resize(28 * 12, 150);
    d.show();
    QTableWidget* g = d.StringGrid[0];
    ASSERT_TRUE(g->item(0, 0));
    EXPECT_EQ(g->item(0, 1)->text(), "a");
    const QPoint at = g->visualItemRect(g->item(0, 0)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    html = true;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(got, QStringList({emoji, "&#128512;"}));
}

// The ASCII page of 8-bit documents: a DOS document holds its bytes, a decoded one the byte's character in its code
// page, always one that saves back as that byte.
TEST(HtmlChars, AsciiPageCellsOfEightBitDocuments)
{
    struct Case {
        int Code, CodePage;
        bool Bytes;
        char16_t Raw, Shown;  // 0: empty
    } cases[] = {
        {0x80, 1252, false, 0x20AC, 0x20AC},  // the euro sign, saved back as 0x80
        {0xE9, 1252, false, 0x00E9, 0x00E9},
        {0x81, 1252, false, 0x81, 0x81},      // unassigned in Windows-1252: the C1 control, which saves back as 0x81
        {0xC0, 1251, false, 0x0410, 0x0410},  // Cyrillic A
        {0x41, 1252, false, u'A', u'A'},
        {0x01, 1252, false, 0x01, 0x263A},    // control characters painted as symbols
        {0x80, 437, true, 0x80, 0x00C7},      // a DOS document keeps the byte, painted in its code page
        {0xC4, 437, true, 0xC4, 0x2500},
    };
    for (const Case& c : cases) {
        const TAsciiCell cell = AsciiPageCell(c.Code, c.CodePage, c.Bytes);
        const QString raw = c.Raw ? QString(QChar(c.Raw)) : QString(), shown = c.Shown ? QString(QChar(c.Shown)) : QString();
        EXPECT_EQ(cell.Raw, raw) << c.Code << " in " << c.CodePage;
        EXPECT_EQ(cell.Shown, shown) << c.Code << " in " << c.CodePage;
    }
    EXPECT_TRUE(IsSingleByteCodePage(1252));
    EXPECT_TRUE(IsSingleByteCodePage(437));
    EXPECT_TRUE(IsSingleByteCodePage(1251));
    for (int cp : {65001, 1200, 1201, 932, 936, 949, 950}) EXPECT_FALSE(IsSingleByteCodePage(cp)) << cp;
}
