// The prompt grid of the clip variables: one row per asking variable (label, value, a "..." picker cell).
#pragma once

#include "ClipTexts.h"
#include "app/clips/ClipVariables.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class TClipVariableInputForm : public QDialog {
    Q_OBJECT
public:
    TClipVariableInputForm(const TClipText& Text, IClipVariableSource& Source, QWidget* Parent = nullptr);

    // Columns: 0 the variable's index, 1 the row's kind (both hidden), 2 label, 3 value, 4 "...".
    QTableWidget* StringGrid1;
    QLabel* TntLabel2;
    QPushButton *btnOk, *btnCancel;
    TClipVariables FVariables;

    void SetRows(const QList<TClipGridRow>& Rows);
    // The rows with the values as they stand in column 3.
    QList<TClipGridRow> Rows() const;
    // The "..." cell of a row: opens its picker.
    void OpenPicker(int Row);

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    IClipVariableSource& FSource;
    void SizeColumns();
};

// The window's answer to IClipVariableSource::PromptGrid: shows the grid modally.
bool ShowClipVariableGrid(const TClipText& Text, IClipVariableSource& Source, QList<TClipGridRow>& Rows,
                          const TClipVariables& Variables, QWidget* Parent);
