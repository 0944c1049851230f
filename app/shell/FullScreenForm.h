// The small floating window with the one button that leaves full screen; it floats near the top right corner of
// the main window while that covers its monitor.
#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

class TFullScreenForm : public QWidget {
    Q_OBJECT
public:
    // Dpi: the main window's monitor; the client is 27 x 25 at 96 dpi.
    explicit TFullScreenForm(int Dpi);
    QToolButton* SpeedButton1 = nullptr;
    // Runs after the button's mouse-up has been handled, so the window may be destroyed by it.
    std::function<void()> OnButtonUp;
};
