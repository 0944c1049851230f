// The keyboard dialog through real key events: what a shortcut box captures, who holds a pressed key, Assign
// and Remove on both shortcuts, the find box's filter, Cancel keeping the live changes and the stored size.
#include "KeyboardActionsFake.h"

#include "app/settings/CustomKeyboard.h"
#include "common/MemIni.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace CustomKeyboard_test {

// Modifier bits that are OR-ed with a key code to form a primary shortcut: kDlgCtrl | 'S' shows in
// the dialog as Ctrl+S.
constexpr Word kDlgCtrl = scCtrl, kDlgShift = scShift;

// SetUp fills a settings file and a fake set of actions, Run hands both to the dialog and plays
// the user's steps, and the tests then read the widgets, the live actions in Acts or the settings
// in Ini. The dialog gets Ini as a raw pointer and Acts by reference, so both stay alive in the
// fixture for as long as it does.
class TCustomKeyboardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no step runs without a
        // settings file.
        ASSERT_TRUE(Dir.isValid());
        Ini = std::make_unique<TMemIniFileW>(Dir.filePath("settings.ini"), 1200);
        Ini->WriteString("Customize", "Browser1", "/usr/bin/firefox");
        Ini->WriteString("Customize", "Browser1Shortcut", "Shift+F12");
        Ini->WriteString("Customize", "Browser1Name", "Firefox");
        Ini->WriteString("Customize", "Browser2", "");  // an empty entry holds nothing
        // This key belongs to the empty entry above. The holder test presses Shift+F7 and expects
        // it to be free.
        Ini->WriteString("Customize", "Browser2Shortcut", "Shift+F7");
        // The order of these calls fixes the indices the tests use: Items[0] is SaveAction, [1]
        // OpenFileAction, [2] CopyAction and [3] ZoomInAction. Add new actions at the end.
        Acts.Add("SaveAction", kDlgCtrl | 'S', 0, "Save the &document");
        Acts.Add("OpenFileAction", kDlgCtrl | 'O', 0, " Open a file ");
        Acts.Add("CopyAction", kDlgCtrl | 'C', 0, "Copy", {"Ctrl+Ins"});
        Acts.Add("ZoomInAction", kDlgCtrl | VK::ADD, 0, "Zoom in", {"Ctrl+Num 1"});
        // From here on the actions stay out of the dialog's list, yet their keys count as taken: a
        // test expects to see them named as holders but not robbed.
        Acts.Add("ClipAction0", kDlgShift | kDlgCtrl | '1', -3, "TextClip");
        Acts.Add("ClosePageAction", kDlgCtrl | 'W', -1, " Close page ");
        // Function key codes are consecutive, so F1 + 10 is F11 and F1 + 11 is F12, the two keys
        // pressed in the holder test.
        Acts.Add("ToolAction1", VK::F1 + 10, 1, "#");
        Acts.Add("MacroAction0", VK::F1 + 11, 0, "¤");
        // It has no key of its own; Shift+F12 reaches it through Browser1Shortcut in the settings.
        Acts.Add("BrowserAction1", 0, -10, "Browser");
        Dialog.Settings = Ini.get();
        // Reads Dpi at the time of the call, so a test can still change it after SetUp, as long as
        // it does so before Run.
        Dialog.MonitorDpi = [this] { return Dpi; };
    }
    // Runs Execute with Steps in place of the modal loop; true when it closed with OK.
    bool Run(const QString& Name, const std::function<void()>& Steps) {
        // The handler refers to the caller's Steps and is good only during this Execute. It stays
        // set afterwards, and the next Run replaces it before the dialog is executed again.
        Dialog.OnExec = [&](QDialog& d) {
            d.show();
            Steps();
            // Steps that clicked OK or Cancel have already hidden the dialog, and their result
            // stands. A dialog still open is rejected, so Run gives true only if a step accepted
            // it.
            if (d.isVisible()) d.reject();
            return d.result();
        };
        return Dialog.Execute(Acts, Name);
    }
    // Returns the names in display order, so comparing them checks the sorting too. Hidden items
    // would be counted as well: the filter tests pass only when the other rows are really gone
    // from the tree.
    QStringList Rows() const {
        QStringList names;
        for (int i = 0; i < Dialog.ListView->topLevelItemCount(); ++i)
            names << Dialog.ListView->topLevelItem(i)->text(0);
        return names;
    }
    // Compares names with case and gives null when there is no such row. The tests dereference the
    // result unchecked, so ask only for a name that is listed at that moment. They look the row up
    // again each time instead of keeping the item.
    QTreeWidgetItem* Row(const QString& Name) const {
        for (int i = 0; i < Dialog.ListView->topLevelItemCount(); ++i)
            if (Dialog.ListView->topLevelItem(i)->text(0) == Name) return Dialog.ListView->topLevelItem(i);
        return nullptr;
    }
    void Select(const QString& Name) { Dialog.ListView->setCurrentItem(Row(Name)); }
    static void Press(QWidget* Box, Qt::Key Key, Qt::KeyboardModifiers Mods = {}) { QTest::keyClick(Box, Key, Mods); }

    // Members are destroyed in reverse order: the dialog goes first, then the actions and settings
    // it points to, and the directory with the file last.
    QTemporaryDir Dir;
    std::unique_ptr<TMemIniFileW> Ini;
    TFakeKeyboardActions Acts;
    TfrmCustomKeyboard Dialog{nullptr};
    int Dpi = 96;
};

}  // namespace CustomKeyboard_test

using namespace CustomKeyboard_test;

TEST_F(TCustomKeyboardFixture, ListsOrdinaryCommandsSortedAndPreselectsTheNamedOne) {
    Run("saveaction", [&] {
        // Added as Save, Open, Copy, Zoom; listed by name. The columns are name, caption, primary
        // and secondary shortcut, and the caption loses its & mark.
        EXPECT_EQ(Rows(), QStringList({"CopyAction", "OpenFileAction", "SaveAction", "ZoomInAction"}));
        EXPECT_EQ(Row("SaveAction")->text(1), "Save the document");
        EXPECT_EQ(Row("CopyAction")->text(3), "Ctrl+Ins");
        EXPECT_EQ(Dialog.windowTitle(), "Customize keyboard");
        // The name is matched exactly: nothing is selected, both boxes stay disabled.
        EXPECT_TRUE(Dialog.ListView->selectedItems().isEmpty());
        EXPECT_FALSE(Dialog.edNewShortcut->isEnabled());
        EXPECT_FALSE(Dialog.edNewShortcut2->isEnabled());
    });
    Run("SaveAction", [&] {
        // A failed ASSERT leaves only this lambda; Run still closes the dialog afterwards.
        ASSERT_TRUE(Row("SaveAction")->isSelected());
        EXPECT_EQ(Dialog.edNewShortcut->text(), "Ctrl+S");
        EXPECT_TRUE(Dialog.edNewShortcut->isEnabled());
        EXPECT_TRUE(Dialog.btnRemove->isEnabled());
        EXPECT_FALSE(Dialog.btnRemove2->isEnabled());
        // The box shows the shortcut the action already has, which leaves nothing to assign until
        // a key is captured.
        EXPECT_FALSE(Dialog.btnAssign->isEnabled());
    });
}

TEST_F(TCustomKeyboardFixture, ShortcutBoxCapturesOnlyKeysThatCanFormAShortcut) {
    Run("SaveAction", [&] {
        QLineEdit* box = Dialog.edNewShortcut;
        struct TCase {
            Qt::Key Key;
            Qt::KeyboardModifiers Mods;
            const char* Text;  // what the box shows afterwards, "" when the key was ignored
        };
        // A character key needs Ctrl or Alt, and Shift alone is not enough, while F5 and Ins stand
        // by themselves. Modifier and lock keys give nothing, even with Ctrl held. Keypad digits
        // keep their "Num" prefix, and Shift is written before Ctrl.
        const TCase cases[] = {
            {Qt::Key_A, {}, ""},
            {Qt::Key_A, Qt::ShiftModifier, ""},
            {Qt::Key_Percent, Qt::ShiftModifier, ""},  // Shift+5
            {Qt::Key_3, Qt::KeypadModifier, ""},
            {Qt::Key_Semicolon, {}, ""},
            {Qt::Key_Control, Qt::ControlModifier, ""},
            {Qt::Key_Shift, Qt::ShiftModifier, ""},
            {Qt::Key_NumLock, {}, ""},
            {Qt::Key_CapsLock, Qt::ControlModifier, ""},
            {Qt::Key_F5, {}, "F5"},
            {Qt::Key_F5, Qt::ShiftModifier, "Shift+F5"},
            {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
            {Qt::Key_3, Qt::AltModifier | Qt::KeypadModifier, "Alt+Num 3"},
            {Qt::Key_Insert, {}, "Ins"},
            {Qt::Key_F7, Qt::ShiftModifier | Qt::ControlModifier, "Shift+Ctrl+F7"},
            {Qt::Key_Slash, Qt::ControlModifier, "Ctrl+/"},
            {Qt::Key_Tab, {}, ""},  // moves the focus
            {Qt::Key_Tab, Qt::ControlModifier, "Ctrl+Tab"},
        };
        for (const TCase& c : cases) {
            // An ignored key leaves the box as it was, so without this the text of the previous
            // case would remain and "" would prove nothing.
            box->clear();
            Press(box, c.Key, c.Mods);
            EXPECT_EQ(box->text(), c.Text) << c.Key;
        }
        // Typed characters never reach the box; Backspace empties it and disables Assign.
        box->setText("F5");
        QTest::keyClicks(box, "xyz");
        EXPECT_EQ(box->text(), "F5");
        // Turns Assign on first, so that the check after Backspace sees it go off.
        Press(box, Qt::Key_F8, Qt::ControlModifier);
        EXPECT_TRUE(Dialog.btnAssign->isEnabled());
        Press(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), "");
        EXPECT_FALSE(Dialog.btnAssign->isEnabled());
        EXPECT_FALSE(Dialog.lblAssignedTo->isVisibleTo(&Dialog));
    });
}

TEST_F(TCustomKeyboardFixture, EscInAShortcutBoxCancelsTheDialog) {
    // The key goes to the box itself, which must let Escape through to the dialog instead of
    // capturing it.
    const bool ok = Run("SaveAction", [&] { Press(Dialog.edNewShortcut2, Qt::Key_Escape); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Dialog.FunctionList.empty());
}

TEST_F(TCustomKeyboardFixture, PressedKeyNamesItsHolderAndWhetherItCanBeTaken) {
    Run("SaveAction", [&] {
        struct TCase {
            Qt::Key Key;
            Qt::KeyboardModifiers Mods;
            const char* Owner;
            bool CanAssign;
        };
        // A key can be taken from an action in the list, whether it is the primary or the
        // secondary there, but not from the others. Qt reports Shift+Ctrl+1 as the shifted
        // character, here Key_Exclam, and it must still be found as ClipAction0's key.
        const TCase cases[] = {
            {Qt::Key_O, Qt::ControlModifier, "OpenFileAction   (Open a file)", true},
            {Qt::Key_Insert, Qt::ControlModifier, "CopyAction   (Copy)", true},  // a secondary shortcut
            {Qt::Key_Exclam, Qt::ShiftModifier | Qt::ControlModifier, "Text Clips (ClipAction0)", false},
            {Qt::Key_W, Qt::ControlModifier, "ClosePageAction   (Close page)", false},
            {Qt::Key_F11, {}, "Tools (ToolAction1 caption)", false},
            {Qt::Key_F12, {}, "Macros (MacroAction0 caption)", false},
            {Qt::Key_F12, Qt::ShiftModifier, "Browsers (Firefox)", false},
            {Qt::Key_F7, Qt::ShiftModifier, "[Unassigned]", true},  // the empty browser entry holds nothing
            {Qt::Key_F7, Qt::ShiftModifier | Qt::ControlModifier, "[Unassigned]", true},
        };
        // Both boxes share one holder label but have an Assign button each. Nothing is assigned in
        // the loop, so the holders are the same for the second box.
        for (QLineEdit* box : {Dialog.edNewShortcut, Dialog.edNewShortcut2}) {
            QPushButton* assign = box == Dialog.edNewShortcut ? Dialog.btnAssign : Dialog.btnAssign2;
            for (const TCase& c : cases) {
                Press(box, c.Key, c.Mods);
                EXPECT_TRUE(Dialog.lblAssignedTo->isVisibleTo(&Dialog));
                EXPECT_EQ(Dialog.lblAssignedTo->text(), QString::fromUtf8(c.Owner));
                EXPECT_EQ(assign->isEnabled(), c.CanAssign) << c.Owner;
            }
        }
    });
}

TEST_F(TCustomKeyboardFixture, AssignTakesTheKeyFromItsOrdinaryHolder) {
    const bool ok = Run("SaveAction", [&] {
        Press(Dialog.edNewShortcut, Qt::Key_O, Qt::ControlModifier);
        QTest::mouseClick(Dialog.btnAssign, Qt::LeftButton);
        EXPECT_EQ(Row("SaveAction")->text(2), "Ctrl+O");
        EXPECT_EQ(Row("OpenFileAction")->text(2), "");
        // After an assignment the box is emptied although the action now has Ctrl+O. Assign
        // therefore goes off, while Remove stays on because there is a primary to remove.
        EXPECT_EQ(Dialog.edNewShortcut->text(), "");
        EXPECT_FALSE(Dialog.btnAssign->isEnabled());
        EXPECT_TRUE(Dialog.btnRemove->isEnabled());

        Press(Dialog.edNewShortcut2, Qt::Key_Insert, Qt::ControlModifier);
        QTest::mouseClick(Dialog.btnAssign2, Qt::LeftButton);
        EXPECT_EQ(Row("SaveAction")->text(3), "Ctrl+Ins");
        EXPECT_EQ(Row("CopyAction")->text(3), "");
        EXPECT_TRUE(Dialog.btnRemove2->isEnabled());
        QTest::mouseClick(Dialog.btnCancel, Qt::LeftButton);
    });
    // Cancel skips only the saving: the live actions keep the changes.
    EXPECT_FALSE(ok);
    EXPECT_EQ(Acts.Items[0].Primary, kDlgCtrl | 'O');
    EXPECT_EQ(Acts.Items[0].Secondary, QStringList{"Ctrl+Ins"});
    EXPECT_EQ(Acts.Items[1].Primary, 0);
    // CopyAction loses just the secondary that was taken; its primary is untouched.
    EXPECT_EQ(Acts.Items[2].Primary, kDlgCtrl | 'C');
    EXPECT_TRUE(Acts.Items[2].Secondary.isEmpty());
}

TEST_F(TCustomKeyboardFixture, RemovingThePrimaryPromotesTheKeypadSecondary) {
    const bool ok = Run("ZoomInAction", [&] {
        EXPECT_EQ(Dialog.edNewShortcut->text(), "Ctrl+Num +");
        EXPECT_EQ(Dialog.edNewShortcut2->text(), "Ctrl+Num 1");
        QTest::mouseClick(Dialog.btnRemove, Qt::LeftButton);
        // The secondary is kept as text and the primary as a number, so the promotion converts it.
        // Losing the keypad part would show Ctrl+1 here.
        EXPECT_EQ(Row("ZoomInAction")->text(2), "Ctrl+Num 1");
        EXPECT_EQ(Row("ZoomInAction")->text(3), "");
        EXPECT_EQ(Dialog.edNewShortcut->text(), "Ctrl+Num 1");
        EXPECT_EQ(Dialog.edNewShortcut2->text(), "");
        EXPECT_TRUE(Dialog.btnRemove->isEnabled());
        EXPECT_FALSE(Dialog.btnRemove2->isEnabled());
        // Without a secondary left, Remove clears the primary and disables itself.
        QTest::mouseClick(Dialog.btnRemove, Qt::LeftButton);
        EXPECT_EQ(Row("ZoomInAction")->text(2), "");
        EXPECT_FALSE(Dialog.btnRemove->isEnabled());
        QTest::mouseClick(Dialog.btnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(Acts.Items[3].Primary, 0);
    // value(0) gives an empty string for an empty list as well as for an empty first entry, so
    // both count as no secondary.
    EXPECT_EQ(Acts.Items[3].Secondary.value(0), "");
}

TEST_F(TCustomKeyboardFixture, FindBoxFiltersHalfASecondAfterTheLastChange) {
    Run(QString(), [&] {
        const QStringList all = Rows();
        QTest::keyClicks(Dialog.txtFind, "save");
        EXPECT_EQ(Dialog.txtFind->text(), "save");
        EXPECT_EQ(Rows(), all);  // not yet
        EXPECT_TRUE(Dialog.TimerUpdate->isActive());
        EXPECT_EQ(Dialog.TimerUpdate->interval(), 500);
        // Polls for up to five seconds instead of waiting exactly 500 ms, which a slow machine
        // could miss. qWait runs the event loop, without which the timer could not fire.
        for (QDeadlineTimer wait(5000); Rows() != QStringList{"SaveAction"} && !wait.hasExpired();) QTest::qWait(20);
        EXPECT_EQ(Rows(), QStringList{"SaveAction"});
        EXPECT_FALSE(Dialog.TimerUpdate->isActive());
        // Name, description and both shortcut texts, without case.
        const std::pair<const char*, QStringList> cases[] = {
            {"OPENFILE", {"OpenFileAction"}},
            {"the doc", {"SaveAction"}},
            {"ctrl+o", {"OpenFileAction"}},
            {"num 1", {"ZoomInAction"}},
            {"ins", {"CopyAction"}},
            {"nothing like it", {}},
        };
        for (const auto& [find, rows] : cases) {
            Dialog.txtFind->setText(find);
            // Filters at once instead of waiting for the timer. No events are processed in this
            // loop, so the timer cannot refill the list between the call and the check.
            Dialog.FillList();
            EXPECT_EQ(Rows(), rows) << find;
        }
    });
}

TEST_F(TCustomKeyboardFixture, SizeIsStoredAt96DpiAndScaledToTheMonitor) {
    Dpi = 144;
    // (Sizes that fit the test screen: a larger one is cut to the screen.)
    Ini->WriteInteger("Window", "CKBWidth", 500);
    Ini->WriteInteger("Window", "CKBHeight", 400);
    Run(QString(), [&] {
        EXPECT_EQ(Dialog.size(), QSize(750, 600));  // 500 x 400 at 144 dpi
        Dialog.resize(1000, 750);
    });
    // 1000 x 96 / 144 is 666.7, stored rounded as 667; cutting it would give 666. The height is
    // exact, 750 x 96 / 144 = 500. Run closes this dialog by rejecting it, so the size is stored
    // without OK too.
    EXPECT_EQ(Ini->ReadInteger("Window", "CKBWidth", 0), 667);
    EXPECT_EQ(Ini->ReadInteger("Window", "CKBHeight", 0), 500);
}
