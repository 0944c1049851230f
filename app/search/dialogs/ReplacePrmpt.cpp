/*
 * A fixed-size question box with a title, a message and five answers, each closing it through
 * done() with its own code. Button captions are set at construction, while title and message reach
 * their labels as soon as they are set, so one box can be shown again with new words. Its place is
 * carried in FPosition: SetPosition() stores it, Position() refreshes it from the window, and each
 * show moves there.
 */
#include "ReplacePrmpt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TReplacePrompt::TReplacePrompt(const TSearchDialogLook& Look, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      FLook(Look), FBody(new TSearchDialogBody(this, Look))
{
    setFixedSize(404, 132);
    auto* body = new QVBoxLayout(FBody->Body());
    body->setContentsMargins(12, 8, 12, 4);
    lblTitle = new QLabel(FBody->Body());
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(16);
    lblTitle->setFont(f);
    QPalette p = lblTitle->palette();
    p.setColor(QPalette::WindowText, QColor(0x00, 0x66, 0xCC));  // the hot-light colour
    lblTitle->setPalette(p);
    lblMessage = new QLabel(FBody->Body());
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Plain text keeps markup characters literal: "<b>" in a message shows as those three
    // characters instead of turning what follows bold.
    lblMessage->setTextFormat(Qt::PlainText);
    lblTitle->setTextFormat(Qt::PlainText);
    body->addWidget(lblTitle);
    body->addWidget(lblMessage, 1);

    auto* buttons = new QHBoxLayout(FBody->ButtonPanel());
    buttons->setContentsMargins(8, 8, 8, 8);
    auto make = [&](const char* caption, int result) {
        auto* b = new QPushButton(QString::fromUtf8(caption), FBody->ButtonPanel());
        // result is captured by value because the click comes after make() has returned; a
        // reference to it would dangle.
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons->addWidget(b);
        return b;
    };
    btnYes = make("&Yes", mrYes);
    btnAll = make("&All", mrYesToAll);
    btnNo = make("&No", mrNo);
    btnOnce = make("Once", mrOnce);
    btnCancel = make("Cancel", mrCancel);
    btnYes->setDefault(true);
    btnOnce->setText(FLook.Text("Buttons", "217", "Once"));
    btnYes->setText(FLook.Text("Buttons", "204", "Yes"));
    btnAll->setText(FLook.Text("Buttons", "216", "Yes to all"));
    btnNo->setText(FLook.Text("Buttons", "205", "No"));
    btnCancel->setText(FLook.Text("Buttons", "207", "Cancel"));
}

void TReplacePrompt::SetTitle(const QString& Value)
{
    FTitle = Value;
    lblTitle->setText(Value);
}

void TReplacePrompt::SetMessageString(const QString& Value)
{
    FMessageString = Value;
    lblMessage->setText(Value);
}

QPoint TReplacePrompt::Position()
{
    // Reads the window itself, so a drag by the user enters FPosition here; without this call the
    // next show goes back to the place stored before.
    FPosition = pos();
    return FPosition;
}

void TReplacePrompt::SetPosition(const QPoint& Value)
{
    FPosition = Value;
    move(Value);
}

void TReplacePrompt::showEvent(QShowEvent* Event)
{
    move(FPosition);
    FBody->ApplyColours(FLook);
    btnYes->setFocus();
    QDialog::showEvent(Event);
}
