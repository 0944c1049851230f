// The list dialog: an ordered or unordered list with one item per grid row.
#pragma once

#include "HtmlDlgFrame.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTableWidget;

struct THtmlListValues {
    bool Ordered = false;
    QString Type;
    QStringList Items;
};
// CR LF between the lines, none after the end tag.
QString BuildListTag(const THtmlListValues& v);
// The type list of each kind.
QStringList HtmlListTypes(bool Ordered);

class THtmlListDialog : public THtmlDlgFrame {
    Q_OBJECT
public:
    THtmlListDialog();
    THtmlListValues Values() const;
    void SetLanguage();

    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton *rbOrdered = nullptr, *rbUnordered = nullptr;
    QComboBox* cboType = nullptr;
    QSpinBox* txtRows = nullptr;
    QTableWidget* StringGrid = nullptr;
    QLabel *lblType = nullptr, *lblRows = nullptr;

protected:
    void FormShow() override;
private:
    void KindChanged();
};

