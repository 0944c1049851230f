// HTML Tidy in the program's own process (libtidy): the option files of the three source languages, the rows of
// the options dialog's three grids, and one run over a document's text with Tidy's report.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace TidyRun {

// Source language: 0 HTML, 1 XHTML, 2 XML.
enum TTidyLanguage { tlHTML = 0, tlXHTML = 1, tlXML = 2 };

// "TidyHTML.txt", "TidyXHTML.txt", "TidyXML.txt" (below the data folder's Data/).
QString OptionFileName(int Lang);
// That file below a data folder: "<DataFolder>/Data/TidyHTML.txt", ...
QString OptionFilePath(const QString& DataFolder, int Lang);
// The [Customize] setting that says whether the result opens as a new document: "TidyHTMLNewDoc", ...
QString NewDocSetting(int Lang);
// The seven fixed lines that end each option file.
QStringList FixedLines(int Lang);

// One row of a grid: the option's name (never edited) and its value.
struct TOptionRow {
    QString Name;
    QString Value;
};
using TOptionGrid = QList<TOptionRow>;
// The dialog's three grids: 0 HTML/XML options (44 rows), 1 diagnostic options (4), 2 pretty-print options (16).
struct TOptionGrids {
    TOptionGrid Grid[3];
};
TOptionGrids DefaultGrids();
// The values a grid offers for the row named exactly Name (case counts); empty: free text.
QStringList PickList(int Grid, const QString& Name);

// Puts the lines of an option file into the grids: the first line is skipped, then three sections in turn (each
// up to the next line beginning with ";", which ends it); within one at most as many lines as the grid has rows
// are used; ": " becomes "=", and a line whose text before its first "=" names a row sets that row. No row is
// ever added; everything else is ignored.
void ApplyOptionLines(const QStringList& Lines, TOptionGrids& Grids);
// The 75 lines of an option file: the section heads, the rows as "name: value" (every "=" of a row written as
// ": "), and the language's fixed lines.
QStringList OptionLines(const TOptionGrids& Grids, int Lang);

// An option file's lines (CR LF, LF or CR breaks); Bom tells whether it began with a UTF-8 mark. A missing file
// gives false.
bool ReadOptionFile(const QString& FileName, QStringList& Lines, bool* Bom = nullptr);
// Writes the lines with CR LF after each, UTF-8, with a mark when Bom; false when it cannot be written (the old
// file then stays as it was).
bool WriteOptionFile(const QString& FileName, const QStringList& Lines, bool Bom);

struct TTidyResult {
    // Tidy made a page (it makes none for a document with errors unless it is told to force output).
    bool HasOutput = false;
    QString Output;
    // Tidy's messages, one a line ("line L column C - Warning: ..."), then its summary.
    QStringList Report;
    // Option names of the option file this Tidy does not know (skipped).
    QStringList UnknownOptions;
    // Tidy's status: 0 clean, 1 warnings, 2 errors, below 0 a severe failure.
    int Status = 0;
    bool OptionFileRead = true;
};

// Runs Tidy over Text with the options of OptionFile (empty or missing: Tidy's own defaults). The text goes in
// as UTF-8 and the page comes back as UTF-8 whatever encoding the options name. ValidateOnly: markup off, the
// report alone.
TTidyResult Run(const QString& Text, const QString& OptionFile, bool ValidateOnly);

// Tidy's page declares the UTF-8 it was handed ("charset=utf-8" in its meta tags); a document saved in another
// encoding (Charset, e.g. "windows-1251") keeps declaring that one, so the declaration matches the saved bytes.
QString DeclareCharset(const QString& Page, const QString& Charset);

}  // namespace TidyRun
