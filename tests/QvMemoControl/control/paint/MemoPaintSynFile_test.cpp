// Screenshot of an old-format definition file in an editor with the built-in old-format definition (offscreen,
// fixed font): option words, symbols, strings and the sample block take the definition's colours.
#include "tests/QvMemoControl/control/MemoTestSupport.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <QImage>
#include <QTemporaryDir>

namespace {

// Checks which colours the built-in definition gives to the parts of an old-format file, by
// looking for near pixels in single cells of a picture. The background, text and line highlight
// colours here are assigned by SynFileMemo, while the section, option, comment, symbol and string
// colours are only expected values. A change to the built-in definition's token colours therefore
// has to be repeated here. Each test builds the editor, sets the text, moves the caret and then
// takes one picture for all its cells.
constexpr TColor kSynBack = 0xFFFFFF, kSynText = 0x000000, kSynLineHl = 0xC0FFFF;
constexpr TColor kSynSection = 0x00FF0000, kSynOption = 0x00008080, kSynComment = 0x00008000;
constexpr TColor kSynSymbol = 0x000000FF, kSynString = 0x00FF00FF;

class SynFileMemo : public TQvCustomMemo {
public:
    // The path is only handed on to SetSynFileSyntax; neither test writes a file there.
    explicit SynFileMemo(const QString& syx)
    {
        SetFont(TestFont());
        resize(420, 10 * FCellSize.H + 4);
        TQvSyntax reader;
        reader.SetSynFileSyntax(&ActiveSyntax(), syx);
        // What a colour scheme gives every definition; the token colours stay the definition's own.
        if (TQvCustomMemoStyles* d = SyntaxStyles()) {
            d->BkColor = kSynBack;
            d->TextColor = kSynText;
            d->TextColorBK = kSynBack;
            d->LineHighlightColor = kSynLineHl;
            d->BraceHighlightColor = d->BraceHighlightColorE = clNone;
        }
        // Needed for "[Keywords]" with its capital letter to be matched as a section word.
        SetCaseSensitive(false);
    }
    QImage Shot() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect Cell(int col, int row) const
    {
        const QRect a = EditorRect(true, -1);
        return QRect(a.left() + col * FCellSize.W, a.top() + row * FCellSize.H, FCellSize.W, FCellSize.H);
    }
};

int SynNearest(const QImage& img, const QRect& r, TColor c)
{
    const QColor want = Q(c);
    int best = 1 << 30;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            best = std::min(best, std::abs(p.red() - want.red()) + std::abs(p.green() - want.green()) +
                                      std::abs(p.blue() - want.blue()));
        }
    return best;
}

// The limit of 90 leaves room for antialiasing. A pure pixel of the comment colour is 128 away
// from the option colour, and so is black from the comment colour, so neither is mistaken for the
// other.
bool SynShows(const QImage& img, const QRect& r, TColor c) { return SynNearest(img, r, c) < 90; }

}  // namespace

TEST(MemoPaintSynFile, OldFormatFileTakesTheBuiltInColours)
{
    // Declared before the editor, so the directory is removed only after the editor is gone.
    QTemporaryDir dir;
    SynFileMemo m(dir.filePath("SynFile.syx"));
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(m.SyntaxStyles(), nullptr);
    EXPECT_EQ(m.SyntaxStyles()->SyntaxName, u"SynFile");
    m.SetText(QStringLiteral("[options]\r\n"
                             "Fold_Id = \"name\"\r\n"
                             "[end]\r\n"
                             "[BeginSample]\r\n"
                             "[options] Fold_Id\r\n"
                             "[EndSample]\r\n"
                             "[Keywords]"));
    m.SetTextCursor(0, 8, true);  // the caret's line is away from the rows looked at
    const QImage img = m.Shot();

    struct SynCell {
        int col, row;
        TColor colour;
        const char* what;
    };
    // Columns count from 0. In row 1, columns 1 and 6 lie on either side of the underscore, so
    // both halves of Fold_Id must be coloured; 8 is the equals sign and 12 the "a" of "name". Row
    // 4 holds words that would be a section and an option elsewhere, but between the sample marks
    // they take the comment colour.
    const SynCell cells[] = {
        {1, 1, kSynOption, "option word Fold_Id"},
        {6, 1, kSynOption, "option word Fold_Id, its end"},
        {8, 1, kSynSymbol, "symbol ="},
        {12, 1, kSynString, "string"},
        {2, 3, kSynComment, "[BeginSample] opens the sample block"},
        {1, 4, kSynComment, "a section word inside the sample"},
        {12, 4, kSynComment, "an option word inside the sample"},
        {3, 5, kSynComment, "[EndSample] closes the sample block"},
    };
    for (const SynCell& c : cells) {
        EXPECT_TRUE(SynShows(img, m.Cell(c.col, c.row), c.colour)) << c.what << " at " << c.col << "," << c.row;
        // Finding the right colour is not enough: a cell that also shows another token's colour
        // fails. Such failures are not fatal, so one run reports every wrong cell.
        for (TColor other : {kSynSection, kSynOption, kSynComment, kSynString})
            if (other != c.colour && SynShows(img, m.Cell(c.col, c.row), other))
                ADD_FAILURE() << c.what << " at " << c.col << "," << c.row << " also shows colour " << std::hex << other;
    }
}

// The section words ("[options]", "[end]") are in the definition's first group: whole words holding brackets,
// on the text background (the groups have no background of their own).
TEST(MemoPaintSynFile, SectionWordsTakeTheKeywordColour)
{
    QTemporaryDir dir;
    SynFileMemo m(dir.filePath("SynFile.syx"));
    m.SetText(QStringLiteral("[options]\r\nx\r\n[end]\r\n[Keywords]"));
    m.SetTextCursor(1, 0, true);
    const QImage img = m.Shot();
    EXPECT_TRUE(SynShows(img, m.Cell(1, 0), kSynSection)) << "[options]";
    // Column 2 is the "n" of "[end]", a letter between the brackets, as are the cells checked in
    // the rows above and below.
    EXPECT_TRUE(SynShows(img, m.Cell(2, 2), kSynSection)) << "[end]";
    EXPECT_TRUE(SynShows(img, m.Cell(3, 3), kSynSection)) << "[Keywords], another case";
    for (int col : {0, 4, 8}) EXPECT_TRUE(SynShows(img, m.Cell(col, 0), kSynBack)) << "background at " << col;
}
