// The print preview: one recorded page at a time on a white sheet in a scroll area, at a zoom from the list or
// typed in, with paging, printing all or a range of pages, and the page set-up.
#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class QToolBar;
class QToolButton;
class QWidget;
class TQvPrinter;

class TQvPrinterPreviewDlg : public QDialog {
public:
    explicit TQvPrinterPreviewDlg(QWidget* parent = nullptr);
    ~TQvPrinterPreviewDlg() override;

    void SetData(TQvPrinter* printer);
    int CurrentPage() const { return FCurrentPage; }
    void SetCurrentPage(int value);
    int TotalPages() const { return FTotalPages; }
    void SetTotalPages(int value);
    int Scale() const { return FScale; }
    // A percentage, or a fit mode: -5 page width, -4 text width, -3 whole page.
    void SetScale(int value);

    QString PrintText = QStringLiteral("Print..."), SetupText = QStringLiteral("Setup..."),
            CloseText = QStringLiteral("Close"), CaptionText = QStringLiteral("Print Preview");

    // The controls, for the program's language texts and for tests.
    QComboBox* ScaleCombo = nullptr;
    QToolButton *btnPrint = nullptr, *btnSetup = nullptr, *PrevPageBtn = nullptr, *NextPageBtn = nullptr,
                *CloseBtn = nullptr;
    QSpinBox* PageSpin = nullptr;
    QScrollArea* ScrollBox = nullptr;
    QWidget* MainPagePanel = nullptr;
    QStatusBar* StatusBar = nullptr;

    // Applies the zoom box's text (as leaving it does).
    void ScaleComboExit();
    void PrintBtnClick();
    void btnSetupClick();
    void PrevPageBtnClick();
    void NextPageBtnClick();

protected:
    // Pixels per inch of the monitor the dialog opens on.
    virtual int ScreenPixelsPerInch() const;
    // The platform print dialog for a page range (1-based; 0 = not given); false when cancelled.
    virtual bool RunPrintDialog(int& fromPage, int& toPage);
    virtual bool RunPageSetupDialog();
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormShow();
    void ScaleComboChange();
    void Layout();
    void PaintPage(class QPainter& p);
    // Lengths in hundredths of a millimetre to screen pixels at the current scale.
    double PixelsPerMM() const;
    int ToScreenX(int mm100) const;
    int ToScreenY(int mm100) const;
    int SheetWidth() const;    // hundredths of a millimetre
    int SheetHeight() const;

    TQvPrinter* FPrinter = nullptr;   // not owned; the dialog lives for one showing
    QToolBar* ToolBar1 = nullptr;
    QWidget* PagesPanel = nullptr;
    int FScale = 0, FCurrentPage = 0, FTotalPages = 0, FScaleIdx = 3, FRealIdx = 0;
    bool FShown = false, FApplying = false;
};
