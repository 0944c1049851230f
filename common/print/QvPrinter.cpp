// Recording pages in the printer's device pixels and playing them onto the print job.
#include "QvPrinter.h"
#include "QvPdfTextLayer.h"
#include "QvPrinterPreview.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

// The product is formed in floating point, so it cannot overflow an int before the division. For
// example, 10 mm at 600 dpi: 1000 * 600 / 2540 = 236.2, giving 236.
int QvMulDiv(int a, int b, int c)
{
    if (c == 0) return -1;
    const long double v = static_cast<long double>(a) * b / c;
    return int(std::llround(v));
}

// Exported by Qt's GUI library. QvDrawPrinterPage needs the same default resolution that
// drawPicture uses in its own scaling.
Q_GUI_EXPORT int qt_defaultDpiX();
Q_GUI_EXPORT int qt_defaultDpiY();

// ---- pages ----

void QvDrawPrinterPage(QPainter& p, const TQvPrinterPage& page)
{
    const QPaintDevice* dev = p.device();
    p.save();
    // drawPicture enlarges by device dpi over default dpi, and this scale is the inverse. On a 600
    // dpi device with a default of 96, 0.16 * 6.25 = 1, so one recorded pixel is one unit of the
    // painter. A device reporting no resolution is left unscaled, which avoids a division by zero.
    if (dev && dev->logicalDpiX() > 0 && dev->logicalDpiY() > 0)
        p.scale(qreal(qt_defaultDpiX()) / dev->logicalDpiX(), qreal(qt_defaultDpiY()) / dev->logicalDpiY());
    p.drawPicture(0, 0, page);
    p.restore();
}

TQvPrinterPage::TQvPrinterPage(const TQvDeviceCaps& caps, int frameWidth, int frameHeight)
    : FCaps(caps), FFrameWidth(frameWidth), FFrameHeight(frameHeight)
{
}

void TQvPrinterPage::CopyFrom(const TQvPrinterPage& other)
{
    // The drawing's coordinates have meaning only with the resolution and frame they were recorded
    // for, so the caps and sizes have to travel with the data.
    setData(other.data(), other.size());
    FCaps = other.FCaps;
    FFrameWidth = other.FFrameWidth;
    FFrameHeight = other.FFrameHeight;
}

int TQvPrinterPage::metric(PaintDeviceMetric m) const
{
    // Resolutions and sizes are kept at 1 or more, so code that divides by a metric never meets a
    // zero. A frame of 21000 at 600 dpi answers a width of 4961 pixels.
    const int dpiX = std::max(1, FCaps.LogPixelsX), dpiY = std::max(1, FCaps.LogPixelsY);
    switch (m) {
    case PdmWidth: return std::max(1, QvMulDiv(FFrameWidth, dpiX, 2540));
    case PdmHeight: return std::max(1, QvMulDiv(FFrameHeight, dpiY, 2540));
    case PdmWidthMM: return std::max(1, FFrameWidth / 100);
    case PdmHeightMM: return std::max(1, FFrameHeight / 100);
    case PdmDpiX:
    case PdmPhysicalDpiX: return dpiX;
    case PdmDpiY:
    case PdmPhysicalDpiY: return dpiY;
    default: return QPicture::metric(m);
    }
}

// ---- the printer ----

TQvPrinter::TQvPrinter(QObject* owner) : QObject(owner), FDevice(std::make_unique<TQvQtPrinterDevice>()) {}

TQvPrinter::~TQvPrinter()
{
    // Ending an open document still calls OnAfterPage, so whatever the handler uses must be alive
    // at this point. An override of DoAfterPage in a derived class is no longer reached from here.
    if (FActive) EndDoc();
    Clear();
}

void TQvPrinter::SetDevice(std::unique_ptr<IQvPrinterDevice> device)
{
    // A null device is ignored, so FDevice always points to one and the other methods use it
    // without a check.
    if (device) FDevice = std::move(device);
}

void TQvPrinter::SetMargin(int& field, int value)
{
    // Setting the value a margin already has passes even while printing; only a real change
    // throws.
    if (field == value) return;
    if (FActive) throw EPrinterError(QStringLiteral("Can't change margins while printing"));
    field = value;
}

void TQvPrinter::DoAfterPage(int PageNumber)
{
    if (OnAfterPage) OnAfterPage(this, PageNumber);
}

void TQvPrinter::DoBeforePage(int PageNumber)
{
    if (OnBeforePage) OnBeforePage(this, PageNumber);
}

int TQvPrinter::PhysW() const { return FLandscape ? FDC.PhysicalHeight : FDC.PhysicalWidth; }
int TQvPrinter::PhysH() const { return FLandscape ? FDC.PhysicalWidth : FDC.PhysicalHeight; }

int TQvPrinter::HorzMMToPixel(int mm100) const
{
    // HorzSize is in millimetres, so times 100 it matches mm100. With 4800 pixels over 200 mm,
    // 1000 gives 1000 * 4800 / 20000 = 240. While idle there are no valid capabilities, and the
    // answer is 0.
    return FActive ? QvMulDiv(mm100, FDC.HorzRes, FDC.HorzSize * 100) : 0;
}

int TQvPrinter::VertMMToPixel(int mm100) const
{
    return FActive ? QvMulDiv(mm100, FDC.VertRes, FDC.VertSize * 100) : 0;
}

// Ends the recording and forgets which page it belonged to. It has to run before a page is freed,
// overwritten or played, as the painter writes into that page until it is ended.
void TQvPrinter::CloseCanvas()
{
    if (FCanvas) {
        if (FCanvas->isActive()) FCanvas->end();
        FCanvas.reset();
    }
    FCanvasIndex = -1;
}

void TQvPrinter::BeginDoc()
{
    // The old pages go before the checks, so they are lost even when one of the checks below
    // throws.
    Clear();
    IQvPrinterDevice& d = *FDevice;
    if (d.PrinterIndex() < 0) throw Exception(QStringLiteral("Could not find a printer!"));
    QString driver, device, port;
    d.EntryNames(driver, device, port);
    if (driver.isEmpty() && device.isEmpty() && port.isEmpty())
        throw Exception(QStringLiteral("Could not find the selected output device!"));
    TQvDeviceCaps caps;
    // Resolution and size serve as divisors later, so a device that reports zero or less is
    // refused here.
    if (!d.OpenCaps(caps) || caps.LogPixelsX <= 0 || caps.LogPixelsY <= 0 || caps.HorzSize <= 0 || caps.VertSize <= 0)
        throw Exception(QStringLiteral("Could not create a device context!"));
    FDC = caps;
    FLandscape = d.Landscape();
    // Has to be set before the first AddPage and the conversions below, which all give idle values
    // while FActive is false.
    FActive = true;
    FPageIndex = AddPage();
    CloseCanvas();
    FPageHeight = FPages[0]->FrameHeight();
    FPageWidth = FPages[0]->FrameWidth();
    FOffsetX = FDC.PhysicalOffsetX;
    FOffsetY = FDC.PhysicalOffsetY;
    FLeftMargin = HorzMMToPixel(FLeftMargin * 100);
    FRightMargin = HorzMMToPixel(FRightMargin * 100);
    FTopMargin = VertMMToPixel(FTopMargin * 100);
    FBottomMargin = VertMMToPixel(FBottomMargin * 100);
    DoBeforePage(0);
}

int TQvPrinter::AddPage()
{
    const int offX = FActive ? FDC.PhysicalOffsetX : 0, offY = FActive ? FDC.PhysicalOffsetY : 0;
    const int w = QvMulDiv(PhysW(), 2540, std::max(1, FDC.LogPixelsX)) - 2 * offX;
    const int h = QvMulDiv(PhysH(), 2540, std::max(1, FDC.LogPixelsY)) - 2 * offY;
    // Pages are held by pointer, so a growing list does not move them and a canvas open on an
    // earlier page stays valid. FPageIndex is not changed here.
    FPages.push_back(std::make_unique<TQvPrinterPage>(FDC, w, h));
    return int(FPages.size()) - 1;
}

void TQvPrinter::NewPage()
{
    DoAfterPage(FPageIndex);
    // A page is added only behind the last one. After SetPageIndex has gone back, NewPage moves on
    // to the page that already exists.
    if (FPageIndex == int(FPages.size()) - 1) AddPage();
    ++FPageIndex;
    DoBeforePage(FPageIndex);
}

void TQvPrinter::EndDoc()
{
    // The handler runs while the document is still active and can draw on the finished page. The
    // pages themselves stay, ready for PrintPages or Preview.
    DoAfterPage(FPageIndex);
    CloseCanvas();
    FActive = false;
}

void TQvPrinter::Abort()
{
    if (FActive && FDevice->Printing()) FDevice->Abort();
}

void TQvPrinter::Clear()
{
    // The painter goes first; it would otherwise be left pointing at a freed page.
    CloseCanvas();
    FPages.clear();
    FPageIndex = -1;
}

void TQvPrinter::DeletePage(int index)
{
    if (index < 0 || index >= int(FPages.size())) return;
    // The open canvas records into the page it belongs to: close it before that page goes.
    if (index == FCanvasIndex) CloseCanvas();
    else if (FCanvasIndex > index) --FCanvasIndex;
    FPages.erase(FPages.begin() + index);
    if (index == FPageIndex && FPageIndex >= int(FPages.size())) --FPageIndex;
}

// Moves without calling the page handlers and adds pages until the index exists: with 2 pages,
// index 4 adds three.
void TQvPrinter::SetPageIndex(int index)
{
    if (index == FPageIndex || index < 0) return;
    while (index >= int(FPages.size())) AddPage();
    FPageIndex = index;
}

QPainter* TQvPrinter::Canvas(int index)
{
    if (index < 0 || index >= int(FPages.size())) return nullptr;
    // The same painter is returned for the same page, so its pen, font and transform last between
    // calls.
    if (index == FCanvasIndex && FCanvas) return FCanvas.get();
    CloseCanvas();
    // Beginning a painter on a QPicture starts its recording afresh. A page should be drawn in
    // full before another one's canvas is asked for.
    FCanvas = std::make_unique<QPainter>(FPages[index].get());
    FCanvasIndex = index;
    return FCanvas.get();
}

TQvPrinterPage* TQvPrinter::Page(int index) const
{
    return index >= 0 && index < int(FPages.size()) ? FPages[index].get() : nullptr;
}

void TQvPrinter::SetPage(int index, const TQvPrinterPage& value)
{
    if (index < 0 || index >= int(FPages.size())) return;
    if (index == FCanvasIndex) CloseCanvas();
    // The page object is kept and only its content replaced, so pointers obtained from Page()
    // remain valid.
    FPages[index]->CopyFrom(value);
}

QRect TQvPrinter::GetPrintRect() const
{
    const int offX = FActive ? FDC.PhysicalOffsetX : 0, offY = FActive ? FDC.PhysicalOffsetY : 0;
    const int left = offX + FLeftMargin, top = offY + FTopMargin;
    const int right = left + (PhysW() - 2 * offX - FLeftMargin - FRightMargin);
    const int bottom = top + (PhysH() - 2 * offY - FTopMargin - FBottomMargin);
    // QRect's corners are inclusive, hence the -1: edges 100 and 200 give a width of 100.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

bool TQvPrinter::SavePage(const QString& fileName, int index)
{
    TQvPrinterPage* page = Page(index);
    if (!page) return false;
    if (index == FCanvasIndex) CloseCanvas();
    QPdfWriter pdf(fileName);
    const int dpi = std::max(1, page->Caps().LogPixelsX);
    // At the recording resolution and with no margins, the page's pixels fall one to one on the
    // PDF's.
    pdf.setResolution(dpi);
    pdf.setPageSize(QPageSize(QSizeF(page->FrameWidth() / 100.0, page->FrameHeight() / 100.0), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p;
    if (!p.begin(&pdf)) return false;
    QvDrawPrinterPage(p, *page);
    // Ending the painter completes the file, which must be done before the mend reads it. The
    // mend's answer is not used: the page counts as saved whether or not its text layer needed a
    // change.
    if (!p.end()) return false;
    QvMendPdfTextLayer(fileName, [page] {
        QSet<char32_t> chars;
        QvCollectPrintedChars(*page, chars);
        return chars;
    });
    return true;
}

void TQvPrinter::PrintPages(int StartIndex, int EndIndex)
{
    if (FPages.empty()) return;
    if (FActive && FCanvas) CloseCanvas();
    IQvPrinterDevice& d = *FDevice;
    d.SetTitle(Title);
    // A job still open on the device is closed first, so these pages do not run into it.
    if (d.Printing()) d.EndDoc();
    d.SetCopies(1);
    d.BeginDoc();
    // Closes the job on every way out, including the throw below and exceptions from page
    // handlers. Ended keeps the destructor from closing it again after the explicit End().
    struct TEndJob {
        IQvPrinterDevice& d;
        bool Ended = false;
        void End()
        {
            if (!Ended) d.EndDoc();
            Ended = true;
        }
        ~TEndJob() { End(); }
    } endJob{d};
    if (!d.Printing() || d.Aborted() || !d.Canvas()) throw Exception(QStringLiteral("Could not initialize printing!"));
    // With 3 recorded pages, a request for 0 to 99 prints 1 to 3. A start beyond the last page
    // leaves the loop without a turn, though the job is still opened and closed.
    const int last = std::min(EndIndex, int(FPages.size()));
    const int first = StartIndex < 1 ? 1 : StartIndex;
    for (int n = first; n <= last; ++n) {
        // The handlers get numbers from 1 here, while BeginDoc and NewPage pass the index from 0.
        // Margins are read after the call, so a handler's change counts for this page.
        DoBeforePage(n);
        const TQvDeviceCaps jc = d.JobCaps();
        const int L = FLeftMargin, T = FTopMargin, R = FRightMargin, B = FBottomMargin;
        const QRect target(QPoint(QvMulDiv(L, jc.LogPixelsX, 2540), QvMulDiv(T, jc.LogPixelsY, 2540)),
                           QPoint(jc.PhysicalWidth - QvMulDiv(R + L, jc.LogPixelsX, 2540) - jc.PhysicalOffsetX,
                                  jc.PhysicalHeight - QvMulDiv(B + T, jc.LogPixelsY, 2540) - jc.PhysicalOffsetY));
        const TQvPrinterPage& page = *FPages[n - 1];
        QPainter* c = d.Canvas();
        // The page's frame stretched into the target rectangle.
        const qreal fw = page.FrameWidth() * qreal(std::max(1, page.Caps().LogPixelsX)) / 2540.0;
        const qreal fh = page.FrameHeight() * qreal(std::max(1, page.Caps().LogPixelsY)) / 2540.0;
        c->save();
        c->translate(target.left(), target.top());
        if (fw > 0 && fh > 0) c->scale(target.width() / fw, target.height() / fh);
        QvDrawPrinterPage(*c, page);
        c->restore();
        DoAfterPage(n);
        // After an abort no further page is started, but the job is still ended below. The next
        // line skips NewPage after the last page, which would otherwise add an empty sheet.
        if (d.Aborted()) break;
        if (n != last) d.NewPage();
    }
    // Ended here and not left to the destructor, because the PDF has to be complete before its
    // text layer is mended.
    endJob.End();
    // A PDF's text layer reads back what the pages print.
    const QString pdf = d.WrittenPdf();
    if (!pdf.isEmpty())
        QvMendPdfTextLayer(pdf, [this, first, last] {
            QSet<char32_t> chars;
            // All pages of the range go into one set, since a font's map can serve several pages:
            // a radical printed on any of them keeps its entry.
            for (int n = first; n <= last; ++n) QvCollectPrintedChars(*FPages[n - 1], chars);
            return chars;
        });
}

int TQvPrinter::Preview(int x, int y)
{
    TQvPrinterPreviewDlg dlg(nullptr);
    dlg.move(x, y);
    dlg.SetData(this);
    if (!CaptionText.isEmpty()) dlg.CaptionText = CaptionText;
    if (!PrintText.isEmpty()) dlg.PrintText = PrintText;
    if (!SetupText.isEmpty()) dlg.SetupText = SetupText;
    if (!CloseText.isEmpty()) dlg.CloseText = CloseText;
    return dlg.exec();
}
