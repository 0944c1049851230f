#include "ScriptRunningForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TScriptRunningForm::TScriptRunningForm(QWidget* Owner, TText Text) : QDialog(Owner), FText(std::move(Text)) {
    setObjectName(QStringLiteral("ScriptRunningForm"));
    setModal(false);
    setWindowTitle(FText(QStringLiteral("Messages"), QStringLiteral("180"), QStringLiteral("Script is running")));
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    v->addWidget(Label1);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    btnHalt = new QPushButton(FText(QStringLiteral("Buttons"), QStringLiteral("107"), QStringLiteral("Abort")), this);
    btnClose = new QPushButton(FText(QStringLiteral("Buttons"), QStringLiteral("108"), QStringLiteral("Close")), this);
    btnHalt->setObjectName(QStringLiteral("btnHalt"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    h->addWidget(btnHalt);
    h->addWidget(btnClose);
    v->addLayout(h);
    connect(btnHalt, &QPushButton::clicked, this, [this] { if (OnHalt) OnHalt(); });
    connect(btnClose, &QPushButton::clicked, this, [this] {
        if (OnClose) OnClose();
        close();
    });
    setMinimumWidth(320);
}

void TScriptRunningForm::showEvent(QShowEvent* e) {
    QString text = FText(QStringLiteral("Messages"), QStringLiteral("181"), QStringLiteral("Abort script %1?"));
    const qsizetype at = text.indexOf(QLatin1String("%1"));
    if (at >= 0) text.replace(at, 2, u'"' + FScriptName + u'"');
    Label1->setText(text);
    QDialog::showEvent(e);
}
