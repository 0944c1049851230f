// The status bar's document fields and the tab marks worked out from an editor: the position field with the
// character at the caret (tabs, line breaks, surrogate pairs, the selection), the column walk along a long
// line, the encoding field's menu item, the mark colours and places, the file-type images and rename names.
#include "app/documents/DocumentMemo.h"
#include "app/documents/StatusFields.h"
#include "QvMemoControl/control/hex/QvHexView.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace StatusFieldsTest {

using namespace StatusFields;

struct TStatusFieldsFixture : ::testing::Test {
    TQvDocumentMemo Memo;
    TColumnCache Cache;
    QString At(int X, int Y, bool Selection = false) {
        Memo.SetTextCursor(X, Y, true);
        return PositionText(Memo, Selection, Cache);
    }
};

TEST_F(TStatusFieldsFixture, PositionFieldNamesTheCharacterAtTheCaret) {
    QString text;
    for (int i = 1; i <= 11; ++i) text += QStringLiteral("line\r\n");
    text += QStringLiteral("abcdA\tx\r\n") + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("z");
    Memo.SetText(text);
    EXPECT_EQ(At(4, 11), QStringLiteral("Ln 12, Col 5 A ($41=65)"));
    EXPECT_TRUE(At(5, 11).endsWith(QStringLiteral("($9=9)"))) << At(5, 11).toStdString();
    // After the tab the column counts its cells.
    const int afterTab = Memo.FromRealCursorPos(11, 6) + 1;
    EXPECT_GT(afterTab, 7);
    EXPECT_EQ(At(6, 11), QStringLiteral("Ln 12, Col %1 x ($78=120)").arg(afterTab));
    EXPECT_EQ(At(7, 11), QStringLiteral("Ln 12, Col %1 \u00B6 (CRLF)").arg(afterTab + 1));
    // A surrogate pair: its code point, not the high surrogate.
    EXPECT_EQ(At(0, 12), QString::fromUtf8("Ln 13, Col 1 \xF0\x9F\x98\x80 ($1F600=128512)"));
    // The end of the document: no character.
    EXPECT_EQ(At(3, 12), QStringLiteral("Ln 13, Col 4"));
    Memo.Lines()->SetNewlineType(sttUnix);
    EXPECT_EQ(At(4, 0), QString::fromUtf8("Ln 1, Col 5 \u00AC (LF)"));
    Memo.Lines()->SetNewlineType(sttMac);
    EXPECT_EQ(At(4, 0), QString::fromUtf8("Ln 1, Col 5 \u00A4 (CR)"));
}

// At a seam of a long line held in rows the field names the next row's first character: no line break is there.
TEST_F(TStatusFieldsFixture, PositionFieldAtTheSeamOfALongLineNamesTheNextCharacter) {
    Memo.SetForcewrapLength(20);
    QString line;
    for (int i = 0; i < 100; ++i) line += QChar(u'a' + i % 26);
    Memo.SetText(QStringLiteral("first\r\n") + line + QStringLiteral("\r\nlast"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(Memo.Lines()->IsLineWrapped(2)) << "the line is held in rows";
    const int w = Memo.LineLength(1);
    const QString at = At(w, 1);
    EXPECT_FALSE(at.contains(QStringLiteral("CRLF"))) << at.toStdString();
    EXPECT_TRUE(at.endsWith(QStringLiteral(" %1 ($%2=%3)").arg(line.at(w)).arg(QString::number(line.at(w).unicode(), 16).toUpper()).arg(line.at(w).unicode())))
        << at.toStdString();
}

// In hex view the field names the unit under the hex caret, which a click moves without the text caret.
TEST_F(TStatusFieldsFixture, HexViewFieldFollowsAClick) {
    Memo.resize(900, 400);
    Memo.SetText(QStringLiteral("ABCDEFGH"));
    Memo.SetHexView(true);
    const TQvHexView& h = *Memo.HexViewer();
    const QPoint cell5(h.HexRect().left() + h.HexColumnOfUnit(5) * h.CharWidth() + 1, h.DataRect().top() + h.CharHeight() / 2);
    QTest::mouseClick(&Memo, Qt::LeftButton, {}, cell5);
    ASSERT_EQ(h.AnsiCurX(), 5);
    EXPECT_EQ(PositionText(Memo, false, Cache), QStringLiteral("Ln 1, Col 5 F ($46=70)"));
    const QPoint text2(h.AnsiRect().left() + 2 * h.CharWidth() + 1, h.DataRect().top() + h.CharHeight() / 2);
    QTest::mouseClick(&Memo, Qt::LeftButton, {}, text2);
    EXPECT_EQ(PositionText(Memo, false, Cache), QStringLiteral("Ln 1, Col 2 C ($43=67)"));
}

TEST_F(TStatusFieldsFixture, SelectionSizeWithTheOption) {
    Memo.SetText(QStringLiteral("one\r\ntwo\r\nthree"));
    Memo.SetSelection2(0, 0, 2, 2, false, false);
    const QString three = PositionText(Memo, true, Cache);
    EXPECT_TRUE(three.startsWith(QStringLiteral("Ln 3, Col 3 ("))) << three.toStdString();
    EXPECT_TRUE(three.contains(QStringLiteral(" | 3) "))) << three.toStdString();
    // Ending at the start of the third line, either way round, it spans two lines.
    for (const auto& [sx, sy, ex, ey] : {std::array{0, 0, 0, 2}, std::array{0, 2, 0, 0}}) {
        Memo.SetSelection2(sx, sy, ex, ey, false, false);
        const QString two = PositionText(Memo, true, Cache);
        EXPECT_TRUE(two.contains(QStringLiteral(" | 2) "))) << two.toStdString();
    }
    Memo.SetSelection2(0, 0, 2, 0, false, false);
    EXPECT_TRUE(PositionText(Memo, true, Cache).startsWith(QStringLiteral("Ln 1, Col 3 (2) "))) << PositionText(Memo, true, Cache).toStdString();
    EXPECT_TRUE(PositionText(Memo, false, Cache).startsWith(QStringLiteral("Ln 1, Col 3 e")));
}

// Walking forward and back along a line with tabs gives the control's own column every time.
TEST_F(TStatusFieldsFixture, ColumnWalkAgreesWithTheControl) {
    QString line;
    for (int i = 0; i < 300; ++i) line += (i % 7 == 3) ? QStringLiteral("\t") : QStringLiteral("x");
    Memo.SetText(line + QStringLiteral("\r\nplain text line"));
    for (int x : {0, 5, 40, 299, 12, 3, 200, 300, 150}) {
        EXPECT_EQ(CaretColumn(Memo, 0, x, Cache), Memo.FromRealCursorPos(0, x) + 1) << x;
    }
    for (int x : {10, 2, 14, 0, 9}) EXPECT_EQ(CaretColumn(Memo, 1, x, Cache), x + 1) << x;
    // A row kept in UTF-16 (a character beyond Latin-1), and places past its end (one column each).
    QString wide;
    for (int i = 0; i < 200; ++i) wide += (i % 11 == 5) ? QStringLiteral("\t") : (i % 3 ? QStringLiteral("\u20AC") : QStringLiteral("y"));
    Memo.SetText(wide);
    for (int x : {0, 6, 199, 17, 200, 100}) EXPECT_EQ(CaretColumn(Memo, 0, x, Cache), Memo.FromRealCursorPos(0, x) + 1) << x;
    const int end = CaretColumn(Memo, 0, 200, Cache);
    EXPECT_EQ(CaretColumn(Memo, 0, 205, Cache), end + 5);
    Memo.SetText(line + QStringLiteral("\r\nplain text line"));
    // An edit of the row starts the walk again.
    Memo.SetTextCursor(0, 1, true);
    Memo.Lines()->SetLineString(1, QStringLiteral("\tab"));
    EXPECT_EQ(CaretColumn(Memo, 1, 1, Cache), 1 + Memo.TabSize());
}

TEST(StatusFieldsTables, EncodingFieldAndItsMenuItem) {
    const struct {
        int Cp;
        bool Bom;
        const char* Text;
        const char* Item;
    } cases[] = {
        {1200, true, "U", "mEncodingUTF16"},       {1200, false, "U w/o", "mEncodingUTF16NoBOM"},
        {1201, true, "U", "mEncodingUTF16Big"},    {1201, false, "U w/o", "mEncodingUTF16BigNoBOM"},
        {65001, true, "U", "mEncodingUTF8"},       {65001, false, "U w/o", "mEncodingUTF8NoBOM"},
        {1252, false, "U", "mEncodingAnsi"},       {1252, true, "U", "mEncodingAnsi"},
    };
    for (const auto& c : cases) {
        const TEncodingField f = EncodingField(c.Cp, c.Bom, QStringLiteral("U"), QStringLiteral("w/o"));
        EXPECT_EQ(f.Text, QString::fromLatin1(c.Text)) << c.Cp << c.Bom;
        EXPECT_EQ(f.MenuItem, QString::fromLatin1(c.Item)) << c.Cp << c.Bom;
    }
}

TEST(StatusFieldsTables, TabMarkColoursAndPlaces) {
    EXPECT_EQ(TabStatusMarkColor(true, true, true, true, true, true), QColor(255, 0, 0));
    EXPECT_EQ(TabStatusMarkColor(false, true, true, false, true, true), QColor(128, 128, 128));
    EXPECT_EQ(TabStatusMarkColor(false, true, false, false, true, true), QColor(128, 128, 128));
    EXPECT_EQ(TabStatusMarkColor(false, false, true, true, true, true), QColor(255, 255, 0));
    EXPECT_FALSE(TabStatusMarkColor(false, false, true, true, false, true).isValid());
    EXPECT_EQ(TabStatusMarkColor(false, false, false, true, true, true), QColor(0, 255, 0));
    EXPECT_FALSE(TabStatusMarkColor(false, false, false, true, true, false).isValid());
    EXPECT_FALSE(TabStatusMarkColor(false, false, false, false, true, true).isValid());
    // Tab height 24: s = 10, h = 5.
    const QRect r(100, 0, 80, 24);
    EXPECT_EQ(TabStatusMarkRect(r, 24, true, false, false), QRect(QPoint(166, 16), QPoint(175, 20)));
    EXPECT_EQ(TabStatusMarkRect(r, 24, false, true, false), QRect(QPoint(170, 2), QPoint(177, 9)));
    EXPECT_EQ(TabStatusMarkRect(r, 24, false, false, false), QRect(QPoint(170, 3), QPoint(177, 10)));
    EXPECT_EQ(TabStatusMarkFrame(QColor(255, 255, 0)).lightness() < QColor(255, 255, 0).lightness(), true);
    EXPECT_EQ(TabStatusMarkFrame(QColor(0, 0, 0)), QColor(0, 0, 0));
}

TEST(StatusFieldsTables, FileTypeImages) {
    const struct {
        const char* Ext;
        int Image;
    } cases[] = {{".htm", 14}, {".HTM", 0}, {".xhtml", 14}, {".html", 14}, {".txt", 29}, {".log", 29}, {".zip", 5},
                 {".exe", 5}, {".h", 11}, {".hpp", 13}, {".ps3", 24}, {".tm", 0}, {"", 0}, {".diz", 30}};
    for (const auto& c : cases) EXPECT_EQ(GetFileTypeImageIndex(QString::fromLatin1(c.Ext)), c.Image) << c.Ext;
}

TEST(StatusFieldsTables, RenameNames) {
    const struct {
        const char* Answer;
        bool Tab;
        const char* Expected;
    } cases[] = {
        {"letter", false, "/d/letter.txt"},   {"letter.md", false, "/d/letter.md"}, {"letter.", true, "/d/letter"},
        {"letter.", false, "/d/letter."},     {"", false, ""},                      {"/d/notes.txt", false, ""},
        {"a.b.c", true, "/d/a.b.c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenameTarget(QStringLiteral("/d/notes.txt"), QString::fromLatin1(c.Answer), c.Tab), QString::fromLatin1(c.Expected))
            << c.Answer;
    EXPECT_EQ(RenameTarget(QStringLiteral("notes"), QStringLiteral("letter"), false), QStringLiteral("letter"));
}

}  // namespace StatusFieldsTest
