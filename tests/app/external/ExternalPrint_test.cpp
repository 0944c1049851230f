// Printing from the separate window through the "Print to PDF" entry (text read back with pdftotext): the dialog
// prepared for the window's editor (Selection chosen with a selection, All with the selection and page controls
// disabled without one, never a preview button, hex view ruling out word wrap and fitting the page width), each
// range printing the window's document, and a page range whose last page comes before the first refused.
#include "tests/app/search/SearchFixture.h"

#include "app/dialogs/DigitsEdit.h"
#include "app/dialogs/PrintDialog.h"
#include "app/dialogs/OpenSaveDialog.h"
#include "app/documents/Documents.h"
#include "app/documents/PrintDocuments.h"
#include "app/external/ExternalMemoForm.h"
#include "app/shell/MainForm.h"
#include "common/print/QvPrinter.h"
#include "common/print/QvPrinterDevice.h"

#include <QCheckBox>
#include <QPushButton>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace ExternalPrint_test {

struct ExternalPrintTest : SearchFixture::TSearchFixture {
    QTemporaryDir Out;
    QString Pdf;
    std::function<bool(QString&, QWidget*)> ProgramAskPdfFileName;  // the program's own, with its file dialog
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            GTEST_SKIP() << "poppler-utils are not installed";
        SearchFixture::TSearchFixture::SetUp();
        auto* Dev = static_cast<TQvQtPrinterDevice*>(&Form->PagePrinter()->Device());
        Dev->SetPrinterIndex(Dev->PdfIndex());
        Pdf = Out.filePath("out.pdf");
        ProgramAskPdfFileName = Form->PrintDocuments()->AskPdfFileName;
        Form->PrintDocuments()->AskPdfFileName = [this](QString& Name, QWidget*) {
            Name = Pdf;
            return true;
        };
    }
    TExternalMemoForm* Window(TQvDocumentMemo* M)
    {
        TExternalMemoForm* W = Form->OpenInNewWindow(TDocuments::SheetOf(M), 0, false, QPoint(400, 300));
        EXPECT_TRUE(W && QTest::qWaitForWindowExposed(W));
        QApplication::processEvents();
        return W;
    }
    QString PdfText() const
    {
        QProcess P;
        P.start("pdftotext", {"-layout", Pdf, "-"});
        P.waitForFinished(20000);
        return QString::fromUtf8(P.readAllStandardOutput());
    }
    // Prints from the window with the dialog answered by Answer (its result).
    void Print(TExternalMemoForm* W, std::function<int(TQvPrintDialog&)> Answer)
    {
        QFile::remove(Pdf);
        Form->PrintDocuments()->RunDialog = std::move(Answer);
        ASSERT_TRUE(W->RunAction("PrintAction"));
    }
};

QString Lines(int Count)
{
    QStringList L;
    for (int I = 1; I <= Count; ++I)
        L << QStringLiteral("row %1").arg(I, 3, 10, QLatin1Char('0'));
    return L.join("\r\n");
}

}  // namespace ExternalPrint_test

using ExternalPrint_test::ExternalPrintTest;

TEST_F(ExternalPrintTest, TheDialogForTheWindowsEditorAndEachRange)
{
    // Another document is the active tab: the window's document is printed all the same.
    TQvDocumentMemo* M = Doc(ExternalPrint_test::Lines(200));
    TExternalMemoForm* W = Window(M);
    ASSERT_TRUE(W);
    Doc("the other document");

    // With a selection: Selection chosen, no preview button; the PDF holds the selected rows only.
    M->SetSelection2(0, 4, 7, 5, true, false);
    Print(W, [](TQvPrintDialog& D) {
        EXPECT_TRUE(D.PrintSelection->isChecked());
        EXPECT_TRUE(D.PrintSelection->isEnabled());
        EXPECT_FALSE(D.btnPreview->isVisibleTo(&D));
        EXPECT_TRUE(D.btnOk->isVisibleTo(&D));
        return int(QDialog::Accepted);
    });
    QString Text = PdfText();
    EXPECT_TRUE(Text.contains("row 005")) << Text.left(300).toStdString();
    EXPECT_FALSE(Text.contains("row 010"));

    // Without one: All, the selection and the page fields disabled; the whole document.
    M->SetSelection2(0, 0, 0, 0, true, false);
    Print(W, [](TQvPrintDialog& D) {
        EXPECT_TRUE(D.PrintAll->isChecked());
        EXPECT_FALSE(D.PrintSelection->isEnabled());
        EXPECT_FALSE(D.EditFrom->isEnabled());
        EXPECT_FALSE(D.EditTo->isEnabled());
        return int(QDialog::Accepted);
    });
    Text = PdfText();
    EXPECT_TRUE(Text.contains("row 001"));
    EXPECT_TRUE(Text.contains("row 200"));
    EXPECT_FALSE(Text.contains("the other document"));
    const int Pages = int(Text.count(u'\f'));
    ASSERT_GE(Pages, 3);

    // Pages 2 to 2: that page alone.
    Print(W, [](TQvPrintDialog& D) {
        D.PrintPages->setChecked(true);
        D.EditFrom->setText("2");
        D.EditTo->setText("2");
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(Form->PrintDocuments()->LastJobPages(), 1);
    Text = PdfText();
    EXPECT_FALSE(Text.contains("row 001"));
    EXPECT_EQ(Text.count(u'\f'), 1);

    // Cancelled: nothing printed.
    Print(W, [](TQvPrintDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(QFile::exists(Pdf));
}

TEST_F(ExternalPrintTest, HexViewFitsThePageAndABackwardRangeIsRefused)
{
    TQvDocumentMemo* M = Doc(ExternalPrint_test::Lines(20));
    TExternalMemoForm* W = Window(M);
    ASSERT_TRUE(W);
    M->SetHexView(true);
    Print(W, [](TQvPrintDialog& D) {
        EXPECT_FALSE(D.WordWrap->isEnabled());
        EXPECT_FALSE(D.cbAutoAdjustFontSize->isEnabled());
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(Form->PrintDocuments()->FAutoAdjustPrintFontSize);
    M->SetHexView(false);

    QStringList Told;
    Print(W, [&Told](TQvPrintDialog& D) {
        D.OnMessage = [&Told](const QString& T) { Told << T; };
        D.PrintPages->setChecked(true);
        D.EditFrom->setText("3");
        D.EditTo->setText("2");
        EXPECT_FALSE(D.btnOkClick());
        D.EditTo->setText("");
        EXPECT_FALSE(D.btnOkClick());
        return int(QDialog::Rejected);
    });
    ASSERT_EQ(Told.size(), 2);
    EXPECT_TRUE(Told[0].contains("before the first page")) << Told[0].toStdString();
    EXPECT_FALSE(QFile::exists(Pdf));
}

// "Print to PDF" from the separate window: the program's file-name dialog is that window's (centred over it, and
// it gets the activation back after Save or Cancel), not the main window's.
TEST_F(ExternalPrintTest, TheFileNameDialogBelongsToTheWindowThatPrinted)
{
    TQvDocumentMemo* M = Doc(ExternalPrint_test::Lines(3));
    TExternalMemoForm* W = Window(M);
    ASSERT_TRUE(W);
    Form->PrintDocuments()->AskPdfFileName = ProgramAskPdfFileName;
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "Save" : "Cancel");
        QWidget* owner = nullptr;
        TOpenSaveDialog::DialogShown = [&](TFileDialog& D) {
            owner = D.parentWidget();
            QTimer::singleShot(0, &D, [&D, save, this] {
                if (!save) return D.reject();
                D.selectFile(Pdf);
                QMetaObject::invokeMethod(&D, "accept");
            });
        };
        Print(W, [](TQvPrintDialog&) { return int(QDialog::Accepted); });
        TOpenSaveDialog::DialogShown = nullptr;
        EXPECT_EQ(owner, W);
        EXPECT_EQ(QFile::exists(Pdf), save);
    }
    EXPECT_TRUE(PdfText().contains("row 003"));
}
