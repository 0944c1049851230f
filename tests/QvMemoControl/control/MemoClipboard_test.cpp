// Copy, cut and paste through the system clipboard: plain text, the whole-line copy, smart paste, and HTML
// and RTF pasted as HTML source; other programs must read clean text.
#include "MemoKeyTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

// The system clipboard outlives each test, so SetUp empties it; otherwise text or marker formats
// from one test could satisfy or break the next. Each test also gets a fresh memo, which holds one
// empty or preset text and shares nothing but that clipboard.
class MemoClipboard : public ::testing::Test {
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
    // A null text leaves the plain-text format out altogether, while an empty but non-null one
    // would still add it. The clipboard takes ownership of the new object in setMimeData, so it
    // must not be deleted here.
    static void PutMime(const QString& type, const QByteArray& data, const QString& text = QString())
    {
        auto* m = new QMimeData;
        m->setData(type, data);
        if (!text.isNull()) m->setText(text);
        QGuiApplication::clipboard()->setMimeData(m);
    }
    // The clipboard owns the returned object and may replace it on the next copy, so the tests
    // fetch it again each time instead of keeping the pointer.
    static const QMimeData* Mime() { return QGuiApplication::clipboard()->mimeData(); }
    TKeyMemo memo;
};

TEST_F(MemoClipboard, PlainTextRoundTripThroughCtrlKeys)
{
    memo.SetProcessShortcuts(true);
    memo.SetTextAt({QStringLiteral("one two"), QStringLiteral("three")}, 0, 0);
    memo.Select(4, 0, 2, 1);
    memo.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Mime()->text(), QStringLiteral("two\nth")) << "LF breaks, as other programs of the desktop take them";
    EXPECT_FALSE(Mime()->hasFormat(QLatin1String(TQvCustomMemo::kLineCopyMime)));
    // Cutting across the break joins what is left of both lines: "one " and "ree".
    memo.Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(memo.AllLines(), QStringList{QStringLiteral("one ree")});
    memo.SetTextCursor(7, 0, true);
    memo.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo.AllLines(), (QStringList{QStringLiteral("one reetwo"), QStringLiteral("th")}));
    EXPECT_EQ(memo.Caret(), QPoint(2, 1));
    memo.Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(memo.AllLines(), (QStringList{QStringLiteral("one reetwo"), QStringLiteral("thtwo"), QStringLiteral("th")}));
}

TEST_F(MemoClipboard, WholeLineCopyPastesAtTheLineStart)
{
    memo.SetCopyLineToClipboard(true);
    memo.SetTextAt({QStringLiteral("first"), QStringLiteral("second")}, 2, 0);
    const QString copied = memo.CopyToClipboard();
    // The returned string ends in CR LF and a four-character marker (0, 0, 0, 1). The clipboard
    // text carries neither the CR nor the marker; a separate MIME format tells the memo that this
    // was a whole line.
    EXPECT_EQ(copied, QStringLiteral("first\r\n") + QChar(0) + QChar(0) + QChar(0) + QChar(1));
    EXPECT_EQ(Mime()->text(), QStringLiteral("first\n")) << "other programs read the line and its break only";
    EXPECT_TRUE(Mime()->hasFormat(QLatin1String(TQvCustomMemo::kLineCopyMime)));
    QString text;
    bool marker = false;
    memo.GetTextFromClipboard(text, marker);
    EXPECT_EQ(text, QStringLiteral("first\n"));
    EXPECT_TRUE(marker);

    memo.SetTextCursor(3, 1, true);
    memo.PasteFromClipboard(false);
    EXPECT_EQ(memo.AllLines(), (QStringList{QStringLiteral("first"), QStringLiteral("first"), QStringLiteral("second")}))
        << "above the caret line, not at the caret";

    memo.SetTextCursor(2, 1, true);
    // The caret line is now the pasted second "first", so the cut returns exactly the string the
    // copy did, marker included.
    EXPECT_EQ(memo.CutToClipboard(), copied);
    EXPECT_EQ(memo.AllLines(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}))
        << "cut takes the caret line with its line break";

    memo.SetTextCursor(2, 1, true);
    memo.CutToClipboard();
    EXPECT_EQ(memo.AllLines(), QStringList{QStringLiteral("first")}) << "the last line takes the break before it";
}

TEST_F(MemoClipboard, LineCopyInBinaryModeHasNoMarker)
{
    memo.SetCopyLineToClipboard(true);
    memo.SetBinaryModeField(true);
    memo.SetTextAt({QStringLiteral("ab")}, 0, 0);
    EXPECT_EQ(memo.CopyToClipboard(), QStringLiteral("ab\r\n"));
    EXPECT_FALSE(Mime()->hasFormat(QLatin1String(TQvCustomMemo::kLineCopyMime)));
}

TEST_F(MemoClipboard, CopyWithoutSelectionTakesTheWordAtTheCaret)
{
    // "value" fills columns 5 to 10, so the caret at column 7 stands inside the word.
    memo.SetTextAt({QStringLiteral("call(value);")}, 7, 0);
    EXPECT_EQ(memo.CopyToClipboard(), QStringLiteral("value"));
    memo.SetTextAt({QString()}, 0, 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    EXPECT_EQ(memo.CopyToClipboard(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept")) << "nothing to copy leaves the clipboard";
}

TEST_F(MemoClipboard, HostClipboardTakesOver)
{
    QString hostText;
    // One callback serves both directions: an empty string on entry is a paste asking for text, a
    // filled one is a copy handing text over. Setting the last argument to true keeps the memo off
    // the system clipboard.
    memo.OnClipboard = [&](QObject* sender, QString& ws, bool& user) {
        EXPECT_EQ(sender, nullptr);
        if (ws.isEmpty()) ws = QStringLiteral("from host");
        else hostText = ws;
        user = true;
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("system"));
    memo.SetTextAt({QStringLiteral("abc")}, 0, 0);
    memo.Select(0, 0, 2, 0);
    memo.CopyToClipboard();
    EXPECT_EQ(hostText, QStringLiteral("ab"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("system"));
    memo.SetTextCursor(3, 0, true);
    // With true the paste ends in a line break, hence the empty second line in the result.
    memo.PasteFromClipboard(true);
    EXPECT_EQ(memo.AllLines(), (QStringList{QStringLiteral("abcfrom host"), QString()}));
}

TEST_F(MemoClipboard, PasteRefusedWhenReadOnlyAndEmptyPasteKeepsTheSelection)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    memo.SetTextAt({QStringLiteral("abc")}, 0, 0);
    memo.SetReadOnly(true);
    memo.PasteFromClipboard(false);
    EXPECT_TRUE(memo.CutToClipboard().isEmpty());
    EXPECT_EQ(memo.LineText(0), QStringLiteral("abc"));
    memo.SetReadOnly(false);
    QGuiApplication::clipboard()->clear();
    memo.Select(0, 0, 2, 0);
    // Pasting nothing must not count as replacing the selection with nothing, or "ab" would be
    // lost.
    memo.PasteFromClipboard(false);
    EXPECT_EQ(memo.LineText(0), QStringLiteral("abc"));
}

TEST_F(MemoClipboard, SmartPasteIndentsToTheAnchorColumn)
{
    memo.SetSmartPaste(true);
    memo.SetTextAt({QStringLiteral("    xyz")}, 4, 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb\r\n"));
    // The caret column, 4, is the anchor. The first piece goes in at the caret, later lines get
    // four blanks, and so does the old text that the final break pushes down.
    memo.PasteFromClipboard(false);
    EXPECT_EQ(memo.AllLines(), (QStringList{QStringLiteral("    a"), QStringLiteral("    b"), QStringLiteral("    xyz")}));

    memo.SetTextAt({QStringLiteral("  f(1);")}, 2, 0);
    // The tab turns into four blanks on top of the anchor's two, so g() starts at column 6. There
    // is no final break, so the old text follows on the same line.
    QGuiApplication::clipboard()->setText(QStringLiteral("if (x)\n\tg();"));
    memo.PasteFromClipboard(false);
    EXPECT_EQ(memo.AllLines(), (QStringList{QStringLiteral("  if (x)"), QStringLiteral("      g();f(1);")}))
        << "LF breaks from other programs count; leading tabs become blanks";
}

TEST_F(MemoClipboard, SmartPasteTextPlaceholderAndCaretOffset)
{
    memo.SetTextAt({QStringLiteral("  word")}, 2, 0);
    memo.Select(2, 0, 6, 0);
    // Offset 3 is counted in the inserted text, just after "<b>", and the insertion starts at
    // column 2, so the caret lands at column 5.
    memo.SmartPasteText(QStringLiteral("<b>[[sel]]</b>%sel%"), false, true, 3, true);
    EXPECT_EQ(memo.LineText(0), QStringLiteral("  <b>word</b>%sel%")) << "only [[sel]] when both are present";
    EXPECT_EQ(memo.Caret(), QPoint(5, 0));

    memo.SetTextAt({QStringLiteral("  ")}, 2, 0);
    // The offset counts the text as passed in: one for the brace, two for the break, two blanks
    // and the x make 6. The added indent of 2 is not counted, which is why the caret column is 5.
    memo.SmartPasteText(QStringLiteral("{\r\n  x\r\n}"), false, true, 6, false);
    EXPECT_EQ(memo.AllLines(), (QStringList{QStringLiteral("  {"), QStringLiteral("    x"), QStringLiteral("  }")}));
    EXPECT_EQ(memo.Caret(), QPoint(5, 1)) << "offset 6 lies after the x of the second line";
}

TEST_F(MemoClipboard, HtmlFromTheClipboardIsPastedAsItsFragment)
{
    struct Case { QByteArray html; QString pasted; };
    const QByteArray head = "Version:0.9\r\nStartHTML:0\r\n<html><body>\r\n";
    // Two characters are dropped at each end between the fragment markers. In the first case these
    // are the CR LF pairs; in the second they come off the tags. The UTF-16 case passes its
    // length, 8, because the data holds zero bytes that would end a plain C string.
    const Case cases[] = {
        {head + "<!--StartFragment-->\r\n<b>bold</b>\r\n<!--EndFragment-->\r\n</body></html>", QStringLiteral("<b>bold</b>")},
        {"<!--StartFragment--><i>it</i><!--EndFragment-->", QStringLiteral(">it</")},   // no framing breaks
        {"<p>caf\xC3\xA9</p>\0trailing", QStringLiteral("<p>caf\u00E9</p>")},
        {QByteArray("\xFF\xFE<\0a\0>\0", 8), QStringLiteral("<a>")},   // UTF-16 from some browsers
    };
    for (const Case& c : cases) {
        memo.SetTextAt({QStringLiteral("[]")}, 1, 0);
        // The plain text is set beside the HTML to show that the HTML is what gets pasted.
        PutMime(QStringLiteral("text/html"), c.html, QStringLiteral("plain"));
        memo.PasteFromClipboardHTML();
        EXPECT_EQ(memo.LineText(0), QStringLiteral("[") + c.pasted + QStringLiteral("]")) << c.html.toStdString();
    }
    memo.SetTextAt({QStringLiteral("[]")}, 1, 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("plain only"));
    memo.PasteFromClipboardHTML();
    EXPECT_EQ(memo.LineText(0), QStringLiteral("[]")) << "no HTML on the clipboard pastes nothing";
}

TEST_F(MemoClipboard, RtfIsPastedAsHtml)
{
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                           "\\f0 Hello \\b bold\\b0\\par a<b \\'e9\\u8364?{\\*\\generator x;}}";
    PutMime(QStringLiteral("text/rtf"), rtf);
    memo.SetTextAt({QString()}, 0, 0);
    memo.PasteFromClipboardRTF2HTML();
    EXPECT_EQ(memo.AllLines(), (QStringList{QStringLiteral("Hello <b>"), QStringLiteral("bold</b>"),
                                            QStringLiteral("<br />"), QStringLiteral("a&lt;b \u00E9\u20AC")}));
}

TEST_F(MemoClipboard, MalformedRtfPastesNothing)
{
    // The first text closes a group that was never opened, the second has an escape that is not
    // hexadecimal. The "a" before the bad escape is not pasted either: a failed conversion leaves
    // the memo as it was.
    for (const QByteArray rtf : {QByteArray("} stray"), QByteArray("{\\rtf1 a\\'zz b}")}) {
        PutMime(QStringLiteral("text/rtf"), rtf);
        memo.SetTextAt({QStringLiteral("keep")}, 0, 0);
        memo.PasteFromClipboardRTF2HTML();
        EXPECT_EQ(memo.AllLines(), QStringList{QStringLiteral("keep")}) << rtf.constData();
    }
}
