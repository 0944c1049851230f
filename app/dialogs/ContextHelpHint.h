// The context help of the small dialogs: in "?" mode a click on a control shows its help text in a hint near the
// pointer, which hides itself a second after the pointer has left it. The dialog keeps each control's help number
// in the control's dynamic property "HelpContext"; the hint is a child of the dialog, made on first use.
#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QEvent;
class QLabel;
class QTimer;
class QWidget;

class TContextHelpHint : public QObject {
    Q_OBJECT
public:
    explicit TContextHelpHint(QWidget* Form);

    // The pointer; QCursor::pos() when unset (tests set it).
    std::function<QPoint()> CursorPos;

    // The help number of W or of its nearest numbered ancestor below Top; 0 when none has one.
    static int HelpNumberAt(QWidget* W, QWidget* Top);
    // Serves the help events the "?" mode sends to the form (a control without a text of its own passes them up):
    // Query answers whether Number gives the control under the point a text; the help event itself calls
    // FormHelp with the number and the point. False for other events.
    bool HandleHelpEvent(QEvent* Event, const std::function<bool(int Number)>& Accepts,
                         const std::function<bool(int Number, const QPoint& GlobalPos)>& FormHelp);

    // Shows Text at most a third of the form wide, its horizontal centre at the pointer and its bottom 2 pixels
    // below it, in the hint colours, and starts the timer; an empty text hides the hint.
    void Show(const QString& Text, const QPoint& GlobalPos);
    void Hide();
    QLabel* HintWnd() const { return FHintWnd; }
    QTimer* Timer() const { return FTimer; }
    // The timer's step: hides the hint once the pointer is outside it, widened by 10 pixels to the left and top.
    void TimerHelpHintsTimer();

private:
    QWidget* FForm;
    QLabel* FHintWnd = nullptr;
    QTimer* FTimer;
};
