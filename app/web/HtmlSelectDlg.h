// The select dialog: a select box with one option per grid row, one of them marked selected.
#pragma once

#include "HtmlDlgFrame.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;

struct THtmlOption {
    QString Text, Value, Label;
};
struct THtmlSelectValues {
    QString Name;
    int Size = 1;
    bool Multiple = false;
    QList<THtmlOption> Options;
    int Selected = 0;  // the option's number from 1; 0: none
};
QString BuildSelectTag(const THtmlSelectValues& v);

class THtmlSelectDialog : public THtmlDlgFrame {
    Q_OBJECT
public:
    THtmlSelectDialog();
    THtmlSelectValues Values() const;

    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
    QLineEdit* txtName = nullptr;
    QSpinBox *txtSize = nullptr, *txtRows = nullptr;
    QCheckBox* cbMultiple = nullptr;
    QTableWidget* TntStringGrid1 = nullptr;
    QComboBox* cboSelected = nullptr;

protected:
    void FormShow() override;
private:
    void RowsChanged(int Rows);
};

