// The form dialog: an empty form element from its action, method, encoding type and accepted character sets.
#pragma once

#include "HtmlDlgFrame.h"

class QComboBox;
class QLineEdit;

struct THtmlFormValues {
    QString Action;
    QString Method;  // "", "get" or "post"
    QString Enctype, Charset;
};

QString BuildFormTag(const THtmlFormValues& v);

class THtmlFormDialog : public THtmlDlgFrame {
    Q_OBJECT
public:
    THtmlFormDialog();
    THtmlFormValues Values() const;
    QLineEdit *txtAction = nullptr, *txtEnctype = nullptr, *txtCharset = nullptr;
    QComboBox* cboMethod = nullptr;

protected:
    void FormShow() override;
};
