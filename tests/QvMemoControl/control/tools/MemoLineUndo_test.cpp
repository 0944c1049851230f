// The records of the line and block tools: do, undo, redo, undo gives back text, change marks and caret, also
// for a copy of the record made with Assign in another editor; the code-page record.
#include "tests/QvMemoControl/control/MemoKeyTestSupport.h"
#include "tests/support/TestPaths.h"
#include "QvMemoControl/undo/QvMemoUndoBlocks.h"
#include "QvMemoControl/undo/QvMemoUndoLines.h"
#include "QvMemoControl/syntax/QvSyntax.h"

namespace MemoLineUndo_test {

// Both tests drive this editor, and the record test builds a new one for each case, so no undo
// record or change mark carries over from one tool to the next.
class TUndoToolMemo : public TKeyMemo {
public:
    TUndoToolMemo()
    {
        SetProcessShortcuts(true);
        SetTabSize(4);
        SetTabAsSpaces(true);
        SetShowLineChanges(true);
        TQvSyntax().LoadStyleFromFile(&ActiveSyntax(), (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/css.syx")),
                                      QStringLiteral("CSS"));
        // Set after the load, so that nothing read from the definition file can replace it.
        SyntaxStyles()->LineCommentA = QStringLiteral("//");   // line and block markers both on hand
    }
    // The state one undo has to restore. The defaulted comparison covers text, marks and caret
    // together, and changed holds one entry per line.
    struct TSnap {
        QStringList lines;
        QList<bool> changed;
        QPoint caret;
        bool operator==(const TSnap&) const = default;
    };
    TSnap Snap() const
    {
        TSnap s{AllLines(), {}, Caret()};
        for (int i = 0; i < LineCount(); ++i) s.changed << IsLineChanged(i);
        return s;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of TSnap.
// A failure then prints like "a|b caret (1,0) C -", with C for a changed line.
void PrintTo(const TUndoToolMemo::TSnap& s, std::ostream* os)
{
    *os << s.lines.join(QStringLiteral("|")).toStdString() << " caret (" << s.caret.x() << "," << s.caret.y() << ")";
    for (bool c : s.changed) *os << (c ? " C" : " -");
}

// prepare runs before the first snapshot and run after it, so whatever prepare edits belongs to
// the state that undo must return to.
struct TRecordCase {
    const char* name;
    QStringList text;
    std::function<void(TUndoToolMemo&)> prepare, run;
};

}  // namespace MemoLineUndo_test

using namespace MemoLineUndo_test;

TEST(MemoLineUndo, EveryRecordUndoesRedoesAndUndoesAgain)
{
    const QList<TRecordCase> cases = {
        {"indent", {"a", "  b", "c"}, [](TUndoToolMemo& m) { m.Select(1, 0, 1, 1); },
         [](TUndoToolMemo& m) { m.IndentSelectedBlock(true); }},
        {"unindent", {"    a", "\tb", "c"}, [](TUndoToolMemo& m) { m.Select(0, 0, 1, 2); },
         [](TUndoToolMemo& m) { m.UnIndentSelectedBlock(false); }},
        {"line comment", {"a", "b", "c"}, [](TUndoToolMemo& m) { m.Select(0, 0, 1, 1); },
         [](TUndoToolMemo& m) { m.CommentBlock(QStringLiteral("//"), QString()); }},
        {"block comment", {"a b", "c d"}, [](TUndoToolMemo& m) { m.Select(1, 0, 2, 1); },
         [](TUndoToolMemo& m) { m.CommentBlock(QStringLiteral("/*"), QStringLiteral("*/")); }},
        {"line uncomment", {"//a", "//b", "c"}, [](TUndoToolMemo& m) { m.Select(0, 0, 1, 2); },
         [](TUndoToolMemo& m) { m.UnCommentBlock(QStringLiteral("//"), QString()); }},
        {"block uncomment", {"x/*a", "b*/y"}, [](TUndoToolMemo& m) { m.Select(1, 0, 3, 1); },
         [](TUndoToolMemo& m) { m.UnCommentBlock(QStringLiteral("/*"), QStringLiteral("*/")); }},
        {"split", {QString(50, u'q'), "z"}, [](TUndoToolMemo&) {},
         [](TUndoToolMemo& m) { m.SplitLinesAtColumn(true, 20, false); }},
        {"trailing", {"a  ", "b"},
         [](TUndoToolMemo& m) {
             m.SetTextCursor(3, 0, true);
             m.InsertChar(u' ');   // a changed line
         },
         [](TUndoToolMemo& m) { m.RemoveTrailing(0); }},
        {"delete lines", {"a", "b", "c", "d"}, [](TUndoToolMemo& m) { m.Select(1, 2, 0, 1); },
         [](TUndoToolMemo& m) { m.DeleteCurrentLineResult(); }},
        {"duplicate", {"a", "b"}, [](TUndoToolMemo& m) { m.SetTextCursor(1, 1, true); },
         [](TUndoToolMemo& m) { m.DuplicateCurrentLine(); }},
    };
    for (const TRecordCase& c : cases) {
        TUndoToolMemo m;
        m.SetLinesText(c.text);
        c.prepare(m);
        const auto before = m.Snap();
        c.run(m);
        const auto after = m.Snap();
        // A tool that changed nothing would let the comparisons below pass without testing
        // anything. Being an ASSERT, it also ends the whole test, so later cases do not run.
        ASSERT_NE(after.lines, before.lines) << c.name;
        m.Undo();
        EXPECT_EQ(m.Snap(), before) << c.name << ": undo";
        m.Redo();
        // From here on text and marks are compared separately and the caret is left out; only the
        // first undo is held to the full snapshot.
        EXPECT_EQ(m.Snap().lines, after.lines) << c.name << ": redo";
        EXPECT_EQ(m.Snap().changed, after.changed) << c.name << ": redo marks";
        m.Undo();
        EXPECT_EQ(m.Snap().lines, before.lines) << c.name << ": undo again";
        EXPECT_EQ(m.Snap().changed, before.changed) << c.name << ": undo again marks";

        // A copy in another editor holding the same text undoes the same.
        m.Redo();
        TUndoToolMemo other;
        other.SetLinesText(after.lines);
        // The Redo above puts the tool's record back on the undo list, and entry 0 is taken to be
        // that record. The list of m keeps ownership of it.
        TUndo* source = m.InternalUndoList()->Get(0);
        ASSERT_NE(source, nullptr);
        std::unique_ptr<TUndo> copy = source->NewInstance();
        copy->Assign(*source, &other);
        // The copy must act on the other editor, not on m, where its source was recorded.
        copy->SetMasterMemo(&other);
        other.InternalUndoList()->Add(std::move(copy));
        other.Undo();
        // Only the text is compared, because the other editor was loaded with plain lines and
        // never had the marks or caret of m.
        EXPECT_EQ(other.AllLines(), before.lines) << c.name << ": the copy";
    }
}

TEST(MemoLineUndo, CodePageChangeIsOneStepWithItsMark)
{
    TUndoToolMemo m;
    m.SetLinesText({"x"});
    m.Lines()->SetCodePage(1252);
    m.SetUseBOM(false);
    // The record is filled by hand, with both sides of the change: 1252 without a byte-order mark
    // before, 65001 with one after.
    auto u = std::make_unique<TConvertCodepageUndo>();
    u->SetUndoData(&m, 0, 0, 0, 0, 0, 0, QString(), false);
    u->SetcpFrom(1252);
    u->SetcpTo(65001);
    u->SetbomFrom(false);
    u->SetbomTo(true);
    // The editor holds "x", so finding "old" after the undo shows that the text came from the
    // record.
    u->SetLines({"old"});
    TConvertCodepageUndo copy;
    // Copied while u still owns the record; the Add below moves it away and leaves u empty.
    copy.Assign(*u, &m);
    EXPECT_EQ(copy.Lines(), QStringList({"old"})) << "a copy carries the lines";
    m.InternalUndoList()->Add(std::move(u));
    // Brings the editor by hand to the state after the change, which is where Undo has to start
    // from.
    m.Lines()->SetCodePage(65001);
    m.SetUseBOM(true);
    m.Undo();
    EXPECT_EQ(int(m.Lines()->CodePage()), 1252);
    EXPECT_FALSE(m.UseBOM()) << "the byte-order mark comes back with the code page";
    EXPECT_EQ(m.AllLines(), QStringList({"old"}));
    m.Redo();
    EXPECT_EQ(int(m.Lines()->CodePage()), 65001);
    EXPECT_TRUE(m.UseBOM());
}
