/*
 * Turns "?" mode events of a form into a help number and shows a help text in a small label near
 * the pointer. HandleHelpEvent finds the control under the point, HelpNumberAt climbs from it to a
 * number, and the form's callback decides what to do with that number. Show places the label and
 * starts the timer; each tick checks the pointer and, once it is away, calls Hide, which also
 * stops the timer.
 */
#include "ContextHelpHint.h"

#include <QCursor>
#include <QHelpEvent>
#include <QLabel>
#include <QTimer>
#include <QToolTip>
#include <QWhatsThis>
#include <QWidget>

#include <algorithm>

TContextHelpHint::TContextHelpHint(QWidget* Form) : QObject(Form), FForm(Form) {
    FTimer = new QTimer(this);
    FTimer->setObjectName(QStringLiteral("TimerHelpHints"));
    // The timer repeats, so the pointer is looked at once a second and the hint goes at the first
    // tick that finds it outside.
    FTimer->setInterval(1000);
    connect(FTimer, &QTimer::timeout, this, [this] { TimerHelpHintsTimer(); });
}

int TContextHelpHint::HelpNumberAt(QWidget* W, QWidget* Top) {
    // Top itself is still asked before the walk ends, but its parents are not. A number of 0
    // counts as none: a control with 0 in a form with 1200 gives 1200.
    for (; W; W = W == Top ? nullptr : W->parentWidget()) {
        const QVariant v = W->property("HelpContext");
        if (v.isValid() && v.toInt() != 0) return v.toInt();
    }
    return 0;
}

bool TContextHelpHint::HandleHelpEvent(QEvent* Event, const std::function<bool(int)>& Accepts,
                                       const std::function<bool(int, const QPoint&)>& FormHelp) {
    if (Event->type() != QEvent::WhatsThis && Event->type() != QEvent::QueryWhatsThis) return false;
    // The control is found again by position: the event reaches the form, not the control.
    auto* h = static_cast<QHelpEvent*>(Event);
    QWidget* w = FForm->childAt(FForm->mapFromGlobal(h->globalPos()));
    // childAt gives null where the form itself lies bare under the point; the form's own number is
    // used then.
    const int number = HelpNumberAt(w ? w : FForm, FForm);
    if (Event->type() == QEvent::QueryWhatsThis) {
        Event->setAccepted(Accepts(number));
        return true;
    }
    Event->setAccepted(FormHelp(number, h->globalPos()));
    // The help is shown by the form, not by the mode's own popup, which would have ended the mode.
    if (QWhatsThis::inWhatsThisMode()) QWhatsThis::leaveWhatsThisMode();
    return true;
}

void TContextHelpHint::Show(const QString& Text, const QPoint& GlobalPos) {
    if (!FHintWnd) {
        FHintWnd = new QLabel(FForm);
        FHintWnd->setObjectName(QStringLiteral("FHintWnd"));
        FHintWnd->setWordWrap(true);
        FHintWnd->setFrameShape(QFrame::Box);
        FHintWnd->setMargin(4);
        FHintWnd->setAutoFillBackground(true);
        // Clicks pass through the hint to the controls it covers.
        FHintWnd->setAttribute(Qt::WA_TransparentForMouseEvents);
        FHintWnd->setFont(FForm->font());
    }
    QToolTip::hideText();
    FHintWnd->hide();
    // The colours are read anew at each show, so a changed tooltip palette is followed.
    QPalette p = FHintWnd->palette();
    p.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
    p.setColor(QPalette::WindowText, QToolTip::palette().color(QPalette::ToolTipText));
    FHintWnd->setPalette(p);
    FHintWnd->setText(Text);
    // A form 600 wide allows 200; one 200 wide would give 66, which is raised to 80.
    FHintWnd->setMaximumWidth(std::max(80, FForm->width() / 3));
    FHintWnd->adjustSize();
    const QPoint at = FForm->mapFromGlobal(GlobalPos);
    // For a pointer at (300, 100) and a hint of 120 x 40 this gives (240, 62).
    FHintWnd->move(at.x() - FHintWnd->width() / 2, at.y() + 2 - FHintWnd->height());
    FTimer->start();
    if (!Text.isEmpty()) {
        FHintWnd->show();
        FHintWnd->raise();
    }
}

void TContextHelpHint::Hide() {
    if (FHintWnd) FHintWnd->hide();
    FTimer->stop();
}

void TContextHelpHint::TimerHelpHintsTimer() {
    // Also ends the ticking that Show starts for an empty text.
    if (!FHintWnd || !FHintWnd->isVisible()) {
        FTimer->stop();
        return;
    }
    const QPoint pos = CursorPos ? CursorPos() : QCursor::pos();
    const QPoint tl = FHintWnd->mapToGlobal(QPoint(0, 0));
    // A 120 x 40 hint at (500, 300) counts x from 490 to 620 and y from 290 to 340 as near.
    const bool near = pos.x() >= tl.x() - 10 && pos.x() <= tl.x() + FHintWnd->width() && pos.y() >= tl.y() - 10 &&
                      pos.y() <= tl.y() + FHintWnd->height();
    if (near) return;
    Hide();
}
