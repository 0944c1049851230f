// The archive options of the file manager's Zip command: format, name, password, level and method. It
// remembers nothing between uses.
#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TCompressDialog : public QDialog {
public:
    explicit TCompressDialog(QWidget* Parent = nullptr);
    QComboBox *cboFormat, *cboLevel, *cboMethod;
    QLineEdit *txtName, *txtPassword;
    QLabel *TntLabel1, *TntLabel2, *TntLabel3, *TntLabel4, *TntLabel5;
    QPushButton *TntBitBtn1, *TntBitBtn2;
    bool SevenZip() const;
    // The level as the libraries count it: Copy 0, Fastest 1, Fast 3, Normal 5, Maximum 7, Ultra 9.
    int Level() const;
    // The method's position in the binding's list of the chosen format (zip: 1 Deflate; 7z: 1 LZMA, 3 PPMd,
    // 2 BZip2).
    int MethodIndex() const;
    void cboFormatSelect();

protected:
    void showEvent(QShowEvent* Event) override;
};
