/*
 * Asks about one editable multi-line text and ends with the result code of the button that was
 * pressed. The constructor builds the widgets, takes the captions from DialogEnvironment() and
 * makes the form the event filter of its controls. Showing it paints the areas, centres the window
 * and puts the focus on the All button. The buttons and reject() both close through done(), so
 * cancelling gives mrCancel.
 */
#include "InputForm.h"

#include "DialogEnvironment.h"
#include "Prompt.h"

#include "QvMemoControl/control/QvMemo.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TInputForm::TInputForm(QWidget* Parent) : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()) {
    setObjectName(QStringLiteral("InputForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QVBoxLayout* outer = nullptr;
    Shape1 = AddContentArea(this, outer);
    auto* content = new QVBoxLayout(Shape1);
    content->setContentsMargins(18, 12, 18, 12);
    InputText = new QLabel(Shape1);
    InputText->setObjectName(QStringLiteral("InputText"));
    InputText->setFixedWidth(513);
    InputText->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    content->addWidget(InputText);
    InputMemo = new QPlainTextEdit(Shape1);
    InputMemo->setObjectName(QStringLiteral("InputMemo"));
    // Tab types a tab character into the text instead of moving to the buttons.
    InputMemo->setTabChangesFocus(false);
    InputMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    content->addWidget(InputMemo, 1);
    scGPPanel2 = new QWidget(this);
    scGPPanel2->setObjectName(QStringLiteral("scGPPanel2"));
    scGPPanel2->setFixedHeight(46);
    auto* bar = new QHBoxLayout(scGPPanel2);
    bar->setContentsMargins(8, 8, 8, 8);
    bar->addStretch(1);
    // done() makes exec() return the button's own code instead of Accepted or Rejected. Without
    // autoDefault a focused button does not take the default role away from btnAll.
    auto button = [this](const char* Name, int Result) {
        auto* b = new QPushButton(scGPPanel2);
        b->setObjectName(QLatin1String(Name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, Result] { done(Result); });
        return b;
    };
    // Left to right: All, Yes, No, Cancel.
    btnAll = button("btnAll", mrAll);
    btnYes = button("btnYes", mrYes);
    btnNo = button("btnNo", mrNo);
    btnCancel = button("btnCancel", mrCancel);
    btnAll->setDefault(true);
    for (QPushButton* b : {btnAll, btnYes, btnNo, btnCancel}) bar->addWidget(b);
    outer->addWidget(scGPPanel2);
    const TDialogEnvironment& env = DialogEnvironment();
    btnAll->setText(env.Text(QStringLiteral("Buttons"), QStringLiteral("112")));
    btnYes->setText(env.Text(QStringLiteral("Buttons"), QStringLiteral("110")));
    btnNo->setText(env.Text(QStringLiteral("Buttons"), QStringLiteral("111")));
    btnCancel->setText(env.Text(QStringLiteral("Buttons"), QStringLiteral("101")));
    // Key preview: the form sees the keys of its controls first.
    InputMemo->installEventFilter(this);
    // Key events go to the focused control, so the buttons need the filter as well as the text
    // box.
    for (QPushButton* b : {btnAll, btnYes, btnNo, btnCancel}) b->installEventFilter(this);
    resize(549, 256);
}

bool TInputForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        // Other flags, such as the keypad one, are masked out before the comparison. Alt must be
        // the sole modifier left: Ctrl+Alt+Up does not move the caret.
        const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        // A look around the document while the question stays open; the key goes on to the control.
        if (FMemo && mods == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down))
            FMemo->SetCurY(FMemo->CurY() + (key->key() == Qt::Key_Up ? -1 : 1));
    }
    return QDialog::eventFilter(Watched, Event);
}

void TInputForm::showEvent(QShowEvent* Event) {
    PaintDialogAreas(Shape1, scGPPanel2, QApplication::palette().color(QPalette::Dark));
    CentreOnMainWindow(this);
    QDialog::showEvent(Event);
    // Enter answers with the default button (the text box keeps Enter for its line breaks once it is focused).
    btnAll->setFocus();
}

// QDialog's own reject() would end with 0, which is none of the four answers.
void TInputForm::reject() { done(mrCancel); }
