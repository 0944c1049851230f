// Find All and Count of the window through the real search driver and its results panel.
#include "SearchWindowFixture.h"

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
