// The option dialogs in front of the line-reshaping operations: align columns at a delimiter ([AlignColumns]),
// wrap lines at the window edge, the right margin, a column or as word wrap shows them ([EditorMisc]
// FormatWrapLines...), and join lines (nothing kept).
#pragma once

#include "ToolDialogs.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TCustomIniFile;

class TAlignColumnsForm : public QDialog {
public:
    // Monospaced false: blank padding cannot line up, so only tabs are offered.
    TAlignColumnsForm(const TToolText& Text, TCustomIniFile& Settings, bool Monospaced, QWidget* Parent = nullptr);
    QLineEdit* txtDel = nullptr;
    QCheckBox* cbSpaces = nullptr;
    QSpinBox* scSpinEdit1 = nullptr;
    QCheckBox* cbRemove = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    TCustomIniFile& FSettings;
};

class TWrapLinesForm : public QDialog {
public:
    // WordWrap: the editor's word wrap (enables "As displayed"); IndentWrapped its indenting of wrapped lines.
    TWrapLinesForm(const TToolText& Text, TCustomIniFile& Settings, bool WordWrap, bool IndentWrapped,
                   QWidget* Parent = nullptr);
    QGroupBox* scGroupBox1 = nullptr;
    QRadioButton* rbWrapAtWindowEdge = nullptr;
    QRadioButton* rbWrapAtRightMargin = nullptr;
    QRadioButton* rbWrapAtColumn = nullptr;
    QRadioButton* rbWrapAsDisplayed = nullptr;
    QLineEdit* txtColumn = nullptr;
    QCheckBox* cbIndentWrapped = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    TCustomIniFile& FSettings;
};

class TJoinLinesPromptForm : public QDialog {
public:
    explicit TJoinLinesPromptForm(const TToolText& Text, QWidget* Parent = nullptr);
    QLabel* scLabel1 = nullptr;
    QCheckBox* scGPCheckBox1 = nullptr;   // don't add space
    QCheckBox* scGPCheckBox2 = nullptr;   // preserve paragraphs
    QCheckBox* scGPCheckBox3 = nullptr;   // remove leading spaces of the first line
    QPushButton* scButton1 = nullptr;
    QPushButton* scButton2 = nullptr;
};
