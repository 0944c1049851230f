/*
 * Builds the progress box and decides how its modal loop ends. The running search writes to the
 * public labels and bar; a normal end comes through CloseDone with mrOk, and the button or reject
 * gives mrAbort.
 */
#include "SearchProgressDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TSearchProgress::TSearchProgress(const TSearchDialogLook& Look, QWidget* Parent)
    : QDialog(Parent), FLook(Look), FBody(new TSearchDialogBody(this, Look))
{
    setObjectName(QStringLiteral("SearchProgress"));
    setFixedSize(460, 180);
    auto* body = new QVBoxLayout(FBody->Body());
    body->setContentsMargins(16, 12, 16, 8);
    lblProcess = new QLabel(FBody->Body());
    lblFile = new QLabel(FBody->Body());
    lblFile->setTextFormat(Qt::PlainText);
    // An explicit minimum replaces the label's own, which is as wide as its text, so a long path
    // can't press on the fixed-width layout.
    lblFile->setMinimumWidth(1);
    lblProgress = new QLabel(FBody->Body());
    ProgressBar1 = new QProgressBar(FBody->Body());
    ProgressBar1->setTextVisible(false);
    body->addWidget(lblProcess);
    body->addWidget(lblFile);
    body->addWidget(ProgressBar1);
    body->addWidget(lblProgress);
    auto* buttons = new QHBoxLayout(FBody->ButtonPanel());
    buttons->setContentsMargins(8, 8, 8, 8);
    TntBitBtn1 = new QPushButton(FBody->ButtonPanel());
    buttons->addStretch(1);
    buttons->addWidget(TntBitBtn1);
    TntBitBtn1->setDefault(true);
    connect(TntBitBtn1, &QPushButton::clicked, this, [this] { done(mrAbort); });
}

void TSearchProgress::CloseDone()
{
    // Once the user has aborted, the box is hidden; without this test a late call would overwrite
    // mrAbort with mrOk.
    if (isVisible()) done(mrOk);
}

void TSearchProgress::showEvent(QShowEvent* Event)
{
    setWindowTitle(FLook.Caption(FLook.Text("Messages", "060")));
    lblProcess->setText(FLook.Text("Messages", "061"));
    TntBitBtn1->setText(FLook.Text("Buttons", "107", "Abort"));
    CentreOnOwner(this);
    TntBitBtn1->setFocus();
    QDialog::showEvent(Event);
}
