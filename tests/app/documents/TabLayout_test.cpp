// Layouts of the tab groups, moving and dragging tabs, the split view of a document, cutting a document into
// several, combining documents, clones and the Preview page's file choice.
#include "app/documents/Documents.h"
#include "app/documents/DocumentMemo.h"
#include "tests/app/documents/DocumentsTestHost.h"
#include "app/documents/PreviewPage.h"

#include "common/MemIni.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs each test on a fresh TDocuments over a temporary folder, with its panels inside a window
// that is really shown. Several tests read tab rectangles, pane positions or the focus, which mean
// something only once the widgets are laid out and visible.
class TabLayoutTest : public ::testing::Test {
protected:
    // The data folder exists before the host receives its path, and the host before the TDocuments
    // built on it. Handling the pending events at the end lets the first layout happen before a
    // test measures anything.
    void SetUp() override {
        Data = Dir.path() + "/data";
        QDir().mkpath(Data + "/Data");
        Host = std::make_unique<TDocumentsTestHost>(Data);
        Docs = std::make_unique<TDocuments>(*Host);
        Docs->ApplySettings();
        Window.resize(900, 600);
        Docs->Panels()->setParent(&Window);
        Docs->Panels()->resize(900, 600);
        Window.show();
        QApplication::processEvents();
    }
    // The panels are a child of Window, and Window, declared last, is destroyed first. Letting
    // Docs go here means its panels are still alive at that moment.
    void TearDown() override { Docs.reset(); }
    // A fresh set of groups in the same window.
    void Reset() {
        // The pointer is taken while Docs can still give it. The panels outlive Docs as a child of
        // Window, so they are deleted by hand; otherwise the old groups would stay in the window
        // beside the new ones.
        TTabGroupPanels* old = Docs->Panels();
        Docs.reset();
        delete old;
        Docs = std::make_unique<TDocuments>(*Host);
        Docs->ApplySettings();
        Docs->Panels()->setParent(&Window);
        Docs->Panels()->resize(900, 600);
        // A child added to a window already on screen stays hidden until it is shown itself. SetUp
        // needs no such call, since there Window is shown after the panels are put in.
        Docs->Panels()->show();
        QApplication::processEvents();
    }
    TPageControl* Group(int i) { return Docs->GetPageControlFromIndex(i); }
    // A document named Name with Text in group G.
    TQvDocumentMemo* Doc(int G, const QString& Name, const QString& Text = QString()) {
        // NewTextFile takes no group, so G is made the active one first. A test that needs another
        // active group afterwards has to set it again.
        Docs->SetActiveDocumentView(G);
        TQvDocumentMemo* m = Docs->NewTextFile(Dir.path() + u'/' + Name, 65001, false);
        if (!Text.isEmpty()) m->SetText(Text);
        // Cleared after the text is set, so that a later Modified() tells of the test's own edits.
        m->SetModified(false);
        return m;
    }
    // Captions in tab order. A group without tabs gives an empty list, written {} in the tables.
    QStringList Captions(int G) {
        QStringList r;
        for (int i = 0; i < Group(G)->PageCount(); ++i) r << Group(G)->tabText(i);
        return r;
    }
    // Both ends count and no break follows the last line: Lines(5, 7) gives three lines with two
    // CR LF between them.
    QString Lines(int From, int To) {
        QStringList l;
        for (int i = From; i <= To; ++i) l << QStringLiteral("line %1").arg(i);
        return l.join(QStringLiteral("\r\n"));
    }
    // Declared first and so destroyed last: the folder is removed after the window, the documents
    // and the host are gone.
    QTemporaryDir Dir;
    QString Data;
    std::unique_ptr<TDocumentsTestHost> Host;
    std::unique_ptr<TDocuments> Docs;
    QWidget Window;
};

TEST_F(TabLayoutTest, HidingGroupsMovesTheirDocumentsToTheFirstShownTarget) {
    // Entry i of From and To governs groups i and i + 3: 0 shows neither, 1 shows group i, 2 or -1
    // shows both. So {2, 1, 2} shows 0, 1, 2, 3 and 5, and {-1, 0, 0} shows 0 and 3.
    struct {
        int From[3], To[3];
        QList<int> Shown;
        QList<QStringList> After;   // captions of groups 0..5 afterwards
    } cases[] = {
        {{2, 2, 2}, {1, 0, 0}, {0}, {{"g0", "g3", "g1", "g4", "g2", "g5"}, {}, {}, {}, {}, {}}},
        {{1, 1, 1}, {1, 1, 0}, {0, 1}, {{"g0"}, {"g1", "g2"}, {}, {}, {}, {}}},
        {{1, 1, 2}, {1, 1, 0}, {0, 1}, {{"g0"}, {"g1", "g2", "g5"}, {}, {}, {}, {}}},
        {{2, 1, 2}, {-1, 0, 0}, {0, 3}, {{"g0", "g1", "g2"}, {}, {}, {"g3", "g5"}, {}, {}}},
        {{2, 2, 2}, {1, 2, 0}, {0, 1, 4}, {{"g0", "g3"}, {"g1", "g2"}, {}, {}, {"g4", "g5"}, {}}},
        {{2, 2, 2}, {-1, 1, -1}, {0, 1, 2, 3, 5}, {{"g0"}, {"g1", "g4"}, {"g2"}, {"g3"}, {}, {"g5"}}},
    };
    for (const auto& c : cases) {
        // Tabs left from the case before would otherwise turn up in the captions.
        Reset();
        Docs->ShowDocumentTabGroups(c.From[0], c.From[1], c.From[2], false);
        // The caption names the group a document started in, so the lists below show where it came
        // from and in which order.
        for (int g = 0; g < 6; ++g)
            if (Docs->IsDocumentViewVisible(g)) Doc(g, QStringLiteral("g%1").arg(g));
        // From {2, 2, 2} to {1, 0, 0} group 0 keeps g0 and then receives g3, g1, g4, g2 and g5.
        // Where groups 0 and 3 both stay, as with {-1, 0, 0}, g1 and g2 go to 0 and g5 goes to 3.
        Docs->ShowDocumentTabGroups(c.To[0], c.To[1], c.To[2], false);
        // Hidden groups are looked at as well, so a document left behind in one of them fails the
        // case.
        for (int g = 0; g < 6; ++g) {
            EXPECT_EQ(Docs->IsDocumentViewVisible(g), c.Shown.contains(g)) << g;
            EXPECT_EQ(Captions(g), c.After[g]) << "group " << g << " after " << c.To[0] << c.To[1] << c.To[2];
        }
    }
}

TEST_F(TabLayoutTest, ClosingTabsOfHiddenGroupsGoesThroughTheCloseCommand) {
    Docs->ShowDocumentTabGroups(1, 1, 1, false);
    Doc(1, "a.txt");
    Doc(2, "b.txt");
    QList<int> closed;
    // The handler notes the group and closes nothing itself, so the list proves one call for each
    // hidden group, 1 before 2.
    Docs->OnCloseGroupTabs = [&](int g) { closed << g; };
    // The last argument chooses the way out: true hands the tabs to the handler, false moves them
    // to a group still shown.
    Docs->ShowDocumentTabGroups(1, 0, 0, true);
    EXPECT_EQ(closed, (QList<int>{1, 2}));
    // Group 0 is the one left, and it would hold a.txt and b.txt had they been moved.
    EXPECT_TRUE(Captions(0).isEmpty());
}

TEST_F(TabLayoutTest, MovingAllTabsReversesThemAndKeepsTheirEditors) {
    Docs->ShowDocumentTabGroups(1, 1, 0, false);
    TQvDocumentMemo* a = Doc(0, "A", "alpha");
    Doc(0, "B");
    Doc(0, "C");
    a->SetTextCursor(5, 0, true);
    a->InsertText("!", false);
    EXPECT_EQ(Docs->MoveDocumentTabsTo(0, 1, false), 1);
    // The tabs arrive in reverse, so A, first in group 0, ends at index 2.
    EXPECT_EQ(Captions(1), (QStringList{"C", "B", "A"}));
    EXPECT_EQ(Group(0)->PageCount(), 0);
    // The same editor object is found under its new sheet, which shows that it was carried over
    // and not created anew.
    EXPECT_EQ(Docs->SheetOf(a), Group(1)->Page(2));
    EXPECT_EQ(a->LineText(0), "alpha!");
    EXPECT_TRUE(a->Modified());
    EXPECT_FALSE(Docs->FUpdateAllDocuments);
    // The move must leave no update open: the flag is off and the counts of both groups add up to
    // 0.
    EXPECT_EQ(Group(0)->UpdateCount() + Group(1)->UpdateCount(), 0);
    // Nothing to move: the active group's index comes back.
    Docs->SetActiveDocumentView(1);
    EXPECT_EQ(Docs->MoveDocumentTabsTo(0, 1, true), 1);
    // Source and target are the same group, which also counts as nothing to move.
    EXPECT_EQ(Docs->MoveDocumentTabsTo(1, 1, false), 1);
}

TEST_F(TabLayoutTest, DroppedTabsMoveAloneOrTakeTheIndexOfTheTabUnderThePoint) {
    Docs->ShowDocumentTabGroups(2, 2, 0, false);
    Doc(1, "x");
    Doc(1, "y");
    Doc(4, "z");
    // The second argument is the group the tab comes from. Its current tab moves, here y, the last
    // one added to group 1, and it lands behind z.
    Docs->TabDropped(Group(4), 1, QPoint(1, 1));
    EXPECT_EQ(Captions(1), QStringList{"x"});
    EXPECT_EQ(Captions(4), (QStringList{"z", "y"}));
    // The target becomes the active group and the dropped tab its current page, although group 4
    // had z in front before.
    EXPECT_EQ(Docs->ActiveDocumentView(), 4);
    EXPECT_EQ(Group(4)->ActivePage(), Group(4)->Page(1));

    Doc(0, "p");
    Doc(0, "q");
    Doc(0, "r");
    // The tab bar needs its layout before TabRectAt gives a usable rectangle.
    QApplication::processEvents();
    const QPoint onFirst = Group(0)->DocumentTabBar()->TabRectAt(0).center();
    // Within one group the dragged tab takes the index under the point: r goes from 2 to 0, and p
    // and q each move one place to the right.
    Docs->TabDropped(Group(0), 0, onFirst);
    EXPECT_EQ(Captions(0), (QStringList{"r", "p", "q"}));
    EXPECT_EQ(Group(0)->ActivePageIndex(), 0);
    // Onto itself or the free part of the row: nothing.
    Docs->TabDropped(Group(0), 0, onFirst);
    Docs->TabDropped(Group(0), 0, QPoint(-50, -50));
    EXPECT_EQ(Captions(0), (QStringList{"r", "p", "q"}));
}

TEST_F(TabLayoutTest, DoubleClickClosesATabOnlyWhenTheSettingAsks) {
    Doc(0, "one");
    Doc(0, "two");
    QApplication::processEvents();
    TDocumentTabBar* bar = Group(0)->DocumentTabBar();
    // Worked out once and used for both rounds, since the first round must leave the tabs where
    // they are.
    const QPoint first = bar->TabRectAt(0).center();
    // The double click's own release comes last, as from a real mouse.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, first);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, first);
    EXPECT_EQ(Captions(0), (QStringList{"one", "two"}));
    // ApplySettings is not called after this, so the new value has to be read when the click
    // comes.
    Host->Settings().WriteBool("Customize", "CloseTabsByDblClick", true);
    QTest::mouseDClick(bar, Qt::LeftButton, {}, first);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, first);
    EXPECT_EQ(Captions(0), QStringList{"two"});
}

TEST_F(TabLayoutTest, ClosingAViewMovesItsTabsToTheNeighbour) {
    Docs->ShowDocumentTabGroups(2, 2, 1, false);
    Doc(4, "four");
    Doc(2, "two");
    // Group 4 empties into group 1, the other group of its pair, and group 2 further down into
    // group 1 on its left.
    Docs->SetActiveDocumentView(4);
    Docs->CloseDocumentView();
    EXPECT_EQ(Captions(1), QStringList{"four"});
    EXPECT_FALSE(Docs->IsDocumentViewVisible(4));
    Docs->SetActiveDocumentView(2);
    Docs->CloseDocumentView();
    EXPECT_EQ(Captions(1), (QStringList{"four", "two"}));
    EXPECT_FALSE(Docs->IsDocumentViewVisible(2));
    // Group 0 holds no tabs here; the check is that closing it leaves those of group 1 alone.
    Docs->SetActiveDocumentView(0);
    Docs->CloseDocumentView();
    EXPECT_EQ(Captions(1), (QStringList{"four", "two"}));
}

TEST_F(TabLayoutTest, InTabSplitSharesTheTextAndTogglesOff) {
    TQvDocumentMemo* m = Doc(0, "a.txt", "one\r\ntwo\r\nthree");
    m->SetTextCursor(1, 2, true);
    Docs->SplitCurrentMemo(false, false, false);
    // 0 stands for no split in the tab, 1 for the second pane below and 2 for the second pane on
    // the right.
    EXPECT_EQ(Docs->SplitOrientation(), 1);
    auto* slave = qobject_cast<TQvDocumentMemo*>(m->SplitMemo());
    ASSERT_TRUE(slave);
    EXPECT_TRUE(slave->SplitSlave());
    EXPECT_EQ(Docs->SheetOf(slave), Docs->SheetOf(m));
    EXPECT_EQ(slave->CurY(), 2);
    QApplication::processEvents();
    TElTabSheet* sheet = Docs->SheetOf(m);
    EXPECT_GT(slave->mapTo(sheet, QPoint()).y(), m->height() / 2);   // below the master
    // The tab's own editor is the master; the pane added to the same sheet does not take its
    // place.
    EXPECT_EQ(Docs->GetMemoControl(0, 0), m);

    // GetMemoControl() without arguments goes by the pane worked in, so the second pane needs the
    // focus and the events that deliver it.
    slave->setFocus();
    QApplication::processEvents();
    slave->SetTextCursor(0, 0, true);
    // Typed in the second pane and read through the first: both edit one text.
    slave->InsertText("S", false);
    EXPECT_EQ(m->LineText(0), "Sone");
    // The pane worked in, its document's own editor, the other pane.
    EXPECT_EQ(Docs->GetMemoControl(), slave);
    EXPECT_EQ(Docs->GetMemoControl(true), m);
    EXPECT_EQ(Docs->GetMemoControl(false, true), slave);
    // Nil while the split is rebuilt.
    m->SetUpdatingSplitWindow(true);
    EXPECT_EQ(Docs->GetMemoControl(), nullptr);
    m->SetUpdatingSplitWindow(false);

    // The other orientation rebuilds; the same one again removes the split.
    Docs->SplitCurrentMemo(true, false, false);
    EXPECT_EQ(Docs->SplitOrientation(), 2);
    // The second pane is asked for again after the rebuild, as the pointer taken before it may no
    // longer hold.
    ASSERT_TRUE(m->SplitMemo());
    QApplication::processEvents();
    EXPECT_GT(m->SplitMemo()->mapTo(sheet, QPoint()).x(), m->width() / 2);
    Docs->SplitCurrentMemo(true, false, false);
    EXPECT_EQ(Docs->SplitOrientation(), 0);
    EXPECT_FALSE(m->SplitMemo());
    // One control left in the sheet means that the pane was removed and not merely hidden.
    EXPECT_EQ(Docs->SheetOf(m)->ControlCount(), 1);
    EXPECT_EQ(m->LineText(0), "Sone");
    EXPECT_TRUE(m->Modified());
    m->InsertText("M", false);   // the survivor edits on its own

    // Horizontal twice: split, then unsplit.
    Docs->SplitCurrentMemo(false, false, false);
    EXPECT_EQ(Docs->SplitOrientation(), 1);
    Docs->SplitCurrentMemo(false, false, false);
    EXPECT_EQ(Docs->SplitOrientation(), 0);
    EXPECT_FALSE(m->SplitMemo());
}

TEST_F(TabLayoutTest, SplitIntoTheNeighbouringGroupWrapsFromTheLastToTheFirst) {
    // This shows groups 0, 1, 2 and 5. Group 5 is the last of them, so its right neighbour is
    // group 0.
    Docs->ShowDocumentTabGroups(1, 1, 2, false);
    TQvDocumentMemo* m = Doc(5, "r.txt", "text");
    Docs->SplitCurrentMemo(true, false, true);
    auto* slave = qobject_cast<TQvDocumentMemo*>(m->SplitMemo());
    ASSERT_TRUE(slave);
    EXPECT_EQ(Captions(0), QStringList{"--r.txt--"});
    EXPECT_EQ(Docs->GetMemoControlFromTab(Group(0)->Page(0)), slave);
    // The orientation tells of splits inside one tab, and here the panes sit in two groups.
    EXPECT_EQ(Docs->SplitOrientation(), 0);
    // Closing the second pane's tab dissolves the split only.
    TQvDocumentMemo* pane = slave;
    // The argument is changed by the call: it goes in as the second pane and comes back as the
    // document's own editor.
    EXPECT_TRUE(Docs->RemoveSplitView(pane));
    EXPECT_EQ(pane, m);
    EXPECT_EQ(Group(0)->PageCount(), 0);
    EXPECT_FALSE(m->SplitMemo());

    // Left of group 0 is group 0 itself.
    TQvDocumentMemo* first = Doc(0, "l.txt", "left");
    Docs->SplitCurrentMemo(true, true, false);
    EXPECT_EQ(Captions(0), (QStringList{"l.txt", "--l.txt--"}));
    EXPECT_TRUE(first->SplitMemo());
}

TEST_F(TabLayoutTest, SplitAtTheCaretAndAtMarkedLines) {
    TQvDocumentMemo* r = Doc(0, "report.txt", Lines(1, 30));
    r->SetTextCursor(3, 9, true);
    EXPECT_EQ(Docs->SplitDocuments(true), 1);
    EXPECT_EQ(Captions(0).last(), "1-report.txt");
    // The new document is the active one after the cut.
    TQvDocumentMemo* part = Docs->GetMemoControl(true);
    EXPECT_EQ(part->LineText(0), "e 10");
    EXPECT_EQ(part->LineCount(), 21);
    EXPECT_EQ(r->LineCount(), 10);
    EXPECT_EQ(r->LineText(9), "lin");
    r->Undo();
    EXPECT_EQ(r->LineCount(), 30);   // one deletion

    TQvDocumentMemo* b = Doc(0, "b.txt", Lines(1, 30));
    b->SetBookmark(4, 1);
    b->SetLineMarks(19, -1, -1, true);
    // The new tabs are added at the end, at this index and the next.
    const int before = Group(0)->PageCount();
    EXPECT_EQ(Docs->SplitDocuments(false), 2);
    ASSERT_EQ(Group(0)->PageCount(), before + 2);
    TQvDocumentMemo* d1 = Docs->GetMemoControl(before, 0);
    TQvDocumentMemo* d2 = Docs->GetMemoControl(before + 1, 0);
    EXPECT_EQ(Group(0)->tabText(before), "1-b.txt");
    // The break before a cut stays with the earlier part, so the parts put together give the old
    // text. It also leaves b with an empty fifth line.
    EXPECT_EQ(d1->GetText(), Lines(5, 19) + "\r\n");
    EXPECT_EQ(d2->GetText(), Lines(20, 30));
    EXPECT_EQ(b->LineCount(), 5);
    EXPECT_EQ(b->LineText(3), "line 4");
    EXPECT_EQ(b->LineText(4), "");

    // No mark: nothing happens.
    Doc(0, "c.txt", Lines(1, 3));
    EXPECT_EQ(Docs->SplitDocuments(false), 0);
}

TEST_F(TabLayoutTest, AppendAndPrependTakeTheTabsTheOptionNames) {
    Doc(0, "1", "one");
    Doc(0, "2", "two");
    Doc(0, "3", "three");
    Doc(0, "4", "four");
    Group(0)->setCurrentIndex(1);
    TQvDocumentMemo* t = Docs->GetMemoControl(1, 0);
    // The text is added to FActiveMemo, so it is set along with the current tab.
    Docs->FActiveMemo = t;
    // Option 0 takes all the other tabs in tab order, 1 those to the right, and 2 the one
    // neighbour on the side the command names.
    Docs->AppendDocuments(0, 0);
    EXPECT_EQ(t->GetText(), "two\r\none\r\nthree\r\nfour");
    // One step takes back the whole addition, whatever the number of tabs, and restores the text
    // for the next option.
    t->Undo();
    EXPECT_EQ(t->GetText(), "two");
    Docs->AppendDocuments(0, 1);
    EXPECT_EQ(t->GetText(), "two\r\nthree\r\nfour");
    t->Undo();
    Docs->PrependDocuments(0, 2);
    EXPECT_EQ(t->GetText(), "one\r\ntwo");
    t->Undo();

    // The first tab has no left neighbour; a tab not loaded yet adds nothing.
    Group(0)->setCurrentIndex(0);
    TQvDocumentMemo* first = Docs->GetMemoControl(0, 0);
    Docs->FActiveMemo = first;
    Docs->PrependDocuments(0, 2);
    EXPECT_EQ(first->GetText(), "one");
    // A sheet without an editor stands for the tab not loaded yet. Inserted at index 1 it becomes
    // the right neighbour of "1".
    auto* delayed = new TElTabSheet;
    Group(0)->insertTab(1, delayed, "later");
    Group(0)->setCurrentIndex(0);
    Docs->FActiveMemo = first;
    Docs->AppendDocuments(0, 2);
    EXPECT_EQ(first->GetText(), "one");
}

TEST_F(TabLayoutTest, ClonesAreNumberedAcrossDocumentsWithOneSeparator) {
    Docs->ShowDocumentTabGroups(1, 1, 2, false);
    TQvDocumentMemo* b = Doc(5, "b.txt", "bee");
    // The clone has to take this unsaved text from the editor.
    b->InsertText("x", false);
    // Passed on from call to call and raised by each, so three clones get 1, 2 and 3 and it ends
    // at 4.
    int nr = 1;
    TQvDocumentMemo* c1 = Docs->OpenCloneWindow(true, false, nr);
    ASSERT_TRUE(c1);
    EXPECT_EQ(Docs->GetPageControlOfMemo(c1), Group(0));
    EXPECT_EQ(c1->FilePath(), Dir.path() + "/b.txt (1).txt");
    EXPECT_EQ(c1->GetText(), b->GetText());
    EXPECT_TRUE(c1->Modified());
    // The clone has become the active document, so the group and FActiveMemo are put back to b
    // before the next one.
    Docs->SetActiveDocumentView(5);
    Docs->FActiveMemo = b;
    TQvDocumentMemo* c2 = Docs->OpenCloneWindow(false, false, nr);
    EXPECT_EQ(Docs->GetPageControlOfMemo(c2), Group(5));
    // Now b sits in group 5 while group 0 is active, and the clone is expected in group 0.
    Docs->SetActiveDocumentView(0);
    Docs->FActiveMemo = b;
    TQvDocumentMemo* c3 = Docs->OpenCloneWindow(false, true, nr);
    EXPECT_EQ(Docs->GetPageControlOfMemo(c3), Group(0));
    EXPECT_EQ(QFileInfo(c2->FilePath()).fileName(), "b.txt (2).txt");
    EXPECT_EQ(QFileInfo(c3->FilePath()).fileName(), "b.txt (3).txt");
    EXPECT_EQ(nr, 4);
    // Independent afterwards.
    c1->InsertText("y", false);
    EXPECT_NE(c1->GetText(), b->GetText());
}

TEST_F(TabLayoutTest, PreviewCopiesOnlyWhatTheFileDoesNotHold) {
    const QString page = Dir.path() + "/p.html";
    // File and editor hold the same text and the flag is off, so the page itself can be shown.
    PutTestFile(page, "<p>saved</p>");
    TQvDocumentMemo* m = Docs->NewTextFile(page, 65001, false);
    m->SetText("<p>saved</p>");
    m->SetModified(false);
    PreviewPage::TChoice c = PreviewPage::Choose(m, false, Data, QString());
    EXPECT_EQ(c.File, page);
    EXPECT_TRUE(c.TempCopy.isEmpty());

    m->InsertText("<b>new</b>", false);
    c = PreviewPage::Choose(m, false, Data, QString());
    // The copy lies in the page's own folder, where relative links still lead to the same files,
    // and carries the _qvtemp_ mark.
    EXPECT_EQ(c.TempCopy, Dir.path() + "/_qvtemp_p.html");
    EXPECT_EQ(c.File, c.TempCopy);
    EXPECT_TRUE(ReadTestFile(c.TempCopy).contains("<b>new</b>"));
    // Protected documents never leave a copy in clear.
    EXPECT_TRUE(PreviewPage::Choose(m, true, Data, QString()).File.isEmpty());
    // Deletes the file and empties the string it was given.
    PreviewPage::DeleteTempCopy(c.TempCopy);
    EXPECT_FALSE(QFileInfo::exists(Dir.path() + "/_qvtemp_p.html"));
    EXPECT_TRUE(c.TempCopy.isEmpty());

    // No file on disk: the copy goes to the data folder's temp folder; other kinds by the preview list.
    TQvDocumentMemo* n = Docs->NewTextFile("New1.htm", 65001, false);
    EXPECT_EQ(PreviewPage::Choose(n, false, Data, QString()).TempCopy, Data + "/temp/_qvtemp_New1.htm");
    TQvDocumentMemo* md = Docs->NewTextFile(Dir.path() + "/r.md", 65001, false);
    EXPECT_TRUE(PreviewPage::Choose(md, false, Data, QString()).File.isEmpty());
    // The list is split at ";" and compared without regard to case, so ".MD" lets r.md through.
    EXPECT_FALSE(PreviewPage::Choose(md, false, Data, ".txt;.MD;").File.isEmpty());
    // A page left by the user keeps its name when it lacks the mark.
    QString keep = page;
    PreviewPage::DeleteTempCopy(keep);
    EXPECT_TRUE(QFileInfo::exists(page));

    const QString blank = PreviewPage::WriteBlankPage(Data, "There is nothing to preview");
    EXPECT_EQ(blank, Data + "/temp/blank.htm");
    EXPECT_TRUE(ReadTestFile(blank).contains("There is nothing to preview"));
}

}  // namespace
