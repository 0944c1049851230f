// Key sequences through Qt key events: caret movement by characters, words, lines and pages, Shift
// selections, the built-in key commands, Alt+keypad character codes and the macro steps keys report.
#include "tests/QvMemoControl/control/MemoKeyTestSupport.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

// Feeds synthesized key events to one editor control and compares the caret, the selection and the
// text with fixed expectations. The fixture gives each test a new memo, so a setting such as
// read-only or overwrite mode does not reach the next test. Inside a test the state carries on
// from key to key, so the order of the steps matters, and SetTextAt starts a new scene with fresh
// text and a caret at the given column and line. Caret positions are QPoint(column, line), both
// counted from 0.
class MemoKeyboard : public ::testing::Test {
protected:
    TKeyMemo memo;
};

TEST_F(MemoKeyboard, CtrlRightStopsAfterWordsAndGoesToTheNextLinesFirstCharacter)
{
    memo.SetProcessShortcuts(true);
    // From column 0 the stops are 3 and 7, the ends of "foo" and "bar". The third step leaves the
    // line and lands on column 2, past the two blanks that indent "baz".
    memo.SetTextAt({QStringLiteral("foo bar"), QStringLiteral("  baz"), QStringLiteral("abc  "), QStringLiteral("x")},
                   0, 0);
    std::vector<QPoint> seen;
    for (int i = 0; i < 3; ++i) {
        memo.Key(Qt::Key_Right, Qt::ControlModifier);
        seen.push_back(memo.Caret());
    }
    EXPECT_EQ(seen, (std::vector<QPoint>{{3, 0}, {7, 0}, {2, 1}}));
    // Column 3 is the end of "abc" with only blanks behind it, so the next stop is on the line
    // below and not column 5.
    memo.SetTextCursor(3, 2, true);
    memo.Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(memo.Caret(), QPoint(0, 3)) << "trailing blanks are trimmed away";
}

TEST_F(MemoKeyboard, CtrlLeftStopsAtBracketsAndWordStarts)
{
    memo.SetProcessShortcuts(true);
    // Column 7 is the end of "foo(bar". The fourth step starts at column 0 and reaches (3, 0), the
    // end of "x.y", so a line end is a stop of its own on the way back.
    memo.SetTextAt({QStringLiteral("x.y"), QStringLiteral("foo(bar")}, 7, 1);
    std::vector<QPoint> seen;
    for (int i = 0; i < 4; ++i) {
        memo.Key(Qt::Key_Left, Qt::ControlModifier);
        seen.push_back(memo.Caret());
    }
    EXPECT_EQ(seen, (std::vector<QPoint>{{4, 1}, {3, 1}, {0, 1}, {3, 0}}))
        << "after the bracket, at it, the line start, then the end of the line above";
}

TEST_F(MemoKeyboard, WordStartStepsAndDeleteWord)
{
    memo.SetTextAt({QStringLiteral("foo bar"), QStringLiteral("  next")}, 0, 0);
    // With these arguments the stops are word starts: from column 0 the caret goes to 4, the "b"
    // of "bar", where Ctrl+Right in the test above stopped at 3. No word follows "bar", so the
    // second step takes the line end, 7, before the third one changes lines.
    memo.MoveCursor(1, 0, ssCtrl, false, true, false);
    EXPECT_EQ(memo.Caret(), QPoint(4, 0));
    memo.MoveCursor(1, 0, ssCtrl, false, true, false);
    EXPECT_EQ(memo.Caret(), QPoint(7, 0));
    memo.MoveCursor(1, 0, ssCtrl, false, true, false);
    EXPECT_EQ(memo.Caret(), QPoint(2, 1)) << "the next line's first word";
    memo.MoveCursor(-1, 0, ssCtrl, false, true, false);
    EXPECT_EQ(memo.Caret(), QPoint(0, 1)) << "blanks before the word are passed, the line start is the stop";

    memo.SetProcessShortcuts(true);
    // The caret stands on the "b" of "beta". The deletion ends before the semicolon, and the blank
    // to the left of the caret stays.
    memo.SetTextAt({QStringLiteral("alpha beta;gamma")}, 6, 0);
    memo.Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(memo.LineText(0), QStringLiteral("alpha ;gamma"));
}

TEST_F(MemoKeyboard, HomeWithAndWithoutHomeKeyToLineStart)
{
    memo.SetProcessShortcuts(true);
    struct Case { bool lineStart; std::vector<int> cols; };
    // The first non-blank column is 4 and the caret starts at 5, beyond both stops. The flag
    // decides which stop comes first, 4 when true and 0 when false; after that Home alternates
    // between the two.
    for (const Case& c : {Case{true, {4, 0, 4}}, Case{false, {0, 4, 0}}}) {
        memo.SetHomeKeyToLineStart(c.lineStart);
        memo.SetTextAt({QStringLiteral("    x")}, 5, 0);
        std::vector<int> seen;
        for (int i = 0; i < 3; ++i) {
            memo.Key(Qt::Key_Home);
            seen.push_back(memo.CurX());
        }
        EXPECT_EQ(seen, c.cols) << "HomeKeyToLineStart " << c.lineStart;
    }
}

TEST_F(MemoKeyboard, HomeEndAndPagesNeedProcessShortcuts)
{
    // Column 1 is neither end of the line, so one check after four keys is enough: End or
    // Ctrl+Right would show as column 3, Home as column 0 and PageDown as another line.
    memo.SetTextAt({QStringLiteral("abc"), QStringLiteral("def")}, 1, 0);
    memo.Key(Qt::Key_End);
    memo.Key(Qt::Key_Home);
    memo.Key(Qt::Key_PageDown);
    memo.Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(memo.Caret(), QPoint(1, 0)) << "the host's actions handle these keys";
    memo.Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(memo.Selection(), QStringLiteral("b")) << "Shift+arrow always reaches the control";
}

TEST_F(MemoKeyboard, ShiftSelectionsExtendFromTheAnchor)
{
    memo.SetProcessShortcuts(true);
    memo.SetTextAt({QStringLiteral("one two"), QStringLiteral("three"), QStringLiteral("four")}, 1, 0);
    // The anchor is column 1. Three steps right and one back put the moving end at column 3, which
    // leaves "ne" selected: going back shrinks the selection instead of starting a new one.
    for (int i = 0; i < 3; ++i) memo.Key(Qt::Key_Right, Qt::ShiftModifier);
    memo.Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(memo.Selection(), QStringLiteral("ne"));
    // The moving end keeps column 3 on the way down, hence "thr". The selected text joins lines
    // with CR LF.
    memo.Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(memo.Selection(), QStringLiteral("ne two\r\nthr"));
    memo.Key(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(memo.Selection(), QStringLiteral("ne two\r\nthree"));
    memo.Key(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(memo.Selection(), QStringLiteral("ne two\r\nthree\r\nfour")) << "to the end of the text";
    memo.Key(Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(memo.Selection(), QStringLiteral("o")) << "the anchor stays; the moving end went to (0, 0)";
    memo.Key(Qt::Key_Right);
    EXPECT_FALSE(memo.CanCopy()) << "a plain step clears the selection";
    EXPECT_EQ(memo.Caret(), QPoint(1, 0));
}

TEST_F(MemoKeyboard, SelectionMoveCaretCollapsesToTheSelectionEnds)
{
    memo.SetTextAt({QStringLiteral("abcdef")}, 0, 0);
    memo.SetSelectionMoveCaret(true);
    memo.Select(1, 0, 4, 0);
    memo.Key(Qt::Key_Left);
    EXPECT_EQ(memo.Caret(), QPoint(1, 0));
    EXPECT_FALSE(memo.CanCopy());
    // The larger column is passed first. Right must still end at 4, so the ends are ordered by
    // their place in the text and not by the order in which they were given.
    memo.Select(4, 0, 2, 0);   // made backwards
    memo.Key(Qt::Key_Right);
    EXPECT_EQ(memo.Caret(), QPoint(4, 0));
}

TEST_F(MemoKeyboard, ArrowsAtTheTextEndsAndAtColumnZero)
{
    memo.SetTextAt({QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("efg")}, 1, 0);
    memo.Key(Qt::Key_Up);
    EXPECT_EQ(memo.Caret(), QPoint(0, 0)) << "Up on the first line goes home";
    memo.Key(Qt::Key_Left);
    EXPECT_EQ(memo.Caret(), QPoint(0, 0));
    memo.SetTextCursor(0, 2, true);
    memo.Key(Qt::Key_Down);
    EXPECT_EQ(memo.Caret(), QPoint(3, 2)) << "Down on the last line goes to its end";
    // Down left the caret at column 3, so it is put back to column 0 before Left is tried at the
    // line start.
    memo.SetTextCursor(0, 2, true);
    memo.Key(Qt::Key_Left);
    EXPECT_EQ(memo.Caret(), QPoint(0, 2)) << "without wrap or notepad caret the caret stays at column 0";
    memo.SetNotepad(true);
    memo.Key(Qt::Key_Left);
    EXPECT_EQ(memo.Caret(), QPoint(2, 1)) << "notepad caret: end of the previous line";
    memo.Key(Qt::Key_Right);
    EXPECT_EQ(memo.Caret(), QPoint(0, 2)) << "and past a line end to the next line";
}

TEST_F(MemoKeyboard, AltArrowsGoToLineEndsAndCtrlDownScrollsOnly)
{
    memo.SetProcessShortcuts(true);
    QStringList lines;
    for (int i = 0; i < 60; ++i) lines << QStringLiteral("line %1").arg(i);
    memo.SetTextAt(lines, 2, 3);
    memo.Key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(memo.Caret(), QPoint(6, 3));
    EXPECT_FALSE(memo.CanCopy()) << "Alt alone does not extend";
    memo.Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(memo.TopLine(), 1);
    EXPECT_EQ(memo.Caret(), QPoint(6, 3));
    // Read before the key is sent, so that the target is the last line of the view as it stood
    // then.
    const int last = memo.LastVisibleLine();
    memo.Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(memo.CurY(), last);
}

TEST_F(MemoKeyboard, PageDownAndUpByTheVisibleRows)
{
    memo.SetProcessShortcuts(true);
    const int H = memo.CellSizeRec().H;
    // The difference between the control's height and its text area is added to 30 rows, which
    // leaves exactly 30 rows for text. All line numbers below rest on that, so the test stops at
    // the assertion if the size was not taken.
    memo.resize(400, 30 * H + memo.height() - memo.EditorRect().height());
    ASSERT_EQ(memo.EditorRect().height() / H, 30);
    QStringList lines;
    for (int i = 0; i < 100; ++i) lines << QString::number(i);
    memo.SetTextAt(lines, 0, 0);
    memo.Key(Qt::Key_PageDown);
    EXPECT_EQ(memo.CurY(), 30);
    EXPECT_EQ(memo.TopLine(), 15) << "the caret left the view and stands in its middle";
    memo.Key(Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(memo.CurY(), 60);
    EXPECT_EQ(memo.SelStartY(), 30);
    memo.Key(Qt::Key_PageUp);
    EXPECT_EQ(memo.CurY(), 30);
    memo.Key(Qt::Key_PageUp);
    EXPECT_EQ(memo.CurY(), 0) << "the view reached the top";
    // The caret is on the last line, 99, so a further page is cut off there instead of reaching
    // 129.
    memo.Key(Qt::Key_End, Qt::ControlModifier);
    memo.Key(Qt::Key_PageDown);
    EXPECT_EQ(memo.CurY(), 99);
}

TEST_F(MemoKeyboard, AltKeypadCodes)
{
    // A leading zero changes how the code is read: 130 goes through code page 437, while 0233 is
    // taken as 0xE9, and both give the same letter. With ascii set, 0128 stays U+0080 instead of
    // becoming the euro sign. The code 128512 is 0x1F600, too large for a byte, and is taken as a
    // Unicode code point.
    struct Case { QString digits; bool ascii; QString text; };
    const Case cases[] = {
        {QStringLiteral("65"), false, QStringLiteral("A")},
        {QStringLiteral("130"), false, QStringLiteral("\u00E9")},          // code page 437
        {QStringLiteral("1"), false, QStringLiteral("\u263A")},            // its glyph for a control code
        {QStringLiteral("0128"), false, QStringLiteral("\u20AC")},         // 128..159 as code page 1252
        {QStringLiteral("0128"), true, QString(QChar(0x80))},
        {QStringLiteral("0233"), false, QStringLiteral("\u00E9")},
        {QStringLiteral("128512"), false, QString::fromUcs4(U"\U0001F600")},
    };
    // Raw events: QTest's clicks would press and release Alt around every digit.
    auto send = [&](QEvent::Type t, int key, Qt::KeyboardModifiers m) {
        QKeyEvent e(t, key, m, QString());
        QCoreApplication::sendEvent(&memo, &e);
    };
    // Presses Alt and leaves it down. The caller sends the release, which is what inserts the
    // character, so the line can be checked in between. An "s" in the string is no digit and must
    // skip the key arithmetic below.
    auto typeCode = [&](const QString& digits, Qt::KeyboardModifiers extra) {
        send(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
        for (QChar d : digits) {
            if (d == QLatin1Char('s')) {   // Shift pressed in between
                send(QEvent::KeyPress, Qt::Key_Shift, Qt::AltModifier | Qt::ShiftModifier);
                continue;
            }
            // Qt numbers the digit keys consecutively, so "5" gives Qt::Key_0 + 5, which is
            // Qt::Key_5. The keypad modifier marks it as a key of the number pad.
            const int key = Qt::Key_0 + (d.unicode() - '0');
            send(QEvent::KeyPress, key, Qt::AltModifier | Qt::KeypadModifier | extra);
            send(QEvent::KeyRelease, key, Qt::AltModifier | Qt::KeypadModifier | extra);
        }
    };
    for (const Case& c : cases) {
        // Set for each case, because the loop shares one memo and "0128" runs twice with only this
        // flag changed.
        memo.SetIsASCII(c.ascii);
        memo.SetTextAt({QString()}, 0, 0);
        typeCode(c.digits, Qt::NoModifier);
        QChar stray = QLatin1Char('x');
        memo.KeyPress(stray);   // the character a platform composes is dropped
        EXPECT_EQ(memo.LineText(0), QString()) << "nothing before Alt is released";
        send(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
        EXPECT_EQ(memo.LineText(0), c.text) << c.digits.toStdString() << " ascii " << c.ascii;
    }
    memo.SetTextAt({QString()}, 0, 0);
    // Shift discards the 6, and the 5 alone gives the club sign of code page 437. Had both digits
    // counted, 65 would have given "A".
    typeCode(QStringLiteral("6s5"), Qt::NoModifier);
    send(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(memo.LineText(0), QStringLiteral("\u2663")) << "another modifier restarts the collection: only 5 counts";
}

TEST_F(MemoKeyboard, TypingEditingKeysAndTheirMacroSteps)
{
    TStepRecorder rec;
    memo.SetMacroHolder(&rec);
    memo.SetRecordMacro(true);
    memo.SetTextAt({QString()}, 0, 0);
    // The text goes from "ab" to "b" with Backspace at column 1, then Return at column 0 puts an
    // empty line above it, and Delete removes the "b". Two empty lines remain.
    QTest::keyClicks(&memo, QStringLiteral("ab"));
    memo.Key(Qt::Key_Left);
    memo.Key(Qt::Key_Backspace);
    memo.Key(Qt::Key_Return);
    memo.Key(Qt::Key_Delete);
    memo.Key(Qt::Key_Up);
    EXPECT_EQ(memo.AllLines(), (QStringList{QString(), QString()}));
    // One step per key, in key order. The number carries the direction: Backspace and Delete share
    // a command and differ in -1 and 1, and Left and Up are both -1 on their own axes.
    const std::vector<TRecordedStep> want{{cmdInsertChar, 0, QStringLiteral("a")}, {cmdInsertChar, 0, QStringLiteral("b")},
                                          {cmdCaretMoveX, -1, {}}, {cmdDeleteChar, -1, {}}, {cmdNewLine, 0, {}},
                                          {cmdDeleteChar, 1, {}}, {cmdCaretMoveY, -1, {}}};
    EXPECT_EQ(rec.Steps, want);
}

TEST_F(MemoKeyboard, ReadOnlyAndControlCharacters)
{
    memo.SetTextAt({QStringLiteral("abc")}, 3, 0);
    memo.Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(memo.LineText(0), QStringLiteral("abc")) << "Ctrl+letter types nothing";
    EXPECT_FALSE(memo.CanCopy()) << "and selects nothing without ProcessShortcuts";
    memo.SetProcessShortcuts(true);
    memo.Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(memo.Selection(), QStringLiteral("abc"));
    // The whole line is still selected, so a key that got through would replace or remove "abc"
    // and not merely add to it.
    memo.SetReadOnly(true);
    QTest::keyClicks(&memo, QStringLiteral("xy"));
    memo.Key(Qt::Key_Backspace);
    memo.Key(Qt::Key_Return);
    EXPECT_EQ(memo.AllLines(), QStringList{QStringLiteral("abc")});
}

TEST_F(MemoKeyboard, InsertTogglesOverwriteOnlyWithProcessShortcuts)
{
    int toggles = 0;
    // Installed before the first Insert, so the count of 1 below also shows that the ignored key
    // did not call the handler.
    memo.OnOverwriteToggle = [&](QObject*, bool&) { ++toggles; };
    memo.SetTextAt({QStringLiteral("abcd")}, 1, 0);
    memo.Key(Qt::Key_Insert);
    EXPECT_FALSE(memo.Overwrite());
    memo.SetProcessShortcuts(true);
    memo.Key(Qt::Key_Insert);
    EXPECT_TRUE(memo.Overwrite());
    EXPECT_EQ(toggles, 1);
    // X and Y take the places of "b" and "c"; inserting would have given "aXYbcd".
    QTest::keyClicks(&memo, QStringLiteral("XY"));
    EXPECT_EQ(memo.LineText(0), QStringLiteral("aXYd")) << "typing overwrites";
}

TEST_F(MemoKeyboard, TabAndShiftTab)
{
    memo.SetTabSize(4);
    memo.SetTextAt({QStringLiteral("ab"), QStringLiteral("cd")}, 1, 0);
    // From column 1 the next stop is column 4, so three spaces go in between "a" and "b".
    memo.Key(Qt::Key_Tab);
    EXPECT_EQ(memo.LineText(0), QStringLiteral("a   b")) << "spaces to the next tab stop";
    // At column 0 of an unindented line Shift+Tab has nothing to remove, so text and caret must
    // both stay.
    memo.SetTextCursor(0, 1, true);
    memo.Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(memo.AllLines(), (QStringList{QStringLiteral("a   b"), QStringLiteral("cd")}));
    EXPECT_EQ(memo.Caret(), QPoint(0, 1));
    memo.Select(0, 0, 1, 1);
    memo.Key(Qt::Key_Tab);
    EXPECT_EQ(memo.AllLines(), (QStringList{QStringLiteral("    a   b"), QStringLiteral("    cd")}))
        << "a selection over lines is indented, not replaced by a tab";
}

TEST_F(MemoKeyboard, AutoCorrectRewritesTheFinishedWord)
{
    memo.AutoCorrect().OldValue = QStringList{QStringLiteral("teh")};
    memo.AutoCorrect().NewValue = QStringList{QStringLiteral("the")};
    memo.SetTextAt({QStringLiteral("x")}, 1, 0);
    // The blank after "teh" finishes that word and triggers the replacement. "tehx" merely begins
    // with it and stays, as the whole word has to match.
    QTest::keyClicks(&memo, QStringLiteral(" teh tehx"));
    memo.Key(Qt::Key_Space);
    EXPECT_EQ(memo.LineText(0), QStringLiteral("x the tehx "));
    QString seen;
    // The handler is called for a word that is not in the replacement list, and what it writes to
    // its last argument replaces the word. Return finishes a word just as a blank does, and "OK"
    // is in place on the line that Return leaves.
    memo.OnWordComplete = [&](QObject*, const QString& w, QString& r) { seen = w; r = w.toUpper(); };
    QTest::keyClicks(&memo, QStringLiteral("ok"));
    memo.Key(Qt::Key_Return);
    EXPECT_EQ(seen, QStringLiteral("ok"));
    EXPECT_EQ(memo.AllLines(), (QStringList{QStringLiteral("x the tehx OK"), QString()}));
}

TEST_F(MemoKeyboard, InputMethodCommitTypesEachCharacter)
{
    memo.SetTextAt({QStringLiteral("ab")}, 1, 0);
    QInputMethodEvent e;
    // Both characters take one QChar each, so the caret moves from column 1 to 3 and "b" stays
    // behind them.
    e.setCommitString(QStringLiteral("\u00FC\u4E2D"));
    QCoreApplication::sendEvent(&memo, &e);
    EXPECT_EQ(memo.LineText(0), QStringLiteral("a\u00FC\u4E2Db"));
    EXPECT_EQ(memo.Caret(), QPoint(3, 0));
}
