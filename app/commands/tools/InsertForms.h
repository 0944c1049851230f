// The insert numbers dialog (start, increment and number style for a column of numbers or one number per caret)
// and the insert text dialog (texts before and after every selected line, or a numbering pattern), which keeps
// its last choice in [InsertText].
#pragma once

#include "ToolDialogs.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TCustomIniFile;

// A whole number of a number field: empty gives Default; false for a text that is not a whole number ("1.5").
bool ToolWholeNumber(const QString& Text, int Default, int& Value);

class TInsertNumbersForm : public QDialog {
public:
    explicit TInsertNumbersForm(const TToolText& Text, QWidget* Parent = nullptr);
    TToolNumberEdit* txtStart = nullptr;
    TToolNumberEdit* txtInc = nullptr;
    QCheckBox* cbRoman = nullptr;
    QCheckBox* cbAlpha = nullptr;
    QCheckBox* cbLowerCase = nullptr;
    QCheckBox* cbRightAlign = nullptr;
    QCheckBox* cbLeadingZeros = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    // Read after OK: the two fields as whole numbers (1 when empty).
    int StartValue() const { return FStart; }
    int IncValue() const { return FInc; }
    std::function<void(const QString& Text)> OnMessage;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void OkClick();
    TToolText FText;
    int FStart = 1, FInc = 1;
};

class TInsertTextForm : public QDialog {
public:
    TInsertTextForm(const TToolText& Text, TCustomIniFile& Settings, QWidget* Parent = nullptr);
    QRadioButton* rbText = nullptr;
    QRadioButton* rbNumber = nullptr;
    QLabel* TntLabel1 = nullptr;
    QLabel* TntLabel2 = nullptr;
    QLabel* TntLabel3 = nullptr;
    QLabel* TntLabel4 = nullptr;
    QLineEdit* txtText1 = nullptr;
    QLineEdit* txtText2 = nullptr;
    QLineEdit* txtNumber = nullptr;
    TToolNumberEdit* txtInc = nullptr;
    QCheckBox* cbStartAtTextStart = nullptr;
    QCheckBox* cbTrimEnd = nullptr;
    QCheckBox* cbTrimStart = nullptr;
    QCheckBox* cbSkipBlankLines = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    // After OK: what acnInsertText is to get.
    QString StartText() const;
    QString EndText() const;
    int Increment() const { return FInc; }
    std::function<void(const QString& Text)> OnMessage;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void ApplyMode(bool Focus);
    void UpdateOk();
    void OkClick();
    TToolText FText;
    TCustomIniFile& FSettings;
    int FInc = 0;
};
