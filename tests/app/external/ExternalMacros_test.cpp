// The separate window's Macro menu and its recording commands on the main window with a real document: the macro
// items from a list file the test writes (a key, no key, a key text that is no number), rebuilt without leftovers;
// quick recording typed in the window's editor, stopped, listed in both windows' menus and played back as one undo
// step.
#include "tests/app/search/SearchFixture.h"

#include "app/datafolder/DataFolder.h"
#include "app/documents/Documents.h"
#include "app/external/ExternalMemoForm.h"
#include "app/shell/MainForm.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>

namespace ExternalMacros_test {

struct ExternalMacrosTest : SearchFixture::TSearchFixture {
    TExternalMemoForm* Window(TQvDocumentMemo* M)
    {
        TExternalMemoForm* W = Form->OpenInNewWindow(TDocuments::SheetOf(M), 0, false, QPoint(400, 300));
        EXPECT_TRUE(W && QTest::qWaitForWindowExposed(W));
        QApplication::setActiveWindow(W);
        M->setFocus();
        QApplication::processEvents();
        return W;
    }
    QString ListFile() const { return GetUserDataFolder() + "/Data/Macros/_macrolist.txt"; }
    void WriteList(const QByteArray& Lines)
    {
        QDir().mkpath(GetUserDataFolder() + "/Data/Macros");
        QFile F(ListFile());
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Lines);
    }
    static QStringList MacroItems(TExternalMemoForm* W, const char* MenuName = "emMacro")
    {
        QStringList Out;
        bool After = false;
        for (QAction* A : W->Menu(QString::fromLatin1(MenuName))->actions()) {
            if (A->property("qvMenuItem").toString() == "MacroDevider") {
                After = true;
                continue;
            }
            if (After)
                Out << A->text() + u'|' + A->shortcut().toString() + (A->isChecked() ? "|*" : "");
        }
        return Out;
    }
};

}  // namespace ExternalMacros_test

using ExternalMacros_test::ExternalMacrosTest;

TEST_F(ExternalMacrosTest, TheMacroItemsFromTheListAndTheirKeys)
{
    WriteList("Wrap|16468\r\nPlain\r\na|b|5\r\n");
    TQvDocumentMemo* M = Doc("alpha");
    TExternalMemoForm* W = Window(M);
    ASSERT_TRUE(W);
    EXPECT_EQ(MacroItems(W), (QStringList{"Wrap|Ctrl+T", "Plain|", "a|"}));
    ASSERT_EQ(W->MacroActions().size(), 1);
    QAction* A = W->MacroActions().first();
    EXPECT_EQ(A->property("Category").toString(), "UserMacro");
    EXPECT_EQ(A->statusTip(), QString(QChar(0xA4)));
    EXPECT_EQ(A->property("Tag").toInt(), 0);
    EXPECT_EQ(A->shortcut(), QKeySequence("Ctrl+T"));
    W->LoadMacroMenu();
    W->LoadMacroMenu();
    EXPECT_EQ(MacroItems(W).size(), 3);
    EXPECT_EQ(W->MacroActions().size(), 1);
    // A missing list leaves the fixed items alone.
    QFile::remove(ListFile());
    W->LoadMacroMenu();
    EXPECT_TRUE(MacroItems(W).isEmpty());
    EXPECT_TRUE(W->MacroActions().isEmpty());
}

TEST_F(ExternalMacrosTest, QuickRecordStopAndPlayInTheWindowsEditor)
{
    TQvDocumentMemo* M = Doc("");
    TExternalMemoForm* W = Window(M);
    ASSERT_TRUE(W);
    ASSERT_TRUE(W->RunAction("MacroQuickRecAction"));
    EXPECT_TRUE(M->RecordMacro());
    QTest::keyClicks(M, "ab");
    QTest::keyClick(M, Qt::Key_Return);
    ASSERT_TRUE(W->RunAction("MacroStopAction"));
    EXPECT_FALSE(M->RecordMacro());
    EXPECT_FALSE(Form->FMacroRecording);
    QFile F(ListFile());
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    const QString List = QString::fromUtf8(F.readAll());
    EXPECT_EQ(List.count("_QuickMacro"), 1) << List.toStdString();
    EXPECT_EQ(MacroItems(W).size(), 1);
    EXPECT_TRUE(MacroItems(W).value(0).startsWith("_QuickMacro|")) << MacroItems(W).join(' ').toStdString();
    EXPECT_TRUE(MacroItems(W).value(0).endsWith("|*")) << "the loaded macro carries the mark";
    // The main window's Macros menu lists it too.
    bool Listed = false;
    if (QMenu* Main = Form->Menu("MacrosMenu"))
        for (QAction* A : Main->actions())
            Listed = Listed || A->text().contains("_QuickMacro");
    EXPECT_TRUE(Listed);

    ASSERT_TRUE(W->RunAction("MacroPlayAction"));
    EXPECT_EQ(M->Text(), "ab\r\nab\r\n");
    M->Undo();
    EXPECT_EQ(M->Text(), "ab\r\n");
}

// Stop and Play are enabled only when they can act; a second quick record stops the recording, as the key does in
// the main window.
TEST_F(ExternalMacrosTest, StopAndPlayAreEnabledOnlyWhenTheyCanActAndQuickRecordToggles)
{
    TQvDocumentMemo* M = Doc("");
    TExternalMemoForm* W = Window(M);
    ASSERT_TRUE(W);
    const auto On = [W](const char* Name) {
        W->UpdateActions();
        return W->Action(QString::fromLatin1(Name))->isEnabled();
    };
    Form->FMacroName.clear();
    EXPECT_FALSE(On("MacroStopAction"));
    EXPECT_FALSE(On("MacroPlayAction")) << "no macro to play yet";
    EXPECT_TRUE(On("MacroQuickRecAction"));
    ASSERT_TRUE(W->RunAction("MacroQuickRecAction"));
    ASSERT_TRUE(M->RecordMacro());
    EXPECT_TRUE(On("MacroStopAction"));
    EXPECT_FALSE(On("MacroPlayAction"));
    EXPECT_FALSE(On("MacroRecAction"));
    EXPECT_TRUE(On("MacroQuickRecAction"));
    QTest::keyClicks(M, "q");
    // The play key waits with its command: no line break in the text.
    ASSERT_FALSE(W->Action("MacroPlayAction")->shortcuts().isEmpty());
    const QKeyCombination play = W->Action("MacroPlayAction")->shortcuts().first()[0];
    QTest::keyClick(M, play.key(), play.keyboardModifiers());
    EXPECT_EQ(M->Text(), "q");
    ASSERT_TRUE(W->RunAction("MacroQuickRecAction"));
    EXPECT_FALSE(M->RecordMacro());
    EXPECT_FALSE(Form->FMacroRecording);
    EXPECT_FALSE(On("MacroStopAction"));
    EXPECT_TRUE(On("MacroPlayAction"));
    ASSERT_TRUE(W->RunAction("MacroPlayAction"));
    EXPECT_EQ(M->Text(), "qq");
}
