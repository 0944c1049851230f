// The print preview offscreen: the zoom it opens at, typed zooms, fit modes on resize, paging, the shown page
// and printing a chosen range to a PDF.
#include "PrintTestSupport.h"

#include "common/print/QvPrinterPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Operates the print preview dialog without a user and checks its zoom, paging and printing.
// TTestPreview answers the questions about screen resolution and print range from plain fields,
// and TPreviewPages records the job that the dialog shows. A test hands the job's printer to
// SetData, shows the dialog, works its widgets and reads back the zoom, page number, sheet size or
// pixels. The pages are declared before the dialog so that the printer outlives the dialog holding
// its address.
class TTestPreview : public TQvPrinterPreviewDlg {
public:
    // Ppi is set before SetData, in time for the opening zoom. From and To are the range the faked
    // print dialog answers with, and Asked counts how often it was opened.
    int Ppi = 96, From = 0, To = 0, Asked = 0;
    bool Confirm = true;

protected:
    int ScreenPixelsPerInch() const override { return Ppi; }
    // The range is filled in even when Confirm is false, so the caller has to go by the return
    // value to notice a cancel.
    bool RunPrintDialog(int& from, int& to) override
    {
        ++Asked;
        from = From;
        to = To;
        return Confirm;
    }
};

// Three recorded pages on the PDF entry, each with its number in large letters.
struct TPreviewPages {
    // Declared before the printer and therefore destroyed after it: the folder is still there
    // while the printer, whose output file lies in it, is torn down.
    QTemporaryDir dir;
    TQvPrinter printer;
    QString pdf;
    explicit TPreviewPages(int pages = 3)
    {
        auto* dev = static_cast<TQvQtPrinterDevice*>(&printer.Device());
        dev->SetPrinterIndex(dev->PdfIndex());
        pdf = dir.filePath(QStringLiteral("preview.pdf"));
        dev->SetOutputFileName(pdf);
        printer.BeginDoc();
        for (int i = 0; i < pages; ++i) {
            // BeginDoc already provides the first page, so NewPage is called from the second on.
            // The canvas is fetched again and given its font for each page.
            if (i) printer.NewPage();
            QPainter* c = printer.Canvas(printer.PageIndex());
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPointSize(40);
            c->setFont(f);
            const QRect r = printer.GetPrintRect();
            // A solid band across the printable width gives the paging test dark pixels even when
            // the sheet is shown small.
            c->fillRect(QRect(r.left(), r.top(), r.width(), 30), Qt::black);
            c->drawText(r.left(), r.top() + 800, QStringLiteral("Page %1").arg(i + 1));
        }
        printer.EndDoc();
    }
};

// Replaces the text and presses Return, because setting a line edit's text from code does not
// submit it.
void TypeZoom(TTestPreview& d, const QString& text)
{
    d.ScaleCombo->setFocus();
    d.ScaleCombo->lineEdit()->selectAll();
    d.ScaleCombo->lineEdit()->setText(text);
    QTest::keyClick(d.ScaleCombo->lineEdit(), Qt::Key_Return);
}

}  // namespace

TEST(QvPrinterPreview, OpeningZoomFollowsThePixelsPerInch)
{
    TPreviewPages pages;
    // The expected zoom is the resolution relative to 96: 144 / 96 gives 150%.
    for (const auto& [ppi, zoom] : {std::pair{96, "100%"}, std::pair{144, "150%"}, std::pair{192, "200%"}}) {
        TTestPreview d;
        d.Ppi = ppi;
        d.SetData(&pages.printer);
        d.show();
        EXPECT_EQ(d.ScaleCombo->currentText(), QString::fromLatin1(zoom)) << ppi;
        EXPECT_EQ(d.Scale(), QString::fromLatin1(zoom).chopped(1).toInt());
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Print Preview"));
        EXPECT_EQ(d.btnPrint->text(), QStringLiteral("Print..."));
        EXPECT_EQ(d.ScaleCombo->count(), 11);
    }
    pages.printer.CaptionText = QStringLiteral("Vorschau");
    TTestPreview d;
    // The caption is passed to the dialog by hand; the dialogs above leave it alone and show the
    // default title.
    d.CaptionText = pages.printer.CaptionText;
    d.SetData(&pages.printer);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Vorschau"));
}

TEST(QvPrinterPreview, TypedZoomsAndFitModes)
{
    TPreviewPages pages;
    TTestPreview d;
    d.SetData(&pages.printer);
    d.resize(800, 600);
    d.show();
    TypeZoom(d, QStringLiteral("80"));
    EXPECT_EQ(d.Scale(), 80);
    TypeZoom(d, QStringLiteral("120%"));
    EXPECT_EQ(d.Scale(), 120);
    TypeZoom(d, QStringLiteral("abc"));
    EXPECT_EQ(d.Scale(), 120);
    EXPECT_EQ(d.ScaleCombo->currentText(), QStringLiteral("120%")) << "replaced by the current percentage";
    TypeZoom(d, QStringLiteral("0"));
    EXPECT_EQ(d.ScaleCombo->currentText(), QStringLiteral("120%")) << "no zoom of zero";
    // Half the zoom must give half the width, so 60% is compared with this; 2 pixels are allowed
    // for rounding.
    const int sheetAt120 = d.MainPagePanel->width();
    TypeZoom(d, QStringLiteral("60%"));
    EXPECT_NEAR(d.MainPagePanel->width(), sheetAt120 / 2, 2);

    // "Page width" follows the window's width; a fixed percentage stays when the window changes.
    d.ScaleCombo->setCurrentIndex(8);
    // Choosing an entry from code does not emit the signal Qt sends for a user's choice, so the
    // handler is called directly.
    d.ScaleComboExit();
    const int narrow = d.Scale();
    // The zoom is a whole percentage, so the sheet can miss the viewport by a rounding step. A
    // viewport 780 wide allows 7 + 2 = 9 pixels.
    EXPECT_NEAR(d.MainPagePanel->width(), d.ScrollBox->viewport()->width(), d.ScrollBox->viewport()->width() / 100 + 2);
    d.resize(1200, 600);
    // Lets pending resize and layout events run before the sizes are read.
    QApplication::processEvents();
    EXPECT_GT(d.Scale(), narrow) << "recomputed on resize";
    EXPECT_NEAR(d.MainPagePanel->width(), d.ScrollBox->viewport()->width(), d.ScrollBox->viewport()->width() / 100 + 2);
    TypeZoom(d, QStringLiteral("30"));
    d.resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(d.Scale(), 30);
    QWidget* sheet = d.MainPagePanel->parentWidget();
    EXPECT_NEAR(sheet->x() + sheet->width() / 2, d.ScrollBox->viewport()->width() / 2, 2) << "the sheet is centred again";
}

TEST(QvPrinterPreview, PagingButtonsAndTheShownPage)
{
    TPreviewPages pages;
    TTestPreview d;
    d.SetData(&pages.printer);
    d.resize(700, 900);
    d.show();
    EXPECT_EQ(d.CurrentPage(), 1);
    EXPECT_FALSE(d.PrevPageBtn->isEnabled());
    EXPECT_TRUE(d.NextPageBtn->isEnabled());
    d.NextPageBtn->click();
    d.NextPageBtn->click();
    EXPECT_EQ(d.CurrentPage(), 3);
    EXPECT_FALSE(d.NextPageBtn->isEnabled());
    EXPECT_TRUE(d.PrevPageBtn->isEnabled());
    // Paging through the number field also brings back page 1, which the picture below relies on.
    d.PageSpin->setValue(1);
    EXPECT_EQ(d.CurrentPage(), 1);

    // The sheet shows page 1: its black band and its text.
    const QImage shot = d.MainPagePanel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.save(QDir::temp().filePath(QStringLiteral("quillon-preview-page1.png")));
    d.grab().save(QDir::temp().filePath(QStringLiteral("quillon-preview-dialog.png")));   // the whole dialog, to look at
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(dark, 200);
    // This corner lies outside the printable area, so neither band nor text may reach it.
    EXPECT_EQ(qGray(shot.pixel(2, 2)), 255) << "white margin";

    TPreviewPages one(1);
    TTestPreview single;
    single.SetData(&one.printer);
    single.show();
    EXPECT_FALSE(single.PrevPageBtn->isEnabled());
    EXPECT_FALSE(single.NextPageBtn->isEnabled());
}

TEST(QvPrinterPreview, PrintSendsTheChosenRangeToThePdf)
{
    TPreviewPages pages;
    TTestPreview d;
    d.SetData(&pages.printer);
    d.show();
    std::vector<int> printed;
    // The callback records page numbers in the order they are printed. It holds a reference to the
    // vector, which must exist whenever this printer prints.
    pages.printer.OnBeforePage = [&](TQvPrinter*, int n) { printed.push_back(n); };
    d.From = 2;
    d.To = 0;   // left at 0: up to the last page
    d.PrintBtnClick();
    EXPECT_EQ(d.Asked, 1);
    EXPECT_EQ(printed, (std::vector<int>{2, 3}));
    QFile f(pages.pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // Two page objects for pages 2 and 3; the character after "/Page" keeps "/Pages" out of the
    // count.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);
    const QByteArray text = RunPoppler(QStringLiteral("pdftotext"), {pages.pdf, QStringLiteral("-")});
    // The text is empty when pdftotext is missing. The checks on it are then passed over, while
    // the page count above still holds without the tool.
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains("Page 2") && text.contains("Page 3"));
        EXPECT_FALSE(text.contains("Page 1"));
    }
    // Emptied so that pages from the first print cannot hide whether the cancelled one printed.
    // The range is unchanged, which leaves Confirm as the one difference.
    printed.clear();
    d.Confirm = false;
    d.PrintBtnClick();
    EXPECT_TRUE(printed.empty()) << "a cancelled print dialog prints nothing";
}
