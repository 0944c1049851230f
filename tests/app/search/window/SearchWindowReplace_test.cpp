/*
 * Clicks through the window's Replace page and the in-files Replace and checks what becomes of the
 * document. Single replacements change the document's text at once, so those tests read the text
 * and the selection after each click. Replace-all runs end in the fixture's Runs list instead, so
 * there the options handed over are checked. Selections read "column,line-column,line". Each test
 * opens its document before the window is shown.
 */
#include "SearchWindowFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/search/MainSearch.h"
#include "app/search/dialogs/ReplacePrmpt.h"
#include "app/shell/StatusBar.h"

#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace SearchWindowReplace_test {
using SearchWindowFixture::TSearchWindowFixture;
struct SearchWindowReplaceTest : TSearchWindowFixture {
    // Opens page 1 and then puts both texts in with setEditText, so no key events reach the
    // fields.
    TSearchModalForm* ModelessReplace(const QString& Find, const QString& Replace)
    {
        TSearchModalForm* D = ShowModeless(1);
        D->cboFindR->setEditText(Find);
        D->cboReplaceR->setEditText(Replace);
        return D;
    }
    // The simple text counts only while the bar is in simple mode; otherwise the result is empty,
    // so a message left from before is not mistaken for a new one.
    QString StatusText() { return Form->StatusBarPanels()->SimplePanel() ? Form->StatusBarPanels()->SimpleText() : QString(); }
};
}  // namespace SearchWindowReplace_test

using SearchWindowReplace_test::SearchWindowReplaceTest;

// A click replaces only when the match is already selected, and then selects the next one. X is as
// long as a, so the matches stay at columns 0, 4 and 8.
TEST_F(SearchWindowReplaceTest, ModelessReplaceSelectsFirstThenReplacesAndSelectsTheNext)
{
    TQvDocumentMemo* M = Doc("a b a b a");
    TSearchModalForm* D = ModelessReplace("a", "X");
    ASSERT_TRUE(D->btnReplace->isEnabled());
    Click(D->btnReplace);
    EXPECT_EQ(M->Text(), "a b a b a") << "the first click only selects";
    EXPECT_EQ(Sel(M), "0,0-1,0");
    Click(D->btnReplace);
    EXPECT_EQ(M->Text(), "X b a b a");
    EXPECT_EQ(Sel(M), "4,0-5,0");
    Click(D->btnReplace);
    EXPECT_EQ(M->Text(), "X b X b a");
    EXPECT_EQ(Sel(M), "8,0-9,0");
    EXPECT_TRUE(D->isVisible());
}

// Skip moves the selection from column 0 to column 4, and the Replace after it acts on that match,
// leaving the first a in place.
TEST_F(SearchWindowReplaceTest, SkipFindsTheNextWithoutReplacing)
{
    TQvDocumentMemo* M = Doc("a b a b a");
    TSearchModalForm* D = ModelessReplace("a", "X");
    Click(D->btnReplace);
    Click(D->btnSkipReplace);
    EXPECT_EQ(M->Text(), "a b a b a");
    EXPECT_EQ(Sel(M), "4,0-5,0");
    Click(D->btnReplace);
    EXPECT_EQ(M->Text(), "a b X b a");
    EXPECT_EQ(Sel(M), "8,0-9,0");
}

TEST_F(SearchWindowReplaceTest, ACaretMovedBetweenReplacesNothingAndSelectsTheNextMatch)
{
    TQvDocumentMemo* M = Doc("ab ab ab");
    TSearchModalForm* D = ModelessReplace("ab", "Z");
    Click(D->btnReplace);
    ASSERT_EQ(Sel(M), "0,0-2,0");
    // The matches start at 0, 3 and 6. Column 4 lies inside the second one, so the next whole
    // match is the one at 6, and the lost selection means nothing is replaced.
    M->SetTextCursor(4, 0, true);
    Click(D->btnReplace);
    EXPECT_EQ(M->Text(), "ab ab ab");
    EXPECT_EQ(Sel(M), "6,0-8,0");
}

TEST_F(SearchWindowReplaceTest, TheFirstStepSearchesDownwardsEvenWithUp)
{
    TQvDocumentMemo* M = Doc("a b a b a");
    M->SetTextCursor(4, 0, true);
    TSearchModalForm* D = ModelessReplace("a", "X");
    D->cbUpR->setChecked(true);
    Click(D->btnReplace);
    // One match starts right at the caret in column 4, yet the first step is expected on the one
    // in column 0.
    EXPECT_EQ(Sel(M), "0,0-1,0");
}

TEST_F(SearchWindowReplaceTest, ConfirmationPassAnswers)
{
    struct Case {
        QList<int> Answers;
        const char* Text;
        const char* Status;  // the count message, "" for none
        bool RestRun;        // the rest went to one replace-all run from the caret
    };
    using P = TReplacePrompt;
    // Answers are used up match by match. In the third case No keeps the first a and All replaces
    // the second; the last two stay because the run that would take them is only recorded in Runs.
    const Case Cases[] = {
        {{P::mrYes, P::mrNo, P::mrYes, P::mrCancel}, "X a X a", "", false},
        {{P::mrOnce}, "X a a a", "1", false},
        // All replaces this match; the next one hands the rest over without a count.
        {{P::mrNo, P::mrYesToAll}, "a X a a", "", true},
        {{P::mrYes, P::mrYes, P::mrYes, P::mrYes}, "X X X X", "4", false},
    };
    Ini().WriteBool("Search", "PromptWindow", true);
    for (const Case& C : Cases) {
        // Leaves simple mode, or the "1" of the second case would still be there when the third
        // expects no message.
        Form->StatusBarPanels()->SetSimplePanel(false);
        TQvDocumentMemo* M = Doc("a a a a");
        Runs.clear();
        TSearchModalForm* D = Dlg();
        D->SetModalForm(true);
        QStringList Shown;
        QList<int> Answers = C.Answers;
        // Once the answers run out the reply is Cancel, which ends the pass.
        D->OnReplacePrompt = [&](TReplacePrompt& Prompt) {
            Shown << Prompt.MessageString();
            return Answers.isEmpty() ? int(P::mrCancel) : Answers.takeFirst();
        };
        // ShowSearch blocks while the window is modal, so the input is queued beforehand and runs
        // inside the window's own event loop.
        QTimer::singleShot(0, D, [&] {
            D->cboFindR->setEditText("a");
            D->cboReplaceR->setEditText("X");
            Click(D->btnReplace);
        });
        // Accepted is expected even for the pass that ends with Cancel on a prompt.
        EXPECT_EQ(D->ShowSearch(1), int(QDialog::Accepted));
        EXPECT_EQ(M->Text(), C.Text) << C.Answers.size();
        const QString Status = StatusText();
        if (*C.Status)
            EXPECT_TRUE(Status.contains(C.Status)) << Status.toStdString();
        else
            EXPECT_TRUE(Status.isEmpty()) << Status.toStdString();
        ASSERT_EQ(Runs.size(), C.RestRun ? 1 : 0);
        if (C.RestRun)
            EXPECT_TRUE(Runs[0].bFromCursor && Runs[0].bReplace);
        ASSERT_FALSE(Shown.isEmpty());
        EXPECT_EQ(Shown[0], "\"a\" -> \"X\"");
        // The hook refers to locals of this loop pass, and the window outlives them.
        D->OnReplacePrompt = nullptr;
    }
}

TEST_F(SearchWindowReplaceTest, ReplaceAllRunsOverTheDocumentAndInFilesAsksFirst)
{
    Doc("one two one");
    TSearchModalForm* D = ModelessReplace("one", "1");
    Click(D->btnReplaceAll);
    ASSERT_EQ(Runs.size(), 1);
    EXPECT_TRUE(Runs[0].bReplace);
    EXPECT_TRUE(Runs[0].bCurrent);
    EXPECT_EQ(Runs[0].sFind, "one");
    EXPECT_EQ(Runs[0].sReplace, "1");
    EXPECT_TRUE(D->isVisible()) << "a modeless window stays open";

    // Replace in files: an empty types field means every file; Cancel on the question runs nothing.
    D->SetActivePage(2);
    D->rbFindInFolder->setChecked(true);
    D->cboFindInFiles->setEditText("one");
    D->cboReplaceInFiles->setEditText("1");
    D->cboFolderInFiles->setEditText("/tmp/a;/tmp/b");
    D->cboTypesInFiles->setEditText("");
    D->cbPreviewReplaceInFiles->setChecked(false);
    // Answer is the reply the fixture gives to the question; the texts asked are collected in
    // Prompts.
    Answer = mrCancel;
    D->btnReplaceInFilesClick();
    EXPECT_EQ(Runs.size(), 1);
    ASSERT_EQ(Prompts.size(), 1);
    // The folder field is split at the semicolon and the question lists one folder per line.
    EXPECT_TRUE(Prompts[0].endsWith("\r\n\r\n/tmp/a\r\n/tmp/b")) << Prompts[0].toStdString();
    Answer = mrYes;
    D->btnReplaceInFilesClick();
    ASSERT_EQ(Runs.size(), 2);
    EXPECT_EQ(Runs[1].sFileTypes, "*.*");
    EXPECT_TRUE(Runs[1].bFolder);
    EXPECT_TRUE(Runs[1].bReplace);
    EXPECT_EQ(Runs[1].sReplace, "1");
    EXPECT_FALSE(D->isVisible()) << "without its preview the in-files Replace hides the window";
}

// Escape on the replacement's "$" menu closes the menu, not the window; Escape then closes the window.
TEST_F(SearchWindowReplaceTest, EscapeOnTheReplacementMenuClosesOnlyTheMenu)
{
    Doc("a b a");
    TSearchModalForm* D = ModelessReplace("a", "X");
    ASSERT_TRUE(D->isVisible());
    // Polls for up to 500 x 10 ms, running the event loop meanwhile, and reports the condition's
    // final state.
    const auto waitFor = [](const std::function<bool()>& Condition) {
        for (int i = 0; i < 500 && !Condition(); ++i) QTest::qWait(10);
        return Condition();
    };
    Click(D->btnReplaceRegExHelp);
    ASSERT_TRUE(waitFor([&] { return D->popMoreReplace->isVisible(); }));
    QTest::keyClick(D->popMoreReplace, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !D->popMoreReplace->isVisible(); }));
    EXPECT_TRUE(D->isVisible());
    QTest::keyClick(D->cboReplaceR, Qt::Key_Escape);
    EXPECT_FALSE(D->isVisible());
}
