// The compare report's options: printer, title, output (printer or HTML), the rows to include, syntax colours,
// wrapping and line numbers. The choices of [DiffReport] are read when the dialog is made and written when it
// closes, whatever closed it. Results: 101 preview / open, 1 print / save, 3 cancel, 2 the close box.
#pragma once

#include <QDialog>

class IQvPrinterDevice;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TDiffReportForm : public QDialog {
public:
    explicit TDiffReportForm(IQvPrinterDevice& Device, QWidget* Parent = nullptr);

    QLabel *Label1, *Label2;
    QComboBox* ComboBox;
    QLineEdit* txtTitle;
    QGroupBox *GroupBox1, *GroupBox2;
    QRadioButton *rbPrinter, *rbHTML, *rbIncludeAll, *rbIncludeDiff, *rbIncludeSame;
    QCheckBox *cbSyntax, *cbWrap, *cbLineNumbers;
    QPushButton *btnPreview, *btnOk, *BitBtn2;

    void rbPrinterClick();
    void rbHTMLClick();
    void ComboBoxChange();
    void FormClose();

    void done(int Result) override;

private:
    void FormCreate();
    IQvPrinterDevice& FDevice;
    QFrame* FContent;
    QWidget* FBar;
    bool FClosed = false;
};
