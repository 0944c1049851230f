/*
 * Builds a small modal-style text dialog and converts line breaks at its edges: LF inside the text
 * box, CR LF for the caller. The buttons only set the dialog's result, so the caller decides
 * whether to take Text().
 */
#include "MemoForm.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TMemoForm::TMemoForm(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("MemoForm"));
    auto* Layout = new QVBoxLayout(this);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Tab types a tab character instead of moving the focus.
    Memo->setTabChangesFocus(false);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Layout->addWidget(Memo);
    auto* Buttons = new QDialogButtonBox(this);
    btnOK = Buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    btnCancel = Buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Layout->addWidget(Buttons);
    resize(480, 300);
}

QString TMemoForm::Text() const
{
    QString S = Memo->toPlainText();
    // Existing pairs are reduced first; otherwise "a\r\nb" would come out with a doubled CR.
    S.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    S.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    return S;
}

void TMemoForm::SetText(const QString& Value)
{
    QString S = Value;
    S.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo->setPlainText(S);
}
