// Side-by-side reports of a comparison: an HTML page (saved or opened in the browser) and a printed report. Both
// read the two editors of the comparison, their row marks and the counters of the last line comparison.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class TPrintAbort;
class TPrintDocuments;
class TQvMemo;
class TQvPrinter;
class QWidget;

// Which rows a report lists.
enum TDiffReportLayout { drlAll = 0, drlDiff = 1, drlSame = 2 };

struct TDiffReportOptions {
    TDiffReportLayout Layout = drlAll;
    bool Syntax = true, Wrap = true, LineNumbers = true;
    QString Title;
};

struct TDiffReportCounts {
    int Adds = 0, Deletes = 0, Modifies = 0;
};

namespace CompareReports {

// Print/NNN of the language files with its default.
using TTextLookup = std::function<QString(const QString& Key, const QString& Default)>;

// The page's lines; DateTime is the date and time text of the head. Both editors' selections are cleared.
QStringList HTMLLines(TQvMemo& Left, TQvMemo& Right, const TDiffReportCounts& Counts, const TDiffReportOptions& Options,
                      const TTextLookup& Text, const QString& DateTime);
// The page's file: UTF-8 with a byte-order mark, each line ending with a line feed.
QByteArray HTMLPage(TQvMemo& Left, TQvMemo& Right, const TDiffReportCounts& Counts, const TDiffReportOptions& Options,
                    const TTextLookup& Text, const QString& DateTime);
// Lines as the page's file.
QByteArray HTMLBytes(const QStringList& Lines);
// Writes the page through a temporary file; false with Error set when it could not be written.
bool SaveHTML(const QString& FileName, const QByteArray& Page, QString* Error = nullptr);

// The printed report through the host's page printer, margins and progress window, then previewed or printed.
// The first page holds 9 rows fewer than the page, later pages 3 fewer. Returns the rows printed on each page;
// empty when the job did not start or was aborted.
QList<int> PrintTextDiffReport(TPrintDocuments& Host, TQvMemo& Left, TQvMemo& Right, const TDiffReportCounts& Counts,
                               const TDiffReportOptions& Options, bool Preview, const QString& DateTime);

}  // namespace CompareReports
