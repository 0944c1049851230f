// The three openers of the regular-expression workbench: the Search menu's command, the find bar's and the
// find/replace window's entries all toggle one window, the main window's FRegExForm.
#include "SearchWindowFixture.h"

#include "app/search/bar/SearchForm.h"
#include "app/search/workbench/RegExWorkbench.h"

#include <QPlainTextEdit>
#include <QTimer>

namespace RegExCreatorOpeners_test {
using SearchWindowFixture::TSearchWindowFixture;
struct RegExCreatorOpenersTest : TSearchWindowFixture {
    void Menu()
    {
        TQvAction* A = Form->FindAction(QStringLiteral("RegExCreatorAction"));
        ASSERT_TRUE(A);
        EXPECT_TRUE(A->isEnabled());
        Form->ActionList()->Execute(A);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
}  // namespace RegExCreatorOpeners_test

using RegExCreatorOpeners_test::RegExCreatorOpenersTest;

TEST_F(RegExCreatorOpenersTest, TheMenuCommandOpensAndClosesOneWindow)
{
    Menu();
    ASSERT_TRUE(Form->FRegExForm);
    QPointer<TRegExWorkbenchForm> first = Form->FRegExForm;
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isWindow());
    EXPECT_EQ(first->parentWidget(), Form.get());  // owned by the main window
    EXPECT_TRUE(first->testAttribute(Qt::WA_DeleteOnClose));
    Menu();
    EXPECT_FALSE(Form->FRegExForm);
    EXPECT_TRUE(first.isNull());  // freed on close
    Menu();
    EXPECT_TRUE(Form->FRegExForm);
    // The close box frees it too.
    Form->FRegExForm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Form->FRegExForm);
}

TEST_F(RegExCreatorOpenersTest, TheFindBarAndTheFindWindowOpenTheSameWindow)
{
    Form->OpenSearchForm(false, false, false, false, true);
    QApplication::processEvents();
    ASSERT_TRUE(Form->FSearchForm);
    Form->FSearchForm->mRegexCreator->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(Form->FRegExForm);
    QPointer<TRegExWorkbenchForm> opened = Form->FRegExForm;
    // The find window's entry closes that same window, and opens one again.
    TSearchModalForm* D = ShowModeless(0);
    D->mRegexCreator->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull());
    EXPECT_FALSE(Form->FRegExForm);
    D->mRegexCreator->trigger();
    EXPECT_TRUE(Form->FRegExForm);
    Menu();
    EXPECT_FALSE(Form->FRegExForm);
}

TEST_F(RegExCreatorOpenersTest, OpenedFromTheModalFindWindowItTakesInput)
{
    bool seen = false;
    TSearchModalForm* D = Dlg();
    D->SetModalForm(true);
    QTimer::singleShot(0, D, [&] {
        ASSERT_TRUE(D->isVisible());
        D->mRegexCreator->trigger();
        ASSERT_TRUE(Form->FRegExForm);
        TRegExWorkbenchForm* w = Form->FRegExForm;
        // Owned by the running modal window, a window of its own: the modal window does not block it.
        EXPECT_EQ(w->parentWidget(), D);
        EXPECT_TRUE(w->isWindow());
        EXPECT_EQ(QApplication::activeModalWidget(), D);
        w->MemoSubject->setFocus();
        QTest::keyClicks(w->MemoSubject, QStringLiteral("ab"));
        EXPECT_EQ(w->MemoSubject->toPlainText(), QStringLiteral("ab"));
        seen = true;
        w->close();
        D->btnCancelClick();
    });
    D->ShowSearch(0);
    EXPECT_TRUE(seen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Form->FRegExForm);
}
