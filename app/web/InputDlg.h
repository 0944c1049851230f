// The input element dialog: one form input of nine types, the type chosen in a list beside the page of
// fields it uses; fields keep their contents across type changes.
#pragma once

#include "HtmlDlgFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QStackedWidget;
class QToolButton;

struct THtmlInputValues {
    QString Type = QStringLiteral("checkbox");
    QString Name1, Value1;
    bool Checked = false;
    QString Name2, Value2, Accept2;
    int Size2 = 0, Maxlength2 = 0;
    QString Name3, Src3, Align3;
    QString Value4;
};

QString BuildInputTag(const THtmlInputValues& v);
// The nine types in list order.
const QStringList& HtmlInputTypes();

class THtmlInputDialog : public THtmlDlgFrame {
    Q_OBJECT
public:
    THtmlInputDialog();
    THtmlInputValues Values() const;
    void TypeChosen(int Row);
    void ImageClick();
    void accept() override;
    QString HtmlInputString;

    QListWidget* ListBox1 = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QLabel* Headers[4] = {};
    QLineEdit *txtName1 = nullptr, *txtValue1 = nullptr, *txtName2 = nullptr, *txtValue2 = nullptr, *txtAccept2 = nullptr,
              *txtName3 = nullptr, *txtSrc3 = nullptr, *txtValue4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QSpinBox *txtSize2 = nullptr, *txtMaxlength2 = nullptr;
    QComboBox* cboAlign = nullptr;
    QToolButton* btnImage = nullptr;

protected:
    void FormShow() override;
};
