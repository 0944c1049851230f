#include "SearchWindowFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/search/MainSearch.h"

#include <QRadioButton>
#include <QTabBar>
#include <QTimer>

namespace SearchWindowFind_test {
using SearchWindowFixture::TSearchWindowFixture;
struct SearchWindowFindTest : TSearchWindowFixture {};
}  // namespace SearchWindowFind_test

using SearchWindowFind_test::SearchWindowFindTest;

TEST_F(SearchWindowFindTest, ModelessFindContinuesUntilAnOptionChanges)
{
    TQvDocumentMemo* M = Doc("abc x abc x abc");
    TSearchModalForm* D = ShowModeless();
    Type(D->cboFindF, "abc");
    ASSERT_TRUE(D->btnFindNext->isEnabled());
    Click(D->btnFindNext);
    EXPECT_EQ(Sel(M), "0,0-3,0");
    Click(D->btnFindNext);
    EXPECT_EQ(Sel(M), "6,0-9,0");
    // Any option click makes the next Find a new search from the scope's start.
    Click(D->cbCaseF);
    EXPECT_TRUE(D->cbCaseR->isChecked());
    EXPECT_EQ(Ini().ReadString("Replace", "Case", ""), "1");
    Click(D->btnFindNext);
    EXPECT_EQ(Sel(M), "0,0-3,0");
    EXPECT_TRUE(D->isVisible());
}

TEST_F(SearchWindowFindTest, ModalFindClosesWithOkCountStaysCancelCloses)
{
    TQvDocumentMemo* M = Doc("one two one");
    TSearchModalForm* D = Dlg();
    D->SetModalForm(true);
    D->cboFindF->setEditText("two");
    QTimer::singleShot(0, D, [&] { Click(D->btnFindNext); });
    EXPECT_EQ(D->ShowSearch(0), int(QDialog::Accepted));
    EXPECT_EQ(Sel(M), "4,0-7,0");
    EXPECT_FALSE(D->isVisible());

    bool ShownAfterCount = false;
    QTimer::singleShot(0, D, [&] {
        Click(D->btnCount);
        ShownAfterCount = D->isVisible();
        Click(D->btnCancel);
    });
    EXPECT_EQ(D->ShowSearch(0), int(QDialog::Rejected));
    EXPECT_TRUE(ShownAfterCount);
    ASSERT_EQ(Runs.size(), 1);
    EXPECT_TRUE(Runs[0].bCount);
}

TEST_F(SearchWindowFindTest, FindAllListsAndHighlightsCountDoesNeither)
{
    Doc("a\\tb a\tb");
    TSearchModalForm* D = ShowModeless();
    Type(D->cboFindF, "b");
    Click(D->rbListAndHighlight);
    EXPECT_EQ(Ini().ReadString("Find", "ShowFindAllHighlight", ""), "1");
    Click(D->btnFindAll);
    Click(D->btnCount);
    ASSERT_EQ(Runs.size(), 2);
    EXPECT_TRUE(Runs[0].bListItemsFound);
    EXPECT_TRUE(Runs[0].bHighlightItemsFound);
    EXPECT_TRUE(Runs[0].bExtendedSearch);
    EXPECT_TRUE(Runs[0].bCurrent);
    EXPECT_FALSE(Runs[0].bCount);
    EXPECT_EQ(Runs[0].sFind, "b");
    EXPECT_TRUE(Runs[1].bCount);
    EXPECT_FALSE(Runs[1].bListItemsFound);
    EXPECT_FALSE(Runs[1].bHighlightItemsFound);

    // The Replace page expands escapes only when its "Regular expressions" is checked.
    Runs.clear();
    D->scToolPager1->setCurrentIndex(1);
    Type(D->cboFindR, "a\\tb");
    Click(D->btnCountReplace);
    Click(D->cbRegExR);
    EXPECT_TRUE(D->cbRegExF->isChecked());
    Click(D->btnCountReplace);
    ASSERT_EQ(Runs.size(), 2);
    EXPECT_EQ(Runs[0].sFind, "a\\tb");
    EXPECT_EQ(Runs[1].sFind, "a\tb");
    EXPECT_TRUE(D->btnReplace->isEnabled());
    EXPECT_TRUE(D->btnReplaceAll->isEnabled());
}

TEST_F(SearchWindowFindTest, InFilesRunRestoresTheRecordAndProjectNeedsAProject)
{
    Doc("x");
    QTemporaryDir Folder;
    PutTestFile(Folder.filePath("one.txt"), "needle\n");
    TSearchModalForm* D = ShowModeless(2);
    S().AdvSearchOpt.sFind = "before";
    S().AdvSearchOpt.bCase = true;
    const TAdvSearchOptions Before = S().AdvSearchOpt;
    Type(D->cboFindInFiles, "needle");
    D->cboFolderInFiles->setEditText(Folder.path());
    D->cboTypesInFiles->setEditText("");
    ASSERT_TRUE(D->btnFindInFiles->isEnabled());
    Click(D->btnFindInFiles);
    ASSERT_EQ(Runs.size(), 1);
    EXPECT_TRUE(Runs[0].bFolder);
    EXPECT_EQ(Runs[0].sFolder, Folder.path());
    EXPECT_EQ(Runs[0].sFind, "needle");
    // An empty "File types" field searches every file.
    EXPECT_EQ(Runs[0].sFileTypes, "*.*");
    const TAdvSearchOptions& After = S().AdvSearchOpt;
    EXPECT_EQ(After.sFind, Before.sFind);
    EXPECT_EQ(After.bCase, Before.bCase);
    EXPECT_EQ(After.bFolder, Before.bFolder);
    EXPECT_EQ(After.sFolder, Before.sFolder);
    EXPECT_EQ(After.bExtendedSearch, Before.bExtendedSearch);

    Click(D->rbFindInProject);
    EXPECT_FALSE(D->btnFindInFiles->isEnabled());
    EXPECT_FALSE(D->btnCountInFiles->isEnabled());
    EXPECT_EQ(Ini().ReadString("FindInFiles", "InFolder", ""), "0");
}

TEST_F(SearchWindowFindTest, HexInputForcesCaseAndFiltersKeys)
{
    TQvDocumentMemo* M = Doc("AB");
    M->SetHexViewField(true);
    TSearchModalForm* D = ShowModeless();
    EXPECT_EQ(D->HexViewMode(), 2);
    EXPECT_TRUE(D->btnFindHex->isVisible());
    EXPECT_FALSE(D->btnFindDetails->isVisible());
    Click(D->btnFindHex);
    EXPECT_TRUE(D->btnReplaceHexFind->isChecked());
    Click(D->cbWholeWordF);
    Type(D->cboFindF, "0g0,41");
    EXPECT_EQ(D->cboFindF->currentText(), "0041");
    Click(D->btnFindAll);
    ASSERT_EQ(Runs.size(), 1);
    EXPECT_TRUE(Runs[0].bCase);
    EXPECT_FALSE(Runs[0].bMatchWord);
    EXPECT_FALSE(Runs[0].bRegular);
    EXPECT_EQ(Runs[0].sFind, "A");
    // Under hex input a text that is no hexadecimal number is refused with a message, nothing searched.
    D->cboFindF->setEditText("zz");
    Click(D->btnFindAll);
    EXPECT_EQ(Runs.size(), 1);
    ASSERT_FALSE(Messages.isEmpty());
    // Find fills the record by the same rule and finds the decoded character.
    D->cboFindF->setEditText("0042");
    Click(D->btnFindNext);
    EXPECT_TRUE(S().AdvSearchOpt.bCase);
    EXPECT_FALSE(S().AdvSearchOpt.bMatchWord);
    EXPECT_EQ(S().FindText(), "B");
}
