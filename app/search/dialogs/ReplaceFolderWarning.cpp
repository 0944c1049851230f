/*
 * Builds the fixed-size warning once and fills in its words at each show, so the folder or project
 * must be set before the dialog appears. Each button closes it through done() with its own result
 * code, which the opener compares with the form's enum. MessageText() is empty until the first
 * show.
 */
#include "ReplaceFolderWarning.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TReplaceFolderWarningForm::TReplaceFolderWarningForm(const TSearchDialogLook& Look, QWidget* Parent)
    : QDialog(Parent), FLook(Look), FBody(new TSearchDialogBody(this, Look))
{
    setFixedSize(412, 217);
    auto* body = new QVBoxLayout(FBody->Body());
    body->setContentsMargins(24, 16, 24, 8);
    Label1 = new QLabel(FBody->Body());
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setFixedSize(360, 81);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cbShowWarning = new QCheckBox(FBody->Body());
    body->addWidget(Label1);
    body->addStretch(1);
    body->addWidget(cbShowWarning);
    auto* buttons = new QHBoxLayout(FBody->ButtonPanel());
    buttons->setContentsMargins(8, 8, 8, 8);
    btnPreview = new QPushButton(FBody->ButtonPanel());
    btnOk = new QPushButton(FBody->ButtonPanel());
    btnCancel = new QPushButton(FBody->ButtonPanel());
    buttons->addWidget(btnPreview);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    btnOk->setDefault(true);
    // mrPreview is 6, so this close emits finished(6) but neither accepted() nor rejected(); mrOk
    // is 1, the same value as QDialog::Accepted.
    connect(btnPreview, &QPushButton::clicked, this, [this] { done(mrPreview); });
    connect(btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TReplaceFolderWarningForm::showEvent(QShowEvent* Event)
{
    // These texts have no built-in default: a language file without them leaves them empty.
    setWindowTitle(FLook.Caption(FLook.Text("FindReplace", "191")));
    // The folder wins when both are set; for the project message the folder must be empty.
    if (!FFolder.isEmpty())
        FMessage = FLook.Text("FindReplace", "192") + QStringLiteral("\r\n\r\n") + FFolder;
    else
        FMessage = FLook.Text("FindReplace", "193") + QStringLiteral("\r\n\r\n") + FProject;
    // replace() edits in place, so it works on a copy: FMessage keeps its CR LF for MessageText(),
    // while the label gets LF breaks.
    Label1->setText(QString(FMessage).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    cbShowWarning->setText(FLook.Text("FindReplace", "194"));
    btnOk->setText(FLook.Text("Buttons", "100"));
    btnCancel->setText(FLook.Text("Buttons", "101"));
    btnPreview->setText(FLook.Text("Buttons", "147"));
    CentreOnOwner(this);
    btnOk->setFocus();
    QDialog::showEvent(Event);
}
