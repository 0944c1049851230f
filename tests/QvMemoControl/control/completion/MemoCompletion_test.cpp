// The completion popup driven by real key events offscreen: its size and place, one drawn row, the keys that
// close it, filtering, document words, member keys, the variable type lookup and the type guesses.
#include "tests/QvMemoControl/control/MemoKeyTestSupport.h"
#include "tests/support/TestPaths.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "QvMemoControl/control/completion/QvAutoCompletion.h"
#include "QvMemoControl/control/windows/QvHintWindow.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>

namespace {

// The C++ definition from the source tree, taken by the memo below as its default, so the tests
// that name no other definition run against the real snippets, keywords and member lists.
const QString kCppSyx = (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/cpp.syx"));

QFont ListTestFont()
{
    // The static runs the loading once per process, however many memos are built.
    // addApplicationFont returns -1 on failure, hence the comparison with 0, and && skips the bold
    // face when the regular one did not load. The bold face matters because the row drawing test
    // measures bold text.
    static const bool loaded =
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) >= 0 &&
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")) >= 0;
    // EXPECT, not ASSERT: a fatal GoogleTest assertion returns without a value, which does not
    // compile in a function returning QFont. A missing font is therefore reported, and the test
    // goes on with whatever substitute Qt picks.
    EXPECT_TRUE(loaded);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(10);
    return f;
}

// A shown and focused memo whose completion popup is opened by real key events. It reaches into
// the popup form for its list, can stand in for the host that supplies entries, and replaces or
// counts a few calls that would otherwise need more of the editor around it.
class TCompletionMemo : public TKeyMemo {
public:
    explicit TCompletionMemo(const QString& syx = kCppSyx, const QString& name = QStringLiteral("C++"))
    {
        resize(600, 400);
        // An empty path skips the loading and leaves the active syntax as the base class made it.
        if (!syx.isEmpty()) TQvSyntax().LoadStyleFromFile(&ActiveSyntax(), syx, name);
        SetProcessShortcuts(true);
        SetListFontName(QStringLiteral("DejaVu Sans"));
        SetListFontSize(10);
        ListTestFont();
        show();
        // The key helpers send to QApplication::focusWidget(), which is null until a window of the
        // application is active. The window has to be shown, activated and given the focus, and
        // the events processed, before the first key is sent.
        activateWindow();
        setFocus();
        QApplication::processEvents();
    }
    TAutoCompletionListBox* List() const { return FormAutoCompletion()->FList; }
    bool Showing() const { return CompletionShowing(); }
    // The rows are read from the list whether or not the popup is visible. After a close or a
    // failed opening they say nothing about what the user sees, so check Showing() first where
    // that matters.
    QStringList Rows() const
    {
        QStringList r;
        for (const auto& it : List()->Items().Items()) r << it.caption;
        return r;
    }
    // The host's entries for every request.
    void HostEntries(const QStringList& entries)
    {
        // The entries are captured by value because the handler outlives the argument. It ignores
        // the token asked for and the flag, so it gives the same full list to every request, and
        // filtering is left to the memo. A fresh TQvBitmap goes with each caption.
        OnGetAutoCompletionList = [entries](QObject*, const QString&, TQvCompletionList& list, bool) {
            for (const QString& e : entries) list.Add(e, std::make_shared<TQvBitmap>());
        };
    }
    // The focus widget is looked up once per call, so the whole text goes to the widget that had
    // the focus at its start: the list while the popup is open, the memo otherwise. Keys meant for
    // the widget focused after a change need a call of their own.
    void Type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    void KeyToFocus(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(QApplication::focusWidget(), k, m); }
    void CtrlSpace() { KeyToFocus(Qt::Key_Space, Qt::ControlModifier); }
    // Lets the completion delay timer fire.
    void WaitForTimer()
    {
        // Gives up silently after 40 waits of 10 ms, about 400 ms, so callers assert Showing()
        // themselves. The default delay is 500 ms, longer than this loop, so a test sets a delay
        // of 1 before it relies on the timer.
        for (int i = 0; i < 40 && !Showing(); ++i) QTest::qWait(10);
    }
    using TQvCustomMemo::FAutoCompleteDot;
    using TQvCustomMemo::FDotPoint;
    // Tells a popup that is still to come from one that is not coming: true between the event that
    // starts the delay and the timer's firing.
    bool DelayRunning() const { return FTimers->AutoCompleteTimer->isActive(); }
    // The real line scanner instead of the recording host's stand-in (for states such as in-tag).
    void GetUpLineStyle(int line, int start, int stop, TStyle& s, bool folding) override
    {
        if (RealScanner)
            TQvCustomMemo::GetUpLineStyle(line, start, stop, s, folding);
        else
            TKeyMemo::GetUpLineStyle(line, start, stop, s, folding);
    }
    // Off by default. The tests that complete attributes inside a tag turn it on before they set
    // their text.
    bool RealScanner = false;
    // The parameter hint an accepted entry asks for.
    void UpdateParameterHint() override { ++ParameterHints; }
    // Counts the requests. The override does not call the base, so accepting an entry opens no
    // parameter hint in these tests.
    int ParameterHints = 0;
};

// A definition of our own with a companion file, for the member-key and type-lookup cases.
struct TOwnDefinition {
    // QTemporaryDir deletes the directory and both files with this object. The tests declare the
    // definition before the memo, so the memo, destroyed first, does not outlive its files.
    QTemporaryDir dir;
    QString syx;
    explicit TOwnDefinition(const QByteArray& ini)
    {
        syx = dir.filePath(QStringLiteral("lang.syx"));
        // A small language with the dot as its completion character and a single keyword. The rows
        // a test sees then come from its host handler or from its own ini text, not from a shipped
        // definition that may grow.
        PutTestFile(syx, "[Options]\nSymbols=~!%^&*()-+=|/{}[]:;<>,.?\nAutoCompleteCharA=.\nCase=1\n\n[Keywords]\nA=if\n");
        // The companion shares the base name lang with the definition. Its text is the test's
        // argument: an empty [UserMenu] where the host supplies the rows, [AutoComplete] lines
        // where member lists are tested.
        PutTestFile(dir.filePath(QStringLiteral("lang.ini")), ini);
    }
};

}  // namespace

TEST(CompletionPopup, SettingsKeepTheConstructorsValuesAndANegativeDelaySwitchesOff)
{
    TCompletionMemo m;
    TAutoCompletion* ac = m.AutoCompletion();
    EXPECT_EQ(ac->Height(), 220);
    EXPECT_EQ(ac->Width(), 250);
    EXPECT_EQ(ac->Delay(), 500);
    EXPECT_TRUE(ac->Active());
    // A negative delay is not stored as given: completion goes inactive and the delay reads back
    // as 0, not -5.
    m.SetAutoCompletionDelay(-5);
    EXPECT_FALSE(m.AutoCompletionActive());
    EXPECT_EQ(m.AutoCompletionDelay(), 0);
}

TEST(CompletionPopup, HeightFollowsTheRowCountUpToFourteenRows)
{
    // rows is the number of rows the height must cover, extra whether 2 more pixels are added.
    // Below fourteen rows they are, from fourteen on they are not: 3 entries give 3 * rh + 2,
    // while 14 and 30 entries both give 14 * rh.
    struct Case { int entries, rows; bool extra; };
    for (const Case c : {Case{30, 14, false}, Case{3, 3, true}, Case{14, 14, false}, Case{1, 1, true}}) {
        TOwnDefinition def("[UserMenu]\n");
        TCompletionMemo m(def.syx, QStringLiteral("Lang"));
        QStringList e;
        // Padded to two digits, entry00 to entry29, so the captions are distinct and equally long.
        for (int i = 0; i < c.entries; ++i) e << QStringLiteral("entry%1").arg(i, 2, 10, QLatin1Char('0'));
        m.HostEntries(e);
        m.CtrlSpace();
        ASSERT_TRUE(m.Showing()) << c.entries;
        // The list holds all the entries even when the height shows fewer: with 30 entries the
        // count is 30 and the height that of 14 rows. The definition's own keyword is not added to
        // them.
        EXPECT_EQ(m.List()->Count(), c.entries);
        const int rh = m.List()->RowHeight();
        EXPECT_EQ(m.FormAutoCompletion()->height(), rh * c.rows + (c.extra ? 2 : 0)) << c.entries;
        EXPECT_TRUE(m.List()->hasFocus());
    }
}

TEST(CompletionPopup, RowHeightComesFromTheListFontAndIconsWidenByTwenty)
{
    TOwnDefinition def("[UserMenu]\n");
    for (int size : {6, 10, 16}) {
        TCompletionMemo m(def.syx, QStringLiteral("Lang"));
        m.SetListFontSize(size);
        m.HostEntries({QStringLiteral("alpha"), QStringLiteral("beta")});
        m.CtrlSpace();
        ASSERT_TRUE(m.Showing());
        // Measured from the font the list really uses, so the rule holds for whatever height that
        // font has. Above 14 pixels the row is 4 higher than the font, up to 14 it is 18. The two
        // parts meet at 14, since 14 + 4 is 18.
        const int h = QFontMetrics(m.List()->font()).height();
        EXPECT_EQ(m.List()->RowHeight(), h > 14 ? h + 4 : 18) << size;
        // The flag is flipped on the same open list, so the entries and the font are equal in both
        // measurements and the 20 pixels can come from the icon column alone.
        m.List()->FShowImages = false;
        const int plain = m.List()->AutoAdaptSize().width();
        m.List()->FShowImages = true;
        EXPECT_EQ(m.List()->AutoAdaptSize().width(), plain + 20);
    }
}

TEST(CompletionPopup, PlacedInsideTheTextAreaAndAboveTheCaretOnTheLastRow)
{
    TOwnDefinition def("[UserMenu]\n");
    TCompletionMemo m(def.syx, QStringLiteral("Lang"));
    m.HostEntries({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
    const int rows = m.VisibleRowMax();
    // Five lines more than fit, so that the last visible row is a real text row with others below
    // it. The first line becomes 200 blanks to let the caret stand at column 70 further down.
    QStringList lines = Numbered(rows + 5);
    lines[0] = QString(200, u' ');
    m.SetTextAt(lines, 0, 1);
    m.CtrlSpace();
    ASSERT_TRUE(m.Showing());
    const QRect below = m.FormAutoCompletion()->geometry();
    const int lineH = m.CellSizeRec().H;
    EXPECT_EQ(below.top(), 2 * lineH + 1);   // under the caret line
    m.KeyToFocus(Qt::Key_Escape);
    ASSERT_FALSE(m.Showing());

    // At the right edge the popup ends 5 pixels inside the text area.
    m.SetTextCursor(70, 0, true);
    m.CtrlSpace();
    ASSERT_TRUE(m.Showing());
    const QRect area = m.EditorRect(true, -1);
    // QRect::right() is x + width - 1, so 1 is added to get the edge that x + width of the text
    // area can be compared with.
    EXPECT_EQ(m.FormAutoCompletion()->geometry().right() + 1, area.x() + area.width() - 5);
    m.KeyToFocus(Qt::Key_Escape);

    // On the last visible row it goes above the caret line.
    m.SetTextCursor(0, rows - 1, true);
    m.CtrlSpace();
    ASSERT_TRUE(m.Showing());
    const QRect above = m.FormAutoCompletion()->geometry();
    // The last visible row begins at (rows - 1) * lineH, so a popup ending there or higher leaves
    // the caret line uncovered. The next check keeps its top inside the text area.
    EXPECT_LE(above.bottom(), (rows - 1) * lineH);
    EXPECT_GE(above.top(), area.top());
}

TEST(CompletionPopup, RowDrawsNameBoldParametersNormalAndTailInTheKeyColour)
{
    // The form is built without a parent and is not shown. DrawRow paints straight into an image,
    // so neither a memo nor an open popup is involved.
    TAutoForm form(nullptr);
    TAutoCompletionListBox* list = form.FList;
    list->setFont(ListTestFont());
    list->FColorBk = 0xFFFFFF;
    list->FColorText = 0x000000;
    // These colours keep red in the low byte and blue in the high one, the reverse of Qt's own RGB
    // values.
    list->FColorKey1 = 0x0000FF;   // red
    QFont bold = list->font();
    bold.setBold(true);
    const QFontMetrics nm(list->font()), bm(bold);
    // head is the part expected in bold, middle the normal part after it, tail whether something
    // follows in the key colour. The head ends at the first bracket or blank, and the tail starts
    // after the colon and its blank: "copy(src, dst): Integer" splits into copy, "(src, dst): "
    // and Integer. Without a colon there is no tail, as in "print(x)".
    struct Case { QString text, head, middle; bool tail; };
    const Case cases[] = {
        {QStringLiteral("copy(src, dst): Integer"), QStringLiteral("copy"), QStringLiteral("(src, dst): "), true},
        {QStringLiteral("print"), QStringLiteral("print"), QString(), false},
        {QStringLiteral("print(x)"), QStringLiteral("print"), QStringLiteral("(x)"), false},
        {QStringLiteral("a b: c"), QStringLiteral("a"), QStringLiteral(" b: "), true},
    };
    for (const Case& c : cases) {
        list->Items().Clear();
        list->Items().Add(c.text);
        QImage img(400, 20, QImage::Format_RGB32);
        QPainter p(&img);
        list->DrawRow(p, img.rect(), 0, false);
        p.end();
        // The scan goes column by column from the left, so firstRed is the leftmost red column and
        // lastInk the rightmost dark one. -1 means that none was found.
        int firstRed = -1, lastInk = -1;
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y) {
                const QColor px = img.pixelColor(x, y);
                if (px.red() > 150 && px.green() < 100 && px.blue() < 100 && firstRed < 0) firstRed = x;
                if (px.lightness() < 128) lastInk = x;
            }
        if (c.tail) {
            // The parts of a row from the left: a margin of 5, the bold head, a gap of 4, the
            // normal middle. The tolerance of 2 allows for the space a glyph leaves at its own
            // edge.
            const int expected = 5 + bm.horizontalAdvance(c.head) + 4 + nm.horizontalAdvance(c.middle);
            EXPECT_NEAR(firstRed, expected, 2) << c.text.toStdString();
            // Drawn in normal weight the head would end earlier: the bold head is what moves the tail.
            EXPECT_GT(bm.horizontalAdvance(c.head), nm.horizontalAdvance(c.head) - 1);
        } else {
            EXPECT_EQ(firstRed, -1) << c.text.toStdString();
            // The gap of 4 belongs to the middle part. A bare name such as print ends right after
            // its bold head.
            const int width = c.middle.isEmpty() ? bm.horizontalAdvance(c.head)
                                                 : bm.horizontalAdvance(c.head) + 4 + nm.horizontalAdvance(c.middle);
            EXPECT_NEAR(lastInk, 5 + width, 3) << c.text.toStdString();
        }
    }
}

TEST(CompletionPopup, CtrlSpaceListsTheUserEntriesTypingFiltersAndEscapeCloses)
{
    TCompletionMemo m;
    m.SetTextAt({QString()}, 0, 0);
    m.CtrlSpace();
    ASSERT_TRUE(m.Showing());
    // The definition's snippets, then its keywords.
    EXPECT_EQ(m.Rows().mid(0, 7), (QStringList{"if", "for", "while", "switch", "class", "_Alignas", "alignas"}));
    EXPECT_TRUE(m.Rows().contains(QStringLiteral("continue")));
    m.Type(QStringLiteral("w"));
    EXPECT_TRUE(m.Showing());
    // Filtering keeps the order of the full list: the snippet while stays ahead of wchar_t, though
    // the alphabet would put wchar_t first.
    EXPECT_EQ(m.Rows(), (QStringList{"while", "wchar_t"}));
    // The list has the focus, yet the letter typed at it also lands in the document. Filter token
    // and text have to stay in step, or an accepted entry would replace the wrong characters.
    EXPECT_EQ(m.LineText(0), QStringLiteral("w"));
    // Ctrl+Space again while the list is open (as after the automatic list): the list stays, no space is typed.
    m.CtrlSpace();
    EXPECT_TRUE(m.Showing());
    EXPECT_EQ(m.LineText(0), QStringLiteral("w"));
    m.Type(QStringLiteral("h"));
    EXPECT_EQ(m.Rows(), (QStringList{"while"}));
    // Backspace shortens the text from wh back to w, so the caret is expected at column 1 after
    // Escape. Escape itself takes nothing out of the text.
    m.KeyToFocus(Qt::Key_Backspace);
    m.KeyToFocus(Qt::Key_Escape);
    EXPECT_FALSE(m.Showing());
    EXPECT_TRUE(m.hasFocus());
    EXPECT_EQ(m.Caret(), QPoint(1, 0));
    // Typed after the close, so it goes to the memo itself. This shows that the focus really came
    // back.
    m.Type(QStringLiteral("h"));
    EXPECT_EQ(m.LineText(0), QStringLiteral("wh"));
    // A plain Space still closes the list and is typed.
    m.CtrlSpace();
    ASSERT_TRUE(m.Showing());
    m.KeyToFocus(Qt::Key_Space);
    EXPECT_FALSE(m.Showing());
    EXPECT_EQ(m.LineText(0), QStringLiteral("wh "));
}

// Ctrl+Space after "comp" offers the document's word beside the keywords without word completion switched on;
// the setting takes them out again.
TEST(CompletionPopup, CtrlSpaceOffersTheDocumentsWordsBesideTheKeywords)
{
    for (bool words : {true, false}) {
        SCOPED_TRACE(words);
        TCompletionMemo m;
        ASSERT_FALSE(m.WordCompleteActive());
        m.SetExplicitDocumentWords(words);
        m.SetTextAt({QStringLiteral("double compute_total_velocity(int n);"),
                     QStringLiteral("auto v = compute_total_velocity(3);"), QStringLiteral("comp")}, 4, 2);
        m.CtrlSpace();
        // With the setting off the popup may or may not open, depending on the definition's own
        // entries, so it is required just for the case with words.
        if (words) ASSERT_TRUE(m.Showing());
        // Showing() comes first because the list can still hold rows while the popup is closed.
        // The loop after it checks that whatever is listed starts with the typed comp.
        EXPECT_EQ(m.Showing() && m.Rows().contains(QStringLiteral("compute_total_velocity")), words)
            << m.Rows().join(u' ').toStdString();
        for (const QString& row : m.Rows()) EXPECT_TRUE(row.startsWith(QStringLiteral("comp"))) << row.toStdString();
        m.KeyToFocus(Qt::Key_Escape);
    }
}

// A language server entry's documentation pane stands beside the list wide enough for its first line, also when
// the list stands near the editor's right edge.
TEST(CompletionPopup, TheDocumentationPaneHoldsItsFirstLineBesideTheList)
{
    TCompletionMemo m;
    m.SetEnableCodeHint(true);
    const QString detail = QStringLiteral("double compute_total_velocity(const std::vector<Body>& bodies, double dt)");
    m.OnGetAutoCompletionList = [&](QObject*, const QString&, TQvCompletionList& list, bool) {
        auto item = std::make_shared<TQvBitmap>();
        item->IsCompletionItem = true;
        item->Item.label = QStringLiteral("compute_total_velocity");
        item->Item.detail = detail;
        item->Item.documentation = QStringLiteral("Sums the velocities of all bodies.");
        item->Item.resolved = true;
        list.Add(item->Item.label, item);
    };
    // Sixty blanks push the caret to column 64 in a memo 600 pixels wide, so the list opens near
    // the right edge, where a pane to its right has little room.
    const QString pad(60, u' ');
    m.SetTextAt({pad + QStringLiteral("comp")}, 64, 0);
    m.CtrlSpace();
    ASSERT_TRUE(m.Showing());
    // A borrowed pointer: the list's shared pointer keeps owning the entry, so it is good as long
    // as the list holds that entry.
    TQvBitmap* entry = m.List()->Items().Object(0).get();
    ASSERT_TRUE(entry && entry->IsCompletionItem);
    m.ShowHelpInsightHint(entry->Item.label, false, false, entry);
    QWidget* pane = m.HintForm();
    ASSERT_TRUE(pane && pane->isVisible());
    const QFontMetrics fm(pane->font());
    EXPECT_GT(pane->width(), fm.horizontalAdvance(entry->Item.label)) << "its first line, the entry's name, fits";
    // The pane is compared in screen coordinates, so the popup's corner is mapped to the screen
    // first. Its plain geometry() is relative to its parent and would make the comparison
    // meaningless.
    const QRect list(m.FormAutoCompletion()->mapToGlobal(QPoint(0, 0)), m.FormAutoCompletion()->size());
    EXPECT_FALSE(QRect(pane->pos(), pane->size()).intersects(list)) << "beside the list, not over it";
    m.KeyToFocus(Qt::Key_Escape);
}

TEST(CompletionPopup, TheListTakingTheFocusKeepsTheAnalysisAndTheCaret)
{
    TCompletionMemo m;
    // Starts with the analysis running. The list taking the focus is a focus loss for the memo,
    // and that loss must not halt the background work, neither while the list is open nor after
    // Escape.
    m.SuspendThread(false);
    ASSERT_TRUE(m.hasFocus());
    m.CtrlSpace();
    ASSERT_TRUE(m.Showing());
    EXPECT_TRUE(m.List()->hasFocus());
    EXPECT_FALSE(m.HaltBkThread());
    m.KeyToFocus(Qt::Key_Escape);
    EXPECT_TRUE(m.hasFocus());
    EXPECT_FALSE(m.HaltBkThread());
}

TEST(CompletionPopup, ClosingCharactersAreTypedOrDropped)
{
    // "(" "[" "{" "<" ">" "=" ":" ";" "\\" "+" "*" accept the entry first; only ";" and ":" are typed after it.
    struct Case { Qt::Key key; QString line; };
    // line is the whole text after the key. The closing brackets close the popup and are dropped.
    // Dot and slash are typed, and the entry is not taken. Semicolon and colon take the entry and
    // follow it, as in alpha; while equals and plus take it and are dropped. No letter was typed,
    // so the entry taken is the first, alpha.
    const Case cases[] = {
        {Qt::Key_ParenRight, QString()}, {Qt::Key_BracketRight, QString()}, {Qt::Key_BraceRight, QString()},
        {Qt::Key_Period, QStringLiteral(".")}, {Qt::Key_Slash, QStringLiteral("/")},
        {Qt::Key_Semicolon, QStringLiteral("alpha;")}, {Qt::Key_Colon, QStringLiteral("alpha:")},
        {Qt::Key_Equal, QStringLiteral("alpha")}, {Qt::Key_Plus, QStringLiteral("alpha")},
    };
    TOwnDefinition def("[UserMenu]\n");
    for (const Case& c : cases) {
        // A new memo for every key, so text and popup state of one case cannot reach the next. The
        // definition on disk is shared.
        TCompletionMemo m(def.syx, QStringLiteral("Lang"));
        m.HostEntries({QStringLiteral("alpha"), QStringLiteral("beta")});
        m.SetTextAt({QString()}, 0, 0);
        m.CtrlSpace();
        ASSERT_TRUE(m.Showing());
        m.KeyToFocus(c.key);
        EXPECT_FALSE(m.Showing()) << int(c.key);
        EXPECT_EQ(m.LineText(0), c.line) << int(c.key);
        EXPECT_TRUE(m.hasFocus());
    }
}

TEST(CompletionPopup, BackspacePastTheMemberTokenStartCloses)
{
    TCompletionMemo m;
    m.SetAutoCompletionDelay(1);
    m.SetTextAt({QString()}, 0, 0);
    m.Type(QStringLiteral("std::"));
    m.WaitForTimer();
    ASSERT_TRUE(m.Showing());
    // The members are in the order their list gives them, not sorted, and typing s keeps that
    // order: string, shared_ptr, sort.
    EXPECT_EQ(m.Rows(), (QStringList{"vector", "string", "map", "unique_ptr", "shared_ptr", "move", "sort", "find", "copy"}));
    m.Type(QStringLiteral("s"));
    EXPECT_EQ(m.Rows(), (QStringList{"string", "shared_ptr", "sort"}));
    m.KeyToFocus(Qt::Key_Backspace);
    EXPECT_TRUE(m.Showing());
    EXPECT_EQ(m.Rows().size(), 9);
    // The first Backspace took the s and brought back all nine members. This one takes the second
    // colon, so the caret is now left of where the member token began, and the list no longer fits
    // the text.
    m.KeyToFocus(Qt::Key_Backspace);
    EXPECT_FALSE(m.Showing());
    EXPECT_EQ(m.LineText(0), QStringLiteral("std:"));
}

TEST(CompletionPopup, PrefixAndFuzzyFiltering)
{
    TOwnDefinition def("[UserMenu]\n");
    TCompletionMemo m(def.syx, QStringLiteral("Lang"));
    const QStringList all{"abc", "Abx", "cab", "a_b", "xAxb", "ba"};
    m.HostEntries(all);
    struct Case { bool fuzzy; QString token; QStringList rows; };
    // Both modes ignore case. Plain mode wants the token at the start: ab finds abc and Abx. Fuzzy
    // mode wants its letters in order with gaps allowed: ab also finds cab, a_b and xAxb but not
    // ba, and ax finds Abx and xAxb. An empty token lets everything pass.
    const Case cases[] = {
        {false, "ab", {"abc", "Abx"}},
        {true, "ab", {"abc", "Abx", "cab", "a_b", "xAxb"}},
        {false, "", all},
        {true, "ax", {"Abx", "xAxb"}},
    };
    for (const Case& c : cases) {
        m.SetFuzzyAutoCompleteSearch(c.fuzzy);
        // Reopened for each case, so every filter starts from the host's full list and not from
        // what the case before left over.
        m.CtrlSpace();
        ASSERT_TRUE(m.Showing());
        // Called directly with the token. The document stays empty, so the filter is tested apart
        // from the typing.
        m.FilterCompletionList(c.token);
        EXPECT_EQ(m.Rows(), c.rows) << c.token.toStdString() << c.fuzzy;
        if (m.Showing()) m.KeyToFocus(Qt::Key_Escape);
    }
    // Nothing passing hides the popup and gives the focus back.
    m.CtrlSpace();
    m.FilterCompletionList(QStringLiteral("zz"));
    EXPECT_FALSE(m.Showing());
    EXPECT_TRUE(m.hasFocus());
}

TEST(CompletionPopup, DocumentWords)
{
    TCompletionMemo m;
    struct Case { QStringList text; QPoint caret; QString prefix; QStringList words; };
    // The words come back sorted with capitals first, and each one must start with the prefix:
    // shell is no match for hel. A dot inside a word belongs to it, as in helium.x. In the second
    // case the caret at column 15 is the end of uniqueword, which starts at 5.
    const Case cases[] = {
        {{"hello help", "hel", "shell helium.x"}, {3, 1}, "hel", {"helium.x", "hello", "help"}},
        {{"only uniqueword here"}, {15, 0}, "uni", {}},        // the word at the caret is no candidate
        {{"abc abc", ""}, {0, 1}, "abc", {}},                   // the only word equals the prefix
        {{"x ab a", ""}, {0, 1}, "a", {"ab"}},                  // one-character words are left out
        // Case folding in rows of 8-bit characters and in wide rows (the second row holds an omega) alike:
        // the prefix "ét" finds both cases, a word met in both row forms counts once, and the micro sign of an
        // 8-bit row folds to the Greek mu of a wide prefix.
        {{"\u00C9tage \u00E9toile stage", "\u03A9 \u00E9tage \u00C9tage", ""}, {0, 2}, "\u00E9T",
         {"\u00C9tage", "\u00E9tage", "\u00E9toile"}},
        {{"stage xstage STage", "\u03A9 stage", ""}, {0, 2}, "st", {"STage", "stage"}},
        {{"\u00B5sec ms", ""}, {0, 1}, "\u03BCS", {"\u00B5sec"}},
    };
    for (const Case& c : cases) {
        m.SetTextAt(c.text, c.caret.x(), c.caret.y());
        TQvCompletionList list;
        // Fills a list of its own without opening the popup, so just the document's words are in
        // it, no keywords or host entries.
        m.AddDocumentWords(c.prefix, list);
        QStringList got;
        for (const auto& it : list.Items()) got << it.caption;
        EXPECT_EQ(got, c.words) << c.prefix.toStdString();
    }
}

TEST(CompletionPopup, MemberKeysLoseTheirBracketContents)
{
    // The key is written with empty brackets. Its value is a run of entries ended by ##, with the
    // caption shown in the list before the bar.
    TOwnDefinition def("[AutoComplete]\na[].b().=first|first+m##second|second+m##\n");
    TCompletionMemo m(def.syx, QStringLiteral("Lang"));
    m.SetAutoCompletionDelay(1);
    QStringList tokens;
    // The handler records the tokens but adds nothing, so the rows checked below must come from
    // the ini entry.
    m.OnGetAutoCompletionList = [&](QObject*, const QString& t, TQvCompletionList&, bool) { tokens << t; };
    m.SetTextAt({QString()}, 0, 0);
    m.Type(QStringLiteral("a[i].b(x,y)."));
    m.WaitForTimer();
    ASSERT_TRUE(m.Showing());
    // a[i].b(x,y). is looked up as a[].b(). so that one key serves every index and argument.
    // Contains, not equality, because the host may be asked more than once while the text is
    // typed.
    EXPECT_TRUE(tokens.contains(QStringLiteral("a[].b().")));
    EXPECT_EQ(m.Rows(), (QStringList{"first", "second"}));
    m.Type(QStringLiteral("s"));
    EXPECT_EQ(m.Rows(), QStringList{"second"});
}

TEST(CompletionPopup, VariableTypeLookupForAnEmptyMemberList)
{
    TOwnDefinition def("[AutoComplete]\n(TFoo).=bar|bar+m##baz|baz+m##\n(obj).=direct|direct+m##\n");
    struct Case { QStringList text; QString typed; bool classEvent; QStringList rows; };
    // x has no list of its own, so its assignment from TFoo( leads to the list (TFoo). with bar
    // and baz. obj has the list (obj). under its own name and needs no assignment. In the last
    // case y is assigned, not x, so nothing is found.
    const Case cases[] = {
        {{"x = TFoo(1);", ""}, "x.", true, {"bar", "baz"}},
        {{"nothing here", ""}, "obj.", true, {"direct"}},
        {{"x = TFoo(1);", ""}, "x.", false, {}},   // without the host's class event no lookup runs
        {{"y = TFoo(1);", ""}, "x.", true, {}},
    };
    for (const Case& c : cases) {
        TCompletionMemo m(def.syx, QStringLiteral("Lang"));
        m.SetAutoCompletionDelay(1);
        if (c.classEvent)
            m.OnClassCompletionEntry = [](QObject*, const QString&, const QString&, int, int, bool&) {};
        m.SetTextAt(c.text, 0, 1);
        m.Type(c.typed);
        // Where no list is expected this waits the full time, about 400 ms against a delay of 1
        // ms, so a closed popup means that nothing was found and not that the timer had yet to
        // fire.
        m.WaitForTimer();
        EXPECT_EQ(m.Showing(), !c.rows.isEmpty()) << c.typed.toStdString();
        if (m.Showing()) EXPECT_EQ(m.Rows(), c.rows);
    }
}

TEST(CompletionPopup, GuessObjectTypeForJScriptAndPython)
{
    TCompletionMemo m;
    struct Case { QString syntax; QString line; QString expr; QString type; };
    // The guess is read off the right side of the assignment: a constructor gives its lower-cased
    // name, a literal its kind. In Python, braces with a colon make a dictionary and without one a
    // set. A call or name of unknown type gives no guess, nor does any line under C++.
    const Case cases[] = {
        {"JScript", "var d = new Date();", "d.", "date."},
        {"JScript", "var a = [1, 2];", "a.", "array."},
        {"JScript", "var s = \"text\";", "s.", "string."},
        {"JScript", "var n = Math.floor(x);", "n.", "number."},
        {"JScript", "var n = 42;", "n.", "number."},
        {"JScript", "var o = foo();", "o.", ""},
        {"python", "f = open('x')", "f.", "file."},
        {"python", "l = [1]", "l.", "list."},
        {"python", "d = {'a': 1}", "d.", "dictionary."},
        {"python", "s = {'a', 'b'}", "s.", "set."},
        {"python", "t = 'ab'", "t.", "string."},
        {"python", "count = 3", "count.", "number."},
        {"python", "total = other", "total.", ""},
        {"C++", "int n = 42;", "n.", ""},
        {"python", "xs = [1]", "x.", ""},   // a whole word only
    };
    for (const Case& c : cases) {
        m.SetTextAt({c.line, c.expr}, 0, 1);
        QString prefix;
        // The syntax is an argument, so one memo with the C++ definition loaded serves all the
        // languages. Without a guess the result is false and prefix stays empty.
        const bool found = m.GuessObjectType(c.expr, prefix, c.syntax, -1);
        EXPECT_EQ(found, !c.type.isEmpty()) << c.line.toStdString();
        EXPECT_EQ(prefix, c.type) << c.line.toStdString();
    }
}

TEST(CompletionPopup, TokenLeftOfTheCaret)
{
    TCompletionMemo m;
    struct Case { QString line; QString scType; QString token; };
    // Going left from the caret, bracket contents are skipped and the empty pair is kept:
    // obj.get(a, b).x becomes obj.get().x, and the blank inside the brackets does not end the
    // token. A blank outside does, and so does an unclosed bracket, as in call(std::. For css the
    // token is the property with its colon, without the value begun after it.
    const Case cases[] = {
        {"x = obj.get(a, b).x", "C++", "obj.get().x"},
        {"v = a[i].b", "C++", "a[].b"},
        {"  color: re", "css", "color:"},
        {"call(std::", "C++", "std::"},
        {"", "C++", ""},
    };
    for (const Case& c : cases) {
        m.SetTextAt({c.line}, int(c.line.size()), 0);
        EXPECT_EQ(m.LeftAutoCompleteWordAtCursor(c.scType), c.token) << c.line.toStdString();
    }
    // The caret is at the end of the seven characters. The first two flags decide how far left the
    // word reaches: to the quote, over everything to the line start, or, with both false, to the
    // open bracket.
    m.SetTextAt({"f(a,\"bc"}, 7, 0);
    EXPECT_EQ(m.LeftWordAtCursor(true, false, true), QStringLiteral("bc"));
    EXPECT_EQ(m.LeftWordAtCursor(false, true, true), QStringLiteral("f(a,\"bc"));
    EXPECT_EQ(m.LeftWordAtCursor(false, false, true), QStringLiteral("a,\"bc"));
}

TEST(CompletionPopup, NothingOpensWhileAMacroIsRecorded)
{
    TCompletionMemo m;
    m.SetAutoCompletionDelay(1);
    m.SetRecordMacro(true);
    m.SetTextAt({QString()}, 0, 0);
    // Both ways of opening are tried: the explicit key here, then the typed :: that would start
    // the delay timer. The 50 ms wait is far longer than the delay of 1 ms.
    m.CtrlSpace();
    EXPECT_FALSE(m.Showing());
    m.Type(QStringLiteral("std::"));
    QTest::qWait(50);
    EXPECT_FALSE(m.Showing());
}

TEST(CompletionAccept, EntriesReplaceTheTypedTokenAndPlaceTheCaret)
{
    TOwnDefinition def("[UserMenu]\n");
    struct Case {
        QStringList entries;
        QString line;
        int caret;
        QString typed;      // typed after the list opened (Ctrl+Space)
        QString result;
        int caretAfter;
    };
    // A question mark in an entry is the caret's place and is not inserted: a?b gives ab with the
    // caret at 1. Empty brackets or quotes take the caret between them, so in "x = toString()" it
    // stands at 13 of 14. foo( before an existing bracket does not double it. vector<T> has no
    // empty pair, so the caret goes to its end, 9.
    const Case cases[] = {
        {{"a?b"}, "", 0, "", "ab", 1},
        {{"toString()"}, "x = ", 4, "toS", "x = toString()", 13},
        {{"foo("}, "fo(bar)", 2, "", "foo(bar)", 3},
        {{"name=\"\""}, "", 0, "na", "name=\"\"", 6},
        {{"arr[]"}, "", 0, "ar", "arr[]", 4},
        {{"vector<T>"}, "", 0, "ve", "vector<T>", 9},
    };
    for (const Case& c : cases) {
        TCompletionMemo m(def.syx, QStringLiteral("Lang"));
        m.HostEntries(c.entries);
        m.SetTextAt({c.line}, c.caret, 0);
        m.CtrlSpace();
        ASSERT_TRUE(m.Showing()) << c.result.toStdString();
        if (!c.typed.isEmpty()) m.Type(c.typed);
        // Checked again after typing: the letters must have kept the entry in the list, or Return
        // would go to the memo and break the line.
        ASSERT_TRUE(m.Showing()) << c.result.toStdString();
        m.KeyToFocus(Qt::Key_Return);
        EXPECT_FALSE(m.Showing());
        EXPECT_EQ(m.LineText(0), c.result);
        EXPECT_EQ(m.Caret(), QPoint(c.caretAfter, 0)) << c.result.toStdString();
    }
}

TEST(CompletionAccept, MemberEntryAfterTheQualifier)
{
    // obj.toS: the qualifier typed stays, toString() replaces toS, the caret goes between the parentheses.
    TOwnDefinition def("[UserMenu]\n");
    {
        TCompletionMemo m(def.syx, QStringLiteral("Lang"));
        m.HostEntries({QStringLiteral("toString()"), QStringLiteral("valueOf()")});
        m.SetAutoCompletionDelay(1);
        m.SetTextAt({QString()}, 0, 0);
        m.Type(QStringLiteral("obj."));
        m.WaitForTimer();
        ASSERT_TRUE(m.Showing());
        m.Type(QStringLiteral("toS"));
        ASSERT_TRUE(m.Showing());
        EXPECT_EQ(m.Rows(), QStringList{"toString()"});
        m.KeyToFocus(Qt::Key_Return);
        EXPECT_EQ(m.LineText(0), QStringLiteral("obj.toString()"));
        // obj. takes 4 columns and toString( takes 9, so 13 is between the parentheses.
        EXPECT_EQ(m.Caret(), QPoint(13, 0));
        // At least one request, since the number of times the hint is asked for while accepting is
        // not fixed here.
        EXPECT_GE(m.ParameterHints, 1);
    }
}

TEST(CompletionAccept, SnippetItemsGoThroughTheSnippetInserterUnlessALetterFollows)
{
    TOwnDefinition def("[UserMenu]\n");
    // Sets up one entry as a language server sends it. insertTextFormat 2 is the protocol's value
    // for a snippet, so insertText holds tab stops, while label is the plain name.
    auto serverEntries = [](TCompletionMemo& m) {
        m.OnGetAutoCompletionList = [](QObject*, const QString&, TQvCompletionList& list, bool) {
            auto e = std::make_shared<TQvBitmap>();
            e->IsCompletionItem = true;
            e->Item.label = QStringLiteral("format");
            e->Item.insertText = QStringLiteral("format(${1:fmt}, $2)$0");
            e->Item.insertTextFormat = 2;
            list.Add(QStringLiteral("format"), e);
        };
    };
    {
        TCompletionMemo m(def.syx, QStringLiteral("Lang"));
        serverEntries(m);
        m.SetTextAt({QStringLiteral("x = fo")}, 6, 0);
        m.CtrlSpace();
        ASSERT_TRUE(m.Showing());
        m.KeyToFocus(Qt::Key_Return);
        // The defaults go in as text, the first stop selected.
        EXPECT_EQ(m.LineText(0), QStringLiteral("x = format(fmt, )"));
        EXPECT_EQ(m.Selection(), QStringLiteral("fmt"));
    }
    TCompletionMemo m(def.syx, QStringLiteral("Lang"));
    serverEntries(m);
    // The caret stands between fo and XY. With letters right after it the snippet is not used: the
    // plain label replaces the whole word on both sides of the caret, and no parentheses come in.
    m.SetTextAt({QStringLiteral("x = foXY")}, 6, 0);
    m.CtrlSpace();
    ASSERT_TRUE(m.Showing());
    m.KeyToFocus(Qt::Key_Return);
    EXPECT_EQ(m.LineText(0), QStringLiteral("x = format"));
}

TEST(CompletionAccept, AbbreviationEntryWithASelectionIsExpandedAroundIt)
{
    TOwnDefinition def("[UserMenu]\n");
    TCompletionMemo m(def.syx, QStringLiteral("Lang"));
    m.OnGetAutoCompletionList = [](QObject*, const QString&, TQvCompletionList& list, bool) {
        auto e = std::make_shared<TQvBitmap>();
        e->IsEmmet = true;
        list.Add(QStringLiteral("b"), e);
    };
    QString asked, askedValue, askedTitle;
    // value and title are in and out arguments. What the memo passes in is copied before the
    // answer overwrites it, so that the checks below see the request.
    m.OnExpandAbbreviation = [&](QObject*, const QString& a, QString& value, QString& title, bool, bool& multi) {
        asked = a;
        askedValue = value;
        askedTitle = title;
        // The answer holds the wrapped word itself and takes the place of the selection. The bar
        // marks where the caret goes and is not inserted.
        value = QStringLiteral("<b>word</b>|");
        title.clear();
        multi = false;
    };
    m.SetTextAt({QStringLiteral("b word y")}, 1, 0);
    m.AutoCompletion()->SetAbbreviations(true);
    // Opened while the caret is right after b and nothing is selected, so b is the abbreviation.
    // The selection is made afterwards and leaves the popup open.
    m.ShowCompletionPopup(false);
    ASSERT_TRUE(m.Showing());
    m.Select(2, 0, 6, 0);   // the selection the entry is to wrap
    m.KeyToFocus(Qt::Key_Return);
    EXPECT_FALSE(m.Showing());
    EXPECT_EQ(asked, QStringLiteral("b"));
    EXPECT_EQ(askedValue, QStringLiteral("1"));
    EXPECT_EQ(askedTitle, QStringLiteral("#"));
    EXPECT_EQ(m.LineText(0), QStringLiteral("b <b>word</b> y"));
    // The selection began at column 2, and <b>word</b> is 11 characters long, so the caret mark
    // behind it is column 13.
    EXPECT_EQ(m.Caret(), QPoint(13, 0)) << "the expansion's caret mark, no marker in the text";
}

TEST(CompletionAccept, TheUserListWrapsTheSelectionAtTheMark)
{
    TOwnDefinition def("[UserMenu]\n");
    TCompletionMemo m(def.syx, QStringLiteral("Lang"));
    m.HostEntries({QStringLiteral("<b>?</b>"), QStringLiteral("<i>?</i>")});
    m.SetTextAt({QStringLiteral("x sel y")}, 0, 0);
    m.Select(2, 0, 5, 0);
    // Set before the popup opens. In the user list the typed letters are a filter alone, unlike in
    // the ordinary list, where they also go into the text. Typing them into the text would
    // overwrite the selection to be wrapped.
    m.AutoCompletion()->SetUserMenu(true);
    m.CtrlSpace();
    ASSERT_TRUE(m.Showing());
    EXPECT_EQ(m.Rows().size(), 2);
    m.Type(QStringLiteral("<b"));   // filters the user list, the selection stays
    EXPECT_EQ(m.Rows(), QStringList{"<b>?</b>"});
    EXPECT_EQ(m.LineText(0), QStringLiteral("x sel y"));
    // Tab accepts the entry as Return does. The selected sel goes where the question mark stands.
    m.KeyToFocus(Qt::Key_Tab);
    EXPECT_FALSE(m.Showing());
    EXPECT_EQ(m.LineText(0), QStringLiteral("x <b>sel</b> y"));
}

TEST(CompletionAccept, MacroEntriesOnlyReachTheHost)
{
    TOwnDefinition def("[UserMenu]\n");
    TCompletionMemo m(def.syx, QStringLiteral("Lang"));
    // The leading character marks the entry as a macro: accepting it inserts no caption but asks
    // the host for a result.
    m.HostEntries({QString(QChar(0x00BB)) + QStringLiteral("date")});
    QString asked;
    m.SetTextAt({QString()}, 0, 0);
    m.CtrlSpace();
    ASSERT_TRUE(m.Showing());
    m.KeyToFocus(Qt::Key_Return);   // no host: nothing is inserted
    EXPECT_FALSE(m.Showing());
    EXPECT_EQ(m.LineText(0), QString());
    m.OnAutoMacroExecute = [&](QObject*, const QString& macro, QString& result, bool) {
        asked = macro;
        result = QStringLiteral("2026-12-17");
    };
    // The same entry with a handler set. The host gets the caption with its leading mark, and its
    // answer is what goes into the text.
    m.CtrlSpace();
    m.KeyToFocus(Qt::Key_Return);
    EXPECT_EQ(asked, QString(QChar(0x00BB)) + QStringLiteral("date"));
    EXPECT_EQ(m.LineText(0), QStringLiteral("2026-12-17"));
}

TEST(CompletionAccept, OffsetToLineCol)
{
    TCompletionMemo m;
    m.SetTextAt({QStringLiteral("abc"), QStringLiteral("de"), QStringLiteral("fghi")}, 0, 0);
    struct Case { int offset, start, column, line; };
    for (const Case c : {Case{0, 0, 0, 0}, Case{2, 0, 2, 0}, Case{5, 0, 0, 1}, Case{9, 0, 0, 2}, Case{3, 1, 3, 1}, Case{4, 1, 0, 2},
                         Case{100, 0, 4, 2}}) {
        // Preset to values no case expects, so an output left unset fails the comparison.
        int col = -1, line = -1;
        m.OffsetToLineCol(c.offset, c.start, col, line);
        EXPECT_EQ(QPoint(col, line), QPoint(c.column, c.line)) << c.offset << "," << c.start;
    }
}

TEST(CompletionBuilders, StyleSheetListsAllPropertiesThenTheValuesOfOne)
{
    TCompletionMemo m((QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/css.syx")), QStringLiteral("CSS"));
    // The caret is inside the braces with no property before it, which asks for property names.
    // Further down a property and its colon stand before the caret, which asks for that property's
    // values.
    m.SetTextAt({QStringLiteral("a {"), QStringLiteral("  "), QStringLiteral("}")}, 2, 1);
    m.CtrlSpace();
    ASSERT_TRUE(m.Showing());
    EXPECT_EQ(m.AutoSyntaxName(), QStringLiteral("css"));
    const QStringList props = m.Rows();
    // A few names are looked for, not the whole list compared, because the rows come from the
    // shipped definition's data.
    for (const char* p : {"align-items", "color", "cursor", "z-index"}) EXPECT_TRUE(props.contains(p)) << p;
    m.KeyToFocus(Qt::Key_Escape);
    m.SetTextAt({QStringLiteral("a {"), QStringLiteral("  cursor: "), QStringLiteral("}")}, 10, 1);
    m.CtrlSpace();
    ASSERT_TRUE(m.Showing());
    const QStringList values = m.Rows();
    for (const char* v : {"auto", "default", "pointer", "text"}) EXPECT_TRUE(values.contains(v)) << v;
    // A property name must not turn up among the values. Likewise pointer, a value of cursor, is
    // not offered for color further down.
    EXPECT_FALSE(values.contains(QStringLiteral("color")));
    m.Type(QStringLiteral("p"));
    EXPECT_EQ(m.Rows(), QStringList{"pointer"});    m.KeyToFocus(Qt::Key_Escape);
    // The values of color: its restriction's list after the global keywords.
    m.SetTextAt({QStringLiteral("a {"), QStringLiteral("  color: "), QStringLiteral("}")}, 9, 1);
    m.CtrlSpace();
    ASSERT_TRUE(m.Showing());
    const QStringList colors = m.Rows();
    for (const char* v : {"inherit", "red", "green", "blue", "transparent"}) EXPECT_TRUE(colors.contains(v)) << v;
    EXPECT_FALSE(colors.contains(QStringLiteral("pointer")));
}

TEST(CompletionBuilders, AbbreviationListFilteredByTheLettersBeforeTheCaret)
{
    TOwnDefinition def("[UserMenu]\n");
    TCompletionMemo m(def.syx, QStringLiteral("Lang"));
    QStringList asked;
    m.OnGetAutoCompletionList = [&](QObject*, const QString& token, TQvCompletionList& list, bool) {
        asked << token;
        for (const char* e : {"ul", "ul>li", "div"}) {
            auto entry = std::make_shared<TQvBitmap>();
            entry->IsEmmet = true;
            list.Add(QString::fromLatin1(e), entry);
        }
    };
    m.SetTextAt({QStringLiteral("x ul")}, 4, 0);
    m.AutoCompletion()->SetAbbreviations(true);
    m.CtrlSpace();
    ASSERT_TRUE(m.Showing());
    // The host is asked once, with a fixed token in place of the typed letters. It can return
    // everything it has, and the memo filters by the ul before the caret, which drops div.
    EXPECT_EQ(asked, QStringList{"#emmet#"});
    EXPECT_EQ(m.Rows(), (QStringList{"ul", "ul>li"}));
    m.KeyToFocus(Qt::Key_Escape);
    // After a blank there are no letters: abbreviation entries are left out, and nothing else is listed.
    m.SetTextAt({QStringLiteral("x ul ")}, 5, 0);
    // Set again before the second opening, so the test does not depend on whether the mode
    // outlasts the first list.
    m.AutoCompletion()->SetAbbreviations(true);
    m.CtrlSpace();
    EXPECT_FALSE(m.Showing());
}

TEST(CompletionBuilders, MarkupListsTagsAfterALessThanAndClosingTagsAfterASlash)
{
    TCompletionMemo m((QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/html.syx")), QStringLiteral("HTML"));
    m.SetIsHtml(true);   // the document code says so for markup files
    m.SetAutoCompletionDelay(1);
    m.SetTextAt({QStringLiteral("<body>"), QString()}, 0, 1);
    m.Type(QStringLiteral("<"));
    m.WaitForTimer();
    ASSERT_TRUE(m.Showing());
    EXPECT_EQ(m.AutoSyntaxName(), QStringLiteral("html"));
    EXPECT_TRUE(m.Rows().contains(QStringLiteral("div")));
    m.Type(QStringLiteral("di"));
    ASSERT_TRUE(m.Showing());
    // Letter case is ignored here, since tag names in markup may be written either way.
    for (const QString& r : m.Rows()) EXPECT_TRUE(r.startsWith(QStringLiteral("di"), Qt::CaseInsensitive)) << r.toStdString();
    m.KeyToFocus(Qt::Key_Escape);
    m.SetTextAt({QStringLiteral("<body>"), QString()}, 0, 1);
    m.Type(QStringLiteral("</"));
    m.WaitForTimer();
    ASSERT_TRUE(m.Showing());
    // The slash after the less-than sign switches the list to closing tags, and StopTag tells so.
    // The <body> left open on the line above gives it something to close.
    EXPECT_TRUE(m.AutoCompletion()->StopTag());
    EXPECT_FALSE(m.Rows().isEmpty());
}

TEST(CompletionAccept, AttributeEntryPutsTheCaretBetweenTheQuotesAndReopensForValues)
{
    // rows: what the typed letters leave, the attribute first; value: one the reopened list holds (href's from the
    // host, target's from the custom data)
    struct Case { QString typed, attribute; QStringList rows; QString value; };
    for (const Case& c : {Case{"hre", "href", {"href", "hreflang"}, "index.html"},
                          Case{"targ", "target", {"target"}, "_blank"}}) {
        SCOPED_TRACE(c.attribute.toStdString());
        // The in-tag state comes from the highlighter here: the real line scanner, not the test host's stand-in.
        TCompletionMemo m((QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/html.syx")), QStringLiteral("HTML"));
        m.RealScanner = true;
        m.SetIsHtml(true);
        m.SetAutoCompletionDelay(1);
        m.OnGetAutoCompletionList = [](QObject*, const QString& token, TQvCompletionList& list, bool userMenu) {
            // The host answers for href alone and not for the user list. When target is completed
            // it adds nothing, so _blank has to come from the data behind the definition.
            if (token == u"href" && !userMenu) list.Add(QStringLiteral("index.html"), std::make_shared<TQvBitmap>());
        };
        m.SetTextAt({QStringLiteral("<body>"), QStringLiteral("<a >"), QStringLiteral("</body>")}, 3, 1);
        m.CtrlSpace();
        ASSERT_TRUE(m.Showing());
        const QStringList attributes = m.Rows();
        EXPECT_TRUE(attributes.contains(c.attribute));
        EXPECT_FALSE(attributes.contains(QStringLiteral("div")));
        m.Type(c.typed);
        // Return takes the first row, so href has to come before hreflang for the expected text to
        // result.
        ASSERT_EQ(m.Rows(), c.rows);
        m.KeyToFocus(Qt::Key_Return);
        EXPECT_FALSE(m.Showing());
        EXPECT_EQ(m.LineText(1), QStringLiteral("<a %1=\"\">").arg(c.attribute));
        // Three columns for the tag and its blank, then the name, then the equals sign and the
        // opening quote: 3 + 4 + 2 = 9 for href and 11 for target.
        const QPoint betweenQuotes(3 + int(c.attribute.size()) + 2, 1);
        EXPECT_EQ(m.Caret(), betweenQuotes);
        // The list of values does not open at once. Accepting the attribute starts the same delay
        // timer that typing does, and the second list appears when it fires, with the caret still
        // between the quotes.
        EXPECT_TRUE(m.DelayRunning());
        m.WaitForTimer();
        ASSERT_TRUE(m.Showing());
        EXPECT_TRUE(m.Rows().contains(c.value)) << m.Rows().join(u' ').toStdString();
        EXPECT_FALSE(m.Rows().contains(c.attribute));
        EXPECT_EQ(m.Caret(), betweenQuotes);
    }
}

namespace completion_pairs_test {
// The quotes a completed attribute brings are a pair as typed ones are: the closing one is stepped over, and
// Backspace right after the completion takes both.
TEST(CompletionAccept, TheCompletedAttributesQuotesAreAPair)
{
    for (const bool backspace : {false, true}) {
        TCompletionMemo m((QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/html.syx")), QStringLiteral("HTML"));
        m.RealScanner = true;
        m.SetIsHtml(true);
        // The setting for typed pairs is switched on because stepping over a closing quote and
        // deleting a pair with one Backspace are what is tested here.
        m.SetAutoCloseBraces(true);
        m.SetTextAt({QStringLiteral("<a ")}, 3, 0);
        m.CtrlSpace();
        ASSERT_TRUE(m.Showing());
        m.Type(QStringLiteral("hre"));
        m.KeyToFocus(Qt::Key_Return);
        ASSERT_EQ(m.LineText(0), QStringLiteral("<a href=\"\""));
        // The list of values may have opened by now. It is closed first so that the next key
        // reaches the memo and does not act on the list.
        if (m.Showing()) m.KeyToFocus(Qt::Key_Escape);
        if (backspace) {
            m.KeyToFocus(Qt::Key_Backspace);
            // One Backspace between the quotes takes both and leaves the equals sign.
            EXPECT_EQ(m.LineText(0), QStringLiteral("<a href="));
            continue;
        }
        m.Type(QStringLiteral("x"));
        if (m.Showing()) m.KeyToFocus(Qt::Key_Escape);
        // The typed quote meets the closing one and moves the caret over it, so the line has one
        // quote after x and not two. The rest then follows outside the value.
        m.Type(QStringLiteral("\">link"));
        EXPECT_EQ(m.LineText(0), QStringLiteral("<a href=\"x\">link"));
    }
}
}  // namespace completion_pairs_test
