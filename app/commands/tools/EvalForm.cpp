/*
 * Runs a small calculator dialog: the expression is tidied and evaluated, and the result field
 * then shows the number or the failure's message. SetupToolEvaluator gives an evaluator its
 * constants and a callback that asks for unknown names; the constructor ties that callback to
 * OnInputValue. FFailure keeps the last message so that UpdatePasteButton can tell it from a
 * result, and the paste button's state in turn decides whether PasteIntoTarget writes anything.
 */
#include "EvalForm.h"

#include "app/dialogs/DialogEnvironment.h"
#include "QvMemoControl/control/QvMemoFull.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString EfText(const TToolText& Text, const char* S, const char* K, const char* D) {
    const QString d = QString::fromLatin1(D);
    return Text ? Text(QString::fromLatin1(S), QString::fromLatin1(K), d) : d;
}

}  // namespace

void SetupToolEvaluator(TssExpressionEvaluator& Evaluator, std::function<QString(const QString& Prompt)> Prompt) {
    Evaluator.OnGetValue = [Prompt](TssExpressionEvaluator*, const QString& Name, double& Value, bool& Undefined) {
        // Resolve starts with the name marked undefined, so this early return sends Sin and the
        // like on to the function table without a prompt.
        if (TssExpressionEvaluator::IsBuiltIn(Name)) return;
        const QString answer = Prompt ? Prompt(Name + QStringLiteral(" = ?")) : QString();
        Value = 0;
        Undefined = false;
        bool ok = false;
        const double v = QLocale().toDouble(answer.trimmed(), &ok);
        if (ok) Value = v;
        else Undefined = true;
    };
    // Add replaces an entry of the same name, so running this setup twice still leaves one Pi and
    // one e.
    Evaluator.NamedValues().Add(QStringLiteral("Pi"), 3.141592653589793);
    Evaluator.NamedValues().Add(QStringLiteral("e"), std::exp(1.0));
}

TEvalForm::TEvalForm(const TToolText& Text, TQvMemo* Target, QWidget* Parent) : QDialog(Parent), FTarget(Target) {
    setObjectName(QStringLiteral("EvalForm"));
    setWindowTitle(DialogEnvironment().Caption(EfText(Text, "Misc", "133", "")));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    top->addLayout(grid);
    lblExpression = new QLabel(EfText(Text, "Misc", "131", "Expression"), this);
    txtExpression = new QLineEdit(this);
    txtExpression->setObjectName(QStringLiteral("txtExpression"));
    lblExpression->setBuddy(txtExpression);
    lblResult = new QLabel(EfText(Text, "Misc", "132", "Result"), this);
    txtResult = new QLineEdit(this);
    txtResult->setObjectName(QStringLiteral("txtResult"));
    lblResult->setBuddy(txtResult);
    btnEvaluate = new QPushButton(EfText(Text, "Buttons", "132", "Evaluate"), this);
    btnEvaluate->setObjectName(QStringLiteral("btnEvaluate"));
    cbPasteAfter = new QCheckBox(EfText(Text, "Misc", "244", "Paste after"), this);
    cbPasteAfter->setObjectName(QStringLiteral("cbPasteAfter"));
    grid->addWidget(lblExpression, 0, 0);
    grid->addWidget(txtExpression, 1, 0, 1, 2);
    grid->addWidget(lblResult, 2, 0);
    grid->addWidget(txtResult, 3, 0, 1, 2);
    grid->addWidget(cbPasteAfter, 4, 0);
    grid->addWidget(btnEvaluate, 4, 1, Qt::AlignRight);
    top->addStretch(1);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    btnPaste = new QPushButton(EfText(Text, "Buttons", "133", "Paste result"), this);
    btnPaste->setObjectName(QStringLiteral("btnPaste"));
    btnClose = new QPushButton(EfText(Text, "Buttons", "108", "Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    row->addWidget(btnPaste);
    row->addWidget(btnClose);
    top->addLayout(row);
    // Enter evaluates: the one default button; the others never take it over.
    btnEvaluate->setDefault(true);
    btnPaste->setAutoDefault(false);
    btnClose->setAutoDefault(false);
    resize(360, 259);
    CentreOnMainWindow(this);

    // OnInputValue is looked up at each prompt, so it can be set after the form is constructed.
    // Without it the name stays undefined.
    SetupToolEvaluator(ExpressionEvaluator1, [this](const QString& Prompt) {
        return OnInputValue ? OnInputValue(Prompt) : QString();
    });
    connect(btnEvaluate, &QPushButton::clicked, this, [this] { btnEvaluateClick(); });
    connect(btnPaste, &QPushButton::clicked, this, [this] {
        // Accepting only closes the dialog; the document is written by PasteIntoTarget.
        if (btnPaste->isEnabled()) accept();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(txtResult, &QLineEdit::textChanged, this, [this] { UpdatePasteButton(); });
    if (FTarget) {
        QString sel = FTarget->Selection();
        // The field holds a single line, so a selection with 1+ on one line and 2 on the next
        // becomes 1+2.
        sel.remove(QStringLiteral("\r\n"));
        txtExpression->setText(sel);
    }
    UpdatePasteButton();
    txtExpression->setFocus();
}

void TEvalForm::btnEvaluateClick() {
    ExpressionEvaluator1.SetExpression(PrepareExpressionText(txtExpression->text()));
    try {
        const double v = ExpressionEvaluator1.Value();
        // FFailure is updated before the text in both branches, because setText runs
        // UpdatePasteButton through textChanged.
        FFailure.clear();
        txtResult->setText(FormatGeneralNumber(v, 15));
    } catch (const Exception& e) {
        FFailure = e.Message();
        txtResult->setText(FFailure);
    }
    // setText sends no signal when the text stays the same, so the button is refreshed here as
    // well.
    UpdatePasteButton();
}

// Only a result goes into the document: an error message or an empty field is never pasted.
void TEvalForm::UpdatePasteButton() {
    const QString r = txtResult->text();
    btnPaste->setEnabled(!r.isEmpty() && !(!FFailure.isEmpty() && r == FFailure));
}

void TEvalForm::PasteIntoTarget() {
    // FTarget turns null by itself if the editor is destroyed while the dialog is open.
    TQvMemo* memo = FTarget;
    if (!memo || !btnPaste->isEnabled()) return;
    const QString r = txtResult->text();
    if (cbPasteAfter->isChecked()) {
        // The selection is dropped rather than replaced, so a selected "2+3=" becomes "2+3=5";
        // with the box unchecked it becomes "5".
        memo->OrderSelection();
        memo->ClearSelection(true);
        memo->InsertText(r, false);
    } else {
        memo->SetSelectionText(r);
    }
}
