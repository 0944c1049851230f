// Control messages of the editor control: hint show, enabling, colour changes, mouse leave and focus.
#include "MemoTestSupport.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {
// The pixel position of the middle of a character cell.
QPoint CellCentre(TQvCustomMemo& m, int column, int line)
{
    const QRect r = m.CharCellRect(column, line);
    return r.center();
}
}

TEST(MemoMessages, HintShowAsksTheWordHandlerThenTheTokenHandler)
{
    TRecordingMemo memo;
    memo.SetLinesText({QStringLiteral("alpha beta(gamma)")});
    QString hint;
    // Column 7 is the "e" of "beta". The position is remembered even though no handler is set.
    EXPECT_EQ(memo.HintShow(CellCentre(memo, 7, 0), hint), 0);
    EXPECT_TRUE(hint.isEmpty()) << "no handlers: no hint, shown";
    EXPECT_EQ(memo.LastHintPos(), (TFullPos{7, 0}));

    QStringList asked;
    memo.OnHintForWord = [&](QObject*, int x, int y, const QString& value, QString& h, bool& show) {
        asked << QStringLiteral("word %1,%2 %3").arg(x).arg(y).arg(value);
        h = QStringLiteral("W:") + value;
        show = x < 10;   // refuses on the right half of the line
    };
    // Leaves the show flag as it came. The hint is shown for column 12, so the word handler's
    // refusal must not carry over into this call.
    memo.OnHintForToken = [&](QObject*, int, int, const QString& value, QString& h, bool&) {
        asked << QStringLiteral("token ") + value;
        h = QStringLiteral("T:") + value;
    };
    EXPECT_EQ(memo.HintShow(CellCentre(memo, 2, 0), hint), 0);
    EXPECT_EQ(hint, QStringLiteral("W:alpha"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("word 2,0 alpha")}) << "a shown word hint ends the handling";

    asked.clear();
    EXPECT_EQ(memo.HintShow(CellCentre(memo, 12, 0), hint), 0);
    // Column 12 lies in "gamma", as the parenthesis is at column 10. The word runs across the
    // parentheses because they do not end it, while the token is cut at both.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("word 12,0 beta(gamma)"), QStringLiteral("token gamma")}));
    EXPECT_EQ(hint, QStringLiteral("T:gamma")) << "the token stops at the delimiters";

    // The word handler is still set and refuses column 12 too, so now both refuse.
    memo.OnHintForToken = [](QObject*, int, int, const QString&, QString&, bool& show) { show = false; };
    EXPECT_EQ(memo.HintShow(CellCentre(memo, 12, 0), hint), 1) << "a refusing handler answers 1";
    // The text left by the handlers has to be emptied as well, since the caller's string still
    // held a hint from before.
    EXPECT_TRUE(hint.isEmpty());
}

TEST(MemoMessages, WordAndTokenAtAPosition)
{
    TRecordingMemo memo;
    memo.SetLinesText({QStringLiteral("foo bar"), QStringLiteral("x.y z")});
    struct Case { int x, y; const char *word, *token; };
    // Column 7 of "foo bar" is the caret place after the last character: the word is found to its
    // left, but no character stands at 7 to start a token. Column 8 is past that place, so both
    // answers are empty.
    const Case cases[] = {
        {0, 0, "foo", "foo"},
        {3, 0, "foo", ""},        // caret after foo: the word reaches left, the token needs the character at 3
        {7, 0, "bar", ""},        // the line end
        {8, 0, "", ""},           // beyond the line
        {1, 1, "x.y", ""},        // the dot is a delimiter of tokens, not of words
        {0, 1, "x.y", "x"},
        {0, 5, "", ""},           // outside the text
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memo.WordAtXY(c.x, c.y), QString::fromLatin1(c.word)) << c.x << "," << c.y;
        EXPECT_EQ(memo.TokenAtXY(c.x, c.y, false), QString::fromLatin1(c.token)) << c.x << "," << c.y;
    }
}

TEST(MemoMessages, WordDelimitersIncludeTheDefinitionsSymbols)
{
    TQvCustomMemo memo;
    EXPECT_TRUE(memo.IsWordDelimiter(QLatin1Char('.')));
    EXPECT_TRUE(memo.IsWordDelimiter(QChar(0xA0)));
    EXPECT_FALSE(memo.IsWordDelimiter(QLatin1Char('_')));
    // IsDelimiterChar accepts the backtick by default but IsWordDelimiter does not, which lets the
    // last check show the effect of Symbols.
    EXPECT_FALSE(memo.IsWordDelimiter(QLatin1Char('`')));
    memo.SetUserDelimiters(QStringLiteral("_"));
    EXPECT_TRUE(memo.IsWordDelimiter(QLatin1Char('_')));
    auto* st = new TQvCustomMemoStyles;
    st->Symbols = QStringLiteral("`");
    memo.SetSyntaxStyles(st);
    EXPECT_TRUE(memo.IsWordDelimiter(QLatin1Char('`'))) << "the definition's symbols separate words";
}

TEST(MemoMessages, EnablingAndColourChanges)
{
    TRecordingMemo memo;
    // Qt reports a change of the enabled state when it really changes, so the control has to be
    // disabled first.
    memo.setEnabled(false);
    memo.setEnabled(true);
    EXPECT_EQ(memo.CaretX(), 0xFFFFu) << "a re-enabled control places its caret afresh";
    EXPECT_EQ(memo.CaretY(), 0xFFFFu);
    // Drops the repaints caused by the enabling above; otherwise they could satisfy the last
    // check.
    memo.Repaints.clear();
    QPalette pal = memo.palette();
    pal.setColor(QPalette::Window, Qt::red);
    memo.setPalette(pal);
    EXPECT_FALSE(memo.Repaints.isEmpty()) << "a colour change repaints";
}

TEST(MemoMessages, MouseLeaveHidesTheMapPreviewUnlessThePointerIsOverTheMap)
{
    QWidget parent;
    parent.resize(420, 320);
    TRecordingMemo memo(&parent);
    memo.SetShowDocumentMapField(true);
    memo.DocumentMapInfo().Width = 100;
    const QRect text = memo.EditorRect(true, -1);
    EXPECT_FALSE(memo.MouseOverDocumentMap(QPoint(text.left() + 5, 10)));
    // Right of the text, but below the control: its rows run from 0 to height() - 1.
    EXPECT_FALSE(memo.MouseOverDocumentMap(QPoint(text.right() + memo.GutterWidth() + 6, memo.height() + 1)));

    QWidget preview;
    preview.show();
    memo.SetDocumentMapPreviewForm(&preview);
    // A plain leave event carries no position, so the pointer itself is moved over the text before
    // the event is sent.
    QCursor::setPos(memo.mapToGlobal(QPoint(text.left() + 5, 10)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&memo, &leave);
    EXPECT_FALSE(preview.isVisible()) << "the pointer left away from the map";
}

TEST(MemoMessages, FocusResumesAndPausesTheAnalysisThread)
{
    QWidget parent;
    TRecordingMemo memo(&parent);
    parent.show();
    // Checked first, because the resume on focus would prove nothing if the thread were already
    // running.
    ASSERT_TRUE(memo.HaltBkThread()) << "made halted";
    QString offered;
    memo.SetSpellLanguage(QStringLiteral("en_GB"));
    // The language comes in by reference: the handler sees the current one, and what it writes
    // back becomes the memo's own.
    memo.OnFocused = [&](QObject*, QWidget* m, QString& lang) {
        EXPECT_EQ(m, &memo);
        offered = lang;
        lang = QStringLiteral("de_DE");
    };
    // The event is sent directly and handled before sendEvent returns, so the test does not depend
    // on the window system granting the focus.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(&memo, &in);
    EXPECT_FALSE(memo.HaltBkThread());
    EXPECT_EQ(offered, QStringLiteral("en_GB"));
    EXPECT_EQ(memo.SpellLanguage(), QStringLiteral("de_DE")) << "the host may change the spelling language";
    // Taking the focus also makes this memo the undo list's master and the active split view.
    EXPECT_EQ(memo.UndoList()->MasterMemo(), &memo);
    EXPECT_TRUE(memo.ActiveSplitView());
    // A key pressed here whose release goes to the menu it opened: the focus leaving ends it, or the analysis
    // would wait for that release once the focus is back.
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(&memo, &alt);
    ASSERT_TRUE(memo.KeyIsDown());
    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(&memo, &out);
    EXPECT_TRUE(memo.HaltBkThread());
    // No key release was sent; the loss of focus alone must clear the pressed state.
    EXPECT_FALSE(memo.KeyIsDown());
}
