// The advanced search on the real main window: a find all over a folder of 3,000 files fills the results panel
// while the run goes on and the window keeps serving timers; real clicks and keys on the tree open hits; abort,
// keep old, close all, open files and refresh; the closing find-next of a highlighting find all; the count box, the silent run, the folder-replace question and a replace all
// in the current document with its status-bar message; the panel's colours and font style.
#include "FolderRunOptions.h"
#include "app/documents/DocumentMemo.h"
#include "SearchFixture.h"

#include "app/search/AdvancedSearch.h"
#include "app/search/SearchResultsPanel.h"
#include "app/search/dialogs/ReplaceFolderWarning.h"
#include "app/search/dialogs/SearchCount.h"
#include "app/search/dialogs/SearchProgressDlg.h"
#include "app/search/results/ExtSearchView.h"
#include "app/shell/TimerPool.h"

#include "common/MemIni.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace AdvancedSearch_test {

class AdvancedSearchTest : public SearchFixture::TSearchFixture {
protected:
    void SetUp() override
    {
        TSearchFixture::SetUp();
        Form->resize(1000, 700);
        Tree = Dir.path() + "/tree";
        QDir().mkpath(Tree);
    }
    TAdvancedSearch& D() { return Form->Helper()->AdvSearch(); }
    TSearchResultModel& M() { return D().Results(); }
    TExtSearchView* View() { return Form->SearchPanel()->ExtSearchView; }
    void Put(const QString& name, const QByteArray& text)
    {
        QFile f(Tree + '/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray Read(const QString& name)
    {
        QFile f(Tree + '/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void MakeTree(int files)
    {
        for (int i = 0; i < files; ++i) Put(QStringLiteral("f%1.txt").arg(i, 4, 10, QLatin1Char('0')), "alpha\nbeta needle gamma\nneedle\n");
    }
    // A folder run of the search share's record, the way the find window starts one.
    void FolderRun(const QString& find, bool replace = false, const QString& with = QString())
    {
        SetFolderRunOptions(S().AdvSearchOpt, Tree, find, replace, with);
        S().OnAdvancedSearch();
    }
    TElTreeItemEx* FileNode(TElTreeItemEx* search, const QString& name)
    {
        for (int i = 0; i < search->Count(); ++i)
            if (search->Child(i)->ExFile == Tree + '/' + name) return search->Child(i);
        return nullptr;
    }
    // A real click on the text of a node, scrolled into view.
    void Click(TElTreeItemEx* n)
    {
        const QModelIndex i = M().IndexOf(n);
        for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) View()->expand(p);
        View()->scrollTo(i);
        QApplication::processEvents();
        const QRect r = View()->visualRect(i);
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 12, r.center().y()));
        QApplication::processEvents();
    }
    TQvDocumentMemo* Active() { return Form->Documents()->GetMemoControl(); }
    int OpenCount()
    {
        QStringList l;
        Form->Documents()->GetAllOpenFiles(l, true, false);
        return int(l.size());
    }
    QString Tree;
};

TEST_F(AdvancedSearchTest, FolderFindAllListsWhileRunningAndClicksOpenHits)
{
    MakeTree(3000);
    Put("a.txt", "x needle\n");
    Put("a.txt.bak", "needle y\n");
    int ticksRunning = 0;
    bool rowsWhileRunning = false;
    QTimer tick;
    tick.setInterval(0);
    const auto listed = [&] {
        const TElTreeItemEx* top = D().FTopNode;
        if (top && M().Shown(top) && M().rowCount(M().IndexOf(top)) > 0) rowsWhileRunning = true;
    };
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!D().Running()) return;
        ++ticksRunning;
        listed();
    });
    // Hits come in batches, and a fast run can hand all of them over between two timer ticks: rows are looked for
    // also as they are inserted.
    QObject::connect(&M(), &QAbstractItemModel::rowsInserted, [&] {
        if (D().Running()) listed();
    });
    tick.start();
    FolderRun("needle");
    tick.stop();
    EXPECT_TRUE(rowsWhileRunning) << "file nodes and hits are listed while the run goes on";
    // One tick while the run goes on shows the loop is served; more depends on how busy the machine is.
    EXPECT_GT(ticksRunning, 0) << "the window keeps serving its timers";
    EXPECT_FALSE(D().Running());
    ASSERT_TRUE(Form->BottomPanelSearch && Form->BottomPanelSearch->isVisible());
    ASSERT_EQ(M().TopCount(), 1);
    TElTreeItemEx* top = M().Top(0);
    EXPECT_EQ(top->ExTag, TElTreeItemEx::tagSearch);
    EXPECT_TRUE(top->ExText.startsWith("Search  \"needle\"  (6002 hits in 3002 files, 3002 files searched)  -  ")) << top->ExText.toStdString();
    ASSERT_EQ(top->Count(), 3002);
    // A path that starts with a listed one gets its own node.
    TElTreeItemEx* a = FileNode(top, "a.txt");
    TElTreeItemEx* bak = FileNode(top, "a.txt.bak");
    ASSERT_TRUE(a && bak);
    EXPECT_EQ(a->ExText, Tree + "/a.txt (Hits: 1)");
    EXPECT_EQ(a->Count(), 1);
    EXPECT_EQ(bak->Count(), 1);
    TElTreeItemEx* f7 = FileNode(top, "f0007.txt");
    ASSERT_TRUE(f7 && f7->Count() == 2);
    EXPECT_EQ(f7->Child(1)->ExName, "Line 3:     ");
    EXPECT_EQ(f7->Child(0)->ExPosX, 5);

    // A click on a hit opens its file with the match selected.
    const int before = OpenCount();
    Click(f7->Child(1));
    ASSERT_TRUE(Active());
    EXPECT_EQ(Active()->FilePath(), Tree + "/f0007.txt");
    EXPECT_EQ(Active()->Selection(), "needle");
    EXPECT_EQ(Active()->CurY(), 2);
    // A file node stands for its first hit.
    Click(bak);
    EXPECT_EQ(Active()->FilePath(), Tree + "/a.txt.bak");
    EXPECT_EQ(Active()->Selection(), "needle");
    EXPECT_EQ(Active()->SelStartX(), 0);
    EXPECT_EQ(OpenCount(), before + 2);
    // A search node opens nothing, nor does a hit of a file deleted since.
    Click(top);
    EXPECT_EQ(Active()->FilePath(), Tree + "/a.txt.bak");
    ASSERT_TRUE(QFile::remove(Tree + "/f0009.txt"));
    Click(FileNode(top, "f0009.txt")->Child(0));
    EXPECT_EQ(Active()->FilePath(), Tree + "/a.txt.bak");
    EXPECT_EQ(OpenCount(), before + 2);
    // Enter on the selected hit opens it as well; Ctrl+C copies its line.
    QString copied;
    Form->SearchPanel()->OnPutClipboardText = [&](const QString& t) { copied = t; };
    View()->setCurrentIndex(M().IndexOf(a->Child(0)));
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copied, "x needle");
    QTest::keyClick(View(), Qt::Key_Return);
    EXPECT_EQ(Active()->FilePath(), Tree + "/a.txt");
    EXPECT_EQ(Active()->SelStartX(), 2);
}

TEST_F(AdvancedSearchTest, AbortKeepsTheHitsSoFar)
{
    MakeTree(3000);
    bool pressed = false;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const TElTreeItemEx* top = D().FTopNode;
        TSearchProgress* box = D().SearchProgress();
        if (pressed || !D().Running() || !box->isVisible() || !top || M().rowCount(M().IndexOf(top)) == 0) return;
        pressed = true;
        QTest::mouseClick(box->TntBitBtn1, Qt::LeftButton);
    });
    tick.start();
    // A run may end before the box's loop gets to the timer (all reports queued at once), or the press may come
    // when every file is searched and only the reports are left (the searchers start while the folder is listed, and
    // a loaded machine is slow to show the rows): try again.
    auto late = [&] { return !pressed || M().TopCount() != 1 || M().Top(0)->Count() >= 3000; };
    for (int attempt = 0; attempt < 5 && late(); ++attempt) {
        pressed = false;
        FolderRun("needle");
    }
    tick.stop();
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(D().Running());
    EXPECT_FALSE(S().AbortSearch());
    ASSERT_EQ(M().TopCount(), 1);
    TElTreeItemEx* top = M().Top(0);
    EXPECT_GT(top->Count(), 0);
    EXPECT_LT(top->Count(), 3000) << "the run stopped";
    // The end handler ran: the summary is there and every listed file is closed with its count.
    EXPECT_TRUE(top->ExText.startsWith("Search  \"needle\"")) << top->ExText.toStdString();
    for (int i = 0; i < top->Count(); ++i) EXPECT_TRUE(top->Child(i)->ExText.endsWith(": 2)")) << i;
}

TEST_F(AdvancedSearchTest, KeepOldCloseAllOpenAllAndRefresh)
{
    MakeTree(3);
    TSearchResultsPanel* panel = Form->SearchPanel();
    panel->SearchOptionKeepOld->trigger();
    EXPECT_TRUE(SettingsIni->ReadBool("Customize", "SearchKeepOld", false));
    FolderRun("needle");
    FolderRun("alpha");
    ASSERT_EQ(M().TopCount(), 2);
    EXPECT_TRUE(M().Top(0)->ExText.startsWith("Search  \"alpha\""));
    EXPECT_TRUE(M().Top(1)->ExText.startsWith("Search  \"needle\""));
    panel->SearchOpenAllClick();
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(View()->isExpanded(M().IndexOf(M().Top(t)->Child(i))));
    panel->SearchCloseAllClick();
    EXPECT_TRUE(View()->isExpanded(M().IndexOf(M().Top(0))));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(View()->isExpanded(M().IndexOf(M().Top(0)->Child(i))));
        EXPECT_TRUE(View()->isExpanded(M().IndexOf(M().Top(1)->Child(i)))) << "only the newest search closes";
    }
    // Refresh runs the last search again on an emptied tree.
    Put("f0001.txt", "alpha alpha\n");
    panel->SearchRefreshClick();
    ASSERT_EQ(M().TopCount(), 1);
    EXPECT_TRUE(M().Top(0)->ExText.startsWith("Search  \"alpha\"  (4 hits in 3 files")) << M().Top(0)->ExText.toStdString();
    // Open files opens every file of the search.
    const int open = OpenCount();
    panel->SearchOpenFilesClick();
    EXPECT_EQ(OpenCount(), open + 3);
    // Delete: a hit goes at once, a search node after the question.
    TElTreeItemEx* f = M().Top(0)->Child(0);
    View()->setCurrentIndex(M().IndexOf(f->Child(0)));
    QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_EQ(f->Count(), 0);
    EXPECT_TRUE(Prompts.isEmpty());
    View()->setCurrentIndex(M().IndexOf(M().Top(0)));
    Answer = mrNo;
    QTest::keyClick(View(), Qt::Key_Delete);
    ASSERT_EQ(Prompts.size(), 1);
    EXPECT_TRUE(Prompts[0].contains("Delete this search result?\r\n\r\nSearch  \"alpha\""));
    EXPECT_EQ(M().TopCount(), 1);
    Answer = mrYes;
    QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_EQ(M().TopCount(), 0);
}

TEST_F(AdvancedSearchTest, CountBoxListsEachDistinctMatchOnce)
{
    Doc("abc Abc abc\nABC and abc\n");
    QString message, matches;
    Form->OnExecDialog = [&](QDialog& d) {
        if (auto* box = dynamic_cast<TSearchCountForm*>(&d)) {
            message = box->lblInfo1->text();
            matches = box->memo->toPlainText();
        }
        return int(TSearchCountForm::mrClose);
    };
    S().SetFindText("abc");
    S().AdvSearchOpt.bCase = false;
    S().FindAllInMemo(false, false, true);
    EXPECT_EQ(message, "5 matches");
    EXPECT_EQ(matches, "abc\nAbc\nABC");
    EXPECT_EQ(M().TopCount(), 0) << "a count lists nothing";
}

TEST_F(AdvancedSearchTest, HighlightingFindAllEndsOnTheFirstMatch)
{
    TQvDocumentMemo* m = Doc("a needle\nb needle\n");
    m->SetTextCursor(3, 1, true);
    S().SetFindText("needle");
    S().AdvSearchOpt.bHighlightItemsFound = true;
    S().AdvSearchOpt.bListItemsFound = false;
    S().FindAllInMemo(false, false, false);
    EXPECT_EQ(m->Selection(), "needle");
    EXPECT_EQ(m->SelStartY(), 0);
    EXPECT_EQ(m->SelStartX(), 2);
    EXPECT_EQ(M().TopCount(), 0);
}

TEST_F(AdvancedSearchTest, SilentRunShowsNothingAndReturnsAfterItsEnd)
{
    SettingsIni->WriteBool("Search", "Silent", true);
    TQvDocumentMemo* m = Doc("x needle needle\n");
    S().SetFindText("needle");
    S().AdvSearchOpt.bListItemsFound = true;
    S().FindAllInMemo(false, false, false);
    EXPECT_FALSE(D().Running());
    EXPECT_EQ(M().TopCount(), 0);
    // The box has no meta-object of its own, so findChild would take any dialog of the window for it.
    bool progressBox = false;
    for (QDialog* d : Form->findChildren<QDialog*>())
        progressBox = progressBox || dynamic_cast<TSearchProgress*>(d);
    EXPECT_FALSE(progressBox) << "no progress box";
    EXPECT_FALSE(Form->BottomPanelSearch && Form->BottomPanelSearch->isVisible());
    // A replace in the same silent way has changed the text by the time the call returns.
    S().SetReplaceText("pin");
    S().AdvSearchOpt.bListItemsFound = false;
    S().ReplaceAllInMemo(false, false);
    EXPECT_EQ(m->Text(), "x pin pin\n");
}

TEST_F(AdvancedSearchTest, FolderReplaceQuestionAndReadOnlyEditors)
{
    MakeTree(2);
    int asked = 0, answer = TReplaceFolderWarningForm::mrCancel;
    Form->OnExecDialog = [&](QDialog& d) {
        if (dynamic_cast<TReplaceFolderWarningForm*>(&d)) ++asked;
        return answer;
    };
    FolderRun("needle", true, "pin");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Read("f0000.txt"), "alpha\nbeta needle gamma\nneedle\n") << "Cancel leaves every file untouched";
    EXPECT_EQ(M().TopCount(), 0);
    // A read-only active editor is no part of a folder run: the replace goes on.
    TQvDocumentMemo* m = Doc("needle here");
    m->SetReadOnly(true);
    answer = TReplaceFolderWarningForm::mrOk;
    FolderRun("needle", true, "pin");
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Read("f0001.txt"), "alpha\nbeta pin gamma\npin\n");
    EXPECT_EQ(m->Text(), "needle here");
    // A replace in that read-only document itself is refused.
    S().SetFindText("needle");
    S().SetReplaceText("pin");
    S().AdvSearchOpt.bListItemsFound = S().AdvSearchOpt.bListItemsReplaced = false;
    S().ReplaceAllInMemo(false, false);
    EXPECT_EQ(m->Text(), "needle here");
    EXPECT_EQ(asked, 2);
}

TEST_F(AdvancedSearchTest, ReplaceAllInTheDocumentUndoesInOneStepAndTellsTheStatusBar)
{
    TQvDocumentMemo* m = Doc("one two one\nthree one\n");
    S().SetFindText("one");
    S().SetReplaceText("1");
    S().AdvSearchOpt.bCase = true;
    S().AdvSearchOpt.bListItemsFound = S().AdvSearchOpt.bListItemsReplaced = false;
    S().ReplaceAllInMemo(false, false);
    EXPECT_EQ(m->Text(), "1 two 1\nthree 1\n");
    TStatusPanels* bar = Form->StatusBarPanels();
    EXPECT_TRUE(bar->SimplePanel());
    EXPECT_EQ(bar->SimpleText(), "3 replacements");
    TTimerPool* pool = Form->TimerPool();
    EXPECT_TRUE(pool->Enabled(TTimerPool::ReplaceResultInStatusbar));
    EXPECT_EQ(pool->Interval(TTimerPool::ReplaceResultInStatusbar), 5000);
    pool->Fire(TTimerPool::ReplaceResultInStatusbar);
    EXPECT_FALSE(bar->SimplePanel());
    EXPECT_FALSE(pool->Enabled(TTimerPool::ReplaceResultInStatusbar));
    m->Undo();
    EXPECT_EQ(m->Text(), "one two one\nthree one\n") << "one undo record restores the text";
}

TEST_F(AdvancedSearchTest, PanelColoursOnScreenAndTheFontStyle)
{
    MakeTree(2);
    Put("f0000.txt", "the needle in a line\n");
    FolderRun("needle");
    TExtSearchView* v = View();
    v->expandAll();
    v->setCurrentIndex(QModelIndex());
    v->clearSelection();
    QApplication::processEvents();
    const QImage shot = Form->grab().toImage();
    QDir().mkpath(QDir::tempPath() + "/qv-shots");
    shot.save(QDir::tempPath() + "/qv-shots/search-panel.png");
    const QImage img = v->viewport()->grab().toImage();
    auto rowPixel = [&](TElTreeItemEx* n, int x) { return img.pixelColor(x, v->visualRect(M().IndexOf(n)).center().y()); };
    TElTreeItemEx* top = M().Top(0);
    EXPECT_EQ(rowPixel(top, img.width() - 4), QColor(120, 180, 255));
    EXPECT_EQ(rowPixel(top->Child(0), img.width() - 4), QColor(120, 255, 180));
    const QRect hit = v->visualRect(M().IndexOf(top->Child(0)->Child(0)));
    int maroon = 0;
    for (int x = hit.left(); x < img.width(); ++x)
        for (int y = hit.top(); y <= hit.bottom(); ++y)
            if (img.pixelColor(x, y) == QColor(128, 0, 0)) ++maroon;
    EXPECT_GT(maroon, 10) << "the match on maroon";
    // Italic alone is stored as 10.
    TSearchResultsPanel* panel = Form->SearchPanel();
    panel->OnChooseFont = [](QFont& f) {
        f.setItalic(true);
        f.setBold(false);
        return true;
    };
    panel->SearchFontClick();
    EXPECT_EQ(SettingsIni->ReadInteger("Windows", "SearchTreeFontStyle", -1), 10);
    EXPECT_TRUE(v->font().italic());
}

}  // namespace AdvancedSearch_test
