// The hex view of the full editor: header texts, row texts, the column mapping, caret rules at the data end,
// mouse hits and auto-scroll, the address jump, the exchange with the text view, the painted picture, typing and
// deleting through real key events, and the store's unit offsets after edits against a plain count.
#include "tests/QvMemoControl/control/MemoKeyTestSupport.h"

#include "QvMemoControl/control/hex/QvHexView.h"
#include "tests/support/TestFiles.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace HexViewTest {

class THexMemo : public TQvMemo {
public:
    THexMemo()
    {
        SetFont(TestFont());
        SetHexFontName(QStringLiteral("DejaVu Sans Mono"));
        SetHexFontSize(10);
        SetCurrentDPI(96);
        resize(760, 400);
        SetHasLoaded(true);
    }
    TQvHexView& H() { return *HexViewer(); }
    // A binary document of these bytes, read as the documents read one, then shown in hex view.
    void Binary(const QByteArray& bytes)
    {
        SetBinaryModeField(true);
        const QString path = Dir.path() + QStringLiteral("/doc.bin");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        Lines()->LoadFromFile(path, true);
        SetHexView(true);
        Shot();
    }
    void Text(const QString& text)
    {
        SetText(text);
        SetHexView(true);
        Shot();
    }
    QByteArray Bytes() const
    {
        QByteArray b;
        for (int i = 0; i < LineCount(); ++i) b += LineText(i).toLatin1();
        return b;
    }
    QString All() const
    {
        QStringList l;
        for (int i = 0; i < LineCount(); ++i) l << LineText(i);
        return l.join(u'|');
    }
    QImage Shot()
    {
        QImage img(size(), QImage::Format_RGB32);
        QPainter p(&img);
        Paint(p, rect());
        return img;
    }
    // Capitals are typed with Shift, as the keyboard gives them.
    void Keys(const QString& s)
    {
        for (QChar c : s) {
            if (c.isUpper()) QTest::keyClick(this, c.toLatin1(), Qt::ShiftModifier);
            else QTest::keyClick(this, c.toLatin1());
        }
    }
    QTemporaryDir Dir;
};

QByteArray Seq(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i) b += char(i & 0xFF);
    return b;
}

}  // namespace HexViewTest

using namespace HexViewTest;

TEST(HexView, HeaderTextsByRowWidthGroupsAndKind)
{
    struct Case {
        int bpr, columnBytes;
        bool binary;
        const char* text;
    };
    const Case cases[] = {
        {16, 1, true, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "},
        {24, 1, true, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 "},
        {32, 1, true, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F "},
        {20, 1, true, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F "},
        {16, 2, true, "00   02   04   06   08   0A   0C   0E   "},
        {24, 2, true, "00   02   04   06   08   0A   0C   0E   10   12   14   16   "},
        {32, 2, true, "00   02   04   06   08   0A   0C   0E   10   12   14   16   18   1A   1C   1E   "},
        {16, 1, false, " 00   01   02   03   04   05   06   07   08   09   0A   0B   0C   0D   0E   0F   "},
        {24, 2, false, " 00   01   02   03   04   05   06   07   08   09   0A   0B   0C   0D   0E   0F   10   11   12   13   14   15   16   17   "},
        {32, 1, false, " 00   01   02   03   04   05   06   07   08   09   0A   0B   0C   0D   0E   0F   10   11   12   13   14   15   16   17   18   19   1A   1B   1C   1D   1E   1F   "},
    };
    for (const Case& c : cases) {
        THexMemo m;
        m.SetHexBytesPerRow(c.bpr);
        m.SetHexBytesPerColumn(c.columnBytes);
        if (c.binary) m.Binary(Seq(40));
        else m.Text(QStringLiteral("abc"));
        EXPECT_EQ(m.H().RulerString(), QString::fromLatin1(c.text)) << c.bpr << " " << c.columnBytes << " " << c.binary;
        // A text document always works in 16-bit groups; a width below 16 is raised to 16.
        EXPECT_EQ(m.H().HexChars(), c.binary ? 2 * c.columnBytes : 4);
    }
}

TEST(HexView, RowTextsAtTheEdgesOfTheData)
{
    {
        THexMemo m;
        m.Binary(QByteArray());
        EXPECT_EQ(m.H().GetTextFromLine(0).left(10), QStringLiteral(" 00000000 "));
        EXPECT_EQ(m.H().GetTextFromLine(0).mid(10).trimmed(), QString());
    }
    {
        // 32 bytes fill two rows; the third shows its address and no units.
        THexMemo m;
        m.Binary(Seq(32));
        EXPECT_TRUE(m.H().GetTextFromLine(1).startsWith(QStringLiteral(" 00000010 10 11 12")));
        EXPECT_EQ(m.H().GetTextFromLine(2).left(10), QStringLiteral(" 00000020 "));
        EXPECT_EQ(m.H().GetTextFromLine(2).mid(10).trimmed(), QString()) << "not the first row again";
    }
    {
        THexMemo m;
        m.Binary(QByteArray("ab\r\ncd"));
        EXPECT_TRUE(m.H().GetTextFromLine(0).startsWith(QStringLiteral(" 00000000 61 62 0D 0A 63 64 ")));
    }
    {
        THexMemo m;
        m.Text(QStringLiteral("ab\r\ncd"));
        EXPECT_TRUE(m.H().GetTextFromLine(0).startsWith(QStringLiteral(" 00000000 0061 0062 <BR> 0063 0064 ")));
        EXPECT_EQ(m.Lines()->TotalHexCount(), 5);
    }
}

TEST(HexView, HexColumnMappingOfOneAndTwoByteGroups)
{
    THexMemo one;
    one.Binary(Seq(16));
    THexMemo two;
    two.SetHexBytesPerColumn(2);
    two.Binary(Seq(16));
    struct Case {
        THexMemo* m;
        int unit, column;
    };
    for (const Case& c : {Case{&one, 0, 0}, Case{&one, 1, 3}, Case{&one, 5, 15}, Case{&two, 1, 2}, Case{&two, 2, 5},
                          Case{&two, 3, 7}})
        EXPECT_EQ(c.m->H().HexColumnOfUnit(c.unit), c.column) << c.unit;
    struct Back {
        THexMemo* m;
        int column, unit;
    };
    // The blank after a group and the second digit of a byte belong to the next unit.
    for (const Back& c : {Back{&one, 0, 0}, Back{&one, 1, 0}, Back{&one, 2, 1}, Back{&one, 3, 1}, Back{&two, 0, 0},
                          Back{&two, 1, 1}, Back{&two, 2, 1}, Back{&two, 3, 1}, Back{&two, 4, 2}, Back{&two, 5, 2},
                          Back{&two, 6, 3}})
        EXPECT_EQ(c.m->H().UnitOfHexColumn(c.column), c.unit) << c.column;
}

TEST(HexView, CaretStopsAtTheDataEndByMode)
{
    for (bool overwrite : {false, true}) {
        THexMemo m;
        m.Binary(Seq(20));
        m.SetOverwrite(overwrite);
        for (int i = 0; i < 25; ++i) m.H().MoveCaretRight(0, 1);
        EXPECT_EQ(m.H().AnsiCurY(), 1);
        EXPECT_EQ(m.H().AnsiCurX(), overwrite ? 3 : 4) << "on the last byte, or after it";
        EXPECT_EQ(m.H().HexCurX(), overwrite ? 3 * 3 + 1 : 4 * 3) << "its last digit, or the first of the next";
        // Down from row 0 onto the short last row brings a column beyond the end back to it.
        m.H().MoveToBeginOfDocument(false);
        for (int i = 0; i < 10; ++i) m.H().MoveCaretRight(0, 1);
        m.H().MoveCaretDown(0);
        EXPECT_EQ(QPoint(m.H().AnsiCurX(), m.H().AnsiCurY()), QPoint(4, 1));
    }
    THexMemo m;
    m.Binary(Seq(20));
    m.H().MoveCaretLeft(ssShift);
    EXPECT_EQ(m.H().GetSelectionLength(), 0) << "Shift+Left at offset 0 changes nothing";
}

TEST(HexView, MouseHitsAndAutoScrollIntervals)
{
    THexMemo m;
    m.Binary(Seq(4000));
    TQvHexView& h = m.H();
    const int cw = h.CharWidth(), ch = h.CharHeight();
    const int y = h.DataRect().top() + ch / 2;
    // The second digit of byte 0, two pixels into its cell, lands on byte 1.
    QTest::mouseClick(&m, Qt::LeftButton, {}, QPoint(h.HexRect().left() + cw + 2, y));
    EXPECT_EQ(h.AnsiCurX(), 1);
    QTest::mouseClick(&m, Qt::LeftButton, {}, QPoint(h.HexRect().left() + 1, y));
    EXPECT_EQ(h.AnsiCurX(), 0) << "one pixel in stays on the digit's byte";
    // The text column: a click past half a cell goes to the next unit.
    QTest::mouseClick(&m, Qt::LeftButton, {}, QPoint(h.AnsiRect().left() + 3 * cw + cw / 2 + 1, y + ch));
    EXPECT_EQ(QPoint(h.AnsiCurX(), h.AnsiCurY()), QPoint(4, 1));
    EXPECT_TRUE(h.AnsiActive());
    // Dragging above the data area starts the auto-scroll; its interval follows the distance.
    h.HexMouseDown(Qt::LeftButton, 0, h.HexRect().left() + 1, y + 5 * ch);
    h.HexMouseMove(ssLeft, h.HexRect().left() + 1, h.DataRect().top() - 10);
    h.OnTimer();
    EXPECT_EQ(h.TimerInterval(), 100);
    h.HexMouseMove(ssLeft, h.HexRect().left() + 5, h.DataRect().top() - 50);
    h.OnTimer();
    EXPECT_EQ(h.TimerInterval(), 40);
    h.HexMouseMove(ssLeft, h.HexRect().left() + 9, h.DataRect().top() - 30);
    h.OnTimer();
    EXPECT_EQ(h.TimerInterval(), 80);
    h.HexMouseUp(Qt::LeftButton, 0, 0, 0);
    EXPECT_GT(h.GetSelectionLength(), 0) << "the drag selected";
}

// The header names the cells' width: a click on it switches a binary document between one- and two-byte cells
// (the caret stays on its byte, the host hears of it); a text document's cells are its units and stay.
TEST(HexView, HeaderClickSwitchesABinaryDocumentsCells)
{
    THexMemo m;
    m.Binary(Seq(100));
    TQvHexView& h = m.H();
    int told = 0;
    m.OnHexCellsChange = [&](QObject* sender) { told += sender == &m; };
    h.HexGotoAddress(0x13, false);
    const QString bytes = h.RulerString();
    const QPoint header(h.HexRect().left() + 3 * h.CharWidth(), h.RulerHeight() / 2);
    QTest::mouseClick(&m, Qt::LeftButton, {}, header);
    EXPECT_EQ(m.HexBytesPerColumn(), 2);
    EXPECT_EQ(h.HexChars(), 4);
    EXPECT_TRUE(h.RulerString().startsWith(QStringLiteral("00   02   04"))) << h.RulerString().toStdString();
    EXPECT_EQ(QPoint(h.AnsiCurX(), h.AnsiCurY()), QPoint(3, 1)) << "the caret stays on byte 13";
    EXPECT_EQ(h.HexCurX(), h.HexColumnOfUnit(3));
    m.Shot();
    QTest::mouseClick(&m, Qt::LeftButton, {}, QPoint(4, h.RulerHeight() / 2));
    EXPECT_EQ(m.HexBytesPerColumn(), 1);
    EXPECT_EQ(h.RulerString(), bytes);
    EXPECT_EQ(told, 2);
    // A click in the data still places the caret.
    QTest::mouseClick(&m, Qt::LeftButton, {}, QPoint(h.HexRect().left() + 1, h.DataRect().top() + h.CharHeight() / 2));
    EXPECT_EQ(QPoint(h.AnsiCurX(), h.AnsiCurY()), QPoint(0, 0));
    EXPECT_EQ(m.HexBytesPerColumn(), 1);

    THexMemo t;
    t.Text(QStringLiteral("abc"));
    int textTold = 0;
    t.OnHexCellsChange = [&](QObject*) { ++textTold; };
    QTest::mouseClick(&t, Qt::LeftButton, {}, QPoint(t.H().HexRect().left() + 3, t.H().RulerHeight() / 2));
    EXPECT_EQ(t.H().HexChars(), 4);
    EXPECT_FALSE(t.H().ToggleCellWidth());
    EXPECT_EQ(textTold, 0);
}

TEST(HexView, GotoAddressCentresTheRow)
{
    THexMemo m;
    m.Binary(Seq(0x4000));
    m.H().HexGotoAddress(0x1234, false);
    EXPECT_EQ(m.H().AnsiCurY(), 0x123);
    EXPECT_EQ(m.H().AnsiCurX(), 4);
    const int rows = m.H().DataRect().height() / m.H().CharHeight();
    EXPECT_EQ(m.TopLine(), 0x123 - rows / 2);
    // The editor's go-to-line takes the number as an address in hex view.
    EXPECT_TRUE(m.acnGotoLine(0x20, 0, false));
    EXPECT_EQ(QPoint(m.H().AnsiCurX(), m.H().AnsiCurY()), QPoint(0, 2));
}

TEST(HexView, CaretAndSelectionGoBetweenTextAndHexView)
{
    THexMemo m;
    m.SetText(QStringLiteral("abc\r\ndefgh"));
    m.SetSelection2(1, 0, 2, 1, true, false);   // "bc", the break and "de"
    m.SetHexView(true);
    m.Shot();
    EXPECT_EQ(m.H().GetSelectionLength(), 5);
    EXPECT_EQ(QPoint(m.H().AnsiCurX(), m.H().AnsiCurY()), QPoint(6, 0));
    // A hex selection goes back as the same characters.
    m.H().HexGotoAddress(5, false);
    m.H().MoveCaretRight(ssShift, 1);
    m.H().MoveCaretRight(ssShift, 1);
    m.SetHexView(false);
    EXPECT_EQ(m.Selection(), QStringLiteral("ef"));
}

TEST(HexView, PaintedCellsAndTheScrollShortcut)
{
    THexMemo m;
    m.Binary(Seq(4000));
    m.setFocus();
    TQvHexView& h = m.H();
    m.H().HexGotoAddress(0, false);
    m.H().MoveCaretRight(ssShift, 1);
    m.H().MoveCaretRight(ssShift, 1);
    const QImage img = m.Shot();
    const int cw = h.CharWidth(), ch = h.CharHeight();
    const int y = h.DataRect().top() + 1;
    EXPECT_EQ(img.pixelColor(2, y), Q(m.HexGutterCurrentLineColor())) << "the caret row's gutter";
    EXPECT_EQ(img.pixelColor(2, y + ch), Q(m.HexGutterColor())) << "another row's gutter";
    EXPECT_EQ(img.pixelColor(2, 1), Q(m.HexGutterColor())) << "the header band";
    // Selected in the hex column (the caret's) and, lighter, in the text column.
    EXPECT_EQ(img.pixelColor(h.HexRect().left() + 3 * cw + cw / 2, y), Q(m.SelBkColor()));
    const QColor sel = Q(m.SelBkColor());
    const QColor light(sel.red() + (255 - sel.red()) / 5, sel.green() + (255 - sel.green()) / 5,
                       sel.blue() + (255 - sel.blue()) / 5);
    const QColor got = img.pixelColor(h.AnsiRect().left() + 1, y);
    EXPECT_LE(std::abs(got.red() - light.red()) + std::abs(got.green() - light.green()) + std::abs(got.blue() - light.blue()), 3);
    EXPECT_EQ(img.pixelColor(h.AnsiRect().left() + 3 * cw + 1, y), Q(m.BkColor())) << "the third unit is not selected";
    // A one-row scroll redraws the rows it uncovered, not the page.
    const int page = h.DataRect().height() / ch;
    m.ScrollByDelta(Qt::Vertical, 1);
    m.Shot();
    EXPECT_LE(h.LastDrawnRows(), 4);
    EXPECT_GE(h.LastFirstDrawnRow(), page - 3);
    // After a caret move everything is drawn again.
    m.H().MoveToEndOfLine(false);
    m.Shot();
    EXPECT_GE(h.LastDrawnRows(), page);
}

TEST(HexView, CopiedCellsGiveThePaintersPicture)
{
    // Every byte value, a selection across rows (both selection colours), the caret row's gutter, and a
    // horizontal scroll that cuts cells at the gutter's edge: the copied cells must match the painter's glyphs.
    QString text = QStringLiteral("caf\u00E9 \u00C0\u00FF\u03A9\u20AC\r\nline two\ttab\r\n");
    for (int i = 32; i < 256; ++i) text += QChar(char16_t(i));
    struct Case {
        const char* name;
        bool binary;
        int columnBytes, scroll;
    };
    const Case cases[] = {{"binary", true, 1, 0}, {"binary pairs", true, 2, 0}, {"text", false, 1, 0}, {"binary scrolled", true, 1, 3}};
    for (const Case& c : cases) {
        THexMemo m;
        m.resize(520, 300);
        m.SetHexBytesPerColumn(c.columnBytes);
        if (c.binary) m.Binary(Seq(700));
        else m.Text(text);
        m.setFocus();
        m.H().HexGotoAddress(5, false);
        for (int i = 0; i < 40; ++i) m.H().MoveCaretRight(ssShift, 1);
        if (c.scroll) m.ScrollByDelta(Qt::Horizontal, c.scroll);
        for (int active = 0; active < 2; ++active) {
            if (active) m.H().ToggleActiveArea();
            m.H().SetCopyCells(false);
            const QImage painted = m.Shot();
            m.H().SetCopyCells(true);
            const QImage copied = m.Shot();
            ASSERT_EQ(painted.size(), copied.size());
            int differ = 0;
            for (int y = 0; y < painted.height(); ++y)
                for (int x = 0; x < painted.width(); ++x) differ += painted.pixel(x, y) != copied.pixel(x, y);
            EXPECT_EQ(differ, 0) << c.name << " active " << active;
            EXPECT_GT(m.H().LastDrawnRows(), 5) << c.name;
        }
    }
}

TEST(HexView, TypingTableThroughKeys)
{
    struct Case {
        const char* name;
        bool binary, overwrite, pairs;
        int caret;         // unit offset
        int digit;         // digit under the caret inside the unit
        bool textColumn;
        const char* keys;
        QString before, after;   // binary: latin-1 bytes; text: the lines joined with "|"
    };
    const QString ab = QStringLiteral("AB");
    const Case cases[] = {
        {"insert 4 1 at 0", true, false, false, 0, 0, false, "41", QStringLiteral("\x12\x34"), QStringLiteral("A\x12\x34")},
        {"overwrite f on the second digit", true, true, false, 0, 1, false, "f", QStringLiteral("\x12"), QStringLiteral("\x1f")},
        {"overwrite two digits", true, true, false, 1, 0, false, "4a", QStringLiteral("\x12\x34"), QStringLiteral("\x12J")},
        {"pairs: the group's second byte next", true, false, true, 0, 0, false, "414", QStringLiteral("\x01"), QStringLiteral("A@\x01")},
        {"G ignored in the hex column", true, false, false, 0, 0, false, "G", QStringLiteral("\x01"), QStringLiteral("\x01")},
        {"Shift+A-F are digits", true, true, false, 0, 0, false, "Fe", QStringLiteral("\x12"), QStringLiteral("\xfe")},
        {"text: Shift+A-F are digits", false, true, false, 0, 0, false, "00C4", ab, QStringLiteral("\u00c4B")},
        {"A typed in the text column", true, false, false, 0, 0, true, "A", QStringLiteral("\x01"), QStringLiteral("A\x01")},
        {"text: 0 inserts a blank", false, false, false, 0, 0, false, "0", ab, QStringLiteral(" AB")},
        {"text: 0041 is A", false, false, false, 0, 0, false, "0041", ab, QStringLiteral("AAB")},
        {"text: never below 32", false, true, false, 0, 2, false, "0", ab, ab},
        {"text: overwrite 4 digits", false, true, false, 1, 0, false, "0043", ab, QStringLiteral("AC")},
        // A zero that leaves a control character as it is moves on: all four digits reach the next unit.
        {"text: 0042 over a control character", false, true, false, 1, 0, false, "00420044", QStringLiteral("A\x10" "BC"), QStringLiteral("ABDC")},
    };
    for (const Case& c : cases) {
        THexMemo m;
        if (c.pairs) m.SetHexBytesPerColumn(2);
        if (c.binary) m.Binary(c.before.toLatin1());
        else m.Text(c.before);
        m.SetOverwrite(c.overwrite);
        m.H().HexGotoAddress(c.caret, false);
        if (c.textColumn) m.H().SetActiveArea(false);
        if (c.digit > 0) {
            // Onto a later digit as typing leaves it: overwrite the same value first.
            const QString old = QStringLiteral("%1").arg(uint(c.binary ? uchar(c.before.toLatin1().at(c.caret)) : c.before.at(c.caret).unicode()),
                                                         c.binary ? 2 : 4, 16, QLatin1Char('0'));
            m.SetOverwrite(true);
            m.Keys(old.left(c.digit));
            m.SetOverwrite(c.overwrite);
        }
        const int before = m.InternalUndoList()->Count();
        m.Keys(QString::fromLatin1(c.keys));
        const QString now = c.binary ? QString::fromLatin1(m.Bytes()) : m.All();
        EXPECT_EQ(now, c.after) << c.name;
        EXPECT_EQ(m.Lines()->TotalHexCount(), m.Lines()->GetHexCount()) << c.name << ": the count kept by one";
        // One undo step per edit: undoing them all gives the text back.
        const int steps = m.InternalUndoList()->Count() - before;
        for (int i = 0; i < steps; ++i) m.Undo();
        EXPECT_EQ(c.binary ? QString::fromLatin1(m.Bytes()) : m.All(), c.binary ? c.before : c.before) << c.name;
    }
}

TEST(HexView, DeletingKeys)
{
    {
        // Delete on the "<BR>" unit joins the lines.
        THexMemo m;
        m.Text(QStringLiteral("ab\r\ncd"));
        m.H().HexGotoAddress(2, false);
        QTest::keyClick(&m, Qt::Key_Delete);
        EXPECT_EQ(m.All(), QStringLiteral("abcd"));
        EXPECT_EQ(m.Lines()->TotalHexCount(), 4);
        m.Undo();
        EXPECT_EQ(m.All(), QStringLiteral("ab|cd"));
    }
    {
        // Backspace at offset 0 deletes the first unit; Delete on a byte's second digit deletes nothing.
        THexMemo m;
        m.Binary(QByteArray("\x01\x02\x03", 3));
        QTest::keyClick(&m, Qt::Key_Backspace);
        EXPECT_EQ(m.Bytes(), QByteArray("\x02\x03", 2));
        m.SetOverwrite(true);
        m.Keys(QStringLiteral("0"));   // onto the second digit of byte 0
        QTest::keyClick(&m, Qt::Key_Delete);
        EXPECT_EQ(m.Bytes(), QByteArray("\x02\x03", 2));
    }
    {
        // Shift+Tab inserts a tab, Shift+Enter a line break; plain Tab switches columns.
        THexMemo m;
        m.Text(QStringLiteral("ab"));
        m.H().HexGotoAddress(1, false);
        QTest::keyClick(&m, Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(m.All(), QStringLiteral("a\tb"));
        QTest::keyClick(&m, Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(m.All(), QStringLiteral("a\t|b"));
        EXPECT_EQ(m.Lines()->TotalHexCount(), 4);
        const bool was = m.H().AnsiActive();
        QTest::keyClick(&m, Qt::Key_Tab);
        EXPECT_NE(m.H().AnsiActive(), was);
    }
    {
        // A binary document refuses a character it could not save.
        THexMemo m;
        m.Binary(QByteArray("\x01", 1));
        m.H().SetActiveArea(false);
        QChar k(char16_t(0x20AC));
        m.H().HexKeyPress(k);
        EXPECT_EQ(m.Bytes(), QByteArray("\x01", 1));
    }
}

TEST(HexView, StoreOffsetsFollowEditsAsAPlainCountDoes)
{
    THexMemo m;
    QStringList lines;
    for (int i = 0; i < 6000; ++i) lines << QString(i % 7, QChar(u'a' + i % 26));
    m.SetText(lines.join(QStringLiteral("\r\n")));
    TQvMemoStrings& st = *m.Lines();
    QRandomGenerator rnd(7);
    auto plainPos = [&](int y, int x) {
        std::int64_t n = 0;
        for (int r = 0; r < y; ++r) n += m.LineLength(r) + (r + 1 < m.LineCount() && !m.GetWrapped(r + 1) ? 1 : 0);
        return n + x;
    };
    for (int step = 0; step < 60; ++step) {
        const int y = int(rnd.bounded(m.LineCount()));
        m.SetTextCursor(0, y, true);
        switch (step % 5) {
        case 0: m.InsertText(QStringLiteral("xy\r\nz"), false); break;
        case 1: m.DeleteCurrentLine(); break;
        case 2: m.InsertText(QStringLiteral("q"), false); break;
        case 3:
            // Edits inside rows of more blocks than the index keeps reports for, the last rows of blocks among them.
            for (int k = 0; k < 11; ++k) {
                const int row = std::min(m.LineCount() - 1, k * 512 + (k % 2 ? 511 : 0));
                m.SetTextCursor(0, row, true);
                m.InsertText(QStringLiteral("w"), false);
            }
            break;
        default: m.SetSelection2(0, y, 0, std::min(y + 3, m.LineCount() - 1), true, false); m.DeleteSelection(true, true, false, false); break;
        }
        for (int probe = 0; probe < 5; ++probe) {
            const int py = int(rnd.bounded(m.LineCount()));
            ASSERT_EQ(st.GetHexPos(py, 1), plainPos(py, 1)) << step;
            int x = -1, yy = -1;
            st.GetTextPosFromHexPos(plainPos(py, 0), x, yy, false);
            ASSERT_EQ(plainPos(yy, x), plainPos(py, 0)) << step;
        }
        ASSERT_EQ(st.GetHexCount(), plainPos(m.LineCount() - 1, m.LineLength(m.LineCount() - 1))) << step;
    }
}

TEST(HexView, OverwriteAtABinaryRowBoundaryReplacesTheByteThere)
{
    // Binary documents are read in rows of 80 bytes: byte 80 is the second row's first, not the end of the first.
    THexMemo m;
    m.Binary(Seq(100));
    m.SetOverwrite(true);
    m.H().HexGotoAddress(80, false);
    m.Keys(QStringLiteral("ff"));
    const QByteArray b = m.Bytes();
    ASSERT_EQ(b.size(), 100);
    EXPECT_EQ(uchar(b.at(80)), 0xFF);
    EXPECT_EQ(uchar(b.at(79)), 79);
    EXPECT_EQ(uchar(b.at(81)), 81);
}
