// Reformatting and block alignment of the full editor: the paragraph found around the caret, the indent flags,
// breaks at a hyphen or 15 characters before the limit, the block width of at least 30 columns, and centring,
// right and left alignment, each measured with the editor's own font (not the widget's).
#include "tests/QvMemoControl/control/MemoEditSupport.h"

namespace MemoReformatCmds {

class TReformatMemo : public TQvMemo {
public:
    TReformatMemo()
    {
        // The widget's own font differs from the editor's: measuring must use the editor's.
        QFont wide(QStringLiteral("DejaVu Sans"));
        wide.setPixelSize(31);
        setFont(wide);
        SetFont(TestFont());
        resize(600, 300);
    }
};

}  // namespace MemoReformatCmds

TEST(MemoReformatCmds, EdgeCasesTable)
{
    using Run = std::function<void(TQvMemo&)>;
    struct TCase {
        const char* name;
        QStringList in;
        int sx, sy, ex, ey;   // the selection; equal ends: the caret there
        Run run;
        QStringList out;
    } cases[] = {
        {"paragraph around the caret, a row of spaces ends it", {"x", "", "aaa bbb", "ccc", "   ", "z"}, 1, 2, 1, 2,
         [](TQvMemo& m) { m.acnReformatParagraph(0, 20, false, false); }, {"x", "", "aaa bbb ccc", "   ", "z"}},
        {"indent first and following", {"one two three four five six seven eight"}, 0, 0, 0, 0,
         [](TQvMemo& m) { m.acnReformatParagraph(0, 20, true, true); },
         {"\tone two three ", "\tfour five six ", "\tseven eight"}},
        {"a long word splits 15 before the limit", {"abcdefghijklmnopqrstuvwxyzabcdefghij"}, 0, 0, 0, 0,
         [](TQvMemo& m) { m.acnReformatParagraph(0, 20, false, false); },
         {"abcdef", "ghijkl", "mnopqr", "stuvwxyzabcdefghij"}},
        {"a hyphen within 15 breaks there", {"xx super-long-hyphenated-word"}, 0, 0, 0, 0,
         [](TQvMemo& m) { m.acnReformatParagraph(0, 20, false, false); }, {"xx super-long-", "hyphenated-word"}},
        {"two paragraphs keep their empty row", {"a b", "c", "", "d"}, 0, 0, 1, 3,
         [](TQvMemo& m) { m.acnReformatParagraph(2, 20, false, false); }, {"  a b c", "", "  d"}},
        {"block of margin 20 is 30 wide", {"aaaa bbbb cccc", "dddd eeee ffff gggg"}, 0, 0, 19, 1,
         [](TQvMemo& m) { m.acnReformatBlock(0, 20, false); }, {"aaaa bbbb cccc dddd eeee ffff ", "gggg"}},
        {"block takes the first row's indentation", {"  aa bb", "cc"}, 0, 0, 2, 1,
         [](TQvMemo& m) { m.acnReformatBlock(0, 20, true); }, {"  aa bb cc"}},
        {"centre", {"ab"}, 0, 0, 2, 0, [](TQvMemo& m) { m.acnBlockAlignCenter(0, 10); }, {"    ab"}},
        {"right of a longer line adds nothing", {"abcdefghijkl", " x "}, 0, 0, 3, 1,
         [](TQvMemo& m) { m.acnBlockAlignRight(0, 10); }, {"abcdefghijkl", "         x"}},
        {"left keeps a tab", {"\tx", " \u00A0y"}, 0, 0, 3, 1, [](TQvMemo& m) { m.acnBlockAlignLeft(0, 10); },
         {"\tx", "y"}},
        {"left without a selection: every line", {"   a", "  b"}, 0, 0, 0, 0,
         [](TQvMemo& m) { m.acnBlockAlignLeft(2, 10); }, {"  a", "  b"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoReformatCmds::TReformatMemo m;
        m.SetTabSize(4);
        m.SetText(c.in.join(QStringLiteral("\r\n")));
        m.SetTextCursor(c.ex, c.ey, true);
        m.SetSelectionFields(c.sx, c.sy, c.ex, c.ey);
        m.ClearUndoList();
        c.run(m);
        EXPECT_EQ(MemoLines(m), c.out);
        m.Undo();
        EXPECT_EQ(MemoLines(m), c.in);
    }
}
