/*
 * Lays out and colours the frame shared by the small search dialogs. The body object installs
 * itself as the dialog's only layout item, so a dialog puts its own layouts on Body and
 * ButtonPanel and sets none on itself.
 */
#include "SearchDialogLook.h"

#include <QDialog>
#include <QPalette>
#include <QVBoxLayout>

TSearchDialogBody::TSearchDialogBody(QDialog* Dialog, const TSearchDialogLook& Look)
    : QFrame(Dialog), FBody(new QWidget(this)), FPanel(new QFrame(this))
{
    auto* outer = new QVBoxLayout(Dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(FBody, 1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    v->addWidget(line);
    FPanel->setFixedHeight(41);
    v->addWidget(FPanel);
    FBody->setAutoFillBackground(true);
    FPanel->setAutoFillBackground(true);
    ApplyColours(Look);
}

void TSearchDialogBody::ApplyColours(const TSearchDialogLook& Look)
{
    QPalette body = FBody->palette(), panel = FPanel->palette();
    if (Look.VisualStyle && Look.PanelColor.isValid()) {
        body.setColor(QPalette::Window, Look.PanelColor);
        panel.setColor(QPalette::Window, Look.PanelColor);
    } else {
        body.setColor(QPalette::Window, Qt::white);
        // The background is filled with the Window role, so the button face has to be copied into
        // it.
        panel.setColor(QPalette::Window, panel.color(QPalette::Button));
    }
    FBody->setPalette(body);
    FPanel->setPalette(panel);
}

void CentreOnOwner(QDialog* Dialog)
{
    if (QWidget* owner = Dialog->parentWidget()) {
        const QRect r = owner->window()->frameGeometry();
        // For an owner centred at (500, 400), a 460 x 180 dialog has its centre at (229, 89) and
        // moves to (271, 311).
        Dialog->move(r.center() - Dialog->rect().center());
    }
}
