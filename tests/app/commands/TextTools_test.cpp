// The calculator and the evaluate commands, the hash generator, the placeholder text and the symbol picker in a
// real window, driven through real clicks and keys.
#include "tests/app/shell/MainFormFixture.h"

#include "app/commands/MainCommands.h"
#include "app/commands/tools/EvalForm.h"
#include "app/commands/tools/HashForm.h"
#include "app/commands/tools/LoremIpsumForm.h"
#include "app/commands/tools/SymbolsForm.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/shell/ActionList.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <random>

namespace text_tools_test {

// The main window is created by Show and not in SetUp, because some tests here build a tool form
// on its own and need no window. Messages collects what the form would tell the user, so a test
// can check the text and no box waits for an answer.
struct TTextToolFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QStringList Messages;
    void Show() {
        ShipEnglish();
        Form = Create();
        Form->FMainformActive = true;
        Form->OnShowMessage = [this](const QString& T) { Messages << T; };
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    // The undo list and the modified flag are reset so that the document starts as if untouched.
    // It takes the focus because the commands work on the active memo.
    TQvDocumentMemo* NewDocument(const QString& Text) {
        TQvDocumentMemo* memo = Form->Documents()->NewTextFile("a.txt", 0, false);
        memo->SetText(Text);
        memo->ClearUndoList();
        memo->SetModified(false);
        memo->setFocus();
        QApplication::processEvents();
        return memo;
    }
    // Runs a command that opens a dialog and lets Answer operate it. The hook takes the place of
    // the modal loop: it shows the dialog, waits until it is on screen, and returns the result
    // that the clicks and keys have set. If the command opens no dialog, the last check fails.
    template <typename TForm>
    void Run(const char* Name, std::function<void(TForm&)> Answer) {
        bool seen = false;
        Form->OnExecDialog = [&](QDialog& D) {
            // A dialog of another type fails the test and returns 0, the value of a rejected
            // dialog, so Answer never sees a wrong form.
            auto* f = dynamic_cast<TForm*>(&D);
            EXPECT_TRUE(f) << Name;
            if (!f) return 0;
            seen = true;
            D.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&D));
            Answer(*f);
            return D.result();
        };
        Form->Commands()->Run(Name);
        // The hook holds references to locals of this function, so it must not outlive the call.
        Form->OnExecDialog = nullptr;
        EXPECT_TRUE(seen) << Name;
    }
    // The click lands near the left edge and not in the centre. A check box reacts on its
    // indicator and label, and the centre of a wide one can lie beside both.
    static void Click(QAbstractButton* B) { QTest::mouseClick(B, Qt::LeftButton, {}, QPoint(6, B->height() / 2)); }
    // The old text is removed and the new one entered by keys, so the edit reports changes as it
    // does for a user.
    static void Type(QLineEdit* E, const QString& Text) {
        E->selectAll();
        QTest::keyClick(E, Qt::Key_Delete);
        QTest::keyClicks(E, Text);
    }
    // Lines are joined with "|" so that a whole document compares as one string.
    static QString Text(TQvMemo* Memo) {
        QStringList lines;
        for (int i = 0; i < Memo->Lines()->GetCount(); ++i) lines << Memo->Lines()->GetLineString(i);
        return lines.join("|");
    }
    // The selection is set again after the caret is placed, so that it covers the whole line
    // whatever moving the caret did to it.
    static void SelectLine(TQvMemo* Memo, int Line) {
        const int len = int(Memo->Lines()->GetLineString(Line).size());
        Memo->SetSelectionFields(0, Line, len, Line);
        Memo->SetTextCursor(len, Line, false);
        Memo->SetSelectionFields(0, Line, len, Line);
    }
    // The update handler runs first, because the enabled state is otherwise the one of the last
    // update. An unknown name counts as not enabled.
    bool Enabled(const char* Name) {
        QAction* a = Form->FindAction(QString::fromLatin1(Name));
        if (auto* q = dynamic_cast<TQvAction*>(a); q && q->OnUpdate) q->OnUpdate();
        return a && a->isEnabled();
    }
};

}  // namespace text_tools_test

using namespace text_tools_test;

TEST_F(TTextToolFixture, CalculatorPastesOnlyAResult) {
    Show();
    TQvDocumentMemo* memo = NewDocument("1/3");
    SelectLine(memo, 0);
    // The dialog takes the selected text as its expression but does not evaluate it, so there is
    // no result to paste at first.
    Run<TEvalForm>("EvaluateExpressionAction", [&](TEvalForm& f) {
        EXPECT_EQ(f.txtExpression->text(), "1/3");
        EXPECT_FALSE(f.btnPaste->isEnabled()) << "nothing evaluated yet";
        QTest::keyClick(f.txtExpression, Qt::Key_Return);
        EXPECT_EQ(f.txtResult->text(), "0.333333333333333");
        EXPECT_TRUE(f.btnPaste->isEnabled());
        // A failure shows its message, which is never pasted.
        Type(f.txtExpression, "2 +");
        Click(f.btnEvaluate);
        EXPECT_EQ(f.txtResult->text(), "Value expected");
        EXPECT_FALSE(f.btnPaste->isEnabled());
        // The button is disabled, so this click must neither paste the message nor close the
        // dialog.
        Click(f.btnPaste);
        EXPECT_TRUE(f.isVisible());
        Type(f.txtExpression, "2 + 2");
        QTest::keyClick(f.txtExpression, Qt::Key_Return);
        // With the box ticked the result goes behind the selection: "1/3" followed by 4 gives
        // "1/34".
        Click(f.cbPasteAfter);
        Click(f.btnPaste);
    });
    EXPECT_EQ(Text(memo), "1/34");
    // The default given is the opposite of the expected value, so the check passes only if the
    // setting was really stored. The same holds for the check after the second dialog.
    EXPECT_TRUE(Form->Settings().ReadBool("Window", "ExpressionPasteAfter", false));
    // Without "Paste after" the result replaces the selection; the check box starts from the setting.
    SelectLine(memo, 0);
    Run<TEvalForm>("EvaluateExpressionAction", [&](TEvalForm& f) {
        EXPECT_TRUE(f.cbPasteAfter->isChecked());
        Click(f.cbPasteAfter);
        Type(f.txtExpression, "x * x");
        // An unknown name in the expression is asked for by a prompt. The answer 3 gives 9, and
        // any other prompt would get an empty answer.
        Form->OnInputValue = [](const QString& P) { return P == "x = ?" ? QString("3") : QString(); };
        Click(f.btnEvaluate);
        EXPECT_EQ(f.txtResult->text(), "9");
        Click(f.btnPaste);
    });
    EXPECT_EQ(Text(memo), "9");
    EXPECT_FALSE(Form->Settings().ReadBool("Window", "ExpressionPasteAfter", true));
}

TEST_F(TTextToolFixture, DirectCommandsPasteAndReplaceTheSelection) {
    Show();
    TQvDocumentMemo* memo = NewDocument("3 * 4 =\r\nx * x + x\r\nSin(30)\r\n2 +");
    EXPECT_TRUE(Enabled("PasteEvaluateExpressionResultAction"));
    EXPECT_TRUE(Enabled("ReplaceEvaluateExressionAction"));
    // A trailing "=" is accepted in the expression and stays in the text, so the pasted result
    // reads "3 * 4 =12".
    SelectLine(memo, 0);
    Form->Commands()->Run("PasteEvaluateExpressionResultAction");
    QStringList asked;
    Form->OnInputValue = [&](const QString& P) {
        asked << P;
        return QString("2");
    };
    // The variable occurs three times but is asked for once. With 2 the line becomes 2 * 2 + 2,
    // which is 6.
    SelectLine(memo, 1);
    Form->Commands()->Run("ReplaceEvaluateExressionAction");
    EXPECT_EQ(asked, QStringList{"x = ?"});
    // The angle is taken in radians, hence -0.988 and not the 0.5 that 30 degrees would give.
    SelectLine(memo, 2);
    Form->Commands()->Run("ReplaceEvaluateExressionAction");
    EXPECT_EQ(asked.size(), 1) << "a function is never asked for";
    // The expression is incomplete. The message is shown, and the selected text must stay as it
    // was.
    SelectLine(memo, 3);
    Form->Commands()->Run("ReplaceEvaluateExressionAction");
    EXPECT_EQ(Messages, QStringList{"Value expected"});
    EXPECT_EQ(Text(memo), "3 * 4 =12|6|-0.988031624092862|2 +");
}

TEST_F(TTextToolFixture, HashGeneratorTextFileAndButtons) {
    Show();
    TQvDocumentMemo* memo = NewDocument("abc");
    SelectLine(memo, 0);
    const QString file = Dir.path() + "/bytes.bin";
    // These two bytes are "é" in UTF-8. The same pair is used below as file content and as typed
    // text, and both must give the same hash.
    PutTestFile(file, QByteArray("\xC3\xA9", 2));
    const QString unreadable = Dir.path() + "/missing.bin";
    // The form opens with the selected "abc" and shows its SHA-1 straight away.
    Run<THashForm>("HashGeneratorAction", [&](THashForm& f) {
        EXPECT_EQ(f.ResultText(), "A9993E364706816ABA3E25717850C26C9CD0D89D");
        // The SHA-1 button raised: no button is down and the result is empty.
        QTest::mouseClick(f.Buttons[0], Qt::LeftButton);
        EXPECT_FALSE(f.Buttons[0]->isChecked());
        EXPECT_EQ(f.ResultText(), "");
        // The buttons are indexed by THashKind. Pressing one hashes the current input again and
        // releases the one that was down, as the step to CRC32 shows.
        QTest::mouseClick(f.Buttons[int(THashKind::MD5)], Qt::LeftButton);
        EXPECT_EQ(f.ResultText(), "900150983CD24FB0D6963F7D28E17F72");
        QTest::mouseClick(f.Buttons[int(THashKind::CRC32)], Qt::LeftButton);
        EXPECT_FALSE(f.Buttons[int(THashKind::MD5)]->isChecked());
        EXPECT_EQ(f.ResultText(), "352441C2");
        // A file's bytes, hashed again for another algorithm.
        f.OnChooseFile = [&] { return file; };
        QTest::mouseClick(f.btnOpenFile, Qt::LeftButton);
        EXPECT_EQ(f.scEdit1->text(), file);
        // The edit now shows the path while the result belongs to the file's bytes. Changing the
        // algorithm must keep to the bytes and not hash the path.
        const QString crcOfFile = f.ResultText();
        QTest::mouseClick(f.Buttons[int(THashKind::SHA1)], Qt::LeftButton);
        EXPECT_EQ(f.ResultText(), HashBytes(THashKind::SHA1, QByteArray("\xC3\xA9", 2)));
        EXPECT_NE(crcOfFile, f.ResultText());
        // Typing hashes the edit's text again: the path and the character.
        QTest::keyClick(f.scEdit1, Qt::Key_End);
        QTest::keyClicks(f.scEdit1, "x");
        EXPECT_EQ(f.ResultText(), HashBytes(THashKind::SHA1, (file + "x").toUtf8()));
        // "é" is hashed as its UTF-8 bytes.
        f.scEdit1->selectAll();
        QTest::keyClick(f.scEdit1, Qt::Key_Delete);
        // The event is built by hand so that it carries the character itself as its text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("é"));
        QApplication::sendEvent(f.scEdit1, &press);
        EXPECT_EQ(f.ResultText(), HashBytes(THashKind::SHA1, QByteArray("\xC3\xA9", 2)));
        // A file that cannot be read: a message naming it, and no old result.
        f.OnChooseFile = [&] { return unreadable; };
        QTest::mouseClick(f.btnOpenFile, Qt::LeftButton);
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages[0].contains(unreadable));
        EXPECT_EQ(f.ResultText(), "");
        Type(f.scEdit1, "abc");
        // Return accepts the dialog. The hash replaces the selected "abc" in the document and is
        // also put on the clipboard.
        QTest::keyClick(f.scEdit1, Qt::Key_Return);
    });
    EXPECT_EQ(Text(memo), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(QApplication::clipboard()->text(), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST_F(TTextToolFixture, HashOfALargeFileIsReadFromTheDisk) {
    // The form is used without a main window, since loading and hashing are all that is checked
    // here.
    THashForm f({});
    f.FMemoryLimit = 1000;  // anything above it stays on the disk
    const QString file = Dir.path() + "/big.bin";
    QByteArray data(5000, 'z');
    // 5000 bytes are above the limit of 1000 set before, so the file is not held in memory.
    PutTestFile(file, data);
    f.ChooseFile(file);
    EXPECT_EQ(f.ResultText(), HashBytes(THashKind::SHA1, data));
    // The second algorithm has to go through the whole file from its start again. A read position
    // left at the end would give the hash of no data.
    f.Buttons[int(THashKind::SHA256)]->click();
    EXPECT_EQ(f.ResultText(), HashBytes(THashKind::SHA256, data));
}

TEST_F(TTextToolFixture, PlaceholderTextHasTheWordsAsked) {
    Show();
    QStringList words;
    // The word list has 43 entries, among them one starting with a brace and one with a non-ASCII
    // letter. It is written before the command runs, because the form loads it.
    for (int i = 0; i < 40; ++i) words << QString("w%1").arg(i);
    words << "{brace" << QString::fromUtf8("élan") << "tailword";
    PutTestFile(Data + "/Data/Lorem.txt", words.join("\r\n").toUtf8());
    TQvDocumentMemo* memo = NewDocument("");
    EXPECT_TRUE(Enabled("OpenLoremIpsumAction"));
    // A fixed seed makes the draws the same on each run. The modulo below keeps them between 0 and
    // Bound - 1.
    std::mt19937 gen(7);
    Run<TLoremIpsumForm>("HtmlLoremAction", [&](TLoremIpsumForm& f) {
        EXPECT_EQ(f.FDic.size(), words.size());
        EXPECT_EQ(f.scSpinEdit1->value(), 10);
        f.Random = [&](int Bound) { return int(gen() % unsigned(Bound)); };
        Click(f.btnCreate);
        const QString text = f.ResultText();
        // The ten words include the opening "Lorem Ipsum", so eight are drawn from the list.
        EXPECT_EQ(text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).size(), 10) << text.toStdString();
        EXPECT_TRUE(text.startsWith("Lorem Ipsum "));
        EXPECT_TRUE(text.endsWith("."));
        // A long text: lines near 70 characters, none starting with a blank.
        f.scSpinEdit1->setValue(400);
        Click(f.btnCreate);
        const QStringList lines = f.ResultText().split("\r\n");
        EXPECT_GT(lines.size(), 10);
        for (const QString& l : lines) {
            EXPECT_FALSE(l.startsWith(' ')) << l.toStdString();
            // The line width is a target and not a hard limit, so the check leaves room for a word
            // that runs past it.
            EXPECT_LT(l.size(), 90) << l.toStdString();
        }
        // Splitting at any white space counts words across line breaks too. Wrapping must neither
        // lose a word nor join two.
        EXPECT_EQ(f.ResultText().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).size(), 400);
        Click(f.btnOk);
    });
    EXPECT_TRUE(Text(memo).startsWith("Lorem Ipsum"));
}

TEST_F(TTextToolFixture, PlaceholderDrawsEveryWordAndCapitalisesOnlyLowerCase) {
    TLoremIpsumForm f({}, QString());
    // Four words set by hand, so the index bound is 4 and the draws below can name a word exactly.
    f.FDic = QStringList{"alpha", "{x", QString::fromUtf8("élan"), "last"};
    // Draws that walk through the list, with a sentence mark after each word but the last.
    QList<int> draws;
    // Hands out the listed draws in order and gives 0 once they are used up. The modulo keeps a
    // draw inside the range asked for.
    f.Random = [&](int Bound) { return (draws.isEmpty() ? 0 : draws.takeFirst()) % Bound; };
    // Per word: the index, r (0: a mark follows, 30: none) and the mark's index (1: "."). "alpha." turns the
    // capital on, "élan" takes it (a non-ASCII lower-case letter), "{x" after the next "." stays and ends it.
    draws = {0, 0, 1, 2, 0, 1, 1, 30, 3, 30};
    // Six words are the two fixed ones and four drawn. A word with a mark takes three draws and
    // one without takes two, so 3 + 3 + 2 + 2 uses all ten. The closing "." comes by itself,
    // although the last word drew no mark.
    const QString t = f.Generate(6);
    EXPECT_EQ(t, QString::fromUtf8("Lorem Ipsum alpha. Élan. {x last.")) << t.toStdString();
    // The last word of the list is drawn.
    draws = {3, 30};
    // One drawn word, index 3. If the bound were one too small, 3 % 3 would give 0 and the text
    // would end in "alpha.". The word keeps its small letter, since no sentence ended before it.
    EXPECT_EQ(f.Generate(3), "Lorem Ipsum last.");
}

TEST_F(TTextToolFixture, SymbolPickerCellsKeysAndInsert) {
    Show();
    // A first line of three characters (one outside the basic plane), a longer second line, a lone surrogate.
    const QString line1 = QString::fromUtf8("A") + QString::fromUcs4(U"\U0001D11E") + QString::fromUtf8("\xE2\x82\xAC");
    QString line2 = QString::fromUtf8("xyz!");
    // Half a surrogate pair stands in place of the "y". The second line still counts four
    // characters, one more than the first.
    line2[1] = QChar(0xD800);
    const QString text = line1 + "\r\n" + line2 + "\r\n";
    // FF FE marks the file as little-endian UTF-16. The text follows straight from the string's
    // memory, two bytes for each unit.
    QByteArray bytes("\xFF\xFE", 2);
    bytes += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    PutTestFile(Data + "/Data/Symbols.txt", bytes);
    // The names are keyed by the code point in hexadecimal. "A" has none here, so its hint ends
    // after the colon.
    PutTestFile(Data + "/Data/UnicodeData.ini", "[Descriptions]\r\n20AC=EURO SIGN\r\n1D11E=MUSICAL SYMBOL G CLEF\r\n");
    TQvDocumentMemo* memo = NewDocument("");
    QToolButton* chars = Form->findChild<QToolBar*>("ToolBar")->findChild<QToolButton*>("TBChars");
    ASSERT_TRUE(chars);
    // The arrow part opens the picker under the button.
    QTest::mouseClick(chars, Qt::LeftButton, {}, QPoint(chars->width() - 3, chars->height() / 2));
    QApplication::processEvents();
    TSymbolsForm* picker = Form->FSymbolForm;
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->pos(), chars->mapToGlobal(QPoint(0, chars->height() + 1)));
    QTableWidget* grid = picker->StringGrid1;
    // The first line sets the number of columns, so the fourth character of the second line has no
    // cell.
    ASSERT_EQ(grid->columnCount(), 3);
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 1)->text(), QString::fromUcs4(U"\U0001D11E"));
    EXPECT_EQ(grid->item(1, 1)->text(), "") << "a lone surrogate gives an empty cell";
    EXPECT_EQ(picker->CellHint(0, 2), "U+20AC : EURO SIGN");
    EXPECT_EQ(picker->CellHint(0, 1), "U+1D11E : MUSICAL SYMBOL G CLEF");
    EXPECT_EQ(picker->CellHint(0, 0), "U+0041 : ");
    // The arrows stop at the edges.
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->currentColumn(), 0);
    // Five steps to the right and two down are more than the grid has, so the current cell must
    // stop at the last column and the last row.
    for (int i = 0; i < 5; ++i) QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 2);
    // A click on the plane-1 character inserts it whole and closes the picker.
    const QRect cell = grid->visualItemRect(grid->item(0, 1));
    // The cell's rectangle is in viewport coordinates, so the click is sent to the viewport and
    // not to the grid itself.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(Text(memo), QString::fromUcs4(U"\U0001D11E"));
    // Enter chooses the current cell.
    Form->popSymbolsMenuPopup();
    grid->setCurrentCell(0, 2);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(Text(memo), QString::fromUcs4(U"\U0001D11E") + QString::fromUtf8("\xE2\x82\xAC"));
    // Both data files were read without a complaint.
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(TTextToolFixture, SymbolPickerWithoutItsFile) {
    TSymbolsForm picker;
    QStringList messages;
    // The picker has no main window here, so its message comes through this hook.
    picker.OnMessage = [&](const QString& T) { messages << T; };
    // The directory does not exist either. Loading reports this once and leaves a grid without
    // rows or columns.
    picker.LoadSymbols(Dir.path() + "/none/Symbols.txt");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("EFOpenError : ")) << messages[0].toStdString();
    EXPECT_EQ(picker.StringGrid1->rowCount(), 0);
    EXPECT_EQ(picker.StringGrid1->columnCount(), 0);
}
