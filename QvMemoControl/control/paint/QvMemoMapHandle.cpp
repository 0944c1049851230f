#include "QvMemoMapHandle.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

TQvMemoMapHandleForm::TQvMemoMapHandleForm(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("QvMemoMapHandleForm"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Moves without a button reach the editor too (the map's preview follows the pointer over the box).
    setMouseTracking(true);
    hide();
}

void TQvMemoMapHandleForm::SetBackgroundColor(TColor value)
{
    FBackgroundColor = value;
    const TColor face = FRunningWine ? clWhite : value;
    if (face != FFormColor) {
        FFormColor = face;
        update();
    }
}

void TQvMemoMapHandleForm::SetBorderColor(TColor value)
{
    if (value == FBorderColor) return;
    FBorderColor = value;
    update();
}

void TQvMemoMapHandleForm::SetRunningWine(bool value)
{
    if (value == FRunningWine) return;
    FRunningWine = value;
    FFormColor = value ? clWhite : FBackgroundColor;
    update();
}

void TQvMemoMapHandleForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // With colour keying the white face is keyed out; otherwise the face is blended over the map.
    if (!FRunningWine) {
        QColor face = ColorToQColor(FFormColor);
        face.setAlpha(AlphaValue);
        p.fillRect(rect(), face);
    }
    QColor pen = ColorToQColor(FBorderColor);
    pen.setAlpha(AlphaValue);   // the whole box is blended, its frame too
    p.setPen(pen);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TQvMemoMapHandleForm::PassToOwner(QMouseEvent* e, QEvent::Type type)
{
    QWidget* owner = parentWidget();
    if (!owner) return;
    const QPointF global = e->globalPosition();
    const QPointF local = owner->mapFromGlobal(global);
    QMouseEvent forwarded(type, local, global, e->button(), e->buttons(), e->modifiers(), e->pointingDevice());
    QApplication::sendEvent(owner, &forwarded);
    e->accept();
}

void TQvMemoMapHandleForm::mousePressEvent(QMouseEvent* e) { PassToOwner(e, QEvent::MouseButtonPress); }
void TQvMemoMapHandleForm::mouseMoveEvent(QMouseEvent* e) { PassToOwner(e, QEvent::MouseMove); }
void TQvMemoMapHandleForm::mouseReleaseEvent(QMouseEvent* e) { PassToOwner(e, QEvent::MouseButtonRelease); }
// A second click on the box is one more press on the map, not a double click in the text.
void TQvMemoMapHandleForm::mouseDoubleClickEvent(QMouseEvent* e) { PassToOwner(e, QEvent::MouseButtonPress); }
