// Printing documents: the page layout (header and footer rows with their placeholders, separator lines, margins,
// the line-number column, the font fitted to the page, hex dumps, compare colours, the page count), the print and
// preview commands with their dialog, the progress window and the abort. Lines are drawn by the editor's printer
// rendering; pages are recorded by the page printer and printed or previewed once the layout is finished.
// The main window hands in its page printer, settings and lookups; tests hand in their own.
#pragma once

#include <QRect>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QPainter;
class QWidget;
class TMemIniFileW;
class TPrintAbort;
class TQvMemo;
class TQvPrintDialog;
class TQvPrinter;

// The header and footer slots; each but poNone is a key of [Printing].
enum TPrintPageOption { poNone, poHLeft, poHCenter, poHRight, poFLeft, poFCenter, poFRight };

class TPrintDocuments {
public:
    // ---- What the window provides
    TQvPrinter* Printer = nullptr;
    TMemIniFileW* Settings = nullptr;
    QWidget* Window = nullptr;                              // the progress window's parent; the preview's place
    std::function<TQvMemo*()> ActiveMemo;                   // the active tab's master editor
    std::function<TQvMemo*()> LastFocusedMemo;              // placeholders without an editor; default ActiveMemo
    std::function<bool()> ActiveGroupHasTabs;               // default: an active editor exists
    // The main page control's page: 0 Home, 2 the browser preview, anything else the documents.
    std::function<int()> MainPage;
    // Every editor of every tab group, delayed tabs loaded first; Visit answers false to stop. The walker sets
    // each group's active tab back.
    std::function<void(const std::function<bool(TQvMemo*)>& Visit)> ForEachDocument;
    std::function<void(const QString& Text)> ShowMessage;
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> ReadText;
    // The output file of the "Print to PDF" entry: FileName comes proposed, true with the chosen path.
    std::function<bool(QString& FileName, QWidget* Owner)> AskPdfFileName;  // over Owner, the printing window
    std::function<int(TQvPrintDialog& Dialog)> RunDialog;   // default: exec()
    std::function<void()> ProcessMessages;                  // default: the application's pending events
    std::function<void(TPrintAbort& Progress)> OnProgress;  // tests: the progress window at each update

    // Whether the font is fitted to the page width (set by the commands from the dialog).
    bool FAutoAdjustPrintFontSize = false;

    // ---- The commands
    void FilePrintClick();
    void FilePrintPreviewClick();
    // The print command for one given editor (a separate document window's): never a preview; the dialog and
    // every job act on Memo, whichever tab is active.
    void PrintEditor(TQvMemo* Memo);
    bool PrintActionEnabled() const;
    bool PrintPreviewActionEnabled() const;

    // ---- The jobs; Dialog gives Syntax and WordWrap (none: both on)
    void PrintFile(const QString& FileName, bool bPreview, TQvPrintDialog* Dialog, TQvMemo* Memo = nullptr);
    void PrintPages(const QString& FileName, int start, int stop, bool bPreview, TQvPrintDialog* Dialog);
    void PrintSelection(const QString& FileName, bool bPreview, TQvPrintDialog* Dialog);
    // Every editor as its own job; an abort ends the whole run.
    void PrintAllOpenFiles(TQvPrintDialog* Dialog);

    // ---- The page
    void PrintHeader(QPainter& Canvas, QRect& R, int LineHeight, int nPage, int nTotal, TQvMemo* Ctrl);
    void PrintFooter(QPainter& Canvas, QRect& R, int LineHeight, int nPage, int nTotal, TQvMemo* Ctrl);
    QString GetPageMarginString(TPrintPageOption Option, int nPage, int nTotal, TQvMemo* Ctrl) const;
    void SetPrintMargins();
    // The largest size (points, at least 1) at which Text fits Width; the canvas font takes it. An empty text
    // keeps the size.
    static int FitFontToWidth(QPainter& Canvas, int Width, const QString& Text);

    // Pages of the last finished job (tests, and the footer totals' check).
    int LastJobPages() const { return FLastJobPages; }

private:
    struct TJob {
        TQvMemo* Memo = nullptr;
        TQvMemo* Ctrl = nullptr;                // the placeholders' editor (none: the last focused one)
        QString Title;
        bool Preview = false, Syntax = true, Wrap = true, Selection = false;
        std::vector<std::pair<int, int>> Ranges;   // rows, first and last, in print order
        int FirstPage = 1, LastPage = 0;           // the pages that reach paper (0: all)
        int FirstNumber = 1;                       // the first printed line number (per range for a selection)
    };
    struct TPage;
    void Command(bool bPreview);
    void RunJob(TJob& Job);
    // Lays the job out; draws only with Draw (pages outside the range are measured). Answers the page count.
    int Layout(TJob& Job, TPage& P, bool Draw, int Total, class TPrintAbort* Progress, bool& Aborted);
    void SetupPage(TJob& Job, TPage& P, QPainter& Canvas);
    bool SettingBool(const char* Key, bool Default) const;
    QString Text(const char* Section, const char* Key, const QString& Default) const;
    void Pump() const;
    int FLastJobPages = 0;
};
