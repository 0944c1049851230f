#include "MemoForm.h"

#include "DialogEnvironment.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TMemoForm::TMemoForm(QWidget* Parent) : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()) {
    setObjectName(QStringLiteral("MemoForm"));
    // The system menu only: no help or context button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFrameShape(QFrame::NoFrame);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(15);
    Memo->setFont(font);
    Memo->setTabChangesFocus(false);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo, 1);
    scGPPanel2 = new QWidget(this);
    scGPPanel2->setObjectName(QStringLiteral("scGPPanel2"));
    scGPPanel2->setFixedHeight(40);
    auto* bar = new QHBoxLayout(scGPPanel2);
    bar->setContentsMargins(8, 6, 8, 6);
    bar->addStretch(1);
    btnOK = new QPushButton(scGPPanel2);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(scGPPanel2);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    bar->addWidget(btnOK);
    bar->addWidget(btnCancel);
    layout->addWidget(scGPPanel2);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The form sees the keys first, whichever control has the focus.
    Memo->installEventFilter(this);
    resize(582, 432);
}

bool TMemoForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        if (key->key() == Qt::Key_A && mods == Qt::ControlModifier) {
            Memo->selectAll();
            return true;
        }
        if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TMemoForm::showEvent(QShowEvent* Event) {
    const TDialogEnvironment& env = DialogEnvironment();
    setWindowTitle(env.Caption(env.Text(QStringLiteral("FindReplace"), QStringLiteral("045"))));
    btnOK->setText(env.Text(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("OK")));
    btnCancel->setText(env.Text(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")));
    PaintDialogAreas(nullptr, scGPPanel2);
    CentreOnMainWindow(this);
    QDialog::showEvent(Event);
}

QString TMemoForm::Text() const {
    QString S = Memo->toPlainText();
    S.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    S.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    return S;
}

void TMemoForm::SetText(const QString& Value) {
    QString S = Value;
    S.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo->setPlainText(S);
}
