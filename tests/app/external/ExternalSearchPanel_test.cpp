// The separate window's find and replace bar: the box conversions as tables, and on a real window the keys,
// the toggles, Replace, All and Count.
#include "tests/app/search/SearchFixture.h"

#include "app/documents/Documents.h"
#include "app/external/ExternalMemoForm.h"
#include "app/external/ExternalSearchPanel.h"
#include "app/search/fields/SearchTextForms.h"
#include "app/shell/MainForm.h"
#include "app/documents/StatusPanels.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace ExternalSearchPanel_test {

struct ExternalSearchPanelTest : SearchFixture::TSearchFixture {
    TExternalMemoForm* Window(TQvDocumentMemo* M)
    {
        TExternalMemoForm* W = Form->OpenInNewWindow(TDocuments::SheetOf(M), 0, false, QPoint(400, 300));
        EXPECT_TRUE(W && QTest::qWaitForWindowExposed(W));
        QApplication::setActiveWindow(W);
        M->setFocus();
        QApplication::processEvents();
        return W;
    }
};

}  // namespace ExternalSearchPanel_test

using ExternalSearchPanel_test::ExternalSearchPanelTest;

TEST(ExternalSearchPanelText, TheBoxConversions)
{
    const QString Tab = SearchText::TabMark, Break = SearchText::BreakMark;
    struct {
        QString Box;
        TPanelMode Mode;
        QString Search;
    } const Rows[] = {
        {"a" + Tab + "b" + Break, pmText, "a\tb\r\n"},
        {"41 42 43", pmHexView, QString(QChar(0x4142))},
        {"414", pmBinary, QString(QChar(65)) + QChar(64)},
        {"41 zz", pmBinary, "41 zz"},
        {"41", pmText, "41"},
    };
    for (const auto& R : Rows)
        EXPECT_EQ(PanelSearchText(R.Box, R.Mode), R.Search) << R.Box.toStdString();
    EXPECT_EQ(PanelFindText("41 zz", pmBinary), "41 zz") << "not hex: the raw box text";
    EXPECT_EQ(PanelRegExText("a" + Tab + "b", true), "a\\tb");
    EXPECT_EQ(PanelRegExText("a\\tb", false), "a" + Tab + "b");
}

TEST_F(ExternalSearchPanelTest, FindKeysTogglesReplaceAndAll)
{
    TQvDocumentMemo* M = Doc("one\r\ntwo\r\ntwofold two");
    TExternalMemoForm* W = Window(M);
    TExternalSearchPanel* P = W->SearchPanel;
    M->SetTextCursor(0, 0, true);
    ASSERT_TRUE(W->RunAction("FindAction"));
    EXPECT_TRUE(P->isVisible());
    EXPECT_FALSE(P->ToolBarReplace->isVisible());
    P->cboFind->setEditText(QString());
    EXPECT_FALSE(P->btnFindNext->isEnabled()) << "an empty box leaves Next off";
    QTest::keyClicks(P->cboFind, "two");
    EXPECT_TRUE(P->btnFindNext->isEnabled());
    QTest::keyClick(P->cboFind, Qt::Key_Return);
    EXPECT_EQ(M->Selection(), "two");
    EXPECT_EQ(M->SelStartY(), 1);
    // Whole word on: "twofold" is skipped; off again: it is found again.
    P->cbWholeWord->click();
    M->SetTextCursor(0, 2, true);
    ASSERT_TRUE(P->FindNextFromPanel(false));
    EXPECT_EQ(M->SelStartX(), 8) << "the whole word after twofold";
    P->cbWholeWord->click();
    M->SetTextCursor(0, 2, true);
    ASSERT_TRUE(P->FindNextFromPanel(false));
    EXPECT_EQ(M->SelStartX(), 0) << "turned off, the toggle no longer holds";
    // Regular expressions: the other toggles off, the marks shown as escapes.
    P->cboFind->setEditText("a" + SearchText::TabMark);
    P->cbRegEx->click();
    EXPECT_EQ(P->cboFind->currentText(), "a\\t");
    EXPECT_FALSE(P->cbWholeWord->isEnabled());
    P->cbRegEx->click();
    EXPECT_EQ(P->cboFind->currentText(), "a" + SearchText::TabMark);
    // Replace with "2", then All.
    ASSERT_TRUE(W->RunAction("ReplaceAction"));
    EXPECT_TRUE(P->ToolBarReplace->isVisible());
    P->cboFind->setEditText("two");
    P->cboReplace->setEditText("2");
    EXPECT_TRUE(P->btnReplaceAll->isEnabled());
    M->SetTextCursor(0, 0, true);
    P->btnReplace->click();
    EXPECT_EQ(M->Selection(), "two") << "the first Replace of a new search only finds";
    P->btnReplace->click();
    EXPECT_TRUE(M->Text().startsWith("one\r\n2\r\n")) << M->Text().toStdString();
    P->btnReplaceAll->click();
    for (int I = 0; I < 50 && M->Text().contains("two"); ++I)
        QTest::qWait(20);
    EXPECT_EQ(M->Text(), "one\r\n2\r\n2fold 2");
    QTest::keyClick(P->cboReplace, Qt::Key_Escape);
    EXPECT_FALSE(P->isVisible());
    W->close();
    QApplication::processEvents();
}

TEST_F(ExternalSearchPanelTest, CountInBinaryModeIgnoresTheTextToggles)
{
    TQvDocumentMemo* M = Doc("abc abc");
    TExternalMemoForm* W = Window(M);
    TExternalSearchPanel* P = W->SearchPanel;
    P->ShowSearchPanel(false);
    P->cboFind->setEditText("abc");
    P->cbWholeWord->click();
    P->cbSkipStrings->click();
    M->SetBinaryModeField(true);
    int Runs = 0;
    auto Old = S().OnAdvancedSearch;
    S().OnAdvancedSearch = [&] { ++Runs; };
    P->CountFromPanel();
    S().OnAdvancedSearch = Old;
    M->SetBinaryModeField(false);
    EXPECT_EQ(Runs, 1);
    EXPECT_TRUE(S().AdvSearchOpt.bCount);
    EXPECT_TRUE(S().AdvSearchOpt.bCurrent);
    EXPECT_FALSE(S().AdvSearchOpt.bMatchWord);
    EXPECT_FALSE(S().AdvSearchOpt.bSkipStrings);
    EXPECT_FALSE(S().AdvSearchOpt.bRegular);
    W->close();
    QApplication::processEvents();
}

// Replace all from the window's bar: the result is told in the window's own status bar (not the main window's),
// and the run's box belongs to the window (so the window manager keeps the window in front).
TEST_F(ExternalSearchPanelTest, ReplaceAllReportsInTheWindowAndKeepsItInFront)
{
    TQvDocumentMemo* M = Doc("two\r\ntwo two");
    TExternalMemoForm* W = Window(M);
    TExternalSearchPanel* P = W->SearchPanel;
    ASSERT_TRUE(W->RunAction("ReplaceAction"));
    EXPECT_EQ(Form->CommandWindow(), W);
    P->cboFind->setEditText("two");
    P->cboReplace->setEditText("2");
    QWidget* boxOwner = nullptr;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) boxOwner = box->parentWidget();
    });
    P->btnReplaceAll->click();
    for (int I = 0; I < 50 && M->Text().contains("two"); ++I)
        QTest::qWait(20);
    ASSERT_EQ(M->Text(), "2\r\n2 2");
    EXPECT_TRUE(W->StatusBar->SimplePanel());
    EXPECT_TRUE(W->StatusBar->SimpleText().contains("3")) << W->StatusBar->SimpleText().toStdString();
    EXPECT_FALSE(Form->StatusBarPanels()->SimplePanel()) << Form->StatusBarPanels()->SimpleText().toStdString();
    if (boxOwner)
        EXPECT_EQ(boxOwner, W);
    EXPECT_TRUE(W->isVisible());
    // Back in the main window, the main window's bar reports again.
    W->close();
    QApplication::processEvents();
    EXPECT_EQ(Form->CommandWindow(), Form.get());
}

// Find from the window's bar: a text that is not there is told in the window's own status bar; the question to go
// on from the other end belongs to the window.
TEST_F(ExternalSearchPanelTest, FindReportsInTheWindowAndItsQuestionIsOverIt)
{
    TQvDocumentMemo* M = Doc("one\r\ntwo");
    TExternalMemoForm* W = Window(M);
    TExternalSearchPanel* P = W->SearchPanel;
    ASSERT_TRUE(W->RunAction("FindAction"));
    P->cboFind->setEditText("three");
    P->btnFindNext->click();
    EXPECT_TRUE(W->StatusBar->SimplePanel());
    EXPECT_EQ(W->StatusBar->SimpleText(), "Cannot find three");
    EXPECT_FALSE(Form->StatusBarPanels()->SimplePanel()) << Form->StatusBarPanels()->SimpleText().toStdString();

    // Past the last "one": the real question box, answered No.
    P->cboFind->setEditText("one");
    M->SetTextCursor(3, 1, true);
    auto Hook = Form->Helper()->OnPrompt;
    Form->Helper()->OnPrompt = nullptr;
    QWidget* boxOwner = nullptr;
    QString boxText;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            boxOwner = box->parentWidget();
            boxText = box->findChildren<QLabel*>().isEmpty() ? QString() : box->findChildren<QLabel*>().last()->text();
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    P->btnFindNext->click();
    Form->Helper()->OnPrompt = Hook;
    EXPECT_EQ(boxOwner, W) << boxText.toStdString();
    EXPECT_TRUE(W->isVisible());
    W->close();
    QApplication::processEvents();
}
