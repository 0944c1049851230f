// Typing, deleting, pasting and undoing through real key events (QTest) on the editor control: text, caret,
// selection, undo steps and Modified after each step.
#include "tests/QvMemoControl/control/MemoEditSupport.h"
#include "tests/QvMemoControl/control/MemoKeyTestSupport.h"

namespace {
// One row of a key script: the input to send, then the whole state expected after it. Rows build
// on each other, since the memo is not reset between them.
struct TKeyStep {
    QString typed;                 // characters typed with keyClicks (empty: use key)
    Qt::Key key = Qt::Key_unknown;
    // Passed on only together with key; a row with typed text ignores both.
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    QStringList lines;             // text after the step
    TCaret caret;
    // The total number of undo steps at this point, not the change made by this row.
    int undoSteps;
    bool modified;
};

// Plays the rows in order on one memo. The checks are EXPECT, so a wrong row does not stop the
// run, and later rows may fail just because they start from its result; look at the lowest step
// number reported first.
void RunKeySteps(TKeyMemo& m, const std::vector<TKeyStep>& steps, const char* name)
{
    for (size_t i = 0; i < steps.size(); ++i) {
        const TKeyStep& s = steps[i];
        if (!s.typed.isEmpty())
            QTest::keyClicks(&m, s.typed);
        else
            QTest::keyClick(&m, s.key, s.mods);
        EXPECT_EQ(m.AllLines(), s.lines) << name << " step " << i;
        EXPECT_EQ(CaretOf(m), s.caret) << name << " step " << i;
        EXPECT_EQ(UndoSteps(m), s.undoSteps) << name << " step " << i;
        EXPECT_EQ(m.Modified(), s.modified) << name << " step " << i;
    }
}

// The undo list and Modified are reset after the text is set, so a test counts from 0 steps and an
// unmodified text, whatever loading did to them.
std::unique_ptr<TKeyMemo> KeyMemo(const QStringList& lines, int x, int y)
{
    auto m = std::make_unique<TKeyMemo>();
    m->SetTextAt(lines, x, y);
    m->ClearUndoList();
    m->SetModified(false);
    m->SetProcessShortcuts(true);
    return m;
}
}  // namespace

TEST(MemoTypingKeys, TypeDeleteAndUndoByKeys)
{
    auto m = KeyMemo({QStringLiteral("ab"), QStringLiteral("cd")}, 1, 0);
    const auto L = [](std::initializer_list<const char*> l) {
        QStringList out;
        for (const char* s : l) out << QString::fromUtf8(s);
        return out;
    };
    // The three characters of "xyz" typed at column 1 form a single undo step, while Backspace,
    // Return and Delete add one each. End only moves the caret, so the count stays at 4. Five
    // undos then walk back from 5 to 0, each restoring the text and caret from before its edit,
    // and Modified turns false only at the last.
    RunKeySteps(*m,
        {
            {QStringLiteral("xyz"), {}, {}, L({"axyzb", "cd"}), {4, 0}, 1, true},
            {{}, Qt::Key_Backspace, {}, L({"axyb", "cd"}), {3, 0}, 2, true},
            {{}, Qt::Key_Return, {}, L({"axy", "b", "cd"}), {0, 1}, 3, true},
            {{}, Qt::Key_Backspace, {}, L({"axyb", "cd"}), {3, 0}, 4, true},
            {{}, Qt::Key_End, {}, L({"axyb", "cd"}), {4, 0}, 4, true},
            {{}, Qt::Key_Delete, {}, L({"axybcd"}), {4, 0}, 5, true},
            {{}, Qt::Key_Z, Qt::ControlModifier, L({"axyb", "cd"}), {4, 0}, 4, true},
            {{}, Qt::Key_Z, Qt::ControlModifier, L({"axy", "b", "cd"}), {0, 1}, 3, true},
            {{}, Qt::Key_Z, Qt::ControlModifier, L({"axyb", "cd"}), {3, 0}, 2, true},
            {{}, Qt::Key_Z, Qt::ControlModifier, L({"axyzb", "cd"}), {4, 0}, 1, true},
            {{}, Qt::Key_Z, Qt::ControlModifier, L({"ab", "cd"}), {1, 0}, 0, false},
        },
        "typing");
}

TEST(MemoTypingKeys, TypingReplacesTheSelectionAndShiftSelects)
{
    auto m = KeyMemo({QStringLiteral("hello world")}, 0, 0);
    QTest::keyClick(m.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(m.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(m->Selection(), QStringLiteral("he"));
    QTest::keyClicks(m.get(), QStringLiteral("J"));
    EXPECT_EQ(m->AllLines(), QStringList{QStringLiteral("Jllo world")});
    EXPECT_EQ(CaretOf(*m), (TCaret{1, 0}));
    EXPECT_FALSE(m->CanCopy());
    // Removing "he" and inserting "J" count as one step, so a single undo reverts both.
    EXPECT_EQ(UndoSteps(*m), 1);
    QTest::keyClick(m.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m->AllLines(), QStringList{QStringLiteral("hello world")});
    EXPECT_EQ(m->Selection(), QStringLiteral("he")) << "undo brings the replaced selection back";
    EXPECT_FALSE(m->Modified());
}

TEST(MemoTypingKeys, TabEnterAndSmartBackspaceByKeys)
{
    // Column 8 is the end of the line: four blanks and the four characters of "if x".
    auto m = KeyMemo({QStringLiteral("    if x")}, 8, 0);
    m->SetTabAsSpaces(true);
    m->SetTabSize(4);
    m->SetSmartBackspace(true);
    QTest::keyClick(m.get(), Qt::Key_Return);
    // Return carries the four leading blanks over to the new line.
    EXPECT_EQ(m->AllLines(), (QStringList{QStringLiteral("    if x"), QStringLiteral("    ")}));
    QTest::keyClick(m.get(), Qt::Key_Tab);
    EXPECT_EQ(m->LineText(1), QStringLiteral("        "));
    EXPECT_EQ(CaretOf(*m), (TCaret{8, 1}));
    QTest::keyClick(m.get(), Qt::Key_Backspace);
    EXPECT_EQ(m->LineText(1), QStringLiteral("    ")) << "back to the indentation of the line above";
    // Return, Tab and Backspace made one step each, which is why three undos below reach the
    // starting text.
    EXPECT_EQ(UndoSteps(*m), 3);
    for (int i = 0; i < 3; ++i) QTest::keyClick(m.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m->AllLines(), QStringList{QStringLiteral("    if x")});
    EXPECT_FALSE(m->Modified());
}
