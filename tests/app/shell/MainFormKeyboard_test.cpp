// The main window's keys: the action list's dispatch keeps keypad keys apart from their main-keyboard twins, and
// Customize keyboard writes the map after OK, keeping the old one when the write fails.
#include "MainFormFixture.h"

#include "app/settings/CustomKeyboard.h"
#include "app/shell/TimerPool.h"
#include "common/FileWrites.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <unistd.h>

namespace MainFormKeyboard_test {

QByteArray KbdBytes(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Root writes anywhere: the folder is made immutable instead.
void LockFolder(const QString& Folder, bool On) {
    if (::geteuid() == 0) QProcess::execute("chattr", {On ? "+i" : "-i", Folder});
    else QFile::setPermissions(Folder, On ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace MainFormKeyboard_test

using namespace MainFormKeyboard_test;

using TMainFormKeysFixture = TMainFormFixture;

TEST_F(TMainFormKeysFixture, KeypadKeysRunTheirOwnCommandsNeverTheirTwins) {
    auto form = Create();
    form->show();
    QApplication::setActiveWindow(form.get());
    TActionList* list = form->ActionList();
    int keypad = 0, digit = 0, shifted = 0, selectAll = 0;
    auto add = [&](const char* Name, Word Key, int& Count) {
        TQvAction* a = list->Add(Name, "Test", Name, QKeySequence(), [&Count] { ++Count; });
        list->SetActionShortCut(a, Key);
        form->addAction(a);
        return a;
    };
    // The bookmark commands' own Ctrl+1 and Ctrl+Shift+1 give way to the test's commands.
    for (const char* n : {"GotoBook1", "SetBook1"}) list->SetActionShortCut(list->Find(n), 0);
    TQvAction* kp = add("KeypadOneAction", scCtrl | (VK::NUMPAD0 + 1), keypad);
    add("DigitOneAction", scCtrl | '1', digit);
    add("ShiftedOneAction", scShift | scCtrl | '1', shifted);
    add("SelectAllTestAction", scCtrl | 'A', selectAll);
    auto* box = new QLineEdit(form.get());
    box->show();
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    QTest::keyClick(box, Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(keypad, 1);
    EXPECT_EQ(digit, 0);
    QTest::keyClick(box, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(keypad, 1);
    EXPECT_EQ(digit, 1);
    // Shift with a digit arrives as the shifted character; the stored form still names the digit key.
    QTest::keyClick(box, Qt::Key_Exclam, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(shifted, 1);
    // The focused control keeps the keys it claims for itself.
    box->setText("abc");
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectAll, 0);
    EXPECT_EQ(box->selectedText(), "abc");
    EXPECT_EQ(box->text(), "abc");  // and a claimed shortcut types nothing

    // With only the main-keyboard key assigned, the keypad key runs nothing.
    list->SetActionShortCut(kp, 0);
    QTest::keyClick(box, Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(keypad, 1);
    EXPECT_EQ(digit, 1);
}

TEST_F(TMainFormKeysFixture, CustomizeKeyboardWritesTheMapAfterOkAndKeepsItWhenTheWriteFails) {
    auto form = Create();
    form->TimerPool()->Fire(TTimerPool::Startup);
    ASSERT_TRUE(form->FCustomKeyboard);
    const QString map = Data + "/Data/Quillon.kbd";
    // The start hands the map to the writer thread.
    QvFileWrites::WaitFor(map);
    ASSERT_TRUE(QFileInfo::exists(map));
    std::function<void(TfrmCustomKeyboard&)> steps;
    form->OnExecDialog = [&](QDialog& d) {
        d.show();
        if (auto* k = dynamic_cast<TfrmCustomKeyboard*>(&d)) steps(*k);
        if (d.isVisible()) d.accept();
        return d.result();
    };
    steps = [](TfrmCustomKeyboard& k) {
        ASSERT_FALSE(k.ListView->selectedItems().isEmpty());
        EXPECT_EQ(k.ListView->selectedItems().first()->text(0), "SaveAction");
        QTest::keyClick(k.edNewShortcut2, Qt::Key_F7, Qt::ShiftModifier | Qt::ControlModifier);
        QTest::mouseClick(k.btnAssign2, Qt::LeftButton);
    };
    form->CustomizeKeyboard("SaveAction");
    const QByteArray bytes = KbdBytes(map);
    EXPECT_TRUE(bytes.startsWith("[DEFAULT]\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nSaveAction=Ctrl+S Shift+Ctrl+F7\r\n"));
    EXPECT_TRUE(form->FCustomKeyboard->FunctionList.empty());  // released after the save

    // A folder that cannot be written: the message names the file and the old map stays.
    QStringList messages;
    form->OnShowMessage = [&](const QString& Text) { messages << Text; };
    steps = [](TfrmCustomKeyboard& k) {
        QTest::keyClick(k.edNewShortcut2, Qt::Key_F8, Qt::ShiftModifier | Qt::ControlModifier);
        QTest::mouseClick(k.btnAssign2, Qt::LeftButton);
    };
    LockFolder(Data + "/Data", true);
    form->CustomizeKeyboard("SaveAction");
    LockFolder(Data + "/Data", false);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(map)) << messages.first().toStdString();
    EXPECT_EQ(KbdBytes(map), bytes);
    // The changed key holds for the run all the same.
    EXPECT_EQ(form->FindAction("SaveAction")->SecondaryShortCuts(), QStringList{"Shift+Ctrl+F8"});
}
