// The go-to command of the separate document window: the main window's key reaches it, the dialog acts on the
// window's editor.
#include "tests/app/search/SearchFixture.h"

#include "app/documents/Documents.h"
#include "app/external/ExternalMemoForm.h"
#include "app/search/window/GotoForm.h"
#include "app/search/window/GotoLineEdit.h"
#include "app/shell/MainForm.h"

#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace ExternalGoto_test {
struct ExternalGotoTest : SearchFixture::TSearchFixture {
    // Presses Keys in the window's editor and, while the go-to dialog is up, runs While on it.
    bool GotoBy(QWidget* Editor, const QKeySequence& Keys, const std::function<void(TGotoForm*)>& While)
    {
        bool Seen = false;
        QTimer::singleShot(0, Form.get(), [&] {
            auto* D = dynamic_cast<TGotoForm*>(QApplication::activeModalWidget());
            if (!D)
                return;
            Seen = true;
            While(D);
            if (D->isVisible())
                D->reject();
        });
        const QKeyCombination C = Keys[0];
        QTest::keyClick(Editor, C.key(), C.keyboardModifiers());
        return Seen;
    }
};
}  // namespace ExternalGoto_test

using ExternalGoto_test::ExternalGotoTest;

TEST_F(ExternalGotoTest, TheMainGoToKeyOpensTheDialogOnTheWindowsEditor)
{
    TQvDocumentMemo* M = Doc("one\r\ntwo\r\nthree\r\nfour\r\nfive");
    Form->Settings().WriteInteger("Search", "GotoType", 1);
    TExternalMemoForm* W = Form->OpenInNewWindow(TDocuments::SheetOf(M), 0, false, QPoint());
    ASSERT_TRUE(W);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W));
    // Another document is the active one of the main window.
    TQvDocumentMemo* Other = Doc("x\r\ny\r\nz\r\nw");
    QApplication::setActiveWindow(W);
    M->setFocus();
    EXPECT_EQ(W->GotoAction->shortcut(), QKeySequence("Ctrl+G"));
    const bool Seen = GotoBy(M, QKeySequence("Ctrl+G"), [](TGotoForm* D) {
        EXPECT_TRUE(D->isModal());
        EXPECT_EQ(D->HexViewMode(), 0);
        EXPECT_TRUE(D->rbLine->isChecked());
        QTest::keyClicks(D->txtGotoLine, "3:2");
        QTest::keyClick(D->txtGotoLine, Qt::Key_Return);
    });
    EXPECT_TRUE(Seen);
    EXPECT_EQ(M->CurY(), 2);
    EXPECT_EQ(M->CurX(), 1);
    EXPECT_EQ(Other->CurY(), 0);
    for (QDialog* D : Form->findChildren<QDialog*>())
        EXPECT_FALSE(dynamic_cast<TGotoForm*>(D)) << "the dialog is freed after use";

    // A window shown after the keyboard map changed the main key answers the new key and not the old one.
    W->close();
    QApplication::processEvents();
    TQvAction* Main = Form->FindAction("GotoAction");
    ASSERT_TRUE(Main);
    Main->setShortcut(QKeySequence("Ctrl+Shift+J"));
    W = Form->OpenInNewWindow(TDocuments::SheetOf(M), 0, false, QPoint());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W));
    QApplication::setActiveWindow(W);
    M->setFocus();
    EXPECT_FALSE(GotoBy(M, QKeySequence("Ctrl+G"), [](TGotoForm*) {}));
    EXPECT_TRUE(GotoBy(M, QKeySequence("Ctrl+Shift+J"), [](TGotoForm* D) { D->reject(); }));
    W->close();
    QApplication::processEvents();
}

TEST_F(ExternalGotoTest, AnEditorInHexViewGetsTheAddressInput)
{
    TQvDocumentMemo* M = Doc("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    TExternalMemoForm* W = Form->OpenInNewWindow(TDocuments::SheetOf(M), 0, false, QPoint());
    ASSERT_TRUE(W && QTest::qWaitForWindowExposed(W));
    M->SetHexView(true);
    QApplication::setActiveWindow(W);
    M->setFocus();
    int Mode = -1;
    QTimer::singleShot(0, Form.get(), [&] {
        if (auto* D = dynamic_cast<TGotoForm*>(QApplication::activeModalWidget())) {
            Mode = D->HexViewMode();
            D->reject();
        }
    });
    W->GotoActionExecute();
    EXPECT_EQ(Mode, 1);
    M->SetHexView(false);
    W->close();
    QApplication::processEvents();
}
