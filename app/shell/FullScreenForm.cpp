/*
 * Builds a fixed-size, frameless white window that stays on top and holds one tool button, whose
 * release reaches OnButtonUp through a zero-delay timer.
 */
#include "FullScreenForm.h"

#include <QTimer>
#include <QToolButton>

TFullScreenForm::TFullScreenForm(int Dpi) : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FullScreenForm"));
    setAttribute(Qt::WA_QuitOnClose, false);
    // Showing the window leaves the keyboard focus where it was.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Rounds to the nearest pixel: 27 at 144 dpi gives (3888 + 48) / 96 = 41.
    auto scaled = [Dpi](int V) { return (V * Dpi + 48) / 96; };
    setFixedSize(scaled(27), scaled(25));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setGeometry(scaled(2), scaled(2), scaled(23), scaled(22));
    SpeedButton1->setIconSize(QSize(scaled(16), scaled(16)));
    connect(SpeedButton1, &QToolButton::released, this, [this] {
        // Leaving full screen destroys this window: only once the button's event is over.
        QTimer::singleShot(0, this, [this] {
            // With no handler set, a release does nothing.
            if (OnButtonUp) OnButtonUp();
        });
    });
}
