// Typing, deleting, pasting and undoing through the editor control: text, caret, undo steps, Modified and the
// change bars after each step.
#include "MemoEditSupport.h"

#include "QvMemoControl/analysis/bkthread.h"

#include <functional>
#include <vector>

namespace {
const QString kCRLF = QStringLiteral("\r\n");

// Feeds the text in key by key, as InsertText would make a paste record instead of a typing run. A
// line feed becomes Enter. The loop goes by UTF-16 unit, so a character outside the basic plane
// would arrive as two keys.
void Type(TQvCustomMemo& m, const QString& s)
{
    for (QChar c : s) {
        if (c == u'\n')
            m.EnterPress();
        else
            m.InsertChar(c);
    }
}
}  // namespace

TEST(MemoEditing, TypedRunIsOneUndoStepAndModifiedFollowsTheList)
{
    // EditMemo leaves an empty undo list and a cleared modified mark, so "xy" counts as the saved
    // state at first.
    auto m = EditMemo({QStringLiteral("xy")});
    m->SetTextCursor(1, 0, true);
    Type(*m, QStringLiteral("abc"));
    EXPECT_EQ(MemoLines(*m), QStringList{QStringLiteral("xabcy")});
    EXPECT_EQ(CaretOf(*m), (TCaret{4, 0}));
    EXPECT_EQ(UndoSteps(*m), 1);
    EXPECT_TRUE(m->Modified());
    m->Undo();
    EXPECT_EQ(MemoLines(*m), QStringList{QStringLiteral("xy")});
    EXPECT_EQ(CaretOf(*m), (TCaret{1, 0}));
    EXPECT_FALSE(m->Modified()) << "undone back to the saved state";
    m->Redo();
    EXPECT_EQ(MemoLines(*m), QStringList{QStringLiteral("xabcy")});
    EXPECT_TRUE(m->Modified());
    // The saved state moves from "xy" to "xabcy". From here on, undoing the typed run leads away
    // from it, and Modified must turn true again.
    m->SetModified(false);   // saved here
    // Moving the caret keeps "!" out of the run before it, so one undo ends exactly at the save.
    m->SetTextCursor(0, 0, true);
    m->InsertChar(u'!');
    EXPECT_TRUE(m->Modified());
    m->Undo();
    EXPECT_FALSE(m->Modified());
    m->Undo();
    EXPECT_TRUE(m->Modified()) << "before the save point the text differs from the saved file";
}

// A redone typing or deleting run takes no further keystroke over, so the saved state it reached stays one undo
// step away.
TEST(MemoEditing, KeysAfterARedoStartAStepOfTheirOwn)
{
    // The keys of a case are applied twice to "xy". Typing "ab" at column 1 gives "xaby" and then
    // "xababy"; Backspace from column 2 gives "x" and then nothing; Delete at column 0 gives "y"
    // and then nothing.
    const struct {
        const char* name;
        int caret;
        std::function<void(TQvCustomMemo&)> keys;
        const char* saved;
        const char* after;
    } cases[] = {
        {"typing", 1, [](TQvCustomMemo& m) { Type(m, QStringLiteral("ab")); }, "xaby", "xababy"},
        {"backspace", 2, [](TQvCustomMemo& m) { m.Backspace(); }, "x", ""},
        {"delete", 0, [](TQvCustomMemo& m) { m.DeleteChar(-1, -1); }, "y", ""},
    };
    for (const auto& c : cases) {
        auto m = EditMemo({QStringLiteral("xy")});
        m->SetTextCursor(c.caret, 0, true);
        c.keys(*m);
        m->SetModified(false);   // saved here
        m->Undo();
        m->Redo();
        // The rest of the case makes sense only if the redo lands on the saved state, so a failure
        // here stops the test.
        ASSERT_FALSE(m->Modified()) << c.name;
        c.keys(*m);
        EXPECT_EQ(m->LineText(0), QString::fromLatin1(c.after)) << c.name;
        EXPECT_TRUE(m->Modified()) << c.name;
        // Had the second round of keys joined the redone record, this one undo would go straight
        // to "xy" and skip the saved text.
        m->Undo();
        EXPECT_EQ(m->LineText(0), QString::fromLatin1(c.saved)) << c.name;
        EXPECT_FALSE(m->Modified()) << c.name << ": the saved state is reached by undo";
        m->Undo();
        EXPECT_EQ(m->LineText(0), QStringLiteral("xy")) << c.name;
        EXPECT_TRUE(m->Modified()) << c.name;
    }
}

TEST(MemoEditing, MovingTheCaretStartsANewTypingStep)
{
    auto m = EditMemo({QStringLiteral("")});
    Type(*m, QStringLiteral("ab"));
    // "c" goes in at column 0, away from where "ab" ended, so it must not join that run. The first
    // undo then removes "c" alone.
    m->SetTextCursor(0, 0, true);
    Type(*m, QStringLiteral("c"));
    EXPECT_EQ(MemoLines(*m), QStringList{QStringLiteral("cab")});
    EXPECT_EQ(UndoSteps(*m), 2);
    m->Undo();
    EXPECT_EQ(MemoLines(*m), QStringList{QStringLiteral("ab")});
}

TEST(MemoEditing, TypingPastTheLineEndFillsTheVirtualSpace)
{
    auto m = EditMemo({QStringLiteral("ab")});
    m->SetTextCursor(4, 0, true);
    EXPECT_EQ(m->CurX(), 4) << "the caret may stand past the line end";
    // The caret is two columns past the end of "ab", so two blanks are filled in before the "X".
    // Fill and character share one record, which makes it one undo step.
    Type(*m, QStringLiteral("X"));
    EXPECT_EQ(MemoLines(*m), QStringList{QStringLiteral("ab  X")});
    EXPECT_EQ(CaretOf(*m), (TCaret{5, 0}));
    EXPECT_EQ(UndoSteps(*m), 1);
    Type(*m, QStringLiteral("Y"));
    EXPECT_EQ(UndoSteps(*m), 2) << "a paste record absorbs nothing";
    m->Undo();
    m->Undo();
    EXPECT_EQ(MemoLines(*m), QStringList{QStringLiteral("ab")});
}

TEST(MemoEditing, TabAndOverwrite)
{
    auto m = EditMemo({QStringLiteral("abcdefgh")});
    m->SetTabSize(4);
    m->SetTabAsSpaces(true);
    m->SetTextCursor(5, 0, true);
    // The caret is at column 5 and the next stop for a tab size of 4 is column 8, so three blanks
    // go in.
    m->InsertTab();
    EXPECT_EQ(MemoLines(*m), QStringList{QStringLiteral("abcde   fgh")});
    EXPECT_EQ(m->CurX(), 8);
    m->InsertChar(u'!');
    EXPECT_EQ(UndoSteps(*m), 2) << "the typed tab is its own step";
    m->InsertChar(QChar(26));
    EXPECT_EQ(m->LineText(0), QStringLiteral("abcde   !\tfgh")) << "character 26 is a real tab";

    auto o = EditMemo({QStringLiteral("abc")});
    o->SetOverwrite(true);
    o->SetTextCursor(1, 0, true);
    o->OverwriteChar(u'X');
    EXPECT_EQ(o->LineText(0), QStringLiteral("aXc"));
    // Column 5 is two past the end of "aXc", so two blanks are added in front of the "Y".
    o->SetTextCursor(5, 0, true);
    o->OverwriteChar(u'Y');
    EXPECT_EQ(o->LineText(0), QStringLiteral("aXc  Y")) << "past the end the character is appended";
    // The first undo removes "Y" and the second turns "X" back into "b". The two blanks stay,
    // unlike the fill made by typing in insert mode.
    o->Undo();
    o->Undo();
    EXPECT_EQ(o->LineText(0), QStringLiteral("abc  ")) << "the fill is not part of the record";
    o->EnterPress();
    EXPECT_EQ(o->LineCount(), 1) << "Enter in overwrite mode on the last line types nothing";
}

TEST(MemoEditing, EnterWithAutoIndentAndItsUndo)
{
    auto m = EditMemo({QStringLiteral("    x")});
    m->SetTextCursor(2, 0, true);
    // The split leaves two blanks on row 0 and "  x" for the new row. Auto indent puts the two
    // blanks of the row above in front of that, so the new row reads "    x" with the caret at
    // column 2.
    m->EnterPress();
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("  "), QStringLiteral("    x")}));
    EXPECT_EQ(CaretOf(*m), (TCaret{2, 1}));
    m->SetAutoIndent(false);
    // Column 5 is the end of "    x". With auto indent off, the row that Enter adds there stays
    // empty.
    m->SetTextCursor(5, 1, true);
    m->EnterPress();
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("  "), QStringLiteral("    x"), QString()}));
    // Each Enter is a step of its own, and the blanks added by auto indent go away together with
    // the Enter that made them.
    m->Undo();
    m->Undo();
    EXPECT_EQ(MemoLines(*m), QStringList{QStringLiteral("    x")});
    EXPECT_EQ(CaretOf(*m), (TCaret{2, 0}));
    EXPECT_FALSE(m->Modified());
}

TEST(MemoEditing, SmartTabAlignsWithTheNextWordAbove)
{
    // "bar" starts at column 7 of the row above. From column 4 the tab therefore adds three
    // blanks, whatever the tab size is.
    auto m = EditMemo({QStringLiteral("foo    bar"), QStringLiteral("abcd")});
    m->SetSmartTab(true);
    m->SetTextCursor(4, 1, true);
    m->InsertTab();
    EXPECT_EQ(m->LineText(1), QStringLiteral("abcd   "));
    EXPECT_EQ(m->CurX(), 7);
}

TEST(MemoEditing, DeleteAndBackspaceRunsAreOneStepEach)
{
    auto m = EditMemo({QStringLiteral("abcdefgh")});
    m->SetTextCursor(2, 0, true);
    // Delete at a resting caret takes "c", "d" and "e"; with -1 for both arguments it works at the
    // caret.
    for (int i = 0; i < 3; ++i) m->DeleteChar(-1, -1);
    EXPECT_EQ(m->LineText(0), QStringLiteral("abfgh"));
    m->SetTextCursor(5, 0, true);
    // Backspace takes "h", "g" and "f", in that order. The record has to hold them turned round,
    // or the undo would give "abhgf".
    for (int i = 0; i < 3; ++i) m->Backspace();
    EXPECT_EQ(m->LineText(0), QStringLiteral("ab"));
    EXPECT_EQ(CaretOf(*m), (TCaret{2, 0}));
    EXPECT_EQ(UndoSteps(*m), 2);
    m->Undo();
    EXPECT_EQ(m->LineText(0), QStringLiteral("abfgh")) << "Backspace characters come back in text order";
    EXPECT_EQ(CaretOf(*m), (TCaret{5, 0}));
    m->Undo();
    EXPECT_EQ(m->LineText(0), QStringLiteral("abcdefgh"));
    EXPECT_EQ(CaretOf(*m), (TCaret{2, 0}));
}

TEST(MemoEditing, LineBreaksJoinedByDeleteAndBackspace)
{
    auto m = EditMemo({QStringLiteral("ab"), QStringLiteral("cd")});
    // At the end of a row Delete removes the line break and the caret stays where it is.
    m->SetTextCursor(2, 0, true);
    m->DeleteChar(-1, -1);
    EXPECT_EQ(MemoLines(*m), QStringList{QStringLiteral("abcd")});
    m->Undo();
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("ab"), QStringLiteral("cd")}));
    EXPECT_EQ(CaretOf(*m), (TCaret{2, 0}));
    // Backspace at column 0 removes the same break from the other side. The text ends up the same,
    // but the undo must put the caret back at the start of row 1, where the key was pressed.
    m->SetTextCursor(0, 1, true);
    m->Backspace();
    EXPECT_EQ(MemoLines(*m), QStringList{QStringLiteral("abcd")});
    EXPECT_EQ(CaretOf(*m), (TCaret{2, 0}));
    m->Undo();
    EXPECT_EQ(CaretOf(*m), (TCaret{0, 1}));
    // Column 4 is two past the end of "ab". The two blanks are filled in first, then the break is
    // removed.
    m->SetTextCursor(4, 0, true);
    m->DeleteChar(-1, -1);
    EXPECT_EQ(MemoLines(*m), QStringList{QStringLiteral("ab  cd")}) << "Delete in virtual space fills to the caret";
    // Delete at the end of the last row and Backspace at the start of the first one find nothing
    // to remove.
    m->SetTextCursor(6, 0, true);
    m->DeleteChar(-1, -1);
    m->SetTextCursor(0, 0, true);
    m->Backspace();
    EXPECT_EQ(MemoLines(*m), QStringList{QStringLiteral("ab  cd")}) << "nothing before the text, nothing after it";
}

TEST(MemoEditing, ClustersGoInOneStep)
{
    // Both clusters take two UTF-16 units, a surrogate pair and a letter with a combining accent.
    // Removing one unit alone would leave half a character behind.
    const QString pair = QString::fromUtf16(u"\U0001F600");
    const QString accent = QStringLiteral("e\u0301");
    struct Case { QString line; int caret; bool backspace; QString left; };
    // For Delete the caret stands in front of the cluster; for Backspace it is at column 1 + 2 =
    // 3, right behind it.
    for (const Case& c : {Case{pair + QStringLiteral("x"), 0, false, QStringLiteral("x")},
                          Case{accent + QStringLiteral("x"), 0, false, QStringLiteral("x")},
                          Case{QStringLiteral("a") + pair, 3, true, QStringLiteral("a")},
                          Case{QStringLiteral("a") + accent, 3, true, QStringLiteral("a")}}) {
        auto m = EditMemo({c.line});
        m->SetTextCursor(c.caret, 0, true);
        c.backspace ? m->Backspace() : m->DeleteChar(-1, -1);
        EXPECT_EQ(m->LineText(0), c.left) << c.line.toStdString();
        m->Undo();
        EXPECT_EQ(m->LineText(0), c.line);
    }
    auto m = EditMemo({pair + QStringLiteral("ab")});
    // Column 1 lies inside the pair, so the caret cannot rest there. Which side it goes to depends
    // on where it comes from: column 0 here, column 2 in the second call.
    m->SetCurX(1);
    EXPECT_EQ(m->CurX(), 2) << "moving right into a pair goes past it";
    m->SetCurX(1);
    EXPECT_EQ(m->CurX(), 0) << "moving left into a pair goes before it";
}

TEST(MemoEditing, SmartBackspaceStepsBackToTheIndentAbove)
{
    auto m = EditMemo({QStringLiteral("    x"), QStringLiteral("        y")});
    m->SetSmartBackspace(true);
    // The caret is behind eight blanks and the row above is indented by four, so one Backspace
    // takes four blanks.
    m->SetTextCursor(8, 1, true);
    m->Backspace();
    EXPECT_EQ(m->LineText(1), QStringLiteral("    y"));
    EXPECT_EQ(m->CurX(), 4);
    // Column 2 is left of the indent above, so there is no stop to go back to and one blank goes.
    m->SetTextCursor(2, 1, true);
    m->Backspace();
    EXPECT_EQ(m->LineText(1), QStringLiteral("   y")) << "inside the indentation one character goes";
    // The single blank and the four blanks are separate steps, hence two undos.
    m->Undo();
    m->Undo();
    EXPECT_EQ(m->LineText(1), QStringLiteral("        y"));
}

TEST(MemoEditing, PasteAndReplaceThroughTheCentralInsertion)
{
    auto m = EditMemo({QStringLiteral("12345")});
    m->SetTextCursor(2, 0, true);
    // The first piece ends row 0 as "12x" and the last one goes in front of the rest as "z345".
    // The caret stops behind the "z", at column 1 of row 2.
    m->InsertText(QStringLiteral("x\r\ny\r\nz"), false);
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("12x"), QStringLiteral("y"), QStringLiteral("z345")}));
    EXPECT_EQ(CaretOf(*m), (TCaret{1, 2}));
    EXPECT_EQ(UndoSteps(*m), 1);

    // Replace a selection over two lines, then undo restores text, selection and caret.
    m->SetSelection2(1, 0, 2, 2, false, false);
    m->SetSelectionText(QStringLiteral("Q"));
    EXPECT_EQ(MemoLines(*m), QStringList{QStringLiteral("1Q45")});
    EXPECT_EQ(CaretOf(*m), (TCaret{2, 0}));
    EXPECT_FALSE(m->CanCopy());
    // One undo takes back both halves of the replacement, the removed selection and the inserted
    // "Q".
    m->Undo();
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("12x"), QStringLiteral("y"), QStringLiteral("z345")}));
    EXPECT_EQ(m->Selection(), QStringLiteral("2x\r\ny\r\nz3"));
    m->Undo();
    EXPECT_EQ(MemoLines(*m), QStringList{QStringLiteral("12345")});
    EXPECT_FALSE(m->Modified());

    auto t = EditMemo({QStringLiteral("abc")});
    // Without preserved tabs a pasted tab turns into blanks. In the piece it follows one
    // character, so it needs 4 - 1 = 3 blanks. Counted from the start of the row it would stand at
    // column 4 and need four.
    t->SetPreserveTab(false);
    t->SetTabSize(4);
    t->SetTextCursor(3, 0, true);
    t->InsertText(QStringLiteral("a\tb"), false);
    EXPECT_EQ(t->LineText(0), QStringLiteral("abca   b")) << "tab stops count from the pasted piece";

    auto e = EditMemo({QStringLiteral("abc")});
    e->SetSelection2(0, 0, 3, 0, false, false);
    EXPECT_TRUE(e->EncloseSelection(u'('));
    EXPECT_EQ(e->LineText(0), QStringLiteral("(abc)"));
    // The first call left no selection behind, so the second one has nothing to enclose and must
    // not change the text.
    EXPECT_FALSE(e->EncloseSelection(u'(')) << "nothing selected";
    EXPECT_EQ(e->LineText(0), QStringLiteral("(abc)"));
}

TEST(MemoEditing, DeletingASelectionKeepsTheFirstBookmark)
{
    auto m = EditMemo({QStringLiteral("l0"), QStringLiteral("l1"), QStringLiteral("l2"), QStringLiteral("l3"),
                       QStringLiteral("l4"), QStringLiteral("l5")});
    // The bookmark is put on row 4, which lies inside the selection and disappears with it. It has
    // to move to row 3, the row in which the two ends are joined.
    m->MemoLines()->ModifyLineAttribute(4, [](TAttribute& a) { a.Bookmark = 2; });
    // The selection goes from behind the "l" of row 3 to behind the "l" of row 5, so "l" and "5"
    // are joined to "l5".
    m->SetSelection2(1, 3, 1, 5, false, false);
    m->DeleteSelection(true, true, false, false);
    EXPECT_EQ(m->LineText(3), QStringLiteral("l5"));
    EXPECT_EQ(m->GetLineAttributes(3)->Bookmark, 2);
    m->Undo();
    EXPECT_EQ(m->LineCount(), 6);
    EXPECT_EQ(m->Selection(), QStringLiteral("3\r\nl4\r\nl"));
}

TEST(MemoEditing, SilentInsertionAndDeletionLeaveUndoAndCaretAlone)
{
    auto m = EditMemo({QStringLiteral("abc"), QStringLiteral("def")});
    // The selection covers "bc", the line break and "d", which leaves "a" and "ef" around the
    // insertion.
    m->SetSelectionSilent(1, 0, 1, 1);
    m->InsertSelectionSilent(QStringLiteral("X\r\n"));
    EXPECT_EQ(MemoLines(*m), (QStringList{QStringLiteral("aX"), QStringLiteral("ef")}))
        << "a text ending in CR LF puts the tail on a line of its own";
    // The text has changed, yet there is no step to undo and the caret is still where EditMemo put
    // it.
    EXPECT_EQ(UndoSteps(*m), 0);
    EXPECT_EQ(CaretOf(*m), (TCaret{0, 0}));
}

TEST(MemoEditing, SelectionQueries)
{
    auto m = EditMemo({QStringLiteral("ab"), QStringLiteral("cd")});
    // The anchor lies behind the moving end, and column 3 is past the end of "ab". The start has
    // to be put in order first and then cut to 2.
    m->SetSelectionSilent(0, 1, 3, 0);
    EXPECT_EQ(m->SelStart(), 2) << "ordered start (3, 0) cut to the line length";
    m->SetSelectionSilent(1, 0, 0, 0);
    // From the anchor at column 1 of row 0 the three characters are "b" and the two of the line
    // break, so the end is the start of row 1.
    m->SetSelLength(3);
    int sx, sy, ex, ey;
    m->GetSelection(sx, sy, ex, ey);
    EXPECT_EQ((TCaret{ex, ey}), (TCaret{0, 1})) << "n characters after the anchor, breaks counting two";

    auto lf = EditMemo({});
    // This text is loaded with a bare line feed, but the selection still joins its rows with CR
    // LF.
    lf->SetText(QStringLiteral("ab\ncd"));
    lf->SetSelectionSilent(0, 0, 2, 1);
    EXPECT_EQ(lf->Selection(), QStringLiteral("ab\r\ncd"));
    lf->SetTextCursor(2, 0, true);
    // At the end of a row the value is negative: -10 before this line feed, -1 at the end of the
    // text. That keeps both apart from real characters.
    EXPECT_EQ(lf->CharValueAtCursor(), -10);
    lf->SetTextCursor(2, 1, true);
    EXPECT_EQ(lf->CharValueAtCursor(), -1);
    lf->SetTextCursor(0, 1, true);
    EXPECT_EQ(lf->CharValueAtCursor(), 'c');

    int selChanges = 0;
    // This first call drops the selection left from above before the handler is attached and the
    // repaints are cleared. The second call then starts from an empty selection.
    m->ClearSelection(true);
    m->OnSelectionChange = [&](QObject*, bool) { ++selChanges; };
    m->Repaints.clear();
    m->ClearSelection(true);
    EXPECT_EQ(selChanges, 0);
    EXPECT_TRUE(m->Repaints.isEmpty()) << "an empty selection neither repaints nor fires";

    // Without the silent flag the caret goes along to the end of the selection.
    m->SelectAll(false);
    EXPECT_EQ(m->Selection(), QStringLiteral("ab\r\ncd"));
    EXPECT_EQ(CaretOf(*m), (TCaret{2, 1}));
    m->SetTextCursor(0, 0, true);
    m->SelectAll(true);
    EXPECT_EQ(CaretOf(*m), (TCaret{0, 0})) << "a silent select-all leaves the caret";
}

TEST(MemoEditing, CaretLinesClampAndKeepTheVisualColumn)
{
    auto m = EditMemo({QStringLiteral("\tab"), QStringLiteral("abcdefgh")});
    m->SetTabSize(4);
    m->SetTextCursor(2, 0, true);   // after the "a": visual column 5
    // The tab fills columns 0 to 3 and "a" column 4, so index 2 is shown at column 5. Row 1 has no
    // tab, so the same visual column is index 5 there.
    m->SetCurY(1);
    EXPECT_EQ(m->CurX(), 5);
    // Rows past either end are cut to the nearest one, 9 to 1 and -3 to 0.
    m->SetCurY(9);
    EXPECT_EQ(m->CurY(), 1);
    m->SetCurY(-3);
    EXPECT_EQ(m->CurY(), 0);
    int events = 0;
    m->OnCursorChange = [&](QObject*) { ++events; };
    m->SetCurX(m->CurX());
    EXPECT_EQ(events, 0) << "an unchanged column does nothing";
}

TEST(MemoEditing, ChangeBarsFollowEditsUndoAndSaves)
{
    auto m = EditMemo({QStringLiteral("ab")});
    // Both lambdas read the attributes afresh on every call, so they show the state after the
    // latest edit.
    auto changed = [&] { return m->GetLineAttributes(0)->Changed(); };
    auto saved = [&] { return m->GetLineAttributes(0)->ChangeSaved(); };
    m->InsertChar(u'x');
    // Going back to column 0 keeps "y" out of the run started by "x". Both edits are then steps of
    // their own and the row's change history goes up and down by two.
    m->SetTextCursor(0, 0, true);
    m->InsertChar(u'y');
    EXPECT_TRUE(changed());
    m->Undo();
    m->Undo();
    EXPECT_FALSE(changed()) << "edited twice, undone twice";
    m->InsertChar(u'x');
    m->MemoLines()->ModifyLineAttribute(0, [](TAttribute& a) {   // what saving does
        a.SetValue(abChangeSaved, true);
        a.ChangeLastSavedAt = a.ChangeHistory;
    });
    m->SetTextCursor(0, 0, true);
    m->InsertChar(u'y');
    EXPECT_TRUE(changed());
    m->Undo();
    EXPECT_TRUE(saved()) << "back at the saved state: the saved-change bar";
    m->SetTextCursor(0, 0, true);
    m->InsertChar(u'z');
    m->Undo();
    EXPECT_TRUE(saved());
    // This undo removes the "x" that was there at the save, so the row is now before the save
    // point.
    m->Undo();
    m->SetTextCursor(0, 0, true);
    m->InsertChar(u'w');   // an edit past the save point makes the saved bar unreachable
    // The "w" replaced the steps that could be redone, and with them the way back to the saved
    // text. Undoing it leads to the loaded text, where neither bar may show.
    m->Undo();
    EXPECT_FALSE(saved());
    EXPECT_FALSE(changed()) << "back at the loaded text";
}

// Rows without their attribute object keep their change marks in the store's compact form: the same edits, saves,
// undos and redos give the marks of a control whose rows all have their object, and make no object.
TEST(MemoEditing, ChangeMarksWithoutRowObjectsMatchRowsWithThem)
{
    // The rows include an empty one, which the indentation leaves alone, and one long enough to be
    // split at column 10.
    const QStringList text = {QStringLiteral("alpha "), QStringLiteral("beta"), QString(),
                              QStringLiteral("gamma delta epsilon"), QStringLiteral("zeta")};
    auto compact = EditMemo(text), full = EditMemo(text);
    // Asking for the attributes gives a row its object, so from here on "full" has one for each
    // row and "compact" has none.
    for (int k = 0; k < full->LineCount(); ++k) full->GetLineAttributes(k);
    // The steps build on each other and their order matters. Typing and indenting come before the
    // save, and the split after it. The three undos take back split, indentation and typing, and
    // the two redos lead back to the save.
    const std::vector<std::pair<const char*, std::function<void(TQvCustomMemo&)>>> steps = {
        {"type on a line", [](TQvCustomMemo& m) { m.SetTextCursor(2, 1, true); m.InsertChar(u'x'); m.InsertChar(u'y'); }},
        {"indent every line", [](TQvCustomMemo& m) { m.SelectAll(true); m.IndentSelectedBlock(false); }},
        {"save", [](TQvCustomMemo& m) { m.Saved(true); }},
        {"split at a column", [](TQvCustomMemo& m) { m.SelectAll(true); m.SplitLinesAtColumn(true, 10, false); }},
        {"undo the split", [](TQvCustomMemo& m) { m.Undo(); }},
        {"undo past the save", [](TQvCustomMemo& m) { m.Undo(); }},
        {"undo the typing", [](TQvCustomMemo& m) { m.Undo(); }},
        {"redo to the save", [](TQvCustomMemo& m) { m.Redo(); m.Redo(); }},
        {"unindent", [](TQvCustomMemo& m) { m.SelectAll(true); m.UnIndentSelectedBlock(false); }},
        {"undo the unindent", [](TQvCustomMemo& m) { m.Undo(); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step(*compact);
        step(*full);
        // The marks are compared row by row, which needs the same rows on both sides, so a
        // difference in the text ends the test.
        ASSERT_EQ(MemoLines(*compact), MemoLines(*full));
        TQvMemoStrings& c = *compact->MemoLines();
        TQvMemoStrings& f = *full->MemoLines();
        for (int k = 0; k < compact->LineCount(); ++k) {
            // The marks are read by row number and not through GetLineAttributes, which would give
            // the compact rows the objects that the last check of this loop rules out.
            EXPECT_TRUE(c.GetRowChangeMarks(k) == f.GetRowChangeMarks(k)) << k;
            EXPECT_EQ(c.RowFlag(k, abSpellCheck), f.RowFlag(k, abSpellCheck)) << k;
            EXPECT_FALSE(c.HasAttributeObject(k)) << k;
        }
    }
    // Back at the save: an indented line shows the saved bar, the empty line that no step changed none.
    TQvMemoStrings& c = *compact->MemoLines();
    EXPECT_TRUE(c.RowFlag(0, abChangeSaved));
    EXPECT_FALSE(c.RowFlag(2, abChangeSaved) || c.RowFlag(2, abChanged));
}

TEST(MemoEditing, GuardsAreRestoredWhenAnErrorPasses)
{
    auto m = EditMemo({QStringLiteral("abc")});
    m->SuspendThread(false);
    m->SetLSPSyncronized(true);
    // The handler throws while InsertText is still at work, so whatever the insertion switched off
    // has to be restored on the way out.
    m->OnMemoChange = [](QObject*) { throw std::runtime_error("host failed"); };
    EXPECT_THROW(m->InsertText(QStringLiteral("x\r\ny"), false), std::runtime_error);
    EXPECT_TRUE(bool(m->MemoLines()->OnChange)) << "the store's notification is attached again";
    EXPECT_FALSE(m->HaltBkThread()) << "the analysis thread runs again";
    // The throwing handler is taken off before the control is used any further.
    m->OnMemoChange = nullptr;
    m->SuspendThread(true);
}

TEST(MemoEditing, ReadOnlyChangesNothing)
{
    auto m = EditMemo({QStringLiteral("abc")});
    m->SetReadOnly(true);
    m->InsertChar(u'x');
    m->EnterPress();
    m->DeleteChar(-1, -1);
    // At column 0 Backspace would have nothing to remove, and the check would pass without
    // read-only mode.
    m->SetTextCursor(1, 0, true);
    m->Backspace();
    m->InsertText(QStringLiteral("zz"), false);
    EXPECT_EQ(MemoLines(*m), QStringList{QStringLiteral("abc")});
    EXPECT_FALSE(m->Modified());
    // No undo record may be left either, as an undo would then change a text that is read-only.
    EXPECT_FALSE(m->CanUndo());
}

TEST(MemoEditing, PaintedCaretFollowsTheCaretAndHides)
{
    auto m = EditMemo({QStringLiteral("abc")});
    m->MakeCaret();
    EXPECT_TRUE(m->CaretVisible());
    // The old cell is noted before the caret moves, since CaretRect() gives the current place.
    const QRect before = m->CaretRect();
    ASSERT_FALSE(before.isNull());
    // Repaints from before the move are dropped, so that what is found below comes from SetCurX.
    m->Repaints.clear();
    m->SetCurX(2);
    const QRect after = m->CaretRect();
    EXPECT_GT(after.left(), before.left());
    // An overlap is enough: one large repaint may cover both cells, or there may be one for each.
    auto repainted = [&](const QRect& r) {
        for (const QRect& p : m->Repaints)
            if (p.intersects(r)) return true;
        return false;
    };
    EXPECT_TRUE(repainted(before) && repainted(after)) << "the old and the new caret cell are repainted";
    m->SetOverwrite(true);
    EXPECT_GT(m->CaretRect().width(), 1) << "a block caret in overwrite mode";
    m->DestroyCaret();
    EXPECT_FALSE(m->CaretVisible());
}
