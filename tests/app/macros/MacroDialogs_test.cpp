// The macro manager through real key and mouse events (offscreen), and the macro editor's Done and loading.
#include "app/macros/MacroDialogs.h"
#include "app/macros/MacroFiles.h"
#include "tests/QvMemoControl/control/MemoTestSupport.h"

#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Gives the dialog a fixed set of actions from which it finds and names the owner of a shortcut.
// The object owns the actions that Add makes. The setters do nothing, so the shortcuts stay as Add
// recorded them for the whole test.
class TFakeActions : public IKeyboardActions {
public:
    QList<QAction*> List;
    QHash<const QAction*, Word> Keys;
    QAction* Add(const char* Name, Word Key, const char* Hint = "", const char* Caption = "")
    {
        auto* a = new QAction(QString::fromUtf8(Caption), nullptr);
        a->setObjectName(QString::fromLatin1(Name));
        a->setToolTip(QString::fromUtf8(Hint));
        List << a;
        Keys[a] = Key;
        return a;
    }
    ~TFakeActions() override { qDeleteAll(List); }
    QList<QAction*> KeyActions() const override { return List; }
    QAction* FindKeyAction(const QString&) const override { return nullptr; }
    int ActionTag(const QAction*) const override { return 0; }
    QString ActionHint(const QAction* A) const override { return A->toolTip(); }
    QString ActionCaption(const QAction* A) const override { return A->text(); }
    Word ActionShortCut(const QAction* A) const override { return Keys.value(A); }
    void SetActionShortCut(QAction*, Word) override {}
    QStringList ActionSecondaryShortCuts(const QAction*) const override { return {}; }
    void SetActionSecondaryShortCuts(QAction*, const QStringList&) override {}
};

// A file that cannot be opened gives an empty array, the same as an empty file, so the tests ask
// QFile::exists where the difference matters.
QByteArray Read(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. WriteOnly empties an
// existing file first, so a second call replaces the content.
void Write(const QString& Path, const QByteArray& Bytes)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

struct MacroDialogTest : ::testing::Test {
    QTemporaryDir Tmp;
    QString Dir;
    TFakeActions Actions;
    QStringList Told;
    // Declared after Actions, Told and Tmp and so destroyed before them: the dialog holds a
    // pointer to Actions, and its message callback writes to Told.
    std::unique_ptr<TMacroDialog> Dlg;
    void SetUp() override
    {
        Dir = Tmp.path() + "/Macros/";
        QDir().mkpath(Dir);
        // 16461 is 0x4000 + 77, Ctrl with the letter M. This action has neither hint nor caption
        // and is shown by its object name; the next shows as Tools (Lint), and the last by its
        // caption without the & and the part after the tab.
        Actions.Add("PlayMacroAction", 16461);
        Actions.Add("Tool1", 0x4000 | 0x2000 | 'T', "#", "Lint");
        Actions.Add("DeleteSentenceAction", 0x4000 | 0x2000 | 'D', "", "Delete &sentence\tCtrl+Shift+D");
    }
    // The dialog learns the folder only from SavePath, so the list file is written and the path
    // set before it is shown. The events are handled at the end so that the rows have their places
    // when a test clicks them.
    void Open(bool Recording, const QByteArray& List)
    {
        Write(Dir + "_macrolist.txt", List);
        Dlg = std::make_unique<TMacroDialog>(&Actions, nullptr, TMacroTextLookup{});
        Dlg->Recording = Recording;
        Dlg->SavePath = Dir;
        Dlg->OnMessage = [this](const QString& T) { Told << T; };
        Dlg->show();
        QApplication::processEvents();
    }
    QTreeWidgetItem* Row(int I) const { return Dlg->TntListView1->topLevelItem(I); }
    void Click(int I)
    {
        QTreeWidget* v = Dlg->TntListView1;
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the tree widget. The row number is the place shown, not the place in the list file.
        const QRect r = v->visualItemRect(Row(I));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    }
    void Key(Qt::Key K, Qt::KeyboardModifiers M = {})
    {
        QTest::keyClick(Dlg->txtShortcut, K, M);
    }
};

}  // namespace

TEST_F(MacroDialogTest, ShortcutBoxAndOwners)
{
    // Rows are sorted without regard to case: row 0 is other and row 1 is Wrap, although the file
    // names Wrap first. By character codes W would come before o.
    Open(false, "Wrap|0\r\nother|0\r\n");
    Click(0);
    ASSERT_TRUE(Dlg->txtShortcut->isEnabled());
    Dlg->txtShortcut->setFocus();
    Key(Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(Dlg->txtShortcut->text(), ShortCutToKeyText(16461));
    EXPECT_EQ(Dlg->lblAssignedTo->text(), "PlayMacroAction");
    // A shortcut that a command owns cannot be given to a macro. One that another macro has can
    // be, and then moves, as the end of this test shows.
    EXPECT_FALSE(Dlg->btnAssign->isEnabled());
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Dlg->txtShortcut->text(), "");
    Key(Qt::Key_A);
    Key(Qt::Key_5, Qt::ShiftModifier);
    EXPECT_EQ(Dlg->txtShortcut->text(), "") << "letters and shifted digits are ignored";
    Key(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Dlg->lblAssignedTo->text(), "Tools (Lint)");
    // A command is named by its caption, as the menus show it, not by its internal name.
    Key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Dlg->lblAssignedTo->text(), "Delete sentence");
    EXPECT_FALSE(Dlg->btnAssign->isEnabled());
    Key(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Dlg->lblAssignedTo->text(), "[Unassigned]");
    ASSERT_TRUE(Dlg->btnAssign->isEnabled());
    EXPECT_FALSE(Dlg->btnRemove->isEnabled());
    QTest::mouseClick(Dlg->btnAssign, Qt::LeftButton);
    const QString f7 = Dlg->txtShortcut->text();
    EXPECT_EQ(Row(0)->text(2), f7);
    // Assigned: Assign has nothing more to do, the shortcut can be removed; removed, neither.
    EXPECT_FALSE(Dlg->btnAssign->isEnabled());
    EXPECT_TRUE(Dlg->btnRemove->isEnabled());
    QTest::mouseClick(Dlg->btnRemove, Qt::LeftButton);
    EXPECT_EQ(Row(0)->text(2), "");
    EXPECT_FALSE(Dlg->btnAssign->isEnabled());
    EXPECT_FALSE(Dlg->btnRemove->isEnabled());
    Dlg->txtShortcut->setFocus();
    Key(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::mouseClick(Dlg->btnAssign, Qt::LeftButton);
    EXPECT_EQ(Row(0)->text(2), f7);
    EXPECT_EQ(Read(Dir + "_macrolist.txt"), "other|" + QByteArray::number(KeyTextToShortCut(f7)) + "\r\nWrap|0\r\n") << "the list is sorted as the rows are";
    // Assigning a shortcut another row has moves it.
    Click(1);
    Dlg->txtShortcut->setFocus();
    Key(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::mouseClick(Dlg->btnAssign, Qt::LeftButton);
    EXPECT_EQ(Row(1)->text(2), f7);
    EXPECT_EQ(Row(0)->text(2), "");
}

TEST_F(MacroDialogTest, DeleteRecordAndListedNames)
{
    Write(Dir + "a.b.mcr", "4 0 \r\n");
    Write(Dir + "gone.mcr", "4 0 \r\n");
    Open(true, "a.b|16461\r\ngone|0\r\n");
    EXPECT_EQ(Row(0)->text(1), "a.b") << "a listed name is shown as it stands";
    Click(1);
    QTest::mouseClick(Dlg->btnDelete, Qt::LeftButton);
    EXPECT_EQ(Dlg->TntListView1->topLevelItemCount(), 1);
    EXPECT_FALSE(QFile::exists(Dir + "gone.mcr"));
    // Record mode: the added name is returned even with another row selected.
    QTest::keyClicks(Dlg->txtName, "new.one/x");
    EXPECT_EQ(Dlg->txtName->text(), "newonex") << "typed names are filtered";
    QTest::mouseClick(Dlg->btnAdd, Qt::LeftButton);
    Click(0);
    QTest::mouseClick(Dlg->btnRecord, Qt::LeftButton);
    EXPECT_EQ(Dlg->result(), QDialog::Accepted);
    EXPECT_EQ(Dlg->MacroName(), "newonex");
    // The deleted macro is gone from the list, a.b keeps its shortcut, and the added name enters
    // with 0, no shortcut.
    EXPECT_EQ(Read(Dir + "_macrolist.txt"), "a.b|16461\r\nnewonex|0\r\n");
    EXPECT_TRUE(QFile::exists(Dir + "a.b.mcr"));
}

TEST_F(MacroDialogTest, RenameRefusesBadAndExistingNames)
{
    Write(Dir + "one.mcr", "1 0 1\r\n");
    Write(Dir + "two.mcr", "1 0 2\r\n");
    Open(false, "one|0\r\ntwo|0\r\n");
    const QByteArray list = Read(Dir + "_macrolist.txt");
    // x|y contains the character that separates name and shortcut in the list file, ../x and a/b
    // lead to other folders, and two is already taken.
    for (const char* bad : {"x|y", "../x", "two", "a/b"}) {
        Click(0);
        // The callback takes the place of the name prompt; what it returns counts as the user's
        // answer.
        Dlg->OnAskName = [bad](const QString&) { return QString::fromUtf8(bad); };
        Told.clear();
        QTest::mouseClick(Dlg->btnRename, Qt::LeftButton);
        // A refusal gives one message and leaves the row, the list and both files as they were. A
        // rename done by half would leave a list entry without its file or overwrite the other
        // macro.
        EXPECT_EQ(Told.size(), 1) << bad;
        EXPECT_EQ(Row(0)->text(1), "one") << bad;
        EXPECT_EQ(Read(Dir + "_macrolist.txt"), list) << bad;
        EXPECT_EQ(Read(Dir + "one.mcr"), "1 0 1\r\n") << bad;
        EXPECT_EQ(Read(Dir + "two.mcr"), "1 0 2\r\n") << bad;
    }
    EXPECT_EQ(Dlg->RenamePrompt(), "New name of the macro:");
    Click(0);
    Dlg->OnAskName = [](const QString&) { return QStringLiteral("three"); };
    QTest::mouseClick(Dlg->btnRename, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(Dir + "three.mcr"));
    EXPECT_FALSE(QFile::exists(Dir + "one.mcr"));
}

TEST(MacroEditorDialog, CompletionListOfEveryCommand)
{
    QTemporaryDir tmp;
    TMacroEditorDlg dlg({}, nullptr, tmp.path());
    // The dialog is never shown: constructing it is enough to write the completion list to
    // temp/QvMacro.ini below the folder passed in.
    QFile f(tmp.path() + "/temp/QvMacro.ini");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    TMacroFileEncoding enc;
    const QString ini = DecodeMacroText(bytes, enc).join(u'\n');
    EXPECT_TRUE(ini.contains("1=cmdInsertChar|cmdInsertChar+3")) << ini.left(200).toStdString();
    EXPECT_TRUE(ini.contains("134=cmdSortUniqueDesc|cmdSortUniqueDesc+3"));
    ASSERT_TRUE(dlg.memo->SyntaxStyles());
    EXPECT_EQ(dlg.memo->SyntaxStyles()->SyntaxName, "QvMacro");
    EXPECT_EQ(dlg.memo->SyntaxStyles()->KeyWords.size(), 4u);
}

TEST(MacroEditorDialog, EscapeInTheEditorCancels)
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/m.mcr";
    Write(path, "0 0 a\r\n");
    TMacroEditorDlg dlg({});
    dlg.FilePath = path;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.memo->setFocus();
    // The edit comes first, so that there is something to discard. Escape then goes to the memo,
    // which has the focus, and must still close the dialog.
    QTest::keyClick(dlg.memo, Qt::Key_X);
    QTest::keyClick(dlg.memo, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(Read(path), "0 0 a\r\n") << "nothing is written";
}

TEST(MacroEditorDialog, DoneChecksAndLoadRefusesBadFiles)
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/m.mcr";
    Write(path, "0 0 a\r\n0 0 b\r\n4 0 \r\n");
    QStringList told;
    {
        TMacroEditorDlg dlg({});
        dlg.FilePath = path;
        dlg.OnMessage = [&told](const QString& T) { told << T; };
        ASSERT_TRUE(dlg.LoadFile());
        // The file stores a command as a number, the editor shows it as a word: 0 is cmdInsertChar
        // with its text in quotes, 4 is cmdNewLine.
        EXPECT_EQ(dlg.memo->MemoText(), "cmdInsertChar\t\"a\"\r\ncmdInsertChar\t\"b\"\r\ncmdNewLine\r\n");
        dlg.memo->SetText("loop_x\t3\r\ncmdInsertString\t\"x\"\r\nend_loop\r\nnoSuch\r\n");
        EXPECT_FALSE(dlg.Done());
        // CurY counts from 0, so 3 is the fourth line, the one with noSuch.
        EXPECT_EQ(dlg.memo->CurY(), 3) << "the caret goes to the bad line";
        EXPECT_EQ(told.size(), 1);
        EXPECT_EQ(Read(path), "0 0 a\r\n0 0 b\r\n4 0 \r\n") << "nothing is written";
        dlg.memo->SetText("loop_x\t3\r\ncmdInsertString\t\"x\"\r\nend_loop\r\n");
        EXPECT_TRUE(dlg.Done());
        // Words become numbers again: loop_x with 3 is written as 108 3, cmdInsertString as 1 0
        // and its text, end_loop as 109 0.
        EXPECT_EQ(Read(path), "108 3 \r\n1 0 x\r\n109 0 \r\n");
    }
    // The second line has zz where a number belongs. The message names that line counted from 1,
    // unlike CurY.
    Write(path, "4 0 \r\nzz 0 \r\n");
    told.clear();
    TMacroEditorDlg dlg({});
    dlg.FilePath = path;
    dlg.OnMessage = [&told](const QString& T) { told << T; };
    EXPECT_FALSE(dlg.LoadFile());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("2"));
    // After a refused load Done must refuse too; otherwise the editor's content, which never came
    // from this file, would replace it.
    EXPECT_FALSE(dlg.Done());
    EXPECT_EQ(Read(path), "4 0 \r\nzz 0 \r\n");
}
