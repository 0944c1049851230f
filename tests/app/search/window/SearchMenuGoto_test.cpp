// The Search menu's openers and the go-to window's page on the main window, offscreen.
#include "SearchWindowFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/search/MainSearch.h"
#include "QvMemoControl/control/QvMemoKeyTypes.h"

#include <QClipboard>
#include <QDockWidget>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

namespace SearchMenuGoto_test {
using SearchWindowFixture::TSearchWindowFixture;
struct SearchMenuGotoTest : TSearchWindowFixture {
    void Run(const char* Action)
    {
        TQvAction* A = Form->FindAction(QString::fromLatin1(Action));
        ASSERT_TRUE(A);
        Form->ActionList()->Execute(A);
    }
    // Runs the go-to command; While sees the window while it is shown modally and then closes it. While runs once
    // the window is the active one: its activation arrives as a window-system event, on a loaded machine after
    // the first turn of the dialog's event loop, and until then no control of it has the focus.
    void Goto(const char* Action, const std::function<void(TSearchModalForm*)>& While)
    {
        bool Seen = false;
        QTimer::singleShot(0, Form.get(), [&] {
            TSearchModalForm* D = Form->SearchDlg;
            ASSERT_TRUE(D && D->isVisible());
            Seen = true;
            EXPECT_TRUE(QTest::qWaitFor([D] { return QApplication::activeWindow() == D; }, 10000))
                << "the go-to window never became the active window";
            While(D);
            if (D->isVisible())
                D->btnCancelClick();
        });
        Run(Action);
        EXPECT_TRUE(Seen);
    }
};
}  // namespace SearchMenuGoto_test

using SearchMenuGoto_test::SearchMenuGotoTest;

TEST_F(SearchMenuGotoTest, GotoPresetsAOneLineSelectionOnlyAndGoesToLineAndColumn)
{
    QString Text;
    for (int I = 1; I <= 20; ++I)
        Text += QStringLiteral("line %1 text\r\n").arg(I);
    TQvDocumentMemo* M = Doc(Text);
    M->SetFocus();
    M->SetSelection2(0, 2, 4, 2, true, false);
    Goto("GotoAction", [](TSearchModalForm* D) {
        EXPECT_EQ(D->ActivePage(), 3);
        EXPECT_EQ(D->windowTitle(), "Go to") << "the dialog is titled by what it does";
        EXPECT_EQ(D->cboFindF->currentText(), "line");
        EXPECT_EQ(D->EditFind->text(), "line");
        EXPECT_TRUE(D->rbLine->isChecked()) << "without an outline the last mode falls back to Line:Column";
        EXPECT_FALSE(D->EditFind->isEnabled());
    });
    // A selection over two lines presets nothing.
    Form->SearchDlg->cboFindF->setEditText("old");
    Form->SearchDlg->EditFind->clear();
    M->SetSelection2(0, 2, 3, 3, true, false);
    Goto("GotoAction", [](TSearchModalForm* D) {
        EXPECT_EQ(D->cboFindF->currentText(), "old");
        EXPECT_EQ(D->EditFind->text(), "");
    });
    // Line:Column, "12:5", Enter.
    M->SetTextCursor(0, 0, true);
    Goto("GotoSelectLineAction", [](TSearchModalForm* D) {
        EXPECT_TRUE(D->rbLine->isChecked());
        EXPECT_TRUE(D->txtGotoLine->hasFocus());
        QTest::keyClicks(D->txtGotoLine, "12:5");
        QTest::keyClick(D->txtGotoLine, Qt::Key_Return);
        EXPECT_FALSE(D->isVisible());
    });
    EXPECT_EQ(M->CurY(), 11);
    EXPECT_EQ(M->CurX(), 4);
}

TEST_F(SearchMenuGotoTest, LineFieldTypingAndPasteKeepTheSameCharacters)
{
    Doc("x");
    TSearchModalForm* D = ShowModeless(3);
    D->rbLine->setChecked(true);
    D->txtGotoLine->setEnabled(true);
    D->txtGotoLine->setFocus();
    QTest::keyClicks(D->txtGotoLine, "1a2:x3");
    EXPECT_EQ(D->txtGotoLine->text(), "12:3");
    D->txtGotoLine->clear();
    QGuiApplication::clipboard()->setText("12, 3 ab:4");
    QTest::keyClick(D->txtGotoLine, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(D->txtGotoLine->text(), "12,3:4");
    EXPECT_TRUE(D->btnGoto->isEnabled());
    // With hex input the address typed as 0xFF00 can be pasted as well.
    D->SetHexViewMode(1);
    D->txtGotoLine->clear();
    QGuiApplication::clipboard()->setText("0xFF00 zz");
    QTest::keyClick(D->txtGotoLine, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(D->txtGotoLine->text(), "0xFF00");
    D->txtGotoLine->clear();
    QTest::keyClicks(D->txtGotoLine, "0xFF00");
    EXPECT_EQ(D->txtGotoLine->text(), "0xFF00");
}

TEST_F(SearchMenuGotoTest, MarkedLinesListAndGoToTheSecond)
{
    TQvDocumentMemo* M = Doc("a\r\n  b one  \r\nc\r\nd two\r\ne\r\nf three");
    for (int Line : {1, 3, 5}) {
        M->SetTextCursor(0, Line, true);
        M->SetLinemark();
    }
    M->SetTextCursor(0, 0, true);
    M->SetFocus();
    Goto("GotoSelectBookmarkAction", [](TSearchModalForm* D) {
        ASSERT_EQ(D->ListBoxBookmarks->count(), 4);
        EXPECT_EQ(D->ListBoxBookmarks->item(1)->text(), "Line: 2 - b one");
        EXPECT_EQ(D->ListBoxBookmarks->item(3)->text(), "Line: 6 - f three");
        EXPECT_TRUE(D->rbBookmark->isChecked());
        D->ListBoxBookmarks->setCurrentRow(2);
        D->btnGotoClick();
    });
    EXPECT_EQ(M->CurY(), 3);
    EXPECT_EQ(M->CurX(), 0);
}

TEST_F(SearchMenuGotoTest, OutlineSortedFilteredIgnoringCaseAndGoneTo)
{
    TQvDocumentMemo* M = Doc("class Shape\r\n  void area()\r\n  void draw()\r\n  void drop()\r\nend");
    Form->OnGetFunctionList = [](TQvMemo*) {
        using E = TFunctionListEntry;
        return QList<E>{{"Shape", "Shape", 0, E::ceClass, 0},
                        {"Shape : draw", "draw", 2, E::ceMethod, 1},
                        {"Shape : area", "area", 1, E::ceMethod, 1},
                        {"Shape : drop", "drop", 3, E::ceMethod, 1}};
    };
    M->SetFocus();
    Goto("GotoSelectFunctionAction", [](TSearchModalForm* D) {
        ASSERT_EQ(D->ListBoxFunctions->count(), 4);
        EXPECT_EQ(D->ListBoxFunctions->item(1)->text(), "Shape : area") << "sorted by the entry text";
        EXPECT_TRUE(D->btnGoto->isEnabled());
        D->EditFind->setText("DR");
        ASSERT_EQ(D->ListBoxFunctions->count(), 2);
        EXPECT_EQ(D->ListBoxFunctions->item(0)->text(), "Shape : draw");
        EXPECT_EQ(D->FunctionSuffix(D->FunctionEntries()[D->FShownFunctions[0]]), "  (Shape)");
        D->EditFind->setText("dra");
        ASSERT_EQ(D->ListBoxFunctions->count(), 1);
        // Escape empties a non-empty filter and leaves the window open; Down moves in the list.
        QTest::keyClick(D->EditFind, Qt::Key_Escape);
        EXPECT_TRUE(D->isVisible());
        EXPECT_EQ(D->ListBoxFunctions->count(), 4);
        QTest::keyClick(D->EditFind, Qt::Key_Down);
        QTest::keyClick(D->EditFind, Qt::Key_Down);
        EXPECT_EQ(D->ListBoxFunctions->currentRow(), 2);
        QTest::keyClick(D->EditFind, Qt::Key_Return);
        EXPECT_FALSE(D->isVisible());
    });
    EXPECT_EQ(M->CurY(), 2) << "Shape : draw";
}

TEST_F(SearchMenuGotoTest, OpenersSeedTheFindTextsAndStopInSynchronisedEditing)
{
    // A one-line selection with a tab: the marks in the window's Find page.
    TQvDocumentMemo* M = Doc("a\tb c");
    M->SetFocus();
    M->SetSelection2(0, 0, 3, 0, true, false);
    Ini().WriteBool("Search", "ModalWindow", false);
    Run("FindInTextAction");
    ASSERT_TRUE(Form->SearchDlg && Form->SearchDlg->isVisible());
    EXPECT_EQ(Form->SearchDlg->ActivePage(), 0);
    EXPECT_EQ(Form->SearchDlg->cboFindF->currentText(), MarkTabsAndBreaks("a\tb"));
    Form->SearchDlg->btnCancelClick();

    // Synchronised editing: no replace window.
    M->SetSelection2(0, 0, 0, 0, true, false);
    M->SetSyncEdit(true);
    ASSERT_TRUE(M->SyncEdit());
    Run("ReplaceInTextAction");
    EXPECT_FALSE(Form->SearchDlg->isVisible());
    M->SetSyncEdit(false);
    Run("ReplaceInTextAction");
    EXPECT_TRUE(Form->SearchDlg->isVisible()) << "the same command outside synchronised editing";
    EXPECT_EQ(Form->SearchDlg->ActivePage(), 1);
    Form->SearchDlg->btnCancelClick();

    // The find bar: a binary document seeds hexadecimal codes; a two-line selection switches to Selection.
    Ini().WriteBool("Customize", "SearchInWindow", false);
    TQvDocumentMemo* B = Doc("ABCD");
    B->SetBinaryModeField(true);
    B->SetSelection2(0, 0, 2, 0, true, false);
    B->SetFocus();
    Run("FindInTextAction");
    ASSERT_TRUE(Form->FindBarVisible());
    EXPECT_EQ(Form->FSearchForm->cboFind->currentText(), "4142");
    EXPECT_EQ(Ini().ReadInteger("Customize", "FindReplaceBar", -1), 1);
    B->SetBinaryModeField(false);

    TQvDocumentMemo* T = Doc("one\r\ntwo");
    Form->FSearchForm->cboFind->setEditText("kept");
    T->SetSelection2(0, 0, 2, 1, true, false);
    T->SetFocus();
    Run("ReplaceInTextAction");
    EXPECT_EQ(Form->FSearchForm->cboFind->currentText(), "kept");
    EXPECT_EQ(Form->FSearchForm->cboScope->currentIndex(), int(TSearchForm::scSelection));
    EXPECT_EQ(Ini().ReadInteger("Customize", "FindReplaceBar", -1), 2);
}

TEST_F(SearchMenuGotoTest, FindPreviousRecordsItsStepWhileRecordingAndRepeatsUpwards)
{
    TQvDocumentMemo* M = Doc("x a x a x");
    M->SetFocus();
    S().SetFindText("a");
    S().SetFindNew(true);
    // The find routine records the step once, into the editor's recorder.
    struct THolder : TMacroHolder {
        QList<int>& Out;
        explicit THolder(QList<int>& O) : Out(O) {}
        void AddItem(TMacroCmd Cmd, int, const QString&) override { Out << int(Cmd); }
    };
    QList<int> Recorded;
    THolder holder(Recorded);
    TMacroHolder* const before = M->MacroHolder();
    M->SetMacroHolder(&holder);
    M->SetTextCursor(9, 0, true);
    Run("FindPreviousAction");
    EXPECT_EQ(Sel(M), "6,0-7,0");
    EXPECT_TRUE(Recorded.isEmpty()) << "nothing records";
    M->SetRecordMacro(true);
    Run("FindPreviousAction");
    M->SetRecordMacro(false);
    EXPECT_EQ(Sel(M), "2,0-3,0");
    EXPECT_EQ(Recorded, QList<int>{cmdFindPrevious}) << "one step, not two";
    M->SetMacroHolder(before);
    Run("FindNextAction");
    EXPECT_EQ(Sel(M), "6,0-7,0");
}
