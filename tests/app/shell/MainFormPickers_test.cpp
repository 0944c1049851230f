// The "»" value pickers on the real main window (the editor's completion entry point, the dialogs answered
// through their controls) and the web toolbar's font button with its font and colour menus.
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/shell/MainFormHelper.h"
#include "app/web/CssDialogs.h"
#include "app/web/HtmlImageDlg.h"
#include "app/web/QuickTreeForm.h"
#include "tests/support/TestPaths.h"

#include <QTabWidget>
#include <QTreeWidget>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace MainFormPickersTest {

template <typename TDialog>
void OnPicker(std::function<void(TDialog&)> Steps, int* Shown = nullptr)
{
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [Steps, tries, poll, Shown] {
        auto* d = qobject_cast<TDialog*>(QApplication::activeModalWidget());
        if (!d) {
            if (++*tries < 200) QTimer::singleShot(10, *poll);
            return;
        }
        if (Shown) ++*Shown;
        Steps(*d);
    };
    QTimer::singleShot(0, *poll);
}

struct TPickerFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    TQvDocumentMemo* Memo = nullptr;
    void SetUp() override
    {
        TMainFormFixture::SetUp();
        Form = Create();
        Form->show();
        Form->activateWindow();
    }
    void TearDown() override
    {
        Form.reset();
        TMainFormFixture::TearDown();
    }
    void NewDoc(const QString& Text)
    {
        Memo = Form->Documents()->NewTextFile("a.css", 0, false);
        ASSERT_TRUE(Memo);
        Memo->setFocus();
        Memo->SetMemoText(Text);
    }
    static QString Name(const char* N) { return QString(QChar(0x00BB)) + QString::fromLatin1(N); }
};

TEST_F(TPickerFixture, EveryEditorHasTheDispatch)
{
    NewDoc("");
    EXPECT_TRUE(bool(Memo->OnAutoMacroExecute));
}

TEST_F(TPickerFixture, ImageInsertsOnce)
{
    NewDoc("");
    int shown = 0;
    OnPicker<THtmlImageDialog>([](THtmlImageDialog& d) {
        d.txtImage->setText("a.png");
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    }, &shown);
    EXPECT_EQ(Memo->ShowAutoCompleteDialog(Name("image"), true), "");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Memo->MemoText(), "<img src=\"a.png\" alt=\"\" />");
    // Without output the tag comes back and nothing is inserted.
    NewDoc("");
    OnPicker<THtmlImageDialog>([](THtmlImageDialog& d) {
        d.txtImage->setText("b.png");
        d.accept();
    });
    EXPECT_EQ(Memo->ShowAutoCompleteDialog(Name("image"), false), "<img src=\"b.png\" alt=\"\" />");
    EXPECT_EQ(Memo->MemoText(), "");
}

TEST_F(TPickerFixture, UnknownNameShowsTheMessage)
{
    NewDoc("x");
    QString message;
    TMainFormHelper::OnPickerMessage = [&message](const QString& M) { message = M; };
    EXPECT_EQ(Memo->ShowAutoCompleteDialog(Name("x"), true), "");
    TMainFormHelper::OnPickerMessage = nullptr;
    EXPECT_EQ(message, "Could not display dialog!");
    EXPECT_EQ(Memo->MemoText(), "x");
}

TEST_F(TPickerFixture, BorderLeftWithAndWithoutProperty)
{
    NewDoc("");
    auto fill = [](TCSSBorderForm& d) {
        d.cboWidth->setCurrentIndex(d.cboWidth->findText("thin"));
        d.cboStyle->setCurrentIndex(d.cboStyle->findText("solid"));
        QTest::keyClicks(d.txtColor, "#000000");
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    };
    OnPicker<TCSSBorderForm>(fill);
    Memo->ShowAutoCompleteDialog(Name("css_border-left"), true);
    EXPECT_EQ(Memo->MemoText(), "border-left: thin solid #000000;");
    OnPicker<TCSSBorderForm>(fill);
    EXPECT_EQ(Memo->ShowAutoCompleteDialog(Name("css_border-left_values"), false), "thin solid #000000;");
    OnPicker<TCSSBackgroundForm>([](TCSSBackgroundForm& d) {
        QTest::keyClicks(d.txtColor, "#FFFFFF");
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(Memo->ShowAutoCompleteDialog(Name("css_background_values"), false), "#FFFFFF;");
    OnPicker<TUrlForm>([](TUrlForm& d) { QTest::mouseClick(d.btnCancel, Qt::LeftButton); });
    EXPECT_EQ(Memo->ShowAutoCompleteDialog(Name("url"), true), "");
    EXPECT_EQ(Memo->MemoText(), "border-left: thin solid #000000;");
}

TEST_F(TPickerFixture, FontButtonAndMenus)
{
    NewDoc("");
    auto* button = Form->ToolBarGeneral->findChild<QToolButton*>("etCSSFont");
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->menu());
    EXPECT_EQ(button->menu()->actions().size(), 11);
    EXPECT_EQ(button->menu()->actions().at(5)->text(), "\"Courier New\",Courier,monospace");
    auto* colors = Form->findChild<QMenu*>("ElCSSColorMenu");
    ASSERT_TRUE(colors);
    EXPECT_EQ(colors->actions().size(), 16);
    TMainForm::OnCssFontDialog = [](QFont& F) {
        F.setFamily("DejaVu Serif");
        return true;
    };
    TQvAction* a = Form->FindAction("CSSFontAction");
    ASSERT_TRUE(a);
    Form->ActionList()->Update(a);
    ASSERT_TRUE(a->isEnabled());
    Form->ActionList()->Execute(a);
    TMainForm::OnCssFontDialog = nullptr;
    EXPECT_EQ(Memo->MemoText(), "DejaVu Serif");
    button->menu()->actions().at(0)->trigger();
    colors->actions().at(15)->trigger();
    EXPECT_EQ(Memo->MemoText(), "DejaVu SerifserifYellow");
}

TEST_F(TPickerFixture, QuickInsertTreeKeyClicksTheFirstVisibleButton)
{
    NewDoc("abc");
    // The quick bar is hidden at first: no visible tree button, nothing happens.
    ASSERT_FALSE(Form->etCSSTree->isVisible());
    EXPECT_FALSE(Form->ClickQuickInsertTree());
    EXPECT_FALSE(Form->FQuickTrees[qtCSS]);
    EXPECT_EQ(Memo->MemoText(), "abc");
    Form->etPageControl->show();
    QApplication::processEvents();
    ASSERT_TRUE(Form->etCSSTree->isVisible());
    Memo->setFocus();
    TQvAction* a = Form->FindAction("OpenCurrentToolTreeAction");
    ASSERT_TRUE(a);
    Form->ActionList()->Update(a);
    ASSERT_TRUE(a->isEnabled());
    Form->ActionList()->Execute(a);
    ASSERT_TRUE(Form->FQuickTrees[qtCSS]);
    EXPECT_TRUE(Form->FQuickTrees[qtCSS]->isVisible());
    EXPECT_FALSE(Form->FQuickTrees[qtHTML]);
    // Placed under its button.
    const QPoint below = Form->etCSSTree->mapToGlobal(QPoint(0, Form->etCSSTree->height() + 1));
    EXPECT_EQ(Form->FQuickTrees[qtCSS]->pos(), below);
    // The drop-down handler closes the visible tree, and shows the hidden one again.
    Form->QuickTreeDropDown(qtCSS);
    EXPECT_FALSE(Form->FQuickTrees[qtCSS]->isVisible());
    Form->QuickTreeDropDown(qtCSS);
    EXPECT_TRUE(Form->FQuickTrees[qtCSS]->isVisible());
    Form->FQuickTrees[qtCSS]->CloseTree();
}

TEST_F(TPickerFixture, HtmlTreeInsertsAroundTheSelection)
{
    Memo = Form->Documents()->NewTextFile("a.html", 0, false);
    ASSERT_TRUE(Memo);
    Memo->setFocus();
    Memo->SetMemoText("abc");
    Memo->SelectAll(false);
    Form->QuickTreeDropDown(qtHTML);
    TQuickTreeForm* f = Form->FQuickTrees[qtHTML];
    ASSERT_TRUE(f);
    // The data folder of the fixture has no trees: the shipped one is read from the sources.
    f->Fpath = QvTestSourceDir() + "/InstallData/Data";
    f->LoadTree();
    const auto items = f->TreeView1->findItems("p", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    f->TreeView1->setCurrentItem(items[0]);
    QTest::keyClick(f->TreeView1, Qt::Key_Return);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(Memo->MemoText(), "<p>abc</p>");
    QTest::keyClick(Memo, Qt::Key_X);
    EXPECT_EQ(Memo->MemoText(), "<p>abcx</p>");
}

}  // namespace MainFormPickersTest
