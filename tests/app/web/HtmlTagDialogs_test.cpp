// The tag dialogs through their exports with real key and mouse events: OK builds the text from the
// controls, Cancel and the close box give "", captions come from the table handed in without an English
// file behind it, the font dialog's restricted mode, the list and select grids, the colour list.
#include "app/language/LanguageFile.h"
#include "app/web/HtmlAnchorDlg.h"
#include "app/web/HtmlColorBox.h"
#include "app/web/HtmlExports.h"
#include "app/web/HtmlFontDlg.h"
#include "app/web/HtmlFormDlg.h"
#include "app/web/HtmlListDlg.h"
#include "app/web/HtmlSelectDlg.h"
#include "app/web/HtmlTextAreaDlg.h"
#include "app/dialogs/OpenSaveDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Runs Steps on the modal dialog once it shows.
template <typename TDialog>
void OnDialog(std::function<void(TDialog&)> Steps)
{
    // The first timer fires after OnDialog has returned, so the counter and the polling function
    // live on the heap and the lambda holds its own pointers to both.
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [Steps, tries, poll] {
        // The cast gives null both when no modal widget is up and when another kind of dialog is,
        // so Steps cannot run on the wrong type.
        auto* d = qobject_cast<TDialog*>(QApplication::activeModalWidget());
        if (!d) {
            // A miss re-arms the timer until the 200th try, about two seconds at 10 ms apart.
            // After that the polling ends and Steps does not run.
            if (++*tries < 200) QTimer::singleShot(10, *poll);
            return;
        }
        // Steps runs inside the dialog's own event loop. It has to end by closing the dialog,
        // because the Execute call that opened it does not return before that.
        Steps(*d);
    };
    // Nothing happens until an event loop runs, which is why OnDialog is called before the
    // blocking Execute call it serves.
    QTimer::singleShot(0, *poll);
}

// Handed to the exports as the document's folder. The browse test expects it as the start folder
// and as the base of the relative path.
const QString kFolder = "/w/site";
const QFont kFont("DejaVu Sans", 11);

}  // namespace

// Four rounds, one for each way out of the dialog: Return, Cancel, close and Escape. Text is typed
// in the last three as well, so that an empty result proves it was dropped and not merely missing.
TEST(HtmlTagDialogs, AnchorOkCancelAndCloseBox)
{
    OnDialog<THtmlAnchorDialog>([](THtmlAnchorDialog& d) {
        // QTest sends keys straight to the widget it is given, focused or not, so the starting
        // focus needs a check of its own.
        EXPECT_EQ(d.focusWidget(), d.txtHref);
        EXPECT_EQ(d.PageControl1->currentIndex(), 0);
        EXPECT_EQ(d.font().family(), kFont.family());
        QTest::keyClicks(d.txtHref, "a.html");
        QTest::keyClicks(d.txtTitle, "T");
        // Return is pressed in an edit field and not on a button, so this also covers the dialog
        // taking it as OK.
        QTest::keyClick(d.txtTitle, Qt::Key_Return);
    });
    // The two filled fields become attributes. The untouched ones leave no trace, not even an
    // empty attribute.
    EXPECT_EQ(ExecuteHtmlAnchor(nullptr, &kFont, 0, &kFolder), "<a href=\"a.html\" title=\"T\"></a>");
    OnDialog<THtmlAnchorDialog>([](THtmlAnchorDialog& d) {
        QTest::keyClicks(d.txtHref, "x");
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(ExecuteHtmlAnchor(nullptr, &kFont, 0, &kFolder), "");
    OnDialog<THtmlAnchorDialog>([](THtmlAnchorDialog& d) {
        QTest::keyClicks(d.txtHref, "x");
        d.close();
    });
    EXPECT_EQ(ExecuteHtmlAnchor(nullptr, &kFont, 0, &kFolder), "");
    OnDialog<THtmlAnchorDialog>([](THtmlAnchorDialog& d) {
        QTest::keyClicks(d.txtHref, "x");
        QTest::keyClick(d.txtHref, Qt::Key_Escape);
    });
    EXPECT_EQ(ExecuteHtmlAnchor(nullptr, &kFont, 0, &kFolder), "");
}

TEST(HtmlTagDialogs, AnchorProtocolMenuAndBrowse)
{
    // The hook answers in place of the file dialog. It sees the filter and folder the caller
    // prepared, fills in the chosen file and returns true for an accepted choice.
    OpenSaveDialog().TestAnswer = [](TOpenSaveDialog& D) {
        EXPECT_EQ(D.Filter, "All Files (*.*)|*.*");
        EXPECT_EQ(D.InitialDir, kFolder) << "the document's folder";
        D.FileName = "/w/site/img/pic one.png";
        D.Files = {D.FileName};
        return true;
    };
    OnDialog<THtmlAnchorDialog>([](THtmlAnchorDialog& d) {
        QTest::mouseClick(d.btnBrowse, Qt::LeftButton);
        // The file lies below the document's folder, so "/w/site/" is cut off the front, and the
        // blank is percent-encoded: "img/pic one.png" becomes "img/pic%20one.png".
        EXPECT_EQ(d.txtHref->text(), "img/pic%20one.png");
        d.txtHref->setText("http://x.org");
        d.ProtocolMenu->actions().at(4)->trigger();  // https://
        EXPECT_EQ(d.txtHref->text(), "https://x.org");
        d.ProtocolMenu->actions().at(0)->trigger();  // the blank entry
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(ExecuteHtmlAnchor(nullptr, &kFont, 0, &kFolder), "<a href=\"x.org\"></a>");
    // The hook outlives this test, so it is taken out before another test can open the file
    // dialog.
    OpenSaveDialog().TestAnswer = nullptr;
}

TEST(HtmlTagDialogs, CaptionsFromTheTableWithoutEnglishFallback)
{
    // Three captions are present: the title, the first tab and Cancel. The second tab and OK have
    // no entry, so they must show their built-in defaults.
    const auto lang = Language::TLanguageTable::FromText("[Html]\r\n656=Anker\r\n653=Allgemein\r\n[Buttons]\r\n101=Abbrechen\r\n");
    OnDialog<THtmlAnchorDialog>([](THtmlAnchorDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Anker");
        EXPECT_EQ(d.PageControl1->tabText(0), "Allgemein");
        EXPECT_EQ(d.PageControl1->tabText(1), "CSS") << "missing key: the default";
        EXPECT_EQ(d.btnOK->text(), "OK");
        EXPECT_EQ(d.btnCancel->text(), "Abbrechen");
        d.reject();
    });
    EXPECT_EQ(ExecuteHtmlAnchor(lang.get(), &kFont, 0, &kFolder), "");
}

TEST(HtmlTagDialogs, FontModesAndColours)
{
    // This replaces the colour chooser: it writes the chosen colour through the reference and
    // returns true for accepted. The bytes 0x12, 0x34 and 0x56 come back in the tag as "#123456".
    THtmlColorBox::PickColor = [](QColor& C) {
        C = QColor(0x12, 0x34, 0x56);
        return true;
    };
    OnDialog<THtmlFontDialog>([](THtmlFontDialog& d) {
        // Index -1 means no entry is selected when the dialog opens.
        EXPECT_EQ(d.ColorBox->currentIndex(), -1);
        EXPECT_TRUE(d.cboSize->isEnabled());
        d.cboFace->setEditText("Arial");
        d.ColorBox->setCurrentIndex(0);
        // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal is
        // sent by hand to start the picker.
        Q_EMIT d.ColorBox->activated(0);  // Custom...
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    // The last argument is the mode. With 0 the face and the picked colour are both written, and
    // the size, left alone, is not.
    EXPECT_EQ(ExecuteHtmlFont(nullptr, &kFont, 0, &kFolder, 0), "<font face=\"Arial\" color=\"#123456\"></font>");
    OnDialog<THtmlFontDialog>([](THtmlFontDialog& d) {
        EXPECT_FALSE(d.cboSize->isEnabled());
        EXPECT_FALSE(d.ColorBox->isEnabled());
        EXPECT_FALSE(d.PageControl1->isTabEnabled(1));
        d.cboFace->setEditText("serif");
        // A disabled combo box still takes text set from code. The size is filled in to prove that
        // mode 1 leaves it out of the tag.
        d.cboSize->setEditText("+2");
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(ExecuteHtmlFont(nullptr, &kFont, 0, &kFolder, 1), "<font face=\"serif\"></font>") << "mode 1: the face alone";
    THtmlColorBox::PickColor = nullptr;
    // The no-colour and default entries write no colour.
    THtmlColorBox box(nullptr);
    for (const char* name : {"None", "Default"}) {
        box.setCurrentIndex(box.findText(name));
        EXPECT_FALSE(box.SelectedColor().has_value()) << name;
    }
    box.setCurrentIndex(box.findText("Red"));
    // Stops the test here if there is no colour, since the next line dereferences the optional.
    ASSERT_TRUE(box.SelectedColor().has_value());
    EXPECT_EQ(HtmlColorText(*box.SelectedColor()), "#FF0000");
}

TEST(HtmlTagDialogs, FormListSelectAndTextArea)
{
    OnDialog<THtmlFormDialog>([](THtmlFormDialog& d) {
        QTest::keyClicks(d.txtAction, "send.php");
        d.cboMethod->setCurrentIndex(1);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    // Index 1 of the method box is "post". The attribute is written in lower case.
    EXPECT_EQ(ExecuteHtmlForm(nullptr, &kFont, 0, &kFolder), "<form action=\"send.php\" method=\"post\"></form>");

    OnDialog<THtmlListDialog>([](THtmlListDialog& d) {
        EXPECT_TRUE(d.rbUnordered->isChecked());
        EXPECT_EQ(d.StringGrid->rowCount(), 1);
        // Typed for the unordered list, so that the switch below has something to clear.
        d.cboType->setEditText("square");
        QTest::mouseClick(d.rbOrdered, Qt::LeftButton);
        EXPECT_EQ(d.cboType->currentText(), "") << "a switch empties the type";
        EXPECT_EQ(d.cboType->count(), 5);
        QTest::mouseClick(d.rbUnordered, Qt::LeftButton);
        // One step takes the row count from 1 to 2, and the grid must follow at once, because the
        // items below are put into both rows.
        d.txtRows->stepUp();
        EXPECT_EQ(d.StringGrid->rowCount(), 2);
        // The grid takes ownership of an item passed to setItem, so nothing here deletes it.
        d.StringGrid->setItem(0, 0, new QTableWidgetItem("a"));
        d.StringGrid->setItem(1, 0, new QTableWidgetItem("b"));
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(ExecuteHtmlList(nullptr, &kFont, 0, &kFolder), "<ul>\r\n  <li>a</li>\r\n  <li>b</li>\r\n</ul>");

    OnDialog<THtmlSelectDialog>([](THtmlSelectDialog& d) {
        EXPECT_EQ(d.TntStringGrid1->horizontalHeaderItem(1)->text(), "Value");
        EXPECT_EQ(d.cboSelected->count(), 0) << "empty until the rows change";
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    // An untouched dialog still has its one blank row, which gives one empty option. The empty
    // name is written too.
    EXPECT_EQ(ExecuteHtmlSelect(nullptr, &kFont, 0, &kFolder), "<select name=\"\" size=\"1\">\r\n  <option></option>\r\n</select>");
    OnDialog<THtmlSelectDialog>([](THtmlSelectDialog& d) {
        d.txtRows->setValue(2);
        // Two rows give three entries, so the choices are shifted by one against the rows: index 2
        // below stands for the second row, the one that gets "B".
        EXPECT_EQ(d.cboSelected->count(), 3);
        d.TntStringGrid1->setItem(1, 0, new QTableWidgetItem("B"));
        d.cboSelected->setCurrentIndex(2);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(ExecuteHtmlSelect(nullptr, &kFont, 0, &kFolder),
              "<select name=\"\" size=\"1\">\r\n  <option></option>\r\n  <option selected=\"selected\">B</option>\r\n</select>");

    OnDialog<THtmlTextAreaDialog>([](THtmlTextAreaDialog& d) {
        QTest::keyClicks(d.txtName, "msg");
        // Zero is a value like any other here: it is written as cols="0" and not left out. The
        // rows figure of 5 is the dialog's own start value.
        d.scSpinEditCols->setValue(0);
        QTest::keyClick(d.txtName, Qt::Key_Return);
    });
    EXPECT_EQ(ExecuteHtmlTextArea(nullptr, &kFont, 0, &kFolder), "<textarea name=\"msg\" cols=\"0\" rows=\"5\"></textarea>");
}

TEST(HtmlTagDialogs, ExportTable)
{
    int n = 0;
    const THtmlExport* e = HtmlExports(n);
    // The count must hold before the entries are read, since index 10 is the last of eleven.
    ASSERT_EQ(n, 11);
    EXPECT_STREQ(e[0].Name, "ExecuteHtmlActX");
    EXPECT_STREQ(e[10].Name, "ExecuteHtmlInput");
}
