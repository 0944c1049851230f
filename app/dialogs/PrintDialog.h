// The program's print dialog: the printer, the range (all, pages, the selection) and the print options, three of
// which it keeps in [Printer]. The print commands make one per command, set it up, show it, read its controls
// after it closes and hand it to the printing routines, which read Syntax and WordWrap while they render.
// TPrintAbort is the progress window those routines show while pages go out, with a button that stops the job.
#pragma once

#include <QDialog>

#include <functional>

class IQvPrinterDevice;
class TContextHelpHint;
class TDigitsEdit;
class TQvPrinter;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

// What the print dialog takes from the main window; unset members do nothing.
struct TPrintDialogHost {
    // The settings dialog on its printing page; true after its OK, once the settings have been applied again.
    std::function<bool()> ConfigurePrinter;
    // The window icon (image 7 of the toolbar images).
    std::function<QIcon()> WindowIcon;
};
TPrintDialogHost& PrintDialogHost();

class TQvPrintDialog : public QDialog {
    Q_OBJECT
public:
    // Device: the page printer's printer list, whose current entry the dialog changes.
    explicit TQvPrintDialog(IQvPrinterDevice& Device, QWidget* Parent = nullptr);
    ~TQvPrintDialog() override;

    // The platform's default printer; QPrinterInfo's when unset (tests set it before the dialog is made).
    static std::function<QString()> DefaultPrinterName;
    // The page set-up of the current printer; the Qt page set-up dialog when unset. True when confirmed.
    std::function<bool()> RunPrinterSetup;
    // A message of the dialog; the program's prompt when unset.
    std::function<void(const QString& Text)> OnMessage;
    // The pointer for the context help (tests).
    void SetCursorPos(std::function<QPoint()> Pos);

    // Print mode shows OK, preview mode the Preview button (text [Buttons] 103).
    void SetPreviewMode(bool Preview);
    bool PreviewMode() const;
    // Steps 3 and 4 of the callers: the file name, the selection offer and the options a view rules out.
    void SetDocument(const QString& FileName, bool HasSelection, bool BinaryMode, bool HexView);

    void SetLanguage();
    // Context help: the hint for a help number at a screen point; false when the number is below 1.
    bool FormHelp(int HelpContext, const QPoint& GlobalPos);
    QLabel* HintWnd() const;

    QComboBox* ComboBox;
    QPushButton* BtnSetup;
    QLabel *Label2, *Label3, *Label4, *Label5, *FileLabel, *lblOptions;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3;
    QRadioButton *PrintAll, *PrintPages, *PrintSelection;
    TDigitsEdit *EditFrom, *EditTo;
    QCheckBox *Syntax, *WordWrap, *cbAllOpen, *cbAutoAdjustFontSize;
    QPushButton *btnOptions, *BitBtn2, *btnOk, *btnPreview, *btnHelp;
    QTimer* TimerHelpHints;

    void ComboBoxChange();
    void BtnSetupClick();
    void PrintAllClick();
    void PrintPagesClick();
    void PrintSelectionClick();
    void btnOptionsClick();
    // OK and Preview: false (the dialog stays open) when a page range lacks a number.
    bool btnOkClick();
    // Closing hides the context help.
    void done(int Result) override;

protected:
    bool event(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void FormCreate();
    void ShowCurrentPrinter();
    QPushButton* VisibleConfirm() const;
    IQvPrinterDevice& FDevice;
    QFrame* FContent;
    QWidget* FBar;
    TContextHelpHint* FHelpHint;
    bool FPreview = false;
};

// The program-wide abort flag of the printing routines: the loops test it between pages and documents.
bool& PrintAbortFlag();

class TPrintAbort : public QDialog {
    Q_OBJECT
public:
    // Printer: the page printer whose job Abort stops; may be null.
    explicit TPrintAbort(TQvPrinter* Printer, QWidget* Parent = nullptr);
    QProgressBar* ProgressBar;
    QLabel* Label1;
    QPushButton* BtnAbort;
    void BtnAbortClick();
    void reject() override;

private:
    TQvPrinter* FPrinter;
};
