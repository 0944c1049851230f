// The separate window's View toggles and annotation bar on the main window with a real document: each command
// flips the editor's own value and every mark follows the editor (also when the editor's value was set before the
// window opened), the bar's width by the window's dots per inch, on-off-on leaving one bar, and the bar gone with
// the window while the editor lives on in its tab.
#include "tests/app/search/SearchFixture.h"

#include "app/documents/Documents.h"
#include "app/external/ExternalMemoForm.h"
#include "app/shell/MainForm.h"

#include <QAction>
#include <QPointer>
#include <QTest>

#include <functional>

namespace ExternalView_test {

struct ExternalViewTest : SearchFixture::TSearchFixture {
    TExternalMemoForm* Window(TQvDocumentMemo* M)
    {
        TExternalMemoForm* W = Form->OpenInNewWindow(TDocuments::SheetOf(M), 0, false, QPoint(400, 300));
        EXPECT_TRUE(W && QTest::qWaitForWindowExposed(W));
        QApplication::processEvents();
        return W;
    }
};

}  // namespace ExternalView_test

using ExternalView_test::ExternalViewTest;

TEST_F(ExternalViewTest, EachToggleFlipsTheEditorAndTheMarkFollows)
{
    struct Case {
        const char* Action;
        std::function<bool(TQvMemo&)> Get;
        std::function<void(TQvMemo&, bool)> Set;
    };
    const Case Cases[] = {
        {"WordwrapModeAction", [](TQvMemo& M) { return M.WordWrap(); }, [](TQvMemo& M, bool V) { M.SetWordWrap(V); }},
        {"ShowLineBreaksAction", [](TQvMemo& M) { return M.ShowCRLF(); }, [](TQvMemo& M, bool V) { M.SetShowCRLF(V); }},
        {"ShowWhiteSpacesAction", [](TQvMemo& M) { return M.ShowSpaces() && M.ShowTabs(); },
         [](TQvMemo& M, bool V) { M.SetShowSpaces(V), M.SetShowTabs(V); }},
        {"ShowIndentLinesAction", [](TQvMemo& M) { return M.ShowIndentLines(); },
         [](TQvMemo& M, bool V) { M.SetShowIndentLines(V); }},
        {"ShowRulerAction", [](TQvMemo& M) { return M.ShowRuler(); }, [](TQvMemo& M, bool V) { M.SetShowRuler(V); }},
        {"ShowDocumentMapAction", [](TQvMemo& M) { return M.ShowDocumentMap(); },
         [](TQvMemo& M, bool V) { M.SetShowDocumentMap(V); }},
    };
    for (const Case& C : Cases) {
        TQvDocumentMemo* M = Doc("alpha beta gamma\r\ndelta");
        // On in the editor before the window opens: the window's mark starts ticked, one command turns it off.
        C.Set(*M, true);
        TExternalMemoForm* W = Window(M);
        ASSERT_TRUE(W);
        QAction* A = W->Action(QString::fromLatin1(C.Action));
        ASSERT_TRUE(A) << C.Action;
        EXPECT_TRUE(A->isChecked()) << C.Action;
        ASSERT_TRUE(W->RunAction(QString::fromLatin1(C.Action))) << C.Action;
        EXPECT_FALSE(C.Get(*M)) << C.Action;
        EXPECT_FALSE(A->isChecked()) << C.Action;
        ASSERT_TRUE(W->RunAction(QString::fromLatin1(C.Action)));
        EXPECT_TRUE(C.Get(*M)) << C.Action;
        EXPECT_TRUE(A->isChecked()) << C.Action;
        // Changed elsewhere (the main window's menu acts on the active editor): the next update pass follows.
        C.Set(*M, false);
        W->UpdateActions();
        EXPECT_FALSE(A->isChecked()) << C.Action;
        W->close();
        QApplication::processEvents();
    }
}

TEST_F(ExternalViewTest, AnnotationBarWidthOnOffOnAndGoneWithTheWindow)
{
    TQvDocumentMemo* M = Doc("alpha\r\nbeta");
    TExternalMemoForm* W = Window(M);
    ASSERT_TRUE(W);
    W->DpiOverride = 144;
    ASSERT_TRUE(W->RunAction("ShowAnnotationBarAction"));
    QPointer<QWidget> First = W->AnnotationBar();
    ASSERT_TRUE(First);
    EXPECT_EQ(First->width(), 30);
    EXPECT_EQ(M->AnnotationPanel(), First.data());
    EXPECT_TRUE(W->Action("ShowAnnotationBarAction")->isChecked());
    QApplication::processEvents();
    // At the right of the editor, beside it.
    EXPECT_GE(First->geometry().left(), M->geometry().right());
    ASSERT_TRUE(W->RunAction("ShowAnnotationBarAction"));
    EXPECT_TRUE(First.isNull()) << "a bar switched off is freed";
    EXPECT_EQ(M->AnnotationPanel(), nullptr);
    EXPECT_FALSE(W->Action("ShowAnnotationBarAction")->isChecked());
    ASSERT_TRUE(W->RunAction("ShowAnnotationBarAction"));
    EXPECT_EQ(W->findChildren<QWidget*>("AnnotationPanel").size(), 1);
    QPointer<QWidget> Second = W->AnnotationBar();
    ASSERT_TRUE(Second);
    // The window closes with the bar shown: the editor, back in its tab, refers to no bar and paints.
    W->close();
    QApplication::processEvents();
    EXPECT_TRUE(Second.isNull());
    EXPECT_EQ(M->AnnotationPanel(), nullptr);
    M->repaint();
}
