// The text area dialog: an empty text area with its name, columns and rows.
#pragma once

#include "HtmlDlgFrame.h"

class QLineEdit;
class QSpinBox;

struct THtmlTextAreaValues {
    QString Name;
    int Cols = 30, Rows = 5;
};
QString BuildTextAreaTag(const THtmlTextAreaValues& v);

class THtmlTextAreaDialog : public THtmlDlgFrame {
    Q_OBJECT
public:
    THtmlTextAreaDialog();
    THtmlTextAreaValues Values() const;
    QLineEdit* txtName = nullptr;
    QSpinBox *scSpinEditCols = nullptr, *scSpinEditRows = nullptr;

protected:
    void FormShow() override;
};
