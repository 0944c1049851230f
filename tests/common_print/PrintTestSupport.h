// A printer with fixed device values and a recorded job, and a small document printer that drives an editor's
// printed lines onto the page printer as the print command does.
#pragma once

#include "common/print/QvPrinter.h"
#include "QvMemoControl/control/QvMemo.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

// 4800 by 6600 printable pixels on 203 by 279 mm at 600 pixels per inch, 60 pixels unprintable at each edge.
class TFixedPrinterDevice : public IQvPrinterDevice {
public:
    TQvDeviceCaps Caps{4800, 6600, 203, 279, 600, 600, 4920, 6720, 60, 60};
    QStringList Names{QStringLiteral("Fixed")};
    int Index = 0;
    QString Driver = QStringLiteral("fixed"), DeviceName = QStringLiteral("Fixed"), Port;
    bool CapsOk = true, JobStarts = true, IsLandscape = false;
    QString JobTitle;
    int JobCopies = 3, Begun = 0, Sheets = 0, Ended = 0;
    QImage Sheet{100, 100, QImage::Format_RGB32};
    std::unique_ptr<QPainter> Painter;
    bool IsPrinting = false, IsAborted = false;

    QStringList Printers() const override { return Names; }
    int PrinterIndex() const override { return Index; }
    void SetPrinterIndex(int i) override { Index = i; }
    void EntryNames(QString& d, QString& dev, QString& p) const override
    {
        d = Driver;
        dev = DeviceName;
        p = Port;
    }
    bool OpenCaps(TQvDeviceCaps& c) override
    {
        c = Caps;
        return CapsOk;
    }
    bool Landscape() const override { return IsLandscape; }
    void SetLandscape(bool v) override { IsLandscape = v; }
    QString Title() const override { return JobTitle; }
    void SetTitle(const QString& t) override { JobTitle = t; }
    int Copies() const override { return JobCopies; }
    void SetCopies(int c) override { JobCopies = c; }
    void BeginDoc() override
    {
        ++Begun;
        IsPrinting = JobStarts;
        if (JobStarts) Painter = std::make_unique<QPainter>(&Sheet);
    }
    void NewPage() override { ++Sheets; }
    void EndDoc() override
    {
        ++Ended;
        Painter.reset();
        IsPrinting = false;
    }
    void Abort() override { IsAborted = true; }
    bool Printing() const override { return IsPrinting; }
    bool Aborted() const override { return IsAborted; }
    QPainter* Canvas() override { return Painter.get(); }
    TQvDeviceCaps JobCaps() const override { return Caps; }
};

// Prints every line of the editor into the printer, a new page whenever the next row would not fit.
inline void PrintDocument(TQvCustomMemo& m, TQvPrinter& pr, const QFont& font, bool syntax, bool wrap = true)
{
    pr.BeginDoc();
    const QRect r = pr.GetPrintRect();
    QPainter* c = pr.Canvas(0);
    c->setFont(font);
    const int rowH = QFontMetrics(font, c->device()).height();
    int y = r.top();
    TStyle st;
    m.GetUpStyle(st, -1, false);
    TQvCustomMemoStyles* styles = nullptr;
    QPoint pt;
    m.InitPrinting();
    for (int line = 0; line < m.LineCount(); ++line) {
        int off = 0;
        do {
            if (y + rowH > r.bottom()) {
                pr.NewPage();
                c = pr.Canvas(pr.PageIndex());
                c->setFont(font);
                y = r.top();
            }
            const QRect row(r.left(), y, r.width(), rowH);
            if (syntax)
                m.PrintLine(c, line, row, off, st, pt, wrap, styles, false);
            else
                m.PrintLineBW(c, line, row, off, st, pt, wrap, false);
            y += rowH;
        } while (wrap && off > 0);
    }
    pr.EndDoc();
}

// Runs a poppler tool; an empty result when it is missing or fails.
inline QByteArray RunPoppler(const QString& tool, const QStringList& args)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty()) return {};
    QProcess p;
    p.start(exe, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return p.readAllStandardOutput();
}
