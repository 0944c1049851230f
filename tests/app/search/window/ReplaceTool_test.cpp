// The floating replace tool window on the main window: handed over by the modal Replace, its buttons through real
// mouse clicks, its place kept relative to the main window.
#include "SearchWindowFixture.h"

#include "app/language/LanguageFile.h"

#include "app/search/MainSearch.h"
#include "app/search/window/ReplaceToolForm.h"
#include "app/shell/MainForm.h"

#include <QTimer>

namespace ReplaceTool_test {
using SearchWindowFixture::TSearchWindowFixture;
struct ReplaceToolTest : TSearchWindowFixture {
    void SetUp() override
    {
        TSearchWindowFixture::SetUp();
        const QString Eng = QvTestSourceDir() + "/InstallData/Language/eng.ini";
        Form->Helper()->FLanguage.Publish(Language::TLanguageTable::FromFile(Eng), Language::TLanguageTable::FromFile(Eng));
    }
    // The modal find/replace window's Replace with Find and Replace typed into its boxes.
    void ModalReplace(const QString& Find, const QString& Replace)
    {
        Ini().WriteBool("Search", "ModalWindow", true);
        bool Seen = false;
        QTimer::singleShot(0, Form.get(), [&] {
            TSearchModalForm* D = Form->SearchDlg;
            ASSERT_TRUE(D && D->isVisible());
            Seen = true;
            Type(D->cboFindR, Find);
            Type(D->cboReplaceR, Replace);
            QTest::mouseClick(D->btnReplace, Qt::LeftButton);
        });
        TQvAction* A = Form->FindAction("ReplaceInTextAction");
        ASSERT_TRUE(A);
        Form->ActionList()->Execute(A);
        EXPECT_TRUE(Seen);
    }
    TReplaceToolForm* Tool() { return Form->FReplaceToolWindow; }
    // The tool window over the match a find-next of Find selected.
    TReplaceToolForm* ShowOver(const QString& Find, const QString& Replace)
    {
        S().SetFindText(Find);
        S().SetReplaceText(Replace);
        S().SetFindOptions(0);
        EXPECT_EQ(S().FindNextInMemo(false, false, false, false, false), 1);
        Form->ShowReplaceToolWindow();
        EXPECT_TRUE(Tool() && Tool()->isVisible());
        return Tool();
    }
    static void Press(QPushButton* B) { QTest::mouseClick(B, Qt::LeftButton); }
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
}  // namespace ReplaceTool_test

using ReplaceTool_test::ReplaceToolTest;

TEST_F(ReplaceToolTest, ModalReplaceHandsOverAndTheButtonsCarryOnWhereTheFirstMatchIs)
{
    TQvDocumentMemo* M = Doc("foo foo foo foo");
    M->SetFocus();
    ModalReplace("foo", "bar");
    TReplaceToolForm* T = Tool();
    ASSERT_TRUE(T);
    EXPECT_TRUE(T->isVisible());
    EXPECT_TRUE(T->windowFlags() & Qt::Tool);
    EXPECT_EQ(T->frameGeometry().topLeft() - Form->frameGeometry().topLeft(), QPoint(460, 90));
    EXPECT_EQ(Sel(M), "0,0-3,0") << "the find/replace window selected the first match";
    EXPECT_EQ(T->btnReplace->text(), "Replace");
    EXPECT_EQ(T->btnOnce->text(), "Once");
    EXPECT_EQ(T->windowTitle(), "Replace");
    // Replace right after showing replaces that match and selects the next.
    Press(T->btnReplace);
    EXPECT_EQ(M->Text(), "bar foo foo foo");
    EXPECT_EQ(Sel(M), "4,0-7,0");
    Press(T->btnReplace);
    Press(T->btnFindNext);
    EXPECT_EQ(M->Text(), "bar bar foo foo");
    EXPECT_EQ(Sel(M), "12,0-15,0");
    Press(T->btnOnce);
    EXPECT_EQ(M->Text(), "bar bar foo bar");
    EXPECT_FALSE(Tool()) << "Once clears the main window's reference";
    Settle();
    EXPECT_EQ(Ini().ReadInteger("Windows", "ReplaceToolLeft", 0), 460);
    EXPECT_EQ(Ini().ReadInteger("Windows", "ReplaceToolTop", 0), 90);
}

TEST_F(ReplaceToolTest, OnlyTheCaretColumnAndTheSelectedTextDecideWhetherReplaceReplaces)
{
    // The caret moved to another column: the first Replace only selects the next match, the second replaces it.
    TQvDocumentMemo* M = Doc("ab ab ab");
    TReplaceToolForm* T = ShowOver("ab", "Z");
    M->SetTextCursor(1, 0, true);
    Press(T->btnReplace);
    EXPECT_EQ(M->Text(), "ab ab ab");
    EXPECT_EQ(Sel(M), "3,0-5,0");
    Press(T->btnReplace);
    EXPECT_EQ(M->Text(), "ab Z ab");
    EXPECT_EQ(Sel(M), "5,0-7,0");
    T->close();
    Settle();

    // The same text selected on another line at the same column counts as unchanged and is replaced.
    TQvDocumentMemo* N = Doc("foo\r\nfoo\r\nfoo");
    T = ShowOver("foo", "X");
    ASSERT_EQ(Sel(N), "0,0-3,0");
    N->SetSelection2(0, 1, 3, 1, true, false);
    ASSERT_EQ(N->CurX(), 3);
    Press(T->btnReplace);
    EXPECT_EQ(N->Text(), "foo\r\nX\r\nfoo");
    EXPECT_EQ(Sel(N), "0,2-3,2");
}

TEST_F(ReplaceToolTest, ReplaceAllRunsSilentlyOverTheWholeDocumentAndCloses)
{
    Doc("a a a");
    TReplaceToolForm* T = ShowOver("a", "b");
    S().AdvSearchOpt.bFromCursor = true;
    QPointer<TReplaceToolForm> Alive = T;
    Press(T->btnReplaceAll);
    EXPECT_FALSE(Tool());
    Settle();
    EXPECT_FALSE(Alive) << "the window frees itself when it closes";
    ASSERT_EQ(Runs.size(), 1);
    EXPECT_TRUE(Runs[0].bReplace);
    EXPECT_TRUE(Runs[0].bSilent);
    EXPECT_TRUE(Runs[0].bCurrent);
    EXPECT_FALSE(Runs[0].bFromCursor);
    EXPECT_FALSE(Runs[0].bScript);
}

TEST_F(ReplaceToolTest, ThePlaceFollowsTheMainWindowAndIsKeptWhenClosedByItsBox)
{
    Doc("x x x");
    TReplaceToolForm* T = ShowOver("x", "y");
    T->move(T->pos() + QPoint(50, 50));
    T->close();
    Settle();
    EXPECT_FALSE(Tool());
    EXPECT_EQ(Ini().ReadInteger("Windows", "ReplaceToolLeft", 0), 510);
    EXPECT_EQ(Ini().ReadInteger("Windows", "ReplaceToolTop", 0), 140);
    Form->move(Form->pos() + QPoint(30, 20));
    QApplication::processEvents();
    T = ShowOver("x", "y");
    EXPECT_EQ(T->frameGeometry().topLeft() - Form->frameGeometry().topLeft(), QPoint(510, 140));
    // At most one: a second hand-over shows the same window.
    Form->ShowReplaceToolWindow();
    EXPECT_EQ(Tool(), T);
    int Tools = 0;
    for (QWidget* W : Form->findChildren<QWidget*>())
        Tools += dynamic_cast<TReplaceToolForm*>(W) != nullptr;
    EXPECT_EQ(Tools, 1);
    T->close();
    Settle();
    // None is made while the program closes.
    ClosingFlag = true;
    Form->ShowReplaceToolWindow();
    ClosingFlag = false;
    EXPECT_FALSE(Tool());
}
