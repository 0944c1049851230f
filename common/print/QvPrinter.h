// The page printer: records a printed document page by page in the selected printer's device pixels, then
// prints or previews it. Pages are pictures that answer the printer's resolution and size, so what a caller
// measures while drawing is what lands on the sheet.
#pragma once

#include "QvPrinterDevice.h"
#include "platform/Exception.h"

#include <QObject>
#include <QPicture>
#include <QRect>
#include <functional>
#include <memory>
#include <vector>

QV_DECLARE_EXCEPTION(EPrinterError, Exception)

// Hundredths of a millimetre or device pixels scaled as the platform's MulDiv: a * b / c rounded half away
// from zero, -1 when c is 0.
int QvMulDiv(int a, int b, int c);

// One recorded page; its metrics are those of the recording printer.
class TQvPrinterPage : public QPicture {
public:
    TQvPrinterPage(const TQvDeviceCaps& caps, int frameWidth, int frameHeight);
    int FrameWidth() const { return FFrameWidth; }     // hundredths of a millimetre
    int FrameHeight() const { return FFrameHeight; }
    const TQvDeviceCaps& Caps() const { return FCaps; }
    // Writing a page copies another page's drawing into it.
    void CopyFrom(const TQvPrinterPage& other);

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    TQvDeviceCaps FCaps;
    int FFrameWidth, FFrameHeight;
};

// Plays a page at the painter's transform in the page's own pixels (a picture scales itself by the target's
// resolution, which the recording pixels already are).
void QvDrawPrinterPage(QPainter& p, const TQvPrinterPage& page);

class TQvPrinter : public QObject {
public:
    using TPageEvent = std::function<void(TQvPrinter* Sender, int PageNumber)>;

    explicit TQvPrinter(QObject* owner = nullptr);
    ~TQvPrinter() override;

    // The printer the pages are recorded for; a Qt printer list with a PDF entry unless replaced.
    IQvPrinterDevice& Device() { return *FDevice; }
    void SetDevice(std::unique_ptr<IQvPrinterDevice> device);

    // Margins: millimetres while idle, device pixels of the recording device from BeginDoc on.
    int LeftMargin() const { return FLeftMargin; }
    int TopMargin() const { return FTopMargin; }
    int RightMargin() const { return FRightMargin; }
    int BottomMargin() const { return FBottomMargin; }
    void SetLeftMargin(int v) { SetMargin(FLeftMargin, v); }
    void SetTopMargin(int v) { SetMargin(FTopMargin, v); }
    void SetRightMargin(int v) { SetMargin(FRightMargin, v); }
    void SetBottomMargin(int v) { SetMargin(FBottomMargin, v); }
    QString Title;
    TPageEvent OnBeforePage, OnAfterPage;
    QString PrintText, SetupText, CloseText, CaptionText;   // for the preview; empty keeps its own

    bool Active() const { return FActive; }
    int PageCount() const { return int(FPages.size()); }
    int PageIndex() const { return FPageIndex; }
    void SetPageIndex(int index);
    int PageWidth() const { return FPageWidth; }      // hundredths of a millimetre
    int PageHeight() const { return FPageHeight; }
    int PrintOffsetX() const { return FOffsetX; }
    int PrintOffsetY() const { return FOffsetY; }
    // The recording device's capabilities (valid while active).
    const TQvDeviceCaps* PrinterDC() const { return FActive ? &FDC : nullptr; }

    void BeginDoc();
    void NewPage();
    void EndDoc();
    void Abort();
    int AddPage();
    void Clear();
    void DeletePage(int index);
    // The drawing surface of a page; asking for another page completes this one.
    QPainter* Canvas(int index);
    TQvPrinterPage* Page(int index) const;
    void SetPage(int index, const TQvPrinterPage& value);
    QRect GetPrintRect() const;
    int HorzMMToPixel(int mm100) const;
    int VertMMToPixel(int mm100) const;
    // Writes one page as a one-page PDF of the page's size.
    bool SavePage(const QString& fileName, int index);
    // Prints pages StartIndex..EndIndex, numbered from 1 and clipped to the recorded ones.
    void PrintPages(int StartIndex, int EndIndex);
    // Shows the pages in the preview dialog; answers its result.
    int Preview(int x, int y);

protected:
    virtual void DoAfterPage(int PageNumber);
    virtual void DoBeforePage(int PageNumber);

private:
    void SetMargin(int& field, int value);
    void CloseCanvas();
    // The oriented physical page size of the recording device.
    int PhysW() const;
    int PhysH() const;

    std::unique_ptr<IQvPrinterDevice> FDevice;
    std::vector<std::unique_ptr<TQvPrinterPage>> FPages;
    int FLeftMargin = 10, FTopMargin = 10, FRightMargin = 10, FBottomMargin = 10;
    int FPageIndex = -1, FCanvasIndex = -1;
    std::unique_ptr<QPainter> FCanvas;
    TQvDeviceCaps FDC;
    bool FActive = false, FLandscape = false;
    int FPageWidth = 0, FPageHeight = 0, FOffsetX = 0, FOffsetY = 0;
};
