/*
 * Drives an editable combo box with simulated keys and checks its text, cursor, selection and the
 * clipboard. The fixture attaches the key handler and connects its hooks to plain flags and a
 * counter, so a test switches mode by setting RegEx or Hex. Tabs and line breaks appear in the
 * field as two-character marks, which the editing keys must treat as one unit. The tests share the
 * application's clipboard, so each one sets the content it reads.
 */
#include "app/search/fields/SearchFieldKeys.h"
#include "app/search/fields/SearchHistory.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace SearchFieldKeys_test {
// A mark is U+001F followed by a visible sign, so it takes up two cursor positions.
const QString KeysTab = QStringLiteral("\x1F\u00BB");
const QString KeysBr = QStringLiteral("\x1F\u00A6");

class SearchFieldKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Combo.setEditable(true);
        Keys = new TSearchFieldKeys(&Combo);
        // The hooks read the flags when called, so a mode change in the middle of a test takes
        // effect without a new handler.
        Keys->RegExMode = [this] { return RegEx; };
        Keys->HexMode = [this] { return Hex; };
        Keys->OnPasted = [this] { ++Pasted; };
        Combo.show();
        QApplication::setActiveWindow(&Combo);
        Combo.setFocus();
    }
    QLineEdit* Edit() { return Combo.lineEdit(); }
    void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) { QTest::keyClick(&Combo, K, M); }

    QComboBox Combo;
    TSearchFieldKeys* Keys = nullptr;
    bool RegEx = false, Hex = false;
    int Pasted = 0;
};
}  // namespace SearchFieldKeys_test

using namespace SearchFieldKeys_test;

TEST_F(SearchFieldKeysTest, MultiLinePasteShowsMarksAndLeavesTheClipboard)
{
    auto* Mime = new QMimeData;
    Mime->setText(QStringLiteral("a\tb\r\nc"));
    // The HTML part is a witness: it would be lost if the paste put a converted plain text back on
    // the clipboard.
    Mime->setHtml(QStringLiteral("<b>kept</b>"));
    QApplication::clipboard()->setMimeData(Mime);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Combo.currentText(), "a" + KeysTab + "b" + KeysBr + "c");
    EXPECT_EQ(Pasted, 1);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\tb\r\nc"));
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasHtml());
    // A text on one line is the field's own paste, tab and all.
    Edit()->clear();
    QApplication::clipboard()->setText(QStringLiteral("x\ty"));
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Combo.currentText(), QStringLiteral("x\ty"));
    EXPECT_EQ(Pasted, 1);
}

TEST_F(SearchFieldKeysTest, MarksAreOneCharacterForEditingKeys)
{
    const QString Text = "a" + KeysTab + "b" + KeysBr + "c";
    Edit()->setText(Text);
    Edit()->setCursorPosition(3);  // behind the tab mark
    // The tab mark fills positions 1 and 2, so one Backspace at 3 removes both characters and
    // leaves the cursor at 1.
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Combo.currentText(), "ab" + KeysBr + "c");
    EXPECT_EQ(Edit()->cursorPosition(), 1);
    Edit()->setCursorPosition(2);  // before the line-break mark
    Key(Qt::Key_Delete);
    EXPECT_EQ(Combo.currentText(), "abc");
    EXPECT_EQ(Edit()->cursorPosition(), 2);

    Edit()->setText(Text);
    Edit()->setCursorPosition(0);
    QList<int> Stops;
    for (int I = 0; I < 5; ++I) {
        Key(Qt::Key_Right);
        Stops << Edit()->cursorPosition();
    }
    // Positions 2 and 5 lie inside the marks and are skipped.
    EXPECT_EQ(Stops, (QList<int>{1, 3, 4, 6, 7}));
    Stops.clear();
    for (int I = 0; I < 5; ++I) {
        Key(Qt::Key_Left);
        Stops << Edit()->cursorPosition();
    }
    EXPECT_EQ(Stops, (QList<int>{6, 4, 3, 1, 0}));
    // The cursor is back at 0; two steps select three characters, the letter and the whole mark.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Edit()->selectedText(), "a" + KeysTab);
}

TEST_F(SearchFieldKeysTest, CopyAndCutConvertForTheClipboard)
{
    Edit()->setText("a" + KeysTab + "b");
    // Nothing is selected, so the whole field text is copied.
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\tb"));
    RegEx = true;
    Edit()->setText(QStringLiteral("x\\ty\\r\\n"));
    Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("x\ty\r\n"));
    // Three characters: x, the backslash and t. The cut puts x and a real tab on the clipboard,
    // and the rest keeps its escapes.
    Edit()->setSelection(0, 3);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("x\t"));
    EXPECT_EQ(Combo.currentText(), QStringLiteral("y\\r\\n"));
}

TEST_F(SearchFieldKeysTest, HexFilterDropsNonHexCharacters)
{
    Hex = true;
    // The g and the comma are dropped, the space stays.
    QTest::keyClicks(&Combo, "1g,A f");
    EXPECT_EQ(Combo.currentText(), "1A f");
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Combo.currentText(), "1A ");
    Hex = false;
    QTest::keyClicks(&Combo, "g");
    EXPECT_EQ(Combo.currentText(), "1A g");
}

TEST_F(SearchFieldKeysTest, UpRunsTheHistoryHookAndDeleteOnTheListDeletesTheEntry)
{
    int HistoryKeys = 0;
    Keys->OnHistoryKey = [&] {
        ++HistoryKeys;
        AddToComboMRU(Combo, 0, false);
    };
    Edit()->setText("typed");
    Key(Qt::Key_Down);
    EXPECT_EQ(HistoryKeys, 1);
    EXPECT_EQ(ComboCaptions(Combo), QStringList{"typed"});
    InsertComboEntry(Combo, 1, "other", SearchHistory::HistoryImage);
    Combo.showPopup();
    // Row 1 is made current so that Delete, sent to the list and not to the field, removes "other"
    // and leaves "typed".
    Combo.view()->setCurrentIndex(Combo.model()->index(1, 0));
    QTest::keyClick(Combo.view(), Qt::Key_Delete);
    EXPECT_EQ(ComboCaptions(Combo), QStringList{"typed"});
    Combo.hidePopup();
}
