// The calculator dialog: an expression (the target editor's selection at start), Evaluate, the result or the
// failure's message, and "Paste result", which writes the result into the target editor after or in place of
// its selection. The separate document window opens it for its own editor the same way.
#pragma once

#include "ToolDialogs.h"
#include "ExpressionEvaluator.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QPushButton;
class TQvMemo;

class TEvalForm : public QDialog {
public:
    TEvalForm(const TToolText& Text, TQvMemo* Target, QWidget* Parent = nullptr);

    QLabel* lblExpression = nullptr;
    QLineEdit* txtExpression = nullptr;
    QLabel* lblResult = nullptr;
    QLineEdit* txtResult = nullptr;
    QPushButton* btnEvaluate = nullptr;
    QCheckBox* cbPasteAfter = nullptr;
    QPushButton* btnPaste = nullptr;
    QPushButton* btnClose = nullptr;
    TssExpressionEvaluator ExpressionEvaluator1;

    // The name prompt: the prompt text, the answer (empty on cancel).
    std::function<QString(const QString& Prompt)> OnInputValue;

    void btnEvaluateClick();
    // After "Paste result": the result into the target editor (nothing without one).
    void PasteIntoTarget();
    TQvMemo* Target() const { return FTarget; }

private:
    void UpdatePasteButton();
    QPointer<TQvMemo> FTarget;
    QString FFailure;  // the message the result field shows for the last failed evaluation
};

// The evaluator as the calculator and the evaluate commands set it up: the names "Pi" and "e", and the name
// prompt for names that are neither named values nor functions. The prompt's text is converted with the user's
// locale; a cancelled, empty or non-number answer leaves the name undefined.
void SetupToolEvaluator(TssExpressionEvaluator& Evaluator, std::function<QString(const QString& Prompt)> Prompt);
