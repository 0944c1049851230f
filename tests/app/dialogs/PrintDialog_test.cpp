// The print dialog through its widgets and real events: the range edits, the modes, the stored options, a
// device without printers, the context help, and the progress window's Abort on a job printed to PDF.
#include "app/dialogs/DialogEnvironment.h"
#include "app/dialogs/DigitsEdit.h"
#include "app/dialogs/PrintDialog.h"
#include "app/dialogs/Prompt.h"

#include "common/MemIni.h"
#include "common/print/QvPrinter.h"
#include "tests/common_print/PrintTestSupport.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWhatsThis>

#ifndef QV_DIALOGS_TEST_PRINTTO
#define QV_DIALOGS_TEST_PRINTTO
// The guard is shared with the open and save suite, so in a common batch whichever file comes
// first supplies this function; the two bodies have to stay the same.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#endif

namespace PrintDialog_test {

struct TPrintDialogFixture : ::testing::Test {
    QTemporaryDir Dir;
    // The settings live in memory for one test. The tests read them back directly to see what the
    // dialog has stored.
    std::unique_ptr<TMemIniFileW> Ini;
    TFixedPrinterDevice Device;
    void SetUp() override {
        Ini = std::make_unique<TMemIniFileW>(Dir.filePath("Quillon.ini"), 1200);
        // Holds the fixture's this pointer, so TearDown has to replace the environment before the
        // fixture is gone.
        DialogEnvironment().Settings = [this] { return Ini.get(); };
        DialogEnvironment().ReadText = [](const QString& S, const QString& K, const QString& D) {
            // The hint for the help test, looked up by its help number. The "&To:" below carries
            // an accelerator mark and a colon so that a test can see them removed in a message.
            if (S == "ContextHints" && K == "50007") return QString("The last page to print.");
            if (S == "Print" && K == "017") return QString("&To:");
            return D;
        };
        Device.Names = {"Office", "Print to PDF"};
        Device.Index = 0;
        // An empty default name leaves Device.Index as the test has set it, whatever printer the
        // machine has as its default.
        TQvPrintDialog::DefaultPrinterName = [] { return QString(); };
    }
    void TearDown() override {
        DialogEnvironment() = TDialogEnvironment();
        TQvPrintDialog::DefaultPrinterName = nullptr;
    }
    // The dialog is shown without a modal loop, so the tests act on it directly and read result()
    // afterwards. The mode is set before showing. EXPECT is used because GoogleTest's ASSERT
    // macros cannot be used in a function that returns a value.
    std::unique_ptr<TQvPrintDialog> Shown(bool Preview = false) {
        auto d = std::make_unique<TQvPrintDialog>(Device);
        d->SetPreviewMode(Preview);
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        return d;
    }
};

TEST_F(TPrintDialogFixture, PagesFillsBothEditsWithOneAndTheEditsTakeDigitsOnly) {
    auto d = Shown();
    EXPECT_TRUE(d->PrintAll->isChecked());
    EXPECT_FALSE(d->EditFrom->isEnabled());
    EXPECT_FALSE(d->EditTo->isEnabled());
    // The click goes to the left end, onto the round indicator: a radio button can be wider than
    // its text and does not react to clicks in the empty part.
    QTest::mouseClick(d->PrintPages, Qt::LeftButton, {}, QPoint(5, d->PrintPages->height() / 2));
    ASSERT_TRUE(d->PrintPages->isChecked());
    EXPECT_EQ(d->EditFrom->text(), "1");
    EXPECT_EQ(d->EditTo->text(), "1");
    ASSERT_TRUE(d->EditFrom->isEnabled());
    // A click into either field selects its text: typed digits replace the "1".
    for (QLineEdit* e : {d->EditTo, d->EditFrom}) {
        // Aims right of the single digit, where a plain click would just place the cursor. The
        // short wait lets a selection made after the click event take effect.
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 4, e->height() / 2));
        QTest::qWait(20);
        EXPECT_EQ(e->selectedText(), "1") << e->objectName().toStdString();
        QTest::keyClicks(e, "3");
        EXPECT_EQ(e->text(), "3");
    }
    d->EditFrom->selectAll();
    // x, y and the minus sign are refused one by one, and the digits between them still arrive:
    // "x2y3-" leaves "23". Backspace has to get through the same key filter.
    QTest::keyClicks(d->EditFrom, "x2y3-");
    EXPECT_EQ(d->EditFrom->text(), "23");
    QTest::keyClick(d->EditFrom, Qt::Key_Backspace);
    EXPECT_EQ(d->EditFrom->text(), "2");
    // A paste keeps the digits of the clipboard text only, in place.
    QApplication::clipboard()->setText("page 4 of 5");
    d->EditTo->setFocus();
    d->EditTo->selectAll();
    QTest::keyClick(d->EditTo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(d->EditTo->text(), "45");
    // With the cursor at the start, "a7b" must go in as "7" before "45", giving "745" with the
    // cursor behind the new digit. Shift+Insert is the second paste key and has to be filtered
    // like Ctrl+V.
    QTest::keyClick(d->EditTo, Qt::Key_Home);
    QApplication::clipboard()->setText("a7b");
    QTest::keyClick(d->EditTo, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(d->EditTo->text(), "745");
    EXPECT_EQ(d->EditTo->cursorPosition(), 1);
}

TEST_F(TPrintDialogFixture, PrintAllOpenFilesIsOfferedOnlyWithAllInPrintMode) {
    auto click = [](QRadioButton* B) { QTest::mouseClick(B, Qt::LeftButton, {}, QPoint(5, B->height() / 2)); };
    {
        // In print mode the box follows the range choice: on with PrintAll, off with the other
        // two, and on again on the way back. The inner block destroys this dialog before the
        // preview one is made.
        auto d = Shown(false);
        EXPECT_TRUE(d->btnOk->isVisible());
        EXPECT_FALSE(d->btnPreview->isVisible());
        EXPECT_TRUE(d->cbAllOpen->isEnabled());
        click(d->PrintPages);
        EXPECT_FALSE(d->cbAllOpen->isEnabled());
        click(d->PrintSelection);
        EXPECT_FALSE(d->cbAllOpen->isEnabled());
        EXPECT_FALSE(d->EditFrom->isEnabled());
        click(d->PrintAll);
        EXPECT_TRUE(d->cbAllOpen->isEnabled());
    }
    auto d = Shown(true);
    EXPECT_FALSE(d->btnOk->isVisible());
    EXPECT_TRUE(d->btnPreview->isVisible());
    EXPECT_EQ(d->btnPreview->text(), "Preview");
    EXPECT_FALSE(d->cbAllOpen->isEnabled());
    // Leaving PrintAll and coming back runs the switch that turned the box on in print mode; in
    // preview mode it must stay off.
    click(d->PrintPages);
    click(d->PrintAll);
    EXPECT_FALSE(d->cbAllOpen->isEnabled());
}

TEST_F(TPrintDialogFixture, CancelAndEscapeKeepTheStoredOptionsAndOkWritesThem) {
    // One option is stored as off and two are missing, so the dialog has to show the first
    // unchecked and the others with their default, checked.
    Ini->WriteString("Printer", "Syntax print", "0");
    {
        auto d = Shown();
        EXPECT_FALSE(d->Syntax->isChecked());
        EXPECT_TRUE(d->WordWrap->isChecked());
        EXPECT_TRUE(d->cbAutoAdjustFontSize->isChecked());
        d->Syntax->click();
        d->WordWrap->click();
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
        // The button closes with 3, Escape further down with mrCancel; neither way may write
        // anything.
        EXPECT_EQ(d->result(), 3);
        EXPECT_FALSE(d->isVisible());
    }
    {
        auto d = Shown();
        d->WordWrap->click();
        QTest::keyClick(d.get(), Qt::Key_Escape);
        EXPECT_EQ(d->result(), mrCancel);
    }
    EXPECT_EQ(Ini->ReadString("Printer", "Syntax print", ""), "0");
    // Not even the defaults are written on a cancelled run: the two keys must still be missing,
    // although WordWrap was clicked in both dialogs.
    EXPECT_FALSE(Ini->ValueExists("Printer", "Wordwrap"));
    EXPECT_FALSE(Ini->ValueExists("Printer", "AutoAdjustFontSize"));
    // Both accepting buttons must store. Syntax and the font option get opposite values in the two
    // rounds, "1" and "0" first, then "0" and "1", so the second round cannot pass on what the
    // first has written.
    for (bool preview : {false, true}) {
        auto d = Shown(preview);
        d->Syntax->setChecked(!preview);
        d->WordWrap->setChecked(false);
        d->cbAutoAdjustFontSize->setChecked(preview);
        QTest::mouseClick(preview ? d->btnPreview : d->btnOk, Qt::LeftButton);
        EXPECT_EQ(d->result(), mrOk);
        EXPECT_EQ(Ini->ReadString("Printer", "Syntax print", ""), preview ? "0" : "1");
        EXPECT_EQ(Ini->ReadString("Printer", "Wordwrap", ""), "0");
        EXPECT_EQ(Ini->ReadString("Printer", "AutoAdjustFontSize", ""), preview ? "1" : "0");
    }
}

TEST_F(TPrintDialogFixture, AnEmptiedPageNumberIsNamedAndTheDialogStaysOpen) {
    auto d = Shown();
    QStringList messages;
    // Takes the message in place of a message box, which would wait for a user and hold the test.
    d->OnMessage = [&](const QString& T) { messages << T; };
    d->PrintPages->click();
    d->EditTo->clear();
    QTest::mouseClick(d->btnOk, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    // The field is named by its own caption without the accelerator mark and the colon: "&To:"
    // becomes "To".
    EXPECT_EQ(messages[0], "Enter a page number in \"To\".");
    EXPECT_TRUE(d->isVisible());
    // The page numbers are checked before the options are stored, so a refused OK leaves the
    // settings untouched.
    EXPECT_FALSE(Ini->ValueExists("Printer", "Syntax print"));
    d->EditTo->setFocus();
    // The same dialog must accept OK once the number is there, without a second message; the other
    // edit still holds its "1".
    QTest::keyClicks(d->EditTo, "3");
    QTest::mouseClick(d->btnOk, Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), mrOk);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(TPrintDialogFixture, WithoutPrintersNeitherOkNorPreviewCanBePressed) {
    Device.Names.clear();
    // -1 is the device's index when nothing is installed. The dialog can then still be left by its
    // cancel button.
    Device.Index = -1;
    for (bool preview : {false, true}) {
        auto d = Shown(preview);
        EXPECT_EQ(d->ComboBox->count(), 0);
        EXPECT_FALSE((preview ? d->btnPreview : d->btnOk)->isEnabled());
        EXPECT_TRUE(d->BitBtn2->isEnabled());
    }
    // A listed default printer becomes current; one that is not installed leaves the current printer.
    Device.Names = {"Office", "Lab", "Print to PDF"};
    Device.Index = 0;
    // The form in which Windows gives the default printer: name, driver and port with commas
    // between them. Only the part before the first comma may be compared, so "Lab" is found at
    // index 1.
    TQvPrintDialog::DefaultPrinterName = [] { return QString("Lab,winspool,Ne01:"); };
    {
        auto d = Shown();
        EXPECT_EQ(Device.Index, 1);
        EXPECT_EQ(d->ComboBox->currentText(), "Lab");
        EXPECT_TRUE(d->btnOk->isEnabled());
    }
    TQvPrintDialog::DefaultPrinterName = [] { return QString("Gone"); };
    auto d = Shown();
    // Still 1 from the dialog before, not back to 0: an unknown default changes nothing.
    EXPECT_EQ(Device.Index, 1);
}

TEST_F(TPrintDialogFixture, AHelpClickOnTheLastPageEditShowsItsHintUntilThePointerLeaves) {
    auto d = Shown();
    QPoint pointer = d->EditTo->mapToGlobal(d->EditTo->rect().center());
    // The dialog asks this function for the pointer, so the real mouse has no influence. It reads
    // the variable by reference, and changing pointer later moves the mouse as far as the dialog
    // can tell.
    d->SetCursorPos([&] { return pointer; });
    QTest::mouseClick(d->btnHelp, Qt::LeftButton);
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    // In help mode this click asks for the hint instead of going into the edit, and it ends the
    // mode.
    QTest::mouseClick(d->EditTo, Qt::LeftButton, {}, d->EditTo->rect().center());
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    QLabel* hint = d->HintWnd();
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), "The last page to print.");
    const QPoint tl = hint->mapToGlobal(QPoint(0, 0));
    // The hint stands above the pointer with its lower edge 2 pixels below it, so the pointer lies
    // on the hint from the start. Sideways it is centred; one pixel is allowed for halving an odd
    // width.
    EXPECT_EQ(tl.y() + hint->height(), pointer.y() + 2);
    EXPECT_LE(std::abs(tl.x() + hint->width() / 2 - pointer.x()), 1);
    EXPECT_LE(hint->width(), d->width() / 3);
    // Time alone must not close the hint while the pointer rests on it.
    QTest::qWait(1200);
    EXPECT_TRUE(hint->isVisible()) << "the pointer is still on it";
    // 80 pixels down is well past the lower edge, which lies 2 pixels below the old position; the
    // hint then has to vanish by itself.
    pointer += QPoint(0, 80);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hint->isVisible(); }, 1300));
    // A number below 1 is nothing.
    EXPECT_FALSE(d->FormHelp(0, pointer));
}

// With the shipped English texts; QV_SCREENSHOT_DIR set: a picture of the dialog for a look.
TEST_F(TPrintDialogFixture, TheShippedTextsFillEveryCaption) {
    // Shared with the function below, which stays in the dialog environment until TearDown, after
    // this local pointer is gone.
    auto eng = std::make_shared<TMemIniFileW>(QvTestSourceDir() + "/InstallData/Language/eng.ini", 65001);
    DialogEnvironment().ReadText = [eng](const QString& S, const QString& K, const QString& D) {
        // An entry missing from the language file falls back to the dialog's default, so a caption
        // is empty only if both are.
        const QString t = eng->ReadString(S, K, QString());
        return t.isEmpty() ? D : t;
    };
    auto d = Shown();
    EXPECT_EQ(d->windowTitle(), "Print");
    for (QWidget* w : d->findChildren<QWidget*>()) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) EXPECT_FALSE(b->text().isEmpty()) << w->objectName().toStdString();
        if (auto* g = qobject_cast<QGroupBox*>(w)) EXPECT_FALSE(g->title().isEmpty());
    }
    EXPECT_EQ(d->cbAutoAdjustFontSize->text(), "Auto adjust font size");
    // Without the variable nothing is drawn or saved. Pages is chosen first so that the picture
    // shows the two edits enabled and filled.
    if (const QByteArray out = qgetenv("QV_SCREENSHOT_DIR"); !out.isEmpty()) {
        d->PrintPages->click();
        d->grab().save(QString::fromLocal8Bit(out) + "/print-dialog.png");
        TPrintAbort progress(nullptr);
        progress.show();
        QTest::qWaitForWindowExposed(&progress);
        progress.grab().save(QString::fromLocal8Bit(out) + "/print-abort.png");
    }
}

// A plain test without the fixture: no texts are supplied, so the captions checked below are the
// defaults in the code.
TEST(PrintAbort, AbortSetsTheFlagAndStopsThePrintJob) {
    // Declared before the printer and so destroyed after it: the job's file is done with before
    // its folder is removed.
    QTemporaryDir dir;
    TQvPrinter printer;
    auto* device = static_cast<TQvQtPrinterDevice*>(&printer.Device());
    // Printer and output file are chosen before BeginDoc, so the job needs neither a real printer
    // nor a file dialog.
    device->SetPrinterIndex(device->PdfIndex());
    device->SetOutputFileName(dir.filePath("job.pdf"));
    printer.BeginDoc();
    // Two pages are recorded first and printed later by PrintPages. Canvas counts pages from 0,
    // while PrintPages and the page callback count from 1.
    printer.Canvas(0)->drawText(100, 100, "first");
    printer.NewPage();
    printer.Canvas(1)->drawText(100, 100, "second");
    TPrintAbort progress(&printer);
    EXPECT_EQ(progress.windowTitle(), "Printing...");
    EXPECT_EQ(progress.Label1->text(), "Working...");
    EXPECT_EQ(progress.BtnAbort->text(), "Abort");
    // The window must not be modal: it stands beside a running print loop and just offers the
    // button.
    EXPECT_FALSE(progress.isModal());
    progress.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    // The flag is shared by the whole program, so it is cleared before the job and again at the
    // end for the tests that follow.
    PrintAbortFlag() = false;
    std::vector<int> printed;
    printer.OnAfterPage = [&](TQvPrinter*, int Page) {
        // Calls that come while no job is running on the device are not counted.
        if (!device->Printing()) return;
        printed.push_back(Page);
        // Abort is pressed between the first page and the second. Pages 1 to 2 were asked for, so
        // a list holding just 1 shows that the loop stopped there.
        if (Page == 1) QTest::mouseClick(progress.BtnAbort, Qt::LeftButton);
    };
    printer.PrintPages(1, 2);
    EXPECT_TRUE(PrintAbortFlag());
    EXPECT_TRUE(device->Aborted());
    EXPECT_EQ(printed, std::vector<int>{1});
    // Escape is the button too; the window stays for the printing routine to close.
    PrintAbortFlag() = false;
    QTest::keyClick(&progress, Qt::Key_Escape);
    EXPECT_TRUE(PrintAbortFlag());
    EXPECT_TRUE(progress.isVisible());
    PrintAbortFlag() = false;
}

}  // namespace PrintDialog_test
