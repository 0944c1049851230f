// The printer the page printer records for and prints on: the printer list with its selected entry, orientation,
// job title and copies, the print job with its states and canvas, and the device capabilities the page formulas
// use. TQvQtPrinterDevice serves it with Qt's printers plus a "Print to PDF" entry; tests give fixed values.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QPainter;
class QPrinter;

// Device capabilities in the units the page formulas expect: resolutions and offsets in device pixels,
// sizes of the printable area in millimetres, resolutions per inch. Physical sizes are portrait.
struct TQvDeviceCaps {
    int HorzRes = 0, VertRes = 0;           // printable area, pixels
    int HorzSize = 0, VertSize = 0;         // printable area, millimetres
    int LogPixelsX = 0, LogPixelsY = 0;     // pixels per inch
    int PhysicalWidth = 0, PhysicalHeight = 0;
    int PhysicalOffsetX = 0, PhysicalOffsetY = 0;
};

class IQvPrinterDevice {
public:
    virtual ~IQvPrinterDevice() = default;

    // The printer list; -1 selects none.
    virtual QStringList Printers() const = 0;
    virtual int PrinterIndex() const = 0;
    virtual void SetPrinterIndex(int index) = 0;
    // Driver, device and port of the selected entry (all empty when it has none).
    virtual void EntryNames(QString& driver, QString& device, QString& port) const = 0;
    // Capabilities of the selected entry; false when no device context can be made for it.
    virtual bool OpenCaps(TQvDeviceCaps& caps) = 0;
    virtual bool Landscape() const = 0;
    virtual void SetLandscape(bool value) = 0;
    virtual QString Title() const = 0;
    virtual void SetTitle(const QString& title) = 0;
    virtual int Copies() const = 0;
    virtual void SetCopies(int copies) = 0;

    // The print job.
    virtual void BeginDoc() = 0;
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
    virtual void Abort() = 0;
    virtual bool Printing() const = 0;
    virtual bool Aborted() const = 0;
    // The job's canvas and its capabilities (already oriented); valid while printing.
    virtual QPainter* Canvas() = 0;
    virtual TQvDeviceCaps JobCaps() const = 0;
    // The Qt printer behind the selected entry, for the print and page set-up dialogs; none for stand-ins.
    virtual QPrinter* QtPrinter() { return nullptr; }
    // The PDF file the last job wrote in full (ended, not aborted); empty for a paper printer.
    virtual QString WrittenPdf() const { return {}; }
};

// Qt's printers (QPrinterInfo) and, last, the "Print to PDF" entry that writes OutputFileName.
class TQvQtPrinterDevice : public IQvPrinterDevice {
public:
    TQvQtPrinterDevice();
    ~TQvQtPrinterDevice() override;

    static QString PdfEntryName() { return QStringLiteral("Print to PDF"); }
    int PdfIndex() const { return int(Names().size()) - 1; }
    QString OutputFileName() const { return FOutputFileName; }
    void SetOutputFileName(const QString& name);

    QStringList Printers() const override { return Names(); }
    int PrinterIndex() const override { return Index(); }
    void SetPrinterIndex(int index) override;
    void EntryNames(QString& driver, QString& device, QString& port) const override;
    bool OpenCaps(TQvDeviceCaps& caps) override;
    bool Landscape() const override { return FLandscape; }
    void SetLandscape(bool value) override;
    QString Title() const override { return FTitle; }
    void SetTitle(const QString& title) override { FTitle = title; }
    int Copies() const override { return FCopies; }
    void SetCopies(int copies) override { FCopies = copies; }

    void BeginDoc() override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;
    bool Printing() const override { return FPrinting; }
    bool Aborted() const override { return FAborted; }
    QPainter* Canvas() override { return FPainter.get(); }
    TQvDeviceCaps JobCaps() const override;
    QPrinter* QtPrinter() override;
    QString WrittenPdf() const override { return FWrotePdf ? FOutputFileName : QString(); }

    // The capabilities of a Qt printer as the formulas read them (physical sizes portrait unless oriented).
    static TQvDeviceCaps CapsOf(const QPrinter& printer, bool oriented);

private:
    QPrinter& Printer();
    // The printer list is read at its first use: reading it loads the print system's plug-in (CUPS with its TLS,
    // service discovery and Kerberos libraries), which a start that prints nothing need not wait for.
    void List() const;
    const QStringList& Names() const { List(); return FNames; }
    int Index() const { List(); return FIndex; }
    mutable QStringList FNames;
    mutable int FIndex = -1;
    mutable bool FListed = false;
    bool FLandscape = false, FPrinting = false, FAborted = false, FWrotePdf = false;
    QString FTitle, FOutputFileName;
    int FCopies = 1;
    std::unique_ptr<QPrinter> FPrinter;
    int FPrinterFor = -2;   // the entry FPrinter was made for
    std::unique_ptr<QPainter> FPainter;
};
