// The small two-row toolbar an editor shows over a selection made with the mouse. The editor owns one, made on
// first need; the host fills its buttons (icon, hint, command) each time it shows, since this library links no
// application code.
#pragma once

#include <QFrame>
#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

class QTimer;
class QToolButton;

struct TMiniToolbarItem {
    QString Name;   // "mbCut" ... "mbComment"
    QIcon Icon;
    QString Hint;
    std::function<void()> Run;
};

class TMiniToolbar : public QFrame {
public:
    // The buttons in their order: top row, then bottom row; a gap follows the fourth of each row.
    static const char* const kButtonNames[12];

    explicit TMiniToolbar(QWidget* Editor);
    // Sets the buttons from the host's items (by name), sizes the window and starts the timers.
    void ShowToolbar(const QList<TMiniToolbarItem>& Items);
    void CloseToolbar();
    QToolButton* Button(const QString& Name) const;
    // The mouse watch: one step with the pointer at a screen position (the watch timer passes the cursor's).
    void WatchMouse(const QPoint& GlobalPos);
    // The close timer's step.
    void CloseTimerFired();
    QTimer* CloseTimer() const { return Timer1; }
    QTimer* WatchTimer() const { return InsideFormTimer; }
    bool MouseOverForm() const { return FMouseOverForm; }

private:
    QTimer* Timer1 = nullptr;            // closes the toolbar
    QTimer* InsideFormTimer = nullptr;   // watches the pointer
    QList<QToolButton*> FButtons;
    QList<TMiniToolbarItem> FItems;
    bool FMouseOverForm = false;
};
