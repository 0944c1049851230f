// The table dialog: a table element with its presentation attributes, an optional caption, an optional styled
// header row and the body rows of empty cells; CR LF lines and two-blank indents.
#pragma once

#include "HtmlDlgFrame.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class THtmlColorBox;

struct THtmlTableValues {
    int Rows = 0, Cols = 0, Border = 0, Spacing = 0, Padding = 0;
    QString Align = QStringLiteral("left"), Rules = QStringLiteral("all"), Frame = QStringLiteral("border");
    QString Width = QStringLiteral("0"), Height = QStringLiteral("0");
    std::optional<QColor> Bgcolor;
    QString Caption;
    bool Header = false;
    std::optional<QColor> HeaderBg, HeaderFont;
    QString Weight = QStringLiteral("bold");
};

QString BuildTableTag(const THtmlTableValues& v);

class THtmlTableDialog : public THtmlDlgFrame {
    Q_OBJECT
public:
    THtmlTableDialog();
    THtmlTableValues Values() const;
    void SetLanguage();

    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
    QSpinBox *txtRows = nullptr, *txtCols = nullptr, *txtBorder = nullptr, *txtSpacing = nullptr, *txtPadding = nullptr;
    QComboBox *cboAlign = nullptr, *cboRules = nullptr, *cboFrame = nullptr, *cboWeight = nullptr;
    QLineEdit *txtWidth = nullptr, *txtHeight = nullptr, *txtCaption = nullptr;
    THtmlColorBox *ColorBox1 = nullptr, *ColorBox2 = nullptr, *ColorBox3 = nullptr;
    QCheckBox* cbHeader = nullptr;

protected:
    void FormShow() override;
};
