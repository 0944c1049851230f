// Qt's printers behind the page printer's device interface.
#include "QvPrinterDevice.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

// Lists Qt's printers with a PDF entry at the end and runs print jobs on the selected one. A
// single QPrinter is built on demand by Printer() and reused until the selection differs from the
// entry it was made for. A job goes from BeginDoc, which opens a painter on that printer, through
// NewPage to EndDoc or Abort, and FPrinting is true only while the painter is open. File name and
// orientation are kept here as well as in the QPrinter, so a rebuilt one gets them again.
TQvQtPrinterDevice::TQvQtPrinterDevice() = default;

void TQvQtPrinterDevice::List() const
{
    if (FListed) return;
    FListed = true;
    FNames = QPrinterInfo::availablePrinterNames();
    FNames.append(PdfEntryName());
    const int pdf = int(FNames.size()) - 1;
    const int def = int(FNames.indexOf(QPrinterInfo::defaultPrinterName()));
    // Without a default printer indexOf gives -1 and the PDF entry is chosen; with no printers at
    // all that is index 0.
    FIndex = def >= 0 && def != pdf ? def : pdf;
}

TQvQtPrinterDevice::~TQvQtPrinterDevice()
{
    // An open job is ended while its printer still exists, since a painter must not outlive its
    // paint device.
    if (FPainter && FPainter->isActive()) FPainter->end();
}

void TQvQtPrinterDevice::SetOutputFileName(const QString& name)
{
    FOutputFileName = name;
    if (FPrinter && FPrinterFor == PdfIndex()) FPrinter->setOutputFileName(name);
}

void TQvQtPrinterDevice::SetPrinterIndex(int index)
{
    FIndex = index >= 0 && index < int(Names().size()) ? index : -1;
}

void TQvQtPrinterDevice::SetLandscape(bool value)
{
    FLandscape = value;
    if (FPrinter) FPrinter->setPageOrientation(value ? QPageLayout::Landscape : QPageLayout::Portrait);
}

QPrinter& TQvQtPrinterDevice::Printer()
{
    // FPrinterFor starts at -2, which no index equals, so the first call builds the printer.
    if (!FPrinter || FPrinterFor != Index()) {
        FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        FPrinterFor = Index();
        if (Index() == PdfIndex()) {
            FPrinter->setOutputFormat(QPrinter::PdfFormat);
            FPrinter->setOutputFileName(FOutputFileName);
        } else if (Index() >= 0)
            FPrinter->setPrinterName(Names()[Index()]);
        FPrinter->setPageOrientation(FLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    return *FPrinter;
}

QPrinter* TQvQtPrinterDevice::QtPrinter() { return Index() >= 0 ? &Printer() : nullptr; }

void TQvQtPrinterDevice::EntryNames(QString& driver, QString& device, QString& port) const
{
    driver.clear();
    device.clear();
    port.clear();
    if (Index() < 0) return;
    device = Names()[Index()];
    if (Index() == PdfIndex()) {
        driver = QStringLiteral("pdf");
        port = FOutputFileName;
    } else
        driver = QStringLiteral("cups");
}

TQvDeviceCaps TQvQtPrinterDevice::CapsOf(const QPrinter& printer, bool oriented)
{
    TQvDeviceCaps c;
    QPageLayout layout = printer.pageLayout();
    // Works on a copy of the layout, so the printer keeps its own orientation.
    if (!oriented) layout.setOrientation(QPageLayout::Portrait);
    const int res = printer.resolution();
    const QRect full = layout.fullRectPixels(res);
    const QRect paint = layout.paintRectPixels(res);
    const QRectF paintMM = layout.paintRect(QPageLayout::Millimeter);
    c.LogPixelsX = c.LogPixelsY = res;
    c.PhysicalWidth = full.width();
    c.PhysicalHeight = full.height();
    // The unprintable edge: a paint area starting 100 pixels inside the sheet gives an offset of
    // 100.
    c.PhysicalOffsetX = paint.left() - full.left();
    c.PhysicalOffsetY = paint.top() - full.top();
    c.HorzRes = paint.width();
    c.VertRes = paint.height();
    c.HorzSize = std::max(1, int(std::lround(paintMM.width())));
    c.VertSize = std::max(1, int(std::lround(paintMM.height())));
    return c;
}

bool TQvQtPrinterDevice::OpenCaps(TQvDeviceCaps& caps)
{
    if (Index() < 0) return false;
    QPrinter& p = Printer();
    if (!p.isValid()) return false;
    caps = CapsOf(p, false);
    return caps.LogPixelsX > 0 && caps.HorzSize > 0 && caps.VertSize > 0;
}

void TQvQtPrinterDevice::BeginDoc()
{
    FAborted = false;
    FPrinting = false;
    FWrotePdf = false;
    if (Index() < 0) return;
    QPrinter& p = Printer();
    p.setDocName(FTitle);
    p.setCopyCount(std::max(1, FCopies));
    FPainter = std::make_unique<QPainter>();
    // If the printer or PDF file cannot be opened, begin fails and the painter is dropped, so
    // Canvas() is null and Printing() false.
    FPrinting = FPainter->begin(&p);
    if (!FPrinting) FPainter.reset();
}

void TQvQtPrinterDevice::NewPage()
{
    if (FPrinting && FPrinter) FPrinter->newPage();
}

void TQvQtPrinterDevice::EndDoc()
{
    const bool ended = FPainter && FPainter->isActive() && FPainter->end();
    // Reads FAborted, so Abort must set it before calling EndDoc; otherwise a cut-off file would
    // count as written.
    FWrotePdf = ended && !FAborted && FPrinter && FPrinterFor == PdfIndex() && !FOutputFileName.isEmpty();
    FPainter.reset();
    FPrinting = false;
}

void TQvQtPrinterDevice::Abort()
{
    if (!FPrinting) return;
    FAborted = true;
    if (FPrinter) FPrinter->abort();
    EndDoc();
}

// Gives zeros until a QPrinter has been built.
TQvDeviceCaps TQvQtPrinterDevice::JobCaps() const { return FPrinter ? CapsOf(*FPrinter, true) : TQvDeviceCaps{}; }
