// The incremental find bar on a real editor, driven by real key and mouse events: its options in the settings,
// its texts from the language file, the find-all list it fills (hex and binary input too), its keys and its place.
#include "tests/QvMemoControl/control/MemoTestSupport.h"
#include "QvMemoControl/control/find/QFind.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <map>

namespace qfind_test {

// One record for each call of FindNextEvent: the direction asked for and the text of the bar at
// that moment.
struct TNextCall {
    bool down;
    QString text;
};

// A window with an editor and its find bar wired as the editor's own command wires it, with the settings and the
// language file as maps.
class FindBarFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Host.resize(700, 360);
        Memo = new TQvMemo(&Host);
        Memo->SetFont(TestFont());
        Memo->setGeometry(0, 0, 700, 360);
        Memo->SetHasLoaded(true);
        // The text holds "An", "an" and "A" in several rows, so the searches of the tests find
        // something unless they are meant not to.
        Memo->SetText(QStringLiteral("Alpha and Beta\r\nA banana\r\nnothing here\r\nAnother A"));
        // The links run both ways: the bar knows its editor through SetMemo, and the editor knows
        // the bar through SetFindForm, which its closing and painting of the bar's place build on.
        Bar = new TQFindForm(Memo);
        Bar->SetMemo(Memo);
        Memo->SetFindForm(Bar);
        // Closing goes through the editor, which is how the keyboard focus gets back to it.
        Bar->CloseEvent = [this](QObject* s) { Memo->CloseFindForm(s); };
        // Logs the text and answers by a plain, case-sensitive lookup, without moving the
        // selection. An empty text counts as not found, since contains would be true for it.
        Bar->FindEvent = [this](QObject*, bool& found) {
            Finds << Bar->FindText();
            found = !Bar->FindText().isEmpty() && Memo->MemoText().contains(Bar->FindText());
        };
        // Only records the call and reports success; the tests of the keys look at direction and
        // count, not at a position.
        Bar->FindNextEvent = [this](QObject*, bool down, bool& found) {
            Nexts.push_back({down, Bar->FindText()});
            found = true;
        };
        // Notes each key asked for, but changes the value only when Settings has it. Otherwise the
        // value passed in stays, and that is how the defaults of the bar become visible.
        Bar->OnReadBooleanSetting = [this](QObject*, const QString& section, const QString& key, bool& value) {
            Reads << section + u'/' + key;
            auto it = Settings.find(key);
            if (section == QLatin1String("Search") && it != Settings.end()) value = it->second;
        };
        // Settings takes values from the section Search alone, while Writes notes the key whatever
        // the section.
        Bar->OnWriteBooleanSetting = [this](QObject*, const QString& section, const QString& key, bool value) {
            if (section == QLatin1String("Search")) Settings[key] = value;
            Writes << key;
        };
        // Returns section and key as the text, such as Misc:267, so a caption shows which entry it
        // was read from.
        Bar->OnReadLanguageValue = [](QObject*, const QString& section, const QString& key, QString& value) {
            value = QStringLiteral("%1:%2").arg(section, key);
        };
        Host.show();
        Host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Host));
        Memo->setFocus();
    }

    // Shows the bar with the given text and clears the search logs afterwards, because the show
    // itself runs a text change. Counts in the tests then start at zero. Reads is left as it is,
    // so it still holds the keys read by the show.
    void Open(const QString& text = QString())
    {
        Bar->SetFindText(text);
        Bar->FormShow();
        ASSERT_TRUE(Bar->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), Bar->txtFind) << "the edit box takes the focus";
        Finds.clear();
        Nexts.clear();
    }
    // Keys go where the keyboard is, as the user's do.
    void Type(const QString& s) { QTest::keyClicks(QApplication::focusWidget(), s); }
    // Sends the key to the focused widget rather than to the box, so a key sent after the focus
    // has wandered off makes the checks fail.
    void Key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    // The texts the editor is asked to highlight; empty when nothing is to be marked.
    QStringList Marks() const { return Memo->HighlightFinds(); }
    // Opens the options menu with the options button and clicks the item, as the user does.
    void MenuClick(QAction* item)
    {
        // The menu must be open before the second click, because the place of the item is taken
        // from the menu as shown.
        QTest::mouseClick(Bar->btnOptions, Qt::LeftButton);
        QMenu* menu = Bar->ElPopupMenu1;
        ASSERT_TRUE(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
        EXPECT_FALSE(menu->isVisible());
    }

    QWidget Host;
    TQvMemo* Memo = nullptr;
    TQFindForm* Bar = nullptr;
    std::map<QString, bool> Settings;
    QStringList Reads, Writes, Finds;
    std::vector<TNextCall> Nexts;
};

TEST_F(FindBarFixture, ReadsTheFiveOptionsWithTheirDefaultsAndWritesEachToggle)
{
    // Both stored values differ from the defaults: case is off and highlight-all is on when
    // nothing is stored. The other three keys are left out to show their defaults.
    Settings = {{QStringLiteral("IncrementCase"), true}, {QStringLiteral("IncrementHighlightAll"), false}};
    Open();
    // One show reads five keys, one for each stored option.
    EXPECT_EQ(Reads.size(), 5);
    EXPECT_TRUE(Bar->mCase->isChecked());
    EXPECT_FALSE(Bar->mHighlight->isChecked());
    EXPECT_FALSE(Bar->mWord->isChecked()) << "default";
    EXPECT_FALSE(Bar->mSkipTags->isChecked()) << "default";
    EXPECT_FALSE(Bar->mStartFromCursor->isChecked()) << "default";

    Type(QStringLiteral("a"));
    // Toggle buttons by the mouse, menu items as the menu triggers them; each writes its key in [Search].
    struct TToggle {
        const char* key;
        std::function<void()> click;
        std::function<bool()> state;
    };
    // Three parts for each option: the key it is stored under, the click that flips it, and a way
    // to read its state. The loop can thus treat tool buttons and menu items alike.
    const std::vector<TToggle> toggles = {
        {"IncrementCase", [&] { QTest::mouseClick(Bar->mCase, Qt::LeftButton); }, [&] { return Bar->mCase->isChecked(); }},
        {"IncrementWholeWords", [&] { QTest::mouseClick(Bar->mWord, Qt::LeftButton); }, [&] { return Bar->mWord->isChecked(); }},
        {"IncrementSkipTags", [&] { MenuClick(Bar->mSkipTags); }, [&] { return Bar->mSkipTags->isChecked(); }},
        {"IncrementStartFromCursor", [&] { MenuClick(Bar->mStartFromCursor); }, [&] { return Bar->mStartFromCursor->isChecked(); }},
        {"IncrementHighlightAll", [&] { MenuClick(Bar->mHighlight); }, [&] { return Bar->mHighlight->isChecked(); }},
    };
    for (const TToggle& t : toggles) {
        const QString key = QString::fromLatin1(t.key);
        const bool before = t.state();
        // The log is not cleared between toggles, so the count before the click is the base for
        // "exactly one more search".
        const int finds = int(Finds.size());
        // Cleared before each click, so the comparison below also fails if a toggle writes a
        // second key.
        Writes.clear();
        t.click();
        EXPECT_EQ(t.state(), !before) << t.key;
        EXPECT_EQ(Writes, QStringList{key}) << t.key;
        EXPECT_EQ(Settings[key], !before) << t.key;
        EXPECT_EQ(Finds.size(), finds + 1) << t.key << ": every option change searches again";
    }
    // The stored values come back on the next show.
    Bar->close();
    Open();
    EXPECT_FALSE(Bar->mCase->isChecked());
    EXPECT_TRUE(Bar->mWord->isChecked());
    EXPECT_TRUE(Bar->mSkipTags->isChecked());
    EXPECT_TRUE(Bar->mStartFromCursor->isChecked());
    EXPECT_TRUE(Bar->mHighlight->isChecked());
}

TEST_F(FindBarFixture, TextsComeFromTheLanguageFile)
{
    Open();
    // Pairs of the text found and the text wanted. As the reader returns section:key, a caption
    // taken from the wrong entry shows up by its number.
    const std::vector<std::pair<QString, QString>> texts = {
        {Bar->txtFind->toolTip(), QStringLiteral("Misc:267")},   {Bar->btnUp->toolTip(), QStringLiteral("Misc:268")},
        {Bar->btnDown->toolTip(), QStringLiteral("Misc:269")},   {Bar->btnOptions->toolTip(), QStringLiteral("Misc:270")},
        {Bar->btnClose->toolTip(), QStringLiteral("Misc:271")},  {Bar->mCase->toolTip(), QStringLiteral("Hints:291")},
        {Bar->mWord->toolTip(), QStringLiteral("Hints:290")},    {Bar->mHex->toolTip(), QStringLiteral("Hints:419")},
        {Bar->mSkipTags->text(), QStringLiteral("FindReplace:016")},
        {Bar->mHighlight->text(), QStringLiteral("FindReplace:169")},
        {Bar->mStartFromCursor->text(), QStringLiteral("FindReplace:190")},
    };
    for (const auto& [got, want] : texts) EXPECT_EQ(got, want);
    // The options menu opens with its right edge at the options button, as wide as its widest caption plus 50.
    QTest::mouseClick(Bar->btnOptions, Qt::LeftButton);
    QMenu* menu = Bar->ElPopupMenu1;
    ASSERT_TRUE(menu->isVisible());
    const QFontMetrics fm(Bar->font());
    // Only one caption is measured, so this is a lower bound: the widest one can make the menu
    // wider.
    EXPECT_GE(menu->width(), fm.horizontalAdvance(QStringLiteral("FindReplace:016")) + 50);
    // The left edge plus the minimum width ends exactly at the left edge of the button, in screen
    // coordinates.
    EXPECT_EQ(menu->geometry().left() + menu->minimumWidth(), Bar->btnOptions->mapToGlobal(QPoint(0, 0)).x());
    EXPECT_EQ(menu->geometry().top(), Bar->mapToGlobal(QPoint(0, Bar->btnOptions->height() + 7)).y());
    menu->close();
    // These two captions are fixed signs and do not come from the language file; only their hints
    // do.
    EXPECT_EQ(Bar->mCase->text(), QStringLiteral(" ^"));
    EXPECT_EQ(Bar->mWord->text(), QStringLiteral(" W"));
}

TEST_F(FindBarFixture, TypingSearchesAndFillsTheFindAllListWithTheOptions)
{
    Open();
    // Set without a click, as only the passing on of the option to the find-all list matters here.
    Bar->mCase->setChecked(true);
    Type(QStringLiteral("An"));
    EXPECT_EQ(Bar->FindText(), QStringLiteral("An"));
    EXPECT_EQ(Finds, (QStringList{QStringLiteral("A"), QStringLiteral("An")})) << "one search per keystroke";
    EXPECT_EQ(Marks(), QStringList{QStringLiteral("An")});
    EXPECT_TRUE(Memo->FindAllOptions().bCase);
    EXPECT_FALSE(Memo->FindAllOptions().bWord);
    EXPECT_TRUE(Bar->FoundText());
    // Two characters were typed, so the second Backspace leaves the box empty, which clears the
    // list and the found state.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    EXPECT_TRUE(Marks().isEmpty()) << "an empty text highlights nothing";
    EXPECT_EQ(Bar->FindText(), QString());
    EXPECT_FALSE(Bar->FoundText());
}

TEST_F(FindBarFixture, HexInputInTheHexViewSearchesWholeCharacters)
{
    // In the hex view the hex toggle shows in place of whole words, case cannot be changed, and
    // the input is read as hex from the start.
    Memo->SetHexView(true);
    Open();
    EXPECT_FALSE(Bar->mHex->isHidden());
    EXPECT_TRUE(Bar->mWord->isHidden());
    EXPECT_FALSE(Bar->mCase->isEnabled());
    EXPECT_TRUE(Bar->mHex->isChecked());
    Finds.clear();
    // Outside binary mode four digits make one character. 0, 00 and 004 are incomplete, and the 1
    // that follows completes 0041, the code of a capital A.
    for (const char* digit : {"0", "0", "4"}) {
        Type(QString::fromLatin1(digit));
        EXPECT_TRUE(Finds.isEmpty()) << "an incomplete group does not search";
        EXPECT_TRUE(Marks().isEmpty()) << "an incomplete group does not highlight";
    }
    Type(QStringLiteral("1"));
    EXPECT_EQ(Bar->FindText(), QStringLiteral("A"));
    EXPECT_EQ(Finds, QStringList{QStringLiteral("A")});
    EXPECT_EQ(Marks(), QStringList{QStringLiteral("A")}) << "every capital A";
    // Only hex digits are taken.
    Type(QStringLiteral("zG-"));
    EXPECT_EQ(Bar->txtFind->text(), QStringLiteral("0041"));
    // The hex toggle off: the digits are text again and the old input is dropped.
    QTest::mouseClick(Bar->mHex, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), Bar->txtFind) << "a click on the bar keeps the keyboard in the edit box";
    EXPECT_FALSE(Bar->HexDown());
    EXPECT_EQ(Bar->txtFind->text(), QString());
    EXPECT_TRUE(Marks().isEmpty());
    // The same digits as before, now searched as they stand: four characters instead of one A.
    Type(QStringLiteral("0041"));
    EXPECT_EQ(Bar->FindText(), QStringLiteral("0041"));
}

TEST_F(FindBarFixture, HexInputInBinaryModeTakesTwoDigitsPerByte)
{
    // In binary mode a group is one byte, so 41 is already complete and gives 65, a capital A. The
    // single 4 before it must not search.
    Memo->SetBinaryMode(true);
    Memo->SetHexView(true);
    Open();
    Finds.clear();
    Type(QStringLiteral("4"));
    EXPECT_TRUE(Finds.isEmpty());
    Type(QStringLiteral("1"));
    ASSERT_EQ(Bar->FindText().size(), 1);
    EXPECT_EQ(Bar->FindText()[0].unicode(), 65);
    EXPECT_EQ(Finds.size(), 1);
    EXPECT_EQ(Marks(), QStringList{QStringLiteral("A")});
    // Without highlight-all (not to be changed in the hex view) the input still stands for its bytes.
    EXPECT_FALSE(Bar->mHighlight->isEnabled());
    Bar->close();
    // The option is disabled in the hex view and cannot be clicked, so it is turned off in the
    // stored settings, which the next show reads.
    Settings[QStringLiteral("IncrementHighlightAll")] = false;
    Open();
    // Two groups, 41 and 42, give AB. The text is converted even though nothing is marked.
    Type(QStringLiteral("4142"));
    EXPECT_EQ(Bar->FindText(), QStringLiteral("AB"));
    EXPECT_TRUE(Marks().isEmpty());
}

TEST(QFindHexToText, GroupsByModeAndRefusesBadDigits)
{
    struct TCase {
        const char* in;
        bool binary;
        QString out;
    };
    // Complete groups are converted and a rest is dropped: 0041004 gives A from 0041 and loses
    // 004, and 004 alone gives nothing. Input with a character that is no hex digit comes back
    // unchanged, as 00zz and 0x41 show.
    const std::vector<TCase> cases = {
        {"0041", false, QStringLiteral("A")},        {"00410042", false, QStringLiteral("AB")},
        {"004", false, QString()},                   {"0041004", false, QStringLiteral("A")},
        {"4142", true, QStringLiteral("AB")},        {"414", true, QStringLiteral("A")},
        {"20ac", false, QString(QChar(0x20AC))},     {"00zz", false, QStringLiteral("00zz")},
        {"0x41", false, QStringLiteral("0x41")},     {"", true, QString()},
    };
    for (const TCase& c : cases) EXPECT_EQ(HexToText(QString::fromLatin1(c.in), c.binary), c.out) << c.in;
}

TEST_F(FindBarFixture, HighlightAllOffEmptiesTheListAndOnWithoutTextAddsNothing)
{
    Open();
    Type(QStringLiteral("an"));
    ASSERT_EQ(Marks(), QStringList{QStringLiteral("an")});
    (void)Memo->grab();   // the painter marks the matches on their lines
    MenuClick(Bar->mHighlight);
    EXPECT_FALSE(Bar->mHighlight->isChecked());
    EXPECT_TRUE(Marks().isEmpty());
    // The paint above has put marks on the lines, so a FindId of 0 shows that switching off clears
    // the lines as well as the list.
    for (int i = 0; i < Memo->LineCount(); ++i) EXPECT_EQ(Memo->Lines()->GetLineAttribute(i)->FindId, 0) << i;
    MenuClick(Bar->mHighlight);
    EXPECT_EQ(Marks(), QStringList{QStringLiteral("an")}) << "on again with a text: the marks come back";

    // Empties the box with the option on. It is then switched off and on again, and turning it on
    // without a text must not add an empty entry.
    Bar->txtFind->selectAll();
    Key(Qt::Key_Delete);
    MenuClick(Bar->mHighlight);   // off
    MenuClick(Bar->mHighlight);   // on, with no text
    EXPECT_TRUE(Marks().isEmpty());
    // With highlight-all off typing searches but marks nothing.
    MenuClick(Bar->mHighlight);
    Type(QStringLiteral("A"));
    EXPECT_EQ(Bar->FindText(), QStringLiteral("A"));
    EXPECT_TRUE(Marks().isEmpty());
}

TEST_F(FindBarFixture, EnterAndDownSearchDownUpSearchesUpEscClosesAndEmptiesTheText)
{
    Open(QStringLiteral("an"));
    EXPECT_EQ(Bar->txtFind->text(), QStringLiteral("an"));
    EXPECT_EQ(Marks(), QStringList{QStringLiteral("an")}) << "the show runs the text change once";
    // Kept to show later that Page Down did not scroll through to the editor and move its caret.
    const int caret = Memo->CurY();
    // Return, Enter and Down search down, Up searches up. Open has cleared the log, so the entries
    // 0 to 3 follow the order of this list.
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down, Qt::Key_Up}) Key(k);
    ASSERT_EQ(Nexts.size(), 4u);
    EXPECT_TRUE(Nexts[0].down);
    EXPECT_TRUE(Nexts[1].down);
    EXPECT_TRUE(Nexts[2].down);
    EXPECT_FALSE(Nexts[3].down);
    EXPECT_EQ(Bar->txtFind->text(), QStringLiteral("an")) << "the keys are not typed";
    // Keys the edit box does not use stay in the bar.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Memo->CurY(), caret);
    // The buttons do the same as the keys.
    QTest::mouseClick(Bar->btnUp, Qt::LeftButton);
    QTest::mouseClick(Bar->btnDown, Qt::LeftButton);
    // The two clicks add entries 4 and 5 to the four from the keys: first up, then down.
    ASSERT_EQ(Nexts.size(), 6u);
    EXPECT_FALSE(Nexts[4].down);
    EXPECT_TRUE(Nexts[5].down);

    Key(Qt::Key_Escape);
    EXPECT_FALSE(Bar->isVisible());
    EXPECT_EQ(Bar->FindText(), QString());
    EXPECT_TRUE(Marks().isEmpty()) << "closing with highlight-all on removes the marks";
    EXPECT_EQ(QApplication::focusWidget(), Memo) << "the keyboard goes back to the editor";

    // The close button too, and a second show starts from the text the owner gives.
    Open(QStringLiteral("Beta"));
    EXPECT_EQ(Bar->txtFind->text(), QStringLiteral("Beta"));
    QTest::mouseClick(Bar->btnClose, Qt::LeftButton);
    EXPECT_FALSE(Bar->isVisible());
    EXPECT_EQ(Bar->FindText(), QString());
}

TEST_F(FindBarFixture, SitsAtTheTopRightOfTheTextAndBesideTheDocumentMap)
{
    Open();
    // The rectangle of the text area is the reference for the place of the bar, whose right edge
    // must meet its right edge.
    const QRect text = Memo->EditorRect(true, -1);
    EXPECT_EQ(Bar->y(), 1);
    EXPECT_EQ(Bar->x() + Bar->width(), text.x() + text.width());
    EXPECT_EQ(Bar->height(), Bar->txtFind->height() + 4);
    // The toolbar ends 5 pixels before the right edge of the bar, and the edit box is 10 pixels
    // narrower than the space to its left.
    EXPECT_EQ(Bar->RzToolbar1->x() + Bar->RzToolbar1->width(), Bar->width() - 5);
    EXPECT_EQ(Bar->txtFind->width(), Bar->RzToolbar1->x() - 10);
    // Anchored right: a wider editor takes the bar along.
    Memo->resize(800, 360);
    const QRect wide = Memo->EditorRect(true, -1);
    EXPECT_EQ(Bar->x() + Bar->width(), wide.x() + wide.width());

    Bar->close();
    // The document map and the DPI are set while the bar is closed, so that the next show places
    // it anew with both.
    Memo->SetShowDocumentMap(true);
    Memo->SetCurrentDPI(120);
    Open();
    const QRect r = Memo->EditorRect(true, -1);
    // The map is 180 pixels wide at 96 dpi, and 180 * 120 / 96 = 225. The bar moves left by that
    // much so that it does not cover the map.
    EXPECT_EQ(Bar->x(), r.x() + r.width() + Memo->GutterWidth() - Bar->width() - 225) << "180 map pixels at 120 dpi";

    Type(QStringLiteral("A"));
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    const QImage shot = Host.grab().toImage();
    // The environment variable chooses the folder for the picture; without it a subfolder of the
    // temporary directory is used. The result of the save is not checked, so a picture that cannot
    // be written does not fail the test.
    const QString dir = qEnvironmentVariableIsSet("QV_SHOT_DIR") ? qEnvironmentVariable("QV_SHOT_DIR")
                                                                 : QDir::tempPath() + QStringLiteral("/qv-shots");
    QDir().mkpath(dir);
    shot.save(dir + QStringLiteral("/find-bar.png"));
    // The bar is painted over the text, its edit box white.
    const QPoint inEdit = Bar->txtFind->geometry().center() + Bar->pos();
    // Samples two pixels above the centre and accepts a lightness over 200, so the exact shade of
    // white does not matter.
    EXPECT_EQ(shot.pixelColor(inEdit.x(), inEdit.y() - 2).lightness() > 200, true);
}

}  // namespace qfind_test
