// The compare-mode commands of the full editor on two real controls put into compare mode the way the document
// code does it: moving between differences, copying them across with undo, the own report and the normal diff
// (checked against GNU diff and patch), the marked-lines copy, the changed-line navigation, and the annotation
// bar's picture and click.
#include "tests/QvMemoControl/control/MemoCommandSupport.h"
#include "tests/support/FoldPassMemo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

namespace MemoCompareCmds_test {

// A real editor widget with a few shortcuts for these tests: Put loads a clean text, while All and
// Kinds read back the rows and their compare marks, so an expectation fits in one literal. Rows
// include the fillers that compare mode inserts, so row numbers count those too.
class TCmpMemo : public TQvMemo {
public:
    explicit TCmpMemo(QWidget* parent = nullptr) : TQvMemo(parent)
    {
        SetFont(TestFont());
        resize(400, 300);
        SetHasLoaded(true);
    }
    // Joins the rows with CR LF, so a document loaded this way keeps CR LF breaks until a test
    // sets another text type. The undo list is emptied after the text is set, so any step a test
    // counts or undoes comes from the command under test.
    void Put(const QStringList& lines)
    {
        SetText(lines.join(QStringLiteral("\r\n")));
        SetTextCursor(0, 0, true);
        ClearUndoList();
        SetModified(false);
    }
    // Fillers come back as empty strings, the same as real empty lines. Use Kinds to tell the two
    // apart.
    QStringList All() const
    {
        QStringList l;
        for (int i = 0; i < LineCount(); ++i) l << LineText(i);
        return l;
    }
    // One character per row: the kind, or "-" for a filler.
    QString Kinds() const
    {
        // The kind digits are 0 for a plain line, 1 for a line only on the right, 2 for a line
        // only on the left and 3 for a changed one. A filler shows "-" whatever kind it carries,
        // so a test that cares about a filler's kind has to ask LineDiffKind itself.
        QString s;
        for (int i = 0; i < LineCount(); ++i) s += LineEnabled(i) ? QChar(u'0' + LineDiffKind(i)) : QChar(u'-');
        return s;
    }
    using TQvMemo::FFoldHighlightCurrent;
};

using TFoldCmpMemo = TFoldPassMemo<TCmpMemo>;

// Compare mode as the document code enters it: the hashes, the line diff, the marks on both sides.
void Compare(TQvMemo& left, TQvMemo& right)
{
    // Each side must know its partner, because the commands reach across: a move sets the
    // partner's caret and a copy writes into the partner's text.
    left.SetTextDiffMemo(&right);
    right.SetTextDiffMemo(&left);
    // The two sides get opposite values here, yet Undo called on either side takes back a copy, as
    // the tests below rely on.
    left.SetDiffModeUndo(true);
    right.SetDiffModeUndo(false);
    std::vector<std::uint32_t> hl, hr;
    // The texts must be complete before this point, since the diff works on line hashes taken now.
    // Both sides are hashed with the same settings, otherwise equal lines would not match.
    left.Lines()->FillHashList(hl, false, spNone, true);
    right.Lines()->FillHashList(hr, false, spNone, true);
    const TLineDiffResult r = TLineDiff::Execute(hl, hr);
    // Both sides receive the same diff result, and the second argument says which side is being
    // marked: true for the left, false for the right. Afterwards both have the same number of
    // rows, fillers included, so a row index means the same place on either side.
    left.Lines()->EnterTextDiffMode(r, true, true);
    right.Lines()->EnterTextDiffMode(r, false, true);
}

// Two editors already in compare mode. They are children of the parent widget, which is declared
// first so that it exists when they are created and which deletes them with itself; nothing else
// may delete them.
struct TPair {
    QWidget parent;   // the compare bars sit beside the editors on it
    TCmpMemo* left;
    TCmpMemo* right;
    TPair(const QStringList& a, const QStringList& b) : left(new TCmpMemo(&parent)), right(new TCmpMemo(&parent))
    {
        left->Put(a);
        right->Put(b);
        Compare(*left, *right);
    }
};

// Several blocks: a changed line, a line only on the left, two only on the right, three changed lines.
const QStringList kLeft{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};
// Against kLeft, "d" is gone, "x" and "y" are new and "h" to "j" are in capitals. With fillers
// both sides have 13 rows: the right one gets a filler at row 3 for "d", the left one fillers at
// rows 6 and 7 for "x" and "y".
const QStringList kRight{"a", "B", "c", "e", "f", "x", "y", "g", "H", "I", "J", "k"};

// A selection counts as empty when its start and end are the same position, wherever the caret
// stands.
bool Selected(const TQvMemo& m) { return m.SelStartX() != m.SelEndX() || m.SelStartY() != m.SelEndY(); }

QString ClipText()
{
    const QMimeData* d = QGuiApplication::clipboard()->mimeData();
    return d ? d->text() : QString();
}

// The bar of a document outside compare mode (View > document annotation bar): it paints and clicks through
// the editor, as the main window's bar does.
class TBar : public QWidget {
public:
    explicit TBar(TQvMemo* memo) : FMemo(memo) { resize(20, 420); }

protected:
    void paintEvent(QPaintEvent*) override { FMemo->AnnotationBarPaint(this); }

private:
    TQvMemo* FMemo;
};

// Returns standard output only, so a tool's error messages do not appear in the result. It waits
// at most ten seconds, and the exit code is handed out only when the caller passes a pointer for
// it.
QString RunTool(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    if (exitCode) *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The function returns void because ASSERT_TRUE leaves it with a plain return. The file is closed
// when f goes out of scope, so the bytes are on disk before an external tool reads them.
void PutFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives the marker text instead of an empty array, so a failure
// message can tell it from an empty file.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The last line gets a break too, so a document built this way ends in LF.
QByteArray FileText(const QStringList& lines) { return (lines.join(u'\n') + u'\n').toUtf8(); }

}  // namespace MemoCompareCmds_test

using namespace MemoCompareCmds_test;

TEST(MemoCompareCmds, TheFixtureHasFourBlocks)
{
    TPair p(kLeft, kRight);
    ASSERT_EQ(p.left->Kinds(), QStringLiteral("030200--03330"));
    ASSERT_EQ(p.right->Kinds(), QStringLiteral("030-001103330"));
}

// Blocks on rows 1, 3, 6-7 and 9-11; row 12 lies below the last one.
TEST(MemoCompareCmds, MovingBetweenDifferencesMovesBothCarets)
{
    // Each case holds a start row, the command as a member pointer and the row where the caret
    // must end. Staying put is a valid outcome: with no further block in that direction, from and
    // to are equal.
    struct Case {
        const char* name;
        int from;
        void (TQvMemo::*op)();
        int to;
    };
    const Case cases[] = {
        {"first", 12, &TQvMemo::FindFirstDiff, 1},
        {"last: the last line of the last block", 0, &TQvMemo::FindLastDiff, 11},
        {"next from a plain line", 0, &TQvMemo::FindNextDiff, 1},
        {"next from inside a block", 6, &TQvMemo::FindNextDiff, 9},
        {"next from a block's last line", 7, &TQvMemo::FindNextDiff, 9},
        {"next from the last block's last line stays", 11, &TQvMemo::FindNextDiff, 11},
        {"next from inside the last block stays", 10, &TQvMemo::FindNextDiff, 10},
        {"previous from below the last block: its first line", 12, &TQvMemo::FindPreviousDiff, 9},
        {"previous from inside a block: the block above, its first line", 10, &TQvMemo::FindPreviousDiff, 6},
        {"previous above the first block stays", 0, &TQvMemo::FindPreviousDiff, 0},
        {"next fold start steps to the next difference", 4, &TQvMemo::acnFindNextNode, 6},
        {"previous fold start steps to the previous difference", 8, &TQvMemo::acnFindPreviousNode, 6},
    };
    TPair p(kLeft, kRight);
    for (const Case& c : cases) {
        // Every case runs from both sides. Both carets are put on the start row first, so the
        // partner's end position shows that the command moved it, or left it alone when there was
        // nowhere to go.
        for (TCmpMemo* m : {p.right, p.left}) {
            TCmpMemo* other = m == p.right ? p.left : p.right;
            m->SetTextCursor(0, c.from, true);
            other->SetTextCursor(0, c.from, true);
            (m->*c.op)();
            EXPECT_EQ(m->CurY(), c.to) << c.name;
            EXPECT_EQ(other->CurY(), c.to) << c.name << ": the partner's caret";
            EXPECT_FALSE(m->FindScroll()) << c.name;
        }
    }
    p.right->SetTextCursor(0, 9, true);
    EXPECT_TRUE(p.right->IsDiffLineAtCursor());
    // Row 8 is "g", the plain line between the blocks at 6-7 and 9-11, so the answer depends on
    // the caret's own row and not on a block nearby.
    p.right->SetTextCursor(0, 8, true);
    EXPECT_FALSE(p.right->IsDiffLineAtCursor());

    // Outside compare mode nothing moves.
    TCmpMemo plain;
    // This editor has no partner and was never marked, so the commands must leave its caret on row
    // 5.
    plain.Put(kLeft);
    plain.SetTextCursor(0, 5, true);
    plain.FindFirstDiff();
    plain.FindNextDiff();
    EXPECT_EQ(plain.CurY(), 5);
    EXPECT_FALSE(plain.IsDiffLineAtCursor());
}

TEST(MemoCompareCmds, CopyingOneLineOfABlockLeavesTheOthersMarked)
{
    TPair p(kLeft, kRight);
    // Row 10 is the middle of the changed block 9-11. Only "I" replaces "i", and its mark is
    // cleared on both sides, so the block 333 becomes 303: two separate one-line differences.
    p.right->SetTextCursor(0, 10, true);
    p.right->CopyDiffLineToMemo();
    EXPECT_EQ(p.left->LineText(10), QStringLiteral("I"));
    EXPECT_EQ(p.left->LineText(9), QStringLiteral("h"));
    EXPECT_EQ(p.left->Kinds(), QStringLiteral("030200--03030"));
    EXPECT_EQ(p.right->Kinds(), QStringLiteral("030-001103030"));
    EXPECT_TRUE(p.left->IsLineChanged(10)) << "the partner's change history";
    // The text changed in the left editor, but Undo is called on the right one, where the command
    // was given. It has to restore the partner's line and the marks of both sides.
    p.right->Undo();
    EXPECT_EQ(p.left->LineText(10), QStringLiteral("i"));
    EXPECT_EQ(p.left->Kinds(), QStringLiteral("030200--03330"));
    EXPECT_EQ(p.right->Kinds(), QStringLiteral("030-001103330"));
}

TEST(MemoCompareCmds, CopyingAChangedOrRealBlockMakesBothSidesEqualAndUndoesInOneStep)
{
    struct Case {
        const char* name;
        bool fromRight;
        int row;
        QStringList leftAfter, rightAfter;
        const char *leftKinds, *rightKinds;
    };
    const Case cases[] = {
        {"a changed block (kind 3)", true, 9, {"a", "b", "c", "d", "e", "f", "", "", "g", "H", "I", "J", "k"},
         {"a", "B", "c", "", "e", "f", "x", "y", "g", "H", "I", "J", "k"}, "030200--00000", "030-001100000"},
        {"lines only here (kind 2)", false, 3, {"a", "b", "c", "d", "e", "f", "", "", "g", "h", "i", "j", "k"},
         {"a", "B", "c", "d", "e", "f", "x", "y", "g", "H", "I", "J", "k"}, "030000--03330", "0300001103330"},
    };
    for (const Case& c : cases) {
        TPair p(kLeft, kRight);
        TCmpMemo* from = c.fromRight ? p.right : p.left;
        TCmpMemo* to = c.fromRight ? p.left : p.right;
        const QStringList before = to->All();
        const QString kindsLeft = p.left->Kinds(), kindsRight = p.right->Kinds();
        // The flag is raised by hand on both sides before the copy. Finding it lowered afterwards
        // shows that the copy handled both bars, not only the one of the side it started from.
        for (TCmpMemo* m : {p.left, p.right}) m->SetUpdateAnnotationBar(true);
        from->SetTextCursor(0, c.row, true);
        from->CopyDiffLinesToMemo(false);
        EXPECT_EQ(p.left->All(), c.leftAfter) << c.name;
        EXPECT_EQ(p.right->All(), c.rightAfter) << c.name;
        EXPECT_EQ(p.left->Kinds(), QString::fromLatin1(c.leftKinds)) << c.name;
        EXPECT_EQ(p.right->Kinds(), QString::fromLatin1(c.rightKinds)) << c.name;
        for (TCmpMemo* m : {p.left, p.right}) EXPECT_FALSE(m->UpdateAnnotationBar()) << c.name << ": bars repainted";
        // One step in the shared list takes it back, in the partner, with its marks; redo copies again.
        from->Undo();
        EXPECT_EQ(to->All(), before) << c.name;
        EXPECT_EQ(p.left->Kinds(), kindsLeft) << c.name;
        EXPECT_EQ(p.right->Kinds(), kindsRight) << c.name;
        from->Redo();
        EXPECT_EQ(p.left->All(), c.leftAfter) << c.name;
        EXPECT_EQ(p.right->All(), c.rightAfter) << c.name;
        EXPECT_EQ(p.left->Kinds(), QString::fromLatin1(c.leftKinds)) << c.name;
    }
}

// The copy works in the other direction as well: an absence can be copied. The rows stay in place
// as fillers instead of being removed, which keeps both sides at the same row count.
TEST(MemoCompareCmds, CopyingFromFillersMakesThePartnersLinesFillersAndKeepsTheMarks)
{
    TPair p(kLeft, kRight);
    p.left->SetTextCursor(0, 6, true);   // fillers standing for "x" and "y"
    p.left->CopyDiffLinesToMemo(false);
    EXPECT_EQ(p.right->LineText(6), QString());
    EXPECT_EQ(p.right->LineText(7), QString());
    EXPECT_EQ(p.right->Kinds(), QStringLiteral("030-00--03330"));
    // Kinds prints "-" for the new filler, so its kind is read directly. The row still counts as a
    // difference of kind 1, although neither side has text there now.
    EXPECT_EQ(p.right->LineDiffKind(6), 1);
    EXPECT_EQ(p.left->Kinds(), QStringLiteral("030200--03330"));
    p.left->Undo();
    EXPECT_EQ(p.right->All(), (QStringList{"a", "B", "c", "", "e", "f", "x", "y", "g", "H", "I", "J", "k"}));
    EXPECT_EQ(p.right->Kinds(), QStringLiteral("030-001103330"));
    // Plain lines copy nothing and make no step.
    const int steps = p.left->InternalUndoList()->Count();
    // Row 0 is equal on both sides. The step count is compared because an empty undo step would
    // not show in the text, but would cost the user an Undo that does nothing.
    p.left->SetTextCursor(0, 0, true);
    p.left->CopyDiffLinesToMemo(false);
    EXPECT_EQ(p.left->InternalUndoList()->Count(), steps);
}

TEST(MemoCompareCmds, TheReportNamesTheEnclosingFunctionInTheDefinitionsCommentMarker)
{
    QStringList a;
    // Rows 0 to 8 are plain declarations, "void foo() {" is row 9 and the line that differs is row
    // 11, two rows inside the function.
    for (int i = 0; i < 9; ++i) a << QStringLiteral("int v%1;").arg(i);
    a << "void foo() {" << "    int a = 1;" << "    int b = 2;" << "}" << "int w;";
    QStringList b = a;
    b[11] = QStringLiteral("    int b = 3;");
    QWidget parent;
    auto* left = new TFoldCmpMemo;
    left->setParent(&parent);
    auto* right = new TFoldCmpMemo;
    right->setParent(&parent);
    for (TFoldCmpMemo* m : {left, right}) {
        // The syntax must be loaded and nodes allowed before the pass, because the report finds
        // the function through the fold nodes. The definition also supplies the "//" that starts
        // the head lines; editors without one get ";" in the next test.
        LoadShippedSyntax(*m, "cpp");
        m->SetAllowNodes(true);
    }
    left->Put(a);
    right->Put(b);
    // Only the right side needs the fold pass, as the report is taken from there. The next check
    // makes sure the node really starts at row 9, so a wrong function name in the report cannot
    // come from a failed pass.
    ASSERT_TRUE(right->Pass());
    ASSERT_EQ(right->FindEnclosingNodeTop(11, 0), 9);
    Compare(*left, *right);
    ASSERT_EQ(right->Kinds(), QStringLiteral("00000000000300"));
    EXPECT_EQ(right->GetDiffLines(false), QStringLiteral("// Generated by Qv Quillon!\r\n"
                                                         "// [+] = added, [-] = deleted, [~] = modified\r\n"
                                                         "\r\n[~] (line 12) // void foo() {\r\n    int b = 3;\r\n"));
}

TEST(MemoCompareCmds, ReportHeadsOfBlocksOnEitherSide)
{
    const QStringList a{"1", "2", "3", "4", "7"}, b{"1", "2", "3", "4", "5", "6", "7"};
    TPair p(a, b);
    const QString head = QStringLiteral("; Generated by Qv Quillon!\r\n; [+] = added, [-] = deleted, [~] = modified\r\n");
    // The lines of CR LF documents keep their CR in the normal diff; of LF documents they have none.
    // The diff's own lines end in LF, as diff(1) writes them.
    EXPECT_EQ(p.right->GetDiffLines(true), QStringLiteral("4a5,6\n> 5\r\n> 6\r\n"));
    for (TQvMemo* m : {static_cast<TQvMemo*>(p.left), static_cast<TQvMemo*>(p.right)}) m->Lines()->SetSysTextTypeValue(sttUnix);
    EXPECT_EQ(p.right->GetDiffLines(true), QStringLiteral("4a5,6\n> 5\n> 6\n"));
    EXPECT_EQ(p.left->GetDiffLines(true), QStringLiteral("5,6d4\n< 5\n< 6\n"));
    // The own report always judges from left to right, so both sides say [+] here. What differs is
    // the head: the right side gives a line number, the left side puts the sign in parentheses
    // without one.
    EXPECT_EQ(p.right->GetDiffLines(false), head + QStringLiteral("\r\n[+] (line 5)\r\n5\r\n6\r\n"));
    EXPECT_EQ(p.left->GetDiffLines(false), head + QStringLiteral("\r\n([+])\r\n5\r\n6\r\n"));
    // Lines only on the left, seen from either side.
    TPair q(b, a);
    EXPECT_EQ(q.left->GetDiffLines(false), head + QStringLiteral("\r\n([-])\r\n5\r\n6\r\n"));
    // The right side holds only fillers for these rows, yet its head still has the line number,
    // and the text printed comes from the partner.
    EXPECT_EQ(q.right->GetDiffLines(false), head + QStringLiteral("\r\n[-] (line 5)\r\n5\r\n6\r\n"));

    // Identical documents: the header alone, and no normal diff at all.
    TPair same(a, a);
    EXPECT_EQ(same.right->GetDiffLines(false), head);
    EXPECT_EQ(same.right->GetDiffLines(true), QString());

    // Building a report leaves both selections collapsed to their carets.
    p.right->SetSelectionFields(0, 0, 1, 2);
    p.left->SetSelectionFields(0, 1, 1, 1);
    p.right->GetDiffLines(true);
    EXPECT_FALSE(Selected(*p.right));
    EXPECT_FALSE(Selected(*p.left));
}

TEST(MemoCompareCmds, APartnerClosedMeanwhileGivesAnEmptyText)
{
    TCmpMemo right;
    right.Put({"a", "b"});
    {
        TCmpMemo left;
        left.Put({"a", "c"});
        Compare(left, right);
        // A text is demanded while the partner is alive, so the empty results further down can
        // only come from its being gone. The left editor is destroyed at the end of this block
        // while the right one lives on.
        ASSERT_FALSE(right.GetDiffLines(true).isEmpty());
    }
    EXPECT_EQ(right.TextDiffMemo(), nullptr);
    EXPECT_EQ(right.GetDiffLines(true), QString());
    EXPECT_EQ(right.GetDiffLines(false), QString());
    right.SetTextCursor(0, 1, true);
    right.CopyDiffLinesToMemo(false);   // nothing to copy into, nothing happens
    EXPECT_EQ(right.LineText(1), QStringLiteral("b"));
}

// The normal diff is the one GNU diff writes for the same two files, and patch turns the left file into the
// right one with it, byte for byte: the documents are read from the files, as the program opens them.
TEST(MemoCompareCmds, TheNormalDiffAgreesWithDiffAndPatch)
{
    QByteArray longLeft, longRight;
    for (int i = 1; i <= 384; ++i) longLeft += "line " + QByteArray::number(i) + (i % 7 ? "" : " {") + "\n";
    longRight = longLeft;
    longRight.replace("line 100\n", "line one hundred\n").replace("line 3\n", "");
    longRight += "\n";
    struct Case {
        const char* name;
        QByteArray left, right;
    };
    // The files are given as raw bytes because the last break matters: "a\nb" and "a\nb\n" differ,
    // and diff marks a last line without a break with an extra line of its own. An empty file and
    // mixed kinds of breaks are covered for the same reason.
    const Case cases[] = {
        {"four blocks", FileText(kLeft), FileText(kRight)},
        {"a change at the end", "a\nb\nc\n", "a\nb\nC\n"},
        {"lines that begin with blanks", "  x\n\ty\nz\n", "  x\n   y2\n\ty\n z\n"},
        {"lines gone at the start", "a\nb\nc\n", "c\n"},
        {"lines new at the start", "c\n", "a\nb\nc\n"},
        {"a change in the middle", "a\nb\nc\n", "a\nB\nc\n"},
        {"new lines at the end", "a\n", "a\n  b\nc\n"},
        {"lines gone at the end", "a\nb\nc\n", "a\n"},
        {"a blank line added at the end", "a\nb\n", "a\nb\n\n"},
        {"a blank line gone at the end", "a\nb\n\n", "a\nb\n"},
        {"the last line gets its break", "a\nb", "a\nb\n"},
        {"the last line loses its break", "a\nb\n", "a\nb"},
        {"both without a last break", "a\nb", "a\nc"},
        {"a line after one without a break", "a", "a\nb"},
        {"from nothing", "", "a\nb\n"},
        {"to nothing", "a\nb\n", ""},
        {"cr lf: a line in the middle", "a\r\nb\r\nc\r\n", "a\r\nX\r\nb\r\nc\r\n"},
        {"cr lf: changes at both ends", "a\r\nb\r\nc\r\n", "A\r\nb\r\nC\r\n"},
        {"cr lf: a blank line added at the end", "a\r\nb\r\n", "a\r\nb\r\n\r\n"},
        {"cr lf: the last line without a break", "a\r\nb", "a\r\nB"},
        {"lf to cr lf", "a\nb\n", "a\r\nb\r\n"},
        {"384 lines, a blank one added at the end", longLeft, longRight},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString l = dir.filePath(QStringLiteral("left")), r = dir.filePath(QStringLiteral("right"));
    const QString d = dir.filePath(QStringLiteral("ours.diff")), out = dir.filePath(QStringLiteral("patched"));
    for (const Case& c : cases) {
        PutFile(l, c.left);
        PutFile(r, c.right);
        QWidget parent;
        auto* left = new TCmpMemo(&parent);
        auto* right = new TCmpMemo(&parent);
        // The texts are loaded from disk instead of through Put, which would join the lines with
        // CR LF and lose both the original breaks and the state of the last one.
        left->Lines()->LoadFromFile(l, true);
        right->Lines()->LoadFromFile(r, true);
        Compare(*left, *right);
        // The right side is asked because its normal diff runs from left to right, the direction
        // in which diff gets its arguments and patch needs its input.
        const QString ours = right->GetDiffLines(true);
        int rc = -1;
        const QString gnu = RunTool(QStringLiteral("diff"), {l, r}, &rc);
        // diff exits with 0 for equal files, 1 for different ones and 2 on trouble. Every case
        // holds a difference, so anything but 1 means that there is no usable text to compare
        // with.
        ASSERT_EQ(rc, 1) << c.name << ": diff(1) ran and found differences";
        EXPECT_EQ(ours, gnu) << c.name;  // byte for byte, breaks included
        PutFile(d, ours.toUtf8());
        // The previous case's result is removed first, so a patch run that writes nothing cannot
        // pass with an old file.
        QFile::remove(out);
        // With -o the result goes to a separate file and the left file stays as it was; -s keeps
        // patch quiet unless something goes wrong. cmp then exits with 0 only when the result and
        // the right file are the same bytes.
        RunTool(QStringLiteral("patch"), {QStringLiteral("-s"), QStringLiteral("-o"), out, l, d}, &rc);
        EXPECT_EQ(rc, 0) << c.name;
        RunTool(QStringLiteral("cmp"), {out, r}, &rc);
        EXPECT_EQ(rc, 0) << c.name << ": " << ReadFile(out).toStdString();
    }
}

TEST(MemoCompareCmds, ClipboardCopiesOfABlockAndOfTheReport)
{
    QClipboard* clip = QGuiApplication::clipboard();
    TPair p(kLeft, kRight);
    clip->setText(QStringLiteral("before"));
    // The caret stands in the middle of the block, yet all of rows 9 to 11 are copied. The last
    // line gets no break after it, unlike in the marked-lines copy below.
    p.right->SetTextCursor(0, 10, true);
    p.right->CopyDiffLinesToClipboard();
    EXPECT_EQ(ClipText(), QStringLiteral("H\nI\nJ"));
    EXPECT_FALSE(Selected(*p.right));
    p.right->CopyAllDiffLinesToClipboard();
    // The report is built with CR LF, while the text read back from the clipboard has plain LF, so
    // the expected text is converted before comparing.
    EXPECT_EQ(ClipText(), p.right->GetDiffLines(false).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // A caret on a plain line copies nothing.
    clip->setText(QStringLiteral("kept"));
    p.right->SetTextCursor(0, 0, true);
    p.right->CopyDiffLinesToClipboard();
    // The earlier clipboard content has to survive: a copy with nothing to copy must not empty it.
    EXPECT_EQ(ClipText(), QStringLiteral("kept"));
}

TEST(MemoCompareCmds, MarkedLinesGoToTheClipboardWithTheDocumentsLineBreak)
{
    TCmpMemo m;
    m.Put({"one", "two", "three", "four", "five"});
    m.Lines()->SetSysTextTypeValue(sttUnix);
    // Row 1 carries a line mark and row 3 a bookmark, and both count as marked. They come out in
    // document order, each with the LF of the Unix text type, including the last one.
    m.Lines()->SetRowFlag(1, abLinemark, true);
    m.SetBookmark(3, 4);
    ASSERT_TRUE(m.CopyMarkedLinesToClipboard());
    EXPECT_EQ(ClipText(), QStringLiteral("two\nfour\n"));
}

TEST(MemoCompareCmds, ChangedLineNavigationSkipsHiddenAndOptionallySavedLines)
{
    TCmpMemo m;
    QStringList lines;
    for (int i = 0; i < 10; ++i) lines << QString::number(i);
    m.Put(lines);
    // The flags are set directly on the rows, without editing, so each combination is exact: row 2
    // changed and saved, rows 5 and 8 changed, row 7 changed but hidden.
    TQvMemoStrings& st = *m.Lines();
    st.SetRowFlag(2, abChanged, true);
    st.SetRowFlag(2, abChangeSaved, true);   // changed, then saved
    st.SetRowFlag(5, abChanged, true);
    st.SetRowFlag(7, abChanged, true);
    st.SetRowFlag(7, abHidden, true);
    st.SetRowFlag(8, abChanged, true);
    struct Case {
        int from;
        bool forward, saved;
        int to;
    };
    // With saved true, the search from row 0 stops at 2; with false it skips that row and stops at
    // 5. Row 7 is passed over both ways, 5 to 8 and 8 to 5. With no further target the caret
    // stays, as from 8 forwards or from 5 backwards without saved lines.
    for (const Case& c : {Case{0, true, true, 2}, Case{0, true, false, 5}, Case{5, true, true, 8}, Case{8, true, true, 8},
                          Case{8, false, true, 5}, Case{5, false, false, 5}, Case{5, false, true, 2}}) {
        m.SetTextCursor(3, c.from, true);
        c.forward ? m.acnFindNextChangedLine(c.saved) : m.acnFindPreviousChangedLine(c.saved);
        EXPECT_EQ(m.CurY(), c.to) << c.from << c.forward << c.saved;
    }
}

TEST(MemoCompareCmds, TheCompareBarShowsTheKindOfEveryMarkedLine)
{
    TPair p(kLeft, kRight);
    QWidget* bar = p.right->AnnotationPanel();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->width(), 20);
    const QImage img = bar->grab().toImage();
    const TQvMemo::TAnnotationGeometry g = p.right->AnnotationGeometry(bar);
    ASSERT_EQ(g.Y(0), 1);
    const QColor back = Q(p.right->BkColor());
    // Indexed by the line's kind, with the background for kind 0. LineDiffKind is used here and
    // not Kinds, so a filler is expected in the colour of the kind it carries.
    const QColor kinds[] = {back, QColor(170, 170, 255), QColor(255, 170, 170), QColor(170, 255, 170)};
    for (int line = 0; line < p.right->LineCount(); ++line) {
        const int y = g.Y(line);
        const QColor want = kinds[p.right->LineDiffKind(line)];
        // Each mark is a stroke one pixel high from x 1 to 18, which leaves a pixel of background
        // at either edge of the 20 wide bar.
        EXPECT_EQ(img.pixelColor(1, y), want) << line;
        EXPECT_EQ(img.pixelColor(18, y), want) << line;
        EXPECT_EQ(img.pixelColor(0, y), back) << line;
        EXPECT_EQ(img.pixelColor(19, y), back) << line;
        EXPECT_EQ(img.pixelColor(10, y + 1), back) << line << ": one pixel high";
    }
    // Nothing of the caret or the selection in compare mode.
    EXPECT_EQ(img.pixelColor(10, g.Y(p.right->CurY()) + 1), back);
}

TEST(MemoCompareCmds, TheDocumentBarShowsSelectionChangesCaretAndBookmarks)
{
    TCmpMemo m;
    QStringList lines;
    for (int i = 0; i < 40; ++i) lines << QStringLiteral("line %1").arg(i);
    m.Put(lines);
    TBar bar(&m);
    m.SetAnnotationPanel(&bar);
    m.VertScrollBar()->hide();
    // The colour numbers hold red in the lowest byte: 0x0000FF is painted as red and 0xFF0000 as
    // blue, which is why the QColor values below look reversed. Each part of the picture gets its
    // own colour so that a pixel tells which part painted it.
    m.SetBkColor(0xFFFFFF);
    m.SetSelBkColor(0x00C000);
    m.SetLineChangedColor(0x0000FF);
    m.SetLineChangedSavedColor(0xFF0000);
    m.SetSearchHighlightColor(0x00FFFF);
    m.SetBookmarkColor(0xFF00FF);
    for (int i = 10; i <= 12; ++i) m.Lines()->SetRowFlag(i, abChanged, true);
    m.Lines()->SetRowFlag(13, abChangeSaved, true);
    m.SetBookmark(25, 1);
    m.SetTextCursor(0, 20, true);
    // The selection covers rows 5 to 8 while the caret stays on row 20, so the two can be looked
    // for in different places on the bar.
    m.SetSelectionFields(0, 5, 2, 8);
    const QImage img = bar.grab().toImage();
    const TQvMemo::TAnnotationGeometry g = m.AnnotationGeometry(&bar);
    // Bar 20 x 420: the document fills 1..419, so line L stands at 1 + floor(L * 418 / 40).
    ASSERT_EQ(g.Y(5), 53);
    const QColor back(255, 255, 255), sel(0, 0xC0, 0), changed(255, 0, 0), saved(0, 0, 255), caret(255, 255, 0),
        mark(255, 0, 255);
    // Y(5) is 53 and Y(9) is 95, so the selection fills the pixels 53 to 94, in the middle columns
    // 6 to 12 only. Changes use columns 1 to 5 and bookmarks 13 to 18, so the three do not hide
    // each other.
    for (int y = g.Y(5); y < g.Y(9); ++y) {
        for (int x = 6; x <= 12; ++x) EXPECT_EQ(img.pixelColor(x, y), sel) << x << "," << y;
        EXPECT_EQ(img.pixelColor(5, y), back) << y;
        EXPECT_EQ(img.pixelColor(13, y), back) << y;
    }
    EXPECT_EQ(img.pixelColor(8, g.Y(9)), back) << "the selection ends with its last line";
    for (int y = g.Y(10); y < g.Y(13); ++y)
        for (int x = 1; x <= 5; ++x) EXPECT_EQ(img.pixelColor(x, y), changed) << x << "," << y;
    EXPECT_EQ(img.pixelColor(3, g.Y(13) + 1), saved) << "the saved run follows, drawn over the changed one's end";
    EXPECT_EQ(img.pixelColor(0, g.Y(11)), back);
    EXPECT_EQ(img.pixelColor(6, g.Y(11)), back);
    // The caret's line crosses the whole width, edges included, and is at least two pixels high:
    // Y(20) is 210, so 210 and 211 are checked.
    for (int x : {0, 10, 19}) {
        EXPECT_EQ(img.pixelColor(x, g.Y(20)), caret) << x;
        EXPECT_EQ(img.pixelColor(x, g.Y(20) + 1), caret) << x;
    }
    for (int dy = 0; dy < 3; ++dy) {
        for (int x = 13; x <= 18; ++x) EXPECT_EQ(img.pixelColor(x, g.Y(25) + dy), mark) << x;
        EXPECT_EQ(img.pixelColor(19, g.Y(25) + dy), back);
        EXPECT_EQ(img.pixelColor(12, g.Y(25) + dy), back);
    }

    // A click low on the bar puts the caret at the start of the line it stands for; no compare event here.
    int events = 0;
    m.OnAnnotationClickEvent = [&](QObject*, int) { ++events; };
    m.AnnotationPanelBarClick(&bar, QPoint(10, g.Y(30) + 2));
    EXPECT_EQ(m.CurY(), 30);
    EXPECT_EQ(m.CurX(), 0);
    EXPECT_FALSE(Selected(m));
    EXPECT_EQ(events, 0);
    // The bar is declared after the editor and so destroyed before it; it is detached first so
    // that the editor does not keep a bar that is gone.
    m.SetAnnotationPanel(nullptr);
}

// A short document: each changed line is a stroke at its place, not a band to the next line (two changed lines
// painted the whole bar in the change colour).
TEST(MemoCompareCmds, TheDocumentBarOfAShortDocumentMarksItsChangedLinesOnly)
{
    TCmpMemo m;
    m.Put({QStringLiteral("one"), QStringLiteral("two")});
    TBar bar(&m);
    m.SetAnnotationPanel(&bar);
    m.VertScrollBar()->hide();
    m.SetBkColor(0xFFFFFF);
    m.SetLineChangedColor(0x0000FF);
    m.SetSearchHighlightColor(0x00FFFF);
    for (int i : {0, 1}) m.Lines()->SetRowFlag(i, abChanged, true);
    m.SetTextCursor(0, 0, true);
    const QImage img = bar.grab().toImage();
    const TQvMemo::TAnnotationGeometry g = m.AnnotationGeometry(&bar);
    const QColor changed(255, 0, 0);
    int marked = 0;
    // Counts the coloured pixels in one column of the change area. Two short strokes give 4 to 6
    // of them, whereas bands reaching to the next line would fill about 209 pixels each.
    for (int y = 0; y < img.height(); ++y) marked += img.pixelColor(3, y) == changed;
    EXPECT_GE(marked, 4);
    EXPECT_LE(marked, 6) << "the change colour fills " << marked << " of " << img.height() << " pixels";
    EXPECT_EQ(img.pixelColor(3, g.Y(1) + 1), changed);
    EXPECT_NE(img.pixelColor(3, (g.Y(0) + g.Y(1)) / 2), changed);
    m.SetAnnotationPanel(nullptr);
}

// The bar maps the whole document onto its whole height, with the scroll bar shown or not and in either scrolling
// mode: line 40 of 100 stands at 40%, a click at 95% goes to line 95.
TEST(MemoCompareCmds, TheDocumentBarMapsTheWholeDocumentOntoItsWholeHeight)
{
    for (bool scrollBar : {false, true}) {
        for (bool greedy : {false, true}) {
            SCOPED_TRACE(testing::Message() << "scroll bar " << scrollBar << ", greedy " << greedy);
            TCmpMemo m;
            QStringList lines;
            for (int i = 0; i < 100; ++i) lines << QStringLiteral("line %1").arg(i);
            m.Put(lines);
            m.resize(400, 300);
            m.SetGreedyVerticalScroll(greedy);
            TBar bar(&m);
            bar.resize(20, 600);
            m.SetAnnotationPanel(&bar);
            m.VertScrollBar()->setVisible(scrollBar);
            const TQvMemo::TAnnotationGeometry g = m.AnnotationGeometry(&bar);
            // The allowed 0.01 is six pixels of the 600, about the height of one line's share. The
            // last line must start in the bottom two percent but still on the bar.
            EXPECT_NEAR(double(g.Y(39)) / bar.height(), 0.39, 0.01);
            EXPECT_GE(g.Y(99), bar.height() * 98 / 100);
            EXPECT_LT(g.Y(99), bar.height());
            // The shares are turned into pixels, so 0.5 is pixel 300 and 0.999 is pixel 599, the
            // last one. A tolerance of one line absorbs the rounding in both directions; the two
            // ends check that a click there stays within the document.
            for (const auto& [share, line] : {std::pair{0.95, 94}, {0.5, 49}, {0.999, 99}, {0.0, 0}}) {
                m.AnnotationPanelBarClick(&bar, QPoint(10, int(share * bar.height())));
                EXPECT_NEAR(m.CurY(), line, 1) << share;
            }
            m.SetAnnotationPanel(nullptr);
        }
    }
}

TEST(MemoCompareCmds, AClickAtTheTopOfTheCompareBarGoesToLineZeroAndTellsTheHost)
{
    TPair p(kLeft, kRight);
    QWidget* bar = p.right->AnnotationPanel();
    ASSERT_NE(bar, nullptr);
    QList<int> lines;
    p.right->OnAnnotationClickEvent = [&](QObject* sender, int line) {
        EXPECT_EQ(sender, p.right);
        lines << line;
    };
    p.right->SetTextCursor(2, 7, true);
    p.right->AnnotationPanelBarClick(bar, QPoint(5, 0));
    EXPECT_EQ(p.right->CurY(), 0);
    EXPECT_EQ(lines, QList<int>{0});
}

TEST(MemoCompareCmds, RepaintRequestsOnlyMarkTheBar)
{
    TPair p(kLeft, kRight);
    // Clears the request flag first, so that finding it set below can only be due to
    // DrawAnnotationLine, which asks for a repaint but does not paint.
    p.right->DoInvalidateAnnotationBar();
    ASSERT_FALSE(p.right->UpdateAnnotationBar());
    p.right->DrawAnnotationLine(3);
    EXPECT_TRUE(p.right->UpdateAnnotationBar());
    EXPECT_TRUE(p.right->BkState().UpdateAnnotationBar) << "the analysis thread sees the request";
    p.right->DoInvalidateAnnotationBar();
    EXPECT_FALSE(p.right->BkState().UpdateAnnotationBar);
    // The current fold block is taken over for the bar.
    p.right->SetCurFoldStart(2);
    p.right->SetCurFoldEnd(5);
    p.right->InvalidateAnnotationNodes();
    // InvalidateAnnotationNodes copies the start of the current fold block into the field that
    // TCmpMemo makes public for this check, and raises the request flag again.
    EXPECT_EQ(p.right->FFoldHighlightCurrent, 2);
    EXPECT_TRUE(p.right->UpdateAnnotationBar());
    // Without a bar nothing is marked.
    TCmpMemo plain;
    plain.DrawAnnotationLine(0);
    EXPECT_FALSE(plain.UpdateAnnotationBar());
}
