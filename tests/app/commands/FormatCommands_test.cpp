// The Format commands and the hex view's and Word Wrap button's menus on real editors of a real window: word wrap
// against column mode, unwrap, case and indentation through their actions, the macro guard, the enabling rules,
// the hex menu's checks and stored layout, and the word-wrap menu's captions and choices.
#include "tests/app/shell/MainFormFixture.h"

#include "app/commands/MainCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/shell/ActionList.h"
#include "app/shell/StatusBar.h"
#include "QvMemoControl/control/hex/QvHexView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

namespace format_commands_test {

// Show builds and activates the window and must come first in each test; NewDocument then gives a
// focused editor. Commands run by action name, Enabled refreshes an action before reading it, and
// Text flattens a document to one string for comparing. Dialogs are answered through hooks on the
// form, so no test waits for a user.
struct TFormatFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    void Show() {
        ShipEnglish();
        Form = Create();
        Form->FMainformActive = true;
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }
    TQvDocumentMemo* NewDocument(const QString& Text) {
        TQvDocumentMemo* memo = Form->Documents()->NewTextFile("a.txt", 0, false);
        memo->SetText(Text);
        // Several actions are enabled only while the editor has the focus, so it is given before a
        // test asks for their state.
        memo->setFocus();
        QApplication::processEvents();
        return memo;
    }
    bool Enabled(const char* Name) {
        TQvAction* a = Form->ActionList()->Find(Name);
        EXPECT_TRUE(a) << Name;
        if (!a) return false;
        // The action's state is brought up to date first; without this the answer could date from
        // an earlier editor state. The same call refreshes the check mark that some tests read
        // next.
        Form->ActionList()->Update(a);
        return a->isEnabled();
    }
    TMainCommands& Commands() const { return *Form->Commands(); }
    // Lines are joined with a bar, so a closing line break shows as a bar at the end and an empty
    // line as two bars in a row. Test texts must not contain bars themselves.
    QString Text(TQvMemo* Memo) const {
        QStringList lines;
        for (int i = 0; i < Memo->Lines()->GetCount(); ++i) lines << Memo->Lines()->GetLineString(i);
        return lines.join("|");
    }
    // The unwrap question answered with the button of that caption; the question's texts are kept.
    void AnswerWith(const QString& Button) {
        // The hook stays in place until it is replaced, so one answer serves all later questions
        // of a test.
        Form->OnExecDialog = [this, Button](QDialog& D) {
            auto* box = qobject_cast<QMessageBox*>(&D);
            EXPECT_TRUE(box);
            if (!box) return 0;
            Asked << box->windowTitle() << box->text();
            // The caption has to match exactly. The click ends the box, and its result is read
            // afterwards; a caption that no button has clicks nothing.
            for (QAbstractButton* b : box->buttons())
                if (b->text() == Button) b->click();
            return box->result();
        };
    }
    // Two entries for each question, the title and then the text.
    QStringList Asked;
    QMenu* Popup(const char* Name) const { return Form->findChild<QMenu*>(Name); }
    // The search goes by object name and includes submenus; an unknown name gives null.
    static QAction* Item(QMenu* Menu, const char* Name) { return Menu->findChild<QAction*>(Name); }
};

}  // namespace format_commands_test

using namespace format_commands_test;

TEST_F(TFormatFixture, WordWrapGivesWayToColumnModeAndBringsItBack) {
    Show();
    TQvDocumentMemo* memo = NewDocument("alpha beta gamma delta\r\nepsilon");
    // Stored before the command runs, because WrapAction takes the wrap place from this setting
    // when it switches wrapping on.
    SettingsIni->WriteBool("EditorMisc", "WrapAtRightMargin", true);
    // Ten columns is narrow on purpose: the last part of this section expects the margin to be
    // widened to 80.
    memo->SetRightMargin(10);
    Commands().Run("ColumnModeAction");
    ASSERT_TRUE(memo->ColumnMode());
    ASSERT_TRUE(Form->MenuItem("EditBlockSelect")->isChecked());

    Commands().Run("WrapAction");
    EXPECT_TRUE(memo->WordWrap());
    EXPECT_FALSE(memo->ColumnMode()) << "word wrap leaves column mode";
    EXPECT_TRUE(memo->WrapAtRightMargin()) << "the wrap place comes from the settings";
    EXPECT_FALSE(Form->MenuItem("EditBlockSelect")->isChecked()) << "the menu follows the editor";
    EXPECT_TRUE(Enabled("WrapAction"));
    EXPECT_TRUE(Form->ActionList()->Find("WrapAction")->isChecked());

    // Column mode comes back with word wrap off when its menu item is checked then.
    Form->MenuItem("EditBlockSelect")->setChecked(true);
    Commands().Run("WrapAction");
    EXPECT_FALSE(memo->WordWrap());
    EXPECT_TRUE(memo->ColumnMode());
    // Enabled stands on the left so that the action is refreshed before its check mark is read.
    EXPECT_FALSE(Enabled("WrapAction") && Form->ActionList()->Find("WrapAction")->isChecked());

    // The column-mode command and word wrap hand over to each other.
    Commands().Run("WrapAction");
    EXPECT_TRUE(memo->WordWrap());
    Commands().Run("ColumnModeAction");
    EXPECT_TRUE(memo->ColumnMode());
    EXPECT_FALSE(memo->WordWrap());
    Commands().Run("ColumnModeAction");
    EXPECT_FALSE(memo->ColumnMode());
    // Leaving column mode brings back the word wrap that it had replaced.
    EXPECT_TRUE(memo->WordWrap());

    // Without column mode chosen, switching off leaves it off; without right-margin wrapping a narrow margin
    // is widened.
    Commands().Run("WrapAction");
    ASSERT_FALSE(Form->MenuItem("EditBlockSelect")->isChecked());
    SettingsIni->WriteBool("EditorMisc", "WrapAtRightMargin", false);
    // On and off again: the first run applies the changed setting, the second shows that no column
    // mode follows, as its menu item is not checked.
    Commands().Run("WrapAction");
    Commands().Run("WrapAction");
    EXPECT_FALSE(memo->WordWrap());
    EXPECT_FALSE(memo->ColumnMode());
    EXPECT_FALSE(memo->WrapAtRightMargin());
    EXPECT_EQ(memo->RightMargin(), 80);

    // While a macro records, the user is asked first; No leaves word wrap as it was.
    Form->FMacroRecording = true;
    int asked = 0;
    // Returning false is the user's No: the recording goes on and the command must give up.
    Form->OnStopMacroRecording = [&asked] { ++asked; return false; };
    Commands().Run("WrapAction");
    EXPECT_EQ(asked, 1);
    // Wrapping was off before the question, so a command that ran in spite of the No would show
    // here as on.
    EXPECT_FALSE(memo->WordWrap());
    // Cleared so that the commands below are not held up by the question again.
    Form->FMacroRecording = false;

    // Disabled in synchronised editing and in compare mode.
    memo->SetSelectionFields(0, 0, 5, 0);
    memo->SetSyncEdit(true);
    EXPECT_FALSE(Enabled("WrapAction"));
    // Each mode is left before the next begins, so every check sees one reason for the disabled
    // action.
    memo->SetSyncEdit(false);
    memo->SetTextDiffModeField(true);
    EXPECT_FALSE(Enabled("WrapAction"));
    memo->SetTextDiffModeField(false);
    EXPECT_TRUE(Enabled("WrapAction"));
}

TEST_F(TFormatFixture, UnwrapJoinsLinesAndKeepsParagraphs) {
    Show();
    // The empty line parts two paragraphs, one of two lines and one of three, so a join across it
    // would be noticed.
    TQvDocumentMemo* memo = NewDocument("one\r\ntwo\r\n\r\nthree\r\nfour\r\nfive");
    AnswerWith("Cancel");
    Commands().Run("DelLineBreaksAction");
    EXPECT_EQ(Text(memo), "one|two||three|four|five") << "Cancel changes nothing";
    // One question gives exactly one title and one text.
    EXPECT_EQ(Asked.join('|'), "Unwrap lines|This action will unwrap lines and keep paragraphs.");

    AnswerWith("UnWrap");
    Commands().Run("DelLineBreaksAction");
    // Each line break within a paragraph becomes one blank; the empty line stays as the divider.
    EXPECT_EQ(Text(memo), "one two||three four five") << "without a selection the whole document";
    memo->Undo();
    EXPECT_EQ(Text(memo), "one|two||three|four|five") << "one undo step";

    // A selection joins its lines only.
    memo->SetSelectionFields(0, 3, 2, 4);
    // The selection ends inside "four", yet whole lines are joined; "five" lies below it and
    // stays. The answer UnWrap set above still holds.
    Commands().Run("DelLineBreaksAction");
    EXPECT_EQ(Text(memo), "one|two||three four|five");

    // A read-only document keeps its lines.
    memo->Undo();
    // The undo before this restores the five separate lines, so a join in the read-only document
    // would show.
    memo->SetReadOnly(true);
    Commands().Run("DelLineBreaksAction");
    EXPECT_EQ(Text(memo), "one|two||three|four|five");
    memo->SetReadOnly(false);

    memo->SetBinaryModeField(true);
    EXPECT_FALSE(Enabled("DelLineBreaksAction"));
    memo->SetBinaryModeField(false);
    memo->SetTextDiffModeField(true);
    EXPECT_FALSE(Enabled("DelLineBreaksAction"));
    memo->SetTextDiffModeField(false);
    EXPECT_TRUE(Enabled("DelLineBreaksAction"));
}

TEST_F(TFormatFixture, CaseIndentAndCommentThroughTheirActions) {
    Show();
    TQvDocumentMemo* memo = NewDocument("hello World\r\nsecond line");
    // The rows build on each other, as nothing is undone in between: inverting works on the
    // lower-case result of the row before and gives capitals again. A change of the order changes
    // the expected texts.
    const struct {
        const char* Action;
        const char* Expected;
    } cases[] = {{"UppercaseAction", "HELLO WORLD"},
                 {"LowercaseAction", "hello world"},
                 {"InvertCaseAction", "HELLO WORLD"},
                 {"CapitalizeAction", "Hello World"}};
    for (const auto& c : cases) {
        memo->SetSelectionFields(0, 0, 11, 0);
        EXPECT_TRUE(Enabled(c.Action)) << c.Action;
        Commands().Run(c.Action);
        EXPECT_EQ(memo->Lines()->GetLineString(0), c.Expected) << c.Action;
    }
    memo->SetSelectionFields(0, 0, 3, 1);
    ASSERT_TRUE(Enabled("IndentAction"));
    Commands().Run("IndentAction");
    const QString indented = memo->Lines()->GetLineString(1);
    EXPECT_NE(indented, "second line");
    // Whether a tab or blanks are inserted is left open; the line must begin with white space and
    // keep its text.
    EXPECT_TRUE(indented.endsWith("second line") && indented.at(0).isSpace()) << indented.toStdString();
    memo->SetSelectionFields(0, 0, 3, 1);
    Commands().Run("UnIndentAction");
    EXPECT_EQ(memo->Lines()->GetLineString(1), "second line");

    // The macro guard: No stops the command before it touches the text.
    Form->FMacroRecording = true;
    // The hook answers No, so the line must stay as the unindent left it.
    Form->OnStopMacroRecording = [] { return false; };
    Commands().Run("IndentAction");
    EXPECT_EQ(memo->Lines()->GetLineString(1), "second line");
    Form->FMacroRecording = false;

    // The focus elsewhere disables what needs it.
    auto* panel = new QLineEdit(Form.get());
    // The form is the parent of this field and deletes it. It only serves to take the focus from
    // the editor.
    panel->show();
    panel->setFocus();
    QApplication::processEvents();
    for (const char* n : {"UppercaseAction", "IndentAction", "CommentAction"}) EXPECT_FALSE(Enabled(n)) << n;
    EXPECT_TRUE(Enabled("RemoveTrailingSpacesAction")) << "a rule without a focus condition";
}

TEST_F(TFormatFixture, SortCommandsThroughTheirActions) {
    Show();
    // The closing line break makes an empty last line, which is the bar at the end of each
    // expected text.
    TQvDocumentMemo* memo = NewDocument("pear\r\nfile10\r\nApple\r\nfile9\r\npear\r\n");
    // Digits compare as numbers, so file9 comes before file10, where a plain text order would put
    // file10 first. The unique forms keep one of the two pears.
    const struct {
        const char* Action;
        const char* Expected;
    } cases[] = {{"SortLinesAction", "Apple|file9|file10|pear|pear|"},
                 {"SortLinesDescAction", "pear|pear|file10|file9|Apple|"},
                 {"SortLinesUniqueAction", "Apple|file9|file10|pear|"},
                 {"SortLinesDescUniqueAction", "pear|file10|file9|Apple|"}};
    for (const auto& c : cases) {
        memo->SetSelectionFields(1, 0, 1, 0);   // within one line: the whole document, the empty last line stays last
        ASSERT_TRUE(Enabled(c.Action)) << c.Action;
        Commands().Run(c.Action);
        EXPECT_EQ(Text(memo), c.Expected) << c.Action;
        // CanCopy tells whether text is selected.
        EXPECT_FALSE(memo->CanCopy()) << c.Action << " drops the selection";
        memo->Undo();
        EXPECT_EQ(Text(memo), "pear|file10|Apple|file9|pear|") << c.Action << " one undo step";
    }
    // Numbers, and a selection from line 1 to the start of line 4 sorts lines 1 to 3.
    memo->SetText("x\r\n10\r\n9.5\r\n-3\r\nabc\r\nz");
    memo->SetSelectionFields(0, 1, 0, 4);
    Commands().Run("SortLinesNumericAction");
    EXPECT_EQ(Text(memo), "x|-3|9.5|10|abc|z");
    // One line further than before, so "abc" is sorted too. It is no number and lands where zero
    // would, between 9.5 and -3.
    memo->SetSelectionFields(0, 1, 0, 5);
    Commands().Run("SortLinesNumericDescAction");
    EXPECT_EQ(Text(memo), "x|10|9.5|abc|-3|z");
    memo->SetHexViewField(true);
    EXPECT_FALSE(Enabled("SortLinesAction"));
    memo->SetHexViewField(false);
}

TEST_F(TFormatFixture, BlockAlignmentAtTheRightMargin) {
    Show();
    TQvDocumentMemo* memo = NewDocument("ab\r\n   long line here\r\n\tx");
    // With a margin of 10, centring "ab" takes (10 - 2) / 2 = 4 blanks and aligning it right takes
    // 8. For the x, 9 / 2 is rounded down to 4. The middle text has 14 characters, more than the
    // margin, and only loses its leading blanks.
    memo->SetRightMargin(10);
    const struct {
        const char* Action;
        const char* Expected;
    } cases[] = {{"CenterAlignBlockAction", "    ab|long line here|    x"},
                 {"RightAlignBlockAction", "        ab|long line here|         x"},
                 {"LeftAlignBlockAction", "ab|long line here|\tx"}};   // left keeps a leading tab
    for (const auto& c : cases) {
        memo->ClearSelection(false);   // without a selection: every line
        ASSERT_TRUE(Enabled(c.Action)) << c.Action;
        Commands().Run(c.Action);
        EXPECT_EQ(Text(memo), c.Expected) << c.Action;
        memo->Undo();
        EXPECT_EQ(Text(memo), "ab|   long line here|\tx") << c.Action << " one undo step";
    }
    // A selection aligns its lines only.
    memo->SetSelectionFields(0, 1, 3, 1);
    Commands().Run("LeftAlignBlockAction");
    EXPECT_EQ(Text(memo), "ab|long line here|\tx");
    // Right Align stays enabled in synchronised editing; Left and Center Align do not.
    memo->SetSelectionFields(0, 0, 2, 1);
    // The selection spans two lines, and the three alignments are compared in the same state.
    memo->SetSyncEdit(true);
    EXPECT_TRUE(Enabled("RightAlignBlockAction"));
    EXPECT_FALSE(Enabled("LeftAlignBlockAction"));
    EXPECT_FALSE(Enabled("CenterAlignBlockAction"));
    memo->SetSyncEdit(false);
}

TEST_F(TFormatFixture, ReformatParagraphKeepsTheNextOneApart) {
    Show();
    // The bars become line breaks for the editor, and Text turns them back, so the same string is
    // both the input and the text expected after the undo.
    const QString before = "one two three four five six seven eight nine ten eleven|  twelve thirteen||last one";
    TQvDocumentMemo* memo = NewDocument(QString(before).replace('|', "\r\n"));
    memo->SetRightMargin(20);
    // The caret is in the second line of the paragraph, so the command has to find the paragraph's
    // start above it.
    memo->SetTextCursor(3, 1, true);
    ASSERT_TRUE(Enabled("ReformatParagraphAction"));
    Commands().Run("ReformatParagraphAction");
    const QStringList lines = Text(memo).split('|');
    // The first empty line ends the reformatted paragraph; without one the index is -1 and the
    // check below fails.
    const int empty = int(lines.indexOf(QString()));
    ASSERT_GE(empty, 2) << Text(memo).toStdString();
    QStringList words;
    // Where the lines break is not fixed here. Collecting the words shows that none is lost,
    // doubled or moved, and that the second line's indentation is gone.
    for (int i = 0; i < empty; ++i) {
        EXPECT_FALSE(lines[i].startsWith(' ')) << lines[i].toStdString();
        words << lines[i].split(' ', Qt::SkipEmptyParts);
    }
    EXPECT_EQ(words.join(' '), "one two three four five six seven eight nine ten eleven twelve thirteen");
    EXPECT_EQ(lines.mid(empty).join('|'), "|last one") << "the next paragraph is left alone";
    memo->Undo();
    EXPECT_EQ(Text(memo), before) << "one undo step";
    // Reformat Block needs a selection.
    memo->ClearSelection(false);
    EXPECT_FALSE(Enabled("ReformatBlockAction"));
    memo->SetSelectionFields(0, 0, 5, 1);
    EXPECT_TRUE(Enabled("ReformatBlockAction"));
}

TEST_F(TFormatFixture, EnablingInBinaryDocumentsAndHexView) {
    Show();
    TQvDocumentMemo* memo = NewDocument("a\tb  \r\nc");
    memo->SetSelectionFields(0, 0, 1, 1);
    const char* const names[] = {"UppercaseAction",        "IndentAction",           "RemoveTrailingSpacesAction",
                                 "ConvertTabsToSpacesAction", "LeadingSpacesToTabsAction", "IndentByFoldAction",
                                 "SortLinesAction",        "LeftAlignBlockAction",   "ReformatParagraphAction",
                                 "DelLineBreaksAction",    "WrapAction"};
    // Lists the enabled actions in the order of the table without the ending "Action", six
    // characters, so a failure shows the whole picture at once.
    auto on = [&] {
        QStringList list;
        for (const char* n : names)
            if (Enabled(n)) list << QString::fromLatin1(n).chopped(6);
        return list.join(' ').toStdString();
    };
    EXPECT_EQ(on(), "Uppercase Indent RemoveTrailingSpaces ConvertTabsToSpaces LeadingSpacesToTabs IndentByFold "
                    "SortLines LeftAlignBlock ReformatParagraph DelLineBreaks Wrap");
    // The hex view takes away four of the eleven: Indent, SortLines, LeftAlignBlock and
    // ReformatParagraph.
    memo->SetHexViewField(true);
    EXPECT_EQ(on(), "Uppercase RemoveTrailingSpaces ConvertTabsToSpaces LeadingSpacesToTabs IndentByFold DelLineBreaks Wrap")
        << "tabs, spaces and trailing blanks also in the hex view of a text";
    // Set on top of the hex view, which is still on; of all the names only the change of case
    // remains.
    memo->SetBinaryModeField(true);
    EXPECT_EQ(on(), "Uppercase");
    memo->SetBinaryModeField(false);
    memo->SetHexViewField(false);
    EXPECT_EQ(Form->ActionList()->Find("IndentAction")->shortcut(), QKeySequence("Ctrl+Shift+I"));
    EXPECT_EQ(Form->ActionList()->Find("CommentAction")->shortcut(), QKeySequence("Ctrl+/"));
}

TEST_F(TFormatFixture, HexMenuOfTextAndBinaryDocuments) {
    Show();
    QMenu* menu = Popup("HexPopupMenu");
    ASSERT_TRUE(menu);
    TQvDocumentMemo* memo = NewDocument("abc\r\ndef");
    memo->SetHexView(true);
    memo->setFocus();
    QApplication::processEvents();
    // Read before the menu is prepared, as the value its Close item has to follow.
    const bool closeEnabled = Enabled("ClosePageAction");
    // Called directly, so the items are prepared without opening the menu. Enabling and check
    // marks show the state at the last such call, which is why it is repeated after each change.
    Commands().HexPopupMenuPopup(menu);
    EXPECT_FALSE(Item(menu, "mHexBytesPerColumn2")->isEnabled()) << "a text document has no two-byte groups";
    EXPECT_TRUE(Item(menu, "mHexBytesPerColumn1")->isChecked());
    EXPECT_TRUE(Item(menu, "mHexBytesPerRow1")->isChecked());
    EXPECT_TRUE(Item(menu, "mHexAsAnsi")->isChecked());
    EXPECT_EQ(Item(menu, "mHexBytesPerRow")->text(), "Bytes per row");
    for (const char* n : {"HexPopCut", "HexPopCopy", "HexPopCopyAs", "HexCopyAsC", "HexCopyAsRTF"})
        EXPECT_FALSE(Item(menu, n)->isEnabled()) << n << " without a selection";
    EXPECT_EQ(Item(menu, "HexPopClose")->isEnabled(), closeEnabled);

    memo->SelectAll(false);
    Commands().HexPopupMenuPopup(menu);
    for (const char* n : {"HexPopCut", "HexPopCopy", "HexPopCopyAs", "HexCopyAsAnsi", "HexCopyAsC", "HexCopyAsCSharp",
                          "HexCopyAsJava", "HexCopyAsPascal", "HexCopyAsVB", "HexCopyAsHtml", "HexCopyAsRTF"})
        EXPECT_TRUE(Item(menu, n)->isEnabled()) << n;
    // The text has 3 + 2 + 3 = 8 characters with its line break, exported as 16-bit units:
    // array[0..7], beginning with $0061 for the a.
    Item(menu, "HexCopyAsPascal")->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("RawData: array[0..7] of Word = (\n  $0061, $0062"))
        << QGuiApplication::clipboard()->text().toStdString();

    Item(menu, "mHexBytesPerRow3")->trigger();
    EXPECT_EQ(memo->HexBytesPerRow(), 32);
    EXPECT_EQ(SettingsIni->ReadInteger("Hex General", "TextBytesPerRow", 0), 32);
    // The width chosen in a text document must not reach the key for binary documents; the 0 is
    // the default given for a missing key.
    EXPECT_EQ(SettingsIni->ReadInteger("Hex General", "BinaryBytesPerRow", 0), 0);
    EXPECT_EQ(memo->HexViewer()->BytesPerRow(), 32) << "the dump takes the width at once";
    Item(menu, "mHexAsAscii")->trigger();
    EXPECT_TRUE(memo->HexTextAsAscii());
    EXPECT_TRUE(SettingsIni->ReadBool("Hex General", "TextAscii", false));

    // A binary document: two-byte groups, and its own keys.
    memo->SetHexBytesPerRow(16);
    // The width was put back to 16 without the menu, so the first width item has to be checked
    // again below.
    memo->SetBinaryModeField(true);
    Commands().HexPopupMenuPopup(menu);
    EXPECT_TRUE(Item(menu, "mHexBytesPerColumn2")->isEnabled());
    EXPECT_TRUE(Item(menu, "mHexBytesPerRow1")->isChecked());
    // The ASCII choice made for the text is still in force in this editor after the switch to
    // binary.
    EXPECT_TRUE(Item(menu, "mHexAsAscii")->isChecked());
    Item(menu, "mHexBytesPerRow2")->trigger();
    EXPECT_EQ(memo->HexBytesPerRow(), 24);
    EXPECT_EQ(SettingsIni->ReadInteger("Hex General", "BinaryBytesPerRow", 0), 24);
    // The text key keeps its 32 although the binary one has just become 24.
    EXPECT_EQ(SettingsIni->ReadInteger("Hex General", "TextBytesPerRow", 0), 32);
    Item(menu, "mHexBytesPerColumn2")->trigger();
    EXPECT_EQ(memo->HexBytesPerColumn(), 2);
    EXPECT_EQ(SettingsIni->ReadInteger("Hex General", "BinaryBytesPerColumn", 0), 2);
    Commands().HexPopupMenuPopup(menu);
    EXPECT_TRUE(Item(menu, "mHexBytesPerColumn2")->isChecked());
    EXPECT_TRUE(Item(menu, "mHexBytesPerRow2")->isChecked());
    // A width the menu does not offer checks none.
    memo->SetHexBytesPerRow(20);
    // The items stand for 16, 24 and 32 bytes; 20 lies between them and is not rounded to a
    // neighbour.
    Commands().HexPopupMenuPopup(menu);
    for (const char* n : {"mHexBytesPerRow1", "mHexBytesPerRow2", "mHexBytesPerRow3"}) EXPECT_FALSE(Item(menu, n)->isChecked()) << n;
    memo->SetBinaryModeField(false);
    memo->SetHexView(false);
}

TEST_F(TFormatFixture, WordWrapMenuCaptionsChecksAndChoices) {
    Show();
    QMenu* menu = Popup("PopWordWrap");
    ASSERT_TRUE(menu);
    TQvDocumentMemo* memo = NewDocument("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda");
    // Prepared while word wrap is still off, so the four places to wrap at have nothing to act on.
    Commands().PopWordWrapPopup(menu);
    for (const char* n : {"mWrapAtWindowEdge", "mWrapAtRightMargine", "mWrapAtColumn", "mWrapAtAbsoluteMargin"})
        EXPECT_FALSE(Item(menu, n)->isEnabled()) << n << " without word wrap";
    EXPECT_EQ(Item(menu, "mWrapAtColumn")->text(), "Wrap at column# 80") << "the setting's default";

    Commands().Run("WrapAction");
    ASSERT_TRUE(memo->WordWrap());
    // The editor's own value now replaces the default of 80 in the caption, but only once the menu
    // is prepared again.
    memo->SetWrapAtColumnValue(72);
    Commands().PopWordWrapPopup(menu);
    EXPECT_TRUE(Item(menu, "mWrapAtColumn")->isEnabled());
    // With neither the column nor the right margin chosen, the window edge is the place in force.
    EXPECT_TRUE(Item(menu, "mWrapAtWindowEdge")->isChecked());
    EXPECT_EQ(Item(menu, "mWrapAtWindowEdge")->text(), "Wrap at window edge");
    EXPECT_EQ(Item(menu, "mWrapAtRightMargine")->text(), "Wrap at right margin");
    EXPECT_EQ(Item(menu, "mWrapAtColumn")->text(), "Wrap at column# 72");

    // Column and right margin exclude each other: choosing one must clear the other.
    Item(menu, "mWrapAtColumn")->trigger();
    EXPECT_TRUE(memo->WrapAtColumn());
    EXPECT_FALSE(memo->WrapAtRightMargin());
    Item(menu, "mWrapAtRightMargine")->trigger();
    EXPECT_TRUE(memo->WrapAtRightMargin());
    EXPECT_FALSE(memo->WrapAtColumn());
    Commands().PopWordWrapPopup(menu);
    EXPECT_TRUE(Item(menu, "mWrapAtRightMargine")->isChecked());
    // This item is a switch, so the test compares with the value found and does not assume one.
    const bool absolute = memo->WrapAtAbsoluteMargin();
    Item(menu, "mWrapAtAbsoluteMargin")->trigger();
    EXPECT_NE(memo->WrapAtAbsoluteMargin(), absolute);
    Item(menu, "mWrapAtAbsoluteMargin")->trigger();
    EXPECT_EQ(memo->WrapAtAbsoluteMargin(), absolute) << "twice is back";
    Item(menu, "mWrapAtWindowEdge")->trigger();
    // The window edge has no flag of its own here; it shows in both other flags being off.
    EXPECT_FALSE(memo->WrapAtRightMargin() || memo->WrapAtColumn());
}

TEST_F(TFormatFixture, EncodingStepsUndoOnceAndTheMenuAndStatusFollow) {
    Show();
    TQvDocumentMemo* memo = NewDocument("caf\u00e9");
    // Gives the point that every undo below returns to: UTF-8 without a mark.
    Form->MenuItem("mEncodingUTF8NoBOM")->trigger();
    // 65001 is the code page number of UTF-8, and 1201 in the table is UTF-16 big endian.
    ASSERT_EQ(memo->CodePage(), 65001);
    const struct {
        const char* Item;
        int CodePage;
        bool Bom;
    } steps[] = {{"mEncodingUTF16Big", 1201, true}, {"mEncodingUTF8", 65001, true}};  // the second: the mark alone
    for (const auto& s : steps) {
        Form->MenuItem(s.Item)->trigger();
        EXPECT_EQ(memo->CodePage(), s.CodePage) << s.Item;
        EXPECT_EQ(memo->UseBOM(), s.Bom) << s.Item;
        Commands().Run("UndoAction");
        // The second step never leaves 65001, so there only the mark checked next can show that
        // the undo worked.
        EXPECT_EQ(memo->CodePage(), 65001) << s.Item;
        // A single undo has to bring back code page and mark together.
        EXPECT_FALSE(memo->UseBOM()) << s.Item;
        // The menu's check mark must follow an undo as well, not only a choice made in the menu.
        EXPECT_TRUE(Form->MenuItem("mEncodingUTF8NoBOM")->isChecked()) << s.Item;
        Commands().Run("RedoAction");
        EXPECT_EQ(memo->CodePage(), s.CodePage) << s.Item;
        EXPECT_TRUE(Form->MenuItem(s.Item)->isChecked()) << s.Item;
        // Takes the redone step back, so the next row starts from UTF-8 without a mark too.
        Commands().Run("UndoAction");
    }
}
