// The navigation history in a real window: a caret command's jump and a tab change record the place left, Back
// and Forward move the caret, a closed document reopens at its line, program placements record nothing, and
// the drop-down list shows the entries nearest first.
#include "tests/app/shell/MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/projects/NavigationHistoryForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>

namespace navigation_window_test {

// A shown main form with its documents in the test's own directory. Open, Activate and Places
// drive it: files are opened for real, tabs change through the page control, and the history is
// read back as short strings.
struct TNavigationFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QString Docs;
    void SetUp() override {
        TMainFormFixture::SetUp();
        Docs = Dir.path() + "/docs";
        // Set before the form is created, so that what is looked up under this variable during
        // start-up already points into the test's directory.
        qputenv("XDG_DATA_HOME", (Dir.path() + "/xdg").toUtf8());
        Form = Create({"/NOREOPEN"});
        Form->FMainformActive = true;
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    // The text has no line break at its end, so the last line is Lines - 1 counting from 0: a file
    // of 300 lines ends at 299. The memo is looked up by path after the events have run.
    TQvDocumentMemo* Open(const QString& Name, int Lines) {
        QStringList l;
        for (int i = 1; i <= Lines; ++i) l << QStringLiteral("line %1").arg(i);
        PutTestFile(Docs + "/" + Name, l.join('\n').toUtf8());
        EXPECT_TRUE(Form->Documents()->OpenFile(Docs + "/" + Name));
        QApplication::processEvents();
        return Form->Documents()->GetMemoControl(Docs + "/" + Name);
    }
    QStringList Places() const {
        QStringList l;
        for (const TNavigationHistoryInfo& e : Form->NavigationHistory()->Entries()) l << e.Filename + ":" + e.LineNumber;
        return l;
    }
    TPageControl* Group() const { return Form->Documents()->GetPageControlFromIndex(0); }
    void Activate(TQvDocumentMemo* Memo) {
        Group()->SetActivePage(TDocuments::SheetOf(Memo));
        QApplication::processEvents();
    }
};

}  // namespace navigation_window_test

using namespace navigation_window_test;

TEST_F(TNavigationFixture, JumpsAndTabChangesRecordBackAndForwardFollowThem) {
    TQvDocumentMemo* a = Open("a.txt", 300);
    TQvDocumentMemo* b = Open("b.txt", 5);
    ASSERT_TRUE(a && b);
    // Clearing after the opens makes the tab change below the first recorded place. It stores
    // b.txt, the document left, and not the one entered.
    Form->NavigationHistory()->Clear();
    Activate(a);
    EXPECT_EQ(Places(), QStringList{"b.txt:1"});
    a->SetCursor(0, 0, true);
    Form->Commands()->Run("DocumentEndAction");
    EXPECT_EQ(a->CurY(), 299);
    EXPECT_EQ(Places(), (QStringList{"b.txt:1", "a.txt:1"}));
    // A step shorter than the threshold records nothing; the next jump records the line of the last jump.
    a->SetNavigationHistoryOffset(100);
    // The step stays under 100 lines, so the jump line remains at 299 although the caret has moved
    // up.
    Form->Commands()->Run("ScrollPageUpAction");
    const int up = a->CurY();
    EXPECT_LT(up, 299);
    EXPECT_EQ(Places().size(), 2);
    Form->Commands()->Run("DocumentBeginningAction");
    EXPECT_EQ(Places().last(), "a.txt:300");

    Form->NavigationHistory()->Clear();
    a->SetCurrentNavigateY(0);
    a->SetPrevNavigateY(0);
    Form->Commands()->Run("DocumentEndAction");
    Form->NavigationHistoryPrevActionExecute();
    EXPECT_EQ(a->CurY(), 0);
    Form->NavigationHistoryNextActionExecute();
    EXPECT_EQ(a->CurY(), 299);

    // b's tab, a's tab, a closed: Back twice reopens a at the line it was left on.
    Activate(b);
    Activate(a);
    Form->DocumentCommands()->ClosePage(nullptr, TDocuments::SheetOf(a), a);
    QApplication::processEvents();
    ASSERT_EQ(Form->Documents()->GetMemoControl(Docs + "/a.txt"), nullptr);
    Form->NavigationHistoryPrevActionExecute();
    EXPECT_EQ(Form->Documents()->GetMemoControl(), b);
    Form->NavigationHistoryPrevActionExecute();
    TQvDocumentMemo* again = Form->Documents()->GetMemoControl(Docs + "/a.txt");
    ASSERT_TRUE(again);
    // The caret may reach its line some time after the file is open, so the check polls for up to
    // 50 waits of 20 ms, about a second.
    for (int t = 0; t < 50 && again->CurY() != 299; ++t) QTest::qWait(20);
    EXPECT_EQ(again->CurY(), 299);
}

TEST_F(TNavigationFixture, ProgramPlacementsRecordNothingAndAnUnsavedDocumentIsFoundByItsName) {
    TQvDocumentMemo* a = Open("a.txt", 300);
    TQvDocumentMemo* n = Form->Documents()->NewTextFile("Untitled", 0, false);
    ASSERT_TRUE(a && n);
    Form->NavigationHistory()->Clear();
    // A find result or a go-to places the caret by program: nothing is recorded.
    n->SetText("x\r\n" + QString("y\r\n").repeated(200));
    // The caret moves 150 lines and back again, far more than a command may without being
    // recorded. These placements do not run through a command, so the history stays empty.
    n->SetCursor(0, 150, true);
    n->SetCursor(0, 3, true);
    EXPECT_TRUE(Places().isEmpty());
    Activate(a);
    EXPECT_EQ(Places(), QStringList{"Untitled:4"});
    Form->NavigationHistoryPrevActionExecute();
    EXPECT_EQ(Form->Documents()->GetMemoControl(), n);
    EXPECT_EQ(n->CurY(), 3);
}

TEST_F(TNavigationFixture, BackListShowsTheNearestPlaceFirstAndChoosingJumps) {
    TQvDocumentMemo* a = Open("a.txt", 300);
    ASSERT_TRUE(a);
    Form->NavigationHistory()->Clear();
    // Places are added directly, so the list's order does not depend on any caret movement.
    for (int line : {10, 100, 200}) Form->NavigationHistoryAdd(line, a->FilePath(), QString(), QString("line %1").arg(line + 1));
    Form->popNavigationHistoryPrevPopup();
    TNavigationHistoryForm* list = Form->EnsureNavigationHistoryForm();
    ASSERT_TRUE(list && list->isVisible());
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Entry(0)->Line, 200);
    EXPECT_EQ(list->Entry(2)->Line, 10);
    EXPECT_EQ(list->SelectedRow(), 0);
    // The list may grow to the form's height less 100, but on a low form it still keeps room for
    // one row and 24 pixels.
    EXPECT_LE(list->height(), std::max(list->ItemHeight() + 24, Form->height() - 100));
    QTest::keyClick(list->HistoryList, Qt::Key_Down);
    QTest::keyClick(list->HistoryList, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(a->CurY(), 100);
    // Back from there goes to the entry before the chosen one.
    Form->NavigationHistoryPrevActionExecute();
    EXPECT_EQ(a->CurY(), 10);
}

TEST(NavigationHistoryList, TextBlendAndSelectionFrame) {
    // The first colour weighs about 40 percent: white with black gives 102. The other way round
    // gives 152, one below an exact 60 percent, so the expected values fix the integer rounding
    // too. Two equal colours must come back unchanged.
    EXPECT_EQ(NavigationHistoryBlend(QColor(255, 255, 255), QColor(0, 0, 0)), QColor(102, 102, 102));
    EXPECT_EQ(NavigationHistoryBlend(QColor(0, 0, 0), QColor(255, 255, 255)), QColor(152, 152, 152));
    EXPECT_EQ(NavigationHistoryBlend(QColor(10, 20, 30), QColor(10, 20, 30)), QColor(10, 20, 30));
    // The channels are darkened one by one. 0 and 255 stay as they are, while 120 drops by 54 and
    // 215 by only 16.
    EXPECT_EQ(NavigationHistoryFrame(QColor(0, 120, 215)), QColor(0, 66, 199));
    EXPECT_EQ(NavigationHistoryFrame(QColor(255, 255, 255)), QColor(255, 255, 255));
}

TEST_F(TNavigationFixture, MouseAndKeyboardBackAndForwardStepWhileTheWindowIsActive) {
    TQvDocumentMemo* a = Open("a.txt", 300);
    ASSERT_TRUE(a);
    Form->activateWindow();
    // The steps are meant for an active window, so the test stops here if the window does not
    // become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Form->NavigationHistory()->Clear();
    Form->NavigationHistoryAdd(10, a->FilePath(), QString(), QString());
    a->SetCursor(0, 200, true);
    const QPointF at(5, 5);
    QMouseEvent back(QEvent::MouseButtonPress, at, a->mapToGlobal(at), Qt::BackButton, Qt::BackButton, Qt::NoModifier);
    // Sending the event directly handles it before the call returns, so the caret can be checked
    // at once.
    QApplication::sendEvent(a, &back);
    EXPECT_EQ(a->CurY(), 10);
    QKeyEvent forward(QEvent::KeyPress, Qt::Key_Forward, Qt::NoModifier);
    QApplication::sendEvent(a, &forward);
    EXPECT_EQ(a->CurY(), 200);
    // Not enabled: nothing happens.
    QApplication::sendEvent(a, &forward);
    EXPECT_EQ(a->CurY(), 200);
}
