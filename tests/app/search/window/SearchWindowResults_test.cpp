// Find All and Count of the window through the real search driver and its results panel.
#include "SearchWindowFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/search/AdvancedSearch.h"
#include "app/search/SearchResultsPanel.h"
#include "app/search/dialogs/SearchCount.h"
#include "app/search/results/SearchResultModel.h"

#include <QRadioButton>
#include <QTabBar>

namespace SearchWindowResults_test {
struct SearchWindowResultsTest : SearchFixture::TSearchFixture {
    TSearchResultModel& M() { return Form->Helper()->AdvSearch().Results(); }
};
}  // namespace SearchWindowResults_test

using SearchWindowResults_test::SearchWindowResultsTest;
using SearchWindowFixture::TSearchWindowFixture;

TEST_F(SearchWindowResultsTest, FindAllWithBothListsAndHighlightsCountDoesNeither)
{
    Form->resize(1000, 700);
    TQvDocumentMemo* Memo = Doc("x needle y needle\nneedle\n");
    int Counts = 0;
    Form->OnExecDialog = [&](QDialog& D) {
        if (dynamic_cast<TSearchCountForm*>(&D))
            ++Counts;
        return int(TSearchCountForm::mrClose);
    };
    TSearchModalForm* D = Form->EnsureSearchDlg();
    D->SetModalForm(false);
    D->ShowSearch(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(D));
    TSearchWindowFixture::Type(D->cboFindF, "needle");
    TSearchWindowFixture::Click(D->rbListAndHighlight);
    TSearchWindowFixture::Click(D->btnFindAll);
    ASSERT_EQ(M().TopCount(), 1);
    ASSERT_TRUE(Form->BottomPanelSearch && Form->BottomPanelSearch->isVisible());
    TElTreeItemEx* Top = M().Top(0);
    ASSERT_EQ(Top->Count(), 1);
    EXPECT_EQ(Top->Child(0)->Count(), 3);
    // The highlighting half: the document's matches are marked and the first one is selected.
    EXPECT_TRUE(Memo->HighlightFinds().contains("needle"));
    EXPECT_EQ(Sel(Memo), "2,0-8,0");

    Memo->RemoveHighlightFindsFromList();
    TSearchWindowFixture::Click(D->btnCount);
    EXPECT_EQ(Counts, 1);
    EXPECT_EQ(M().TopCount(), 1);
    EXPECT_FALSE(Memo->HighlightFinds().contains("needle"));
}

// In-files Find through the real run: the folder's matching file is listed with its hits, and the options record
// the window lent to the run is the user's again afterwards.
TEST_F(SearchWindowResultsTest, InFilesFindListsTheFolderHitsAndRestoresTheRecord)
{
    Doc("x");
    QTemporaryDir Folder;
    PutTestFile(Folder.filePath("one.txt"), "needle and needle\n");
    PutTestFile(Folder.filePath("two.txt"), "nothing here\n");
    S().AdvSearchOpt.sFind = "before";
    const TAdvSearchOptions Before = S().AdvSearchOpt;
    TSearchModalForm* D = Form->EnsureSearchDlg();
    D->SetModalForm(false);
    D->ShowSearch(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(D));
    TSearchWindowFixture::Type(D->cboFindInFiles, "needle");
    D->cboFolderInFiles->setEditText(Folder.path());
    D->cboTypesInFiles->setEditText("");
    TSearchWindowFixture::Click(D->btnFindInFiles);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->Helper()->AdvSearch().Running(); }, 20000));
    ASSERT_EQ(M().TopCount(), 1);
    TElTreeItemEx* Top = M().Top(0);
    ASSERT_EQ(Top->Count(), 1);
    EXPECT_TRUE(Top->Child(0)->ExFile.endsWith("one.txt")) << Top->Child(0)->ExFile.toStdString();
    EXPECT_EQ(Top->Child(0)->Count(), 2);
    EXPECT_EQ(S().AdvSearchOpt.sFind, Before.sFind);
    EXPECT_EQ(S().AdvSearchOpt.bFolder, Before.bFolder);
}
